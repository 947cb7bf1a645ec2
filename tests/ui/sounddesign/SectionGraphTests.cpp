/*
 * Drives the graph component directly with made-up mouse events and checks the calls it makes in
 * return. A drag has to arrive as begin, one or more positions and end, with positions given as
 * fractions of the plot and not as pixels. Further tests cover the markers that show live audio
 * levels, both when they expire and where they sit for given effect types. The last test draws a
 * set of graphs to image files for viewing and checks only their width and that they were written.
 */
#include "ui/sounddesign/graphs/EffectCurves.h"
#include "ui/sounddesign/graphs/EqGraph.h"
#include "ui/sounddesign/graphs/LiveMarkers.h"
#include "ui/sounddesign/graphs/SectionGraph.h"
#include "ui/sounddesign/graphs/SynthGraphs.h"

#include "ui/support/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using OX4Test::leftButton;
using OX4Test::mouseEvent;

namespace
{
// A graph of 218 x 118 (a 200 x 100 plot) with one envelope and a log of its callbacks.
struct GraphRig
{
    // The log outlives the graph, which ends an open drag when it goes.
    std::vector<juce::String> log;
    // The positions given to onDrag, in plot fractions; the log keeps only the handle's number.
    std::vector<juce::Point<float>> drags;
    // Members are destroyed in reverse order, so the graph has to stay below the two vectors that
    // its callbacks write to.
    OX4Graph::SectionGraph graph { OX4Graph::SectionGraph::envelope };

    // Without callbacks the graph has a curve and handles but nothing to report a drag to.
    explicit GraphRig (bool withCallbacks = true)
    {
        // 18 pixels in each direction are margin. The tests divide by 200 and 100 to turn pixels
        // into plot fractions, so their numbers depend on this size.
        graph.setBounds (0, 0, 218, 118);
        graph.setModel (envelopeCurve (0.5f, 0.5f, 0.5f, 0.5f));
        if (! withCallbacks)
            return;
        OX4Graph::SectionGraphCallbacks c;
        // The callbacks capture this, so a rig must stay where it was built; copying or moving it
        // would leave them pointing at the old one.
        c.onDragBegin = [this] { log.push_back ("begin"); };
        c.onDrag = [this] (int h, juce::Point<float> p) { log.push_back ("drag " + juce::String (h)); drags.push_back (p); };
        c.onDragEnd = [this] { log.push_back ("end"); };
        c.onReset = [this] (int h) { log.push_back ("reset " + juce::String (h)); };
        c.handleLabel = [] (int h) { return "handle " + juce::String (h); };
        graph.setCallbacks (std::move (c));
    }

    // Computed anew from the model on each call. The callbacks only record and do not write the
    // model back.
    juce::Point<float> handle (int i) { return graph.toScreen (graph.getModel().handles[(size_t) i]); }
    void press (juce::Point<float> p, juce::ModifierKeys mods = leftButton()) { graph.mouseDown (mouseEvent (graph, p, mods)); }
    void drag (juce::Point<float> p, juce::ModifierKeys mods = leftButton()) { graph.mouseDrag (mouseEvent (graph, p, mods, 1, true)); }
    // The button is already up when a release is reported, hence the empty modifiers.
    void release (juce::Point<float> p) { graph.mouseUp (mouseEvent (graph, p, {})); }
};

juce::ModifierKeys shiftLeft()
{
    // The left button has to be included, as Shift alone would not count as a drag with the button
    // held.
    return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
}
} // namespace

TEST (SectionGraph, HandleHitTestPicksTheNearestWithinTwelvePixelsAndTheLaterOnATie)
{
    GraphRig rig;
    auto model = rig.graph.getModel();
    model.handles = { { 0.2f, 0.5f }, { 0.32f, 0.5f } };   // 24 px apart
    rig.graph.setModel (model);
    const auto a = rig.graph.toScreen (model.handles[0]);
    EXPECT_EQ (rig.graph.handleAt (a), 0);
    // 12 pixels from both handles, which is a tie, so the later one wins.
    EXPECT_EQ (rig.graph.handleAt (a.translated (12.0f, 0.0f)), 1);
    // The limit itself still counts as a hit. The other handle is about 27 pixels away and plays
    // no part.
    EXPECT_EQ (rig.graph.handleAt (a.translated (0.0f, 12.0f)), 0);
    EXPECT_EQ (rig.graph.handleAt (a.translated (0.0f, 12.01f)), -1);
}

TEST (SectionGraph, APressWithoutMovementCallsNothing)
{
    GraphRig rig;
    const auto h = rig.handle (0);
    rig.press (h);
    // A drag event at the position of the press is not a movement, so it must not open an edit.
    rig.drag (h);
    rig.release (h);
    EXPECT_TRUE (rig.log.empty());
    EXPECT_EQ (rig.graph.getDragHandle(), -1);
}

TEST (SectionGraph, ADragIsOneBracketedEdit)
{
    GraphRig rig;
    const auto h = rig.handle (1);
    const auto start = rig.graph.getModel().handles[1];
    rig.press (h);
    rig.drag (h.translated (20.0f, 0.0f));
    rig.drag (h.translated (40.0f, -10.0f));
    rig.release (h.translated (40.0f, -10.0f));
    // The edit opens with the first real movement, not with the press, and both moves share one
    // begin and one end.
    EXPECT_EQ (rig.log, (std::vector<juce::String> { "begin", "drag 1", "drag 1", "end" }));
    // Movement is counted from the press and not added up per event: the moves to 20 and 40 pixels
    // give 40 / 200 = 0.2, not 0.3.
    EXPECT_NEAR (rig.drags.back().x, start.x + 40.0f / 200.0f, 1e-5);
    // The plot's y grows upwards, so 10 pixels up on the screen add 10 / 100 = 0.1.
    EXPECT_NEAR (rig.drags.back().y, start.y + 10.0f / 100.0f, 1e-5);
}

TEST (SectionGraph, ShiftMovesAtOneSixthAndPressingItMidDragDoesNotJump)
{
    GraphRig rig;
    const auto h = rig.handle (1);
    const auto start = rig.graph.getModel().handles[1];
    rig.press (h, shiftLeft());
    // 60 pixels at one sixth are 10 pixels, or 0.05 of the plot's width.
    rig.drag (h.translated (60.0f, 0.0f), shiftLeft());
    EXPECT_NEAR (rig.drags.back().x, start.x + 10.0f / 200.0f, 1e-5);

    GraphRig plain;
    const auto p = plain.handle (1);
    const auto s = plain.graph.getModel().handles[1];
    plain.press (p);
    plain.drag (p.translated (20.0f, 0.0f));
    plain.drag (p.translated (20.0f, 0.0f), shiftLeft());   // Shift pressed: re-anchored, no jump
    EXPECT_NEAR (plain.drags.back().x, s.x + 0.1f, 1e-5);
    // Only the 12 pixels since Shift was pressed are slowed down: 12 / 6 = 2 pixels on top of the
    // 20 already moved. Scaling all 32 pixels would throw the handle back to about 5.
    plain.drag (p.translated (32.0f, 0.0f), shiftLeft());
    EXPECT_NEAR (plain.drags.back().x, s.x + 0.1f + 2.0f / 200.0f, 1e-5);
}

TEST (SectionGraph, DoubleClickResetsAsOneEditAndDestructionClosesADrag)
{
    GraphRig rig;
    // A reset is bracketed like a drag, so the owner can treat both as a single edit.
    rig.graph.mouseDoubleClick (mouseEvent (rig.graph, rig.handle (2), leftButton(), 2));
    EXPECT_EQ (rig.log, (std::vector<juce::String> { "begin", "reset 2", "end" }));

    // This log lives outside the rig, because it is read after the rig has been destroyed.
    std::vector<juce::String> log;
    auto owned = std::make_unique<GraphRig>();
    OX4Graph::SectionGraphCallbacks c;
    c.onDragBegin = [&] { log.push_back ("begin"); };
    c.onDrag = [&] (int, juce::Point<float>) {};
    c.onDragEnd = [&] { log.push_back ("end"); };
    owned->graph.setCallbacks (std::move (c));
    const auto h = owned->handle (0);
    owned->press (h);
    owned->drag (h.translated (5.0f, 0.0f));
    // The button is never released. The graph itself has to send the missing end when it is
    // destroyed, or the edit would stay open.
    owned.reset();
    EXPECT_EQ (log, (std::vector<juce::String> { "begin", "end" }));
}

TEST (SectionGraph, WithoutDragCallbackItTakesNoClicks)
{
    GraphRig rig (false);
    // Both start as true, so the false read below must have come from the graph.
    bool self = true, children = true;
    rig.graph.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    // The press is handed straight to the graph, past JUCE's click routing, so the graph has to
    // refuse it by itself as well.
    rig.press (rig.handle (0));
    EXPECT_EQ (rig.graph.getDragHandle(), -1);
    GraphRig live;
    live.graph.getInterceptsMouseClicks (self, children);
    EXPECT_TRUE (self);
    EXPECT_FALSE (children);
    live.graph.mouseMove (mouseEvent (live.graph, live.handle (0), {}));
    EXPECT_EQ (live.graph.getHoveredHandle(), 0);
    EXPECT_EQ (live.graph.getTooltip(), "handle 0");
    // Leaving the graph drops the hovered handle, and its label goes with it.
    live.graph.mouseExit (mouseEvent (live.graph, { -5.0f, -5.0f }, {}));
    EXPECT_EQ (live.graph.getTooltip(), "");
}

TEST (LiveMarkers, ClearWhenAudioStopsForMoreThan250Milliseconds)
{
    EXPECT_FALSE (isMeterFresh (5000, 0));
    // An age of exactly 250 ms is still fresh; the next line, at 251 ms, is not.
    EXPECT_TRUE (isMeterFresh (5000, 4750));
    EXPECT_FALSE (isMeterFresh (5000, 4749));
    // The earlier time lies 96 ms before the 32-bit counter wraps and the current one 100 ms after
    // it, so unsigned subtraction gives an age of 196 ms.
    EXPECT_TRUE (isMeterFresh (100, 0xffffffa0u));   // across the tick's wrap
}

TEST (LiveMarkers, KindsByEffectType)
{
    // Hands back the fallback it is given, so the markers are computed from each effect's default
    // settings.
    const FxSlotValueReader defaults = [] (int, float d) { return d; };
    // A level this far down counts as no reading and gives no marker.
    EXPECT_EQ (liveMarkerFor (4, -1e9f, defaults).kind, 0);
    const auto dist = liveMarkerFor (4, 0.5f, defaults);
    EXPECT_EQ (dist.kind, 3);
    // A level of 0.5 marks both signs on an axis from -1 to 1: 0.5 lands at 0.75 and -0.5 at 0.25.
    EXPECT_FLOAT_EQ (dist.x1, 0.75f);
    EXPECT_FLOAT_EQ (dist.x2, 0.25f);
    const auto comp = liveMarkerFor (5, 0.0f, defaults);   // 0 dB in, threshold -12, ratio 4
    EXPECT_EQ (comp.kind, 1);
    EXPECT_FLOAT_EQ (comp.x1, 1.0f);
    // 12 dB over the threshold become 3 dB at ratio 4, so the output is -12 + 3 = -9 dB. That is
    // 51 dB above -60 on a scale 84 dB tall.
    EXPECT_FLOAT_EQ (comp.y1, 51.0f / 84.0f);
    const auto wah = liveMarkerFor (6, 1000.0f, defaults);
    EXPECT_EQ (wah.kind, 2);
    // The reading for this effect is a frequency, placed by the same mapping that freqToNorm
    // gives.
    EXPECT_FLOAT_EQ (wah.x1, freqToNorm (1000.0f));
    EXPECT_EQ (liveMarkerFor (8, 1000.0f, defaults).kind, 2);
    EXPECT_EQ (liveMarkerFor (3, 0.5f, defaults).kind, 0);

    OX4Graph::SectionGraph graph (OX4Graph::SectionGraph::plainCurve);
    graph.setLiveMarker (wah);
    EXPECT_EQ (graph.getLiveMarker(), wah);
    // An empty marker is how a shown one is cleared.
    graph.setLiveMarker ({});
    EXPECT_EQ (graph.getLiveMarker().kind, 0);
}

// Every graph kind drawn to PNG files (OX4_GRAPH_DIR, else ox4-graphs in the working folder) at
// 100 % and 200 %, to be looked at.
TEST (SectionGraphPictures, EveryKindAtBothScales)
{
    auto folder = juce::SystemStats::getEnvironmentVariable ("OX4_GRAPH_DIR", {});
    const auto dir = folder.isNotEmpty() ? juce::File (folder) : juce::File::getCurrentWorkingDirectory().getChildFile ("ox4-graphs");
    ASSERT_TRUE (dir.createDirectory());
    const FxSlotValueReader defaults = [] (int, float d) { return d; };
    EqSlotSettings eq;
    // Fields not set here keep the defaults of the settings type.
    eq.hpfHz = 80.0f, eq.mid1Gain = 6.0f, eq.mid2Gain = -9.0f, eq.mid2Q = 2.0f, eq.lpfHz = 9000.0f;
    struct Kind { const char* name; int style; SectionGraphModel model; SectionGraphLiveMarker marker; bool handles; };
    const Kind kinds[] = {
        { "envelope", 0, envelopeCurve (0.2f, 0.4f, 0.6f, 0.5f), {}, true },
        { "filter", 1, filterResponseCurve (1, 1200.0f, 0.6f, true), {}, true },
        { "filter-off", 1, filterResponseCurve (0, 1200.0f, 0.3f, false), {}, true },
        { "lfo", 3, lfoShapeCurve (0, 0.3f), {}, false },
        { "eq", 2, eqResponseCurve (eq), {}, true },
        { "modulation", 3, makeModulationCurve (0.6f, 0.5f), {}, false },
        { "delay", 3, makeDelayCurve (3, 0.5f, 0.6f, false), {}, false },
        { "reverb", 3, makeReverbCurve (1, 0.55f, 0.5f, 40.0f), {}, false },
        { "distortion", 3, makeDistortionCurve (0, 0.6f, 0.8f, 0.2f), liveMarkerFor (4, 0.6f, defaults), false },
        { "compressor", 3, makeCompressorCurve (-18.0f, 4.0f, 3.0f), liveMarkerFor (5, -6.0f, defaults), false },
        { "autowah", 3, makeAutoWahCurve (200.0f, 2000.0f, 0.5f), liveMarkerFor (6, 900.0f, defaults), false },
        { "filter-unit", 3, makeFilterCurve (0, 1500.0f, 0.4f), liveMarkerFor (8, 1500.0f, defaults), false },
    };
    for (const auto& kind : kinds)
    {
        // A new graph for each kind, so no hover or marker carries over into the next picture.
        OX4Graph::SectionGraph graph (kind.style);
        graph.setBounds (0, 0, 292, 104);
        graph.setModel (kind.model);
        graph.setLiveMarker (kind.marker);
        if (kind.handles)
        {
            OX4Graph::SectionGraphCallbacks c;
            // Does nothing, but it has to be there: without a drag callback the graph does not
            // respond to the mouse.
            c.onDrag = [] (int, juce::Point<float>) {};
            c.handleLabel = [] (int) { return juce::String ("Cut 1.20 kHz  Reso 60 %"); };
            graph.setCallbacks (std::move (c));
            // Hovers the first handle before drawing, so a kind marked with handles needs at least
            // one in its model.
            graph.mouseMove (mouseEvent (graph, graph.toScreen (kind.model.handles[0]), {}));
        }
        for (const float scale : { 1.0f, 2.0f })
        {
            const auto image = OX4Test::renderComponent (graph, scale);
            // The scale multiplies the pixels and not the layout: 292 wide becomes 584 at 200 %.
            EXPECT_EQ (image.getWidth(), juce::roundToInt (292 * scale));
            const auto file = dir.getChildFile (juce::String ("graph-") + kind.name + "-" + juce::String (juce::roundToInt (scale * 100)) + ".png");
            EXPECT_TRUE (OX4Test::writePng (image, file)) << file.getFullPathName();
        }
    }
}
