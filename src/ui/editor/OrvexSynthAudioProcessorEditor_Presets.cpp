// The editor's preset browser, preset operations, part rack and MENU call-out: how they are
// connected to the header, the banner and the processor.

#include "ui/editor/OrvexSynthAudioProcessorEditor.h"

#include "processor/PluginProcessor.h"
#include "ui/editor/menu/MenuCallOut.h"
#include "ui/editor/scale/UiScale.h"

// Connects the preset pieces by callbacks: presetActions reports its results to the banner, the
// header and the undo buttons, while the header, MENU and the rack send their requests the other
// way.
void OrvexSynthAudioProcessorEditor::setUpPresetPieces()
{
    presetActions.onBanner = [this] (int kind, const juce::String& text, int autoHideMs)
    {
        statusBanner.show (kind, text, {}, {}, autoHideMs);
    };
    presetActions.onPatchName = [this] (const juce::String& name) { transport.setPatchName (name); };
    presetActions.onUndoStateChanged = [this] { updateUndoRedoButtons(); };
    // Gives presetActions the edited part's preset before the first click on previous or next.
    presetActions.trackPresetName (processor.getPartPresetName (processor.getEditedPart()));

    transport.onPrevious = [this] { presetActions.stepPreset (-1); };
    transport.onNext = [this] { presetActions.stepPreset (1); };
    transport.onNameClicked = [this] { openLoadPresetDialog(); };
    menuButton.onClick = [this] { showSettingsCallOut(); };

    rack.onLoadPresetRequest = [this] (int part)
    {
        // The part is selected first, because the browser marks the edited part's preset as the
        // loaded one. If a browser is already open, only the selection changes.
        processor.selectEditedPart (part);
        openLoadPresetDialog();
    };
    addAndMakeVisible (rack);
}

void OrvexSynthAudioProcessorEditor::openLoadPresetDialog()
{
    if (loadPresetDialog != nullptr)
        return;
    // Held in a local until its handlers are set; the handlers that close the browser ignore calls
    // while the member is still empty.
    auto dialog = std::make_unique<LoadPresetDialog> (processor.getPresetsRoot());
    dialog->listenForOutsidePresses();
    // The host window keeps referring to the dialog, which is why both are kept as members and
    // closed together.
    loadPresetHost = std::make_unique<ScaledFloatingHost> (*dialog, LoadPresetDialog::kWidth, LoadPresetDialog::kHeight);
    loadPresetHost->openAround (getEffectiveScale(), getTopLevelComponent()->getScreenBounds().getCentre());

    juce::Component::SafePointer<OrvexSynthAudioProcessorEditor> editor (this);
    dialog->onLoad = [editor] (const juce::File& file)
    {
        if (editor == nullptr || editor->loadPresetDialog == nullptr)
            return;
        // The view state is captured while the browser still exists; loading comes next and the
        // closing is only posted.
        editor->storeLoadPresetViewState();
        editor->presetActions.readPresetFile (file);
        editor->closeLoadPresetDialogSoon();
    };
    dialog->onClose = [editor]
    {
        if (editor == nullptr || editor->loadPresetDialog == nullptr)
            return;
        editor->storeLoadPresetViewState();
        editor->closeLoadPresetDialogSoon();
    };
    // Marking a favourite or deleting a preset leaves the browser open, so neither handler stores
    // the view state.
    dialog->onFavouriteChanged = [editor] (const juce::File& file, bool favourite)
    {
        if (editor != nullptr)
            editor->presetActions.setFavourite (file, favourite);
    };
    dialog->onDeleted = [editor] (const juce::File& file)
    {
        if (editor != nullptr)
            editor->presetActions.presetDeleted (file);
    };
    // Moving the pointer does not move the dialog, so the host's reference to it stays valid.
    loadPresetDialog = std::move (dialog);

    loadPresetDialog->restoreViewState (processor.getPresetDialogViewState());
    const auto name = processor.getPartPresetName (processor.getEditedPart());
    // The name is tracked first, since getTrackedFile() below is asked for the file that goes with
    // it.
    presetActions.trackPresetName (name);
    loadPresetDialog->setLoadedPreset (presetActions.getTrackedFile(), name);
}

// Does nothing without an open browser, so the destructor can call it unconditionally. It must run
// before the dialog is deleted.
void OrvexSynthAudioProcessorEditor::storeLoadPresetViewState()
{
    // Kept in the processor, so that the browser opens as the user left it, also in the next
    // editor of this instance.
    if (loadPresetDialog != nullptr)
        processor.getPresetDialogViewState() = loadPresetDialog->captureViewState();
}

// Does not store the view state; callers do that beforehand. With nothing open it has no effect,
// so a second posted close does no harm.
void OrvexSynthAudioProcessorEditor::closeLoadPresetDialog()
{
    // The dialog first, then the window it was shown in.
    if (loadPresetHost != nullptr && loadPresetDialog != nullptr)
        loadPresetHost->removeChildComponent (loadPresetDialog.get());
    loadPresetDialog.reset();
    loadPresetHost.reset();
}

void OrvexSynthAudioProcessorEditor::closeLoadPresetDialogSoon()
{
    // The dialog is closed from inside its own handlers (a double-click on its list, its Close
    // button): it is hidden now and deleted once the handler has returned.
    if (loadPresetHost != nullptr)
        loadPresetHost->setVisible (false);
    // The editor may be deleted before the message arrives. Until it does, loadPresetDialog is
    // still set and openLoadPresetDialog() returns without opening another browser.
    juce::Component::SafePointer<OrvexSynthAudioProcessorEditor> editor (this);
    juce::MessageManager::callAsync ([editor]
    {
        if (editor != nullptr)
            editor->closeLoadPresetDialog();
    });
}

// The options carry the keyboard and scale values as they are at this moment; later changes come
// back through the callbacks.
void OrvexSynthAudioProcessorEditor::showSettingsCallOut()
{
    SettingsCallOutOptions options;
    options.menuButtonArea = menuButton.getBounds();
    options.showKeyboard = showKeyboard;
    options.fitPercent = getFitScalePercent();
    options.uiScalePercent = uiScalePercent;
    // The editor does not own the call-out, so each callback checks that the editor still exists.
    juce::Component::SafePointer<OrvexSynthAudioProcessorEditor> editor (this);
    options.onSave = [editor] { if (editor != nullptr) editor->presetDialogs.openSaveDialog(); };
    options.onLoad = [editor] { if (editor != nullptr) editor->openLoadPresetDialog(); };
    options.onExport = [editor] { if (editor != nullptr) editor->presetDialogs.openExportChooser(); };
    options.onImport = [editor] { if (editor != nullptr) editor->presetDialogs.openImportChooser(); };
    options.onKeyboardChanged = [editor] (bool show) { if (editor != nullptr) editor->setKeyboardShown (show); };
    // True has the chosen size stored as well as applied.
    options.onSizeChosen = [editor] (int percent) { if (editor != nullptr) editor->setUiScale (percent, true); };
    // The leading :: picks the free function, which this member of the same name would otherwise
    // hide. The box is remembered so that the destructor can dismiss it.
    settingsCallOut = &::showSettingsCallOut (*this, processor, options)->getBox();
}
