/*
 * Drives ParamControl, the widget wrapper for one parameter, against a real processor. Tests
 * change the model and call refreshFromModel to check what is shown, or act on the slider, combo
 * or toggle and check the parameter value and the undo history. Synchronous notifications make the
 * handlers run inside the call, so results can be read on the next line. In these tests the first
 * user edit takes the history from 0 to 2 entries and a later one adds 1. The last tests count
 * host gestures, which must be closed as often as they are opened.
 */
#include "ui/foundation/ComponentKeys.h"
#include "ui/foundation/HelpTexts.h"
#include "ui/foundation/OX4LookAndFeel.h"
#include "ui/foundation/ParamControl.h"

#include "params/FxParamCatalogue.h"
#include "params/QuickControlParameter.h"
#include "ui/support/GuiTestSupport.h"
#include "ui/support/ProcessorRig.h"

#include <gtest/gtest.h>

using OX4Test::leftButton;
using OX4Test::mouseEvent;
using OX4Test::rightButton;

namespace
{
// Builds controls on the rig's processor. The tests hold them in locals, so they are destroyed
// before the processor they refer to.
struct ControlFixture : ProcessorRig
{
    std::unique_ptr<ParamControl> make (const juce::String& id, const juce::String& caption, int w = 80, int h = 40)
    {
        auto control = std::make_unique<ParamControl> (processor, id, caption);
        control->setBounds (0, 0, w, h);
        return control;
    }
};

// Counts gesture starts and ends separately, so a test can tell a gesture still open from one
// closed twice. Tests must remove it from the parameter before it goes out of scope.
struct GestureCounter : juce::AudioProcessorParameter::Listener
{
    int begun = 0, ended = 0;
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int, bool starting) override { (starting ? begun : ended)++; }
};

// Searches the catalogue for the spec and also reports its position within its own effect's list,
// which decides the slot parameter it uses. A misspelt id throws, so the test fails at once; index
// is then left as it was.
const FxParamSpec& specById (const char* id, int& index)
{
    for (const auto& specs : getFxParamCatalogue())
        for (size_t i = 0; i < specs.size(); ++i)
            if (juce::String (specs[i].id) == id)
            {
                index = static_cast<int> (i);
                return specs[i];
            }
    throw std::runtime_error ("no such effect parameter");
}
} // namespace

TEST_F (ControlFixture, EachParameterKindGetsItsWidget)
{
    EXPECT_NE (make ("filterCutoff", "Cutoff")->getSlider(), nullptr);
    EXPECT_NE (make ("osc1Wave", "Wave")->getCombo(), nullptr);
    EXPECT_NE (make ("oscSync", "Sync")->getToggle(), nullptr);
    const auto host = make ("masterTranspose", "Transpose");
    // A parameter that does not belong to a part has no binding, so callers must expect
    // getBinding() to return null.
    EXPECT_FALSE (host->isPerPart());
    EXPECT_EQ (host->getBinding(), nullptr);
    const auto slider = make ("filterCutoff", "Cutoff");
    // The slider itself carries the parameter id, so it can be identified without going through
    // its control.
    EXPECT_EQ (slider->getSlider()->getProperties()[OX4Keys::menuParamId].toString(), "filterCutoff");
}

TEST_F (ControlFixture, LedTogglesShowTheCaptionInUpperCaseWithoutTrailingOn)
{
    // Only a separate trailing word "on" is dropped, in either case and after trimming: " Arp on "
    // becomes "ARP". "ON" alone stays, as removing it would leave the button blank.
    const std::pair<const char*, const char*> cases[] = {
        { "HP/LP On", "HP/LP" }, { "ON", "ON" }, { "Ping-Pong", "PING-PONG" }, { "Mid On", "MID" }, { " Arp on ", "ARP" },
    };
    for (const auto& [caption, shown] : cases)
    {
        const auto control = make ("oscSync", caption);
        EXPECT_EQ (control->getToggle()->getButtonText(), shown) << caption;
        EXPECT_TRUE (control->getToggle()->getProperties().contains (OX4Keys::ledButton));
        EXPECT_FALSE (control->getCaptionLabel().isVisible());
    }
}

TEST_F (ControlFixture, VoicesComboFoldsModeAndPolyphony)
{
    // One combo edits two parameters. Choice 0 of polyVoices means a single voice, and voiceMode
    // then picks Mono or Legato; choices 1 to 3 are 4, 8 and 16 voices.
    const auto control = make ("polyVoices", "Voices");
    auto* combo = control->getCombo();
    ASSERT_NE (combo, nullptr);
    juce::StringArray items;
    for (int i = 0; i < combo->getNumItems(); ++i)
        items.add (combo->getItemText (i));
    EXPECT_EQ (items.joinIntoString (","), "Mono,Legato,4,8,16");

    struct Case
    {
        float poly, mode;
        const char* shown;
    };
    // voiceMode counts only while polyVoices is 0: { 2, 1 } shows "8" just as { 2, 0 } does.
    for (const auto& c : { Case { 0, 1, "Legato" }, Case { 2, 0, "8" }, Case { 2, 1, "8" }, Case { 3, 0, "16" }, Case { 0, 0, "Mono" } })
    {
        processor.setPartParam (0, "polyVoices", c.poly);
        processor.setPartParam (0, "voiceMode", c.mode);
        control->refreshFromModel();
        EXPECT_EQ (combo->getText(), c.shown) << c.poly << " " << c.mode;
    }

    processor.setPartParam (0, "voiceMode", 1.0f);
    // Item ids count from 1, so id 4 is the fourth entry. Picking a voice count must leave
    // voiceMode alone.
    combo->setSelectedId (4, juce::sendNotificationSync);   // "8": polyphony 2, mode unchanged
    EXPECT_EQ (value ("polyVoices"), 2.0f);
    EXPECT_EQ (value ("voiceMode"), 1.0f);
    EXPECT_EQ (historySize(), 2);
    // Mono has to write voiceMode too; with it still at 1, the combo would show Legato.
    combo->setSelectedId (1, juce::sendNotificationSync);   // "Mono"
    EXPECT_EQ (value ("polyVoices"), 0.0f);
    EXPECT_EQ (value ("voiceMode"), 0.0f);
    EXPECT_EQ (historySize(), 3);   // both writes are one entry
    // Pasted text is matched against the items without regard to case; "32" is no item, so it is
    // refused.
    EXPECT_TRUE (control->pasteValueText (control->getParameter(), "legato"));
    EXPECT_EQ (value ("voiceMode"), 1.0f);
    EXPECT_FALSE (control->pasteValueText (control->getParameter(), "32"));
}

TEST (TypedSliderValues, UnitsDecideHowTextIsRead)
{
    struct Case
    {
        const char* text;   // UTF-8
        double start, end;
        const char* unit;
        std::optional<double> expected;
    };
    // Text is read by unit, then limited to the range: "2,5 kHz" gives 2500, and "-100" for a
    // cutoff gives 20. "Limit" means the top value only for a ratio. Milliseconds are converted to
    // seconds even where the unit is empty, as for 0.0001 to 5. Text that is no plain decimal
    // number, such as "0x10" or "1e", gives no value at all instead of a limit of the range.
    const Case cases[] = {
        { "Limit", 1.0, 21.0, ":1", 21.0 },
        { "LIMIT 20", 1.0, 21.0, ":1", 21.0 },
        { "4:1", 1.0, 21.0, ":1", 4.0 },
        { "limit", -12.0, 24.0, "dB", std::nullopt },
        { "250 ms", 0.0001, 5.0, "", 0.25 },
        { "2", 0.0001, 5.0, "", 2.0 },
        { "250 ms", 0.0, 5.0, "s", 0.25 },
        { "0,25 s", 0.0, 5.0, "s", 0.25 },
        { "-100", 20.0, 20000.0, "Hz", 20.0 },
        { "99999", 20.0, 20000.0, "Hz", 20000.0 },
        { "2,5 kHz", 20.0, 20000.0, "Hz", 2500.0 },
        { "50%", 0.0, 1.0, "%", 0.5 },
        { "\xe2\x88\x92" "7.5", -24.0, 24.0, "semi", -7.5 },
        { "inf", 20.0, 20000.0, "Hz", std::nullopt },
        { "0x10", 20.0, 20000.0, "Hz", std::nullopt },
        { "--5", -24.0, 24.0, "semi", std::nullopt },
        { "e5", 20.0, 20000.0, "Hz", std::nullopt },
        { "1e", 20.0, 20000.0, "Hz", std::nullopt },
        { "", 20.0, 20000.0, "Hz", std::nullopt },
    };
    for (const auto& c : cases)
    {
        // The table may hold bytes beyond ASCII, such as the three-byte minus sign, so they are
        // decoded explicitly. That literal is split before "7.5" because the hex escape would
        // otherwise take in the 7.
        const auto text = juce::String::fromUTF8 (c.text);
        const auto parsed = parseTypedSliderValue (text, c.start, c.end, c.unit);
        // Must be an ASSERT: once both sides agree, checking parsed alone is enough to dereference
        // expected as well.
        ASSERT_EQ (parsed.has_value(), c.expected.has_value()) << text << " " << c.unit;
        if (parsed.has_value())
            EXPECT_NEAR (*parsed, *c.expected, 1e-9) << text << " " << c.unit;
    }
}

TEST_F (ControlFixture, UnreadableTextTypedIntoTheValueBoxChangesNothing)
{
    // Runs with the linear slider and again with the knob, as both forms have an editable value
    // box.
    for (const bool knob : { false, true })
    {
        const auto control = make ("filterCutoff", "Cutoff", 160, 90);
        if (knob)
            control->setKnobStyle (1);
        // Relies on the value box being the slider's first child; the assertion stops the test if
        // that changes.
        auto* box = dynamic_cast<juce::Label*> (control->getSlider()->getChildComponent (0));
        ASSERT_NE (box, nullptr);
        processor.setPartParam (0, "filterCutoff", 777.0f);
        control->refreshFromModel();
        // Taken after the starting value is shown, so a later difference can only come from the
        // typed text.
        const int entries = historySize();
        for (const char* text : { "inf", "0x10", "--5", "e5", "1e", "abc" })
        {
            box->setText (text, juce::sendNotificationSync);
            EXPECT_FLOAT_EQ (value ("filterCutoff"), 777.0f) << text;
            EXPECT_EQ (historySize(), entries) << text;
            // Refused text must not stay in the box: it returns to the formatted current value.
            EXPECT_EQ (box->getText(), control->getSlider()->getTextFromValue (777.0)) << text;
        }
        box->setText (juce::String::fromUTF8 ("1,5 kHz"), juce::sendNotificationSync);
        EXPECT_NEAR (value ("filterCutoff"), 1500.0f, 0.01f);
        EXPECT_GT (historySize(), entries);
    }
}

TEST_F (ControlFixture, KnobValueBoxFollowsTheControlWidth)
{
    // The value box is as wide as the control but not below 24 px, so a 20 px control still gets
    // 24.
    for (const auto& [width, box] : { std::pair { 20, 24 }, std::pair { 80, 80 } })
    {
        const auto control = make ("filterCutoff", "Cutoff", width, 90);
        control->setKnobStyle (1);
        // make() set the bounds before the knob style was chosen, so the layout is run again by
        // hand.
        control->resized();
        EXPECT_EQ (control->getSlider()->getTextBoxWidth(), box) << width;
        EXPECT_EQ (control->getCaptionLabel().getText(), "CUTOFF");
        EXPECT_EQ (static_cast<int> (control->getSlider()->getProperties()[OX4Keys::knobTopInset]), 12);
    }
    const auto combo = make ("osc1Wave", "Wave");
    combo->setKnobStyle (1);   // no slider: nothing changes
    EXPECT_FALSE (combo->isKnob());
}

TEST_F (ControlFixture, EveryValueBoxShowsTheOneValueFont)
{
    // Returns the font height of the first label inside the slider, or 0 if there is none, which
    // fails the comparison.
    const auto boxFontHeight = [] (juce::Slider& slider) {
        for (auto* child : slider.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return label->getFont().getHeight();
        return 0.0f;
    };
    // With the framework's own look (as before the editor sets its look) and with the
    // instrument's: linear sliders, knobs and compact rotaries alike.
    OX4LookAndFeel lookAndFeel;
    // The casts give both list entries one type; without them the list's element type could not be
    // deduced.
    for (auto* look : { static_cast<juce::LookAndFeel*> (nullptr), static_cast<juce::LookAndFeel*> (&lookAndFeel) })
    {
        // Form 0 stays a linear slider, 1 becomes a knob and 2 a compact rotary.
        for (const int form : { 0, 1, 2 })
        {
            const auto control = make ("osc1Tune", "Tune", 60, 70);
            control->setLookAndFeel (look);
            if (form == 1)
                control->setKnobStyle (2);
            if (form == 2)
                control->setCompact();
            // Differs from the 60 by 70 set in make(), so JUCE calls resized() again with the look
            // and form in place.
            control->setBounds (0, 0, 64, 72);
            EXPECT_FLOAT_EQ (boxFontHeight (*control->getSlider()), 10.5f) << form;
            control->setLookAndFeel (nullptr);
        }
    }
    // A slider outside any control gets the value font from the look.
    juce::Slider plain (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::TextBoxBelow);
    plain.setLookAndFeel (&lookAndFeel);
    EXPECT_FLOAT_EQ (boxFontHeight (plain), 10.5f);
    plain.setLookAndFeel (nullptr);
}

TEST_F (ControlFixture, TheSectionLayoutKeepsItsHeightOnTheControl)
{
    const auto control = make ("osc1Tune", "Tune", 64, 72);
    EXPECT_EQ (control->getLayoutHeight(), 0);
    EXPECT_FALSE (control->isCompact());
    control->setCompact();
    EXPECT_TRUE (control->isCompact());
    // The return value tells whether the height changed, so setting 36 a second time gives false.
    EXPECT_TRUE (control->setLayoutHeight (36));
    EXPECT_FALSE (control->setLayoutHeight (36));
    EXPECT_EQ (control->getLayoutHeight(), 36);
    // The compact value box spans the control.
    EXPECT_EQ (control->getValueBoxWidth(), 64);
    EXPECT_EQ (control->getSlider()->getTextBoxWidth(), 64);
}

TEST_F (ControlFixture, EffectSlotControlsShowAndWriteTheSpecsUnits)
{
    int index = 0;
    const auto& spec = specById ("fxCompRatio", index);
    // The slot argument counts from 0 and the id from 1: slot 2 gives "fxSlot3P...", and the
    // position in the effect's list is likewise raised by one.
    ParamControl control (processor, 2, index, spec);
    EXPECT_EQ (control.paramId, "fxSlot3P" + juce::String (index + 1));
    EXPECT_EQ (control.getHelpText(), findFxHelpText ("fxCompRatio"));
    control.setValueAsUserEdit (4.0);
    // The control speaks the spec's units, here a ratio of 4, while the slot parameter stores the
    // normalised value. Reading it back allows a small conversion error.
    EXPECT_NEAR (value (control.paramId), spec.toNormalised (4.0f), 1e-6);
    EXPECT_NEAR (control.getCurrentValue(), 4.0, 0.05);
    EXPECT_EQ (historySize(), 2);
}

TEST_F (ControlFixture, ToggleClicksAndComboSelectionsAreOneEntryEach)
{
    const auto sync = make ("oscSync", "Sync");
    sync->getToggle()->setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (value ("oscSync"), 1.0f);
    EXPECT_EQ (historySize(), 2);

    const auto wave = make ("osc1Wave", "Wave");
    // Combo ids start at 1 and choice values at 0, so id 3 stores 2.
    wave->getCombo()->setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (value ("osc1Wave"), 2.0f);
    EXPECT_EQ (historySize(), 3);

    // Effect-slot switches and choices write the effect parameter's normalised values.
    for (int kind = 1; kind < 9; ++kind)
        for (int index = 0; index < static_cast<int> (getFxParamCatalogue()[(size_t) kind].size()); ++index)
        {
            const auto& spec = getFxParamCatalogue()[(size_t) kind][(size_t) index];
            ParamControl control (processor, 0, index, spec);
            // Read after the control is built, so only the edit below is counted.
            const int before = historySize();
            if (auto* toggle = control.getToggle())
            {
                toggle->setToggleState (! toggle->getToggleState(), juce::sendNotificationSync);
                EXPECT_EQ (value (control.paramId), spec.toNormalised (toggle->getToggleState() ? 1.0f : 0.0f)) << spec.id;
            }
            else if (auto* combo = control.getCombo())
            {
                // Picks an item other than the current one, because selecting the same id again
                // would send no change and write nothing.
                const int item = combo->getSelectedId() == 1 ? 2 : 1;
                combo->setSelectedId (item, juce::sendNotificationSync);
                EXPECT_EQ (value (control.paramId), spec.toNormalised (static_cast<float> (item - 1))) << spec.id;
            }
            else
            {
                // Sliders are skipped; without this they would reach the history check with no
                // edit made.
                continue;
            }
            EXPECT_EQ (historySize(), before + 1) << spec.id;
            control.refreshFromModel();
        }
}

TEST_F (ControlFixture, PollingNeverWritesBack)
{
    const auto control = make ("filterCutoff", "Cutoff");
    int changes = 0;
    control->getSlider()->onValueChange = [&changes] { ++changes; };   // replaces the binding's handler
    processor.setPartParam (0, "filterCutoff", 3000.0f);
    // Refreshing twice covers both a changed and an unchanged model value; neither may fire the
    // slider's change handler or add history.
    control->refreshFromModel();
    control->refreshFromModel();
    EXPECT_NEAR (control->getSlider()->getValue(), 3000.0, 0.5);
    EXPECT_EQ (changes, 0);
    EXPECT_EQ (historySize(), 0);
}

TEST_F (ControlFixture, CaptionClickRunsOnAClickAndOpensThePartnersMenuOnARightClick)
{
    const auto ratio = make ("fmOp1Ratio", "Ratio", 60, 90);
    const auto fixed = make ("fmOp1Fixed", "Fixed", 60, 20);
    ratio->setKnobStyle (1);
    int clicks = 0, partnerMenus = 0, ownMenus = 0;
    ratio->setCaptionClickAction ([&clicks] { ++clicks; }, "tip", fixed.get());
    // Replacing the presenters counts the menus instead of opening them, and shows which of the
    // two controls was asked.
    fixed->menuPresenter = [&partnerMenus] (const juce::PopupMenu&, const juce::PopupMenu::Options&) { ++partnerMenus; };
    ratio->menuPresenter = [&ownMenus] (const juce::PopupMenu&, const juce::PopupMenu::Options&) { ++ownMenus; };
    auto* slider = ratio->getSlider();

    // Events are handed to the control with its slider as their source, the way a mouse listener
    // on a child receives them.
    const auto click = [&] (juce::Point<float> at, juce::ModifierKeys mods, bool dragged) {
        ratio->mouseDown (mouseEvent (*slider, at, mods));
        ratio->mouseUp (mouseEvent (*slider, at, mods, 1, dragged));
    };
    click ({ 30, 5 }, leftButton(), false);
    EXPECT_EQ (clicks, 1);
    click ({ 30, 5 }, leftButton(), true);    // a drag from the caption turns the knob instead
    click ({ 30, 50 }, leftButton(), false);  // not on the caption
    EXPECT_EQ (clicks, 1);
    // Same button, two places: on the caption it opens the partner's menu, on the knob the
    // control's own.
    click ({ 30, 5 }, rightButton(), false);
    click ({ 30, 50 }, rightButton(), false);
    EXPECT_EQ (partnerMenus, 1);
    EXPECT_EQ (ownMenus, 1);
    // The caption's tip is put in front of the slider's existing tooltip, with a blank line
    // between them.
    EXPECT_TRUE (slider->getTooltip().startsWith ("tip\n\n"));

    // A right-click inside the open value-box editor keeps the editor's own menu.
    juce::TextEditor editor;
    ratio->mouseDown (mouseEvent (editor, { 1, 1 }, rightButton()));
    EXPECT_EQ (ownMenus, 1);
}

TEST_F (ControlFixture, DragOnAQuickControlTargetHoldsOneHostGesture)
{
    processor.linkQuickControl (0, 2, "filterCutoff");
    auto* qc = processor.getQuickControl (0, 2).qcParam;
    ASSERT_NE (qc, nullptr);
    GestureCounter counter;
    qc->addListener (&counter);

    const auto control = make ("filterCutoff", "Cutoff", 60, 90);
    control->setKnobStyle (1);
    auto* slider = control->getSlider();
    slider->mouseDown (mouseEvent (*slider, { 10, 40 }, leftButton()));
    // After a drag the gesture must still be open: begun once, not ended until the mouse button is
    // released.
    slider->mouseDrag (mouseEvent (*slider, { 60, 40 }, leftButton(), 1, true));
    EXPECT_EQ (counter.begun, 1);
    EXPECT_EQ (counter.ended, 0);
    slider->mouseUp (mouseEvent (*slider, { 60, 40 }, leftButton(), 1, true));
    EXPECT_EQ (counter.ended, 1);
    EXPECT_FALSE (processor.getQuickControl (0, 2).inGesture.load());
    // The counter is local while the parameter belongs to the fixture's processor, so it has to be
    // detached here.
    qc->removeListener (&counter);
}

TEST_F (ControlFixture, HostSliderDestroyedMidDragEndsItsGesture)
{
    auto* level = processor.getParameterTree().getParameter ("part1Level");
    GestureCounter counter;
    level->addListener (&counter);
    {
        // The inner scope destroys the attachment and then the slider while the button is still
        // down, with no mouseUp to close the gesture.
        PatchSlider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
        slider.setBounds (0, 0, 200, 20);
        GestureSafeSliderAttachment attachment (processor.getParameterTree(), "part1Level", slider);
        slider.mouseDown (mouseEvent (slider, { 10, 10 }, leftButton()));
        EXPECT_EQ (counter.begun, 1);
    }
    // Exactly one end is required: none would leave the host with an open gesture, and two would
    // not match the single start.
    EXPECT_EQ (counter.ended, 1);
    level->removeListener (&counter);
}
