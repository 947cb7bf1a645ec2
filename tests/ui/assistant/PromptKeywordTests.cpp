/*
 * Checks how chips edit a comma-separated prompt and how they are placed, by calling the functions
 * behind them directly. The keyword tests work on plain strings and on the category table; the
 * layout tests start JUCE's GUI, compute a layout for a given font and gap, then let the fit
 * choose both from a width and height. The halves meet in the table: its seven categories add up
 * to the 74 chip rectangles expected of a layout.
 */
#include "ui/assistant/ChipLayout.h"
#include "ui/assistant/PromptKeywords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace
{
struct ToggleCase
{
    const char* before;
    const char* word;
    const char* after;
};

TEST (PromptKeywords, ChipClickAddsOrRemovesItsWord)
{
    // Results are compared to the last space. Adding after "Warm", "Warm," or "Warm, " gives the
    // same single separator, and a blank prompt gets none. Removing drops both matches from "dark,
    // Dark, Warm" and leaves the other tokens' spacing alone: "Warm,  Bright" keeps two spaces,
    // which a join of trimmed tokens would lose.
    const ToggleCase cases[] = {
        { "Warm", "Dark", "Warm, Dark" },
        { "Warm,", "Dark", "Warm, Dark" },
        { "Warm, ", "Dark", "Warm, Dark" },
        { "", "Dark", "Dark" },
        { "   ", "Dark", "Dark" },
        { "Warm, Dark, Bright", "Dark", "Warm, Bright" },
        { "Warm, dark", "Dark", "Warm" },
        { "Dark, Warm", "Dark", "Warm" },
        { "Dark", "Dark", "" },
        { "dark, Dark, Warm", "Dark", "Warm" },
        { "Warm,  DARK  ,Bright", "Dark", "Warm,  Bright" },
        { "warm dark", "Dark", "warm dark, Dark" }, // one token: no comma between the words
        { "Keys", "electric piano", "Keys, electric piano" },
        { "Keys, Electric Piano", "electric piano", "Keys" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (togglePromptKeyword (c.before, c.word), juce::String (c.after)) << "'" << c.before << "' with " << c.word;
}

TEST (PromptKeywords, WholeCommaTokensLightChipsInAnyCase)
{
    // The text holds a padded token, "  DARK ", and empty tokens after its last commas. Padding
    // and case must not prevent a match, and a blank word must not match the empty tokens.
    const juce::String text = "warm,  DARK , Bright,,";
    EXPECT_TRUE (promptContainsKeyword (text, "Warm"));
    EXPECT_TRUE (promptContainsKeyword (text, "Dark"));
    EXPECT_TRUE (promptContainsKeyword (text, "Bright"));
    EXPECT_FALSE (promptContainsKeyword (text, "Soft"));
    EXPECT_FALSE (promptContainsKeyword (text, "  ")) << "an empty word never matches";
    EXPECT_FALSE (promptContainsKeyword ("warm dark", "Warm"));
    EXPECT_FALSE (promptContainsKeyword ("warm dark", "Dark"));
}

TEST (PromptKeywords, SevenCategoriesWithTheirChipsAndWords)
{
    const auto& categories = promptKeywordCategories();
    // A wrong count stops the test here, because the loop below indexes the seven expected rows by
    // category position.
    ASSERT_EQ (categories.size(), 7u);
    const std::pair<const char*, size_t> expected[] = { { "GENRE", 13 }, { "INSTRUMENT", 18 }, { "CHARACTER", 14 },
                                                        { "SHAPE", 6 },  { "MOTION", 6 },      { "ERA", 7 },
                                                        { "SPACE / FX", 10 } };
    // Collects only entries whose chip text differs from the word put into the prompt, so one
    // comparison shows a missing exception as well as an unwanted one.
    std::map<juce::String, juce::String> differing;
    for (size_t i = 0; i < categories.size(); ++i)
    {
        EXPECT_EQ (categories[i].title, juce::String (expected[i].first));
        EXPECT_EQ (categories[i].entries.size(), expected[i].second) << expected[i].first;
        for (const auto& entry : categories[i].entries)
            if (entry.label != entry.promptWord)
                differing[entry.label] = entry.promptWord;
    }
    const std::map<juce::String, juce::String> words { { "E.Piano", "electric piano" },
                                                       { "Perc", "percussion" },
                                                       { "FX", "sound effect" } };
    EXPECT_EQ (differing, words);
    EXPECT_EQ (categories[0].entries[7].label, "Drum & Bass");
    EXPECT_EQ (categories[6].entries[9].label, "Bitcrushed");
}

class ChipLayoutTest : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so the GUI is up before a layout is computed
    // and goes down afterwards.
    juce::ScopedJuceInitialiser_GUI gui;
};

TEST_F (ChipLayoutTest, SizesFollowTheFont)
{
    struct Case
    {
        float font;
        float labelFont;
        int chipHeight, padding, gap;
    };
    for (const auto& c : { Case { 12.0f, 10.0f, 22, 10, 5 }, Case { 15.0f, 12.0f, 30, 12, 7 } })
    {
        const auto layout = layoutChips (2000, c.font, 8, 0);
        EXPECT_FLOAT_EQ (layout.labelFontSize, c.labelFont) << c.font;
        EXPECT_EQ (layout.chipHeight, c.chipHeight) << c.font;
        EXPECT_EQ (layout.textPadding, c.padding) << c.font;
        EXPECT_EQ (layout.chipGap, c.gap) << c.font;
        EXPECT_EQ (layout.rowGap, 4);
        ASSERT_EQ (layout.chipBounds.size(), 74u);
        ASSERT_EQ (layout.labelBounds.size(), 7u);
        EXPECT_TRUE (layout.singleRow);
        // Seven rows and the six gaps of 8 between them: 154 + 48 = 202 at font 12, 210 + 48 = 258
        // at font 15. The row gap of 4 adds nothing while no category wraps.
        EXPECT_EQ (layout.totalHeight, 7 * c.chipHeight + 6 * 8) << c.font;
        // Chips of a row follow each other at the chip gap, the first at the title column.
        EXPECT_EQ (layout.chipBounds[0].getX(), layout.labelWidth);
        EXPECT_EQ (layout.chipBounds[1].getX(), layout.chipBounds[0].getRight() + c.gap);
        EXPECT_EQ (layout.labelBounds[1].getY(), c.chipHeight + 8);
    }
}

TEST_F (ChipLayoutTest, FittingPicksTheLargestFontThatKeepsEveryCategoryOnOneRow)
{
    // Wide and tall: font 15, chips 30 high, the rest spread up to 18 px between categories.
    const auto roomy = fitChipLayout (2400, 600);
    EXPECT_FLOAT_EQ (roomy.fontSize, 15.0f);
    EXPECT_EQ (roomy.chipHeight, 30);
    // The spread stops at 18 although 600 - 210 leaves 65 for each of the six gaps; the total is
    // 210 + 108 = 318.
    EXPECT_EQ (roomy.groupGap, 18);
    EXPECT_LE (roomy.totalHeight, 600);

    // Wide but only just tall enough for 12 px chips with 8 px gaps: font 12, no spread.
    const auto flat = fitChipLayout (2400, 7 * 22 + 6 * 8);
    EXPECT_FLOAT_EQ (flat.fontSize, 12.0f);
    EXPECT_EQ (flat.chipHeight, 22);
    EXPECT_EQ (flat.groupGap, 8);

    // Narrow: some category wraps at every font, so 12 px with gap 8 however tall the space.
    const auto narrow = fitChipLayout (500, 2000);
    EXPECT_FLOAT_EQ (narrow.fontSize, 12.0f);
    EXPECT_EQ (narrow.groupGap, 8);
    EXPECT_FALSE (narrow.singleRow);
    EXPECT_GT (narrow.rowsPerCategory[1], 1) << "the eighteen instruments wrap";
    for (size_t i = 1; i < narrow.chipBounds.size(); ++i)
        EXPECT_LE (narrow.chipBounds[i].getRight(), 500) << "wrapped rows stay within the width";
}

TEST_F (ChipLayoutTest, AChipWiderThanTheSpaceGetsARowOfItsOwn)
{
    // The inner call, at width 0, serves only to read the width of the title column. Adding 20
    // leaves no room for two chips side by side, so each starts its row at that column and the 13
    // genres take 13 rows.
    const auto layout = layoutChips (layoutChips (0, 12.0f, 8, 0).labelWidth + 20, 12.0f, 8, 0);
    for (size_t i = 0; i < layout.chipBounds.size(); ++i)
        EXPECT_EQ (layout.chipBounds[i].getX(), layout.labelWidth) << i;
    EXPECT_EQ (layout.rowsPerCategory[0], 13);
}
} // namespace
