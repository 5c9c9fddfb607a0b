#pragma once

// The zone's client of economy-service for settlements: what an act costs or
// pays is settled under the act's claim. It owns the economy token, which the
// loot client borrows with its address.
//
// Section [/Script/VandrelNet.VandrelSettlementClient]: BaseUrl (a development
// address on this host, http://127.0.0.1:8004), ServiceTokenPath
// ("/etc/vandrel/economy-service.token"), RequestTimeoutSeconds (5).
//
// Thread: game thread.

#include "VandrelServiceAddressOwner.h"

class UVandrelSettlementClient : public UVandrelServiceAddressOwner
{
	DECLARE_VANDREL_CLASS(UVandrelSettlementClient, UVandrelServiceAddressOwner)

public:
	UVandrelSettlementClient();

	// Why a settlement for CharacterId would not be sent; the token as held.
	FString DescribeWhyNotSent(const FString& CharacterId) const;

protected:
	const FVandrelTokenWording& GetTokenWording() const override;
	FString DescribeTokenRead() const override;
	FString DescribeAddress() const override;
	const TCHAR* GetNoAddressLine() const override;
};
