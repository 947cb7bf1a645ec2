/*
 * Turns a failed generation into a plan for the status banner: text, severity, duration and up to
 * two buttons. It works from the error code, the prompt-issue flag and the links in the outcome,
 * and runs nothing itself. The first button is picked by a chain of code tests, the second by a
 * separate test, so one failure can offer both.
 */
#include "ui/assistant/GenerationOutcomeBanner.h"

const char* const kSendLogTooltip =
    "Sends a diagnostic report to KORR AUDIO: the error, the host (plugin version, OS and DAW) and your last prompt";

namespace
{
bool containsAny (const juce::String& code, std::initializer_list<const char*> parts)
{
    // Matches parts of a code, ignoring case, so "http" also catches a code such as "http_500".
    for (auto* part : parts)
        if (code.containsIgnoreCase (part))
            return true;
    return false;
}

bool equalsAny (const juce::String& code, std::initializer_list<const char*> codes)
{
    for (auto* other : codes)
        if (code.equalsIgnoreCase (other))
            return true;
    return false;
}
} // namespace

OutcomeBannerPlan planOutcomeBanner (const AiGenerationOutcome& outcome, const OX4Net::ServiceEndpoint& service,
                                     const juce::String& accountTopUpUrl)
{
    OutcomeBannerPlan plan;
    const auto& code = outcome.errorCode;
    const bool usageLimit = code.equalsIgnoreCase ("usage_limit");

    plan.text = outcome.message.isNotEmpty() ? outcome.message : juce::String ("Generation failed");
    // The code follows the message in brackets, as in "Generation failed [timeout]"; a usage limit
    // shows its message alone.
    if (code.isNotEmpty() && ! usageLimit)
        plan.text << " [" << code << "]";

    // A prompt issue replaces the text built above, code included, but the code still selects the
    // first button below.
    if (outcome.promptIssue)
    {
        plan.kind = 2;
        plan.autoHideMs = 10000;
        plan.showAiTab = false;
        plan.text = "Couldn't generate a sound for that prompt. OX-4 generates synthesizer sounds only - try descriptions "
                    "like 'warm bass', 'glassy pad', or 'bright lead'. The Random button can also help you get inspired.";
    }

    const bool transport = containsAny (code, { "network", "timeout", "http" });
    // Order matters: "no_credits" also contains "credit", so its exact test must come before the
    // substring test or it would get "Charge". A usage limit without an upgrade link ends here
    // with no first button.
    if (usageLimit)
    {
        if (outcome.upgradeUrl.isNotEmpty())
        {
            plan.firstAction = OutcomeAction::openLink;
            plan.firstCaption = "Upgrade plan";
            plan.link = outcome.upgradeUrl;
        }
    }
    else if (code.equalsIgnoreCase ("no_credits"))
    {
        plan.firstAction = OutcomeAction::openLink;
        plan.firstCaption = "Top Up";
        plan.link = OX4AccountClient::isAllowedServiceUrl (outcome.topUpUrl, service) ? outcome.topUpUrl : accountTopUpUrl;
    }
    else if (code.equalsIgnoreCase ("invalid_token"))
    {
        plan.firstAction = OutcomeAction::openAccountDialog;
        plan.firstCaption = "Sign in";
    }
    else if (containsAny (code, { "quota", "credit" }))
    {
        plan.firstAction = OutcomeAction::openAccountDialog;
        plan.firstCaption = "Charge";
    }
    else if (transport)
    {
        plan.firstAction = OutcomeAction::retry;
        plan.firstCaption = "Retry";
    }

    // A "timeout" thus offers Retry and Send Log together, while a prompt issue never offers the
    // log.
    if (! outcome.promptIssue
        && (transport || equalsAny (code, { "bad_response", "bad_signature", "bad_parameters" })
            || code.startsWithIgnoreCase ("ai_")))
    {
        plan.secondAction = OutcomeAction::sendLog;
        plan.secondCaption = "Send Log";
    }
    return plan;
}
