#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// The plug-in state's document format: the version this build writes, the reading of the
// envelope and the checks a document must pass before it is restored, and the log line of a
// state or preset that cannot be opened.
namespace OX4State
{
constexpr int kStateVersion = 2;
constexpr int kMinMaxVoices = 8;
constexpr int kMaxMaxVoices = 256;
constexpr int kDefaultMaxVoices = 32;
extern const char* const kRootName;   // "OX4"

// The XML document inside the framework's binary envelope (magic number, text length, text, zero
// byte), or null when the bytes are not such an envelope or the text does not parse (text nested
// deeper than OX4Platform::kMaxXmlNesting is refused unread).
std::unique_ptr<juce::XmlElement> unwrapEnvelope (const void* data, int sizeInBytes);
// The reason given when unwrapEnvelope finds no document.
juce::String notAStateReason();

// Checks the document's root and version and migrates a version-1 document in place. Returns an
// empty String when the document can be restored, else the reason it cannot; version receives the
// version as read.
juce::String checkAndMigrate (juce::XmlElement& root, int& version);

// Version 1 stored the string damping inverted: each part's "ksDamping" x becomes 1 - x (clamped
// to 0..1), and the document becomes version 2.
void migrateVersion1 (juce::XmlElement& root);
} // namespace OX4State

// "OX4 " + what + " not opened: " + reason, with " -- starting from the default sound" when what
// is "state".
juce::String makeOpenErrorText (const juce::String& what, const juce::String& reason);
// Writes that text to the framework's logger.
void logOpenError (const juce::String& what, const juce::String& reason);
