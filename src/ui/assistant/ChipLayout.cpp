/*
 * Places keyword chips in rows beside a title column and searches for the largest font that fits a
 * height. layoutChips is a single pass that measures captions, wraps them, stacks the categories
 * and reports the total height and whether a category wrapped. fitChipLayout calls it repeatedly
 * with other sizes and steers by those two results.
 */
#include "ui/assistant/ChipLayout.h"

#include "ui/assistant/PromptKeywords.h"
#include "ui/foundation/Fonts.h"

#include <cmath>

ChipLayout layoutChips (int width, float fontSize, int groupGap, int chipHeight)
{
    ChipLayout layout;
    // Runs from 0 at 12 px to 1 at 15 px, so the derived chip height goes from 22 to 30 and the
    // title font from 10 to 12.
    const float d = (fontSize - 12.0f) / 3.0f;
    layout.fontSize = fontSize;
    layout.labelFontSize = 10.0f + 2.0f * d;
    layout.chipHeight = chipHeight > 0 ? chipHeight : juce::roundToInt (22.0f + 8.0f * d);
    layout.textPadding = juce::roundToInt (10.0f + 2.0f * d);
    layout.chipGap = juce::roundToInt (5.0f + 2.0f * d);
    layout.rowGap = 4;
    layout.groupGap = groupGap;

    const auto& categories = promptKeywordCategories();
    const auto titleFont = makeBoldFont (layout.labelFontSize);
    float widestTitle = 0.0f;
    for (const auto& category : categories)
        widestTitle = std::max (widestTitle, measureTextWidth (titleFont, category.title));
    layout.labelWidth = (int) std::ceil (widestTitle) + 14;
    const int usable = std::max (width - layout.labelWidth, 0);

    const auto chipFont = makeRegularFont (fontSize);
    int y = 0;
    for (size_t c = 0; c < categories.size(); ++c)
    {
        if (c > 0)
            y += groupGap;
        int x = 0, row = 0;
        for (const auto& entry : categories[c].entries)
        {
            const int chipWidth = (int) std::ceil (measureTextWidth (chipFont, entry.label)) + 2 * layout.textPadding;
            // A chip at x = 0 stays even when it is wider than the row, so no empty row appears
            // before it.
            if (x > 0 && x + chipWidth > usable)
            {
                x = 0;
                ++row;
            }
            layout.chipBounds.push_back ({ layout.labelWidth + x, y + row * (layout.chipHeight + layout.rowGap),
                                           chipWidth, layout.chipHeight });
            x += chipWidth + layout.chipGap;
        }
        layout.labelBounds.push_back ({ 0, y, layout.labelWidth, layout.chipHeight });
        const int rows = row + 1;
        layout.rowsPerCategory.push_back (rows);
        if (rows > 1)
            layout.singleRow = false;
        y += rows * layout.chipHeight + (rows - 1) * layout.rowGap;
    }
    layout.totalHeight = y;
    return layout;
}

ChipLayout fitChipLayout (int width, int height)
{
    for (float size = 15.0f; size >= 12.0f; size -= 0.5f)
    {
        auto accepted = layoutChips (width, size, 8, 0);
        if (! accepted.singleRow || accepted.totalHeight > height)
            continue;

        // Chip height does not affect chip widths, so the single row found above still holds and
        // just the total height is tested again.
        for (int chipHeight = accepted.chipHeight + 1; chipHeight <= 30; ++chipHeight)
        {
            auto taller = layoutChips (width, size, 8, chipHeight);
            if (taller.totalHeight > height)
                break;
            accepted = std::move (taller);
        }

        const int categories = (int) promptKeywordCategories().size();
        const int extra = (height - accepted.totalHeight) / (categories - 1);
        if (extra <= 0)
            return accepted;
        // Whole pixels per gap never exceed the spare height: with 7 categories and 40 px left, 40
        // / 6 gives 6 and the gap becomes 14. The cap is 18.
        return layoutChips (width, size, extra < 10 ? extra + 8 : 18, accepted.chipHeight);
    }
    return layoutChips (width, 12.0f, 8, 0);
}
