// The part output stage's width pass, which steps the level follower inside the width, gain and
// peak loop, against the stage's separate loops it replaces: the follower over its inputs taken
// before the effects, then width and gain, then the peak. Same samples, peak and level, bit for
// bit, for lengths that are and are not whole vectors, for a centred and a moved width and pan,
// and for a follower that rises, falls and holds at its input.

#include "processor/audio/PartWidthPass.h"

#include "engine/voice/PartEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
struct WidthPassCase
{
    int n;
    float width, outputGain, leftGain, rightGain;
    float level;       // the follower's start
    float amplitude;   // of the test signal; 0 for silence
};

struct WidthPassResult
{
    std::vector<float> left, right;
    float peak, level;
};

// The stage's loops as they were: the follower first, then width and gain, then the peak.
WidthPassResult separateLoops (const WidthPassCase& c, std::vector<float> left, std::vector<float> right, float peak,
                               float attack, float release)
{
    float level = c.level;
    for (int i = 0; i < c.n; ++i)
        level = level + ((std::fabs (left[(size_t) i]) + std::fabs (right[(size_t) i])) / 2.0f - level)
                            * ((std::fabs (left[(size_t) i]) + std::fabs (right[(size_t) i])) / 2.0f > level ? attack : release);
    for (int i = 0; i < c.n; ++i)
    {
        const float side = (left[(size_t) i] - right[(size_t) i]) * 0.5f * c.width;
        const float mid = (left[(size_t) i] + right[(size_t) i]) * 0.5f;
        left[(size_t) i] = (mid + side) * c.outputGain;
        right[(size_t) i] = (mid - side) * c.outputGain;
    }
    for (int i = 0; i < c.n; ++i)
        peak = juce::jmax (peak, std::fabs (left[(size_t) i] * c.leftGain), std::fabs (right[(size_t) i] * c.rightGain));
    return { left, right, peak, level };
}

bool sameWidthPassBits (float a, float b) { return std::memcmp (&a, &b, sizeof (float)) == 0; }
} // namespace

TEST (PartWidthPass, StepsTheFollowerInsideTheWidthLoopBitForBit)
{
    const float panLeft = std::cos (0.3f * juce::MathConstants<float>::pi) * juce::MathConstants<float>::sqrt2;
    const float panRight = std::sin (0.3f * juce::MathConstants<float>::pi) * juce::MathConstants<float>::sqrt2;
    const WidthPassCase cases[] = {
        { 32, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.6f },            // centred, rising from silence
        { 256, 1.0f, 1.0f, 1.0f, 1.0f, 0.9f, 0.3f },           // falling toward a quieter input
        { 7, 0.5f, 0.7f, panLeft, panRight, 0.2f, 0.8f },      // moved width and pan, a short tail
        { 33, 2.0f, 1.9f, 0.0f, 1.0f, 0.1f, 1.2f },            // wide, loud, left muted
        { 64, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f },            // silence stays at rest
        { 3, 1.0f, 1.0f, 1.0f, 1.0f, 0.4f, 0.0f },             // shorter than a vector
        { 1, 1.0f, 0.5f, 1.0f, 1.0f, 0.5f, 0.5f },
        { 0, 1.0f, 1.0f, 1.0f, 1.0f, 0.3f, 0.5f },
    };
    const float attack = 1.0f - std::exp (-1.0f / 240.0f);
    const float release = 1.0f - std::exp (-1.0f / 7200.0f);
    for (const WidthPassCase& c : cases)
    {
        std::vector<float> left ((size_t) c.n), right ((size_t) c.n);
        for (int i = 0; i < c.n; ++i)
        {
            left[(size_t) i] = c.amplitude * std::sin (0.11f * (float) i);
            right[(size_t) i] = -0.7f * c.amplitude * std::cos (0.07f * (float) i + 0.4f);
        }
        const WidthPassResult expected = separateLoops (c, left, right, 0.125f, attack, release);

        float followed[256];
        followerInputs (left.data(), right.data(), followed, c.n);
        PartFollower follower { c.level, attack, release };
        const float peak = widenAndFollow (left.data(), right.data(), c.n, { c.width, c.outputGain, c.leftGain, c.rightGain },
                                           0.125f, followed, follower);

        for (int i = 0; i < c.n; ++i)
        {
            ASSERT_TRUE (sameWidthPassBits (left[(size_t) i], expected.left[(size_t) i])) << c.n << " sample " << i;
            ASSERT_TRUE (sameWidthPassBits (right[(size_t) i], expected.right[(size_t) i])) << c.n << " sample " << i;
        }
        EXPECT_TRUE (sameWidthPassBits (peak, expected.peak)) << c.n;
        EXPECT_TRUE (sameWidthPassBits (follower.level, expected.level)) << c.n;
    }
}

TEST (PartWidthPass, FollowerHoldsAtAnInputEqualToItsLevel)
{
    // x - level is 0 on every sample: the level holds exactly, whichever coefficient is chosen.
    std::vector<float> left (40, 0.25f), right (40, -0.25f);
    float followed[40];
    followerInputs (left.data(), right.data(), followed, 40);
    PartFollower follower { 0.25f, 0.5f, 0.01f };
    widenAndFollow (left.data(), right.data(), 40, {}, 0.0f, followed, follower);
    EXPECT_EQ (follower.level, 0.25f);
}
