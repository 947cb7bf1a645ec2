#pragma once

// Offline render of one factory sound the way a part plays it, and the measures of the sound
// check: a part engine at 48 kHz loaded with the sound (every parameter it does not name at its
// default), a held note or chord fitting the sound's category, then the release and the tail.
// The render runs the part's voices, its output stage (clean-up, soft clip), its effects chain
// built and filled as the processor does it (blocks of 256, the instrument's default quality 2x)
// and the width and output gain. Free of the test framework, so that the benchmarks print the
// bank's sheet with it too.

#include "bank/FactoryBank.h"
#include "fx/chain/FxChain.h"
#include "fx/chain/FxChainRebuild.h"
#include "params/FxParamCatalogue.h"

#include "engine/support/PartRig.h"
#include "engine/support/SpectrumAnalysis.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace soundcheck
{
constexpr double kSampleRate = 48000.0;
constexpr double kTempo = 120.0;
constexpr float kVelocity = 0.8f;
constexpr float kSilence = 1.5849e-5f;        // -96 dB
constexpr float kPeakLimit = 0.98855309f;     // -0.1 dBFS
constexpr int32_t kOversampling = 2;          // the instrument's default quality, "2x"

struct Render
{
    std::vector<float> left, right;
    int64_t releaseAt = 0;        // sample of the note-off
    double tailSeconds = 0.0;     // the tail the processor reports for the sound
};

struct Measures
{
    bool finite = true;
    double peakDb = -200.0;
    double rmsDb = -200.0;        // the loudest 400 ms while the keys are held
    double centroidHz = 0.0;      // spectral centroid of the held sound
    double silenceSeconds = 0.0;  // from the note-off until the output stays below -96 dB
};

inline double valueOf (const FactoryPreset& p, const char* id, double fallback)
{
    for (const auto& [name, value] : p.values)
        if (std::strcmp (name, id) == 0)
            return value;
    return fallback;
}

inline double toDb (double linear) { return linear > 0.0 ? 20.0 * std::log10 (linear) : -200.0; }

// The real value of a slot's effect parameter at a position (0-based) of its kind; 0 when the
// sound leaves it out (the slot's own default) or the kind has no such parameter.
inline float slotReal (const FactoryPreset& p, int slot, int kind, int position)
{
    const FxParamSpec* spec = findFxParamSpec (kind, position);
    if (spec == nullptr)
        return 0.0f;
    const std::string id = "fxSlot" + std::to_string (slot) + "P" + std::to_string (position + 1);
    return spec->toRealValue (static_cast<float> (valueOf (p, id.c_str(), 0.0)));
}

// The processor's tail for a part: the longer envelope release, or the delays' and reverbs'
// tails added up, whichever is longer, within 0.1 to 30 seconds.
inline double reportedTailSeconds (const FactoryPreset& p)
{
    const double env = std::max (valueOf (p, "fEnvR", 0.8), valueOf (p, "aEnvR", 0.4));
    static const double beats[] = { 0.25, 0.5, 0.75, 1.0, 1.5, 2.0 };
    double fx = 0.0;
    for (int slot = 1; slot <= 8; ++slot)
    {
        const int kind = (int) valueOf (p, ("fxSlot" + std::to_string (slot)).c_str(), 0.0);
        if (kind == (int) FxKind::Delay)
        {
            const int time = std::clamp ((int) slotReal (p, slot, kind, 0), 0, 5);
            const double t = beats[time] * 60.0 / kTempo;
            const double f = std::min<double> (slotReal (p, slot, kind, 2), 0.95);
            fx += f > 0.001 ? t * 3.0 / -std::log10 (f) : t;
        }
        else if (kind == (int) FxKind::Reverb)
        {
            const double size = std::clamp<double> (slotReal (p, slot, kind, 1), 0.0, 1.0);
            const double damp = std::clamp<double> (slotReal (p, slot, kind, 3), 0.0, 1.0);
            fx += (1.0 - 0.5 * damp) * (9.0 * size + 0.3);
        }
    }
    return std::clamp (std::max (env, fx), 0.1, 30.0);
}

// The keys a sound of this category is heard with: a chord for the chordal categories (a single
// key for a one-voice sound), one key pitched for the category otherwise.
inline std::vector<int> keysFor (const FactoryPreset& p)
{
    const std::string category = p.tags.front();
    const bool mono = valueOf (p, "polyVoices", 2.0) == 0.0;
    auto chordOr = [&] (std::vector<int> chord) { return mono ? std::vector<int> { chord.front() } : chord; };
    if (category == "bass") return { 36 };
    if (category == "drone") return { 48 };
    if (category == "bell") return { 72 };
    if (category == "keys" || category == "pad" || category == "ensemble" || category == "arp")
        return chordOr ({ 60, 64, 67 });
    if (category == "brass") return chordOr ({ 55, 60, 64 });
    return { 60 };
}

// The part's effects chain as the processor drives it offline: built once for the loaded sound,
// then per block the context fill, the chunk through the slots and the block count.
struct PartChain
{
    PartEngine& part;
    std::atomic<uint64_t> blockCounter { 0 };
    double builtRate = 0.0;
    FxBlockSettings settings;
    FxChainContext context;

    explicit PartChain (parttest::PartRig& rig) : part (*rig.part)
    {
        settings.sampleRate = kSampleRate;
        settings.tempo = kTempo;
        settings.oversampling = kOversampling;
        FxRebuildSettings rebuild;
        rebuild.engineSampleRate = kSampleRate;
        rebuild.maxBlockSize = 256;
        rebuildFxSlots (part, rebuild, builtRate, blockCounter,
                        [&rig] (int32_t slot) { return rig.get ("fxSlot" + std::to_string (slot + 1)); });
        PartEngine* parts[] = { &part };
        freeRetiredUnits (parts, 1, blockCounter, true);
    }

    void beginBlock()
    {
        settings.blockCounter = blockCounter.load();
        fillFxChainContext (part, settings, context);
    }

    // The chain over one block of the part's output, then the width and the output gain.
    void process (float* left, float* right, int32_t count)
    {
        processFxChainChunk (part, left, right, count, context);
        for (int32_t i = 0; i < count; ++i)
        {
            const float mid = 0.5f * (left[i] + right[i]), side = 0.5f * (left[i] - right[i]) * context.width;
            left[i] = (mid + side) * context.outputGain;
            right[i] = (mid - side) * context.outputGain;
        }
        ++blockCounter;
    }
};

// A stand-in for the processor's arpeggiator: the held keys in turn, upwards over the sound's
// octaves, one step per arpeggio step at the check's tempo, each sounding for the gate.
struct ArpPlayer
{
    std::vector<int> keys;
    int64_t stepSamples = 0, gateSamples = 0, nextStep = 0, gateOff = -1;
    int index = 0, octaves = 1, sounding = -1;

    ArpPlayer (const FactoryPreset& p, std::vector<int> held) : keys (std::move (held))
    {
        static const double beats[] = { 0.25, 0.5, 0.75, 1.0, 1.5, 2.0 };
        const int rate = std::clamp ((int) valueOf (p, "arpRate", 0.0), 0, 5);
        stepSamples = (int64_t) (beats[rate] * 60.0 / kTempo * kSampleRate);
        gateSamples = std::max<int64_t> (1, (int64_t) (valueOf (p, "arpGate", 0.5) * (double) stepSamples));
        octaves = 1 + std::clamp ((int) valueOf (p, "arpOctaves", 0.0), 0, 3);
    }

    // Events due at this sample, while the keys are held.
    void advance (VoicePool& pool, int64_t sample, bool held)
    {
        if (sounding >= 0 && sample >= gateOff)
        {
            pool.noteOff (sounding);
            sounding = -1;
        }
        if (! held || sample < nextStep)
            return;
        const int count = (int) keys.size() * octaves;
        const int key = keys[(size_t) (index % (int) keys.size())] + 12 * ((index / (int) keys.size()) % octaves);
        index = (index + 1) % count;
        pool.noteOn (key, kVelocity);
        sounding = key;
        gateOff = sample + gateSamples;
        nextStep = sample + stepSamples;
    }
};

// Renders the sound: keys held for a time that lets its attack finish, then released, and the
// tail until the part falls silent or the reported tail plus a second has passed.
inline Render renderSound (const FactoryPreset& p)
{
    parttest::PartRig rig (kSampleRate);
    rig.context.tempo = kTempo;
    for (const auto& [id, value] : p.values)
        rig.set (id, static_cast<float> (value));

    Render out;
    out.tailSeconds = reportedTailSeconds (p);
    const std::vector<int> keys = keysFor (p);
    const bool arp = valueOf (p, "arpEnabled", 0.0) >= 0.5;
    ArpPlayer player (p, keys);
    const double hold = std::clamp (valueOf (p, "aEnvA", 0.0) + 1.2, 1.5, 4.0);
    out.releaseAt = (int64_t) (hold * kSampleRate);
    const int64_t end = out.releaseAt + (int64_t) ((out.tailSeconds + 1.0) * kSampleRate);

    PartChain chain (rig);
    float left[256], right[256];
    int64_t quietSamples = 0;
    for (int64_t at = 0; at < end; at += 256)
    {
        const int32_t count = (int32_t) std::min<int64_t> (256, end - at);
        rig.beginBlock();
        chain.beginBlock();
        if (arp)
        {
            player.advance (rig.pool(), at, at < out.releaseAt);   // steps fall on block starts
        }
        else if (at == 0)
        {
            for (int key : keys)
                rig.pool().noteOn (key, kVelocity);
        }
        else if (at <= out.releaseAt && at + count > out.releaseAt)
        {
            for (int key : keys)
                rig.pool().noteOff (key);
        }
        rig.segment (count, left, right);
        chain.process (left, right, count);
        out.left.insert (out.left.end(), left, left + count);
        out.right.insert (out.right.end(), right, right + count);

        // Past the release, stop once the voices are idle, the chain asleep and a tenth of a
        // second silent, or once a silence outlasted the longest echo (a half note, one second).
        bool quiet = true;
        for (int32_t i = 0; i < count; ++i)
            quiet = quiet && std::fabs (left[i]) < kSilence && std::fabs (right[i]) < kSilence;
        quietSamples = quiet ? quietSamples + count : 0;
        const bool idle = rig.activeVoices() == 0 && rig->fx.asleep && quietSamples >= (int64_t) (0.1 * kSampleRate);
        if (at > out.releaseAt && (idle || quietSamples >= (int64_t) (1.1 * kSampleRate)))
            break;
    }
    return out;
}

inline Measures measure (const Render& r)
{
    Measures m;
    const size_t n = r.left.size();
    double peak = 0.0;
    for (size_t i = 0; i < n; ++i)
    {
        m.finite = m.finite && std::isfinite (r.left[i]) && std::isfinite (r.right[i]);
        peak = std::max<double> (peak, std::max (std::fabs (r.left[i]), std::fabs (r.right[i])));
    }
    m.peakDb = toDb (peak);

    // Loudest 400 ms window while held, in 100 ms hops, over both channels.
    const size_t window = (size_t) (0.4 * kSampleRate), hop = (size_t) (0.1 * kSampleRate);
    const size_t held = std::min (n, (size_t) r.releaseAt);
    double best = 0.0;
    for (size_t start = 0; start + window <= held; start += hop)
    {
        double sum = 0.0;
        for (size_t i = start; i < start + window; ++i)
            sum += 0.5 * ((double) r.left[i] * r.left[i] + (double) r.right[i] * r.right[i]);
        best = std::max (best, sum / (double) window);
    }
    m.rmsDb = toDb (std::sqrt (best));

    // Centroid of the 32768 samples before the release (mid signal, Hann window).
    const size_t length = 32768;
    if (held >= length)
    {
        std::vector<float> x (length);
        for (size_t i = 0; i < length; ++i)
        {
            const double w = 0.5 - 0.5 * std::cos (2.0 * M_PI * (double) i / (double) length);
            const size_t at = held - length + i;
            x[i] = (float) (w * 0.5 * (r.left[at] + r.right[at]));
        }
        const auto power = spectrum::powerSpectrum (x.data(), length);
        double weighted = 0.0, total = 0.0;
        for (size_t bin = 1; bin < power.size(); ++bin)
        {
            const double amplitude = std::sqrt (power[bin]);
            weighted += amplitude * (double) bin * kSampleRate / (double) length;
            total += amplitude;
        }
        m.centroidHz = total > 0.0 ? weighted / total : 0.0;
    }

    size_t lastLoud = (size_t) r.releaseAt;
    for (size_t i = (size_t) r.releaseAt; i < n; ++i)
        if (std::fabs (r.left[i]) >= kSilence || std::fabs (r.right[i]) >= kSilence)
            lastLoud = i + 1;
    m.silenceSeconds = (double) (lastLoud - (size_t) r.releaseAt) / kSampleRate;
    return m;
}
} // namespace soundcheck
