/*
 * Gives the shared service start what is particular to economy-service: the configuration keys,
 * the default address and token path, and the log sentences. The inherited StartService and
 * LoadServiceToken call back into the overrides here, and DescribeWhyNotSent hands this client's
 * sentences to the shared choice of cause.
 */
#include "VandrelSettlementClient.h"

#include "UObject/ClassBuilder.h"

IMPLEMENT_VANDREL_CLASS(UVandrelSettlementClient, VandrelNet)
{
	// The constructor's values stand for keys that the configuration leaves out.
	Class.ConfigFile(TEXT("Game"))
	    .Config(TEXT("BaseUrl"), &UVandrelSettlementClient::BaseUrl)
	    .Config(TEXT("ServiceTokenPath"), &UVandrelSettlementClient::ServiceTokenPath)
	    .Config(TEXT("RequestTimeoutSeconds"), &UVandrelSettlementClient::RequestTimeoutSeconds);
}

namespace
{
const FVandrelTokenWording Token{
    TEXT("settlements: no economy token (%s: %s), so no act this zone answers is settled with "
         "economy-service: a "
         "sale is paid late, a purchase is refused not_settleable, a craft's cost and a quest's reward wait "
         "for the "
         "sweep. Nothing is being sent -- this is NOT a service outage."),
    TEXT("that file does not exist; the zone host's vandrel-economy-token.timer mints it once "
         "economy:roll_loot and "
         "economy:settle are granted to the zone's principal -- see VandrelSettlementClient and VDL-0145")};

// DescribeServiceAsHeld can report an empty id, a missing token and a missing address, and each
// has its sentence here. The last sentence answers when none of the three holds.
const FVandrelNotSentWording NotSent{
    VandrelNotSent::CharacterIdEmpty, nullptr, TEXT("this zone holds no usable economy token"),
    TEXT("this zone has no address for economy-service (BaseUrl is empty)"),
    TEXT("no cause this class can see -- Settle and DescribeWhyNotSent disagree, which is a bug in "
         "VandrelSettlementClient")};
} // namespace

UVandrelSettlementClient::UVandrelSettlementClient()
{
	// Loopback, so that a zone missing this key sends its economy token nowhere off its host.
	BaseUrl = TEXT("http://127.0.0.1:8004");
	ServiceTokenPath = TEXT("/etc/vandrel/economy-service.token");
}

FString UVandrelSettlementClient::DescribeWhyNotSent(const FString& CharacterId) const
{
	// The id goes in by address, so an empty CharacterId is itself reported as a cause.
	return DescribeWhyNotSentWith(NotSent, &CharacterId);
}

const FVandrelTokenWording& UVandrelSettlementClient::GetTokenWording() const
{
	return Token;
}

FString UVandrelSettlementClient::DescribeTokenRead() const
{
	return FString::Printf(TEXT("settlements: an economy token was read from %s"), *ServiceTokenPath);
}

FString UVandrelSettlementClient::DescribeAddress() const
{
	// StartService calls this after normalising BaseUrl, so the line shows the address in use; a
	// limit of 5 reads as "5.0 s".
	return FString::Printf(TEXT("settlements: economy-service at %s, timeout %.1f s"), *BaseUrl,
	                       RequestTimeoutSeconds);
}

const TCHAR* UVandrelSettlementClient::GetNoAddressLine() const
{
	// Logged when BaseUrl is empty after normalisation, so a value that NormaliseAddress reduces
	// to nothing leads here as well as an absent one.
	return TEXT("settlements: no BaseUrl is configured -- check that the value in DefaultGame.ini is QUOTED, "
	            "because an unquoted // is a comment. No act this zone answers will be settled with "
	            "economy-service.");
}
