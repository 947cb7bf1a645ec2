#include "fx/reverb/ReverbNetwork.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kPi = 3.141592653589793;
constexpr double kLineBaseMs[ReverbNetwork::kLines] = { 10.3, 13.7, 17.1, 20.9, 25.3, 29.7, 34.1, 39.7 };
constexpr double kDiffuserMs[ReverbNetwork::kLines] = { 1.31, 2.17, 3.41, 4.77, 6.13, 8.71, 11.31, 14.53 };
constexpr float kHalfRoot2 = 0.70710678f;
// sin (theta + i x 45 degrees) = cos theta x sines[i] + sin theta x cosines[i]
constexpr double kSines[ReverbNetwork::kLines] = { 0.0, kHalfRoot2, 1.0, kHalfRoot2, 0.0, -kHalfRoot2, -1.0, -kHalfRoot2 };
constexpr double kCosines[ReverbNetwork::kLines] = { 1.0, kHalfRoot2, 0.0, -kHalfRoot2, -1.0, -kHalfRoot2, 0.0, kHalfRoot2 };

void zeroSized (std::vector<float>& buffer, double samples)
{
    buffer.assign (static_cast<size_t> (samples), 0.0f);
}

void advance (int32_t& index, size_t size) noexcept
{
    if (++index >= static_cast<int32_t> (size))
        index = 0;
}

int32_t wrapBack (int32_t index, size_t size) noexcept
{
    return index < 0 ? index + static_cast<int32_t> (size) : index;
}

// The one-pole low-pass pole whose gain at 4 kHz is the ratio q of the high-frequency gain to
// the broadband gain.
float dampingPole (double q, double sampleRate) noexcept
{
    const double q2 = q * q;
    const double e = 1.0 - q2;
    if (e <= 1e-9)
        return 0.0f;
    const double c = std::cos (2.0 * kPi * 4000.0 / sampleRate);
    const double h = 1.0 - c * q2;
    const double i = h * h - e * e;
    if (i <= 0.0)
        return 0.0f;
    const double a = (h - std::sqrt (i)) / e;
    return a < 0.0 ? 0.0f : static_cast<float> (std::min (a, 0.98));
}
} // namespace

ReverbModeShape reverbModeShape (int mode) noexcept
{
    switch (mode)
    {
        case 0: return { 0.35, 0.9, 1.15, 0.32 };
        case 2: return { 0.45, 1.2, 1.6, 0.62 };
        case 3: return { 0.7, 2.2, 1.3, 1.15 };
        default: return { 0.6, 2.0, 1.0, 1.0 };
    }
}

void ReverbNetwork::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    modulationScale = newSampleRate / 48000.0 * 3.0;
    for (int32_t i = 0; i < kLines; ++i)
    {
        zeroSized (lines[i], std::ceil (kLineBaseMs[i] * 3.2 * 0.001 * newSampleRate) + 8.0);
        baseLengths[i] = kLineBaseMs[i] * 0.001 * newSampleRate;
        zeroSized (diffusers[i], std::ceil (kDiffuserMs[i] * 0.001 * newSampleRate) + 2.0);
    }
    zeroSized (decorrelator, std::ceil (newSampleRate * 0.0137) + 2.0);
    clear();
    updateLines();
}

void ReverbNetwork::clear() noexcept
{
    for (int32_t i = 0; i < kLines; ++i)
    {
        std::fill (lines[i].begin(), lines[i].end(), 0.0f);
        std::fill (diffusers[i].begin(), diffusers[i].end(), 0.0f);
        lineIndex[i] = diffuserIndex[i] = 0;
        dampingStates[i] = readStates[i] = tapStates[i] = 0.0f;
    }
    std::fill (decorrelator.begin(), decorrelator.end(), 0.0f);
    decorrelatorIndex = 0;
    lfoPhase = 0.0;
}

void ReverbNetwork::updateLines() noexcept
{
    const ReverbModeShape shape = reverbModeShape (mode);
    const double t60 = std::max (0.05, decay * shape.decayScale);
    const double sizeFactor = size * shape.sizeScale + shape.sizeBase;
    const double swing = modulationDepth * modulationScale;
    for (int32_t i = 0; i < kLines; ++i)
    {
        const double n = static_cast<double> (lines[i].size());
        double length = sizeFactor * baseLengths[i];
        length = length < 4.0 ? 4.0 : std::min (length, n - 4.0);
        effectiveLengths[i] = length;
        readDelays[i] = static_cast<int32_t> (std::max (1.0, std::min (std::floor (length - swing - 0.5),
                                                                        std::floor (length + 0.5) - 2.0)));

        double tap = (0.29 + 0.07 * i) * length;
        tap = tap < 1.0 ? 1.0 : std::min (tap, n - 2.0);
        tapDelays[i] = static_cast<int32_t> (std::max (1.0, std::floor (tap + 0.5) - 1.0));
        const double fraction = tap - tapDelays[i];
        tapCoefficients[i] = static_cast<float> ((1.0 - fraction) / (1.0 + fraction));

        const double g = std::pow (10.0, -3.0 * length / (sampleRate * t60));
        feedbackGains[i] = static_cast<float> (g);
        const double ratio = std::clamp (dampingFactor * shape.hfDecayScale, 0.05, 1.0);
        const double hfTime = std::max (0.02, ratio * t60);
        const double gHf = std::pow (10.0, -3.0 * length / (sampleRate * hfTime));
        const double q = std::clamp (gHf / std::max (1e-12, g), 0.001, 0.9999);
        dampingCoefficients[i] = dampingPole (q, sampleRate);
    }
}

void ReverbNetwork::process (float input, float& wetL, float& wetR) noexcept
{
    float x = input;
    for (int32_t j = 0; j < kLines; ++j)
    {
        std::vector<float>& buffer = diffusers[j];
        float& slot = buffer[static_cast<size_t> (diffuserIndex[j])];
        const float v = slot - 0.7f * x;
        slot = 0.7f * v + x;
        x = v;
        advance (diffuserIndex[j], buffer.size());
    }
    const float diffused = x;

    lfoPhase += 0.17 / sampleRate;
    if (lfoPhase >= 1.0)
        lfoPhase -= 1.0;
    const double theta = 2.0 * kPi * lfoPhase;
    const double cosTheta = std::cos (theta);
    const double sinTheta = std::sin (theta);
    const double swing = modulationDepth * modulationScale;

    float o[kLines];
    for (int32_t i = 0; i < kLines; ++i)
    {
        const std::vector<float>& buffer = lines[i];
        const double delay = effectiveLengths[i] + swing * (cosTheta * kSines[i] + sinTheta * kCosines[i]);
        const double fraction = std::max (0.25, delay - readDelays[i]);
        const float eta = static_cast<float> ((1.0 - fraction) / (1.0 + fraction));
        const int32_t k = wrapBack (lineIndex[i] - readDelays[i], buffer.size());
        const int32_t k1 = wrapBack (k - 1, buffer.size());
        o[i] = eta * buffer[static_cast<size_t> (k)] + buffer[static_cast<size_t> (k1)] - eta * readStates[i];
        readStates[i] = o[i];
    }

    float y[kLines];
    std::copy (o, o + kLines, y);
    for (int32_t stride = 1; stride < kLines; stride *= 2)
        for (int32_t start = 0; start < kLines; start += 2 * stride)
            for (int32_t i = start; i < start + stride; ++i)
            {
                const float a = y[i];
                const float b = y[i + stride];
                y[i] = a + b;
                y[i + stride] = a - b;
            }
    for (int32_t i = 0; i < kLines; ++i)
    {
        const float a = dampingCoefficients[i];
        dampingStates[i] = (1.0f - a) * (feedbackGains[i] * y[i] * 0.35355338f) + a * dampingStates[i];
        lines[i][static_cast<size_t> (lineIndex[i])] = diffused + dampingStates[i];
        advance (lineIndex[i], lines[i].size());
    }

    float left = 0.0f, right = 0.0f;
    for (int32_t i = 0; i < kLines; ++i)
    {
        const std::vector<float>& buffer = lines[i];
        const int32_t k = wrapBack (lineIndex[i] - tapDelays[i], buffer.size());
        const int32_t k1 = wrapBack (k - 1, buffer.size());
        const float eta = tapCoefficients[i];
        const float tap = eta * buffer[static_cast<size_t> (k)] + buffer[static_cast<size_t> (k1)] - eta * tapStates[i];
        tapStates[i] = tap;
        const float sign = (i & 1) == 0 ? 1.0f : -1.0f;
        left += sign * o[i];
        right += sign * tap;
    }
    if (! decorrelator.empty())
    {
        float& slot = decorrelator[static_cast<size_t> (decorrelatorIndex)];
        const float v = slot - 0.6f * right;
        slot = 0.6f * v + right;
        right = v;
        advance (decorrelatorIndex, decorrelator.size());
    }
    wetL = left * 0.35f;
    wetR = right * 0.35f;
}

uint64_t ReverbNetwork::floatCount() const noexcept
{
    uint64_t count = decorrelator.capacity();
    for (int32_t i = 0; i < kLines; ++i)
        count += lines[i].capacity() + diffusers[i].capacity();
    return count;
}
