#pragma once

#include "cloud/AccountState.h"

#include <juce_events/juce_events.h>

// Keeping the account's credits current: a refresh on demand and, through the one-second
// ticker, at most once a day while the plug-in is open. Message thread.

// Refreshes the account from the service when signed in: marks the refresh as started, asks
// for the credits status with the current token and applies the result if the account still
// exists when it arrives, then calls the completion (also not when signed out).
void refreshAccountCredits (AccountState& account, CloudCancelFlag cancelFlag, std::function<void()> completion = {});

namespace OX4AccountRecheck
{
// True when signed in and never refreshed since construction or the last reset, 24 hours or
// more after the last refresh, or when the wall clock went back.
bool isRefreshDue (const AccountState& account, juce::int64 nowMs);

// The ticker's function: refreshes when due.
void refreshCreditsIfStale (AccountState& account, const CloudCancelFlag& cancelFlag);

// A timer that calls one function; its destructor stops the timer before the function goes.
class Ticker : public juce::Timer
{
public:
    explicit Ticker (std::function<void()> functionToCall) : function (std::move (functionToCall)) {}
    ~Ticker() override { stopTimer(); }

    void timerCallback() override
    {
        if (function)
            function();
    }

private:
    std::function<void()> function;
};
} // namespace OX4AccountRecheck
