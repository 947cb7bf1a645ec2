/*
 * Checks how sound parameters map to named places in the AI service's JSON, and how values cross
 * between the two forms. The first tests pin the schema table: its row order, its section sizes
 * and what it leaves out. The next ones feed single JSON values to the converters under the id
 * "p". The last ones read whole sets from text into an id-to-float map, build sets from such a
 * map, and send one through text and back. Each test fills its own maps, so their order does not
 * matter.
 */
#include "cloud/AiParamSchema.h"
#include "params/ParamDefinitions.h"
#include "params/ParamIds.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// Starts from an empty map on each call, so a count of its entries is exactly what this text
// wrote. JUCE's parse returns a void var for malformed text, so keep the JSON well formed in
// checks that expect an empty map.
AiParamValues readSet (const char* json)
{
    AiParamValues values;
    readAiParameterSet (juce::JSON::parse (json), values);
    return values;
}

// Keeps "nothing was written" apart from a written 0: a missing id gives nullopt, while a stored
// 0.0f gives an optional that tests as true. The EXPECT_FALSE checks further down rely on this.
std::optional<float> valueOf (const AiParamValues& values, const juce::String& id)
{
    const auto found = values.find (id);
    return found != values.end() ? std::optional<float> (found->second) : std::nullopt;
}

TEST (AiParamSchema, HasOneRowPerParameterAnd310InTheProtocolWithTheSectionsSizes)
{
    const auto& table = getAiParamSchemaTable();
    // A wrong size ends the test here, because the loop below uses the table's row numbers to
    // index ParamIDs::all.
    ASSERT_EQ (table.size(), 546u);
    EXPECT_EQ (getAiParamSchema().size(), 310u);

    std::map<juce::String, int> sectionSizes;
    std::set<juce::String> places;

    for (size_t r = 0; r < table.size(); ++r)
    {
        const auto& row = table[r];
        EXPECT_EQ (row.parameterId, ParamIDs::all[r]->getParamID());
        EXPECT_EQ (row.inSchema, row.section.isNotEmpty());
        EXPECT_EQ (row.inSchema, row.key.isNotEmpty());

        if (row.inSchema)
        {
            ++sectionSizes[row.section];
            EXPECT_TRUE (places.insert (row.section + "." + row.key).second) << row.section << "." << row.key;
        }
    }

    // The sizes add up to the 310 checked above; the eight fxSlot sections alone give 8 x 12 = 96.
    // Moving a key to another listed section changes two numbers here and leaves the sum alone.
    const std::map<juce::String, int> expected {
        { "osc1", 10 }, { "osc2", 10 }, { "sub", 2 }, { "noise", 2 }, { "mix", 2 }, { "filter", 5 }, { "filter2", 6 },
        { "env3", 4 }, { "fxChain", 16 }, { "fxSlot1", 12 }, { "fxSlot2", 12 }, { "fxSlot3", 12 }, { "fxSlot4", 12 },
        { "fxSlot5", 12 }, { "fxSlot6", 12 }, { "fxSlot7", 12 }, { "fxSlot8", 12 }, { "lfo", 16 }, { "lfo2", 7 },
        { "oscExtras", 5 }, { "fm", 50 }, { "global", 7 }, { "filterEnv", 4 }, { "ampEnv", 4 }, { "drive", 2 },
        { "character", 2 }, { "poly", 2 }, { "ks", 7 }, { "gr", 9 }, { "add", 8 }, { "modal", 10 }, { "wavetable", 16 },
        { "arp", 5 }, { "master", 1 }, { "pitchEnv", 2 },
    };
    EXPECT_EQ (sectionSizes, expected);
}

TEST (AiParamSchema, LeavesOutTheEngineModulationMixerQuickControlsAndInstrumentSettings)
{
    for (const auto& row : getAiParamSchemaTable())
    {
        const auto& id = row.parameterId;
        // The digit after the prefix separates slots from longer words: "mod1Src" counts as
        // numbered, while "modalExcitePos" does not, since an "a" follows "mod". The length test
        // comes first so that an id equal to the prefix is not indexed past its text.
        const auto numbered = [&] (const char* prefix) {
            const auto length = (int) strlen (prefix);
            return id.startsWith (prefix) && id.length() > length && juce::CharacterFunctions::isDigit (id[length]);
        };
        const bool excluded = id == "engine" || numbered ("mod") || numbered ("part") || id == "masterVolume"
                              || id == "oversampling" || id == "hostBypass";
        // Compares both ways, so a new parameter fails here until it has a place in the schema or
        // is named in the exclusions.
        EXPECT_EQ (row.inSchema, ! excluded) << id;
    }
}

TEST (AiParamSchema, KeysCarryTheirParametersAndChoiceRowsUseTheParametersOwnLists)
{
    std::map<juce::String, juce::String> placeOf;

    for (const auto& entry : getAiParamSchema())
        placeOf[entry.parameterId] = entry.section + "." + entry.key;

    // Samples places that cannot be worked out from the id alone: filterRouting sits in filter2,
    // fxSlot8On in fxChain and not in fxSlot8, and modalExcitePos is called strikePos.
    EXPECT_EQ (placeOf["filterCutoff"], "filter.cutoff");
    EXPECT_EQ (placeOf["filterRouting"], "filter2.routing");
    EXPECT_EQ (placeOf["modalExcitePos"], "modal.strikePos");
    EXPECT_EQ (placeOf["grPositionJitter"], "gr.jitter");
    EXPECT_EQ (placeOf["fmOp3Fixed"], "fm.op3Fixed");
    EXPECT_EQ (placeOf["fmOp6FixedHz"], "fm.op6FixedHz");
    EXPECT_EQ (placeOf["fmOp4S"], "fm.op4S");
    EXPECT_EQ (placeOf["fxSlot3P7"], "fxSlot3.p7");
    EXPECT_EQ (placeOf["fxSlot8On"], "fxChain.slot8On");
    EXPECT_EQ (placeOf["masterTranspose"], "global.transpose");
    EXPECT_EQ (placeOf["mpeEnabled"], "global.mpe");
    EXPECT_EQ (placeOf["oscFoldAmount"], "oscExtras.fold");

    std::vector<std::unique_ptr<juce::RangedAudioParameter>> definitions;
    buildParameterList (definitions);
    std::map<juce::String, juce::RangedAudioParameter*> byId;

    for (auto& definition : definitions)
        byId[definition->getParameterID()] = definition.get();

    for (const auto& entry : getAiParamSchema())
    {
        auto* choice = dynamic_cast<juce::AudioParameterChoice*> (byId[entry.parameterId]);
        // Choice parameters must have a list in their row and others must not. The fatal check
        // also guards the dereference of entry.choices that follows.
        ASSERT_EQ (choice != nullptr, entry.choices != nullptr) << entry.parameterId;

        if (choice != nullptr)
            EXPECT_EQ (choice->choices, *entry.choices) << entry.parameterId;
    }

    int last = -1;

    for (const auto& entry : getAiParamSchema())
    {
        const int row = (int) (std::find_if (ParamIDs::all.begin(), ParamIDs::all.end(),
                                             [&] (auto* id) { return id->getParamID() == entry.parameterId; })
                               - ParamIDs::all.begin());
        // Strictly greater also rules out the same parameter appearing twice; last starts at -1 so
        // that row 0 would pass.
        EXPECT_GT (row, last) << "the schema follows the identifier order";
        last = row;
    }
}

TEST (AiChoiceValues, TextsAndNumbersNameChoicesOrWriteNothing)
{
    // In polyVoicesChoices a number is matched with what an entry says and not taken as an index:
    // 8 gives index 2, while 2 gives nothing. Texts are trimmed and compared without regard to
    // capitals, but as a whole. 1.0e300 does not fit an int, so converting it before a range check
    // would be undefined.
    struct Case
    {
        const char* name;
        const juce::StringArray* list;
        juce::var value;
        int expected; // -1: nothing written
    } cases[] = {
        { "Moog in lower case with spaces", &filterTypeChoices, " moog ", 7 },
        { "item in lower case", &filterTypeChoices, "lp24", 1 },
        { "text that only begins with an item", &filterTypeChoices, "Ladder filter", -1 },
        { "Moog in another list", &oscWaveChoices, "Moog", -1 },
        { "poly voices number 8", &polyVoicesChoices, 8, 2 },
        { "poly voices number 16", &polyVoicesChoices, 16, 3 },
        { "poly voices number 2", &polyVoicesChoices, 2, -1 },
        { "poly voices 8.4", &polyVoicesChoices, 8.4, -1 },
        { "poly voices 8 within 1e-6", &polyVoicesChoices, 8.0000001, 2 },
        { "poly voices text 8", &polyVoicesChoices, "8", 2 },
        { "FM algorithm number 2", &fmAlgoChoices, 2, 2 },
        { "FM algorithm number 8", &fmAlgoChoices, 8, -1 },
        { "FM algorithm bare digit text", &fmAlgoChoices, "2", -1 },
        { "FM algorithm negative", &fmAlgoChoices, -1, -1 },
        { "arp octaves number 3", &arpOctaveChoices, 3, 2 },
        { "unison number 0", &unisonChoices, 0, -1 },
        { "64-bit number", &fmAlgoChoices, juce::var ((juce::int64) 3), 3 },
        { "huge number", &fmAlgoChoices, 1.0e300, -1 },
        { "boolean", &fmAlgoChoices, true, -1 },
        { "null", &fmAlgoChoices, juce::var(), -1 },
        { "array", &fmAlgoChoices, juce::JSON::parse ("[1]"), -1 },
        { "object", &fmAlgoChoices, juce::JSON::parse ("{\"a\":1}"), -1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        AiParamValues values;
        applyAiChoiceValue (values, "p", c.value, *c.list);

        if (c.expected < 0)
            EXPECT_TRUE (values.empty());
        else
            EXPECT_EQ (valueOf (values, "p"), (float) c.expected);
    }
}

TEST (AiPlainValues, NumbersBooleansAndLeadingNumbersOfTexts)
{
    // Unlike a choice, a text with no number in it still writes a value, 0, whereas null, arrays
    // and objects write nothing. Comparing the optionals checks presence as well as value, so 0.0f
    // and nullopt differ.
    struct Case
    {
        const char* name;
        juce::var value;
        std::optional<float> expected;
    } cases[] = {
        { "integer", 440, 440.0f },
        { "fraction", 0.25, 0.25f },
        { "true", true, 1.0f },
        { "false", false, 0.0f },
        { "text with a unit", " 1200.5 Hz", 1200.5f },
        { "text with exponent", "-2e2", -200.0f },
        { "text without a number", "bright", 0.0f },
        { "null", juce::var(), std::nullopt },
        { "array", juce::JSON::parse ("[1]"), std::nullopt },
        { "object", juce::JSON::parse ("{\"v\":1}"), std::nullopt },
    };

    for (const auto& c : cases)
    {
        AiParamValues values;
        applyAiPlainValue (values, "p", c.value);
        EXPECT_EQ (valueOf (values, "p"), c.expected) << c.name;
    }
}

TEST (AiParameterSet, ReadsEngineSectionsAndModulationSlotsInTheirOrder)
{
    // A modMatrix element addresses the slot of its position: the null leaves mod1 as its own
    // object set it, and the second element replaces mod2's source but keeps its "Pitch" and 0.25.
    // The ninth and tenth elements have no slot to go to.
    const auto values = readSet (R"({
        "engine": "fm",
        "filter": {"type": "Moog", "cutoff": "800 Hz", "Reso": 0.9},
        "osc1": {"wave": "saw", "unknownKey": 1},
        "unknownSection": {"cutoff": 5},
        "global": {"transpose": 3, "mpe": true},
        "mod1": {"src": "lfo", "dst": "Cutoff", "amt": "0.5"},
        "mod2": {"src": "Velocity", "dst": "Pitch", "amt": 0.25},
        "modMatrix": [null, {"src": "ModWheel"}, 3, {}, {}, {}, {}, {}, {"src": "LFO"}, {"src": "LFO"}]
    })");

    EXPECT_EQ (valueOf (values, "engine"), 1.0f);
    EXPECT_EQ (valueOf (values, "filterType"), 7.0f);
    EXPECT_EQ (valueOf (values, "filterCutoff"), 800.0f);
    EXPECT_FALSE (valueOf (values, "filterReso")) << "keys match with their exact capitals";
    EXPECT_EQ (valueOf (values, "osc1Wave"), 0.0f);
    EXPECT_EQ (valueOf (values, "masterTranspose"), 3.0f);
    EXPECT_EQ (valueOf (values, "mpeEnabled"), 1.0f);
    EXPECT_EQ (valueOf (values, "mod1Src"), 1.0f);
    EXPECT_EQ (valueOf (values, "mod1Dst"), 2.0f);
    EXPECT_FALSE (valueOf (values, "mod1Amt")) << "a text amount is ignored";
    EXPECT_EQ (valueOf (values, "mod2Src"), 6.0f) << "the modMatrix element overrides mod2";
    EXPECT_EQ (valueOf (values, "mod2Dst"), 1.0f);
    EXPECT_EQ (valueOf (values, "mod2Amt"), 0.25f);
    EXPECT_FALSE (valueOf (values, "mod3Src"));
    // One engine, two filter, one osc1, two global, two mod1 and three mod2 values: 1 + 2 + 1 + 2
    // + 2 + 3 = 11.
    EXPECT_EQ (values.size(), 11u) << "elements past the eighth and unknown members write nothing";

    EXPECT_EQ (valueOf (readSet (R"({"engine": 6})"), "engine"), 6.0f);
    EXPECT_TRUE (readSet (R"({"filter": 5, "engine": null})").empty());
    EXPECT_TRUE (readSet ("[1, 2]").empty());
}

TEST (AiParameterSet, BuiltSetHasEverySectionKeyEngineAndEightSlotsAndReadsBackToTheSameSound)
{
    AiParamValues sound;

    // Takes each list's last index and not 0, which is what a missing value turns into. 0.375 has
    // an exact binary form, so the trip through text can return it unchanged.
    for (const auto& entry : getAiParamSchema())
        sound[entry.parameterId] = entry.choices != nullptr ? (float) (entry.choices->size() - 1) : 0.375f;

    sound["engine"] = 5.0f;
    sound["mod3Src"] = 4.0f;
    sound["mod3Dst"] = 2.0f;
    sound["mod3Amt"] = -0.5f;
    sound["osc1Wave"] = 2.9f;  // stored index truncated toward zero
    sound["filterType"] = 42.0f; // clamped to the list

    const auto set = buildAiParameterSet (sound);

    // Choices travel as text and other values do not. That the plain keys are present is proved by
    // the read-back at the end.
    for (const auto& entry : getAiParamSchema())
        ASSERT_TRUE (getJsonProperty (getJsonProperty (set, entry.section), entry.key).isString() == (entry.choices != nullptr))
            << entry.section << "." << entry.key;

    EXPECT_EQ (set["engine"].toString(), "Modal");
    EXPECT_EQ (set["osc1"]["wave"].toString(), "Triangle");
    EXPECT_EQ (set["filter"]["type"].toString(), "Ladder");
    ASSERT_EQ (set["modMatrix"].size(), 8);
    EXPECT_EQ (set["modMatrix"][2]["src"].toString(), "Velocity");
    EXPECT_EQ (set["modMatrix"][0]["src"].toString(), "Off");
    EXPECT_FALSE (set.hasProperty ("mod1"));

    AiParamValues back;
    readAiParameterSet (juce::JSON::parse (juce::JSON::toString (set)), back);
    // From here on sound holds what should come back, so the two odd inputs are replaced by their
    // truncated and clamped forms.
    sound["osc1Wave"] = 2.0f;
    sound["filterType"] = 7.0f;

    // Unset slots are sent too and read back as 0. try_emplace adds 21 of the 24 slot values and
    // keeps the three of mod3, giving 310 + 1 + 24 = 335 entries.
    for (int slot = 1; slot <= 8; ++slot)
        for (const char* part : { "Src", "Dst", "Amt" })
            sound.try_emplace ("mod" + juce::String (slot) + part, 0.0f);

    EXPECT_EQ (back, sound);
}

TEST (AiParameterSet, MissingValuesAreSentAsZeroOrTheFirstChoice)
{
    // Even an empty map must give usable members, since an absent parameter counts as 0 and a
    // choice turns 0 into its first text.
    const auto set = buildAiParameterSet ({});
    EXPECT_EQ (set["filter"]["type"].toString(), "LP12");
    EXPECT_EQ ((double) set["filter"]["cutoff"], 0.0);
    EXPECT_EQ (set["engine"].toString(), "Subtractive");
}
} // namespace
