/*
 * Held keys stay sorted in a fixed array, and step() walks them as a pattern across octaves. Two
 * countdowns in samples drive it, one to the next step and one to the end of the sounding note. A
 * caller can run step() once, ask samplesToNextEvent() how far it may render, and pass that length
 * to skip().
 */
#include "processor/audio/Arpeggiator.h"

#include "fx/unit/NoteValues.h"

#include <algorithm>

void Arpeggiator::reset (double rate) noexcept
{
    sampleRate = rate > 1.0 ? rate : 48000.0;
    heldCount = 0;
    restartStepper();
    random = kRandomSeed;
}

void Arpeggiator::press (int key, float velocity) noexcept
{
    if (key < 0 || key > 127)
        return;
    for (int i = 0; i < heldCount; ++i)
        if (held[(size_t) i].note == key)
        {
            held[(size_t) i].velocity = velocity;
            return;
        }
    int at = heldCount;
    while (at > 0 && held[(size_t) (at - 1)].note > key)
    {
        held[(size_t) at] = held[(size_t) (at - 1)];
        --at;
    }
    held[(size_t) at] = { key, velocity };
    // Only the first key restarts the pattern; later keys join it where it stands.
    if (++heldCount == 1)
        restartStepper();
}

void Arpeggiator::releaseKey (int key) noexcept
{
    for (int i = 0; i < heldCount; ++i)
        if (held[(size_t) i].note == key)
        {
            std::copy (held.begin() + i + 1, held.begin() + heldCount, held.begin() + i);
            --heldCount;
            return;
        }
}

void Arpeggiator::configure (double blockTempo, int modeIndex, int rateIndex, float gateValue, int octaveIndex) noexcept
{
    tempo = blockTempo > 1.0 ? blockTempo : 120.0;
    mode = std::clamp (modeIndex, 0, 3);
    stepBeats = std::max (static_cast<float> (noteValueBeats[std::clamp (rateIndex, 0, kNoteValueCount - 1)]), 0.0625f);
    gate = std::clamp (gateValue, 0.05f, 1.0f);
    octaves = std::clamp (octaveIndex + 1, 1, kMaxOctaves);
}

int Arpeggiator::step (Emitted* out) noexcept
{
    int count = 0;
    if (! active || heldCount == 0)
    {
        if (note >= 0)
            out[count++] = { false, note, 0.0f };
        note = -1;
        gateCountdown = 0;
        return count;
    }

    // At 120 BPM, 48000 Hz and 0.25 beats a step is 6000 samples, and a gate of 0.5 holds the note
    // for 3000.
    const int stepLength = std::max (16, (int) (60.0 / tempo * sampleRate * stepBeats));
    const int gateLength = std::max (4, (int) (gate * (float) stepLength));

    if (note >= 0 && --gateCountdown == 0)
    {
        out[count++] = { false, note, 0.0f };
        note = -1;
    }
    if (--stepCountdown > 0)
        return count;

    stepCountdown = stepLength;
    if (note >= 0 && gateCountdown > 0)
    {
        out[count++] = { false, note, 0.0f };
        note = -1;
        gateCountdown = 0;
    }

    const int h = heldCount;
    const int span = h * octaves;
    int g = 0;
    switch (mode)
    {
        case 0: g = stepIndex % span; break;
        case 1: g = span - (stepIndex % span) - 1; break;
        case 2:
            // Up and down without repeating the ends: a span of 4 gives 0 1 2 3 2 1. A span of 1
            // would make the modulus zero, so it stays at 0.
            if (span >= 2)
            {
                const int r = stepIndex % (2 * span - 2);
                g = r < span ? r : 2 * span - 2 - r;
            }
            break;
        case 3:
            random = (random * 25214903917ull + 11ull) & ((1ull << 48) - 1);
            // The top 32 of the 48 state bits are scaled to 0..span-1 without a division.
            g = (int) (((random >> 16) * (uint64_t) span) >> 32);
            break;
        default: break;
    }
    ++stepIndex;

    const auto& entry = held[(size_t) (g % h)];
    // With 3 keys held, g = 4 is the second key one octave up.
    const int next = entry.note + 12 * (g / h);
    if (next >= 0)
    {
        out[count++] = { true, next, entry.velocity };
        note = next;
        gateCountdown = gateLength;
    }
    return count;
}

int Arpeggiator::samplesToNextEvent() const noexcept
{
    if (active && heldCount > 0)
    {
        int t = std::max (1, stepCountdown);
        if (note >= 0 && gateCountdown >= 1)
            t = std::min (t, gateCountdown);
        return t;
    }
    // A note still sounding needs one more step() to send its off.
    return note >= 0 ? 1 : 0;
}

void Arpeggiator::skip (int length) noexcept
{
    if (length <= 1 || ! active || heldCount == 0)
        return;
    // step() already counted one sample. A length beyond samplesToNextEvent() could carry
    // gateCountdown past zero, and step() ends the note only on exactly zero.
    stepCountdown -= length - 1;
    if (note >= 0)
        gateCountdown -= length - 1;
}
