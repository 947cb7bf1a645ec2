/*
 * Drives renderOscillatorBlock() through small helpers and compares the result with closed
 * formulas, with other oscillators or with naive waves. An Oscillator carries its phases, triangle
 * integrators, drift walk and pending sync corrections from one block to the next, so a test sets
 * the fields it needs, renders, and then inspects both the samples and the state left behind. For
 * hard sync the master must render a block first, because the wrap flags and fractions it writes
 * are the slave's input for the same samples. Pitch and alias tests pick frequencies whose periods
 * fit the measuring window, so that a simple comparison of samples or bins is enough.
 */
#include "engine/oscillators/Oscillator.h"
#include "engine/support/SpectrumAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
// Rate that makeOscillator() prepares with; the expected phase increments below are derived from
// it, so the two must agree.
constexpr double kRate = 48000.0;

// Both vectors have the length that was asked of render(), with sample k of one belonging to
// sample k of the other.
struct Output
{
    std::vector<float> main, side;
};

// Renders `total` samples in blocks of `block` with constant inputs.
Output render (Oscillator& osc, int total, float frequency, float pw = 0.5f, int block = 256)
{
    // Sized up front, since the blocks are written straight into their final place.
    Output o { std::vector<float> (static_cast<size_t> (total)), std::vector<float> (static_cast<size_t> (total)) };
    for (int start = 0; start < total; start += block)
    {
        // The last block is shorter when `total` is not a multiple of `block`: 300 samples at 256
        // give blocks of 256 and 44.
        const int n = std::min (block, total - start);
        // The per-sample flag is false, so the addresses of single floats are enough for frequency
        // and width; with true the call would read n values from each. The state stays in `osc`,
        // so a further render() continues the same sound.
        renderOscillatorBlock (osc, n, &frequency, &pw, nullptr, false, nullptr, &o.main[static_cast<size_t> (start)],
                               &o.side[static_cast<size_t> (start)], nullptr, nullptr, nullptr);
    }
    return o;
}

// Renders a master and a slave synced to it, in blocks of 256.
std::vector<float> renderSynced (Oscillator& master, Oscillator& slave, int total, float masterFrequency,
                                 float slaveFrequency, float pw = 0.5f)
{
    std::vector<float> out (static_cast<size_t> (total));
    // One block of scratch space, which is why the loop below never asks for more than 256
    // samples. The master's sound and both side signals are overwritten and dropped.
    float masterOut[256], side[256], fractions[256];
    uint8_t flags[256];
    for (int start = 0; start < total; start += 256)
    {
        const int n = std::min (256, total - start);
        // Master before slave: this call fills the flags and fractions that the next one consumes
        // for the same n samples.
        renderOscillatorBlock (master, n, &masterFrequency, &pw, nullptr, false, nullptr, masterOut, side, flags, fractions, nullptr);
        renderOscillatorBlock (slave, n, &slaveFrequency, &pw, nullptr, false, flags, &out[static_cast<size_t> (start)], side,
                               nullptr, nullptr, fractions);
    }
    return out;
}

// Leaves the phases at their start offsets (copy j at j * 0.01) and everything not set here at its
// default. Several tests rely on that when they compute expected phases by hand or compare two
// fresh oscillators.
Oscillator makeOscillator (int wave, int unison = 1, float spread = 0.0f)
{
    Oscillator osc;
    osc.prepare (kRate);
    osc.wave = wave;
    osc.setUnison (unison, spread);
    return osc;
}

const char* waveName (int wave)
{
    // Indexed by the wave number, so the order must follow the wave constants; only 0 to 3 are
    // valid.
    static const char* names[] = { "Saw", "Pulse", "Triangle", "Wavetable" };
    return names[wave];
}

// Bins of a 4096-sample analysis holding exactly `cycles` cycles.
float exactBinFrequency (int cycles) { return static_cast<float> (cycles * kRate / 4096.0); }

// The largest single-sample deviation rather than an average, so that one wrong sample at a step
// cannot hide among thousands of good ones.
double maxAbsDifference (const float* a, const float* b, size_t n)
{
    double d = 0.0;
    for (size_t i = 0; i < n; ++i)
        d = std::max (d, static_cast<double> (std::fabs (a[i] - b[i])));
    return d;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Band-limited steps

TEST (PolyBlep, CorrectsOnlyTheSamplesBesideTheStep)
{
    // With dt = 0.1 the correction reaches from phase 0.9 to 0.1 around the wrap, both ends
    // excluded. At 0.05, x = 0.05 / 0.1 = 0.5 and 2x - x * x - 1 gives -0.25; at 0.95, x = -0.5
    // and x * x + 2x + 1 gives +0.25.
    const double dt = 0.1;
    EXPECT_FLOAT_EQ (-1.0f, polyBlep (0.0, dt));
    EXPECT_FLOAT_EQ (2.0f * 0.5f - 0.25f - 1.0f, polyBlep (0.05, dt));
    EXPECT_FLOAT_EQ (0.25f - 1.0f + 1.0f, polyBlep (0.95, dt)); // x = -0.5
    // At exactly one increment from the step the correction has already ended; a non-zero value
    // here would smear the step over a further sample.
    EXPECT_EQ (0.0f, polyBlep (0.1, dt));
    EXPECT_EQ (0.0f, polyBlep (0.5, dt));
    EXPECT_EQ (0.0f, polyBlep (0.9, dt));
}

TEST (PolyBlep, PulseStepsUpAtTheWrapAndDownAtTheWidth)
{
    const double dt = 0.01;
    // Both phases lie many increments away from either step, so the plain levels must come through
    // exactly: high before the width, low after it.
    EXPECT_EQ (1.0f, pulseBlep (0.2, dt, 0.3f));
    EXPECT_EQ (-1.0f, pulseBlep (0.5, dt, 0.3f));
    // polyBlep (0.0, dt) is -1, so the rising step sits at 0, halfway between the two levels. The
    // falling step below reaches 0 in the same way; its phase is the double value of 0.3f, because
    // 0.3 itself would differ slightly from the float width.
    EXPECT_FLOAT_EQ (polyBlep (0.0, dt) + 1.0f, pulseBlep (0.0, dt, 0.3f));
    // Exactly at the width the falling step is half done.
    EXPECT_FLOAT_EQ (-1.0f - polyBlep (0.0, dt), pulseBlep (static_cast<double> (0.3f), dt, 0.3f));
}

// ---------------------------------------------------------------------------------------------
// Unison

TEST (OscillatorUnison, SingleCopyIsNeitherDetunedNorAttenuatedNorSpread)
{
    // A spread of 30 cents and full stereo width are set on purpose: with one copy neither may
    // have any effect.
    Oscillator spread = makeOscillator (Oscillator::waveSaw, 1, 30.0f);
    spread.stereoWidth = 1.0f;
    Oscillator plain = makeOscillator (Oscillator::waveSaw, 1, 0.0f);
    const Output a = render (spread, 1024, 440.0f);
    const Output b = render (plain, 1024, 440.0f);
    // Exact equality, since a gain or detune factor even slightly off 1 would change the samples.
    EXPECT_EQ (a.main, b.main);
    for (float s : a.side)
        ASSERT_EQ (0.0f, s);

    // The plain band-limited saw at the stored phase, without any scaling.
    Oscillator fresh = makeOscillator (Oscillator::waveSaw);
    const Output c = render (fresh, 3, 440.0f);
    double phase = 0.0;
    const double inc = 440.0 / kRate;
    // Each sample is taken at the stored phase before it advances. At phase 0 the saw is -1 and
    // the correction -1, so the first output is -1 + 1 = 0.
    for (int k = 0; k < 3; ++k, phase += inc)
        EXPECT_FLOAT_EQ (static_cast<float> (2.0 * phase - 1.0) - polyBlep (phase, inc), c.main[static_cast<size_t> (k)]);
}

TEST (OscillatorUnison, CopiesAreSummedScaledAndPannedEvenly)
{
    // Seven undetuned copies equal seven single oscillators started at the copies' offsets,
    // summed and scaled by 1/sqrt(7); the side signal pans them from -1 to +1 times the width.
    for (int wave : { Oscillator::waveSaw, Oscillator::wavePulse, Oscillator::waveTriangle, Oscillator::waveWavetable })
    {
        // Zero spread keeps the seven copies at one frequency, so they differ only by their start
        // offsets and single oscillators can reproduce them.
        Oscillator seven = makeOscillator (wave, 7, 0.0f);
        seven.stereoWidth = 0.8f;
        seven.table = 11;
        const Output o = render (seven, 512, 523.0f, 0.3f);

        std::vector<float> sum (512, 0.0f), side (512, 0.0f);
        for (int j = 0; j < 7; ++j)
        {
            Oscillator single = makeOscillator (wave);
            single.table = 11;
            // The offset at which copy j of the seven starts, put into copy 0 of the single
            // oscillator.
            single.phase[0] = j * 0.01;
            const Output s = render (single, 512, 523.0f, 0.3f);
            // Copy 0 gets -1, copy 3 gets 0 and copy 6 gets +1, in steps of one third.
            const float pan = 2.0f * static_cast<float> (j) / 6.0f - 1.0f;
            for (size_t k = 0; k < 512; ++k)
            {
                sum[k] += s.main[k];
                side[k] += s.main[k] * pan * 0.8f;
            }
        }
        const float g = 1.0f / std::sqrt (7.0f);
        for (size_t k = 0; k < 512; ++k)
        {
            // Compared bit for bit. Float addition depends on order, so this also fixes the order
            // of work: copies summed from 0 to 6, pan and width applied to each, and the gain
            // applied once at the end.
            ASSERT_EQ (sum[k] * g, o.main[k]) << waveName (wave) << " sample " << k;
            ASSERT_EQ (g * side[k], o.side[k]) << waveName (wave) << " sample " << k;
        }
    }
}

TEST (OscillatorUnison, DetuneSpreadsCopiesEvenlyInCents)
{
    struct Case
    {
        int count;
        float spread;
        std::vector<double> cents;
    };
    // Copies are spaced by 2 * spread / (count - 1): seven copies at 30 cents give steps of 60 / 6
    // = 10, five at 12 give 24 / 4 = 6. A count of 0 becomes 1 and a negative spread has no effect
    // on that single copy.
    const Case cases[] = { { 1, 30.0f, { 0.0 } },
                           { 3, 30.0f, { -30.0, 0.0, 30.0 } },
                           { 7, 30.0f, { -30.0, -20.0, -10.0, 0.0, 10.0, 20.0, 30.0 } },
                           { 5, 12.0f, { -12.0, -6.0, 0.0, 6.0, 12.0 } },
                           { 9, 50.0f, { -30.0, -20.0, -10.0, 0.0, 10.0, 20.0, 30.0 } }, // clamped to 7 and 30
                           { 0, -5.0f, { 0.0 } } };
    for (const Case& c : cases)
    {
        Oscillator osc = makeOscillator (Oscillator::waveSaw, c.count, c.spread);
        // The factors are read after a short render, so the test holds whether they are worked out
        // in setUnison() or with the next block.
        render (osc, 16, 200.0f);
        // Must stop the test on a mismatch, because the loop below compares one factor for each
        // expected entry.
        ASSERT_EQ (static_cast<int> (c.cents.size()), osc.unisonCount);
        // A detune of c cents is a frequency factor of 2^(c / 1200); 30 cents is about 1.0175.
        for (size_t j = 0; j < c.cents.size(); ++j)
            EXPECT_NEAR (std::pow (2.0, c.cents[j] / 1200.0), osc.detuneFactor[j], 1e-12) << c.count << " copies, copy " << j;
    }
}

TEST (OscillatorUnison, ShrinkingTheCountDropsTheCarriedSyncState)
{
    Oscillator osc = makeOscillator (Oscillator::waveSaw, 7, 10.0f);
    // Every copy gets a half-applied correction, as a reset on the last sample of a block would
    // leave it.
    for (int j = 0; j < 7; ++j)
    {
        osc.syncCarry[j] = 0.5f;
        osc.syncPending[j] = true;
    }
    osc.setUnison (3, 10.0f);
    for (int j = 0; j < 7; ++j)
    {
        // Copies 0 to 2 keep their pending correction and 3 to 6 lose it. Otherwise a copy brought
        // back later would add a correction for a step long past.
        EXPECT_EQ (j < 3 ? 0.5f : 0.0f, osc.syncCarry[j]) << j;
        EXPECT_EQ (j < 3, osc.syncPending[j]) << j;
    }
}

// ---------------------------------------------------------------------------------------------
// Inputs

// The phases walk at most at 0.45 of the rate and at least at 0.01 Hz; a frequency above the
// Nyquist frequency walks them at the top but is not heard (it would fold back below it).
TEST (OscillatorInputs, FrequencyIsClampedToTheRenderableRange)
{
    struct Case
    {
        float requested, rendered;
        bool heard;
    };
    // 0.45 * 48000 = 21600 Hz, below the Nyquist frequency of 24000. The requests marked as not
    // heard lie above 24000.
    const float top = 0.45f * static_cast<float> (kRate);
    for (const Case c : { Case { 30000.0f, top, false }, Case { 1.0e12f, top, false }, Case { 0.001f, 0.01f, true },
                          Case { -440.0f, 0.01f, true } })
        for (int wave = 0; wave < 4; ++wave)
        {
            // Two identical oscillators: `a` gets the request as it stands, `b` the value it
            // should be clamped to.
            Oscillator a = makeOscillator (wave), b = makeOscillator (wave);
            const Output ra = render (a, 300, c.requested);
            const Output rb = render (b, 300, c.rendered);
            if (c.heard)
                EXPECT_EQ (ra.main, rb.main) << waveName (wave) << " at " << c.requested;
            else
                EXPECT_EQ (ra.main, std::vector<float> (ra.main.size(), 0.0f)) << waveName (wave) << " at " << c.requested;
            // Checked for the silent cases too: the phases must keep walking at the clamped rate
            // although the output is zero, so that the wave continues from a proper phase when the
            // frequency comes back into range.
            EXPECT_EQ (0, std::memcmp (a.phase, b.phase, sizeof (a.phase))) << waveName (wave) << " at " << c.requested;
            // The clamped value is what the oscillator keeps, not the request.
            EXPECT_EQ (c.rendered, a.frequency);
        }
}

TEST (OscillatorInputs, PerSampleInputsAreReadPerSampleAndStored)
{
    Oscillator perSample = makeOscillator (Oscillator::wavePulse);
    Oscillator constant = makeOscillator (Oscillator::wavePulse);
    float freq[64], pw[64], pos[64], out[64], side[64], outConst[64];
    for (int k = 0; k < 64; ++k)
    {
        // The width drops to 0.02 halfway, below the lower limit of 0.05, and the position of 2
        // lies above its limit of 1, so the stored values show the clamping as well.
        freq[k] = 300.0f;
        pw[k] = k < 32 ? 0.5f : 0.02f;
        pos[k] = 2.0f;
    }
    renderOscillatorBlock (perSample, 64, freq, pw, pos, true, nullptr, out, side, nullptr, nullptr, nullptr);
    renderOscillatorBlock (constant, 64, freq, pw, pos, false, nullptr, outConst, side, nullptr, nullptr, nullptr);
    // After a per-sample block the fields hold the clamped value of the last sample; the constant
    // call reads element 0 alone and therefore keeps 0.5.
    EXPECT_EQ (0.05f, perSample.pulseWidth);
    EXPECT_EQ (1.0f, perSample.position);
    EXPECT_EQ (0.5f, constant.pulseWidth);
    // Up to sample 31 both see a width of 0.5 and must match byte for byte. From sample 32 only
    // the per-sample oscillator sees the narrow pulse.
    EXPECT_EQ (0, std::memcmp (out, outConst, 32 * sizeof (float)));
    EXPECT_NE (0, std::memcmp (out + 32, outConst + 32, 32 * sizeof (float)));
}

TEST (OscillatorInputs, AsymmetricFlagMarksOutputsThatMayCarryDc)
{
    struct Case
    {
        int wave;
        float pw, warp, symmetry;
        bool asymmetric;
    };
    // Width counts for the pulse alone, warp and symmetry for the wavetable alone. The pair 0.5005
    // and 0.4995 still counts as centred, so the comparison with 0.5 has a small tolerance, while
    // 0.6 or 0.2 is outside it.
    const Case cases[] = { { Oscillator::wavePulse, 0.5f, 0.5f, 0.5f, false },  { Oscillator::wavePulse, 0.3f, 0.5f, 0.5f, true },
                           { Oscillator::wavePulse, 0.01f, 0.5f, 0.5f, true },  { Oscillator::waveSaw, 0.3f, 0.9f, 0.1f, false },
                           { Oscillator::waveTriangle, 0.3f, 0.5f, 0.5f, false }, { Oscillator::waveWavetable, 0.3f, 0.5f, 0.5f, false },
                           { Oscillator::waveWavetable, 0.5f, 0.5005f, 0.4995f, false },
                           { Oscillator::waveWavetable, 0.5f, 0.6f, 0.5f, true },
                           { Oscillator::waveWavetable, 0.5f, 0.5f, 0.2f, true } };
    for (const Case& c : cases)
    {
        Oscillator osc = makeOscillator (c.wave);
        osc.warp = c.warp;
        osc.symmetry = c.symmetry;
        // Starts from the opposite answer, so a render that never writes the flag fails in each
        // case.
        osc.asymmetric = ! c.asymmetric;
        render (osc, 64, 220.0f, c.pw);
        EXPECT_EQ (c.asymmetric, osc.asymmetric) << waveName (c.wave) << " pw " << c.pw << " warp " << c.warp;
    }
}

TEST (OscillatorWaves, TriangleStaysCentredAtAnyWidth)
{
    // The width skews the triangle: it rises for pw of the cycle and falls for the rest, with
    // peaks at +-4 pw (1 - pw), centred on zero.
    for (float pw : { 0.5f, 0.3f, 0.8f })
    {
        Oscillator osc = makeOscillator (Oscillator::waveTriangle);
        // Two seconds, of which the first lets the integrator settle. At 480 Hz a period is 100
        // samples, so the measured 48000 samples hold 480 whole periods and the mean is not skewed
        // by a partial one.
        const Output o = render (osc, 96000, 480.0f, pw);
        double mean = 0.0, highest = -10.0, lowest = 10.0;
        for (size_t k = 48000; k < 96000; ++k)
        {
            mean += o.main[k];
            highest = std::max (highest, static_cast<double> (o.main[k]));
            lowest = std::min (lowest, static_cast<double> (o.main[k]));
        }
        mean /= 48000.0;
        // Gives 1.0 at width 0.5, 0.84 at 0.3 and 0.64 at 0.8.
        const double peak = 4.0 * pw * (1.0 - pw);
        EXPECT_LT (std::fabs (mean), 0.01) << "width " << pw;
        EXPECT_NEAR (peak, highest, 0.05) << "width " << pw;
        EXPECT_NEAR (-peak, lowest, 0.05) << "width " << pw;
    }
}

// ---------------------------------------------------------------------------------------------
// Band limits and pitch

TEST (OscillatorSpectrum, BandLimitedWavesAliasFarLessThanNaiveOnes)
{
    // 4096 samples holding exactly c cycles: harmonics fall on multiples of bin c, aliases
    // elsewhere. Naive (unlimited) waves alias 15 to 45 times more at these pitches.
    const int n = 4096;
    // Odd cycle counts share no factor with 4096, which keeps folded harmonics apart from true
    // ones. With 93 cycles, harmonic 23 would be bin 2139, above the limit of 2048; it folds to
    // 4096 - 2139 = 1957, four bins beside harmonic 21 at 1953.
    for (int cycles : { 93, 301 })
    {
        const float frequency = exactBinFrequency (cycles);
        for (int wave : { Oscillator::waveSaw, Oscillator::wavePulse, Oscillator::waveTriangle, Oscillator::waveWavetable })
        {
            Oscillator osc = makeOscillator (wave);
            // Only the last quarter of the render is analysed, so that start-up transients, above
            // all in the triangle's integrator, do not count as aliases.
            const Output o = render (osc, 4 * n, frequency);
            const double share = spectrum::offHarmonicShare (spectrum::powerSpectrum (&o.main[3 * n], n), static_cast<size_t> (cycles));

            std::vector<float> naive (n);
            double phase = 0.0;
            for (int k = 0; k < n; ++k)
            {
                // The naive saw is the reference for the saw alone; the pulse, triangle and
                // wavetable are measured against a naive square.
                naive[static_cast<size_t> (k)] = wave == Oscillator::waveSaw ? static_cast<float> (2.0 * phase - 1.0) : (phase < 0.5 ? 1.0f : -1.0f);
                phase += frequency / kRate;
                // The wrap is cut off hard on a sample boundary, with no correction; this is what
                // produces the aliases of the reference.
                phase -= std::floor (phase);
            }
            const double naiveShare = spectrum::offHarmonicShare (spectrum::powerSpectrum (naive.data(), n), static_cast<size_t> (cycles));
            EXPECT_LT (share, naiveShare / 10.0) << waveName (wave) << " at " << frequency << " Hz";
        }
    }
}

TEST (OscillatorSpectrum, WavetableWaveHasNoAliases)
{
    const int n = 4096;
    for (int table : { 0, 7, 16 })
        for (int cycles : { 93, 301, 701 })
        {
            Oscillator osc = makeOscillator (Oscillator::waveWavetable);
            osc.table = table;
            // The first 4096 samples are left to settle and the second 4096 analysed. With 701
            // cycles only harmonics 1 and 2 fit (bins 701 and 1402); a third, at bin 2103, would
            // fold back to 1993 and show up in the share.
            const Output o = render (osc, 2 * n, exactBinFrequency (cycles));
            EXPECT_LT (spectrum::offHarmonicShare (spectrum::powerSpectrum (&o.main[n], n), static_cast<size_t> (cycles)), 1e-8)
                << "table " << table << " cycles " << cycles;
        }
}

TEST (OscillatorPitch, EveryWaveRepeatsWithThePeriodOfItsFrequency)
{
    // 480 Hz at 48 kHz: a period of exactly 100 samples.
    struct Case
    {
        int wave, table, unison;
        float pw;
    };
    // Widths off 0.5 and a five-copy unison are included because each adds a second step or
    // several phases to the cycle. The loop below adds each wavetable once.
    std::vector<Case> cases = { { Oscillator::waveSaw, 0, 1, 0.5f },      { Oscillator::wavePulse, 0, 1, 0.5f },
                                { Oscillator::wavePulse, 0, 1, 0.2f },    { Oscillator::waveTriangle, 0, 1, 0.5f },
                                { Oscillator::waveTriangle, 0, 1, 0.7f }, { Oscillator::waveSaw, 0, 5, 0.5f } };
    for (int table = 0; table < kWavetableCount; ++table)
        cases.push_back ({ Oscillator::waveWavetable, table, 1, 0.5f });

    for (const Case& c : cases)
    {
        // Zero spread: detuned copies would beat against each other and the sum would not repeat
        // after 100 samples.
        Oscillator osc = makeOscillator (c.wave, c.unison, 0.0f);
        osc.table = c.table;
        osc.position = 0.4f;
        const Output o = render (osc, 20000, 480.0f, c.pw);
        double peak = 0.0, samePeriod = 0.0, offByOne = 0.0;
        // Starts after 100 periods and stops at 19800, so that k + 101 stays inside the 20000
        // rendered samples.
        for (size_t k = 10000; k < 19800; ++k)
        {
            peak = std::max (peak, static_cast<double> (std::fabs (o.main[k])));
            samePeriod = std::max (samePeriod, static_cast<double> (std::fabs (o.main[k + 100] - o.main[k])));
            // The counter-check: a shift of 101 samples must be clearly worse than one of 100.
            // Without it an almost constant output would pass as periodic.
            offByOne = std::max (offByOne, static_cast<double> (std::fabs (o.main[k + 101] - o.main[k])));
        }
        if (peak == 0.0)
            continue; // the formant tables are silent at this pitch's level; nothing to measure
        EXPECT_LT (samePeriod, 1e-4 * peak) << waveName (c.wave) << " table " << c.table << " width " << c.pw;
        EXPECT_GT (offByOne, 0.01 * peak) << waveName (c.wave) << " table " << c.table << " width " << c.pw;
    }
}

// ---------------------------------------------------------------------------------------------
// Drift

TEST (OscillatorDrift, OffLeavesTheWalkAndItsGeneratorAlone)
{
    Oscillator osc = makeOscillator (Oscillator::waveSaw);
    // Arbitrary values that a render with drift at its default amount must hand back untouched.
    osc.driftWalk = 0.25f;
    osc.driftRng = 12345;
    render (osc, 1000, 300.0f);
    EXPECT_EQ (0.25f, osc.driftWalk);
    EXPECT_EQ (12345u, osc.driftRng);
}

TEST (OscillatorDrift, FullDriftWandersWithinFifteenCents)
{
    Oscillator osc = makeOscillator (Oscillator::waveSaw);
    osc.driftAmount = 1.0f;
    osc.driftWalk = 1.0f; // start at the edge to see the bound
    const float frequency = 100.0f;
    double lowest = 0.0, highest = 0.0;
    for (int block = 0; block < 4000; ++block)
    {
        // A block advances the phase by 100 * 256 / 48000, about 0.533 cycles. That is below one
        // cycle even at +15 cents, so the advance can be recovered from the phases at either end
        // of the block.
        const double before = osc.phase[0];
        render (osc, 256, frequency);
        double advance = osc.phase[0] - before;
        // Undoes a wrap within the block: from 0.8 to 0.3333 the difference is -0.4667, and
        // subtracting its floor of -1 gives 0.5333.
        advance -= std::floor (advance);
        // The measured advance against the undrifted one, as a frequency ratio turned into cents.
        const double cents = 1200.0 * std::log2 (advance / (frequency * 256.0 / kRate));
        lowest = std::min (lowest, cents);
        highest = std::max (highest, cents);
        // The walk is checked after each block, because the limit of 15 cents holds only while its
        // value stays within -1 to 1.
        ASSERT_LE (std::fabs (osc.driftWalk), 1.0f);
    }
    EXPECT_LE (highest, 15.0 + 1e-6);
    EXPECT_GE (lowest, -15.0 - 1e-6);
    EXPECT_GT (highest, 5.0); // started at the top of the walk
    // Proves movement: a walk stuck near its start would satisfy both bounds above. The 4000
    // blocks cover about 21 seconds.
    EXPECT_LT (lowest, highest - 1.0);
}

// ---------------------------------------------------------------------------------------------
// Seeds

TEST (OscillatorSeeds, AKeyAlwaysStartsTheSameWay)
{
    // Dirties an integrator and a pending sync correction before seeding, to show that reseeding
    // the phases clears such leftovers.
    auto seeded = [] (uint32_t key, uint64_t stream) {
        Oscillator osc = makeOscillator (Oscillator::waveSaw, 7, 20.0f);
        osc.triangleState[2] = 0.3f;
        osc.syncPending[4] = true;
        osc.seedPhases (key, stream, true, true);
        return osc;
    };
    const Oscillator a = seeded (60, 16), b = seeded (60, 16), otherKey = seeded (61, 16), otherStream = seeded (60, 32);
    for (int j = 0; j < 7; ++j)
    {
        EXPECT_EQ (a.phase[j], b.phase[j]);
        EXPECT_GE (a.phase[j], 0.0);
        EXPECT_LT (a.phase[j], 1.0);
        // Changing either the key or the stream must move each copy, not merely the first.
        EXPECT_NE (a.phase[j], otherKey.phase[j]);
        EXPECT_NE (a.phase[j], otherStream.phase[j]);
    }
    EXPECT_EQ (0.0f, a.triangleState[2]);
    EXPECT_FALSE (a.syncPending[4]);
    EXPECT_EQ (a.driftRng, b.driftRng);
    EXPECT_NE (a.driftRng, otherKey.driftRng);

    // The hash of the key and stream, its top 53 bits as the phase.
    const uint64_t h = mix64 (60ULL * 0x9E3779B97F4A7C15ULL + 0x4F58342D4B45ULL + 16ULL * 0xD1B54A32D192ED03ULL);
    // Shifting by 11 leaves 53 bits, as many as a double holds exactly, and dividing by 2^53 puts
    // the phase in the range from 0 up to but not including 1. Copy 0 hashes the stream number
    // itself, 16, while the drift generator uses 31, that is, stream + 15.
    EXPECT_EQ (static_cast<double> (h >> 11) / 9007199254740992.0, a.phase[0]);
    EXPECT_EQ (mix64 (60ULL * 0x9E3779B97F4A7C15ULL + 0x4F58342D4B45ULL + 31ULL * 0xD1B54A32D192ED03ULL), a.driftRng);
}

TEST (OscillatorSeeds, OnlyTheRequestedPartsAreReseeded)
{
    Oscillator osc = makeOscillator (Oscillator::waveSaw);
    osc.phase[3] = 0.77;
    osc.driftWalk = 0.5f;
    osc.driftRng = 99;
    // The third argument selects the phases and the fourth the drift. With both false the call
    // must change none of the values set above.
    osc.seedPhases (40, 16, false, false);
    EXPECT_EQ (0.77, osc.phase[3]);
    EXPECT_EQ (0.5f, osc.driftWalk);
    EXPECT_EQ (99u, osc.driftRng);
    // Reseeding the drift also returns the walk to zero; otherwise the same key would start at a
    // different pitch each time.
    osc.seedPhases (40, 16, false, true);
    EXPECT_EQ (0.77, osc.phase[3]);
    EXPECT_EQ (0.0f, osc.driftWalk);
    EXPECT_NE (99u, osc.driftRng);
}

TEST (OscillatorSeeds, SameSeedGivesTheSameSamples)
{
    for (int wave = 0; wave < 4; ++wave)
    {
        // Builds a new oscillator for each run, so equal results can come only from the seed and
        // the settings.
        auto run = [wave] {
            Oscillator osc = makeOscillator (wave, 5, 17.0f);
            osc.driftAmount = 0.7f;
            osc.stereoWidth = 0.5f;
            osc.seedPhases (64, 32, true, true);
            return render (osc, 2000, 330.0f, 0.4f);
        };
        const Output a = run(), b = run();
        EXPECT_EQ (a.main, b.main) << waveName (wave);
        EXPECT_EQ (a.side, b.side) << waveName (wave);
    }
}

TEST (OscillatorSeeds, PrepareAndPhaseResetReturnToTheStartOffsets)
{
    Oscillator osc = makeOscillator (Oscillator::waveTriangle, 7, 5.0f);
    osc.driftAmount = 1.0f;
    render (osc, 500, 250.0f);
    // resetPhases() is called after real use, when the phases and integrators have moved away from
    // their start values.
    osc.resetPhases();
    for (int j = 0; j < 7; ++j)
    {
        EXPECT_EQ (j * 0.01, osc.phase[j]);
        EXPECT_EQ (0.0f, osc.triangleState[j]);
    }
    // Preparing again, here at another rate, also returns the drift walk and its generator to
    // their fixed start.
    osc.prepare (44100.0);
    EXPECT_EQ (44100.0, osc.sampleRate);
    EXPECT_EQ (0.0f, osc.driftWalk);
    EXPECT_EQ (Oscillator::kDriftSeed, osc.driftRng);
}

// ---------------------------------------------------------------------------------------------
// Hard sync

TEST (OscillatorSync, MasterReportsItsWrapsWithTheRemainingFraction)
{
    Oscillator master = makeOscillator (Oscillator::waveSaw);
    // With an increment of 0.01 the very first sample wraps: 0.995 + 0.01 = 1.005, and 0.005 /
    // 0.01 = 0.5 of the sample remains after the wrap.
    master.phase[0] = 0.995;
    float frequency = 480.0f, pw = 0.5f, out[256], side[256], fractions[256];
    uint8_t flags[256];
    renderOscillatorBlock (master, 256, &frequency, &pw, nullptr, false, nullptr, out, side, flags, fractions, nullptr);
    int wraps = 0;
    double phase = 0.995;
    const double inc = 480.0 / kRate;
    for (int k = 0; k < 256; ++k)
    {
        // A wrap belongs to the sample during which the phase crosses 1, not to the one after it.
        // The slave depends on this convention.
        if (phase + inc >= 1.0)
        {
            ++wraps;
            ASSERT_EQ (1, flags[k]) << k;
            EXPECT_FLOAT_EQ (static_cast<float> ((phase + inc - 1.0) / inc), fractions[k]) << k;
            phase -= 1.0;
        }
        else
        {
            ASSERT_EQ (0, flags[k]) << k;
            EXPECT_EQ (0.0f, fractions[k]);
        }
        phase += inc;
    }
    // The wraps fall on samples 0, 100 and 200.
    EXPECT_EQ (3, wraps);
    EXPECT_NEAR (0.5f, fractions[0], 1e-6);
}

TEST (OscillatorSync, ResetRestartsEveryCopyAtItsOwnOffset)
{
    Oscillator slave = makeOscillator (Oscillator::waveSaw, 3, 0.0f);
    // All seven phases are moved off their offsets, including the four that are not in use, so
    // that the effect of the reset is visible on each.
    for (int j = 0; j < 7; ++j)
        slave.phase[j] = 0.5;
    float frequency = 1000.0f, pw = 0.5f, out[10], side[10];
    uint8_t flags[10] = {};
    float fractions[10] = {};
    // The reset sits on the last sample, so the phases read after the call are the restart values
    // with no further steps added.
    flags[9] = 1;
    fractions[9] = 0.25f;
    renderOscillatorBlock (slave, 10, &frequency, &pw, nullptr, false, flags, out, side, nullptr, nullptr, fractions);
    const double inc = 1000.0 / kRate;
    // Sounding copies restart at their offset and walk on for the quarter sample left: 0.25 * 1000
    // / 48000, about 0.0052. The idle copies 3 to 6 return to the bare offset.
    for (int j = 0; j < 7; ++j)
        EXPECT_DOUBLE_EQ (j < 3 ? j * 0.01 + 0.25 * inc : j * 0.01, slave.phase[j]) << j;

    // A missing fraction array counts as a reset at the very end of the sample.
    Oscillator noFraction = makeOscillator (Oscillator::waveSaw);
    renderOscillatorBlock (noFraction, 10, &frequency, &pw, nullptr, false, flags, out, side, nullptr, nullptr, nullptr);
    EXPECT_EQ (0.0, noFraction.phase[0]);
}

TEST (OscillatorSync, SyncToAnIdenticalMasterChangesNothing)
{
    // The slave resets exactly where it would have wrapped anyway: the reset's step corrections
    // must cancel the ones the wave applies at a natural wrap.
    for (int wave : { Oscillator::waveSaw, Oscillator::wavePulse, Oscillator::waveTriangle, Oscillator::waveWavetable })
    {
        Oscillator master = makeOscillator (Oscillator::waveSaw);
        Oscillator synced = makeOscillator (wave), free = makeOscillator (wave);
        // About 75 resets fall within the 8192 samples, enough for a small error at each one to
        // build up in the triangle's integrator.
        const std::vector<float> a = renderSynced (master, synced, 8192, 441.7f, 441.7f, 0.35f);
        const Output b = render (free, 8192, 441.7f, 0.35f);
        // A tolerance instead of equality, as the reset rebuilds the phase from a float fraction
        // while the free oscillator keeps a running double.
        EXPECT_LT (maxAbsDifference (a.data(), b.main.data(), a.size()), 2e-5) << waveName (wave);
    }
}

TEST (OscillatorSync, SyncedSlaveTakesTheMastersPitch)
{
    for (int wave = 0; wave < 4; ++wave)
    {
        Oscillator master = makeOscillator (Oscillator::waveSaw);
        Oscillator slave = makeOscillator (wave);
        // On its own the slave would repeat after about 73 samples; only the master's resets can
        // give it the period of 100 tested below.
        const std::vector<float> out = renderSynced (master, slave, 20000, 480.0f, 480.0f * 1.37f, 0.4f);
        double peak = 0.0, samePeriod = 0.0;
        for (size_t k = 10000; k < 19800; ++k)
        {
            peak = std::max (peak, static_cast<double> (std::fabs (out[k])));
            samePeriod = std::max (samePeriod, static_cast<double> (std::fabs (out[k + 100] - out[k])));
        }
        EXPECT_LT (samePeriod, 1e-4 * peak) << waveName (wave);
    }
}

TEST (OscillatorSync, SyncedWavesAliasFarLessThanNaiveSync)
{
    const int n = 4096, cycles = 93;
    const float masterFrequency = exactBinFrequency (cycles), slaveFrequency = masterFrequency * 1.7f;
    for (int wave : { Oscillator::waveSaw, Oscillator::wavePulse, Oscillator::waveTriangle })
    {
        Oscillator master = makeOscillator (Oscillator::waveSaw), slave = makeOscillator (wave);
        const std::vector<float> out = renderSynced (master, slave, 4 * n, masterFrequency, slaveFrequency);
        // As in the unsynced test, the last quarter is analysed. Its harmonics are those of the
        // master, hence the master's cycle count.
        const double share = spectrum::offHarmonicShare (spectrum::powerSpectrum (&out[3 * static_cast<size_t> (n)], n), cycles);

        std::vector<float> naive (static_cast<size_t> (n));
        double pm = 0.0, ps = 0.0;
        const double im = masterFrequency / kRate, is = slaveFrequency / kRate;
        for (int k = 0; k < n; ++k)
        {
            // The naive slave is a plain saw for the saw and a square for the pulse and the
            // triangle, with no correction at either the wrap or the reset.
            naive[static_cast<size_t> (k)] = wave == Oscillator::waveSaw ? static_cast<float> (2.0 * ps - 1.0) : (ps < 0.5 ? 1.0f : -1.0f);
            const bool wrap = pm + im >= 1.0;
            // Share of the sample left after the master's wrap. With im = 93 / 4096, about 0.0227,
            // and pm = 0.99, the sum passes 1 by 0.0127 and the share is about 0.56; the slave
            // then restarts at 0.56 * is.
            const double V = wrap ? (pm + im - 1.0) / im : 0.0;
            pm += im;
            pm -= std::floor (pm);
            ps = wrap ? V * is : ps + is - std::floor (ps + is);
        }
        const double naiveShare = spectrum::offHarmonicShare (spectrum::powerSpectrum (naive.data(), n), cycles);
        EXPECT_LT (share, naiveShare / 10.0) << waveName (wave);
    }
}

TEST (OscillatorSync, SyncedTriangleStaysCentred)
{
    // Each reset cuts a cycle of the integrated pulse short; the triangle restarts from its own
    // value at the restart phase, so the cut cycles do not pile up into a DC offset.
    for (float masterFrequency : { 100.0f, 1000.0f })
        for (float ratio : { 0.5f, 1.3f, 1.7f, 3.1f })
            for (float pw : { 0.3f, 0.5f })
            {
                // At ratio 0.5 the slave is reset after half a cycle and never reaches its own
                // wrap, while at 3.1 it wraps three times and is then cut early in the fourth
                // cycle.
                Oscillator master = makeOscillator (Oscillator::waveSaw), slave = makeOscillator (Oscillator::waveTriangle);
                const std::vector<float> out = renderSynced (master, slave, 96000, masterFrequency, masterFrequency * ratio, pw);
                double mean = 0.0, peak = 0.0;
                // The second half of the render, after the integrator has settled; its 48000
                // samples hold whole master periods at both master frequencies.
                for (size_t k = 48000; k < out.size(); ++k)
                {
                    mean += out[k];
                    peak = std::max (peak, static_cast<double> (std::fabs (out[k])));
                }
                mean /= 48000.0;
                EXPECT_LT (std::fabs (mean), 0.1) << masterFrequency << " Hz, ratio " << ratio << ", width " << pw;
                EXPECT_LT (peak, 1.2) << masterFrequency << " Hz, ratio " << ratio << ", width " << pw;
            }
}

TEST (OscillatorSync, CarriedCorrectionIsAppliedInTheNextBlock)
{
    // A reset on the last sample of a block leaves half of its step correction for the first
    // sample of the next block: rendering one long block or two short ones gives the same.
    for (int wave : { Oscillator::waveSaw, Oscillator::wavePulse, Oscillator::waveTriangle, Oscillator::waveWavetable })
    {
        Oscillator whole = makeOscillator (wave), split = makeOscillator (wave);
        float frequency = 700.0f, pw = 0.5f, a[64], b[64], side[64];
        uint8_t flags[64] = {};
        float fractions[64] = {};
        // The reset is placed on sample 31, the last one of the first short block.
        flags[31] = 1;
        fractions[31] = 0.6f;
        renderOscillatorBlock (whole, 64, &frequency, &pw, nullptr, false, flags, a, side, nullptr, nullptr, fractions);
        renderOscillatorBlock (split, 32, &frequency, &pw, nullptr, false, flags, b, side, nullptr, nullptr, fractions);
        // Shows that a correction really is waiting at the block border; without this the
        // comparison could pass with nothing carried over.
        EXPECT_TRUE (split.syncPending[0]);
        // Flags, fractions and output move on by 32 together, so that each sample keeps its own
        // sync data.
        renderOscillatorBlock (split, 32, &frequency, &pw, nullptr, false, flags + 32, b + 32, side, nullptr, nullptr, fractions + 32);
        for (int k = 0; k < 64; ++k)
            EXPECT_FLOAT_EQ (a[k], b[k]) << waveName (wave) << " sample " << k;
    }
}

// ---------------------------------------------------------------------------------------------
// Extremes

TEST (OscillatorExtremes, OutputStaysFiniteAndBounded)
{
    // Holds both ends of the clamped range, 0.01 Hz and 21600 Hz, and values beyond each end, zero
    // and a negative frequency included. The widths likewise include both limits, 0.05 and 0.95,
    // and values outside them.
    const float frequencies[] = { 0.0f, 0.01f, 20.0f, 21600.0f, 1.0e30f, -5.0f };
    const float widths[] = { 0.0f, 0.05f, 0.95f, 1.0f };
    for (int wave = 0; wave < 4; ++wave)
        for (float frequency : frequencies)
            for (float pw : widths)
                for (bool sync : { false, true })
                {
                    // At 17000 Hz the master wraps about every third sample, so resets crowd
                    // together and their corrections meet.
                    Oscillator master = makeOscillator (Oscillator::waveSaw, 7, 30.0f);
                    Oscillator osc = makeOscillator (wave, 7, 30.0f);
                    // Drift, stereo width, warp, symmetry and position are pushed to an end of
                    // their range at once, since problems may show only in combination.
                    osc.driftAmount = 1.0f;
                    osc.stereoWidth = 1.0f;
                    osc.warp = 1.0f;
                    osc.symmetry = 0.0f;
                    osc.position = 1.0f;
                    osc.table = 16;
                    std::vector<float> out;
                    if (sync)
                        out = renderSynced (master, osc, 2048, 17000.0f, frequency, pw);
                    else
                        out = render (osc, 2048, frequency, pw).main;
                    // Near Nyquist the band-limited pulse of a synced Triangle no longer integrates
                    // to the ideal shape between resets, and the leaky integrator (gain up to
                    // 4 x 0.46 / (1 - 0.999)) turns the small difference into a DC offset, which
                    // the voice's DC blocker removes.
                    const float bound = sync && wave == Oscillator::waveTriangle ? 4.0f * 0.46f / 0.001f * 3.0f : 20.0f;
                    // The limit works out at 5520 for a synced triangle and is 20 otherwise.
                    // Finiteness is tested separately so that a NaN is reported as such.
                    for (float s : out)
                        ASSERT_TRUE (std::isfinite (s) && std::fabs (s) < bound)
                            << waveName (wave) << " f " << frequency << " pw " << pw << " sync " << sync << " gave " << s;
                }
}

// One block of a non-finite frequency, pulse width, unison spread or wavetable position (as a
// broken modulation or a direct write would deliver) leaves no trace: from the next finite value
// on, every wave plays as an oscillator that never saw it (the same harmonics; a spread is checked
// on three copies, whose sum depends on where their phases ended, so by its level alone), with
// its phases, integrators and carried corrections finite.
TEST (OscillatorInputs, NonFiniteInputsRecoverAtTheNextFiniteValue)
{
    enum Input { frequencyInput, widthInput, spreadInput, positionInput };
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // 41 whole cycles fit in 4096 samples, so the harmonics fall exactly on bins 41, 82 and 123,
    // which are read below.
    const float frequency = exactBinFrequency (41), pw = 0.3f, position = 0.4f;
    // Renders a single block and drops the sound; only the state it leaves in `osc` matters.
    auto settle = [&] (Oscillator& osc, float f, float w, float p) {
        float out[256], side[256];
        renderOscillatorBlock (osc, 256, &f, &w, &p, false, nullptr, out, side, nullptr, nullptr, nullptr);
    };
    auto play = [&] (Oscillator& osc) {
        std::vector<float> out (8192), side (8192);
        for (int start = 0; start < 8192; start += 256)
            renderOscillatorBlock (osc, 256, &frequency, &pw, &position, false, nullptr, &out[static_cast<size_t> (start)],
                                   &side[static_cast<size_t> (start)], nullptr, nullptr, nullptr);
        // Returns the last 4096 samples, which gives filters and integrators the same length of
        // time to recover before anything is measured.
        return std::vector<float> (out.begin() + 4096, out.end());
    };
    for (int wave = 0; wave < 4; ++wave)
    {
        Oscillator reference = makeOscillator (wave);
        reference.table = 7;
        const std::vector<float> expected = play (reference);
        const std::vector<double> expectedPower = spectrum::powerSpectrum (expected.data(), 4096);
        for (const Input input : { frequencyInput, widthInput, spreadInput, positionInput })
            for (const float bad : { nan, inf, -inf })
            {
                SCOPED_TRACE (std::string (waveName (wave)) + " input " + std::to_string (input) + " value " + std::to_string (bad));
                // Spread has no effect on a single copy, so its case needs several; the other
                // inputs use one copy to allow a direct comparison with the reference.
                const int copies = input == spreadInput ? 3 : 1;
                Oscillator osc = makeOscillator (wave, copies, 10.0f);
                osc.table = 7;
                // A good block first, so the bad value meets an oscillator that is already running
                // instead of one in its start state.
                settle (osc, frequency, pw, position);
                if (input == spreadInput)
                    osc.setUnison (copies, bad);
                settle (osc, input == frequencyInput ? bad : frequency, input == widthInput ? bad : pw,
                        input == positionInput ? bad : position);
                // The spread is not among the inputs of a block, so its next finite value has to
                // be delivered through setUnison().
                osc.setUnison (copies, 10.0f);
                const std::vector<float> out = play (osc);
                // Looks at the idle copies as well, since a non-finite value left there would
                // sound once the unison count grows. A NaN phase fails both comparisons.
                for (int j = 0; j < kOscillatorMaxUnison; ++j)
                {
                    ASSERT_TRUE (osc.phase[j] >= 0.0 && osc.phase[j] < 1.0) << "copy " << j << " phase " << osc.phase[j];
                    ASSERT_TRUE (std::isfinite (osc.triangleState[j]) && std::isfinite (osc.syncCarry[j]));
                }
                if (input == spreadInput)
                {
                    double sum = 0.0;
                    for (float x : out)
                        sum += static_cast<double> (x) * x;
                    // The root mean square of the three copies; 0.2 only rules out silence or near
                    // cancellation.
                    EXPECT_GT (std::sqrt (sum / 4096.0), 0.2);
                    continue;
                }
                const std::vector<double> power = spectrum::powerSpectrum (out.data(), 4096);
                // Amplitudes are compared, not samples: the bad block may leave the phase
                // elsewhere, which shifts the wave but does not change its harmonics.
                for (const size_t bin : { size_t (41), size_t (82), size_t (123) })
                    EXPECT_NEAR (spectrum::binAmplitude (power, bin, 4096), spectrum::binAmplitude (expectedPower, bin, 4096), 0.02)
                        << "harmonic at bin " << bin;
            }
    }
}

// A note held for ten minutes keeps its spectrum: every wave near the top of the range, at
// 22.05 kHz, sounds at the end as after the first second (no phase drifts off).
TEST (OscillatorHeldNote, KeepsItsSpectrumForTenMinutes)
{
    constexpr double kLowRate = 22050.0;
    constexpr int kWindow = 4096;
    const float frequency = 4186.0f, pw = 0.3f;
    // 600 * 22050 = 13230000 samples for each wave.
    const int total = static_cast<int> (600.0 * kLowRate);
    for (int wave = 0; wave < 4; ++wave)
    {
        SCOPED_TRACE (waveName (wave));
        Oscillator osc;
        osc.prepare (kLowRate);
        osc.wave = wave;
        osc.table = 4;
        std::vector<float> early (kWindow), late (kWindow);
        float out[256], side[256];
        // The total is no multiple of 256, so the last block runs 80 samples past the end; the
        // window checks below drop them.
        for (int start = 0; start < total; start += 256)
        {
            renderOscillatorBlock (osc, 256, &frequency, &pw, nullptr, false, nullptr, out, side, nullptr, nullptr, nullptr);
            for (int k = 0; k < 256; ++k)
            {
                // Index into the early window, which opens one second in. That is not a block
                // border, so each sample is placed on its own.
                const int at = start + k - static_cast<int> (kLowRate);
                if (at >= 0 && at < kWindow)
                    early[static_cast<size_t> (at)] = out[k];
                // Index into the late window, which ends exactly at `total`; negative before the
                // window opens.
                const int fromEnd = start + k - (total - kWindow);
                if (fromEnd >= 0 && fromEnd < kWindow)
                    late[static_cast<size_t> (fromEnd)] = out[k];
            }
        }
        // Powers per band do not depend on where in its cycle the wave stands, so the two windows
        // need not start at the same phase.
        const spectrum::BandDifference d = spectrum::bandDifference (spectrum::bandPowers (early.data(), kWindow),
                                                                     spectrum::bandPowers (late.data(), kWindow));
        EXPECT_NEAR (d.totalDb, 0.0, 0.2);
        // A single band may move by up to 1 dB while the total must hold within 0.2, so a shift of
        // energy between bands is caught even when the overall level stays the same.
        EXPECT_NEAR (d.worstBandDb, 0.0, 1.0);
    }
}
