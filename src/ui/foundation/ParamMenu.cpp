/*
 * Builds and shows the context menu of a parameter and carries out its value actions.
 * makeParamMenuRequest looks the identifier up, first among the per-part patch parameters and then
 * in the host's parameter tree, and fills in actions that read and write through ValueAccess.
 * buildParamMenu turns the request into items, and showParamMenuAsync displays them. Binder joins
 * these steps for a right click on its components. Menu actions run after the building code has
 * returned, so they hold copies of identifiers and plain pointers to the processor and parameter,
 * which must outlive them.
 */
#include "ui/foundation/ParamMenu.h"

#include "processor/PluginProcessor.h"
#include "ui/foundation/ComponentKeys.h"
#include "ui/foundation/MenuAfterPress.h"
#include "ui/foundation/PatchAttachments.h"
#include "ui/foundation/TypedValueText.h"
#include "ui/foundation/UndoableEdit.h"

#include <cstdio>

namespace
{
const char* const kDigits = "0123456789";

// Whatever is neither a choice nor a switch counts, so an integer parameter is offered typed entry
// too.
bool isContinuous (const juce::RangedAudioParameter* parameter)
{
    return dynamic_cast<const juce::AudioParameterChoice*> (parameter) == nullptr
        && dynamic_cast<const juce::AudioParameterBool*> (parameter) == nullptr;
}

bool hasRealItems (const juce::PopupMenu& menu)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (! it.getItem().isSeparator)
            return true;
    return false;
}

juce::String quickControlSubmenuTitle (const OrvexSynthAudioProcessor& processor)
{
    // Parts count from zero in the processor and from one on screen.
    return "Assign to Quick Control (part " + juce::String (processor.getEditedPart() + 1) + ")";
}

// The value actions of a request work on what they captured, never on the component the menu
// was opened from.
struct ValueAccess
{
    // The struct is copied into each action. The identifier is owned by the copy, the two pointers
    // are not.
    OrvexSynthAudioProcessor* processor;
    juce::RangedAudioParameter* parameter;
    juce::String paramId;
    bool perPart;

    float defaultValue() const { return realFromNormalisedValue (*parameter, parameter->getDefaultValue()); }

    float current() const
    {
        // The edited part is asked for when the action runs, not when the menu is built, so reads
        // and writes go to the part being edited at that moment.
        if (perPart)
            return processor->getPartParamById (processor->getEditedPart(), paramId, defaultValue());
        return realFromNormalisedValue (*parameter, parameter->getValue());
    }

    juce::String text() const
    {
        if (! perPart)
            return parameter->getCurrentValueAsText();
        // getText expects a normalised value, so the real one is first snapped to a legal step and
        // then converted. The parameter object isn't asked for its current value here, as that
        // belongs to no particular part.
        const auto& range = parameter->getNormalisableRange();
        return parameter->getText (range.convertTo0to1 (range.snapToLegalValue (current())), 64);
    }

    void set (float value) const
    {
        if (perPart)
        {
            const ScopedUndoableEdit edit (*processor);
            processor->setPartParam (processor->getEditedPart(), paramId, value);
        }
        else
        {
            processor->setParam (processor->getEditedPart(), paramId, value, false);
        }
    }
};
} // namespace

ParamMenuRequest makeParamMenuRequest (OrvexSynthAudioProcessor& processor, const juce::String& paramId,
                                       bool offerValueItems)
{
    ParamMenuRequest request;
    request.processor = &processor;
    request.paramId = paramId;
    request.offerValueItems = offerValueItems;
    // The patch definition has priority: an identifier found there is per part even if the host
    // tree knows it as well.
    if (auto* definition = processor.findPatchParam (paramId))
    {
        request.isPerPart = true;
        request.parameter = definition;
    }
    else
    {
        request.parameter = processor.getParameterTree().getParameter (paramId);
    }
    // An unknown identifier returns without actions, and buildParamMenu makes an empty menu of it.
    if (request.parameter == nullptr)
        return request;

    const ValueAccess access { &processor, request.parameter, paramId, request.isPerPart };
    request.onReset = [access] { access.set (access.defaultValue()); };
    request.onCopy = [access] {
        juce::SystemClipboard::copyTextToClipboard (copyParamValueText (access.parameter, access.current(), access.text()));
    };
    request.onPaste = [access] {
        float value = 0.0f;
        // Clipboard text that names no value of this parameter leaves it unchanged.
        if (pasteParamValueText (access.parameter, juce::SystemClipboard::getTextFromClipboard(), value))
            access.set (value);
    };
    request.onEnterValue = [access] {
        const auto initial = access.text();
        showEnterValueDialog (access.parameter->getName (64), initial, [access, initial] (const juce::String& entered) {
            float value = 0.0f;
            // Confirming the unchanged text writes nothing. The shown text may be rounded, and
            // writing it back would replace the exact value with the rounded one.
            if (entered.trim() != initial.trim() && pasteParamValueText (access.parameter, entered, value))
                access.set (value);
        });
    };
    return request;
}

juce::PopupMenu buildParamMenu (const ParamMenuRequest& request)
{
    juce::PopupMenu menu;
    if (request.processor == nullptr || request.paramId.isEmpty() || request.parameter == nullptr)
        return menu;
    auto& processor = *request.processor;

    if (request.offerValueItems)
    {
        if (request.onReset)
            menu.addItem ("Reset to default", request.onReset);
        if (request.onCopy)
            menu.addItem ("Copy value", request.onCopy);
        if (request.onPaste)
            menu.addItem ("Paste value", request.onPaste);
        // Choices and switches get no typed entry, though paste still accepts their names.
        if (isContinuous (request.parameter) && request.onEnterValue)
        {
            menu.addSeparator();
            menu.addItem ("Enter value...", request.onEnterValue);
        }
    }
    // The line is added only after value items, so the menu doesn't begin with a separator.
    if (menu.getNumItems() > 0)
        menu.addSeparator();
    addMidiLearnItems (menu, processor, request.paramId);
    if (request.isPerPart)
    {
        menu.addSeparator();
        menu.addSubMenu (quickControlSubmenuTitle (processor), buildQuickControlSubmenu (processor, request.paramId));
    }

    // Related parameters get MIDI learn and, if per part, quick-control linking, but no value
    // items. An identifier found neither in the patch nor in the host tree is skipped without
    // leaving a separator behind.
    for (const auto& [label, extraId] : request.extraParams)
    {
        const bool perPart = processor.findPatchParam (extraId) != nullptr;
        if (! perPart && processor.getParameterTree().getParameter (extraId) == nullptr)
            continue;
        juce::PopupMenu sub;
        addMidiLearnItems (sub, processor, extraId);
        if (perPart)
        {
            sub.addSeparator();
            sub.addSubMenu (quickControlSubmenuTitle (processor), buildQuickControlSubmenu (processor, extraId));
        }
        menu.addSeparator();
        menu.addSubMenu (label, sub);
    }
    return menu;
}

void showParamMenuAsync (const ParamMenuRequest& request, const juce::PopupMenu& menu,
                         juce::Rectangle<int> targetScreenArea)
{
    if (! hasRealItems (menu))
        return;
    auto options = juce::PopupMenu::Options();
    if (request.targetComponent != nullptr)
        options = options.withTargetComponent (request.targetComponent.getComponent());
    options = options.withTargetScreenArea (targetScreenArea);
    if (request.presenter)
    {
        request.presenter (menu, options);
        return;
    }
    showMenuAfterPress (menu, options);
}

void addMidiLearnItems (juce::PopupMenu& menu, OrvexSynthAudioProcessor& processor, const juce::String& paramId)
{
    auto& router = processor.getParameterRouter();
    const int index = router.indexOf (paramId);
    int cc = -1;
    // The search stops at the first match, so a parameter bound to controllers 7 and 74 is
    // labelled with 7. A parameter the router doesn't know keeps cc at -1 and gets no clear item.
    if (index != -1)
        for (int controller = 0; controller < ParameterRouter::kControllers && cc < 0; ++controller)
            if (router.bindingOf (controller) == index)
                cc = controller;

    auto* p = &processor;
    const auto pendingId = router.getPendingLearnParamId();
    // Cancel is offered only while this very parameter is waiting for a controller. If another one
    // is armed, the item still reads as learn.
    if (pendingId.isNotEmpty() && pendingId == paramId)
        menu.addItem ("Cancel MIDI learn (move a CC...)", [p] { p->getParameterRouter().cancelLearn(); });
    else
        menu.addItem ("Learn MIDI CC", [p, paramId] { p->getParameterRouter().armLearn (paramId); });
    if (cc != -1)
        menu.addItem ("Clear MIDI CC " + juce::String (cc), [p, paramId] { p->getParameterRouter().clearBindings (paramId); });
}

juce::PopupMenu buildQuickControlSubmenu (OrvexSynthAudioProcessor& processor, const juce::String& paramId)
{
    juce::PopupMenu menu;
    // Unlike the value actions, linking uses the part captured here, so the link goes to the part
    // whose ticks the menu showed.
    const int part = processor.getEditedPart();
    auto* p = &processor;
    for (int slot = 0; slot < OrvexSynthAudioProcessor::kQuickControls; ++slot)
    {
        // A part out of range is never used to read a quick control. Its slots are still listed,
        // compared with an empty target.
        const bool validPart = part >= 0 && part < OrvexSynthAudioProcessor::kNumParts;
        const juce::String target = validPart ? processor.getQuickControl (part, slot).targetId : juce::String();
        const bool assigned = target == paramId;
        const auto text = "QC " + juce::String (slot + 1) + (assigned ? "  (assigned)" : "");
        menu.addItem (text, true, assigned, [p, part, slot, paramId] { p->linkQuickControl (part, slot, paramId); });
    }
    return menu;
}

juce::String copyParamValueText (const juce::RangedAudioParameter* parameter, float realValue, const juce::String& valueText)
{
    // Choices, switches and integer parameters are copied as their text, which pasteParamValueText
    // can match again.
    if (dynamic_cast<const juce::AudioParameterFloat*> (parameter) == nullptr)
        return valueText;
    char buffer[64];
    // Nine significant digits are enough to restore a float exactly: 0.1f becomes 0.100000001 and
    // reads back as the same value.
    std::snprintf (buffer, sizeof (buffer), "%.9g", static_cast<double> (realValue));
    return buffer;
}

bool pasteParamValueText (const juce::RangedAudioParameter* parameter, const juce::String& text, float& value)
{
    const auto t = text.trim();
    if (parameter == nullptr || t.isEmpty())
        return false;

    if (const auto* choice = dynamic_cast<const juce::AudioParameterChoice*> (parameter))
    {
        // Names are tried before indices, so if the first choice is called "2", pasting "2"
        // selects index 0.
        for (int i = 0; i < choice->choices.size(); ++i)
            if (choice->choices[i].equalsIgnoreCase (t))
            {
                value = static_cast<float> (i);
                return true;
            }
        // Otherwise the text may be a zero-based index. With four choices "3" is taken, while "4",
        // "-1" and "1.5" are refused. The three digit limit keeps the conversion far from integer
        // overflow.
        if (t.containsOnly (kDigits) && t.length() <= 3 && t.getIntValue() < choice->choices.size())
        {
            value = static_cast<float> (t.getIntValue());
            return true;
        }
        return false;
    }
    if (dynamic_cast<const juce::AudioParameterBool*> (parameter) != nullptr)
    {
        // Matching ignores case; any other word, or a number such as "2", is refused and value
        // stays as it was.
        const auto lower = t.toLowerCase();
        if (lower == "on" || lower == "true" || lower == "1")
            value = 1.0f;
        else if (lower == "off" || lower == "false" || lower == "0")
            value = 0.0f;
        else
            return false;
        return true;
    }

    // Text without a readable number names no value: nothing is written.
    const auto number = OX4TypedText::read (t);
    if (! number.has_value())
        return false;
    // A bare number for a float parameter is already in real units and is only clamped: with a
    // range of 0 to 1, "5" gives 1. Other parameter types take the path below even without a unit;
    // getValueForText returns a normalised value, hence the conversion back to real units.
    if (dynamic_cast<const juce::AudioParameterFloat*> (parameter) != nullptr && number->unit.isEmpty())
    {
        const auto& range = parameter->getNormalisableRange();
        value = juce::jlimit (range.start, range.end, static_cast<float> (number->value));
        return true;
    }
    // A number with a unit goes through the parameter's own reading of its texts.
    value = realFromNormalisedValue (*parameter, parameter->getValueForText (OX4TypedText::normalise (t)));
    return true;
}

namespace
{
EnterValueDialogOpener& enterValueDialogOpener()
{
    // One opener is shared by the whole program and created on first use. It starts empty, which
    // selects the alert window.
    static EnterValueDialogOpener opener;
    return opener;
}
} // namespace

void setEnterValueDialogOpener (EnterValueDialogOpener opener)
{
    enterValueDialogOpener() = std::move (opener);
}

void showEnterValueDialog (const juce::String& message, const juce::String& initialText,
                           std::function<void (const juce::String&)> onEntered)
{
    if (const auto& opener = enterValueDialogOpener())
    {
        // The opener takes over the callback and decides when, or whether, to call it.
        opener (message, initialText, std::move (onEntered));
        return;
    }
    auto* window = new juce::AlertWindow ("Enter value", message, juce::MessageBoxIconType::NoIcon, nullptr);
    window->addTextEditor ("value", initialText, {}, false);
    // The button results are what the callback tests: 1 for OK or Return passes the text on, 0 for
    // Cancel or Escape drops it.
    window->addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    // The window deletes itself once dismissed, after this callback.
    window->enterModalState (true, juce::ModalCallbackFunction::create ([window, onEntered] (int result) {
                                 if (result == 1 && onEntered)
                                     onEntered (window->getTextEditorContents ("value"));
                             }),
                             true);
}

void setMenuParamId (juce::Component& component, const juce::String& paramId)
{
    component.getProperties().set (OX4Keys::menuParamId, paramId);
}

namespace OX4ParamMenu
{
Binder::Binder (OrvexSynthAudioProcessor& p, juce::String id, const std::vector<juce::Component*>& bound,
                std::function<void (juce::PopupMenu&)> extras)
    : processor (p), paramId (std::move (id)), addExtraItems (std::move (extras))
{
    for (auto* component : bound)
    {
        // Null entries are allowed, so callers can pass optional widgets without checking them.
        if (component == nullptr)
            continue;
        components.emplace_back (component);
        // The second argument also delivers the events of nested children, such as the label
        // inside a slider. mouseDown maps those back to the bound component.
        component->addMouseListener (this, true);
        if (paramId.isNotEmpty())
            setMenuParamId (*component, paramId);
    }
}

Binder::~Binder()
{
    // Components hold a plain pointer to their listener, so the binder must take itself off those
    // still alive. The safe pointers read null for components deleted earlier.
    for (auto& component : components)
        if (component != nullptr)
            component->removeMouseListener (this);
}

void Binder::setParamId (const juce::String& newParamId)
{
    paramId = newParamId;
    for (auto& component : components)
        if (component != nullptr)
        {
            // With an empty identifier the tag is removed rather than set to empty text, and
            // mouseDown opens nothing until a new identifier is given.
            if (paramId.isNotEmpty())
                setMenuParamId (*component, paramId);
            else
                component->getProperties().remove (OX4Keys::menuParamId);
        }
}

juce::PopupMenu Binder::buildMenu() const
{
    return buildMenu (makeParamMenuRequest (processor, paramId, true));
}

juce::PopupMenu Binder::buildMenu (const ParamMenuRequest& request) const
{
    juce::PopupMenu menu;
    // The caller's items go in first, so the check below can tell whether a separator is needed
    // between them and the parameter's.
    if (addExtraItems)
        addExtraItems (menu);
    const auto parameterMenu = buildParamMenu (request);
    if (hasRealItems (parameterMenu))
    {
        if (menu.getNumItems() > 0)
            menu.addSeparator();
        // Items are copied over one by one, which puts them at the same level as the caller's;
        // their submenus come along with them.
        for (juce::PopupMenu::MenuItemIterator it (parameterMenu); it.next();)
            menu.addItem (it.getItem());
    }
    return menu;
}

void Binder::mouseDown (const juce::MouseEvent& e)
{
    // Without an identifier no menu opens, not even for the caller's extra items.
    if (! e.mods.isRightButtonDown() || paramId.isEmpty() || dynamic_cast<juce::TextEditor*> (e.eventComponent) != nullptr)
        return;
    juce::Component* target = e.eventComponent;
    // Finds the bound component that is, or contains, the one clicked, so the menu attaches to the
    // whole control and not to an inner label. The loop runs to the end: if several match, the
    // last one in the list is used.
    for (auto& component : components)
        if (component != nullptr && (component.getComponent() == e.eventComponent
                                     || component->isParentOf (e.eventComponent)))
            target = component.getComponent();
    auto request = makeParamMenuRequest (processor, paramId, true);
    request.targetComponent = target;
    // The request used to build the menu is also the one shown, so the target set above gives the
    // popup its owner and its area.
    showParamMenuAsync (request, buildMenu (request), target->getScreenBounds());
}
} // namespace OX4ParamMenu

std::unique_ptr<OX4ParamMenu::Binder> makeParamBinder (OrvexSynthAudioProcessor& processor, const juce::String& paramId,
                                                       const std::vector<juce::Component*>& components)
{
    // The binder has no extra items and keeps a reference to the processor. The caller must hold
    // on to it, since its destruction ends the right-click menu.
    return std::make_unique<OX4ParamMenu::Binder> (processor, paramId, components);
}
