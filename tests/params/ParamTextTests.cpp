/*
 * Fixes the exact text that parameter values are shown as and the numbers read back from text,
 * using tables of inputs and expected results. The tests go from building blocks, such as
 * stripNegativeZero and formatNumber, through unit and range formatting to parsing. They end with
 * floatParameterToText and floatParameterFromText, where a FloatParameterTextRules value selects
 * the form. Many rows sit just below or above a switch-over point, because the choice of decimals
 * or unit often depends on the rounded value rather than the raw one.
 */
#include "params/ParamText.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
} // namespace

TEST (ParamText, StripNegativeZeroRemovesOnlyTheSignOfAZero)
{
    struct Case { const char* in; const char* out; };
    // The minus goes when it leads the text and is followed at once by a number made of zeros. So
    // -0.0x becomes 0.0x, -0.01 keeps its sign because of the 1, and -.5 and --0 have no zero
    // digit right behind the first sign.
    const Case cases[] = {
        { "-0.00", "0.00" }, { "-0", "0" },         { "-0.0 dB", "0.0 dB" }, { "-00", "00" },
        { "-0.0x", "0.0x" }, { "-0.01", "-0.01" },  { "-.5", "-.5" },        { "-", "-" },
        { "-.", "-." },      { "--0", "--0" },      { "-1", "-1" },          { "-0.001", "-0.001" },
        { "0.00", "0.00" },  { "abc", "abc" },      { "", "" },              { "-0 ms", "0 ms" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (OX4ParamText::stripNegativeZero (c.in), juce::String (c.out)) << c.in;
}

TEST (ParamText, FormatNumberUsesFixedDecimalsWithoutNegativeZero)
{
    struct Case { double value; int decimals; const char* text; };
    // The sign is judged after rounding: -0.04 at one decimal becomes -0.0 and loses it, -0.06
    // becomes -0.1 and keeps it.
    const Case cases[] = {
        { 0.5, 2, "0.50" },   { -0.001, 2, "0.00" }, { -1.5, 1, "-1.5" },  { 2.345, 0, "2" },
        { 1234.5678, 3, "1234.568" }, { -0.04, 1, "0.0" }, { -0.06, 1, "-0.1" }, { 0.0, 7, "0.0000000" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (OX4ParamText::formatNumber (c.value, c.decimals), juce::String (c.text)) << c.value;
}

TEST (ParamText, RoundingIsHalfAwayFromZeroAndStaysInsideThe32BitRange)
{
    struct Case { double value; const char* text; };
    // Values beyond the 32-bit range, infinities included, end at its limits, and NaN gives 0. A
    // direct conversion of such values to int would be undefined behaviour in C++.
    const Case cases[] = {
        { 2.5, "3" },     { -2.5, "-3" },        { 2.4, "2" },           { -0.4, "0" },
        { -0.0, "0" },    { 1.0e12, "2147483647" }, { -1.0e12, "-2147483648" },
        { kInf, "2147483647" }, { -kInf, "-2147483648" }, { kNaN, "0" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (OX4ParamText::formatRounded (c.value), juce::String (c.text)) << c.value;
}

TEST (ParamText, FormatSecondsSwitchesBetweenMillisecondsAndSeconds)
{
    struct Case { double seconds; const char* text; };
    // The size after rounding picks the form: 0.00994 s is 9.9 ms, 0.00996 s would round to 10.0
    // and so drops the decimal, and 0.9996 s would round to 1000 ms and so moves to seconds. The
    // sign plays no part, so -0.25 reads -250 ms.
    const Case cases[] = {
        { 0.0025, "2.5 ms" },  { 0.00994, "9.9 ms" },  { 0.00996, "10 ms" },  { 0.25, "250 ms" },
        { 0.9994, "999 ms" },  { 0.9996, "1.00 s" },   { 1.5, "1.50 s" },     { 5.0, "5.00 s" },
        { -0.00004, "0.0 ms" }, { 0.0, "0.0 ms" },     { -0.25, "-250 ms" },  { 0.0001, "0.1 ms" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (OX4ParamText::formatSeconds (c.seconds), juce::String (c.text)) << c.seconds;
}

TEST (ParamText, FormatRatioEndsInLimitAndNeverShows20Point5)
{
    struct Case { double ratio; const char* text; };
    // Limit starts at 20.5. Just below it, 20.47 would round to 20.5, so the text is held at 20.4.
    const Case cases[] = {
        { 1.0, "1.0:1" },    { 4.0, "4.0:1" },    { 2.96, "3.0:1" },   { 20.44, "20.4:1" },
        { 20.47, "20.4:1" }, { 20.5, "Limit" },   { 21.0, "Limit" },   { 100.0, "Limit" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (OX4ParamText::formatRatio (c.ratio), juce::String (c.text)) << c.ratio;
}

TEST (ParamText, FormatNumberForUnitGivesTheBareNumberOfKnownUnits)
{
    struct Case { double value; const char* unit; const char* text; };
    // Hz loses decimals as the rounded value grows, so 9.996 reads 10.0 and 99.96 reads 100, but
    // it does not change to kHz here. dB keeps its decimal even at 150, and a percentage is not
    // scaled. Unit names are case-sensitive, and an unlisted one such as DB or kHz gives empty
    // text.
    const Case cases[] = {
        { -0.04, "dB", "0.0" },   { -12.34, "dB", "-12.3" }, { 150.0, "dB", "150.0" },
        { 12.0, "semi", "12.00" }, { 150.0, "semi", "150" }, { -99.5, "ct", "-99.50" },
        { 0.5, "x", "0.50" },     { 0.707, "Q", "0.71" },
        { 9.99, "Hz", "9.99" },   { 9.996, "Hz", "10.0" },   { 99.96, "Hz", "100" },   { 3200.0, "Hz", "3200" },
        { 9.94, "ms", "9.9" },    { 9.96, "ms", "10" },
        { 0.5, "%", "0.50" },     { 12.4, "#", "12" },
        { 1.0, "", "" },          { 1.0, "s", "" },          { 1.0, "DB", "" },        { 1.0, "kHz", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (OX4ParamText::formatNumberForUnit (c.value, c.unit), juce::String (c.text))
            << c.value << " " << c.unit;
}

TEST (ParamText, FormatWithUnitAddsTheSuffixOfItsUnit)
{
    struct Case { double value; const char* unit; const char* text; };
    // Here Hz changes to kHz, judged after rounding, so 999.5 already reads 1.00 kHz and 9995
    // reads 10.0 kHz. A percentage is multiplied by 100, and dB drops its decimal at 100, unlike
    // the bare form above. Q and # add no suffix.
    const Case cases[] = {
        { 9.99, "Hz", "9.99 Hz" },     { 9.996, "Hz", "10.0 Hz" },    { 99.96, "Hz", "100 Hz" },
        { 999.4, "Hz", "999 Hz" },     { 999.5, "Hz", "1.00 kHz" },   { 3200.0, "Hz", "3.20 kHz" },
        { 8000.0, "Hz", "8.00 kHz" },  { 9994.0, "Hz", "9.99 kHz" },  { 9995.0, "Hz", "10.0 kHz" },
        { 12000.0, "Hz", "12.0 kHz" }, { -0.001, "Hz", "0.00 Hz" },
        { -0.04, "dB", "0.0 dB" },     { -0.06, "dB", "-0.1 dB" },    { 100.0, "dB", "100 dB" },
        { -60.0, "dB", "-60.0 dB" },
        { 1.5, "s", "1.50 s" },        { 0.25, "s", "250 ms" },
        { 0.5, "%", "50%" },           { 1.0, "%", "100%" },
        { 2.5, "ms", "2.5 ms" },       { 250.0, "ms", "250 ms" },
        { 4.0, ":1", "4.0:1" },        { 21.0, ":1", "Limit" },
        { 0.707, "Q", "0.71" },        { 12.0, "#", "12" },           { 2.5, "#", "3" },
        { 0.5, "x", "0.50 x" },        { 150.0, "semi", "150 semi" }, { 12.0, "semi", "12.00 semi" },
        { -0.001, "ct", "0.00 ct" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (OX4ParamText::formatWithUnit (c.value, 0.0f, 1.0f, c.unit), juce::String (c.text))
            << c.value << " " << c.unit;
}

TEST (ParamText, FormatWithoutUnitLetsTheRangeDecide)
{
    struct Case { double value; float start; float end; const char* text; };
    // 0 to 1 and -1 to 1 read as percentages, 0.0001 to 5 as seconds, and 20 to 20000 as a
    // frequency. The raw value picks the frequency form here, so 999.9 reads 1000 Hz and 9999
    // reads 10.00 kHz, where the explicit Hz unit moves to 1.00 kHz from 999.5 on.
    const Case cases[] = {
        { 0.35, 0.0f, 1.0f, "35%" },            { -0.5, -1.0f, 1.0f, "-50%" },
        { 0.35, 0.0f, 1.5f, "0.35" },           { 12.0, -24.0f, 24.0f, "12.00" },
        { 0.25, 0.0001f, 5.0f, "250 ms" },      { 2.0, 0.0001f, 5.0f, "2.00 s" },
        { 0.25, 0.001f, 5.0f, "0.25" },
        { 632.456, 20.0f, 20000.0f, "632 Hz" }, { 999.9, 20.0f, 20000.0f, "1000 Hz" },
        { 1000.0, 20.0f, 20000.0f, "1.00 kHz" }, { 9999.0, 20.0f, 20000.0f, "10.00 kHz" },
        { 10000.0, 20.0f, 20000.0f, "10.0 kHz" }, { 99.0, 0.0f, 100.0f, "99 Hz" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (OX4ParamText::formatWithUnit (c.value, c.start, c.end, ""), juce::String (c.text))
            << c.value << " in " << c.start << ".." << c.end;
}

TEST (ParamText, EveryValueProducesSomeText)
{
    const char* units[] = { "", "s", "%", "ms", "Hz", "dB", ":1", "Q", "#", "semi" };
    const double values[] = { kNaN, kInf, -kInf, 1.0e30, -1.0e30 };
    for (const auto* unit : units)
        for (const double value : values)
        {
            // With the empty unit the two ranges lead to different forms, frequency and
            // percentage, so both meet the non-finite and oversized values.
            EXPECT_TRUE (OX4ParamText::formatWithUnit (value, 20.0f, 20000.0f, unit).isNotEmpty()) << unit;
            EXPECT_TRUE (OX4ParamText::formatWithUnit (value, 0.0f, 1.0f, unit).isNotEmpty()) << unit;
        }
}

TEST (ParamText, ReadLeadingNumberReadsOnlyAWellFormedPrefix)
{
    struct Case { const char* text; double value; };
    // An exponent counts when digits follow it: 2e-1 is 0.2, but 1e- stops after the 1.
    // Hexadecimal is not read, so 0x10 ends at its first 0. Zero also means that no number was
    // found, so a caller cannot tell the two apart.
    const Case cases[] = {
        { "42", 42.0 },      { "  42", 42.0 },     { "-3 dB", -3.0 },    { "+7", 7.0 },
        { ".5", 0.5 },       { "-.5x", -0.5 },     { "1.5e3Hz", 1500.0 }, { "1e+2", 100.0 },
        { "2e-1", 0.2 },     { "1e", 1.0 },        { "1e-", 1.0 },       { "1.", 1.0 },
        { "8:1", 8.0 },      { "", 0.0 },          { "-", 0.0 },         { ".", 0.0 },
        { "x42", 0.0 },      { "inf", 0.0 },       { "nan", 0.0 },       { "0x10", 0.0 },
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (OX4ParamText::readLeadingNumber (c.text), c.value) << c.text;
}

TEST (ParamText, ParseValueAppliesTheEndingRules)
{
    struct Case { const char* text; bool inSeconds; double value; };
    // Percent divides by 100 in either mode, and kHz multiplies by 1000 whatever its case. The ms
    // ending divides by 1000 only when inSeconds is set: 120 ms gives 0.12 then and 120 otherwise.
    const Case cases[] = {
        { "50%", false, 0.5 },      { "50%", true, 0.5 },        { "75 %", false, 0.75 },
        { "2.5 kHz", false, 2500.0 }, { "1.2KHZ", false, 1200.0 }, { "120 ms", true, 0.12 },
        { "120 ms", false, 120.0 }, { "5 ms", true, 0.005 },      { " 5 MS ", true, 0.005 },
        { "-3 dB", false, -3.0 },   { "abc", false, 0.0 },        { "", false, 0.0 },
        { "%", false, 0.0 },        { "0.25", true, 0.25 },       { "2 s", true, 2.0 },
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (OX4ParamText::parseValue (c.text, c.inSeconds), c.value) << c.text;
}

TEST (CompressorRatioText, ReadsAndParsesTheLimitEndStop)
{
    EXPECT_EQ (fxCompRatioToText (4.0f, 3), "4.0:1");   // the length limit is left to the caller
    EXPECT_EQ (fxCompRatioToText (21.0f, 0), "Limit");

    struct Case { const char* text; float value; };
    // After trimming, limit has to be the whole text, in upper or lower case; limitless is not
    // accepted and gives 0. The end stop is 21, so Limit and 21 convert into each other.
    const Case cases[] = {
        { "  LIMIT  ", 21.0f }, { "limit", 21.0f }, { "8", 8.0f }, { "8:1", 8.0f },
        { "limitless", 0.0f },  { "", 0.0f },
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (fxCompRatioFromText (c.text), c.value) << c.text;
}

TEST (FloatParameterText, RulesAreAppliedInOrderOfPrecedence)
{
    FloatParameterTextRules seconds;
    seconds.secondsMode = true;
    // This converter must go unused: secondsMode comes first, so 0.25 reads 250 ms.
    seconds.customToText = [] (float, int) { return juce::String ("custom"); };

    FloatParameterTextRules custom;
    custom.customToText = [] (float v, int) { return juce::String (v, 1) + " units"; };
    custom.unitFormatting = true;
    custom.unit = "Hz";

    FloatParameterTextRules negativeZeroCustom;
    // Text from a custom converter still loses the sign of a zero.
    negativeZeroCustom.customToText = [] (float, int) { return juce::String ("-0.0"); };

    FloatParameterTextRules hertz;
    hertz.unitFormatting = true;
    hertz.unit = "Hz";
    hertz.rangeStart = 20.0f;
    hertz.rangeEnd = 20000.0f;

    FloatParameterTextRules labelledSemis;
    // unit is set without unitFormatting, so the number appears bare and decimals decides its
    // form: 12 reads 12.00 with two and 12 with none.
    labelledSemis.unit = "semi";
    labelledSemis.decimals = 2;

    FloatParameterTextRules labelledWholeSemis;
    labelledWholeSemis.unit = "semi";
    labelledWholeSemis.decimals = 0;

    FloatParameterTextRules plain7;
    plain7.decimals = 7;

    FloatParameterTextRules plain0;
    // Zero decimals without a unit does not round to a whole number: 0.5 stays 0.5, and 1234567
    // becomes 1.23457e+06 with six significant digits.
    plain0.decimals = 0;

    struct Case { const FloatParameterTextRules* rules; float value; int maxLength; const char* text; };
    // A positive maxLength cuts the finished text, so 3 leaves 250 of 250 ms; 0 and -1 mean no
    // limit.
    const Case cases[] = {
        { &seconds, 0.25f, 0, "250 ms" },   { &seconds, 0.25f, 3, "250" },   { &seconds, 0.25f, -1, "250 ms" },
        { &custom, 2.0f, 0, "2.0 units" },  { &negativeZeroCustom, 0.0f, 0, "0.0" },
        { &hertz, 3200.0f, 0, "3.20 kHz" }, { &hertz, 3200.0f, 4, "3.20" },
        { &labelledSemis, 12.0f, 0, "12.00" }, { &labelledSemis, -0.001f, 0, "0.00" },
        { &labelledWholeSemis, 12.0f, 0, "12" },
        { &plain7, 0.5f, 0, "0.5000000" },  { &plain7, -0.00000001f, 0, "0.0000000" },
        { &plain0, 8.0f, 0, "8" },          { &plain0, 1234567.0f, 0, "1.23457e+06" }, { &plain0, 0.5f, 0, "0.5" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (floatParameterToText (*c.rules, c.value, c.maxLength), juce::String (c.text)) << c.text;
}

TEST (FloatParameterText, ParsingFollowsTheSameRules)
{
    FloatParameterTextRules seconds;
    seconds.secondsMode = true;
    seconds.customFromText = [] (const juce::String&) { return 99.0f; };

    FloatParameterTextRules custom;
    custom.customFromText = [] (const juce::String&) { return 99.0f; };
    custom.unitFormatting = true;

    FloatParameterTextRules unitFormatted;
    unitFormatted.unitFormatting = true;

    FloatParameterTextRules bare;

    struct Case { const FloatParameterTextRules* rules; const char* text; float value; };
    // The bare rules ignore the ending, so 50% is 50 and 2.5 kHz is 2.5. With unitFormatting they
    // give 0.5 and 2500, but 30 ms stays 30 because secondsMode is not set. A result of 99 shows
    // that the custom parser ran.
    const Case cases[] = {
        { &seconds, "30 ms", 0.03f },       { &seconds, "2", 2.0f },
        { &custom, "30 ms", 99.0f },
        { &unitFormatted, "50%", 0.5f },    { &unitFormatted, "2.5 kHz", 2500.0f }, { &unitFormatted, "30 ms", 30.0f },
        { &bare, "50%", 50.0f },            { &bare, "2.5 kHz", 2.5f },             { &bare, "junk", 0.0f },
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (floatParameterFromText (*c.rules, c.text), c.value) << c.text;
}
