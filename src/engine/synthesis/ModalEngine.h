#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <emmintrin.h>

#include "engine/core/DspPrimitives.h"
#include "engine/core/Random48.h"
#include "engine/core/SafeClamp.h"
#include "params/ParamPointers.h"

// Engine 5 of a voice: up to 32 two-pole resonators (modes) tuned to the partial ratios of a
// resonating body and excited by noise. The structure picks the ratio table, the material the
// decay scale and how much faster high modes die, the exciter a short noise burst (Strike,
// Pluck) or continuous filtered noise (Bow, Blow). The strike position weights each mode by its
// mode shape, so striking a node cancels that mode.
//
// Mode j (0..31) is mode number m = j + 1 throughout.
struct ModalEngine
{
    static constexpr int kMaxModes = 32;
    static constexpr int kStructureCount = 5;
    static constexpr int kMaterialCount = 5;
    static constexpr uint64_t kSeed = 0x4F58342D4D4FULL;

    enum Exciter : int32_t { Strike = 0, Pluck = 1, Bow = 2, Blow = 3 };

    // Mode frequency ratios of "Bar", "Membrane", "Tube", "Bowl", "String".
    static const float kRatios[kStructureCount][kMaxModes];
    // Per material ("Wood", "Metal", "Glass", "Nylon", "Skin"): decay scale in seconds and the
    // exponent scale by which higher modes die faster.
    static const float kDecayScale[kMaterialCount];
    static const float kDampingScale[kMaterialCount];

    float sampleRate = 48000.0f;
    float frequency = 261.63f;
    alignas (16) float inputGain[kMaxModes] {};   // b0 = sin w
    alignas (16) float feedback1[kMaxModes] {};   // a1 = 2 r cos w
    alignas (16) float feedback2[kMaxModes] {};   // a2 = -r^2
    alignas (16) float state1[kMaxModes] {};      // last output of each mode
    alignas (16) float state2[kMaxModes] {};      // the output before that
    alignas (16) float modeGain[kMaxModes] {};    // output weight of each mode
    alignas (16) int32_t laneMask[4] {};          // last group of four: -1 below modeCount, else 0
    int32_t modeCount = 12;
    int32_t structure = 0;
    int32_t material = 0;
    int32_t exciter = Strike;                     // as last read
    int32_t activeExciter = Strike;               // latched at the last note-on
    float decay = 0.5f;
    float damping = 0.4f;
    float inharmonic = 1.0f;
    float brightness = 0.5f;
    float excitePos = 0.25f;
    float spread = 0.0f;
    float bowGain = 1.0f;                         // mean of 2 sqrt(1 - r^2) over the active modes
    float burstGain = 0.0f;                       // 1 / sqrt(burst length)
    float outputGain = 1.0f;                      // 1 / sum of the active modes' gains
    int32_t burstRemaining = 0;                   // excitation samples left; -1 continuous; 0 none
    uint8_t exciting = 0;                         // the key is down
    float bowNoise = 0.0f;                        // Bow/Blow noise low-pass state
    float prevSum = 0.0f;                         // DC blocker input history
    float dcOut = 0.0f;                           // DC blocker output history
    uint8_t dirty = 1;                            // modes are due before the next sample
    uint64_t bowRandom = kSeed;
    int32_t noteKey = -1;
    uint64_t strikeRandom = kSeed;

    // The part of each mode that does not depend on the note frequency, kept so that a pitch
    // change (every sample of a bend or vibrato) recomputes only the tuning.
    float modeRatio[kMaxModes] {};                // l: the body's ratio pulled toward m
    float modeDetune[kMaxModes] {};               // spread detune factor
    float modeRadius[kMaxModes] {};               // pole radius r
    float modeShapeGain[kMaxModes] {};            // output weight while the mode is on
    float modeBowTerm[kMaxModes] {};              // 2 sqrt(1 - r^2), the mode's share of bowGain
    float shapedExcitePos = -1.0f;                // the strike position modeShapeGain is for
    uint8_t shapeDirty = 1;                       // the frequency-independent part is stale

    // Low modes whose single-precision coefficients would put them out of tune (the pole angle
    // of a low mode at a high rate lies closer to 0 than single precision resolves) run in double
    // precision instead. Each mode runs in one bank; the other bank holds it at zero (coefficients
    // and states), so the two banks' contributions add up to the mode's.
    alignas (16) double preciseInput[kMaxModes] {};
    alignas (16) double preciseFeedback1[kMaxModes] {};
    alignas (16) double preciseFeedback2[kMaxModes] {};
    alignas (16) double preciseState1[kMaxModes] {};
    alignas (16) double preciseState2[kMaxModes] {};
    uint8_t modePrecise[kMaxModes] {};
    int32_t preciseEnd = 0;                       // even, past the last double-precision mode

    // The Strike and Pluck bursts are defined at 48 kHz; at other rates each output sample takes
    // the 48 kHz burst's area over its own interval, so the burst has the same level and spectrum
    // in time at every rate.
    float dcCoef = 0.999f;                        // DC blocker pole: 0.999 at 48 kHz, same 7.6 Hz corner elsewhere
    double burstStep = 1.0;                       // 48 kHz burst samples per output sample
    double burstPosition = 0.0;                   // position in the 48 kHz burst
    int32_t burstLength = 0;                      // length of the 48 kHz burst
    int32_t burstDrawIndex = -1;                  // the 48 kHz sample held in burstDraw
    float burstDraw = 0.0f;                       // that sample, with the droop made up
    float burstDraws[3] {};                       // the draws before, at and after it
    float burstTilt = 0.0f;                       // side taps of the droop correction

    // a and b within a relative tolerance of one float epsilon (or an absolute one of the
    // smallest normal float); non-finite values are equal only when identical.
    static bool approximatelyEqual (float a, float b) noexcept
    {
        if (! (std::isfinite (a) && std::isfinite (b)))
            return a == b;
        const float diff = std::fabs (a - b);
        return diff <= 1.1754944e-38f || diff <= 1.1920929e-7f * std::max (std::fabs (a), std::fabs (b));
    }

    void prepare (double newSampleRate) noexcept
    {
        sampleRate = static_cast<float> (newSampleRate);
        burstStep = 48000.0 / std::max (static_cast<double> (sampleRate), 1.0);
        dcCoef = sampleRate == 48000.0f ? 0.999f : static_cast<float> (std::pow (0.999, burstStep));
        // Taking the burst as a staircase and averaging it over each output sample dulls it by
        // sinc(f / 48 kHz) sinc(f / rate); the three taps (t, 1 - 2 t, t) on the 48 kHz draws
        // make that up exactly at 12 kHz and closely below.
        const auto sinc = [] (double x) { return std::sin (M_PI * x) / (M_PI * x); };
        burstTilt = static_cast<float> ((1.0 - 1.0 / (sinc (0.25) * sinc (12000.0 / std::max (newSampleRate, 1.0)))) / 2.0);
        bowRandom = kSeed;
        strikeRandom = kSeed;
        reset();
    }

    void reset() noexcept
    {
        for (int j = 0; j < kMaxModes; ++j)
        {
            state1[j] = 0.0f;
            state2[j] = 0.0f;
            preciseState1[j] = 0.0;
            preciseState2[j] = 0.0;
        }
        dirty = 1;
        shapeDirty = 1;
        burstRemaining = 0;
        bowNoise = 0.0f;
        prevSum = 0.0f;
        dcOut = 0.0f;
    }

    void setParameters (const ParamPointers& p) noexcept
    {
        const int32_t s = choiceIndex (paramValue (p.modalStructure, 0.0f), 0, kStructureCount - 1);
        const int32_t t = choiceIndex (paramValue (p.modalMaterial, 0.0f), 0, kMaterialCount - 1);
        int32_t n = choiceIndex (paramValue (p.modalModes, 12.0f), 0, kMaxModes);
        if (n <= 0)
            n = 1;
        exciter = choiceIndex (paramValue (p.modalExciter, 0.0f), 0, Blow);
        excitePos = clampOrLow (paramValue (p.modalExcitePos, 0.25f), 0.02f, 0.98f);

        const float sp = clampOrLow (paramValue (p.modalSpread, 0.0f), 0.0f, 1.0f);
        if (! approximatelyEqual (sp, spread))
        {
            spread = sp;
            dirty = 1;
            shapeDirty = 1;
        }

        const float d = clampOrLow (paramValue (p.modalDecay, 0.5f), 0.0f, 1.0f);
        const float dm = clampOrLow (paramValue (p.modalDamping, 0.4f), 0.0f, 1.0f);
        const float ih = clampOrLow (paramValue (p.modalInharmonic, 1.0f), 0.0f, 1.0f);
        const float br = clampOrLow (paramValue (p.modalBrightness, 0.5f), 0.0f, 1.0f);

        if (s == structure && t == material && n == modeCount && approximatelyEqual (d, decay)
            && approximatelyEqual (dm, damping) && approximatelyEqual (ih, inharmonic)
            && approximatelyEqual (br, brightness))
            return;

        structure = s;
        material = t;
        modeCount = n;
        decay = d;
        damping = dm;
        inharmonic = ih;
        brightness = br;
        dirty = 1;
        shapeDirty = 1;
    }

    void setFrequency (float f) noexcept
    {
        if (! approximatelyEqual (f, frequency))
        {
            frequency = f;
            dirty = 1;
        }
    }

    // Note-on: latches the exciter and starts its burst or its continuous noise.
    void startExciter (int32_t key) noexcept
    {
        noteKey = key;
        activeExciter = exciter;
        const bool continuous = activeExciter == Bow || activeExciter == Blow;
        if (continuous)
        {
            // Every key bows with its own noise.
            if (key >= 0)
                bowRandom = mix64 (static_cast<uint64_t> (key) * 0x9E3779B97F4A7C15ULL - 0xA05ED16EB2D630BULL);
        }
        else
        {
            // Every strike uses the same burst.
            strikeRandom = kSeed;
        }

        const float seconds = activeExciter == Strike ? 0.0012f : activeExciter == Pluck ? 0.006f : 0.003f;
        const int32_t length = std::max (static_cast<int32_t> (seconds * 48000.0f), 1);
        burstLength = length;
        burstPosition = 0.0;
        burstDrawIndex = -1;
        burstRemaining = continuous ? -1 : static_cast<int32_t> (std::ceil (length / burstStep - 1e-9));
        burstGain = 1.0f / std::sqrt (static_cast<float> (length));
        exciting = 1;
    }

    // Release: a continuous exciter stops, a burst in progress plays out.
    void stopExciter() noexcept
    {
        exciting = 0;
        if (burstRemaining < 0)
            burstRemaining = 0;
    }

    // Coefficients, gains and normalisation of the modes from the parameters and the frequency.
    void computeModes() noexcept;

    // The frequency-independent part of computeModes.
    void computeModeShapes() noexcept;

    // Largest tuning error (cents) left to a single-precision mode, and the angle (radians per
    // sample) above which single precision always holds it: there, rounding the coefficients
    // moves the pole angle by at most about 0.025 cent.
    static constexpr double kPreciseCents = 0.05;
    static constexpr double kPreciseBelow = 0.08;
    // Moves mode j to the double- or the single-precision bank, with its states.
    void setPrecise (int j, bool precise) noexcept;

    // The next sample of a Strike or Pluck burst at a rate other than 48 kHz: the 48 kHz burst's
    // samples (with the droop correction) weighted by how much of this sample's interval each
    // covers.
    float resampledBurst() noexcept
    {
        const double start = burstPosition;
        const double end = start + burstStep;
        float sum = 0.0f;
        for (int32_t m = static_cast<int32_t> (start); m < end && m < burstLength; ++m)
        {
            if (m != burstDrawIndex)
            {
                if (m == 0)
                {
                    burstDraws[1] = 0.0f;
                    burstDraws[2] = random48Bipolar (strikeRandom);
                }
                burstDraws[0] = burstDraws[1];
                burstDraws[1] = burstDraws[2];
                burstDraws[2] = m + 1 < burstLength ? random48Bipolar (strikeRandom) : 0.0f;
                burstDraw = (1.0f - 2.0f * burstTilt) * burstDraws[1] + burstTilt * (burstDraws[0] + burstDraws[2]);
                burstDrawIndex = m;
            }
            const double overlap = std::min (end, m + 1.0) - std::max (start, static_cast<double> (m));
            sum += burstDraw * static_cast<float> (overlap);
        }
        burstPosition = end;
        return sum;
    }

    // The next sample, soft clipped.
    float nextSample() noexcept { return softClip (rawSample()); }

    // Renders count samples (a span) into out, soft clipped over the span. frequencies holds one
    // frequency per sample; only frequencies[0] is read when frequencyMoves is false.
    void render (int count, const float* frequencies, bool frequencyMoves, float* out) noexcept;

    // Four samples before the soft clip, as four calls of rawSample give them, while the modes
    // stay as they are (not dirty): the modes run four samples each, and the four sums over the
    // modes, each in mode order, are added four samples at a time.
    void fourRawSamples (float* out) noexcept;

    // The exciter's next sample (0 while it is silent).
    float nextExcitation() noexcept
    {
        float e = 0.0f;
        if (burstRemaining != 0)
        {
            switch (activeExciter)
            {
                case Bow:
                    bowNoise = random48Bipolar (bowRandom) * 0.08f + bowNoise * 0.92f;
                    e = bowGain * bowNoise * 0.375f;
                    break;
                case Blow:
                    bowNoise = random48Bipolar (bowRandom) * 0.25f + bowNoise * 0.75f;
                    e = bowGain * bowNoise * 0.2f;
                    break;
                default:
                    e = burstStep == 1.0 ? random48Bipolar (strikeRandom) * burstGain : resampledBurst() * burstGain;
                    break;
            }
            if (burstRemaining > 0)
                --burstRemaining;
        }
        return e;
    }

    // Steps the double-precision modes j and j + 1 by one sample of the excitation and gives
    // their outputs, each times its mode's gain.
    void stepPrecisePair (__m128d excitation, int j, float& first, float& second) noexcept
    {
        const __m128d s1 = _mm_load_pd (preciseState1 + j);
        const __m128d s2 = _mm_load_pd (preciseState2 + j);
        const __m128d y = _mm_add_pd (_mm_add_pd (_mm_mul_pd (excitation, _mm_load_pd (preciseInput + j)),
                                                  _mm_mul_pd (s1, _mm_load_pd (preciseFeedback1 + j))),
                                      _mm_mul_pd (s2, _mm_load_pd (preciseFeedback2 + j)));
        _mm_store_pd (preciseState2 + j, s1);
        _mm_store_pd (preciseState1 + j, y);
        alignas (16) float yf[4];
        _mm_store_ps (yf, _mm_cvtpd_ps (y));
        first = yf[0] * modeGain[j];
        second = yf[1] * modeGain[j + 1];
    }

    // The next sample before the soft clip.
    float rawSample() noexcept
    {
        if (dirty)
            computeModes();
        const float e = nextExcitation();

        // Four modes at a time; the lanes of the last group at or beyond modeCount keep their
        // states and are left out of the sum.
        alignas (16) float contributions[kMaxModes];
        const __m128 excitation = _mm_set1_ps (e);
        const int lastGroup = 4 * ((modeCount - 1) / 4);
        for (int j = 0; j <= lastGroup; j += 4)
        {
            const __m128 s1 = _mm_load_ps (state1 + j);
            const __m128 s2 = _mm_load_ps (state2 + j);
            const __m128 y = _mm_add_ps (_mm_add_ps (_mm_mul_ps (excitation, _mm_load_ps (inputGain + j)),
                                                     _mm_mul_ps (s1, _mm_load_ps (feedback1 + j))),
                                         _mm_mul_ps (s2, _mm_load_ps (feedback2 + j)));
            const __m128 keep = j == lastGroup ? _mm_castsi128_ps (_mm_load_si128 (reinterpret_cast<const __m128i*> (laneMask)))
                                               : _mm_castsi128_ps (_mm_set1_epi32 (-1));
            _mm_store_ps (state2 + j, _mm_or_ps (_mm_and_ps (keep, s1), _mm_andnot_ps (keep, s2)));
            _mm_store_ps (state1 + j, _mm_or_ps (_mm_and_ps (keep, y), _mm_andnot_ps (keep, s1)));
            _mm_store_ps (contributions + j, _mm_mul_ps (y, _mm_load_ps (modeGain + j)));
        }

        // The double-precision bank, two modes at a time.
        const __m128d excitationD = _mm_set1_pd (e);
        for (int j = 0; j < preciseEnd; j += 2)
        {
            float first, second;
            stepPrecisePair (excitationD, j, first, second);
            contributions[j] += first;
            contributions[j + 1] += second;
        }

        float sum = 0.0f;
        for (int j = 0; j < modeCount; ++j)
            sum += contributions[j];

        dcOut = sum - prevSum + dcCoef * dcOut;
        prevSum = sum;
        return dcOut * outputGain;
    }

    // The silence test: no exciter running and every state of the bank and of the DC blocker
    // (scaled as it reaches the output) within 1e-6.
    bool isDecayed() const noexcept
    {
        if (exciting != 0 || burstRemaining != 0)
            return false;
        for (int j = 0; j < kMaxModes; ++j)
            if (! (std::fabs (state1[j]) <= 1e-6f && std::fabs (state2[j]) <= 1e-6f
                   && std::fabs (preciseState1[j]) <= 1e-6 && std::fabs (preciseState2[j]) <= 1e-6))
                return false;
        return std::fabs (prevSum) * outputGain <= 1e-6f && std::fabs (dcOut) * outputGain <= 1e-6f;
    }
};
