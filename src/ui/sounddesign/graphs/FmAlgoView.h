#pragma once

#include "ui/sounddesign/graphs/FmAlgoLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace OX4FmAlgo
{
// The edited part's FM algorithm as a diagram. Display only; its owner sets the inputs and asks
// for a rebuild, which repaints only when the diagram changed.
class View : public juce::Component, public juce::SettableTooltipClient
{
public:
    View();

    int algorithm = 0;
    std::array<float, 6> operatorLevels { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f };
    float feedback = 0.0f;

    bool rebuildLayout();
    const FmAlgoLayout& getLayout() const noexcept { return layout; }

    void resized() override;
    void paint (juce::Graphics&) override;

private:
    FmAlgoLayout layout;
};
} // namespace OX4FmAlgo
