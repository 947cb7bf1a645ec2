/*
 * Turns a preset file into checked values and loads them into the edited part. The file's text is
 * parsed as JSON, gated by its format version, migrated if old and copied into a snapshot; ok
 * stays false until the last step, so each early return is a refusal. Loading logs a refusal that
 * has a log detail, applies the snapshot, and sets the part's prompt and name after that has
 * succeeded.
 */
#include "ui/editor/presets/PresetFileReader.h"

#include "platform/JsonParse.h"
#include "processor/PluginProcessor.h"
#include "processor/persistence/PluginState.h"
#include "processor/persistence/PresetFiles.h"

namespace
{
bool isNumber (const juce::var& v) { return v.isInt() || v.isInt64() || v.isDouble(); }

// Reads a parameter value leniently: the text "0.5" gives 0.5, true gives 1, and null, arrays or
// objects give 0.
double numberOf (const juce::var& v)
{
    if (isNumber (v))
        return (double) v;
    if (v.isString())
        return v.toString().getDoubleValue();
    if (v.isBool())
        return (bool) v ? 1.0 : 0.0;
    return 0.0;
}
} // namespace

int presetFormatVersionOf (const juce::var& value)
{
    // The limit comes before the cast because converting a double outside int's range is
    // undefined. 2.9 becomes 2, and 1e12 becomes 1000000000 instead of an arbitrary number.
    if (isNumber (value))
        return (int) juce::jlimit (-1.0e9, 1.0e9, (double) value);
    if (value.isString())
        return value.toString().getIntValue();
    if (value.isBool())
        return (bool) value ? 1 : 0;
    return 0;
}

PresetFileData readPresetFileData (const juce::File& file)
{
    PresetFileData data;
    // An empty, missing or directory path is refused without a log detail, unlike a file that
    // exists but fails to read.
    if (file == juce::File() || file.isDirectory() || ! file.existsAsFile())
        return data;
    juce::String text;
    if (const auto read = readUserFileText (file, text); read.failed())
    {
        data.logDetail = file.getFileName() + ": " + read.getErrorMessage();
        return data;
    }
    return presetFileDataFromText (text, file);
}

PresetFileData presetFileDataFromText (const juce::String& text, const juce::File& file)
{
    PresetFileData data;
    auto parsed = OX4Platform::parseJson (text);
    // Valid JSON that is not an object, such as an array, is refused here too, with an empty name.
    auto* object = parsed.getDynamicObject();
    if (object == nullptr)
        return data;

    // The name also for a refused version: an import names the file it would write by it.
    data.name = presetNameIn (parsed, file);
    // A file without the member counts as version 1. A member that is present but holds, say, an
    // array gives 0 and is refused below.
    const int version = object->hasProperty ("formatVersion") ? presetFormatVersionOf (object->getProperty ("formatVersion")) : 1;
    if (version > kPresetFormatVersion)
    {
        data.logDetail = file.getFileName() + ": formatVersion " + juce::String (version) + " is newer than this build ("
                         + juce::String (kPresetFormatVersion) + ")";
        return data;
    }
    if (version < 1)
    {
        data.logDetail = file.getFileName() + ": formatVersion " + juce::String (version) + " is not a version this plugin ever wrote";
        return data;
    }

    // Migration edits the parsed tree before the copy loop reads it: a version 1 damping of 0.2
    // becomes 0.8, and 1.3 would give -0.3 and is limited to 0. Without a "parameters" object the
    // pointer is null and no values are copied.
    auto* parameters = object->getProperty ("parameters").getDynamicObject();
    // Version 1 stored the string damping inverted.
    if (version == 1 && parameters != nullptr && parameters->hasProperty ("ksDamping")
        && isNumber (parameters->getProperty ("ksDamping")))
        parameters->setProperty ("ksDamping", juce::jlimit (0.0, 1.0, 1.0 - (double) parameters->getProperty ("ksDamping")));

    data.prompt = presetPromptIn (parsed);
    data.favorite = (bool) object->getProperty ("favorite");
    data.tags = presetTagsIn (parsed);

    // Identifiers are copied unchecked; whether they name a parameter is settled against the
    // processor later.
    if (parameters != nullptr)
        for (const auto& member : parameters->getProperties())
            data.snapshot.values[member.name.toString()] = (float) numberOf (member.value);
    data.snapshot.label = data.name;
    // An absent or empty "parameters" object ends here as not ok, although name, prompt and tags
    // are already filled in.
    data.ok = ! data.snapshot.values.empty();
    return data;
}

bool snapshotHasSoundParameter (const OrvexSynthAudioProcessor& processor, const EditSnapshot& snapshot)
{
    for (const auto& [identifier, value] : snapshot.values)
        if (processor.findPatchParam (identifier) != nullptr)
            return true;
    return false;
}

PresetLoadOutcome loadPresetFileIntoEditedPart (OrvexSynthAudioProcessor& processor, const juce::File& file)
{
    PresetLoadOutcome outcome;
    const auto data = readPresetFileData (file);
    if (data.logDetail.isNotEmpty())
        logOpenError ("preset file", data.logDetail);
    if (! data.ok)
    {
        outcome.errorText = kPresetCorruptText;
        return outcome;
    }
    // This comes before the prompt and name are set, so when the snapshot is turned down the part
    // keeps the ones it had.
    if (! processor.applyPresetSnapshot (data.snapshot, true))
    {
        outcome.errorText = kPresetNoSoundText;
        return outcome;
    }
    processor.setPartPrompt (processor.getEditedPart(), data.prompt);
    processor.setEditedPartPresetName (data.name);
    outcome.loaded = true;
    outcome.name = data.name;
    return outcome;
}
