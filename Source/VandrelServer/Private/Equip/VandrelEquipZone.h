#pragma once

// The zone's equip keeper: it judges every wear and take-off on the zone's
// own facts, sends an act that passes under a key of its own run
// ("equip-<region>-<run>-<n>" or "unequip-...", wears and take-offs counted
// together, only acts that left), answers the player and, after an act that
// took effect, has the equipment, the bag and the sheet read again. A
// character with an act on the wire, or whose equipment read after one has
// not come back, is refused already_pending. The game mode makes it at the
// first wear or take-off and owns it; answers hold it weakly.
//
// The instance id sent is the one the bag or the equipment holds, not the
// client's spelling of it: the zone matched it ignoring case, and the service
// need not.
//
// Game thread only.

#include "Containers/Set.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Templates/SharedPointer.h"
#include "UObject/NameTypes.h"
#include "UObject/WeakObjectPtr.h"
#include "VandrelEquipTransport.h"

class AVandrelGameMode;

class FVandrelEquipZone : public TSharedFromThis<FVandrelEquipZone>
{
public:
	FVandrelEquipZone(TWeakObjectPtr<AVandrelGameMode> InGameMode, FName InRegionId,
	                  FVandrelEquipTransport InTransport);

	// A negative position asks the zone to choose one.
	void JudgeWear(APlayerController* Requester, const FString& InstanceId, int32 SlotPosition);
	// Bag number and cell (-1 for none) are only logged: the service places it.
	void JudgeTakeOff(APlayerController* Requester, const FString& InstanceId, int32 BagNo, int32 Cell);
	void SendEquip(APlayerController* Controller, bool bTakeOff, const FString& InstanceId, FName ItemId,
	               int32 SlotPosition);
	void RefuseEquip(APlayerController* Controller, bool bTakeOff, const FString& InstanceId, FName ItemId,
	                 FName Word, const FString& Detail, int32 RequiredLevel);
	void HandleEquipAnswered(TWeakObjectPtr<APlayerController> Controller, bool bTakeOff,
	                         const FString& CharacterId, const FString& InstanceId, FName ItemId,
	                         const FString& Key, const FVandrelWearOutcome& Reply);
	void ReadEquipmentThenRelease(APlayerController* Controller, const FString& CharacterId);
	void Release(const FString& CharacterId);

	FName GetRegionId() const { return RegionId; }
	const FString& GetRunId() const { return RunId; }
	int64 GetKeysSent() const { return KeysSent; }
	bool IsPending(const FString& CharacterId) const { return Pending.Contains(CharacterId); }
	FVandrelEquipTransport& GetTransport() { return Transport; }

private:
	// Judges the shared facts and finds the stored instance; false (refused)
	// when a word stands. OutItemId and OutStoredId come from the bag or the
	// worn items.
	bool Judge(APlayerController* Controller, bool bTakeOff, const FString& InstanceId, FName& OutItemId,
	           FString& OutStoredId);
	void Tell(APlayerController* Controller, const FVandrelEquipResult& Result);

	TWeakObjectPtr<AVandrelGameMode> GameMode;
	FName RegionId;
	FVandrelEquipTransport Transport;
	FString RunId;
	int64 KeysSent = 0;
	// Character ids; FString sets compare ignoring case.
	TSet<FString> Pending;
};
