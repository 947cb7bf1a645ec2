/*
 * Paints a normalised graph model and lets the user drag its handles. Model coordinates run 0..1
 * with y upwards; toScreen converts them both for painting and for hit testing, so the two agree.
 * A drag reports each new position through callbacks and does not write to the model, so the
 * handle moves only once the owner passes in a new model. onDragBegin and onDragEnd bracket each
 * edit, and a plain click that moves nothing opens no bracket.
 */
#include "ui/sounddesign/graphs/SectionGraph.h"

#include "ui/foundation/Fonts.h"
#include "ui/foundation/LookColours.h"
#include "ui/foundation/Plates.h"
#include "ui/sounddesign/graphs/EffectCurves.h"

namespace OX4Graph
{
namespace
{
const juce::Colour kGrid (0x0fffffff);
const juce::Colour kMarker (0xffe6a04c);
const juce::Colour kRing (0xff13161a);

void drawDot (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour, float alpha)
{
    const auto square = juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (centre);
    // The glow goes beneath the disc, and the ring comes last so that it stays visible on top of
    // both.
    drawRectGlow (g, square, radius, colour, alpha);
    g.setColour (colour.withMultipliedAlpha (alpha));
    g.fillEllipse (square);
    g.setColour (kRing.withAlpha (0.7f * alpha));
    g.drawEllipse (square, 1.0f);
}
} // namespace

SectionGraph::SectionGraph (int s) : style (s)
{
    setOpaque (false);
    // Without a drag callback the graph lets clicks pass to the component behind it; setCallbacks
    // turns them on.
    setInterceptsMouseClicks (false, false);
}

SectionGraph::~SectionGraph()
{
    // A begun edit is always closed, also when the graph goes away mid-drag.
    if (dragHandle >= 0 && dragMoved && callbacks.onDragEnd)
        callbacks.onDragEnd();
}

void SectionGraph::setModel (SectionGraphModel newModel)
{
    // A drag in progress survives a new model, because mouseDrag works from dragStartValue and not
    // from the handles.
    model = std::move (newModel);
    repaint();
}

void SectionGraph::setLiveMarker (const SectionGraphLiveMarker& marker)
{
    // Repeating the same marker causes no repaint.
    if (marker == liveMarker)
        return;
    liveMarker = marker;
    repaint();
}

void SectionGraph::setCallbacks (SectionGraphCallbacks newCallbacks)
{
    callbacks = std::move (newCallbacks);
    setInterceptsMouseClicks (callbacks.onDrag != nullptr, false);
}

juce::Point<float> SectionGraph::toScreen (juce::Point<float> p) const
{
    // The y axis is flipped: p.y = 1 lands at the top of the plot, kInset below the component's
    // edge, and 0 at the bottom.
    return { kInset + plotWidth() * p.x, kInset + plotHeight() - plotHeight() * p.y };
}

int SectionGraph::handleAt (juce::Point<float> point) const
{
    int best = -1;
    float bestDistance = kHitRadius;
    for (int i = 0; i < (int) model.handles.size(); ++i)
    {
        const float distance = toScreen (model.handles[(size_t) i]).getDistanceFrom (point);
        // The radius shrinks to the nearest handle so far. Equal distances go to the later handle,
        // which is also the one painted on top.
        if (distance <= bestDistance)
        {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

void SectionGraph::updateHover (juce::Point<float> point)
{
    // Without onDrag the handles are not painted, so none may react to the mouse either.
    const int handle = callbacks.onDrag ? handleAt (point) : -1;
    if (handle == hoveredHandle)
        return;
    hoveredHandle = handle;
    setMouseCursor (handle >= 0 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void SectionGraph::mouseMove (const juce::MouseEvent& e)
{
    // The hover stays fixed during a drag, even if the pointer passes over another handle.
    if (dragHandle < 0)
        updateHover (e.position);
}

void SectionGraph::mouseExit (const juce::MouseEvent&)
{
    // A point far outside the plot matches no handle and so clears the hover.
    if (dragHandle < 0)
        updateHover ({ -1000.0f, -1000.0f });
}

void SectionGraph::mouseDown (const juce::MouseEvent& e)
{
    if (! callbacks.onDrag || ! isEnabled())
        return;
    const int handle = handleAt (e.position);
    if (handle < 0)
        return;
    dragHandle = handle;
    fineDrag = e.mods.isShiftDown();
    // onDragBegin waits for the first real movement, which mouseDrag detects.
    dragMoved = false;
    dragStartMouse = e.position;
    dragStartValue = dragValue = model.handles[(size_t) handle];
    hoveredHandle = handle;
    repaint();
}

void SectionGraph::mouseDrag (const juce::MouseEvent& e)
{
    if (dragHandle < 0)
        return;
    if (e.mods.isShiftDown() != fineDrag)
    {
        // Re-anchored, so pressing or releasing Shift never makes the handle jump.
        dragStartValue = dragValue;
        dragStartMouse = e.position;
        fineDrag = e.mods.isShiftDown();
    }
    const float pw = plotWidth(), ph = plotHeight();
    // Guards the divisions below when the component is too small to have a plot area.
    if (pw < 1.0f || ph < 1.0f)
        return;
    const float scale = fineDrag ? 1.0f / 6.0f : 1.0f;
    // Computed from the anchor rather than from the previous event, so the handle stays tied to
    // the pointer after being clamped at an edge. With Shift, 60 pixels of mouse travel move the
    // handle by 10. Screen y grows downwards, hence the minus.
    const juce::Point<float> point { juce::jlimit (0.0f, 1.0f, dragStartValue.x + (e.position.x - dragStartMouse.x) * scale / pw),
                                     juce::jlimit (0.0f, 1.0f, dragStartValue.y - (e.position.y - dragStartMouse.y) * scale / ph) };
    if (! dragMoved)
    {
        // Movement that clamping cancels, such as pushing a handle further into the edge, does not
        // open an edit.
        if (point == dragStartValue)
            return;
        dragMoved = true;
        if (callbacks.onDragBegin)
            callbacks.onDragBegin();
    }
    dragValue = point;
    callbacks.onDrag (dragHandle, point);
    repaint();
}

void SectionGraph::mouseUp (const juce::MouseEvent& e)
{
    if (dragHandle >= 0)
    {
        const bool moved = dragMoved;
        // The drag state is cleared before onDragEnd runs, so the callback finds the graph idle
        // and the destructor cannot close the same edit twice.
        dragHandle = -1;
        dragMoved = false;
        if (moved && callbacks.onDragEnd)
            callbacks.onDragEnd();
        repaint();
    }
    // The hover was frozen during the drag, so it is brought up to date with the pointer.
    updateHover (e.position);
}

void SectionGraph::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (! callbacks.onDrag || ! callbacks.onReset)
        return;
    const int handle = handleAt (e.position);
    if (handle < 0)
        return;
    // A reset is a complete edit of its own, with the same begin and end calls as a drag.
    if (callbacks.onDragBegin)
        callbacks.onDragBegin();
    callbacks.onReset (handle);
    if (callbacks.onDragEnd)
        callbacks.onDragEnd();
    repaint();
}

juce::String SectionGraph::getTooltip()
{
    return hoveredHandle >= 0 && callbacks.handleLabel ? callbacks.handleLabel (hoveredHandle) : juce::String();
}

juce::Path SectionGraph::curvePath() const
{
    juce::Path path;
    const auto& c = model.curve;
    if (style == envelope && c.size() == 5)
    {
        const auto p0 = toScreen (c[0]), p1 = toScreen (c[1]), p2 = toScreen (c[2]), p3 = toScreen (c[3]), p4 = toScreen (c[4]);
        path.startNewSubPath (p0);
        path.lineTo (p1);
        // The control point lies 15 % along the segment at the end height, so the curve changes
        // quickly at first and then flattens out. For a segment 100 pixels wide it is 15 pixels
        // in.
        path.quadraticTo (p1.x + 0.15f * (p2.x - p1.x), p2.y, p2.x, p2.y);
        path.lineTo (p3);
        path.quadraticTo (p3.x + 0.15f * (p4.x - p3.x), p4.y, p4.x, p4.y);
        return path;
    }
    // front() needs a non-empty curve; paint returns before this with fewer than two points.
    path.startNewSubPath (toScreen (c.front()));
    for (size_t i = 1; i < c.size(); ++i)
        path.lineTo (toScreen (c[i]));
    return path;
}

void SectionGraph::paintGrid (juce::Graphics& g) const
{
    const float pw = plotWidth(), ph = plotHeight();
    const auto vertical = [&] (float x) {
        if (ph > 0.0f)
            g.fillRect ((int) (kInset + pw * x), (int) kInset, 1, (int) ph);
    };
    const auto horizontal = [&] (float y) {
        if (pw > 0.0f)
            g.fillRect ((int) kInset, (int) (kInset + ph - ph * y), (int) pw, 1);
    };
    g.setColour (kGrid);
    if (style == filterResponse || style == eqResponse)
    {
        for (const float hz : { 100.0f, 1000.0f, 10000.0f })
            vertical (freqToNorm (hz));
        // On the equaliser's scale of -24..+24 dB, 0.5 is the 0 dB line.
        horizontal (style == eqResponse ? 0.5f : 0.6f);
    }
    else if (style == plainCurve)
    {
        for (const float x : model.verticalLines)
            vertical (x);
        for (const float y : model.horizontalLines)
            horizontal (y);
    }
    else
    {
        g.fillRect ((int) kInset, (int) kInset, (int) pw, 1);
        g.fillRect ((int) kInset, (int) (kInset + ph), (int) pw, 1);
    }
}

void SectionGraph::paintPlainCurveExtras (juce::Graphics& g, float alpha) const
{
    const juce::PathStrokeType thin (1.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    if (model.referenceCurve.size() >= 2)
    {
        juce::Path reference;
        reference.startNewSubPath (toScreen (model.referenceCurve.front()));
        for (size_t i = 1; i < model.referenceCurve.size(); ++i)
            reference.lineTo (toScreen (model.referenceCurve[i]));
        g.setColour (juce::Colours::white.withAlpha (0.45f * alpha));
        g.strokePath (reference, thin);
    }
    for (const auto& stem : model.stems)
    {
        const auto top = toScreen ({ stem.x, stem.y });
        // Stems start at the model's baseline, so one whose y lies below it points downwards.
        const auto base = toScreen ({ stem.x, model.baselineY });
        g.setColour (stem.highlighted ? juce::Colours::white.withAlpha (0.55f * alpha) : LookColours::kAccent.withAlpha (alpha));
        g.drawLine ({ base, top }, 1.6f);
        g.fillEllipse (juce::Rectangle<float> (4.0f, 4.0f).withCentre (top));
    }
    if (model.label.isNotEmpty())
    {
        g.setColour (LookColours::kMainText.withAlpha (0.7f));
        g.setFont (makeRegularFont (9.0f));
        g.drawText (model.label, juce::Rectangle<int> (7, 3, juce::jmax (getWidth() - 14, 0), 13),
                    juce::Justification::centredRight, false);
    }
}

void SectionGraph::paintLiveMarker (juce::Graphics& g, float alpha) const
{
    if (liveMarker.kind == 0)
        return;
    const float ph = plotHeight();
    const float c = toScreen ({ liveMarker.x1, 0.0f }).x;
    if (liveMarker.kind == 2)
    {
        g.setColour (kMarker.withAlpha (0.22f * alpha));
        g.drawLine (c, kInset, c, kInset + ph, 5.4f);
        g.setColour (kMarker.withAlpha (alpha));
        g.drawLine (c, kInset, c, kInset + ph, 1.8f);
    }
    else if (liveMarker.kind == 1)
    {
        const auto point = toScreen ({ liveMarker.x1, liveMarker.y1 });
        g.setColour (kMarker.withAlpha (0.35f * alpha));
        g.drawLine (c, point.y, c, kInset + ph, 1.0f);
        drawDot (g, point, 4.5f, kMarker, alpha);
    }
    else if (liveMarker.kind == 3)
    {
        const float b = toScreen ({ liveMarker.x2, 0.0f }).x;
        g.setColour (kMarker.withAlpha (0.06f * alpha));
        // At least one pixel wide, so the band does not vanish when both points meet at level 0.
        g.fillRect (juce::Rectangle<float> (juce::jmin (b, c), kInset, juce::jmax (std::abs (b - c), 1.0f), ph));
        drawDot (g, toScreen ({ liveMarker.x1, liveMarker.y1 }), 4.5f, kMarker, alpha);
        drawDot (g, toScreen ({ liveMarker.x2, liveMarker.y2 }), 4.5f, kMarker, alpha);
    }
}

void SectionGraph::paintHandles (juce::Graphics& g, float alpha) const
{
    for (int i = 0; i < (int) model.handles.size(); ++i)
    {
        const float radius = i == dragHandle ? 6.5f : i == hoveredHandle ? 5.5f : 4.0f;
        drawDot (g, toScreen (model.handles[(size_t) i]), radius, LookColours::kAccent, alpha);
    }
    const int shown = dragHandle >= 0 ? dragHandle : hoveredHandle;
    if (shown >= 0 && callbacks.handleLabel)
    {
        g.setColour (LookColours::kMainText.withAlpha (0.9f));
        g.setFont (makeRegularFont (9.5f));
        g.drawText (callbacks.handleLabel (shown), juce::Rectangle<int> (7, 3, juce::jmax (getWidth() - 7, 0), 13),
                    juce::Justification::centredLeft, false);
    }
}

void SectionGraph::paint (juce::Graphics& g)
{
    // An inactive model dims the curve, markers and handles, while the well, grid and texts keep
    // their strength.
    const float alpha = model.active ? 1.0f : 0.35f;
    drawInsetWell (g, getLocalBounds().toFloat(), 6.0f, 2.0f, 4.4f, 1.0f);
    paintGrid (g);
    if (style == plainCurve)
        paintPlainCurveExtras (g, alpha);
    // With fewer than two points neither markers nor handles are painted, but stems and label
    // already are.
    if (model.curve.size() < 2)
        return;

    const auto path = curvePath();
    auto fill = path;
    const float baseline = toScreen ({ 0.0f, model.baselineY }).y;
    // Closing the outline along the baseline fills the area between the two: with a baseline of
    // 0.5, boosts fill down and cuts fill up to the middle.
    fill.lineTo (toScreen (model.curve.back()).x, baseline);
    fill.lineTo (toScreen (model.curve.front()).x, baseline);
    fill.closeSubPath();
    g.setColour (LookColours::kAccent.withAlpha (0.12f * alpha));
    g.fillPath (fill);
    drawPathGlow (g, path, 1.5f, LookColours::kAccent, alpha);
    g.setColour (LookColours::kAccent.withAlpha (alpha));
    g.strokePath (path, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // A negative markerX means no marker.
    if (model.markerX >= 0.0f)
    {
        g.setColour (LookColours::kAccent.withAlpha (0.35f * alpha));
        g.fillRect (juce::Rectangle<float> (toScreen ({ model.markerX, 0.0f }).x, kInset, 1.0f, plotHeight()));
    }
    if (style == plainCurve)
        paintLiveMarker (g, alpha);
    if (callbacks.onDrag)
        paintHandles (g, alpha);
}
} // namespace OX4Graph
