#pragma once

#include "ui/foundation/ParamControl.h"
#include "ui/foundation/PopupSafeMouse.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class OrvexSynthAudioProcessor;

// The MENU call-out's content: FILE (Save, Load; export and import on their right-click),
// VIEW (Keyboard, Size), GLOBAL (Transpose, MPE, Quality, Max Voices) and SYSTEM (Multicore).
class GlobalSettingsPanel : public juce::Component
{
public:
    explicit GlobalSettingsPanel (OrvexSynthAudioProcessor& processor);
    ~GlobalSettingsPanel() override;

    std::function<void()> onSave, onLoad, onExport, onImport;
    std::function<void (bool)> onKeyboardChanged;
    std::function<void (int)> onSizeChosen;
    // Shows a right-click menu of Save or Load (tests replace it; by default beside the button).
    std::function<void (const juce::PopupMenu&, juce::Component& target)> presentMenu;

    // The keyboard toggle's state, without notification.
    void setKeyboardShown (bool shown);
    // Enables the sizes that fit and selects the one in use (or shows it as text).
    void setSizeChoices (int fitPercent, int uiScalePercent);

    // Calls the callback (when set), then closes the enclosing call-out.
    void runAndDismiss (const std::function<void()>& callback);

    void resized() override;
    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;

    juce::TextButton& getSaveButton() noexcept { return save; }
    juce::TextButton& getLoadButton() noexcept { return load; }
    juce::ToggleButton& getKeyboardToggle() noexcept { return keyboard; }
    juce::ToggleButton& getMulticoreToggle() noexcept { return multicore; }
    juce::ComboBox& getSizeCombo() noexcept { return sizeCombo; }
    juce::ComboBox& getVoicesCombo() noexcept { return voicesCombo; }
    ParamControl& getParamControl (int index) { return *params[(size_t) index]; }
    juce::Rectangle<int> getTitleBox (int index) const { return titleBoxes[index]; }

    static constexpr const char* kTitles[4] = { "File", "View", "Global", "System" };

private:
    OrvexSynthAudioProcessor& processor;
    PopupSafeMouse<juce::TextButton> save { "Save" }, load { "Load" };
    PopupSafeMouse<juce::ToggleButton> keyboard;
    juce::Label sizeLabel;
    juce::ComboBox sizeCombo;
    std::vector<std::unique_ptr<ParamControl>> params;
    juce::Label voicesLabel;
    juce::ComboBox voicesCombo;
    PopupSafeMouse<juce::ToggleButton> multicore;
    juce::Rectangle<int> titleBoxes[4];

    JUCE_DECLARE_WEAK_REFERENCEABLE (GlobalSettingsPanel)
};
