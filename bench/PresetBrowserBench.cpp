// The preset browser over a large library: opening it (scanning the 116 factory sounds and
// 1,000 user presets, building the chips, filtering and laying out) and one keystroke of search
// over the whole library. Wall-clock milliseconds per iteration.

#include "common/TemporaryHome.h"
#include "processor/persistence/FactoryInstaller.h"
#include "processor/persistence/PresetFiles.h"
#include "processor/persistence/PresetLibrary.h"
#include "ui/editor/presets/LoadPresetDialog.h"

#include <benchmark/benchmark.h>

namespace
{
const char* const kTags[] = { "keys", "lead", "bass", "pad", "pluck", "bell", "arp", "texture" };

// A presets folder with the factory bank and 1,000 user presets of a whole sound each.
struct LargeLibrary
{
    TemporaryHome home;
    juce::String root = home.getFolder().getChildFile ("Presets").getFullPathName();

    LargeLibrary()
    {
        OX4FactoryInstall::installFactoryFiles (root);
        const auto factory = factoryPresetsFolder (root).findChildFiles (juce::File::findFiles, false, "*.json");
        const auto sound = juce::JSON::parse (factory[0])["parameters"];
        std::map<juce::String, float> values;
        if (auto* object = sound.getDynamicObject())
            for (const auto& member : object->getProperties())
                values[member.name.toString()] = (float) (double) member.value;
        for (int i = 0; i < 1000; ++i)
            saveUserPreset (root, "User Sound " + juce::String (i), "a prompt describing sound " + juce::String (i), values,
                            { kTags[i % 8], "warm" }, false, 0, i % 17 == 0);
    }
};

LargeLibrary& library()
{
    static LargeLibrary instance;
    return instance;
}

void BM_PresetBrowserOpen (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    auto& lib = library();
    // The editor has its typefaces and look by the time the browser opens.
    LoadPresetDialog (lib.root).setBounds (0, 0, LoadPresetDialog::kWidth, LoadPresetDialog::kHeight);
    for (auto _ : state)
    {
        LoadPresetDialog dialog (lib.root);
        dialog.setBounds (0, 0, LoadPresetDialog::kWidth, LoadPresetDialog::kHeight);
        benchmark::DoNotOptimize (dialog.getShownRows().size());
    }
    state.counters["presets"] = 1116;
}

void BM_PresetLibraryScan (benchmark::State& state)
{
    auto& lib = library();
    for (auto _ : state)
        benchmark::DoNotOptimize (scanPresetLibrary (lib.root).size());
}

void BM_PresetBrowserSearchKeystroke (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    auto& lib = library();
    LoadPresetDialog dialog (lib.root);
    dialog.setBounds (0, 0, LoadPresetDialog::kWidth, LoadPresetDialog::kHeight);
    int i = 0;
    for (auto _ : state)
    {
        // Typing one more letter, as the field tells the dialog after each key.
        dialog.getSearchField().setText ((i++ % 2) == 0 ? "so" : "s", false);
        dialog.applyFilter();
        benchmark::DoNotOptimize (dialog.getShownRows().size());
    }
}
} // namespace

BENCHMARK (BM_PresetBrowserOpen)->Iterations (10)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_PresetLibraryScan)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_PresetBrowserSearchKeystroke)->Unit (benchmark::kMillisecond)->UseRealTime();
