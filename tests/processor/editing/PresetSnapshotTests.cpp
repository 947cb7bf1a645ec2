/*
 * Applies whole sets of parameter values to a part and checks what becomes of the named, unnamed
 * and host values. With the last argument true a snapshot loads as a new sound, which fades out
 * and swaps if the part is sounding; with false it starts a morph driven by the parameter ramp.
 * The ramp's clock is replaced by a plain variable, so a test sets the time and then calls step()
 * itself. Undo history, host capture and the swap under running audio blocks are covered as well.
 */
#include "processor/support/ProcessorFixture.h"

namespace
{
struct Snapshots : ProcessorFixture
{
    double rampNow = 0.0;

    // The clock lambda reads the member through this, so it may only be called while the fixture
    // is alive.
    void SetUp() override { processor.getParameterRamp().setClock ([this] { return rampNow; }); }

    float value (const juce::String& id, int part = 0) { return processor.getPartParamById (part, id, -1.0f); }

    static EditSnapshot snapshot (std::map<juce::String, float> values, const juce::String& label = "Sound")
    {
        return EditSnapshot { std::move (values), label };
    }
};
} // namespace

TEST_F (Snapshots, ANewSoundSetsWhatItNamesAndDefaultsTheRest)
{
    processor.setPartParam (0, "filterReso", 0.9f);
    processor.setPartParam (0, "filterCutoff", 300.0f);
    const float resoBefore = value ("filterReso");
    // The snapshot mixes two sound parameters with part1Level, a host parameter. The sound
    // parameters alone are enough for the load to succeed.
    ASSERT_TRUE (processor.applyPresetSnapshot (snapshot ({ { "filterCutoff", 5000.0f }, { "osc1Wave", 2.0f }, { "part1Level", 0.1f } }), true));
    EXPECT_NEAR (value ("filterCutoff"), 5000.0f, 0.5f);
    EXPECT_EQ (value ("osc1Wave"), 2.0f);
    EXPECT_FLOAT_EQ (value ("filterReso"), defaultOf ("filterReso"));
    EXPECT_EQ (processor.getStateStatus(), OrvexSynthAudioProcessor::stateEdited);

    // Undo steps back to the state before the load, redo forward to the sound.
    EXPECT_TRUE (processor.undoEdit());
    EXPECT_FLOAT_EQ (value ("filterReso"), resoBefore);
    EXPECT_NEAR (value ("filterCutoff"), 300.0f, 0.5f);
    EXPECT_TRUE (processor.redoEdit());
    EXPECT_NEAR (value ("filterCutoff"), 5000.0f, 0.5f);
}

TEST_F (Snapshots, ASnapshotWithoutPerPartValuesChangesNothing)
{
    // Neither a host parameter nor an unknown identifier counts as a part value, so the load is
    // refused and adds no undo step.
    EXPECT_FALSE (processor.applyPresetSnapshot (snapshot ({ { "part1Level", 0.1f }, { "nonsense", 1.0f } }), true));
    EXPECT_FALSE (processor.applyPresetSnapshot (snapshot ({}), false));
    EXPECT_EQ (processor.getUndoHistory (0)->size(), 0);
}

TEST_F (Snapshots, NamedSlotValuesSurviveTheirKindsDefaults)
{
    // Picks a kind other than the current one, 2 if the slot holds 3 and otherwise 3, so the slot
    // really resets. The named 0.123 must be written after that reset or the kind's default would
    // replace it.
    const float kind = value ("fxSlot2") == 3.0f ? 2.0f : 3.0f;
    ASSERT_TRUE (processor.applyPresetSnapshot (snapshot ({ { "fxSlot2", kind }, { "fxSlot2P1", 0.123f } }), true));
    EXPECT_EQ (value ("fxSlot2"), kind);
    EXPECT_NEAR (value ("fxSlot2P1"), 0.123f, 0.001f);
}

TEST_F (Snapshots, AMorphMovesContinuousValuesOnTheCurveAndJumpsDiscreteOnes)
{
    // Known starting values make the morph run from 0 to 0.8, so the halfway point can be worked
    // out.
    processor.setPartParam (0, "filterReso", 0.0f);
    processor.setPartParam (0, "osc1Wave", 0.0f);
    ASSERT_TRUE (processor.applyPresetSnapshot (snapshot ({ { "filterReso", 0.8f }, { "osc1Wave", 3.0f } }), false));
    EXPECT_EQ (value ("osc1Wave"), 3.0f);    // a choice jumps at the start
    EXPECT_FLOAT_EQ (value ("filterReso"), 0.0f);
    ASSERT_TRUE (processor.getParameterRamp().isRunning());

    processor.selectEditedPart (5);          // the morph stays on its part
    // 250 is progress 0.5, where the curve weighs about one half: 0.8 * 0.5 = 0.4. The whole morph
    // therefore spans 500, and 520 below is past its end, so that step lands on the target and
    // stops the ramp.
    rampNow = 250.0;
    processor.getParameterRamp().step();
    EXPECT_NEAR (value ("filterReso"), 0.8f * ParameterRamp::weight (0.5f), 0.01f);
    EXPECT_NEAR (value ("filterReso"), 0.4f, 0.01f);
    rampNow = 520.0;
    processor.getParameterRamp().step();
    EXPECT_NEAR (value ("filterReso"), 0.8f, 1e-4f);
    EXPECT_FALSE (processor.getParameterRamp().isRunning());
    EXPECT_FLOAT_EQ (value ("filterReso", 5), defaultOf ("filterReso"));

    // The history heads for the morph's target.
    processor.selectEditedPart (0);
    const auto* history = processor.getUndoHistory (0);
    EXPECT_NEAR (history->at (history->getCursor()).snapshot.values.at ("filterReso"), 0.8f, 1e-4f);
}

TEST_F (Snapshots, HostCaptureHoldsEveryParameter)
{
    const auto captured = processor.captureHostParamValues ("pre-refine");
    // 546 is the 213 host parameters plus the 333 sound parameters of the edited part.
    EXPECT_EQ (captured.values.size(), 546u);
    EXPECT_EQ (captured.label, "pre-refine");
}

TEST_F (Snapshots, ANewSoundOnASoundingPartFadesOutSwapsAndFadesIn)
{
    processor.setPlayConfigDetails (0, 2, 48000.0, 256);
    processor.prepareToPlay (48000.0, 256);
    processor.loadInitSound (0);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 110), 0);
    for (int block = 0; block < 8; ++block)
    {
        processor.processBlock (buffer, midi);
        // Only the first block may carry the note-on; without the clear each block would start the
        // note again.
        midi.clear();
    }
    // The fade is used only for a part that sounds, so the rest of the test would mean nothing if
    // this failed.
    ASSERT_TRUE (processor.soundedInLastBlock (0));

    auto& buffers = processor.getPartEngine (0)->paramBuffers;
    ASSERT_TRUE (processor.applyPresetSnapshot (snapshot ({ { "filterCutoff", 800.0f } }), true));
    EXPECT_TRUE (buffers.swapPending());
    EXPECT_NE (live (0, "filterCutoff"), 800.0f);   // held back while the part fades out

    // The bound of 40 blocks, 10240 samples or about 213 ms, turns a swap that never finishes into
    // a failed check instead of an endless loop.
    for (int block = 0; block < 40 && buffers.swapPending(); ++block)
        processor.processBlock (buffer, midi);
    EXPECT_FALSE (buffers.swapPending());
    EXPECT_NEAR (live (0, "filterCutoff"), 800.0f, 0.5f);
    processor.releaseResources();
}

TEST_F (Snapshots, ANewSoundOnASilentPartAppliesWithoutASwap)
{
    ASSERT_TRUE (processor.applyPresetSnapshot (snapshot ({ { "filterCutoff", 800.0f } }), true));
    EXPECT_FALSE (processor.getPartEngine (0)->paramBuffers.swapPending());
    EXPECT_NEAR (live (0, "filterCutoff"), 800.0f, 0.5f);   // no audio thread: applied at once
}
