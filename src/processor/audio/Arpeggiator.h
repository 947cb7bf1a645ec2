#pragma once

#include <array>
#include <cstdint>

// The arpeggiator of one part: its held keys (sorted, no duplicates, in fixed storage) and the
// stepper that turns them into notes. The processor runs it on the audio thread.
struct Arpeggiator
{
    static constexpr uint64_t kRandomSeed = 0x415250;   // 4280912
    static constexpr int kMaxOctaves = 4;
    // The highest note the stepper plays: the top key raised by the octaves above the first.
    static constexpr int kHighestNote = 127 + 12 * (kMaxOctaves - 1);

    struct HeldNote
    {
        int note = 0;
        float velocity = 0.0f;
    };

    // An emitted note: on (velocity > 0) or off.
    struct Emitted
    {
        bool on = false;
        int note = 0;
        float velocity = 0.0f;
    };

    bool active = false;
    std::array<HeldNote, 128> held {};
    int heldCount = 0;
    int stepCountdown = 1;
    int gateCountdown = 0;
    int note = -1;
    int stepIndex = 0;
    uint64_t random = kRandomSeed;
    double tempo = 120.0;
    double sampleRate = 48000.0;
    float stepBeats = 0.25f;
    float gate = 0.5f;
    int octaves = 1;
    int mode = 0;

    // Stepper back to its start: the first step sounds at the next sample.
    void restartStepper() noexcept
    {
        stepCountdown = 1;
        gateCountdown = 0;
        note = -1;
        stepIndex = 0;
    }

    // Held keys emptied, stepper and generator at their start; rate for step timing.
    void reset (double rate) noexcept;

    // A key pressed (velocity replaced when held already) or released. Keys outside 0..127 are
    // ignored.
    void press (int key, float velocity) noexcept;
    void releaseKey (int key) noexcept;
    void clearHeld() noexcept
    {
        heldCount = 0;
        restartStepper();
    }

    // Per-block settings: tempo (120 when 1 or less), mode, rate index, gate, octave index.
    void configure (double blockTempo, int modeIndex, int rateIndex, float gateValue, int octaveIndex) noexcept;

    // One sample of the stepper: writes up to two notes (an off before an on) into out and returns
    // their count. Octaves above the highest held key go past 127 (up to kHighestNote) and are
    // passed on as they are: the voices take their pitch from the note number.
    int step (Emitted* out) noexcept;

    // The samples until the stepper next needs to run (0 = no limit).
    int samplesToNextEvent() const noexcept;
    // Advances the countdowns by the rest of a render step of length samples.
    void skip (int length) noexcept;
};
