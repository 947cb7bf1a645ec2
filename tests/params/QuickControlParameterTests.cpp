#include "params/OX4FloatParameter.h"
#include "params/QuickControlParameter.h"

#include <gtest/gtest.h>

namespace
{
// A quick control as the parameter list makes it, with a few targets to link it to.
struct QuickControlFixture : ::testing::Test
{
    QuickControlParameter qc { juce::ParameterID { "part12QC4", 1 }, "P12 QC4",
                               juce::NormalisableRange<float> (0.0f, 1.0f, 0.0001f), 0.0f };

    juce::AudioParameterChoice shape { juce::ParameterID { "lfoShape", 1 }, "LFO Shape",
                                       juce::StringArray { "Sine", "Triangle", "Square", "S&H",
                                                           "Ramp Up", "Ramp Down", "Exponential", "Step" },
                                       0 };

    OX4FloatParameter cutoff { juce::ParameterID { "filterCutoff", 1 }, "Filter Cutoff",
                               juce::NormalisableRange<float> (20.0f, 20000.0f, 0.0f, 0.198894f), 3200.0f,
                               {}, "Hz" };

    OX4FloatParameter transpose { juce::ParameterID { "wtTuneA", 1 }, "WT A Tune",
                                  juce::NormalisableRange<float> (-24.0f, 24.0f, 1.0f), 0.0f,
                                  juce::AudioParameterFloatAttributes().withLabel ("semi"), "semi" };

    void link (juce::RangedAudioParameter& target)
    {
        qc.setTargetSuffix (target.getParameterID());
        qc.setLinkTarget (&target);
    }

    juce::String text (float x, int maximumLength = 1024) const
    {
        const juce::AudioProcessorParameter& asHostSeesIt = qc;
        return asHostSeesIt.getText (x, maximumLength);
    }

    float valueFor (const juce::String& typed) const
    {
        const juce::AudioProcessorParameter& asHostSeesIt = qc;
        return asHostSeesIt.getValueForText (typed);
    }
};
} // namespace

TEST_F (QuickControlFixture, UnlinkedIsAPlainFourDecimalControl)
{
    EXPECT_EQ (qc.getName (1024), "P12 QC4");
    EXPECT_EQ (qc.getTargetSuffix(), "");
    EXPECT_EQ (qc.getLinkTarget(), nullptr);
    EXPECT_EQ (text (0.25f), "0.2500");
    EXPECT_EQ (text (1.0f), "1.0000");
    EXPECT_EQ (text (0.25f, 3), "0.2");
    EXPECT_FLOAT_EQ (valueFor ("0.7"), 0.7f);
    EXPECT_FLOAT_EQ (valueFor ("junk"), 0.0f);
}

TEST_F (QuickControlFixture, LinkedChoiceShowsTheEntryThePositionSelects)
{
    link (shape);
    struct Case { float x; const char* entry; };
    const Case cases[] = {
        { 0.0f, "Sine" },              { 3.0f / 7.0f, "S&H" },      { 3.4f / 7.0f, "S&H" },
        { 3.6f / 7.0f, "Ramp Up" },    { 6.0f / 7.0f, "Exponential" }, { 1.0f, "Step" },
        { 1.5f, "Step" },              { -0.5f, "Sine" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (text (c.x), juce::String (c.entry)) << c.x;

    // Every exact step reads as its own entry, with no fall-back to the previous one.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (text ((float) i / 7.0f), shape.choices[i]) << i;
}

TEST_F (QuickControlFixture, LinkedContinuousTargetGetsThePositionUnchanged)
{
    link (cutoff);
    const juce::AudioProcessorParameter& target = cutoff;
    for (const float x : { 0.0f, 0.25f, 0.5f, 0.61234f, 1.0f })
        EXPECT_EQ (text (x), target.getText (x, 1024)) << x;
    EXPECT_EQ (text (0.5f), "632 Hz");
    EXPECT_EQ (text (0.5f, 3), "632");
}

TEST_F (QuickControlFixture, LinkedSteppedTargetShowsTheSnappedStep)
{
    link (transpose);
    struct Case { float x; const char* text; };
    const Case cases[] = {
        { 0.5f, "0" }, { 0.51f, "0" }, { 0.52f, "1" }, { 0.0f, "-24" }, { 1.0f, "24" }, { 0.99f, "24" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (text (c.x), juce::String (c.text)) << c.x;
}

TEST_F (QuickControlFixture, LinkedTypedTextIsTheTargetsOwnParse)
{
    link (cutoff);
    EXPECT_NEAR (valueFor ("632.456 Hz"), 0.5f, 1.0e-4f);
    EXPECT_NEAR (valueFor ("20 kHz"), 1.0f, 1.0e-6f);

    link (shape);
    EXPECT_NEAR (valueFor ("S&H"), 3.0f / 7.0f, 1.0e-4f);   // held to the quick control's own 0.0001 step
}

TEST_F (QuickControlFixture, NameCarriesTheTargetIdentifier)
{
    link (cutoff);
    struct Case { int maximumLength; const char* name; };
    const Case cases[] = {
        { 1024, "P12 filterCutoff" }, { 16, "P12 filterCutoff" }, { 4, "P12 " }, { 1, "P" },
        { 0, "" }, { -1, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (qc.getName (c.maximumLength), juce::String (c.name)) << c.maximumLength;
}

TEST (QuickControlParameter, BaseNameWithoutASpaceIsKeptWhole)
{
    QuickControlParameter qc { juce::ParameterID { "qc", 1 }, "Macro", juce::NormalisableRange<float> (0.0f, 1.0f), 0.0f };
    qc.setTargetSuffix ("engine");
    EXPECT_EQ (qc.getName (100), "Macro engine");
    EXPECT_EQ (qc.getName (3), "Mac");
}

TEST_F (QuickControlFixture, SuffixWithoutTargetKeepsFourDecimalText)
{
    qc.setTargetSuffix ("noSuchParam");
    EXPECT_EQ (qc.getName (1024), "P12 noSuchParam");
    EXPECT_EQ (text (0.5f), "0.5000");
}

TEST_F (QuickControlFixture, UnlinkingRestoresNameAndText)
{
    link (shape);
    ASSERT_EQ (text (1.0f), "Step");

    qc.setTargetSuffix ({});
    qc.setLinkTarget (nullptr);
    EXPECT_EQ (qc.getName (1024), "P12 QC4");
    EXPECT_EQ (text (1.0f), "1.0000");
    EXPECT_FLOAT_EQ (valueFor ("0.3"), 0.3f);
}
