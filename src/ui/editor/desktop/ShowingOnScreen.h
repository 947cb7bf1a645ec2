#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace OX4Desktop
{
// Whether the component is showing in a window that is not minimised: what the refresh tick and
// the meters ask before they spend time on drawing.
inline bool isShowingOnScreen (const juce::Component& c)
{
    if (! c.isShowing())
        return false;
    if (auto* peer = c.getPeer())
        return ! peer->isMinimised();
    return true;
}
} // namespace OX4Desktop
