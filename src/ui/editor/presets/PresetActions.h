#pragma once

#include "processor/editing/EditSnapshot.h"
#include "ui/editor/presets/PresetFileReader.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

class OrvexSynthAudioProcessor;

// The tags typed in the save dialog: split at every comma outside double quotes, each piece
// without control characters and trimmed, empty pieces dropped; order, case and duplicates kept.
juce::StringArray splitPresetTags (const juce::String& tagsText);

// The name an exported file gives its preset: the file name up to its last dot, without control
// characters.
juce::String exportPresetNameFor (const juce::File& file);

// The editor's preset operations that need no window: loading a file into the edited part,
// saving, exporting, importing, stepping through the library and tracking which preset (name and
// file) the edited part shows. Message thread only. Failures go to onBanner; the owner connects
// the header and the undo buttons.
class PresetActions
{
public:
    static constexpr int kBannerError = 3;
    static constexpr int kBannerMs = 7000;
    static constexpr const char* kImportFailedText = "Import failed: the file is not a readable preset.";

    explicit PresetActions (OrvexSynthAudioProcessor& processor);

    std::function<void (int kind, const juce::String& text, int autoHideMs)> onBanner;
    std::function<void (const juce::String& name)> onPatchName;
    std::function<void()> onUndoStateChanged;
    // How an import reads the chosen file, once: the bounded reader of preset files. A replacement
    // can stand for a file that changes on disk right after that read.
    std::function<std::optional<juce::MemoryBlock> (const juce::File&)> readImportedFile;

    // Loads the file into the edited part; a success names the patch and tracks the file.
    // Stepping goes on from the tracked file again after this load, whatever its outcome.
    bool readPresetFile (const juce::File& file);
    // Saves the edited part as a user preset (tags as typed) under the name without its control
    // characters; reports "Save failed: ...".
    bool saveUserPreset (const juce::String& name, const juce::String& tagsText);
    // The user-preset file a name would be saved to (empty when the name gives no file name).
    juce::File userPresetFileFor (const juce::String& name) const;
    // Writes an export: the snapshot under the file's own name, the edited part's prompt, CR LF.
    bool writeExportFile (const juce::File& file, const EditSnapshot& snapshot);
    // A file chosen for import, read once: its bytes, what they hold, and the "User" file they
    // would be written to (empty when they are not a readable preset). The question asked before
    // an import replaces a file, the check and the copy all use this one read.
    struct ImportRead
    {
        juce::File file;
        std::optional<juce::MemoryBlock> bytes;
        PresetFileData data;
        juce::File target;
    };
    ImportRead readImport (const juce::File& file) const;
    // Checks the bytes read as a load would, then writes the same bytes into "User" under their
    // preset name and loads the copy. Bytes that would not load are not copied.
    bool importPreset (const ImportRead& read);
    // Both of the above: reads the file once and imports what was read.
    bool importPresetFile (const juce::File& file);
    // Loads the previous (-1) or next (+1) preset of the library, wrapping around. It moves on from
    // the entry it tried last when that one was refused, so a preset that does not load is passed
    // (with its banner) instead of being tried again by every step.
    void stepPreset (int delta);
    // Follows the edited part's preset name (cheap when unchanged).
    void trackPresetName (const juce::String& name);
    // A deleted file that was tracked is forgotten.
    void presetDeleted (const juce::File& file);
    // Marks or unmarks a favourite (whole file rewritten through a temporary file).
    bool setFavourite (const juce::File& file, bool favourite);

    const juce::String& getTrackedName() const noexcept { return trackedName; }
    const juce::File& getTrackedFile() const noexcept { return trackedFile; }
    OrvexSynthAudioProcessor& getProcessor() noexcept { return processor; }

private:
    void banner (const juce::String& text);
    void forgetRefusedStep();

    OrvexSynthAudioProcessor& processor;
    juce::String trackedName;
    juce::File trackedFile;
    // The library entry that stepping tried last and could not load, and the part it was tried
    // for. Only the refusal of a step sets it; whatever changes the tracked preset or the edited
    // part forgets it, and stepping then starts from the tracked file.
    juce::File refusedStepFile;
    int refusedStepPart = -1;
};
