#pragma once

// The zone's character-service client for wearing and taking off items and
// reading what a character wears. The zone's equip keeper judges an act, picks
// the slot position and mints the key before it calls here; the client keeps
// no state between requests: each carries what its answer and its one
// re-send need. The class has no configuration: every request waits a fixed
// 5 seconds. It sends with the sheet client's bearer to the admission client's
// address (see UVandrelCharacterServiceBorrower).
//
// Thread: game thread. A completion holds the client weakly: once the client
// is gone, an answer is dropped and the caller's completion is not called.

#include "VandrelCharacterServiceBorrower.h"
#include "VandrelEquipmentRead.h"
#include "VandrelWearOutcome.h"
#include "VandrelZoneRequest.h"

class UVandrelEquipClient : public UVandrelCharacterServiceBorrower
{
	DECLARE_VANDREL_CLASS(UVandrelEquipClient, UVandrelCharacterServiceBorrower)

public:
	// Wears InstanceId at SlotPosition (POST /characters/<id>/equip under
	// IdempotencyKey); a delivery nothing answered is sent once more under the
	// same key. True: the request left and Completion (which may be unbound)
	// hears its outcome exactly once. False: nothing left and Completion is
	// never called: the key, the character id or the instance id is empty or
	// the position below 0 (tested in that order, before any file is looked
	// at), there is no sheet client, bearer or address, or the HTTP module
	// would not start it; the caller answers not_sent, worded by
	// DescribeWhyNotSent.
	bool Wear(const FString& CharacterId, const FString& InstanceId, int32 SlotPosition,
	          const FString& IdempotencyKey, FVandrelWearOutcomeDelegate Completion);
	// Takes InstanceId off (POST /characters/<id>/unequip); the service places
	// it in the bag. As Wear without a position.
	bool TakeOff(const FString& CharacterId, const FString& InstanceId, const FString& IdempotencyKey,
	             FVandrelWearOutcomeDelegate Completion);
	// Reads what CharacterId wears (GET /characters/<id>/equipment), sent once
	// more, silently, when nothing answered. False as Wear, for an empty
	// character id or a missing credential.
	bool ReadEquipment(const FString& CharacterId, FVandrelEquipmentReadDelegate Completion);

	// {"instance_id":"<id>","slot_position":<n>}
	static FString WearBody(const FString& InstanceId, int32 SlotPosition);
	// {"instance_id":"<id>"}
	static FString TakeOffBody(const FString& InstanceId);
	// Reads a wear or take-off answer; bRetried is the caller's to set.
	static FVandrelWearOutcome ReadWearAnswer(bool bAnswered, int32 Status, const FString& Body,
	                                          bool bReplayedByHeader);
	// Why an answer that is not a 200 decides nothing, by its status; nothing
	// having answered when bAnswered is false.
	static FString StatusSentence(bool bAnswered, int32 Status);
	// Reads a 200's body for OwnerId into OutEquipment, or says why not in
	// OutSentence. Worn rows without an instance, an item or a slot are
	// skipped, each with a Warning.
	static bool ReadEquipmentBody(const FString& Body, const FString& OwnerId,
	                              FVandrelEquipmentSnapshot& OutEquipment, FString& OutSentence);

	// Why a request would not be sent; the sheet client's token as held.
	FString DescribeWhyNotSent() const;
	// Checked before every send.
	using UVandrelCharacterServiceBorrower::HasCharacterCredential;

protected:
	const TCHAR* GetStartLine() const override;

private:
	bool SendWear(bool bTakeOff, const FString& CharacterId, const FString& InstanceId, int32 SlotPosition,
	              const FString& IdempotencyKey, FVandrelWearOutcomeDelegate Completion);
	bool SendEquipmentRead(const FString& CharacterId, FVandrelEquipmentReadDelegate Completion);
};
