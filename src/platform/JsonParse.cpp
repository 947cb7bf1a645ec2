#include "platform/JsonParse.h"

namespace
{
constexpr juce::juce_wchar kReplacementCharacter = 0xFFFD;

constexpr bool isHighSurrogate (juce::juce_wchar c) noexcept { return c >= 0xD800 && c <= 0xDBFF; }
constexpr bool isLowSurrogate (juce::juce_wchar c) noexcept { return c >= 0xDC00 && c <= 0xDFFF; }
constexpr bool isSurrogate (juce::juce_wchar c) noexcept { return c >= 0xD800 && c <= 0xDFFF; }

enum class LoneSurrogates { keep, replace };

juce::String fixSurrogates (const juce::String& text, LoneSurrogates lone)
{
    bool needsWork = false;
    for (auto p = text.getCharPointer(); ! p.isEmpty() && ! needsWork;)
    {
        const auto c = p.getAndAdvance();
        needsWork = (isHighSurrogate (c) && isLowSurrogate (*p)) || (lone == LoneSurrogates::replace && isSurrogate (c));
    }
    if (! needsWork)
        return text;

    juce::String fixed;
    fixed.preallocateBytes (text.getNumBytesAsUTF8());
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        auto c = p.getAndAdvance();
        if (isHighSurrogate (c) && isLowSurrogate (*p))
            c = 0x10000 + ((c - 0xD800) << 10) + (p.getAndAdvance() - 0xDC00);
        else if (lone == LoneSurrogates::replace && isSurrogate (c))
            c = kReplacementCharacter;
        fixed += juce::String::charToString (c);
    }
    return fixed;
}

void fixSurrogatesIn (juce::var& value, LoneSurrogates lone)
{
    if (value.isString())
        value = fixSurrogates (value.toString(), lone);
    else if (auto* array = value.getArray())
        for (auto& element : *array)
            fixSurrogatesIn (element, lone);
    else if (auto* object = value.getDynamicObject())
    {
        auto& properties = object->getProperties();
        for (int i = 0; i < properties.size(); ++i)
            fixSurrogatesIn (*properties.getVarPointerAt (i), lone);
    }
}

bool isJsonWhiteSpace (juce::juce_wchar c) noexcept
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

enum class TrailingText { allowed, refused };

// Checks nesting (and, where refused, trailing text) without recursion: the framework's reader
// descends once per level on the stack, so a few megabytes of "[" would overflow it. Strings are
// skipped as that reader reads them: in double or single quotes, a backslash taking the next
// character with it.
juce::Result checkStructure (const juce::String& text, int maxDepth, TrailingText trailing)
{
    int depth = 0;
    bool ended = false;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (ended && trailing == TrailingText::refused)
        {
            if (! isJsonWhiteSpace (c))
                return juce::Result::fail ("text after the JSON value");
        }
        else if (c == '"' || c == '\'')
        {
            while (! p.isEmpty())
            {
                const auto inString = p.getAndAdvance();
                if (inString == c)
                    break;
                if (inString == '\\' && ! p.isEmpty())
                    ++p;
            }
        }
        else if (c == '{' || c == '[')
        {
            if (++depth > maxDepth)
                return juce::Result::fail ("JSON nested deeper than " + juce::String (maxDepth) + " levels");
        }
        else if (c == '}' || c == ']')
        {
            depth = depth > 0 ? depth - 1 : 0;
            ended = depth == 0;
        }
    }

    return juce::Result::ok();
}
} // namespace

namespace OX4Platform
{
juce::Result parseJson (const juce::String& text, juce::var& result)
{
    const auto structure = checkStructure (text, kMaxJsonNesting, TrailingText::allowed);
    if (structure.failed())
    {
        result = juce::var();
        return structure;
    }
    const auto outcome = juce::JSON::parse (text, result);
    if (outcome.wasOk())
        fixSurrogatesIn (result, LoneSurrogates::keep);
    return outcome;
}

juce::var parseJson (const juce::String& text)
{
    juce::var result;
    return parseJson (text, result).wasOk() ? result : juce::var();
}

juce::Result parseForeignJson (const juce::String& text, juce::var& result, int maxDepth)
{
    result = juce::var();
    const auto structure = checkStructure (text, maxDepth, TrailingText::refused);
    if (structure.failed())
        return structure;

    const auto outcome = juce::JSON::parse (text, result);
    if (outcome.wasOk())
        fixSurrogatesIn (result, LoneSurrogates::replace);
    return outcome;
}
} // namespace OX4Platform
