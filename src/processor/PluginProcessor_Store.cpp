// The part parameter store: scoped edits under the part lock, publication, the audio-thread
// liveness test and the state status.

#include "processor/PluginProcessor.h"

// Parameter edits to a part run inside a scope that holds partLock from constructor to destructor.
// Scopes on one part nest through a depth count: the outermost opens the edit buffer and, on
// closing, publishes it if anything was written. Writes go through pointers cached in the part's
// edit record, so they land only while an edit is open. After publication the audio thread takes
// the values, or the closing thread does when no recent block shows that thread running.
ScopedPartEdit::ScopedPartEdit (OrvexSynthAudioProcessor& owner, int editedPart)
    : processor (owner), part (editedPart)
{
    processor.partLock.enter();
    if (part >= 0 && part < OrvexSynthAudioProcessor::kNumParts)
        processor.openPartEdit (part);
}

ScopedPartEdit::~ScopedPartEdit()
{
    // The edit closes before the lock is released, so publication still happens under partLock. An
    // out-of-range part holds the lock but has no edit to close.
    if (part >= 0 && part < OrvexSynthAudioProcessor::kNumParts)
        processor.closePartEdit (part);
    processor.partLock.exit();
}

void OrvexSynthAudioProcessor::openPartEdit (int part)
{
    auto& record = editRecords[(size_t) part];
    // A nested scope only deepens the count; it keeps the open buffer and the changed flag, so its
    // writes join the outer edit.
    if (record.depth.load() != 0)
    {
        record.depth.fetch_add (1);
        return;
    }
    auto& buffers = partEngines[(size_t) part]->paramBuffers;
    buffers.openEdit();
    record.editValues = buffers.editValues();
    record.editDirty = buffers.editDirty();
    record.changed = false;
    record.ownerThread.store (juce::Thread::getCurrentThreadId());
    record.depth.fetch_add (1);
}

void OrvexSynthAudioProcessor::closePartEdit (int part)
{
    auto& record = editRecords[(size_t) part];
    if (record.depth.load() != 1)
    {
        record.depth.fetch_sub (1);
        return;
    }

    const bool changed = record.changed;
    record.changed = false;
    auto& buffers = partEngines[(size_t) part]->paramBuffers;
    // Quick controls linked to a written column follow the edit at once.
    if (changed && ! buffers.swapPending() && record.editValues != nullptr)
        onPartBufferPublished (&publishContexts[(size_t) part], record.editValues, record.editDirty, buffers.columnCount);

    record.depth.store (0, std::memory_order_release);
    record.editValues = nullptr;
    record.editDirty = nullptr;
    record.ownerThread.store (nullptr);

    // An edit that wrote nothing publishes nothing and leaves processorRevision as it was.
    if (changed)
        commitPartEdit (part);
}

void OrvexSynthAudioProcessor::writeEditValue (int part, int column, float value)
{
    if (part < 0 || part >= kNumParts)
        return;
    auto& record = editRecords[(size_t) part];
    if (record.editValues == nullptr || column < 0 || column >= partEngines[(size_t) part]->paramBuffers.columnCount)
        return;
    record.editValues[column] = value;
    record.editDirty[column] = 1;
    record.changed = true;
}

void OrvexSynthAudioProcessor::commitPartEdit (int part)
{
    if (part < 0 || part >= kNumParts)
        return;
    auto& engine = *partEngines[(size_t) part];
    engine.paramBuffers.publish();
    processorRevision.fetch_add (1);
    if (! isAudioThreadAlive())
        engine.paramBuffers.consumePublished (engine.paramIndex.values.data(), kPartParamCount);
}

bool OrvexSynthAudioProcessor::isAudioThreadAlive() const noexcept
{
    const uint32_t last = lastBlockTick.load();
    if (! prepared.load() || isSuspended() || last == 0)
        return false;
    const double rate = preparedSampleRate.load();
    const int blockSize = preparedBlockSize.load();
    const double blockMs = rate > 0.0 && blockSize > 0 ? blockSize * 1000.0 / rate : 0.0;
    // Four block lengths, held between 250 and 2000 ms: 512 samples at 48000 Hz last 10.7 ms, and
    // with no longer measured interval the limit is 250 ms.
    const double limit = juce::jmin (2000.0, juce::jmax (250.0, 4.0 * juce::jmax (blockMs, (double) blockIntervalPeakMs.load())));
    // The unsigned subtraction stays right when the millisecond counter wraps.
    return (double) (uint32_t) (juce::Time::getMillisecondCounter() - last) <= limit;
}

int OrvexSynthAudioProcessor::markStateEdited() noexcept
{
    int found = stateStatus.load();
    // A failed exchange reloads found, so a status that another thread raises to stateDefaultSound
    // or above meanwhile is kept. The caller gets the status from before the change.
    while (found < stateDefaultSound && ! stateStatus.compare_exchange_weak (found, stateEdited))
    {
    }
    return found;
}

int OrvexSynthAudioProcessor::markStateEditedCallback (void* context)
{
    return static_cast<OrvexSynthAudioProcessor*> (context)->markStateEdited();
}

void OrvexSynthAudioProcessor::onPartBufferPublished (void* context, const float* values, const uint8_t* dirty, int32_t count)
{
    const auto* publish = static_cast<const PublishContext*> (context);
    if (publish == nullptr || values == nullptr || publish->part < 0 || publish->part >= kNumParts)
        return;
    auto& processor = *publish->processor;
    for (int slot = 0; slot < kQuickControls; ++slot)
    {
        auto& entry = processor.getQuickControl (publish->part, slot);
        const int column = entry.column.load();
        if (! entry.active.load() || entry.qcValue == nullptr || column < 0 || column >= count)
            continue;
        // Without dirty flags every linked column counts as written.
        if (dirty == nullptr || dirty[column] != 0)
            entry.setFromTarget (values[column]);
    }
}
