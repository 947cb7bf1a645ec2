/*
 * Fetches the account's credit status and turns the JSON reply into a result with balance, costs,
 * plan and weekly usage. The request hands its reply to a handler that does the parsing where it
 * is called and posts only the finished result to the message thread. Usage fields are checked for
 * type and range one by one, so a malformed field keeps its fallback without spoiling the others.
 */
#include "cloud/AccountClient.h"

#include <cmath>

namespace OX4AccountClient
{
namespace
{
// A JSON number written without fraction or exponent.
bool isIntegralNumber (const juce::var& value)
{
    return value.isInt() || value.isInt64();
}

juce::int64 readResetsAt (const juce::var& weekly)
{
    // Gives milliseconds since 1970, or -1 when there is no usable time.
    const auto value = weekly.getProperty ("resets_at", {});

    if (! value.isString())
        return -1;

    const auto text = value.toString().trim();

    // A full date such as 2030-01-31 already takes 10 characters, so shorter text cannot name a
    // day.
    if (text.length() < 10)
        return -1;

    const auto ms = juce::Time::fromISO8601 (text).toMilliseconds();
    // Text that fails to parse gives time 0, which is turned into -1 here.
    return ms > 0 ? ms : -1;
}

double readUsedPct (const juce::var& weekly)
{
    const auto value = weekly.getProperty ("used_pct", {});

    // The type is tested first because a var would also convert text or a bool to a number.
    if (! (value.isInt() || value.isInt64() || value.isDouble()))
        return -1.0;

    const double pct = value;

    // This must come before the clamp: NaN compares false with both limits and would pass through
    // it.
    if (! std::isfinite (pct))
        return -1.0;

    // A reported 130 becomes 100, and -5 becomes 0, so -1 stays reserved for "unknown".
    return juce::jlimit (0.0, 100.0, pct);
}
} // namespace

CreditsUsage parseCreditsUsage (const juce::var& json)
{
    CreditsUsage usage;

    if (json.getDynamicObject() == nullptr)
        return usage;

    const auto plan = json.getProperty ("plan", {});

    if (plan.isString())
    {
        const auto text = plan.toString();
        // An unrecognised plan name gives 0; a plan that is not a string leaves the default.
        usage.plan = text == "free" ? 1 : text == "quillet" ? 2 : text == "vantor" ? 3 : 0;
    }

    const auto bonus = json.getProperty ("bonus_balance", {});

    // The cap is applied in 64 bits before narrowing, so 5000000000 becomes 1000000000 and does
    // not overflow the int.
    if (isIntegralNumber (bonus) && static_cast<juce::int64> (bonus) >= 0)
        usage.bonusBalance = static_cast<int> (juce::jmin<juce::int64> (bonus, 1000000000));

    const auto weekly = json.getProperty ("usage_limits", {}).getProperty ("weekly", {});

    if (json.getProperty ("usage_limits", {}).getDynamicObject() == nullptr || weekly.getDynamicObject() == nullptr)
        return usage;

    usage.resetsAtMs = readResetsAt (weekly);
    usage.usedPct = readUsedPct (weekly);

    // A JSON null and an absent key both read as void, so hasProperty tells them apart. This runs
    // after readUsedPct because it replaces its value: with a null reset time even a used_pct of
    // 40 ends as 0.
    if (weekly.getDynamicObject()->hasProperty ("resets_at") && weekly["resets_at"].isVoid())
        usage.usedPct = 0.0; // no window running: nothing used

    return usage;
}

CreditsStatusResult makeCreditsStatusResult (const OX4Net::Reply& reply)
{
    CreditsStatusResult result;

    if (markNetworkFailure (reply, result))
        return result;

    const auto& json = reply.json;
    result.authFailure = reply.authFailure;
    // A refused token overrules the body, even one whose status is "ok".
    result.ok = ! result.authFailure && json["status"].toString() == "ok";
    // A balance of -1 means the reply carried none, which differs from a real 0.
    result.balance = json.getProperty ("balance", -1);
    result.hasSubscription = json.getProperty ("has_subscription", false);
    result.periodEnd = json["subscription_period_end"].toString();
    result.generateCost = json.getProperty ("generate_cost", 5);
    result.refineCost = json.getProperty ("refine_cost", 2);
    result.topUpUrl = json["top_up_url"].toString();
    result.email = json["user_email"].toString();
    result.usage = parseCreditsUsage (json);

    if (result.authFailure)
        result.error = "invalid_token";
    else if (! result.ok)
        result.error = json.hasProperty ("detail") ? json["detail"].toString() : juce::String ("credits_failed");

    return result;
}

ReplyHandler parseCreditsStatusReply (std::function<void (CreditsStatusResult)> onResult)
{
    return [onResult = std::move (onResult)] (const OX4Net::Reply& reply) {
        postResult (onResult, makeCreditsStatusResult (reply));
    };
}

void requestCreditsStatus (CloudCancelFlag cancelFlag, const OX4Net::ServiceEndpoint& service, const juce::String& token,
                           std::function<void (CreditsStatusResult)> onResult)
{
    startBackgroundRequest (std::move (cancelFlag), false, service.baseUrl() + "/v1/ox4/credits/status", {}, token,
                            service, parseCreditsStatusReply (std::move (onResult)));
}
} // namespace OX4AccountClient
