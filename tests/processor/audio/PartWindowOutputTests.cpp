// A part whose render steps follow one another without events renders them as one window, with
// one output stage over the window's samples. The same blocks with a pitch bend that changes
// nothing at every step (an event, so each step renders alone) must give the same samples, the
// same part peaks and the same level follower, for the default sound played the ways that
// matter: one note held, one that ends inside a block, a modulation slot that reads the level
// follower, the sound's effects, pan and level moving, and a second note arriving mid-block.

#include "processor/support/ProcessorFixture.h"
#include "params/ParamCatalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace
{
struct OutputWindowCase
{
    const char* name;
    bool effects;
    std::function<void (OrvexSynthAudioProcessor&)> setUp;
    std::function<void (OrvexSynthAudioProcessor&, juce::MidiBuffer&, int block)> atBlock;
};

constexpr int kOutputBlock = 256;
constexpr int kOutputBlocks = 24;

struct Rendered
{
    std::vector<float> samples;   // both channels, block by block
    std::vector<float> meters;    // the part's peak and level follower after each block
};

uint32_t floatWord (float x)
{
    uint32_t u;
    std::memcpy (&u, &x, sizeof u);
    return u;
}

// Where the block's render steps start: every 32 samples from the block's start and from each
// event.
std::vector<int> stepStarts (const juce::MidiBuffer& midi)
{
    std::vector<int> events;
    for (const auto meta : midi)
        events.push_back (meta.samplePosition);
    std::vector<int> starts;
    for (int cursor = 0; cursor < kOutputBlock;)
    {
        starts.push_back (cursor);
        int length = std::min (32, kOutputBlock - cursor);
        for (int at : events)
            if (at > cursor)
                length = std::min (length, at - cursor);
        cursor += length;
    }
    return starts;
}

Rendered renderOutputCase (const OutputWindowCase& c, bool bendEveryStep)
{
    OrvexSynthAudioProcessor p;
    loadDefaultSoundPart (p, c.effects);
    if (c.setUp)
        c.setUp (p);
    p.setPlayConfigDetails (0, 2, 48000.0, kOutputBlock);
    p.prepareToPlay (48000.0, kOutputBlock);

    Rendered out;
    juce::AudioBuffer<float> buffer (2, kOutputBlock);
    for (int block = 0; block < kOutputBlocks; ++block)
    {
        juce::MidiBuffer midi;
        if (block == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 57, (juce::uint8) 100), 0);
        if (c.atBlock)
            c.atBlock (p, midi, block);
        if (bendEveryStep)
            for (int at : stepStarts (midi))
                midi.addEvent (juce::MidiMessage::pitchWheel (1, 8192), at);
        p.processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            out.samples.insert (out.samples.end(), buffer.getReadPointer (ch), buffer.getReadPointer (ch) + kOutputBlock);
        out.meters.push_back (p.takePartPeak (0));
        out.meters.push_back (p.getPartEngine (0)->level);
    }
    p.releaseResources();
    return out;
}

void setMixer (OrvexSynthAudioProcessor& p, int kind, float normalised)
{
    p.getParameterTree().getParameter (partMixerParamId (kind, 0).getParamID())->setValueNotifyingHost (normalised);
}

TEST (PartWindowOutput, StepsRenderedAsOneWindowGiveTheSamplesOfTheStepsOneByOne)
{
    const TemporaryHome home;
    const juce::ScopedJuceInitialiser_GUI gui;
    const OutputWindowCase cases[] = {
        { "LoneNote", false, nullptr, nullptr },
        { "LoneNoteEndsInsideABlock", false, [] (OrvexSynthAudioProcessor& p) { p.setPartParam (0, "aEnvR", 0.01f); },
          [] (OrvexSynthAudioProcessor&, juce::MidiBuffer& midi, int block) {
              if (block == 10)
                  midi.addEvent (juce::MidiMessage::noteOff (1, 57), 70);
          } },
        { "EnvFollowSlot", false,
          [] (OrvexSynthAudioProcessor& p) {
              p.setPartParam (0, "mod1Src", 11.0f);
              p.setPartParam (0, "mod1Dst", 2.0f);
              p.setPartParam (0, "mod1Amt", 0.6f);
          },
          nullptr },
        { "SoundsEffects", true, nullptr, nullptr },
        { "PanAndLevelMoving", false,
          [] (OrvexSynthAudioProcessor& p) {
              p.setPartParam (0, "lfoRate", 7.0f);
              p.setPartParam (0, "mod1Src", 1.0f);
              p.setPartParam (0, "mod1Dst", 14.0f);
              p.setPartParam (0, "mod1Amt", 0.7f);
          },
          [] (OrvexSynthAudioProcessor& p, juce::MidiBuffer&, int block) {
              if (block == 6)
                  setMixer (p, 1, 0.2f);
              if (block == 9)
                  setMixer (p, 0, 0.4f);
          } },
        { "SecondNoteMidBlock", false, nullptr,
          [] (OrvexSynthAudioProcessor&, juce::MidiBuffer& midi, int block) {
              if (block == 5)
                  midi.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 90), 100);
              if (block == 12)
                  midi.addEvent (juce::MidiMessage::noteOff (1, 64), 150);
          } },
    };
    for (const OutputWindowCase& c : cases)
    {
        const Rendered windowed = renderOutputCase (c, false);
        const Rendered stepped = renderOutputCase (c, true);
        float peak = 0.0f;
        for (float x : stepped.samples)
            peak = std::max (peak, std::fabs (x));
        EXPECT_GT (peak, 0.01f) << c.name;
        ASSERT_EQ (windowed.samples.size(), stepped.samples.size()) << c.name;
        for (size_t i = 0; i < windowed.samples.size(); ++i)
            ASSERT_EQ (floatWord (windowed.samples[i]), floatWord (stepped.samples[i]))
                << c.name << " block " << i / (2 * kOutputBlock) << " value " << i % (2 * kOutputBlock);
        for (size_t i = 0; i < windowed.meters.size(); ++i)
            EXPECT_EQ (floatWord (windowed.meters[i]), floatWord (stepped.meters[i])) << c.name << " meter " << i;
    }
}
} // namespace
