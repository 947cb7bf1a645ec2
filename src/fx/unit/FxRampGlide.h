#pragma once

#include <algorithm>
#include <cstdint>

#include <emmintrin.h>

#include "engine/core/KernelSelection.h"
#include "fx/unit/FxRampGlideAvx.h"

// The working values of an effect unit (coefficients, gains, rates) that glide from one design
// to the next while a parameter ramps. A unit lists them once; at each ramp update the base
// records their present values, lets the unit design for the middle and for the end of the next
// interval, and then moves every value that changed along the parabola through the three, one
// step per sample, landing exactly on the end design at the last step. The parabola follows the
// smooth ramp far more closely than a straight line would. Values are listed by address, so a unit
// lists only members of its own, which never move.
class FxRampGlide
{
public:
    static constexpr int32_t kMaxValues = 48;
    static_assert (kMaxValues < 64, "movingValues has a bit for each value");

    void add (float& value) noexcept { addEntry (&value, nullptr); }
    void add (double& value) noexcept { addEntry (nullptr, &value); }
    bool isEmpty() const noexcept { return count == 0; }
    bool isRunning() const noexcept { return stepsLeft > 0; }

    // From now on the unit tells through changed which listed values its designs write, and the
    // glide reads only those again: the others keep the values it read last. Without, every value
    // is read each time.
    void trackChanges() noexcept { tracks = true; }
    // Bit e set: listed value e may have been written since the glide last read it.
    void changed (uint64_t values) noexcept { unread |= values; }

    // Records the present values as the starts of the next glide.
    void capture() noexcept
    {
        changedSinceCapture = 0;
        if (! tracks)
        {
            readAll (starts);
            return;
        }
        readChanged();
        std::copy (known, known + count, starts);
    }

    // Records the present values as the designs at the middle sample of the next glide.
    void captureMiddle() noexcept
    {
        if (! tracks)
        {
            readAll (middles);
            return;
        }
        changedSinceCapture |= readChanged();
        std::copy (known, known + count, middles);
    }

    // Takes the present values as targets and moves each value that differs from its start along
    // the parabola through its start (sample 0), its middle (sample middle) and its target (sample
    // samples), one sample per step. With fewer than two samples the values stay where they are.
    void start (int32_t samples, int32_t middle) noexcept
    {
        singleCount = wideCount = 0;
        stepsLeft = 0;
        movingMask = 0;
        if (samples <= 1 || middle <= 0 || middle >= samples)
            return;
        const double n = samples, m = middle;
        // Only a value read again since the capture can differ from its start or its middle.
        uint64_t check = ~uint64_t { 0 };
        if (tracks)
            check = changedSinceCapture | readChanged();
        else
            readAll (known);
        check &= (uint64_t { 1 } << count) - 1;
        // y(j) = start + a j + b j^2 through (m, middle) and (n, target), run by differences: each
        // checked value's way in its columns (four at a time with the eight-lane kernels), and the
        // values that move.
        const uint64_t moves = useAvxKernels ? startGlideWaysAvx (starts, middles, known, check, samples, middle, columns.value,
                                                                   columns.step, columns.curve, columns.target)
                                             : startWays (check, n, m);
        movingMask = moves;
        if (layout == Layout::fours)
        {
            // Along a ramp the same values move update after update: their lists stand.
            if (moves != listedMoves)
                listMoving();
            singleCount = listedSingles;
            writeFours (starts);
        }
        else
        {
            int32_t singlesMoving = 0, widesMoving = 0;
            for (uint64_t left = moves; left != 0; left &= left - 1)
            {
                const int32_t i = __builtin_ctzll (left);
                const Entry& e = entries[i];
                if (e.single != nullptr)
                {
                    singles[singlesMoving++] = { e.single, i };
                    *e.single = static_cast<float> (starts[i]);
                }
                else
                {
                    wides[widesMoving++] = { e.wide, i };
                    *e.wide = starts[i];
                }
            }
            singleCount = singlesMoving;
            wideCount = widesMoving;
        }
        // The glide writes the moving values from here on.
        unread |= movingMask;
        stepsLeft = singleCount + wideCount > 0 ? samples : 0;
    }

    // One sample along the glide.
    void step() noexcept
    {
        if (--stepsLeft <= 0)
        {
            finish();
            return;
        }
        advance();
    }

    // Up to n samples along the glide, each one a step followed by perSample (i) for i from 0:
    // the same values as step before each sample. Stops after the step that ends the glide;
    // returns the samples run. A single moving float, the common case of a ramp on one
    // parameter, runs its way in locals.
    template <typename PerSample>
    int32_t run (int32_t n, PerSample&& perSample) noexcept
    {
        if (stepsLeft <= 0)
            return 0;
        const int32_t moving = std::min (n, stepsLeft - 1);
        if (singleCount == 1 && wideCount == 0)
        {
            // A local copy, kept in registers across the loop.
            const int32_t e = singles[0].entry;
            double value = columns.value[e], step = columns.step[e];
            const double curve = columns.curve[e];
            float* const out = singles[0].out;
            for (int32_t i = 0; i < moving; ++i)
            {
                value += step;
                step += curve;
                *out = static_cast<float> (value);
                perSample (i);
            }
            columns.value[e] = value;
            columns.step[e] = step;
        }
        else
        {
            for (int32_t i = 0; i < moving; ++i)
            {
                advance();
                perSample (i);
            }
        }
        stepsLeft -= moving;
        if (moving == n)
            return n;
        finish();
        perSample (moving);
        return moving + 1;
    }

    // The floats of a row of runRows: the listed values' count rounded up to whole steps of eight.
    int32_t rowWidth() const noexcept { return (count + 7) & ~7; }

    // Up to n samples along the glide with the listed values before each sample written to one
    // row of stride floats per sample (stride at least rowWidth()): rows[j x stride + e] is value
    // e (in the order listed) as step leaves it before sample j, by the same arithmetic in the same
    // order: past the glide's end its target, and a value that does not move its present one. The
    // values step four or eight at a time, each in its own lane (four to a register with the
    // eight-lane kernels, else two), so that the registers' chains from sample to sample overlap; they step
    // in the columns that hold their ways, so nothing is copied in or out. A moving double's row
    // holds it in single precision. The values are left as after n steps. Columns of fours in
    // which no value moves are written only where read (bit e for column e) asks for them; the
    // others may keep what they held.
    void runRows (int32_t n, float* rows, int32_t stride, uint64_t wanted = ~uint64_t { 0 }) noexcept
    {
        // The moving values' ways lie in their columns already. The other columns stepped beside
        // them step by -0, which leaves every value as it is (0 included); those asked for take
        // their present values (0 past the list). The rows of the others go unread: their columns
        // keep what they held.
        const int32_t width = rowWidth();
        const uint64_t stepped = useAvxKernels ? quadsFromFirstToLast (movingMask) : groupsWith (movingMask, 8);
        for (uint64_t left = stepped & ~movingMask; left != 0; left &= left - 1)
        {
            const int32_t e = __builtin_ctzll (left);
            columns.step[e] = columns.curve[e] = -0.0;
        }
        const uint64_t inRow = (uint64_t { 1 } << width) - 1;
        for (uint64_t left = wanted & ~movingMask & inRow; left != 0; left &= left - 1)
        {
            const int32_t e = __builtin_ctzll (left);
            columns.value[e] = columns.target[e] = e < count ? read (entries[e]) : 0.0;
        }
        double* const value = columns.value;
        double* const stepBy = columns.step;
        const double* const curve = columns.curve;
        const double* const target = columns.target;
        const int32_t moving = stepsLeft > 0 ? std::min (n, stepsLeft - 1) : 0;
        if (useAvxKernels)
        {
            // The fours from the first moving one to the last, targets past the glide's end included.
            if (stepped != 0)
            {
                const int32_t first = __builtin_ctzll (stepped);
                stepGlideRowsAvx (value, stepBy, curve, target, first, (64 - __builtin_clzll (stepped) - first) / 4, moving,
                                  n, rows, stride);
            }
        }
        else
            for (int32_t g = 0; g < width; g += 8)
            {
                if ((movingMask >> g & 0xff) == 0)
                    continue;
                __m128d v[4], s[4], c[4];
                for (int k = 0; k < 4; ++k)
                {
                    v[k] = _mm_load_pd (value + g + 2 * k);
                    s[k] = _mm_load_pd (stepBy + g + 2 * k);
                    c[k] = _mm_load_pd (curve + g + 2 * k);
                }
                float* out = rows + g;
                for (int32_t j = 0; j < moving; ++j, out += stride)
                {
                    for (int k = 0; k < 4; ++k)
                    {
                        v[k] = _mm_add_pd (v[k], s[k]);
                        s[k] = _mm_add_pd (s[k], c[k]);
                    }
                    _mm_storeu_ps (out, _mm_movelh_ps (_mm_cvtpd_ps (v[0]), _mm_cvtpd_ps (v[1])));
                    _mm_storeu_ps (out + 4, _mm_movelh_ps (_mm_cvtpd_ps (v[2]), _mm_cvtpd_ps (v[3])));
                }
                for (int k = 0; k < 4; ++k)
                {
                    _mm_store_pd (value + g + 2 * k, v[k]);
                    _mm_store_pd (stepBy + g + 2 * k, s[k]);
                }
            }
        // The fours asked for that stand still, their values in every row, and without the four-lane
        // kernels, past the glide's end the stepped ones' targets.
        const uint64_t written = useAvxKernels ? wanted & ~stepped : stepped | wanted;
        for (uint64_t left = groupsWith (written & inRow, 4) & kFirstsOfFours; left != 0; left &= left - 1)
        {
            const int32_t g = __builtin_ctzll (left);
            const __m128 ends = _mm_movelh_ps (_mm_cvtpd_ps (_mm_load_pd (target + g)), _mm_cvtpd_ps (_mm_load_pd (target + g + 2)));
            float* out = rows + g;
            for (int32_t j = (stepped >> g & 0xf) != 0 ? moving : 0; j < n; ++j)
                _mm_storeu_ps (out + j * stride, ends);
        }
        stepsLeft -= moving;
        if (moving < n)
        {
            finish();
            return;
        }
        for (int32_t i = 0; i < singleCount; ++i)
            *singles[i].out = static_cast<float> (value[singles[i].entry]);
        for (int32_t i = 0; i < wideCount; ++i)
            *wides[i].out = value[wides[i].entry];
    }

    // A listed double's way along the glide for a unit that steps it in its own registers: its
    // value before the next step, the step and the step's change; each step adds the step to the
    // value and then the change to the step, as step does. A value that stands still steps by -0,
    // which leaves every value as it is (0 included).
    struct Way
    {
        double value, step, curve;
    };

    // Bit e set: listed value e (in the order listed) moves along the glide.
    uint64_t movingValues() const noexcept { return movingMask; }

    // The samples of the next n on which the values step along the glide, a step before each;
    // the glide lands on its targets before the sample after them, where that lies within n.
    int32_t movingSamples (int32_t n) const noexcept { return stepsLeft > 0 ? std::min (n, stepsLeft - 1) : 0; }

    // The way of listed double e from where it is now.
    Way wayOf (int32_t e) const noexcept
    {
        if ((movingMask >> e & 1u) == 0)
            return { read (entries[e]), -0.0, -0.0 };
        return { columns.value[e], columns.step[e], columns.curve[e] };
    }

    // Ends a stretch of n samples whose first movingSamples (n) the unit stepped along the ways
    // it took with wayOf of the listed doubles whose bits lent sets, leaving them in ways (by
    // their place in the list); every other moving value steps as often. The values are left as
    // after n samples of run: past the glide's end on their targets.
    void endLent (int32_t n, uint64_t lent, const Way* ways) noexcept
    {
        const int32_t moved = movingSamples (n);
        for (int32_t i = 0; i < wideCount; ++i)
        {
            const int32_t e = wides[i].entry;
            if ((lent >> e & 1u) != 0)
            {
                columns.value[e] = ways[e].value;
                columns.step[e] = ways[e].step;
            }
            else
                for (int32_t j = 0; j < moved; ++j)
                    advanceColumn (e);
            *wides[i].out = columns.value[e];
        }
        for (int32_t i = 0; i < singleCount; ++i)
        {
            const int32_t e = singles[i].entry;
            for (int32_t j = 0; j < moved; ++j)
                advanceColumn (e);
            *singles[i].out = static_cast<float> (columns.value[e]);
        }
        stepsLeft -= moved;
        if (moved < n)
            finish();
    }

    // Puts every moving value on its target and ends the glide.
    void finish() noexcept
    {
        if (layout == Layout::fours)
        {
            // The lists by fours outlast the glide: written only while it runs.
            if (singleCount > 0)
                writeFours (columns.target);
        }
        else
        {
            for (int32_t i = 0; i < singleCount; ++i)
                *singles[i].out = static_cast<float> (columns.target[singles[i].entry]);
            for (int32_t i = 0; i < wideCount; ++i)
                *wides[i].out = columns.target[wides[i].entry];
        }
        singleCount = wideCount = 0;
        stepsLeft = 0;
        movingMask = 0;
    }

private:
    struct Entry
    {
        float* single = nullptr;
        double* wide = nullptr;
    };
    // Each listed value's way along its parabola, by its place in the list, kept in double
    // whatever the value's own type: its value before the next step, the step, the step's change
    // and the target. Only the moving values' columns are kept up; runRows fills the others.
    struct Columns
    {
        alignas (32) double value[kMaxValues];
        alignas (32) double step[kMaxValues];
        alignas (32) double curve[kMaxValues];
        alignas (32) double target[kMaxValues];
    };

    static constexpr uint64_t kFirstsOfFours = 0x1111111111111111ull;

    // Every bit of each group of size (4 or 8) bits of mask that has one set.
    static uint64_t groupsWith (uint64_t mask, int32_t size) noexcept
    {
        // Each group's bits folded onto its first, then spread over the group again.
        uint64_t any = mask;
        for (int32_t shift = 1; shift < size; shift *= 2)
            any |= any >> shift;
        const uint64_t firsts = size == 4 ? kFirstsOfFours : 0x0101010101010101ull;
        return (any & firsts) * ((uint64_t { 1 } << size) - 1);
    }

    // Every bit of the fours of bits of mask from the first that has one set to the last.
    static uint64_t quadsFromFirstToLast (uint64_t mask) noexcept
    {
        if (mask == 0)
            return 0;
        const int32_t first = __builtin_ctzll (mask) & ~3, last = (63 - __builtin_clzll (mask)) | 3;
        return ((uint64_t { 2 } << last) - 1) & ~((uint64_t { 1 } << first) - 1);
    }

    // start's ways one value at a time: the columns of each checked value that differs from its
    // start, whose bits it returns.
    uint64_t startWays (uint64_t check, double n, double m) noexcept
    {
        uint64_t moves = 0;
        for (uint64_t left = check; left != 0; left &= left - 1)
        {
            const int32_t i = __builtin_ctzll (left);
            const double target = known[i], from = starts[i], through = middles[i];
            if (target == from && through == from)
                continue;
            const double toMiddle = through - from, toTarget = target - from;
            const double b = (toTarget / n - toMiddle / m) / (n - m);
            const double a = toMiddle / m - b * m;
            columns.value[i] = from;
            columns.step[i] = a + b;
            columns.curve[i] = 2.0 * b;
            columns.target[i] = target;
            moves |= uint64_t { 1 } << i;
        }
        return moves;
    }

    // Listed value e one step along its way.
    void advanceColumn (int32_t e) noexcept
    {
        columns.value[e] += columns.step[e];
        columns.step[e] += columns.curve[e];
    }

    // Every moving value one step along its way.
    void advance() noexcept
    {
        for (int32_t i = 0; i < singleCount; ++i)
        {
            const int32_t e = singles[i].entry;
            advanceColumn (e);
            *singles[i].out = static_cast<float> (columns.value[e]);
        }
        for (int32_t i = 0; i < wideCount; ++i)
        {
            const int32_t e = wides[i].entry;
            advanceColumn (e);
            *wides[i].out = columns.value[e];
        }
    }

    void addEntry (float* single, double* wide) noexcept
    {
        if (count >= kMaxValues)
            return;
        const int32_t e = count++;
        entries[e] = { single, wide };
        if (single != nullptr)
        {
            // Four floats listed one after another that lie one after another in memory make a
            // four; the others stay loose.
            const bool follows = e > 0 && entries[e - 1].single != nullptr && entries[e - 1].single + 1 == single;
            looseRun = follows ? looseRun + 1 : 1;
            loose[looseCount++] = { single, e };
            if (looseRun == 4)
            {
                looseCount -= 4;
                fours[fourCount++] = { single - 3, e - 3 };
                looseRun = 0;
            }
        }
        if (layout == Layout::mixed || wide != nullptr)
            layout = Layout::mixed;
        else
            layout = 8 * fourCount >= count ? Layout::fours : Layout::floats;
        listedMoves = ~uint64_t { 0 };
    }
    static double read (const Entry& e) noexcept { return e.single != nullptr ? *e.single : *e.wide; }

    // For a list by fours: the moving floats (those whose bits movingMask sets), and among them
    // the fours that move whole and the others.
    void listMoving() noexcept
    {
        listedMoves = movingMask;
        listedSingles = 0;
        for (uint64_t left = movingMask; left != 0; left &= left - 1)
        {
            const int32_t e = __builtin_ctzll (left);
            singles[listedSingles++] = { entries[e].single, e };
        }
        uint64_t inMovingFours = 0;
        movingFourCount = 0;
        for (int32_t q = 0; q < fourCount; ++q)
        {
            const uint64_t bits = uint64_t { 0xf } << fours[q].entry;
            if ((movingMask & bits) == bits)
            {
                movingFours[movingFourCount++] = fours[q];
                inMovingFours |= bits;
            }
        }
        movingLooseCount = 0;
        for (int32_t i = 0; i < listedSingles; ++i)
            if ((inMovingFours >> singles[i].entry & 1u) == 0)
                movingLoose[movingLooseCount++] = singles[i];
    }

    // For a list by fours: each moving float set to its place in from.
    void writeFours (const double* from) noexcept
    {
        for (int32_t q = 0; q < movingFourCount; ++q)
        {
            const double* const four = from + movingFours[q].entry;
            _mm_storeu_ps (movingFours[q].out, _mm_movelh_ps (_mm_cvtpd_ps (_mm_loadu_pd (four)), _mm_cvtpd_ps (_mm_loadu_pd (four + 2))));
        }
        for (int32_t i = 0; i < movingLooseCount; ++i)
            *movingLoose[i].out = static_cast<float> (from[movingLoose[i].entry]);
    }

    // Every listed value into its place in the list.
    void readAll (double* into) const noexcept
    {
        // Most units list floats alone: their values are read without asking each entry's type.
        if (layout == Layout::floats)
        {
            for (int32_t i = 0; i < count; ++i)
                into[i] = *entries[i].single;
            return;
        }
        if (layout == Layout::fours)
        {
            for (int32_t q = 0; q < fourCount; ++q)
            {
                const __m128 four = _mm_loadu_ps (fours[q].out);
                _mm_storeu_pd (into + fours[q].entry, _mm_cvtps_pd (four));
                _mm_storeu_pd (into + fours[q].entry + 2, _mm_cvtps_pd (_mm_movehl_ps (four, four)));
            }
            for (int32_t i = 0; i < looseCount; ++i)
                into[loose[i].entry] = *loose[i].out;
            return;
        }
        for (int32_t i = 0; i < count; ++i)
            into[i] = read (entries[i]);
    }

    // For a unit that tells: reads into known the values that may have changed since they were
    // last read; returns which.
    uint64_t readChanged() noexcept
    {
        const uint64_t read = unread & ((uint64_t { 1 } << count) - 1);
        for (uint64_t left = read; left != 0; left &= left - 1)
        {
            const int32_t e = __builtin_ctzll (left);
            known[e] = FxRampGlide::read (entries[e]);
        }
        unread = 0;
        return read;
    }

    Entry entries[kMaxValues];
    Columns columns {};
    // The moving values by type, each with its place in the list, so that a step runs through
    // each kind without a test.
    struct MovingSingle
    {
        float* out = nullptr;
        int32_t entry = 0;
    };
    struct MovingWide
    {
        double* out = nullptr;
        int32_t entry = 0;
    };
    MovingSingle singles[kMaxValues];
    MovingWide wides[kMaxValues];
    // How the values are read and written: a list of floats alone of which fours of floats one
    // after another in memory hold at least half goes by its fours (each at its first float and
    // place) and its loose floats, the moving ones by the fours that move whole and the other
    // moving floats; other lists go value by value, as their fours would cost more than they save.
    enum class Layout : uint8_t
    {
        floats,
        fours,
        mixed   // floats and doubles
    };
    Layout layout = Layout::floats;
    uint64_t listedMoves = ~uint64_t { 0 };   // the values singles lists in a list by fours
    int32_t listedSingles = 0;
    MovingSingle fours[kMaxValues / 4];
    MovingSingle loose[kMaxValues];
    MovingSingle movingFours[kMaxValues / 4];
    MovingSingle movingLoose[kMaxValues];
    int32_t fourCount = 0;
    int32_t looseCount = 0;
    int32_t looseRun = 0;                   // the loose floats last listed one after another in memory
    int32_t movingFourCount = 0;
    int32_t movingLooseCount = 0;
    uint64_t movingMask = 0;
    double known[kMaxValues] {};            // each value as last read
    double starts[kMaxValues] {};
    double middles[kMaxValues] {};
    uint64_t unread = ~uint64_t { 0 };      // values maybe written since last read
    uint64_t changedSinceCapture = 0;       // values read again since the capture
    bool tracks = false;
    int32_t count = 0;
    int32_t singleCount = 0;
    int32_t wideCount = 0;
    int32_t stepsLeft = 0;
};
