#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

// The publication buffers of one part's values: a triple buffer with per-column dirty flags.
//
// One writer at a time (the processor serialises writers with its part-edit lock) opens an edit,
// writes values into the free buffer and publishes it by an atomic exchange of the buffer index.
// A consumer (the audio thread at the start of a block, or, while the audio thread is idle, the
// writer or the processor's timer) copies the dirty columns of the newest publication into the
// part's live values. Three buffers always leave the writer one that is neither published nor
// being read. Nothing here allocates after size(), locks or waits.
struct PartParamBuffers
{
    // Run by the consumer after every application, with the applied buffer's values and flags.
    using PublishCallback = void (*) (void* context, const float* values, const uint8_t* dirty, int32_t count);

    std::vector<float> values[3];
    std::vector<uint8_t> dirty[3];
    int32_t columnCount = 0;
    // Writer state, touched only by the lock holder.
    int32_t writeIndex = 0;
    std::vector<uint8_t> savedDirty;      // dirty flags of the unconsumed publication the edit copied
    int32_t baseRevision = 0;             // revision of that publication
    bool editOpen = false;
    bool copiedFromPublished = false;
    // Shared between the writer and the consumers.
    std::atomic<int32_t> published { -1 }; // buffer last published, -1 before the first
    std::atomic<int32_t> inUse { -1 };     // buffer a consumer is reading, -1 when idle
    std::atomic<int32_t> revision { 0 };   // number of publications
    std::atomic<int32_t> consumed { 0 };   // revision last applied to the live values
    std::atomic<bool> busy { false };      // a consumer is applying
    // A preset swap: pending while request differs from done; done once the revision that carries
    // the new sound (swapRevision) or a later one has been applied.
    std::atomic<int32_t> presetSwapRequest { 0 };
    std::atomic<int32_t> presetSwapDone { 0 };
    std::atomic<int32_t> presetSwapRevision { 0 };
    PublishCallback onPublished = nullptr;
    void* publishContext = nullptr;

    // Sizes and zero-fills every array for count columns (allocates; before any use).
    void size (int32_t count);

    bool hasUnconsumed() const noexcept
    {
        return revision.load (std::memory_order_seq_cst) != consumed.load (std::memory_order_seq_cst);
    }
    bool swapPending() const noexcept
    {
        return presetSwapRequest.load (std::memory_order_acquire) != presetSwapDone.load (std::memory_order_acquire);
    }

    // ---- writer side (caller holds the writers' lock) ----

    // The lowest buffer that is neither published nor in use.
    int32_t freeBuffer() const noexcept;
    // Takes a free buffer for an edit with its dirty flags clear; when a publication is waiting,
    // the buffer starts as a copy of it so that its changes are carried on.
    void openEdit() noexcept;
    float* editValues() noexcept { return values[writeIndex].data(); }
    uint8_t* editDirty() noexcept { return dirty[writeIndex].data(); }
    // Publishes the edit buffer. The changes of a copied publication that no consumer has applied
    // yet are merged into it (a column may then be applied twice, never lost).
    void publish() noexcept;

    // ---- consumer side ----

    // Applies the newest publication to live (liveCount values); true when one was applied.
    // False at once while another consumer is applying.
    bool consumePublished (float* live, int32_t liveCount) noexcept;
    // The audio thread's entry at the start of a block: holds a waiting publication back while a
    // preset swap is pending on an assigned part that has not faded to silence yet.
    bool pollPublished (float* live, int32_t liveCount, bool assigned, bool fadedToSilence) noexcept;
};
