#include "processor/audio/TailLength.h"

#include "fx/chain/FxSlotKind.h"
#include "fx/unit/NoteValues.h"
#include "fx/unit/FxUnit.h"
#include "params/FxParamCatalogue.h"
#include "params/ParamCatalogue.h"

#include <cmath>
#include <cstring>

namespace
{
} // namespace

double partTailSeconds (const PartValueReader& read, double tempo)
{
    const double env = juce::jmax (read ("fEnvR", 0.0f), read ("aEnvR", 0.0f));
    const auto& kinds = fxSlotParamIds();
    const auto& switches = fxSlotOnParamIds();
    const auto& frame = fxFrameParamIds();
    if (! (tempo > 1.0))
        tempo = 120.0;

    // The real value of the slot's effect parameter with this identifier, 0 when the kind has none.
    const auto slotReal = [&] (int slot, int kind, const char* id)
    {
        const auto& specs = getFxParamCatalogue()[(size_t) kind];
        for (size_t k = 0; k < specs.size() && k < (size_t) FxUnit::kParams; ++k)
            if (std::strcmp (specs[k].id, id) == 0)
                return specs[k].toRealValue (read (frame[(size_t) slot * FxUnit::kParams + k], 0.0f));
        return 0.0f;
    };

    double fx = 0.0;
    for (int slot = 0; slot < (int) kinds.size(); ++slot)
    {
        if (read (switches[(size_t) slot], 1.0f) < 0.5f)
            continue;
        const int kind = fxSlotKind (read (kinds[(size_t) slot], 0.0f));
        if (kind == (int) FxKind::Delay)
        {
            const int timeIndex = juce::jlimit (0, 5, (int) slotReal (slot, kind, "fxDelayTime"));
            const double t = noteValueBeats[timeIndex] * 60.0 / tempo;
            const double fb = slotReal (slot, kind, "fxDelayFb");
            if (fb < 0.0)
                fx += t;
            else
            {
                const double f = juce::jmin (fb, 0.95);
                fx += f > 0.001 ? t * 3.0 / -std::log10 (f) : t;
            }
        }
        else if (kind == (int) FxKind::Reverb)
        {
            // Damping shortens only the highs of the tail: the lows ring as long as an undamped
            // tail, so the size alone gives the time.
            const double size = juce::jlimit (0.0, 1.0, (double) slotReal (slot, kind, "fxReverbSize"));
            fx += 9.0 * size + 0.3;
        }
    }
    return juce::jlimit (0.1, 30.0, juce::jmax (env, fx));
}
