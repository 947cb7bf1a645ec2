#pragma once

#include <juce_core/juce_core.h>

// One preset file of the library as the preset browser lists it.
struct PresetLibraryEntry
{
    juce::String name;
    juce::String prompt;
    juce::int64 createdAt = 0;   // milliseconds since 1970; 0 when unknown
    juce::File file;
    bool favorite = false;
    juce::StringArray tags;
    bool isFactory = false;
    int order = 0;               // position in the factory bank from 1; 0 for others
};

// The category of a preset by its first tag: 0..12 for "keys", "lead", "bass", "pad", "pluck",
// "bell", "arp", "brass", "ensemble", "texture", "drone", "perc", "fx"; 99 for another tag; 100
// without tags.
int presetCategoryRank (const juce::StringArray& tags);

// Favourites first, then by category, user before factory, factory by bank order, newest first.
bool presetEntryLess (const PresetLibraryEntry& a, const PresetLibraryEntry& b);

// Every "*.json" file directly in "Factory" and "User" of the presets folder, sorted (stably) by
// presetEntryLess. A file that cannot be read is listed under the name its file name encodes.
juce::Array<PresetLibraryEntry> scanPresetLibrary (const juce::String& root);
