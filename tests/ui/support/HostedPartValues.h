#pragma once

// Reads and writes sound parameters of the edited part of a hosted OX-4, as a host would by
// restoring a project: through the plug-in's saved state. The host's state wraps the plug-in's
// own data (base64 in "IComponent"), whose XML holds one "part" element per part with every
// sound parameter as an attribute; whatever follows the XML (the wrapper's private data) is kept.

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <memory>
#include <optional>

namespace OX4Test
{
struct HostedState
{
    std::unique_ptr<juce::XmlElement> outer, inner;
    juce::MemoryBlock innerData;

    explicit HostedState (juce::AudioPluginInstance& plugin)
    {
        juce::MemoryBlock block;
        plugin.getStateInformation (block);
        outer = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
        if (auto* component = outer != nullptr ? outer->getChildByName ("IComponent") : nullptr)
            if (innerData.fromBase64Encoding (component->getAllSubText().trim()))
                inner = juce::AudioProcessor::getXmlFromBinary (innerData.getData(), (int) innerData.getSize());
    }

    juce::XmlElement* editedPart() const
    {
        auto* parts = inner != nullptr ? inner->getChildByName ("parts") : nullptr;
        if (parts == nullptr)
            return nullptr;
        const int edited = parts->getIntAttribute ("edited", 0);
        for (auto* part : parts->getChildIterator())
            if (part->getIntAttribute ("index", -1) == edited)
                return part;
        return nullptr;
    }

    void writeTo (juce::AudioPluginInstance& plugin) const
    {
        const auto* bytes = static_cast<const char*> (innerData.getData());
        const size_t xmlEnd = 9 + (size_t) juce::ByteOrder::littleEndianInt (bytes + 4);
        juce::MemoryBlock rebuilt;
        juce::AudioProcessor::copyXmlToBinary (*inner, rebuilt);
        if (xmlEnd < innerData.getSize())
            rebuilt.append (bytes + xmlEnd, innerData.getSize() - xmlEnd);
        auto* component = outer->getChildByName ("IComponent");
        component->deleteAllTextElements();
        component->addTextElement (rebuilt.toBase64Encoding());
        juce::MemoryBlock data;
        juce::AudioProcessor::copyXmlToBinary (*outer, data);
        plugin.setStateInformation (data.getData(), (int) data.getSize());
    }
};

// Sets the values in the edited part; false when the state could not be read.
inline bool setHostedPartValues (juce::AudioPluginInstance& plugin, const std::map<juce::String, double>& values)
{
    HostedState state (plugin);
    auto* part = state.editedPart();
    if (part == nullptr)
        return false;
    for (const auto& [id, value] : values)
        part->setAttribute (id, value);
    state.writeTo (plugin);
    return true;
}

inline std::optional<double> hostedPartValue (juce::AudioPluginInstance& plugin, const juce::String& id)
{
    HostedState state (plugin);
    auto* part = state.editedPart();
    if (part == nullptr || ! part->hasAttribute (id))
        return std::nullopt;
    return part->getDoubleAttribute (id);
}
} // namespace OX4Test
