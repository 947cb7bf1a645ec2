#pragma once

#include <functional>
#include <string>

// The 336 value pointers through which a part engine reads its parameters.
// Each field points at a real value (Hz, seconds, dB, choice index, 0/1 switch).
// A null field means "use the documented default". Field order is a contract:
// readers may address fields by position (see ParamPointers::kCount and at()).
// First the 144 single parameters in identifier-list order, then the indexed
// families as arrays, each in index order.
struct ParamPointers
{
    using Ptr = const float*;

    // Positions 0..143: single parameters.
    Ptr osc1Wave = nullptr, osc1Tune = nullptr, osc1Fine = nullptr, osc1Pw = nullptr,
        osc1Unison = nullptr, osc1Spread = nullptr, osc1Table = nullptr, osc1WtPos = nullptr;
    Ptr osc1Warp = nullptr, osc1Symmetry = nullptr, osc2Wave = nullptr, osc2Tune = nullptr,
        osc2Pw = nullptr, osc2Detune = nullptr, osc2Unison = nullptr, osc2Spread = nullptr;
    Ptr osc2Table = nullptr, osc2WtPos = nullptr, osc2Warp = nullptr, osc2Symmetry = nullptr,
        subOctave = nullptr, subLevel = nullptr, noiseColor = nullptr, noiseLevel = nullptr;
    Ptr mixOsc1 = nullptr, mixOsc2 = nullptr, filterType = nullptr, filterCutoff = nullptr,
        filterReso = nullptr, filterEnvAmt = nullptr, filterKeyTrk = nullptr, filterRouting = nullptr;
    Ptr filter2Type = nullptr, filter2Cutoff = nullptr, filter2Reso = nullptr, filter2EnvAmt = nullptr,
        filter2KeyTrk = nullptr, env3A = nullptr, env3D = nullptr, env3S = nullptr;
    Ptr env3R = nullptr, lfoSkew = nullptr, lfo2Skew = nullptr, oscUnisonWidth = nullptr,
        oscSync = nullptr, oscPhaseReset = nullptr, velCurve = nullptr, fEnvA = nullptr;
    Ptr fEnvD = nullptr, fEnvS = nullptr, fEnvR = nullptr, aEnvA = nullptr,
        aEnvD = nullptr, aEnvS = nullptr, aEnvR = nullptr, lfoRate = nullptr;
    Ptr lfoShape = nullptr, lfoDest = nullptr, lfoAmount = nullptr, lfoWheelDepth = nullptr,
        lfoSync = nullptr, lfoSyncNote = nullptr, driveAmount = nullptr, driveTone = nullptr;
    Ptr driveType = nullptr, oscDrift = nullptr, glideTime = nullptr, voiceMode = nullptr,
        polyVoices = nullptr, voiceSteal = nullptr, outputGain = nullptr, pitchBendRange = nullptr;
    Ptr hostBypass = nullptr, engine = nullptr, fmAlgo = nullptr, fmFeedback = nullptr,
        ksExcite = nullptr, ksDecay = nullptr, ksDamping = nullptr, ksBrightness = nullptr;
    Ptr ksBodyMix = nullptr, ksTension = nullptr, ksHarmonics = nullptr, grSource = nullptr,
        grPosition = nullptr, grPositionJitter = nullptr, grSize = nullptr, grDensity = nullptr;
    Ptr grPitchSpread = nullptr, grEnvShape = nullptr, grReverse = nullptr, grTexture = nullptr,
        addPreset = nullptr, addBrightness = nullptr, addInharmonicity = nullptr, addEvenOddMix = nullptr;
    Ptr addDriftAmount = nullptr, addPartialSpread = nullptr, addLowCut = nullptr, addShimmer = nullptr,
        modalStructure = nullptr, modalMaterial = nullptr, modalExciter = nullptr, modalModes = nullptr;
    Ptr modalDecay = nullptr, modalDamping = nullptr, modalInharmonic = nullptr, modalBrightness = nullptr,
        modalExcitePos = nullptr, modalSpread = nullptr, wtTableA = nullptr, wtPosA = nullptr;
    Ptr wtTuneA = nullptr, wtLevelA = nullptr, wtTableB = nullptr, wtPosB = nullptr,
        wtTuneB = nullptr, wtLevelB = nullptr, wtUnison = nullptr, wtDetune = nullptr;
    Ptr wtSpread = nullptr, wtFormant = nullptr, wtWarp = nullptr, wtMorphEnvAmt = nullptr,
        wtMorphRate = nullptr, wtMorphDepth = nullptr, masterTranspose = nullptr, arpEnabled = nullptr;
    Ptr arpMode = nullptr, arpRate = nullptr, arpGate = nullptr, arpOctaves = nullptr,
        masterWidth = nullptr, lfo2Rate = nullptr, lfo2Shape = nullptr, lfo2Dest = nullptr;
    Ptr lfo2Amount = nullptr, lfo2Sync = nullptr, lfo2SyncNote = nullptr, mpeEnabled = nullptr,
        oscRingMix = nullptr, oscFoldAmount = nullptr, pitchEnvAmt = nullptr, pitchEnvDecay = nullptr;

    // Positions 144..335: indexed families, index 0 is member 1.
    Ptr fmOpFixed[6] {};     // 144..149  fmOp1Fixed..fmOp6Fixed
    Ptr fmOpFixedHz[6] {};   // 150..155  fmOp1FixedHz..fmOp6FixedHz
    Ptr lfoStep[8] {};       // 156..163  lfoStep1..lfoStep8
    Ptr fmOpRatio[6] {};     // 164..169
    Ptr fmOpLevel[6] {};     // 170..175
    Ptr fmOpA[6] {};         // 176..181
    Ptr fmOpD[6] {};         // 182..187
    Ptr fmOpS[6] {};         // 188..193
    Ptr fmOpR[6] {};         // 194..199
    Ptr modSrc[8] {};        // 200..207  mod1Src..mod8Src
    Ptr modDst[8] {};        // 208..215
    Ptr modAmt[8] {};        // 216..223
    Ptr fxSlot[8] {};        // 224..231  slot effect kinds
    Ptr fxSlotP[8][12] {};   // 232..327  fxSlot<s>P<k> at 232 + (s-1)*12 + (k-1)
    Ptr fxSlotOn[8] {};      // 328..335

    static constexpr int kCount = 336;

    // Field by position (0..kCount-1); positions outside the table give null.
    Ptr at (int position) const noexcept;
    Ptr* slotAt (int position) noexcept;

    // Identifier of the field at a position, or an empty string outside 0..kCount-1.
    static std::string identifierAt (int position);
};

static_assert (sizeof (ParamPointers) == ParamPointers::kCount * sizeof (const float*),
               "ParamPointers must be exactly 336 packed pointers");

// Reads a parameter value, falling back to the documented default when unbound.
inline float paramValue (const float* p, float fallback) noexcept
{
    return p != nullptr ? *p : fallback;
}

// Reads one of the instrument-wide values that host threads write atomically.
inline float hostParamValue (const float* p, float fallback) noexcept
{
    if (p == nullptr)
        return fallback;
    float v;
    __atomic_load (p, &v, __ATOMIC_RELAXED);
    return v;
}

using ParamPointerLookup = std::function<const float* (const std::string& identifier)>;

// Fills every field with the lookup's result for that field's identifier (null included).
// An empty lookup leaves every field null.
void bindParamPointers (ParamPointers& set, const ParamPointerLookup& lookup);
