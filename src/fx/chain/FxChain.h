#pragma once

#include "fx/chain/FxChainState.h"

#include <cstdint>

struct PartEngine;

// What a part's effects chain runs with for one block; the processor fills it at the block start
// with fillFxChainContext, before the part's render job, and the chain only reads it.
struct FxChainContext
{
    int32_t kinds[FxChainState::kSlots] {};             // FxKind wanted by each slot
    FxUnit* units[FxChainState::kSlots] {};             // unit that runs each slot; null: none or not built yet
    bool enables[FxChainState::kSlots] = { true, true, true, true, true, true, true, true };
    float fadeStep = 1.0f;                              // slot fades and swap crossfades per sample
    bool arpEnabled = false;
    bool mpeEnabled = false;
    float pitchBendRange = 2.0f;                        // semitones
    float width = 1.0f;                                 // read by the part output stage
    float outputGain = 1.0f;                            // linear, read by the part output stage
    int64_t idleSamples = -1;                           // quiet samples before the chain is quiet; -1 off
    bool hasUnits = false;
    bool snapParams = false;                            // every unit takes its values at once
    float wakeThreshold = 1e-4f;
    float silenceThreshold = 0.0f;                      // 0 forbids sleeping
    bool chainSettled = false;                          // no slot fade and no swap crossfade running
};

// The processor's values for one part's block.
struct FxBlockSettings
{
    double sampleRate = 48000.0;   // the processor's rate (else the host's, else 48000)
    double tempo = 120.0;          // the host's tempo, 120 when it reports none
    int32_t oversampling = 1;      // effective factor: 1, 2 or 4
    uint64_t blockCounter = 0;     // the processor's block counter as this block starts
    bool snap = false;             // the part takes over a new sound in this block
    float levelGain = 1.0f;        // the part's mixer level gain
    float panGain = 1.0f;          // the larger of the part's two pan gains
};

// What the processor must do about the rebuild mask after a fill.
enum class FxRebuildRequest
{
    None,        // every slot's unit matches its kind
    NewBits,     // a slot newly needs a unit: trigger the asynchronous update
    Repeated     // still waiting: trigger it only if none is pending and the engine has a rate
};

// Fills the part's context for a block (audio thread, before the part's render job), with one
// sequentially consistent load per slot: runs FxUnit::beginBlock on each unit that matches its
// slot's kind, marks the rebuild bits of the others, keeps the swap bookkeeping (publishing the
// units still fading out in FxChainState::inUseUnits) and computes the idle and sleep values.
// The caller acts on the part's request bits before and increments its block counter after.
FxRebuildRequest fillFxChainContext (PartEngine& part, const FxBlockSettings& settings,
                                     FxChainContext& ctx) noexcept;

// One stereo sample through the part's chain, in place. A non-finite sample sets
// kPartRequestResetEffects in the part's requests and leaves the chain as 0.
void processFxChainSample (PartEngine& part, float& l, float& r, const FxChainContext& ctx) noexcept;

// n (1 to 256) consecutive stereo samples in place: stays asleep on exact silence, runs whole
// chunks through the units' processBlock while nothing changes (a unit whose parameters ramp or
// fade through its processSmoothedBlock), and goes sample by sample while a slot fade or an idle
// decision falls into the chunk.
void processFxChainChunk (PartEngine& part, float* l, float* r, int32_t n, const FxChainContext& ctx) noexcept;
