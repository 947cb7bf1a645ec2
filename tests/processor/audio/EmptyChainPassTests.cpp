// The output stage leaves out an effects chain with nothing to do; where it does, the samples and
// the chain's running state must be exactly what running the chain would have left.

#include "processor/audio/EmptyChainPass.h"
#include "fx/support/FxTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// One row of the table. Both hooks are applied alike to two separate rigs; count is the number of
// samples given to either path, and passes is the answer expected from passEmptyChain.
struct PassCase
{
    const char* name;
    std::function<void (fxtest::ChainRig&)> setUp;   // before the block's context is filled
    std::function<void (fxtest::ChainRig&)> touch;   // after it
    int count;
    bool passes;
};

// The running state on which the two paths must agree, copied by value so that it can be compared
// after the rig has moved on.
struct ChainSnapshot
{
    bool asleep;
    bool quiet;
    int64_t quietCount;
    int64_t sleepCounter;
    uint32_t requests;

    static ChainSnapshot of (fxtest::ChainRig& c)
    {
        const FxChainState& f = c.chain();
        return { f.asleep, f.quiet, f.quietCount, f.sleepCounter, c.part().requests };
    }

    void expectEqual (const ChainSnapshot& o, const char* name) const
    {
        EXPECT_EQ (asleep, o.asleep) << name;
        EXPECT_EQ (quiet, o.quiet) << name;
        EXPECT_EQ (quietCount, o.quietCount) << name;
        EXPECT_EQ (sleepCounter, o.sleepCounter) << name;
        EXPECT_EQ (requests, o.requests) << name;
    }
};

// The counters start away from zero and differ from each other, so a path that clears, swaps or
// forgets to advance one gives a different snapshot.
void presetCounts (fxtest::ChainRig& c)
{
    c.chain().quiet = false;
    c.chain().quietCount = 500;
    c.chain().sleepCounter = 300;
}

// Depends on the index alone, so two calls fill identical buffers. Every fifth right sample is
// exactly zero; the others climb from -0.298 at i = 1 to about 0.208 at i = 254.
void signal (float* l, float* r, int n)
{
    for (int i = 0; i < n; ++i)
    {
        l[i] = 0.001f * static_cast<float> (i % 17) - 0.008f;
        r[i] = i % 5 == 0 ? 0.0f : -0.3f + 0.002f * static_cast<float> (i);
    }
}
} // namespace

TEST (EmptyChainPass, LeavesWhatTheChainWouldLeaveAndRunsItWhenItHasWork)
{
    const PassCase cases[] = {
        { "EmptyAndSettled", presetCounts, nullptr, 256, true },
        { "EmptyShortChunk", presetCounts, nullptr, 3, true },
        { "EmptyNoSamples", presetCounts, nullptr, 0, true },
        { "EmptyButAsleep", presetCounts, [] (fxtest::ChainRig& c) { c.chain().asleep = true; }, 256, false },
        { "UnitInASlot",
          [] (fxtest::ChainRig& c)
          {
              presetCounts (c);
              c.place (3, std::make_unique<fxtest::ProbeUnit> (2));
          },
          nullptr, 256, false },
        { "UnitFadingOutOfItsSlot",
          [] (fxtest::ChainRig& c)
          {
              // The extra block runs with the unit in place before its pointer is cleared. Index 5
              // is the slot the parameter calls fxSlot6. The counts are set last, so nothing that
              // block did to them carries over.
              c.place (5, std::make_unique<fxtest::ProbeUnit> (4));
              c.beginBlock();
              c.endBlock();
              c.chain().audioUnits[5].store (nullptr);   // the owner keeps it while it fades
              c.rig.set ("fxSlot6", 0.0f);
              presetCounts (c);
          },
          nullptr, 256, false },
    };

    for (const PassCase& k : cases)
    {
        fxtest::ChainRig passed, run;
        for (fxtest::ChainRig* c : { &passed, &run })
        {
            k.setUp (*c);
            c->beginBlock();
            // A null entry in the table makes an empty std::function, which throws when called.
            if (k.touch)
                k.touch (*c);
        }
        float l[256], r[256], runL[256], runR[256];
        signal (l, r, 256);
        signal (runL, runR, 256);

        // Taken after touch, so a refusal is measured against the state the call really met.
        const ChainSnapshot before = ChainSnapshot::of (passed);
        const bool passes = passEmptyChain (passed.chain(), passed.ctx, k.count);
        EXPECT_EQ (passes, k.passes) << k.name;
        // A refusal must leave the state untouched, since the caller still has to run the chain
        // from it.
        if (! passes)
        {
            ChainSnapshot::of (passed).expectEqual (before, k.name);
            continue;
        }
        processFxChainChunk (run.part(), runL, runR, k.count, run.ctx);
        ChainSnapshot::of (passed).expectEqual (ChainSnapshot::of (run), k.name);
        // passEmptyChain never receives l and r, so they still hold the input: the chain that ran
        // must have changed no sample. All 256 are compared even for a count of 3 or 0, which also
        // catches writes past the count.
        for (int i = 0; i < 256; ++i)
        {
            ASSERT_EQ (l[i], runL[i]) << k.name << " sample " << i;
            ASSERT_EQ (r[i], runR[i]) << k.name << " sample " << i;
        }
    }
}
