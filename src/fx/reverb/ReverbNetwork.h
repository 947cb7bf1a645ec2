#pragma once

#include <cstdint>
#include <vector>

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
    int32_t lineIndex[kLines] {};
    double baseLengths[kLines] {};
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
    std::vector<float> diffusers[kLines];
    int32_t diffuserIndex[kLines] {};
    double lfoPhase = 0.0;

    // Sizes and clears every buffer for a sample rate (may allocate).
    void prepare (double newSampleRate);
    void clear() noexcept;
    // Line lengths, read and tap positions, feedback gains and damping from mode, size, decay and
    // damping factor.
    void updateLines() noexcept;
    // One mono input sample through the network; returns the two output sums (scaled by 0.35).
    void process (float input, float& wetL, float& wetR) noexcept;
    // The first half of process for n samples in place: the diffuser's eight all-passes.
    void diffuse (float* x, int32_t n) noexcept;
    // The second half of process: one diffused sample through the lines.
    void processLines (float diffused, float& wetL, float& wetR) noexcept;
    uint64_t floatCount() const noexcept;
};
