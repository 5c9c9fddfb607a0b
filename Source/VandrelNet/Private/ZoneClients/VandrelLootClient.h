#pragma once

// The zone's client for loot: it draws, links and forfeits loot rolls with
// economy-service, on the settlement client's address and economy token, and
// takes a player's share with character-service, with the sheet client's
// bearer to the admission client's address. Both lenders are looked up at
// each use.
//
// Section [/Script/VandrelNet.VandrelLootClient]: RequestTimeoutSeconds (5).
//
// Thread: game thread.

#include "VandrelCharacterServiceBorrower.h"

class UVandrelLootClient : public UVandrelCharacterServiceBorrower
{
	DECLARE_VANDREL_CLASS(UVandrelLootClient, UVandrelCharacterServiceBorrower)

public:
	// Why a take (bTake) or an economy call would not be sent; the lenders'
	// tokens as held.
	FString DescribeWhyNotSent(bool bTake) const;
	// Checked before every take.
	using UVandrelCharacterServiceBorrower::HasCharacterCredential;

protected:
	const TCHAR* GetStartLine() const override;
};
