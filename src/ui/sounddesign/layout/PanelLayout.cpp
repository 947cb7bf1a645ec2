// The sound-design panel's geometry: which shown section goes where on the SYNTH and MOD tabs,
// the title, switch, control, graph and side-view rectangles inside each, the MOD slot grid with
// its headings, and the tab strip. Pure integer geometry over the section records.
#include "ui/sounddesign/layout/PanelLayout.h"

#include <algorithm>

namespace
{
using Rect = juce::Rectangle<int>;

// Expects p relative to the content origin and boxRect already set, because placeGraph reads the
// frame. Controls left unplaced get a plain empty rectangle rather than a translated one.
void applyArrangement (SectionList& sections, int index, const Rect& p)
{
    auto& s = sections[(size_t) index];
    const auto a = arrangeSectionAligned (sections, index, p.getWidth(), p.getHeight());
    s.controlBounds.resize (s.controls.size());
    for (size_t i = 0; i < s.controls.size(); ++i)
        s.controlBounds[i] = a.controlBounds[i].isEmpty() ? Rect() : a.controlBounds[i].translated (p.getX() + kContentX, p.getY() + kContentY);
    placeGraph (s, p.getY() + kContentY + a.height);
}

void layoutMod (SectionList& sections, const std::vector<int>& shown, int contentWidth, PanelLayoutResult& result)
{
    int height = 0;
    Rect grid;
    // The placements are read in parallel with shown: placements[k] belongs to shown[k].
    const auto placements = packSections (sections, shown, contentWidth, height, &grid);
    result.modGridBounds = grid.getWidth() > 0 && grid.getHeight() > 0 ? grid.translated (kContentX, kContentY) : Rect();
    // Finds the top row of the grid, whose cells alone produce headings; -1 stands for no grid
    // cell.
    int gridTop = -1;
    for (const auto& p : placements)
        if (p.inGrid && (gridTop < 0 || p.y < gridTop))
            gridTop = p.y;

    for (size_t k = 0; k < shown.size(); ++k)
    {
        const int index = shown[k];
        auto& s = sections[(size_t) index];
        const auto& p = placements[k];
        s.boxRect = Rect (p.x + kContentX, p.y + kContentY, p.width, p.height);
        if (p.inGrid)
            s.nameRect = Rect (p.x + 22, p.y + kContentY + (p.height - 14) / 2, 12, 14);
        else
            s.nameRect = Rect (p.x + 22, p.y + 18, p.width - s.titleInset(), 14);
        // The button ends 10 px inside the frame's right edge and follows the name's height, so
        // nameRect has to be set first.
        s.enableBounds = s.enableButton != nullptr ? Rect (p.x + kContentX + p.width - 32, s.nameRect.getY() - 1, 22, 18) : Rect();
        if (s.controls.empty())
            continue;
        if (p.inGrid)
        {
            // The cell is laid out before the headings because they copy x and width from its
            // first three controls.
            layoutModSlotCell (s, p);
            if (p.y == gridTop && s.controlBounds.size() >= 3)
            {
                const int gridY = result.modGridBounds.getY();
                result.modGridHeadings.push_back ({ Rect (p.x + 22, gridY + 8, 18, 14), "#" });
                const char* texts[] = { "Source", "Destination", "Amount" };
                for (size_t i = 0; i < 3; ++i)
                    result.modGridHeadings.push_back (
                        { Rect (s.controlBounds[i].getX(), gridY + 8, s.controlBounds[i].getWidth(), 14), texts[i] });
            }
        }
        else if (s.modRole == 1 || s.modRole == 3)
        {
            applyArrangement (sections, index, Rect (p.x, p.y, p.width, p.height));
        }
    }
}

void layoutSynth (SectionList& sections, const std::vector<int>& shown, int contentWidth, int contentHeight)
{
    const auto placement = placeTabSections (sections, shown, contentWidth, contentHeight);
    for (int index : shown)
    {
        const auto found = placement.sectionBounds.find (index);
        // A section without a placement keeps the rectangles it had.
        if (found == placement.sectionBounds.end())
            continue;
        const auto& p = found->second;
        auto& s = sections[(size_t) index];
        s.boxRect = p.translated (kContentX, kContentY);
        // Same formula as the control column in arrangeSideView. The two must agree, or the side
        // view would overlap the controls or drift away from them.
        const int column = std::min (std::max (p.getWidth() - 10, 40), 88);
        if (s.singleRow)
        {
            // The name ends 39 px into the frame, just before the first control of
            // arrangeSingleRow at 41.
            s.nameRect = Rect (p.getX() + 22, p.getY() + 44, 29, 14);
        }
        else
        {
            const int t = s.hasSideView ? column - 5 : p.getWidth() - s.titleInset();
            s.nameRect = Rect (p.getX() + 22, p.getY() + 18, t, 14);
            s.enableBounds = s.enableButton != nullptr ? Rect (p.getX() + kContentX + p.getWidth() - 32, p.getY() + 17, 22, 18) : Rect();
        }
        if (s.fxSlot < 0 && ! s.compact)
        {
            applyArrangement (sections, index, p);
            // With p 300 wide, column is 88 and the view is 300 - 99 - 8 = 193 wide, which leaves
            // 8 px to the frame's right edge.
            if (s.hasSideView)
                s.sideViewBounds = Rect (p.getX() + kContentX + column + 11, p.getY() + 18,
                                         std::max (p.getWidth() - (column + 11) - 8, 0), std::max (p.getHeight() - 16, 0));
        }
        else
        {
            // Effect slots and compact sections skip the arrangement rules: each control gets a
            // full-width row, inset 8 px from the frame on both sides.
            const int rowHeight = s.compact ? 32 : 30;
            int y = p.getY() + 36;
            s.controlBounds.assign (s.controls.size(), Rect());
            for (auto& r : s.controlBounds)
            {
                r = Rect (p.getX() + 20, y, p.getWidth() - 16, rowHeight);
                y += rowHeight + 2;
            }
            // Takes back the gap added after the last row.
            placeGraph (s, y - 2);
        }
    }
}
} // namespace

std::vector<int> sortShownSections (const SectionList& sections, std::vector<int> shown)
{
    // A stable sort keeps sections with equal keys in the order they came in.
    std::stable_sort (shown.begin(), shown.end(), [&sections] (int a, int b) {
        return sectionSortKey (sections[(size_t) a]) < sectionSortKey (sections[(size_t) b]);
    });
    return shown;
}

void placeGraph (AdvancedSection& s, int top)
{
    if (! s.hasGraph())
    {
        s.graphBounds = {};
        return;
    }
    const auto& b = s.boxRect;
    // Outside MOD the graph fills the frame down to 8 px above its bottom: top 300 and bottom 400
    // give y = 304 and h = 88. The minimum of 48 wins over the frame when space is short.
    const int h = s.tab == SoundDesignTab::mod ? 125 : std::max (48, b.getBottom() - top - 12);
    s.graphBounds = Rect (b.getX() + 8, top + 4, b.getWidth() - 16, h);
}

void layoutModSlotCell (AdvancedSection& s, const SectionPlacement& p)
{
    // Widths are shared by weight, 11 for a control with a slider and 6 for others. The first gap
    // is 18 px to hold the arrow, later ones 6 px. For a cell 400 wide with weights 6, 6 and 11,
    // available is 400 - 38 - 24 = 338 and the widths are 88, 88 and 162.
    const int n = (int) s.controls.size();
    s.controlBounds.assign ((size_t) n, Rect());
    const int y = p.y + kContentY + (p.height - 22) / 2;
    int gaps = 0, totalWeight = 0;
    for (int k = 0; k < n; ++k)
    {
        if (k + 1 < n)
            gaps += k == 0 ? 18 : 6;
        totalWeight += s.controls[(size_t) k].hasSlider ? 11 : 6;
    }
    const int available = p.width - 38 - gaps;
    int x = p.x + 42, used = 0;
    for (int k = 0; k < n; ++k)
    {
        const int weight = s.controls[(size_t) k].hasSlider ? 11 : 6;
        // The last control takes what is left, so rounding losses don't move the right edge.
        const int w = k + 1 < n ? available * weight / totalWeight : available - used;
        used += w;
        s.controlBounds[(size_t) k] = Rect (x, y, w, 22);
        x += w + (k == 0 ? 18 : 6);
    }
    s.arrowBounds = n >= 2 ? Rect (s.controlBounds[0].getRight(), y, 18, 22) : Rect();
}

PanelLayoutResult layoutPanelSections (SectionList& sections, const std::vector<int>& shown, int tab, int panelWidth, int panelHeight)
{
    PanelLayoutResult result;
    // Removes the 12 px side margins and 10 px top and bottom margins that kContentX and kContentY
    // add back. A tab other than MOD or SYNTH leaves the sections untouched.
    const int contentWidth = std::max (panelWidth - 24, 0);
    const int contentHeight = std::max (panelHeight - 20, 0);
    if (tab == SoundDesignTab::mod)
        layoutMod (sections, shown, contentWidth, result);
    else if (tab == SoundDesignTab::synth)
        layoutSynth (sections, shown, contentWidth, contentHeight);
    return result;
}

int panelContentHeight (const SectionList& sections, const std::vector<int>& shown, int tab, int panelWidth)
{
    if (shown.empty())
        return 20;
    const int w = panelWidth - 24;
    if (tab == SoundDesignTab::mod)
    {
        int height = 0;
        packSections (sections, shown, w, height, nullptr);
        // Adds back the 20 px of vertical margin that layoutPanelSections subtracts.
        return height + 20;
    }
    return placeTabSections (sections, shown, w, 0).totalHeight + 20;
}

std::vector<Rect> tabStripButtonBounds (int count, int width, int height)
{
    std::vector<Rect> bounds;
    // When the strip is too narrow, x becomes 0 and the rightmost buttons lose width first: three
    // buttons in 150 px get 56, 56 and 30. Buttons beyond the edge get width 0 but stay in the
    // list, so indices still match the tabs.
    const int total = 56 * count + 4 * std::max (count - 1, 0);
    int x = std::min (std::max ((width - total) / 2, 0), width);
    int remaining = width - x;
    const int y = (height - 22) / 2;
    for (int i = 0; i < count; ++i)
    {
        const int w = std::min (remaining, 56);
        bounds.emplace_back (x, y, w, 22);
        remaining -= w;
        x += w;
        const int gap = std::min (remaining, 4);
        remaining -= gap;
        x += gap;
    }
    return bounds;
}

Rect tabStripWellBounds (const std::vector<Rect>& buttons, int width, int height)
{
    Rect area;
    for (const auto& b : buttons)
        if (! b.isEmpty())
            area = area.isEmpty() ? b : area.getUnion (b);
    // Growing an empty area by 3 would still leave a small patch in the corner, hence the early
    // return.
    if (area.isEmpty())
        return {};
    return area.expanded (3).getIntersection (Rect (0, 0, width, height));
}

std::uint64_t layoutSignatureOf (std::initializer_list<std::int64_t> values)
{
    // Each step is the xor and multiply of FNV-1a, applied to a whole value rather than a byte.
    // Unsigned overflow wraps, and the order of the values affects the result.
    std::uint64_t h = 0x14650fb0739d0383ull;
    for (const auto v : values)
        h = (h ^ (std::uint64_t) v) * 0x100000001b3ull;
    return h;
}
