/*
 * Finds a slot parameter's catalogue entry and passes its default through that entry's range.
 */
#include "fx/chain/FxSlotDefaults.h"

#include "params/FxParamCatalogue.h"

float fxSlotDefault (int32_t kind, int32_t k)
{
    const FxParamSpec* spec = findFxParamSpec (kind, k);
    if (spec == nullptr)
        return 0.0f;
    return spec->toNormalised (spec->toRealValue (spec->definition->getDefaultValue()));
}
