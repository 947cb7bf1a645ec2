#pragma once

#include <juce_graphics/juce_graphics.h>

// The texts and sizes of the account dialog that follow from the account's figures.

// "Free plan", "Quillet plan", "Vantor plan - renews <date>": plans 1, 2 and 3; an unreported
// plan (0) reads Vantor with a subscription and Free without. Only Vantor shows a renewal date,
// and only when the period end is known.
juce::String planLineText (int plan, bool hasSubscription, const juce::String& periodEnd);

// The weekly usage rounded to a whole percent (halves to even) with "%", or "--" when unknown.
juce::String usagePercentText (double usedPct);

// The colour of the usage figure and bar: red at 100 % and over, orange from 80 %, else the
// given normal colour.
juce::Colour usageColour (double usedPct, juce::Colour normal);

// "less than a minute", "3d 4h", "2h 5m" or "7m" until the reset time.
juce::String timeUntilResetText (juce::int64 resetsAtMs, juce::int64 nowMs);

// Height of the usage block: 46 with a known usage and a bonus balance, else 28.
int usageBlockHeight (double usedPct, int balance);

// The card of the account dialog, centred in the dialog's area.
juce::Rectangle<int> accountCardBounds (int dialogWidth, int dialogHeight, bool signedInPage, bool hasUserCode,
                                        double usedPct, int balance);
