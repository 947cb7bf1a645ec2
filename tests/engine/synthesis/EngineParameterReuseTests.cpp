#include "engine/support/BitCompare.h"
#include "engine/support/PartRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace parttest;

namespace
{
// Drops every voice's kept string design and partial weighting, so that the next read designs
// them again from its values: the path where nothing is reused.
void forgetReusedDesigns (PartRig& rig)
{
    for (SynthVoice& v : rig.pool().voices)
    {
        v.ks.coefficientInputs = {};
        std::fill (std::begin (v.additive.weightInputs), std::end (v.additive.weightInputs), -1.0f);
    }
}

// The string and additive values a read designs from, at one of three settings.
void setDesignValues (PartRig& rig, int setting)
{
    const float s = static_cast<float> (setting);
    rig.set ("ksDamping", 0.2f + 0.25f * s);
    rig.set ("ksBrightness", 0.7f - 0.2f * s);
    rig.set ("ksDecay", 0.4f + 0.2f * s);
    rig.set ("ksTension", 0.5f + 0.15f * s);
    rig.set ("addBrightness", 0.3f + 0.3f * s);
    rig.set ("addEvenOddMix", -0.5f + 0.5f * s);
    rig.set ("addLowCut", 0.1f * s);
}

struct ReuseScript
{
    int from;
    int to;
    bool whileSounding;   // the engine changes under a held note, else between two notes
};

// Plays the script: a note on the first engine, the design values changed under it, then the
// second engine (under the held note or for a new note) with the values changed again.
std::vector<float> playReuseScript (const ReuseScript& c, bool reuse)
{
    PartRig rig;
    rig.set ("engine", static_cast<float> (c.from));
    rig.set ("aEnvR", 0.02f);
    setDesignValues (rig, 0);
    std::vector<float> out;
    const auto blocks = [&] (int n) {
        for (int b = 0; b < n; ++b)
        {
            if (! reuse)
                forgetReusedDesigns (rig);
            rig.block (256, &out);
        }
    };
    blocks (1);
    rig.pool().noteOn (52, 0.8f);
    blocks (3);
    setDesignValues (rig, 1);
    blocks (3);
    if (! c.whileSounding)
    {
        rig.pool().noteOff (52);
        blocks (8);
    }
    rig.set ("engine", static_cast<float> (c.to));
    blocks (2);
    if (! c.whileSounding)
        rig.pool().noteOn (55, 0.8f);
    blocks (3);
    setDesignValues (rig, 2);
    blocks (4);
    // One value of each design alone.
    rig.set ("ksTension", 0.95f);
    rig.set ("addLowCut", 0.6f);
    blocks (3);
    setDesignValues (rig, 1);
    blocks (3);
    return out;
}

// Every change from each engine to each other, under a held note and between notes: a part that
// reuses designs made from unchanged values plays every sample as one that designs at every read.
TEST (EngineParameterReuse, EngineChangesPlayAsReadingEverything)
{
    const int engines[] = { subtractive, fm, karplusStrong, granular, additive, modal, wavetable };
    for (bool whileSounding : { true, false })
        for (int from : engines)
            for (int to : engines)
            {
                if (from == to)
                    continue;
                const ReuseScript c { from, to, whileSounding };
                const std::vector<float> reused = playReuseScript (c, true);
                EXPECT_GT (*std::max_element (reused.begin(), reused.end()), 0.0f);
                EXPECT_TRUE (sameBits (reused, playReuseScript (c, false)))
                    << "from " << from << " to " << to << (whileSounding ? " under a held note" : " between notes");
            }
}
} // namespace
