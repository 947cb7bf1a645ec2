#pragma once

// Offline render of one factory sound the way a part plays it, and the measures of the sound
// check: a part engine at 48 kHz holding what a part holds once the sound's installed file is
// loaded (every parameter it does not name at its default, every effect-slot value it leaves out
// at its kind's default), a held note or chord fitting the sound's category, then the release and the tail.
// The render runs the part's voices, its output stage (clean-up, soft clip), its effects chain
// built and filled as the processor does it (blocks of 256, the instrument's default quality 2x)
// and the width and output gain. Free of the test framework, so that the benchmarks print the
// bank's sheet with it too.

#include "bank/FactoryBank.h"
#include "fx/chain/FxChain.h"
#include "fx/chain/FxChainRebuild.h"
#include "fx/chain/FxSlotDefaults.h"
#include "fx/chain/FxSlotKind.h"
#include "params/FxParamCatalogue.h"
#include "params/ParameterLayout.h"
#include "processor/audio/TailLength.h"

#include "engine/support/PartRig.h"
#include "engine/support/SpectrumAnalysis.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <set>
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

inline double toDb (double linear) { return linear > 0.0 ? 20.0 * std::log10 (linear) : -200.0; }

// The per-part parameter definitions (range and default), built once.
inline const std::map<juce::String, juce::RangedAudioParameter*>& soundParameterDefinitions()
{
    static std::vector<std::unique_ptr<juce::RangedAudioParameter>> owned;
    static const std::map<juce::String, juce::RangedAudioParameter*> byId = [] {
        std::map<juce::String, juce::RangedAudioParameter*> map;
        createParameterLayout (owned, map);
        return map;
    }();
    return byId;
}

// What a part holds once the installed file of a sound is loaded: every value the sound names,
// as the file stores it (single precision) and the part stores it (on its range's step); every other sound parameter at its default; and
// every effect-slot value the sound leaves out at the default of the kind its slot holds.
struct LoadedSound
{
    std::map<std::string, float> values;

    explicit LoadedSound (const FactoryPreset& p)
    {
        for (const auto& [id, definition] : soundParameterDefinitions())
        {
            const auto& range = definition->getNormalisableRange();
            values[id.toStdString()] = range.snapToLegalValue (range.convertFrom0to1 (definition->getDefaultValue()));
        }
        std::set<std::string> named;
        for (const auto& [id, value] : p.values)
        {
            const auto& range = soundParameterDefinitions().at (juce::String (id))->getNormalisableRange();
            values[id] = range.snapToLegalValue (juce::jlimit (range.start, range.end, static_cast<float> (value)));
            named.insert (id);
        }
        for (int slot = 1; slot <= 8; ++slot)
        {
            const int kind = fxSlotKind (get ("fxSlot" + std::to_string (slot)));
            for (int k = 0; k < 12; ++k)
            {
                const std::string id = "fxSlot" + std::to_string (slot) + "P" + std::to_string (k + 1);
                if (named.count (id) == 0)
                    values[id] = fxSlotDefault (kind, k);
            }
        }
    }

    float get (const std::string& id, float fallback = 0.0f) const
    {
        const auto found = values.find (id);
        return found != values.end() ? found->second : fallback;
    }

    // The tail the processor reports for a part holding the sound.
    double tailSeconds() const
    {
        return partTailSeconds ([this] (const juce::String& id, float fallback) { return get (id.toStdString(), fallback); },
                                kTempo);
    }
};

// The keys a sound of this category is heard with: a chord for the chordal categories (a single
// key for a one-voice sound), one key pitched for the category otherwise.
inline std::vector<int> keysFor (const FactoryPreset& p, const LoadedSound& sound)
{
    const std::string category = p.tags.front();
    const bool mono = sound.get ("polyVoices") == 0.0f;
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

    ArpPlayer (const LoadedSound& sound, std::vector<int> held) : keys (std::move (held))
    {
        static const double beats[] = { 0.25, 0.5, 0.75, 1.0, 1.5, 2.0 };
        const int rate = std::clamp ((int) sound.get ("arpRate"), 0, 5);
        stepSamples = (int64_t) (beats[rate] * 60.0 / kTempo * kSampleRate);
        gateSamples = std::max<int64_t> (1, (int64_t) (sound.get ("arpGate") * (double) stepSamples));
        octaves = 1 + std::clamp ((int) sound.get ("arpOctaves"), 0, 3);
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
    const LoadedSound sound (p);
    parttest::PartRig rig (kSampleRate);
    rig.context.tempo = kTempo;
    for (const auto& [id, value] : sound.values)
        rig.set (id, value);

    Render out;
    out.tailSeconds = sound.tailSeconds();
    const std::vector<int> keys = keysFor (p, sound);
    const bool arp = sound.get ("arpEnabled") >= 0.5f;
    ArpPlayer player (sound, keys);
    const double hold = std::clamp ((double) sound.get ("aEnvA") + 1.2, 1.5, 4.0);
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
