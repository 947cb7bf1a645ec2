#pragma once

#include "engine/core/KernelSelection.h"
#include "engine/core/NyquistFade.h"
#include "engine/core/PolyBlep.h"
#include "engine/core/Random48.h"
#include "engine/core/SafeClamp.h"
#include "engine/core/SpanMax.h"
#include "engine/oscillators/OscillatorKernels.h"
#include "engine/oscillators/WavetableBank.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// One subtractive oscillator of a voice: Saw, Pulse, Triangle or Wavetable with up to seven
// detuned unison copies, an analogue-style pitch drift common to all copies, hard sync to
// another oscillator's wraps and a stereo side signal that pans the copies across the field.
// Saw, Pulse and Triangle are band-limited with two-sample polynomial steps; the Wavetable wave
// reads the shared bank from the mip level of the playing frequency. Every copy fades out as its
// pitch nears the Nyquist frequency and is silent above it.

constexpr int kOscillatorMaxUnison = 7;
constexpr int kOscillatorMaxBlock = 256;

struct Oscillator
{
    enum Wave : int32_t
    {
        waveSaw = 0,
        wavePulse = 1,
        waveTriangle = 2,
        waveWavetable = 3
    };

    double sampleRate = 48000.0;
    // Phase of each copy in cycles, 0 <= phase < 1.
    double phase[kOscillatorMaxUnison] { 0.0, 0.01, 0.02, 0.03, 0.04, 0.05, 0.06 };
    // Leaky integrator of each copy for the Triangle wave.
    float triangleState[kOscillatorMaxUnison] {};
    float frequency = 0.0f;
    float pulseWidth = 0.5f;
    int32_t wave = waveSaw;
    int32_t unisonCount = 1;
    // Detune of the outermost copies, in cents.
    float spreadCents = 0.0f;
    double detuneFactor[kOscillatorMaxUnison] {};
    // Count and spread that detuneFactor was computed for (count 0: not yet computed).
    int32_t detuneCount = 0;
    float detuneSpread = 0.0f;
    int32_t table = 0;
    float position = 0.0f;
    float warp = 0.5f;
    float symmetry = 0.5f;
    // Set by a render whose output may carry DC, so the voice engages its DC blocker.
    bool asymmetric = false;
    float driftAmount = 0.0f;
    float driftWalk = 0.0f;
    float stereoWidth = 0.0f;
    // Per copy, the sync correction carried into the next block.
    bool syncPending[kOscillatorMaxUnison] {};
    float syncCarry[kOscillatorMaxUnison] {};
    // Per copy, the part of a synced Triangle's restart step still to come on the next sample.
    float triangleStepCarry[kOscillatorMaxUnison] {};
    uint64_t driftRng = kDriftSeed;

    static constexpr uint64_t kDriftSeed = 0x4F58340501ULL;

    void prepare (double rate) noexcept
    {
        sampleRate = rate;
        resetPhases();
        driftWalk = 0.0f;
        driftRng = kDriftSeed;
    }

    // Copies back at their start offsets j x 0.01, per-copy states cleared.
    void resetPhases() noexcept
    {
        for (int j = 0; j < kOscillatorMaxUnison; ++j)
        {
            phase[j] = j * 0.01;
            triangleState[j] = 0.0f;
            clearSyncState (j);
        }
    }

    // Drops the sync corrections a copy carries into its next samples.
    void clearSyncState (int j) noexcept
    {
        syncCarry[j] = 0.0f;
        syncPending[j] = false;
        triangleStepCarry[j] = 0.0f;
    }

    // Scatters the copies' start phases by a hash of the key (so a key always starts the same
    // way) and/or reseeds the drift generator from the same hash.
    void seedPhases (uint32_t key, uint64_t stream, bool randomizePhases, bool reseedDrift) noexcept
    {
        auto hash = [key] (uint64_t s) {
            return mix64 (static_cast<uint64_t> (key) * 0x9E3779B97F4A7C15ULL + 0x4F58342D4B45ULL
                          + s * 0xD1B54A32D192ED03ULL);
        };
        if (randomizePhases)
        {
            for (int j = 0; j < kOscillatorMaxUnison; ++j)
            {
                phase[j] = static_cast<double> (hash (stream + static_cast<uint64_t> (j)) >> 11) * 0x1.0p-53;
                triangleState[j] = 0.0f;
                clearSyncState (j);
            }
        }
        if (reseedDrift)
        {
            driftWalk = 0.0f;
            driftRng = hash (stream + 15);
        }
    }

    void setUnison (int32_t count, float spread) noexcept
    {
        unisonCount = std::clamp (count, 1, kOscillatorMaxUnison);
        spreadCents = clampOrLow (spread, 0.0f, 30.0f); // NaN gives 0
        for (int j = unisonCount; j < kOscillatorMaxUnison; ++j)
            clearSyncState (j);
    }

    // Spreads the copies evenly in cents between -spreadCents and +spreadCents.
    void refreshDetune() noexcept
    {
        for (int j = 0; j < unisonCount; ++j)
        {
            const double t = unisonCount == 1 ? 0.0 : -1.0 + 2.0 * j / (unisonCount - 1);
            detuneFactor[j] = std::pow (2.0, t * spreadCents / 1200.0);
        }
        detuneCount = unisonCount;
        detuneSpread = spreadCents;
    }
};

namespace oscillator_detail
{
// e^(cents x ln 2 / 1200) by its Taylor series through the sixth power (|cents| <= 15).
inline double centsToRatio (float cents) noexcept
{
    const double y = static_cast<double> (cents) * 0.0005776226504666211;
    return 1.0 + y * (1.0 + y * (1.0 / 2.0 + y * (1.0 / 6.0 + y * (1.0 / 24.0 + y * (1.0 / 120.0 + y * (1.0 / 720.0))))));
}

// Per-sample values shared by all copies of one block.
struct BlockValues
{
    float freq[kOscillatorMaxBlock];      // clamped frequency with drift (Hz)
    float pw[kOscillatorMaxBlock];        // clamped pulse width
    float pos[kOscillatorMaxBlock];       // clamped wavetable position
};

// Per-sample values of one copy.
struct CopyValues
{
    const double* inc = nullptr;          // phase increment
    const double* before = nullptr;       // phase at which the sample is evaluated
    double ownInc[kOscillatorMaxBlock];   // inc and before of a block with sync, walked per copy
    double ownBefore[kOscillatorMaxBlock];
    double preReset[kOscillatorMaxBlock]; // phase at the moment of a sync reset
    float marker[kOscillatorMaxBlock];    // part of the sample after the reset, -1 without one
    float copyFreq[kOscillatorMaxBlock];  // frequency of the copy (Hz)
    float correction[kOscillatorMaxBlock];
    float wave[kOscillatorMaxBlock];
};

// Value of a Saw, Pulse or Triangle step function before band-limiting, at phase x.
inline float squareValue (double x, float pw) noexcept { return x < pw ? 1.0f : -1.0f; }

// The centred Triangle of width pw at phase x: rising from -4 pw (1 - pw) at the wrap to
// +4 pw (1 - pw) at pw, then falling back (the integral of the centred pulse).
inline float triangleValue (double x, float pw) noexcept
{
    const double p = pw;
    const double peak = 4.0 * p * (1.0 - p);
    return static_cast<float> (x < p ? -peak + 8.0 * (1.0 - p) * x : peak - 8.0 * p * (x - p));
}

// Step height that a sync reset from phase q to phase r causes in the wave.
inline float syncStep (const Oscillator& osc, int wave, const BlockValues& b, const CopyValues& c, int k,
                       double r, double q) noexcept
{
    switch (wave)
    {
        case Oscillator::waveSaw:
            return static_cast<float> ((2.0 * r - 1.0) - (2.0 * q - 1.0));
        case Oscillator::wavePulse:
        case Oscillator::waveTriangle:
            return squareValue (r, b.pw[k]) - squareValue (q, b.pw[k]);
        default:
        {
            const WavetableBank& bank = getWavetableBank();
            return readWavetableSample (bank, osc.table, b.pos[k], r, c.copyFreq[k], osc.sampleRate, osc.warp, osc.symmetry)
                   - readWavetableSample (bank, osc.table, b.pos[k], q, c.copyFreq[k], osc.sampleRate, osc.warp, osc.symmetry);
        }
    }
}

// Corrections for the wave's own edges inside a sample cut by a sync reset: an edge that would
// have come after the reset never happens, so the part of its step already applied before it is
// taken back (late); an edge before the reset still needs the part of its step that the wave
// would have applied after it (early).
inline void syncEdgeCorrections (int wave, float pw, double before, double inc, float V, float& early, float& late) noexcept
{
    struct Edge { double phase; float height; };
    Edge edges[2];
    int edgeCount = 0;
    if (wave == Oscillator::waveSaw)
        edges[edgeCount++] = { 1.0, -2.0f };
    else
    {
        edges[edgeCount++] = { 1.0, 2.0f };
        edges[edgeCount++] = { static_cast<double> (pw), -2.0f };
    }
    for (int e = 0; e < edgeCount; ++e)
    {
        for (double crossing : { edges[e].phase, edges[e].phase + 1.0 })
        {
            const double t = (crossing - before) / inc;
            if (! (t > 0.0 && t <= 1.0))
                continue;
            const float halfHeight = edges[e].height * 0.5f;
            if (t > 1.0 - V)
                late += static_cast<float> ((1.0 - t) * (1.0 - t)) * halfHeight;
            else
                early -= halfHeight * static_cast<float> (t * t);
        }
    }
}

// The phases and increments of every copy over a block that neither resets nor reports (no
// sync).
struct PlainPhases
{
    double before[kOscillatorMaxUnison][kOscillatorMaxBlock];
    double inc[kOscillatorMaxUnison][kOscillatorMaxBlock];
};

// The phase increment of a copy at each sample: its frequency over the rate (four samples at a
// time where the processor has AVX, with the same values).
inline void copyIncrements (const Oscillator& osc, int j, int n, const BlockValues& b, double* inc) noexcept
{
    const double factor = osc.detuneFactor[j];
    for (int k = useAvxKernels ? copyIncrementsAvx (b.freq, factor, osc.sampleRate, n, inc) : 0; k < n; ++k)
        inc[k] = static_cast<double> (b.freq[k]) * factor / osc.sampleRate;
}

// Advances Count copies' phases over a block that neither resets nor reports (no sync):
// p.before[j] receives copy j's phase at each sample, p.inc[j] its increment. The increments come
// first, in loops of independent samples that the compiler vectorises; then the copies are
// stepped side by side in registers, so the processor overlaps their accumulator chains.
template <int Count>
inline void walkPlainPhasesOf (Oscillator& osc, int n, const BlockValues& b, PlainPhases& p) noexcept
{
    double ph[Count];
    for (int j = 0; j < Count; ++j)
    {
        ph[j] = osc.phase[j];
        copyIncrements (osc, j, n, b, p.inc[j]);
    }
    for (int k = 0; k < n; ++k)
    {
        for (int j = 0; j < Count; ++j)
        {
            p.before[j][k] = ph[j];
            ph[j] += p.inc[j][k];
            if (ph[j] >= 1.0)
                ph[j] -= 1.0;
        }
    }
    for (int j = 0; j < Count; ++j)
        osc.phase[j] = ph[j];
}

// walkPlainPhasesOf for count (1..7) copies.
inline void walkPlainPhases (Oscillator& osc, int count, int n, const BlockValues& b, PlainPhases& p) noexcept
{
    switch (count)
    {
        case 1: walkPlainPhasesOf<1> (osc, n, b, p); break;
        case 2: walkPlainPhasesOf<2> (osc, n, b, p); break;
        case 3: walkPlainPhasesOf<3> (osc, n, b, p); break;
        case 4: walkPlainPhasesOf<4> (osc, n, b, p); break;
        case 5: walkPlainPhasesOf<5> (osc, n, b, p); break;
        case 6: walkPlainPhasesOf<6> (osc, n, b, p); break;
        default: walkPlainPhasesOf<kOscillatorMaxUnison> (osc, n, b, p); break;
    }
}

// Advances one copy's phase over the block, applying sync resets and reporting copy 0's wraps.
// plain, when given, holds the phases and increments walkPlainPhases computed.
inline void walkPhase (Oscillator& osc, int j, int n, const BlockValues& b, bool syncActive, const uint8_t* syncIn,
                       const float* syncFractionIn, uint8_t* syncFlagsOut, float* syncFractionOut,
                       const PlainPhases* plain, CopyValues& c) noexcept
{
    const double factor = osc.detuneFactor[j];
    const double startOffset = j * 0.01;
    // The copy's frequencies (read by the Wavetable wave and by sync steps).
    for (int k = 0; k < n; ++k)
        c.copyFreq[k] = static_cast<float> (static_cast<double> (b.freq[k]) * factor);
    if (plain != nullptr)
    {
        c.before = plain->before[j];
        c.inc = plain->inc[j];
        std::fill (c.marker, c.marker + n, -1.0f);
        return;
    }
    copyIncrements (osc, j, n, b, c.ownInc);
    c.inc = c.ownInc;
    c.before = c.ownBefore;
    double ph = osc.phase[j];
    for (int k = 0; k < n; ++k)
    {
        const double inc = c.inc[k];
        c.ownBefore[k] = ph;
        if (j == 0 && ph + inc >= 1.0)
        {
            if (syncFlagsOut != nullptr)
                syncFlagsOut[k] = 1;
            if (syncFractionOut != nullptr)
                syncFractionOut[k] = inc > 0.0 ? static_cast<float> (std::clamp ((ph + inc - 1.0) / inc, 0.0, 1.0)) : 0.0f;
        }
        if (syncActive && syncIn[k] != 0)
        {
            const float V = syncFractionIn != nullptr ? clampOrLow (syncFractionIn[k], 0.0f, 1.0f) : 0.0f;
            double q = ph + (1.0 - V) * inc;
            if (q >= 1.0)
                q -= 1.0;
            c.preReset[k] = q;
            ph = startOffset + V * inc;
            c.marker[k] = V;
        }
        else
        {
            ph += inc;
            if (ph >= 1.0)
                ph -= 1.0;
            c.marker[k] = -1.0f;
        }
    }
    osc.phase[j] = ph;
}

// Band-limiting corrections of sync resets, carried across blocks. Returns false (and computes
// nothing) when there is no sync in this block and nothing is carried.
inline bool syncCorrection (Oscillator& osc, int wave, int j, int n, const BlockValues& b, bool syncActive, CopyValues& c) noexcept
{
    if (! syncActive && osc.syncCarry[j] == 0.0f && ! osc.syncPending[j])
        return false;
    float v = osc.syncCarry[j];
    bool pending = osc.syncPending[j];
    const double r = j * 0.01;
    for (int k = 0; k < n; ++k)
    {
        float next = 0.0f;
        if (pending && c.before[k] < c.inc[k])
        {
            // The wave is about to apply the step of a natural wrap that the reset replaced.
            const float blep = polyBlep (c.before[k], c.inc[k]);
            if (wave == Oscillator::waveSaw)
                v += blep;
            else if (wave != Oscillator::waveWavetable)
                v -= blep;
            pending = false;
        }
        if (syncActive && c.marker[k] >= 0.0f)
        {
            const float V = c.marker[k];
            const float S = syncStep (osc, wave, b, c, k, r, c.preReset[k]);
            float early = 0.0f, late = 0.0f;
            if (wave != Oscillator::waveWavetable && c.inc[k] > 0.0)
                syncEdgeCorrections (wave, b.pw[k], c.before[k], c.inc[k], V, early, late);
            if (S != 0.0f)
                v += V * V * S / 2.0f;
            v -= late;
            next = -((1.0f - V) * (1.0f - V)) * S / 2.0f + early;
            pending = true;
        }
        c.correction[k] = v;
        v = next;
    }
    osc.syncCarry[j] = v;
    osc.syncPending[j] = pending;
    return true;
}

// Calls fix (k) for every sample k whose phase t lies within one increment of the wrap, where
// polyBlep (t, dt) may be other than 0. Runs of kNearStepRun samples are tested together in a
// branch-free loop that the compiler vectorises, and skipped when none is near.
template <typename Fix>
inline void forEachNearStep (int n, const double* t, const double* dt, Fix&& fix) noexcept
{
    constexpr int kNearStepRun = 16;
    int k = 0;
    for (; k + kNearStepRun <= n; k += kNearStepRun)
    {
        int any = 0;
        for (int i = k; i < k + kNearStepRun; ++i)
            any |= static_cast<int> (t[i] < dt[i]) | static_cast<int> (t[i] > 1.0 - dt[i]);
        if (any == 0)
            continue;
        for (int i = k; i < k + kNearStepRun; ++i)
            if (t[i] < dt[i] || t[i] > 1.0 - dt[i])
                fix (i);
    }
    for (; k < n; ++k)
        if (t[k] < dt[k] || t[k] > 1.0 - dt[k])
            fix (k);
}

// pulseBlep of the copy at every sample, into out. The plain square first, in a loop the
// compiler vectorises; pulseBlep only where a step lies beside the sample (elsewhere both its
// corrections are 0 and it gives the square exactly).
inline void renderPulse (int n, const BlockValues& b, const CopyValues& c, float* out) noexcept
{
    for (int k = 0; k < n; ++k)
        out[k] = c.before[k] < b.pw[k] ? 1.0f : -1.0f;
    for (int k = 0; k < n; ++k)
    {
        const double t = c.before[k];
        const double dt = c.inc[k];
        double shifted = 1.0 - static_cast<double> (b.pw[k]) + t;
        if (shifted >= 1.0)
            shifted -= 1.0;
        if (t < dt || t > 1.0 - dt || shifted < dt || shifted > 1.0 - dt)
            out[k] = pulseBlep (t, dt, b.pw[k]);
    }
}

// The fade of a pitch (Hz) near the oscillator's Nyquist frequency.
inline float pitchFade (const Oscillator& osc, float pitch) noexcept
{
    return nyquistFade (static_cast<float> (static_cast<double> (pitch) / osc.sampleRate));
}

// Fades a copy's wave (and the corrections added to it) out as the pitch it plays nears the
// Nyquist frequency, above which the wave would fold back into a tone below it. The pitch is the
// copy's frequency; where the input was above the oscillator's limit (maxFreq), which holds the
// phase walk down, the copy's frequency raised by the part of the input above that limit.
inline void fadeNearNyquist (const Oscillator& osc, int n, const float* freqIn, bool perSample, float maxFreq,
                             bool corrected, CopyValues& c) noexcept
{
    for (int k = 0; k < n; ++k)
    {
        const float requested = freqIn[perSample ? k : 0];
        const float over = requested > maxFreq ? requested / maxFreq : 1.0f;
        const float g = pitchFade (osc, c.copyFreq[k] * over);
        c.wave[k] *= g;
        if (corrected)
            c.correction[k] *= g;
    }
}

// The copy's wave over the block, into c.wave.
inline void renderWave (Oscillator& osc, int wave, int j, int n, const BlockValues& b, bool corrected, CopyValues& c) noexcept
{
    switch (wave)
    {
        case Oscillator::waveSaw:
            // The ramp first, in a loop the compiler vectorises; then the steps, only at the
            // samples beside a wrap (elsewhere polyBlep is 0, and x - 0 is x).
            for (int k = 0; k < n; ++k)
                c.wave[k] = static_cast<float> (2.0 * c.before[k] - 1.0);
            forEachNearStep (n, c.before, c.inc, [&c] (int k) { c.wave[k] -= polyBlep (c.before[k], c.inc[k]); });
            break;
        case Oscillator::wavePulse:
            renderPulse (n, b, c, c.wave);
            break;
        case Oscillator::waveTriangle:
        {
            // A leaky integral of the (centred) pulse: the width skews the triangle.
            // A sync reset also moves the integrator by the triangle's own step from the phase
            // it left to the phase it restarts at (band-limited like the other steps): without
            // it the cut-short cycles would pile up into a DC offset many times the wave's size.
            float state = osc.triangleState[j];
            float stepCarry = osc.triangleStepCarry[j];
            const double restart = j * 0.01;
            float pulse[kOscillatorMaxBlock];
            renderPulse (n, b, c, pulse);
            for (int k = 0; k < n; ++k)
            {
                float s = pulse[k];
                if (corrected)
                    s += c.correction[k];
                if (b.pw[k] != 0.5f)
                    s -= 2.0f * b.pw[k] - 1.0f;
                state = static_cast<float> (4.0 * c.inc[k]) * s + 0.999f * state;
                float y = state + stepCarry;
                stepCarry = 0.0f;
                if (c.marker[k] >= 0.0f)
                {
                    const float V = c.marker[k];
                    const float step = triangleValue (restart, b.pw[k]) - triangleValue (c.preReset[k], b.pw[k]);
                    state += step;
                    y += V * V * step / 2.0f;
                    stepCarry = -((1.0f - V) * (1.0f - V)) * step / 2.0f;
                }
                c.wave[k] = y;
            }
            osc.triangleState[j] = state;
            osc.triangleStepCarry[j] = stepCarry;
            break;
        }
        default:
            readWavetableBlock (getWavetableBank(), osc.table, b.pos, c.before, c.copyFreq, n, osc.sampleRate,
                                osc.warp, osc.symmetry, c.wave);
            break;
    }
}
} // namespace oscillator_detail

// One step of the drift's random walk. The clamp to -1..1 (NaN passes, as std::clamp lets it)
// sits behind one rarely taken branch, which keeps compares and selects out of the walk's chain
// from sample to sample.
inline float driftStep (float walk, uint64_t& rng) noexcept
{
    const float step = 0.002f * random48Bipolar (rng);
    walk = (walk + step) * 0.9995f;
    if (__builtin_expect (! (walk >= -1.0f && walk <= 1.0f), 0))
        walk = walk < -1.0f ? -1.0f : (walk > 1.0f ? 1.0f : walk);
    return walk;
}

// Advances the oscillator's drift walk over n samples (0..256), writing the walk at each sample.
inline void walkDrift (Oscillator& osc, int n, float* walk) noexcept
{
    float w = osc.driftWalk;
    uint64_t rng = osc.driftRng;
    for (int k = 0; k < n; ++k)
        walk[k] = w = driftStep (w, rng);
    osc.driftWalk = w;
    osc.driftRng = rng;
}

// The walks of two oscillators in one loop, so that the processor overlaps their chains from
// sample to sample; each gives what walkDrift gives it.
inline void walkDriftPair (Oscillator& a, Oscillator& b, int n, float* walkA, float* walkB) noexcept
{
    n = std::clamp (n, 0, kOscillatorMaxBlock);
    float wa = a.driftWalk, wb = b.driftWalk;
    uint64_t ra = a.driftRng, rb = b.driftRng;
    for (int k = 0; k < n; ++k)
    {
        walkA[k] = wa = driftStep (wa, ra);
        walkB[k] = wb = driftStep (wb, rb);
    }
    a.driftWalk = wa;
    a.driftRng = ra;
    b.driftWalk = wb;
    b.driftRng = rb;
}

// Renders n samples (1..256) of the oscillator into out (main) and sideOut (unison side).
// freqIn, pwIn and posIn (optional) are per-sample arrays when perSample is set, otherwise only
// their first element is used. syncIn (optional) marks the samples where the master oscillator
// wrapped, with syncFractionIn (optional) the part of the sample after its wrap. syncFlagsOut and
// syncFractionOut (optional) report this oscillator's own wraps (copy 0) in the same form.
// driftWalkIn (optional) holds the drift walk of the block, already advanced by walkDriftPair.
inline void renderOscillatorBlock (Oscillator& osc, int n, const float* freqIn, const float* pwIn, const float* posIn,
                                   bool perSample, const uint8_t* syncIn, float* out, float* sideOut,
                                   uint8_t* syncFlagsOut, float* syncFractionOut, const float* syncFractionIn,
                                   const float* driftWalkIn = nullptr) noexcept
{
    using namespace oscillator_detail;
    n = std::clamp (n, 0, kOscillatorMaxBlock);
    if (n == 0)
        return;

    BlockValues b;
    const float maxFreq = 0.45f * static_cast<float> (osc.sampleRate);
    for (int k = 0; k < n; ++k)
    {
        const int s = perSample ? k : 0;
        // NaN-safe clamps (NaN gives the low bound), so that a non-finite input never reaches
        // the phases and the next finite value plays normally.
        b.freq[k] = clampOrLow (freqIn[s], 0.01f, maxFreq);
        b.pw[k] = clampOrLow (pwIn[s], 0.05f, 0.95f);
        b.pos[k] = posIn != nullptr ? clampOrLow (posIn[s], 0.0f, 1.0f) : osc.position;
    }
    osc.frequency = b.freq[n - 1];
    osc.pulseWidth = b.pw[n - 1];
    if (posIn != nullptr)
        osc.position = b.pos[n - 1];

    if (osc.driftAmount > 0.0f)
    {
        // The pitch factors of the walk are computed in a loop that the compiler vectorises (or
        // four at a time on AVX).
        float ownWalk[kOscillatorMaxBlock];
        const float* walk = driftWalkIn;
        if (walk == nullptr)
        {
            walkDrift (osc, n, ownWalk);
            walk = ownWalk;
        }
        for (int k = useAvxKernels ? applyDriftAvx (walk, osc.driftAmount, n, b.freq) : 0; k < n; ++k)
        {
            const float cents = osc.driftAmount * walk[k] * 15.0f;
            b.freq[k] = static_cast<float> (static_cast<double> (b.freq[k]) * centsToRatio (cents));
        }
    }

    if (osc.unisonCount != osc.detuneCount || osc.spreadCents != osc.detuneSpread)
        osc.refreshDetune();
    const int count = osc.unisonCount;

    // Whether any copy may fade near Nyquist, checked once for the block at a bound of its copy
    // frequencies: the highest input, held to the limit, raised by the most the drift can add and
    // by the highest copy's detune. Below 0.4 of the rate every gain is exactly 1 and nothing is
    // faded. An input above the limit always fades (0.45 of the rate less 15 cents of drift and
    // 30 of detune is still above 0.43).
    const float highestRequest = perSample ? highestOf (freqIn, n) : freqIn[0];
    double highestFreq = static_cast<double> (std::min (highestRequest, maxFreq));
    if (osc.driftAmount > 0.0f)
        highestFreq = static_cast<float> (highestFreq * centsToRatio (osc.driftAmount * 15.0f));
    const bool mayFade = pitchFade (osc, static_cast<float> (highestFreq * osc.detuneFactor[count - 1])) < 1.0f;
    const bool sideOn = osc.stereoWidth > 0.0f && count > 1;
    const int wave = std::clamp (osc.wave, 0, 3);

    float side[kOscillatorMaxBlock];
    std::fill (out, out + n, 0.0f);
    std::fill (side, side + n, 0.0f);
    const bool syncActive = syncIn != nullptr && std::any_of (syncIn, syncIn + n, [] (uint8_t f) { return f != 0; });
    if (syncFlagsOut != nullptr)
        std::fill (syncFlagsOut, syncFlagsOut + n, uint8_t (0));
    if (syncFractionOut != nullptr)
        std::fill (syncFractionOut, syncFractionOut + n, 0.0f);

    const bool plain = ! syncActive && syncFlagsOut == nullptr && syncFractionOut == nullptr;
    PlainPhases plainPhases;
    if (plain)
        walkPlainPhases (osc, count, n, b, plainPhases);

    CopyValues c;
    for (int j = 0; j < count; ++j)
    {
        walkPhase (osc, j, n, b, syncActive, syncIn, syncFractionIn, syncFlagsOut, syncFractionOut,
                   plain ? &plainPhases : nullptr, c);
        const bool corrected = syncCorrection (osc, wave, j, n, b, syncActive, c);
        renderWave (osc, wave, j, n, b, corrected, c);
        const bool addCorrection = corrected && wave != Oscillator::waveTriangle;
        if (mayFade)
            fadeNearNyquist (osc, n, freqIn, perSample, maxFreq, addCorrection, c);
        const float pan = sideOn ? 2.0f * static_cast<float> (j) / static_cast<float> (count - 1) - 1.0f : 0.0f;
        for (int k = 0; k < n; ++k)
        {
            float y = c.wave[k];
            if (addCorrection)
                y += c.correction[k];
            out[k] += y;
            if (sideOn)
                side[k] += y * pan * osc.stereoWidth;
        }
    }

    if (syncActive)
        for (int j = count; j < kOscillatorMaxUnison; ++j)
            osc.phase[j] = j * 0.01;

    if (wave == Oscillator::wavePulse)
        osc.asymmetric = std::any_of (b.pw, b.pw + n, [] (float p) { return p != 0.5f; });
    else if (wave == Oscillator::waveWavetable)
        osc.asymmetric = std::fabs (osc.warp - 0.5f) > 0.001f || std::fabs (osc.symmetry - 0.5f) > 0.001f;
    else
        osc.asymmetric = false;

    const float g = 1.0f / std::sqrt (static_cast<float> (count));
    for (int k = 0; k < n; ++k)
    {
        out[k] *= g;
        sideOut[k] = g * side[k];
    }
}
