// The editor's scale (user choice, display fit and host factor) and the keyboard row, whose
// height changes the fit.

#include "ui/editor/OrvexSynthAudioProcessorEditor.h"

#include "processor/PluginProcessor.h"
#include "processor/persistence/UserSettings.h"
#include "ui/editor/scale/UiScale.h"

namespace
{
// The work area of the display that holds the editor (the main display as fallback); none when
// no display is known.
std::optional<juce::Rectangle<int>> workAreaFor (const juce::Component& editor)
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto* display = displays.getDisplayForRect (editor.getScreenBounds());
    if (display == nullptr)
        display = displays.getPrimaryDisplay();
    if (display == nullptr)
        return std::nullopt;
    return display->userArea;
}
} // namespace

int OrvexSynthAudioProcessorEditor::getFitScalePercent() const
{
    return OX4Scale::fitPercent (workAreaFor (*this), OX4EditorLayout::logicalHeight (showKeyboard), hostScaleFactor);
}

float OrvexSynthAudioProcessorEditor::getEffectiveScale() const
{
    return OX4Scale::effectiveScale (getFitScalePercent(), uiScalePercent, hostScaleFactor);
}

void OrvexSynthAudioProcessorEditor::applyScale()
{
    appliedScalePercent = OX4Scale::appliedPercent (getFitScalePercent(), uiScalePercent);
    const float s = static_cast<float> (appliedScalePercent) * hostScaleFactor / 100.0f;
    // The framework's own handling: a uniform transform, and the host hears of the new size.
    juce::AudioProcessorEditor::setScaleFactor (s);
    for (auto* host : { loadPresetHost.get(), feedbackHost.get() })
        if (host != nullptr && host->isOnDesktop())
            host->setScaleAround (s, host->getBounds().getCentre());
}

void OrvexSynthAudioProcessorEditor::setScaleFactor (float newScale)
{
    hostScaleFactor = OX4Scale::sanitiseHostScale (newScale);
    applyScale();
}

void OrvexSynthAudioProcessorEditor::parentHierarchyChanged()
{
    if (OX4Scale::appliedPercent (getFitScalePercent(), uiScalePercent) != appliedScalePercent)
        applyScale();
}

void OrvexSynthAudioProcessorEditor::setUiScale (int percent, bool persist)
{
    const int c = OX4Scale::clampPercent (percent);
    if (c != uiScalePercent)
    {
        uiScalePercent = c;
        applyScale();
    }
    // The store writes the file only when the value differs from the one it holds.
    if (persist)
        setUiScaleSetting (c);
}

void OrvexSynthAudioProcessorEditor::setKeyboardShown (bool show)
{
    if (show == showKeyboard)
        return;
    showKeyboard = show;
    keyboard.setVisible (show);
    if (! show)
        processor.getKeyboardState().allNotesOff (0);
    setShowKeyboardSetting (show);
    setSize (OX4EditorLayout::kWidth, OX4EditorLayout::logicalHeight (show));
    if (OX4Scale::appliedPercent (getFitScalePercent(), uiScalePercent) != appliedScalePercent)
        applyScale();
}
