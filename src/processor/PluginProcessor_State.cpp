// The plug-in state the host keeps in its project: writing it, reading it back (with the
// version migration) and reporting a state that cannot be opened.

#include "processor/PluginProcessor.h"

#include "params/ParamCatalogue.h"
#include "processor/persistence/PluginState.h"
#include "processor/persistence/PresetFiles.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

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

    // The quick-control links: one Link per linked quick control, by part and slot.
    auto* links = xml->createNewChildElement ("QuickControls");
    {
        const auto identifiers = patchParamIds();
        for (int part = 0; part < kNumParts; ++part)
            for (int slot = 0; slot < kQuickControls; ++slot)
            {
                const auto& entry = getQuickControl (part, slot);
                const int column = entry.column.load();
                if (! entry.active.load() || column < 0 || column >= identifiers.size())
                    continue;
                auto* link = links->createNewChildElement ("Link");
                link->setAttribute ("part", part);
                link->setAttribute ("slot", slot);
                link->setAttribute ("param", identifiers[column]);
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

    restoreHostParameters (*xml);

    selectEditedPart (parts->getIntAttribute ("edited", 0));

    // Each part element resets its part before writing its values, so only the last element of a
    // part counts: the earlier ones are skipped rather than applied and replaced.
    std::array<const juce::XmlElement*, kNumParts> sources {};
    for (auto* element : parts->getChildWithTagNameIterator ("part"))
    {
        if (! element->hasAttribute ("index"))
            continue;
        const int part = element->getIntAttribute ("index");
        if (part >= 0 && part < kNumParts)
            sources[(size_t) part] = element;
    }

    {
        // The effect units are built once per part, after all its values are written: resetting
        // to the defaults and writing the slot kinds one by one would otherwise build and retire
        // units for every intermediate kind.
        const juce::ScopedLock scope (partLock);
        {
            const juce::ScopedValueSetter<bool> hold (holdFxUnitBuilds, true);
            for (int part = 0; part < kNumParts; ++part)
            {
                if (sources[(size_t) part] != nullptr)
                    restorePart (part, *sources[(size_t) part]);
                else
                    restoreAbsentPart (part);
            }
        }
        for (int part = 0; part < kNumParts; ++part)
            rebuildFxChain (part, false);
    }

    stateStatus.store (stateRestored);
    processorRevision.fetch_add (1);
    maxVoices.store (xml->hasAttribute ("maxVoices")
                         ? juce::jlimit (OX4State::kMinMaxVoices, OX4State::kMaxMaxVoices, xml->getIntAttribute ("maxVoices"))
                         : OX4State::kDefaultMaxVoices);

    restoreBindings (*xml);
    restoreQuickControlLinks (*xml);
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

void OrvexSynthAudioProcessor::restoreHostParameters (const juce::XmlElement& root)
{
    // Only the root's PARAM children go into the parameter tree. A value that is not a finite
    // number, read the way the tree reads it, takes the parameter's default: a NaN would reach the
    // parameter as it is (a part's level or pan at NaN makes every output sample NaN, and the
    // next save writes it again), an infinity as an end of the range ("-inf" silences the master
    // volume).
    juce::ValueTree tree (root.getTagName());
    for (auto* param : root.getChildWithTagNameIterator ("PARAM"))
    {
        auto child = juce::ValueTree::fromXml (*param);
        const auto id = child.getProperty ("id").toString();
        const auto* parameter = parameters.getParameter (id);
        if (parameter != nullptr && child.hasProperty ("value") && ! std::isfinite ((float) child.getProperty ("value")))
        {
            const float fallback = defaultRealValue (*parameter);
            juce::Logger::writeToLog ("OX4 state value of " + id + " not used: \"" + child.getProperty ("value").toString()
                                      + "\" is not a finite number -- taking its default " + juce::String (fallback));
            child.setProperty ("value", fallback, nullptr);
        }
        tree.appendChild (child, nullptr);
    }
    parameters.replaceState (tree);
}

void OrvexSynthAudioProcessor::restorePart (int part, const juce::XmlElement& element)
{
    lastPromptSlots.set (part, element.getStringAttribute ("lastPrompt"));
    presetNameSlots.set (part, withoutControlCharacters (element.getStringAttribute ("presetName")));

    // One pass over the element's attributes (the first of a repeated name counts, as a lookup by
    // name would find it), then the values in the parameters' order.
    std::vector<float> values ((size_t) kPartParamCount, 0.0f);
    std::vector<uint8_t> present ((size_t) kPartParamCount, 0);
    for (int i = 0; i < element.getNumAttributes(); ++i)
    {
        const int column = scratchFrame.columnOf (element.getAttributeName (i).toStdString());
        if (column < 0 || present[(size_t) column] != 0)
            continue;
        present[(size_t) column] = 1;
        values[(size_t) column] = (float) element.getAttributeValue (i).getDoubleValue();
    }
    const auto identifiers = patchParamIds();
    const auto& kinds = fxSlotParamIds();
    const auto write = [&] (const juce::String& identifier)
    {
        const int column = scratchFrame.columnOf (identifier.toStdString());
        if (column >= 0 && present[(size_t) column] != 0)
            setPartParam (part, identifier, values[(size_t) column]);
    };
    {
        const ScopedPartEdit edit (*this, part);
        resetPartToDefaults (part);
        // The slot kinds go first: a kind that changes brings its default slot values, which the
        // stored slot values written afterwards then replace, whatever the attribute order.
        for (const auto& kind : kinds)
            write (kind);
        for (const auto& identifier : identifiers)
            if (std::find (kinds.begin(), kinds.end(), identifier) == kinds.end())
                write (identifier);
    }

    auto& engine = *partEngines[(size_t) part];
    if (element.getIntAttribute ("assigned", 0) != 0)
    {
        engine.silenceRequest.store (0);
        engine.assigned.exchange (1);
    }
    else
    {
        engine.assigned.exchange (0);
        engine.releaseAll.store (1);
    }
}

void OrvexSynthAudioProcessor::restoreAbsentPart (int part)
{
    resetPartToDefaults (part);
    lastPromptSlots.set (part, {});
    presetNameSlots.set (part, {});
    auto& engine = *partEngines[(size_t) part];
    engine.assigned.exchange (0);
    engine.releaseAll.store (1);
}

void OrvexSynthAudioProcessor::restoreBindings (const juce::XmlElement& root)
{
    for (int controller = 0; controller < ParameterRouter::kControllers; ++controller)
        parameterRouter.bind (controller, -1);
    const auto* learn = root.getChildByName ("MidiLearn");
    if (learn == nullptr)
        return;
    // The router's positions by identifier, looked up once per load rather than once per binding.
    std::unordered_map<std::string, int> positions;
    for (int index = parameterRouter.size() - 1; index >= 0; --index)
        positions[parameterRouter.identifierAt (index).toStdString()] = index;
    for (auto* binding : learn->getChildWithTagNameIterator ("Binding"))
    {
        const int controller = binding->getIntAttribute ("cc", -1);
        const auto param = binding->getStringAttribute ("param");
        if ((unsigned) controller >= (unsigned) ParameterRouter::kControllers || param.isEmpty())
            continue;
        const auto found = positions.find (param.toStdString());
        if (found != positions.end())
            parameterRouter.bind (controller, found->second);
    }
}

void OrvexSynthAudioProcessor::restoreQuickControlLinks (const juce::XmlElement& root)
{
    // A state written before the links were saved leaves them as they are.
    const auto* element = root.getChildByName ("QuickControls");
    if (element == nullptr)
        return;
    std::array<juce::String, kNumParts * kQuickControls> targets;
    for (auto* link : element->getChildWithTagNameIterator ("Link"))
    {
        const int part = link->getIntAttribute ("part", -1);
        const int slot = link->getIntAttribute ("slot", -1);
        if ((unsigned) part < (unsigned) kNumParts && (unsigned) slot < (unsigned) kQuickControls)
            targets[(size_t) (part * kQuickControls + slot)] = link->getStringAttribute ("param");
    }
    auto relink = [this, targets]
    {
        for (int part = 0; part < kNumParts; ++part)
            for (int slot = 0; slot < kQuickControls; ++slot)
            {
                const auto& target = targets[(size_t) (part * kQuickControls + slot)];
                if (target.isNotEmpty() || getQuickControl (part, slot).targetId.isNotEmpty())
                    linkQuickControl (part, slot, target);
            }
    };
    // Links are rewritten on the message thread, which owns their identifiers.
    auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    if (manager == nullptr || manager->isThisTheMessageThread())
    {
        relink();
        return;
    }
    juce::WeakReference<OrvexSynthAudioProcessor> self (this);
    juce::MessageManager::callAsync ([self, relink]
    {
        if (self.get() != nullptr)
            relink();
    });
}
