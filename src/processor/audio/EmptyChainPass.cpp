/*
 * Decides whether an effects chain can be skipped, and restarts its idle counters when it is and
 * there are samples.
 */
#include "processor/audio/EmptyChainPass.h"

bool passEmptyChain (FxChainState& chain, const FxChainContext& ctx, int count) noexcept
{
    if (! emptyChainPasses (chain, ctx))
        return false;
    if (count > 0)
        chain.quietCount = chain.sleepCounter = 0;
    return true;
}

bool emptyChainPasses (const FxChainState& chain, const FxChainContext& ctx) noexcept
{
    return ! ctx.hasUnits && ctx.chainSettled && ! chain.asleep;
}
