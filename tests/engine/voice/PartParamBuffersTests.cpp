// The triple-buffered publication of a part's values: edits, merging of unconsumed publications,
// the preset-swap hold, and a writer and a consumer running at the same time (also built with
// ThreadSanitizer).

#include "engine/voice/PartParamBuffers.h"
#include "engine/voice/PartParamIndex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
constexpr int32_t kColumns = 64;

struct Store
{
    PartParamBuffers buffers;
    std::vector<float> live = std::vector<float> (kColumns, 0.0f);

    Store() { buffers.size (kColumns); }

    // One edit that writes each (column, value) pair, then publishes.
    void edit (std::initializer_list<std::pair<int, float>> writes)
    {
        buffers.openEdit();
        for (const auto& [column, value] : writes)
        {
            buffers.editValues()[column] = value;
            buffers.editDirty()[column] = 1;
        }
        buffers.publish();
    }

    bool consume() { return buffers.consumePublished (live.data(), kColumns); }
};

TEST (PartParamBuffers, AnEditReachesTheLiveValuesOnlyWhenConsumed)
{
    Store s;
    s.edit ({ { 3, 1.5f } });
    EXPECT_EQ (s.live[3], 0.0f);
    EXPECT_TRUE (s.buffers.hasUnconsumed());
    EXPECT_TRUE (s.consume());
    EXPECT_EQ (s.live[3], 1.5f);
    EXPECT_FALSE (s.buffers.hasUnconsumed());
    EXPECT_FALSE (s.consume());
}

TEST (PartParamBuffers, TwoEditsWithoutABlockBetweenAreBothApplied)
{
    Store s;
    s.edit ({ { 1, 1.0f }, { 2, 2.0f } });
    s.edit ({ { 2, 20.0f }, { 5, 5.0f } });
    EXPECT_EQ (s.buffers.revision.load(), 2);
    ASSERT_TRUE (s.consume());
    EXPECT_EQ (s.live[1], 1.0f);
    EXPECT_EQ (s.live[2], 20.0f); // the newer value wins
    EXPECT_EQ (s.live[5], 5.0f);
    EXPECT_EQ (s.live[0], 0.0f);  // columns nobody wrote stay
}

TEST (PartParamBuffers, AConsumedPublicationIsNotCarriedIntoTheNextEdit)
{
    Store s;
    s.edit ({ { 1, 1.0f } });
    ASSERT_TRUE (s.consume());
    s.live[1] = 7.0f; // a write on the audio side (quick control) after the consumption
    s.edit ({ { 2, 2.0f } });
    ASSERT_TRUE (s.consume());
    EXPECT_EQ (s.live[1], 7.0f);
    EXPECT_EQ (s.live[2], 2.0f);
}

TEST (PartParamBuffers, TheWriterNeverTakesThePublishedOrTheInUseBuffer)
{
    Store s;
    for (int published = -1; published < 3; ++published)
        for (int inUse = -1; inUse < 3; ++inUse)
        {
            s.buffers.published = published;
            s.buffers.inUse = inUse;
            const int chosen = s.buffers.freeBuffer();
            EXPECT_NE (chosen, published);
            EXPECT_NE (chosen, inUse);
            EXPECT_GE (chosen, 0);
            EXPECT_LT (chosen, 3);
        }
}

TEST (PartParamBuffers, APendingSwapHoldsPublicationsBackUntilThePartIsSilent)
{
    Store s;
    s.buffers.presetSwapRequest = 1;
    s.edit ({ { 4, 4.0f } });
    EXPECT_EQ (s.buffers.presetSwapRevision.load(), 1);

    EXPECT_FALSE (s.buffers.pollPublished (s.live.data(), kColumns, true, false));
    EXPECT_EQ (s.live[4], 0.0f);

    // An edit made while the swap waits carries the held publication on.
    s.edit ({ { 5, 5.0f } });
    EXPECT_FALSE (s.buffers.pollPublished (s.live.data(), kColumns, true, false));
    EXPECT_TRUE (s.buffers.swapPending());

    EXPECT_TRUE (s.buffers.pollPublished (s.live.data(), kColumns, true, true));
    EXPECT_EQ (s.live[4], 4.0f);
    EXPECT_EQ (s.live[5], 5.0f);
    EXPECT_FALSE (s.buffers.swapPending());
}

TEST (PartParamBuffers, AnUnassignedPartTakesASwapAtOnce)
{
    Store s;
    s.buffers.presetSwapRequest = 1;
    s.edit ({ { 0, 1.0f } });
    EXPECT_TRUE (s.buffers.pollPublished (s.live.data(), kColumns, false, false));
    EXPECT_FALSE (s.buffers.swapPending());
}

TEST (PartParamBuffers, TheCallbackSeesTheAppliedBuffer)
{
    Store s;
    struct Seen { int calls = 0; float value = 0.0f; uint8_t flag = 0; int count = 0; } seen;
    s.buffers.publishContext = &seen;
    s.buffers.onPublished = [] (void* context, const float* values, const uint8_t* dirty, int32_t count)
    {
        auto& record = *static_cast<Seen*> (context);
        ++record.calls;
        record.value = values[9];
        record.flag = dirty[9];
        record.count = count;
    };
    s.edit ({ { 9, 0.25f } });
    s.consume();
    EXPECT_EQ (seen.calls, 1);
    EXPECT_EQ (seen.value, 0.25f);
    EXPECT_EQ (seen.flag, 1);
    EXPECT_EQ (seen.count, kColumns);
}

// A writer publishes edit k, which writes the value k into one column (k mod 64), while a consumer
// applies publications as fast as it can. No write may be lost, and a column may never go back to
// an older value.
TEST (PartParamBuffers, ConcurrentWriterAndConsumerLoseNothing)
{
    Store s;
    constexpr int kEdits = 40000;
    std::atomic<bool> done { false };
    std::atomic<bool> wentBack { false };

    std::thread consumer ([&]
    {
        std::vector<float> last (kColumns, 0.0f);
        while (! done.load (std::memory_order_acquire))
        {
            s.buffers.pollPublished (s.live.data(), kColumns, false, false);
            for (int c = 0; c < kColumns; ++c)
            {
                const float v = loadLiveValue (&s.live[(size_t) c]);
                if (v < last[(size_t) c])
                    wentBack = true;
                last[(size_t) c] = v;
            }
        }
    });

    for (int k = 1; k <= kEdits; ++k)
        s.edit ({ { k % kColumns, static_cast<float> (k) } });
    done = true;
    consumer.join();
    s.consume();

    EXPECT_FALSE (wentBack.load());
    for (int c = 0; c < kColumns; ++c)
    {
        const int lastWritten = kEdits - ((kEdits - c) % kColumns);   // the last k with k mod 64 = c
        EXPECT_EQ (s.live[(size_t) c], static_cast<float> (lastWritten)) << "column " << c;
    }
}
} // namespace
