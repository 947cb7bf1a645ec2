#include "fx/reverb/ReverbNetwork.h"

#include <algorithm>
#include <cmath>

#include <emmintrin.h>

namespace
{
constexpr double kPi = 3.141592653589793;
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

void advance (int32_t& index, size_t size) noexcept
{
    if (++index >= static_cast<int32_t> (size))
        index = 0;
}

int32_t wrapBack (int32_t index, size_t size) noexcept
{
    return index < 0 ? index + static_cast<int32_t> (size) : index;
}

// The one-pole low-pass pole whose gain at 4 kHz is the ratio q of the high-frequency gain to
// the broadband gain; c is the cosine of 4 kHz's angle per sample.
float dampingPole (double q, double c) noexcept
{
    const double q2 = q * q;
    const double e = 1.0 - q2;
    if (e <= 1e-9)
        return 0.0f;
    const double h = 1.0 - c * q2;
    const double i = h * h - e * e;
    if (i <= 0.0)
        return 0.0f;
    const double a = (h - std::sqrt (i)) / e;
    return a < 0.0 ? 0.0f : static_cast<float> (std::min (a, 0.98));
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
    modulationScale = newSampleRate / 48000.0 * 3.0;
    dampingCosine = std::cos (2.0 * kPi * 4000.0 / newSampleRate);
    for (int32_t i = 0; i < kLines; ++i)
    {
        zeroSized (lines[i], std::ceil (kLineBaseMs[i] * 3.2 * 0.001 * newSampleRate) + 8.0);
        baseLengths[i] = kLineBaseMs[i] * 0.001 * newSampleRate;
        zeroSized (diffusers[i], std::ceil (kDiffuserMs[i] * 0.001 * newSampleRate) + 2.0);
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
    std::fill (decorrelator.begin(), decorrelator.end(), 0.0f);
    decorrelatorIndex = 0;
    lfoPhase = 0.0;
}

void ReverbNetwork::updateLines() noexcept
{
    const ReverbModeShape shape = reverbModeShape (mode);
    const double t60 = std::max (0.05, decay * shape.decayScale);
    const double sizeFactor = size * shape.sizeScale + shape.sizeBase;
    const double swing = modulationDepth * modulationScale;
    for (int32_t i = 0; i < kLines; ++i)
    {
        const double n = static_cast<double> (lines[i].size());
        double length = sizeFactor * baseLengths[i];
        length = length < 4.0 ? 4.0 : std::min (length, n - 4.0);
        effectiveLengths[i] = length;
        readDelays[i] = static_cast<int32_t> (std::max (1.0, std::min (std::floor (length - swing - 0.5),
                                                                        std::floor (length + 0.5) - 2.0)));
        readDelayValues[i] = readDelays[i];

        double tap = (0.29 + 0.07 * i) * length;
        tap = tap < 1.0 ? 1.0 : std::min (tap, n - 2.0);
        tapDelays[i] = static_cast<int32_t> (std::max (1.0, std::floor (tap + 0.5) - 1.0));
        const double fraction = tap - tapDelays[i];
        tapCoefficients[i] = static_cast<float> ((1.0 - fraction) / (1.0 + fraction));

        const double g = std::pow (10.0, -3.0 * length / (sampleRate * t60));
        feedbackGains[i] = static_cast<float> (g);
        const double ratio = std::clamp (dampingFactor * shape.hfDecayScale, 0.05, 1.0);
        const double hfTime = std::max (0.02, ratio * t60);
        const double gHf = std::pow (10.0, -3.0 * length / (sampleRate * hfTime));
        const double q = std::clamp (gHf / std::max (1e-12, g), 0.001, 0.9999);
        dampingCoefficients[i] = dampingPole (q, dampingCosine);
    }
}

void ReverbNetwork::diffuse (float* x, int32_t n) noexcept
{
    // Stage by stage over the samples: within a stage one sample's result does not wait for the
    // previous one's, so the loop is not one long chain of dependent steps.
    for (int32_t j = 0; j < kLines; ++j)
    {
        float* const buffer = diffusers[j].data();
        const int32_t size = static_cast<int32_t> (diffusers[j].size());
        int32_t w = diffuserIndex[j];
        for (int32_t i = 0; i < n; ++i)
        {
            float& slot = buffer[w];
            const float v = slot - 0.7f * x[i];
            slot = 0.7f * v + x[i];
            x[i] = v;
            if (++w >= size)
                w = 0;
        }
        diffuserIndex[j] = w;
    }
}

void ReverbNetwork::process (float input, float& wetL, float& wetR) noexcept
{
    diffuse (&input, 1);
    processLines (input, wetL, wetR);
}

void ReverbNetwork::processLines (float diffused, float& wetL, float& wetR) noexcept
{
    // The eight lines run side by side, four to a register; every lane does the arithmetic of
    // its line in the order the single-line form does, so the results are the same bit for bit.
    lfoPhase += 0.17 / sampleRate;
    if (lfoPhase >= 1.0)
        lfoPhase -= 1.0;
    const double theta = 2.0 * kPi * lfoPhase;
    const double cosTheta = std::cos (theta);
    const double sinTheta = std::sin (theta);
    const double swing = modulationDepth * modulationScale;

    // Interpolator coefficients of the modulated reads, in double precision.
    alignas (16) float eta[kLines];
    {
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
    }

    alignas (16) float now[kLines], before[kLines];
    for (int32_t i = 0; i < kLines; ++i)
    {
        const float* buffer = lines[i].data();
        const int32_t k = wrapBack (lineIndex[i] - readDelays[i], lines[i].size());
        now[i] = buffer[k];
        before[i] = buffer[wrapBack (k - 1, lines[i].size())];
    }
    __m128 o[2];
    for (int32_t h = 0; h < 2; ++h)
    {
        const __m128 e = _mm_load_ps (eta + 4 * h);
        const __m128 z = _mm_load_ps (readStates + 4 * h);
        o[h] = _mm_sub_ps (_mm_add_ps (_mm_mul_ps (e, _mm_load_ps (now + 4 * h)), _mm_load_ps (before + 4 * h)), _mm_mul_ps (e, z));
        _mm_store_ps (readStates + 4 * h, o[h]);
    }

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
    {
        lines[i][static_cast<size_t> (lineIndex[i])] = written[i];
        advance (lineIndex[i], lines[i].size());
    }

    for (int32_t i = 0; i < kLines; ++i)
    {
        const float* buffer = lines[i].data();
        const int32_t k = wrapBack (lineIndex[i] - tapDelays[i], lines[i].size());
        now[i] = buffer[k];
        before[i] = buffer[wrapBack (k - 1, lines[i].size())];
    }
    alignas (16) float reads[kLines], taps[kLines];
    _mm_store_ps (reads, o[0]);
    _mm_store_ps (reads + 4, o[1]);
    for (int32_t h = 0; h < 2; ++h)
    {
        const __m128 e = _mm_load_ps (tapCoefficients + 4 * h);
        const __m128 tap = _mm_sub_ps (_mm_add_ps (_mm_mul_ps (e, _mm_load_ps (now + 4 * h)), _mm_load_ps (before + 4 * h)),
                                       _mm_mul_ps (e, _mm_load_ps (tapStates + 4 * h)));
        _mm_store_ps (tapStates + 4 * h, tap);
        _mm_store_ps (taps + 4 * h, tap);
    }

    // The output sums in line order, as the single-line form adds them.
    float left = 0.0f, right = 0.0f;
    for (int32_t i = 0; i < kLines; i += 2)
    {
        left += reads[i];
        left -= reads[i + 1];
        right += taps[i];
        right -= taps[i + 1];
    }
    if (! decorrelator.empty())
    {
        float& slot = decorrelator[static_cast<size_t> (decorrelatorIndex)];
        const float v = slot - 0.6f * right;
        slot = 0.6f * v + right;
        right = v;
        advance (decorrelatorIndex, decorrelator.size());
    }
    wetL = left * 0.35f;
    wetR = right * 0.35f;
}

uint64_t ReverbNetwork::floatCount() const noexcept
{
    uint64_t count = decorrelator.capacity();
    for (int32_t i = 0; i < kLines; ++i)
        count += lines[i].capacity() + diffusers[i].capacity();
    return count;
}
