/*
 * Works out the header's rectangles, badge tooltip and ring colour from the values passed in,
 * keeping no state. Measured text widths feed leftAreas, while the two button layouts share out
 * whatever size their component has.
 */
#include "ui/editor/header/HeaderGeometry.h"

#include "ui/foundation/Fonts.h"

#include <algorithm>
#include <cmath>

namespace OX4Header
{
int headerLogoWidth()
{
    return static_cast<int> (std::ceil (measureTextWidth (makeBoldFont (kMakerFontHeight), kMakerName))) + 2;
}

int headerNameWidth()
{
    const int text = static_cast<int> (std::ceil (measureTextWidth (makeBoldFont (kProductFontHeight), kProductName)));
    return std::max (kNameBoxWidth, text);
}

// With widths 48 and 100 the name starts at 14, the maker name at 62 and the help button at 172.
Areas leftAreas (int logoWidth, int nameWidth)
{
    Areas a;
    a.name = { 14, 0, nameWidth, 28 };
    a.logo = { 14 + nameWidth, 0, logoWidth, 26 };
    a.help = { 14 + nameWidth + logoWidth + 10, 8, 16, 16 };
    return a;
}

juce::Rectangle<int> accountArea (int headerWidth)
{
    return { headerWidth - 38, 4, 28, 24 };
}

juce::String accountTooltip (bool signedIn, double usagePercent)
{
    if (! signedIn)
        return "Sign in";
    // The negated test also catches not-a-number, which would pass a plain check for below zero.
    if (! (usagePercent >= 0.0))
        return "Account";
    return "Account - AI usage " + juce::String (juce::roundToInt (std::min (usagePercent, 100.0))) + "%";
}

juce::Colour usageRingColour (double usagePercent)
{
    if (usagePercent >= 100.0)
        return juce::Colour (0xffe63946);
    if (usagePercent >= 80.0)
        return juce::Colour (0xffe6a04c);
    return juce::Colour (0xff9ccbf0);
}

// Width is handed out from the left, so a tight row shrinks ">" first. At 284 the name gets 210
// and ">" its full 28 at x = 252; at 100 the name gets 59 and ">" nothing.
TransportBounds transportLayout (int w, int h)
{
    TransportBounds t;
    const int a = std::max (w - 8, 0);
    const int bh = std::max (h - 8, 0);
    const int pw = std::min (a, 28);
    const int g1 = std::min (a - pw, 5);
    const int nameX = 4 + pw + g1;
    const int nw = std::min (a - pw - g1, 210);
    int left = a - pw - g1 - nw;
    const int g2 = std::min (left, 5);
    left -= g2;
    t.previous = { 4, 4, pw, bh };
    t.name = { nameX, 4, nw, bh };
    t.next = { nameX + nw + g2, 4, std::min (left, 28), bh };
    return t;
}

// The redo button gives way first: width 81 fits 38 + 5 + 38, while 60 leaves it 17.
UndoRedoBounds undoRedoLayout (int w, int h)
{
    UndoRedoBounds u;
    const int bh = std::max (h - 8, 0);
    const int g = std::clamp (w - 38, 0, 5);
    u.undo = { 0, 4, std::clamp (w, 0, 38), bh };
    u.redo = { 38 + g, 4, std::clamp (w - 38 - g, 0, 38), bh };
    return u;
}
} // namespace OX4Header
