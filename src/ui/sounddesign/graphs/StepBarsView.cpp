/*
 * Draws eight bars and turns mouse, wheel, key, text and accessibility input into calls on a
 * source of callbacks. The values array is only a cache: a write goes to the source and is read
 * back, and refresh brings all eight steps in line after an edit, an undo or a reset. A mouse
 * gesture runs from beginEdit at the press to endEdit at the release, while a nudge closes with
 * endNudge instead. Press, drag and double-click share gesture state, so the order in which they
 * update it matters.
 */
#include "ui/sounddesign/graphs/StepBarsView.h"

#include "ui/foundation/Fonts.h"
#include "ui/foundation/Plates.h"
#include "ui/foundation/Shadows.h"

#include <cmath>

namespace OX4StepBars
{
namespace
{
// Tolerates float rounding, so that a value which comes back with a tiny error causes neither a
// write nor a repaint.
bool sameValue (float a, float b)
{
    return juce::approximatelyEqual (a, b);
}
} // namespace

// Presents the whole view as one slider whose value is that of the selected step; Left and Right
// therefore change which step it reads and writes.
class View::AxValue : public juce::AccessibilityValueInterface
{
public:
    explicit AxValue (View& v) : view (v) {}
    bool isReadOnly() const override { return false; }
    double getCurrentValue() const override { return view.values[juce::jmax (view.selected, 0)]; }
    void setValue (double newValue) override { view.setStepFromAccessibility ((float) newValue); }
    juce::String getCurrentValueAsString() const override
    {
        const int step = juce::jmax (view.selected, 0);
        return "Step " + juce::String (step + 1) + ": " + view.textOf (step);
    }
    // Text that does not start with a number reads as 0, so it sets the step to 0.
    void setValueAsString (const juce::String& text) override { setValue (text.getDoubleValue()); }
    // The interval equals the 0.01 rounding that setStepFromAccessibility applies.
    AccessibleValueRange getRange() const override { return { { -1.0, 1.0 }, (double) 0.01f }; }

private:
    View& view;
};

View::View (StepBarsSource s) : source (std::move (s))
{
    setTitle ("LFO Steps");
    setDescription ("Eight step values of the LFO, used when its shape is Step. Arrow keys: Left / Right pick a step, "
                    "Up / Down change it, Delete resets it, Enter types a value.");
    setWantsKeyboardFocus (true);
    setMouseCursor (juce::MouseCursor::CrosshairCursor);
    // Replaces the zeros in the cache with the source's values before the first paint.
    refresh();
}

View::~View() = default;

// The step is not limited here, so callers must pass 0..7. Without a valueText callback the result
// is empty, and paint then leaves out the badge.
juce::String View::textOf (int step) const
{
    return source.valueText ? source.valueText (step, values[step]) : juce::String();
}

// Compares each step with the cache and takes over what differs. The editing methods call it last
// because the source may have changed more than the step they wrote.
bool View::refresh()
{
    bool changed = false;
    for (int i = 0; i < 8; ++i)
    {
        const float v = source.getValue ? source.getValue (i) : 0.0f;
        if (! sameValue (v, values[i]))
        {
            values[i] = v;
            changed = true;
        }
    }
    if (changed)
        repaint();
    return changed;
}

// Writes without an undo bracket, so the caller opens and closes one around it. The step must be
// within 0..7.
void View::setStepValue (int step, float value)
{
    if (source.setValue)
        source.setValue (step, value);
    // Reads the value back instead of keeping the argument, so the bar shows what the source
    // really holds if it adjusted the value.
    values[step] = source.getValue ? source.getValue (step) : 0.0f;
    repaint();
}

void View::setStepQuantised (int step, float value, bool fine)
{
    const float q = quantiseStep (value, fine);
    // With 0.33 in the cache, a pointer value of 0.334 rounds to 0.33 and nothing is written.
    if (! sameValue (q, values[step]))
        setStepValue (step, q);
}

// Changes one step by a relative amount as a complete edit of its own. Without fine the sum is
// rounded, not the delta: 0.333 + 0.02 becomes 0.35.
void View::nudge (int step, float delta, bool fine)
{
    selected = juce::jlimit (0, 7, step);
    const float next = quantiseStep (values[selected] + delta, fine);
    // Leaves before beginEdit, so pushing a step that is already at 1 further up opens no edit.
    if (sameValue (next, values[selected]))
        return;
    if (source.beginEdit)
        source.beginEdit();
    setStepValue (selected, next);
    if (source.endNudge)
        source.endNudge (selected);
    refresh();
}

// Works on the selected step and, unlike a nudge, uses the beginEdit and endEdit pair, so each
// value set this way is an entry of its own.
void View::setStepFromAccessibility (float value)
{
    const int step = juce::jmax (selected, 0);
    if (source.beginEdit)
        source.beginEdit();
    setStepValue (step, quantiseStep (value, false));
    if (source.endEdit)
        source.endEdit();
    refresh();
}

juce::Rectangle<int> View::columnOf (int step) const
{
    const int w = getWidth();
    // Both edges come from the same integer formula, so neighbouring columns meet without gap or
    // overlap: at w = 100 step 0 spans 0 to 12 and step 1 spans 12 to 25.
    const int x0 = step * w / 8, x1 = (step + 1) * w / 8;
    return { x0, 0, x1 - x0, getHeight() };
}

void View::mouseDown (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;
    const int step = stepAt (e.position.x, getWidth());
    // The menu branch returns before an edit is opened, so a popup click selects the step but
    // starts no drag.
    if (e.mods.isPopupMenu())
    {
        selected = step;
        repaint();
        if (source.showMenu)
            source.showMenu (step, juce::PopupMenu::Options().withTargetScreenArea (localAreaToGlobal (columnOf (step))));
        return;
    }
    // The second press must not start a gesture: it would overwrite pressChanged and gestureStep,
    // which mouseDoubleClick needs from the first press.
    if (e.getNumberOfClicks() > 1)
        return;
    selected = step;
    dragging = true;
    // Has to precede the write below, so that the press and the drag after it fall into one edit.
    if (source.beginEdit)
        source.beginEdit();
    lastDragX = e.position.x;
    const float old = values[step];
    setStepQuantised (step, valueAtY (e.position.y, getHeight()), e.mods.isShiftDown());
    gestureStep = step;
    // Remembers whether this press altered the step, which decides if a double-click has something
    // to undo.
    pressChanged = ! sameValue (values[step], old);
    lastDragValue = values[step];
    hover = step;
    repaint();
}

// A fast drag fills the steps it skipped along a straight line; the step it came from keeps
// its value.
void View::mouseDrag (const juce::MouseEvent& e)
{
    if (! isEnabled() || ! dragging)
        return;
    const int w = getWidth();
    const float v = valueAtY (e.position.y, getHeight());
    const bool fine = e.mods.isShiftDown();
    // Once the pointer is dragged the change is intended, so a later double-click must not undo
    // it.
    pressChanged = false;
    const int from = stepAt (lastDragX, w), to = stepAt (e.position.x, w);
    if (from == to)
        setStepQuantised (to, v, fine);
    else
    {
        const int direction = to > from ? 1 : -1;
        const float dx = e.position.x - lastDragX;
        // Starts one step past the old one and includes the new one, in either direction.
        for (int k = from + direction; k != to + direction; k += direction)
        {
            float value = v;
            if (k != to)
            {
                const float centre = ((float) k + 0.5f) * (float) w / 8.0f;
                // Takes the line's value at the centre of the column. With w = 800, a move from x
                // = 150 at value 0 to x = 450 at 0.6 gives step 2 (centre 250) 0.2, step 3 0.4 and
                // step 4 the full 0.6.
                const float t = std::abs (dx) <= 0.000001f ? 1.0f : juce::jlimit (0.0f, 1.0f, (centre - lastDragX) / dx);
                value = lastDragValue + (v - lastDragValue) * t;
            }
            setStepQuantised (k, value, fine);
        }
    }
    selected = hover = to;
    lastDragX = e.position.x;
    // Keeps the unrounded pointer value, so the next line segment starts where the pointer was.
    lastDragValue = v;
    repaint();
}

void View::mouseUp (const juce::MouseEvent& e)
{
    if (! isEnabled() || ! dragging)
        return;
    dragging = false;
    // Closes the edit that mouseDown opened; the dragging check above keeps a release without a
    // gesture from closing one.
    if (source.endEdit)
        source.endEdit();
    refresh();
    hover = stepAt (e.position.x, getWidth());
    repaint();
}

void View::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (! isEnabled() || e.mods.isPopupMenu())
        return;
    const int step = stepAt (e.position.x, getWidth());
    // Undoes only if the first press changed this very step; otherwise undo would take back an
    // earlier, unrelated edit.
    if (pressChanged && gestureStep == step && source.undo)
    {
        // The first click of the double click set the step; the editor opens on the value before it.
        source.undo();
        refresh();
    }
    pressChanged = false;
    openValueEditor (step);
}

void View::mouseMove (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;
    const int step = stepAt (e.position.x, getWidth());
    if (step != hover)
    {
        hover = step;
        repaint();
    }
}

void View::mouseExit (const juce::MouseEvent&)
{
    // During a drag the highlight stays even when the pointer leaves the view.
    if (! isEnabled() || dragging || hover < 0)
        return;
    hover = -1;
    repaint();
}

void View::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Ignored while dragging, since a nudge would open a second edit inside the one of the
    // gesture.
    if (! isEnabled() || dragging || wheel.deltaY == 0.0f)
        return;
    const bool fine = e.mods.isShiftDown();
    const float size = fine ? kWheelFineStep : kWheelStep;
    // Only the sign of the wheel movement counts, and the step under the pointer is changed, not
    // the one selected before.
    nudge (stepAt (e.position.x, getWidth()), wheel.deltaY > 0.0f ? size : -size, fine);
}

bool View::keyPressed (const juce::KeyPress& key)
{
    if (! isEnabled())
        return false;
    const bool shift = key.getModifiers().isShiftDown();
    const int code = key.getKeyCode();
    // The arrow keys pass fine as false even with Shift, so their results are always rounded to
    // 0.01. An unknown key returns false and stays available to other components.
    if (code == juce::KeyPress::leftKey)
        selected = juce::jmax (selected - 1, 0);
    else if (code == juce::KeyPress::rightKey)
        selected = juce::jmin (selected + 1, 7);
    else if (code == juce::KeyPress::upKey)
        nudge (selected, shift ? kKeyFineStep : kKeyStep, false);
    else if (code == juce::KeyPress::downKey)
        nudge (selected, shift ? -kKeyFineStep : -kKeyStep, false);
    else if (code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey)
    {
        if (source.resetStep)
            source.resetStep (selected);
        refresh();
    }
    else if (code == juce::KeyPress::returnKey)
        openValueEditor (selected);
    else
        return false;
    repaint();
    return true;
}

juce::Rectangle<int> View::editorBounds (int step) const
{
    const int w = getWidth();
    const int cw = w * (step + 1) / 8 - w * step / 8;
    const int ew = juce::jmax (cw, 56);
    // Centres the field on its column but keeps it inside the view: at w = 320 the columns are 40
    // wide and the field 56, so step 0 moves from x = -8 to 0 and step 7 from 272 to 264.
    const int x = juce::jlimit (0, juce::jmax (w - ew, 0), step * w / 8 + cw / 2 - ew / 2);
    return { x, 3, ew, 18 };
}

void View::openValueEditor (int step)
{
    // An editor that is still open is dropped without committing its text.
    closeValueEditor (false);
    // The edited step is stored apart from the selection, which can move while the editor is open.
    editedStep = selected = juce::jlimit (0, 7, step);
    // Kept until closing, when parseText receives it as the old text beside the typed one.
    openingText = textOf (editedStep);
    editor = std::make_unique<juce::TextEditor>();
    editor->setFont (makeRegularFont (10.5f));
    editor->setJustification (juce::Justification::centred);
    editor->setBorder ({ 0, 2, 0, 2 });
    editor->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff13161a));
    editor->setColour (juce::TextEditor::textColourId, juce::Colour (0xfff3f6f9));
    editor->setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff9ccbf0));
    editor->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xff9ccbf0));
    editor->setText (openingText, false);
    editor->onReturnKey = [this] { closeValueEditor (true); };
    editor->onEscapeKey = [this] { closeValueEditor (false); };
    editor->onFocusLost = [this] { closeValueEditor (true); };
    addAndMakeVisible (*editor);
    editor->setBounds (editorBounds (editedStep));
    editor->selectAll();
    if (isShowing())
        editor->grabKeyboardFocus();
}

void View::closeValueEditor (bool commit)
{
    // Return, Escape and loss of focus all lead here; once one of them has closed the editor, the
    // others find null and do nothing.
    if (editor == nullptr)
        return;
    const auto typed = editor->getText();
    removeChildComponent (editor.get());
    // It may be closing from its own callback: deleted once that has returned.
    auto* closing = editor.release();
    juce::MessageManager::callAsync ([closing] { delete closing; });
    // The result of parseText is not used: the refresh below shows whatever the source holds,
    // whether the text was accepted or not.
    if (commit && source.parseText)
        source.parseText (editedStep, openingText, typed);
    refresh();
    repaint();
}

void View::resized()
{
    if (editor != nullptr)
        editor->setBounds (editorBounds (editedStep));
}

juce::String View::getTooltip()
{
    return hover >= 0 && source.helpText ? source.helpText (hover) : juce::String();
}

std::unique_ptr<juce::AccessibilityHandler> View::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::slider, juce::AccessibilityActions(),
                                                         juce::AccessibilityHandler::Interfaces { std::make_unique<AxValue> (*this) });
}

void View::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    if (w < 32 || h < 24)
        return;
    const auto bounds = getLocalBounds().toFloat();
    drawRecessedWell (g, bounds, 6.0f, 1.0f);
    // The same 6 pixel margins as in valueAtY, so a bar ends at the height that sets its value:
    // with h = 112, 0.5 is drawn at y = 31, and a click at 31 gives 0.5.
    const float f = (float) juce::jmax (h - 12, 1);
    const float cy = 6.0f + f / 2.0f;
    const int highlight = dragging ? selected : hover;
    {
        // Limits the rounded clip to this block; the shadow, focus ring and badge below are drawn
        // without it.
        juce::Graphics::ScopedSaveState clip (g);
        juce::Path rounded;
        rounded.addRoundedRectangle (bounds, 6.0f);
        g.reduceClipRegion (rounded);
        g.setColour (juce::Colour (0x0fffffff));
        for (const float v : { 0.5f, -0.5f })
            g.fillRect (juce::Rectangle<float> (0.0f, cy - v * f / 2.0f - 0.5f, (float) w, 1.0f));
        if (highlight >= 0 && highlight < 8)
        {
            g.setColour (juce::Colour (dragging ? 0x12ffffffu : 0x0affffffu));
            g.fillRect (columnOf (highlight));
        }
        for (int i = 0; i < 8; ++i)
        {
            const auto column = columnOf (i).toFloat();
            const float v = juce::jlimit (-1.0f, 1.0f, values[i]);
            const float top = cy - v * f / 2.0f;
            const float length = std::abs (top - cy);
            // A bar shorter than a pixel becomes a 2 pixel strip on the centre line, so a step at
            // 0 remains visible.
            const auto bar = length < 1.0f ? juce::Rectangle<float> (column.getX(), cy - 1.0f, column.getWidth(), 2.0f)
                                           : juce::Rectangle<float> (column.getX(), juce::jmin (top, cy), column.getWidth(), length);
            g.setColour (juce::Colour (i == highlight ? 0x6b9ccbf0u : 0x4c9ccbf0u));
            g.fillRect (bar);
            g.setColour (i == highlight ? juce::Colours::white : juce::Colour (0xff9ccbf0));
            // The bright cap marks the end away from the centre: the top for values from 0 up, the
            // bottom for negative ones.
            g.fillRect (juce::Rectangle<float> (column.getX(), v >= 0.0f ? bar.getY() : bar.getBottom() - 2.0f, column.getWidth(), 2.0f));
        }
        g.setColour (juce::Colour (0x2dffffff));
        g.fillRect (juce::Rectangle<float> (0.0f, cy - 0.5f, (float) w, 1.0f));
    }
    drawInnerShadow (g, bounds, 6.0f, 2.0f, 4.4f, 0xbf000000, 1.0f);
    if (hasKeyboardFocus (false))
    {
        g.setColour (juce::Colour (0x999ccbf0));
        g.drawRoundedRectangle (juce::Rectangle<float> (0.75f, 0.75f, juce::jmax ((float) w - 1.5f, 0.0f), juce::jmax ((float) h - 1.5f, 0.0f)), 6.0f, 1.2f);
    }
    // Hidden while the text editor is open, because both use the strip that starts 3 pixels below
    // the top.
    if (highlight >= 0 && highlight < 8 && editor == nullptr)
    {
        const auto valueText = textOf (highlight);
        if (valueText.isNotEmpty())
        {
            const auto text = juce::String (highlight + 1) + ": " + valueText;
            const auto font = makeRegularFont (9.5f);
            const float badgeWidth = std::ceil (font.getStringWidthFloat (text)) + 16.0f;
            const juce::Rectangle<float> badge (6.0f, 3.0f, badgeWidth, 14.0f);
            g.setColour (juce::Colour (0xe013161a));
            g.fillRoundedRectangle (badge, 3.0f);
            g.setColour (juce::Colour (0xf2f3f6f9));
            g.setFont (font);
            g.drawText (text, badge, juce::Justification::centred, false);
        }
    }
}
} // namespace OX4StepBars
