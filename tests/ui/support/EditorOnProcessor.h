#pragma once

// One processor for the whole test program, with its per-user files in a temporary home of the
// program's own; every test opens a fresh editor on it, as a host does when the window is opened
// again.

#include "ui/editor/OrvexSynthAudioProcessorEditor.h"

#include "common/MessageLoop.h"
#include "common/TemporaryHome.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <memory>

namespace OX4Test
{
class EditorOnProcessor : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        home = std::make_unique<TemporaryHome>();
        processor = std::make_unique<OrvexSynthAudioProcessor>();
        ASSERT_TRUE (pumpMessagesUntil ([] { return processor->hasHandledStartupMessage(); }, 60000));
    }

    static void TearDownTestSuite()
    {
        processor.reset();
        home.reset();
    }

    void SetUp() override { editor = std::make_unique<OrvexSynthAudioProcessorEditor> (*processor); }
    void TearDown() override { editor.reset(); }

    static inline std::unique_ptr<TemporaryHome> home;
    static inline std::unique_ptr<OrvexSynthAudioProcessor> processor;
    std::unique_ptr<OrvexSynthAudioProcessorEditor> editor;
};
} // namespace OX4Test
