// Undo and redo after every way a sound gets its name: the header's "<" and ">", a load from the
// browser, an import, a save and an AI result. After each step the header, the rack, the
// browser's LOADED row, the part's prompt and the prompt panel agree with the sound. An AI result
// that arrives after the window was closed names its sound as well.

#include "ui/editor/OrvexSynthAudioProcessorEditor.h"

#include "cloud/support/LocalService.h"
#include "common/MessageLoop.h"
#include "common/TemporaryHome.h"
#include "processor/PluginProcessor.h"
#include "processor/persistence/PresetFiles.h"
#include "processor/persistence/PresetLibrary.h"
#include "ui/editor/presets/PresetBrowserModel.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
// What the user sees of the edited part, and the sound itself.
struct Shown
{
    juce::String name, header, rackRow, loadedRow, prompt, promptPanel;
    float cutoff = 0.0f;
};

class UndoOfNames : public ::testing::Test
{
protected:
    // A fresh instance: the default sound in part 0, signed in to the local service.
    void SetUp() override
    {
        TearDown();
        service.reset();
        processor = std::make_unique<OrvexSynthAudioProcessor> (service.endpoint());
        ASSERT_TRUE (pumpMessagesUntil ([this] { return processor->hasHandledStartupMessage(); }, 60000));
        processor->getAccountState().token = "tok";
        processor->getAccountState().markRefreshed();
        editor = std::make_unique<OrvexSynthAudioProcessorEditor> (*processor);
        editor->setAssistantTab (AssistantActions::kAiTab);
        ASSERT_EQ (processor->getPartPresetName (0), "Warm Tine EP");
    }

    void TearDown() override
    {
        editor.reset();
        processor.reset();
    }

    // The full refresh of the hidden editor comes every 30th tick.
    void refresh()
    {
        for (int i = 0; i < 31; ++i)
            editor->refreshTick();
    }

    Shown shown()
    {
        refresh();
        Shown s;
        const int part = processor->getEditedPart();
        s.name = processor->getPartPresetName (part);
        s.header = editor->getTransport().getShownText();
        s.rackRow = editor->getRack().getRow (part).getNameLabel().getText();
        const auto& actions = editor->getPresetActions();
        for (const auto& entry : scanPresetLibrary (processor->getPresetsRoot()))
            if (isLoadedPresetEntry (entry, actions.getTrackedFile(), actions.getTrackedName()))
                s.loadedRow = entry.name;
        s.prompt = processor->getLastPromptSlots().get (part);
        s.promptPanel = editor->getPromptPanel().getPromptEditor().getText();
        s.cutoff = processor->getPartParamById (part, "filterCutoff", -1.0f);
        return s;
    }

    // What the user should see of a sound named `name` with `prompt` in the library.
    static void expectAgrees (const Shown& s, const Shown& expected)
    {
        EXPECT_EQ (s.name, expected.name);
        EXPECT_EQ (s.header, expected.name);
        EXPECT_EQ (s.rackRow, expected.name);
        EXPECT_EQ (s.loadedRow, expected.loadedRow);
        EXPECT_EQ (s.prompt, expected.prompt);
        EXPECT_EQ (s.promptPanel, expected.prompt);
        EXPECT_FLOAT_EQ (s.cutoff, expected.cutoff);
    }

    bool press (bool redo)
    {
        const auto modifiers = redo ? juce::ModifierKeys (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier)
                                    : juce::ModifierKeys (juce::ModifierKeys::ctrlModifier);
        return editor->keyPressed (juce::KeyPress ('Z', modifiers, 0));
    }

    // Ctrl+Z shows `before` again, then Ctrl+Shift+Z shows `after`.
    void expectUndoAndRedo (const Shown& before, const Shown& after)
    {
        EXPECT_TRUE (press (false));
        {
            SCOPED_TRACE ("undo");
            expectAgrees (shown(), before);
        }
        EXPECT_TRUE (press (true));
        {
            SCOPED_TRACE ("redo");
            expectAgrees (shown(), after);
        }
    }

    void turnCutoff (float value)
    {
        processor->beginUndoableEdit();
        processor->setPartParam (processor->getEditedPart(), "filterCutoff", value);
        processor->endUndoableEdit ({});
    }

    juce::File anotherFactoryPreset()
    {
        for (const auto& entry : scanPresetLibrary (processor->getPresetsRoot()))
            if (entry.isFactory && entry.name != "Warm Tine EP")
                return entry.file;
        return {};
    }

    juce::ScopedJuceInitialiser_GUI gui;
    TemporaryHome home;
    LocalService& service = LocalService::shared();
    std::unique_ptr<OrvexSynthAudioProcessor> processor;
    std::unique_ptr<OrvexSynthAudioProcessorEditor> editor;
};

TEST_F (UndoOfNames, UndoAndRedoRestoreTheNameAndPromptOfEachSound)
{
    struct Case
    {
        const char* path;
        std::function<void()> name;
    };
    const Case cases[] = {
        { "header >", [this] { editor->getTransport().onNext(); } },
        { "header <", [this] { editor->getTransport().onPrevious(); } },
        { "browser", [this]
          {
              editor->openLoadPresetDialog();
              ASSERT_NE (editor->getLoadPresetDialog(), nullptr);
              editor->getLoadPresetDialog()->onLoad (anotherFactoryPreset());
              pumpMessagesUntil ([this] { return editor->getLoadPresetDialog() == nullptr; }, 5000);
          } },
        { "import", [this]
          {
              const auto file = home.getFolder().getChildFile ("Dust Organ.ox4preset");
              ASSERT_TRUE (file.replaceWithText (writePresetJson ("Dust Organ", "dusty organ, warm", { { "filterCutoff", 432.0f } }, {}, 0)));
              ASSERT_TRUE (editor->getPresetActions().importPresetFile (file));
          } },
        { "save", [this] { ASSERT_TRUE (editor->getPresetActions().saveUserPreset ("My Tine", {})); } },
        { "AI result", [this]
          {
              service.routeJson (AICloudClient::kGeneratePath,
                                 jsonObject ({ { "status", "success" }, { "suggested_preset_name", "Cloud Glass Sound" },
                                               { "parameters", jsonObject ({ { "filter", jsonObject ({ { "cutoff", 900.0 } }) } }) } }));
              editor->getAssistantActions().generatePrompt ("glassy pad, airy");
              ASSERT_TRUE (pumpMessagesUntil ([this] { return ! processor->isAiBusy(); }, 15000));
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path);
        SetUp();
        if (HasFatalFailure())
            return;
        // An edit first, so that a save names a sound that has a step before it: undoing the save
        // takes back the edit, every other path's undo comes back to the edited sound.
        const auto start = shown();
        turnCutoff (1500.0f);
        const auto before = juce::String (c.path) == "save" ? start : shown();
        ASSERT_EQ (before.name, "Warm Tine EP");
        ASSERT_EQ (before.loadedRow, "Warm Tine EP");
        ASSERT_TRUE (before.prompt.isNotEmpty()) << "the default sound's description";

        c.name();
        auto after = shown();
        ASSERT_NE (after.name, before.name);
        EXPECT_EQ (after.header, after.name);
        after.loadedRow = after.name == "Cloud Glass Sound" ? juce::String() : after.name;   // no file holds an AI sound
        if (juce::String (c.path) == "AI result")
            after.prompt = "glassy pad, airy";
        after.promptPanel = after.prompt;

        expectUndoAndRedo (before, after);
    }
}

TEST_F (UndoOfNames, AnAiResultNamesItsSoundWhenTheWindowClosedDuringTheRequest)
{
    struct Case
    {
        const char* request;
        bool refine;
        const char* prompt;
    };
    const Case cases[] = { { "GENERATE", false, "glassy pad, airy" }, { "REFINE", true, "glassier, more air" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.request);
        SetUp();
        if (HasFatalFailure())
            return;
        const auto before = shown();
        service.routeJson (AICloudClient::kGeneratePath,
                           jsonObject ({ { "status", "success" }, { "suggested_preset_name", "Cloud Glass Sound" },
                                         { "parameters", jsonObject ({ { "filter", jsonObject ({ { "cutoff", 900.0 } }) } }) } }));
        auto& actions = editor->getAssistantActions();
        if (c.refine)
            actions.refinePrompt (c.prompt);
        else
            actions.generatePrompt (c.prompt);
        // Closed before any message runs, so before the result can arrive.
        editor.reset();
        ASSERT_TRUE (processor->isAiBusy());
        ASSERT_TRUE (pumpMessagesUntil ([this] { return ! processor->isAiBusy() && ! processor->getParameterRamp().isRunning(); }, 15000));
        EXPECT_EQ (processor->getPartPresetName (0), "Cloud Glass Sound");

        // The reopened window shows the new sound, and undo and redo step between the two.
        editor = std::make_unique<OrvexSynthAudioProcessorEditor> (*processor);
        editor->setAssistantTab (AssistantActions::kAiTab);
        const Shown after { "Cloud Glass Sound", {}, {}, {}, c.prompt, c.prompt, 900.0f };
        expectAgrees (shown(), after);
        expectUndoAndRedo (before, after);
    }
}
} // namespace
