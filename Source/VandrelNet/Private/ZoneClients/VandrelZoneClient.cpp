/*
 * Limits the zone's clients to dedicated servers, finds the sheet client for them and words the
 * log line for a client without an address.
 */
#include "VandrelZoneClient.h"

#include "Engine/GameInstance.h"
#include "Misc/EngineFlavour.h"
#include "UObject/ClassBuilder.h"
#include "VandrelSheetClient.h"
#include "VandrelZoneLookups.h"

IMPLEMENT_VANDREL_CLASS(UVandrelZoneClient, VandrelNet)
{
	Class.Abstract();
}

// False in a player's game and on a listen server, so no zone client is created there.
bool UVandrelZoneClient::ShouldCreateSubsystem(UObject* Outer) const
{
	return IsRunningDedicatedServer();
}

UVandrelSheetClient* UVandrelZoneClient::FindSheetClient() const
{
	// Looked up at each call, so no pointer to the sheet client is kept here that could outlive
	// it.
	return UGameInstance::GetSubsystem<UVandrelSheetClient>(VandrelNet::FindGameInstance(this));
}

FString UVandrelZoneClient::DescribeNoBaseUrl(const TCHAR* Area, const TCHAR* Service,
                                              const TCHAR* Consequence) const
{
	// GetClass is the concrete class, so the line names that client's own section and not one of
	// this abstract base.
	return FString::Printf(
	    TEXT("%s no BaseUrl is configured -- set BaseUrl of [%s] in the zone's Game.ini to "
	         "%s's address, QUOTED, because an unquoted // is a comment (see \"%s\" in %s). "
	         "%s"),
	    Area, *GetClass()->GetConfigSection(), Service, VandrelZoneClients::ServicesGuideSection,
	    VandrelZoneClients::ServicesGuide, Consequence);
}
