// Draws one of each control kind at 100 % and 200 % into PNG files, so the look can be seen and
// compared by eye. The files go to $OX4_GALLERY_DIR, else to ox4-gallery in the working folder.
#include "ui/foundation/ComponentKeys.h"
#include "ui/foundation/Fonts.h"
#include "ui/foundation/OX4LookAndFeel.h"
#include "ui/foundation/ParamControl.h"
#include "ui/foundation/Plates.h"
#include "ui/foundation/PopupSafeMouse.h"

#include "ui/support/GuiTestSupport.h"

#include <gtest/gtest.h>

#include "processor/support/ProcessorFixture.h"

#include <functional>

namespace
{
const char* const kTooltipText = "Cutoff frequency in Hz. With LFO Depth at 0 this is a static tone control.";

// A component that paints through a function.
struct Painted : juce::Component
{
    std::function<void (juce::Graphics&, juce::Component&)> painter;
    void paint (juce::Graphics& g) override { painter (g, *this); }
};

struct Gallery : juce::Component
{
    OX4LookAndFeel lookAndFeel;
    OrvexSynthAudioProcessor& processor;
    // Controls bound to a real processor: knob, slider, LED switch, choice and the voices combo.
    ParamControl cutoffKnob { processor, "filterCutoff", "Cutoff" };
    ParamControl resoKnob { processor, "filterReso", "Reso" };
    ParamControl tuneSlider { processor, "osc1Tune", "OSC1 Tune" };
    ParamControl arpSwitch { processor, "arpEnabled", "Arp On" };
    ParamControl waveCombo { processor, "osc1Wave", "OSC1 Wave" };
    ParamControl voicesCombo { processor, "polyVoices", "Voices" };
    PopupSafeMouse<juce::Slider> knob { juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::TextBoxBelow };
    PopupSafeMouse<juce::Slider> horizontal { juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight };
    PopupSafeMouse<juce::Slider> fader { juce::Slider::LinearVertical, juce::Slider::NoTextBox };
    PopupSafeMouse<juce::Slider> plainFader { juce::Slider::LinearVertical, juce::Slider::NoTextBox };
    PopupSafeMouse<juce::ToggleButton> ledOn { "HP/LP" }, ledOff { "PING-PONG" };
    PopupSafeMouse<juce::ToggleButton> switchToggle { "Switch" };
    PopupSafeMouse<juce::TextButton> button { "GENERATE" }, toggledButton { "ON" }, brightButton { "KEY" };
    juce::ComboBox combo, prominentCombo;
    Painted menu, tooltip, plates;

    explicit Gallery (OrvexSynthAudioProcessor& p) : processor (p)
    {
        setLookAndFeel (&lookAndFeel);
        cutoffKnob.setKnobStyle (1);
        resoKnob.setKnobStyle (2);
        knob.setRange (0.0, 1.0);
        knob.setValue (0.62);
        knob.setRotaryParameters (3.926991f, 8.63938f, true);
        knob.getProperties().set (OX4Keys::knobTopInset, 12);
        knob.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 60, 13);
        horizontal.setRange (-24.0, 24.0);
        horizontal.setValue (9.0);
        horizontal.setTextBoxStyle (juce::Slider::TextBoxRight, false, 38, 16);
        for (auto* f : { &fader, &plainFader })
        {
            f->setRange (-60.0, 12.0);
            f->setValue (-30.0);
        }
        fader.getProperties().set (OX4Keys::faderMeter, 0.82);
        fader.getProperties().set (OX4Keys::faderScale, true);
        fader.getProperties().set (OX4Keys::faderFocus, true);
        setupLedToggle (ledOn, "HP/LP");
        ledOn.setToggleState (true, juce::dontSendNotification);
        setupLedToggle (ledOff, "PING-PONG");
        switchToggle.setToggleState (true, juce::dontSendNotification);
        toggledButton.setClickingTogglesState (true);
        toggledButton.setToggleState (true, juce::dontSendNotification);
        brightButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff9ccbf0));
        brightButton.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff13161a));
        combo.addItemList ({ "Saw", "Square", "Triangle" }, 1);
        combo.setSelectedId (1, juce::dontSendNotification);
        prominentCombo.addItemList ({ "Subtractive", "FM", "Wavetable" }, 1);
        prominentCombo.setSelectedId (3, juce::dontSendNotification);
        prominentCombo.getProperties().set (OX4Keys::prominent, true);

        menu.painter = [this] (juce::Graphics& g, juce::Component& c) {
            lookAndFeel.drawPopupMenuBackground (g, c.getWidth(), c.getHeight());
            const auto font = makeRegularFont (13.0f);
            drawMenuItemRow (lookAndFeel, g, { 0, 4, c.getWidth(), 22 }, true, false, false, "Reset to default", nullptr, font);
            drawMenuItemRow (lookAndFeel, g, { 0, 26, c.getWidth(), 22 }, true, true, false, "Copy value", nullptr, font);
            drawMenuItemRow (lookAndFeel, g, { 0, 48, c.getWidth(), 22 }, true, false, true, "QC 3  (assigned)", nullptr, font);
            drawMenuItemRow (lookAndFeel, g, { 0, 70, c.getWidth(), 22 }, false, false, false, "Disabled item", nullptr, font);
        };
        tooltip.painter = [this] (juce::Graphics& g, juce::Component& c) {
            lookAndFeel.drawTooltip (g, kTooltipText, c.getWidth(), c.getHeight());
        };
        plates.painter = [] (juce::Graphics& g, juce::Component&) {
            drawPanelSurface (g, { 4, 4, 90, 60 }, 8.0f, 1.0f);
            drawRaisedSurface (g, { 104, 14, 70, 40 }, 8.0f, false, 0.0f);
            drawRaisedSurface (g, { 184, 14, 70, 40 }, 8.0f, true, 0.0f);
            drawRecessedWell (g, { 264, 14, 70, 40 }, 8.0f, 1.0f);
            drawInsetWell (g, { 344, 14, 70, 40 }, 8.0f, 1.5f, 3.0f, 1.0f);
        };

        for (auto* c : std::initializer_list<juce::Component*> { &knob, &horizontal, &fader, &plainFader, &ledOn, &ledOff,
                                                                &switchToggle, &button, &toggledButton, &brightButton,
                                                                &combo, &prominentCombo, &menu, &tooltip, &plates,
                                                                &cutoffKnob, &resoKnob, &tuneSlider, &arpSwitch,
                                                                &waveCombo, &voicesCombo })
            addAndMakeVisible (c);

        knob.setBounds (20, 20, 72, 100);
        horizontal.setBounds (110, 30, 200, 20);
        fader.setBounds (330, 20, 60, 260);
        plainFader.setBounds (400, 20, 40, 260);
        ledOn.setBounds (110, 70, 110, 20);
        ledOff.setBounds (110, 96, 110, 20);
        switchToggle.setBounds (230, 70, 90, 24);
        button.setBounds (20, 140, 100, 30);
        toggledButton.setBounds (130, 140, 60, 30);
        brightButton.setBounds (200, 140, 60, 30);
        combo.setBounds (20, 190, 140, 24);
        prominentCombo.setBounds (170, 186, 140, 30);
        menu.setBounds (20, 230, 200, 96);
        tooltip.setBounds (lookAndFeel.getTooltipBounds (kTooltipText, { 0, 0 }, { 0, 0, 960, 430 })
                               .withPosition (450, 320));
        plates.setBounds (20, 340, 420, 70);
        cutoffKnob.setBounds (470, 150, 64, 86);
        resoKnob.setBounds (540, 150, 64, 86);
        tuneSlider.setBounds (610, 150, 170, 34);
        arpSwitch.setBounds (610, 196, 110, 36);
        waveCombo.setBounds (470, 246, 140, 36);
        voicesCombo.setBounds (620, 246, 100, 36);
        setSize (960, 430);
        sendLookAndFeelChange();
    }

    ~Gallery() override { setLookAndFeel (nullptr); }

    void paint (juce::Graphics& g) override { paintBackdrop (g, getLocalBounds().toFloat()); }
};
} // namespace

struct GalleryFixture : ProcessorFixture
{
};

TEST_F (GalleryFixture, DrawsEveryControlKindAtBothScales)
{
    auto folder = juce::SystemStats::getEnvironmentVariable ("OX4_GALLERY_DIR", {});
    const auto dir = folder.isNotEmpty() ? juce::File (folder)
                                         : juce::File::getCurrentWorkingDirectory().getChildFile ("ox4-gallery");
    ASSERT_TRUE (dir.createDirectory());

    processor.setPartParam (0, "filterCutoff", 2400.0f);
    processor.setPartParam (0, "filterReso", 0.35f);
    processor.setPartParam (0, "osc1Tune", -7.0f);
    processor.setPartParam (0, "arpEnabled", 1.0f);
    processor.setPartParam (0, "polyVoices", 2.0f);
    Gallery gallery (processor);
    for (auto* control : { &gallery.cutoffKnob, &gallery.resoKnob, &gallery.tuneSlider, &gallery.arpSwitch,
                           &gallery.waveCombo, &gallery.voicesCombo })
        control->refreshFromModel();
    for (float scale : { 1.0f, 2.0f })
    {
        const auto image = OX4Test::renderComponent (gallery, scale);
        EXPECT_EQ (image.getWidth(), juce::roundToInt (960 * scale));
        const auto file = dir.getChildFile ("controls-" + juce::String (juce::roundToInt (scale * 100)) + ".png");
        EXPECT_TRUE (OX4Test::writePng (image, file)) << file.getFullPathName();
    }
}
