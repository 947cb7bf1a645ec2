#pragma once

#include "ui/sounddesign/graphs/SectionGraphModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace OX4Graph
{
// What a graph reports; each optional. A drag is one edit: begin at its first change of value,
// end at the release.
struct SectionGraphCallbacks
{
    std::function<void()> onDragBegin;
    std::function<void (int handle, juce::Point<float> position)> onDrag;
    std::function<void()> onDragEnd;
    std::function<void (int handle)> onReset;
    std::function<juce::String (int handle)> handleLabel;
};

// The small graph of a section: a model of normalised curves, grid lines, markers and handles
// drawn in a well, in one of four styles. Handles can be dragged (Shift for one sixth of the
// speed) and reset with a double-click; the graph never touches a parameter itself, its owner
// turns the callbacks into writes and gives it a new model.
class SectionGraph : public juce::Component, public juce::TooltipClient
{
public:
    enum Style { envelope = 0, filterResponse = 1, eqResponse = 2, plainCurve = 3 };
    static constexpr float kInset = 9.0f;
    static constexpr float kHitRadius = 12.0f;

    explicit SectionGraph (int style);
    ~SectionGraph() override;

    void setModel (SectionGraphModel newModel);
    const SectionGraphModel& getModel() const noexcept { return model; }
    // Stores the marker and repaints when any value changed.
    void setLiveMarker (const SectionGraphLiveMarker& marker);
    const SectionGraphLiveMarker& getLiveMarker() const noexcept { return liveMarker; }
    void setCallbacks (SectionGraphCallbacks newCallbacks);

    // The handle drawn nearest to a point within 12 pixels (the later one on a tie), or -1.
    int handleAt (juce::Point<float> point) const;
    juce::Point<float> toScreen (juce::Point<float> normalised) const;
    int getHoveredHandle() const noexcept { return hoveredHandle; }
    int getDragHandle() const noexcept { return dragHandle; }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    juce::String getTooltip() override;

private:
    void updateHover (juce::Point<float> point);
    float plotWidth() const noexcept { return juce::jmax ((float) getWidth() - 2.0f * kInset, 0.0f); }
    float plotHeight() const noexcept { return juce::jmax ((float) getHeight() - 2.0f * kInset, 0.0f); }
    juce::Path curvePath() const;
    void paintGrid (juce::Graphics&) const;
    void paintPlainCurveExtras (juce::Graphics&, float alpha) const;
    void paintLiveMarker (juce::Graphics&, float alpha) const;
    void paintHandles (juce::Graphics&, float alpha) const;

    int style;
    SectionGraphModel model;
    SectionGraphLiveMarker liveMarker;
    SectionGraphCallbacks callbacks;
    int hoveredHandle = -1;
    int dragHandle = -1;
    bool dragMoved = false;
    bool fineDrag = false;
    juce::Point<float> dragStartMouse, dragStartValue, dragValue;
};
} // namespace OX4Graph
