/*
 * Binds the address and timeout to the Game config and tidies the address when the subsystem
 * starts.
 */
#include "VandrelAdmissionClient.h"

#include "UObject/ClassBuilder.h"
#include "VandrelNetLog.h"
#include "VandrelZoneRequest.h"

IMPLEMENT_VANDREL_CLASS(UVandrelAdmissionClient, VandrelNet)
{
	Class.ConfigFile(TEXT("Game"))
	    .Config(TEXT("BaseUrl"), &UVandrelAdmissionClient::BaseUrl)
	    .Config(TEXT("RequestTimeoutSeconds"), &UVandrelAdmissionClient::RequestTimeoutSeconds);
}

UVandrelAdmissionClient::UVandrelAdmissionClient()
{
	RequestTimeoutSeconds = 3.0f;
}

void UVandrelAdmissionClient::Initialize(FSubsystemCollectionBase& Collection)
{
	Super::Initialize(Collection);
	BaseUrl = VandrelZoneRequest::NormaliseAddress(BaseUrl);
	// Tested after normalising, so an address made only of slashes counts as missing too. Start-up
	// still completes: the client stays alive with an empty BaseUrl, and only the log tells of it.
	if (BaseUrl.IsEmpty())
	{
		UE_LOG(
		    LogVandrelNet, Error,
		    TEXT("admissions: no BaseUrl is configured -- check that the value in DefaultGame.ini is QUOTED, "
		         "because an unquoted // is a comment. Every join on this zone will be refused."));
		return;
	}
	UE_LOG(LogVandrelNet, Log, TEXT("admissions: character-service at %s"), *BaseUrl);
}
