/*
 * Checks a granular engine by comparing its public state and rendered samples with values worked
 * out separately in the tests. A rig owns the parameter values, hands their addresses to the
 * engine, starts a note and renders blocks, reading the parameters again before each block.
 * Several tests use the random generator as a spawn counter: a spawned grain takes exactly two
 * draws, so the distance between two generator states tells how many grains were born. Others set
 * slots, phases or the accumulator by hand to reach one case directly. Order matters in a note-on:
 * the frequency is set first, then the engine is reset, then the note starts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/DspPrimitives.h"
#include "engine/synthesis/GranularEngine.h"
#include "engine/core/Random48.h"

namespace
{
// The tests fill this positionally, as in { 9.9f, 0, 0, 80, 25, 0, 2.9f, 0.51f, 0.5f }, so
// changing the field order silently changes their meaning. Size is in milliseconds, density in
// grains per second and spread in cents; position and jitter are fractions of the 64-table
// position range.
struct GrainParams
{
    float source = 0.0f, position = 0.0f, jitter = 0.05f, size = 80.0f, density = 25.0f, spread = 0.0f,
          shape = 0.0f, reverse = 0.0f, texture = 0.5f;
};

// A prepared grain engine with its parameter values bound.
struct GrainRig
{
    GrainParams values;
    // Holds addresses inside this rig's own values, so a copied rig would still read the values of
    // the one it was copied from. Build a separate rig for each engine, as the tests do.
    ParamPointers pointers;
    GranularEngine engine;

    explicit GrainRig (GrainParams v = {}, double sampleRate = 48000.0) : values (v)
    {
        pointers.grSource = &values.source;
        pointers.grPosition = &values.position;
        pointers.grPositionJitter = &values.jitter;
        pointers.grSize = &values.size;
        pointers.grDensity = &values.density;
        pointers.grPitchSpread = &values.spread;
        pointers.grEnvShape = &values.shape;
        pointers.grReverse = &values.reverse;
        pointers.grTexture = &values.texture;
        engine.prepare (sampleRate);
        engine.setParameters (pointers);
    }

    // Note-on of an idle voice.
    void start (int key, float frequency)
    {
        // Set by hand because spawnRate() and spawnGrain() read the engine's frequency, and some
        // tests call spawnRate() before anything has been rendered.
        engine.frequency = std::min (std::max (frequency, 20.0f), 20000.0f);
        // The reset comes first because noteStart() restarts the rhythm and the master phase only
        // when no grain is sounding. Without it, a second start would carry on the old cloud's
        // timing.
        engine.reset();
        engine.noteStart (key);
    }

    // Renders samples at a steady frequency in calls of at most block samples.
    std::vector<float> play (float frequency, size_t samples, int block = 256)
    {
        // The block size must be positive: with 0 the loop would never advance. The last call
        // takes what is left, for example 24 samples when 24000 are rendered in blocks of 37.
        std::vector<float> out (samples);
        for (size_t done = 0; done < samples;)
        {
            const int n = static_cast<int> (std::min<size_t> (static_cast<size_t> (block), samples - done));
            engine.setParameters (pointers);
            // With the flag false the engine gets the address of a single frequency; with true, as
            // in the sweep tests, it gets an array with one frequency per sample.
            engine.render (n, &frequency, false, out.data() + done);
            done += static_cast<size_t> (n);
        }
        return out;
    }
};

// Generator steps that lead from one state to another (-1 when more than limit).
int drawsBetween (uint64_t from, uint64_t to, int limit = 1000000)
{
    // The limit is inclusive and equal states give 0. Only the bits under the mask are compared,
    // so differences above the generator's 48 bits don't count.
    for (int i = 0; i <= limit; ++i)
    {
        if ((from & kRandom48Mask) == (to & kRandom48Mask))
            return i;
        from = random48Step (from);
    }
    return -1;
}

int activeGrains (const GranularEngine& g)
{
    // The mask has one bit per grain slot, 64 in all, so the number of set bits is the number of
    // sounding grains.
    return __builtin_popcountll (g.activeMask);
}
} // namespace

TEST (GranularEngine, PrepareBindsTheSharedBank)
{
    GranularEngine g;
    EXPECT_EQ (g.bank, nullptr);
    g.prepare (44100.0);
    const GranularSourceBank& bank = getGranularSourceBank();
    EXPECT_EQ (g.bank, &bank);
    // The gain only ever turns the bank down: a peak of 2 would give 0.5, while a peak of 0.8
    // gives 1.
    EXPECT_EQ (g.outputGain, 1.0f / std::max (bank.peak, 1.0f));
    EXPECT_EQ (g.randomState, GranularEngine::kSeed);
    EXPECT_EQ (g.sampleRate, 44100.0f);
    EXPECT_TRUE (g.isQuiet());
}

TEST (GranularEngine, ParameterReadClampsAndKeepsUnboundValues)
{
    struct Case
    {
        GrainParams in;
        int32_t source, shape;
        float size, density, spread;
        uint8_t reverse;
    };
    // Choices truncate and then clamp (9.9 gives 9, 12 gives 9), and reverse needs more than 0.5,
    // so 0.5 itself stays off. Size is held to 5..500, density to 1..80 and spread to 0..1200. NaN
    // ends at the lower bound, which is why the last row expects size 5 and density 1.
    const Case cases[] = {
        { { 9.9f, 0, 0, 80, 25, 0, 2.9f, 0.51f, 0.5f }, 9, 2, 80.0f, 25.0f, 0.0f, 1 },
        { { 12.0f, 0, 0, 1, 0, -30, 5.0f, 0.5f, 0.5f }, 9, 2, 5.0f, 1.0f, 0.0f, 0 },
        { { -1.0f, 0, 0, 900, 200, 5000, -1.0f, 1.0f, 0.5f }, 0, 0, 500.0f, 80.0f, 1200.0f, 1 },
        { { 3.5f, 0, 0, NAN, NAN, 600, 1.0f, 0.0f, 0.5f }, 3, 1, 5.0f, 1.0f, 600.0f, 0 },
    };
    for (const Case& c : cases)
    {
        GrainRig rig (c.in);
        const GranularEngine& g = rig.engine;
        EXPECT_EQ (g.source, c.source);
        EXPECT_EQ (g.windowShape, c.shape);
        EXPECT_EQ (g.sizeMs, c.size);
        EXPECT_EQ (g.density, c.density);
        EXPECT_EQ (g.pitchSpread, c.spread);
        EXPECT_EQ (g.reverse, c.reverse);
    }

    // With no pointer bound the engine must keep its own defaults, the same numbers that
    // GrainParams starts from.
    GranularEngine g;
    g.setParameters (ParamPointers {});
    EXPECT_EQ (g.source, 0);
    EXPECT_EQ (g.jitter, 0.05f);
    EXPECT_EQ (g.sizeMs, 80.0f);
    EXPECT_EQ (g.density, 25.0f);
    EXPECT_EQ (g.texture, 0.5f);
    EXPECT_EQ (g.windowShape, GranularEngine::Hann);
}

TEST (GranularEngine, SpawnRateFallsOnWholeNotePeriods)
{
    struct Case
    {
        float frequency, density, texture, rate;
    };
    // The rate is the frequency divided by a whole number of periods, floor(frequency / density)
    // and at least 1. At 440 Hz and density 25 that is floor(17.6) = 17. Texture first scales the
    // density by 2^(2.4 (texture - 0.5)), so texture 1 gives 57.4 and floor(7.66) = 7 periods.
    const Case cases[] = {
        { 130.0f, 80.0f, 0.5f, 130.0f },                    // one period per grain
        { 100.0f, 30.0f, 0.5f, 100.0f / 3.0f },             // floor(100 / 30) = 3 periods
        { 440.0f, 25.0f, 0.5f, 440.0f / 17.0f },
        { 20.0f, 80.0f, 0.5f, 20.0f },                      // density above the frequency: the frequency
        { 10.0f, 25.0f, 0.5f, 20.0f },                      // frequencies below 20 Hz count as 20
        { 440.0f, 25.0f, 1.0f, 440.0f / 7.0f },             // 25 x 2^1.2 = 57.4
        { 130.0f, 80.0f, 1.0f, 130.0f },                    // clamped to 80
        { 440.0f, 25.0f, 0.0f, 440.0f / 40.0f },            // 25 / 2^1.2 = 10.9
        { 440.0f, 25.0f, 0.5009f, 440.0f / 17.0f },         // within 0.001 of the centre: no change
    };
    for (const Case& c : cases)
    {
        GranularEngine g;
        g.frequency = c.frequency;
        g.density = c.density;
        g.texture = c.texture;
        EXPECT_FLOAT_EQ (g.spawnRate(), c.rate) << c.frequency << " Hz, density " << c.density << ", texture " << c.texture;
        // The memo holds the inputs as given, not as clamped: the 10 Hz case must leave 10 here
        // although its rate is worked out for 20 Hz.
        EXPECT_EQ (g.rateMemo.frequency, c.frequency);
        EXPECT_EQ (g.rateMemo.density, c.density);
        EXPECT_EQ (g.rateMemo.texture, c.texture);
    }
}

TEST (GranularEngine, GrainsAreSpawnedAtTheRateOnTheSamplesTheAccumulatorGives)
{
    struct Case
    {
        float frequency, density;
    };
    for (const Case c : { Case { 130.0f, 80.0f }, Case { 100.0f, 30.0f }, Case { 523.25f, 7.0f }, Case { 2000.0f, 80.0f } })
    {
        GrainParams v;
        v.density = c.density;
        // Short grains keep the slots far from full: 130 grains per second of 20 ms overlap only
        // about 2.6 deep, so recycling plays no part here.
        v.size = 20.0f;
        GrainRig rig (v);
        rig.start (60, c.frequency);
        GranularEngine& g = rig.engine;
        const float rate = g.spawnRate();

        // Where the spawns must fall: the sample at which the accumulated rate reaches 1.
        std::vector<int> expected;
        // Summed in float, one sample at a time, because the rounding decides on which sample the
        // sum crosses 1. A closed formula or a double could put a spawn one sample away from the
        // engine's.
        float accumulator = 0.0f;
        for (int k = 0; k < 48000; ++k)
        {
            accumulator += rate / 48000.0f;
            while (accumulator >= 1.0f)
            {
                expected.push_back (k);
                accumulator -= 1.0f;
            }
        }
        // 48000 samples are one second, so the count must match the rate to within one grain.
        ASSERT_NEAR (static_cast<double> (expected.size()), rate, 1.0);

        std::vector<int> spawned;
        for (int k = 0; k < 48000; ++k)
        {
            const uint64_t before = g.randomState;
            const float masterBefore = g.masterPhase;
            float out;
            g.render (1, &c.frequency, false, &out);
            // Renders one sample at a time so that the generator's movement can be pinned to that
            // sample. Two draws make one grain. A result of -1, for more than 200 steps, also
            // fails the next check, since -1 % 2 is -1.
            const int draws = drawsBetween (before, g.randomState, 200);
            ASSERT_EQ (draws % 2, 0);
            for (int i = 0; i < draws / 2; ++i)
                spawned.push_back (k);
            if (draws > 0)
            {
                // The new grain starts at the master phase of this sample.
                float master = masterBefore + c.frequency * 2048.0f / 48000.0f;
                if (master >= 2048.0f)
                    master -= 2048.0f;
                EXPECT_EQ (g.masterPhase, master);
            }
        }
        EXPECT_EQ (spawned, expected) << c.frequency << " Hz";
    }
}

TEST (GranularEngine, SpawnedGrainTakesItsDrawsPhaseAndTable)
{
    struct Case
    {
        float frequency, spread, position, jitter, texture, size;
        bool reverse;
        int32_t level;
    };
    // The level is the rounded-up log2 of the table step, held to 0..7. At 100 Hz the step is 100
    // x 2048 / 48000 = 4.27, log2 is 2.09, so level 3 with 2048 >> 3 = 256 entries. A level of -1
    // means it depends on the drawn detune and is worked out below: at 440 Hz with 700 cents the
    // step lies between 12.5 and 28.1, so level 4 or 5.
    const Case cases[] = {
        { 20.0f, 0.0f, 0.0f, 0.0f, 0.5f, 80.0f, false, 0 },          // step 0.85: the full table
        { 100.0f, 0.0f, 0.5f, 0.05f, 0.5f, 80.0f, false, 3 },        // step 4.27
        { 1000.0f, 0.0f, 1.0f, 0.3f, 1.0f, 80.0f, true, 6 },         // step 42.7
        { 3000.0f, 0.0f, 0.2f, 1.0f, 0.0f, 400.0f, false, 7 },       // step 128
        { 20000.0f, 1200.0f, 0.7f, 0.5f, 0.5f, 5.0f, true, 7 },      // capped at 0.49 of the rate
        { 440.0f, 700.0f, 0.9f, 1.0f, 0.25f, 500.0f, false, -1 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.frequency << " Hz");
        GrainParams v;
        v.source = 6.0f;
        v.spread = c.spread;
        v.position = c.position;
        v.jitter = c.jitter;
        v.texture = c.texture;
        v.size = c.size;
        v.reverse = c.reverse ? 1.0f : 0.0f;
        GrainRig rig (v);
        GranularEngine& g = rig.engine;
        g.frequency = c.frequency;
        // A value other than zero shows that the grain copies the master phase instead of starting
        // at 0.
        g.masterPhase = 1234.5f;
        g.grains[0].active = 1;
        g.activeMask = 1;   // slot 0 busy: the grain goes to slot 1

        // Works on a copy, drawing in the engine's order: position first, then detune. Both draws
        // are taken even when jitter and spread are 0, so the generator's position depends only on
        // the number of spawns.
        uint64_t state = g.randomState;
        const float u1 = random48Uniform (state);
        const float u2 = random48Uniform (state);
        g.spawnGrain();
        const Grain& grain = g.grains[1];
        EXPECT_EQ (g.activeMask, 3u);
        EXPECT_EQ (g.randomState, state);
        EXPECT_EQ (grain.active, 1);
        EXPECT_EQ (grain.source, 6);
        EXPECT_EQ (grain.phase, 1234.5f);
        EXPECT_EQ (grain.windowPhase, 0.0f);

        // Position 0.5 with jitter 0.05 gives 31.5 plus or minus 3.15. The clamp to 0..63 keeps
        // the index on the 64 tables.
        const float index = std::min (std::max ((2.0f * u1 - 1.0f) * c.jitter * 63.0f + c.position * 63.0f, 0.0f), 63.0f);
        EXPECT_FLOAT_EQ (grain.positionIndex, index);
        // The upper bound 1003.52 is 0.49 x 2048, just under half a cycle per sample. The
        // tolerance is relative because the engine works in float and this check in double.
        const double step = std::min (std::max (std::pow (2.0, (2.0 * u2 - 1.0) * c.spread / 1200.0) * c.frequency * 2048.0 / 48000.0, 0.01), 1003.52);
        EXPECT_NEAR (grain.increment, c.reverse ? -step : step, 1e-5 * step);

        // Texture shortens grains as it rises: 80 ms at texture 1 becomes 80 / 2^1.2 = 34.8 ms. At
        // texture 0, 400 ms would become 919 ms and is held to 500. The window phase runs from 0
        // to 1 over that length, so 80 ms gives a step of 1 / 3840.
        const double lengthMs = std::min (std::max (std::pow (2.0, -2.0 * (c.texture - 0.5) * 1.2) * c.size, 5.0), 500.0);
        EXPECT_NEAR (grain.windowIncrement, 1.0 / (lengthMs * 48.0), 1e-5 / (lengthMs * 48.0));

        const int32_t level = c.level >= 0 ? c.level : static_cast<int32_t> (std::ceil (std::log2 (std::max (step, 1.0))));
        EXPECT_EQ (grain.tableLength, static_cast<float> (2048 >> level));
        EXPECT_EQ (grain.tableMask, (2048 >> level) - 1);
        const int32_t p = static_cast<int32_t> (grain.positionIndex);
        EXPECT_EQ (grain.positionFrac, grain.positionIndex - static_cast<float> (p));
        EXPECT_EQ (grain.tableA, g.bank->table (6, p, level));
        // The upper neighbour stops at table 63, so at index 63 both pointers name the same table
        // and the read stays inside the bank.
        EXPECT_EQ (grain.tableB, g.bank->table (6, std::min (p + 1, 63), level));
    }
}

TEST (GranularEngine, SlotsFillFromTheLowestAndRecycleTheGrainNearestItsEnd)
{
    GrainRig rig;
    GranularEngine& g = rig.engine;
    // The mask and the active flags describe the same slots and are set together. Slot 2 is the
    // lowest free one, so the spawn must fill exactly that bit.
    g.activeMask = 0b1011;
    for (int i : { 0, 1, 3 })
        g.grains[i].active = 1;
    g.spawnGrain();
    EXPECT_EQ (g.activeMask, 0b1111u);

    // All busy: the largest window phase goes, ties to the lower slot.
    g.activeMask = ~uint64_t (0);
    for (int i = 0; i < 64; ++i)
    {
        g.grains[i].active = 1;
        // These phases stay at or below 0.39, so the two slots set to 0.9 next are the clear
        // candidates for recycling.
        g.grains[i].windowPhase = 0.01f * static_cast<float> (i % 40);
    }
    g.grains[10].windowPhase = 0.9f;
    g.grains[20].windowPhase = 0.9f;
    g.spawnGrain();
    EXPECT_EQ (g.grains[10].windowPhase, 0.0f);
    EXPECT_EQ (g.grains[20].windowPhase, 0.9f);
    EXPECT_EQ (g.activeMask, ~uint64_t (0));
}

TEST (GranularEngine, CrowdedCloudRecyclesInsteadOfDropping)
{
    // 150 grains per second of 500 ms would need 75 slots.
    GrainParams v;
    v.size = 500.0f;
    v.density = 80.0f;
    v.jitter = 1.0f;
    v.spread = 300.0f;
    GrainRig rig (v);
    rig.start (50, 150.0f);
    // Taken after the start, because noteStart() reseeds the generator from the key.
    const uint64_t seeded = rig.engine.randomState;
    const std::vector<float> out = rig.play (150.0f, 48000);
    EXPECT_EQ (activeGrains (rig.engine), 64);
    // Every spawn took its two draws: none was dropped.
    EXPECT_EQ (drawsBetween (seeded, rig.engine.randomState), 2 * 150);
    for (const float x : out)
        ASSERT_LE (std::fabs (x), 1.0f);
}

TEST (GranularEngine, LoneGrainPlaysItsWindowedWaveform)
{
    // One grain per second at 440 Hz from position 0 without detune: while it plays alone, the
    // output is its waveform under its window (a weight of at most 1 leaves the sum undivided).
    for (int shape = 0; shape < 3; ++shape)
    {
        GrainParams v;
        v.density = 1.0f;
        v.jitter = 0.0f;
        v.shape = static_cast<float> (shape);
        v.source = 1.0f;
        GrainRig rig (v);
        rig.start (69, 440.0f);
        const GranularEngine& g = rig.engine;

        // The grain is spawned at the sample where the accumulated rate reaches 1 and lives
        // until its window phase reaches 1.
        int first = 0;
        // Counts the samples before the spawn by repeating the engine's float sum. The sum already
        // holds one step at sample 0, so the result is the index of the spawning sample.
        for (float accumulator = 1.0f / 48000.0f; accumulator < 1.0f; accumulator += 1.0f / 48000.0f)
            ++first;
        const float windowStep = 1.0f / (80.0f * 0.001f * 48000.0f);
        // Starts at 1 for the sample at window phase 0, then adds one for each later phase still
        // below 1: about 3840 samples for 80 ms.
        int length = 1;
        for (float w = windowStep; w < 1.0f; w += windowStep)
            ++length;

        const std::vector<float> before = rig.play (440.0f, static_cast<size_t> (first));
        for (const float x : before)
            ASSERT_EQ (x, 0.0f);
        // The grain starts at the master phase of its first sample.
        const float step = 440.0f * 2048.0f / 48000.0f;
        // The engine advances the master phase before it spawns, so the grain's first phase is one
        // step beyond the value left by the previous sample.
        float phase = g.masterPhase + step;
        if (phase >= 2048.0f)
            phase -= 2048.0f;

        // The 2000 extra samples show the silence after the grain. The next spawn is about 48000
        // samples after the first, so nothing else can sound here.
        const std::vector<float> out = rig.play (440.0f, static_cast<size_t> (length) + 2000);
        ASSERT_EQ (activeGrains (g), 0);

        const int level = static_cast<int> (std::ceil (std::log2 (step)));
        const float* table = g.bank->table (1, 0, level);
        const int tableLength = 2048 >> level;
        for (int i = 0; i < length; ++i)
        {
            const double c = i * static_cast<double> (windowStep);
            // Shape 0 is sin squared over the whole grain, shape 1 fades over the first and last
            // quarter and is flat between, shape 2 is a triangle. At c = 0.125 shape 1 gives
            // sin(pi / 4) squared = 0.5.
            const double w = shape == 0 ? std::pow (std::sin (M_PI * c), 2.0)
                             : shape == 1 ? (c < 0.25 || c > 0.75 ? std::pow (std::sin (2.0 * M_PI * c), 2.0) : 1.0)
                                          : 1.0 - std::fabs (2.0 * c - 1.0);
            // Grain phase always counts in 2048ths of a cycle, whatever the table's length. With
            // 64 entries, phase 1000 becomes 31.25: a quarter of the way from entry 31 to 32. The
            // modulo joins the last entry to the first.
            const float a = phase * static_cast<float> (tableLength) / 2048.0f;
            const int i0 = static_cast<int> (a) % tableLength;
            const double t = a - std::floor (a);
            const double s = table[i0] + (table[(i0 + 1) % tableLength] - table[i0]) * t;
            ASSERT_NEAR (out[i], softClip (static_cast<float> (s * w * g.outputGain)), 3e-5)
                << "shape " << shape << " sample " << i;
            phase += step;
            if (phase >= 2048.0f)
                phase -= 2048.0f;
        }
        for (size_t k = static_cast<size_t> (length); k < out.size(); ++k)
            ASSERT_EQ (out[k], 0.0f);
    }
}

TEST (GranularEngine, RenderingInRunsMatchesSampleBySample)
{
    struct Case
    {
        GrainParams params;
        float frequency;
    };
    GrainParams dense;
    dense.size = 500.0f;
    dense.density = 80.0f;
    dense.jitter = 1.0f;
    dense.spread = 1200.0f;
    GrainParams tukeyReverse;
    tukeyReverse.shape = 1.0f;
    tukeyReverse.reverse = 1.0f;
    tukeyReverse.texture = 0.9f;
    tukeyReverse.source = 4.0f;
    GrainParams triangle;
    triangle.shape = 2.0f;
    triangle.size = 5.0f;
    triangle.density = 80.0f;
    triangle.position = 0.7f;
    const Case cases[] = { { GrainParams {}, 220.0f }, { dense, 150.0f }, { tukeyReverse, 987.0f }, { triangle, 3000.0f } };
    for (const Case& c : cases)
    {
        GrainRig whole (c.params);
        GrainRig single (c.params);
        GrainRig uneven (c.params);
        GrainRig oversized (c.params);
        whole.start (57, c.frequency);
        single.start (57, c.frequency);
        uneven.start (57, c.frequency);
        oversized.start (57, c.frequency);
        // The comparisons below are exact, so block boundaries may not change even the rounding.
        // Per-sample sums such as phases and the accumulator must be advanced the same way in
        // every run length.
        const std::vector<float> a = whole.play (c.frequency, 24000, 256);
        const std::vector<float> b = single.play (c.frequency, 24000, 1);
        const std::vector<float> d = uneven.play (c.frequency, 24000, 37);
        const std::vector<float> e = oversized.play (c.frequency, 24000, 1000);   // longer than a span
        ASSERT_EQ (a, b) << c.frequency;
        ASSERT_EQ (a, d) << c.frequency;
        ASSERT_EQ (a, e) << c.frequency;

        // A frequency that is flagged as moving but stays the same gives the same output too.
        GrainRig moving (c.params);
        moving.start (57, c.frequency);
        std::vector<float> m (24000);
        const std::vector<float> ramp (256, c.frequency);
        // The last step holds only 192 of the 24000 samples, so the count is cut there to stay
        // inside the buffer.
        for (size_t done = 0; done < m.size(); done += 256)
            moving.engine.render (static_cast<int> (std::min<size_t> (256, m.size() - done)), ramp.data(), true, m.data() + done);
        ASSERT_EQ (a, m) << c.frequency;
    }
}

TEST (GranularEngine, SameKeyFromSilenceGivesTheSameCloud)
{
    GrainParams v;
    // Jitter and spread must not both be 0: the draws are multiplied by them, so without them
    // another key would sound the same and the last check would fail.
    v.jitter = 0.8f;
    v.spread = 400.0f;
    GrainRig a (v);
    GrainRig b (v);
    a.start (62, 293.66f);
    b.start (62, 293.66f);
    const std::vector<float> first = a.play (293.66f, 24000);
    EXPECT_EQ (first, b.play (293.66f, 24000));

    // Released, quiet, and started again from silence: the same samples.
    a.engine.stopSpawning();
    // Half a second is far longer than an 80 ms grain, so every grain born before the stop has
    // ended.
    a.play (293.66f, 24000);
    ASSERT_TRUE (a.engine.isQuiet());
    a.start (62, 293.66f);
    EXPECT_EQ (first, a.play (293.66f, 24000));

    // Another key draws other positions and detunes.
    GrainRig c (v);
    c.start (63, 293.66f);
    EXPECT_NE (first, c.play (293.66f, 24000));
}

TEST (GranularEngine, NoteStartKeepsTheRhythmOfASoundingCloud)
{
    GrainRig rig;
    GranularEngine& g = rig.engine;
    rig.start (60, 261.63f);
    // The rate is 261.63 / 10 = 26.2 grains per second, so grains start near samples 1835 and
    // 3670. Each lasts 3840 samples, so both still sound at 5000.
    rig.play (261.63f, 5000);
    ASSERT_NE (g.activeMask, 0u);
    const float accumulator = g.spawnAccumulator;
    const float master = g.masterPhase;
    const uint64_t state = g.randomState;

    g.noteStart (-1);   // no held key: the generator runs on
    EXPECT_EQ (g.spawnAccumulator, accumulator);
    EXPECT_EQ (g.masterPhase, master);
    EXPECT_EQ (g.randomState, state);
    EXPECT_EQ (g.noteKey, -1);

    g.noteStart (64);
    EXPECT_EQ (g.spawnAccumulator, accumulator);
    // A held key reseeds even while grains sound, and from the key alone. The arithmetic is
    // unsigned and wraps modulo 2^64.
    EXPECT_EQ (g.randomState, mix64 (64ull * 0x9E3779B97F4A7C15ULL - 0x255A9044045C333BULL));

    // With no grain left the rhythm restarts.
    g.reset();
    // Set after the reset, so that the zeros checked below can only come from noteStart().
    g.spawnAccumulator = 0.5f;
    g.masterPhase = 100.0f;
    g.noteStart (64);
    EXPECT_EQ (g.spawnAccumulator, 0.0f);
    EXPECT_EQ (g.masterPhase, 0.0f);
}

TEST (GranularEngine, ReversedGrainsWrapDownward)
{
    GrainParams v;
    v.reverse = 1.0f;
    v.density = 80.0f;
    GrainRig rig (v);
    rig.start (45, 110.0f);
    bool wrapped = false;
    for (int block = 0; block < 100; ++block)
    {
        float before[64];
        for (int i = 0; i < 64; ++i)
            before[i] = rig.engine.grains[i].phase;
        // Sixteen samples at 110 Hz move a reversed grain down by about 75 of its 2048 phase
        // units, so a sounding grain whose phase went up has wrapped past 0.
        rig.play (110.0f, 16);
        for (int i = 0; i < 64; ++i)
        {
            const Grain& grain = rig.engine.grains[i];
            if (! grain.active)
                continue;
            EXPECT_LT (grain.increment, 0.0f);
            EXPECT_GE (grain.phase, 0.0f);
            // 2048 itself is allowed: adding 2048 to a tiny negative phase such as -0.00001 rounds
            // to exactly 2048 in float.
            EXPECT_LE (grain.phase, 2048.0f);
            wrapped = wrapped || grain.phase > before[i];
        }
    }
    EXPECT_TRUE (wrapped);
}

TEST (GranularEngine, ReleasedCloudFallsQuietWithinOneGrain)
{
    for (float texture : { 0.0f, 0.5f, 1.0f })
    {
        GrainParams v;
        v.size = 120.0f;
        v.texture = texture;
        v.density = 60.0f;
        GrainRig rig (v);
        rig.start (60, 261.63f);
        rig.play (261.63f, 12000);
        ASSERT_FALSE (rig.engine.isQuiet());

        rig.engine.stopSpawning();
        // Stopping only prevents new grains; those already sounding play their windows to the end.
        EXPECT_FALSE (rig.engine.isQuiet());
        const double grainMs = std::min (std::max (120.0 * std::pow (2.0, -2.0 * (texture - 0.5) * 1.2), 5.0), 500.0);
        // At texture 0 a 120 ms grain lasts 275.7 ms, about 13230 samples. The extra sample leaves
        // room for rounding in the window phase's float sum.
        const size_t grainSamples = static_cast<size_t> (std::ceil (grainMs * 48.0)) + 1;
        rig.play (261.63f, grainSamples);
        EXPECT_TRUE (rig.engine.isQuiet()) << "texture " << texture;
        for (const float x : rig.play (261.63f, 256))
            EXPECT_EQ (x, 0.0f);
    }
}

TEST (GranularEngine, UnpreparedEngineRendersSilence)
{
    GranularEngine g;
    g.noteStart (60);
    const float frequencies[3] = { 440.0f, 5.0f, 30000.0f };
    // Filled with ones so that the zeros below prove the engine wrote the buffer. The kept
    // frequency is the last sample's, 30000 Hz held to 20000.
    float out[3] = { 1.0f, 1.0f, 1.0f };
    g.render (3, frequencies, true, out);
    for (const float x : out)
        EXPECT_EQ (x, 0.0f);
    EXPECT_EQ (g.frequency, 20000.0f);
    EXPECT_EQ (g.activeMask, 0u);
}

TEST (GranularEngine, StaysFiniteAndBoundedAtTheExtremesOfItsParameters)
{
    const GrainParams corners[] = {
        { 0, 0, 0, 5, 1, 0, 0, 0, 0 },
        { 9, 1, 1, 500, 80, 1200, 2, 1, 1 },
        { 5, 1, 0, 5, 80, 1200, 1, 0, 1 },
        { 2, 0, 1, 500, 1, 0, 2, 1, 0 },
        { -4, -1, 7, 9999, -5, -100, 9, 3, 3 },
    };
    for (double sampleRate : { 22050.0, 44100.0, 96000.0, 192000.0 })
        for (const GrainParams& corner : corners)
            for (float f : { 1.0f, 20.0f, 440.0f, 20000.0f, 1e6f })
            {
                GrainRig rig (corner, sampleRate);
                rig.start (60, f);
                std::vector<float> out = rig.play (f, static_cast<size_t> (0.1 * sampleRate));
                float sweep[256];
                // Runs geometrically from 5 Hz to 40000 Hz, past both ends of the 20..20000 Hz
                // range.
                for (int i = 0; i < 256; ++i)
                    sweep[i] = 5.0f * std::pow (8000.0f, i / 255.0f);
                float swept[256];
                rig.engine.render (256, sweep, true, swept);
                out.insert (out.end(), swept, swept + 256);
                for (const float x : out)
                    ASSERT_TRUE (std::isfinite (x) && std::fabs (x) <= 1.0f) << sampleRate << " " << f << " " << x;
            }
}

TEST (GranularEngine, DegenerateSampleRatesNeitherHangNorBlowUp)
{
    // An unset rate must not make the spawn loop endless, and a rate below 20480 Hz lets a
    // 20 kHz note step the master phase by more than a cycle.
    for (double sampleRate : { 0.0, 8000.0 })
    {
        GrainParams v;
        v.density = 80.0f;
        GrainRig rig (v, sampleRate);
        rig.start (60, 20000.0f);
        for (const float x : rig.play (20000.0f, 2048))
            ASSERT_TRUE (std::isfinite (x) && std::fabs (x) <= 1.0f) << sampleRate;
        // At 8000 Hz one sample steps the phase by 20000 x 2048 / 8000 = 5120, two and a half
        // cycles, so subtracting 2048 once would leave it out of range. A NaN phase fails these
        // checks too, since it compares false.
        EXPECT_GE (rig.engine.masterPhase, 0.0f);
        EXPECT_LT (rig.engine.masterPhase, 2048.0f);
    }
}
