#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

// Who owns a parameter: a per-part sound parameter kept inside the processor, a host parameter
// that the processor reads itself, or a host parameter that every part engine also reads.
enum class ParamScope : int
{
    Patch = 0,
    Mixer = 1,
    Host = 2
};

// One constant row per parameter. The scope, family and position columns are what the scope
// lists and family tables below are built from.
struct ParamCatalogueEntry
{
    const char* id;      // parameter identifier
    ParamScope scope;
    const char* group;   // family name, null for a parameter outside every family
    int indexInGroup;    // position in the family counted from 0; -1 without a family
    const char* help;    // plain-ASCII help text, null when there is none
};

constexpr int kParamCatalogueSize = 546;

// All rows, row r being the identifier at declaration position r.
const std::array<ParamCatalogueEntry, kParamCatalogueSize>& paramCatalogueRows() noexcept;

// The row whose identifier equals the text exactly (case matters), or null. The first call
// builds the hashed index; later calls only read it and may come from any thread.
const ParamCatalogueEntry* findParamCatalogueEntry (juce::StringRef identifier);

// A fresh list of the 333 per-part sound parameter identifiers in catalogue order. A
// parameter's position in it is its column in every part's value column.
juce::StringArray patchParamIds();

// The instrument-wide parameters that every part engine reads: hostBypass, masterTranspose,
// mpeEnabled, in that order. Built on first use and shared.
const juce::StringArray& hostParamIds();

// Identifier tables of the numbered families, indexed from 0 (member n at n - 1).
using ParamIdFamily8 = std::array<juce::ParameterID, 8>;
using ParamIdFamily16 = std::array<juce::ParameterID, 16>;
using FxFrameParamIdTable = std::array<juce::ParameterID, 96>;
using PartQuickControlParamIdTable = std::array<juce::ParameterID, 128>;

// Fill a table from the catalogue rows of one family (exact, case-sensitive name). Entries that
// no row sets stay empty (empty text, version 0). Each returns the table it filled.
ParamIdFamily8& fillParamIdFamily8 (ParamIdFamily8& table, juce::StringRef family);
ParamIdFamily16& fillParamIdFamily16 (ParamIdFamily16& table, juce::StringRef family);
FxFrameParamIdTable buildFxFrameParamIds();             // "fxFrame": index 12 * slot + k
PartQuickControlParamIdTable buildPartQuickControlParamIds(); // "partQC": index 8 * part + qc

std::array<juce::String, 8> copyParamIdStrings8 (const ParamIdFamily8& table);

// Shared family tables, built once on first use.
const ParamIdFamily16& partLevelParamIds();
const std::array<juce::String, 8>& fxSlotParamIds();
const std::array<juce::String, 8>& fxSlotOnParamIds();
const std::array<juce::String, 96>& fxFrameParamIds();

// The identifier of one mixer parameter of a part (kind 0 part<n>Level, 1 Pan, 2 Mute, 3 Solo,
// 4 Output; part 0..15), or of one quick control (part 0..15, quick control 0..7). An index
// outside those ranges gives an empty identifier, which names no parameter.
const juce::ParameterID& partMixerParamId (int kind, int part);
const juce::ParameterID& partQuickControlParamId (int part, int quickControl);
