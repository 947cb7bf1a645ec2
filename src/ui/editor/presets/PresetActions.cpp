#include "ui/editor/presets/PresetActions.h"

#include "platform/PrivateFile.h"
#include "platform/SafeFileWrite.h"
#include "processor/PluginProcessor.h"
#include "processor/persistence/PluginState.h"
#include "processor/persistence/PresetFiles.h"
#include "processor/persistence/PresetLibrary.h"
#include "ui/editor/presets/PresetFileReader.h"

juce::StringArray splitPresetTags (const juce::String& tagsText)
{
    juce::StringArray tags;
    juce::String piece;
    bool quoted = false;
    const auto flush = [&]
    {
        const auto trimmed = withoutControlCharacters (piece).trim();
        if (trimmed.isNotEmpty())
            tags.add (trimmed);
        piece.clear();
    };
    for (auto p = tagsText.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (c == '"')
            quoted = ! quoted;
        if (c == ',' && ! quoted)
            flush();
        else
            piece << juce::String::charToString (c);
    }
    flush();
    return tags;
}

juce::String exportPresetNameFor (const juce::File& file)
{
    const auto fileName = file.getFileName();
    const int dot = fileName.lastIndexOfChar ('.');
    return withoutControlCharacters (dot < 0 ? fileName : fileName.substring (0, dot));
}

PresetActions::PresetActions (OrvexSynthAudioProcessor& p) : processor (p) {}

void PresetActions::banner (const juce::String& text)
{
    if (onBanner)
        onBanner (kBannerError, text, kBannerMs);
}

bool PresetActions::readPresetFile (const juce::File& file)
{
    const auto outcome = loadPresetFileIntoEditedPart (processor, file);
    if (! outcome.loaded)
    {
        banner (outcome.errorText);
        return false;
    }
    if (onPatchName)
        onPatchName (outcome.name);
    trackedFile = file;
    trackedName = outcome.name;
    if (onUndoStateChanged)
        onUndoStateChanged();
    return true;
}

juce::File PresetActions::userPresetFileFor (const juce::String& name) const
{
    return userPresetFile (processor.getPresetsRoot(), name);
}

bool PresetActions::saveUserPreset (const juce::String& typedName, const juce::String& tagsText)
{
    const auto name = withoutControlCharacters (typedName);
    const auto snapshot = processor.captureEditSnapshot (name);
    const auto result = ::saveUserPreset (processor.getPresetsRoot(), name,
                                          processor.getLastPromptSlots().get (processor.getEditedPart()), snapshot.values,
                                          splitPresetTags (tagsText), false, 0);
    if (result.failed())
    {
        banner ("Save failed: " + result.getErrorMessage());
        return false;
    }
    processor.setEditedPartPresetName (name);
    if (onPatchName)
        onPatchName (name);
    trackedFile = userPresetFileFor (name);
    trackedName = name;
    return true;
}

bool PresetActions::writeExportFile (const juce::File& file, const EditSnapshot& snapshot)
{
    if (file == juce::File())
        return false;
    auto text = writePresetJson (exportPresetNameFor (file), processor.getLastPromptSlots().get (processor.getEditedPart()),
                                 snapshot.values, {}, 0);
    text = text.replace ("\r\n", "\n").replace ("\n", "\r\n");
    if (! OX4Platform::replaceFileWithText (file, text))
    {
        banner ("Could not write export file");
        return false;
    }
    return true;
}

juce::File PresetActions::importTarget (const juce::File& file) const
{
    return userPresetFileForFile (processor.getPresetsRoot(), file);
}

bool PresetActions::importPresetFile (const juce::File& file)
{
    const auto target = importTarget (file);
    if (target == juce::File())
    {
        banner (kImportFailedText);
        return false;
    }
    // Checked before anything is copied, so a failed import leaves the folder as it was.
    const auto data = readPresetFileData (file);
    if (data.logDetail.isNotEmpty())
        logOpenError ("preset file", data.logDetail);
    if (! data.ok || ! snapshotHasSoundParameter (processor, data.snapshot))
    {
        banner (data.ok ? kPresetNoSoundText : kPresetCorruptText);
        return false;
    }
    const auto folder = userPresetsFolder (processor.getPresetsRoot());
    if (! folder.isDirectory())
        folder.createDirectory();
    if (! target.getFullPathName().equalsIgnoreCase (file.getFullPathName()))
    {
        // The copy goes through a hidden temporary file, so a failed copy leaves the old target. Its
        // bytes come from the bounded reader of regular files, like the check's, so a file swapped
        // for a FIFO or a device meanwhile cannot block or flood the copy.
        const auto bytes = OX4Platform::readRegularFile (file, (size_t) kMaxPresetFileBytes);
        juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);
        if (! bytes.has_value() || ! temporary.getFile().replaceWithData (bytes->getData(), bytes->getSize())
            || ! temporary.overwriteTargetFileWithTemporary())
        {
            banner (kImportFailedText);
            return false;
        }
    }
    return readPresetFile (target);
}

void PresetActions::stepPreset (int delta)
{
    const auto entries = scanPresetLibrary (processor.getPresetsRoot());
    const int count = entries.size();
    if (count == 0)
        return;
    int next = delta > 0 ? 0 : count - 1;
    for (int i = 0; i < count; ++i)
        if (trackedFile != juce::File() && entries[i].file.getFullPathName().equalsIgnoreCase (trackedFile.getFullPathName()))
        {
            next = ((i + count + delta) % count + count) % count;
            break;
        }
    readPresetFile (entries[next].file);
}

void PresetActions::trackPresetName (const juce::String& name)
{
    if (name == trackedName)
        return;
    trackedName = name;
    trackedFile = juce::File();
    if (name.isEmpty())
        return;
    const auto entries = scanPresetLibrary (processor.getPresetsRoot());
    for (const auto& entry : entries)
        if (! entry.isFactory && entry.name == name)
        {
            trackedFile = entry.file;
            return;
        }
    for (const auto& entry : entries)
        if (entry.name == name)
        {
            trackedFile = entry.file;
            return;
        }
}

void PresetActions::presetDeleted (const juce::File& file)
{
    if (file == juce::File() || ! file.getFullPathName().equalsIgnoreCase (trackedFile.getFullPathName()))
        return;
    trackedFile = juce::File();
    trackedName = processor.getPartPresetName (processor.getEditedPart());
}

bool PresetActions::setFavourite (const juce::File& file, bool favourite)
{
    return setPresetFileFavorite (file, favourite);
}
