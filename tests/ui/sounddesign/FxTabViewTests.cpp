/*
 * Drives an FxTabView without a window by handing mouse events straight to its handlers, then
 * reads back its sections, layout and model. The tab and the test share one processor: a test that
 * needs a known chain writes it into part 0, which also clears the undo history so that steps are
 * counted from there. An undo made on the processor is followed by refresh() before the tab is
 * read again.
 */
#include "ui/sounddesign/fx/FxTabView.h"

#include "params/ParamIds.h"
#include "ui/foundation/ParamControl.h"
#include "ui/support/GuiTestSupport.h"
#include "ui/support/ProcessorRig.h"

#include <gtest/gtest.h>

using OX4Test::leftButton;
using OX4Test::mouseEvent;

namespace
{
struct FxTabFixture : ProcessorRig
{
    std::unique_ptr<FxTabView> makeTab()
    {
        auto tab = std::make_unique<FxTabView> (processor);
        tab->setBounds (0, 0, 1280, 620);
        return tab;
    }

    // Slot parameters are numbered from 1, while the model's slot indices start at 0. Slots
    // without a given type get 0, which empties them: { 4, 1, 3 } writes 4, 1, 3 to fxSlot1 to
    // fxSlot3 and 0 to the other five. Pass at most eight types, as the first loop has no limit of
    // its own.
    void setChain (std::initializer_list<int> types)
    {
        int slot = 0;
        for (const int type : types)
            processor.setPartParam (0, "fxSlot" + juce::String (++slot), (float) type);
        while (slot < 8)
            processor.setPartParam (0, "fxSlot" + juce::String (++slot), 0.0f);
        processor.clearUndoHistory();
    }

    juce::StringArray boxNames (const FxTabView& tab)
    {
        juce::StringArray names;
        for (const auto& s : tab.getSections())
            names.add (fxTypeShortNames[s->type]);
        return names;
    }

    // A negative cursor counts as no steps, so the result can be compared directly with the number
    // of edits since setChain.
    int undoSteps() { return std::max (processor.getUndoHistory (0)->getCursor(), 0); }

    // Renders at 100 and 200 percent, for example to fx-tab-default-100.png and
    // fx-tab-default-200.png. If OX4_GRAPH_DIR is set, it must be an absolute path, as juce::File
    // expects. A failed ASSERT_TRUE leaves only this function, and the calling test goes on.
    static void writePicture (FxTabView& tab, const juce::String& name)
    {
        auto folder = juce::SystemStats::getEnvironmentVariable ("OX4_GRAPH_DIR", {});
        const auto dir = folder.isNotEmpty() ? juce::File (folder) : juce::File::getCurrentWorkingDirectory().getChildFile ("ox4-graphs");
        ASSERT_TRUE (dir.createDirectory());
        for (const float scale : { 1.0f, 2.0f })
            EXPECT_TRUE (OX4Test::writePng (OX4Test::renderComponent (tab, scale),
                                            dir.getChildFile ("fx-tab-" + name + "-" + juce::String (juce::roundToInt (scale * 100)) + ".png")));
    }
};
} // namespace

TEST_F (FxTabFixture, TheDefaultSoundShowsItsChain)
{
    auto tab = makeTab();
    // Compared with the tab's own model, so the default sound may change its effects as long as
    // one slot stays free.
    EXPECT_EQ (tab->getCountText(), juce::String (tab->getModel().countOccupied()) + " / 8 slots");
    EXPECT_EQ ((int) tab->getSections().size(), tab->getModel().countOccupied());
    EXPECT_FALSE (tab->getLayout().addBounds.isEmpty());
    writePicture (*tab, "default");
}

TEST_F (FxTabFixture, RemovingEveryBoxLeavesTheAddBoxAlone)
{
    setChain ({ 4, 1, 3, 7 });
    auto tab = makeTab();
    EXPECT_EQ (boxNames (*tab), (juce::StringArray { "DIST", "MOD", "VERB", "EQ" }));
    EXPECT_EQ (tab->getCountText(), "4 / 8 slots");
    while (! tab->getSections().empty())
    {
        // Looked up again on each pass, since a removal changes the list; the copied point stays
        // usable for the release after the press.
        const auto remove = tab->getSections().front()->remove.getCentre();
        tab->mouseDown (mouseEvent (*tab, remove.toFloat(), leftButton()));
        tab->mouseUp (mouseEvent (*tab, remove.toFloat(), {}));
    }
    EXPECT_EQ (tab->getCountText(), "0 / 8 slots");
    EXPECT_EQ (undoSteps(), 4);
    EXPECT_EQ (tab->getLayout().totalHeight, 80 + 44);
    writePicture (*tab, "empty");
}

TEST_F (FxTabFixture, AddingAnEffectShowsItsColumnAndOneUndoRemovesIt)
{
    setChain ({ 4 });
    auto tab = makeTab();
    tab->getModel().addEffect (3);
    ASSERT_EQ (boxNames (*tab), (juce::StringArray { "DIST", "VERB" }));
    const auto& reverb = *tab->getSections()[1];
    EXPECT_FALSE (reverb.column.isEmpty());
    EXPECT_TRUE (reverb.graph->isVisible());
    EXPECT_GE (reverb.graph->getModel().curve.size(), 2u);
    ASSERT_TRUE (processor.undoEdit());
    tab->refresh();
    EXPECT_EQ (boxNames (*tab), (juce::StringArray { "DIST" }));
}

TEST_F (FxTabFixture, DraggingBoxOneOntoBoxThreeIsOneUndoStep)
{
    setChain ({ 4, 1, 3, 7 });
    auto tab = makeTab();
    // All three points are taken before the press, because the boxes may move while the drag is
    // under way.
    const auto from = tab->getSections()[0]->box.getCentre().toFloat();
    const auto over = tab->getSections()[1]->box.getCentre().toFloat();
    const auto to = tab->getSections()[2]->box.getCentre().toFloat();
    tab->mouseDown (mouseEvent (*tab, from, leftButton()));
    tab->mouseDrag (mouseEvent (*tab, over, leftButton(), 1, true));
    tab->mouseDrag (mouseEvent (*tab, to, leftButton(), 1, true));
    tab->mouseUp (mouseEvent (*tab, to, {}));
    EXPECT_EQ (boxNames (*tab), (juce::StringArray { "MOD", "VERB", "DIST", "EQ" }));
    // The selection follows the moved box from slot 0 to slot 2, and crossing two boxes still
    // makes one undo step.
    EXPECT_EQ (tab->getModel().getSelectedSlot(), 2);
    EXPECT_EQ (undoSteps(), 1);
    ASSERT_TRUE (processor.undoEdit());
    tab->refresh();
    EXPECT_EQ (boxNames (*tab), (juce::StringArray { "DIST", "MOD", "VERB", "EQ" }));
}

TEST_F (FxTabFixture, AFullChainPagesThroughThreeColumnsAtATime)
{
    setChain ({ 1, 2, 3, 4, 5, 6, 7, 8 });
    auto tab = makeTab();
    EXPECT_TRUE (tab->getLayout().addBounds.isEmpty());
    EXPECT_EQ (tab->getLayout().pageStart, 0);
    EXPECT_EQ (tab->getLayout().rightTarget, 3);
    writePicture (*tab, "full-page1");
    // Layout rectangles need this offset to become positions in the tab, while a section's own
    // rectangles, such as its box or LED, are used as they are.
    const auto right = tab->getLayout().rightArrow.getCentre() + juce::Point<int> (12, 10);
    const auto hit = tab->hitTest (right);
    EXPECT_EQ (hit.kind, 6);
    tab->mouseDown (mouseEvent (*tab, right.toFloat(), leftButton()));
    EXPECT_EQ (tab->getLayout().pageStart, 1);
    EXPECT_EQ (tab->getModel().getSelectedSlot(), 3);   // the page's last section
    // From 1, four calls reach 5 and the fifth changes nothing: with eight sections and three per
    // page, the last start is 8 - 3 = 5.
    for (int i = 0; i < 5; ++i)
        tab->page (1);
    EXPECT_EQ (tab->getLayout().pageStart, 5);
    writePicture (*tab, "full-page3");
}

TEST_F (FxTabFixture, SwitchingASlotOffDimsItsSectionAndAnEqGraphEditsItsBand)
{
    setChain ({ 7, 4 });
    auto tab = makeTab();
    const auto led = tab->getSections()[1]->led.getCentre().toFloat();
    tab->mouseDown (mouseEvent (*tab, led, leftButton()));
    EXPECT_FALSE (tab->getModel().isSlotOn (1));
    EXPECT_NEAR (tab->getSections()[1]->graph->getAlpha(), 0.32f, 0.005f);   // alpha is kept in 8 bits
    EXPECT_FLOAT_EQ (tab->getSections()[0]->graph->getAlpha(), 1.0f);

    auto& graph = *tab->getSections()[0]->graph;
    // toScreen gives pixels inside the graph, the coordinates its mouse handlers take. Handle 1
    // belongs to the first mid band.
    const auto handle = graph.toScreen (graph.getModel().handles[1]);
    graph.mouseDown (mouseEvent (graph, handle, leftButton()));
    graph.mouseDrag (mouseEvent (graph, handle.translated (0.0f, -200.0f), leftButton(), 1, true));
    graph.mouseUp (mouseEvent (graph, handle.translated (0.0f, -200.0f), {}));
    EXPECT_NEAR (tab->readEqSettings (0).mid1Gain, 18.0f, 0.01f);   // the top edge is +18 dB, not +24
    EXPECT_EQ (undoSteps(), 2);
}

namespace
{
// The items of a menu, by text, with their enabled flags; submenus by their titles.
std::map<juce::String, bool> menuItems (const juce::PopupMenu& menu)
{
    // Items that share a text collapse into one entry, so the map's size counts different texts.
    // The iterator does not enter submenus.
    std::map<juce::String, bool> items;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (! it.getItem().isSeparator)
            items[it.getItem().text] = it.getItem().isEnabled;
    return items;
}

// Triggers the item with this text; false when there is none.
bool choose (const juce::PopupMenu& menu, const juce::String& text)
{
    // Runs the callback of the first match that has one, without showing the menu. The enabled
    // flag is not looked at; menuItems reports it.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text == text && it.getItem().action)
        {
            it.getItem().action();
            return true;
        }
    return false;
}
} // namespace

TEST_F (FxTabFixture, RightClicksOpenTheSlotMenuWithItsParameterItemsAndTheLedsOnFlagMenu)
{
    setChain ({ 4, 1, 3 });
    auto tab = makeTab();
    std::vector<juce::PopupMenu> shown;
    // Menus are caught as copies, so their items can be inspected and triggered after the mouse
    // handler has returned.
    tab->menuPresenter = [&shown] (const juce::PopupMenu& menu, const juce::PopupMenu::Options&) { shown.push_back (menu); };

    struct Row
    {
        int section;
        bool moveLeft, moveRight;
    };
    // The end of the occupied slots is the limit for moving: the third box cannot go right
    // although five empty slots follow it.
    for (const Row row : { Row { 0, false, true }, Row { 1, true, true }, Row { 2, true, false } })
    {
        shown.clear();
        const auto box = tab->getSections()[(size_t) row.section]->box.getCentre().toFloat();
        tab->mouseDown (mouseEvent (*tab, box, OX4Test::rightButton()));
        ASSERT_EQ (shown.size(), 1u) << row.section;
        const auto items = menuItems (shown[0]);
        EXPECT_EQ (items.at ("Move left"), row.moveLeft) << row.section;
        EXPECT_EQ (items.at ("Move right"), row.moveRight) << row.section;
        EXPECT_TRUE (items.at ("Remove from chain"));
        // The slot's type parameter follows: MIDI learn, without value items.
        EXPECT_EQ (items.count ("Learn MIDI CC"), 1u) << row.section;
        EXPECT_EQ (items.count ("Reset to default"), 0u) << row.section;
    }

    // "Move right" of the first box is one undo step.
    shown.clear();
    // From here each choice works on the chain the previous one left: 4, 1, 3 becomes 1, 4, 3, and
    // later gets a filter at its end.
    tab->mouseDown (mouseEvent (*tab, tab->getSections()[0]->box.getCentre().toFloat(), OX4Test::rightButton()));
    ASSERT_TRUE (choose (shown.at (0), "Move right"));
    EXPECT_EQ (boxNames (*tab), (juce::StringArray { "MOD", "DIST", "VERB" }));
    EXPECT_EQ (undoSteps(), 1);

    // The LED's menu is the on flag's parameter menu, with its value items.
    shown.clear();
    tab->mouseDown (mouseEvent (*tab, tab->getSections()[2]->led.getCentre().toFloat(), OX4Test::rightButton()));
    ASSERT_EQ (shown.size(), 1u);
    EXPECT_EQ (menuItems (shown[0]).count ("Reset to default"), 1u);
    EXPECT_TRUE (tab->getModel().isSlotOn (2)) << "a right-click never switches the slot";

    // ADD FX and the type button hand their effect lists over too; a choice adds or retypes.
    shown.clear();
    tab->mouseDown (mouseEvent (*tab, (tab->getLayout().addBounds.getCentre() + juce::Point<int> (12, 10)).toFloat(), leftButton()));
    ASSERT_EQ (shown.size(), 1u);
    EXPECT_EQ (menuItems (shown[0]).size(), 8u);
    ASSERT_TRUE (choose (shown[0], "Filter"));
    EXPECT_EQ (boxNames (*tab), (juce::StringArray { "MOD", "DIST", "VERB", "FILT" }));
    shown.clear();
    // Choosing a type replaces the effect in place: MOD in the first slot becomes DLY and the
    // others stay where they are.
    tab->mouseDown (mouseEvent (*tab, tab->getSections()[0]->typeButton.getCentre().toFloat(), leftButton()));
    ASSERT_EQ (shown.size(), 1u);
    ASSERT_TRUE (choose (shown[0], "Delay"));
    EXPECT_EQ (boxNames (*tab).joinIntoString (","), "DLY,DIST,VERB,FILT");
}

TEST_F (FxTabFixture, DoubleClickingAnEqHandleResetsItsBandToTheDefaultsInOneUndoStep)
{
    setChain ({ 7 });
    auto tab = makeTab();
    auto& graph = *tab->getSections()[0]->graph;
    // Mid band 1 moved away from its defaults (500 Hz, 0 dB).
    auto handle = graph.toScreen (graph.getModel().handles[1]);
    graph.mouseDown (mouseEvent (graph, handle, leftButton()));
    graph.mouseDrag (mouseEvent (graph, handle.translated (40.0f, -30.0f), leftButton(), 1, true));
    graph.mouseUp (mouseEvent (graph, handle.translated (40.0f, -30.0f), {}));
    ASSERT_GT (tab->readEqSettings (0).mid1Hz, 600.0f);
    ASSERT_GT (tab->readEqSettings (0).mid1Gain, 1.0f);

    // The handle moved with its band, so its place is worked out again; a double-click at the old
    // point could miss it.
    handle = graph.toScreen (graph.getModel().handles[1]);
    graph.mouseDoubleClick (mouseEvent (graph, handle, leftButton(), 2));
    EXPECT_NEAR (tab->readEqSettings (0).mid1Hz, 500.0f, 1.0f);
    EXPECT_NEAR (tab->readEqSettings (0).mid1Gain, 0.0f, 0.01f);
    // Frequency and gain go back together in one step, which comes on top of the drag's.
    EXPECT_EQ (undoSteps(), 2);
}
