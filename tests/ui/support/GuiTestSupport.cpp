/*
 * Gives GUI tests a running framework, synthetic mouse events and images to compare or store. The
 * framework starts before the first test and ends after the last, so the helpers are meant to be
 * called from inside tests. Waiting for a window pumps messages, so that it can open meanwhile.
 */
#include "GuiTestSupport.h"

#include "common/MessageLoop.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace
{
class GuiEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { gui = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    void TearDown() override { gui.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> gui;
};

// Registered during static initialisation, before the tests run. The test framework owns the
// object and deletes it.
[[maybe_unused]] ::testing::Environment* const guiEnvironment = ::testing::AddGlobalTestEnvironment (new GuiEnvironment);
} // namespace

namespace OX4Test
{
juce::Image renderComponent (juce::Component& component, float scale)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, scale);
}

juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> position, juce::ModifierKeys mods,
                             int clicks, bool dragged)
{
    // Every event gets its own time: the framework ignores a wheel event with the time of the last one.
    static juce::int64 lastMs = 0;
    lastMs = std::max (lastMs + 1, juce::Time::currentTimeMillis());
    const juce::Time now (lastMs);
    // The press position and time equal the event's own, so it reports no distance from a drag's
    // start; a view must remember earlier points itself.
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, now, position, now,
                             clicks, dragged);
}

int colourDistance (juce::Colour a, juce::Colour b)
{
    // The 8-bit channels widen to int before the subtraction, so 10 - 15 gives -5 and a distance
    // of 5.
    return std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()), std::abs (a.getAlpha() - b.getAlpha()) });
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    // The stream appends to an existing file, so without this the old picture would stay in front.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    if (! stream.openedOk())
        return false;
    juce::PNGImageFormat png;
    return png.writeImageToStream (image, stream);
}

juce::AlertWindow* waitForAlertWindow (const juce::String& title)
{
    // Stays null on a timeout, so the wait's own result is not needed. If several windows match,
    // the last one listed wins.
    juce::AlertWindow* found = nullptr;
    pumpMessagesUntil ([&]
    {
        for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
            if (auto* alert = dynamic_cast<juce::AlertWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)))
                if (alert->getName() == title && alert->isVisible())
                    found = alert;
        return found != nullptr;
    }, 5000);
    return found;
}
} // namespace OX4Test
