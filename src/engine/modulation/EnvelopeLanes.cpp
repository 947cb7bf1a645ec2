#include "engine/modulation/EnvelopeLanes.h"

#include <cmath>

#include <emmintrin.h>

#include <limits>

namespace
{
// Lanes of a voice's vector: its amp envelope, filter envelope and envelope 3, and a fourth lane
// that holds 0.
constexpr int32_t kLanes = 4;
constexpr int32_t kEnvelopesPerVoice = 3;

constexpr float kInfinity = std::numeric_limits<float>::infinity();
const float kReleaseHigh = std::nextafter (0.00001f, 0.0f);   // the largest level below 0.00001

// One voice's lanes: the operands of the one-pole step level + (target - level) x coef and the
// stage's exit test. Every stage ends when the new level falls in low..high: the attack at 1 or
// above, the release below 0.00001, the decay within 0.0001 of the sustain level (its DecayBand);
// a lane that holds has low above high. A decay also ends on a step that leaves the level where it
// is (decay all ones).
struct LaneSet
{
    alignas (16) float level[kLanes];
    alignas (16) float target[kLanes];
    alignas (16) float coef[kLanes];
    alignas (16) float low[kLanes];
    alignas (16) float high[kLanes];
    alignas (16) int32_t decay[kLanes];
    Envelope* envelopes[kEnvelopesPerVoice];
    VoiceEnvelopeTrio* trio;
    float* out;
    int32_t moving;   // lanes in attack, decay or release
};

// The lane takes the envelope's state. A lane that holds (sustain or idle) gets the level its
// step would leave, target equal to level and coefficient 0: level + (level - level) x 0 is level
// again (no level here is -0, so the sum keeps its sign).
void setLane (LaneSet& s, int32_t j, Envelope& e) noexcept
{
    s.decay[j] = 0;
    s.coef[j] = 0.0f;
    s.low[j] = kInfinity;
    s.high[j] = -kInfinity;
    switch (e.state)
    {
        case Envelope::Attack:
            s.target[j] = 1.2f;
            s.coef[j] = e.attackCoef;
            s.low[j] = 1.0f;
            s.high[j] = kInfinity;
            break;
        case Envelope::Decay:
            e.decayBand.update (e.sustain);
            s.target[j] = e.sustain;
            s.coef[j] = e.decayCoef;
            s.low[j] = e.decayBand.low;
            s.high[j] = e.decayBand.high;
            s.decay[j] = -1;
            break;
        case Envelope::Release:
            s.target[j] = 0.0f;
            s.coef[j] = e.releaseCoef;
            s.low[j] = -kInfinity;
            s.high[j] = kReleaseHigh;
            break;
        case Envelope::Sustain:
            e.level = e.sustain;
            s.target[j] = e.level;
            break;
        default:
            e.level = 0.0f;
            s.target[j] = 0.0f;
            break;
    }
    s.level[j] = e.level;
}

void holdLane (LaneSet& s, int32_t j) noexcept
{
    s.decay[j] = 0;
    s.coef[j] = 0.0f;
    s.low[j] = kInfinity;
    s.high[j] = -kInfinity;
    s.target[j] = s.level[j];
}

int32_t movingLanes (const LaneSet& s) noexcept
{
    int32_t moving = 0;
    for (int32_t j = 0; j < kLanes; ++j)
        moving += s.low[j] <= s.high[j] ? 1 : 0;
    return moving;
}

// A set that renders nothing: every lane holds and its output goes to scratch.
void setIdle (LaneSet& s, float* scratch) noexcept
{
    for (int32_t j = 0; j < kLanes; ++j)
    {
        s.level[j] = 0.0f;
        holdLane (s, j);
    }
    s.out = scratch;
    s.trio = nullptr;
    s.moving = 0;
}

void setVoice (LaneSet& s, VoiceEnvelopeTrio& trio) noexcept
{
    s.envelopes[0] = trio.amp;
    s.envelopes[1] = trio.filter;
    s.envelopes[2] = trio.env3;
    for (int32_t j = 0; j < kEnvelopesPerVoice; ++j)
        setLane (s, j, *s.envelopes[j]);
    s.level[3] = 0.0f;
    holdLane (s, 3);
    s.out = trio.ampOut;
    s.trio = &trio;
    s.moving = movingLanes (s);
}

// The largest coefficient for which a run of steps may be judged by its last step alone (see
// runSets); every time gives at most 1 - e^-1.
constexpr float kSteadyCoefMax = 0.75f;

struct LaneVectors
{
    __m128 target, coef, low, high, decay;
    bool steady; // every coefficient within 0..kSteadyCoefMax
};

LaneVectors loadVectors (const LaneSet& s) noexcept
{
    const __m128 coef = _mm_load_ps (s.coef);
    const __m128 inRange = _mm_and_ps (_mm_cmpge_ps (coef, _mm_setzero_ps()), _mm_cmple_ps (coef, _mm_set1_ps (kSteadyCoefMax)));
    return { _mm_load_ps (s.target), coef, _mm_load_ps (s.low), _mm_load_ps (s.high),
             _mm_castsi128_ps (_mm_load_si128 (reinterpret_cast<const __m128i*> (s.decay))),
             _mm_movemask_ps (inRange) == 0xF };
}

// Sample i of a set where some lanes (bits) leave their stage: those lanes take the step with
// Envelope::next from their level before it, the others keep next. When the amp envelope ends
// the voice is done: sample i is its last (0), the other two keep the levels of this step and
// the set holds from here on, writing to scratch. Returns the lanes' levels after sample i.
__m128 changeStage (LaneSet& s, __m128 before, __m128 next, int32_t bits, int32_t i, float* scratch) noexcept
{
    alignas (16) float previous[kLanes];
    _mm_store_ps (previous, before);
    _mm_store_ps (s.level, next);
    for (int32_t j = 0; j < kEnvelopesPerVoice; ++j)
    {
        if ((bits & (1 << j)) == 0)
            continue;
        Envelope& e = *s.envelopes[j];
        e.level = previous[j];
        e.next();
        setLane (s, j, e);
    }
    s.moving = movingLanes (s);
    if (s.envelopes[0]->state == Envelope::Idle)
    {
        s.out[i] = s.level[0];
        s.trio->rendered = i + 1;
        s.envelopes[1]->level = s.level[1];
        s.envelopes[2]->level = s.level[2];
        for (int32_t j = 0; j < kLanes; ++j)
            holdLane (s, j);
        s.out = scratch;
        s.trio = nullptr;
        s.moving = 0;
    }
    return _mm_load_ps (s.level);
}

// One step of a set's lanes and its exit test: the lanes that leave their stage on it, as the
// bits of a mask.
struct LaneStep
{
    __m128 next;
    __m128 leaves;
};

// The lanes whose step from level to next leaves their stage: next within the lane's low..high
// exit band, or a decay step that no longer moves the level.
inline __m128 leavingLanes (const LaneVectors& v, __m128 level, __m128 next) noexcept
{
    const __m128 within = _mm_and_ps (_mm_cmpge_ps (next, v.low), _mm_cmple_ps (next, v.high));
    const __m128 stalls = _mm_and_ps (v.decay, _mm_cmpeq_ps (next, level));
    return _mm_or_ps (within, stalls);
}

inline LaneStep stepLanes (const LaneVectors& v, __m128 level) noexcept
{
    const __m128 next = _mm_add_ps (level, _mm_mul_ps (_mm_sub_ps (v.target, level), v.coef));
    return { next, leavingLanes (v, level, next) };
}

// Samples taken in one go while no lane leaves its stage, judged by their last step alone, and
// stepped again one by one when a lane leaves inside them.
constexpr int32_t kRunSamples = 8;

// n steps of Sets voices side by side. The step and its exit tests are those of Envelope::next:
// the attack ends at or above 1, the decay within 0.0001 of the sustain level or when a step no
// longer moves it, the release below 0.00001; each as the lane's low..high test.
//
// A run of kRunSamples is stepped without its tests, and only its last step is tested: with a
// coefficient c in 0..kSteadyCoefMax a lane's level moves toward its target and never past it
// (the rounded step is smaller than the distance), so each test, once passed, passes at every
// later step: the attack's (the level only rises while below its target 1.2, and from above it
// stays above 1), the release's (it only falls toward 0, or stays below its end from below),
// the decay's band (an interval around the sustain level, which the level approaches from one
// side) and the decay's stall (a step that leaves the level as it is does so again). A run whose
// last step passes no test had no lane leave its stage; otherwise it is stepped again from its
// start, one sample at a time. A lane that holds keeps its level at every step, so a run may go
// on past the point where the last lane stopped moving.
template <int Sets>
void runSets (LaneSet* sets, int32_t n, float* scratch) noexcept
{
    __m128 level[Sets];
    LaneVectors lanes[Sets];
    int32_t moving = 0;
    for (int32_t k = 0; k < Sets; ++k)
    {
        level[k] = _mm_load_ps (sets[k].level);
        lanes[k] = loadVectors (sets[k]);
        moving += sets[k].moving;
    }

    // Sample i of set k with its exit test.
    const auto stepOne = [&] (int32_t k, int32_t i) noexcept {
        const LaneStep step = stepLanes (lanes[k], level[k]);
        const int32_t bits = _mm_movemask_ps (step.leaves);
        if (bits != 0)
        {
            moving -= sets[k].moving;
            level[k] = changeStage (sets[k], level[k], step.next, bits, i, scratch);
            lanes[k] = loadVectors (sets[k]);
            moving += sets[k].moving;
        }
        else
        {
            level[k] = step.next;
        }
        _mm_store_ss (sets[k].out + i, level[k]);
    };

    int32_t i = 0;
    while (i < n && moving > 0)
    {
        if (n - i < kRunSamples)
        {
            for (int32_t k = 0; k < Sets; ++k)
                stepOne (k, i);
            ++i;
            continue;
        }
        // The run's amp values wait here: a voice whose amp envelope ends inside the run writes
        // nothing after its last sample.
        alignas (16) float amp[Sets][kRunSamples];
        __m128 start[Sets], before[Sets];
        for (int32_t k = 0; k < Sets; ++k)
        {
            start[k] = level[k];
            before[k] = level[k];
        }
        for (int32_t j = 0; j < kRunSamples; ++j)
        {
            for (int32_t k = 0; k < Sets; ++k)
            {
                const LaneVectors& v = lanes[k];
                before[k] = level[k];
                level[k] = _mm_add_ps (level[k], _mm_mul_ps (_mm_sub_ps (v.target, level[k]), v.coef));
                _mm_store_ss (amp[k] + j, level[k]);
            }
        }
        for (int32_t k = 0; k < Sets; ++k)
        {
            const LaneVectors& v = lanes[k];
            if (v.steady && _mm_movemask_ps (leavingLanes (v, before[k], level[k])) == 0)
            {
                for (int32_t j = 0; j < kRunSamples; j += 4)
                    _mm_storeu_ps (sets[k].out + i + j, _mm_load_ps (amp[k] + j));
                continue;
            }
            level[k] = start[k];
            for (int32_t j = i; j < i + kRunSamples; ++j)
                stepOne (k, j);
        }
        i += kRunSamples;
    }

    // Every lane holds from sample i on: the amp envelopes keep their values.
    for (int32_t k = 0; k < Sets; ++k)
    {
        LaneSet& s = sets[k];
        if (s.trio == nullptr)
            continue;
        _mm_store_ps (s.level, level[k]);
        for (int32_t j = i; j < n; ++j)
            s.out[j] = s.level[0];
        for (int32_t j = 0; j < kEnvelopesPerVoice; ++j)
            s.envelopes[j]->level = s.level[j];
        s.trio->rendered = n;
    }
}
} // namespace

void stepVoiceEnvelopes (VoiceEnvelopeTrio* trios, int32_t count, int32_t n) noexcept
{
    n = n < 0 ? 0 : (n > kMaxSpanSamples ? kMaxSpanSamples : n);
    float scratch[kMaxSpanSamples];
    for (int32_t first = 0; first < count; first += kEnvelopeLaneVoices)
    {
        const int32_t voices = count - first < kEnvelopeLaneVoices ? count - first : kEnvelopeLaneVoices;
        LaneSet sets[kEnvelopeLaneVoices];
        for (int32_t k = 0; k < voices; ++k)
        {
            VoiceEnvelopeTrio& trio = trios[first + k];
            trio.rendered = 0;
            if (n > 0 && trio.amp->isActive())
                setVoice (sets[k], trio);
            else
                setIdle (sets[k], scratch);
        }
        // As many sets as voices: a set without a voice would still take every step.
        switch (voices)
        {
            case 1: runSets<1> (sets, n, scratch); break;
            case 2: runSets<2> (sets, n, scratch); break;
            case 3: runSets<3> (sets, n, scratch); break;
            default: runSets<kEnvelopeLaneVoices> (sets, n, scratch); break;
        }
    }
}
