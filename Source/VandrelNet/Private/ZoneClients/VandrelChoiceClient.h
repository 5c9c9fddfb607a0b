#pragma once

// The zone's character-service client for choices: a player's pick among a person's options, posted under an
// idempotency key.
// Section [/Script/VandrelNet.VandrelChoiceClient]: RequestTimeoutSeconds (5). It sends with the sheet
// client's bearer to the admission client's address (see UVandrelCharacterServiceBorrower).
//
// Thread: game thread.

#include "VandrelCharacterServiceBorrower.h"

class UVandrelChoiceClient : public UVandrelCharacterServiceBorrower
{
	DECLARE_VANDREL_CLASS(UVandrelChoiceClient, UVandrelCharacterServiceBorrower)

public:
	// Why a request about CharacterId would not be sent; the sheet client's token as held.
	FString DescribeWhyNotSent(const FString& CharacterId) const;

protected:
	const TCHAR* GetStartLine() const override;
};
