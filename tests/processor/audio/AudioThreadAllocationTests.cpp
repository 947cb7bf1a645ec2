// Nothing allocates or locks on the audio thread or a part worker while a block of notes plays, nor
// when the host changes its rate between blocks: the program counts every allocation and mutex
// lock made by those threads while it watches.
// (The keyboard state's lock, taken once per block, is the one lock the audio thread may take.)

#include "processor/PluginProcessor.h"
#include "common/TemporaryHome.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>

extern "C" void* __libc_malloc (size_t);
extern "C" void* __libc_calloc (size_t, size_t);
extern "C" void* __libc_realloc (void*, size_t);
extern "C" void __libc_free (void*);

namespace
{
std::atomic<bool> watching { false };
std::atomic<int> allocations { 0 };
std::atomic<int> workerLocks { 0 };
std::atomic<int> audioLocks { 0 };
thread_local bool isAudioThread = false;

bool isPartWorker()
{
    char name[32] {};
    pthread_getname_np (pthread_self(), name, sizeof (name));
    return std::strncmp (name, "OX4 part worker", 15) == 0;
}

void noteAllocation()
{
    if (watching.load (std::memory_order_relaxed) && (isAudioThread || isPartWorker()))
        allocations.fetch_add (1);
}
} // namespace

extern "C" void* malloc (size_t size)
{
    noteAllocation();
    return __libc_malloc (size);
}

extern "C" void* calloc (size_t count, size_t size)
{
    noteAllocation();
    return __libc_calloc (count, size);
}

extern "C" void* realloc (void* p, size_t size)
{
    noteAllocation();
    return __libc_realloc (p, size);
}

extern "C" void free (void* p)
{
    __libc_free (p);
}

void* operator new (size_t size)
{
    noteAllocation();
    if (void* p = __libc_malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (size_t size)
{
    return operator new (size);
}

void operator delete (void* p) noexcept { __libc_free (p); }
void operator delete[] (void* p) noexcept { __libc_free (p); }
void operator delete (void* p, size_t) noexcept { __libc_free (p); }
void operator delete[] (void* p, size_t) noexcept { __libc_free (p); }

extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    using Lock = int (*) (pthread_mutex_t*);
    static const Lock real = reinterpret_cast<Lock> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));
    if (watching.load (std::memory_order_relaxed))
    {
        if (isAudioThread)
            audioLocks.fetch_add (1);
        else if (isPartWorker())
            workerLocks.fetch_add (1);
    }
    return real (mutex);
}

namespace
{
// A processor with sixteen parts of the init sound, each changed by the test, prepared at a rate,
// and the buffers of the blocks it plays.
class AudioThreadAllocation : public ::testing::Test
{
protected:
    const TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI gui;
    OrvexSynthAudioProcessor processor;
    juce::AudioBuffer<float> buffer { 2, 256 };
    juce::MidiBuffer midi;

    void prepare (double rate, const std::function<void (int part)>& changePart)
    {
        for (int part = 0; part < 16; ++part)
        {
            processor.loadInitSound (part);
            changePart (part);
        }
        processor.setPlayConfigDetails (0, 2, rate, 256);
        processor.prepareToPlay (rate, 256);
        midi.ensureSize (4096);
    }
};

TEST_F (AudioThreadAllocation, ABlockOfNotesAllocatesAndLocksNothing)
{
    processor.setMulticore (true);
    prepare (48000.0, [this] (int part)
             {
                 processor.setPartParam (part, "polyVoices", 3.0f);
                 processor.setPartParam (part, "arpEnabled", part % 4 == 0 ? 1.0f : 0.0f);
             });
    const auto block = [&] (int b)
    {
        midi.clear();
        for (int part = 0; part < 16; ++part)
        {
            midi.addEvent (juce::MidiMessage::noteOn (part + 1, 40 + (b * 7 + part) % 40, (juce::uint8) 100), (b * 13 + part * 5) % 256);
            midi.addEvent (juce::MidiMessage::controllerEvent (part + 1, 1, b % 128), 100);
            if (b > 2)
                midi.addEvent (juce::MidiMessage::noteOff (part + 1, 40 + ((b - 3) * 7 + part) % 40), 200);
        }
        processor.processBlock (buffer, midi);
    };

    // The counters see what the instrument's code does: a string and a framework lock count.
    isAudioThread = true;
    watching = true;
    {
        juce::String text ("counted allocation");
        text << " grows";
        juce::CriticalSection lock;
        const juce::ScopedLock scope (lock);
    }
    watching = false;
    EXPECT_GT (allocations.exchange (0), 0);
    EXPECT_EQ (audioLocks.exchange (0), 1);

    for (int b = 0; b < 4; ++b)
        block (b);

    constexpr int kWatchedBlocks = 40;
    watching = true;
    for (int b = 4; b < 4 + kWatchedBlocks; ++b)
        block (b);
    watching = false;
    isAudioThread = false;

    EXPECT_GT (processor.getWorkerCount(), 0);
    EXPECT_EQ (allocations.load(), 0);
    EXPECT_EQ (workerLocks.load(), 0);
    EXPECT_LE (audioLocks.load(), kWatchedBlocks) << "only the keyboard state's lock, once per block";
    processor.releaseResources();
}

// The block that sees a new host rate prepares every voice for it on the audio thread: the storage
// reserved at the first preparation must hold the longest string of any rate up to 192 kHz.
TEST_F (AudioThreadAllocation, ARateChangeBetweenBlocksAllocatesNothing)
{
    // The string, whose delay line grows with the rate.
    prepare (44100.0, [this] (int part) { processor.setPartParam (part, "engine", 2.0f); });
    const auto play = [&] (int blocks)
    {
        for (int b = 0; b < blocks; ++b)
        {
            midi.clear();
            for (int part = 0; part < 16; ++part)
                midi.addEvent (juce::MidiMessage::noteOn (part + 1, 24 + (b + part) % 12, (juce::uint8) 100), b % 256);
            processor.processBlock (buffer, midi);
        }
    };
    play (4);

    isAudioThread = true;
    for (double rate : { 192000.0, 22050.0, 96000.0 })
    {
        processor.setRateAndBufferSizeDetails (rate, 256);
        watching = true;
        play (4);
        watching = false;
        EXPECT_EQ (allocations.exchange (0), 0) << rate << " Hz";
        EXPECT_EQ (processor.getPartEngine (0)->pool.voices[0].ks.lineLength, (int) std::ceil (rate / 20.0) + 8) << rate << " Hz";
    }
    isAudioThread = false;
    audioLocks = 0;
    workerLocks = 0;
    processor.releaseResources();
}
} // namespace
