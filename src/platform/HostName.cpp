/*
 * Asks the system for the host name through a zero-filled buffer whose last byte is held back, so
 * even a name cut to fit ends in a zero.
 */
#include "platform/HostName.h"

#include <unistd.h>

namespace OX4Platform
{
juce::String getComputerHostName()
{
    char name[256] = {};

    if (gethostname (name, sizeof (name) - 1) != 0)
        return {};

    return juce::String::fromUTF8 (name);
}
} // namespace OX4Platform
