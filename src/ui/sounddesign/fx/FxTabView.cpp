/*
 * Presents the edited part's effect chain: a small box per occupied slot and, for the slots on the
 * current page, a column with knobs and a graph. Chain edits go from the mouse handlers and menus
 * to FxChainModel, whose callbacks rebuild the sections, lay them out again and repaint. resized()
 * stores the rectangles that both paint() and hitTest() read, so what is drawn and what can be
 * clicked agree. refresh() picks up changes made elsewhere. Sections exist for occupied slots
 * alone, so a section index and a slot number are different things and are converted where needed.
 */
#include "ui/sounddesign/fx/FxTabView.h"

#include "params/FxParamCatalogue.h"
#include "params/ParamCatalogue.h"
#include "params/ParamIds.h"
#include "processor/PluginProcessor.h"
#include "ui/foundation/Fonts.h"
#include "ui/foundation/LookColours.h"
#include "ui/foundation/ParamMenu.h"
#include "ui/foundation/ParamControl.h"
#include "ui/foundation/Plates.h"
#include "ui/foundation/Shadows.h"
#include "ui/sounddesign/graphs/EffectCurves.h"
#include "ui/sounddesign/graphs/LiveMarkers.h"
#include "ui/sounddesign/layout/FxSectionLayout.h"

namespace
{
const juce::Colour kSecondary (0xffaeb6c1);

juce::Font chainBoxFont()
{
    return makeBoldFont (17.0f).withExtraKerningFactor (0.04f);
}

void drawCard (juce::Graphics& g, juce::Rectangle<int> r)
{
    const auto inner = r.reduced (4).toFloat();
    if (inner.getWidth() < 4.0f || inner.getHeight() < 4.0f)
        return;
    drawElevationShadow (g, inner, 10.0f, 14.0f);
    drawPanelSurface (g, inner, 10.0f, 1.0f);
}

void drawSlotBadge (juce::Graphics& g, juce::Rectangle<int> badge, juce::Rectangle<int> textArea, const juce::String& text,
                    const juce::Font& font, juce::Justification justification, float alpha, int slot, bool selected)
{
    const auto b = badge.toFloat();
    g.setColour (selected ? LookColours::kAccent : juce::Colour (0xff13161a));
    g.fillRoundedRectangle (b, 4.0f);
    if (! selected)
    {
        g.setColour (juce::Colour (0x0fffffff));
        g.drawRoundedRectangle (b, 4.0f, 1.0f);
    }
    g.setFont (makeBoldFont (9.5f));
    g.setColour (selected ? juce::Colour (0xff10151b) : LookColours::kMainText.withAlpha (alpha));
    g.drawText (juce::String (slot + 1), badge, juce::Justification::centred, false);
    g.setFont (font);
    g.setColour (selected ? LookColours::kMainText : LookColours::kMainText.withAlpha (alpha));
    g.drawText (text, textArea, justification, true);
}

void drawChevron (juce::Graphics& g, juce::Point<int> p)
{
    juce::Path path;
    path.startNewSubPath ((float) p.x - 2.5f, (float) p.y - 4.5f);
    path.lineTo ((float) p.x + 2.5f, (float) p.y);
    path.lineTo ((float) p.x - 2.5f, (float) p.y + 4.5f);
    g.setColour (kSecondary.withAlpha (0.7f));
    g.strokePath (path, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace

// The callbacks are set before the first rebuild. The model made its own first selection without a
// callback, so rebuildSections() fetches the selected slot from it.
FxTabView::FxTabView (OrvexSynthAudioProcessor& p) : processor (p), model (std::make_unique<FxChainModel> (p))
{
    // The order matters: sections must match the new chain before they are laid out, and the owner
    // hears of it last, when the view is already up to date.
    model->onChainChanged = [this] {
        rebuildSections();
        resized();
        repaint();
        if (onChainChanged)
            onChainChanged();
    };
    model->onSelectionChanged = [this] (int) { selectSlot (model->getSelectedSlot()); };
    model->onSlotOnChanged = [this] { updateBypassDimming(); };
    rebuildSections();
}

FxTabView::~FxTabView()
{
    // The model closes an open drag as one undo step before the sections go.
    model.reset();
    masterReference.clear();
}

juce::String FxTabView::getCountText() const
{
    return juce::String (model->countOccupied()) + " / 8 slots";
}

// Stored values are normalised to 0..1 and converted to real units by the spec. defaultValue
// covers an unknown position or slot; with no valid part the stored value counts as 0 and is still
// converted. Slot 1, position 4 is id 12 * 1 + 4 = 16.
float FxTabView::slotValue (int slot, int type, int position, float defaultValue) const
{
    const auto* spec = findFxParamSpec (type, position);
    if (spec == nullptr || slot < 0 || slot > 7)
        return defaultValue;
    const int part = processor.getEditedPart();
    const float stored = part >= 0 && part < 16 ? processor.getPartParamById (part, fxFrameParamIds()[(size_t) (12 * slot + position)], 0.0f) : 0.0f;
    return spec->toRealValue (juce::jlimit (0.0f, 1.0f, stored));
}

// Collects the twelve positions of kind 7 in the form the response curve needs. Switches count as
// on above 0.5; the numbers given are used for positions the catalogue does not have.
EqSlotSettings FxTabView::readEqSettings (int slot) const
{
    EqSlotSettings s;
    const auto v = [&] (int position, float d) { return slotValue (slot, 7, position, d); };
    s.hpLpOn = v (0, 1.0f) > 0.5f, s.hpfHz = v (1, 20.0f), s.hpfQ = v (2, 0.707f), s.lpfHz = v (3, 18000.0f), s.lpfQ = v (4, 0.707f);
    s.midOn = v (5, 1.0f) > 0.5f, s.mid1Hz = v (6, 500.0f), s.mid1Gain = v (7, 0.0f), s.mid1Q = v (8, 1.0f);
    s.mid2Hz = v (9, 3000.0f), s.mid2Gain = v (10, 0.0f), s.mid2Q = v (11, 1.0f);
    return s;
}

// Goes by slot number, not section index, and gives null for an empty slot or a position past its
// controls. position must not be negative, so callers filter out -1 partners first.
ParamControl* FxTabView::findControl (int slot, int position) const
{
    for (const auto& section : sections)
        if (section->slot == slot && position < (int) section->controls.size())
            return section->controls[(size_t) position].get();
    return nullptr;
}

// The callbacks keep the slot number and look the control up at each call, so they hold no pointer
// to a control that a rebuild has destroyed. Handle numbers are limited to 0..3 before they index
// the tables.
OX4Graph::SectionGraphCallbacks FxTabView::makeEqCallbacks (int slot)
{
    // Handles: high-pass frequency, the two mid bands (frequency and gain), low-pass frequency.
    static constexpr int kParam[4] = { 1, 6, 9, 3 };
    // -1 marks a handle without a gain: the two outer ones move in frequency only.
    static constexpr int kPartner[4] = { -1, 7, 10, -1 };
    static constexpr const char* kLabel[4] = { "HPF", "M1", "M2", "LPF" };
    juce::WeakReference<FxTabView> self (this);
    OX4Graph::SectionGraphCallbacks c;
    // A drag is one undo step, opened here and closed in onDragEnd, however many values onDrag
    // writes.
    c.onDragBegin = [this] { processor.beginUndoableEdit(); };
    c.onDrag = [this, slot] (int handle, juce::Point<float> p) {
        const int h = juce::jlimit (0, 3, handle);
        if (auto* control = findControl (slot, kParam[h]))
        {
            const auto range = control->getNormalisableRange();
            control->setValueDirect (juce::jlimit (range.start, range.end, normToFreq (p.x)));
        }
        if (kPartner[h] >= 0)
            if (auto* control = findControl (slot, kPartner[h]))
            {
                const auto range = control->getNormalisableRange();
                // Height 0..1 maps to a gain from -24 to 24 and is cut at 18 either way: 0.5 gives
                // 0, 0.75 gives 12 and 1 gives 18 instead of 24. The control's own range is
                // applied on top.
                const float gain = juce::jlimit (-18.0f, 18.0f, juce::jlimit (0.0f, 1.0f, p.y) * 48.0f - 24.0f);
                control->setValueDirect (juce::jlimit (range.start, range.end, gain));
            }
        updateGraphs();
    };
    c.onDragEnd = [this, slot] {
        processor.endUndoableEdit ({});
        for (int h = 0; h < 4; ++h)
            for (const int position : { kParam[h], kPartner[h] })
                if (auto* control = position >= 0 ? findControl (slot, position) : nullptr)
                    control->refreshFromModel();
        updateGraphs();
    };
    c.onReset = [this, slot] (int handle) {
        const int h = juce::jlimit (0, 3, handle);
        for (const int position : { kParam[h], kPartner[h] })
            if (auto* control = position >= 0 ? findControl (slot, position) : nullptr)
                control->setValueDirect (control->getDefaultValue());   // the real default value
        updateGraphs();
    };
    // Gives for instance M1 with its frequency and, after two spaces, its gain; the outer handles
    // show a frequency alone. The control formats the value, so the handle uses the control's own
    // wording.
    c.handleLabel = [this, slot] (int handle) {
        const int h = juce::jlimit (0, 3, handle);
        juce::String text = kLabel[h];
        if (auto* control = findControl (slot, kParam[h]))
            text << " " << control->getTextForValue ((float) control->getCurrentValue());
        if (kPartner[h] >= 0)
            if (auto* control = findControl (slot, kPartner[h]))
                text << "  " << control->getTextForValue ((float) control->getCurrentValue());
        return text;
    };
    return c;
}

// Drops and recreates the sections from the slot types, so pointers to earlier sections, controls
// or graphs are invalid afterwards. Empty slots are skipped: effects in slots 0 and 3 become
// sections 0 and 1.
void FxTabView::rebuildSections()
{
    sections.clear();
    for (int slot = 0; slot < FxChainModel::kSlots; ++slot)
    {
        const int type = model->slotType (slot);
        if (type == 0)
            continue;
        auto section = std::make_unique<Section>();
        section->slot = slot;
        section->type = type;
        section->title = fxTypeChoices[type];
        const auto& specs = getFxParamCatalogue()[(size_t) type];
        // Controls are added in catalogue order, so the index in controls equals the parameter
        // position that slotValue() and findControl() use.
        for (size_t k = 0; k < specs.size(); ++k)
        {
            auto control = std::make_unique<ParamControl> (processor, slot, (int) k, specs[k]);
            control->setKnobStyle (fxParamSizeClass (specs[k].id));
            if (type == (int) FxKind::Eq)
                control->setCentredToggle();
            // Added hidden; resized() shows what lies on the current page.
            addChildComponent (*control);
            section->controls.push_back (std::move (control));
        }
        section->graph = std::make_unique<OX4Graph::SectionGraph> (type == (int) FxKind::Eq ? OX4Graph::SectionGraph::eqResponse
                                                                                               : OX4Graph::SectionGraph::plainCurve);
        if (type == (int) FxKind::Eq)
            section->graph->setCallbacks (makeEqCallbacks (slot));
        addChildComponent (*section->graph);
        sections.push_back (std::move (section));
    }
    // -1 matches no real mask, which runs from 0 to 255, so the next updateBypassDimming() reaches
    // the new controls even if the flags are unchanged.
    onMask = -1;
    selectSlot (model->getSelectedSlot());
}

// Serves both directions: a slot that differs from the model's selection is sent to the model
// first, while the model's callback arrives here with the two equal and updates the view alone.
void FxTabView::selectSlot (int slot)
{
    if (model->getSelectedSlot() != slot)
        model->selectSlot (slot);   // notifies back; the second pass finds nothing to change
    resized();
    updateBypassDimming();
    updateGraphs();
    repaint();
}

// Turns the selected slot into a section index: with slots 0, 2 and 5 occupied, slot 5 is index 2.
// The fallback of 0 also stands for an empty chain, so it must not index sections without a check.
int FxTabView::selectedIndex() const
{
    for (size_t i = 0; i < sections.size(); ++i)
        if (sections[i]->slot == model->getSelectedSlot())
            return (int) i;
    return 0;
}

void FxTabView::resized()
{
    const int width = juce::jmax (getWidth() - 2 * kOriginX, 0);
    const int columnWidth = fxColumnWidth (width);
    std::vector<int> heights;
    // The page layout takes the heights of all sections at once, so they are measured in a first
    // pass.
    for (const auto& section : sections)
        heights.push_back (layoutFxSection (fxSectionSizeClasses (section->type), true, columnWidth, fxEqPlacement (section->type)).height);
    layout = computeFxTabLayout (heights, width, model->countOccupied() < 8, fxPage, selectedIndex());
    // The start chosen by the layout is kept as input for the next pass; a negative one becomes 0.
    fxPage = juce::jmax (layout.pageStart, 0);
    const juce::Point<int> origin (kOriginX, kOriginY);
    for (size_t i = 0; i < sections.size(); ++i)
    {
        auto& s = *sections[i];
        const auto box = layout.boxes[i] + origin;
        // The corner zones are set from the box width g, for their vertical places too, which
        // presumes a square box. With g = 100 the lamp spans 73 to 95 across, and the remove zone
        // spans 73 to 95 across and 75 to 95 down, 5 pixels from the edges.
        const int g = box.getWidth();
        s.box = box;
        s.badge = { box.getX() + 5, box.getY() + 6, 18, 18 };
        s.name = { box.getX() + 5, box.getY() + 25, g - 10, juce::jmax (g - 50, 0) };
        s.led = { box.getX() + g - 27, box.getY() + 5, 22, 20 };
        s.typeButton = { box.getX() + 5, box.getY() + g - 25, 22, 20 };
        s.remove = { box.getX() + g - 27, box.getY() + g - 25, 22, 20 };
        const auto column = layout.columns[i];
        const bool onPage = column.getWidth() >= 1 && column.getHeight() >= 1;
        if (onPage)
        {
            const auto at = column.getPosition() + origin;
            auto sectionLayout = layoutFxSection (fxSectionSizeClasses (s.type), true, columnWidth, fxEqPlacement (s.type));
            if (fxEqPlacement (s.type).empty())
                sectionLayout = compactFxSectionRows (sectionLayout);
            s.column = column + origin;
            s.columnBadge = sectionLayout.headingBadgeBounds + at;
            s.columnTitle = sectionLayout.headingTitleBounds + at;
            s.graph->setBounds (sectionLayout.graphBounds + at);
            for (size_t k = 0; k < s.controls.size(); ++k)
            {
                const auto r = sectionLayout.controlBounds[k];
                s.controls[k]->setBounds (r + at);
                s.controls[k]->setVisible (! r.isEmpty());
            }
        }
        else
        {
            // Emptied rectangles keep paint() from drawing the column and hitTest() from finding
            // it.
            s.column = s.columnBadge = s.columnTitle = {};
            for (auto& control : s.controls)
                control->setVisible (false);
        }
        s.graph->setVisible (onPage);
    }
}

// Kinds: 1 remove, 2 lamp, 3 type button, 4 the rest of the box, 5 add, 6 page arrow, 7 an
// unselected column, 0 nothing. The result carries the kind, the section index, the slot and the
// paging direction; -1 stands for no section or slot.
FxTabView::Hit FxTabView::hitTest (juce::Point<int> p) const
{
    const juce::Point<int> origin (kOriginX, kOriginY);
    if ((layout.addBounds + origin).contains (p) && ! layout.addBounds.isEmpty())
        return { 5, -1, -1, 0 };
    // An arrow without a target is drawn but cannot be hit.
    if (layout.leftTarget >= 0 && (layout.leftArrow + origin).contains (p))
        return { 6, layout.leftTarget, sections[(size_t) layout.leftTarget]->slot, -1 };
    if (layout.rightTarget >= 0 && (layout.rightArrow + origin).contains (p))
        return { 6, layout.rightTarget, sections[(size_t) layout.rightTarget]->slot, 1 };
    for (size_t i = 0; i < sections.size(); ++i)
    {
        const auto& s = *sections[i];
        // The small zones lie inside the box, so they are tested before it.
        const int kind = s.remove.contains (p) ? 1 : s.led.contains (p) ? 2 : s.typeButton.contains (p) ? 3 : s.box.contains (p) ? 4 : 0;
        if (kind != 0)
            return { kind, (int) i, s.slot, 0 };
    }
    const int selected = selectedIndex();
    // The selected column is left out, as a click there would change nothing; sectionAt() still
    // finds it for the context menu.
    for (size_t i = 0; i < sections.size(); ++i)
        if ((int) i != selected && sections[i]->column.contains (p))
            return { 7, (int) i, sections[i]->slot, 0 };
    return {};
}

// Returns the slot, not the section index. Dragging asks for boxes alone, so moving over a column
// does not reorder the chain.
int FxTabView::sectionAt (juce::Point<int> p, bool boxesOnly) const
{
    for (const auto& s : sections)
        if (s->box.contains (p) || (! boxesOnly && s->column.contains (p)))
            return s->slot;
    return -1;
}

// Shifts the window of up to three sections by one and keeps it within the chain. If the selection
// falls out, it goes to the far edge in the direction of travel: with five sections, start 0,
// selection 0 and a step right, the window is 1 to 3 and section 3 is selected.
void FxTabView::page (int direction)
{
    const int n = (int) sections.size();
    if (n == 0)
        return;
    const int start = fxPageStart (fxPage, n, selectedIndex());
    const int m = juce::jmin (n, 3);
    const int next = juce::jlimit (0, n - m, start + direction);
    if (next == start)
        return;
    // Set before the selection changes, because the model's callback runs resized(), which starts
    // from this page.
    fxPage = next;
    const int k = selectedIndex();
    if (k < next)
        model->selectSlot (sections[(size_t) (next + m - 1)]->slot);
    else if (k > next + m - 1)
        model->selectSlot (sections[(size_t) next]->slot);
    resized();
    repaint();
}

// The menu runs asynchronously, so the item callbacks passed in have to cope with the view or
// model having gone.
void FxTabView::presentMenu (const juce::PopupMenu& menu, ParamMenuRequest request, juce::Rectangle<int> target)
{
    request.targetComponent = this;
    request.presenter = menuPresenter;
    showParamMenuAsync (request, menu, localAreaToGlobal (target));
}

// section is ignored for the add menu, where mouseDown() passes -1; no entry is ticked then,
// because current is 0.
void FxTabView::showTypeMenu (int section, bool addMenu)
{
    const int slot = addMenu ? -1 : sections[(size_t) section]->slot;
    const int current = addMenu ? 0 : model->slotType (slot);
    // The items hold the slot number and a weak reference: by the time one is chosen the sections
    // may have been rebuilt and the model destroyed.
    juce::WeakReference<FxChainModel> weakModel (model.get());
    juce::PopupMenu menu;
    for (int type = 1; type <= 8; ++type)
        menu.addItem (fxTypeChoices[type], true, type == current, [weakModel, slot, addMenu, type] {
            if (weakModel == nullptr)
                return;
            if (addMenu)
                weakModel->addEffect (type);
            else
                weakModel->changeSlotType (slot, type);
        });
    const auto target = addMenu ? layout.addBounds + juce::Point<int> (kOriginX, kOriginY) : sections[(size_t) section]->typeButton;
    presentMenu (menu, {}, target);
}

void FxTabView::showSlotMenu (int section)
{
    const int slot = sections[(size_t) section]->slot;
    juce::WeakReference<FxChainModel> weakModel (model.get());
    juce::PopupMenu menu;
    // Enabled under the condition moveSlot() checks: the neighbour has to exist and be occupied.
    // Slot 0 has no left neighbour.
    menu.addItem ("Move left", slot >= 1 && model->slotType (slot - 1) != 0, false, [weakModel, slot] {
        if (weakModel != nullptr)
            weakModel->moveSlot (slot, -1);
    });
    menu.addItem ("Move right", slot <= 6 && model->slotType (slot + 1) != 0, false, [weakModel, slot] {
        if (weakModel != nullptr)
            weakModel->moveSlot (slot, 1);
    });
    menu.addSeparator();
    menu.addItem ("Remove from chain", [weakModel, slot] {
        if (weakModel != nullptr)
            weakModel->removeSlot (slot);
    });
    // The slot's type parameter: MIDI learn and quick-control linking, without value items.
    auto request = makeParamMenuRequest (processor, fxSlotParamIds()[(size_t) slot], false);
    const auto typeMenu = buildParamMenu (request);
    // Separators do not count, so a menu with nothing else adds neither items nor a stray dividing
    // line.
    bool hasItems = false;
    for (juce::PopupMenu::MenuItemIterator items (typeMenu); items.next();)
        hasItems = hasItems || ! items.getItem().isSeparator;
    if (hasItems)
    {
        menu.addSeparator();
        for (juce::PopupMenu::MenuItemIterator items (typeMenu); items.next();)
            menu.addItem (items.getItem());
    }
    presentMenu (menu, request, sections[(size_t) section]->box);
}

void FxTabView::showOnFlagMenu (int section)
{
    const int slot = sections[(size_t) section]->slot;
    auto request = makeParamMenuRequest (processor, fxSlotOnParamIds()[(size_t) slot], true);
    presentMenu (buildParamMenu (request), request, sections[(size_t) section]->led);
}

void FxTabView::mouseDown (const juce::MouseEvent& e)
{
    const auto hit = hitTest (e.getPosition());
    // Checked before the mouse button, so a right-click on the add box opens the same menu.
    if (hit.kind == 5)
        return showTypeMenu (-1, true);
    if (e.mods.isPopupMenu() && hit.kind != 6)
    {
        // hitTest() reports nothing on the selected column, so the wider search finds its slot for
        // the context menu.
        const int slot = hit.slot >= 0 ? hit.slot : sectionAt (e.getPosition(), false);
        if (slot < 0 || model->slotType (slot) == 0)
            return;
        for (size_t i = 0; i < sections.size(); ++i)
            if (sections[i]->slot == slot)
            {
                if (hit.kind == 2)
                    showOnFlagMenu ((int) i);
                else
                    showSlotMenu ((int) i);
            }
        return;
    }
    switch (hit.kind)
    {
        case 1: model->removeSlot (hit.slot); break;
        case 2: model->toggleSlotOn (hit.slot); updateBypassDimming(); break;
        case 3: showTypeMenu (hit.section, false); break;
        // pressedSlot marks a press on the box body, the one kind that mouseDrag() and mouseUp()
        // react to. From there the model tracks where the effect moves.
        case 4: pressedSlot = hit.slot; model->beginDrag (hit.slot); break;
        case 6: page (hit.direction); break;
        case 7: model->selectSlot (hit.slot); break;
        default: break;
    }
}

void FxTabView::mouseDrag (const juce::MouseEvent& e)
{
    if (pressedSlot < 0)
        return;
    // Repeated events over the same box are ignored by dragOver(), so a swap happens once per box
    // entered.
    const int slot = sectionAt (e.getPosition(), true);
    if (slot >= 0)
        model->dragOver (slot);
}

void FxTabView::mouseUp (const juce::MouseEvent&)
{
    if (pressedSlot < 0)
        return;
    pressedSlot = -1;
    model->endDrag();
}

void FxTabView::mouseMove (const juce::MouseEvent& e)
{
    const auto hit = hitTest (e.getPosition());
    setMouseCursor (hit.kind != 0 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    // -2 stands for the add box, -1 for none and 0 upwards for a section index; a repaint follows
    // a change of hover state, not each mouse move.
    const int remove = hit.kind == 1 ? hit.section : hit.kind == 5 ? -2 : -1;
    const int type = hit.kind == 3 ? hit.section : -1;
    const int arrow = hit.kind == 6 ? hit.direction : 0;
    if (remove != hoverRemove || type != hoverType || arrow != hoverArrow)
    {
        hoverRemove = remove, hoverType = type, hoverArrow = arrow;
        repaint();
    }
}

void FxTabView::mouseExit (const juce::MouseEvent&)
{
    if (hoverRemove != -1 || hoverType != -1 || hoverArrow != 0)
    {
        hoverRemove = hoverType = -1;
        hoverArrow = 0;
        repaint();
    }
}

void FxTabView::updateBypassDimming()
{
    // One bit per slot: all eight on gives 255, slot 1 off gives 253.
    int mask = 0;
    for (int slot = 0; slot < 8; ++slot)
        mask |= model->isSlotOn (slot) ? 1 << slot : 0;
    if (mask == onMask)
        return;
    onMask = mask;
    for (const auto& s : sections)
    {
        const bool off = ((mask >> s->slot) & 1) == 0;
        for (auto& control : s->controls)
        {
            control->dimmedBySlotOff = off;
            control->updateDimAlpha();
        }
        // The graph is a child component and is drawn outside paint()'s transparency layer, so it
        // gets the same 0.32 itself.
        s->graph->setAlpha (off ? 0.32f : 1.0f);
    }
    repaint();
}

// Rebuilds each section's curve from its current values, with parameter positions that depend on
// the kind. A curve equal to the one shown is dropped, so calling this on each refresh costs no
// repaint.
void FxTabView::updateGraphs()
{
    for (const auto& s : sections)
    {
        const auto v = [&] (int position, float d) { return slotValue (s->slot, s->type, position, d); };
        SectionGraphModel next;
        switch (s->type)
        {
            case 1: next = makeModulationCurve (v (2, 0.5f), v (5, 1.0f)); break;
            case 2: next = makeDelayCurve (juce::roundToInt (v (0, 3.0f)), v (2, 0.3f), v (3, 0.25f), v (6, 0.0f) > 0.5f); break;
            case 3: next = makeReverbCurve (juce::roundToInt (v (0, 1.0f)), v (1, 0.55f), v (3, 0.5f), v (6, 0.0f)); break;
            case 4: next = makeDistortionCurve (juce::roundToInt (v (1, 0.0f)), v (2, 0.3f), v (4, 0.5f), v (5, 0.0f)); break;
            case 5: next = makeCompressorCurve (v (0, -12.0f), v (2, 4.0f), v (5, 0.0f)); break;
            case 6: next = makeAutoWahCurve (v (2, 200.0f), v (3, 2000.0f), v (4, 0.5f)); break;
            case 7: next = eqResponseCurve (readEqSettings (s->slot)); break;
            case 8: next = makeFilterCurve (juce::roundToInt (v (0, 0.0f)), v (2, 1000.0f), v (3, 0.2f)); break;
            default: break;
        }
        if (! next.equals (s->graph->getModel()))
        {
            s->graph->setModel (std::move (next));
            repaint();
        }
    }
}

void FxTabView::updateLiveMarkers (uint32_t nowMs)
{
    const int part = processor.getEditedPart();
    const bool fresh = isMeterFresh (nowMs, processor.getLastBlockTick());
    for (const auto& s : sections)
    {
        // The graph gets this default marker when it is hidden, the slot is off or the meter is
        // stale, so an old marker does not stay on the curve.
        SectionGraphLiveMarker marker;
        if (s->graph->isVisible() && model->isSlotOn (s->slot) && fresh)
            marker = liveMarkerFor (s->type, processor.readFxSlotMeter (part, s->slot, s->type),
                                    [&] (int position, float d) { return slotValue (s->slot, s->type, position, d); });
        s->graph->setLiveMarker (marker);
    }
}

void FxTabView::refresh()
{
    // Comes first, because it may rebuild the sections the two updates below walk through.
    model->refreshIfChanged();
    updateBypassDimming();
    updateGraphs();
}

void FxTabView::paint (juce::Graphics& g)
{
    const juce::Point<int> origin (kOriginX, kOriginY);
    const auto strip = layout.stripBounds + origin;
    if (! strip.isEmpty())
    {
        drawInsetWell (g, strip.toFloat().translated (0.5f, 0.5f).withSizeKeepingCentre ((float) strip.getWidth() - 1.0f, (float) strip.getHeight() - 1.0f),
                       10.0f, 3.0f, 7.0f, 1.0f);
        g.setColour (juce::Colour (0x75000000));
        g.fillRect (juce::Rectangle<float> ((float) strip.getX() + 1.5f, (float) strip.getY() + 24.0f, (float) strip.getWidth() - 3.0f, 1.0f));
    }
    const auto header = layout.headerBounds + origin;
    g.setFont (makeCaptionFont());
    g.setColour (LookColours::kMainText);
    g.drawText ("FX CHAIN", header, juce::Justification::centredLeft, false);
    g.setFont (makeRegularFont (10.5f));
    g.setColour (kSecondary);
    g.drawText (getCountText(), header, juce::Justification::centredRight, false);

    const int selected = selectedIndex();
    for (size_t i = 0; i < sections.size(); ++i)
    {
        const auto& s = *sections[i];
        const bool isSelected = (int) i == selected;
        const bool on = model->isSlotOn (s.slot);
        // Off slots fade to 0.32; an EQ that is on but has both its groups off fades to 0.45. Lamp
        // and selection frame are drawn after the layer and keep full strength.
        float layerAlpha = 1.0f;
        if (! on)
            layerAlpha = 0.32f;
        else if (s.type == (int) FxKind::Eq)
        {
            const auto eq = readEqSettings (s.slot);
            layerAlpha = eq.hpLpOn || eq.midOn ? 1.0f : 0.45f;
        }
        if (layerAlpha < 1.0f)
            g.beginTransparencyLayer (layerAlpha);
        drawCard (g, s.box);
        if (! s.column.isEmpty())
            drawCard (g, s.column);
        drawSlotBadge (g, s.badge, s.name, fxTypeShortNames[s.type], chainBoxFont(), juce::Justification::centred, 0.8f, s.slot, isSelected);
        if (! s.column.isEmpty())
            drawSlotBadge (g, s.columnBadge, s.columnTitle, s.title.toUpperCase(), makeCaptionFont(),
                           juce::Justification::centredLeft, 1.0f, s.slot, isSelected);
        const auto c = s.typeButton.getCentre().toFloat();
        juce::Path triangle;
        triangle.addTriangle (c.x - 4.0f, c.y - 2.0f, c.x + 4.0f, c.y - 2.0f, c.x, c.y + 3.0f);
        g.setColour (LookColours::kMainText.withAlpha (hoverType == (int) i ? 0.95f : 0.55f));
        g.fillPath (triangle);
        g.setFont (makeBoldFont (11.5f));
        g.setColour (LookColours::kMainText.withAlpha (hoverRemove == (int) i ? 0.95f : 0.4f));
        g.drawText ("x", s.remove, juce::Justification::centred, false);
        if (layerAlpha < 1.0f)
            g.endTransparencyLayer();
        if (isSelected)
        {
            g.setColour (LookColours::kAccent.withAlpha (0.7f));
            g.drawRoundedRectangle (s.box.toFloat().reduced (0.5f), 5.0f, 1.0f);
            if (! s.column.isEmpty())
            {
                g.setColour (LookColours::kAccent.withAlpha (0.85f));
                g.drawRoundedRectangle (s.column.toFloat().reduced (0.5f), 10.0f, 1.5f);
            }
        }
        const auto led = s.led.getCentre().toFloat();
        if (! on)
        {
            g.setColour (juce::Colour (0xff13161a));
            g.fillEllipse (juce::Rectangle<float> (8.0f, 8.0f).withCentre (led));
            g.setColour (juce::Colour (0x0fffffff));
            g.drawEllipse (juce::Rectangle<float> (7.0f, 7.0f).withCentre (led), 1.0f);
        }
        else
        {
            // The radial fade ends 10.4 pixels out, the radius of the 20.8 pixel disc, so the glow
            // has no visible edge.
            g.setGradientFill (juce::ColourGradient (LookColours::kAccent.withAlpha (0.45f), led, LookColours::kAccent.withAlpha (0.0f), led.translated (10.4f, 0.0f), true));
            g.fillEllipse (juce::Rectangle<float> (20.8f, 20.8f).withCentre (led));
            g.setColour (LookColours::kAccent);
            g.fillEllipse (juce::Rectangle<float> (8.0f, 8.0f).withCentre (led));
            g.setColour (juce::Colours::white.withAlpha (0.55f));
            g.fillEllipse (led.x - 2.4f, led.y - 2.4f, 3.2f, 3.2f);
        }
    }
    for (const auto& p : layout.boxConnectors)
        drawChevron (g, p + origin);
    for (const auto& p : layout.columnConnectors)
        drawChevron (g, p + origin);
    // The bracket is open at the top; the half-pixel offsets centre its one-pixel line on whole
    // pixels.
    if (! layout.pageBracket.isEmpty())
    {
        const auto b = (layout.pageBracket + origin).toFloat();
        juce::Path bracket;
        bracket.startNewSubPath (b.getX() + 0.5f, b.getY());
        bracket.lineTo (b.getX() + 0.5f, b.getBottom() - 0.5f);
        bracket.lineTo (b.getRight() - 0.5f, b.getBottom() - 0.5f);
        bracket.lineTo (b.getRight() - 0.5f, b.getY());
        g.setColour (LookColours::kAccent.withAlpha (0.85f));
        g.strokePath (bracket, juce::PathStrokeType (1.0f));
    }
    if (! layout.addBounds.isEmpty())
    {
        const auto a = (layout.addBounds + origin).toFloat();
        const bool hovered = hoverRemove == -2;
        juce::Path outline, dashed;
        outline.addRoundedRectangle (a.reduced (1.0f), 6.0f);
        const float dashes[] = { 4.0f, 3.0f };
        juce::PathStrokeType (1.0f).createDashedStroke (dashed, outline, dashes, 2);
        g.setColour (kSecondary.withAlpha (hovered ? 0.9f : 0.5f));
        g.fillPath (dashed);
        // The plus takes the upper 58 percent and the caption the rest: a box 102 pixels high has
        // 100 inside, 58 for the plus and 42 for the caption.
        const float inner = a.getHeight() - 2.0f;
        g.setColour (LookColours::kMainText.withAlpha (hovered ? 0.95f : 0.6f));
        g.setFont (chainBoxFont());
        g.drawText ("+", juce::Rectangle<float> (a.getX() + 1.0f, a.getY() + 1.0f, a.getWidth() - 2.0f, 0.58f * inner),
                    juce::Justification::centredBottom, false);
        g.setFont (makeCaptionFont());
        g.drawText ("ADD FX", juce::Rectangle<float> (a.getX() + 1.0f, a.getY() + 1.0f + 0.58f * inner, a.getWidth() - 2.0f, 0.42f * inner),
                    juce::Justification::centredTop, false);
    }
    for (const int direction : { -1, 1 })
    {
        const auto r = (direction < 0 ? layout.leftArrow : layout.rightArrow) + origin;
        if ((direction < 0 ? layout.leftArrow : layout.rightArrow).isEmpty())
            continue;
        const int target = direction < 0 ? layout.leftTarget : layout.rightTarget;
        const bool hovered = hoverArrow == direction;
        const auto c = r.getCentre().toFloat();
        if (target < 0)
        {
            g.setColour (juce::Colour (0x0fffffff));
            g.drawRoundedRectangle (r.toFloat().reduced (0.5f), 6.0f, 1.0f);
        }
        else
            drawCard (g, r);
        juce::Path chevron;
        chevron.startNewSubPath (c.x - 3.5f * (float) direction, c.y - 7.0f);
        chevron.lineTo (c.x + 3.5f * (float) direction, c.y);
        chevron.lineTo (c.x - 3.5f * (float) direction, c.y + 7.0f);
        g.setColour (LookColours::kMainText.withAlpha (target < 0 ? 0.18f : hovered ? 0.95f : 0.6f));
        g.strokePath (chevron, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        if (target >= 0)
        {
            const auto& s = *sections[(size_t) target];
            // The name runs along the arrow, in the part above the chevron. At height 200 length
            // is 76 and the pivot lies 50 above the centre, so the text covers 12 to 88 above it:
            // clear of the chevron and 12 below the top edge.
            const float length = (float) r.getHeight() / 2.0f - 24.0f;
            const juce::Point<float> pivot (c.x, c.y - 12.0f - length / 2.0f);
            // Restores the unrotated state at the end of the block, before the other arrow is
            // drawn.
            juce::Graphics::ScopedSaveState state (g);
            g.addTransform (juce::AffineTransform::rotation (direction < 0 ? -juce::MathConstants<float>::halfPi
                                                                           : juce::MathConstants<float>::halfPi,
                                                             pivot.x, pivot.y));
            g.setFont (makeBoldFont (9.5f));
            g.setColour (LookColours::kMainText.withAlpha (hovered ? 0.9f : 0.55f));
            g.drawText (juce::String (s.slot + 1) + "  " + fxTypeShortNames[s.type],
                        juce::Rectangle<float> (length, (float) r.getWidth()).withCentre (pivot), juce::Justification::centred, false);
        }
    }
}
