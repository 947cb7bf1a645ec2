#pragma once

#include "fx/chain/FxChain.h"

// The part output stage's way round an effects chain that has nothing to do: no unit, no slot
// fade or swap crossfade, not asleep. Such a chain passes finite samples unchanged and, with its
// idle detection off, only starts its quiet and sleep counts again, which this does in its place.
// Returns false (and changes nothing) when the chain must run; count samples, all finite.
bool passEmptyChain (FxChainState& chain, const FxChainContext& ctx, int count) noexcept;
// Whether passEmptyChain passes the chain, without changing anything.
bool emptyChainPasses (const FxChainState& chain, const FxChainContext& ctx) noexcept;
