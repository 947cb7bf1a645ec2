#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class OrvexSynthAudioProcessor;

// The parameter context menu: value items (reset, copy, paste, typed value), MIDI learn and
// linking one of the edited part's quick controls, with submenus for related parameters.

// Takes a menu in place of the popup (tests, or an owner that shows menus its own way).
using ParamMenuPresenter = std::function<void (const juce::PopupMenu&, const juce::PopupMenu::Options&)>;

// One menu's description.
struct ParamMenuRequest
{
    OrvexSynthAudioProcessor* processor = nullptr;
    juce::String paramId;
    bool isPerPart = false;                              // only then is quick-control linking offered
    juce::RangedAudioParameter* parameter = nullptr;     // no menu without it
    bool offerValueItems = true;
    std::function<void()> onReset, onCopy, onPaste, onEnterValue;   // an empty action hides its item
    std::vector<std::pair<juce::String, juce::String>> extraParams; // (label, identifier) submenus

    // Where the menu is shown. The component the menu belongs to gives the menu its scale (the
    // editor's) and closes it when the component goes; without one the menu is drawn at the
    // desktop's scale. A presenter, when set, takes the menu instead of a popup.
    juce::Component::SafePointer<juce::Component> targetComponent;
    ParamMenuPresenter presenter;
};

// A request for the parameter with the default value actions (per-part writes are undoable
// edits of the edited part; host writes carry their own gesture).
ParamMenuRequest makeParamMenuRequest (OrvexSynthAudioProcessor& processor, const juce::String& paramId,
                                       bool offerValueItems);

// The menu of a request; empty without processor, identifier or parameter.
juce::PopupMenu buildParamMenu (const ParamMenuRequest& request);

// The one way a parameter menu is shown: asynchronously, once the events of the press that asked
// for it have been handled (showMenuAfterPress), attached to the target area (screen coordinates)
// and to the request's target component, or handed at once to the request's presenter with those
// options. A menu that holds nothing but separators is not shown.
void showParamMenuAsync (const ParamMenuRequest& request, const juce::PopupMenu& menu,
                         juce::Rectangle<int> targetScreenArea);

// Appends "Learn MIDI CC" (or the cancel item while this parameter is armed) and, when a
// controller is bound, "Clear MIDI CC <n>".
void addMidiLearnItems (juce::PopupMenu& menu, OrvexSynthAudioProcessor& processor, const juce::String& paramId);

// "QC 1" ... "QC 8" of the edited part, ticked where linked to the parameter.
juce::PopupMenu buildQuickControlSubmenu (OrvexSynthAudioProcessor& processor, const juce::String& paramId);

// The clipboard text of a value: "%.9g" of a float parameter's value, else the value text.
juce::String copyParamValueText (const juce::RangedAudioParameter* parameter, float realValue, const juce::String& valueText);

// Whether the text names a value of the parameter; the value in real units. A choice takes a
// choice's name or its index, a switch on/off, true/false or 1/0; any other parameter a number
// as OX4TypedText reads it, bare (clamped to the range) or with a unit (the parameter's own
// reading). Text without a readable number gives false.
bool pasteParamValueText (const juce::RangedAudioParameter* parameter, const juce::String& text, float& value);

// The "Enter value" alert window; onEntered gets the field's text when confirmed with OK.
void showEnterValueDialog (const juce::String& message, const juce::String& initialText,
                           std::function<void (const juce::String&)> onEntered);

// What showEnterValueDialog opens. Without a display there is no window to open, so headless
// tests put a stand-in here; an empty function restores the alert window.
using EnterValueDialogOpener = std::function<void (const juce::String& message, const juce::String& initialText,
                                                   std::function<void (const juce::String&)> onEntered)>;
void setEnterValueDialogOpener (EnterValueDialogOpener opener);

// Tags the component with the parameter whose menu it opens.
void setMenuParamId (juce::Component& component, const juce::String& paramId);

namespace OX4ParamMenu
{
// Opens the parameter's menu on a right-click on any of the bound components (not inside a text
// editor), after the caller's own items.
class Binder : public juce::MouseListener
{
public:
    Binder (OrvexSynthAudioProcessor& processor, juce::String paramId, const std::vector<juce::Component*>& components,
            std::function<void (juce::PopupMenu&)> addExtraItems = {});
    ~Binder() override;

    void mouseDown (const juce::MouseEvent& e) override;

    // Builds the menu that a right-click on the target shows.
    juce::PopupMenu buildMenu() const;

    // Retags the bound components with another parameter.
    void setParamId (const juce::String& newParamId);
    const juce::String& getParamId() const noexcept { return paramId; }

private:
    juce::PopupMenu buildMenu (const ParamMenuRequest& request) const;

    OrvexSynthAudioProcessor& processor;
    juce::String paramId;
    std::function<void (juce::PopupMenu&)> addExtraItems;
    std::vector<juce::Component::SafePointer<juce::Component>> components;
};
} // namespace OX4ParamMenu

std::unique_ptr<OX4ParamMenu::Binder> makeParamBinder (OrvexSynthAudioProcessor& processor, const juce::String& paramId,
                                                       const std::vector<juce::Component*>& components);
