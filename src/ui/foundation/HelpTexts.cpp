/*
 * Turns parameter ids into help texts and operator captions. Ids of the parameter catalogue take
 * the catalogue's own text, or, for generic effect-slot parameters without one, a sentence
 * composed from what each effect kind does with that position. Effect parameter ids are looked up
 * in a separate table held here. The captions tie together the ratio, fixedHz and fixed ids of six
 * operators, gathered from the catalogue by group name. The table and the captions are built on
 * first use and then stay unchanged.
 */
#include "ui/foundation/HelpTexts.h"

#include "params/FxParamCatalogue.h"
#include "params/ParamCatalogue.h"
#include "params/ParamIds.h"

#include <map>
#include <mutex>

// The last resort of getCatalogueHelpText, for an unknown id as well as for a known one without
// text.
const char* const kNoDescriptionText = "No description available for this parameter yet.";

namespace
{
// Both strings become juce::String through its plain char constructor, which expects ASCII. That
// is why the rows write "+-" and "x" rather than the typographic signs; new rows have to keep to
// this.
struct FxHelpRow
{
    const char* id;
    const char* text;
};

// One row per parameter of the eight effect kinds.
const FxHelpRow kFxHelpRows[] = {
    { "fxModType", "Chorus thickens with a slow, shallow sweep. Flanger adds a resonant, jet-like sweep. Phaser sweeps notches through the spectrum." },
    { "fxModRate", "Speed of the sweep in Hz (0.05..8). Flanger stops at 5 Hz; Chorus and Phaser go to 8. Ignored when Sync is not Off." },
    { "fxModDepth", "How far the sweep travels." },
    { "fxModFb", "Feedback (0..0.9). Makes Flanger and Phaser sharper and more resonant; Chorus stays gentle. Each type has its own ceiling: Chorus 0.7, Flanger 0.85, Phaser 0.9." },
    { "fxModMix", "Dry/wet balance." },
    { "fxModStereo", "How far apart the left and right sweeps run. 1 = widest." },
    { "fxModSync", "Off = Rate sets the speed. Otherwise one sweep lasts the chosen note length at the host tempo (D = dotted) and Rate is ignored." },
    { "fxDelayTime", "Delay time as a note length at the host tempo: 1/16, 1/8, 1/8D, 1/4, 1/4D or 1/2 (D = dotted)." },
    { "fxDelayWidth", "Stereo spread of the repeats. 1 = fully wide, 0 = centered (with Ping-Pong on, 0 also folds the left-right bounce into the center)." },
    { "fxDelayFb", "How much of each repeat feeds back in (0..0.9). Higher = more repeats." },
    { "fxDelayMix", "Dry/wet balance." },
    { "fxDelayLowCut", "High-pass in the feedback path (20..2000 Hz). Removes low-end mud from the repeats." },
    { "fxDelayHighCut", "Low-pass in the feedback path (200..18000 Hz). Lower = darker repeats, like a tape echo." },
    { "fxDelayPingPong", "Off: the left repeat comes at the Time and the right repeat at 0.75 x the Time, so both sides sound every repeat with a stereo offset. On: the input goes into the left line only and the repeats bounce left, right, left, right at the full Time on both sides, even for a centered input; a centered source is about as loud as with Ping-Pong off." },
    { "fxDelayModRate", "Wow: speed of the pitch wobble on the repeats (0..10 Hz). Slow rates give the drift of a tape echo. How far the pitch swings grows with the delay time as well as with Depth and Rate: the tap moves by Depth x 0.6% of the Time, so a long delay wobbles more than a short one." },
    { "fxDelayModDepth", "Flutter: how far the pitch wobble reaches. 0 = off. Small amounts thicken the repeats; large amounts give a chorused echo. The swing is proportional to the delay time: roughly 230 cents x Depth x Time (in seconds) x Mod Rate setting (a 1/4 note at 120 BPM with Mod Rate 1 and Depth 1 is about +-115 cents), so keep Depth low on long delays." },
    { "fxReverbMode", "Room = a small space that clears quickly. Hall = large and long. Plate = bright and dense, like a metal plate. Shimmer = a large, bright hall made for the Shimmer knob." },
    { "fxReverbSize", "Size of the space. Larger = longer tail." },
    { "fxReverbMix", "Dry/wet balance." },
    { "fxReverbDamping", "How fast the highs fade in the tail. 0 = bright, 1 = dark and warm." },
    { "fxReverbWidth", "Stereo width of the tail. 0 = mono, 1 = full stereo." },
    { "fxReverbShimmer", "Feeds an octave-up copy into the tail for a rising, shimmering pad. 0 = off." },
    { "fxReverbPreDelay", "Gap before the tail starts (0..200 ms)." },
    { "fxReverbLowCut", "High-pass on the reverb only (20..1000 Hz). 20 Hz = off." },
    { "fxDistFocus", "Which part of the sound gets distorted. Left = the lows, right = the highs, center = everything. Tape, Tube and Fuzz only." },
    { "fxDistType", "Tape = warm and soft. Tube = asymmetric crunch. Fuzz = hard, aggressive clipping. Bitcrusher = digital lo-fi. Exciter = adds bright harmonics above a split frequency." },
    { "fxDistDrive", "How hard the sound is driven. Bitcrusher: fewer bits. Exciter: amount of added harmonics." },
    { "fxDistTone", "Brightness after the distortion: low = darker, high = brighter. Bitcrusher: higher = higher sample rate. Exciter: split frequency (500..16000 Hz)." },
    { "fxDistMix", "Dry/wet balance." },
    { "fxDistAsymmetry", "Squashes one half of the waveform more than the other (-1..+1), adding even harmonics. 0 = symmetric; the sign picks which half. Tape, Tube and Fuzz only." },
    { "fxCompThreshold", "Level (dB) above which the gain is reduced. Lower = more compression." },
    { "fxCompSidechainHpf", "High-pass on the detector only (20..500 Hz). 20 Hz = off." },
    { "fxCompRatio", "How strongly levels above the threshold are reduced. 1 = none, 20 = heavy; the top setting is a limiter." },
    { "fxCompAttack", "How fast it clamps down (0.1..200 ms). Fast = tighter; slow lets the attack punch through." },
    { "fxCompRelease", "How fast it lets go after the level drops (5..1000 ms)." },
    { "fxCompMakeup", "Gain after compression (-12..+24 dB) to restore loudness." },
    { "fxWahSens", "How strongly your playing dynamics move the filter. Higher = bigger sweeps." },
    { "fxWahMix", "Dry/wet balance." },
    { "fxWahMin", "Lowest filter frequency (80..2000 Hz), where it rests between notes." },
    { "fxWahRange", "How far above Min the filter can sweep (0..8000 Hz)." },
    { "fxWahReso", "Filter resonance. Higher = a peakier, more vocal quack." },
    { "fxWahAttack", "How fast the filter opens on a note (0.5..200 ms). Short = a sharp quack; long = the sweep arrives after the attack." },
    { "fxWahRelease", "How fast the filter closes again (5..1000 ms). Short pumps on every note; long rides across a phrase." },
    { "fxPeqHpLpEn", "Turns the HPF and LPF bands on or off." },
    { "fxPeq1Freq", "HPF cutoff (20..800 Hz)." },
    { "fxPeq1Q", "HPF resonance. Higher = a peak at the cutoff." },
    { "fxPeq4Freq", "LPF cutoff (2000..18000 Hz)." },
    { "fxPeq4Q", "LPF resonance. Higher = a peak at the cutoff." },
    { "fxParaEqEn", "Turns the two mid bands (M1 / M2) on or off." },
    { "fxPeq2Freq", "Mid band 1 center frequency (80..4000 Hz)." },
    { "fxPeq2Gain", "Mid band 1 boost or cut (-18..+18 dB)." },
    { "fxPeq2Q", "Mid band 1 width. Higher Q = narrower." },
    { "fxPeq3Freq", "Mid band 2 center frequency (500..12000 Hz)." },
    { "fxPeq3Gain", "Mid band 2 boost or cut (-18..+18 dB)." },
    { "fxPeq3Q", "Mid band 2 width. Higher Q = narrower." },
    { "fxFilterType", "LP keeps the lows, HP keeps the highs, BP keeps a band around the cutoff. Filters the whole patch after the voices." },
    { "fxFilterMix", "Dry/wet balance. 1 = fully filtered." },
    { "fxFilterCutoff", "Cutoff frequency in Hz. With LFO Depth at 0 this is a static tone control." },
    { "fxFilterReso", "Emphasis at the cutoff. Higher = more vocal and peaky." },
    { "fxFilterLfoRate", "Speed of the cutoff sweep (0..20 Hz). Needs Depth above 0." },
    { "fxFilterLfoDepth", "How far the LFO moves the cutoff. 0 = a static filter." },
};

const std::map<juce::String, juce::String>& fxHelpTable()
{
    // Built by the first caller; the language guarantees that concurrent first calls wait for it.
    // The map is const afterwards, so lookups need no lock.
    static const std::map<juce::String, juce::String> table = [] {
        std::map<juce::String, juce::String> built;
        // emplace keeps the first entry for a key, so if an id were listed twice the later row
        // would have no effect.
        for (const auto& row : kFxHelpRows)
            built.emplace (row.id, row.text);
        return built;
    }();
    return table;
}

// What generic slot parameter k of slot s does for each effect kind.
juce::String buildFxFrameText (int slot, int k)
{
    juce::StringArray pieces;
    const auto& catalogue = getFxParamCatalogue();
    // Kind 0 is skipped, and the loop ends at kind 8 or at the last choice, whichever comes first.
    // The kind indexes both the choice names and the catalogue, so the two must keep the same
    // order, and the catalogue needs an entry for each kind visited.
    for (int kind = 1; kind < fxTypeChoices.size() && kind <= 8; ++kind)
    {
        const auto& specs = catalogue[static_cast<size_t> (kind)];
        // Only kinds with more than k parameters have something at this position. For k = 5, a
        // kind with six specs adds its name and the short label of its sixth one, while a kind
        // with five adds nothing.
        if (static_cast<int> (specs.size()) > k)
            pieces.add (fxTypeChoices[kind] + " = " + specs[static_cast<size_t> (k)].shortLabel);
    }
    // Slot and parameter count from 0 in the code but from 1 in the text shown to the user.
    juce::String text = "Chain slot " + juce::String (slot + 1) + ", parameter " + juce::String (k + 1) + ". ";
    if (pieces.isEmpty())
        return text + "No effect uses this many parameters, so it does nothing.";
    return text + "What it controls depends on the effect in this slot: " + pieces.joinIntoString ("; ") + ".";
}

// Each of these two texts is named after the mode that a click leads to, not the mode the operator
// is in: this one belongs to an operator that still follows the note.
const char* const kFixedTooltip = "Click the label to switch to FIXED HZ: the operator ignores the played note and stays at one frequency (formants, mallet and bell strikes).";
const char* const kRatioTooltip = "Click the label to switch back to RATIO: the operator follows the played note again.";
} // namespace

// The catalogue's own help text wins over a composed one. An id that the catalogue does not know
// leaves the candidate empty and so ends in the fallback text, which means the result is never
// empty.
juce::String getCatalogueHelpText (const juce::String& parameterId)
{
    juce::String candidate;
    if (const auto* row = findParamCatalogueEntry (parameterId))
    {
        // A help text that is present but empty also takes this branch, so it leads to the
        // fallback text and not to the composed sentence.
        if (row->help != nullptr)
            candidate = row->help;
        else if (row->group != nullptr && juce::String (row->group) == "fxFrame" && row->indexInGroup >= 0)
            candidate = buildFxFrameText (row->indexInGroup / 12, row->indexInGroup % 12);
    }
    // The frame branch above splits the index into 12 parameters per slot: index 27 gives slot 2
    // and parameter 3, shown as "Chain slot 3, parameter 4". Its test for a negative index matters
    // because -1 % 12 is -1 in C++, which would become a huge index into the specs.
    return candidate.isEmpty() ? juce::String (kNoDescriptionText) : candidate;
}

// An unknown id gives an empty string here, not the fallback text, so the caller can tell that
// there is no entry and choose its own substitute.
juce::String findFxHelpText (const juce::String& fxParamId)
{
    const auto& table = fxHelpTable();
    // find is used because the map is const and a miss must not add an entry, as operator[] would
    // on a mutable map.
    const auto it = table.find (fxParamId);
    return it != table.end() ? it->second : juce::String();
}

// Collects the ids of one catalogue group, placed by their index in the group: the row with index
// 2 lands in ids[2], whatever the order of the rows. The name must not be null, since it is turned
// into a std::string.
std::array<juce::ParameterID, 6> collectOperatorParamIds (const char* groupName)
{
    static std::mutex mutex;
    static std::map<std::string, std::array<juce::ParameterID, 6>> families;
    // The lock covers the search, the scan and the insertion, so two threads asking for the same
    // new group cannot both change the map. The array is returned by value, so callers keep
    // nothing that depends on the lock.
    const std::lock_guard<std::mutex> lock (mutex);
    const auto found = families.find (groupName);
    if (found != families.end())
        return found->second;

    // Positions for which no row matches keep a default, empty id. An unknown group name therefore
    // gives six empty ids, and that result is cached like any other.
    std::array<juce::ParameterID, 6> ids;
    // The group is tested for null before it becomes a std::string, and the range test keeps the
    // index inside the array. Rows of the group with an index outside 0 to 5 are passed over. The
    // 1 given to each ParameterID is JUCE's version hint, not part of the id text.
    for (const auto& row : paramCatalogueRows())
        if (row.group != nullptr && std::string (row.group) == groupName && row.indexInGroup >= 0 && row.indexInGroup < 6)
            ids[static_cast<size_t> (row.indexInGroup)] = juce::ParameterID (row.id, 1);
    // The first result for a name is kept for good, so rows added to the catalogue after that call
    // would not appear here.
    return families.emplace (groupName, ids).first->second;
}

const std::vector<FmOperatorCaption>& getFmOperatorCaptions()
{
    // collectOperatorParamIds takes its own lock during this one-time build. It must not call back
    // into this function, or the initialisation would wait on itself.
    static const std::vector<FmOperatorCaption> captions = [] {
        const auto ratio = collectOperatorParamIds ("fmOpRatio");
        const auto fixedHz = collectOperatorParamIds ("fmOpFixedHz");
        const auto fixed = collectOperatorParamIds ("fmOpFixed");
        std::vector<FmOperatorCaption> built;
        // The same i picks from all three arrays, which is what joins the ids of one operator. The
        // values fill the caption's fields by position, so their order here has to follow the
        // order in which the struct declares them.
        for (size_t i = 0; i < 6; ++i)
            built.push_back ({ toStdString (ratio[i].getParamID()), toStdString (fixedHz[i].getParamID()),
                               toStdString (fixed[i].getParamID()), kFixedTooltip, kRatioTooltip });
        return built;
    }();
    return captions;
}

// The returned pointer refers to an element of the static vector, which never changes after it is
// built, so callers may keep it but must not delete it. Null means that the id is not the fixedHz
// id of one of the operators.
const FmOperatorCaption* findFmCaptionByFixedHzId (const std::string& parameterId)
{
    for (const auto& caption : getFmOperatorCaptions())
        if (caption.fixedHzId == parameterId)
            return &caption;
    return nullptr;
}

// The same search by the fixed id. An operator's fixedHz id is not found here, so the caller has
// to know which of the two ids it holds.
const FmOperatorCaption* findFmCaptionByFixedId (const std::string& parameterId)
{
    for (const auto& caption : getFmOperatorCaptions())
        if (caption.fixedId == parameterId)
            return &caption;
    return nullptr;
}

std::string toStdString (const juce::String& text)
{
    // JUCE gives the text as UTF-8, so ids made of ASCII characters compare byte for byte in the
    // lookups above.
    return text.toStdString();
}
