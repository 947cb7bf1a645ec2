/*
 * Holds the sign-in and the service's figures in memory and merges replies into them. A refusal or
 * figures sent for a token that is no longer current are dropped. applyUsage has no token to
 * check, so its callers compare tokens first.
 */
#include "cloud/AccountState.h"

#include "cloud/AICloudClient.h"

// topUpUrl is declared before service and is therefore initialised first, so serviceToUse is read
// before it is moved from.
AccountState::AccountState (OX4Net::ServiceEndpoint serviceToUse)
    : topUpUrl (OX4AccountClient::plansPageUrl (serviceToUse)), service (std::move (serviceToUse))
{
}

void AccountState::reset()
{
    token.clear();
    email.clear();
    periodEnd.clear();
    topUpUrl = OX4AccountClient::plansPageUrl (service);
    balance = -1;
    hasSubscription = false;
    generateCost = 5;
    refineCost = 2;
    usedPct = -1.0;
    resetsAtMs = -1;
    plan = 0;
    // Makes the next sign-in due for a refresh at once, although lastRefreshMs keeps its value.
    refreshed = false;
}

void AccountState::markRefreshed()
{
    lastRefreshMs = juce::Time::currentTimeMillis();
    refreshed = true;
}

void AccountState::setTopUpUrl (const juce::String& link)
{
    if (OX4AccountClient::isAllowedServiceUrl (link, service))
        topUpUrl = link;
}

bool AccountState::signOutIfCurrentToken (const juce::String& requestToken)
{
    // An empty request token would equal the empty token of a signed-out account, so it is refused
    // first.
    if (requestToken.isEmpty() || requestToken != token)
        return false;

    clearSavedSignIn();
    return true;
}

void AccountState::applyCreditsStatus (const juce::String& requestToken, const OX4AccountClient::CreditsStatusResult& result)
{
    if (result.authFailure)
    {
        signOutIfCurrentToken (requestToken);
        return;
    }

    if (! result.ok || token != requestToken)
        return;

    markRefreshed();

    if (result.balance >= 0)
    {
        balance = result.balance;

        if (isSignedIn())
            save();
    }

    hasSubscription = result.hasSubscription;
    periodEnd = result.periodEnd;

    if (isSignedIn())
        save();

    if (result.generateCost > 0)
        generateCost = result.generateCost;

    if (result.refineCost > 0)
        refineCost = result.refineCost;

    applyUsage (result.usage);

    if (result.topUpUrl.isNotEmpty())
        setTopUpUrl (result.topUpUrl);
}

void AccountState::applyUsage (const OX4AccountClient::CreditsUsage& usage)
{
    // With usedPct below 0 and plan 0 the old usage stays; otherwise the three fields change
    // together, so usedPct -1 with plan 2 stores -1.
    if (usage.usedPct >= 0.0 || usage.plan != 0)
    {
        usedPct = usage.usedPct;
        resetsAtMs = usage.resetsAtMs;
        plan = usage.plan;
    }

    if (usage.bonusBalance >= 0)
    {
        balance = usage.bonusBalance;

        if (isSignedIn())
            save();
    }
}

void AccountState::applyAiResult (const AiCloudResult& result, const juce::String& requestToken)
{
    if (result.authFailure)
        signOutIfCurrentToken (requestToken);

    // After a matching refusal the token has just been cleared, so this also stops that reply's
    // figures.
    if (requestToken.isEmpty() || requestToken != token)
        return;

    if (result.creditBalance >= 0)
    {
        balance = result.creditBalance;

        if (isSignedIn())
            save();
    }

    OX4AccountClient::CreditsUsage usage;
    usage.usedPct = result.usedPct;
    usage.resetsAtMs = result.resetsAt;
    usage.plan = result.plan;
    usage.bonusBalance = result.bonusBalance;
    applyUsage (usage);

    if (result.topUpUrl.isNotEmpty())
        setTopUpUrl (result.topUpUrl);
}
