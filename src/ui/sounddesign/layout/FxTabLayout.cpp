/*
 * Computes the FX tab from top to bottom: a strip of effect boxes, then a page of up to three
 * columns below it. The page start is settled first, since it decides which columns get bounds,
 * which boxes the bracket spans and where the arrows lead.
 */
#include "ui/sounddesign/layout/FxTabLayout.h"

#include <algorithm>

int fxColumnWidth (int w)
{
    // The 88 px cover two 30 px arrows, two 8 px gaps and 12 px of slack. The width stays a third
    // even with fewer columns.
    return std::max ((w - 88) / 3, 1);
}

int fxPageStart (int storedPage, int sections, int selected)
{
    if (sections <= 3)
        return 0;
    const int s = juce::jlimit (0, sections - 3, storedPage);
    const int k = juce::jlimit (0, sections - 1, selected);
    // Moves the stored page only as far as needed: with 6 sections and stored start 1, selecting 5
    // gives 3, selecting 0 gives 0, and selecting 2 keeps 1.
    const int start = k < s ? k : k > s + 2 ? k - 2 : s;
    return juce::jlimit (0, sections - 3, start);
}

FxTabLayout computeFxTabLayout (const std::vector<int>& sectionHeights, int w, bool showAdd, int storedPage,
                                int selected)
{
    FxTabLayout layout;
    layout.columnWidth = fxColumnWidth (w);
    for (const int h : sectionHeights)
        layout.columnHeight = std::max (layout.columnHeight, h);
    // Eight boxes with 12 px gaps fill w - 20; the size reaches its cap of 80 at w = 744.
    const int g = juce::jlimit (1, 80, (w - 104) / 8);
    layout.boxSize = g;
    layout.stripBounds = { 0, 0, w, g + 44 };
    layout.headerBounds = { 10, 0, w - 20, 24 };

    const int n = (int) sectionHeights.size();
    const int a = showAdd ? 1 : 0;
    const int x0 = n + a > 0 ? (w - (n + a) * (g + 12) + 12) / 2 : 0;
    for (int i = 0; i < n; ++i)
    {
        layout.boxes.push_back ({ x0 + i * (g + 12), 34, g, g });
        if (i > 0)
            layout.boxConnectors.push_back ({ x0 + i * (g + 12) - 6, 34 + g / 2 });
    }
    if (showAdd)
        layout.addBounds = { x0 + n * (g + 12), 34, g, g };
    // Sections off the page keep empty bounds, so the index stays the section index.
    layout.columns.assign ((size_t) n, {});
    // Returning here also avoids indexing boxes, which is empty.
    if (n == 0)
    {
        layout.totalHeight = g + 44;
        return layout;
    }

    const int m = std::min (n, 3);
    layout.pageCount = m;
    layout.pageStart = fxPageStart (storedPage, n, selected);
    const int top = g + 54;
    const int left = (w - m * (layout.columnWidth + 8) + 8) / 2;
    for (int j = 0; j < m; ++j)
    {
        const int x = left + j * (layout.columnWidth + 8);
        layout.columns[(size_t) (layout.pageStart + j)] = { x, top, layout.columnWidth, layout.columnHeight };
        if (j > 0)
            layout.columnConnectors.push_back ({ x - 4, top + layout.columnHeight / 2 });
    }
    const auto& first = layout.boxes[(size_t) layout.pageStart];
    const auto& last = layout.boxes[(size_t) (layout.pageStart + m - 1)];
    layout.pageBracket = { first.getX(), first.getBottom() + 3, last.getRight() - first.getX(), 5 };
    layout.leftArrow = { 0, top, 30, layout.columnHeight };
    layout.rightArrow = { w - 30, top, 30, layout.columnHeight };
    // Given to fxPageStart as the selection, either target moves the page by one section; -1 means
    // there is none.
    layout.leftTarget = layout.pageStart > 0 ? layout.pageStart - 1 : -1;
    layout.rightTarget = layout.pageStart + m < n ? layout.pageStart + m : -1;
    layout.totalHeight = top + layout.columnHeight;
    return layout;
}
