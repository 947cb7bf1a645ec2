#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/synthesis/AdditivePartialKernel.h"
#include "engine/core/DspPrimitives.h"
#include "engine/core/KernelSelection.h"
#include "engine/core/NyquistFade.h"
#include "engine/core/SafeClamp.h"
#include "params/ParamPointers.h"

// Engine 4 of a voice: a bank of sixteen sine partials. A preset gives the template levels;
// Peak (a resonant bump sweeping up the partials) and Shift (the spectral envelope slid up while
// the partial frequencies stay put) reshape the template with the weighted energy held
// constant; brightness, even/odd balance and low cut weight the partials; inharmonicity
// stretches the partial frequencies, spread detunes the even partials, drift gives every partial
// its own slow pitch wander and shimmer wobbles the phases of partials 9 to 16. Partials that
// approach the Nyquist frequency fade out.
//
// Partial k (0..15) is partial number n = k + 1 throughout.
struct AdditiveEngine
{
    static constexpr int kPartials = kAdditivePartials;
    static constexpr int kPresetCount = 12;

    // The three weighting factors of one partial, applied in this order.
    struct PartialWeighting
    {
        float tilt;     // (1/n)^(1 - 1.6 brightness)
        float evenOdd;  // 1 + 0.6 e, e = -evenOdd for odd n, +evenOdd for even n
        float lowCut;   // smoothstep below partial 8 x lowCut, else 1
    };

    alignas (32) float levels[kPartials] {};   // shaped partial levels 0..2

    // What each entry of levels was computed from, so that unchanged partials are skipped.
    float memoMorphed[kPartials] {};
    float memoBrightness[kPartials] {};
    float memoEvenOdd[kPartials] {};
    float memoLowCut[kPartials] {};
    uint8_t memoValid[kPartials] {};

    float spreadFactor = 1.0f;          // 2^(spread x 0.005)
    float spreadFactorFor = 0.0f;       // the spread it was computed for
    uint8_t spreadFactorValid = 0;

    alignas (32) float levelCopy[kPartials] {};
    alignas (32) float finalLevels[kPartials] {};   // levels after the fade near Nyquist
    alignas (32) float ratios[kPartials] {};        // partial frequency / note frequency
    float normFreqApplied = -1.0f;                  // frequency / sampleRate of finalLevels; -1 stale
    uint8_t reshape = 1;                            // levels and ratios are due before the next sample

    float sampleRate = 48000.0f;
    float frequency = 220.0f;
    int32_t preset = 0;
    float brightness = 0.7f;
    float inharmonicity = 0.0f;
    float evenOdd = 0.0f;
    float drift = 0.1f;
    float spread = 0.0f;
    float lowCut = 0.0f;
    float shimmer = 0.0f;
    float shimmerPhase = 0.0f;                      // radians, 0..2 pi

    alignas (32) float phases[kPartials] {};        // cycles, 0..1
    float templateLevels[kPartials] {};             // the preset's levels
    float morphed[kPartials] {};                    // templateLevels reshaped by Peak and Shift
    float weights[kPartials] {};                    // brightness, even/odd and low-cut weights
    PartialWeighting weighting[kPartials] {};       // the three factors of each weight
    float weightInputs[3] { -1.0f, -1.0f, -1.0f };  // brightness, even/odd and low cut of the last weighting

    float peakTarget = 0.0f, shiftTarget = 0.0f;    // as last written by the voice
    float peakSmoothed = 0.0f, shiftSmoothed = 0.0f;
    float peakApplied = -1.0f, shiftApplied = -1.0f; // the values morphed was computed for; -1 stale
    float smoothCoef = smoothingCoefficient (48000.0f);
    uint8_t snapMorph = 0;                          // take the next targets without smoothing

    alignas (32) float driftStates[kPartials] {};   // per-partial drift sawtooth, -1..1

    AdditiveEngine() noexcept { loadPreset(); }

    // 5 ms one-pole smoothing of Peak and Shift.
    static float smoothingCoefficient (float rate) noexcept
    {
        return 1.0f - std::exp (-1.0f / (rate * 0.005f));
    }

    void prepare (double newSampleRate) noexcept
    {
        sampleRate = static_cast<float> (newSampleRate);
        smoothCoef = smoothingCoefficient (sampleRate);
        reset();
        loadPreset();
        peakSmoothed = peakTarget;
        shiftSmoothed = shiftTarget;
    }

    void reset() noexcept
    {
        for (int k = 0; k < kPartials; ++k)
        {
            phases[k] = 0.0f;
            driftStates[k] = 0.0f;
        }
    }

    void setParameters (const ParamPointers& p) noexcept
    {
        int32_t newPreset = preset;
        if (p.addPreset != nullptr)
            newPreset = choiceIndex (*p.addPreset, 0, kPresetCount - 1);
        if (p.addBrightness != nullptr)
            brightness = clampOrLow (*p.addBrightness, 0.0f, 1.0f);
        if (p.addInharmonicity != nullptr)
            inharmonicity = clampOrLow (*p.addInharmonicity, 0.0f, 1.0f);
        if (p.addEvenOddMix != nullptr)
            evenOdd = clampOrLow (*p.addEvenOddMix, -1.0f, 1.0f);
        if (p.addDriftAmount != nullptr)
            drift = clampOrLow (*p.addDriftAmount, 0.0f, 1.0f);
        if (p.addPartialSpread != nullptr)
            spread = clampOrLow (*p.addPartialSpread, 0.0f, 1.0f);
        if (p.addLowCut != nullptr)
            lowCut = clampOrLow (*p.addLowCut, 0.0f, 1.0f);
        if (p.addShimmer != nullptr)
            shimmer = clampOrLow (*p.addShimmer, 0.0f, 1.0f);

        if (newPreset != preset)
        {
            preset = newPreset;
            loadPreset();
        }
        updateWeights();
        reshape = 1;
    }

    // Fills templateLevels from preset and marks the morph stale.
    void loadPreset() noexcept
    {
        for (int k = 0; k < kPartials; ++k)
            templateLevels[k] = presetLevel (preset, k + 1);
        peakApplied = -1.0f;
        shiftApplied = -1.0f;
        updateWeights();
    }

    // Template level of partial number n (1..16) of a preset (0..11).
    static float presetLevel (int32_t presetIndex, int n) noexcept;

    static PartialWeighting partialWeighting (int n, float brightnessValue, float evenOddValue,
                                              float lowCutValue) noexcept
    {
        const float nf = static_cast<float> (n);
        PartialWeighting w;
        w.tilt = std::pow (1.0f / nf, 1.0f - 1.6f * brightnessValue);
        const float e = (n % 2 == 1) ? -evenOddValue : evenOddValue;
        w.evenOdd = 1.0f + 0.6f * e;
        w.lowCut = 1.0f;
        const float cutPartial = 8.0f * lowCutValue;
        if (lowCutValue > 0.0f && nf < cutPartial)
        {
            const float x = clampOrLow (nf / std::max (cutPartial, 0.001f), 0.0f, 1.0f);
            w.lowCut = smoothRise (x);
        }
        return w;
    }

    void updateWeights() noexcept
    {
        // The weights depend on these three values only: the same values give the same weights.
        const float inputs[3] = { brightness, evenOdd, lowCut };
        if (std::memcmp (inputs, weightInputs, sizeof inputs) == 0)
            return;
        std::memcpy (weightInputs, inputs, sizeof inputs);
        bool changed = false;
        for (int k = 0; k < kPartials; ++k)
        {
            const PartialWeighting pw = partialWeighting (k + 1, brightness, evenOdd, lowCut);
            const float w = pw.tilt * pw.evenOdd * pw.lowCut;
            changed = changed || (w != weights[k]);
            weights[k] = w;
            weighting[k] = pw;
        }
        if (changed)
        {
            peakApplied = -1.0f;
            shiftApplied = -1.0f;
        }
    }

    // Peak and Shift reshaping of a template T with weights W into out, keeping the weighted
    // energy sum((out x W)^2) equal to that of the template.
    static void morphTemplate (const float* T, float peak, float shift, const float* W, float* out) noexcept
    {
        for (int k = 0; k < kPartials; ++k)
            out[k] = T[k];
        if (peak <= 0.0f && shift <= 0.0f)
            return;

        const float energyBefore = weightedEnergy (T, W);

        if (shift > 0.0f)
        {
            // Partial k + 1 takes the template level at partial number D (interpolated), so
            // shift 1 stretches the spectral envelope to twice its width.
            for (int k = 0; k < kPartials; ++k)
            {
                const float d = clampOrLow (static_cast<float> (k + 1) / (shift + 1.0f), 1.0f,
                                            static_cast<float> (kPartials));
                const int i = std::min (static_cast<int> (d) - 1, kPartials - 1);
                const float f = d - static_cast<float> (i + 1);
                out[k] = (1.0f - f) * T[i] + f * T[std::min (i + 1, kPartials - 1)];
            }
        }

        if (peak > 0.0f)
        {
            // A bump 2.5 partials wide either side of the centre, up to 4 times at its top.
            const float centre = 15.0f * peak + 1.0f;
            const float height = 3.0f * std::min (8.0f * peak, 1.0f);
            for (int k = 0; k < kPartials; ++k)
            {
                const float d = std::fabs (static_cast<float> (k + 1) - centre) / 2.5f;
                if (d < 1.0f)
                {
                    const float g = 1.0f - d;
                    out[k] = out[k] * (1.0f + height * (3.0f - 2.0f * g) * (g * g));
                }
            }
        }

        const float energyAfter = weightedEnergy (out, W);
        if (energyAfter > 1e-12f && energyBefore > 1e-12f)
        {
            const float scale = std::sqrt (energyBefore / energyAfter);
            for (int k = 0; k < kPartials; ++k)
                out[k] = out[k] * scale;
        }
    }

    // levels from morphed and the weighting parameters (only partials whose inputs changed),
    // ratios from inharmonicity and spread.
    void shapePartials() noexcept
    {
        float s = 1.0f;
        if (spread > 0.0f)
        {
            if (! spreadFactorValid || spreadFactorFor != spread)
            {
                spreadFactor = std::pow (2.0f, spread * 0.005f);
                spreadFactorFor = spread;
                spreadFactorValid = 1;
            }
            s = spreadFactor;
        }

        for (int k = 0; k < kPartials; ++k)
        {
            const int n = k + 1;
            if (! memoValid[k] || memoMorphed[k] != morphed[k] || memoBrightness[k] != brightness
                || memoEvenOdd[k] != evenOdd || memoLowCut[k] != lowCut)
            {
                const PartialWeighting& pw = weighting[k]; // kept current by updateWeights
                levels[k] = clampOrLow (morphed[k] * pw.tilt * pw.evenOdd * pw.lowCut, 0.0f, 2.0f);
                memoMorphed[k] = morphed[k];
                memoBrightness[k] = brightness;
                memoEvenOdd[k] = evenOdd;
                memoLowCut[k] = lowCut;
                memoValid[k] = 1;
            }
            levelCopy[k] = levels[k];

            const float nf = static_cast<float> (n);
            float ratio = nf + nf * nf * 0.02f * inharmonicity;
            if (n % 2 == 0)
                ratio = ratio * s;
            ratios[k] = ratio;
        }
        reshape = 0;
    }

    // finalLevels: partials fade out between 0.4 and 0.5 of the sample rate.
    void fadeNearNyquist (float normFreq) noexcept
    {
        for (int k = 0; k < kPartials; ++k)
            finalLevels[k] = nyquistFade (normFreq * ratios[k]) * levelCopy[k];
    }

    float nextSample() noexcept
    {
        float x = 0.0f, shimmerOffset = 0.0f;
        if (! advanceControls (x, shimmerOffset))
            return 0.0f;
        const float s = renderPartials (phases, driftStates, ratios, finalLevels, kAdditiveShimmerWeights,
                                        kAdditiveDriftIncrements.values, x, drift * 0.002f, shimmerOffset);
        return softClip (s * 0.3f);
    }

    // Renders count samples (a span) into out, as nextSample would with the frequency and the
    // Peak and Shift targets (clamped to 0..1; a pending snap takes them unsmoothed) set before
    // each sample; only element 0 of frequencies (of peaks and shifts) is read when
    // frequencyMoves (morphMoves) is false. The sums over the partials are added four samples
    // at a time, each in partial order, and the soft clip runs over the span.
    void render (int count, const float* frequencies, bool frequencyMoves, const float* peaks, const float* shifts,
                 bool morphMoves, float* out) noexcept;

    // Whether advanceControls would move nothing but the shimmer: a usable frequency whose
    // fade is applied, Peak and Shift settled on their targets and applied, the shape current.
    bool controlsSettled() const noexcept
    {
        return frequency >= 10.0f && frequency <= 3.4028235e38f && reshape == 0
               && peakSmoothed == clampOrLow (peakTarget, 0.0f, 1.0f) && shiftSmoothed == clampOrLow (shiftTarget, 0.0f, 1.0f)
               && peakSmoothed == peakApplied && shiftSmoothed == shiftApplied && frequency / sampleRate == normFreqApplied;
    }

    // The shimmer's phase offset of the next sample (0 without shimmer).
    float nextShimmerOffset() noexcept
    {
        if (! (shimmer > 0.0f))
            return 0.0f;
        // 0.6 Hz; the offset reaches 0.0557 cycles (0.35 radians) at full shimmer.
        shimmerPhase += 3.7699115f / sampleRate;
        if (shimmerPhase > 6.2831855f)
            shimmerPhase -= 6.2831855f;
        return fastSin2Pi (shimmerPhase * 0.15915494f) * shimmer * 0.055704228f;
    }

    // One sample's controls: Peak and Shift smoothing and the morph, shimmer, the partials'
    // shape and the fade near Nyquist. Gives the frequency in cycles per sample and the
    // shimmer's phase offset; false (with nothing advanced) below 10 Hz or without a usable
    // frequency, where the engine is silent and holds still.
    bool advanceControls (float& x, float& shimmerOffset) noexcept
    {
        if (! (frequency >= 10.0f && frequency <= 3.4028235e38f))
            return false;

        peakSmoothed = smoothToward (peakSmoothed, clampOrLow (peakTarget, 0.0f, 1.0f));
        shiftSmoothed = smoothToward (shiftSmoothed, clampOrLow (shiftTarget, 0.0f, 1.0f));
        if (peakSmoothed != peakApplied || shiftSmoothed != shiftApplied)
        {
            morphTemplate (templateLevels, peakSmoothed, shiftSmoothed, weights, morphed);
            peakApplied = peakSmoothed;
            shiftApplied = shiftSmoothed;
            reshape = 1;
        }

        shimmerOffset = nextShimmerOffset();

        if (reshape)
        {
            shapePartials();
            normFreqApplied = -1.0f;
        }

        x = frequency / sampleRate;
        if (x != normFreqApplied)
        {
            fadeNearNyquist (x);
            normFreqApplied = x;
        }
        return true;
    }

    // The sixteen oscillators, eight lanes at a time with AVX, else four.
    static float renderPartials (float* phaseState, float* driftState, const float* partialRatios,
                                 const float* partialLevels, const float* shimmerWeights,
                                 const float* driftIncrements, float normFreq, float driftDepth,
                                 float shimmerOffset) noexcept
    {
        if (useAvxKernels)
            return renderAdditivePartialsAvx (phaseState, driftState, partialRatios, partialLevels,
                                              shimmerWeights, driftIncrements, normFreq, driftDepth,
                                              shimmerOffset);
        return renderAdditivePartialsSse (phaseState, driftState, partialRatios, partialLevels,
                                          shimmerWeights, driftIncrements, normFreq, driftDepth,
                                          shimmerOffset);
    }

private:
    static float weightedEnergy (const float* levelsIn, const float* w) noexcept
    {
        float e = 0.0f;
        for (int k = 0; k < kPartials; ++k)
        {
            const float a = levelsIn[k] * w[k];
            e += a * a;
        }
        return e;
    }

    float smoothToward (float current, float target) const noexcept
    {
        const float next = current + (target - current) * smoothCoef;
        return std::fabs (target - next) <= 1e-6f ? target : next;
    }
};
