#pragma once

#include "ui/editor/status/MeterMath.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The 12-segment level meter of the instrument's main output, with its own 33 ms timer. While
// the meter is not showing it reads the level only once a second.
class OutputMeter : public juce::Component,
                    private juce::Timer
{
public:
    static constexpr int kTickMs = 33;

    OutputMeter();
    ~OutputMeter() override;

    // The current linear level; empty reads as silence.
    std::function<float()> levelSource;

    void start() { startTimer (kTickMs); }
    const OX4Meter::PeakHold& getState() const noexcept { return state; }

    void paint (juce::Graphics& g) override;

    // One tick of the timer (public for the benchmark and tests).
    void tick();

private:
    void timerCallback() override { tick(); }

    OX4Meter::PeakHold state;
    int hiddenTicks = 0;
};
