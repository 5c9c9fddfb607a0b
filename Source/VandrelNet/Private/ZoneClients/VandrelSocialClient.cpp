/*
 * Holds the keys, defaults and log sentences of the chat client, and lets its address, token path
 * and time limit be replaced while it runs. Start and replacement share one path: Initialize calls
 * Configure, which stores the three values and runs StartService. CanAttempt and
 * DescribeWhyNotSent judge the same held token and address, but CanAttempt may first read the
 * token file again.
 */
#include "VandrelSocialClient.h"

#include "UObject/ClassBuilder.h"

IMPLEMENT_VANDREL_CLASS(UVandrelSocialClient, VandrelNet)
{
	Class.ConfigFile(TEXT("Game"))
	    .Config(TEXT("BaseUrl"), &UVandrelSocialClient::BaseUrl)
	    .Config(TEXT("ServiceTokenPath"), &UVandrelSocialClient::ServiceTokenPath)
	    .Config(TEXT("RequestTimeoutSeconds"), &UVandrelSocialClient::RequestTimeoutSeconds);
}

namespace
{
const FVandrelTokenWording Token{TEXT("chat: no service token (%s: %s), so no line this zone accepts reaches "
                                      "social-service and no player hears "
                                      "another. Nothing is being sent -- this is NOT a service outage."),
                                 TEXT("that file does not exist; the zone host's vandrel-social-token.timer "
                                      "mints it once social:read_state and "
                                      "social:write_state are granted to the zone's principal -- see "
                                      "VandrelSocialClient and chat.md section 7")};

// The first sentence, for an empty id, is null because DescribeWhyNotSent passes no id and that
// cause cannot arise.
const FVandrelNotSentWording NotSent{
    nullptr, nullptr, TEXT("this zone holds no usable social token"),
    TEXT("this zone has no address for social-service (BaseUrl is empty)"),
    TEXT("no cause this class can see -- the senders and DescribeWhyNotSent disagree, which is a bug in "
         "VandrelSocialClient")};

// The %s takes the caller's phrase: "a join" gives "chat: not attempting a join -- no address for
// social-service".
const FVandrelAttemptWording Attempt{nullptr,
                                     TEXT("chat: not attempting %s -- this zone holds no social token"),
                                     TEXT("chat: not attempting %s -- no address for social-service")};
} // namespace

UVandrelSocialClient::UVandrelSocialClient()
{
	// Loopback, so that a zone missing this key sends its social token nowhere off its host.
	BaseUrl = TEXT("http://127.0.0.1:8003");
	ServiceTokenPath = TEXT("/etc/vandrel/social-service.token");
}

void UVandrelSocialClient::Initialize(FSubsystemCollectionBase& Collection)
{
	// Not the address owner's start: Configure does the same with the values it is given.
	UVandrelServiceTokenOwner::Initialize(Collection);
	// With the address owner's Initialize above, StartService would run twice, logging the address
	// and reading the token file two times. The strings passed here are references to the members
	// that Configure assigns, so at start those assignments change nothing.
	Configure(BaseUrl, ServiceTokenPath, RequestTimeoutSeconds);
}

void UVandrelSocialClient::Configure(const FString& InBaseUrl, const FString& InServiceTokenPath,
                                     float InRequestTimeoutSeconds)
{
	BaseUrl = InBaseUrl;
	ServiceTokenPath = InServiceTokenPath;
	RequestTimeoutSeconds = InRequestTimeoutSeconds;
	// Must follow the assignments, since it works on the members. It also replaces the held token,
	// even by an empty one, so the token from the former path is not kept for the new address.
	StartService();
}

FString UVandrelSocialClient::DescribeWhyNotSent() const
{
	return DescribeWhyNotSentWith(NotSent, nullptr);
}

bool UVandrelSocialClient::CanAttempt(const FString& Phrase)
{
	// Not const, unlike DescribeWhyNotSent, because the check may replace ServiceToken.
	return CanAttemptWith(Attempt, Phrase);
}

const FVandrelTokenWording& UVandrelSocialClient::GetTokenWording() const
{
	return Token;
}

FString UVandrelSocialClient::DescribeTokenRead() const
{
	return FString::Printf(TEXT("chat: a service token was read from %s"), *ServiceTokenPath);
}

FString UVandrelSocialClient::DescribeAddress() const
{
	return FString::Printf(TEXT("chat: social-service at %s"), *BaseUrl);
}

const TCHAR* UVandrelSocialClient::GetNoAddressLine() const
{
	return TEXT(
	    "chat: no BaseUrl is configured -- check that the value in DefaultGame.ini is QUOTED, because an "
	    "unquoted // is a comment. No line this zone accepts will reach social-service.");
}
