/*
 * Places the boxes and lines of an FM algorithm diagram inside a rectangle. The algorithm row
 * yields a depth per operator, equal depths form groups, and the groups are laid out as rows or
 * columns, whichever allows larger boxes, or wrapped onto two rows when that is larger still.
 * Links are built last because their end points come from the finished boxes.
 */
#include "ui/sounddesign/graphs/FmAlgoLayout.h"

#include "engine/fm/FmAlgorithms.h"

#include <algorithm>

// Finds the longest modulation path from each operator to a carrier by repeated relaxation. Bit m
// of row[k] means operator m feeds operator k, and row[6 + k] is non-zero for a carrier. If 2
// feeds 1 and 1 feeds carrier 0, their depths become 2, 1 and 0.
std::array<int, 6> fmOperatorRows (const uint8_t* row)
{
    std::array<int, 6> depth;
    // -1 marks an operator not reached yet, so that it passes no depth on to its own modulators.
    for (int k = 0; k < 6; ++k)
        depth[(size_t) k] = row[6 + k] != 0 ? 0 : -1;
    // Six passes suffice, as a path through six operators has at most five steps, and the fixed
    // count also ends the loop for a row with a cycle.
    for (int pass = 0; pass < 6; ++pass)
        for (int k = 0; k < 6; ++k)
            if (depth[(size_t) k] >= 0)
                for (int m = 0; m < 6; ++m)
                    if ((row[k] >> m) & 1)
                        depth[(size_t) m] = std::max (depth[(size_t) m], depth[(size_t) k] + 1);
    for (auto& d : depth)
        d = std::max (d, 0);
    return depth;
}

FmAlgoLayout layoutFmAlgorithm (int algorithm, const std::array<float, 6>& levels, float feedback,
                                juce::Rectangle<float> area)
{
    FmAlgoLayout layout;
    layout.algorithm = juce::jlimit (0, kFmAlgorithmCount - 1, algorithm);
    const uint8_t* row = kFmAlgorithms[layout.algorithm];
    const auto depth = fmOperatorRows (row);
    const int maxRow = *std::max_element (depth.begin(), depth.end());

    std::vector<std::vector<int>> groups;
    for (int r = maxRow; r >= 0; --r)
    {
        std::vector<int> group;
        for (int k = 0; k < 6; ++k)
            if (depth[(size_t) k] == r)
                group.push_back (k);
        if (! group.empty())
            groups.push_back (group);
    }
    const float g = (float) groups.size();
    size_t largest = 1;
    for (const auto& group : groups)
        largest = std::max (largest, group.size());
    const float p = (float) largest;

    const float ax = area.getX() + 4.0f, ay = area.getY() + 4.0f;
    const float w = std::max (area.getWidth() - 8.0f, 0.0f), h = std::max (area.getHeight() - 8.0f, 0.0f);
    // Eight pixels along the flow direction stay free for the carrier output stubs; the min keeps
    // the remaining length from going negative.
    const float wr = w - std::min (w, 8.0f), hr = h - std::min (h, 8.0f);
    // Each box leaves a gap of 12 in its cell and is at most 36 wide. With w = 100 and p = 4 the
    // cell is 25 and the width limit 13.
    const float verticalSide = std::min ({ w / p - 12.0f, hr / g - 12.0f, 36.0f });
    const float horizontalSide = std::min ({ h / p - 12.0f, wr / g - 12.0f, 36.0f });
    layout.vertical = horizontalSide <= verticalSide;
    layout.boxSize = layout.vertical ? verticalSide : horizontalSide;

    std::vector<int> list;
    // Only a single chain or a single row of more than three operators is a candidate for
    // wrapping.
    if (largest == 1 && groups.size() > 3)
        for (const auto& group : groups)
            list.push_back (group.front());
    else if (groups.size() == 1 && largest > 3)
        list = groups.front();
    int columns = 1;
    float step = 0.0f, side = layout.boxSize;
    if (! list.empty())
    {
        columns = ((int) list.size() + 1) / 2;
        // The extra half column makes room for the second row, which is shifted by half a step.
        // Six operators give three columns and a step of w / 3.5.
        step = w / ((float) columns + 0.5f);
        const float gridSide = std::min ({ step - 12.0f, h / 2.0f - 12.0f, 36.0f });
        layout.grid = layout.boxSize < gridSide;
        if (layout.grid)
        {
            layout.vertical = false;
            side = gridSide;
        }
    }
    // In a very small area the side comes out negative; one pixel keeps the rectangles valid.
    side = std::max (side, 1.0f);

    std::array<juce::Point<float>, 6> centre;
    std::array<int, 6> gridRow {};
    if (layout.grid)
    {
        for (size_t j = 0; j < list.size(); ++j)
        {
            const int r = (int) j / columns, c = (int) j % columns;
            gridRow[(size_t) list[j]] = r;
            centre[(size_t) list[j]] = { ax + ((float) c + 0.5f) * step + (r == 1 ? step / 2.0f : 0.0f),
                                         ay + ((float) r + 0.5f) * h / 2.0f };
        }
    }
    else
    {
        for (size_t gi = 0; gi < groups.size(); ++gi)
        {
            const auto& group = groups[gi];
            for (size_t k = 0; k < group.size(); ++k)
            {
                // Offsets are centred on zero: three operators get -1, 0 and 1, two get -0.5 and
                // 0.5.
                const float o = (float) k - ((float) group.size() - 1.0f) / 2.0f;
                centre[(size_t) group[k]] = layout.vertical
                    ? juce::Point<float> { ax + w / 2.0f + o * w / p, ay + ((float) gi + 0.5f) * hr / g }
                    : juce::Point<float> { ax + ((float) gi + 0.5f) * wr / g, ay + h / 2.0f + o * h / p };
            }
        }
    }
    std::array<juce::Rectangle<float>, 6> box;
    for (int k = 0; k < 6; ++k)
    {
        box[(size_t) k] = juce::Rectangle<float> (side, side).withCentre (centre[(size_t) k]);
        layout.boxes.push_back ({ box[(size_t) k], k, juce::jlimit (0.0f, 1.0f, levels[(size_t) k]), row[6 + k] != 0 });
    }

    const auto leftMiddle = [&] (int k) { return juce::Point<float> { box[(size_t) k].getX(), box[(size_t) k].getCentreY() }; };
    const auto rightMiddle = [&] (int k) { return juce::Point<float> { box[(size_t) k].getRight(), box[(size_t) k].getCentreY() }; };
    for (int j = 0; j < 6; ++j)
        for (int m = 0; m < 6; ++m)
        {
            if (! ((row[j] >> m) & 1))
                continue;
            FmAlgoLink link;
            link.brightness = juce::jlimit (0.0f, 1.0f, levels[(size_t) m]);
            if (layout.vertical)
                link.points = { { box[(size_t) m].getCentreX(), box[(size_t) m].getBottom() },
                                { box[(size_t) j].getCentreX(), box[(size_t) j].getY() } };
            else if (! layout.grid || gridRow[(size_t) m] == gridRow[(size_t) j])
                link.points = { rightMiddle (m), leftMiddle (j) };
            else
            {
                // A link between the two rows turns in the middle of the gaps beside the boxes and
                // crosses over at half height, between the rows.
                const float inset = (step - side) / 2.0f, middle = ay + h / 2.0f;
                const auto from = rightMiddle (m), to = leftMiddle (j);
                link.points = { from, { from.x + inset, from.y }, { from.x + inset, middle },
                                { to.x - inset, middle }, { to.x - inset, to.y }, to };
            }
            layout.links.push_back (link);
        }

    if (! layout.grid)
        for (int k = 0; k < 6; ++k)
            if (row[6 + k] != 0)
            {
                FmAlgoLink out;
                out.carrierOutput = true;
                if (layout.vertical)
                    out.points = { { box[(size_t) k].getCentreX(), box[(size_t) k].getBottom() },
                                   { box[(size_t) k].getCentreX(), box[(size_t) k].getBottom() + 8.0f } };
                else
                    out.points = { rightMiddle (k), rightMiddle (k).translated (8.0f, 0.0f) };
                layout.links.push_back (out);
            }

    const float amount = juce::jlimit (0.0f, 1.0f, feedback);
    for (int k = 0; k < 2; ++k)
    {
        const auto& b = box[(size_t) k];
        const float q = side / 4.0f;
        FmAlgoLink loop;
        loop.brightness = k == 0 ? amount : amount * 0.5f;
        // Loops leave from a side that no modulation link uses, so the two share no end point.
        if (layout.vertical)
            loop.points = { { b.getRight(), b.getCentreY() - q }, { b.getRight() + 5.5f, b.getCentreY() - q },
                            { b.getRight() + 5.5f, b.getCentreY() + q }, { b.getRight(), b.getCentreY() + q } };
        else
            loop.points = { { b.getCentreX() + q, b.getY() }, { b.getCentreX() + q, b.getY() - 5.5f },
                            { b.getCentreX() - q, b.getY() - 5.5f }, { b.getCentreX() - q, b.getY() } };
        layout.links.push_back (loop);
    }
    return layout;
}
