#pragma once

#include <cstdint>

// Batched rendering of a part's deferred FM blocks: voices with the same sample count and FM
// oversampling factor are rendered four (SSE) or eight (AVX) at a time, each lane giving the
// same samples and end state as FMVoice::renderJob on its own.
//
// This header is shared with the AVX kernel file, so it holds only plain data and
// declarations: nothing here may compile to code that a non-AVX caller could pick up.

struct FmJob;

constexpr int kMaxFmJobs = 16;

// Working state of one lane group, structure-of-arrays: [op][lane] holds one value per operator
// and lane. Masks are all-ones or zero words.
template <int L>
struct alignas (32) FmLaneBlock
{
    static constexpr int kLanes = L;

    double phase[6][L];
    double sampleRate[6][L];
    float history[6][8][L]; // rotated: slot 0 is the oldest entry, the kernel writes from slot 0
    float ratio[6][L];
    float fixedHz[6][L];
    float level[6][L];
    float feedbackAmount[6][L];
    float noteFreq[6][L];
    float envLevel[6][L];
    float attackCoef[6][L];
    float decayCoef[6][L];
    float sustain[6][L];
    float releaseCoef[6][L];
    float lastOut[6][L];
    uint32_t fixedMask[6][L];
    uint32_t averageTwoMask[6][L];
    uint32_t carrierMask[6][L];
    uint32_t stageMask[4][6][L];    // envelope stages attack, decay, sustain, release; idle has none
    uint32_t modulatorMask[6][6][L]; // [op][source op][lane]
    float outputScale[L];
    float feedbackMod[L];
    float feedback[L];
    float secondStage[5][L];        // stateA1, stateA2, stateB1, stateB2, delayedB
    float firstStage[3][L];         // A, B, delay
    int32_t stageBits[4][6];        // result: bit l set when lane l's operator ends in that stage
    const float* frequency[L];
    const float* feedbackModBuffer[L];
    const uint8_t* frequencyChanged[L];
    float* out[L];
};

// Lane kernels: render count output samples of every lane at factor 1, 2 or 4, update the
// block in place, write each lane's out buffer and fill stageBits. renderFmLanes8 uses AVX and
// may only be called when useAvxKernels is set.
void renderFmLanes4 (FmLaneBlock<4>& block, int count, int factor) noexcept;
void renderFmLanes8 (FmLaneBlock<8>& block, int count, int factor) noexcept;

// The most heard operators of a voice rendered together with others (see fmStepsTogether).
constexpr int kFmStepsTogetherHeard = 3;

// Whether a job may be rendered together with others of its count on the single-voice AVX path
// (renderFmJobsTogether): its voice runs at 4x, at most kFmStepsTogetherHeard of its operators
// are heard and none of those is modulated by another heard one, and its count is 1..256.
bool fmStepsTogether (const FmJob& job) noexcept;

// Renders size (2 or 3) jobs order[0..size) of one count, each satisfying fmStepsTogether,
// together in one pass of the single-voice AVX renderer. May only be called when useAvxKernels
// is set.
void renderFmJobsTogether (FmJob* jobs, const int* order, int size) noexcept;

// Whether job a sorts before job b: lower count first, then lower FM factor, then lower index.
bool fmJobLess (const FmJob* jobs, int a, int b) noexcept;

// A stretch of the order array rendered together: size jobs in a pass of lanes = 8 or 4 lanes
// (the lanes beyond size repeat the first job and their output is discarded), or on the
// single-voice path (lanes = 1): one job alone, or two or three together.
struct FmJobGroup
{
    int first = 0; // position in the order array
    int size = 0;
    int lanes = 0;
};

// The most samples a padded pass renders (the length of a voice's recorded block).
constexpr int kMaxPaddedFmSamples = 256;

// Orders the jobs (order receives job indices) and cuts them into groups: runs of equal count
// and factor, split into eights when avx is set, else into fours. With avx, a remainder of two
// to five jobs that all satisfy fmStepsTogether renders together in threes and twos. Otherwise a
// remainder of five jobs or more (with avx) or three or more (without) shares one padded pass of
// those lanes, which costs less than rendering them one by one (fewer where few operators are
// heard at 1x), and a smaller one goes to single jobs. Returns the number of groups written (at
// most kMaxFmJobs); jobCount is limited to 0..kMaxFmJobs.
int planFmJobGroups (const FmJob* jobs, int jobCount, int* order, bool avx, FmJobGroup* groups) noexcept;

// Renders every job (jobCount 0..kMaxFmJobs) into its out buffer; order is scratch space for
// at least jobCount ints.
void processFmJobs (FmJob* jobs, int jobCount, int* order) noexcept;
