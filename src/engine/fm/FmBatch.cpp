#include "engine/fm/FmBatch.h"

#include <algorithm>

#include "engine/fm/FMVoice.h"
#include "engine/core/KernelSelection.h"

namespace
{
constexpr uint32_t kAllOnes = 0xFFFFFFFFu;

uint32_t maskOf (bool b) noexcept
{
    return b ? kAllOnes : 0u;
}

bool sameShape (const FmJob& a, const FmJob& b) noexcept
{
    return a.count == b.count && a.voice->oversampling == b.voice->oversampling;
}

// Copies a voice into lane l of a block, after priming its decimators as nextSample would.
template <int L>
void loadLane (FmLaneBlock<L>& b, int l, const FmJob& job) noexcept
{
    FMVoice& v = *job.voice;
    v.primeDecimators();

    const uint8_t* row = kFmAlgorithms[v.algorithm];
    int carriers = 0;
    for (int j = 0; j < kFmOperatorCount; ++j)
    {
        const FmOperator& op = v.ops[j];
        b.phase[j][l] = op.phase;
        b.sampleRate[j][l] = op.sampleRate;
        for (int k = 0; k < 8; ++k)
            b.history[j][k][l] = op.history[(op.writePos + k) & 7];
        b.ratio[j][l] = op.ratio;
        b.fixedHz[j][l] = op.fixedHz;
        b.level[j][l] = op.level;
        b.feedbackAmount[j][l] = op.feedbackAmount;
        b.noteFreq[j][l] = op.noteFreq;
        b.envLevel[j][l] = op.env.level;
        b.attackCoef[j][l] = op.env.attackCoef;
        b.decayCoef[j][l] = op.env.decayCoef;
        b.sustain[j][l] = op.env.sustain;
        b.releaseCoef[j][l] = op.env.releaseCoef;
        b.lastOut[j][l] = v.lastOut[j];
        b.fixedMask[j][l] = maskOf (op.fixed);
        b.averageTwoMask[j][l] = maskOf (op.averageTwo);
        b.carrierMask[j][l] = maskOf (fmIsCarrier (v.algorithm, j));
        for (int s = 0; s < 4; ++s)
            b.stageMask[s][j][l] = maskOf (op.env.state == s + 1);
        for (int k = 0; k < kFmOperatorCount; ++k)
            b.modulatorMask[j][k][l] = maskOf (((row[j] >> k) & 1u) != 0);
        carriers += fmIsCarrier (v.algorithm, j) ? 1 : 0;
    }
    b.outputScale[l] = kFmCarrierScale[carriers];
    b.feedbackMod[l] = v.feedbackMod;
    b.feedback[l] = v.feedback;
    b.secondStage[0][l] = v.secondStage.stateA1;
    b.secondStage[1][l] = v.secondStage.stateA2;
    b.secondStage[2][l] = v.secondStage.stateB1;
    b.secondStage[3][l] = v.secondStage.stateB2;
    b.secondStage[4][l] = v.secondStage.delayedB;
    b.firstStage[0][l] = v.firstStageA;
    b.firstStage[1][l] = v.firstStageB;
    b.firstStage[2][l] = v.firstStageDelay;
    b.frequency[l] = job.frequency;
    b.feedbackModBuffer[l] = job.feedbackModBuffer;
    b.frequencyChanged[l] = job.frequencyChanged;
    b.out[l] = job.out;
}

// Copies lane l back into its voice after the kernel rendered count samples at factor.
template <int L>
void storeLane (const FmLaneBlock<L>& b, int l, const FmJob& job, int factor) noexcept
{
    FMVoice& v = *job.voice;
    const int count = job.count > 0 ? job.count : 0;
    for (int j = 0; j < kFmOperatorCount; ++j)
    {
        FmOperator& op = v.ops[j];
        op.phase = b.phase[j][l];
        for (int k = 0; k < 8; ++k)
            op.history[k] = b.history[j][k][l];
        op.writePos = (factor * count) & 7;
        op.noteFreq = b.noteFreq[j][l];
        op.feedbackAmount = b.feedbackAmount[j][l];
        op.env.level = b.envLevel[j][l];
        int state = Envelope::Idle;
        for (int s = 0; s < 4; ++s)
            if ((b.stageBits[s][j] >> l) & 1)
            {
                state = s + 1;
                break;
            }
        op.env.state = state;
        v.lastOut[j] = b.lastOut[j][l];
    }
    v.feedbackMod = b.feedbackMod[l];
    v.secondStage.stateA1 = b.secondStage[0][l];
    v.secondStage.stateA2 = b.secondStage[1][l];
    v.secondStage.stateB1 = b.secondStage[2][l];
    v.secondStage.stateB2 = b.secondStage[3][l];
    v.secondStage.delayedB = b.secondStage[4][l];
    v.firstStageA = b.firstStage[0][l];
    v.firstStageB = b.firstStage[1][l];
    v.firstStageDelay = b.firstStage[2][l];
    if (count > 0)
        v.lastOutput = job.out[count - 1];
}

// The smallest remainder of a run (after its full groups) that is cheaper as one padded pass than
// as single jobs. Measured with the FM benchmark (48 kHz, 1x and 4x): without AVX a single job
// costs a little over half of a four-lane pass at 1x and about two fifths of one at 4x, so from
// three jobs on the padded four-lane pass is cheaper. With AVX a single job renders its six
// operators side by side in one register and costs about a quarter of an eight-lane pass (which
// costs as much as a four-lane one), so up to four jobs stay single and from five on they share
// a padded eight-lane pass.
constexpr int kPadFrom = 3;
constexpr int kPadEightFrom = 5;

// At 1x a pass whose lanes have at most three operators sounding skips the others' sines in every
// lane. Measured with the FM benchmark on the default sound's three pairs: a padded four-lane
// pass costs about as much as one single job, so from two such jobs on it is cheaper; an
// eight-lane pass costs about two single jobs, so from three on.
constexpr int kFewOperators = 3;
constexpr int kPadFewOperatorsFrom = 2;
constexpr int kPadEightFewOperatorsFrom = 3;

// With AVX, jobs that may be rendered together (fmStepsTogether) go in twos and threes through
// the single-voice renderer up to five of them, and from six on share a padded eight-lane pass.
// Measured with the FM benchmark on the default sound's three pairs at 4x: two together cost
// about 1.4 times one alone, three together 2.1 times, an eight-lane pass 4.3 times (so five are
// cheaper as three and two, six as a padded pass than as two threes).
constexpr int kPadEightFromTogether = 6;

// The operators heard in any of the jobs order[first, end) (see fmOperatorSounds).
int soundingOperators (const FmJob* jobs, const int* order, int first, int end) noexcept
{
    int count = 0;
    for (int j = 0; j < kFmOperatorCount; ++j)
    {
        bool sounds = false;
        for (int i = first; i < end && ! sounds; ++i)
            sounds = fmOperatorSounds (jobs[order[i]].voice->ops[j].level);
        count += sounds ? 1 : 0;
    }
    return count;
}

// Whether every job of order[first, end) may be rendered together with others (fmStepsTogether).
bool allStepTogether (const FmJob* jobs, const int* order, int first, int end) noexcept
{
    for (int i = first; i < end; ++i)
        if (! fmStepsTogether (jobs[order[i]]))
            return false;
    return true;
}

// size jobs in a pass of L lanes; the lanes beyond size render the first job again into a
// scratch buffer and are not copied back.
template <int L>
void renderGroup (FmJob* jobs, const int* order, int size) noexcept
{
    FmLaneBlock<L> block;
    float discarded[kMaxPaddedFmSamples];
    for (int l = 0; l < L; ++l)
    {
        loadLane (block, l, jobs[order[l < size ? l : 0]]);
        if (l >= size)
            block.out[l] = discarded;
    }

    const FmJob& lead = jobs[order[0]];
    const int count = lead.count > 0 ? lead.count : 0;
    const int factor = lead.voice->oversampling;
    if constexpr (L == 8)
        renderFmLanes8 (block, count, factor);
    else
        renderFmLanes4 (block, count, factor);

    for (int l = 0; l < size; ++l)
        storeLane (block, l, jobs[order[l]], factor);
}
} // namespace

bool fmJobLess (const FmJob* jobs, int a, int b) noexcept
{
    const FmJob& ja = jobs[a];
    const FmJob& jb = jobs[b];
    if (ja.count != jb.count)
        return ja.count < jb.count;
    if (ja.voice->oversampling != jb.voice->oversampling)
        return ja.voice->oversampling < jb.voice->oversampling;
    return a < b;
}

int planFmJobGroups (const FmJob* jobs, int jobCount, int* order, bool avx, FmJobGroup* groups) noexcept
{
    const int n = std::clamp (jobCount, 0, kMaxFmJobs);
    bool uniform = true;
    for (int i = 0; i < n; ++i)
    {
        order[i] = i;
        uniform = uniform && sameShape (jobs[i], jobs[0]);
    }
    if (! uniform)
        std::sort (order, order + n, [jobs] (int a, int b) { return fmJobLess (jobs, a, b); });

    int groupCount = 0;
    auto addGroups = [&] (int& pos, int end, int size) {
        for (; end - pos >= size; pos += size)
            groups[groupCount++] = { pos, size, size };
    };
    for (int runStart = 0; runStart < n;)
    {
        int runEnd = runStart + 1;
        while (runEnd < n && sameShape (jobs[order[runEnd]], jobs[order[runStart]]))
            ++runEnd;
        int pos = runStart;
        const FmJob& lead = jobs[order[runStart]];
        const bool padding = lead.count > 0 && lead.count <= kMaxPaddedFmSamples;
        const int lanes = avx ? 8 : 4;
        addGroups (pos, runEnd, lanes);
        const int rest = runEnd - pos;
        int padFrom = avx ? kPadEightFrom : kPadFrom;
        const int padFewFrom = avx ? kPadEightFewOperatorsFrom : kPadFewOperatorsFrom;
        if (lead.voice->oversampling == 1 && rest >= padFewFrom
            && soundingOperators (jobs, order, pos, runEnd) <= kFewOperators)
            padFrom = padFewFrom;
        if (avx && rest >= 2 && rest < kPadEightFromTogether && allStepTogether (jobs, order, pos, runEnd))
        {
            // Threes, and a last four or two as twos.
            while (pos < runEnd)
            {
                const int size = runEnd - pos == 2 || runEnd - pos == 4 ? 2 : 3;
                groups[groupCount++] = { pos, size, 1 };
                pos += size;
            }
        }
        else if (padding && rest >= padFrom)
        {
            groups[groupCount++] = { pos, rest, lanes };
            pos = runEnd;
        }
        addGroups (pos, runEnd, 1);
        runStart = runEnd;
    }
    return groupCount;
}

void processFmJobs (FmJob* jobs, int jobCount, int* order) noexcept
{
    FmJobGroup groups[kMaxFmJobs];
    const int groupCount = planFmJobGroups (jobs, jobCount, order, useAvxKernels, groups);
    for (int g = 0; g < groupCount; ++g)
    {
        const int* lanes = order + groups[g].first;
        switch (groups[g].lanes)
        {
            case 8:
                renderGroup<8> (jobs, lanes, groups[g].size);
                break;
            case 4:
                renderGroup<4> (jobs, lanes, groups[g].size);
                break;
            default:
                if (groups[g].size > 1)
                    renderFmJobsTogether (jobs, lanes, groups[g].size);
                else if (jobs[lanes[0]].count > 0)
                    jobs[lanes[0]].voice->renderJob (jobs[lanes[0]]);
                break;
        }
    }
}
