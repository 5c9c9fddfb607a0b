#pragma once

// The zone's character-service client for wearing and taking off items and reading what a character wears.
// The class has no configuration: every request waits a fixed 5 seconds. It sends with the sheet
// client's bearer to the admission client's address (see UVandrelCharacterServiceBorrower).
//
// Thread: game thread.

#include "VandrelCharacterServiceBorrower.h"

class UVandrelEquipClient : public UVandrelCharacterServiceBorrower
{
	DECLARE_VANDREL_CLASS(UVandrelEquipClient, UVandrelCharacterServiceBorrower)

public:
	// Why a request would not be sent; the sheet client's token as held.
	FString DescribeWhyNotSent() const;
	// Checked before every send.
	using UVandrelCharacterServiceBorrower::HasCharacterCredential;

protected:
	const TCHAR* GetStartLine() const override;
};
