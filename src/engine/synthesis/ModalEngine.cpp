#include "engine/synthesis/ModalEngine.h"

#include "engine/core/TanhSpan.h"

#include <xmmintrin.h>

const float ModalEngine::kRatios[kStructureCount][kMaxModes] = {
    // Bar
    { 1.0f, 2.756f, 5.404f, 8.933f, 13.344f, 18.638f, 24.814f, 31.873f, 39.815f, 48.64f, 58.347f,
      68.938f, 80.411f, 92.767f, 106.006f, 120.128f, 135.133f, 151.021f, 167.792f, 185.446f,
      203.983f, 223.403f, 243.706f, 264.892f, 286.961f, 309.913f, 333.748f, 358.466f, 384.067f,
      410.551f, 437.918f, 466.168f },
    // Membrane
    { 1.0f, 1.593f, 2.135f, 2.295f, 2.653f, 2.917f, 3.155f, 3.5f, 3.598f, 3.652f, 4.06f, 4.154f,
      4.23f, 4.601f, 4.832f, 5.0f, 5.412f, 5.5f, 5.65f, 6.0f, 6.209f, 6.4f, 6.78f, 7.0f, 7.2f, 7.5f,
      7.8f, 8.1f, 8.4f, 8.7f, 9.0f, 9.3f },
    // Tube
    { 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f, 10.0f, 11.0f, 12.0f, 13.0f, 14.0f, 15.0f,
      16.0f, 17.0f, 18.0f, 19.0f, 20.0f, 21.0f, 22.0f, 23.0f, 24.0f, 25.0f, 26.0f, 27.0f, 28.0f,
      29.0f, 30.0f, 31.0f, 32.0f },
    // Bowl
    { 1.0f, 2.0f, 3.01f, 4.17f, 5.43f, 6.79f, 8.21f, 9.7f, 11.23f, 12.81f, 14.43f, 16.09f, 17.78f,
      19.5f, 21.25f, 23.03f, 24.83f, 26.66f, 28.51f, 30.38f, 32.27f, 34.18f, 36.11f, 38.06f, 40.03f,
      42.01f, 44.01f, 46.03f, 48.06f, 50.11f, 52.17f, 54.25f },
    // String
    { 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f, 10.0f, 11.0f, 12.0f, 13.0f, 14.0f, 15.0f,
      16.0f, 17.0f, 18.0f, 19.0f, 20.0f, 21.0f, 22.0f, 23.0f, 24.0f, 25.0f, 26.0f, 27.0f, 28.0f,
      29.0f, 30.0f, 31.0f, 32.0f },
};

const float ModalEngine::kDecayScale[kMaterialCount] = { 0.35f, 2.6f, 1.8f, 0.55f, 0.22f };
const float ModalEngine::kDampingScale[kMaterialCount] = { 1.6f, 0.45f, 0.3f, 2.2f, 1.9f };

void ModalEngine::computeModeShapes() noexcept
{
    const float* ratios = kRatios[structure];
    const float c = kDecayScale[material];
    const float b = kDampingScale[material];
    const float baseDecay = (decay * decay * 7.95f + 0.05f) * c; // seconds
    const float decayExponent = -((damping * 2.2f + 0.3f) * b);
    const float gainExponent = -(2.2f - 1.9f * brightness);

    for (int j = 0; j < modeCount; ++j)
    {
        const float m = static_cast<float> (j + 1);
        const float l = (ratios[j] - m) * inharmonic + m;
        modeRatio[j] = l;
        // A fixed pseudo-random detune of up to 6 % at full spread.
        modeDetune[j] = std::sin (static_cast<float> (j) * 12.9898f) * spread * 0.06f + 1.0f;

        // Higher modes die faster, more so with damping and for materials with a larger b.
        const float t = std::pow (l, decayExponent) * baseDecay;
        const float r = std::exp (-1.0f / (std::max (t, 0.002f) * sampleRate));
        modeRadius[j] = r;
        modeBowTerm[j] = 2.0f * std::sqrt (std::max (1.0f - r * r, 1e-12f));
        modeShapeGain[j] = std::fabs (std::sin (l * 3.1415927f * excitePos)) * std::pow (l, gainExponent);
    }
    shapedExcitePos = excitePos;
    shapeDirty = 0;
}

namespace
{
// cos x and sin x for 0 <= x < 0.08 by their Taylor series, to double precision.
void smallAngleCosSin (double x, double& c, double& s) noexcept
{
    const double x2 = x * x;
    c = 1.0 + x2 * (-1.0 / 2.0 + x2 * (1.0 / 24.0 + x2 * (-1.0 / 720.0 + x2 * (1.0 / 40320.0 + x2 * (-1.0 / 3628800.0 + x2 * (1.0 / 479001600.0))))));
    s = x * (1.0 + x2 * (-1.0 / 6.0 + x2 * (1.0 / 120.0 + x2 * (-1.0 / 5040.0 + x2 * (1.0 / 362880.0 + x2 * (-1.0 / 39916800.0))))));
}
} // namespace

void ModalEngine::setPrecise (int j, bool precise) noexcept
{
    if ((modePrecise[j] != 0) == precise)
        return;
    // A ringing mode keeps ringing across the switch.
    if (precise)
    {
        preciseState1[j] = state1[j];
        preciseState2[j] = state2[j];
        state1[j] = state2[j] = 0.0f;
    }
    else
    {
        state1[j] = static_cast<float> (preciseState1[j]);
        state2[j] = static_cast<float> (preciseState2[j]);
        preciseState1[j] = preciseState2[j] = 0.0;
        preciseInput[j] = preciseFeedback1[j] = preciseFeedback2[j] = 0.0;
    }
    modePrecise[j] = precise ? 1 : 0;
}

void ModalEngine::computeModes() noexcept
{
    if (shapeDirty || shapedExcitePos != excitePos)
        computeModeShapes();

    const float top = sampleRate * 0.5f * 0.98f;
    const double radiansPerHz = 2.0 * M_PI / static_cast<double> (sampleRate);
    preciseEnd = 0;
    float gainSum = 0.0f;
    float bowSum = 0.0f;
    int32_t active = 0;
    for (int j = 0; j < kMaxModes; ++j)
    {
        // Modes at or above 0.49 of the sample rate (or without a usable frequency) are switched
        // off rather than alias or go unstable. Modes beyond the mode count are silenced too, so
        // that no stale energy is kept in them: it would hold off the silence test and come back
        // when the count is raised again.
        const float f = j < modeCount ? modeDetune[j] * (modeRatio[j] * frequency) : 0.0f;
        if (! (f > 0.0f && f < top))
        {
            setPrecise (j, false);
            inputGain[j] = 0.0f;
            feedback1[j] = 0.0f;
            feedback2[j] = 0.0f;
            state1[j] = 0.0f;
            state2[j] = 0.0f;
            modeGain[j] = 0.0f;
            continue;
        }

        const float r = modeRadius[j];
        const float w = f * 6.2831855f / sampleRate;
        const float a1 = 2.0f * r * std::cos (w);
        const float a2 = -(r * r);
        modeGain[j] = modeShapeGain[j];

        // Where single precision cannot place the pole angle within kPreciseCents of the mode's
        // frequency, the mode runs in double precision.
        const double wd = static_cast<double> (f) * radiansPerHz;
        bool precise = false;
        double cosW = 0.0, sinW = 0.0;
        if (wd < kPreciseBelow)
        {
            // The pole angle t of the single-precision pair has cos t = a1 / (2 sqrt(-a2)); it is
            // off by more than the threshold when |cos t - cos w| > threshold x w sin w, tested
            // on the squares to spare the root and the division (cos t + cos w is about 2 here).
            smallAngleCosSin (wd, cosW, sinW);
            const double a1d = a1, radius2 = -static_cast<double> (a2);
            const double gap = a1d * a1d - 4.0 * radius2 * cosW * cosW;
            precise = std::fabs (gap) > kPreciseCents * (M_LN2 / 1200.0) * wd * sinW * 8.0 * radius2 * cosW;
        }
        setPrecise (j, precise);
        if (precise)
        {
            const double rd = r;
            preciseFeedback1[j] = 2.0 * rd * cosW;
            preciseFeedback2[j] = -(rd * rd);
            preciseInput[j] = sinW;
            inputGain[j] = feedback1[j] = feedback2[j] = 0.0f;
            preciseEnd = std::max (preciseEnd, (j + 2) & ~1);
        }
        else
        {
            feedback1[j] = a1;
            feedback2[j] = a2;
            inputGain[j] = std::sin (w);
        }

        gainSum += modeGain[j];
        bowSum += modeBowTerm[j];
        ++active;
    }

    outputGain = gainSum > 1e-6f ? 1.0f / gainSum : 1.0f;
    bowGain = active > 0 ? bowSum / static_cast<float> (active) : 1.0f;
    dirty = 0;

    const int32_t lastGroup = 4 * ((modeCount - 1) / 4);
    for (int k = 0; k < 4; ++k)
        laneMask[k] = lastGroup + k < modeCount ? -1 : 0;
}

void ModalEngine::render (int count, const float* frequencies, bool frequencyMoves, float* out) noexcept
{
    int i = 0;
    if (! frequencyMoves)
    {
        // The modes hold still over the span once they are up to date.
        setFrequency (frequencies[0]);
        if (dirty)
            computeModes();
        for (; i + 4 <= count; i += 4)
            fourRawSamples (out + i);
    }
    for (; i < count; ++i)
    {
        if (frequencyMoves)
            setFrequency (frequencies[i]);
        out[i] = rawSample();
    }
    softClipSpan (out, count);
}

void ModalEngine::fourRawSamples (float* out) noexcept
{
    alignas (16) float e[4];
    for (float& v : e)
        v = nextExcitation();

    // The double-precision bank's contributions, sample by sample, zero past its end to the
    // end of its last group of four.
    const int preciseGroupsEnd = (preciseEnd + 3) & ~3;
    alignas (16) float precise[4][kMaxModes];
    for (int s = 0; s < 4 && preciseEnd > 0; ++s)
    {
        const __m128d excitationD = _mm_set1_pd (e[s]);
        for (int j = 0; j < preciseEnd; j += 2)
            stepPrecisePair (excitationD, j, precise[s][j], precise[s][j + 1]);
        for (int j = preciseEnd; j < preciseGroupsEnd; ++j)
            precise[s][j] = 0.0f;
    }

    // Each group of four modes runs the four samples; its contributions, turned to one register
    // per mode (the four samples in the lanes), join the four sums in mode order. A zero added
    // past the double-precision bank changes no sum (a running sum from +0 is never -0).
    const __m128 excitation[4] = { _mm_set1_ps (e[0]), _mm_set1_ps (e[1]), _mm_set1_ps (e[2]), _mm_set1_ps (e[3]) };
    __m128 sums = _mm_setzero_ps();
    const int lastGroup = 4 * ((modeCount - 1) / 4);
    for (int j = 0; j <= lastGroup; j += 4)
    {
        __m128 s1 = _mm_load_ps (state1 + j);
        __m128 s2 = _mm_load_ps (state2 + j);
        const __m128 b0 = _mm_load_ps (inputGain + j);
        const __m128 a1 = _mm_load_ps (feedback1 + j);
        const __m128 a2 = _mm_load_ps (feedback2 + j);
        const __m128 gain = _mm_load_ps (modeGain + j);
        __m128 c[4];
        if (j < lastGroup)
        {
            for (int s = 0; s < 4; ++s)
            {
                const __m128 y = _mm_add_ps (_mm_add_ps (_mm_mul_ps (excitation[s], b0), _mm_mul_ps (s1, a1)), _mm_mul_ps (s2, a2));
                s2 = s1;
                s1 = y;
                c[s] = _mm_mul_ps (y, gain);
            }
        }
        else
        {
            const __m128 keep = _mm_castsi128_ps (_mm_load_si128 (reinterpret_cast<const __m128i*> (laneMask)));
            for (int s = 0; s < 4; ++s)
            {
                const __m128 y = _mm_add_ps (_mm_add_ps (_mm_mul_ps (excitation[s], b0), _mm_mul_ps (s1, a1)), _mm_mul_ps (s2, a2));
                s2 = _mm_or_ps (_mm_and_ps (keep, s1), _mm_andnot_ps (keep, s2));
                s1 = _mm_or_ps (_mm_and_ps (keep, y), _mm_andnot_ps (keep, s1));
                c[s] = _mm_mul_ps (y, gain);
            }
        }
        for (int s = 0; j < preciseGroupsEnd && s < 4; ++s)
            c[s] = _mm_add_ps (c[s], _mm_load_ps (precise[s] + j));
        _mm_store_ps (state1 + j, s1);
        _mm_store_ps (state2 + j, s2);
        _MM_TRANSPOSE4_PS (c[0], c[1], c[2], c[3]);
        const int modesHere = std::min (modeCount - j, 4);
        for (int m = 0; m < modesHere; ++m)
            sums = _mm_add_ps (sums, c[m]);
    }

    alignas (16) float sum[4];
    _mm_store_ps (sum, sums);
    for (int s = 0; s < 4; ++s)
    {
        dcOut = sum[s] - prevSum + dcCoef * dcOut;
        prevSum = sum[s];
        out[s] = dcOut * outputGain;
    }
}
