/*
 * Checks how OX4FloatParameter writes values as text and reads typed text back, depending on the
 * attributes' label, the separate unit and the range. Cases pair a ParamSetup with an expected
 * text, value or unit, and make builds a fresh parameter from the setup for each of them. The
 * helpers textAt and valueFor speak in real units and do the 0..1 conversion that the host
 * interface works in. The last test needs no parameter and calls the static decimalsForInterval
 * directly.
 */
#include "params/OX4FloatParameter.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
struct ParamSetup
{
    const char* name;
    float start, end, interval;
    const char* label;   // attributes' label
    const char* unit;    // separate unit argument
};

// The range start doubles as the default value. withLabel is applied last, so the setup's label
// replaces one already in the attributes, while custom text functions passed in stay in place.
std::unique_ptr<OX4FloatParameter> make (const ParamSetup& s,
                                         juce::AudioParameterFloatAttributes attributes = {})
{
    return std::make_unique<OX4FloatParameter> (juce::ParameterID { "test", 1 }, s.name,
                                                juce::NormalisableRange<float> (s.start, s.end, s.interval),
                                                s.start, attributes.withLabel (s.label), s.unit);
}

juce::String textAt (OX4FloatParameter& p, float realValue, int maximumLength = 1024)
{
    // Calling through the base reference dispatches virtually, so the test reaches the same
    // override as a host holding a plain AudioProcessorParameter.
    const juce::AudioProcessorParameter& asHostSeesIt = p;
    return asHostSeesIt.getText (p.convertTo0to1 (realValue), maximumLength);
}

// Inverse of textAt: the host interface answers with a normalised value, which is mapped back
// through the range so that cases can state milliseconds, hertz or decibels as real numbers.
float valueFor (OX4FloatParameter& p, const juce::String& text)
{
    const juce::AudioProcessorParameter& asHostSeesIt = p;
    return p.convertFrom0to1 (asHostSeesIt.getValueForText (text));
}

const ParamSetup msUnitTime     { "ms unit, time range", 0.0001f, 5.0f, 0.0f, "", "ms" };
const ParamSetup bareTime       { "bare time range", 0.0001f, 5.0f, 0.0f, "", "" };
const ParamSetup msLabelTime    { "ms label, time range", 0.0001f, 5.0f, 0.0f, "ms", "" };
const ParamSetup secondsLabel   { "s label, wide range", 0.0f, 100.0f, 0.0f, "s", "" };
const ParamSetup hertzUnit      { "Hz unit", 20.0f, 20000.0f, 0.0f, "", "Hz" };
const ParamSetup semiLabel      { "semi label and unit", -24.0f, 24.0f, 0.01f, "semi", "semi" };
const ParamSetup bareUnit       { "bare 0..1", 0.0f, 1.0f, 0.0f, "", "" };
const ParamSetup bareWhole      { "bare 1..16 whole", 1.0f, 16.0f, 1.0f, "", "" };
const ParamSetup dbLevel        { "dB unit, step 0.1", -36.0f, 12.0f, 0.1f, "", "dB" };
// Differs from bareTime only in its start, 0.001 instead of 0.0001, to show that a range close to
// the time range does not count as one.
const ParamSetup nearTime       { "almost a time range", 0.001f, 5.0f, 0.0f, "", "" };
} // namespace

TEST (OX4FloatParameter, ValueTextFollowsLabelUnitAndRange)
{
    struct Case { const ParamSetup* setup; float value; const char* text; };
    // In seconds mode 0.25 reads in milliseconds and 2.0 in seconds. Outside it, a unit is
    // appended when the label is empty (440 Hz), but semiLabel, which has both, prints a bare
    // 12.00. Its two decimals come from the 0.01 interval.
    const Case cases[] = {
        { &msUnitTime, 0.25f, "250 ms" },      // the range decides seconds mode, not the unit
        { &msUnitTime, 2.0f, "2.00 s" },
        { &bareTime, 2.0f, "2.00 s" },
        { &bareTime, 0.0025f, "2.5 ms" },
        { &msLabelTime, 2.5f, "2.5" },         // a label other than "s" turns seconds mode off
        { &msLabelTime, 5.0f, "5.0" },
        { &secondsLabel, 1.5f, "1.50 s" },
        { &secondsLabel, 0.25f, "250 ms" },
        { &hertzUnit, 3200.0f, "3.20 kHz" },
        { &hertzUnit, 440.0f, "440 Hz" },
        { &semiLabel, 12.0f, "12.00" },
        { &semiLabel, 0.0f, "0.00" },
        { &bareUnit, 0.5f, "0.5000000" },
        { &bareWhole, 8.0f, "8" },
        { &dbLevel, 0.0f, "0.0 dB" },
        { &dbLevel, -6.0f, "-6.0 dB" },
        { &nearTime, 0.25f, "0.2500000" },   // not exactly the time range: no seconds
    };
    for (const auto& c : cases)
    {
        auto p = make (*c.setup);
        EXPECT_EQ (textAt (*p, c.value), juce::String (c.text)) << c.setup->name << " at " << c.value;
    }
}

TEST (OX4FloatParameter, TypedTextFollowsTheSameRules)
{
    struct Case { const ParamSetup* setup; const char* text; float value; };
    const Case cases[] = {
        { &bareTime, "30 ms", 0.03f },
        { &msUnitTime, "120 ms", 0.12f },
        { &secondsLabel, "120 ms", 0.12f },
        { &hertzUnit, "2.5 kHz", 2500.0f },
        { &dbLevel, "-3 dB", -3.0f },
        { &semiLabel, "7.25", 7.25f },
        { &bareUnit, "0.7", 0.7f },
        { &bareUnit, "50%", 1.0f },            // no unit: "%" is not read, and 50 is held at the range's end
    };
    for (const auto& c : cases)
    {
        auto p = make (*c.setup);
        // The tolerance is absolute. Near 2500 neighbouring floats lie about 0.00024 apart, so the
        // "2.5 kHz" case has to come back exactly, while the small time values have some room.
        EXPECT_NEAR (valueFor (*p, c.text), c.value, 1.0e-4f) << c.setup->name << " '" << c.text << "'";
    }
}

TEST (OX4FloatParameter, LabelGoesToTheHostAndTheUnitToTheDisplay)
{
    struct Case { const ParamSetup* setup; const char* hostLabel; const char* displayUnit; };
    // With no separate unit the label also serves as display unit, as in msLabelTime. The reverse
    // does not hold: hertzUnit shows Hz in the editor but gives the host an empty label.
    const Case cases[] = {
        { &msUnitTime, "", "ms" },
        { &msLabelTime, "ms", "ms" },
        { &hertzUnit, "", "Hz" },
        { &semiLabel, "semi", "semi" },
        { &bareUnit, "", "" },
    };
    for (const auto& c : cases)
    {
        auto p = make (*c.setup);
        EXPECT_EQ (p->getLabel(), juce::String (c.hostLabel)) << c.setup->name;

        // Editors find the unit through the interface, without knowing the class.
        juce::RangedAudioParameter* asRanged = p.get();
        auto* withUnit = dynamic_cast<OX4ParamText::HasDisplayUnit*> (asRanged);
        ASSERT_NE (withUnit, nullptr);
        EXPECT_EQ (withUnit->getDisplayUnit(), juce::String (c.displayUnit)) << c.setup->name;
    }
}

TEST (OX4FloatParameter, CustomTextFunctionsAreKeptUnlessTheValueIsATime)
{
    const auto custom = juce::AudioParameterFloatAttributes()
                            .withStringFromValueFunction ([] (float v, int) { return juce::String (v * 2.0f) + " twice"; })
                            .withValueFromStringFunction ([] (const juce::String&) { return 0.75f; });

    // On a 0..1 range real and normalised values coincide, so 0.25 doubled prints as 0.5 and the
    // parser's constant 0.75 comes back unchanged.
    auto plain = make (bareUnit, custom);
    EXPECT_EQ (textAt (*plain, 0.25f), "0.5 twice");
    EXPECT_FLOAT_EQ (valueFor (*plain, "anything"), 0.75f);

    // Same attributes on the time range: the built-in seconds text wins, giving 250 ms instead of
    // "0.5 twice", and "30 ms" is parsed rather than answered with 0.75.
    auto time = make (bareTime, custom);
    EXPECT_EQ (textAt (*time, 0.25f), "250 ms");
    EXPECT_NEAR (valueFor (*time, "30 ms"), 0.03f, 1.0e-6f);

    const auto negativeZero = juce::AudioParameterFloatAttributes()
                                  .withStringFromValueFunction ([] (float, int) { return juce::String ("-0.0"); });
    // The minus sign is removed from a zero even when a custom function produced the text.
    auto stripped = make (bareUnit, negativeZero);
    EXPECT_EQ (textAt (*stripped, 0.0f), "0.0");
}

TEST (OX4FloatParameter, HostTextIsCutToTheMaximumLength)
{
    auto p = make (msUnitTime);
    // "250 ms" has six characters: a limit of 3 keeps just the digits, 6 fits exactly, and 0 means
    // no limit rather than an empty text.
    EXPECT_EQ (textAt (*p, 0.25f, 3), "250");
    EXPECT_EQ (textAt (*p, 0.25f, 0), "250 ms");
    EXPECT_EQ (textAt (*p, 0.25f, 6), "250 ms");
}

TEST (OX4FloatParameter, DecimalsFromTheRangeInterval)
{
    struct Case { float interval; int decimals; };
    // The result is the number of decimals needed to write the interval: 0.25 needs two, 2.5 needs
    // one. The sign is ignored, as -0.5 shows. Seven is the ceiling, used for a continuous range
    // (0) and for steps too small to show, such as 1.0e-9.
    const Case cases[] = {
        { 0.01f, 2 },  { 0.5f, 1 },    { 0.25f, 2 },  { 0.001f, 3 },  { 0.0001f, 4 },
        { 1.0f, 0 },   { 2.5f, 1 },    { 0.0f, 7 },   { 0.1f, 1 },    { 12.5f, 1 },
        { 100.0f, 0 }, { -0.5f, 1 },   { 1.0e-9f, 7 }, { 1.0e-40f, 7 }, { 0.1234567f, 7 },
        { 0.0000001f, 7 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (OX4FloatParameter::decimalsForInterval (c.interval), c.decimals) << c.interval;
}
