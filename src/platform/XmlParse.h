#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace OX4Platform
{
// How deep elements may nest in an XML document that the instrument reads (the user settings, the
// plug-in state, the account record). The framework's reader recurses once per level, so deeper
// text could exhaust the reading thread's stack, and a host may restore a state on a thread with a
// small one. The deepest document the instrument writes nests three levels (the state's root,
// "parts" and a "part"; the root, "MidiLearn" and a "Binding"); 64 leaves a wide margin for
// hand-edited files and later additions while a parse that deep needs only a few kilobytes of stack.
constexpr int kMaxXmlNesting = 64;

// Parses XML text as juce::parseXML does, after a scan without recursion has refused, unread,
// text that the framework's reader could not read safely: elements nested deeper than maxDepth
// (the root is level 1), a document type declaration (its entities can expand into elements or
// into themselves), an entity reference other than the five predefined ones and character
// references, markup that is not closed, and anything inside a tag or before the root that is not
// plain XML. Comments, processing instructions, CDATA sections, quoted attribute values (also
// holding '<', '>' or "/>") and self-closing tags are read as the framework reads them, so the
// scan never counts fewer levels than the reader would descend. What follows the root element
// is ignored, as the reader ignores it. On failure result is null and the message says why.
juce::Result parseXml (const juce::String& text, std::unique_ptr<juce::XmlElement>& result,
                       int maxDepth = kMaxXmlNesting);
} // namespace OX4Platform
