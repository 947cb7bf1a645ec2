// The part rack: row layout and looks as tables, selection, the row menu with its
// "Load Preset..." and "Set to Empty" items above each control's parameter menu.

#include "ui/editor/rack/ChannelRack.h"
#include "ui/support/GuiTestSupport.h"
#include "ui/support/ProcessorRig.h"
#include "common/MessageLoop.h"

namespace
{
// Flattens a menu into one string per entry, so a whole menu can be compared in order. Brackets
// keep a section header apart from an item of the same text. A sub-menu counts as one entry,
// because the iterator does not descend by default.
juce::StringArray itemTexts (const juce::PopupMenu& menu)
{
    juce::StringArray texts;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        texts.add (item.isSeparator ? juce::String ("---") : item.isSectionHeader ? "[" + item.text + "]" : item.text);
    }
    return texts;
}

// Gives false for a disabled item and also for a text the menu lacks, so a false answer means
// something only once itemTexts has shown that the item is there.
bool itemEnabled (const juce::PopupMenu& menu, const juce::String& text)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text == text)
            return it.getItem().isEnabled;
    return false;
}

// Runs the action directly, with no menu on screen. A text without a match, or an item without an
// action, is passed over silently.
void trigger (const juce::PopupMenu& menu, const juce::String& text)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text == text && it.getItem().action)
            it.getItem().action();
}

struct Rack : ProcessorRig
{
    std::unique_ptr<ChannelRack> rack;
    juce::PopupMenu shown;
    int menusShown = 0;

    void SetUp() override
    {
        ProcessorRig::SetUp();
        rack = std::make_unique<ChannelRack> (processor);
        // Takes the place of the real popup. The menu is copied, so its items can still be
        // inspected and triggered after the rack's handler has returned.
        rack->presentMenu = [this] (const juce::PopupMenu& menu, juce::Component&)
        {
            shown = menu;
            ++menusShown;
        };
        rack->setBounds (0, 0, 240, 16 * 34);
    }
};
} // namespace

TEST (RackRules, RowLayoutAndLookTables)
{
    const auto a = layoutRackRow ({ 0, 0, 240, 34 });
    // withY replaces the 1 by 2: a 30 pixel square centred in a 34 pixel row leaves 2 pixels above
    // and below.
    EXPECT_EQ (a.number, juce::Rectangle<int> (2, 1, 30, 30).withY (2));
    // Seen from the right edge: solo ends at 238, mute at 210 and the knob at 180. The name fills
    // what is left, from 36 to 148, 4 pixels clear of the number and of the knob.
    EXPECT_EQ (a.solo, juce::Rectangle<int> (212, 4, 26, 26));
    EXPECT_EQ (a.mute, juce::Rectangle<int> (184, 4, 26, 26));
    EXPECT_EQ (a.knob, juce::Rectangle<int> (152, 3, 28, 28));
    EXPECT_EQ (a.name, juce::Rectangle<int> (36, 1, 112, 32));
    const auto low = layoutRackRow ({ 0, 0, 240, 20 });   // inner height 18: squares shrink to it
    EXPECT_EQ (low.number.getWidth(), 18);
    EXPECT_EQ (low.knob.getHeight(), 18);
    EXPECT_EQ (low.solo.getWidth(), 18);
    // The squares alone need 30 + 28 + 26 + 26 = 110 pixels, so at width 40 the name must come out
    // empty, not with a negative width.
    const auto narrow = layoutRackRow ({ 0, 0, 40, 34 });
    EXPECT_TRUE (narrow.name.isEmpty());

    struct Case
    {
        bool selected, assigned;
        const char* preset;
        juce::uint32 background, numberText, nameColour;
        const char* name;
    };
    // Selection decides the number's colours whether or not the part is assigned, while the name's
    // colour follows assignment alone. The preset name shows only for an assigned part that has
    // one: "Old" on an unassigned part still reads "(empty)".
    const std::vector<Case> cases {
        { true, false, "", 0xbf9ccbf0, 0xff000000, 0xb8aeb6c1, "(empty)" },
        { true, true, "Bell", 0xbf9ccbf0, 0xff000000, 0xebf3f6f9, "Bell" },
        { false, true, "", 0x73000000, 0xfff3f6f9, 0xebf3f6f9, "(empty)" },
        { false, false, "Old", 0x33000000, 0xbfaeb6c1, 0xb8aeb6c1, "(empty)" },
    };
    for (const auto& c : cases)
    {
        const auto look = rackRowLook (c.selected, c.assigned, c.preset);
        EXPECT_EQ (look.numberBackground.getARGB(), c.background);
        EXPECT_EQ (look.numberText.getARGB(), c.numberText);
        EXPECT_EQ (look.nameColour.getARGB(), c.nameColour);
        EXPECT_EQ (look.name, c.name);
    }
}

TEST_F (Rack, RowsShowTheirPartsAndClicksSelect)
{
    processor.loadInitSound (2);
    // The part must be selected before it is named, because the name goes to whichever part is
    // being edited.
    processor.selectEditedPart (2);
    processor.setEditedPartPresetName ("Bell");
    rack->refreshRows();
    auto& row = rack->getRow (2);
    EXPECT_EQ (row.getNameLabel().getText(), "Bell");
    EXPECT_EQ (rack->getRow (5).getNameLabel().getText(), "(empty)");
    EXPECT_EQ (row.getNumberButton().findColour (juce::TextButton::buttonColourId).getARGB(), 0xbf9ccbf0u);
    EXPECT_EQ (row.getBounds(), juce::Rectangle<int> (0, 68, 240, 34));

    // The number button and the row background select; the name lets clicks through.
    rack->getRow (7).getNumberButton().triggerClick();
    // triggerClick only posts the click, so the message loop has to run before the result can be
    // read. The direct mouseDown call below needs no such wait.
    runMessageLoop (20);
    EXPECT_EQ (processor.getEditedPart(), 7);
    rack->getRow (9).mouseDown (OX4Test::mouseEvent (rack->getRow (9), { 60.0f, 10.0f }, OX4Test::leftButton()));
    EXPECT_EQ (processor.getEditedPart(), 9);
    bool clicks = true, childClicks = true;
    row.getNameLabel().getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks);
    // Part 2 is assigned but no longer selected, so after the refresh its number takes the
    // background of the table's third case.
    rack->refreshRows();
    EXPECT_EQ (row.getNumberButton().findColour (juce::TextButton::buttonColourId).getARGB(), 0x73000000u);

    // The knob, M and S are the part's mixer parameters.
    row.getKnob().setValue (-6.0, juce::sendNotificationSync);
    // Rows count from 0 and parameter names from 1: row 2 drives "part3Level".
    EXPECT_EQ (processor.getParameterTree().getRawParameterValue ("part3Level")->load(), -6.0f);
    row.getMuteButton().triggerClick();
    runMessageLoop (20);
    EXPECT_EQ (processor.getParameterTree().getRawParameterValue ("part3Mute")->load(), 1.0f);
}

TEST_F (Rack, TheRowMenuComesFirstAndSetToEmptyEmptiesThePart)
{
    auto& row = rack->getRow (0);
    // Right-click on the number button: the three row items only.
    row.mouseDown (OX4Test::mouseEvent (row.getNumberButton(), { 5.0f, 5.0f }, OX4Test::rightButton()));
    ASSERT_EQ (menusShown, 1);
    EXPECT_EQ (itemTexts (shown), juce::StringArray ({ "[Part 1]", "Load Preset...", "Set to Empty" }));
    EXPECT_FALSE (itemEnabled (shown, "Set to Empty"));   // never assigned, no name
    EXPECT_EQ (processor.getEditedPart(), 0);

    // On a bound control: the row items, a separator, then that parameter's own menu.
    for (int i = 0; i < 3; ++i)
    {
        const auto texts = itemTexts (row.getBinder (i)->buildMenu());
        // More than four entries means that at least one parameter item follows the separator.
        ASSERT_GT (texts.size(), 4);
        EXPECT_EQ (texts[0], "[Part 1]");
        EXPECT_EQ (texts[1], "Load Preset...");
        EXPECT_EQ (texts[2], "Set to Empty");
        EXPECT_EQ (texts[3], "---");
    }
    EXPECT_EQ (row.getBinder (0)->getParamId(), "part1Level");
    EXPECT_EQ (row.getBinder (2)->getParamId(), "part1Solo");

    int requested = -1;
    rack->onLoadPresetRequest = [&] (int part) { requested = part; };
    rack->getRow (4).mouseDown (OX4Test::mouseEvent (rack->getRow (4), { 60.0f, 5.0f }, OX4Test::rightButton()));
    trigger (shown, "Load Preset...");
    EXPECT_EQ (requested, 4);

    // An assigned part with a name: emptied through the menu.
    processor.loadInitSound (0);
    processor.setEditedPartPresetName ("Lead");
    processor.setParam (0, "part1Level", -3.0f, false);
    // Gives the part an edit that could be undone, so that canUndo being false further down shows
    // that emptying dropped it. The level set above must survive instead.
    processor.beginUndoableEdit();
    processor.setPartParam (0, "filterCutoff", 800.0f);
    processor.endUndoableEdit ("x");
    row.mouseDown (OX4Test::mouseEvent (row, { 60.0f, 5.0f }, OX4Test::rightButton()));
    EXPECT_TRUE (itemEnabled (shown, "Set to Empty"));
    trigger (shown, "Set to Empty");
    // No refreshRows comes in between: the menu action itself has to bring the row up to date.
    EXPECT_EQ (row.getNameLabel().getText(), "(empty)");
    EXPECT_EQ (row.getNameLabel().findColour (juce::Label::textColourId).getARGB(), 0xb8aeb6c1u);
    EXPECT_FALSE (processor.canUndo());
    EXPECT_EQ (processor.getParameterTree().getRawParameterValue ("part1Level")->load(), -3.0f);
    EXPECT_EQ (row.getKnob().getValue(), -3.0);

    // A menu answered after its row is gone does nothing.
    row.mouseDown (OX4Test::mouseEvent (row, { 60.0f, 5.0f }, OX4Test::rightButton()));
    // The copied menu outlives the rack, so both actions run when the row they were built for is
    // already destroyed.
    const auto late = shown;
    rack.reset();
    trigger (late, "Load Preset...");
    trigger (late, "Set to Empty");
}
