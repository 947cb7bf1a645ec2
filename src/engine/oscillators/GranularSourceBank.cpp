#include "engine/oscillators/GranularSourceBank.h"

#include <algorithm>
#include <cmath>

#include "engine/core/DspPrimitives.h"
#include "engine/core/MemoryPrefault.h"

namespace
{
// Start offsets of the eight mip levels inside a position's block.
constexpr int32_t kLevelOffset[GranularSourceBank::kLevels] = { 0, 2048, 3072, 3584, 3840, 3968, 4032, 4064 };

int32_t clampIndex (int32_t v, int32_t last) noexcept
{
    return v < 0 ? 0 : (v > last ? last : v);
}

// Start phase that spreads harmonics by the golden ratio, in 2048ths of a cycle.
int32_t goldenPhase (int32_t x) noexcept
{
    const float y = static_cast<float> (x) * 0.618034f;
    return static_cast<int32_t> ((y - std::floor (y)) * 2048.0f);
}

struct Partial
{
    int32_t harmonic;
    float amplitude;
};

template <size_t N>
void setPartials (GranularSpectrum& s, const Partial (&partials)[N]) noexcept
{
    for (const Partial& p : partials)
    {
        s.amplitude[p.harmonic] = p.amplitude;
        s.top = std::max (s.top, p.harmonic);
    }
}

void buildRecipe (GranularSpectrum& s, int32_t source) noexcept
{
    switch (source)
    {
        case 0: // "Pad"
            setPartials (s, { { 1, 1.0f }, { 2, 0.5f }, { 3, 0.25f }, { 4, 0.12f }, { 6, 0.06f } });
            break;
        case 1: // "Bell"
            setPartials (s, { { 1, 1.0f }, { 3, 0.45f }, { 5, 0.3f }, { 7, 0.22f }, { 9, 0.15f }, { 13, 0.1f }, { 17, 0.06f } });
            break;
        case 2: // "Noise Tone"
            setPartials (s, { { 1, 1.0f } });
            for (int32_t n = 6; n <= 47; ++n)
            {
                s.amplitude[n] = 0.1f;
                s.phase[n] = goldenPhase (n);
            }
            s.top = 47;
            break;
        case 3: // "Choir"
            setPartials (s, { { 1, 0.7f }, { 2, 0.35f } });
            addPartialBump (s, 7.0f, 2.5f, 0.3f);
            addPartialBump (s, 11.0f, 3.0f, 0.2f);
            break;
        case 4: // "Metallic"
            setPartials (s, { { 1, 0.6f }, { 5, 0.45f }, { 9, 0.38f }, { 14, 0.3f }, { 20, 0.22f }, { 27, 0.15f } });
            break;
        case 5: // "Wood"
            setPartials (s, { { 1, 1.0f }, { 2, 0.3f }, { 3, 0.18f }, { 5, 0.07f } });
            break;
        case 6: // "Wind": no fundamental, a band around the 16th harmonic
            for (int32_t n = 3; n <= 39; ++n)
            {
                const float d = static_cast<float> (n - 16) / 12.0f;
                s.amplitude[n] = std::exp (-(d * d)) * 0.22f;
                s.phase[n] = goldenPhase (3 * n);
            }
            s.top = 39;
            break;
        case 7: // "Drone"
            setPartials (s, { { 1, 1.0f }, { 2, 0.55f }, { 3, 0.45f }, { 4, 0.25f }, { 6, 0.2f }, { 8, 0.12f }, { 12, 0.08f } });
            break;
        case 8: // "Vocal Pad"
            setPartials (s, { { 1, 0.6f }, { 2, 0.4f } });
            addPartialBump (s, 6.0f, 2.0f, 0.35f);
            addPartialBump (s, 14.0f, 4.0f, 0.22f);
            addPartialBump (s, 23.0f, 5.0f, 0.1f);
            break;
        default: // 9 "Glass Resonator"
            setPartials (s, { { 1, 0.35f }, { 4, 0.4f }, { 11, 0.35f }, { 18, 0.25f }, { 26, 0.18f }, { 35, 0.1f } });
            break;
    }
}

// One harmonic of one source over a 2048-sample cycle, from its start phase: the sine table read
// at stride n. Phases do not depend on the position, so the row serves all 64 positions.
void fillHarmonicRow (float* row, const float* sine, int32_t harmonic, int32_t phase) noexcept
{
    int32_t i = phase;
    for (int32_t k = 0; k < GranularSourceBank::kCycleLength; ++k)
    {
        row[k] = sine[i];
        i = (i + harmonic) & (GranularSourceBank::kCycleLength - 1);
    }
}

void addHarmonic (float* cycle, const float* row, float amplitude) noexcept
{
    for (int32_t k = 0; k < GranularSourceBank::kCycleLength; ++k)
        cycle[k] += amplitude * row[k];
}

// Writes the eight mip levels of one position. Sample k of level m reads the sine table at the
// same indices as sample k << m of level 0, and both add their harmonics in ascending order, so
// level m equals level 0 decimated by 2^m at the moment level 0 holds exactly level m's
// harmonics. Level 0 is therefore summed once, and each higher level is taken from it when the
// harmonics above its limit are about to be added. rows holds harmonic n at n x 2048.
void synthesiseLevels (const GranularSpectrum& s, const float* rows, float* block) noexcept
{
    float* const cycle = block;
    std::fill (cycle, cycle + GranularSourceBank::kCycleLength, 0.0f);

    int32_t next = 1;
    const auto addHarmonicsUpTo = [&] (int32_t last) {
        for (; next <= last; ++next)
            if (s.amplitude[next] > 0.0f)
                addHarmonic (cycle, rows + next * GranularSourceBank::kCycleLength, s.amplitude[next]);
    };

    for (int32_t m = GranularSourceBank::kLevels - 1; m >= 1; --m)
    {
        const int32_t length = GranularSourceBank::kCycleLength >> m;
        addHarmonicsUpTo (std::min (std::max (length / 2 - 1, 1), s.top));
        float* const level = block + kLevelOffset[m];
        for (int32_t k = 0; k < length; ++k)
            level[k] = cycle[k << m];
    }
    addHarmonicsUpTo (s.top);
}
} // namespace

void addPartialBump (GranularSpectrum& spectrum, float centre, float width, float gain) noexcept
{
    for (int32_t n = 1; n <= GranularSpectrum::kMaxHarmonic; ++n)
    {
        const float d = (static_cast<float> (n) - centre) / std::max (width, 0.5f);
        const float v = std::exp (-(d * d)) * gain;
        if (v > 0.0001f)
        {
            spectrum.amplitude[n] += v;
            spectrum.phase[n] = 0;
            spectrum.top = std::max (spectrum.top, n);
        }
    }
}

GranularSpectrum granularPositionSpectrum (int32_t source, int32_t position) noexcept
{
    GranularSpectrum s;
    buildRecipe (s, clampIndex (source, GranularSourceBank::kSources - 1));

    // Position 0 tilts the spectrum down by n^-0.7, position 63 up by n^0.7; each harmonic also
    // wanders between 0.44 and 1 of its level, odd harmonics through two cycles, even ones
    // through one, each from its own golden offset.
    const float q = static_cast<float> (clampIndex (position, GranularSourceBank::kPositions - 1)) / 63.0f;
    const float t = (q - 0.5f) * 2.0f;
    for (int32_t n = 1; n <= s.top; ++n)
    {
        if (! (s.amplitude[n] > 0.0f))
            continue;
        const float y = static_cast<float> (7 * n) * 0.618034f;
        const float r = y - std::floor (y) + static_cast<float> ((n % 2) + 1) * q;
        s.amplitude[n] = (std::cos (r * 6.2831855f) * 0.28f + 0.72f)
                         * (std::pow (static_cast<float> (n), 0.7f * t) * s.amplitude[n]);
    }
    return s;
}

float granularLoudness (const GranularSpectrum& s) noexcept
{
    // The two K-weighting biquads at 48 kHz: the high-frequency shelf and the RLB high-pass.
    static constexpr double shelfB[3] = { 1.53512485958697, -2.69169618940638, 1.19839281085285 };
    static constexpr double shelfA[3] = { 1.0, -1.69065929318241, 0.73248077421585 };
    static constexpr double highpassB[3] = { 1.0, -2.0, 1.0 };
    static constexpr double highpassA[3] = { 1.0, -1.99004745483398, 0.99007225036621 };

    double power = 0.0;
    for (int32_t n = 1; n <= s.top; ++n)
    {
        const double a = s.amplitude[n];
        const double f = n * 261.6256;
        if (! (std::fabs (a) > 0.0) || ! (f < 20000.0))
            continue;
        const double w = 6.283185307179586 * f / 48000.0;
        const double k = static_cast<float> (biquadMagnitude (w, shelfB, shelfA) * biquadMagnitude (w, highpassB, highpassA));
        power += a * a * 0.5 * k * k;
    }
    return static_cast<float> (std::sqrt (power));
}

int32_t GranularSourceBank::tableOffset (int32_t source, int32_t position, int32_t level) noexcept
{
    return clampIndex (source, kSources - 1) * kSourceLength + clampIndex (position, kPositions - 1) * kBlockLength
           + kLevelOffset[clampIndex (level, kLevels - 1)];
}

void buildGranularSourceBank (GranularSourceBank& bank)
{
    constexpr int32_t cycle = GranularSourceBank::kCycleLength;
    for (int32_t i = 0; i < cycle; ++i)
        bank.sineTable[i] = static_cast<float> (std::sin (6.283185307179586 * i / 2048.0));
    bank.samples.reserve (static_cast<size_t> (GranularSourceBank::kTotalLength));
    prefaultWritable (bank.samples.data(), bank.samples.capacity() * sizeof (float));
    bank.samples.assign (static_cast<size_t> (GranularSourceBank::kTotalLength), 0.0f);

    std::vector<float> rows (static_cast<size_t> ((GranularSpectrum::kMaxHarmonic + 1) * cycle));
    float peak = 0.0f;
    for (int32_t source = 0; source < GranularSourceBank::kSources; ++source)
    {
        // The shaping keeps every amplitude positive, so position 0 names the source's harmonics.
        const GranularSpectrum first = granularPositionSpectrum (source, 0);
        for (int32_t n = 1; n <= first.top; ++n)
            if (first.amplitude[n] > 0.0f)
                fillHarmonicRow (rows.data() + n * cycle, bank.sineTable, n, first.phase[n]);

        for (int32_t position = 0; position < GranularSourceBank::kPositions; ++position)
        {
            const GranularSpectrum s = granularPositionSpectrum (source, position);
            float* const block = bank.samples.data() + GranularSourceBank::tableOffset (source, position, 0);
            synthesiseLevels (s, rows.data(), block);

            // Every position plays at a K-weighted RMS of 0.3 at middle C.
            const float loudness = granularLoudness (s);
            const float gain = 0.3f / loudness;
            for (int32_t i = 0; i < GranularSourceBank::kBlockLength; ++i)
            {
                if (loudness > 1e-6f)
                    block[i] *= gain;
                peak = std::max (peak, std::fabs (block[i]));
            }
        }
    }
    bank.peak = peak;
}

const GranularSourceBank& getGranularSourceBank()
{
    static const GranularSourceBank bank = [] {
        GranularSourceBank b;
        buildGranularSourceBank (b);
        return b;
    }();
    return bank;
}
