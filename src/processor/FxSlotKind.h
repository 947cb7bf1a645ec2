#pragma once

#include "params/FxParamCatalogue.h"

#include <cmath>

// The effect kind a slot's kind value selects: the nearest whole number, clamped to the kinds;
// NaN or infinite selects no effect. The one rule wherever a stored kind value is read.
inline int fxKindOfValue (float value) noexcept
{
    if (! std::isfinite (value))
        return 0;
    const float rounded = std::round (value);
    if (rounded <= 0.0f)
        return 0;
    return rounded >= (float) (kFxKindCount - 1) ? kFxKindCount - 1 : (int) rounded;
}
