/*
 * Checks one synth voice from note on to release by driving it directly and reading the buffers
 * and state it leaves behind. A small fixture holds the parameter set and the voice together,
 * passes the parameters to the voice and then starts a note. After that, tests change parameters
 * or controls and render spans at a given offset, either through the rig's helpers or with
 * renderVoice itself. The results are read from the voice's own arrays, such as midIn, the ramps
 * and the per-sample flags, so they must be looked at before the next segment overwrites them.
 * Many comparisons are exact to the bit and take a copy of the voice as reference, made before the
 * two are rendered.
 */
#include "engine/voice/SynthVoice.h"

#include "engine/fm/FmBatch.h"
#include "engine/support/BitCompare.h"
#include "engine/support/VoiceTestRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

using namespace voicetest;

// Counts heap allocations made while a test has counting switched on, so the render path can be
// shown to allocate nothing once the voice is prepared.
namespace
{
// Both are atomic because the replaced operator new below serves the whole test program, whichever
// thread allocates.
std::atomic<int> allocationCount { 0 };
std::atomic<bool> countAllocations { false };
} // namespace

// Replaces the global allocator for the whole test binary. The default array form forwards to this
// one, so storage taken by standard containers is counted as well. The count goes up before the
// allocation is tried, so a failed request counts too.
void* operator new (std::size_t size)
{
    if (countAllocations.load())
        ++allocationCount;
    // malloc may return null for zero bytes, but operator new has to return a distinct pointer, so
    // a request for zero becomes one byte.
    if (void* p = std::malloc (size > 0 ? size : 1))
        return p;
    throw std::bad_alloc();
}

// Memory from the replaced operator new comes from malloc, so both forms of delete have to hand it
// to free.
void operator delete (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }

namespace
{
// Must equal the number of engine indices under test: it sizes the name table and ends the range
// of the parameterised tests, which runs from 0 to 6.
constexpr int kEngines = 7;

// Indexed by engine number, so the order has to follow the values of the "engine" parameter. The
// names become part of test names, where gtest accepts no spaces or punctuation.
const char* const kEngineNames[kEngines] = { "Subtractive", "FM", "KarplusStrong", "Granular",
                                             "Additive", "Modal", "Wavetable" };

std::string engineName (const ::testing::TestParamInfo<int>& info)
{
    return kEngineNames[info.param];
}

// A voice holding one note of the engine, its parameters read.
struct Played
{
    VoiceParams p;
    std::unique_ptr<SynthVoice> v = makeVoice();

    // The default key 57 is the A at 220 Hz, one octave below key 69 at 440 Hz; the pitch test
    // depends on it.
    explicit Played (int engine, int key = 57)
    {
        p["engine"] = static_cast<float> (engine);
        p["modalStructure"] = 4.0f; // "String": harmonic modes
        start (key);
    }

    // Can be called again on a voice that already holds a note: tests do this after a reset, or to
    // start a note with parameters changed since construction.
    void start (int key)
    {
        // The parameters are read before the note starts, so that noteOn already finds the chosen
        // engine and settings.
        v->readParameters (p.pointers);
        v->noteOn (key, 1.0f, false);
    }
};
} // namespace

// ---------------------------------------------------------------------------------------------
// Every engine

class VoiceRenderEngines : public ::testing::TestWithParam<int> {};

// The pitch tolerance of 2.2 Hz is one percent of 220 Hz, which leaves room for the estimator and
// for engines that are not strictly periodic.
TEST_P (VoiceRenderEngines, PlaysAtThePitchOfTheKeyAndFallsSilentAfterRelease)
{
    Played s (GetParam());
    const std::vector<float> mid = renderMid (*s.v, s.p, 16384);
    ASSERT_EQ (mid.size(), 16384u);
    EXPECT_TRUE (allFinite (mid));
    // Only the second half is measured, so the attack and the settling of the engine do not
    // disturb the level or the pitch estimate.
    const float* window = mid.data() + 8192;
    EXPECT_GT (rms (window, 8192), 0.01) << "audible";
    EXPECT_NEAR (estimatePitch (window, 8192, kRate), 220.0, 2.2);

    s.v->release();
    const std::vector<float> tail = renderMid (*s.v, s.p, 96000);
    EXPECT_TRUE (allFinite (tail));
    // 96000 is an upper limit, not an expected length: a vector shorter than requested is the sign
    // that the voice stopped by itself.
    EXPECT_LT (tail.size(), 96000u) << "the amp release ends";
    EXPECT_EQ (s.v->ampEnv.state, Envelope::Idle);
    // The last rendered gain is at the release floor.
    EXPECT_LT (s.v->ampGain[s.v->renderedCount - 1], 1e-5f);
}

// Equality is on bits, not within a tolerance, so any state that is left uninitialised, shared
// between voices or missed by reset shows up as a difference.
TEST_P (VoiceRenderEngines, TheSameStartGivesTheSameSamples)
{
    Played a (GetParam());
    Played b (GetParam());
    const std::vector<float> first = renderMid (*a.v, a.p, 4096);
    EXPECT_TRUE (sameBits (first, renderMid (*b.v, b.p, 4096))) << "two voices";

    a.v->reset();
    a.start (57);
    EXPECT_TRUE (sameBits (first, renderMid (*a.v, a.p, 4096))) << "again after a reset";
}

// Turns on unison, both filters, sub, coloured noise and a modulation route, so that the optional
// parts of the render path run while allocations are counted.
TEST_P (VoiceRenderEngines, NothingIsAllocatedAfterPrepare)
{
    Played s (GetParam());
    s.p["oscUnisonWidth"] = 1.0f;
    s.p["osc1Unison"] = 3.0f;
    s.p["filterRouting"] = 2.0f;
    s.p["subLevel"] = 0.3f;
    s.p["noiseLevel"] = 0.2f;
    s.p["noiseColor"] = 2.0f;
    s.p.route (0, ModMatrix::srcLfo, ModMatrix::dstPan, 0.5f);

    // Changes to the parameter set are finished before counting starts, so allocations made by the
    // rig do not count against the voice.
    allocationCount = 0;
    countAllocations = true;
    // Twenty notes follow each other without a release, with the last argument of noteOn
    // alternating. The keys run from 40 to 59, so the releaseKey (59) below names the last one
    // played.
    for (int k = 0; k < 20; ++k)
        s.v->noteOn (40 + k, 0.7f, k % 2 == 0);
    for (int block = 0; block < 8; ++block)
    {
        s.v->readParameters (s.p.pointers);
        renderSegment (*s.v, 256);
    }
    s.v->releaseKey (59);
    s.v->release();
    s.v->kill();
    renderSegment (*s.v, 256);
    // Counting stops before the expectation, because gtest may allocate while it evaluates or
    // reports.
    countAllocations = false;
    EXPECT_EQ (allocationCount.load(), 0);
}

INSTANTIATE_TEST_SUITE_P (Engines, VoiceRenderEngines, ::testing::Range (0, kEngines), engineName);

// ---------------------------------------------------------------------------------------------
// Engine output inside the voice: the engine alone times its scale, halved.

namespace
{
// Renders the engine of a copy of the voice the way the voice does for a held note whose
// parameters do not move (one snapped sample, then 255), and returns the raw engine output.
std::vector<float> renderEngineAlone (SynthVoice& copy, int engine, float f)
{
    std::vector<float> out (256);
    float freq[256];
    std::fill (freq, freq + 256, f);
    int offset = 0;
    // The split matters for engines that keep state between calls or treat the start of a block
    // specially: one call for 256 samples would not have to give the same bits as 1 and then 255.
    for (int n : { 1, 255 })
    {
        float* y = out.data() + offset;
        switch (engine)
        {
            case engineSubtractive:
            {
                // The pulse width is the unmodulated 0.5 and the position buffer is all zero. side
                // is only an output here and its content is dropped.
                float pw[256], pos[256] {}, side[256];
                std::fill (pw, pw + 256, 0.5f);
                renderOscillatorBlock (copy.osc1, n, freq, pw, pos, false, nullptr, y, side, nullptr, nullptr, nullptr);
                break;
            }
            case engineFm:
            {
                uint8_t changed[256] {};
                float fb[256] {};
                // Set at the start of both passes, so the operator frequencies are taken at
                // samples 0 and 1. The voice marks the same two samples, because each span start
                // counts as a change.
                changed[0] = 1;
                FmJob job;
                job.voice = &copy.fm;
                job.frequency = freq;
                job.feedbackModBuffer = fb;
                job.frequencyChanged = changed;
                job.out = y;
                job.count = n;
                copy.fm.renderJob (job);
                // The job gives the raw FM sum. The output stage is then applied sample by sample
                // and in place, as a separate step.
                for (int i = 0; i < n; ++i)
                    y[i] = copy.fm.applyOutputStage (y[i], 0.0f);
                break;
            }
            case engineKarplusStrong: copy.ks.render (n, freq, false, y); break;
            case engineGranular: copy.granular.render (n, freq, false, y); break;
            case engineAdditive:
                copy.additive.frequency = f;
                copy.additive.peakTarget = copy.additive.shiftTarget = 0.0f;
                // Does by hand what the first snapped sample does: the smoothed values jump to
                // their targets and the flag is cleared, so the second pass carries on without
                // another jump.
                if (copy.additive.snapMorph != 0)
                {
                    copy.additive.peakSmoothed = copy.additive.shiftSmoothed = 0.0f;
                    copy.additive.snapMorph = 0;
                }
                for (int i = 0; i < n; ++i)
                    y[i] = copy.additive.nextSample();
                break;
            case engineModal:
                copy.modal.setFrequency (f);
                for (int i = 0; i < n; ++i)
                    y[i] = copy.modal.nextSample();
                break;
            // Stands for the wavetable engine, index 6. The two modulation inputs share one buffer
            // of zeros.
            default:
            {
                float mod[256] {};
                copy.wavetable.render (n, freq, false, mod, mod, false, y);
                break;
            }
        }
        offset += n;
    }
    return out;
}
} // namespace

// One engine and the factor its raw samples get before the halving. The comparison is exact, so
// scale has to be the very float the voice multiplies by; the place of the halving does not
// matter, since a product with 0.5 is normally exact.
struct EngineScaleCase
{
    int engine;
    float scale;
};

class VoiceRenderEngineScale : public ::testing::TestWithParam<EngineScaleCase> {};

TEST_P (VoiceRenderEngineScale, PreFilterSampleIsTheEngineOutputScaledAndHalved)
{
    const auto c = GetParam();
    Played s (c.engine, 69);
    // Copied after note on and before any rendering, so the voice and the bare engine start from
    // identical state.
    auto copy = std::make_unique<SynthVoice> (*s.v);
    ASSERT_EQ (renderSegment (*s.v, 256), 256);
    // previous.freq1 is the value at the end of the segment. It can stand for all 256 samples
    // because nothing moves the pitch during this note.
    const std::vector<float> alone = renderEngineAlone (*copy, c.engine, s.v->previous.freq1);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ (s.v->midIn[i], alone[i] * c.scale * 0.5f) << "sample " << i;
}

INSTANTIATE_TEST_SUITE_P (Engines, VoiceRenderEngineScale,
                          ::testing::Values (EngineScaleCase { 0, 0.8219f }, EngineScaleCase { 1, 1.0f },
                                             EngineScaleCase { 2, 0.69512f }, EngineScaleCase { 3, 5.0936f },
                                             EngineScaleCase { 4, 4.8898f }, EngineScaleCase { 5, 4.0378f },
                                             EngineScaleCase { 6, 159.88f }),
                          [] (const auto& info) { return std::string (kEngineNames[info.param.engine]); });

// The sub is mixed in before the filters but the engine gain comes after them, so the sub is
// divided by that gain beforehand. With engine 3 the scale is 0.8219 / 0.511 = 1.6084, and the
// later gain of 0.511 brings it back to 0.8219, the level it has with engine 0.
struct SubScaleCase
{
    int engine;
    double scale;   // of the sub sample before the halving
    float gain;     // engine gain after the filters
};

class VoiceRenderSubLevel : public ::testing::TestWithParam<SubScaleCase> {};

TEST_P (VoiceRenderSubLevel, SubSitsAtTheSubtractiveLevelAfterTheEngineGain)
{
    const auto c = GetParam();
    Played without (c.engine, 69);
    Played with (c.engine, 69);
    with.p["subLevel"] = 1.0f;
    with.v->readParameters (with.p.pointers);
    // The copy is taken before rendering, because rendering moves the oscillator's phase on.
    SubOscillator sub = with.v->sub;
    renderSegment (*without.v, 256);
    renderSegment (*with.v, 256);

    EXPECT_EQ (with.v->spanEngineGain[0], c.gain);
    // The gain is stored at the index where a span starts. A fresh note has spans at 0 and 1, so
    // both entries are filled.
    EXPECT_EQ (with.v->spanEngineGain[1], c.gain) << "second span start";
    sub.frequency = with.v->previous.freq1;
    for (int i = 0; i < 256; ++i)
    {
        const double expected = sub.next() * c.scale * 0.5;
        // Subtracting the voice without sub leaves the sub alone, but both sums were rounded to
        // float first, so the difference is only close to the expected value and not bit-equal.
        ASSERT_NEAR (with.v->midIn[i] - without.v->midIn[i], expected, 2e-5) << "sample " << i;
    }
}

INSTANTIATE_TEST_SUITE_P (Engines, VoiceRenderSubLevel,
                          ::testing::Values (SubScaleCase { 0, 0.8219, 1.0f }, SubScaleCase { 1, 0.6938207, 1.1846f },
                                             SubScaleCase { 2, 0.8219 / 0.86401, 0.86401f },
                                             SubScaleCase { 3, 0.8219 / 0.511, 0.511f },
                                             SubScaleCase { 4, 0.8219 / 0.33263, 0.33263f },
                                             SubScaleCase { 5, 0.8219 / 1.0761, 1.0761f },
                                             SubScaleCase { 6, 0.8219 / 0.97274, 0.97274f }),
                          [] (const auto& info) { return std::string (kEngineNames[info.param.engine]); });

// Covers a value far above the list, a negative one and 7, the first index past the end. The voice
// must neither index its tables with them nor clamp to the last engine.
TEST (VoiceRender, EngineIndexOutsideTheListRendersSubtractiveWithUnitGain)
{
    for (float engine : { 9.0f, -3.0f, 7.0f })
    {
        Played odd (0);
        Played subtractive (0);
        odd.p["engine"] = engine;
        odd.v->readParameters (odd.p.pointers);
        renderSegment (*odd.v, 256);
        renderSegment (*subtractive.v, 256);
        EXPECT_EQ (odd.v->spanEngineGain[1], 1.0f) << engine;
        EXPECT_EQ (std::memcmp (odd.v->midIn, subtractive.v->midIn, sizeof (odd.v->midIn)), 0) << engine;
    }
}

TEST (VoiceRender, SubAndNoiseDrawNothingWhileBothLevelsAreZero)
{
    Played s (engineKarplusStrong);
    // Captured after note on, so only the rendering is judged. The string engine is used, which
    // means that its own excitation may not draw from the voice's noise generator either.
    const uint64_t noiseState = s.v->noise.state;
    const double subPhase = s.v->sub.phase;
    renderSegment (*s.v, 256);
    EXPECT_EQ (s.v->noise.state, noiseState);
    EXPECT_EQ (s.v->sub.phase, subPhase);
}

// ---------------------------------------------------------------------------------------------
// Spans, ramps and the amp envelope

TEST (VoiceRender, FirstSpanAfterNoteOnIsOneSnappedSample)
{
    // renderVoice takes a length and the offset to write at, and returns the number of samples
    // rendered. The volume is 1 plus wheel times route amount, so a wheel of 0.5 gives 1.5.
    Played s (0);
    s.p.route (0, ModMatrix::srcModWheel, ModMatrix::dstVolume, 1.0f);
    s.v->modWheel = 0.5f;
    s.v->readParameters (s.p.pointers);
    EXPECT_EQ (s.v->renderVoice (1, 0), 1);
    EXPECT_EQ (s.v->snap, 0);
    EXPECT_EQ (s.v->volumeRamp[0], 1.5f) << "no ramp from an earlier value";
    EXPECT_EQ (s.v->spanLength[0], 1);
    EXPECT_NE (s.v->sampleFlags[0] & kVoiceFlagSpanStart, 0);

    // A moving value ramps linearly and lands exactly on the new value.
    s.v->modWheel = 0.25f;
    // The wheel is voice state rather than a parameter, so it takes effect without another
    // readParameters. The span starts at index 1, and its first sample is already one step on the
    // way: 1.5 - 0.25 / 200 = 1.49875.
    ASSERT_EQ (s.v->renderVoice (200, 1), 200);
    for (int i = 0; i < 199; ++i)
        EXPECT_FLOAT_EQ (s.v->volumeRamp[1 + i], 1.5f + static_cast<float> (i + 1) / 200.0f * (1.25f - 1.5f));
    // Compared exactly, unlike the samples before it: the end of a ramp is the start of the next
    // one, and a rounding error left here would carry over.
    EXPECT_EQ (s.v->volumeRamp[200], 1.25f);
    EXPECT_EQ (s.v->spanLength[1], 200);
    EXPECT_NE (s.v->sampleFlags[1] & kVoiceFlagSpanStart, 0);
    EXPECT_EQ (s.v->sampleFlags[2] & kVoiceFlagSpanStart, 0);
}

// With this coefficient the level is divided by e per sample: 1e-4 becomes 3.7e-5, 1.4e-5 and then
// 5.0e-6. The third value is under the floor of 1e-5, so the envelope goes idle and that sample is
// written with a gain of exactly zero.
TEST (VoiceRender, AmpReleaseEndingInsideASpanReturnsTheShortCount)
{
    Played s (0);
    s.p["aEnvR"] = 0.0f; // release coefficient 1 - 1/e per sample
    s.v->readParameters (s.p.pointers);
    renderSegment (*s.v, 256);
    s.v->release();
    // Set after release(), so that the decay starts from this level and not from the one the
    // envelope had reached.
    s.v->ampEnv.level = 1e-4f; // below 1e-5 after three samples
    EXPECT_EQ (s.v->renderVoice (256, 0), 3);
    EXPECT_EQ (s.v->ampEnv.state, Envelope::Idle);
    EXPECT_EQ (s.v->ampGain[2], 0.0f);
    EXPECT_EQ (renderSegment (*s.v, 256), 0) << "not rendered further";
}

// Samples without the pan flag carry no pan gain, so the flag may go only after a span that has
// brought both gains back to 1. Dropping it at once would make the stereo position jump.
TEST (VoiceRender, PanSumBackToZeroWritesOneSpanOfRampsThenNone)
{
    Played s (0);
    s.p.route (0, ModMatrix::srcModWheel, ModMatrix::dstPan, 1.0f);
    s.v->modWheel = 0.5f;
    s.v->readParameters (s.p.pointers);
    renderSegment (*s.v, 256);
    // Pan 0.5 gives (1 + 0.5) times a quarter of pi. Scaled by the square root of two, the gains
    // are about 0.541 left and 1.307 right, while pan 0 gives 1 on both sides.
    const float angle = 1.5f * 0.78539816f;
    EXPECT_FLOAT_EQ (s.v->panLeftRamp[255], 1.4142135f * std::cos (angle));
    EXPECT_FLOAT_EQ (s.v->panRightRamp[255], 1.4142135f * std::sin (angle));
    EXPECT_NE (s.v->sampleFlags[100] & kVoiceFlagPan, 0);

    s.v->modWheel = 0.0f;
    renderSegment (*s.v, 256);
    EXPECT_NE (s.v->sampleFlags[100] & kVoiceFlagPan, 0) << "the way back to the centre";
    // The first sample of the way back is still close to the old right gain, about 1.305, which
    // shows a ramp and not a jump.
    EXPECT_GT (s.v->panRightRamp[0], 1.0f);
    // The end must be exactly 1, not the rounded product of cosine and square root of two, so that
    // leaving the ramps out afterwards changes nothing.
    EXPECT_EQ (s.v->panLeftRamp[255], 1.0f);
    EXPECT_EQ (s.v->panRightRamp[255], 1.0f);

    renderSegment (*s.v, 256);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ (s.v->sampleFlags[i] & kVoiceFlagPan, 0) << i;
}

TEST (VoiceRender, UnmodulatedPanWritesNoPanFlags)
{
    Played s (0);
    renderSegment (*s.v, 256);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ (s.v->sampleFlags[i] & kVoiceFlagPan, 0) << i;
}

// ---------------------------------------------------------------------------------------------
// Modulation, pitch and filter settings

struct SourceCase
{
    const char* name;
    ModMatrix::Source source;
    float expectedVolume;
};

class VoiceRenderSources : public ::testing::TestWithParam<SourceCase> {};

TEST_P (VoiceRenderSources, SourceValueReachesTheVolume)
{
    const auto c = GetParam();
    // Key 108 is where the key tracking source reaches its full value of 1.
    Played s (0, 108);
    s.p.route (3, c.source, ModMatrix::dstVolume, 0.5f);
    s.v->aftertouch = 0.6f;
    s.v->modWheel = 1.8f;
    s.v->envFollow = 0.3f;
    s.v->readParameters (s.p.pointers);
    renderSegment (*s.v, 256);
    EXPECT_FLOAT_EQ (s.v->previous.volume, c.expectedVolume);
}

INSTANTIATE_TEST_SUITE_P (
    Sources, VoiceRenderSources,
    ::testing::Values (SourceCase { "Off", ModMatrix::srcOff, 1.0f },
                       SourceCase { "KeyTrackAtKey108", ModMatrix::srcKeyTrack, 1.5f },
                       SourceCase { "Aftertouch", ModMatrix::srcAftertouch, 1.3f },
                       SourceCase { "ModWheelClamped", ModMatrix::srcModWheel, 1.5f },
                       SourceCase { "EnvFollow", ModMatrix::srcEnvFollow, 1.15f },
                       SourceCase { "FullVelocity", ModMatrix::srcVelocity, 1.5f }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (VoiceRender, RandomSourceIsTheKeysFixedValue)
{
    Played s (0, 50);
    s.p.route (0, ModMatrix::srcRandom, ModMatrix::dstVolume, 1.0f);
    s.v->readParameters (s.p.pointers);
    renderSegment (*s.v, 256);
    // The volume sum is held between 0 and 2, so the expected value needs the same limits: a
    // random value below -1 or above 1 would otherwise leave that range.
    EXPECT_FLOAT_EQ (s.v->previous.volume, std::min (std::max (1.0f + s.v->randomValue, 0.0f), 2.0f));
}

// The ratios are 2 to the power of semitones / 12, or cents / 1200. Tune and fine settings move
// one oscillator, while transpose and bend move both, which is why each case states two ratios.
struct PitchCase
{
    const char* name;
    const char* id;      // parameter to set, or "" for the pitch bend
    float value;
    double ratio1;       // OSC 1 frequency over the key frequency
    double ratio2;       // OSC 2
};

class VoiceRenderPitch : public ::testing::TestWithParam<PitchCase> {};

TEST_P (VoiceRenderPitch, CentsReachTheirOscillators)
{
    const auto c = GetParam();
    Played s (0, 60);
    if (std::string (c.id).empty())
        s.v->pitchBend = c.value;
    else
        s.p[c.id] = c.value;
    s.v->readParameters (s.p.pointers);
    renderSegment (*s.v, 256);
    EXPECT_NEAR (s.v->previous.freq1 / noteHz (60), c.ratio1, 1e-5);
    EXPECT_NEAR (s.v->previous.freq2 / noteHz (60), c.ratio2, 1e-5);
}

// The bend is in semitones: -2 gives a ratio of about 0.891 on both oscillators.
INSTANTIATE_TEST_SUITE_P (
    Pitch, VoiceRenderPitch,
    ::testing::Values (PitchCase { "Plain", "osc1Fine", 0.0f, 1.0, 1.0 },
                       PitchCase { "Osc1Tune", "osc1Tune", 12.0f, 2.0, 1.0 },
                       PitchCase { "Osc1Fine", "osc1Fine", -50.0f, std::pow (2.0, -50.0 / 1200.0), 1.0 },
                       PitchCase { "Osc2Tune", "osc2Tune", -12.0f, 1.0, 0.5 },
                       PitchCase { "Osc2Detune", "osc2Detune", 7.0f, 1.0, std::pow (2.0, 7.0 / 1200.0) },
                       PitchCase { "Transpose", "masterTranspose", 7.0f, std::pow (2.0, 7.0 / 12.0),
                                   std::pow (2.0, 7.0 / 12.0) },
                       PitchCase { "Bend", "", -2.0f, std::pow (2.0, -2.0 / 12.0), std::pow (2.0, -2.0 / 12.0) }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (VoiceRender, PitchEnvelopeStartsAtItsAmountAndDecays)
{
    Played s (0, 60);
    s.p["pitchEnvAmt"] = 12.0f;
    s.p["pitchEnvDecay"] = 10.0f;
    s.v->readParameters (s.p.pointers);
    // Only one sample is rendered, so the envelope is still close to its starting point.
    ASSERT_EQ (s.v->renderVoice (1, 0), 1);
    // pitchEnvLevel acts as an exponent of two, so it is in octaves: an amount of 12 semitones
    // starts near 1 and doubles the frequency.
    EXPECT_NEAR (s.v->previous.freq1 / noteHz (60), std::pow (2.0, s.v->pitchEnvLevel), 1e-5);
    EXPECT_GT (s.v->previous.freq1, 1.99f * noteHz (60));
    renderMid (*s.v, s.p, 9600);
    EXPECT_NEAR (s.v->previous.freq1, noteHz (60), 0.01);
}

// Two limits work in order: a frequency that is not finite is replaced by 440 Hz first, and only
// finite ones are held at 1000000 Hz. With the order reversed, infinity would end up at the upper
// limit instead.
TEST (VoiceRender, NonFiniteFrequencyBecomes440AndHugeOnesAreHeld)
{
    Played s (0, 60);
    s.v->pitchBend = std::nanf ("");
    renderSegment (*s.v, 256);
    EXPECT_EQ (s.v->previous.freq1, 440.0f);
    EXPECT_EQ (s.v->previous.freq2, 440.0f);
    EXPECT_TRUE (allFinite (std::vector<float> (s.v->midIn, s.v->midIn + 256)));

    s.v->pitchBend = 0.0f;
    s.p["osc2Tune"] = 2400.0f; // 2^200
    renderSegment (*s.v, 256);
    EXPECT_EQ (s.v->previous.freq2, 440.0f) << "overflow to infinity";
    // 180 semitones are 15 octaves: about 261.63 Hz times 32768 is 8.6 million Hz, finite but over
    // the limit.
    s.p["osc2Tune"] = 180.0f;
    renderSegment (*s.v, 256);
    EXPECT_EQ (s.v->previous.freq2, 1000000.0f);
}

// At full amount the LFO moves the pitch by 200 cents, a ratio of about 1.1225. Sync is on to show
// that the second oscillator keeps its own frequency even then.
TEST (VoiceRender, LfoToPitchMovesOscillatorOneOnly)
{
    Played s (0, 60);
    s.p["lfoDest"] = 1.0f;
    s.p["lfoAmount"] = 1.0f;
    s.p["lfoShape"] = 2.0f; // Square: +1 for the first half cycle
    s.p["oscSync"] = 1.0f;
    s.v->readParameters (s.p.pointers);
    renderSegment (*s.v, 256);
    EXPECT_NEAR (s.v->previous.freq1 / noteHz (60), std::pow (2.0, 200.0 / 1200.0), 1e-5);
    EXPECT_FLOAT_EQ (s.v->previous.freq2, noteHz (60));
}

// Destination 3 is pulse width and 2 is cutoff. Both LFOs add up, each scaled by 0.4: the first
// width is 0.3 + 0.1 + 0.2 = 0.6 and the second 0.5 + 0.3 = 0.8.
TEST (VoiceRender, LfoRoutesAddUpAndReachPulseWidthAndCutoff)
{
    Played s (0, 60);
    s.p["lfoShape"] = 2.0f;
    s.p["lfo2Shape"] = 2.0f;
    s.p["lfoAmount"] = 0.25f;
    s.p["lfo2Amount"] = 0.5f;
    s.p["lfoDest"] = 3.0f;
    s.p["lfo2Dest"] = 3.0f;
    s.p["osc1Pw"] = 0.3f;
    s.v->readParameters (s.p.pointers);
    renderSegment (*s.v, 256);
    EXPECT_FLOAT_EQ (s.v->previous.pw1, 0.3f + 0.4f * 0.25f + 0.4f * 0.5f);
    EXPECT_FLOAT_EQ (s.v->previous.pw2, 0.5f + 0.4f * 0.25f + 0.4f * 0.5f);

    Played c (0, 60);
    c.p["lfoShape"] = 2.0f;
    c.p["lfoAmount"] = 0.5f;
    c.p["lfoDest"] = 2.0f;
    c.p["filterCutoff"] = 1000.0f;
    // The filter envelope is taken out, so the doubling from 1000 to 2000 Hz can come from the LFO
    // alone.
    c.p["fEnvS"] = 0.0f;
    c.p["filterEnvAmt"] = 0.0f;
    c.v->readParameters (c.p.pointers);
    renderSegment (*c.v, 256);
    EXPECT_FLOAT_EQ (c.v->filter1Mid.lastCutoff, 2000.0f);
}

// The controls add up in octaves. Slide gives one octave either way around 0.5, aftertouch up to
// one octave upwards, and the matrix sum four octaves at 1, so that 0.25 already doubles the
// cutoff.
struct CutoffCase
{
    const char* name;
    float slide;
    float aftertouch;
    float cutoffSum;     // "Cutoff" matrix sum via the mod wheel
    float keyTrack;
    int key;
    float expected;      // Hz, from a 1000 Hz base
};

class VoiceRenderCutoff : public ::testing::TestWithParam<CutoffCase> {};

TEST_P (VoiceRenderCutoff, FilterOneFollowsItsControls)
{
    const auto c = GetParam();
    Played s (0, c.key);
    s.p["filterCutoff"] = 1000.0f;
    s.p["filterKeyTrk"] = c.keyTrack;
    s.p["filterEnvAmt"] = 0.0f;
    // Routed with an amount of 1, the wheel value is the matrix sum itself.
    s.p.route (0, ModMatrix::srcModWheel, ModMatrix::dstCutoff, 1.0f);
    // Keeps the wheel from also bringing in the LFO, which would move the cutoff a second time.
    s.p["lfoWheelDepth"] = 0.0f;
    s.v->slide = c.slide;
    s.v->aftertouch = c.aftertouch;
    s.v->modWheel = c.cutoffSum;
    s.v->readParameters (s.p.pointers);
    renderSegment (*s.v, 256);
    EXPECT_NEAR (s.v->filter1Mid.lastCutoff, c.expected, c.expected * 1e-5);
}

// Key tracking starts at A2, key 45: key 57 is an octave above and doubles the cutoff, while key
// 40 lies below and leaves it alone. In the last case 1 + 1 + 4 = 6 octaves would ask for 64000
// Hz, and the result is held at 21600.
INSTANTIATE_TEST_SUITE_P (
    Cutoff, VoiceRenderCutoff,
    ::testing::Values (CutoffCase { "Neutral", 0.5f, 0.0f, 0.0f, 0.0f, 60, 1000.0f },
                       CutoffCase { "SlideUp", 1.0f, 0.0f, 0.0f, 0.0f, 60, 2000.0f },
                       CutoffCase { "SlideDown", 0.0f, 0.0f, 0.0f, 0.0f, 60, 500.0f },
                       CutoffCase { "Aftertouch", 0.5f, 1.0f, 0.0f, 0.0f, 60, 2000.0f },
                       CutoffCase { "MatrixQuarter", 0.5f, 0.0f, 0.25f, 0.0f, 60, 2000.0f },
                       CutoffCase { "KeyTrackOctaveAboveA2", 0.5f, 0.0f, 0.0f, 1.0f, 57, 2000.0f },
                       CutoffCase { "KeyTrackBelowA2", 0.5f, 0.0f, 0.0f, 1.0f, 40, 1000.0f },
                       CutoffCase { "HeldBelowTheTopOfTheBand", 1.0f, 1.0f, 1.0f, 0.0f, 60, 21600.0f }),
    [] (const auto& info) { return std::string (info.param.name); });

// ---------------------------------------------------------------------------------------------
// Filter 2, side channel, flags and job bits

TEST (VoiceRender, RoutingOffToSeriesSnapsFilterTwoToItsTargets)
{
    // Filter 2 is run, switched off and switched on again. What is at stake is the coefficients it
    // kept from the first run, which may not be heard when it returns.
    Played s (0);
    s.p["filterRouting"] = 1.0f;
    s.p["filter2Cutoff"] = 300.0f;
    s.v->readParameters (s.p.pointers);
    renderSegment (*s.v, 256);
    ASSERT_EQ (s.v->filter2Started, 1);

    // Off: filter 2 sits out with its old coefficients.
    s.p["filterRouting"] = 0.0f;
    s.v->readParameters (s.p.pointers);
    renderSegment (*s.v, 256);
    EXPECT_EQ (s.v->filter2Started, 0);
    EXPECT_EQ (s.v->filter2Used, 0);
    // One unprime at the start of the span is enough to drop the filter's state; the samples after
    // it carry no flag at all.
    EXPECT_EQ (s.v->filter2MidFlags[0], kFilterFlagUnprime);
    EXPECT_EQ (s.v->filter2MidFlags[1], 0);
    // The job value combines the bits of all samples in the segment, so here only the unprime bit
    // is left.
    EXPECT_EQ (s.v->filter2MidJob, kFilterFlagUnprime);
    EXPECT_NE (s.v->sampleFlags[0] & kVoiceFlagFilter2Idle, 0);

    // Series with a new cutoff: the first span starts at the new targets instead of ramping
    // from the stale coefficients.
    s.p["filterRouting"] = 1.0f;
    s.p["filter2Cutoff"] = 5000.0f;
    s.v->readParameters (s.p.pointers);
    // Kept as a copy from before the render, because rendering replaces the live coefficients.
    const FilterCoeffs stale = s.v->filter2Mid.live();
    renderSegment (*s.v, 256);
    EXPECT_EQ (s.v->filter2Started, 1);
    EXPECT_EQ (s.v->filter2Used, 1);
    EXPECT_EQ (s.v->filter2MidJob, kFilterFlagProcess);
    // No ramp event is recorded, and instead each row below holds the target from the first sample
    // on.
    EXPECT_EQ (s.v->filter2MidEvents.count, 0) << "no ramp from stale coefficients";
    const FilterCoeffs target = s.v->filter2Mid.target;
    // Without a real difference between old and new coefficients, the checks on the rows would
    // also pass for a filter that kept the stale ones.
    EXPECT_NE (stale.g, target.g);
    for (int i = 0; i < 256; ++i)
    {
        ASSERT_EQ (s.v->filter2MidEvents.rows[i].g, target.g) << i;
        ASSERT_EQ (s.v->filter2MidFlags[i], kFilterFlagProcess) << i;
        ASSERT_EQ (s.v->sampleFlags[i] & kVoiceFlagRoutingMask, 1) << i;
    }
    EXPECT_EQ (s.v->sampleFlags[0] & kVoiceFlagFilter2Idle, 0);

    // Once running, a new setting ramps.
    s.p["filter2Cutoff"] = 3000.0f;
    s.v->readParameters (s.p.pointers);
    renderSegment (*s.v, 256);
    // A running filter gets one ramp over the whole span of 256 samples, since the note's
    // one-sample first span is long past.
    EXPECT_EQ (s.v->filter2MidEvents.count, 1);
    EXPECT_EQ (s.v->filter2MidEvents.events[0].length, 256);
}

// LFO, matrix route, wheel, aftertouch and slide are all turned up, and each of them would raise
// filter 1. If one of them reached filter 2, its cutoff would end above the 1000 Hz that key
// tracking alone gives.
TEST (VoiceRender, FilterTwoFollowsItsEnvelopeAndKeyTrackingOnly)
{
    Played s (0, 57);
    s.p["filterRouting"] = 2.0f;
    s.p["filter2Cutoff"] = 500.0f;
    s.p["filter2KeyTrk"] = 1.0f;  // key 57 is 12 semitones above A2: one octave
    s.p["lfoDest"] = 2.0f;
    s.p["lfoAmount"] = 1.0f;
    s.p.route (0, ModMatrix::srcModWheel, ModMatrix::dstCutoff, 1.0f);
    s.v->modWheel = 1.0f;
    s.v->aftertouch = 1.0f;
    s.v->slide = 1.0f;
    s.v->readParameters (s.p.pointers);
    renderSegment (*s.v, 256);
    EXPECT_NEAR (s.v->filter2Mid.lastCutoff, 1000.0f, 0.01f);

    Played unbound (0, 57);
    unbound.p["filterRouting"] = 1.0f;
    // With no parameter bound, the voice falls back to a cutoff of 1000 Hz.
    unbound.p.unbind ("filter2Cutoff");
    unbound.v->readParameters (unbound.p.pointers);
    renderSegment (*unbound.v, 256);
    EXPECT_EQ (unbound.v->filter2Mid.lastCutoff, 1000.0f);
}

// A side signal needs both a unison width above zero and an engine that produces one, so the
// string and wavetable cases expect none at full width.
struct LayoutCase
{
    const char* name;
    int engine;
    float routing;
    float width;
    bool side;           // side samples expected
};

class VoiceRenderLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P (VoiceRenderLayout, FlagsAndJobBitsDescribeTheSegment)
{
    const auto c = GetParam();
    Played s (c.engine);
    s.p["filterRouting"] = c.routing;
    s.p["oscUnisonWidth"] = c.width;
    s.p["osc1Unison"] = 2.0f;
    s.v->readParameters (s.p.pointers);
    ASSERT_EQ (renderSegment (*s.v, 256), 256);
    // A routing value past the list is held to 2, so 5 has to behave like parallel.
    const int routing = std::min (static_cast<int> (c.routing), 2);
    const bool f2 = routing != 0;

    int sideSamples = 0;
    for (int i = 0; i < 256; ++i)
    {
        const uint8_t f = s.v->sampleFlags[i];
        ASSERT_EQ (f & kVoiceFlagRoutingMask, routing) << i;
        // A fresh note renders one snapped sample and then a span of 255, so the only span starts
        // in this segment are at 0 and 1.
        const bool start = i == 0 || i == 1;
        ASSERT_EQ ((f & kVoiceFlagSpanStart) != 0, start) << i;
        ASSERT_EQ ((f & kVoiceFlagFilter2Idle) != 0, start && ! f2) << i;
        const bool side = (f & kVoiceFlagSide) != 0;
        sideSamples += side ? 1 : 0;
        // Unlike the mid flags of an idle filter, the side flags say either process or unprime on
        // every sample.
        ASSERT_EQ (s.v->filter1SideFlags[i], side ? kFilterFlagProcess : kFilterFlagUnprime) << i;
        ASSERT_EQ (s.v->filter2SideFlags[i], side && f2 ? kFilterFlagProcess : kFilterFlagUnprime) << i;
    }
    // Not a full 256, so a few samples without a side signal are tolerated; the job bits below are
    // worked out from the number actually found.
    if (c.side)
        EXPECT_GT (sideSamples, 250);
    else
        EXPECT_EQ (sideSamples, 0);

    // Bit 1 means that at least one sample is processed, bit 2 that at least one is unprimed. With
    // 255 side samples out of 256 both are set and the value is 3.
    const int expectSide1 = (sideSamples > 0 ? 1 : 0) | (sideSamples < 256 ? 2 : 0);
    EXPECT_EQ (s.v->filter1SideJob, expectSide1);
    // Filter 2 also depends on the routing: when it is off, no side sample is processed and only
    // bit 2 remains.
    const int expectSide2 = (sideSamples > 0 && f2 ? 1 : 0) | (! (sideSamples == 256 && f2) ? 2 : 0);
    EXPECT_EQ (s.v->filter2SideJob, expectSide2);
    EXPECT_EQ (s.v->filter2MidJob, f2 ? 1 : 2);
    EXPECT_EQ (s.v->filter1SideStarted, c.side ? 1 : 0);
    EXPECT_EQ (s.v->filter1SideEvents.count > 0, c.side);
}

INSTANTIATE_TEST_SUITE_P (
    Layouts, VoiceRenderLayout,
    ::testing::Values (LayoutCase { "MonoOff", 0, 0.0f, 0.0f, false },
                       LayoutCase { "MonoSeries", 0, 1.0f, 0.0f, false },
                       LayoutCase { "WideOff", 0, 0.0f, 1.0f, true },
                       LayoutCase { "WideSeries", 0, 1.0f, 1.0f, true },
                       LayoutCase { "WideParallel", 0, 2.0f, 0.7f, true },
                       LayoutCase { "RoutingAboveTheList", 0, 5.0f, 1.0f, true },
                       LayoutCase { "WideStringHasNoSide", 2, 2.0f, 1.0f, false },
                       LayoutCase { "WideWavetableHasNoSide", 6, 0.0f, 1.0f, false }),
    [] (const auto& info) { return std::string (info.param.name); });

// The mix removes the second oscillator, so its side has to come out as zero after scaling.
TEST (VoiceRender, UnisonSideSignalIsTheScaledSideOfBothOscillators)
{
    Played s (0);
    s.p["oscUnisonWidth"] = 1.0f;
    s.p["osc1Unison"] = 3.0f;
    s.p["mixOsc2"] = 0.0f;
    s.v->readParameters (s.p.pointers);
    renderSegment (*s.v, 256);
    EXPECT_EQ (s.v->sideOsc2, 0.0f);
    // sideOsc1 and sideOsc2 keep only the latest values, so the last sample is the only one that
    // can be compared with them.
    EXPECT_EQ (s.v->sideIn[255], (s.v->sideOsc1 + s.v->sideOsc2) * 0.5f * 0.5f);
}

// ---------------------------------------------------------------------------------------------
// Deferred FM

TEST (VoiceRenderFm, SpansAreDeferredAndTheBatchedPathGivesTheSameSamples)
{
    Played a (engineFm, 64);
    a.p["fmFeedback"] = 0.3f;
    a.p["subLevel"] = 0.4f;
    a.p["noiseLevel"] = 0.2f;
    a.p.route (0, ModMatrix::srcLfo, ModMatrix::dstFmFeedback, 0.5f);
    a.start (64);
    // Copied after the second start, so both voices hold the same note, noise state and sub phase.
    auto b = std::make_unique<SynthVoice> (*a.v);

    beginSegment (*a.v);
    // A value that rendering would not leave behind, so an untouched buffer can be told from a
    // rendered one.
    std::fill (a.v->midIn, a.v->midIn + 256, -7.0f);
    int sum = 0;
    // The spans start at 0, 1 and 101 and together fill the segment. The running sum is the offset
    // of the next span.
    for (int n : { 1, 100, 155 })
        sum += a.v->renderVoice (n, sum);
    EXPECT_EQ (a.v->fmSpanBegin, 0);
    EXPECT_EQ (a.v->fmSpanEnd, 256);
    EXPECT_EQ (a.v->midIn[17], -7.0f) << "nothing rendered inside the span";
    EXPECT_EQ (a.v->fmChanged[0], 1);
    EXPECT_EQ (a.v->fmChanged[1], 1);
    EXPECT_EQ (a.v->fmChanged[2], 0) << "a steady pitch";
    // A span start is marked as a change even when the pitch has not moved; inside a span with
    // steady pitch the marks stay 0.
    EXPECT_EQ (a.v->fmChanged[101], 1) << "span start";
    EXPECT_EQ (a.v->fmFreq[200], a.v->previous.freq1);

    // The same voice through the part's batch: one FM job, then the output stage.
    beginSegment (*b);
    sum = 0;
    for (int n : { 1, 100, 155 })
        sum += b->renderVoice (n, sum);
    a.v->renderFmSpan (0, 256);
    // The job points into the buffers that b's renderVoice calls filled, so it can be run only
    // after them and before the next segment.
    FmJob job;
    job.voice = &b->fm;
    job.frequency = b->fmFreq;
    job.feedbackModBuffer = b->fmFeedback;
    job.frequencyChanged = b->fmChanged;
    job.out = b->fmOut;
    job.count = 256;
    // Working space for the batch, with one entry per job.
    int order[1];
    processFmJobs (&job, 1, order);
    // The batch leaves raw FM in fmOut; this call turns it into midIn, with sub and noise
    // included, so it has to come after the jobs.
    b->finishFmOutput (0, 256);
    EXPECT_EQ (std::memcmp (a.v->midIn, b->midIn, sizeof (a.v->midIn)), 0);
    EXPECT_TRUE (allFinite (std::vector<float> (a.v->midIn, a.v->midIn + 256)));
    EXPECT_GT (rms (a.v->midIn, 256), 0.01);
}

// The pending range is a single begin and end, so it cannot skip over samples of another engine.
// When the engine changes, the voice therefore has to render what is pending before it goes on.
TEST (VoiceRenderFm, EngineChangeInsideTheSegmentRendersThePendingSpanFirst)
{
    Played s (engineFm, 64);
    beginSegment (*s.v);
    int sum = s.v->renderVoice (1, 0);
    sum += s.v->renderVoice (99, sum);
    ASSERT_EQ (s.v->fmSpanEnd, 100);

    s.p["engine"] = 0.0f;
    s.v->readParameters (s.p.pointers);
    s.v->renderVoice (156, sum);
    EXPECT_EQ (s.v->fmSpanBegin, s.v->fmSpanEnd) << "nothing pending";
    EXPECT_GT (rms (s.v->midIn, 100), 0.01) << "the FM part was rendered";
    EXPECT_GT (rms (s.v->midIn + 100, 156), 0.01);
    // Each span keeps the gain of the engine that rendered it, even though the change happens in
    // the middle of a segment.
    EXPECT_EQ (s.v->spanEngineGain[0], 1.1846f);
    EXPECT_EQ (s.v->spanEngineGain[100], 1.0f);

    // Back to FM: a new pending span starts where the engine returns.
    s.p["engine"] = 1.0f;
    s.v->readParameters (s.p.pointers);
    beginSegment (*s.v);
    s.v->renderVoice (64, 0);
    s.p["engine"] = 2.0f;
    s.v->readParameters (s.p.pointers);
    s.v->renderVoice (64, 64);
    s.p["engine"] = 1.0f;
    s.v->readParameters (s.p.pointers);
    s.v->renderVoice (64, 128);
    // FM covered 0 to 64 and again 128 to 192. Only the second part is pending, because the first
    // was rendered when the string engine took over at 64.
    EXPECT_EQ (s.v->fmSpanBegin, 128);
    EXPECT_EQ (s.v->fmSpanEnd, 192);
}

// ---------------------------------------------------------------------------------------------
// Ramps that hold what they would write

namespace
{
// Forgets what the voice's ramp arrays are known to hold, so every ramp is written again.
void forgetHeldRamps (SynthVoice& v)
{
    for (HeldRamp* h : { &v.fmFreqHeld, &v.fmFeedbackRampHeld, &v.fmSubLevelHeld, &v.fmNoiseLevelHeld, &v.volumeHeld,
                         &v.panLeftHeld, &v.panRightHeld })
        h->end = 0;
}

// The assertion leaves only this helper, not the calling test. Comparing bits also tells 0 from
// -0, which an ordinary comparison would not.
void expectSameSamples (const float* a, const float* b, int count, const char* what, int segment)
{
    for (int i = 0; i < count; ++i)
        ASSERT_TRUE (sameBits (a[i], b[i])) << what << " segment " << segment << " sample " << i;
}
} // namespace

TEST (VoiceRenderHeldRamps, ARampLeftOutHoldsWhatWritingItWouldGive)
{
    // Controls that hold and that move (the wheel on volume, feedback, sub and pan, a pitch bend),
    // sub and noise on and off, filter 2 on and off; segments of several lengths split into
    // spans. The arrays a voice reads back must equal, bit for bit, those of a voice that
    // writes every ramp.
    struct Case
    {
        const char* name;
        float subLevel, noiseLevel, routing;
        bool wheelMoves, bends;
    };
    const Case cases[] = {
        { "AllStill", 0.0f, 0.0f, 0.0f, false, false },
        { "SubAndNoiseStill", 0.4f, 0.2f, 0.0f, false, false },
        { "WheelMoves", 0.0f, 0.0f, 0.0f, true, false },
        { "WheelMovesWithSubAndSecondFilter", 0.3f, 0.0f, 1.0f, true, false },
        { "PitchBends", 0.0f, 0.3f, 2.0f, false, true },
        { "EverythingMoves", 0.5f, 0.5f, 1.0f, true, true },
    };
    // A length of 0 ends the row. The six rows mix whole segments with split ones and short with
    // long, and 24 segments go through them four times, so a held ramp is met by segments longer
    // and shorter than the one that wrote it.
    const int spans[][3] = { { 32, 0, 0 }, { 1, 31, 0 }, { 5, 20, 7 }, { 32, 0, 0 }, { 256, 0, 0 }, { 3, 29, 0 } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.name);
        Played a (engineFm, 60);
        a.p["subLevel"] = c.subLevel;
        a.p["noiseLevel"] = c.noiseLevel;
        a.p["filterRouting"] = c.routing;
        a.p.route (0, ModMatrix::srcModWheel, ModMatrix::dstVolume, -0.5f);
        a.p.route (1, ModMatrix::srcModWheel, ModMatrix::dstFmFeedback, 0.4f);
        a.p.route (2, ModMatrix::srcModWheel, ModMatrix::dstSubLevel, 0.3f);
        a.p.route (3, ModMatrix::srcModWheel, ModMatrix::dstPan, 0.6f);
        a.start (60);
        // Voice b is the reference. Copied after note on, it differs from a only in having its
        // held ramps forgotten before every span.
        auto b = std::make_unique<SynthVoice> (*a.v);
        for (int segment = 0; segment < 24; ++segment)
        {
            const int* lengths = spans[segment % std::size (spans)];
            // Both voices get the same controls before either renders, so a difference can only
            // come from the ramps that were left out.
            for (SynthVoice* v : { a.v.get(), b.get() })
            {
                // The wheel moves in every third segment and rests between them, so ramps have to
                // be written, then held, then written again. In segment 4 it goes to 0.2, in
                // segment 7 back to 0.
                if (c.wheelMoves && segment % 3 == 1)
                    v->modWheel = 0.05f * static_cast<float> (segment % 7);
                // The bend lasts for one segment in four and then returns to 0, which makes the
                // pitch ramp away and back.
                if (c.bends)
                    v->pitchBend = segment % 4 == 2 ? 0.5f : 0.0f;
                beginSegment (*v);
            }
            int sum = 0;
            for (int k = 0; k < 3 && lengths[k] > 0; ++k)
            {
                // Repeated for each span and not once per segment, because rendering a span marks
                // its ramps as held again.
                forgetHeldRamps (*b);
                const int n = a.v->renderVoice (lengths[k], sum);
                ASSERT_EQ (b->renderVoice (lengths[k], sum), n);
                sum += n;
            }
            expectSameSamples (a.v->fmFreq, b->fmFreq, sum, "fmFreq", segment);
            expectSameSamples (a.v->fmFeedback, b->fmFeedback, sum, "fmFeedback", segment);
            expectSameSamples (a.v->fmSubLevel, b->fmSubLevel, sum, "fmSubLevel", segment);
            expectSameSamples (a.v->fmNoiseLevel, b->fmNoiseLevel, sum, "fmNoiseLevel", segment);
            expectSameSamples (a.v->volumeRamp, b->volumeRamp, sum, "volumeRamp", segment);
            for (int i = 0; i < sum; ++i)
            {
                ASSERT_EQ (a.v->sampleFlags[i], b->sampleFlags[i]) << "segment " << segment << " sample " << i;
                // Without the pan flag the pan ramps are not used, so the two voices may hold
                // different leftovers there. The flags themselves have to match on every sample.
                if ((a.v->sampleFlags[i] & kVoiceFlagPan) == 0)
                    continue;
                ASSERT_TRUE (sameBits (a.v->panLeftRamp[i], b->panLeftRamp[i])) << "segment " << segment << " sample " << i;
                ASSERT_TRUE (sameBits (a.v->panRightRamp[i], b->panRightRamp[i])) << "segment " << segment << " sample " << i;
            }
        }
    }
}
