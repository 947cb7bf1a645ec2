/*
 * Pins the content of the factory sound bank with exact counts and per-sound rules, so a
 * deliberate change to a sound can require new expected numbers here. Sounds are read as ordered
 * identifier and value pairs, and the small lookup helpers turn those pairs into slot kinds,
 * engine numbers and single values. Effect-slot values are stored normalised, so their tests first
 * read the kind in the slot and then find the effect parameter at that position. The remaining
 * tests compare reference sounds pair by pair, check the conversion to normalised values, and
 * compare a fresh build with the shared bank.
 */
#include "bank/FactoryBank.h"

#include "bank/support/ReferenceSounds.h"
#include "params/support/ParamTestHelpers.h"
#include "params/FxParamCatalogue.h"
#include "params/ParamCatalogue.h"
#include "params/ParamDefinitions.h"
#include "params/ParamIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const std::vector<FactoryPreset>& bank() { return getFactoryPresetBank(); }

std::string lowerCase (std::string s)
{
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a signed char holds for bytes above 127.
    for (char& c : s)
        c = static_cast<char> (std::tolower (static_cast<unsigned char> (c)));
    return s;
}

// Accepts codes 32 to 126. Bytes above 127 fail whether char is signed (they are negative) or
// unsigned (they are too large). An empty string passes, so length has to be checked separately.
bool isPlainAscii (const std::string& s)
{
    return std::all_of (s.begin(), s.end(), [] (char c) { return c >= 32 && c < 127; });
}

// Searching backwards from position 0 can only match at the very start, so the rest of the string
// is not scanned.
bool startsWith (const std::string& s, const char* prefix) { return s.rfind (prefix, 0) == 0; }

// Slot s (1..8) and position k (1..12) of an effect-slot parameter fxSlot<s>P<k>; false otherwise.
bool slotParameter (const std::string& id, int& slot, int& position)
{
    // The length test comes first so that id[7] and the text from index 8 exist. "fxSlot3P12"
    // gives slot 3 and position 12, while "fxSlot3" is too short and "fxSlot3On" has no 'P' at
    // index 7. On false both outputs keep the caller's values.
    if (! startsWith (id, "fxSlot") || id.size() < 9 || id[7] != 'P')
        return false;
    slot = id[6] - '0';
    position = std::stoi (id.substr (8));
    return true;
}

// The value of an identifier in a sound; NaN when the sound does not name it.
double valueOf (const FactoryPreset& p, const std::string& id)
{
    // A linear search that stops at the first match, so a repeated identifier would hide its later
    // value; CountsOrderAndIdentifiers rejects such repeats.
    for (const auto& [name, value] : p.values)
        if (id == name)
            return value;
    return std::nan ("");
}

// Relies on NaN as the mark for "not named", so a stored NaN would also count as absent.
bool names (const FactoryPreset& p, const std::string& id) { return ! std::isnan (valueOf (p, id)); }

// The sound must name the slot, because converting NaN to int is undefined.
// CountsOrderAndIdentifiers checks that the first eight pairs are fxSlot1 to fxSlot8.
int kindOfSlot (const FactoryPreset& p, int slot) { return (int) valueOf (p, "fxSlot" + std::to_string (slot)); }

// Compares the text exactly, including case, and returns a pointer into the shared bank, or null
// when no sound has that name.
const FactoryPreset* findByName (const char* name)
{
    for (const FactoryPreset& p : bank())
        if (std::strcmp (p.name, name) == 0)
            return &p;
    return nullptr;
}

// The definitions of every parameter by identifier: ranges, steps and choice counts.
class Definitions
{
public:
    // The list owns the parameters and the map only points at them, so a pointer from find() must
    // not outlive this object.
    Definitions()
    {
        buildParameterList (list);
        for (const auto& p : list)
            byId[p->paramID.toStdString()] = p.get();
    }

    // Gives null for an unknown identifier; callers have to check before they use the result.
    const juce::RangedAudioParameter* find (const std::string& id) const
    {
        const auto it = byId.find (id);
        return it == byId.end() ? nullptr : it->second;
    }

private:
    std::vector<std::unique_ptr<juce::RangedAudioParameter>> list;
    std::map<std::string, juce::RangedAudioParameter*> byId;
};

bool onRangeAndStep (const juce::NormalisableRange<float>& range, double value)
{
    if (value < range.start - 1e-9 || value > range.end + 1e-9)
        return false;
    // An interval of zero marks a continuous range, which has no grid to check and would otherwise
    // be a divisor of zero.
    if (range.interval <= 0.0f)
        return true;
    // Counts the steps from the start of the range and accepts a result close to a whole number.
    // With a range from 0 and a step of 0.01f, 0.35 gives about 35.0000008 steps and passes, while
    // 0.355 gives about 35.5 and fails.
    const double steps = (value - range.start) / range.interval;
    return std::fabs (steps - std::round (steps)) < 2e-3;   // the step is a float
}

const char* const kCategories[] = { "keys", "lead", "bass", "pad", "pluck", "bell", "arp",
                                    "brass", "ensemble", "texture", "drone", "perc", "fx" };

// The fractions are kept as text so that the test can parse them in single precision: "0.35" then
// widens to 0.3499999940395355, which is what the bank holds, and not to the double 0.35.
const char* const kPingPongFractions[][2] = { { "Dub Bass", "0.35" },      { "Chiptune Arp", "0.6" },
                                              { "Trance Arp", "0.7" },     { "Dust Particles", "0.75" },
                                              { "Laser Zap", "0.8" },      { "Glitch Bleep", "0.85" } };
} // namespace

TEST (FactoryBankText, NamesDescriptionsAndTagsFollowTheLibraryRules)
{
    ASSERT_EQ (bank().size(), 116u);
    std::set<std::string> lowerNames;
    int fourTags = 0, fiveTags = 0, withRepeat = 0;
    for (const FactoryPreset& p : bank())
    {
        const std::string name = p.name, description = p.description;
        SCOPED_TRACE (name);
        EXPECT_TRUE (isPlainAscii (name));
        EXPECT_GE (name.size(), 4u);
        EXPECT_LE (name.size(), 17u);
        // insert() reports false when the lower-case form is already in the set, so two names
        // differing only in case collide.
        EXPECT_TRUE (lowerNames.insert (lowerCase (name)).second) << "name not unique ignoring case";

        EXPECT_TRUE (isPlainAscii (description));
        EXPECT_GE (description.size(), 33u);
        EXPECT_LE (description.size(), 72u);
        EXPECT_TRUE (std::islower (static_cast<unsigned char> (description.front())));
        EXPECT_NE (description.back(), '.');

        // These two checks abort the test instead of merely recording a failure, because the count
        // below treats anything other than four tags as five and the category check reads tags[0].
        ASSERT_GE (p.tags.size(), 4u);
        ASSERT_LE (p.tags.size(), 5u);
        (p.tags.size() == 4 ? fourTags : fiveTags)++;
        for (const char* tag : p.tags)
        {
            const std::string t = tag;
            // Checked on its own because all_of is true for an empty string.
            EXPECT_FALSE (t.empty());
            EXPECT_TRUE (std::all_of (t.begin(), t.end(), [] (char c) {
                return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
            })) << t;
        }
        // Only the first tag has to be a category; the others are free words.
        EXPECT_TRUE (std::any_of (std::begin (kCategories), std::end (kCategories),
                                  [&] (const char* c) { return std::strcmp (c, p.tags[0]) == 0; }));
        // A set drops duplicates, so it is smaller than the tag list exactly when a tag is
        // repeated. Repeats are allowed, but the number of sounds that have them is fixed below.
        std::set<std::string> distinct (p.tags.begin(), p.tags.end());
        withRepeat += distinct.size() < p.tags.size() ? 1 : 0;
    }
    EXPECT_EQ (fourTags, 100);
    EXPECT_EQ (fiveTags, 16);
    EXPECT_EQ (withRepeat, 8);

    const FactoryPreset* temple = findByName ("Temple Bell");
    ASSERT_NE (temple, nullptr);
    // The whole list is compared in order, which shows that the second "bell" is kept and stays in
    // third place.
    const std::vector<std::string> templeTags (temple->tags.begin(), temple->tags.end());
    EXPECT_EQ (templeTags, (std::vector<std::string> { "bell", "modal", "bell", "metal", "temple" }));
}

TEST (FactoryBankEntries, CountsOrderAndIdentifiers)
{
    const std::set<std::string> forbidden = { "osc1Symmetry", "osc2Warp", "osc2Symmetry", "lfoSkew",
                                              "lfoWheelDepth", "lfo2Sync", "lfo2SyncNote", "grReverse" };
    size_t total = 0;
    std::set<std::string> used;
    for (const FactoryPreset& p : bank())
    {
        SCOPED_TRACE (p.name);
        const auto& v = p.values;
        total += v.size();
        EXPECT_GE (v.size(), 56u);
        EXPECT_LE (v.size(), 115u);
        // The lines below read indices up to 9, so a shorter list must end the test here.
        ASSERT_GE (v.size(), 10u);
        for (int s = 0; s < 8; ++s)
            EXPECT_EQ (std::string (v[(size_t) s].first), "fxSlot" + std::to_string (s + 1));
        // After the eight slot kinds at indices 0 to 7 comes the engine, at index 8, or at index 9
        // when subLevel stands in front of it.
        const bool subFirst = std::string (v[8].first) == "subLevel";
        EXPECT_EQ (std::string (v[subFirst ? 9 : 8].first), "engine");
        EXPECT_EQ (std::string (v.back().first), "outputGain");

        std::set<std::string> inSound;
        for (const auto& [id, value] : v)
        {
            const std::string name = id;
            EXPECT_TRUE (inSound.insert (name).second) << name << " named twice";
            used.insert (name);
            // The catalogue row is asserted because the scope check on it would dereference null
            // for an unknown identifier.
            const auto* row = findParamCatalogueEntry (name);
            ASSERT_NE (row, nullptr) << name;
            EXPECT_EQ (row->scope, ParamScope::Patch) << name;
            EXPECT_EQ (forbidden.count (name), 0u) << name;
            // Rejects names such as "fxSlot3On". The size test runs before substr (7), which
            // throws when the string is shorter than 7 characters.
            EXPECT_FALSE (startsWith (name, "fxSlot") && name.size() > 7 && name.substr (7) == "On") << name;
            // Slots 7 and 8 are listed with their kind but may not carry position values.
            int slot = 0, position = 0;
            if (slotParameter (name, slot, position))
                EXPECT_LE (slot, 6) << name;
        }
        for (const char* id : { "engine", "filterType", "filterCutoff", "filterReso", "aEnvA", "aEnvD", "aEnvS",
                                "aEnvR", "velCurve", "polyVoices", "mod1Src", "mod1Dst", "mod1Amt", "mod2Src",
                                "mod2Dst", "mod2Amt" })
            EXPECT_TRUE (names (p, id)) << id;
    }
    // The sum of all pairs and the number of distinct identifiers catch a pair added to or lost
    // from a sound even when that sound still meets the limits above.
    EXPECT_EQ (total, 9360u);
    EXPECT_EQ (used.size(), 277u);
}

TEST (FactoryBankEntries, EveryValueLiesInItsRangeAndOnItsStep)
{
    const Definitions definitions;
    for (const FactoryPreset& p : bank())
    {
        SCOPED_TRACE (p.name);
        for (const auto& [id, value] : p.values)
        {
            const auto* definition = definitions.find (id);
            ASSERT_NE (definition, nullptr) << id;
            EXPECT_TRUE (onRangeAndStep (definition->getNormalisableRange(), value)) << id << " " << value;

            int slot = 0, position = 0;
            // Ordinary parameters are finished after the range check. A slot value needs a second
            // check, since its own range says nothing about the effect parameter it stands for.
            if (! slotParameter (id, slot, position))
                continue;
            // Positions in identifiers count from 1 and the effect catalogue from 0, so
            // "fxSlot3P7" looks up index 6 of the kind held by slot 3.
            const auto* spec = findFxParamSpec (kindOfSlot (p, slot), position - 1);
            ASSERT_NE (spec, nullptr) << id << ": no parameter at this position of the slot's kind";
            if (std::strcmp (spec->id, "fxDelayPingPong") == 0)
                continue;   // fractions are checked on their own
            // A legal value of the effect parameter survives the way back and forth (floats up to
            // the rounding of their skew, choices exactly).
            const float normalised = static_cast<float> (value);
            EXPECT_NEAR (spec->toNormalised (spec->toRealValue (normalised)), normalised, spec->continuous ? 1e-6 : 0.0)
                << id << " " << spec->id;
        }
    }
}

TEST (FactoryBankEffects, ChainsFollowTheBankRules)
{
    std::map<int, int> use;
    int fiveEffects = 0, slotSixUsers = 0;
    for (const FactoryPreset& p : bank())
    {
        SCOPED_TRACE (p.name);
        int count = 0, reverbs = 0, eqs = 0, reverbSlot = 0, eqSlot = 0, lastUsed = 0;
        for (int s = 1; s <= 8; ++s)
        {
            const int kind = kindOfSlot (p, s);
            // Zero means an empty slot. Kinds outside 0 to 8 stop the test before they reach the
            // tallies.
            ASSERT_GE (kind, 0);
            ASSERT_LE (kind, 8);
            if (kind == 0)
                continue;
            ++count;
            ++use[kind];
            // Slots are visited in ascending order, so the last assignment leaves the highest used
            // slot. Empty slots between used ones do not matter.
            lastUsed = s;
            if (kind == (int) FxKind::Reverb) { ++reverbs; reverbSlot = s; }
            if (kind == (int) FxKind::Eq) { ++eqs; eqSlot = s; }
        }
        EXPECT_GE (count, 2);
        EXPECT_LE (count, 5);
        EXPECT_EQ (reverbs, 1);
        EXPECT_EQ (eqs, 1);
        EXPECT_EQ (eqSlot, lastUsed) << "the equaliser ends the chain";
        EXPECT_LT (reverbSlot, eqSlot);
        EXPECT_EQ (kindOfSlot (p, 7), 0);
        EXPECT_EQ (kindOfSlot (p, 8), 0);
        fiveEffects += count == 5 ? 1 : 0;
        slotSixUsers += kindOfSlot (p, 6) != 0 ? 1 : 0;

        // Slot values only for used slots, at positions their kind has.
        for (const auto& [id, value] : p.values)
        {
            int slot = 0, position = 0;
            if (slotParameter (id, slot, position))
                EXPECT_NE (findFxParamSpec (kindOfSlot (p, slot), position - 1), nullptr) << id;
        }
    }
    EXPECT_EQ (fiveEffects, 8);
    EXPECT_EQ (slotSixUsers, 1);
    // Together with the count of one above, this identifies the only sound that fills slot 6.
    EXPECT_NE (kindOfSlot (*findByName ("Plucked Funk"), 6), 0);
    // Maps each kind to the number of slots using it. The two entries of 116 are the reverb and
    // the equaliser, as each sound has exactly one of both. Kind 8 is within the legal range but
    // absent here, so the comparison fails as soon as a sound uses it.
    const std::map<int, int> expected = { { 1, 14 }, { 2, 82 }, { 3, 116 }, { 4, 61 }, { 5, 7 }, { 6, 2 }, { 7, 116 } };
    EXPECT_EQ (use, expected);
}

TEST (FactoryBankEffects, OnlySixSoundsGivePingPongAFraction)
{
    std::map<std::string, double> fractions;
    for (const FactoryPreset& p : bank())
        for (int s = 1; s <= 6; ++s)
            if (kindOfSlot (p, s) == (int) FxKind::Delay)
            {
                const double v = valueOf (p, "fxSlot" + std::to_string (s) + "P7");
                // The NaN test is needed because NaN differs from both 0 and 1 and would otherwise
                // be recorded as a fraction for a sound that does not name the parameter.
                if (! std::isnan (v) && v != 0.0 && v != 1.0)
                    fractions[p.name] = v;
            }
    // Asserted before the lookups because operator[] inserts 0.0 for a missing name. Six entries
    // found and six names matched mean that no other sound has a fraction.
    ASSERT_EQ (fractions.size(), 6u);
    for (const auto& [name, text] : kPingPongFractions)
        EXPECT_EQ (fractions[name], (double) std::stof (text)) << name;
    EXPECT_EQ (fractions["Dub Bass"], 0.3499999940395355);
}

TEST (FactoryBankEngines, EachEngineNamesItsOwnParameters)
{
    const std::pair<const char*, int> ownPrefixes[] = { { "fm", 1 }, { "ks", 2 }, { "gr", 3 },
                                                        { "add", 4 }, { "modal", 5 }, { "wt", 6 } };
    // Indexed by engine number, so the order of the rows matters: row 0 belongs to engine 0, and
    // rows 1 to 6 follow the numbers paired with the prefixes above.
    const std::vector<std::vector<std::string>> required = {
        { "osc1Wave", "mixOsc1", "mixOsc2", "subLevel" },
        { "fmAlgo", "fmFeedback", "fmOp1Level", "fmOp1A", "fmOp1D", "fmOp1S", "fmOp1R", "fmOp2Level", "fmOp2A",
          "fmOp2D", "fmOp2S", "fmOp2R", "fmOp3Level", "fmOp3A", "fmOp3D", "fmOp3S", "fmOp3R" },
        { "ksExcite", "ksDamping", "ksBrightness", "ksDecay", "ksTension" },
        { "grSource", "grDensity", "grSize", "grPositionJitter", "grPitchSpread", "grPosition", "grTexture" },
        { "addPreset", "addBrightness", "addEvenOddMix", "addLowCut", "addShimmer" },
        { "modalStructure", "modalMaterial", "modalExciter", "modalModes", "modalDecay", "modalDamping",
          "modalInharmonic", "modalBrightness", "modalExcitePos", "modalSpread" },
        { "wtTableA", "wtPosA", "wtLevelA", "wtTableB", "wtPosB", "wtLevelB", "wtUnison", "wtDetune" }
    };
    std::map<int, int> perEngine;
    std::set<std::pair<std::string, std::string>> exceptions;
    for (const FactoryPreset& p : bank())
    {
        SCOPED_TRACE (p.name);
        const int engine = (int) valueOf (p, "engine");
        ++perEngine[engine];
        for (const auto& [id, value] : p.values)
        {
            const std::string name = id;
            if (startsWith (name, "fx"))
                continue;
            for (const auto& [prefix, owner] : ownPrefixes)
                if (startsWith (name, prefix))
                    EXPECT_EQ (engine, owner) << name;
            // Oscillator parameters belong to engine 0, but uses elsewhere are collected instead
            // of failing at once. subLevel is left out of this test, so other engines may name it
            // freely.
            const bool oscillator = startsWith (name, "osc") || name == "mixOsc1" || name == "mixOsc2";
            if (oscillator && engine != 0)
                exceptions.insert ({ p.name, name });
        }
        for (const std::string& id : required[(size_t) engine])
            EXPECT_TRUE (names (p, id)) << id;
    }
    const std::set<std::pair<std::string, std::string>> listed = { { "Glass Pad", "osc1WtPos" },
                                                                   { "Lo-Fi Keys", "oscDrift" } };
    // Comparing whole sets works both ways: a new exception fails, and so does a listed one that
    // has disappeared.
    EXPECT_EQ (exceptions, listed);
    // The counts add up to 116, so each sound is accounted for by one of the seven engines.
    const std::map<int, int> expected = { { 0, 52 }, { 1, 12 }, { 2, 10 }, { 3, 12 }, { 4, 14 }, { 5, 8 }, { 6, 8 } };
    EXPECT_EQ (perEngine, expected);
}

TEST (FactoryBankReferenceSounds, HoldExactlyTheirPairsInOrder)
{
    for (const ReferenceSound& reference : kReferenceSounds)
    {
        SCOPED_TRACE (reference.name);
        ASSERT_LE ((size_t) reference.position, bank().size());
        // Reference positions count from 1, hence the subtraction.
        const FactoryPreset& p = bank()[(size_t) reference.position - 1];
        EXPECT_STREQ (p.name, reference.name);

        std::istringstream lines (reference.pairs);
        std::string line;
        size_t index = 0;
        while (std::getline (lines, line))
        {
            // Blank lines are skipped without advancing the index, so they do not shift the
            // pairing with the sound's values.
            if (line.empty())
                continue;
            std::istringstream fields (line);
            std::string id, valueText, fxId;
            // A line holds an identifier, a value and optionally an effect parameter. Without the
            // third field fxId stays empty and the value is compared exactly as written; with it
            // the value is in real units and has to be normalised first.
            fields >> id >> valueText >> fxId;
            ASSERT_LT (index, p.values.size());
            EXPECT_EQ (std::string (p.values[index].first), id) << "pair " << index + 1;
            const double real = std::stod (valueText);
            if (fxId.empty())
            {
                EXPECT_EQ (p.values[index].second, real) << id;
            }
            else
            {
                // The slot holds the effect parameter's normalised value in single precision.
                const auto& specs = getFxParamCatalogue();
                const FxParamSpec* spec = nullptr;
                for (const auto& list : specs)
                    for (const auto& s : list)
                        if (fxId == s.id)
                            spec = &s;
                ASSERT_NE (spec, nullptr) << fxId;
                const auto& range = spec->definition->getNormalisableRange();
                // A switch is taken as it stands because snapping to its step of 1 would turn a
                // ping-pong fraction such as 0.35 into 0. Other values are clamped and snapped,
                // then normalised, in the order the conversion needs.
                const float expected = dynamic_cast<const juce::AudioParameterBool*> (spec->definition) != nullptr
                                           ? (float) real
                                           : range.convertTo0to1 (range.snapToLegalValue ((float) real));
                EXPECT_EQ (p.values[index].second, (double) expected) << id << " " << fxId;
            }
            ++index;
        }
        // Reaching the end of the text must also mean reaching the end of the sound, otherwise it
        // holds pairs the reference does not list.
        EXPECT_EQ (index, p.values.size());
    }

    const FactoryPreset& tine = bank()[16];
    // 14 of 200 is 0.07, and raising it to the skew of 0.5 gives 0.2646.
    EXPECT_NEAR (valueOf (tine, "fxSlot3P7"), 0.2646, 1e-4);   // 14 ms of 0..200 ms, skew 0.5
    // Four modes have indices 0 to 3, so index 2 becomes 2/3.
    EXPECT_NEAR (valueOf (tine, "fxSlot3P1"), 0.6667, 1e-4);   // "Plate" of four modes
}

TEST (FactoryBankConversion, GivesTheSinglePrecisionSlotValue)
{
    struct Case { const char* id; double real; double normalised; };
    // The expected numbers are floats widened to double: mode 1 of 0 to 3 is 1/3, which single
    // precision stores as 0.3333333432674408. The unknown identifier keeps the double 0.3, showing
    // that it does not pass through a float.
    const Case cases[] = {
        { "fxReverbSize", 0.3, 0.30000001192092896 },
        { "fxReverbMode", 1, 0.3333333432674408 },
        { "fxDelayTime", 3, 0.6000000238418579 },
        { "fxModSync", 6, 1.0 },
        { "fxDelayPingPong", 0.35, 0.3499999940395355 },
        { "fxDelayPingPong", 1, 1.0 },
        { "fxCompThreshold", -80, 0.0 },           // clamped into the range
        { "fxDistAsymmetry", 0.004, 0.5 },         // snapped to the step of 0.01
        { "notAnFxParameter", 0.3, 0.3 },          // unknown identifiers pass unchanged
        { "fxSlot1P1", 7.5, 7.5 },
    };
    for (const Case& c : cases)
        EXPECT_EQ (fxParamToNormalised (c.id, c.real), c.normalised) << c.id << " " << c.real;
}

TEST (FactoryBankConversion, LeavesTheSharedDefinitionsUntouched)
{
    // The values are captured before the conversions and the full build, then compared afterwards,
    // so a conversion that worked by setting a shared parameter and leaving it changed would show
    // up.
    const std::vector<float> before = fxDefinitionValues();
    for (const auto& list : getFxParamCatalogue())
        for (const auto& spec : list)
            fxParamToNormalised (spec.id, spec.definition->getNormalisableRange().end);
    (void) buildFactoryPresetBank();
    EXPECT_EQ (fxDefinitionValues(), before);
}

TEST (FactoryBankLookup, DefaultSoundIsFoundByItsExactName)
{
    const FactoryPreset* tine = findByName ("Warm Tine EP");
    ASSERT_NE (tine, nullptr);
    // Subtracting the start of the contiguous bank from the pointer gives the zero-based index.
    EXPECT_EQ (tine - bank().data(), 16);   // position 17
    EXPECT_EQ (findByName ("warm tine ep"), nullptr);
    EXPECT_NE (bank().front().name, tine->name);
}

TEST (FactoryBankBuild, EveryBuildGivesTheSameContentAndTheBankIsBuiltOnce)
{
    const auto fresh = buildFactoryPresetBank();
    const auto& kept = getFactoryPresetBank();
    // Equal addresses show that repeated calls return the same object, while the fresh build above
    // is a separate one to compare it with.
    EXPECT_EQ (&kept, &getFactoryPresetBank());
    ASSERT_EQ (fresh.size(), kept.size());
    for (size_t i = 0; i < fresh.size(); ++i)
    {
        SCOPED_TRACE (kept[i].name);
        // Text is compared by content, since two builds need not share the same string addresses.
        EXPECT_STREQ (fresh[i].name, kept[i].name);
        EXPECT_STREQ (fresh[i].description, kept[i].description);
        ASSERT_EQ (fresh[i].tags.size(), kept[i].tags.size());
        for (size_t t = 0; t < fresh[i].tags.size(); ++t)
            EXPECT_STREQ (fresh[i].tags[t], kept[i].tags[t]);
        // The sizes are asserted first because the loop uses one index for both lists.
        ASSERT_EQ (fresh[i].values.size(), kept[i].values.size());
        for (size_t v = 0; v < fresh[i].values.size(); ++v)
        {
            EXPECT_STREQ (fresh[i].values[v].first, kept[i].values[v].first);
            EXPECT_EQ (fresh[i].values[v].second, kept[i].values[v].second);
        }
    }
}

TEST (FactoryBankBuild, EntryMakersKeepTheValue)
{
    EXPECT_EQ (makePresetIntValue ("polyVoices", 3), FactoryPresetValue ("polyVoices", 3.0));
    // -13.3 has no exact float form, so this equality would fail if the value were narrowed to
    // single precision on the way.
    EXPECT_EQ (makePresetValue ("outputGain", -13.3).second, -13.3);
}
