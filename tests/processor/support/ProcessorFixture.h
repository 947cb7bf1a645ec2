#pragma once

// A processor built in the test process with the framework's message manager, and helpers that
// read what the processor holds.

#include "processor/PluginProcessor.h"
#include "HostTestSupport.h"
#include "common/TemporaryHome.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

// The default sound in part 0 with sixteen voices, one core and its effect slots emptied unless
// effects is set, as the output tests play it.
inline void loadDefaultSoundPart (OrvexSynthAudioProcessor& p, bool effects)
{
    p.setMulticore (false);
    p.selectEditedPart (0);
    p.loadDefaultSound();
    p.setPartParam (0, "polyVoices", 3.0f);
    if (! effects)
        for (int slot = 1; slot <= 8; ++slot)
            p.setPartParam (0, "fxSlot" + juce::String (slot), 0.0f);
}

class ProcessorFixture : public ::testing::Test
{
protected:
    TemporaryHome home;   // the processor's per-user files go to a folder of the test's own
    juce::ScopedJuceInitialiser_GUI gui;
    std::unique_ptr<OrvexSynthAudioProcessor> owned = std::make_unique<OrvexSynthAudioProcessor>();
    OrvexSynthAudioProcessor& processor = *owned;

    // The live value (what the part engine reads) of a per-part parameter.
    float live (int part, const char* identifier)
    {
        auto* engine = processor.getPartEngine (part);
        return engine->paramIndex.values[(size_t) engine->paramIndex.columnOf (identifier)];
    }

    // A per-part parameter's default in real units.
    float defaultOf (const char* identifier)
    {
        const auto* definition = processor.findPatchParam (identifier);
        return definition->getNormalisableRange().snapToLegalValue (definition->convertFrom0to1 (definition->getDefaultValue()));
    }

    int revisionOf (int part) { return processor.getPartEngine (part)->paramBuffers.revision.load(); }

    // One block of the given size, as a host would run it.
    void runBlock (int samples = 256)
    {
        juce::AudioBuffer<float> buffer (2, samples);
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
    }
};

// Records what the host hears of parameter changes: values, gesture brackets and the thread.
struct HostRecorder : public juce::AudioProcessorListener
{
    struct Event
    {
        char kind;    // 'v' value, 'b' gesture begin, 'e' gesture end
        int index;
        float value;
        bool onMessageThread;
    };
    std::vector<Event> events;
    juce::CriticalSection lock;

    static bool onMessageThread()
    {
        auto* mm = juce::MessageManager::getInstanceWithoutCreating();
        return mm != nullptr && mm->isThisTheMessageThread();
    }
    void add (Event e)
    {
        const juce::ScopedLock scope (lock);
        events.push_back (e);
    }
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        add ({ 'v', index, value, onMessageThread() });
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        add ({ 'b', index, 0.0f, onMessageThread() });
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        add ({ 'e', index, 0.0f, onMessageThread() });
    }
    // The kinds of the events of one parameter, in order ("bve" for one value inside a gesture).
    std::string kindsOf (int index)
    {
        const juce::ScopedLock scope (lock);
        std::string kinds;
        for (const auto& e : events)
            if (e.index == index)
                kinds += e.kind;
        return kinds;
    }
};
