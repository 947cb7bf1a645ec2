// The editor's 33 ms refresh: the only place where the window reads the processor.

#include "ui/editor/OrvexSynthAudioProcessorEditor.h"

#include "platform/WindowEvents.h"
#include "processor/PluginProcessor.h"
#include "ui/editor/desktop/ShowingOnScreen.h"
#include "ui/editor/scale/UiScale.h"
#include "ui/foundation/WarmUpCanvas.h"

void OrvexSynthAudioProcessorEditor::timerCallback()
{
    refreshTick();
    // Clicks and uncovered areas that a wait for a reply (the tick's own window-state query
    // among them) left in the window system's queue reach their windows now, not when the
    // pointer next moves. Last, as a delivered event may close the window.
    OX4Platform::deliverStrandedWindowEvents();
}

void OrvexSynthAudioProcessorEditor::refreshTick()
{
    updateKeyboardChannel();

    const auto tick = ticks.next (OX4Desktop::isShowingOnScreen (*this));
    if (! tick.full)
    {
        // While hidden: MIDI learn and the part meters only.
        updateMidiLearnStatus();
        if (refreshedPanel != nullptr)
            refreshedPanel->drainMeters();
        return;
    }

    if (tick.checkAccountAndScale)
    {
        refreshAccountState();
        // The window may have moved to a display of another size.
        if (OX4Scale::appliedPercent (getFitScalePercent(), uiScalePercent) != appliedScalePercent)
            applyScale();
    }

    updateMidiLearnStatus();
    updateUndoRedoButtons();
    refreshAccountState();
    refreshAssistant();
    transport.setPatchName (processor.getPartPresetName (processor.getEditedPart()));
    rack.refreshRows();
    presetActions.trackPresetName (processor.getPartPresetName (processor.getEditedPart()));
    refreshPanel (tick.wasHidden);
    warmUpNextTab();
}

void OrvexSynthAudioProcessorEditor::warmUpNextTab()
{
    // The scale of the window's pixels: the editor's transform and the display's own factor.
    auto* peer = getPeer();
    const float scale = juce::Component::getApproximateScaleFactorForComponent (this)
                        * (peer != nullptr ? static_cast<float> (peer->getPlatformScaleFactor()) : 1.0f);
    const auto tab = tabWarmUp.next (scale, advancedDrawer.getPanel().getCurrentTab());
    if (! tab.has_value())
        return;
    if (*tab == SoundDesignTab::ai)
        WarmUpCanvas (scale).paint (promptPanel);
    else
        advancedDrawer.warmUpTab (*tab, scale);
}

void OrvexSynthAudioProcessorEditor::refreshPanel (bool wasHidden)
{
    if (refreshedPanel == nullptr)
        return;
    if (wasHidden)
    {
        refreshedPanel->refreshFromProcessor();
        return;
    }
    if (refreshedPanel->takeParamsDirty())
        refreshedPanel->onParamsChanged();
    // The full refresh is the costly one: only after a change, once more after it, and at least
    // every 300 ticks.
    if (! panelGate.needsFullRefresh (processor.getEditedPart(), processor.getProcessorRevision(),
                                      refreshedPanel->layoutSignature()))
    {
        refreshedPanel->refreshLight();
        return;
    }
    const auto before = refreshedPanel->layoutSignature();
    refreshedPanel->refreshFromProcessor();
    panelGate.fullRefreshDone (before, refreshedPanel->layoutSignature());
}

void OrvexSynthAudioProcessorEditor::updateKeyboardChannel()
{
    if (mpeEnabledValue == nullptr)
        mpeEnabledValue = processor.getParameterTree().getRawParameterValue ("mpeEnabled");
    const bool mpeOn = mpeEnabledValue != nullptr && mpeEnabledValue->load() > 0.5f;
    const int channel = keyboardChannelFor (processor.getEditedPart(), mpeOn);
    // The framework keyboard releases the keys it holds on the old channel first.
    if (channel != keyboard.getMidiChannel())
        keyboard.setMidiChannel (channel);
}

void OrvexSynthAudioProcessorEditor::updateMidiLearnStatus()
{
    auto& router = processor.getParameterRouter();
    const auto lowestController = [&router] (const juce::String& identifier) {
        const int index = router.indexOf (identifier);
        if (index < 0)
            return -1;
        for (int c = 0; c < ParameterRouter::kControllers; ++c)
            if (router.bindingOf (c) == index)
                return c;
        return -1;
    };
    const auto result = learnWatch.update (router.getPendingLearnParamId(), juce::Time::getMillisecondCounter(),
                                           lowestController);
    if (result.message.has_value())
        statusBanner.show (result.message->kind, result.message->text, {}, {}, result.message->autoHideMs);
    if (result.timedOut)
        router.cancelLearn();
}

void OrvexSynthAudioProcessorEditor::updateUndoRedoButtons()
{
    const auto* history = processor.getUndoHistory (processor.getEditedPart());
    const auto enablement = history != nullptr ? OX4Refresh::undoRedoEnablement (history->size(), history->getCursor())
                                               : OX4Refresh::UndoEnablement {};
    undoRedo.setEnablement (enablement.undo, enablement.redo);
}

void OrvexSynthAudioProcessorEditor::refreshAccountState()
{
    auto& account = processor.getAccountState();
    const bool signedIn = account.isSignedIn();
    const double used = account.usedPct.load();
    header.setAccountState (signedIn, ! signedIn || used < 0.0 ? -1.0 : used);
}
