#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <utility>
#include <vector>

#include "engine/synthesis/KarplusStrongEngine.h"
#include "engine/core/Random48.h"
#include "engine/support/KeyFrequency.h"
#include "engine/support/SpectrumAnalysis.h"
#include "engine/support/ToneMeasure.h"

namespace
{
struct KsParams
{
    float excite = 1.0f, decay = 0.85f, damping = 0.65f, brightness = 0.5f, bodyMix = 0.3f, tension = 0.5f,
          harmonics = 0.0f;
};

// A prepared string with its parameter values bound.
struct StringRig
{
    KsParams values;
    ParamPointers pointers;
    KarplusStrongEngine ks;

    explicit StringRig (double sampleRate = 48000.0, KsParams v = {}) : values (v)
    {
        pointers.ksExcite = &values.excite;
        pointers.ksDecay = &values.decay;
        pointers.ksDamping = &values.damping;
        pointers.ksBrightness = &values.brightness;
        pointers.ksBodyMix = &values.bodyMix;
        pointers.ksTension = &values.tension;
        pointers.ksHarmonics = &values.harmonics;
        ks.prepare (sampleRate);
        ks.reset();
        ks.setParameters (pointers);
    }

    void apply() { ks.setParameters (pointers); }

    // Note-on of an idle voice: tune, silence, strike.
    void pluck (int key, double frequency)
    {
        ks.noteOnSetup (static_cast<float> (frequency));
        ks.reset();
        ks.strike (key, false);
    }

    // Renders seconds of audio at a steady frequency in blocks of 256, reading the parameters
    // before each block as the voice does.
    std::vector<float> play (double frequency, double seconds)
    {
        const size_t total = static_cast<size_t> (seconds * ks.sampleRate);
        std::vector<float> out (total);
        const float f = static_cast<float> (frequency);
        for (size_t done = 0; done < total;)
        {
            const int n = static_cast<int> (std::min<size_t> (256, total - done));
            apply();
            ks.render (n, &f, false, out.data() + done);
            done += static_cast<size_t> (n);
        }
        return out;
    }
};

double cents (double measured, double wanted)
{
    return 1200.0 * std::log2 (measured / wanted);
}

// Magnitude of the loop's one-pole low-pass (coefficient k) at f.
double lowpassMagnitude (double k, double f, double sampleRate)
{
    const double q = 1.0 - k;
    return k / std::sqrt (1.0 - 2.0 * q * std::cos (2.0 * M_PI * f / sampleRate) + q * q);
}

// The 60 dB decay time that the decay setting asks for at a pitch.
double wantedDecayTime (const KarplusStrongEngine& ks, double pitch)
{
    const double ref = lowpassMagnitude (ks.dampingCoef, 65.41, ks.sampleRate) * (0.9 + 0.099 * ks.decay);
    const double perSecond = std::pow (ref, 65.41);
    return -3.0 / std::log10 (perSecond) * std::pow (65.41 / pitch, 0.25);
}
} // namespace

TEST (KarplusStrongEngine, LoopCoefficientsFollowDampingBrightnessAndRate)
{
    struct Case
    {
        double sampleRate;
        float damping, brightness;
        float dampingCoef;
    };
    const Case cases[] = {
        { 48000.0, 1.0f, 0.0f, 0.05f },                         // darkest loop
        { 48000.0, 0.0f, 0.0f, 0.5f },
        { 48000.0, 0.65f, 0.5f, 0.60375f },                     // the defaults
        { 48000.0, 0.3f, 1.0f, 1.0f },                          // full brightness opens the loop
        { 48000.0, 1.0f, 1.0f, 1.0f },
        { 96000.0, 1.0f, 0.0f, 1.0f - std::sqrt (0.95f) },      // 1 - (1 - x)^0.5
        { 24000.0, 0.0f, 0.0f, 0.75f },                         // 1 - (1 - x)^2
    };
    for (const Case& c : cases)
    {
        KsParams v;
        v.damping = c.damping;
        v.brightness = c.brightness;
        StringRig rig (c.sampleRate, v);
        EXPECT_NEAR (rig.ks.dampingCoef, c.dampingCoef, 2e-6f) << c.sampleRate << " " << c.damping << " " << c.brightness;
        EXPECT_EQ (rig.ks.loopCoef, rig.ks.dampingCoef);
        EXPECT_NEAR (rig.ks.filterDelay, (1.0f - c.dampingCoef) / c.dampingCoef, 1e-4f);
    }
}

TEST (KarplusStrongEngine, PrepareSizesTheStringForTheRate)
{
    struct Case
    {
        double sampleRate;
        int32_t lineLength;
        float rateRatio, delay;
    };
    const Case cases[] = {
        { 48000.0, 2408, 1.0f, 48000.0f / 261.63f },
        { 44100.0, 2213, 48000.0f / 44100.0f, 44100.0f / 261.63f },
        { 96000.0, 4808, 0.5f, 96000.0f / 261.63f },
        { 192000.0, 9608, 0.25f, 192000.0f / 261.63f },
    };
    for (const Case& c : cases)
    {
        KarplusStrongEngine ks;
        ks.prepare (c.sampleRate);
        EXPECT_EQ (ks.lineLength, c.lineLength);
        EXPECT_EQ (ks.delayLine.size(), size_t (c.lineLength));
        EXPECT_EQ (ks.excitation.size(), size_t (c.lineLength));
        EXPECT_EQ (ks.snapshot.size(), size_t (515));
        EXPECT_FLOAT_EQ (ks.rateRatio, c.rateRatio);
        EXPECT_FLOAT_EQ (ks.delay, c.delay);
        EXPECT_FLOAT_EQ (ks.outCoef, static_cast<float> (1.0 - std::exp (-2.0 * M_PI * 7.0 / c.sampleRate)));
        EXPECT_EQ (ks.tuningMemo.frequency, -1.0f);
        EXPECT_EQ (ks.noiseState, KarplusStrongEngine::kSeed);
    }
}

// Reserving only makes room: the string keeps its rate, sizes and state, and a later prepare at
// any rate up to the reserved one uses the same storage.
TEST (KarplusStrongEngine, ReserveMakesRoomWithoutPreparing)
{
    KarplusStrongEngine ks;
    ks.prepare (44100.0);
    ks.delayLine[5] = 0.25f;
    ks.reserve (192000.0);
    EXPECT_EQ (ks.sampleRate, 44100.0f);
    EXPECT_EQ (ks.lineLength, 2213);
    EXPECT_EQ (ks.delayLine.size(), size_t (2213));
    EXPECT_EQ (ks.excitation.size(), size_t (2213));
    EXPECT_EQ (ks.delayLine[5], 0.25f);

    const float* const line = ks.delayLine.data();
    const float* const burst = ks.excitation.data();
    const float* const snapshot = ks.snapshot.data();
    for (double rate : { 22050.0, 192000.0, 88200.0, 176400.0, 48000.0 })
    {
        ks.prepare (rate);
        EXPECT_EQ (ks.lineLength, KarplusStrongEngine::lineLengthFor (rate)) << rate;
        EXPECT_EQ (ks.delayLine.size(), size_t (ks.lineLength)) << rate;
        EXPECT_EQ (ks.delayLine.data(), line) << rate;
        EXPECT_EQ (ks.excitation.data(), burst) << rate;
        EXPECT_EQ (ks.snapshot.data(), snapshot) << rate;
    }
    EXPECT_EQ (KarplusStrongEngine::lineLengthFor (192000.0), 9608);
}

TEST (KarplusStrongEngine, ParameterReadClampsAndKeepsUnboundValues)
{
    struct Case
    {
        float excite, tension, decay;
        int32_t exciter;
        float tensionCoef, decayValue;
    };
    const Case cases[] = {
        { 0.0f, 0.5f, 0.85f, KarplusStrongEngine::Noise, 0.0f, 0.85f },
        { 1.9f, 0.0f, -1.0f, KarplusStrongEngine::Pluck, -0.4f, 0.0f },    // choices truncate
        { 2.0f, 1.0f, 3.0f, KarplusStrongEngine::Bow, 0.4f, 1.0f },
        { 7.0f, 2.0f, 0.5f, KarplusStrongEngine::Bow, 0.4f, 0.5f },         // past the list: last entry
        { -3.0f, -1.0f, NAN, KarplusStrongEngine::Noise, -0.4f, 0.0f },
    };
    for (const Case& c : cases)
    {
        KsParams v;
        v.excite = c.excite;
        v.tension = c.tension;
        v.decay = c.decay;
        StringRig rig (48000.0, v);
        EXPECT_EQ (rig.ks.exciter, c.exciter);
        EXPECT_FLOAT_EQ (rig.ks.tension, c.tensionCoef);
        EXPECT_FLOAT_EQ (rig.ks.decay, c.decayValue);
    }

    // Unbound values keep the defaults of the parameters.
    KarplusStrongEngine ks;
    ks.prepare (48000.0);
    ks.setParameters (ParamPointers {});
    EXPECT_EQ (ks.exciter, KarplusStrongEngine::Pluck);
    EXPECT_FLOAT_EQ (ks.decay, 0.85f);
    EXPECT_FLOAT_EQ (ks.damping, 0.65f);
    EXPECT_FLOAT_EQ (ks.brightness, 0.5f);
    EXPECT_FLOAT_EQ (ks.bodyMix, 0.3f);
    EXPECT_FLOAT_EQ (ks.tension, 0.0f);
    EXPECT_FLOAT_EQ (ks.harmonics, 0.0f);
    EXPECT_NEAR (ks.dampingCoef, 0.60375f, 1e-6f);
}

TEST (KarplusStrongEngine, TuningClampsTheFrequencyAndTheDelay)
{
    StringRig rig;
    KarplusStrongEngine& ks = rig.ks;
    struct Case
    {
        float frequency, sameAs;
    };
    const Case cases[] = { { 10.0f, 20.0f }, { -5.0f, 20.0f }, { NAN, 20.0f }, { 12000.0f, 8000.0f }, { 1e9f, 8000.0f } };
    for (const Case& c : cases)
    {
        const KsTuning a = ks.tune (c.frequency);
        const KsTuning b = ks.tune (c.sameAs);
        EXPECT_EQ (a.delay, b.delay) << c.frequency;
        EXPECT_EQ (a.loopGain, b.loopGain) << c.frequency;
        EXPECT_EQ (a.coefficient, b.coefficient) << c.frequency;
        EXPECT_GE (a.delay, 2.0f);
        EXPECT_LE (a.delay, static_cast<float> (ks.lineLength - 2));
    }

    // The ordinary case: the delay is shortened by the loop filters' delay at DC.
    const KsTuning t = ks.tune (440.0f);
    EXPECT_EQ (t.allpassMode, 0);
    EXPECT_EQ (t.coefficient, ks.dampingCoef);
    EXPECT_FLOAT_EQ (t.delay, 48000.0f / 440.0f - ks.filterDelay);
    EXPECT_LE (t.loopGain, KarplusStrongEngine::kGainCap);
}

TEST (KarplusStrongEngine, BisectionFindsTheDarkestLoopThatReachesTheDecay)
{
    // A dark loop on high notes loses more per pass than the capped gain can make up for the
    // wanted decay; the tuning opens the filter just enough, or fully when even that fails.
    struct Case
    {
        float decay;
        int key;
        bool searched;   // false: the ordinary case
        bool open;       // even an open filter cannot reach the decay
    };
    const Case cases[] = {
        { 0.0f, 60, false, false }, { 0.5f, 60, false, false }, { 0.5f, 72, true, false },
        { 0.5f, 84, true, false },  { 0.5f, 96, true, false },  { 0.85f, 66, true, false },
        { 1.0f, 48, true, true },   { 1.0f, 96, true, true },
    };
    for (const Case& c : cases)
    {
        KsParams v;
        v.decay = c.decay;
        v.damping = 1.0f;
        v.brightness = 0.2f;
        StringRig rig (48000.0, v);
        KarplusStrongEngine& ks = rig.ks;
        const float f0 = static_cast<float> (keyFrequency (c.key));
        const KsTuning t = ks.tune (f0);
        SCOPED_TRACE (testing::Message() << "decay " << c.decay << " key " << c.key);

        if (! c.searched)
        {
            EXPECT_EQ (t.allpassMode, 0);
            EXPECT_EQ (t.coefficient, ks.dampingCoef);
            continue;
        }
        ASSERT_EQ (t.allpassMode, 1);
        EXPECT_LE (t.loopGain, KarplusStrongEngine::kGainCap);
        if (c.open)
        {
            EXPECT_EQ (t.coefficient, 1.0f);
            EXPECT_EQ (t.loopGain, KarplusStrongEngine::kGainCap);
            EXPECT_LT (ks.tuningError (1.0f, f0).error, 0.0f);
        }
        else
        {
            // The coefficient reaches the target, one two search steps darker does not.
            EXPECT_GT (t.coefficient, ks.dampingCoef);
            EXPECT_LT (t.coefficient, 1.0f);
            EXPECT_GE (ks.tuningError (t.coefficient, f0).error, 0.0f);
            const float step = (1.0f - ks.dampingCoef) / 16384.0f;
            EXPECT_LT (ks.tuningError (t.coefficient - 2.0f * step, f0).error, 0.0f);
            const KarplusStrongEngine::TuningProbe probe = ks.tuningError (t.coefficient, f0);
            EXPECT_EQ (t.delay, probe.delay);
            EXPECT_FLOAT_EQ (t.loopGain, probe.target / probe.magnitude);
        }

        // The result is kept: the same inputs give the same tuning again.
        EXPECT_EQ (ks.tuningMemo.frequency, f0);
        const KsTuning again = ks.tune (f0);
        EXPECT_EQ (again.delay, t.delay);
        EXPECT_EQ (again.coefficient, t.coefficient);
        EXPECT_EQ (again.loopGain, t.loopGain);
    }
}

TEST (KarplusStrongEngine, ReadOutGlidesBetweenLinearAndAllpassOver64Samples)
{
    KsParams v;
    v.decay = 0.5f;
    v.damping = 1.0f;
    v.brightness = 0.5f;
    StringRig rig (48000.0, v);
    const double f = keyFrequency (78);
    rig.pluck (78, f);
    ASSERT_EQ (rig.ks.allpassMode, 1);

    rig.play (f, 10.0 / 48000.0);
    EXPECT_EQ (rig.ks.interpBlend, 1.0f);   // the first sample after a strike jumps to the mode's end

    rig.values.decay = 0.0f;                 // back to the ordinary case
    struct Step
    {
        int samples;
        float blend;
    };
    for (const Step& s : { Step { 16, 0.75f }, Step { 16, 0.5f }, Step { 31, 0.015625f }, Step { 1, 0.0f }, Step { 5, 0.0f } })
    {
        rig.play (f, s.samples / 48000.0);
        EXPECT_EQ (rig.ks.allpassMode, 0);
        EXPECT_EQ (rig.ks.interpBlend, s.blend);
    }

    rig.values.decay = 0.5f;
    rig.play (f, 32 / 48000.0);
    EXPECT_EQ (rig.ks.interpBlend, 0.5f);
    rig.play (f, 40 / 48000.0);
    EXPECT_EQ (rig.ks.interpBlend, 1.0f);

    // A strike in the ordinary case starts on linear interpolation at once.
    rig.values.decay = 0.0f;
    rig.apply();
    rig.pluck (78, f);
    rig.play (f, 1 / 48000.0);
    EXPECT_EQ (rig.ks.interpBlend, 0.0f);
}

TEST (KarplusStrongEngine, PitchStaysInTuneAcrossTheKeyboard)
{
    // The loop delay is shortened by the loop filters' delay (at DC in the ordinary case, at the
    // fundamental when the tuning searched), and the tension all-pass's delay is included, so
    // the string sounds at the played pitch. The DC estimate runs slightly sharp near the top of
    // the ordinary range of a dark loop; the body's saturation products shade low fundamentals.
    struct Setting
    {
        const char* name;
        KsParams values;
        double toleranceCents;
    };
    KsParams plain;
    plain.bodyMix = 0.0f;
    KsParams slack = plain;
    slack.tension = 0.0f;
    KsParams stiff = plain;
    stiff.tension = 1.0f;
    KsParams open = plain;
    open.brightness = 1.0f;
    KsParams ringing = plain;
    ringing.decay = 1.0f;
    KsParams searched = plain;
    searched.decay = 0.5f;
    searched.damping = 1.0f;
    searched.brightness = 0.2f;
    KsParams dark = plain;
    dark.damping = 1.0f;
    dark.brightness = 0.0f;
    KsParams darkSlack = dark;
    darkSlack.tension = 0.0f;
    darkSlack.decay = 0.0f;
    const Setting settings[] = {
        { "plain", plain, 0.5 },     { "tension 0", slack, 0.5 },    { "tension 1", stiff, 0.5 },
        { "open", open, 0.5 },       { "decay 1", ringing, 0.5 },    { "searched", searched, 0.5 },
        { "dark", dark, 1.0 },       { "dark, tension 0", darkSlack, 3.5 },
        { "defaults", KsParams {}, 2.0 },
    };

    for (const Setting& s : settings)
        for (double sampleRate : { 44100.0, 96000.0 })
            for (int key = 21; key <= 108; key += 3)
            {
                StringRig rig (sampleRate, s.values);
                const double f = keyFrequency (key);
                rig.pluck (key, f);
                const std::vector<float> out = rig.play (f, std::max (0.3, 90.0 / f));
                const double measured = measureFrequency (out, f, sampleRate, static_cast<size_t> (0.05 * sampleRate));
                EXPECT_NEAR (cents (measured, f), 0.0, s.toleranceCents)
                    << s.name << " key " << key << " at " << sampleRate;
            }
}

TEST (KarplusStrongEngine, FundamentalDecaysInTheWantedTime)
{
    // The loop gain makes the fundamental fall 60 dB in the time that ksDecay sets at 65.41 Hz,
    // shortened by the fourth root of the pitch ratio, whatever the loop filter takes away. Linear
    // interpolation loses a little more per pass on high notes.
    struct Case
    {
        float decay, damping, brightness;
        int key;
        bool capped;        // the loop cannot reach the wanted time: it decays at the gain cap
        double tolerance;   // relative
    };
    const Case cases[] = {
        { 0.0f, 0.65f, 1.0f, 36, false, 0.03 },  { 0.0f, 0.65f, 1.0f, 60, false, 0.03 },
        { 0.0f, 0.65f, 1.0f, 84, false, 0.1 },   { 0.5f, 0.65f, 1.0f, 48, false, 0.03 },
        { 0.85f, 0.65f, 0.5f, 48, false, 0.03 }, { 0.5f, 1.0f, 0.2f, 72, false, 0.05 },
        { 1.0f, 0.65f, 0.5f, 60, true, 0.03 },   { 1.0f, 0.65f, 0.5f, 72, true, 0.03 },
    };
    for (const Case& c : cases)
    {
        KsParams v;
        v.decay = c.decay;
        v.damping = c.damping;
        v.brightness = c.brightness;
        v.bodyMix = 0.0f;
        StringRig rig (48000.0, v);
        const double f = keyFrequency (c.key);
        rig.pluck (c.key, f);
        const double wanted = c.capped ? -3.0 / (f * std::log10 (KarplusStrongEngine::kGainCap))
                                       : wantedDecayTime (rig.ks, f);

        // Fit the fall of the fundamental's level over about 30 dB, from 0.5 s on.
        const double span = std::min (std::max (0.5 * wanted, 0.25), 5.0);
        const std::vector<float> out = rig.play (f, 0.6 + span + 8.0 / f);
        const double measured = measureFrequency (out, f, 48000.0, 4800);
        const size_t length = static_cast<size_t> (8.0 * 48000.0 / f);
        double st = 0.0, sl = 0.0, stt = 0.0, stl = 0.0;
        const int points = 21;
        for (int i = 0; i < points; ++i)
        {
            const double t = 0.5 + span * i / (points - 1);
            const double level = 20.0 * std::log10 (toneAt (out, static_cast<size_t> (t * 48000.0), length, measured, 48000.0).amplitude);
            st += t;
            sl += level;
            stt += t * t;
            stl += t * level;
        }
        const double slope = (points * stl - st * sl) / (points * stt - st * st);   // dB per second
        EXPECT_NEAR (-60.0 / slope / wanted, 1.0, c.tolerance) << "decay " << c.decay << " key " << c.key;
    }

    // Worked value: an open loop with ksDecay 0 rings -3 / (65.41 log10 0.9) = 1.00234 s at the
    // reference pitch.
    KsParams v;
    v.decay = 0.0f;
    v.brightness = 1.0f;
    StringRig rig (48000.0, v);
    EXPECT_NEAR (wantedDecayTime (rig.ks, 65.41), 1.00234, 1e-5);
}

TEST (KarplusStrongEngine, StruckStringDecaysToSilence)
{
    struct Case
    {
        float decay;
        int exciter;
        int key;
        double earliest, latest;   // seconds until the silence test holds
    };
    const Case cases[] = {
        { 0.0f, KarplusStrongEngine::Pluck, 60, 0.6, 2.0 },
        { 0.0f, KarplusStrongEngine::Noise, 84, 0.3, 1.5 },
        { 0.85f, KarplusStrongEngine::Pluck, 60, 4.0, 12.0 },
        { 0.5f, KarplusStrongEngine::Noise, 36, 2.0, 8.0 },
    };
    for (const Case& c : cases)
    {
        KsParams v;
        v.decay = c.decay;
        v.excite = static_cast<float> (c.exciter);
        StringRig rig (48000.0, v);
        const double f = keyFrequency (c.key);
        rig.pluck (c.key, f);
        EXPECT_GE (rig.ks.peakLevel(), 0.05f);

        double seconds = 0.0;
        while (rig.ks.peakLevel() >= 1.5848933e-5f && seconds < 30.0)
        {
            rig.play (f, 256 / 48000.0);
            seconds += 256 / 48000.0;
        }
        EXPECT_GE (seconds, c.earliest) << "decay " << c.decay << " key " << c.key;
        EXPECT_LE (seconds, c.latest) << "decay " << c.decay << " key " << c.key;

        // Once quiet, the output stays tiny.
        const std::vector<float> tail = rig.play (f, 0.1);
        for (const float x : tail)
            ASSERT_LT (std::fabs (x), 1e-3f);
    }
}

TEST (KarplusStrongEngine, OnlyTheBowSustainsWhileTheKeyIsHeld)
{
    struct Case
    {
        int exciter;
        bool sustains;
    };
    for (const Case c : { Case { KarplusStrongEngine::Noise, false }, Case { KarplusStrongEngine::Pluck, false },
                          Case { KarplusStrongEngine::Bow, true } })
    {
        KsParams v;
        v.decay = 0.0f;
        v.excite = static_cast<float> (c.exciter);
        StringRig rig (48000.0, v);
        const double f = keyFrequency (57);
        rig.pluck (57, f);
        EXPECT_EQ (rig.ks.bowing, 1);

        const std::vector<float> held = rig.play (f, 3.0);
        double power = 0.0;
        for (size_t i = held.size() - 24000; i < held.size(); ++i)
            power += double (held[i]) * held[i];
        const double rms = std::sqrt (power / 24000.0);
        if (c.sustains)
        {
            EXPECT_GT (rms, 0.02) << "exciter " << c.exciter;
            EXPECT_GE (rig.ks.peakLevel(), 1.5848933e-5f);
            // The bowed string resonates at the note (within the loop resonance's width, about 3 Hz).
            const std::vector<double> power = spectrum::powerSpectrum (held.data() + held.size() - 65536, 65536);
            const double binWidth = 48000.0 / 65536.0;
            size_t peak = static_cast<size_t> (0.5 * f / binWidth);
            for (size_t b = peak; b < static_cast<size_t> (1.5 * f / binWidth); ++b)
                if (power[b] > power[peak])
                    peak = b;
            EXPECT_NEAR (peak * binWidth, f, 4.0);
        }
        else
        {
            EXPECT_LT (rms, 1e-4) << "exciter " << c.exciter;
            EXPECT_LT (rig.ks.peakLevel(), 1.5848933e-5f) << "exciter " << c.exciter;
        }

        // Releasing the key stops the bow (only the bow: bowing is its flag alone).
        rig.ks.stopBowing();
        EXPECT_EQ (rig.ks.bowing, c.exciter == KarplusStrongEngine::Bow ? 0 : 1);
        rig.play (f, 2.0);
        EXPECT_LT (rig.ks.peakLevel(), 1.5848933e-5f) << "exciter " << c.exciter;
    }
}

namespace
{
// The burst as a strike builds it: raw noise from the key's seed, shaped, zero-mean, normalised,
// and with its first harmonic replaced by a cosine of amplitude 1.0233269 / sqrt(N).
std::vector<double> referenceBurst (int key, int n, int exciter, double harmonics)
{
    const uint64_t s = key >= 0 ? uint64_t (key) : uint64_t (n) + 65536u;
    uint64_t state = mix64 (0x4F58342D4B53ULL + s * 0x9E3779B97F4A7C15ULL);
    std::vector<double> e (static_cast<size_t> (n));
    for (int j = 0; j < n; ++j)
    {
        double v = random48Bipolar (state);
        const double x = double (j) / (n - 1);
        const double hann = 0.5 - 0.5 * std::cos (2.0 * M_PI * x);
        if (exciter == KarplusStrongEngine::Pluck)
            v *= hann;
        if (harmonics > 0.0)
            v += (0.25 * std::sin (14.0 * M_PI * x) + 0.4 * std::sin (10.0 * M_PI * x)) * hann * harmonics;
        e[j] = v;
    }
    double mean = 0.0;
    for (const double v : e)
        mean += v / n;
    double squares = 0.0;
    for (double& v : e)
    {
        v -= mean;
        squares += v * v;
    }
    const double gain = std::sqrt (1.0 / 3.0) / std::sqrt (squares / n);
    double c = 0.0, sn = 0.0;
    for (int w = 0; w < n; ++w)
    {
        e[w] *= gain;
        c += e[w] * std::cos (2.0 * M_PI * w / n);
        sn += e[w] * std::sin (2.0 * M_PI * w / n);
    }
    const double a = 1.0233269 / std::sqrt (double (n)) - 2.0 * c / n;
    const double b = 2.0 * sn / n;
    for (int w = 0; w < n; ++w)
        e[w] += a * std::cos (2.0 * M_PI * w / n) - b * std::sin (2.0 * M_PI * w / n);
    return e;
}
} // namespace

TEST (KarplusStrongEngine, StrikeWritesTheSeededBurstBehindTheWritePosition)
{
    struct Case
    {
        int exciter;
        float harmonics;
        int key;
    };
    const Case cases[] = {
        { KarplusStrongEngine::Noise, 0.0f, 60 }, { KarplusStrongEngine::Pluck, 0.0f, 60 },
        { KarplusStrongEngine::Bow, 0.0f, 40 },   { KarplusStrongEngine::Pluck, 1.0f, 100 },
        { KarplusStrongEngine::Noise, 0.6f, -1 }, { KarplusStrongEngine::Pluck, 0.0f, 21 },
    };
    for (const Case& c : cases)
    {
        KsParams v;
        v.excite = static_cast<float> (c.exciter);
        v.harmonics = c.harmonics;
        StringRig rig (48000.0, v);
        const int key = c.key < 0 ? 60 : c.key;
        rig.pluck (c.key, keyFrequency (key));
        const KarplusStrongEngine& ks = rig.ks;
        const int n = static_cast<int> (ks.delay);
        SCOPED_TRACE (testing::Message() << "exciter " << c.exciter << " key " << c.key << " N " << n);

        const std::vector<double> expected = referenceBurst (c.key, n, c.exciter, c.harmonics);
        double mean = 0.0, cosine = 0.0, sine = 0.0;
        for (int j = 0; j < n; ++j)
        {
            ASSERT_NEAR (ks.excitation[j], expected[j], 2e-5) << "sample " << j;
            // Written into the N positions just behind the write position (0 after a reset).
            ASSERT_EQ (ks.delayLine[(ks.lineLength - n + j) % ks.lineLength], ks.excitation[j]);
            mean += ks.excitation[j] / n;
            cosine += ks.excitation[j] * std::cos (2.0 * M_PI * j / n);
            sine += ks.excitation[j] * std::sin (2.0 * M_PI * j / n);
        }
        EXPECT_NEAR (mean, 0.0, 1e-6);
        EXPECT_NEAR (2.0 * cosine / n, 1.0233269 / std::sqrt (double (n)), 1e-5);
        EXPECT_NEAR (2.0 * sine / n, 0.0, 1e-5);
        for (int j = 0; j < ks.lineLength - n; ++j)
            ASSERT_EQ (ks.delayLine[j], 0.0f);
    }
}

TEST (KarplusStrongEngine, StrikesOfTheSameKeyRepeatTheirBurst)
{
    StringRig a;
    StringRig b;
    a.pluck (64, keyFrequency (64));
    b.pluck (64, keyFrequency (64));
    EXPECT_EQ (a.ks.excitation, b.ks.excitation);
    EXPECT_EQ (a.play (keyFrequency (64), 0.2), b.play (keyFrequency (64), 0.2));

    b.pluck (65, keyFrequency (64));
    EXPECT_NE (a.ks.excitation, b.ks.excitation);

    // Without a held key the seed comes from the burst length N as key N + 65536.
    a.pluck (-1, keyFrequency (64));
    const int n = static_cast<int> (a.ks.delay);
    b.pluck (n + 65536, keyFrequency (64));
    EXPECT_EQ (a.ks.excitation, b.ks.excitation);
}

TEST (KarplusStrongEngine, RestrikeCrossfadesFromTheRingingString)
{
    struct Case
    {
        double sampleRate;
        int key;
        int32_t length;   // crossfade: 1 ms, at most N and at most 512
    };
    // Key 96 rings with all-pass interpolation, the others with linear interpolation.
    const Case cases[] = { { 48000.0, 60, 48 }, { 44100.0, 60, 44 }, { 192000.0, 45, 192 },
                           { 48000.0, 96, 22 }, { 768000.0, 24, 512 } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.sampleRate << " key " << c.key);
        StringRig rig (c.sampleRate);
        const double f = keyFrequency (c.key);
        rig.pluck (c.key, f);
        rig.play (f, 0.3);

        KarplusStrongEngine untouched = rig.ks;
        rig.ks.noteOnSetup (static_cast<float> (f));
        rig.ks.strike (c.key, true);
        const int n = static_cast<int> (rig.ks.delay);
        EXPECT_EQ (rig.ks.xfadeLength, c.length);
        EXPECT_EQ (rig.ks.xfadeRemaining, c.length);
        EXPECT_LE (rig.ks.xfadeLength + 3, 515);
        for (int k = 0; k < c.length + 3; ++k)
            ASSERT_EQ (rig.ks.snapshot[k], untouched.delayLine[(rig.ks.xfadeStart + k) % rig.ks.lineLength]);

        // The new burst has zero mean in the line.
        double mean = 0.0;
        for (int v = 0; v < n; ++v)
            mean += rig.ks.delayLine[(rig.ks.writeIndex - n + v + rig.ks.lineLength) % rig.ks.lineLength];
        EXPECT_NEAR (mean / n, 0.0, 1e-7);

        // The output starts exactly where the old string was going and reaches the new one
        // after the crossfade.
        const float frequency = static_cast<float> (f);
        std::vector<float> restruck (static_cast<size_t> (c.length) + 8), old (restruck.size());
        rig.ks.render (static_cast<int> (restruck.size()), &frequency, false, restruck.data());
        untouched.render (static_cast<int> (old.size()), &frequency, false, old.data());
        EXPECT_EQ (restruck[0], old[0]);
        EXPECT_EQ (rig.ks.xfadeRemaining, 0);
        double difference = 0.0;
        for (size_t i = static_cast<size_t> (c.length); i < restruck.size(); ++i)
            difference += std::fabs (restruck[i] - old[i]);
        EXPECT_GT (difference, 1e-3);
    }
}

TEST (KarplusStrongEngine, UnpreparedEngineRendersSilence)
{
    KarplusStrongEngine ks;
    const float frequencies[4] = { 440.0f, 880.0f, 30.0f, 100.0f };
    float out[4] = { 1.0f, 1.0f, 1.0f, 1.0f };
    ks.noteOnSetup (440.0f);
    ks.strike (60, true);    // nowhere to write: no effect on the (empty) string
    ks.render (4, frequencies, true, out);
    for (const float x : out)
        EXPECT_EQ (x, 0.0f);
    EXPECT_TRUE (ks.delayLine.empty());
    EXPECT_EQ (ks.peakLevel(), 0.0f);
    EXPECT_EQ (ks.delay, 2.0f);   // the tuning still ran, within the (empty) line's bounds
}

TEST (KarplusStrongEngine, StaysFiniteAtTheExtremesOfItsParameters)
{
    const float corners[][7] = {
        // excite, decay, damping, brightness, bodyMix, tension, harmonics
        { 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f }, { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f },
        { 2.0f, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f }, { 2.0f, 1.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f },
        { 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 1.0f }, { 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f },
        { -5.0f, -2.0f, 9.0f, -1.0f, 4.0f, 3.0f, -2.0f },
    };
    for (double sampleRate : { 22050.0, 44100.0, 96000.0, 192000.0 })
        for (const auto& corner : corners)
        {
            KsParams v { corner[0], corner[1], corner[2], corner[3], corner[4], corner[5], corner[6] };
            StringRig rig (sampleRate, v);
            for (float f : { 1.0f, 20.0f, 440.0f, 8000.0f, 20000.0f, 1e6f })
            {
                rig.pluck (69, f);
                std::vector<float> out = rig.play (f, 0.05);
                // Re-strikes while ringing, and a sweep across the whole range.
                for (int i = 0; i < 3; ++i)
                {
                    rig.ks.noteOnSetup (f);
                    rig.ks.strike (69 + i, true);
                    const std::vector<float> more = rig.play (f, 0.01);
                    out.insert (out.end(), more.begin(), more.end());
                }
                float sweep[256];
                for (int i = 0; i < 256; ++i)
                    sweep[i] = 5.0f * std::pow (4000.0f, i / 255.0f);
                float swept[256];
                rig.ks.render (256, sweep, true, swept);
                out.insert (out.end(), swept, swept + 256);
                for (const float x : out)
                    ASSERT_TRUE (std::isfinite (x) && std::fabs (x) < 8.0f)
                        << sampleRate << " Hz rate, " << f << " Hz, corner " << &corner - corners << ": " << x;
            }
        }
}

// ---------------------------------------------------------------------------------------------
// A moving pitch

namespace
{
// One span of a vibrato of the given depth (fraction) and rate (Hz) around f, from sample start.
std::vector<float> vibratoSpan (double f, double depth, double rate, double sampleRate, long start, int count)
{
    std::vector<float> out (static_cast<size_t> (count));
    for (int i = 0; i < count; ++i)
        out[static_cast<size_t> (i)]
            = static_cast<float> (f * (1.0 + depth * std::sin (2.0 * M_PI * rate * static_cast<double> (start + i) / sampleRate)));
    return out;
}

// The loop's delay at the fundamental f for a tuning: what sets the pitch.
double loopDelayAt (const KarplusStrongEngine& ks, const KsTuning& t, float f)
{
    return t.delay + ks.phaseDelay (t.coefficient, std::min (6.2831855f * f / ks.sampleRate, 3.0f));
}
} // namespace

TEST (KarplusStrongEngine, MovingPitchFollowsTheExactTuning)
{
    // While the pitch moves, the tuning is taken every 96 samples at 48 kHz (the same time at
    // other rates) and at a span's last sample, with the loop-filter search started from its
    // last answer: there it has the pitch of the full search, and a coefficient that reaches the
    // decay. Between those samples the tuning follows straight lines (the period itself is taken
    // at every sample), which keeps the pitch within 0.05 cent of the full search's tuning of
    // every sample.
    KsParams searched;
    searched.decay = 0.5f;
    searched.damping = 1.0f;
    searched.brightness = 0.2f;
    KsParams ringing;
    ringing.decay = 1.0f;
    ringing.tension = 0.0f;
    KsParams stiff;
    stiff.tension = 1.0f;
    const std::pair<const char*, KsParams> settings[] = { { "defaults", KsParams {} }, { "searched", searched },
                                                          { "decay 1, tension 0", ringing }, { "tension 1", stiff } };
    const struct { double depth, rate; } vibratos[] = { { 0.01, 5.0 }, { 0.06, 7.0 } };

    for (const auto& setting : settings)
        for (double sampleRate : { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 })
            for (int key : { 36, 60, 84, 99, 108 })
                for (const auto& vib : vibratos)
                {
                    StringRig rig (sampleRate, setting.second);
                    KarplusStrongEngine exact = rig.ks;
                    const double f = keyFrequency (key);
                    rig.ks.noteOnSetup (static_cast<float> (f));
                    double worst = 0.0;
                    for (int span = 0; span < 3; ++span)
                    {
                        const int count = span == 1 ? 77 : 256;
                        const long start = static_cast<long> (sampleRate * 0.03) + span * 256;
                        const std::vector<float> freq = vibratoSpan (f, vib.depth, vib.rate, sampleRate, start, count);
                        KarplusStrongEngine::PitchFollower follower;
                        for (int i = 0; i < count; ++i)
                        {
                            const KsTuning t = rig.ks.followPitch (follower, freq.data(), count, i, std::fabs (rig.ks.tension) > 0.001f).tuning;
                            const KsTuning e = exact.tune (freq[static_cast<size_t> (i)]);
                            const float fi = freq[static_cast<size_t> (i)];
                            if (i % rig.ks.retuneInterval == 0 || i == count - 1)
                            {
                                ASSERT_NEAR (loopDelayAt (exact, t, fi), loopDelayAt (exact, e, fi), 1e-6 * t.delay)
                                    << setting.first << " key " << key << " at " << sampleRate << " sample " << i;
                                ASSERT_EQ (t.allpassMode, e.allpassMode);
                                if (t.allpassMode != 0 && t.coefficient < 1.0f)
                                    ASSERT_GE (exact.tuningError (t.coefficient, fi).error, 0.0f);
                            }
                            worst = std::max (worst, std::fabs (cents (loopDelayAt (exact, e, fi), loopDelayAt (exact, t, fi))));
                        }
                    }
                    EXPECT_LT (worst, 0.05) << setting.first << " key " << key << " at " << sampleRate << " depth " << vib.depth;
                }
}

TEST (KarplusStrongEngine, SteadyPitchMarkedAsMovingRendersAsASteadyOne)
{
    KsParams ringing;
    ringing.decay = 1.0f;
    for (const KsParams& v : { KsParams {}, ringing })
    {
        StringRig moving (48000.0, v);
        StringRig steady (48000.0, v);
        const float f = noteHz (88);
        moving.pluck (88, f);
        steady.pluck (88, f);
        std::vector<float> frequencies (256, f);
        std::vector<float> a (256), b (256);
        for (int block = 0; block < 20; ++block)
        {
            moving.ks.render (256, frequencies.data(), true, a.data());
            steady.ks.render (256, frequencies.data(), false, b.data());
            ASSERT_TRUE (std::equal (a.begin(), a.end(), b.begin())) << "block " << block;
        }
    }
}

TEST (KarplusStrongEngine, StringWithVibratoStaysInTune)
{
    // Over whole periods of a vibrato the phase of the fundamental advances as that of the
    // centre pitch: the string must hold that pitch within 0.5 cent, whether the loop reads out
    // linearly or through the all-pass.
    KsParams plain;
    plain.bodyMix = 0.0f;
    KsParams ringing = plain;
    ringing.decay = 1.0f;
    for (const KsParams& v : { plain, ringing })
        for (double sampleRate : { 44100.0, 48000.0, 96000.0 })
            for (int key : { 45, 69, 93 })
            {
                StringRig rig (sampleRate, v);
                const double f = keyFrequency (key);
                rig.pluck (key, f);
                const double vibratoRate = 5.0;
                const size_t period = static_cast<size_t> (sampleRate / vibratoRate);
                const size_t total = 4 * period;
                std::vector<float> out (total);
                for (size_t done = 0; done < total; done += 256)
                {
                    const int n = static_cast<int> (std::min<size_t> (256, total - done));
                    const std::vector<float> freq = vibratoSpan (f, 0.01, vibratoRate, sampleRate, static_cast<long> (done), n);
                    rig.apply();
                    rig.ks.render (n, freq.data(), true, out.data() + done);
                }
                const size_t start = period / 2;
                const double before = toneAt (out, start, period, f, sampleRate).phase;
                const double after = toneAt (out, start + 2 * period, period, f, sampleRate).phase;
                const double expected = 2.0 * M_PI * f * static_cast<double> (2 * period) / sampleRate;
                const double measured = f + std::remainder (after - before - expected, 2.0 * M_PI) * sampleRate
                                                / (2.0 * M_PI * static_cast<double> (2 * period));
                EXPECT_NEAR (cents (measured, f), 0.0, 0.5) << "decay " << v.decay << " key " << key << " at " << sampleRate;
            }
}

// ---------------------------------------------------------------------------------------------
// The strike of a voice playing another engine

TEST (KarplusStrongEngine, QueuedStrikeIsWrittenAsItWouldHaveBeenWhenTheStringIsRendered)
{
    // A voice that plays another engine queues its strike; when the string comes to be rendered
    // (the engine changed mid-note) it sounds as if struck at the note-on, with the exciter and
    // harmonics of that moment, and a release in between still stops the bow.
    KsParams bowed;
    bowed.excite = 2.0f;
    bowed.harmonics = 0.5f;
    for (bool wasSounding : { false, true })
        for (bool released : { false, true })
        {
            StringRig struck (48000.0, bowed);
            StringRig queued (48000.0, bowed);
            const float f = noteHz (50);
            for (StringRig* r : { &struck, &queued })
            {
                r->pluck (45, noteHz (45));
                r->play (noteHz (45), 0.05);
                r->ks.noteOnSetup (f);
            }
            struck.ks.strike (50, wasSounding);
            queued.ks.queueStrike (50, wasSounding);
            EXPECT_EQ (queued.ks.queuedStrike.pending, 1);
            for (StringRig* r : { &struck, &queued })
            {
                if (released)
                    r->ks.stopBowing();
                r->values.excite = 1.0f; // changed after the note-on
                r->values.harmonics = 0.0f;
            }
            SCOPED_TRACE (testing::Message() << "wasSounding " << wasSounding << " released " << released);
            EXPECT_EQ (queued.ks.bowing, struck.ks.bowing);
            EXPECT_EQ (queued.ks.peakLevel(), struck.ks.peakLevel());
            EXPECT_EQ (queued.ks.queuedStrike.pending, 0);
            EXPECT_EQ (queued.play (f, 0.1), struck.play (f, 0.1));
        }

    // A reset drops a queued strike; a later strike writes the queued one first.
    StringRig dropped;
    dropped.ks.noteOnSetup (noteHz (60));
    dropped.ks.queueStrike (60, false);
    dropped.ks.reset();
    EXPECT_EQ (dropped.ks.peakLevel(), 0.0f);

    StringRig twice;
    StringRig reference;
    for (StringRig* r : { &twice, &reference })
        r->ks.noteOnSetup (noteHz (40));
    twice.ks.queueStrike (40, false);
    reference.ks.strike (40, false);
    for (StringRig* r : { &twice, &reference })
    {
        r->ks.noteOnSetup (noteHz (64));
        r->ks.strike (64, true);
    }
    EXPECT_EQ (twice.ks.delayLine, reference.ks.delayLine);
    EXPECT_EQ (twice.play (noteHz (64), 0.05), reference.play (noteHz (64), 0.05));
}

// ---------------------------------------------------------------------------------------------
// The same level at every rate

namespace
{
double rmsOf (const std::vector<float>& x)
{
    double s = 0.0;
    for (float v : x)
        s += static_cast<double> (v) * v;
    return std::sqrt (s / static_cast<double> (x.size()));
}

double decibels (double ratio)
{
    return 20.0 * std::log10 (ratio);
}

// Mean power over a spread of keys of the first 0.4 s of a plucked string, and of its body path
// (output with the body minus output without it). Each rate draws its own burst, so single
// notes differ by chance; the mean over keys shows the level.
struct Levels
{
    double string = 0.0;
    double body = 0.0;
};

Levels levelsAt (double sampleRate)
{
    Levels power;
    int notes = 0;
    for (int key = 30; key <= 72; key += 3, ++notes)
    {
        std::vector<float> out[2];
        for (int withBody = 0; withBody < 2; ++withBody)
        {
            KsParams v;
            v.bodyMix = withBody != 0 ? 0.3f : 0.0f;
            StringRig rig (sampleRate, v);
            rig.pluck (key, keyFrequency (key));
            out[withBody] = rig.play (keyFrequency (key), 0.4);
        }
        std::vector<float> body (out[0].size());
        for (size_t i = 0; i < body.size(); ++i)
            body[i] = out[1][i] - out[0][i];
        power.string += std::pow (rmsOf (out[0]), 2.0);
        power.body += std::pow (rmsOf (body), 2.0);
    }
    return { std::sqrt (power.string / notes), std::sqrt (power.body / notes) };
}

// Gain at 300 Hz of the body path as the engine has set it up: DC blocker, resonator, body gain.
double bodyGainAt300 (const KarplusStrongEngine& ks)
{
    const std::complex<double> z = std::polar (1.0, -2.0 * M_PI * 300.0 / ks.sampleRate);
    const std::complex<double> dc = (1.0 - z) / (1.0 - static_cast<double> (ks.dcCoef) * z);
    const std::complex<double> res = 1.0 / (1.0 + static_cast<double> (ks.bodyA1) * z + static_cast<double> (ks.bodyA2) * z * z);
    return std::abs (dc * res) * ks.bodyGain;
}
} // namespace

TEST (KarplusStrongEngine, StringAndBodyKeepTheirLevelAtEveryRate)
{
    StringRig at48;
    const double body48 = bodyGainAt300 (at48.ks);
    const Levels reference = levelsAt (48000.0);
    for (double sampleRate : { 22050.0, 44100.0, 96000.0, 192000.0 })
    {
        StringRig rig (sampleRate);
        EXPECT_NEAR (decibels (bodyGainAt300 (rig.ks) / body48), 0.0, 0.01) << sampleRate;
        const Levels l = levelsAt (sampleRate);
        EXPECT_NEAR (decibels (l.string / reference.string), 0.0, 1.0) << "string at " << sampleRate;
        EXPECT_NEAR (decibels (l.body / reference.body), 0.0, 1.0) << "body at " << sampleRate;
    }
}
