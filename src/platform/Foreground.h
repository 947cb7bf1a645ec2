#pragma once

#include <functional>

namespace OX4Platform
{
// Which application is in front, as far as the system can tell.
enum class ForegroundReading
{
    thisProcess,
    otherProcess,
    unknown     // the system gives no answer (an X display without a window manager, say)
};

// Reads the foreground over the life of one watch (a menu that closes when the user switches to
// another application, the editor's tooltip window that then shows no tips). X11 offers no
// portable "who is in front" question: the process knows only whether one of its own windows
// has the focus. So the watch answers thisProcess while it has, otherProcess once the focus was
// had during the watch and then went elsewhere, and unknown while the focus never came (as
// under a display without a window manager, or in a host before the plug-in's window was
// clicked).
class ForegroundWatch
{
public:
    // The focus test; the default asks the framework whether one of this process's windows has it.
    explicit ForegroundWatch (std::function<bool()> processHasFocus = {});

    ForegroundReading read();

private:
    std::function<bool()> hasFocus;
    bool hadFocus = false;
};
} // namespace OX4Platform
