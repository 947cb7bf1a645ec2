#pragma once

#include <juce_core/juce_core.h>

#include <map>

// Preset files: one sound per JSON file (format version 2) in the "Factory" or "User" subfolder
// of the per-user presets folder, named by an escaping of the preset name that gives a legal
// file name on every system and can be decoded back.

constexpr int kPresetFormatVersion = 2;
constexpr int kMaxPresetStemBytes = 150;
// Larger files are not preset files: they are neither imported nor rewritten (a preset is about
// 20 KB).
constexpr juce::int64 kMaxPresetFileBytes = 4 * 1024 * 1024;

// The presets folder: the root when it is not empty, else <user data folder>/KORR AUDIO/OX-4/Presets.
juce::File presetsFolder (const juce::String& root);
juce::File factoryPresetsFolder (const juce::String& root);
juce::File userPresetsFolder (const juce::String& root);

// The file-name stem of a preset name; empty when the name is blank or the stem would exceed
// 150 bytes of UTF-8.
juce::String presetFileNameFor (const juce::String& name);
// The name a stem encodes ("%" with two hexadecimal digits is one character).
juce::String presetNameFromFileName (const juce::String& stem);
// "%" and the code point in upper-case hexadecimal, at least two digits.
juce::String formatPercentEscape (juce::juce_wchar codePoint);

// "User"/<stem>.json of the name; an empty File when the stem is empty.
juce::File userPresetFile (const juce::String& root, const juce::String& name);
// The "User" file under which an existing preset file belongs, by the name inside it; an empty
// File when the file is missing, larger than kMaxPresetFileBytes, not a JSON object or its name
// gives no stem.
juce::File userPresetFileForFile (const juce::String& root, const juce::File& file);

// The JSON text of a preset (CR LF line ends are added when it is written).
juce::String writePresetJson (const juce::String& name, const juce::String& prompt,
                              const std::map<juce::String, float>& values, const juce::StringArray& tags, int order,
                              bool favorite = false);

// Writes one preset file whole (through a temporary file), replacing one of the same name.
// Fails with "Preset name is empty", "Preset name is too long" or "Could not write preset file".
juce::Result saveUserPreset (const juce::String& root, const juce::String& name, const juce::String& prompt,
                             const std::map<juce::String, float>& values, const juce::StringArray& tags,
                             bool isFactory, int order, bool favorite = false);

// The file's text when it exists as a file of at most kMaxPresetFileBytes; false otherwise.
bool readPresetFileText (const juce::File& file, juce::String& text);

// Sets the "favorite" flag of a preset file: the file is read, its JSON object gets the flag and
// is written back whole through a temporary file (CR LF line ends). A file that is missing, too
// large or not a JSON object is left untouched (false).
bool setPresetFileFavorite (const juce::File& file, bool favorite);
