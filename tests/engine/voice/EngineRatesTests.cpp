#include "engine/voice/PartEngine.h"

#include "engine/support/PartRig.h"
#include "engine/support/ToneMeasure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace parttest;

// Every engine through a whole part (filters, drive, mix, the quality factor's oversampling) at
// the rates a host may run: the pitch of a held note and the level of a note.

namespace
{
struct EngineCase
{
    const char* name;
    int engine;
};

const EngineCase kEngines[] = {
    { "Subtractive", subtractive }, { "FM", fm },         { "KarplusStrong", karplusStrong }, { "Granular", granular },
    { "Additive", additive },       { "Modal", modal },   { "Wavetable", wavetable },
};

const double kRates[] = { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 };

// A part that plays one steady, clean tone per key: one oscillator, nothing drifting or
// modulated, the filter wide open and fixed.
std::unique_ptr<PartRig> steadyPart (int engine, double rate, int quality)
{
    auto rig = std::make_unique<PartRig> (rate, quality);
    for (const auto& [id, value] : std::initializer_list<std::pair<const char*, float>> {
             { "osc1Unison", 0.0f }, { "mixOsc2", 0.0f }, { "oscDrift", 0.0f }, { "lfoAmount", 0.0f }, { "filterType", 0.0f },
             { "filterCutoff", 20000.0f }, { "filterReso", 0.0f }, { "filterEnvAmt", 0.0f }, { "filterKeyTrk", 0.0f },
             { "aEnvD", 0.05f }, { "aEnvS", 1.0f }, { "ksBodyMix", 0.0f }, { "ksDecay", 1.0f },
             { "grPositionJitter", 0.0f }, { "addDriftAmount", 0.0f }, { "modalDecay", 0.8f } })
        rig->set (id, value);
    rig->set ("engine", static_cast<float> (engine));
    return rig;
}

std::vector<float> playKey (int engine, double rate, int quality, int key, double seconds)
{
    auto rig = steadyPart (engine, rate, quality);
    rig->beginBlock();
    rig->pool().noteOn (key, 0.8f);
    return rig->run (static_cast<int32_t> (seconds * rate));
}

double cents (double measured, double wanted)
{
    return 1200.0 * std::log2 (measured / wanted);
}

class EngineAtEveryRate : public ::testing::TestWithParam<std::tuple<EngineCase, int>>
{
};

// Keys 24 to 108 and rates 22.05 to 192 kHz, each key at a different rate for each quality,
// so that every key and every rate is played at every quality.
TEST_P (EngineAtEveryRate, HoldsItsPitch)
{
    const EngineCase c = std::get<0> (GetParam());
    const int quality = std::get<1> (GetParam());
    const int keys[] = { 24, 45, 66, 87, 108 };
    const double tolerance = c.engine == karplusStrong ? 0.5 : 0.1;
    for (int k = 0; k < 5; ++k)
    {
        const int key = keys[k];
        const double rate = kRates[(k + quality) % 5];
        const double f = noteFrequency (key);
        const std::vector<float> out = playKey (c.engine, rate, quality, key, 0.6);
        const double measured = measureFrequency (out, f, rate, static_cast<size_t> (0.1 * rate));
        EXPECT_NEAR (cents (measured, f), 0.0, tolerance) << c.name << " key " << key << " at " << rate << " quality " << quality;
    }
}

// A note has the level it has at 48 kHz (within 1 dB) at 44.1 to 192 kHz. (22.05 kHz cannot hold
// what a bright sound has above 11 kHz.) The string and the grains draw their noise per rate, so
// their level is the mean over several keys.
TEST_P (EngineAtEveryRate, KeepsItsLevel)
{
    const EngineCase c = std::get<0> (GetParam());
    const int quality = std::get<1> (GetParam());
    const bool random = c.engine == karplusStrong || c.engine == granular;
    const std::vector<int> keys = random ? std::vector<int> { 40, 45, 50, 55, 60, 65 } : std::vector<int> { 43, 79 };
    for (size_t group = 0; group < (random ? 1u : keys.size()); ++group)
    {
        auto level = [&] (double rate) {
            double power = 0.0;
            size_t count = 0;
            for (size_t k = 0; k < keys.size(); ++k)
            {
                if (! random && k != group)
                    continue;
                const std::vector<float> out = playKey (c.engine, rate, quality, keys[k], 0.4);
                for (float x : out)
                    power += static_cast<double> (x) * x;
                count += out.size();
            }
            return 10.0 * std::log10 (power / static_cast<double> (count));
        };
        const double reference = level (48000.0);
        for (double rate : kRates)
            if (rate != 48000.0 && rate > 40000.0)
                EXPECT_NEAR (level (rate) - reference, 0.0, 1.0)
                    << c.name << (random ? "" : " key " + std::to_string (keys[group])) << " at " << rate << " quality " << quality;
    }
}

INSTANTIATE_TEST_SUITE_P (Part, EngineAtEveryRate, ::testing::Combine (::testing::ValuesIn (kEngines), ::testing::Values (1, 2, 4)),
                          [] (const auto& info) {
                              return std::string (std::get<0> (info.param).name) + "_x" + std::to_string (std::get<1> (info.param));
                          });
} // namespace
