// The quick-control panel: row layout, value texts by target kind, following the edited part,
// and "CLEAR".

#include "common/MessageLoop.h"
#include "params/FxParamCatalogue.h"
#include "params/ParamIds.h"
#include "ui/editor/quickcontrols/QuickControlPanel.h"
#include "ui/support/GuiTestSupport.h"
#include "ui/support/ProcessorRig.h"

// At width 340 the parts lie between a 2 pixel margin on each side with gaps of 4: the caption
// ends at 38, the target runs from 42 to 148, the slider from 152 to 284 and the clear button from
// 288 to 338.
TEST (QuickControlRules, RowLayoutTable)
{
    const auto a = layoutQuickControlRow (340, 23, true);
    EXPECT_EQ (a.caption, juce::Rectangle<int> (2, 1, 36, 21));
    EXPECT_EQ (a.target, juce::Rectangle<int> (42, 1, 106, 21));
    EXPECT_EQ (a.slider, juce::Rectangle<int> (152, 1, 132, 21));
    EXPECT_EQ (a.clear, juce::Rectangle<int> (288, 1, 50, 21));
    const auto u = layoutQuickControlRow (340, 23, false);
    // Without a link the target also takes the slider's room: 106 + 4 + 132 = 242. It still ends
    // at 284, so the clear button's place stays empty.
    EXPECT_EQ (u.target, juce::Rectangle<int> (42, 1, 242, 21));
    // At width 80 only 78 - 42 = 36 pixels remain after the caption. The clear button shrinks to
    // them, and the other two get width 0, never a negative one.
    const auto narrow = layoutQuickControlRow (80, 23, true);
    EXPECT_EQ (narrow.target.getWidth(), 0);
    EXPECT_EQ (narrow.slider.getWidth(), 0);
    EXPECT_EQ (narrow.clear.getWidth(), 36);
}

namespace
{
struct Quick : ProcessorRig
{
    // Held by pointer because the panel is built only after the init sound is loaded.
    std::unique_ptr<QuickControlPanel> panel;
    void SetUp() override
    {
        ProcessorRig::SetUp();
        processor.loadInitSound (0);
        panel = std::make_unique<QuickControlPanel> (processor);
    }
};
} // namespace

TEST_F (Quick, ValueTextsByTargetKind)
{
    processor.linkQuickControl (0, 0, "filterType");
    processor.linkQuickControl (0, 1, "arpEnabled");
    processor.linkQuickControl (0, 2, "filterCutoff");
    // The effect has to be chosen before the checks below, since it decides which parameter
    // fxSlot1P3 stands for.
    processor.setPartParam (0, "fxSlot1", 2.0f);   // a delay: slot parameter 3 is its feedback
    processor.linkQuickControl (0, 3, "fxSlot1P3");
    EXPECT_EQ (formatQuickControlValue (processor, 0, 0, 0.0), filterTypeChoices[0]);
    EXPECT_EQ (formatQuickControlValue (processor, 0, 1, 1.0), "On");
    EXPECT_EQ (formatQuickControlValue (processor, 0, 1, 0.2), "Off");
    EXPECT_TRUE (formatQuickControlValue (processor, 0, 2, 1.0).isNotEmpty());
    // The exact cutoff text is left open; it just must not be a bare percentage.
    EXPECT_FALSE (formatQuickControlValue (processor, 0, 2, 1.0).endsWith ("%"));
    const auto* spec = processor.fxFrameParamSpec (0, "fxSlot1P3");
    ASSERT_NE (spec, nullptr);
    EXPECT_EQ (juce::String (spec->id), "fxDelayFb");
    EXPECT_TRUE (formatQuickControlValue (processor, 0, 3, 0.5).isNotEmpty());
    EXPECT_EQ (formatQuickControlValue (processor, 0, 4, 0.5), "");   // unassigned
    EXPECT_EQ (formatQuickControlValue (processor, 16, 0, 0.5), "");
}

TEST_F (Quick, FollowsTheEditedPartAndClearUnlinks)
{
    // 348 less 4 pixels on each side gives rows of 340, the width used in the layout table, so the
    // same rectangles are expected below.
    panel->setBounds (0, 0, 348, 200);
    EXPECT_EQ (panel->getRow (0).getBounds(), juce::Rectangle<int> (4, 16, 340, 23));
    processor.linkQuickControl (0, 1, "filterCutoff");
    panel->tick();
    auto& row = panel->getRow (1);
    EXPECT_EQ (row.getTarget().getText(), "filterCutoff");
    EXPECT_TRUE (row.getSlider().isVisible());
    EXPECT_TRUE (row.getClearButton().isVisible());
    EXPECT_EQ (row.getSlider().getBounds(), juce::Rectangle<int> (152, 1, 132, 21));
    // Indices count from 0 but ids from 1: part 0, control 1 is "part1QC2".
    EXPECT_EQ (row.getBinder().getParamId(), "part1QC2");

    row.getClearButton().triggerClick();
    // triggerClick() only posts a message, so nothing is unlinked until the message loop has run.
    runMessageLoop (20);
    EXPECT_EQ (row.getTarget().getText(), "unassigned");
    EXPECT_FALSE (row.getSlider().isVisible());
    EXPECT_EQ (row.getTarget().getBounds(), juce::Rectangle<int> (42, 1, 242, 21));
    EXPECT_TRUE (processor.getQuickControl (0, 1).targetId.isEmpty());

    processor.selectEditedPart (6);
    panel->tick();
    EXPECT_EQ (panel->getHeader().getText(), "PART 7");
    // The row reference taken earlier is still used here: changing the part rebinds the existing
    // row.
    EXPECT_EQ (row.getBoundParamId(), "part7QC2");
}
