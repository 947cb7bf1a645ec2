#pragma once

// Whether the instrument's process is in front, as windows that close when another application
// comes to the foreground need it. Under a display server without a window manager, or in a
// host that never gives the plug-in's windows the keyboard focus, the system never reports the
// process in front: that reading is unknown, not "in the background", and closes nothing.
enum class ForegroundReading
{
    foreground,
    background,
    unknown
};

class ForegroundWatch
{
public:
    // One reading from the system's answer (the framework's foreground-process query): the
    // process counts as in the background only after it has been seen in front once.
    ForegroundReading read (bool systemSaysForeground) noexcept
    {
        if (systemSaysForeground)
        {
            seenInFront = true;
            return ForegroundReading::foreground;
        }
        return seenInFront ? ForegroundReading::background : ForegroundReading::unknown;
    }

    // Only a known move to the background closes a window.
    static bool closesWindows (ForegroundReading reading) noexcept { return reading == ForegroundReading::background; }

private:
    bool seenInFront = false;
};
