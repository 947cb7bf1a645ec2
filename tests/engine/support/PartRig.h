/*
 * Builds a playable part and renders it to plain float buffers, then offers measurements of the
 * result. Construction registers a value column for each per-part identifier, writes the defaults
 * into those columns and binds the part's parameter pointers to them, so a later set() writes to
 * the place the part was bound to. Rendering goes from run() to block(), which calls beginBlock()
 * once and then segment(); a caller driving segments by hand must keep that order. Voice state
 * carries over between calls, so successive renders continue the same sound.
 */
#pragma once

// A part engine bound to its own value column, filled with the instrument's parameter defaults,
// and rendered offline the way the processor drives it: beginBlock, segments of at most 256
// samples, and the output stage (mix, clean-up of non-finite samples, soft clip, level follower).
// Free of the test framework, so that the part benchmarks use it too.

#include "engine/core/DspPrimitives.h"
#include "engine/voice/PartEngine.h"
#include "params/ParamPointers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace parttest
{
// One row of the defaults table. Rows are matched on the full identifier text, and the first match
// wins.
struct Default
{
    const char* identifier;
    float value;
};

// Defaults of the single per-part sound parameters, in real units (choices as indices).
constexpr Default kSingleDefaults[] = {
    { "osc1Wave", 0.0f },
    { "osc1Tune", 0.0f },
    { "osc1Fine", 0.0f },
    { "osc1Pw", 0.5f },
    { "osc1Unison", 1.0f },
    { "osc1Spread", 10.0f },
    { "osc1Table", 0.0f },
    { "osc1WtPos", 0.0f },
    { "osc1Warp", 0.5f },
    { "osc1Symmetry", 0.5f },
    { "osc2Wave", 0.0f },
    { "osc2Tune", 0.0f },
    { "osc2Pw", 0.5f },
    { "osc2Detune", 7.0f },
    { "osc2Unison", 0.0f },
    { "osc2Spread", 10.0f },
    { "osc2Table", 0.0f },
    { "osc2WtPos", 0.0f },
    { "osc2Warp", 0.5f },
    { "osc2Symmetry", 0.5f },
    { "subOctave", 0.0f },
    { "subLevel", 0.0f },
    { "noiseColor", 0.0f },
    { "noiseLevel", 0.0f },
    { "mixOsc1", 1.0f },
    { "mixOsc2", 0.55f },
    { "oscUnisonWidth", 0.0f },
    { "oscSync", 0.0f },
    { "oscPhaseReset", 0.0f },
    { "oscDrift", 0.18f },
    { "oscRingMix", 0.0f },
    { "oscFoldAmount", 0.0f },
    { "filterType", 1.0f },
    { "filterCutoff", 3200.0f },
    { "filterReso", 0.2f },
    { "filterEnvAmt", 0.2f },
    { "filterKeyTrk", 0.35f },
    { "filterRouting", 0.0f },
    { "filter2Type", 3.0f },
    { "filter2Cutoff", 120.0f },
    { "filter2Reso", 0.0f },
    { "filter2EnvAmt", 0.0f },
    { "filter2KeyTrk", 0.0f },
    { "driveAmount", 0.0f },
    { "driveTone", 0.5f },
    { "driveType", 1.0f },
    { "env3A", 0.002f },
    { "env3D", 0.3f },
    { "env3S", 0.0f },
    { "env3R", 0.3f },
    { "fEnvA", 0.0001f },
    { "fEnvD", 0.8f },
    { "fEnvS", 0.6f },
    { "fEnvR", 0.8f },
    { "aEnvA", 0.0001f },
    { "aEnvD", 0.3f },
    { "aEnvS", 0.8f },
    { "aEnvR", 0.4f },
    { "pitchEnvAmt", 0.0f },
    { "pitchEnvDecay", 50.0f },
    { "velCurve", 0.5f },
    { "lfoRate", 0.35f },
    { "lfoShape", 0.0f },
    { "lfoDest", 2.0f },
    { "lfoAmount", 0.22f },
    { "lfoWheelDepth", 0.5f },
    { "lfoSync", 0.0f },
    { "lfoSyncNote", 3.0f },
    { "lfoSkew", 0.5f },
    { "lfo2Rate", 1.5f },
    { "lfo2Shape", 0.0f },
    { "lfo2Dest", 0.0f },
    { "lfo2Amount", 0.0f },
    { "lfo2Sync", 0.0f },
    { "lfo2SyncNote", 1.0f },
    { "lfo2Skew", 0.5f },
    { "engine", 0.0f },
    { "glideTime", 0.0f },
    { "voiceMode", 0.0f },
    { "polyVoices", 2.0f },
    { "voiceSteal", 0.0f },
    { "outputGain", 0.0f },
    { "masterWidth", 1.0f },
    { "pitchBendRange", 2.0f },
    { "arpEnabled", 0.0f },
    { "arpMode", 0.0f },
    { "arpRate", 0.0f },
    { "arpGate", 0.5f },
    { "arpOctaves", 0.0f },
    { "fmAlgo", 6.0f },
    { "fmFeedback", 0.0f },
    { "ksExcite", 1.0f },
    { "ksDecay", 0.85f },
    { "ksDamping", 0.65f },
    { "ksBrightness", 0.5f },
    { "ksBodyMix", 0.3f },
    { "ksTension", 0.5f },
    { "ksHarmonics", 0.0f },
    { "grSource", 0.0f },
    { "grPosition", 0.0f },
    { "grPositionJitter", 0.05f },
    { "grSize", 80.0f },
    { "grDensity", 25.0f },
    { "grPitchSpread", 0.0f },
    { "grEnvShape", 0.0f },
    { "grReverse", 0.0f },
    { "grTexture", 0.5f },
    { "addPreset", 0.0f },
    { "addBrightness", 0.7f },
    { "addInharmonicity", 0.0f },
    { "addEvenOddMix", 0.0f },
    { "addDriftAmount", 0.1f },
    { "addPartialSpread", 0.0f },
    { "addLowCut", 0.0f },
    { "addShimmer", 0.0f },
    { "modalStructure", 0.0f },
    { "modalMaterial", 0.0f },
    { "modalExciter", 0.0f },
    { "modalModes", 12.0f },
    { "modalDecay", 0.45f },
    { "modalDamping", 0.4f },
    { "modalInharmonic", 1.0f },
    { "modalBrightness", 0.5f },
    { "modalExcitePos", 0.25f },
    { "modalSpread", 0.0f },
    { "wtTableA", 0.0f },
    { "wtPosA", 0.0f },
    { "wtTuneA", 0.0f },
    { "wtLevelA", 1.0f },
    { "wtTableB", 1.0f },
    { "wtPosB", 0.0f },
    { "wtTuneB", 0.0f },
    { "wtLevelB", 0.0f },
    { "wtUnison", 0.0f },
    { "wtDetune", 0.2f },
    { "wtSpread", 0.5f },
    { "wtFormant", 0.5f },
    { "wtWarp", 0.5f },
    { "wtMorphEnvAmt", 0.0f },
    { "wtMorphRate", 1.0f },
    { "wtMorphDepth", 0.0f }
};

// Engine indices of the engine choice.
enum Engine : int32_t { subtractive = 0, fm = 1, karplusStrong = 2, granular = 3, additive = 4, modal = 5, wavetable = 6 };

// These identifiers get no column in the part. The PartRig constructor binds the same three to
// floats of the rig itself, so both lists have to change together.
inline bool isInstrumentWide (const std::string& id)
{
    return id == "hostBypass" || id == "masterTranspose" || id == "mpeEnabled";
}

// Default of a family member, by identifier (fmOp*, lfoStep*, mod*, fxSlot*).
inline float familyDefault (const std::string& id)
{
    // Each table is indexed by the digit in the identifier minus one.
    static const float fmRatio[6] = { 1.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f };
    static const float lfoStep[8] = { 1.0f, 0.5f, 0.0f, -0.5f, -1.0f, -0.5f, 0.0f, 0.5f };
    static const float fxKind[8] = { 1.0f, 3.0f, 7.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f };
    if (id.rfind ("fmOp", 0) == 0)
    {
        // "fmOp3Ratio" gives op 2 and field "Ratio", hence 2.0. The digit must be 1 to 6, because
        // it indexes fmRatio directly.
        const int op = id[4] - '1';
        const std::string field = id.substr (5);
        if (field == "Fixed") return 0.0f;
        if (field == "FixedHz") return 440.0f;
        if (field == "Ratio") return fmRatio[op];
        // Just the first operator has a level by default; the other five start at 0.
        if (field == "Level") return op == 0 ? 0.9f : 0.0f;
        if (field == "A") return 0.002f;
        if (field == "D") return 0.2f;
        if (field == "S") return 0.8f;
        if (field == "R") return 0.3f;
    }
    // "lfoStep4" reads index 3, which is -0.5. The digit must be 1 to 8.
    if (id.rfind ("lfoStep", 0) == 0)
        return lfoStep[id[7] - '1'];
    if (id.rfind ("fxSlot", 0) == 0)
    {
        // "fxSlot2" leaves an empty field and returns the slot's kind, 3.0; "fxSlot2On" returns
        // 1.0, and other fields of a slot return 0.
        const int slot = id[6] - '1';
        const std::string field = id.substr (7);
        if (field.empty()) return fxKind[slot];
        if (field == "On") return 1.0f;
        return 0.0f;
    }
    return 0.0f; // mod*Src, mod*Dst, mod*Amt
}

// The table is searched before the families, so a row there overrides a family rule. An identifier
// known to neither gets 0 without any signal, so a new parameter with a non-zero default needs an
// entry here.
inline float defaultFor (const std::string& id)
{
    for (const Default& d : kSingleDefaults)
        if (id == d.identifier)
            return d.value;
    return familyDefault (id);
}

// The processor's output stage of one segment, on the part's own buffers.
inline void renderPartOutput (PartEngine& part, int32_t count, float* left, float* right)
{
    part.pool.mixVoices (count, left, right);
    for (int32_t i = 0; i < count; ++i)
    {
        for (float* x : { &left[i], &right[i] })
        {
            // The test comes before the soft clip, so softClip receives finite values only. A bad
            // sample becomes 0 and raises a request bit; the OR keeps requests already pending,
            // and nothing is reset at this point.
            if (! std::isfinite (*x))
            {
                *x = 0.0f;
                part.requests |= kPartRequestResetVoices;
            }
            *x = softClip (*x);
        }
    }
    // Runs last, so the level is taken from the cleaned and clipped samples.
    part.followLevel (left, right, count);
}

struct PartRig
{
    std::unique_ptr<PartEngine> part = std::make_unique<PartEngine>();
    // The addresses of these three floats are handed out during binding, so a rig must stay where
    // it was constructed. Change them directly, since set() finds no column for them.
    float hostBypass = 0.0f;
    float masterTranspose = 0.0f;
    float mpeEnabled = 0.0f;
    PartBlockContext context;
    bool missingColumn = false;   // an identifier of the pointer set had no column

    explicit PartRig (double sampleRate = 48000.0, int32_t quality = 1)
    {
        // Columns must exist before their values are filled in and their addresses bound, hence
        // the order of these steps. The flag accumulates with |=, so one failed identifier keeps
        // it set whatever follows.
        for (int position = 0; position < ParamPointers::kCount; ++position)
        {
            const std::string id = ParamPointers::identifierAt (position);
            if (! isInstrumentWide (id))
                missingColumn |= part->paramIndex.addIdentifier (id) < 0;
        }
        for (const auto& entry : part->paramIndex.columns)
            part->paramIndex.values[static_cast<size_t> (entry.second)] = defaultFor (entry.first);
        // Gives each field its address: the rig's own float for the instrument-wide identifiers,
        // otherwise the part's column.
        bindParamPointers (part->params, [this] (const std::string& id) -> const float* {
            if (id == "hostBypass") return &hostBypass;
            if (id == "masterTranspose") return &masterTranspose;
            if (id == "mpeEnabled") return &mpeEnabled;
            return part->paramIndex.valueFor (id);
        });
        // The context passed to each beginBlock() carries the same rate that prepare() receives
        // below.
        context.sampleRate = sampleRate;
        context.qualityFactor = quality;
        part->prepare (sampleRate);
        part->assigned.store (1);
    }

    PartEngine* operator->() { return part.get(); }
    VoicePool& pool() { return part->pool; }
    // The index is not checked, so it must lie within the pool's voices.
    SynthVoice& voice (int i) { return part->pool.voices[i]; }

    // Sets a per-part value; false when the identifier has no column.
    bool set (const std::string& id, float value)
    {
        // The value is stored as given, in real units and without clamping; choices are passed as
        // indices, such as 3.0f for granular in "engine".
        float* p = part->paramIndex.valueFor (id);
        if (p == nullptr)
            return false;
        *p = value;
        return true;
    }

    // Needs an identifier that has a column, because the pointer is used without a null test.
    float get (const std::string& id) { return *part->paramIndex.valueFor (id); }

    // Call once per block, before its segments. The part's result is passed on here, while block()
    // ignores it and renders regardless.
    bool beginBlock() { return part->beginBlock (context); }

    // One segment after the block's set-up: render, then the output stage.
    void segment (int32_t count, float* left, float* right)
    {
        part->renderSegment (count, left);
        renderPartOutput (*part, count, left, right);
    }

    // One block of count samples (at most 256) as one segment; appends the output when asked.
    void block (int32_t count, std::vector<float>* left = nullptr, std::vector<float>* right = nullptr)
    {
        // The fixed buffers are what limits count to 256. Only the first count samples are
        // appended.
        float l[256], r[256];
        beginBlock();
        segment (count, l, r);
        if (left != nullptr)
            left->insert (left->end(), l, l + count);
        if (right != nullptr)
            right->insert (right->end(), r, r + count);
    }

    // Blocks of 256 for a number of samples; returns the left output.
    std::vector<float> run (int32_t samples, std::vector<float>* right = nullptr)
    {
        std::vector<float> left;
        left.reserve (static_cast<size_t> (samples));
        // The last block takes the remainder: 600 samples become 256, 256 and 88. The right output
        // is appended to whatever the caller's vector already holds.
        for (int32_t done = 0; done < samples; done += 256)
            block (std::min<int32_t> (256, samples - done), &left, right);
        return left;
    }

    int activeVoices() const
    {
        // A voice counts as long as its amp envelope is in any state but Idle, however quiet it
        // is.
        int n = 0;
        for (const SynthVoice& v : part->pool.voices)
            n += v.ampEnv.state != Envelope::Idle ? 1 : 0;
        return n;
    }
};

// Largest magnitude in the half-open range from..to, with to cut back to the vector's size. An
// empty range gives 0, and a NaN is passed over because its comparison in std::max is false.
inline float peakOf (const std::vector<float>& x, size_t from = 0, size_t to = SIZE_MAX)
{
    float p = 0.0f;
    for (size_t i = from; i < std::min (to, x.size()); ++i)
        p = std::max (p, std::fabs (x[i]));
    return p;
}

// Fundamental of a stretch of signal by the cumulative-mean-normalised difference (the first
// clear dip below 0.15, refined by a parabola); 0 when no period is found between 40 Hz and
// 2 kHz.
inline double estimateFrequency (const float* x, size_t n, double sampleRate)
{
    // At 48 kHz the lags run from 24 to 1200, so at least 2400 samples are needed; a shorter
    // stretch returns 0.
    const size_t minLag = static_cast<size_t> (sampleRate / 2000.0);
    const size_t maxLag = static_cast<size_t> (sampleRate / 40.0);
    if (n < 2 * maxLag)
        return 0.0;
    // Every lag is summed over the same number of samples, which keeps the sums comparable. The
    // extra 1 leaves room for lag maxLag + 1, whose last read is then x[n - 1].
    const size_t window = n - maxLag - 1;
    std::vector<double> d (maxLag + 2, 0.0);
    for (size_t lag = 1; lag <= maxLag + 1; ++lag)
        for (size_t j = 0; j < window; ++j)
        {
            const double diff = static_cast<double> (x[j]) - static_cast<double> (x[j + lag]);
            d[lag] += diff * diff;
        }
    std::vector<double> norm (maxLag + 2, 1.0);
    double running = 0.0;
    for (size_t lag = 1; lag <= maxLag + 1; ++lag)
    {
        running += d[lag];
        // Divides each difference by the mean of those up to this lag, which makes the threshold
        // independent of loudness. Differences 4, 4, 1 give 1 * 3 / 9 = 0.33 at lag 3. Silence
        // keeps the value at 1, so no dip is found.
        norm[lag] = running > 0.0 ? d[lag] * static_cast<double> (lag) / running : 1.0;
    }
    // Goes from short lags to long ones, so that the period is met before its multiples. Starting
    // at 2 or above ensures that the left neighbour used below has been computed.
    for (size_t lag = std::max<size_t> (minLag, 2); lag <= maxLag; ++lag)
    {
        if (norm[lag] >= 0.15)
            continue;
        // The threshold is crossed on the slope of the dip, so walk on to its lowest point.
        while (lag + 1 <= maxLag && norm[lag + 1] < norm[lag])
            ++lag;
        // The vertex of a parabola through three points gives a fractional lag. With 0.12, 0.02
        // and 0.06 around lag 100, the shift is 0.5 * 0.06 / 0.14 = 0.214, so 48 kHz yields about
        // 478.97 Hz instead of 480. Three points in a line have no vertex and leave the lag
        // unshifted.
        const double a = norm[lag - 1], b = norm[lag], c = norm[lag + 1];
        const double denom = a - 2.0 * b + c;
        const double shift = denom != 0.0 ? 0.5 * (a - c) / denom : 0.0;
        return sampleRate / (static_cast<double> (lag) + shift);
    }
    return 0.0;
}

inline double noteFrequency (int key) { return 440.0 * std::pow (2.0, (key - 69) / 12.0); }
} // namespace parttest
