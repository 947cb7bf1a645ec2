/*
 * Brings the presets folder into line with the built-in factory bank at start-up. Under a named
 * lock it first sorts out preset files lying loose in the folder, then compares a marker file with
 * a fingerprint of the bank and, if they differ, deletes and rewrites the factory files. The
 * marker is written last and only after a rewrite without failures, so an interrupted or partly
 * failed run is repeated. The processor finishes its start-up afterwards, whatever the folder work
 * achieved.
 */
#include "processor/persistence/FactoryInstaller.h"

#include "bank/FactoryBank.h"
#include "platform/JsonParse.h"
#include "platform/NamedLock.h"
#include "platform/SafeFileWrite.h"
#include "processor/PluginProcessor.h"
#include "processor/persistence/PresetFiles.h"

#include <cstdio>
#include <map>

namespace OX4FactoryInstall
{
const char* const kDefaultSoundName = "Warm Tine EP";
const char* const kMarkerFileName = ".factory_installed";

namespace
{
// Both constants shape the fingerprint: changing either makes existing markers stale and causes a
// rewrite of the factory folder.
constexpr juce::uint64 kFingerprintBasis = 0x14650fb0739d0383ULL;
constexpr juce::uint64 kFnvPrime = 0x100000001b3ULL;

void hashBytes (juce::uint64& h, const char* text)
{
    if (text == nullptr)
        return;
    for (const auto* p = reinterpret_cast<const unsigned char*> (text); *p != 0; ++p)
        h = (h ^ *p) * kFnvPrime;
}

bool bankHoldsSound (const juce::String& name)
{
    for (const auto& preset : getFactoryPresetBank())
        if (name == juce::String::fromUTF8 (preset.name))
            return true;
    return false;
}

void log (const juce::String& text)
{
    juce::Logger::writeToLog ("OX4 presets: " + text);
}

// A preset file lying directly in the presets folder (where old versions kept every preset): an
// old factory file of a sound the bank still has is deleted; anything else moves to "User". What is
// not a readable preset (a FIFO, a device, a file too large, text that is no JSON object) stays.
void migrateLooseFile (const juce::File& file, const juce::File& user)
{
    juce::String text;
    if (! readPresetFileText (file, text))
        return;
    const auto parsed = OX4Platform::parseJson (text);
    if (parsed.getDynamicObject() == nullptr)
        return;
    const auto stem = file.getFileNameWithoutExtension();
    const auto name = presetNameIn (parsed, file);
    // Both conditions matter: a factory sound that the bank no longer holds moves to User like a
    // preset of the user's own, instead of being lost.
    if ((bool) parsed.getProperty ("factory", false) && bankHoldsSound (name))
    {
        file.deleteFile();
        return;
    }
    auto safe = presetFileNameFor (name);
    if (safe.isEmpty())
        safe = stem;
    auto target = OX4Platform::fileInFolder (user, safe + ".json");
    // The first free name is taken: with Lead.json and Lead (2).json present, the file becomes
    // Lead (3).json. Numbers stop at 9999.
    for (int i = 2; target.exists() && i < 10000; ++i)
        target = OX4Platform::fileInFolder (user, safe + " (" + juce::String (i) + ").json");
    // The target is checked once more because moveFileTo replaces an existing file, which would
    // destroy a preset already in User.
    if (target == juce::File() || target.exists() || ! file.moveFileTo (target))
        log ("could not move " + file.getFullPathName() + " to User/ (left in place)");
}

bool markerIsCurrent (const juce::File& marker, const juce::String& text)
{
    juce::String content;
    const auto read = readUserFileText (marker, content);
    if (read.failed() && marker.exists())
        log ("the install marker " + marker.getFullPathName() + " not read: " + read.getErrorMessage()
             + " -- the factory presets are written again");
    // A missing marker gives false without a log line, as on a first start; trimming lets a
    // trailing line break pass.
    return read.wasOk() && content.trim() == text;
}

// Writes the whole bank into the factory folder; the number of files that failed. A sound the
// user had marked as a favourite stays one in its new file.
int writeFactoryFiles (const juce::String& root, const juce::File& factory)
{
    juce::StringArray favourites;
    // Favourites are collected by file name before the files go, and matched below against the
    // name each sound is saved under. A sound whose file name changes in the bank therefore loses
    // its mark.
    for (const auto& file : factory.findChildFiles (juce::File::findFiles, false, "*.json"))
    {
        juce::String text;
        if (readPresetFileText (file, text) && (bool) OX4Platform::parseJson (text).getProperty ("favorite", false))
            favourites.add (file.getFileName());
        file.deleteFile();
    }
    int failed = 0;
    int order = 0;
    for (const auto& preset : getFactoryPresetBank())
    {
        ++order;
        std::map<juce::String, float> values;
        for (const auto& [identifier, value] : preset.values)
            values[juce::String (identifier)] = (float) value;
        juce::StringArray tags;
        for (const auto* tag : preset.tags)
            tags.add (juce::String::fromUTF8 (tag));
        const auto name = juce::String::fromUTF8 (preset.name);
        if (saveUserPreset (root, name, juce::String::fromUTF8 (preset.description), values, tags, true, order,
                            favourites.contains (presetFileNameFor (name) + ".json"))
                .failed())
            ++failed;
    }
    return failed;
}
} // namespace

juce::String bankFingerprint()
{
    juce::uint64 h = kFingerprintBasis;
    char number[64];
    for (const auto& preset : getFactoryPresetBank())
    {
        hashBytes (h, preset.name);
        hashBytes (h, preset.description);
        for (const auto* tag : preset.tags)
            hashBytes (h, tag);
        for (const auto& [identifier, value] : preset.values)
        {
            hashBytes (h, identifier);
            // Values count to four decimals only: 0.50001 and 0.50004 both give 0.5000, so a
            // change that small does not trigger a rewrite.
            std::snprintf (number, sizeof (number), "%.4f", value);
            hashBytes (h, number);
        }
    }
    return juce::String::toHexString ((juce::int64) h);
}

juce::String markerText()
{
    // The whole line is compared with the marker, so rewording it also forces a rewrite.
    return "OX-4 factory presets, bank fingerprint " + bankFingerprint();
}

juce::String installLockName (const juce::String& root)
{
    // Hashing the path gives instances on different folders different lock names, so they need not
    // wait for each other.
    return "KorrAudio_OX4_PresetInstall_" + juce::String::toHexString ((juce::int64) presetsFolder (root).getFullPathName().hashCode64());
}

Outcome installFactoryFiles (const juce::String& root, int lockTimeoutMs)
{
    Outcome outcome;
    const auto presets = presetsFolder (root);
    if (presets == juce::File() || ! presets.exists())
        presets.createDirectory();
    const auto factory = presets.getChildFile ("Factory");
    const auto user = presets.getChildFile ("User");
    for (const auto& folder : { factory, user })
        if (! folder.exists())
            folder.createDirectory();

    // Held until the function returns, so that two instances do not move, delete or write the same
    // files at once.
    const OX4Platform::ScopedNamedLock lock (installLockName (root), lockTimeoutMs);
    if (! lock.isLocked())
    {
        log ("could not take the install lock; the factory presets are checked at the next start");
        return outcome;
    }
    outcome.locked = true;

    auto loose = presets.findChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, false, "*.json");
    // Sorted so that the numbers given to clashing names do not depend on the order in which the
    // system lists the files.
    loose.sort();
    for (const auto& file : loose)
        migrateLooseFile (file, user);

    // This one lies directly in the presets folder; the marker that decides about a rewrite is the
    // one inside Factory.
    presets.getChildFile (kMarkerFileName).deleteFile();
    const auto marker = factory.getChildFile (kMarkerFileName);
    const auto text = markerText();   // hashes the whole bank: once per start
    if (markerIsCurrent (marker, text))
        return outcome;

    // Stays true even when files fail, so a caller must read failedFiles as well to know that the
    // folder is complete.
    outcome.rewritten = true;
    outcome.failedFiles = writeFactoryFiles (root, factory);
    // The marker only vouches for a complete folder: after a failed write the next start tries
    // again.
    if (outcome.failedFiles == 0)
        OX4Platform::replaceFileWithText (marker, text);
    else
        log (juce::String (outcome.failedFiles) + " factory presets could not be written; they are written again at the next start");
    return outcome;
}
} // namespace OX4FactoryInstall

void installFactoryPresets (juce::WeakReference<OrvexSynthAudioProcessor> processor,
                            std::shared_ptr<std::atomic<bool>> cancelFlag)
{
    if (cancelFlag == nullptr || cancelFlag->load() || processor.get() == nullptr)
        return;
    OX4FactoryInstall::installFactoryFiles (processor->getPresetsRoot());
    // Checked again because the folder work may have waited up to 15 seconds for the lock, and the
    // processor may have gone or been cancelled since. The outcome is not consulted: start-up
    // finishes even without the lock.
    if (auto* live = processor.get(); live != nullptr && ! cancelFlag->load())
        live->finishStartup();
}
