// Reading and writing parameter-set objects of the sound protocol.
#include "cloud/AiParamSchema.h"

#include "params/ParamIds.h"

#include <cmath>

namespace
{
// A boolean is not a number here: as a choice it is ignored, and applyAiPlainValue handles it in a
// branch of its own.
bool isNumber (const juce::var& value)
{
    return value.isInt() || value.isInt64() || value.isDouble();
}

// Tells lists such as "1", "2", "4" from lists of names. One item with a sign, a slash or a letter
// makes the list non-numeric.
bool isNumericList (const juce::StringArray& list)
{
    for (const auto& item : list)
    {
        const auto trimmed = item.trim();

        if (trimmed.isEmpty() || ! trimmed.containsOnly ("0123456789"))
            return false;
    }

    return true;
}

// Each slot takes three names in a row, so slot 2 with which 1 gives index 7, mod3Dst. The index
// is not checked here: slot must be 0 to 7 and which 0 to 2.
const juce::String& modParameter (int slot, int which)
{
    // mod1Src, mod1Dst, mod1Amt, mod2Src ... are consecutive identifiers.
    static const auto first = static_cast<size_t> (
        std::find (ParamIDs::all.begin(), ParamIDs::all.end(), &ParamIDs::mod1Src) - ParamIDs::all.begin());
    static const auto names = [] {
        std::array<juce::String, 24> result;
        for (size_t i = 0; i < result.size(); ++i)
            result[i] = ParamIDs::all[first + i]->getParamID();
        return result;
    }();
    return names[static_cast<size_t> (slot * 3 + which)];
}

// The choice text of a stored value: the index truncated toward zero, clamped to the list.
juce::String choiceText (const juce::StringArray& list, float value)
{
    // NaN and infinity take item 0, because converting them to int is undefined. In a list of
    // four, 2.9 gives item 2 and 7.0 gives item 3.
    const auto index = std::isfinite (value) ? juce::jlimit (0, list.size() - 1, static_cast<int> (value)) : 0;
    return list[index];
}

float valueOr (const AiParamValues& values, const juce::String& id, float fallback)
{
    const auto found = values.find (id);
    return found != values.end() ? found->second : fallback;
}
} // namespace

juce::var getJsonProperty (const juce::var& object, const juce::String& name)
{
    if (auto* dynamic = object.getDynamicObject())
        return dynamic->getProperty (name);

    return {};
}

int findChoiceIndex (const juce::StringArray& list, const juce::String& text)
{
    const auto trimmed = text.trim();

    for (int i = 0; i < list.size(); ++i)
        if (list[i].equalsIgnoreCase (trimmed))
            return i;

    // Tried only after the list's own items, so an item really called "Moog" would win. A list
    // without "Ladder" still yields -1.
    if (trimmed.equalsIgnoreCase ("Moog"))
        return list.indexOf ("Ladder"); // the ladder filter by its common name

    return -1;
}

void applyAiChoiceValue (AiParamValues& values, const juce::String& parameterId, const juce::var& value,
                         const juce::StringArray& list)
{
    if (value.isString())
    {
        const int index = findChoiceIndex (list, value.toString());

        // An unknown text writes nothing, so a value already in the map stays.
        if (index >= 0)
            values[parameterId] = static_cast<float> (index);
        return;
    }

    if (! isNumber (value))
        return;

    const double number = value;
    // Absorbs small floating-point errors: 2.9999999 rounds to 3 and passes, while 2.4 is 0.4 away
    // from 2 and is dropped. The size limit keeps the conversion to int64 in range.
    const double rounded = std::floor (number + 0.5);

    if (! std::isfinite (number) || ! (std::abs (number - rounded) < 1e-6) || std::abs (rounded) > 1.0e15)
        return;

    const auto integer = static_cast<juce::int64> (rounded);
    // The number is tried as an item's text before it is tried as an index. In the list "1", "2",
    // "4" the number 4 gives index 2, while 3 gives nothing, since an index into a numeric list
    // would be ambiguous. In a list of names, 3 is the fourth item.
    const int named = findChoiceIndex (list, juce::String (integer));

    if (named >= 0)
        values[parameterId] = static_cast<float> (named);
    else if (! isNumericList (list) && integer >= 0 && integer < list.size())
        values[parameterId] = static_cast<float> (integer);
}

void applyAiPlainValue (AiParamValues& values, const juce::String& parameterId, const juce::var& value)
{
    if (isNumber (value))
        values[parameterId] = static_cast<float> (static_cast<double> (value));
    else if (value.isBool())
        values[parameterId] = static_cast<bool> (value) ? 1.0f : 0.0f;
    else if (value.isString())
        values[parameterId] = static_cast<float> (value.toString().getDoubleValue());
}

// Members that are absent leave their values alone, so a slot object with only "amt" keeps the
// source and destination read earlier.
void applyAiModMatrix (AiParamValues& values, const juce::var& slotObject, int slot)
{
    auto* object = slotObject.getDynamicObject();

    if (object == nullptr || slot < 0 || slot >= 8)
        return;

    if (object->hasProperty ("src"))
        applyAiChoiceValue (values, modParameter (slot, 0), object->getProperty ("src"), modSourceChoices);

    if (object->hasProperty ("dst"))
        applyAiChoiceValue (values, modParameter (slot, 1), object->getProperty ("dst"), modDestChoices);

    // A missing "amt" comes back as void and a text is not converted, so neither overwrites the
    // amount.
    if (const auto amount = object->getProperty ("amt"); isNumber (amount))
        values[modParameter (slot, 2)] = static_cast<float> (static_cast<double> (amount));
}

void readAiParameterSet (const juce::var& parameterSet, AiParamValues& values)
{
    auto* object = parameterSet.getDynamicObject();

    if (object == nullptr)
        return;

    // The engine choice lies at the root of the object and has no schema row, so it is read
    // separately.
    if (object->hasProperty ("engine"))
        applyAiChoiceValue (values, ParamIDs::engine.getParamID(), object->getProperty ("engine"), engineChoices);

    for (const auto& entry : getAiParamSchema())
    {
        // The pointer outlives the temporary var because parameterSet still holds a reference to
        // the section object.
        auto* section = getJsonProperty (parameterSet, entry.section).getDynamicObject();

        if (section == nullptr || ! section->hasProperty (entry.key))
            continue;

        const auto value = section->getProperty (entry.key);

        if (entry.choices != nullptr)
            applyAiChoiceValue (values, entry.parameterId, value, *entry.choices);
        else
            applyAiPlainValue (values, entry.parameterId, value);
    }

    for (int slot = 0; slot < 8; ++slot)
        applyAiModMatrix (values, getJsonProperty (parameterSet, "mod" + juce::String (slot + 1)), slot);

    // An array shorter than eight touches only its own slots: with two elements, slots 2 to 7 keep
    // what "mod3" to "mod8" gave them.
    if (auto* matrix = getJsonProperty (parameterSet, "modMatrix").getArray())
        for (int slot = 0; slot < juce::jmin (matrix->size(), 8); ++slot)
            applyAiModMatrix (values, matrix->getReference (slot), slot);
}

juce::var buildAiParameterSet (const AiParamValues& values)
{
    auto* root = new juce::DynamicObject();
    // Takes ownership of root at once; the raw pointer stays usable for as long as result holds
    // the object.
    juce::var result (root);

    for (const auto& entry : getAiParamSchema())
    {
        // Rows come in identifier order, so those of one section need not be adjacent. The section
        // is looked up again for each row and created only the first time. The var shares the
        // object with root, so keys set through it appear in the result.
        auto section = root->getProperty (entry.section);

        if (section.getDynamicObject() == nullptr)
        {
            section = juce::var (new juce::DynamicObject());
            root->setProperty (entry.section, section);
        }

        const float value = valueOr (values, entry.parameterId, 0.0f);
        section.getDynamicObject()->setProperty (
            entry.key, entry.choices != nullptr ? juce::var (choiceText (*entry.choices, value)) : juce::var (static_cast<double> (value)));
    }

    root->setProperty ("engine", choiceText (engineChoices, valueOr (values, ParamIDs::engine.getParamID(), 0.0f)));

    juce::Array<juce::var> matrix;

    for (int slot = 0; slot < 8; ++slot)
    {
        auto* entry = new juce::DynamicObject();
        entry->setProperty ("src", choiceText (modSourceChoices, valueOr (values, modParameter (slot, 0), 0.0f)));
        entry->setProperty ("dst", choiceText (modDestChoices, valueOr (values, modParameter (slot, 1), 0.0f)));
        entry->setProperty ("amt", static_cast<double> (valueOr (values, modParameter (slot, 2), 0.0f)));
        matrix.add (juce::var (entry));
    }

    root->setProperty ("modMatrix", matrix);
    return result;
}
