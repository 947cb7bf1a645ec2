/*
 * Runs stereo audio in place through a part's slots, in slot order, and puts the chain to sleep
 * after long silence. processFxChainChunk chooses a route for each chunk: stay asleep, go sample
 * by sample through processFxChainSample, or go unit by unit through processBlockPath. Both
 * processing routes keep the same quiet and sleep counters in FxChainState, so the route can
 * change at a chunk border. Fades move, and sleep begins and ends, on the sample route only, which
 * is why the chunk code must foresee those events. Samples that are not finite leave as 0 and
 * raise a reset request.
 */
#include "fx/chain/FxChain.h"

#include "engine/core/FloatBits.h"
#include "engine/voice/PartEngine.h"

#include <algorithm>
#include <cmath>

#include <emmintrin.h>

namespace
{
constexpr int32_t kSleepTestInterval = 256;
// Also the size of the input level buffer on the stack, so longer chunks have to be split first.
constexpr int32_t kMaxChunk = 256;

float levelOf (float l, float r) noexcept
{
    return std::max (std::fabs (l), std::fabs (r));
}

bool finite (float l, float r) noexcept
{
    return std::isfinite (l) && std::isfinite (r);
}

// Moves a slot fade one step towards its switch.
void stepSlotFade (float& fade, bool enabled, float step) noexcept
{
    fade = enabled ? std::min (fade + step, 1.0f) : std::max (fade - step, 0.0f);
}

// One side of a swap crossfade: the unit at the slot's fade, or the input.
FxStereoSample swapSide (FxUnit* unit, float fade, float l, float r) noexcept
{
    // In these cases the unit is not called at all and the side carries the plain input.
    if (unit == nullptr || ! (fade > 0.0f) || ! unit->isActive())
        return { l, r };
    const FxStereoSample w = unit->processSmoothedSample (l, r);
    if (fade < 1.0f)
        return { l + (w.l - l) * fade, r + (w.r - r) * fade };
    return w;
}

// Handles one slot for one sample in one of four states: swap crossfade, fully on, fully off, or
// fading. An idle unit passes the input through, but its slot fade still moves; otherwise
// slotsMoving would hold the chain on the sample route.
void runSlot (FxChainState& chain, uint32_t& requests, const FxChainContext& ctx, int32_t s, float& l, float& r) noexcept
{
    FxUnit* unit = ctx.units[s];
    const bool enabled = ctx.enables[s];
    float& fade = chain.slotFade[s];

    if (chain.swapFade[s] < 1.0f)
    {
        // Remembered before the step, so that the reset below happens on the one sample where the
        // fade arrives at 0 and not on each later sample of the crossfade.
        const bool wasOn = fade > 0.0f;
        stepSlotFade (fade, enabled, ctx.fadeStep);
        const FxStereoSample fresh = swapSide (unit, fade, l, r);
        // Both units get the same input and the same slot fade, so switching the slot during a
        // swap fades both sides together.
        const FxStereoSample old = swapSide (chain.fadingOutUnits[s], fade, l, r);
        if (! finite (fresh.l, fresh.r) || ! finite (old.l, old.r))
            requests |= kPartRequestResetEffects;
        // Stepped before the mix, so the last sample of the crossfade is already weighted fully to
        // the new side.
        chain.swapFade[s] = std::min (chain.swapFade[s] + ctx.fadeStep, 1.0f);
        l = old.l + (fresh.l - old.l) * chain.swapFade[s];
        r = old.r + (fresh.r - old.r) * chain.swapFade[s];
        if (unit != nullptr && ! enabled && fade <= 0.0f && wasOn)
            unit->hardReset();
        return;
    }
    if (unit == nullptr)
        return;
    if (enabled && fade >= 1.0f)
    {
        if (unit->isActive())
        {
            const FxStereoSample w = unit->processSmoothedSample (l, r);
            if (! finite (w.l, w.r))
                requests |= kPartRequestResetEffects;
            l = w.l;
            r = w.r;
        }
        return;
    }
    if (! enabled && fade <= 0.0f)
        return;
    stepSlotFade (fade, enabled, ctx.fadeStep);
    if (unit->isActive())
    {
        const FxStereoSample w = unit->processSmoothedSample (l, r);
        if (! finite (w.l, w.r))
            requests |= kPartRequestResetEffects;
        l += (w.l - l) * fade;
        r += (w.r - r) * fade;
    }
    // Reached once per switch-off, because from the next sample on the early return above is
    // taken.
    if (! enabled && fade <= 0.0f)
        unit->hardReset();
}

// Quiet detection for one sample; idle detection runs when idleSamples is 0 or more.
void trackQuiet (FxChainState& chain, const FxChainContext& ctx, float inLevel, float outLevel) noexcept
{
    if (ctx.idleSamples < 0)
        chain.quietCount = 0;
    else if (inLevel < ctx.wakeThreshold && outLevel < ctx.wakeThreshold)
    {
        // With idleSamples 0 the first quiet sample is enough. The count goes on while the chain
        // stays quiet.
        if (++chain.quietCount >= ctx.idleSamples)
            chain.quiet = true;
    }
    else
    {
        chain.quiet = false;
        chain.quietCount = 0;
    }
}

// True when the sleep counter advanced (exact input silence, quiet chain, output below the
// silence threshold); else the counter starts again.
bool countSilence (FxChainState& chain, const FxChainContext& ctx, float inLevel, float outLevel) noexcept
{
    if (ctx.silenceThreshold > 0.0f && inLevel == 0.0f && chain.quiet && outLevel < ctx.silenceThreshold)
    {
        ++chain.sleepCounter;
        return true;
    }
    chain.sleepCounter = 0;
    return false;
}

// Sleep needs the consent of every unit: one tail at or above the threshold, or one refusal,
// leaves the chain awake until the next test. The negated comparison makes a NaN tail refuse as
// well.
void trySleep (FxChainState& chain, const FxChainContext& ctx, float outLevel) noexcept
{
    float level = outLevel;
    for (FxUnit* unit : ctx.units)
    {
        if (unit == nullptr)
            continue;
        const float tail = unit->getTailLevel();
        if (! (tail < ctx.silenceThreshold) || ! unit->canSleep())
            return;
        level = std::max (level, tail);
    }
    // The loudest level still left is kept, because the threshold may change in later blocks while
    // the chain sleeps.
    chain.sleepLevel = level;
    chain.asleep = true;
    for (FxUnit* unit : ctx.units)
        if (unit != nullptr)
            unit->clearMeter();
}

void guard (uint32_t& requests, float& x) noexcept
{
    if (! std::isfinite (x))
    {
        x = 0.0f;
        requests |= kPartRequestResetEffects;
    }
}

bool sleepHolds (const FxChainState& chain, const FxChainContext& ctx) noexcept
{
    // Raising a gain lowers the threshold and can end the sleep. A chain that fell asleep at 2e-7
    // under a threshold of 2.5e-7 wakes when the gain doubles and the threshold becomes 1.25e-7.
    return ctx.silenceThreshold > 0.0f && ctx.silenceThreshold > chain.sleepLevel;
}

// True when some slot fade or swap crossfade is still moving.
bool slotsMoving (const FxChainState& chain, const FxChainContext& ctx) noexcept
{
    for (int32_t s = 0; s < FxChainState::kSlots; ++s)
    {
        if (chain.swapFade[s] < 1.0f)
            return true;
        if (ctx.units[s] != nullptr && (ctx.enables[s] ? chain.slotFade[s] < 1.0f : chain.slotFade[s] > 0.0f))
            return true;
    }
    return false;
}

// True when a sleep test point can fall into the next n samples.
bool sleepTestDue (const FxChainState& chain, const FxChainContext& ctx, int32_t n) noexcept
{
    if (! (ctx.silenceThreshold > 0.0f))
        return false;
    // With so short an idle time the counter is not examined and the chunk simply takes the sample
    // route.
    if (ctx.idleSamples <= kSleepTestInterval)
        return true;
    // Tests fall on multiples of 256 that have reached idleSamples. With idleSamples 1000 and the
    // counter at 900 the next point is 1024, 124 samples away: a chunk of 64 cannot reach it, one
    // of 128 can.
    const int64_t next = (chain.sleepCounter / kSleepTestInterval + 1) * kSleepTestInterval;
    return next - chain.sleepCounter <= n && next >= ctx.idleSamples;
}

// levelOf of four stereo samples: max (|l|, |r|) as std::max gives it, also for NaN.
__m128 stereoLevels (const float* l, const float* r) noexcept
{
    const __m128 sign = _mm_set1_ps (-0.0f);
    // The SSE maximum returns its second operand when either one is NaN, so the left level must
    // come second to match std::max in levelOf.
    return _mm_max_ps (_mm_andnot_ps (sign, _mm_loadu_ps (r)), _mm_andnot_ps (sign, _mm_loadu_ps (l)));
}

// The index after the block's last sample whose input or output level is not below the wake
// threshold (a NaN level counts as such), or 0 when there is none.
int32_t afterLastLoud (const FxChainContext& ctx, const float* inLevel, const float* l, const float* r, int32_t n) noexcept
{
    const auto loud = [&] (int32_t i) { return ! (inLevel[i] < ctx.wakeThreshold && levelOf (l[i], r[i]) < ctx.wakeThreshold); };
    // The search runs backwards, so the samples beyond the last full group of four come first: for
    // n = 10 these are 9 and 8, then the groups at 4 and 0.
    for (int32_t i = n - 1; i >= (n & ~3); --i)
        if (loud (i))
            return i + 1;
    const __m128 wake = _mm_set1_ps (ctx.wakeThreshold);
    for (int32_t i = (n & ~3) - 4; i >= 0; i -= 4)
    {
        const __m128 quiet = _mm_and_ps (_mm_cmplt_ps (_mm_loadu_ps (inLevel + i), wake),
                                         _mm_cmplt_ps (stereoLevels (l + i, r + i), wake));
        const unsigned loudLanes = ~static_cast<unsigned> (_mm_movemask_ps (quiet)) & 0xFu;
        // The highest set bit is the last loud lane. Lanes 0101 have 29 leading zeros, which gives
        // i + 3, the index after lane 2.
        if (loudLanes != 0)
            return i + 32 - __builtin_clz (loudLanes);
    }
    return 0;
}

// The idle bookkeeping of a block's samples in order. A loud sample leaves the chain not quiet
// with both counts at 0 whatever came before it (the silence count needs a quiet chain), so only
// the samples after the last loud one need running; without idle detection nothing counts.
void trackBlock (FxChainState& chain, const FxChainContext& ctx, const float* inLevel, const float* l, const float* r,
                 int32_t n) noexcept
{
    if (ctx.idleSamples < 0)
    {
        chain.quietCount = 0;
        chain.sleepCounter = 0;   // the silence threshold is 0 without idle detection
        return;
    }
    const int32_t start = afterLastLoud (ctx, inLevel, l, r, n);
    if (start > 0)
    {
        chain.quiet = false;
        chain.quietCount = 0;
        chain.sleepCounter = 0;
    }
    for (int32_t i = start; i < n; ++i)
    {
        const float outLevel = levelOf (l[i], r[i]);
        trackQuiet (chain, ctx, inLevel[i], outLevel);
        countSilence (chain, ctx, inLevel[i], outLevel);
    }
}

// Requires that no slot fade or swap crossfade is moving, since only the switches are looked at
// here. Under that condition each unit can take the whole chunk before the next one starts, as a
// slot depends only on the output of the slot before it.
void processBlockPath (PartEngine& part, float* l, float* r, int32_t n, const float* inLevel,
                       const FxChainContext& ctx) noexcept
{
    FxChainState& chain = part.fx;
    // The check after the last unit is also the output guard's: nothing changes in between.
    bool guarded = false, checked = false;
    for (int32_t s = 0; s < FxChainState::kSlots; ++s)
    {
        FxUnit* unit = ctx.units[s];
        if (unit == nullptr || ! ctx.enables[s])
            continue;
        if (unit->isRampingOrDeclicking())
            unit->processSmoothedBlock (l, r, n);
        else if (unit->isActive())
        {
            unit->processedSinceUpdate = true;
            unit->processBlock (l, r, n);
        }
        // Overwritten after each unit, so at the end it describes the final buffer, while the
        // request bit stays set even if a later unit gives finite output again.
        guarded = ! allFinite (l, r, n);
        checked = true;
        if (guarded)
            part.requests |= kPartRequestResetEffects;
    }
    // With no unit run, the input itself may hold samples that are not finite.
    if (! checked)
        guarded = ! allFinite (l, r, n);
    // Must come before the guard, so that the levels are those of the raw output, as on the sample
    // route.
    trackBlock (chain, ctx, inLevel, l, r, n);
    // Only a block with a sample that is not finite has one to replace.
    for (int32_t i = 0; guarded && i < n; ++i)
    {
        guard (part.requests, l[i]);
        guard (part.requests, r[i]);
    }
}
} // namespace

void processFxChainSample (PartEngine& part, float& l, float& r, const FxChainContext& ctx) noexcept
{
    FxChainState& chain = part.fx;
    if (chain.asleep)
    {
        // Only exact zeros keep the chain asleep. Negative zero compares equal too, and is written
        // back as plain 0.
        if (l == 0.0f && r == 0.0f && sleepHolds (chain, ctx))
        {
            l = r = 0.0f;
            return;
        }
        chain.asleep = false;
        // Going back to sleep takes a full new count.
        chain.sleepCounter = 0;
    }

    const float inLevel = levelOf (l, r);
    // Runs once when signal returns after quiet, before any slot sees the sample. Units whose tail
    // is still audible keep their phase.
    if (ctx.idleSamples >= 0 && chain.quiet && inLevel >= ctx.wakeThreshold)
    {
        for (FxUnit* unit : ctx.units)
            if (unit != nullptr && unit->getTailLevel() < ctx.wakeThreshold)
                unit->resetPhase();
        chain.quiet = false;
    }

    for (int32_t s = 0; s < FxChainState::kSlots; ++s)
        runSlot (chain, part.requests, ctx, s, l, r);

    const float outLevel = levelOf (l, r);
    trackQuiet (chain, ctx, inLevel, outLevel);
    // With idleSamples 1000 and silent input and output, the chain turns quiet on the 1000th
    // sample, which is also the first one counted here. The first sleep test then comes at count
    // 1024, on sample 2023.
    if (countSilence (chain, ctx, inLevel, outLevel) && chain.sleepCounter >= ctx.idleSamples
        && chain.sleepCounter % kSleepTestInterval == 0)
        trySleep (chain, ctx, outLevel);

    guard (part.requests, l);
    guard (part.requests, r);
}

void processFxChainChunk (PartEngine& part, float* l, float* r, int32_t n, const FxChainContext& ctx) noexcept
{
    // 600 samples run as 256, 256 and a remaining 88.
    for (; n > kMaxChunk; n -= kMaxChunk, l += kMaxChunk, r += kMaxChunk)
        processFxChainChunk (part, l, r, kMaxChunk, ctx);
    if (n <= 0)
        return;
    FxChainState& chain = part.fx;
    bool perSample = false;
    if (chain.asleep)
    {
        bool silent = sleepHolds (chain, ctx);
        for (int32_t i = 0; i < n && silent; ++i)
            silent = l[i] == 0.0f && r[i] == 0.0f;
        if (silent)
        {
            std::fill (l, l + n, 0.0f);
            std::fill (r, r + n, 0.0f);
            return;
        }
        // The chunk may begin with zeros; the sample route sleeps through them and wakes on the
        // exact sample that needs it.
        perSample = true;
    }

    // Taken before the units overwrite l and r in place. It is filled only when no slot is moving,
    // and read only by processBlockPath.
    float inLevel[kMaxChunk];
    if (! perSample)
    {
        perSample = slotsMoving (chain, ctx);
        if (! perSample)
        {
            bool signal = false;
            int32_t i = 0;
            const __m128 wake = _mm_set1_ps (ctx.wakeThreshold);
            __m128 above = _mm_setzero_ps();
            for (; i + 4 <= n; i += 4)
            {
                const __m128 level = stereoLevels (l + i, r + i);
                _mm_storeu_ps (inLevel + i, level);
                above = _mm_or_ps (above, _mm_cmpge_ps (level, wake));
            }
            for (; i < n; ++i)
            {
                inLevel[i] = levelOf (l[i], r[i]);
                signal |= inLevel[i] >= ctx.wakeThreshold;
            }
            signal |= _mm_movemask_ps (above) != 0;
            // Signal matters if the chain is quiet or could become so within this chunk: with
            // idleSamples 24000, quietCount 23900 and n 256 it could. The wake must then hit its
            // exact sample. Without signal the block route does the same counting by itself.
            perSample = (ctx.idleSamples >= 0 && signal && (chain.quiet || chain.quietCount + n >= ctx.idleSamples))
                        || sleepTestDue (chain, ctx, n);
        }
    }

    if (perSample)
    {
        for (int32_t i = 0; i < n; ++i)
            processFxChainSample (part, l[i], r[i], ctx);
        return;
    }
    processBlockPath (part, l, r, n, inLevel, ctx);
}
