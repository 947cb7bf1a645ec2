#pragma once

#include "ui/assistant/AccountLoginDialog.h"
#include "ui/assistant/AccountShown.h"
#include "ui/assistant/AssistantActions.h"
#include "ui/assistant/FeedbackDialog.h"
#include "ui/assistant/PromptPanel.h"
#include "ui/editor/header/HeaderComponent.h"
#include "ui/editor/header/HeaderTransport.h"
#include "ui/editor/header/HeaderUndoRedo.h"
#include "ui/editor/keyboard/OX4Keyboard.h"
#include "ui/editor/layout/EditorLayout.h"
#include "ui/editor/layout/EditorPlates.h"
#include "ui/editor/presets/LoadPresetDialog.h"
#include "ui/editor/presets/PresetActions.h"
#include "ui/editor/presets/PresetDialogs.h"
#include "ui/editor/rack/ChannelRack.h"
#include "ui/editor/refresh/RefreshRules.h"
#include "ui/editor/refresh/RefreshedPanel.h"
#include "ui/editor/refresh/TabWarmUp.h"
#include "ui/editor/scale/ScaledFloatingHost.h"
#include "ui/editor/scale/UiScaleGrip.h"
#include "ui/editor/status/OutputMeter.h"
#include "ui/editor/status/StatusBanner.h"
#include "ui/foundation/DelayedTooltipWindow.h"
#include "ui/foundation/OX4LookAndFeel.h"
#include "ui/foundation/ParamMenu.h"
#include "ui/foundation/PatchAttachments.h"
#include "ui/foundation/PopupSafeMouse.h"
#include "ui/sounddesign/AdvancedDrawer.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <optional>

class OrvexSynthAudioProcessor;

// The instrument's editor window. It lays out on a fixed logical canvas of 1280 x 720 (662 while
// the keyboard row is hidden) and is shown larger or smaller only through a scale transform. Its
// 33 ms timer is the only driver of refreshes: every panel reads the processor from there.
//
// The pieces live in files of their own: construction, layout and keys here, the refresh tick
// in _Refresh.cpp, scale and keyboard row in _Scale.cpp.
class OrvexSynthAudioProcessorEditor : public juce::AudioProcessorEditor,
                                       private juce::Timer
{
public:
    explicit OrvexSynthAudioProcessorEditor (OrvexSynthAudioProcessor& processor);
    ~OrvexSynthAudioProcessorEditor() override;

    // ---- window and layout ----
    void paint (juce::Graphics& g) override;
    void resized() override;
    // Ctrl+Z undoes and Ctrl+Shift+Z redoes the edited part's last edit.
    bool keyPressed (const juce::KeyPress& key) override;
    // The bounds of the last layout at the logical size.
    const OX4EditorLayout::Bounds& getLayout() const noexcept { return layout; }
    // The sound-design tab on show spans the whole width (no left column).
    bool isWideTabShown() const noexcept { return advancedDrawer.getPanel().isWideTabActive(); }
    OrvexSynthAudioProcessor& getProcessor() noexcept { return processor; }

    // ---- scale (OrvexSynthAudioProcessorEditor_Scale.cpp) ----
    void setScaleFactor (float newScale) override;
    void parentHierarchyChanged() override;
    int getFitScalePercent() const;
    void applyScale();
    // The only way to change the user's scale; with persist it is also stored ("UiScale").
    void setUiScale (int percent, bool persist);
    // The scale a floating dialog opens at: min(fit, user scale) x host factor / 100.
    float getEffectiveScale() const;
    int getUiScalePercent() const noexcept { return uiScalePercent; }
    int getAppliedScalePercent() const noexcept { return appliedScalePercent; }
    float getHostScaleFactor() const noexcept { return hostScaleFactor; }

    // ---- keyboard row (OrvexSynthAudioProcessorEditor_Scale.cpp) ----
    // Shows or hides the row (one function for every switch of it); stores "ShowKeyboard" when it
    // changes and releases held notes when hiding.
    void setKeyboardShown (bool show);
    bool isKeyboardShown() const noexcept { return showKeyboard; }

    // ---- refresh (OrvexSynthAudioProcessorEditor_Refresh.cpp) ----
    void updateKeyboardChannel();
    void updateMidiLearnStatus();
    void updateUndoRedoButtons();
    void refreshAccountState();
    // One tick of the refresh timer (public for the benchmark).
    void refreshTick();
    // Prepares the next sound-design tab for its first visit at the window's scale, if one is due
    // (OX4Refresh::TabWarmUp): the shown window's full ticks call it, so that the first click on
    // a tab finds its shadows made.
    void warmUpNextTab();
    // The panel that the tick refreshes (not owned; null for none).
    void setRefreshedPanel (RefreshedPanel* panel) noexcept { refreshedPanel = panel; }

    // ---- children, for the panels that take their places and for tests ----
    HeaderComponent& getHeader() noexcept { return header; }
    HeaderTransport& getTransport() noexcept { return transport; }
    HeaderUndoRedo& getUndoRedo() noexcept { return undoRedo; }
    OutputMeter& getOutputMeter() noexcept { return outputMeter; }
    StatusBanner& getStatusBanner() noexcept { return statusBanner; }
    UiScaleGrip& getScaleGrip() noexcept { return scaleGrip; }
    OX4Keyboard& getKeyboard() noexcept { return keyboard; }
    juce::Slider& getMasterKnob() noexcept { return masterKnob; }
    juce::Label& getMasterLabel() noexcept { return masterLabel; }
    juce::TextButton& getMenuButton() noexcept { return menuButton; }
    AdvancedDrawer& getAdvancedDrawer() noexcept { return advancedDrawer; }

    // ---- presets, part rack and MENU (OrvexSynthAudioProcessorEditor_Presets.cpp) ----
    // The preset browser in its floating window; nothing while one is open.
    void openLoadPresetDialog();
    void closeLoadPresetDialog();
    LoadPresetDialog* getLoadPresetDialog() const noexcept { return loadPresetDialog.get(); }
    // The MENU call-out.
    void showSettingsCallOut();
    juce::Component* getSettingsCallOut() const noexcept { return settingsCallOut.getComponent(); }
    PresetActions& getPresetActions() noexcept { return presetActions; }
    PresetDialogs& getPresetDialogs() noexcept { return presetDialogs; }
    ChannelRack& getRack() noexcept { return rack; }

    // ---- assistant (OrvexSynthAudioProcessorEditor_Assistant.cpp) ----
    // The account overlay over the whole editor; at most one.
    void openAccountDialog();
    void closeAccountDialog();
    // "Help and feedback" in a floating window of its own; at most one.
    void openFeedbackDialog();
    void closeFeedbackDialog();
    // The sound-design tab that the assistant shows or leaves (3 is AI, where the prompt is).
    void setAssistantTab (int tab);
    int getAssistantTab() const noexcept;
    PromptPanel& getPromptPanel() noexcept { return promptPanel; }
    AssistantActions& getAssistantActions() noexcept { return *assistantActions; }
    AccountLoginDialog* getAccountDialog() noexcept { return accountDialog.get(); }
    FeedbackDialog* getFeedbackDialog() noexcept { return feedbackDialog.get(); }

private:
    void timerCallback() override;
    void setUpAssistant();
    void showPromptPanelForTab();
    void refreshAssistant();
    void refreshPanel (bool wasHidden);

    // Construction and layout, one concern each.
    void setUpHeaderRow();
    void setUpMasterKnob();
    void setUpSoundDesign();
    void setUpKeyboardRow();
    void setUpScaleGrip();
    void applyStoredSettings();
    OX4EditorLayout::Input layoutInput() const;
    void placeHeaderRow();
    void placeContentArea();
    void restoreLogicalSize();

    // Refresh counters.
    OX4Refresh::TickCounter ticks;
    int appliedScalePercent = 100;
    bool restorePending = false;

    OrvexSynthAudioProcessor& processor;
    OX4LookAndFeel lookAndFeel;
    std::unique_ptr<DelayedTooltipWindow> tooltipWindow;

    // Header row.
    const int headerLogoWidth;
    const int headerNameWidth;
    HeaderComponent header;
    OX4Keyboard keyboard;
    HeaderTransport transport;
    HeaderUndoRedo undoRedo;
    OX4Refresh::MidiLearnWatch learnWatch;
    bool showKeyboard = true;
    ColumnPlate columnPlate;
    HeaderShadow headerShadow;
    StatusBanner statusBanner;
    OutputMeter outputMeter;

    // The sound-design panel in its drawer; its tab strip stands in the header row.
    AdvancedDrawer advancedDrawer { processor };

    // Scale.
    UiScaleGrip scaleGrip;
    int uiScalePercent = 100;
    float hostScaleFactor = 1.0f;

    // MASTER and MENU.
    PopupSafeMouse<juce::Slider> masterKnob;
    juce::Label masterLabel;
    std::unique_ptr<GestureSafeSliderAttachment> masterAttachment;
    std::unique_ptr<OX4ParamMenu::Binder> masterMenuBinder;
    PopupSafeMouse<juce::TextButton> menuButton;

    // Floating dialog windows (empty while closed); the dialogs themselves are owned beside them.
    std::unique_ptr<ScaledFloatingHost> loadPresetHost;
    std::unique_ptr<ScaledFloatingHost> feedbackHost;

    // Processor values read on every tick, and the refreshed panel.
    std::atomic<float>* mpeEnabledValue = nullptr;
    RefreshedPanel* refreshedPanel = nullptr;
    OX4Refresh::PanelRefreshGate panelGate;
    OX4Refresh::TabWarmUp tabWarmUp;

    OX4EditorLayout::Bounds layout;

    // Presets, part rack and MENU.
    void setUpPresetPieces();
    // Stores what the open browser shows (search, chip, favourites, scroll, selection); every way
    // of closing it does this first.
    void storeLoadPresetViewState();
    void closeLoadPresetDialogSoon();
    PresetActions presetActions { processor };
    PresetDialogs presetDialogs { *this, presetActions };
    ChannelRack rack { processor };
    std::unique_ptr<LoadPresetDialog> loadPresetDialog;
    juce::Component::SafePointer<juce::Component> settingsCallOut;

    // Assistant: the prompt panel, its actions, and the account and feedback dialogs (empty while
    // closed). The actions use the panel and the banner, so they are declared after them.
    PromptPanel promptPanel;
    std::unique_ptr<AssistantActions> assistantActions;
    std::unique_ptr<AccountLoginDialog> accountDialog;
    std::unique_ptr<FeedbackDialog> feedbackDialog;
    OX4Refresh::PromptFollower promptFollower;
    std::optional<AccountShown> lastAccountShown;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvexSynthAudioProcessorEditor)
};
