#include "fx/delay/DelayLineReading.h"

#include "engine/core/Pi.h"

#include <cmath>
#include <cstdint>

namespace
{
// I0, the modified Bessel function of the first kind of order 0, by its power series.
double besselI0 (double x)
{
    double sum = 1.0;
    double term = 1.0;
    for (int k = 1; k <= 49; ++k)
    {
        const double r = x / (2.0 * k);
        term *= r * r;
        sum += term;
        if (term < 1e-17 * sum)
            break;
    }
    return sum;
}

// Kaiser-windowed sinc (half-width 8 samples, beta 7), each phase normalised to unity gain at DC.
void buildSincTable (SincTable& table)
{
    const double i0Beta = besselI0 (7.0);
    for (int p = 0; p <= SincTable::kPhases; ++p)
    {
        const double b = static_cast<double> (p) / SincTable::kPhases;
        double raw[SincTable::kTaps];
        double sum = 0.0;
        for (int j = 0; j < SincTable::kTaps; ++j)
        {
            const double c = j - 7 - b;
            const double d = c / 8.0;
            const double w = d * d < 1.0 ? besselI0 (7.0 * std::sqrt (1.0 - d * d)) / i0Beta : 0.0;
            const double s = std::fabs (c) < 1e-12 ? 1.0 : std::sin (kPi * c) / (kPi * c);
            raw[j] = s * w;
            sum += raw[j];
        }
        for (int j = 0; j < SincTable::kTaps; ++j)
            table.taps[p * SincTable::kTaps + j] = static_cast<float> (raw[j] / sum);
    }
}
} // namespace

const SincTable* getSincTable()
{
    static const SincTable* const table = [] {
        static SincTable storage;
        buildSincTable (storage);
        return &storage;
    }();
    return table;
}

float readSinc (const SincTable* table, const float* buffer, int size, double position) noexcept
{
    const int32_t n = static_cast<int32_t> (position);
    const double q = (position - n) * SincTable::kPhases;
    int32_t p = static_cast<int32_t> (q);
    if (p > SincTable::kPhases - 1)
        p = SincTable::kPhases - 1;
    const float t = static_cast<float> (q - p);
    const float* a = table->phase (p);
    const float* b = table->phase (p + 1);

    // A line shorter than the window (only at sample rates of a few hundred hertz) wraps the first
    // tap more than once.
    int32_t index = n - 7;
    while (index < 0)
        index += size;
    float sum = 0.0f;
    if (index + SincTable::kTaps <= size)
    {
        const float* x = buffer + index;
        for (int j = 0; j < SincTable::kTaps; ++j)
            sum += (a[j] + (b[j] - a[j]) * t) * x[j];
        return sum;
    }
    for (int j = 0; j < SincTable::kTaps; ++j)
    {
        sum += (a[j] + (b[j] - a[j]) * t) * buffer[index];
        if (++index >= size)
            index = 0;
    }
    return sum;
}
