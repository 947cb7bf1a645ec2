// The placement of sections on the SYNTH and MOD tabs: pure integer geometry over the section
// records.
#include "ui/sounddesign/layout/TabPlacement.h"

#include <algorithm>
#include <numeric>

namespace
{
using Rect = juce::Rectangle<int>;

// Prominent sections are left out because placeEngineArea puts them in group 0 whatever key it is
// given, so they must neither add a key nor decide whether an engine can be packed.
bool isSynthEngineSection (const AdvancedSection& s)
{
    return s.tab == SoundDesignTab::synth && s.isEngineSection() && ! s.prominent;
}

// With only one kind of control there is nothing to set above or beside the other, so
// placeEngineArea offers all the variants of such a section to both packings.
bool hasSmallAndKnobs (const AdvancedSection& s)
{
    const auto split = splitControls (s);
    return ! split.small.empty() && ! split.knobs.empty();
}

// One section while it is being packed. The index is shared by both lists, so it must go back to 0
// before another list is narrowed.
struct Column
{
    int section = 0;
    std::vector<SectionSizeVariant> stacked, sideBySide;
    size_t index = 0;
};

using VariantList = std::vector<SectionSizeVariant> Column::*;

// A packed section is never narrower than its title needs: of a list of variants (widest first)
// those at least that wide stay, and the widest narrower one (the shortest of them) is widened to
// the title's width. A list that was not empty stays so.
std::vector<SectionSizeVariant> keepTitleWhole (std::vector<SectionSizeVariant> variants, int titleWidth)
{
    std::vector<SectionSizeVariant> kept;
    for (auto& v : variants)
    {
        if (v.width >= titleWidth)
        {
            kept.push_back (std::move (v));
            continue;
        }
        // A kept variant of exactly the title's width makes a widened one redundant. With a title
        // of 180, widths 300, 220, 150, 120 become 300, 220, 180, while 300, 180, 150 become 300,
        // 180.
        if (kept.empty() || kept.back().width > titleWidth)
        {
            v.width = titleWidth;
            kept.push_back (std::move (v));
        }
        // The list runs from widest to narrowest, so everything after this variant is too narrow
        // as well.
        break;
    }
    return kept;
}

// Gaps are not counted; callers take them off the room they compare with. The index must be valid
// in the given list for each column.
int sumWidths (const std::vector<Column>& columns, VariantList list)
{
    int sum = 0;
    for (const auto& c : columns)
        sum += (c.*list)[c.index].width;
    return sum;
}

bool heightsWithin (const std::vector<Column>& columns, VariantList list, int limit)
{
    if (limit <= 0)
        return true;
    for (const auto& c : columns)
        if ((c.*list)[c.index].height > limit)
            return false;
    return true;
}

// Steps the widest columns to narrower variants (within the height limit) until the widths fit.
bool narrowVariantsToFit (std::vector<Column>& columns, VariantList list, int room, int limit)
{
    // Every pass either returns or moves at least one column on by one variant, so the loop ends.
    for (;;)
    {
        if (sumWidths (columns, list) <= room)
            return true;
        // Only columns that can still step count as widest. One at its last variant, or whose next
        // variant breaks the height limit, stays put while narrower columns go on shrinking.
        int widest = -1;
        for (const auto& c : columns)
        {
            const auto& variants = c.*list;
            if (c.index + 1 < variants.size() && (limit <= 0 || variants[c.index + 1].height <= limit))
                widest = std::max (widest, variants[c.index].width);
        }
        if (widest < 0)
            return false;
        // All columns tied at the widest width step together, so equal columns stay alike instead
        // of the first one shrinking alone.
        for (auto& c : columns)
        {
            const auto& variants = c.*list;
            if (c.index + 1 < variants.size() && (limit <= 0 || variants[c.index + 1].height <= limit)
                && variants[c.index].width == widest)
                ++c.index;
        }
    }
}
} // namespace

std::set<int> engineColumnKeys (const SectionList& sections)
{
    // Key 0 is present even without engine sections, so placeTabSections measures at least the
    // area that holds just the prominent sections.
    std::set<int> keys { 0 };
    for (const auto& s : sections)
        if (isSynthEngineSection (s))
            keys.insert (s.ruleValue);
    return keys;
}

// An engine with no sections counts as packable, which also covers the key -1 that
// placeTabSections uses when no engine section is shown.
bool isEngineColumnPackable (const SectionList& sections, int key)
{
    for (const auto& s : sections)
        if (isSynthEngineSection (s) && s.ruleValue == key && (s.singleRow || s.hasSideView))
            return false;
    return true;
}

int placeEngineArea (const SectionList& sections, int key, int W, int U, int B, std::map<int, Rect>* out)
{
    // Group 0 holds the prominent sections and any engine section whose column is 0 or negative.
    // The map is ordered, so group 0 comes first and the others follow from left to right by
    // number.
    std::map<int, std::vector<int>> groups;
    for (int i = 0; i < (int) sections.size(); ++i)
    {
        const auto& s = sections[(size_t) i];
        if (s.tab != SoundDesignTab::synth)
            continue;
        if (s.prominent)
            groups[0].push_back (i);
        else if (s.isEngineSection() && s.ruleValue == key)
            groups[std::max (s.engineColumn, 0)].push_back (i);
    }
    int Z = 0;
    const auto zero = groups.find (0);
    if (zero != groups.end())
    {
        int units = 1;
        for (int i : zero->second)
            units = std::max (units, sections[(size_t) i].widthUnits);
        // Z is the width of the left column plus the gap of 10 after it. The width is cut into
        // eight units with seven gaps: with W = 870 one unit is 100 wide, so Z is 110, and for two
        // units Z is 220 and the column 210.
        Z = ((W - 70) / 8 + 10) * units;
    }
    std::map<int, Rect> placed;
    int result = 0;

    if (isEngineColumnPackable (sections, key))
    {
        if (zero != groups.end())
            for (int i : zero->second)
            {
                const Rect r (0, 0, Z - 10, sections[(size_t) i].preferredHeight (Z - 10));
                placed[i] = r;
                result = std::max (result, r.getHeight());
            }
        std::vector<Column> columns;
        for (const auto& [group, members] : groups)
            if (group != 0)
                for (int i : members)
                {
                    Column c;
                    c.section = i;
                    const auto variants = buildSizeVariants (sections[(size_t) i]);
                    if (hasSmallAndKnobs (sections[(size_t) i]))
                    {
                        for (auto& v : variants)
                            (v.stacked ? c.stacked : c.sideBySide).push_back (v);
                    }
                    else
                    {
                        c.stacked = variants;
                        c.sideBySide = variants;
                    }
                    const int titleWidth = sections[(size_t) i].titleFitWidth();
                    c.stacked = keepTitleWhole (std::move (c.stacked), titleWidth);
                    c.sideBySide = keepTitleWhole (std::move (c.sideBySide), titleWidth);
                    columns.push_back (std::move (c));
                }
        // Z already contains the gap after the left column, so only the gaps between the packed
        // columns are taken off here.
        const int room = W - 10 * std::max ((int) columns.size() - 1, 0) - Z;
        VariantList chosen = &Column::stacked;
        if (! columns.empty())
        {
            // Relies on every index still being 0, so both calls must come before the first
            // narrowing.
            const auto fitsAtWidest = [&] (VariantList list) {
                return sumWidths (columns, list) <= room && heightsWithin (columns, list, U);
            };
            const auto narrowed = [&] (VariantList list) {
                for (auto& c : columns)
                    c.index = 0;
                // The heights are checked again because narrowing tests only the variants it steps
                // to; a column that never moved may still be over the limit at its widest.
                return narrowVariantsToFit (columns, list, room, U) && heightsWithin (columns, list, U);
            };
            // Order of preference: full width side by side, full width stacked, narrowed stacked,
            // narrowed side by side. Narrowing is tried only when neither packing fits at its
            // widest.
            if (fitsAtWidest (&Column::sideBySide))
                chosen = &Column::sideBySide;
            else if (fitsAtWidest (&Column::stacked))
                chosen = &Column::stacked;
            else if (narrowed (&Column::stacked))
                chosen = &Column::stacked;
            else if (narrowed (&Column::sideBySide))
                chosen = &Column::sideBySide;
            else
            {
                // Nothing fits, so the stacked columns are narrowed as far as they go and the
                // result is ignored. The columns may then run past W or be higher than U; the
                // returned height tells the caller about the latter.
                for (auto& c : columns)
                    c.index = 0;
                narrowVariantsToFit (columns, &Column::stacked, room, U);
                chosen = &Column::stacked;
            }
        }
        int x = Z;
        for (const auto& c : columns)
        {
            const auto& v = (c.*chosen)[c.index];
            placed[c.section] = Rect (x, 0, v.width, v.height);
            result = std::max (result, v.height);
            x += v.width + 10;
        }
    }
    else
    {
        const int g = (int) groups.size() - (zero != groups.end() ? 1 : 0);
        const int room = W - 10 * std::max (g - 1, 0) - Z;
        int x = 0, seen = 0;
        for (const auto& [group, members] : groups)
        {
            int columnWidth;
            if (group == 0)
                columnWidth = Z - 10;
            else
            {
                ++seen;
                // The last column takes what the integer division leaves over: a room of 500 for
                // three columns gives 166, 166 and 168.
                columnWidth = seen < g ? room / std::max (g, 1) : room - (g - 1) * (room / std::max (g, 1));
            }
            int y = 0;
            for (size_t k = 0; k < members.size(); ++k)
            {
                const auto& s = sections[(size_t) members[k]];
                int h = s.preferredHeight (columnWidth);
                const bool last = k + 1 == members.size();
                // Only the last section of a column grows, and only down to B; a column that is
                // already higher keeps its height.
                if (last && B > 0)
                    h = std::max (h, B - y);
                placed[members[k]] = Rect (x, y, columnWidth, h);
                y += h;
                // Two single-row sections in a row touch, every other pair is 6 apart. The last
                // section adds 6 too, which the height below takes off again.
                if (! (! last && s.singleRow && sections[(size_t) members[k + 1]].singleRow))
                    y += 6;
            }
            result = std::max (result, y - 6);
            x += columnWidth + 10;
        }
    }
    if (out != nullptr)
        for (const auto& [index, r] : placed)
            (*out)[index] = r;
    return result;
}

TabPlacement placeTabSections (const SectionList& sections, const std::vector<int>& shown, int W, int A)
{
    TabPlacement t;
    const auto keys = engineColumnKeys (sections);
    // First pass: the fixed columns cannot adapt, so the highest of them sets the limit for the
    // packed engines. It stays 0, meaning no limit, when every engine is packable.
    int d = 0;
    for (int key : keys)
        if (! isEngineColumnPackable (sections, key))
            d = std::max (d, placeEngineArea (sections, key, W, 0, 0, nullptr));
    // Second pass: packed engines try to stay within that limit, and one that can't raises the
    // area for all. With fixed engines at 240 and 300 and a packed one that needs 320, the area
    // becomes 320.
    int area = d;
    for (int key : keys)
        area = std::max (area, placeEngineArea (sections, key, W, d, 0, nullptr));
    d = area;
    t.engineAreaHeight = d;

    // The first shown engine section decides which engine is placed. With none shown, -1 normally
    // leaves just group 0.
    int current = -1;
    for (int i : shown)
        if (isSynthEngineSection (sections[(size_t) i]))
        {
            current = sections[(size_t) i].ruleValue;
            break;
        }
    std::map<int, Rect> engineArea;
    placeEngineArea (sections, current, W, d, d, &engineArea);

    std::vector<int> bottom;
    for (int i : shown)
    {
        const auto& s = sections[(size_t) i];
        if (isEngineGroupSection (s))
        {
            // The engine area was placed from all sections, so only those that are also shown get
            // bounds here.
            const auto found = engineArea.find (i);
            if (found != engineArea.end())
                t.sectionBounds[i] = found->second;
        }
        else if (s.bottomRowOrder >= 0)
        {
            bottom.push_back (i);
        }
    }
    std::stable_sort (bottom.begin(), bottom.end(), [&sections] (int a, int b) {
        return sections[(size_t) a].bottomRowOrder < sections[(size_t) b].bottomRowOrder;
    });
    const int n = (int) bottom.size();
    if (n == 0)
    {
        t.totalHeight = d + 12;
        return t;
    }
    const int gaps = 10 * std::max (n - 1, 0);
    const int each = (W - gaps) / n;
    std::vector<int> widths ((size_t) n, each), heights ((size_t) n);
    // The last section takes the rounding remainder: W = 801 with three sections gives 260, 260
    // and 261.
    widths.back() = W - each * (n - 1) - gaps;
    int D = 0;
    for (int k = 0; k < n; ++k)
    {
        heights[(size_t) k] = sections[(size_t) bottom[(size_t) k]].preferredHeight (widths[(size_t) k]);
        D = std::max (D, heights[(size_t) k]);
    }
    t.totalHeight = d + D + 12;
    // Only sections with a graph use the spare height; the others keep their preferred one. With A
    // = 600, d = 300 and D = 200 the row becomes 288, which leaves 6 above and 6 below it.
    const int rowHeight = A > 0 && A - d - 12 > D ? A - d - 12 : D;
    int x = 0;
    for (int k = 0; k < n; ++k)
    {
        const auto& s = sections[(size_t) bottom[(size_t) k]];
        t.sectionBounds[bottom[(size_t) k]] = Rect (x, d + 6, widths[(size_t) k], s.hasGraph() ? rowHeight : heights[(size_t) k]);
        x += widths[(size_t) k] + 10;
    }
    return t;
}

SectionArrangement arrangeSectionAligned (const SectionList& sections, int index, int width, int height)
{
    const auto& s = sections[(size_t) index];
    auto a = arrangeSection (s, width);
    if (s.tab != SoundDesignTab::mod || s.hasGraph() || s.singleRow || s.hasSideView)
        return a;
    const auto ownTops = distinctRowTops (a.controlBounds);
    if (s.rowAlignGroup > 0)
    {
        int partner = -1;
        // Starting from the section's own row count means a partner needs strictly more rows;
        // among equals the first in the list wins.
        size_t mostRows = ownTops.size();
        SectionArrangement partnerArrangement;
        for (int i = 0; i < (int) sections.size(); ++i)
        {
            const auto& other = sections[(size_t) i];
            if (i == index || other.tab != SoundDesignTab::mod || other.rowAlignGroup != s.rowAlignGroup)
                continue;
            auto candidate = arrangeSection (other, width);
            const auto rows = distinctRowTops (candidate.controlBounds).size();
            if (rows > mostRows)
            {
                mostRows = rows;
                partner = i;
                partnerArrangement = std::move (candidate);
            }
        }
        if (partner >= 0)
        {
            // The partner must be stretched before its tops are read, so that they match where its
            // rows end up when it is placed at this same width and height.
            partnerArrangement.stretchRows (height);
            const auto partnerTops = distinctRowTops (partnerArrangement.controlBounds);
            for (auto& r : a.controlBounds)
            {
                if (r.getWidth() <= 0 || r.getHeight() <= 0)
                    continue;
                // Finds the row number from the tops taken before anything moved. With own tops 0
                // and 40 and partner tops 10, 60 and 110, the rows go to 10 and 60.
                const auto row = (size_t) (std::lower_bound (ownTops.begin(), ownTops.end(), r.getY()) - ownTops.begin());
                if (row < partnerTops.size())
                    r.setY (partnerTops[row]);
            }
            return a;
        }
    }
    a.stretchRows (height);
    return a;
}

std::vector<SectionPlacement> packSections (const SectionList& sections, const std::vector<int>& indices, int width,
                                            int& totalHeight, Rect* gridBounds)
{
    const int W = std::max (width, 1);
    // These lists hold positions in indices, not section indices, so that each result lands at the
    // position of its request. A section with another role keeps an empty placement.
    std::vector<int> top, grid, ownHeight;
    for (int k = 0; k < (int) indices.size(); ++k)
    {
        const int role = sections[(size_t) indices[(size_t) k]].modRole;
        if (role == 1)
            top.push_back (k);
        else if (role == 2)
            grid.push_back (k);
        else if (role == 3)
            ownHeight.push_back (k);
    }
    const auto byIndex = [&] (int a, int b) {
        return sections[(size_t) indices[(size_t) a]].modIndex < sections[(size_t) indices[(size_t) b]].modIndex;
    };
    std::stable_sort (top.begin(), top.end(), byIndex);
    std::stable_sort (grid.begin(), grid.end(), byIndex);
    std::stable_sort (ownHeight.begin(), ownHeight.end(), byIndex);
    // Role 3 goes after role 1 whatever its modIndex, so the lists are sorted separately before
    // they are joined.
    top.insert (top.end(), ownHeight.begin(), ownHeight.end());

    std::vector<SectionPlacement> result (indices.size());
    const int n = (int) top.size();
    int u = 0;
    if (n > 0)
    {
        const int room = W - 10 * (n - 1);
        int totalWeight = 0;
        for (int k : top)
            totalWeight += std::max (sections[(size_t) indices[(size_t) k]].modWeight, 1);
        std::vector<int> widths ((size_t) n), heights ((size_t) n);
        int used = 0;
        for (int j = 0; j < n; ++j)
        {
            const auto& s = sections[(size_t) indices[(size_t) top[(size_t) j]]];
            // Weights below 1 count as 1, and the last section takes the rest. A room of 590 with
            // weights 2, 2, 2, 1 gives 168, 168, 168 and 86.
            widths[(size_t) j] = j + 1 < n ? room * std::max (s.modWeight, 1) / totalWeight : room - used;
            used += widths[(size_t) j];
            heights[(size_t) j] = s.preferredHeight (widths[(size_t) j]);
            u = std::max (u, heights[(size_t) j]);
        }
        int x = 0;
        for (int j = 0; j < n; ++j)
        {
            const auto& s = sections[(size_t) indices[(size_t) top[(size_t) j]]];
            // Role 3 keeps its own height, though it did count towards the row height u that the
            // role 1 sections share.
            result[(size_t) top[(size_t) j]] = { x, 0, widths[(size_t) j], s.modRole == 3 ? heights[(size_t) j] : u, false };
            x += widths[(size_t) j] + 10;
        }
    }
    const int m = (int) grid.size();
    const int rows = std::max ((m + 1) / 2, 1);
    const int g = m > 0 ? 38 * rows + 30 : 0;
    // Must be computed before u moves on by 6 to become the top of the grid.
    totalHeight = 6 * (n > 0 && m > 0 ? 2 : 1) + g + u;
    u += 6;
    if (gridBounds != nullptr)
        *gridBounds = m > 0 ? Rect (0, u, W, g) : Rect();
    if (m > 0)
    {
        const int B = (W - 10) / 2;
        const int C = g - 30;
        for (int i = 0; i < m; ++i)
        {
            // Slots run down the left column first: five slots make three rows, with 0 to 2 on the
            // left and 3 and 4 on the right.
            const int column = i / rows;
            const int row = i % rows;
            const int x = column * (B + 10);
            // The slots start 26 below the grid's top and end 4 above its bottom. The right column
            // takes the odd pixel: W = 621 gives widths 305 and 306.
            result[(size_t) grid[(size_t) i]] = { x, u + 26 + C * row / rows, column == 0 ? B : W - x,
                                                  C * (row + 1) / rows - C * row / rows, true };
        }
    }
    return result;
}
