#pragma once

// Real slot values of an effect kind taken from the FX parameter catalogue, so that the unit
// tests start from the same defaults as a slot that is switched to the kind.

#include "params/FxParamCatalogue.h"

#include <array>

using SlotValues = std::array<float, 12>;

inline SlotValues defaultRealValues (FxKind kind)
{
    SlotValues v {};
    const auto& specs = getFxParamCatalogue()[static_cast<size_t> (kind)];
    for (size_t k = 0; k < specs.size() && k < v.size(); ++k)
        v[k] = specs[k].toRealValue (specs[k].definition->getDefaultValue());
    return v;
}

// The lowest and highest real values of parameter k of a kind.
inline std::array<float, 2> realRange (FxKind kind, int k)
{
    const auto& spec = getFxParamCatalogue()[static_cast<size_t> (kind)][static_cast<size_t> (k)];
    return { spec.toRealValue (0.0f), spec.toRealValue (1.0f) };
}
