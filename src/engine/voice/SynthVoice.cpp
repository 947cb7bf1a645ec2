/*
 * Runs one voice from preparation through its notes to release, and copies the bound parameters
 * into its generators, filters, envelopes and engines. prepare sets the rate and seeds and resets
 * the voice; readParameters then fills fields that noteOn depends on, such as phaseReset,
 * glideCoef and velCurve. noteOn pushes the key and sets up the unselected engines along with the
 * selected one, while releaseKey takes keys off the same stack until the last one either calls
 * release or leaves the note to a pedal. An idle amp envelope is what tells a fresh start from a
 * retrigger.
 */
#include "engine/voice/SynthVoice.h"

#include "engine/core/DspPrimitives.h"
#include "engine/modulation/Glide.h"
#include "engine/core/Random48.h"
#include "engine/core/SafeClamp.h"
#include "engine/oscillators/WavetableBank.h"

#include <cmath>

namespace
{
// Salts of the key hashes that make a note's random start values a function of its key.
constexpr uint64_t kSubPhaseSalt = 0x51FE3FDA7DB9BBD5ULL;
// The two LFOs need different salts, or both would start a given key with the same generator
// state.
constexpr uint64_t kLfo1Salt = 0x88A78634B0175C35ULL;
constexpr uint64_t kLfo2Salt = 0xA3FC2961C9462C65ULL;
constexpr uint64_t kRandomSourceSalt = 0x6D52E30796E88C05ULL;
constexpr uint64_t kKeyHashMultiplier = 0x9E3779B97F4A7C15ULL;

constexpr uint64_t kRandomSourceResetSeed = 0x4F58340504ULL;
constexpr uint64_t kModalBowSalt = 0x4F58342D4D4FULL;

// Oscillator streams of the key-seeded start phases.
constexpr uint64_t kOsc1PhaseStream = 16;
constexpr uint64_t kOsc2PhaseStream = 32;

// Indexed by the unison choice, which readParameters limits to 0..3: choice 2 gives 5.
constexpr int32_t kUnisonCounts[4] = { 1, 3, 5, 7 };
constexpr float kMinAttackSeconds = 0.0005f;

uint64_t keyHash (int32_t key, uint64_t salt) noexcept
{
    // The key is widened with its sign before the unsigned multiplication, so a negative key still
    // has a defined hash.
    return mix64 (static_cast<uint64_t> (static_cast<int64_t> (key)) * kKeyHashMultiplier + salt);
}

// 0 <= u < 1 from the top 53 bits of a key hash.
double keyUnit (int32_t key, uint64_t salt) noexcept
{
    // The 53 bits left by the shift fit a double exactly, so even all ones gives 1 - 2^-53 and
    // never rounds up to 1.
    return static_cast<double> (keyHash (key, salt) >> 11) * 0x1.0p-53;
}

float noteFrequency (int32_t key) noexcept
{
    // Equal temperament around key 69 at 440 Hz: key 57 is 12 semitones lower and gives 220 Hz.
    return static_cast<float> (440.0 * std::pow (2.0, (static_cast<double> (key) - 69.0) / 12.0));
}

// The exponent of the velocity curve: 0.4 at curve 0, 1 (linear) at 0.5, 2.5 at 1.
float velocityExponent (float curve) noexcept
{
    return curve < 0.5f ? 0.4f + 1.2f * curve : 1.0f + 3.0f * (curve - 0.5f);
}

void setEnvelopeTimes (Envelope& env, float a, float d, float s, float r) noexcept
{
    // Only the attack has a floor: 0 becomes 0.0005 s, and so does a NaN, because the comparison
    // is then false.
    env.setTimes (a > kMinAttackSeconds ? a : kMinAttackSeconds, d, s, r);
}

void seedLfoFromKey (Lfo& lfo, int32_t key, uint64_t salt) noexcept
{
    // Phase, generator and held value are set together, so a key played from silence starts the
    // LFO the same way each time.
    lfo.phase = 0.0;
    lfo.rng = keyHash (key, salt);
    lfo.heldValue = random48Bipolar (lfo.rng);
}

// A filter's type from its choice value; the side filter follows the mid filter.
void applyFilterType (VoiceFilter& mid, VoiceFilter& side, float value) noexcept
{
    const int32_t type = choiceIndex (value, 0, kFilterTypeCount - 1);
    mid.setType (type);
    // Copies the type the mid filter ended up with rather than the requested one, so the pair
    // cannot differ.
    side.setType (mid.type);
}

// The engine choice is Karplus-Strong (as the span render reads it: the value truncated).
bool playsString (const ParamPointers& p) noexcept
{
    const float engine = paramValue (p.engine, 0.0f);
    // A value of 2.7 still counts as the string engine and 3.0 does not.
    return engine >= 2.0f && engine < 3.0f;
}

void readLfoSkew (Lfo& lfo, const float* skew) noexcept
{
    if (skew != nullptr)
        lfo.skew = clampOrLow (*skew, 0.02f, 0.98f);
}
} // namespace

SynthVoice::SynthVoice()
{
    getWavetableBank();
}

void SynthVoice::reserve (double maxSampleRate)
{
    ks.reserve (maxSampleRate);
}

void SynthVoice::prepare (double newSampleRate, int32_t newVoiceIndex)
{
    // A host that reports no usable rate gets the default rather than infinite increments.
    sampleRate = (std::isfinite (newSampleRate) && newSampleRate > 0.0) ? newSampleRate : 48000.0;
    getWavetableBank();
    osc1.prepare (sampleRate);
    osc2.prepare (sampleRate);
    sub.prepare (sampleRate);

    lfo1.prepare (sampleRate);
    lfo2.prepare (sampleRate);

    filterEnv.prepare (sampleRate);
    ampEnv.prepare (sampleRate);
    env3.prepare (sampleRate);
    for (VoiceFilter* f : { &filter1Mid, &filter2Mid, &filter1Side, &filter2Side })
        f->prepare (sampleRate);
    driveMid.prepare (sampleRate);
    driveSide.prepare (sampleRate);

    // The FM voice also depends on oversampling, so that field has to hold its value before
    // prepare is called.
    fm.prepare (sampleRate, oversampling);

    ks.prepare (sampleRate);
    granular.prepare (sampleRate);
    additive.prepare (sampleRate);
    modal.prepare (sampleRate);
    wavetable.prepare (sampleRate);

    dcCoef = dcBlockerCoef (sampleRate);
    noise.reset();
    noise.prepare (sampleRate);

    keyStack.clear();
    targetFreq = 0.0f;
    currentFreq = 0.0f;
    glideCoef = 1.0f;
    velocitySmoothing = onePoleCoef (0.008, sampleRate);
    peakDecay = static_cast<float> (onePolePole (0.05, sampleRate));
    velocity = velocityTarget;

    // The step of 64 keeps the voices' seeds apart: voice 0 uses offsets 1 to 8 and voice 1 uses
    // 65 to 72. This must be set before seedGenerators and reset, which both derive from it.
    baseSeed = kBaseSeed + 64u * static_cast<uint64_t> (newVoiceIndex);
    voiceIndex = newVoiceIndex;
    seedGenerators();
    reset();

    // The pool's fields are cleared here because reset leaves them alone; a reset by itself does
    // not free the voice's key.
    key = -1;
    age = 0;
    noteVelocity = 0.0f;
    channel = -1;
    retriggered = 0;
    retriggerDeadline = 0;
    gate = 0;
}

void SynthVoice::seedGenerators() noexcept
{
    osc1.driftRng = baseSeed + 1;
    osc2.driftRng = baseSeed + 2;
    noise.state = baseSeed + 3;
    lfo1.rng = baseSeed + 4;
    lfo2.rng = baseSeed + 5;
    randomState = baseSeed + 6;
    granular.randomState = baseSeed + 7;
    ks.noiseState = baseSeed + 8;
    modal.bowRandom = mix64 (static_cast<uint64_t> (voiceIndex) * kKeyHashMultiplier) ^ kModalBowSalt;
}

void SynthVoice::reset() noexcept
{
    parameterStamp = 0;
    osc1.resetPhases();
    osc2.resetPhases();
    ampEnv.silence();
    filterEnv.silence();
    env3.silence();
    sub.phase = 0.0;
    for (Lfo* lfo : { &lfo1, &lfo2 })
    {
        lfo->phase = 0.0;
        lfo->heldValue = 0.0f;
    }

    clearSignalPath();
    additive.reset();
    // The smoothed values jump to their targets, so the next note does not slide in from the
    // previous sound's settings.
    additive.peakSmoothed = additive.peakTarget;
    additive.shiftSmoothed = additive.shiftTarget;
    additive.shimmerPhase = 0.0f; // runs freely across notes, restarts only here
    modal.reset();
    wavetable.reset();
    noise.reset();

    // This seed serves a single draw that gives every voice the same random value after a reset.
    // seedGenerators then replaces the state with the voice's own seed, so the order of these
    // three lines matters.
    randomState = kRandomSourceResetSeed;
    randomValue = random48Bipolar (randomState);
    seedGenerators();

    modMatrix.clearSums();
    keyStack.clear();
    sustainDown = 0;
    heldByPedal = 0;
    sostenutoHeld = 0;
    targetFreq = 0.0f;
    currentFreq = 0.0f;
    outputPeak = 0.0f;
    silent = 0;
    filter2Started = 0;
    filter1SideStarted = 0;
    filter2SideStarted = 0;
    currentNote = 60;
    snap = 1;
}

void SynthVoice::clearSignalPath() noexcept
{
    // noteOn repeats this only when the amp envelope is idle; on a sounding voice, clearing filter
    // and delay states would cut the signal off abruptly.
    for (VoiceFilter* f : { &filter1Mid, &filter2Mid, &filter1Side, &filter2Side })
        f->clearState();
    driveMid.clear();
    driveSide.clear();
    driveMode = 0;
    fm.reset();
    ks.reset();
    granular.reset();
    dcState = 0.0f;
    dcMix = 1.0f;
    dcHold = 0;
}

void SynthVoice::noteOn (int32_t newKey, float velocityIn, bool legato) noexcept
{
    // Everything down to the legato return also runs for a legato note: the ramps snap, the pedal
    // holds are dropped and the velocity target changes.
    parameterStamp = 0;
    silent = 0;
    snap = 1;
    outputPeak = 0.0f;
    sostenutoHeld = 0;
    heldByPedal = 0;
    keyStack.push_back (newKey);

    currentNote = newKey;
    targetFreq = noteFrequency (newKey);

    const float curve = paramValue (velCurve, 0.5f);
    const float v = clampOrLow (velocityIn, 0.01f, 1.0f);
    // With velocity 0.5, curve 0 gives 0.5^0.4, about 0.76, and curve 1 gives 0.5^2.5, about 0.18.
    // The lower limit keeps the result above zero.
    velocityTarget = clampOrLow (std::pow (v, velocityExponent (curve)), 0.01f, 1.0f);
    // Taken before the gates open below, because gating changes the envelope state and the rest of
    // the method still needs to know how the note began.
    const bool wasIdle = ampEnv.state == Envelope::Idle;
    if (wasIdle)
        velocity = velocityTarget;

    // Without a glide, or with no earlier pitch, the note starts on its target. Otherwise
    // currentFreq keeps the old pitch, and the engines below are set up at the start of the glide,
    // not at its end.
    if (currentFreq <= 0.0f || glideCoef >= 1.0f)
        currentFreq = targetFreq;

    // Legato continues a sounding note with another key still held. A voice whose amp
    // envelope has already ended (a voice-limit kill while keys were held) starts the note
    // properly instead of "continuing" silence.
    if (legato && keyStack.size() != 1 && ! wasIdle)
        return;

    const int32_t k = keyStack.back();
    if (wasIdle)
    {
        // Phases are seeded only from silence, since moving them under a sounding note would make
        // a jump in the waveform. With phaseReset set, the oscillators restart below even on a
        // retrigger.
        const bool scatter = phaseReset == 0;
        osc1.seedPhases (static_cast<uint32_t> (k), kOsc1PhaseStream, scatter, true);
        osc2.seedPhases (static_cast<uint32_t> (k), kOsc2PhaseStream, scatter, true);
        if (scatter)
            sub.phase = keyUnit (k, kSubPhaseSalt);
    }
    if (phaseReset != 0)
    {
        osc1.resetPhases();
        osc2.resetPhases();
    }

    ks.noteOnSetup (currentFreq);
    granular.frequency = clampOrLow (currentFreq, 20.0f, 20000.0f);
    additive.frequency = currentFreq;
    modal.setFrequency (currentFreq);
    wavetable.frequency = currentFreq > 1.0f ? currentFreq : 1.0f;
    for (FmOperator& op : fm.ops)
        op.noteFreq = currentFreq;

    // Has to come before the gates and the strike, because clearSignalPath resets the FM and
    // string engines and would undo what those start.
    if (wasIdle)
    {
        seedLfoFromKey (lfo1, k, kLfo1Salt);
        seedLfoFromKey (lfo2, k, kLfo2Salt);
        filterEnv.silence();
        env3.silence();
        clearSignalPath();
    }

    // Attack from the current levels, so a retriggered voice rises from where it is.
    ampEnv.gateOn();
    filterEnv.gateOn();
    env3.gateOn();
    for (FmOperator& op : fm.ops)
        op.env.gateOn();

    strikeKey = k;
    wasSounding = wasIdle ? 0 : 1;
    // The burst costs a pass over the whole string: written now only when the string plays,
    // else when it is first rendered (the engine can change while the note sounds).
    if (params != nullptr && playsString (*params))
        ks.strike (strikeKey, wasSounding != 0);
    else
        ks.queueStrike (strikeKey, wasSounding != 0);
    wasSounding = 0; // consumed by the strike
    granular.noteStart (k);
    // A retriggered voice skips this, so the additive and modal states carry on under the new
    // attack. The modal reset has to precede startExciter.
    if (wasIdle)
    {
        additive.reset();
        additive.snapMorph = 1;
        modal.reset();
    }
    modal.startExciter (k);
    wavetable.noteOn (wasIdle);

    // Maps 0..1 to -1..1, so a hash value of 0.25 gives -0.5. The key alone decides it, and
    // randomState is not advanced.
    randomValue = static_cast<float> (2.0 * keyUnit (k, kRandomSourceSalt) - 1.0);
    // The pitch envelope starts again from full level on a retrigger too, but a legato note
    // returns earlier and leaves it running.
    pitchEnvLevel = 1.0f;
}

void SynthVoice::release() noexcept
{
    // Lets the envelopes fall and stops the engines from being fed, without clearing their states,
    // so what already sounds can die away. The key stack and pedal flags are not touched.
    parameterStamp = 0;
    ampEnv.gateOff();
    filterEnv.gateOff();
    env3.gateOff();
    for (FmOperator& op : fm.ops)
        op.env.gateOff();
    wavetable.release();
    ks.stopBowing();
    granular.stopSpawning();
    modal.stopExciter();
}

void SynthVoice::releaseKey (int32_t releasedKey) noexcept
{
    // A key that is not held changes nothing in the stack, and one pushed twice needs two
    // releases. With 60, 64 and 67 held, releasing 67 returns to 64, while releasing 60 leaves 67
    // playing.
    keyStack.removeFirst (releasedKey);
    if (keyStack.empty())
    {
        // Either pedal keeps the envelopes open; the flag records that the note now has no key and
        // still awaits its release.
        if (sustainDown != 0 || sostenutoHeld != 0)
            heldByPedal = 1;
        else
            release();
        return;
    }
    // Last-note priority: back to the newest key still held, without a new attack.
    currentNote = keyStack.back();
    // Only the target moves; currentFreq follows in the per-sample glide.
    targetFreq = noteFrequency (currentNote);
}

void SynthVoice::readParameters (const ParamPointers& p) noexcept
{
    Oscillator* const oscs[2] = { &osc1, &osc2 };
    const float* const waves[2] = { p.osc1Wave, p.osc2Wave };
    const float* const widths[2] = { p.osc1Pw, p.osc2Pw };
    const float* const tables[2] = { p.osc1Table, p.osc2Table };
    const float* const positions[2] = { p.osc1WtPos, p.osc2WtPos };
    const float* const warps[2] = { p.osc1Warp, p.osc2Warp };
    const float* const symmetries[2] = { p.osc1Symmetry, p.osc2Symmetry };
    const float* const unisons[2] = { p.osc1Unison, p.osc2Unison };
    const float* const spreads[2] = { p.osc1Spread, p.osc2Spread };
    const float width = paramValue (p.oscUnisonWidth, 0.0f);
    for (int i = 0; i < 2; ++i)
    {
        Oscillator& o = *oscs[i];
        o.wave = choiceIndex (paramValue (waves[i], 0.0f), 0, 3);
        o.pulseWidth = clampOrLow (paramValue (widths[i], 0.0f), 0.05f, 0.95f);
        // Table and position are taken as a pair; if either is unbound, both keep their earlier
        // values.
        if (tables[i] != nullptr && positions[i] != nullptr)
        {
            o.table = choiceIndex (*tables[i], 0, 19);
            o.position = clampOrLow (*positions[i], 0.0f, 1.0f);
        }
        if (warps[i] != nullptr)
            o.warp = clampOrLow (*warps[i], 0.0f, 1.0f);
        if (symmetries[i] != nullptr)
            o.symmetry = clampOrLow (*symmetries[i], 0.0f, 1.0f);
        if (unisons[i] != nullptr && spreads[i] != nullptr)
            o.setUnison (kUnisonCounts[choiceIndex (*unisons[i], 0, 3)], *spreads[i]);
        o.stereoWidth = clampOrLow (width, 0.0f, 1.0f);
    }
    unisonWidth = width;

    const int32_t octave = choiceIndex (paramValue (p.subOctave, 0.0f), -1, 1);
    // Choice 0 gives a shift of 1 and choice 1 gives 2; -1 falls back to 1.
    sub.octaveShift = octave >= 0 ? octave + 1 : 1;

    const int32_t colour = choiceIndex (paramValue (p.noiseColor, 0.0f), -1, 3);
    noise.color = (colour == NoiseGenerator::colorPink || colour == NoiseGenerator::colorBreath)
                      ? colour
                      : NoiseGenerator::colorWhite;
    breathNoise = noise.color == NoiseGenerator::colorBreath ? 1 : 0;

    applyFilterType (filter1Mid, filter1Side, paramValue (p.filterType, 0.0f));
    if (p.filter2Type != nullptr)
        applyFilterType (filter2Mid, filter2Side, *p.filter2Type);

    oscSync = paramValue (p.oscSync, 0.0f) > 0.5f ? 1 : 0;
    phaseReset = paramValue (p.oscPhaseReset, 0.0f) > 0.5f ? 1 : 0;
    // The pointer is kept rather than the value, so noteOn reads the curve as it stands when the
    // note starts.
    velCurve = p.velCurve;

    for (int s = 0; s < 8; ++s)
        if (p.lfoStep[s] != nullptr)
            lfo1.steps[s] = clampOrLow (*p.lfoStep[s], -1.0f, 1.0f);

    const float tone = clampOrLow (paramValue (p.driveTone, 0.0f), 0.0f, 1.0f);
    driveMid.tone = tone;
    driveSide.tone = tone;

    setEnvelopeTimes (filterEnv, paramValue (p.fEnvA, 0.0f), paramValue (p.fEnvD, 0.0f),
                      paramValue (p.fEnvS, 0.0f), paramValue (p.fEnvR, 0.0f));
    // The attack pointer decides for the whole envelope: without it, envelope 3 keeps its earlier
    // times.
    if (p.env3A != nullptr)
        setEnvelopeTimes (env3, *p.env3A, paramValue (p.env3D, 0.0f), paramValue (p.env3S, 0.0f),
                          paramValue (p.env3R, 0.0f));
    setEnvelopeTimes (ampEnv, paramValue (p.aEnvA, 0.0f), paramValue (p.aEnvD, 0.0f),
                      paramValue (p.aEnvS, 0.0f), paramValue (p.aEnvR, 0.0f));

    lfo1.setRate (lfo1SyncRate, paramValue (p.lfoRate, 0.0f));
    lfo1.shape = choiceIndex (paramValue (p.lfoShape, 0.0f), 0, Lfo::Step);
    readLfoSkew (lfo1, p.lfoSkew);
    // A positive sync rate takes precedence over the free rate; with neither available the LFO
    // keeps the rate it had.
    if (lfo2SyncRate > 0.0f)
        lfo2.setRate (lfo2SyncRate);
    else if (p.lfo2Rate != nullptr)
        lfo2.setRate (*p.lfo2Rate);
    if (p.lfo2Shape != nullptr)
        lfo2.shape = choiceIndex (*p.lfo2Shape, 0, Lfo::Step);
    readLfoSkew (lfo2, p.lfo2Skew);

    driveAmount = clampOrLow (paramValue (p.driveAmount, 0.0f), 0.0f, 1.0f);

    if (p.pitchEnvAmt != nullptr && p.pitchEnvDecay != nullptr)
    {
        pitchEnvAmount = *p.pitchEnvAmt;
        const float d = *p.pitchEnvDecay;
        // The parameter is in milliseconds with a floor of 1, so 0 gives 0.001 s. A decay of 1.5
        // sets the fast flag, while 2 or more does not.
        const double seconds = (d > 1.0f ? d : 1.0f) * 0.001;
        fastPitchEnv = seconds < 0.002 ? 1 : 0;
        pitchEnvDecay = static_cast<float> (onePolePole (seconds, sampleRate));
    }
    else
    {
        // An amount of 0 leaves the envelope without effect, so the decay only needs a harmless
        // value.
        pitchEnvAmount = 0.0f;
        pitchEnvDecay = 0.999f;
        fastPitchEnv = 0;
    }

    fm.readParameters (p);
    ks.setParameters (p);
    granular.setParameters (p);
    additive.setParameters (p);
    modal.setParameters (p);
    wavetable.updateParameters (p);

    for (int s = 0; s < ModMatrix::numSlots; ++s)
        modMatrix.setSlot (s, paramValue (p.modSrc[s], 0.0f), paramValue (p.modDst[s], 0.0f),
                           paramValue (p.modAmt[s], 0.0f));

    // Needs the rate from prepare. A result of 1 or more makes the next noteOn jump straight to
    // its pitch.
    glideCoef = glideCoefficient (paramValue (p.glideTime, 0.0f), sampleRate);

    // The voice keeps this address, and noteOn reads the engine choice through it, so the pointer
    // set must outlive the voice's use of it.
    params = &p;
}
