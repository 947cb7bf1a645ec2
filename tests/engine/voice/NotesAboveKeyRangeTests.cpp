#include "engine/voice/PartEngine.h"

#include "engine/support/PartRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using namespace parttest;

// Notes above 127 reach the voices from the arpeggiator's upper octaves (up to 127 + 36). Every
// engine takes their pitch from the note number, far above Nyquist at the top: the output stays
// finite and bounded and the note-off releases the voice.

namespace
{
struct HighNoteEngine
{
    const char* name;
    int engine;
    std::vector<std::pair<const char*, float>> settings;
};

const HighNoteEngine kHighNoteEngines[] = {
    { "Subtractive", subtractive, { { "osc1Unison", 3.0f }, { "oscSync", 1.0f }, { "subLevel", 0.5f } } },
    { "FM", fm, { { "fmAlgo", 0.0f }, { "fmOp2Level", 0.6f }, { "fmOp3Level", 0.6f }, { "fmFeedback", 0.5f } } },
    { "KarplusStrongPlucked", karplusStrong, { { "ksExcite", 1.0f } } },
    { "KarplusStrongBowed", karplusStrong, { { "ksExcite", 2.0f } } },
    { "Granular", granular, {} },
    { "Additive", additive, {} },
    { "ModalStruck", modal, {} },
    { "ModalBowed", modal, { { "modalExciter", 2.0f } } },
    { "Wavetable", wavetable, { { "wtUnison", 3.0f } } },
};

// Up to the highest note of four octaves above key 127.
const int kHighNotes[] = { 128, 136, 148, 160, 163 };

// The mixed voices of a part before its output stage cleans and soft-clips them.
struct RawPart
{
    PartRig rig;
    bool finite = true;
    float peak = 0.0f;

    RawPart (const HighNoteEngine& e, int quality) : rig (48000.0, quality)
    {
        rig.set ("engine", static_cast<float> (e.engine));
        rig.set ("aEnvR", 0.05f);
        for (const auto& [id, value] : e.settings)
            EXPECT_TRUE (rig.set (id, value)) << id;
    }

    void play (int samples)
    {
        float left[256], right[256];
        for (int done = 0; done < samples; done += 256)
        {
            const int n = std::min (256, samples - done);
            rig.beginBlock();
            rig->renderSegment (n, left);
            rig.pool().mixVoices (n, left, right);
            for (int i = 0; i < n; ++i)
                for (float x : { left[i], right[i] })
                {
                    finite = finite && std::isfinite (x);
                    peak = std::max (peak, std::fabs (x));
                }
            rig->followLevel (left, right, n);
        }
    }
};

class HighNotesOnEachEngine : public ::testing::TestWithParam<std::tuple<HighNoteEngine, int>>
{
};

TEST_P (HighNotesOnEachEngine, StayFiniteAndBoundedAndReleaseAtTheirNoteOff)
{
    const HighNoteEngine& e = std::get<0> (GetParam());
    const int quality = std::get<1> (GetParam());
    for (int note : kHighNotes)
    {
        SCOPED_TRACE ("note " + std::to_string (note));
        RawPart part (e, quality);
        part.rig.beginBlock();
        part.rig.pool().noteOn (note, 1.0f);
        const SynthVoice& v = part.rig.voice (0);
        ASSERT_EQ (v.key, note);
        EXPECT_NEAR (v.targetFreq, noteFrequency (note), noteFrequency (note) * 1.0e-5);
        part.play (12000);

        part.rig.pool().noteOff (note);
        EXPECT_EQ (v.key, -1);
        EXPECT_EQ (v.gate, 0);
        EXPECT_TRUE (v.ampEnv.state == Envelope::Release || v.ampEnv.state == Envelope::Idle);
        part.play (48000);
        EXPECT_EQ (part.rig.activeVoices(), 0);
        EXPECT_TRUE (part.finite);
        EXPECT_LT (part.peak, 1.0f);
    }
}

INSTANTIATE_TEST_SUITE_P (Part, HighNotesOnEachEngine,
                          ::testing::Combine (::testing::ValuesIn (kHighNoteEngines), ::testing::Values (1, 4)),
                          [] (const auto& info) {
                              return std::string (std::get<0> (info.param).name) + "_x"
                                     + std::to_string (std::get<1> (info.param));
                          });
} // namespace
