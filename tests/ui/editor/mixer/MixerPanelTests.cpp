// The MIX tab: strip layout, meter, level text, output items and the glide as tables; the strips
// over a processor: the gestures of a glide and of a double-click reset; the quick-control panel
// opened from "Controls".

#include "common/MessageLoop.h"
#include "ui/editor/mixer/GlideFader.h"
#include "ui/editor/mixer/MixerModel.h"
#include "ui/editor/mixer/MixerPanel.h"
#include "ui/editor/quickcontrols/QuickControlPanel.h"
#include "ui/foundation/OX4LookAndFeel.h"
#include "ui/foundation/SliderGeometry.h"
#include "ui/support/GuiTestSupport.h"
#include "ui/support/ProcessorRig.h"

#include <algorithm>
#include <cmath>
#include <string>

// Tests the mixer's arithmetic with fixed inputs and then the strips of a live MixerPanel. The
// fixture gives the panel a processor, a look and feel and a fixed size; the tests send mouse
// events straight to a fader and move glides on by calling advance with made-up times, so no real
// time has to pass. What the host would see is collected by a HostRecorder as a string of begin,
// value and end events for one parameter. The last test follows a button click into the call-out
// that it opens.
TEST (MixerRules, StripLayoutTable)
{
    // The rows are stacked with 2 px between them inside a 2 px side margin, so 76 px leaves 72.
    // The pan knob is centred: 2 + (72 - 34) / 2 = 21. The mute and solo pair is 34 + 2 + 34 = 70
    // wide and so starts at 3. The fader takes the height left over, from 129 to 360.
    const auto l = layoutMixerStrip (76, 400);
    EXPECT_EQ (l.number, juce::Rectangle<int> (2, 5, 72, 22));
    EXPECT_EQ (l.name, juce::Rectangle<int> (2, 29, 72, 16));
    EXPECT_EQ (l.controls, juce::Rectangle<int> (2, 47, 72, 20));
    EXPECT_EQ (l.pan, juce::Rectangle<int> (21, 69, 34, 34));
    EXPECT_EQ (l.mute, juce::Rectangle<int> (3, 105, 34, 22));
    EXPECT_EQ (l.solo, juce::Rectangle<int> (39, 105, 34, 22));
    EXPECT_EQ (l.fader, juce::Rectangle<int> (2, 129, 72, 231));   // 390 - 159
    EXPECT_EQ (l.level, juce::Rectangle<int> (2, 362, 72, 14));
    EXPECT_EQ (l.output, juce::Rectangle<int> (2, 378, 72, 17));
    const auto small = layoutMixerStrip (30, 100);   // the fixed rows take what is left
    EXPECT_EQ (small.fader.getHeight(), 0);
    EXPECT_EQ (small.output.getHeight(), 0);
    // The knob shrinks with a narrow strip: 30 less the two margins leaves 26, below its usual 34.
    EXPECT_EQ (small.pan.getWidth(), 26);

    // After a 4 px border on both sides, 1200 px are shared by 16 strips of 75 px without gaps, so
    // the last one starts at 4 + 15 * 75 = 1129.
    const auto strips = layoutMixerStrips (1208, 500);
    ASSERT_EQ (strips.size(), 16u);
    EXPECT_EQ (strips[0], juce::Rectangle<int> (4, 4, 75, 492));
    EXPECT_EQ (strips[15].getX(), 1129);
    // A width of 8 is used up by the borders, and the result is an empty list, so callers cannot
    // count on having 16 strips.
    EXPECT_TRUE (layoutMixerStrips (8, 500).empty());
}

TEST (MixerRules, MeterLevelTextGlideAndBuses)
{
    // The scale is held between -36 and 60 dB. Silence and negative levels, which have no
    // logarithm, give the floor; 0.001 would be -60 dB and is raised to it, while 10000 would be
    // +80 dB and is cut to 60.
    EXPECT_EQ (meterTargetDb (0.0f), -36.0f);
    EXPECT_EQ (meterTargetDb (-0.5f), -36.0f);
    EXPECT_EQ (meterTargetDb (0.001f), -36.0f);
    EXPECT_EQ (meterTargetDb (1.0e4f), 60.0f);
    EXPECT_NEAR (meterTargetDb (0.5f), -6.0206f, 1.0e-3f);
    // Rising jumps straight to the target, while falling takes 0.8 dB a call. From -0.8 it needs
    // 44 calls to reach -36, so after 100 the exact comparison also shows that it stops at the
    // floor.
    float shown = meterStepDb (-36.0f, 1.0f);
    EXPECT_EQ (shown, 0.0f);
    shown = meterStepDb (shown, 0.0f);
    EXPECT_FLOAT_EQ (shown, -0.8f);
    for (int i = 0; i < 100; ++i)
        shown = meterStepDb (shown, 0.0f);
    EXPECT_EQ (shown, -36.0f);

    // A plus sign is written for positive levels, zero has no sign, and one decimal is kept.
    EXPECT_EQ (mixerLevelText (0.1f), "+0.1 dB");
    EXPECT_EQ (mixerLevelText (0.0f), "0.0 dB");
    EXPECT_EQ (mixerLevelText (-36.0f), "-36.0 dB");
    EXPECT_EQ (mixerLevelText (3.5f), "+3.5 dB");
    EXPECT_EQ (mixerLevelText (-12.34f), "-12.3 dB");

    // The arguments are position, target and elapsed seconds, and the whole range takes 1.2 s. So
    // 0.012 s moves 0.01; a target only 0.005 away is hit exactly instead of being passed; and
    // negative time moves nothing.
    EXPECT_DOUBLE_EQ (glideStep (0.0, 1.0, 0.6), 0.1 / 1.2);   // a long frame gap moves 0.1 s worth
    EXPECT_DOUBLE_EQ (glideStep (0.5, 0.0, 0.012), 0.5 - 0.01);
    EXPECT_DOUBLE_EQ (glideStep (0.5, 0.505, 0.012), 0.505);
    EXPECT_DOUBLE_EQ (glideStep (0.5, 1.0, -1.0), 0.5);

    // The track runs from y 20 to y 120 and its top is the full value, so y 70 is one half. Points
    // beyond the ends are clamped, and a track without height gives 0 where a plain division would
    // be by zero.
    const auto track = juce::Rectangle<float> (0.0f, 20.0f, 10.0f, 100.0f);
    EXPECT_EQ (faderProportionFromY (track, 20.0f), 1.0);
    EXPECT_EQ (faderProportionFromY (track, 120.0f), 0.0);
    EXPECT_EQ (faderProportionFromY (track, 70.0f), 0.5);
    EXPECT_EQ (faderProportionFromY (track, 500.0f), 0.0);
    EXPECT_EQ (faderProportionFromY ({ 0.0f, 0.0f, 10.0f, 0.0f }, 5.0f), 0.0);

    // An unnamed bus is left out, but the others keep the id of their place in the list, index +
    // 1. "Part 16" at index 3 therefore keeps id 4 although it is the third item; renumbering
    // would send a part to the wrong output.
    const auto items = outputBusItems ({ "Main", "Part 1", "", "Part 16" }, "OUT ");
    ASSERT_EQ (items.size(), 3u);
    EXPECT_EQ (items[0], std::make_pair (1, juce::String ("OUT Main")));
    EXPECT_EQ (items[2], std::make_pair (4, juce::String ("OUT P16")));
}

namespace
{
struct Mixer : ProcessorRig
{
    // Declared before the panel so that it is destroyed after it.
    OX4LookAndFeel lookAndFeel;
    std::unique_ptr<MixerPanel> panel;

    void SetUp() override
    {
        ProcessorRig::SetUp();
        // The panel can be built only after the base class has prepared the processor it refers
        // to.
        panel = std::make_unique<MixerPanel> (processor);
        panel->setLookAndFeel (&lookAndFeel);
        panel->setBounds (0, 0, 1208, 500);
        panel->setVisible (true);
    }
    void TearDown() override
    {
        // JUCE expects no component to be using a look and feel when that object is destroyed, so
        // the panel lets go of it here.
        panel->setLookAndFeel (nullptr);
    }
    // Reads the parameter in its own units, not as a 0 to 1 proportion: an output reads as 16 and
    // a pan as -0.5.
    float host (const juce::String& id) { return processor.getParameterTree().getRawParameterValue (id)->load(); }
};
} // namespace

TEST_F (Mixer, StripsShowTheirPartsAndFollowTheProcessor)
{
    auto& strip = panel->getStrip (4);
    EXPECT_EQ (strip.getOutput().getText(), "OUT Main");
    // One main bus and 16 parts make 17 items. getItemText counts from 0, so index 16 is the last
    // of them.
    EXPECT_EQ (strip.getOutput().getNumItems(), 17);
    EXPECT_EQ (strip.getOutput().getItemText (16), "OUT P16");
    EXPECT_EQ (strip.getNameLabel().getText(), "(empty)");
    EXPECT_EQ (strip.getLevelLabel().getText(), "0.0 dB");
    EXPECT_EQ (strip.getControlsButton().getButtonText(), "Controls");

    processor.loadInitSound (4);
    processor.selectEditedPart (4);
    processor.setEditedPartPresetName ("Pluck");
    // The part argument counts from 0 but parameter ids count from 1, so part 4 goes with
    // "part5Level".
    processor.setParam (4, "part5Level", 3.5f, false);
    panel->refreshStrips();
    EXPECT_EQ (strip.getNameLabel().getText(), "Pluck");
    EXPECT_EQ (strip.getLevelLabel().getText(), "+3.5 dB");
    // The focus property follows the edited part, so the strip of part 4 has it and strip 0 does
    // not.
    EXPECT_TRUE ((bool) strip.getFader().getProperties()["ox4FaderFocus"]);
    EXPECT_FALSE ((bool) panel->getStrip (0).getFader().getProperties()["ox4FaderFocus"]);
    EXPECT_EQ (strip.getNumberButton().findColour (juce::TextButton::buttonColourId).getARGB(), 0xbf9ccbf0u);

    // The stored value is the item id less 1, so item 17 becomes bus 16.
    strip.getOutput().setSelectedId (17, juce::sendNotificationSync);
    EXPECT_EQ (host ("part5Output"), 16.0f);
    strip.getPan().setValue (-0.5, juce::sendNotificationSync);
    EXPECT_EQ (host ("part5Pan"), -0.5f);
    panel->getStrip (1).getNumberButton().triggerClick();
    runMessageLoop (20);
    EXPECT_EQ (processor.getEditedPart(), 1);

    // The meter: rises at once, falls 0.8 dB per refresh, sent to the fader only when it moved.
    strip.setMeterLevel (1.0f);
    EXPECT_EQ (strip.getShownMeterDb(), 0.0f);
    // The fader learns the meter position through this component property, so the test reads it
    // there as well as from the strip.
    const double atTop = strip.getFader().getProperties()["ox4FaderMeter"];
    EXPECT_GT (atTop, 0.5);
    strip.setMeterLevel (0.0f);
    EXPECT_FLOAT_EQ (strip.getShownMeterDb(), -0.8f);
    EXPECT_LT ((double) strip.getFader().getProperties()["ox4FaderMeter"], atTop);
}

TEST_F (Mixer, AGlideIsOneGestureAndMovesAtItsSpeed)
{
    auto& fader = panel->getStrip (0).getFader();
    HostRecorder recorder;
    processor.addListener (&recorder);
    // Recorder events carry the parameter's index, which lets the test pick out this one level.
    const int index = processor.getParameterTree().getParameter ("part1Level")->getParameterIndex();
    const auto track = faderCapTravelBounds (fader);
    // The cap's centre is measured up from the bottom of its travel, because y grows downwards
    // while the value grows upwards.
    const float capY = track.getBottom() - valueToSliderProportion (fader, fader.getValue()) * track.getHeight();
    // Half the cap's length: a fifth of the height within the thumb radii, held between 16 and 34
    // and then halved, so c lies between 8 and 17. A press up to this far from the centre counts
    // as on the cap.
    const float c = std::floor (juce::jlimit (16.0f, 34.0f, 0.2f * (float) (fader.getHeight() - 2 * lookAndFeel.getSliderThumbRadius (fader))) / 2.0f);

    // Within half a cap: a normal press, no glide; Shift never glides.
    fader.mouseDown (OX4Test::mouseEvent (fader, { 10.0f, capY + c }, OX4Test::leftButton()));
    EXPECT_FALSE (fader.isGliding());
    fader.mouseUp (OX4Test::mouseEvent (fader, { 10.0f, capY + c }, OX4Test::leftButton()));
    // This press is at the top of the track, far from the cap, so Shift is what keeps it from
    // gliding.
    fader.mouseDown (OX4Test::mouseEvent (fader, { 10.0f, track.getY() }, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier)));
    EXPECT_FALSE (fader.isGliding());
    fader.mouseUp (OX4Test::mouseEvent (fader, { 10.0f, track.getY() }, OX4Test::leftButton()));
    // Events of the two normal presses are dropped, so that the counts below belong to the glide.
    recorder.events.clear();

    // One pixel beyond half a cap: a glide to the top, 0.1/1.2 of the range per long step.
    fader.mouseDown (OX4Test::mouseEvent (fader, { 10.0f, capY - c - 1.0f }, OX4Test::leftButton()));
    ASSERT_TRUE (fader.isGliding());
    const double start = valueToSliderProportion (fader, fader.getValue());
    // Starting a second ahead makes the first gap longer than the 0.1 s limit, so the first step
    // has a known size of 0.1 / 1.2. The jmin covers a target nearer than that.
    double now = juce::Time::getMillisecondCounterHiRes() + 1000.0;
    fader.advance (now);
    EXPECT_NEAR (valueToSliderProportion (fader, fader.getValue()), juce::jmin (fader.getGlideTarget(), start + 0.1 / 1.2), 1.0e-3);
    // Each 16 ms call moves about 0.013 of the range, and 200 of them make 3.2 s, well over the
    // 1.2 s of a full glide. The limit keeps a glide that never ends from hanging the test.
    for (int i = 0; i < 200 && fader.isGliding(); ++i)
        fader.advance (now += 16.0);
    EXPECT_FALSE (fader.isGliding());
    EXPECT_NEAR (valueToSliderProportion (fader, fader.getValue()), fader.getGlideTarget(), 2.0e-3);   // snapped to the parameter
    // No mouseUp was sent, so the closing 'e' shows that a glide ends its own gesture on arrival.
    const auto kinds = recorder.kindsOf (index);
    EXPECT_EQ (kinds.front(), 'b');
    EXPECT_EQ (kinds.back(), 'e');
    EXPECT_EQ (std::count (kinds.begin(), kinds.end(), 'b'), 1);
    // The recorder is a local object, so it must be taken off the processor before it goes out of
    // scope.
    processor.removeListener (&recorder);
}

// A double-click resets the level inside one change gesture of its own, so a host recording in
// touch or latch mode sees the reset; a glide still moving is ended first and writes no more.
TEST_F (Mixer, ADoubleClickResetsTheLevelInsideOneGesture)
{
    struct Case
    {
        const char* what;
        bool awayFromTheCap;        // both presses glide
        std::string duringDoubleClick;
    };
    // In the expected strings b is begin, v a value and e the end. With a glide running, the extra
    // leading e closes the glide's gesture before the reset opens its own.
    const Case cases[] = { { "no glide running", false, "bve" }, { "a glide running", true, "ebve" } };
    auto* parameter = processor.getParameterTree().getParameter ("part1Level");
    const int index = parameter->getParameterIndex();
    for (const auto& k : cases)
    {
        auto& fader = panel->getStrip (0).getFader();
        // Set before the recorder is attached, so it leaves no event. It also moves the level off
        // its default, without which a reset that did nothing could pass.
        fader.setValue (-12.0, juce::sendNotificationSync);
        HostRecorder recorder;
        processor.addListener (&recorder);
        const auto track = faderCapTravelBounds (fader);
        const float capY = track.getBottom() - valueToSliderProportion (fader, fader.getValue()) * track.getHeight();
        const juce::Point<float> at { 10.0f, k.awayFromTheCap ? track.getY() : capY };
        double now = juce::Time::getMillisecondCounterHiRes() + 1000.0;
        // Two press and release pairs followed by mouseDoubleClick is the order in which JUCE
        // reports a double-click.
        for (int clicks = 1; clicks <= 2; ++clicks)
        {
            fader.mouseDown (OX4Test::mouseEvent (fader, at, OX4Test::leftButton(), clicks));
            ASSERT_EQ (fader.isGliding(), k.awayFromTheCap) << k.what;
            fader.advance (now += 16.0);
            fader.mouseUp (OX4Test::mouseEvent (fader, at, OX4Test::leftButton(), clicks));
        }
        // Cutting off what was recorded so far leaves just the events caused by the double-click
        // and the frames after it.
        const auto before = recorder.kindsOf (index);
        fader.mouseDoubleClick (OX4Test::mouseEvent (fader, at, OX4Test::leftButton(), 2));
        // These extra frames would add further values to the string if the ended glide were still
        // writing.
        for (int i = 0; i < 10; ++i)
            fader.advance (now += 16.0);
        const auto kinds = recorder.kindsOf (index);
        processor.removeListener (&recorder);

        EXPECT_EQ (kinds.substr (before.size()), k.duringDoubleClick) << k.what << ": " << kinds;
        // The whole recording is replayed as a nesting depth: b adds 1 and e takes 1 away.
        // Anything outside 0 and 1 is a nested begin or a stray end, and a final 1 is a gesture
        // left open.
        int depth = 0;
        for (const char kind : kinds)
        {
            depth += kind == 'b' ? 1 : (kind == 'e' ? -1 : 0);
            EXPECT_TRUE (depth == 0 || depth == 1) << k.what << ": nested or unbalanced in " << kinds;
        }
        EXPECT_EQ (depth, 0) << k.what << ": " << kinds;
        EXPECT_FALSE (fader.isGliding()) << k.what;
        EXPECT_FLOAT_EQ (parameter->getValue(), parameter->getDefaultValue()) << k.what;
        // Searching backwards finds the last value the host was told for this parameter. It has to
        // be the default as well, or a recorded automation would end somewhere else than the
        // fader.
        const auto last = std::find_if (recorder.events.rbegin(), recorder.events.rend(),
                                        [index] (const HostRecorder::Event& e) { return e.index == index && e.kind == 'v'; });
        ASSERT_NE (last, recorder.events.rend()) << k.what;
        EXPECT_FLOAT_EQ (last->value, parameter->getDefaultValue()) << k.what;
    }
}

// A drag that starts on the cap moves the cap as far as the pointer, whatever the fader's height
// and whichever way the drag goes.
TEST_F (Mixer, ADragOnTheCapKeepsTheCapUnderThePointer)
{
    struct Case
    {
        int panelHeight;
        float pixels;
    };
    const Case cases[] = { { 500, 60.0f }, { 500, -90.0f }, { 640, 200.0f }, { 640, -40.0f }, { 900, 350.0f }, { 300, -20.0f } };
    for (const auto& k : cases)
    {
        panel->setSize (1208, k.panelHeight);
        auto& fader = panel->getStrip (2).getFader();
        fader.setValue (-6.0, juce::sendNotificationSync);
        const float capY = fader.getPositionOfValue (fader.getValue());
        const float top = fader.getPositionOfValue (fader.getMaximum());
        const float bottom = fader.getPositionOfValue (fader.getMinimum());
        // Guards the table itself: a drag past either end would be clamped, and the cap could then
        // rightly not be under the pointer. The top has the smaller y, hence the order of the two
        // checks.
        ASSERT_GT (capY + k.pixels, top) << k.panelHeight << " " << k.pixels;
        ASSERT_LT (capY + k.pixels, bottom) << k.panelHeight << " " << k.pixels;

        fader.mouseDown (OX4Test::mouseEvent (fader, { 10.0f, capY }, OX4Test::leftButton()));
        ASSERT_FALSE (fader.isGliding());
        fader.mouseDrag (OX4Test::mouseEvent (fader, { 10.0f, capY + k.pixels }, OX4Test::leftButton(), 1, true));
        EXPECT_NEAR (fader.getPositionOfValue (fader.getValue()), capY + k.pixels, 1.0f)
            << "height " << k.panelHeight << ", drag " << k.pixels << ", travel " << bottom - top;
        // The release finishes the drag before the next case resizes the panel.
        fader.mouseUp (OX4Test::mouseEvent (fader, { 10.0f, capY + k.pixels }, OX4Test::leftButton(), 1, true));
    }
}

TEST_F (Mixer, ControlsOpensTheQuickControlsOfThatPart)
{
    juce::Component editorStandIn;
    editorStandIn.setBounds (0, 0, 1280, 720);
    // The panel needs a parent here, because the call-out is added beside it as a child of that
    // component.
    editorStandIn.addAndMakeVisible (*panel);
    panel->getStrip (4).getControlsButton().triggerClick();
    runMessageLoop (50);
    EXPECT_EQ (processor.getEditedPart(), 4);
    QuickControlPanel* quick = nullptr;
    // The button hands nothing back, so the panel is looked for among the contents of each
    // CallOutBox below the parent.
    for (auto* child : editorStandIn.getChildren())
        if (auto* box = dynamic_cast<juce::CallOutBox*> (child))
            for (auto* content : box->getChildren())
                if (auto* found = dynamic_cast<QuickControlPanel*> (content))
                    quick = found;
    ASSERT_NE (quick, nullptr);
    EXPECT_EQ (quick->getTitle().getText(), "QUICK CONTROLS");
    EXPECT_EQ (quick->getHeader().getText(), "PART 5");
    EXPECT_EQ (quick->getWidth(), 348);
    for (int i = 0; i < 8; ++i)
    {
        // On a fresh processor no control has a target, so every row shows the placeholder and
        // hides its slider.
        EXPECT_EQ (quick->getRow (i).getTarget().getText(), "unassigned");
        EXPECT_FALSE (quick->getRow (i).getSlider().isVisible());
        EXPECT_EQ (quick->getRow (i).getCaption().getText(), "QC " + juce::String (i + 1));
    }
    // Both numbers in the id count from 1: part index 4 and row index 2 give "part5QC3".
    EXPECT_EQ (quick->getRow (2).getBoundParamId(), "part5QC3");
    // The panel belongs to the fixture and outlives this local parent, so it is detached first.
    editorStandIn.removeAllChildren();
}
