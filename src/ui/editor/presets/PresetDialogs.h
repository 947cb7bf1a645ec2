#pragma once

#include "ui/editor/presets/PresetActions.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// The windows around the preset operations: the "Save Preset" and "Overwrite Preset" alert
// windows and the export and import file choosers (zenity or kdialog where installed, else the
// framework's own dialog). Owned by the editor; every answer holds a weak reference and is
// dropped once the owner is gone.
class PresetDialogs
{
public:
    // A question put to the user: title, message, text fields (by name), buttons (result 1, then 0).
    struct Question
    {
        juce::String title, message;
        juce::StringArray fields;
        juce::String confirmText;
        bool questionIcon = false;
    };
    using Answer = std::function<void (int result, const juce::StringArray& fieldTexts)>;
    using FileAnswer = std::function<void (const juce::File&)>;

    PresetDialogs (juce::Component& editor, PresetActions& actions);
    ~PresetDialogs();

    // The windows that put questions and choose files. Tests replace them with stand-ins that
    // answer at once; the defaults open alert windows and file choosers.
    std::function<void (const Question&, Answer)> ask;
    std::function<void (const juce::String& title, const juce::File& initial, bool saving, FileAnswer)> chooseFile;

    void openSaveDialog();
    void openExportChooser();
    void openImportChooser();

    // The answer handlers (the choosers' and the questions' results).
    void finishSaveDialog (int result, const juce::StringArray& fieldTexts);
    void confirmPresetOverwrite (const juce::File& chosen);

private:
    void askOverwrite (const juce::String& name, std::function<void()> overwrite);
    void showAlert (const Question& question, Answer answer);
    void launchChooser (const juce::String& title, const juce::File& initial, bool saving, FileAnswer answer);

    juce::Component& editor;
    PresetActions& actions;
    std::unique_ptr<juce::AlertWindow> savePresetWindow, overwriteWindow;
    std::unique_ptr<juce::FileChooser> presetFileChooser;

    JUCE_DECLARE_WEAK_REFERENCEABLE (PresetDialogs)
};
