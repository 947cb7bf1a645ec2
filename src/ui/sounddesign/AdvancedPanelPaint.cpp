// AdvancedPanel: applying the panel layout to the components, and painting the section plates,
// titles and the MOD slot grid.
#include "ui/sounddesign/AdvancedPanel.h"

#include "ui/editor/mixer/MixerPanel.h"
#include "ui/foundation/Fonts.h"
#include "ui/foundation/ParamControl.h"
#include "ui/foundation/Plates.h"
#include "ui/foundation/Shadows.h"
#include "ui/foundation/WarmUpCanvas.h"
#include "ui/sounddesign/fx/FxTabView.h"

namespace
{
const juce::Colour kTitleColour (0xfff3f6f9);
const juce::Colour kHeadingColour (0xffaeb6c1);

// The plate sits 4 pixels inside its box on each side, so neighbouring plates keep a gap. A 200 by
// 100 box gives a 192 by 92 plate; a box 6 pixels wide gives width 0, not -2.
juce::Rectangle<float> plateOf (const AdvancedSection& s)
{
    const auto r = s.boxRect.toFloat();
    return { r.getX() + 4.0f, r.getY() + 4.0f, std::max (r.getWidth() - 8.0f, 0.0f), std::max (r.getHeight() - 8.0f, 0.0f) };
}
} // namespace

// The FX view knows its height only after being laid out at the width, so asking for it resizes
// the view. The other tabs are calculated from the sections without moving a component.
int AdvancedPanel::contentHeightFor (int panelWidth)
{
    if (currentTab == SoundDesignTab::fx)
    {
        fxView->setSize (panelWidth, fxView->getHeight());
        return fxView->getContentHeight();
    }
    return panelContentHeight (sections, visibleSectionIndices(), currentTab, panelWidth);
}

void AdvancedPanel::resized()
{
    // Cleared before the tab is examined, so that no section indices from an earlier layout remain
    // on the FX and MIX tabs.
    laidOutSections.clear();
    if (currentTab == SoundDesignTab::fx)
        fxView->setBounds (getLocalBounds());
    if (currentTab == SoundDesignTab::mix)
        mixerPanel->setBounds (kContentX, kContentY, std::max (getWidth() - 24, 0), std::max (getHeight() - 20, 0));
    if (currentTab != SoundDesignTab::synth && currentTab != SoundDesignTab::mod)
        return;
    // The list is stored because paint uses it again: it must draw the sections that were laid
    // out, even if visibility rules have changed since.
    laidOutSections = visibleSectionIndices();
    const auto& shown = laidOutSections;
    // Writes the rectangles into the sections and returns the MOD grid, so it has to run before
    // placeSectionViews reads them.
    modGrid = layoutPanelSections (sections, shown, currentTab, getWidth(), getHeight());
    for (int index : shown)
        placeSectionViews (sections[(size_t) index]);
    if (currentTab == SoundDesignTab::synth)
        applyControlDependencies();
}

void AdvancedPanel::placeSectionViews (AdvancedSection& s)
{
    // Stops at the shorter list, so a control without a rectangle keeps its old bounds.
    for (size_t i = 0; i < s.controls.size() && i < s.controlBounds.size(); ++i)
        s.controls[i].control->setBounds (s.controlBounds[i]);
    if (s.enableButton != nullptr)
        s.enableButton->setBounds (s.enableBounds);
    if (s.graph != nullptr)
        s.graph->setBounds (s.graphBounds);
    // Takes the same rectangle as the graph, because the two replace each other and a switch of
    // shape then needs no new layout.
    if (s.overlayView != nullptr)
        s.overlayView->setBounds (s.graphBounds);
    if (s.sideView != nullptr)
        s.sideView->setBounds (s.sideViewBounds);
}

void AdvancedPanel::warmUpTab (int tabId, float scale, int minimumHeight)
{
    // The tab on show must keep its real layout, which a warm-up at another height would
    // overwrite.
    if (tabId == currentTab)
        return;
    WarmUpCanvas canvas (scale);
    if (tabId == SoundDesignTab::fx)
    {
        // Laid out at the panel's width first, which gives its content height, then at the
        // height the panel would have on the FX tab.
        fxView->setSize (getWidth(), fxView->getHeight());
        fxView->setSize (getWidth(), std::max (minimumHeight, fxView->getContentHeight()));
        canvas.paint (*fxView);
        return;
    }
    if (tabId != SoundDesignTab::synth && tabId != SoundDesignTab::mod)
        return;
    // The tab's own sections only: the layout writes their rectangles, which nothing reads while
    // the tab is hidden and its first layout on show writes again.
    const auto shown = visibleSectionIndices (tabId);
    // Takes the larger of the two heights: with a minimum of 500 and content of 640, the layout
    // gets 640.
    const int height = std::max (minimumHeight, panelContentHeight (sections, shown, tabId, getWidth()));
    // Kept in a local and not in modGrid, which belongs to the tab on show and is read by its next
    // paint.
    const auto grid = layoutPanelSections (sections, shown, tabId, getWidth(), height);
    paintSections (canvas.graphics(), shown, tabId, grid);
    for (int index : shown)
    {
        auto& s = sections[(size_t) index];
        placeSectionViews (s);
        // The controls are components of their own, so paintSections does not draw them and each
        // one is painted separately.
        for (auto& c : s.controls)
            canvas.paint (*c.control);
        // The cast gives the list one common element type. Any of the four may be null, depending
        // on what the section has.
        for (auto* view : { static_cast<juce::Component*> (s.enableButton.get()), s.graph.get(), s.sideView.get(), s.overlayView.get() })
            if (view != nullptr)
                canvas.paint (*view);
    }
}

void AdvancedPanel::paintSection (juce::Graphics& g, const AdvancedSection& s, bool gridCell) const
{
    // The title is faded to 0.4 if the section is inactive, dimmed or both; the two do not add up.
    const bool bright = s.active && ! s.dimmed;
    g.setColour (bright ? kTitleColour : kTitleColour.withAlpha (0.4f));
    g.setFont (makeCaptionFont());
    // A grid cell shows only what follows the first space, so "Slot 3" becomes "3". A title
    // without a space would leave the cell's name blank.
    if (gridCell)
        g.drawText (s.title.fromFirstOccurrenceOf (" ", false, false).toUpperCase(), s.nameRect,
                    juce::Justification::centredLeft, true);
    else
        g.drawText (s.title.toUpperCase(), s.nameRect, juce::Justification::topLeft, true);
}

void AdvancedPanel::paint (juce::Graphics& g)
{
    if (currentTab == SoundDesignTab::synth || currentTab == SoundDesignTab::mod)
        paintSections (g, laidOutSections, currentTab, modGrid);
}

// Paints from back to front: shadows, the MOD grid with its lines, the plates, then the titles.
// The sections and the grid come in as arguments so that warmUpTab can paint a tab that is not on
// show.
void AdvancedPanel::paintSections (juce::Graphics& g, const std::vector<int>& shown, int tabId,
                                   const PanelLayoutResult& layout) const
{
    const bool mod = tabId == SoundDesignTab::mod;
    // On the MOD tab, sections with role 2 are cells of one shared grid and get no shadow or plate
    // of their own.
    const auto isCell = [this, mod] (int index) { return mod && sections[(size_t) index].modRole == 2; };
    const auto grid = layout.modGridBounds.toFloat().reduced (4.0f);
    const bool hasGrid = mod && ! layout.modGridBounds.isEmpty();

    // All shadows are drawn before any surface, so that none falls on top of a neighbouring plate.
    if (hasGrid)
        drawElevationShadow (g, grid, 10.0f, 14.0f);
    for (int index : shown)
    {
        if (isCell (index))
            continue;
        const auto& s = sections[(size_t) index];
        // The layer fades the shadow to half, matching the opacity that the plate of a dimmed
        // section gets further down.
        if (s.dimmed)
            g.beginTransparencyLayer (0.5f);
        drawShadowLayers (g, plateOf (s), 10.0f, 14.0f, kElevationLayers, 3);
        if (s.dimmed)
            g.endTransparencyLayer();
    }
    if (hasGrid)
    {
        drawPanelSurface (g, grid, 10.0f, 1.0f);
        g.setColour (juce::Colour (0x0fffffff));
        const auto& frame = layout.modGridBounds;
        // Here -1 means not found yet. The first loop finds the top row and the left edge of the
        // right column, which the separators below depend on.
        int firstRowY = -1, rightColumnX = -1;
        for (int index : shown)
            if (isCell (index))
            {
                const auto& box = sections[(size_t) index].boxRect;
                firstRowY = firstRowY < 0 ? box.getY() : std::min (firstRowY, box.getY());
                if (box.getX() > frame.getX())
                    rightColumnX = rightColumnX < 0 ? box.getX() : std::min (rightColumnX, box.getX());
            }
        for (int index : shown)
            if (isCell (index))
            {
                const auto& box = sections[(size_t) index].boxRect;
                // Cells of the top row get no line above them. For the others it is inset by 10
                // pixels at both ends: a cell at x 20 and 300 wide gets a line from 30 to 310.
                if (box.getY() > firstRowY)
                    g.fillRect (juce::Rectangle<float> ((float) box.getX() + 10.0f, (float) box.getY() - 0.5f, (float) box.getWidth() - 20.0f, 1.0f));
            }
        // With a single column the value is still -1 and no divider is drawn. A right column at
        // 400 puts the line between 394.5 and 395.5.
        if (rightColumnX >= 0)
            g.fillRect (juce::Rectangle<float> ((float) rightColumnX - 5.5f, (float) frame.getY() + 10.0f, 1.0f,
                                                (float) frame.getHeight() - 20.0f));

        g.setFont (makeRegularFont (9.5f).withExtraKerningFactor (0.02f));
        g.setColour (kHeadingColour);
        // The "#" heading is left-aligned to stand above the cell names, which paintSection also
        // aligns left.
        for (const auto& heading : layout.modGridHeadings)
            g.drawText (heading.text.toUpperCase(), heading.bounds,
                        heading.text == "#" ? juce::Justification::centredLeft : juce::Justification::centred, false);

        for (int index : shown)
        {
            const auto& s = sections[(size_t) index];
            if (! isCell (index) || s.arrowBounds.isEmpty())
                continue;
            // For bounds at x 100 and 20 wide, the shaft runs from 104 to the tip at 116, and both
            // strokes of the head start at 112.5.
            const auto& a = s.arrowBounds;
            g.setColour (kHeadingColour.withAlpha (s.active ? 0.9f : 0.4f));
            const float m = (float) (a.getY() + a.getHeight() / 2);
            const float e = (float) (a.getRight() - 4);
            g.drawLine ((float) a.getX() + 4.0f, m, e, m, 1.4f);
            g.drawLine (e - 3.5f, m - 3.5f, e, m, 1.4f);
            g.drawLine (e - 3.5f, m + 3.5f, e, m, 1.4f);
        }
    }
    for (int index : shown)
    {
        if (isCell (index))
            continue;
        const auto& s = sections[(size_t) index];
        drawPanelSurface (g, plateOf (s), 10.0f, s.dimmed ? 0.5f : 1.0f);
    }
    // Titles come last, because the plates and the grid surface would otherwise cover them.
    for (int index : shown)
        paintSection (g, sections[(size_t) index], isCell (index));
}
