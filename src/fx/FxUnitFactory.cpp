#include "fx/FxUnitFactory.h"

#include "fx/EqFxUnit.h"
#include "fx/ReverbFxUnit.h"
#include "params/FxParamCatalogue.h"

// One line per unit class.
std::unique_ptr<FxUnit> createFxUnit (int32_t kind)
{
    switch (static_cast<FxKind> (kind))
    {
        case FxKind::Reverb: return std::make_unique<ReverbFxUnit>();
        case FxKind::Eq: return std::make_unique<EqFxUnit>();
        default: return nullptr;
    }
}
