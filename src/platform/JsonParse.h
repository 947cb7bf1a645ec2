#pragma once

#include <juce_core/juce_core.h>

namespace OX4Platform
{
// Parses JSON text as juce::JSON does, then joins every UTF-16 surrogate pair that a "\uD83C\uDFB9"
// escape left as two separate code points, so characters beyond the Basic Multilingual Plane
// (emoji in a preset name, say) read back as the character that was written. juce::JSON writes
// such characters as surrogate-pair escapes but its reader does not join them. A lone surrogate
// is kept as it is.
// Text with arrays or objects nested deeper than kMaxJsonNesting levels is refused unread (the
// framework's reader would exhaust the stack on it).
constexpr int kMaxJsonNesting = 256;
juce::Result parseJson (const juce::String& text, juce::var& result);

// The parsed value, or a void var when the text is not JSON.
juce::var parseJson (const juce::String& text);
} // namespace OX4Platform
