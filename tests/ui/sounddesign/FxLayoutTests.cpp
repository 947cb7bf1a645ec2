/*
 * Pins down the pixel geometry of the effects tab at two levels: the strip of chain boxes with its
 * page of up to three section columns, and the placement of controls inside one section. Tab tests
 * pass section heights, content width and paging state straight to the layout functions. Section
 * tests mostly go through sectionAt, which looks up a kind's size classes and equaliser placement
 * first. Many expected numbers follow from a 4 pixel inset and gap and knobs 62 to 70 wide, so
 * changing one of those moves many of them.
 */
#include "ui/sounddesign/layout/FxSectionLayout.h"
#include "ui/sounddesign/layout/FxTabLayout.h"

#include "params/FxParamCatalogue.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using R = juce::Rectangle<int>;

FxSectionLayout sectionAt (int kind, int w)
{
    return layoutFxSection (fxSectionSizeClasses (kind), true, w, fxEqPlacement (kind));
}

// Collects the distinct top edges of the controls that have an area. The set is sorted, so its
// first element is the highest row.
std::set<int> rowTops (const FxSectionLayout& layout)
{
    std::set<int> tops;
    for (const auto& r : layout.controlBounds)
        if (! r.isEmpty())
            tops.insert (r.getY());
    return tops;
}
} // namespace

TEST (FxTabLayout, BoxSizeAndColumnWidthFollowTheContentWidth)
{
    struct Case { int w, box, column; };
    // Boxes stop growing at 80, while the columns keep sharing the width: (1000 - 88) / 3 gives
    // 304 and (1256 - 88) / 3 gives 389. At 90 both would shrink to nothing and are held at 1.
    for (const auto& c : { Case { 300, 24, 70 }, Case { 1000, 80, 304 }, Case { 1256, 80, 389 }, Case { 90, 1, 1 } })
    {
        const auto layout = computeFxTabLayout ({ 429 }, c.w, true, 0, 0);
        EXPECT_EQ (layout.boxSize, c.box) << c.w;
        EXPECT_EQ (layout.columnWidth, c.column) << c.w;
        EXPECT_EQ (layout.stripBounds, R (0, 0, c.w, c.box + 44)) << c.w;
    }
}

TEST (FxTabLayout, EmptyAndFullChains)
{
    const auto empty = computeFxTabLayout ({}, 1000, true, 0, 0);
    EXPECT_EQ (empty.addBounds, R ((1000 - 80) / 2, 34, 80, 80));
    // The strip alone: box 80 plus 44. A filled chain adds 10 more and then its column height,
    // which gives the 54 below.
    EXPECT_EQ (empty.totalHeight, 124);
    EXPECT_TRUE (empty.leftArrow.isEmpty());
    EXPECT_EQ (empty.pageCount, 0);

    const std::vector<int> eight (8, 429);
    const auto full = computeFxTabLayout (eight, 1000, false, 0, 0);
    EXPECT_TRUE (full.addBounds.isEmpty());
    // Eight boxes at a pitch of 92 include one trailing gap of 12, which is added back before
    // centring: the row is 724 wide and starts at 138.
    EXPECT_EQ (full.boxes.front().getX(), (1000 - 8 * 92 + 12) / 2);
    EXPECT_EQ (full.boxConnectors.size(), 7u);
    EXPECT_EQ (full.pageCount, 3);
    EXPECT_EQ (full.totalHeight, 80 + 54 + 429);
    // The page holds sections 0 to 2, so column 3 gets an empty rectangle and becomes the target
    // of the right arrow. A target of -1 means there is nothing to page to on that side.
    EXPECT_EQ (full.columns[3], R());
    EXPECT_EQ (full.leftTarget, -1);
    EXPECT_EQ (full.rightTarget, 3);
}

TEST (FxTabLayout, ThePageAlwaysHoldsTheSelectedSection)
{
    struct Case { int stored, n, selected, start; };
    // The stored start is clamped so that three sections fit, then moved just enough to show the
    // selected one. A stored 7 of 8 becomes 5; a stored -4 becomes 0 and then 2, so that section 4
    // is the last on the page.
    for (const auto& c : { Case { 0, 3, 2, 0 }, Case { 0, 4, 2, 0 }, Case { 0, 4, 3, 1 }, Case { 1, 4, 0, 0 },
                           Case { 7, 8, 7, 5 }, Case { -4, 8, 4, 2 }, Case { 2, 8, 3, 2 } })
        EXPECT_EQ (fxPageStart (c.stored, c.n, c.selected), c.start) << c.stored << " " << c.n << " " << c.selected;
    const auto layout = computeFxTabLayout ({ 429, 500, 429, 429 }, 1000, true, 0, 3);
    EXPECT_EQ (layout.pageStart, 1);
    // The tallest section sets the height of the page.
    EXPECT_EQ (layout.columnHeight, 500);
    EXPECT_EQ (layout.leftTarget, 0);
    EXPECT_EQ (layout.rightTarget, -1);
    EXPECT_EQ (layout.pageBracket.getX(), layout.boxes[1].getX());
    EXPECT_EQ (layout.pageBracket.getRight(), layout.boxes[3].getRight());
}

TEST (FxSectionLayout, SizeClassesByIdentifier)
{
    EXPECT_EQ (fxParamSizeClass ("fxDelayFb"), kFxMainKnob);
    EXPECT_EQ (fxParamSizeClass ("fxPeq1Q"), kFxSecondaryKnob);
    EXPECT_EQ (fxParamSizeClass ("fxReverbMode"), kFxChoice);
    EXPECT_EQ (fxParamSizeClass ("fxParaEqEn"), kFxSwitch);
    EXPECT_EQ (fxParamSizeClass ("nothing"), kFxUnlisted);
    // Every parameter of every kind has a class.
    for (int kind = 1; kind < kFxKindCount; ++kind)
        for (const int cls : fxSectionSizeClasses (kind))
            EXPECT_NE (cls, kFxUnlisted) << kind;
}

TEST (FxSectionLayout, KnobColumnsAndWidths)
{
    struct Case { int w, columns, width; };
    // Columns are counted with knobs at their minimum of 62: width 136 less 8 leaves 128, exactly
    // two knobs and a gap of 4. Spare room then widens them up to 70. Four columns is the limit,
    // as 389 shows, and at 60 the single knob keeps 62 although that is wider than the space.
    for (const auto& c : { Case { 300, 4, 70 }, Case { 60, 1, 62 }, Case { 120, 1, 70 }, Case { 389, 4, 70 }, Case { 200, 2, 70 }, Case { 136, 2, 62 }, Case { 232, 3, 70 } })
    {
        const auto layout = layoutFxSection ({}, false, c.w, {});
        EXPECT_EQ (layout.knobColumns, c.columns) << c.w;
        EXPECT_EQ (layout.knobWidth, c.width) << c.w;
    }
}

TEST (FxSectionLayout, DelayAtWidth300)
{
    const auto layout = sectionAt ((int) FxKind::Delay, 300);
    EXPECT_EQ (layout.height, 429);
    // 142 and 152 belong to one visual row: the 20 high switch is aligned to the bottom of the 30
    // high choice, at 172. The next rows follow at 6 pixel gaps, 172 + 6 = 178 and 178 + 87 + 6 =
    // 271.
    EXPECT_EQ (rowTops (layout), (std::set<int> { 142, 152, 178, 271, 350 }));
    EXPECT_EQ (layout.graphBounds, R (4, 32, 292, 104));
    EXPECT_EQ (layout.headingTitleBounds, R (28, 4, 268, 24));
    const auto& b = layout.controlBounds;
    EXPECT_EQ (b[0], R (4, 142, 144, 30));          // time, a choice
    EXPECT_EQ (b[6], R (152, 152, 144, 20));        // ping-pong, a switch beside it
    // Two knobs and a gap take 144 of the 292 inside the insets, so the pair starts at 4 + 74 =
    // 78.
    EXPECT_EQ (b[2], R (78, 178, 70, 87));          // feedback and mix centred
    EXPECT_EQ (b[3], R (152, 178, 70, 87));
    EXPECT_EQ (b[1].getY(), 271);                   // three secondary knobs, then two
    EXPECT_EQ (b[7].getY(), 350);
    // Compaction keeps these rows where they are: none of them is empty.
    EXPECT_EQ (compactFxSectionRows (layout).controlBounds, layout.controlBounds);
}

TEST (FxSectionLayout, SectionsWithoutSmallControlsMoveUpWhenCompacted)
{
    const auto layout = sectionAt ((int) FxKind::Compressor, 300);
    // The row for choices and switches keeps its space even when empty, so the knobs start at 178.
    // Compacting lifts them by 36 but leaves the section height alone.
    EXPECT_EQ (*rowTops (layout).begin(), 178);
    const auto compact = compactFxSectionRows (layout);
    EXPECT_EQ (*rowTops (compact).begin(), 142);
    EXPECT_EQ (compact.height, layout.height);
}

TEST (FxSectionLayout, EqualiserGridAtFourColumns)
{
    const auto layout = sectionAt ((int) FxKind::Eq, 300);
    EXPECT_EQ (layout.height, 424);
    EXPECT_EQ (rowTops (layout), (std::set<int> { 142, 165, 255, 345 }));
    const auto& b = layout.controlBounds;
    EXPECT_EQ (b[0], R (4, 142, 70, 20));           // high-pass/low-pass switch over column 0
    // Columns 1 and 2 span 78 to 222, so a 70 wide switch centred at 150 starts at 115.
    EXPECT_EQ (b[5], R (115, 142, 70, 20));         // mid switch centred over columns 1 and 2
    EXPECT_EQ (b[1], R (4, 165, 70, 73));
    EXPECT_EQ (b[6], R (78, 165, 70, 87));
    EXPECT_EQ (b[3], R (226, 165, 70, 73));
    EXPECT_EQ (b[11], R (152, 345, 70, 73));
}

TEST (FxSectionLayout, EqualiserStaysUsableAtEveryWidth)
{
    // 70 is the narrowest width at which a 62 wide knob fits between the insets. The sweep up to
    // 420 passes through each column count from one to four, including the widths where it
    // changes.
    for (int w = 70; w <= 420; ++w)
    {
        const auto layout = sectionAt ((int) FxKind::Eq, w);
        const auto& b = layout.controlBounds;
        ASSERT_EQ (b.size(), 12u);
        for (size_t i = 0; i < b.size(); ++i)
        {
            EXPECT_GE (b[i].getWidth(), layout.knobWidth) << w << " " << i;
            EXPECT_GE (b[i].getX(), 0) << w << " " << i;
            EXPECT_LE (b[i].getBottom(), layout.height) << w << " " << i;
            // Comparing with earlier controls only is enough to test each pair once.
            for (size_t j = 0; j < i; ++j)
                EXPECT_FALSE (b[i].intersects (b[j])) << w << " " << i << " overlaps " << j;
        }
    }
    // Three columns: the high-pass and both mid bands side by side, the low-pass band below.
    const auto three = sectionAt ((int) FxKind::Eq, 220);
    // 220 less 8 leaves 212: three minimum knobs need 194 and four need 260.
    ASSERT_EQ (three.knobColumns, 3);
    EXPECT_EQ (three.controlBounds[1].getY(), three.controlBounds[6].getY());
    EXPECT_GT (three.controlBounds[3].getY(), three.controlBounds[11].getY());
    EXPECT_EQ (three.controlBounds[3].getX(), three.controlBounds[1].getX());
}
