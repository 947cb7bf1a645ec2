#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>

class OrvexSynthAudioProcessor;

// The factory presets on disk: the "Factory" subfolder holds the factory bank as preset files,
// rewritten whenever the bank's fingerprint differs from the one in its ".factory_installed"
// marker, under an inter-process lock shared by every instance that uses the same folder.
namespace OX4FactoryInstall
{
constexpr int kLockTimeoutMs = 15000;
extern const char* const kDefaultSoundName;   // "Warm Tine EP"
extern const char* const kMarkerFileName;     // ".factory_installed"

// FNV-1a over the bank's names, descriptions, tags and values (four decimals), in lower-case
// hexadecimal.
juce::String bankFingerprint();
// "OX-4 factory presets, bank fingerprint " + the fingerprint.
juce::String markerText();
// "KorrAudio_OX4_PresetInstall_" + the 64-bit hash of the presets folder's path.
juce::String installLockName (const juce::String& root);

// What one run of the folder work did.
struct Outcome
{
    bool locked = false;          // the install lock was had
    bool rewritten = false;       // the factory folder was rewritten
    int failedFiles = 0;          // factory files that could not be written
};

// The folder work of start-up: creates the folders, moves loose preset files into "User" (or
// deletes old factory files), and rewrites the factory folder when its marker is not current.
// Waits at most lockTimeoutMs for the install lock.
Outcome installFactoryFiles (const juce::String& root, int lockTimeoutMs = kLockTimeoutMs);
} // namespace OX4FactoryInstall

// The start-up message of a new processor: the factory files, then the processor's default sound
// and account. Does nothing when the processor is gone or being destroyed.
void installFactoryPresets (juce::WeakReference<OrvexSynthAudioProcessor> processor,
                            std::shared_ptr<std::atomic<bool>> cancelFlag);
