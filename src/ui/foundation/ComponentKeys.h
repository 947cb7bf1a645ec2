#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Named properties that one piece of the UI leaves on a widget for another to read, without
// either knowing the other's classes. The edit and menu keys are process-wide identifiers; the
// style keys are looked up by their text where they are used.
namespace OX4Keys
{
// A drag on this slider is in progress (bool), written by the slider's edit gate.
extern const juce::Identifier editDragging;
// Millisecond counter at which the slider's last gate went away during a drag (int, never 0).
extern const juce::Identifier editOrphanedAt;
// The parameter whose menu a right-click on the component opens (String).
extern const juce::Identifier menuParamId;
// The component opens the menu of its parent control's caption partner (bool).
extern const juce::Identifier menuViaParent;

// Style keys.
constexpr const char* ledButton = "ox4LedButton";
constexpr const char* tabButton = "ox4TabButton";
constexpr const char* prominent = "ox4Prominent";
constexpr const char* knobTopInset = "ox4KnobTopInset";
constexpr const char* faderMeter = "ox4FaderMeter";
constexpr const char* faderScale = "ox4FaderScale";
constexpr const char* faderFocus = "ox4FaderFocus";

// Whether the component carries the key, whatever its value.
inline bool hasKey (const juce::Component& component, const juce::Identifier& key)
{
    return component.getProperties().contains (key);
}

// The key's boolean value, or fallback when the component does not carry it.
inline bool keyBool (const juce::Component& component, const juce::Identifier& key, bool fallback)
{
    const auto* value = component.getProperties().getVarPointer (key);
    return value != nullptr ? static_cast<bool> (*value) : fallback;
}
} // namespace OX4Keys
