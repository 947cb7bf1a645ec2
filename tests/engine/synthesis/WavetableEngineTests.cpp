/*
 * Renders a wavetable engine and compares its samples and internal state with values worked out
 * separately. Most tests build the engine with makeEngine and pull samples through render, in
 * blocks with one frequency each. The exact tests copy the engine before rendering, run
 * renderLayer on the copy's phases and pass the result through outputStage, so both sides start
 * from the same phases. Banks filled with a ramp or its square make a layer's output tell where it
 * read. The remaining tests watch phases, envelope and clamped fields, or feed extreme and
 * non-finite input.
 */
#include "engine/synthesis/WavetableEngine.h"

#include "engine/support/WavetableParams.h"
#include "engine/support/SpectrumAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;

// Prepares, then hands over the parameters, then starts the note as from silence, so the first
// rendered sample already uses the given settings. A test that changes its params afterwards has
// to call updateParameters again.
WavetableEngine makeEngine (const WavetableParams& params)
{
    WavetableEngine engine;
    engine.prepare (kRate);
    engine.updateParameters (params.bind());
    engine.noteOn (true);
    return engine;
}

// Renders `total` samples in blocks with a constant frequency and no position modulation.
std::vector<float> render (WavetableEngine& engine, int total, float frequency, int block = 256, float modA = 0.0f, float modB = 0.0f)
{
    std::vector<float> out (static_cast<size_t> (total));
    // The last block is shorter when total is no multiple of block: 1000 samples go out as 256,
    // 256, 256 and 232. Frequency and modulation are passed as pointers to single floats, not to
    // arrays of the block's length.
    for (int start = 0; start < total; start += block)
        engine.render (std::min (block, total - start), &frequency, false, &modA, &modB, false, &out[static_cast<size_t> (start)]);
    return out;
}

// The engine's output stage for a plain (unshifted, unwarped) mix.
float outputStage (const WavetableEngine& engine, float mix) { return softClip (mix * engine.outputGain); }

// A bank whose every buffer holds shape(i / 2048).
WavetableBank makeShapeBank (float (*shape) (float))
{
    // The modulo restarts the shape at the head of each buffer, so whichever buffer a layer picks,
    // the same phase gives the same value. The peak is set by hand; both shapes used here stay
    // below it, the ramp ending at 2047/2048.
    WavetableBank b;
    b.tables.reset (new float[WavetableBank::kSampleCount]);
    for (size_t i = 0; i < WavetableBank::kSampleCount; ++i)
        b.tables[i] = shape (static_cast<float> (i % kWavetableSize) / 2048.0f);
    b.peak = 1.0f;
    return b;
}

// Ramps 0 .. 2047/2048: a layer read returns its read phases.
const WavetableBank& rampBank()
{
    // Built at the first call and kept until the program ends, so tests can share the returned
    // reference.
    static const WavetableBank bank = makeShapeBank ([] (float x) { return x; });
    return bank;
}

// Squared ramps: a sum of reads also shows how far the read phases lie from their mean.
const WavetableBank& squareBank()
{
    // Plain ramps can't tell phases 0.4 and 0.6 from 0.5 and 0.5, as both pairs sum to 1.0.
    // Squared they give 0.52 and 0.50, so a wrong spread shows.
    static const WavetableBank bank = makeShapeBank ([] (float x) { return x * x; });
    return bank;
}
} // namespace

TEST (WavetableEngine, DefaultsRenderLayerAAlone)
{
    WavetableEngine engine;
    engine.prepare (kRate);
    engine.noteOn (true);
    // Copied after noteOn and before any rendering, so the copy holds the same start phases and
    // then advances on its own.
    WavetableEngine reference = engine;
    const double phaseB0 = engine.phaseB[0];
    const std::vector<float> out = render (engine, 512, 220.0f);

    float layer[256], f[256], pos[256];
    std::fill (f, f + 256, 220.0f);
    std::fill (pos, pos + 256, 0.0f);
    // Two blocks of 256 match the default block size of render. The reference's phases carry over
    // from the first block to the second, so the end phases can be compared too.
    for (int block = 0; block < 2; ++block)
    {
        renderLayer (reference, getWavetableBank(), 0, pos, f, 256, reference.phaseA, 1.0f, layer);
        for (int k = 0; k < 256; ++k)
            ASSERT_EQ (outputStage (engine, layer[k] * 1.0f), out[static_cast<size_t> (block * 256 + k)]) << k;
    }
    // A layer that isn't heard must not advance, while layer A has to end at exactly the phase the
    // reference reached.
    EXPECT_EQ (phaseB0, engine.phaseB[0]);
    EXPECT_EQ (reference.phaseA[0], engine.phaseA[0]);
}

TEST (WavetableEngine, BothLayersAreMixedAndNormalised)
{
    WavetableParams params;
    params.levelB = 1.0f;
    params.tableB = 17;
    params.tuneB = -12.0f;
    WavetableEngine engine = makeEngine (params);
    WavetableEngine reference = engine;
    const std::vector<float> out = render (engine, 256, 330.0f);

    float a[256], b[256], fA[256], fB[256], pos[256];
    std::fill (fA, fA + 256, 330.0f);
    // A tune of -12 semitones halves the frequency, so layer B runs at 165 Hz under layer A's 330
    // Hz.
    std::fill (fB, fB + 256, 330.0f * 0.5f);
    std::fill (pos, pos + 256, 0.0f);
    renderLayer (reference, getWavetableBank(), 0, pos, fA, 256, reference.phaseA, 1.0f, a);
    renderLayer (reference, getWavetableBank(), 17, pos, fB, 256, reference.phaseB, 1.0f, b);
    // With both levels at 1 the sum is divided by the square root of 2, not by 2.
    const float norm = std::sqrt (2.0f);
    for (int k = 0; k < 256; ++k)
    {
        // The sum is built up in steps, layer A before layer B, and divided only at the end. Float
        // rounding depends on that order and the comparison below is exact.
        float mix = 0.0f;
        mix += a[k] * 1.0f;
        mix += b[k] * 1.0f;
        ASSERT_EQ (outputStage (engine, mix / norm), out[static_cast<size_t> (k)]) << k;
    }
}

// A level of 0.0001 counts as silence just like 0. The samples must be exactly 0, which also rules
// out a 0/0 in the normalisation, since NaN equals nothing.
TEST (WavetableEngine, SilentLayersRenderNothingAndDivideByNothing)
{
    WavetableParams params;
    params.levelA = 0.0f;
    params.levelB = 0.0001f;
    WavetableEngine engine = makeEngine (params);
    const double a0 = engine.phaseA[3], b0 = engine.phaseB[3];
    for (float s : render (engine, 1024, 440.0f))
        ASSERT_EQ (0.0f, s);
    EXPECT_EQ (a0, engine.phaseA[3]);
    EXPECT_EQ (b0, engine.phaseB[3]);
}

TEST (WavetableEngine, FormantRatioRunsFromHalfToOneAndThreeQuarters)
{
    struct Case
    {
        float formant;
        double ratio;
    };
    // Up to 0.5 the ratio is 2^(2f - 1), so 0.25 gives 0.7071. Above it, the part over 1 is scaled
    // by 0.75: at 0.75 that is 0.4142 * 0.75 + 1 = 1.3107, and at 1 it is 1.75. Both halves meet
    // at 1.
    for (const Case c : { Case { 0.0f, 0.5 }, Case { 0.25f, std::sqrt (0.5) }, Case { 0.5f, 1.0 },
                          Case { 0.75f, (std::sqrt (2.0) - 1.0) * 0.75 + 1.0 }, Case { 1.0f, 1.75 } })
    {
        WavetableEngine engine;
        engine.formant = c.formant;
        EXPECT_NEAR (c.ratio, engine.formantRatio(), 1e-6) << c.formant;
    }
    // The two ends have exact float values, so here no tolerance is allowed.
    WavetableEngine engine;
    engine.formant = 1.0f;
    EXPECT_EQ (1.75f, engine.formantRatio());
    engine.formant = 0.0f;
    EXPECT_EQ (0.5f, engine.formantRatio());
}

TEST (WavetableEngine, NeutralFormantAndWarpLeaveTheDcBlockerBypassed)
{
    WavetableParams params;
    params.unison = 3;
    WavetableEngine engine = makeEngine (params);
    render (engine, 4096, 150.0f);
    // Exactly zero, as a blocker that had processed this signal would have moved its estimate.
    EXPECT_EQ (0.0f, engine.dcBlocker.dcEstimate);

    // A shifted formant engages it; back at neutral it fades out and is bypassed again.
    params.formant = 0.8f;
    engine.updateParameters (params.bind());
    render (engine, 4096, 150.0f);
    EXPECT_NE (0.0f, engine.dcBlocker.dcEstimate);
    params.formant = 0.5f;
    engine.updateParameters (params.bind());
    // A full second leaves the fade time to finish; the estimate must then be exactly zero again,
    // not merely small.
    render (engine, 48000, 150.0f);
    EXPECT_EQ (0.0f, engine.dcBlocker.dcEstimate);
}

TEST (WavetableEngine, LayerReadsAtSpreadAndFormantShiftedPhases)
{
    // On a bank of ramps a layer returns the sum of its copies' read phases.
    WavetableEngine engine;
    engine.prepare (kRate);
    // Set directly on the engine, this is the number of copies. In WavetableParams the same name
    // is a choice, where 3 means seven copies.
    engine.unison = 3;
    engine.detune = 0.0f;
    engine.spread = 1.0f;
    double phases[7] = { 0.3, 0.3, 0.3, 0.3, 0.3, 0.3, 0.3 };
    const float frequency = 48.0f, position = 0.0f; // 0.001 of a cycle per sample
    float out = 0.0f;
    renderLayer (engine, rampBank(), 0, &position, &frequency, 1, phases, 1.0f, &out);
    // The phase advances before it is read: 0.3 becomes 0.301, and spread 1 puts the outer copies
    // 0.25 to either side. The sum of 0.903 is divided by the root of the copy count, giving about
    // 0.521.
    EXPECT_NEAR ((0.051 + 0.301 + 0.551) / std::sqrt (3.0), out, 1e-5);
    // The stored phase is the plain advanced one; the spread offset applies to the read only and
    // must not pile up from sample to sample.
    EXPECT_NEAR (0.301, phases[0], 1e-12);

    // Seven copies at spread 1 read evenly over -0.25..+0.25 of a cycle around the phase.
    engine.unison = 7;
    double sevenPhases[7] = { 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5 };
    renderLayer (engine, squareBank(), 0, &position, &frequency, 1, sevenPhases, 1.0f, &out);
    double expected = 0.0;
    for (int i = 0; i < 7; ++i)
    {
        // Copy 0 reads at 0.251, copy 3 at 0.501 and copy 6 at 0.751, in steps of 1/12 of a cycle.
        const double read = 0.501 + (-1.0 + i / 3.0) * 0.25;
        expected += read * read;
    }
    EXPECT_NEAR (expected / std::sqrt (7.0), out, 1e-5);

    // One copy at formant ratio 1.75: the read phase is frac(1.75 x base).
    engine.unison = 1;
    // 0.299 advances to 0.3 and reads at 0.3 * 1.75 = 0.525. 0.799 advances to 0.8, and 0.8 * 1.75
    // = 1.4 wraps to 0.4.
    for (const auto& [start, read] : { std::pair<double, double> { 0.299, 0.525 }, { 0.799, 0.4 } })
    {
        double phase[7] = { start };
        renderLayer (engine, rampBank(), 0, &position, &frequency, 1, phase, 1.75f, &out);
        EXPECT_NEAR (read, out, 1e-5) << start;
    }

    // Just after the base wraps, the jump from frac(1.75) back to 0 is smoothed by half a step
    // times the band-limited step shape.
    double phase[7] = { 0.9995 };
    // The phase passes 1 in this very sample: 0.9995 + 0.001 wraps to 0.0005, which reads at
    // 0.000875 before the correction. The step is 0 - 0.75, so -0.375 times the blep value is
    // added.
    renderLayer (engine, rampBank(), 0, &position, &frequency, 1, phase, 1.75f, &out);
    const double base = 0.0005, dt = 0.001;
    const double blep = polyBlep (base, dt);
    EXPECT_NEAR (base * 1.75 + (0.0 - 0.75) * 0.5 * blep, out, 1e-5);
}

TEST (WavetableEngine, UnisonDetunesEvenlyAndSingleCopyIgnoresDetuneAndSpread)
{
    WavetableParams wide;
    wide.unison = 3; // seven copies
    wide.detune = 1.0f;
    WavetableEngine engine = makeEngine (wide);
    render (engine, 16, 200.0f);
    // Full detune covers -50 to +50 cents in steps of 16.67, so the middle copy, i = 3, keeps a
    // factor of 1.
    for (int i = 0; i < 7; ++i)
        EXPECT_NEAR (std::pow (2.0, (-50.0 + i * 100.0 / 6.0) / 1200.0), engine.detuneFactor[i], 1e-6) << i;

    WavetableParams a, b;
    a.detune = 0.0f;
    a.spread = 0.0f;
    b.detune = 1.0f;
    b.spread = 1.0f;
    WavetableEngine ea = makeEngine (a), eb = makeEngine (b);
    // Both engines draw the same start phases and play a single copy, so any effect of detune or
    // spread would break the exact match.
    EXPECT_EQ (render (ea, 1024, 300.0f), render (eb, 1024, 300.0f));
}

TEST (WavetableEngine, StartPhasesAreFixedDrawsAndRestoredFromSilence)
{
    WavetableEngine engine;
    engine.prepare (kRate);
    // Replays the generator from its seed. Draws alternate between the layers, A0, B0, A1, B1 and
    // so on, and each drops the state's low 16 bits and divides by 2^32: a state of 2^47 gives
    // 0.5.
    uint64_t state = WavetableEngine::kSeed;
    for (int i = 0; i < 7; ++i)
    {
        state = random48Step (state);
        EXPECT_EQ (static_cast<double> (state >> 16) / 4294967296.0, engine.startPhaseA[i]) << i;
        EXPECT_EQ (engine.startPhaseA[i], engine.phaseA[i]);
        state = random48Step (state);
        EXPECT_EQ (static_cast<double> (state >> 16) / 4294967296.0, engine.startPhaseB[i]) << i;
    }
    // Equal states after fourteen draws show that prepare took no further ones.
    EXPECT_EQ (state, engine.rng);

    // Two notes from silence play identically; a retrigger of a sounding voice continues.
    WavetableParams params;
    params.unison = 2;
    engine.updateParameters (params.bind());
    engine.noteOn (true);
    const std::vector<float> first = render (engine, 2000, 261.63f);
    // noteOn (false) must leave the running phase alone, while noteOn (true) puts the start phases
    // back, so the second note repeats the first sample for sample.
    const double running = engine.phaseA[2];
    engine.noteOn (false);
    EXPECT_EQ (running, engine.phaseA[2]);
    engine.noteOn (true);
    EXPECT_EQ (first, render (engine, 2000, 261.63f));
}

TEST (WavetableEngine, SameSettingsGiveTheSameSamples)
{
    WavetableParams params;
    params.unison = 3;
    params.levelB = 0.6f;
    params.formant = 0.7f;
    params.warp = 0.2f;
    params.morphDepth = 0.5f;
    params.morphEnvAmt = -0.5f;
    WavetableEngine a = makeEngine (params), b = makeEngine (params);
    const std::vector<float> first = render (a, 5000, 190.0f, 100);
    EXPECT_EQ (first, render (b, 5000, 190.0f, 100));
    // The first pass moved the phases, the morph envelope and LFO and the DC blocker. The match
    // below needs reset and noteOn together to bring all of them back.
    a.reset();
    a.noteOn (true);
    EXPECT_EQ (first, render (a, 5000, 190.0f, 100));
}

TEST (WavetableEngine, MorphEnvelopeSweepsThePositionUpAndBack)
{
    WavetableParams params;
    params.morphEnvAmt = 1.0f;
    WavetableEngine engine = makeEngine (params);
    // Rises with a 5 ms time constant towards 1.2, so it reaches 1 after about 9 ms.
    int reached = -1;
    float out;
    const float frequency = 200.0f, zero = 0.0f;
    // Blocks of one sample let the level be checked after each sample. Solving 1.2 * (1 - exp (-t
    // / 5 ms)) = 1 gives t = 5 ms * ln 6, about 430 samples; if the level never gets there,
    // reached stays -1 and the check fails.
    for (int k = 0; k < 1000 && reached < 0; ++k)
    {
        engine.render (1, &frequency, false, &zero, &zero, false, &out);
        if (engine.morphEnv.level >= 1.0f)
            reached = k + 1;
    }
    EXPECT_NEAR (0.005 * std::log (6.0) * kRate, reached, 2.0);

    // Right at the top the read position is 1: the same output as a layer placed at 1.
    WavetableParams atOne;
    atOne.posA = 1.0f;
    WavetableEngine placed = makeEngine (atOne);
    // With equal phases the two engines differ only in how they got to position 1.
    std::copy (engine.phaseA, engine.phaseA + 7, placed.phaseA);
    const std::vector<float> swept = render (engine, 16, 200.0f);
    const std::vector<float> fixed = render (placed, 16, 200.0f);
    // Needs a tolerance because the envelope already falls during these 16 samples, to about
    // 0.9994.
    for (size_t k = 0; k < swept.size(); ++k)
        EXPECT_NEAR (fixed[k], swept[k], 2e-3) << k;

    // Then back towards 0 with a 0.6 s time constant.
    render (engine, static_cast<int> (0.6 * kRate), 200.0f);
    EXPECT_NEAR (std::exp (-1.0), engine.morphEnv.level, 0.01);
    engine.release();
    EXPECT_EQ (Envelope::Release, engine.morphEnv.state);
}

TEST (WavetableEngine, MorphLfoRunsAtItsRate)
{
    WavetableParams params;
    params.morphDepth = 1.0f;
    params.morphRate = 2.5f;
    WavetableEngine engine = makeEngine (params);
    render (engine, 4800, 100.0f);
    // 4800 samples are 0.1 s, and 0.1 s at 2.5 Hz is a quarter of a cycle.
    EXPECT_NEAR (0.25, engine.morphLfoPhase, 1e-9);
    params.morphRate = 500.0f; // clamped to 20 Hz
    engine.updateParameters (params.bind());
    EXPECT_EQ (20.0f, engine.morphRate);
}

TEST (WavetableEngine, TunedLayerRepeatsAtItsPitch)
{
    // A note at 240 Hz with layer A an octave up: 100 samples per cycle at 48 kHz.
    WavetableParams params;
    params.tuneA = 12.0f;
    params.tableA = 3;
    WavetableEngine engine = makeEngine (params);
    const std::vector<float> out = render (engine, 4000, 240.0f);
    EXPECT_EQ (2.0f, engine.tuneARatio);
    double peak = 0.0, samePeriod = 0.0;
    // Skips the first 1000 samples and stops at 3900, so that k + 100 stays inside the 4000
    // rendered samples.
    for (size_t k = 1000; k < 3900; ++k)
    {
        peak = std::max (peak, static_cast<double> (std::fabs (out[k])));
        samePeriod = std::max (samePeriod, static_cast<double> (std::fabs (out[k + 100] - out[k])));
    }
    EXPECT_GT (peak, 0.001); // the engine's output gain leaves headroom for the loudest table
    EXPECT_LT (samePeriod, 1e-4 * peak);
    // The engine keeps the note's own frequency here, without layer A's octave.
    EXPECT_EQ (240.0f, engine.frequency);
}

TEST (WavetableEngine, ParametersAreClampedAndUnboundOnesUseDefaults)
{
    WavetableEngine engine;
    engine.prepare (kRate);
    // Nothing is bound here, so each field must fall back to its default.
    engine.updateParameters (ParamPointers());
    EXPECT_EQ (0, engine.tableA);
    EXPECT_EQ (1, engine.tableB);
    EXPECT_EQ (1.0f, engine.levelA);
    EXPECT_EQ (0.0f, engine.levelB);
    EXPECT_EQ (1, engine.unison);
    EXPECT_EQ (0.2f, engine.detune);
    EXPECT_EQ (0.5f, engine.spread);
    EXPECT_EQ (0.5f, engine.formant);
    EXPECT_EQ (0.5f, engine.warp);
    EXPECT_EQ (1.0f, engine.morphRate);

    WavetableParams wild;
    wild.tableA = 25.0f;
    wild.tableB = -3.0f;
    wild.posA = -1.0f;
    wild.posB = 7.0f;
    wild.tuneA = 30.0f;
    wild.levelA = 2.0f;
    // The choice is cut to a whole number before it is looked up: 2.9 becomes 2, which stands for
    // five copies. Past the end, 9 gives the last choice, seven.
    wild.unison = 2.9f;
    wild.detune = -1.0f;
    wild.morphEnvAmt = -4.0f;
    wild.morphRate = 0.0f;
    engine.updateParameters (wild.bind());
    EXPECT_EQ (19, engine.tableA);
    EXPECT_EQ (0, engine.tableB);
    EXPECT_EQ (0.0f, engine.positionA);
    EXPECT_EQ (1.0f, engine.positionB);
    EXPECT_EQ (30.0f, engine.tuneA); // tunes are not clamped
    EXPECT_EQ (1.0f, engine.levelA);
    EXPECT_EQ (5, engine.unison);
    EXPECT_EQ (0.0f, engine.detune);
    EXPECT_EQ (-1.0f, engine.morphEnvAmount);
    EXPECT_EQ (0.01f, engine.morphRate);
    wild.unison = 9.0f;
    engine.updateParameters (wild.bind());
    EXPECT_EQ (7, engine.unison);
}

TEST (WavetableEngine, OutputStaysFiniteAndInRangeAtTheExtremes)
{
    // The fixed seed repeats the same trials on each run with the same standard library, so a
    // reported trial number can be replayed.
    std::mt19937 rng (7);
    auto pick = [&rng] (std::initializer_list<float> values) {
        std::uniform_int_distribution<size_t> d (0, values.size() - 1);
        return *(values.begin() + d (rng));
    };
    for (int trial = 0; trial < 300; ++trial)
    {
        WavetableParams p;
        p.tableA = pick ({ 0.0f, 7.0f, 19.0f });
        p.tableB = pick ({ 0.0f, 16.0f, 19.0f });
        p.posA = pick ({ 0.0f, 1.0f });
        p.posB = pick ({ 0.0f, 1.0f });
        p.tuneA = pick ({ -24.0f, 0.0f, 24.0f });
        p.tuneB = pick ({ -24.0f, 24.0f, 100.0f });
        p.levelA = pick ({ 0.0f, 1.0f });
        p.levelB = pick ({ 0.0f, 1.0f });
        p.unison = pick ({ 0.0f, 3.0f });
        p.detune = pick ({ 0.0f, 1.0f });
        p.spread = pick ({ 0.0f, 1.0f });
        p.formant = pick ({ 0.0f, 0.5f, 1.0f });
        p.warp = pick ({ 0.0f, 1.0f });
        p.morphEnvAmt = pick ({ -1.0f, 1.0f });
        p.morphRate = pick ({ 0.01f, 20.0f });
        p.morphDepth = pick ({ 0.0f, 1.0f });
        // 1 MHz is almost 21 cycles per sample at 48 kHz, so wrapping the phase has to remove more
        // than one whole cycle at once.
        const float frequency = pick ({ 0.0f, 1.0f, 8000.0f, 20000.0f, 1.0e6f });
        const float mod = pick ({ -10.0f, 0.0f, 10.0f });
        WavetableEngine engine = makeEngine (p);
        for (float s : render (engine, 2048, frequency, 256, mod, -mod))
            ASSERT_TRUE (std::isfinite (s) && std::fabs (s) <= 1.0f) << "trial " << trial << " gave " << s;
        // A phase of exactly 1.0 fails as well, since the range is half open.
        for (int i = 0; i < 7; ++i)
        {
            ASSERT_GE (engine.phaseA[i], 0.0);
            ASSERT_LT (engine.phaseA[i], 1.0);
        }
    }
}

TEST (WavetableEngine, NaNParameterValuesRenderFiniteSamples)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    float WavetableParams::*const fields[] = {
        &WavetableParams::posA, &WavetableParams::posB, &WavetableParams::levelA, &WavetableParams::levelB,
        &WavetableParams::detune, &WavetableParams::spread, &WavetableParams::formant, &WavetableParams::warp,
        &WavetableParams::morphEnvAmt, &WavetableParams::morphRate, &WavetableParams::morphDepth,
    };
    for (auto field : fields)
    {
        WavetableParams params;
        // Layer B must sound, or a NaN in its position would go unnoticed. This is set before the
        // NaN so that the levelB case still gets its NaN.
        params.levelB = 0.5f;
        params.*field = nan;
        WavetableEngine engine = makeEngine (params);
        for (float s : render (engine, 2048, 220.0f))
            ASSERT_TRUE (std::isfinite (s));
    }
}

TEST (WavetableEngine, BrokenModulationCannotReadOutsideTheFrames)
{
    WavetableEngine engine = makeEngine (WavetableParams());
    // Comparisons with NaN are false, so a clamp built on them can let it through to the frame
    // position.
    const float frequency = 300.0f, nan = std::nanf (""), zero = 0.0f;
    float out[64];
    engine.render (64, &frequency, false, &nan, &zero, false, out);
    for (float s : out)
        ASSERT_TRUE (std::isfinite (s));
}

// A block of non-finite tune (or a broken frequency) leaves the phases finite, and the next
// finite value plays the layer at its pitch and level again.
TEST (WavetableEngine, NonFiniteTuneAndFrequencyRecoverAtTheNextFiniteValue)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    WavetableEngine reference = makeEngine (WavetableParams());
    const std::vector<float> expected = render (reference, 8192, 375.0f);
    // Six runs: each of the three bad values arrives once through the tune and once through the
    // frequency.
    for (const bool tune : { true, false })
        for (const float bad : { nan, inf, -inf })
        {
            SCOPED_TRACE (std::string (tune ? "tune " : "frequency ") + std::to_string (bad));
            WavetableParams params;
            WavetableEngine engine = makeEngine (params);
            render (engine, 256, 375.0f);
            if (tune)
            {
                params.tuneA = bad;
                engine.updateParameters (params.bind());
            }
            render (engine, 256, tune ? 375.0f : bad);
            params.tuneA = 0.0f;
            engine.updateParameters (params.bind());
            const std::vector<float> out = render (engine, 8192, 375.0f);
            for (int i = 0; i < kWavetableEngineMaxUnison; ++i)
                ASSERT_TRUE (engine.phaseA[i] >= 0.0 && engine.phaseA[i] < 1.0) << engine.phaseA[i];
            // 375 Hz is bin 32 of 4096 samples at 48 kHz.
            const std::vector<double> p = spectrum::powerSpectrum (out.data() + 4096, 4096);
            // Power spectra ignore phase, so the engine may resume at another point of its cycle
            // than the reference. The first 4096 samples are left out to let it settle, and the
            // window holds 32 whole cycles, which keeps the tone in its bin.
            const std::vector<double> q = spectrum::powerSpectrum (expected.data() + 4096, 4096);
            EXPECT_NEAR (spectrum::binAmplitude (p, 32, 4096), spectrum::binAmplitude (q, 32, 4096), 0.01);
        }
}
