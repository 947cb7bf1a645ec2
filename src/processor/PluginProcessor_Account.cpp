// The processor's account: the credits refresh and the start-up of the account (record, first
// refresh, the ticker that refreshes the credits once a day).

#include "processor/PluginProcessor.h"

void OrvexSynthAudioProcessor::refreshCredits()
{
    refreshAccountCredits (account, cloudCancelFlag);
}

void OrvexSynthAudioProcessor::loadAccountAndStartTicker()
{
    account.load();
    refreshCredits();

    if (accountTicker != nullptr)
        return;
    accountTicker = std::make_unique<OX4AccountRecheck::Ticker> (
        [this] { OX4AccountRecheck::refreshCreditsIfStale (account, cloudCancelFlag); });
    accountTicker->startTimer (1000);
}
