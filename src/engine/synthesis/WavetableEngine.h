#pragma once

#include "engine/core/DspPrimitives.h"
#include "engine/core/NyquistFade.h"
#include "engine/modulation/Envelope.h"
#include "engine/core/PhaseWrap.h"
#include "engine/core/PolyBlep.h"
#include "engine/core/Random48.h"
#include "engine/core/SafeClamp.h"
#include "engine/core/SpanMax.h"
#include "engine/oscillators/WavetableBank.h"
#include "params/ParamPointers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

// The dual-layer wavetable engine of a voice. Layers A and B each read one table of the shared
// bank with their own position, tuning and level, in up to seven detuned unison copies with
// spread read phases. A formant shift reads each period faster or slower while the pitch stays,
// a phase warp bends the read, and a dedicated envelope and sine LFO morph both positions. Mono.

constexpr int kWavetableEngineMaxUnison = 7;
constexpr int kWavetableEngineMaxBlock = 256;

struct WavetableEngine
{
    static constexpr uint64_t kSeed = 0x4F58342D5754ULL;
    static constexpr float kMaxTuneSemitones = 96.0f;
    static constexpr float kMaxFrequency = 1000000.0f;

    // Cache of 2^((formant - 0.5) x 2).
    float formantKey = 0.5f;
    float formantPow = 1.0f;
    bool formantValid = false;
    // Caches of 2^(tune / 12) of the two layers.
    float tuneAKey = 0.0f;
    float tuneARatio = 1.0f;
    bool tuneAValid = false;
    float tuneBKey = 0.0f;
    float tuneBRatio = 1.0f;
    bool tuneBValid = false;
    // Unison frequency factors of both layers and the count and detune they were computed for.
    float detuneFactor[kWavetableEngineMaxUnison] {};
    int32_t detuneCount = 0;
    float detuneAmount = 0.0f;
    double sampleRate = 48000.0;
    // Last note frequency used, at least 1 Hz.
    float frequency = 261.63f;
    float outputGain = 1.0f;
    double phaseA[kWavetableEngineMaxUnison] {};
    double phaseB[kWavetableEngineMaxUnison] {};
    // Start phases of the copies, restored at every note that starts from silence.
    double startPhaseA[kWavetableEngineMaxUnison] {};
    double startPhaseB[kWavetableEngineMaxUnison] {};
    double morphLfoPhase = 0.0;
    GatedDcBlocker dcBlocker;
    float dcCoef = 0.0009f;
    int32_t tableA = 0;
    int32_t tableB = 1;
    float positionA = 0.0f;
    float positionB = 0.0f;
    // Last position modulations received.
    float positionModA = 0.0f;
    float positionModB = 0.0f;
    float tuneA = 0.0f;
    float tuneB = 0.0f;
    float levelA = 1.0f;
    float levelB = 0.0f;
    int32_t unison = 1;
    float detune = 0.2f;
    float spread = 0.5f;
    float formant = 0.5f;
    float warp = 0.5f;
    float morphEnvAmount = 0.0f;
    float morphRate = 1.0f;
    float morphDepth = 0.0f;
    Envelope morphEnv;
    uint64_t rng = kSeed;

    // Makes sure the shared bank exists and derives the output gain from its peak, so that
    // seven full copies of the loudest table stay in range.
    WavetableEngine()
        : outputGain (1.0f / (std::sqrt (14.0f) * getWavetableBank().peak))
    {
    }

    void prepare (double rate) noexcept
    {
        sampleRate = rate;
        morphEnv.prepare (rate);
        dcCoef = dcBlockerCoef (rate);
        rng = kSeed;
        reset();
    }

    // Fixed scattered start phases (so every note from silence starts the copies the same way),
    // morph LFO at the start, DC blocker and morph envelope cleared.
    void reset() noexcept
    {
        rng = kSeed;
        for (int i = 0; i < kWavetableEngineMaxUnison; ++i)
        {
            startPhaseA[i] = phaseA[i] = nextStartPhase();
            startPhaseB[i] = phaseB[i] = nextStartPhase();
        }
        morphLfoPhase = 0.0;
        dcBlocker.reset();
        silenceMorphEnvelope();
    }

    // A note from silence restarts the copies, the LFO and the morph envelope; a retrigger of a
    // sounding voice keeps them running. Either way the morph envelope attacks.
    void noteOn (bool fromSilence) noexcept
    {
        if (fromSilence)
        {
            std::copy (startPhaseA, startPhaseA + kWavetableEngineMaxUnison, phaseA);
            std::copy (startPhaseB, startPhaseB + kWavetableEngineMaxUnison, phaseB);
            morphLfoPhase = 0.0;
            morphEnv.state = Envelope::Idle;
            morphEnv.level = 0.0f;
            dcBlocker.reset();
        }
        morphEnv.gateOn();
    }

    void release() noexcept { morphEnv.gateOff(); }

    // NaN values go to the low end of their range, so a broken value cannot reach the output.
    void updateParameters (const ParamPointers& p) noexcept
    {
        tableA = choiceIndex (paramValue (p.wtTableA, 0.0f), 0, kWavetableCount - 1);
        tableB = choiceIndex (paramValue (p.wtTableB, 1.0f), 0, kWavetableCount - 1);
        positionA = clampOrLow (paramValue (p.wtPosA, 0.0f), 0.0f, 1.0f);
        positionB = clampOrLow (paramValue (p.wtPosB, 0.0f), 0.0f, 1.0f);
        tuneA = paramValue (p.wtTuneA, 0.0f);
        tuneB = paramValue (p.wtTuneB, 0.0f);
        levelA = clampOrLow (paramValue (p.wtLevelA, 1.0f), 0.0f, 1.0f);
        levelB = clampOrLow (paramValue (p.wtLevelB, 0.0f), 0.0f, 1.0f);
        unison = 2 * choiceIndex (paramValue (p.wtUnison, 0.0f), 0, 3) + 1;
        detune = clampOrLow (paramValue (p.wtDetune, 0.2f), 0.0f, 1.0f);
        spread = clampOrLow (paramValue (p.wtSpread, 0.5f), 0.0f, 1.0f);
        formant = clampOrLow (paramValue (p.wtFormant, 0.5f), 0.0f, 1.0f);
        warp = clampOrLow (paramValue (p.wtWarp, 0.5f), 0.0f, 1.0f);
        morphEnvAmount = clampOrLow (paramValue (p.wtMorphEnvAmt, 0.0f), -1.0f, 1.0f);
        morphRate = clampOrLow (paramValue (p.wtMorphRate, 1.0f), 0.01f, 20.0f);
        morphDepth = clampOrLow (paramValue (p.wtMorphDepth, 0.0f), 0.0f, 1.0f);
        // The morph envelope rises within about 9 ms and falls back with a 0.6 s time constant.
        morphEnv.setTimes (0.005f, 0.6f, 0.0f, 0.3f);
    }

    // Recomputes the unison factors when the copy count or the detune changed: evenly spread
    // over +-50 cents x detune.
    void refreshDetune() noexcept
    {
        if (unison == detuneCount && detune == detuneAmount)
            return;
        for (int i = 0; i < unison; ++i)
            detuneFactor[i] = std::pow (2.0f, copyPosition (i) * detune * 50.0f / 1200.0f);
        detuneCount = unison;
        detuneAmount = detune;
    }

    // Position of copy i across the unison, -1..1 (0 for a single copy).
    float copyPosition (int i) const noexcept
    {
        return unison > 1 ? -1.0f + 2.0f * static_cast<float> (i) / static_cast<float> (unison - 1) : 0.0f;
    }

    // Read-speed ratio of the formant shift: 0.5 (formant 0) through 1 (0.5) to 1.75 (formant 1).
    float formantRatio() noexcept
    {
        if (! formantValid || formant != formantKey)
        {
            formantPow = std::pow (2.0f, (formant - 0.5f) * 2.0f);
            formantKey = formant;
            formantValid = true;
        }
        return formantPow > 1.0f ? (formantPow - 1.0f) * 0.75f + 1.0f : formantPow;
    }

    static float tuneRatio (float tune, float& key, float& ratio, bool& valid) noexcept
    {
        if (! valid || tune != key)
        {
            // The tune is stored as given; a NaN plays untuned and anything beyond eight
            // octaves (an infinity) at eight octaves, so the phases stay finite and the next
            // finite value plays normally.
            const float t = std::isnan (tune) ? 0.0f : clampOrLow (tune, -kMaxTuneSemitones, kMaxTuneSemitones);
            ratio = std::pow (2.0f, t / 12.0f);
            key = tune;
            valid = true;
        }
        return ratio;
    }

    // True when a ratio differs from 1 by more than single-precision rounding.
    static bool isShifted (float ratio) noexcept
    {
        return std::fabs (ratio - 1.0f) > std::numeric_limits<float>::epsilon();
    }

    void render (int n, const float* freqIn, bool perSampleFrequency, const float* positionModAIn,
                 const float* positionModBIn, bool perSampleModulation, float* out) noexcept;

private:
    double nextStartPhase() noexcept
    {
        rng = random48Step (rng);
        return static_cast<double> (rng >> 16) * 0x1.0p-32;
    }

    void silenceMorphEnvelope() noexcept
    {
        morphEnv.state = Envelope::Idle;
        morphEnv.level = 0.0f;
        morphEnv.killed = false;
    }
};

// Renders one layer (table, per-sample positions and frequencies, the layer's running phases)
// into out: every unison copy through the bank, with the formant edge correction, summed and
// scaled by 1/sqrt(copies).
inline void renderLayer (WavetableEngine& engine, const WavetableBank& bank, int table, const float* positions,
                         const float* frequencies, int n, double* phases, float formantRatio, float* out) noexcept
{
    std::fill (out, out + n, 0.0f);
    engine.refreshDetune();
    const bool formantOn = WavetableEngine::isShifted (formantRatio);
    const float speed = std::max (formantRatio, 1.0f);
    // The read phase jumps from frac(R) back to 0 at every wrap of the base phase; integer
    // ratios need no correction.
    const float jump = formantRatio - std::floor (formantRatio);
    const bool correctEdge = formantOn && jump >= 0.000001f && jump <= 0.999999f;

    const float highest = highestOf (frequencies, n);
    double base[kWavetableEngineMaxBlock], readPhase[kWavetableEngineMaxBlock];
    float copyFreq[kWavetableEngineMaxBlock], readFreq[kWavetableEngineMaxBlock], copy[kWavetableEngineMaxBlock];
    for (int i = 0; i < engine.unison; ++i)
    {
        // The copies' read phases are spread evenly over +-spread/4 of a cycle.
        const double offset = engine.copyPosition (i) * engine.spread * 0.25f;
        double phase = phases[i];
        for (int k = 0; k < n; ++k)
        {
            copyFreq[k] = frequencies[k] * engine.detuneFactor[i];
            phase = wrapUnitPhase (phase + copyFreq[k] / engine.sampleRate);
            const double x = phase + offset;
            base[k] = x - std::floor (x);
            if (formantOn)
            {
                const double scaled = base[k] * formantRatio;
                readPhase[k] = scaled - std::floor (scaled);
            }
            else
            {
                readPhase[k] = base[k];
            }
            readFreq[k] = speed * copyFreq[k];
        }
        phases[i] = phase;

        readWavetableBlock (bank, table, positions, readPhase, readFreq, n, engine.sampleRate, engine.warp, 0.5f, copy);

        if (correctEdge)
        {
            for (int k = 0; k < n; ++k)
            {
                const float b = polyBlep (base[k], copyFreq[k] / engine.sampleRate);
                if (b == 0.0f)
                    continue;
                const float atZero = readWavetableSample (bank, table, positions[k], 0.0, readFreq[k], engine.sampleRate, engine.warp, 0.5f);
                const float atJump = readWavetableSample (bank, table, positions[k], jump, readFreq[k], engine.sampleRate, engine.warp, 0.5f);
                copy[k] += (atZero - atJump) * 0.5f * b;
            }
        }
        // The copy fades out as the pitch it plays nears the Nyquist frequency, above which it
        // would fold back into a tone below it. Checked at the block's highest pitch first: below
        // 0.4 of the rate every gain is exactly 1.
        if (nyquistFade (static_cast<float> (highest * engine.detuneFactor[i] / engine.sampleRate)) < 1.0f)
            for (int k = 0; k < n; ++k)
                copy[k] *= nyquistFade (static_cast<float> (copyFreq[k] / engine.sampleRate));
        for (int k = 0; k < n; ++k)
            out[k] += copy[k];
    }
    if (engine.unison >= 2)
    {
        const float g = 1.0f / std::sqrt (static_cast<float> (engine.unison));
        for (int k = 0; k < n; ++k)
            out[k] *= g;
    }
}

inline void WavetableEngine::render (int n, const float* freqIn, bool perSampleFrequency, const float* positionModAIn,
                                     const float* positionModBIn, bool perSampleModulation, float* out) noexcept
{
    n = std::clamp (n, 0, kWavetableEngineMaxBlock);
    if (n == 0)
        return;

    float f[kWavetableEngineMaxBlock], posA[kWavetableEngineMaxBlock], posB[kWavetableEngineMaxBlock];
    float fA[kWavetableEngineMaxBlock], fB[kWavetableEngineMaxBlock];
    const float R = formantRatio();
    const float TA = tuneRatio (tuneA, tuneAKey, tuneARatio, tuneAValid);
    const float TB = tuneRatio (tuneB, tuneBKey, tuneBRatio, tuneBValid);
    const double lfoIncrement = morphRate / sampleRate;
    const bool lfoHeard = morphDepth != 0.0f;
    for (int k = 0; k < n; ++k)
    {
        const float requested = freqIn[perSampleFrequency ? k : 0];
        // A NaN frequency plays at 1 Hz, an infinite one at the voice's own limit of 1 MHz.
        f[k] = requested > 1.0f ? (requested < kMaxFrequency ? requested : kMaxFrequency) : 1.0f;
        const float mA = positionModAIn[perSampleModulation ? k : 0];
        const float mB = positionModBIn[perSampleModulation ? k : 0];

        const float e = morphEnv.next();
        morphLfoPhase = wrapUnitPhase (morphLfoPhase + lfoIncrement);
        // At depth 0 the LFO's term is a zero whichever its sign, and a signed zero in the sum
        // cannot change a clamped position, so the sine is not evaluated.
        const float s = lfoHeard ? fastSin2Pi (static_cast<float> (morphLfoPhase)) : 0.0f;

        // The LFO sweeps both positions by +-depth/2, the envelope adds its amount times its level.
        const float morph = morphDepth * s * 0.5f + morphEnvAmount * e;
        posA[k] = clampInside (positionA + mA + morph, 0.0f, 1.0f);
        posB[k] = clampInside (positionB + mB + morph, 0.0f, 1.0f);
        fA[k] = f[k] * TA;
        fB[k] = f[k] * TB;
        if (k == n - 1)
        {
            frequency = f[k];
            positionModA = mA;
            positionModB = mB;
        }
    }

    std::fill (out, out + n, 0.0f);
    const WavetableBank& bank = getWavetableBank();
    float layer[kWavetableEngineMaxBlock];
    // A layer at (nearly) zero level is not rendered at all; its phases stand still.
    if (levelA > 0.0001f)
    {
        renderLayer (*this, bank, tableA, posA, fA, n, phaseA, R, layer);
        for (int k = 0; k < n; ++k)
            out[k] += layer[k] * levelA;
    }
    if (levelB > 0.0001f)
    {
        renderLayer (*this, bank, tableB, posB, fB, n, phaseB, R, layer);
        for (int k = 0; k < n; ++k)
            out[k] += layer[k] * levelB;
    }
    if (levelA + levelB > 0.0001f)
    {
        const float norm = std::sqrt (levelA + levelB);
        for (int k = 0; k < n; ++k)
            out[k] /= norm;
    }

    // The formant shift and the warp can leave DC in the output.
    const bool gate = isShifted (R) || std::fabs (warp - 0.5f) > 0.001f;
    for (int k = 0; k < n; ++k)
    {
        const float y = dcBlocker.process (out[k], gate, dcCoef) * outputGain;
        out[k] = softClip (y);
    }
}
