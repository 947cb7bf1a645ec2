// The arpeggiator's note orders and timing, sample by sample.

#include "processor/audio/Arpeggiator.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Drives the arpeggiator one sample at a time and compares the notes and their sample positions
// with fixed lists. The usual order is reset, active, configure, then press; run calls step once
// per sample and records what it emits, and notesOn reduces that record to the started notes. At
// 48 kHz, 120 bpm and sixteenths a step lasts 48000 * 60 / 120 / 4 = 6000 samples, the unit that
// the run lengths are built on. Sample numbers start at 0 in each run, but the arpeggiator keeps
// its state between runs.
struct Heard
{
    int sample;
    bool on;
    int note;
};

// Runs the stepper for the given samples and lists what it emits.
std::vector<Heard> run (Arpeggiator& arp, int samples)
{
    std::vector<Heard> heard;
    for (int i = 0; i < samples; ++i)
    {
        // Two slots, because one sample can carry both the end of a note and the start of the
        // next.
        Arpeggiator::Emitted out[2];
        const int count = arp.step (out);
        for (int k = 0; k < count; ++k)
            heard.push_back ({ i, out[k].on, out[k].note });
    }
    return heard;
}

std::vector<int> notesOn (const std::vector<Heard>& heard)
{
    std::vector<int> notes;
    for (const auto& h : heard)
        if (h.on)
            notes.push_back (h.note);
    return notes;
}

Arpeggiator heldC4E4 (int mode, int octaveIndex)
{
    Arpeggiator arp;
    arp.reset (48000.0);
    arp.active = true;
    arp.configure (120.0, mode, 0, 0.5f, octaveIndex); // "1/16"
    // The higher key is pressed first on purpose: the tables expect 60 before 64, so the order
    // must come from sorting and not from pressing.
    arp.press (64, 0.8f);
    arp.press (60, 0.9f);
    return arp;
}

TEST (Arpeggiator, ModesPlayTheirNoteTablesOverTwoOctaves)
{
    struct Case { int mode; std::vector<int> notes; };
    // Octave index 1 adds a second octave, 72 and 76. Mode 2 turns without repeating its end
    // notes: after 76 comes 72, and after 60 comes 64.
    const Case cases[] = {
        { 0, { 60, 64, 72, 76, 60, 64, 72, 76 } },
        { 1, { 76, 72, 64, 60, 76, 72, 64, 60 } },
        { 2, { 60, 64, 72, 76, 72, 64, 60, 64 } },
    };
    for (const auto& c : cases)
    {
        auto arp = heldC4E4 (c.mode, 1);
        // Eight steps start at 0 to 42000; a ninth would start at 48000, just past the last sample
        // run.
        EXPECT_EQ (notesOn (run (arp, 8 * 6000)), c.notes) << "mode " << c.mode;
    }
}

TEST (Arpeggiator, StepsAre6000SamplesAt120BpmSixteenthsAndTheGateHalfOfThat)
{
    auto arp = heldC4E4 (0, 0);
    const auto heard = run (arp, 3 * 6000);
    ASSERT_GE (heard.size(), 5u);
    EXPECT_EQ (heard[0].sample, 0);
    EXPECT_TRUE (heard[0].on);
    EXPECT_EQ (heard[1].sample, 3000);
    EXPECT_FALSE (heard[1].on);
    EXPECT_EQ (heard[2].sample, 6000);
    EXPECT_TRUE (heard[2].on);
    EXPECT_EQ (heard[3].sample, 9000);
    EXPECT_EQ (heard[4].sample, 12000);

    // Gate 1: the note ends at the step boundary, just before the next one starts.
    arp.configure (120.0, 0, 0, 1.0f, 0);
    // Starts the step timing afresh, so the expected positions count from 0 again despite the
    // 18000 samples already run.
    arp.restartStepper();
    // The one extra sample is index 6000, where the first note ends and the second begins. The
    // note-off has to come first in the list.
    const auto full = run (arp, 6001);
    ASSERT_EQ (full.size(), 3u);
    EXPECT_EQ (full[1].sample, 6000);
    EXPECT_FALSE (full[1].on);
    EXPECT_EQ (full[2].sample, 6000);
    EXPECT_TRUE (full[2].on);
}

TEST (Arpeggiator, ASingleNoteInUpDownRepeatsAndExtremeTemposKeepTheirMinimumLengths)
{
    Arpeggiator arp;
    arp.reset (48000.0);
    arp.active = true;
    arp.configure (120.0, 2, 0, 0.5f, 0);
    arp.press (60, 1.0f);
    // With one key and one octave there is nothing to turn between, yet every step must still
    // sound.
    EXPECT_EQ (notesOn (run (arp, 3 * 6000)), (std::vector<int> { 60, 60, 60 }));

    // At this tempo a step works out far shorter than one sample, so the lengths seen below come
    // from the minimums alone.
    arp.configure (1.0e9, 0, 0, 0.05f, 0);
    arp.restartStepper();
    const auto heard = run (arp, 33);
    ASSERT_GE (heard.size(), 3u);
    EXPECT_EQ (heard[1].sample, 4);   // notes of at least 4 samples
    EXPECT_EQ (heard[2].sample, 16);  // steps of at least 16
}

// The octaves above a high key go past 127: every step sounds, each note ending at its gate
// (gate 0.5 of 6000-sample steps) before the next one starts.
TEST (Arpeggiator, OctavesAboveTheTopKeyPlayPast127WithTheirNoteOffsAtTheGate)
{
    struct Case { int mode; int octaveIndex; std::vector<int> keys; std::vector<int> notes; };
    // Octave index 3 spans four octaves, so key 100 reaches 136. Mode 0 goes octave by octave, not
    // by pitch: keys 110 and 127 give 110, 127, 122, 139. Mode 3 follows no regular pattern, so
    // its list holds only if a freshly reset arpeggiator repeats the same sequence.
    const Case cases[] = {
        { 0, 3, { 100 }, { 100, 112, 124, 136, 100, 112, 124, 136 } },
        { 1, 3, { 100 }, { 136, 124, 112, 100, 136, 124, 112, 100 } },
        { 2, 2, { 120, 127 }, { 120, 127, 132, 139, 144, 151, 144, 139 } },
        { 0, 1, { 110, 127 }, { 110, 127, 122, 139, 110, 127, 122, 139 } },
        { 3, 3, { 100, 127 }, { 139, 136, 139, 136, 112, 163, 100, 136 } },
    };
    for (const auto& c : cases)
    {
        Arpeggiator arp;
        arp.reset (48000.0);
        arp.active = true;
        arp.configure (120.0, c.mode, 0, 0.5f, c.octaveIndex);
        for (int key : c.keys)
            arp.press (key, 1.0f);
        const auto heard = run (arp, 8 * 6000);
        EXPECT_EQ (notesOn (heard), c.notes) << "mode " << c.mode << ", octave index " << c.octaveIndex;
        // One note-off per note-on, the last at 45000 and so inside the run. The check also keeps
        // i + 1 below within the list.
        ASSERT_EQ (heard.size(), 2 * c.notes.size()) << "mode " << c.mode;
        for (size_t i = 0; i < heard.size(); i += 2)
        {
            // Events come in pairs, so events 6 and 7 belong to step 3: on at 18000, off at 21000.
            const int step = (int) (i / 2);
            EXPECT_TRUE (heard[i].on);
            EXPECT_EQ (heard[i].sample, step * 6000);
            EXPECT_FALSE (heard[i + 1].on);
            EXPECT_EQ (heard[i + 1].note, heard[i].note);
            EXPECT_EQ (heard[i + 1].sample, step * 6000 + 3000);
        }
    }
}

TEST (Arpeggiator, KeysOutsideTheKeyRangeAreIgnoredAndHeldKeysStaySorted)
{
    Arpeggiator arp;
    arp.reset (48000.0);
    arp.active = true;
    arp.press (120, 1.0f);
    arp.press (200, 1.0f);  // not a key
    arp.press (-1, 1.0f);
    EXPECT_EQ (arp.heldCount, 1);

    arp.press (50, 0.5f);
    arp.press (30, 0.5f);
    arp.press (50, 0.7f); // held already: velocity replaced
    ASSERT_EQ (arp.heldCount, 3);
    EXPECT_EQ (arp.held[0].note, 30);
    EXPECT_EQ (arp.held[1].note, 50);
    EXPECT_EQ (arp.held[1].velocity, 0.7f);
    EXPECT_EQ (arp.held[2].note, 120);
    // Releasing a key from the middle closes the gap, so 120 moves down to slot 1.
    arp.releaseKey (50);
    EXPECT_EQ (arp.heldCount, 2);
    EXPECT_EQ (arp.held[1].note, 120);
}

TEST (Arpeggiator, ReleasingEveryKeyEndsTheSoundingNote)
{
    auto arp = heldC4E4 (0, 0);
    // 100 samples end well before the gate at 3000, so the first note is still sounding when the
    // keys go up.
    run (arp, 100);
    EXPECT_EQ (arp.note, 60);
    arp.releaseKey (60);
    arp.releaseKey (64);
    // With no key held the note no longer waits for its gate: the very next step ends it.
    EXPECT_EQ (arp.samplesToNextEvent(), 1);
    const auto heard = run (arp, 1);
    ASSERT_EQ (heard.size(), 1u);
    EXPECT_FALSE (heard[0].on);
    // A note of -1 means that nothing is sounding.
    EXPECT_EQ (arp.note, -1);
}
} // namespace
