/*
 * Turns the account's figures into the dialog's texts, colours and sizes, with no state of its
 * own; negative usage means unknown throughout.
 */
#include "ui/assistant/AccountTexts.h"

#include <cmath>

juce::String planLineText (int plan, bool hasSubscription, const juce::String& periodEnd)
{
    const bool vantor = plan == 3 || (plan == 0 && hasSubscription);
    const char* name = vantor ? "Vantor" : plan == 2 ? "Quillet" : "Free";
    juce::String text = juce::String (name) + " plan";
    if (vantor && periodEnd.isNotEmpty())
        text << " - renews " << periodEnd;
    return text;
}

juce::String usagePercentText (double usedPct)
{
    if (usedPct < 0.0)
        return "--";
    // The colour is chosen from the unrounded figure, so 79.6 reads "80%" but still has the normal
    // colour.
    return juce::String ((juce::int64) std::nearbyint (usedPct)) + "%";
}

juce::Colour usageColour (double usedPct, juce::Colour normal)
{
    if (usedPct >= 100.0)
        return juce::Colour (0xffe63946);
    if (usedPct >= 80.0)
        return juce::Colour (0xffe6a04c);
    return normal;
}

juce::String timeUntilResetText (juce::int64 resetsAtMs, juce::int64 nowMs)
{
    // Whole minutes, rounded down; a reset time already past ends in the first case too. 4565
    // minutes give 3 days (4320) and 245 left, so 4 hours: "3d 4h", with the last 5 minutes
    // dropped.
    const juce::int64 minutes = (resetsAtMs - nowMs) / 60000;
    if (minutes < 1)
        return "less than a minute";
    const juce::int64 days = minutes / 1440;
    if (days > 0)
        return juce::String (days) + "d " + juce::String ((minutes - 1440 * days) / 60) + "h";
    const juce::int64 hours = minutes / 60;
    if (hours > 0)
        return juce::String (hours) + "h " + juce::String (minutes - 60 * hours) + "m";
    return juce::String (minutes) + "m";
}

int usageBlockHeight (double usedPct, int balance)
{
    return usedPct >= 0.0 && balance > 0 ? 46 : 28;
}

juce::Rectangle<int> accountCardBounds (int dialogWidth, int dialogHeight, bool signedInPage, bool hasUserCode,
                                        double usedPct, int balance)
{
    const int width = signedInPage ? 320 : 460;
    // The 130 covers everything but the usage block: margins, title, plan line, gaps and buttons.
    // It goes with the rows in AccountLoginDialog::resized().
    const int height = signedInPage ? usageBlockHeight (usedPct, balance) + 130 : (hasUserCode ? 250 : 210);
    return { (dialogWidth - width) / 2, (dialogHeight - height) / 2, width, height };
}
