// MIDI learn: the router's list, arming, binding (one controller per parameter), learned writes
// into the learn part, and host parameters reaching the host from the message thread.

#include "processor/support/ProcessorFixture.h"

#include <thread>

namespace
{
class MidiLearnTest : public ProcessorFixture
{
protected:
    // googletest builds a new fixture for each test, so armed identifiers and bindings never carry
    // over from one test to the next.
    ParameterRouter& router = processor.getParameterRouter();
};

TEST_F (MidiLearnTest, TheListHoldsTheHostParametersThenTheSoundParameters)
{
    EXPECT_TRUE (router.isBuilt());
    EXPECT_EQ (router.getBuildCount(), 1);
    EXPECT_EQ (router.getPartCount(), 16);
    // The 213 host parameters fill indices 0 to 212 and the 333 sound parameters follow from 213,
    // 546 in all. This is an ASSERT because the lookups below index into the list.
    ASSERT_EQ (router.size(), 213 + 333);
    EXPECT_EQ (router.identifierAt (0), "masterVolume");
    EXPECT_EQ (router.identifierAt (212), "part16QC8");
    EXPECT_EQ (router.identifierAt (213), "osc1Wave");
    EXPECT_EQ (router.indexOf ("noSuchParameter"), -1);
    EXPECT_EQ (router.getPendingLearnParamId(), "");
}

TEST_F (MidiLearnTest, ArmingBindsTheNextControllerWithoutApplyingItsValue)
{
    const float before = live (0, "filterCutoff");
    router.armLearn ("filterCutoff");
    EXPECT_EQ (router.getPendingLearnParamId(), "filterCutoff");
    // The binding event carries 127, the top controller value, so a router that also applied it
    // would aim for the end of the range. Comparing with the value read beforehand shows it is
    // discarded.
    router.handleLearnEvent (20, 127);
    EXPECT_EQ (router.getPendingLearnParamId(), "");
    EXPECT_EQ (router.bindingOf (20), router.indexOf ("filterCutoff"));
    EXPECT_EQ (live (0, "filterCutoff"), before);

    // Learning again moves the parameter to the new controller: one controller per parameter.
    router.armLearn ("filterCutoff");
    router.handleLearnEvent (21, 5);
    EXPECT_EQ (router.bindingOf (20), -1);
    EXPECT_EQ (router.bindingOf (21), router.indexOf ("filterCutoff"));
    EXPECT_EQ (router.controllersBoundTo ("filterCutoff"), juce::Array<int> ({ 21 }));
    EXPECT_EQ (live (0, "filterCutoff"), before);

    // Arming an unknown identifier disarms; cancelling disarms.
    router.armLearn ("filterReso");
    router.armLearn ("noSuchParameter");
    EXPECT_EQ (router.getPendingLearnParamId(), "");
    router.armLearn ("filterReso");
    router.cancelLearn();
    // No getter is checked after the cancel; the proof is that the next controller event finds
    // nothing armed and leaves 22 unbound.
    router.handleLearnEvent (22, 0);
    EXPECT_EQ (router.bindingOf (22), -1);

    router.clearBindings ("filterCutoff");
    EXPECT_EQ (router.bindingOf (21), -1);
}

TEST_F (MidiLearnTest, ABoundControllerSetsTheParameterInTheLearnPart)
{
    const auto& range = processor.findPatchParam ("filterCutoff")->getNormalisableRange();
    router.armLearn ("filterCutoff");
    // The binding is made while part 0 is edited and the part changes afterwards, so the writes
    // below show that the target part is looked up at write time and not stored with the binding.
    router.handleLearnEvent (30, 0);
    processor.selectEditedPart (5);

    struct Case { int value; float expected; };
    // A controller value maps to value / 127 of the range and is then snapped: 64 gives about
    // 0.504. Keep 64 last, because the check for an unchanged write below repeats it.
    const Case cases[] = { { 127, range.end }, { 0, range.start },
                           { 64, range.snapToLegalValue (range.convertFrom0to1 (64.0f / 127.0f)) } };
    for (const auto& c : cases)
    {
        router.handleLearnEvent (30, c.value);
        EXPECT_EQ (live (5, "filterCutoff"), c.expected) << c.value;
    }
    EXPECT_EQ (live (0, "filterCutoff"), defaultOf ("filterCutoff"));
    EXPECT_EQ (processor.getStateStatus(), OrvexSynthAudioProcessor::stateEdited);

    // A write that changes nothing neither counts as a revision nor edits the state.
    const int revision = processor.getProcessorRevision();
    router.handleLearnEvent (30, 64);
    EXPECT_EQ (processor.getProcessorRevision(), revision);

    // Unbound controllers and controllers beyond 127 do nothing.
    router.handleLearnEvent (31, 100);
    router.handleLearnEvent (128, 100);
    router.handleLearnEvent (-1, 100);
    EXPECT_EQ (processor.getProcessorRevision(), revision);
}

TEST_F (MidiLearnTest, AFreshStateIsNotMarkedEditedByALearnedWriteThatChangesNothing)
{
    router.armLearn ("filterType");
    router.handleLearnEvent (40, 0);
    const float current = live (0, "filterType");
    const auto& range = processor.findPatchParam ("filterType")->getNormalisableRange();
    // Finds the controller step that leads back to the current choice. With indices 0 to 7 on a
    // linear range, index 3 gives 3 / 7 * 127 = 54.4, so 54, and 54 / 127 * 7 = 2.98 snaps back to
    // 3.
    const int value = (int) std::lround (range.convertTo0to1 (current) * 127.0f);
    router.handleLearnEvent (40, value);
    EXPECT_EQ (live (0, "filterType"), current);
    EXPECT_EQ (processor.getStateStatus(), OrvexSynthAudioProcessor::stateFresh);
}

TEST_F (MidiLearnTest, ALearnedSoundParameterMovesItsQuickControl)
{
    processor.linkQuickControl (0, 2, "filterReso");
    router.armLearn ("filterReso");
    // The first event only binds; the second writes 127 / 127 = 1.0 to the target, and the linked
    // quick control has to follow it.
    router.handleLearnEvent (50, 0);
    router.handleLearnEvent (50, 127);
    EXPECT_EQ (processor.getQuickControl (0, 2).qcValue->load(), 1.0f);
    EXPECT_TRUE (processor.getQuickControl (0, 2).dirty.load());
}

TEST_F (MidiLearnTest, ALearnedHostParameterReachesTheHostFromTheMessageThread)
{
    auto* volume = processor.getParameterTree().getParameter ("masterVolume");
    router.armLearn ("masterVolume");
    HostRecorder host;
    processor.addListener (&host);

    // A separate thread plays the audio thread: its first event binds controller 7, its second
    // queues the value. Joining before the recorder is read keeps the two threads from touching it
    // together.
    std::thread audio ([&]
    {
        router.handleLearnEvent (7, 0);
        router.handleLearnEvent (7, 127);
    });
    audio.join();
    EXPECT_EQ (host.kindsOf (volume->getParameterIndex()), "") << "nothing reaches the host from the audio thread";

    // The flush runs on the test's own thread and delivers the queued value as one gesture: begin,
    // value, end. The listener must stay registered until it returns.
    router.flushHostWrites();
    processor.removeListener (&host);
    EXPECT_EQ (host.kindsOf (volume->getParameterIndex()), "bve");
    for (const auto& e : host.events)
        EXPECT_TRUE (e.onMessageThread);
    EXPECT_EQ (volume->getValue(), 1.0f);
}
} // namespace
