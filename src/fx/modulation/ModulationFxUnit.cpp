/*
 * Runs one of three modulation effects, chorus, flanger or phaser, on a stereo signal. setParams
 * picks the effect and turns the slot values into its working values; the sample and block calls
 * then hand the audio to whichever effect type names. prepare comes before the first update,
 * because the phaser's step is worked out from the sample rate it stored. All three effects stay
 * allocated and are prepared and reset together, so a change of type needs no setup.
 */
#include "fx/modulation/ModulationFxUnit.h"

#include "engine/core/Pi.h"

#include "fx/unit/FxUnitHelpers.h"

#include "engine/core/SafeClamp.h"
#include "fx/unit/NoteValues.h"

#include <algorithm>

ModulationFxUnit::ModulationFxUnit() noexcept
{
    rampUpdateInterval = 32;
    for (float* v : { &chorus.rate, &chorus.depth, &chorus.mix, &chorus.feedback, &chorus.stereo, &flanger.rate,
                      &flanger.depth, &flanger.feedback, &flanger.mix, &flanger.stereo, &phaser.depth, &phaser.feedback,
                      &phaser.mix, &phaser.stereo })
        rampGlide.add (*v);
    // The phaser glides its step per sample instead of a rate, since setParams folds the rate into
    // that step.
    rampGlide.add (phaser.phaseIncrement);
}

void ModulationFxUnit::prepare (double sampleRate, int)
{
    chorus.prepare (sampleRate);
    flanger.prepare (sampleRate);
    phaser.prepare (sampleRate);
}

uint64_t ModulationFxUnit::getMemoryBytes() const noexcept
{
    // Four bytes for each float in the delay lines of the chorus and flanger; the phaser adds
    // nothing to the sum.
    return 4u * static_cast<uint64_t> (chorus.left.size() + chorus.right.size() + flanger.left.size() + flanger.right.size());
}

void ModulationFxUnit::resetPhase() noexcept
{
    chorus.phase = 0.0;
    flanger.phase = 0.0;
    phaser.phase = 0.0;
}

float ModulationFxUnit::getTailLevel() const noexcept
{
    return type == Flanger ? flanger.peak : 0.0f;
}

void ModulationFxUnit::reset() noexcept
{
    chorus.reset();
    flanger.reset();
    phaser.reset();
}

// A quarter-beat note at 120 bpm gives 120 / 60 / 0.25 = 8 Hz, which a limit of 5 halves once to 4
// Hz. The limit must not be negative, or the halving would never end.
float ModulationFxUnit::syncedRate (int32_t sync, double tempo, double limit)
{
    const double t = tempo > 1.0 ? tempo : 120.0;
    const int32_t i = std::clamp (sync - 1, 0, kNoteValueCount - 1);
    double r = t / 60.0 / noteValueBeats[i];
    while (r > limit)
        r *= 0.5;
    return static_cast<float> (r);
}

void ModulationFxUnit::setParams (const float* values, double tempo, double) noexcept
{
    const int32_t t = choiceIndex (values[0], 0, Phaser);
    // Only a switch into the chorus clears the flag; repeated updates within the chorus leave its
    // swing running.
    if (t == Chorus && previousType != Chorus)
        chorus.swingSet = false;
    type = previousType = t;

    float r = values[1];
    const int32_t sync = choiceIndex (values[6], 0, kNoteValueCount);
    // The limits equal the upper clamps below, so a fast synced rate is halved and stays in step
    // with the tempo instead of being cut to an unrelated value.
    if (sync > 0)
        r = syncedRate (sync, tempo, type == Flanger ? 5.0 : 8.0);

    const float depth = clampOrLow (values[2], 0.0f, 1.0f);
    const float mix = clampOrLow (values[4], 0.0f, 1.0f);
    const float stereo = clampOrLow (values[5], 0.0f, 1.0f);
    const float f = values[3];
    // Stereo reaches all three effects, while the other values go to the selected one alone.
    chorus.stereo = flanger.stereo = phaser.stereo = stereo;

    switch (type)
    {
        case Chorus:
            chorus.rate = clampOrLow (r, 0.05f, 8.0f);
            chorus.depth = depth;
            chorus.mix = mix;
            chorus.feedback = clampOrLow (f, 0.0f, 0.7f);
            break;
        case Flanger:
            flanger.rate = clampOrLow (r, 0.05f, 5.0f);
            flanger.depth = depth;
            flanger.feedback = clampOrLow (f, 0.0f, 0.85f);
            flanger.mix = mix;
            break;
        default:
            // Radians per sample: 0.5 Hz at 48000 gives about 0.0000654. The floor of 1 avoids a
            // division by zero.
            phaser.phaseIncrement = clampOrLow (r, 0.05f, 8.0f) * kTwoPi / std::max (static_cast<double> (phaser.sampleRate), 1.0);
            phaser.depth = depth;
            phaser.feedback = clampOrLow (f, 0.0f, 0.9f);
            phaser.mix = mix;
            break;
    }
}

FxStereoSample ModulationFxUnit::processSample (float left, float right) noexcept
{
    switch (type)
    {
        case Chorus: return chorus.process (left, right);
        case Flanger: return flanger.process (left, right);
        default: return phaser.process (left, right);
    }
}

void ModulationFxUnit::updateParams (const FxParamView& view, double tempo, double sampleRate) noexcept
{
    // The temporary holding the values lives until the call returns, so setParams must not keep
    // the pointer.
    setParams (RealParamValues<kParamCount> (view).values, tempo, sampleRate);
}

void ModulationFxUnit::processBlock (float* left, float* right, int n) noexcept
{
    if (type == Chorus)
        chorus.processBlock (left, right, n);
    else
        processEachSample (*this, left, right, n);
}

void ModulationFxUnit::processGliding (float* left, float* right, int n) noexcept
{
    if (type == Chorus)
        chorus.processGliding (rampGlide, left, right, n);
    else
        processEachSampleGliding (*this, left, right, n);
}

bool ModulationFxUnit::processRampingBlock (float* left, float* right, int n) noexcept
{
    // The type, whose change could restart the chorus's swing, changes only behind a fade, never
    // along a ramp: the chorus keeps its running state through the block.
    if (type != Chorus)
        return false;
    chorus.processRamping (*this, left, right, n);
    return true;
}
