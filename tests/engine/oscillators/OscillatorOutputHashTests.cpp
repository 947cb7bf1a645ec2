#include "engine/oscillators/Oscillator.h"
#include "engine/support/ScopedAvxFlag.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>

// The oscillator's exact output, as hashes recorded from the straightforward render, for every
// wave in each setting: plain, moving pulse width, unison with a side signal, drift with a
// moving pitch, and hard sync (master and slave), each across keys 24 to 108 and rates 22.05 to
// 192 kHz in blocks of uneven length. The hash covers the main and side outputs, the reported
// wraps and their fractions and the oscillator's state after the run. A faster render must give
// the same values bit for bit, with the scalar and the AVX kernels alike.

namespace
{
enum Setting
{
    plain,
    movingWidth,
    unisonWide,
    driftVibrato,
    synced,
    kSettingCount
};

const char* const kSettingNames[kSettingCount] = { "plain", "movingWidth", "unisonWide", "driftVibrato", "synced" };

// Expected hash per wave (Saw, Pulse, Triangle, Wavetable) and setting.
const uint64_t kExpected[4][kSettingCount] = {
    { 0x6360a802edb70138ULL, 0x6360a802edb70138ULL, 0x97c693b948d0eef8ULL, 0x18b3261308564ceaULL, 0x4f3a9e7a98e9b285ULL },
    { 0xd485110b04a01097ULL, 0x6c0a67b52a876451ULL, 0x361c1350356f907dULL, 0xbf80b24cd3a6ab3cULL, 0xa4985649af9711e6ULL },
    { 0xe72f69376a6c4ebdULL, 0xdfecb9c02383c40fULL, 0xd6f4e5ce9df9dbdcULL, 0x1ef83cebb3caaf99ULL, 0x585c7037ac785642ULL },
    { 0x2264bb0a8a01af02ULL, 0xc1cd08a4f0b005a9ULL, 0x69fc5642796bc704ULL, 0xed47d582bd91c166ULL, 0x9c4544bd01788948ULL },
};

struct Hash
{
    uint64_t h = 0xCBF29CE484222325ULL;

    void add (const void* data, size_t bytes)
    {
        const auto* p = static_cast<const unsigned char*> (data);
        for (size_t i = 0; i < bytes; ++i)
        {
            h ^= p[i];
            h *= 0x100000001B3ULL;
        }
    }
};

void addState (Hash& hash, const Oscillator& o)
{
    hash.add (o.phase, sizeof (o.phase));
    hash.add (o.triangleState, sizeof (o.triangleState));
    hash.add (o.syncCarry, sizeof (o.syncCarry));
    hash.add (o.syncPending, sizeof (o.syncPending));
    hash.add (o.triangleStepCarry, sizeof (o.triangleStepCarry));
    hash.add (&o.driftWalk, sizeof (o.driftWalk));
    hash.add (&o.driftRng, sizeof (o.driftRng));
}

uint64_t renderSetting (int wave, Setting setting)
{
    Hash hash;
    for (const double rate : { 22050.0, 48000.0, 96000.0, 192000.0 })
    {
        for (const int key : { 24, 47, 60, 84, 108 })
        {
            Oscillator master, slave;
            for (Oscillator* o : { &master, &slave })
            {
                o->prepare (rate);
                o->wave = wave;
                o->table = 2;
                o->seedPhases (static_cast<uint32_t> (key), o == &master ? 0 : 8, true, true);
            }
            const float base = static_cast<float> (440.0 * std::pow (2.0, (key - 69) / 12.0));
            if (setting == unisonWide)
            {
                master.setUnison (5, 17.0f);
                master.stereoWidth = 0.7f;
            }
            if (setting == driftVibrato)
                master.driftAmount = 1.0f;

            const int lengths[] = { 256, 93, 1, 256, 170, 7 };
            int64_t clock = 0;
            for (int block = 0; block < 24; ++block)
            {
                const int n = lengths[block % 6];
                float freq[256], slaveFreq[256], pw[256], pos[256];
                for (int k = 0; k < n; ++k, ++clock)
                {
                    const float t = static_cast<float> (clock) / static_cast<float> (rate);
                    const bool moving = setting == driftVibrato || setting == synced;
                    freq[k] = moving ? base * (1.0f + 0.03f * std::sin (37.0f * t)) : base;
                    slaveFreq[k] = 1.37f * freq[k];
                    pw[k] = setting == movingWidth ? 0.5f + 0.4f * std::sin (11.0f * t) : 0.5f;
                    pos[k] = 0.5f + 0.5f * std::sin (3.0f * t);
                }
                const bool perSample = setting != plain && setting != unisonWide;
                float out[256], side[256], fractions[256] {}, slaveOut[256], slaveSide[256];
                uint8_t flags[256] {};
                const bool sync = setting == synced;
                renderOscillatorBlock (master, n, freq, pw, wave == Oscillator::waveWavetable ? pos : nullptr, perSample,
                                       nullptr, out, side, sync ? flags : nullptr, sync ? fractions : nullptr, nullptr);
                hash.add (out, sizeof (float) * static_cast<size_t> (n));
                hash.add (side, sizeof (float) * static_cast<size_t> (n));
                if (sync)
                {
                    renderOscillatorBlock (slave, n, slaveFreq, pw, nullptr, true, flags, slaveOut, slaveSide, nullptr,
                                           nullptr, fractions);
                    hash.add (flags, static_cast<size_t> (n));
                    hash.add (fractions, sizeof (float) * static_cast<size_t> (n));
                    hash.add (slaveOut, sizeof (float) * static_cast<size_t> (n));
                }
            }
            addState (hash, master);
            addState (hash, slave);
        }
    }
    return hash.h;
}

// Both kernel sets: the AVX increments where the processor has AVX, and the scalar loop.
TEST (OscillatorOutputHash, EveryWaveInEverySettingGivesItsRecordedSamples)
{
    for (const bool avx : { true, false })
    {
        if (avx && ! cpuSupportsAvx())
            continue;
        const ScopedAvxFlag flag (avx);
        for (int wave = 0; wave < 4; ++wave)
            for (int setting = 0; setting < kSettingCount; ++setting)
            {
                const uint64_t h = renderSetting (wave, static_cast<Setting> (setting));
                EXPECT_EQ (kExpected[wave][setting], h)
                    << "wave " << wave << ", " << kSettingNames[setting] << (avx ? " (AVX)" : " (scalar)");
                if (kExpected[wave][setting] != h)
                    std::printf ("wave %d setting %d 0x%016" PRIx64 "ULL\n", wave, setting, h);
            }
    }
}
} // namespace
