// A part renders the steps of a block that follow one another without events as one window
// (PartEngine::renderWindow) while a lone voice plays: its controls still advance step by step,
// and its FM, filter and mix work and the output stage run once over the window. The samples,
// the level follower and every voice's peak follower must be those of the same steps rendered
// one at a time, and the window must end where a later step would see something else.

#include "engine/voice/PartEngine.h"

#include "engine/support/BitCompare.h"
#include "engine/support/PartRig.h"
#include "engine/support/ScopedAvxFlag.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace parttest;

namespace
{
constexpr int kWindowStep = 32;
constexpr int kWindowStepsPerBlock = 8;
constexpr int kWindowBlocks = 14;

struct WindowEvent
{
    int block;
    int step;
    std::function<void (VoicePool&)> apply;
};

struct WindowCase
{
    const char* name;
    std::vector<std::pair<std::string, float>> settings;
    std::vector<WindowEvent> events;
    int longestWindow;   // the most steps one window takes over the run
};

bool hasEvent (const WindowCase& c, int block, int step)
{
    return std::any_of (c.events.begin(), c.events.end(),
                        [&] (const WindowEvent& e) { return e.block == block && e.step == step; });
}

void applyEvents (const WindowCase& c, VoicePool& pool, int block, int step)
{
    for (const WindowEvent& e : c.events)
        if (e.block == block && e.step == step)
            e.apply (pool);
}

PartRig& configured (PartRig& rig, const WindowCase& c)
{
    rig.set ("engine", static_cast<float> (fm));
    rig.set ("filterType", 0.0f); // the lone FM voice's one-loop filter type, as in the default sound
    for (const auto& [id, value] : c.settings)
        EXPECT_TRUE (rig.set (id, value)) << c.name << " " << id;
    return rig;
}

WindowEvent windowNoteOn (int block, int step, int key)
{
    return { block, step, [key] (VoicePool& pool) { pool.noteOn (key, 0.8f); } };
}

WindowEvent windowNoteOff (int block, int step, int key)
{
    return { block, step, [key] (VoicePool& pool) { pool.noteOff (key); } };
}

TEST (PartWindow, StepsRenderedAsOneWindowGiveTheSamplesOfTheStepsOneByOne)
{
    const std::vector<WindowCase> cases = {
        { "SteadyLoneNote", {}, { windowNoteOn (0, 0, 57) }, kWindowStepsPerBlock },
        { "NoteEndsInsideAWindow", { { "aEnvR", 0.002f } }, { windowNoteOn (0, 0, 57), windowNoteOff (3, 2, 57) }, kWindowStepsPerBlock },
        { "EnvFollowSlotStepsAlone", { { "mod1Src", 11.0f }, { "mod1Dst", 2.0f }, { "mod1Amt", 0.6f } },
          { windowNoteOn (0, 0, 57) }, 1 },
        { "PanAndVolumeMoving",
          { { "lfoRate", 9.0f }, { "mod1Src", 1.0f }, { "mod1Dst", 14.0f }, { "mod1Amt", 0.7f }, { "mod2Src", 1.0f },
            { "mod2Dst", 15.0f }, { "mod2Amt", -0.5f } },
          { windowNoteOn (0, 0, 57) }, kWindowStepsPerBlock },
        { "DriveMovingMixesApart", { { "lfoRate", 9.0f }, { "mod1Src", 1.0f }, { "mod1Dst", 9.0f }, { "mod1Amt", 0.8f } },
          { windowNoteOn (0, 0, 57) }, kWindowStepsPerBlock },
        { "SecondNoteArrivesMidBlock", {}, { windowNoteOn (0, 0, 57), windowNoteOn (4, 5, 64), windowNoteOff (9, 3, 64) }, kWindowStepsPerBlock },
        { "OtherEngineStepsAlone", { { "engine", 0.0f } }, { windowNoteOn (0, 0, 57) }, 1 },
    };
    for (const bool avx : { true, false })
    {
        const ScopedAvxFlag flag (avx);
        for (const WindowCase& c : cases)
        {
            PartRig windowedRig (48000.0, 4), steppedRig (48000.0, 4);
            PartRig& windowed = configured (windowedRig, c);
            PartRig& stepped = configured (steppedRig, c);
            std::vector<float> windowedOut, steppedOut; // left, then right, block by block
            int longest = 0;
            for (int block = 0; block < kWindowBlocks; ++block)
            {
                float l[256], r[256], windowedRight[256];
                windowed.beginBlock();
                int done = 0;
                for (int step = 0; step < kWindowStepsPerBlock;)
                {
                    applyEvents (c, windowed.pool(), block, step);
                    int32_t lengths[kWindowStepsPerBlock];
                    int steps = 0;
                    do
                        lengths[steps++] = kWindowStep;
                    while (step + steps < kWindowStepsPerBlock && ! hasEvent (c, block, step + steps));
                    int32_t count = 0;
                    const int taken = windowed->renderWindow (lengths, steps, l, count);
                    ASSERT_GE (taken, 1);
                    ASSERT_EQ (count, taken * kWindowStep);
                    renderPartOutput (*windowed.part, count, l, r);
                    windowedOut.insert (windowedOut.end(), l, l + count);
                    std::copy (r, r + count, windowedRight + done);
                    done += count;
                    longest = std::max (longest, taken);
                    step += taken;
                }
                windowedOut.insert (windowedOut.end(), windowedRight, windowedRight + done);
                float steppedRight[256];
                stepped.beginBlock();
                for (int step = 0; step < kWindowStepsPerBlock; ++step)
                {
                    applyEvents (c, stepped.pool(), block, step);
                    stepped.segment (kWindowStep, l, r);
                    steppedOut.insert (steppedOut.end(), l, l + kWindowStep);
                    std::copy (r, r + kWindowStep, steppedRight + step * kWindowStep);
                }
                steppedOut.insert (steppedOut.end(), steppedRight, steppedRight + kWindowStepsPerBlock * kWindowStep);
                const std::string where = std::string (c.name) + (avx ? " avx" : " sse") + " block " + std::to_string (block);
                ASSERT_EQ (windowedOut.size(), steppedOut.size()) << where;
                for (size_t i = 0; i < windowedOut.size(); ++i)
                    ASSERT_TRUE (sameBits (windowedOut[i], steppedOut[i])) << where << " value " << i;
                EXPECT_TRUE (sameBits (windowed->level, stepped->level)) << where;
                for (int k = 0; k < kPoolVoices; ++k)
                    EXPECT_TRUE (sameBits (windowed.voice (k).outputPeak, stepped.voice (k).outputPeak)) << where << " voice " << k;
            }
            EXPECT_GT (peakOf (steppedOut), 0.01f) << c.name;
            EXPECT_EQ (longest, c.longestWindow) << c.name << (avx ? " avx" : " sse");
        }
    }
}
} // namespace
