#pragma once

// Two-sample polynomial band-limited step corrections. t is the phase in cycles (0..1) at the
// sample, dt the phase increment per sample. A saw subtracts polyBlep at its wrap; a pulse uses
// pulseBlep, which also corrects the falling edge at the pulse width.

inline float polyBlep (double t, double dt) noexcept
{
    if (t < dt)
    {
        const double x = t / dt;
        return static_cast<float> (2.0 * x - x * x - 1.0);
    }
    if (t > 1.0 - dt)
    {
        const double x = (t - 1.0) / dt;
        return static_cast<float> (x * x + 2.0 * x + 1.0);
    }
    return 0.0f;
}

// Band-limited pulse of width pw: +1 from the wrap to pw, -1 after.
inline float pulseBlep (double t, double dt, float pw) noexcept
{
    double shifted = 1.0 - static_cast<double> (pw) + t;
    if (shifted >= 1.0)
        shifted -= 1.0;
    return polyBlep (t, dt) + (t < pw ? 1.0f : -1.0f) - polyBlep (shifted, dt);
}
