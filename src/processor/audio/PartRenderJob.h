#pragma once

#include "fx/chain/FxChain.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

struct PartEngine;

// One queued event of a part, made from the part's MIDI or its arpeggiator.
struct PartEvent
{
    enum Type : uint8_t
    {
        noteOn = 0,
        mpeNoteOn = 1,
        noteOff = 2,
        mpeNoteOff = 3,
        allSoundOff = 4,
        allNotesOff = 5,
        mpePitchBend = 6,
        pitchBend = 7,
        mpePressure = 8,
        pressure = 9,
        polyPressure = 10,
        modWheel = 11,
        sustain = 12,
        sostenuto = 13,
        mpeResetControllers = 14,
        resetControllers = 15,
        mpeTimbre = 16,
        timbre = 17,
        learnedController = 18
    };

    uint8_t type = noteOn;
    uint8_t channel = 0;   // 1..16; 0 for arpeggiator notes
    uint16_t note = 0;     // key, or the controller number of a learned controller
    float value = 0.0f;

    // Events that touch more than one part (the voice limit, MIDI learn): applied on the audio
    // thread between parallel render phases.
    bool isGlobal() const noexcept { return type == noteOn || type == mpeNoteOn || type == learnedController; }
};

// One render step of a part within a scheduling pass.
struct PartSegment
{
    int32_t length = 0;
    int32_t firstEvent = 0;
    int32_t endEvent = 0;
    int32_t blockSegment = 0;
    bool hasGlobalEvents = false;
};

// One step of the block plan: the parts that start a render step there.
struct BlockSegment
{
    int32_t partCount = 0;
    bool hasGlobalEvents = false;
    int8_t parts[16] {};
};

// What one part renders in one block: filled by the block's part configuration, planned by the
// scheduler, read by the part's events, render steps and output stage.
struct PartRenderJob
{
    static constexpr int kMaxSegments = 256;
    static constexpr int kMaxEvents = 256;
    static constexpr int kMaxStep = 256;

    PartEngine* engine = nullptr;
    int partIndex = 0;
    bool scheduled = false;
    bool mixed = false;
    int numSamples = 0;
    int written = 0;
    int renderLength = 0;
    int subBlock = 32;
    float leftGain = 1.0f;
    float rightGain = 1.0f;
    float peak = 0.0f;
    bool arpOn = false;
    bool mpe = false;
    float pitchBendRange = 2.0f;
    float width = 1.0f;
    float outputGain = 1.0f;
    bool presetRestart = false;
    FxChainContext fx;
    juce::MidiBufferIterator midiNext {};
    juce::MidiBufferIterator midiEnd {};
    float* outLeft = nullptr;
    float* outRight = nullptr;
    float voiceMix[2][kMaxStep] {};
    int cursor = 0;
    bool dispatchNow = false;
    int segmentCount = 0;
    int currentSegment = 0;
    int eventCount = 0;
    PartSegment segments[kMaxSegments] {};
    PartEvent events[kMaxEvents] {};
};
