// The arrangement of the controls inside one section. Pure integer geometry over the section
// record: the size class of each control's parameter decides whether it is a knob or a small
// control, and the section's flags choose one of five rules.
#include "ui/sounddesign/layout/SectionArrangement.h"

#include "ui/foundation/HelpTexts.h"
#include "ui/sounddesign/rules/SizeClasses.h"

#include <algorithm>
#include <set>

namespace
{
using Rect = juce::Rectangle<int>;

int classOf (const AdvancedSection& s, int i)
{
    return sizeClassOf (s.controls[(size_t) i].paramId);
}

bool companion (const AdvancedSection& s, int i)
{
    return isOperatorCompanion (s.controls[(size_t) i].paramId);
}

bool isSwitch (const AdvancedSection& s, int i)
{
    return classOf (s, i) == SizeClass::toggle;
}

int knobSize (int sizeClass, int cell)
{
    // Main knobs follow the cell width between 52 and 62; everything else counts as 48. Callers
    // add 25 px to get the height of the control.
    return sizeClass == SizeClass::mainKnob ? juce::jlimit (52, 62, cell) : 48;
}

// Each fixed-Hz control takes the rectangle of its operator's ratio control; fixed switches keep none.
void copyCompanionBounds (const AdvancedSection& s, std::vector<Rect>& bounds)
{
    // Must run after the ratio controls are placed, since it copies their finished rectangles.
    // Without a matching ratio control the rectangle stays empty.
    for (size_t i = 0; i < s.controls.size(); ++i)
    {
        const auto* caption = findFmCaptionByFixedHzId (toStdString (s.controls[i].paramId));
        if (caption == nullptr)
            continue;
        for (size_t j = 0; j < s.controls.size(); ++j)
            if (toStdString (s.controls[j].paramId) == caption->ratioId)
                bounds[i] = bounds[j];
    }
}

SectionArrangement emptyArrangement (const AdvancedSection& s, int height)
{
    SectionArrangement a;
    // One rectangle per control, placed or not, lets callers index controlBounds by control index.
    a.controlBounds.assign (s.controls.size(), Rect());
    a.height = height;
    return a;
}

SectionArrangement arrangeSingleRow (const AdvancedSection& s, int width)
{
    std::vector<int> placed;
    for (int i = 0; i < (int) s.controls.size(); ++i)
        if (! companion (s, i))
            placed.push_back (i);
    // Companions aren't counted, because they share a ratio control's cell and need no width of
    // their own.
    const int n = (int) placed.size();
    if (n == 0)
        return emptyArrangement (s, 0);
    auto a = emptyArrangement (s, 0);
    const int w = std::max (width - 10, 40);
    // Cells are 2 px apart and start at 41, to the right of the section name. At width 330, w =
    // 320 and five controls get c = (320 - 44) / 5 = 55, so the last one spans 269 to 324.
    const int c = (w - (2 * n + 34)) / n;
    int r = 0;
    // All cells share the height of the tallest control, so r must be known before any rectangle
    // is written.
    for (int i : placed)
        r = std::max (r, knobSize (classOf (s, i), c) + 25);
    for (int k = 0; k < n; ++k)
        a.controlBounds[(size_t) placed[(size_t) k]] = Rect (41 + k * (c + 2), 5, c, r);
    copyCompanionBounds (s, a.controlBounds);
    a.height = r + 5;
    return a;
}

SectionArrangement arrangeSideView (const AdvancedSection& s, int width)
{
    auto a = emptyArrangement (s, 26);
    // layoutSynth repeats this width to find where the side view begins; change both together.
    const int c = std::min (std::max (width - 10, 40), 88);
    // Leaves 4 px below the section name, which ends at 22 in content coordinates.
    int y = 26;
    for (size_t i = 0; i < s.controls.size(); ++i)
    {
        const int cls = classOf (s, (int) i);
        Rect r;
        if (cls == SizeClass::mainKnob || cls == SizeClass::secondaryKnob)
        {
            // Knobs are at most 52 wide and centred in the column: c = 88 gives x = 36 / 2 + 5 =
            // 23. Boxes and switches use nearly the full width instead.
            const int m = std::min (c, 52);
            r = Rect ((c - m) / 2 + 5, y, m, cls == SizeClass::mainKnob ? 77 : 73);
        }
        else
        {
            r = Rect (8, y, c - 3, cls == SizeClass::toggle ? 20 : 30);
        }
        a.controlBounds[i] = r;
        y = r.getBottom() + 4;
    }
    a.height = s.controls.empty() ? 26 : y - 4;
    return a;
}

SectionArrangement arrangeNarrow (const AdvancedSection& s, int width)
{
    auto a = emptyArrangement (s, 0);
    const int w = std::max (width - 10, 40);
    int y = 26;
    bool placedAny = false;

    // Small controls, p to a row.
    const int rowWidth = w - 6;
    const int p = std::max (s.switchesPerRow, 1);
    // The p cells and their 2 px gaps fill w - 6. For w = 100 and p = 2 each cell is 92 / 2 = 46
    // wide, at x = 8 and 56.
    const int cell = (w - 2 * p - 4) / p;
    std::vector<int> row;
    int rowHeight = 0;
    // A row is buffered until complete because its height, 30 as soon as it holds a box and
    // otherwise 20, must be known to align switches to its bottom.
    const auto flush = [&] {
        for (size_t k = 0; k < row.size(); ++k)
        {
            const bool sw = isSwitch (s, row[k]);
            a.controlBounds[(size_t) row[k]] = Rect (8 + (int) k * (cell + 2), sw ? y + rowHeight - 20 : y,
                                                     p == 1 ? rowWidth : cell, sw ? 20 : 30);
        }
        y += rowHeight + 4;
        row.clear();
        rowHeight = 0;
        placedAny = true;
    };
    const auto split = splitControls (s);
    for (int i : split.small)
    {
        row.push_back (i);
        rowHeight = std::max (rowHeight, isSwitch (s, i) ? 20 : 30);
        if ((int) row.size() == p)
            flush();
    }
    // Places a last row with fewer than p controls.
    if (! row.empty())
        flush();

    // Knobs in two columns, main knobs first; an envelope group goes in pairs only when its
    // stages differ in class.
    const int u = (w - 2) / 2;
    const auto group = findAdsrGroup (s);
    bool pairs = false;
    if (group[0] >= 0)
    {
        const int c0 = classOf (s, group[0]);
        // The loop below goes by class, so stages of different classes would be torn apart. If all
        // four share a class, the ordinary loop handles them and pairs stays false.
        pairs = ! (classOf (s, group[1]) == c0 && classOf (s, group[2]) == c0 && classOf (s, group[3]) == c0);
    }
    const auto inGroup = [&group] (int i) { return std::find (group.begin(), group.end(), i) != group.end(); };
    const auto sizeFor = [u] (int cls) {
        const int minimum = cls == SizeClass::mainKnob ? 52 : 48;
        const int maximum = cls == SizeClass::mainKnob ? 62 : 48;
        // Amounts to a clamp: u = 49 gives 52 for a main knob and 48 for a secondary one, so the
        // height keeps its minimum even when the column is narrower.
        return u < minimum ? minimum : std::min (u, maximum);
    };
    for (int cls : { SizeClass::mainKnob, SizeClass::secondaryKnob })
    {
        std::vector<int> list;
        for (int i : split.knobs)
            if (classOf (s, i) == cls && ! (pairs && inGroup (i)))
                list.push_back (i);
        if (list.empty())
            continue;
        const int k = sizeFor (cls);
        const int count = (int) list.size();
        for (int i = 0; i < count; ++i)
        {
            // A lone knob of its class is centred; an odd last one among several stays in the left
            // column.
            if (count == 1)
                a.controlBounds[(size_t) list[0]] = Rect ((w - u) / 2 + 5, y, u, k + 25);
            else
                a.controlBounds[(size_t) list[(size_t) i]] = Rect (i % 2 == 0 ? 5 : u + 7, y, u, k + 25);
            if (i % 2 == 1)
                y += k + 29;
        }
        // The loop advances y only after a right-hand knob, so an odd count still needs its last
        // row closed.
        if (count % 2 == 1)
            y += k + 29;
        placedAny = true;
    }
    if (pairs)
    {
        // Stages 0 and 1 share the first row, 2 and 3 the second. The taller knob of each pair
        // sets the step to the next row.
        for (int first : { 0, 2 })
        {
            const int k1 = sizeFor (classOf (s, group[(size_t) first]));
            const int k2 = sizeFor (classOf (s, group[(size_t) first + 1]));
            a.controlBounds[(size_t) group[(size_t) first]] = Rect (5, y, u, k1 + 25);
            a.controlBounds[(size_t) group[(size_t) first + 1]] = Rect (u + 7, y, u, k2 + 25);
            y += std::max (k1, k2) + 29;
        }
        placedAny = true;
    }
    copyCompanionBounds (s, a.controlBounds);
    // Drops the gap after the last row; if nothing was placed, y is still 26 and there is no gap
    // to drop.
    a.height = placedAny ? y - 4 : y;
    return a;
}

SectionArrangement arrangeWide (const AdvancedSection& s, int width, int hint)
{
    auto a = emptyArrangement (s, 26);
    const int b = std::max (width - 10, 40);
    const int rowWidth = b - 6;
    const auto split = splitControls (s);
    int y = 26;
    bool placedAny = false;

    // Small controls in rows: at most e non-switches to a row, and as many as fit 80 px each
    // beside the switches' own widths.
    const int fit = (b - 4) / 102;
    // Without small controls e is 0, but then rows stays empty and the division by e further down
    // is not reached.
    const int e = fit < 1 ? 1 : std::min ((int) split.small.size(), fit);
    std::vector<std::vector<int>> rows;
    int f = 0, switchSum = 0, m = 0;
    for (int i : split.small)
    {
        const bool sw = isSwitch (s, i);
        const int ownWidth = sw ? s.controls[(size_t) i].switchWidth : 0;
        const int nonSwitch = sw ? 0 : 1;
        // A new row starts when the box count would exceed e or the minimum widths no longer fit.
        // At this point m counts the controls already in the row, which is also the number of gaps
        // the new one brings it to.
        if (rows.empty() || f + nonSwitch > e || 80 * (f + nonSwitch) + switchSum + ownWidth + 2 * m > rowWidth)
        {
            rows.emplace_back();
            f = switchSum = m = 0;
        }
        rows.back().push_back (i);
        f += nonSwitch;
        switchSum += ownWidth;
        ++m;
    }
    for (const auto& row : rows)
    {
        int q = 0, widths = 0;
        for (int i : row)
        {
            if (isSwitch (s, i))
                widths += s.controls[(size_t) i].switchWidth;
            else
                ++q;
        }
        const bool hasSwitch = q < (int) row.size();
        const int height = q > 0 ? 30 : 20;
        // Width left for boxes after the switches and gaps. With rowWidth 314, a 60 px switch and
        // two boxes, t = 314 - 6 - 60 + 2 = 250 and each box gets 125.
        const int t = rowWidth - 2 * (int) row.size() - widths + 2;
        int x = 8, nonSwitchSeen = 0;
        for (int i : row)
        {
            int o;
            const bool sw = isSwitch (s, i);
            if (sw)
                o = std::min (rowWidth, s.controls[(size_t) i].switchWidth);
            else if (! hasSwitch)
                o = (rowWidth - 2 * e + 2) / e;
            else
                o = ++nonSwitchSeen < q ? t / q : t - (q - 1) * (t / q);
            a.controlBounds[(size_t) i] = Rect (x, sw ? y + height - 20 : y, std::max (o, 1), sw ? 20 : 30);
            x += o + 2;
        }
        y += height + 4;
        placedAny = true;
    }

    // Knob grid; an envelope group's four stages come last, in stage order.
    const auto group = findAdsrGroup (s);
    std::vector<int> knobs;
    // The group's knobs are held back here and appended below, otherwise they would appear twice
    // or be split by class.
    for (int i : split.knobs)
        if (group[0] < 0 || std::find (group.begin(), group.end(), i) == group.end())
            knobs.push_back (i);
    if (group[0] >= 0)
        knobs.insert (knobs.end(), group.begin(), group.end());
    const int k = (int) knobs.size();
    if (k > 0)
    {
        // The grid gets one column per knob, or minKnobColumns if larger, but no more than the
        // hint allows. Reserving extra columns keeps a few knobs from stretching across the
        // section.
        const int columns = hint < 1 ? 1 : std::min (std::max (k, s.minKnobColumns), hint);
        const int g = (b - 2 * columns + 2) / columns;
        for (int start = 0; start < k; start += columns)
        {
            int rowHeight = 0;
            for (int j = 0; j < columns && start + j < k; ++j)
            {
                const int i = knobs[(size_t) (start + j)];
                const int size = knobSize (classOf (s, i), g);
                a.controlBounds[(size_t) i] = Rect (5 + j * (g + 2), y, g, size + 25);
                // Row height comes from its tallest knob, so main and secondary knobs can share a
                // row.
                rowHeight = std::max (rowHeight, size + 25);
            }
            y += rowHeight + 4;
        }
        placedAny = true;
    }
    copyCompanionBounds (s, a.controlBounds);
    a.height = placedAny ? y - 4 : 26;
    return a;
}

SectionSizeVariant makeVariant (const AdvancedSection& s, const SplitControls& split, int r, bool stacked)
{
    SectionSizeVariant v;
    v.stacked = stacked;
    v.controlBounds.assign (s.controls.size(), Rect());
    const int n = (int) split.knobs.size();
    const bool hasSmall = ! split.small.empty();
    // r is an upper limit on knob rows, and e = ceil (n / c) is the number of knobs per row. Five
    // knobs with r = 2 give c = 2, e = 3 and d = 54 * 3 - 2 = 160.
    const int c = std::min (std::max (n, 1), r);
    const int e = n == 0 ? 0 : (n + c - 1) / c;
    const int d = e == 0 ? 0 : 54 * e - 2;
    const int z = hasSmall ? 106 : 0;
    // Stacked puts small controls above the knobs, so the wider part decides; otherwise they stand
    // in a 106 px column to the left. For d = 160 that makes f 160 when stacked and 106 + 160 + 2
    // = 268 when not.
    const int f = stacked ? std::max (d, z) : z + d + (hasSmall && n > 0 ? 2 : 0);

    int y = 26, smallBottom = 0;
    for (int i : split.small)
    {
        const Rect rect (8, y, stacked ? f - 6 : 100, isSwitch (s, i) ? 20 : 30);
        v.controlBounds[(size_t) i] = rect;
        y = rect.getBottom() + 4;
        smallBottom = rect.getBottom();
    }
    int x0;
    if (stacked)
        x0 = (f - d) / 2 + 5;
    else
        x0 = hasSmall ? 7 + z : 5;
    // Knobs go back to the top unless they have to continue below stacked small controls.
    if (! (stacked && hasSmall))
        y = 26;
    int knobBottom = 0;
    // e is 0 only when n is 0, and then the loop body doesn't run, so the step cannot stall.
    for (int start = 0; start < n; start += e)
    {
        int tallest = 0;
        for (int j = 0; j < e && start + j < n; ++j)
        {
            const int i = split.knobs[(size_t) (start + j)];
            const int h = classOf (s, i) == SizeClass::mainKnob ? 77 : 73;
            v.controlBounds[(size_t) i] = Rect (x0 + 54 * j, y, 52, h);
            tallest = std::max (tallest, h);
        }
        y += tallest + 4;
        knobBottom = y - 4;
    }
    copyCompanionBounds (s, v.controlBounds);
    // The floor of 26 keeps room for the name when the section has nothing to place.
    v.contentHeight = std::max ({ smallBottom, knobBottom, 26 });
    v.width = f + 10;
    v.height = v.contentHeight + 8;
    v.rows = c;
    return v;
}
} // namespace

std::vector<int> distinctRowTops (const std::vector<Rect>& bounds)
{
    // The set removes duplicates and sorts the tops, which the binary search in stretchRows
    // depends on. Empty rectangles don't form a row.
    std::set<int> tops;
    for (const auto& r : bounds)
        if (r.getWidth() > 0 && r.getHeight() > 0)
            tops.insert (r.getY());
    return { tops.begin(), tops.end() };
}

void SectionArrangement::stretchRows (int target)
{
    const auto tops = distinctRowTops (controlBounds);
    const int k = (int) tops.size();
    // The 8 px are the same allowance that makeVariant adds between contentHeight and height.
    const int extra = target - (height + 8);
    if (k == 0 || extra <= 0)
        return;
    for (auto& r : controlBounds)
    {
        if (r.getWidth() <= 0 || r.getHeight() <= 0)
            continue;
        const int i = (int) (std::lower_bound (tops.begin(), tops.end(), r.getY()) - tops.begin());
        // Splits the extra space into k + 1 shares and moves row i by i + 1 of them. Two rows and
        // 30 spare pixels move by 10 and 20; the height grows by 20 and the last 10 stay below.
        // Since tops was taken beforehand, moving one control doesn't affect the lookup of the
        // next.
        r.setY (r.getY() + extra * (i + 1) / (k + 1));
    }
    height += k * extra / (k + 1);
}

std::array<int, 4> findAdsrGroup (const AdvancedSection& s)
{
    // Holds control indices by group and stage, so findAdsrStage must report a group below 9 and a
    // stage below 4. If two knobs claim the same stage, the later one wins.
    std::array<std::array<int, 4>, 9> found;
    for (auto& g : found)
        g.fill (-1);
    for (int i = 0; i < (int) s.controls.size(); ++i)
    {
        int group = 0, stage = 0;
        const int cls = classOf (s, i);
        if ((cls == SizeClass::mainKnob || cls == SizeClass::secondaryKnob) && findAdsrStage (s.controls[(size_t) i].paramId, group, stage))
            found[(size_t) group][(size_t) stage] = i;
    }
    for (const auto& g : found)
        if (std::all_of (g.begin(), g.end(), [] (int i) { return i >= 0; }))
            return g;
    return { -1, -1, -1, -1 };
}

SplitControls splitControls (const AdvancedSection& s)
{
    SplitControls split;
    for (int i = 0; i < (int) s.controls.size(); ++i)
    {
        const int cls = classOf (s, i);
        // Anything that isn't a knob lands here, including controls with no known class.
        // Companions go in neither list and get their bounds from copyCompanionBounds.
        if (! companion (s, i) && cls != SizeClass::mainKnob && cls != SizeClass::secondaryKnob)
            split.small.push_back (i);
    }
    // Two passes put main knobs first while keeping the section's own order within each class.
    for (int cls : { SizeClass::mainKnob, SizeClass::secondaryKnob })
        for (int i = 0; i < (int) s.controls.size(); ++i)
            if (! companion (s, i) && classOf (s, i) == cls)
                split.knobs.push_back (i);
    return split;
}

std::vector<SectionSizeVariant> buildSizeVariants (const AdvancedSection& s)
{
    const auto split = splitControls (s);
    const int n = (int) split.knobs.size();
    std::vector<SectionSizeVariant> all;
    // Runs at least once even without knobs, so the list is never empty and arrangeSection can
    // rely on a last element.
    for (int r = 1; r <= std::max (n, 1); ++r)
        for (bool stacked : { false, true })
            all.push_back (makeVariant (s, split, r, stacked));
    // Widest first; at equal width stacked comes before side by side, then the lower one. The
    // filter below keeps the first of each width, so this order decides which variant survives.
    std::stable_sort (all.begin(), all.end(), [] (const SectionSizeVariant& a, const SectionSizeVariant& b) {
        if (a.width != b.width)
            return a.width > b.width;
        if (a.stacked != b.stacked)
            return a.stacked;
        return a.height < b.height;
    });
    std::vector<SectionSizeVariant> kept;
    for (auto& v : all)
        if (kept.empty() || v.width < kept.back().width)
            kept.push_back (std::move (v));
    return kept;
}

SectionArrangement arrangeSection (const AdvancedSection& s, int width)
{
    if (s.tab == SoundDesignTab::synth && s.isEngineSection() && ! s.prominent && ! s.singleRow && ! s.hasSideView)
    {
        auto variants = buildSizeVariants (s);
        // Starts at the narrowest variant, which is used even if it is wider than the section when
        // none fits.
        size_t chosen = variants.size() - 1;
        for (size_t i = 0; i < variants.size(); ++i)
            if (variants[i].width <= width)
            {
                chosen = i;
                break;
            }
        SectionArrangement a;
        a.controlBounds = std::move (variants[chosen].controlBounds);
        a.height = variants[chosen].contentHeight;
        return a;
    }
    if (s.singleRow)
        return arrangeSingleRow (s, width);
    if (s.hasSideView)
        return arrangeSideView (s, width);
    const int w = std::max (width - 10, 40);
    // 214 = 4 * 54 - 2 is the width of four 52 px cells with 2 px gaps, so the wide rule begins
    // with a hint of 216 / 54 = 4 columns. Below that, knobs go in two columns.
    if (w >= 214)
        return arrangeWide (s, width, (w + 2) / 54);
    return arrangeNarrow (s, width);
}
