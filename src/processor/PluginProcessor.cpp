#include "processor/PluginProcessor.h"

#include "params/ParamCatalogue.h"
#include "params/ParameterLayout.h"

namespace
{
const juce::String kHostBypassId { "hostBypass" };
const juce::Identifier kStateType { "OX4" };
} // namespace

OrvexSynthAudioProcessor::BusesProperties OrvexSynthAudioProcessor::makeBusesProperties()
{
    BusesProperties buses;
    buses = buses.withOutput ("Output", juce::AudioChannelSet::stereo(), true);
    for (int part = 1; part <= kNumParts; ++part)
        buses = buses.withOutput ("Part " + juce::String (part), juce::AudioChannelSet::stereo(), false);
    return buses;
}

OrvexSynthAudioProcessor::OrvexSynthAudioProcessor()
    : juce::AudioProcessor (makeBusesProperties()),
      parameters (*this, nullptr, kStateType, createParameterLayout())
{
    createPartEngines();
}

void OrvexSynthAudioProcessor::createPartEngines()
{
    const auto identifiers = patchParamIds();
    for (auto& engine : partEngines)
    {
        engine = std::make_unique<PartEngine>();
        for (const auto& identifier : identifiers)
            engine->paramIndex.addIdentifier (identifier.toStdString());

        // Until a sound is loaded, every part holds the per-part parameter defaults.
        for (const auto& definition : patchParamDefinitions)
        {
            const int column = engine->paramIndex.columnOf (definition->getParameterID().toStdString());
            if (column >= 0)
                engine->paramIndex.values[(size_t) column] = definition->convertFrom0to1 (definition->getDefaultValue());
        }

        engine->pool.ageCounter = &noteAgeCounter;
        auto& bound = *engine;
        bindParamPointers (engine->params,
                           [this, &bound] (const std::string& identifier) { return findParameterPointer (identifier, bound); });
    }
}

PartEngine* OrvexSynthAudioProcessor::getPartEngine (int part) noexcept
{
    return part >= 0 && part < kNumParts ? partEngines[(size_t) part].get() : nullptr;
}

const float* OrvexSynthAudioProcessor::findParameterPointer (const std::string& identifier, PartEngine& engine) const
{
    const juce::String id (identifier);
    if (hostParamIds().contains (id))
    {
        // The host parameter's value is an atomic float that host automation writes.
        const auto* value = parameters.getRawParameterValue (id);
        return value != nullptr ? reinterpret_cast<const float*> (value) : nullptr;
    }
    return engine.paramIndex.valueFor (identifier);
}

OrvexSynthAudioProcessor::~OrvexSynthAudioProcessor() = default;

juce::AudioProcessorValueTreeState::ParameterLayout OrvexSynthAudioProcessor::createParameterLayout()
{
    return ::createParameterLayout (patchParamDefinitions, patchParamById);
}

juce::RangedAudioParameter* OrvexSynthAudioProcessor::findPatchParam (const juce::String& identifier) const
{
    const auto found = patchParamById.find (identifier);
    return found != patchParamById.end() ? found->second : nullptr;
}

const juce::String OrvexSynthAudioProcessor::getName() const { return "OX-4"; }

void OrvexSynthAudioProcessor::prepareToPlay (double sampleRate, int)
{
    for (auto& engine : partEngines)
        engine->prepare (sampleRate);
}

void OrvexSynthAudioProcessor::releaseResources() {}

void OrvexSynthAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    buffer.clear();
}

double OrvexSynthAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool OrvexSynthAudioProcessor::acceptsMidi() const { return true; }
bool OrvexSynthAudioProcessor::producesMidi() const { return false; }

juce::AudioProcessorParameter* OrvexSynthAudioProcessor::getBypassParameter() const
{
    return parameters.getParameter (kHostBypassId);
}

juce::AudioProcessorEditor* OrvexSynthAudioProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

bool OrvexSynthAudioProcessor::hasEditor() const { return true; }
int OrvexSynthAudioProcessor::getNumPrograms() { return 1; }
int OrvexSynthAudioProcessor::getCurrentProgram() { return 0; }
void OrvexSynthAudioProcessor::setCurrentProgram (int) {}
const juce::String OrvexSynthAudioProcessor::getProgramName (int) { return {}; }
void OrvexSynthAudioProcessor::changeProgramName (int, const juce::String&) {}

void OrvexSynthAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (auto xml = parameters.copyState().createXml())
        copyXmlToBinary (*xml, destData);
}

void OrvexSynthAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr || ! xml->hasTagName (kStateType.toString()))
    {
        juce::Logger::writeToLog ("OX4 plug-in state not opened: "
                                  + juce::String (xml == nullptr ? "the data is not a saved state"
                                                                 : "the saved state belongs to another plug-in")
                                  + " -- starting from the default sound");
        return;
    }
    parameters.replaceState (juce::ValueTree::fromXml (*xml));
}

bool OrvexSynthAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // The main output may be stereo or mono; every part output is stereo or disabled.
    const auto main = layouts.getMainOutputChannelSet();
    if (main != juce::AudioChannelSet::stereo() && main != juce::AudioChannelSet::mono())
        return false;
    if (! layouts.getMainInputChannelSet().isDisabled())
        return false;
    for (int bus = 1; bus < layouts.outputBuses.size(); ++bus)
    {
        const auto& set = layouts.outputBuses.getReference (bus);
        if (! set.isDisabled() && set != juce::AudioChannelSet::stereo())
            return false;
    }
    return true;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new OrvexSynthAudioProcessor();
}
