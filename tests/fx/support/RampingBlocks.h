#pragma once

// Two units of one kind driven through the same blocks of uneven sizes, one by its block path and
// one sample by sample, while ramps run: the check that a ramping block path keeps the samples of
// the single-sample form.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

// slotValues (block) gives the normalised slot values of each block's update (the first block's
// also prepare both units, taken at once); a ramp must be running after each block of rampStarts
// starts. Both units get the same noise and sine, 40 blocks; every output sample must be the
// same.
template <typename Unit, typename SlotValuesOf>
void expectRampingBlocksMatchSingleSamples (Unit& bySample, Unit& byBlock, double sampleRate, SlotValuesOf slotValues,
                                            std::initializer_list<int> rampStarts)
{
    const int lengths[] = { 256, 100, 37, 256, 1, 200, 64, 129 };
    const std::vector<float> first = slotValues (0);
    for (Unit* unit : { &bySample, &byBlock })
    {
        unit->prepare (sampleRate, 256);
        unit->beginBlock (first.data(), true, 120.0, sampleRate, 1);
    }
    uint32_t noise = 7u;
    for (int block = 0; block < 40; ++block)
    {
        const std::vector<float> values = slotValues (block);
        bySample.beginBlock (values.data(), false, 120.0, sampleRate, 1);
        byBlock.beginBlock (values.data(), false, 120.0, sampleRate, 1);
        for (const int start : rampStarts)
            if (block == start)
                ASSERT_TRUE (byBlock.isRampingOrDeclicking()) << "block " << block;
        const int n = lengths[block % 8];
        float left[256], right[256], sampleLeft[256], sampleRight[256];
        for (int i = 0; i < n; ++i)
        {
            noise = noise * 1664525u + 1013904223u;
            const float x = static_cast<float> (noise >> 8) / 8388608.0f - 1.0f;
            const float s = static_cast<float> (std::sin (0.037 * (block * 256 + i)));
            left[i] = sampleLeft[i] = 0.5f * s + 0.2f * x;
            right[i] = sampleRight[i] = 0.3f * s - 0.3f * x;
        }
        byBlock.processSmoothedBlock (left, right, n);
        for (int i = 0; i < n; ++i)
        {
            const auto y = bySample.processSmoothedSample (sampleLeft[i], sampleRight[i]);
            ASSERT_EQ (left[i], y.l) << "block " << block << " sample " << i;
            ASSERT_EQ (right[i], y.r) << "block " << block << " sample " << i;
        }
    }
}
