// "Set to Empty" on a sounding part: silence within the short fade but no cut, no voices and no
// effect units afterwards, no new notes, the mixer values kept and the part's undo history gone.

#include "processor/support/ProcessorFixture.h"

#include <cmath>

namespace
{
class PartEmptying : public ProcessorFixture
{
protected:
    static constexpr int kBlock = 256;

    void SetUp() override
    {
        processor.setPlayConfigDetails (0, 2, 48000.0, kBlock);
        processor.prepareToPlay (48000.0, kBlock);
        processor.loadInitSound (0);
        processor.setPartParam (0, "fxSlot1", 2.0f);   // a delay, whose unit must be retired
        processor.setPartParam (0, "ampRelease", 4.0f);   // a release far longer than the fade
    }

    // The left channel of one block.
    std::vector<float> block (const std::vector<TimedMidi>& events = {})
    {
        const auto both = renderBlocks (processor, 1, kBlock, events);
        return { both.begin(), both.begin() + kBlock };
    }

    float host (const char* id) { return processor.getParameterTree().getRawParameterValue (id)->load(); }
};
} // namespace

TEST_F (PartEmptying, ThePartFadesOutAtOnceWithoutAClickAndStaysSilent)
{
    std::vector<float> last = block ({ { 0, 0, juce::MidiMessage::noteOn (1, 48, (juce::uint8) 120) } });
    for (int b = 0; b < 20; ++b)
        last = block();
    const float before = std::abs (last.back());
    ASSERT_GT (std::abs (last.back()) + std::abs (last[kBlock - 2]), 1.0e-3f) << "the note sounds";
    auto* engine = processor.getPartEngine (0);
    ASSERT_NE (engine->fx.audioUnits[0].load(), nullptr);

    processor.setParam (0, "part1Level", -6.0f, false);
    processor.setParam (0, "part1Mute", 0.0f, false);
    processor.setParam (0, "part1Solo", 1.0f, false);
    processor.beginUndoableEdit();
    processor.setPartParam (0, "filterCutoff", 900.0f);
    processor.endUndoableEdit ("cut");
    ASSERT_TRUE (processor.canUndo());

    processor.emptyPart (0);
    EXPECT_FALSE (processor.canUndo());
    EXPECT_FALSE (processor.canRedo());
    EXPECT_EQ (processor.getUndoHistory (0)->size(), 0);
    EXPECT_EQ (processor.getPartPresetName (0), "");
    EXPECT_EQ (engine->assigned.load(), 0);
    for (const auto& unit : engine->fx.audioUnits)
        EXPECT_EQ (unit.load(), nullptr);   // the effect units are retired

    const auto fade = block();
    // No cut: the first samples carry on from where the part was, then fall to exact silence
    // within 10 ms (480 samples at 48 kHz).
    EXPECT_GT (std::abs (fade[0]) + std::abs (fade[1]) + std::abs (fade[2]), 0.0f);
    EXPECT_LT (std::abs (fade[0]), before * 4.0f + 0.05f);
    float biggestStep = 0.0f;
    for (int i = 1; i < kBlock; ++i)
        biggestStep = std::max (biggestStep, std::abs (fade[(size_t) i] - fade[(size_t) i - 1]));
    EXPECT_LT (biggestStep, 0.2f);
    const auto rest = block();
    for (int i = 480 - kBlock; i < kBlock; ++i)
        ASSERT_EQ (rest[(size_t) i], 0.0f) << "sample " << i + kBlock;
    for (int b = 0; b < 4; ++b)
        EXPECT_EQ (peakOf (block()), 0.0f);
    EXPECT_TRUE (engine->voicesAtRest());
    EXPECT_FALSE (engine->emptying);

    // An empty part takes no notes; its mixer values and sound values stay as they were.
    EXPECT_EQ (peakOf (block ({ { 0, 0, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 120) } })), 0.0f);
    EXPECT_EQ (peakOf (block()), 0.0f);
    EXPECT_EQ (host ("part1Level"), -6.0f);
    EXPECT_EQ (host ("part1Mute"), 0.0f);
    EXPECT_EQ (host ("part1Solo"), 1.0f);
    EXPECT_EQ (processor.getPartParamById (0, "filterCutoff", 0.0f), 900.0f);

    // Loading a sound again makes it play.
    processor.loadInitSound (0);
    block ({ { 0, 0, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 120) } });
    float peak = 0.0f;
    for (int b = 0; b < 10; ++b)
        peak = std::max (peak, peakOf (block()));
    EXPECT_GT (peak, 1.0e-3f);
}

TEST_F (PartEmptying, AnIdlePartOrAnIndexOutOfRange)
{
    processor.emptyPart (-1);
    processor.emptyPart (16);
    processor.emptyPart (3);   // never sounded
    block();
    EXPECT_FALSE (processor.getPartEngine (3)->emptying);
    EXPECT_EQ (processor.getPartEngine (3)->silenceRequest.load(), 0);
    EXPECT_EQ (processor.getPartEngine (0)->assigned.load(), 1);
}

TEST_F (PartEmptying, ASoundGivenBeforeTheAudioSideTookTheRequestPlays)
{
    processor.emptyPart (0);
    processor.loadInitSound (0);   // before any block: the emptying is dropped
    block ({ { 0, 0, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 120) } });
    float peak = 0.0f;
    for (int b = 0; b < 10; ++b)
        peak = std::max (peak, peakOf (block()));
    EXPECT_GT (peak, 1.0e-3f);
    EXPECT_FALSE (processor.getPartEngine (0)->emptying);
}
