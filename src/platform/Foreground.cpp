/*
 * Turns a plain focus test into three answers by remembering that the test once succeeded, so
 * focus that was lost can be told from focus that never came.
 */
#include "platform/Foreground.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace OX4Platform
{
ForegroundWatch::ForegroundWatch (std::function<bool()> processHasFocus) : hasFocus (std::move (processHasFocus))
{
    if (! hasFocus)
        hasFocus = [] { return juce::Process::isForegroundProcess(); };
}

ForegroundReading ForegroundWatch::read()
{
    if (hasFocus())
    {
        hadFocus = true;
        return ForegroundReading::thisProcess;
    }
    return hadFocus ? ForegroundReading::otherProcess : ForegroundReading::unknown;
}
} // namespace OX4Platform
