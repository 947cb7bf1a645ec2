/*
 * Builds the parameter context menu for a live processor and checks it without opening a window. A
 * request made from the processor, a parameter id and a flag for the value items becomes a
 * juce::PopupMenu, whose entries are read as text or run by calling their actions directly. The
 * effects are then read back from the processor: part values, undo history, quick control links
 * and MIDI bindings. Two hooks replace the visible UI: a presenter receives the menu, and a dialog
 * opener answers "Enter value...". The opener is set through a free function and outlives a test,
 * so tests that install one clear it at their end.
 */
#include "ui/foundation/ComponentKeys.h"
#include "ui/foundation/ParamMenu.h"
#include "ui/foundation/ParamControl.h"

#include "ui/support/GuiTestSupport.h"
#include "ui/support/ProcessorRig.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
// The menu's top-level entries: texts, "---" for separators, "> " before submenu titles.
juce::StringArray itemsOf (const juce::PopupMenu& menu)
{
    juce::StringArray items;
    // Without a second argument the iterator stays on the top level, so a submenu adds its title
    // but not its contents.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        items.add (item.isSeparator ? "---" : (item.subMenu != nullptr ? "> " + item.text : item.text));
    }
    return items;
}

// Returns the first item with exactly this text, or null. The pointer refers into the menu and is
// valid only while that menu lives unchanged.
const juce::PopupMenu::Item* findItem (const juce::PopupMenu& menu, const juce::String& text)
{
    // The true makes the search descend into submenus, which is how "QC 3" is found from the full
    // parameter menu.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().text == text)
            return &it.getItem();
    return nullptr;
}

// Runs an item's action synchronously, as a click on it would. A failed ASSERT leaves only this
// helper, so the calling test carries on with its own checks.
void choose (const juce::PopupMenu& menu, const juce::String& text)
{
    const auto* item = findItem (menu, text);
    ASSERT_NE (item, nullptr) << text;
    ASSERT_TRUE (item->action != nullptr) << text;
    item->action();
}

struct MenuFixture : ProcessorRig
{
    // Builds a new menu on each call, because the items depend on the state at that moment: a
    // pending MIDI learn or a new binding shows only in a menu built afterwards.
    juce::PopupMenu menuFor (const juce::String& id, bool valueItems = true)
    {
        return buildParamMenu (makeParamMenuRequest (processor, id, valueItems));
    }
};

const juce::StringArray kQcTitle { "> Assign to Quick Control (part 3)" };
} // namespace

TEST_F (MenuFixture, ItemListsFollowTheParameterKind)
{
    // Parts count from 0 here and from 1 in the menu, so part 2 gives the title "part 3".
    processor.selectEditedPart (2);
    struct Case
    {
        const char* id;
        bool valueItems;
        juce::StringArray expected;
    };
    // One row for each kind of menu. A continuous parameter has "Enter value...", while the wave
    // choice and the sync switch do not. Turning the value items off leaves MIDI learn and quick
    // controls, part1Level has no quick control submenu, and an unknown id gives an empty menu.
    // Separators are listed too, so a doubled or trailing one fails.
    const Case cases[] = {
        { "filterCutoff", true,
          { "Reset to default", "Copy value", "Paste value", "---", "Enter value...", "---", "Learn MIDI CC", "---",
            "> Assign to Quick Control (part 3)" } },
        { "osc1Wave", true,
          { "Reset to default", "Copy value", "Paste value", "---", "Learn MIDI CC", "---", "> Assign to Quick Control (part 3)" } },
        { "oscSync", true,
          { "Reset to default", "Copy value", "Paste value", "---", "Learn MIDI CC", "---", "> Assign to Quick Control (part 3)" } },
        { "filterCutoff", false, { "Learn MIDI CC", "---", "> Assign to Quick Control (part 3)" } },
        { "part1Level", true, { "Reset to default", "Copy value", "Paste value", "---", "Enter value...", "---", "Learn MIDI CC" } },
        { "noSuchParameter", true, {} },
    };
    // Comparing joined strings checks order and count together and prints both complete lists on a
    // failure.
    for (const auto& c : cases)
        EXPECT_EQ (itemsOf (menuFor (c.id, c.valueItems)).joinIntoString ("|"), c.expected.joinIntoString ("|")) << c.id;
}

TEST_F (MenuFixture, QuickControlItemsShowTheLinksAndLinkThroughTheProcessor)
{
    processor.selectEditedPart (2);
    // The arguments are part, slot and target. Slots count from 0, so slots 1 and 4 appear as "QC
    // 2" and "QC 5".
    processor.linkQuickControl (2, 1, "filterCutoff");
    processor.linkQuickControl (2, 4, "filterCutoff");
    const auto sub = buildQuickControlSubmenu (processor, "filterCutoff");
    int index = 0;
    for (juce::PopupMenu::MenuItemIterator it (sub); it.next(); ++index)
    {
        const bool assigned = index == 1 || index == 4;
        EXPECT_EQ (it.getItem().text, "QC " + juce::String (index + 1) + (assigned ? "  (assigned)" : ""));
        EXPECT_EQ (it.getItem().isTicked, assigned);
        EXPECT_TRUE (it.getItem().isEnabled);
    }
    // Guards the loop above, which would pass without checking anything if the submenu were empty.
    EXPECT_EQ (index, 8);

    // Slot 2 is still free, so its text has no "(assigned)" suffix and the exact search for "QC 3"
    // matches.
    choose (menuFor ("filterReso"), "QC 3");
    EXPECT_EQ (processor.getQuickControl (2, 2).targetId, "filterReso");
    // The link goes to the edited part alone; the same slot of part 0 keeps its empty target.
    EXPECT_EQ (processor.getQuickControl (0, 2).targetId, "");
}

TEST_F (MenuFixture, MidiLearnItemsArmCancelAndClearThroughTheRouter)
{
    auto& router = processor.getParameterRouter();
    choose (menuFor ("filterCutoff"), "Learn MIDI CC");
    EXPECT_EQ (router.getPendingLearnParamId(), "filterCutoff");
    EXPECT_TRUE (itemsOf (menuFor ("filterCutoff")).contains ("Cancel MIDI learn (move a CC...)"));

    // Arming a second parameter replaces the first, as the router reports a single pending id.
    // Cancelling then leaves it empty.
    choose (menuFor ("filterReso"), "Learn MIDI CC");
    EXPECT_EQ (router.getPendingLearnParamId(), "filterReso");
    choose (menuFor ("filterReso"), "Cancel MIDI learn (move a CC...)");
    EXPECT_TRUE (router.getPendingLearnParamId().isEmpty());

    // Bindings are made by parameter index, so the id has to be translated first.
    const int index = router.indexOf ("filterCutoff");
    router.bind (74, index);
    router.bind (7, index);
    const auto items = itemsOf (menuFor ("filterCutoff"));
    EXPECT_TRUE (items.contains ("Clear MIDI CC 7"));
    EXPECT_FALSE (items.contains ("Clear MIDI CC 74"));
    // One clear item frees the parameter from both controller numbers; bindingOf gives -1 for a
    // number without a binding.
    choose (menuFor ("filterCutoff"), "Clear MIDI CC 7");
    EXPECT_EQ (router.bindingOf (7), -1);
    EXPECT_EQ (router.bindingOf (74), -1);
}

TEST_F (MenuFixture, ValueActionsWritePerPartValuesAsEditsAndHostValuesWithout)
{
    // Moves the value away from its default, so that the reset has something to change. This
    // direct write adds nothing to the undo history.
    processor.setPartParam (0, "filterCutoff", 500.0f);
    choose (menuFor ("filterCutoff"), "Reset to default");
    const auto* cutoff = processor.findPatchParam ("filterCutoff");
    // getDefaultValue is normalised to 0..1, while the fixture's value() is in the parameter's own
    // units, hence the conversion.
    EXPECT_NEAR (value ("filterCutoff"), cutoff->convertFrom0to1 (cutoff->getDefaultValue()), 0.01f);
    // A first edit takes the history from 0 to 2, not to 1.
    EXPECT_EQ (historySize(), 2);

    auto* level = processor.getParameterTree().getParameter ("part1Level");
    level->setValueNotifyingHost (0.1f);
    choose (menuFor ("part1Level"), "Reset to default");
    EXPECT_FLOAT_EQ (level->getValue(), level->getDefaultValue());
    // The size is still 2: resetting a host parameter changes its value but adds no entry.
    EXPECT_EQ (historySize(), 2);
}

TEST_F (MenuFixture, EnterValueWritesOneEntryOnlyForChangedText)
{
    // A headless stand-in for the alert window: shows what it was opened with, answers with OK
    // and the text given (or cancels when there is none).
    juce::String shownMessage, shownText;
    // An empty optional plays Cancel: the callback is not called. This differs from an empty
    // string, which would be passed on as entered text.
    std::optional<juce::String> answer;
    // The lambda captures this test's locals by reference, so it must be removed before they go
    // out of scope.
    setEnterValueDialogOpener ([&] (const juce::String& message, const juce::String& initial,
                                    std::function<void (const juce::String&)> onEntered) {
        shownMessage = message;
        shownText = initial;
        if (answer.has_value())
            onEntered (*answer);
    });
    processor.setPartParam (0, "filterCutoff", 500.0f);
    // The request is reused for all three answers; each call of onEnterValue opens the dialog
    // again.
    const auto request = makeParamMenuRequest (processor, "filterCutoff", true);

    request.onEnterValue();   // cancelled
    EXPECT_EQ (shownMessage, processor.findPatchParam ("filterCutoff")->getName (64));
    // Only the start is compared, which leaves the decimals and the unit to the parameter's own
    // formatting.
    EXPECT_TRUE (shownText.startsWith ("500"));
    // Spaces around the shown text do not count as a change. Without that rule, confirming the
    // dialog untouched could write a rounded value and add an undo entry.
    answer = " " + shownText + " ";   // unchanged text
    request.onEnterValue();
    EXPECT_EQ (historySize(), 0);

    answer = "1234";
    request.onEnterValue();
    EXPECT_NEAR (value ("filterCutoff"), 1234.0f, 0.01f);
    // The cancelled and the unchanged answers left the history at 0, so the 2 comes from this one
    // edit.
    EXPECT_EQ (historySize(), 2);
    setEnterValueDialogOpener ({});
}

TEST_F (MenuFixture, CopyUsesNineSignificantDigitsForFloats)
{
    auto* cutoff = processor.findPatchParam ("filterCutoff");
    auto* wave = processor.findPatchParam ("osc1Wave");
    // Nine significant digits are enough to restore any float exactly. 0.1f is really about
    // 0.1000000015, which gives 0.100000001.
    EXPECT_EQ (copyParamValueText (cutoff, 0.1f, "x"), "0.100000001");
    // Trailing zeros are dropped. The third argument, the display text, is ignored for a float but
    // is what gets copied for the wave choice below.
    EXPECT_EQ (copyParamValueText (cutoff, 440.0f, "x"), "440");
    EXPECT_EQ (copyParamValueText (wave, 0.0f, "Saw"), "Saw");
}

// Every way a text becomes a value: the paste reading itself, a control's paste, the menu's and
// the control's "Enter value...". Unreadable text writes nothing and records no undo entry.
TEST_F (MenuFixture, PasteAndEnterValueGrammar)
{
    struct Case
    {
        const char* id;
        const char* text;   // UTF-8
        // No value means the text must be refused.
        std::optional<float> value;
    };
    const juce::String minus = juce::String::charToString (0x2212);
    // Numbers outside a continuous range are clamped: "1e9" gives 20000 and "2,5" gives 20. A
    // choice refuses them instead, so "4" fails for osc1Wave while "2" selects index 2. One comma
    // counts as a decimal comma, but two, or a comma together with a dot, are refused. The minus
    // sign is a separate literal because a hex escape takes in all hex digits that follow: joined
    // to "3", the last byte would be read as \x923.
    const Case cases[] = {
        { "filterCutoff", "1e3", 1000.0f },
        { "filterCutoff", "1e9", 20000.0f },           // clamped to the range
        { "filterCutoff", "250 Hz", 250.0f },           // a unit: the parameter's own reading
        { "filterCutoff", "2.5 kHz", 2500.0f },
        { "filterCutoff", "2,5 kHz", 2500.0f },         // a decimal comma
        { "filterCutoff", "2,5", 20.0f },               // 2.5 Hz, clamped
        { "osc1Tune", "  -3.5 ", -3.5f },
        { "osc1Tune", "2,5", 2.5f },
        { "osc1Tune", "\xe2\x88\x92" "3", -3.0f },      // the typographic minus
        { "osc1Tune", "\xe2\x88\x92" "7 semi", -7.0f },
        { "osc1Tune", "+4.", 4.0f },
        { "osc1Tune", ".5", 0.5f },
        { "filterCutoff", "inf", std::nullopt },
        { "filterCutoff", "-inf", std::nullopt },
        { "filterCutoff", "0x10", std::nullopt },
        { "filterCutoff", "--5", std::nullopt },
        { "filterCutoff", "e5", std::nullopt },
        { "filterCutoff", "1e", std::nullopt },
        { "filterCutoff", "1e400", std::nullopt },
        { "filterCutoff", "1.5.3", std::nullopt },
        { "filterCutoff", "1,000.5", std::nullopt },
        { "filterCutoff", "1,2,3", std::nullopt },
        { "filterCutoff", "abc", std::nullopt },
        { "filterCutoff", "", std::nullopt },
        { "filterCutoff", "   ", std::nullopt },
        { "osc1Wave", "saw", 0.0f },
        { "osc1Wave", "TRIANGLE", 2.0f },
        { "osc1Wave", "2", 2.0f },
        { "osc1Wave", "0010", std::nullopt },
        { "osc1Wave", "12", std::nullopt },
        { "osc1Wave", "4", std::nullopt },
        { "osc1Wave", "2,5", std::nullopt },
        { "oscSync", "true", 1.0f },
        { "oscSync", "On", 1.0f },
        { "oscSync", "1", 1.0f },
        { "oscSync", "OFF", 0.0f },
        { "oscSync", "yes", std::nullopt },
    };
    // Captured by reference, so the opener answers with whatever the loop stored last before
    // running a way.
    juce::String dialogAnswer;
    setEnterValueDialogOpener ([&dialogAnswer] (const juce::String&, const juce::String&,
                                                std::function<void (const juce::String&)> onEntered) {
        onEntered (dialogAnswer);
    });

    for (const auto& c : cases)
    {
        const auto text = juce::String::fromUTF8 (c.text);
        const auto what = juce::String (c.id) + " '" + text + "'";
        auto* parameter = processor.findPatchParam (c.id);
        // No case expects -99, so a reading that reports success without writing its result fails
        // the comparison below.
        float read = -99.0f;
        EXPECT_EQ (pasteParamValueText (parameter, text, read), c.value.has_value()) << what;
        if (c.value.has_value())
            EXPECT_NEAR (read, *c.value, 0.01f) << what;

        // A start value inside the range that the text does not name, so that every write shows.
        const auto& range = parameter->getNormalisableRange();
        // Halfway along the normalised range, then snapped to a legal step, since a choice or a
        // switch cannot hold a fraction.
        const float middle = range.snapToLegalValue (range.convertFrom0to1 (0.5f));
        const auto names = [&c] (float v) { return c.value.has_value() && std::abs (*c.value - v) < 0.01f; };
        // If a switch's middle snaps to 1, the text "true" would write the value already there and
        // prove nothing, so the start becomes the low end, 0. Refused texts name no value and
        // start from the middle.
        const float start = ! names (middle) ? middle : ! names (range.start) ? range.start : range.end;
        ParamControl control (processor, c.id, "Control");
        std::optional<juce::PopupMenu> controlMenu;
        // Takes the place of showing the menu. The copy keeps the items usable after the presenter
        // has returned.
        control.menuPresenter = [&controlMenu] (const juce::PopupMenu& menu, const juce::PopupMenu::Options&) {
            controlMenu = menu;
        };
        control.showParamMenu (juce::PopupMenu::Options());
        ASSERT_TRUE (controlMenu.has_value());
        const auto request = makeParamMenuRequest (processor, c.id, true);
        // The menu itself tells which parameters can be typed in; the others are tested through
        // paste alone.
        const bool continuous = findItem (*controlMenu, "Enter value...") != nullptr;

        // The lambdas refer to locals of this iteration, so they must run before it ends, as they
        // do in the loop below.
        std::vector<std::pair<const char*, std::function<void()>>> ways {
            { "control paste", [&] { EXPECT_EQ (control.pasteValueText (parameter, text), c.value.has_value()) << what; } },
        };
        if (continuous)
        {
            ways.emplace_back ("menu entry", [&] { request.onEnterValue(); });
            ways.emplace_back ("control entry", [&] { choose (*controlMenu, "Enter value..."); });
        }
        for (const auto& [way, run] : ways)
        {
            // Each way begins from the same value, because the one before may have changed it.
            // This write records no history, so the cursor and size taken next are a true
            // baseline.
            processor.setPartParam (0, c.id, start);
            const auto* history = processor.getUndoHistory (0);
            const int cursor = history->getCursor();
            const int entries = history->size();
            dialogAnswer = text;
            run();
            // For refused text the expected value is the start value: nothing may be written.
            EXPECT_NEAR (value (c.id), c.value.value_or (start), 0.01f) << way << " " << what;
            if (! c.value.has_value())
            {
                // The cursor is checked as well as the size, since an undo or redo step moves the
                // cursor alone.
                EXPECT_EQ (history->getCursor(), cursor) << way << " " << what;
                EXPECT_EQ (history->size(), entries) << way << " " << what;
                // A refused text has made no edit, so there is nothing to undo.
                continue;
            }
            // One undoable edit, which one undo takes back.
            EXPECT_GT (history->getCursor(), cursor) << way << " " << what;
            // If a way recorded several steps, one undo would stop short of the start value.
            EXPECT_TRUE (processor.undoEdit()) << way << " " << what;
            EXPECT_NEAR (value (c.id), start, 0.01f) << way << " " << what;
        }
    }
    setEnterValueDialogOpener ({});

    // A host parameter reads the same way and is written without an undo entry.
    auto* level = processor.getParameterTree().getParameter ("part1Level");
    float read = 0.0f;
    // Typographic minus, decimal comma and unit in one text. ASSERT is used because the value read
    // is checked next.
    ASSERT_TRUE (pasteParamValueText (level, juce::String::fromUTF8 ("\xe2\x88\x92" "6,5 dB"), read));
    EXPECT_NEAR (read, -6.5f, 0.05f);
    // "-inf" is refused even for a level in dB, and a null parameter gives false instead of being
    // dereferenced.
    EXPECT_FALSE (pasteParamValueText (level, "-inf", read));
    EXPECT_FALSE (pasteParamValueText (nullptr, "1", read));
}

TEST_F (MenuFixture, OneEntryPointShowsTheMenuAtTheTargetAreaOrHandsItToThePresenter)
{
    std::vector<juce::PopupMenu::Options> shown;
    const auto presenter = [&shown] (const juce::PopupMenu&, const juce::PopupMenu::Options& options) {
        shown.push_back (options);
    };
    juce::Component owner;
    const juce::Rectangle<int> area (300, 200, 80, 30);
    auto request = makeParamMenuRequest (processor, "filterCutoff", true);
    request.presenter = presenter;
    request.targetComponent = &owner;
    showParamMenuAsync (request, buildParamMenu (request), area);
    // Despite the name, the presenter has already been called when showParamMenuAsync returns. The
    // ASSERT protects the index that follows.
    ASSERT_EQ (shown.size(), 1u);
    EXPECT_EQ (shown[0].getTargetScreenArea(), area);
    EXPECT_EQ (shown[0].getTargetComponent(), &owner);

    // Without a component the menu keeps only the area; an empty menu is not shown at all.
    request.targetComponent = nullptr;
    showParamMenuAsync (request, buildParamMenu (request), area);
    ASSERT_EQ (shown.size(), 2u);
    EXPECT_EQ (shown[1].getTargetComponent(), nullptr);
    EXPECT_EQ (shown[1].getTargetScreenArea(), area);
    // The presenter is still set here, so the unchanged count shows that an empty menu does not
    // even reach it.
    showParamMenuAsync (request, juce::PopupMenu(), area);
    EXPECT_EQ (shown.size(), 2u);

    // A control shows its menu through the same entry point: at the options' area, attached to
    // the control unless the options name another component.
    ParamControl control (processor, "filterCutoff", "Cutoff");
    control.menuPresenter = presenter;
    control.showParamMenu (juce::PopupMenu::Options().withTargetScreenArea (area));
    ASSERT_EQ (shown.size(), 3u);
    EXPECT_EQ (shown[2].getTargetComponent(), &control);
    EXPECT_EQ (shown[2].getTargetScreenArea(), area);
    // A target component given in the options takes precedence over the control itself.
    control.showParamMenu (juce::PopupMenu::Options().withTargetComponent (&owner).withTargetScreenArea (area));
    ASSERT_EQ (shown.size(), 4u);
    EXPECT_EQ (shown[3].getTargetComponent(), &owner);
}

TEST_F (MenuFixture, BinderTagsItsComponentsAndPutsTheCallersItemsFirst)
{
    juce::Component row, child;
    row.addChildComponent (child);
    // The binder tags each listed component with the parameter id and calls the lambda when a menu
    // is built, so the caller's items land ahead of the standard ones, with a separator between.
    OX4ParamMenu::Binder binder (processor, "part1Level", { &row }, [] (juce::PopupMenu& m) { m.addItem ("Rename", [] {}); });
    EXPECT_EQ (row.getProperties()[OX4Keys::menuParamId].toString(), "part1Level");
    const auto items = itemsOf (binder.buildMenu());
    ASSERT_GE (items.size(), 3);
    EXPECT_EQ (items[0], "Rename");
    EXPECT_EQ (items[1], "---");
    EXPECT_EQ (items[2], "Reset to default");

    // An empty id given to the binder removes the property from its components.
    binder.setParamId ({});
    EXPECT_FALSE (row.getProperties().contains (OX4Keys::menuParamId));
    // The free function behaves differently: given an empty id, it leaves the property present on
    // the component.
    setMenuParamId (child, {});
    EXPECT_TRUE (child.getProperties().contains (OX4Keys::menuParamId));
}
