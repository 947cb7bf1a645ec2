/*
 * Checks the free functions that turn parameter values into the curves, handles, markers and
 * labels of the section graphs, and the inverse ones that turn a handle's position back into
 * values. Nothing is drawn: the tests call the functions directly and compare numbers in graph
 * units, where 1 is the right or top edge. Handles are found by index, so their order matters.
 */
#include "ui/sounddesign/graphs/EffectCurves.h"
#include "ui/sounddesign/graphs/EqGraph.h"
#include "ui/sounddesign/graphs/SynthGraphs.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (EnvelopeGraph, PointsAtTheExtremes)
{
    const auto low = envelopeCurve (0.0f, 0.0f, 0.5f, 0.0f);
    ASSERT_EQ (low.curve.size(), 5u);
    // Stages at zero still keep some width: 0.026 for attack, 0.026 for decay and 0.03 for
    // release, with 0.18 for the sustain stretch between them.
    const float expected[] = { 0.0f, 0.026f, 0.052f, 0.232f, 0.262f };
    for (size_t i = 0; i < 5; ++i)
        EXPECT_NEAR (low.curve[i].x, expected[i], 1e-6) << i;
    EXPECT_EQ (low.handles.size(), 3u);
    EXPECT_NEAR (envelopeCurve (1.0f, 1.0f, 1.0f, 1.0f).curve.back().x, 1.0f, 1e-6);
    // Out-of-range values are clamped.
    EXPECT_TRUE (envelopeCurve (-3.0f, -1.0f, 2.0f, -1.0f).equals (envelopeCurve (0.0f, 0.0f, 1.0f, 0.0f)));
}

TEST (EnvelopeGraph, DraggingAHandleGivesBackTheValueThatPutsItThere)
{
    for (const float a : { 0.0f, 0.3f, 0.77f, 1.0f })
        for (const float d : { 0.0f, 0.5f, 1.0f })
            for (const float r : { 0.0f, 0.25f, 1.0f })
            {
                const auto model = envelopeCurve (a, d, 0.4f, r);
                // Attack and decay go into each drag because the later handles' positions depend
                // on them; handle 1 also carries the sustain level in its y.
                EXPECT_NEAR (envelopeDrag (0, model.handles[0].x, 1.0f, a, d).attack, a, 1e-5);
                const auto decay = envelopeDrag (1, model.handles[1].x, 0.4f, a, d);
                EXPECT_NEAR (decay.decay, d, 1e-5);
                EXPECT_NEAR (decay.sustain, 0.4f, 1e-6);
                EXPECT_NEAR (envelopeDrag (2, model.handles[2].x, 0.0f, a, d).release, r, 1e-5);
            }
    EXPECT_EQ (envelopeDrag (0, 0.26f, 0.0f, 0.0f, 0.0f).attack, 1.0f);
    EXPECT_EQ (envelopeDrag (0, 0.9f, 0.0f, 0.0f, 0.0f).attack, 1.0f);
    EXPECT_EQ (envelopeDrag (1, 0.1f, 1.7f, 0.0f, 0.0f).sustain, 1.0f);
    // A negative field means that this handle does not set it, so a caller must test for that
    // before writing values back.
    EXPECT_LT (envelopeDrag (0, 0.1f, 0.0f, 0.0f, 0.0f).decay, 0.0f);   // other fields untouched
}

TEST (FilterGraph, MagnitudesOfTheTypesAtAndAwayFromTheCutoff)
{
    // At the cutoff with no resonance: k = 0.98, so |H| = 1 / 1.96 for the two-pole shapes.
    EXPECT_NEAR (filterMagnitude (0, 1.0, 0.0), 1.0 / 1.96, 1e-9);
    EXPECT_NEAR (filterMagnitude (1, 1.0, 0.0), 1.0 / (1.96 * 1.96), 1e-9);
    EXPECT_NEAR (filterMagnitude (4, 1.0, 0.0), 0.0, 1e-12);
    EXPECT_NEAR (filterMagnitude (0, 1e-4, 0.5), 1.0, 1e-6);          // pass band
    EXPECT_NEAR (filterMagnitude (3, 1e4, 0.5), 1.0, 1e-4);
    // Types outside 0 to 7 are held to the nearest end; a tolerance of 0.0 asks for equal values.
    EXPECT_NEAR (filterMagnitude (-2, 1.0, 0.0), filterMagnitude (0, 1.0, 0.0), 0.0);
    EXPECT_NEAR (filterMagnitude (9, 1.0, 0.3), filterMagnitude (7, 1.0, 0.3), 0.0);
    const auto model = filterResponseCurve (1, 1000.0f, 0.0f, false);
    EXPECT_EQ (model.curve.size(), 96u);
    EXPECT_FALSE (model.active);
    // The marker sits on a logarithmic axis from 20 Hz to 20 kHz: log(1000 / 20) / log(20000 / 20)
    // is about 0.566.
    EXPECT_NEAR (model.markerX, std::log (50.0) / std::log (1000.0), 1e-6);
    EXPECT_EQ (model.handles.size(), 1u);
}

TEST (FilterGraph, ResonanceInvertsTheLevelAtTheCutoff)
{
    for (const int type : { 0, 1, 2, 3, 5, 6, 7 })
    {
        EXPECT_EQ (filterResonanceForLevel (type, 0.999f, 0.9f), 0.9f) << type;
        EXPECT_EQ (filterResonanceForLevel (type, 0.0f, 0.9f), 0.0f) << type;
        EXPECT_EQ (filterResonanceForLevel (type, 0.5f, 0.0f), 0.0f) << type;
        for (const float r : { 0.1f, 0.4f, 0.7f })
        {
            // The handle's height at resonance r maps back to r (within the 256-step grid).
            const double db = 20.0 * std::log10 (filterMagnitude (type, 1.0, r));
            // The graph spans -36 to +24 dB, so a higher peak would put the handle past the top
            // edge, where its height no longer tells the resonance.
            if (db > 24.0)
                continue;
            const float y = (float) ((db + 36.0) / 60.0);
            EXPECT_NEAR (filterResonanceForLevel (type, y, 0.9f), r, 0.9 / 256.0) << type << " " << r;
        }
    }
    EXPECT_LT (filterResonanceForLevel (4, 0.7f, 0.9f), 0.0f);   // a notch keeps its resonance
}

TEST (LfoGraph, ShapesAndLabels)
{
    const auto sampleAndHold = lfoShapeCurve (3, 0.3f);
    ASSERT_EQ (sampleAndHold.curve.size(), 129u);
    for (const auto& p : sampleAndHold.curve)
        EXPECT_FLOAT_EQ (p.y, 0.5f + 0.45f * 0.45f);
    EXPECT_EQ (sampleAndHold.label, "S&H");
    EXPECT_EQ (lfoShapeCurve (7, 0.3f).label, "Step");
    EXPECT_EQ (lfoShapeCurve (0, 0.5f).label, "Sine");
    EXPECT_EQ (lfoShapeCurve (0, 0.3f).label, "Sine  skew 30%");
    EXPECT_EQ (lfoShapeCurve (-1, 0.5f).label, "Sine");
    EXPECT_EQ (lfoShapeCurve (40, 0.5f).label, "Step");
    const auto ramp = lfoShapeCurve (4, 0.5f);
    EXPECT_FLOAT_EQ (ramp.curve[64].y, 0.5f + 0.45f * (2.0f * 0.5f - 1.0f));
    // The last of the 129 points wraps to the start of the cycle, so the ramp ends at the height
    // where it began.
    EXPECT_EQ (ramp.curve.front().y, ramp.curve.back().y);
}

TEST (EffectCurves, CompressorPassesThroughItsKnee)
{
    const auto model = makeCompressorCurve (-12.0f, 4.0f, 0.0f);
    ASSERT_EQ (model.curve.size(), 61u);
    // The 61 points step by 1 dB from -60 to 0, so index 48 is the -12 dB threshold. Heights span
    // -60 to +24 dB: at 0 dB in, a ratio of 4 gives -12 + 12 / 4 = -9 dB, hence 51 / 84.
    EXPECT_NEAR (model.curve[48].x, 0.8f, 1e-6);
    EXPECT_NEAR (model.curve[48].y, 48.0f / 84.0f, 1e-6);
    EXPECT_NEAR (model.curve[60].y, 51.0f / 84.0f, 1e-6);
    EXPECT_NEAR (model.markerX, 0.8f, 1e-6);
    // A ratio of 21 is taken as a limiter, flat above the threshold; a true 21:1 would still rise
    // by 12 / 21 dB.
    const auto limiter = makeCompressorCurve (-12.0f, 21.0f, 0.0f);
    for (int i = 48; i <= 60; ++i)
        EXPECT_NEAR (limiter.curve[(size_t) i].y, 48.0f / 84.0f, 1e-6);
}

TEST (EffectCurves, DistortionMapsSilenceToSilence)
{
    for (int type = 0; type < 5; ++type)
        for (const float drive : { 0.0f, 0.5f, 1.0f })
            for (const float asym : { -1.0f, 0.0f, 1.0f })
                EXPECT_EQ (distortionTransfer (type, drive, 1.0f, asym, 0.0f), 0.0f) << type;
    // A dry mix on the saturating types still passes the input through the soft limiter.
    EXPECT_NEAR (distortionTransfer (0, 1.0f, 0.0f, 0.0f, 0.5f), std::tanh (0.95f * 0.5f) / 0.95f, 1e-6);
    EXPECT_EQ (makeDistortionCurve (9, 0.3f, 0.5f, 0.0f).curve.size(), 241u);
}

TEST (EffectCurves, DelayStemsAndReverbDecays)
{
    EXPECT_EQ (makeDelayCurve (3, 0.0f, 0.25f, false).stems.size(), 3u);   // dry and one echo pair
    const auto half = makeDelayCurve (5, 0.95f, 1.0f, true);
    ASSERT_EQ (half.stems.size(), 5u);
    EXPECT_FLOAT_EQ (half.stems.back().x, 1.0f);
    const auto reverb = makeReverbCurve (1, 0.55f, 0.5f, 200.0f);
    ASSERT_EQ (reverb.curve.size(), 49u);
    // The argument of 200 ms becomes 0.2 s on an axis 7.2 s long, and both curves start there.
    EXPECT_NEAR (reverb.curve.front().x, 0.2f / 7.2f, 1e-6);
    EXPECT_NEAR (reverb.referenceCurve.front().x, 0.2f / 7.2f, 1e-6);
}

TEST (EffectCurves, FrequencyAxis)
{
    EXPECT_EQ (freqToNorm (5.0f), 0.0f);
    EXPECT_NEAR (freqToNorm (20000.0f), 1.0f, 1e-6);
    EXPECT_NEAR (normToFreq (freqToNorm (1234.0f)), 1234.0f, 0.01f);
    EXPECT_NEAR (makeFilterCurve (1, 1000.0f, 0.2f).markerX, freqToNorm (1000.0f), 0.0f);
    EXPECT_EQ (makeAutoWahCurve (200.0f, 2000.0f, 0.5f).referenceCurve.size(), 96u);
}

TEST (SectionGraphModelEquality, ExactComparisonOfEveryValue)
{
    const auto a = makeCompressorCurve (-12.0f, 4.0f, 0.0f);
    auto b = a;
    EXPECT_TRUE (a.equals (b));
    b.curve[3].y += 1e-6f;
    EXPECT_FALSE (a.equals (b));
    b = a;
    b.label = "x";
    EXPECT_FALSE (a.equals (b));
    b = a;
    b.markerX = std::nanf ("");
    // NaN is not equal to itself, so a model holding one compares as changed even against itself.
    EXPECT_FALSE (b.equals (b));
}

TEST (EqGraph, HandlesSitOnTheirBands)
{
    EqSlotSettings s;
    s.mid1Gain = 6.0f;
    // 30 dB would lie at (30 + 24) / 48 = 1.125, so the handle is held at the top edge, 1.
    s.mid2Gain = 30.0f;
    const auto model = eqResponseCurve (s);
    ASSERT_EQ (model.curve.size(), 128u);
    ASSERT_EQ (model.handles.size(), 4u);
    EXPECT_NEAR (model.handles[1].y, 30.0f / 48.0f, 1e-6);
    EXPECT_EQ (model.handles[2].y, 1.0f);
    s.mid2Gain = 0.0f;
    EXPECT_NEAR (eqMagnitudeDb (s, 500.0), 6.0, 0.1);
    s.hpLpOn = s.midOn = false;
    EXPECT_FALSE (eqResponseCurve (s).active);
    // Exactly 0 although mid1Gain is still 6: a band that is switched off adds nothing.
    EXPECT_EQ (eqMagnitudeDb (s, 1000.0), 0.0);
}
