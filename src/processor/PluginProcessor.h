#pragma once

#include "cloud/AccountRefresh.h"
#include "cloud/AccountState.h"
#include "engine/voice/PartEngine.h"
#include "fx/chain/FxChain.h"
#include "processor/ai/AiRequestState.h"
#include "processor/audio/Arpeggiator.h"
#include "processor/audio/MasterStage.h"
#include "processor/editing/ParameterRamp.h"
#include "processor/editing/ParameterRouter.h"
#include "processor/editing/PartEditRecord.h"
#include "processor/audio/PartRenderJob.h"
#include "processor/editing/PartStringSlots.h"
#include "processor/editing/PresetDialogViewState.h"
#include "processor/audio/PartWorkers.h"
#include "processor/editing/QuickControlEntry.h"
#include "processor/editing/UndoHistory.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct FxParamSpec;

// The instrument's audio processor: sixteen parts behind one VST3 component. It owns the
// host-visible parameter tree (the mixer, quick-control and instrument-wide parameters), the
// definitions of the per-part sound parameters (which never reach the host directly), the part
// engines with their parameter stores, the quick-control links and the MIDI-learn router.
//
// The pieces live in files of their own: the part store and scoped edits
// (PluginProcessor_Store.cpp), part parameter access (PluginProcessor_PartParams.cpp), the
// effect-slot defaults (PluginProcessor_Fx.cpp), quick controls (PluginProcessor_QuickControls.cpp)
// and the timer, deferred rebuild and revision listener (PluginProcessor_Timer.cpp).
class OrvexSynthAudioProcessor : public juce::AudioProcessor,
                                 private juce::Timer,
                                 private juce::AsyncUpdater
{
public:
    static constexpr int kNumParts = 16;
    static constexpr int kQuickControls = 8;
    static constexpr int kFxSlots = 8;
    static constexpr int kTimerIntervalMs = 50;

    // The state status: what the instrument currently holds.
    enum StateStatus : int
    {
        stateFresh = 0,
        stateOpenFailed = 1,
        stateDefaultSound = 2,
        stateRestored = 3,
        stateEdited = 4
    };

    // The instrument talks to its built-in cloud service; tests give another endpoint.
    OrvexSynthAudioProcessor();
    explicit OrvexSynthAudioProcessor (OX4Net::ServiceEndpoint cloudServiceToUse);
    ~OrvexSynthAudioProcessor() override;

    // ---- juce::AudioProcessor ----
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void reset() override;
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

    // ---- parameter model ----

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

    // ---- part store and scoped edits (PluginProcessor_Store.cpp) ----
    juce::CriticalSection& getPartLock() noexcept { return partLock; }
    // Publishes the part's edit buffer; the caller holds partLock.
    void commitPartEdit (int part);
    bool isAudioThreadAlive() const noexcept;
    // Moves the state status from fresh or open-failed to edited; returns the status found.
    int markStateEdited() noexcept;
    int getStateStatus() const noexcept { return stateStatus.load(); }
    int getProcessorRevision() const noexcept { return processorRevision.load(); }
    const PartEditRecord& getEditRecord (int part) const { return editRecords[(size_t) part]; }

    // ---- part parameter access (PluginProcessor_PartParams.cpp) ----
    float getPartParam (int part, int column, float defaultValue) const;
    float getPartParamById (int part, const juce::String& identifier, float defaultValue) const;
    bool setPartParam (int part, const juce::String& identifier, float value);
    // A per-part parameter goes to setPartParam; a host parameter is clamped, snapped and sent to
    // the host (inside its own gesture unless the caller holds one).
    bool setParam (int part, const juce::String& identifier, float value, bool inGesture);
    // The value a per-part parameter will hold: clamped, snapped; NaN or infinite gives the default.
    float convertPartValue (const juce::String& identifier, float value) const;
    int getEditedPart() const noexcept { return editedPart.load(); }
    void selectEditedPart (int part);
    void resetPartToDefaults (int part);
    // "Set to Empty": the part's undo history is emptied, it stops taking notes, its voices fade
    // out over the short fade and stop, its effect units are retired and its preset name is
    // cleared. Its values, level, mute and solo stay as they are.
    void emptyPart (int part);
    // Gives a part the initial sound (every parameter at its default, not the factory default
    // sound) and lets it play.
    void loadInitSound (int part);
    // Fill a column frame with defaults: every per-part parameter not covered, then the slot
    // parameters of the kinds the frame holds. Covered identifiers and dirty flags may be null.
    void fillPartDefaults (PartParamIndex& frame, const juce::StringArray* covered, std::vector<uint8_t>* dirty) const;
    void fillFxSlotDefaults (PartParamIndex& frame, int slot, int kind, const juce::StringArray* covered,
                             std::vector<uint8_t>* dirty) const;
    // The effect parameter behind fxSlot<N>P<k> for the kind slot N of the part holds; else null.
    const FxParamSpec* fxFrameParamSpec (int part, const juce::String& identifier) const;
    // Stores the name without its control characters (it is drawn in the header and the rack);
    // the part's current undo entry takes the name too, so that undoing back to it restores the
    // name now shown.
    void setEditedPartPresetName (const juce::String& name);
    void setPartPresetName (int part, const juce::String& name);
    juce::String getPartPresetName (int part) const { return presetNameSlots.get (part); }
    // Stores the prompt that made the part's sound; the part's current undo entry takes it too.
    void setPartPrompt (int part, const juce::String& prompt);
    PartStringSlots& getLastPromptSlots() noexcept { return lastPromptSlots; }
    float readEditedPartValue (const juce::String& identifier) const;

    // ---- effect slots (PluginProcessor_Fx.cpp) ----
    // Gives every slot whose kind changed the new kind's default slot values, in one edit.
    void applyFxSlotDefaults (int part);
    // Brings the part's effect slots in line with its kind parameters.
    void rebuildFxChain (int part, bool force);
    // Asks for a rebuild of the part's chain on the message thread (lock-free; the 50 ms timer
    // passes the request on).
    void requestFxRebuild (int part, uint32_t slotMask) noexcept;
    // The live meter reading of the unit running a slot when it is of the given kind, else -1e9.
    // Reads under the part lock, so the unit cannot be retired and deleted meanwhile. Message thread.
    float readFxSlotMeter (int part, int slot, int kind);
    // Deletes the retired effect units that no block can still use (caller holds partLock).
    void freeRetiredUnits();

    // ---- quick controls and MIDI learn (PluginProcessor_QuickControls.cpp) ----
    void linkQuickControl (int part, int slot, const juce::String& identifier);
    void refreshQuickControlLink (int part, int slot);
    void syncQuickControlsToHost();
    QuickControlEntry& getQuickControl (int part, int slot) { return quickControls[(size_t) (part * kQuickControls + slot)]; }
    // Audio thread, once per block after the stores were polled: every linked quick control
    // writes its value into its target.
    void forwardQuickControls() noexcept;
    ParameterRouter& getParameterRouter() noexcept { return parameterRouter; }

    // ---- edit snapshots and undo (PluginProcessor_Undo.cpp) ----
    // The per-part values of the edited part (or of a part) as the calling thread sees them.
    EditSnapshot captureEditSnapshot (const juce::String& label) const;
    EditSnapshot capturePartSnapshot (int part, const juce::String& label) const;
    // A snapshot of the part with its preset name and last prompt.
    UndoEntry captureUndoEntry (const juce::String& label) const;
    UndoEntry captureUndoEntry (int part, const juce::String& label) const;
    // A user edit between these two becomes one undo entry of the part it began on; edits whose
    // non-empty merge labels match within 500 ms merge. Message thread only (begin still marks the
    // state edited from any thread).
    void beginUndoableEdit();
    void endUndoableEdit (const juce::String& mergeLabel);
    void endUndoableEditWithoutLabel() { endUndoableEdit ({}); }
    bool undoEdit();
    bool redoEdit();
    bool canUndo() const;
    bool canRedo() const;
    // Writes an entry back into the edited part: effect kinds first, then every value in one
    // publication, then the preset name and the prompt (a changed prompt counts as a new prompt
    // revision, so that the prompt panel follows).
    void applyEditSnapshot (const UndoEntry& entry);
    // Writes values into a part: the effect-slot kinds first, then every per-part value in one
    // publication.
    void writePartValues (int part, const std::map<juce::String, float>& values);
    void clearUndoHistory();
    const PartUndoHistory* getUndoHistory (int part) const;
    // The entry that describes the part's current state, on the message thread; else null.
    UndoEntry* currentUndoEntry (int part);
    // The high-resolution millisecond clock of the merge window; tests substitute their own.
    void setUndoClock (std::function<double()> clock) { undoClock = std::move (clock); }

    // ---- preset snapshots (PluginProcessor_Snapshots.cpp) ----
    // Every ranged host parameter in real units and the edited part's per-part values.
    EditSnapshot captureHostParamValues (const juce::String& label) const;
    // Puts the snapshot's per-part values into the edited part: as a new sound at once (every
    // parameter it does not name takes its default) or as a 500 ms morph. False when the
    // snapshot names no per-part parameter. Message thread.
    bool applyPresetSnapshot (const EditSnapshot& snapshot, bool newSound);
    bool applyPresetSnapshotToPart (int part, const EditSnapshot& snapshot, bool newSound);
    ParameterRamp& getParameterRamp() noexcept { return parameterRamp; }

    // ---- AI requests (PluginProcessor_Ai.cpp) and the account (PluginProcessor_Account.cpp) ----
    using GenerationOutcome = AiGenerationOutcome;
    using OutcomeCallback = std::function<void (GenerationOutcome)>;
    // GENERATE for the edited part: the returned sound replaces the part's sound at once.
    void startAiGenerate (const juce::String& prompt, OutcomeCallback onOutcome);
    // REFINE of the edited part: the returned sound is reached by a 500 ms morph.
    void startAiRefine (const juce::String& prompt, OutcomeCallback onOutcome);
    // A REFINE client, not yet started, whose result goes to the REFINE result handler.
    std::unique_ptr<AICloudClient> makeRefineClient (const juce::String& prompt, CloudCancelFlag cancelFlag,
                                                     AiResultCapture capture, juce::var currentParameters,
                                                     juce::var history, const juce::String& token) const;
    juce::var conversationHistoryToVar() const;
    juce::var conversationHistoryToVar (int part) const { return aiRequests.historyOf (part); }
    bool isAiBusy() const noexcept { return aiRequests.aiBusy.load(); }
    int getAiGenerationId() const noexcept { return aiRequests.aiGenerationId; }
    AccountState& getAccountState() noexcept { return account; }
    juce::String getAccountToken() const { return account.token; }
    const OX4Net::ServiceEndpoint& getCloudService() const noexcept { return cloudService; }
    // Asks the service for the account's credits now (when signed in).
    void refreshCredits();
    // Start-up of the account: loads the account record, refreshes the credits and starts the
    // one-second ticker that refreshes them once a day.
    void loadAccountAndStartTicker();
    // The diagnostic-log body of a failed outcome, with the failed request's own prompt.
    static juce::String buildDiagnosticLogBody (const GenerationOutcome& outcome);

    // ---- the editor's stored sound-design tab ----
    // The tab the sound-design panel shows when the editor opens (0 SYNTH at start); written only
    // when the user clicks a tab, not saved with the state.
    std::atomic<int> soundDesignTab { 0 };

    // ---- instrument-wide values shared with the editor and the audio thread ----
    int getMaxVoices() const noexcept { return maxVoices.load(); }
    void setMaxVoices (int voices) noexcept { maxVoices.store (juce::jlimit (8, 256, voices)); }
    bool isMulticore() const noexcept { return multicore.load(); }
    void setMulticore (bool on) noexcept { multicore.store (on); }
    uint32_t getLastBlockTick() const noexcept { return lastBlockTick.load(); }
    uint64_t getBlockCounter() const noexcept { return blockCounter.load(); }
    std::shared_ptr<std::atomic<bool>> getCloudCancelFlag() const { return cloudCancelFlag; }
    double getHostTempo() const noexcept { return hostTempo.load(); }
    float getPublishedOutputPeak() const noexcept { return publishedOutputPeak.load(); }
    // The part's output peak since the last call (the meter's reading resets it).
    float takePartPeak (int part) noexcept { return part >= 0 && part < kNumParts ? partPeaks[(size_t) part].exchange (0.0f) : 0.0f; }
    bool soundedInLastBlock (int part) const noexcept { return part >= 0 && part < kNumParts && soundedLastBlock[(size_t) part].load(); }
    int getWorkerCount() const noexcept { return partWorkers.getWorkerCount(); }
    juce::MidiKeyboardState& getKeyboardState() noexcept { return keyboardState; }

    // ---- audio path (PluginProcessor_Block.cpp, _Midi, _Scheduler, _PartOutput, _Prepare) ----
    // Every voice, arpeggiator, fade and effect of every part back to silence at the host rate.
    void resetVoicesAndFx();
    // Applies one part event to the part's voices (audio thread, or the part's worker).
    void dispatchPartEvent (PartEngine& engine, const PartEvent& event) noexcept;
    // Before every note-on: keeps the sounding voices of all parts below maxVoices.
    void applyVoiceLimit() noexcept;
    // True once the message posted by the constructor has been delivered.
    bool hasHandledStartupMessage() const noexcept { return startupMessageHandled.load(); }

    // ---- plug-in state and start-up (PluginProcessor_State.cpp, PluginProcessor_Startup.cpp) ----
    // Counts the wholesale replacements of the prompt slots (state loads, the default sound).
    int getPromptRevision() const noexcept { return promptRevision.load(); }
    // The root of the presets folder; empty selects the user's own folder.
    const juce::String& getPresetsRoot() const noexcept { return presetsRoot; }
    // What the preset browser showed when it last closed (message thread; not saved).
    PresetDialogViewState& getPresetDialogViewState() noexcept { return presetDialogViewState; }
    // Loads the factory default sound into the edited part as a new sound whose history starts
    // there; false when the bank has no such sound.
    bool loadDefaultSound();
    // The end of start-up, after the factory presets were checked: the default sound when no
    // saved state and no edit came first (under the state lock), then the account.
    void finishStartup();

private:
    class ParamRevisionListener : public juce::AudioProcessorParameter::Listener
    {
    public:
        explicit ParamRevisionListener (OrvexSynthAudioProcessor& owner) : processor (owner) {}
        void parameterValueChanged (int parameterIndex, float newValue) override;
        void parameterGestureChanged (int, bool) override {}

    private:
        OrvexSynthAudioProcessor& processor;
    };

    // Context of a part store's publish callback.
    struct PublishContext
    {
        OrvexSynthAudioProcessor* processor = nullptr;
        int part = 0;
    };

    // What the timer last saw of a part's waiting publication.
    struct ReapplyWatch
    {
        int revision = 0;
        uint64_t blockCounter = ~uint64_t { 0 };
        uint32_t tick = 0;
    };

    friend class ScopedPartEdit;

    static BusesProperties makeBusesProperties();
    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
    void createPartEngines();
    void lookUpHostValues();
    // Reports a state that cannot be opened and moves the status from fresh to open-failed.
    void setStateOpenError (const juce::String& reason);

    // Store internals (PluginProcessor_Store.cpp).
    void openPartEdit (int part);
    void closePartEdit (int part);
    void writeEditValue (int part, int column, float value);
    static void onPartBufferPublished (void* context, const float* values, const uint8_t* dirty, int32_t count);
    static int markStateEditedCallback (void* context);
    static void onTargetParamChangedCallback (void* context, int part, float* value, float newValue);
    void onTargetParamChanged (int part, float* value, float newValue);
    float realFromNormalised (const juce::RangedAudioParameter& parameter, float normalised) const;
    float defaultRealValue (const juce::RangedAudioParameter& parameter) const;

    // Audio path internals.
    double blockSampleRate() const noexcept;
    bool configurePartForBlock (int part, int n, double rate, double tempo, bool midiEmpty, bool anySolo) noexcept;
    // The block's part configuration as a job set: job p configures part p.
    struct PartConfiguration
    {
        OrvexSynthAudioProcessor* processor;
        int numSamples;
        double rate;
        double tempo;
        bool midiEmpty;
        bool anySolo;
        bool scheduled[kNumParts];
    };
    static void configurePartJob (void* context, int part) noexcept;
    // Adds each mixed part into its enabled part bus or into the main mix; returns the main mix's
    // two channels.
    std::pair<const float*, const float*> routePartsToBuses (juce::AudioBuffer<float>& buffer, int n) noexcept;
    float* busChannel (juce::AudioBuffer<float>& buffer, int bus, int channel, int n) noexcept;
    void queuePartEvent (PartRenderJob& job, const PartEvent& event) noexcept;
    void takePartMidi (PartRenderJob& job, const uint8_t* data, int size) noexcept;
    int processPartEvents (PartRenderJob& job) noexcept;
    void scheduleBlock (int first, int end) noexcept;
    void runPartJobs (PartWorkers::JobFunction function, void* context, PartRenderJob* const* jobs, int count,
                      bool parallel) noexcept;
    static void renderPartSegmentsJob (void* context, int job) noexcept;
    static void renderPartBlockJob (void* context, int job) noexcept;
    void renderPartStep (PartRenderJob& job) noexcept;
    void renderPartOutput (PartRenderJob& job) noexcept;
    void runPartEffects (PartRenderJob& job, float* left, float* right, int count) noexcept;
    void raisePartPeak (int part, float peak) noexcept;
    void prepareVoices (double rate);

    // Plug-in state reading (PluginProcessor_State.cpp): the host parameters, one part from its
    // element, a part the state does not name, the MIDI-learn bindings and the quick-control links.
    void restoreHostParameters (const juce::XmlElement& root);
    void restorePart (int part, const juce::XmlElement& element);
    void restoreAbsentPart (int part);
    void restoreBindings (const juce::XmlElement& root);
    void restoreQuickControlLinks (const juce::XmlElement& root);

    // juce::Timer and juce::AsyncUpdater.
    void timerCallback() override;
    void handleAsyncUpdate() override;
    void reapplyWaitingPublications();

    // AI request internals (PluginProcessor_Ai.cpp).
    AiResultCapture makeResultCapture (const juce::String& prompt, OutcomeCallback onOutcome);
    void runAiClient (std::unique_ptr<AICloudClient> client);
    static void handleAiResult (const AiResultCapture& capture, bool refine, const AICloudClient::Result& result);

    juce::MidiKeyboardState keyboardState;
    std::array<BlockSegment, PartRenderJob::kMaxSegments> blockPlan {};
    std::array<PartRenderJob, kNumParts> partJobs {};
    PartWorkers partWorkers;
    std::atomic<bool> multicore { true };
    juce::AudioBuffer<float> partBuffers;

    std::vector<std::unique_ptr<juce::RangedAudioParameter>> patchParamDefinitions;
    std::map<juce::String, juce::RangedAudioParameter*> patchParamById;
    juce::AudioProcessorValueTreeState parameters;
    std::atomic<float>* hostBypassValue = nullptr;
    std::atomic<float>* masterVolumeValue = nullptr;
    std::atomic<float>* oversamplingValue = nullptr;

    std::array<std::unique_ptr<PartEngine>, kNumParts> partEngines;
    std::atomic<int> preparedBlockSize { 0 };
    std::atomic<double> preparedSampleRate { 0.0 };
    std::atomic<bool> prepared { false };
    juce::CriticalSection partLock;
    std::atomic<uint64_t> blockCounter { 0 };
    std::array<std::array<std::atomic<float>*, 5>, kNumParts> partMixerValues {};

    std::array<QuickControlEntry, kNumParts * kQuickControls> quickControls;
    // How many entries are active: the audio thread skips the walk over every part's entries
    // while none is.
    std::atomic<int> linkedQuickControls { 0 };
    std::atomic<int> editedPart { 0 };
    std::atomic<int> maxVoices { 32 };
    // One note-age counter shared by every part's voice pool, so that ages compare across parts.
    std::atomic<uint64_t> noteAgeCounter { 0 };
    juce::AudioBuffer<float> mixBuffer;
    std::shared_ptr<std::atomic<bool>> cloudCancelFlag = std::make_shared<std::atomic<bool>> (false);
    const OX4Net::ServiceEndpoint cloudService;
    AccountState account { cloudService };
    std::unique_ptr<OX4AccountRecheck::Ticker> accountTicker;
    AiRequestState aiRequests;

    PartUndoHistories undoHistories;
    ParameterRamp parameterRamp { this };
    std::function<double()> undoClock = [] { return juce::Time::getMillisecondCounterHiRes(); };
    ParameterRouter parameterRouter;
    PartStringSlots lastPromptSlots;
    std::atomic<int> promptRevision { 0 };
    PartStringSlots presetNameSlots;
    std::atomic<int> stateStatus { stateFresh };
    PartParamIndex scratchFrame;
    std::vector<uint8_t> scratchDirty;
    // The rate each part's effect units were last built for (part lock).
    std::array<double, kNumParts> fxBuildSampleRate {};
    // While a state load writes the parts (part lock), a chain rebuild only gives the slots their
    // kinds' defaults; the load builds each part's units once, when all its values are in.
    bool holdFxUnitBuilds = false;
    std::array<ReapplyWatch, kNumParts> reapplyWatch {};
    std::atomic<uint32_t> lastBlockTick { 0 };
    std::atomic<float> blockIntervalPeakMs { 0.0f };
    std::array<PartEditRecord, kNumParts> editRecords;
    std::array<PublishContext, kNumParts> publishContexts {};
    std::atomic<int> processorRevision { 0 };
    ParamRevisionListener revisionListener { *this };
    std::atomic<bool> startupMessageHandled { false };
    // Serialises a state restore with the start-up decision on the default sound.
    juce::CriticalSection stateLock;
    juce::String presetsRoot;
    PresetDialogViewState presetDialogViewState;

    // Audio-path state (audio thread unless atomic).
    std::array<Arpeggiator, kNumParts> arpeggiators {};
    MasterStage master;
    int effectiveOversampling = 1;
    bool wasSuspended = false;
    int partsScheduledLastBlock = 0;
    uint32_t intervalClock = 0;
    double intervalPeak = 0.0;
    uint32_t intervalDecayMs = 0;        // the last interval between blocks, and its decay factor
    double intervalDecay = 1.0;
    double blockFadeRate = 48000.0;      // the last block's rate, and a fade at that rate
    PartFadeState blockFade;
    double subBlockRate = 0.0;           // the last part rate a step size was derived for, and it
    int subBlockSize = 1;
    double voicesReservedRate = 0.0;     // the highest rate the voices' storage has room for
    std::atomic<double> hostTempo { 0.0 };
    std::atomic<float> volumeCcGain { 1.0f };
    std::atomic<float> expressionCcGain { 1.0f };
    std::atomic<bool> softPedalDown { false };
    std::atomic<float> publishedOutputPeak { 0.0f };
    std::array<std::atomic<float>, kNumParts> partPeaks {};
    std::array<std::atomic<bool>, kNumParts> soundedLastBlock {};

    JUCE_DECLARE_WEAK_REFERENCEABLE (OrvexSynthAudioProcessor)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvexSynthAudioProcessor)
};
