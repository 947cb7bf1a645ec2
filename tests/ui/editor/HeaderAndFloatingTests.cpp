// The header's widgets as the user meets them (clicks, names, arrows) and the floating window
// that shows dialogs at the editor's scale.

#include "ui/editor/header/HeaderComponent.h"
#include "ui/editor/header/HeaderTransport.h"
#include "ui/editor/header/HeaderUndoRedo.h"
#include "ui/editor/scale/ScaledFloatingHost.h"

#include "common/MessageLoop.h"
#include "ui/support/GuiTestSupport.h"

#include <gtest/gtest.h>

using OX4Test::leftButton;
using OX4Test::mouseEvent;
using OX4Test::rightButton;

// The header's widgets are tested alone, without an editor or processor: mouse events are passed
// straight to their handlers, and counting callbacks or accessors show what happened. The header
// takes its hit areas from painting, so it is rendered before any click, while the transport can
// be pressed once it has its bounds. Button clicks made with triggerClick arrive only when the
// message loop runs. The last test covers the floating host, which places and scales a dialog it
// doesn't own.
TEST (HeaderComponent, ClicksReachTheBadgeTheHelpButtonAndTheNames)
{
    HeaderComponent header;
    header.setBounds (0, 0, 1280, 32);
    OX4Test::renderComponent (header);   // the hit areas come from the paint
    int account = 0, help = 0, logo = 0;
    header.onAccountClicked = [&] { ++account; };
    header.onHelpClicked = [&] { ++help; };
    header.onLogoClicked = [&] { ++logo; };

    // The header acts on the release of the button, so mouseUp alone is enough for a click.
    const auto release = [&] (int x, int y) { header.mouseUp (mouseEvent (header, { (float) x, (float) y }, leftButton())); };
    release (1280 - 39, 10);   // just left of the badge
    EXPECT_EQ (account, 0);
    release (1280 - 38, 4);
    EXPECT_EQ (account, 1);
    release (header.getHelpButtonArea().getCentreX(), header.getHelpButtonArea().getCentreY());
    EXPECT_EQ (help, 1);
    release (20, 20);                                             // product name
    // Both names share one callback, which is why two clicks on different places bring the count
    // to 2.
    release (header.getLogoArea().getCentreX(), 20);              // maker name
    EXPECT_EQ (logo, 2);
    release (600, 20);                                            // nothing there
    // The sum also catches a click that was counted twice or reached the wrong callback: 1 + 1 + 2
    // = 4.
    EXPECT_EQ (account + help + logo, 4);

    // The result says whether anything changed, so a repeated state gives false. NaN is unequal
    // even to itself, so with it the call reports a change each time.
    EXPECT_TRUE (header.setAccountState (true, 42.0));
    EXPECT_FALSE (header.setAccountState (true, 42.0));
    EXPECT_TRUE (header.setAccountState (true, std::numeric_limits<double>::quiet_NaN()));
    EXPECT_TRUE (header.setAccountState (true, std::numeric_limits<double>::quiet_NaN()));   // NaN always differs
}

TEST (HeaderTransport, ShowsTheNameOrInitPatchAndOnlyALeftPressOnTheNameOpensTheBrowser)
{
    HeaderTransport transport;
    transport.setBounds (0, 0, 284, 32);
    EXPECT_EQ (transport.getShownText(), "(init patch)");
    transport.setPatchName ("Warm Tine EP");
    EXPECT_EQ (transport.getShownText(), "Warm Tine EP");
    EXPECT_EQ (transport.getNameArea(), juce::Rectangle<int> (37, 4, 210, 24));

    int opened = 0, previous = 0, next = 0;
    transport.onNameClicked = [&] { ++opened; };
    transport.onPrevious = [&] { ++previous; };
    transport.onNext = [&] { ++next; };
    // The browser opens on the press, not on the release. The right button is ignored, and so is a
    // left press at x 2, outside the name area that starts at 37.
    transport.mouseDown (mouseEvent (transport, { 100.0f, 16.0f }, rightButton()));
    EXPECT_EQ (opened, 0);
    transport.mouseDown (mouseEvent (transport, { 100.0f, 16.0f }, leftButton()));
    EXPECT_EQ (opened, 1);
    transport.mouseDown (mouseEvent (transport, { 2.0f, 16.0f }, leftButton()));
    EXPECT_EQ (opened, 1);

    // The two arrows are found by type among the children. triggerClick only posts the click, so
    // the counts are right only after the message loop has run.
    for (auto* child : transport.getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child))
            button->triggerClick();
    runMessageLoop (20);
    EXPECT_EQ (previous, 1);
    EXPECT_EQ (next, 1);
}

TEST (HeaderUndoRedo, StartsDisabledAndDrawsMirroredArrows)
{
    HeaderUndoRedo undoRedo;
    undoRedo.setBounds (0, 0, 81, 32);
    EXPECT_FALSE (undoRedo.undoButton.isEnabled());
    EXPECT_FALSE (undoRedo.redoButton.isEnabled());
    undoRedo.setEnablement (true, false);
    EXPECT_TRUE (undoRedo.undoButton.isEnabled());
    EXPECT_FALSE (undoRedo.redoButton.isEnabled());

    // The undo arrow's head points to the lower left, the redo arrow's to the lower right.
    juce::Path curve, head, mirroredCurve, mirroredHead;
    // The size is that of one button, 38 x 24, with its middle at 19. The arrows mirror each other
    // about that middle, so the centres of the two heads must add up to 38.
    OX4HeaderInternal::makeCurvedArrow (38.0f, 24.0f, false, curve, head);
    OX4HeaderInternal::makeCurvedArrow (38.0f, 24.0f, true, mirroredCurve, mirroredHead);
    EXPECT_LT (head.getBounds().getCentreX(), 19.0f);
    EXPECT_GT (mirroredHead.getBounds().getCentreX(), 19.0f);
    EXPECT_NEAR (head.getBounds().getCentreX() + mirroredHead.getBounds().getCentreX(), 38.0f, 1e-3f);

    // A disabled arrow is drawn faint: its brightest pixel is darker than the enabled one's.
    const auto brightest = [&] {
        // Brightness is weighted with alpha, so a faint pixel counts as dark even if its colour is
        // bright. Staying below x 38 keeps to the undo button; redo is disabled in both pictures
        // and isn't measured.
        const auto image = OX4Test::renderComponent (undoRedo);
        float most = 0.0f;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < 38; ++x)
                most = std::max (most, image.getPixelAt (x, y).getBrightness() * image.getPixelAt (x, y).getFloatAlpha());
        return most;
    };
    const float enabled = brightest();
    undoRedo.setEnablement (false, false);
    // The margin of 0.2 demands a visible difference and not just a rounding one.
    EXPECT_LT (brightest(), enabled - 0.2f);
}

TEST (ScaledFloatingHost, ScalesItsDialogAroundAPointWithoutOwningIt)
{
    // The dialog is created outside the inner block, so the host is destroyed first and has to
    // leave it intact.
    auto dialog = std::make_unique<juce::Component>();
    {
        ScaledFloatingHost host (*dialog, 440, 360);
        EXPECT_TRUE (dialog->isVisible());
        EXPECT_EQ (dialog->getParentComponent(), &host);
        EXPECT_FALSE (host.isOpaque());

        host.setScaleAround (1.5f, { 1000, 500 });
        // The size is 440 * 1.5 = 660 by 360 * 1.5 = 540, and half of each is taken off the point
        // to centre the host on it.
        EXPECT_EQ (host.getBounds(), juce::Rectangle<int> (1000 - 330, 500 - 270, 660, 540));
        // The dialog keeps its logical size and is enlarged only by its transform, so its own
        // layout never sees the scale.
        EXPECT_EQ (dialog->getBounds(), juce::Rectangle<int> (0, 0, 440, 360));
        EXPECT_EQ (dialog->getTransform(), juce::AffineTransform::scale (1.5f));

        host.setScaleAround (0.0f, { 301, 301 });   // not above 0 counts as 1
        EXPECT_EQ (host.getBounds(), juce::Rectangle<int> (301 - 220, 301 - 180, 440, 360));
        host.setScaleAround (1.25f, { 0, 0 });       // 550 x 450, halves truncated
        EXPECT_EQ (host.getBounds(), juce::Rectangle<int> (-275, -225, 550, 450));
    }
    // The host is gone; the dialog lives on with its owner.
    EXPECT_EQ (dialog->getParentComponent(), nullptr);
}
