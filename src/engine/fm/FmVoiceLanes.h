#pragma once

// The AVX renderer of one voice's recorded block. Shared with the AVX file: declarations only.

struct FMVoice;
struct FmJob;
struct FmJobPlan;

// Samples rendered per call: the length of a voice's recorded block.
constexpr int kFmVoiceChunk = 256;

// The feedback amounts of operators 1 and 2 (the only ones that move) at samples [begin,
// begin + n) of job, as its feedback offsets set them; the voice's offset and amounts end as
// renderJob leaves them.
void recordFeedback (FMVoice& v, const FmJob& job, int begin, int n, float (&feedback)[2][kFmVoiceChunk]) noexcept;

// Whether every feedback offset of job equals the voice's present one (none of them NaN), so that
// recordFeedback would record the voice's present amounts at every sample and change nothing.
bool feedbackOffsetHolds (const FMVoice& v, const FmJob& job) noexcept;

// Renders samples [begin, begin + count) of job (count 1..kFmVoiceChunk) into its out buffer
// with the six operators side by side in the lanes of one AVX register. feedback[0] and [1] hold
// the feedback amounts of operators 1 and 2 at each of the samples; the decimators must be
// primed. Advances the voice exactly as nextSample would sample by sample. May only be called
// when useAvxKernels is set.
void renderFmVoiceLanes8 (FMVoice& v, const FmJob& job, int begin, int count, const FmJobPlan& plan,
                          const float (&feedback)[2][kFmVoiceChunk]) noexcept;

// Where a voice's feedback amounts of operators 1 and 2 lie for a block: the amount of operator
// k + 1 at sample i is amount[k][i x stride] (stride 0 where one amount holds the whole block).
struct FmFeedbackAmounts
{
    const float* amount[2];
    int stride;
};

// Renders size (2 or 3) jobs of one count (1..kFmVoiceChunk) together into their out buffers,
// each as renderFmVoiceLanes8 would alone: their voices run at 4x, with 1 to 3 operators heard
// and none of them modulated by another heard one (see fmStepsTogether), primed decimators.
// plans[v] (its routing alone: the increments are taken from the operators) and feedback[v]
// belong to jobs[v]. May only be called when useAvxKernels is set.
void renderFmVoiceGroup8 (const FmJob* const* jobs, int size, const FmJobPlan* plans,
                          const FmFeedbackAmounts* feedback) noexcept;
