// The tail the processor reports for its edited part: the envelope releases, the delays' and
// reverbs' tails added up, and the reading of the part's values under the part lock.

#include "processor/support/ProcessorFixture.h"

#include "params/FxParamCatalogue.h"

#include <chrono>
#include <future>

namespace
{
struct TailLength : ProcessorFixture
{
    // Slot 1 to 8 of the edited part set to a kind with its real effect values by identifier.
    void setSlot (int slot, int kind, std::initializer_list<std::pair<const char*, float>> values)
    {
        const int part = processor.getEditedPart();
        processor.setPartParam (part, "fxSlot" + juce::String (slot), (float) kind);
        for (const auto& [id, real] : values)
            for (int k = 1; k <= 12; ++k)
            {
                const juce::String slotId = "fxSlot" + juce::String (slot) + "P" + juce::String (k);
                if (const auto* spec = processor.fxFrameParamSpec (part, slotId); spec != nullptr && juce::String (spec->id) == id)
                    processor.setPartParam (part, slotId, spec->toNormalised (real));
            }
    }

    void clearSlots()
    {
        for (int slot = 1; slot <= 8; ++slot)
            processor.setPartParam (processor.getEditedPart(), "fxSlot" + juce::String (slot), 0.0f);
    }
};
} // namespace

TEST_F (TailLength, ReleasesAndEffectTailsAsWorkedOut)
{
    processor.selectEditedPart (2);
    clearSlots();
    processor.setPartParam (2, "aEnvR", 0.05f);
    processor.setPartParam (2, "fEnvR", 0.05f);
    EXPECT_NEAR (processor.getTailLengthSeconds(), 0.1, 1.0e-9);

    processor.setPartParam (2, "aEnvR", 2.5f);
    EXPECT_NEAR (processor.getTailLengthSeconds(), 2.5, 1.0e-6);

    // A quarter-note delay at 120 bpm with feedback 0.5 rings for 0.5 x 3 / log10 2 seconds; a
    // reverb of size 1 without damping for 9.3; the two add up.
    setSlot (1, 2, { { "fxDelayTime", 3.0f }, { "fxDelayFb", 0.5f } });
    EXPECT_NEAR (processor.getTailLengthSeconds(), 0.5 * 3.0 / std::log10 (2.0), 1.0e-3);
    setSlot (4, 3, { { "fxReverbSize", 1.0f }, { "fxReverbDamping", 0.0f } });
    EXPECT_NEAR (processor.getTailLengthSeconds(), 0.5 * 3.0 / std::log10 (2.0) + 9.3, 1.0e-3);
    processor.setPartParam (2, "fxSlot1On", 0.0f);
    EXPECT_NEAR (processor.getTailLengthSeconds(), 9.3, 1.0e-3);

    // Damping darkens a reverb's tail without shortening its lows: a damped small room keeps the
    // time of its size (a sub bass through it rings that long).
    setSlot (4, 3, { { "fxReverbSize", 0.3f }, { "fxReverbDamping", 0.8f } });
    EXPECT_NEAR (processor.getTailLengthSeconds(), 3.0, 1.0e-3);
}

// The host may ask from any thread: the answer waits for an edit in progress and then gives
// the edit's values, never a half-applied part.
TEST_F (TailLength, ReadsThePartUnderThePartLock)
{
    clearSlots();
    processor.setPartParam (0, "aEnvR", 1.0f);
    processor.setPartParam (0, "fEnvR", 0.5f);

    std::promise<void> editOpen, closeEdit;
    std::thread editor ([&]
    {
        const ScopedPartEdit edit (processor, 0);
        processor.setPartParam (0, "aEnvR", 4.0f);
        editOpen.set_value();
        closeEdit.get_future().wait();
    });
    editOpen.get_future().wait();
    auto tail = std::async (std::launch::async, [&] { return processor.getTailLengthSeconds(); });
    EXPECT_EQ (tail.wait_for (std::chrono::milliseconds (200)), std::future_status::timeout);
    closeEdit.set_value();
    editor.join();
    EXPECT_NEAR (tail.get(), 4.0, 1.0e-6);
}
