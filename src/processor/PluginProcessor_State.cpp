// The plug-in state the host keeps in its project: writing it, reading it back (with the
// version migration) and reporting a state that cannot be opened.

#include "processor/PluginProcessor.h"

#include "params/ParamCatalogue.h"
#include "processor/persistence/PluginState.h"

#include <algorithm>

namespace
{
constexpr int kMaxConsistentReads = 100;
}

void OrvexSynthAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    std::unique_ptr<juce::XmlElement> xml;
    {
        // copyState flushes the host parameters into the tree and copies it under the tree's lock.
        xml = parameters.copyState().createXml();
    }
    if (xml == nullptr)
        return;
    xml->setAttribute ("stateVersion", OX4State::kStateVersion);
    xml->setAttribute ("maxVoices", maxVoices.load());

    auto* learn = xml->createNewChildElement ("MidiLearn");
    for (int controller = 0; controller < ParameterRouter::kControllers; ++controller)
    {
        const int index = parameterRouter.bindingOf (controller);
        if ((unsigned) index < (unsigned) parameterRouter.size())
        {
            auto* binding = learn->createNewChildElement ("Binding");
            binding->setAttribute ("cc", controller);
            binding->setAttribute ("param", parameterRouter.identifierAt (index));
        }
    }

    const int edited = editedPart.load();
    const auto editedPrompt = lastPromptSlots.get (edited);
    const auto editedName = presetNameSlots.get (edited);
    if (editedPrompt.isNotEmpty())
        xml->setAttribute ("lastPrompt", editedPrompt);
    if (editedName.isNotEmpty())
        xml->setAttribute ("presetName", editedName);

    {
        const juce::ScopedLock lock (partLock);
        auto* parts = xml->createNewChildElement ("parts");
        parts->setAttribute ("edited", edited);
        const auto identifiers = patchParamIds();
        std::vector<float> values;
        for (int part = 0; part < kNumParts; ++part)
        {
            auto& engine = *partEngines[(size_t) part];
            auto* element = parts->createNewChildElement ("part");
            element->setAttribute ("index", part);
            element->setAttribute ("assigned", engine.assigned.load() != 0 ? 1 : 0);
            const auto prompt = lastPromptSlots.get (part);
            const auto name = presetNameSlots.get (part);
            if (prompt.isNotEmpty())
                element->setAttribute ("lastPrompt", prompt);
            if (name.isNotEmpty())
                element->setAttribute ("presetName", name);

            // One consistent reading: repeated while a publication lands in the middle of it.
            const int count = engine.paramBuffers.columnCount;
            values.assign ((size_t) count, 0.0f);
            for (int reading = 0; reading < kMaxConsistentReads; ++reading)
            {
                const int revision = engine.paramBuffers.revision.load();
                for (int column = 0; column < count; ++column)
                    values[(size_t) column] = getPartParam (part, column, 0.0f);
                if (engine.paramBuffers.revision.load() == revision)
                    break;
            }

            for (const auto& identifier : identifiers)
            {
                const int column = engine.paramIndex.columnOf (identifier.toStdString());
                const float value = column >= 0 && column < count ? values[(size_t) column] : 0.0f;
                element->setAttribute (identifier, (double) value);
            }
        }
    }

    copyXmlToBinary (*xml, destData);
}

void OrvexSynthAudioProcessor::setStateOpenError (const juce::String& reason)
{
    logOpenError ("state", reason);
    int expected = stateFresh;
    stateStatus.compare_exchange_strong (expected, stateOpenFailed);
}

void OrvexSynthAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const juce::ScopedLock stateScope (stateLock);

    auto xml = OX4State::unwrapEnvelope (data, sizeInBytes);
    if (xml == nullptr)
    {
        setStateOpenError (OX4State::notAStateReason());
        return;
    }
    int version = 0;
    const auto reason = OX4State::checkAndMigrate (*xml, version);
    if (reason.isNotEmpty())
    {
        setStateOpenError (reason);
        return;
    }
    const auto* parts = xml->getChildByName ("parts");

    // The host parameters: only the root's PARAM children go into the parameter tree.
    {
        juce::ValueTree tree (xml->getTagName());
        for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
            tree.appendChild (juce::ValueTree::fromXml (*param), nullptr);
        parameters.replaceState (tree);
    }

    selectEditedPart (parts->getIntAttribute ("edited", 0));

    const auto identifiers = patchParamIds();
    const auto& kinds = fxSlotParamIds();
    std::array<bool, kNumParts> seen {};
    for (auto* element : parts->getChildWithTagNameIterator ("part"))
    {
        if (! element->hasAttribute ("index"))
            continue;
        const int part = element->getIntAttribute ("index");
        if (part < 0 || part >= kNumParts)
            continue;
        lastPromptSlots.set (part, element->getStringAttribute ("lastPrompt"));
        presetNameSlots.set (part, element->getStringAttribute ("presetName"));
        {
            const ScopedPartEdit edit (*this, part);
            resetPartToDefaults (part);
            // The slot kinds go first: a kind that changes brings its default slot values, which
            // the stored slot values written afterwards then replace, whatever the attribute order.
            for (const auto& kind : kinds)
                if (element->hasAttribute (kind))
                    setPartParam (part, kind, (float) element->getDoubleAttribute (kind));
            for (const auto& identifier : identifiers)
                if (element->hasAttribute (identifier) && std::find (kinds.begin(), kinds.end(), identifier) == kinds.end())
                    setPartParam (part, identifier, (float) element->getDoubleAttribute (identifier));
        }
        seen[(size_t) part] = true;
        auto& engine = *partEngines[(size_t) part];
        if (element->getIntAttribute ("assigned", 0) != 0)
        {
            engine.silenceRequest.store (0);
            engine.assigned.exchange (1);
        }
        else
        {
            engine.assigned.exchange (0);
            engine.releaseAll.store (1);
        }
        rebuildFxChain (part, false);
    }

    for (int part = 0; part < kNumParts; ++part)
    {
        if (seen[(size_t) part])
            continue;
        resetPartToDefaults (part);
        lastPromptSlots.set (part, {});
        presetNameSlots.set (part, {});
        auto& engine = *partEngines[(size_t) part];
        engine.assigned.exchange (0);
        engine.releaseAll.store (1);
        rebuildFxChain (part, false);
    }

    stateStatus.store (stateRestored);
    processorRevision.fetch_add (1);
    maxVoices.store (xml->hasAttribute ("maxVoices")
                         ? juce::jlimit (OX4State::kMinMaxVoices, OX4State::kMaxMaxVoices, xml->getIntAttribute ("maxVoices"))
                         : OX4State::kDefaultMaxVoices);

    for (int controller = 0; controller < ParameterRouter::kControllers; ++controller)
        parameterRouter.bind (controller, -1);
    if (const auto* learn = xml->getChildByName ("MidiLearn"))
    {
        for (auto* binding : learn->getChildWithTagNameIterator ("Binding"))
        {
            const int controller = binding->getIntAttribute ("cc", -1);
            const auto param = binding->getStringAttribute ("param");
            if ((unsigned) controller >= (unsigned) ParameterRouter::kControllers || param.isEmpty())
                continue;
            const int index = parameterRouter.indexOf (param);
            if (index >= 0)
                parameterRouter.bind (controller, index);
        }
    }
    promptRevision.fetch_add (1);

    auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    if (manager == nullptr || manager->isThisTheMessageThread())
    {
        clearUndoHistory();
    }
    else
    {
        // The histories belong to the message thread: they are cleared there.
        juce::WeakReference<OrvexSynthAudioProcessor> self (this);
        juce::MessageManager::callAsync ([self]
        {
            if (auto* processor = self.get())
                processor->clearUndoHistory();
        });
    }
}
