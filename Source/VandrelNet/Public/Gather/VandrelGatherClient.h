#pragma once

// The zone's character-service client for gathering at nodes: one POST per
// accepted press, read into an FVandrelGatherOutcome. The service, not the
// zone, decides how many units a press yields and where they land.
// Section [/Script/VandrelNet.VandrelGatherClient]: RequestTimeoutSeconds (5). It sends with the sheet
// client's bearer to the admission client's address (see UVandrelCharacterServiceBorrower).
//
// Thread: game thread. A completion holds the client weakly: once the client
// is gone, an answer is dropped and the caller's completion is not called.

#include "VandrelCharacterServiceBorrower.h"
#include "VandrelGatherOutcome.h"
#include "VandrelZoneRequest.h"

class UVandrelGatherClient : public UVandrelCharacterServiceBorrower
{
	DECLARE_VANDREL_CLASS(UVandrelGatherClient, UVandrelCharacterServiceBorrower)

public:
	// Records a gather of ItemId at NodeId for CharacterId (POST
	// /characters/<id>/gather under IdempotencyKey); a press nothing answered
	// is sent once more under the same key. True: the request left and
	// Completion (which may be unbound) hears its outcome exactly once.
	// False: nothing left and Completion is never called: the key or the
	// character id is empty, the item or node is unset, there is no sheet
	// client, bearer or address, or the HTTP module would not start it; the
	// caller answers not_sent, worded by DescribeWhyNotSent.
	bool Gather(const FString& CharacterId, FName ItemId, FName NodeId, const FString& IdempotencyKey,
	            FVandrelGatherOutcomeDelegate Completion);

	// {"item_id":"<item>","node":"<node>"}; the service decides the quantity.
	static FString BuildGatherBody(FName ItemId, FName NodeId);
	// Reads an answer; the outcome follows from the arguments alone. Answered
	// false reads as nothing having answered (status 0, no body).
	static void ReadGatherAnswer(bool bAnswered, int32 Status, const FString& Body, bool bReplayedByHeader,
	                             FVandrelGatherOutcome& OutOutcome);
	// The player's sentence for a word of the service, any word this build
	// does not know shown with its underscores as spaces.
	static FString DescribeServiceRefusal(const FString& Word);

	// Why a request would not be sent; the sheet client's token as held.
	FString DescribeWhyNotSent() const;
	// Checked before every send.
	using UVandrelCharacterServiceBorrower::HasCharacterCredential;

	// Gathers that left this zone (Gather answered true), for the metrics page.
	int64 GathersSent = 0;

protected:
	const TCHAR* GetStartLine() const override;

private:
	void HandleGatherAnswer(const FString& CharacterId, FName ItemId, FName NodeId,
	                        const FVandrelGatherOutcomeDelegate& Completion,
	                        const FVandrelZoneAnswer& Answer) const;
};
