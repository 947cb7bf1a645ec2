#include "engine/core/DspPrimitives.h"
#include "engine/core/TanhSpan.h"

#include "engine/support/BitCompare.h"
#include "engine/support/ScopedAvxFlag.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>
#include <xmmintrin.h>

// The span forms of tanh and the soft clip must give std::tanh's and softClip's floats bit for
// bit, on both kernel sets and with subnormals kept or flushed (the audio thread flushes them).

namespace
{
float fromBits (uint32_t u)
{
    float f;
    std::memcpy (&f, &u, sizeof f);
    return f;
}

// Sets the flush-to-zero and denormals-are-zero bits for one scope.
class ScopedFlushMode
{
public:
    explicit ScopedFlushMode (bool flush) : saved (_mm_getcsr())
    {
        _mm_setcsr (flush ? (saved | 0x8040u) : (saved & ~0x8040u));
    }
    ~ScopedFlushMode() { _mm_setcsr (saved); }

private:
    unsigned int saved;
};

struct Mode
{
    bool avx;
    bool flush;
};

std::vector<Mode> modes()
{
    std::vector<Mode> m;
    for (const bool avx : { true, false })
        if (! avx || cpuSupportsAvx())
            for (const bool flush : { false, true })
                m.push_back ({ avx, flush });
    return m;
}

const char* describe (const Mode& m)
{
    static const char* names[] = { "four lanes", "four lanes, flushed", "eight lanes", "eight lanes, flushed" };
    return names[(m.avx ? 2 : 0) + (m.flush ? 1 : 0)];
}

// Counts the inputs of the bit patterns first, first + step, ... (below 2^32) whose span tanh
// differs from std::tanh, printing the first few.
uint64_t tanhMismatches (uint64_t first, uint64_t step)
{
    constexpr int kChunk = 4096;
    std::vector<float> in (kChunk), out (kChunk);
    uint64_t mismatches = 0;
    for (uint64_t base = first; base < (uint64_t { 1 } << 32); base += step * kChunk)
    {
        int n = 0;
        for (; n < kChunk && base + step * static_cast<uint64_t> (n) < (uint64_t { 1 } << 32); ++n)
            in[static_cast<size_t> (n)] = fromBits (static_cast<uint32_t> (base + step * static_cast<uint64_t> (n)));
        tanhSpan (in.data(), out.data(), n);
        for (int i = 0; i < n; ++i)
        {
            const float expected = std::tanh (in[static_cast<size_t> (i)]);
            if (! sameBits (expected, out[static_cast<size_t> (i)]) && ++mismatches <= 5)
                std::printf ("tanh (%a) [0x%08" PRIx32 "]: %a, expected %a\n", static_cast<double> (in[static_cast<size_t> (i)]),
                             bitsOf (in[static_cast<size_t> (i)]), static_cast<double> (out[static_cast<size_t> (i)]),
                             static_cast<double> (expected));
        }
    }
    return mismatches;
}
} // namespace

// The inputs at and beside every bound where the library changes its way of computing, the
// special values, and spans of every length up to 17 (so every tail length of both kernels).
TEST (TanhSpan, BoundsSpecialValuesAndTailsMatchTheLibrary)
{
    const uint32_t bounds[] = {
        0x00000000, 0x00000001, 0x007fffff, 0x00800000, 0x23ffffff, 0x24000000, 0x32ffffff, 0x33000000,
        0x3eb17218, 0x3eb17219, 0x3f851591, 0x3f851592, 0x3f7fffff, 0x3f800000, 0x3f800001, 0x40000000,
        0x4195b843, 0x4195b844, 0x41afffff, 0x41b00000, 0x7f7fffff, 0x7f800000, 0x7f800001, 0x7fc00000,
        0x7fffffff, 0x3e000000, 0x3f000000, 0x40400000, 0x41000000, 0x41200000, 0x3d4cccd0, 0x3f733333,
    };
    std::vector<float> inputs;
    for (const uint32_t b : bounds)
        for (const uint32_t sign : { 0u, 0x80000000u })
            inputs.push_back (fromBits (b | sign));

    for (const Mode& mode : modes())
    {
        const ScopedAvxFlag kernels (mode.avx);
        const ScopedFlushMode flush (mode.flush);
        std::vector<float> out (inputs.size());
        tanhSpan (inputs.data(), out.data(), static_cast<int> (inputs.size()));
        for (size_t i = 0; i < inputs.size(); ++i)
            EXPECT_EQ (bitsOf (std::tanh (inputs[i])), bitsOf (out[i]))
                << "tanh (" << inputs[i] << ") [" << bitsOf (inputs[i]) << "], " << describe (mode);

        for (int length = 1; length <= 17; ++length)
        {
            std::vector<float> span (inputs.begin(), inputs.begin() + length);
            tanhSpan (span.data(), span.data(), length);   // in place
            for (int i = 0; i < length; ++i)
                EXPECT_EQ (bitsOf (std::tanh (inputs[static_cast<size_t> (i)])), bitsOf (span[static_cast<size_t> (i)]))
                    << "length " << length << ", sample " << i << ", " << describe (mode);
        }
    }
}

// About a million bit patterns spread over every sign, exponent and mantissa.
TEST (TanhSpan, SpreadOfAllFloatsMatchesTheLibrary)
{
    for (const Mode& mode : modes())
    {
        const ScopedAvxFlag kernels (mode.avx);
        const ScopedFlushMode flush (mode.flush);
        EXPECT_EQ (0u, tanhMismatches (12345, 4099)) << describe (mode);
    }
}

// Every one of the 2^32 bit patterns, in every mode: a few minutes, so it is left out of the
// normal runs. Run it with --gtest_also_run_disabled_tests --gtest_filter=TanhSpan.DISABLED_*.
TEST (TanhSpan, DISABLED_EveryFloatMatchesTheLibrary)
{
    for (const Mode& mode : modes())
    {
        const ScopedAvxFlag kernels (mode.avx);
        const ScopedFlushMode flush (mode.flush);
        EXPECT_EQ (0u, tanhMismatches (0, 1)) << describe (mode);
    }
}

// The soft clip over a sweep through the knee and far beyond, with both signs, zeros and NaN.
TEST (TanhSpan, SoftClipSpanMatchesSoftClip)
{
    std::vector<float> inputs { 0.0f, -0.0f, 0.95f, -0.95f, std::nextafter (0.95f, 2.0f), 1.0f, -1.0f, 1e30f,
                                -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN() };
    for (float x = -3.0f; x <= 3.0f; x += 0.000731f)
        inputs.push_back (x);

    for (const Mode& mode : modes())
    {
        const ScopedAvxFlag kernels (mode.avx);
        const ScopedFlushMode flush (mode.flush);
        for (const int length : { static_cast<int> (inputs.size()), 7, 1 })
        {
            std::vector<float> span (inputs.begin(), inputs.begin() + length);
            softClipSpan (span.data(), length);
            for (int i = 0; i < length; ++i)
                EXPECT_EQ (bitsOf (softClip (inputs[static_cast<size_t> (i)])), bitsOf (span[static_cast<size_t> (i)]))
                    << "softClip (" << inputs[static_cast<size_t> (i)] << "), " << describe (mode);
        }
    }
}
