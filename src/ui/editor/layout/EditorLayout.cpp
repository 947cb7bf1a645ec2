#include "ui/editor/layout/EditorLayout.h"

#include <algorithm>

namespace OX4EditorLayout
{
namespace
{
// Takes up to n from the right end x and returns the amount taken.
int takeFromRight (int& x, int n)
{
    const int taken = std::min (n, std::max (x, 0));
    x -= taken;
    return taken;
}
} // namespace

int logicalHeight (bool showKeyboard) noexcept
{
    return showKeyboard ? kHeightWithKeyboard : kHeightWithoutKeyboard;
}

bool isLogicalSize (int width, int height, bool showKeyboard) noexcept
{
    return width == kWidth && height == logicalHeight (showKeyboard);
}

Bounds compute (const Input& in)
{
    Bounds b;
    const int W = std::max (in.width, 0);
    const int H = std::max (in.height, 0);

    // Header row.
    const int hh = std::min (H, kHeaderHeight);
    b.header = { 0, 0, W, hh };
    b.headerShadow = { 0, kHeaderHeight, W, 14 };

    // Right end of the header, from the right: margin, meter, MASTER, MENU, undo and redo.
    const int y = (hh - 24) / 2;
    int x = W;
    takeFromRight (x, 38);
    takeFromRight (x, 8);
    const int meterWidth = takeFromRight (x, 132);
    b.outputMeter = { x, y, meterWidth, 24 };
    takeFromRight (x, 8);
    const int groupWidth = takeFromRight (x, 132);
    const int labelWidth = std::min (1 + 1 + in.masterTextWidth + 1, groupWidth);
    b.masterLabel = { x, y, labelWidth, 24 };
    b.masterKnob = { x + labelWidth, y, groupWidth - labelWidth, 24 };
    takeFromRight (x, 8);
    const int menuWidth = takeFromRight (x, 64);
    b.menuButton = { x, y, menuWidth, 24 };
    takeFromRight (x, 8);
    const int undoWidth = takeFromRight (x, 81);
    b.undoRedo = { x, 0, undoWidth, hh };

    // Transport after the names and the help button; the tab strip centred between it and undo.
    const int transportX = in.nameWidth + in.logoWidth + 48;
    b.transport = { transportX, 0, std::min (284, std::max (0, W - transportX)), hh };
    const int transportRight = b.transport.getRight();
    b.tabStrip = { transportRight + (b.undoRedo.getX() - transportRight - 304) / 2, 0, 304, hh };

    // Keyboard row at the bottom (below the window while hidden).
    const int rest = H - hh;
    int kh = 58, mh = rest, rowTop = H;
    if (in.showKeyboard)
    {
        kh = std::min (58, rest);
        mh = rest - kh;
        rowTop = hh + mh;
    }
    b.keyboard = { 12, rowTop + 4, std::max (W - 24, 0), std::max (kh - 8, 0) };
    b.whiteKeyWidth = W - 24 > 0 ? static_cast<float> (W - 24) / 36.0f : 0.0f;

    // Left column with the part rack, unless the tab on show is a wide one.
    const int cw = in.wideTab ? 0 : std::min (240, W);
    b.columnVisible = ! in.wideTab;
    b.columnPlate = { 0, hh, 252, std::max (mh + 12, 0) };
    b.rack = { 8, hh + 4, 224, std::max (mh - 8, 0) };

    // Content area at the bottom of the main height.
    const int ph = mh < 1 ? 0 : std::min (624, mh);
    const int py = hh + mh - ph;
    const int cx = cw + 12;
    const int cwd = std::max (W - cw - 24, 0);
    b.content = { cx, py, cwd, ph };

    b.scaleGrip = { W - 16, H - 16, 16, 16 };
    b.statusBanner = { cx + 8, py + ph - 24, std::max (cwd - 16, 0), 18 };
    return b;
}
} // namespace OX4EditorLayout
