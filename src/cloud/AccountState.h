#pragma once

#include "cloud/AccountClient.h"

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <optional>

struct AiCloudResult;

// Who is signed in to the cloud service and what the service last said about the account.
// Owned by the processor; read and written on the message thread (the numbers are atomics so
// that other threads may read them). Persisted, in part, as the per-user sealed account record.
class AccountState
{
public:
    // The account talks to this service: its links are checked against its host.
    explicit AccountState (OX4Net::ServiceEndpoint serviceToUse);

    const OX4Net::ServiceEndpoint& getService() const noexcept { return service; }
    bool isSignedIn() const noexcept { return token.isNotEmpty(); }

    juce::String token;
    juce::String email;
    juce::String periodEnd;
    juce::String topUpUrl;
    std::atomic<int> balance { -1 };
    std::atomic<bool> hasSubscription { false };
    std::atomic<int> generateCost { 5 };
    std::atomic<int> refineCost { 2 };
    std::atomic<juce::int64> lastRefreshMs { 0 };
    std::atomic<bool> refreshed { false };
    std::atomic<double> usedPct { -1.0 };
    std::atomic<juce::int64> resetsAtMs { -1 };
    std::atomic<int> plan { 0 };

    // Signs out and forgets the service's figures; lastRefreshMs keeps its value.
    void reset();
    void markRefreshed();

    // Stores the link only when it is an allowed link of the service.
    void setTopUpUrl (const juce::String& link);

    // Signs out (clearing the saved sign-in) only when the given token is the current one:
    // a late refusal of an older token changes nothing.
    bool signOutIfCurrentToken (const juce::String& requestToken);

    // The result of a credits-status request sent with the given token.
    void applyCreditsStatus (const juce::String& requestToken, const OX4AccountClient::CreditsStatusResult& result);
    void applyUsage (const OX4AccountClient::CreditsUsage& usage);

    // The account update that a generation result carries, for a request sent with the token:
    // a refusal signs out when that token is still current; figures apply only while it is.
    void applyAiResult (const AiCloudResult& result, const juce::String& requestToken);

    // The account record (file "OX-4.account" in the user's "KORR AUDIO" folder).
    struct RecordLocation
    {
        juce::File file;
        juce::String lockName;
    };
    static RecordLocation locateAccountFile();

    std::optional<juce::XmlElement> toXml() const;
    bool readFromXml (const juce::XmlElement& element);
    void load();
    bool save();
    bool clearSavedSignIn();

private:
    const OX4Net::ServiceEndpoint service;

    JUCE_DECLARE_WEAK_REFERENCEABLE (AccountState)
    JUCE_DECLARE_NON_COPYABLE (AccountState)
};

// The 32-bit integer the text denotes, when the text is exactly its canonical decimal form.
std::optional<int> parseStrictInt (const juce::String& text);
