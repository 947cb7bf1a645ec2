/*
 * Implements a chorus, a flanger and a phaser, each mixing its wet signal into the input as in +
 * (wet - in) * mix. The chorus and flanger write the input plus DC-blocked feedback into circular
 * delay lines and read them at positions moved by a sine; the phaser sends the same kind of sum
 * through four all-passes with a swept coefficient. The flanger and phaser work one sample at a
 * time on their members. The chorus also has block forms, which copy its state into a Running with
 * begin, work on that copy and store it back with end, so no path may skip end.
 */
#include "fx/modulation/ModulationEffects.h"

#include "engine/core/FastSinLanes.h"
#include "engine/core/Pi.h"
#include "engine/core/SseLanes.h"

#include <algorithm>
#include <cmath>

namespace
{
// Rounds the length up, so a line is never shorter than asked: 0.02 s at 11025 Hz is 220.5 and
// gives 221 samples.
std::vector<float> zeroLine (double seconds, double sampleRate)
{
    return std::vector<float> (static_cast<size_t> (std::ceil (seconds * sampleRate)), 0.0f);
}

// readLinear of two lines of one size at the positions in lanes 0 and 1 (first and second line),
// in lanes 0 and 1: each lane does the scalar read's operations. A position that one step of the
// wrap leaves outside the line takes the scalar wrap's loops.
[[gnu::always_inline]] inline __m128 readLinearPair (const float* first, const float* second, int size, __m128d position) noexcept
{
    const __m128d n = _mm_set1_pd (static_cast<double> (size));
    __m128d p = _mm_add_pd (position, _mm_and_pd (_mm_cmplt_pd (position, _mm_setzero_pd()), n));
    // Needed after the addition too: a tiny negative position such as -1e-20 plus a size of 1920
    // rounds to 1920 itself, which this brings back to 0.
    p = _mm_sub_pd (p, _mm_and_pd (_mm_cmpge_pd (p, n), n));
    alignas (16) double wrapped[2];
    _mm_store_pd (wrapped, p);
    // Both mask bits are set only when both lanes lie in 0 up to but not including the size.
    // Otherwise both are wrapped again from the original positions.
    if (_mm_movemask_pd (_mm_and_pd (_mm_cmpge_pd (p, _mm_setzero_pd()), _mm_cmplt_pd (p, n))) != 3)
    {
        alignas (16) double unwrapped[2];
        _mm_store_pd (unwrapped, position);
        wrapped[0] = wrapDelayPosition (unwrapped[0], size);
        wrapped[1] = wrapDelayPosition (unwrapped[1], size);
        p = _mm_load_pd (wrapped);
    }
    // Truncation equals the floor here because p is no longer negative.
    const __m128i index = _mm_cvttpd_epi32 (p);
    const __m128 f = _mm_cvtpd_ps (_mm_sub_pd (p, _mm_cvtepi32_pd (index)));
    const int32_t i0 = _mm_cvtsi128_si32 (index);
    const int32_t i1 = _mm_cvtsi128_si32 (_mm_shuffle_epi32 (index, 1));
    // The neighbour of the last sample is the first one, since the line is circular.
    const int32_t next0 = i0 + 1 < size ? i0 + 1 : 0;
    const int32_t next1 = i1 + 1 < size ? i1 + 1 : 0;
    const __m128 a = _mm_setr_ps (first[i0], second[i1], 0.0f, 0.0f);
    const __m128 b = _mm_setr_ps (first[next0], second[next1], 0.0f, 0.0f);
    return _mm_add_ps (_mm_mul_ps (_mm_sub_ps (_mm_set1_ps (1.0f), f), a), _mm_mul_ps (f, b));
}

// The phase advanced by one sample's increment (2 pi rate / sample rate), kept in 0..2 pi.
double advancePhase (double phase, double increment) noexcept
{
    // One subtraction is enough as long as the increment is no more than a full turn.
    phase += increment;
    if (phase > kTwoPi)
        phase -= kTwoPi;
    return phase;
}
} // namespace

void ChorusFx::prepare (double newRate)
{
    sampleRate = newRate;
    guardCoef = dcBlockerCoef (newRate);
    // The swing follows its target with a time constant of 50 ms, about 0.000417 per sample at 48
    // kHz.
    swingCoef = 1.0 - std::exp (-1.0 / (0.05 * newRate));
    left = zeroLine (0.04, newRate);
    right = zeroLine (0.04, newRate);
    lowCoef = static_cast<float> (1.0 - std::exp (-kTwoPi * 6000.0 / newRate));
    // reset clears the two feedback samples along with everything else, so they are carried around
    // it here; the lines, filters and phase do start from zero.
    const float keepLeft = feedbackLeft, keepRight = feedbackRight;
    reset();
    feedbackLeft = keepLeft;
    feedbackRight = keepRight;
}

void ChorusFx::reset() noexcept
{
    std::fill (left.begin(), left.end(), 0.0f);
    std::fill (right.begin(), right.end(), 0.0f);
    writeIndex = 0;
    phase = 0.0;
    lowLeft1 = lowLeft2 = lowRight1 = lowRight2 = 0.0f;
    feedbackLeft = feedbackRight = 0.0f;
    // Makes the next read take the target swing at once instead of gliding from the old value,
    // which is why smoothedSwing itself needs no clearing.
    swingSet = false;
    guardLeft.reset();
    guardRight.reset();
}

double ChorusFx::targetSwing() const noexcept
{
    // At rate 0.8, depth 0.5 and 48 kHz: 0.0204 / 5.027 is 4.06 ms, below the 6 ms limit, which
    // gives about 97.4 samples. A rate of 0 divides to infinity, so the limit applies.
    return std::min (0.0204 / (kTwoPi * rate), 0.006) * sampleRate * depth;
}

ChorusFx::Settled ChorusFx::settle() const noexcept
{
    const bool gate = feedback > 0.0f;
    // The order must match the fields of Settled. At 48 kHz the base delay is 576 samples.
    return { targetSwing(), 0.012 * sampleRate, kTwoPi * rate / sampleRate, kPi * stereo, swingCoef,
             feedback, mix, lowCoef, guardCoef, gate ? GatedDcBlocker::holdFor (guardCoef) : 0, gate };
}

ChorusFx::Running ChorusFx::begin() noexcept
{
    // The lines are not copied: left and right point into the vectors, which must not be resized
    // before end.
    return { left.data(), right.data(), static_cast<int> (left.size()), writeIndex, phase, smoothedSwing, swingSet,
             feedbackLeft, feedbackRight, guardLeft, guardRight, _mm_setr_ps (lowRight1, lowLeft1, 0.0f, 0.0f), _mm_setr_ps (lowRight2, lowLeft2, 0.0f, 0.0f) };
}

void ChorusFx::end (const Running& running) noexcept
{
    // The line samples were written in place through the pointers, so only the indices, phase,
    // swing, feedback and filter states go back.
    writeIndex = running.writeIndex;
    phase = running.phase;
    smoothedSwing = running.smoothedSwing;
    swingSet = running.swingSet;
    feedbackLeft = running.feedbackLeft;
    feedbackRight = running.feedbackRight;
    guardLeft = running.guardLeft;
    guardRight = running.guardRight;
    alignas (16) float low[2][4];
    _mm_store_ps (low[0], running.low1);
    _mm_store_ps (low[1], running.low2);
    lowRight1 = low[0][0];
    lowLeft1 = low[0][1];
    lowRight2 = low[1][0];
    lowLeft2 = low[1][1];
}

// Inlined into the block loops, so that the state and the settled values stay in registers.
// Right in lane 0 and left in lane 1: each lane does the operations of one channel's scalar
// read, one-poles and mix in their order.
[[gnu::always_inline]] inline __m128 ChorusFx::readLines (Running& s, uint64_t w, const Settled& settled) noexcept
{
    const double target = settled.target;
    if (! s.swingSet)
    {
        s.smoothedSwing = target;
        s.swingSet = true;
    }
    else if (s.smoothedSwing != target)
    {
        s.smoothedSwing += (target - s.smoothedSwing) * settled.swingCoef;
        // Snapping to the target ends the approach, so that later samples skip the smoothing until
        // the settings change.
        if (std::fabs (target - s.smoothedSwing) < 1e-6)
            s.smoothedSwing = target;
    }

    // modulationSine of both angles, then the read positions w - (sine swing + base).
    const __m128 turns = _mm_mul_ps (_mm_cvtpd_ps (_mm_setr_pd (s.phase + settled.stereoOffset, s.phase)), _mm_set1_ps (0.15915494f));
    const __m128d sine = _mm_cvtps_pd (fastSin2PiLanes<SseLanes> (turns));
    const __m128d delay = _mm_add_pd (_mm_mul_pd (sine, _mm_set1_pd (s.smoothedSwing)), _mm_set1_pd (settled.base));
    const __m128d position = _mm_sub_pd (_mm_set1_pd (static_cast<double> (w)), delay);
    // Advanced only after the sine was taken, so the first sample after a reset uses phase 0.
    s.phase = advancePhase (s.phase, settled.increment);
    return readLinearPair (s.right, s.left, s.size, position);
}

[[gnu::always_inline]] inline FxStereoSample ChorusFx::writeLines (Running& s, float inL, float inR, __m128 read, const Settled& settled) noexcept
{
    const uint64_t w = s.writeIndex;
    // The feedback here is the filtered output of the sample before; the lines must therefore be
    // written before feedbackLeft and feedbackRight are replaced below.
    s.left[w] = inL + settled.feedback * s.guardLeft.process (s.feedbackLeft, settled.gate, settled.guardCoef, settled.hold);
    s.right[w] = inR + settled.feedback * s.guardRight.process (s.feedbackRight, settled.gate, settled.guardCoef, settled.hold);
    // The next index without a division: it stays below the line's size.
    s.writeIndex = w + 1 < static_cast<uint64_t> (s.size) ? w + 1 : 0;

    const __m128 c = _mm_set1_ps (settled.lowCoef);
    s.low1 = _mm_add_ps (s.low1, _mm_mul_ps (_mm_sub_ps (read, s.low1), c));
    // The second one-pole takes the first one's new value, so swapping the two steps would add a
    // sample of delay.
    s.low2 = _mm_add_ps (s.low2, _mm_mul_ps (_mm_sub_ps (s.low1, s.low2), c));
    s.feedbackRight = _mm_cvtss_f32 (s.low2);
    s.feedbackLeft = _mm_cvtss_f32 (_mm_shuffle_ps (s.low2, s.low2, 1));
    const __m128 in = _mm_setr_ps (inR, inL, 0.0f, 0.0f);
    const __m128 out = _mm_add_ps (in, _mm_mul_ps (_mm_sub_ps (s.low2, in), _mm_set1_ps (settled.mix)));
    return { _mm_cvtss_f32 (_mm_shuffle_ps (out, out, 1)), _mm_cvtss_f32 (out) };
}

[[gnu::always_inline]] inline FxStereoSample ChorusFx::step (Running& s, float inL, float inR, const Settled& settled) noexcept
{
    // The read finishes before writeLines starts, because it is an argument of the call. It moves
    // the phase and the swing, and writeLines moves the rest.
    return writeLines (s, inL, inR, readLines (s, s.writeIndex, settled), settled);
}

FxStereoSample ChorusFx::process (float inL, float inR) noexcept
{
    Running running = begin();
    const FxStereoSample y = step (running, inL, inR, settle());
    end (running);
    return y;
}

void ChorusFx::runSettled (Running& running, float* inOutL, float* inOutR, int n) const noexcept
{
    const Settled settled = settle();
    constexpr int kStretch = 32;
    // The swing moves from where it is towards the target, so every read of the block lies
    // between base less and base plus the larger of the two behind the write; a stretch's reads
    // then miss the samples its writes will fill.
    const double swing = std::max (std::fabs (running.smoothedSwing), std::fabs (settled.target));
    // At 48 kHz and full swing the delay runs from 576 - 288 = 288 to 576 + 288 = 864 samples,
    // inside the limits of 34 and 1886. At 4 kHz the nearest read is only 48 - 24 = 24 samples
    // behind, so the block goes sample by sample. The extra 2 leaves room for the neighbour that a
    // linear read takes.
    const bool behind = settled.base - swing > kStretch + 2.0 && settled.base + swing < running.size - kStretch - 2.0;
    int i = 0;
    // After a reset swingSet is still false, so that first block also takes the single-sample
    // loop.
    if (running.swingSet && behind)
    {
        __m128 reads[kStretch];
        for (; i < n; i += kStretch)
        {
            const int count = std::min (kStretch, n - i);
            // A separate index runs ahead for the reads, while running.writeIndex stays put until
            // writeLines moves it over the same samples.
            uint64_t w = running.writeIndex;
            for (int k = 0; k < count; ++k)
            {
                reads[k] = readLines (running, w, settled);
                w = w + 1 < static_cast<uint64_t> (running.size) ? w + 1 : 0;
            }
            // Splitting the loop gives the same samples as step, since the reads use nothing that
            // these writes change: not the feedback, nor the one-poles, nor any line sample of
            // this stretch.
            for (int k = 0; k < count; ++k)
            {
                const FxStereoSample y = writeLines (running, inOutL[i + k], inOutR[i + k], reads[k], settled);
                inOutL[i + k] = y.l;
                inOutR[i + k] = y.r;
            }
        }
        return;
    }
    for (; i < n; ++i)
    {
        const FxStereoSample y = step (running, inOutL[i], inOutR[i], settled);
        inOutL[i] = y.l;
        inOutR[i] = y.r;
    }
}

template <bool Glides>
void ChorusFx::runOn (Running& running, FxRampGlide* glide, float* inOutL, float* inOutR, int n) const noexcept
{
    int i = 0;
    if constexpr (Glides)
        i = glide->run (n, [this, &running, inOutL, inOutR] (int j) {
            // The settings move with each glide step, so the derived values are worked out again
            // for every sample here, and once for the remainder below.
            const FxStereoSample y = step (running, inOutL[j], inOutR[j], settle());
            inOutL[j] = y.l;
            inOutR[j] = y.r;
        });
    runSettled (running, inOutL + i, inOutR + i, n - i);
}

template <bool Glides>
void ChorusFx::run (FxRampGlide* glide, float* inOutL, float* inOutR, int n) noexcept
{
    Running running = begin();
    runOn<Glides> (running, glide, inOutL, inOutR, n);
    end (running);
}

void ChorusFx::processBlock (float* inOutL, float* inOutR, int n) noexcept
{
    // The null glide is never touched: with Glides false the branch that uses it is not compiled
    // in.
    run<false> (nullptr, inOutL, inOutR, n);
}

void ChorusFx::processGliding (FxRampGlide& glide, float* inOutL, float* inOutR, int n) noexcept
{
    run<true> (&glide, inOutL, inOutR, n);
}

void ChorusFx::processRamping (FxUnit& unit, float* inOutL, float* inOutR, int n) noexcept
{
    Running running = begin();
    for (int i = 0; i < n;)
    {
        // May change the settings between runs, which is harmless to running because runOn derives
        // its values from the members afresh.
        const int32_t count = unit.startRampRun (n - i);
        runOn<true> (running, &unit.rampGlide, inOutL + i, inOutR + i, count);
        i += count;
    }
    end (running);
}

void FlangerFx::prepare (double newRate)
{
    sampleRate = newRate;
    guardCoef = dcBlockerCoef (newRate);
    table = getSincTable();
    left = zeroLine (0.02, newRate);
    right = zeroLine (0.02, newRate);
    // The peak falls with a time constant of 10 ms, a factor of about 0.9979 per sample at 48 kHz.
    peakRelease = static_cast<float> (std::exp (-1.0 / (0.01 * newRate)));
    reset();
}

void FlangerFx::reset() noexcept
{
    std::fill (left.begin(), left.end(), 0.0f);
    std::fill (right.begin(), right.end(), 0.0f);
    writeIndex = 0;
    phase = 0.0;
    peak = 0.0f;
    guardLeft.reset();
    guardRight.reset();
}

float FlangerFx::readDelayed (const std::vector<float>& line, double position) const noexcept
{
    const int size = static_cast<int> (line.size());
    position = wrapDelayPosition (position, size);
    // The table is null until prepare has fetched it; linear reading stands in then. Both readers
    // get a position already wrapped into the line.
    return table != nullptr ? readSinc (table, line.data(), size, position)
                            : readLinear (line.data(), size, position);
}

FxStereoSample FlangerFx::process (float inL, float inR) noexcept
{
    const size_t size = left.size();
    // Without a usable line, as before prepare, the input passes through; this also keeps the
    // modulo below from dividing by zero.
    if (size < 2)
        return { inL, inR };
    const double swing = depth * 0.002 * sampleRate;
    const double base = 0.003 * sampleRate;
    // At 48 kHz and depth 1 the delay sweeps from 48 to 240 samples. At 8 kHz it would dip to 24 -
    // 16 = 8, and the floor of 9 takes over.
    const double dL = std::max (modulationSine (phase) * swing + base, 9.0);
    const double dR = std::max (modulationSine (phase + kPi * stereo) * swing + base, 9.0);
    const double position = static_cast<double> (writeIndex);
    const float yL = readDelayed (left, position - dL);
    const float yR = readDelayed (right, position - dR);

    const bool gate = feedback > 0.0f;
    // Feeds back this sample's own read, which is possible because both reads come before the
    // writes.
    left[writeIndex] = inL + feedback * guardLeft.process (yL, gate, guardCoef);
    right[writeIndex] = inR + feedback * guardRight.process (yR, gate, guardCoef);
    writeIndex = (writeIndex + 1) % size;
    phase = advancePhase (phase, kTwoPi * rate / sampleRate);
    peak = std::max ({ peak * peakRelease, std::fabs (yL), std::fabs (yR) });
    return { inL + (yL - inL) * mix, inR + (yR - inR) * mix };
}

void PhaserFx::prepare (double newRate)
{
    sampleRate = static_cast<float> (newRate);
    // phaseIncrement also depends on the rate but is not worked out here; process uses it as it
    // was last set.
    rateRatio = static_cast<float> (48000.0 / newRate);
    guardCoef = dcBlockerCoef (newRate);
    reset();
}

void PhaserFx::reset() noexcept
{
    for (int i = 0; i < 4; ++i)
    {
        leftStages[i].state = 0.0f;
        rightStages[i].state = 0.0f;
    }
    lastLeft = lastRight = 0.0f;
    phase = 0.0;
    guardLeft.reset();
    guardRight.reset();
}

float PhaserFx::atRunningRate (float a) const noexcept
{
    // (1 - a) / (1 + a) is the tangent of half the 90-degree angle, and that angle scales with the
    // rate ratio. For a = 0.55 at 96 kHz, 0.2826 halves to 0.1413 and the result is about 0.751.
    // The cap at 0.49 pi stays short of pi / 2, where the tangent would blow up and change sign.
    const float u = std::min (std::atan ((1.0f - a) / (1.0f + a)) * rateRatio, 1.5393804f);
    const float t = std::tan (u);
    // The coefficient is the pole of the all-pass, so its magnitude has to stay below 1.
    return std::clamp ((1.0f - t) / (1.0f + t), -0.999f, 0.999f);
}

FxStereoSample PhaserFx::process (float inL, float inR) noexcept
{
    phase += phaseIncrement;
    if (phase >= kTwoPi)
        phase -= kTwoPi;
    // At depth 1 the sweep covers 0.15 to 0.95, inside the clamp.
    float aL = std::clamp (0.55f + 0.4f * depth * modulationSine (phase), 0.05f, 0.97f);
    float aR = std::clamp (0.55f + 0.4f * depth * modulationSine (phase + kPi * stereo), 0.05f, 0.97f);
    // At 48 kHz the ratio is exactly 1 and the coefficients need no conversion.
    if (rateRatio != 1.0f)
    {
        aL = atRunningRate (aL);
        aR = atRunningRate (aR);
    }

    const bool gate = feedback > 0.0f;
    // The last stage's output for this sample is not known yet, so the feedback uses the one kept
    // from the sample before.
    float yL = inL + feedback * guardLeft.process (lastLeft, gate, guardCoef);
    float yR = inR + feedback * guardRight.process (lastRight, gate, guardCoef);
    for (int i = 0; i < 4; ++i)
    {
        // The first-order all-pass (z^-1 - a) / (1 - a z^-1).
        Stage& l = leftStages[i];
        l.coef = aL;
        // The output needs the old state and the new state needs the output, so these two lines
        // cannot change places.
        const float outL = l.state - aL * yL;
        l.state = yL + aL * outL;
        yL = outL;
        Stage& r = rightStages[i];
        r.coef = aR;
        const float outR = r.state - aR * yR;
        r.state = yR + aR * outR;
        yR = outR;
    }
    lastLeft = yL;
    lastRight = yR;
    // Each all-pass turns the phase by 0 to 180 degrees, the four together by up to 720. Mixed
    // with the input they cancel most where the total is 180 or 540 degrees, which gives two
    // moving notches.
    return { inL + (yL - inL) * mix, inR + (yR - inR) * mix };
}
