// Draws one of each control kind, in its enabled, disabled, dimmed and focused states, at 100 %
// and 200 % into PNG files, so the look can be seen and compared by eye, and checks known colours
// at known points, so that a broken look fails. The files go to $OX4_GALLERY_DIR, else to
// ox4-gallery in the working folder.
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
// Used both to measure the tooltip and to draw it, so that its bounds fit the text.
const char* const kTooltipText = "Cutoff frequency in Hz. With LFO Depth at 0 this is a static tone control.";

// A component that paints through a function.
struct Painted : juce::Component
{
    // Must be set before the first paint, because calling an empty std::function throws.
    std::function<void (juce::Graphics&, juce::Component&)> painter;
    void paint (juce::Graphics& g) override { painter (g, *this); }
};

// Holds the controls as members at fixed places on a 960 by 560 surface. The test's probe points
// are coordinates on this surface, so moving or resizing a control means moving its probe as well.
struct Gallery : juce::Component
{
    // Declared before the controls so that it is destroyed after them, since they draw through it.
    OX4LookAndFeel lookAndFeel;
    // Has to stand before the controls below: members are initialised in the order of declaration,
    // and each of these takes the processor.
    OrvexSynthAudioProcessor& processor;
    // Controls bound to a real processor: knob, slider, LED switch, choice and the voices combo.
    ParamControl cutoffKnob { processor, "filterCutoff", "Cutoff" };
    ParamControl resoKnob { processor, "filterReso", "Reso" };
    ParamControl tuneSlider { processor, "osc1Tune", "OSC1 Tune" };
    ParamControl arpSwitch { processor, "arpEnabled", "Arp On" };
    ParamControl waveCombo { processor, "osc1Wave", "OSC1 Wave" };
    ParamControl voicesCombo { processor, "polyVoices", "Voices" };
    // The same kinds disabled (as the sound-design panel disables inactive sections) and dimmed
    // (as its relevance rules dim controls without effect); a compact rotary.
    ParamControl disabledKnob { processor, "filterCutoff", "Cutoff" };
    ParamControl dimmedKnob { processor, "filterCutoff", "Cutoff" };
    ParamControl disabledSlider { processor, "osc1Tune", "OSC1 Tune" };
    ParamControl disabledSwitch { processor, "arpEnabled", "Arp On" };
    ParamControl disabledCombo { processor, "osc1Wave", "OSC1 Wave" };
    ParamControl compactKnob { processor, "osc1Tune", "Tune" };
    PopupSafeMouse<juce::Slider> knob { juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::TextBoxBelow };
    PopupSafeMouse<juce::Slider> horizontal { juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight };
    PopupSafeMouse<juce::Slider> fader { juce::Slider::LinearVertical, juce::Slider::NoTextBox };
    PopupSafeMouse<juce::Slider> plainFader { juce::Slider::LinearVertical, juce::Slider::NoTextBox };
    PopupSafeMouse<juce::Slider> unfocusedFader { juce::Slider::LinearVertical, juce::Slider::NoTextBox };
    PopupSafeMouse<juce::Slider> disabledFader { juce::Slider::LinearVertical, juce::Slider::NoTextBox };
    PopupSafeMouse<juce::ToggleButton> ledOn { "HP/LP" }, ledOff { "PING-PONG" };
    PopupSafeMouse<juce::ToggleButton> switchToggle { "Switch" };
    PopupSafeMouse<juce::TextButton> button { "GENERATE" }, toggledButton { "ON" }, brightButton { "KEY" };
    PopupSafeMouse<juce::TextButton> disabledButton { "REFINE" };
    PopupSafeMouse<juce::TextButton> tabOn { "SYNTH" }, tabOff { "FX" }, tabOff2 { "MOD" };
    juce::TextEditor editor;
    // The call-out refers to this label without owning it, so the label is declared first and
    // outlives it.
    juce::Label calloutContent { {}, "Settings" };
    std::unique_ptr<juce::CallOutBox> callout;
    juce::ComboBox combo, prominentCombo;
    Painted menu, tooltip, plates;

    explicit Gallery (OrvexSynthAudioProcessor& p) : processor (p)
    {
        // Children without a look of their own take it from their parent, so setting it here
        // serves them all.
        setLookAndFeel (&lookAndFeel);
        cutoffKnob.setKnobStyle (1);
        resoKnob.setKnobStyle (2);
        knob.setRange (0.0, 1.0);
        knob.setValue (0.62);
        // The angles run clockwise from the top, from 1.25 pi to 2.75 pi, a sweep of 270 degrees.
        // The value 0.62 lies 167 degrees into it, about 32 degrees right of the top.
        knob.setRotaryParameters (3.926991f, 8.63938f, true);
        knob.getProperties().set (OX4Keys::knobTopInset, 12);
        knob.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 60, 13);
        horizontal.setRange (-24.0, 24.0);
        horizontal.setValue (9.0);
        horizontal.setTextBoxStyle (juce::Slider::TextBoxRight, false, ParamControl::linearValueBoxWidth, 16);
        // 0.62 reads "62%", and 9.0 on the slider below reads "9.0 dB".
        knob.textFromValueFunction = [] (double v) { return juce::String (juce::roundToInt (v * 100.0)) + "%"; };
        horizontal.textFromValueFunction = [] (double v) { return juce::String (v, 1) + " dB"; };
        // The values were set before the text functions, so the boxes still hold the default text
        // until they are updated.
        knob.updateText();
        horizontal.updateText();
        for (auto* f : { &fader, &plainFader, &unfocusedFader, &disabledFader })
        {
            // The range must come before the value: in the slider's default range of 0 to 10, -30
            // would be limited to 0.
            f->setRange (-60.0, 12.0);
            f->setValue (-30.0);
        }
        // The three states of this property are all on show: false here, true on the metered
        // fader, and absent on plainFader, whose probe expects the same strip as a focused one.
        unfocusedFader.getProperties().set (OX4Keys::faderFocus, false);
        disabledFader.setEnabled (false);
        fader.getProperties().set (OX4Keys::faderMeter, 0.82);
        fader.getProperties().set (OX4Keys::faderScale, true);
        fader.getProperties().set (OX4Keys::faderFocus, true);
        setupLedToggle (ledOn, "HP/LP");
        ledOn.setToggleState (true, juce::dontSendNotification);
        setupLedToggle (ledOff, "PING-PONG");
        switchToggle.setToggleState (true, juce::dontSendNotification);
        toggledButton.setClickingTogglesState (true);
        toggledButton.setToggleState (true, juce::dontSendNotification);
        // A colour set on the button itself has to win over the look's own plate colour, which the
        // "bright button" probe checks.
        brightButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff9ccbf0));
        brightButton.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff13161a));
        combo.addItemList ({ "Saw", "Square", "Triangle" }, 1);
        combo.setSelectedId (1, juce::dontSendNotification);
        prominentCombo.addItemList ({ "Subtractive", "FM", "Wavetable" }, 1);
        // Item ids count from 1, so 3 selects "Wavetable".
        prominentCombo.setSelectedId (3, juce::dontSendNotification);
        prominentCombo.getProperties().set (OX4Keys::prominent, true);
        disabledButton.setEnabled (false);
        for (auto* tab : { &tabOn, &tabOff, &tabOff2 })
        {
            // The property marks an ordinary button as a tab for the look. Only the first is on,
            // so a raised tab and flat ones stand side by side.
            tab->getProperties().set (OX4Keys::tabButton, true);
            tab->setClickingTogglesState (true);
        }
        tabOn.setToggleState (true, juce::dontSendNotification);
        editor.setText ("Warm Tine EP");
        editor.setSelectAllWhenFocused (false);

        disabledKnob.setKnobStyle (1);
        dimmedKnob.setKnobStyle (1);
        compactKnob.setCompact();
        for (auto* c : { &disabledKnob, &disabledSlider, &disabledSwitch, &disabledCombo })
            c->setEnabled (false);
        // Dimming is separate from disabling: this knob stays enabled and is only drawn fainter.
        // The flag is set first, then updateDimAlpha applies it.
        dimmedKnob.dimmedByRule = true;
        dimmedKnob.updateDimAlpha();

        // The rows are drawn directly, since a real popup would open in a window of its own and
        // not appear in the picture. Four rows of 22 pixels with 4 above and below give the menu's
        // height of 96.
        menu.painter = [this] (juce::Graphics& g, juce::Component& c) {
            lookAndFeel.drawPopupMenuBackground (g, c.getWidth(), c.getHeight());
            const auto font = makeRegularFont (13.0f);
            drawMenuItemRow (lookAndFeel, g, { 0, 4, c.getWidth(), 22 }, true, false, false, "Reset to default", nullptr, font);
            // The second flag highlights this row. It covers y 256 to 278 on the gallery, and the
            // menu probe at y 267 hits its middle.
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

        // The element type is spelled out because the pointers are of different classes and no
        // common type could be deduced from them.
        for (auto* c : std::initializer_list<juce::Component*> { &knob, &horizontal, &fader, &plainFader, &ledOn, &ledOff,
                                                                &switchToggle, &button, &toggledButton, &brightButton,
                                                                &combo, &prominentCombo, &menu, &tooltip, &plates,
                                                                &cutoffKnob, &resoKnob, &tuneSlider, &arpSwitch,
                                                                &waveCombo, &voicesCombo, &disabledKnob, &dimmedKnob,
                                                                &disabledSlider, &disabledSwitch, &disabledCombo,
                                                                &compactKnob, &unfocusedFader, &disabledFader,
                                                                &disabledButton, &tabOn, &tabOff, &tabOff2, &editor })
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
        // Only the size of the measured bounds is used. The position is replaced, so the tooltip
        // lands in its own free spot.
        tooltip.setBounds (lookAndFeel.getTooltipBounds (kTooltipText, { 0, 0 }, { 0, 0, 960, 430 })
                               .withPosition (450, 320));
        plates.setBounds (20, 340, 420, 70);
        cutoffKnob.setBounds (470, 150, 64, 86);
        resoKnob.setBounds (540, 150, 64, 86);
        tuneSlider.setBounds (610, 150, 170, 34);
        arpSwitch.setBounds (610, 196, 110, 36);
        waveCombo.setBounds (470, 246, 140, 36);
        voicesCombo.setBounds (620, 246, 100, 36);
        unfocusedFader.setBounds (450, 20, 40, 120);
        disabledFader.setBounds (500, 20, 40, 120);
        disabledButton.setBounds (420, 486, 90, 30);

        // The lower rows: disabled, dimmed and compact controls, tabs, a text editor, a call-out.
        disabledKnob.setBounds (20, 440, 64, 86);
        dimmedKnob.setBounds (90, 440, 64, 86);
        compactKnob.setBounds (160, 440, 64, 72);
        disabledSlider.setBounds (240, 440, 170, 34);
        disabledSwitch.setBounds (240, 486, 110, 36);
        disabledCombo.setBounds (420, 440, 140, 36);
        tabOn.setBounds (580, 440, 70, 26);
        tabOff.setBounds (650, 440, 70, 26);
        tabOff2.setBounds (720, 440, 70, 26);
        editor.setBounds (580, 486, 160, 26);
        // The call-out takes its size from the content when it is built, so the content has to be
        // sized first.
        calloutContent.setSize (120, 40);
        calloutContent.setJustificationType (juce::Justification::centred);
        // Also before the call-out, which is fitted into the bounds its parent has at that moment.
        setSize (960, 560);
        callout = std::make_unique<juce::CallOutBox> (calloutContent, juce::Rectangle<int> (860, 540, 10, 10), this);
        // Sent once everything is in place, so that the children, the call-out included, take up
        // the look before anything is drawn.
        sendLookAndFeelChange();
    }

    ~Gallery() override
    {
        // Goes while its content and its parent are both still whole.
        callout.reset();
        // The look is a member and is destroyed before the component base class, which must not be
        // left pointing to it.
        setLookAndFeel (nullptr);
    }

    // Covers the whole surface, so translucent parts blend with a known backdrop. The probes of
    // the disabled and dimmed arcs and of the tab that is off depend on it.
    void paint (juce::Graphics& g) override { paintBackdrop (g, getLocalBounds().toFloat()); }
};
} // namespace

struct GalleryFixture : ProcessorFixture
{
};

TEST_F (GalleryFixture, DrawsEveryControlKindAtBothScales)
{
    // An unset or empty variable selects the folder in the working directory. A path given here
    // has to be absolute, as juce::File expects.
    auto folder = juce::SystemStats::getEnvironmentVariable ("OX4_GALLERY_DIR", {});
    const auto dir = folder.isNotEmpty() ? juce::File (folder)
                                         : juce::File::getCurrentWorkingDirectory().getChildFile ("ox4-gallery");
    // Also succeeds when the folder already exists. Without a folder the pictures could not be
    // written, so the test stops here.
    ASSERT_TRUE (dir.createDirectory());

    // The values go into the model before the controls read it, so that arcs, text and the LED
    // show a chosen state and not the defaults. The LED probe needs arpEnabled at 1.
    processor.setPartParam (0, "filterCutoff", 2400.0f);
    processor.setPartParam (0, "filterReso", 0.35f);
    processor.setPartParam (0, "osc1Tune", -7.0f);
    processor.setPartParam (0, "arpEnabled", 1.0f);
    processor.setPartParam (0, "polyVoices", 2.0f);
    Gallery gallery (processor);
    // Nothing polls the controls in this test, so each one bound to a parameter is told to read
    // its value. The plain sliders and buttons got theirs in the constructor.
    for (auto* control : { &gallery.cutoffKnob, &gallery.resoKnob, &gallery.tuneSlider, &gallery.arpSwitch,
                           &gallery.waveCombo, &gallery.voicesCombo, &gallery.disabledKnob, &gallery.dimmedKnob,
                           &gallery.disabledSlider, &gallery.disabledSwitch, &gallery.disabledCombo,
                           &gallery.compactKnob })
        control->refreshFromModel();

    // Known colours at known points (logical pixels). The disabled and dimmed knobs show the
    // same value as the live one, so their arcs are sampled at the same place in each knob.
    struct Probe
    {
        const char* what;
        int x, y;
        juce::uint32 colour;
        // Largest accepted colour distance at 100 %. Blended colours are mostly given more room
        // than solid ones.
        int tolerance;
    };
    // The three knobs are sampled at the same offset, 7 across and 42 down: 470 + 7 = 477, 20 + 7
    // = 27 and 90 + 7 = 97. The blends can be worked out: red of the dimmed arc is 156 * 0.32 plus
    // 22 * 0.68 from the backdrop, about 65, close to the 67 expected. The two tab probes also
    // share one offset, so only the state differs.
    const Probe probes[] = {
        { "knob value arc: accent", 477, 192, 0xff9ccbf0, 8 },
        { "disabled knob arc: accent at 0.45 over the track and backdrop", 27, 482, 0xff51687b, 14 },
        { "dimmed knob arc: the whole control at alpha 0.32", 97, 482, 0xff43505c, 14 },
        { "meter below -12 dB: green", 360, 240, 0xff4cd964, 6 },
        { "LED of a switch that is on: accent", 121, 81, 0xff9ccbf0, 8 },
        { "bright button: its own colour", 203, 155, 0xff9ccbf0, 8 },
        { "fader focus strip: accent at 0.85", 420, 200, 0xff8bb5d6, 16 },
        { "unfocused fader strip: muted blue", 470, 100, 0xff3e5a73, 14 },
        { "disabled fader strip: accent at 0.45 of its alpha", 520, 100, 0xff597387, 16 },
        { "highlighted menu row: muted blue", 180, 267, 0xff3e5a73, 4 },
        { "text editor: recessed well", 660, 499, 0xff131519, 8 },
        { "tab that is on: raised plate", 584, 453, 0xff262a31, 10 },
        { "tab that is off: no plate, only the backdrop", 654, 453, 0xff16181c, 8 },
        { "call-out box: panel body", 865, 520, 0xff25292f, 10 },
    };
    for (float scale : { 1.0f, 2.0f })
    {
        const auto image = OX4Test::renderComponent (gallery, scale);
        EXPECT_EQ (image.getWidth(), juce::roundToInt (960 * scale));
        EXPECT_EQ (image.getHeight(), juce::roundToInt (560 * scale));
        // The scale as a whole number, for turning logical points into pixels. A fractional scale
        // would need a different mapping.
        const int k = juce::roundToInt (scale);
        for (const auto& probe : probes)
        {
            // Takes the pixel at the centre of the logical point: x 477 is pixel 477 at 100 % and
            // 477 * 2 + 1 = 955 at 200 %.
            const auto pixel = image.getPixelAt (probe.x * k + k / 2, probe.y * k + k / 2);
            // Edges and gradients fall differently on the finer grid, so 200 % gets 6 more: a
            // tolerance of 8 becomes 14. A miss does not stop the test, so the picture is still
            // written and can be looked at.
            EXPECT_LE (OX4Test::colourDistance (pixel, juce::Colour (probe.colour)), probe.tolerance + 6 * (k - 1))
                << probe.what << " at " << scale << "x: " << pixel.toDisplayString (true);
        }
        // The names are controls-100.png and controls-200.png, so the two scales do not overwrite
        // each other.
        const auto file = dir.getChildFile ("controls-" + juce::String (juce::roundToInt (scale * 100)) + ".png");
        EXPECT_TRUE (OX4Test::writePng (image, file)) << file.getFullPathName();
    }
}
