/*
 * Checks the number that ParameterGeneration hands out for a set of parameter inputs, and that
 * voices follow it. Two tests call update on one object for a baseline, repeat it unchanged, alter
 * one input and call it again, because a result means something only against the earlier calls on
 * that object. The last test takes the longer path through PartRig: values are set while the
 * voices rest, and beginBlock must bring them into the voices' own copies.
 */
#include "engine/voice/ParameterGeneration.h"

#include "engine/support/PartRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace parttest;

namespace
{
struct Change
{
    const char* name;
    // The arrays come by reference so that a change lands in the very storage the pointers in p
    // aim at; a copy would leave update nothing to see.
    void (*apply) (ParamPointers& p, float (&values)[4], float (&rates)[2]);
    bool newGeneration;
};

// Two rows tell a comparison of bits from one of floats: 0.0 and -0.0 are equal as floats yet must
// start a new generation, while a NaN is unequal to itself yet must not.
const Change kChanges[] = {
    { "nothing", [] (ParamPointers&, float (&)[4], float (&)[2]) {}, false },
    { "a value", [] (ParamPointers&, float (&v)[4], float (&)[2]) { v[1] = 0.25f; }, true },
    { "the last pointer's value", [] (ParamPointers&, float (&v)[4], float (&)[2]) { v[3] = 7.0f; }, true },
    { "zero to minus zero", [] (ParamPointers&, float (&v)[4], float (&)[2]) { v[0] = -0.0f; }, true },
    { "the same NaN again", [] (ParamPointers&, float (&v)[4], float (&)[2]) { v[2] = std::numeric_limits<float>::quiet_NaN(); }, false },
    { "a pointer rebound", [] (ParamPointers& p, float (&v)[4], float (&)[2]) { p.aEnvA = &v[3]; }, true },
    { "a pointer unbound", [] (ParamPointers& p, float (&)[4], float (&)[2]) { p.fmAlgo = nullptr; }, true },
    { "the LFO 1 sync rate", [] (ParamPointers&, float (&)[4], float (&r)[2]) { r[0] = 2.0f; }, true },
    { "the LFO 2 sync rate", [] (ParamPointers&, float (&)[4], float (&r)[2]) { r[1] = 0.5f; }, true },
};

TEST (ParameterGeneration, StartsAnewExactlyWhenAnInputChangesBitForBit)
{
    for (const Change& c : kChanges)
    {
        SCOPED_TRACE (c.name);
        float values[4] = { 0.0f, 1.0f, std::numeric_limits<float>::quiet_NaN(), 3.0f };
        float rates[2] = { 0.0f, 1.0f };
        ParamPointers p;
        p.osc1Wave = &values[0];
        p.aEnvA = &values[1];
        p.fmAlgo = &values[2];
        p.fxSlotOn[7] = &values[3];

        ParameterGeneration generation;
        const uint64_t first = generation.update (p, rates[0], rates[1]);
        EXPECT_NE (first, 0u);
        EXPECT_EQ (generation.update (p, rates[0], rates[1]), first);

        c.apply (p, values, rates);
        const uint64_t next = generation.update (p, rates[0], rates[1]);
        EXPECT_EQ (next != first, c.newGeneration);
        EXPECT_EQ (generation.update (p, rates[0], rates[1]), next);
    }
}

// Pointers into one column, as a part's are, with an unbound one between them and two values
// elsewhere (as the instrument-wide ones are): a change of any value is seen, at the column's
// start, inside, at its end and outside, whether the column is named or not.
TEST (ParameterGeneration, EveryValueOfAColumnIsCompared)
{
    for (const bool named : { false, true })
        for (const int changed : { 0, 1, 6, 9, 10, 11 })
        {
            SCOPED_TRACE (testing::Message() << (named ? "named column, " : "") << changed);
            float column[10] = { 0.5f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f };
            float elsewhere[2] = { 10.0f, 11.0f };
            ParamPointers p;
            const float* slots[ParamPointers::kCount];
            // Copying the struct out as an array lets the test fill it by position; this relies on
            // ParamPointers being laid out as kCount consecutive pointers.
            std::memcpy (slots, &p, sizeof (slots));
            // Entries 0 to 5 go to slots 3 to 8, and 6 to 9 to slots 10 to 13: k = 6 gives 3 + 6 +
            // 1 = 10, which leaves slot 9 free.
            for (int k = 0; k < 10; ++k)
                slots[3 + k + (k >= 6 ? 1 : 0)] = &column[k];
            slots[9] = nullptr;   // between column[5] and column[6]
            slots[0] = &elsewhere[0];
            slots[ParamPointers::kCount - 1] = &elsewhere[1];
            std::memcpy (&p, slots, sizeof (slots));

            ParameterGeneration generation;
            const auto update = [&] { return named ? generation.update (p, 0.0f, 0.0f, column, 10) : generation.update (p, 0.0f, 0.0f); };
            const uint64_t first = update();
            EXPECT_EQ (update(), first);
            float& value = changed < 10 ? column[changed] : elsewhere[changed - 10];
            // Differs from any start value used here: 0.5 becomes -1.5 and 11 becomes -12; only
            // -0.5 would map to itself.
            value = -value - 1.0f;
            const uint64_t next = update();
            EXPECT_NE (next, first);
            EXPECT_EQ (update(), next);
        }
}

// Voices that idle through blocks read nothing while the values stay as they are; values changed
// meanwhile reach every one of them at the next block, the voice that played before included.
TEST (ParameterGeneration, IdleVoicesTakeValuesChangedWhileTheyRest)
{
    for (const float engine : { 0.0f, 1.0f })
    {
        SCOPED_TRACE (engine);
        PartRig rig;
        rig.set ("engine", engine);
        rig.set ("polyVoices", 3.0f);
        rig.set ("aEnvR", 0.05f);
        rig.beginBlock();
        rig.pool().noteOn (60, 0.8f);
        for (int b = 0; b < 4; ++b)
            rig.block (256);
        rig.pool().noteOff (60);
        for (int b = 0; b < 400 && rig.activeVoices() > 0; ++b)
            rig.block (256);
        ASSERT_EQ (rig.activeVoices(), 0);
        // Two blocks without a change let the resting voices settle, so the values set below are
        // all that the next beginBlock has to pass on.
        rig.block (256);
        rig.block (256);

        rig.set ("aEnvA", 0.2f);
        rig.set ("fEnvD", 0.05f);
        rig.set ("filterType", 3.0f);
        rig.set ("lfoRate", 7.0f);
        rig.set ("osc1Wave", 2.0f);
        rig.set ("fmOp2Level", 0.3f);
        rig.set ("fmOp1A", 0.05f);
        rig.beginBlock();
        for (int i = 0; i < kPoolVoices; ++i)
        {
            SCOPED_TRACE (i);
            const SynthVoice& v = rig.voice (i);
            EXPECT_EQ (v.ampEnv.attackTime, 0.2f);
            // The coefficient is derived from the time, so it must be worked out anew and not just
            // the time stored. The osc1 and fm values below are expected under both engine
            // settings.
            EXPECT_EQ (v.ampEnv.attackCoef, envelopeCoef (0.2f, 48000.0));
            EXPECT_EQ (v.filterEnv.decayTime, 0.05f);
            EXPECT_EQ (v.filter1Mid.type, 3);
            EXPECT_EQ (v.lfo1.rate, 7.0f);
            EXPECT_EQ (v.osc1.wave, 2);
            EXPECT_EQ (v.fm.ops[1].level, 0.3f);
            EXPECT_EQ (v.fm.ops[0].env.attackTime, 0.05f);
        }
    }
}
} // namespace
