#include "engine/voice/PartEngine.h"

#include "engine/support/PartRig.h"
#include "engine/support/SpectrumAnalysis.h"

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

// The mixed voices of a part before its output stage cleans and soft-clips them; the left channel
// is kept when asked.
struct RawPart
{
    PartRig rig;
    bool finite = true;
    float peak = 0.0f;
    bool keepsLeft = false;
    std::vector<float> keptLeft;

    RawPart (const HighNoteEngine& e, int quality, double sampleRate = 48000.0) : rig (sampleRate, quality)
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
            if (keepsLeft)
                keptLeft.insert (keptLeft.end(), left, left + n);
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

// Notes whose pitch lies above the Nyquist frequency cannot be played: every engine alone (sub
// oscillator and noise off) stays silent below 16 kHz instead of folding them back into tones
// there, at 44.1 and 48 kHz and at every quality, while a normal note plays at about -30 dBFS.
const HighNoteEngine kEnginesAlone[] = {
    { "SubtractiveSaw", subtractive, {} },
    { "SubtractivePulseTriangleSync", subtractive, { { "osc1Wave", 1.0f }, { "osc2Wave", 2.0f }, { "oscSync", 1.0f }, { "osc1Unison", 1.0f } } },
    { "SubtractiveWavetable", subtractive,
      { { "osc1Wave", 3.0f }, { "osc2Wave", 3.0f }, { "osc1Unison", 1.0f }, { "osc1Warp", 0.8f }, { "osc1Symmetry", 0.3f },
        { "osc2Table", 7.0f }, { "osc2Warp", 0.2f } } },
    { "FM", fm, { { "fmAlgo", 0.0f }, { "fmOp2Level", 0.6f }, { "fmOp3Level", 0.6f }, { "fmFeedback", 0.5f } } },
    { "KarplusStrongPlucked", karplusStrong, { { "ksExcite", 1.0f } } },
    { "KarplusStrongBowed", karplusStrong, { { "ksExcite", 2.0f } } },
    { "Granular", granular, {} },
    { "GranularReversed", granular, { { "grReverse", 1.0f }, { "grSource", 9.0f }, { "grPosition", 1.0f } } },
    { "Additive", additive, {} },
    { "ModalStruck", modal, {} },
    { "ModalBowed", modal, { { "modalExciter", 2.0f } } },
    { "Wavetable", wavetable, { { "wtUnison", 3.0f } } },
    { "WavetableTwoLayersShaped", wavetable,
      { { "wtUnison", 2.0f }, { "wtTableA", 7.0f }, { "wtLevelB", 1.0f }, { "wtTuneB", 12.0f }, { "wtWarp", 0.8f },
        { "wtFormant", 0.8f } } },
};

// Level in dBFS (a full-scale sine at 0) of what a stretch holds between 20 Hz and 16 kHz: the
// loudest of three Hann-windowed stretches of 8192 samples, half overlapped, from the start.
double levelBelow16k (const std::vector<float>& x, double sampleRate)
{
    constexpr size_t n = 8192;
    double loudest = 0.0;
    for (size_t start = 0; start + n <= x.size(); start += n / 2)
    {
        std::vector<float> w (x.begin() + static_cast<std::ptrdiff_t> (start), x.begin() + static_cast<std::ptrdiff_t> (start + n));
        double windowPower = 0.0;
        for (size_t i = 0; i < n; ++i)
        {
            const double h = 0.5 - 0.5 * std::cos (2.0 * M_PI * static_cast<double> (i) / static_cast<double> (n));
            w[i] = static_cast<float> (w[i] * h);
            windowPower += h * h;
        }
        const std::vector<double> power = spectrum::powerSpectrum (w.data(), n);
        double band = 0.0;
        for (size_t k = 1; k < power.size(); ++k)
        {
            const double f = static_cast<double> (k) * sampleRate / static_cast<double> (n);
            if (f >= 20.0 && f < 16000.0)
                band += power[k];
        }
        // Mean square of the band (one-sided spectrum), doubled: a sine of amplitude 1 gives 1.
        loudest = std::max (loudest, 2.0 * 2.0 * band / (static_cast<double> (n) * windowPower));
    }
    return 10.0 * std::log10 (loudest + 1e-30);
}

// The level below 16 kHz of a note held for 16384 samples; transpose in semitones.
double heldNoteLevel (const HighNoteEngine& e, int quality, double sampleRate, int key, float transpose)
{
    RawPart part (e, quality, sampleRate);
    part.keepsLeft = true;
    part.rig.masterTranspose = transpose;
    part.rig.beginBlock();
    part.rig.pool().noteOn (key, 1.0f);
    part.play (16384);
    EXPECT_TRUE (part.finite);
    return levelBelow16k (part.keptLeft, sampleRate);
}

class NotesAboveNyquistOnEachEngine : public ::testing::TestWithParam<std::tuple<HighNoteEngine, double, int>>
{
};

TEST_P (NotesAboveNyquistOnEachEngine, AreSilentBelow16kHzWhereANormalNoteIsHeard)
{
    const HighNoteEngine& e = std::get<0> (GetParam());
    const double sampleRate = std::get<1> (GetParam());
    const int quality = std::get<2> (GetParam());

    EXPECT_GT (heldNoteLevel (e, quality, sampleRate, 60, 0.0f), -45.0) << "note 60";
    EXPECT_LT (heldNoteLevel (e, quality, sampleRate, 127, 24.0f), -70.0) << "key 127, transposed +24";
    for (int note = 128; note <= 163; ++note)
        if (noteFrequency (note) > sampleRate / 2.0)
            EXPECT_LT (heldNoteLevel (e, quality, sampleRate, note, 0.0f), -70.0) << "note " << note;
}

INSTANTIATE_TEST_SUITE_P (Part, NotesAboveNyquistOnEachEngine,
                          ::testing::Combine (::testing::ValuesIn (kEnginesAlone), ::testing::Values (44100.0, 48000.0),
                                              ::testing::Values (1, 2, 4)),
                          [] (const auto& info) {
                              return std::string (std::get<0> (info.param).name) + "_"
                                     + std::to_string (static_cast<int> (std::get<1> (info.param))) + "_x"
                                     + std::to_string (std::get<2> (info.param));
                          });
} // namespace
