/*
 * Checks the record of float pointers through which one part reads its parameters: where each
 * field sits, which identifier it carries, and what bindParamPointers stores in it. Two tables,
 * kSingleFields and kArrayFamilies, describe the layout, and nested loops cover the two-index
 * fxSlotP block; both the layout and the binding tests use them. Binding goes through a lookup
 * from identifier to address, often supplied by FakeValues, whose addresses are then compared with
 * the fields. Towards the end, sixteen records are bound side by side and values are read through
 * paramValue and hostParamValue.
 */
#include "params/ParamCatalogue.h"
#include "params/ParamPointers.h"

#include "support/ParamTestHelpers.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
// The identifiers the processor can resolve for one part: the per-part sound parameters and
// the three instrument-wide ones.
std::vector<std::string> boundIdentifiers()
{
    // Patch identifiers come first, then the host ones; 333 and 3 of them make the 336 that the
    // tests below expect.
    std::vector<std::string> ids;
    for (const auto& id : patchParamIds())
        ids.push_back (id.toStdString());
    for (const auto& id : hostParamIds())
        ids.push_back (id.toStdString());
    return ids;
}

// A lookup that gives every known identifier its own float and counts how often each is asked.
struct FakeValues
{
    // Each identifier needs an address of its own, and map nodes do not move when others are
    // added, so a pointer given out stays valid as long as this object and its entry do.
    std::map<std::string, float> values;
    std::map<std::string, int> calls;

    FakeValues()
    {
        for (const auto& id : boundIdentifiers())
            values[id] = 0.0f;
    }

    // The returned function keeps this, so it must not be called after the object is gone. An
    // unknown identifier gets null but is still counted, which lets the size of calls reveal a
    // request for a name outside the known set.
    ParamPointerLookup lookup()
    {
        return [this] (const std::string& id) -> const float*
        {
            ++calls[id];
            const auto found = values.find (id);
            return found != values.end() ? &found->second : nullptr;
        };
    }

    // Throws std::out_of_range for an unknown identifier, so a mistyped name in a test fails
    // instead of matching a null field.
    const float* address (const std::string& id) const { return &values.at (id); }
};

using Field = ParamPointers::Ptr ParamPointers::*;

struct NamedField
{
    Field field;
    const char* id;
};

// Builds the member pointer and the text from the same token, so a row cannot pair a field with
// another field's name.
#define OX4_FIELD(name) NamedField { &ParamPointers::name, #name }

// Every single field with the identifier it must carry, in field order.
const NamedField kSingleFields[] = {
    OX4_FIELD (osc1Wave), OX4_FIELD (osc1Tune), OX4_FIELD (osc1Fine), OX4_FIELD (osc1Pw),
    OX4_FIELD (osc1Unison), OX4_FIELD (osc1Spread), OX4_FIELD (osc1Table), OX4_FIELD (osc1WtPos),
    OX4_FIELD (osc1Warp), OX4_FIELD (osc1Symmetry), OX4_FIELD (osc2Wave), OX4_FIELD (osc2Tune),
    OX4_FIELD (osc2Pw), OX4_FIELD (osc2Detune), OX4_FIELD (osc2Unison), OX4_FIELD (osc2Spread),
    OX4_FIELD (osc2Table), OX4_FIELD (osc2WtPos), OX4_FIELD (osc2Warp), OX4_FIELD (osc2Symmetry),
    OX4_FIELD (subOctave), OX4_FIELD (subLevel), OX4_FIELD (noiseColor), OX4_FIELD (noiseLevel),
    OX4_FIELD (mixOsc1), OX4_FIELD (mixOsc2), OX4_FIELD (filterType), OX4_FIELD (filterCutoff),
    OX4_FIELD (filterReso), OX4_FIELD (filterEnvAmt), OX4_FIELD (filterKeyTrk), OX4_FIELD (filterRouting),
    OX4_FIELD (filter2Type), OX4_FIELD (filter2Cutoff), OX4_FIELD (filter2Reso), OX4_FIELD (filter2EnvAmt),
    OX4_FIELD (filter2KeyTrk), OX4_FIELD (env3A), OX4_FIELD (env3D), OX4_FIELD (env3S),
    OX4_FIELD (env3R), OX4_FIELD (lfoSkew), OX4_FIELD (lfo2Skew), OX4_FIELD (oscUnisonWidth),
    OX4_FIELD (oscSync), OX4_FIELD (oscPhaseReset), OX4_FIELD (velCurve), OX4_FIELD (fEnvA),
    OX4_FIELD (fEnvD), OX4_FIELD (fEnvS), OX4_FIELD (fEnvR), OX4_FIELD (aEnvA),
    OX4_FIELD (aEnvD), OX4_FIELD (aEnvS), OX4_FIELD (aEnvR), OX4_FIELD (lfoRate),
    OX4_FIELD (lfoShape), OX4_FIELD (lfoDest), OX4_FIELD (lfoAmount), OX4_FIELD (lfoWheelDepth),
    OX4_FIELD (lfoSync), OX4_FIELD (lfoSyncNote), OX4_FIELD (driveAmount), OX4_FIELD (driveTone),
    OX4_FIELD (driveType), OX4_FIELD (oscDrift), OX4_FIELD (glideTime), OX4_FIELD (voiceMode),
    OX4_FIELD (polyVoices), OX4_FIELD (voiceSteal), OX4_FIELD (outputGain), OX4_FIELD (pitchBendRange),
    OX4_FIELD (hostBypass), OX4_FIELD (engine), OX4_FIELD (fmAlgo), OX4_FIELD (fmFeedback),
    OX4_FIELD (ksExcite), OX4_FIELD (ksDecay), OX4_FIELD (ksDamping), OX4_FIELD (ksBrightness),
    OX4_FIELD (ksBodyMix), OX4_FIELD (ksTension), OX4_FIELD (ksHarmonics), OX4_FIELD (grSource),
    OX4_FIELD (grPosition), OX4_FIELD (grPositionJitter), OX4_FIELD (grSize), OX4_FIELD (grDensity),
    OX4_FIELD (grPitchSpread), OX4_FIELD (grEnvShape), OX4_FIELD (grReverse), OX4_FIELD (grTexture),
    OX4_FIELD (addPreset), OX4_FIELD (addBrightness), OX4_FIELD (addInharmonicity), OX4_FIELD (addEvenOddMix),
    OX4_FIELD (addDriftAmount), OX4_FIELD (addPartialSpread), OX4_FIELD (addLowCut), OX4_FIELD (addShimmer),
    OX4_FIELD (modalStructure), OX4_FIELD (modalMaterial), OX4_FIELD (modalExciter), OX4_FIELD (modalModes),
    OX4_FIELD (modalDecay), OX4_FIELD (modalDamping), OX4_FIELD (modalInharmonic), OX4_FIELD (modalBrightness),
    OX4_FIELD (modalExcitePos), OX4_FIELD (modalSpread), OX4_FIELD (wtTableA), OX4_FIELD (wtPosA),
    OX4_FIELD (wtTuneA), OX4_FIELD (wtLevelA), OX4_FIELD (wtTableB), OX4_FIELD (wtPosB),
    OX4_FIELD (wtTuneB), OX4_FIELD (wtLevelB), OX4_FIELD (wtUnison), OX4_FIELD (wtDetune),
    OX4_FIELD (wtSpread), OX4_FIELD (wtFormant), OX4_FIELD (wtWarp), OX4_FIELD (wtMorphEnvAmt),
    OX4_FIELD (wtMorphRate), OX4_FIELD (wtMorphDepth), OX4_FIELD (masterTranspose), OX4_FIELD (arpEnabled),
    OX4_FIELD (arpMode), OX4_FIELD (arpRate), OX4_FIELD (arpGate), OX4_FIELD (arpOctaves),
    OX4_FIELD (masterWidth), OX4_FIELD (lfo2Rate), OX4_FIELD (lfo2Shape), OX4_FIELD (lfo2Dest),
    OX4_FIELD (lfo2Amount), OX4_FIELD (lfo2Sync), OX4_FIELD (lfo2SyncNote), OX4_FIELD (mpeEnabled),
    OX4_FIELD (oscRingMix), OX4_FIELD (oscFoldAmount), OX4_FIELD (pitchEnvAmt), OX4_FIELD (pitchEnvDecay),
};

#undef OX4_FIELD

// Position of a field inside the record, from its address.
int positionOf (const ParamPointers& set, const ParamPointers::Ptr& field)
{
    // The byte distance divided by the pointer size gives the index: with 8-byte pointers,
    // filterCutoff lies 216 bytes in, and 216 / 8 = 27. This relies on the record being an
    // unbroken run of Ptr members from offset zero; a member of another type in between would
    // shift the results.
    return (int) ((reinterpret_cast<const char*> (&field) - reinterpret_cast<const char*> (&set))
                  / (std::ptrdiff_t) sizeof (ParamPointers::Ptr));
}

// The one-index families: the array inside the record, its first position and its identifiers.
struct ArrayFamily
{
    const char* what;
    int first;
    int count;
    // A function is used rather than a pointer to member because the arrays have different
    // lengths, 6 or 8, and so different types. Each lambda lets its array decay to a pointer to
    // the first element.
    const ParamPointers::Ptr* (*members) (const ParamPointers&);
    const char* prefix;
    const char* suffix;
};

// Each family starts where the one before it ends: fmOpFixed takes 144 to 149, so fmOpFixedHz
// starts at 150. The gap from 232 to 327 belongs to fxSlotP with its 8 * 12 = 96 entries, which is
// why fxSlotOn starts at 328. These positions are not those of ParamIDs::all, where fmOp1Fixed and
// fmOp1FixedHz are neighbours.
const ArrayFamily kArrayFamilies[] = {
    { "fmOpFixed", 144, 6, [] (const ParamPointers& p) { return p.fmOpFixed; }, "fmOp", "Fixed" },
    { "fmOpFixedHz", 150, 6, [] (const ParamPointers& p) { return p.fmOpFixedHz; }, "fmOp", "FixedHz" },
    { "lfoStep", 156, 8, [] (const ParamPointers& p) { return p.lfoStep; }, "lfoStep", "" },
    { "fmOpRatio", 164, 6, [] (const ParamPointers& p) { return p.fmOpRatio; }, "fmOp", "Ratio" },
    { "fmOpLevel", 170, 6, [] (const ParamPointers& p) { return p.fmOpLevel; }, "fmOp", "Level" },
    { "fmOpA", 176, 6, [] (const ParamPointers& p) { return p.fmOpA; }, "fmOp", "A" },
    { "fmOpD", 182, 6, [] (const ParamPointers& p) { return p.fmOpD; }, "fmOp", "D" },
    { "fmOpS", 188, 6, [] (const ParamPointers& p) { return p.fmOpS; }, "fmOp", "S" },
    { "fmOpR", 194, 6, [] (const ParamPointers& p) { return p.fmOpR; }, "fmOp", "R" },
    { "modSrc", 200, 8, [] (const ParamPointers& p) { return p.modSrc; }, "mod", "Src" },
    { "modDst", 208, 8, [] (const ParamPointers& p) { return p.modDst; }, "mod", "Dst" },
    { "modAmt", 216, 8, [] (const ParamPointers& p) { return p.modAmt; }, "mod", "Amt" },
    { "fxSlot", 224, 8, [] (const ParamPointers& p) { return p.fxSlot; }, "fxSlot", "" },
    { "fxSlotOn", 328, 8, [] (const ParamPointers& p) { return p.fxSlotOn; }, "fxSlot", "On" },
};
} // namespace

TEST (ParamPointers, SingleFieldsSitAtTheirPositionsWithTheirIdentifiers)
{
    // 144 is both the number of table rows and the position of the first family array; the
    // assertion keeps the loop below from reading past the table.
    ASSERT_EQ (std::size (kSingleFields), 144u);
    ParamPointers set;
    for (int i = 0; i < 144; ++i)
    {
        const auto& named = kSingleFields[i];
        EXPECT_EQ (positionOf (set, set.*named.field), i) << named.id;
        EXPECT_EQ (ParamPointers::identifierAt (i), named.id) << i;
    }
}

TEST (ParamPointers, FamilyArraysSitAtTheirPositionsWithTheirIdentifiers)
{
    ParamPointers set;
    for (const auto& family : kArrayFamilies)
        for (int n = 1; n <= family.count; ++n)
        {
            // n counts from 1 as in the identifiers while the arrays count from 0: fmOp3Ratio is
            // at 164 + 3 - 1 = 166 and lives in fmOpRatio[2].
            const int position = family.first + n - 1;
            EXPECT_EQ (positionOf (set, family.members (set)[n - 1]), position) << family.what << n;
            EXPECT_EQ (ParamPointers::identifierAt (position), numbered (family.prefix, n, family.suffix)) << position;
        }

    for (int s = 1; s <= 8; ++s)
        for (int k = 1; k <= 12; ++k)
        {
            // Twelve positions per slot, with the slot as the outer index: s = 3 and k = 7 give
            // 232 + 24 + 6 = 262, held in fxSlotP[2][6].
            const int position = 232 + (s - 1) * 12 + (k - 1);
            EXPECT_EQ (positionOf (set, set.fxSlotP[s - 1][k - 1]), position);
            EXPECT_EQ (ParamPointers::identifierAt (position), numbered ("fxSlot", s, "P") + std::to_string (k));
        }
}

TEST (ParamPointers, WorkedPositions)
{
    // Literal positions, written apart from the tables, so that the same slip in a formula here
    // and in the record's own arithmetic still shows. They cover the joins at 143 to 144 and 327
    // to 328 and the last position, 335.
    const std::pair<int, const char*> cases[] = {
        { 0, "osc1Wave" }, { 72, "hostBypass" }, { 126, "masterTranspose" }, { 139, "mpeEnabled" },
        { 143, "pitchEnvDecay" }, { 144, "fmOp1Fixed" }, { 232, "fxSlot1P1" }, { 262, "fxSlot3P7" },
        { 327, "fxSlot8P12" }, { 328, "fxSlot1On" }, { 335, "fxSlot8On" },
    };
    for (const auto& [position, id] : cases)
        EXPECT_EQ (ParamPointers::identifierAt (position), id) << position;
}

TEST (ParamPointers, IdentifiersAreThePatchAndHostParametersEachOnce)
{
    // A multiset keeps repeats, so an identifier that appears twice in the record makes the
    // comparison fail where a plain set would hide it.
    std::multiset<std::string> inRecord;
    for (int position = 0; position < ParamPointers::kCount; ++position)
        inRecord.insert (ParamPointers::identifierAt (position));

    const auto expected = boundIdentifiers();
    ASSERT_EQ (expected.size(), 336u);
    EXPECT_EQ (inRecord, std::multiset<std::string> (expected.begin(), expected.end()));
}

TEST (ParamPointers, PositionsOutsideTheRecordGiveNothing)
{
    ParamPointers set;
    FakeValues values;
    bindParamPointers (set, values.lookup());
    // kCount is the first position past the end. The record is bound beforehand, so a null answer
    // comes from the position being out of range and not from an unbound field.
    for (const int position : { -1, -1000, ParamPointers::kCount, ParamPointers::kCount + 1 })
    {
        EXPECT_EQ (set.at (position), nullptr) << position;
        EXPECT_EQ (set.slotAt (position), nullptr) << position;
        EXPECT_EQ (ParamPointers::identifierAt (position), "") << position;
    }
    EXPECT_EQ (set.at (0), set.osc1Wave);
    EXPECT_EQ (set.at (335), set.fxSlotOn[7]);
}

TEST (BindParamPointers, AsksOnceForEveryFieldAndStoresEachAnswerInItsField)
{
    ParamPointers set;
    FakeValues values;
    bindParamPointers (set, values.lookup());

    // Together with the count of 1 for each, this shows that no identifier was left out or asked
    // for twice.
    EXPECT_EQ (values.calls.size(), 336u);
    for (const auto& [id, count] : values.calls)
        EXPECT_EQ (count, 1) << id;

    for (const auto& named : kSingleFields)
        EXPECT_EQ (set.*named.field, values.address (named.id)) << named.id;
    for (const auto& family : kArrayFamilies)
        for (int n = 1; n <= family.count; ++n)
            EXPECT_EQ (family.members (set)[n - 1], values.address (numbered (family.prefix, n, family.suffix)));
    for (int s = 1; s <= 8; ++s)
        for (int k = 1; k <= 12; ++k)
            EXPECT_EQ (set.fxSlotP[s - 1][k - 1], values.address (numbered ("fxSlot", s, "P") + std::to_string (k)));

    // A set of addresses shrinks when two fields share one, so 336 distinct entries rule out
    // sharing.
    std::set<const float*> distinct;
    for (int position = 0; position < ParamPointers::kCount; ++position)
    {
        ASSERT_NE (set.at (position), nullptr) << position;
        distinct.insert (set.at (position));
    }
    EXPECT_EQ (distinct.size(), 336u);
}

TEST (BindParamPointers, UnknownIdentifiersLeaveNullAndOverwriteEarlierBindings)
{
    ParamPointers set;
    FakeValues values;
    bindParamPointers (set, values.lookup());

    // A lookup that knows only two identifiers: every other field is stored as null, even
    // though the set was bound before.
    float cutoff = 1000.0f, slotValue = 0.5f;
    bindParamPointers (set, [&] (const std::string& id) -> const float*
    {
        if (id == "filterCutoff") return &cutoff;
        if (id == "fxSlot3P7") return &slotValue;
        return nullptr;
    });
    for (int position = 0; position < ParamPointers::kCount; ++position)
    {
        const auto id = ParamPointers::identifierAt (position);
        // The expectation is worked out from the identifier at each position, so two positions, 27
        // and 262, hold an address and the other 334 must be null.
        const float* expected = id == "filterCutoff" ? &cutoff : id == "fxSlot3P7" ? &slotValue : nullptr;
        EXPECT_EQ (set.at (position), expected) << id;
    }
    EXPECT_EQ (set.fxSlotP[2][6], &slotValue);
}

TEST (BindParamPointers, ALookupThatKnowsNothingLeavesEveryFieldNull)
{
    ParamPointers set;
    FakeValues values;
    bindParamPointers (set, values.lookup());
    // The call before this one fills the fields, so the nulls found below must have been written
    // here.
    bindParamPointers (set, [] (const std::string&) -> const float* { return nullptr; });
    for (int position = 0; position < ParamPointers::kCount; ++position)
        EXPECT_EQ (set.at (position), nullptr) << position;
}

TEST (BindParamPointers, AnEmptyLookupLeavesEveryFieldNullInsteadOfThrowing)
{
    ParamPointers set;
    FakeValues values;
    bindParamPointers (set, values.lookup());
    // A default-constructed lookup has nothing to call, so the binder has to detect that and still
    // replace the addresses stored by the call before it.
    EXPECT_NO_THROW (bindParamPointers (set, ParamPointerLookup()));
    for (int position = 0; position < ParamPointers::kCount; ++position)
        EXPECT_EQ (set.at (position), nullptr) << position;
}

// Sixteen part engines bound the way the processor does it: the per-part parameters point into
// each engine's own value column, the three instrument-wide ones at shared host values.
TEST (BindParamPointers, SixteenPartsShareOnlyTheHostValues)
{
    constexpr int kParts = 16;
    const auto patchIds = patchParamIds();
    // The index in patchParamIds doubles as the index into each part's column, so the map and the
    // column size must come from the same list.
    std::map<std::string, int> columnOf;
    for (int c = 0; c < patchIds.size(); ++c)
        columnOf[patchIds[c].toStdString()] = c;

    std::array<std::atomic<float>, 3> hostValues {};
    std::array<std::vector<float>, kParts> columns;
    std::array<ParamPointers, kParts> sets;

    for (int part = 0; part < kParts; ++part)
    {
        // The column gets its full size before binding, because later growth could move its
        // storage and leave the stored pointers dangling.
        columns[(std::size_t) part].assign ((std::size_t) patchIds.size(), 0.0f);
        auto& column = columns[(std::size_t) part];
        bindParamPointers (sets[(std::size_t) part], [&] (const std::string& id) -> const float*
        {
            // Host identifiers are tried first, and their order in hostParamIds fixes the slot:
            // hostBypass 0, masterTranspose 1, mpeEnabled 2. The part's own column is reached only
            // when this gives a negative index.
            const int host = hostParamIds().indexOf (juce::String (id));
            if (host >= 0)
                return reinterpret_cast<const float*> (&hostValues[(std::size_t) host]);
            const auto found = columnOf.find (id);
            return found != columnOf.end() ? &column[(std::size_t) found->second] : nullptr;
        });
    }

    std::set<const float*> everyAddress;
    for (int part = 0; part < kParts; ++part)
    {
        const auto& set = sets[(std::size_t) part];
        EXPECT_EQ (set.hostBypass, reinterpret_cast<const float*> (&hostValues[0]));
        EXPECT_EQ (set.masterTranspose, reinterpret_cast<const float*> (&hostValues[1]));
        EXPECT_EQ (set.mpeEnabled, reinterpret_cast<const float*> (&hostValues[2]));
        EXPECT_EQ (set.filterCutoff, &columns[(std::size_t) part][(std::size_t) columnOf.at ("filterCutoff")]);
        for (int position = 0; position < ParamPointers::kCount; ++position)
        {
            ASSERT_NE (set.at (position), nullptr);
            everyAddress.insert (set.at (position));
        }
    }
    // Each part adds 333 addresses of its own and the three host ones count once: 333 * 16 + 3 =
    // 5331. A host value held per part would raise the total, and a patch value shared between
    // parts would lower it.
    EXPECT_EQ (everyAddress.size(), 333u * kParts + 3u);

    // Values written into a part's column and into the host values arrive through the set.
    columns[5][(std::size_t) columnOf.at ("fxSlot8P12")] = 0.75f;
    hostValues[1].store (-12.0f);
    // No rebinding takes place between the writes and these reads. Part 5 sees 0.75 while part 4
    // keeps 0, and the transpose written once is seen through part 11.
    EXPECT_EQ (paramValue (sets[5].fxSlotP[7][11], 0.0f), 0.75f);
    EXPECT_EQ (paramValue (sets[4].fxSlotP[7][11], 0.0f), 0.0f);
    EXPECT_EQ (hostParamValue (sets[11].masterTranspose, 0.0f), -12.0f);
}

TEST (ParamValue, AnUnboundFieldReadsTheDefault)
{
    const float value = 0.25f;
    EXPECT_EQ (paramValue (nullptr, 3.5f), 3.5f);
    EXPECT_EQ (paramValue (&value, 3.5f), 0.25f);
    EXPECT_EQ (hostParamValue (nullptr, -1.0f), -1.0f);
    EXPECT_EQ (hostParamValue (&value, -1.0f), 0.25f);
}
