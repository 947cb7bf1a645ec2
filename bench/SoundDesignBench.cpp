// The sound-design panel's costs on the message thread, in a drawer of the editor's size: a full
// refresh (every control re-read, the rules and dimming re-evaluated), a tab switch between SYNTH
// and MOD (visibility, layout), and an engine change picked up by the next tick (relayout of the
// SYNTH tab). Each must stay well inside the editor's 33 ms tick.

#include "PanelRig.h"

#include <benchmark/benchmark.h>

namespace
{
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
