// The block scheduler: plans every scheduled part's render steps at event times and arpeggiator
// steps, applies the events that touch more than one part on the audio thread, and renders the
// parts between those points on the part workers.

#include "processor/PluginProcessor.h"
#include "processor/audio/EmptyChainPass.h"

namespace
{
struct SegmentsContext
{
    OrvexSynthAudioProcessor* processor;
    PartRenderJob* const* jobs;
    int position;
    int next;
    bool firstApplied;
};

struct StepContext
{
    OrvexSynthAudioProcessor* processor;
    PartRenderJob* const* jobs;
};

// MIDI events of the block from the job's next unread one up to the given time.
int eventsUpTo (const PartRenderJob& job, int time) noexcept
{
    int count = 0;
    for (auto it = job.midiNext; it != job.midiEnd && (*it).samplePosition <= time; ++it)
        ++count;
    return count;
}

// The lengths of the job's current step and of the steps after it in the pass (before block
// step next) that have no events, up to kMaxStep samples in all: a window the part engine may
// render as one (see PartEngine::renderWindow). The current step alone while the effects chain
// has work to do, as the chain's samples may depend on how the part's samples come to it, and
// while the part's last step woke more than one voice, which the window would not outlast.
int windowSteps (const PartRenderJob& job, int next, int32_t* lengths) noexcept
{
    int s = job.currentSegment;
    lengths[0] = job.segments[s].length;
    if (job.engine->pool.stepAwakeCount > 1 || ! emptyChainPasses (job.engine->fx, job.fx))
        return 1;
    int steps = 1;
    int total = lengths[0];
    for (++s; s < job.segmentCount && job.segments[s].blockSegment < next; ++s)
    {
        const auto& segment = job.segments[s];
        if (segment.firstEvent != segment.endEvent || total + segment.length > PartRenderJob::kMaxStep)
            break;
        lengths[steps++] = segment.length;
        total += segment.length;
    }
    return steps;
}
} // namespace

void OrvexSynthAudioProcessor::renderPartStep (PartRenderJob& job) noexcept
{
    job.engine->renderSegment (job.renderLength, job.voiceMix[0]);
    renderPartOutput (job);
}

void OrvexSynthAudioProcessor::renderPartSegmentsJob (void* context, int j) noexcept
{
    auto& c = *static_cast<SegmentsContext*> (context);
    auto& job = *c.jobs[j];
    while (job.currentSegment < job.segmentCount && job.segments[job.currentSegment].blockSegment < c.next)
    {
        const auto& segment = job.segments[job.currentSegment];
        if (! (c.firstApplied && segment.blockSegment == c.position))
            for (int e = segment.firstEvent; e < segment.endEvent; ++e)
                c.processor->dispatchPartEvent (*job.engine, job.events[e]);
        int32_t lengths[PartRenderJob::kMaxStep];
        const int steps = windowSteps (job, c.next, lengths);
        job.currentSegment += job.engine->renderWindow (lengths, steps, job.voiceMix[0], job.renderLength);
        c.processor->renderPartOutput (job);
    }
}

void OrvexSynthAudioProcessor::renderPartBlockJob (void* context, int j) noexcept
{
    auto& c = *static_cast<StepContext*> (context);
    c.processor->renderPartStep (*c.jobs[j]);
}

void OrvexSynthAudioProcessor::runPartJobs (PartWorkers::JobFunction function, void* context, PartRenderJob* const* jobs,
                                            int count, bool parallel) noexcept
{
    int preferred[kNumParts];
    const int active = parallel ? partWorkers.getActiveWorkers() : 0;
    for (int j = 0; j < count; ++j)
        preferred[j] = jobs[j]->partIndex % (active + 1);
    if (active > 0)
        partWorkers.run (function, context, count, preferred);
    else
        for (int j = 0; j < count; ++j)
            function (context, j);
}

void OrvexSynthAudioProcessor::scheduleBlock (int first, int end) noexcept
{
    // The parts scheduled for the block, listed once: no other part takes a segment, so the
    // planning and render loops below visit these alone.
    int parts[kNumParts];
    int partCount = 0;
    for (int p = first; p < end; ++p)
        if (partJobs[(size_t) p].scheduled)
            parts[partCount++] = p;

    for (;;)
    {
        // Planning: each segment takes the parts whose cursor is within a sub-block of the
        // earliest cursor.
        int e = 0;
        PartRenderJob* examined[kNumParts];
        int examinedCount = 0;
        bool anyLeft = false;
        for (;;)
        {
            int m = std::numeric_limits<int>::max();
            for (int i = 0; i < partCount; ++i)
            {
                const auto& job = partJobs[(size_t) parts[i]];
                if (job.scheduled && job.cursor < job.numSamples)
                    m = juce::jmin (m, job.cursor);
            }
            if (m == std::numeric_limits<int>::max())
                break;
            anyLeft = true;

            examinedCount = 0;
            bool fits = e <= 255;
            for (int i = 0; i < partCount; ++i)
            {
                auto& job = partJobs[(size_t) parts[i]];
                if (! job.scheduled || job.cursor >= job.numSamples || job.cursor >= m + job.subBlock)
                    continue;
                examined[examinedCount++] = &job;
                if (job.segmentCount > 255 || 2 + 2 * eventsUpTo (job, job.cursor) + job.eventCount > PartRenderJob::kMaxEvents)
                    fits = false;
            }
            if (! fits)
                break;

            auto& block = blockPlan[(size_t) e];
            block.partCount = 0;
            block.hasGlobalEvents = false;
            for (int i = 0; i < examinedCount; ++i)
            {
                auto& job = *examined[i];
                auto& segment = job.segments[job.segmentCount++];
                segment.firstEvent = job.eventCount;
                segment.length = processPartEvents (job);
                segment.endEvent = job.eventCount;
                segment.blockSegment = e;
                segment.hasGlobalEvents = false;
                for (int ev = segment.firstEvent; ev < segment.endEvent; ++ev)
                    segment.hasGlobalEvents = segment.hasGlobalEvents || job.events[ev].isGlobal();
                block.hasGlobalEvents = block.hasGlobalEvents || segment.hasGlobalEvents;
                block.parts[block.partCount++] = (int8_t) job.partIndex;
                job.cursor += segment.length;
            }
            ++e;
        }
        if (! anyLeft)
            return;

        const bool parallel = partWorkers.getActiveWorkers() > 0;
        if (e == 0)
        {
            // An event-dense step: its events are applied at once and the parts render one step.
            for (int i = 0; i < examinedCount; ++i)
            {
                auto& job = *examined[i];
                job.dispatchNow = true;
                job.renderLength = processPartEvents (job);
                job.dispatchNow = false;
                job.cursor += job.renderLength;
            }
            StepContext context { this, examined };
            runPartJobs (&OrvexSynthAudioProcessor::renderPartBlockJob, &context, examined, examinedCount, parallel);
            continue;
        }

        for (int position = 0; position < e;)
        {
            int next = position + 1;
            while (next < e && ! blockPlan[(size_t) next].hasGlobalEvents)
                ++next;

            const auto& block = blockPlan[(size_t) position];
            if (block.hasGlobalEvents)
                for (int i = 0; i < block.partCount; ++i)
                {
                    auto& job = partJobs[(size_t) block.parts[i]];
                    for (int s = job.currentSegment; s < job.segmentCount; ++s)
                        if (job.segments[s].blockSegment == position)
                        {
                            for (int ev = job.segments[s].firstEvent; ev < job.segments[s].endEvent; ++ev)
                                dispatchPartEvent (*job.engine, job.events[ev]);
                            break;
                        }
                }

            PartRenderJob* jobs[kNumParts];
            int count = 0;
            for (int i = 0; i < partCount; ++i)
            {
                auto& job = partJobs[(size_t) parts[i]];
                if (job.currentSegment < job.segmentCount && job.segments[job.currentSegment].blockSegment < next)
                    jobs[count++] = &job;
            }
            SegmentsContext context { this, jobs, position, next, block.hasGlobalEvents };
            runPartJobs (&OrvexSynthAudioProcessor::renderPartSegmentsJob, &context, jobs, count, parallel);
            position = next;
        }

        for (int i = 0; i < partCount; ++i)
        {
            auto& job = partJobs[(size_t) parts[i]];
            job.segmentCount = 0;
            job.currentSegment = 0;
            job.eventCount = 0;
        }
    }
}
