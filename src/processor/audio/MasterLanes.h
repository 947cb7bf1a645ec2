#pragma once

#include "engine/core/TanhLanes.h"

// The master stage's steady run (both ramps at rest) a register at a time: the mix plus 0 (a -0
// sample becomes +0, as a sum started from silence gives it), times the MIDI gain, times the
// master gain unless that is 1, the soft clip, the limit below full scale, the bypass gain, the
// gain curve and each sample's level for the peak follower. The same floats as the per-sample
// rule, lane by lane. This header includes only the lane kernels, so that the AVX translation
// unit compiles no shared inline code with AVX encodings.
struct MasterSteadyRun
{
    const float* mixLeft;
    const float* mixRight;
    float* left;        // the output's first channel
    float* right;       // its second; null for a mono output, which takes (left + right) / 2
    float* gainCurve;   // MIDI gain x master gain x bypass gain per sample
    float* levels;      // the larger magnitude of the two channels per sample
    int count;          // a multiple of the register width
    float ccGain;
    float masterGain;
    float bypassGain;
};

// The four- and eight-lane forms; the eight-lane one only while useAvxKernels is set.
void runMasterSteadySse (const MasterSteadyRun& run) noexcept;
void runMasterSteadyAvx (const MasterSteadyRun& run) noexcept;

// Lanes is a lane adaptor (SseLanes.h, AvxLanes.h); its minOf (a, b) and maxOf (a, b) are minps and
// maxps: the second operand when either is NaN.
template <typename Lanes>
inline void runMasterSteadyLanes (const MasterSteadyRun& run) noexcept
{
    using L = Lanes;
    const auto zero = L::splat (0.0f);
    const auto cc = L::splat (run.ccGain);
    const auto master = L::splat (run.masterGain);
    const auto bypass = L::splat (run.bypassGain);
    const auto curve = L::splat (run.ccGain * run.masterGain * run.bypassGain);
    const auto upper = L::splat (0.99999994f);
    const auto lower = L::splat (-0.99999994f);
    const auto half = L::splat (0.5f);
    const bool scaled = run.masterGain != 1.0f;
    // The limit below full scale as min then max: each gives the sample when it is NaN, as the
    // per-sample selects do.
    const auto finish = [&] (typename L::Reg x) { return L::mul (L::maxOf (lower, L::minOf (upper, softClipLanes<L> (x))), bypass); };
    for (int i = 0; i < run.count; i += L::kWidth)
    {
        auto l = L::mul (cc, L::add (L::load (run.mixLeft + i), zero));
        auto r = L::mul (cc, L::add (L::load (run.mixRight + i), zero));
        if (scaled)
        {
            l = L::mul (l, master);
            r = L::mul (r, master);
        }
        l = finish (l);
        r = finish (r);
        if (run.right != nullptr)
        {
            L::store (run.left + i, l);
            L::store (run.right + i, r);
        }
        else
            L::store (run.left + i, L::mul (L::add (l, r), half));
        L::store (run.gainCurve + i, curve);
        // The level is juce::jmax (|l|, |r|), |l| < |r| ? |r| : |l|, which is maxps (|r|, |l|).
        L::store (run.levels + i, L::maxOf (L::abs (r), L::abs (l)));
    }
}
