#include "platform/JsonWrite.h"

namespace OX4Platform
{
juce::String toJsonText (const juce::var& value, bool allOnOneLine, int maximumDecimalPlaces)
{
    const auto text = juce::JSON::toString (value, allOnOneLine, maximumDecimalPlaces);
    if (! text.contains ("\\a"))
        return text;

    // A backslash in the framework's output always starts an escape inside a string, so the
    // character after it is the escape's letter ("\\a" is an escaped backslash and an "a").
    juce::MemoryOutputStream out ((size_t) text.getNumBytesAsUTF8() + 64);
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (c != '\\' || p.isEmpty())
        {
            out.appendUTF8Char (c);
            continue;
        }
        const auto escaped = p.getAndAdvance();
        if (escaped == 'a')
            out << "\\u0007";
        else
        {
            out.appendUTF8Char (c);
            out.appendUTF8Char (escaped);
        }
    }
    return out.toUTF8();
}
} // namespace OX4Platform
