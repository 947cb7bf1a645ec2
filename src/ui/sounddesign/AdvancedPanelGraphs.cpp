// AdvancedPanel: the graphs placed in the SYNTH and MOD sections (envelopes, voice filters, LFO
// shapes), the FM algorithm diagram, LFO 1's step bars and the FX tab's live markers. Models are
// recomputed from the edited part on every full refresh and drag step; a graph repaints only
// when its model really changed.
#include "ui/sounddesign/AdvancedPanel.h"

#include "params/ParamText.h"
#include "processor/PluginProcessor.h"
#include "ui/foundation/HelpTexts.h"
#include "ui/foundation/ParamControl.h"
#include "ui/foundation/PatchAttachments.h"
#include "ui/sounddesign/fx/FxTabView.h"
#include "ui/sounddesign/graphs/EffectCurves.h"
#include "ui/sounddesign/graphs/FmAlgoView.h"
#include "ui/sounddesign/graphs/StepBarsView.h"
#include "ui/sounddesign/graphs/SynthGraphs.h"
#include "ui/sounddesign/rules/SizeClasses.h"

namespace
{
// Codes stored in a section's graphKind. There 0 means no graph, and a non-zero code other than
// the envelope and LFO ones is treated as a filter response.
constexpr int kEnvelopeGraph = 1, kFilterGraph = 2, kLfoGraph = 5;
constexpr int kStepShape = 7;

// The cast is unchecked, so the section must come from this panel's own list. A section without a
// graph gives null, which updateGraphs tests for.
OX4Graph::SectionGraph* graphOf (const AdvancedSection& s)
{
    // Every graph of a SYNTH or MOD section is a section graph (made by attachGraph).
    return static_cast<OX4Graph::SectionGraph*> (s.graph.get());
}

const std::array<juce::String, 6>& operatorLevelIds()
{
    // The ids are collected once, on the first call, because updateGraphs needs all six on each
    // pass over a shown FM diagram.
    static const auto ids = [] {
        std::array<juce::String, 6> result;
        // The list must hold at least six entries, since the loop below indexes it without a
        // check.
        const auto found = collectOperatorParamIds ("fmOpLevel");
        for (size_t i = 0; i < 6; ++i)
            result[i] = found[i].getParamID();
        return result;
    }();
    return ids;
}

const char* const kFmAlgoTooltip =
    "FM algorithm: boxes are the operators (OP 1-6), arrows are modulation. Blue boxes with a line going out are carriers "
    "(what you hear); dark boxes are modulators. Box brightness = Level, the small loop on OP 1 / OP 2 = Feedback.";
} // namespace

// Needs the sections and their controls to exist already, as the step bars keep pointers to the
// controls. The views are added as hidden children; updateStepBarsVisibility later shows or hides
// the graphs that share their place with step bars.
void AdvancedPanel::attachGraphs()
{
    for (auto& s : sections)
    {
        if (s.graphKind != 0)
            attachGraph (s);
        if (s.hasSideView)
        {
            auto view = std::make_unique<OX4FmAlgo::View>();
            view->setOpaque (false);
            view->setTooltip (kFmAlgoTooltip);
            addChildComponent (*view);
            s.sideView = std::move (view);
        }
    }
    bindStepBars ("LFO 1", "LFO Steps");
}

void AdvancedPanel::attachGraph (AdvancedSection& s)
{
    // The chain falls through to the filter style, matching the last branch in updateGraphs, so a
    // new graph kind has to be added in both places.
    const int style = s.graphKind == kEnvelopeGraph ? OX4Graph::SectionGraph::envelope
                      : s.graphKind == kLfoGraph    ? OX4Graph::SectionGraph::plainCurve
                                                    : OX4Graph::SectionGraph::filterResponse;
    auto graph = std::make_unique<OX4Graph::SectionGraph> (style);
    // The LFO curve gets no callbacks: it only displays the shape, and dragging on it writes no
    // parameter.
    if (s.graphKind != kLfoGraph)
        graph->setCallbacks (makeGraphCallbacks (s.graphKind, s.graphParamIds));
    addChildComponent (*graph);
    s.graph = std::move (graph);
}

ParamControl* AdvancedPanel::findControl (const juce::String& paramId) const
{
    // Unused places in graphParamIds hold an empty id, so callers may pass all four ids without
    // testing them first.
    if (paramId.isEmpty())
        return nullptr;
    for (const auto& control : controls)
        if (control->paramId == paramId)
            return control.get();
    return nullptr;
}

float AdvancedPanel::paramNormValue (const juce::String& paramId) const
{
    auto* control = findControl (paramId);
    if (control == nullptr)
        return 0.0f;
    // The result follows the control's own range, including any skew. In a linear range from -1 to
    // 1, a value of 0 gives 0.5.
    return control->getNormalisableRange().convertTo0to1 ((float) control->getCurrentValue());
}

void AdvancedPanel::setParamNormValue (const juce::String& paramId, float normalised)
{
    // The position is clamped before the conversion, so a drag past the edge stops at the end of
    // the range: 1.2 is written as the value for 1.0. An id without a control is ignored.
    if (auto* control = findControl (paramId))
        control->setValueDirect (control->getNormalisableRange().convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normalised)));
}

juce::String AdvancedPanel::graphHandleLabel (const juce::String& paramId, const juce::String& name) const
{
    auto* control = findControl (paramId);
    if (control == nullptr)
        return {};
    return name + " " + control->getTextForValue ((float) control->getCurrentValue());
}

// The order of the ids depends on the kind. An envelope has attack, decay, sustain, release; a
// filter has type, cutoff, resonance and an optional on/off switch. The callbacks outlive this
// call, so they hold their own copy of the ids.
OX4Graph::SectionGraphCallbacks AdvancedPanel::makeGraphCallbacks (int kind, std::array<juce::String, 4> ids)
{
    OX4Graph::SectionGraphCallbacks c;
    // The bracket opened here stays open until onDragEnd, so the many small writes of one drag
    // fall inside a single edit.
    c.onDragBegin = [this] { processor.beginUndoableEdit(); };
    c.onDrag = [this, kind, ids] (int handle, juce::Point<float> p) {
        if (kind == kEnvelopeGraph)
        {
            // The current attack and decay are passed along with the pointer position, because the
            // place of a later handle depends on the stages before it.
            const auto v = envelopeDrag (handle, p.x, p.y, juce::jlimit (0.0f, 1.0f, paramNormValue (ids[0])),
                                         juce::jlimit (0.0f, 1.0f, paramNormValue (ids[1])));
            // A negative value marks a stage that this handle does not move, so its parameter is
            // left alone.
            const float values[4] = { v.attack, v.decay, v.sustain, v.release };
            for (size_t i = 0; i < 4; ++i)
                if (values[i] >= 0.0f)
                    setParamNormValue (ids[i], values[i]);
        }
        else if (handle == 0)
        {
            // Both controls are looked up before either is written, so a missing one leaves cutoff
            // and resonance both unchanged.
            auto* cutoff = findControl (ids[1]);
            auto* resonance = findControl (ids[2]);
            if (cutoff == nullptr || resonance == nullptr)
                return;
            const auto cutRange = cutoff->getNormalisableRange();
            // The horizontal position goes through the graph's frequency scale, not through the
            // control's 0..1 range, so the result is a real value and must be clamped to the
            // range.
            cutoff->setValueDirect (juce::jlimit (cutRange.start, cutRange.end, normToFreq (p.x)));
            const auto resoRange = resonance->getNormalisableRange();
            // The same height can stand for different resonances in different filter types, hence
            // the type from ids[0]. A negative result means that no resonance fits, and the old
            // one stays.
            const float r = filterResonanceForLevel (nearestInt (ruleParamValue (ids[0], 0.0f)), p.y, resoRange.end);
            if (r >= 0.0f)
                resonance->setValueDirect (juce::jlimit (resoRange.start, resoRange.end, r));
        }
        // Recomputed at once, so the handle follows the pointer without waiting for the next
        // refresh tick.
        updateGraphs();
    };
    // The bracket is closed first, then every control behind the graph re-reads its value,
    // including those this handle did not move. Empty ids find no control and are skipped.
    c.onDragEnd = [this, ids] {
        processor.endUndoableEdit ({});
        for (const auto& id : ids)
            if (auto* control = findControl (id))
                control->refreshFromModel();
        updateGraphs();
    };
    // Resets exactly the parameters that the handle moves. The middle envelope handle carries two,
    // so decay and sustain go back together; an unknown handle resets nothing.
    c.onReset = [this, kind, ids] (int handle) {
        std::vector<juce::String> reset;
        if (kind == kEnvelopeGraph && handle == 0)
            reset = { ids[0] };
        else if (kind == kEnvelopeGraph && handle == 1)
            reset = { ids[1], ids[2] };
        else if (kind == kEnvelopeGraph && handle == 2)
            reset = { ids[3] };
        else if (kind == kFilterGraph && handle == 0)
            reset = { ids[1], ids[2] };
        for (const auto& id : reset)
            if (auto* control = findControl (id))
                control->setValueDirect (control->getDefaultValue());   // the real default value
        updateGraphs();
    };
    // Shows the values the handle controls, so the middle envelope handle and the filter handle
    // each get a pair of texts. An unknown handle gives an empty label.
    c.handleLabel = [this, kind, ids] (int handle) -> juce::String {
        if (kind == kEnvelopeGraph)
        {
            if (handle == 0)
                return graphHandleLabel (ids[0], "A");
            if (handle == 1)
                return graphHandleLabel (ids[1], "D") + "  " + graphHandleLabel (ids[2], "S");
            if (handle == 2)
                return graphHandleLabel (ids[3], "R");
            return {};
        }
        if (handle == 0)
            return graphHandleLabel (ids[1], "Cut") + "  " + graphHandleLabel (ids[2], "Reso");
        return {};
    };
    return c;
}

// Each callback keeps its own copy of the pointer list, but the controls belong to the panel and
// must outlive the step bars. The index is not checked, so it has to stay within the list.
StepBarsSource AdvancedPanel::makeStepBarsSource (std::vector<ParamControl*> steps)
{
    StepBarsSource source;
    // The parameter is looked up on each call and not stored, because the edited part can change
    // under the same control.
    source.getValue = [steps] (int i) {
        auto* parameter = steps[(size_t) i]->getParameter();
        return parameter != nullptr ? (float) steps[(size_t) i]->getCurrentValue (parameter) : 0.0f;
    };
    source.setValue = [steps] (int i, float v) { steps[(size_t) i]->setValueDirect (v); };
    source.beginEdit = [this] { processor.beginUndoableEdit(); };
    source.endEdit = [this] { processor.endUndoableEdit ({}); };
    // Closes the edit under the id of the one step that was nudged, whereas endEdit closes it with
    // an empty id.
    source.endNudge = [this, steps] (int i) { processor.endUndoableEdit (steps[(size_t) i]->paramId); };
    source.valueText = [steps] (int i, float v) -> juce::String {
        auto* parameter = steps[(size_t) i]->getParameter();
        if (parameter == nullptr)
            return {};
        const auto range = parameter->getNormalisableRange();
        return OX4ParamText::formatWithUnit (v, range.start, range.end, getParamDisplayUnit (*parameter));
    };
    source.helpText = [steps] (int i) { return steps[(size_t) i]->getHelpText(); };
    source.showMenu = [steps] (int i, const juce::PopupMenu::Options& options) { steps[(size_t) i]->showParamMenu (options); };
    // Returns false, and writes nothing, for empty, unchanged or unreadable text. The unchanged
    // case matters because the shown text may be rounded: confirming it as it stands must not
    // replace the exact value.
    source.parseText = [steps] (int i, const juce::String& oldText, const juce::String& newText) {
        auto* control = steps[(size_t) i];
        auto* parameter = control->getParameter();
        if (parameter == nullptr || newText.trim().isEmpty() || newText.trim() == oldText.trim())
            return false;
        const auto range = parameter->getNormalisableRange();
        const auto parsed = parseTypedSliderValue (newText, range.start, range.end, getParamDisplayUnit (*parameter));
        if (! parsed.has_value())
            return false;
        control->setValueAsUserEdit (*parsed);
        return true;
    };
    // JUCE gives a parameter's default as a 0..1 position, while the control expects a real value.
    // In a linear range from -1 to 1, a default of 0.5 becomes 0, and is then snapped to the
    // range's step.
    source.resetStep = [steps] (int i) {
        auto* control = steps[(size_t) i];
        auto* parameter = control->getParameter();
        if (parameter == nullptr)
            return;
        const auto range = parameter->getNormalisableRange();
        control->setValueAsUserEdit (range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter->getDefaultValue()))));
    };
    source.undo = [this] { processor.undoEdit(); };
    return source;
}

void AdvancedPanel::bindStepBars (const juce::String& hostTitle, const juce::String& stepsTitle)
{
    AdvancedSection* host = nullptr;
    const AdvancedSection* steps = nullptr;
    for (auto& s : sections)
    {
        if (s.title == hostTitle)
            host = &s;
        if (s.title == stepsTitle)
            steps = &s;
    }
    // The bars need exactly eight controls. Otherwise no overlay is made, updateStepBarsVisibility
    // skips the host section, and its curve stays in use for every shape.
    if (host == nullptr || steps == nullptr || steps->controls.size() != 8)
        return;
    std::vector<ParamControl*> stepControls;
    for (const auto& c : steps->controls)
        stepControls.push_back (c.control);
    host->overlayView = std::make_unique<OX4StepBars::View> (makeStepBarsSource (std::move (stepControls)));
    addChildComponent (*host->overlayView);
}

void AdvancedPanel::updateStepBarsVisibility()
{
    // The shape is a choice held as a float, so it is rounded before the comparison: 6.9999 still
    // counts as 7.
    const bool stepShape = nearestInt (ruleParamValue ("lfoShape", 0.0f)) == kStepShape;
    for (int i = 0; i < (int) sections.size(); ++i)
    {
        auto& s = sections[(size_t) i];
        if (s.overlayView == nullptr)
            continue;
        const bool shown = isSectionVisible (i);
        // Bars and curve share one rectangle, so at most one of them is visible, and neither while
        // the section is hidden.
        s.overlayView->setVisible (shown && stepShape);
        if (s.graph != nullptr)
            s.graph->setVisible (shown && ! stepShape);
    }
}

// Visibility is settled first, then each shown section gets its new model. It is safe to call
// repeatedly, as it reads parameters and writes none.
void AdvancedPanel::updateGraphs()
{
    updateStepBarsVisibility();
    for (int i = 0; i < (int) sections.size(); ++i)
    {
        auto& s = sections[(size_t) i];
        // A hidden section keeps its old model and catches up on the first pass after it is shown.
        if (! isSectionVisible (i))
            continue;
        // The cast gives null both for a section without a side view and for another kind of view.
        if (auto* fm = dynamic_cast<OX4FmAlgo::View*> (s.sideView.get()))
        {
            fm->algorithm = nearestInt (ruleParamValue ("fmAlgo", 0.0f));
            for (size_t op = 0; op < 6; ++op)
                fm->operatorLevels[op] = ruleParamValue (operatorLevelIds()[op], 1.0f);
            fm->feedback = ruleParamValue ("fmFeedback", 0.0f);
            fm->rebuildLayout();
        }
        if (auto* bars = dynamic_cast<OX4StepBars::View*> (s.overlayView.get()))
            bars->refresh();
        auto* graph = graphOf (s);
        if (graph == nullptr)
            continue;
        const auto& ids = s.graphParamIds;
        SectionGraphModel next;
        // The curves expect different units: the envelope takes 0..1 positions of its controls,
        // the LFO and filter take real values. A filter without a switch id counts as on; with
        // one, a value that rounds to 0 means off.
        if (s.graphKind == kLfoGraph)
            next = lfoShapeCurve (nearestInt (ruleParamValue (ids[0], 0.0f)), ruleParamValue (ids[1], 0.5f));
        else if (s.graphKind == kEnvelopeGraph)
            next = envelopeCurve (paramNormValue (ids[0]), paramNormValue (ids[1]), paramNormValue (ids[2]), paramNormValue (ids[3]));
        else
            next = filterResponseCurve (nearestInt (ruleParamValue (ids[0], 0.0f)), ruleParamValue (ids[1], 1000.0f),
                                        ruleParamValue (ids[2], 0.0f),
                                        ids[3].isEmpty() || nearestInt (ruleParamValue (ids[3], 0.0f)) != 0);
        // The new model is moved away only after the comparison, and an equal one is dropped, so
        // an idle graph costs no repaint.
        if (! next.equals (graph->getModel()))
            graph->setModel (std::move (next));   // repaints the graph alone
    }
    // The FX view is refreshed only while it is on show, and before the markers, which are drawn
    // over its current state.
    if (currentTab == SoundDesignTab::fx)
        fxView->refresh();
    updateFxLiveOverlays();
}

void AdvancedPanel::updateFxLiveOverlays()
{
    if (currentTab == SoundDesignTab::fx)
        fxView->updateLiveMarkers (juce::Time::getMillisecondCounter());
}
