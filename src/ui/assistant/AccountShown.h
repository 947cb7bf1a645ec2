#pragma once

#include <juce_core/juce_core.h>

class AccountState;

// What the account dialog shows of the account: the page (signed in or not), the e-mail in the
// title, the plan line (plan, subscription flag, period end), Subscribe (the subscription flag)
// and the usage block (the weekly percentage, the time until the reset, the bonus balance). The
// editor reads it on every tick while the dialog is open and has the dialog show any change.
struct AccountShown
{
    bool signedIn = false;
    juce::String email;
    int plan = 0;
    bool hasSubscription = false;
    juce::String periodEnd;
    double usedPct = -1.0;
    // The reset time as the usage block words it at the given moment; empty while none is reported.
    juce::String resetText;
    int balance = -1;

    bool operator== (const AccountShown& other) const noexcept;
    bool operator!= (const AccountShown& other) const noexcept { return ! (*this == other); }
};

AccountShown accountShownAt (const AccountState& account, juce::int64 nowMs);
