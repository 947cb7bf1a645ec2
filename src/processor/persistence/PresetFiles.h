#pragma once

#include "processor/persistence/UserFileText.h"

#include <juce_core/juce_core.h>

#include <map>
#include <optional>

// Preset files: one sound per JSON file (format version 2) in the "Factory" or "User" subfolder
// of the per-user presets folder, named by an escaping of the preset name that gives a legal
// file name on every system and can be decoded back.

constexpr int kPresetFormatVersion = 2;
constexpr int kMaxPresetStemBytes = 150;

// The presets folder: the root when it is not empty, else <user data folder>/KORR AUDIO/OX-4/Presets.
juce::File presetsFolder (const juce::String& root);
juce::File factoryPresetsFolder (const juce::String& root);
juce::File userPresetsFolder (const juce::String& root);

// The file-name stem of a preset name; empty when the name is blank or the stem would exceed
// 150 bytes of UTF-8.
juce::String presetFileNameFor (const juce::String& name);
// The longest start of the name whose stem fits the limit, so that a sound can be saved under
// it; a name that already fits, and a blank one, come back as they are.
juce::String limitPresetName (const juce::String& name);
// The name a stem encodes ("%" with two hexadecimal digits is one character).
juce::String presetNameFromFileName (const juce::String& stem);
// "%" and the code point in upper-case hexadecimal, at least two digits.
juce::String formatPercentEscape (juce::juce_wchar codePoint);

// The text without its control characters (U+0000 to U+001F and U+007F): a preset name or tag
// loses them before it names a file or is drawn, where they would show as empty boxes.
juce::String withoutControlCharacters (const juce::String& text);
// The same, keeping the line breaks (U+000A and U+000D): for a text drawn on several lines.
juce::String withoutControlCharactersButLineBreaks (const juce::String& text);
// The text for a single line: every line break (CR, LF, or CR LF together) and every tab becomes
// one space, so that the words on either side stay apart; the other control characters go. Runs
// of them are not folded: two line breaks give two spaces.
juce::String withControlCharactersOnOneLine (const juce::String& text);

// The text of a value read from a preset file: a string as it is, a number in decimal ("808",
// "-2.5"), true and false as those words. Null, an object and an array have no text of their own
// (nothing): a member holding one counts as absent.
std::optional<juce::String> presetTextOf (const juce::var& value);

// The fields of a parsed preset file that the library and the reader show, each through
// presetTextOf. The name: the "name" member's text, else the name decoded from the file name;
// without control characters. The prompt: the "prompt" member's text as it is (it is cleaned
// where it is drawn), else empty. The tags: the texts of the "tags" array's elements without
// control characters, in order, leaving out the elements without text and the tags that end up
// empty.
juce::String presetNameIn (const juce::var& preset, const juce::File& file);
juce::String presetPromptIn (const juce::var& preset);
juce::StringArray presetTagsIn (const juce::var& preset);

// "User"/<stem>.json of the name; an empty File when the stem is empty.
juce::File userPresetFile (const juce::String& root, const juce::String& name);

// The JSON text of a preset (CR LF line ends are added when it is written).
juce::String writePresetJson (const juce::String& name, const juce::String& prompt,
                              const std::map<juce::String, float>& values, const juce::StringArray& tags, int order,
                              bool favorite = false);

// Writes one preset file whole (through a temporary file), replacing one of the same name.
// Fails with "Preset name is empty", "Preset name is too long" or "Could not write preset file".
juce::Result saveUserPreset (const juce::String& root, const juce::String& name, const juce::String& prompt,
                             const std::map<juce::String, float>& values, const juce::StringArray& tags,
                             bool isFactory, int order, bool favorite = false);

// The file's text when it is a regular file of at most kMaxPresetFileBytes (readUserFileText);
// false otherwise. A path that exists but is refused (a FIFO, a device, a folder, a file too
// large) is skipped with a log line.
bool readPresetFileText (const juce::File& file, juce::String& text);
// The same for the file's bytes (readUserFileBytes), with the same log line for a refused path.
bool readPresetFileBytes (const juce::File& file, juce::MemoryBlock& bytes);

// Sets the "favorite" flag of a preset file: the file is read, its JSON object gets the flag and
// is written back whole through a temporary file (CR LF line ends). A file that is missing, too
// large or not a JSON object is left untouched (false).
bool setPresetFileFavorite (const juce::File& file, bool favorite);
