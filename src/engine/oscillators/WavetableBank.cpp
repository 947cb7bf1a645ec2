#include "engine/oscillators/WavetableBank.h"

#include "engine/core/FloatBits.h"
#include "engine/core/MemoryPrefault.h"

#include <cmath>
#include <cstring>
#include <vector>

// Every buffer of a frame is the running sum, in harmonic order, of A[m] sin(i w_m + P[m]) over
// the harmonics the level keeps, times the frame's loudness gain. The builder produces exactly
// those float operations while doing far less work than summing each level on its own:
//  - the harmonics of level L are a prefix (1 .. 1024 >> L) of those of level L - 1, and the
//    sums run in harmonic order, so one pass over the 1024 harmonics per frame yields every
//    level: each level is a snapshot of the running sum when its last harmonic has been added;
//  - the sine row of a harmonic depends only on the harmonic and its phase, and most frames
//    share a few phases (0, -pi/2, pi), so each distinct row is computed once per harmonic and
//    added into every frame that uses it.
// Frames are processed together, one stretch of samples at a time, so that the running sums of
// all frames stay in cache. The bank is built on the thread that creates the first voice (the
// host's message thread while it opens the plug-in), which it never leaves: the constructor of
// the processor starts no thread.

namespace
{
constexpr int kFrameCount = kWavetableCount * kWavetableFrames;
constexpr int kStretch = 256;
constexpr int kStretchCount = kWavetableSize / kStretch;
constexpr float kHarmonicStep = 0.0030679617f; // 2 pi / 2048 in single precision
constexpr float kMinAmplitude = 0.000001f;

// Level whose last harmonic is m, or -1 when m is not a power of two.
int levelEndingAt (int m) noexcept
{
    for (int level = 0; level < kWavetableMipLevels; ++level)
        if ((kWavetableHarmonics >> level) == m)
            return level;
    return -1;
}

// Recipes and loudness gains of all frames, in bank order (table-major).
struct FramePlans
{
    std::vector<WavetableRecipe> recipes = std::vector<WavetableRecipe> (kFrameCount);
    float gains[kFrameCount] {};

    FramePlans()
    {
        for (int frame = 0; frame < kFrameCount; ++frame)
        {
            WavetableRecipe& recipe = recipes[static_cast<size_t> (frame)];
            fillWavetableRecipe (frame / kWavetableFrames, frame % kWavetableFrames, recipe);
            gains[frame] = wavetableLoudnessGain (recipe);
        }
    }
};

// Scratch of the build: the running sums of all frames over one stretch, and the distinct sine
// rows of the current harmonic over that stretch, found by their phase.
class StretchBuilder
{
public:
    StretchBuilder (const FramePlans& p, float* bankSamples)
        : plans (p), samples (bankSamples) {}

    void build (int start) noexcept
    {
        std::fill (sums.begin(), sums.end(), 0.0f);
        for (int m = 1; m <= kWavetableHarmonics; ++m)
        {
            const float w = static_cast<float> (m) * kHarmonicStep;
            rowCount = 0;
            const int level = levelEndingAt (m);
            for (int frame = 0; frame < kFrameCount; ++frame)
            {
                float* sum = &sums[static_cast<size_t> (frame) * kStretch];
                const WavetableRecipe& recipe = plans.recipes[static_cast<size_t> (frame)];
                const float a = recipe.amplitude[m];
                if (a >= kMinAmplitude)
                {
                    const float* row = sineRow (w, recipe.phase[m], start);
                    for (int i = 0; i < kStretch; ++i)
                        sum[i] += a * row[i];
                }
                if (level >= 0)
                {
                    float* out = samples + static_cast<size_t> (frame * kWavetableMipLevels + level) * kWavetableSize + start;
                    const float gain = plans.gains[frame];
                    for (int i = 0; i < kStretch; ++i)
                        out[i] = sum[i] * gain;
                }
            }
        }
    }

    void buildAll() noexcept
    {
        for (int s = 0; s < kStretchCount; ++s)
            build (s * kStretch);
    }

private:
    const float* sineRow (float w, float phase, int start) noexcept
    {
        const uint32_t bits = floatBits (phase);
        for (int r = 0; r < rowCount; ++r)
            if (rowPhaseBits[r] == bits)
                return &rows[static_cast<size_t> (r) * kStretch];
        float* row = &rows[static_cast<size_t> (rowCount) * kStretch];
        rowPhaseBits[rowCount++] = bits;
        for (int i = 0; i < kStretch; ++i)
            row[i] = std::sin (static_cast<float> (start + i) * w + phase);
        return row;
    }

    const FramePlans& plans;
    float* samples;
    std::vector<float> sums = std::vector<float> (static_cast<size_t> (kFrameCount) * kStretch);
    std::vector<float> rows = std::vector<float> (static_cast<size_t> (kFrameCount) * kStretch);
    uint32_t rowPhaseBits[kFrameCount] {};
    int rowCount = 0;
};

} // namespace

WavetableBank buildWavetableBank()
{
    WavetableBank bank;
    bank.tables.reset (new float[WavetableBank::kSampleCount]);
    prefaultWritable (bank.tables.get(), WavetableBank::kSampleCount * sizeof (float));
    StretchBuilder (FramePlans(), bank.tables.get()).buildAll();

    float peak = 0.0f;
    for (size_t i = 0; i < WavetableBank::kSampleCount; ++i)
        peak = std::max (peak, std::fabs (bank.tables[i]));
    bank.peak = peak;
    return bank;
}

void destroyWavetableBank (WavetableBank& bank) noexcept
{
    bank.tables.reset();
    bank.peak = 0.0f;
}

namespace
{
// Holder of the shared bank; the exit-time destructors release its buffers.
struct SharedWavetableBank
{
    WavetableBank bank = buildWavetableBank();
    ~SharedWavetableBank() { destroyWavetableBank (bank); }
};
} // namespace

const WavetableBank& getWavetableBank()
{
    static SharedWavetableBank shared;
    return shared.bank;
}
