// The graphs, the FM diagram, the step bars and the FX tab placed in the sound-design panel on a
// real processor: what each shows follows the edited part, handle drags write the part as one
// undo step, the step bars reach every LFO step, and the FX tab's chain changes resize the panel.
#include "ui/foundation/OX4LookAndFeel.h"
#include "ui/foundation/ParamControl.h"
#include "ui/sounddesign/AdvancedDrawer.h"
#include "ui/sounddesign/fx/FxTabView.h"
#include "ui/sounddesign/graphs/FmAlgoView.h"
#include "ui/sounddesign/graphs/StepBarsView.h"
#include "ui/sounddesign/rules/SizeClasses.h"

#include "ui/support/GuiTestSupport.h"
#include "ui/support/ProcessorRig.h"

#include "common/MessageLoop.h"

#include <gtest/gtest.h>

using OX4Test::leftButton;
using OX4Test::mouseEvent;

namespace
{
// Each test edits the processor, then calls a refresh by hand and reads back what the panel shows,
// so no timer has to fire. The drawer owns the panel, and the helpers find sections by title and
// count undo steps of the part being edited.
class PanelGraphsTest : public ProcessorRig
{
protected:
    OX4LookAndFeel lookAndFeel;
    std::unique_ptr<AdvancedDrawer> drawer;

    void SetUp() override
    {
        ProcessorRig::SetUp();
        // The base class has to be set up first, because the drawer is built on its processor.
        drawer = std::make_unique<AdvancedDrawer> (processor);
        drawer->setLookAndFeel (&lookAndFeel);
        // Passes content changes on to the drawer's height. It is installed before the first
        // setBounds, so a change reported during that layout is handled too.
        panel().onContentChanged = [this] { drawer->updatePanelHeight(); };
        drawer->setBounds (0, 0, 1016, 624);
    }

    void TearDown() override
    {
        // JUCE expects a look-and-feel to have no users left when it is destroyed, so the drawer
        // lets go of it before it is deleted.
        drawer->setLookAndFeel (nullptr);
        drawer.reset();
    }

    AdvancedPanel& panel() { return drawer->getPanel(); }

    // The title must name an existing section, since the result of the lookup is dereferenced at
    // once.
    const AdvancedSection& section (const char* title) { return *panel().findSection (title); }

    OX4Graph::SectionGraph& graph (const char* title)
    {
        // The cast gives null both for a section without a graph and for one holding another kind
        // of component. Throwing then fails the test with the title in the message.
        auto* g = dynamic_cast<OX4Graph::SectionGraph*> (section (title).graph.get());
        if (g == nullptr)
            throw std::runtime_error (title);
        return *g;
    }

    // Writes to whichever part is edited at the moment and leaves the panel alone; the tests
    // refresh it themselves.
    void set (const juce::String& id, float v) { processor.setPartParam (processor.getEditedPart(), id, v); }

    // A negative cursor counts as no steps, so the tests can compare plain counts.
    int undoSteps() { return std::max (processor.getUndoHistory (processor.getEditedPart())->getCursor(), 0); }
};
} // namespace

TEST_F (PanelGraphsTest, EverySynthAndModGraphIsPlacedAndFollowsThePart)
{
    set ("engine", 1.0f);
    panel().refreshFromProcessor();
    struct Row
    {
        const char* title;
        int tab;
        size_t points;
    };
    // Envelopes have five points, the voice filters 96, the LFO shapes 129.
    const Row rows[] = { { "Filter Env", SoundDesignTab::synth, 5 }, { "Amp Env", SoundDesignTab::synth, 5 },
                         { "Filter", SoundDesignTab::synth, 96 },    { "Filter 2", SoundDesignTab::synth, 96 },
                         { "LFO 1", SoundDesignTab::mod, 129 },      { "LFO 2", SoundDesignTab::mod, 129 },
                         { "Env 3", SoundDesignTab::mod, 5 } };
    for (const auto& row : rows)
    {
        // Graphs are visible only on their own tab, so each row selects its tab before anything is
        // read.
        panel().setCurrentTab (row.tab);
        auto& g = graph (row.title);
        EXPECT_TRUE (g.isVisible()) << row.title;
        // Section rectangles and component bounds share the panel's coordinates, which is why they
        // can be compared directly.
        EXPECT_EQ (g.getBounds(), section (row.title).graphBounds) << row.title;
        EXPECT_FALSE (g.getBounds().isEmpty()) << row.title;
        EXPECT_TRUE (section (row.title).boxRect.contains (g.getBounds())) << row.title;
        EXPECT_EQ (g.getModel().curve.size(), row.points) << row.title;
    }

    // A change of the part reaches the graph on the next full refresh; an unchanged part leaves
    // the model alone.
    panel().setCurrentTab (SoundDesignTab::synth);
    // Routing 0 leaves the second filter unused: its graph stays in place, but its model is marked
    // inactive.
    set ("filterRouting", 0.0f);
    panel().refreshFromProcessor();
    EXPECT_FALSE (graph ("Filter 2").getModel().active);
    set ("filterRouting", 1.0f);
    set ("aEnvS", 0.25f);
    panel().refreshFromProcessor();
    EXPECT_TRUE (graph ("Filter 2").getModel().active);
    // The third of the five envelope points takes its height straight from aEnvS, so 0.25 appears
    // as 0.25.
    EXPECT_FLOAT_EQ (graph ("Amp Env").getModel().curve[2].y, 0.25f);

    // Other tabs hide the graphs of SYNTH.
    panel().setCurrentTab (SoundDesignTab::mod);
    EXPECT_FALSE (graph ("Amp Env").isVisible());
}

TEST_F (PanelGraphsTest, TheFmAlgoSectionShowsTheEditedPartsAlgorithm)
{
    set ("engine", 1.0f);
    // The view uses the stored number without an offset: 4 here is algorithm 4 below.
    set ("fmAlgo", 4.0f);
    panel().setCurrentTab (SoundDesignTab::synth);
    panel().refreshFromProcessor();
    const auto& algo = section ("FM Algo");
    auto* view = dynamic_cast<OX4FmAlgo::View*> (algo.sideView.get());
    ASSERT_NE (view, nullptr);
    EXPECT_TRUE (view->isVisible());
    EXPECT_EQ (view->getBounds(), algo.sideViewBounds);
    EXPECT_EQ (view->algorithm, 4);
    EXPECT_TRUE (view->getTooltip().startsWith ("FM algorithm: boxes are the operators"));

    // The view pointer is used again after this refresh, so changing the engine must hide the view
    // and not destroy it.
    set ("engine", 0.0f);
    panel().refreshFromProcessor();
    EXPECT_FALSE (view->isVisible()) << "FM Algo shows only for the FM engine";
}

TEST_F (PanelGraphsTest, DraggingTheAttackHandleIsOneUndoStepAndAPressAloneNone)
{
    // A very short attack puts the handle near the left end and leaves room to drag it to the
    // right.
    set ("aEnvA", 0.001f);
    panel().setCurrentTab (SoundDesignTab::synth);
    panel().refreshFromProcessor();
    auto& g = graph ("Amp Env");
    // The screen position is taken once. The handle moves with the drag, so later events are
    // placed relative to this fixed point.
    const auto handle = g.toScreen (g.getModel().handles[0]);
    const float startX = g.getModel().handles[0].x;
    // Read after the setup edit, so that edit is not counted as part of the gesture.
    const int before = undoSteps();

    g.mouseDown (mouseEvent (g, handle, leftButton()));
    g.mouseUp (mouseEvent (g, handle, {}));
    EXPECT_EQ (undoSteps(), before) << "a press without movement";

    g.mouseDown (mouseEvent (g, handle, leftButton()));
    // Six moves, from 10 to 60 pixels, each within the same press. They must still end up as one
    // undo step.
    for (int dx = 10; dx <= 60; dx += 10)
        g.mouseDrag (mouseEvent (g, handle + juce::Point<float> ((float) dx, 0.0f), leftButton(), 1, true));
    g.mouseUp (mouseEvent (g, handle + juce::Point<float> (60.0f, 0.0f), {}));
    EXPECT_GT (value ("aEnvA"), 0.05f);
    EXPECT_EQ (undoSteps(), before + 1);
    // No refresh is called between the drag and this check, so the graph has to update its own
    // model while dragging.
    EXPECT_GT (g.getModel().handles[0].x, startX) << "the graph follows the drag";

    // The knob shows what the graph wrote.
    for (const auto& c : section ("Amp Env").controls)
        if (c.paramId == "aEnvA")
            EXPECT_NEAR (c.control->getCurrentValue(), value ("aEnvA"), 1e-6);

    // One undo goes back to the value before the press, not to one of the positions passed on the
    // way.
    ASSERT_TRUE (processor.undoEdit());
    EXPECT_NEAR (value ("aEnvA"), 0.001f, 1e-6f);
}

TEST_F (PanelGraphsTest, TheFilterHandleMovesCutoffAndResonance)
{
    set ("filterType", 0.0f);
    set ("filterCutoff", 1000.0f);
    // Starting from zero resonance means that any rise must come from the drag.
    set ("filterReso", 0.0f);
    panel().setCurrentTab (SoundDesignTab::synth);
    panel().refreshFromProcessor();
    auto& g = graph ("Filter");
    const auto handle = g.toScreen (g.getModel().handles[0]);
    g.mouseDown (mouseEvent (g, handle, leftButton()));
    // Screen y grows downwards, so -20 moves the handle up and raises the resonance, while +30
    // moves it right and raises the cutoff.
    g.mouseDrag (mouseEvent (g, handle + juce::Point<float> (30.0f, -20.0f), leftButton(), 1, true));
    g.mouseUp (mouseEvent (g, handle + juce::Point<float> (30.0f, -20.0f), {}));
    EXPECT_GT (value ("filterCutoff"), 1500.0f);
    EXPECT_GT (value ("filterReso"), 0.05f);
}

TEST_F (PanelGraphsTest, StepShapeShowsTheBarsWhichReachEveryLfoStep)
{
    panel().setCurrentTab (SoundDesignTab::mod);
    // With a shape other than steps, the bars exist but stay hidden behind the line graph's place.
    set ("lfoShape", 0.0f);
    panel().refreshFromProcessor();
    const auto& lfo = section ("LFO 1");
    auto* bars = dynamic_cast<OX4StepBars::View*> (lfo.overlayView.get());
    ASSERT_NE (bars, nullptr);
    EXPECT_FALSE (bars->isVisible());
    EXPECT_TRUE (lfo.graph->isVisible());

    // Shape 7 swaps the two views: the bars take over the rectangle of the graph, and just one of
    // them is visible.
    set ("lfoShape", 7.0f);
    panel().refreshFromProcessor();
    EXPECT_TRUE (bars->isVisible());
    EXPECT_FALSE (lfo.graph->isVisible());
    EXPECT_EQ (bars->getBounds(), lfo.graphBounds);

    // Every step parameter is edited through its bar, and a value set elsewhere reaches the bar.
    for (int step = 0; step < 8; ++step)
    {
        // Each step gets its own value, from -0.75 at step 0 to 0.65 at step 7, so a bar wired to
        // the wrong parameter would show up.
        const float v = -0.75f + 0.2f * (float) step;
        bars->setStepValue (step, v);
        EXPECT_NEAR (value (lfoStepParamIds()[(size_t) step]), v, 1e-5f) << step;
    }
    // The loop left -0.15 in this step, so reading -0.5 below proves that the refresh replaced the
    // cached value.
    set (lfoStepParamIds()[3], -0.5f);
    panel().refreshFromProcessor();
    EXPECT_FLOAT_EQ (bars->getCachedValue (3), -0.5f);

    // Key nudges of one step within the merge window are one undo step.
    const int before = undoSteps();
    bars->nudge (5, 0.05f, false);
    // Moves the test's clock on by 100 ms instead of waiting, so the merging does not depend on
    // the speed of the machine.
    nowMs += 100.0;
    bars->nudge (5, 0.05f, false);
    EXPECT_EQ (undoSteps(), before + 1);

    // The bars are hidden on other tabs.
    panel().setCurrentTab (SoundDesignTab::synth);
    EXPECT_FALSE (bars->isVisible());
}

TEST_F (PanelGraphsTest, TheFxTabShowsTheChainAndItsChangesResizeThePanel)
{
    // Slot parameters are numbered from 1, while the model's calls below count from 0. Slot 1 gets
    // effect 4 and the rest get 0, which leaves them empty, so one section is expected.
    for (int slot = 1; slot <= 8; ++slot)
        set ("fxSlot" + juce::String (slot), slot == 1 ? 4.0f : 0.0f);
    panel().setCurrentTab (SoundDesignTab::fx);
    panel().refreshFromProcessor();
    auto& fx = panel().getFxView();
    EXPECT_TRUE (fx.isVisible());
    EXPECT_EQ (fx.getBounds(), panel().getLocalBounds());
    EXPECT_EQ (fx.getSections().size(), 1u);
    const int oneSlotHeight = panel().contentHeightFor (panel().getWidth());
    EXPECT_EQ (oneSlotHeight, fx.getContentHeight());

    // Taken before the effect is added, to be compared with the signature afterwards. The model's
    // own change has to update the view, as no refresh is called.
    const auto signature = panel().layoutSignature();
    fx.getModel().addEffect (3);
    EXPECT_EQ (fx.getSections().size(), 2u);
    EXPECT_NE (panel().layoutSignature(), signature) << "the selection moved to the new slot";

    // Removing every slot shrinks the content to the strip; the panel still fills the viewport.
    fx.getModel().removeSlot (1);
    // The higher index goes first, so index 0 is still the remaining slot whatever the removal
    // does to the numbering.
    fx.getModel().removeSlot (0);
    EXPECT_LT (panel().contentHeightFor (panel().getWidth()), oneSlotHeight);
    EXPECT_EQ (fx.getCountText(), "0 / 8 slots");

    panel().setCurrentTab (SoundDesignTab::synth);
    EXPECT_FALSE (fx.isVisible());
}

TEST_F (PanelGraphsTest, TheLightTickShowsTheLiveMarkerAndClearsIt250msAfterTheLastBlock)
{
    // The default sound, which arrives with the start-up message, plays the note.
    ASSERT_TRUE (pumpMessagesUntil ([this] { return processor.hasHandledStartupMessage(); }, 60000));
    // Blocks may be rendered only after the processor has been prepared with the rate and block
    // size used below.
    processor.prepareToPlay (48000.0, 256);
    for (int slot = 1; slot <= 8; ++slot)
        set ("fxSlot" + juce::String (slot), slot == 1 ? 4.0f : 0.0f);
    panel().setCurrentTab (SoundDesignTab::fx);
    panel().refreshFromProcessor();
    auto& graph = *panel().getFxView().getSections().at (0)->graph;
    EXPECT_EQ (graph.getLiveMarker().kind, 0) << "nothing processed yet";

    const std::vector<TimedMidi> note { { 0, 0, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) } };
    renderBlocks (processor, 8, 256, note);
    runMessageLoop (100);   // the rebuilt chain's units reach the audio side
    // No note-off was sent, so the note still sounds when the rebuilt chain processes these blocks
    // and gives it a level to measure.
    renderBlocks (processor, 8, 256, {});
    panel().refreshLight();
    EXPECT_EQ (graph.getLiveMarker().kind, 3) << "the distortion's input level on its curve";

    // A switched-off slot shows nothing, and neither does a host that stopped processing.
    panel().getFxView().getModel().toggleSlotOn (0);
    // The last block is still recent here, so the marker disappears because of the slot's switch
    // and not because of its age.
    panel().refreshLight();
    EXPECT_EQ (graph.getLiveMarker().kind, 0);
    panel().getFxView().getModel().toggleSlotOn (0);
    // Fresh blocks are needed after switching the slot on again, so that there is a new, recent
    // level to show.
    renderBlocks (processor, 2, 256, {});
    panel().refreshLight();
    EXPECT_EQ (graph.getLiveMarker().kind, 3);
    // A real wait, since the age of the last block is measured in real time; 300 ms is safely past
    // the limit of 250 ms.
    juce::Thread::sleep (300);
    panel().refreshLight();
    EXPECT_EQ (graph.getLiveMarker().kind, 0) << "more than 250 ms after the last block";
    processor.releaseResources();
}
