#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <optional>

// The decisions of the editor's 33 ms refresh, apart from the components it updates.
namespace OX4Refresh
{
constexpr int kTickMs = 33;
constexpr int kHiddenFullTickEvery = 30;
constexpr int kAccountCheckEvery = 15;
constexpr uint32_t kLearnTimeoutMs = 8000;

// Undo needs an entry before the cursor, redo one after it (cursor -1: empty history).
struct UndoEnablement
{
    bool undo = false;
    bool redo = false;
};
UndoEnablement undoRedoEnablement (int entryCount, int cursor) noexcept;

// The weight of one tick: reduced while the editor is not showing (a full one every 30th);
// the first full tick after a hidden spell refreshes everything.
class TickCounter
{
public:
    struct Tick
    {
        bool full = false;
        bool wasHidden = false;
        // Re-check the account and the fitting scale (every 15th full tick and after hiding).
        bool checkAccountAndScale = false;
    };

    Tick next (bool showing) noexcept;

    int getFullTicks() const noexcept { return fullTickCount; }

private:
    int fullTickCount = 0;
    int hiddenTickCount = 0;
    bool refreshAfterHidden = false;
};

// Decides, on each full tick, between the sound-design panel's light refresh (mixer strips and
// live effect markers) and its full refresh from the processor: full when the edited part, the
// processor's revision or the panel's layout signature changed, once more after a full refresh
// that changed something, and at least every 300 ticks.
class PanelRefreshGate
{
public:
    static constexpr int kIdleTicksBeforeRefresh = 300;

    // signature: the panel's layout signature now.
    bool needsFullRefresh (int editedPart, int revision, uint64_t signature) noexcept;
    // After the full refresh: the layout signatures before and after it.
    void fullRefreshDone (uint64_t before, uint64_t after) noexcept;

private:
    bool refreshSeen = false;
    int lastRefreshPart = -1;
    int lastRefreshRevision = 0;
    uint64_t lastSignature = 0;
    bool signatureValid = false;
    bool lastRefreshChanged = false;
    bool changeSeen = false;
    int idleTicks = 0;
};

// Follows the edited part's last prompt for the prompt panel. The panel gets the part's prompt
// whenever the edited part, the processor's prompt revision (a state load, a request) or the
// prompt text itself (a preset load from anywhere) differs from what was last taken, unless the
// user is editing the prompt then. A change met while the user edits is taken as seen all the
// same, so the typed text is not replaced later for that change.
class PromptFollower
{
public:
    // The text to hand the panel now, or none.
    std::optional<juce::String> next (int editedPart, int promptRevision, const juce::String& partPrompt,
                                      bool userEditing);
    // Takes the values as seen without handing anything: the panel already shows that prompt.
    void accept (int editedPart, int promptRevision, const juce::String& partPrompt);

private:
    bool seen = false;
    int lastPart = -1;
    int lastRevision = 0;
    juce::String lastPrompt;
};

// Follows the parameter armed for MIDI learn and says what the status banner shows.
class MidiLearnWatch
{
public:
    struct Message
    {
        int kind = 0;
        juce::String text;
        int autoHideMs = 0;
    };

    struct Result
    {
        std::optional<Message> message;
        // The armed learn waited more than 8 s: the caller disarms it.
        bool timedOut = false;
    };

    // target: the armed parameter ("" when none); lowestController: the lowest controller bound
    // to a parameter (-1 when none, or for an unknown parameter).
    Result update (const juce::String& target, uint32_t nowMs,
                   const std::function<int (const juce::String&)>& lowestController);

    const juce::String& getLastTarget() const noexcept { return lastTarget; }

private:
    juce::String lastTarget;
    uint32_t startMs = 0;
    int startController = -1;
};
} // namespace OX4Refresh
