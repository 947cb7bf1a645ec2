/*
 * Moves a part's parameters along a raised-cosine curve from timer ticks. start keeps both maps
 * and the start time, and each step takes its position from the clock, so late ticks do not
 * lengthen the morph.
 */
#include "processor/editing/ParameterRamp.h"

#include "processor/PluginProcessor.h"

#include <cmath>

ParameterRamp::ParameterRamp (OrvexSynthAudioProcessor* o) : owner (o) {}

ParameterRamp::~ParameterRamp()
{
    stopTimer();
}

float ParameterRamp::weight (float t) noexcept
{
    return 0.5f - 0.5f * std::cos (3.1415927f * t);
}

void ParameterRamp::start (int morphPart, std::map<juce::String, float> fromValues, std::map<juce::String, float> toValues)
{
    part = morphPart;
    from = std::move (fromValues);
    to = std::move (toValues);
    if (to.empty())
    {
        stopTimer();
        return;
    }
    startMs = clock();
    startTimer (kTickMs);
}

void ParameterRamp::stop()
{
    from.clear();
    to.clear();
    stopTimer();
}

void ParameterRamp::step()
{
    if (owner == nullptr)
    {
        stopTimer();
        return;
    }
    float t = static_cast<float> ((clock() - startMs) / kDurationMs);
    const bool done = t >= 1.0f;
    if (done)
        t = 1.0f;
    // At 250 ms t is 0.5 and the weight 0.5, so a value going from 0.2 to 0.6 stands at 0.4.
    const float w = weight (t);
    {
        // The morph stays on the part it started on, whichever part is edited now.
        const ScopedPartEdit edit (*owner, part);
        for (const auto& [identifier, target] : to)
        {
            const auto start = from.find (identifier);
            // A target without a starting value is skipped, on the last step too.
            if (start == from.end())
                continue;
            const float v = done ? target : start->second + (target - start->second) * w;
            owner->setParam (part, identifier, v, true);
        }
    }
    // Only after the loop, since stop empties the map being walked.
    if (done)
        stop();
}
