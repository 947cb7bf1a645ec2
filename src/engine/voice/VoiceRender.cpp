#include "engine/voice/SynthVoice.h"

#include "engine/core/FloatBits.h"
#include "engine/core/KernelSelection.h"
#include "engine/core/NyquistFade.h"
#include "engine/core/SafeClamp.h"
#include "engine/core/SpanFill.h"
#include "engine/fm/FmJobPlan.h"
#include "engine/voice/FmVoiceFinish.h"

#include <algorithm>
#include <cmath>

// The span render of a voice: per span it advances the control state, evaluates the modulation
// matrix, computes pitch, levels, filter targets, drive, volume and pan once, renders the engine
// from straight-line ramps between the previous span's values and this span's, and records what
// the part's batched FM, filter and mix stages need.

namespace
{
constexpr int32_t kEngineCount = 7;

// Gain of each engine after the filters (applied by the pool's mix); any other engine index: 1.
constexpr float kEngineGain[kEngineCount] = { 1.0f, 1.1846f, 0.86401f, 0.511f, 0.33263f, 1.0761f, 0.97274f };

// Scale of each engine's raw output inside the voice (FM has its own output stage).
constexpr float kEngineScale[kEngineCount] = { 0.8219f, 1.0f, 0.69512f, 5.0936f, 4.8898f, 4.0378f, 159.88f };

// Level of the Subtractive mix; sub and noise of the other engines are scaled by it over the
// engine gain, so after that gain they sit where they sit in the Subtractive mix.
constexpr float kMixScale = 0.8219f;

constexpr float kRingThreshold = 0.001f;

// The engine parameter truncated to an integer; anything outside 0..6 (NaN included) is 7, which
// renders the Subtractive way with engine gain 1.
int32_t engineIndex (const ParamPointers& p) noexcept
{
    const float v = paramValue (p.engine, 0.0f);
    if (! (v > -1.0f && v < static_cast<float> (kEngineCount)))
        return kEngineCount;
    return static_cast<int32_t> (v);
}

float engineGain (int32_t engine) noexcept { return engine < kEngineCount ? kEngineGain[engine] : 1.0f; }

bool isSubtractive (int32_t engine) noexcept { return engine == engineSubtractive || engine >= kEngineCount; }

// Whether the engine's render looks at anything moving besides the frequency (Span::anyMoves):
// the oscillators' pulse widths, positions and levels, the additive and wavetable positions.
bool readsOtherMotion (int32_t engine) noexcept
{
    return isSubtractive (engine) || engine == engineAdditive || engine == engineWavetable;
}

// A ramp from p to c over n samples: p + (i + 1) / n x (c - p) at sample i, exactly c at the last.
void writeRamp (float* out, float from, float to, int32_t n) noexcept
{
    if (from == to)
    {
        fillSpan (out, to, n);
        return;
    }
    const float delta = to - from;
    const float count = static_cast<float> (n);
    for (int32_t i = 0; i < n - 1; ++i)
        out[i] = from + static_cast<float> (i + 1) / count * delta;
    out[n - 1] = to;
}

// writeRamp into samples [offset, offset + n) of an array whose held values are tracked (see
// HeldRamp): a constant ramp over samples that already hold its value writes nothing.
void writeHeldRamp (float* array, HeldRamp& held, float from, float to, int32_t offset, int32_t n) noexcept
{
    if (! (from == to))
    {
        writeRamp (array + offset, from, to, n);
        held.end = std::min (held.end, offset);
        return;
    }
    const uint32_t bits = floatBits (to);
    if (bits == held.bits && offset + n <= held.end)
        return;
    fillSpan (array + offset, to, n);
    if (bits == held.bits && offset <= held.end)
        held.end = std::max (held.end, offset + n);
    else if (offset == 0)
        held = { bits, n };
    else
        held.end = std::min (held.end, offset);
}

// A frequency from a base and a ratio: a non-finite result becomes 440 Hz, the rest is held to
// 0.01 Hz..1 MHz.
float safeFrequency (float f) noexcept
{
    if (! std::isfinite (f))
        return 440.0f;
    return std::min (std::max (f, 0.01f), 1000000.0f);
}

// The resonance scale that tames resonance as the cutoff nears the top of the band.
float resonanceScale (float cutoff, double sampleRate) noexcept
{
    const float x = clampOrLow (cutoff / static_cast<float> (0.45 * sampleRate), 0.0f, 1.0f);
    return 1.0f - 0.5f * (x * x);
}

float exp2Ratio (float exponent) noexcept { return std::exp2 (exponent); }

// Semitones of a frequency above A2 (110 Hz), never negative.
float semitonesAboveA2 (float frequency) noexcept
{
    return std::max (0.0f, 12.0f * std::log2 (frequency / 110.0f));
}

// What the two LFOs add to their destinations in one span.
struct LfoRoutes
{
    float pitchCents = 0.0f;      // OSC 1 only
    float cutoffOctaves = 0.0f;   // filter 1
    float pulseWidth = 0.0f;      // both oscillators
};

void addLfoRoute (LfoRoutes& routes, int32_t destination, float r) noexcept
{
    switch (destination)
    {
        case 1: routes.pitchCents += 200.0f * r; break;
        case 2: routes.cutoffOctaves += 2.0f * r; break;
        case 3: routes.pulseWidth += 0.4f * r; break;
        default: break;
    }
}

// Everything one span's engine render needs besides the voice.
struct Span
{
    int32_t n = 0;
    int32_t offset = 0;
    int32_t engine = 0;
    int32_t routing = 0;
    bool freqMoves = false;
    bool anyMoves = false;          // only set for the engines that read it (readsOtherMotion)
    bool subNoiseActive = false;
    float ring = 0.0f;
    const VoiceSpanValues* before = nullptr;
    const VoiceSpanValues* now = nullptr;
};

// The Subtractive engine: two oscillators with ring modulation, sub and noise, the DC blocker and
// the unison side signal. Returns the number of samples that carry a side signal.
int32_t renderSubtractive (SynthVoice& v, const Span& s, const float* f1, const float* sub, const float* noise) noexcept
{
    const int32_t n = s.n;
    const VoiceSpanValues& a = *s.before;
    const VoiceSpanValues& b = *s.now;
    const ParamPointers& p = *v.params;

    float f2[kVoiceMaxSamples], pw1[kVoiceMaxSamples], pw2[kVoiceMaxSamples];
    float pos1[kVoiceMaxSamples], pos2[kVoiceMaxSamples];
    float level1[kVoiceMaxSamples], level2[kVoiceMaxSamples];
    writeRamp (f2, a.freq2, b.freq2, n);
    writeRamp (pw1, a.pw1, b.pw1, n);
    writeRamp (pw2, a.pw2, b.pw2, n);
    if (p.osc1WtPos != nullptr)
        writeRamp (pos1, a.pos1, b.pos1, n);
    if (p.osc2WtPos != nullptr)
        writeRamp (pos2, a.pos2, b.pos2, n);
    writeRamp (level1, a.level1, b.level1, n);
    writeRamp (level2, a.level2, b.level2, n);

    float o1[kVoiceMaxSamples], s1[kVoiceMaxSamples], o2[kVoiceMaxSamples], s2[kVoiceMaxSamples];
    uint8_t syncFlags[kVoiceMaxSamples];
    float syncFractions[kVoiceMaxSamples];
    const bool sync = v.oscSync != 0;
    // Both drift walks in one loop when both oscillators drift.
    float walk1[kVoiceMaxSamples], walk2[kVoiceMaxSamples];
    const bool pairedDrift = v.osc1.driftAmount > 0.0f && v.osc2.driftAmount > 0.0f;
    if (pairedDrift)
        walkDriftPair (v.osc1, v.osc2, n, walk1, walk2);
    renderOscillatorBlock (v.osc1, n, f1, pw1, p.osc1WtPos != nullptr ? pos1 : nullptr, s.anyMoves, nullptr, o1, s1,
                           sync ? syncFlags : nullptr, sync ? syncFractions : nullptr, nullptr,
                           pairedDrift ? walk1 : nullptr);
    renderOscillatorBlock (v.osc2, n, f2, pw2, p.osc2WtPos != nullptr ? pos2 : nullptr, s.anyMoves,
                           sync ? syncFlags : nullptr, o2, s2, nullptr, nullptr, sync ? syncFractions : nullptr,
                           pairedDrift ? walk2 : nullptr);

    const float ring = s.ring;
    const bool ringOn = ring > kRingThreshold;
    const bool widthOn = v.unisonWidth > 0.0f;
    const bool sideChannel = widthOn && s.engine == engineSubtractive;
    const bool hardEdges = v.osc1.asymmetric || v.osc2.asymmetric || sync || ringOn;

    GatedDcBlocker dc;
    dc.dcEstimate = v.dcState;
    dc.weight = v.dcMix;
    dc.holdSamples = v.dcHold;

    int32_t sideSamples = 0;
    float sideOsc1 = v.sideOsc1, sideOsc2 = v.sideOsc2;
    const float dcCoef = v.dcCoef;
    for (int32_t i = 0; i < n; ++i)
    {
        const int32_t at = s.offset + i;
        float m = o1[i] * level1[i] + o2[i] * level2[i];
        float sideRing = 0.0f;
        if (ringOn)
        {
            m += 2.0f * ring * o1[i] * o2[i];
            if (widthOn)
            {
                m += 0.5f * ring * s1[i] * s2[i];
                sideRing = 2.0f * ring * (o1[i] * s2[i] + o2[i] * s1[i]);
            }
        }

        const float beforeSub = m;
        if (s.subNoiseActive && sub[i] > 0.0f)
        {
            v.sub.frequency = f1[i];
            m += static_cast<float> (v.sub.next()) * sub[i];
        }
        if (s.subNoiseActive && noise[i] > 0.0f)
            m += (v.breathNoise != 0 ? v.noise.nextBreath (beforeSub) : v.noise.next()) * noise[i];

        sideOsc1 = level1[i] * s1[i];
        sideOsc2 = level2[i] * s2[i];
        if (sideRing != 0.0f)
            sideOsc1 += sideRing;

        m = dc.process (m, hardEdges, dcCoef);

        sideOsc1 *= kMixScale;
        sideOsc2 *= kMixScale;
        v.midIn[at] = m * kMixScale * kPreFilterScale;

        if (sideChannel)
        {
            const float sd = (sideOsc1 + sideOsc2) * 0.5f;
            if (sd != 0.0f)
            {
                v.sampleFlags[at] |= kVoiceFlagSide;
                v.sideIn[at] = sd * kPreFilterScale;
                v.filter1SideFlags[at] = kFilterFlagProcess;
                if (s.routing != 0)
                    v.filter2SideFlags[at] = kFilterFlagProcess;
                ++sideSamples;
            }
        }
    }

    v.sideOsc1 = sideOsc1;
    v.sideOsc2 = sideOsc2;
    v.dcState = dc.dcEstimate;
    v.dcMix = dc.weight;
    v.dcHold = dc.holdSamples;
    return sideSamples;
}

// The raw output of engines 2 to 6 over the span.
void renderOtherEngine (SynthVoice& v, const Span& s, const float* f1, float* out) noexcept
{
    const int32_t n = s.n;
    switch (s.engine)
    {
        case engineKarplusStrong:
            v.ks.render (n, f1, s.freqMoves, out);
            break;
        case engineGranular:
            v.granular.render (n, f1, s.freqMoves, out);
            break;
        case engineAdditive:
        {
            float raw1[kVoiceMaxSamples], raw2[kVoiceMaxSamples];
            writeRamp (raw1, s.before->raw1, s.now->raw1, n);
            writeRamp (raw2, s.before->raw2, s.now->raw2, n);
            v.additive.render (n, f1, s.freqMoves, raw1, raw2, s.anyMoves, out);
            break;
        }
        case engineModal:
            v.modal.render (n, f1, s.freqMoves, out);
            break;
        default:
        {
            float modA[kVoiceMaxSamples], modB[kVoiceMaxSamples];
            writeRamp (modA, s.before->wt1Mod, s.now->wt1Mod, n);
            writeRamp (modB, s.before->wt2Mod, s.now->wt2Mod, n);
            v.wavetable.render (n, f1, s.freqMoves, modA, modB, s.anyMoves, out);
            break;
        }
    }
}

// Engines 2 to 6: raw output, engine scale, sub and noise, into midIn.
void renderScaledEngine (SynthVoice& v, const Span& s, const float* f1, const float* sub, const float* noise) noexcept
{
    float out[kVoiceMaxSamples];
    renderOtherEngine (v, s, f1, out);
    const float scale = kEngineScale[s.engine];
    const float subNoiseScale = kMixScale / kEngineGain[s.engine];
    for (int32_t i = 0; i < s.n; ++i)
    {
        float x = out[i] * scale;
        if (s.subNoiseActive)
            x = addSubAndNoise (v, x, f1[i], sub[i], noise[i], subNoiseScale);
        v.midIn[s.offset + i] = x * kPreFilterScale;
    }
}

// Filter settings of one span, after setParams: the filter is snapped to its targets the first
// time it joins, so it does not ramp from stale coefficients.
void setFilter (VoiceFilter& f, uint8_t& started, float cutoff, float reso, float scale, int32_t n) noexcept
{
    f.setParams (cutoff, reso, scale, n);
    if (started == 0)
    {
        f.snapToTarget();
        started = 1;
    }
}
} // namespace

float drawSubAndNoise (SynthVoice& v, float x, float frequency, float subLevel, float noiseLevel, float scale) noexcept
{
    const float n = v.breathNoise != 0 ? v.noise.nextBreath (x) : v.noise.next();
    v.sub.frequency = frequency;
    const float s = static_cast<float> (v.sub.next());
    return x + (s * subLevel + n * noiseLevel) * scale;
}

int32_t SynthVoice::renderVoice (int32_t count, int32_t offset) noexcept
{
    if (params == nullptr || offset < 0 || offset >= kVoiceMaxSamples)
        return 0;
    count = std::min (count, kVoiceMaxSamples - offset);
    const ParamPointers& p = *params;

    // 1. Amp envelope and the per-sample control state.
    float levels[3];
    int32_t n = 0;
    if (advancedSpan >= 0)
    {
        n = advancedSpan;
        std::copy (advancedLevels, advancedLevels + 3, levels);
        advancedSpan = -1;
    }
    else
    {
        n = renderAmpEnvelope (count, ampGain + offset, levels);
    }
    if (n <= 0)
        return 0;
    const float filterEnvLevel = levels[0];

    // 2-3. Modulation sources at the end of the span, then the matrix. An LFO that neither its
    // own route nor the matrix reads is not evaluated (its shape may cost a sine); its source
    // value is then 0, which no slot reads.
    const int32_t lfo1Dest = choiceIndex (paramValue (p.lfoDest, 0.0f), 0, 3);
    const int32_t lfo2Dest = choiceIndex (paramValue (p.lfo2Dest, 0.0f), 0, 3);
    const float l1 = lfo1Dest != 0 || modMatrix.readsSource (ModMatrix::srcLfo) ? lfo1.shapeValue() : 0.0f;
    const float l2 = lfo2Dest != 0 || modMatrix.readsSource (ModMatrix::srcLfo2) ? lfo2.shapeValue() : 0.0f;
    float* src = modMatrix.sourceValues;
    src[ModMatrix::srcLfo] = clampOrLow (l1, -1.0f, 1.0f);
    src[ModMatrix::srcFilterEnv] = 2.0f * clampOrLow (levels[0], 0.0f, 1.0f) - 1.0f;
    src[ModMatrix::srcAmpEnv] = 2.0f * clampOrLow (levels[2], 0.0f, 1.0f) - 1.0f;
    src[ModMatrix::srcVelocity] = 2.0f * clampOrLow (velocity, 0.0f, 1.0f) - 1.0f;
    src[ModMatrix::srcAftertouch] = clampOrLow (aftertouch, 0.0f, 1.0f);
    src[ModMatrix::srcModWheel] = clampOrLow (modWheel, 0.0f, 1.0f);
    src[ModMatrix::srcKeyTrack] = clampOrLow (static_cast<float> (currentNote - 60) / 48.0f, -1.0f, 1.0f);
    src[ModMatrix::srcRandom] = randomValue;
    src[ModMatrix::srcLfo2] = clampOrLow (l2, -1.0f, 1.0f);
    src[ModMatrix::srcEnv3] = 2.0f * clampOrLow (levels[1], 0.0f, 1.0f) - 1.0f;
    src[ModMatrix::srcEnvFollow] = clampOrLow (envFollow, 0.0f, 1.0f);
    modMatrix.evaluate();
    const float* D = modMatrix.destinationSums;

    // 4. LFO routes.
    const float depth1 = clampOrLow (paramValue (p.lfoAmount, 0.0f) + paramValue (p.lfoWheelDepth, 0.0f) * modWheel,
                                     0.0f, 1.0f);
    const float r1 = clampOrLow (depth1 + D[ModMatrix::dstLfoAmt], 0.0f, 1.0f) * l1;
    const float r2 = clampOrLow (paramValue (p.lfo2Amount, 0.0f), 0.0f, 1.0f) * l2;
    LfoRoutes routes;
    addLfoRoute (routes, lfo1Dest, r1);
    addLfoRoute (routes, lfo2Dest, r2);

    // 5. Pitch.
    const float envCents = 100.0f * pitchEnvAmount * pitchEnvLevel;
    const float sharedCents = 2400.0f * D[ModMatrix::dstPitch];
    const float cents1 = 100.0f * paramValue (p.osc1Tune, 0.0f) + paramValue (p.osc1Fine, 0.0f) + sharedCents
                         + 1200.0f * D[ModMatrix::dstOsc1Pitch] + envCents + routes.pitchCents;
    const float cents2 = 100.0f * paramValue (p.osc2Tune, 0.0f) + paramValue (p.osc2Detune, 0.0f) + sharedCents
                         + 1200.0f * D[ModMatrix::dstOsc2Pitch] + envCents;
    const float bendCents = 100.0f * pitchBend;
    const float transposeCents = 100.0f * hostParamValue (p.masterTranspose, 0.0f);

    // 6. This span's values.
    VoiceSpanValues now;
    now.freq1 = safeFrequency (currentFreq * osc1Ratio.get ((bendCents + cents1 + transposeCents) / 1200.0f, exp2Ratio));
    now.freq2 = safeFrequency (currentFreq * osc2Ratio.get ((bendCents + cents2 + transposeCents) / 1200.0f, exp2Ratio));
    now.pw1 = clampOrLow (paramValue (p.osc1Pw, 0.0f) + routes.pulseWidth, 0.05f, 0.95f);
    now.pw2 = clampOrLow (paramValue (p.osc2Pw, 0.0f) + routes.pulseWidth, 0.05f, 0.95f);
    now.wt1Mod = D[ModMatrix::dstWt1Pos];
    now.wt2Mod = D[ModMatrix::dstWt2Pos];
    now.raw1 = now.wt1Mod + paramValue (p.osc1WtPos, 0.0f);
    now.raw2 = now.wt2Mod + paramValue (p.osc2WtPos, 0.0f);
    now.pos1 = clampOrLow (now.raw1, 0.0f, 1.0f);
    now.pos2 = clampOrLow (now.raw2, 0.0f, 1.0f);
    now.level1 = clampOrLow (paramValue (p.mixOsc1, 0.0f) - D[ModMatrix::dstOscMix], 0.0f, 1.0f);
    now.level2 = clampOrLow (paramValue (p.mixOsc2, 0.0f) + D[ModMatrix::dstOscMix], 0.0f, 1.0f);
    now.subLevel = clampOrLow (paramValue (p.subLevel, 0.0f) + D[ModMatrix::dstSubLevel], 0.0f, 1.0f);
    now.noiseLevel = clampOrLow (paramValue (p.noiseLevel, 0.0f) + D[ModMatrix::dstNoiseLevel], 0.0f, 1.0f);
    now.fmFeedback = D[ModMatrix::dstFmFeedback];
    now.volume = clampOrLow (1.0f + D[ModMatrix::dstVolume], 0.0f, 2.0f);
    const float panSum = D[ModMatrix::dstPan];
    if (panSum != 0.0f)
    {
        const float angle = (clampOrLow (panSum, -1.0f, 1.0f) + 1.0f) * 0.78539816f;
        now.panLeft = 1.4142135f * std::cos (angle);
        now.panRight = 1.4142135f * std::sin (angle);
    }
    else
    {
        now.panLeft = 1.0f;
        now.panRight = 1.0f;
    }

    // 7. The first span after a note-on, reset or silent stretch has no ramps.
    if (snap != 0)
    {
        previous = now;
        panCentred = panSum == 0.0f ? 1 : 0;
    }

    // 8. Motion flags.
    Span s;
    s.n = n;
    s.offset = offset;
    s.engine = engineIndex (p);
    s.freqMoves = now.freq1 != previous.freq1 || now.freq2 != previous.freq2;
    s.anyMoves = s.freqMoves || (readsOtherMotion (s.engine) && now.othersDiffer (previous));
    s.subNoiseActive = previous.subLevel != 0.0f || now.subLevel != 0.0f || previous.noiseLevel != 0.0f
                       || now.noiseLevel != 0.0f;
    s.before = &previous;
    s.now = &now;
    const bool panActive = panCentred == 0 || panSum != 0.0f;

    // 9. FM is deferred; a pending FM span is rendered now when the engine changed inside the
    // segment.
    const bool deferFm = s.engine == engineFm;
    if (deferFm)
    {
        if (fmSpanBegin == fmSpanEnd)
            fmSpanBegin = fmSpanEnd = offset;
    }
    else if (fmSpanBegin != fmSpanEnd)
    {
        renderFmSpan (fmSpanBegin, fmSpanEnd);
        fmSpanBegin = fmSpanEnd = 0;
    }

    // 10. Filter 1.
    const float keySemis = keyTrackSemis.get (currentFreq > 20.0f ? currentFreq : 20.0f, semitonesAboveA2);
    const float velScale = 0.5f + 0.5f * velocity;
    const float octaves1 = (paramValue (p.filterKeyTrk, 0.0f) * keySemis
                            + 60.0f * paramValue (p.filterEnvAmt, 0.0f) * velScale * filterEnvLevel
                            + 12.0f * aftertouch + 24.0f * (slide - 0.5f))
                               / 12.0f
                           + routes.cutoffOctaves + 4.0f * D[ModMatrix::dstCutoff];
    const float fc1 = paramValue (p.filterCutoff, 0.0f) * cutoff1Ratio.get (octaves1, exp2Ratio);
    const float reso1 = paramValue (p.filterReso, 0.0f) + D[ModMatrix::dstResonance];
    const float comp1 = resonanceScale (fc1, sampleRate);
    filter1Mid.setParams (fc1, reso1, comp1, n);

    // 11. Filter 2 (no LFO, aftertouch, slide or matrix term).
    s.routing = choiceIndex (paramValue (p.filterRouting, 0.0f), 0, 2);
    const bool filter2Runs = s.routing != 0;
    float fc2 = 0.0f, reso2 = 0.0f, comp2 = 0.0f;
    if (filter2Runs)
    {
        const float octaves2 = (60.0f * paramValue (p.filter2EnvAmt, 0.0f) * velScale * filterEnvLevel
                                + paramValue (p.filter2KeyTrk, 0.0f) * keySemis)
                               / 12.0f;
        fc2 = paramValue (p.filter2Cutoff, 1000.0f) * cutoff2Ratio.get (octaves2, exp2Ratio);
        reso2 = paramValue (p.filter2Reso, 0.0f);
        comp2 = resonanceScale (fc2, sampleRate);
        setFilter (filter2Mid, filter2Started, fc2, reso2, comp2, n);
    }
    else
    {
        filter2Started = 0;
    }

    // 12. Side filters, only for the Subtractive engine's unison spread.
    const bool sideFilters = unisonWidth > 0.0f && s.engine == engineSubtractive;
    if (sideFilters)
    {
        setFilter (filter1Side, filter1SideStarted, fc1, reso1, comp1, n);
        if (filter2Runs)
            setFilter (filter2Side, filter2SideStarted, fc2, reso2, comp2, n);
        else
            filter2SideStarted = 0;
    }
    else
    {
        filter1SideStarted = 0;
        filter2SideStarted = 0;
    }

    // 13. Drive.
    float drive = driveAmount;
    if (D[ModMatrix::dstDriveAmt] != 0.0f)
        drive = clampOrLow (driveAmount + D[ModMatrix::dstDriveAmt], 0.0f, 1.0f);

    // 14. Filter coefficient events.
    filter1MidEvents.recordSpan (filter1Mid, offset, n);
    if (filter2Runs)
    {
        filter2MidEvents.recordSpan (filter2Mid, offset, n);
        filter2Used = 1;
    }
    if (sideFilters)
    {
        filter1SideEvents.recordSpan (filter1Side, offset, n);
        if (filter2Runs)
            filter2SideEvents.recordSpan (filter2Side, offset, n);
    }

    // 15. Ring and fold.
    // Both are 0..1 amounts; the NaN-safe clamps keep a broken value out of the voice's filters
    // and out of the fold's integer stage count.
    s.ring = clampOrLow (paramValue (p.oscRingMix, 0.0f), 0.0f, 1.0f);
    const float fold = clampOrLow (paramValue (p.oscFoldAmount, 0.0f), 0.0f, 1.0f);

    // 16. Volume and pan ramps.
    writeHeldRamp (volumeRamp, volumeHeld, previous.volume, now.volume, offset, n);
    if (panActive)
    {
        writeHeldRamp (panLeftRamp, panLeftHeld, previous.panLeft, now.panLeft, offset, n);
        writeHeldRamp (panRightRamp, panRightHeld, previous.panRight, now.panRight, offset, n);
    }

    // 17. Flags and the span's first-sample values.
    const uint8_t flags = static_cast<uint8_t> (s.routing | (panActive ? kVoiceFlagPan : 0));
    const uint8_t filter2Flag = filter2Runs ? kFilterFlagProcess : 0;
    fillSpan (sampleFlags + offset, flags, n);
    fillSpan (filter2MidFlags + offset, filter2Flag, n);
    fillSpan (filter1SideFlags + offset, kFilterFlagUnprime, n);
    fillSpan (filter2SideFlags + offset, kFilterFlagUnprime, n);
    sampleFlags[offset] |= kVoiceFlagSpanStart | (filter2Runs ? 0 : kVoiceFlagFilter2Idle);
    if (! filter2Runs)
        filter2MidFlags[offset] = kFilterFlagUnprime;
    spanFold[offset] = fold;
    spanLength[offset] = static_cast<uint16_t> (n);
    spanDrive[offset] = drive;
    spanEngineGain[offset] = engineGain (s.engine);

    // 18-19. The engine, or the inputs of the deferred FM render.
    int32_t sideSamples = 0;
    if (deferFm)
    {
        writeHeldRamp (fmFreq, fmFreqHeld, previous.freq1, now.freq1, offset, n);
        writeHeldRamp (fmFeedback, fmFeedbackRampHeld, previous.fmFeedback, now.fmFeedback, offset, n);
        const bool feedbackHeld = previous.fmFeedback == now.fmFeedback;
        if (offset == fmSpanBegin)
            fmFeedbackHeld = feedbackHeld ? 1 : 0;
        else if (! (feedbackHeld && now.fmFeedback == fmFeedbackValue))
            fmFeedbackHeld = 0;
        fmFeedbackValue = now.fmFeedback;
        writeHeldRamp (fmSubLevel, fmSubLevelHeld, previous.subLevel, now.subLevel, offset, n);
        writeHeldRamp (fmNoiseLevel, fmNoiseLevelHeld, previous.noiseLevel, now.noiseLevel, offset, n);
        fillSpan (fmChanged + offset, static_cast<uint8_t> (s.freqMoves ? 1 : 0), n);
        fmChanged[offset] = 1;
        fmSpanEnd = offset + n;
        // The span's frequencies lie on a straight line between these two.
        if (nyquistFade (static_cast<float> (std::max (previous.freq1, now.freq1) / sampleRate)) < 1.0f)
            fmFades = 1;
    }
    else
    {
        float f1[kVoiceMaxSamples], sub[kVoiceMaxSamples], noiseLevels[kVoiceMaxSamples];
        writeRamp (f1, previous.freq1, now.freq1, n);
        if (s.subNoiseActive)
        {
            writeRamp (sub, previous.subLevel, now.subLevel, n);
            writeRamp (noiseLevels, previous.noiseLevel, now.noiseLevel, n);
        }
        if (isSubtractive (s.engine))
            sideSamples = renderSubtractive (*this, s, f1, sub, noiseLevels);
        else
            renderScaledEngine (*this, s, f1, sub, noiseLevels);
    }

    // 20. Job bits of the segment.
    if (filter2Runs)
        filter2MidJob |= kFilterFlagProcess;
    else
        filter2MidJob |= kFilterFlagUnprime;
    if (sideSamples > 0)
        filter1SideJob |= kFilterFlagProcess;
    if (sideSamples < n)
        filter1SideJob |= kFilterFlagUnprime;
    if (sideSamples > 0 && filter2Runs)
        filter2SideJob |= kFilterFlagProcess;
    if (! (sideSamples >= n && filter2Runs))
        filter2SideJob |= kFilterFlagUnprime;

    // 21.
    previous = now;
    panCentred = panSum == 0.0f ? 1 : 0;
    snap = 0;
    return n;
}

void SynthVoice::renderFmSpan (int32_t begin, int32_t end) noexcept
{
    begin = std::max (begin, 0);
    end = std::min (end, kVoiceMaxSamples);
    if (end <= begin)
        return;
    FmJob job;
    job.voice = &fm;
    job.frequency = fmFreq + begin;
    job.feedbackModBuffer = fmFeedback + begin;
    job.frequencyChanged = fmChanged + begin;
    job.out = fmOut + begin;
    job.count = end - begin;
    fm.renderJob (job);
    if (fmFades != 0)
        for (int32_t a = begin; a < end; ++a)
            fmOut[a] *= nyquistFade (static_cast<float> (fmFreq[a] / sampleRate));
    finishFmOutput (begin, end);
}

void SynthVoice::finishFmOutput (int32_t begin, int32_t end) noexcept
{
    begin = std::max (begin, 0);
    end = std::min (end, kVoiceMaxSamples);
    FmOutputRun run (*this);
    for (int32_t a = begin; a < end; ++a)
        run.sample (a, fmOut[a]);
}

void SynthVoice::finishFmOutputWith (SynthVoice& other, int32_t end, int32_t otherEnd) noexcept
{
    const int32_t common = std::clamp (std::min (end, otherEnd), 0, kVoiceMaxSamples);
    {
        FmOutputRun first (*this), second (other);
        for (int32_t a = 0; a < common; ++a)
        {
            first.sample (a, fmOut[a]);
            second.sample (a, other.fmOut[a]);
        }
    }
    finishFmOutput (common, end);
    other.finishFmOutput (common, otherEnd);
}

bool SynthVoice::finishFmOutputAndFilterWith (SynthVoice& other) noexcept
{
    using Finish = FmVoiceFinish<false>;
    const int32_t n = renderedCount;
    if (n < 1 || n > kVoiceMaxSamples || other.renderedCount != n || ! Finish::handles (*this) || ! Finish::handles (other))
        return false;
    Finish first (FmFinishTarget { *this, nullptr }), second (FmFinishTarget { other, nullptr });
    for (int32_t a = 0; a < n; ++a)
    {
        first.sample (a, fmOut[a]);
        second.sample (a, other.fmOut[a]);
    }
    return true;
}

bool SynthVoice::renderFmJobFinished (const FmJob& job, const FmVoiceMix* mix) noexcept
{
    if (! useAvxKernels || fm.oversampling != 4 || job.count <= 0 || job.count > kFmVoiceChunk
        || ! FmVoiceFinish<false>::handles (*this))
        return false;
    const FmJobPlan plan (fm);
    if (! plan.heardIndependent)
        return false;
    fm.primeDecimators(); // nextSample primes before every oversampled sample; once is the same
    // While every feedback offset of the block is the voice's own, the amounts hold and there
    // is nothing to record. A job over the pending run whose spans all wrote one offset compares
    // that offset alone.
    const bool heldRun = fmFeedbackHeld != 0 && job.feedbackModBuffer == fmFeedback + fmSpanBegin
                         && job.count <= fmSpanEnd - fmSpanBegin;
    if (heldRun ? fmFeedbackValue == fm.feedbackMod : feedbackOffsetHolds (fm, job))
    {
        renderFmVoiceLanes8Finished (*this, job, plan, nullptr, mix);
        return true;
    }
    float feedback[2][kFmVoiceChunk];
    recordFeedback (fm, job, 0, job.count, feedback);
    renderFmVoiceLanes8Finished (*this, job, plan, feedback, mix);
    return true;
}
