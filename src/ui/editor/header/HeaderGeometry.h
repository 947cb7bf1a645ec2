#pragma once

#include <juce_graphics/juce_graphics.h>

// The header row's measures and hit areas, apart from the components that draw them.
namespace OX4Header
{
constexpr const char* kProductName = "OX-4";
constexpr const char* kMakerName = "KORR AUDIO";
constexpr float kProductFontHeight = 22.0f;
constexpr float kMakerFontHeight = 13.0f;
constexpr int kNameBoxWidth = 48;

// Width of the maker name in bold 13 px, rounded up, plus 2.
int headerLogoWidth();

// Width of the product-name box: 48, or the product name's width in bold 22 px (rounded up)
// when that is wider, so that the whole name always shows.
int headerNameWidth();

struct Areas
{
    juce::Rectangle<int> name, logo, help;
};

// The product name, maker name and help button from the left of the row.
Areas leftAreas (int logoWidth, int nameWidth);

// The account badge's hit area: x from w - 38 to w - 10 (exclusive), y from 4 to 27.
juce::Rectangle<int> accountArea (int headerWidth);

// The badge's tooltip: "Sign in", "Account", or the weekly usage in whole per cent (at most 100).
juce::String accountTooltip (bool signedIn, double usagePercent);

// The usage ring's arc colour: red from 100 %, amber from 80 %, else the accent.
juce::Colour usageRingColour (double usagePercent);

struct TransportBounds
{
    juce::Rectangle<int> previous, name, next;
};

// "<", the name well and ">" inside the transport's own bounds.
TransportBounds transportLayout (int width, int height);

struct UndoRedoBounds
{
    juce::Rectangle<int> undo, redo;
};

UndoRedoBounds undoRedoLayout (int width, int height);
} // namespace OX4Header
