/*
 * Pins the catalogue of the instrument's parameters: row order, scope, family membership, help
 * texts, and the functions that derive identifier lists and tables from it. Rows are looked up by
 * identifier with findParamCatalogueEntry, and the tests compare the returned pointer or its row
 * number with the expected place. Families are numbered from 0 inside the catalogue but from 1 in
 * the identifiers, and many cases guard that shift. Counts are checked from several sides: scopes,
 * families plus ungrouped rows, and rows with help each have a fixed total.
 */
#include "params/ParamCatalogue.h"
#include "params/ParamIds.h"

#include "support/ParamTestHelpers.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
int rowOf (const ParamCatalogueEntry* entry)
{
    // Pointer subtraction is defined only within one array, so the entry must point into
    // paramCatalogueRows() and not at a copy. Null becomes -1, which is no valid row.
    return entry == nullptr ? -1 : (int) (entry - paramCatalogueRows().data());
}

std::string groupOf (const ParamCatalogueEntry& entry)
{
    return entry.group == nullptr ? std::string ("<none>") : std::string (entry.group);
}
} // namespace

TEST (ParamCatalogue, RowsFollowTheIdentifierDeclarationOrder)
{
    const auto& rows = paramCatalogueRows();
    // Must hold before the loop, which uses one index for both lists.
    ASSERT_EQ (rows.size(), ParamIDs::all.size());
    for (std::size_t r = 0; r < rows.size(); ++r)
        EXPECT_EQ (juce::String (rows[r].id), ParamIDs::all[r]->getParamID()) << "row " << r;
}

struct LookupCase
{
    const char* id;
    // Counted from 0 over the whole catalogue.
    int row;
    ParamScope scope;
    const char* group;
    // Counted from 0 within the family, and -1 for a row without a group.
    int indexInGroup;
};

class CatalogueLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P (CatalogueLookup, FindsTheRowWithItsScopeAndFamily)
{
    const auto& c = GetParam();
    const auto* entry = findParamCatalogueEntry (c.id);
    ASSERT_NE (entry, nullptr);
    EXPECT_EQ (rowOf (entry), c.row);
    EXPECT_STREQ (entry->id, c.id);
    EXPECT_EQ (entry->scope, c.scope);
    EXPECT_EQ (groupOf (*entry), c.group == nullptr ? std::string ("<none>") : std::string (c.group));
    EXPECT_EQ (entry->indexInGroup, c.indexInGroup);
}

// Two-number families count the second number fastest. fxSlot3P7 is 2 * 12 + 6 = 30, and as
// fxFrame starts at row 49 it sits at row 79. part12QC4 is 11 * 8 + 3 = 91, so row 410 + 91 = 501.
INSTANTIATE_TEST_SUITE_P (WorkedRows, CatalogueLookup, ::testing::Values (
    LookupCase { "osc1Wave", 0, ParamScope::Patch, nullptr, -1 },
    LookupCase { "fxSlot1", 41, ParamScope::Patch, "fxSlot", 0 },
    LookupCase { "fxSlot1P1", 49, ParamScope::Patch, "fxFrame", 0 },
    LookupCase { "fxSlot3P7", 79, ParamScope::Patch, "fxFrame", 30 },
    LookupCase { "fxSlot8P12", 144, ParamScope::Patch, "fxFrame", 95 },
    LookupCase { "fmOp1Fixed", 148, ParamScope::Patch, "fmOpFixed", 0 },
    LookupCase { "fmOp6FixedHz", 159, ParamScope::Patch, "fmOpFixedHz", 5 },
    LookupCase { "lfoStep8", 170, ParamScope::Patch, "lfoStep", 7 },
    LookupCase { "masterVolume", 195, ParamScope::Mixer, nullptr, -1 },
    LookupCase { "oversampling", 196, ParamScope::Mixer, nullptr, -1 },
    LookupCase { "pitchBendRange", 197, ParamScope::Patch, nullptr, -1 },
    LookupCase { "hostBypass", 198, ParamScope::Host, nullptr, -1 },
    LookupCase { "fmOp1Ratio", 202, ParamScope::Patch, "fmOpRatio", 0 },
    LookupCase { "fmOp6R", 237, ParamScope::Patch, "fmOpR", 5 },
    LookupCase { "masterTranspose", 288, ParamScope::Host, nullptr, -1 },
    LookupCase { "mod1Src", 289, ParamScope::Patch, "modSrc", 0 },
    LookupCase { "mod8Amt", 312, ParamScope::Patch, "modAmt", 7 },
    LookupCase { "mpeEnabled", 325, ParamScope::Host, nullptr, -1 },
    LookupCase { "part1Level", 330, ParamScope::Mixer, "partLevel", 0 },
    LookupCase { "part16Output", 409, ParamScope::Mixer, "partOutput", 15 },
    LookupCase { "part1QC1", 410, ParamScope::Mixer, "partQC", 0 },
    LookupCase { "part12QC4", 501, ParamScope::Mixer, "partQC", 91 },
    LookupCase { "part16QC8", 537, ParamScope::Mixer, "partQC", 127 },
    LookupCase { "fxSlot1On", 538, ParamScope::Patch, "fxSlotOn", 0 },
    LookupCase { "fxSlot8On", 545, ParamScope::Patch, "fxSlotOn", 7 }));

class CatalogueMiss : public ::testing::TestWithParam<const char*> {};

TEST_P (CatalogueMiss, GivesNull)
{
    EXPECT_EQ (findParamCatalogueEntry (GetParam()), nullptr);
}

// Matching is exact: letter case, blanks, a missing last letter and an extra one each make the
// lookup fail. The numbered names lie just outside their families, such as slot 9, part 17 or
// operator 7.
INSTANTIATE_TEST_SUITE_P (UnknownOrMisspelt, CatalogueMiss, ::testing::Values (
    "", "OSC1WAVE", "Osc1Wave", "osc1wave", "osc1Wave ", " osc1Wave", "osc1Wav", "osc1WaveX",
    "fxSlot9", "fxSlot1P13", "fxSlot0P1", "part17Level", "part1QC9", "mod9Src", "fmOp7Ratio"));

TEST (ParamCatalogue, EveryIdentifierFindsItsOwnRowFromAFreshString)
{
    const auto& rows = paramCatalogueRows();
    for (std::size_t r = 0; r < rows.size(); ++r)
    {
        // A copy, so the match cannot come from comparing the row's own text pointer.
        const juce::String copy = juce::String (rows[r].id) + juce::String();
        // Compares addresses, so the lookup must return the catalogue's own row. If two rows
        // shared an identifier, at least one of them would fail here.
        EXPECT_EQ (findParamCatalogueEntry (copy), &rows[r]) << rows[r].id;
    }
}

TEST (ParamCatalogue, IdentifiersAreUnique)
{
    std::set<std::string> seen;
    for (const auto& row : paramCatalogueRows())
        EXPECT_TRUE (seen.insert (row.id).second) << row.id;
}

TEST (ParamCatalogue, ScopesHaveTheirMembers)
{
    int counts[3] = {};
    for (const auto& row : paramCatalogueRows())
    {
        const int scope = (int) row.scope;
        // The scope's number indexes counts in the next step, so it has to be checked first.
        ASSERT_TRUE (scope >= 0 && scope <= 2) << row.id;
        ++counts[scope];

        const std::string id = row.id;
        const bool isHost = id == "hostBypass" || id == "masterTranspose" || id == "mpeEnabled";
        // rfind with position 0 can match at the very start only, which makes it a prefix test. It
        // catches the mixer and quick-control rows of the sixteen parts.
        const bool isMixer = id == "masterVolume" || id == "oversampling" || id.rfind ("part", 0) == 0;
        EXPECT_EQ (row.scope, isHost ? ParamScope::Host : isMixer ? ParamScope::Mixer : ParamScope::Patch) << id;
    }
    // Patch, Mixer, Host in that order, 546 rows together. The 210 mixer rows are 16 * 5 part
    // controls, 16 * 8 quick controls and the two master settings.
    EXPECT_EQ (counts[0], 333);
    EXPECT_EQ (counts[1], 210);
    EXPECT_EQ (counts[2], 3);
}

// Every family: its name, size, scope and the identifier of member i (counted from 0).
struct FamilyCase
{
    std::string family;
    int size;
    ParamScope scope;
    std::function<std::string (int)> memberId;
};

// The family name leaves the number out: "fxSlot" and "On" give family "fxSlotOn", whose member 0
// is "fxSlot1On". The lambda copies both strings because it outlives this call and its reference
// parameters.
FamilyCase singleIndexFamily (const std::string& prefix, const std::string& suffix, int size, ParamScope scope)
{
    return { prefix + suffix, size, scope,
             [prefix, suffix] (int i) { return numbered (prefix.c_str(), i + 1, suffix.c_str()); } };
}

std::vector<FamilyCase> allFamilies()
{
    std::vector<FamilyCase> families {
        singleIndexFamily ("fxSlot", "", 8, ParamScope::Patch),
        { "fxFrame", 96, ParamScope::Patch,
          [] (int i) { return numbered ("fxSlot", i / 12 + 1, "P") + std::to_string (i % 12 + 1); } },
        singleIndexFamily ("fxSlot", "On", 8, ParamScope::Patch),
        singleIndexFamily ("lfoStep", "", 8, ParamScope::Patch),
        { "partQC", 128, ParamScope::Mixer,
          [] (int i) { return numbered ("part", i / 8 + 1, "QC") + std::to_string (i % 8 + 1); } },
    };
    for (const char* suffix : { "Src", "Dst", "Amt" })
        families.push_back (singleIndexFamily ("mod", suffix, 8, ParamScope::Patch));
    for (const char* suffix : { "Ratio", "Level", "A", "D", "S", "R", "Fixed", "FixedHz" })
        families.push_back (singleIndexFamily ("fmOp", suffix, 6, ParamScope::Patch));
    for (const char* suffix : { "Level", "Pan", "Mute", "Solo", "Output" })
        families.push_back (singleIndexFamily ("part", suffix, 16, ParamScope::Mixer));
    return families;
}

TEST (ParamCatalogue, FamiliesCoverTheirMembersOnceEach)
{
    const auto families = allFamilies();
    ASSERT_EQ (families.size(), 21u);

    int familyRows = 0;
    for (const auto& f : families)
    {
        // -1 marks an index not seen yet. A second row claiming the same index finds it already
        // filled, and a gap stays -1 for the loop at the end.
        std::vector<int> rowOfIndex ((std::size_t) f.size, -1);
        for (const auto& row : paramCatalogueRows())
        {
            // The null test comes first, as comparing a std::string with a null pointer is
            // undefined.
            if (row.group == nullptr || f.family != row.group)
                continue;
            ++familyRows;
            // Fatal on purpose: the index is used on rowOfIndex right below.
            ASSERT_GE (row.indexInGroup, 0) << row.id;
            ASSERT_LT (row.indexInGroup, f.size) << row.id;
            EXPECT_EQ (rowOfIndex[(std::size_t) row.indexInGroup], -1) << f.family << " index repeats: " << row.id;
            rowOfIndex[(std::size_t) row.indexInGroup] = rowOf (&row);
            EXPECT_EQ (row.id, f.memberId (row.indexInGroup)) << f.family;
            EXPECT_EQ (row.scope, f.scope) << row.id;
        }
        for (int i = 0; i < f.size; ++i)
            EXPECT_NE (rowOfIndex[(std::size_t) i], -1) << f.family << " has no member " << i;
    }
    // A row whose group name is misspelt matches no family and leaves this total short. With the
    // 146 ungrouped rows it makes up the same 546 that the scopes add up to.
    EXPECT_EQ (familyRows, 400);

    int ungrouped = 0;
    for (const auto& row : paramCatalogueRows())
        if (row.group == nullptr)
        {
            ++ungrouped;
            EXPECT_EQ (row.indexInGroup, -1) << row.id;
        }
    EXPECT_EQ (ungrouped, 146);
}

TEST (ParamCatalogue, HelpTextsSitExactlyOnTheDocumentedRows)
{
    const auto& rows = paramCatalogueRows();
    int withHelp = 0;
    for (int r = 0; r < kParamCatalogueSize; ++r)
    {
        // The rows without help are the 96 fxFrame parameters (49 to 144) and the 208 part rows
        // (330 to 537). Moving a row across one of these borders shifts the ranges and the total
        // of 242.
        const bool expected = r <= 48 || (r >= 145 && r <= 329) || r >= 538;
        const char* help = rows[(std::size_t) r].help;
        EXPECT_EQ (help != nullptr, expected) << rows[(std::size_t) r].id;
        if (help == nullptr)
            continue;
        ++withHelp;
        const std::string text = help;
        EXPECT_FALSE (text.empty()) << rows[(std::size_t) r].id;
        EXPECT_LE (text.size(), 850u) << rows[(std::size_t) r].id;
        for (const char c : text)
            EXPECT_TRUE (c >= 0x20 && c < 0x7f) << rows[(std::size_t) r].id << " has a character outside printable ASCII";
    }
    EXPECT_EQ (withHelp, 242);
}

struct HelpCase
{
    const char* id;
    const char* text;
};

class SiblingHelp : public ::testing::TestWithParam<HelpCase> {};

TEST_P (SiblingHelp, CarriesItsOwnNumber)
{
    const auto* entry = findParamCatalogueEntry (GetParam().id);
    ASSERT_NE (entry, nullptr);
    ASSERT_NE (entry->help, nullptr);
    EXPECT_STREQ (entry->help, GetParam().text);
}

// Siblings share a wording in which just the own number changes. The amounts of slots 2 and 7 both
// keep their reference to slot 1, so replacing each number in the text would be wrong.
INSTANTIATE_TEST_SUITE_P (NumberedFamilies, SiblingHelp, ::testing::Values (
    HelpCase { "fxSlot1", "Effect in chain slot 1. Effects run in slot order and empty slots are skipped. "
                          "The slot's On switch bypasses the effect without removing it." },
    HelpCase { "fxSlot6", "Effect in chain slot 6. Effects run in slot order and empty slots are skipped. "
                          "The slot's On switch bypasses the effect without removing it." },
    HelpCase { "fxSlot8On", "On/off for the effect in chain slot 8. Off bypasses it with a 10 ms crossfade and "
                            "cuts its tail; its settings are kept. 1 = on (default), 0 = off." },
    HelpCase { "mod2Amt", "MOD slot 2 amount (-1..+1). Scale per destination: see MOD slot 1 amount." },
    HelpCase { "mod7Amt", "MOD slot 7 amount (-1..+1). Scale per destination: see MOD slot 1 amount." },
    HelpCase { "mod4Dst", "MOD slot 4 destination. Pan swings each voice left/right (-1 = left, +1 = right). "
                          "Not every destination works in every engine: Osc Mix and Osc2 Pitch act on the "
                          "Subtractive engine only, FM Fbk on FM only, WT1/WT2 Pos on Subtractive wavetable "
                          "waveforms, Additive and Wavetable only." },
    HelpCase { "env3A", "Envelope 3 attack. Envelope 3 does nothing until you route it in the MOD Matrix." }));

TEST (ParamCatalogue, FirstModDestinationKeepsItsFullText)
{
    const auto* entry = findParamCatalogueEntry ("mod1Dst");
    ASSERT_NE (entry, nullptr);
    // The first destination has a longer text than its siblings: mod4Dst closes its sentence right
    // after the bracket, without "around its center".
    EXPECT_NE (std::string (entry->help).find ("(-1 = left, +1 = right) around its center."), std::string::npos);
}

TEST (PatchParamIds, ListsThePerPartSoundParametersInCatalogueOrder)
{
    const auto ids = patchParamIds();
    ASSERT_EQ (ids.size(), 333);

    // Positions differ from catalogue rows because other scopes are left out. pitchBendRange is
    // row 197 but index 195, behind two mixer rows, and fxSlot1On moves from row 538 to 325 past
    // 213 mixer and host rows.
    const std::pair<int, const char*> positions[] = {
        { 0, "osc1Wave" }, { 49, "fxSlot1P1" }, { 144, "fxSlot8P12" }, { 195, "pitchBendRange" },
        { 196, "engine" }, { 325, "fxSlot1On" }, { 332, "fxSlot8On" },
    };
    for (const auto& [index, id] : positions)
        EXPECT_EQ (ids[index], juce::String (id)) << index;

    int next = 0;
    for (const auto& row : paramCatalogueRows())
        if (row.scope == ParamScope::Patch)
            EXPECT_EQ (ids[next++], juce::String (row.id));

    for (const char* notPatch : { "masterVolume", "oversampling", "hostBypass", "masterTranspose", "mpeEnabled",
                                  "part1Level", "part16Output", "part1QC1", "part16QC8" })
        EXPECT_FALSE (ids.contains (notPatch)) << notPatch;
}

TEST (PatchParamIds, EachCallGivesAFreshList)
{
    auto first = patchParamIds();
    // A caller may alter its own list; the next call must still give the full 333 identifiers with
    // the first one intact.
    first.set (0, "changed");
    first.add ("extra");
    const auto second = patchParamIds();
    EXPECT_EQ (second.size(), 333);
    EXPECT_EQ (second[0], "osc1Wave");
}

TEST (HostParamIds, AreTheThreeInstrumentWideParametersInOrder)
{
    const auto& ids = hostParamIds();
    EXPECT_EQ (ids, juce::StringArray ({ "hostBypass", "masterTranspose", "mpeEnabled" }));
    // Equal addresses show that both calls refer to one shared list, unlike patchParamIds, whose
    // result callers may edit.
    EXPECT_EQ (&ids, &hostParamIds());
}

struct AccessorCase
{
    const char* what;
    // Wrapping the call in a function delays it until the test body runs, instead of calling the
    // accessor while the case list is being built.
    std::function<juce::ParameterID()> get;
    const char* expected;
};

class FamilyAccessor : public ::testing::TestWithParam<AccessorCase> {};

TEST_P (FamilyAccessor, GivesTheIdentifierWithVersionOne)
{
    const auto id = GetParam().get();
    EXPECT_EQ (id.getParamID(), juce::String (GetParam().expected)) << GetParam().what;
    EXPECT_EQ (id.getVersionHint(), 1) << GetParam().what;
}

// Both arguments count from 0. For the mixer the first picks the control (Level, Pan, Mute, Solo,
// Output) and the second the part, so 1,3 is part4Pan. Quick controls take the part first: 11,3 is
// part 12, control 4, the same identifier as flat index 11 * 8 + 3 = 91.
INSTANTIATE_TEST_SUITE_P (WorkedIndexes, FamilyAccessor, ::testing::Values (
    AccessorCase { "mixer 0,0", [] { return partMixerParamId (0, 0); }, "part1Level" },
    AccessorCase { "mixer 1,3", [] { return partMixerParamId (1, 3); }, "part4Pan" },
    AccessorCase { "mixer 2,9", [] { return partMixerParamId (2, 9); }, "part10Mute" },
    AccessorCase { "mixer 3,15", [] { return partMixerParamId (3, 15); }, "part16Solo" },
    AccessorCase { "mixer 4,15", [] { return partMixerParamId (4, 15); }, "part16Output" },
    AccessorCase { "level 15", [] { return partLevelParamIds()[15]; }, "part16Level" },
    AccessorCase { "qc 0,0", [] { return partQuickControlParamId (0, 0); }, "part1QC1" },
    AccessorCase { "qc 11,3", [] { return partQuickControlParamId (11, 3); }, "part12QC4" },
    AccessorCase { "qc 15,7", [] { return partQuickControlParamId (15, 7); }, "part16QC8" },
    AccessorCase { "built frame 30", [] { return buildFxFrameParamIds()[30]; }, "fxSlot3P7" },
    AccessorCase { "built qc 91", [] { return buildPartQuickControlParamIds()[91]; }, "part12QC4" }));

TEST (FamilyTexts, HoldTheFamiliesInIndexOrder)
{
    EXPECT_EQ (fxSlotOnParamIds()[0], "fxSlot1On");
    EXPECT_EQ (fxFrameParamIds()[95], "fxSlot8P12");
    for (int slot = 0; slot < 8; ++slot)
    {
        EXPECT_EQ (fxSlotParamIds()[(std::size_t) slot], juce::String (numbered ("fxSlot", slot + 1, "")));
        EXPECT_EQ (fxSlotOnParamIds()[(std::size_t) slot], juce::String (numbered ("fxSlot", slot + 1, "On")));
        for (int k = 0; k < 12; ++k)
            EXPECT_EQ (fxFrameParamIds()[(std::size_t) (12 * slot + k)],
                       juce::String (numbered ("fxSlot", slot + 1, "P") + std::to_string (k + 1)));
    }
}

TEST (FamilyAccessor, IndexesOutsideTheTablesGiveAnEmptyIdentifier)
{
    const std::pair<int, int> badMixer[] = { { -1, 0 }, { 5, 0 }, { 0, -1 }, { 0, 16 }, { 100, 100 } };
    for (const auto& [kind, part] : badMixer)
    {
        EXPECT_TRUE (partMixerParamId (kind, part).getParamID().isEmpty()) << kind << "," << part;
        // An empty identifier finds no catalogue row either, so a bad index ends in a null entry
        // rather than in some other parameter.
        EXPECT_EQ (findParamCatalogueEntry (partMixerParamId (kind, part).getParamID()), nullptr);
    }

    // The pair 0,8 matters most: without a check of its own, control 8 of part 0 would be flat
    // index 8 and silently name part2QC1.
    const std::pair<int, int> badQuickControl[] = { { -1, 0 }, { 16, 0 }, { 0, -1 }, { 0, 8 }, { 15, 8 } };
    for (const auto& [part, qc] : badQuickControl)
        EXPECT_TRUE (partQuickControlParamId (part, qc).getParamID().isEmpty()) << part << "," << qc;
}

TEST (FillParamIdFamily, FillsTheEightMemberFamiliesOtherSubsystemsUse)
{
    for (const char* family : { "lfoStep", "modSrc", "modDst", "modAmt", "fxSlot", "fxSlotOn" })
    {
        ParamIdFamily8 table;
        auto& filled = fillParamIdFamily8 (table, family);
        // The function returns the table it was given, which allows the nested call at the end of
        // this test.
        EXPECT_EQ (&filled, &table);
        for (int i = 0; i < 8; ++i)
        {
            const auto* entry = findParamCatalogueEntry (table[(std::size_t) i].getParamID());
            ASSERT_NE (entry, nullptr) << family << " " << i;
            EXPECT_STREQ (entry->group, family);
            EXPECT_EQ (entry->indexInGroup, i);
            EXPECT_EQ (table[(std::size_t) i].getVersionHint(), 1);
        }
    }
    // The temporary table lives until the end of the full expression, so its strings are still
    // there when entry 7 is compared.
    EXPECT_EQ (copyParamIdStrings8 (fillParamIdFamily8 (*std::make_unique<ParamIdFamily8>(), "modDst"))[7], "mod8Dst");
}

TEST (FillParamIdFamily, MatchesTheFamilyNameExactlyAndClearsOldEntries)
{
    ParamIdFamily8 table;
    fillParamIdFamily8 (table, "lfoStep");
    // No family is spelt with a capital L, so nothing matches. The identifiers from the first call
    // must not survive; each entry returns to an empty one with version hint 0.
    fillParamIdFamily8 (table, "LfoStep");
    for (const auto& id : table)
    {
        EXPECT_TRUE (id.getParamID().isEmpty());
        EXPECT_EQ (id.getVersionHint(), 0);
    }
}

TEST (FillParamIdFamily, ALargerFamilyNeverWritesPastTheTable)
{
    // The part families have 16 members; an 8-entry table takes the first eight and no more.
    struct Guarded
    {
        ParamIdFamily8 table;
        // Members are laid out in declaration order, so a ninth entry written into the table would
        // be expected to land here and change the marker.
        juce::ParameterID after { "untouched", 7 };
    } guarded;

    fillParamIdFamily8 (guarded.table, "partLevel");
    EXPECT_EQ (guarded.table[7].getParamID(), "part8Level");
    EXPECT_EQ (guarded.after.getParamID(), "untouched");
    EXPECT_EQ (guarded.after.getVersionHint(), 7);

    // The opposite mismatch: a family of six in a table of sixteen fills entries 0 to 5 and leaves
    // the rest empty.
    ParamIdFamily16 wide;
    fillParamIdFamily16 (wide, "fmOpRatio");
    EXPECT_EQ (wide[5].getParamID(), "fmOp6Ratio");
    for (std::size_t i = 6; i < wide.size(); ++i)
        EXPECT_TRUE (wide[i].getParamID().isEmpty()) << i;
}
