#include "engine/voice/PartEngine.h"

#include "engine/support/PartRig.h"
#include "engine/support/ScopedAvxFlag.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

using namespace parttest;

// The part's exact output, as a hash of its samples and of the voices' level followers, for a
// table of sounds that reach every path of the voice render and the mix: the oscillator waves
// with and without drift, sync, unison with a side signal, ring, sub and noise, drive and
// folder, each engine, several rates and qualities. Notes start and stop inside the run and the
// segments have uneven lengths. The hashes were recorded from the straightforward per-voice,
// per-sample render; a faster render must give the same samples bit for bit, on both kernel
// sets.

namespace
{
struct HashCase
{
    const char* name;
    int engine;
    double sampleRate;
    int quality;
    std::vector<std::pair<const char*, float>> settings;
    uint64_t expected;
};

const HashCase kCases[] = {
    { "SubtractiveDefault", subtractive, 48000.0, 1, {}, 0xe8790aa7f1ecf44cULL },
    { "SubtractivePulseLfoWidth", subtractive, 48000.0, 1,
      { { "osc1Wave", 1.0f }, { "osc1Pw", 0.3f }, { "osc2Wave", 1.0f }, { "lfoDest", 3.0f }, { "lfoRate", 5.0f } }, 0x9302c6afb63df5edULL },
    { "SubtractiveTriangleSync", subtractive, 48000.0, 1,
      { { "osc1Wave", 2.0f }, { "osc2Wave", 2.0f }, { "oscSync", 1.0f }, { "osc2Tune", 7.0f } }, 0xdb2813b406ba8af2ULL },
    { "SubtractiveSawSyncVibrato", subtractive, 44100.0, 1,
      { { "oscSync", 1.0f }, { "osc2Tune", 5.0f }, { "lfoDest", 1.0f }, { "lfoRate", 6.0f }, { "oscDrift", 1.0f } }, 0xb47f871665fbd4e5ULL },
    { "SubtractiveWavetableWaves", subtractive, 48000.0, 1,
      { { "osc1Wave", 3.0f }, { "osc1WtPos", 0.4f }, { "osc2Wave", 3.0f }, { "osc2Table", 2.0f }, { "oscDrift", 0.0f } }, 0xd58fb55323c620a7ULL },
    { "SubtractiveUnisonWidth", subtractive, 48000.0, 1,
      { { "osc1Unison", 5.0f }, { "osc2Unison", 3.0f }, { "oscUnisonWidth", 0.8f }, { "filterRouting", 1.0f } }, 0xdfa68cb2c2bbc529ULL },
    { "SubtractiveRingSubNoise", subtractive, 96000.0, 1,
      { { "oscRingMix", 0.5f }, { "subLevel", 0.4f }, { "noiseLevel", 0.2f }, { "osc2Wave", 1.0f } }, 0x1e7601b2febb68a3ULL },
    { "SubtractiveDriveFold", subtractive, 48000.0, 1,
      { { "driveAmount", 0.5f }, { "oscFoldAmount", 0.4f }, { "driveType", 2.0f } }, 0xf747d0becab945e1ULL },
    { "SubtractiveDriveOversampled", subtractive, 48000.0, 2, { { "driveAmount", 0.3f }, { "driveTone", 0.7f } }, 0x759973aac1bdb860ULL },
    { "SubtractiveToneOnly", subtractive, 48000.0, 1, { { "driveTone", 0.3f } }, 0xde0a37e7ed4f455cULL },
    { "SubtractiveUnisonDrive", subtractive, 192000.0, 1,
      { { "osc1Unison", 3.0f }, { "oscUnisonWidth", 0.5f }, { "driveAmount", 0.05f } }, 0xc2876617556c367fULL },
    { "SubtractiveLowRate", subtractive, 22050.0, 1, { { "osc1Wave", 1.0f }, { "osc2Wave", 2.0f } }, 0x0de86b0ebda4ecd8ULL },
    { "SubtractivePanLfo", subtractive, 48000.0, 1,
      { { "mod1Src", 1.0f }, { "mod1Dst", 14.0f }, { "mod1Amt", 0.7f }, { "lfoRate", 4.0f } }, 0xae9f9fab155a2212ULL },
    { "SubtractiveDriveLfo", subtractive, 48000.0, 1,
      { { "mod1Src", 1.0f }, { "mod1Dst", 9.0f }, { "mod1Amt", 0.4f }, { "lfoRate", 3.0f } }, 0xb64306d5d2f02adbULL },
    { "FmPanVolume", fm, 48000.0, 2,
      { { "mod1Src", 1.0f }, { "mod1Dst", 14.0f }, { "mod1Amt", -0.5f }, { "mod2Src", 3.0f }, { "mod2Dst", 15.0f },
        { "mod2Amt", -0.3f } }, 0x553ae0abcdad4516ULL },
    { "FmQuality1", fm, 48000.0, 1, { { "fmOp2Level", 0.6f }, { "fmFeedback", 0.3f } }, 0x9a1abec1bccae0edULL },
    { "FmQuality2", fm, 48000.0, 2, { { "fmOp2Level", 0.6f }, { "fmOp3Level", 0.3f } }, 0xa759729fabcc759cULL },
    { "KarplusStrong", karplusStrong, 48000.0, 1, {}, 0x2d2423902247087dULL },
    { "KarplusStrongBowTension", karplusStrong, 48000.0, 1,
      { { "ksExcite", 2.0f }, { "ksTension", 0.9f }, { "ksBodyMix", 0.8f } }, 0x6cecabe16133e23cULL },
    { "KarplusStrongLongDecayVibrato", karplusStrong, 48000.0, 1,
      { { "ksDecay", 1.0f }, { "lfoDest", 1.0f }, { "lfoRate", 5.0f }, { "ksTension", 0.2f } }, 0x5e416be80e69dc98ULL },
    { "KarplusStrongNoiseHighRate", karplusStrong, 96000.0, 1, { { "ksExcite", 0.0f }, { "ksHarmonics", 0.7f } }, 0x43ba5a44970d0416ULL },
    { "KarplusStrongDarkLowRate", karplusStrong, 44100.0, 1, { { "ksDamping", 0.2f }, { "ksBrightness", 0.1f } }, 0x91f9b0ce80c84cadULL },
    { "Granular", granular, 48000.0, 1, {}, 0x2d1b3e155fd8d315ULL },
    { "Additive", additive, 48000.0, 1, {}, 0xcff1ffcf7e12d53aULL },
    { "AdditiveShimmerDrift", additive, 48000.0, 1,
      { { "addPreset", 9.0f }, { "addShimmer", 0.6f }, { "addDriftAmount", 0.5f } }, 0x4d97f04fc0337b8fULL },
    { "AdditiveVibratoSpread", additive, 48000.0, 1,
      { { "lfoDest", 1.0f }, { "lfoRate", 6.0f }, { "addBrightness", 1.0f }, { "addPartialSpread", 0.4f },
        { "addEvenOddMix", -0.5f } }, 0xfb4ad0cbdbf2dbc5ULL },
    { "AdditiveLowCutLowRate", additive, 44100.0, 1,
      { { "addPreset", 2.0f }, { "addLowCut", 0.6f }, { "addInharmonicity", 0.5f } }, 0x87bef75e6cc4cc86ULL },
    { "Modal", modal, 48000.0, 1, {}, 0x60c0a959046bfd1cULL },
    { "ModalBowedBowl", modal, 48000.0, 1,
      { { "modalModes", 32.0f }, { "modalExciter", 2.0f }, { "modalMaterial", 1.0f }, { "modalStructure", 3.0f } }, 0xdab7027575353627ULL },
    { "ModalBlowVibrato", modal, 48000.0, 1,
      { { "modalExciter", 3.0f }, { "lfoDest", 1.0f }, { "lfoRate", 5.0f }, { "modalSpread", 0.5f } }, 0xf961c9b4d9f4e7a6ULL },
    { "ModalStrikeHighRate", modal, 96000.0, 1,
      { { "modalModes", 24.0f }, { "modalDecay", 0.9f }, { "modalBrightness", 0.9f } }, 0xb82f2f9283c5e48dULL },
    { "ModalPluckLowRate", modal, 44100.0, 1, { { "modalExciter", 1.0f }, { "modalModes", 7.0f } }, 0x4dd6ec421b588b00ULL },
    { "Wavetable", wavetable, 48000.0, 1, { { "wtUnison", 2.0f } }, 0xa4ef216d7812f38fULL },
};

void addToHash (uint64_t& h, const void* data, size_t bytes)
{
    const auto* p = static_cast<const unsigned char*> (data);
    for (size_t i = 0; i < bytes; ++i)
    {
        h ^= p[i];
        h *= 0x100000001B3ULL;
    }
}

// Notes on, a note off and a late note on, in segments of uneven lengths.
uint64_t renderCase (const HashCase& c)
{
    PartRig rig (c.sampleRate, c.quality);
    rig.set ("engine", static_cast<float> (c.engine));
    for (const auto& s : c.settings)
        EXPECT_TRUE (rig.set (s.first, s.second)) << s.first;

    uint64_t h = 0xCBF29CE484222325ULL;
    const int32_t lengths[] = { 256, 100, 37, 256, 1, 200, 256, 64 };
    for (int block = 0; block < 48; ++block)
    {
        rig.beginBlock();
        if (block == 0)
            for (int key : { 36, 48, 55, 60, 64, 79, 96 })
                rig.pool().noteOn (key, 0.3f + 0.01f * static_cast<float> (key));
        if (block == 20)
            rig.pool().noteOff (55);
        if (block == 30)
            rig.pool().noteOn (72, 0.9f);
        const int32_t n = lengths[block % 8];
        float left[256], right[256];
        rig.segment (n, left, right);
        addToHash (h, left, sizeof (float) * static_cast<size_t> (n));
        addToHash (h, right, sizeof (float) * static_cast<size_t> (n));
    }
    for (const SynthVoice& v : rig.pool().voices)
        addToHash (h, &v.outputPeak, sizeof (float));
    return h;
}

TEST (PartOutputHash, EveryCaseGivesItsRecordedSamples)
{
    for (const bool avx : { true, false })
    {
        if (avx && ! cpuSupportsAvx())
            continue;
        const ScopedAvxFlag flag (avx);
        for (const HashCase& c : kCases)
        {
            const uint64_t h = renderCase (c);
            EXPECT_EQ (c.expected, h) << c.name << (avx ? " (eight lanes)" : " (four lanes)");
            if (c.expected != h)
                std::printf ("%s 0x%016" PRIx64 "ULL\n", c.name, h);
        }
    }
}
} // namespace
