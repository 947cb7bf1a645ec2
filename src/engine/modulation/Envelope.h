#pragma once

#include "engine/core/SafeClamp.h"

#include <cmath>
#include <cstdint>
#include <limits>

// One-pole coefficient for a time constant of t seconds: 1 - e^(-1 / max(t * rate, 1)).
// The product and quotient are double, the exponential single precision. Times at or below one
// sample (and a NaN time) give 1 - e^-1.
inline float envelopeCoef (double seconds, double sampleRate) noexcept
{
    const double samples = seconds * sampleRate;
    const double q = -1.0 / (samples > 1.0 ? samples : 1.0);
    return 1.0f - std::exp (static_cast<float> (q));
}

// envelopeCoef with its last result kept: a repeated time and rate (the same settings read again
// every block) give the kept coefficient without the division and the exponential. A NaN time
// never matches, so it is always computed.
struct EnvelopeCoefMemo
{
    double seconds = 0.0;
    double rate = std::numeric_limits<double>::quiet_NaN(); // matches nothing: the first call computes
    float coef = 0.0f;

    float get (double s, double sampleRate) noexcept
    {
        if (! (s == seconds && sampleRate == rate))
        {
            seconds = s;
            rate = sampleRate;
            coef = envelopeCoef (s, sampleRate);
        }
        return coef;
    }
};

// The levels that end a decay toward a sustain level S: the floats x with fabs (x - S) < 0.0001
// in single precision. The rounded difference x - S never falls as x grows, so they form one
// interval, low..high (both included); a sustain level that is not finite has none (low above
// high). The ends of the last sustain level asked about are kept: the level changes rarely and
// every span asks.
struct DecayBand
{
    float sustain = std::numeric_limits<float>::quiet_NaN(); // matches nothing: the first call computes
    float low = std::numeric_limits<float>::infinity();
    float high = -std::numeric_limits<float>::infinity();

    static bool inside (float x, float s) noexcept { return std::fabs (x - s) < 0.0001f; }

    void update (float s) noexcept
    {
        if (s == sustain)
            return;
        constexpr float up = std::numeric_limits<float>::infinity();
        sustain = s;
        if (! std::isfinite (s))
        {
            low = up;
            high = -up;
            return;
        }
        // Both searches start within a step or two of their end; s itself is always inside.
        float h = s + 0.0001f;
        while (! inside (h, s))
            h = std::nextafter (h, -up);
        while (inside (std::nextafter (h, up), s))
            h = std::nextafter (h, up);
        float l = s - 0.0001f;
        while (! inside (l, s))
            l = std::nextafter (l, up);
        while (inside (std::nextafter (l, -up), s))
            l = std::nextafter (l, -up);
        low = l;
        high = h;
    }
};

// The exponential ADSR of the engine: the three envelopes of a voice, every FM operator and the
// wavetable morph. The attack aims at 1.2 so that it reaches 1 in finite time.
struct Envelope
{
    enum State : int32_t { Idle = 0, Attack = 1, Decay = 2, Sustain = 3, Release = 4 };

    static constexpr float kKillReleaseSeconds = 0.012f;

    bool killed = false;
    double sampleRate = 48000.0;
    int32_t state = Idle;
    float level = 0.0f;
    float attackTime = 1.0f;
    float decayTime = 0.0f;
    float releaseTime = 0.0f;
    float killReleaseTime = 0.0f;
    bool attackSet = false;
    bool decaySet = false;
    bool releaseSet = false;
    float attackCoef = 0.01f;
    float decayCoef = 0.01f;
    float sustain = 0.7f;
    float releaseCoef = 0.01f;
    EnvelopeCoefMemo attackMemo, decayMemo, releaseMemo; // setTimes' coefficients
    DecayBand decayBand;                                  // the levels that end the decay

    void prepare (double newSampleRate) noexcept
    {
        sampleRate = newSampleRate;
        state = Idle;
        killed = false;
    }

    // Times in seconds, sustain 0..1. While a kill runs its short release stays in force.
    void setTimes (float attack, float decay, float sustainLevel, float release) noexcept
    {
        attackTime = attack;
        attackCoef = attackMemo.get (attack, sampleRate);
        attackSet = true;
        decayTime = decay;
        decayCoef = decayMemo.get (decay, sampleRate);
        decaySet = true;
        sustain = clampInside (sustainLevel, 0.0f, 1.0f);
        releaseTime = release;
        releaseSet = true;
        if (! killed)
            releaseCoef = releaseMemo.get (release, sampleRate);
    }

    // Idle at level 0 at once, without a release.
    void silence() noexcept
    {
        state = Idle;
        level = 0.0f;
        killed = false;
    }

    // Attack from the current level, so that a retrigger does not jump to zero.
    void gateOn() noexcept
    {
        state = Attack;
        killed = false;
    }

    void gateOff() noexcept
    {
        if (state != Idle)
            state = Release;
    }

    // The voice limit's fast release; later parameter reads do not lengthen it.
    void kill() noexcept
    {
        killReleaseTime = kKillReleaseSeconds;
        releaseCoef = envelopeCoef (kKillReleaseSeconds, sampleRate);
        state = Release;
        killed = true;
    }

    bool isActive() const noexcept { return state >= Attack && state <= Release; }

    // One step of advance: false once the envelope holds (sustain or idle), when every further
    // step would leave it as it is.
    bool step() noexcept
    {
        if (state == Sustain)
        {
            level = sustain;
            return false;
        }
        if (! isActive())
        {
            level = 0.0f;
            return false;
        }
        next();
        return true;
    }

    // count steps of next() without their values. Sustain and idle hold their level, so the
    // steps after the envelope reaches either of them are taken at once.
    void advance (int32_t count) noexcept
    {
        for (int32_t i = 0; i < count; ++i)
            if (! step())
                return;
    }

    float next() noexcept
    {
        switch (state)
        {
            case Attack:
                level += (1.2f - level) * attackCoef;
                if (level >= 1.0f)
                {
                    level = 1.0f;
                    state = Decay;
                }
                break;
            case Decay:
            {
                // A slow decay's steps round to nothing in single precision before the level
                // is within the band (a 0.3 s decay stalls 0.0004 above a sustain of 0.8), so a
                // step that no longer moves the level ends the decay as well.
                const float previous = level;
                level += (sustain - level) * decayCoef;
                if (std::fabs (level - sustain) < 0.0001f || level == previous)
                {
                    level = sustain;
                    state = Sustain;
                }
                break;
            }
            case Sustain:
                level = sustain;
                break;
            case Release:
                level += (0.0f - level) * releaseCoef;
                if (level < 0.00001f)
                {
                    level = 0.0f;
                    state = Idle;
                }
                break;
            default:
                level = 0.0f;
                break;
        }
        return level;
    }
};
