#include "bank/FactoryBank.h"

#include "bank/support/SoundCheck.h"
#include "common/TemporaryHome.h"
#include "params/ParamCatalogue.h"
#include "processor/PluginProcessor.h"
#include "processor/editing/EditSnapshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace
{
const char* const kReferenceNames[] = { "Warm Tine EP", "808 Sub", "Nylon Guitar", "Choir Pad",
                                        "Drawbar Organ", "Marimba Bar", "Morph Sweep" };

struct Checked
{
    const FactoryPreset* preset = nullptr;
    soundcheck::Measures measures;
    double tailSeconds = 0.0;
};

const std::vector<Checked>& checkedBank()
{
    // The sounds are independent parts: a few threads render them side by side.
    static const std::vector<Checked> checked = [] {
        const auto& bank = getFactoryPresetBank();
        std::vector<Checked> list (bank.size());
        std::atomic<size_t> next { 0 };
        auto work = [&] {
            for (size_t i = next++; i < bank.size(); i = next++)
            {
                const soundcheck::Render render = soundcheck::renderSound (bank[i]);
                list[i] = { &bank[i], soundcheck::measure (render), render.tailSeconds };
            }
        };
        std::vector<std::thread> threads;
        const unsigned count = std::clamp (std::thread::hardware_concurrency(), 1u, 4u);
        for (unsigned t = 0; t < count; ++t)
            threads.emplace_back (work);
        for (auto& thread : threads)
            thread.join();
        return list;
    }();
    return checked;
}
} // namespace

bool isReference (const FactoryPreset& p)
{
    for (const char* name : kReferenceNames)
        if (std::string (p.name) == name)
            return true;
    return false;
}

// Every sound held and released through a part as it plays once its installed file is loaded:
// finite, below -0.1 dBFS, and silent within the tail the processor reports for it.
TEST (FactorySoundCheck, EverySoundIsCleanAndEndsWithinItsTail)
{
    for (const Checked& c : checkedBank())
    {
        SCOPED_TRACE (c.preset->name);
        const auto& m = c.measures;
        EXPECT_TRUE (m.finite);
        EXPECT_LE (m.peakDb, -0.1);
        EXPECT_LE (m.silenceSeconds, c.tailSeconds);
    }
}

// The designed sounds (all but the reference sounds, whose values are given) are levelled
// together: each within 3 dB of their median loudness.
TEST (FactorySoundCheck, DesignedSoundsAreWithin3dBOfTheirMedianLoudness)
{
    std::vector<double> levels;
    for (const Checked& c : checkedBank())
        if (! isReference (*c.preset))
            levels.push_back (c.measures.rmsDb);
    ASSERT_EQ (levels.size(), 116u - std::size (kReferenceNames));
    std::nth_element (levels.begin(), levels.begin() + (long) levels.size() / 2, levels.end());
    const double median = levels[levels.size() / 2];
    for (const Checked& c : checkedBank())
        if (! isReference (*c.preset))
        {
            SCOPED_TRACE (c.preset->name);
            EXPECT_NEAR (c.measures.rmsDb, median, 3.0);
        }
}

// The check renders what a part holds once a sound's installed file is loaded: the file's values
// (as the installer writes them) applied to a part as a new sound give, column by column, the
// values the check sets.
TEST (FactorySoundCheck, TheCheckHoldsWhatAPartHoldsAfterLoadingTheInstalledFile)
{
    const TemporaryHome home;
    const juce::ScopedJuceInitialiser_GUI gui;
    OrvexSynthAudioProcessor processor;
    const auto identifiers = patchParamIds();
    for (const FactoryPreset& preset : getFactoryPresetBank())
    {
        SCOPED_TRACE (preset.name);
        EditSnapshot file;
        for (const auto& [identifier, value] : preset.values)
            file.values[juce::String (identifier)] = (float) value;
        ASSERT_TRUE (processor.applyPresetSnapshotToPart (0, file, true));
        const soundcheck::LoadedSound sound (preset);
        for (int column = 0; column < identifiers.size(); ++column)
            ASSERT_EQ (processor.getPartParam (0, column, -1.0f), sound.get (identifiers[column].toStdString(), -2.0f))
                << identifiers[column];
    }
}
