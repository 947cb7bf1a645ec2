/*
 * Turns parameter values into display text and typed text back into values. floatParameterToText
 * and floatParameterFromText choose a branch from the rules they receive, and the helpers in
 * OX4ParamText do the formatting and parsing. Fixed-decimal text goes through formatFixed and
 * stripNegativeZero, whole numbers through roundToInt32, and the built-in parsing rests on
 * readLeadingNumber. Nothing here keeps state between calls.
 */
#include "params/ParamText.h"

#include <cmath>
#include <iomanip>
#include <limits>
#include <locale>
#include <sstream>

namespace OX4ParamText
{
namespace
{
// Rounds half away from zero to a 32-bit integer. Values outside that range are held at its
// ends and NaN reads as 0, so no value can make the conversion undefined.
int roundToInt32 (double value)
{
    // NaN fails both range comparisons below, so without this test it would reach the cast.
    if (std::isnan (value))
        return 0;
    const double rounded = std::round (value);
    if (rounded >= (double) std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (rounded <= (double) std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return (int) rounded;
}

juce::String formatFixed (double value, int decimals)
{
    std::ostringstream stream;
    // A new stream takes the global locale, which could bring a decimal comma or digit grouping;
    // the classic locale rules out both.
    stream.imbue (std::locale::classic());
    stream << std::fixed << std::setprecision (decimals) << value;
    return juce::String (stream.str());
}

// The stream's default precision keeps six significant digits: 0.1234567 gives "0.123457" and
// 1234567 gives "1.23457e+06".
juce::String formatGeneral (double value)
{
    std::ostringstream stream;
    stream.imbue (std::locale::classic());
    stream << value;
    return juce::String (stream.str());
}

juce::String formatHertz (double value)
{
    // The limits sit where rounding would carry into another digit: 9.996 becomes "10.0 Hz" rather
    // than "10.00 Hz", and 999.6 becomes "1.00 kHz" rather than "1000 Hz".
    const double magnitude = std::abs (value);
    if (magnitude < 9.995)
        return formatNumber (value, 2) + " Hz";
    if (magnitude < 99.95)
        return formatNumber (value, 1) + " Hz";
    if (magnitude < 999.5)
        return formatRounded (value) + " Hz";
    return formatNumber (value / 1000.0, magnitude < 9995.0 ? 2 : 1) + " kHz";
}

// The text of a value from a range without a unit: the range shows what kind of value it is.
juce::String formatForRange (double value, float rangeStart, float rangeEnd)
{
    // Both ends are compared exactly, so a time range with any other start or end falls through to
    // the tests below.
    if (rangeStart == 0.0001f && rangeEnd == 5.0f)
        return formatSeconds (value);
    // The slack of 0.001 admits ends that are not exactly 1 or -1. This test must precede the one
    // for ends below 100, which would show 0.5 as "0.50" instead of "50%".
    if (rangeEnd <= 1.001f && rangeStart >= -1.001f)
        return formatRounded (value * 100.0) + "%";
    if (rangeEnd < 100.0f)
        return formatNumber (value, 2);
    if (value < 1000.0)
        return formatRounded (value) + " Hz";
    return formatNumber (value / 1000.0, value < 10000.0 ? 2 : 1) + " kHz";
}

bool isDigit (juce::juce_wchar c) { return c >= '0' && c <= '9'; }
} // namespace

juce::String stripNegativeZero (const juce::String& text)
{
    if (! text.startsWithChar ('-'))
        return text;

    // Scans the number after the sign. A digit other than 0 proves the value is not zero and keeps
    // the text as it is; the first character that is neither digit nor point, such as the space in
    // "-0.0 dB", ends the scan.
    bool sawZero = false;
    for (auto p = text.getCharPointer() + 1; ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (c == '.')
            continue;
        if (! isDigit (c))
            break;
        if (c != '0')
            return text;
        sawZero = true;
    }
    // With no zero seen, as in "-inf" or a lone "-", the sign stays.
    return sawZero ? text.substring (1) : text;
}

juce::String formatNumber (double value, int decimals)
{
    return stripNegativeZero (formatFixed (value, decimals));
}

juce::String formatRounded (double value)
{
    return juce::String (roundToInt32 (value));
}

juce::String formatSeconds (double seconds)
{
    const double ms = seconds * 1000.0;
    // 9.96 ms would round to "10.0 ms", so from 9.95 the decimal is dropped; likewise 999.6 ms
    // turns into "1.00 s". The absolute value gives negative times the same limits.
    if (std::abs (ms) < 9.95)
        return formatNumber (ms, 1) + " ms";
    if (std::abs (ms) < 999.5)
        return formatRounded (ms) + " ms";
    return formatNumber (seconds, 2) + " s";
}

juce::String formatRatio (double ratio)
{
    if (ratio >= 20.5)
        return "Limit";
    // Rounding to tenths can reach the "Limit" threshold from below: 20.46 becomes 205 / 10 =
    // 20.5. It is then held at 20.4, so a ratio that is not yet "Limit" never reads "20.5:1".
    double r = roundToInt32 (ratio * 10.0) / 10.0;
    if (r >= 20.5)
        r = 20.4;
    return formatNumber (r, 1) + ":1";
}

juce::String formatNumberForUnit (double value, const juce::String& unit)
{
    const double magnitude = std::abs (value);
    if (unit == "dB")
        return formatNumber (value, 1);
    if (unit == "semi" || unit == "ct" || unit == "x" || unit == "Q")
        return magnitude < 100.0 ? formatNumber (value, 2) : formatRounded (value);
    if (unit == "Hz")
    {
        if (magnitude < 9.995)
            return formatNumber (value, 2);
        if (magnitude < 99.95)
            return formatNumber (value, 1);
        return formatRounded (value);
    }
    if (unit == "ms")
        return magnitude < 9.95 ? formatNumber (value, 1) : formatRounded (value);
    // The value is printed as it stands, whereas formatWithUnit multiplies by 100 for the same
    // unit.
    if (unit == "%")
        return formatNumber (value, 2);
    if (unit == "#")
        return formatRounded (value);
    // The empty result is a signal: floatParameterToText then falls back to the plain decimal
    // count.
    return {};
}

juce::String formatWithUnit (double value, float rangeStart, float rangeEnd, const juce::String& unit)
{
    if (unit.isEmpty())
        return formatForRange (value, rangeStart, rangeEnd);

    const double magnitude = std::abs (value);
    if (unit == "s")
        return formatSeconds (value);
    if (unit == "%")
        return formatRounded (value * 100.0) + "%";
    if (unit == "ms")
        return (magnitude < 9.95 ? formatNumber (value, 1) : formatRounded (value)) + " ms";
    if (unit == "Hz")
        return formatHertz (value);
    if (unit == "dB")
        return (magnitude < 100.0 ? formatNumber (value, 1) : formatRounded (value)) + " dB";
    if (unit == ":1")
        return formatRatio (value);
    if (unit == "Q")
        return formatNumber (value, 2);
    if (unit == "#")
        return formatRounded (value);
    // Any other unit is appended as given, with two decimals below a magnitude of 100 and none
    // from there up.
    return (magnitude >= 100.0 ? formatRounded (value) : formatNumber (value, 2)) + " " + unit;
}

double readLeadingNumber (const juce::String& text)
{
    // Find the longest prefix of the form [sign] digits [. digits] [e [sign] digits], with at
    // least one digit before the exponent, then convert exactly that prefix.
    auto start = text.getCharPointer().findEndOfWhitespace();
    auto p = start;
    if (*p == '-' || *p == '+')
        ++p;

    // Digits on both sides of the point share one count, so ".5" and "5." are both numbers, while
    // "-" and "." have no digits and read as 0.
    int mantissaDigits = 0;
    while (isDigit (*p)) { ++p; ++mantissaDigits; }
    if (*p == '.')
    {
        ++p;
        while (isDigit (*p)) { ++p; ++mantissaDigits; }
    }
    if (mantissaDigits == 0)
        return 0.0;

    // The prefix already ends here if no valid exponent follows. A second pointer tries the
    // exponent and moves the end only once it finds a digit, so "2e" and "2 e" both read as 2.
    auto end = p;
    if (*p == 'e' || *p == 'E')
    {
        auto q = p + 1;
        if (*q == '-' || *q == '+')
            ++q;
        if (isDigit (*q))
        {
            while (isDigit (*q))
                ++q;
            end = q;
        }
    }

    return juce::String (start, end).getDoubleValue();
}

double parseValue (const juce::String& text, bool inSeconds)
{
    // Trimming and lower case let the suffix tests match "2.5 kHz " as well as "2.5KHZ". Suffixes
    // not tested here, such as "hz" or "s", leave the number unscaled.
    const auto t = text.trim().toLowerCase();
    const double v = readLeadingNumber (t);
    if (t.endsWithChar ('%'))
        return v / 100.0;
    if (t.endsWith ("khz"))
        return v * 1000.0;
    if (inSeconds && t.endsWith ("ms"))
        return v / 1000.0;
    return v;
}
} // namespace OX4ParamText

juce::String floatParameterToText (const FloatParameterTextRules& rules, float value, int maximumLength)
{
    juce::String text;
    // The order is the precedence: seconds mode wins even over a custom function, and the unit's
    // bare number is tried only with at least one decimal. A unit unknown to formatNumberForUnit
    // falls to the fixed decimals, and zero decimals to the general format.
    if (rules.secondsMode)
        text = OX4ParamText::formatSeconds (value);
    else if (rules.customToText)
        text = rules.customToText (value, maximumLength);
    else if (rules.unitFormatting)
        text = OX4ParamText::formatWithUnit (value, rules.rangeStart, rules.rangeEnd, rules.unit);
    else if (const auto bare = rules.decimals >= 1 ? OX4ParamText::formatNumberForUnit (value, rules.unit)
                                                   : juce::String();
             bare.isNotEmpty())
        text = bare;
    else if (rules.decimals > 0)
        text = OX4ParamText::formatFixed (value, rules.decimals);
    else
        text = OX4ParamText::formatGeneral (value);

    // Custom functions and formatFixed can still deliver a negative zero, so the sign is removed
    // here for every branch, before the cut counts characters.
    text = OX4ParamText::stripNegativeZero (text);
    if (maximumLength >= 1 && text.length() > maximumLength)
        text = text.substring (0, maximumLength);
    return text;
}

float floatParameterFromText (const FloatParameterTextRules& rules, const juce::String& text)
{
    // Follows the same precedence as floatParameterToText. The last branch ignores suffixes, so
    // "50%" reads as 50 there but as 0.5 under unit formatting.
    if (rules.secondsMode)
        return (float) OX4ParamText::parseValue (text, true);
    if (rules.customFromText)
        return rules.customFromText (text);
    if (rules.unitFormatting)
        return (float) OX4ParamText::parseValue (text, false);
    return (float) OX4ParamText::readLeadingNumber (text);
}

juce::String fxCompRatioToText (float value, int)
{
    return OX4ParamText::formatRatio (value);
}

float fxCompRatioFromText (const juce::String& text)
{
    // 21 lies above the 20.5 threshold of formatRatio, so it is shown as "Limit" again. A text
    // such as "4.0:1" reads as 4, because the number ends at the colon.
    if (text.trim().equalsIgnoreCase ("limit"))
        return 21.0f;
    return (float) OX4ParamText::readLeadingNumber (text);
}
