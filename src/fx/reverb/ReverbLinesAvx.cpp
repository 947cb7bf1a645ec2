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

// mask ? b : a, lane by lane, in one instruction. Written out: the compiler turns the blend
// intrinsic into a test of the mask's sign, which without AVX2 it works lane by lane.
__attribute__ ((always_inline)) inline __m256 blended (__m256 a, __m256 b, __m256 mask) noexcept
{
    __m256 chosen;
    asm ("vblendvps %3, %2, %1, %0" : "=x"(chosen) : "x"(a), "xm"(b), "x"(mask));
    return chosen;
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

// The Catmull-Rom interpolation of the points at ages whole + 2 (p0), + 1, whole and whole - 1
// (p3) for a position mu past whole.
__attribute__ ((always_inline)) inline __m256 catmullRom (__m256 mu, __m256 p0, __m256 p1, __m256 p2, __m256 p3) noexcept
{
    const __m256 mu2 = _mm256_mul_ps (mu, mu);
    const __m256 half = _mm256_set1_ps (0.5f), onePointFive = _mm256_set1_ps (1.5f);
    const __m256 w2 = _mm256_mul_ps (mu2, _mm256_sub_ps (_mm256_mul_ps (half, mu), half));
    const __m256 w1 = _mm256_mul_ps (
        mu, _mm256_add_ps (half, _mm256_mul_ps (mu, _mm256_sub_ps (_mm256_set1_ps (2.0f), _mm256_mul_ps (onePointFive, mu)))));
    const __m256 w0 = _mm256_add_ps (_mm256_set1_ps (1.0f),
                                     _mm256_mul_ps (mu2, _mm256_sub_ps (_mm256_mul_ps (onePointFive, mu), _mm256_set1_ps (2.5f))));
    const __m256 wYounger = _mm256_mul_ps (
        mu, _mm256_sub_ps (_mm256_mul_ps (mu, _mm256_sub_ps (_mm256_set1_ps (1.0f), _mm256_mul_ps (half, mu))), half));
    return _mm256_add_ps (_mm256_add_ps (_mm256_mul_ps (w2, p0), _mm256_mul_ps (w1, p1)),
                          _mm256_add_ps (_mm256_mul_ps (w0, p2), _mm256_mul_ps (wYounger, p3)));
}

// Eight lanes' four points, a row of four for each lane (oldest first), as four registers of eight:
// points[k] holds each lane's point k. Lanes i and i + 4 share a register, then one register per
// point.
__attribute__ ((always_inline)) inline void pointsOf (const __m128 (&rows)[8], __m256 (&points)[4]) noexcept
{
    const __m256 r0 = joined (rows[0], rows[4]), r1 = joined (rows[1], rows[5]);
    const __m256 r2 = joined (rows[2], rows[6]), r3 = joined (rows[3], rows[7]);
    const __m256 t0 = _mm256_unpacklo_ps (r0, r1), t1 = _mm256_unpacklo_ps (r2, r3);
    const __m256 t2 = _mm256_unpackhi_ps (r0, r1), t3 = _mm256_unpackhi_ps (r2, r3);
    points[0] = _mm256_shuffle_ps (t0, t1, _MM_SHUFFLE (1, 0, 1, 0));
    points[1] = _mm256_shuffle_ps (t0, t1, _MM_SHUFFLE (3, 2, 3, 2));
    points[2] = _mm256_shuffle_ps (t2, t3, _MM_SHUFFLE (1, 0, 1, 0));
    points[3] = _mm256_shuffle_ps (t2, t3, _MM_SHUFFLE (3, 2, 3, 2));
}

// The cubic reads of readCubicLinesAvx for ages in two registers. Always inlined: a call that
// hands over 256-bit registers would return with their upper halves in use (no vzeroupper), and
// the four-lane code after it would then pay for every instruction.
__attribute__ ((always_inline)) inline __m256 cubicReads (const float* const* lines, const int32_t* sizes,
                                                          const int32_t* writeIndices, __m256d agesLow,
                                                          __m256d agesHigh) noexcept
{
    // Whole and fractional parts of the eight ages, four to a double register.
    const __m256d one = _mm256_set1_pd (1.0);
    const __m256d ageLow = _mm256_max_pd (agesLow, one);
    const __m256d ageHigh = _mm256_max_pd (agesHigh, one);
    const __m256 mu = joined (fractionsOf (ageLow), fractionsOf (ageHigh));

    // Per line the slot of the oldest of the four points at ages whole + 2 down to whole - 1:
    // write index - whole - 3, wrapped into the buffer; four lines to a register.
    // Lanes whose four points run past the buffer's end are marked in wraps.
    alignas (16) int32_t oldest[8];
    __m128i wraps = _mm_setzero_si128();
    for (int h = 0; h < 2; ++h)
    {
        const __m128i size = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (sizes + 4 * h));
        const __m128i whole = _mm256_cvttpd_epi32 (h == 0 ? ageLow : ageHigh);
        const __m128i written = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (writeIndices + 4 * h));
        __m128i at = _mm_sub_epi32 (_mm_sub_epi32 (written, whole), _mm_set1_epi32 (3));
        at = _mm_add_epi32 (at, _mm_and_si128 (_mm_cmplt_epi32 (at, _mm_setzero_si128()), size));
        wraps = _mm_or_si128 (wraps, _mm_cmpgt_epi32 (_mm_add_epi32 (at, _mm_set1_epi32 (3)), _mm_sub_epi32 (size, _mm_set1_epi32 (1))));
        _mm_store_si128 (reinterpret_cast<__m128i*> (oldest + 4 * h), at);
    }

    // The four points of each line, oldest first, as they lie in the buffer (past its end they
    // wrap to its start). Only now and then does a line's stretch wrap: otherwise every line is
    // one load without a test.
    __m128 rows[8];
    if (_mm_movemask_epi8 (wraps) == 0)
        for (int i = 0; i < 8; ++i)
            rows[i] = _mm_loadu_ps (lines[i] + oldest[i]);
    else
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
    __m256 points[4];
    pointsOf (rows, points);
    return catmullRom (mu, points[0], points[1], points[2], points[3]);
}

// The modulated reads' ages (samples before the newest) of four lines: the larger of the
// whole read delay + 0.25 and the modulated length, less one.
__attribute__ ((always_inline)) inline __m256d modulatedAges (__m256d lengths, __m256d readDelays, __m256d sines,
                                                              __m256d cosines, __m256d swing, __m256d cosTheta,
                                                              __m256d sinTheta) noexcept
{
    const __m256d mod = _mm256_add_pd (_mm256_mul_pd (cosTheta, sines), _mm256_mul_pd (sinTheta, cosines));
    const __m256d delay = _mm256_add_pd (lengths, _mm256_mul_pd (swing, mod));
    return _mm256_sub_pd (_mm256_max_pd (delay, _mm256_add_pd (readDelays, _mm256_set1_pd (0.25))), _mm256_set1_pd (1.0));
}

// Four lines placed for a size factor: their effective lengths, whole read delays and tap
// positions (samples before the newest) from their base lengths and buffer sizes.
struct PlacedLines
{
    __m256d lengths, readDelays, taps;
};

__attribute__ ((always_inline)) inline PlacedLines placeFour (__m256d sizeFactor, __m256d swing, __m256d baseLengths,
                                                              __m256d lineSizes, __m256d tapShares) noexcept
{
    const __m256d one = _mm256_set1_pd (1.0), half = _mm256_set1_pd (0.5), two = _mm256_set1_pd (2.0),
                  four = _mm256_set1_pd (4.0);
    __m256d length = _mm256_mul_pd (sizeFactor, baseLengths);
    length = select (_mm256_cmp_pd (length, four, _CMP_LT_OS), four, _mm256_min_pd (length, _mm256_sub_pd (lineSizes, four)));
    const __m256d readDelay = _mm256_max_pd (
        _mm256_min_pd (wholeBelow (_mm256_sub_pd (_mm256_sub_pd (length, swing), half)),
                       _mm256_sub_pd (wholeBelow (_mm256_add_pd (length, half)), two)),
        one);
    __m256d tap = _mm256_mul_pd (tapShares, length);
    tap = select (_mm256_cmp_pd (tap, one, _CMP_LT_OS), one, _mm256_min_pd (tap, _mm256_sub_pd (lineSizes, two)));
    // The tap reads after the line's write: its whole part T is T - 1 samples before the newest.
    return { length, readDelay, _mm256_sub_pd (tap, one) };
}
} // namespace

void readCubicLinesAvx (const float* const* lines, const int32_t* sizes, const int32_t* writeIndices, const double* ages,
                        float* out) noexcept
{
    _mm256_storeu_ps (out, cubicReads (lines, sizes, writeIndices, _mm256_loadu_pd (ages), _mm256_loadu_pd (ages + 4)));
}

void readModulatedCubicLinesAvx (const float* const* lines, const int32_t* sizes, const int32_t* writeIndices,
                                 const double* lengths, const double* readDelays, const double* sines,
                                 const double* cosines, double swing, double cosTheta, double sinTheta, float* out) noexcept
{
    // The all-pass read of a line lies D + max (0.25, delay - D) samples before the sample about
    // to be written, so that many less one before the newest.
    const __m256d c = _mm256_set1_pd (cosTheta), s = _mm256_set1_pd (sinTheta), sw = _mm256_set1_pd (swing);
    __m256d ages[2];
    for (int h = 0; h < 2; ++h)
    {
        const int i = 4 * h;
        ages[h] = modulatedAges (_mm256_loadu_pd (lengths + i), _mm256_loadu_pd (readDelays + i), _mm256_loadu_pd (sines + i),
                                 _mm256_loadu_pd (cosines + i), sw, c, s);
    }
    _mm256_storeu_ps (out, cubicReads (lines, sizes, writeIndices, ages[0], ages[1]));
}

bool placeLinesAvx (double sizeFactor, double swing, const double* baseLengths, const double* lineSizes,
                    const double* tapShares, double* effectiveLengths, double* readDelayValues,
                    double* tapPositions) noexcept
{
    __m256d moved = _mm256_setzero_pd();
    for (int i = 0; i < 8; i += 4)
    {
        const PlacedLines placed = placeFour (_mm256_set1_pd (sizeFactor), _mm256_set1_pd (swing), _mm256_loadu_pd (baseLengths + i),
                                              _mm256_loadu_pd (lineSizes + i), _mm256_loadu_pd (tapShares + i));
        moved = _mm256_or_pd (moved, _mm256_cmp_pd (placed.lengths, _mm256_loadu_pd (effectiveLengths + i), _CMP_NEQ_UQ));
        _mm256_storeu_pd (effectiveLengths + i, placed.lengths);
        _mm256_storeu_pd (readDelayValues + i, placed.readDelays);
        _mm256_storeu_pd (tapPositions + i, placed.taps);
    }
    return _mm256_movemask_pd (moved) != 0;
}

namespace
{
// The transpose of eight rows of eight: out[j] lane i = rows[i] lane j.
__attribute__ ((always_inline)) inline void transpose (const __m256 (&rows)[8], __m256 (&out)[8]) noexcept
{
    __m256 u[8];
    for (int h = 0; h < 2; ++h)
    {
        const __m256* r = rows + 4 * h;
        const __m256 t0 = _mm256_unpacklo_ps (r[0], r[1]), t1 = _mm256_unpackhi_ps (r[0], r[1]);
        const __m256 t2 = _mm256_unpacklo_ps (r[2], r[3]), t3 = _mm256_unpackhi_ps (r[2], r[3]);
        u[4 * h] = _mm256_shuffle_ps (t0, t2, _MM_SHUFFLE (1, 0, 1, 0));
        u[4 * h + 1] = _mm256_shuffle_ps (t0, t2, _MM_SHUFFLE (3, 2, 3, 2));
        u[4 * h + 2] = _mm256_shuffle_ps (t1, t3, _MM_SHUFFLE (1, 0, 1, 0));
        u[4 * h + 3] = _mm256_shuffle_ps (t1, t3, _MM_SHUFFLE (3, 2, 3, 2));
    }
    // Columns 0 to 3 from the lower halves, 4 to 7 from the upper.
    for (int j = 0; j < 4; ++j)
    {
        out[j] = _mm256_permute2f128_ps (u[j], u[j + 4], 0x20);
        out[j + 4] = _mm256_permute2f128_ps (u[j], u[j + 4], 0x31);
    }
}

// Per row of eight values (one sample's eight lines) the sum with alternating signs, added in
// line order from zero as the single-line form adds it; eight rows as one transposed register
// set, so that each register holds one line of the eight samples.
void alternatingSums (const __m256 (&rows)[8], int32_t n, float* out) noexcept
{
    if (n == 8)
    {
        __m256 lines[8];
        transpose (rows, lines);
        __m256 sum = _mm256_setzero_ps();
        for (int j = 0; j < 8; j += 2)
            sum = _mm256_sub_ps (_mm256_add_ps (sum, lines[j]), lines[j + 1]);
        _mm256_storeu_ps (out, sum);
        return;
    }
    for (int32_t t = 0; t < n; ++t)
    {
        alignas (32) float row[8];
        _mm256_store_ps (row, rows[t]);
        float sum = 0.0f;
        for (int i = 0; i < 8; i += 2)
        {
            sum += row[i];
            sum -= row[i + 1];
        }
        out[t] = sum;
    }
}

// Per sample j < n of a run, the eight lines' samples at slot + j: each line's stretch of slots
// is read as one row and the rows transposed. A row that would pass the buffer's end wraps.
__attribute__ ((always_inline)) inline void readRun (float* const* lines, const int32_t* sizes, const int32_t* slots,
                                                     int32_t n, __m256 (&out)[8]) noexcept
{
    __m256 rows[8];
    for (int i = 0; i < 8; ++i)
    {
        const float* buffer = lines[i];
        const int32_t size = sizes[i];
        const int32_t k = slots[i];
        if (n == 8 && k + 8 <= size)
            rows[i] = _mm256_loadu_ps (buffer + k);
        else
        {
            alignas (32) float row[8] {};
            for (int32_t j = 0, at = k; j < n; ++j, at = at + 1 == size ? 0 : at + 1)
                row[j] = buffer[at];
            rows[i] = _mm256_load_ps (row);
        }
    }
    transpose (rows, out);
}

// The eight lines' samples at the slots.
__attribute__ ((always_inline)) inline __m256 readAt (float* const* lines, const int32_t* slots) noexcept
{
    return _mm256_setr_ps (lines[0][slots[0]], lines[1][slots[1]], lines[2][slots[2]], lines[3][slots[3]],
                           lines[4][slots[4]], lines[5][slots[5]], lines[6][slots[6]], lines[7][slots[7]]);
}

// Per line the slot the delay lies behind the write index (plus ahead, -1 to 1), wrapped into the
// buffer.
__attribute__ ((always_inline)) inline void slotsBehind (const int32_t* written, const int32_t* delays, int32_t ahead,
                                                         const int32_t* sizes, int32_t* out) noexcept
{
    for (int h = 0; h < 8; h += 4)
    {
        const auto at = [h] (const int32_t* v) { return _mm_loadu_si128 (reinterpret_cast<const __m128i*> (v + h)); };
        const __m128i k = _mm_sub_epi32 (_mm_add_epi32 (at (written), _mm_set1_epi32 (ahead)), at (delays));
        const __m128i wrapped = _mm_add_epi32 (k, _mm_and_si128 (_mm_cmplt_epi32 (k, _mm_setzero_si128()), at (sizes)));
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (out + h), wrapped);
    }
}

// One butterfly of the Hadamard mix: lanes without the stride's bit take the sum with their
// partner, the others the partner (the lower line) less themselves.
template <int Mask>
__attribute__ ((always_inline)) inline __m256 butterfly (__m256 x, __m256 partner) noexcept
{
    return _mm256_blend_ps (_mm256_add_ps (x, partner), _mm256_sub_ps (partner, x), Mask);
}

// A run's writes: toWrite[j] holds the eight lines' samples j < m, written from each line's slot
// written[i] on, one row per line; written[i] ends past them. toWrite's rows from m on are
// cleared.
__attribute__ ((always_inline)) inline void writeRun (float* const* lines, const int32_t* sizes, __m256 (&toWrite)[8],
                                                      int32_t m, int32_t* written) noexcept
{
    for (int32_t j = m; j < 8; ++j)
        toWrite[j] = _mm256_setzero_ps();
    __m256 rows[8];
    transpose (toWrite, rows);
    for (int i = 0; i < 8; ++i)
    {
        float* buffer = lines[i];
        const int32_t size = sizes[i];
        int32_t w = written[i];
        if (m == 8 && w + 8 <= size)
        {
            _mm256_storeu_ps (buffer + w, rows[i]);
            w += 8;
        }
        else
        {
            alignas (32) float row[8];
            _mm256_store_ps (row, rows[i]);
            for (int32_t j = 0; j < m; ++j)
            {
                buffer[w] = row[j];
                if (++w == size)
                    w = 0;
            }
        }
        written[i] = w == size ? 0 : w;
    }
}
} // namespace

void runLinesAvx (const ReverbLinesAvxState& state, const float* diffused, const double* cosTheta,
                  const double* sinTheta, int32_t n, float* wetL, float* wetR) noexcept
{
    float* const* lines = state.lines;
    const int32_t* sizes = state.sizes;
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

    // A read at sample t lies one slot on from the read at t - 1, so the sample behind it is the
    // one read at t - 1: the all-pass reads and the taps take their samples behind from the
    // sample before. The taps read after the sample's write, one slot further on.
    alignas (32) int32_t written[8], slots[8];
    std::memcpy (written, state.writeIndices, sizeof written);
    slotsBehind (written, state.readDelays, -1, sizes, slots);
    __m256 readBefore = readAt (lines, slots);
    slotsBehind (written, state.tapDelays, 0, sizes, slots);
    __m256 tapBefore = readAt (lines, slots);

    // Runs of eight samples: every read and tap of a run lies at least a run behind its write
    // (readDelays of 8 or more, tapDelays of 9 or more), so a run's samples are read before and
    // written after its work, eight to a row.
    for (int32_t t0 = 0; t0 < n; t0 += 8)
    {
        const int32_t m = n - t0 < 8 ? n - t0 : 8;
        __m256 readNow[8], tapNow[8];
        slotsBehind (written, state.readDelays, 0, sizes, slots);
        readRun (lines, sizes, slots, m, readNow);
        slotsBehind (written, state.tapDelays, 1, sizes, slots);
        readRun (lines, sizes, slots, m, tapNow);

        // First the reads and taps, whose memories chain from sample to sample, beside the
        // interpolator coefficients, which need nothing of the samples before; then the mix of
        // every sample and the damping, whose memories chain likewise. Each loop has little to
        // wait for between its chains' steps.
        __m256 reads[8], taps[8], toWrite[8];
        for (int32_t j = 0; j < m; ++j)
        {
            // Interpolator coefficients of the modulated reads, in double precision.
            const __m256d c = _mm256_set1_pd (cosTheta[t0 + j]), s = _mm256_set1_pd (sinTheta[t0 + j]);
            __m128 etaHalves[2];
            for (int h = 0; h < 2; ++h)
            {
                const __m256d mod = _mm256_add_pd (_mm256_mul_pd (c, sines[h]), _mm256_mul_pd (s, cosines[h]));
                const __m256d delay = _mm256_add_pd (lengths[h], _mm256_mul_pd (swing, mod));
                const __m256d fraction = _mm256_max_pd (_mm256_sub_pd (delay, delayValues[h]), quarter);
                etaHalves[h] = _mm256_cvtpd_ps (_mm256_div_pd (_mm256_sub_pd (oneD, fraction), _mm256_add_pd (oneD, fraction)));
            }
            const __m256 eta = joined (etaHalves[0], etaHalves[1]);

            readMemories = _mm256_sub_ps (_mm256_add_ps (_mm256_mul_ps (eta, readNow[j]), readBefore),
                                          _mm256_mul_ps (eta, readMemories));
            readBefore = readNow[j];
            reads[j] = readMemories;

            tapMemories = _mm256_sub_ps (_mm256_add_ps (_mm256_mul_ps (tapEtas, tapNow[j]), tapBefore),
                                         _mm256_mul_ps (tapEtas, tapMemories));
            tapBefore = tapNow[j];
            taps[j] = tapMemories;
        }
        for (int32_t j = 0; j < m; ++j)
        {
            // The Hadamard mix: butterflies of strides 1, 2 and 4.
            const __m256 o = reads[j];
            __m256 y = butterfly<0xAA> (o, _mm256_permute_ps (o, _MM_SHUFFLE (2, 3, 0, 1)));
            y = butterfly<0xCC> (y, _mm256_permute_ps (y, _MM_SHUFFLE (1, 0, 3, 2)));
            y = butterfly<0xF0> (y, _mm256_permute2f128_ps (y, y, 1));

            dampingMemories = _mm256_add_ps (_mm256_mul_ps (passes, _mm256_mul_ps (_mm256_mul_ps (gains, y), scale)),
                                             _mm256_mul_ps (poles, dampingMemories));
            toWrite[j] = _mm256_add_ps (_mm256_set1_ps (diffused[t0 + j]), dampingMemories);
        }
        alternatingSums (reads, m, wetL + t0);
        alternatingSums (taps, m, wetR + t0);

        writeRun (lines, sizes, toWrite, m, written);
    }

    std::memcpy (state.writeIndices, written, sizeof written);
    _mm256_storeu_ps (state.readStates, readMemories);
    _mm256_storeu_ps (state.dampingStates, dampingMemories);
    _mm256_storeu_ps (state.tapStates, tapMemories);
}

namespace
{
// True when, for every size factor from low to high, placeFour's bounds leave each line's length
// the product of the factor and its base length and each tap its share of the length, every
// length is at least the swing + 12 and at most the buffer size less that, and every tap is at
// least 12: then the whole read delay, at most the length less the swing less 0.5 once it passes
// 1, always lies below the modulated length, which alone gives the read's age, so the products
// are the placement, bit for bit; and every cubic read's points lie more than a run of eight
// samples behind its line's write and more than a run ahead of it (around the buffer). Each
// value moves with the factor, so the two ends decide. placeFour's bounds leave a length L as
// it is when 4 <= L <= size - 4, and a tap T = share L when 1 <= T <= size - 2; a tap less one of
// 12 or more already holds T above 1 (T - 1 is exact from 1 on).
bool placementIsPlain (double low, double high, __m256d swing, const __m256d (&bases)[2], const __m256d (&lineSizes)[2],
                       const __m256d (&tapShares)[2]) noexcept
{
    const __m256d one = _mm256_set1_pd (1.0), twelve = _mm256_set1_pd (12.0), shortest = _mm256_add_pd (swing, twelve);
    const __m256d least = _mm256_max_pd (shortest, _mm256_set1_pd (4.0));
    __m256d plain = _mm256_castsi256_pd (_mm256_set1_epi64x (-1));
    const double ends[2] = { low, high };
    for (const double factor : ends)
        for (int h = 0; h < 2; ++h)
        {
            const __m256d length = _mm256_mul_pd (_mm256_set1_pd (factor), bases[h]);
            const __m256d tap = _mm256_mul_pd (tapShares[h], length);
            plain = _mm256_and_pd (plain, _mm256_and_pd (_mm256_cmp_pd (length, least, _CMP_GE_OQ),
                                                         _mm256_cmp_pd (length, _mm256_sub_pd (lineSizes[h], _mm256_set1_pd (4.0)), _CMP_LE_OQ)));
            plain = _mm256_and_pd (plain, _mm256_and_pd (_mm256_cmp_pd (_mm256_sub_pd (tap, one), twelve, _CMP_GE_OQ),
                                                         _mm256_cmp_pd (tap, _mm256_sub_pd (lineSizes[h], _mm256_set1_pd (2.0)), _CMP_LE_OQ)));
            plain = _mm256_and_pd (plain, _mm256_cmp_pd (_mm256_add_pd (length, shortest), lineSizes[h], _CMP_LE_OQ));
        }
    return _mm256_movemask_pd (plain) == 15;
}

// Where the Catmull-Rom reads of one line for the eight samples of a run lie, side by side, each
// lane as cubicReads reads its line: sample t at distances[t] samples behind the slot of its
// sample's write, written + t (wrapped into the buffer), which is its age before the newest plus
// one. That sum is exact (every distance lies far below 2^52), so the fractions of the distances
// are those of the ages and their whole parts one more. Every read starts one slot on from the
// one before, less the steps by which its whole distance grew. Almost always the whole distances
// of a run lie within one of each other: then all the points lie in a stretch of twelve slots,
// and each point of the eight reads is one of two loads of eight from it. Placed for all lines
// before any is read, so that the loads of all lines are under way together.
struct RunPlace
{
    __m256 mu;          // the fractions of the distances
    __m256 younger;     // the samples whose whole distance lies one below the largest
    const float* from;  // the stretch, whose first slot is the oldest point of the largest whole
                        // distance's sample 0 (copied out when it passes the buffer's end); null
                        // when the whole distances spread further and the points were gathered
                        // into four rows of eight
};

// pick's choice of eight values (pick chooses of two lane by lane), in every lane.
template <typename Pick>
__attribute__ ((always_inline)) inline __m256 acrossLanes (__m256 x, Pick pick) noexcept
{
    x = pick (x, _mm256_permute2f128_ps (x, x, 1));
    x = pick (x, _mm256_permute_ps (x, _MM_SHUFFLE (1, 0, 3, 2)));
    return pick (x, _mm256_permute_ps (x, _MM_SHUFFLE (2, 3, 0, 1)));
}

__attribute__ ((always_inline)) inline __m256 larger (__m256 a, __m256 b) noexcept
{
    return _mm256_max_ps (a, b);
}

__attribute__ ((always_inline)) inline __m256 smaller (__m256 a, __m256 b) noexcept
{
    return _mm256_min_ps (a, b);
}

// A run's points when its whole distances spread further than one, as four rows of eight. When
// they spread a little and the stretch of their points lies within the buffer, each row is its
// first load with the samples of each lesser whole distance taken from a load one slot further
// on; otherwise each sample's four points, one load unless they pass the buffer's end. Seldom
// wanted, so kept out of the run's code.
__attribute__ ((noinline, cold)) void gatherPoints (const float* buffer, int32_t size, int32_t written, __m256 wholes,
                                                    __m256 most, float (&scratch)[32]) noexcept
{
    constexpr int32_t kMostSpread = 4;
    const int32_t oldest = _mm_cvtt_ss2si (_mm256_castps256_ps128 (most));
    const int32_t spread = oldest - _mm_cvtt_ss2si (_mm256_castps256_ps128 (
                                        acrossLanes (wholes, smaller)));
    int32_t start = written - oldest - 2;
    start += start < 0 ? size : 0;
    __m256 points[4];
    if (spread <= kMostSpread && start + 8 + 3 + spread <= size)
    {
        const float* from = buffer + start;
        for (int32_t k = 0; k < 4; ++k)
            points[k] = _mm256_loadu_ps (from + k);
        for (int32_t d = 1; d <= spread; ++d)
        {
            const __m256 lanes = _mm256_cmp_ps (wholes, _mm256_set1_ps (static_cast<float> (oldest - d)), _CMP_EQ_OQ);
            for (int32_t k = 0; k < 4; ++k)
                points[k] = blended (points[k], _mm256_loadu_ps (from + d + k), lanes);
        }
    }
    else
    {
        alignas (32) float whole[8];
        _mm256_store_ps (whole, wholes);
        __m128 rows[8];
        for (int32_t t = 0; t < 8; ++t)
        {
            int32_t at = written + t - static_cast<int32_t> (whole[t]) - 2;
            at += at < 0 ? size : 0;
            if (at + 3 < size)
                rows[t] = _mm_loadu_ps (buffer + at);
            else
            {
                alignas (16) float row[4];
                for (int32_t k = 0; k < 4; ++k, at = at + 1 == size ? 0 : at + 1)
                    row[k] = buffer[at];
                rows[t] = _mm_load_ps (row);
            }
        }
        pointsOf (rows, points);
    }
    for (int32_t k = 0; k < 4; ++k)
        _mm256_store_ps (scratch + 8 * k, points[k]);
}

// The stretch of a run's points from slot start on, past the buffer's end: copied out, its tail
// from the buffer's start.
__attribute__ ((noinline, cold)) void copyStretch (const float* buffer, int32_t size, int32_t start, int32_t length,
                                                   float (&scratch)[32]) noexcept
{
    for (int32_t j = 0, at = start; j < length; ++j, at = at + 1 == size ? 0 : at + 1)
        scratch[j] = buffer[at];
}

__attribute__ ((always_inline)) inline RunPlace placeRun (const float* buffer, int32_t size, int32_t written,
                                                          __m256d distancesLow, __m256d distancesHigh, float (&scratch)[32]) noexcept
{
    // The plain placement keeps every age above 10 (placementIsPlain), so cubicReads's floor
    // of 1 leaves them as they are.
    RunPlace place;
    place.mu = joined (fractionsOf (distancesLow), fractionsOf (distancesHigh));
    // The whole distances as floats (exact: far below 2^24) and their largest, in every lane.
    const auto wholeOf = [] (__m256d d) { return _mm256_cvtpd_ps (_mm256_round_pd (d, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC)); };
    const __m256 wholes = joined (wholeOf (distancesLow), wholeOf (distancesHigh));
    const __m256 most = acrossLanes (wholes, larger);
    place.younger = _mm256_cmp_ps (wholes, most, _CMP_LT_OQ);
    if (__builtin_expect (_mm256_movemask_ps (_mm256_cmp_ps (wholes, _mm256_sub_ps (most, _mm256_set1_ps (1.0f)), _CMP_LT_OQ)) != 0,
                          false))
    {
        gatherPoints (buffer, size, written, wholes, most, scratch);
        place.from = nullptr;
        return place;
    }
    constexpr int32_t kStretch = 8 + 3 + 1;
    int32_t start = written - _mm_cvtt_ss2si (_mm256_castps256_ps128 (most)) - 2;
    start += start < 0 ? size : 0;
    place.from = scratch;
    if (start + kStretch > size)
        copyStretch (buffer, size, start, kStretch, scratch);
    else
        place.from = buffer + start;
    return place;
}

// The addresses of four lines' slots, from the lines' buffers (two to a register) and the slots.
__attribute__ ((always_inline)) inline void slotAddresses (const __m128i* linePairs, __m128i slots, void* out) noexcept
{
    const __m128i bytes = _mm_slli_epi32 (slots, 2), zero = _mm_setzero_si128();
    auto* const to = static_cast<__m128i*> (out);
    _mm_storeu_si128 (to, _mm_add_epi64 (linePairs[0], _mm_unpacklo_epi32 (bytes, zero)));
    _mm_storeu_si128 (to + 1, _mm_add_epi64 (linePairs[1], _mm_unpackhi_epi32 (bytes, zero)));
}

// A whole run's writes when no line's eight pass its buffer's end, as writeRun makes them: each
// line's row stored at once at its slot, the slots advanced together. False, writing nothing,
// when a line's writes would pass its end.
__attribute__ ((always_inline)) inline bool writeWholeRun (const __m128i (&linePairs)[4], const __m128i (&sizes)[2],
                                                           const __m256 (&toWrite)[8], int32_t* written) noexcept
{
    __m128i at[2], past = _mm_setzero_si128();
    for (int h = 0; h < 2; ++h)
    {
        at[h] = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (written + 4 * h));
        past = _mm_or_si128 (past, _mm_cmpgt_epi32 (_mm_add_epi32 (at[h], _mm_set1_epi32 (8)), sizes[h]));
    }
    if (_mm_movemask_epi8 (past) != 0)
        return false;
    alignas (16) float* slots[8];
    __m256 rows[8];
    transpose (toWrite, rows);
    for (int h = 0; h < 2; ++h)
    {
        slotAddresses (linePairs + 2 * h, at[h], slots + 4 * h);
        const __m128i next = _mm_add_epi32 (at[h], _mm_set1_epi32 (8));
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (written + 4 * h), _mm_andnot_si128 (_mm_cmpeq_epi32 (next, sizes[h]), next));
    }
    for (int i = 0; i < 8; ++i)
        _mm256_storeu_ps (slots[i], rows[i]);
    return true;
}

// The eight reads of a placed run: each sample's points from the stretch's loads at its place,
// one slot on for the younger samples; or the rows gathered into the placement's scratch.
__attribute__ ((always_inline)) inline __m256 readPlaced (const RunPlace& place, const float (&scratch)[32]) noexcept
{
    const float* from = place.from;
    __m256 p0, p1, p2, p3;
    if (__builtin_expect (from == nullptr, false))
    {
        p0 = _mm256_load_ps (scratch);
        p1 = _mm256_load_ps (scratch + 8);
        p2 = _mm256_load_ps (scratch + 16);
        p3 = _mm256_load_ps (scratch + 24);
    }
    else
    {
        const __m256 l0 = _mm256_loadu_ps (from), l1 = _mm256_loadu_ps (from + 1), l2 = _mm256_loadu_ps (from + 2);
        const __m256 l3 = _mm256_loadu_ps (from + 3), l4 = _mm256_loadu_ps (from + 4);
        const __m256 y = place.younger;
        p0 = blended (l0, l1, y);
        p1 = blended (l1, l2, y);
        p2 = blended (l2, l3, y);
        p3 = blended (l3, l4, y);
    }
    return catmullRom (place.mu, p0, p1, p2, p3);
}

// Eight values stride apart from at on, side by side.
__attribute__ ((always_inline)) inline __m256 stridedRow (const float* at, int32_t stride) noexcept
{
    return _mm256_setr_ps (at[0], at[stride], at[2 * stride], at[3 * stride], at[4 * stride], at[5 * stride],
                           at[6 * stride], at[7 * stride]);
}

// runMovingLinesAvx's samples with the placement of placementIsPlain's products, in runs of eight
// samples: first each line's reads and taps of the run's samples side by side (every point lies
// more than a run behind the line's write, so none is written within the run), then the Hadamard
// mix and damping sample by sample, and the run's writes together, one row per line. Each value
// comes from the per-sample form's operations in its order.
int32_t runPlainMovingLines (const ReverbMovingLinesAvxState& state, const float* sizes, const float* gains,
                             const float* poles, int32_t stride, const float* diffused, const double* cosTheta,
                             const double* sinTheta, int32_t n, float* readSums, float* tapSums) noexcept
{
    float* const* lines = state.lines;
    const int32_t* bufferSizes = state.sizes;
    __m256d bases[2], lengths[2];
    for (int h = 0; h < 2; ++h)
    {
        bases[h] = _mm256_loadu_pd (state.baseLengths + 4 * h);
        lengths[h] = _mm256_loadu_pd (state.lengths + 4 * h);
    }
    const __m256d swing = _mm256_set1_pd (state.swing), oneD = _mm256_set1_pd (1.0);
    const __m256d sizeScale = _mm256_set1_pd (state.sizeScale), sizeBase = _mm256_set1_pd (state.sizeBase);
    const __m256 one = _mm256_set1_ps (1.0f), scale = _mm256_set1_ps (0.35355338f);
    __m256 dampingMemories = _mm256_loadu_ps (state.dampingStates);
    alignas (32) int32_t written[8];
    std::memcpy (written, state.writeIndices, sizeof written);
    __m128i linePairs[4], sizeQuads[2];
    for (int h = 0; h < 4; ++h)
        linePairs[h] = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (lines + 2 * h));
    for (int h = 0; h < 2; ++h)
        sizeQuads[h] = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (bufferSizes + 4 * h));

    int32_t t0 = 0;
    double lastFactor = 0.0;
    while (t0 < n)
    {
        // The run: up to eight samples, ending before the first whose size moves no length. Its
        // size factors, eight side by side, and the LFO's cosines and sines; past the call's
        // samples the last repeated, to fill eight lanes. The first sample is
        // tested here against the present lengths, the others beside the reads against the
        // lengths of the sample before (the same products).
        const int32_t count = n - t0 < 8 ? n - t0 : 8;
        const float* runSizes = sizes + stride * t0;
        __m256 sizeRow;
        if (count == 8)
            sizeRow = stridedRow (runSizes, stride);
        else
        {
            alignas (32) float held[8];
            for (int32_t j = 0; j < 8; ++j)
                held[j] = runSizes[stride * (j < count ? j : count - 1)];
            sizeRow = _mm256_load_ps (held);
        }
        const auto factorsOf = [sizeScale, sizeBase] (__m128 s) {
            return _mm256_add_pd (_mm256_mul_pd (_mm256_cvtps_pd (s), sizeScale), sizeBase);
        };
        const __m256d factorRows[2] = { factorsOf (_mm256_castps256_ps128 (sizeRow)), factorsOf (_mm256_extractf128_ps (sizeRow, 1)) };
        alignas (32) double factors[8];
        _mm256_store_pd (factors, factorRows[0]);
        _mm256_store_pd (factors + 4, factorRows[1]);
        {
            const __m256d f = _mm256_set1_pd (factors[0]);
            const __m256d moved = _mm256_or_pd (_mm256_cmp_pd (_mm256_mul_pd (f, bases[0]), lengths[0], _CMP_NEQ_UQ),
                                                _mm256_cmp_pd (_mm256_mul_pd (f, bases[1]), lengths[1], _CMP_NEQ_UQ));
            if (_mm256_movemask_pd (moved) == 0)
                break;
        }
        // The factors of the samples before (the first sample's own, which is tested above).
        const __m256d beforeRows[2] = {
            _mm256_shuffle_pd (_mm256_permute2f128_pd (factorRows[0], factorRows[0], 0x00), factorRows[0], 4),
            _mm256_shuffle_pd (_mm256_permute2f128_pd (factorRows[0], factorRows[1], 0x21), factorRows[1], 5)
        };
        const double* cosines = cosTheta + t0;
        const double* sines = sinTheta + t0;
        alignas (32) double padded[2][8];
        if (count < 8)
        {
            for (int32_t j = 0; j < 8; ++j)
            {
                padded[0][j] = cosines[j < count ? j : count - 1];
                padded[1][j] = sines[j < count ? j : count - 1];
            }
            cosines = padded[0];
            sines = padded[1];
        }

        // Each line's modulated reads and taps, eight samples to a register; the output sums
        // with alternating signs in line order.
        const __m256d cosineRows[2] = { _mm256_loadu_pd (cosines), _mm256_loadu_pd (cosines + 4) };
        const __m256d sineRows[2] = { _mm256_loadu_pd (sines), _mm256_loadu_pd (sines + 4) };
        RunPlace places[16];   // line i's reads at 2 i, its taps at 2 i + 1
        alignas (32) float scratch[16][32];
        for (int i = 0; i < 4; ++i)
        {
            // The LFO's swing of line i; line i + 4, half a turn on, swings the other way. Rounding
            // is even about zero, so its products and sums are line i's negated (a zero perhaps
            // of the other sign, which leaves a length as it is), and its modulated length is the
            // difference where line i's is the sum.
            const __m256d sine = _mm256_set1_pd (state.sines[i]), cosine = _mm256_set1_pd (state.cosines[i]);
            __m256d swung[2];
            for (int h = 0; h < 2; ++h)
                swung[h] = _mm256_mul_pd (swing, _mm256_add_pd (_mm256_mul_pd (cosineRows[h], sine), _mm256_mul_pd (sineRows[h], cosine)));
#pragma GCC unroll 2
            for (int k = i; k < 8; k += 4)
            {
                const __m256d base = _mm256_set1_pd (state.baseLengths[k]), share = _mm256_set1_pd (state.tapShares[k]);
                __m256d distances[2], tapDistances[2];
                for (int h = 0; h < 2; ++h)
                {
                    const __m256d length = _mm256_mul_pd (factorRows[h], base);
                    distances[h] = k == i ? _mm256_add_pd (length, swung[h]) : _mm256_sub_pd (length, swung[h]);
                    tapDistances[h] = _mm256_mul_pd (share, length);
                }
                // The taps read after their sample's write, one slot further on.
                places[2 * k] = placeRun (lines[k], bufferSizes[k], written[k], distances[0], distances[1], scratch[2 * k]);
                places[2 * k + 1] = placeRun (lines[k], bufferSizes[k], written[k] + 1, tapDistances[0], tapDistances[1],
                                              scratch[2 * k + 1]);
            }
        }
        // The samples up to the first after the first that moves no length. A sample moves the
        // lengths when its factor moves any line's product from the sample before's; the lines
        // are asked in turn until every sample of the run (the first is known) has moved.
        int32_t movedLanes = (1 | 0xff << count) & 0xff;
        for (int i = 0; i < 8 && movedLanes != 0xff; ++i)
        {
            const __m256d base = _mm256_set1_pd (state.baseLengths[i]);
            const auto moved = [base] (__m256d factor, __m256d before) {
                return _mm256_movemask_pd (_mm256_cmp_pd (_mm256_mul_pd (factor, base), _mm256_mul_pd (before, base), _CMP_NEQ_UQ));
            };
            movedLanes |= moved (factorRows[0], beforeRows[0]) | moved (factorRows[1], beforeRows[1]) << 4;
        }
        const int32_t ending = __builtin_ctz (~movedLanes);
        const int32_t m = ending < count ? ending : count;
        lastFactor = factors[m - 1];
        lengths[0] = _mm256_mul_pd (_mm256_set1_pd (lastFactor), bases[0]);
        lengths[1] = _mm256_mul_pd (_mm256_set1_pd (lastFactor), bases[1]);

        __m256 reads[8];
        __m256 readSum = _mm256_setzero_ps(), tapSum = _mm256_setzero_ps();
        for (int i = 0; i < 8; i += 2)
        {
            reads[i] = readPlaced (places[2 * i], scratch[2 * i]);
            readSum = _mm256_add_ps (readSum, reads[i]);
            tapSum = _mm256_add_ps (tapSum, readPlaced (places[2 * i + 1], scratch[2 * i + 1]));
            reads[i + 1] = readPlaced (places[2 * i + 2], scratch[2 * i + 2]);
            readSum = _mm256_sub_ps (readSum, reads[i + 1]);
            tapSum = _mm256_sub_ps (tapSum, readPlaced (places[2 * i + 3], scratch[2 * i + 3]));
        }

        // The Hadamard mix of the run's samples, line by line (butterflies of strides 1, 2 and 4:
        // the lower line of a pair takes the sum, the upper the lower less the upper); then per
        // sample damping and the sample to write.
        for (int stride = 1; stride < 8; stride *= 2)
            for (int i = 0; i < 8; ++i)
                if ((i & stride) == 0)
                {
                    const __m256 lower = reads[i], upper = reads[i + stride];
                    reads[i] = _mm256_add_ps (lower, upper);
                    reads[i + stride] = _mm256_sub_ps (lower, upper);
                }
        __m256 rows[8], toWrite[8];
        transpose (reads, rows);
        const auto damp = [&] (int32_t j) {
            const __m256 y = rows[j];
            const int32_t t = t0 + j;
            const __m256 g = _mm256_loadu_ps (gains + stride * t), a = _mm256_loadu_ps (poles + stride * t);
            dampingMemories = _mm256_add_ps (_mm256_mul_ps (_mm256_sub_ps (one, a), _mm256_mul_ps (_mm256_mul_ps (g, y), scale)),
                                             _mm256_mul_ps (a, dampingMemories));
            toWrite[j] = _mm256_add_ps (_mm256_set1_ps (diffused[t]), dampingMemories);
        };
        // A whole run, the common case, with its count known.
        if (m == 8)
            for (int32_t j = 0; j < 8; ++j)
                damp (j);
        else
            for (int32_t j = 0; j < m; ++j)
                damp (j);
        if (m < 8 || ! writeWholeRun (linePairs, sizeQuads, toWrite, written))
            writeRun (lines, bufferSizes, toWrite, m, written);
        if (m == 8)
        {
            _mm256_storeu_ps (readSums + t0, readSum);
            _mm256_storeu_ps (tapSums + t0, tapSum);
        }
        else
        {
            alignas (32) float sums[2][8];
            _mm256_store_ps (sums[0], readSum);
            _mm256_store_ps (sums[1], tapSum);
            std::memcpy (readSums + t0, sums[0], sizeof (float) * static_cast<size_t> (m));
            std::memcpy (tapSums + t0, sums[1], sizeof (float) * static_cast<size_t> (m));
        }
        t0 += m;
        if (m < count)
            break;   // stopped before a sample that moves no length
    }
    std::memcpy (state.writeIndices, written, sizeof written);
    _mm256_storeu_ps (state.dampingStates, dampingMemories);
    if (t0 > 0)
        for (int h = 0; h < 2; ++h)
        {
            // The placement of the last sample run; its read delays as placeFour gives them.
            const PlacedLines placed = placeFour (_mm256_set1_pd (lastFactor), swing, bases[h],
                                                  _mm256_loadu_pd (state.lineSizes + 4 * h),
                                                  _mm256_loadu_pd (state.tapShares + 4 * h));
            _mm256_storeu_pd (state.lengths + 4 * h, lengths[h]);
            _mm256_storeu_pd (state.readDelayValues + 4 * h, placed.readDelays);
            _mm256_storeu_pd (state.tapPositions + 4 * h,
                              _mm256_sub_pd (_mm256_mul_pd (_mm256_loadu_pd (state.tapShares + 4 * h), lengths[h]), oneD));
        }
    return t0;
}

// runMovingLinesAvx's samples one at a time, each placed with placeFour's bounds and written
// before the next one's reads.
int32_t runBoundedMovingLines (const ReverbMovingLinesAvxState& state, const float* sizes, const float* gains, const float* poles,
                        int32_t stride, const float* diffused, const double* cosTheta, const double* sinTheta, int32_t n,
                        float* readSums, float* tapSums) noexcept
{
    float* const* lines = state.lines;
    const int32_t* bufferSizes = state.sizes;
    __m256d bases[2], lineSizes[2], tapShares[2], sines[2], cosines[2], lengths[2], readDelays[2], taps[2];
    for (int h = 0; h < 2; ++h)
    {
        bases[h] = _mm256_loadu_pd (state.baseLengths + 4 * h);
        lineSizes[h] = _mm256_loadu_pd (state.lineSizes + 4 * h);
        tapShares[h] = _mm256_loadu_pd (state.tapShares + 4 * h);
        sines[h] = _mm256_loadu_pd (state.sines + 4 * h);
        cosines[h] = _mm256_loadu_pd (state.cosines + 4 * h);
        lengths[h] = _mm256_loadu_pd (state.lengths + 4 * h);
        readDelays[h] = _mm256_loadu_pd (state.readDelayValues + 4 * h);
        taps[h] = _mm256_loadu_pd (state.tapPositions + 4 * h);
    }
    const __m256d swing = _mm256_set1_pd (state.swing);
    const __m256 one = _mm256_set1_ps (1.0f), scale = _mm256_set1_ps (0.35355338f);
    __m256 dampingMemories = _mm256_loadu_ps (state.dampingStates);
    alignas (32) int32_t written[8];
    std::memcpy (written, state.writeIndices, sizeof written);

    // Each sample's reads and taps, kept to be summed eight samples at a time.
    __m256 readRows[8], tapRows[8];
    int32_t t = 0, rows = 0;
    for (; t < n; ++t)
    {
        const double factor = static_cast<double> (sizes[stride * t]) * state.sizeScale + state.sizeBase;
        const __m256d f = _mm256_set1_pd (factor);
        PlacedLines placed[2];
        __m256d moved = _mm256_setzero_pd();
        for (int h = 0; h < 2; ++h)
        {
            placed[h] = placeFour (f, swing, bases[h], lineSizes[h], tapShares[h]);
            moved = _mm256_or_pd (moved, _mm256_cmp_pd (placed[h].lengths, lengths[h], _CMP_NEQ_UQ));
        }
        if (_mm256_movemask_pd (moved) == 0)
            break;
        const __m256d c = _mm256_set1_pd (cosTheta[t]), s = _mm256_set1_pd (sinTheta[t]);
        __m256d ages[2];
        for (int h = 0; h < 2; ++h)
        {
            lengths[h] = placed[h].lengths;
            taps[h] = placed[h].taps;
            readDelays[h] = placed[h].readDelays;
            ages[h] = modulatedAges (lengths[h], readDelays[h], sines[h], cosines[h], swing, c, s);
        }
        const __m256 o = cubicReads (lines, bufferSizes, written, ages[0], ages[1]);

        // The Hadamard mix: butterflies of strides 1, 2 and 4; then damping and the writes.
        __m256 y = butterfly<0xAA> (o, _mm256_permute_ps (o, _MM_SHUFFLE (2, 3, 0, 1)));
        y = butterfly<0xCC> (y, _mm256_permute_ps (y, _MM_SHUFFLE (1, 0, 3, 2)));
        y = butterfly<0xF0> (y, _mm256_permute2f128_ps (y, y, 1));
        const __m256 g = _mm256_loadu_ps (gains + stride * t), a = _mm256_loadu_ps (poles + stride * t);
        dampingMemories = _mm256_add_ps (_mm256_mul_ps (_mm256_sub_ps (one, a), _mm256_mul_ps (_mm256_mul_ps (g, y), scale)),
                                         _mm256_mul_ps (a, dampingMemories));
        alignas (32) float values[8];
        _mm256_store_ps (values, _mm256_add_ps (_mm256_set1_ps (diffused[t]), dampingMemories));
        for (int i = 0; i < 8; ++i)
            lines[i][written[i]] = values[i];
        for (int h = 0; h < 8; h += 4)
        {
            auto* const at = reinterpret_cast<__m128i*> (written + h);
            const __m128i next = _mm_add_epi32 (_mm_load_si128 (at), _mm_set1_epi32 (1));
            const __m128i wrapped = _mm_cmpeq_epi32 (next, _mm_loadu_si128 (reinterpret_cast<const __m128i*> (bufferSizes + h)));
            _mm_store_si128 (at, _mm_andnot_si128 (wrapped, next));
        }

        readRows[rows] = o;
        tapRows[rows] = cubicReads (lines, bufferSizes, written, taps[0], taps[1]);
        if (++rows == 8)
        {
            alternatingSums (readRows, 8, readSums + t - 7);
            alternatingSums (tapRows, 8, tapSums + t - 7);
            rows = 0;
        }
    }
    if (rows > 0)
    {
        alternatingSums (readRows, rows, readSums + t - rows);
        alternatingSums (tapRows, rows, tapSums + t - rows);
    }
    std::memcpy (state.writeIndices, written, sizeof written);
    _mm256_storeu_ps (state.dampingStates, dampingMemories);
    for (int h = 0; h < 2; ++h)
    {
        _mm256_storeu_pd (state.lengths + 4 * h, lengths[h]);
        _mm256_storeu_pd (state.readDelayValues + 4 * h, readDelays[h]);
        _mm256_storeu_pd (state.tapPositions + 4 * h, taps[h]);
    }
    return t;
}
} // namespace

int32_t runMovingLinesAvx (const ReverbMovingLinesAvxState& state, const float* sizes, const float* gains,
                           const float* poles, int32_t stride, const float* diffused, const double* cosTheta,
                           const double* sinTheta, int32_t n, float* readSums, float* tapSums) noexcept
{
    // The placement's bounds checked once for the run's smallest and largest size factors. The
    // sizes eight at a time, then one by one.
    __m256 least = _mm256_set1_ps (sizes[0]), most = least;
    int32_t t = 0;
    for (; t + 8 <= n; t += 8)
    {
        const __m256 row = stridedRow (sizes + stride * t, stride);
        least = _mm256_min_ps (least, row);
        most = _mm256_max_ps (most, row);
    }
    float smallest = _mm256_cvtss_f32 (acrossLanes (least, smaller));
    float largest = _mm256_cvtss_f32 (acrossLanes (most, larger));
    for (; t < n; ++t)
    {
        const float size = sizes[stride * t];
        smallest = size < smallest ? size : smallest;
        largest = size > largest ? size : largest;
    }
    __m256d bases[2], lineSizes[2], tapShares[2];
    for (int h = 0; h < 2; ++h)
    {
        bases[h] = _mm256_loadu_pd (state.baseLengths + 4 * h);
        lineSizes[h] = _mm256_loadu_pd (state.lineSizes + 4 * h);
        tapShares[h] = _mm256_loadu_pd (state.tapShares + 4 * h);
    }
    const auto factorOf = [&state] (float size) { return static_cast<double> (size) * state.sizeScale + state.sizeBase; };
    const bool plain = placementIsPlain (factorOf (smallest), factorOf (largest), _mm256_set1_pd (state.swing), bases,
                                         lineSizes, tapShares);
    const int32_t ran = plain ? runPlainMovingLines (state, sizes, gains, poles, stride, diffused, cosTheta, sinTheta, n,
                                                     readSums, tapSums)
                              : runBoundedMovingLines (state, sizes, gains, poles, stride, diffused, cosTheta, sinTheta,
                                                       n, readSums, tapSums);
    _mm256_zeroupper();
    return ran;
}

namespace
{
// exp (d) for |d| of 1/64 or less, within a part in 1e11, for four values: the two-lane form's
// terms.
__m256d expSeries (__m256d d) noexcept
{
    const auto term = [d] (__m256d inner, double c) { return _mm256_add_pd (_mm256_set1_pd (c), _mm256_mul_pd (d, inner)); };
    return term (term (term (term (_mm256_set1_pd (1.0 / 24.0), 1.0 / 6.0), 0.5), 1.0), 1.0);
}
} // namespace

namespace
{
// The exponents of eight lengths times the scales, and their changes since the anchors in
// natural-log units; within: every change lies inside the span.
struct GainSteps
{
    __m256d gainExponents[2], hfExponents[2], gain[2], hf[2];
    bool within;
};

__attribute__ ((always_inline)) inline GainSteps gainStepsOf (const ReverbGainSeries& series, const __m256d (&lengths)[2],
                                                              double gainScale, double hfScale) noexcept
{
    constexpr double kLn10 = 2.302585092994046;
    const __m256d ln10 = _mm256_set1_pd (kLn10), span = _mm256_set1_pd (series.span);
    const __m256d magnitude = _mm256_castsi256_pd (_mm256_set1_epi64x (0x7fffffffffffffffLL));
    const __m256d gainScales = _mm256_set1_pd (gainScale), hfScales = _mm256_set1_pd (hfScale);
    GainSteps steps;
    __m256d within = _mm256_castsi256_pd (_mm256_set1_epi64x (-1));
    for (int h = 0; h < 2; ++h)
    {
        steps.gainExponents[h] = _mm256_mul_pd (lengths[h], gainScales);
        steps.hfExponents[h] = _mm256_mul_pd (lengths[h], hfScales);
        steps.gain[h] = _mm256_mul_pd (ln10, _mm256_sub_pd (steps.gainExponents[h], _mm256_loadu_pd (series.anchorGainExponents + 4 * h)));
        steps.hf[h] = _mm256_mul_pd (ln10, _mm256_sub_pd (steps.hfExponents[h], _mm256_loadu_pd (series.anchorHfExponents + 4 * h)));
        within = _mm256_and_pd (within, _mm256_and_pd (_mm256_cmp_pd (_mm256_and_pd (steps.gain[h], magnitude), span, _CMP_LE_OS),
                                                       _mm256_cmp_pd (_mm256_and_pd (steps.hf[h], magnitude), span, _CMP_LE_OS)));
    }
    steps.within = _mm256_movemask_pd (within) == 15;
    return steps;
}

void storeExponents (const ReverbGainSeries& series, const GainSteps& steps) noexcept
{
    for (int h = 0; h < 2; ++h)
    {
        _mm256_storeu_pd (series.gainExponents + 4 * h, steps.gainExponents[h]);
        _mm256_storeu_pd (series.hfExponents + 4 * h, steps.hfExponents[h]);
    }
}

// The gains and damping poles the series carries for the steps, stored.
__attribute__ ((always_inline)) inline void storeCarried (const ReverbGainSeries& series, const GainSteps& steps, float* gains,
                                                          float* poles) noexcept
{
    const auto carried = [] (const double* anchors, __m256d step) {
        return _mm256_cvtpd_ps (_mm256_mul_pd (_mm256_loadu_pd (anchors), expSeries (step)));
    };
    const __m256 g = joined (carried (series.anchorGains, steps.gain[0]), carried (series.anchorGains + 4, steps.gain[1]));
    const __m256 hf = joined (carried (series.anchorHfGains, steps.hf[0]), carried (series.anchorHfGains + 4, steps.hf[1]));
    // The damping poles by the two-lane form's single-precision rule.
    const __m256 one = _mm256_set1_ps (1.0f), zero = _mm256_setzero_ps();
    const __m256 c = _mm256_set1_ps (static_cast<float> (series.dampingCosine));
    const __m256 ratio = _mm256_div_ps (hf, _mm256_max_ps (g, _mm256_set1_ps (1e-12f)));
    const __m256 q = _mm256_min_ps (_mm256_max_ps (ratio, _mm256_set1_ps (0.001f)), _mm256_set1_ps (0.9999f));
    const __m256 q2 = _mm256_mul_ps (q, q);
    const __m256 e = _mm256_sub_ps (one, q2);
    const __m256 hh = _mm256_sub_ps (one, _mm256_mul_ps (c, q2));
    const __m256 root = _mm256_mul_ps (_mm256_mul_ps (q2, _mm256_sub_ps (one, c)),
                                       _mm256_sub_ps (_mm256_set1_ps (2.0f), _mm256_mul_ps (q2, _mm256_add_ps (one, c))));
    const __m256 a = _mm256_div_ps (e, _mm256_add_ps (hh, _mm256_sqrt_ps (_mm256_max_ps (root, zero))));
    const __m256 valid = _mm256_and_ps (_mm256_cmp_ps (e, _mm256_set1_ps (1e-9f), _CMP_GT_OS), _mm256_cmp_ps (root, zero, _CMP_GT_OS));
    _mm256_storeu_ps (poles, _mm256_and_ps (valid, _mm256_min_ps (a, _mm256_set1_ps (0.98f))));
    _mm256_storeu_ps (gains, g);
}
} // namespace

bool followGainsAvx (const ReverbGainSeries& series, const double* lengths, double gainScale, double hfScale) noexcept
{
    const __m256d placed[2] = { _mm256_loadu_pd (lengths), _mm256_loadu_pd (lengths + 4) };
    const GainSteps steps = gainStepsOf (series, placed, gainScale, hfScale);
    storeExponents (series, steps);
    if (! steps.within)
        return false;
    storeCarried (series, steps, series.feedbackGains, series.dampingCoefficients);
    return true;
}

ReverbStepsFollowed followTwoStepsAvx (const ReverbTwoSteps& steps, const ReverbGainSeries& series, float* secondGains,
                                       float* secondPoles) noexcept
{
    PlacedLines placed[2][2];
    __m256d lengths[2][2];
    const __m256d swing = _mm256_set1_pd (steps.swing);
    for (int s = 0; s < 2; ++s)
        for (int h = 0; h < 2; ++h)
        {
            const int i = 4 * h;
            placed[s][h] = placeFour (_mm256_set1_pd (steps.sizeFactors[s]), swing, _mm256_loadu_pd (steps.baseLengths + i),
                                      _mm256_loadu_pd (steps.lineSizes + i), _mm256_loadu_pd (steps.tapShares + i));
            lengths[s][h] = placed[s][h].lengths;
        }
    const GainSteps first = gainStepsOf (series, lengths[0], steps.gainScales[0], steps.hfScales[0]);
    const GainSteps second = gainStepsOf (series, lengths[1], steps.gainScales[1], steps.hfScales[1]);
    if (! first.within || ! second.within)
        return { false, false };
    // Each step's lengths against those placed before it.
    __m256d moved = _mm256_setzero_pd();
    for (int h = 0; h < 2; ++h)
    {
        const int i = 4 * h;
        moved = _mm256_or_pd (moved, _mm256_cmp_pd (lengths[0][h], _mm256_loadu_pd (steps.effectiveLengths + i), _CMP_NEQ_UQ));
        moved = _mm256_or_pd (moved, _mm256_cmp_pd (lengths[1][h], lengths[0][h], _CMP_NEQ_UQ));
        _mm256_storeu_pd (steps.effectiveLengths + i, placed[1][h].lengths);
        _mm256_storeu_pd (steps.readDelayValues + i, placed[1][h].readDelays);
        _mm256_storeu_pd (steps.tapPositions + i, placed[1][h].taps);
    }
    storeExponents (series, second);
    storeCarried (series, first, series.feedbackGains, series.dampingCoefficients);
    storeCarried (series, second, secondGains, secondPoles);
    return { true, _mm256_movemask_pd (moved) != 0 };
}

void diffuseAvx (float* const* stages, const int32_t* sizes, int32_t* indices, int32_t stageCount, float* x,
                 int32_t n) noexcept
{
    const __m256 gain = _mm256_set1_ps (0.7f);
    for (int32_t j = 0; j < stageCount; ++j)
    {
        float* const buffer = stages[j];
        const int32_t size = sizes[j];
        int32_t w = indices[j];
        for (int32_t i = 0; i < n;)
        {
            const int32_t end = i + (n - i < size - w ? n - i : size - w);
            for (; i + 8 <= end; i += 8, w += 8)
            {
                const __m256 in = _mm256_loadu_ps (x + i);
                const __m256 v = _mm256_sub_ps (_mm256_loadu_ps (buffer + w), _mm256_mul_ps (gain, in));
                _mm256_storeu_ps (buffer + w, _mm256_add_ps (_mm256_mul_ps (gain, v), in));
                _mm256_storeu_ps (x + i, v);
            }
            for (; i < end; ++i, ++w)
            {
                const float v = buffer[w] - 0.7f * x[i];
                buffer[w] = 0.7f * v + x[i];
                x[i] = v;
            }
            if (w == size)
                w = 0;
        }
        indices[j] = w;
    }
    _mm256_zeroupper();
}
