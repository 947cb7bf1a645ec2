#pragma once

#include <cstdint>

// Eight modulation slots of one voice, each routing one of twelve sources to one of sixteen
// destinations with an amount in -1..1. The voice writes the source values once per span,
// evaluates, and applies the destination sums at fixed places of its render. Only the results
// are clamped where they are applied; the sums themselves are not limited.
struct ModMatrix
{
    enum Source : int32_t
    {
        srcOff = 0, srcLfo, srcFilterEnv, srcAmpEnv, srcVelocity, srcAftertouch, srcModWheel,
        srcKeyTrack, srcRandom, srcLfo2, srcEnv3, srcEnvFollow,
        numSources
    };

    enum Destination : int32_t
    {
        dstOff = 0, dstPitch, dstCutoff, dstResonance, dstOsc1Pitch, dstOsc2Pitch, dstOscMix,
        dstWt1Pos, dstWt2Pos, dstDriveAmt, dstFmFeedback, dstLfoAmt, dstSubLevel, dstNoiseLevel,
        dstPan, dstVolume,
        numDestinations
    };

    static constexpr int numSlots = 8;

    int32_t sources[numSlots] {};
    int32_t destinations[numSlots] {};
    float amounts[numSlots] {};
    float sourceValues[numSources] {};
    float destinationSums[numDestinations] {};

    // Sets one slot from raw parameter values: the source is the integer part clamped to
    // 0..11, the destination clamped to 0..15, the amount clamped to -1..1.
    void setSlot (int slot, float source, float destination, float amount) noexcept
    {
        sources[slot] = clampIndex (source, numSources - 1);
        destinations[slot] = clampIndex (destination, numDestinations - 1);
        amounts[slot] = amount < -1.0f ? -1.0f : (amount > 1.0f ? 1.0f : amount);
    }

    void evaluate() noexcept
    {
        for (float& sum : destinationSums)
            sum = 0.0f;
        for (int s = 0; s < numSlots; ++s)
            if (sources[s] != srcOff && destinations[s] != dstOff)
                destinationSums[destinations[s]] += sourceValues[sources[s]] * amounts[s];
    }

    // True when a slot with a source aims at the destination with an amount that is not
    // exactly zero (a NaN amount counts as non-zero).
    bool isDestinationActive (int32_t destination) const noexcept
    {
        for (int s = 0; s < numSlots; ++s)
            if (sources[s] != srcOff && destinations[s] == destination && ! (amounts[s] == 0.0f))
                return true;
        return false;
    }

    // True when evaluate reads the source: some slot takes it to a destination (whatever the
    // amount, which may be a NaN).
    bool readsSource (int32_t source) const noexcept
    {
        for (int s = 0; s < numSlots; ++s)
            if (sources[s] == source && destinations[s] != dstOff)
                return true;
        return false;
    }

    void clearSums() noexcept
    {
        for (float& sum : destinationSums)
            sum = 0.0f;
    }

private:
    static int32_t clampIndex (float value, int32_t last) noexcept
    {
        // NaN and negative values select "Off".
        if (! (value > 0.0f))
            return 0;
        if (value >= static_cast<float> (last))
            return last;
        return static_cast<int32_t> (value);
    }
};
