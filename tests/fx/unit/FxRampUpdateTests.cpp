// A unit that updates its design every few samples while a parameter ramps must sound like the
// same unit updating on every sample: for each unit kind that spreads its updates and each of its
// continuous parameters, a ramp (moved again while it runs, across uneven blocks) rendered both
// ways differs by no more than -90 dB of the output's level (a ramp on a value snapped to steps
// not at all). The block path through the ramps and fades gives exactly the samples of the
// single-sample form, for those ramps, for switches that fade, and for the units that update on
// every sample.

#include "fx/unit/FxUnitFactory.h"
#include "fx/support/FxTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <memory>
#include <utility>
#include <vector>

namespace
{
constexpr int32_t kModulation = 1, kDelay = 2, kReverb = 3, kDistortion = 4, kCompressor = 5, kWah = 6, kEq = 7,
                  kFilter = 8;

struct RampCase
{
    const char* name;
    int32_t kind;
    int32_t k;
    float from, to;
    std::vector<std::pair<int32_t, float>> setting;   // other parameters, (k, real value)
    int32_t oversampling = 1;
};

const RampCase kCases[] = {
    { "ChorusRate", kModulation, 1, 0.3f, 3.0f, {} },
    { "ChorusDepth", kModulation, 2, 0.2f, 0.9f, {} },
    { "ChorusFeedback", kModulation, 3, 0.0f, 0.6f, {} },
    { "ChorusMix", kModulation, 4, 0.2f, 0.8f, {} },
    { "ChorusStereo", kModulation, 5, 0.0f, 1.0f, {} },
    { "FlangerRate", kModulation, 1, 0.2f, 2.0f, { { 0, 1.0f }, { 3, 0.5f } } },
    { "FlangerDepth", kModulation, 2, 0.2f, 0.9f, { { 0, 1.0f } } },
    { "PhaserRate", kModulation, 1, 0.3f, 4.0f, { { 0, 2.0f } } },
    { "PhaserDepth", kModulation, 2, 0.5f, 0.9f, { { 0, 2.0f } } },
    { "PhaserFeedback", kModulation, 3, 0.1f, 0.8f, { { 0, 2.0f } } },
    { "DelayWidth", kDelay, 1, 0.2f, 1.0f, { { 0, 0.0f } } },
    { "DelayFeedback", kDelay, 2, 0.1f, 0.8f, { { 0, 0.0f } } },
    { "DelayMix", kDelay, 3, 0.1f, 0.8f, { { 0, 0.0f } } },
    { "DelayLowCut", kDelay, 4, 50.0f, 800.0f, { { 0, 0.0f } } },
    { "DelayHighCut", kDelay, 5, 2000.0f, 12000.0f, { { 0, 0.0f } } },
    { "DelayWobbleRate", kDelay, 7, 0.5f, 4.0f, { { 0, 0.0f }, { 8, 0.5f } } },
    { "DelayWobbleDepth", kDelay, 8, 0.1f, 0.8f, { { 0, 0.0f }, { 7, 2.0f } } },
    { "ReverbSize", kReverb, 1, 0.2f, 0.9f, {} },
    { "ReverbSizeShimmerMode", kReverb, 1, 0.1f, 1.0f, { { 0, 3.0f }, { 5, 0.4f } } },
    { "ReverbMix", kReverb, 2, 0.1f, 0.8f, {} },
    { "ReverbDamping", kReverb, 3, 0.1f, 0.9f, {} },
    { "ReverbWidth", kReverb, 4, 0.2f, 1.0f, {} },
    { "ReverbShimmer", kReverb, 5, 0.1f, 0.6f, { { 0, 3.0f } } },
    { "ReverbPreDelay", kReverb, 6, 0.0f, 60.0f, {} },
    { "ReverbLowCut", kReverb, 7, 100.0f, 800.0f, {} },
    { "DistortionDrive", kDistortion, 2, 0.1f, 0.9f, { { 4, 0.8f } } },
    { "DistortionTone", kDistortion, 3, 0.1f, 0.9f, { { 2, 0.6f }, { 4, 0.8f } } },
    { "DistortionMix", kDistortion, 4, 0.1f, 0.9f, { { 2, 0.6f } } },
    { "DistortionAsymmetry", kDistortion, 5, -0.8f, 0.8f, { { 1, 1.0f }, { 2, 0.6f }, { 4, 0.8f } } },
    { "DistortionFocus", kDistortion, 0, 0.6f, 0.95f, { { 1, 2.0f }, { 2, 0.5f }, { 4, 0.8f } } },
    { "DistortionDrive2x", kDistortion, 2, 0.1f, 0.9f, { { 1, 1.0f }, { 4, 0.8f } }, 2 },
    { "DistortionMix4x", kDistortion, 4, 0.2f, 1.0f, { { 2, 0.6f } }, 4 },
    { "ExciterDrive", kDistortion, 2, 0.1f, 0.9f, { { 1, 4.0f }, { 4, 0.8f } } },
    { "ExciterTone", kDistortion, 3, 0.1f, 0.9f, { { 1, 4.0f }, { 2, 0.6f }, { 4, 0.8f } } },
    { "BitcrusherMix", kDistortion, 4, 0.1f, 0.9f, { { 1, 3.0f }, { 2, 0.5f } } },
    { "BitcrusherDrive", kDistortion, 2, 0.1f, 0.9f, { { 1, 3.0f } } },
    { "CompressorThreshold", kCompressor, 0, -40.0f, -10.0f, {} },
    { "CompressorSideChain", kCompressor, 1, 50.0f, 300.0f, { { 0, -30.0f } } },
    { "CompressorRatio", kCompressor, 2, 2.0f, 10.0f, { { 0, -30.0f } } },
    { "CompressorAttack", kCompressor, 3, 1.0f, 50.0f, { { 0, -30.0f } } },
    { "CompressorRelease", kCompressor, 4, 20.0f, 400.0f, { { 0, -30.0f } } },
    { "CompressorMakeup", kCompressor, 5, 0.0f, 12.0f, { { 0, -30.0f } } },
    { "WahSensitivity", kWah, 0, 0.1f, 0.9f, {} },
    { "WahMix", kWah, 1, 0.2f, 0.9f, {} },
    { "WahMinimum", kWah, 2, 150.0f, 900.0f, {} },
    { "WahRange", kWah, 3, 500.0f, 5000.0f, {} },
    { "WahResonance", kWah, 4, 0.1f, 0.9f, {} },
    { "WahAttack", kWah, 5, 1.0f, 50.0f, {} },
    { "WahRelease", kWah, 6, 20.0f, 400.0f, {} },
    { "EqHighPassFrequency", kEq, 1, 30.0f, 400.0f, {} },
    { "EqHighPassQ", kEq, 2, 0.6f, 3.0f, { { 1, 200.0f } } },
    { "EqLowPassFrequency", kEq, 3, 3000.0f, 15000.0f, {} },
    { "EqLowPassQ", kEq, 4, 0.6f, 3.0f, { { 3, 4000.0f } } },
    { "EqMid1Frequency", kEq, 6, 100.0f, 2000.0f, { { 7, 9.0f } } },
    { "EqMid1Gain", kEq, 7, -12.0f, 12.0f, {} },
    { "EqMid1Q", kEq, 8, 0.5f, 4.0f, { { 7, 9.0f } } },
    { "EqMid2Frequency", kEq, 9, 1000.0f, 8000.0f, { { 10, -9.0f } } },
    { "EqMid2Gain", kEq, 10, 12.0f, -12.0f, {} },
    { "EqMid2Q", kEq, 11, 0.5f, 4.0f, { { 10, -9.0f } } },
    { "FilterMix", kFilter, 1, 0.2f, 0.9f, {} },
    { "FilterCutoff", kFilter, 2, 300.0f, 5000.0f, {} },
    { "FilterResonance", kFilter, 3, 0.1f, 0.8f, {} },
    { "FilterLfoRate", kFilter, 4, 0.5f, 5.0f, { { 5, 0.5f } } },
    { "FilterLfoDepth", kFilter, 5, 0.1f, 0.8f, { { 4, 3.0f } } },
};

// Cases beyond the table above for the block path: a ramp that turns the distortion's oversampling
// on, and switches, whose change fades the unit out and in (the equaliser's turns the unit off).
const RampCase kBlockPathCases[] = {
    { "ReverbSize", kReverb, 1, 0.2f, 0.9f, {} },
    { "DistortionMixFromDry2x", kDistortion, 4, 0.0f, 0.7f, { { 2, 0.6f } }, 2 },
    { "ModulationType", kModulation, 0, 0.0f, 2.0f, {} },
    { "ModulationSync", kModulation, 6, 0.0f, 4.0f, {} },
    { "FilterType", kFilter, 0, 0.0f, 2.0f, { { 2, 800.0f } } },
    { "EqMidSwitch", kEq, 5, 1.0f, 0.0f, { { 0, 0.0f }, { 7, 9.0f } } },
};

// How a rig drives its unit: the single-sample form, or the block path as the chain runs it.
enum class Drive
{
    EachSample,
    Block
};

// A unit of a case's kind with the case's settings, the ramped parameter at its start.
struct RampRig
{
    std::unique_ptr<FxUnit> unit;
    std::vector<float> values;

    RampRig (const RampCase& c, int32_t interval) : unit (createFxUnit (c.kind)), values (fxtest::defaultSlotValues (c.kind))
    {
        if (interval > 0)
            unit->rampUpdateInterval = interval;
        unit->prepare (48000.0, 256);
        for (const auto& [k, real] : c.setting)
            values[static_cast<size_t> (k)] = fxtest::normalised (c.kind, k, real);
        values[static_cast<size_t> (c.k)] = fxtest::normalised (c.kind, c.k, c.from);
        unit->beginBlock (values.data(), true, 120.0, 48000.0, c.oversampling);
    }

    // Blocks of uneven lengths of a tone with noise; the parameter moves to the case's end once
    // the unit has settled and its echoes have come back (after about 7,000 samples), and back
    // towards the start while that ramp runs.
    // Through either drive, the unit is left out of the samples where it is inactive, as the
    // chain leaves it.
    std::vector<float> render (const RampCase& c, Drive drive = Drive::EachSample)
    {
        std::vector<float> out;
        uint32_t noise = 7u;
        double phase = 0.0;
        const int lengths[] = { 256, 100, 37, 256, 1, 200, 256, 64 };
        for (int block = 0; block < 112; ++block)
        {
            if (block == 48)
                values[static_cast<size_t> (c.k)] = fxtest::normalised (c.kind, c.k, c.to);
            if (block == 56)
                values[static_cast<size_t> (c.k)] = fxtest::normalised (c.kind, c.k, 0.5f * (c.from + c.to));
            unit->beginBlock (values.data(), false, 120.0, 48000.0, c.oversampling);
            const int n = lengths[block % 8];
            float left[256], right[256];
            for (int i = 0; i < n; ++i)
            {
                noise = noise * 1664525u + 1013904223u;
                const float x = static_cast<float> (noise >> 8) / 8388608.0f - 1.0f;
                const float s = static_cast<float> (std::sin (phase));
                phase += 6.283185307179586 * 330.0 / 48000.0;
                left[i] = 0.3f * (0.7f * s + 0.3f * x);
                right[i] = 0.3f * (0.7f * s - 0.3f * x);
            }
            if (drive == Drive::Block)
                unit->processSmoothedBlock (left, right, n);
            else
                for (int i = 0; i < n && unit->isActive(); ++i)
                {
                    const FxStereoSample y = unit->processSmoothedSample (left[i], right[i]);
                    left[i] = y.l;
                    right[i] = y.r;
                }
            for (int i = 0; i < n; ++i)
            {
                out.push_back (left[i]);
                out.push_back (right[i]);
            }
        }
        return out;
    }
};

double levelDb (double energy, double reference)
{
    return 10.0 * std::log10 (std::max (energy, 1e-300) / reference);
}
} // namespace

TEST (FxRampUpdates, SpreadUpdatesSoundLikeUpdatesOnEverySample)
{
    for (const RampCase& c : kCases)
    {
        SCOPED_TRACE (c.name);
        RampRig spread (c, 0);
        RampRig everySample (c, 1);
        ASSERT_GT (spread.unit->rampUpdateInterval, 1);
        const std::vector<float> a = spread.render (c);
        const std::vector<float> b = everySample.render (c);
        ASSERT_EQ (a.size(), b.size());
        double output = 0.0, difference = 0.0;
        for (size_t i = 0; i < a.size(); ++i)
        {
            output += static_cast<double> (b[i]) * b[i];
            difference += (static_cast<double> (a[i]) - b[i]) * (static_cast<double> (a[i]) - b[i]);
        }
        ASSERT_GT (output, 0.0);
        const double db = levelDb (difference, output);
        EXPECT_LE (db, -90.0);
        // A value snapped to steps updates on every sample that can change its step: exactly.
        if (findFxParamSpec (c.kind, c.k)->definition->getNormalisableRange().interval > 0.0f)
            EXPECT_EQ (difference, 0.0);
        std::printf ("%-24s %7.1f dB\n", c.name, db);
    }
}

TEST (FxRampUpdates, BlockPathGivesTheSamplesOfTheSingleSampleForm)
{
    std::vector<RampCase> cases (std::begin (kCases), std::end (kCases));
    cases.insert (cases.end(), std::begin (kBlockPathCases), std::end (kBlockPathCases));
    for (const RampCase& c : cases)
        for (const int32_t interval : { 0, 1 })
        {
            SCOPED_TRACE (std::string (c.name) + (interval == 1 ? ", updates on every sample" : ""));
            RampRig single (c, interval);
            RampRig block (c, interval);
            const std::vector<float> a = single.render (c, Drive::EachSample);
            const std::vector<float> b = block.render (c, Drive::Block);
            ASSERT_EQ (a.size(), b.size());
            size_t differing = 0;
            for (size_t i = 0; i < a.size(); ++i)
                differing += std::memcmp (&a[i], &b[i], sizeof (float)) != 0 ? 1 : 0;
            EXPECT_EQ (differing, 0u);
        }
}
