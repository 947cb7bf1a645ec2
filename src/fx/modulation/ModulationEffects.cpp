#include "fx/modulation/ModulationEffects.h"

#include "engine/core/FastSinLanes.h"
#include "engine/core/Pi.h"
#include "engine/core/SseLanes.h"

#include <algorithm>
#include <cmath>

namespace
{
std::vector<float> zeroLine (double seconds, double sampleRate)
{
    return std::vector<float> (static_cast<size_t> (std::ceil (seconds * sampleRate)), 0.0f);
}

// A position in 0..size from one step of the wrap each way, where the position allows it.
[[gnu::always_inline]] inline __m128d wrapOnce (__m128d position, __m128d n) noexcept
{
    const __m128d p = _mm_add_pd (position, _mm_and_pd (_mm_cmplt_pd (position, _mm_setzero_pd()), n));
    return _mm_sub_pd (p, _mm_and_pd (_mm_cmpge_pd (p, n), n));
}

// Lane mask of the positions inside 0..size.
[[gnu::always_inline]] inline __m128d insideLine (__m128d p, __m128d n) noexcept
{
    return _mm_and_pd (_mm_cmpge_pd (p, _mm_setzero_pd()), _mm_cmplt_pd (p, n));
}

// The position wrapped by the scalar wrap's loops, for the rare one that one step leaves outside.
[[gnu::always_inline]] inline __m128d wrapFully (__m128d position, int size) noexcept
{
    alignas (16) double p[2];
    _mm_store_pd (p, position);
    return _mm_setr_pd (wrapDelayPosition (p[0], size), wrapDelayPosition (p[1], size));
}

// readLinear of two lines of one size, for two samples at once: the positions in lanes 0 and 1
// of first and of second (first line, second line), the reads in lanes 0 and 1 (first) and 2
// and 3 (second). Each lane does the scalar read's operations.
[[gnu::always_inline]] inline __m128 readLinearTwo (const float* first, const float* second, int size, __m128d positionA,
                                                     __m128d positionB) noexcept
{
    const __m128d n = _mm_set1_pd (static_cast<double> (size));
    __m128d pA = wrapOnce (positionA, n), pB = wrapOnce (positionB, n);
    if (_mm_movemask_pd (_mm_and_pd (insideLine (pA, n), insideLine (pB, n))) != 3)
    {
        pA = wrapFully (positionA, size);
        pB = wrapFully (positionB, size);
    }
    const __m128i indexA = _mm_cvttpd_epi32 (pA), indexB = _mm_cvttpd_epi32 (pB);
    const __m128 f = _mm_movelh_ps (_mm_cvtpd_ps (_mm_sub_pd (pA, _mm_cvtepi32_pd (indexA))),
                                    _mm_cvtpd_ps (_mm_sub_pd (pB, _mm_cvtepi32_pd (indexB))));
    const int32_t i0 = _mm_cvtsi128_si32 (indexA), i1 = _mm_cvtsi128_si32 (_mm_shuffle_epi32 (indexA, 1));
    const int32_t i2 = _mm_cvtsi128_si32 (indexB), i3 = _mm_cvtsi128_si32 (_mm_shuffle_epi32 (indexB, 1));
    const auto next = [size] (int32_t i) { return i + 1 < size ? i + 1 : 0; };
    const __m128 a = _mm_setr_ps (first[i0], second[i1], first[i2], second[i3]);
    const __m128 b = _mm_setr_ps (first[next (i0)], second[next (i1)], first[next (i2)], second[next (i3)]);
    return _mm_add_ps (_mm_mul_ps (_mm_sub_ps (_mm_set1_ps (1.0f), f), a), _mm_mul_ps (f, b));
}

// readLinearTwo for one sample: its reads in lanes 0 and 1 (lanes 2 and 3 repeat them).
[[gnu::always_inline]] inline __m128 readLinearPair (const float* first, const float* second, int size, __m128d position) noexcept
{
    return readLinearTwo (first, second, size, position, position);
}

// The phase advanced by one sample's increment (2 pi rate / sample rate), kept in 0..2 pi.
double advancePhase (double phase, double increment) noexcept
{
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
    swingCoef = 1.0 - std::exp (-1.0 / (0.05 * newRate));
    left = zeroLine (0.04, newRate);
    right = zeroLine (0.04, newRate);
    lowCoef = static_cast<float> (1.0 - std::exp (-kTwoPi * 6000.0 / newRate));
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
    swingSet = false;
    guardLeft.reset();
    guardRight.reset();
}

double ChorusFx::targetSwing() const noexcept
{
    return std::min (0.0204 / (kTwoPi * rate), 0.006) * sampleRate * depth;
}

ChorusFx::Settled ChorusFx::settle() const noexcept
{
    const bool gate = feedback > 0.0f;
    return { targetSwing(), 0.012 * sampleRate, kTwoPi * rate / sampleRate, kPi * stereo, swingCoef,
             feedback, mix, lowCoef, guardCoef, gate ? GatedDcBlocker::holdFor (guardCoef) : 0, gate };
}

ChorusFx::Running ChorusFx::begin() noexcept
{
    return { left.data(), right.data(), static_cast<int> (left.size()), writeIndex, phase, smoothedSwing, swingSet,
             feedbackLeft, feedbackRight, guardLeft, guardRight, _mm_setr_ps (lowRight1, lowLeft1, 0.0f, 0.0f), _mm_setr_ps (lowRight2, lowLeft2, 0.0f, 0.0f),
             _mm_setzero_ps() };
}

void ChorusFx::end (const Running& running) noexcept
{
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
[[gnu::always_inline]] inline double ChorusFx::moveSwing (Running& s, const Settled& settled) noexcept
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
        if (std::fabs (target - s.smoothedSwing) < 1e-6)
            s.smoothedSwing = target;
    }
    return s.smoothedSwing;
}

[[gnu::always_inline]] inline __m128d ChorusFx::readPositions (__m128 sine, double swing, uint64_t w, const Settled& settled) noexcept
{
    const __m128d delay = _mm_add_pd (_mm_mul_pd (_mm_cvtps_pd (sine), _mm_set1_pd (swing)), _mm_set1_pd (settled.base));
    return _mm_sub_pd (_mm_set1_pd (static_cast<double> (w)), delay);
}

[[gnu::always_inline]] inline __m128 ChorusFx::readLines (Running& s, uint64_t w, const Settled& settled) noexcept
{
    const double swing = moveSwing (s, settled);
    // modulationSine of both angles, then the read positions w - (sine swing + base).
    const __m128 turns = _mm_mul_ps (_mm_cvtpd_ps (_mm_setr_pd (s.phase + settled.stereoOffset, s.phase)), _mm_set1_ps (0.15915494f));
    const __m128d position = readPositions (fastSin2PiLanes<SseLanes> (turns), swing, w, settled);
    s.phase = advancePhase (s.phase, settled.increment);
    return readLinearPair (s.right, s.left, s.size, position);
}

// readLines for the write indices w and the one after, the sines of both samples in one register.
[[gnu::always_inline]] inline void ChorusFx::readTwoLines (Running& s, uint64_t w, const Settled& settled, __m128& first,
                                                          __m128& second) noexcept
{
    const double swingA = moveSwing (s, settled);
    const double phaseA = s.phase;
    s.phase = advancePhase (s.phase, settled.increment);
    const double swingB = moveSwing (s, settled);
    const double phaseB = s.phase;
    s.phase = advancePhase (s.phase, settled.increment);
    const __m128 angles = _mm_movelh_ps (_mm_cvtpd_ps (_mm_setr_pd (phaseA + settled.stereoOffset, phaseA)),
                                         _mm_cvtpd_ps (_mm_setr_pd (phaseB + settled.stereoOffset, phaseB)));
    const __m128 sine = fastSin2PiLanes<SseLanes> (_mm_mul_ps (angles, _mm_set1_ps (0.15915494f)));
    const uint64_t wB = w + 1 < static_cast<uint64_t> (s.size) ? w + 1 : 0;
    first = readLinearTwo (s.right, s.left, s.size, readPositions (sine, swingA, w, settled),
                           readPositions (_mm_movehl_ps (sine, sine), swingB, wB, settled));
    second = _mm_movehl_ps (first, first);
}

template <bool Guarded>
[[gnu::always_inline]] inline FxStereoSample ChorusFx::writeLines (Running& s, float inL, float inR, __m128 read, const Settled& settled) noexcept
{
    const uint64_t w = s.writeIndex;
    const __m128 in = _mm_setr_ps (inR, inL, 0.0f, 0.0f);
    if constexpr (Guarded)
    {
        s.left[w] = inL + settled.feedback * s.guardLeft.process (s.feedbackLeft, settled.gate, settled.guardCoef, settled.hold);
        s.right[w] = inR + settled.feedback * s.guardRight.process (s.feedbackRight, settled.gate, settled.guardCoef, settled.hold);
    }
    else
    {
        // Without the gate, guards at rest pass the fed-back values as they are.
        const __m128 line = _mm_add_ps (in, _mm_mul_ps (_mm_set1_ps (settled.feedback), s.fed));
        s.right[w] = _mm_cvtss_f32 (line);
        s.left[w] = _mm_cvtss_f32 (_mm_shuffle_ps (line, line, 1));
    }
    // The next index without a division: it stays below the line's size.
    s.writeIndex = w + 1 < static_cast<uint64_t> (s.size) ? w + 1 : 0;

    const __m128 c = _mm_set1_ps (settled.lowCoef);
    s.low1 = _mm_add_ps (s.low1, _mm_mul_ps (_mm_sub_ps (read, s.low1), c));
    s.low2 = _mm_add_ps (s.low2, _mm_mul_ps (_mm_sub_ps (s.low1, s.low2), c));
    if constexpr (Guarded)
    {
        s.feedbackRight = _mm_cvtss_f32 (s.low2);
        s.feedbackLeft = _mm_cvtss_f32 (_mm_shuffle_ps (s.low2, s.low2, 1));
    }
    else
        s.fed = s.low2;
    const __m128 out = _mm_add_ps (in, _mm_mul_ps (_mm_sub_ps (s.low2, in), _mm_set1_ps (settled.mix)));
    return { _mm_cvtss_f32 (_mm_shuffle_ps (out, out, 1)), _mm_cvtss_f32 (out) };
}

[[gnu::always_inline]] inline FxStereoSample ChorusFx::step (Running& s, float inL, float inR, const Settled& settled) noexcept
{
    return writeLines<true> (s, inL, inR, readLines (s, s.writeIndex, settled), settled);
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
    // The swing moves from where it is towards the target, so every read of the block lies
    // between base less and base plus the larger of the two behind the write; a stretch's reads
    // then miss the samples its writes will fill.
    const double swing = std::max (std::fabs (running.smoothedSwing), std::fabs (settled.target));
    const bool behind = settled.base - swing > kStretch + 2.0 && settled.base + swing < running.size - kStretch - 2.0;
    // Without the gate and with both guards at rest the guards pass the fed-back values through
    // the block, which then stay in a register.
    const bool guardsRest = ! settled.gate && running.guardLeft.dcEstimate == 0.0f && running.guardRight.dcEstimate == 0.0f;
    if (running.swingSet && behind && guardsRest)
    {
        running.fed = _mm_setr_ps (running.feedbackRight, running.feedbackLeft, 0.0f, 0.0f);
        runStretches<false> (running, inOutL, inOutR, n, settled);
        running.feedbackRight = _mm_cvtss_f32 (running.fed);
        running.feedbackLeft = _mm_cvtss_f32 (_mm_shuffle_ps (running.fed, running.fed, 1));
        return;
    }
    if (running.swingSet && behind)
    {
        runStretches<true> (running, inOutL, inOutR, n, settled);
        return;
    }
    for (int i = 0; i < n; ++i)
    {
        const FxStereoSample y = step (running, inOutL[i], inOutR[i], settled);
        inOutL[i] = y.l;
        inOutR[i] = y.r;
    }
}

template <bool Guarded>
void ChorusFx::runStretches (Running& state, float* inOutL, float* inOutR, int n, const Settled& held) noexcept
{
    // Local copies, whose address no store to the lines or the samples can hold, so that the
    // one-poles' recursion stays in registers instead of going through memory on every sample.
    Running running = state;
    const Settled settled = held;
    __m128 reads[kStretch];
    const auto nextIndex = [&running] (uint64_t at) { return at + 1 < static_cast<uint64_t> (running.size) ? at + 1 : 0; };
    for (int i = 0; i < n; i += kStretch)
    {
        const int count = std::min (kStretch, n - i);
        uint64_t w = running.writeIndex;
        int k = 0;
        for (; k + 2 <= count; k += 2)
        {
            readTwoLines (running, w, settled, reads[k], reads[k + 1]);
            w = nextIndex (nextIndex (w));
        }
        if (k < count)
            reads[k] = readLines (running, w, settled);
        for (k = 0; k < count; ++k)
        {
            const FxStereoSample y = writeLines<Guarded> (running, inOutL[i + k], inOutR[i + k], reads[k], settled);
            inOutL[i + k] = y.l;
            inOutR[i + k] = y.r;
        }
    }
    state = running;
}

template <bool Glides>
void ChorusFx::run (FxRampGlide* glide, float* inOutL, float* inOutR, int n) noexcept
{
    Running running = begin();
    int i = 0;
    if constexpr (Glides)
        i = glide->run (n, [this, &running, inOutL, inOutR] (int j) {
            const FxStereoSample y = step (running, inOutL[j], inOutR[j], settle());
            inOutL[j] = y.l;
            inOutR[j] = y.r;
        });
    runSettled (running, inOutL + i, inOutR + i, n - i);
    end (running);
}

void ChorusFx::processBlock (float* inOutL, float* inOutR, int n) noexcept
{
    run<false> (nullptr, inOutL, inOutR, n);
}

void ChorusFx::processGliding (FxRampGlide& glide, float* inOutL, float* inOutR, int n) noexcept
{
    run<true> (&glide, inOutL, inOutR, n);
}

void FlangerFx::prepare (double newRate)
{
    sampleRate = newRate;
    guardCoef = dcBlockerCoef (newRate);
    table = getSincTable();
    left = zeroLine (0.02, newRate);
    right = zeroLine (0.02, newRate);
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
    return table != nullptr ? readSinc (table, line.data(), size, position)
                            : readLinear (line.data(), size, position);
}

FxStereoSample FlangerFx::process (float inL, float inR) noexcept
{
    const size_t size = left.size();
    if (size < 2)
        return { inL, inR };
    const double swing = depth * 0.002 * sampleRate;
    const double base = 0.003 * sampleRate;
    const double dL = std::max (modulationSine (phase) * swing + base, 9.0);
    const double dR = std::max (modulationSine (phase + kPi * stereo) * swing + base, 9.0);
    const double position = static_cast<double> (writeIndex);
    const float yL = readDelayed (left, position - dL);
    const float yR = readDelayed (right, position - dR);

    const bool gate = feedback > 0.0f;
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
    const float u = std::min (std::atan ((1.0f - a) / (1.0f + a)) * rateRatio, 1.5393804f);
    const float t = std::tan (u);
    return std::clamp ((1.0f - t) / (1.0f + t), -0.999f, 0.999f);
}

FxStereoSample PhaserFx::process (float inL, float inR) noexcept
{
    phase += phaseIncrement;
    if (phase >= kTwoPi)
        phase -= kTwoPi;
    float aL = std::clamp (0.55f + 0.4f * depth * modulationSine (phase), 0.05f, 0.97f);
    float aR = std::clamp (0.55f + 0.4f * depth * modulationSine (phase + kPi * stereo), 0.05f, 0.97f);
    if (rateRatio != 1.0f)
    {
        aL = atRunningRate (aL);
        aR = atRunningRate (aR);
    }

    const bool gate = feedback > 0.0f;
    float yL = inL + feedback * guardLeft.process (lastLeft, gate, guardCoef);
    float yR = inR + feedback * guardRight.process (lastRight, gate, guardCoef);
    for (int i = 0; i < 4; ++i)
    {
        // The first-order all-pass (z^-1 - a) / (1 - a z^-1).
        Stage& l = leftStages[i];
        l.coef = aL;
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
    return { inL + (yL - inL) * mix, inR + (yR - inR) * mix };
}
