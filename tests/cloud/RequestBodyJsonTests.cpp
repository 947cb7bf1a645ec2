// Every request body sent to the service is valid JSON whatever control characters the user's
// texts hold (a bell typed into a prompt or a feedback message, say), and carries those texts.

#include "cloud/AICloudClient.h"
#include "cloud/AccountClient.h"
#include "cloud/FeedbackClient.h"
#include "platform/JsonParse.h"

#include "common/StrictJson.h"

#include <gtest/gtest.h>

TEST (RequestBodyJson, EveryBodyIsValidJsonForEveryControlCharacter)
{
    OX4Test::StrictJsonTexts bodies;
    for (juce::juce_wchar c = 1; c <= 0x7f; c = c == 0x1f ? 0x7f : c + 1)
    {
        const auto text = "say" + juce::String::charToString (c) + "it";
        const auto code = "U+" + juce::String::toHexString ((int) c);
        SCOPED_TRACE (code);

        const juce::Array<juce::var> history { juce::var (text) };
        const struct
        {
            const char* what;
            juce::String body;
            const char* member;
        } rows[] = {
            { "feedback", FeedbackClient::buildFeedbackBody ("Bug", text, "Linux", "Reaper"), "message" },
            { "diagnostic log", FeedbackClient::buildDiagnosticLogBody ("bad_parameters", "failed", "Linux", {}, text), "prompt_text" },
            { "generation", AICloudClient::buildAiRequestBody ("hw", text, {}, juce::var (history)), "prompt" },
            { "sign-in start", OX4AccountClient::makeLoginStartBody ("device", text), "device_name" },
            { "sign-in poll", OX4AccountClient::makeLoginPollBody (text), "state" },
        };
        for (const auto& row : rows)
        {
            bodies.add (row.body, code + " in the " + row.what + " body");
            EXPECT_EQ (OX4Platform::parseJson (row.body)[row.member].toString(), text) << row.what;
        }
    }
    EXPECT_EQ (bodies.refused(), juce::StringArray());
}
