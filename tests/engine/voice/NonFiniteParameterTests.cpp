#include "engine/voice/PartEngine.h"

#include "engine/support/PartRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace parttest;

// One block of a non-finite value in any parameter of an engine (a broken host automation, a
// corrupt modulation or a direct write) must not end the note or leave the sound changed: once
// the parameter holds its finite value again, the part plays as a part that never saw the value.

namespace
{
struct EngineParameters
{
    const char* name;
    int engine;
    std::vector<const char*> prefixes; // the parameters whose identifier starts with one of these
    bool secondOscillator = false;     // oscillator 2 heard instead of oscillator 1
};

// The voice-wide parameters (filters, drive, envelopes, LFOs, modulation, voice settings) are
// exercised with the subtractive and the FM engine; every engine with its own parameters. The
// arpeggiator is left out: switching it on, even for one block, takes over the held keys.
const char* const kVoicePrefixes[] = { "filter", "drive", "env3", "fEnv", "aEnv", "pitchEnv", "vel", "lfo",
                                       "mod", "glide", "voice", "poly", "outputGain", "masterWidth",
                                       "pitchBend" };

std::vector<const char*> withVoicePrefixes (std::vector<const char*> own)
{
    own.insert (own.end(), std::begin (kVoicePrefixes), std::end (kVoicePrefixes));
    return own;
}

const EngineParameters kEngineParameters[] = {
    { "Subtractive", subtractive, withVoicePrefixes ({ "osc", "sub", "noise", "mix", "engine" }) },
    { "SubtractiveOscillator2", subtractive, { "osc", "mix" }, true },
    { "FM", fm, withVoicePrefixes ({ "fm", "engine" }) },
    { "KarplusStrong", karplusStrong, { "ks" } },
    { "Granular", granular, { "gr" } },
    { "Additive", additive, { "add" } },
    { "Modal", modal, { "modal" } },
    { "Wavetable", wavetable, { "wt" } },
};

constexpr int kKey = 57;
constexpr int kRecoveryBlocks = 12;
constexpr int kMeasuredBlocks = 8;

// A part playing one held note of the engine (string and modal bowed so that they keep sounding).
struct PlayingPart
{
    PartRig rig;

    explicit PlayingPart (const EngineParameters& e)
    {
        rig.set ("engine", static_cast<float> (e.engine));
        // One oscillator copy of one oscillator is heard, without drift: the level of a mix of
        // detuned copies depends on where their phases stand, which a block at another pitch
        // moves for good (without anything being wrong).
        rig.set ("osc1Unison", 0.0f);
        rig.set ("osc2Unison", 0.0f);
        rig.set ("mixOsc1", e.secondOscillator ? 0.0f : 1.0f);
        rig.set ("mixOsc2", e.secondOscillator ? 1.0f : 0.0f);
        rig.set ("oscDrift", 0.0f);
        rig.set ("aEnvS", 1.0f);
        rig.set ("ksExcite", 2.0f);
        rig.set ("modalExciter", 2.0f);
        rig.beginBlock();
        rig.pool().noteOn (kKey, 0.8f);
        rig.run (256 * 16);
    }

    // RMS of the measured stretch after the recovery blocks; negative when a sample is not finite.
    double recoverAndMeasure()
    {
        rig.run (256 * kRecoveryBlocks);
        const std::vector<float> x = rig.run (256 * kMeasuredBlocks);
        double sum = 0.0;
        for (float s : x)
        {
            if (! std::isfinite (s))
                return -1.0;
            sum += static_cast<double> (s) * s;
        }
        return std::sqrt (sum / static_cast<double> (x.size()));
    }
};

// Choices whose one-block switch changes the note by design: the exciter of the string and of the
// modal engine (a bow that stops for a block has to build the string up again).
bool restartsTheExcitation (const std::string& id)
{
    return id == "ksExcite" || id == "modalExciter";
}

std::vector<std::string> parametersOf (const EngineParameters& e)
{
    std::vector<std::string> ids;
    for (int position = 0; position < ParamPointers::kCount; ++position)
    {
        const std::string id = ParamPointers::identifierAt (position);
        if (restartsTheExcitation (id))
            continue;
        for (const char* prefix : e.prefixes)
            if (id.rfind (prefix, 0) == 0)
            {
                ids.push_back (id);
                break;
            }
    }
    return ids;
}

class NonFiniteParameter : public ::testing::TestWithParam<EngineParameters>
{
};

TEST_P (NonFiniteParameter, OneBlockOfNonFiniteValuesRecovers)
{
    const EngineParameters& e = GetParam();
    const float bad[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity() };

    // The same part undisturbed, measured at the same times.
    PlayingPart reference (e);
    double expected[3];
    for (double& level : expected)
    {
        reference.rig.run (256);
        level = reference.recoverAndMeasure();
        ASSERT_GT (level, 0.001);
    }

    const std::vector<std::string> ids = parametersOf (e);
    ASSERT_FALSE (ids.empty());
    for (const std::string& id : ids)
    {
        PlayingPart part (e);
        const float value = part.rig.get (id);
        for (int k = 0; k < 3; ++k)
        {
            SCOPED_TRACE (id + " = " + std::to_string (bad[k]));
            part.rig.set (id, bad[k]);
            part.rig.run (256);
            part.rig.set (id, value);
            const double level = part.recoverAndMeasure();
            ASSERT_GE (level, 0.0) << "non-finite output after recovery";
            EXPECT_EQ (part.rig.activeVoices(), 1);
            EXPECT_NEAR (20.0 * std::log10 (level / expected[k]), 0.0, 1.0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Part, NonFiniteParameter, ::testing::ValuesIn (kEngineParameters),
                          [] (const auto& info) { return std::string (info.param.name); });
} // namespace
