#pragma once

#include <juce_core/juce_core.h>

// The user's own preferences, shared by every instance in every host process: the settings file
// "UserSettings.xml" (root "OX4USER", keys "ShowKeyboard", "Multicore", "UiScale") in the
// product's per-user folder, read once into a cache and rewritten one key at a time under the
// named lock "OX4UserSettingsLock".
class UserSettingsStore
{
public:
    static constexpr int kLockTimeoutMs = 2000;
    static constexpr int kMinUiScale = 75;
    static constexpr int kMaxUiScale = 200;

    explicit UserSettingsStore (juce::File settingsFile);

    // Every getter and setter holds the store's lock for its whole run (file access included).
    bool getShowKeyboard();
    bool getMulticore();
    int getUiScale();
    void setShowKeyboard (bool show);
    void setMulticore (bool on);
    void setUiScale (int percent);   // clamped to 75..200

    const juce::File& getFile() const noexcept { return file; }
    juce::CriticalSection& getLock() noexcept { return lock; }

    // Readers of the stored texts, as the file is interpreted.
    static bool readFlag (const juce::String& text);     // trimmed "0" is false, anything else true
    static int readUiScale (const juce::String& text);   // 75..200 in at most 4 digits, else 100

private:
    // Fills the cache from the file once; the caller holds the lock.
    void load();
    // Rewrites the file with key set to value, keeping every other attribute. A change that could
    // not be written (the lock stayed busy, the folder or file could not be written) is logged
    // and kept, and goes into the file with the next change that can be written.
    void write (const juce::String& key, const juce::String& value);
    // The file rewritten with every kept change; empty when it was, else why not.
    juce::String writePending();

    const juce::File file;
    juce::CriticalSection lock;
    bool loaded = false;
    juce::StringPairArray pending; // changes not yet in the file, by key
    bool showKeyboard = true;
    bool multicore = true;
    int uiScale = 100;
};

// The settings file of this user: <user data folder>/KORR AUDIO/OX-4/UserSettings.xml.
juce::File userSettingsFile();
// The process-wide store over userSettingsFile(), created on first use.
UserSettingsStore& userSettings();

bool getShowKeyboardSetting();
bool getMulticoreSetting();
int getUiScaleSetting();
void setShowKeyboardSetting (bool show);
void setMulticoreSetting (bool on);
void setUiScaleSetting (int percent);
