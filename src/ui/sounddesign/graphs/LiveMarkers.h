#pragma once

#include "ui/sounddesign/graphs/SectionGraphModel.h"

#include <cstdint>
#include <functional>

// The live marker that an effect slot's graph shows from its unit's meter.

// Whether audio was processed within the last 250 ms (a last-block tick of 0 means never);
// millisecond ticks wrap around.
bool isMeterFresh (uint32_t nowMs, uint32_t lastBlockMs);

// A slot's real value at a parameter position, or the default.
using FxSlotValueReader = std::function<float (int position, float defaultValue)>;

// The marker of an effect type for a meter value (-1e9 or lower: nothing to show): the
// distortion's input level on its curve, the compressor's detector level on its curve, the
// swept frequency of the auto-wah and the filter.
SectionGraphLiveMarker liveMarkerFor (int fxType, float meter, const FxSlotValueReader& value);
