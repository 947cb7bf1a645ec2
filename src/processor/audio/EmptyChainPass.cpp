#include "processor/audio/EmptyChainPass.h"

bool passEmptyChain (FxChainState& chain, const FxChainContext& ctx, int count) noexcept
{
    if (ctx.hasUnits || ! ctx.chainSettled || chain.asleep)
        return false;
    if (count > 0)
        chain.quietCount = chain.sleepCounter = 0;
    return true;
}
