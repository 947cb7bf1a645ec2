#pragma once

#include "fx/unit/FxUnit.h"

#include <memory>

// A new, unprepared unit of an effect kind (1 to 8); null for 0 and for a kind without a unit
// class. May throw when memory runs out.
std::unique_ptr<FxUnit> createFxUnit (int32_t kind);
