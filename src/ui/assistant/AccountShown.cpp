/*
 * Takes a snapshot of the account as the dialog words it and compares two snapshots, field by
 * field, to tell whether anything shown has changed.
 */
#include "ui/assistant/AccountShown.h"

#include "cloud/AccountState.h"
#include "ui/assistant/AccountTexts.h"

bool AccountShown::operator== (const AccountShown& other) const noexcept
{
    return signedIn == other.signedIn && email == other.email && plan == other.plan
           && hasSubscription == other.hasSubscription && periodEnd == other.periodEnd && usedPct == other.usedPct
           && resetText == other.resetText && balance == other.balance;
}

AccountShown accountShownAt (const AccountState& account, juce::int64 nowMs)
{
    AccountShown shown;
    shown.signedIn = account.isSignedIn();
    shown.email = account.email;
    shown.plan = account.plan.load();
    shown.hasSubscription = account.hasSubscription.load();
    shown.periodEnd = account.periodEnd;
    shown.usedPct = account.usedPct.load();
    // Keeps the wording, not the raw time, so snapshots taken moments apart stay equal until the
    // text itself changes, for example from "2h 5m" to "2h 4m".
    const auto resetsAt = account.resetsAtMs.load();
    if (resetsAt >= 0)
        shown.resetText = timeUntilResetText (resetsAt, nowMs);
    shown.balance = account.balance.load();
    return shown;
}
