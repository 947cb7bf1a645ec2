/*
 * Builds and tears down the instrument's processor and answers the host's fixed questions about
 * it. The constructor creates the buses and parameters, gives each part an engine with its own
 * value store, sets the defaults, then caches pointers to host values and connects the router and
 * listener. Work that can wait is posted to the message thread. The destructor undoes these links
 * before the members go, because queued messages, the timer and the parameters can otherwise reach
 * a half-destroyed object.
 */
#include "processor/PluginProcessor.h"

#include "params/ParamCatalogue.h"
#include "params/ParameterLayout.h"
#include "params/QuickControlParameter.h"
#include "processor/persistence/FactoryInstaller.h"
#include "processor/persistence/PresetFiles.h"
#include "processor/persistence/UserSettings.h"
#include "ui/editor/OrvexSynthAudioProcessorEditor.h"

namespace
{
// Must stay equal to the literal that lookUpHostValues uses, or the host's bypass parameter and
// the cached bypass value would come from different identifiers.
const juce::String kHostBypassId { "hostBypass" };
const juce::Identifier kStateType { "OX4" };
const juce::String kProgramName { "Default" };
} // namespace

OrvexSynthAudioProcessor::BusesProperties OrvexSynthAudioProcessor::makeBusesProperties()
{
    BusesProperties buses;
    buses = buses.withOutput ("Output", juce::AudioChannelSet::stereo(), true);
    // Part buses start disabled and follow the main output, so part 0 is bus 1, labelled "Part 1",
    // and part 15 is bus 16.
    for (int part = 1; part <= kNumParts; ++part)
        buses = buses.withOutput ("Part " + juce::String (part), juce::AudioChannelSet::stereo(), false);
    return buses;
}

// Built in this order: buses, host parameters and per-part definitions, the part engines with
// their stores and pointer sets, every part at its defaults, the host-value look-ups, the router,
// the revision listener; then one message is posted. No thread and no timer starts here.
OrvexSynthAudioProcessor::OrvexSynthAudioProcessor()
    : OrvexSynthAudioProcessor (OX4Net::ServiceEndpoint::builtIn())
{
}

OrvexSynthAudioProcessor::OrvexSynthAudioProcessor (OX4Net::ServiceEndpoint cloudServiceToUse)
    : juce::AudioProcessor (makeBusesProperties()),
      parameters (*this, nullptr, kStateType, createParameterLayout()),
      cloudService (std::move (cloudServiceToUse))
{
    multicore.store (getMulticoreSetting());

    // Adds the identifiers in the same order as createPartEngines does, so that a column number
    // means the same parameter in this frame and in every engine.
    for (const auto& identifier : patchParamIds())
        scratchFrame.addIdentifier (identifier.toStdString());
    scratchDirty.assign ((size_t) kPartParamCount, 0);

    createPartEngines();
    for (int part = 0; part < kNumParts; ++part)
        resetPartToDefaults (part);

    lookUpHostValues();

    ParameterRouter::Callbacks callbacks;
    callbacks.context = this;
    callbacks.stateEdited = &OrvexSynthAudioProcessor::markStateEditedCallback;
    callbacks.targetChanged = &OrvexSynthAudioProcessor::onTargetParamChangedCallback;
    callbacks.revision = &processorRevision;
    // The router keeps plain pointers into this object, and its callbacks are static functions
    // that get the processor back through the context.
    parameterRouter.build (*this, callbacks);

    // Attached after the defaults are written, so this listener hears nothing of the set-up above.
    for (auto* parameter : getParameters())
        parameter->addListener (&revisionListener);

    presetsFolder (presetsRoot).createDirectory();

    // The factory presets, the default sound and the account start on the message thread once
    // the host has the processor.
    juce::WeakReference<OrvexSynthAudioProcessor> self (this);
    // The message holds its own share of the flag and only a weak reference to the processor, so
    // it can still be delivered after the host has deleted the processor.
    auto cancel = cloudCancelFlag;
    juce::MessageManager::callAsync ([self, cancel] { installFactoryPresets (self, cancel); });
}

void OrvexSynthAudioProcessor::createPartEngines()
{
    const auto identifiers = patchParamIds();
    for (int part = 0; part < kNumParts; ++part)
    {
        auto& engine = partEngines[(size_t) part];
        engine = std::make_unique<PartEngine>();
        for (const auto& identifier : identifiers)
            engine->paramIndex.addIdentifier (identifier.toStdString());
        engine->paramBuffers.size ((int32_t) engine->paramIndex.columns.size());
        engine->pool.ageCounter = &noteAgeCounter;

        publishContexts[(size_t) part] = { this, part };
        engine->paramBuffers.publishContext = &publishContexts[(size_t) part];
        engine->paramBuffers.onPublished = &OrvexSynthAudioProcessor::onPartBufferPublished;

        auto& bound = *engine;
        // Binding comes last because the lookup searches the engine's index, which must already
        // hold every identifier.
        bindParamPointers (engine->params,
                           [this, &bound] (const std::string& identifier) { return findParameterPointer (identifier, bound); });
    }
}

// Caches the addresses of the host parameters' atomic values, so that later reads need no search
// by name. The addresses stay valid as long as the parameter tree; an unknown identifier gives
// null.
void OrvexSynthAudioProcessor::lookUpHostValues()
{
    hostBypassValue = parameters.getRawParameterValue ("hostBypass");
    masterVolumeValue = parameters.getRawParameterValue ("masterVolume");
    oversamplingValue = parameters.getRawParameterValue ("oversampling");
    for (int part = 0; part < kNumParts; ++part)
    {
        for (int kind = 0; kind < 5; ++kind)
            partMixerValues[(size_t) part][(size_t) kind] = parameters.getRawParameterValue (partMixerParamId (kind, part).getParamID());
        for (int slot = 0; slot < kQuickControls; ++slot)
        {
            const auto id = partQuickControlParamId (part, slot).getParamID();
            // Entries lie in one flat array, eight per part: part 2, slot 3 is entry 19.
            auto& entry = getQuickControl (part, slot);
            entry.qcValue = parameters.getRawParameterValue (id);
            // The cast gives null if the parameter is missing or of another type.
            entry.qcParam = dynamic_cast<QuickControlParameter*> (parameters.getParameter (id));
        }
    }
}

PartEngine* OrvexSynthAudioProcessor::getPartEngine (int part) noexcept
{
    return part >= 0 && part < kNumParts ? partEngines[(size_t) part].get() : nullptr;
}

const float* OrvexSynthAudioProcessor::findParameterPointer (const std::string& identifier, PartEngine& engine) const
{
    const juce::String id (identifier);
    // Host identifiers are tested first, so a name known to both sides would resolve to the host's
    // value, shared by all parts.
    if (hostParamIds().contains (id))
    {
        // The host parameter's value is an atomic float that host automation writes.
        const auto* value = parameters.getRawParameterValue (id);
        return value != nullptr ? reinterpret_cast<const float*> (value) : nullptr;
    }
    return engine.paramIndex.valueFor (identifier);
}

// Torn down in this order: the shared cancel flag first (background work stops delivering), the
// timer, a pending rebuild, the listeners, the weak references; then the members.
OrvexSynthAudioProcessor::~OrvexSynthAudioProcessor()
{
    cloudCancelFlag->exchange (true);
    accountTicker.reset();
    // The timer and updater are base classes and outlive the members, so both are stopped while
    // what their callbacks use still exists.
    stopTimer();
    cancelPendingUpdate();
    // The parameters belong to the base class and outlive revisionListener, which must therefore
    // be detached here.
    for (auto* parameter : getParameters())
        parameter->removeListener (&revisionListener);
    // Cancels a running request; its thread keeps what it uses and posts nothing.
    aiRequests.aiClient.reset();
    // From here on weak references read null, so a start-up message still in the queue finds no
    // processor.
    masterReference.clear();
}

juce::AudioProcessorValueTreeState::ParameterLayout OrvexSynthAudioProcessor::createParameterLayout()
{
    // Runs while parameters is being initialised, so both containers must stay declared before it
    // in the class. The leading :: is needed because this member hides the free function of the
    // same name.
    return ::createParameterLayout (patchParamDefinitions, patchParamById);
}

juce::RangedAudioParameter* OrvexSynthAudioProcessor::findPatchParam (const juce::String& identifier) const
{
    const auto found = patchParamById.find (identifier);
    return found != patchParamById.end() ? found->second : nullptr;
}

const juce::String OrvexSynthAudioProcessor::getName() const { return "OX-4"; }

bool OrvexSynthAudioProcessor::acceptsMidi() const { return true; }
bool OrvexSynthAudioProcessor::producesMidi() const { return false; }

juce::AudioProcessorParameter* OrvexSynthAudioProcessor::getBypassParameter() const
{
    return parameters.getParameter (kHostBypassId);
}

juce::AudioProcessorEditor* OrvexSynthAudioProcessor::createEditor()
{
    // The caller owns the editor, which refers to this processor and must be deleted first.
    return new OrvexSynthAudioProcessorEditor (*this);
}

bool OrvexSynthAudioProcessor::hasEditor() const { return true; }
int OrvexSynthAudioProcessor::getNumPrograms() { return 1; }
int OrvexSynthAudioProcessor::getCurrentProgram() { return 0; }
void OrvexSynthAudioProcessor::setCurrentProgram (int) {}
// VST3 validators reject a program list whose only program has no name.
const juce::String OrvexSynthAudioProcessor::getProgramName (int) { return kProgramName; }
void OrvexSynthAudioProcessor::changeProgramName (int, const juce::String&) {}

// The entry point through which the JUCE plug-in wrapper creates an instance; the wrapper owns and
// deletes it.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new OrvexSynthAudioProcessor (OX4Net::ServiceEndpoint::builtIn());
}
