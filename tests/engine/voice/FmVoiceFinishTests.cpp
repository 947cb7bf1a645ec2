// A lone FM voice renders its FM block, output stage and filter-1 mid job in one loop
// (SynthVoice::renderFmJobFinished), and where its drives leave it unchanged its mix and peak
// follower too; every value must equal what the part's separate FM, output-stage, filter and mix
// passes give.

#include "engine/voice/VoicePool.h"

#include "engine/fm/FmBatch.h"
#include "engine/support/BitCompare.h"
#include "engine/support/PartRig.h"
#include "engine/support/ScopedAvxFlag.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

using namespace parttest;

namespace
{
// The segment as the part runs it for a voice that is not alone: the FM jobs through
// processFmJobs, then each voice's output stage, then the filter passes.
void renderSegmentApart (VoicePool& pool, int count, float* left)
{
    pool.envFollow = 0.0f;
    pool.render (count, left);
    int32_t n = 0;
    for (int32_t k = 0; k < pool.segmentVoiceCount; ++k)
    {
        SynthVoice& v = pool.voices[pool.segmentVoices[k]];
        // A voice that is due now renders its own span and gets no place in the batch, unless the
        // check that follows finds it batchable.
        if (v.fmJobState == kFmJobRenderNow)
            v.renderFmSpan (v.fmSpanBegin, v.fmSpanEnd);
        if (v.fmJobState != kFmJobBatchable)
            continue;
        pool.fmJobs[n++] = v.fmJob();
    }
    // All jobs are done before the next loop finishes any voice, because the output stage works on
    // what the jobs rendered.
    processFmJobs (pool.fmJobs, n, pool.fmOrderScratch);
    for (int32_t k = 0; k < pool.segmentVoiceCount; ++k)
    {
        SynthVoice& v = pool.voices[pool.segmentVoices[k]];
        // The state still tells which voices went through the batch, so it is cleared only after
        // this check. State and span are then reset for each voice of the segment, so that nothing
        // is carried into the next one.
        if (v.fmJobState == kFmJobBatchable)
            v.finishFmOutput (0, v.renderedCount);
        v.fmJobState = kFmJobNone;
        v.fmSpanBegin = 0;
        v.fmSpanEnd = 0;
    }
    pool.collectFilter1Jobs (pool.filterJobs, n);
    processFilterJobs (pool.filterJobs, n, pool.filterIndexScratch);
    // Gathered only after the first filter's jobs have run, so that the second filter can work on
    // finished output. n is reused as the job count of each pass.
    pool.collectFilter2Jobs (pool.filterJobs, n);
    processFilterJobs (pool.filterJobs, n, pool.filterIndexScratch);
    pool.combineFilterOutputs();
}

// Taking the arrays by reference keeps their size, so sizeof covers all elements and not just a
// pointer. Comparing bytes tells 0.0 from -0.0 and accepts equal NaNs, neither of which == does.
template <class T, size_t N>
bool sameArrayBits (const T (&a)[N], const T (&b)[N])
{
    return std::memcmp (a, b, sizeof a) == 0;
}

// Everything the fused loop writes or advances, compared bit for bit.
void expectSameVoice (const SynthVoice& a, const SynthVoice& b, int count, const std::string& where)
{
    // Checked first because count comes from one of the two voices. A failed ASSERT leaves only
    // this function; the calling test goes on with the next voice.
    ASSERT_EQ (a.renderedCount, b.renderedCount) << where;
    const size_t bytes = sizeof (float) * static_cast<size_t> (count);
    EXPECT_EQ (0, std::memcmp (a.fmOut, b.fmOut, bytes)) << where;
    EXPECT_EQ (0, std::memcmp (a.midIn, b.midIn, bytes)) << where;
    // Compared one by one, unlike the buffers above, so that a failure names the sample where the
    // two paths part.
    for (int i = 0; i < count; ++i)
        ASSERT_TRUE (sameBits (a.filter1MidOut[i], b.filter1MidOut[i])) << where << " sample " << i;
    EXPECT_TRUE (sameArrayBits (a.filter1Mid.svfState, b.filter1Mid.svfState)) << where;
    EXPECT_EQ (a.filter1Mid.primed, b.filter1Mid.primed) << where;
    EXPECT_TRUE (sameBits (a.fm.dcBlocker.dcEstimate, b.fm.dcBlocker.dcEstimate)) << where;
    EXPECT_TRUE (sameBits (a.fm.dcBlocker.weight, b.fm.dcBlocker.weight)) << where;
    EXPECT_EQ (a.fm.dcBlocker.holdSamples, b.fm.dcBlocker.holdSamples) << where;
    EXPECT_TRUE (sameBits (a.fm.lastOutput, b.fm.lastOutput)) << where;
    EXPECT_TRUE (sameBits (a.fm.feedbackMod, b.fm.feedbackMod)) << where;
    EXPECT_TRUE (sameArrayBits (a.fm.lastOut, b.fm.lastOut)) << where;
    for (int k = 0; k < kFmOperatorCount; ++k)
    {
        const FmOperator& p = a.fm.ops[k];
        const FmOperator& q = b.fm.ops[k];
        EXPECT_EQ (bitsOf (p.phase), bitsOf (q.phase)) << where << " operator " << k;
        EXPECT_TRUE (sameBits (p.env.level, q.env.level)) << where << " operator " << k;
        EXPECT_EQ (p.env.state, q.env.state) << where << " operator " << k;
        // The history is a ring of eight, read from each operator's own write position. Two rings
        // with the same values in the same order therefore match even if they start at different
        // slots. The mask wraps the index: position 6 plus 3 is slot 1.
        for (int s = 0; s < 8; ++s)
            EXPECT_TRUE (sameBits (p.history[(p.writePos + s) & 7], q.history[(q.writePos + s) & 7]))
                << where << " operator " << k << " slot " << s;
    }
}

// The mix's results: the part's buffers, each voice's peak follower and drives.
void expectSameMix (VoicePool& a, VoicePool& b, const float* leftA, const float* rightA, const float* leftB,
                    const float* rightB, int count, const std::string& where)
{
    for (int i = 0; i < count; ++i)
    {
        ASSERT_TRUE (sameBits (leftA[i], leftB[i])) << where << " left " << i;
        ASSERT_TRUE (sameBits (rightA[i], rightB[i])) << where << " right " << i;
    }
    // Goes over the whole pool and not just the sounding voices, so a change to an idle voice is
    // caught too.
    for (int k = 0; k < kPoolVoices; ++k)
    {
        const SynthVoice& p = a.voices[k];
        const SynthVoice& q = b.voices[k];
        EXPECT_TRUE (sameBits (p.outputPeak, q.outputPeak)) << where << " voice " << k;
        EXPECT_EQ (p.renderedCount, q.renderedCount) << where << " voice " << k;
        EXPECT_TRUE (sameBits (p.sideTemp, q.sideTemp)) << where << " voice " << k;
        EXPECT_EQ (p.driveMode, q.driveMode) << where << " voice " << k;
        // Pairs of pointers send the mid and the side drive through the same checks without
        // copying them.
        for (const auto& [x, y] : { std::pair { &p.driveMid, &q.driveMid }, std::pair { &p.driveSide, &q.driveSide } })
        {
            EXPECT_TRUE (sameBits (x->amount, y->amount)) << where << " voice " << k;
            EXPECT_TRUE (sameBits (x->toneState, y->toneState)) << where << " voice " << k;
            EXPECT_EQ (x->rampRemaining, y->rampRemaining) << where << " voice " << k;
            EXPECT_EQ (x->oversampledActive, y->oversampledActive) << where << " voice " << k;
        }
    }
}

// One sound and its note events, with the path the voice is expected to take. The two flags are
// checked over the whole run: true means at least one segment took that path, false means none
// did.
struct LoneFmCase
{
    const char* name;
    int quality;
    bool fused; // whether the voice takes the one-loop path (while it renders whole segments)
    bool mixed; // whether that loop also mixes it into the part
    // Applied after the engine and filter type have been set, so a case can replace the filter
    // type, as OtherFilterTypeStaysApart does.
    std::vector<std::pair<const char*, float>> settings;
    // Called before segment s on the pool of either rig: notes, pitch bend.
    std::function<void (VoicePool&, int)> events;
};

// Events run before each segment, so the check for segment 0 keeps the note from being struck
// again; it is then held unless the case releases it.
void noteAtStart (VoicePool& pool, int segment)
{
    if (segment == 0)
        pool.noteOn (57, 0.8f);
}

// Two rigs get the same settings and events. One renders through the pool's normal segment call,
// the other through renderSegmentApart, and after each segment first the voices and then the mixed
// buffers must agree bit for bit. Flags counted along the way show which path was really taken.
TEST (LoneFmVoiceFinish, OneLoopGivesTheSeparatePassesValues)
{
    const LoneFmCase cases[] = {
        { "DefaultAt4x", 4, true, true, {}, noteAtStart },
        { "PitchBends", 4, true, true, {}, [] (VoicePool& pool, int segment) {
              // From segment 0 on, the bend goes 0, 1.5, 0, -0.7, 1.5, -0.7 and then repeats, so
              // it changes at each segment border.
              noteAtStart (pool, segment);
              pool.setPitchBend (-1, segment % 3 == 1 ? 1.5f : -0.7f * static_cast<float> (segment % 2));
          } },
        { "OperatorEnvelopesMove", 4, true, true,
          { { "fmOp1A", 0.001f }, { "fmOp1D", 0.004f }, { "fmOp1S", 0.3f }, { "fmOp1R", 0.01f },
            { "fmOp3A", 0.003f }, { "fmOp3D", 0.002f }, { "fmOp3S", 0.5f }, { "fmOp3Level", 0.6f } },
          [] (VoicePool& pool, int segment) {
              // Segment 9 of 18 is a release halfway through, so the operators' release is
              // compared as well as their attack and decay.
              noteAtStart (pool, segment);
              if (segment == 9)
                  pool.noteOff (57);
          } },
        { "OperatorEnvelopesSettleAndHold", 4, true, true,
          { { "fmOp1A", 0.001f }, { "fmOp1D", 0.001f }, { "fmOp2D", 0.001f }, { "fmOp3D", 0.001f },
            { "fmOp4D", 0.001f }, { "fmOp5D", 0.001f }, { "fmOp6D", 0.001f } },
          noteAtStart },
        { "FilterSweepsAndFeedback", 4, true, true,
          { { "filterEnvAmt", 0.7f }, { "fEnvA", 0.01f }, { "fEnvD", 0.03f }, { "fEnvS", 0.2f },
            { "filterReso", 0.6f }, { "fmFeedback", 0.45f } },
          noteAtStart },
        { "LfoMovesTheFeedback", 4, true, true,
          { { "fmFeedback", 0.3f }, { "mod1Src", 1.0f }, { "mod1Dst", 10.0f }, { "mod1Amt", 0.8f }, { "lfoRate", 0.9f } },
          noteAtStart },
        // A feedback offset that holds through each segment: set once by the velocity, or moved
        // by the wheel between some segments and held in others.
        { "VelocitySetsTheFeedback", 4, true, true, { { "fmFeedback", 0.2f }, { "mod1Src", 4.0f }, { "mod1Dst", 10.0f }, { "mod1Amt", 0.6f } },
          noteAtStart },
        { "WheelMovesTheFeedbackAtTimes", 4, true, true, { { "mod1Src", 6.0f }, { "mod1Dst", 10.0f }, { "mod1Amt", 0.7f } },
          [] (VoicePool& pool, int segment) {
              // Moves the wheel at segments 2, 6, 10 and 14, to 0.2 at the first and 0.6 at the
              // second, and leaves it alone for the three segments between.
              noteAtStart (pool, segment);
              if (segment % 4 == 2)
                  pool.setModWheel (0.1f * static_cast<float> (segment));
          } },
        { "SubAndNoise", 4, true, true, { { "subLevel", 0.5f }, { "noiseLevel", 0.3f } }, noteAtStart },
        { "SubAndNoiseWithSecondFilter", 4, true, false,
          { { "subLevel", 0.4f }, { "noiseLevel", 0.2f }, { "filterRouting", 2.0f } }, noteAtStart },
        { "LfoPans", 4, true, true, { { "mod1Src", 1.0f }, { "mod1Dst", 14.0f }, { "mod1Amt", 0.7f }, { "lfoRate", 0.9f } },
          noteAtStart },
        { "PannedByVelocity", 4, true, true, { { "mod1Src", 4.0f }, { "mod1Dst", 14.0f }, { "mod1Amt", -0.6f } },
          noteAtStart },
        { "DriveOnMixesApart", 4, true, false, { { "driveAmount", 0.4f } }, noteAtStart },
        { "DriveSweptByLfoMixesApart", 4, true, false,
          { { "mod1Src", 1.0f }, { "mod1Dst", 9.0f }, { "mod1Amt", 0.5f }, { "lfoRate", 0.9f } }, noteAtStart },
        { "SecondFilterMixesApart", 4, true, false, { { "filterRouting", 1.0f } }, noteAtStart },
        { "StartsLateEndsInsideASegment", 4, true, true, { { "aEnvR", 0.002f } },
          [] (VoicePool& pool, int segment) {
              // Two segments pass without a note, then key 64 starts. The very short release lets
              // the voice stop partway through a segment, where fewer samples are rendered than
              // asked for.
              if (segment == 2)
                  pool.noteOn (64, 0.9f);
              if (segment == 7)
                  pool.noteOff (64);
          } },
        { "TwoVoicesFilterInTheOutputLoop", 4, true, false, { { "filterEnvAmt", 0.5f }, { "fEnvD", 0.02f } },
          [] (VoicePool& pool, int segment) {
              // Neither voice is alone, so the filter may still run in the joined loop but the mix
              // may not.
              if (segment == 0)
              {
                  pool.noteOn (57, 0.8f);
                  pool.noteOn (64, 0.6f);
              }
          } },
        { "TwoVoicesOneEndsInsideASegment", 4, true, true, { { "aEnvR", 0.002f } },
          [] (VoicePool& pool, int segment) {
              // Once key 64 has been released and has died away, key 57 is left alone. That is why
              // mixing in the loop is expected here and not in the case above.
              if (segment == 0)
              {
                  pool.noteOn (57, 0.8f);
                  pool.noteOn (64, 0.6f);
              }
              if (segment == 5)
                  pool.noteOff (64);
          } },
        { "TwoVoicesAtBaseRate", 1, true, false, {}, [] (VoicePool& pool, int segment) {
              // At quality 1 two voices are expected to filter in the joined loop, while the lone
              // voice of FmAtBaseRateStaysApart is not.
              if (segment == 0)
              {
                  pool.noteOn (57, 0.8f);
                  pool.noteOn (64, 0.6f);
              }
          } },
        { "OtherFilterTypeStaysApart", 4, false, false, { { "filterType", 1.0f } }, noteAtStart },
        { "FmAtBaseRateStaysApart", 1, false, false, {}, noteAtStart },
        { "Quality2RunsFmAt4x", 2, true, true, {}, noteAtStart },
    };
    // From the full buffer size of 256 down to a single sample. Odd lengths such as 37 and 7 leave
    // a remainder in loops that work on several samples at a time.
    const int lengths[] = { 256, 100, 37, 1, 255, 7 };
    const ScopedAvxFlag avx (true);
    for (const LoneFmCase& c : cases)
    {
        // New rigs for each case, so no note, envelope or filter state reaches the next one.
        PartRig fused (48000.0, c.quality), apart (48000.0, c.quality);
        for (PartRig* rig : { &fused, &apart })
        {
            rig->set ("engine", static_cast<float> (fm));
            rig->set ("filterType", 0.0f); // the one-loop path's filter type, as in the default sound
            // Stops the test if a setting isn't accepted; otherwise a mistyped id would quietly
            // compare two default sounds.
            for (const auto& [id, value] : c.settings)
                ASSERT_TRUE (rig->set (id, value)) << c.name << " " << id;
        }
        float leftFused[256], rightFused[256], leftApart[256], rightApart[256];
        int fusedSegments = 0, mixedSegments = 0;
        // Three rounds of the six lengths make 18 segments, so each length is met early in the
        // note and again later. State left by one segment feeds the next, and a small difference
        // would carry on.
        for (int segment = 0; segment < 3 * static_cast<int> (std::size (lengths)); ++segment)
        {
            const int count = lengths[segment % std::size (lengths)];
            fused.beginBlock();
            apart.beginBlock();
            // Both pools get the event at the same point, after beginBlock and before rendering.
            c.events (fused.pool(), segment);
            c.events (apart.pool(), segment);
            fused->renderSegment (count, leftFused);
            renderSegmentApart (apart.pool(), count, leftApart);
            const std::string where = std::string (c.name) + " segment " + std::to_string (segment);
            // The number of samples to compare is the voice's own, which may be less than the
            // segment's length. With none rendered, the filter, operator and feedback state is
            // still compared.
            for (int k = 0; k < kPoolVoices; ++k)
                expectSameVoice (fused.voice (k), apart.voice (k), fused.voice (k).renderedCount, where);
            // Called on both rigs, even where the loop has already mixed its voice; the results
            // must agree either way.
            fused.pool().mixVoices (count, leftFused, rightFused);
            apart.pool().mixVoices (count, leftApart, rightApart);
            expectSameMix (fused.pool(), apart.pool(), leftFused, rightFused, leftApart, rightApart, count, where);
            for (int k = 0; k < kPoolVoices; ++k)
            {
                // Both are per-voice marks of the segment just rendered, added up over all voices
                // and segments.
                fusedSegments += fused.voice (k).filter1MidFiltered;
                mixedSegments += fused.voice (k).mixedInFmLoop;
            }
        }
        // Equal samples alone would prove little if the joined loop had never run, so each case
        // also checks whether it did. It must also stay unused where it isn't expected.
        EXPECT_EQ (fusedSegments > 0, c.fused) << c.name;
        EXPECT_EQ (mixedSegments > 0, c.mixed) << c.name;
    }
}
} // namespace
