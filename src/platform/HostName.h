#pragma once

#include <juce_core/juce_core.h>

namespace OX4Platform
{
// The computer's host name as the system reports it; empty when it cannot be read.
juce::String getComputerHostName();
} // namespace OX4Platform
