#pragma once

#include <xmmintrin.h>

#include "engine/fm/FmVoiceLanes.h"
#include "engine/voice/SynthVoice.h"
#include "engine/voice/VoiceMixSample.h"

// What follows an FM voice's base-rate output in the voice: the output stage (FMVoice's DC
// blocker, drive and soft clip, then sub and noise and the pre-filter scale) into midIn and,
// for a lone voice, its filter-1 mid job. Shared by the voice's own loops and by the AVX FM
// loop, which runs them a sample behind the FM output so that their chains fill the FM chain's
// idle issue slots. The functions the AVX loop calls are forced inline: that file may define
// no copy of a function the rest of the program shares (see CheckAvxObjects.cmake).

constexpr float kFmSubNoiseScale = 0.6938207f;

// Every engine's pre-filter sample is halved before the filters.
constexpr float kPreFilterScale = 0.5f;

// One sub-oscillator and one noise sample added to x; called only while one of the levels is
// above 0 (see addSubAndNoise).
float drawSubAndNoise (SynthVoice& v, float x, float frequency, float subLevel, float noiseLevel, float scale) noexcept;

// One sub-oscillator and one noise sample, weighted by their levels and scaled; x is the
// engine's own sample, which the Breath noise follows. Nothing is drawn while both levels are 0.
__attribute__ ((always_inline)) inline float addSubAndNoise (SynthVoice& v, float x, float frequency, float subLevel,
                                                            float noiseLevel, float scale) noexcept
{
    if (! (subLevel > 0.0f || noiseLevel > 0.0f))
        return x;
    return drawSubAndNoise (v, x, frequency, subLevel, noiseLevel, scale);
}

// Whether the voice's first count samples keep the output stage's DC blocker gated on (the
// feedback in use: clampInside (feedback + offset, 0, 1) > 0, which is feedback + offset > 0)
// and add neither sub-oscillator nor noise (neither level above 0), so that FmOutputRun's
// samplePlain gives their values. Four samples at a time (SSE is every x86-64's).
__attribute__ ((always_inline)) inline bool finishesPlain (const SynthVoice& v, int32_t count) noexcept
{
    const __m128 zero = _mm_setzero_ps(), feedback = _mm_set1_ps (v.fm.feedback);
    __m128 open = _mm_cmpeq_ps (zero, zero), extras = zero;
    int32_t a = 0;
    for (; a + 4 <= count; a += 4)
    {
        open = _mm_and_ps (open, _mm_cmpgt_ps (_mm_add_ps (feedback, _mm_loadu_ps (v.fmFeedback + a)), zero));
        extras = _mm_or_ps (extras, _mm_or_ps (_mm_cmpgt_ps (_mm_loadu_ps (v.fmSubLevel + a), zero),
                                               _mm_cmpgt_ps (_mm_loadu_ps (v.fmNoiseLevel + a), zero)));
    }
    bool plain = _mm_movemask_ps (open) == 0xF && _mm_movemask_ps (extras) == 0;
    for (; a < count; ++a)
        plain = plain && v.fm.feedback + v.fmFeedback[a] > 0.0f && ! (v.fmSubLevel[a] > 0.0f || v.fmNoiseLevel[a] > 0.0f);
    return plain;
}

// The FM output stage of a voice over a run of samples in order (FMVoice::fmOutputStage, then
// sub and noise and the pre-filter scale), with the DC blocker and the settings in locals for
// the run and the blocker's hold computed once.
class FmOutputRun
{
public:
    __attribute__ ((always_inline)) explicit FmOutputRun (SynthVoice& voice) noexcept
        : v (voice), dc (voice.fm.dcBlocker), feedback (voice.fm.feedback), c (voice.fm.dcCoef),
          hold (GatedDcBlocker::holdFor (voice.fm.dcCoef))
    {
    }
    __attribute__ ((always_inline)) ~FmOutputRun() { v.fm.dcBlocker = dc; }
    FmOutputRun (const FmOutputRun&) = delete;
    FmOutputRun& operator= (const FmOutputRun&) = delete;

    // Finishes sample a from the FM output fmSample (fmOut[a]) into midIn[a] and returns it.
    __attribute__ ((always_inline)) float sample (int32_t a, float fmSample) noexcept
    {
        float y = FMVoice::fmOutputStage (dc, feedback, c, hold, fmSample, v.fmFeedback[a]);
        y = addSubAndNoise (v, y, v.fmFreq[a], v.fmSubLevel[a], v.fmNoiseLevel[a], kFmSubNoiseScale);
        return v.midIn[a] = y * kPreFilterScale;
    }

    // sample for a run that finishesPlain: the gate on, nothing added.
    __attribute__ ((always_inline)) float samplePlain (int32_t a, float fmSample) noexcept
    {
        return v.midIn[a] = FMVoice::fmOutputStageGated (dc, true, c, hold, fmSample) * kPreFilterScale;
    }

private:
    SynthVoice& v;
    GatedDcBlocker dc;
    const float feedback;
    const float c;
    const int32_t hold;
};

// The mix of a lone voice's segment into the part, as VoicePool::mixVoice mixes a span whose
// drives leave it unchanged, without side signal and with one pan setting (mixTransparentSpan):
// into mid and side, each sample's level stepping the voice's peak follower.
struct FmVoiceMix
{
    float* mid = nullptr;
    float* side = nullptr;
    float engineGain = 1.0f;
    bool pan = false;
};

// What a lone voice's FM loop finishes: the voice, and the mix when Mix is set.
struct FmFinishTarget
{
    SynthVoice& voice;
    const FmVoiceMix* mix;
};

// The output stage and filter 1's mid job of a lone FM voice, one sample at a time in order:
// midIn[a] as finishFmOutput gives it and filter1MidOut[a] as the part's filter-1 pass would,
// for a mid filter of the state-variable low-pass type (which runs at 1x). Every sample of the
// segment is processed (the mid job has no flags). When done the mid job is marked filtered,
// and the filter-1 pass leaves it out. With Mix, each filtered sample also goes into the part's
// mix and the voice's peak follower (see FmVoiceMix), and the voice is marked mixed, which
// mixVoices then leaves out. Plain: the segment finishesPlain.
template <bool Mix, bool Plain = false>
class FmVoiceFinish
{
public:
    using Family = SvfFamily<static_cast<int32_t> (VoiceFilterType::LP12)>;
    using Target = FmFinishTarget;

    // Whether the voice's mid filter is of the type this finishes.
    static bool handles (const SynthVoice& v) noexcept
    {
        return v.filter1Mid.clampedType() == Family::kType && ! v.filter1Mid.runsOversampled();
    }

    __attribute__ ((always_inline)) explicit FmVoiceFinish (Target target) noexcept
        : v (target.voice), run (target.voice), walk (target.voice.filter1MidEvents)
    {
        if constexpr (Mix)
        {
            mix = *target.mix;
            peak = v.outputPeak;
            decay = v.peakDecay;
        }
        for (int32_t k = 0; k < Family::kStateCount; ++k)
            s[k] = Family::states (v.filter1Mid)[k];
    }

    __attribute__ ((always_inline)) ~FmVoiceFinish()
    {
        for (int32_t k = 0; k < Family::kStateCount; ++k)
            Family::states (v.filter1Mid)[k] = s[k];
        v.filter1Mid.primed = false; // a filter that ran at 1x has no valid 2x history
        v.filter1MidFiltered = 1;
        if constexpr (Mix)
        {
            v.outputPeak = peak;
            v.mixedInFmLoop = 1;
        }
    }
    FmVoiceFinish (const FmVoiceFinish&) = delete;
    FmVoiceFinish& operator= (const FmVoiceFinish&) = delete;

    __attribute__ ((always_inline)) void sample (int32_t a, float fmSample) noexcept
    {
        const float x = Plain ? run.samplePlain (a, fmSample) : run.sample (a, fmSample);
        const float y = Family::step (x, walk.at (a), s) * kFilterTypeGain[Family::kType];
        v.filter1MidOut[a] = y;
        if constexpr (Mix)
        {
            // Scaled by the engine gain, also where it is 1: y is a product, never a signalling
            // NaN, so y x 1 is y bit for bit, and the sample takes no branch.
            const float c = y * mix.engineGain;
            const float level = placeVoiceSample (v, a, mix.pan, v.ampGain[a] * c, 0.0f, mix.mid, mix.side);
            peak = followPeak (peak, decay, level);
        }
    }

private:
    SynthVoice& v;
    FmOutputRun run;
    FamilyCoeffWalk<Family> walk;
    float s[Family::kStateCount];
    FmVoiceMix mix;
    float peak = 0.0f, decay = 0.0f;
};

// Renders the lone voice's recorded FM block (job, count 1..kFmVoiceChunk) as
// renderFmVoiceLanes8 does and finishes every sample through FmVoiceFinish inside the same
// loop, mixing it too when mix is set. feedback holds the feedback amounts of operators 1 and 2
// at each sample (as renderFmVoiceLanes8 takes them), or is null when the voice's amounts hold
// for the block. The voice's FM runs at 4x with independent heard operators
// (FmJobPlan::heardIndependent) and primed decimators, and FmVoiceFinish::handles it. May only
// be called when useAvxKernels is set.
void renderFmVoiceLanes8Finished (SynthVoice& voice, const FmJob& job, const FmJobPlan& plan,
                                  const float (*feedback)[kFmVoiceChunk], const FmVoiceMix* mix) noexcept;
