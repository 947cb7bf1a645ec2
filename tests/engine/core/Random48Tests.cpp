#include "engine/core/Random48.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
// The C library's jrand48 runs the same generator on a state split into three 16-bit words and
// returns bits 16..47 of the new state as a signed 32-bit value.
uint32_t libraryStep (uint64_t& state)
{
    unsigned short xsubi[3] = { static_cast<unsigned short> (state),
                                static_cast<unsigned short> (state >> 16),
                                static_cast<unsigned short> (state >> 32) };
    const long r = jrand48 (xsubi);
    state = uint64_t (xsubi[0]) | (uint64_t (xsubi[1]) << 16) | (uint64_t (xsubi[2]) << 32);
    return static_cast<uint32_t> (r);
}
} // namespace

TEST (Random48, StepsLikeTheCLibraryGenerator)
{
    for (uint64_t seed : { uint64_t (0), uint64_t (1), uint64_t (4280912), uint64_t (0x4F58340503),
                           uint64_t (0xFFFFFFFFFFFF) })
    {
        uint64_t ours = seed, theirs = seed;
        for (int i = 0; i < 1000; ++i)
        {
            ours = random48Step (ours);
            const uint32_t bits = libraryStep (theirs);
            ASSERT_EQ (ours, theirs) << "seed " << seed << " step " << i;
            ASSERT_EQ (static_cast<uint32_t> (ours >> 16), bits);
        }
    }
}

TEST (Random48, OnlyTheLowFortyEightBitsOfASeedMatter)
{
    const uint64_t seed = 0x123456789ABCDEF0ULL;
    EXPECT_EQ (random48Step (seed), random48Step (seed & kRandom48Mask));
    EXPECT_LE (random48Step (~uint64_t (0)), kRandom48Mask);
}

TEST (Random48, UniformValueTable)
{
    struct Case { uint64_t state; float expected; };
    const Case cases[] = {
        { 0, 0.0f },
        { uint64_t (0x80000000) << 16, 0.5f },
        { uint64_t (0x40000000) << 16 | 0xFFFF, 0.25f },    // bits 0..15 are ignored
        { kRandom48Mask, 0.9999999f },                       // rounds to 1 in float, kept below
        { uint64_t (0xFFFFFF00) << 16, 0.9999999f },         // 1 - 2^-24 is also above the cap
        { uint64_t (0xFFFFFD00) << 16, 0.99999982f },         // just below the cap passes
    };
    for (const auto& c : cases)
        EXPECT_EQ (random48Value (c.state), c.expected) << std::hex << c.state;
}

TEST (Random48, DrawsStayInRangeAndRepeatFromTheSameSeed)
{
    uint64_t a = 0x4F58340502, b = 0x4F58340502;
    double sum = 0.0;
    for (int i = 0; i < 100000; ++i)
    {
        const float u = random48Uniform (a);
        const float w = random48Bipolar (b);
        ASSERT_GE (u, 0.0f);
        ASSERT_LT (u, 1.0f);
        ASSERT_EQ (w, 2.0f * u - 1.0f);
        sum += u;
    }
    EXPECT_EQ (a, b);
    EXPECT_NEAR (sum / 100000.0, 0.5, 0.005);
}

TEST (Mix64, SplitMixReferenceValues)
{
    struct Case { uint64_t in, out; };
    const Case cases[] = {
        { 0, 0 },
        // The first three outputs of SplitMix64 seeded with 0: mix64 of k times the golden gamma.
        { 0x9E3779B97F4A7C15ULL, 0xE220A8397B1DCDAFULL },
        { 0x3C6EF372FE94F82AULL, 0x6E789E6AA1B965F4ULL },
        { 0xDAA66D2C7DDF743FULL, 0x06C45D188009454FULL },
    };
    for (const auto& c : cases)
        EXPECT_EQ (mix64 (c.in), c.out) << std::hex << c.in;
}
