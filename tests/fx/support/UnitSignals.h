#pragma once

// Signals and loops shared by the effect-unit tests: a unit driven sample by sample or block by
// block over given inputs, and the usual test inputs.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

struct StereoBuffer
{
    std::vector<float> left, right;

    explicit StereoBuffer (size_t n = 0) : left (n, 0.0f), right (n, 0.0f) {}
    size_t size() const { return left.size(); }
};

inline StereoBuffer impulse (size_t n, float leftLevel = 1.0f, float rightLevel = 1.0f)
{
    StereoBuffer b (n);
    b.left[0] = leftLevel;
    b.right[0] = rightLevel;
    return b;
}

inline StereoBuffer sine (size_t n, double frequency, double sampleRate, float level = 0.5f)
{
    StereoBuffer b (n);
    for (size_t i = 0; i < n; ++i)
        b.left[i] = b.right[i] = level * static_cast<float> (std::sin (6.283185307179586 * frequency * static_cast<double> (i) / sampleRate));
    return b;
}

// The input run through unit.processSample, one pair at a time.
template <typename Unit>
StereoBuffer runSamples (Unit& unit, const StereoBuffer& in)
{
    StereoBuffer out (in.size());
    for (size_t i = 0; i < in.size(); ++i)
    {
        const auto y = unit.processSample (in.left[i], in.right[i]);
        out.left[i] = y.l;
        out.right[i] = y.r;
    }
    return out;
}

// The input run through unit.processBlock in blocks whose sizes cycle through blockSizes (the
// uneven sizes a block path must join without a seam).
template <typename Unit, size_t Sizes>
StereoBuffer runBlocks (Unit& unit, const StereoBuffer& in, const int (&blockSizes)[Sizes])
{
    StereoBuffer out = in;
    for (size_t done = 0, b = 0; done < in.size(); ++b)
    {
        const int n = std::min (blockSizes[b % Sizes], static_cast<int> (in.size() - done));
        unit.processBlock (out.left.data() + done, out.right.data() + done, n);
        done += static_cast<size_t> (n);
    }
    return out;
}

// Index of the largest magnitude in a channel from `from` on.
inline size_t peakIndex (const std::vector<float>& x, size_t from = 0)
{
    size_t best = from;
    for (size_t i = from; i < x.size(); ++i)
        if (std::fabs (x[i]) > std::fabs (x[best]))
            best = i;
    return best;
}
