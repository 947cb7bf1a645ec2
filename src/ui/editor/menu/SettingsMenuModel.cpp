/*
 * Holds the choices of the settings menu, the mapping between values and combo box items, and the
 * geometry of the panel. Item ids are list positions plus one, and 0 stands for no match in both
 * directions. The functions keep no state beyond their constant lists, so the panel can call them
 * in any order.
 */
#include "ui/editor/menu/SettingsMenuModel.h"

const std::vector<SettingsParamRow>& getSettingsPanelRows()
{
    static const std::vector<SettingsParamRow> rows { { "masterTranspose", "Transpose" }, { "mpeEnabled", "MPE" },
                                                      { "oversampling", "Quality" } };
    return rows;
}

const std::vector<int>& settingsSizeChoices()
{
    static const std::vector<int> sizes { 100, 125, 150, 200 };
    return sizes;
}

// An exact fit counts: 125 allows the 100 and 125 items, and a fit below 100 allows none.
bool settingsSizeItemEnabled (int percent, int fitPercent) { return fitPercent >= percent; }

int settingsSizeItemFor (int fitPercent, int uiScalePercent)
{
    // Fit 200 with scale 150 gives 150, item 3; fit 130 with scale 150 gives 130, which is not
    // listed, so 0.
    const int current = juce::jmin (fitPercent, uiScalePercent);
    const auto& sizes = settingsSizeChoices();
    for (size_t i = 0; i < sizes.size(); ++i)
        if (sizes[i] == current)
            return (int) i + 1;
    return 0;
}

const std::vector<int>& settingsVoiceChoices()
{
    static const std::vector<int> voices { 8, 16, 24, 32, 48, 64, 128, 256 };
    return voices;
}

// The inverse of settingsVoiceLimitOf: 64 gives item 6, while an unlisted 100 gives 0.
int settingsVoiceItemFor (int maxVoices)
{
    const auto& voices = settingsVoiceChoices();
    for (size_t i = 0; i < voices.size(); ++i)
        if (voices[i] == maxVoices)
            return (int) i + 1;
    return 0;
}

int settingsVoiceLimitOf (int itemId)
{
    const auto& voices = settingsVoiceChoices();
    if (itemId < 1 || itemId > (int) voices.size())
        return 0;
    return juce::jlimit (8, 256, voices[(size_t) itemId - 1]);
}

// Stacks the rows from top to bottom. At width 220 the inner width is 200, the left column covers
// x 12 to 108 and the right one 112 to 208.
SettingsPanelLayout layoutSettingsPanel (int width, int height, int paramCount, int keyboardTextWidth, int multicoreTextWidth)
{
    SettingsPanelLayout layout;
    const int w = juce::jmax (0, width - 20);
    const int half = w / 2;
    int y = 10;
    int left = juce::jmax (0, height - 10);
    // Cuts the next strip and moves y down. When the height runs out, strips shrink and then
    // become empty, so nothing passes the bottom edge. The calls below must therefore stay in
    // visual order.
    const auto band = [&] (int h)
    {
        const int taken = juce::jmin (h, left);
        const juce::Rectangle<int> r (10, y, w, taken);
        y += taken;
        left -= taken;
        return r;
    };
    const auto gap = [&] { band (4); };
    const auto leftColumn = [&] (juce::Rectangle<int> row) { return juce::Rectangle<int> (12, row.getY(), juce::jmax (0, half - 4), row.getHeight()); };
    const auto rightColumn = [&] (juce::Rectangle<int> row) { return juce::Rectangle<int> (half + 12, row.getY(), juce::jmax (0, w - half - 4), row.getHeight()); };
    const auto comboIn = [&] (juce::Rectangle<int> row)
    {
        auto r = rightColumn (row);
        // Insets the box by 4 pixels above and below: a 30 pixel row holds a 22 pixel box.
        return juce::Rectangle<int> (r.getX(), row.getY() + juce::jmin (4, row.getHeight()), r.getWidth(), juce::jmax (0, row.getHeight() - 8));
    };
    const auto toggleIn = [&] (juce::Rectangle<int> row, int textWidth)
    {
        // The toggle sits at the bottom of its row, so a 30 pixel row leaves 10 pixels free above
        // it.
        const int h = juce::jmin (row.getHeight(), 20);
        return juce::Rectangle<int> (10, row.getBottom() - h, juce::jmin (textWidth, w), h);
    };

    layout.titles[0] = band (16);
    gap();
    const auto presetRow = band (30);
    layout.save = leftColumn (presetRow);
    layout.load = rightColumn (presetRow);
    gap();
    layout.titles[1] = band (16);
    gap();
    layout.keyboard = toggleIn (band (30), keyboardTextWidth);
    gap();
    const auto sizeRow = band (30);
    layout.sizeLabel = leftColumn (sizeRow);
    layout.sizeCombo = comboIn (sizeRow);
    gap();
    layout.titles[2] = band (16);
    gap();
    for (int i = 0; i < paramCount; ++i)
    {
        layout.params.push_back (band (30));
        gap();
    }
    const auto voiceRow = band (30);
    layout.voicesLabel = leftColumn (voiceRow);
    layout.voicesCombo = comboIn (voiceRow);
    gap();
    layout.titles[3] = band (16);
    gap();
    layout.multicore = toggleIn (band (30), multicoreTextWidth);
    return layout;
}
