// The first visit to a sound-design tab: from the click on the tab to the new picture of the
// window, in an editor that has been open on another tab for two seconds (sixty ticks of its
// refresh timer, in which it prepares the other tabs, as a user looks before clicking), at 100 %
// and 200 %. Every iteration starts from empty shadow and glyph caches, as a fresh process does;
// "later ms" is the next visit to the same tab after going back to the opening tab, and
// "click ms" the part of the first visit before the paint. The picture is the whole window
// painted at the scale into an image, so it holds the cost of a full repaint. The editor needs an
// X display for a real window (its refresh ticks run in full only while it shows): run the
// program through tests/common/run_under_xvfb.sh with OX4_XVFB_SCREEN=3200x1800, so that 200 %
// fits. Wall-clock milliseconds per iteration (the first visit).

#include "RateCounters.h"

#include "EditorRig.h"
#include "ui/editor/OrvexSynthAudioProcessorEditor.h"
#include "ui/foundation/Shadows.h"

#include <memory>

namespace
{
constexpr int kTicksBeforeClick = 60;

// The window as it looks now, painted at the scale.
void paintPicture (OrvexSynthAudioProcessorEditor& editor, float scale)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt (editor.getWidth() * scale),
                       juce::roundToInt (editor.getHeight() * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    editor.paintEntireComponent (g, true);
    benchmark::DoNotOptimize (image.getPixelData());
}

void clickTab (OrvexSynthAudioProcessorEditor& editor, int tab)
{
    auto& strip = editor.getAdvancedDrawer().getPanel().getTabStrip();
    if (strip.onTabClicked)
        strip.onTabClicked (tab);
}

void BM_EditorFirstTabVisit (benchmark::State& state)
{
    const int tab = static_cast<int> (state.range (0));
    const int percent = static_cast<int> (state.range (1));
    const float scale = static_cast<float> (percent) / 100.0f;
    EditorRig rig;
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
    {
        state.SkipWithError ("no X display: run through tests/common/run_under_xvfb.sh");
        return;
    }
    // SYNTH is where the editor opens by default; its own first visit starts from MIX.
    const int openingTab = tab == 0 ? 9 : 0;
    double laterTotal = 0.0;
    for (auto _ : state)
    {
        clearShadowCache();
        juce::Typeface::clearTypefaceCache();
        rig.processor.soundDesignTab.store (openingTab);
        auto editor = std::make_unique<OrvexSynthAudioProcessorEditor> (rig.processor);
        editor->setUiScale (percent, false);
        editor->addToDesktop (0);
        editor->setVisible (true);
        for (int i = 0; i < 50; ++i)
            juce::dispatchNextMessageOnSystemQueue (true);
        if (editor->getAppliedScalePercent() != percent)
        {
            state.SkipWithError ("the display is too small for this scale: set OX4_XVFB_SCREEN=3200x1800");
            return;
        }
        paintPicture (*editor, scale);
        for (int i = 0; i < kTicksBeforeClick; ++i)
            editor->refreshTick();

        auto start = std::chrono::steady_clock::now();
        clickTab (*editor, tab);
        const double clickMs = msSince (start);
        paintPicture (*editor, scale);
        const double first = msSince (start);
        state.counters["click ms"] = clickMs;

        clickTab (*editor, openingTab);
        paintPicture (*editor, scale);
        start = std::chrono::steady_clock::now();
        clickTab (*editor, tab);
        paintPicture (*editor, scale);
        laterTotal += msSince (start);

        state.SetIterationTime (first / 1000.0);
        editor->removeFromDesktop();
        editor.reset();
    }
    state.counters["later ms"] = laterTotal / static_cast<double> (state.iterations());
}
} // namespace

BENCHMARK (BM_EditorFirstTabVisit)
    ->ArgNames ({ "tab", "percent" })
    ->ArgsProduct ({ { 0, 1, 2, 3, 9 }, { 100, 200 } })
    ->Unit (benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations (5);
