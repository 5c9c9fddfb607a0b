#pragma once

// The zone's client of ecosystem-service for encounters: the fights a zone
// opens and resolves, and the neighbouring regions it reads once.
//
// Section [/Script/VandrelNet.VandrelEncounterClient]: BaseUrl (a development
// address on this host, http://127.0.0.1:8006), ServiceTokenPath
// ("/etc/vandrel/ecosystem-service.token"), RequestTimeoutSeconds (5).
//
// Thread: game thread.

#include "VandrelServiceAddressOwner.h"

class UVandrelEncounterClient : public UVandrelServiceAddressOwner
{
	DECLARE_VANDREL_CLASS(UVandrelEncounterClient, UVandrelServiceAddressOwner)

public:
	UVandrelEncounterClient();

	// Why a request about EncounterId would not be sent; the token as held.
	FString DescribeWhyNotSent(const FString& EncounterId) const;
	// True when a token and an address are held (the token file re-read first
	// when it changed); otherwise one Verbose line saying this client is not
	// attempting Phrase and why.
	bool CanAttempt(const FString& Phrase);

protected:
	const FVandrelTokenWording& GetTokenWording() const override;
	FString DescribeTokenRead() const override;
	FString DescribeAddress() const override;
	const TCHAR* GetNoAddressLine() const override;
};
