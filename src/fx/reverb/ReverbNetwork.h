#pragma once

#include <cstdint>
#include <vector>

#include <emmintrin.h>

// The four scale factors of a reverb mode: line lengths at size 0 and added at size 1, the ratio
// of the 4 kHz decay to the broadband decay, and the decay time.
struct ReverbModeShape
{
    double sizeBase;
    double sizeScale;
    double hfDecayScale;
    double decayScale;
};

// Room 0, Hall 1 (also any unknown mode), Plate 2, Shimmer 3. Stateless: any thread.
ReverbModeShape reverbModeShape (int mode) noexcept;

struct ReverbGainSeries;

// The reverb's eight-line feedback delay network: a diffuser of eight all-passes, eight
// modulated lines mixed through a Hadamard matrix with in-loop damping, tapped output sums and a
// decorrelating all-pass on the right side.
struct ReverbNetwork
{
    static constexpr int32_t kLines = 8;

    std::vector<float> decorrelator;
    int32_t decorrelatorIndex = 0;
    double sampleRate = 48000.0;
    double modulationScale = 3.0;
    double dampingCosine = 0.8660254037844387;   // cos (2 pi 4000 / sample rate), set by prepare
    float size = 0.5f;
    float decay = 2.0f;            // broadband decay time, seconds
    float dampingFactor = 0.5f;
    float modulationDepth = 0.3f;
    int32_t mode = 1;
    std::vector<float> lines[kLines];
    float* lineStarts[kLines] {};   // each line buffer's first sample, set by prepare
    // Write indices, advanced four to a register: the eight-lane reads load them so, and a load
    // that spans several single stores would wait for them.
    alignas (16) int32_t lineIndex[kLines] {};
    double baseLengths[kLines] {};
    alignas (16) double lineSizes[kLines] {};   // each line's buffer size, as a double
    alignas (16) int32_t lineLengths[kLines] {};   // each line's buffer size, as the samples step through it
    int32_t diffuserLengths[kLines] {};   // each diffuser stage's buffer size, likewise
    // The per-line values below are aligned for the four-lane registers that run the lines.
    alignas (16) double effectiveLengths[kLines] {};
    alignas (16) float feedbackGains[kLines] {};
    alignas (16) float dampingCoefficients[kLines] {};
    alignas (16) float dampingStates[kLines] {};
    int32_t readDelays[kLines] {};
    alignas (16) double readDelayValues[kLines] {};   // readDelays as doubles
    alignas (16) float readStates[kLines] {};
    int32_t tapDelays[kLines] {};
    alignas (16) float tapCoefficients[kLines] {};
    alignas (16) float tapStates[kLines] {};
    double tapPositions[kLines] {};   // output tap of each line, in samples before the newest
    std::vector<float> diffusers[kLines];
    int32_t diffuserIndex[kLines] {};
    double lfoPhase = 0.0;
    // The LFO's cosine and sine: taken exactly every lfoExactEvery samples and turned on by one
    // sample's angle in between (1: exactly every sample).
    int32_t lfoExactEvery = 64;
    int32_t lfoCountdown = 0;
    double lfoCos = 1.0, lfoSin = 0.0;
    double lfoTurnCos = 1.0, lfoTurnSin = 0.0;   // one sample's angle, set by prepare
    double lfoPhaseStep = 0.17 / 48000.0;         // the phase's step per sample, set by prepare

    // LFO phase 0; the next sample takes its cosine and sine exactly.
    void restartLfo() noexcept
    {
        lfoPhase = 0.0;
        lfoCountdown = 0;
    }

    // While the lines' lengths move (a size ramp), the whole-sample part of every read moves
    // every few samples; under the all-pass interpolators each such jump leaves a transient, and
    // together they buzz. So while the lengths move, the reads and taps fade over to cubic
    // interpolation, which follows a moving position smoothly, and back once the lengths have
    // stood still for a while. The all-pass interpolators keep running underneath.
    static constexpr int32_t kMotionHoldSamples = 64;
    static constexpr float kMotionStep = 1.0f / 64.0f;
    float motion = 0.0f;              // share of the cubic reads, 0..1
    int32_t motionHold = 0;           // samples left before the share falls again

    // The feedback gains and damping poles come from powers of ten of the exponents below. While
    // settings follow a ramp, the gains are carried from the last exact design by a short series
    // in the exponents' change, as long as that change stays within seriesSpan (natural-log
    // units); 0 designs every update exactly.
    double seriesSpan = 1.0 / 64.0;
    bool gainsFromSeries = false;     // the present gains came from the series
    double gainExponents[kLines] {};  // log10 of the broadband gain per pass
    double hfExponents[kLines] {};    // log10 of the 4 kHz gain per pass
    double anchorGainExponents[kLines] {};
    double anchorHfExponents[kLines] {};
    double anchorGains[kLines] {};
    double anchorHfGains[kLines] {};

    // Sizes and clears every buffer for a sample rate (may allocate).
    void prepare (double newSampleRate);
    void clear() noexcept;
    // Line lengths, read and tap positions, feedback gains and damping from mode, size, decay and
    // damping factor. following: the settings moved on from the present design while the
    // network runs (a ramp step): the gains may come from the series, and moving lengths start
    // the cubic reads. readsWait: the all-pass reads are placed only when next heard (while a ramp
    // moves the lengths, the cubic reads alone are heard and every step places the lines anew).
    void updateLines (bool following = false, bool readsWait = false) noexcept;
    // updateLines (true, readsWait) for two steps along a ramp in turn, the first with sizes[0]
    // and decays[0], the second with sizes[1] and decays[1], both with the damping factor (mode
    // and modulation depth as they stand), designed at once with the eight-lane kernels: the
    // network left as the second leaves it but for its gains and poles, which are the first's,
    // with the second's in secondGains and secondPoles. False, changing nothing, without the
    // kernels or where the series cannot carry both steps' gains.
    bool followTwoSteps (const float (&sizes)[2], const float (&decays)[2], float damping, bool readsWait,
                         float* secondGains, float* secondPoles) noexcept;
    // Between two designs while the size glides: the lengths, reads and taps alone follow the
    // present size (the gains glide on their own), and moving lengths start the cubic reads.
    void followSize() noexcept;
    // One mono input sample through the network; returns the two output sums (scaled by 0.35).
    void process (float input, float& wetL, float& wetR) noexcept;
    // The first half of process for n samples in place: the diffuser's eight all-passes.
    void diffuse (float* x, int32_t n) noexcept;
    // The LFO one sample on: its phase, and its cosine and sine in lfoCos and lfoSin.
    void stepLfo() noexcept { stepLfoIn (lfoPhase, lfoCountdown, lfoCos, lfoSin); }
    // The LFO step on a state held elsewhere (a block loop's locals, kept in registers): phase,
    // countdown to the next exact turn, cosine and sine.
    [[gnu::always_inline]] void stepLfoIn (double& phase, int32_t& countdown, double& c, double& s) const noexcept
    {
        phase += lfoPhaseStep;
        if (phase >= 1.0)
            phase -= 1.0;
        if (--countdown > 0)
        {
            const double turned = c * lfoTurnCos - s * lfoTurnSin;
            s = s * lfoTurnCos + c * lfoTurnSin;
            c = turned;
        }
        else
        {
            lfoExactly (phase, c, s);
            countdown = lfoExactEvery;
        }
    }
    // The second half of process: one diffused sample through the lines, with the LFO's cosine
    // and sine of its step for the sample.
    void processLines (float diffused, double cosTheta, double sinTheta, float& wetL, float& wetR) noexcept;
    // processLines for n diffused samples; with the eight-lane kernels the lines run eight to a
    // register, eight samples at a time, once the cubic reads have faded out. (One sample at a
    // time, as the shimmer loop takes them, the four-lane form is the cheaper.)
    void processLinesBlock (const float* diffused, const double* cosines, const double* sines, int32_t n, float* wetL,
                            float* wetR) noexcept;
    // processLines while a gliding size moves the lines' lengths at every sample and the cubic
    // reads alone are heard (the share at 1), with the eight-lane kernels: the size, gains and
    // damping poles of each sample given in rows of stride floats (sizes[stride t],
    // gains[stride t + i], poles[stride t + i]). Stops before the first sample that leaves the
    // lengths where they are (or at once, without the kernels or with the share below 1), leaving
    // it undone; returns the samples run.
    int32_t processMovingLines (const float* sizes, const float* gains, const float* poles, int32_t stride,
                                const float* diffused, const double* cosines, const double* sines, int32_t n,
                                float* wetL, float* wetR) noexcept;
    uint64_t floatCount() const noexcept;

private:
    float placedSize = -1.0f;   // the size the lengths, reads and taps were placed for
    bool allPassReadsDue = false;   // the lines were placed since the all-pass reads were
    bool readsFitRuns = false;      // every read delay is 8 or more and every tap delay 9 or more

    // Lengths, read delays and taps of every line from mode, size and modulation depth; true when
    // a length moved. The all-pass reads' places are left due.
    bool placeLines() noexcept;
    // The whole delays of the all-pass reads and taps and the taps' coefficients, from the placed
    // lines.
    void placeAllPassReads() noexcept;
    // The divisors of -3 that give the exponents' scales per sample of length: the sample rate
    // times the broadband and the 4 kHz decay times, for the mode's shape, two decay times (one
    // to a lane) and a damping factor.
    struct DecayScales
    {
        __m128d gainDivisors, hfDivisors;
    };
    DecayScales decayScales (const ReverbModeShape& shape, __m128d decayTimes, float damping) const noexcept;
    // The series' arrays and constants, as the eight-lane kernels take them.
    ReverbGainSeries gainSeries() noexcept;
    // Gains and damping poles of every line from the exponents: exactly, or from the series.
    void designGains() noexcept;
    // The exponents of the lengths times the scales, then the gains from the series: false,
    // changing nothing but the exponents, when a step leaves the span.
    bool followGains (double gainScale, double hfScale) noexcept;
    void setGains (const double* gains, const double* hfGains) noexcept;
    // Cubic reads of every line, ages[i] samples before line i's newest sample.
    void readCubic (const double* ages, float* out) const noexcept;
    // Per line the samples delays[i] and delays[i] + 1 slots behind its write index, four lines
    // to a register.
    void readBehind (const int32_t* delays, __m128 (&at)[2], __m128 (&behind)[2]) const noexcept;
    // The all-pass reads and taps moved toward the cubic reads at the same places by the share;
    // at share 1 the cubic reads alone (the all-pass values are then not looked at).
    void blendCubicReads (__m128 (&reads)[2], float share, double cosTheta, double sinTheta) const noexcept;
    void blendCubicTaps (float* taps, float share) const noexcept;
    // The LFO's cosine and sine taken exactly at a phase.
    static void lfoExactly (double phase, double& c, double& s) noexcept;
    // The right sum through the decorrelating all-pass.
    float decorrelate (float right) noexcept;
    // The all-pass step on the decorrelator's slot for an input.
    static float decorrelateAt (float& slot, float right) noexcept
    {
        const float v = slot - 0.6f * right;
        slot = 0.6f * v + right;
        return v;
    }
    // True when the next samples may run through the eight-lane lines: the eight-lane kernels are
    // on, the reads are the all-pass ones alone (placed now if due), and every read and tap lies
    // far enough behind its write for runs of eight.
    bool readyForEightLanes() noexcept;
    // n samples through the eight-lane lines with all-pass reads alone.
    void runSteady (const float* diffused, const double* cosines, const double* sines, int32_t n, float* wetL,
                    float* wetR) noexcept;
    // The output sums of n samples scaled, the right ones through the decorrelating all-pass.
    void finishSums (float* wetL, float* wetR, int32_t n) noexcept;
    // The share of the cubic reads for this sample (0 while the lines stand still).
    float motionShare() noexcept;
};
