// The section layout engine and the panel geometry, checked against worked values: control
// arrangements inside a section, size variants, the SYNTH tab placement, the MOD packing and
// slot cells, the tab strip and the layout signature.
#include "ui/sounddesign/layout/PanelLayout.h"
#include "ui/sounddesign/rules/SizeClasses.h"

#include "ui/sounddesign/SectionRecords.h"

#include <gtest/gtest.h>

namespace
{
using Rect = juce::Rectangle<int>;
using namespace SectionRecords;

// Collects indices into the list, not sections, because the placement results are keyed by the
// same index. An engine section counts only when its ruleValue equals the given engine; sections
// outside the engine area count for every engine. The order comes from sortShownSections, not from
// the list.
std::vector<int> shownSynth (const SectionList& list, int engine)
{
    std::vector<int> shown;
    for (int i = 0; i < (int) list.size(); ++i)
    {
        const auto& s = list[(size_t) i];
        if (s.tab == SoundDesignTab::synth && ! s.hidden && (! s.isEngineSection() || s.ruleValue == engine))
            shown.push_back (i);
    }
    return sortShownSections (list, shown);
}

// Keeps the list's own order, with no sorting step. packSections returns its placements parallel
// to this vector, so entry k here belongs to placement k.
std::vector<int> shownMod (const SectionList& list)
{
    std::vector<int> shown;
    for (int i = 0; i < (int) list.size(); ++i)
        if (list[(size_t) i].tab == SoundDesignTab::mod && ! list[(size_t) i].hidden)
            shown.push_back (i);
    return shown;
}
} // namespace

TEST (SizeClasses, TableLooksUpEveryClassAndUnlistedIsZero)
{
    const struct
    {
        const char* id;
        int expected;
    } rows[] = { { "filterCutoff", 1 }, { "driveAmount", 1 }, { "fmOp6Ratio", 2 }, { "env3R", 2 }, { "fmOp4FixedHz", 2 },
                 { "engine", 3 }, { "wtUnison", 3 }, { "fmOp2Fixed", 4 }, { "grReverse", 4 }, { "lfoStep8", 5 },
                 { "mod1Amt", 0 }, { "driveAmountX", 0 }, { "", 0 } };
    // Identifiers match as a whole: driveAmount gives 1 while driveAmountX gives 0, so a longer
    // name does not inherit the class of its beginning.
    for (const auto& row : rows)
        EXPECT_EQ (sizeClassOf (row.id), row.expected) << row.id;
    EXPECT_TRUE (isOperatorCompanion ("fmOp3FixedHz"));
    EXPECT_TRUE (isOperatorCompanion ("fmOp3Fixed"));
    EXPECT_FALSE (isOperatorCompanion ("fmOp3Ratio"));
}

TEST (SectionArrangement, EnvelopeGroupComesLastInTheWideGridAndPairsWithItsClassWhenNarrow)
{
    // Controls 0 to 3 are the envelope, 4 is filterCutoff and 5 is osc1Fine. The expected
    // rectangles below follow this control order, not the order on screen.
    auto s = make (SoundDesignTab::mod, { "aEnvA", "aEnvD", "aEnvS", "aEnvR", "filterCutoff", "osc1Fine" });
    EXPECT_EQ (findAdsrGroup (s), (std::array<int, 4> { 0, 1, 2, 3 }));

    // Width 300: wide rule with (290 + 2) / 54 = 5 columns of (290 - 10 + 2) / 5 = 56 px.
    const auto wide = arrangeSection (s, 300);
    // Columns step by 56 + 2 = 58 px from x 5. The cutoff and osc1Fine take the first two, the
    // envelope follows at 121, 179 and 237, and its fourth knob wraps to x 5. Knob height is the
    // size plus 25: the cutoff is capped by its cell at 56 + 25 = 81, the others are 48 + 25 = 73.
    // The second row starts at 26 + 81 + 4 = 111 and ends at 184.
    const std::vector<Rect> wideExpected { { 121, 26, 56, 73 }, { 179, 26, 56, 73 }, { 237, 26, 56, 73 },
                                           { 5, 111, 56, 73 }, { 5, 26, 56, 81 }, { 63, 26, 56, 73 } };
    EXPECT_EQ (wide.controlBounds, wideExpected);
    EXPECT_EQ (wide.height, 184);

    // Width 200: narrow rule, two knobs of (190 - 2) / 2 = 94 px a row; the lone main knob centred.
    const auto narrow = arrangeSection (s, 200);
    // The cutoff comes first, centred at 5 + (190 - 94) / 2 = 53 and 62 + 25 = 87 high. The
    // envelope fills two rows from 26 + 87 + 4 = 117, and the next starts 73 + 4 lower at 194. The
    // osc1Fine knob is also alone in its row, yet it stays at the left edge.
    const std::vector<Rect> narrowExpected { { 5, 117, 94, 73 }, { 101, 117, 94, 73 }, { 5, 194, 94, 73 },
                                             { 101, 194, 94, 73 }, { 53, 26, 94, 87 }, { 5, 271, 94, 73 } };
    EXPECT_EQ (narrow.controlBounds, narrowExpected);
    EXPECT_EQ (narrow.height, 344);
}

TEST (SectionArrangement, OperatorRowSharesTheRatioPlaceWithFixedHzAndGivesTheSwitchNone)
{
    const auto list = all();
    const auto& op = list[(size_t) indexOf (list, "OP 2")];
    const auto a = arrangeSection (op, 360);   // cells of (350 - 46) / 6 = 50 px from x 41
    // Controls without a place still keep an entry, so the result stays parallel to the section's
    // controls. Stopping here on a wrong size protects the indexed reads below.
    ASSERT_EQ (a.controlBounds.size(), 8u);
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ (a.controlBounds[(size_t) k], Rect (41 + k * 52, 5, 50, 73)) << k;
    EXPECT_TRUE (a.controlBounds[6].isEmpty());          // fmOp2Fixed
    // The two can share one rectangle because only one of them is shown at a time, depending on
    // the fixed switch.
    EXPECT_EQ (a.controlBounds[7], a.controlBounds[0]);  // fmOp2FixedHz on fmOp2Ratio's place
    EXPECT_EQ (a.height, 78);
    // The preferred height is the arranged 78 px plus 5 px below the row.
    EXPECT_EQ (op.preferredHeight (360), 83);
}

TEST (SectionArrangement, EveryRuleWorksWithTheSmallestInnerWidth)
{
    const auto list = all();
    const auto& op = list[(size_t) indexOf (list, "OP 1")];
    // The inner width would be 20 - 10 = 10 px here. The row keeps the height it has at width 360,
    // so a very narrow operator section does not wrap.
    EXPECT_EQ (arrangeSection (op, 20).height, 78);

    // Side view: a 40 px column; the feedback knob 40 px wide.
    const auto algo = arrangeSection (list[(size_t) indexOf (list, "FM Algo")], 30);
    // An inner width of 30 - 10 = 20 px is raised to 40, so these rectangles may run past the
    // section's own right edge. The knob starts at 26 + 30 + 4 = 60 and ends at 133.
    EXPECT_EQ (algo.controlBounds[0], Rect (8, 26, 37, 30));
    EXPECT_EQ (algo.controlBounds[1], Rect (5, 60, 40, 73));
    EXPECT_EQ (algo.height, 133);

    // Narrow: two small controls a row in cells of (40 - 4 - 4) / 2 = 16 px, then knobs of class size.
    const auto arp = arrangeSection (list[(size_t) indexOf (list, "Arp")], 45);
    // A row of small controls is 30 px high and a switch 20 px, which puts the switch at 26 + 30 -
    // 20 = 36.
    EXPECT_EQ (arp.controlBounds[0], Rect (8, 36, 16, 20));   // the switch sits at the row's foot
    EXPECT_EQ (arp.controlBounds[1], Rect (26, 26, 16, 30));
    EXPECT_EQ (arp.controlBounds[2], Rect (8, 60, 16, 30));
    // Control 4 is placed before control 3: the small controls fill their rows first and the main
    // knob follows, whatever the order in the section.
    EXPECT_EQ (arp.controlBounds[4], Rect (26, 60, 16, 30));
    // The cell is (40 - 2) / 2 = 19 px wide, centred at 5 + (40 - 19) / 2 = 15. Unlike in the wide
    // grid, the height keeps the full class size, 52 + 25 = 77, although the cell is narrower.
    EXPECT_EQ (arp.controlBounds[3], Rect (15, 94, 19, 77));   // lone main knob, size 52 under the 19 px half
    EXPECT_EQ (arp.height, 171);
}

TEST (SectionArrangement, WideSmallRowsShareTheirWidthBesideSwitches)
{
    const auto list = all();
    const auto& lfo = list[(size_t) indexOf (list, "LFO 1")];
    // Width 400: b = 390, rows of 384 px with at most (390 - 4) / 102 = 3 non-switches: Shape,
    // Dest, Sync and Note share one row; the non-switches split 384 - 2 * 4 - sync + 2.
    const auto a = arrangeSection (lfo, 400);
    // The switch width is measured from its caption, so it depends on the font. The expected
    // values are derived from it rather than written as constants.
    const int sync = lfo.controls[6].switchWidth;
    ASSERT_GT (sync, 0);
    // Width left for the three non-switches together. With a switch of 40 px, for example, t is
    // 338: two controls of 112 and a last one of 114. Adding the switch and three gaps of 2 px
    // gives 384 again.
    const int t = 384 - 8 - sync + 2;
    EXPECT_EQ (a.controlBounds[4], Rect (8, 26, t / 3, 30));
    EXPECT_EQ (a.controlBounds[5], Rect (10 + t / 3, 26, t / 3, 30));
    EXPECT_EQ (a.controlBounds[6], Rect (12 + 2 * (t / 3), 36, sync, 20));
    // The last non-switch takes what the division by three leaves over, so the row ends exactly at
    // 8 + 384.
    EXPECT_EQ (a.controlBounds[7], Rect (14 + 2 * (t / 3) + sync, 26, t - 2 * (t / 3), 30));
    // Knobs: 4 in one row (minimum 4 columns, hint (390 + 2) / 54 = 7) of (390 - 8 + 2) / 4 = 96 px.
    EXPECT_EQ (a.controlBounds[0], Rect (5, 60, 96, 62 + 25));
    // The column hint of 7 does not leave empty columns: four knobs share the whole width. Knobs
    // in one row may differ in height, and the tallest, 62 + 25 = 87, sets the section's height.
    EXPECT_EQ (a.controlBounds[3], Rect (5 + 3 * 98, 60, 96, 48 + 25));
    EXPECT_EQ (a.height, 60 + 87);
}

TEST (SectionSizeVariants, OneVariantPerWidthPreferringStackedAndNarrowestWhenTooNarrow)
{
    const auto list = all();
    const auto variants = buildSizeVariants (list[(size_t) indexOf (list, "Grain Cloud")]);
    ASSERT_EQ (variants.size(), 3u);
    const int widths[] = { 224, 116, 62 };
    // Variants run from the widest to the narrowest, so front() is the widest and back() the
    // narrowest. Other tests here rely on that order.
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ (variants[i].width, widths[i]);
        EXPECT_TRUE (variants[i].stacked);   // equal widths keep the stacked variant
    }
    EXPECT_EQ (variants[2].rows, 4);

    // Excitation: a choice beside or above one main knob; too narrow returns the narrowest.
    const auto& excitation = list[(size_t) indexOf (list, "Excitation")];
    const auto ex = buildSizeVariants (excitation);
    ASSERT_EQ (ex.size(), 2u);
    EXPECT_EQ (ex[0].width, 170);
    EXPECT_FALSE (ex[0].stacked);
    // Side by side, the knob ends 5 px before the right edge: 113 + 52 + 5 = 170. Stacked, the 100
    // px choice alone sets the width: 8 + 100 + 8 = 116.
    EXPECT_EQ (ex[0].controlBounds[1], Rect (113, 26, 52, 77));
    EXPECT_EQ (ex[1].width, 116);
    // The result is laid out for 116 px although only 50 were offered, so the rectangles extend
    // beyond the requested width. The knob is centred in the variant's width: (116 - 52) / 2 = 32.
    const auto narrow = arrangeSection (excitation, 50);
    EXPECT_EQ (narrow.controlBounds[0], Rect (8, 26, 100, 30));
    EXPECT_EQ (narrow.controlBounds[1], Rect (32, 60, 52, 77));
    EXPECT_EQ (narrow.height, 137);
}

TEST (SectionArrangement, StretchRowsSpreadsTheExtraHeight)
{
    SectionArrangement a;
    // The first two rectangles share y 26 and so form one row, the third is a second row, and the
    // empty one stands for a control without a place.
    a.controlBounds = { { 5, 26, 50, 30 }, { 60, 26, 50, 30 }, { 5, 60, 50, 30 }, {} };
    a.height = 90;
    // The 30 px of difference less 8 leave 22, split into three gaps of 22 / 3 = 7: above, between
    // and below the rows. The height grows only by the last row's shift, 90 + 14 = 104, and does
    // not reach 120. The empty rectangle must stay empty, or a control without a place would gain
    // one.
    a.stretchRows (120);   // extra 22 over 2 rows: +7, +14
    EXPECT_EQ (a.controlBounds[0].getY(), 33);
    EXPECT_EQ (a.controlBounds[1].getY(), 33);
    EXPECT_EQ (a.controlBounds[2].getY(), 74);
    EXPECT_TRUE (a.controlBounds[3].isEmpty());
    EXPECT_EQ (a.height, 104);
    a.stretchRows (50);   // no extra room: unchanged
    EXPECT_EQ (a.height, 104);
}

TEST (SectionPreferredHeight, CompactSlotGraphAndOperatorSections)
{
    const auto list = all();
    const auto& engine = list[(size_t) indexOf (list, "Engine")];
    // A compact section has the same height at both widths, since its one control takes a fixed 32
    // px from y 26.
    EXPECT_EQ (engine.preferredHeight (100), 68);
    EXPECT_EQ (engine.preferredHeight (900), 68);
    EXPECT_EQ (list[(size_t) indexOf (list, "MOD 3")].preferredHeight (300), 130);
    const auto& lfo = list[(size_t) indexOf (list, "LFO 1")];
    // The added 137 px are the gap of 4 above the graph, a graph of 125 on the MOD tab and a
    // margin of 8 below. On the SYNTH tab the graph needs only 48, which gives the 60 px of Amp
    // Env. placeGraph must use the same numbers, or the graph would not fit the height reserved
    // for it.
    EXPECT_EQ (lfo.preferredHeight (303), arrangeSection (lfo, 303).height + 8 + 129);
    const auto& ampEnv = list[(size_t) indexOf (list, "Amp Env")];
    EXPECT_EQ (ampEnv.preferredHeight (113), arrangeSection (ampEnv, 113).height + 8 + 52);
}

TEST (TabPlacement, FmEngineTakesFixedColumnsWithTouchingOperators)
{
    const auto list = all();
    const int W = 976;
    // Engine 1 is the one with fixed columns, so it does not go through the packing, but it still
    // counts among the engine keys.
    EXPECT_FALSE (isEngineColumnPackable (list, 1));
    EXPECT_TRUE (isEngineColumnPackable (list, 0));
    EXPECT_EQ (engineColumnKeys (list), (std::set<int> { 0, 1, 2, 3, 4, 5, 6 }));

    const auto shown = shownSynth (list, 1);
    const auto t = placeTabSections (list, shown, W, 0);
    // at() throws for a section that got no rectangle, so a lost section fails the test instead of
    // comparing with an empty one.
    const auto at = [&] (const char* title) { return t.sectionBounds.at (indexOf (list, title)); };
    // Column 0: ((976 - 70) / 8 + 10) * 2 = 246 wide with its gap; two operator columns of 360.
    EXPECT_EQ (at ("Engine"), Rect (0, 0, 236, 68));
    EXPECT_EQ (at ("FM Algo").getPosition(), juce::Point<int> (0, 74));
    // After column 0 there remain 976 - 246 = 730 px, which makes two columns of (730 - 10) / 2 =
    // 360, the second at 246 + 370 = 616. Operators follow each other at 83 px without the 6 px
    // gap used between Engine and FM Algo.
    EXPECT_EQ (at ("OP 1"), Rect (246, 0, 360, 83));
    EXPECT_EQ (at ("OP 2"), Rect (246, 83, 360, 83));
    EXPECT_EQ (at ("OP 4"), Rect (616, 0, 360, 83));
    const int d = t.engineAreaHeight;
    // Three touching operators need 3 * 83 = 249 px. The area may be taller because it is shared
    // by all engines, and then the last section of each column reaches down to its end.
    EXPECT_GE (d, 249);
    for (const char* last : { "FM Algo", "OP 3", "OP 6" })
        EXPECT_EQ (at (last).getBottom(), d) << last;

    // Bottom row: eight sections of (976 - 70) / 8 = 113, the last 115, below the engine area.
    const char* bottom[] = { "Pitch", "Sub / Noise", "Filter", "Filter 2", "Filter Env", "Amp Env", "Voice", "Drive / Out" };
    for (int k = 0; k < 8; ++k)
    {
        const auto r = at (bottom[k]);
        EXPECT_EQ (r.getX(), k * 123) << bottom[k];
        EXPECT_EQ (r.getY(), d + 6) << bottom[k];
        // The eighth section takes the rounding rest: 976 - 7 * 123 = 115.
        EXPECT_EQ (r.getWidth(), k < 7 ? 113 : 115) << bottom[k];
    }
    EXPECT_EQ (t.sectionBounds.size(), shown.size());
}

TEST (TabPlacement, EngineAreaHeightIsTheSameForEveryEngineAndOnlyGraphsGrow)
{
    const auto list = all();
    const int W = 976;
    // Engine 0 with no height to fill is the reference for the comparisons below.
    const auto first = placeTabSections (list, shownSynth (list, 0), W, 0);
    for (int engine = 1; engine <= 6; ++engine)
    {
        const auto t = placeTabSections (list, shownSynth (list, engine), W, 0);
        // A common height keeps the bottom row from jumping when the engine changes.
        EXPECT_EQ (t.engineAreaHeight, first.engineAreaHeight) << engine;
        for (const auto& [index, r] : t.sectionBounds)
            EXPECT_LE (r.getRight(), W) << list[(size_t) index].title << " engine " << engine;
    }

    const auto tall = placeTabSections (list, shownSynth (list, 0), W, 2000);
    // The total height is what the content needs by itself. Stretching to an available height of
    // 2000 must not feed back into it.
    EXPECT_EQ (tall.totalHeight, first.totalHeight);
    // The 12 px are two gaps of 6, one above the bottom row and one below it. Filter grows to the
    // full row height, while Pitch keeps its own.
    const int rowHeight = 2000 - first.engineAreaHeight - 12;
    EXPECT_EQ (tall.sectionBounds.at (indexOf (list, "Filter")).getHeight(), rowHeight);
    EXPECT_EQ (tall.sectionBounds.at (indexOf (list, "Pitch")).getHeight(),
               first.sectionBounds.at (indexOf (list, "Pitch")).getHeight());

    // Engine 0: four packed columns after the selector, side by side with 10 px gaps.
    int x = first.sectionBounds.at (indexOf (list, "Engine")).getRight() + 10;
    for (const char* title : { "OSC 1", "OSC 2", "OSC 1 Wavetable", "OSC 2 Wavetable" })
    {
        const auto r = first.sectionBounds.at (indexOf (list, title));
        EXPECT_EQ (r.getX(), x) << title;
        EXPECT_EQ (r.getY(), 0);
        x = r.getRight() + 10;
    }
}

// A packed engine section is never narrower than its title needs, at any width: when the
// packing narrows it further, it keeps the title's width with the shortest narrower variant.
TEST (TabPlacement, PackedSectionsKeepTheirTitlesWhole)
{
    const auto list = all();
    // Engine 1 is left out because its columns are fixed and not packed.
    for (int W : { 480, 640, 800, 976, 992, 1256 })
        for (int engine : { 0, 2, 3, 4, 5, 6 })
        {
            const auto t = placeTabSections (list, shownSynth (list, engine), W, 0);
            for (const auto& [index, r] : t.sectionBounds)
            {
                const auto& s = list[(size_t) index];
                // Only engine sections are held to their title's width; the bottom row is divided
                // evenly whatever its titles need.
                if (s.isEngineSection())
                    EXPECT_GE (r.getWidth(), s.titleFitWidth()) << s.title << " engine " << engine << " width " << W;
            }
        }

    // At the editor's content width the wavetable sections of the subtractive engine are narrowed
    // below their titles' width: they get that width and the height of the narrowest variant.
    const auto t = placeTabSections (list, shownSynth (list, 0), 992, 0);
    for (const char* title : { "OSC 1 Wavetable", "OSC 2 Wavetable" })
    {
        const auto& s = list[(size_t) indexOf (list, title)];
        const auto variants = buildSizeVariants (s);
        // Without this the case would prove nothing: the title must really be wider than the
        // narrowest variant for the width limit to act.
        ASSERT_LT (variants.back().width, s.titleFitWidth()) << title;
        // The x is taken from the result itself, so this checks only the top edge, the width and
        // the height.
        EXPECT_EQ (t.sectionBounds.at (indexOf (list, title)), Rect (t.sectionBounds.at (indexOf (list, title)).getX(), 0,
                                                                     s.titleFitWidth(), variants.back().height))
            << title;
    }

    // A title wider than every variant (Excitation has a choice beside a knob: stacked and
    // side-by-side variants): the section takes the title's width whichever kind is chosen.
    auto wide = all();
    const int excitation = indexOf (wide, "Excitation");
    // A title of 300 px needs a section of 320, which is the width expected below. The assertion
    // after it makes sure that even the widest variant is smaller.
    wide[(size_t) excitation].titleWidth = 300;
    ASSERT_LT (buildSizeVariants (wide[(size_t) excitation]).front().width, 320);
    for (int W : { 480, 992 })
    {
        std::map<int, Rect> placed;
        placeEngineArea (wide, 2, W, 0, 0, &placed);
        EXPECT_EQ (placed.at (excitation).getWidth(), 320) << W;
    }
}

TEST (TabPlacement, ASectionOfNoPlaceGetsNoRectangle)
{
    auto list = all();
    // This section has no title and belongs to no engine, so it passes the filter for shown
    // sections but matches no place in the layout.
    list.push_back (make (SoundDesignTab::synth, { "osc1Tune" }));
    const auto shown = shownSynth (list, 2);
    ASSERT_EQ (shown.back(), (int) list.size() - 1);
    const auto t = placeTabSections (list, shown, 900, 0);
    // Being shown does not guarantee a rectangle. Whoever reads sectionBounds has to look an index
    // up before using it, and the other sections are placed as usual.
    EXPECT_EQ (t.sectionBounds.count ((int) list.size() - 1), 0u);
    EXPECT_EQ (t.sectionBounds.size(), shown.size() - 1);
}

TEST (ModPacking, TopRowByWeightsAndTheSlotGridInTwoColumns)
{
    const auto list = all();
    const auto shown = shownMod (list);
    int total = 0;
    Rect grid;
    const auto placements = packSections (list, shown, 1000, total, &grid);
    // Finds a placement through the shared position in shown. An unknown title gives a default
    // placement rather than an error.
    const auto at = [&] (const char* title) {
        for (size_t k = 0; k < shown.size(); ++k)
            if (list[(size_t) shown[k]].title == title)
                return placements[k];
        return SectionPlacement {};
    };
    const struct
    {
        const char* title;
        // The four widths and three gaps of 10 px fill the width exactly: 303 + 303 + 181 + 183 +
        // 30 = 1000.
        int x, width;
    } top[] = { { "LFO 1", 0, 303 }, { "LFO 2", 313, 303 }, { "Env 3", 626, 181 }, { "Arp", 817, 183 } };
    int u = 0;
    for (const auto& row : top)
    {
        EXPECT_EQ (at (row.title).x, row.x) << row.title;
        EXPECT_EQ (at (row.title).width, row.width) << row.title;
        EXPECT_EQ (at (row.title).y, 0);
        EXPECT_FALSE (at (row.title).inGrid);
        // Height of the tallest section in the top row, from which the grid's position is derived.
        u = std::max (u, at (row.title).height);
    }
    EXPECT_EQ (at ("Arp").height, list[(size_t) indexOf (list, "Arp")].preferredHeight (183));
    // LFO 2 fills the whole row height, while Arp keeps its preferred height.
    EXPECT_EQ (at ("LFO 2").height, u);

    EXPECT_EQ (grid, Rect (0, u + 6, 1000, 4 * 38 + 30));
    // Top row, gap of 6, grid of 4 * 38 + 30 = 182, and another 6 below.
    EXPECT_EQ (total, 12 + 182 + u);
    for (int n = 1; n <= 8; ++n)
    {
        // The temporary string lives until the end of this statement, which is long enough because
        // the lookup keeps no pointer to it.
        const auto p = at (("MOD " + juce::String (n)).toRawUTF8());
        EXPECT_TRUE (p.inGrid);
        EXPECT_EQ (p.x, n <= 4 ? 0 : 505);
        EXPECT_EQ (p.width, 495);
        // Slots run down the first column and then the second. MOD 6 has (6 - 1) % 4 = 1, so it is
        // the second row at x 505, 26 + 38 px below the grid's top.
        EXPECT_EQ (p.y, u + 6 + 26 + 38 * ((n - 1) % 4));
        EXPECT_EQ (p.height, 38);
    }
}

TEST (ModPacking, SlotCellRowAndHeadingsOncePerColumn)
{
    auto list = all();
    auto& slot = list[(size_t) indexOf (list, "MOD 1")];
    // The layout writes into the section record itself, which is why the list is a mutable copy.
    layoutModSlotCell (slot, { 0, 0, 300, 38, true });
    // 300 - 38 - 18 - 6 = 238 px by weights 6, 6, 11: 62, 62 and the rest 114.
    const std::vector<Rect> expected { { 42, 18, 62, 22 }, { 122, 18, 62, 22 }, { 190, 18, 114, 22 } };
    // The pieces follow each other: the first field ends at 42 + 62 = 104, the arrow takes 18 px
    // up to 122, and the last field starts at 122 + 62 + 6 = 190. The last field takes the
    // rounding rest, 238 - 2 * 62 = 114.
    EXPECT_EQ (slot.controlBounds, expected);
    EXPECT_EQ (slot.arrowBounds, Rect (104, 18, 18, 22));

    const auto result = layoutPanelSections (list, shownMod (list), SoundDesignTab::mod, 1024, 800);
    // Four headings for each of the two columns, so index 4 is the first heading of the second
    // column. The size is asserted before the entries are read.
    ASSERT_EQ (result.modGridHeadings.size(), 8u);
    EXPECT_EQ (result.modGridHeadings[0].text, "#");
    EXPECT_EQ (result.modGridHeadings[1].text, "Source");
    EXPECT_EQ (result.modGridHeadings[3].text, "Amount");
    EXPECT_EQ (result.modGridHeadings[4].bounds.getX(), 505 + 22);
    for (const auto& h : result.modGridHeadings)
        EXPECT_EQ (h.bounds.getY(), result.modGridBounds.getY() + 8);
    const auto& mod5 = list[(size_t) indexOf (list, "MOD 5")];
    // The name is centred in its 38 px row: 12 + 14 / 2 = 19.
    EXPECT_EQ (mod5.nameRect, Rect (mod5.boxRect.getX() + 10, mod5.boxRect.getY() + 12, 12, 14));
}

TEST (PanelLayout, SideViewTitleAndViewNeverNegative)
{
    auto list = all();
    // Content width 270: column 0 is ((270 - 70) / 8 + 10) * 2 = 70, so FM Algo is 60 px wide.
    const auto shown = shownSynth (list, 1);
    // The panel width includes 24 px of margins, 294 - 24 = 270. The results are read from the
    // section records, which the call fills in.
    layoutPanelSections (list, shown, SoundDesignTab::synth, 294, 600);
    const auto& algo = list[(size_t) indexOf (list, "FM Algo")];
    EXPECT_EQ (algo.boxRect.getWidth(), 60);
    EXPECT_EQ (algo.nameRect.getWidth(), 45);
    // The view would start 1 px beyond the box's right edge, which would make its width negative;
    // it is held at 0 instead.
    EXPECT_EQ (algo.sideViewBounds.getX(), algo.boxRect.getX() + 61);
    EXPECT_EQ (algo.sideViewBounds.getWidth(), 0);
}

TEST (PanelLayout, GraphKeepsAtLeast48PxAndStacksCompactSections)
{
    AdvancedSection s;
    s.graphKind = 1;
    s.boxRect = Rect (12, 10, 200, 100);
    // The second argument is the bottom edge of the controls. The graph starts 4 px below it and
    // should end 8 px above the box's bottom at 110. From 104 to 102 there is no room, so the
    // minimum of 48 applies and the graph runs past the box.
    placeGraph (s, 100);
    EXPECT_EQ (s.graphBounds, Rect (20, 104, 184, 48));
    placeGraph (s, 40);
    // From 44 to 102 there are 58 px, more than the minimum, so the graph fills the box.
    EXPECT_EQ (s.graphBounds.getHeight(), 58);
    s.tab = SoundDesignTab::mod;
    placeGraph (s, 40);
    // The same box on the MOD tab has a minimum of 125, which outweighs the 58 px available.
    EXPECT_EQ (s.graphBounds.getHeight(), 125);

    auto list = all();
    layoutPanelSections (list, shownSynth (list, 3), SoundDesignTab::synth, 1000, 700);
    const auto& engine = list[(size_t) indexOf (list, "Engine")];
    EXPECT_EQ (engine.controlBounds[0], Rect (engine.boxRect.getX() + 8, engine.boxRect.getY() + 26, engine.boxRect.getWidth() - 16, 32));
}

TEST (TabStrip, ButtonsCentredAndShrunkFromTheLeft)
{
    const auto narrow = tabStripButtonBounds (5, 100, 30);
    // Buttons are 56 px wide with 4 px gaps. In 100 px the first fits whole, the second gets the
    // 40 px left after x 60, and the rest collapse to zero width at the right edge instead of
    // lying outside the strip.
    const int widths[] = { 56, 40, 0, 0, 0 };
    const int xs[] = { 0, 60, 100, 100, 100 };
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ (narrow[(size_t) i].getWidth(), widths[i]) << i;
        EXPECT_EQ (narrow[(size_t) i].getX(), xs[i]) << i;
        // Buttons are 22 px high and centred vertically: (30 - 22) / 2 = 4.
        EXPECT_EQ (narrow[(size_t) i].getY(), 4);
    }
    const auto wide = tabStripButtonBounds (5, 400, 22);
    // Five buttons and four gaps take 5 * 56 + 4 * 4 = 296 px, so the first starts at (400 - 296)
    // / 2 = 52. The well adds 3 px on either side.
    EXPECT_EQ (wide.front(), Rect (52, 0, 56, 22));
    EXPECT_EQ (wide.back(), Rect (292, 0, 56, 22));
    EXPECT_EQ (tabStripWellBounds (wide, 400, 22), Rect (49, 0, 302, 22));
    EXPECT_TRUE (tabStripWellBounds (tabStripButtonBounds (5, 0, 22), 0, 22).isEmpty());
}

TEST (LayoutSignature, StartValueMultiplierAndSignExtension)
{
    const std::uint64_t start = 0x14650fb0739d0383ull, prime = 0x100000001b3ull;
    EXPECT_EQ (layoutSignatureOf ({}), start);
    // Each value is combined by exclusive or and then multiplied, in unsigned 64-bit arithmetic
    // where overflow wraps around.
    EXPECT_EQ (layoutSignatureOf ({ 1 }), (start ^ 1u) * prime);
    // A negative value is widened with its sign, so -1 sets all 64 bits and not just the lower 32.
    EXPECT_EQ (layoutSignatureOf ({ -1 }), (start ^ ~std::uint64_t { 0 }) * prime);
    EXPECT_EQ (layoutSignatureOf ({ 2, 3 }), (((start ^ 2u) * prime) ^ 3u) * prime);
    // The order of the values counts, so swapping two of them gives a different signature.
    EXPECT_NE (layoutSignatureOf ({ 2, 3 }), layoutSignatureOf ({ 3, 2 }));
}
