#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

// The on-screen keyboard: the framework's MIDI keyboard on the processor's keyboard state, notes
// 36 to 96 (C2 to C7), drawn in the instrument's key style.
class OX4Keyboard : public juce::MidiKeyboardComponent
{
public:
    static constexpr int kLowestNote = 36;
    static constexpr int kHighestNote = 96;
    static constexpr int kWhiteKeys = 36;

    explicit OX4Keyboard (juce::MidiKeyboardState& state);

    void paintOverChildren (juce::Graphics& g) override;

protected:
    void drawWhiteNote (int midiNoteNumber, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool isOver,
                        juce::Colour lineColour, juce::Colour textColour) override;
    void drawBlackNote (int midiNoteNumber, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool isOver,
                        juce::Colour noteFillColour) override;
};

// The keyboard's MIDI channel: 1 while MPE is on, else the edited part's channel (part + 1).
int keyboardChannelFor (int editedPart, bool mpeOn) noexcept;

// A key outline with a square top and bottom corners rounded by min(w / 2, 2) and min(h / 2, 2).
juce::Path makeKeyOutline (juce::Rectangle<float> key);
