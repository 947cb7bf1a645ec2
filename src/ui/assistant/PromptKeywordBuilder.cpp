/*
 * Builds a chip for each keyword and a label for each category, then paints and places them. The
 * constructor creates both lists in table order, and resized() pairs them by index with the bounds
 * from fitChipLayout. A click goes out through onKeywordToggled with the prompt word; the lit
 * state comes back through syncWithPrompt, which reads it from the prompt text. The prompt
 * therefore decides what is lit, and the chips keep no selection of their own that could drift
 * from it.
 */
#include "ui/assistant/PromptKeywordBuilder.h"

#include "ui/foundation/Fonts.h"
#include "ui/foundation/Plates.h"
#include "ui/foundation/Shadows.h"

namespace
{
const juce::Colour kGold (0xffd9c9a3);

// Fractions of full opacity as alpha bytes, rounded to nearest (ties to even).
juce::uint8 alphaOf (float fraction)
{
    // For example, 0.5 gives 127.5, which rounds to 128.
    return (juce::uint8) std::nearbyint (fraction * 255.0f);
}
} // namespace

PromptKeywordBuilder::Chip::Chip (KeywordEntry entryToUse)
    : PopupSafeMouse<juce::Button> (entryToUse.label), entry (std::move (entryToUse))
{
    // Without focus on click, a chip leaves the keyboard with the component that had it, so typing
    // can go on after a chip is pressed.
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

void PromptKeywordBuilder::Chip::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const float h = (float) getHeight();
    // The margin leaves room for the shadow around the body: a 22 px chip gets 2.2 px and a 17.6
    // px body, and from 30 px up it stays at 3 px.
    const float inset = juce::jlimit (1.5f, 3.0f, h * 0.1f);
    const juce::Rectangle<float> body (inset, inset, std::max (0.0f, (float) getWidth() - 2 * inset),
                                       std::max (0.0f, h - 2 * inset));
    const float radius = body.getHeight() / 2;
    const bool lit = getToggleState();

    // Lit and pressed chips share the sunken look; the gold fill and outline are added for lit
    // ones alone, so pressing an unlit chip does not make it look selected.
    if (lit || down)
    {
        drawRecessedWell (g, body, radius, 1.0f);
        if (lit)
        {
            g.setColour (kGold.withAlpha (down ? 0.42f : highlighted ? 0.36f : 0.30f));
            g.fillRoundedRectangle (body, radius);
        }
        drawInnerShadow (g, body, radius, 0.6f * inset, 1.3f * inset, 0xbf000000, 1.0f);
        if (lit)
        {
            g.setColour (juce::Colour (0x9ed9c9a3));
            g.drawRoundedRectangle (body.reduced (0.5f), radius, 1.0f);
        }
    }
    else
    {
        const ShadowLayer layer { 8.0f, 12.0f, -4.0f, 0xcc000000 };
        drawShadowLayers (g, body, radius, inset, &layer, 1);
        drawRaisedSurface (g, body, radius, false, highlighted ? 0.05f : 0.0f);
    }

    g.setFont (makeRegularFont (fontSize));
    if (lit)
        drawTextWithHalo (g, getButtonText(), getLocalBounds(), kGold, true, 1.0f);
    else
    {
        g.setColour (juce::Colour (0xfff3f6f9).withAlpha ((juce::uint8) (highlighted ? 0xff : 0xd1)));
        g.drawText (getButtonText(), getLocalBounds(), juce::Justification::centred, false);
    }
}

PromptKeywordBuilder::PromptKeywordBuilder()
{
    // The block itself lets clicks through in the gaps between chips, while its children can still
    // receive them.
    setInterceptsMouseClicks (false, true);
    for (const auto& category : promptKeywordCategories())
    {
        auto title = std::make_unique<juce::Label> (juce::String(), category.title);
        title->setFont (makeBoldFont (10.0f));
        title->setColour (juce::Label::textColourId, juce::Colour (0xffaeb6c1));
        title->setBorderSize ({ 0, 2, 0, 2 });
        title->setJustificationType (juce::Justification::centredLeft);
        title->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*title);
        titles.push_back (std::move (title));

        for (const auto& entry : category.entries)
        {
            auto chip = std::make_unique<Chip> (entry);
            // The word is captured by value, so the handler does not depend on the loop's entry.
            chip->onClick = [this, word = entry.promptWord]
            {
                if (onKeywordToggled)
                    onKeywordToggled (word);
            };
            addAndMakeVisible (*chip);
            // Chips must be added in the same nested order in which layoutChips fills chipBounds,
            // or resized() would give them each other's places.
            chips.push_back (std::move (chip));
        }
    }
}

void PromptKeywordBuilder::syncWithPrompt (const juce::String& text)
{
    for (auto& chip : chips)
    {
        // The word has to be a whole comma-separated token: "Warm, bass" lights Warm and Bass,
        // while "warm bass" lights neither.
        const bool lit = promptContainsKeyword (text, chip->getEntry().promptWord);
        if (chip->getToggleState() != lit)
            chip->setToggleState (lit, juce::dontSendNotification);
    }
}

void PromptKeywordBuilder::resized()
{
    layout = fitChipLayout (getWidth(), getHeight());
    // Both sizes are checked, so a layout with fewer bounds than chips leaves the remaining chips
    // where they are.
    for (size_t i = 0; i < chips.size() && i < layout.chipBounds.size(); ++i)
    {
        chips[i]->setFontSize (layout.fontSize);
        chips[i]->setBounds (layout.chipBounds[i]);
    }
    for (size_t i = 0; i < titles.size() && i < layout.labelBounds.size(); ++i)
    {
        titles[i]->setFont (makeBoldFont (layout.labelFontSize));
        titles[i]->setBounds (layout.labelBounds[i]);
    }
}

void OX4PromptInternal::FlatPillButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    // The body sits 1 px inside the bounds because the outline is centred on its edge and would
    // otherwise be clipped by half its width.
    const juce::Rectangle<float> body (1.0f, 1.0f, std::max (0.0f, (float) getWidth() - 2),
                                       std::max (0.0f, (float) getHeight() - 2));
    const float radius = body.getHeight() / 2;
    const bool enabled = isEnabled();

    if (enabled && (down || highlighted))
    {
        g.setColour (kGold.withAlpha ((juce::uint8) (down ? 0x38 : 0x1a)));
        g.fillRoundedRectangle (body, radius);
    }
    // Disabled is tested first, so hovering over a disabled button does not brighten it.
    g.setColour (kGold.withAlpha (! enabled ? (juce::uint8) 0x40 : alphaOf (highlighted || down ? 0.85f : 0.5f)));
    g.drawRoundedRectangle (body, radius, 1.0f);

    g.setFont (makeRegularFont (12.0f));
    g.setColour (kGold.withAlpha (! enabled ? (juce::uint8) 102 : highlighted || down ? (juce::uint8) 0xff : alphaOf (0.9f)));
    g.drawText (getButtonText(), getLocalBounds(), juce::Justification::centred, true);
}
