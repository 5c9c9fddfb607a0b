/*
 * Supplies the wording, defaults and settings for the zone's encounter traffic to
 * ecosystem-service. Unlike the clients that borrow from the sheet client, this one has its own
 * address and token path, and its base class calls the overrides here for the lines about them.
 * CanAttempt is asked before a request and DescribeWhyNotSent after one that was not sent.
 */
#include "VandrelEncounterClient.h"

#include "UObject/ClassBuilder.h"

IMPLEMENT_VANDREL_CLASS(UVandrelEncounterClient, VandrelNet)
{
	Class.ConfigFile(TEXT("Game"))
	    .Config(TEXT("BaseUrl"), &UVandrelEncounterClient::BaseUrl)
	    .Config(TEXT("ServiceTokenPath"), &UVandrelEncounterClient::ServiceTokenPath)
	    .Config(TEXT("RequestTimeoutSeconds"), &UVandrelEncounterClient::RequestTimeoutSeconds);
}

namespace
{
const FVandrelTokenWording Token{
    TEXT("encounters: no service token (%s: %s), so no fight this zone resolves reaches ecosystem-service "
         "and no "
         "world first can be written. Nothing is being sent -- this is NOT a service outage."),
    TEXT("that file does not exist; the zone host's vandrel-ecosystem-token.timer mints it once "
         "ecosystem:encounter "
         "is granted to the zone's principal -- see VandrelEncounterClient and VDL-0083")};

// The null entry is the missing-lender text: this client uses its own token, so there is no lender
// to be missing.
const FVandrelNotSentWording NotSent{
    TEXT("the encounter id is empty, which is a bug in the caller and not a fault on this host"), nullptr,
    TEXT("this zone holds no usable ecosystem token"),
    TEXT("this zone has no address for ecosystem-service (BaseUrl is empty)"),
    TEXT("no cause this class can see -- the senders and DescribeWhyNotSent disagree, which is a bug in "
         "VandrelEncounterClient")};

// The null entry is the text for a missing id. It must be filled in before CanAttempt ever passes
// an id, since the line chosen for a cause is used as a printf format.
const FVandrelAttemptWording Attempt{
    nullptr, TEXT("encounters: not attempting %s -- this zone holds no ecosystem token"),
    TEXT("encounters: not attempting %s -- no address for ecosystem-service")};
} // namespace

// Constructor values are the fallback: config is loaded over them, so an entry in the Game config
// replaces either one.
UVandrelEncounterClient::UVandrelEncounterClient()
{
	// Loopback, so that a zone missing this key sends its ecosystem token nowhere off its host.
	BaseUrl = TEXT("http://127.0.0.1:8006");
	ServiceTokenPath = TEXT("/etc/vandrel/ecosystem-service.token");
}

FString UVandrelEncounterClient::DescribeWhyNotSent(const FString& EncounterId) const
{
	return DescribeWhyNotSentWith(NotSent, &EncounterId);
}

// Not const, unlike the borrowing clients' version, because the token file re-read beforehand
// belongs to this object. No id is passed, so an empty encounter id does not stop an attempt here;
// only DescribeWhyNotSent looks at it.
bool UVandrelEncounterClient::CanAttempt(const FString& Phrase)
{
	return CanAttemptWith(Attempt, Phrase);
}

const FVandrelTokenWording& UVandrelEncounterClient::GetTokenWording() const
{
	return Token;
}

FString UVandrelEncounterClient::DescribeTokenRead() const
{
	return FString::Printf(TEXT("encounters: a service token was read from %s"), *ServiceTokenPath);
}

FString UVandrelEncounterClient::DescribeAddress() const
{
	return FString::Printf(TEXT("encounters: ecosystem-service at %s"), *BaseUrl);
}

const TCHAR* UVandrelEncounterClient::GetNoAddressLine() const
{
	return TEXT(
	    "encounters: no BaseUrl is configured -- check that the value in DefaultGame.ini is QUOTED, "
	    "because an unquoted // is a comment. No fight this zone resolves will reach ecosystem-service.");
}
