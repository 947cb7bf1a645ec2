/*
 * Pins down the list of parameter identifiers and the choice lists that go with them, so that a
 * renamed, moved or dropped entry shows up as a failing test. The identifier tests walk
 * ParamIDs::all, a list of pointers to the named constants, and compare texts and positions,
 * partly through positionOf. The choice tests check a list's size and then single entries at fixed
 * indices, so a change of order is caught as well as a change of length.
 */
#include "params/ParamIds.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// Linear search by text that gives the index of the first match, or -1 when no entry carries the
// text. It dereferences each pointer it passes, so the list must hold no null entry.
int positionOf (const juce::String& id)
{
    for (size_t i = 0; i < ParamIDs::all.size(); ++i)
        if (ParamIDs::all[i]->getParamID() == id)
            return (int) i;
    return -1;
}
} // namespace

TEST (ParamIds, AllIdentifiersAreUniqueVersionOneAndPlainCamelCase)
{
    // ASSERT ends the test here on a wrong count. A new parameter needs this number raised and,
    // unless it goes at the end, the later positions in DeclarationOrderPositions shifted too.
    ASSERT_EQ (ParamIDs::all.size(), 546u);

    std::set<juce::String> seen;
    for (const auto* id : ParamIDs::all)
    {
        ASSERT_NE (id, nullptr);
        const auto text = id->getParamID();
        EXPECT_TRUE (seen.insert (text).second) << "duplicate " << text;
        EXPECT_EQ (id->getVersionHint(), 1) << text;
        EXPECT_TRUE (text.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")) << text;
        EXPECT_TRUE (juce::CharacterFunctions::isLowerCase (text[0])) << text;
        // A zero has to follow another digit: the 0 in part10Level comes after 1 and passes, while
        // the one in part01Level comes after t and fails.
        for (int i = 0; i < text.length(); ++i)   // numbers are written without leading zeros
            if (text[i] == '0')
                EXPECT_TRUE (i > 0 && juce::CharacterFunctions::isDigit (text[i - 1])) << text;
    }
}

TEST (ParamIds, NamedConstantsCarryTheirOwnText)
{
    EXPECT_EQ (ParamIDs::osc1Wave.getParamID(), "osc1Wave");
    EXPECT_EQ (ParamIDs::fxSlot3P7.getParamID(), "fxSlot3P7");
    EXPECT_EQ (ParamIDs::part12QC4.getParamID(), "part12QC4");
    EXPECT_EQ (ParamIDs::filterCutoff.getParamID(), "filterCutoff");
    // These compare addresses rather than texts, so the list must point at the named constants
    // themselves and not at copies with equal text.
    EXPECT_EQ (&ParamIDs::osc1Wave, ParamIDs::all.front());
    EXPECT_EQ (&ParamIDs::fxSlot8On, ParamIDs::all.back());
}

TEST (ParamIds, DeclarationOrderPositions)
{
    struct Case { const char* id; int position; };
    // Many rows mark the start or end of a run, so an insertion inside it moves the next checked
    // position. Numbered runs can be computed: fxSlot3P7 is 49 + 2 * 12 + 6 = 79. The mod and part
    // runs go number by number, so mod8Amt is 289 + 7 * 3 + 2 = 312.
    const Case cases[] = {
        { "osc1Wave", 0 },       { "osc1Symmetry", 9 },   { "osc2Wave", 10 },     { "osc2Detune", 13 },
        { "subOctave", 20 },     { "mixOsc2", 25 },       { "filterType", 26 },   { "filter2KeyTrk", 36 },
        { "env3A", 37 },         { "env3R", 40 },         { "fxSlot1", 41 },      { "fxSlot8", 48 },
        { "fxSlot1P1", 49 },     { "fxSlot1P12", 60 },    { "fxSlot2P1", 61 },    { "fxSlot3P7", 79 },
        { "fxSlot8P12", 144 },   { "lfoSkew", 145 },      { "oscUnisonWidth", 147 },
        { "fmOp1Fixed", 148 },   { "fmOp1FixedHz", 149 }, { "fmOp2Fixed", 150 },  { "fmOp6FixedHz", 159 },
        { "oscSync", 160 },      { "velCurve", 162 },     { "lfoStep1", 163 },    { "lfoStep8", 170 },
        { "fEnvA", 171 },        { "aEnvR", 178 },        { "lfoRate", 179 },     { "lfoSyncNote", 185 },
        { "driveAmount", 186 },  { "driveType", 188 },    { "oscDrift", 189 },    { "masterVolume", 195 },
        { "oversampling", 196 }, { "hostBypass", 198 },   { "engine", 199 },      { "fmAlgo", 200 },
        { "fmOp1Ratio", 202 },   { "fmOp1R", 207 },       { "fmOp2Ratio", 208 },  { "fmOp6R", 237 },
        { "ksExcite", 238 },     { "ksHarmonics", 244 },  { "grSource", 245 },    { "grTexture", 253 },
        { "addPreset", 254 },    { "addShimmer", 261 },   { "modalStructure", 262 }, { "modalSpread", 271 },
        { "wtTableA", 272 },     { "wtMorphDepth", 287 }, { "masterTranspose", 288 },
        { "mod1Src", 289 },      { "mod1Amt", 291 },      { "mod2Src", 292 },     { "mod8Amt", 312 },
        { "arpEnabled", 313 },   { "arpOctaves", 317 },   { "masterWidth", 318 }, { "lfo2Rate", 319 },
        { "lfo2SyncNote", 324 }, { "mpeEnabled", 325 },   { "oscRingMix", 326 },  { "pitchEnvDecay", 329 },
        { "part1Level", 330 },   { "part1Output", 334 },  { "part2Level", 335 },  { "part16Output", 409 },
        { "part1QC1", 410 },     { "part1QC8", 417 },     { "part2QC1", 418 },    { "part16QC8", 537 },
        { "fxSlot1On", 538 },    { "fxSlot8On", 545 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (positionOf (c.id), c.position) << c.id;
}

TEST (ParamIds, OnlyOscillatorOneHasAFineTune)
{
    // Here -1 is the wanted answer: these spellings must stay absent. The third one also fixes
    // that part numbers carry no leading zero.
    EXPECT_EQ (positionOf ("osc2Fine"), -1);
    EXPECT_EQ (positionOf ("osc1Detune"), -1);
    EXPECT_EQ (positionOf ("part01Level"), -1);
}

TEST (ChoiceLists, SizesAndKeyEntries)
{
    struct Case { const juce::StringArray* list; int size; int index; const char* entry; };
    const Case cases[] = {
        { &oscWaveChoices, 4, 3, "Wavetable" },
        { &wavetableChoices, 20, 19, "Sub Bass" },
        { &wavetableChoices, 20, 3, "Triangle+" },
        { &subOctaveChoices, 2, 0, "-1 oct" },
        { &noiseColorChoices, 3, 2, "Breath" },
        { &filterTypeChoices, 8, 7, "Ladder" },
        { &filterRoutingChoices, 3, 2, "Parallel" },
        { &lfoShapeChoices, 8, 3, "S&H" },
        { &lfoDestChoices, 4, 3, "PW" },
        { &voiceModeChoices, 2, 1, "Legato" },
        { &oversamplingChoices, 3, 0, "Off (1x)" },
        { &polyVoicesChoices, 4, 3, "16" },
        { &engineChoices, 7, 2, "KarplusStrong" },
        { &modalStructureChoices, 5, 4, "String" },
        { &modalMaterialChoices, 5, 4, "Skin" },
        { &modalExciterChoices, 4, 3, "Blow" },
        { &ksExciteChoices, 3, 2, "Bow" },
        { &grainSourceChoices, 10, 9, "Glass Resonator" },
        { &grainEnvShapeChoices, 3, 1, "Tukey" },
        { &addPresetChoices, 12, 11, "Detuned Organ" },
        { &fmAlgoChoices, 8, 6, "7: All Parallel" },
        { &modSourceChoices, 12, 10, "Env 3" },
        { &modDestChoices, 16, 15, "Vol" },
        { &voiceStealChoices, 3, 1, "LowestVel" },
        { &noteValueChoices, 6, 5, "1/2" },
        { &syncNoteChoices, 7, 0, "Off" },
        { &syncNoteChoices, 7, 6, "1/2" },
        { &driveTypeChoices, 4, 2, "Transistor" },
        { &modFxTypeChoices, 3, 2, "Phaser" },
        { &reverbModeChoices, 4, 3, "Shimmer" },
        { &fxTypeChoices, 9, 6, "Auto-Wah" },
        { &fxTypeShortNames, 9, 0, "-" },
        { &fxTypeShortNames, 9, 8, "FILT" },
        { &filterFxTypeChoices, 3, 2, "BP" },
        { &distortionTypeChoices, 5, 3, "Bitcrusher" },
        { &unisonChoices, 4, 1, "3" },
        { &arpModeChoices, 4, 2, "UpDown" },
        { &arpOctaveChoices, 4, 3, "4" },
        { &partOutputChoices, 17, 0, "Main" },
        { &partOutputChoices, 17, 16, "Part 16" },
    };
    for (const auto& c : cases)
    {
        // The size is asserted before the entry is read, and a mismatch ends the whole test, so
        // later rows then go unchecked.
        ASSERT_EQ (c.list->size(), c.size) << c.entry;
        EXPECT_EQ ((*c.list)[c.index], juce::String (c.entry));
    }
}

TEST (ChoiceLists, SyncNotesAreOffThenEveryNoteValue)
{
    // Off takes index 0, which shifts the note values by one: 1/2 is entry 5 in noteValueChoices
    // and entry 6 in syncNoteChoices.
    ASSERT_EQ (syncNoteChoices.size(), noteValueChoices.size() + 1);
    for (int i = 0; i < noteValueChoices.size(); ++i)
        EXPECT_EQ (syncNoteChoices[i + 1], noteValueChoices[i]);
}

TEST (ChoiceLists, PartOutputNamesNumberEachPartAtItsOwnIndex)
{
    // Main takes index 0, so part number and list index agree: names[16] is Part 16, and the list
    // has 17 entries.
    const auto names = buildPartOutputNames();
    EXPECT_EQ (names, partOutputChoices);
    for (int part = 1; part <= 16; ++part)
        EXPECT_EQ (names[part], "Part " + juce::String (part));
}
