// The editor window's costs: opening it to its first paint, one full repaint of the whole window
// at 100 % and 200 %, and the refresh timer's cost per second of the open window while sixteen
// parts play on an audio thread of their own (30 ticks of the editor's refresh and its meter,
// with the repaints they cause; "core %" is the message thread's CPU time for them as a share of
// one core, which a loaded machine does not inflate as it does the wall-clock time), on the SYNTH
// tab (argument 0) and on the MIX tab (9), whose sixteen strips follow the parts' meters. The timer figure
// needs an X display for a real window: run the program through tests/common/run_under_xvfb.sh,
// otherwise it is skipped. Wall-clock milliseconds per iteration.

#include "RateCounters.h"

#include "EditorRig.h"
#include "ui/editor/OrvexSynthAudioProcessorEditor.h"

#include <atomic>
#include <ctime>
#include <chrono>
#include <memory>
#include <thread>

namespace
{
// CPU time of the calling thread in milliseconds.
double threadCpuMs()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1.0e6;
}

void BM_EditorOpenToFirstPaint (benchmark::State& state)
{
    EditorRig rig;
    // The framework's first look at the displays (its desktop settings included), which the first
    // editor of a process pays for when it computes its fit.
    const auto displaysStart = std::chrono::steady_clock::now();
    juce::Desktop::getInstance().getDisplays();
    state.counters["displays ms"] = msSince (displaysStart);
    double first = -1.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        auto editor = std::make_unique<OrvexSynthAudioProcessorEditor> (rig.processor);
        const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
        benchmark::DoNotOptimize (image.getWidth());
        const double ms = msSince (start);
        state.SetIterationTime (ms / 1000.0);
        if (first < 0.0)
            first = ms;
        state.PauseTiming();
        editor.reset();
        state.ResumeTiming();
    }
    state.counters["first ms"] = first;
}

void BM_EditorFullRepaint (benchmark::State& state)
{
    const float scale = static_cast<float> (state.range (0)) / 100.0f;
    EditorRig rig;
    OrvexSynthAudioProcessorEditor editor (rig.processor);
    juce::Image image (juce::Image::ARGB, juce::roundToInt (1280 * scale), juce::roundToInt (720 * scale), true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        editor.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (image.getPixelData());
    }
}

void BM_EditorTimerPerSecond (benchmark::State& state)
{
    EditorRig rig;
    auto& processor = rig.processor;
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
    {
        state.SkipWithError ("no X display: run through tests/common/run_under_xvfb.sh");
        return;
    }
    for (int part = 1; part < 16; ++part)
    {
        processor.selectEditedPart (part);
        processor.loadDefaultSound();
    }
    processor.selectEditedPart (0);
    processor.setPlayConfigDetails (0, 2, kBenchSampleRate, kBenchBlock);
    processor.prepareToPlay (kBenchSampleRate, kBenchBlock);

    // Sixteen parts holding a chord each, rendered in real time beside the editor.
    std::atomic<bool> running { true };
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, kBenchBlock);
        juce::MidiBuffer midi;
        for (int part = 0; part < 16; ++part)
            for (int k = 0; k < 4; ++k)
                midi.addEvent (juce::MidiMessage::noteOn (part + 1, 48 + 4 * k, (juce::uint8) 100), k);
        const auto period = std::chrono::microseconds (static_cast<int> (1.0e6 * kBenchBlock / kBenchSampleRate));
        auto next = std::chrono::steady_clock::now();
        while (running.load())
        {
            processor.processBlock (buffer, midi);
            midi.clear();
            next += period;
            std::this_thread::sleep_until (next);
        }
    });

    {
        OrvexSynthAudioProcessorEditor editor (processor);
        editor.getAdvancedDrawer().getPanel().setCurrentTab (static_cast<int> (state.range (0)));
        editor.addToDesktop (0);
        editor.setVisible (true);
        for (int i = 0; i < 50; ++i)
            juce::dispatchNextMessageOnSystemQueue (true);
        auto* peer = editor.getPeer();
        const double cpuStart = threadCpuMs();
        for (auto _ : state)
        {
            // One second of the 33 ms timers: the editor's refresh and the meter's, and the
            // repaints they ask for. The real timers wait between ticks; here they run back to back.
            for (int tick = 0; tick < 30; ++tick)
            {
                editor.refreshTick();
                editor.getOutputMeter().tick();
                if (peer != nullptr)
                    peer->performAnyPendingRepaintsNow();
            }
        }
        const double cpuMsPerSecond = (threadCpuMs() - cpuStart) / static_cast<double> (state.iterations());
        state.counters["core %"] = cpuMsPerSecond / 10.0;
        editor.removeFromDesktop();
    }
    running.store (false);
    audio.join();
    processor.releaseResources();
}
} // namespace

BENCHMARK (BM_EditorOpenToFirstPaint)->Unit (benchmark::kMillisecond)->UseManualTime()->Iterations (20);
BENCHMARK (BM_EditorFullRepaint)->Arg (100)->Arg (200)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_EditorTimerPerSecond)->Arg (0)->Arg (9)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (20);
