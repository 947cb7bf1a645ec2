#pragma once

#include "ui/foundation/ParamMenu.h"
#include "ui/sounddesign/fx/FxChainModel.h"
#include "ui/sounddesign/graphs/EqGraph.h"
#include "ui/sounddesign/graphs/SectionGraph.h"
#include "ui/sounddesign/layout/FxTabLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class ParamControl;

// The FX tab: the chain strip with one box per effect (slot badge, short name, on/off LED, type
// and remove buttons), the dashed ADD FX box and the slot count, and below it a page of up to
// three slot columns, each with its heading, graph and controls, with paging arrows. Boxes are
// selected by clicking, reordered by dragging and edited through menus; every chain change goes
// through the chain model as one undo step.
class FxTabView : public juce::Component
{
public:
    explicit FxTabView (OrvexSynthAudioProcessor& processor);
    ~FxTabView() override;

    struct Section
    {
        int slot = 0, type = 0;
        juce::String title;
        std::vector<std::unique_ptr<ParamControl>> controls;
        std::unique_ptr<OX4Graph::SectionGraph> graph;
        juce::Rectangle<int> box, badge, name, led, typeButton, remove, column, columnBadge, columnTitle;
    };

    // Hit kinds: 0 nothing, 1 remove, 2 LED, 3 type button, 4 box, 5 ADD FX, 6 arrow, 7 column.
    struct Hit
    {
        int kind = 0, section = -1, slot = -1, direction = 0;
    };

    // When set, the menus (ADD FX, type, slot and on-flag menus) are handed to it instead of
    // being shown; each item carries its own action.
    ParamMenuPresenter menuPresenter;

    // Called after a chain change has rebuilt the sections (the content's height may change).
    std::function<void()> onChainChanged;

    FxChainModel& getModel() noexcept { return *model; }
    const FxChainModel& getModel() const noexcept { return *model; }
    int getPage() const noexcept { return fxPage; }
    const std::vector<std::unique_ptr<Section>>& getSections() const noexcept { return sections; }
    const FxTabLayout& getLayout() const noexcept { return layout; }
    int getContentHeight() const noexcept { return layout.totalHeight + 20; }
    juce::String getCountText() const;

    // The periodic refresh: outside chain changes, on flags, graphs; the live markers alone on
    // the other ticks.
    void refresh();
    void updateGraphs();
    void updateLiveMarkers (uint32_t nowMs);

    void rebuildSections();
    void selectSlot (int slot);
    void page (int direction);
    Hit hitTest (juce::Point<int> point) const;
    int sectionAt (juce::Point<int> point, bool boxesOnly) const;
    float slotValue (int slot, int type, int position, float defaultValue) const;
    EqSlotSettings readEqSettings (int slot) const;

    void resized() override;
    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

private:
    static constexpr int kOriginX = 12, kOriginY = 10;
    int selectedIndex() const;
    void updateBypassDimming();
    void showTypeMenu (int section, bool addMenu);
    void showSlotMenu (int section);
    void showOnFlagMenu (int section);
    void presentMenu (const juce::PopupMenu& menu, ParamMenuRequest request, juce::Rectangle<int> target);
    OX4Graph::SectionGraphCallbacks makeEqCallbacks (int slot);
    ParamControl* findControl (int slot, int position) const;

    OrvexSynthAudioProcessor& processor;
    std::unique_ptr<FxChainModel> model;
    std::vector<std::unique_ptr<Section>> sections;
    FxTabLayout layout;
    int fxPage = 0;
    int onMask = -1;
    int pressedSlot = -1;
    int hoverRemove = -1, hoverType = -1, hoverArrow = 0;

    JUCE_DECLARE_WEAK_REFERENCEABLE (FxTabView)
};
