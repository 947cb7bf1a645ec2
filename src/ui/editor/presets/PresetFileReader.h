#pragma once

#include "processor/editing/EditSnapshot.h"

#include <juce_core/juce_core.h>

class OrvexSynthAudioProcessor;

// What a preset file holds once it has been read, checked and (for version 1) migrated in memory.
struct PresetFileData
{
    bool ok = false;            // passed every check and holds at least one parameter
    juce::String name;          // set for every JSON object, also for one refused by its version
    juce::String prompt;
    EditSnapshot snapshot;      // identifier -> value, labelled with the name
    bool favorite = false;
    juce::StringArray tags;
    juce::String logDetail;     // "<file name>: <reason>" for a file refused with a log line
};

// The format version of a "formatVersion" value: a number truncated, text read as an integer,
// true 1, anything else 0.
int presetFormatVersionOf (const juce::var& value);

// Reads the file (a regular file of at most kMaxPresetFileBytes, see readUserFileText); never
// writes anything.
PresetFileData readPresetFileData (const juce::File& file);
// The same for text already read from the file, which names the preset when the text has no
// "name" and names the file in the log detail.
PresetFileData presetFileDataFromText (const juce::String& text, const juce::File& file);

constexpr const char* kPresetCorruptText = "Preset file is empty or corrupt.";
constexpr const char* kPresetNoSoundText = "Preset has no sound parameters.";

// Whether the snapshot names at least one per-part sound parameter of the processor.
bool snapshotHasSoundParameter (const OrvexSynthAudioProcessor& processor, const EditSnapshot& snapshot);

// The result of loading a preset file into the edited part.
struct PresetLoadOutcome
{
    bool loaded = false;
    juce::String name;          // the loaded preset's name
    juce::String errorText;     // the banner text of a failed load
};

// Reads the file and, when it passes, applies it to the edited part as a new sound with an undo
// entry, makes its prompt the part's last prompt and its name the part's preset name. A refused
// version is written to the log; a failed load changes nothing.
PresetLoadOutcome loadPresetFileIntoEditedPart (OrvexSynthAudioProcessor& processor, const juce::File& file);
