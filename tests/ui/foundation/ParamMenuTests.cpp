#include "ui/foundation/ComponentKeys.h"
#include "ui/foundation/ParamMenu.h"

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
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        items.add (item.isSeparator ? "---" : (item.subMenu != nullptr ? "> " + item.text : item.text));
    }
    return items;
}

const juce::PopupMenu::Item* findItem (const juce::PopupMenu& menu, const juce::String& text)
{
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().text == text)
            return &it.getItem();
    return nullptr;
}

void choose (const juce::PopupMenu& menu, const juce::String& text)
{
    const auto* item = findItem (menu, text);
    ASSERT_NE (item, nullptr) << text;
    ASSERT_TRUE (item->action != nullptr) << text;
    item->action();
}

struct MenuFixture : ProcessorRig
{
    juce::PopupMenu menuFor (const juce::String& id, bool valueItems = true)
    {
        return buildParamMenu (makeParamMenuRequest (processor, id, valueItems));
    }
};

const juce::StringArray kQcTitle { "> Assign to Quick Control (part 3)" };
} // namespace

TEST_F (MenuFixture, ItemListsFollowTheParameterKind)
{
    processor.selectEditedPart (2);
    struct Case
    {
        const char* id;
        bool valueItems;
        juce::StringArray expected;
    };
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
    for (const auto& c : cases)
        EXPECT_EQ (itemsOf (menuFor (c.id, c.valueItems)).joinIntoString ("|"), c.expected.joinIntoString ("|")) << c.id;
}

TEST_F (MenuFixture, QuickControlItemsShowTheLinksAndLinkThroughTheProcessor)
{
    processor.selectEditedPart (2);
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
    EXPECT_EQ (index, 8);

    choose (menuFor ("filterReso"), "QC 3");
    EXPECT_EQ (processor.getQuickControl (2, 2).targetId, "filterReso");
    EXPECT_EQ (processor.getQuickControl (0, 2).targetId, "");
}

TEST_F (MenuFixture, MidiLearnItemsArmCancelAndClearThroughTheRouter)
{
    auto& router = processor.getParameterRouter();
    choose (menuFor ("filterCutoff"), "Learn MIDI CC");
    EXPECT_EQ (router.getPendingLearnParamId(), "filterCutoff");
    EXPECT_TRUE (itemsOf (menuFor ("filterCutoff")).contains ("Cancel MIDI learn (move a CC...)"));

    choose (menuFor ("filterReso"), "Learn MIDI CC");
    EXPECT_EQ (router.getPendingLearnParamId(), "filterReso");
    choose (menuFor ("filterReso"), "Cancel MIDI learn (move a CC...)");
    EXPECT_TRUE (router.getPendingLearnParamId().isEmpty());

    const int index = router.indexOf ("filterCutoff");
    router.bind (74, index);
    router.bind (7, index);
    const auto items = itemsOf (menuFor ("filterCutoff"));
    EXPECT_TRUE (items.contains ("Clear MIDI CC 7"));
    EXPECT_FALSE (items.contains ("Clear MIDI CC 74"));
    choose (menuFor ("filterCutoff"), "Clear MIDI CC 7");
    EXPECT_EQ (router.bindingOf (7), -1);
    EXPECT_EQ (router.bindingOf (74), -1);
}

TEST_F (MenuFixture, ValueActionsWritePerPartValuesAsEditsAndHostValuesWithout)
{
    processor.setPartParam (0, "filterCutoff", 500.0f);
    choose (menuFor ("filterCutoff"), "Reset to default");
    const auto* cutoff = processor.findPatchParam ("filterCutoff");
    EXPECT_NEAR (value ("filterCutoff"), cutoff->convertFrom0to1 (cutoff->getDefaultValue()), 0.01f);
    EXPECT_EQ (historySize(), 2);

    auto* level = processor.getParameterTree().getParameter ("part1Level");
    level->setValueNotifyingHost (0.1f);
    choose (menuFor ("part1Level"), "Reset to default");
    EXPECT_FLOAT_EQ (level->getValue(), level->getDefaultValue());
    EXPECT_EQ (historySize(), 2);
}

TEST_F (MenuFixture, EnterValueWritesOneEntryOnlyForChangedText)
{
    // A headless stand-in for the alert window: shows what it was opened with, answers with OK
    // and the text given (or cancels when there is none).
    juce::String shownMessage, shownText;
    std::optional<juce::String> answer;
    setEnterValueDialogOpener ([&] (const juce::String& message, const juce::String& initial,
                                    std::function<void (const juce::String&)> onEntered) {
        shownMessage = message;
        shownText = initial;
        if (answer.has_value())
            onEntered (*answer);
    });
    processor.setPartParam (0, "filterCutoff", 500.0f);
    const auto request = makeParamMenuRequest (processor, "filterCutoff", true);

    request.onEnterValue();   // cancelled
    EXPECT_EQ (shownMessage, processor.findPatchParam ("filterCutoff")->getName (64));
    EXPECT_TRUE (shownText.startsWith ("500"));
    answer = " " + shownText + " ";   // unchanged text
    request.onEnterValue();
    EXPECT_EQ (historySize(), 0);

    answer = "1234";
    request.onEnterValue();
    EXPECT_NEAR (value ("filterCutoff"), 1234.0f, 0.01f);
    EXPECT_EQ (historySize(), 2);
    setEnterValueDialogOpener ({});
}

TEST_F (MenuFixture, CopyUsesNineSignificantDigitsForFloats)
{
    auto* cutoff = processor.findPatchParam ("filterCutoff");
    auto* wave = processor.findPatchParam ("osc1Wave");
    EXPECT_EQ (copyParamValueText (cutoff, 0.1f, "x"), "0.100000001");
    EXPECT_EQ (copyParamValueText (cutoff, 440.0f, "x"), "440");
    EXPECT_EQ (copyParamValueText (wave, 0.0f, "Saw"), "Saw");
}

TEST_F (MenuFixture, PasteGrammar)
{
    auto& p = processor;
    struct Case
    {
        const char* id;
        const char* text;
        bool ok;
        float value;
    };
    const Case cases[] = {
        { "filterCutoff", "1e3", true, 1000.0f },
        { "filterCutoff", "1e9", true, 20000.0f },        // clamped to the range
        { "osc1Tune", "  -3.5 ", true, -3.5f },
        { "filterCutoff", "250 Hz", true, 250.0f },      // the parameter's own parser
        { "filterCutoff", "abc", false, 0.0f },
        { "filterCutoff", "", false, 0.0f },
        { "osc1Wave", "saw", true, 0.0f },
        { "osc1Wave", "TRIANGLE", true, 2.0f },
        { "osc1Wave", "2", true, 2.0f },
        { "osc1Wave", "0010", false, 0.0f },
        { "osc1Wave", "12", false, 0.0f },
        { "osc1Wave", "4", false, 0.0f },
        { "oscSync", "true", true, 1.0f },
        { "oscSync", "On", true, 1.0f },
        { "oscSync", "1", true, 1.0f },
        { "oscSync", "OFF", true, 0.0f },
        { "oscSync", "yes", false, 0.0f },
    };
    for (const auto& c : cases)
    {
        float value = -99.0f;
        EXPECT_EQ (pasteParamValueText (p.findPatchParam (c.id), c.text, value), c.ok) << c.id << " " << c.text;
        if (c.ok)
            EXPECT_NEAR (value, c.value, 0.01f) << c.id << " " << c.text;
    }
    float value = 0.0f;
    EXPECT_TRUE (pasteParamValueText (p.findPatchParam ("filterCutoff"), "inf", value));
    EXPECT_FALSE (pasteParamValueText (nullptr, "1", value));
}

TEST_F (MenuFixture, BinderTagsItsComponentsAndPutsTheCallersItemsFirst)
{
    juce::Component row, child;
    row.addChildComponent (child);
    OX4ParamMenu::Binder binder (processor, "part1Level", { &row }, [] (juce::PopupMenu& m) { m.addItem ("Rename", [] {}); });
    EXPECT_EQ (row.getProperties()[OX4Keys::menuParamId].toString(), "part1Level");
    const auto items = itemsOf (binder.buildMenu());
    ASSERT_GE (items.size(), 3);
    EXPECT_EQ (items[0], "Rename");
    EXPECT_EQ (items[1], "---");
    EXPECT_EQ (items[2], "Reset to default");

    binder.setParamId ({});
    EXPECT_FALSE (row.getProperties().contains (OX4Keys::menuParamId));
    setMenuParamId (child, {});
    EXPECT_TRUE (child.getProperties().contains (OX4Keys::menuParamId));
}
