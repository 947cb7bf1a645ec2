#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

class OrvexSynthAudioProcessor;

// The sound-design panel's view of the edited part's eight effect slots. It keeps no copy of any
// value: every read and write goes through the processor's part parameters of whatever part is
// edited at that moment. On top of them it keeps the selected slot, a signature of the eight slot
// types that reveals outside changes, and the chain operations, each one undo step.
class FxChainModel
{
public:
    static constexpr int kSlots = 8;
    static constexpr int kValues = 12;
    using SlotValues = std::array<float, kValues>;

    std::function<void (int type)> onSelectionChanged;
    std::function<void()> onChainChanged;
    std::function<void()> onSlotOnChanged;

    explicit FxChainModel (OrvexSynthAudioProcessor& processor);
    // An open drag-reorder is closed first, so a drag cut short by the editor closing is still
    // one undo step.
    ~FxChainModel();

    FxChainModel (const FxChainModel&) = delete;
    FxChainModel& operator= (const FxChainModel&) = delete;

    // Reads of the edited part; a slot outside 0..7 or a missing parameter reads as its default.
    int slotType (int slot) const;
    bool isSlotOn (int slot) const;
    int countOccupied() const;
    juce::String typeSignature() const;
    SlotValues readSlotParams (int slot) const;

    // Plain writes, without an undo bracket of their own.
    void setSlotType (int slot, int type);
    void setSlotOn (int slot, bool on);
    void writeSlotParams (int slot, const SlotValues& values);
    void swapSlots (int a, int b);

    void selectSlot (int slot);
    void selectFirstOccupied (int start);
    void notifyChanged();
    void refreshIfChanged();

    // User operations, each one undo step of the edited part.
    void removeSlot (int slot);
    void moveSlot (int slot, int delta);
    void changeSlotType (int slot, int type);
    void addEffect (int type);
    void toggleSlotOn (int slot);
    void beginDrag (int slot);
    void dragOver (int target);
    void endDrag();

    int getSelectedSlot() const noexcept { return selectedSlot; }
    int getDragSlot() const noexcept { return dragSlot; }
    bool isGestureOpen() const noexcept { return gestureOpen; }
    const juce::String& getStoredSignature() const noexcept { return storedSignature; }

private:
    static bool isSlot (int slot) noexcept { return slot >= 0 && slot < kSlots; }
    bool isOccupied (int slot) const { return slotType (slot) != 0; }
    float read (const juce::String& identifier, float defaultValue) const;
    void write (const juce::String& identifier, float value);

    OrvexSynthAudioProcessor& processor;
    juce::String storedSignature;
    int selectedSlot = 0;
    int dragSlot = -1;
    bool gestureOpen = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (FxChainModel)
};
