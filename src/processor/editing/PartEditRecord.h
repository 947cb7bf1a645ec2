#pragma once

#include <atomic>
#include <cstdint>

class OrvexSynthAudioProcessor;

// The open edit on one part: how deep it nests, which thread opened it and the buffer it writes.
// Only the holder of the processor's part lock changes it; other threads read depth and owner to
// learn whether they are the edit's owner.
struct PartEditRecord
{
    std::atomic<int> depth { 0 };
    std::atomic<void*> ownerThread { nullptr };
    float* editValues = nullptr;
    uint8_t* editDirty = nullptr;
    bool changed = false;
};

// An edit transaction on one part, for the object's lifetime: takes the processor's part lock,
// opens the part's edit (or nests in the open one) and, when the outermost edit closes with
// something written, publishes the part's values. A part outside 0..15 takes the lock only.
class ScopedPartEdit
{
public:
    ScopedPartEdit (OrvexSynthAudioProcessor& processor, int part);
    ~ScopedPartEdit();

    ScopedPartEdit (const ScopedPartEdit&) = delete;
    ScopedPartEdit& operator= (const ScopedPartEdit&) = delete;

private:
    OrvexSynthAudioProcessor& processor;
    const int part;
};
