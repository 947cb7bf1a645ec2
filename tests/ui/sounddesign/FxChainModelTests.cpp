/*
 * Drives the effect chain model against a real processor and checks what lands in the part's
 * parameters, the selection, the callbacks and the undo history. A test first calls setChain,
 * which writes the slot types and builds a new model, then edits through the model or writes
 * parameters behind its back. Types are 0 for an empty slot and 1 to 8 for effects. The recurring
 * rule is that one user action leaves one undo step, and an action that cannot apply leaves none.
 */
#include "ui/sounddesign/fx/FxChainModel.h"

#include "params/FxParamCatalogue.h"
#include "ui/support/ProcessorRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
// Slots and values count from 0 in the tests but from 1 in parameter identifiers: slot 2 with
// value 7 is "fxSlot3P8".
juce::String typeId (int slot) { return "fxSlot" + juce::String (slot + 1); }
juce::String onId (int slot) { return typeId (slot) + "On"; }
juce::String valueId (int slot, int k) { return typeId (slot) + "P" + juce::String (k + 1); }

struct ChainFixture : ProcessorRig
{
    // Held by pointer so setChain can replace the model and a test can destroy it in the middle of
    // a drag.
    std::unique_ptr<FxChainModel> model;
    // These counters keep adding up across repeated setChain calls in one test; nothing resets
    // them.
    int chainChanges = 0, selectionChanges = 0, onChanges = 0;

    // Sets the chain of the edited part directly (no undo) and clears the history.
    void setChain (std::initializer_list<int> types)
    {
        // Slots past the end of the list are set to 0, so an earlier, longer chain leaves no types
        // behind. On flags and effect values are not touched, so a test that calls this twice
        // carries them over.
        int slot = 0;
        for (const int type : types)
            processor.setPartParam (processor.getEditedPart(), typeId (slot++), (float) type);
        for (; slot < 8; ++slot)
            processor.setPartParam (processor.getEditedPart(), typeId (slot), 0.0f);
        processor.clearUndoHistory();
        model = std::make_unique<FxChainModel> (processor);
        model->onChainChanged = [this] { ++chainChanges; };
        model->onSelectionChanged = [this] (int) { ++selectionChanges; };
        model->onSlotOnChanged = [this] { ++onChanges; };
    }

    // Writes past the model, which therefore sends no callback of its own until refreshIfChanged
    // is called.
    void setValue (const juce::String& id, float v) { processor.setPartParam (processor.getEditedPart(), id, v); }
    // Undo steps of the edited part (the history holds the states between them).
    int history() { return std::max (processor.getUndoHistory (processor.getEditedPart())->getCursor(), 0); }
    void advanceClock() { nowMs += 1000.0; }
};
} // namespace

TEST_F (ChainFixture, ReadsTypesSignatureAndOnFlags)
{
    setChain ({ 3, 0, 7 });
    EXPECT_EQ (model->typeSignature(), "3,0,7,0,0,0,0,0,");
    EXPECT_EQ (model->countOccupied(), 2);
    // Slots outside 0 to 7 read as empty and switched on, so callers need no range check before
    // asking.
    EXPECT_EQ (model->slotType (-1), 0);
    EXPECT_EQ (model->slotType (8), 0);
    EXPECT_TRUE (model->isSlotOn (8));
    setValue (onId (2), 0.0f);
    EXPECT_FALSE (model->isSlotOn (2));
    EXPECT_EQ (model->getSelectedSlot(), 0);
}

TEST_F (ChainFixture, ReadsFollowTheEditedPart)
{
    setChain ({ 3 });
    setValue (onId (0), 0.0f);
    processor.selectEditedPart (1);
    // Slot 0 now differs between the two parts, in type and in on flag. Part 1 still has its flag
    // on, which shows that turning it off in part 0 did not leak across.
    processor.setPartParam (1, typeId (0), 5.0f);
    EXPECT_EQ (model->slotType (0), 5);
    EXPECT_TRUE (model->isSlotOn (0));
    processor.selectEditedPart (0);
    EXPECT_EQ (model->slotType (0), 3);
    EXPECT_FALSE (model->isSlotOn (0));
}

TEST_F (ChainFixture, RemoveCompactsTheChainKeepingValuesAndOnFlags)
{
    setChain ({ 3, 0, 7 });
    setValue (valueId (2, 7), 0.8f);   // the EQ's first mid gain
    setValue (onId (2), 0.0f);
    processor.clearUndoHistory();
    model->removeSlot (0);
    // Slots after the removed one move down by one, gaps included: 3,0,7 becomes 0,7,0, not 7,0,0.
    // The value and on flag of slot 2 must therefore be found in slot 1, and the selection leaves
    // the now empty slot 0 for slot 1.
    EXPECT_EQ (model->typeSignature(), "0,7,0,0,0,0,0,0,");
    EXPECT_FLOAT_EQ (value (valueId (1, 7)), 0.8f);
    EXPECT_FALSE (model->isSlotOn (1));
    EXPECT_EQ (model->getSelectedSlot(), 1);
    EXPECT_EQ (history(), 1);
    EXPECT_EQ (chainChanges, 1);
    EXPECT_EQ (selectionChanges, 1);
    // A single undo must bring back types and on flags together, since the removal was one step.
    ASSERT_TRUE (processor.undoEdit());
    EXPECT_EQ (model->typeSignature(), "3,0,7,0,0,0,0,0,");
    EXPECT_FALSE (model->isSlotOn (2));
}

TEST_F (ChainFixture, RemovingTheOnlyEffectInTheLastSlotEmptiesIt)
{
    setChain ({ 0, 0, 0, 0, 0, 0, 0, 4 });
    setValue (onId (7), 0.0f);
    // No later slot can be shifted into the last one, so it has to be cleared explicitly: type and
    // twelve values go to 0 and the flag returns to on. With no occupied slot left, the selection
    // falls back to 0.
    model->removeSlot (7);
    EXPECT_EQ (model->countOccupied(), 0);
    EXPECT_TRUE (model->isSlotOn (7));
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ (value (valueId (7, k)), 0.0f) << k;
    EXPECT_EQ (model->getSelectedSlot(), 0);
}

TEST_F (ChainFixture, OperationsThatCannotApplyLeaveNoUndoEntry)
{
    setChain ({ 4, 0, 3 });
    // There is no neighbour to the left of slot 0.
    model->moveSlot (0, -1);
    model->moveSlot (0, 1);            // towards an empty neighbour
    model->removeSlot (1);
    model->removeSlot (9);
    model->changeSlotType (0, 4);      // same type
    // Type 9 is one past the highest type and is refused here, whereas setSlotType clamps.
    model->changeSlotType (0, 9);
    model->changeSlotType (1, 3);      // empty slot
    model->toggleSlotOn (1);
    // Type 0 means empty, so it cannot be added as an effect.
    model->addEffect (0);
    model->addEffect (9);
    EXPECT_EQ (history(), 0);
    EXPECT_EQ (chainChanges, 0);
    EXPECT_EQ (model->typeSignature(), "4,0,3,0,0,0,0,0,");
}

TEST_F (ChainFixture, SwapKeepsEachEffectsOwnValues)
{
    setChain ({ 4, 3 });
    setValue (valueId (0, 1), 0.9f);   // drive of the distortion
    setValue (valueId (1, 1), 0.2f);   // size of the reverb
    setValue (onId (1), 0.0f);
    processor.clearUndoHistory();
    model->moveSlot (0, 1);
    EXPECT_EQ (model->typeSignature(), "3,4,0,0,0,0,0,0,");
    EXPECT_FLOAT_EQ (value (valueId (0, 1)), 0.2f);
    EXPECT_FLOAT_EQ (value (valueId (1, 1)), 0.9f);
    EXPECT_FALSE (model->isSlotOn (0));
    EXPECT_TRUE (model->isSlotOn (1));
    // The selection travels with the moved effect rather than staying on its old slot.
    EXPECT_EQ (model->getSelectedSlot(), 1);
    EXPECT_EQ (history(), 1);

    setChain ({ 3, 3 });
    setValue (valueId (0, 1), 0.1f);
    setValue (valueId (1, 1), 0.7f);
    // With equal types the signature reads "3,3," before and after, so only the values can show
    // that the swap took place.
    model->swapSlots (0, 1);
    EXPECT_FLOAT_EQ (value (valueId (0, 1)), 0.7f);
    EXPECT_FLOAT_EQ (value (valueId (1, 1)), 0.1f);
}

TEST_F (ChainFixture, ChangeTypeResetsValuesAndKeepsTheOnFlag)
{
    setChain ({ 3 });
    setValue (valueId (0, 1), 0.95f);
    setValue (onId (0), 0.0f);
    processor.clearUndoHistory();
    model->changeSlotType (0, 2);
    EXPECT_EQ (model->slotType (0), 2);
    EXPECT_FALSE (model->isSlotOn (0));
    // The catalogue is indexed by type, so entry 2 holds the defaults the slot must take over. The
    // 0.95 left by the old type must not survive.
    const auto& specs = getFxParamCatalogue()[2];
    for (size_t k = 0; k < specs.size(); ++k)
        EXPECT_NEAR (value (valueId (0, (int) k)), specs[k].definition->getDefaultValue(), 1e-6) << k;
    EXPECT_EQ (history(), 1);
}

TEST_F (ChainFixture, AddFillsTheFirstFreeSlotSwitchedOn)
{
    setChain ({ 4, 0, 3 });
    // The free slot carries a leftover off flag, which adding an effect must turn back on.
    setValue (onId (1), 0.0f);
    processor.clearUndoHistory();
    model->addEffect (7);
    EXPECT_EQ (model->typeSignature(), "4,7,3,0,0,0,0,0,");
    EXPECT_TRUE (model->isSlotOn (1));
    EXPECT_EQ (model->getSelectedSlot(), 1);
    EXPECT_EQ (history(), 1);

    // With eight occupied slots there is nowhere to put a ninth effect, so the call leaves no undo
    // step.
    setChain ({ 1, 2, 3, 4, 5, 6, 7, 8 });
    model->addEffect (3);
    EXPECT_EQ (history(), 0);
}

TEST_F (ChainFixture, ToggleSwitchesAndTellsTheView)
{
    setChain ({ 5 });
    model->toggleSlotOn (0);
    EXPECT_FALSE (model->isSlotOn (0));
    EXPECT_EQ (onChanges, 1);
    EXPECT_EQ (history(), 1);
}

TEST_F (ChainFixture, ADragAcrossSeveralBoxesIsOneUndoStep)
{
    setChain ({ 4, 1, 3, 7 });
    model->beginDrag (0);
    model->dragOver (0);               // its own box: nothing
    // Each box crossed swaps the dragged effect with its neighbour: 4,1,3,7 becomes 1,4,3,7, then
    // 1,3,4,7, then 1,3,7,4. The open gesture folds the three swaps into one undo step.
    model->dragOver (1);
    model->dragOver (2);
    model->dragOver (3);
    model->endDrag();
    EXPECT_EQ (model->typeSignature(), "1,3,7,4,0,0,0,0,");
    EXPECT_EQ (model->getSelectedSlot(), 3);
    EXPECT_FALSE (model->isGestureOpen());
    EXPECT_EQ (history(), 1);
    ASSERT_TRUE (processor.undoEdit());
    EXPECT_EQ (model->typeSignature(), "4,1,3,7,0,0,0,0,");
}

TEST_F (ChainFixture, ClosingTheEditorMidDragStillLeavesOneUndoStep)
{
    setChain ({ 4, 1, 3 });
    model->beginDrag (0);
    model->dragOver (1);
    model->dragOver (2);
    EXPECT_TRUE (model->isGestureOpen());
    // Destroying the model has to end the open gesture, because no endDrag will follow.
    model.reset();
    EXPECT_EQ (history(), 1);
    // The next edit is an undo step of its own, so the bracket was really closed.
    advanceClock();
    // A second model on the same processor shows that the history belongs to the processor and
    // outlives the first model.
    FxChainModel next (processor);
    next.addEffect (2);
    EXPECT_EQ (history(), 2);
}

TEST_F (ChainFixture, ADragThatStartsOnAnEmptySlotOrEndsWithoutMovingDoesNothing)
{
    setChain ({ 4, 0, 3 });
    // A drag refused at its start keeps the drag slot at -1, so the dragOver and endDrag that
    // follow do nothing.
    model->beginDrag (1);
    EXPECT_EQ (model->getDragSlot(), -1);
    model->dragOver (2);
    model->endDrag();
    model->beginDrag (0);
    model->dragOver (1);               // empty target
    model->endDrag();
    EXPECT_EQ (history(), 0);
    EXPECT_EQ (model->typeSignature(), "4,0,3,0,0,0,0,0,");
}

TEST_F (ChainFixture, OutsideChangesNotifyOnceThroughTheSignature)
{
    setChain ({ 4, 3 });
    model->refreshIfChanged();         // the stored signature starts empty
    EXPECT_EQ (chainChanges, 1);
    model->refreshIfChanged();
    EXPECT_EQ (chainChanges, 1);
    // Emptying the selected slot from outside changes the signature, which makes the next refresh
    // notify and also repair the selection.
    setValue (typeId (0), 0.0f);
    model->refreshIfChanged();
    EXPECT_EQ (chainChanges, 2);
    EXPECT_EQ (model->getSelectedSlot(), 1);   // the selection moved to an occupied slot
    EXPECT_EQ (model->getStoredSignature(), "0,3,0,0,0,0,0,0,");
}

TEST_F (ChainFixture, TypesAreRoundedAndClamped)
{
    setChain ({});
    setValue (typeId (0), 2.5f);       // whatever the part keeps, read to the nearest type
    // The expectation is computed from the value the part actually holds, so it is valid whether
    // the part stores 2.5 or rounds it itself.
    EXPECT_EQ (model->slotType (0), (int) std::round (value (typeId (0))));
    model->setSlotType (1, 12);
    EXPECT_EQ (model->slotType (1), 8);
    model->setSlotType (2, -3);
    EXPECT_EQ (model->slotType (2), 0);
}
