#pragma once

#include "platform/Foreground.h"
#include "ui/editor/menu/GlobalSettingsPanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class OrvexSynthAudioProcessor;

// Whether the menu closes for what the foreground check read: only another application in front
// closes it; an unknown answer never does.
bool menuClosesForForeground (OX4Platform::ForegroundReading reading);

// The call-out box of the MENU button: it closes on a mouse press outside it (a press on the
// MENU button closes it without reopening it), on Escape and when another application comes to
// the front, never on a key, wheel or move elsewhere.
class MenuCallOutBox : public juce::CallOutBox
{
public:
    MenuCallOutBox (juce::Component& content, juce::Rectangle<int> area, juce::Component* parent);
    void inputAttemptWhenModal() override;
    bool keyPressed (const juce::KeyPress&) override;

    // Whether a mouse button is down anywhere (tests replace it).
    std::function<bool()> anyMouseButtonDown;
};

// Owns the panel and its box while the menu is open; the modal manager deletes it when the box
// leaves its modal state. Checks the foreground every 200 ms.
class MenuCallOutOwner : public juce::ModalComponentManager::Callback, private juce::Timer
{
public:
    MenuCallOutOwner (std::unique_ptr<GlobalSettingsPanel> panel, juce::Rectangle<int> menuButtonArea, juce::Component& editor,
                      std::function<bool()> processHasFocus = {});
    ~MenuCallOutOwner() override;

    void modalStateFinished (int) override {}
    void checkForeground() { timerCallback(); }

    MenuCallOutBox& getBox() noexcept { return *box; }
    GlobalSettingsPanel& getPanel() noexcept { return *panel; }

private:
    void timerCallback() override;

    std::unique_ptr<GlobalSettingsPanel> panel;
    std::unique_ptr<MenuCallOutBox> box;
    OX4Platform::ForegroundWatch foreground;
};

// What the editor gives the MENU call-out.
struct SettingsCallOutOptions
{
    juce::Rectangle<int> menuButtonArea;   // in the editor's coordinates
    bool showKeyboard = true;
    int fitPercent = 100;
    int uiScalePercent = 100;
    std::function<void()> onSave, onLoad, onExport, onImport;
    std::function<void (bool)> onKeyboardChanged;
    std::function<void (int)> onSizeChosen;
};

// Opens the MENU call-out as a child of the editor, modal; returns its owner (owned by the modal
// manager from then on).
MenuCallOutOwner* showSettingsCallOut (juce::Component& editor, OrvexSynthAudioProcessor& processor,
                                       const SettingsCallOutOptions& options);
