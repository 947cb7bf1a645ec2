#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// Value text and text parsing shared by the float parameters, the effect parameters and the
// editor's knob labels, so that every place that shows a value follows the same unit rules.
// Numbers always use a point as decimal separator, whatever the user's locale.
namespace OX4ParamText
{
// The text without the minus sign of a negative zero ("-0.00" -> "0.00", "-0.0 dB" -> "0.0 dB").
juce::String stripNegativeZero (const juce::String& text);

// The value with exactly `decimals` digits after the point, never a negative zero.
juce::String formatNumber (double value, int decimals);

// The value rounded half away from zero, written as a whole number ("0", never "-0").
juce::String formatRounded (double value);

// A time in seconds as "2.5 ms", "250 ms" or "1.50 s".
juce::String formatSeconds (double seconds);

// A compressor ratio as "4.0:1", or "Limit" from 20.5 up.
juce::String formatRatio (double ratio);

// The bare number for a unit that is shown beside it ("dB", "semi", "ct", "x", "Q", "Hz",
// "ms", "%", "#"); empty for any other unit.
juce::String formatNumberForUnit (double value, const juce::String& unit);

// The complete display text with its suffix. Without a unit the range decides: an envelope
// time range gives seconds, a range within -1..1 a percentage, a wide range Hz or kHz.
juce::String formatWithUnit (double value, float rangeStart, float rangeEnd, const juce::String& unit);

// The number at the start of the text (after any leading white space): optional sign, digits,
// decimal point and exponent. Text that does not start with a number reads as 0.
double readLeadingNumber (const juce::String& text);

// The number that typed text denotes: "50%" is 0.5, "2.5 kHz" is 2500, and with inSeconds
// "120 ms" is 0.12.
double parseValue (const juce::String& text, bool inSeconds);

// The interface of a parameter that knows the unit its value is displayed in.
class HasDisplayUnit
{
public:
    explicit HasDisplayUnit (juce::String unit) : displayUnit (std::move (unit)) {}
    virtual ~HasDisplayUnit() = default;
    virtual juce::String getDisplayUnit() const { return displayUnit; }

private:
    juce::String displayUnit;
};
} // namespace OX4ParamText

// What a float parameter's value-to-text and text-to-value functions need to know, fixed
// when the parameter is built.
struct FloatParameterTextRules
{
    bool secondsMode = false;                                   // the value is a time in seconds
    std::function<juce::String (float, int)> customToText;      // from the parameter's attributes
    std::function<float (const juce::String&)> customFromText;  // from the parameter's attributes
    int decimals = 7;                                           // from the range's interval
    juce::String unit;                                          // the label, else the unit argument
    bool unitFormatting = false;                                // no label, but a unit argument
    float rangeStart = 0.0f;
    float rangeEnd = 1.0f;
};

// The text of a float parameter's real value, cut to maximumLength characters when that is 1 or more.
juce::String floatParameterToText (const FloatParameterTextRules& rules, float value, int maximumLength);

// The real value that text typed for a float parameter denotes.
float floatParameterFromText (const FloatParameterTextRules& rules, const juce::String& text);

// The text pair of the compressor ratio, whose top end reads "Limit" (typed back as 21).
juce::String fxCompRatioToText (float value, int maximumLength);
float fxCompRatioFromText (const juce::String& text);
