#pragma once

#include "engine/core/DspPrimitives.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>

// The resonant filter of one voice channel: four responses of a linear state-variable filter
// and three saturating filters, with coefficients recorded per render call (ramp events or
// per-sample rows) and applied afterwards, one filter alone or several side by side in vector
// lanes (FilterJob.h, FilterLanes.h). Every equation below is written once over a "lane" type
// so that one channel (float) and the vector lanes compute the same operations in the same
// order, bit for bit.

constexpr int32_t kFilterMaxSamples = 256; // samples of one render call
constexpr int32_t kFilterMaxEvents = 8;    // ramp events of one render call: one per step of a window

// Index into the filter-type choice list ("LP12", "LP24", "BP", "HP", "Notch", "Steiner",
// "Diode", "Ladder").
enum class VoiceFilterType : int32_t
{
    LP12 = 0,
    LP24 = 1,
    BP = 2,
    HP = 3,
    Notch = 4,
    Steiner = 5,
    Diode = 6,
    Ladder = 7
};

constexpr int32_t kFilterTypeCount = 8;

// Output gain per type, applied to every output sample; it levels the types' loudness.
constexpr float kFilterTypeGain[kFilterTypeCount] = { 1.0f, 1.0009f, 1.9582f, 0.99943f,
                                                      1.0004f, 1.151f, 1.6259f, 1.6924f };

constexpr bool isSaturatingFilterType (int32_t type) noexcept { return type >= 5; }

// The ten coefficients of a filter, always in this order. Default-constructed all zero (the
// rows of a new event list); defaults() is the set of a newly constructed filter.
struct FilterCoeffs
{
    float g = 0.0f;               // 0: tan(pi fc / fsEff), the integrator gain
    float svfDamping = 0.0f;      // 1: half the state-variable filter's damping term
    float resonance = 0.0f;       // 2: scaled resonance, 0..0.98
    float poleGain = 0.0f;        // 3: 1 - p of the diode stages
    float poleFeedback = 0.0f;    // 4: p = exp(-2 pi fc / fsEff)
    float diodeFeedback = 0.0f;   // 5: 4.2 resonance
    float steinerFeedback = 0.0f; // 6: 3.8 resonance
    float ladderG = 0.0f;         // 7: g / (1 + g)
    float ladderG4 = 0.0f;        // 8: ladderG^4
    float ladderFeedback = 0.0f;  // 9: 4.2 resonance

    static constexpr FilterCoeffs defaults() noexcept
    {
        FilterCoeffs c;
        c.g = 0.1f;
        c.svfDamping = 0.25f;
        c.poleGain = 0.1f;
        c.poleFeedback = 0.9f;
        c.ladderG = 0.09f;
        return c;
    }
};

constexpr int32_t kFilterCoeffCount = 10;

// The coefficients by index, for code that walks all of them or a family's subset.
constexpr float FilterCoeffs::* kFilterCoeffSlots[kFilterCoeffCount] = {
    &FilterCoeffs::g,           &FilterCoeffs::svfDamping,    &FilterCoeffs::resonance,
    &FilterCoeffs::poleGain,    &FilterCoeffs::poleFeedback,  &FilterCoeffs::diodeFeedback,
    &FilterCoeffs::steinerFeedback, &FilterCoeffs::ladderG,   &FilterCoeffs::ladderG4,
    &FilterCoeffs::ladderFeedback
};

// One recorded linear ramp: its first sample carries startValues + increment, its last sample
// exactly endValues.
struct FilterEvent
{
    int32_t start = 0;  // sample index within the render call
    int32_t length = 0; // samples
    FilterCoeffs startValues;
    FilterCoeffs increment;
    FilterCoeffs endValues;
};

struct VoiceFilter;

// The coefficients of one filter for one render call: up to four ramp events (in increasing
// start order) and one row per sample for the samples no event covers.
struct FilterEventList
{
    int32_t count = 0;
    FilterEvent events[kFilterMaxEvents];
    FilterCoeffs rows[kFilterMaxSamples];

    // Records the span [start, start + length) right after filter.setParams: a ramp over the
    // whole span becomes one event while there is room, anything else per-sample rows. A span
    // as long as its ramp leaves the ramp completed either way.
    void recordSpan (VoiceFilter& filter, int32_t start, int32_t length) noexcept;
};

// Per-sample flag bits of a filter job.
constexpr uint8_t kFilterFlagProcess = 1;  // filter this sample
constexpr uint8_t kFilterFlagUnprime = 2;  // restart the 2x re-sampler before this sample

struct VoiceFilter
{
    double sampleRate = 48000.0;
    bool coeffsDirty = true;
    float lastCutoff = 1000.0f;
    float resonance = FilterCoeffs::defaults().resonance;
    float g = FilterCoeffs::defaults().g;
    float svfDamping = FilterCoeffs::defaults().svfDamping;
    float svfState[4] = {};      // s1, s2 of the first stage, s1, s2 of the second (LP24)
    float steinerState[2] = {};
    float steinerFeedback = FilterCoeffs::defaults().steinerFeedback;
    float poleGain = FilterCoeffs::defaults().poleGain;
    float poleFeedback = FilterCoeffs::defaults().poleFeedback;
    float diodeFeedback = FilterCoeffs::defaults().diodeFeedback;
    float diodeState[4] = {};
    float ladderG = FilterCoeffs::defaults().ladderG;
    float ladderG4 = FilterCoeffs::defaults().ladderG4;
    float ladderFeedback = FilterCoeffs::defaults().ladderFeedback;
    float ladderState[4] = {};
    int32_t type = static_cast<int32_t> (VoiceFilterType::LP24);
    FilterCoeffs target = FilterCoeffs::defaults();
    FilterCoeffs increment;
    int32_t rampRemaining = 0;
    int32_t oversampling = 1;       // 2 runs the saturating types at twice the rate
    bool primed = false;            // the 2x up-sampler and decimator hold valid history
    float upsamplerState[4] = {};   // branch A first, second; branch B first, second
    HalfbandDecimator decimator;

    // The live coefficient fields by coefficient index.
    static constexpr float VoiceFilter::* kLiveSlots[kFilterCoeffCount] = {
        &VoiceFilter::g,           &VoiceFilter::svfDamping,    &VoiceFilter::resonance,
        &VoiceFilter::poleGain,    &VoiceFilter::poleFeedback,  &VoiceFilter::diodeFeedback,
        &VoiceFilter::steinerFeedback, &VoiceFilter::ladderG,   &VoiceFilter::ladderG4,
        &VoiceFilter::ladderFeedback
    };

    FilterCoeffs live() const noexcept
    {
        FilterCoeffs c;
        for (int32_t i = 0; i < kFilterCoeffCount; ++i)
            c.*kFilterCoeffSlots[i] = this->*kLiveSlots[i];
        return c;
    }

    void setLive (const FilterCoeffs& c) noexcept
    {
        for (int32_t i = 0; i < kFilterCoeffCount; ++i)
            this->*kLiveSlots[i] = c.*kFilterCoeffSlots[i];
    }

    // Ends any running ramp at its target. Also what a filter that joins mid-note does right
    // after setParams, so that it starts from the current settings instead of stale ones.
    void snapToTarget() noexcept
    {
        setLive (target);
        rampRemaining = 0;
    }

    // One sample of the running ramp: the last sample lands exactly on the target.
    void stepRamp() noexcept
    {
        if (rampRemaining <= 0)
            return;
        if (--rampRemaining == 0)
        {
            setLive (target);
            return;
        }
        for (int32_t i = 0; i < kFilterCoeffCount; ++i)
            this->*kLiveSlots[i] += increment.*kFilterCoeffSlots[i];
    }

    int32_t clampedType() const noexcept { return std::min (std::max (type, 0), kFilterTypeCount - 1); }

    // The saturating types run at 2x while the part oversamples; the others never do.
    bool runsOversampled() const noexcept { return oversampling > 1 && isSaturatingFilterType (clampedType()); }

    // The batch kernel of this filter: the type for types 0 to 4; the saturating types are
    // kernels 5 to 7 at 2x and 8 to 10 at 1x.
    int32_t kernelIndex() const noexcept
    {
        const int32_t t = clampedType();
        if (! isSaturatingFilterType (t))
            return t;
        return runsOversampled() ? t : t + 3;
    }

    void prepare (double newSampleRate) noexcept
    {
        sampleRate = newSampleRate;
        coeffsDirty = true;
        rampRemaining = 0;
        clearState();
    }

    // Zeroes the stage states. The coefficients, the ramp and the re-sampler states stay; the
    // re-sampler is primed from the signal on its next 2x sample.
    void clearState() noexcept
    {
        std::fill (std::begin (svfState), std::end (svfState), 0.0f);
        std::fill (std::begin (steinerState), std::end (steinerState), 0.0f);
        std::fill (std::begin (diodeState), std::end (diodeState), 0.0f);
        std::fill (std::begin (ladderState), std::end (ladderState), 0.0f);
        primed = false;
    }

    // A new type (choice index, clamped to 0..7). The stage states of every type are kept, so
    // switching back resumes where that type left off.
    void setType (int32_t newType) noexcept
    {
        newType = std::min (std::max (newType, 0), kFilterTypeCount - 1);
        if (newType == type)
            return;
        type = newType;
        primed = false;
        applyTargets();
    }

    // The part's oversampling factor (1, 2 or 4): the filter runs at 2x for any factor of 2
    // or more and never beyond.
    void setOversampling (int32_t partFactor) noexcept
    {
        const int32_t value = partFactor >= 2 ? 2 : 1;
        if (value == oversampling)
            return;
        oversampling = value;
        primed = false;
        applyTargets();
    }

    // Cutoff-derived coefficients for lastCutoff at the current type and rate, into c.
    void computeCoefficients (FilterCoeffs& c) const noexcept
    {
        const double fsEff = runsOversampled() ? sampleRate * 2.0 : sampleRate;
        const float period = static_cast<float> (1.0 / fsEff);
        const float twoPi = static_cast<float> (6.283185307179586);
        c.g = std::tan (lastCutoff * twoPi * period * 0.5f);
        const float p = std::exp (-twoPi * lastCutoff / static_cast<float> (fsEff));
        c.poleFeedback = p;
        c.poleGain = 1.0f - p;
        if (clampedType() == static_cast<int32_t> (VoiceFilterType::Ladder))
        {
            c.ladderG = c.g / (c.g + 1.0f);
            const float g2 = c.ladderG * c.ladderG;
            c.ladderG4 = g2 * g2;
        }
    }

    // Recomputes the cutoff-derived coefficients after a type or rate change and applies them
    // at once: live and target both take them, any ramp ends.
    void applyTargets() noexcept
    {
        FilterCoeffs c = live();
        computeCoefficients (c);
        setLive (c);
        target = c;
        coeffsDirty = false;
        rampRemaining = 0;
    }

    // New settings for the next span of rampSamples samples: the live coefficients ramp to
    // them linearly, or jump when the span is a single sample or the filter was just prepared.
    // tan and exp run only when the clamped cutoff changes.
    void setParams (float cutoffHz, float reso, float resonanceScale, int32_t rampSamples) noexcept
    {
        if (rampRemaining > 0)
            snapToTarget();

        // A non-number cutoff or resonance would poison the stage states for good; it counts
        // as the lowest cutoff and no resonance.
        const float upper = static_cast<float> (0.45 * sampleRate);
        const float fc = cutoffHz >= 20.0f ? std::min (cutoffHz, upper) : 20.0f;

        FilterCoeffs next = live();
        const bool wasDirty = coeffsDirty;
        if (wasDirty || ! sameBits (fc, lastCutoff))
        {
            lastCutoff = fc;
            computeCoefficients (next);
            coeffsDirty = false;
        }

        float q = reso * resonanceScale;
        if (q != q)
            q = 0.0f;
        next.svfDamping = std::min (std::max (0.98f - q, 0.02f), 0.98f);
        next.resonance = std::min (std::max (q, 0.0f), 0.98f);
        next.diodeFeedback = 4.2f * next.resonance;
        next.ladderFeedback = 4.2f * next.resonance;
        next.steinerFeedback = 3.8f * next.resonance;
        target = next;

        if (rampSamples > 1 && ! wasDirty)
        {
            const float scale = 1.0f / static_cast<float> (rampSamples);
            for (int32_t i = 0; i < kFilterCoeffCount; ++i)
                increment.*kFilterCoeffSlots[i] = (target.*kFilterCoeffSlots[i] - this->*kLiveSlots[i]) * scale;
            rampRemaining = rampSamples;
        }
        else
        {
            snapToTarget();
        }
    }

private:
    static bool sameBits (float a, float b) noexcept
    {
        uint32_t x, y;
        std::memcpy (&x, &a, sizeof x);
        std::memcpy (&y, &b, sizeof y);
        return x == y;
    }
};

inline void FilterEventList::recordSpan (VoiceFilter& filter, int32_t start, int32_t length) noexcept
{
    if (length == filter.rampRemaining && length >= 2 && count < kFilterMaxEvents)
    {
        FilterEvent& e = events[count++];
        e.start = start;
        e.length = length;
        e.startValues = filter.live();
        e.increment = filter.increment;
        e.endValues = filter.target;
        filter.snapToTarget();
        return;
    }
    for (int32_t i = 0; i < length; ++i)
    {
        filter.stepRamp();
        // A span reaching outside the render call still completes the ramp but writes no row
        // outside the table.
        const int32_t row = start + i;
        if (row >= 0 && row < kFilterMaxSamples)
            rows[row] = filter.live();
    }
}

// ---------------------------------------------------------------------------------------------
// The filter equations, over a lane type L: float for one channel, a vector type for several
// channels side by side. A vector type supplies + - * / with its float broadcast, and
// filterMin / filterMax with the operand semantics of std::min / std::max.

inline float filterMin (float a, float b) noexcept { return std::min (a, b); }
inline float filterMax (float a, float b) noexcept { return std::max (a, b); }

// The saturators. One channel uses the primitives themselves; vector lanes the same Pade
// approximants with the same operations and clamps.
inline float filterTanh (float x) noexcept { return fastTanh (x); }
inline float filterTanhShort (float x) noexcept { return fastTanhShort (x); }

template <class L>
inline L filterTanh (L x) noexcept
{
    const L a = filterMin (filterMax (x, L (-4.97f)), L (4.97f));
    const L b = a * a;
    const L y = a * (((b + L (378.0f)) * b + L (17325.0f)) * b + L (135135.0f))
                / (((L (28.0f) * b + L (3150.0f)) * b + L (62370.0f)) * b + L (135135.0f));
    return filterMin (filterMax (y, L (-1.0f)), L (1.0f));
}

template <class L>
inline L filterTanhShort (L x) noexcept
{
    const L a = filterMin (filterMax (x, L (-3.6f)), L (3.6f));
    const L b = a * a;
    const L y = a * ((b + L (105.0f)) * b + L (945.0f)) / ((L (15.0f) * b + L (420.0f)) * b + L (945.0f));
    return filterMin (filterMax (y, L (-1.0f)), L (1.0f));
}

// The two trapezoidal integrators of a state-variable stage, from its high-pass value.
template <class L>
inline L svfIntegrate (L g, L hp, L& s1, L& s2, L& bp) noexcept
{
    L w = g * hp;
    bp = w + s1;
    s1 = bp + w;
    w = g * bp;
    const L lp = w + s2;
    s2 = lp + w;
    return lp;
}

// Zero-delay one-pole stage of the ladder.
template <class L>
inline L ladderStage (L in, L G, L& s) noexcept
{
    const L v = (in - s) * G;
    const L y = v + s;
    s = y + v;
    return y;
}

// A family is the structure shared by one or more kernels: the coefficient slots it reads (in
// the order its step takes them), the stage states it keeps and one step of its equations.

// Linear state-variable filter; Type selects the output (LP12, LP24, BP, HP, Notch).
template <int32_t Type>
struct SvfFamily
{
    static constexpr int32_t kType = Type;
    static constexpr int32_t kSlots[] = { 0, 1 }; // g, svfDamping
    static constexpr int32_t kStateCount = Type == static_cast<int32_t> (VoiceFilterType::LP24) ? 4 : 2;
    static float* states (VoiceFilter& f) noexcept { return f.svfState; }

    template <class L>
    static L step (L x, const L* c, L* s) noexcept
    {
        const L g = c[0];
        const L twoR = L (2.0f) * c[1];
        const L den = L (1.0f) + twoR * g + g * g;
        const L k = twoR + g;
        L hp = (x - k * s[0] - s[1]) / den;
        L bp;
        const L lp = svfIntegrate (g, hp, s[0], s[1], bp);
        if constexpr (Type == static_cast<int32_t> (VoiceFilterType::LP24))
        {
            const L hp2 = (lp - k * s[2] - s[3]) / den;
            L bp2;
            return svfIntegrate (g, hp2, s[2], s[3], bp2);
        }
        else if constexpr (Type == static_cast<int32_t> (VoiceFilterType::BP))
            return bp;
        else if constexpr (Type == static_cast<int32_t> (VoiceFilterType::HP))
            return hp;
        else if constexpr (Type == static_cast<int32_t> (VoiceFilterType::Notch))
            return lp + hp;
        else
            return lp;
    }
};

// State-variable filter with a driven, slightly asymmetric input and saturated band feedback.
struct SteinerFamily
{
    static constexpr int32_t kType = static_cast<int32_t> (VoiceFilterType::Steiner);
    static constexpr int32_t kSlots[] = { 0, 2, 6 }; // g, resonance, steinerFeedback
    static constexpr int32_t kStateCount = 2;
    static float* states (VoiceFilter& f) noexcept { return f.steinerState; }

    template <class L>
    static L step (L x, const L* c, L* s) noexcept
    {
        const L g = c[0];
        const L t1 = filterTanh (L (1.1f) * x + L (0.02f));
        const L k = L (2.0f) * filterMax (L (0.5f) - L (0.45f) * c[1], L (0.015f));
        const L t2 = filterTanh (L (1.2f) * s[0]);
        const L hp = (t1 - L (0.3f) * c[2] * t2 - (k + g) * s[0] - s[1]) / (L (1.0f) + k * g + g * g);
        L bp;
        return svfIntegrate (g, hp, s[0], s[1], bp);
    }
};

// Four one-pole stages with saturation between them and global feedback from the last.
struct DiodeFamily
{
    static constexpr int32_t kType = static_cast<int32_t> (VoiceFilterType::Diode);
    static constexpr int32_t kSlots[] = { 3, 4, 5 }; // poleGain, poleFeedback, diodeFeedback
    static constexpr int32_t kStateCount = 4;
    static float* states (VoiceFilter& f) noexcept { return f.diodeState; }

    template <class L>
    static L step (L x, const L* c, L* s) noexcept
    {
        const L a = c[0], p = c[1];
        const L u = filterTanhShort (x - c[2] * filterTanhShort (L (1.1f) * s[3]));
        s[0] = a * u + p * s[0];
        s[1] = p * s[1] + a * filterTanhShort (L (1.02f) * s[0]);
        s[2] = p * s[2] + a * filterTanhShort (L (1.02f) * s[1]);
        s[3] = p * s[3] + a * filterTanhShort (L (1.02f) * s[2]);
        return s[3];
    }
};

// Four zero-delay-feedback one-pole stages with saturation and resolved global feedback.
struct LadderFamily
{
    static constexpr int32_t kType = static_cast<int32_t> (VoiceFilterType::Ladder);
    static constexpr int32_t kSlots[] = { 7, 8, 9 }; // ladderG, ladderG4, ladderFeedback
    static constexpr int32_t kStateCount = 4;
    static float* states (VoiceFilter& f) noexcept { return f.ladderState; }

    template <class L>
    static L step (L x, const L* c, L* s) noexcept
    {
        const L G = c[0], k = c[2];
        const L h = L (1.0f) - G;
        const L sum = ((s[0] * h * G + h * s[1]) * G + h * s[2]) * G + h * s[3];
        const L u = filterTanh ((x - k * sum) / (L (1.0f) + k * c[1]));
        const L y1 = ladderStage (u, G, s[0]);
        const L y2 = ladderStage (filterTanh (y1), G, s[1]);
        const L y3 = ladderStage (filterTanh (y2), G, s[2]);
        return ladderStage (filterTanh (y3), G, s[3]);
    }
};

template <class Family>
constexpr int32_t kFamilySlotCount = static_cast<int32_t> (sizeof (Family::kSlots) / sizeof (Family::kSlots[0]));

// Calls fn with the family object of a (clamped) filter type.
template <class Fn>
inline decltype (auto) visitFilterFamily (int32_t type, Fn&& fn)
{
    switch (type)
    {
        case 0: return fn (SvfFamily<0> {});
        case 1: return fn (SvfFamily<1> {});
        case 2: return fn (SvfFamily<2> {});
        case 3: return fn (SvfFamily<3> {});
        case 4: return fn (SvfFamily<4> {});
        case 5: return fn (SteinerFamily {});
        case 6: return fn (DiodeFamily {});
        default: return fn (LadderFamily {});
    }
}

// ---------------------------------------------------------------------------------------------
// One channel.

template <class Family>
inline float processFamilySample (VoiceFilter& f, const FilterCoeffs& coeffs, float x) noexcept
{
    constexpr int32_t n = kFamilySlotCount<Family>;
    float c[n];
    for (int32_t i = 0; i < n; ++i)
        c[i] = coeffs.*kFilterCoeffSlots[Family::kSlots[i]];
    float* s = Family::states (f);
    const float gain = kFilterTypeGain[Family::kType];

    if (! f.runsOversampled())
    {
        f.primed = false;
        return Family::step (x, c, s) * gain;
    }

    // 2x: up-sample, filter both high-rate samples, decimate. A cold re-sampler starts at the
    // steady state of its first input, so a restart adds no transient.
    if (! f.primed)
        primeHalfbandUpsampler (f.upsamplerState, x);
    float a, b;
    halfbandUpsample (f.upsamplerState, x, a, b);
    const float ya = Family::step (a, c, s);
    const float yb = Family::step (b, c, s);
    if (! f.primed)
    {
        f.decimator.prime (ya);
        f.primed = true;
    }
    return f.decimator.process (ya, yb) * gain;
}

// One output sample of filter f for input x with coefficients c, including the 2x re-sampling
// of the saturating types and the type's output gain.
inline float processVoiceFilterSample (VoiceFilter& f, const FilterCoeffs& c, float x) noexcept
{
    return visitFilterFamily (f.clampedType(), [&] (auto family) {
        return processFamilySample<decltype (family)> (f, c, x);
    });
}

// Walks an event list sample by sample: inside an event the ramp (one increment per sample,
// exactly the end values on its last sample), elsewhere the sample's row.
struct FilterEventReader
{
    explicit FilterEventReader (const FilterEventList& eventList) noexcept
        : list (eventList), eventCount (std::min (std::max (eventList.count, 0), kFilterMaxEvents))
    {
    }

    // Coefficients of sample i; called for i = 0, 1, 2, ... in turn.
    const FilterCoeffs& at (int32_t i) noexcept
    {
        if (ramping && i >= endIndex)
            ramping = false;
        if (! ramping && cursor < eventCount && list.events[cursor].start == i)
        {
            const FilterEvent& e = list.events[cursor++];
            current = e.startValues;
            increment = e.increment;
            endValues = e.endValues;
            remaining = e.length;
            endIndex = e.start + e.length;
            ramping = true;
        }
        if (! ramping)
            return list.rows[i];
        if (--remaining <= 0)
        {
            current = endValues;
        }
        else
        {
            for (int32_t k = 0; k < kFilterCoeffCount; ++k)
                current.*kFilterCoeffSlots[k] += increment.*kFilterCoeffSlots[k];
        }
        return current;
    }

private:
    const FilterEventList& list;
    int32_t eventCount;
    int32_t cursor = 0;
    bool ramping = false;
    int32_t remaining = 0;
    int32_t endIndex = 0;
    FilterCoeffs current, increment, endValues;
};

// The coefficients a family reads at samples 0, 1, 2, ... of a 1x job, walked from its event
// list in FilterEventReader's order: inside an event the ramp (one increment per sample, exactly
// the end values on its last sample; an event of length 0 or less covers its first sample with
// the end values), elsewhere the sample's row. An event whose start the walk has passed is never
// reached, and neither is any event after it. Callers that step one sample at a time inside
// another loop (a voice's output stage) take the same values as the job's own loop.
template <class Family>
class FamilyCoeffWalk
{
public:
    static constexpr int32_t kSlots = kFamilySlotCount<Family>;

    explicit FamilyCoeffWalk (const FilterEventList& eventList) noexcept
        : list (eventList), eventCount (eventList.count < 0 ? 0 : (eventList.count > kFilterMaxEvents ? kFilterMaxEvents : eventList.count))
    {
    }

    // The coefficients of sample i; called for i = 0, 1, 2, ... in turn.
    __attribute__ ((always_inline)) const float* at (int32_t i) noexcept
    {
        if (i >= rampEnd)
        {
            if (! (cursor < eventCount && list.events[cursor].start == i))
            {
                const FilterCoeffs& row = list.rows[i];
                for (int32_t k = 0; k < kSlots; ++k)
                    c[k] = row.*kFilterCoeffSlots[Family::kSlots[k]];
                return c;
            }
            startRamp (i);
        }
        if (--remaining <= 0)
            for (int32_t k = 0; k < kSlots; ++k)
                c[k] = endValues[k];
        else
            for (int32_t k = 0; k < kSlots; ++k)
                c[k] += increment[k];
        return c;
    }

private:
    __attribute__ ((always_inline)) void startRamp (int32_t i) noexcept
    {
        const FilterEvent& e = list.events[cursor++];
        for (int32_t k = 0; k < kSlots; ++k)
        {
            c[k] = e.startValues.*kFilterCoeffSlots[Family::kSlots[k]];
            increment[k] = e.increment.*kFilterCoeffSlots[Family::kSlots[k]];
            endValues[k] = e.endValues.*kFilterCoeffSlots[Family::kSlots[k]];
        }
        remaining = e.length;
        rampEnd = i + (e.length > 1 ? e.length : 1);
    }

    const FilterEventList& list;
    const int32_t eventCount;
    int32_t cursor = 0;
    int32_t rampEnd = 0; // the first sample after the running ramp
    int32_t remaining = 0;
    float c[kSlots] {}, increment[kSlots] {}, endValues[kSlots] {};
};

// One 1x sample of processFilterJobScalar with the family's coefficients c and stage states s.
template <class Family>
inline void filterFamilySampleAt1x (VoiceFilter& filter, const float* input, const uint8_t* flags, float* output,
                                    int32_t i, const float* c, float* s, float gain) noexcept
{
    if (flags != nullptr && (flags[i] & kFilterFlagProcess) == 0)
    {
        if ((flags[i] & kFilterFlagUnprime) != 0)
            filter.primed = false;
        return;
    }
    // A filter that runs at 1x has no valid 2x history.
    filter.primed = false;
    output[i] = Family::step (input[i], c, s) * gain;
}

// processFilterJobScalar for one family. At 1x the stage states live in locals for the whole
// call, so the per-sample chain does not pass through memory, and FamilyCoeffWalk steps only the
// coefficients the family reads; the 2x re-sampling runs sample by sample through
// processFamilySample.
template <class Family>
inline void processFamilyJobScalar (VoiceFilter& filter, const float* input, const FilterEventList& events,
                                    const uint8_t* flags, float* output, int32_t count) noexcept
{
    if (filter.runsOversampled())
    {
        FilterEventReader reader (events);
        for (int32_t i = 0; i < count; ++i)
        {
            const FilterCoeffs& c = reader.at (i);
            if (flags != nullptr)
            {
                if ((flags[i] & kFilterFlagUnprime) != 0)
                    filter.primed = false;
                if ((flags[i] & kFilterFlagProcess) == 0)
                    continue;
            }
            output[i] = processFamilySample<Family> (filter, c, input[i]);
        }
        return;
    }

    const float gain = kFilterTypeGain[Family::kType];
    float* states = Family::states (filter);
    float s[Family::kStateCount];
    for (int32_t k = 0; k < Family::kStateCount; ++k)
        s[k] = states[k];

    FamilyCoeffWalk<Family> walk (events);
    for (int32_t i = 0; i < count; ++i)
        filterFamilySampleAt1x<Family> (filter, input, flags, output, i, walk.at (i), s, gain);
    for (int32_t k = 0; k < Family::kStateCount; ++k)
        states[k] = s[k];
}

// Filters count samples of input into output with the coefficients recorded in events,
// honouring the per-sample flags (none = process every sample). A skipped sample leaves the
// filter and output[i] untouched while the coefficient ramp still advances.
inline void processFilterJobScalar (VoiceFilter& filter, const float* input, const FilterEventList& events,
                                    const uint8_t* flags, float* output, int32_t count) noexcept
{
    count = std::min (count, kFilterMaxSamples);
    visitFilterFamily (filter.clampedType(), [&] (auto family) {
        processFamilyJobScalar<decltype (family)> (filter, input, events, flags, output, count);
    });
}
