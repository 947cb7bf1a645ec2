// The sound-design panel's graphs and FX tab: recomputing the models of every graph of the SYNTH
// tab (three envelopes, two filters, two LFO shapes and the FM diagram), one handle drag step
// (the handle mapped back to a value, the parameter written, the model rebuilt and the graph
// painted), and the FX tab's rebuild after a chain change (sections, controls, graphs, layout);
// then the same three as placed in the sound-design panel: every shown graph of the SYNTH tab
// recomputed by the panel, one drag step of the Amp Env attack handle through the panel's
// callbacks, and a chain change on the FX tab with the drawer resized.

#include "PanelRig.h"
#include "processor/PluginProcessor.h"
#include "common/TemporaryHome.h"
#include "ui/sounddesign/fx/FxTabView.h"
#include "ui/sounddesign/graphs/FmAlgoLayout.h"
#include "ui/sounddesign/graphs/SectionGraph.h"
#include "ui/sounddesign/graphs/SynthGraphs.h"

#include <benchmark/benchmark.h>

namespace
{
void BM_SynthGraphsRecompute (benchmark::State& state)
{
    SectionGraphModel shown[7];
    float t = 0.0f;
    for (auto _ : state)
    {
        t = t > 0.9f ? 0.0f : t + 0.01f;   // every model really changes
        SectionGraphModel next[7] = { envelopeCurve (t, 0.4f, 0.6f, 0.5f), envelopeCurve (0.2f, t, 0.6f, 0.5f),
                                      envelopeCurve (0.2f, 0.4f, t, 0.5f), filterResponseCurve (1, 200.0f + 5000.0f * t, 0.5f, true),
                                      filterResponseCurve (7, 300.0f + 4000.0f * t, 0.7f, true), lfoShapeCurve (0, 0.1f + 0.8f * t),
                                      lfoShapeCurve (6, 0.5f) };
        for (int i = 0; i < 7; ++i)
            if (! next[i].equals (shown[i]))
                shown[i] = std::move (next[i]);
        auto fm = layoutFmAlgorithm (0, { 1, 1, 1, 1, 1, t }, t, { 0.0f, 0.0f, 300.0f, 120.0f });
        benchmark::DoNotOptimize (fm);
    }
}

void BM_GraphDragStep (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const TemporaryHome home;
    OrvexSynthAudioProcessor processor;
    OX4Graph::SectionGraph graph (OX4Graph::SectionGraph::envelope);
    graph.setBounds (0, 0, 292, 104);
    graph.setCallbacks ({ {}, [] (int, juce::Point<float>) {}, {}, {}, {} });
    juce::Image image (juce::Image::ARGB, 292, 104, true);
    float x = 0.0f;
    for (auto _ : state)
    {
        x = x > 0.25f ? 0.0f : x + 0.001f;
        const auto values = envelopeDrag (0, x, 1.0f, 0.2f, 0.4f);
        processor.setPartParam (0, "aEnvA", values.attack);
        graph.setModel (envelopeCurve (values.attack, 0.4f, 0.6f, 0.5f));
        juce::Graphics g (image);
        graph.paintEntireComponent (g, false);
    }
}

void BM_FxTabRebuild (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const TemporaryHome home;
    OrvexSynthAudioProcessor processor;
    const int types[8] = { 4, 1, 3, 7, 2, 5, 6, 8 };
    for (int slot = 0; slot < (int) state.range (0); ++slot)
        processor.setPartParam (0, "fxSlot" + juce::String (slot + 1), (float) types[slot]);
    FxTabView tab (processor);
    tab.setBounds (0, 0, 1280, 620);
    for (auto _ : state)
    {
        tab.rebuildSections();
        tab.resized();
    }
}

void BM_PanelSynthGraphsUpdate (benchmark::State& state)
{
    PanelRig rig;
    auto& panel = rig.drawer.getPanel();
    panel.setCurrentTab (0);
    int i = 0;
    for (auto _ : state)
    {
        // Every graph's values change: both envelopes, both filters, the FM diagram.
        const float t = (float) (++i % 50) / 50.0f;
        for (const char* id : { "aEnvD", "fEnvD" })
            rig.processor.setPartParam (0, id, 0.1f + t);
        rig.processor.setPartParam (0, "filterCutoff", 500.0f + 1000.0f * t);
        rig.processor.setPartParam (0, "filter2Cutoff", 800.0f + 1000.0f * t);
        rig.processor.setPartParam (0, "fmFeedback", t);
        panel.updateGraphs();
    }
}

void BM_PanelGraphDragStep (benchmark::State& state)
{
    PanelRig rig;
    auto& panel = rig.drawer.getPanel();
    panel.setCurrentTab (0);
    auto* graph = panel.findSection ("Amp Env")->graph.get();
    juce::Image image (juce::Image::ARGB, graph->getWidth(), graph->getHeight(), true);
    int i = 0;
    for (auto _ : state)
    {
        // What the graph's drag callback does: the value written, every graph recomputed, and
        // the changed graph painted.
        const auto envelope = envelopeDrag (0, 0.01f * (float) (++i % 26), 1.0f, panel.paramNormValue ("aEnvA"), panel.paramNormValue ("aEnvD"));
        panel.setParamNormValue ("aEnvA", envelope.attack);
        panel.updateGraphs();
        juce::Graphics g (image);
        graph->paintEntireComponent (g, false);
    }
}

void BM_PanelFxChainChange (benchmark::State& state)
{
    PanelRig rig;
    auto& panel = rig.drawer.getPanel();
    panel.setCurrentTab (1);
    auto& model = panel.getFxView().getModel();
    for (auto _ : state)
    {
        // A reverb added and removed: two rebuilds, each resizing the drawer.
        model.addEffect (3);
        model.removeSlot (model.getSelectedSlot());
    }
}
} // namespace

BENCHMARK (BM_PanelSynthGraphsUpdate)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_PanelGraphDragStep)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_PanelFxChainChange)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SynthGraphsRecompute)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_GraphDragStep)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_FxTabRebuild)->Arg (4)->Arg (8)->Unit (benchmark::kMillisecond);
