#include "ui/foundation/WarmUpCanvas.h"

#include "ui/foundation/Shadows.h"
#include "ui/support/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Records what its paint calls saw: how often, the pixel scale and where the clip's corner lay.
struct PaintRecorder : juce::Component
{
    int paints = 0;
    float scale = 0.0f;
    juce::Point<int> clipCorner;

    void paint (juce::Graphics& g) override
    {
        ++paints;
        scale = physicalPixelScale (g);
        clipCorner = g.getClipBounds().getPosition();
    }
};
} // namespace

// The canvas paints a part of the window that is not shown: the part itself although hidden,
// its shown children at their places, never a hidden child, at the canvas's scale.
TEST (WarmUpCanvas, PaintsTheHiddenRootAndItsShownChildrenAtTheirPlacesAtTheScale)
{
    PaintRecorder root, shown, hidden, grandchild;
    root.setBounds (0, 0, 400, 300);
    shown.setBounds (40, 60, 100, 50);
    hidden.setBounds (10, 10, 20, 20);
    grandchild.setBounds (5, 7, 30, 20);
    root.addAndMakeVisible (shown);
    root.addChildComponent (hidden);
    shown.addAndMakeVisible (grandchild);
    root.setVisible (false);

    WarmUpCanvas canvas (2.0f);
    canvas.paint (root);

    EXPECT_EQ (root.paints, 1);
    EXPECT_EQ (shown.paints, 1);
    EXPECT_EQ (grandchild.paints, 1);
    EXPECT_EQ (hidden.paints, 0);
    for (const auto* c : { &root, &shown, &grandchild })
        EXPECT_FLOAT_EQ (c->scale, 2.0f);
    EXPECT_EQ (shown.clipCorner, root.clipCorner - juce::Point<int> (40, 60));
    EXPECT_EQ (grandchild.clipCorner, root.clipCorner - juce::Point<int> (45, 67));
}
