/*
 * Checks how rebuildFxSlots turns slot kinds into owned units, publishes them through audioUnits
 * and retires the ones it replaces, and when freeRetiredUnits may delete those. RebuildRig
 * supplies what the processor would pass in, and its default maker creates probes counted in
 * liveProbes, so a test can see that a unit is really gone. Most tests set kinds, rebuild, change
 * one condition, rebuild again and compare unit pointers and the retired list. The failure
 * switches are globals that each new RebuildRig clears, so a test sets them after creating its
 * rig. The last two tests cover the logging wrapper and the slot defaults.
 */
#include "fx/support/FxTestSupport.h"

#include "fx/filters/EqFxUnit.h"
#include "fx/filters/FilterFxUnit.h"
#include "fx/chain/FxChainRebuild.h"
#include "fx/reverb/ReverbFxUnit.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <limits>
#include <stdexcept>

using fxtest::ChainRig;
using fxtest::ProbeUnit;

namespace
{
// Shared by all rigs, so tests compare it with a value read earlier instead of expecting an
// absolute count.
std::atomic<int> liveProbes { 0 };
// -1 matches no kind, so nothing throws until a test picks one.
int throwOnCreate = -1;    // kind whose creation throws
int throwOnPrepare = -1;   // kind whose prepare throws

// It is counted in liveProbes like any probe, which lets a test see that the unit is destroyed
// after its prepare has thrown.
struct FailingPrepareUnit : ProbeUnit
{
    using ProbeUnit::ProbeUnit;
    void prepare (double, int) override { throw std::bad_alloc(); }
};

// Stands in for the real factory. Kind 0 means an empty slot and gives no unit.
std::unique_ptr<FxUnit> makeProbe (int32_t kind)
{
    if (kind == 0)
        return nullptr;
    if (kind == throwOnCreate)
        throw std::runtime_error ("no memory for the unit");
    if (kind == throwOnPrepare)
        return std::make_unique<FailingPrepareUnit> (kind, &liveProbes);
    return std::make_unique<ProbeUnit> (kind, &liveProbes);
}

struct CapturingLogger : juce::Logger
{
    juce::StringArray lines;
    void logMessage (const juce::String& message) override { lines.add (message); }
};

// The processor's side of a rebuild: the engine rate, the rate of the last full rebuild and the
// block counter.
struct RebuildRig : ChainRig
{
    double engineSampleRate = 48000.0;
    double fxBuildSampleRate = 0.0;
    std::atomic<uint64_t> blockCounter { 0 };
    FxUnitMaker maker = makeProbe;

    // Clears switches that an earlier test or loop pass left set, which would otherwise make this
    // rig's first rebuild throw.
    RebuildRig()
    {
        throwOnCreate = throwOnPrepare = -1;
    }

    void setKind (int slot, float kind) { rig.set ("fxSlot" + std::to_string (slot + 1), kind); }

    // Kinds are read from the parameters at the time of the call. fxBuildSampleRate is passed by
    // reference and carries the last built rate from one call to the next.
    bool rebuild (bool force = false)
    {
        FxRebuildSettings s;
        s.engineSampleRate = engineSampleRate;
        s.maxBlockSize = 0;
        s.force = force;
        s.makeUnit = maker;
        return rebuildFxSlots (part(), s, fxBuildSampleRate, blockCounter,
                               [this] (int32_t slot) { return rig.get ("fxSlot" + std::to_string (slot + 1)); });
    }

    void freeRetired (bool freeAll = false)
    {
        PartEngine* parts[] = { &part() };
        freeRetiredUnits (parts, 1, blockCounter, freeAll);
    }

    // Ownership stays with the chain. After a replacement the pointer remains valid only while the
    // unit is in retiredUnits.
    FxUnit* unit (int slot) { return chain().ownedUnits[slot].get(); }
};
} // namespace

TEST (FxRebuild, BeforeTheFirstPrepareNothingIsBuilt)
{
    RebuildRig r;
    r.engineSampleRate = 0.0;
    r.setKind (0, 3.0f);
    // An arbitrary pattern, to show that a refused rebuild leaves the requests pending instead of
    // clearing them.
    r.chain().rebuildMask = 5u;
    EXPECT_FALSE (r.rebuild());
    EXPECT_EQ (r.unit (0), nullptr);
    EXPECT_EQ (r.chain().rebuildMask.load(), 5u);
    EXPECT_EQ (r.fxBuildSampleRate, 0.0);
}

TEST (FxRebuild, BuildsPreparedUnitsOfTheSlotKindsAndPublishesThem)
{
    RebuildRig r;
    r.maker = nullptr;   // the real factory
    r.setKind (0, 3.0f);
    r.setKind (2, 7.0f);
    r.setKind (5, 9.0f);   // beyond the last kind: a filter
    r.chain().rebuildMask = 0xffu;
    EXPECT_TRUE (r.rebuild());
    ASSERT_NE (dynamic_cast<ReverbFxUnit*> (r.unit (0)), nullptr);
    ASSERT_NE (dynamic_cast<EqFxUnit*> (r.unit (2)), nullptr);
    EXPECT_EQ (r.unit (1), nullptr);
    EXPECT_NE (dynamic_cast<FilterFxUnit*> (r.unit (5)), nullptr);
    // The exact size depends on the rate the reverb was prepared for, so it shows that prepare
    // ran, and with the engine's rate.
    EXPECT_EQ (r.unit (0)->getMemoryBytes(), 295388u);   // prepared at 48 kHz
    for (int s = 0; s < 8; ++s)
        EXPECT_EQ (r.chain().audioUnits[s].load(), r.unit (s));
    EXPECT_EQ (r.chain().rebuildMask.load(), 0u);
    EXPECT_EQ (r.fxBuildSampleRate, 48000.0);
    EXPECT_TRUE (r.chain().retiredUnits.empty());
}

TEST (FxRebuild, OnlyChangedSlotsGetNewUnitsAndReplacedOnesAreRetiredWithTheirStamp)
{
    RebuildRig r;
    r.setKind (0, 3.0f);
    r.setKind (1, 7.0f);
    r.rebuild();
    FxUnit* first = r.unit (0);
    FxUnit* second = r.unit (1);
    // A mark that would be lost if the rebuild reset the unit or made a new one for the unchanged
    // slot.
    static_cast<ProbeUnit*> (first)->samples = 42;   // running state

    r.blockCounter = 17;
    r.setKind (1, 0.0f);
    r.setKind (2, 8.0f);
    r.rebuild();
    EXPECT_EQ (r.unit (0), first);
    EXPECT_EQ (static_cast<ProbeUnit*> (first)->samples, 42);
    EXPECT_EQ (r.unit (1), nullptr);
    EXPECT_EQ (r.chain().audioUnits[1].load(), nullptr);
    EXPECT_EQ (r.unit (2)->typeId(), 8);
    ASSERT_EQ (r.chain().retiredUnits.size(), 1u);
    EXPECT_EQ (r.chain().retiredUnits[0].unit.get(), second);
    // The stamp is the block counter at the moment of the replacement, here 17, and
    // freeRetiredUnits measures the waiting time from it.
    EXPECT_EQ (r.chain().retiredUnits[0].stamp, 17u);
}

TEST (FxRebuild, ForcedOrAtANewRateEveryBuiltSlotGetsAFreshUnit)
{
    // Variant 0 forces the rebuild at an unchanged rate, variant 1 changes the rate without
    // forcing.
    for (int variant = 0; variant < 2; ++variant)
    {
        RebuildRig r;
        r.setKind (0, 3.0f);
        r.setKind (4, 7.0f);
        r.rebuild();
        FxUnit* a = r.unit (0);
        FxUnit* b = r.unit (4);
        if (variant == 0)
            r.rebuild (true);
        else
            r.engineSampleRate = 96000.0;
        if (variant == 1)
            r.rebuild();
        // Comparing addresses is reliable here: the old units are still held in retiredUnits, so a
        // new one cannot have been given the same address.
        EXPECT_NE (r.unit (0), a);
        EXPECT_NE (r.unit (4), b);
        EXPECT_EQ (r.unit (1), nullptr);
        EXPECT_EQ (r.chain().retiredUnits.size(), 2u);
        EXPECT_EQ (r.fxBuildSampleRate, r.engineSampleRate);
        r.rebuild();   // at the same rate: nothing more
        EXPECT_EQ (r.chain().retiredUnits.size(), 2u);
    }
}

TEST (FxRebuild, APartThatIsNotAssignedHoldsNoUnits)
{
    RebuildRig r;
    r.setKind (0, 3.0f);
    r.setKind (7, 8.0f);
    r.rebuild();
    // The slot kinds stay set while the part is unassigned, which is why assigning it again below
    // brings the same kinds back.
    r.part().assigned = 0;
    r.rebuild();
    for (int s = 0; s < 8; ++s)
        EXPECT_EQ (r.unit (s), nullptr);
    EXPECT_EQ (r.chain().retiredUnits.size(), 2u);
    r.part().assigned = 1;
    r.rebuild();
    EXPECT_EQ (r.unit (0)->typeId(), 3);
    EXPECT_EQ (r.unit (7)->typeId(), 8);
}

// With the stamp at 10, the unit is one block old at 11 and must stay, and two blocks old at 12
// and may go. An inUseUnits entry of its own part holds it back beyond that, even when everything
// is to be freed.
TEST (FxRetire, UnitsGoTwoBlocksAfterTheirStampAndNeverWhileTheirPartFadesFromThem)
{
    RebuildRig r;
    RebuildRig other;
    r.setKind (0, 3.0f);
    r.rebuild();
    FxUnit* old = r.unit (0);
    r.blockCounter = 10;
    r.setKind (0, 7.0f);
    r.rebuild();
    ASSERT_EQ (r.chain().retiredUnits.size(), 1u);

    r.blockCounter = 11;
    r.freeRetired();
    EXPECT_EQ (r.chain().retiredUnits.size(), 1u);

    // Its own part still crossfades from it; another part naming the same address does not count.
    r.chain().inUseUnits[3] = old;
    // This entry stays set to the end, so the final release proves that only the unit's own part
    // is consulted.
    other.chain().inUseUnits[0] = old;
    r.blockCounter = 12;
    r.freeRetired();
    EXPECT_EQ (r.chain().retiredUnits.size(), 1u);
    r.freeRetired (true);
    EXPECT_EQ (r.chain().retiredUnits.size(), 1u);

    r.chain().inUseUnits[3] = nullptr;
    const int live = liveProbes.load();
    r.freeRetired();
    EXPECT_TRUE (r.chain().retiredUnits.empty());
    EXPECT_EQ (liveProbes.load(), live - 1);
}

TEST (FxRetire, WhenNotProcessingEveryUnitNotInUseGoesAtOnce)
{
    RebuildRig r;
    // The counter never moves in this test, so both units have age 0 and only the freeAll flag can
    // release them.
    r.blockCounter = 100;
    r.setKind (0, 3.0f);
    r.setKind (1, 3.0f);
    r.rebuild();
    r.setKind (0, 0.0f);
    r.setKind (1, 0.0f);
    r.rebuild();
    // The second retired unit is marked as in use, so the one left after freeing must be this one
    // and not merely the first in the list.
    r.chain().inUseUnits[0] = r.chain().retiredUnits[1].unit.get();
    r.freeRetired (true);
    ASSERT_EQ (r.chain().retiredUnits.size(), 1u);
    EXPECT_EQ (r.chain().retiredUnits[0].unit.get(), r.chain().inUseUnits[0].load());

    // Prepare and release reset the chain first, so then everything goes.
    resetPartFx (r.chain());
    r.freeRetired (true);
    EXPECT_TRUE (r.chain().retiredUnits.empty());
}

// Slots are handled in order: slot 0 is already replaced when slot 1 fails, and slot 2 is never
// reached. Both failing points, creation and prepare, must leave the same state.
TEST (FxRebuild, AFailedCreationOrPrepareLeavesTheFailingSlotAndTheLaterOnesAsTheyWere)
{
    for (const bool failInPrepare : { false, true })
    {
        SCOPED_TRACE (failInPrepare);
        RebuildRig r;
        for (int s = 0; s < 3; ++s)
            r.setKind (s, 3.0f);
        r.rebuild();
        FxUnit* before[3] = { r.unit (0), r.unit (1), r.unit (2) };
        const int live = liveProbes.load();

        r.setKind (0, 8.0f);
        r.setKind (1, 7.0f);
        r.setKind (2, 8.0f);
        (failInPrepare ? throwOnPrepare : throwOnCreate) = 7;
        // The new rate means every slot needs a new unit, so slots 1 and 2 keep their old ones
        // only because of the failure.
        r.engineSampleRate = 44100.0;
        EXPECT_ANY_THROW (r.rebuild());
        EXPECT_EQ (r.unit (0)->typeId(), 8);
        EXPECT_EQ (r.chain().audioUnits[0].load(), r.unit (0));
        EXPECT_EQ (r.unit (1), before[1]);
        EXPECT_EQ (r.unit (2), before[2]);
        EXPECT_EQ (r.chain().audioUnits[1].load(), before[1]);
        EXPECT_EQ (r.chain().audioUnits[2].load(), before[2]);
        // The built rate stays at the old value after a failure, so the next rebuild still sees a
        // change of rate and covers all slots again.
        EXPECT_EQ (r.fxBuildSampleRate, 48000.0);
        EXPECT_EQ (r.chain().retiredUnits.size(), 1u);
        EXPECT_EQ (r.chain().retiredUnits[0].unit.get(), before[0]);
        // The one extra probe is the new unit of slot 0, as the unit it replaced still lives in
        // the retired list.
        EXPECT_EQ (liveProbes.load(), live + 1);   // the unit whose prepare failed is gone
    }
}

TEST (FxRebuild, OnTheMessageThreadAFailureIsCaughtAndLogged)
{
    CapturingLogger logger;
    juce::Logger::setCurrentLogger (&logger);
    RebuildRig r;
    r.setKind (0, 3.0f);
    r.rebuild();
    FxUnit* before = r.unit (0);
    r.setKind (0, 7.0f);
    throwOnCreate = 7;
    // The part index counts from 0 and the logged text from 1, so 4 appears as part 5.
    EXPECT_FALSE (runFxRebuildLoggingFailure (4, [&r] { r.rebuild(); }));
    EXPECT_EQ (r.unit (0), before);
    // A rebuild that succeeds returns true and logs nothing, which the single expected line below
    // confirms.
    EXPECT_TRUE (runFxRebuildLoggingFailure (4, [] {}));
    // The logger is a local object that JUCE does not own, so it must be detached before it goes
    // out of scope.
    juce::Logger::setCurrentLogger (nullptr);
    ASSERT_EQ (logger.lines.size(), 1);
    EXPECT_EQ (logger.lines[0], "OX4 effects chain of part 5 not rebuilt: no memory for the unit");
}

TEST (FxSlotDefaults, DefaultsComeFromTheSpecRangesWithoutWritingTheDefinitions)
{
    struct Case
    {
        int kind;
        int k;
        float expected;
    };
    // The expected values are normalised to 0..1. For example, 0 dB in -18..18 gives 18 / 36 =
    // 0.5, and mode 1 of modes 0 to 3 gives 1/3. A parameter or kind without a spec gives 0.
    const Case cases[] = {
        { 3, 0, 1.0f / 3.0f },   // Hall of four modes
        { 3, 1, 0.55f },
        { 3, 6, 0.0f },          // pre-delay 0 ms
        { 3, 8, 0.0f },          // beyond the reverb's eight specs
        { 7, 0, 1.0f },          // switch on
        { 7, 1, 0.0f },          // 20 Hz at the bottom of its range
        { 7, 3, 1.0f },          // 18 kHz at the top
        { 7, 7, 0.5f },          // 0 dB in the middle of -18..18
        { 0, 0, 0.0f },
        { 8, 11, 0.0f },
        { 9, 0, 0.0f },
    };
    auto* size = findFxParamSpec (3, 1)->definition;
    // Moves the current value away from the default, so reading it by mistake would give 0.9
    // instead of the expected 0.55.
    size->setValue (0.9f);   // whatever an editor last showed
    for (const Case& c : cases)
        EXPECT_NEAR (fxSlotDefault (c.kind, c.k), c.expected, 1e-6f) << c.kind << " " << c.k;
    EXPECT_EQ (size->getValue(), 0.9f);
    // Puts the definition back to its default so the changed value does not stay on it after the
    // test.
    size->setValue (size->getDefaultValue());
}
