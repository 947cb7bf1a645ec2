#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The instrument's look: a dark graphite palette with a pale-blue accent, glossy raised plates,
// recessed wells, soft shadows and glows. Component keys (see ComponentKeys.h) select
// alternative styles per widget. The class holds no state; instances are interchangeable.
class OX4LookAndFeel : public juce::LookAndFeel_V4
{
public:
    // A button colour; when not transparent its text uses it, with a glow halo.
    static constexpr int accentTextColourId = 0x20b51001;

    OX4LookAndFeel();

    // Buttons
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool highlighted, bool down) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked,
                      bool enabled, bool highlighted, bool down) override;

    // Sliders (OX4LookAndFeelSliders.cpp)
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;

    // Labels
    juce::Font getLabelFont (juce::Label&) override;

    // Popup menus
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    void drawPopupMenuItemWithOptions (juce::Graphics&, const juce::Rectangle<int>& area, bool isHighlighted,
                                       const juce::PopupMenu::Item& item, const juce::PopupMenu::Options&) override;

    // Combo boxes
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox&, juce::Label&) override;

    // Tooltips
    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

    // Text editors
    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;

    // Call-out boxes
    void drawCallOutBoxBackground (juce::CallOutBox&, juce::Graphics&, const juce::Path&, juce::Image& cachedImage) override;
};

// Sets the toggle's text and marks it to be drawn as an LED switch.
void setupLedToggle (juce::ToggleButton& toggle, const juce::String& text);

// The value of the component's "ox4Prominent" key, false when absent.
bool isProminent (const juce::Component& component);

// The text layout of a tooltip (regular 13 px, wrapped at 380 px).
juce::TextLayout makeTooltipLayout (const juce::String& text);

// One plain popup-menu row: highlight, tick bar and text.
void drawMenuItemRow (juce::LookAndFeel& lookAndFeel, juce::Graphics& g, juce::Rectangle<int> area, bool active,
                      bool highlighted, bool ticked, const juce::String& text, const juce::Colour* textColour,
                      const juce::Font& font);
