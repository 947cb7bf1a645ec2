#include "fx/unit/FxUnit.h"

#include "fx/unit/RampSteps.h"

#include "params/FxParamCatalogue.h"
#include "params/ParamPointers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include <emmintrin.h>

namespace
{
float smoothstep (float p) noexcept
{
    return p * p * (3.0f - 2.0f * p);
}

// The spec list of a unit's kind; an unknown kind has none.
const std::vector<FxParamSpec>& specsOfKind (int32_t kind)
{
    static const std::vector<FxParamSpec> none;
    if (kind < 0 || kind >= kFxKindCount)
        return none;
    return getFxParamCatalogue()[static_cast<size_t> (kind)];
}

int32_t usedParams (const std::vector<FxParamSpec>& specs) noexcept
{
    return std::min (FxUnit::kParams, static_cast<int32_t> (specs.size()));
}

// The ramp law of ramp k of a unit, its terms worked out once for a run of values.
struct RampLaw
{
    float start, distance, offset, span;

    RampLaw (const FxUnit& unit, int k) noexcept
        : start (unit.rampStart[k]), distance (unit.paramTarget[k] - unit.rampStart[k]), offset (unit.rampCurveOffset[k]),
          span (1.0f - offset)
    {
    }
    // The value at progress p (below 1).
    float at (float p) const noexcept { return start + distance * (smoothstep (p) - offset) / span; }
    // True when the four progresses lie below 1 and their values, made as at makes them, lie
    // strictly between lo and hi.
    bool fourInside (const float* p, float lo, float hi) const noexcept
    {
        const __m128 q = _mm_loadu_ps (p);
        const __m128 curve = _mm_mul_ps (_mm_mul_ps (q, q), _mm_sub_ps (_mm_set1_ps (3.0f), _mm_mul_ps (_mm_set1_ps (2.0f), q)));
        const __m128 v = _mm_add_ps (_mm_set1_ps (start), _mm_div_ps (_mm_mul_ps (_mm_set1_ps (distance), _mm_sub_ps (curve, _mm_set1_ps (offset))),
                                                                      _mm_set1_ps (span)));
        const __m128 inside = _mm_and_ps (_mm_cmplt_ps (q, _mm_set1_ps (1.0f)),
                                          _mm_and_ps (_mm_cmpgt_ps (v, _mm_set1_ps (lo)), _mm_cmplt_ps (v, _mm_set1_ps (hi))));
        return _mm_movemask_ps (inside) == 0xf;
    }
};

// The value of ramp k of a unit at progress p (below 1).
float rampValue (const FxUnit& unit, int k, float p) noexcept
{
    return RampLaw (unit, k).at (p);
}

// Every running ramp's value at its present progress.
void refreshRampValues (FxUnit& unit) noexcept
{
    for (int k = 0, seen = 0; k < FxUnit::kParams && seen < unit.activeRampCount; ++k)
        if (unit.rampActive[k])
        {
            ++seen;
            unit.paramValue[k] = rampValue (unit, k, unit.rampProgress[k]);
        }
}

// The view of the given normalised values with their real values.
FxParamView viewWithReals (const float* values, const float* reals, const std::vector<FxParamSpec>& specs) noexcept
{
    FxParamView view;
    view.values = values;
    view.reals = reals;
    view.specs = specs.data();
    view.specCount = static_cast<int32_t> (specs.size());
    return view;
}

// updateParams with the given normalised values, whose real values realValue holds.
void updateWithReals (FxUnit& unit, const float* values, const std::vector<FxParamSpec>& specs) noexcept
{
    unit.updateParams (viewWithReals (values, unit.realValue, specs), unit.tempo, unit.sampleRate);
}

// Per kind, bit k of steps set for a parameter whose range snaps its values to steps, and bit k
// of plain set for one whose range takes 0..1 to itself (from 0 to 1, no interval, no skew; the
// catalogue's ranges carry no conversion functions); built once from the catalogue.
struct KindMasks
{
    uint32_t steps = 0, plain = 0;
};

KindMasks masksOf (int32_t kind)
{
    using Table = std::array<KindMasks, kFxKindCount>;
    static const Table table = [] {
        Table t {};
        for (int32_t c = 0; c < kFxKindCount; ++c)
        {
            const auto& specs = specsOfKind (c);
            for (int32_t i = 0; i < usedParams (specs); ++i)
            {
                const auto& range = specs[static_cast<size_t> (i)].definition->getNormalisableRange();
                KindMasks& masks = t[static_cast<size_t> (c)];
                if (range.interval > 0.0f)
                    masks.steps |= 1u << i;
                if (range.start == 0.0f && range.end == 1.0f && range.interval == 0.0f && range.skew == 1.0f
                    && ! range.symmetricSkew)
                    masks.plain |= 1u << i;
            }
        }
        return t;
    }();
    return kind >= 0 && kind < kFxKindCount ? table[static_cast<size_t> (kind)] : KindMasks {};
}

// The real value of a parameter with a plain range, as toRealValue makes it: clamped to 0..1,
// 0 for NaN and for -0.
float plainReal (float normalised) noexcept
{
    return normalised > 0.0f ? std::min (normalised, 1.0f) : 0.0f;
}

// The normalised values that surely convert to the step real, which a spec that snaps to
// steps gives: those of its step's span in the range, less 1% of the span's width at either
// edge, where the conversion's rounding could tell otherwise. A step at an end of the range has
// no interior past that end. edges holds the last two edges converted, one of which the next
// step along a ramp shares; it keeps this call's two.
void stepInterior (const FxParamSpec& spec, float real, float* inside, FxUnit::StepEdges& edges) noexcept
{
    const auto& range = spec.definition->getNormalisableRange();
    const float steps = std::floor ((real - range.start) / range.interval + 0.5f);
    const float edge[2] = { range.start + range.interval * (steps - 0.5f), range.start + range.interval * (steps + 0.5f) };
    const bool inRange[2] = { edge[0] > range.start, edge[1] < range.end };
    float normalised[2] = { 0.0f, 1.0f };
    for (int e = 0; e < 2; ++e)
    {
        if (! inRange[e])
            continue;
        if (edge[e] == edges.real[0])
            normalised[e] = edges.normalised[0];
        else if (edge[e] == edges.real[1])
            normalised[e] = edges.normalised[1];
        else
            normalised[e] = range.convertTo0to1 (edge[e]);
    }
    for (int e = 0; e < 2; ++e)
        if (inRange[e])
        {
            edges.real[e] = edge[e];
            edges.normalised[e] = normalised[e];
        }
    const float lo = normalised[0];
    const float hi = normalised[1];
    const float margin = 0.01f * (hi - lo);
    inside[0] = lo + margin;
    inside[1] = hi - margin;
}

// Two normalised values of a discrete parameter that give different real values. Compared as
// exact floats first: the conversion runs only when the normalised values differ.
bool realValuesDiffer (const FxParamSpec& spec, float a, float b)
{
    return a != b && spec.toRealValue (a) != spec.toRealValue (b);
}
} // namespace

float FxParamView::convert (int k) const
{
    float normalised = 0.0f;
    if (values != nullptr)
        normalised = values[k];
    else if (pointers != nullptr)
    {
        const int32_t number = slotBase + k;
        normalised = paramValue (pointers->fxSlotP[number / FxUnit::kParams][number % FxUnit::kParams], 0.0f);
    }
    return specs[k].toRealValue (normalised);
}

void FxUnit::applySmoothedParams() noexcept
{
    rampGlide.finish();
    refreshRampValues (*this);
    applyParams (paramValue);
}

template <typename Take>
void FxUnit::convertEach (uint32_t convert, const float* values, const std::vector<FxParamSpec>& specs, Take take) const noexcept
{
    // A plain range's values need no conversion (nor are they ever snapped to steps, so no scan
    // made one).
    for (uint32_t plain = convert & cachedPlainMask; plain != 0; plain &= plain - 1)
    {
        const int k = __builtin_ctz (plain);
        take (k, plainReal (values[k]));
    }
    for (uint32_t ranged = convert & ~cachedPlainMask; ranged != 0; ranged &= ranged - 1)
    {
        const int k = __builtin_ctz (ranged);
        const bool scanned = scanKnown[k] && std::memcmp (&scanConvertedFrom[k], &values[k], sizeof (float)) == 0;
        take (k, scanned ? scanReal[k] : specs[static_cast<size_t> (k)].toRealValue (values[k]));
    }
}

bool FxUnit::convertReals (const float* values, const std::vector<FxParamSpec>& specs) noexcept
{
    const int32_t n = usedParams (specs);
    // The parameters to convert, found four at a time: those never converted and those whose
    // value's bits differ from the value last converted. The values are then all recorded as
    // converted, four at a time (the others' bits are the same already, and a parameter past the
    // kind's list is never converted): so the next call's loads find whole stores to take them
    // from, where single stores would make them wait.
    uint32_t convert = 0;
    for (int k = 0; k < kParams; k += 4)
    {
        convert |= fourFloatsDiffering (realConvertedFrom + k, values + k) << k;
        _mm_store_si128 (reinterpret_cast<__m128i*> (realConvertedFrom + k),
                         _mm_loadu_si128 (reinterpret_cast<const __m128i*> (values + k)));
    }
    convert = (convert | ~convertedMask) & ((1u << n) - 1u);
    bool changed = false;
    convertEach (convert, values, specs, [this, &changed] (int k, float real) {
        changed = changed || (convertedMask >> k & 1u) == 0 || std::memcmp (&realValue[k], &real, sizeof (float)) != 0;
        realValue[k] = real;
        convertedMask |= 1u << k;
    });
    return changed;
}

uint32_t FxUnit::convertRealsWithMiddle (const float* middle, const float* end, float* middleReals,
                                         const std::vector<FxParamSpec>& specs) noexcept
{
    // convertReals with middle, then with end, in one pass: the middle's parameters to convert
    // are those never converted and those whose bits differ from the values last converted; the
    // end's, those whose bits differ from the middle's (the others keep the middle's real values,
    // the conversions of the same bits).
    const uint32_t used = (1u << usedParams (specs)) - 1u;
    uint32_t convertMiddle = 0, convertEnd = 0;
    for (int k = 0; k < kParams; k += 4)
    {
        convertMiddle |= fourFloatsDiffering (realConvertedFrom + k, middle + k) << k;
        convertEnd |= fourFloatsDiffering (middle + k, end + k) << k;
        _mm_store_si128 (reinterpret_cast<__m128i*> (realConvertedFrom + k),
                         _mm_loadu_si128 (reinterpret_cast<const __m128i*> (end + k)));
    }
    convertEach ((convertMiddle | ~convertedMask) & used, middle, specs, [this] (int k, float real) { realValue[k] = real; });
    convertedMask |= used;
    std::copy (realValue, realValue + kParams, middleReals);
    uint32_t differing = 0;
    convertEach (convertEnd & used, end, specs, [this, &differing] (int k, float real) {
        differing |= static_cast<uint32_t> (std::memcmp (&realValue[k], &real, sizeof (float)) != 0) << k;
        realValue[k] = real;
    });
    return differing;
}

const std::vector<FxParamSpec>& FxUnit::kindSpecs() noexcept
{
    if (cachedSpecs == nullptr)
    {
        const KindMasks masks = masksOf (typeId());
        cachedStepMask = masks.steps;
        cachedPlainMask = masks.plain;
        cachedSpecs = &specsOfKind (typeId());
    }
    return *cachedSpecs;
}

void FxUnit::applyParams (const float* values) noexcept
{
    const auto& specs = kindSpecs();
    convertReals (values, specs);
    updateWithReals (*this, values, specs);
}

void FxUnit::applyParamsWithMiddle (const float* middle, const float* end) noexcept
{
    // Both conversions first (neither update reads what the other's conversion changes), the
    // middle's real values kept aside.
    const auto& specs = kindSpecs();
    alignas (16) float middleReals[kParams];
    const uint32_t differing = convertRealsWithMiddle (middle, end, middleReals, specs);
    const FxParamView middleView = viewWithReals (middle, middleReals, specs);
    const FxParamView endView = viewWithReals (end, realValue, specs);
    if (updateParamsWithMiddle (middleView, endView, differing))
        return;
    updateParams (middleView, tempo, sampleRate);
    rampGlide.captureMiddle();
    updateParams (endView, tempo, sampleRate);
}

void FxUnit::startRamp (int k, float progress) noexcept
{
    const auto& specs = specsOfKind (typeId());
    const float steps = std::max (1.0f, static_cast<float> (specs[static_cast<size_t> (k)].smoothMs / 1000.0
                                                             * std::max (sampleRate, 1.0)));
    rampStart[k] = paramValue[k];
    rampProgress[k] = progress;
    rampCurveOffset[k] = smoothstep (progress);
    rampActive[k] = true;
    rampStep[k] = (1.0f - progress) / steps;
}

void FxUnit::advanceRamps (int32_t samples) noexcept
{
    int32_t running = 0;
    // Past the last of the activeRampCount running ramps no parameter is left to step.
    for (int k = 0, seen = 0; k < kParams && seen < activeRampCount; ++k)
    {
        if (! rampActive[k])
            continue;
        ++seen;
        // One step per sample, as many times as there are samples: the same progress as
        // stepping sample by sample.
        // Far from the end no step can reach it, so the steps run without a test.
        float p = rampProgress[k];
        const float step = rampStep[k];
        if (p + step * static_cast<float> (samples + 1) < 1.0f)
            p = rampProgressAfter (p, step, samples);
        else
            for (int32_t i = 0; i < samples && p < 1.0f; ++i)
                p += step;
        rampProgress[k] = p;
        if (p >= 1.0f)
        {
            paramValue[k] = paramTarget[k];
            rampActive[k] = false;
            continue;
        }
        // Between two updates at an interval nothing reads the value: refreshRampValues brings it
        // up to date when something does.
        if (rampUpdateInterval <= 1)
            paramValue[k] = rampValueAt (k, p);
        ++running;
    }
    activeRampCount = running;
}

float FxUnit::rampValueAt (int k, float p) const noexcept
{
    return rampValue (*this, k, p);
}

int32_t FxUnit::stepsAhead (int k, int32_t limit) const noexcept
{
    // Far from the end the steps cannot reach it; near it they are counted as advanceRamps
    // takes them.
    if (rampProgress[k] + rampStep[k] * static_cast<float> (limit + 1) < 1.0f)
        return limit;
    float p = rampProgress[k];
    int32_t steps = 0;
    while (steps < limit && p < 1.0f)
    {
        p += rampStep[k];
        ++steps;
    }
    return steps;
}

uint32_t FxUnit::runningRamps() const noexcept
{
    uint32_t running = 0;
    // Past the last of the activeRampCount running ramps no parameter is left to look at.
    for (int k = 0, seen = 0; k < kParams && seen < activeRampCount; ++k)
        if (rampActive[k])
        {
            ++seen;
            running |= 1u << k;
        }
    return running;
}

void FxUnit::valuesAhead (const int32_t (&steps)[2], uint32_t running, float (&values)[2][kParams]) const noexcept
{
    // Each row four values to a register, a running ramp's value put in its lane by a mask: the
    // rows are stored as wholes, which convertReals loads as wholes (loads spanning single stores
    // would wait for them).
    alignas (16) static constexpr int32_t kLaneMasks[4][4] = { { -1, 0, 0, 0 }, { 0, -1, 0, 0 }, { 0, 0, -1, 0 }, { 0, 0, 0, -1 } };
    for (int g = 0; g < kParams; g += 4)
    {
        const __m128 present = _mm_loadu_ps (paramValue + g);
        _mm_store_ps (values[0] + g, present);
        _mm_store_ps (values[1] + g, present);
    }
    for (uint32_t left = running; left != 0; left &= left - 1)
    {
        const int k = __builtin_ctz (left);
        const RampLaw law (*this, k);
        const __m128 lane = _mm_castsi128_ps (_mm_load_si128 (reinterpret_cast<const __m128i*> (kLaneMasks[k % 4])));
        for (int d = 0; d < 2; ++d)
        {
            // Far from the end in closed form, near it step by step as advanceRamps takes the steps.
            float p = rampProgress[k];
            if (p + rampStep[k] * static_cast<float> (steps[d] + 1) < 1.0f)
                p += rampStep[k] * static_cast<float> (steps[d]);
            else
                for (int32_t i = 0; i < steps[d] && p < 1.0f; ++i)
                    p += rampStep[k];
            const __m128 value = _mm_set1_ps (p >= 1.0f ? paramTarget[k] : law.at (p));
            float* const row = values[d] + 4 * (k / 4);
            _mm_store_ps (row, _mm_or_ps (_mm_and_ps (lane, value), _mm_andnot_ps (lane, _mm_load_ps (row))));
        }
    }
}

int32_t FxUnit::samplesOnSameSteps (int32_t limit) noexcept
{
    const auto& specs = kindSpecs();
    int32_t samples = limit;
    for (int k = 0, seen = 0; k < kParams && seen < activeRampCount && samples > 1; ++k)
    {
        if (! rampActive[k])
            continue;
        ++seen;
        if ((cachedStepMask >> k & 1u) == 0)
            return 1;
        const FxParamSpec& spec = specs[static_cast<size_t> (k)];
        float inside[2];
        stepInterior (spec, realValue[k], inside, stepEdges[k]);
        // The ramp's values sample by sample, as advanceRamps and refreshRampValues make them:
        // inside the step's interior they keep the step; near its edges the conversion tells.
        const RampLaw law (*this, k);
        const float step = rampStep[k], lo = inside[0], hi = inside[1];
        float p = rampProgress[k];
        int32_t j = 1;
        // Four samples at a time while all four keep the step, then sample by sample from the
        // first four that may not.
        for (; j + 4 <= samples; j += 4)
        {
            float ahead[4];
            float q = p;
            for (float& a : ahead)
            {
                q += step;
                a = q;
            }
            if (! law.fourInside (ahead, lo, hi))
                break;
            p = q;
        }
        for (; j < samples; ++j)
        {
            p += step;
            if (p >= 1.0f)
                break;
            const float v = law.at (p);
            if (v > lo && v < hi)
                continue;
            const float real = spec.toRealValue (v);
            if (real != realValue[k])
            {
                // The update on this sample converts the same value.
                scanConvertedFrom[k] = v;
                scanReal[k] = real;
                scanKnown[k] = true;
                break;
            }
        }
        samples = j;
    }
    return samples;
}

void FxUnit::updateAlongRamp() noexcept
{
    // A parameter snapped to steps of its range moves in steps even along its ramp, which no
    // glide follows: while one ramps, the update comes on each sample that can take a value to
    // another step.
    const int32_t interval = std::max (1, rampUpdateInterval);
    if (interval == 1)
    {
        applySmoothedParams();
        updateCountdown = 1;
        return;
    }
    const auto& specs = kindSpecs();
    const uint32_t running = runningRamps();
    if ((running & cachedStepMask) != 0)
    {
        // The design changes only where a value moves to another step: up to the next such
        // sample the unit keeps the design it has.
        rampGlide.finish();
        refreshRampValues (*this);
        if (convertReals (paramValue, specs))
            updateWithReals (*this, paramValue, specs);
        updateCountdown = samplesOnSameSteps (interval);
        return;
    }
    // The interval ends early on the sample where the last ramp ends. The ramps are stepped ahead
    // as advanceRamps steps them, so the designs at the middle and the end are those of the ramp's
    // values on those samples.
    int32_t longest = 0;
    for (uint32_t left = running; left != 0; left &= left - 1)
        longest = std::max (longest, stepsAhead (__builtin_ctz (left), interval - 1));
    const int32_t span = longest + 1;
    const int32_t middle = span / 2;
    // Both designs' values made together: the middle's (when there is a middle) and the end's.
    alignas (16) float ahead[2][kParams];
    valuesAhead ({ std::max (middle - 1, 0), span - 1 }, running, ahead);
    rampGlide.finish();
    rampGlide.capture();
    if (middle > 0 && designsTwoAtOnce)
        applyParamsWithMiddle (ahead[0], ahead[1]);
    else
    {
        if (middle > 0)
        {
            applyParams (ahead[0]);
            rampGlide.captureMiddle();
        }
        applyParams (ahead[1]);
    }
    rampGlide.start (span, middle);
    updateCountdown = span;
}

void FxUnit::beginBlock (const float* slotValues, bool snap, double hostTempo, double hostSampleRate,
                         int oversampling) noexcept
{
    refreshRampValues (*this);
    tempo = hostTempo;
    sampleRate = hostSampleRate;
    const auto& specs = specsOfKind (typeId());
    const int32_t n = usedParams (specs);

    const bool wasProcessed = processedSinceUpdate;
    processedSinceUpdate = false;
    declickStep = 1.0f / static_cast<float> (std::max (1.0, 0.01 * std::max (sampleRate, 1.0)));

    if (firstUpdate || snap)
    {
        for (int k = 0; k < n; ++k)
        {
            paramTarget[k] = paramValue[k] = slotValues[k];
            rampActive[k] = false;
        }
        activeRampCount = 0;
        firstUpdate = false;
        declickState = DeclickState::Idle;
        declickGain = 1.0f;
    }
    else if (! wasProcessed)
    {
        // The unit did not run since the last update: take everything at once, but fade in a unit
        // that a discrete change switches on.
        const bool inactive = ! isActive();
        bool changed = false;
        for (int k = 0; k < n; ++k)
        {
            const FxParamSpec& spec = specs[static_cast<size_t> (k)];
            if (! spec.continuous && realValuesDiffer (spec, slotValues[k], paramValue[k]))
                changed = true;
            paramTarget[k] = paramValue[k] = slotValues[k];
            rampActive[k] = false;
        }
        activeRampCount = 0;
        const bool fadeIn = inactive && changed;
        declickState = fadeIn ? DeclickState::FadingIn : DeclickState::Idle;
        declickGain = fadeIn ? 0.0f : 1.0f;
    }
    else
    {
        bool discreteChange = false;
        int32_t running = 0;
        for (int k = 0; k < n; ++k)
        {
            const FxParamSpec& spec = specs[static_cast<size_t> (k)];
            const float v = slotValues[k];
            if (spec.continuous)
            {
                if (! (v == paramTarget[k]))
                {
                    paramTarget[k] = v;
                    startRamp (k, rampActive[k] ? 0.3f : 0.0f);
                }
            }
            else
            {
                if (! (v == paramTarget[k]))
                    paramTarget[k] = v;
                if (! (paramValue[k] == paramTarget[k]))
                {
                    if (spec.toRealValue (paramValue[k]) == spec.toRealValue (paramTarget[k]))
                        paramValue[k] = paramTarget[k];
                    else
                        discreteChange = true;
                }
            }
            running += rampActive[k] ? 1 : 0;
        }
        activeRampCount = running;
        if (discreteChange)
            declickState = DeclickState::FadingOut;
    }

    // The update takes the present values at once; while ramps run, the next sample updates again.
    applySmoothedParams();
    updateCountdown = 1;
    setOversampling (oversampling);
}

void FxUnit::takeDiscreteTargets() noexcept
{
    const auto& specs = specsOfKind (typeId());
    const int32_t n = usedParams (specs);
    bool differed = false;
    for (int k = 0; k < n; ++k)
    {
        const FxParamSpec& spec = specs[static_cast<size_t> (k)];
        if (spec.continuous)
            continue;
        if (spec.toRealValue (paramValue[k]) != spec.toRealValue (paramTarget[k]))
            differed = true;
        paramValue[k] = paramTarget[k];
    }
    if (differed && resetsOnDiscreteChange())
        reset();
    applySmoothedParams();
    updateCountdown = 1;
}

FxStereoSample FxUnit::processSmoothedSample (float l, float r) noexcept
{
    processedSinceUpdate = true;
    if (activeRampCount == 0 && declickState == DeclickState::Idle)
        return processSample (l, r);

    if (activeRampCount > 0)
    {
        const bool update = --updateCountdown <= 0;
        advanceRamps();
        if (update)
            updateAlongRamp();
        if (rampGlide.isRunning())
            rampGlide.step();
    }
    if (declickState == DeclickState::Idle)
        return processSample (l, r);

    const FxStereoSample wet = processSample (l, r);
    const float a = smoothstep (declickGain);
    if (declickState == DeclickState::FadingOut)
    {
        declickGain -= declickStep;
        if (declickGain <= 0.0f)
        {
            declickGain = 0.0f;
            takeDiscreteTargets();
            declickState = DeclickState::FadingIn;
        }
    }
    else
    {
        declickGain += declickStep;
        if (declickGain >= 1.0f)
        {
            declickGain = 1.0f;
            declickState = DeclickState::Idle;
        }
    }
    return { l + (wet.l - l) * a, r + (wet.r - r) * a };
}

int32_t FxUnit::startRampRun (int32_t remaining) noexcept
{
    // The samples up to the next update along a ramp (or the rest, with no ramp running): each
    // advances the ramps without reading them and steps the glide.
    processedSinceUpdate = true;
    int32_t run = remaining;
    if (activeRampCount > 0)
    {
        int32_t first = 0;
        if (updateCountdown <= 1)
        {
            // A sample that updates along a ramp: the update as processSmoothedSample makes it,
            // then the sample leads the run, its glide step before it as there.
            --updateCountdown;
            advanceRamps();
            updateAlongRamp();
            first = 1;
            if (! isActive())
                run = 1;
        }
        if (activeRampCount > 0)
        {
            const int32_t rest = std::min (run - first, updateCountdown - 1);
            updateCountdown -= rest;
            advanceRamps (rest);
            run = first + rest;
        }
    }
    return run;
}

int FxUnit::processSmoothedBlock (float* l, float* r, int n) noexcept
{
    if (n > 0 && activeRampCount > 0 && declickState == DeclickState::Idle && isActive() && processRampingBlock (l, r, n))
        return n;
    int i = 0;
    while (i < n && isActive())
    {
        if (declickState != DeclickState::Idle)
        {
            // A sample of the fade, as the single-sample form takes it.
            const FxStereoSample y = processSmoothedSample (l[i], r[i]);
            l[i] = y.l;
            r[i] = y.r;
            ++i;
            continue;
        }
        const int32_t run = startRampRun (n - i);
        processGliding (l + i, r + i, run);
        i += run;
    }
    return i;
}
