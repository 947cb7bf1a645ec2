#pragma once

// Small helpers shared by the parameter-model tests.

#include "params/FxParamCatalogue.h"
#include "params/OX4FloatParameter.h"
#include "params/QuickControlParameter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A numbered identifier or name, e.g. numbered ("lfoStep", 3, "") is "lfoStep3".
inline std::string numbered (const char* prefix, int n, const char* suffix)
{
    return prefix + std::to_string (n) + suffix;
}

enum class ParamKind { Float, Choice, Switch, QuickControl };

// The parameter class of a definition or host parameter.
inline ParamKind kindOf (const juce::AudioProcessorParameter& p)
{
    if (dynamic_cast<const QuickControlParameter*> (&p) != nullptr)
        return ParamKind::QuickControl;
    if (dynamic_cast<const OX4FloatParameter*> (&p) != nullptr)
        return ParamKind::Float;
    if (dynamic_cast<const juce::AudioParameterChoice*> (&p) != nullptr)
        return ParamKind::Choice;
    if (dynamic_cast<const juce::AudioParameterBool*> (&p) != nullptr)
        return ParamKind::Switch;
    ADD_FAILURE() << "unexpected class for " << p.getName (1024);
    return ParamKind::Float;
}

// The current values of every FX definition parameter, in catalogue order: a conversion that
// wrote into a shared definition shows as a change between two readings.
inline std::vector<float> fxDefinitionValues()
{
    std::vector<float> values;
    for (const auto& list : getFxParamCatalogue())
        for (const auto& spec : list)
            values.push_back (spec.definition->getValue());
    return values;
}
