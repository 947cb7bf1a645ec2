// The status banner's kinds, buttons and auto-hide, the output meter's scale and peak hold, and
// the MASTER knob's value text.

#include "ui/editor/status/MeterMath.h"
#include "ui/editor/status/OutputMeter.h"
#include "ui/editor/status/StatusBanner.h"

#include "common/MessageLoop.h"
#include "ui/support/GuiTestSupport.h"

#include <gtest/gtest.h>

TEST (OutputMeterScale, ProportionsAndLitSegments)
{
    struct Case
    {
        float level, proportion;
        int lit;
    };
    const Case cases[] = {
        { 0.0f, 0.0f, 0 },  { -1.0f, 0.0f, 0 },     { 0.001f, 0.0f, 0 },  { 0.0005f, 0.0f, 0 },
        { 0.5f, 0.8997f, 11 }, { 1.0f, 1.0f, 12 }, { 4.0f, 1.0f, 12 },   { 0.2f, 0.7670f, 10 },
    };
    for (const auto& c : cases)
    {
        EXPECT_NEAR (OX4Meter::levelToProportion (c.level), c.proportion, 1e-4f) << c.level;
        EXPECT_EQ (OX4Meter::litSegments (c.level), c.lit) << c.level;
    }
    EXPECT_EQ (OX4Meter::peakSegment (0.0f), -1);
    EXPECT_EQ (OX4Meter::peakSegment (1.0f), 11);
    EXPECT_EQ (OX4Meter::peakSegment (0.5f), 10);
}

TEST (OutputMeterScale, APeakIsHeldForSixTicksThenFallsByAFifthPerTick)
{
    OX4Meter::PeakHold hold;
    EXPECT_TRUE (hold.tick (1.0f));
    EXPECT_EQ (hold.holdTicks, 6);
    EXPECT_TRUE (hold.tick (0.1f));   // the lit segments fall at once
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_FALSE (hold.tick (0.1f)) << "tick " << i;   // the held peak stays: nothing to repaint
        EXPECT_FLOAT_EQ (hold.heldLevel, 1.0f) << "tick " << i;
    }
    hold.tick (0.1f);
    EXPECT_FLOAT_EQ (hold.heldLevel, 0.8f);
    hold.tick (0.1f);
    EXPECT_FLOAT_EQ (hold.heldLevel, 0.64f);
    for (int i = 0; i < 20; ++i)
        hold.tick (0.1f);
    EXPECT_FLOAT_EQ (hold.heldLevel, 0.1f);   // meets the level and stays there
}

TEST (OutputMeterScale, SilenceAndASteadyLevelRepaintNothing)
{
    OX4Meter::PeakHold hold;
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE (hold.tick (0.0f)) << i;
    EXPECT_TRUE (hold.tick (0.5f));
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE (hold.tick (0.5f)) << i;
    // A fall that crosses a segment repaints; the peak segment then falls after the hold.
    EXPECT_TRUE (hold.tick (0.05f));
    int repaints = 0;
    for (int i = 0; i < 30; ++i)
        repaints += hold.tick (0.05f) ? 1 : 0;
    EXPECT_GT (repaints, 0);
    EXPECT_LT (repaints, 30);
}

TEST (OutputMeterComponent, ReadsItsSourceOnEachTickAndSilenceWithoutOne)
{
    OutputMeter meter;
    meter.setBounds (0, 0, 132, 24);
    juce::Component parent;
    parent.setBounds (0, 0, 200, 50);
    parent.addAndMakeVisible (meter);
    // Not on the desktop, so not showing: only every 30th tick reads the source.
    int reads = 0;
    meter.levelSource = [&] {
        ++reads;
        return 0.5f;
    };
    for (int i = 0; i < 60; ++i)
        meter.tick();
    EXPECT_EQ (reads, 2);
    EXPECT_FLOAT_EQ (meter.getState().level, 0.5f);

    meter.levelSource = nullptr;
    for (int i = 0; i < 30; ++i)
        meter.tick();
    EXPECT_FLOAT_EQ (meter.getState().level, 0.0f);
}

TEST (MasterValueText, MinusInfinityAtTheBottomOfTheRange)
{
    EXPECT_EQ (masterValueText (-60.0, "dB"), "-INF dB");
    EXPECT_EQ (masterValueText (-59.5, "dB"), "-INF dB");
    EXPECT_NE (masterValueText (-59.4, "dB"), "-INF dB");
    EXPECT_TRUE (masterValueText (-59.4, "dB").startsWith ("-59.4")) << masterValueText (-59.4, "dB");
    EXPECT_TRUE (masterValueText (0.0, "dB").endsWith ("dB")) << masterValueText (0.0, "dB");
}

TEST (StatusBanner, KindsDecideTheDismissButtonAndActionsNeedTextAndFunction)
{
    StatusBanner banner;
    banner.setBounds (0, 0, 600, 18);
    EXPECT_FALSE (banner.isVisible());

    banner.show (1, "Saved");
    EXPECT_TRUE (banner.isVisible());
    EXPECT_FALSE (banner.getDismissButton().isVisible());
    EXPECT_EQ (statusKindColour (1), juce::Colour (0xff9ccbf0));

    bool ran = false;
    banner.show (3, "Failed", "Retry", [&] { ran = true; }, 0, "Details", {});
    EXPECT_TRUE (banner.getDismissButton().isVisible());
    EXPECT_TRUE (banner.getAction1Button().isVisible());
    EXPECT_FALSE (banner.getAction2Button().isVisible());   // a text without a function
    EXPECT_EQ (banner.getAction1Button().getButtonText(), "Retry");
    const_cast<juce::TextButton&> (banner.getAction1Button()).triggerClick();
    runMessageLoop (20);
    EXPECT_TRUE (ran);
    EXPECT_TRUE (banner.isVisible());   // an action leaves the banner up

    banner.show (2, "Hint", {}, [] {}, 0, {}, [] {});
    EXPECT_FALSE (banner.getAction1Button().isVisible());   // a function without a text
    EXPECT_FALSE (banner.getAction2Button().isVisible());

    const_cast<juce::TextButton&> (banner.getDismissButton()).triggerClick();
    runMessageLoop (20);
    EXPECT_FALSE (banner.isVisible());
    EXPECT_EQ (banner.getKind(), 0);
    EXPECT_TRUE (banner.getText().isEmpty());
}

TEST (StatusBanner, AnAutoHideHidesOnlyAMessageOfItsOwnKind)
{
    StatusBanner banner;
    banner.setBounds (0, 0, 600, 18);

    // A message of another kind survives the first one's auto-hide.
    banner.show (2, "Learning", {}, {}, 60);
    banner.show (1, "Bound", {}, {}, 400);
    runMessageLoop (200);
    EXPECT_TRUE (banner.isVisible());
    EXPECT_EQ (banner.getText(), "Bound");
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ! banner.isVisible(); }, 5000));

    // One of the same kind is hidden by the first message's timer.
    banner.show (2, "First", {}, {}, 60);
    banner.show (2, "Second", {}, {}, 0);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ! banner.isVisible(); }, 5000));

    // A banner gone before its timer fires is left alone.
    {
        StatusBanner shortLived;
        shortLived.show (3, "Gone", {}, {}, 30);
    }
    runMessageLoop (100);
}
