/*
 * Parses typed text in two steps: normalise unifies the minus and the decimal separator, then read
 * walks the characters by hand and converts only the part it has accepted. What remains must pass
 * as a unit, which is how trailing junk is refused.
 */
#include "ui/foundation/TypedValueText.h"

#include <cmath>

namespace OX4TypedText
{
namespace
{
constexpr juce::juce_wchar kTypographicMinus = 0x2212;

bool isDigit (juce::juce_wchar c) { return c >= '0' && c <= '9'; }

// Letters and "%" make a unit ("Hz", "kHz", "ms", "dB", "semi", "%"); so does a ratio's ":1".
bool isUnit (const juce::String& unit)
{
    if (unit == ":1")
        return true;
    for (auto p = unit.getCharPointer(); ! p.isEmpty(); ++p)
        if (! juce::CharacterFunctions::isLetter (*p) && *p != '%')
            return false;
    return true;
}
} // namespace

juce::String normalise (const juce::String& text)
{
    auto t = text.trim().replaceCharacter (kTypographicMinus, '-');
    // "1,000.5" has a point and "1,2,3" has two commas, so both keep their commas and read refuses
    // them; "1,000" becomes 1.000, which is 1.
    if (! t.containsChar ('.') && t.indexOfChar (',') >= 0 && t.indexOfChar (',') == t.lastIndexOfChar (','))
        t = t.replaceCharacter (',', '.');
    return t;
}

std::optional<Number> read (const juce::String& text)
{
    const auto t = normalise (text);
    auto p = t.getCharPointer();
    const auto start = p;
    if (*p == '-' || *p == '+')
        ++p;
    int digits = 0;
    while (isDigit (*p)) { ++p; ++digits; }
    if (*p == '.')
    {
        ++p;
        while (isDigit (*p)) { ++p; ++digits; }
    }
    if (digits == 0)
        return std::nullopt;
    if (*p == 'e' || *p == 'E')
    {
        ++p;
        if (*p == '-' || *p == '+')
            ++p;
        if (! isDigit (*p))
            return std::nullopt;
        while (isDigit (*p))
            ++p;
    }
    Number number;
    number.value = juce::String (start, p).getDoubleValue();
    number.unit = juce::String (p).trim();
    // "0x10" stops after the 0 and leaves "x10", which is no unit because of its digits. An empty
    // rest passes, as for a bare number.
    if (! std::isfinite (number.value) || ! isUnit (number.unit))
        return std::nullopt;
    return number;
}
} // namespace OX4TypedText
