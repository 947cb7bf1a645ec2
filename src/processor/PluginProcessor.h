#pragma once

#include "engine/voice/PartEngine.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The instrument's audio processor: sixteen parts behind one VST3 component. It owns the
// host-visible parameter tree (the mixer, quick-control and instrument-wide parameters) and
// the definitions of the per-part sound parameters, which never reach the host directly.
class OrvexSynthAudioProcessor : public juce::AudioProcessor
{
public:
    static constexpr int kNumParts = 16;

    OrvexSynthAudioProcessor();
    ~OrvexSynthAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    juce::AudioProcessorParameter* getBypassParameter() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // The 333 per-part sound parameter definitions, in per-part identifier order. They hold no
    // live value: they are the template through which every part's values are clamped,
    // snapped, defaulted and converted.
    const std::vector<std::unique_ptr<juce::RangedAudioParameter>>& getPatchParamDefinitions() const noexcept
    {
        return patchParamDefinitions;
    }

    // The per-part definition with this identifier, or null when it is not a per-part parameter.
    juce::RangedAudioParameter* findPatchParam (const juce::String& identifier) const;

    juce::AudioProcessorValueTreeState& getParameterTree() noexcept { return parameters; }

    // The synthesis engine of a part (0..15), or null outside that range.
    PartEngine* getPartEngine (int part) noexcept;

    // The lookup that binds a part engine's parameter pointers: the three instrument-wide
    // parameters resolve to the host parameters' values, every per-part sound parameter to
    // the engine's own value column, anything else to null.
    const float* findParameterPointer (const std::string& identifier, PartEngine& engine) const;

    // The instrument-wide voice limit (8..256).
    int getMaxVoices() const noexcept { return maxVoices; }

private:
    static BusesProperties makeBusesProperties();
    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
    void createPartEngines();

    std::vector<std::unique_ptr<juce::RangedAudioParameter>> patchParamDefinitions;
    std::map<juce::String, juce::RangedAudioParameter*> patchParamById;
    juce::AudioProcessorValueTreeState parameters;

    // One note-age counter shared by every part's voice pool, so that ages compare across parts.
    std::atomic<uint64_t> noteAgeCounter { 0 };
    std::array<std::unique_ptr<PartEngine>, kNumParts> partEngines;
    int maxVoices = 32;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvexSynthAudioProcessor)
};
