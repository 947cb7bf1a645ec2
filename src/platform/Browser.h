#pragma once

#include <juce_core/juce_core.h>

namespace OX4Platform
{
// Opens the link in the user's default browser through xdg-open, passing it as one argument
// to the program itself (never through a shell, so no character of the link can change the
// command). Returns once the opener has been started; false when it could not be.
bool openLinkInBrowser (const juce::String& link);
} // namespace OX4Platform
