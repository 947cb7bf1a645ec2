/*
 * Keeps three user settings in memory and in an XML file that other holders of the same named lock
 * may also write. Every getter and setter takes the object's lock and calls load, which reads the
 * file once. A setter that changes a value updates the member, then write queues it in pending and
 * writePending merges the queue into a freshly read document. The free functions at the end
 * forward to one store for the whole process.
 */
#include "processor/persistence/UserSettings.h"

#include "platform/NamedLock.h"
#include "platform/SafeFileWrite.h"
#include "platform/UserFolders.h"
#include "platform/XmlParse.h"
#include "processor/persistence/UserFileText.h"

namespace
{
const juce::String kSettingsRootTag ("OX4USER");
const juce::String kLockName ("OX4UserSettingsLock");
// These keys are the attribute names in the file; under a changed key the stored value would no
// longer be found and the default would apply.
const juce::String kShowKeyboardKey ("ShowKeyboard");
const juce::String kMulticoreKey ("Multicore");
const juce::String kUiScaleKey ("UiScale");

void logSettingsProblem (const juce::File& file, const juce::String& reason)
{
    juce::Logger::writeToLog ("OX4 user settings " + file.getFullPathName() + " not read: " + reason
                              + " -- using the defaults");
}

// The document of an existing settings file with the right root, or null with the reason (also
// for text nested too deep to parse safely). The text read is kept in text (empty when the file
// was refused unread).
std::unique_ptr<juce::XmlElement> readSettingsDocument (const juce::File& file, juce::String& text, juce::String& reason)
{
    // The text goes to the caller even when a later step fails: writePending uses it to tell a
    // damaged document from a file that gave no text.
    if (const auto read = readUserFileText (file, text); read.failed())
    {
        reason = read.getErrorMessage();
        return nullptr;
    }
    std::unique_ptr<juce::XmlElement> xml;
    if (const auto parsed = OX4Platform::parseXml (text, xml); parsed.failed())
    {
        reason = parsed.getErrorMessage();
        return nullptr;
    }
    if (! xml->hasTagName (kSettingsRootTag))
    {
        reason = "the document's root is " + xml->getTagName().quoted() + ", not " + kSettingsRootTag.quoted();
        return nullptr;
    }
    return xml;
}
} // namespace

UserSettingsStore::UserSettingsStore (juce::File settingsFile) : file (std::move (settingsFile)) {}

bool UserSettingsStore::readFlag (const juce::String& text)
{
    // Anything but "0" means on, so an empty text or "false" does too; " 0 " is off.
    return text.trim() != "0";
}

int UserSettingsStore::readUiScale (const juce::String& text)
{
    const auto trimmed = text.trim();
    // Digits alone rule out "-50" and "150%", and four of them at most keep the number far from
    // overflow.
    if (trimmed.isEmpty() || trimmed.length() > 4 || ! trimmed.containsOnly ("0123456789"))
        return 100;
    const int value = trimmed.getIntValue();
    // A stored value out of range gives 100, not the nearest limit; setUiScale clamps instead.
    return value >= kMinUiScale && value <= kMaxUiScale ? value : 100;
}

// The caller must hold the object's lock, because this changes the loaded flag and all three
// settings.
void UserSettingsStore::load()
{
    if (loaded)
        return;
    loaded = true; // a failed first load is not repeated in this process

    OX4Platform::ScopedNamedLock named (kLockName, kLockTimeoutMs);
    if (! named.isLocked())
    {
        logSettingsProblem (file, "the settings lock was not free within 2000 ms");
        return;
    }
    if (file == juce::File() || ! file.exists())
        return; // no file yet: the defaults, nothing to report

    juce::String text, reason;
    const auto xml = readSettingsDocument (file, text, reason);
    if (xml == nullptr)
    {
        logSettingsProblem (file, reason);
        return;
    }
    // Each attribute is optional, and a missing one leaves its member at the default.
    if (xml->hasAttribute (kShowKeyboardKey))
        showKeyboard = readFlag (xml->getStringAttribute (kShowKeyboardKey));
    if (xml->hasAttribute (kMulticoreKey))
        multicore = readFlag (xml->getStringAttribute (kMulticoreKey));
    if (xml->hasAttribute (kUiScaleKey))
        uiScale = readUiScale (xml->getStringAttribute (kUiScaleKey));
}

void UserSettingsStore::write (const juce::String& key, const juce::String& value)
{
    // A key has one entry, so a newer value replaces one still waiting from a failed write.
    pending.set (key, value);
    const auto failure = writePending();
    // Entries go only after success. If writing Multicore fails and the scale is then changed,
    // that second write stores both. Setting the same value again does not retry, since the
    // setters return before this call.
    if (failure.isEmpty())
        pending.clear();
    else
        juce::Logger::writeToLog ("OX4 user settings " + file.getFullPathName() + " not written: " + failure
                                  + " -- the change is kept and written with the next one");
}

// Returns the reason for a failure, or an empty String. It leaves pending untouched; clearing it
// is the caller's part.
juce::String UserSettingsStore::writePending()
{
    OX4Platform::ScopedNamedLock named (kLockName, kLockTimeoutMs);
    if (! named.isLocked())
        return "the settings lock was not free within 2000 ms";
    if (! file.getParentDirectory().createDirectory())
        return "its folder cannot be created";

    // The file is read again under the lock and not rebuilt from the members, so attributes that
    // another process stored since load survive.
    std::unique_ptr<juce::XmlElement> xml;
    if (file.existsAsFile())
    {
        juce::String text, reason;
        xml = readSettingsDocument (file, text, reason);
        // Text without a document means that the parse or the root check failed, so there is
        // content worth keeping. An empty or refused file has none and is only logged.
        if (xml == nullptr && text.isNotEmpty())
        {
            // The user changed a setting, so a new document replaces the damaged one; the old
            // content (as read, never the path again) is kept beside it rather than lost.
            const auto kept = file.getSiblingFile (file.getFileNameWithoutExtension() + ".damaged.xml");
            OX4Platform::replaceFileWithText (kept, text);
            logSettingsProblem (file, reason + "; replaced, the old file kept as " + kept.getFileName());
        }
        else if (xml == nullptr)
            logSettingsProblem (file, reason + "; replaced");
    }
    if (xml == nullptr)
        xml = std::make_unique<juce::XmlElement> (kSettingsRootTag);

    // Only the changed keys are set, over whatever the file holds for them.
    for (const auto& key : pending.getAllKeys())
        xml->setAttribute (key, pending[key]);

    // The document is written to a temporary file first and then takes the target's place, so a
    // failed write leaves the old file as it was.
    juce::TemporaryFile temporary (file);
    if (! xml->writeTo (temporary.getFile()) || ! temporary.overwriteTargetFileWithTemporary())
        return "the file cannot be written";
    return {};
}

bool UserSettingsStore::getShowKeyboard()
{
    // Held until the value is copied out, so no setter on another thread can change it in between.
    const juce::ScopedLock scope (lock);
    load();
    return showKeyboard;
}

bool UserSettingsStore::getMulticore()
{
    const juce::ScopedLock scope (lock);
    load();
    return multicore;
}

int UserSettingsStore::getUiScale()
{
    const juce::ScopedLock scope (lock);
    load();
    return uiScale;
}

void UserSettingsStore::setShowKeyboard (bool show)
{
    const juce::ScopedLock scope (lock);
    load();
    // Compared after load, so against the stored value. An unchanged value touches no file, and
    // choosing the default on a new system creates none.
    if (showKeyboard == show)
        return;
    // The member changes before the write and keeps its value if that fails, so the choice holds
    // for this session.
    showKeyboard = show;
    write (kShowKeyboardKey, show ? "1" : "0");
}

void UserSettingsStore::setMulticore (bool on)
{
    const juce::ScopedLock scope (lock);
    load();
    if (multicore == on)
        return;
    multicore = on;
    write (kMulticoreKey, on ? "1" : "0");
}

void UserSettingsStore::setUiScale (int percent)
{
    // Clamped before the comparison, so a request beyond the limit writes nothing when the scale
    // is already at that limit.
    const int clamped = juce::jlimit (kMinUiScale, kMaxUiScale, percent);
    const juce::ScopedLock scope (lock);
    load();
    if (uiScale == clamped)
        return;
    uiScale = clamped;
    write (kUiScaleKey, juce::String (clamped));
}

juce::File userSettingsFile()
{
    return OX4Platform::productFolder().getChildFile ("UserSettings.xml");
}

UserSettingsStore& userSettings()
{
    // Built on the first call, which C++ makes thread-safe. A second store on the same file would
    // have its own lock, members and pending changes, and would not see this one's values after
    // its load.
    static UserSettingsStore store (userSettingsFile());
    return store;
}

bool getShowKeyboardSetting() { return userSettings().getShowKeyboard(); }
bool getMulticoreSetting() { return userSettings().getMulticore(); }
int getUiScaleSetting() { return userSettings().getUiScale(); }
void setShowKeyboardSetting (bool show) { userSettings().setShowKeyboard (show); }
void setMulticoreSetting (bool on) { userSettings().setMulticore (on); }
void setUiScaleSetting (int percent) { userSettings().setUiScale (percent); }
