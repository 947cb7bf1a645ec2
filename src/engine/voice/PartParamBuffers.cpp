/*
 * Hands parameter values from one writer to a consumer without making either wait. An edit fills a
 * spare buffer, publish stores its index and then raises revision, and a consumer that finds
 * revision different from consumed copies out the flagged columns. size must run first, because
 * the other calls index the arrays without checking them, and openEdit must come before the writes
 * that publish makes visible.
 */
#include "engine/voice/PartParamBuffers.h"

#include "engine/voice/PartParamIndex.h"

#include <algorithm>

void PartParamBuffers::size (int32_t count)
{
    const auto n = static_cast<size_t> (std::max (count, 0));
    for (int b = 0; b < 3; ++b)
    {
        values[b].assign (n, 0.0f);
        dirty[b].assign (n, 0);
    }
    savedDirty.assign (n, 0);
    columnCount = static_cast<int32_t> (n);
}

int32_t PartParamBuffers::freeBuffer() const noexcept
{
    // With buffer 1 published and buffer 0 being read this returns 2; before the first publication
    // both indices are -1 and it returns 0.
    const int32_t p = published.load (std::memory_order_seq_cst);
    const int32_t u = inUse.load (std::memory_order_seq_cst);
    for (int32_t b = 0; b < 3; ++b)
        if (b != p && b != u)
            return b;
    return 0; // unreachable: two indices exclude at most two of three buffers
}

void PartParamBuffers::openEdit() noexcept
{
    writeIndex = freeBuffer();
    // Only the flags are cleared. Unless a waiting publication is copied below, the values stay
    // those of an older edit, so a column reaches the live values only once its flag is set.
    std::fill (dirty[writeIndex].begin(), dirty[writeIndex].end(), uint8_t { 0 });
    editOpen = true;
    copiedFromPublished = false;

    const int32_t p = published.load (std::memory_order_seq_cst);
    const int32_t r = revision.load (std::memory_order_seq_cst);
    if (p >= 0 && r != consumed.load (std::memory_order_seq_cst))
    {
        baseRevision = r;
        std::copy (values[p].begin(), values[p].end(), values[writeIndex].begin());
        // The copied flags wait in savedDirty, because publish drops them if a consumer has
        // applied that publication by then.
        std::copy (dirty[p].begin(), dirty[p].end(), savedDirty.begin());
        copiedFromPublished = true;
    }
}

void PartParamBuffers::publish() noexcept
{
    // Stored before revision rises, so a consumer that sees the new revision also sees this
    // number: going from 4 to 5 stores 5 first.
    presetSwapRevision.store (revision.load (std::memory_order_seq_cst) + 1, std::memory_order_release);

    // A consumer that is applying right now may read either buffer: merging whenever the copied
    // publication is not recorded as consumed keeps its changes whichever one it ends up reading.
    if (editOpen && copiedFromPublished && consumed.load (std::memory_order_seq_cst) != baseRevision)
    {
        auto& own = dirty[writeIndex];
        for (int32_t c = 0; c < columnCount; ++c)
            own[(size_t) c] = static_cast<uint8_t> (own[(size_t) c] | savedDirty[(size_t) c]);
    }
    editOpen = false;
    copiedFromPublished = false;

    // Index first, revision second: a consumer reads them in the opposite order, so a new revision
    // never leads it to the old buffer. One that pairs the old revision with the new buffer
    // applies it again next time.
    published.exchange (writeIndex, std::memory_order_seq_cst);
    revision.fetch_add (1, std::memory_order_seq_cst);
}

bool PartParamBuffers::consumePublished (float* live, int32_t liveCount) noexcept
{
    if (busy.exchange (true, std::memory_order_acquire))
        return false;

    bool applied = false;
    const int32_t n = revision.load (std::memory_order_seq_cst);
    if (n != consumed.load (std::memory_order_seq_cst))
    {
        // Announce the buffer, then make sure it is still the published one: from then on no
        // writer can choose it.
        int32_t i = published.load (std::memory_order_seq_cst);
        inUse.exchange (i, std::memory_order_seq_cst);
        for (int32_t again = published.load (std::memory_order_seq_cst); again != i;
             again = published.load (std::memory_order_seq_cst))
        {
            i = again;
            inUse.exchange (i, std::memory_order_seq_cst);
        }

        if (i >= 0)
        {
            const int32_t count = std::min (columnCount, liveCount);
            const float* source = values[i].data();
            const uint8_t* flags = dirty[i].data();
            for (int32_t c = 0; c < count; ++c)
                if (flags[c] != 0)
                    storeLiveValue (live + c, source[c]);
            if (onPublished != nullptr)
                onPublished (publishContext, source, flags, columnCount);
        }

        inUse.exchange (-1, std::memory_order_seq_cst);
        consumed.store (n, std::memory_order_seq_cst);
        applied = true;
    }
    busy.store (false, std::memory_order_release);

    // With swap revision 5, applying revision 4 gives -1 and leaves the swap pending, while 5 or 6
    // completes it.
    if (applied && swapPending() && n - presetSwapRevision.load (std::memory_order_acquire) >= 0)
        presetSwapDone.store (presetSwapRequest.load (std::memory_order_acquire), std::memory_order_release);
    return applied;
}

bool PartParamBuffers::pollPublished (float* live, int32_t liveCount, bool assigned, bool fadedToSilence) noexcept
{
    if (revision.load (std::memory_order_seq_cst) == consumed.load (std::memory_order_seq_cst))
        return false;
    if (swapPending() && assigned && ! fadedToSilence)
        return false;
    return consumePublished (live, liveCount);
}
