#pragma once

// The zone's character-service client for crafts, vendor trades and the reads of bags and loadouts.
// Section [/Script/VandrelNet.VandrelCraftClient]: RequestTimeoutSeconds (5). It sends with the sheet
// client's bearer to the admission client's address (see UVandrelCharacterServiceBorrower).
//
// Thread: game thread.

#include "VandrelCharacterServiceBorrower.h"

class UVandrelCraftClient : public UVandrelCharacterServiceBorrower
{
	DECLARE_VANDREL_CLASS(UVandrelCraftClient, UVandrelCharacterServiceBorrower)

public:
	// Why a request about CharacterId would not be sent; the sheet client's token as held.
	FString DescribeWhyNotSent(const FString& CharacterId) const;
	// True when CharacterId is set and a token and an address are held (the sheet client's token file
	// re-read first when it changed); otherwise one Verbose line saying this client is not attempting
	// Phrase and why.
	bool CanAttempt(const FString& Phrase, const FString& CharacterId) const;

protected:
	const TCHAR* GetStartLine() const override;
};
