#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// Value text that a user types or pastes, read as the user means it: white space around it is
// ignored, the typographic minus (U+2212) is a minus and a lone comma is the decimal separator
// ("2,5" is 2.5). A readable text is one number (optional sign, digits with an optional point,
// an optional exponent with digits) followed by nothing, a unit of letters or "%", or ":1".
// Anything else ("inf", "0x10", "--5", "e5", "1e", "1,000.5") names no value.
namespace OX4TypedText
{
// The text trimmed, with the typographic minus as '-' and a lone comma (no point) as a point.
juce::String normalise (const juce::String& text);

struct Number
{
    double value = 0.0;
    juce::String unit;   // what follows the number, trimmed; empty for a bare number
};

// The number and unit of readable text, or nothing.
std::optional<Number> read (const juce::String& text);
} // namespace OX4TypedText
