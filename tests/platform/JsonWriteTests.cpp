// JSON writing: the text is valid JSON whatever control characters the strings hold, and reads
// back as the strings that were written.

#include "platform/JsonParse.h"
#include "platform/JsonWrite.h"

#include "common/StrictJson.h"

#include <gtest/gtest.h>

namespace
{
using OX4Platform::toJsonText;

// Every control character a string can hold (a juce::String ends at U+0000).
juce::Array<juce::juce_wchar> controlCharacters()
{
    juce::Array<juce::juce_wchar> all;
    for (juce::juce_wchar c = 1; c < 0x20; ++c)
        all.add (c);
    all.add (0x7f);
    return all;
}

juce::var presetLike (const juce::String& text)
{
    auto* object = new juce::DynamicObject();
    object->setProperty ("name", text);
    object->setProperty (text, 1.5);   // a member name holding the character too
    object->setProperty ("tags", juce::Array<juce::var> { juce::var (text), juce::var ("pad") });
    return juce::var (object);
}

TEST (JsonWrite, EveryControlCharacterGivesValidJsonThatReadsBack)
{
    juce::String everyOne;
    for (const auto c : controlCharacters())
        everyOne << c;
    juce::Array<juce::String> texts { everyOne };
    for (const auto c : controlCharacters())
        texts.add ("a" + juce::String::charToString (c) + "b");

    OX4Test::StrictJsonTexts written;
    for (const auto& text : texts)
        for (const bool oneLine : { false, true })
        {
            const auto what = "U+" + juce::String::toHexString ((int) text[1]) + (oneLine ? " on one line" : " on lines");
            SCOPED_TRACE (what);
            const auto json = toJsonText (presetLike (text), oneLine);
            written.add (json, what);
            const auto back = OX4Platform::parseJson (json);
            EXPECT_EQ (back["name"].toString(), text);
            EXPECT_EQ (back["tags"][0].toString(), text);
            EXPECT_EQ ((double) back[juce::Identifier (text)], 1.5);
        }
    EXPECT_EQ (written.refused(), juce::StringArray());
}

TEST (JsonWrite, BackslashesAndTextWithoutABellStayAsTheFrameworkWritesThem)
{
    const char* const texts[] = {
        "plain",
        "\\a is a backslash and an a",   // an escaped backslash before "a" is no bell
        "\\\\a",
        "tab\there, quote \" and line\nend",
        "\xe2\x82\xac and \xf0\x9f\x8e\xb9",   // beyond ASCII, beyond the Basic Multilingual Plane
    };
    OX4Test::StrictJsonTexts written;
    for (const auto* utf8 : texts)
    {
        const auto text = juce::String::fromUTF8 (utf8);
        SCOPED_TRACE (utf8);
        const auto value = presetLike (text);
        const auto json = toJsonText (value, false, 15);
        EXPECT_EQ (json, juce::JSON::toString (value, false, 15));
        written.add (json, utf8);
        EXPECT_EQ (OX4Platform::parseJson (json)["name"].toString(), text);
    }

    // The bell between backslashes: each escape is read as a whole.
    const auto mixed = "\\" + juce::String::charToString (7) + "\\a";
    const auto json = toJsonText (presetLike (mixed), true);
    EXPECT_TRUE (json.contains ("\\\\\\u0007\\\\a")) << json;
    EXPECT_EQ (OX4Platform::parseJson (json)["name"].toString(), mixed);
    written.add (json, "a bell between backslashes");
    EXPECT_EQ (written.refused(), juce::StringArray());
}
} // namespace
