/*
 * Runs the preset operations against the processor and remembers which preset the edited part
 * shows. Direct loads, imports and steps all end in readPresetFile, which shows a banner when the
 * file is refused and otherwise updates the tracked name and file. Stepping starts from the last
 * refused entry while the same part is edited, and from the tracked file otherwise. Saving moves
 * the tracked file to the saved preset, and trackPresetName finds it again by name when the part's
 * preset name changes by another route.
 */
#include "ui/editor/presets/PresetActions.h"

#include "platform/SafeFileWrite.h"
#include "processor/PluginProcessor.h"
#include "processor/persistence/PluginState.h"
#include "processor/persistence/PresetFiles.h"
#include "processor/persistence/PresetLibrary.h"
#include "ui/editor/presets/PresetFileReader.h"

// Quote marks switch splitting off and on but stay in the text: bass, "warm, dark" gives the two
// tags bass and "warm, dark", the second still with its quotes. After an unclosed quote the rest
// of the text is one tag.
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
    // The last piece has no comma behind it, so it needs a flush of its own.
    flush();
    return tags;
}

// Lead.v2.json gives Lead.v2; a file name without a dot is kept whole.
juce::String exportPresetNameFor (const juce::File& file)
{
    const auto fileName = file.getFileName();
    const int dot = fileName.lastIndexOfChar ('.');
    return withoutControlCharacters (dot < 0 ? fileName : fileName.substring (0, dot));
}

namespace
{
// The index of the entry whose file is the given one (ignoring case), -1 for none.
int entryIndexOf (const juce::Array<PresetLibraryEntry>& entries, const juce::File& file)
{
    // An empty file means nothing is tracked or refused, so it matches no entry.
    if (file == juce::File())
        return -1;
    for (int i = 0; i < entries.size(); ++i)
        if (entries[i].file.getFullPathName().equalsIgnoreCase (file.getFullPathName()))
            return i;
    return -1;
}
} // namespace

PresetActions::PresetActions (OrvexSynthAudioProcessor& p) : processor (p)
{
    readImportedFile = [] (const juce::File& file) -> std::optional<juce::MemoryBlock>
    {
        juce::MemoryBlock bytes;
        if (! readPresetFileBytes (file, bytes))
            return std::nullopt;
        return bytes;
    };
}

void PresetActions::banner (const juce::String& text)
{
    if (onBanner)
        onBanner (kBannerError, text, kBannerMs);
}

void PresetActions::forgetRefusedStep()
{
    refusedStepFile = juce::File();
    refusedStepPart = -1;
}

bool PresetActions::readPresetFile (const juce::File& file)
{
    // This clears the refused step before the attempt, so stepPreset can record a refusal only
    // after this method has returned.
    forgetRefusedStep();
    const auto outcome = loadPresetFileIntoEditedPart (processor, file);
    if (! outcome.loaded)
    {
        banner (outcome.errorText);
        return false;
    }
    if (onPatchName)
        onPatchName (outcome.name);
    // Set after the name callback, so the exact file stands even if that callback leads to a
    // lookup by name alone.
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
    // The snapshot, the saved file, the part's name and the tracking below all use this stripped
    // name, so they agree with each other.
    const auto name = withoutControlCharacters (typedName);
    const auto snapshot = processor.captureEditSnapshot (name);
    // The leading :: selects the free function; without it the lookup would stop at this class's
    // own two-argument method.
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
    forgetRefusedStep();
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
    // Line ends are brought to LF first, because replacing LF directly would turn an existing CR
    // LF into CR CR LF.
    text = text.replace ("\r\n", "\n").replace ("\n", "\r\n");
    if (! OX4Platform::replaceFileWithText (file, text))
    {
        banner ("Could not write export file");
        return false;
    }
    return true;
}

PresetActions::ImportRead PresetActions::readImport (const juce::File& file) const
{
    ImportRead read;
    read.file = file;
    read.bytes = readImportedFile ? readImportedFile (file) : std::nullopt;
    // When the read gave no bytes, nothing is parsed and data keeps its defaults.
    if (read.bytes.has_value())
        read.data = presetFileDataFromText (userFileTextOf (*read.bytes), file);
    read.target = userPresetFileFor (read.data.name);
    return read;
}

bool PresetActions::importPresetFile (const juce::File& file)
{
    return importPreset (readImport (file));
}

bool PresetActions::importPreset (const ImportRead& read)
{
    // Everything below comes from the one read, so a file that changes on disk meanwhile cannot
    // put anything unchecked, or anything under another name, into "User".
    const auto& data = read.data;
    const auto& target = read.target;
    if (target == juce::File())
    {
        banner (kImportFailedText);
        return false;
    }
    // Checked before anything is copied, so a failed import leaves the folder as it was.
    if (data.logDetail.isNotEmpty())
        logOpenError ("preset file", data.logDetail);
    // Two refusals share this exit: data that did not parse, and data that parsed but sets no
    // sound parameter. The banner text tells them apart.
    if (! data.ok || ! snapshotHasSoundParameter (processor, data.snapshot))
    {
        banner (data.ok ? kPresetNoSoundText : kPresetCorruptText);
        return false;
    }
    const auto folder = userPresetsFolder (processor.getPresetsRoot());
    if (! folder.isDirectory())
        folder.createDirectory();
    // A file chosen from the "User" folder may already be its own target. It is then loaded in
    // place, without a copy; the paths are compared ignoring case.
    if (! target.getFullPathName().equalsIgnoreCase (read.file.getFullPathName()))
    {
        // The copy goes through a hidden temporary file, so a failed copy leaves the old target.
        juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);
        if (! temporary.getFile().replaceWithData (read.bytes->getData(), read.bytes->getSize())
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
    // The library is scanned anew for each step, so the indexes below fit the files present now.
    const auto entries = scanPresetLibrary (processor.getPresetsRoot());
    const int count = entries.size();
    if (count == 0)
        return;
    const int part = processor.getEditedPart();
    // A refused entry counts only for the part it was tried for. If it has left the library the
    // index is -1 and the tracked file is used instead.
    int from = part == refusedStepPart ? entryIndexOf (entries, refusedStepFile) : -1;
    if (from < 0)
        from = entryIndexOf (entries, trackedFile);
    // With no starting entry, a forward step takes the first preset and a backward step the last.
    // Otherwise count is added after the remainder because C++ keeps the sign: from 0 with delta
    // -1 and 5 entries, -1 % 5 is -1, plus 5 is 4, the last entry.
    const int next = from < 0 ? (delta > 0 ? 0 : count - 1) : ((from + delta) % count + count) % count;
    const auto file = entries[next].file;
    if (readPresetFile (file))
        return;
    // Refused: the name, the file and the sound on show stay, the next step starts after it.
    refusedStepFile = file;
    refusedStepPart = part;
}

void PresetActions::trackPresetName (const juce::String& name)
{
    // Called with every full refresh: another edited part forgets a refused step at once, even
    // when its preset has the same name.
    if (refusedStepPart != processor.getEditedPart())
        forgetRefusedStep();
    // Returning here spares the library scan on refreshes that change nothing. The name is stored
    // below even when no entry matches, so an unknown name is also looked up just once.
    if (name == trackedName)
        return;
    forgetRefusedStep();
    trackedName = name;
    trackedFile = juce::File();
    if (name.isEmpty())
        return;
    const auto entries = scanPresetLibrary (processor.getPresetsRoot());
    // User presets are searched before the whole list, so a user preset wins over a factory one of
    // the same name. Without a match the tracked file stays empty.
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
    forgetRefusedStep();
    trackedFile = juce::File();
    // Taking over the part's current name makes a later trackPresetName call with that name return
    // early, so the deleted file is not replaced by another preset that shares its name.
    trackedName = processor.getPartPresetName (processor.getEditedPart());
}

bool PresetActions::setFavourite (const juce::File& file, bool favourite)
{
    return setPresetFileFavorite (file, favourite);
}
