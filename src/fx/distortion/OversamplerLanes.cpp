/*
 * Moves the filter states of four oversamplers into SSE registers and back, so that a block loop
 * can run on registers in between. Each register holds one state variable, with channel c in lane
 * c. The channel objects are out of date from the first processed sample until store, which must
 * get the channels in the order load had.
 */
#include "fx/distortion/OversamplerLanes.h"

namespace
{
// Lane c of four values, one from each channel.
template <typename Get>
__m128 gather (HalfbandOversampler* const (&channels)[4], Get get) noexcept
{
    return _mm_setr_ps (get (*channels[0]), get (*channels[1]), get (*channels[2]), get (*channels[3]));
}

// The field accessor returns a reference, so the assignment writes into the channel itself.
template <typename Field>
void scatter (HalfbandOversampler* const (&channels)[4], __m128 v, Field field) noexcept
{
    // _mm_store_ps needs a 16-byte aligned target.
    alignas (16) float lanes[4];
    _mm_store_ps (lanes, v);
    for (int c = 0; c < 4; ++c)
        field (*channels[c]) = lanes[c];
}
} // namespace

void OversamplerLanes::load (HalfbandOversampler* const (&channels)[4]) noexcept
{
    for (int k = 0; k < 4; ++k)
        upsampler[k] = gather (channels, [k] (const HalfbandOversampler& o) { return o.upsampler[k]; });
    // The indices must match downsample: 0 and 1 are branch A, 2 and 3 branch B, and 4 is the
    // previous sample's branch B output, averaged with the next branch A output.
    decimator[0] = gather (channels, [] (const HalfbandOversampler& o) { return o.decimator.stateA1; });
    decimator[1] = gather (channels, [] (const HalfbandOversampler& o) { return o.decimator.stateA2; });
    decimator[2] = gather (channels, [] (const HalfbandOversampler& o) { return o.decimator.stateB1; });
    decimator[3] = gather (channels, [] (const HalfbandOversampler& o) { return o.decimator.stateB2; });
    decimator[4] = gather (channels, [] (const HalfbandOversampler& o) { return o.decimator.delayedB; });
    for (int k = 0; k < 2; ++k)
        upsampler4x[k] = gather (channels, [k] (const HalfbandOversampler& o) { return o.upsampler4x[k]; });
    for (int k = 0; k < 3; ++k)
        decimator4x[k] = gather (channels, [k] (const HalfbandOversampler& o) { return o.decimator4x[k]; });
}

void OversamplerLanes::store (HalfbandOversampler* const (&channels)[4], int32_t factor) const noexcept
{
    for (int k = 0; k < 4; ++k)
        scatter (channels, upsampler[k], [k] (HalfbandOversampler& o) -> float& { return o.upsampler[k]; });
    scatter (channels, decimator[0], [] (HalfbandOversampler& o) -> float& { return o.decimator.stateA1; });
    scatter (channels, decimator[1], [] (HalfbandOversampler& o) -> float& { return o.decimator.stateA2; });
    scatter (channels, decimator[2], [] (HalfbandOversampler& o) -> float& { return o.decimator.stateB1; });
    scatter (channels, decimator[3], [] (HalfbandOversampler& o) -> float& { return o.decimator.stateB2; });
    scatter (channels, decimator[4], [] (HalfbandOversampler& o) -> float& { return o.decimator.delayedB; });
    // At factor 2 the lanes never touch the second stage, so these values return as loaded.
    for (int k = 0; k < 2; ++k)
        scatter (channels, upsampler4x[k], [k] (HalfbandOversampler& o) -> float& { return o.upsampler4x[k]; });
    for (int k = 0; k < 3; ++k)
        scatter (channels, decimator4x[k], [k] (HalfbandOversampler& o) -> float& { return o.decimator4x[k]; });
    // Factor 4 sets the flag, factor 2 clears it.
    for (HalfbandOversampler* o : channels)
        o->primed4x = factor == 4;
}
