/*
 * Maps MIDI controllers to parameters and carries their values to the engine or the host. build
 * lays out parallel tables, one entry per parameter, which the other methods address by index.
 * handleLearnEvent either completes an armed binding or applies a bound controller: straight to a
 * part's live value where one exists, otherwise into a pending slot that flushHostWrites later
 * passes to the host.
 */
#include "processor/editing/ParameterRouter.h"

#include "engine/voice/PartParamIndex.h"
#include "params/ParamCatalogue.h"
#include "processor/PluginProcessor.h"

#include <cmath>
#include <limits>

namespace
{
// An empty slot is NaN because every number from 0 to 1 is a valid pending value; it has to be
// tested with isnan, as NaN compares unequal even to itself.
constexpr float kNothingPending = std::numeric_limits<float>::quiet_NaN();
}

ParameterRouter::ParameterRouter()
{
    for (auto& entry : learnTable)
        entry.store (-1, std::memory_order_relaxed);
}

void ParameterRouter::build (OrvexSynthAudioProcessor& processor, const Callbacks& newCallbacks)
{
    if (built)
        return;
    callbacks = newCallbacks;
    partCount = OrvexSynthAudioProcessor::kNumParts;

    for (auto* parameter : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (ranged == nullptr || ranged->getParameterID().isEmpty())
            continue;
        parameters.push_back (ranged);
        identifiers.push_back (ranged->getParameterID());
        // These parameters get a full row of null pointers, which keeps the rows aligned with the
        // parameter index and sends their controllers down the host path.
        partValuePointers.insert (partValuePointers.end(), (size_t) partCount, nullptr);
        ranges.push_back (ranged->getNormalisableRange());
    }

    for (const auto& identifier : patchParamIds())
    {
        auto* definition = processor.findPatchParam (identifier);
        std::vector<float*> pointers;
        for (int part = 0; part < partCount; ++part)
            if (auto* engine = processor.getPartEngine (part))
                if (auto* value = engine->paramIndex.valueFor (identifier.toStdString()))
                    pointers.push_back (value);
        // Accepted only when each part supplied an address; a shorter row would shift the rows of
        // all later parameters.
        if (definition == nullptr || (int) pointers.size() != partCount)
            continue;
        parameters.push_back (definition);
        identifiers.push_back (identifier);
        partValuePointers.insert (partValuePointers.end(), pointers.begin(), pointers.end());
        ranges.push_back (definition->getNormalisableRange());
    }

    // Sized by the finished parameter list, so it has to come after both loops.
    pendingHostValues.reset (new std::atomic<float>[parameters.size()]);
    for (size_t i = 0; i < parameters.size(); ++i)
        pendingHostValues[i].store (kNothingPending, std::memory_order_relaxed);

    const int edited = processor.getEditedPart();
    learnPart.store (edited < 0 ? 0 : juce::jmin (edited, partCount - 1));
    built = true;
    ++buildCount;
}

int ParameterRouter::indexOf (const juce::String& identifier) const
{
    for (size_t i = 0; i < identifiers.size(); ++i)
        if (identifiers[i] == identifier)
            return (int) i;
    return -1;
}

void ParameterRouter::clearBindings (const juce::String& identifier)
{
    const int index = indexOf (identifier);
    if (index < 0)
        return;
    for (auto& entry : learnTable)
    {
        // Reset for each entry, because a failed exchange overwrites it with the value found. An
        // entry that meanwhile went to another parameter is left alone.
        int expected = index;
        entry.compare_exchange_strong (expected, -1);
    }
}

juce::String ParameterRouter::getPendingLearnParamId() const
{
    const int index = pendingLearn.load();
    return index >= 0 && index < size() ? identifiers[(size_t) index] : juce::String();
}

int ParameterRouter::bindingOf (int controller) const noexcept
{
    return controller >= 0 && controller < kControllers ? learnTable[(size_t) controller].load() : -1;
}

void ParameterRouter::bind (int controller, int parameterIndex) noexcept
{
    if (controller >= 0 && controller < kControllers)
        learnTable[(size_t) controller].store (parameterIndex);
}

juce::Array<int> ParameterRouter::controllersBoundTo (const juce::String& identifier) const
{
    juce::Array<int> controllers;
    const int index = indexOf (identifier);
    // The index test matters: an unknown identifier gives -1, which would match every unbound
    // controller.
    for (int c = 0; index >= 0 && c < kControllers; ++c)
        if (learnTable[(size_t) c].load() == index)
            controllers.add (c);
    return controllers;
}

void ParameterRouter::handleLearnEvent (int controller, int value) noexcept
{
    if (controller < 0 || controller >= kControllers)
        return;

    // While a parameter is armed, the event only makes the binding and its value is dropped; the
    // next event from that controller moves the parameter.
    const int armed = pendingLearn.load();
    if (armed != -1)
    {
        // One controller per parameter: the armed parameter leaves any controller it had.
        for (auto& entry : learnTable)
        {
            int expected = armed;
            entry.compare_exchange_strong (expected, -1);
        }
        learnTable[(size_t) controller].store (armed);
        pendingLearn.store (-1);
        return;
    }

    const int index = learnTable[(size_t) controller].load();
    if (index < 0 || index >= size())
        return;

    const float n = juce::jlimit (0.0f, 1.0f, (float) value / 127.0f);
    const int part = juce::jlimit (0, partCount - 1, learnPart.load (std::memory_order_relaxed));
    // One row of partCount pointers per parameter: with 16 parts, index 3 and part 2 give element
    // 50.
    float* live = partValuePointers[(size_t) index * (size_t) partCount + (size_t) part];
    if (live != nullptr)
    {
        const auto& range = ranges[(size_t) index];
        // The controller value becomes a real value here: 127 gives n = 1, the top of the range,
        // before snapping to a legal step.
        const float r = range.snapToLegalValue (range.convertFrom0to1 (n));
        // Called before the store, so the live value is still the old one during the callback.
        if (callbacks.targetChanged != nullptr)
            callbacks.targetChanged (callbacks.context, part, live, r);
        const float old = loadLiveValue (live);
        storeLiveValue (live, r);
        // A repeated controller value leaves the revision alone and reports no edit.
        if (old != r)
        {
            if (callbacks.revision != nullptr)
                callbacks.revision->fetch_add (1);
            if (callbacks.stateEdited != nullptr)
                callbacks.stateEdited (callbacks.context);
        }
        return;
    }

    // A newer value replaces one not yet flushed, so the host gets only the latest. The value goes
    // in before the flag, whose release store pairs with the acquire in flushHostWrites.
    pendingHostValues[(size_t) index].store (n, std::memory_order_relaxed);
    hostWritesPending.store (true, std::memory_order_release);
}

void ParameterRouter::flushHostWrites()
{
    // The flag is cleared before the slots are read, so a value that arrives during the scan
    // raises it again for the next call.
    if (! hostWritesPending.exchange (false, std::memory_order_acquire))
        return;
    for (size_t i = 0; i < parameters.size(); ++i)
    {
        // Taking the value and emptying the slot in one exchange keeps a value stored at the same
        // moment from being wiped unread.
        const float n = pendingHostValues[i].exchange (kNothingPending, std::memory_order_relaxed);
        if (std::isnan (n))
            continue;
        auto* parameter = parameters[i];
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (n);
        parameter->endChangeGesture();
    }
}
