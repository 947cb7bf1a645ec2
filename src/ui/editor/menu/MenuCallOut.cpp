/*
 * Opens the settings panel in a modal call-out and decides what may close it. showSettingsCallOut
 * fills the panel before the box becomes modal, and the owner then keeps both alive. A timer polls
 * the foreground and dismisses the box, which ends the modal state and with it the owner.
 */
#include "ui/editor/menu/MenuCallOut.h"

#include "processor/PluginProcessor.h"

bool menuClosesForForeground (OX4Platform::ForegroundReading reading)
{
    return reading == OX4Platform::ForegroundReading::otherProcess;
}

MenuCallOutBox::MenuCallOutBox (juce::Component& content, juce::Rectangle<int> area, juce::Component* parent)
    : juce::CallOutBox (content, area, parent)
{
    anyMouseButtonDown = []
    {
        if (juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
            return true;
        // Covers presses that the modifier flags do not show, by asking each pointer source.
        for (const auto& source : juce::Desktop::getInstance().getMouseSources())
            if (source.isDragging())
                return true;
        return false;
    };
}

void MenuCallOutBox::inputAttemptWhenModal()
{
    if (anyMouseButtonDown && anyMouseButtonDown())
        juce::CallOutBox::inputAttemptWhenModal();
}

bool MenuCallOutBox::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey)
    {
        // Dismisses directly, because inputAttemptWhenModal() ignores input while no mouse button
        // is down.
        dismiss();
        return true;
    }
    return false;
}

MenuCallOutOwner::MenuCallOutOwner (std::unique_ptr<GlobalSettingsPanel> p, juce::Rectangle<int> area, juce::Component& editor,
                                    std::function<bool()> processHasFocus)
    : panel (std::move (p)), foreground (std::move (processHasFocus))
{
    box = std::make_unique<MenuCallOutBox> (*panel, area, &editor);
    box->setVisible (true);
    startTimer (200);
}

MenuCallOutOwner::~MenuCallOutOwner()
{
    // The timer goes first, as its callback uses the box, and the box before the panel, which it
    // holds by reference as its content.
    stopTimer();
    box.reset();
    panel.reset();
}

void MenuCallOutOwner::timerCallback()
{
    if (menuClosesForForeground (foreground.read()))
        box->dismiss();
}

MenuCallOutOwner* showSettingsCallOut (juce::Component& editor, OrvexSynthAudioProcessor& processor,
                                       const SettingsCallOutOptions& options)
{
    auto panel = std::make_unique<GlobalSettingsPanel> (processor);
    panel->onSave = options.onSave;
    panel->onLoad = options.onLoad;
    panel->onExport = options.onExport;
    panel->onImport = options.onImport;
    panel->onKeyboardChanged = options.onKeyboardChanged;
    panel->onSizeChosen = options.onSizeChosen;
    panel->setKeyboardShown (options.showKeyboard);
    panel->setSizeChoices (options.fitPercent, options.uiScalePercent);
    auto* owner = new MenuCallOutOwner (std::move (panel), options.menuButtonArea, editor);
    // The last argument keeps the modal manager from deleting the box, which belongs to the owner.
    // The returned pointer is valid only until the menu closes.
    owner->getBox().enterModalState (true, owner, false);
    return owner;
}
