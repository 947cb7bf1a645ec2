// Every effect kind through the factory: finite and bounded at the ends of every parameter and
// at every sample rate the instrument runs at, switched in and out of a slot while audio runs
// without a click, and playing again after a non-finite sample and the reset it brings.

#include "engine/core/DspPrimitives.h"
#include "fx/chain/FxChainRebuild.h"
#include "fx/unit/FxUnitFactory.h"
#include "fx/support/FxTestSupport.h"
#include "params/FxParamCatalogue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
constexpr int32_t kKinds[] = { 1, 2, 3, 4, 5, 6, 7, 8 };

int32_t specCount (int32_t kind)
{
    return static_cast<int32_t> (getFxParamCatalogue()[static_cast<size_t> (kind)].size());
}

// Full-scale noise, then a full-scale sine, then silence.
std::vector<float> testSignal (double sampleRate, uint32_t seed)
{
    const size_t part = static_cast<size_t> (0.07 * sampleRate);
    std::vector<float> x (3 * part, 0.0f);
    uint32_t state = seed;
    for (size_t i = 0; i < part; ++i)
    {
        state = state * 1664525u + 1013904223u;
        x[i] = static_cast<float> (state >> 8) / 8388608.0f - 1.0f;
        x[part + i] = static_cast<float> (std::sin (6.283185307179586 * 3000.0 * static_cast<double> (i) / sampleRate));
    }
    return x;
}

// Normalised slot values to try: all at the bottom, all at the top, and the defaults with one
// parameter at either end.
std::vector<std::vector<float>> extremeSettings (int32_t kind)
{
    const std::vector<float> defaults = fxtest::defaultSlotValues (kind);
    std::vector<std::vector<float>> settings = { std::vector<float> (FxUnit::kParams, 0.0f), std::vector<float> (FxUnit::kParams, 1.0f) };
    for (int32_t k = 0; k < specCount (kind); ++k)
        for (float end : { 0.0f, 1.0f })
        {
            settings.push_back (defaults);
            settings.back()[static_cast<size_t> (k)] = end;
        }
    return settings;
}

TEST (FxUnitKinds, FactoryMakesAUnitOfEveryKind)
{
    EXPECT_EQ (createFxUnit (0), nullptr);
    for (int32_t kind : kKinds)
    {
        const auto unit = createFxUnit (kind);
        ASSERT_NE (unit, nullptr) << kind;
        EXPECT_EQ (unit->typeId(), kind);
    }
}

TEST (FxUnitKinds, FiniteAndBoundedAtTheEndsOfEveryParameterAndEveryRate)
{
    for (double sampleRate : { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        const std::vector<float> signal = testSignal (sampleRate, 12345u);
        const int oversampling = oversamplingFactor (4, sampleRate);
        for (int32_t kind : kKinds)
        {
            const auto settings = extremeSettings (kind);
            for (size_t s = 0; s < settings.size(); ++s)
            {
                const auto unit = createFxUnit (kind);
                unit->prepare (sampleRate, 256);
                const double tempo = s == 0 ? 1.0 : (s == 1 ? 300.0 : 120.0);
                std::vector<float> l = signal, r = signal;
                std::reverse (r.begin(), r.end());
                float peak = 0.0f;
                for (size_t done = 0; done < l.size(); done += 256)
                {
                    const int n = static_cast<int> (std::min<size_t> (256, l.size() - done));
                    unit->beginBlock (settings[s].data(), done == 0, tempo, sampleRate, oversampling);
                    unit->processBlock (l.data() + done, r.data() + done, n);
                    for (int i = 0; i < n; ++i)
                    {
                        const float a = std::max (std::fabs (l[done + static_cast<size_t> (i)]), std::fabs (r[done + static_cast<size_t> (i)]));
                        ASSERT_TRUE (std::isfinite (a)) << "kind " << kind << " setting " << s << " at " << sampleRate << " Hz, sample " << done + static_cast<size_t> (i);
                        peak = std::max (peak, a);
                    }
                }
                EXPECT_LT (peak, 100.0f) << "kind " << kind << " setting " << s << " at " << sampleRate << " Hz";
            }
        }
    }
}

TEST (FxUnitKinds, BlockProcessingGivesTheSamplesOfProcessingOneAtATime)
{
    const std::vector<float> signal = testSignal (48000.0, 777u);
    for (int32_t kind : kKinds)
    {
        const auto settings = extremeSettings (kind);
        for (size_t s = 0; s < settings.size(); ++s)
            for (int oversampling : { 1, 4 })
            {
                const auto one = createFxUnit (kind), block = createFxUnit (kind);
                one->prepare (48000.0, 256);
                block->prepare (48000.0, 256);
                one->beginBlock (settings[s].data(), true, 120.0, 48000.0, oversampling);
                block->beginBlock (settings[s].data(), true, 120.0, 48000.0, oversampling);
                std::vector<float> l (signal.begin(), signal.begin() + 2000), r = l;
                std::reverse (r.begin(), r.end());
                std::vector<float> expectedL = l, expectedR = r;
                for (size_t i = 0; i < l.size(); ++i)
                {
                    const FxStereoSample y = one->processSample (l[i], r[i]);
                    expectedL[i] = y.l;
                    expectedR[i] = y.r;
                }
                block->processBlock (l.data(), r.data(), 0);
                for (size_t done = 0; done < l.size(); done += 256)
                    block->processBlock (l.data() + done, r.data() + done, static_cast<int> (std::min<size_t> (256, l.size() - done)));
                ASSERT_EQ (l, expectedL) << "kind " << kind << " setting " << s << " at " << oversampling << "x";
                ASSERT_EQ (r, expectedR) << "kind " << kind << " setting " << s << " at " << oversampling << "x";
            }
    }
}

// A part whose slot takes a kind and gives it back while a 110 Hz tone plays, rebuilt the way the
// message thread rebuilds it, and switched off and on in between.
struct SwitchingRig
{
    fxtest::ChainRig chain;
    std::atomic<uint64_t> blockCounter { 0 };
    double builtRate = 0.0;
    std::vector<float> output;
    std::vector<size_t> switches; // first output sample of each block that starts a fade
    double phase = 0.0;

    void play (int blocks)
    {
        for (int b = 0; b < blocks; ++b)
        {
            float l[256], r[256];
            for (int i = 0; i < 256; ++i)
            {
                l[i] = r[i] = 0.5f * static_cast<float> (std::sin (phase));
                phase += 6.283185307179586 * 110.0 / 48000.0;
            }
            chain.block (l, r, 256);
            blockCounter.store (chain.settings.blockCounter);
            output.insert (output.end(), l, l + 256);
        }
    }

    void rebuild()
    {
        FxRebuildSettings settings;
        settings.engineSampleRate = 48000.0;
        settings.maxBlockSize = 256;
        ASSERT_TRUE (rebuildFxSlots (chain.part(), settings, builtRate, blockCounter,
                                     [this] (int32_t s) { return chain.rig.get ("fxSlot" + std::to_string (s + 1)); }));
    }

    void markSwitch() { switches.push_back (output.size()); }

    // The largest step within the 10 ms fade of each switch. Later on, the onset of a delayed copy
    // of the tone (the chorus reads 12 ms behind, the delay up to 2.5 s) is the effect's sound,
    // not the switch.
    float largestStepWhileSwitching() const
    {
        float step = 0.0f;
        for (size_t start : switches)
            for (size_t i = std::max<size_t> (start, 1); i < std::min (output.size(), start + 480); ++i)
                step = std::max (step, std::fabs (output[i] - output[i - 1]));
        return step;
    }
};

TEST (FxUnitKinds, EveryKindSwitchesInAndOutWhileAudioRunsWithoutAClick)
{
    // The tone itself moves by at most 0.5 x 2 pi x 110 / 48000 = 0.0072 per sample.
    // Each kind in a slot of its own: kind k in slot k.
    for (int32_t kind : kKinds)
    {
        const int slot = kind - 1;
        SwitchingRig rig;
        rig.play (20);
        rig.chain.setSlot (slot, kind, fxtest::defaultSlotValues (kind));
        rig.play (1);
        rig.rebuild();
        const FxUnit* unit = rig.chain.chain().audioUnits[slot].load();
        ASSERT_NE (unit, nullptr) << "kind " << kind;
        EXPECT_EQ (unit->typeId(), kind);
        rig.markSwitch();
        rig.play (40);
        rig.chain.enable (slot, false);
        rig.markSwitch();
        rig.play (10);
        rig.chain.enable (slot, true);
        rig.markSwitch();
        rig.play (10);
        rig.chain.setSlot (slot, 0, std::vector<float> (FxUnit::kParams, 0.0f));
        rig.markSwitch();
        rig.play (1);
        rig.rebuild();
        EXPECT_EQ (rig.chain.chain().audioUnits[slot].load(), nullptr);
        rig.play (20);
        ASSERT_EQ (rig.switches.size(), 4u);
        EXPECT_LT (rig.largestStepWhileSwitching(), 0.02f) << "kind " << kind;
    }
}

// A non-finite input sample makes the chain output silence and ask for the part's effects to be
// reset; after that one reset, at the next block start, every kind must play the tone again
// (with each state the bad sample reached cleared), not silence the part for good.
TEST (FxUnitKinds, EveryKindPlaysAgainAfterANonFiniteSampleAndOneReset)
{
    struct Case
    {
        int32_t kind;
        std::vector<std::pair<int32_t, float>> reals;   // (k, real value) over the defaults
    };
    std::vector<Case> cases;
    for (int32_t kind : kKinds)
        cases.push_back ({ kind, {} });
    // The distortion's types with the focus away from the centre, below and above it.
    for (float type : { 0.0f, 1.0f, 2.0f, 3.0f, 4.0f })
        for (float focus : { 0.2f, 0.8f })
            cases.push_back ({ 4, { { 0, focus }, { 1, type }, { 4, 0.8f } } });

    for (const Case& c : cases)
        for (const float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
            for (int oversampling : { 1, 2 })
            {
                SwitchingRig rig;
                rig.chain.settings.oversampling = oversampling;
                std::vector<float> values = fxtest::defaultSlotValues (c.kind);
                for (const auto& [k, real] : c.reals)
                    values[static_cast<size_t> (k)] = fxtest::normalised (c.kind, k, real);
                rig.chain.setSlot (0, c.kind, values);
                rig.rebuild();
                std::string name = "kind " + std::to_string (c.kind);
                for (const auto& [k, real] : c.reals)
                    name += " P" + std::to_string (k + 1) + "=" + std::to_string (real);
                name += std::string (std::isnan (bad) ? " NaN" : " inf") + " at " + std::to_string (oversampling) + "x";

                auto playBlocks = [&rig, bad] (int blocks, bool badFirst) {
                    for (int b = 0; b < blocks; ++b)
                    {
                        rig.chain.rig.beginBlock();   // acts on the reset request, as the processor does
                        float l[256], r[256];
                        for (int i = 0; i < 256; ++i)
                        {
                            l[i] = r[i] = 0.5f * static_cast<float> (std::sin (rig.phase));
                            rig.phase += 6.283185307179586 * 440.0 / 48000.0;
                        }
                        if (badFirst && b == 0)
                            l[10] = r[10] = bad;
                        rig.chain.block (l, r, 256);
                        rig.output.insert (rig.output.end(), l, l + 256);
                    }
                };
                playBlocks (20, false);
                playBlocks (1, true);
                EXPECT_NE (rig.chain.part().requests & kPartRequestResetEffects, 0u) << name;
                rig.output.clear();
                playBlocks (20, false);
                EXPECT_EQ (rig.chain.part().requests & kPartRequestResetEffects, 0u) << name << ": still non-finite after the reset";
                double energy = 0.0;
                for (size_t i = rig.output.size() - 2048; i < rig.output.size(); ++i)
                    energy += static_cast<double> (rig.output[i]) * rig.output[i];
                EXPECT_GT (std::sqrt (energy / 2048.0), 0.01) << name << ": silent after the reset";
            }
}
} // namespace
