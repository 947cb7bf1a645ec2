#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <map>

class OrvexSynthAudioProcessor;

// Moves continuous parameters of one part from where they were to a new sound over 500 ms on a
// raised-cosine curve, one publication per 33 ms step, ending exactly on the targets.
class ParameterRamp : private juce::Timer
{
public:
    static constexpr int kTickMs = 33;
    static constexpr double kDurationMs = 500.0;

    explicit ParameterRamp (OrvexSynthAudioProcessor* owner);
    ~ParameterRamp() override;

    // Starts a morph of the part from `from` to `to` (both by identifier); an empty target map
    // only stops the ramp.
    void start (int part, std::map<juce::String, float> from, std::map<juce::String, float> to);
    // Ends any running morph where it is.
    void stop();

    bool isRunning() const noexcept { return ! to.empty(); }
    // One morph step (the timer's callback).
    void step();

    // The high-resolution millisecond clock of the morph; tests substitute their own.
    void setClock (std::function<double()> newClock) { clock = std::move (newClock); }

    // The curve 0.5 - 0.5 cos(pi t) in single precision.
    static float weight (float t) noexcept;

private:
    void timerCallback() override { step(); }

    OrvexSynthAudioProcessor* owner;
    std::map<juce::String, float> from;
    std::map<juce::String, float> to;
    double startMs = 0.0;
    int part = 0;
    std::function<double()> clock = [] { return juce::Time::getMillisecondCounterHiRes(); };
};
