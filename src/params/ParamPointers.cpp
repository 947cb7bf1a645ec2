#include "params/ParamPointers.h"

#include <cstddef>

namespace
{
constexpr int kSingleCount = 144;

// Identifiers of positions 0..143, in field order.
constexpr const char* kSingleIds[kSingleCount] = {
    "osc1Wave", "osc1Tune", "osc1Fine", "osc1Pw", "osc1Unison", "osc1Spread",
    "osc1Table", "osc1WtPos", "osc1Warp", "osc1Symmetry", "osc2Wave", "osc2Tune",
    "osc2Pw", "osc2Detune", "osc2Unison", "osc2Spread", "osc2Table", "osc2WtPos",
    "osc2Warp", "osc2Symmetry", "subOctave", "subLevel", "noiseColor", "noiseLevel",
    "mixOsc1", "mixOsc2", "filterType", "filterCutoff", "filterReso", "filterEnvAmt",
    "filterKeyTrk", "filterRouting", "filter2Type", "filter2Cutoff", "filter2Reso", "filter2EnvAmt",
    "filter2KeyTrk", "env3A", "env3D", "env3S", "env3R", "lfoSkew",
    "lfo2Skew", "oscUnisonWidth", "oscSync", "oscPhaseReset", "velCurve", "fEnvA",
    "fEnvD", "fEnvS", "fEnvR", "aEnvA", "aEnvD", "aEnvS",
    "aEnvR", "lfoRate", "lfoShape", "lfoDest", "lfoAmount", "lfoWheelDepth",
    "lfoSync", "lfoSyncNote", "driveAmount", "driveTone", "driveType", "oscDrift",
    "glideTime", "voiceMode", "polyVoices", "voiceSteal", "outputGain", "pitchBendRange",
    "hostBypass", "engine", "fmAlgo", "fmFeedback", "ksExcite", "ksDecay",
    "ksDamping", "ksBrightness", "ksBodyMix", "ksTension", "ksHarmonics", "grSource",
    "grPosition", "grPositionJitter", "grSize", "grDensity", "grPitchSpread", "grEnvShape",
    "grReverse", "grTexture", "addPreset", "addBrightness", "addInharmonicity", "addEvenOddMix",
    "addDriftAmount", "addPartialSpread", "addLowCut", "addShimmer", "modalStructure", "modalMaterial",
    "modalExciter", "modalModes", "modalDecay", "modalDamping", "modalInharmonic", "modalBrightness",
    "modalExcitePos", "modalSpread", "wtTableA", "wtPosA", "wtTuneA", "wtLevelA",
    "wtTableB", "wtPosB", "wtTuneB", "wtLevelB", "wtUnison", "wtDetune",
    "wtSpread", "wtFormant", "wtWarp", "wtMorphEnvAmt", "wtMorphRate", "wtMorphDepth",
    "masterTranspose", "arpEnabled", "arpMode", "arpRate", "arpGate", "arpOctaves",
    "masterWidth", "lfo2Rate", "lfo2Shape", "lfo2Dest", "lfo2Amount", "lfo2Sync",
    "lfo2SyncNote", "mpeEnabled", "oscRingMix", "oscFoldAmount", "pitchEnvAmt", "pitchEnvDecay",
};

// The indexed families after the singles, in field order: identifier prefix, member count,
// and the text after the member number.
struct Family
{
    const char* prefix;
    int count;
    const char* suffix;
};

constexpr Family kFamilies[] = {
    { "fmOp", 6, "Fixed" },  { "fmOp", 6, "FixedHz" }, { "lfoStep", 8, "" },
    { "fmOp", 6, "Ratio" },  { "fmOp", 6, "Level" },   { "fmOp", 6, "A" },
    { "fmOp", 6, "D" },      { "fmOp", 6, "S" },       { "fmOp", 6, "R" },
    { "mod", 8, "Src" },     { "mod", 8, "Dst" },      { "mod", 8, "Amt" },
    { "fxSlot", 8, "" },
};

constexpr int kFxParamFirst = 232;
constexpr int kFxParamCount = 8 * 12;
constexpr int kFxOnFirst = kFxParamFirst + kFxParamCount;
} // namespace

// The record is 336 packed pointers (checked by the static_assert in the header), so the field
// at a position lives at that many pointer widths from the start of the object. The address is
// formed from the object's bytes rather than by indexing past the first member.
ParamPointers::Ptr ParamPointers::at (int position) const noexcept
{
    if (position < 0 || position >= kCount)
        return nullptr;
    return *reinterpret_cast<const Ptr*> (reinterpret_cast<const char*> (this)
                                          + static_cast<std::size_t> (position) * sizeof (Ptr));
}

ParamPointers::Ptr* ParamPointers::slotAt (int position) noexcept
{
    if (position < 0 || position >= kCount)
        return nullptr;
    return reinterpret_cast<Ptr*> (reinterpret_cast<char*> (this)
                                   + static_cast<std::size_t> (position) * sizeof (Ptr));
}

std::string ParamPointers::identifierAt (int position)
{
    if (position < 0 || position >= kCount)
        return {};
    if (position < kSingleCount)
        return kSingleIds[position];

    if (position >= kFxOnFirst)
        return "fxSlot" + std::to_string (position - kFxOnFirst + 1) + "On";

    if (position >= kFxParamFirst)
    {
        const int offset = position - kFxParamFirst;
        return "fxSlot" + std::to_string (offset / 12 + 1) + "P" + std::to_string (offset % 12 + 1);
    }

    int first = kSingleCount;
    for (const auto& family : kFamilies)
    {
        if (position < first + family.count)
            return family.prefix + std::to_string (position - first + 1) + family.suffix;
        first += family.count;
    }
    return {};
}

void bindParamPointers (ParamPointers& set, const ParamPointerLookup& lookup)
{
    // Binding without a lookup is a caller's mistake; it leaves every field unbound (the engine
    // then plays its defaults) instead of throwing from the empty function.
    for (int position = 0; position < ParamPointers::kCount; ++position)
        *set.slotAt (position) = lookup ? lookup (ParamPointers::identifierAt (position)) : nullptr;
}
