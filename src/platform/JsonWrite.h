#pragma once

#include <juce_core/juce_core.h>

namespace OX4Platform
{
// The JSON text of a value as juce::JSON::toString writes it, but valid JSON for any text: the
// framework writes the bell character (U+0007) as "\a", an escape JSON does not have, so other
// tools refuse the text. It is written as "\u0007" instead; every other control character the
// framework already writes as a JSON escape. Every JSON text the instrument writes goes through here.
juce::String toJsonText (const juce::var& value, bool allOnOneLine = false, int maximumDecimalPlaces = 15);
} // namespace OX4Platform
