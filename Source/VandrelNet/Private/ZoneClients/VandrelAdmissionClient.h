#pragma once

// The zone's client of character-service for admissions, and the holder of the
// zone's one character-service address: every other character-service client
// of the zone sends to its BaseUrl (VandrelNet::GetCharacterServiceUrl) and
// has none of its own. At start every trailing "/" of BaseUrl is removed and
// the address, or its absence, is logged. It holds no token of its own: it
// borrows the sheet client's.
//
// Section [/Script/VandrelNet.VandrelAdmissionClient]: BaseUrl (no default),
// RequestTimeoutSeconds (3).
//
// Thread: game thread.

#include "VandrelZoneClient.h"

class UVandrelAdmissionClient : public UVandrelZoneClient
{
	DECLARE_VANDREL_CLASS(UVandrelAdmissionClient, UVandrelZoneClient)

public:
	UVandrelAdmissionClient();

	void Initialize(FSubsystemCollectionBase& Collection) override;

	// The character-service address as held: trimmed once the client has started.
	const FString& GetBaseUrl() const { return BaseUrl; }

private:
	FString BaseUrl;
};
