// The effects' exact output, as a hash of the chain's samples, for a table of chains that reach
// every unit kind and its variants (types, oversampling factors, sample rates, the default sound's
// chain), steady and with a parameter ramp started partway. The hashes were recorded from the
// straightforward units; a faster unit must give the same samples bit for bit, on both kernel
// sets.

#include "bank/FactoryBank.h"
#include "engine/support/ScopedAvxFlag.h"
#include "fx/chain/FxChainRebuild.h"
#include "fx/support/FxTestSupport.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Values left out of reals keep the kind's default, because renderCase starts from
// fxtest::defaultSlotValues and overwrites only the listed ones. They are written in the
// parameter's own units and normalised there.
struct SlotSetting
{
    int32_t kind;
    std::vector<std::pair<int32_t, float>> reals;   // (parameter k from 0, real value)
};

// One parameter change, made by render just before block 40. A case that gives {} keeps slot at -1
// and renders with constant parameters.
struct Ramp
{
    int slot = -1;        // -1: none
    int32_t k = 0;
    float real = 0.0f;
};

// One row of the table. The entry at index s of slots goes into chain slot s, and ramp.slot counts
// the same way, from 0.
struct HashCase
{
    const char* name;
    double sampleRate;
    int32_t oversampling;
    std::vector<SlotSetting> slots;
    Ramp ramp;
    uint64_t expected;
};

// These numbers are stored in the fxSlot parameters and passed to the unit maker, so they must
// stay equal to the kinds the chain uses.
constexpr int32_t kChorus = 1, kDelay = 2, kReverb = 3, kDistortion = 4, kCompressor = 5, kWah = 6, kEq = 7, kFilter = 8;

// The slots of the factory bank's default sound, every value it leaves out at its kind's default.
std::vector<float> defaultSoundSlot (int slot, int32_t& kind)
{
    // If no preset has this name, the pointer stays null and the function returns kind 0 with all
    // values at zero.
    const FactoryPreset* sound = nullptr;
    for (const FactoryPreset& p : getFactoryPresetBank())
        if (std::strcmp (p.name, "Warm Tine EP") == 0)
        {
            sound = &p;
            break;
        }
    kind = 0;
    std::vector<float> values (FxUnit::kParams, 0.0f);
    if (sound == nullptr)
        return values;
    // Ids count from 1 while slot and k count from 0: slot 0 has the id fxSlot1, and its parameter
    // k = 0 has fxSlot1P1.
    const std::string base = "fxSlot" + std::to_string (slot + 1);
    for (const auto& [id, value] : sound->values)
        if (base == id)
            kind = static_cast<int32_t> (value);
    // The defaults depend on the kind, so a first pass finds the kind and a second applies the
    // values. This way the order of the preset's entries does not matter.
    values = fxtest::defaultSlotValues (kind);
    // The preset's values are copied as they stand, whereas the real values of the case table go
    // through fxtest::normalised first.
    for (const auto& [id, value] : sound->values)
        for (int k = 0; k < FxUnit::kParams; ++k)
            if (base + "P" + std::to_string (k + 1) == id)
                values[static_cast<size_t> (k)] = static_cast<float> (value);
    return values;
}

// To read a row, take ChorusRateRamp: at 48 kHz without oversampling, slot 0 is a chorus with
// parameter 3 at 0.4 and the rest at default, and before block 40 its parameter 1 is set to 3.0.
// Any change to the input signal, the block lengths or a kind's defaults changes the hashes too,
// not just a change in a unit.
const HashCase kCases[] = {
    { "Chorus", 48000.0, 1, { { kChorus, {} } }, {}, 0x69a5c8211c656569ULL },
    { "ChorusRateRamp", 48000.0, 1, { { kChorus, { { 3, 0.4f } } } }, { 0, 1, 3.0f }, 0xc132989d41ed1020ULL },
    { "FlangerFeedback", 48000.0, 1, { { kChorus, { { 0, 1.0f }, { 3, 0.6f }, { 4, 0.5f } } } }, {}, 0x2350783df699d2ceULL },
    { "Phaser44k", 44100.0, 1, { { kChorus, { { 0, 2.0f }, { 3, 0.5f } } } }, { 0, 2, 0.9f }, 0x144843f79f16e552ULL },
    { "Delay", 48000.0, 1, { { kDelay, { { 0, 0.0f } } } }, {}, 0x12145606cacff097ULL },
    { "DelayPingPongWowMixRamp", 48000.0, 1, { { kDelay, { { 0, 0.0f }, { 6, 1.0f }, { 7, 2.0f }, { 8, 0.5f } } } },
      { 0, 3, 0.8f }, 0x87606db5b36ea151ULL },
    { "ReverbHall", 48000.0, 1, { { kReverb, {} } }, {}, 0x716ec840e9a5ac09ULL },
    { "ReverbPlatePreDelayLowCut", 48000.0, 1, { { kReverb, { { 0, 2.0f }, { 6, 14.0f }, { 7, 200.0f }, { 2, 1.0f } } } }, {}, 0x546a256707a7321bULL },
    { "ReverbShimmer44k", 44100.0, 1, { { kReverb, { { 0, 3.0f }, { 5, 0.5f }, { 4, 0.3f } } } }, {}, 0xcc1c57b1af40b70cULL },
    { "ReverbRoomSmall96k", 96000.0, 1, { { kReverb, { { 0, 0.0f }, { 1, 0.0f }, { 3, 0.0f } } } }, {}, 0xd0a385f34f62d25dULL },
    { "TapeFocusLow", 48000.0, 1, { { kDistortion, { { 0, 0.2f }, { 2, 0.6f } } } }, {}, 0xfd781e7bb2e6fa98ULL },
    { "Tube2xFullMix", 48000.0, 2, { { kDistortion, { { 1, 1.0f }, { 4, 1.0f }, { 3, 0.8f } } } }, {}, 0x504ee213792d8373ULL },
    { "Fuzz4xFocusHighAsym", 48000.0, 4, { { kDistortion, { { 0, 0.8f }, { 1, 2.0f }, { 5, 0.5f }, { 3, 0.2f } } } },
      { 0, 2, 0.9f }, 0x785bbb877bf307f7ULL },
    { "Bitcrusher", 48000.0, 1, { { kDistortion, { { 1, 3.0f }, { 2, 0.5f }, { 3, 0.3f } } } }, {}, 0xc157d33fcc2d0ddbULL },
    { "Exciter", 48000.0, 1, { { kDistortion, { { 1, 4.0f }, { 2, 0.7f }, { 4, 0.6f } } } }, {}, 0xf2d795928383f261ULL },
    { "Compressor", 48000.0, 1, { { kCompressor, { { 0, -30.0f }, { 5, 12.0f } } } }, {}, 0xc2fa0cb537fb4a0dULL },
    { "LimiterSideChainThresholdRamp", 48000.0, 1, { { kCompressor, { { 1, 200.0f }, { 2, 21.0f } } } }, { 0, 0, -40.0f }, 0x0bb9348cd4b6a11bULL },
    { "AutoWah", 48000.0, 1, { { kWah, {} } }, { 0, 4, 0.9f }, 0x922c499395af4b7dULL },
    { "EqBands", 48000.0, 1, { { kEq, { { 7, 6.0f }, { 10, -4.0f }, { 1, 120.0f }, { 3, 9000.0f } } } }, {}, 0x0882b66a203f49a4ULL },
    { "EqGainRamp", 48000.0, 1, { { kEq, {} } }, { 0, 7, 12.0f }, 0xabe5350f3960d45dULL },
    { "FilterLfo", 48000.0, 1, { { kFilter, { { 4, 3.0f }, { 5, 0.5f } } } }, {}, 0x5ac5e19e6ca5291aULL },
    { "FilterBandCutoffRamp", 44100.0, 1, { { kFilter, { { 0, 2.0f } } } }, { 0, 2, 4000.0f }, 0x6247e61a34b58e5cULL },
    { "ReverbSizeRamp", 48000.0, 1, { { kReverb, { { 2, 1.0f } } } }, { 0, 1, 0.9f }, 0x5dd6988f940240deULL },
    { "MixedChain", 48000.0, 2,
      { { kCompressor, {} }, { kDistortion, { { 2, 0.5f } } }, { kDelay, { { 0, 1.0f } } }, { kReverb, {} }, { kEq, {} } }, {}, 0x08b3d2a9dd181e02ULL },
};

// The default sound's chain at the instrument's default quality, 2x.
constexpr uint64_t kDefaultSoundExpected = 0xd3a3bd3d1fe45157ULL;

// FNV-1a over raw bytes, carried on in h from call to call, so the order of the calls counts.
// Hashing the bytes rather than comparing values makes even 0.0 and -0.0 differ.
void addToHash (uint64_t& h, const void* data, size_t bytes)
{
    const auto* p = static_cast<const unsigned char*> (data);
    for (size_t i = 0; i < bytes; ++i)
    {
        h ^= p[i];
        h *= 0x100000001B3ULL;
    }
}

// A chain built as the message thread builds it, fed a tone with noise that swells to full scale
// and falls to silence, in blocks of uneven lengths.
struct HashRig
{
    fxtest::ChainRig chain;
    std::atomic<uint64_t> blockCounter { 0 };
    // Zero means that no rebuild has run yet. rebuildFxSlots takes it by reference and stores the
    // rate it built for.
    double builtRate = 0.0;

    HashRig (double sampleRate, int32_t oversampling) : chain (sampleRate)
    {
        chain.settings.oversampling = oversampling;
    }

    // Call it after the slots are set, since the kinds are read back from the parameters here. It
    // returns void because ASSERT_TRUE needs that.
    void build()
    {
        FxRebuildSettings settings;
        settings.engineSampleRate = chain.settings.sampleRate;
        // The longest block render sends, which is also the size of its buffers. Keep the three in
        // step.
        settings.maxBlockSize = 256;
        ASSERT_TRUE (rebuildFxSlots (chain.part(), settings, builtRate, blockCounter,
                                     [this] (int32_t s) { return chain.rig.get ("fxSlot" + std::to_string (s + 1)); }));
    }

    // Renders 160 blocks into one hash, left channel before right in each block. Eight lengths add
    // up to 1170 samples, so the 20 rounds give 23400, about half a second at 48 kHz.
    uint64_t render (const Ramp& ramp)
    {
        uint64_t h = 0xCBF29CE484222325ULL;
        // A fixed seed gives the same noise on every run, without which no hash could be recorded.
        uint32_t noise = 99u;
        double phase = 0.0;
        const int32_t lengths[] = { 256, 100, 37, 256, 1, 200, 256, 64 };
        for (int block = 0; block < 160; ++block)
        {
            // By block 40 the chain has run for five rounds of lengths, 5850 samples, so the
            // change meets units with a running state.
            if (block == 40 && ramp.slot >= 0)
            {
                // The kind is read back because the range that normalises the real value belongs
                // to the kind and parameter together.
                const int32_t kind = static_cast<int32_t> (chain.rig.get ("fxSlot" + std::to_string (ramp.slot + 1)));
                chain.setParam (ramp.slot, ramp.k, fxtest::normalised (kind, ramp.k, ramp.real));
            }
            const int32_t n = lengths[block % 8];
            // Blocks 0 to 59 play at 0.3, 60 to 99 at full level, 100 to 119 at 0.05 and the last
            // 40 are silent, so that what delays and reverbs still ring out is hashed as well.
            const float level = block < 60 ? 0.3f : (block < 100 ? 1.0f : (block < 120 ? 0.05f : 0.0f));
            float l[256], r[256];
            for (int32_t i = 0; i < n; ++i)
            {
                // Unsigned arithmetic wraps modulo 2^32 by definition, so the sequence is the same
                // on every platform.
                noise = noise * 1664525u + 1013904223u;
                // The top 24 bits, 0 to 16777215, fit a float exactly. Divided by 2^23 and shifted
                // down by 1 they span -1 to just below 1.
                const float x = static_cast<float> (noise >> 8) / 8388608.0f - 1.0f;
                const float s = static_cast<float> (std::sin (phase));
                // The step is divided by the sample rate, so the tone stays at 220 Hz in the 44.1
                // and 96 kHz cases.
                phase += 6.283185307179586 * 220.0 / chain.settings.sampleRate;
                l[i] = level * (0.7f * s + 0.3f * x);
                // The noise has the opposite sign on the right, so the two channels differ and
                // stereo processing shows in the hash.
                r[i] = level * (0.7f * s - 0.3f * x);
            }
            // The block is processed in place, so l and r hold the chain's output when they are
            // hashed below.
            chain.block (l, r, n);
            blockCounter.store (chain.settings.blockCounter);
            addToHash (h, l, sizeof (float) * static_cast<size_t> (n));
            addToHash (h, r, sizeof (float) * static_cast<size_t> (n));
        }
        return h;
    }
};

// Each case gets a rig of its own, so no tail or filter state passes from one case to the next.
uint64_t renderCase (const HashCase& c)
{
    HashRig rig (c.sampleRate, c.oversampling);
    for (size_t s = 0; s < c.slots.size(); ++s)
    {
        const SlotSetting& slot = c.slots[s];
        std::vector<float> values = fxtest::defaultSlotValues (slot.kind);
        for (const auto& [k, real] : slot.reals)
            values[static_cast<size_t> (k)] = fxtest::normalised (slot.kind, k, real);
        rig.chain.setSlot (static_cast<int> (s), slot.kind, values);
    }
    rig.build();
    return rig.render (c.ramp);
}

// All eight slots are set, with kind 0 where the preset names none. The empty ramp has slot -1, so
// nothing changes during the render.
uint64_t renderDefaultSound()
{
    HashRig rig (48000.0, 2);
    for (int s = 0; s < 8; ++s)
    {
        int32_t kind = 0;
        const std::vector<float> values = defaultSoundSlot (s, kind);
        rig.chain.setSlot (s, kind, values);
    }
    rig.build();
    return rig.render ({});
}

TEST (FxOutputHash, EveryChainGivesItsRecordedSamples)
{
    for (const bool avx : { true, false })
    {
        // A processor without AVX runs only the second pass, against the same expected hashes.
        if (avx && ! cpuSupportsAvx())
            continue;
        // It must outlive every rig of this pass, so that building and rendering both happen under
        // the same setting.
        const ScopedAvxFlag flag (avx);
        for (const HashCase& c : kCases)
        {
            const uint64_t h = renderCase (c);
            // EXPECT rather than ASSERT lets the remaining cases run, so one run shows every chain
            // whose samples changed.
            EXPECT_EQ (c.expected, h) << c.name << (avx ? " (AVX)" : " (without AVX)");
            if (c.expected != h)
                std::printf ("%s 0x%016" PRIx64 "ULL\n", c.name, h);
        }
        const uint64_t h = renderDefaultSound();
        EXPECT_EQ (kDefaultSoundExpected, h) << "default sound" << (avx ? " (AVX)" : " (without AVX)");
        if (kDefaultSoundExpected != h)
            std::printf ("DefaultSound 0x%016" PRIx64 "ULL\n", h);
    }
}
} // namespace
