/*
 * Drives ModalEngine through GoogleTest and reads its public coefficients, states and counters as
 * well as its output. Most tests fill a ModalParams, start a note with startNote and take one
 * sample, because the mode coefficients are worked out lazily on the next sample while the engine
 * is marked dirty. The checks then run from tuning, decay and gains through parameter handling and
 * exciters to whole rendered notes and a range of sample rates. A mode runs in either a single- or
 * a double-precision bank, so the helpers that recover its angle and radius first ask which one
 * holds it. Expected values come from closed formulas, from a twin random generator or from a
 * mode-by-mode reference.
 */
#include "engine/synthesis/ModalEngine.h"
#include "engine/core/Pi.h"

#include "engine/support/BitCompare.h"
#include "engine/support/SampleRender.h"
#include "engine/support/StoredParameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>
#include <vector>

namespace
{
constexpr int kModes = ModalEngine::kMaxModes;

// The position of each name is the parameter value: tests cast it to float, so Bowl reaches the
// engine as 3.0 and Skin as 4.0. Reordering the names would silently test other bodies.
enum Structure { Bar, Membrane, Tube, Bowl, String };
enum Material { Wood, Metal, Glass, Nylon, Skin };

// Parameter values with their pointer set; every modal* pointer is bound.
struct ModalParams
{
    // Choices and counts are floats too, since the pointer set refers to float parameters. The
    // starting values equal the defaults that UnboundPointersGiveTheDefaults expects, so a test
    // which sets one field departs from the default in that field alone.
    float structure = Bar, material = Wood, exciter = ModalEngine::Strike, modes = 12;
    float decay = 0.5f, damping = 0.4f, inharmonic = 1.0f, brightness = 0.5f;
    float excitePos = 0.25f, spread = 0.0f;
    ParamPointers pointers;

    // The engine is handed these addresses, so changing a field later needs no rebinding, just
    // another setParameters call.
    ModalParams()
    {
        pointers.modalStructure = &structure;
        pointers.modalMaterial = &material;
        pointers.modalExciter = &exciter;
        pointers.modalModes = &modes;
        pointers.modalDecay = &decay;
        pointers.modalDamping = &damping;
        pointers.modalInharmonic = &inharmonic;
        pointers.modalBrightness = &brightness;
        pointers.modalExcitePos = &excitePos;
        pointers.modalSpread = &spread;
    }
    // A copied pointer set would still refer to the fields of the source object, so changes to the
    // copy would go unnoticed.
    ModalParams (const ModalParams&) = delete;
};

// As a voice starts a note from silence: prepare, parameter read, frequency, reset, exciter.
void startNote (ModalEngine& e, const ModalParams& p, float frequency, int key = 60, double rate = 48000.0)
{
    // The order matters. prepare clears a running burst and restores the generator seeds, so it
    // has to come before startExciter, and startExciter takes over the exciter that setParameters
    // stored. No coefficients should be read yet: they appear with the first nextSample.
    e.prepare (rate);
    e.setParameters (p.pointers);
    e.setFrequency (frequency);
    e.reset();
    e.startExciter (key);
}

// Runs until the engine reports itself decayed; returns the samples taken, or -1.
long samplesUntilDecayed (ModalEngine& e, long limit)
{
    // The state is tested before a sample is taken, so an engine that is already decayed gives 0.
    // Callers expect a result above 0, which rejects that case together with the -1 for a
    // non-finite sample or a limit reached while still sounding.
    for (long i = 0; i < limit; ++i)
    {
        if (e.isDecayed())
            return i;
        const float s = e.nextSample();
        if (! std::isfinite (s))
            return -1;
    }
    return e.isDecayed() ? limit : -1;
}

// The coefficients of mode j from whichever bank runs it: b0 = sin w, a1 = 2 r cos w, a2 = -r^2.
double modeInput (const ModalEngine& e, int j)
{
    // Single-precision values are widened to double here, so callers can compare either bank with
    // the same formulas.
    return e.modePrecise[j] != 0 ? e.preciseInput[j] : e.inputGain[j];
}

double modeFeedback1 (const ModalEngine& e, int j)
{
    return e.modePrecise[j] != 0 ? e.preciseFeedback1[j] : e.feedback1[j];
}

double modeFeedback2 (const ModalEngine& e, int j)
{
    return e.modePrecise[j] != 0 ? e.preciseFeedback2[j] : e.feedback2[j];
}

// The angle of mode j, recovered from its input gain sin(w) (w below pi/2 in these cases).
double modeAngle (const ModalEngine& e, int j)
{
    // asin returns at most pi/2, a quarter of the sample rate: at 48 kHz this holds up to 12000
    // Hz. The highest mode measured this way, 32 x 220 = 7040 Hz, lies below that.
    return std::asin (modeInput (e, j));
}

// The pole radius r of mode j, from feedback2 = -r^2.
double modeRadius (const ModalEngine& e, int j)
{
    // A switched-off mode has feedback2 = 0 and so radius 0; poleAngle would then divide by zero,
    // which is why its callers leave such modes out.
    return std::sqrt (-modeFeedback2 (e, j));
}

// The angle at which mode j rings: that of its poles.
double poleAngle (const ModalEngine& e, int j)
{
    // Solves a1 = 2 r cos w for w. Unlike modeAngle this uses the feedback terms that set the
    // pitch, so rounding in those coefficients shows up here. It is valid up to pi, not just pi/2.
    return std::acos (modeFeedback1 (e, j) / (2.0 * modeRadius (e, j)));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Tuning

struct TuningCase
{
    int structure;
    float inharmonic;
    int mode;       // mode number, 1..32
    double ratio;   // expected frequency / note frequency
};

// GoogleTest finds this overload through the argument type and uses it to name a failing case;
// without it the struct would be printed as raw bytes.
void PrintTo (const TuningCase& c, std::ostream* os)
{
    *os << "structure " << c.structure << " inharmonic " << c.inharmonic << " mode " << c.mode;
}

// Carries the parameter for TEST_P. Its cases are registered under the name
// Structures/ModalTuning, apart from the plain TESTs that share the word ModalTuning.
class ModalTuning : public ::testing::TestWithParam<TuningCase> {};

TEST_P (ModalTuning, ModeSitsAtItsRatio)
{
    const auto c = GetParam();
    ModalParams p;
    p.structure = static_cast<float> (c.structure);
    p.inharmonic = c.inharmonic;
    p.modes = 32;
    ModalEngine e;
    startNote (e, p, 220.0f);
    e.nextSample();
    // The tolerance grows with the ratio, so the allowed pitch error is the same for each mode:
    // the first mode's angle is 220 x 2 pi / 48000 = 0.0288, and 2e-6 of that is about 0.12 cent.
    EXPECT_NEAR (modeAngle (e, c.mode - 1), c.ratio * 220.0 * kTwoPi / 48000.0, 2e-6 * c.ratio)
        << "structure " << c.structure << " mode " << c.mode;
    // The feedback term agrees with the same angle: a1 = 2 r cos w.
    EXPECT_NEAR (modeFeedback1 (e, c.mode - 1), 2.0 * modeRadius (e, c.mode - 1) * std::cos (modeAngle (e, c.mode - 1)), 1e-6);
}

// The inharmonic value blends linearly between the mode number and the body's own ratio: Bar mode
// 2 at 0.5 gives 2 + 0.5 x (2.756 - 2) = 2.378. String is harmonic already, so at 0.3 its mode 13
// stays at 13.
INSTANTIATE_TEST_SUITE_P (
    Structures, ModalTuning,
    ::testing::Values (TuningCase { Tube, 1.0f, 1, 1.0 }, TuningCase { Tube, 1.0f, 7, 7.0 },
                       TuningCase { String, 1.0f, 32, 32.0 }, TuningCase { String, 0.3f, 13, 13.0 },
                       TuningCase { Bar, 0.0f, 5, 5.0 },      // ratios pulled fully to the harmonics
                       TuningCase { Bar, 1.0f, 2, 2.756 }, TuningCase { Bar, 1.0f, 4, 8.933 },
                       TuningCase { Bar, 0.5f, 2, 2.378 },
                       TuningCase { Membrane, 1.0f, 3, 2.135 }, TuningCase { Membrane, 1.0f, 32, 9.3 },
                       TuningCase { Membrane, 0.0f, 10, 10.0 },
                       TuningCase { Bowl, 1.0f, 4, 4.17 }, TuningCase { Bowl, 1.0f, 20, 30.38 },
                       TuningCase { Bowl, 0.0f, 4, 4.0 }));

// Stricter than the table above: EXPECT_FLOAT_EQ allows 4 units in the last place, so the expected
// sine is worked out in single precision as well, from the same product of mode number, pitch and
// rate.
TEST (ModalTuning, HarmonicBodiesAreExactMultiples)
{
    // Tube and String at inharmonic 1, and Bar at inharmonic 0, give mode m exactly m x f.
    const struct { int structure; float inharmonic; } cases[] = { { Tube, 1.0f }, { String, 1.0f }, { Bar, 0.0f } };
    for (const auto& c : cases)
    {
        ModalParams p;
        p.structure = static_cast<float> (c.structure);
        p.inharmonic = c.inharmonic;
        p.modes = 32;
        ModalEngine e;
        startNote (e, p, 220.0f);
        e.nextSample();
        for (int j = 0; j < kModes; ++j)
            EXPECT_FLOAT_EQ (e.inputGain[j], std::sin (static_cast<float> (j + 1) * 220.0f * 6.2831855f / 48000.0f))
                << "structure " << c.structure << " mode " << j + 1;
    }
}

TEST (ModalTuning, SpreadDetunesEveryModeButTheFirst)
{
    ModalParams p;
    p.structure = String;
    p.modes = 8;
    p.spread = 1.0f;
    ModalEngine e;
    startNote (e, p, 220.0f);
    e.nextSample();
    for (int j = 0; j < 8; ++j)
    {
        // The detuning is a fixed function of the mode index and stays within 6 %. Index 0 gives
        // sin 0 = 0 and a factor of 1, which leaves the first mode alone; index 1 gives about
        // 1.0247, moving mode 2 from 440 to about 450.8 Hz.
        const double detune = std::sin (j * 12.9898) * 0.06 + 1.0;
        EXPECT_NEAR (modeAngle (e, j), detune * (j + 1) * 220.0 * kTwoPi / 48000.0, 2e-5) << "mode " << j + 1;
    }
    EXPECT_FLOAT_EQ (e.inputGain[0], std::sin (220.0f * 6.2831855f / 48000.0f));
}

// The limit is 0.49 of the sample rate, 23520 Hz here, a little under Nyquist. Mode 14 would lie
// at 92.767 x 261.63, about 24270 Hz, and is dropped.
TEST (ModalTuning, ModesNearNyquistAreSwitchedOff)
{
    // Bar at 261.63 Hz and 48 kHz: from mode 14 (ratio 92.767) on, modes lie above 23520 Hz.
    ModalParams p;
    p.modes = 32;
    ModalEngine e;
    startNote (e, p, 261.63f);
    e.nextSample();
    float gainSum = 0.0f, bowSum = 0.0f;
    for (int j = 0; j < 13; ++j)
    {
        EXPECT_GT (e.modeGain[j], 0.0f) << "mode " << j + 1;
        EXPECT_NE (e.feedback1[j], 0.0f) << "mode " << j + 1;
        gainSum += e.modeGain[j];
        // feedback2 is -r^2, so the sign is turned to get r^2 back. Each active mode adds 2 sqrt(1
        // - r^2) to the bow sum, with a floor of 1e-12 under the root for a radius that rounds to
        // 1.
        const float r2 = e.feedback2[j] * -1.0f;
        bowSum += 2.0f * std::sqrt (std::max (1.0f - r2, 1e-12f));
    }
    for (int j = 13; j < kModes; ++j)
    {
        // With its three coefficients at zero a mode gives 0 for whatever input arrives, and
        // cleared states mean that it holds no old energy if a lower pitch brings it back.
        EXPECT_EQ (e.inputGain[j], 0.0f) << "mode " << j + 1;
        EXPECT_EQ (e.feedback1[j], 0.0f) << "mode " << j + 1;
        EXPECT_EQ (e.feedback2[j], 0.0f) << "mode " << j + 1;
        EXPECT_EQ (e.state1[j], 0.0f) << "mode " << j + 1;
        EXPECT_EQ (e.state2[j], 0.0f) << "mode " << j + 1;
        EXPECT_EQ (e.modeGain[j], 0.0f) << "mode " << j + 1;
    }
    // Both gains count just the 13 sounding modes. Dividing by the requested 32 would make high
    // notes, which lose more modes, quieter.
    EXPECT_FLOAT_EQ (e.outputGain, 1.0f / gainSum);
    EXPECT_FLOAT_EQ (e.bowGain, bowSum / 13.0f);
}

// Above the limit, at zero, below zero and at NaN no mode may run. The gain sum and the active
// count are then 0, so dividing by them would give infinity or NaN; the engine is expected to fall
// back to 1. Bow is used because it keeps on exciting, so silence cannot come from a finished
// burst.
TEST (ModalTuning, NoActiveModeFallsBackToUnitGains)
{
    for (float f : { 30000.0f, 0.0f, -100.0f, std::numeric_limits<float>::quiet_NaN() })
    {
        ModalParams p;
        p.exciter = ModalEngine::Bow;
        ModalEngine e;
        startNote (e, p, f);
        for (float s : renderSamples (e, 500))
            ASSERT_EQ (s, 0.0f) << "frequency " << f;
        EXPECT_EQ (e.outputGain, 1.0f);
        EXPECT_EQ (e.bowGain, 1.0f);
        // While the exciter is held the note does not count as decayed. After release the states
        // are all zero, so it is decayed at once.
        e.stopExciter();
        EXPECT_TRUE (e.isDecayed()) << "frequency " << f;
    }
}

// ---------------------------------------------------------------------------------------------
// Decay and gains

struct DecayCase
{
    int material;
    float decay, damping;
    int mode;        // Tube mode number
    // The time in which the amplitude falls to 1/e. For Wood at decay 0.5 and damping 0.4, mode 1
    // gets (0.25 x 7.95 + 0.05) x 0.35 = 0.713 s, and mode 2 is shortened by 2^(-1.18 x 1.6) to
    // about 0.193 s.
    double seconds;  // expected decay time of that mode
};

void PrintTo (const DecayCase& c, std::ostream* os)
{
    *os << "material " << c.material << " decay " << c.decay << " damping " << c.damping << " mode " << c.mode;
}

class ModalDecay : public ::testing::TestWithParam<DecayCase> {};

TEST_P (ModalDecay, PoleRadiusGivesTheDecayTime)
{
    const auto c = GetParam();
    ModalParams p;
    // Tube is harmonic, so the ratio l in the decay formula is simply the mode number.
    p.structure = Tube;
    p.material = static_cast<float> (c.material);
    p.decay = c.decay;
    p.damping = c.damping;
    p.modes = 32;
    ModalEngine e;
    startNote (e, p, 110.0f);
    e.nextSample();
    // The amplitude shrinks by r with each sample and must reach 1/e after seconds x rate samples,
    // hence r = exp(-1 / (T x rate)). A time of 0.713 s is about 34230 samples, which gives r =
    // 0.9999708.
    const double expected = std::exp (-1.0 / (c.seconds * 48000.0));
    EXPECT_NEAR (modeRadius (e, c.mode - 1), expected, 2e-7) << "material " << c.material << " mode " << c.mode;
}

// T = l^(-(damping x 2.2 + 0.3) x b) x (decay^2 x 7.95 + 0.05) x c, floored at 2 ms.
INSTANTIATE_TEST_SUITE_P (
    Materials, ModalDecay,
    ::testing::Values (DecayCase { Wood, 0.5f, 0.4f, 1, 2.0375 * 0.35 },
                       DecayCase { Metal, 0.5f, 0.4f, 1, 2.0375 * 2.6 },
                       DecayCase { Glass, 1.0f, 0.4f, 1, 8.0 * 1.8 },
                       DecayCase { Nylon, 0.0f, 0.4f, 1, 0.05 * 0.55 },
                       DecayCase { Skin, 0.5f, 0.4f, 1, 2.0375 * 0.22 },
                       DecayCase { Wood, 0.5f, 0.4f, 2, std::pow (2.0, -1.18 * 1.6) * 2.0375 * 0.35 },
                       DecayCase { Metal, 0.5f, 1.0f, 4, std::pow (4.0, -2.5 * 0.45) * 2.0375 * 2.6 },
                       DecayCase { Glass, 0.5f, 0.0f, 9, std::pow (9.0, -0.3 * 0.3) * 2.0375 * 1.8 },
                       DecayCase { Skin, 0.0f, 1.0f, 32, 0.002 }));   // floored

// A mode's gain is |sin(l x pi x position)| times a power of its ratio l. At position 0.5 mode 2
// gets sin(pi) = 0, while mode 3 gets |sin(1.5 pi)| = 1 and keeps its full roll-off of 3^-1.25,
// about 0.253.
TEST (ModalGains, StrikePositionWeightsByTheModeShape)
{
    // Struck in the middle, every mode whose ratio is an even integer has a node there.
    ModalParams p;
    p.structure = String;
    p.modes = 16;
    p.excitePos = 0.5f;
    ModalEngine e;
    startNote (e, p, 110.0f);
    e.nextSample();
    for (int j = 0; j < 16; ++j)
    {
        const int m = j + 1;
        const double rolloff = std::pow (double (m), -(2.2 - 1.9 * 0.5));
        if (m % 2 == 0) // zero up to the rounding of sin(l x pi x 0.5) in single precision
            EXPECT_LT (e.modeGain[j], 4e-6 * rolloff) << "mode " << m;
        else
            EXPECT_NEAR (e.modeGain[j], rolloff, 1e-6) << "mode " << m;
    }
}

// The exponent runs linearly from -2.2 when dark to -0.3 when bright. At position 0.25 mode 2 has
// a shape factor of 1, so its gain is the roll-off alone: 2^-2.2 = 0.218 against 2^-0.3 = 0.812.
TEST (ModalGains, BrightnessSetsTheRollOff)
{
    const struct { float brightness; double exponent; } cases[] = { { 0.0f, -2.2 }, { 1.0f, -0.3 }, { 0.5f, -1.25 } };
    for (const auto& c : cases)
    {
        ModalParams p;
        p.structure = Tube;
        p.brightness = c.brightness;
        p.excitePos = 0.25f;
        ModalEngine e;
        startNote (e, p, 110.0f);
        e.nextSample();
        for (int j = 0; j < 12; ++j)
        {
            const double l = j + 1;
            const double expected = std::fabs (std::sin (l * M_PI * 0.25)) * std::pow (l, c.exponent);
            EXPECT_NEAR (e.modeGain[j], expected, 1e-6) << "brightness " << c.brightness << " mode " << j + 1;
        }
    }
}

// Modes are processed in groups of four, and the mask tells which lanes of the last group are in
// use; -1 has every bit set. With 30 modes, 28 fill seven groups and 2 lanes remain. With 4 or 32
// the last group is full, so the mask must be all ones and not all zeros.
TEST (ModalGains, LaneMaskCoversTheLastGroupUpToTheModeCount)
{
    const struct { int modes; int32_t mask[4]; } cases[] = {
        { 1, { -1, 0, 0, 0 } }, { 3, { -1, -1, -1, 0 } }, { 4, { -1, -1, -1, -1 } },
        { 5, { -1, 0, 0, 0 } }, { 30, { -1, -1, 0, 0 } }, { 32, { -1, -1, -1, -1 } } };
    for (const auto& c : cases)
    {
        ModalParams p;
        p.modes = static_cast<float> (c.modes);
        ModalEngine e;
        startNote (e, p, 110.0f);
        e.nextSample();
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ (e.laneMask[k], c.mask[k]) << "modes " << c.modes << " lane " << k;
    }
}

// ---------------------------------------------------------------------------------------------
// Parameters

TEST (ModalParameters, UnboundPointersGiveTheDefaults)
{
    ModalEngine e;
    // The engine first gets values other than the defaults, so the test shows that unbound
    // pointers write the defaults and do not merely leave old values in place.
    e.structure = 3;
    e.material = 2;
    e.modeCount = 20;
    e.exciter = 2;
    e.setParameters (ParamPointers {});
    EXPECT_EQ (e.structure, 0);
    EXPECT_EQ (e.material, 0);
    EXPECT_EQ (e.modeCount, 12);
    EXPECT_EQ (e.exciter, 0);
    EXPECT_EQ (e.excitePos, 0.25f);
    EXPECT_EQ (e.spread, 0.0f);
    EXPECT_EQ (e.decay, 0.5f);
    EXPECT_EQ (e.damping, 0.4f);
    EXPECT_EQ (e.inharmonic, 1.0f);
    EXPECT_EQ (e.brightness, 0.5f);
}

TEST (ModalParameters, ValuesAreTruncatedAndClamped)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each row names the field to set, the value given, the engine member that stores it and the
    // expected result. Truncation comes with a clamp: 7.9 gives 7, while 0.7 becomes 0 and is
    // raised to 1. NaN has to end at the lower bound, because converting it to an integer directly
    // is undefined.
    const struct { float ModalParams::*field; float given; int32_t ModalEngine::*stored; int32_t expected; } choices[] = {
        { &ModalParams::modes, 0.0f, &ModalEngine::modeCount, 1 },
        { &ModalParams::modes, -5.0f, &ModalEngine::modeCount, 1 },
        { &ModalParams::modes, 0.7f, &ModalEngine::modeCount, 1 },
        { &ModalParams::modes, 7.9f, &ModalEngine::modeCount, 7 },
        { &ModalParams::modes, 40.0f, &ModalEngine::modeCount, 32 },
        { &ModalParams::modes, nan, &ModalEngine::modeCount, 1 },
        { &ModalParams::structure, 9.0f, &ModalEngine::structure, 4 },
        { &ModalParams::structure, -1.0f, &ModalEngine::structure, 0 },
        { &ModalParams::material, 2.7f, &ModalEngine::material, 2 },
        { &ModalParams::material, nan, &ModalEngine::material, 0 },
        { &ModalParams::exciter, 5.0f, &ModalEngine::exciter, 3 },
    };
    expectStoredParameters<ModalParams, ModalEngine> (choices);

    // The strike position is kept within 0.02 to 0.98. At exactly 0 the factor sin(l x pi x
    // position) would be zero for every mode, so the note would have no gain at all. As with the
    // choices, NaN ends at the lower bound, here 0.
    const struct { float ModalParams::*field; float given; float ModalEngine::*stored; float expected; } values[] = {
        { &ModalParams::excitePos, 0.0f, &ModalEngine::excitePos, 0.02f },
        { &ModalParams::excitePos, 1.0f, &ModalEngine::excitePos, 0.98f },
        { &ModalParams::spread, 1.5f, &ModalEngine::spread, 1.0f },
        { &ModalParams::decay, -2.0f, &ModalEngine::decay, 0.0f },
        { &ModalParams::damping, 2.0f, &ModalEngine::damping, 1.0f },
        { &ModalParams::inharmonic, nan, &ModalEngine::inharmonic, 0.0f },
        { &ModalParams::brightness, 0.75f, &ModalEngine::brightness, 0.75f },
    };
    expectStoredParameters<ModalParams, ModalEngine> (values);
}

TEST (ModalParameters, OnlyRealChangesMarkTheModesForRecomputation)
{
    ModalParams p;
    ModalEngine e;
    startNote (e, p, 220.0f);
    e.nextSample();
    // The first sample has computed the modes and cleared the mark; otherwise the rows below could
    // not tell a new mark from an old one.
    ASSERT_EQ (e.dirty, 0);

    struct Change
    {
        const char* what;
        float ModalParams::*field;
        float value;
        bool dirties;
    };
    // The rows build on each other, since p and the engine keep every earlier change. Each is
    // therefore judged against the row before it and not against the starting values, so the order
    // matters.
    const Change changes[] = {
        { "same decay", &ModalParams::decay, 0.5f, false },
        { "decay within a float epsilon", &ModalParams::decay, std::nextafter (0.5f, 1.0f), false },
        { "decay", &ModalParams::decay, 0.501f, true },
        { "damping", &ModalParams::damping, 0.3f, true },
        { "inharmonic", &ModalParams::inharmonic, 0.9f, true },
        { "brightness", &ModalParams::brightness, 0.2f, true },
        { "spread", &ModalParams::spread, 0.1f, true },
        { "structure", &ModalParams::structure, Bowl, true },
        { "material", &ModalParams::material, Glass, true },
        { "modes", &ModalParams::modes, 20.0f, true },
        { "strike position", &ModalParams::excitePos, 0.7f, false },
        { "exciter", &ModalParams::exciter, ModalEngine::Bow, false },
    };
    for (const auto& c : changes)
    {
        p.*c.field = c.value;
        e.setParameters (p.pointers);
        EXPECT_EQ (e.dirty != 0, c.dirties) << c.what;
        // Takes up the change and clears the mark, ready for the next row.
        e.nextSample();
        EXPECT_EQ (e.dirty, 0);
    }
    // The new position counts from the next recomputation; the exciter from the next note.
    EXPECT_EQ (e.excitePos, 0.7f);
    // The stored exciter is already Bow, but the sounding note keeps the one it started with until
    // startExciter latches the new choice.
    EXPECT_EQ (e.activeExciter, ModalEngine::Strike);
    e.startExciter (60);
    EXPECT_EQ (e.activeExciter, ModalEngine::Bow);
}

TEST (ModalParameters, StrikePositionTakesEffectAtTheNextRecomputation)
{
    ModalParams p;
    p.structure = String;
    ModalEngine e;
    startNote (e, p, 220.0f);
    e.nextSample();
    const float before = e.modeGain[3]; // mode 4 at position 0.25: a node
    p.excitePos = 0.125f;
    e.setParameters (p.pointers);
    e.nextSample();
    // Setting the position does not mark the modes, so the gain stays bit for bit the same
    // although the engine already stores 0.125.
    EXPECT_EQ (e.modeGain[3], before);

    // A pitch change alone recomputes the modes, and with them the new position.
    e.setFrequency (221.0f);
    e.nextSample();
    // At position 0.125 mode 4 moves from its node to a peak: 4 x 0.125 = 0.5 and sin(pi / 2) = 1.
    // What remains is the roll-off 4^-1.25, about 0.177.
    EXPECT_NEAR (e.modeGain[3], std::pow (4.0, -1.25), 1e-6);
    EXPECT_LT (before, 1e-6f);
}

TEST (ModalParameters, NewSampleRateRetunesAndRescalesTheDecay)
{
    ModalParams p;
    p.structure = Tube;
    ModalEngine e;
    startNote (e, p, 220.0f);
    e.nextSample();
    // prepare marks the modes for recomputation but keeps the pitch: setFrequency is not called
    // again and 220 Hz is still expected. The decay time in seconds stays too, so at 96 kHz it
    // spans twice as many samples and the radius moves closer to 1.
    e.prepare (96000.0);
    e.setParameters (p.pointers);
    e.nextSample();
    EXPECT_NEAR (modeRadius (e, 0), std::exp (-1.0 / (2.0375 * 0.35 * 96000.0)), 2e-7);
    EXPECT_NEAR (modeAngle (e, 0), 220.0 * kTwoPi / 96000.0, 1e-6);
}

TEST (ModalParameters, FrequencyRetunesOnlyWhenItChanges)
{
    ModalParams p;
    ModalEngine e;
    startNote (e, p, 220.0f);
    e.nextSample();
    // The neighbouring float of 220 is about 0.000015 away, within the relative tolerance, and
    // must not cause a recomputation. A step of 0.01 Hz must.
    const struct { float f; bool dirties; } cases[] = {
        { 220.0f, false }, { std::nextafter (220.0f, 300.0f), false }, { 220.01f, true }, { 110.0f, true } };
    for (const auto& c : cases)
    {
        e.setFrequency (c.f);
        EXPECT_EQ (e.dirty != 0, c.dirties) << "frequency " << c.f;
        e.nextSample();
    }
    EXPECT_EQ (e.frequency, 110.0f);
}

TEST (ModalParameters, ApproximateEquality)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The tolerance scales with the values: around 1000 a step of 0.00006 is equal and 0.0002 is
    // not. Near zero only a difference in the subnormal range, such as 1e-39, passes. Two
    // infinities need an exact comparison, as their difference is NaN, and NaN equals nothing.
    const struct { float a, b; bool equal; } cases[] = {
        { 1.0f, 1.0f, true }, { 1.0f, std::nextafter (1.0f, 2.0f), true }, { 1.0f, 1.0000003f, false },
        { 0.0f, 1e-39f, true }, { 0.0f, 1e-30f, false }, { 1000.0f, std::nextafter (1000.0f, 0.0f), true }, { 1000.0f, 1000.0002f, false },
        { inf, inf, true }, { inf, 3e38f, false }, { nan, nan, false }, { nan, 1.0f, false } };
    for (const auto& c : cases)
        EXPECT_EQ (ModalEngine::approximatelyEqual (c.a, c.b), c.equal) << c.a << " vs " << c.b;
}

// ---------------------------------------------------------------------------------------------
// Exciters

struct BurstCase
{
    int exciter;
    double rate;
    // Draws scaled by rate / 48000 and rounded up: 57 x 44100 / 48000 = 52.4 gives 53, and 288
    // doubles to 576 at 96 kHz. At 500 Hz the product is 0.59, so all 57 draws fall into a single
    // output sample.
    int32_t length;  // output samples; -1 continuous
    int32_t draws;   // samples of the 48 kHz burst
};

void PrintTo (const BurstCase& c, std::ostream* os)
{
    *os << "exciter " << c.exciter << " at " << c.rate << " Hz";
}

class ModalBurst : public ::testing::TestWithParam<BurstCase> {};

// Follows the burst counter down to its last sample and steps a second generator beside it, to
// show that the number of draws depends on the exciter and not on the sample rate.
TEST_P (ModalBurst, ExcitesForTheBurstLength)
{
    const auto c = GetParam();
    ModalParams p;
    p.exciter = static_cast<float> (c.exciter);
    ModalEngine e;
    startNote (e, p, 220.0f, 60, c.rate);
    EXPECT_EQ (e.burstRemaining, c.length);
    EXPECT_EQ (e.exciting, 1);
    if (c.length < 0)
    {
        renderSamples (e, 1000);
        // A negative count means continuous; it must not be counted down, or the bow would stop by
        // itself.
        EXPECT_EQ (e.burstRemaining, -1);
        return;
    }
    // The gain follows the number of draws and not the output length, so Strike gets 1 / sqrt(57)
    // = 0.132 at any rate. The root evens out the energy between the short and the long burst.
    EXPECT_FLOAT_EQ (e.burstGain, 1.0f / std::sqrt (static_cast<float> (c.draws)));
    uint64_t generator = ModalEngine::kSeed;
    for (int i = 0; i < c.draws; ++i)
        generator = random48Step (generator);
    // Stops one sample early, so that the step from 1 to 0 can be seen. For a burst of length 1
    // this renders nothing.
    renderSamples (e, c.length - 1);
    EXPECT_EQ (e.burstRemaining, 1);
    e.nextSample();
    EXPECT_EQ (e.burstRemaining, 0);
    EXPECT_EQ (e.strikeRandom, generator) << "every sample of the 48 kHz burst is drawn once";
    // No draws once the burst is over.
    renderSamples (e, 10);
    EXPECT_EQ (e.strikeRandom, generator);
}

INSTANTIATE_TEST_SUITE_P (
    Exciters, ModalBurst,
    ::testing::Values (BurstCase { ModalEngine::Strike, 48000.0, 57, 57 },   // 57.6 truncated
                       BurstCase { ModalEngine::Pluck, 48000.0, 288, 288 },
                       BurstCase { ModalEngine::Strike, 44100.0, 53, 57 },    // 52.4 rounded up
                       BurstCase { ModalEngine::Pluck, 96000.0, 576, 288 },
                       BurstCase { ModalEngine::Strike, 500.0, 1, 57 },       // at least one sample
                       BurstCase { ModalEngine::Bow, 48000.0, -1, 0 },
                       BurstCase { ModalEngine::Blow, 48000.0, -1, 0 }));

// At 48 kHz each output sample takes exactly one draw, so a twin generator started from the same
// seed must agree after every sample and not just at the end of the burst.
TEST (ModalExciters, StrikeBurstIsTheFirstSamplesOfTheFixedGenerator)
{
    ModalParams p;
    ModalEngine e;
    startNote (e, p, 220.0f);
    uint64_t g = ModalEngine::kSeed;
    for (int i = 0; i < 57; ++i)
    {
        e.nextSample();
        random48Bipolar (g);
        ASSERT_EQ (e.strikeRandom, g) << "sample " << i;
    }
}

TEST (ModalExciters, EveryStrikeUsesTheSameBurstWhateverTheKey)
{
    for (int exciter : { ModalEngine::Strike, ModalEngine::Pluck })
    {
        ModalParams p;
        p.exciter = static_cast<float> (exciter);
        ModalEngine a, b;
        startNote (a, p, 220.0f, 40);
        startNote (b, p, 220.0f, 93);
        const auto first = renderSamples (a, 3000);
        EXPECT_TRUE (sameBits (first, renderSamples (b, 3000))) << "exciter " << exciter;

        // A second strike on the same engine starts the burst over.
        a.reset();
        // No prepare is called here: reset and startExciter alone must rewind the generator and
        // clear what is left of the first strike for the bits to match. The 3000 samples cover the
        // burst of up to 288 and the ringing after it.
        a.startExciter (12);
        EXPECT_TRUE (sameBits (first, renderSamples (a, 3000))) << "exciter " << exciter;
    }
}

TEST (ModalExciters, BowedNoiseDependsOnTheKey)
{
    for (int exciter : { ModalEngine::Bow, ModalEngine::Blow })
    {
        ModalParams p;
        p.exciter = static_cast<float> (exciter);
        ModalEngine a, b, c;
        startNote (a, p, 220.0f, 60);
        startNote (b, p, 220.0f, 61);
        startNote (c, p, 220.0f, 60);
        // The seed is derived from the key in unsigned 64-bit arithmetic, where the product wraps
        // around by definition. Keys 60 and 61 therefore give different noise, and the same key
        // repeats its own.
        EXPECT_EQ (a.bowRandom, mix64 (60ULL * 0x9E3779B97F4A7C15ULL - 0xA05ED16EB2D630BULL));
        const auto first = renderSamples (a, 3000);
        EXPECT_FALSE (sameBits (first, renderSamples (b, 3000))) << "exciter " << exciter;
        EXPECT_TRUE (sameBits (first, renderSamples (c, 3000))) << "exciter " << exciter;
    }

    // Without a key the generator runs on.
    ModalParams p;
    p.exciter = ModalEngine::Bow;
    ModalEngine e;
    startNote (e, p, 220.0f, 60);
    renderSamples (e, 10);
    const uint64_t running = e.bowRandom;
    // A negative key stands for no key: the generator must not be seeded again, so the noise
    // continues from where it was.
    e.startExciter (-1);
    EXPECT_EQ (e.bowRandom, running);
}

TEST (ModalExciters, ReleaseStopsAContinuousExciterButLetsABurstPlayOut)
{
    ModalParams p;
    ModalEngine e;
    startNote (e, p, 220.0f);
    renderSamples (e, 10);
    e.stopExciter();
    EXPECT_EQ (e.exciting, 0);
    // 57 burst samples less the 10 already rendered. Release clears the exciting flag but leaves
    // this count running, so a very short note still gets its whole strike.
    EXPECT_EQ (e.burstRemaining, 47);

    p.exciter = ModalEngine::Blow;
    startNote (e, p, 220.0f);
    renderSamples (e, 10);
    e.stopExciter();
    EXPECT_EQ (e.exciting, 0);
    // A continuous exciter has no end of its own, so release sets its count from -1 to 0 and the
    // noise stops.
    EXPECT_EQ (e.burstRemaining, 0);
}

TEST (ModalExciters, PrepareRestoresTheGeneratorSeeds)
{
    ModalParams p;
    p.exciter = ModalEngine::Bow;
    ModalEngine e;
    startNote (e, p, 220.0f, 70);
    renderSamples (e, 100);
    // Called in the middle of a bowed note, so the seed given by key 70 and the running exciter
    // must both be gone afterwards.
    e.prepare (44100.0);
    EXPECT_EQ (e.bowRandom, ModalEngine::kSeed);
    EXPECT_EQ (e.strikeRandom, ModalEngine::kSeed);
    EXPECT_EQ (e.sampleRate, 44100.0f);
    EXPECT_EQ (e.dirty, 1);
    EXPECT_EQ (e.burstRemaining, 0);
}

// ---------------------------------------------------------------------------------------------
// Rendering

namespace
{
// One sample of the bank computed one mode at a time, the reference for the four-wide update.
float referenceSample (ModalEngine& m)
{
    // Follows the engine's single-precision path in plain scalar form. It neither computes
    // coefficients nor looks at the double-precision bank, and it takes one draw per burst sample,
    // so it fits a 48 kHz note whose modes are already computed in single precision.
    float e = 0.0f;
    if (m.burstRemaining != 0)
    {
        if (m.activeExciter == ModalEngine::Bow)
        {
            // Smooths the noise with a one-pole filter whose weights add up to 1. Blow below gives
            // new noise 0.25 instead of 0.08, so it follows faster and sounds brighter.
            m.bowNoise = random48Bipolar (m.bowRandom) * 0.08f + m.bowNoise * 0.92f;
            e = m.bowGain * m.bowNoise * 0.375f;
        }
        else if (m.activeExciter == ModalEngine::Blow)
        {
            m.bowNoise = random48Bipolar (m.bowRandom) * 0.25f + m.bowNoise * 0.75f;
            e = m.bowGain * m.bowNoise * 0.2f;
        }
        else
            e = random48Bipolar (m.strikeRandom) * m.burstGain;
        // Only a positive count goes down; -1 keeps a bow or blow going.
        if (m.burstRemaining > 0)
            --m.burstRemaining;
    }
    float sum = 0.0f;
    for (int j = 0; j < m.modeCount; ++j)
    {
        const float y = e * m.inputGain[j] + m.state1[j] * m.feedback1[j] + m.state2[j] * m.feedback2[j];
        // The older state must take the last output before that is overwritten, otherwise both
        // states would hold the new sample.
        m.state2[j] = m.state1[j];
        m.state1[j] = y;
        sum += y * m.modeGain[j];
    }
    // Removes a constant offset: the difference cancels a steady sum and the factor 0.999 lets the
    // remainder fade. prevSum may be updated only after it has been used.
    m.dcOut = sum - m.prevSum + 0.999f * m.dcOut;
    m.prevSum = sum;
    return softClip (m.dcOut * m.outputGain);
}
} // namespace

TEST (ModalRender, FourWideBankMatchesTheModeByModeForm)
{
    for (int exciter : { ModalEngine::Strike, ModalEngine::Bow, ModalEngine::Blow })
        for (int modes : { 1, 5, 13, 30, 32 })
        {
            ModalParams p;
            p.structure = Bowl;
            p.material = Metal;
            p.exciter = static_cast<float> (exciter);
            p.modes = static_cast<float> (modes);
            ModalEngine e;
            startNote (e, p, 180.0f);
            // The first sample makes the engine compute its modes, so the copy starts with valid
            // coefficients and the same states, noise and counters.
            e.nextSample();
            ModalEngine ref = e;
            for (int i = 0; i < 4000; ++i)
            {
                const float expected = referenceSample (ref);
                const float got = e.nextSample();
                // Compares bits and not values, so even a different order of the additions fails.
                // It would also tell -0 from 0.
                ASSERT_EQ (0, std::memcmp (&expected, &got, sizeof got))
                    << "exciter " << exciter << " modes " << modes << " sample " << i;
            }
            // The whole arrays are compared. The reference leaves modes beyond the count alone, so
            // the masked lanes of the engine must not change either.
            ASSERT_EQ (0, std::memcmp (ref.state1, e.state1, sizeof e.state1));
            ASSERT_EQ (0, std::memcmp (ref.state2, e.state2, sizeof e.state2));
        }
}

TEST (ModalRender, EveryBodyMaterialAndExciterIsFiniteAndBounded)
{
    for (int s = 0; s < ModalEngine::kStructureCount; ++s)
        for (int m = 0; m < ModalEngine::kMaterialCount; ++m)
            for (int x = 0; x <= ModalEngine::Blow; ++x)
            {
                ModalParams p;
                p.structure = static_cast<float> (s);
                p.material = static_cast<float> (m);
                p.exciter = static_cast<float> (x);
                p.modes = 32;
                // The settings that drive the bank hardest: longest decay, no damping of high
                // modes, flattest roll-off and full detuning.
                p.decay = 1.0f;
                p.damping = 0.0f;
                p.brightness = 1.0f;
                p.spread = 1.0f;
                ModalEngine e;
                startNote (e, p, 65.0f);
                float peak = 0.0f;
                for (float v : renderSamples (e, 3000))
                {
                    ASSERT_TRUE (std::isfinite (v)) << s << " " << m << " " << x;
                    ASSERT_LE (std::fabs (v), 1.0f);
                    peak = std::max (peak, std::fabs (v));
                }
                // An engine that gave nothing but zeros would pass the checks above, so some real
                // output is required as well.
                EXPECT_GT (peak, 1e-4f) << "structure " << s << " material " << m << " exciter " << x;
            }
}

TEST (ModalRender, StrikesRingOutToSilence)
{
    for (int material = 0; material < ModalEngine::kMaterialCount; ++material)
        for (int exciter : { ModalEngine::Strike, ModalEngine::Pluck })
        {
            ModalParams p;
            p.structure = Bar;
            p.material = static_cast<float> (material);
            p.exciter = static_cast<float> (exciter);
            p.decay = 0.3f;
            ModalEngine e;
            startNote (e, p, 220.0f);
            renderSamples (e, 100);
            // After 100 samples the Strike burst of 57 is over, yet a held key must keep the note
            // alive; otherwise a voice could be dropped before its release.
            EXPECT_FALSE (e.isDecayed()) << "key still down";
            e.stopExciter();
            const long n = samplesUntilDecayed (e, 48000L * 60);
            EXPECT_GT (n, 0) << "material " << material << " exciter " << exciter;
            // The test can pass while a low mode crosses zero with both of its states under 1e-6
            // and its amplitude a little above (at 220 Hz about -92 dB), so the output is tiny
            // from then on rather than zero, and it keeps falling.
            for (float v : renderSamples (e, 1000))
                ASSERT_LE (std::fabs (v), 3.2e-5f);
            renderSamples (e, 48000 * 10);
            for (float v : renderSamples (e, 1000))
                ASSERT_LE (std::fabs (v), 1e-6f);
        }
}

TEST (ModalRender, BowedNoteRingsOutAfterRelease)
{
    ModalParams p;
    p.exciter = ModalEngine::Bow;
    p.material = Glass;
    p.decay = 0.2f;
    ModalEngine e;
    startNote (e, p, 220.0f);
    const auto held = renderSamples (e, 48000);
    EXPECT_FALSE (e.isDecayed());
    float late = 0.0f;
    // The peak of the last 4800 samples, a tenth of the second held. By then the onset has had
    // time to fade: mode 1 decays with (0.04 x 7.95 + 0.05) x 1.8, about 0.66 s.
    for (size_t i = held.size() - 4800; i < held.size(); ++i)
        late = std::max (late, std::fabs (held[i]));
    EXPECT_GT (late, 1e-3f) << "the bow keeps the modes sounding";

    e.stopExciter();
    const auto ringing = renderSamples (e, 100);
    EXPECT_GT (std::fabs (ringing[0]), 1e-5f) << "no cut at release";
    EXPECT_FALSE (e.isDecayed());
    EXPECT_GT (samplesUntilDecayed (e, 48000L * 60), 0);
}

TEST (ModalRender, SameNoteGivesTheSameSamplesTwice)
{
    for (int exciter : { ModalEngine::Strike, ModalEngine::Bow })
    {
        ModalParams p;
        p.exciter = static_cast<float> (exciter);
        p.structure = Membrane;
        p.spread = 0.5f;
        ModalEngine a;
        startNote (a, p, 147.0f, 50);
        const auto first = renderSamples (a, 5000);
        // The engine still holds the ringing modes, filtered noise and offset filter of the first
        // note. Identical bits show that starting a note leaves none of it behind.
        startNote (a, p, 147.0f, 50);
        EXPECT_TRUE (sameBits (first, renderSamples (a, 5000))) << "exciter " << exciter;
    }
}

TEST (ModalRender, RetuningKeepsTheModesRinging)
{
    ModalParams p;
    p.structure = Tube;
    ModalEngine e;
    startNote (e, p, 220.0f);
    renderSamples (e, 500); // burst over, modes ringing
    e.setFrequency (233.08f);
    const float afterBend = e.nextSample();
    EXPECT_EQ (e.dirty, 0);
    // The burst ended long before, so the output can come only from the modes' own states.
    // Clearing these on a pitch change would give silence and an audible break in a bend.
    EXPECT_GT (std::fabs (afterBend), 1e-4f);
    EXPECT_NE (e.state1[0], 0.0f);
    EXPECT_NEAR (modeAngle (e, 0), 233.08 * kTwoPi / 48000.0, 1e-6);
}

TEST (ModalRender, ModesDroppedFromTheCountFallSilent)
{
    ModalParams p;
    p.structure = String;
    p.modes = 32;
    ModalEngine e;
    startNote (e, p, 110.0f);
    renderSamples (e, 300);
    // Makes sure that mode 21 does ring; otherwise finding zeros after the drop would prove
    // nothing.
    ASSERT_NE (e.state1[20], 0.0f);

    p.modes = 4;
    e.setParameters (p.pointers);
    e.nextSample();
    for (int j = 4; j < kModes; ++j)
    {
        EXPECT_EQ (e.state1[j], 0.0f) << "mode " << j + 1;
        EXPECT_EQ (e.state2[j], 0.0f) << "mode " << j + 1;
    }
    // Raising the count again brings back no old energy.
    p.modes = 32;
    e.setParameters (p.pointers);
    e.nextSample();
    // Exact zero can be asked for because the 57-sample burst is over and nothing feeds the modes
    // that return. Any value here would be energy kept from before the drop.
    for (int j = 4; j < kModes; ++j)
        EXPECT_EQ (e.state1[j], 0.0f) << "mode " << j + 1;

    e.stopExciter();
    EXPECT_GT (samplesUntilDecayed (e, 48000L * 60), 0);
}

// ---------------------------------------------------------------------------------------------
// Every rate

namespace
{
// Frequency (Hz) mode j is meant to ring at, as the engine derives it.
double modeTarget (const ModalEngine& e, int j)
{
    // Worked out in single precision and widened afterwards, so the rounding of the target is the
    // engine's own and the comparison shows just the error of the coefficients.
    return static_cast<double> (e.modeDetune[j] * (e.modeRatio[j] * e.frequency));
}

// Amplitude of mode j's ringing sinusoid from its two states (y1 the last, y2 the one before):
// y1^2 - 2 y1 y2 cos w / r + (y2 / r)^2 over sin^2 w is its squared amplitude.
double modeAmplitude (const ModalEngine& e, int j)
{
    const bool precise = e.modePrecise[j] != 0;
    const double y1 = precise ? e.preciseState1[j] : e.state1[j];
    // The older state lies one sample further back in the decay, where the envelope is larger by 1
    // / r. Multiplying by r puts both on the same envelope, so they are two points of one steady
    // sinusoid.
    const double y2 = (precise ? e.preciseState2[j] : e.state2[j]) * modeRadius (e, j);
    const double w = poleAngle (e, j);
    // With w = pi / 2 and r = 1, states 3 and 4 give sqrt(9 + 16) = 5. Rounding can push the sum
    // slightly below zero when both states are tiny, so it is floored before the root.
    return std::sqrt (std::max (y1 * y1 - 2.0 * y1 * y2 * std::cos (w) + y2 * y2, 0.0)) / std::sin (w);
}
} // namespace

TEST (ModalRates, EveryModeIsInTuneAtEveryRate)
{
    // The pole angle of every active mode lies within 0.1 cent of the mode's frequency, low
    // notes at high rates included (single-precision coefficients cannot resolve those angles,
    // so such modes run in double precision), and also after a bend has moved modes between the
    // two banks.
    for (double rate : { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 })
        for (int structure : { Bar, Membrane, Tube, Bowl, String })
            for (int key = 24; key <= 108; key += 12)
            {
                ModalParams p;
                p.structure = static_cast<float> (structure);
                p.modes = 32;
                p.spread = structure == Bowl ? 0.5f : 0.0f;
                ModalEngine e;
                const float f = static_cast<float> (440.0 * std::pow (2.0, (key - 69) / 12.0));
                // 1.0 has to come first, since it starts the note. The other two retune the
                // running engine, about a semitone up and then half a semitone down, both relative
                // to f and not to each other.
                for (float bend : { 1.0f, 1.0595f, 0.97f })
                {
                    if (bend == 1.0f)
                        startNote (e, p, f, key, rate);
                    else
                        e.setFrequency (f * bend);
                    e.nextSample();
                    for (int j = 0; j < kModes; ++j)
                    {
                        // Skips modes above the frequency limit, whose pole angle is undefined.
                        // Both conditions are needed: a mode struck at a node may have no gain and
                        // still has poles that must be in tune.
                        if (e.modeGain[j] == 0.0f && modeFeedback2 (e, j) == 0.0)
                            continue;
                        const double target = modeTarget (e, j) * kTwoPi / rate;
                        ASSERT_NEAR (1200.0 * std::log2 (poleAngle (e, j) / target), 0.0, 0.1)
                            << "structure " << structure << " key " << key << " at " << rate << " mode " << j + 1
                            << " bend " << bend;
                    }
                }
            }
}

TEST (ModalRates, ModesInTuneInSinglePrecisionStayThere)
{
    // At 48 kHz a high note's modes are all in tune in single precision: the bank is the one it
    // has always been. A low note moves only its low modes to double precision.
    ModalParams p;
    p.modes = 32;
    ModalEngine high;
    startNote (high, p, 1760.0f, 93);
    high.nextSample();
    for (int j = 0; j < kModes; ++j)
        EXPECT_EQ (high.modePrecise[j], 0) << "mode " << j + 1;
    EXPECT_EQ (high.preciseEnd, 0);

    ModalEngine low;
    startNote (low, p, 32.7f, 24, 192000.0);
    low.nextSample();
    // At 32.7 Hz and 192 kHz the angle is 0.00107, so 2 cos w lies just 1.1e-6 below 2. Floats
    // there are 1.2e-7 apart, about ten steps in all, far too coarse for the pitch.
    EXPECT_EQ (low.modePrecise[0], 1);
    EXPECT_EQ (low.modePrecise[31], 0);
}

TEST (ModalRates, BendAcrossTheBanksKeepsTheModesRinging)
{
    // A mode moving between the single- and the double-precision bank takes its state along.
    ModalParams p;
    p.structure = Tube;
    p.modes = 4;
    ModalEngine e;
    startNote (e, p, 30.0f, 23, 192000.0);
    renderSamples (e, 2000);
    ASSERT_EQ (e.modePrecise[0], 1);
    const double y1 = e.preciseState1[0], y2 = e.preciseState2[0];
    ASSERT_NE (y1, 0.0);
    e.setFrequency (3000.0f);
    // Called directly and not through nextSample, so the states are moved between the banks
    // without also advancing by a sample and can be compared exactly.
    e.computeModes();
    ASSERT_EQ (e.modePrecise[0], 0);
    EXPECT_EQ (e.state1[0], static_cast<float> (y1));
    EXPECT_EQ (e.state2[0], static_cast<float> (y2));
    // The bank that is left must be cleared, otherwise the mode would ring on in both.
    EXPECT_EQ (e.preciseState1[0], 0.0);
    EXPECT_EQ (e.preciseFeedback1[0], 0.0);
    e.setFrequency (30.0f);
    e.computeModes();
    ASSERT_EQ (e.modePrecise[0], 1);
    // The state went from double to float and back, so it returns with the rounding of single
    // precision. The comparison rounds y1 in the same way.
    EXPECT_EQ (e.preciseState1[0], static_cast<double> (static_cast<float> (y1)));
    EXPECT_EQ (e.state1[0], 0.0f);
    EXPECT_EQ (e.feedback1[0], 0.0f);
}

TEST (ModalRates, StrikeHasTheSameLevelAndColourAtEveryRate)
{
    // The Strike and Pluck bursts are the 48 kHz burst taken at the rate, so a note has the
    // level of its 48 kHz self (within 1 dB) at 44.1 to 192 kHz, and so has each octave of its
    // spectrum (the modes' contributions to the output, in octaves above the note, where an
    // octave holds at least 1 % of the power).
    for (int exciter : { ModalEngine::Strike, ModalEngine::Pluck })
        for (int key : { 24, 48, 72, 96 })
        {
            const float f = static_cast<float> (440.0 * std::pow (2.0, (key - 69) / 12.0));
            // Returns the mean level in dB over half a second and fills octaves with the power of
            // the modes, sorted by the whole part of log2 of their ratio: 2.756 goes to entry 1
            // and 8.933 to entry 3.
            auto play = [&] (double rate, std::vector<double>& octaves) {
                ModalParams p;
                p.exciter = static_cast<float> (exciter);
                p.modes = 12;
                ModalEngine e;
                startNote (e, p, f, key, rate);
                // The first 10 ms outlast both bursts, 1.2 ms for Strike and 6 ms for Pluck. The
                // modes then ring freely, and modeAmplitude holds only without input.
                const std::vector<float> head = renderSamples (e, static_cast<int> (rate * 0.01));
                octaves.assign (10, 0.0);
                for (int j = 0; j < 12; ++j)
                    if (e.modeGain[j] > 0.0f)
                        octaves[static_cast<size_t> (std::log2 (e.modeRatio[j]))]
                            += std::pow (modeAmplitude (e, j) * e.modeGain[j], 2.0);
                // Completes the half second. It comes after the amplitudes are read, so these are
                // taken 10 ms into the note at every rate.
                const std::vector<float> tail = renderSamples (e, static_cast<int> (rate * 0.49));
                double power = 0.0;
                for (const std::vector<float>* x : { &head, &tail })
                    for (float v : *x)
                        power += static_cast<double> (v) * v;
                return 10.0 * std::log10 (power / (rate * 0.5));
            };
            std::vector<double> octaves48, octaves;
            const double level48 = play (48000.0, octaves48);
            double total48 = 0.0;
            for (double o : octaves48)
                total48 += o;
            for (double rate : { 44100.0, 96000.0, 192000.0 })
            {
                // play also fills octaves for this rate, so it has to run before the loop below
                // reads them.
                EXPECT_NEAR (play (rate, octaves) - level48, 0.0, 1.0) << "exciter " << exciter << " key " << key << " at " << rate;
                for (size_t b = 0; b < octaves.size(); ++b)
                    if (octaves48[b] > 0.01 * total48)
                        EXPECT_NEAR (10.0 * std::log10 (octaves[b] / octaves48[b]), 0.0, 1.0)
                            << "exciter " << exciter << " key " << key << " at " << rate << " octave " << b;
            }
        }
}
