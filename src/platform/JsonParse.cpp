/*
 * Parses JSON in three steps: a scan of the raw bytes bounds the nesting, the framework's reader
 * builds the value, and a walk over that value rewrites its strings in place. The scan has to come
 * first, because the reader and the walk both recurse once per level.
 */
#include "platform/JsonParse.h"

namespace
{
constexpr bool isHighSurrogate (juce::juce_wchar c) noexcept { return c >= 0xD800 && c <= 0xDBFF; }
constexpr bool isLowSurrogate (juce::juce_wchar c) noexcept { return c >= 0xDC00 && c <= 0xDFFF; }

juce::String joinSurrogatePairs (const juce::String& text)
{
    bool hasPair = false;
    // The && orders the two reads: p has moved on before *p is looked at. After the last character
    // *p is the terminating zero, which is no low surrogate.
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        if (isHighSurrogate (p.getAndAdvance()) && isLowSurrogate (*p))
            hasPair = true;
    if (! hasPair)
        return text;

    juce::String joined;
    joined.preallocateBytes (text.getNumBytesAsUTF8());
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        auto c = p.getAndAdvance();
        // For D83C DFB9 the sum is 0x10000 + (0x3C << 10) + 0x3B9 = 0x1F3B9. The second
        // getAndAdvance() consumes the low half, so it is not added again.
        if (isHighSurrogate (c) && isLowSurrogate (*p))
            c = 0x10000 + ((c - 0xD800) << 10) + (p.getAndAdvance() - 0xDC00);
        joined += juce::String::charToString (c);
    }
    return joined;
}

void joinSurrogatePairsIn (juce::var& value)
{
    if (value.isString())
        value = joinSurrogatePairs (value.toString());
    else if (auto* array = value.getArray())
        for (auto& element : *array)
            joinSurrogatePairsIn (element);
    else if (auto* object = value.getDynamicObject())
    {
        auto& properties = object->getProperties();
        // Only the values are visited; property names stay as the reader left them.
        for (int i = 0; i < properties.size(); ++i)
            joinSurrogatePairsIn (*properties.getVarPointerAt (i));
    }
}
// Whether no array or object of the text lies deeper than the limit (brackets inside strings do
// not count). The framework's reader descends once per level on the stack, so a file of a few
// megabytes of "[" would overflow it.
bool nestingWithin (const juce::String& text, int limit)
{
    int depth = 0;
    bool inString = false;
    for (const char* p = text.toRawUTF8(); *p != 0; ++p)
    {
        // Bytes are enough here, since no byte of a multi-byte UTF-8 character equals an ASCII
        // quote, backslash or bracket.
        const char c = *p;
        if (inString)
        {
            // Skips the escaped character, so \" does not end the string; the p[1] test keeps the
            // loop from stepping over the terminating zero.
            if (c == '\\' && p[1] != 0)
                ++p;
            else if (c == '"')
                inString = false;
        }
        else if (c == '"')
            inString = true;
        else if ((c == '[' || c == '{') && ++depth > limit)
            return false;
        else if (c == ']' || c == '}')
            --depth;
    }
    return true;
}
} // namespace

namespace OX4Platform
{
juce::Result parseJson (const juce::String& text, juce::var& result)
{
    if (! nestingWithin (text, kMaxJsonNesting))
    {
        result = juce::var();
        return juce::Result::fail ("JSON nested deeper than " + juce::String (kMaxJsonNesting) + " levels");
    }
    const auto outcome = juce::JSON::parse (text, result);
    if (outcome.wasOk())
        joinSurrogatePairsIn (result);
    return outcome;
}

juce::var parseJson (const juce::String& text)
{
    juce::var result;
    return parseJson (text, result).wasOk() ? result : juce::var();
}
} // namespace OX4Platform
