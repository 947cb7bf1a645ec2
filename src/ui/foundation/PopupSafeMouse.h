#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <type_traits>
#include <utility>

// A widget that never sees a right-button press, nor the drag, release and double-click that
// belong to it, so that a right-click only opens the parameter menu and never clicks a button,
// toggles a toggle or moves a slider. Mouse listeners of the widget still get every event.
template <typename Base>
class PopupSafeMouse : public Base
{
public:
    template <typename... Args>
    explicit PopupSafeMouse (Args&&... args) : Base (std::forward<Args> (args)...)
    {
    }

    void mouseDown (const juce::MouseEvent& e) override
    {
        pressForwarded = ! e.mods.isRightButtonDown();
        if (pressForwarded)
            Base::mouseDown (e);
    }

    void mouseDrag (const juce::MouseEvent& e) override
    {
        if (pressForwarded)
            Base::mouseDrag (e);
    }

    void mouseUp (const juce::MouseEvent& e) override
    {
        releaseForwarded = pressForwarded;
        pressForwarded = false;
        if (releaseForwarded)
            Base::mouseUp (e);
    }

    // Only sliders react to double-clicks; the framework delivers one after the second release,
    // so the flag of that release decides.
    void mouseDoubleClick (const juce::MouseEvent& e) override
    {
        if constexpr (std::is_base_of_v<juce::Slider, Base>)
        {
            if (releaseForwarded)
                Base::mouseDoubleClick (e);
        }
        else
        {
            Base::mouseDoubleClick (e);
        }
    }

private:
    bool pressForwarded = false;
    bool releaseForwarded = false;
};
