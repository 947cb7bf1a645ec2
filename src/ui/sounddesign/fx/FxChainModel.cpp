/*
 * Reads and edits the edited part's effect chain through the processor's parameters. The chain
 * operations check the slots, open an undo step, write, close it, adjust the selection where
 * needed and report through the callbacks. Operations that carry values along write the type
 * first, since a type write can reset a slot's values. refreshIfChanged catches changes made
 * elsewhere by comparing the slot types with the signature stored at the last notification.
 */
#include "ui/sounddesign/fx/FxChainModel.h"

#include "params/ParamCatalogue.h"
#include "processor/PluginProcessor.h"

#include <cmath>

namespace
{
// The ids lie in one flat list, twelve per slot: slot 2, index 3 is entry 27. The caller checks
// the range.
const juce::String& valueId (int slot, int index)
{
    return fxFrameParamIds()[(size_t) (FxChainModel::kValues * slot + index)];
}
} // namespace

FxChainModel::FxChainModel (OrvexSynthAudioProcessor& p) : processor (p)
{
    selectFirstOccupied (0);
}

FxChainModel::~FxChainModel()
{
    if (gestureOpen)
    {
        gestureOpen = false;
        processor.endUndoableEdit ({});
    }
    // Weak references held by open menus read as null from here on.
    masterReference.clear();
}

float FxChainModel::read (const juce::String& identifier, float defaultValue) const
{
    const int part = processor.getEditedPart();
    if (part < 0 || part >= 16)
        return defaultValue;
    return processor.getPartParamById (part, identifier, defaultValue);
}

void FxChainModel::write (const juce::String& identifier, float value)
{
    processor.setPartParam (processor.getEditedPart(), identifier, value);
}

// Yields a kind from 0 (empty) to 8: 2.6 reads as 3 and 11 as 8. Limiting the value before the
// cast keeps a huge one from overflowing the int.
int FxChainModel::slotType (int slot) const
{
    if (! isSlot (slot))
        return 0;
    const float value = read (fxSlotParamIds()[(size_t) slot], 0.0f);
    if (! (value >= 0.0f))   // negative or NaN
        return 0;
    const float rounded = std::round (value);
    return rounded > 8.0f ? 8 : (int) rounded;
}

bool FxChainModel::isSlotOn (int slot) const
{
    if (! isSlot (slot))
        return true;
    return read (fxSlotOnParamIds()[(size_t) slot], 1.0f) > 0.5f;
}

int FxChainModel::countOccupied() const
{
    int count = 0;
    for (int slot = 0; slot < kSlots; ++slot)
        count += isOccupied (slot) ? 1 : 0;
    return count;
}

// Has the form 1,0,7,0,0,0,0,0, for effects in slots 0 and 2. Values and on flags are not part of
// it, so changes to them do not count as chain changes.
juce::String FxChainModel::typeSignature() const
{
    juce::String signature;
    for (int slot = 0; slot < kSlots; ++slot)
        signature << slotType (slot) << ",";
    return signature;
}

FxChainModel::SlotValues FxChainModel::readSlotParams (int slot) const
{
    SlotValues values {};
    if (isSlot (slot))
        for (int i = 0; i < kValues; ++i)
            values[(size_t) i] = read (valueId (slot, i), 0.0f);
    return values;
}

void FxChainModel::setSlotType (int slot, int type)
{
    if (isSlot (slot))
        write (fxSlotParamIds()[(size_t) slot], (float) juce::jlimit (0, 8, type));
}

void FxChainModel::setSlotOn (int slot, bool on)
{
    if (isSlot (slot))
        write (fxSlotOnParamIds()[(size_t) slot], on ? 1.0f : 0.0f);
}

void FxChainModel::writeSlotParams (int slot, const SlotValues& values)
{
    if (isSlot (slot))
        for (int i = 0; i < kValues; ++i)
            write (valueId (slot, i), values[(size_t) i]);
}

// A type write that changes a slot's kind makes the processor reset the slot's values to the new
// kind's defaults, so types go first, then the values, then the on flags.
void FxChainModel::swapSlots (int a, int b)
{
    if (! isSlot (a) || ! isSlot (b) || a == b)
        return;
    // Both slots are read completely before the first write, which could already reset the values
    // of slot a.
    const int typeA = slotType (a), typeB = slotType (b);
    const SlotValues valuesA = readSlotParams (a), valuesB = readSlotParams (b);
    const bool onA = isSlotOn (a), onB = isSlotOn (b);
    setSlotType (a, typeB);
    setSlotType (b, typeA);
    writeSlotParams (a, valuesB);
    writeSlotParams (b, valuesA);
    setSlotOn (a, onB);
    setSlotOn (b, onA);
}

void FxChainModel::selectSlot (int slot)
{
    if (! isSlot (slot) || ! isOccupied (slot))
        return;
    selectedSlot = slot;
    if (onSelectionChanged)
        onSelectionChanged (slotType (slot));
}

// Searches from start to the end, then from the front, and settles on 0 for an empty chain. No
// callback runs, so reporting is left to the caller.
void FxChainModel::selectFirstOccupied (int start)
{
    for (int slot = juce::jmax (start, 0); slot < kSlots; ++slot)
        if (isOccupied (slot))
        {
            selectedSlot = slot;
            return;
        }
    for (int slot = 0; slot < kSlots; ++slot)
        if (isOccupied (slot))
        {
            selectedSlot = slot;
            return;
        }
    selectedSlot = 0;
}

void FxChainModel::notifyChanged()
{
    // Stored before the callbacks, so a refreshIfChanged from inside one finds nothing new.
    storedSignature = typeSignature();
    if (! isOccupied (selectedSlot))
        selectFirstOccupied (0);
    if (onChainChanged)
        onChainChanged();
    if (onSelectionChanged)
        onSelectionChanged (slotType (selectedSlot));
}

void FxChainModel::refreshIfChanged()
{
    if (typeSignature() != storedSignature)
        notifyChanged();
}

void FxChainModel::removeSlot (int slot)
{
    if (! isSlot (slot) || ! isOccupied (slot))
        return;
    processor.beginUndoableEdit();
    // Closes the gap by copying each later slot one place down: removing slot 5 copies 6 to 5 and
    // 7 to 6, then empties 7.
    for (int k = slot; k < kSlots - 1; ++k)
    {
        const SlotValues values = readSlotParams (k + 1);
        const bool on = isSlotOn (k + 1);
        setSlotType (k, slotType (k + 1));
        writeSlotParams (k, values);
        setSlotOn (k, on);
    }
    setSlotType (kSlots - 1, 0);
    // The emptied last slot goes back to on, so it holds no stale off flag.
    setSlotOn (kSlots - 1, true);
    processor.endUndoableEdit ({});
    // Prefers the effect that moved into the gap or lies behind it; with none there, the first of
    // the chain is taken.
    selectFirstOccupied (slot);
    notifyChanged();
}

void FxChainModel::moveSlot (int slot, int delta)
{
    const int target = slot + delta;
    if (! isSlot (slot) || ! isSlot (target) || ! isOccupied (slot) || ! isOccupied (target))
        return;
    processor.beginUndoableEdit();
    swapSlots (slot, target);
    processor.endUndoableEdit ({});
    selectedSlot = target;
    notifyChanged();
}

void FxChainModel::changeSlotType (int slot, int type)
{
    if (type <= 0 || type >= 9 || ! isSlot (slot) || ! isOccupied (slot) || type == slotType (slot))
        return;
    processor.beginUndoableEdit();
    setSlotType (slot, type);
    processor.endUndoableEdit ({});
    selectedSlot = slot;
    notifyChanged();
}

void FxChainModel::addEffect (int type)
{
    if (type <= 0 || type >= 9)
        return;
    // Takes the first empty slot, which may lie between two effects; a full chain is left as it
    // is.
    for (int slot = 0; slot < kSlots; ++slot)
        if (! isOccupied (slot))
        {
            processor.beginUndoableEdit();
            setSlotType (slot, type);
            // An empty slot may still carry an off flag.
            setSlotOn (slot, true);
            processor.endUndoableEdit ({});
            selectedSlot = slot;
            notifyChanged();
            return;
        }
}

void FxChainModel::toggleSlotOn (int slot)
{
    if (! isSlot (slot) || ! isOccupied (slot))
        return;
    processor.beginUndoableEdit();
    setSlotOn (slot, ! isSlotOn (slot));
    processor.endUndoableEdit ({});
    if (onSlotOnChanged)
        onSlotOnChanged();
}

void FxChainModel::beginDrag (int slot)
{
    if (isSlot (slot) && isOccupied (slot))
    {
        dragSlot = slot;
        selectSlot (slot);
    }
    else
    {
        dragSlot = -1;
    }
}

// Each box the pointer crosses trades places with the dragged effect, so the effect bubbles
// along the chain; the first swap opens the undo step that endDrag closes.
void FxChainModel::dragOver (int target)
{
    if (target == selectedSlot || dragSlot < 0 || target == dragSlot
        || ! isSlot (target) || ! isOccupied (target) || ! isOccupied (dragSlot))
        return;
    if (! gestureOpen)
    {
        processor.beginUndoableEdit();
        gestureOpen = true;
    }
    swapSlots (dragSlot, target);
    // Selection and drag index follow the effect, so the next box crossed swaps from its new slot.
    selectedSlot = dragSlot = target;
    notifyChanged();
}

void FxChainModel::endDrag()
{
    // A press that crossed no box opened no undo step and leaves none behind.
    dragSlot = -1;
    if (gestureOpen)
    {
        gestureOpen = false;
        processor.endUndoableEdit ({});
    }
}
