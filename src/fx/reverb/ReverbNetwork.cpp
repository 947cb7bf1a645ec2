#include "fx/reverb/ReverbNetwork.h"

#include "engine/core/KernelSelection.h"
#include "engine/core/Pi.h"
#include "fx/reverb/ReverbLinesAvx.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <emmintrin.h>

namespace
{
constexpr double kLineBaseMs[ReverbNetwork::kLines] = { 10.3, 13.7, 17.1, 20.9, 25.3, 29.7, 34.1, 39.7 };
constexpr double kDiffuserMs[ReverbNetwork::kLines] = { 1.31, 2.17, 3.41, 4.77, 6.13, 8.71, 11.31, 14.53 };
constexpr float kHalfRoot2 = 0.70710678f;
// sin (theta + i x 45 degrees) = cos theta x sines[i] + sin theta x cosines[i]
alignas (16) constexpr double kSines[ReverbNetwork::kLines] = { 0.0, kHalfRoot2, 1.0, kHalfRoot2, 0.0, -kHalfRoot2, -1.0, -kHalfRoot2 };
alignas (16) constexpr double kCosines[ReverbNetwork::kLines] = { 1.0, kHalfRoot2, 0.0, -kHalfRoot2, -1.0, -kHalfRoot2, 0.0, kHalfRoot2 };

void zeroSized (std::vector<float>& buffer, double samples)
{
    buffer.assign (static_cast<size_t> (samples), 0.0f);
}

void advance (int32_t& index, int32_t size) noexcept
{
    if (++index >= size)
        index = 0;
}

int32_t wrapBack (int32_t index, size_t size) noexcept
{
    return index < 0 ? index + static_cast<int32_t> (size) : index;
}

constexpr double kLn10 = 2.302585092994046;

// Output-tap position of each line as a share of its length.
constexpr double kTapShares[ReverbNetwork::kLines] = { 0.29 + 0.07 * 0, 0.29 + 0.07 * 1, 0.29 + 0.07 * 2, 0.29 + 0.07 * 3,
                                                       0.29 + 0.07 * 4, 0.29 + 0.07 * 5, 0.29 + 0.07 * 6, 0.29 + 0.07 * 7 };

// mask ? a : b, lane by lane.
__m128d select (__m128d mask, __m128d a, __m128d b) noexcept
{
    return _mm_or_pd (_mm_and_pd (mask, a), _mm_andnot_pd (mask, b));
}

// floor of two values below 2^31 in magnitude.
__m128d wholeBelow (__m128d x) noexcept
{
    const __m128d truncated = _mm_cvtepi32_pd (_mm_cvttpd_epi32 (x));
    return _mm_sub_pd (truncated, _mm_and_pd (_mm_cmpgt_pd (truncated, x), _mm_set1_pd (1.0)));
}

// exp (d) for |d| of 1/64 or less, within a part in 1e11, for two values.
__m128d expSeries (__m128d d) noexcept
{
    const auto term = [d] (__m128d inner, double c) { return _mm_add_pd (_mm_set1_pd (c), _mm_mul_pd (d, inner)); };
    return term (term (term (term (_mm_set1_pd (1.0 / 24.0), 1.0 / 6.0), 0.5), 1.0), 1.0);
}

// Two one-pole low-pass poles whose gains at 4 kHz are the ratios q of the high-frequency gain
// to the broadband gain; c is the cosine of 4 kHz's angle per sample. Each pole a gives
// y = (1 - a) x + a y.
__m128d dampingPoles (__m128d q, double c) noexcept
{
    const __m128d one = _mm_set1_pd (1.0);
    const __m128d q2 = _mm_mul_pd (q, q);
    const __m128d e = _mm_sub_pd (one, q2);
    const __m128d h = _mm_sub_pd (one, _mm_mul_pd (_mm_set1_pd (c), q2));
    const __m128d i = _mm_sub_pd (_mm_mul_pd (h, h), _mm_mul_pd (e, e));
    const __m128d a = _mm_div_pd (_mm_sub_pd (h, _mm_sqrt_pd (_mm_max_pd (i, _mm_setzero_pd()))), e);
    // No pole where the ratio is 1 or the root is not real, nor below 0; at most 0.98.
    const __m128d valid = _mm_and_pd (_mm_and_pd (_mm_cmpgt_pd (e, _mm_set1_pd (1e-9)), _mm_cmpgt_pd (i, _mm_setzero_pd())),
                                      _mm_cmpge_pd (a, _mm_setzero_pd()));
    return _mm_and_pd (valid, _mm_min_pd (a, _mm_set1_pd (0.98)));
}
} // namespace

ReverbModeShape reverbModeShape (int mode) noexcept
{
    switch (mode)
    {
        case 0: return { 0.35, 0.9, 1.15, 0.32 };
        case 2: return { 0.45, 1.2, 1.6, 0.62 };
        case 3: return { 0.7, 2.2, 1.3, 1.15 };
        default: return { 0.6, 2.0, 1.0, 1.0 };
    }
}

void ReverbNetwork::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    lfoPhaseStep = 0.17 / newSampleRate;
    modulationScale = newSampleRate / 48000.0 * 3.0;
    dampingCosine = std::cos (2.0 * kPi * 4000.0 / newSampleRate);
    lfoTurnCos = std::cos (2.0 * kPi * 0.17 / newSampleRate);
    lfoTurnSin = std::sin (2.0 * kPi * 0.17 / newSampleRate);
    for (int32_t i = 0; i < kLines; ++i)
    {
        zeroSized (lines[i], std::ceil (kLineBaseMs[i] * 3.2 * 0.001 * newSampleRate) + 8.0);
        baseLengths[i] = kLineBaseMs[i] * 0.001 * newSampleRate;
        lineSizes[i] = static_cast<double> (lines[i].size());
        lineLengths[i] = static_cast<int32_t> (lines[i].size());
        lineStarts[i] = lines[i].data();
        zeroSized (diffusers[i], std::ceil (kDiffuserMs[i] * 0.001 * newSampleRate) + 2.0);
        diffuserLengths[i] = static_cast<int32_t> (diffusers[i].size());
    }
    zeroSized (decorrelator, std::ceil (newSampleRate * 0.0137) + 2.0);
    clear();
    updateLines();
}

void ReverbNetwork::clear() noexcept
{
    for (int32_t i = 0; i < kLines; ++i)
    {
        std::fill (lines[i].begin(), lines[i].end(), 0.0f);
        std::fill (diffusers[i].begin(), diffusers[i].end(), 0.0f);
        lineIndex[i] = diffuserIndex[i] = 0;
        dampingStates[i] = readStates[i] = tapStates[i] = 0.0f;
    }
    motion = 0.0f;
    motionHold = 0;
    std::fill (decorrelator.begin(), decorrelator.end(), 0.0f);
    decorrelatorIndex = 0;
    restartLfo();
}

bool ReverbNetwork::placeLines() noexcept
{
    const ReverbModeShape shape = reverbModeShape (mode);
    const double sizeFactor = size * shape.sizeScale + shape.sizeBase;
    const double swing = modulationDepth * modulationScale;
    placedSize = size;
    allPassReadsDue = true;
    if (useAvxKernels)
        return placeLinesAvx (sizeFactor, swing, baseLengths, lineSizes, kTapShares, effectiveLengths, readDelayValues,
                              tapPositions);
    // Two lines to a register, each lane in the operations and order of the single-line rule.
    const __m128d one = _mm_set1_pd (1.0), half = _mm_set1_pd (0.5), two = _mm_set1_pd (2.0), four = _mm_set1_pd (4.0);
    __m128d moved = _mm_setzero_pd();
    for (int32_t i = 0; i < kLines; i += 2)
    {
        const __m128d n = _mm_load_pd (lineSizes + i);
        __m128d length = _mm_mul_pd (_mm_set1_pd (sizeFactor), _mm_loadu_pd (baseLengths + i));
        length = select (_mm_cmplt_pd (length, four), four, _mm_min_pd (length, _mm_sub_pd (n, four)));
        moved = _mm_or_pd (moved, _mm_cmpneq_pd (length, _mm_load_pd (effectiveLengths + i)));
        _mm_store_pd (effectiveLengths + i, length);
        const __m128d readDelay = _mm_max_pd (_mm_min_pd (wholeBelow (_mm_sub_pd (_mm_sub_pd (length, _mm_set1_pd (swing)), half)),
                                                          _mm_sub_pd (wholeBelow (_mm_add_pd (length, half)), two)),
                                              one);
        _mm_store_pd (readDelayValues + i, readDelay);

        __m128d tap = _mm_mul_pd (_mm_loadu_pd (kTapShares + i), length);
        tap = select (_mm_cmplt_pd (tap, one), one, _mm_min_pd (tap, _mm_sub_pd (n, two)));
        // The tap reads after the line's write: its whole part T is T - 1 samples before the newest.
        _mm_storeu_pd (tapPositions + i, _mm_sub_pd (tap, one));
    }
    return _mm_movemask_pd (moved) != 0;
}

void ReverbNetwork::placeAllPassReads() noexcept
{
    // t - 1 and back to t are exact for a tap t of 1 or more, so the tap and f = t - T are the
    // placed tap's.
    const __m128d one = _mm_set1_pd (1.0), half = _mm_set1_pd (0.5);
    for (int32_t i = 0; i < kLines; i += 2)
    {
        _mm_storel_epi64 (reinterpret_cast<__m128i*> (readDelays + i), _mm_cvttpd_epi32 (_mm_load_pd (readDelayValues + i)));
        const __m128d tap = _mm_add_pd (_mm_loadu_pd (tapPositions + i), one);
        const __m128d tapDelay = _mm_max_pd (_mm_sub_pd (wholeBelow (_mm_add_pd (tap, half)), one), one);
        _mm_storel_epi64 (reinterpret_cast<__m128i*> (tapDelays + i), _mm_cvttpd_epi32 (tapDelay));
        const __m128d fraction = _mm_sub_pd (tap, tapDelay);
        _mm_storel_pi (reinterpret_cast<__m64*> (tapCoefficients + i),
                       _mm_cvtpd_ps (_mm_div_pd (_mm_sub_pd (one, fraction), _mm_add_pd (one, fraction))));
    }
    readsFitRuns = *std::min_element (readDelays, readDelays + kLines) >= 8
                   && *std::min_element (tapDelays, tapDelays + kLines) >= 9;
    allPassReadsDue = false;
}

void ReverbNetwork::followSize() noexcept
{
    // The all-pass reads' whole delays and tap coefficients wait for the all-pass reads: while
    // the lengths move, the cubic reads alone are heard.
    if (size != placedSize && placeLines())
        motionHold = kMotionHoldSamples;
}

ReverbNetwork::DecayScales ReverbNetwork::decayScales (const ReverbModeShape& shape, __m128d decayTimes, float damping) const noexcept
{
    // t60 = std::max (0.05, decay time x scale), hfTime = std::max (0.02, ratio x t60) in each
    // lane: max (x, a) gives a where x is NaN, as std::max (a, x) does.
    const __m128d t60 = _mm_max_pd (_mm_mul_pd (decayTimes, _mm_set1_pd (shape.decayScale)), _mm_set1_pd (0.05));
    const double ratio = std::clamp (damping * shape.hfDecayScale, 0.05, 1.0);
    const __m128d hfTime = _mm_max_pd (_mm_mul_pd (_mm_set1_pd (ratio), t60), _mm_set1_pd (0.02));
    const __m128d rate = _mm_set1_pd (sampleRate);
    return { _mm_mul_pd (rate, t60), _mm_mul_pd (rate, hfTime) };
}

void ReverbNetwork::updateLines (bool following, bool readsWait) noexcept
{
    const bool moved = placeLines();
    if (! readsWait)
        placeAllPassReads();
    // The decay time in both lanes.
    const DecayScales scales = decayScales (reverbModeShape (mode), _mm_set1_pd (decay), dampingFactor);
    // Following a ramp, the exponents by one multiplication instead of a division.
    if (following)
    {
        if (! followGains (-3.0 / _mm_cvtsd_f64 (scales.gainDivisors), -3.0 / _mm_cvtsd_f64 (scales.hfDivisors)))
            designGains();
    }
    else
    {
        for (int32_t i = 0; i < kLines; i += 2)
        {
            const __m128d minus3Length = _mm_mul_pd (_mm_set1_pd (-3.0), _mm_load_pd (effectiveLengths + i));
            _mm_storeu_pd (gainExponents + i, _mm_div_pd (minus3Length, scales.gainDivisors));
            _mm_storeu_pd (hfExponents + i, _mm_div_pd (minus3Length, scales.hfDivisors));
        }
        designGains();
    }
    if (following && moved)
        motionHold = kMotionHoldSamples;
}

bool ReverbNetwork::followTwoSteps (const float (&sizes)[2], const float (&decays)[2], float damping, bool readsWait,
                                    float* secondGains, float* secondPoles) noexcept
{
    if (! useAvxKernels)
        return false;
    const ReverbModeShape shape = reverbModeShape (mode);
    ReverbTwoSteps steps { {}, {}, {}, modulationDepth * modulationScale, baseLengths, lineSizes, kTapShares,
                           effectiveLengths, readDelayValues, tapPositions };
    // The two steps' scalars side by side, one to a lane.
    const auto pair = [] (const float (&two)[2]) {
        return _mm_cvtps_pd (_mm_castsi128_ps (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (two))));
    };
    const DecayScales scales = decayScales (shape, pair (decays), damping);
    const __m128d minus3 = _mm_set1_pd (-3.0);
    _mm_storeu_pd (steps.sizeFactors, _mm_add_pd (_mm_mul_pd (pair (sizes), _mm_set1_pd (shape.sizeScale)), _mm_set1_pd (shape.sizeBase)));
    _mm_storeu_pd (steps.gainScales, _mm_div_pd (minus3, scales.gainDivisors));
    _mm_storeu_pd (steps.hfScales, _mm_div_pd (minus3, scales.hfDivisors));
    const ReverbStepsFollowed followed = followTwoStepsAvx (steps, gainSeries(), secondGains, secondPoles);
    if (! followed.carried)
        return false;
    size = placedSize = sizes[1];
    decay = decays[1];
    dampingFactor = damping;
    allPassReadsDue = true;
    gainsFromSeries = true;
    if (! readsWait)
        placeAllPassReads();
    if (followed.moved)
        motionHold = kMotionHoldSamples;
    return true;
}

ReverbGainSeries ReverbNetwork::gainSeries() noexcept
{
    return { gainExponents, anchorGainExponents, hfExponents,   anchorHfExponents, anchorGains,
             anchorHfGains, seriesSpan,          dampingCosine, feedbackGains,     dampingCoefficients };
}

void ReverbNetwork::setGains (const double* gains, const double* hfGains) noexcept
{
    for (int32_t i = 0; i < kLines; i += 2)
    {
        const __m128d g = _mm_loadu_pd (gains + i);
        const __m128d ratio = _mm_div_pd (_mm_loadu_pd (hfGains + i), _mm_max_pd (g, _mm_set1_pd (1e-12)));
        const __m128d q = _mm_min_pd (_mm_max_pd (ratio, _mm_set1_pd (0.001)), _mm_set1_pd (0.9999));
        const __m128 poles = _mm_cvtpd_ps (dampingPoles (q, dampingCosine));
        _mm_storel_pi (reinterpret_cast<__m64*> (dampingCoefficients + i), poles);
        _mm_storel_pi (reinterpret_cast<__m64*> (feedbackGains + i), _mm_cvtpd_ps (g));
    }
}

void ReverbNetwork::designGains() noexcept
{
    for (int32_t i = 0; i < kLines; ++i)
    {
        anchorGainExponents[i] = gainExponents[i];
        anchorHfExponents[i] = hfExponents[i];
        anchorGains[i] = std::pow (10.0, gainExponents[i]);
        anchorHfGains[i] = std::pow (10.0, hfExponents[i]);
    }
    setGains (anchorGains, anchorHfGains);
    gainsFromSeries = false;
}

bool ReverbNetwork::followGains (double gainScale, double hfScale) noexcept
{
    if (useAvxKernels)
    {
        if (! followGainsAvx (gainSeries(), effectiveLengths, gainScale, hfScale))
            return false;
        gainsFromSeries = true;
        return true;
    }
    // Two lines to a register: the exponents, their changes since the anchors, then the gains.
    __m128d gainSteps[kLines / 2], hfSteps[kLines / 2];
    const __m128d ln10 = _mm_set1_pd (kLn10), span = _mm_set1_pd (seriesSpan), magnitude = _mm_castsi128_pd (_mm_set1_epi64x (0x7fffffffffffffffLL));
    const __m128d gainScales = _mm_set1_pd (gainScale), hfScales = _mm_set1_pd (hfScale);
    __m128d within = _mm_castsi128_pd (_mm_set1_epi32 (-1));
    for (int32_t p = 0; p < kLines / 2; ++p)
    {
        const __m128d length = _mm_load_pd (effectiveLengths + 2 * p);
        const __m128d gainExponent = _mm_mul_pd (length, gainScales), hfExponent = _mm_mul_pd (length, hfScales);
        _mm_storeu_pd (gainExponents + 2 * p, gainExponent);
        _mm_storeu_pd (hfExponents + 2 * p, hfExponent);
        gainSteps[p] = _mm_mul_pd (ln10, _mm_sub_pd (gainExponent, _mm_loadu_pd (anchorGainExponents + 2 * p)));
        hfSteps[p] = _mm_mul_pd (ln10, _mm_sub_pd (hfExponent, _mm_loadu_pd (anchorHfExponents + 2 * p)));
        within = _mm_and_pd (within, _mm_and_pd (_mm_cmple_pd (_mm_and_pd (gainSteps[p], magnitude), span),
                                                 _mm_cmple_pd (_mm_and_pd (hfSteps[p], magnitude), span)));
    }
    if (_mm_movemask_pd (within) != 3)
        return false;
    __m128 gainsOf[2], hfGainsOf[2];
    for (int32_t h = 0; h < 2; ++h)
    {
        const auto carried = [] (const double* anchors, __m128d step) { return _mm_cvtpd_ps (_mm_mul_pd (_mm_loadu_pd (anchors), expSeries (step))); };
        gainsOf[h] = _mm_movelh_ps (carried (anchorGains + 4 * h, gainSteps[2 * h]), carried (anchorGains + 4 * h + 2, gainSteps[2 * h + 1]));
        hfGainsOf[h] = _mm_movelh_ps (carried (anchorHfGains + 4 * h, hfSteps[2 * h]), carried (anchorHfGains + 4 * h + 2, hfSteps[2 * h + 1]));
    }
    // The damping poles as designGains finds them, here in single precision four to a register,
    // by a form that loses no digits where the double-precision form cancels:
    // (h - sqrt (h^2 - e^2)) / e = e / (h + sqrt (h^2 - e^2)), h^2 - e^2 = q^2 (1 - c) (2 - q^2 (1 + c)).
    const __m128 one = _mm_set1_ps (1.0f), zero = _mm_setzero_ps();
    const __m128 c = _mm_set1_ps (static_cast<float> (dampingCosine));
    for (int32_t h = 0; h < kLines; h += 4)
    {
        const __m128 g = gainsOf[h / 4];
        const __m128 ratio = _mm_div_ps (hfGainsOf[h / 4], _mm_max_ps (g, _mm_set1_ps (1e-12f)));
        const __m128 q = _mm_min_ps (_mm_max_ps (ratio, _mm_set1_ps (0.001f)), _mm_set1_ps (0.9999f));
        const __m128 q2 = _mm_mul_ps (q, q);
        const __m128 e = _mm_sub_ps (one, q2);
        const __m128 hh = _mm_sub_ps (one, _mm_mul_ps (c, q2));
        const __m128 root = _mm_mul_ps (_mm_mul_ps (q2, _mm_sub_ps (one, c)), _mm_sub_ps (_mm_set1_ps (2.0f), _mm_mul_ps (q2, _mm_add_ps (one, c))));
        const __m128 a = _mm_div_ps (e, _mm_add_ps (hh, _mm_sqrt_ps (_mm_max_ps (root, zero))));
        const __m128 valid = _mm_and_ps (_mm_cmpgt_ps (e, _mm_set1_ps (1e-9f)), _mm_cmpgt_ps (root, zero));
        _mm_store_ps (dampingCoefficients + h, _mm_and_ps (valid, _mm_min_ps (a, _mm_set1_ps (0.98f))));
        _mm_store_ps (feedbackGains + h, g);
    }
    gainsFromSeries = true;
    return true;
}

void ReverbNetwork::readCubic (const double* ages, float* out) const noexcept
{
    if (useAvxKernels)
    {
        readCubicLinesAvx (lineStarts, lineLengths, lineIndex, ages, out);
        return;
    }
    for (int32_t h = 0; h < kLines; h += 4)
    {
        // Whole and fractional parts of the four ages, two to a register.
        alignas (16) int32_t wholes[4];
        __m128 fractionPairs[2];
        for (int32_t p = 0; p < 2; ++p)
        {
            const __m128d age = _mm_max_pd (_mm_loadu_pd (ages + h + 2 * p), _mm_set1_pd (1.0));
            const __m128i whole = _mm_cvttpd_epi32 (age);
            _mm_storel_epi64 (reinterpret_cast<__m128i*> (wholes + 2 * p), whole);
            fractionPairs[p] = _mm_cvtpd_ps (_mm_sub_pd (age, _mm_cvtepi32_pd (whole)));
        }
        const __m128 mu = _mm_movelh_ps (fractionPairs[0], fractionPairs[1]);
        // Per line the four points at ages whole + 2 down to whole - 1, oldest first, as they
        // lie in the buffer; then transposed to one register per point.
        __m128 points[4];
        for (int32_t j = 0; j < 4; ++j)
        {
            const int32_t i = h + j;
            const int32_t size = lineLengths[i];
            const float* buffer = lines[i].data();
            int32_t oldest = lineIndex[i] - wholes[j] - 3;
            if (oldest < 0)
                oldest += size;
            if (oldest + 3 < size)
                points[j] = _mm_loadu_ps (buffer + oldest);
            else
                points[j] = _mm_setr_ps (buffer[oldest], buffer[(oldest + 1) % size], buffer[(oldest + 2) % size],
                                         buffer[(oldest + 3) % size]);
        }
        _MM_TRANSPOSE4_PS (points[0], points[1], points[2], points[3]);
        // Catmull-Rom weights of the points at ages whole + 2, + 1, whole and whole - 1 for a
        // position mu past whole.
        const __m128 mu2 = _mm_mul_ps (mu, mu);
        const __m128 half = _mm_set1_ps (0.5f), onePointFive = _mm_set1_ps (1.5f);
        const __m128 w2 = _mm_mul_ps (mu2, _mm_sub_ps (_mm_mul_ps (half, mu), half));
        const __m128 w1 = _mm_mul_ps (mu, _mm_add_ps (half, _mm_mul_ps (mu, _mm_sub_ps (_mm_set1_ps (2.0f), _mm_mul_ps (onePointFive, mu)))));
        const __m128 w0 = _mm_add_ps (_mm_set1_ps (1.0f), _mm_mul_ps (mu2, _mm_sub_ps (_mm_mul_ps (onePointFive, mu), _mm_set1_ps (2.5f))));
        const __m128 wYounger = _mm_mul_ps (mu, _mm_sub_ps (_mm_mul_ps (mu, _mm_sub_ps (_mm_set1_ps (1.0f), _mm_mul_ps (half, mu))), half));
        const __m128 sum = _mm_add_ps (_mm_add_ps (_mm_mul_ps (w2, points[0]), _mm_mul_ps (w1, points[1])),
                                       _mm_add_ps (_mm_mul_ps (w0, points[2]), _mm_mul_ps (wYounger, points[3])));
        _mm_storeu_ps (out + h, sum);
    }
}

void ReverbNetwork::diffuse (float* x, int32_t n) noexcept
{
    // Stage by stage over the samples: within a stage one sample's result does not wait for the
    // previous one's. Between two wraps of its index a stage reads and writes each slot once, so
    // four samples (eight with the eight-lane kernels) run side by side, each with its own slot.
    if (useAvxKernels)
    {
        float* stages[kLines];
        for (int32_t j = 0; j < kLines; ++j)
            stages[j] = diffusers[j].data();
        diffuseAvx (stages, diffuserLengths, diffuserIndex, kLines, x, n);
        return;
    }
    const __m128 gain = _mm_set1_ps (0.7f);
    for (int32_t j = 0; j < kLines; ++j)
    {
        float* const buffer = diffusers[j].data();
        const int32_t size = diffuserLengths[j];
        int32_t w = diffuserIndex[j];
        for (int32_t i = 0; i < n;)
        {
            const int32_t end = i + std::min (n - i, size - w);
            for (; i + 4 <= end; i += 4, w += 4)
            {
                const __m128 in = _mm_loadu_ps (x + i);
                const __m128 v = _mm_sub_ps (_mm_loadu_ps (buffer + w), _mm_mul_ps (gain, in));
                _mm_storeu_ps (buffer + w, _mm_add_ps (_mm_mul_ps (gain, v), in));
                _mm_storeu_ps (x + i, v);
            }
            for (; i < end; ++i, ++w)
            {
                float& slot = buffer[w];
                const float v = slot - 0.7f * x[i];
                slot = 0.7f * v + x[i];
                x[i] = v;
            }
            if (w == size)
                w = 0;
        }
        diffuserIndex[j] = w;
    }
}

void ReverbNetwork::process (float input, float& wetL, float& wetR) noexcept
{
    // The diffuser's eight all-passes for the one sample, as diffuse takes them.
    float x = input;
    for (int32_t j = 0; j < kLines; ++j)
    {
        float& slot = diffusers[j][static_cast<size_t> (diffuserIndex[j])];
        const float v = slot - 0.7f * x;
        slot = 0.7f * v + x;
        x = v;
        advance (diffuserIndex[j], diffuserLengths[j]);
    }
    stepLfo();
    processLines (x, lfoCos, lfoSin, wetL, wetR);
}

void ReverbNetwork::readBehind (const int32_t* delays, __m128 (&at)[2], __m128 (&behind)[2]) const noexcept
{
    // Straight into registers: stored one by one and loaded four at a time, the samples would
    // wait for the stores. Each line's two samples are neighbours, read together unless the
    // pair straddles the buffer's start.
    const auto pairOf = [this, delays] (int32_t i)
    {
        const float* buffer = lines[i].data();
        const int32_t k = wrapBack (lineIndex[i] - delays[i], lines[i].size());
        if (k > 0)
        {
            double pair;   // behind, at
            std::memcpy (&pair, buffer + k - 1, sizeof pair);
            return _mm_castpd_ps (_mm_set_sd (pair));
        }
        return _mm_setr_ps (buffer[lines[i].size() - 1], buffer[0], 0.0f, 0.0f);
    };
    for (int32_t h = 0; h < 2; ++h)
    {
        const int32_t i = 4 * h;
        const __m128 first = _mm_unpacklo_ps (pairOf (i), pairOf (i + 1));       // behind 0, 1, at 0, 1
        const __m128 second = _mm_unpacklo_ps (pairOf (i + 2), pairOf (i + 3));  // behind 2, 3, at 2, 3
        behind[h] = _mm_movelh_ps (first, second);
        at[h] = _mm_movehl_ps (second, first);
    }
}

void ReverbNetwork::blendCubicReads (__m128 (&reads)[2], float share, double cosTheta, double sinTheta) const noexcept
{
    // The all-pass read of a line lies D + max (0.25, delay - D) samples before the sample about
    // to be written, so that many less one before the newest.
    const double swing = modulationDepth * modulationScale;
    alignas (16) float cubic[kLines];
    if (useAvxKernels)
        readModulatedCubicLinesAvx (lineStarts, lineLengths, lineIndex, effectiveLengths, readDelayValues, kSines, kCosines,
                                    swing, cosTheta, sinTheta, cubic);
    else
    {
        double ages[kLines];
        for (int32_t i = 0; i < kLines; ++i)
        {
            const double delay = effectiveLengths[i] + swing * (cosTheta * kSines[i] + sinTheta * kCosines[i]);
            ages[i] = std::max (readDelayValues[i] + 0.25, delay) - 1.0;
        }
        readCubic (ages, cubic);
    }
    const __m128 k = _mm_set1_ps (share);
    for (int32_t h = 0; h < 2; ++h)
        reads[h] = share < 1.0f ? _mm_add_ps (reads[h], _mm_mul_ps (_mm_sub_ps (_mm_load_ps (cubic + 4 * h), reads[h]), k))
                                : _mm_load_ps (cubic + 4 * h);
}

void ReverbNetwork::blendCubicTaps (float* taps, float share) const noexcept
{
    alignas (16) float cubic[kLines];
    readCubic (tapPositions, cubic);
    for (int32_t i = 0; i < kLines; ++i)
        taps[i] = share < 1.0f ? taps[i] + (cubic[i] - taps[i]) * share : cubic[i];
}

void ReverbNetwork::lfoExactly (double phase, double& c, double& s) noexcept
{
    const double theta = 2.0 * kPi * phase;
    c = std::cos (theta);
    s = std::sin (theta);
}

float ReverbNetwork::motionShare() noexcept
{
    if (motionHold > 0)
    {
        --motionHold;
        motion = std::min (1.0f, motion + kMotionStep);
    }
    else
        motion = std::max (0.0f, motion - kMotionStep);
    return motion * motion * (3.0f - 2.0f * motion);
}

void ReverbNetwork::processLines (float diffused, double cosTheta, double sinTheta, float& wetL, float& wetR) noexcept
{
    const float share = motionHold > 0 || motion > 0.0f ? motionShare() : 0.0f;
    // While the lengths move and the cubic reads carry the whole signal, the all-pass reads are
    // not heard: they rest, and run again from the first sample the lengths stand still. Their
    // memories then settle (by at least 0.6 a sample) long before the hold ends and they fade
    // back in.
    const bool allPass = share < 1.0f || motionHold < kMotionHoldSamples - 1;

    // The eight lines run side by side, four to a register; every lane does the arithmetic of
    // its line in the order the single-line form does, so the results are the same bit for bit.
    const double swing = modulationDepth * modulationScale;

    __m128 o[2] {};
    if (allPass)
    {
        if (allPassReadsDue)
            placeAllPassReads();
        // Interpolator coefficients of the modulated reads, in double precision.
        alignas (16) float eta[kLines];
        const __m128d c = _mm_set1_pd (cosTheta), sn = _mm_set1_pd (sinTheta), sw = _mm_set1_pd (swing);
        const __m128d quarter = _mm_set1_pd (0.25), one = _mm_set1_pd (1.0);
        for (int32_t i = 0; i < kLines; i += 4)
        {
            __m128 halves[2];
            for (int32_t h = 0; h < 2; ++h)
            {
                const int32_t at = i + 2 * h;
                const __m128d mod = _mm_add_pd (_mm_mul_pd (c, _mm_load_pd (kSines + at)), _mm_mul_pd (sn, _mm_load_pd (kCosines + at)));
                const __m128d delay = _mm_add_pd (_mm_load_pd (effectiveLengths + at), _mm_mul_pd (sw, mod));
                const __m128d fraction = _mm_max_pd (_mm_sub_pd (delay, _mm_load_pd (readDelayValues + at)), quarter);
                halves[h] = _mm_cvtpd_ps (_mm_div_pd (_mm_sub_pd (one, fraction), _mm_add_pd (one, fraction)));
            }
            _mm_store_ps (eta + i, _mm_movelh_ps (halves[0], halves[1]));
        }

        __m128 now[2], before[2];
        readBehind (readDelays, now, before);
        for (int32_t h = 0; h < 2; ++h)
        {
            const __m128 e = _mm_load_ps (eta + 4 * h);
            const __m128 z = _mm_load_ps (readStates + 4 * h);
            o[h] = _mm_sub_ps (_mm_add_ps (_mm_mul_ps (e, now[h]), before[h]), _mm_mul_ps (e, z));
            _mm_store_ps (readStates + 4 * h, o[h]);
        }
    }
    if (share > 0.0f)
        blendCubicReads (o, share, cosTheta, sinTheta);

    // The Hadamard mix: butterflies of strides 1, 2 and 4.
    __m128 y[2];
    for (int32_t h = 0; h < 2; ++h)
    {
        const __m128 v = o[h];
        const __m128 swapped = _mm_shuffle_ps (v, v, _MM_SHUFFLE (2, 3, 0, 1));
        const __m128 sum = _mm_add_ps (v, swapped);       // lanes 0 and 2: y0 + y1, y2 + y3
        const __m128 difference = _mm_sub_ps (swapped, v); // lanes 1 and 3: y0 - y1, y2 - y3
        const __m128 pairs = _mm_shuffle_ps (sum, difference, _MM_SHUFFLE (3, 1, 2, 0));
        const __m128 stride1 = _mm_shuffle_ps (pairs, pairs, _MM_SHUFFLE (3, 1, 2, 0));
        const __m128 low = _mm_movelh_ps (stride1, stride1), high = _mm_movehl_ps (stride1, stride1);
        y[h] = _mm_movelh_ps (_mm_add_ps (low, high), _mm_sub_ps (low, high));
    }
    const __m128 y0 = _mm_add_ps (y[0], y[1]);
    const __m128 y1 = _mm_sub_ps (y[0], y[1]);

    alignas (16) float written[kLines];
    {
        const __m128 one = _mm_set1_ps (1.0f), scale = _mm_set1_ps (0.35355338f), input = _mm_set1_ps (diffused);
        const __m128 ys[2] = { y0, y1 };
        for (int32_t h = 0; h < 2; ++h)
        {
            const __m128 a = _mm_load_ps (dampingCoefficients + 4 * h);
            const __m128 g = _mm_load_ps (feedbackGains + 4 * h);
            const __m128 s = _mm_add_ps (_mm_mul_ps (_mm_sub_ps (one, a), _mm_mul_ps (_mm_mul_ps (g, ys[h]), scale)),
                                         _mm_mul_ps (a, _mm_load_ps (dampingStates + 4 * h)));
            _mm_store_ps (dampingStates + 4 * h, s);
            _mm_store_ps (written + 4 * h, _mm_add_ps (input, s));
        }
    }
    for (int32_t i = 0; i < kLines; ++i)
        lines[i][static_cast<size_t> (lineIndex[i])] = written[i];
    for (int32_t h = 0; h < kLines; h += 4)
    {
        auto* const at = reinterpret_cast<__m128i*> (lineIndex + h);
        const __m128i next = _mm_add_epi32 (_mm_load_si128 (at), _mm_set1_epi32 (1));
        const __m128i wrapped = _mm_cmpeq_epi32 (next, _mm_load_si128 (reinterpret_cast<const __m128i*> (lineLengths + h)));
        _mm_store_si128 (at, _mm_andnot_si128 (wrapped, next));
    }

    alignas (16) float reads[kLines], taps[kLines];
    _mm_store_ps (reads, o[0]);
    _mm_store_ps (reads + 4, o[1]);
    if (allPass)
    {
        __m128 now[2], before[2];
        readBehind (tapDelays, now, before);
        for (int32_t h = 0; h < 2; ++h)
        {
            const __m128 e = _mm_load_ps (tapCoefficients + 4 * h);
            const __m128 tap = _mm_sub_ps (_mm_add_ps (_mm_mul_ps (e, now[h]), before[h]), _mm_mul_ps (e, _mm_load_ps (tapStates + 4 * h)));
            _mm_store_ps (tapStates + 4 * h, tap);
            _mm_store_ps (taps + 4 * h, tap);
        }
    }
    if (share > 0.0f)
        blendCubicTaps (taps, share);

    // The output sums in line order, as the single-line form adds them.
    float left = 0.0f, right = 0.0f;
    for (int32_t i = 0; i < kLines; i += 2)
    {
        left += reads[i];
        left -= reads[i + 1];
        right += taps[i];
        right -= taps[i + 1];
    }
    wetL = left * 0.35f;
    wetR = decorrelate (right) * 0.35f;
}

void ReverbNetwork::processLinesBlock (const float* diffused, const double* cosines, const double* sines, int32_t n,
                                       float* wetL, float* wetR) noexcept
{
    int32_t i = 0;
    // Sample by sample without the eight-lane kernels, while the cubic reads fade out, or with
    // lines too short for runs.
    for (; i < n && ! readyForEightLanes(); ++i)
        processLines (diffused[i], cosines[i], sines[i], wetL[i], wetR[i]);
    if (i < n)
        runSteady (diffused + i, cosines + i, sines + i, n - i, wetL + i, wetR + i);
}

bool ReverbNetwork::readyForEightLanes() noexcept
{
    if (! useAvxKernels || motionHold > 0 || motion > 0.0f)
        return false;
    if (allPassReadsDue)
        placeAllPassReads();
    return readsFitRuns;
}

void ReverbNetwork::runSteady (const float* diffused, const double* cosines, const double* sines, int32_t n, float* wetL,
                               float* wetR) noexcept
{
    const ReverbLinesAvxState state { lineStarts,       lineLengths,     lineIndex,           readDelays,
                                      effectiveLengths, readDelayValues, kSines,              kCosines,
                                      modulationDepth * modulationScale, feedbackGains,       dampingCoefficients,
                                      dampingStates,    readStates,      tapDelays,           tapCoefficients,
                                      tapStates };
    runLinesAvx (state, diffused, cosines, sines, n, wetL, wetR);
    finishSums (wetL, wetR, n);
}

int32_t ReverbNetwork::processMovingLines (const float* sizes, const float* gains, const float* poles, int32_t stride,
                                           const float* diffused, const double* cosines, const double* sines, int32_t n,
                                           float* wetL, float* wetR) noexcept
{
    // With the share at 1, a sample whose size moves the lengths holds the cubic reads anew and
    // leaves the share at 1 and the all-pass reads resting: every such sample takes the same way.
    if (! useAvxKernels || motion != 1.0f)
        return 0;
    const ReverbModeShape shape = reverbModeShape (mode);
    const ReverbMovingLinesAvxState state { lineStarts,       lineLengths,     lineIndex,    baseLengths,
                                            lineSizes,        kTapShares,      kSines,       kCosines,
                                            modulationDepth * modulationScale, shape.sizeScale, shape.sizeBase,
                                            effectiveLengths, readDelayValues, tapPositions, dampingStates };
    const int32_t ran = runMovingLinesAvx (state, sizes, gains, poles, stride, diffused, cosines, sines, n, wetL, wetR);
    if (ran == 0)
        return 0;
    placedSize = sizes[stride * (ran - 1)];
    allPassReadsDue = true;
    motionHold = kMotionHoldSamples - 1;
    finishSums (wetL, wetR, ran);
    return ran;
}

void ReverbNetwork::finishSums (float* wetL, float* wetR, int32_t n) noexcept
{
    // The decorrelator as the diffuser's stages run: between two wraps of its index it reads and
    // writes each slot once, so four samples run side by side, each with its own slot.
    const __m128 gain = _mm_set1_ps (0.6f), scale = _mm_set1_ps (0.35f);
    float* const slots = decorrelator.data();
    const int32_t size = static_cast<int32_t> (decorrelator.size());
    int32_t at = decorrelatorIndex;
    for (int32_t i = 0; i < n;)
    {
        const int32_t end = size == 0 ? n : i + std::min (n - i, size - at);
        for (; i + 4 <= end; i += 4)
        {
            _mm_storeu_ps (wetL + i, _mm_mul_ps (_mm_loadu_ps (wetL + i), scale));
            __m128 right = _mm_loadu_ps (wetR + i);
            if (size > 0)
            {
                const __m128 v = _mm_sub_ps (_mm_loadu_ps (slots + at), _mm_mul_ps (gain, right));
                _mm_storeu_ps (slots + at, _mm_add_ps (_mm_mul_ps (gain, v), right));
                right = v;
                at += 4;
            }
            _mm_storeu_ps (wetR + i, _mm_mul_ps (right, scale));
        }
        for (; i < end; ++i)
        {
            wetL[i] *= 0.35f;
            wetR[i] = (size > 0 ? decorrelateAt (slots[at++], wetR[i]) : wetR[i]) * 0.35f;
        }
        if (at == size)
            at = 0;
    }
    decorrelatorIndex = at;
}

float ReverbNetwork::decorrelate (float right) noexcept
{
    if (decorrelator.empty())
        return right;
    const float v = decorrelateAt (decorrelator[static_cast<size_t> (decorrelatorIndex)], right);
    advance (decorrelatorIndex, static_cast<int32_t> (decorrelator.size()));
    return v;
}

uint64_t ReverbNetwork::floatCount() const noexcept
{
    uint64_t count = decorrelator.capacity();
    for (int32_t i = 0; i < kLines; ++i)
        count += lines[i].capacity() + diffusers[i].capacity();
    return count;
}
