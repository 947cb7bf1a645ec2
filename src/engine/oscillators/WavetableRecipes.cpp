/*
 * Turns a table number and a frame number into harmonic amplitudes and phases, then measures how
 * loud that spectrum is so the frame can be levelled. The recipe belongs to the caller and is the
 * only state passed between the steps: fillWavetableRecipe must have filled it before
 * wavetableLoudnessGain reads it. The gain comes from wavetableLoudnessSum, which works on the
 * amplitudes alone and borrows the mip level rule of the bank, so the loudness is judged on the
 * harmonics a middle C would really play.
 */
#include "engine/oscillators/WavetableRecipes.h"

#include "engine/core/Pi.h"

#include "engine/core/DspPrimitives.h"
#include "engine/core/Random48.h"
#include "engine/oscillators/WavetableBank.h"

#include <algorithm>
#include <cmath>

// All recipe arithmetic is single precision with the library's single-precision functions:
// the amplitudes are part of the sound.

namespace
{
// Turns the sine of a harmonic into a negative cosine. The bank builder matches phases bit for bit
// to reuse sine rows, so recipes that share this constant also share rows; a differently rounded
// value would cost an extra row.
constexpr float kMinusHalfPi = -1.5707964f;

bool isOdd (int m) noexcept { return (m & 1) != 0; }

// Harmonic nearest to a frequency ratio (halves away from zero), kept inside the recipe.
int nearestHarmonic (float ratio) noexcept
{
    // 2.756 gives harmonic 3 and 12.2 gives 12. The lower bound keeps small ratios off the unused
    // entry 0.
    return std::clamp (static_cast<int> (std::lround (ratio)), 1, kWavetableHarmonics);
}

void setAllPhases (WavetableRecipe& r, float phase) noexcept
{
    // Starts at 1 and ends one past entry 1024, so the DC entry stays 0.
    std::fill (r.phase + 1, r.phase + kWavetableHarmonics + 1, phase);
}

// The spectrum of a 110 Hz tone through three Gaussian resonances (the formants stay fixed in
// the table and so move with the played pitch); later frames add a fourth peak that rises.
void formantRecipe (WavetableRecipe& r, float f1, float f2, float f3, float g) noexcept
{
    // 1 at the centre, 1/e one width away from it.
    auto peak = [] (float f, float centre, float width) {
        const float x = (f - centre) / width;
        return std::exp (-(x * x));
    };
    for (int m = 1; m <= kWavetableHarmonics; ++m)
    {
        const float fm = static_cast<float> (m);
        const float f = 110.0f * fm;
        // Harmonic 7 lies at 770 Hz; with f1 = 730 its x is 0.5, the peak is 0.78, and the
        // division by 7 leaves about 0.11.
        r.amplitude[m] = (peak (f, f1, 80.0f) + 0.6f * peak (f, f2, 120.0f) + 0.3f * peak (f, f3, 160.0f)) / fm;
        // Added on top of the assignment above. At g = 1/3 the extra peak is 0.1 high and 133 Hz
        // above f2, at g = 1 it is 0.3 high and 400 Hz above.
        if (g > 0.0f)
            r.amplitude[m] += 0.3f * g * peak (f, f2 + 400.0f * g, 120.0f) / fm;
    }
    setAllPhases (r, kMinusHalfPi);
}

// Seeded random spectrum with a gentle high-frequency roll-off and random phases.
void spectralRecipe (WavetableRecipe& r, float g, float h) noexcept
{
    // The truncated g * 1000 is 0, 333, 666 or 1000, so the four frames start from different
    // seeds, and a rebuild starts from the same ones.
    uint64_t state = 0x5C3B + static_cast<uint64_t> (static_cast<int> (g * 1000.0f));
    for (int m = 1; m <= kWavetableHarmonics; ++m)
    {
        const float fm = static_cast<float> (m);
        const float u1 = random48Uniform (state);
        // h falls from 1 to 0.5 over the frames, which slows the roll-off: at harmonic 100 the
        // exponential is 0.37 in frame 0 and 0.61 in frame 3.
        r.amplitude[m] = std::exp (-0.01f * fm * h) * (0.3f + 0.7f * u1) / std::sqrt (fm);
        const float u2 = random48Uniform (state);
        r.phase[m] = u2 * kTwoPiF;
    }
}
} // namespace

void fillWavetableRecipe (int table, int frame, WavetableRecipe& r) noexcept
{
    // Needed because many cases write just a few harmonics, add with += or leave the phases at 0;
    // values left from an earlier recipe would leak into this one. A table number without a case
    // therefore yields an empty recipe, whose gain is 1.
    r = WavetableRecipe();
    float* A = r.amplitude;
    float* P = r.phase;
    const float g = static_cast<float> (frame) / 3.0f;
    const float K = 0.4f * g;
    const float h = 1.0f - 0.5f * g;
    const int M = kWavetableHarmonics;

    switch (table)
    {
        case 0: // Analog Saw
            for (int m = 1; m <= M; ++m)
            {
                const float fm = static_cast<float> (m);
                const float inv = 1.0f / fm;
                // Linear blend from 1/m at g = 0 to the damped series at g = 1: harmonic 50 goes
                // from 0.02 to about 0.0074.
                A[m] = (std::exp (-0.02f * fm) / fm - inv) * g + inv;
            }
            setAllPhases (r, kMinusHalfPi);
            break;

        case 1: // Analog Square
            for (int m = 1; m <= M; ++m)
            {
                const float fm = static_cast<float> (m);
                const float e = isOdd (m) ? 1.0f / fm : 0.0f;
                // Even harmonics are absent at g = 0 and grow with g; the second reaches about
                // 0.5. The absolute value matters because the bank builder skips amplitudes below
                // 0.000001, negative ones included.
                A[m] = (std::fabs (std::sin (0.8f * fm)) / fm - e) * g + e;
            }
            break;

        case 2: // Sine Stack
            A[1] = 1.0f;
            A[3] = 0.5f * g;
            A[5] = 0.25f * g;
            A[7] = 0.125f * g;
            break;

        case 3: // Triangle+
            for (int m = 1; m <= M; m += 2)
            {
                const float fm = static_cast<float> (m);
                A[m] = 1.0f / (fm * fm);
                // True for m = 3, 7, 11 and so on. Half a cycle of phase flips their sign while
                // the amplitude stays positive.
                if (((m - 1) & 2) != 0)
                    P[m] = kPiF;
            }
            // Comes after the loop, which assigns A[3]; at g = 1 the harmonic rises from 0.111 to
            // 0.411.
            A[3] += 0.3f * g;
            break;

        case 4: // Bell
            // A single cycle can hold whole harmonics only, so the ratios land on 1, 3, 5, 9 and
            // 12, while the amplitude still follows the unrounded ratio.
            for (float ratio : { 1.0f, 2.756f, 5.423f, 8.614f, 12.2f })
                A[nearestHarmonic (ratio)] += 1.0f / ratio;
            A[20] += 0.3f * g;
            A[30] += 0.2f * g;
            break;

        case 5: formantRecipe (r, 730.0f, 1090.0f, 2440.0f, g); break;  // Formant Ah
        case 6: formantRecipe (r, 300.0f, 870.0f, 2240.0f, g); break;   // Formant Oo
        case 7: spectralRecipe (r, g, h); break;                          // Spectral
        case 8: formantRecipe (r, 530.0f, 1840.0f, 2480.0f, g); break;  // Vocal Eh
        case 9: formantRecipe (r, 270.0f, 2290.0f, 3010.0f, g); break;  // Vocal Ee

        case 10: // Detuned Saw: seven saws spread by up to about +-10 cents, summed per harmonic
        {
            const float w = (6.0f * g + 4.0f) / 3.0f;
            for (int m = 1; m <= M; ++m)
            {
                const float fm = static_cast<float> (m);
                float sum = 0.0f;
                // The copies sit symmetrically around k = 3, so their sine parts cancel and
                // cosines remain. With g = 1, w is 10/3 and the outermost copies are 0.01 cycle
                // away; at harmonic 25 that is a quarter cycle and they add nothing.
                for (int k = 0; k < 7; ++k)
                    sum += std::cos (static_cast<float> (k - 3) * w * fm * 0.001f * kTwoPiF);
                A[m] = (1.0f / fm) * (1.0f / 7.0f) * sum;
            }
            setAllPhases (r, kMinusHalfPi);
            break;
        }

        case 11: // Wavefolded
        {
            // Runs from 1 to about 1.51, so the odd harmonics gain on the even ones, whose factor
            // stays at 0.5.
            const float oddLevel = std::pow (1.0f + 1.5f * g, 0.45f);
            for (int m = 1; m <= M; ++m)
            {
                const float fm = static_cast<float> (m);
                const float c = isOdd (m) ? oddLevel : 0.5f;
                A[m] = c / (fm * std::sqrt (1.0f + 0.04f * fm));
            }
            setAllPhases (r, kMinusHalfPi);
            break;
        }

        case 12: // Reed
        case 13: // Hollow
        {
            // The exponent halves over the frames, which brightens the sound: harmonic 3 goes from
            // 0.33 to 0.58 for table 12 and from 0.09 to 0.30 for table 13.
            const float exponent = table == 12 ? h : 2.2f * h;
            for (int m = 1; m <= M; m += 2)
            {
                A[m] = std::pow (1.0f / static_cast<float> (m), exponent);
                P[m] = kMinusHalfPi;
            }
            break;
        }

        case 14: // Metallic
        {
            const float ratios[6] = { 1.0f, 2.76f, 5.4f, 8.93f, 13.34f, 18.64f };
            const float weights[6] = { 1.0f, 0.62f, 0.41f, 0.27f, 0.17f, 0.1f };
            // The partials land on harmonics 1, 3, 5, 9, 13 and 19. Higher ones fade more with g:
            // the last is scaled by 0.67 at g = 1, the first not at all.
            for (int i = 0; i < 6; ++i)
                A[nearestHarmonic (ratios[i])] += (1.0f - static_cast<float> (i) * K / 6.0f) * weights[i];
            break;
        }

        case 15: // Organ
            A[1] = 1.0f;
            A[2] = 0.7f;
            A[3] = 0.5f;
            A[4] = K;
            A[6] = 0.25f * g;
            A[8] = 0.18f * g;
            break;

        case 16: // Buzz
            // Flat spectrum at g = 0, 1/m at g = 1.
            for (int m = 1; m <= M; ++m)
                A[m] = 1.0f - (1.0f - 1.0f / static_cast<float> (m)) * g;
            break;

        case 17: // Pulse Narrow
        {
            const float w = 0.2f * g + 0.1f;
            for (int m = 1; m <= M; ++m)
            {
                const float fm = static_cast<float> (m);
                A[m] = std::fabs (std::sin (kPiF * fm * w)) / fm;
            }
            setAllPhases (r, kMinusHalfPi);
            break;
        }

        case 18: // Glass
        {
            const float w = 8.0f * g + 4.0f;
            for (int m = 1; m <= M; ++m)
            {
                const float fm = static_cast<float> (m);
                // The centre w moves from harmonic 4 to 12. Both are even and so held to 0.55,
                // which leaves their odd neighbours strongest, at 0.94.
                A[m] = std::exp (-0.06f * std::fabs (fm - w)) * (isOdd (m) ? 1.0f : 0.55f);
            }
            break;
        }

        case 19: // Sub Bass
            A[1] = 1.0f;
            A[2] = 0.15f * g + 0.05f;
            A[3] = 0.1f * g + 0.02f;
            break;

        default:
            break;
    }
}

// Adds up power per harmonic: a sine of amplitude a has mean square a * a / 2, scaled by the
// squared filter gain. Different harmonics do not interact over a full cycle, so the phases can be
// ignored.
double wavetableLoudnessSum (const WavetableRecipe& r) noexcept
{
    // The two stages of the K-weighting filter at 48 kHz: a high shelf and a high pass.
    static constexpr double shelfB[3] = { 1.53512485958697, -2.69169618940638, 1.19839281085285 };
    static constexpr double shelfA[3] = { 1.0, -1.69065929318241, 0.73248077421585 };
    static constexpr double highPassB[3] = { 1.0, -2.0, 1.0 };
    static constexpr double highPassA[3] = { 1.0, -1.99004745483398, 0.99007225036621 };
    constexpr float middleC = 261.6256f;

    // Nyquist over middle C is about 91.7, which selects level 4 and so 64 harmonics, the highest
    // near 16.7 kHz.
    const int harmonics = kWavetableHarmonics >> wavetableMipLevel (middleC, 48000.0);
    double sum = 0.0;
    for (int m = 1; m <= harmonics; ++m)
    {
        const float frequency = static_cast<float> (m) * middleC;
        // Written as negated comparisons so that a NaN amplitude is skipped too.
        if (! (std::fabs (r.amplitude[m]) > 0.0f) || ! (frequency < 20000.0f))
            continue;
        const double w = static_cast<double> (frequency) * 6.283185307179586 / 48000.0;
        const double c = static_cast<float> (biquadMagnitude (w, shelfB, shelfA) * biquadMagnitude (w, highPassB, highPassA));
        const double a = r.amplitude[m];
        sum += a * a * 0.5 * (c * c);
    }
    return sum;
}

float wavetableLoudnessGain (const WavetableRecipe& r) noexcept
{
    const float rms = std::sqrt (static_cast<float> (wavetableLoudnessSum (r)));
    // An rms of 0.23 gives a gain of 2. The threshold avoids dividing by almost nothing, and a NaN
    // rms also falls through to 1.
    return rms > 0.000001f ? kWavetableTargetRms / rms : 1.0f;
}
