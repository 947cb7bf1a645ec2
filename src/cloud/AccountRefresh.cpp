/*
 * Asks the service for a signed-in account's credits and decides when the next check is due. The
 * reply is applied together with the token its request used, so an answer for an earlier sign-in
 * cannot change the present one.
 */
#include "cloud/AccountRefresh.h"

void refreshAccountCredits (AccountState& account, CloudCancelFlag cancelFlag, std::function<void()> completion)
{
    const auto token = account.token;

    if (token.isEmpty())
        return;

    // Marked before the request goes out, so the ticker sends no second one while this is pending
    // or after it fails.
    account.markRefreshed();
    juce::WeakReference<AccountState> weakAccount (&account);

    OX4AccountClient::requestCreditsStatus (
        std::move (cancelFlag), account.getService(), token,
        [weakAccount, token, completion = std::move (completion)] (OX4AccountClient::CreditsStatusResult result) {
            auto* target = weakAccount.get();

            if (target == nullptr)
                return;

            target->applyCreditsStatus (token, result);

            if (completion)
                completion();
        });
}

namespace OX4AccountRecheck
{
bool isRefreshDue (const AccountState& account, juce::int64 nowMs)
{
    if (! account.isSignedIn())
        return false;

    const auto last = account.lastRefreshMs.load();
    return ! (account.refreshed && nowMs >= last && nowMs - last < 86400000);
}

void refreshCreditsIfStale (AccountState& account, const CloudCancelFlag& cancelFlag)
{
    if (isRefreshDue (account, juce::Time::currentTimeMillis()))
        refreshAccountCredits (account, cancelFlag);
}
} // namespace OX4AccountRecheck
