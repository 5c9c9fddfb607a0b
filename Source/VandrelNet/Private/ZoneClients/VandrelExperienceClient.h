#pragma once

// The zone's character-service client for experience awards.
// Section [/Script/VandrelNet.VandrelExperienceClient]: RequestTimeoutSeconds (5). It sends with the sheet
// client's bearer to the admission client's address (see UVandrelCharacterServiceBorrower).
//
// Thread: game thread.

#include "VandrelCharacterServiceBorrower.h"

class UVandrelExperienceClient : public UVandrelCharacterServiceBorrower
{
	DECLARE_VANDREL_CLASS(UVandrelExperienceClient, UVandrelCharacterServiceBorrower)

public:
	// Why a request would not be sent; the sheet client's token as held.
	FString DescribeWhyNotSent() const;
	// Checked before every send.
	using UVandrelCharacterServiceBorrower::HasCharacterCredential;

protected:
	const TCHAR* GetStartLine() const override;
};
