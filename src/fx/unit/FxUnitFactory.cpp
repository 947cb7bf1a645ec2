/*
 * Maps an effect kind number to a newly allocated object of the matching unit class and passes its
 * ownership to the caller. Nothing is cached, so two calls with the same kind give two separate
 * objects.
 */
#include "fx/unit/FxUnitFactory.h"

#include "fx/filters/AutoWahFxUnit.h"
#include "fx/dynamics/CompressorFxUnit.h"
#include "fx/delay/DelayFxUnit.h"
#include "fx/distortion/DistortionFxUnit.h"
#include "fx/filters/EqFxUnit.h"
#include "fx/filters/FilterFxUnit.h"
#include "fx/modulation/ModulationFxUnit.h"
#include "fx/reverb/ReverbFxUnit.h"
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
        // 0 and unlisted numbers end here without an exception, so the caller has to test the
        // pointer before using it.
        default: return nullptr;
    }
}
