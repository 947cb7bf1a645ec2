// The processor's part parameter store and access: construction state, clamping and snapping,
// effect-slot kind changes, edits and their publication, edited part, state status.

#include "processor/support/ProcessorFixture.h"

#include "params/FxParamCatalogue.h"
#include "params/ParamCatalogue.h"

#include <cmath>
#include <limits>
#include <thread>

namespace
{
using PartParamAccessTest = ProcessorFixture;

TEST_F (PartParamAccessTest, AFreshProcessorHoldsTheDefaultsOfEveryPart)
{
    EXPECT_EQ (processor.getName(), "OX-4");
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Default");
    EXPECT_EQ (processor.getEditedPart(), 0);
    EXPECT_EQ (processor.getMaxVoices(), 32);
    EXPECT_EQ (processor.getStateStatus(), OrvexSynthAudioProcessor::stateFresh);
    EXPECT_EQ (processor.getBlockCounter(), 0);
    EXPECT_FALSE (processor.getCloudCancelFlag()->load());

    for (int part = 0; part < OrvexSynthAudioProcessor::kNumParts; ++part)
    {
        for (const auto& definition : processor.getPatchParamDefinitions())
        {
            const auto id = definition->getParameterID().toStdString();
            const auto* entry = findParamCatalogueEntry (id);
            // Slot values are left out because their default depends on the effect kind in the
            // slot, not on the catalogue definition alone.
            if (entry != nullptr && entry->group != nullptr && std::string (entry->group) == "fxFrame")
                continue; // slot values hold the defaults of their kind (below)
            ASSERT_EQ (live (part, id.c_str()), defaultOf (id.c_str())) << "part " << part << " " << id;
        }
        // Parameter positions within a slot count from 0, so position 1 is the one named P2.
        const auto* spec = findFxParamSpec ((int) defaultOf ("fxSlot1"), 1);
        ASSERT_NE (spec, nullptr);
        // The expected value takes the default through real units and back to normalised, so it
        // carries the same rounding as the stored one and can be compared exactly.
        EXPECT_EQ (live (part, "fxSlot1P2"), spec->toNormalised (spec->toRealValue (spec->definition->getDefaultValue())));
        EXPECT_EQ (live (part, "fxSlot8P2"), 0.0f); // slot 8 holds no effect
        // The defaults must already be live, with no publication left for an audio block to pick
        // up.
        EXPECT_FALSE (processor.getPartEngine (part)->paramBuffers.hasUnconsumed());
        for (int slot = 0; slot < OrvexSynthAudioProcessor::kQuickControls; ++slot)
            EXPECT_FALSE (processor.getQuickControl (part, slot).active.load());
    }
}

TEST_F (PartParamAccessTest, ConstructionStartsNoTimerAndTheStartupMessageArrivesLater)
{
    EXPECT_FALSE (processor.hasHandledStartupMessage());
    EXPECT_EQ (processor.getPartEngine (0)->assigned.load(), 0);
    // The startup message is delivered only when the message loop runs, so everything checked
    // above this call is the state right after construction.
    runMessageLoop (50);
    EXPECT_TRUE (processor.hasHandledStartupMessage());
    // Nothing was restored or edited: the edited part has the default sound.
    EXPECT_EQ (processor.getPartEngine (0)->assigned.load(), 1);
    EXPECT_EQ (processor.getPartEngine (1)->assigned.load(), 0);
    EXPECT_EQ (processor.getStateStatus(), OrvexSynthAudioProcessor::stateDefaultSound);

    // A processor destroyed before its message is delivered: the message finds nothing.
    auto other = std::make_unique<OrvexSynthAudioProcessor>();
    // The processor goes away while its startup message is still queued; pumping the loop
    // afterwards delivers that message with its target gone. The test passes if this does not
    // crash.
    other.reset();
    runMessageLoop (50);
}

TEST_F (PartParamAccessTest, WritesAreClampedSnappedAndNonFiniteValuesStoreTheDefault)
{
    // The limits come from the parameter itself, so the clamping cases stay right if the range
    // changes.
    const auto& cutoffRange = processor.findPatchParam ("filterCutoff")->getNormalisableRange();
    struct Case { const char* id; float written; float stored; };
    const Case cases[] = {
        { "filterCutoff", 1.0e9f, cutoffRange.end },
        { "filterCutoff", -5.0f, cutoffRange.start },
        { "filterCutoff", std::numeric_limits<float>::quiet_NaN(), defaultOf ("filterCutoff") },
        { "filterCutoff", std::numeric_limits<float>::infinity(), defaultOf ("filterCutoff") },
        { "filterType", 2.6f, 3.0f },      // a choice holds the nearest index
        { "filterType", 2.4f, 2.0f },
        { "filterType", 99.0f, 7.0f },     // eight filter types
        { "oscSync", 0.7f, 1.0f },         // a switch holds 0 or 1
        { "oscSync", 0.2f, 0.0f },
        { "engine", -3.0f, 0.0f },
    };
    // Each case is checked along three paths that must agree: the live value, the read by
    // identifier and the pure conversion. The -1.0f is what the read by identifier returns when it
    // finds no such part parameter.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.id) + " <- " + std::to_string (c.written));
        ASSERT_TRUE (processor.setPartParam (3, c.id, c.written));
        EXPECT_EQ (live (3, c.id), c.stored);
        EXPECT_EQ (processor.getPartParamById (3, c.id, -1.0f), c.stored);
        EXPECT_EQ (processor.convertPartValue (c.id, c.written), c.stored);
    }
    EXPECT_EQ (live (4, "filterType"), defaultOf ("filterType")); // other parts untouched
}

TEST_F (PartParamAccessTest, BadPartsIdentifiersAndColumnsAreRefusedOrAnsweredWithTheDefault)
{
    EXPECT_FALSE (processor.setPartParam (16, "filterCutoff", 100.0f));
    EXPECT_FALSE (processor.setPartParam (-1, "filterCutoff", 100.0f));
    EXPECT_FALSE (processor.setPartParam (0, "masterVolume", 0.0f)); // a host parameter
    EXPECT_FALSE (processor.setPartParam (0, "noSuchParameter", 0.0f));
    EXPECT_EQ (processor.getPartParam (16, 0, 7.0f), 7.0f);
    EXPECT_EQ (processor.getPartParam (0, -1, 7.0f), 7.0f);
    // Valid columns run from 0 to kPartParamCount - 1, so this is the first one past the end. The
    // odd fallback 7.0f shows that the caller's value comes back.
    EXPECT_EQ (processor.getPartParam (0, kPartParamCount, 7.0f), 7.0f);
    // part1Level belongs to the host parameters, so the lookup among a part's sound parameters
    // misses and the fallback is returned.
    EXPECT_EQ (processor.getPartParamById (0, "part1Level", 7.0f), 7.0f);
    EXPECT_FALSE (processor.setParam (0, "noSuchParameter", 1.0f, false));

    // An edit on a part outside the sixteen takes the lock and publishes nothing.
    const int before = processor.getProcessorRevision();
    {
        // Both edits are open at the same time, so the lock has to allow nesting on one thread,
        // and closing them must not touch a part that does not exist.
        const ScopedPartEdit edit (processor, 16);
        const ScopedPartEdit other (processor, -1);
    }
    EXPECT_EQ (processor.getProcessorRevision(), before);
}

TEST_F (PartParamAccessTest, ASlotKindChangeResetsThatSlotsValuesInTheSamePublication)
{
    const auto& frame = fxFrameParamIds();
    // The identifiers form one flat list of 12 per slot, with slot and position counted from 0: p
    // (1, 0) is entry 12, fxSlot2P1, and p (2, 4) is entry 28, fxSlot3P5.
    const auto p = [&] (int slot, int k) { return frame[(size_t) (slot * 12 + k)].toStdString(); };

    // Puts a marker in the slot first, so that the kind change has something to overwrite.
    ASSERT_TRUE (processor.setPartParam (1, p (1, 0).c_str(), 0.9f)); // fxSlot2P1
    const int revision = revisionOf (1);
    ASSERT_TRUE (processor.setPartParam (1, "fxSlot2", (float) FxKind::Delay));
    EXPECT_EQ (revisionOf (1), revision + 1) << "kind and slot values publish together";

    for (int k = 0; k < 12; ++k)
    {
        // A kind may define fewer than 12 parameters. Positions without a spec must hold 0, so
        // nothing from the previous kind stays behind in them.
        const auto* spec = findFxParamSpec ((int) FxKind::Delay, k);
        const float expected = spec == nullptr ? 0.0f : spec->toNormalised (spec->toRealValue (spec->definition->getDefaultValue()));
        EXPECT_EQ (live (1, p (1, k).c_str()), expected) << p (1, k);
    }

    // The same kind again leaves the slot's values alone.
    ASSERT_TRUE (processor.setPartParam (1, p (1, 0).c_str(), 0.123f));
    // 2.2 snaps to the kind already set. Only a change of the stored kind resets the slot, so the
    // marker 0.123 must survive this write.
    ASSERT_TRUE (processor.setPartParam (1, "fxSlot2", 2.2f)); // rounds to Delay
    EXPECT_EQ (live (1, p (1, 0).c_str()), 0.123f);

    // Kind 0 has no parameters: every slot value 0, and no effect parameter behind them.
    ASSERT_TRUE (processor.setPartParam (1, "fxSlot3", 0.0f));
    EXPECT_EQ (processor.fxFrameParamSpec (1, p (2, 4).c_str()), nullptr);
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ (live (1, p (2, k).c_str()), 0.0f);
    // The spec behind a slot value follows the kind that slot holds now: slot 2 still answers with
    // Delay although slot 3 has been emptied. An identifier outside the slots has no spec.
    EXPECT_EQ (processor.fxFrameParamSpec (1, p (1, 0).c_str()), findFxParamSpec ((int) FxKind::Delay, 0));
    EXPECT_EQ (processor.fxFrameParamSpec (1, "filterCutoff"), nullptr);
}

TEST_F (PartParamAccessTest, AResetPublishesEveryDefaultOnceWithTheDefaultKindsSlotValues)
{
    processor.setPartParam (5, "filterCutoff", 300.0f);
    // Changing the kind as well makes the reset restore the slot's values for the default kind;
    // values left from Distortion would fail the last check.
    processor.setPartParam (5, "fxSlot1", (float) FxKind::Distortion);
    const int revision = revisionOf (5);
    processor.resetPartToDefaults (5);
    // Two parameters and a whole slot differ from their defaults, yet the reset counts as a single
    // publication, so a reader never meets a half-reset part.
    EXPECT_EQ (revisionOf (5), revision + 1);
    EXPECT_EQ (live (5, "filterCutoff"), defaultOf ("filterCutoff"));
    EXPECT_EQ (live (5, "fxSlot1"), defaultOf ("fxSlot1"));
    const auto* spec = findFxParamSpec ((int) defaultOf ("fxSlot1"), 0);
    ASSERT_NE (spec, nullptr);
    EXPECT_EQ (live (5, "fxSlot1P1"), spec->toNormalised (spec->toRealValue (spec->definition->getDefaultValue())));
}

TEST_F (PartParamAccessTest, TheEditsOwnThreadReadsItsWritesOtherThreadsTheLiveValue)
{
    const float before = live (2, "filterCutoff");
    // The stored value may be snapped, so the comparisons use the converted value and not the raw
    // 500.
    const float written = processor.convertPartValue ("filterCutoff", 500.0f);
    {
        // The outer edit keeps both writes unpublished until its scope closes; each setPartParam
        // opens and closes its own level inside it.
        const ScopedPartEdit outer (processor, 2);
        processor.setPartParam (2, "filterCutoff", 500.0f);   // nests: no publication yet
        processor.setPartParam (2, "filterReso", 0.5f);
        EXPECT_EQ (processor.getPartParamById (2, "filterCutoff", 0.0f), written);
        EXPECT_EQ (live (2, "filterCutoff"), before);

        float seenElsewhere = 0.0f;
        // The read from the other thread has to finish while the edit is still open. If it waited
        // for the edit's lock, the join below would never return.
        std::thread reader ([&] { seenElsewhere = processor.getPartParamById (2, "filterCutoff", 0.0f); });
        reader.join();
        EXPECT_EQ (seenElsewhere, before);
        // Depth is back to 1 because the levels of the two writes have closed and only the outer
        // edit remains.
        EXPECT_EQ (processor.getEditRecord (2).depth.load(), 1);
    }
    // Leaving the scope publishes, and with no audio running the values become live at once.
    EXPECT_EQ (live (2, "filterCutoff"), written);
    EXPECT_EQ (processor.getEditRecord (2).depth.load(), 0);
}

TEST_F (PartParamAccessTest, WhileTheAudioThreadRunsAPublicationWaitsForTheNextBlock)
{
    processor.prepareToPlay (48000.0, 256);
    // One processed block makes the audio thread count as running. From here on a publication is
    // left for the next block and is not applied directly, as it is in the tests that never run
    // one.
    runBlock();
    const int before = revisionOf (0);
    const float written = processor.convertPartValue ("filterCutoff", 700.0f);
    processor.setPartParam (0, "filterCutoff", 700.0f);
    processor.setPartParam (0, "env3A", 0.5f);
    // No edit encloses the two writes, so each publishes on its own and the revision rises by 2.
    EXPECT_EQ (revisionOf (0), before + 2);
    EXPECT_NE (live (0, "filterCutoff"), written);
    EXPECT_EQ (processor.getPartParamById (0, "filterCutoff", 0.0f), written); // the published value

    // A single block must bring both publications into the live values, not only the latest one.
    runBlock();
    EXPECT_EQ (live (0, "filterCutoff"), written);
    EXPECT_EQ (live (0, "env3A"), processor.convertPartValue ("env3A", 0.5f));
    processor.releaseResources();
}

TEST_F (PartParamAccessTest, TheTimerAppliesAPublicationThatNoBlockTakes)
{
    processor.prepareToPlay (48000.0, 256);
    runBlock();
    const float written = processor.convertPartValue ("filterCutoff", 900.0f);
    // After the one block above no more are run, so only the message thread can apply this write.
    processor.setPartParam (1, "filterCutoff", 900.0f);
    EXPECT_NE (live (1, "filterCutoff"), written);

    // The host stops calling the audio callback: within the re-apply limit (at most 2 s after the
    // timer first saw the publication) the message thread applies it.
    const auto start = juce::Time::getMillisecondCounter();
    // The limit of 3000 ms leaves a margin over the 2 s named above. The loop has to be pumped
    // because the timer fires on the message thread, and the unsigned subtraction stays right when
    // the counter wraps.
    while (live (1, "filterCutoff") != written && juce::Time::getMillisecondCounter() - start < 3000)
        runMessageLoop (20);
    EXPECT_EQ (live (1, "filterCutoff"), written);
    processor.releaseResources();
}

TEST_F (PartParamAccessTest, SelectingTheEditedPartMovesTheLearnPartAndIgnoresBadParts)
{
    // The refused indices lie just outside 0 to 15 on either side and must leave the selection at
    // part 0.
    processor.selectEditedPart (16);
    processor.selectEditedPart (-1);
    EXPECT_EQ (processor.getEditedPart(), 0);
    processor.selectEditedPart (7);
    EXPECT_EQ (processor.getEditedPart(), 7);
    EXPECT_EQ (processor.getParameterRouter().getLearnPart(), 7);
}

TEST_F (PartParamAccessTest, HostParametersAreClampedSnappedAndSentToTheHost)
{
    auto* transpose = processor.getParameterTree().getParameter ("masterTranspose");
    ASSERT_TRUE (processor.setParam (0, "masterTranspose", 1000.0f, false));
    // 1000 is clamped to the top of the range, which is 1.0 in the normalised form the host sees;
    // 2.7 below snaps to 3 in real units.
    EXPECT_EQ (transpose->getValue(), 1.0f);
    ASSERT_TRUE (processor.setParam (0, "masterTranspose", 2.7f, false));
    EXPECT_EQ (transpose->convertFrom0to1 (transpose->getValue()), 3.0f);
    // One read serves both kinds of identifier: a host parameter gives its real value, a sound
    // parameter the value of the edited part, here 0.
    EXPECT_EQ (processor.readEditedPartValue ("masterTranspose"), 3.0f);
    EXPECT_EQ (processor.readEditedPartValue ("filterCutoff"), live (0, "filterCutoff"));
}

TEST_F (PartParamAccessTest, TheStateStatusMovesToEditedOnlyFromFreshOrFailed)
{
    auto* volume = processor.getParameterTree().getParameter ("masterVolume");
    const int revision = processor.getProcessorRevision();
    // Writing the default raises the revision but changes no value, so the status stays fresh. A
    // write of 0.1 below does change it and moves the status to edited.
    volume->setValueNotifyingHost (volume->getDefaultValue());
    EXPECT_GT (processor.getProcessorRevision(), revision);
    EXPECT_EQ (processor.getStateStatus(), OrvexSynthAudioProcessor::stateFresh);

    volume->setValueNotifyingHost (0.1f);
    EXPECT_EQ (processor.getStateStatus(), OrvexSynthAudioProcessor::stateEdited);
    EXPECT_EQ (processor.markStateEdited(), OrvexSynthAudioProcessor::stateEdited);
}

TEST_F (PartParamAccessTest, PresetNamesAndPromptsAreKeptPerPart)
{
    processor.selectEditedPart (4);
    processor.setEditedPartPresetName ("Glass Bells");
    EXPECT_EQ (processor.getPartPresetName (4), "Glass Bells");
    EXPECT_EQ (processor.getPartPresetName (0), "");
    // Index 16 is one past the last part: the write is dropped and the read answers with an empty
    // string.
    processor.getLastPromptSlots().set (16, "ignored");
    EXPECT_EQ (processor.getLastPromptSlots().get (16), "");
}

TEST_F (PartParamAccessTest, DestructionSetsTheSharedCancelFlag)
{
    // The copy shares ownership of the flag and has to be taken before the reset, since the
    // processor can no longer be asked afterwards. Work that holds such a copy can still see the
    // cancel once the processor is gone.
    auto flag = processor.getCloudCancelFlag();
    owned.reset();
    EXPECT_TRUE (flag->load());
}
} // namespace
