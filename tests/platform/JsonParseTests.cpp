// JSON reading: characters beyond the Basic Multilingual Plane come back as written.

#include "platform/JsonParse.h"

#include "common/CodePoints.h"

#include <gtest/gtest.h>

namespace
{
using OX4Platform::parseJson;

TEST (JsonParse, EscapedSurrogatePairsBecomeOneCharacterWhereverTheyStand)
{
    const struct { const char* json; juce::String expected; } cases[] = {
        { R"("\ud83c\udfb9")", chars ({ 0x1f3b9 }) },
        { R"("Pad \uD83C\uDF0A wide")", "Pad " + chars ({ 0x1f30a }) + " wide" },
        { R"("\ud83c\udfb9\ud83c\udfb9")", chars ({ 0x1f3b9, 0x1f3b9 }) },
        { R"("\u00e4\u6f22")", chars ({ 0x00e4, 0x6f22 }) },                  // no pair: left alone
        { R"("lone \ud83c end")", "lone " + chars ({ 0xd83c }) + " end" },   // a lone surrogate is kept
        { R"("\udfb9\ud83c")", chars ({ 0xdfb9, 0xd83c }) },                 // low before high is no pair
    };
    for (const auto& c : cases)
    {
        juce::var value;
        ASSERT_TRUE (parseJson ("[" + juce::String (c.json) + "]", value).wasOk()) << c.json;
        EXPECT_EQ (value[0].toString(), c.expected) << c.json;
    }

    const auto nested = parseJson (R"({"name":"\ud83c\udfb9","tags":["a","\ud83c\udf0a"],"inner":{"x":"\ud83c\udfb9"},"n":3})");
    EXPECT_EQ (nested["name"].toString(), chars ({ 0x1f3b9 }));
    EXPECT_EQ (nested["tags"][1].toString(), chars ({ 0x1f30a }));
    EXPECT_EQ (nested["inner"]["x"].toString(), chars ({ 0x1f3b9 }));
    EXPECT_EQ ((int) nested["n"], 3);
}

TEST (JsonParse, WhatTheFrameworkWritesReadsBackAndBadTextFails)
{
    auto* object = new juce::DynamicObject();
    const auto name = "Keys " + chars ({ 0x1f3b9, 0x00e9, 0x6f22 });
    object->setProperty ("name", name);
    const auto text = juce::JSON::toString (juce::var (object));
    ASSERT_TRUE (text.contains ("\\u")) << "the framework escapes the character as a surrogate pair";
    EXPECT_EQ (parseJson (text)["name"].toString(), name);

    juce::var value;
    EXPECT_TRUE (parseJson ("{ not json", value).failed());
    EXPECT_TRUE (parseJson ("{ not json").isVoid());
}
} // namespace

TEST (JsonParse, NestingBeyondTheLimitIsRefusedUnread)
{
    const auto nested = [] (int depth) { return juce::String::repeatedString ("[", depth) + juce::String::repeatedString ("]", depth); };
    juce::var result (1);
    EXPECT_TRUE (OX4Platform::parseJson (nested (OX4Platform::kMaxJsonNesting), result).wasOk());
    EXPECT_TRUE (OX4Platform::parseJson (nested (OX4Platform::kMaxJsonNesting + 1), result).failed());
    EXPECT_TRUE (result.isVoid());
    // A million levels: refused, not a stack overflow.
    EXPECT_TRUE (OX4Platform::parseJson (nested (1000000)).isVoid());
    // Brackets inside strings do not count.
    const auto text = "{\"a\":\"" + juce::String::repeatedString ("[{", 1000) + "\\\"\",\"b\":[1]}";
    const auto parsed = OX4Platform::parseJson (text);
    EXPECT_EQ (parsed["b"][0], juce::var (1));
    EXPECT_EQ (parsed["a"].toString().length(), 2001);
}
