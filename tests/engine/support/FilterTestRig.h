#pragma once

// Seeded voice-channel filter work for the filter tests: filters with recorded coefficients,
// inputs, flags and outputs, built identically in several copies ("worlds") so that the scalar
// routine, the job batcher and the lane kernels can each render one copy and be compared bit
// for bit.

#include "engine/filters/FilterJob.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace filtertest
{
// Output samples that no path may write (a sample that is not processed keeps it).
constexpr float kUntouched = -12345.5f;

struct Channel
{
    VoiceFilter filter;
    FilterEventList events;
    float input[kFilterMaxSamples];
    float output[kFilterMaxSamples];
    uint8_t flags[kFilterMaxSamples];
    bool hasFlags = false;
    int32_t count = 0;
    uint8_t active = 0;
    uint8_t reset = 0;

    FilterJob job()
    {
        FilterJob j;
        j.filter = &filter;
        j.input = input;
        j.events = &events;
        j.output = output;
        j.sampleFlags = hasFlags ? flags : nullptr;
        j.count = count;
        j.active = active;
        j.reset = reset;
        return j;
    }
};

using World = std::vector<Channel>;

// What a scenario varies.
struct ScenarioShape
{
    std::vector<int32_t> types;   // filter types to draw from
    std::vector<int32_t> factors; // part oversampling factors to draw from (1, 2, 4)
    bool mixedCounts = false;     // channels of one render call have different counts
    double flagChance = 0.0;      // chance that a channel carries per-sample flags
    double resetChance = 0.0;     // per-sample chance of the re-sampler restart bit
    float maxAmplitude = 1.0f;    // input level drawn up to this
    bool changeBetweenBlocks = false; // types and factors change between render calls
};

inline bool sameFloats (const float* a, const float* b, int n)
{
    return std::memcmp (a, b, sizeof (float) * static_cast<size_t> (n)) == 0;
}

// Everything processing may change, plus the coefficients it must not.
inline void expectSameFilter (const VoiceFilter& a, const VoiceFilter& b, const char* what)
{
    EXPECT_TRUE (sameFloats (a.svfState, b.svfState, 4)) << what << ": svfState";
    EXPECT_TRUE (sameFloats (a.steinerState, b.steinerState, 2)) << what << ": steinerState";
    EXPECT_TRUE (sameFloats (a.diodeState, b.diodeState, 4)) << what << ": diodeState";
    EXPECT_TRUE (sameFloats (a.ladderState, b.ladderState, 4)) << what << ": ladderState";
    EXPECT_TRUE (sameFloats (a.upsamplerState, b.upsamplerState, 4)) << what << ": upsamplerState";
    EXPECT_TRUE (std::memcmp (&a.decimator, &b.decimator, sizeof a.decimator) == 0) << what << ": decimator";
    EXPECT_EQ (a.primed, b.primed) << what << ": primed";
    const FilterCoeffs la = a.live(), lb = b.live();
    EXPECT_TRUE (std::memcmp (&la, &lb, sizeof la) == 0) << what << ": live coefficients";
    EXPECT_EQ (a.type, b.type) << what;
    EXPECT_EQ (a.oversampling, b.oversampling) << what;
}

inline void expectSameWorld (const World& reference, const World& other, const char* path)
{
    ASSERT_EQ (reference.size(), other.size());
    for (size_t i = 0; i < reference.size(); ++i)
    {
        SCOPED_TRACE (::testing::Message() << path << ", channel " << i << ", type " << reference[i].filter.type
                                           << ", oversampling " << reference[i].filter.oversampling);
        EXPECT_TRUE (sameFloats (reference[i].output, other[i].output, kFilterMaxSamples)) << "output";
        expectSameFilter (reference[i].filter, other[i].filter, path);
    }
}

inline void summariseFlags (Channel& ch);

// A deterministic generator: the same seed does the same to any world whose filters hold the
// same coefficients, so copies stay identical however they are rendered.
class ScenarioBuilder
{
public:
    explicit ScenarioBuilder (ScenarioShape s) : shape (std::move (s)) {}

    void createChannels (World& world, int32_t channels, uint32_t seed) const
    {
        std::mt19937 rng (seed);
        world.assign (static_cast<size_t> (channels), Channel {});
        for (Channel& ch : world)
        {
            VoiceFilter& f = ch.filter;
            f.prepare (pick (rng, { 44100.0, 48000.0, 96000.0 }));
            f.setType (pickInt (rng, shape.types));
            f.setOversampling (pickInt (rng, shape.factors));
            f.setParams (logUniform (rng, 40.0f, 12000.0f), uniform (rng, 0.0f, 1.0f), 1.0f, 1);
            // Settled-looking states, and a re-sampler that may or may not be primed.
            for (float& s : f.svfState) s = uniform (rng, -0.8f, 0.8f);
            for (float& s : f.steinerState) s = uniform (rng, -0.8f, 0.8f);
            for (float& s : f.diodeState) s = uniform (rng, -0.8f, 0.8f);
            for (float& s : f.ladderState) s = uniform (rng, -0.8f, 0.8f);
            for (float& s : f.upsamplerState) s = uniform (rng, -0.5f, 0.5f);
            f.decimator.prime (uniform (rng, -0.5f, 0.5f));
            f.primed = chance (rng, 0.5);
        }
    }

    // Records one render call into every channel: coefficients span by span, input, flags and
    // the job summary; outputs are reset to kUntouched.
    void recordBlock (World& world, uint32_t seed) const
    {
        std::mt19937 rng (seed);
        const int32_t blockCount = chance (rng, 0.3) ? 1 + static_cast<int32_t> (rng() % kFilterMaxSamples) : kFilterMaxSamples;
        for (Channel& ch : world)
        {
            VoiceFilter& f = ch.filter;
            if (shape.changeBetweenBlocks && chance (rng, 0.3))
            {
                f.setType (pickInt (rng, shape.types));
                f.setOversampling (pickInt (rng, shape.factors));
            }
            ch.count = shape.mixedCounts ? 1 + static_cast<int32_t> (rng() % kFilterMaxSamples) : blockCount;
            ch.events.count = 0;
            recordSpans (rng, ch);
            fillInput (rng, ch);
            fillFlags (rng, ch);
            std::fill (std::begin (ch.output), std::end (ch.output), kUntouched);
        }
    }

private:
    ScenarioShape shape;

    static bool chance (std::mt19937& rng, double p) { return std::uniform_real_distribution<double> (0.0, 1.0) (rng) < p; }
    static float uniform (std::mt19937& rng, float lo, float hi) { return std::uniform_real_distribution<float> (lo, hi) (rng); }
    static float logUniform (std::mt19937& rng, float lo, float hi) { return lo * std::pow (hi / lo, uniform (rng, 0.0f, 1.0f)); }
    template <class T>
    static T pick (std::mt19937& rng, std::initializer_list<T> values) { return values.begin()[rng() % values.size()]; }
    static int32_t pickInt (std::mt19937& rng, const std::vector<int32_t>& values) { return values[rng() % values.size()]; }

    void recordSpans (std::mt19937& rng, Channel& ch) const
    {
        // Mostly a few long spans (events), sometimes many short ones (rows after four events)
        // and single samples; cutoffs from below 20 Hz to above the upper clamp.
        const int32_t spanCount = chance (rng, 0.25) ? 5 + static_cast<int32_t> (rng() % 6) : 1 + static_cast<int32_t> (rng() % 4);
        int32_t offset = 0;
        for (int32_t s = 0; s < spanCount && offset < ch.count; ++s)
        {
            const int32_t leftover = ch.count - offset;
            int32_t length = s == spanCount - 1 ? leftover : 1 + static_cast<int32_t> (rng() % static_cast<uint32_t> (leftover));
            if (chance (rng, 0.15))
                length = 1;
            const float cutoff = chance (rng, 0.1) ? pick (rng, { 3.0f, 20.0f, 30000.0f, 1.0e6f }) : logUniform (rng, 30.0f, 18000.0f);
            const float reso = chance (rng, 0.1) ? pick (rng, { -0.5f, 0.98f, 1.5f }) : uniform (rng, 0.0f, 1.0f);
            const float scale = uniform (rng, 0.5f, 1.0f);
            ch.filter.setParams (cutoff, reso, scale, length);
            if (chance (rng, 0.05))
                ch.filter.snapToTarget(); // a filter joining mid-note
            ch.events.recordSpan (ch.filter, offset, length);
            offset += length;
        }
        // Any samples the spans did not reach keep the last coefficients.
        if (offset < ch.count)
            ch.events.recordSpan (ch.filter, offset, ch.count - offset);
    }

    void fillInput (std::mt19937& rng, Channel& ch) const
    {
        const float amplitude = shape.maxAmplitude * uniform (rng, 0.01f, 1.0f);
        const float dc = chance (rng, 0.2) ? uniform (rng, -amplitude, amplitude) : 0.0f;
        for (float& x : ch.input)
            x = dc + uniform (rng, -amplitude, amplitude);
    }

    void fillFlags (std::mt19937& rng, Channel& ch) const
    {
        ch.hasFlags = chance (rng, shape.flagChance);
        if (ch.hasFlags)
        {
            // Runs of processed and skipped samples: a side channel that starts, stops and
            // restarts.
            bool on = chance (rng, 0.5);
            int32_t run = 0;
            for (uint8_t& f : ch.flags)
            {
                if (run-- <= 0)
                {
                    on = ! on;
                    run = static_cast<int32_t> (rng() % 64);
                }
                f = on ? kFilterFlagProcess : 0;
                if (chance (rng, shape.resetChance))
                    f |= kFilterFlagUnprime;
            }
        }
        summariseFlags (ch);
    }
};

// The job summary of a channel's flags, as the voice pool gives it.
inline void summariseFlags (Channel& ch)
{
    ch.active = ch.hasFlags ? 0 : 1;
    ch.reset = 0;
    if (! ch.hasFlags)
        return;
    for (int32_t i = 0; i < ch.count; ++i)
    {
        ch.active |= ch.flags[i] & kFilterFlagProcess;
        ch.reset |= (ch.flags[i] & kFilterFlagUnprime) != 0 ? 1 : 0;
    }
}

inline std::vector<FilterJob> jobsOf (World& world)
{
    std::vector<FilterJob> jobs;
    for (Channel& ch : world)
        jobs.push_back (ch.job());
    return jobs;
}

// The job pointers that the group runners take, in job order.
inline std::vector<FilterJob*> pointersTo (std::vector<FilterJob>& jobs)
{
    std::vector<FilterJob*> pointers;
    for (FilterJob& j : jobs)
        pointers.push_back (&j);
    return pointers;
}

// The reference: every job alone through the scalar routine.
inline void renderScalar (World& world)
{
    for (Channel& ch : world)
    {
        if (ch.active != 0)
            processFilterJobScalar (ch.filter, ch.input, ch.events, ch.hasFlags ? ch.flags : nullptr, ch.output, ch.count);
        else if (ch.reset != 0)
            ch.filter.primed = false;
    }
}

// Every kernel's active jobs in groups of random sizes up to maxLanes, through the four-lane
// (up to four jobs, or any job of a state-variable kernel) or eight-lane group runner.
inline void renderInGroups (World& world, int32_t maxLanes, uint32_t seed)
{
    std::mt19937 rng (seed);
    std::vector<FilterJob> jobs = jobsOf (world);
    for (int32_t k = 0; k < kFilterKernelCount; ++k)
    {
        std::vector<FilterJob*> bin;
        for (FilterJob& j : jobs)
        {
            if (j.active != 0 && j.filter->kernelIndex() == k)
                bin.push_back (&j);
            else if (j.active == 0 && j.reset != 0 && j.filter->kernelIndex() == k)
                j.filter->primed = false;
        }
        const int32_t lanes = k >= 5 ? maxLanes : 4;
        for (size_t pos = 0; pos < bin.size();)
        {
            const int32_t left = static_cast<int32_t> (bin.size() - pos);
            const int32_t n = std::min (left, 1 + static_cast<int32_t> (rng() % static_cast<uint32_t> (lanes)));
            if (n <= 4 && (lanes == 4 || rng() % 2 == 0))
                runFilterGroup4 (k, &bin[pos], n);
            else
                runFilterGroup8 (k, &bin[pos], n);
            pos += static_cast<size_t> (n);
        }
    }
}
} // namespace filtertest
