#pragma once

#include "fx/unit/FxUnit.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

struct PartEngine;

using FxUnitMaker = std::unique_ptr<FxUnit> (*) (int32_t kind);

// The processor's rebuildFxChain (part, force) is a thin wrapper over these: it ignores a part
// outside 0..15, takes the part lock, writes the slot defaults of changed kinds (fxSlotDefault,
// with fxSlotKind for the comparison), calls rebuildFxSlots and, when that returned true,
// freeRetiredUnits; its asynchronous update and timer call freeRetiredUnits under the same lock.
// On the message thread it runs inside runFxRebuildLoggingFailure.

// The processor's values for one part's rebuild.
struct FxRebuildSettings
{
    double engineSampleRate = 0.0;   // 0 or less: never prepared, nothing is built
    int32_t maxBlockSize = 0;
    bool force = false;              // replace every unit even where the kind is unchanged
    FxUnitMaker makeUnit = nullptr;  // null: createFxUnit
};

// The slot kind value (slot 0..7) as the rebuilding thread sees the part's values; a part without
// the slot's kind column gives 0.
using FxSlotKindReader = std::function<float (int32_t slot)>;

// Brings the part's eight slots in line with their kinds, after the caller has written the slot
// defaults. The caller holds the processor's part lock for the whole call (and then frees the
// retired units). Never call it on the audio thread or a part worker.
//
// Per slot that needs it: creates and prepares the new unit, publishes it with a sequentially
// consistent store, then moves the old unit onto the retire list stamped with the block counter
// read after that store. A part that is not assigned gets no unit in any slot. A sample rate that
// differs from fxBuildSampleRate forces the rebuild; a rebuild that went through all slots stores
// the rate there.
//
// Returns false without building anything when engineSampleRate is 0 or less. Throws when a unit
// cannot be created or prepared; the failing slot and the later ones then keep their units, the
// earlier ones keep their new ones, and nothing the audio side can still use is deleted.
bool rebuildFxSlots (PartEngine& part, const FxRebuildSettings& settings, double& fxBuildSampleRate,
                     const std::atomic<uint64_t>& blockCounter, const FxSlotKindReader& readKind);

// Deletes the retired units of the given parts that no block can use any more: those whose
// stamp is at least two blocks old (or all, when freeAll: processing is suspended or not
// prepared) and that their own part's audio side does not name as fading out. The caller holds
// the part lock.
void freeRetiredUnits (PartEngine* const* parts, int32_t partCount, const std::atomic<uint64_t>& blockCounter,
                       bool freeAll);

// Runs a rebuild on the message thread, where an exception would otherwise reach the host's
// message loop: a failure leaves the failing slot as it was and logs the reason ("OX4 effects
// chain of part <n> not rebuilt: <reason>"). Returns false after a failure.
bool runFxRebuildLoggingFailure (int32_t part, const std::function<void()>& rebuild) noexcept;
