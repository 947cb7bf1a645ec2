#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

class OrvexSynthAudioProcessor;

// The list of MIDI-learnable parameters (the 213 host parameters, then the 333 per-part sound
// parameters) and the learn table that binds controller numbers to them. Built once by the
// processor; an index stays valid for the processor's lifetime.
//
// Learned controller events arrive on the audio thread. A per-part parameter is written there,
// into the live value of the learn part; a host parameter's value is only noted, and the host
// hears of it (gesture and notification) from the message thread through flushHostWrites.
class ParameterRouter
{
public:
    static constexpr int kControllers = 128;

    using StateEditedCallback = int (*) (void* context);
    using TargetChangedCallback = void (*) (void* context, int part, float* value, float newValue);

    struct Callbacks
    {
        void* context = nullptr;
        StateEditedCallback stateEdited = nullptr;
        TargetChangedCallback targetChanged = nullptr;
        std::atomic<int>* revision = nullptr;
    };

    ParameterRouter();

    // Fills the list from the processor's host parameters and per-part definitions; only once.
    void build (OrvexSynthAudioProcessor& processor, const Callbacks& callbacks);

    bool isBuilt() const noexcept { return built; }
    int getBuildCount() const noexcept { return buildCount; }
    int getPartCount() const noexcept { return partCount; }
    int size() const noexcept { return (int) identifiers.size(); }
    const juce::String& identifierAt (int index) const { return identifiers[(size_t) index]; }

    // Position of an identifier in the list, -1 when absent.
    int indexOf (const juce::String& identifier) const;

    void setLearnPart (int part) noexcept { learnPart.store (part, std::memory_order_relaxed); }
    int getLearnPart() const noexcept { return learnPart.load (std::memory_order_relaxed); }

    // Learn-table operations (message thread, state loader).
    void armLearn (const juce::String& identifier) { pendingLearn.store (indexOf (identifier)); }
    void cancelLearn() { pendingLearn.store (-1); }
    void clearBindings (const juce::String& identifier);
    juce::String getPendingLearnParamId() const;
    int bindingOf (int controller) const noexcept;            // parameter index, -1 unbound
    void bind (int controller, int parameterIndex) noexcept;   // used by the state loader
    juce::Array<int> controllersBoundTo (const juce::String& identifier) const;

    // Whether a controller event goes to MIDI learn: a learn is armed or the controller is bound
    // to a parameter of the list.
    bool wantsController (int controller) const noexcept
    {
        if (pendingLearn.load() != -1)
            return true;
        return controller >= 0 && controller < kControllers
               && (unsigned) learnTable[(size_t) controller].load() < (unsigned) size();
    }

    // Audio thread: one controller event of a part channel. While a learn is armed the controller
    // is bound to the armed parameter (unbound from any other controller) and its value is not
    // applied; otherwise a bound controller sets its parameter.
    void handleLearnEvent (int controller, int value) noexcept;

    // Message thread: tells the host of every learned host-parameter value noted since the last
    // call, each inside its own gesture.
    void flushHostWrites();

private:
    Callbacks callbacks;
    bool built = false;
    int buildCount = 0;
    int partCount = 1;
    std::vector<juce::RangedAudioParameter*> parameters;
    std::vector<juce::String> identifiers;
    std::vector<float*> partValuePointers;                 // partCount per parameter
    std::vector<juce::NormalisableRange<float>> ranges;
    std::unique_ptr<std::atomic<float>[]> pendingHostValues; // NaN when nothing waits
    std::atomic<bool> hostWritesPending { false };
    std::atomic<int> learnPart { 0 };
    std::array<std::atomic<int>, kControllers> learnTable;
    std::atomic<int> pendingLearn { -1 };
};
