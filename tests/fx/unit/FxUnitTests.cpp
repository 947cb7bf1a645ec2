#include "fx/support/FxTestSupport.h"

#include "params/FxParamCatalogue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

using fxtest::ProbeUnit;

namespace
{
constexpr int kReverbKind = 3;
constexpr int kEqKind = 7;
constexpr int kFilterKind = 8;

float smoothstep (float p) { return p * p * (3.0f - 2.0f * p); }

// A unit that has taken its first values and processed one sample, so the next update ramps.
struct Running
{
    ProbeUnit unit;
    std::vector<float> values;
    double rate;

    Running (int kind, double sampleRate = 48000.0) : unit (kind), values (fxtest::defaultSlotValues (kind)), rate (sampleRate)
    {
        unit.beginBlock (values.data(), false, 120.0, rate, 1);
        unit.processSmoothedSample (0.0f, 0.0f);
    }

    void update (bool snap = false) { unit.beginBlock (values.data(), snap, 120.0, rate, 1); }

    // Takes the values at once, then runs one sample so that the next update ramps.
    void snap()
    {
        update (true);
        unit.processSmoothedSample (0.0f, 0.0f);
    }

    // Samples until no ramp runs and no fade is left.
    int settle (int limit = 100000)
    {
        int n = 0;
        while (unit.isRampingOrDeclicking() && n < limit)
        {
            unit.processSmoothedSample (0.0f, 0.0f);
            ++n;
        }
        return n;
    }
};
} // namespace

TEST (FxUnitSmoothing, FirstUpdateTakesEveryValueAtOnce)
{
    ProbeUnit unit (kReverbKind);
    std::vector<float> values = fxtest::defaultSlotValues (kReverbKind);
    values[1] = 0.9f;
    unit.beginBlock (values.data(), false, 133.0, 44100.0, 2);
    EXPECT_FALSE (unit.firstUpdate);
    EXPECT_FALSE (unit.isRampingOrDeclicking());
    EXPECT_EQ (unit.paramValue[1], 0.9f);
    EXPECT_EQ (unit.seen[1], 0.9f);
    EXPECT_EQ (unit.tempo, 133.0);
    EXPECT_EQ (unit.sampleRate, 44100.0);
}

TEST (FxUnitSmoothing, ContinuousRampsFollowTheSmoothstepOverTheSpecTime)
{
    struct Case
    {
        int kind;
        int k;
        double rate;
        int steps;
    };
    const Case cases[] = {
        { kReverbKind, 2, 48000.0, 2400 },   // mix, 50 ms
        { kReverbKind, 1, 48000.0, 9600 },   // size, 200 ms
        { kEqKind, 1, 96000.0, 4800 },
        { kFilterKind, 2, 22050.0, 1103 },   // 50 ms of 22.05 kHz, rounded up by the float steps
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "kind " << c.kind << " k " << c.k << " rate " << c.rate);
        Running r (c.kind, c.rate);
        r.values[static_cast<size_t> (c.k)] = 0.2f;
        r.snap();
        r.values[static_cast<size_t> (c.k)] = 0.8f;
        r.update();
        EXPECT_EQ (r.unit.activeRampCount, 1);
        const int updatesBefore = r.unit.updates;
        std::vector<float> path;
        while (r.unit.activeRampCount > 0 && path.size() < 20000)
        {
            r.unit.processSmoothedSample (0.0f, 0.0f);
            path.push_back (r.unit.paramValue[c.k]);
        }
        EXPECT_NEAR (static_cast<double> (path.size()), c.steps, 1.0);
        EXPECT_EQ (path.back(), 0.8f);
        EXPECT_EQ (r.unit.updates - updatesBefore, static_cast<int> (path.size()));   // one update per sample
        for (float p : { 0.25f, 0.5f, 0.75f })
        {
            const size_t at = static_cast<size_t> (p * static_cast<float> (path.size())) - 1;
            EXPECT_NEAR (path[at], 0.2f + 0.6f * smoothstep (p), 2e-3f);
        }
    }
}

TEST (FxUnitSmoothing, ARampMovedAgainContinuesFromWhereItIs)
{
    Running r (kReverbKind);
    r.values[2] = 0.2f;
    r.snap();
    r.values[2] = 0.8f;
    r.update();
    for (int i = 0; i < 1200; ++i)
        r.unit.processSmoothedSample (0.0f, 0.0f);
    const float middle = r.unit.paramValue[2];
    EXPECT_NEAR (middle, 0.5f, 1e-3f);

    r.values[2] = 0.2f;
    r.update();
    EXPECT_EQ (r.unit.rampCurveOffset[2], smoothstep (0.3f));
    r.unit.processSmoothedSample (0.0f, 0.0f);
    const float first = r.unit.paramValue[2];
    EXPECT_LT (first, middle);                 // leaves at once, no stall
    EXPECT_GT (first, middle - 1e-3f);         // and without a jump
    const int rest = r.settle();
    EXPECT_NEAR (rest + 1, 2400, 2);
    EXPECT_EQ (r.unit.paramValue[2], 0.2f);
}

TEST (FxUnitSmoothing, AChoiceMovedWithinItsStepIsTakenSilently)
{
    Running r (kReverbKind);
    r.values[0] = fxtest::normalised (kReverbKind, 0, 1.0f);
    r.snap();
    r.values[0] += 0.02f;   // still "Hall"
    r.update();
    EXPECT_EQ (r.unit.declickState, FxUnit::DeclickState::Idle);
    EXPECT_EQ (r.unit.paramValue[0], r.values[0]);
}

TEST (FxUnitDeclick, DiscreteChangeFadesToDryTakesTheValueAndFadesBack)
{
    struct Case
    {
        int kind;
        int k;
        float to;
        int resets;   // only the reverb clears its state at the bottom of the fade
    };
    for (const Case& c : { Case { kReverbKind, 0, 3.0f, 1 }, Case { kEqKind, 0, 0.0f, 0 } })
    {
        SCOPED_TRACE (c.kind);
        Running r (c.kind);
        r.unit.offset = 1.0f;   // wet = dry + 1: the output shows the wet share
        r.values[static_cast<size_t> (c.k)] = fxtest::normalised (c.kind, c.k, c.to);
        r.update();
        EXPECT_EQ (r.unit.declickState, FxUnit::DeclickState::FadingOut);

        std::vector<float> share;
        int bottom = -1;
        while (r.unit.isRampingOrDeclicking() && share.size() < 5000)
        {
            const bool fadingOut = r.unit.declickState == FxUnit::DeclickState::FadingOut;
            share.push_back (r.unit.processSmoothedSample (0.0f, 0.0f).l);
            if (fadingOut && r.unit.declickState == FxUnit::DeclickState::FadingIn)
                bottom = static_cast<int> (share.size());
        }
        EXPECT_NEAR (bottom, 480, 1);                              // 10 ms out
        EXPECT_NEAR (static_cast<int> (share.size()), 960, 2);     // and 10 ms back
        EXPECT_EQ (share.front(), 1.0f);
        EXPECT_NEAR (share[239], smoothstep (1.0f - 239.0f / 480.0f), 1e-3f);
        EXPECT_LT (share[static_cast<size_t> (bottom)], 1e-4f);
        EXPECT_EQ (r.unit.resets, c.resets);
        EXPECT_EQ (r.unit.paramValue[c.k], r.values[static_cast<size_t> (c.k)]);
        EXPECT_EQ (r.unit.processSmoothedSample (0.0f, 0.0f).l, 1.0f);
    }
}

TEST (FxUnitDeclick, AChangeDuringTheFadeInTurnsItIntoAFadeOutFromThePresentGain)
{
    Running r (kReverbKind);
    r.values[0] = fxtest::normalised (kReverbKind, 0, 2.0f);
    r.update();
    while (r.unit.declickState != FxUnit::DeclickState::FadingIn)
        r.unit.processSmoothedSample (0.0f, 0.0f);
    for (int i = 0; i < 100; ++i)
        r.unit.processSmoothedSample (0.0f, 0.0f);
    const float gain = r.unit.declickGain;
    r.values[0] = fxtest::normalised (kReverbKind, 0, 0.0f);
    r.update();
    EXPECT_EQ (r.unit.declickState, FxUnit::DeclickState::FadingOut);
    EXPECT_EQ (r.unit.declickGain, gain);
}

TEST (FxUnitSmoothing, AUnitThatDidNotRunTakesItsValuesAtOnce)
{
    Running r (kReverbKind);
    r.update();   // a block without processing
    r.values[2] = 0.9f;
    r.values[0] = fxtest::normalised (kReverbKind, 0, 3.0f);
    r.update();
    EXPECT_FALSE (r.unit.isRampingOrDeclicking());
    EXPECT_EQ (r.unit.paramValue[2], 0.9f);
    EXPECT_EQ (r.unit.paramValue[0], r.values[0]);
}

TEST (FxUnitDeclick, AnInactiveUnitSwitchedOnWhileIdleFadesIn)
{
    Running r (kEqKind);
    r.values[0] = r.values[5] = 0.0f;
    r.update (true);
    r.unit.active = false;
    r.update();   // the chain passed it around: it did not run
    r.values[5] = 1.0f;
    r.update();
    EXPECT_EQ (r.unit.declickState, FxUnit::DeclickState::FadingIn);
    EXPECT_EQ (r.unit.declickGain, 0.0f);
    EXPECT_EQ (r.unit.paramValue[5], 1.0f);
}

TEST (FxUnitDeclick, AtOneHundredHertzTheFadeLastsOneSample)
{
    Running r (kReverbKind, 100.0);
    r.values[0] = fxtest::normalised (kReverbKind, 0, 0.0f);
    r.update();
    EXPECT_EQ (r.unit.declickStep, 1.0f);
    r.unit.processSmoothedSample (0.0f, 0.0f);
    EXPECT_EQ (r.unit.declickState, FxUnit::DeclickState::FadingIn);
    r.unit.processSmoothedSample (0.0f, 0.0f);
    EXPECT_EQ (r.unit.declickState, FxUnit::DeclickState::Idle);
}

TEST (FxUnitSmoothing, ParametersBeyondTheKindsCountAreNeverTouched)
{
    ProbeUnit unit (kFilterKind);   // six specs
    std::vector<float> values (12, 0.9f);
    unit.beginBlock (values.data(), false, 120.0, 48000.0, 1);
    unit.processSmoothedSample (0.0f, 0.0f);
    values.assign (12, 0.1f);
    unit.beginBlock (values.data(), false, 120.0, 48000.0, 1);
    for (int k = 6; k < 12; ++k)
    {
        EXPECT_EQ (unit.paramValue[k], 0.0f);
        EXPECT_EQ (unit.paramTarget[k], 0.0f);
        EXPECT_FALSE (unit.rampActive[k]);
    }
    EXPECT_EQ (unit.activeRampCount, 5);
}

TEST (FxUnitSmoothing, SnapAndHardResetTakeEverythingAtOnce)
{
    Running r (kReverbKind);
    r.values[2] = 0.7f;
    r.values[0] = fxtest::normalised (kReverbKind, 0, 0.0f);
    r.update (true);
    EXPECT_FALSE (r.unit.isRampingOrDeclicking());
    EXPECT_EQ (r.unit.paramValue[2], 0.7f);

    r.unit.processSmoothedSample (0.0f, 0.0f);
    r.values[2] = 0.1f;
    r.update();
    ASSERT_TRUE (r.unit.isRampingOrDeclicking());
    r.unit.hardReset();
    EXPECT_EQ (r.unit.resets, 1);
    EXPECT_TRUE (r.unit.firstUpdate);
    EXPECT_FALSE (r.unit.isRampingOrDeclicking());
}

TEST (FxUnitInterface, PrepareMayThrowTheRestDoesNot)
{
    ProbeUnit unit (kEqKind);
    EXPECT_FALSE (noexcept (unit.prepare (48000.0, 256)));
    EXPECT_TRUE (noexcept (unit.processBlock (nullptr, nullptr, 0)));
    EXPECT_TRUE (noexcept (unit.beginBlock (nullptr, false, 120.0, 48000.0, 1)));
}

TEST (FxUnitSmoothing, ARampOnAValueSnappedToStepsUpdatesWhereTheValueTakesAnotherStep)
{
    // The modulation rate snaps to steps of 0.01 Hz. A unit that spreads its updates along ramps
    // must see, after every sample, the step that a unit updating on every sample sees, and be
    // updated once for each change of step (and at each block start and where the ramp ends).
    constexpr int kModulation = 1, kRate = 1;
    const FxParamSpec& spec = *findFxParamSpec (kModulation, kRate);
    for (const float target : { 3.0f, 0.1f, 8.0f })
    {
        SCOPED_TRACE (testing::Message() << "to " << target << " Hz");
        Running spread (kModulation);
        Running everySample (kModulation);
        spread.unit.rampUpdateInterval = 32;
        for (Running* r : { &spread, &everySample })
        {
            r->values[kRate] = spec.toNormalised (0.3f);
            r->snap();
            r->values[kRate] = spec.toNormalised (target);
        }
        int stepChanges = 0, blockStarts = 0;
        float lastReal = spec.toRealValue (everySample.unit.seen[kRate]);
        const int updatesBefore = spread.unit.updates;
        for (int i = 0; i < 20000 && (spread.unit.isRampingOrDeclicking() || i == 0); ++i)
        {
            if (i % 256 == 0)
            {
                spread.update();
                everySample.update();
                ++blockStarts;
            }
            spread.unit.processSmoothedSample (0.0f, 0.0f);
            everySample.unit.processSmoothedSample (0.0f, 0.0f);
            const float real = spec.toRealValue (everySample.unit.seen[kRate]);
            ASSERT_EQ (spec.toRealValue (spread.unit.seen[kRate]), real) << "sample " << i;
            stepChanges += real != lastReal ? 1 : 0;
            lastReal = real;
        }
        EXPECT_FALSE (spread.unit.isRampingOrDeclicking());
        EXPECT_GT (stepChanges, 10);
        EXPECT_LE (spread.unit.updates - updatesBefore, stepChanges + blockStarts + 1);
    }
}

TEST (FxUnitSmoothing, TheRealValuesUpdatesSeeAreTheParametersOwnConversions)
{
    // Every parameter of every kind, at values in and out of 0..1 and at its edges (-0, a
    // subnormal, NaN): the real value the unit keeps has the bits of the parameter's conversion.
    const float values[] = { -1.0f, -0.0f, 0.0f, 1e-41f, 1e-7f, 0.3f, 0.5f, 0.99999994f, 1.0f, 1.5f,
                             std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() };
    for (int kind = 1; kind < kFxKindCount; ++kind)
    {
        ProbeUnit unit (kind);
        const auto& specs = getFxParamCatalogue()[static_cast<size_t> (kind)];
        for (const float v : values)
        {
            const std::vector<float> slot (FxUnit::kParams, v);
            unit.beginBlock (slot.data(), true, 120.0, 48000.0, 1);
            for (size_t k = 0; k < specs.size() && k < FxUnit::kParams; ++k)
            {
                const float expected = specs[k].toRealValue (v);
                EXPECT_EQ (std::memcmp (&unit.realValue[k], &expected, sizeof expected), 0)
                    << "kind " << kind << " parameter " << k << " at " << v << ": " << unit.realValue[k] << " against " << expected;
            }
        }
    }
}

namespace
{
// A probe that takes both designs of an update along a ramp at once and checks, at each such
// update, that the two views' real values are their parameters' own conversions and that the
// mask of differing parameters is right.
struct PairProbe : ProbeUnit
{
    int pairs = 0;
    int wrongReals = 0;
    int wrongMasks = 0;

    explicit PairProbe (int kind) : ProbeUnit (kind)
    {
        rampUpdateInterval = 32;
        designsTwoAtOnce = true;
    }

    bool updateParamsWithMiddle (const FxParamView& middle, const FxParamView& end, uint32_t differing) noexcept override
    {
        ++pairs;
        uint32_t expectedMask = 0;
        for (int k = 0; k < end.specCount && k < kParams; ++k)
        {
            const float m = middle.get (k), e = end.get (k);
            const float expectedM = end.specs[k].toRealValue (middle.values[k]);
            const float expectedE = end.specs[k].toRealValue (end.values[k]);
            wrongReals += (std::memcmp (&m, &expectedM, sizeof m) != 0 ? 1 : 0) + (std::memcmp (&e, &expectedE, sizeof e) != 0 ? 1 : 0);
            expectedMask |= static_cast<uint32_t> (std::memcmp (&expectedM, &expectedE, sizeof m) != 0) << k;
        }
        wrongMasks += differing != expectedMask ? 1 : 0;
        return true;
    }
};
} // namespace

// Along a ramp a unit that takes the middle's and the end's design at once sees, in both views,
// each parameter's own conversion of its value, and the mask of the parameters whose two real
// values differ: for every kind, with each continuous parameter ramping alone and with all of
// them ramping together, inside 0..1 and past its ends.
TEST (FxUnitSmoothing, TheTwoDesignsOfAnUpdateSeeEachParametersOwnConversions)
{
    struct Case
    {
        const char* name;
        bool all;
        float from, to;
    };
    const Case cases[] = {
        { "one at a time", false, 0.1f, 0.9f },
        { "all together", true, 0.8f, 0.05f },
        { "past the ends", true, -0.5f, 1.5f },
    };
    for (int kind = 1; kind < kFxKindCount; ++kind)
    {
        const auto& specs = getFxParamCatalogue()[static_cast<size_t> (kind)];
        const int n = std::min (static_cast<int> (specs.size()), static_cast<int> (FxUnit::kParams));
        // The continuous parameters whose ranges do not snap to steps (those ramp step by step).
        std::vector<int> gliding;
        for (int k = 0; k < n; ++k)
            if (specs[static_cast<size_t> (k)].continuous && specs[static_cast<size_t> (k)].definition->getNormalisableRange().interval == 0.0f)
                gliding.push_back (k);
        for (const Case& c : cases)
            for (size_t g = 0; g < (c.all ? 1 : gliding.size()); ++g)
            {
                SCOPED_TRACE (testing::Message() << "kind " << kind << ", " << c.name << ", parameter " << gliding[g]);
                PairProbe unit (kind);
                std::vector<float> values = fxtest::defaultSlotValues (kind);
                const auto moved = [&] (float v) {
                    for (size_t i = 0; i < gliding.size(); ++i)
                        if (c.all || i == g)
                            values[static_cast<size_t> (gliding[i])] = v;
                };
                moved (c.from);
                unit.beginBlock (values.data(), true, 120.0, 48000.0, 1);
                float l[256] {}, r[256] {};
                // To the other end, back partway, and on past the ramps' ends.
                for (int b = 0; b < 60; ++b)
                {
                    if (b == 0 || b == 6)
                    {
                        moved (b == 0 ? c.to : c.from);
                        unit.beginBlock (values.data(), false, 120.0, 48000.0, 1);
                    }
                    unit.processSmoothedBlock (l, r, b % 3 == 0 ? 256 : 77);
                }
                EXPECT_GT (unit.pairs, 10);
                EXPECT_EQ (unit.wrongReals, 0);
                EXPECT_EQ (unit.wrongMasks, 0);
            }
    }
}
