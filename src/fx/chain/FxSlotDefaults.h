#pragma once

#include <cstdint>

// The normalised default of slot parameter k (0 = P1) for an effect kind: the default of the
// kind's k-th effect parameter, snapped and normalised through that parameter's range; 0 beyond
// the kind's parameter count and for kind 0. Reads the catalogue only (any thread): the shared
// definitions are never written.
float fxSlotDefault (int32_t kind, int32_t k);
