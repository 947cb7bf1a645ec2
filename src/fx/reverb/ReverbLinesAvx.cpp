// Compiled with -mavx (no AVX2, no FMA). Includes only declarations and the intrinsics, so no
// shared inline function is compiled here with AVX encodings; the helpers below are internal.
#include "fx/reverb/ReverbLinesAvx.h"

#include <cstring>

#include <immintrin.h>

namespace
{
// floor of four values below 2^31 in magnitude: the two-lane form's value through a shorter
// chain of dependent steps.
__m256d wholeBelow (__m256d x) noexcept
{
    return _mm256_floor_pd (x);
}

// mask ? a : b, lane by lane.
__m256d select (__m256d mask, __m256d a, __m256d b) noexcept
{
    return _mm256_or_pd (_mm256_and_pd (mask, a), _mm256_andnot_pd (mask, b));
}

__m256 joined (__m128 low, __m128 high) noexcept
{
    return _mm256_insertf128_ps (_mm256_castps128_ps256 (low), high, 1);
}

// The parts of four values (1 or more) past their whole numbers, in single precision: truncated
// in place, as the two-lane form's conversion to whole numbers and back gives them.
__m128 fractionsOf (__m256d x) noexcept
{
    return _mm256_cvtpd_ps (_mm256_sub_pd (x, _mm256_round_pd (x, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC)));
}

// The cubic reads of readCubicLinesAvx for ages in two registers. Always inlined: a call that
// hands over 256-bit registers would return with their upper halves in use (no vzeroupper), and
// the four-lane code after it would then pay for every instruction.
__attribute__ ((always_inline)) inline void cubicReads (const float* const* lines, const int32_t* sizes,
                                                        const int32_t* writeIndices, __m256d agesLow, __m256d agesHigh,
                                                        float* out) noexcept
{
    // Whole and fractional parts of the eight ages, four to a double register.
    const __m256d one = _mm256_set1_pd (1.0);
    const __m256d ageLow = _mm256_max_pd (agesLow, one);
    const __m256d ageHigh = _mm256_max_pd (agesHigh, one);
    const __m256 mu = joined (fractionsOf (ageLow), fractionsOf (ageHigh));

    // Per line the slot of the oldest of the four points at ages whole + 2 down to whole - 1:
    // write index - whole - 3, wrapped into the buffer; four lines to a register.
    alignas (16) int32_t oldest[8];
    for (int h = 0; h < 2; ++h)
    {
        const __m128i size = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (sizes + 4 * h));
        const __m128i whole = _mm256_cvttpd_epi32 (h == 0 ? ageLow : ageHigh);
        const __m128i written = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (writeIndices + 4 * h));
        __m128i at = _mm_sub_epi32 (_mm_sub_epi32 (written, whole), _mm_set1_epi32 (3));
        at = _mm_add_epi32 (at, _mm_and_si128 (_mm_cmplt_epi32 (at, _mm_setzero_si128()), size));
        _mm_store_si128 (reinterpret_cast<__m128i*> (oldest + 4 * h), at);
    }

    // The four points of each line, oldest first, as they lie in the buffer (past its end they
    // wrap to its start); lines i and i + 4 share a register, then one register per point.
    __m128 rows[8];
    for (int i = 0; i < 8; ++i)
    {
        const int32_t size = sizes[i];
        const float* buffer = lines[i];
        const int32_t k = oldest[i];
        if (k + 3 < size)
            rows[i] = _mm_loadu_ps (buffer + k);
        else
            rows[i] = _mm_setr_ps (buffer[k], buffer[(k + 1) % size], buffer[(k + 2) % size], buffer[(k + 3) % size]);
    }
    const __m256 r0 = joined (rows[0], rows[4]), r1 = joined (rows[1], rows[5]);
    const __m256 r2 = joined (rows[2], rows[6]), r3 = joined (rows[3], rows[7]);
    const __m256 t0 = _mm256_unpacklo_ps (r0, r1), t1 = _mm256_unpacklo_ps (r2, r3);
    const __m256 t2 = _mm256_unpackhi_ps (r0, r1), t3 = _mm256_unpackhi_ps (r2, r3);
    const __m256 p0 = _mm256_shuffle_ps (t0, t1, _MM_SHUFFLE (1, 0, 1, 0));
    const __m256 p1 = _mm256_shuffle_ps (t0, t1, _MM_SHUFFLE (3, 2, 3, 2));
    const __m256 p2 = _mm256_shuffle_ps (t2, t3, _MM_SHUFFLE (1, 0, 1, 0));
    const __m256 p3 = _mm256_shuffle_ps (t2, t3, _MM_SHUFFLE (3, 2, 3, 2));

    // Catmull-Rom weights of the points at ages whole + 2, + 1, whole and whole - 1 for a
    // position mu past whole.
    const __m256 mu2 = _mm256_mul_ps (mu, mu);
    const __m256 half = _mm256_set1_ps (0.5f), onePointFive = _mm256_set1_ps (1.5f);
    const __m256 w2 = _mm256_mul_ps (mu2, _mm256_sub_ps (_mm256_mul_ps (half, mu), half));
    const __m256 w1 = _mm256_mul_ps (
        mu, _mm256_add_ps (half, _mm256_mul_ps (mu, _mm256_sub_ps (_mm256_set1_ps (2.0f), _mm256_mul_ps (onePointFive, mu)))));
    const __m256 w0 = _mm256_add_ps (_mm256_set1_ps (1.0f),
                                     _mm256_mul_ps (mu2, _mm256_sub_ps (_mm256_mul_ps (onePointFive, mu), _mm256_set1_ps (2.5f))));
    const __m256 wYounger = _mm256_mul_ps (
        mu, _mm256_sub_ps (_mm256_mul_ps (mu, _mm256_sub_ps (_mm256_set1_ps (1.0f), _mm256_mul_ps (half, mu))), half));
    const __m256 sum = _mm256_add_ps (_mm256_add_ps (_mm256_mul_ps (w2, p0), _mm256_mul_ps (w1, p1)),
                                      _mm256_add_ps (_mm256_mul_ps (w0, p2), _mm256_mul_ps (wYounger, p3)));
    _mm256_storeu_ps (out, sum);
}
} // namespace

void readCubicLinesAvx (const float* const* lines, const int32_t* sizes, const int32_t* writeIndices, const double* ages,
                        float* out) noexcept
{
    cubicReads (lines, sizes, writeIndices, _mm256_loadu_pd (ages), _mm256_loadu_pd (ages + 4), out);
}

void readModulatedCubicLinesAvx (const float* const* lines, const int32_t* sizes, const int32_t* writeIndices,
                                 const double* lengths, const double* readDelays, const double* sines,
                                 const double* cosines, double swing, double cosTheta, double sinTheta, float* out) noexcept
{
    // The all-pass read of a line lies D + max (0.25, delay - D) samples before the sample about
    // to be written, so that many less one before the newest.
    const __m256d c = _mm256_set1_pd (cosTheta), s = _mm256_set1_pd (sinTheta), sw = _mm256_set1_pd (swing);
    const __m256d quarter = _mm256_set1_pd (0.25), one = _mm256_set1_pd (1.0);
    __m256d ages[2];
    for (int h = 0; h < 2; ++h)
    {
        const int i = 4 * h;
        const __m256d mod = _mm256_add_pd (_mm256_mul_pd (c, _mm256_loadu_pd (sines + i)),
                                           _mm256_mul_pd (s, _mm256_loadu_pd (cosines + i)));
        const __m256d delay = _mm256_add_pd (_mm256_loadu_pd (lengths + i), _mm256_mul_pd (sw, mod));
        ages[h] = _mm256_sub_pd (_mm256_max_pd (delay, _mm256_add_pd (_mm256_loadu_pd (readDelays + i), quarter)), one);
    }
    cubicReads (lines, sizes, writeIndices, ages[0], ages[1], out);
}

bool placeLinesAvx (double sizeFactor, double swing, const double* baseLengths, const double* lineSizes,
                    const double* tapShares, double* effectiveLengths, double* readDelayValues,
                    double* tapPositions) noexcept
{
    const __m256d one = _mm256_set1_pd (1.0), half = _mm256_set1_pd (0.5), two = _mm256_set1_pd (2.0),
                  four = _mm256_set1_pd (4.0);
    __m256d moved = _mm256_setzero_pd();
    for (int i = 0; i < 8; i += 4)
    {
        const __m256d n = _mm256_loadu_pd (lineSizes + i);
        __m256d length = _mm256_mul_pd (_mm256_set1_pd (sizeFactor), _mm256_loadu_pd (baseLengths + i));
        length = select (_mm256_cmp_pd (length, four, _CMP_LT_OS), four, _mm256_min_pd (length, _mm256_sub_pd (n, four)));
        moved = _mm256_or_pd (moved, _mm256_cmp_pd (length, _mm256_loadu_pd (effectiveLengths + i), _CMP_NEQ_UQ));
        _mm256_storeu_pd (effectiveLengths + i, length);
        const __m256d readDelay = _mm256_max_pd (
            _mm256_min_pd (wholeBelow (_mm256_sub_pd (_mm256_sub_pd (length, _mm256_set1_pd (swing)), half)),
                           _mm256_sub_pd (wholeBelow (_mm256_add_pd (length, half)), two)),
            one);
        _mm256_storeu_pd (readDelayValues + i, readDelay);

        __m256d tap = _mm256_mul_pd (_mm256_loadu_pd (tapShares + i), length);
        tap = select (_mm256_cmp_pd (tap, one, _CMP_LT_OS), one, _mm256_min_pd (tap, _mm256_sub_pd (n, two)));
        // The tap reads after the line's write: its whole part T is T - 1 samples before the newest.
        _mm256_storeu_pd (tapPositions + i, _mm256_sub_pd (tap, one));
    }
    return _mm256_movemask_pd (moved) != 0;
}

namespace
{
// Per line the samples at and one behind a slot (behind, at), read together unless the pair
// straddles the buffer's start.
__attribute__ ((always_inline)) inline __m128 pairAt (const float* buffer, int32_t size, int32_t k) noexcept
{
    if (k > 0)
    {
        double pair;
        std::memcpy (&pair, buffer + k - 1, sizeof pair);
        return _mm_castpd_ps (_mm_set_sd (pair));
    }
    return _mm_setr_ps (buffer[size - 1], buffer[0], 0.0f, 0.0f);
}

// The slots the given delays lie behind the write indices, wrapped into each buffer, four lines
// to a register.
__attribute__ ((always_inline)) inline void slotsBehind (const __m128i (&written)[2], const __m128i (&delays)[2],
                                                         const __m128i (&sizes)[2], int32_t* out) noexcept
{
    for (int h = 0; h < 2; ++h)
    {
        __m128i k = _mm_sub_epi32 (written[h], delays[h]);
        k = _mm_add_epi32 (k, _mm_and_si128 (_mm_cmplt_epi32 (k, _mm_setzero_si128()), sizes[h]));
        _mm_store_si128 (reinterpret_cast<__m128i*> (out + 4 * h), k);
    }
}

// The eight lines' samples at the slots and one behind them.
__attribute__ ((always_inline)) inline void readPairs (float* const* lines, const int32_t* sizes, const int32_t* slots,
                                                       __m256& at, __m256& behind) noexcept
{
    __m256 p[4];
    for (int i = 0; i < 4; ++i)
        p[i] = joined (pairAt (lines[i], sizes[i], slots[i]), pairAt (lines[i + 4], sizes[i + 4], slots[i + 4]));
    const __m256 first = _mm256_unpacklo_ps (p[0], p[1]);    // behind 0, 1, at 0, 1 (and 4, 5)
    const __m256 second = _mm256_unpacklo_ps (p[2], p[3]);   // behind 2, 3, at 2, 3 (and 6, 7)
    behind = _mm256_shuffle_ps (first, second, _MM_SHUFFLE (1, 0, 1, 0));
    at = _mm256_shuffle_ps (first, second, _MM_SHUFFLE (3, 2, 3, 2));
}

// Per row of eight values (one sample's eight lines) the sum with alternating signs, added in
// line order from zero as the single-line form adds it: eight rows at a time, transposed so that
// each register holds one line of eight samples.
void alternatingSums (const float* rows, int32_t n, float* out) noexcept
{
    int32_t t = 0;
    for (; t + 8 <= n; t += 8)
    {
        const float* at = rows + 8 * t;
        __m256 r[8];
        for (int i = 0; i < 8; ++i)
            r[i] = _mm256_load_ps (at + 8 * i);
        __m256 u[8];
        for (int h = 0; h < 2; ++h)
        {
            const __m256 t0 = _mm256_unpacklo_ps (r[4 * h], r[4 * h + 1]), t1 = _mm256_unpackhi_ps (r[4 * h], r[4 * h + 1]);
            const __m256 t2 = _mm256_unpacklo_ps (r[4 * h + 2], r[4 * h + 3]), t3 = _mm256_unpackhi_ps (r[4 * h + 2], r[4 * h + 3]);
            u[4 * h] = _mm256_shuffle_ps (t0, t2, _MM_SHUFFLE (1, 0, 1, 0));
            u[4 * h + 1] = _mm256_shuffle_ps (t0, t2, _MM_SHUFFLE (3, 2, 3, 2));
            u[4 * h + 2] = _mm256_shuffle_ps (t1, t3, _MM_SHUFFLE (1, 0, 1, 0));
            u[4 * h + 3] = _mm256_shuffle_ps (t1, t3, _MM_SHUFFLE (3, 2, 3, 2));
        }
        // Line j of the eight samples: lines 0 to 3 from the lower halves, 4 to 7 from the upper.
        const __m256 lines[8] = { _mm256_permute2f128_ps (u[0], u[4], 0x20), _mm256_permute2f128_ps (u[1], u[5], 0x20),
                                  _mm256_permute2f128_ps (u[2], u[6], 0x20), _mm256_permute2f128_ps (u[3], u[7], 0x20),
                                  _mm256_permute2f128_ps (u[0], u[4], 0x31), _mm256_permute2f128_ps (u[1], u[5], 0x31),
                                  _mm256_permute2f128_ps (u[2], u[6], 0x31), _mm256_permute2f128_ps (u[3], u[7], 0x31) };
        __m256 sum = _mm256_setzero_ps();
        for (int j = 0; j < 8; j += 2)
            sum = _mm256_sub_ps (_mm256_add_ps (sum, lines[j]), lines[j + 1]);
        _mm256_storeu_ps (out + t, sum);
    }
    for (; t < n; ++t)
    {
        float sum = 0.0f;
        for (int i = 0; i < 8; i += 2)
        {
            sum += rows[8 * t + i];
            sum -= rows[8 * t + i + 1];
        }
        out[t] = sum;
    }
}

// One butterfly of the Hadamard mix: lanes without the stride's bit take the sum with their
// partner, the others the partner (the lower line) less themselves.
template <int Mask>
__attribute__ ((always_inline)) inline __m256 butterfly (__m256 x, __m256 partner) noexcept
{
    return _mm256_blend_ps (_mm256_add_ps (x, partner), _mm256_sub_ps (partner, x), Mask);
}
} // namespace

void runLinesAvx (const ReverbLinesAvxState& state, const float* diffused, const double* cosTheta,
                  const double* sinTheta, int32_t n, float* wetL, float* wetR) noexcept
{
    float* const* lines = state.lines;
    const int32_t* sizes = state.sizes;
    __m128i written[2], readDelays[2], tapDelays[2], sizeLanes[2];
    for (int h = 0; h < 2; ++h)
    {
        written[h] = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (state.writeIndices + 4 * h));
        readDelays[h] = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (state.readDelays + 4 * h));
        tapDelays[h] = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (state.tapDelays + 4 * h));
        sizeLanes[h] = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (sizes + 4 * h));
    }
    __m256d lengths[2], delayValues[2], sines[2], cosines[2];
    for (int h = 0; h < 2; ++h)
    {
        lengths[h] = _mm256_loadu_pd (state.lengths + 4 * h);
        delayValues[h] = _mm256_loadu_pd (state.readDelayValues + 4 * h);
        sines[h] = _mm256_loadu_pd (state.sines + 4 * h);
        cosines[h] = _mm256_loadu_pd (state.cosines + 4 * h);
    }
    const __m256d swing = _mm256_set1_pd (state.swing), quarter = _mm256_set1_pd (0.25), oneD = _mm256_set1_pd (1.0);
    const __m256 one = _mm256_set1_ps (1.0f), scale = _mm256_set1_ps (0.35355338f);
    const __m256 gains = _mm256_loadu_ps (state.feedbackGains);
    const __m256 poles = _mm256_loadu_ps (state.dampingCoefficients);
    const __m256 passes = _mm256_sub_ps (one, poles);
    const __m256 tapEtas = _mm256_loadu_ps (state.tapCoefficients);
    __m256 readMemories = _mm256_loadu_ps (state.readStates);
    __m256 dampingMemories = _mm256_loadu_ps (state.dampingStates);
    __m256 tapMemories = _mm256_loadu_ps (state.tapStates);

    alignas (32) int32_t writeSlots[8], slots[8];
    alignas (32) float toWrite[8];
    // Each sample's reads and taps, kept for the output sums of a run.
    constexpr int32_t kRun = 64;
    alignas (32) float readRows[kRun * 8], tapRows[kRun * 8];
    for (int32_t t = 0; t < n; ++t)
    {
        const int32_t row = t % kRun;
        // Interpolator coefficients of the modulated reads, in double precision.
        const __m256d c = _mm256_set1_pd (cosTheta[t]), s = _mm256_set1_pd (sinTheta[t]);
        __m128 etaHalves[2];
        for (int h = 0; h < 2; ++h)
        {
            const __m256d mod = _mm256_add_pd (_mm256_mul_pd (c, sines[h]), _mm256_mul_pd (s, cosines[h]));
            const __m256d delay = _mm256_add_pd (lengths[h], _mm256_mul_pd (swing, mod));
            const __m256d fraction = _mm256_max_pd (_mm256_sub_pd (delay, delayValues[h]), quarter);
            etaHalves[h] = _mm256_cvtpd_ps (_mm256_div_pd (_mm256_sub_pd (oneD, fraction), _mm256_add_pd (oneD, fraction)));
        }
        const __m256 eta = joined (etaHalves[0], etaHalves[1]);

        __m256 at, behind;
        slotsBehind (written, readDelays, sizeLanes, slots);
        readPairs (lines, sizes, slots, at, behind);
        const __m256 o = _mm256_sub_ps (_mm256_add_ps (_mm256_mul_ps (eta, at), behind), _mm256_mul_ps (eta, readMemories));
        readMemories = o;
        _mm256_store_ps (readRows + 8 * row, o);

        // The Hadamard mix: butterflies of strides 1, 2 and 4.
        __m256 y = butterfly<0xAA> (o, _mm256_permute_ps (o, _MM_SHUFFLE (2, 3, 0, 1)));
        y = butterfly<0xCC> (y, _mm256_permute_ps (y, _MM_SHUFFLE (1, 0, 3, 2)));
        y = butterfly<0xF0> (y, _mm256_permute2f128_ps (y, y, 1));

        dampingMemories = _mm256_add_ps (_mm256_mul_ps (passes, _mm256_mul_ps (_mm256_mul_ps (gains, y), scale)),
                                         _mm256_mul_ps (poles, dampingMemories));
        _mm256_store_ps (toWrite, _mm256_add_ps (_mm256_set1_ps (diffused[t]), dampingMemories));
        for (int h = 0; h < 2; ++h)
        {
            _mm_store_si128 (reinterpret_cast<__m128i*> (writeSlots + 4 * h), written[h]);
            const __m128i next = _mm_add_epi32 (written[h], _mm_set1_epi32 (1));
            written[h] = _mm_andnot_si128 (_mm_cmpeq_epi32 (next, sizeLanes[h]), next);
        }
        for (int i = 0; i < 8; ++i)
            lines[i][writeSlots[i]] = toWrite[i];

        // The taps read after the writes.
        slotsBehind (written, tapDelays, sizeLanes, slots);
        readPairs (lines, sizes, slots, at, behind);
        tapMemories = _mm256_sub_ps (_mm256_add_ps (_mm256_mul_ps (tapEtas, at), behind), _mm256_mul_ps (tapEtas, tapMemories));
        _mm256_store_ps (tapRows + 8 * row, tapMemories);

        if (row == kRun - 1 || t == n - 1)
        {
            const int32_t first = t - row;
            alternatingSums (readRows, row + 1, wetL + first);
            alternatingSums (tapRows, row + 1, wetR + first);
        }
    }

    for (int h = 0; h < 2; ++h)
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (state.writeIndices + 4 * h), written[h]);
    _mm256_storeu_ps (state.readStates, readMemories);
    _mm256_storeu_ps (state.dampingStates, dampingMemories);
    _mm256_storeu_ps (state.tapStates, tapMemories);
}
