#include "engine/synthesis/KarplusStrongEngine.h"

#include "engine/core/Pi.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "engine/core/MemoryPrefault.h"
#include "engine/core/NyquistFade.h"
#include "engine/core/Random48.h"
#include "engine/core/SafeClamp.h"
#include "engine/core/SpanMax.h"
#include "engine/core/TanhSpan.h"

namespace
{
// Magnitude of the loop one-pole low-pass y += (x - y) k at w radians per sample.
float lowpassMagnitude (float k, float w) noexcept
{
    const float m = clampOrLow (k, 0.0001f, 1.0f);
    const float q = 1.0f - m;
    return m / std::sqrt (std::max (1.0f - 2.0f * q * std::cos (w) + q * q, 1e-12f));
}

// The tension all-pass (t + z^-1) / (1 + t z^-1) on one sample, with its input and output states.
float tensionAllpass (float t, float s, float& x1, float& y1) noexcept
{
    const float y = t * s + x1 - t * y1;
    x1 = s;
    y1 = y;
    return y;
}
} // namespace

int32_t KarplusStrongEngine::lineLengthFor (double rate) noexcept
{
    return static_cast<int32_t> (std::ceil (std::max (rate, 0.0) / 20.0)) + 8;
}

void KarplusStrongEngine::reserve (double maxSampleRate)
{
    const auto length = static_cast<size_t> (lineLengthFor (maxSampleRate));
    // Resident from here on: a later prepare on the audio thread neither allocates nor faults.
    for (auto* buffer : { &delayLine, &excitation })
    {
        buffer->reserve (length);
        prefaultWritable (buffer->data(), buffer->capacity() * sizeof (float));
    }
    snapshot.reserve (static_cast<size_t> (kSnapshotLength));
}

void KarplusStrongEngine::prepare (double newSampleRate)
{
    sampleRate = static_cast<float> (newSampleRate);
    rateRatio = 48000.0f / std::max (sampleRate, 1.0f);
    retuneInterval = std::max (1, static_cast<int32_t> (std::lround (96.0 * std::max (newSampleRate, 0.0) / 48000.0)));
    outCoef = dcBlockerCoef (newSampleRate);
    noiseState = kSeed;
    updateCoefficients();

    lineLength = lineLengthFor (newSampleRate);
    delayLine.assign (static_cast<size_t> (lineLength), 0.0f);
    tuningMemo.frequency = -1.0f;
    peakCache = -1.0f;
    excitation.assign (static_cast<size_t> (lineLength), 0.0f);
    snapshot.assign (static_cast<size_t> (kSnapshotLength), 0.0f);
    xfadeRemaining = 0;

    delay = clampDelay (sampleRate / kDefaultPitch);

    writeIndex = 0;
    loopLowpass = bodyY1 = bodyY2 = dcPrevIn = dcOut = 0.0f;
    tensionX1 = tensionY1 = 0.0f;
    interpBlend = xfadeAllpassOut = allpassOut = 0.0f;
    firstSample = 1;
}

void KarplusStrongEngine::reset() noexcept
{
    std::fill (delayLine.begin(), delayLine.end(), 0.0f);
    writeIndex = 0;
    loopLowpass = bodyY1 = bodyY2 = dcPrevIn = dcOut = 0.0f;
    outBlocker.reset();
    tensionX1 = tensionY1 = 0.0f;
    interpBlend = xfadeAllpassOut = allpassOut = 0.0f;
    firstSample = 1;
    xfadeRemaining = 0;
    bowing = 0;
    peakCache = -1.0f;
    queuedStrike.pending = 0;
}

void KarplusStrongEngine::setParameters (const ParamPointers& p) noexcept
{
    if (p.ksExcite != nullptr)
        exciter = choiceIndex (*p.ksExcite, 0, Bow);
    if (p.ksDecay != nullptr)
        decay = clampOrLow (*p.ksDecay, 0.0f, 1.0f);
    if (p.ksDamping != nullptr)
        damping = clampOrLow (*p.ksDamping, 0.0f, 1.0f);
    if (p.ksBrightness != nullptr)
        brightness = clampOrLow (*p.ksBrightness, 0.0f, 1.0f);
    if (p.ksBodyMix != nullptr)
        bodyMix = clampOrLow (*p.ksBodyMix, 0.0f, 1.0f);
    if (p.ksTension != nullptr)
        tension = (clampOrLow (*p.ksTension, 0.0f, 1.0f) - 0.5f) * 0.8f;
    if (p.ksHarmonics != nullptr)
        harmonics = clampOrLow (*p.ksHarmonics, 0.0f, 1.0f);
    updateCoefficients();
}

void KarplusStrongEngine::updateCoefficients() noexcept
{
    const CoefficientInputs inputs { damping, brightness, decay, tension, sampleRate };
    if (std::memcmp (&inputs, &coefficientInputs, sizeof inputs) == 0)
    {
        loopCoef = dampingCoef;
        return;
    }
    coefficientInputs = inputs;

    // Damping is quantised to 1e-6 so that host round-trips of the value keep the same loop.
    const double q = std::round ((1.0 - static_cast<double> (damping)) * 1000000.0) / 1000000.0;
    const float c = static_cast<float> (q) * 0.45f + 0.05f;
    const float x = c + (1.0f - c) * brightness;
    // The coefficient is designed per sample at 48 kHz and mapped to the actual rate.
    dampingCoef = 1.0f - std::pow (1.0f - x, rateRatio);
    loopCoef = dampingCoef;

    // 60 dB decay time at the reference pitch (410.9832 = 2 pi x 65.41): the per-loop gain
    // there, raised to a per-second gain.
    const float ref = lowpassMagnitude (dampingCoef, 410.9832f / sampleRate) * (0.9f + 0.099f * decay);
    const float perSecond = std::pow (clampOrLow (ref, 0.0001f, 0.99999f), kReferencePitch);
    referenceDecayTime = -3.0f / std::log10 (clampOrLow (perSecond, 1e-30f, 0.999f));

    const float a = std::max (dampingCoef, 0.001f);
    filterDelay = (1.0f - a) / a;
    if (std::fabs (tension) > 0.001f)
        filterDelay += (1.0f - tension) / (1.0f + tension);

    // Body: a two-pole resonator at 300 Hz behind a 20 Hz DC blocker. Its gain is designed at
    // 48 kHz; at other rates it is scaled so that the whole body path has 48 kHz's gain at 300 Hz.
    const BodyDesign body = bodyDesign (sampleRate);
    bodyA1 = body.a1;
    bodyA2 = body.a2;
    dcCoef = body.dcCoef;
    bodyGain = body.gain;
    if (sampleRate != 48000.0f)
        bodyGain = static_cast<float> (body.gain * (bodyPathGain (bodyDesign (48000.0f)) / bodyPathGain (body)));
}

KarplusStrongEngine::BodyDesign KarplusStrongEngine::bodyDesign (float rate) noexcept
{
    const float r = std::max (rate, 1.0f);
    const float g = std::pow (0.96f, 48000.0f / r);
    const float w = 1884.9557f / r; // 2 pi x 300 Hz
    BodyDesign d;
    d.w = w;
    d.a1 = -2.0f * g * std::cos (w);
    d.a2 = g * g;
    d.dcCoef = std::exp (-125.66371f / r); // 2 pi x 20 Hz

    // The resonator's peak gain scaled by (1 - g) / 0.04, with the DC blocker's gain at 300 Hz
    // divided out.
    const float m = std::sqrt (std::max (1.0f - 2.0f * d.dcCoef * std::cos (w) + d.dcCoef * d.dcCoef, 1e-12f));
    d.gain = ((1.0f - g) / 0.04f) / (2.0f * std::sin (w / 2.0f) / m);
    return d;
}

double KarplusStrongEngine::bodyPathGain (const BodyDesign& d) noexcept
{
    const double dcB[] = { 1.0, -1.0, 0.0 }, dcA[] = { 1.0, -static_cast<double> (d.dcCoef), 0.0 };
    const double resB[] = { 1.0, 0.0, 0.0 }, resA[] = { 1.0, d.a1, d.a2 };
    return biquadMagnitude (d.w, dcB, dcA) * biquadMagnitude (d.w, resB, resA) * d.gain;
}

float KarplusStrongEngine::clampDelay (float d) const noexcept
{
    if (! (d >= 2.0f))
        return 2.0f;
    return std::min (d, static_cast<float> (std::max (lineLength - 2, 2)));
}

KarplusStrongEngine::LoopAngle KarplusStrongEngine::loopAngle (float w) const noexcept
{
    LoopAngle a { w, std::sin (w), std::cos (w), 0.0f };
    if (std::fabs (tension) > 0.001f)
    {
        // Phase delay of the tension all-pass (t + z^-1) / (1 + t z^-1).
        const float t = tension;
        a.tensionDelay = (std::atan2 (-t * a.sinW, 1.0f + t * a.cosW) - std::atan2 (-a.sinW, t + a.cosW)) / w;
    }
    return a;
}

float KarplusStrongEngine::phaseDelay (float coefficient, const LoopAngle& a) const noexcept
{
    const float c = 1.0f - std::max (coefficient, 0.001f);
    float p = std::atan2 (c * a.sinW, 1.0f - c * a.cosW) / a.w;
    if (std::fabs (tension) > 0.001f)
        p += a.tensionDelay;
    return p;
}

float KarplusStrongEngine::phaseDelay (float coefficient, float w) const noexcept
{
    return phaseDelay (coefficient, loopAngle (w));
}

float KarplusStrongEngine::loopMagnitude (float coefficient, float frequency) const noexcept
{
    return lowpassMagnitude (coefficient, kTwoPiF * std::min (0.49f * sampleRate, frequency) / sampleRate);
}

float KarplusStrongEngine::loopFrequency (float delaySamples) const noexcept
{
    return delaySamples > 0.5f ? sampleRate / delaySamples : kDefaultPitch;
}

float KarplusStrongEngine::perLoopTarget (float frequency) const noexcept
{
    // The reference decay time, shortened for higher pitches by the fourth root of the pitch
    // ratio, as a gain per pass of the loop.
    const float F = std::max (frequency, 1.0f);
    const float T = referenceDecayTime * std::pow (kReferencePitch / F, 0.25f);
    const float perLoop = clampOrLow (std::pow (10.0f, -3.0f / std::max (T, 0.001f)), 1e-30f, 0.999999f);
    return std::pow (perLoop, 1.0f / F);
}

float KarplusStrongEngine::loopGainFor (float delaySamples, float coefficient, float* perLoopOut) const noexcept
{
    const float f = loopFrequency (delaySamples);
    const float target = perLoopTarget (f);
    if (perLoopOut != nullptr)
        *perLoopOut = target;
    return target / std::max (loopMagnitude (coefficient, f), 0.0001f);
}

KarplusStrongEngine::LoopGains KarplusStrongEngine::cachedLoopGain (float delaySamples, float coefficient) noexcept
{
    if (gainMemo.dampingCoef == dampingCoef && gainMemo.coefficient == coefficient && gainMemo.decay == decay
        && gainMemo.delay == delaySamples && gainMemo.sampleRate == sampleRate)
        return { gainMemo.capped, gainMemo.uncapped };

    const float g = loopGainFor (delaySamples, coefficient, nullptr);
    gainMemo = { dampingCoef, coefficient, g, decay, delaySamples, sampleRate, std::min (g, kGainCap) };
    return { gainMemo.capped, gainMemo.uncapped };
}

KarplusStrongEngine::LoopAngle KarplusStrongEngine::fundamentalAngle (float clampedFrequency) const noexcept
{
    return loopAngle (std::min (kTwoPiF * clampedFrequency / sampleRate, 3.0f));
}

KarplusStrongEngine::TuningProbe KarplusStrongEngine::tuningError (float coefficient, float clampedFrequency) const noexcept
{
    return tuningError (coefficient, clampedFrequency, fundamentalAngle (clampedFrequency));
}

KarplusStrongEngine::TuningProbe KarplusStrongEngine::tuningError (float coefficient, float clampedFrequency,
                                                                    const LoopAngle& angle) const noexcept
{
    TuningProbe probe;
    probe.delay = clampDelay (sampleRate / clampedFrequency - phaseDelay (coefficient, angle));
    const float f = loopFrequency (probe.delay);
    probe.target = perLoopTarget (f);
    probe.magnitude = loopMagnitude (coefficient, f);
    probe.error = probe.magnitude * kGainCap - probe.target;
    return probe;
}

KsTuning KarplusStrongEngine::tune (float frequency) noexcept
{
    return tune (frequency, false);
}

KsTuning KarplusStrongEngine::tune (float frequency, bool fromLastAnswer) noexcept
{
    const float f0 = clampOrLow (frequency, 20.0f, kHighestPitch);
    const float d = clampDelay (sampleRate / f0 - filterDelay);
    const LoopGains gains = cachedLoopGain (d, dampingCoef);
    if (gains.uncapped <= kGainCap)
        return { d, dampingCoef, gains.capped, 0 };

    // The damping filter loses too much at the fundamental for the wanted decay: find the
    // darkest loop coefficient whose capped gain still reaches the target.
    if (tuningMemo.frequency == f0 && tuningMemo.dampingCoef == dampingCoef && tuningMemo.decay == decay
        && tuningMemo.sampleRate == sampleRate && tuningMemo.tension == tension && tuningMemo.gainCap == kGainCap)
        return tuningMemo.result;

    // The fundamental's angle, and the tension all-pass's delay there, are the same for every
    // coefficient tried.
    const LoopAngle angle = fundamentalAngle (f0);
    TuningProbe probe;
    float k = 1.0f;
    if (fromLastAnswer)
    {
        k = searchFromLastAnswer (f0, angle, probe);
    }
    else if ((probe = tuningError (1.0f, f0, angle)).error >= 0.0f)
    {
        // Fourteen halvings between the damping coefficient and an open filter; the path taken
        // is kept as the start of the next search.
        float lo = dampingCoef;
        float hi = 1.0f;
        int32_t path = 0;
        for (int step = 0; step < kSearchSteps; ++step)
        {
            const float mid = (lo + hi) / 2.0f;
            path <<= 1;
            if (tuningError (mid, f0, angle).error >= 0.0f)
            {
                hi = mid;
            }
            else
            {
                lo = mid;
                path |= 1;
            }
        }
        k = hi;
        searchHint = path;
        probe = tuningError (k, f0, angle);
    }
    else
    {
        searchHint = (1 << kSearchSteps) - 1;
    }

    const KsTuning result { probe.delay, k, std::min (probe.target / probe.magnitude, kGainCap), 1 };
    tuningMemo = { f0, dampingCoef, decay, sampleRate, tension, kGainCap, result };
    return result;
}

float KarplusStrongEngine::searchCoefficient (int32_t path) const noexcept
{
    float lo = dampingCoef;
    float hi = 1.0f;
    for (int step = kSearchSteps - 1; step >= 0; --step)
    {
        const float mid = (lo + hi) / 2.0f;
        if (((path >> step) & 1) != 0)
            lo = mid;
        else
            hi = mid;
    }
    return hi;
}

float KarplusStrongEngine::searchFromLastAnswer (float f0, const LoopAngle& angle, TuningProbe& probe) noexcept
{
    // The halvings can end on 2^14 coefficients, searchCoefficient (0) to (2^14 - 1) = 1, in
    // rising order; they end where the target is first reached (or on 1 when it never is). That
    // point is found here by galloping from the last answer and halving the bracket, which takes
    // a few probes while the pitch moves smoothly.
    constexpr int32_t last = (1 << kSearchSteps) - 1;
    TuningProbe found;
    // Whether the search may end on a path; the last one always may. found keeps the probe of
    // the latest path that may, which is the answer's when the search ends.
    auto ends = [&] (int32_t path) {
        const TuningProbe p = tuningError (searchCoefficient (path), f0, angle);
        const bool yes = path == last || p.error >= 0.0f;
        if (yes)
            found = p;
        return yes;
    };

    const int32_t start = std::min (std::max (searchHint, 0), last);
    int32_t below = -1;  // may not end here (or -1)
    int32_t above = start;
    if (ends (start))
    {
        for (int32_t stride = 1; above - stride >= 0; stride *= 2)
        {
            if (! ends (above - stride))
            {
                below = above - stride;
                break;
            }
            above -= stride;
        }
    }
    else
    {
        below = start;
        for (int32_t stride = 1;; stride *= 2)
        {
            const int32_t next = std::min (below + stride, last);
            if (ends (next))
            {
                above = next;
                break;
            }
            below = next;
        }
    }
    while (above - below > 1)
    {
        const int32_t mid = below + (above - below) / 2;
        if (ends (mid))
            above = mid;
        else
            below = mid;
    }

    searchHint = above;
    probe = found;
    return searchCoefficient (above);
}

void KarplusStrongEngine::applyTuning (const KsTuning& t) noexcept
{
    delay = t.delay;
    loopGain = t.loopGain;
    loopCoef = t.coefficient;
    allpassMode = t.allpassMode;
}

void KarplusStrongEngine::noteOnSetup (float frequency) noexcept
{
    applyTuning (tune (frequency));
}

void KarplusStrongEngine::fillExcitation (int32_t n) noexcept
{
    float* const e = excitation.data();
    const float nf = static_cast<float> (n);
    const float span = static_cast<float> (n - 1);

    for (int32_t j = 0; j < n; ++j)
        e[j] = random48Bipolar (noiseState);
    // Above 48 kHz the noise keeps to the band it has at 48 kHz, so that the harmonics the string
    // shares with 48 kHz get the same share of the burst's power.
    if (sampleRate > 48000.0f)
        bandLimitBurst (e, n);

    for (int32_t j = 0; j < n; ++j)
    {
        float v = e[j];
        if (exciter == Pluck)
            v *= 0.5f - 0.5f * std::cos (kTwoPiF * static_cast<float> (j) / span);
        if (harmonics > 0.0f)
        {
            // The 7th and 5th harmonics of the burst under a Hann window.
            const float x = static_cast<float> (j) / span;
            v += (0.25f * std::sin (43.9823f * x) + 0.4f * std::sin (31.415928f * x))
                 * (0.5f - 0.5f * std::cos (kTwoPiF * x)) * harmonics;
        }
        e[j] = v;
    }

    float sum = 0.0f;
    for (int32_t j = 0; j < n; ++j)
        sum += e[j];
    const float mean = sum / nf;
    for (int32_t j = 0; j < n; ++j)
        e[j] -= mean;

    // Normalise to an RMS of 1/sqrt(3) at 48 kHz and above. Below, the band the rate cannot hold
    // takes its share of the power with it, so every remaining harmonic keeps its 48 kHz level.
    float squares = 0.0f;
    for (int32_t j = 0; j < n; ++j)
        squares += e[j] * e[j];
    const float level = sampleRate < 48000.0f ? 0.5773503f * std::sqrt (sampleRate / 48000.0f) : 0.5773503f;
    const float gain = level / std::sqrt (std::max (squares / nf, 1e-12f));
    for (int32_t j = 0; j < n; ++j)
        e[j] *= gain;

    // Replace the first harmonic by a pure cosine of a fixed amplitude, so that every burst
    // starts the fundamental at the same level and phase.
    const float P = kTwoPiF / nf;
    float C = 0.0f;
    float S = 0.0f;
    for (int32_t w = 0; w < n; ++w)
    {
        C += e[w] * std::cos (static_cast<float> (w) * P);
        S += e[w] * std::sin (static_cast<float> (w) * P);
    }
    // The fundamental's amplitude is that of a 48 kHz burst of the same pitch.
    const float fundamental = sampleRate != 48000.0f ? 1.0233269f / std::sqrt (nf * (48000.0f / sampleRate))
                                                     : 1.0233269f / std::sqrt (nf);
    const float a = fundamental - 2.0f * C / nf;
    const float b = 2.0f * S / nf;
    for (int32_t w = 0; w < n; ++w)
        e[w] += a * std::cos (static_cast<float> (w) * P) - b * std::sin (static_cast<float> (w) * P);
}

void KarplusStrongEngine::bandLimitBurst (float* e, int32_t n) const noexcept
{
    // A fourth-order Butterworth low-pass at 22 kHz (two biquads, bilinear with prewarping), run
    // over the burst as one period of a loop: primed on its last samples, then in place.
    struct Section
    {
        float b0, b1, b2, a1, a2, z1 = 0.0f, z2 = 0.0f;
        float process (float x) noexcept
        {
            const float y = b0 * x + z1;
            z1 = b1 * x - a1 * y + z2;
            z2 = b2 * x - a2 * y;
            return y;
        }
    };
    const double k = std::tan (M_PI * 22000.0 / static_cast<double> (sampleRate));
    Section sections[2];
    const double qs[2] = { 0.54119610014619701, 1.3065629648763766 };
    for (int i = 0; i < 2; ++i)
    {
        const double norm = 1.0 / (1.0 + k / qs[i] + k * k);
        const double b0 = k * k * norm;
        sections[i] = { static_cast<float> (b0), static_cast<float> (2.0 * b0), static_cast<float> (b0),
                        static_cast<float> (2.0 * (k * k - 1.0) * norm),
                        static_cast<float> ((1.0 - k / qs[i] + k * k) * norm) };
    }
    for (int32_t j = std::max (n - 256, 0); j < n; ++j)
        sections[1].process (sections[0].process (e[j]));
    for (int32_t j = 0; j < n; ++j)
        e[j] = sections[1].process (sections[0].process (e[j]));
}

void KarplusStrongEngine::strike (int32_t key, bool wasSounding) noexcept
{
    runQueuedStrike();
    writeStrike (key, wasSounding);
}

void KarplusStrongEngine::queueStrike (int32_t key, bool wasSounding) noexcept
{
    queuedStrike = { 1, static_cast<uint8_t> (wasSounding ? 1 : 0), key, exciter, harmonics, delay };
    peakCache = -1.0f;
    bowing = 1;
}

void KarplusStrongEngine::runQueuedStrike() noexcept
{
    if (queuedStrike.pending == 0)
        return;
    queuedStrike.pending = 0;

    // The strike as it was asked for; bowing keeps what happened since (a release stops it).
    const int32_t exciterNow = exciter;
    const float harmonicsNow = harmonics;
    const float delayNow = delay;
    const uint8_t bowingNow = bowing;
    exciter = queuedStrike.exciter;
    harmonics = queuedStrike.harmonics;
    delay = queuedStrike.delay;
    writeStrike (queuedStrike.key, queuedStrike.wasSounding != 0);
    exciter = exciterNow;
    harmonics = harmonicsNow;
    delay = delayNow;
    bowing = bowingNow;
}

void KarplusStrongEngine::writeStrike (int32_t key, bool wasSounding) noexcept
{
    peakCache = -1.0f;

    // An unprepared string has nowhere to put the burst.
    if (! delayLine.empty())
    {
        const int32_t L = lineLength;
        int32_t N = static_cast<int32_t> (clampOrLow (delay, 0.0f, static_cast<float> (L)));
        N = N < 2 ? 2 : std::min (N, std::max (L - 2, 2));

        const uint64_t s = key >= 0 ? static_cast<uint64_t> (key) : static_cast<uint64_t> (N) + 65536u;
        noiseState = mix64 (kSeed + s * 0x9E3779B97F4A7C15ULL);
        fillExcitation (N);

        float* const line = delayLine.data();
        if (wasSounding)
        {
            // Keep the old string's continuation for a 1 ms crossfade (at most N samples).
            const int32_t u = std::max (1, std::min (static_cast<int32_t> (0.001f * sampleRate), N));
            const int32_t n = std::min (kSnapshotLength - 3, u);
            xfadeStart = ((writeIndex - N - 1) % L + L) % L;
            for (int32_t k = 0; k <= n + 2; ++k)
                snapshot[static_cast<size_t> (k)] = line[(xfadeStart + k) % L];
            xfadeLowpass = loopLowpass;
            xfadeTensionX1 = tensionX1;
            xfadeTensionY1 = tensionY1;
            xfadeAllpassOut = allpassOut;
            xfadeRemaining = xfadeLength = n;
        }

        // The N positions just behind the write position take the burst.
        const int32_t first = ((writeIndex - N) % L + L) % L;
        for (int32_t v = 0; v < N; ++v)
            line[(first + v) % L] = excitation[static_cast<size_t> (v)];

        if (wasSounding)
        {
            double sum = 0.0;
            for (int32_t v = 0; v < N; ++v)
                sum += line[(first + v) % L];
            const double mean = sum / N;
            for (int32_t v = 0; v < N; ++v)
                line[(first + v) % L] = static_cast<float> (line[(first + v) % L] - mean);
        }
    }

    allpassOut = 0.0f;
    firstSample = 1;
    bowing = 1;
}

float KarplusStrongEngine::fundamentalLoopDelay (float d, float k, bool tensionOn) const noexcept
{
    // The loop's total delay at its own fundamental, refined three times from the DC estimate.
    const float a = std::max (k, 0.001f);
    float z = std::max (d + (1.0f - a) / a + (tensionOn ? (1.0f - tension) / (1.0f + tension) : 0.0f), 1.0f);
    for (int pass = 0; pass < 3; ++pass)
    {
        const float w = std::min (kTwoPiF / z, 3.0f);
        z = std::max (d + phaseDelay (k, w), 1.0f);
    }
    return z;
}

float KarplusStrongEngine::allpassCoefficient (float dfrac, bool tensionOn) const noexcept
{
    // All-pass coefficient with phase delay dfrac at the loop's fundamental.
    const float z = fundamentalLoopDelay (delay, loopCoef, tensionOn);
    const float h = (kTwoPiF / z) / 2.0f;
    const float s = std::sin (h * (dfrac + 1.0f));
    const float eta = s > 0.001f ? std::sin (h * (1.0f - dfrac)) / s : (1.0f - dfrac) / (1.0f + dfrac);
    return std::min (std::max (eta, -0.9f), 0.9f);
}

namespace
{
// The all-pass coefficient for a moving pitch, from c = 0.5 / z with z the loop delay at the
// fundamental: the same formula through the fast sine, whose relative error of 2e-7 moves the
// pitch by far less than a thousandth of a cent. Its arguments are in cycles: h (1 +- dfrac) /
// (2 pi) with h = pi / z.
float movingAllpassCoefficient (float dfrac, float c) noexcept
{
    const float s = fastSin2Pi (c * (dfrac + 1.0f));
    const float eta = s > 0.001f ? fastSin2Pi (c * (1.0f - dfrac)) / s : (1.0f - dfrac) / (1.0f + dfrac);
    return std::min (std::max (eta, -0.9f), 0.9f);
}

bool allEqual (const float* x, int count) noexcept
{
    for (int i = 1; i < count; ++i)
        if (x[i] != x[0])
            return false;
    return true;
}
} // namespace

void KarplusStrongEngine::advancePitchFollower (PitchFollower& f, const float* frequencies, int count, int i,
                                                bool tensionOn) noexcept
{
    f.from = i == 0 ? movingTuning (frequencies[0], tensionOn) : f.to;
    f.start = i;
    f.end = std::min (i + retuneInterval, count - 1);
    if (f.end > i)
    {
        f.to = movingTuning (frequencies[f.end], tensionOn);
    }
    else
    {
        f.to = f.from;
        f.end = i + 1;
    }
}

KarplusStrongEngine::MovingTuning KarplusStrongEngine::movingTuning (float frequency, bool tensionOn) noexcept
{
    const KsTuning t = tune (frequency, true);
    // A searched tuning puts the loop's delay at the fundamental on the played period (unless the
    // delay had to be clamped): the point the refinement converges to.
    const float f0 = clampOrLow (frequency, 20.0f, kHighestPitch);
    const bool onPeriod = t.allpassMode != 0 && t.delay > 2.0f && t.delay < static_cast<float> (lineLength - 2)
                          && kTwoPiF * f0 / sampleRate < 3.0f;
    const bool unclamped = t.delay > 2.0f && t.delay < static_cast<float> (lineLength - 2);
    return { t, 0.5f / (onPeriod ? sampleRate / f0 : fundamentalLoopDelay (t.delay, t.coefficient, tensionOn)),
             t.delay - sampleRate / f0, static_cast<uint8_t> (unclamped ? 1 : 0) };
}

void KarplusStrongEngine::render (int count, const float* frequencies, bool frequencyMoves, float* out) noexcept
{
    if (delayLine.empty())
    {
        for (int i = 0; i < count; ++i)
        {
            if (i == 0 || frequencyMoves)
                applyTuning (tune (frequencies[i]));
            out[i] = 0.0f;
        }
        return;
    }

    runQueuedStrike();
    peakCache = -1.0f;
    const int32_t L = lineLength;
    float* const line = delayLine.data();
    const float* const snap = snapshot.data();
    const float t = tension;
    const bool tensionOn = std::fabs (t) > 0.001f;
    const bool bowOn = exciter == Bow && bowing != 0;

    bool etaValid = false;
    float etaFrac = 0.0f;
    float etaDelay = 0.0f;
    float eta = 0.0f;

    const bool moving = frequencyMoves && ! allEqual (frequencies, count);
    PitchFollower follower;
    float halfLoopFrequency = 0.0f;

    // The states and coefficients live in locals for the span, so that the writes to the line
    // and to out need not be taken as writes to them; they go back to the members at the end.
    // The tuning's members (delay, loop gain and coefficient, read-out) change only through
    // applyTuning, after which the locals take them again.
    float d = delay, gain = loopGain, coef = loopCoef;
    uint8_t mode = allpassMode;
    float lowpass = loopLowpass, apOut = allpassOut, blend = interpBlend;
    float tx1 = tensionX1, ty1 = tensionY1;
    float dcIn = dcPrevIn, dcY = dcOut, by1 = bodyY1, by2 = bodyY2;
    const float a1 = bodyA1, a2 = bodyA2, dcC = dcCoef, mix = bodyMix, bodyG = bodyGain;
    int32_t w = writeIndex;
    uint64_t noise = noiseState;
    const float Lf = static_cast<float> (L);

    for (int i = 0; i < count; ++i)
    {
        if (moving || i == 0)
        {
            if (moving)
            {
                const MovingTuning m = followPitch (follower, frequencies, count, i, tensionOn);
                applyTuning (m.tuning);
                halfLoopFrequency = m.halfLoopFrequency;
            }
            else
            {
                applyTuning (tune (frequencies[0]));
            }
            d = delay;
            gain = loopGain;
            coef = loopCoef;
            mode = allpassMode;
        }

        // Read position, delay samples behind the write position.
        float p = static_cast<float> (w + L) - d;
        if (p >= Lf && p < 2.0f * Lf)
            p -= Lf;
        else if (! (p >= 0.0f && p < 2.0f * Lf))
            p = std::fmod (p, Lf);
        const int32_t i0 = p >= 0.0f ? (p < Lf ? static_cast<int32_t> (p) : L - 1) : 0;
        const float frac = p - static_cast<float> (i0);
        const int32_t i1 = i0 + 1 == L ? 0 : i0 + 1;
        const float lin = (1.0f - frac) * line[i0] + frac * line[i1];

        // Linear or all-pass interpolation, gliding between them over 64 samples.
        if (firstSample != 0)
        {
            blend = mode != 0 ? 1.0f : 0.0f;
            firstSample = 0;
        }
        bool useAllpass = true;
        if (mode != 0)
            blend = std::min (blend + 0.015625f, 1.0f);
        else if (blend > 0.0f)
            blend = std::max (blend - 0.015625f, 0.0f);
        else
            useAllpass = false;

        float x;
        if (useAllpass)
        {
            const float dfrac = (frac > 0.5f ? 2.0f : 1.0f) - frac;
            int32_t j = i1;
            if (frac > 0.5f)
                j = j + 1 == L ? 0 : j + 1;
            const int32_t jPrev = (j == 0 ? L : j) - 1;
            if (! etaValid || dfrac != etaFrac || d != etaDelay)
            {
                eta = moving ? movingAllpassCoefficient (dfrac, halfLoopFrequency) : allpassCoefficient (dfrac, tensionOn);
                etaFrac = dfrac;
                etaDelay = d;
                etaValid = true;
            }
            const float ap = eta * (line[j] - apOut) + line[jPrev];
            apOut = ap;
            x = blend >= 1.0f ? ap : (1.0f - blend) * lin + blend * ap;
        }
        else
        {
            x = lin;
            apOut = lin;
        }

        // Loop filter and feedback.
        lowpass += (x - lowpass) * coef;
        float s = lowpass;
        if (tensionOn)
            s = tensionAllpass (t, s, tx1, ty1);

        float v = s * gain;
        if (bowOn)
            v += random48Bipolar (noise) * 0.04f;
        line[w] = v;
        w = w + 1 == L ? 0 : w + 1;

        // After a re-strike the output fades from the old string's continuation to the new one;
        // the loop itself is not touched.
        if (xfadeRemaining > 0)
        {
            const int32_t W = xfadeRemaining;
            const int32_t n = xfadeLength;
            const int32_t k = (i0 - xfadeStart + L) % L;
            float old = k + 1 < n + 2 ? frac * snap[k + 1] + (1.0f - frac) * snap[k] : x;
            const int32_t kAp = k + (frac > 0.5f ? 1 : 0) + 1;
            if ((mode != 0 || blend > 0.0f) && kAp < n + 3)
            {
                const float oap = eta * (snap[kAp] - xfadeAllpassOut) + snap[kAp - 1];
                xfadeAllpassOut = oap;
                old = blend >= 1.0f ? oap : (1.0f - blend) * old + blend * oap;
            }
            else
            {
                xfadeAllpassOut = old;
            }
            xfadeLowpass += (old - xfadeLowpass) * coef;
            float os = xfadeLowpass;
            if (tensionOn)
                os = tensionAllpass (t, os, xfadeTensionX1, xfadeTensionY1);

            const float z = static_cast<float> (n - W) / static_cast<float> (n);
            xfadeRemaining = W - 1;
            x = (1.0f - z) * old + z * x;
            s = (1.0f - z) * os + z * s;
        }

        // DC blocker and body resonator; the saturation's input waits in out.
        dcY = x - dcIn + dcC * dcY;
        dcIn = x;
        const float y = dcY - a1 * by1 - a2 * by2;
        by2 = by1;
        by1 = y;
        out[i] = 0.35f * (s + y * mix * 0.35f * bodyG);
    }

    loopLowpass = lowpass;
    allpassOut = apOut;
    interpBlend = blend;
    tensionX1 = tx1;
    tensionY1 = ty1;
    dcPrevIn = dcIn;
    dcOut = dcY;
    bodyY1 = by1;
    bodyY2 = by2;
    writeIndex = w;
    noiseState = noise;

    // Gentle saturation over the span, then the output DC stage.
    tanhSpan (out, out, count);
    GatedDcBlocker blocker = outBlocker;
    const float c = outCoef;
    for (int i = 0; i < count; ++i)
        out[i] = blocker.process (out[i] / 0.35f, true, c);
    outBlocker = blocker;
    fadeAboveHighestPitch (count, frequencies, frequencyMoves, out);
}

float KarplusStrongEngine::pitchFade (float frequency) noexcept
{
    return fadeAbove (frequency, kHighestPitch, 0.25f * kHighestPitch);
}

void KarplusStrongEngine::fadeAboveHighestPitch (int count, const float* frequencies, bool frequencyMoves, float* out) noexcept
{
    if (count <= 0)
        return;
    // Checked at the span's highest pitch first: at or below kHighestPitch nothing changes.
    if (pitchFade (frequencyMoves ? highestOf (frequencies, count) : frequencies[0]) == 1.0f)
        return;
    for (int i = 0; i < count; ++i)
        out[i] *= pitchFade (frequencies[frequencyMoves ? i : 0]);
}

float KarplusStrongEngine::peakLevel() noexcept
{
    runQueuedStrike();
    if (peakCache < 0.0f)
    {
        float peak = 0.0f;
        for (const float v : delayLine)
            peak = std::max (peak, std::fabs (v));
        for (const float v : { loopLowpass, bodyY1, bodyY2, dcPrevIn, dcOut, tensionX1, tensionY1 })
            peak = std::max (peak, std::fabs (v));
        peakCache = peak;
    }
    return peakCache;
}
