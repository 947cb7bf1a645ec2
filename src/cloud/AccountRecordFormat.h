#pragma once

#include <juce_core/juce_core.h>

// The constants of the sealed account record that any reader or writer of it must share.
namespace AccountRecordFormat
{
constexpr const char* kRootTag = "OX4ACCOUNT3";
constexpr const char* kDescription = "KORR AUDIO OX-4 account";
constexpr const char* kEntropy = "OX4-account-record/KorrAudio/sealed-v3/2f9c1e7a0b"; // 49 characters

// The user's sealing key beside the record.
juce::File keyFileFor (const juce::File& record);
} // namespace AccountRecordFormat
