#include "fx/reverb/ReverbFxUnit.h"

#include "engine/core/KernelSelection.h"
#include "engine/core/Pi.h"

#include "fx/unit/FxUnitHelpers.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <emmintrin.h>

namespace
{
// Sixth-order Butterworth as three sections: 2Q of each.
constexpr double kShimmerTwoQ[ReverbFxUnit::kShimmerSections] = { 1.03527618041008, 1.4142135623731, 3.86370330515628 };

float clamp01 (float x) noexcept
{
    return x < 0.0f ? 0.0f : std::min (x, 1.0f);
}

float biquadStep (const ReverbFxUnit::Biquad& c, float (&state)[2], float x) noexcept
{
    const float y = c.b0 * x + state[0];
    state[0] = c.b1 * x - c.a1 * y + state[1];
    state[1] = c.b2 * x - c.a2 * y;
    return y;
}
} // namespace

ReverbFxUnit::ReverbFxUnit() noexcept
{
    // While a parameter ramps, the design comes every 32 samples; in between the gains glide, the
    // lines follow the gliding size sample by sample, and the values the samples use directly
    // glide too. The two designs of an update come at once where the size alone moves.
    rampUpdateInterval = 32;
    designsTwoAtOnce = true;
    // Listed in the order of the glide's rows (kSizeColumn, kGainsColumn, ...).
    rampGlide.add (network.size);
    for (float& gain : network.feedbackGains)
        rampGlide.add (gain);
    for (float& pole : network.dampingCoefficients)
        rampGlide.add (pole);
    for (float* v : { &mix, &width, &shimmer, &preDelayTarget, &targetFrequency })
        rampGlide.add (*v);
}

void ReverbFxUnit::prepare (double newSampleRate, int)
{
    rate = newSampleRate;
    network.prepare (newSampleRate);
    linesValid = false;

    inputDcCoefficient = static_cast<float> (1.0 - std::exp (-2.0 * kPi * 7.0 / std::max (newSampleRate, 1.0)));
    inputDcState = 0.0f;
    tailLevel = 0.0f;
    tailDecay = static_cast<float> (std::exp (-1.0 / (newSampleRate * 0.05)));

    for (auto& buffer : shimmerBuffers)
        buffer.assign (static_cast<size_t> (std::ceil (newSampleRate * 0.18)), 0.0f);
    restartShimmerHeads();
    for (DcBlocker& dc : shimmerDc)
        dc = { 0.0f, 0.0f, static_cast<float> (std::exp (-2.0 * kPi * 20.0 / newSampleRate)) };

    const double w = 0.4 * kPi;
    for (int32_t s = 0; s < kShimmerSections; ++s)
    {
        const double alpha = std::sin (w) / kShimmerTwoQ[s];
        const double a0 = 1.0 + alpha;
        Biquad& c = shimmerLowpassSections[s];
        c.b0 = c.b2 = static_cast<float> ((1.0 - std::cos (w)) * 0.5 / a0);
        c.b1 = static_cast<float> ((1.0 - std::cos (w)) / a0);
        c.a1 = static_cast<float> (-2.0 * std::cos (w) / a0);
        c.a2 = static_cast<float> ((1.0 - alpha) / a0);
    }
    std::fill (&shimmerLowpassStates[0][0][0], &shimmerLowpassStates[0][0][0] + 2 * kShimmerSections * 2, 0.0f);

    clearLowCutStates();
    designedFrequency = 0.0;
    firstParamUpdate = true;
    glideCoefficient = 1.0 - std::exp (-1.0 / (newSampleRate * 0.03));
    lowCutMixStep = static_cast<float> (1.0 / std::max (newSampleRate * 0.01, 1.0));

    for (auto& buffer : preDelayBuffers)
        buffer.assign (static_cast<size_t> (std::ceil (newSampleRate * 0.25)), 0.0f);
    preDelayWriteIndex = 0;
    preDelayCurrent = -1.0f;

    applyParams();
}

void ReverbFxUnit::restartShimmerHeads() noexcept
{
    shimmerWriteIndex = 0;
    shimmerReadPositions[0] = 0.0;
    shimmerReadPositions[1] = static_cast<double> (shimmerBuffers[0].size()) * 0.5;
}

void ReverbFxUnit::clearLowCutStates() noexcept
{
    lowCutStates[0][0] = lowCutStates[0][1] = lowCutStates[1][0] = lowCutStates[1][1] = 0.0f;
}

uint64_t ReverbFxUnit::getMemoryBytes() const noexcept
{
    uint64_t floats = network.floatCount();
    for (int c = 0; c < 2; ++c)
        floats += shimmerBuffers[c].capacity() + preDelayBuffers[c].capacity();
    return floats * sizeof (float);
}

float ReverbFxUnit::getTailSeconds() const noexcept
{
    if (! (rate > 0.0))
        return 0.25f;
    return 0.25f + preDelayTarget / static_cast<float> (rate);
}

void ReverbFxUnit::resetPhase() noexcept
{
    network.restartLfo();
    restartShimmerHeads();
}

void ReverbFxUnit::reset() noexcept
{
    network.clear();
    inputDcState = 0.0f;
    tailLevel = 0.0f;
    for (auto& buffer : shimmerBuffers)
        std::fill (buffer.begin(), buffer.end(), 0.0f);
    restartShimmerHeads();
    for (DcBlocker& dc : shimmerDc)
        dc.previousInput = dc.previousOutput = 0.0f;
    std::fill (&shimmerLowpassStates[0][0][0], &shimmerLowpassStates[0][0][0] + 2 * kShimmerSections * 2, 0.0f);
    clearLowCutStates();
    firstParamUpdate = true;
    for (auto& buffer : preDelayBuffers)
        std::fill (buffer.begin(), buffer.end(), 0.0f);
    preDelayCurrent = -1.0f;
    preDelayWriteIndex = 0;
}

int32_t ReverbFxUnit::modeOf (const FxParamView& view) noexcept
{
    const float modeValue = view.get (0);
    return modeValue >= 3.0f ? 3 : (modeValue >= 1.0f ? static_cast<int32_t> (modeValue) : 0);
}

float ReverbFxUnit::decayOf (float lineSize) noexcept
{
    return std::clamp (0.35f + 5.65f * lineSize * lineSize, 0.05f, 20.0f);
}

float ReverbFxUnit::dampingFactorOf (float dampingValue) noexcept
{
    return std::clamp (1.0f - 0.75f * dampingValue, 0.05f, 1.0f);
}

void ReverbFxUnit::updateParams (const FxParamView& view, double, double) noexcept
{
    if (firstParamUpdate || ! tookSettingsOf (view))
        takeSettings (view);
    size = clamp01 (view.get (kSizeParam));
    applyParams();
}

bool ReverbFxUnit::updateParamsWithMiddle (const FxParamView& middle, const FxParamView& end, uint32_t differing) noexcept
{
    // While the size alone moves and the lines follow it, the two updates differ only in the
    // size and what comes of it: the settings are taken once, and the network designs both
    // steps at once. The glide reads the middle's network values, then the end's take their place.
    const float middleSize = clamp01 (middle.get (kSizeParam)), endSize = clamp01 (end.get (kSizeParam));
    if (differing != 1u << kSizeParam || firstParamUpdate || ! linesValid || network.mode != modeOf (end)
        || network.modulationDepth != 0.3f || middleSize == network.size || endSize == middleSize)
        return false;
    constexpr int32_t kLines = ReverbNetwork::kLines;
    alignas (16) float endGains[kLines], endPoles[kLines];
    if (! network.followTwoSteps ({ middleSize, endSize }, { decayOf (middleSize), decayOf (endSize) },
                                  dampingFactorOf (clamp01 (end.get (3))), activeRampCount > 0, endGains, endPoles))
        return false;
    if (! tookSettingsOf (end))
        takeSettings (end);
    size = endSize;
    network.size = middleSize;
    rampGlide.captureMiddle();
    network.size = endSize;
    std::copy (endGains, endGains + kLines, network.feedbackGains);
    std::copy (endPoles, endPoles + kLines, network.dampingCoefficients);
    return true;
}

bool ReverbFxUnit::tookSettingsOf (const FxParamView& view) const noexcept
{
    if (! settingsKnown || view.reals == nullptr)
        return false;
    const uint32_t differing = fourFloatsDiffering (view.reals, takenReals) | fourFloatsDiffering (view.reals + 4, takenReals + 4) << 4;
    return (differing & ~(1u << kSizeParam)) == 0;
}

void ReverbFxUnit::takeSettings (const FxParamView& view) noexcept
{
    settingsKnown = view.reals != nullptr && view.specCount >= 8;
    if (settingsKnown)
        std::copy (view.reals, view.reals + 8, takenReals);
    const float lowCutValue = view.get (7);
    lowCutEnabled = lowCutValue > 20.0f;
    targetFrequency = lowCutEnabled ? lowCutValue : 20.0f;
    if (firstParamUpdate)
    {
        firstParamUpdate = false;
        currentFrequency = targetFrequency;
        if (lowCutEnabled)
        {
            lowCutActive = true;
            lowCutMix = 1.0f;
            designLowCut();
        }
        else
        {
            if (lowCutActive)
            {
                lowCutActive = false;
                clearLowCutStates();
            }
            lowCutMix = 0.0f;
            designedFrequency = 0.0;
        }
    }
    else if (lowCutEnabled && ! lowCutActive)
    {
        lowCutActive = true;
        currentFrequency = 20.0;
        clearLowCutStates();
        lowCutMix = 0.0f;
        designLowCut();
    }

    mode = modeOf (view);
    mix = clamp01 (view.get (2));
    damping = clamp01 (view.get (3));
    width = clamp01 (view.get (4));
    shimmer = clamp01 (view.get (kShimmerParam));
    const float preDelayMs = view.get (kPreDelayParam);
    preDelayTarget = static_cast<float> (rate) * (preDelayMs < 0.0f ? 0.0f : std::min (preDelayMs, 200.0f)) * 0.001f;
}

void ReverbFxUnit::applyParams() noexcept
{
    const float newSize = clamp01 (size);
    const float newDecay = decayOf (newSize);
    const float newDamping = dampingFactorOf (damping);
    // The lines only when something they depend on moved: while a ramp runs this comes every
    // sample, and the network follows it cheaply. Once the values stand still, gains carried by
    // the network's series are designed exactly again.
    if (linesValid && network.mode == mode && network.size == newSize && network.decay == newDecay
        && network.dampingFactor == newDamping && network.modulationDepth == 0.3f)
    {
        if (network.gainsFromSeries)
            network.updateLines();
        return;
    }
    const bool following = linesValid && network.mode == mode;
    network.mode = mode;
    network.size = newSize;
    network.decay = newDecay;
    network.dampingFactor = newDamping;
    network.modulationDepth = 0.3f;
    network.updateLines (following, following && activeRampCount > 0);
    linesValid = true;
}

void ReverbFxUnit::designLowCut() noexcept
{
    if (currentFrequency == designedFrequency)
        return;
    designedFrequency = currentFrequency;
    const double sr = rate > 0.0 ? rate : 48000.0;
    const double w = 2.0 * kPi * std::min (0.45 * sr, currentFrequency) / sr;
    const double c = std::cos (w);
    const double alpha = std::sin (w) / std::sqrt (2.0);
    const double a0 = 1.0 + alpha;
    lowCut.b0 = lowCut.b2 = static_cast<float> ((1.0 + c) * 0.5 / a0);
    lowCut.b1 = static_cast<float> (-(1.0 + c) / a0);
    lowCut.a1 = static_cast<float> (-2.0 * c / a0);
    lowCut.a2 = static_cast<float> ((1.0 - alpha) / a0);
}

float ReverbFxUnit::shimmerLowpass (int channel, float x) noexcept
{
    for (int32_t s = 0; s < kShimmerSections; ++s)
        x = biquadStep (shimmerLowpassSections[s], shimmerLowpassStates[channel][s], x);
    return x;
}

void ReverbFxUnit::shimmerWindows (float (&windows)[2]) const noexcept
{
    const double n = static_cast<double> (shimmerBuffers[0].size());
    for (int h = 0; h < 2; ++h)
    {
        double e = shimmerReadPositions[h] - shimmerWriteIndex;
        while (e < 0.0)
            e += n;
        windows[h] = 0.5f - 0.5f * std::cos (6.2831855f * static_cast<float> (e / n));
    }
}

float ReverbFxUnit::readShimmer (const std::vector<float>& buffer, const float (&windows)[2]) const noexcept
{
    const size_t size = buffer.size();
    if (size < 4)
        return 0.0f;
    const double n = static_cast<double> (size);
    float result = 0.0f;
    for (int h = 0; h < 2; ++h)
    {
        double q = shimmerReadPositions[h];
        while (q < 0.0)
            q += n;
        while (q >= n)
            q -= n;
        const size_t k = static_cast<size_t> (q);
        const double f = q - static_cast<double> (k);
        const float v = static_cast<float> ((1.0 - f) * buffer[k] + f * buffer[(k + 1) % size]);
        result += windows[h] * v;
    }
    return result;
}

void ReverbFxUnit::preDelay (float& left, float& right) noexcept
{
    if (preDelayCurrent < 0.0f)
        preDelayCurrent = preDelayTarget;
    else if (std::fabs (preDelayCurrent - preDelayTarget) <= 0.25f)
        preDelayCurrent = preDelayTarget;
    else
        preDelayCurrent += preDelayCurrent < preDelayTarget ? 0.25f : -0.25f;

    std::vector<float>& bufferL = preDelayBuffers[0];
    std::vector<float>& bufferR = preDelayBuffers[1];
    if (bufferL.empty())
        return;
    const size_t n = bufferL.size();
    const size_t w = static_cast<size_t> (preDelayWriteIndex);
    bufferL[w] = left;
    bufferR[w] = right;
    if (preDelayCurrent > 0.5f)
    {
        double p = static_cast<double> (w) - preDelayCurrent;
        if (p < 0.0)
            p += static_cast<double> (n);
        const size_t k = static_cast<size_t> (p);
        const float f = static_cast<float> (p - static_cast<double> (k));
        const size_t k1 = k + 1 == n ? 0 : k + 1;
        left = (1.0f - f) * bufferL[k] + f * bufferL[k1];
        right = (1.0f - f) * bufferR[k] + f * bufferR[k1];
    }
    preDelayWriteIndex = w + 1 == n ? 0 : static_cast<int32_t> (w + 1);
}

void ReverbFxUnit::runLowCut (float& wetL, float& wetR) noexcept
{
    if (currentFrequency != targetFrequency && --glideCountdown <= 0)
    {
        glideCountdown = 1;
        const double ratio = targetFrequency / currentFrequency;
        currentFrequency = std::fabs (ratio - 1.0) < 0.001 ? static_cast<double> (targetFrequency)
                                                            : currentFrequency * std::pow (ratio, glideCoefficient);
        designLowCut();
    }
    const float mixTarget = (! lowCutEnabled && currentFrequency == targetFrequency) ? 0.0f : 1.0f;
    if (lowCutMix != mixTarget)
        lowCutMix = clamp01 (lowCutMix + (mixTarget > lowCutMix ? lowCutMixStep : -lowCutMixStep));

    float filteredL = biquadStep (lowCut, lowCutStates[0], wetL);
    float filteredR = biquadStep (lowCut, lowCutStates[1], wetR);
    if (lowCutMix < 1.0f)
    {
        const float k = (3.0f - 2.0f * lowCutMix) * lowCutMix * lowCutMix;
        filteredL = wetL + (filteredL - wetL) * k;
        filteredR = wetR + (filteredR - wetR) * k;
    }
    if (! lowCutEnabled && lowCutMix <= 0.0f)
    {
        lowCutActive = false;
        clearLowCutStates();
        designedFrequency = 0.0;
    }
    wetL = filteredL;
    wetR = filteredR;
}

void ReverbFxUnit::feedShimmer (float outL, float outR) noexcept
{
    const size_t n = shimmerBuffers[0].size();
    const float outs[2] = { outL, outR };
    for (int c = 0; c < 2; ++c)
    {
        DcBlocker& dc = shimmerDc[c];
        float u = outs[c] - dc.previousInput + dc.coefficient * dc.previousOutput;
        dc.previousInput = outs[c];
        dc.previousOutput = u;
        u = shimmerLowpass (c, u);
        shimmerBuffers[c][static_cast<size_t> (shimmerWriteIndex)] = u;
    }
    shimmerWriteIndex = static_cast<int32_t> ((static_cast<size_t> (shimmerWriteIndex) + 1) % n);
    for (double& p : shimmerReadPositions)
    {
        p += 2.0;
        if (p >= static_cast<double> (n))
            p -= static_cast<double> (n);
    }
}

FxStereoSample ReverbFxUnit::processSample (float left, float right) noexcept
{
    network.followSize();
    preDelay (left, right);

    const bool shimmerOn = shimmer > 0.001f && ! shimmerBuffers[0].empty();
    if (shimmerOn)
    {
        // Both channels' heads share their places and so their windows.
        float windows[2];
        shimmerWindows (windows);
        const float returnL = readShimmer (shimmerBuffers[0], windows);
        const float returnR = readShimmer (shimmerBuffers[1], windows);
        left += 0.6f * shimmer * returnL;
        right += 0.6f * shimmer * returnR;
    }

    float wetL = 0.0f, wetR = 0.0f;
    network.process (networkInput (left, right, inputDcState, inputDcCoefficient), wetL, wetR);
    const FxStereoSample out = mixOut (left, right, wetL, wetR, tailLevel);
    if (shimmerOn)
        feedShimmer (out.l, out.r);
    return out;
}

float ReverbFxUnit::networkInput (float left, float right, float& dcState, float dcCoefficient) noexcept
{
    const float mono = (left + right) * 0.5f;
    dcState += dcCoefficient * (mono - dcState);
    return mono - dcState;
}

FxStereoSample ReverbFxUnit::mixOut (float left, float right, float wetL, float wetR, float& tail) noexcept
{
    const float peak = std::max (std::fabs (wetL), std::fabs (wetR));
    if (lowCutActive)
        runLowCut (wetL, wetR);
    widenAndMix (left, right, wetL, wetR, width, mix);
    tail = std::max (tail * tailDecay, peak);
    return { left, right };
}

bool ReverbFxUnit::preDelayStretch (float* l, float* r, int m) noexcept
{
    // A pre-delay that stands still (its update keeps it): its read lies the same whole number of
    // slots behind every write with the same fraction (the distance from the write index is exact
    // in double precision), so both are worked out once. Where no write of the stretch lands on a
    // slot that a read of the stretch takes before it, the writes go first, then the reads, four
    // at a time.
    if (preDelayCurrent != preDelayTarget || preDelayBuffers[0].empty())
        return false;
    float* const bufferL = preDelayBuffers[0].data();
    float* const bufferR = preDelayBuffers[1].data();
    const int32_t size = static_cast<int32_t> (preDelayBuffers[0].size());
    const int32_t start = preDelayWriteIndex;
    const bool reads = preDelayCurrent > 0.5f;
    int32_t behind = 0;
    float f = 0.0f;
    if (reads)
    {
        double p = static_cast<double> (start) - preDelayCurrent;
        if (p < 0.0)
            p += static_cast<double> (size);
        const int32_t k = static_cast<int32_t> (p);
        f = static_cast<float> (p - static_cast<double> (k));
        behind = start - k < 0 ? start - k + size : start - k;
        if (behind < 1 || behind + m >= size)
            return false;
    }
    int32_t w = start;
    for (int i = 0; i < m;)
    {
        const int run = std::min (m - i, size - w);
        std::copy (l + i, l + i + run, bufferL + w);
        std::copy (r + i, r + i + run, bufferR + w);
        i += run;
        w = w + run == size ? 0 : w + run;
    }
    preDelayWriteIndex = w;
    if (! reads)
        return true;
    const float g = 1.0f - f;
    const __m128 gs = _mm_set1_ps (g), fs = _mm_set1_ps (f);
    int32_t k = start - behind < 0 ? start - behind + size : start - behind;
    for (int i = 0; i < m;)
    {
        // A run of reads whose pairs (k, k + 1) lie inside the buffer; the pair at its last slot
        // takes its second point from the start.
        const int run = std::min (m - i, size - 1 - k);
        int j = 0;
        for (; j + 4 <= run; j += 4)
        {
            const auto pair = [gs, fs] (const float* at) {
                return _mm_add_ps (_mm_mul_ps (gs, _mm_loadu_ps (at)), _mm_mul_ps (fs, _mm_loadu_ps (at + 1)));
            };
            _mm_storeu_ps (l + i + j, pair (bufferL + k + j));
            _mm_storeu_ps (r + i + j, pair (bufferR + k + j));
        }
        for (; j < run; ++j)
        {
            l[i + j] = g * bufferL[k + j] + f * bufferL[k + j + 1];
            r[i + j] = g * bufferR[k + j] + f * bufferR[k + j + 1];
        }
        i += run;
        k += run;
        if (i < m && k == size - 1)
        {
            l[i] = g * bufferL[k] + f * bufferL[0];
            r[i] = g * bufferR[k] + f * bufferR[0];
            ++i;
            k = 0;
        }
    }
    return true;
}

void ReverbFxUnit::makeInputs (float* l, float* r, int m, float* input, double* cosines, double* sines) noexcept
{
    if (! preDelayStretch (l, r, m))
        for (int i = 0; i < m; ++i)
            preDelay (l[i], r[i]);
    // The input's low-pass and the LFO in locals, which the stores of the samples cannot
    // overwrite; the LFO steps beside the inputs, so that the chain of its turns from sample to
    // sample overlaps the chain of the low-pass.
    float dc = inputDcState;
    const float dcCoefficient = inputDcCoefficient;
    double phase = network.lfoPhase, c = network.lfoCos, s = network.lfoSin;
    int32_t countdown = network.lfoCountdown;
    for (int i = 0; i < m; ++i)
    {
        input[i] = networkInput (l[i], r[i], dc, dcCoefficient);
        network.stepLfoIn (phase, countdown, c, s);
        cosines[i] = c;
        sines[i] = s;
    }
    inputDcState = dc;
    network.lfoPhase = phase;
    network.lfoCos = c;
    network.lfoSin = s;
    network.lfoCountdown = countdown;
}

template <bool PerSample>
void ReverbFxUnit::mixWithoutLowCut (float* l, float* r, const float* wetL, const float* wetR, int m, const float* widths,
                                     const float* mixes, float& tail) const noexcept
{
    // Without the low cut the mix reads settings alone: four samples at a time, the tail level
    // after them over their peaks.
    // One pair is taken before the loop: the stores of the samples could otherwise overwrite it.
    const float width0 = *widths, mix0 = *mixes;
    const __m128 widths0 = _mm_set1_ps (width0), mixes0 = _mm_set1_ps (mix0);
    const auto settings = [widths, mixes, widths0, mixes0] (const int i) {
        if constexpr (PerSample)
            return std::pair { _mm_loadu_ps (widths + i), _mm_loadu_ps (mixes + i) };
        else
            return std::pair { widths0, mixes0 };
    };
    const __m128 sign = _mm_set1_ps (-0.0f);
    constexpr int kMost = 256;
    float peaks[kMost];
    int i = 0;
    for (; i + 4 <= m; i += 4)
    {
        __m128 outL = _mm_loadu_ps (l + i), outR = _mm_loadu_ps (r + i);
        const __m128 wl = _mm_loadu_ps (wetL + i), wr = _mm_loadu_ps (wetR + i);
        // std::max (|wl|, |wr|) as std::max gives it, also for NaN.
        _mm_storeu_ps (peaks + i, _mm_max_ps (_mm_andnot_ps (sign, wr), _mm_andnot_ps (sign, wl)));
        const auto [w, k] = settings (i);
        widenAndMix (outL, outR, wl, wr, w, k);
        _mm_storeu_ps (l + i, outL);
        _mm_storeu_ps (r + i, outR);
    }
    for (; i < m; ++i)
    {
        peaks[i] = std::max (std::fabs (wetL[i]), std::fabs (wetR[i]));
        widenAndMix (l[i], r[i], wetL[i], wetR[i], PerSample ? widths[i] : width0, PerSample ? mixes[i] : mix0);
    }
    const float decay = tailDecay;
    for (i = 0; i < m; ++i)
        tail = std::max (tail * decay, peaks[i]);
}

template <bool Gliding>
void ReverbFxUnit::processStretches (float* left, float* right, int n) noexcept
{
    // Without the shimmer loop the network's input depends neither on the unit's output nor on
    // the gliding values, so the inputs of a stretch are made first and diffused together, then
    // run through the lines (steady: all of them before the mix, which uses none of their
    // state): the same steps as sample by sample, in another order that changes no result.
    // Gliding, each sample's line work and mix follow a step of the glide.
    constexpr int kStretch = 256;
    float input[kStretch];
    double cosines[kStretch], sines[kStretch];
    for (int done = 0; done < n; done += kStretch)
    {
        const int m = std::min (kStretch, n - done);
        float* const l = left + done;
        float* const r = right + done;
        makeInputs (l, r, m, input, cosines, sines);
        network.diffuse (input, m);
        float wetL[kStretch], wetR[kStretch];
        if constexpr (! Gliding)
            network.processLinesBlock (input, cosines, sines, m, wetL, wetR);
        // The tail level in a local, which the stores of the samples cannot overwrite: kept in a
        // register, its chain from sample to sample does not go through memory.
        float tail = tailLevel;
        if (! Gliding && ! lowCutActive)
            mixWithoutLowCut<false> (l, r, wetL, wetR, m, &width, &mix, tail);
        else if constexpr (Gliding)
        {
            tailLevel = tail;
            glideInputs (l, r, input, cosines, sines, m);
            tail = tailLevel;
        }
        else
            for (int i = 0; i < m; ++i)
            {
                const FxStereoSample out = mixOut (l[i], r[i], wetL[i], wetR[i], tail);
                l[i] = out.l;
                r[i] = out.r;
            }
        tailLevel = tail;
    }
}

void ReverbFxUnit::glideInputs (float* l, float* r, const float* input, const double* cosines, const double* sines,
                                int m) noexcept
{
    // The tail level in a local, which the stores of the samples cannot overwrite.
    float tail = tailLevel;
    for (int i = 0; i < m; i += kGlideRun)
        glideRun (l + i, r + i, input + i, cosines + i, sines + i, std::min (kGlideRun, m - i), tail);
    tailLevel = tail;
}

void ReverbFxUnit::glideRun (float* l, float* r, const float* input, const double* cosines, const double* sines, int m,
                             float& tail) noexcept
{
    if (! useAvxKernels)
    {
        // Without the moving lines' form, each sample's step, lines and mix in turn.
        for (int j = 0; j < m; ++j)
        {
            if (rampGlide.isRunning())
                rampGlide.step();
            network.followSize();
            float wetL = 0.0f, wetR = 0.0f;
            network.processLines (input[j], cosines[j], sines[j], wetL, wetR);
            const FxStereoSample out = mixOut (l[j], r[j], wetL, wetR, tail);
            l[j] = out.l;
            r[j] = out.r;
        }
        return;
    }
    // The glide's values of each sample first, then the lines of the run, then its mix: the lines
    // use none of the mix's values nor the mix any of the lines' state, so each sample still sees
    // the values of its own step. Samples the moving lines' form does not take go through
    // processLines on the values of their step.
    constexpr int32_t kLines = ReverbNetwork::kLines;
    alignas (16) float rows[kGlideRun * kGlideStride];
    // Whether the mix's settings move, asked before the glide may end within the run. The lines
    // read their columns of every row; the mix reads its own only while they move or the low cut
    // runs, and else takes the present values, which the glide leaves as the last row holds them.
    const bool mixMoves = (rampGlide.movingValues() >> kMixColumn & 3u) != 0;
    const bool mixReadsRows = mixMoves || lowCutActive;
    constexpr uint64_t kLineColumns = (uint64_t { 1 } << kMixColumn) - 1;
    constexpr uint64_t kMixColumns = uint64_t { 1 } << kMixColumn | uint64_t { 1 } << kWidthColumn
                                     | uint64_t { 1 } << kFrequencyColumn;
    rampGlide.runRows (m, rows, kGlideStride, mixReadsRows ? kLineColumns | kMixColumns : kLineColumns);
    const auto takeLineValues = [this, &rows] (int j) {
        const float* row = rows + kGlideStride * j;
        network.size = row[kSizeColumn];
        std::copy (row + kGainsColumn, row + kGainsColumn + kLines, network.feedbackGains);
        std::copy (row + kPolesColumn, row + kPolesColumn + kLines, network.dampingCoefficients);
    };

    float wetL[kGlideRun], wetR[kGlideRun];
    bool tookLineValues = false;
    for (int j = 0; j < m;)
    {
        const float* row = rows + kGlideStride * j;
        j += network.processMovingLines (row + kSizeColumn, row + kGainsColumn, row + kPolesColumn, kGlideStride,
                                         input + j, cosines + j, sines + j, m - j, wetL + j, wetR + j);
        if (j < m)
        {
            takeLineValues (j);
            tookLineValues = true;
            network.followSize();
            network.processLines (input[j], cosines[j], sines[j], wetL[j], wetR[j]);
            ++j;
        }
    }
    // The line values as the glide left them, the last row's.
    if (tookLineValues)
        takeLineValues (m - 1);
    if (! mixReadsRows)
    {
        // Settings that stand still: their present values.
        mixWithoutLowCut<false> (l, r, wetL, wetR, m, &width, &mix, tail);
        return;
    }
    if (! lowCutActive)
    {
        float mixes[kGlideRun], widths[kGlideRun];
        for (int j = 0; j < m; ++j)
        {
            mixes[j] = rows[kGlideStride * j + kMixColumn];
            widths[j] = rows[kGlideStride * j + kWidthColumn];
        }
        mixWithoutLowCut<true> (l, r, wetL, wetR, m, widths, mixes, tail);
        return;
    }
    for (int j = 0; j < m; ++j)
    {
        const float* row = rows + kGlideStride * j;
        mix = row[kMixColumn];
        width = row[kWidthColumn];
        targetFrequency = row[kFrequencyColumn];
        const FxStereoSample out = mixOut (l[j], r[j], wetL[j], wetR[j], tail);
        l[j] = out.l;
        r[j] = out.r;
    }
}

void ReverbFxUnit::processBlock (float* left, float* right, int n) noexcept
{
    network.followSize();
    if (shimmer > 0.001f && ! shimmerBuffers[0].empty())
    {
        processEachSample (*this, left, right, n);
        return;
    }
    processStretches<false> (left, right, n);
}

bool ReverbFxUnit::inputFollowsOutput() const noexcept
{
    // The shimmer loop feeds the output back into the network's input, and a ramping pre-delay
    // or shimmer glides what the input goes through.
    return (shimmer > 0.001f && ! shimmerBuffers[0].empty()) || rampActive[kShimmerParam] || rampActive[kPreDelayParam];
}

void ReverbFxUnit::processGliding (float* left, float* right, int n) noexcept
{
    if (inputFollowsOutput())
    {
        processEachSampleGliding (*this, left, right, n);
        return;
    }
    processStretches<true> (left, right, n);
}

bool ReverbFxUnit::processRampingBlock (float* left, float* right, int n) noexcept
{
    // The network's inputs of the whole stretch made and diffused at once, then each run of the
    // ramp's updates glides over its share of them: the inputs use neither the output nor a
    // gliding value, and none of the updates touches what makes them (a shimmer or pre-delay
    // ramp, which could, starts only at a block start and is not running), so every sample
    // sees what processGliding run by run gives it.
    constexpr int kStretch = 256;
    if (n > kStretch || inputFollowsOutput())
        return false;
    float input[kStretch];
    double cosines[kStretch], sines[kStretch];
    makeInputs (left, right, n, input, cosines, sines);
    network.diffuse (input, n);
    for (int i = 0; i < n;)
    {
        const int32_t run = startRampRun (n - i);
        glideInputs (left + i, right + i, input + i, cosines + i, sines + i, run);
        i += run;
    }
    return true;
}

