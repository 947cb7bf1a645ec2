/*
 * Runs the save, export and import conversations around presets. Each open method puts a question
 * or a file chooser through the replaceable ask and chooseFile functions and returns at once; the
 * answer arrives later in a callback. finishSaveDialog and confirmPresetOverwrite then either hand
 * the work straight to PresetActions or, when the target file exists, put an overwrite question in
 * between. The open windows and the chooser are kept in members, because nothing else holds them
 * while the user decides.
 */
#include "ui/editor/presets/PresetDialogs.h"

#include "platform/UserFolders.h"
#include "processor/PluginProcessor.h"
#include "processor/persistence/PresetFiles.h"

PresetDialogs::PresetDialogs (juce::Component& e, PresetActions& a) : editor (e), actions (a)
{
    ask = [this] (const Question& question, Answer answer) { showAlert (question, std::move (answer)); };
    chooseFile = [this] (const juce::String& title, const juce::File& initial, bool saving, FileAnswer answer)
    {
        launchChooser (title, initial, saving, std::move (answer));
    };
}

PresetDialogs::~PresetDialogs() = default;

// Shows the question in a modal alert window and passes on the pressed button's result with the
// field texts in the order of question.fields.
void PresetDialogs::showAlert (const Question& question, Answer answer)
{
    auto window = std::make_unique<juce::AlertWindow> (question.title, question.message,
                                                       question.questionIcon ? juce::MessageBoxIconType::QuestionIcon
                                                                             : juce::MessageBoxIconType::NoIcon,
                                                       &editor);
    for (const auto& field : question.fields)
        window->addTextEditor (field, {}, {});
    window->addButton (question.confirmText, 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    // The plain pointer is taken before the move; the callback uses it both to read the fields and
    // to recognise its own window.
    auto* raw = window.get();
    // A question with text fields goes to the save slot and one without to the overwrite slot.
    // Storing a window destroys the one the slot held before.
    auto& slot = question.fields.isEmpty() ? overwriteWindow : savePresetWindow;
    slot = std::move (window);
    juce::WeakReference<PresetDialogs> weak (this);
    const auto fields = question.fields;
    // The closing false leaves deletion to the slot's unique_ptr; with true the modal manager
    // would delete the window as well.
    raw->enterModalState (true, juce::ModalCallbackFunction::create ([weak, raw, fields, answer] (int result)
    {
        auto* self = weak.get();
        // The callback can come after its window was replaced or closed. If neither slot still
        // holds raw, the answer is dropped before raw is dereferenced.
        if (self == nullptr || (self->savePresetWindow.get() != raw && self->overwriteWindow.get() != raw))
            return;
        // The texts are copied out before answer runs, since the handlers reset the slot and so
        // destroy the window.
        juce::StringArray texts;
        for (const auto& field : fields)
            texts.add (raw->getTextEditorContents (field));
        answer (result, texts);
    }), false);
}

void PresetDialogs::launchChooser (const juce::String& title, const juce::File& initial, bool saving, FileAnswer answer)
{
    // launchAsync returns at once, so the chooser has to stay in a member until its result is in.
    presetFileChooser = std::make_unique<juce::FileChooser> (title, initial, "*.ox4preset;*.json", true);
    const int flags = saving ? juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::warnAboutOverwriting
                                   | juce::FileBrowserComponent::canSelectFiles
                             : juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    juce::WeakReference<PresetDialogs> weak (this);
    // A cancelled chooser still calls back, with an empty File, so the handlers test for that
    // themselves.
    presetFileChooser->launchAsync (flags, [weak, answer] (const juce::FileChooser& chooser)
    {
        if (weak.get() != nullptr)
            answer (chooser.getResult());
    });
}

void PresetDialogs::openSaveDialog()
{
    Question question;
    question.title = "Save Preset";
    question.message = "Name this patch. Tags are comma-separated.";
    question.fields = { "name", "tags" };
    question.confirmText = "Save";
    juce::WeakReference<PresetDialogs> weak (this);
    ask (question, [weak] (int result, const juce::StringArray& texts)
    {
        if (auto* self = weak.get())
            self->finishSaveDialog (result, texts);
    });
}

void PresetDialogs::finishSaveDialog (int result, const juce::StringArray& texts)
{
    // Cancel becomes an empty name and leaves by the same return as a blank one. Trimming comes
    // last, so "  Pad  " is saved as "Pad" and spaces alone count as no name.
    const auto name = result == 1 ? withoutControlCharacters (texts[0]).trim() : juce::String();
    const auto tagsText = result == 1 ? texts[1] : juce::String();
    // The save window closes here, before an overwrite question can open. The name and tags are
    // copies and outlive it.
    savePresetWindow.reset();
    if (name.isEmpty())
        return;
    const auto target = actions.userPresetFileFor (name);
    if (target != juce::File() && target.existsAsFile())
    {
        juce::WeakReference<PresetDialogs> weak (this);
        // Name and tags are captured by value, because the answer normally comes after this method
        // has returned.
        askOverwrite (name, [weak, name, tagsText]
        {
            if (auto* self = weak.get())
                self->actions.saveUserPreset (name, tagsText);
        });
        return;
    }
    actions.saveUserPreset (name, tagsText);
}

void PresetDialogs::askOverwrite (const juce::String& name, std::function<void()> overwrite)
{
    Question question;
    question.title = "Overwrite Preset";
    question.message = "A preset named \"" + name + "\" already exists in your saved presets. Overwrite it?";
    question.confirmText = "Overwrite";
    question.questionIcon = true;
    juce::WeakReference<PresetDialogs> weak (this);
    // The overwrite function runs for result 1; with Cancel the window closes and nothing is
    // written.
    ask (question, [weak, overwrite] (int result, const juce::StringArray&)
    {
        auto* self = weak.get();
        if (self == nullptr)
            return;
        self->overwriteWindow.reset();
        if (result == 1)
            overwrite();
    });
}

void PresetDialogs::openExportChooser()
{
    // The sound is captured before the chooser opens, so edits made while it is open do not reach
    // the exported file.
    const auto snapshot = actions.getProcessor().captureEditSnapshot ("Exported");
    const auto folder = OX4Platform::fileChooserFolder();
    const auto initial = folder == juce::File() ? juce::File ("OX-4_preset.ox4preset")
                                                : folder.getChildFile ("OX-4_preset.ox4preset");
    juce::WeakReference<PresetDialogs> weak (this);
    chooseFile ("Export preset...", initial, true, [weak, snapshot] (const juce::File& file)
    {
        if (auto* self = weak.get(); self != nullptr && file != juce::File())
            self->actions.writeExportFile (file, snapshot);
    });
}

void PresetDialogs::openImportChooser()
{
    juce::WeakReference<PresetDialogs> weak (this);
    // Cancel is passed on as an empty file, which confirmPresetOverwrite ignores.
    chooseFile ("Import preset...", OX4Platform::fileChooserFolder(), false, [weak] (const juce::File& file)
    {
        if (auto* self = weak.get())
            self->confirmPresetOverwrite (file);
    });
}

void PresetDialogs::confirmPresetOverwrite (const juce::File& chosen)
{
    if (chosen == juce::File())
        return;
    // The file is read once, now: the question names the preset of these bytes, and "Overwrite"
    // writes these same bytes, whatever the file holds by the time the user answers.
    auto read = std::make_shared<const PresetActions::ImportRead> (actions.readImport (chosen));
    if (read->target != juce::File() && read->target.existsAsFile())
    {
        juce::WeakReference<PresetDialogs> weak (this);
        // The question names the file that would be replaced, which can differ from the chosen
        // file's name. The shared pointer keeps the read contents alive until the answer.
        askOverwrite (presetNameFromFileName (read->target.getFileNameWithoutExtension()), [weak, read]
        {
            if (auto* self = weak.get())
                self->actions.importPreset (*read);
        });
        return;
    }
    actions.importPreset (*read);
}
