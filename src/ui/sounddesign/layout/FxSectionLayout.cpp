/*
 * Turns the parameters of one effect slot into rectangles for its page column. Identifiers become
 * size classes through a static table, and layoutFxSection places one rectangle per class, at the
 * same index, either on the equaliser's band grid or in rows of small controls, main knobs and
 * secondary knobs. The row layout uses the nominal tops 142, 178 and 271, which
 * compactFxSectionRows recognises again when it closes empty rows, so the heights and gaps in both
 * functions must change together.
 */
#include "ui/sounddesign/layout/FxSectionLayout.h"

#include "params/FxParamCatalogue.h"

#include <algorithm>
#include <map>
#include <set>

namespace
{
// Six pixels below the bottom of a graph (32 + 104 = 136). Rows start here without a graph too.
constexpr int kRowsTop = 142;
constexpr int kSmallPitch = 36;

const std::map<juce::String, int>& sizeClassTable()
{
    static const std::map<juce::String, int> table = [] {
        std::map<juce::String, int> t;
        for (const char* id : { "fxModRate", "fxModDepth", "fxModMix", "fxDelayFb", "fxDelayMix", "fxReverbSize",
                                "fxReverbMix", "fxDistDrive", "fxDistTone", "fxCompThreshold", "fxCompRatio", "fxWahMin",
                                "fxWahRange", "fxWahReso", "fxPeq2Freq", "fxPeq2Gain", "fxPeq3Freq", "fxPeq3Gain",
                                "fxFilterCutoff", "fxFilterReso" })
            t[id] = kFxMainKnob;
        for (const char* id : { "fxModFb", "fxModStereo", "fxDelayWidth", "fxDelayLowCut", "fxDelayHighCut",
                                "fxDelayModRate", "fxDelayModDepth", "fxReverbDamping", "fxReverbWidth",
                                "fxReverbShimmer", "fxReverbPreDelay", "fxReverbLowCut", "fxDistFocus", "fxDistMix",
                                "fxDistAsymmetry", "fxCompSidechainHpf", "fxCompAttack", "fxCompRelease",
                                "fxCompMakeup", "fxWahSens", "fxWahMix", "fxWahAttack", "fxWahRelease", "fxPeq1Freq",
                                "fxPeq1Q", "fxPeq4Freq", "fxPeq4Q", "fxPeq2Q", "fxPeq3Q", "fxFilterMix",
                                "fxFilterLfoRate", "fxFilterLfoDepth" })
            t[id] = kFxSecondaryKnob;
        for (const char* id : { "fxModType", "fxModSync", "fxDelayTime", "fxReverbMode", "fxDistType", "fxFilterType" })
            t[id] = kFxChoice;
        for (const char* id : { "fxDelayPingPong", "fxPeqHpLpEn", "fxParaEqEn" })
            t[id] = kFxSwitch;
        return t;
    }();
    return table;
}

int ceilDiv (int a, int b) { return (a + b - 1) / b; }

// Knob rows of one kind: k knobs over ceil(k / t) rows, the first k mod r rows one knob more,
// each row centred; at least minRows rows of space are taken.
void placeKnobRows (const std::vector<int>& indices, int h, int minRows, int t, int v, int o, int& y, int& bottom,
                    std::vector<juce::Rectangle<int>>& bounds)
{
    // Five knobs with t = 4 give r = 2 rows of 3 and 2, not 4 and 1. With v = 70 and o = 292 the
    // first row starts at x = (292 - 3 * 74 + 4) / 2 + 4 = 41.
    const int k = (int) indices.size();
    const int r = k > 0 ? ceilDiv (k, t) : 0;
    size_t next = 0;
    for (int row = 0; row < r; ++row)
    {
        const int e = k / r + (row < k % r ? 1 : 0);
        const int x = (o - e * (v + 4) + 4) / 2 + 4;
        for (int j = 0; j < e; ++j)
            bounds[(size_t) indices[next++]] = { x + j * (v + 4), y, v, h };
        bottom = std::max (bottom, y + h);
        y += h + 6;
    }
    // Missing rows advance y but leave bottom alone, so reserved space shifts what follows without
    // counting as occupied height.
    for (int row = r; row < minRows; ++row)
        y += h + 6;
}

int gridRowHeight (int cls)
{
    // These heights must match the ones layoutFxSection gives to grid controls, because switches
    // are aligned to the bottom of the row height taken from here.
    return cls == kFxMainKnob ? 87 : cls == kFxSecondaryKnob ? 73 : cls == kFxSwitch ? 20 : 30;
}
} // namespace

int fxParamSizeClass (const juce::String& identifier)
{
    const auto& table = sizeClassTable();
    const auto found = table.find (identifier);
    return found == table.end() ? kFxUnlisted : found->second;
}

std::vector<int> fxSectionSizeClasses (int kind)
{
    std::vector<int> classes;
    // The kind indexes the catalogue directly below, so a value out of range yields an empty list
    // instead.
    if (kind < 0 || kind >= kFxKindCount)
        return classes;
    for (const auto& spec : getFxParamCatalogue()[(size_t) kind])
        classes.push_back (fxParamSizeClass (spec.id));
    return classes;
}

const std::vector<FxGridPlace>& fxEqPlacement (int kind)
{
    // Entries are { column, row, span } in parameter order. Their count must equal the number of
    // size classes, otherwise layoutFxSection falls back to rows.
    static const std::vector<FxGridPlace> eq { { 0, 0, 1 }, { 0, 1, 1 }, { 0, 2, 1 }, { 3, 1, 1 },
                                               { 3, 2, 1 }, { 1, 0, 2 }, { 1, 1, 1 }, { 1, 2, 1 },
                                               { 1, 3, 1 }, { 2, 1, 1 }, { 2, 2, 1 }, { 2, 3, 1 } };
    static const std::vector<FxGridPlace> none;
    return kind == (int) FxKind::Eq ? eq : none;
}

FxSectionLayout layoutFxSection (const std::vector<int>& classes, bool hasGraph, int w,
                                 const std::vector<FxGridPlace>& placement)
{
    FxSectionLayout layout;
    const int o = w - 8;
    layout.headingBounds = { 4, 4, o, 24 };
    layout.headingBadgeBounds = { 4, 7, 18, 18 };
    layout.headingTitleBounds = { 28, 4, o - 24, 24 };
    if (hasGraph)
        layout.graphBounds = { 4, 32, o, 104 };
    // A column needs 62 px plus a 4 px gap. At w = 268, t = 264 / 66 = 4 and v = (264 - 16) / 4 =
    // 62, which fills o = 260 exactly; at w = 267 only three columns remain.
    const int t = juce::jlimit (1, 4, (w - 4) / 66);
    const int v = juce::jlimit (62, 70, (o + 4 - 4 * t) / t);
    layout.knobColumns = t;
    layout.knobWidth = v;
    layout.controlBounds.assign (classes.size(), {});
    // Lowest occupied edge so far: the graph's bottom, or the heading's bottom without a graph. An
    // empty section therefore ends 6 px below that edge.
    int bottom = hasGraph ? 136 : 28;

    if (! classes.empty() && placement.size() == classes.size())
    {
        // The grid's columns, wrapped into blocks of t columns; a block's rows go below the
        // previous block's. With four columns there is one block and the grid stands as given.
        int gridColumns = 1, maxRow = 0;
        for (const auto& place : placement)
        {
            gridColumns = std::max (gridColumns, place.column + 1);
            maxRow = std::max (maxRow, place.row);
        }
        // Centres the t columns in the usable width: w = 200 gives t = 2, v = 70 and x0 = 4 + (196
        // - 148) / 2 = 28.
        const int x0 = 4 + (o + 4 - t * (v + 4)) / 2;
        int y = kRowsTop;
        for (int block = 0; block < ceilDiv (gridColumns, t); ++block)
        {
            for (int row = 0; row <= maxRow; ++row)
            {
                int c = 0;
                // The tallest control of this row within this block sets the row height; a row
                // with no control in the block takes no space.
                for (size_t i = 0; i < placement.size(); ++i)
                    if (placement[i].row == row && placement[i].column / t == block)
                        c = std::max (c, gridRowHeight (classes[i]));
                if (c == 0)
                    continue;
                for (size_t i = 0; i < placement.size(); ++i)
                {
                    const auto& place = placement[i];
                    if (place.row != row || place.column / t != block)
                        continue;
                    const int column = place.column % t;
                    // A span is cut at the edge of its block. With t = 2, a place at column 1 with
                    // span 2 keeps one column; with t = 4 and v = 70 it is 2 * 74 - 4 = 144 px
                    // wide.
                    const int n = place.span <= 0 ? 1 : std::min (t - column, place.span);
                    const int x = x0 + column * (v + 4);
                    const int k = n * (v + 4) - 4;
                    const int cls = classes[i];
                    if (cls == kFxSwitch)
                        layout.controlBounds[i] = { x + (k - v) / 2, y + c - 20, v, 20 };
                    else
                        layout.controlBounds[i] = { x, y, k, cls == kFxMainKnob ? 87 : cls == kFxSecondaryKnob ? 73 : 30 };
                }
                bottom = std::max (bottom, y + c);
                y += c + 3;
            }
        }
        layout.height = bottom + 6;
        return layout;
    }

    // Only listed classes are collected, so an unlisted parameter keeps its empty rectangle and
    // the indices still match the parameters.
    std::vector<int> main, secondary, small;
    for (size_t i = 0; i < classes.size(); ++i)
    {
        if (classes[i] == kFxMainKnob)
            main.push_back ((int) i);
        else if (classes[i] == kFxSecondaryKnob)
            secondary.push_back ((int) i);
        else if (classes[i] == kFxChoice || classes[i] == kFxSwitch)
            small.push_back ((int) i);
    }

    int y = kRowsTop;
    const int halfWidth = (o - 4) / 2;
    for (size_t i = 0; i < small.size(); i += 2)
    {
        for (size_t j = i; j < std::min (i + 2, small.size()); ++j)
        {
            // The right box is measured from the right edge, so an odd pixel widens the middle gap
            // rather than the margin.
            const int x = j == i ? 4 : o - halfWidth + 4;
            const int index = small[j];
            // The 10 px offset lines the bottom of a 20 px switch up with that of a 30 px box.
            layout.controlBounds[(size_t) index] = classes[(size_t) index] == kFxSwitch
                                                       ? juce::Rectangle<int> { x, y + 10, halfWidth, 20 }
                                                       : juce::Rectangle<int> { x, y, halfWidth, 30 };
        }
        bottom = std::max (bottom, y + 30);
        y += kSmallPitch;
    }
    // Without small controls one row is still reserved, so main knobs start at 178 in either case.
    if (small.empty())
        y = kRowsTop + kSmallPitch;
    // One reserved main row (87 + 6 = 93) keeps secondary knobs at 271 even when there are no main
    // knobs.
    placeKnobRows (main, 87, 1, t, v, o, y, bottom, layout.controlBounds);
    placeKnobRows (secondary, 73, 2, t, v, o, y, bottom, layout.controlBounds);
    layout.height = bottom + 6;
    return layout;
}

FxSectionLayout compactFxSectionRows (FxSectionLayout layout)
{
    // Maps a top edge to its nominal row: 0 for small controls, 1 for main knobs, 2 and up for
    // secondary rows 79 px apart. A switch at 152 still falls in row 0.
    const auto bucketOf = [] (int y) { return y < 178 ? 0 : y < 271 ? 1 : (y - 271) / 79 + 2; };
    std::set<int> buckets;
    for (const auto& r : layout.controlBounds)
        if (r.getWidth() > 0 && r.getHeight() > 0)
            buckets.insert (bucketOf (r.getY()));
    std::map<int, int> shifts;
    int y = kRowsTop;
    for (const int b : buckets)
    {
        const int top = b == 0 ? 142 : b == 1 ? 178 : 79 * b + 113;
        // Shifting by the distance from the nominal top keeps offsets inside a row. With only main
        // and secondary knobs, rows 178 and 271 both move by -36, to 142 and 235.
        shifts[b] = y - top;
        y += b == 0 ? 36 : b == 1 ? 93 : 79;
    }
    for (auto& r : layout.controlBounds)
        if (r.getWidth() > 0 && r.getHeight() > 0)
            r = r.translated (0, shifts[bucketOf (r.getY())]);
    return layout;
}
