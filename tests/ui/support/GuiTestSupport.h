#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Headless GUI test helpers. Every test program of this folder gets one
// ScopedJuceInitialiser_GUI for its whole run (GuiTestSupport.cpp).
namespace OX4Test
{
// The component drawn at the scale into an image of its own size times the scale.
juce::Image renderComponent (juce::Component& component, float scale = 1.0f);

// A mouse event on the component at the position, with the modifiers (button flags included).
juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> position, juce::ModifierKeys mods,
                             int clicks = 1, bool dragged = false);

inline juce::ModifierKeys leftButton() { return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier); }
inline juce::ModifierKeys rightButton() { return juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier); }

// Channel distance between two colours (largest of the four channel differences).
int colourDistance (juce::Colour a, juce::Colour b);

// Writes the image as PNG; returns false when the file could not be written.
bool writePng (const juce::Image& image, const juce::File& file);

// The visible alert window with this title, once it is on screen (messages pumped meanwhile);
// nullptr when none shows within five seconds.
juce::AlertWindow* waitForAlertWindow (const juce::String& title);
} // namespace OX4Test
