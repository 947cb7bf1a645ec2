#include "platform/WindowEvents.h"

#include <juce_core/juce_core.h>

#if JUCE_LINUX || JUCE_BSD
 // The framework's X11 window system and its event-loop entry, which its public headers leave out.
 #define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
 #include <juce_gui_basics/juce_gui_basics.h>
 #include <juce_events/native/juce_linux_EventLoopInternal.h>
#endif

namespace OX4Platform
{
bool deliverStrandedWindowEvents()
{
#if JUCE_LINUX || JUCE_BSD
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    if (windowSystem == nullptr || windowSystem->getDisplay() == nullptr)
        return false;
    auto* display = windowSystem->getDisplay();
    auto* x11 = juce::X11Symbols::getInstance();
    int connection = -1;
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        // QueuedAlready reads nothing from the connection: only what is waiting in the queue.
        if (x11->xEventsQueued (display, QueuedAlready) <= 0)
            return false;
        connection = x11->xConnectionNumber (display);
    }
    // The framework's own handler of the connection: it handles every queued event in order.
    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (connection);
    return true;
#else
    return false;
#endif
}
} // namespace OX4Platform
