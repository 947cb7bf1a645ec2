#pragma once

#include "processor/editing/EditSnapshot.h"

#include <juce_core/juce_core.h>

#include <map>
#include <vector>

// The vocabulary of the cloud protocol for sounds: each of 310 sound parameters has a section
// and a key in a parameter-set object ("filter"."cutoff" for filterCutoff), and every choice is
// named by its text. Readers turn a parameter-set object from the service into parameter
// values; writers build one from a sound's values.

// Parameter values by identifier, in the parameter's own units (a choice index for choices):
// the value map of an edit snapshot, so that a sound read from the service is applied as is.
using AiParamValues = decltype (EditSnapshot::values);

// One row of the table of all 546 parameters, in identifier order.
struct AiParamSchemaRow
{
    bool inSchema = false;
    juce::String section;               // empty when not in the schema
    juce::String key;                   // empty when not in the schema
    juce::String parameterId;
    const juce::StringArray* choices = nullptr; // the parameter's own list, for choice parameters
};

// One entry of the schema: an in-schema row.
struct AiParamSchemaEntry
{
    juce::String section;
    juce::String key;
    juce::String parameterId;
    const juce::StringArray* choices = nullptr;
};

// The 546 rows in identifier order; built once, thread-safe, read-only afterwards.
const std::vector<AiParamSchemaRow>& getAiParamSchemaTable();

// The 310 in-schema rows in table (identifier) order.
const std::vector<AiParamSchemaEntry>& getAiParamSchema();

// The named member, or void when the value is not an object or has no such member.
juce::var getJsonProperty (const juce::var& object, const juce::String& name);

// The index of the trimmed text in the list ignoring case; "Moog" names the first "Ladder".
int findChoiceIndex (const juce::StringArray& list, const juce::String& text);

// Writes the choice index that a reply value names (a text, or a number within 1e-6 of an
// integer naming an item or, for lists that are not numeric, an index); nothing otherwise.
void applyAiChoiceValue (AiParamValues& values, const juce::String& parameterId, const juce::var& value,
                         const juce::StringArray& list);

// Writes a plain (non-choice) value: a number, a boolean as 0 or 1, or the number at the start of
// a text (0 when there is none); nothing for null, objects and arrays.
void applyAiPlainValue (AiParamValues& values, const juce::String& parameterId, const juce::var& value);

// Writes source, destination and (numeric) amount of modulation slot 0..7 from {"src","dst","amt"}.
void applyAiModMatrix (AiParamValues& values, const juce::var& slotObject, int slot);

// Reads a parameter-set object: "engine", every schema row, "mod1".."mod8", then the first eight
// elements of "modMatrix" (which override the "modN" objects of their slots).
void readAiParameterSet (const juce::var& parameterSet, AiParamValues& values);

// The parameter-set object of a sound for a refinement request: every schema section with every
// key (a choice as its text, anything else as a number; 0 or the first item when missing), then
// "engine" and "modMatrix" with exactly eight slots.
juce::var buildAiParameterSet (const AiParamValues& values);
