#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A borderless desktop window that shows a dialog at the editor's scale without owning it: its
// owner deletes the dialog first, then the host. The window takes the dialog's name as its title,
// which window managers show in task lists and window switchers.
class ScaledFloatingHost : public juce::Component
{
public:
    ScaledFloatingHost (juce::Component& content, int logicalWidth, int logicalHeight);
    ~ScaledFloatingHost() override;

    // Scales the content by s (not above 0 counts as 1) and centres the window on the point.
    void setScaleAround (float scale, juce::Point<int> centre);

    juce::Component& getContent() const noexcept { return content; }

    // Puts the host on the desktop without title bar or border, at the scale, centred on the
    // point, and shows it.
    void openAround (float scale, juce::Point<int> centre);

private:
    juce::Component& content;
    const int logicalWidth;
    const int logicalHeight;
};
