#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// The settings menu's pure rules: its parameter rows, the size and voice items, and the layout.

struct SettingsParamRow
{
    const char* paramId;
    const char* caption;
};
// "masterTranspose" "Transpose", "mpeEnabled" "MPE", "oversampling" "Quality".
const std::vector<SettingsParamRow>& getSettingsPanelRows();

// The window sizes offered (per cent), item ids 1..4.
const std::vector<int>& settingsSizeChoices();
// Whether the size item fits on the display (fit is the largest fitting scale in per cent).
bool settingsSizeItemEnabled (int percent, int fitPercent);
// The item id to select for the scale in use (min of fit and the chosen scale); 0 when that
// scale is none of the items (the combo then shows it as text, such as "87%").
int settingsSizeItemFor (int fitPercent, int uiScalePercent);

// The voice limits offered, item ids 1..8: 8, 16, 24, 32, 48, 64, 128, 256.
const std::vector<int>& settingsVoiceChoices();
// The item id of a voice limit, 0 when it is none of the items.
int settingsVoiceItemFor (int maxVoices);
// The voice limit of an item id (clamped to 8..256), 0 for an unknown id.
int settingsVoiceLimitOf (int itemId);

// The panel's bands: the four title boxes and the rows.
struct SettingsPanelLayout
{
    juce::Rectangle<int> titles[4];
    juce::Rectangle<int> save, load, keyboard, sizeLabel, sizeCombo, voicesLabel, voicesCombo, multicore;
    std::vector<juce::Rectangle<int>> params;
};
SettingsPanelLayout layoutSettingsPanel (int width, int height, int paramCount, int keyboardTextWidth,
                                         int multicoreTextWidth);
