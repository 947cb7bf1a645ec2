#pragma once

// The end of the part output stage for one render step: the width and output gain, the peak of
// the mixer-scaled samples and the part's level follower, in one pass.
//
// The follower is a serial chain (one compare, subtract, multiply and add per sample, each on
// the one before); alone it leaves the core idle between its steps. Its inputs are taken before
// the effects (followerInputs) and its steps are walked inside the width and peak loop, whose
// lanes are independent of it and run in its shadow. Every value comes out as the stage's
// separate loops give it: each lane keeps that loop's arithmetic in its order.

struct PartWidthGains
{
    float width = 1.0f;
    float outputGain = 1.0f;
    float leftGain = 1.0f;
    float rightGain = 1.0f;
};

struct PartFollower
{
    float level = 0.0f;
    float attackCoef = 0.0f;
    float releaseCoef = 0.0f;
};

// x[i] = PartEngine::followerInput (left[i], right[i]) for i < n.
void followerInputs (const float* left, const float* right, float* x, int n) noexcept;

// Per sample: side = (L - R) x 0.5 x width, mid = (L + R) x 0.5, L = (mid + side) x outputGain,
// R = (mid - side) x outputGain; returns the largest of peak and every |L x leftGain| and
// |R x rightGain|; follower.level takes PartEngine::followerStep over x[0..n).
float widenAndFollow (float* left, float* right, int n, const PartWidthGains& gains, float peak, const float* x,
                      PartFollower& follower) noexcept;
