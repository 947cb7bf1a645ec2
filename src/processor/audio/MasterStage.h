#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The end of the block on the main bus: MIDI volume and expression, the 20 ms master-volume ramp,
// the soft clip, the 5 ms bypass ramp, the mono fold and the output peak. Audio thread only.
struct MasterStage
{
    float masterGainTarget = 1.0f;
    float masterGain = 1.0f;
    float bypassGain = 1.0f;
    float outputPeak = 0.0f;

    // The gain of a master volume in dB: exactly 1 at 0 dB, silence at -59.5 dB and below.
    static float gainOfVolume (float dB) noexcept;

    void snap (float volumeDb) noexcept { masterGainTarget = masterGain = gainOfVolume (volumeDb); }

    // Runs n samples of the mix (left, right) into the main bus channels (one or two), writing the
    // per-sample gain curve (MIDI gain x master x bypass) for the part buses. Each mix sample is
    // taken plus 0, as a sum started from silence holds it (a -0 becomes +0), so that a single
    // part's output can be passed as the mix without a copy.
    void process (const float* mixLeft, const float* mixRight, float* gainCurve, float* const* out, int outChannels,
                  int n, double rate, float ccGain, bool bypassed) noexcept;

    // A part bus: each sample times the gain curve, then soft-clipped.
    static void finishPartBus (float* channel, const float* gainCurve, int n) noexcept;

private:
    static constexpr int kSteadyRun = 256;

    // process for at most kSteadyRun samples while neither ramp moves, into out[c] + offset.
    void processSteady (const float* mixLeft, const float* mixRight, float* gainCurve, float* const* out, int offset,
                        int outChannels, int n, float ccGain) noexcept;
};
