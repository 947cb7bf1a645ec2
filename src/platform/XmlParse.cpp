#include "platform/XmlParse.h"

#include <cstring>

namespace
{
using Pointer = juce::String::CharPointerType;

const juce::String kNotWellFormed ("the text is not a well-formed XML document");

// The framework's reader takes these characters into a tag or attribute name (and letters and
// digits beyond ASCII, which the scan refuses outside quotes: a name then ends where the reader's
// ends, whatever the locale says about those characters).
bool isNameCharacter (juce::juce_wchar c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'
           || c == ':' || c == '.';
}

bool isSpace (juce::juce_wchar c) noexcept
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool startsWith (Pointer p, const char* ascii) noexcept
{
    return juce::CharacterFunctions::compareUpTo (p, juce::CharPointer_ASCII (ascii), (int) std::strlen (ascii)) == 0;
}

// Moves p past the next occurrence of the terminator; false when there is none.
bool skipPast (Pointer& p, const char* terminator)
{
    const int at = p.indexOf (juce::CharPointer_ASCII (terminator));
    if (at < 0)
        return false;
    p += at + (int) std::strlen (terminator);
    return true;
}

void skipSpace (Pointer& p) noexcept
{
    while (isSpace (*p))
        ++p;
}

// Moves p (at an '&') past a reference that the reader turns into one character: a predefined
// entity (in any letter case, as the reader compares them) or a character reference of at most
// 12 decimal or 8 hexadecimal digits. Any other reference is refused: the reader would look its
// name up in a document type declaration, or read past the reference to the next ';'.
bool skipReference (Pointer& p)
{
    ++p;
    for (const char* name : { "amp;", "quot;", "apos;", "lt;", "gt;" })
    {
        const int length = (int) std::strlen (name);
        if (p.compareIgnoreCaseUpTo (juce::CharPointer_ASCII (name), length) == 0)
        {
            p += length;
            return true;
        }
    }
    if (*p != '#')
        return false;
    ++p;
    const bool hex = *p == 'x' || *p == 'X';
    if (hex)
        ++p;
    int digits = 0;
    for (; *p != ';'; ++p, ++digits)
    {
        const bool digit = hex ? juce::CharacterFunctions::getHexDigitValue (*p) >= 0 : (*p >= '0' && *p <= '9');
        if (! digit || digits == (hex ? 8 : 12))
            return false;
    }
    ++p;
    return digits > 0;
}

// Moves p (at the opening quote) past a quoted attribute value. Inside it '<' and '>' are plain
// characters, as the reader takes them.
bool skipQuoted (Pointer& p)
{
    const auto quote = p.getAndAdvance();
    for (;;)
    {
        const auto c = *p;
        if (c == quote)
        {
            ++p;
            return true;
        }
        if (c == '&')
        {
            if (! skipReference (p))
                return false;
        }
        else if (c == 0)
            return false;
        else
            ++p;
    }
}

enum class TagEnd { opened, empty, malformed };

// Moves p (at the first character of a tag's name) past the tag: its name, then attributes of the
// form name = "value" or name = 'value' with white space allowed around the '=', up to the '>' or
// "/>" that ends it.
TagEnd skipTag (Pointer& p)
{
    while (isNameCharacter (*p))
        ++p;
    for (;;)
    {
        skipSpace (p);
        if (*p == '/' && p[1] == '>')
        {
            p += 2;
            return TagEnd::empty;
        }
        if (*p == '>')
        {
            ++p;
            return TagEnd::opened;
        }
        if (! isNameCharacter (*p))
            return TagEnd::malformed;
        while (isNameCharacter (*p))
            ++p;
        skipSpace (p);
        if (*p != '=')
            return TagEnd::malformed;
        ++p;
        skipSpace (p);
        if ((*p != '"' && *p != '\'') || ! skipQuoted (p))
            return TagEnd::malformed;
    }
}

// Follows the text as the framework's reader reads it, without recursion, up to the end of the
// root element, counting the elements that are open. Whatever the reader would read differently
// from plain XML is refused, so that the count never falls below the reader's own depth.
juce::Result checkStructure (const juce::String& text, int maxDepth)
{
    const auto malformed = juce::Result::fail (kNotWellFormed);
    int depth = 0;
    for (auto p = text.getCharPointer();;)
    {
        const auto c = *p;
        if (c == 0)
            return malformed; // no root element, or elements left open
        if (c == '&')
        {
            if (depth == 0 || ! skipReference (p))
                return malformed;
        }
        else if (c != '<')
        {
            if (depth == 0 && ! isSpace (c))
                return malformed; // text before the root element
            ++p;
        }
        else if (startsWith (p, "<!--"))
        {
            p += 4;
            if (! skipPast (p, "-->"))
                return malformed;
        }
        else if (p[1] == '?')
        {
            p += 2;
            if (! skipPast (p, "?>"))
                return malformed;
        }
        else if (depth > 0 && startsWith (p, "<![CDATA["))
        {
            p += 9;
            if (! skipPast (p, "]]>"))
                return malformed;
        }
        else if (depth > 0 && p[1] == '/')
        {
            // The reader takes any end tag as the end of the open element, up to its first '>'.
            if (! skipPast (p, ">"))
                return malformed;
            if (--depth == 0)
                return juce::Result::ok(); // the reader stops at the end of the root
        }
        else if (isNameCharacter (p[1]))
        {
            if (depth >= maxDepth)
                return juce::Result::fail ("the XML nests deeper than " + juce::String (maxDepth) + " levels");
            ++p;
            const auto end = skipTag (p);
            if (end == TagEnd::malformed)
                return malformed;
            if (end == TagEnd::opened)
                ++depth;
            else if (depth == 0)
                return juce::Result::ok(); // an empty root element
        }
        else
        {
            return malformed; // a document type or other declaration, or a '<' without a name
        }
    }
}
} // namespace

namespace OX4Platform
{
juce::Result parseXml (const juce::String& text, std::unique_ptr<juce::XmlElement>& result, int maxDepth)
{
    result.reset();
    const auto structure = checkStructure (text, maxDepth);
    if (structure.failed())
        return structure;
    result = juce::parseXML (text);
    return result != nullptr ? juce::Result::ok() : juce::Result::fail (kNotWellFormed);
}
} // namespace OX4Platform
