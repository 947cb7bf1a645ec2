#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

class QuickControlParameter;

// The link of one quick control (a host parameter part<p>QC<q>) to one per-part sound parameter
// of its part. The message thread relinks it; the audio thread forwards the quick control's value
// to the target every block; whichever thread applies a change of the target moves the quick
// control with it (setFromTarget).
//
// The target's range (with its conversion functions) is a plain copy. It is guarded by
// rangeBusy: the linker holds it while it rewrites the entry, and the forwarding and following
// sides only try it, skipping the entry for this block rather than waiting or reading a
// half-copied range.
struct QuickControlEntry
{
    std::atomic<bool> active { false };
    std::atomic<float>* qcValue = nullptr;                 // the host parameter's raw value, 0..1
    std::atomic<float*> targetValue { nullptr };           // the target's live value in the part
    juce::NormalisableRange<float> targetRange { 0.0f, 1.0f };
    juce::String targetId;                                 // message thread only
    std::atomic<int> column { -1 };
    QuickControlParameter* qcParam = nullptr;
    std::atomic<bool> dirty { false };                     // changed from the target, host not told
    std::atomic<bool> inGesture { false };                 // a control holds the host gesture open
    std::atomic<bool> rangeBusy { false };

    // Sets the quick control from the target's real value. False (and nothing changed) for a
    // non-finite value, an unchanged position, or while the entry is being relinked.
    bool setFromTarget (float value) noexcept;

    // Half the host quick control's step (it holds 0..1 in steps of 0.0001).
    static constexpr float kPositionTolerance = 0.00005f;

    // When the quick control's position differs from the position of the target's current value,
    // the target value it stands for (range from 0..1, snapped) and true; false when it does not
    // or while the entry is being relinked.
    bool targetFromQuickControl (float current, float& result) noexcept;

    // Message thread: waits (briefly) for any reader and holds the entry for a rewrite.
    void lockForRewrite() noexcept;
    void unlockAfterRewrite() noexcept { rangeBusy.store (false, std::memory_order_release); }
};
