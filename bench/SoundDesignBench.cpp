// The sound-design panel's costs on the message thread, in a drawer of the editor's size: a full
// refresh (every control re-read, the rules and dimming re-evaluated), a tab switch between SYNTH
// and MOD (visibility, layout), and an engine change picked up by the next tick (relayout of the
// SYNTH tab). Each must stay well inside the editor's 33 ms tick.

#include "processor/PluginProcessor.h"
#include "common/TemporaryHome.h"
#include "ui/foundation/OX4LookAndFeel.h"
#include "ui/sounddesign/AdvancedDrawer.h"
#include "ui/editor/refresh/RefreshRules.h"

#include <benchmark/benchmark.h>

namespace
{
struct PanelRig
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const TemporaryHome home;
    OrvexSynthAudioProcessor processor;
    OX4LookAndFeel lookAndFeel;
    AdvancedDrawer drawer { processor };
    OX4Refresh::PanelRefreshGate gate;

    PanelRig()
    {
        drawer.setLookAndFeel (&lookAndFeel);
        drawer.getPanel().onContentChanged = [this] { drawer.updatePanelHeight(); };
        drawer.setBounds (0, 0, 1016, 624);
    }
    ~PanelRig() { drawer.setLookAndFeel (nullptr); }

    // One tick of the editor's refresh timer, as far as the panel is concerned.
    void tick()
    {
        auto& panel = drawer.getPanel();
        if (panel.takeParamsDirty())
            panel.onParamsChanged();
        if (! gate.needsFullRefresh (processor.getEditedPart(), processor.getProcessorRevision(), panel.layoutSignature()))
        {
            panel.refreshLight();
            return;
        }
        const auto before = panel.layoutSignature();
        panel.refreshFromProcessor();
        gate.fullRefreshDone (before, panel.layoutSignature());
    }
};

void BM_PanelFullRefresh (benchmark::State& state)
{
    PanelRig rig;
    int i = 0;
    for (auto _ : state)
    {
        rig.processor.setPartParam (0, "filterCutoff", ++i % 2 == 0 ? 1000.0f : 2000.0f);
        rig.drawer.getPanel().refreshFromProcessor();
    }
}

void BM_PanelTabSwitch (benchmark::State& state)
{
    PanelRig rig;
    int i = 0;
    for (auto _ : state)
        rig.drawer.getPanel().setCurrentTab (++i % 2 == 0 ? 0 : 2);
}

void BM_PanelEngineChange (benchmark::State& state)
{
    PanelRig rig;
    int i = 0;
    for (auto _ : state)
    {
        rig.processor.setPartParam (0, "engine", (float) (++i % 7));
        rig.tick();
    }
}

// An idle tick: light, with the safety refresh every 300 ticks averaged in.
void BM_PanelIdleTick (benchmark::State& state)
{
    PanelRig rig;
    for (auto _ : state)
        rig.tick();
}
} // namespace

BENCHMARK (BM_PanelFullRefresh)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_PanelTabSwitch)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_PanelEngineChange)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_PanelIdleTick)->Unit (benchmark::kMicrosecond);
