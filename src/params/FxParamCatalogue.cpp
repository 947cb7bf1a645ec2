/*
 * Holds one list of parameter specs per effect kind and converts setting values between normalised
 * and real form. The add functions describe each setting through a SpecMaker, which stores a
 * framework parameter object in the catalogue and returns a spec pointing to it; the range of that
 * object later drives both conversions. The whole catalogue is built once, on first use, and is
 * read-only afterwards. Lookups go by kind and by position in that kind's list, so the order of
 * the entries is part of the interface.
 */
#include "params/FxParamCatalogue.h"

#include "params/OX4FloatParameter.h"
#include "params/ParamDefinitions.h"
#include "params/ParamIds.h"
#include "params/ParamText.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace
{
using Range = juce::NormalisableRange<float>;
using Attributes = juce::AudioParameterFloatAttributes;

// The definitions are no host parameters: they only lend their ranges, defaults and texts.
// The spec lists are declared after the definitions so that they go first at unload.
struct FxParamCatalogue
{
    // Held through pointers so that the objects keep their addresses when this vector grows or the
    // finished catalogue is returned by value; the specs hold raw pointers to them.
    std::vector<std::unique_ptr<juce::RangedAudioParameter>> definitions;
    // Indexed by the value of FxKind; a kind without an add function keeps an empty list.
    std::array<std::vector<FxParamSpec>, kFxKindCount> specs;
};

constexpr float kDefaultSmoothMs = 50.0f;

Range zeroToOneRange()
{
    return Range (0.0f, 1.0f, 0.0f, 1.0f, false);
}

Range linearRange (float start, float end, float interval = 0.0f)
{
    return Range (start, end, interval, 1.0f, false);
}

// A skew below 1 gives the low end more of the travel: the real value is start + (end - start) *
// normalised^(1 / skew). With 0 to 200 and skew 0.5, normalised 0.5 gives 200 * 0.25 = 50.
Range skewedRange (float start, float end, float skew, float interval = 0.0f)
{
    return Range (start, end, interval, skew, false);
}

Attributes labelled (const char* label)
{
    return Attributes().withLabel (label);
}

// Each maker hands its definition to the catalogue and returns an FxParamSpec that refers to it.
class SpecMaker
{
public:
    explicit SpecMaker (FxParamCatalogue& catalogueToFill) : catalogue (catalogueToFill) {}

    // defaultValue is in real units, not normalised. A unit text travels either as the label
    // inside attributes or as the separate unit argument; no entry below uses both for one
    // setting.
    FxParamSpec makeFxFloatSpec (const char* id, const char* shortLabel, const char* key, const char* name,
                                 Range range, float defaultValue, const Attributes& attributes = {},
                                 const char* unit = "")
    {
        return adopt (id, shortLabel, key, true,
                      std::make_unique<OX4FloatParameter> (juce::ParameterID (id, 1), name, range, defaultValue,
                                                           attributes, unit));
    }

    FxParamSpec makeFxChoiceSpec (const char* id, const char* shortLabel, const char* key, const char* name,
                                  const juce::StringArray& choices, int defaultIndex)
    {
        return adopt (id, shortLabel, key, false,
                      std::make_unique<juce::AudioParameterChoice> (juce::ParameterID (id, 1), name, choices,
                                                                    defaultIndex));
    }

    FxParamSpec makeFxBoolSpec (const char* id, const char* shortLabel, const char* key, const char* name,
                                bool defaultValue)
    {
        return adopt (id, shortLabel, key, false,
                      std::make_unique<juce::AudioParameterBool> (juce::ParameterID (id, 1), name, defaultValue));
    }

private:
    FxParamSpec adopt (const char* id, const char* shortLabel, const char* key, bool continuous,
                       std::unique_ptr<juce::RangedAudioParameter> definition)
    {
        // The raw pointer is taken before the move below, which leaves definition null.
        FxParamSpec spec { id, shortLabel, key, definition.get(), continuous, kDefaultSmoothMs, nullptr };
        catalogue.definitions.push_back (std::move (definition));
        return spec;
    }

    FxParamCatalogue& catalogue;
};

void addModulationSpecs (SpecMaker& m, std::vector<FxParamSpec>& specs)
{
    // Assigning the list replaces whatever specs held. Each entry's position becomes its index in
    // findFxParamSpec, here type 0 up to sync 6, so an entry inserted in the middle shifts all
    // those after it.
    specs = {
        m.makeFxChoiceSpec ("fxModType", "Type", "type", "Mod FX Type", modFxTypeChoices, 0),
        m.makeFxFloatSpec ("fxModRate", "Rate", "rate", "Mod FX Rate", skewedRange (0.05f, 8.0f, 0.4f, 0.01f), 0.6f, {}, "Hz"),
        m.makeFxFloatSpec ("fxModDepth", "Depth", "depth", "Mod FX Depth", zeroToOneRange(), 0.5f),
        m.makeFxFloatSpec ("fxModFb", "Fb", "fb", "Mod FX Feedback", linearRange (0.0f, 0.9f), 0.0f),
        m.makeFxFloatSpec ("fxModMix", "Mix", "mix", "Mod FX Mix", zeroToOneRange(), 0.2f),
        m.makeFxFloatSpec ("fxModStereo", "Stereo", "stereo", "Mod Stereo", zeroToOneRange(), 1.0f),
        m.makeFxChoiceSpec ("fxModSync", "Sync", "sync", "Mod FX Sync", syncNoteChoices, 0),
    };
}

void addDelaySpecs (SpecMaker& m, std::vector<FxParamSpec>& specs)
{
    specs = {
        m.makeFxChoiceSpec ("fxDelayTime", "Time", "time", "Delay Time", noteValueChoices, 3),
        m.makeFxFloatSpec ("fxDelayWidth", "Width", "width", "Delay Width", zeroToOneRange(), 1.0f),
        m.makeFxFloatSpec ("fxDelayFb", "Fb", "fb", "Delay Feedback", linearRange (0.0f, 0.9f), 0.3f),
        m.makeFxFloatSpec ("fxDelayMix", "Mix", "mix", "Delay Mix", zeroToOneRange(), 0.25f),
        m.makeFxFloatSpec ("fxDelayLowCut", "LowCut", "lowCut", "Delay Low Cut", skewedRange (20.0f, 2000.0f, 0.4f), 100.0f, {}, "Hz"),
        m.makeFxFloatSpec ("fxDelayHighCut", "HiCut", "highCut", "Delay High Cut", skewedRange (200.0f, 18000.0f, 0.4f), 8000.0f, {}, "Hz"),
        m.makeFxBoolSpec ("fxDelayPingPong", "P-P", "pingPong", "Delay Ping-Pong", false),
        m.makeFxFloatSpec ("fxDelayModRate", "Wow", "modRate", "Delay Mod Rate", skewedRange (0.0f, 10.0f, 0.4f), 0.0f, labelled ("Hz")),
        m.makeFxFloatSpec ("fxDelayModDepth", "Flutter", "modDepth", "Delay Mod Depth", zeroToOneRange(), 0.0f),
    };
}

void addReverbSpecs (SpecMaker& m, std::vector<FxParamSpec>& specs)
{
    specs = {
        m.makeFxChoiceSpec ("fxReverbMode", "Mode", "mode", "Reverb Mode", reverbModeChoices, 1),
        m.makeFxFloatSpec ("fxReverbSize", "Size", "size", "Reverb Size", zeroToOneRange(), 0.55f),
        m.makeFxFloatSpec ("fxReverbMix", "Mix", "mix", "Reverb Mix", zeroToOneRange(), 0.15f),
        m.makeFxFloatSpec ("fxReverbDamping", "Damping", "damping", "Reverb Damping", zeroToOneRange(), 0.5f),
        m.makeFxFloatSpec ("fxReverbWidth", "Width", "width", "Reverb Width", zeroToOneRange(), 1.0f),
        m.makeFxFloatSpec ("fxReverbShimmer", "Shimmer", "shimmer", "Reverb Shimmer", zeroToOneRange(), 0.0f),
        m.makeFxFloatSpec ("fxReverbPreDelay", "Pre-Delay", "preDelay", "Reverb Pre-Delay", skewedRange (0.0f, 200.0f, 0.5f, 0.1f), 0.0f, labelled ("ms")),
        m.makeFxFloatSpec ("fxReverbLowCut", "Low Cut", "lowCut", "Reverb Low Cut", skewedRange (20.0f, 1000.0f, 0.4f), 20.0f, labelled ("Hz")),
    };
}

void addDistortionSpecs (SpecMaker& m, std::vector<FxParamSpec>& specs)
{
    // Asymmetry is the only setting here with a negative side and with a step: normalised 0.5 is
    // 0, and 0.3 gives -1 + 2 * 0.3 = -0.4.
    specs = {
        m.makeFxFloatSpec ("fxDistFocus", "Focus", "focus", "Dist Focus", zeroToOneRange(), 0.5f),
        m.makeFxChoiceSpec ("fxDistType", "Type", "type", "Distortion Type", distortionTypeChoices, 0),
        m.makeFxFloatSpec ("fxDistDrive", "Drive", "drive", "Distortion Drive", zeroToOneRange(), 0.3f),
        m.makeFxFloatSpec ("fxDistTone", "Tone", "tone", "Distortion Tone", zeroToOneRange(), 0.5f),
        m.makeFxFloatSpec ("fxDistMix", "Mix", "mix", "Distortion Mix", zeroToOneRange(), 0.5f),
        m.makeFxFloatSpec ("fxDistAsymmetry", "Asym", "asymmetry", "Dist Asym", linearRange (-1.0f, 1.0f, 0.01f), 0.0f),
    };
}

void addCompressorSpecs (SpecMaker& m, std::vector<FxParamSpec>& specs)
{
    // The ratio reads "Limit" at its top end, and "limit" typed in reads back as that end.
    const auto ratioText = Attributes().withStringFromValueFunction (fxCompRatioToText)
                                       .withValueFromStringFunction (fxCompRatioFromText);
    // The ratio runs from 1 to 21 with skew 0.5, so normalised 0.5 gives 1 + 20 * 0.25 = 6. Its
    // attributes carry the text functions instead of a label, and ":1" goes in as the unit.
    specs = {
        m.makeFxFloatSpec ("fxCompThreshold", "Thr", "threshold", "Comp Threshold", linearRange (-60.0f, 0.0f), -12.0f, labelled ("dB")),
        m.makeFxFloatSpec ("fxCompSidechainHpf", "SC HPF", "sidechainHpf", "Comp SC HPF", centreSkewedRange (20.0f, 500.0f), 20.0f, labelled ("Hz")),
        m.makeFxFloatSpec ("fxCompRatio", "Ratio", "ratio", "Comp Ratio", skewedRange (1.0f, 21.0f, 0.5f), 4.0f, ratioText, ":1"),
        m.makeFxFloatSpec ("fxCompAttack", "Attack", "attack", "Comp Attack", skewedRange (0.1f, 200.0f, 0.4f), 10.0f, labelled ("ms")),
        m.makeFxFloatSpec ("fxCompRelease", "Release", "release", "Comp Release", skewedRange (5.0f, 1000.0f, 0.4f), 100.0f, labelled ("ms")),
        m.makeFxFloatSpec ("fxCompMakeup", "Makeup", "makeup", "Comp Makeup", linearRange (-12.0f, 24.0f), 0.0f, labelled ("dB")),
    };
}

void addAutoWahSpecs (SpecMaker& m, std::vector<FxParamSpec>& specs)
{
    // Keys such as mix, attack and release also occur in other kinds, so a key identifies a
    // setting only within its kind; the id is unique in the whole catalogue.
    specs = {
        m.makeFxFloatSpec ("fxWahSens", "Sens", "sens", "Wah Sensitivity", zeroToOneRange(), 0.5f),
        m.makeFxFloatSpec ("fxWahMix", "Mix", "mix", "Wah Mix", zeroToOneRange(), 0.5f),
        m.makeFxFloatSpec ("fxWahMin", "Min Hz", "min", "Wah Min Hz", skewedRange (80.0f, 2000.0f, 0.4f), 200.0f, {}, "Hz"),
        m.makeFxFloatSpec ("fxWahRange", "Range", "range", "Wah Range Hz", skewedRange (0.0f, 8000.0f, 0.4f), 2000.0f, {}, "Hz"),
        m.makeFxFloatSpec ("fxWahReso", "Reso", "reso", "Wah Reso", zeroToOneRange(), 0.5f),
        m.makeFxFloatSpec ("fxWahAttack", "Att ms", "attack", "Wah Attack", skewedRange (0.5f, 200.0f, 0.4f), 5.0f, labelled ("ms")),
        m.makeFxFloatSpec ("fxWahRelease", "Rel ms", "release", "Wah Release", skewedRange (5.0f, 1000.0f, 0.4f), 80.0f, labelled ("ms")),
    };
}

void addEqSpecs (SpecMaker& m, std::vector<FxParamSpec>& specs)
{
    // The order follows the two switches, not the band numbers: indices 0 to 4 hold hpLpOn with
    // bands 1 and 4, indices 5 to 11 hold on with bands 2 and 3. Bands 1 and 4 have no gain entry.
    specs = {
        m.makeFxBoolSpec ("fxPeqHpLpEn", "On", "hpLpOn", "ParaEQ HPF/LPF On", true),
        m.makeFxFloatSpec ("fxPeq1Freq", "HPF Hz", "b1Freq", "PEQ1 Freq", centreSkewedRange (20.0f, 800.0f), 20.0f, {}, "Hz"),
        m.makeFxFloatSpec ("fxPeq1Q", "HPF Q", "b1Q", "PEQ1 Q", skewedRange (0.5f, 4.0f, 0.5f), 0.707f, {}, "Q"),
        m.makeFxFloatSpec ("fxPeq4Freq", "LPF Hz", "b4Freq", "PEQ4 Freq", centreSkewedRange (2000.0f, 18000.0f), 18000.0f, {}, "Hz"),
        m.makeFxFloatSpec ("fxPeq4Q", "LPF Q", "b4Q", "PEQ4 Q", skewedRange (0.5f, 4.0f, 0.5f), 0.707f, {}, "Q"),
        m.makeFxBoolSpec ("fxParaEqEn", "On", "on", "ParaEQ Mid On", true),
        m.makeFxFloatSpec ("fxPeq2Freq", "M1 Hz", "b2Freq", "PEQ2 Freq", centreSkewedRange (80.0f, 4000.0f), 500.0f, {}, "Hz"),
        m.makeFxFloatSpec ("fxPeq2Gain", "M1 dB", "b2Gain", "PEQ2 Gain", linearRange (-18.0f, 18.0f), 0.0f, {}, "dB"),
        m.makeFxFloatSpec ("fxPeq2Q", "M1 Q", "b2Q", "PEQ2 Q", skewedRange (0.1f, 8.0f, 0.5f), 1.0f, {}, "Q"),
        m.makeFxFloatSpec ("fxPeq3Freq", "M2 Hz", "b3Freq", "PEQ3 Freq", centreSkewedRange (500.0f, 12000.0f), 3000.0f, {}, "Hz"),
        m.makeFxFloatSpec ("fxPeq3Gain", "M2 dB", "b3Gain", "PEQ3 Gain", linearRange (-18.0f, 18.0f), 0.0f, {}, "dB"),
        m.makeFxFloatSpec ("fxPeq3Q", "M2 Q", "b3Q", "PEQ3 Q", skewedRange (0.1f, 8.0f, 0.5f), 1.0f, {}, "Q"),
    };
}

void addFilterSpecs (SpecMaker& m, std::vector<FxParamSpec>& specs)
{
    // The LFO rate may be 0 and starts there. Its skew of 0.35 puts normalised 0.5 at 20 * 0.5^(1
    // / 0.35), about 2.8 Hz.
    specs = {
        m.makeFxChoiceSpec ("fxFilterType", "Type", "type", "Filter Type", filterFxTypeChoices, 0),
        m.makeFxFloatSpec ("fxFilterMix", "Mix", "mix", "Filter Mix", zeroToOneRange(), 1.0f),
        m.makeFxFloatSpec ("fxFilterCutoff", "Cutoff", "cutoff", "Filter Cutoff", centreSkewedRange (20.0f, 20000.0f), 1000.0f, labelled ("Hz")),
        m.makeFxFloatSpec ("fxFilterReso", "Reso", "reso", "Filter Reso", zeroToOneRange(), 0.2f),
        m.makeFxFloatSpec ("fxFilterLfoRate", "Rate", "lfoRate", "Filter LFO Rate", skewedRange (0.0f, 20.0f, 0.35f), 0.0f, labelled ("Hz")),
        m.makeFxFloatSpec ("fxFilterLfoDepth", "Depth", "lfoDepth", "Filter LFO Depth", zeroToOneRange(), 0.0f),
    };
}

// Searches the lists of all kinds and compares the characters of the ids, not the pointers. The
// result points into a list, so it holds only until that list is assigned again or resized.
FxParamSpec* specWithId (FxParamCatalogue& catalogue, const char* id)
{
    for (auto& list : catalogue.specs)
        for (auto& spec : list)
            if (std::strcmp (spec.id, id) == 0)
                return &spec;
    // buildFxParamCatalogue uses the result without a null test, so an id renamed in a list has to
    // be renamed there as well.
    return nullptr;
}

FxParamCatalogue buildFxParamCatalogue()
{
    FxParamCatalogue catalogue;
    SpecMaker maker (catalogue);
    auto& specs = catalogue.specs;
    addModulationSpecs (maker, specs[(std::size_t) FxKind::Modulation]);
    addDelaySpecs (maker, specs[(std::size_t) FxKind::Delay]);
    addReverbSpecs (maker, specs[(std::size_t) FxKind::Reverb]);
    addDistortionSpecs (maker, specs[(std::size_t) FxKind::Distortion]);
    addCompressorSpecs (maker, specs[(std::size_t) FxKind::Compressor]);
    addAutoWahSpecs (maker, specs[(std::size_t) FxKind::AutoWah]);
    addEqSpecs (maker, specs[(std::size_t) FxKind::Eq]);
    addFilterSpecs (maker, specs[(std::size_t) FxKind::Filter]);

    // The room size glides over 200 ms; every other continuous setting over 50 ms.
    specWithId (catalogue, "fxReverbSize")->smoothMs = 200.0f;
    specWithId (catalogue, "fxDelayPingPong")->toggleLabel = "Ping-Pong";
    specWithId (catalogue, "fxPeqHpLpEn")->toggleLabel = "HP/LP On";
    specWithId (catalogue, "fxParaEqEn")->toggleLabel = "Mid On";
    return catalogue;
}

const FxParamCatalogue& fxParamCatalogue()
{
    // A function-local static is initialised once, even when threads race for the first call: the
    // others wait until the build ends. That first call allocates; later ones only hand out the
    // reference.
    static const FxParamCatalogue catalogue = buildFxParamCatalogue();
    return catalogue;
}

// Clamps into lower..upper; a NaN becomes lower, so no NaN reaches the range conversions.
float clampInto (float value, float lower, float upper) noexcept
{
    // The order of the tests matters: a NaN fails value >= lower and falls to the outer else.
    // Asking value < lower first would let it through.
    return value >= lower ? (value <= upper ? value : upper) : lower;
}
} // namespace

float FxParamSpec::toRealValue (float normalised) const
{
    const auto& range = definition->getNormalisableRange();
    // The snap comes last because the conversion can land between steps. For the Mod FX Rate (0.05
    // to 8, skew 0.4, step 0.01), 0.5 converts to about 1.455 and snaps to 1.46.
    return range.snapToLegalValue (range.convertFrom0to1 (clampInto (normalised, 0.0f, 1.0f)));
}

// The inverse of toRealValue for values on a step; input outside the range is pulled to the nearer
// end, and a NaN to the start.
float FxParamSpec::toNormalised (float real) const
{
    const auto& range = definition->getNormalisableRange();
    const float clamped = clampInto (real, range.start, range.end);
    // A bool's range is already 0 to 1, so the clamped value is its normalised form. It is not
    // rounded: 0.3 stays 0.3, which toRealValue would read as 0.
    if (dynamic_cast<const juce::AudioParameterBool*> (definition) != nullptr)
        return clamped;
    // Snapping first makes the result stand for a legal value: a Mod FX Rate of 1.234 becomes
    // 1.23, then about 0.466.
    return range.convertTo0to1 (range.snapToLegalValue (clamped));
}

const std::array<std::vector<FxParamSpec>, kFxKindCount>& getFxParamCatalogue()
{
    return fxParamCatalogue().specs;
}

const FxParamSpec* findFxParamSpec (int kind, int index)
{
    // The unsigned cast covers both ends in one test: -1 turns into a huge number and fails like a
    // kind that is too large.
    if ((unsigned) kind >= (unsigned) kFxKindCount)
        return nullptr;
    const auto& specs = getFxParamCatalogue()[(std::size_t) kind];
    if ((unsigned) index >= specs.size())
        return nullptr;
    // Points into the static catalogue, so the caller must not delete it and may keep it until
    // unload.
    return &specs[(std::size_t) index];
}
