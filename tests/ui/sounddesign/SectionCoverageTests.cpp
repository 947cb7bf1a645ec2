// Every sound parameter of a part (outside the effect slots) has a control in a SYNTH or MOD
// section shown for its engine, and no control names a parameter that does not exist.
#include "params/ParamCatalogue.h"
#include "ui/sounddesign/rules/SectionActivity.h"

#include "ui/sounddesign/SectionRecords.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace
{
using namespace SectionRecords;

struct EngineValues : RuleValueSource
{
    int engine = 0;
    bool knows (const juce::String& id) override { return definition (id) != nullptr; }
    float value (const juce::String& id, float fallback) override { return id == "engine" ? (float) engine : fallback; }
};

// The engine that owns a parameter by its family, -1 for the general ones.
int ownerEngine (const juce::String& id)
{
    const std::pair<const char*, int> prefixes[] = { { "fmOp", 1 }, { "fmAlgo", 1 }, { "fmFeedback", 1 }, { "ks", 2 },
                                                     { "gr", 3 },   { "add", 4 },    { "modal", 5 },      { "wt", 6 } };
    for (const auto& [prefix, engine] : prefixes)
        if (id.startsWith (prefix))
            return engine;
    return -1;
}

bool isEffectSlotParameter (const juce::String& id)
{
    return id.startsWith ("fxSlot");
}
} // namespace

TEST (SectionCoverage, EverySoundParameterHasAControlForItsEngine)
{
    const auto list = all();
    std::map<int, std::set<juce::String>> reachable;
    for (int engine = 0; engine <= 6; ++engine)
    {
        EngineValues values;
        values.engine = engine;
        for (const auto& s : list)
            for (int tab : { SoundDesignTab::synth, SoundDesignTab::mod })
                if (isSectionVisible (s, tab, values))
                    for (const auto& c : s.controls)
                        reachable[engine].insert (c.paramId);
    }
    // The voice mode is edited through the "Voices" choice, which lists Mono and Legato first.
    for (auto& [engine, ids] : reachable)
        if (ids.count ("polyVoices") > 0)
            ids.insert ("voiceMode");
    // The LFO steps belong to the step bars inside LFO 1; the hidden "LFO Steps" section holds
    // their controls.
    const auto& steps = list[(size_t) indexOf (list, "LFO Steps")];
    for (auto& [engine, ids] : reachable)
        for (const auto& c : steps.controls)
            ids.insert (c.paramId);

    int checked = 0;
    for (const auto& id : patchParamIds())
    {
        if (isEffectSlotParameter (id))
            continue;
        ++checked;
        const int owner = ownerEngine (id);
        bool somewhere = false;
        for (const auto& [engine, ids] : reachable)
            somewhere = somewhere || ids.count (id) > 0;
        EXPECT_TRUE (somewhere) << id.toStdString() << " has no control";
        if (owner >= 0)
            EXPECT_EQ (reachable[owner].count (id), 1u) << id.toStdString() << " is not shown for engine " << owner;
    }
    EXPECT_GT (checked, 200);
}

TEST (SectionCoverage, EveryControlNamesAnExistingPerPartParameter)
{
    std::set<std::pair<juce::String, juce::String>> seen;
    for (const auto& spec : soundDesignSectionSpecs())
        for (const auto& row : spec.rows)
        {
            EXPECT_NE (definition (row.paramId), nullptr) << spec.title << ": " << row.paramId;
            EXPECT_TRUE (patchParamIds().contains (row.paramId)) << spec.title << ": " << row.paramId;
            EXPECT_TRUE (seen.insert ({ spec.title, row.paramId }).second) << spec.title << " lists " << row.paramId << " twice";
        }
    juce::StringArray titles;
    for (const auto& spec : soundDesignSectionSpecs())
        titles.add (spec.title);
    EXPECT_EQ (titles.joinIntoString (","),
               "OSC 1,OSC 2,Pitch,Filter Env,Amp Env,LFO 1,LFO 2,Sub / Noise,Filter,Filter 2,Env 3,LFO Steps,Engine,Voice,"
               "Drive / Out,Arp,MOD 1,MOD 2,MOD 3,MOD 4,MOD 5,MOD 6,MOD 7,MOD 8,OSC 1 Wavetable,OSC 2 Wavetable,FM Algo,"
               "OP 1,OP 2,OP 3,OP 4,OP 5,OP 6,Excitation,String Body,Source,Grain Scan,Grain Cloud,Spectrum,Harmonics,"
               "Position,Body,Resonance,Layer A,Layer B,Unison,Shape,Morph");
}
