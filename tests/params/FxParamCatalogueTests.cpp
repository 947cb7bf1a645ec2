/*
 * Pins the effect parameter catalogue: which specs each effect kind has and in what order, what
 * their JUCE definitions hold, and how slot values, real values and texts convert into each other.
 * The table kCatalogue restates the expected contents and is walked beside the real catalogue,
 * while lookups, conversions and texts run from lists of worked cases. Most tests reach a spec by
 * identifier through specNamed and then use its toRealValue, toNormalised or definition. The specs
 * are shared, so further tests check that converting leaves the definitions' values alone and
 * gives steady results from several threads.
 */
#include "params/FxParamCatalogue.h"
#include "params/OX4FloatParameter.h"
#include "params/ParamDefinitions.h"
#include "params/ParamIds.h"
#include "params/support/ParamTestHelpers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Searches the kinds in order and compares text, since the left side is a std::string. An unknown
// identifier throws, which GoogleTest reports as a failure of the running test, so a misspelt case
// cannot pass quietly.
const FxParamSpec& specNamed (const std::string& id)
{
    for (const auto& list : getFxParamCatalogue())
        for (const auto& spec : list)
            if (id == spec.id)
                return spec;
    throw std::runtime_error ("no FX spec " + id);
}

enum class DefKind { Float, Choice, Switch };

// Classifies a spec by the runtime class of its definition: the pointer form of dynamic_cast gives
// null on a mismatch, so the next class is tried.
DefKind kindOfSpec (const FxParamSpec& spec)
{
    if (dynamic_cast<const OX4FloatParameter*> (spec.definition) != nullptr)
        return DefKind::Float;
    if (dynamic_cast<const juce::AudioParameterChoice*> (spec.definition) != nullptr)
        return DefKind::Choice;
    if (dynamic_cast<const juce::AudioParameterBool*> (spec.definition) != nullptr)
        return DefKind::Switch;
    // ADD_FAILURE marks the test as failed but does not leave the function, so a value still has
    // to be returned.
    ADD_FAILURE() << spec.id << " has an unexpected definition class";
    return DefKind::Float;
}

// A definition reports its default as 0..1; the spec turns it into real units. For fxCompRatio
// about 0.3873 becomes a ratio of 4.
float realDefault (const FxParamSpec& spec)
{
    return spec.toRealValue (spec.definition->getDefaultValue());
}

// A maximum length of 0 asks for the uncut text.
juce::String textOf (const FxParamSpec& spec, float real)
{
    return spec.definition->getText (spec.definition->convertTo0to1 (real), 0);
}
} // namespace

// The whole catalogue, kind by kind in slot-parameter order. A slot value is interpreted by the
// spec at its position, so this order is part of every stored sound.
struct SpecRow
{
    // Index into the catalogue's outer list. Kind 0 holds no specs, so the rows start at 1.
    int kind;
    const char* id;
    const char* name;
    const char* shortLabel;
    const char* key;
    DefKind type;
    // In real units. An interval of 0 means a continuous range and a skew of 1 a linear one.
    // Choices run from 0 to their last index in steps of 1, so 0..6 stands for seven entries.
    float start, end, interval, skew;
    // In real units rather than 0..1. For a choice it is the entry's index: 3 for fxDelayTime is
    // the entry that reads "1/4".
    float defaultValue;
    const char* label;        // the framework label that hosts show
    const char* displayUnit;  // the unit that drives the text (floats only)
};

constexpr DefKind F = DefKind::Float, C = DefKind::Choice, S = DefKind::Switch;

const SpecRow kCatalogue[] = {
    { 1, "fxModType", "Mod FX Type", "Type", "type", C, 0, 2, 1, 1, 0, "", "" },
    { 1, "fxModRate", "Mod FX Rate", "Rate", "rate", F, 0.05f, 8, 0.01f, 0.4f, 0.6f, "", "Hz" },
    { 1, "fxModDepth", "Mod FX Depth", "Depth", "depth", F, 0, 1, 0, 1, 0.5f, "", "" },
    { 1, "fxModFb", "Mod FX Feedback", "Fb", "fb", F, 0, 0.9f, 0, 1, 0, "", "" },
    { 1, "fxModMix", "Mod FX Mix", "Mix", "mix", F, 0, 1, 0, 1, 0.2f, "", "" },
    { 1, "fxModStereo", "Mod Stereo", "Stereo", "stereo", F, 0, 1, 0, 1, 1, "", "" },
    { 1, "fxModSync", "Mod FX Sync", "Sync", "sync", C, 0, 6, 1, 1, 0, "", "" },
    { 2, "fxDelayTime", "Delay Time", "Time", "time", C, 0, 5, 1, 1, 3, "", "" },
    { 2, "fxDelayWidth", "Delay Width", "Width", "width", F, 0, 1, 0, 1, 1, "", "" },
    { 2, "fxDelayFb", "Delay Feedback", "Fb", "fb", F, 0, 0.9f, 0, 1, 0.3f, "", "" },
    { 2, "fxDelayMix", "Delay Mix", "Mix", "mix", F, 0, 1, 0, 1, 0.25f, "", "" },
    { 2, "fxDelayLowCut", "Delay Low Cut", "LowCut", "lowCut", F, 20, 2000, 0, 0.4f, 100, "", "Hz" },
    { 2, "fxDelayHighCut", "Delay High Cut", "HiCut", "highCut", F, 200, 18000, 0, 0.4f, 8000, "", "Hz" },
    { 2, "fxDelayPingPong", "Delay Ping-Pong", "P-P", "pingPong", S, 0, 1, 1, 1, 0, "", "" },
    { 2, "fxDelayModRate", "Delay Mod Rate", "Wow", "modRate", F, 0, 10, 0, 0.4f, 0, "Hz", "Hz" },
    { 2, "fxDelayModDepth", "Delay Mod Depth", "Flutter", "modDepth", F, 0, 1, 0, 1, 0, "", "" },
    { 3, "fxReverbMode", "Reverb Mode", "Mode", "mode", C, 0, 3, 1, 1, 1, "", "" },
    { 3, "fxReverbSize", "Reverb Size", "Size", "size", F, 0, 1, 0, 1, 0.55f, "", "" },
    { 3, "fxReverbMix", "Reverb Mix", "Mix", "mix", F, 0, 1, 0, 1, 0.15f, "", "" },
    { 3, "fxReverbDamping", "Reverb Damping", "Damping", "damping", F, 0, 1, 0, 1, 0.5f, "", "" },
    { 3, "fxReverbWidth", "Reverb Width", "Width", "width", F, 0, 1, 0, 1, 1, "", "" },
    { 3, "fxReverbShimmer", "Reverb Shimmer", "Shimmer", "shimmer", F, 0, 1, 0, 1, 0, "", "" },
    { 3, "fxReverbPreDelay", "Reverb Pre-Delay", "Pre-Delay", "preDelay", F, 0, 200, 0.1f, 0.5f, 0, "ms", "ms" },
    { 3, "fxReverbLowCut", "Reverb Low Cut", "Low Cut", "lowCut", F, 20, 1000, 0, 0.4f, 20, "Hz", "Hz" },
    { 4, "fxDistFocus", "Dist Focus", "Focus", "focus", F, 0, 1, 0, 1, 0.5f, "", "" },
    { 4, "fxDistType", "Distortion Type", "Type", "type", C, 0, 4, 1, 1, 0, "", "" },
    { 4, "fxDistDrive", "Distortion Drive", "Drive", "drive", F, 0, 1, 0, 1, 0.3f, "", "" },
    { 4, "fxDistTone", "Distortion Tone", "Tone", "tone", F, 0, 1, 0, 1, 0.5f, "", "" },
    { 4, "fxDistMix", "Distortion Mix", "Mix", "mix", F, 0, 1, 0, 1, 0.5f, "", "" },
    { 4, "fxDistAsymmetry", "Dist Asym", "Asym", "asymmetry", F, -1, 1, 0.01f, 1, 0, "", "" },
    { 5, "fxCompThreshold", "Comp Threshold", "Thr", "threshold", F, -60, 0, 0, 1, -12, "dB", "dB" },
    { 5, "fxCompSidechainHpf", "Comp SC HPF", "SC HPF", "sidechainHpf", F, 20, 500, 0, 0.3869f, 20, "Hz", "Hz" },
    { 5, "fxCompRatio", "Comp Ratio", "Ratio", "ratio", F, 1, 21, 0, 0.5f, 4, "", ":1" },
    { 5, "fxCompAttack", "Comp Attack", "Attack", "attack", F, 0.1f, 200, 0, 0.4f, 10, "ms", "ms" },
    { 5, "fxCompRelease", "Comp Release", "Release", "release", F, 5, 1000, 0, 0.4f, 100, "ms", "ms" },
    { 5, "fxCompMakeup", "Comp Makeup", "Makeup", "makeup", F, -12, 24, 0, 1, 0, "dB", "dB" },
    { 6, "fxWahSens", "Wah Sensitivity", "Sens", "sens", F, 0, 1, 0, 1, 0.5f, "", "" },
    { 6, "fxWahMix", "Wah Mix", "Mix", "mix", F, 0, 1, 0, 1, 0.5f, "", "" },
    { 6, "fxWahMin", "Wah Min Hz", "Min Hz", "min", F, 80, 2000, 0, 0.4f, 200, "", "Hz" },
    { 6, "fxWahRange", "Wah Range Hz", "Range", "range", F, 0, 8000, 0, 0.4f, 2000, "", "Hz" },
    { 6, "fxWahReso", "Wah Reso", "Reso", "reso", F, 0, 1, 0, 1, 0.5f, "", "" },
    { 6, "fxWahAttack", "Wah Attack", "Att ms", "attack", F, 0.5f, 200, 0, 0.4f, 5, "ms", "ms" },
    { 6, "fxWahRelease", "Wah Release", "Rel ms", "release", F, 5, 1000, 0, 0.4f, 80, "ms", "ms" },
    { 7, "fxPeqHpLpEn", "ParaEQ HPF/LPF On", "On", "hpLpOn", S, 0, 1, 1, 1, 1, "", "" },
    { 7, "fxPeq1Freq", "PEQ1 Freq", "HPF Hz", "b1Freq", F, 20, 800, 0, 0.3481f, 20, "", "Hz" },
    { 7, "fxPeq1Q", "PEQ1 Q", "HPF Q", "b1Q", F, 0.5f, 4, 0, 0.5f, 0.707f, "", "Q" },
    { 7, "fxPeq4Freq", "PEQ4 Freq", "LPF Hz", "b4Freq", F, 2000, 18000, 0, 0.5f, 18000, "", "Hz" },
    { 7, "fxPeq4Q", "PEQ4 Q", "LPF Q", "b4Q", F, 0.5f, 4, 0, 0.5f, 0.707f, "", "Q" },
    { 7, "fxParaEqEn", "ParaEQ Mid On", "On", "on", S, 0, 1, 1, 1, 1, "", "" },
    { 7, "fxPeq2Freq", "PEQ2 Freq", "M1 Hz", "b2Freq", F, 80, 4000, 0, 0.3319f, 500, "", "Hz" },
    { 7, "fxPeq2Gain", "PEQ2 Gain", "M1 dB", "b2Gain", F, -18, 18, 0, 1, 0, "", "dB" },
    { 7, "fxPeq2Q", "PEQ2 Q", "M1 Q", "b2Q", F, 0.1f, 8, 0, 0.5f, 1, "", "Q" },
    { 7, "fxPeq3Freq", "PEQ3 Freq", "M2 Hz", "b3Freq", F, 500, 12000, 0, 0.3906f, 3000, "", "Hz" },
    { 7, "fxPeq3Gain", "PEQ3 Gain", "M2 dB", "b3Gain", F, -18, 18, 0, 1, 0, "", "dB" },
    { 7, "fxPeq3Q", "PEQ3 Q", "M2 Q", "b3Q", F, 0.1f, 8, 0, 0.5f, 1, "", "Q" },
    { 8, "fxFilterType", "Filter Type", "Type", "type", C, 0, 2, 1, 1, 0, "", "" },
    { 8, "fxFilterMix", "Filter Mix", "Mix", "mix", F, 0, 1, 0, 1, 1, "", "" },
    { 8, "fxFilterCutoff", "Filter Cutoff", "Cutoff", "cutoff", F, 20, 20000, 0, 0.1989f, 1000, "Hz", "Hz" },
    { 8, "fxFilterReso", "Filter Reso", "Reso", "reso", F, 0, 1, 0, 1, 0.2f, "", "" },
    { 8, "fxFilterLfoRate", "Filter LFO Rate", "Rate", "lfoRate", F, 0, 20, 0, 0.35f, 0, "Hz", "Hz" },
    { 8, "fxFilterLfoDepth", "Filter LFO Depth", "Depth", "lfoDepth", F, 0, 1, 0, 1, 0, "", "" },
};

TEST (FxParamCatalogue, HoldsEveryKindsSpecsInSlotParameterOrder)
{
    const auto& catalogue = getFxParamCatalogue();
    // Indexed by kind. The counts add up to the 61 specs expected below. If kFxKindCount grew, the
    // entries not listed here would be zero, so a new kind with specs would fail until its count
    // is added.
    const std::size_t expectedCounts[kFxKindCount] = { 0, 7, 9, 8, 6, 6, 7, 12, 6 };
    for (int kind = 0; kind < kFxKindCount; ++kind)
        EXPECT_EQ (catalogue[(std::size_t) kind].size(), expectedCounts[kind]) << "kind " << kind;

    // One running position per kind: each row takes the next free place of its own kind.
    // fxReverbMode is the seventeenth row but gets position 0 of kind 3, so swapping two rows of
    // one kind makes the checks fail.
    std::vector<std::size_t> nextIndex (kFxKindCount, 0);
    for (const auto& row : kCatalogue)
    {
        const auto position = nextIndex[(std::size_t) row.kind]++;
        // Ends the test before the access below could read past a list that is too short.
        ASSERT_LT (position, catalogue[(std::size_t) row.kind].size()) << row.id;
        const auto& spec = catalogue[(std::size_t) row.kind][position];
        SCOPED_TRACE (row.id);

        // These fields are C strings, so the STREQ form is needed: EXPECT_EQ would compare the
        // addresses of two separate literals.
        EXPECT_STREQ (spec.id, row.id);
        EXPECT_STREQ (spec.shortLabel, row.shortLabel);
        EXPECT_STREQ (spec.key, row.key);
        EXPECT_EQ (kindOfSpec (spec), row.type);
        EXPECT_EQ (spec.definition->getName (100), juce::String (row.name));
        EXPECT_EQ (spec.definition->getLabel(), juce::String (row.label));

        const auto& range = spec.definition->getNormalisableRange();
        EXPECT_EQ (range.start, row.start);
        EXPECT_EQ (range.end, row.end);
        EXPECT_FLOAT_EQ (range.interval, row.interval);
        // The table gives skews to four decimals, so the tolerance is half a unit of the last one.
        // For 20..500 the computed skew is about 0.38685, listed as 0.3869.
        EXPECT_NEAR (range.skew, row.skew, 5e-5f);
        EXPECT_FALSE (range.symmetricSkew);
        // The default has passed through 0..1, so the allowed error grows with its size: 1.8 for a
        // default of 18000, but 0.0001 for defaults up to 1.
        EXPECT_NEAR (realDefault (spec), row.defaultValue, 1e-4f * std::max (1.0f, std::abs (row.defaultValue)));

        if (row.type == DefKind::Float)
            EXPECT_EQ (dynamic_cast<const OX4FloatParameter*> (spec.definition)->getDisplayUnit(),
                       juce::String (row.displayUnit));
    }
}

TEST (FxParamCatalogue, DefinitionsAreSixtyOneDistinctObjectsWithTheirOwnIdentifiers)
{
    // Holds addresses, so two specs sharing one definition object would collapse into a single
    // entry and leave the count below 61.
    std::set<const juce::RangedAudioParameter*> definitions;
    std::set<std::string> ids;
    int floats = 0, choices = 0, switches = 0;
    for (const auto& list : getFxParamCatalogue())
        for (const auto& spec : list)
        {
            definitions.insert (spec.definition);
            // insert reports false in second when the identifier is already present, which names
            // the duplicate directly instead of leaving just a wrong total.
            EXPECT_TRUE (ids.insert (spec.id).second) << spec.id;
            EXPECT_EQ (spec.definition->getParameterID(), juce::String (spec.id));
            EXPECT_EQ (spec.definition->getVersionHint(), 1) << spec.id;
            const auto type = kindOfSpec (spec);
            // Each comparison adds 0 or 1. The three totals, 52, 6 and 3, account for the 61
            // definitions.
            floats += type == DefKind::Float;
            choices += type == DefKind::Choice;
            switches += type == DefKind::Switch;
        }
    EXPECT_EQ (definitions.size(), 61u);
    EXPECT_EQ (floats, 52);
    EXPECT_EQ (choices, 6);
    EXPECT_EQ (switches, 3);
}

TEST (FxParamCatalogue, ChoiceSpecsUseTheirListsEntries)
{
    // Covers the six choice specs of the table. Entry order counts as well as content, because a
    // slot value selects an entry by its index.
    const std::pair<const char*, const juce::StringArray*> cases[] = {
        { "fxModType", &modFxTypeChoices },     { "fxModSync", &syncNoteChoices },
        { "fxDelayTime", &noteValueChoices },   { "fxReverbMode", &reverbModeChoices },
        { "fxDistType", &distortionTypeChoices }, { "fxFilterType", &filterFxTypeChoices },
    };
    for (const auto& [id, list] : cases)
    {
        const auto* choice = dynamic_cast<const juce::AudioParameterChoice*> (specNamed (id).definition);
        ASSERT_NE (choice, nullptr) << id;
        EXPECT_EQ (choice->choices, *list) << id;
    }
}

TEST (FxParamCatalogue, SmoothingContinuityAndToggleLabels)
{
    for (const auto& list : getFxParamCatalogue())
        for (const auto& spec : list)
        {
            const std::string id = spec.id;
            EXPECT_EQ (spec.smoothMs, id == "fxReverbSize" ? 200.0f : 50.0f) << id;
            // Continuous follows the definition's class, not its interval: fxModRate moves in
            // steps of 0.01 and still counts as continuous.
            EXPECT_EQ (spec.continuous, kindOfSpec (spec) == DefKind::Float) << id;
            // The three switches carry a toggle label. For other specs the pointer itself must be
            // null; an empty string would fail.
            const char* expectedToggle = id == "fxDelayPingPong" ? "Ping-Pong"
                                       : id == "fxPeqHpLpEn"     ? "HP/LP On"
                                       : id == "fxParaEqEn"      ? "Mid On"
                                                                 : nullptr;
            if (expectedToggle == nullptr)
                EXPECT_EQ (spec.toggleLabel, nullptr) << id;
            else
                EXPECT_STREQ (spec.toggleLabel, expectedToggle) << id;
        }
}

struct FindCase
{
    int kind;
    int index;
    const char* expected; // null: no spec
};

class FindFxParamSpec : public ::testing::TestWithParam<FindCase> {};

TEST_P (FindFxParamSpec, GivesTheSpecOrNull)
{
    const auto& c = GetParam();
    const auto* spec = findFxParamSpec (c.kind, c.index);
    if (c.expected == nullptr)
        EXPECT_EQ (spec, nullptr);
    else
    {
        ASSERT_NE (spec, nullptr);
        EXPECT_STREQ (spec->id, c.expected);
    }
}

// The pairs sit on both sides of each edge: kind 7 has twelve specs, so index 11 is found and 12
// is not. Negative and extreme ints are included because a cast to an unsigned index ahead of the
// range check would turn them into huge positions.
INSTANTIATE_TEST_SUITE_P (KindsAndIndexes, FindFxParamSpec, ::testing::Values (
    FindCase { 0, 0, nullptr }, FindCase { 0, 5, nullptr }, FindCase { 0, -1, nullptr },
    FindCase { 9, 0, nullptr }, FindCase { -1, 0, nullptr }, FindCase { INT_MIN, 0, nullptr },
    FindCase { INT_MAX, 0, nullptr }, FindCase { 1, -1, nullptr }, FindCase { 1, INT_MIN, nullptr },
    FindCase { 1, INT_MAX, nullptr }, FindCase { 1, 0, "fxModType" }, FindCase { 1, 6, "fxModSync" },
    FindCase { 1, 7, nullptr }, FindCase { 2, 8, "fxDelayModDepth" }, FindCase { 2, 9, nullptr },
    FindCase { 3, 1, "fxReverbSize" }, FindCase { 4, 0, "fxDistFocus" }, FindCase { 5, 2, "fxCompRatio" },
    FindCase { 6, 6, "fxWahRelease" }, FindCase { 7, 11, "fxPeq3Q" }, FindCase { 7, 12, nullptr },
    FindCase { 8, 5, "fxFilterLfoDepth" }, FindCase { 8, 6, nullptr }));

struct ConversionCase
{
    const char* id;
    // The direction depends on the fixture: a slot value for ToRealValue, a real value for
    // ToNormalised. expected is then in the other scale.
    float input;
    float expected;
    // Zero demands an exact result, used where clamping, snapping or a range end leaves no
    // rounding.
    float tolerance;
};

// Two fixtures share one case type because a TEST_P body runs with each list instantiated for its
// fixture; a common fixture would feed slot values to the inverse conversion as well.
class ToRealValue : public ::testing::TestWithParam<ConversionCase> {};
class ToNormalised : public ::testing::TestWithParam<ConversionCase> {};

TEST_P (ToRealValue, MapsSlotValueToRealValue)
{
    const auto& c = GetParam();
    EXPECT_NEAR (specNamed (c.id).toRealValue (c.input), c.expected, c.tolerance) << c.id << " " << c.input;
}

TEST_P (ToNormalised, MapsRealValueToSlotValue)
{
    const auto& c = GetParam();
    EXPECT_NEAR (specNamed (c.id).toNormalised (c.input), c.expected, c.tolerance) << c.id << " " << c.input;
}

const float kFloatNaN = std::numeric_limits<float>::quiet_NaN();
const float kFloatInf = std::numeric_limits<float>::infinity();

// A skewed value is start + (end - start) * slot^(1/skew), then snapped to the interval. For
// fxDelayTime 0.09 * 5 = 0.45 gives choice 0 and 0.11 * 5 = 0.55 gives choice 1. For
// fxDistAsymmetry -1 + 2 * 0.2537 = -0.4926 lands on -0.49. Infinities end at the range ends.
INSTANTIATE_TEST_SUITE_P (WorkedValues, ToRealValue, ::testing::Values (
    ConversionCase { "fxCompRatio", 1.0f, 21.0f, 0.0f },
    ConversionCase { "fxCompRatio", 0.0f, 1.0f, 0.0f },
    ConversionCase { "fxCompRatio", 0.5f, 6.0f, 1e-5f },            // 1 + 20 * 0.5^2
    ConversionCase { "fxFilterCutoff", 0.5f, 632.456f, 0.05f },
    ConversionCase { "fxPeq4Freq", 0.5f, 6000.0f, 0.05f },
    ConversionCase { "fxCompSidechainHpf", 0.5f, 100.0f, 0.01f },
    ConversionCase { "fxDelayTime", 0.6f, 3.0f, 0.0f },
    ConversionCase { "fxDelayTime", 0.09f, 0.0f, 0.0f },
    ConversionCase { "fxDelayTime", 0.11f, 1.0f, 0.0f },
    ConversionCase { "fxDelayPingPong", 0.4f, 0.0f, 0.0f },
    ConversionCase { "fxDelayPingPong", 0.6f, 1.0f, 0.0f },
    ConversionCase { "fxDistAsymmetry", 0.2537f, -0.49f, 1e-5f },   // snapped to the 0.01 grid
    ConversionCase { "fxModFb", -0.5f, 0.0f, 0.0f },                // clamped below
    ConversionCase { "fxModFb", 7.0f, 0.9f, 0.0f },                 // clamped above
    ConversionCase { "fxWahMin", kFloatInf, 2000.0f, 0.0f },
    ConversionCase { "fxWahMin", -kFloatInf, 80.0f, 0.0f },
    ConversionCase { "fxWahMin", kFloatNaN, 80.0f, 0.0f }));             // a NaN slot value reads as the start

// Real values are held in the range and snapped before being scaled: a pre-delay of 250 counts as
// 200 and gives 1, and choice 2 of 0..5 gives 2 / 5 = 0.4. A switch is clamped but keeps its
// fraction here, whereas toRealValue rounds it to 0 or 1.
INSTANTIATE_TEST_SUITE_P (WorkedValues, ToNormalised, ::testing::Values (
    ConversionCase { "fxCompRatio", 4.0f, 0.387298f, 1e-5f },       // ((4 - 1) / 20)^0.5
    ConversionCase { "fxCompRatio", 21.0f, 1.0f, 0.0f },
    ConversionCase { "fxFilterCutoff", 632.46f, 0.5f, 1e-4f },
    ConversionCase { "fxReverbPreDelay", 250.0f, 1.0f, 0.0f },
    ConversionCase { "fxReverbPreDelay", -3.0f, 0.0f, 0.0f },
    ConversionCase { "fxDelayTime", 2.4f, 0.4f, 1e-6f },            // snapped to choice 2
    ConversionCase { "fxDelayTime", 9.0f, 1.0f, 0.0f },
    ConversionCase { "fxDistAsymmetry", 0.123f, 0.56f, 1e-5f },     // snapped to 0.12
    ConversionCase { "fxDelayPingPong", 0.3f, 0.3f, 0.0f },         // a switch is not rounded
    ConversionCase { "fxPeqHpLpEn", 2.0f, 1.0f, 0.0f },
    ConversionCase { "fxParaEqEn", -1.0f, 0.0f, 0.0f },
    ConversionCase { "fxModDepth", kFloatNaN, 0.0f, 0.0f }));

TEST (FxParamSpecConversion, PreDelayAlwaysLandsOnItsTenthOfAMillisecondGrid)
{
    const auto& spec = specNamed ("fxReverbPreDelay");
    for (int i = 0; i <= 1000; ++i)
    {
        // The range is skewed, so equal slot steps give unequal real steps: 0.5 maps to 200 * 0.25
        // = 50 ms. Each of the 1001 results times ten must still be a whole number.
        const float real = spec.toRealValue ((float) i / 1000.0f);
        EXPECT_NEAR (real * 10.0f, std::round (real * 10.0f), 1e-3f) << real;
    }
}

TEST (FxParamSpecConversion, EveryDefaultSurvivesARoundTrip)
{
    for (const auto& list : getFxParamCatalogue())
        for (const auto& spec : list)
        {
            const float real = realDefault (spec);
            // The error allowed is relative above 1, as the skewed ranges lose some float
            // precision on the way to 0..1 and back.
            EXPECT_NEAR (spec.toRealValue (spec.toNormalised (real)), real, 1e-3f * std::max (1.0f, std::abs (real)))
                << spec.id;
        }
}

TEST (FxParamSpecConversion, LeavesTheDefinitionsUntouched)
{
    // A snapshot of the definitions' values, compared exactly at the end. A conversion that worked
    // by setting the shared definition would show up as a difference.
    const std::vector<float> before = fxDefinitionValues();
    for (const auto& list : getFxParamCatalogue())
        for (const auto& spec : list)
            for (const float v : { -100.0f, 0.3f, 7.0f, 12345.0f })
                (void) spec.toNormalised (v);
    EXPECT_EQ (fxDefinitionValues(), before);
}

// Effect units, the processor and the factory bank convert through the same shared specs from
// different threads at once; each conversion must see only its own input.
TEST (FxParamSpecConversion, ConcurrentConversionsOfOneSpecDoNotDisturbEachOther)
{
    const auto& spec = specNamed ("fxFilterCutoff");
    const float inputs[4] = { 20.0f, 632.46f, 5000.0f, 20000.0f };
    float expected[4];
    // Computed before any thread starts, so these values come from undisturbed conversions.
    for (int t = 0; t < 4; ++t)
        expected[t] = spec.toNormalised (inputs[t]);

    // Each thread writes only to its own element, so no lock is needed, and the counts are read
    // after the joins.
    int mismatches[4] = {};
    std::vector<std::thread> threads;
    // t is captured by value because the loop changes it while threads are starting. The remaining
    // captures are references to locals that outlive the threads, which are joined before the
    // function ends.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back ([&, t]
        {
            for (int i = 0; i < 20000; ++i)
                if (spec.toNormalised (inputs[t]) != expected[t])
                    ++mismatches[t];
        });
    for (auto& thread : threads)
        thread.join();
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ (mismatches[t], 0) << inputs[t];
}

TEST (SkewedRangeAround, PutsTheGeometricMeanAtTheMiddle)
{
    const std::pair<float, float> ends[] = { { 20.0f, 500.0f }, { 20.0f, 800.0f }, { 80.0f, 4000.0f },
                                             { 500.0f, 12000.0f }, { 2000.0f, 18000.0f }, { 20.0f, 20000.0f } };
    for (const auto& [start, end] : ends)
    {
        const auto range = centreSkewedRange (start, end);
        EXPECT_EQ (range.interval, 0.0f);
        EXPECT_FALSE (range.symmetricSkew);
        // The geometric mean of 20 and 500 is 100, so slot value 0.5 must read 100. The tolerance
        // scales with the range's end.
        EXPECT_NEAR (range.convertFrom0to1 (0.5f), std::sqrt (start * end), 1e-4f * end) << start << ".." << end;
    }
    // The mean 6000 lies (6000 - 2000) / 16000 = 0.25 of the way up, and 0.5^(1/0.5) = 0.25, hence
    // a skew of 0.5.
    EXPECT_FLOAT_EQ (centreSkewedRange (2000.0f, 18000.0f).skew, 0.5f);
}

struct TextCase
{
    const char* id;
    float real;
    const char* text;
};

class FxDefinitionText : public ::testing::TestWithParam<TextCase> {};

TEST_P (FxDefinitionText, ReadsAsTheInstrumentWritesIt)
{
    const auto& c = GetParam();
    EXPECT_EQ (textOf (specNamed (c.id), c.real), juce::String (c.text)) << c.id << " " << c.real;
}

// fxModRate has a unit but no label, so its text carries "Hz"; fxFilterCutoff has the label and
// prints a bare number. Pre-delay drops the decimal at 12.3 but keeps it at 5.5. The top of the
// ratio range reads "Limit" instead of 21.0:1.
INSTANTIATE_TEST_SUITE_P (WorkedTexts, FxDefinitionText, ::testing::Values (
    TextCase { "fxModRate", 0.6f, "0.60 Hz" },
    TextCase { "fxFilterCutoff", 1000.0f, "1000" },
    TextCase { "fxReverbPreDelay", 12.3f, "12" },
    TextCase { "fxReverbPreDelay", 5.5f, "5.5" },
    TextCase { "fxDistAsymmetry", -0.5f, "-0.50" },
    TextCase { "fxModDepth", 0.5f, "0.5000000" },
    TextCase { "fxCompRatio", 4.0f, "4.0:1" },
    TextCase { "fxCompRatio", 21.0f, "Limit" },
    TextCase { "fxDelayTime", 3.0f, "1/4" }));

TEST (FxDefinitionText, TypedLimitReadsAsTheTopOfTheRatio)
{
    const auto& spec = specNamed ("fxCompRatio");
    // Parsing ignores surrounding blanks and letter case. getValueForText answers in 0..1, so the
    // result goes through toRealValue before it is compared with the ratio.
    EXPECT_FLOAT_EQ (spec.toRealValue (spec.definition->getValueForText (" LIMIT ")), 21.0f);
    EXPECT_NEAR (spec.toRealValue (spec.definition->getValueForText ("8:1")), 8.0f, 1e-4f);
}
