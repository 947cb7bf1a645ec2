/*
 * Maps a slot's integer kind to a newly allocated effect unit of the matching class, which the
 * caller owns and must still prepare with a sample rate and block size.
 */
#include "fx/FxUnitFactory.h"

#include "fx/AutoWahFxUnit.h"
#include "fx/CompressorFxUnit.h"
#include "fx/DelayFxUnit.h"
#include "fx/DistortionFxUnit.h"
#include "fx/EqFxUnit.h"
#include "fx/FilterFxUnit.h"
#include "fx/ModulationFxUnit.h"
#include "fx/ReverbFxUnit.h"
#include "params/FxParamCatalogue.h"

// One line per unit class.
std::unique_ptr<FxUnit> createFxUnit (int32_t kind)
{
    switch (static_cast<FxKind> (kind))
    {
        case FxKind::Modulation: return std::make_unique<ModulationFxUnit>();
        case FxKind::Delay: return std::make_unique<DelayFxUnit>();
        case FxKind::Reverb: return std::make_unique<ReverbFxUnit>();
        case FxKind::Distortion: return std::make_unique<DistortionFxUnit>();
        case FxKind::Compressor: return std::make_unique<CompressorFxUnit>();
        case FxKind::AutoWah: return std::make_unique<AutoWahFxUnit>();
        case FxKind::Eq: return std::make_unique<EqFxUnit>();
        case FxKind::Filter: return std::make_unique<FilterFxUnit>();
        // A number without a case gives null, which rebuildFxSlots publishes as an empty slot.
        default: return nullptr;
    }
}
