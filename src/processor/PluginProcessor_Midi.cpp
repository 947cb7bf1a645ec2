// MIDI input of the parts: each part takes the events of its channel, runs its arpeggiator and
// queues part events for its render steps; dispatchPartEvent applies one event to the part.

#include "processor/PluginProcessor.h"

#include <limits>

// The arpeggiator's notes reach the voices unchanged, above 127 too.
static_assert (Arpeggiator::kHighestNote <= std::numeric_limits<decltype (PartEvent::note)>::max());

namespace
{
// Channel 1, and the 0 that takePartMidi gives to system messages, are not members, so their
// events keep the part-wide types.
bool isMemberChannel (const PartRenderJob& job, int channel) noexcept
{
    return job.mpe && channel >= 2 && channel <= 16;
}

// Joins two 7-bit halves, low byte first, and scales them to -1 up to just under 1. Bytes 0x00
// 0x40 give 8192, the centre, and so 0. It reads data[2], so the caller must have checked for
// three bytes.
float bendOf (const uint8_t* data) noexcept
{
    const int value = ((data[2] & 0x7f) << 7) | (data[1] & 0x7f);
    return (float) (value - 8192) / 8192.0f;
}
} // namespace

// With dispatchNow the event reaches the engine before this returns. Otherwise it is appended in
// arrival order, and once kMaxEvents are waiting further events are dropped rather than written
// past the array.
void OrvexSynthAudioProcessor::queuePartEvent (PartRenderJob& job, const PartEvent& event) noexcept
{
    if (job.dispatchNow)
        dispatchPartEvent (*job.engine, event);
    else if (job.eventCount < PartRenderJob::kMaxEvents)
        job.events[job.eventCount++] = event;
}

void OrvexSynthAudioProcessor::takePartMidi (PartRenderJob& job, const uint8_t* data, int size) noexcept
{
    if (size < 1)
        return;
    const int status = data[0];
    // The low nibble counts from 0, so status 0x93 is channel 4. System messages from 0xf0 up
    // carry no channel and get 0.
    const int channel = status < 0xf0 ? (status & 0x0f) + 1 : 0;
    // In MPE mode part 0 takes every channel and the other parts take nothing. Otherwise the part
    // with index 2 listens to channel 3 alone, and system messages go to part 0, where no kind
    // below matches them.
    if (job.mpe ? job.partIndex != 0 : (channel == 0 ? job.partIndex != 0 : channel != job.partIndex + 1))
        return;

    auto& arp = arpeggiators[(size_t) job.partIndex];
    const auto ch = (uint8_t) channel;
    const bool member = isMemberChannel (job, channel);
    const int kind = status & 0xf0;
    const int d1 = size > 1 ? data[1] & 0x7f : 0;
    const int d2 = size > 2 ? data[2] & 0x7f : 0;

    // A note-on with velocity 0 means note-off in MIDI, so it fails this test and is handled by
    // the next branch.
    if (kind == 0x90 && d2 > 0 && size >= 3)
    {
        // The pedal is read once, as the note starts: velocity 127 gives 1.0, or 0.6 with the
        // pedal down. The flag belongs to the processor, so a pedal received by one part softens
        // the new notes of all of them.
        const float velocity = (float) d2 / 127.0f * (softPedalDown.load() ? 0.6f : 1.0f);
        // With the arpeggiator on, a key only changes its held keys; the notes themselves are
        // queued by processPartEvents.
        if (job.arpOn)
            arp.press (d1, velocity);
        else
            queuePartEvent (job, { member ? PartEvent::mpeNoteOn : PartEvent::noteOn, ch, (uint16_t) d1, velocity });
        return;
    }
    if ((kind == 0x80 || kind == 0x90) && size >= 3)
    {
        if (job.arpOn)
            arp.releaseKey (d1);
        else
            queuePartEvent (job, { member ? PartEvent::mpeNoteOff : PartEvent::noteOff, ch, (uint16_t) d1, 0.0f });
        return;
    }
    if (kind == 0xe0 && size >= 3)
    {
        const float bend = bendOf (data);
        // A full bend spans 48 on a member channel and the part's own range elsewhere. Bytes 0x00
        // 0x60 give 12288, a bend of 0.5, and so 24 on a member channel.
        queuePartEvent (job, member ? PartEvent { PartEvent::mpePitchBend, ch, 0, bend * 48.0f }
                                    : PartEvent { PartEvent::pitchBend, ch, 0, bend * job.pitchBendRange });
        return;
    }
    if (kind == 0xd0 && size >= 2)
    {
        queuePartEvent (job, { member ? PartEvent::mpePressure : PartEvent::pressure, ch, 0, (float) d1 / 127.0f });
        return;
    }
    // Key pressure names its key, so one event type serves member and other channels alike.
    if (kind == 0xa0 && size >= 3)
    {
        queuePartEvent (job, { PartEvent::polyPressure, ch, (uint16_t) d1, (float) d2 / 127.0f });
        return;
    }
    // Only complete control changes go on from here; program changes and system messages end at
    // this return.
    if (kind != 0xb0 || size < 3)
        return;

    const float x = (float) d2;
    switch (d1)
    {
        case 120:
        case 123:
            // The held keys are dropped even while the arpeggiator is off, so that it cannot go on
            // playing from them after the voices were told to stop.
            arp.clearHeld();
            queuePartEvent (job, { d1 == 120 ? PartEvent::allSoundOff : PartEvent::allNotesOff, ch, 0, 0.0f });
            return; // not offered to MIDI learn
        case 1: queuePartEvent (job, { PartEvent::modWheel, ch, 0, x / 127.0f }); break;
        // Volume and expression are stored at once in the processor instead of being queued, so
        // they are not tied to a render step of the part.
        case 7: volumeCcGain.exchange (x / 127.0f); break;
        case 11: expressionCcGain.exchange (x / 127.0f); break;
        // Pedals are switches: 63 is up, 64 is down.
        case 64: queuePartEvent (job, { PartEvent::sustain, ch, 0, d2 >= 64 ? 1.0f : 0.0f }); break;
        case 66: queuePartEvent (job, { PartEvent::sostenuto, ch, 0, d2 >= 64 ? 1.0f : 0.0f }); break;
        case 67: softPedalDown.exchange (d2 >= 64); break;
        case 74: queuePartEvent (job, { member ? PartEvent::mpeTimbre : PartEvent::timbre, ch, 0, x / 127.0f }); break;
        case 121:
            // On a member channel the reset stays within that channel. Elsewhere it also returns
            // expression to full and lifts the soft pedal, while the volume gain keeps its value.
            if (member)
                queuePartEvent (job, { PartEvent::mpeResetControllers, ch, 0, 0.0f });
            else
            {
                queuePartEvent (job, { PartEvent::resetControllers, ch, 0, 0.0f });
                expressionCcGain.exchange (1.0f);
                softPedalDown.exchange (false);
            }
            break;
        default: break;
    }
    // A controller with a fixed use above can drive a learned parameter as well. Its value travels
    // as the raw 0 to 127, not scaled to 1.
    if (parameterRouter.wantsController (d1))
        queuePartEvent (job, { PartEvent::learnedController, ch, (uint16_t) d1, x });
}

// Takes what is due at the cursor and returns how many samples may be rendered before the next
// event. With the cursor at 100, a subBlock of 64 and the next message at 130, the result is 30,
// provided the block and the arpeggiator allow as much.
int OrvexSynthAudioProcessor::processPartEvents (PartRenderJob& job) noexcept
{
    for (; job.midiNext != job.midiEnd; ++job.midiNext)
    {
        const auto message = *job.midiNext;
        // The iterator stays on this message, so a later call takes it once the cursor has reached
        // it. This relies on messages sorted by position.
        if (message.samplePosition > job.cursor)
            break;
        takePartMidi (job, message.data, message.numBytes);
    }

    auto& arp = arpeggiators[(size_t) job.partIndex];
    bool stepped = false;
    if (job.arpOn)
    {
        Arpeggiator::Emitted emitted[2];
        // Read before step(), so it tells whether the arpeggiator was running when this step
        // began.
        stepped = arp.active && arp.heldCount > 0;
        const int count = arp.step (emitted);
        for (int i = 0; i < count; ++i)
            queuePartEvent (job, emitted[i].on ? PartEvent { PartEvent::noteOn, 0, (uint16_t) emitted[i].note, emitted[i].velocity }
                                               : PartEvent { PartEvent::noteOff, 0, (uint16_t) emitted[i].note, 0.0f });
    }

    int length = juce::jmin (job.subBlock, job.numSamples - job.cursor);
    if (job.midiNext != job.midiEnd)
        length = juce::jmin (length, juce::jmax (1, (*job.midiNext).samplePosition - job.cursor));
    if (job.arpOn)
    {
        const int untilArp = arp.samplesToNextEvent();
        // The step ends where the arpeggiator's next event falls, so that event comes at the start
        // of a later step. Zero or less sets no limit.
        if (untilArp > 0)
            length = juce::jmin (length, untilArp);
        // Moves the arpeggiator's clock on by the samples about to be rendered, which is why it
        // must follow the last shortening of length.
        if (stepped)
            arp.skip (length);
    }
    // Never 0, so a caller that adds the result to its cursor always moves forward.
    return juce::jmax (1, length);
}

void OrvexSynthAudioProcessor::dispatchPartEvent (PartEngine& engine, const PartEvent& e) noexcept
{
    auto& pool = engine.pool;
    // Events count channels from 1, the pool from 0. Part-wide bend, pressure and timbre pass -1
    // in place of a channel.
    const int channel = (int) e.channel - 1;
    switch (e.type)
    {
        case PartEvent::noteOn:
            if (engine.assigned.load (std::memory_order_relaxed) == 0)
                break;   // an emptied part fading out starts nothing
            // Makes room before the note starts, while the count does not yet include it.
            applyVoiceLimit();
            pool.noteOn (e.note, e.value);
            break;
        case PartEvent::mpeNoteOn:
            if (engine.assigned.load (std::memory_order_relaxed) == 0)
                break;
            applyVoiceLimit();
            pool.channelNoteOn (channel, e.note, e.value);
            break;
        case PartEvent::noteOff: pool.noteOff (e.note); break;
        case PartEvent::mpeNoteOff: pool.channelNoteOff (channel, e.note); break;
        case PartEvent::allSoundOff: pool.soundOff(); break;
        case PartEvent::allNotesOff: pool.allNotesOff(); break;
        case PartEvent::mpePitchBend: pool.setPitchBend (channel, e.value); break;
        case PartEvent::pitchBend: pool.setPitchBend (-1, e.value); break;
        case PartEvent::mpePressure: pool.setPressure (channel, juce::jlimit (0.0f, 1.0f, e.value)); break;
        case PartEvent::pressure: pool.setPressure (-1, juce::jlimit (0.0f, 1.0f, e.value)); break;
        case PartEvent::polyPressure: pool.setPolyPressure (e.note, juce::jlimit (0.0f, 1.0f, e.value)); break;
        case PartEvent::modWheel: pool.setModWheel (juce::jlimit (0.0f, 1.0f, e.value)); break;
        case PartEvent::sustain: pool.setSustain (e.value); break;
        case PartEvent::sostenuto: pool.setSostenuto (e.value); break;
        case PartEvent::mpeResetControllers: pool.resetChannelControllers (channel); break;
        case PartEvent::resetControllers: pool.resetControllers(); break;
        case PartEvent::mpeTimbre: pool.setSlide (channel, juce::jlimit (0.0f, 1.0f, e.value)); break;
        case PartEvent::timbre: pool.setSlide (-1, juce::jlimit (0.0f, 1.0f, e.value)); break;
        case PartEvent::learnedController:
            // The note field doubles as controller number here. It is wide enough for arpeggiator
            // notes above 127, so the range is checked before the router gets it.
            if (e.note <= 127)
                parameterRouter.handleLearnEvent (e.note, (int) e.value);
            break;
        default: break;
    }
}

// Holds the limit across all parts together, removing at most one voice per call. Parts without a
// sound, including those fading out, are neither counted nor robbed.
void OrvexSynthAudioProcessor::applyVoiceLimit() noexcept
{
    int total = 0;
    for (auto& engine : partEngines)
        if (engine->assigned.load (std::memory_order_relaxed) != 0)
            total += engine->pool.activeVoiceCount();
    // With a limit of 32, a total of 31 returns here, while 32 gives up one voice so that the
    // coming one fits.
    if (total < maxVoices.load (std::memory_order_relaxed))
        return;

    // The victim: the part with the most sounding voices; a tie goes to the older oldest voice,
    // then to the lower part.
    PartEngine* victim = nullptr;
    int victimCount = 0;
    uint64_t victimOldest = 0;
    for (auto& engine : partEngines)
    {
        if (engine->assigned.load (std::memory_order_relaxed) == 0)
            continue;
        const int count = engine->pool.activeVoiceCount();
        if (count == 0)
            continue;
        // A smaller value counts as older. Of parts with 5, 7 and 7 voices whose oldest are 10, 40
        // and 25, the third is chosen.
        const uint64_t oldest = engine->pool.oldestActiveAge();
        if (victim == nullptr || count > victimCount || (count == victimCount && oldest < victimOldest))
        {
            victim = engine.get();
            victimCount = count;
            victimOldest = oldest;
        }
    }
    // No victim is found when the limit is 0 and nothing sounds.
    if (victim != nullptr)
        victim->pool.killVoiceWithAge (victimOldest);
}
