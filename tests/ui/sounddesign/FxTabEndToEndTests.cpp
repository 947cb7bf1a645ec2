// The FX tab and the section graphs in the real editor, opened from the built OX-4.vst3 in a
// window on the virtual X display. The pointer clicks and drags in the hosted window at the
// places the same editor built in this process gives; that reference editor repeats each chain
// operation on its own processor, so that what the hosted window shows can be compared with it.
// The hosted plug-in's chain and values are read through its state, and what it plays through
// its audio output.

#include "ui/editor/OrvexSynthAudioProcessorEditor.h"

#include "params/ParamCatalogue.h"
#include "params/ParamIds.h"
#include "processor/PluginProcessor.h"
#include "processor/support/HostTestSupport.h"
#include "ui/sounddesign/fx/FxTabView.h"
#include "ui/sounddesign/graphs/StepBarsView.h"
#include "ui/support/HostedPartValues.h"
#include "ui/support/HostedWindow.h"

#include <gtest/gtest.h>

#include <cmath>

using juce::Rectangle;

namespace
{
class HostedFxTab : public OX4Test::HostedDefaultSoundSuite
{
protected:
    static AdvancedPanel& panel() { return hosted->referenceEditor->getAdvancedDrawer().getPanel(); }
    static FxTabView& fx() { return panel().getFxView(); }
    static FxChainModel& model() { return fx().getModel(); }

    static Rectangle<int> inEditor (const juce::Component& from, Rectangle<int> area)
    {
        return hosted->referenceEditor->getLocalArea (&from, area);
    }

    // A click of the pointer at a point of the editor.
    static void click (juce::Point<int> at)
    {
        const auto origin = hosted->x.screenBounds (hosted->pluginWindow).getPosition();
        hosted->x.movePointer (origin + at);
        runMessageLoop (80);
        hosted->x.setButton (true);
        runMessageLoop (80);
        hosted->x.setButton (false);
        runMessageLoop (250);
    }

    // Turns both editors to a tab: the hosted one by a click on its button.
    static void showTab (int index, int tabId)
    {
        auto& strip = panel().getTabStrip();
        click (inEditor (strip, strip.buttons[(size_t) index]->getBounds()).getCentre());
        panel().setCurrentTab (tabId);
    }

    static void clickUndo()
    {
        auto& undo = hosted->referenceEditor->getUndoRedo().undoButton;
        click (inEditor (undo, undo.getLocalBounds()).getCentre());
        hosted->reference->undoEdit();
        panel().refreshFromProcessor();
    }

    // The values in the edited part of both: the hosted plug-in through its state.
    static void setPartValues (const std::map<juce::String, double>& values)
    {
        ASSERT_TRUE (OX4Test::setHostedPartValues (*hosted->plugin, values));
        auto& reference = *hosted->reference;
        for (const auto& [id, value] : values)
            reference.setPartParam (reference.getEditedPart(), id, (float) value);
        panel().refreshFromProcessor();
        runMessageLoop (300);   // the loaded state reaches the hosted plug-in's voices
    }

    static void setChain (std::vector<int> types)
    {
        types.resize (8, 0);
        std::map<juce::String, double> values;
        for (size_t slot = 0; slot < 8; ++slot)
            values[fxSlotParamIds()[slot]] = types[slot];
        setPartValues (values);
    }

    static std::vector<int> hostedChain()
    {
        std::vector<int> types;
        for (const auto& id : fxSlotParamIds())
            types.push_back ((int) std::lround (OX4Test::hostedPartValue (*hosted->plugin, id).value_or (0.0)));
        return types;
    }

    static bool hostedChainBecomes (std::vector<int> expected)
    {
        expected.resize (8, 0);
        return pumpMessagesUntil ([&] { return hostedChain() == expected; }, 10000);
    }

    static juce::StringArray referenceBoxes()
    {
        juce::StringArray names;
        for (const auto& s : fx().getSections())
            names.add (fxTypeShortNames[s->type]);
        return names;
    }

    static Rectangle<int> fxArea (Rectangle<int> inFxView) { return inEditor (fx(), inFxView); }
    static Rectangle<int> chainHeader() { return fxArea (fx().getLayout().headerBounds + juce::Point<int> (12, 10)); }

    static void expectBoxesLikeReference()
    {
        EXPECT_TRUE (hosted->showsLikeReference (chainHeader(), 10000)) << "\"FX CHAIN\" and " << fx().getCountText();
        for (const auto& s : fx().getSections())
            EXPECT_TRUE (hosted->showsLikeReference (fxArea (s->box), 10000)) << fxTypeShortNames[s->type];
        if (! fx().getLayout().addBounds.isEmpty())
            EXPECT_TRUE (hosted->showsLikeReference (fxArea (fx().getLayout().addBounds + juce::Point<int> (12, 10)), 10000))
                << "ADD FX";
    }
};

// Left-channel samples of a held note over 40 blocks of 256 and 40 more after its release.
std::vector<float> playNote (juce::AudioPluginInstance& plugin)
{
    const std::vector<TimedMidi> note { { 0, 0, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) },
                                        { 39, 255, juce::MidiMessage::noteOff (1, 60) } };
    auto stereo = renderBlocks (plugin, 80, 256, note);
    std::vector<float> left;
    for (int block = 0; block < 80; ++block)
        for (int i = 0; i < 256; ++i)
            left.push_back (stereo[(size_t) (block * 512 + i)]);
    renderBlocks (plugin, 200, 256, {});   // let the tails end before the next note
    return left;
}

// The share of the held note's energy in its sample-to-sample differences: how bright it sounds.
double brightness (const std::vector<float>& x)
{
    double energy = 0.0, differences = 0.0;
    for (size_t i = 20 * 256; i < 40 * 256; ++i)
    {
        energy += (double) x[i] * x[i];
        differences += (double) (x[i] - x[i - 1]) * (x[i] - x[i - 1]);
    }
    return differences / std::max (energy, 1e-12);
}

// The energy of the first 10 ms of the note: a slow attack keeps it low.
double onsetEnergy (const std::vector<float>& x)
{
    double onset = 0.0;
    for (size_t i = 0; i < 480; ++i)
        onset += (double) x[i] * x[i];
    return onset;
}
} // namespace

TEST_F (HostedFxTab, TheDefaultSoundsChainShowsItsFourBoxesAndTheAddBox)
{
    showTab (2, SoundDesignTab::fx);
    ASSERT_EQ (panel().getCurrentTab(), SoundDesignTab::fx);
    EXPECT_EQ (referenceBoxes(), (juce::StringArray { "DIST", "MOD", "VERB", "EQ" }));
    EXPECT_EQ (fx().getCountText(), "4 / 8 slots");
    EXPECT_FALSE (fx().getLayout().addBounds.isEmpty());
    EXPECT_TRUE (hostedChainBecomes ({ 4, 1, 3, 7 }));
    expectBoxesLikeReference();
}

TEST_F (HostedFxTab, RemovingEveryBoxLeavesNoneOfEightSlots)
{
    showTab (2, SoundDesignTab::fx);
    setChain ({ 4, 1, 3, 7 });
    ASSERT_TRUE (hosted->showsLikeReference (chainHeader(), 10000));
    for (int left = 3; left >= 0; --left)
    {
        const auto& first = *fx().getSections().front();
        click (fxArea (first.remove).getCentre());
        model().removeSlot (first.slot);
        ASSERT_EQ ((int) fx().getSections().size(), left);
        EXPECT_TRUE (pumpMessagesUntil ([&] {
            const auto chain = hostedChain();
            return std::count (chain.begin(), chain.end(), 0) == 8 - left;
        }, 10000))
            << left << " boxes left";
    }
    EXPECT_EQ (fx().getCountText(), "0 / 8 slots");
    expectBoxesLikeReference();
}

TEST_F (HostedFxTab, AddingReverbShowsItsBoxAndGraphAndOneUndoRemovesIt)
{
    showTab (2, SoundDesignTab::fx);
    setChain ({});
    ASSERT_TRUE (hosted->showsLikeReference (chainHeader(), 10000));

    // ADD FX opens the list of the eight effects right below the box; "Reverb" is the third.
    const auto add = fxArea (fx().getLayout().addBounds + juce::Point<int> (12, 10));
    const auto below = hosted->x.topWindow();
    click (add.getCentre());
    // On a loaded machine the menu's window may map well after the click.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return hosted->x.topWindow() != below; }, 10000)) << "no menu opened";
    auto& lookAndFeel = hosted->referenceEditor->getLookAndFeel();
    const juce::PopupMenu::Options options;
    int itemWidth = 0, itemHeight = 0;
    lookAndFeel.getIdealPopupMenuItemSizeWithOptions ("Reverb", false, -1, itemWidth, itemHeight, options);
    const int border = lookAndFeel.getPopupMenuBorderSizeWithOptions (options);
    click ({ add.getX() + 20, add.getBottom() + border + 2 * itemHeight + itemHeight / 2 });
    model().addEffect (3);

    ASSERT_TRUE (hostedChainBecomes ({ 3 }));
    ASSERT_EQ (referenceBoxes(), (juce::StringArray { "VERB" }));
    const auto& reverb = *fx().getSections().front();
    ASSERT_TRUE (reverb.graph->isVisible());
    EXPECT_GE (reverb.graph->getModel().curve.size(), 2u);
    expectBoxesLikeReference();
    EXPECT_TRUE (hosted->showsLikeReference (fxArea (reverb.column), 10000)) << "the reverb's column with its graph";

    clickUndo();
    EXPECT_TRUE (hostedChainBecomes ({}));
    EXPECT_EQ (fx().getCountText(), "0 / 8 slots");
    expectBoxesLikeReference();
}

TEST_F (HostedFxTab, DraggingBoxOneOntoBoxThreeReordersWhatThePartPlaysAndOneUndoRestoresIt)
{
    showTab (2, SoundDesignTab::fx);
    // A bit crusher, fully wet, a low-pass filter and a flat equaliser: the filter after the
    // crusher takes away the steps that the crusher makes after the filter.
    setChain ({ 4, 8, 7 });
    const auto& slotValue = fxFrameParamIds();
    setPartValues ({ { slotValue[1], 0.75 }, { slotValue[2], 1.0 }, { slotValue[4], 1.0 }, { slotValue[12], 0.0 }, { slotValue[13], 1.0 },
                     { slotValue[14], 0.1 }, { slotValue[15], 0.0 }, { slotValue[24], 0.0 }, { slotValue[29], 0.0 } });
    ASSERT_TRUE (hosted->showsLikeReference (chainHeader(), 10000));
    const double before = brightness (playNote (*hosted->plugin));
    const double again = brightness (playNote (*hosted->plugin));

    const auto from = fxArea (fx().getSections()[0]->box).getCentre();
    const auto to = fxArea (fx().getSections()[2]->box).getCentre();
    hosted->drag (from, to - from);
    runMessageLoop (300);
    model().beginDrag (0);
    model().dragOver (1);
    model().dragOver (2);
    model().endDrag();
    ASSERT_TRUE (hostedChainBecomes ({ 8, 7, 4 }));
    EXPECT_EQ (referenceBoxes(), (juce::StringArray { "FILT", "EQ", "DIST" }));
    expectBoxesLikeReference();
    const double reordered = brightness (playNote (*hosted->plugin));
    EXPECT_GT (reordered, 2.0 * std::max (before, again))
        << before << ", " << again << " -> " << reordered;

    clickUndo();
    ASSERT_TRUE (hostedChainBecomes ({ 4, 8, 7 }));
    runMessageLoop (300);
    expectBoxesLikeReference();
    const double restored = brightness (playNote (*hosted->plugin));
    EXPECT_LT (restored, 1.5 * std::max (before, again)) << before << " -> " << restored;
}

TEST_F (HostedFxTab, DraggingTheAmpEnvelopesAttackHandleSlowsTheAttackThePartPlays)
{
    // A plain saw through an open filter, without effects.
    showTab (1, SoundDesignTab::synth);
    setChain ({});
    setPartValues ({ { "engine", 0.0 }, { "aEnvA", 0.001 }, { "aEnvS", 1.0 }, { "filterCutoff", 8000.0 }, { "filterEnvAmt", 0.0 } });
    const auto* amp = panel().findSection ("Amp Env");
    ASSERT_NE (amp, nullptr);
    auto* graph = dynamic_cast<OX4Graph::SectionGraph*> (amp->graph.get());
    ASSERT_NE (graph, nullptr);
    ASSERT_TRUE (graph->isVisible());
    ASSERT_EQ (graph->getModel().handles.size(), 3u);
    EXPECT_TRUE (hosted->showsLikeReference (inEditor (*graph, graph->getLocalBounds()), 10000)) << "the envelope graph";
    const double fast = onsetEnergy (playNote (*hosted->plugin));

    const auto handle = graph->toScreen (graph->getModel().handles[0]).roundToInt();
    hosted->drag (inEditor (*graph, { handle.x, handle.y, 1, 1 }).getPosition(), { 60, 0 });
    runMessageLoop (300);
    const auto attack = OX4Test::hostedPartValue (*hosted->plugin, "aEnvA");
    ASSERT_TRUE (attack.has_value());
    EXPECT_GT (*attack, 0.05);
    const double slow = onsetEnergy (playNote (*hosted->plugin));
    EXPECT_LT (slow, fast / 10.0) << fast << " -> " << slow << " with an attack of " << *attack << " s";
}

TEST_F (HostedFxTab, LfoOneSetToStepShowsEightBarsInPlaceOfItsCurve)
{
    showTab (3, SoundDesignTab::mod);
    setPartValues ({ { "lfoShape", 7.0 } });
    const auto* lfo = panel().findSection ("LFO 1");
    ASSERT_NE (lfo, nullptr);
    auto* bars = dynamic_cast<OX4StepBars::View*> (lfo->overlayView.get());
    ASSERT_NE (bars, nullptr);
    EXPECT_TRUE (bars->isVisible());
    EXPECT_FALSE (lfo->graph->isVisible());
    EXPECT_TRUE (hosted->showsLikeReference (inEditor (panel(), lfo->graphBounds), 10000)) << "eight bars";

    setPartValues ({ { "lfoShape", 0.0 } });
    EXPECT_FALSE (bars->isVisible());
    EXPECT_TRUE (lfo->graph->isVisible());
    EXPECT_TRUE (hosted->showsLikeReference (inEditor (panel(), lfo->graphBounds), 10000)) << "the sine curve";
}
