#pragma once

#include <juce_graphics/juce_graphics.h>

// Where every part of the editor window sits on its fixed logical canvas. The window is never
// laid out at another size: it is shown larger or smaller only through a scale transform.
namespace OX4EditorLayout
{
constexpr int kWidth = 1280;
constexpr int kHeightWithKeyboard = 720;
constexpr int kHeightWithoutKeyboard = 662;
constexpr int kHeaderHeight = 32;

// 720 with the keyboard row, 662 without it.
int logicalHeight (bool showKeyboard) noexcept;

// Whether a size is the editor's logical size for this keyboard state.
bool isLogicalSize (int width, int height, bool showKeyboard) noexcept;

struct Input
{
    int width = kWidth;
    int height = kHeightWithKeyboard;
    bool showKeyboard = true;
    // The sound-design tab on show spans the whole width (no left column).
    bool wideTab = false;
    // headerLogoWidth and headerNameWidth of the header (HeaderGeometry.h).
    int logoWidth = 0;
    int nameWidth = 48;
    // The MASTER caption's text width in its font, rounded up.
    int masterTextWidth = 0;
};

struct Bounds
{
    juce::Rectangle<int> header, headerShadow;
    juce::Rectangle<int> outputMeter, masterLabel, masterKnob, menuButton, undoRedo;
    juce::Rectangle<int> transport, tabStrip;
    juce::Rectangle<int> keyboard;
    float whiteKeyWidth = 0.0f;       // 0 when the row has no width
    juce::Rectangle<int> columnPlate, rack;
    bool columnVisible = true;
    // The content area: the sound-design drawer and, on the AI tab, the prompt panel over it.
    juce::Rectangle<int> content;
    juce::Rectangle<int> scaleGrip;
    juce::Rectangle<int> statusBanner;
};

// The layout of a window of this size; nothing goes negative at any size.
Bounds compute (const Input& input);
} // namespace OX4EditorLayout
