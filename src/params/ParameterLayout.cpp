/*
 * Builds the complete parameter list, then moves each definition into one of two vectors,
 * depending on whether its identifier is in the per-part set.
 */
#include "params/ParameterLayout.h"

#include "params/ParamCatalogue.h"
#include "params/ParamDefinitions.h"

#include <set>

juce::AudioProcessorValueTreeState::ParameterLayout
    createParameterLayout (std::vector<std::unique_ptr<juce::RangedAudioParameter>>& patchParamDefinitions,
                           std::map<juce::String, juce::RangedAudioParameter*>& patchParamById)
{
    const auto patchIds = patchParamIds();
    const std::set<juce::String> perPart (patchIds.begin(), patchIds.end());

    std::vector<std::unique_ptr<juce::RangedAudioParameter>> hostParameters;
    hostParameters.reserve (256);

    std::vector<std::unique_ptr<juce::RangedAudioParameter>> all;
    buildParameterList (all);

    for (auto& definition : all)
    {
        if (definition == nullptr)
            continue;

        const auto id = definition->getParameterID();
        if (perPart.count (id) != 0)
        {
            // The raw pointer is taken before the move empties the unique_ptr. It stays valid as
            // long as patchParamDefinitions keeps the definition, since growing the vector moves
            // the owners and not the parameters.
            patchParamById[id] = definition.get();
            patchParamDefinitions.push_back (std::move (definition));
        }
        else
        {
            hostParameters.push_back (std::move (definition));
        }
    }

    return { hostParameters.begin(), hostParameters.end() };
}
