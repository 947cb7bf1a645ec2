#pragma once

// Section records built from the sound-design specs without any component: each control knows
// its parameter, whether it would be a slider and its switch width, which is all the layout reads.

#include "params/ParamDefinitions.h"
#include "ui/foundation/Fonts.h"
#include "ui/sounddesign/layout/TabPlacement.h"
#include "ui/sounddesign/sections/SectionCatalogue.h"

#include <map>

namespace SectionRecords
{
inline const juce::RangedAudioParameter* definition (const juce::String& id)
{
    static const auto byId = [] {
        static std::vector<std::unique_ptr<juce::RangedAudioParameter>> list;
        buildParameterList (list);
        std::map<juce::String, const juce::RangedAudioParameter*> map;
        for (const auto& p : list)
            map[p->getParameterID()] = p.get();
        return map;
    }();
    const auto found = byId.find (id);
    return found != byId.end() ? found->second : nullptr;
}

inline SectionControl control (const juce::String& id, const juce::String& caption = {})
{
    SectionControl c;
    c.paramId = id;
    const auto* p = definition (id);
    c.hasSlider = p != nullptr && dynamic_cast<const juce::AudioParameterBool*> (p) == nullptr
               && dynamic_cast<const juce::AudioParameterChoice*> (p) == nullptr;
    if (dynamic_cast<const juce::AudioParameterBool*> (p) != nullptr)
        c.switchWidth = captionButtonWidth (caption.toUpperCase());
    return c;
}

inline AdvancedSection fromSpec (const SectionSpec& spec)
{
    auto s = makeSectionRecord (spec);
    for (const auto& row : spec.rows)
        s.controls.push_back (control (row.paramId, row.caption));
    return s;
}

// Every SYNTH and MOD section, in build order, with the MOD activity rules set.
inline SectionList all()
{
    SectionList list;
    for (const auto& spec : soundDesignSectionSpecs())
        list.push_back (fromSpec (spec));
    setActivityRules (list);
    return list;
}

inline int indexOf (const SectionList& list, const juce::String& title)
{
    for (int i = 0; i < (int) list.size(); ++i)
        if (list[(size_t) i].title == title)
            return i;
    return -1;
}

// A section of the given tab made of these parameters.
inline AdvancedSection make (int tab, std::initializer_list<const char*> ids)
{
    AdvancedSection s;
    s.tab = tab;
    for (const auto* id : ids)
        s.controls.push_back (control (id, id));
    return s;
}
} // namespace SectionRecords
