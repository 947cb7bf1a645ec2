#pragma once

#include <cstdint>

// The reverb network's per-sample line work in eight lanes (256-bit AVX), defined in
// ReverbLinesAvx.cpp, which alone is compiled with -mavx; call only when useAvxKernels is set.
// Each lane does the arithmetic of the four-lane forms in ReverbNetwork.cpp in the same order,
// so both give the same values bit for bit.

// Cubic (Catmull-Rom) reads of the eight lines, ages[i] samples (at least 1) before line i's
// newest sample; writeIndices[i] is the slot line i overwrites next, sizes[i] its buffer size.
void readCubicLinesAvx (const float* const* lines, const int32_t* sizes, const int32_t* writeIndices, const double* ages,
                        float* out) noexcept;

// The cubic reads of the modulated line reads: line i at the place of its all-pass read, the
// larger of readDelays[i] + 0.25 and lengths[i] + swing (cosTheta sines[i] + sinTheta cosines[i])
// samples before the slot it overwrites next.
void readModulatedCubicLinesAvx (const float* const* lines, const int32_t* sizes, const int32_t* writeIndices,
                                 const double* lengths, const double* readDelays, const double* sines,
                                 const double* cosines, double swing, double cosTheta, double sinTheta, float* out) noexcept;

// The eight lines' effective lengths, whole read delays (as doubles) and output tap positions
// (samples before the newest) for a size factor and modulation swing. True when a length
// changed.
bool placeLinesAvx (double sizeFactor, double swing, const double* baseLengths, const double* lineSizes,
                    const double* tapShares, double* effectiveLengths, double* readDelayValues,
                    double* tapPositions) noexcept;

// What the steady line work reads and keeps: the network's per-line arrays, eight to each.
struct ReverbLinesAvxState
{
    float* const* lines;
    const int32_t* sizes;          // buffer sizes
    int32_t* writeIndices;         // the slot each line overwrites next; advanced per sample
    const int32_t* readDelays;     // whole delays of the modulated all-pass reads
    const double* lengths;         // effective lengths
    const double* readDelayValues; // readDelays as doubles
    const double* sines;           // the LFO's phase offsets: sin (theta + i 45 degrees) =
    const double* cosines;         //   cos theta sines[i] + sin theta cosines[i]
    double swing;                  // modulation depth times scale, in samples
    const float* feedbackGains;
    const float* dampingCoefficients;
    float* dampingStates;
    float* readStates;             // all-pass read interpolator memories
    const int32_t* tapDelays;
    const float* tapCoefficients;
    float* tapStates;
};

// n diffused samples through the eight lines with all-pass reads (no cubic share), the LFO's
// cosine and sine given per sample: the modulated reads, the Hadamard mix, damping and writes,
// then the taps. wetL[i] and wetR[i] get the unscaled output sums (alternating signs over the
// reads and over the taps, added in line order). Every read delay must be 8 or more and every
// tap delay 9 or more: the samples run eight at a time, read before and written after.
void runLinesAvx (const ReverbLinesAvxState& state, const float* diffused, const double* cosTheta,
                  const double* sinTheta, int32_t n, float* wetL, float* wetR) noexcept;

// What the line work reads and keeps while the lines' lengths follow a gliding size.
struct ReverbMovingLinesAvxState
{
    float* const* lines;
    const int32_t* sizes;          // buffer sizes
    int32_t* writeIndices;         // the slot each line overwrites next; advanced per sample
    const double* baseLengths;     // lengths at size factor 1
    const double* lineSizes;       // buffer sizes as doubles
    const double* tapShares;       // output tap places as shares of the lengths
    const double* sines;           // the LFO's phase offsets, as in ReverbLinesAvxState; line
    const double* cosines;         //   i + 4's are line i's negated (half a turn on)
    double swing;                  // modulation depth times scale, in samples
    double sizeScale, sizeBase;    // size factor = size x sizeScale + sizeBase
    double* lengths;               // effective lengths, read delays and tap positions of the
    double* readDelayValues;       //   present placement, placed anew per sample
    double* tapPositions;
    float* dampingStates;
};

// Diffused samples through the eight lines while every sample's size moves their lengths and the
// cubic reads alone are heard: per sample the placement for sizes[t] (as placeLinesAvx), the
// cubic modulated reads, the Hadamard mix, damping with the gains and poles of the sample and
// writes, then the cubic taps; sample t's size, gains and poles are sizes[stride t],
// gains[stride t + i] and poles[stride t + i]. readSums[t] and tapSums[t] get the unscaled output
// sums. Stops before the first sample whose size moves no length, leaving that sample undone;
// returns the samples run.
int32_t runMovingLinesAvx (const ReverbMovingLinesAvxState& state, const float* sizes, const float* gains,
                           const float* poles, int32_t stride, const float* diffused, const double* cosTheta,
                           const double* sinTheta, int32_t n, float* readSums, float* tapSums) noexcept;

// The arrays and constants from which the eight lines' gains and damping poles are carried from
// their anchors by the series in the exponents' change, as ReverbNetwork::followGains carries
// them (the same values bit for bit), four lines to a double register.
struct ReverbGainSeries
{
    double* gainExponents;              // log10 of the broadband gains, made here, and at the anchors
    const double* anchorGainExponents;
    double* hfExponents;                // log10 of the 4 kHz gains, made here, and at the anchors
    const double* anchorHfExponents;
    const double* anchorGains;
    const double* anchorHfGains;
    double span;                        // the largest change the series takes (natural-log units)
    double dampingCosine;               // cos (2 pi 4000 / sample rate)
    float* feedbackGains;
    float* dampingCoefficients;
};

// The exponents of the lines' lengths times the scales written, then the gains and poles from
// the series; false, changing nothing but the exponents, when a change leaves the span. The
// exponents stay in registers from the one step to the other: loaded from memory just after their
// stores, they would wait for them.
bool followGainsAvx (const ReverbGainSeries& series, const double* lengths, double gainScale, double hfScale) noexcept;

// Two designs along a ramp, one after the other, as placeLinesAvx and followGainsAvx make them:
// the lines placed for each size factor in turn, and the gains and poles of each from the
// series with its scales.
struct ReverbTwoSteps
{
    double sizeFactors[2], gainScales[2], hfScales[2];
    double swing;
    const double* baseLengths;
    const double* lineSizes;
    const double* tapShares;
    double* effectiveLengths;      // the placement, left as the second step places it
    double* readDelayValues;
    double* tapPositions;
};

// What followTwoStepsAvx did: carried, both steps' changes lie within the span; moved, a length
// moved at either step.
struct ReverbStepsFollowed
{
    bool carried, moved;
};

// Both steps at once, their two chains side by side: the placement and exponents left as the
// second step leaves them, the first step's gains and poles in the series' arrays and the
// second's in secondGains and secondPoles. Where a change of either step leaves the span, nothing
// is written (carried false).
ReverbStepsFollowed followTwoStepsAvx (const ReverbTwoSteps& steps, const ReverbGainSeries& series, float* secondGains,
                                       float* secondPoles) noexcept;

// The diffuser's all-pass stages (gain 0.7) on n samples in place, stage by stage, eight samples
// side by side between two wraps of a stage's index: stages[j] is stage j's buffer, sizes[j] its
// size and indices[j] its index, advanced by n. Each lane does the four-lane form's operations.
void diffuseAvx (float* const* stages, const int32_t* sizes, int32_t* indices, int32_t stageCount, float* x,
                 int32_t n) noexcept;
