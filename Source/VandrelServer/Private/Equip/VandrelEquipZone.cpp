/*
 * Carries a wear or take-off from the player's request to its answer. JudgeWear and JudgeTakeOff
 * share Judge, which checks the facts held on the player state and the pawn; a request that passes
 * goes to SendEquip, which marks the character in Pending once the act has left. The reply comes
 * back through HandleEquipAnswered, which tells the player and clears the mark, at once or after
 * the equipment has been read again. Refusals go through RefuseEquip, and both it and a success
 * reach the player through Tell. A mark in Pending needs a later Release, or the character can't
 * equip again.
 */
#include "VandrelEquipZone.h"

#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "Misc/Guid.h"
#include "VandrelCharacter.h"
#include "VandrelContentClient.h"
#include "VandrelEquip.h"
#include "VandrelEquipClient.h"
#include "VandrelGameMode.h"
#include "VandrelItem.h"
#include "VandrelItemSlot.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerState.h"
#include "VandrelServerLog.h"

#include <utility>

namespace
{
const TCHAR* const JudgedHere = TEXT("judged by the zone before any request");
const FName NotSent(TEXT("not_sent"));
// Stands in for a reply that gives no reason; HandleEquipAnswered treats a reply that carries this
// very word the same way.
const FName Unanswered(TEXT("unanswered"));

const TCHAR* ActName(bool bTakeOff)
{
	return bTakeOff ? TEXT("take-off") : TEXT("wear");
}
} // namespace

// RunId is a new GUID for each keeper, so the key count can start again from 1 without repeating
// the keys of an earlier keeper.
FVandrelEquipZone::FVandrelEquipZone(TWeakObjectPtr<AVandrelGameMode> InGameMode, FName InRegionId,
                                     FVandrelEquipTransport InTransport)
    : GameMode(InGameMode), RegionId(InRegionId), Transport(std::move(InTransport)),
      RunId(FGuid::NewGuid().ToString(EGuidFormats::DigitsLower))
{
	const FString Region = RegionId.ToString();
	UE_LOG(LogVandrelServer, Log, TEXT("zone %s: equipping is up; this run's equip keys begin equip-%s-%s-"),
	       *Region, *(RegionId.IsNone() ? FString() : Region.ToLower()), *RunId);
}

// Gathers the facts and lets VandrelEquip::RequestReason turn them into a word, None meaning that
// the act may go on. Controller must not be null; both callers check their cast first. When this
// returns false the player has already been answered, so a caller has only to return.
bool FVandrelEquipZone::Judge(APlayerController* Controller, bool bTakeOff, const FString& InstanceId,
                              FName& OutItemId, FString& OutStoredId)
{
	const AVandrelPlayerState* State = Controller->GetPlayerState<AVandrelPlayerState>();
	const AVandrelCharacter* Pawn = Cast<AVandrelCharacter>(Controller->GetPawn());
	FVandrelEquipFacts Facts;
	Facts.bAdmitted = State != nullptr && !State->GetCharacterId().IsEmpty();
	// A pawn at 0 of 120 health is dead, one at 0 of 0 is not, and neither is a player without a
	// pawn.
	Facts.bDead = Pawn != nullptr && Pawn->GetMaxHealth() > 0.f && Pawn->GetHealth() <= 0.f;
	// What stands when the instance isn't found: the refusal then names no item.
	OutItemId = NAME_None;
	OutStoredId = InstanceId;
	// A wear looks only in the bag and a take-off only among the worn items, so an instance in the
	// other place counts as not found.
	if (State != nullptr && !bTakeOff)
	{
		for (const FVandrelBagStack& Stack : State->GetBag().Stacks)
		{
			if (Stack.InstanceId.Equals(InstanceId, ESearchCase::IgnoreCase))
			{
				Facts.bInstanceKnown = true;
				OutItemId = Stack.ItemId;
				OutStoredId = Stack.InstanceId;
				break;
			}
		}
	}
	else if (State != nullptr)
	{
		for (const FVandrelWornItem& Worn : State->GetEquipment().Worn)
		{
			if (Worn.InstanceId.Equals(InstanceId, ESearchCase::IgnoreCase))
			{
				Facts.bInstanceKnown = true;
				OutItemId = Worn.ItemId;
				OutStoredId = Worn.InstanceId;
				break;
			}
		}
	}
	// bAdmitted comes first because it also proves that State isn't null.
	Facts.bPending = Facts.bAdmitted && Pending.Contains(State->GetCharacterId());
	const FName Word = VandrelEquip::RequestReason(Facts);
	if (Word.IsNone())
	{
		return true;
	}
	// The refusal carries the id as the client spelled it; answers to an act that went to
	// SendEquip carry the stored spelling.
	RefuseEquip(Controller, bTakeOff, InstanceId, OutItemId, Word, JudgedHere, 0);
	return false;
}

void FVandrelEquipZone::JudgeWear(APlayerController* Requester, const FString& InstanceId, int32 SlotPosition)
{
	AVandrelPlayerController* Controller = Cast<AVandrelPlayerController>(Requester);
	if (Controller == nullptr)
	{
		return;
	}
	FName ItemId;
	FString StoredId;
	if (!Judge(Controller, false, InstanceId, ItemId, StoredId))
	{
		return;
	}
	const AVandrelPlayerState* State = Controller->GetPlayerState<AVandrelPlayerState>();
	const AVandrelGameMode* Owner = GameMode.Get();
	const UWorld* World = Owner != nullptr ? Owner->GetWorld() : nullptr;
	// The static GetSubsystem takes a null game instance and returns null for it, so a game mode
	// or world that is gone ends as an item not found, not as a crash.
	const UVandrelContentClient* Content = UGameInstance::GetSubsystem<UVandrelContentClient>(
	    World != nullptr ? World->GetGameInstance() : nullptr);
	FVandrelItem Item;
	const bool bFound = Content != nullptr && Content->FindItem(ItemId, Item);
	// Stays 1 unless both the item and its slot are in the content.
	int32 Capacity = 1;
	FVandrelItemSlot Slot;
	if (bFound && !Item.SlotId.IsNone() && Content->FindItemSlot(Item.SlotId, Slot))
	{
		Capacity = Slot.Capacity;
	}
	const int32 Position = VandrelEquip::ChooseSlotPosition(
	    State->GetEquipment().Worn, bFound ? Item.SlotId : NAME_None, Capacity, SlotPosition);
	// Only logged: missing content doesn't refuse the act, since the service has the last word on
	// it.
	if (!bFound || Item.SlotId.IsNone())
	{
		UE_LOG(LogVandrelServer, Log,
		       TEXT("zone %s: %s (%s) has no slot in this zone's bundle; the service will judge it"),
		       *RegionId.ToString(), *StoredId, *ItemId.ToString());
	}
	SendEquip(Controller, false, StoredId, ItemId, Position);
}

void FVandrelEquipZone::JudgeTakeOff(APlayerController* Requester, const FString& InstanceId, int32 BagNo,
                                     int32 Cell)
{
	AVandrelPlayerController* Controller = Cast<AVandrelPlayerController>(Requester);
	if (Controller == nullptr)
	{
		return;
	}
	FName ItemId;
	FString StoredId;
	if (!Judge(Controller, true, InstanceId, ItemId, StoredId))
	{
		return;
	}
	if (BagNo >= 0 || Cell >= 0)
	{
		UE_LOG(LogVandrelServer, Log,
		       TEXT("zone %s: the take-off of %s named bag %d cell %d; /unequip takes no target yet, so the "
		            "service "
		            "places it"),
		       *RegionId.ToString(), *StoredId, BagNo, Cell);
	}
	// The 0 is a filler. The equip client's TakeOff takes no position and the log leaves it out;
	// only a bound Transport.Send gets to see it.
	SendEquip(Controller, true, StoredId, ItemId, 0);
}

// Tries one act under the next key. KeysSent and Pending change only when it has left: with three
// acts sent the next key is numbered 4, and if that one can't leave, the attempt after it is
// numbered 4 again and the character stays free to make it.
void FVandrelEquipZone::SendEquip(APlayerController* Controller, bool bTakeOff, const FString& InstanceId,
                                  FName ItemId, int32 SlotPosition)
{
	const AVandrelPlayerState* State =
	    Controller != nullptr ? Controller->GetPlayerState<AVandrelPlayerState>() : nullptr;
	const FString CharacterId = State != nullptr ? State->GetCharacterId() : FString();
	const FString Key = VandrelEquip::MutationKey(bTakeOff, RegionId, RunId, KeysSent + 1);
	// The reply may outlive both the keeper and the player, so both are held weakly. CharacterId
	// is copied into the callback because the character must still be released when the controller
	// is gone.
	const TWeakPtr<FVandrelEquipZone> WeakThis = AsWeak();
	const TWeakObjectPtr<APlayerController> WeakController(Controller);
	const FVandrelWearOutcomeDelegate OnAnswer = FVandrelWearOutcomeDelegate::CreateLambda(
	    [WeakThis, WeakController, bTakeOff, CharacterId, InstanceId, ItemId,
	     Key](const FVandrelWearOutcome& Reply)
	    {
		    if (const TSharedPtr<FVandrelEquipZone> Zone = WeakThis.Pin())
		    {
			    Zone->HandleEquipAnswered(WeakController, bTakeOff, CharacterId, InstanceId, ItemId, Key,
			                              Reply);
		    }
	    });
	bool bSent = false;
	FString Why;
	// A bound Send replaces the equip client altogether; when it returns false the client isn't
	// tried.
	if (Transport.Send)
	{
		bSent = Transport.Send(bTakeOff, CharacterId, InstanceId, SlotPosition, Key, OnAnswer);
		Why = TEXT("the transport this zone was given sent nothing");
	}
	else
	{
		const AVandrelGameMode* Owner = GameMode.Get();
		const UWorld* World = Owner != nullptr ? Owner->GetWorld() : nullptr;
		UVandrelEquipClient* Equip = UGameInstance::GetSubsystem<UVandrelEquipClient>(
		    World != nullptr ? World->GetGameInstance() : nullptr);
		if (Equip != nullptr)
		{
			bSent = bTakeOff ? Equip->TakeOff(CharacterId, InstanceId, Key, OnAnswer)
			                 : Equip->Wear(CharacterId, InstanceId, SlotPosition, Key, OnAnswer);
			// Fetched whether or not the act left, but used only when it didn't.
			Why = Equip->DescribeWhyNotSent();
		}
		else
		{
			Why = TEXT("this process has no equip client (every process but a dedicated server)");
		}
	}
	if (bSent)
	{
		++KeysSent;
		// The answer has to arrive after this line, as its Release is what takes the mark away.
		Pending.Add(CharacterId);
		UE_LOG(LogVandrelServer, Log, TEXT("zone %s: character %s %s %s (%s)%s, sent under %s"),
		       *RegionId.ToString(), *CharacterId, bTakeOff ? TEXT("takes off") : TEXT("wears"), *InstanceId,
		       *ItemId.ToString(),
		       bTakeOff ? TEXT("") : *FString::Printf(TEXT(" at position %d"), SlotPosition), *Key);
		return;
	}
	UE_LOG(LogVandrelServer, Warning, TEXT("zone %s: the %s of %s for %s was not sent -- %s"),
	       *RegionId.ToString(), ActName(bTakeOff), *InstanceId, *CharacterId, *Why);
	// The character was not marked for this act, so there is nothing to release.
	RefuseEquip(Controller, bTakeOff, InstanceId, ItemId, NotSent, TEXT("no request could leave this zone"),
	            0);
}

// A null controller is dropped here, which lets RefuseEquip be called for a player who has left.
void FVandrelEquipZone::Tell(APlayerController* Controller, const FVandrelEquipResult& Result)
{
	if (Controller == nullptr)
	{
		return;
	}
	if (Transport.Answer)
	{
		Transport.Answer(Controller, Result);
	}
	else if (AVandrelPlayerController* Player = Cast<AVandrelPlayerController>(Controller))
	{
		Player->ClientEquipAnswered(Result);
	}
}

// Logs the refusal even without a player. Detail goes to the log only; the player gets Word and
// RequiredLevel. Pending isn't touched, so a caller whose act was sent must see to the release
// itself.
void FVandrelEquipZone::RefuseEquip(APlayerController* Controller, bool bTakeOff, const FString& InstanceId,
                                    FName ItemId, FName Word, const FString& Detail, int32 RequiredLevel)
{
	const AVandrelPlayerState* State =
	    Controller != nullptr ? Controller->GetPlayerState<AVandrelPlayerState>() : nullptr;
	UE_LOG(LogVandrelServer, Log, TEXT("zone %s: character %s %s %s refused %s: %s"), *RegionId.ToString(),
	       State != nullptr ? *State->GetCharacterId() : TEXT("(none)"),
	       bTakeOff ? TEXT("taking off") : TEXT("wearing"), *InstanceId, *Word.ToString(), *Detail);
	Tell(Controller, FVandrelEquipResult::Refusal(bTakeOff, InstanceId, ItemId, Word, RequiredLevel));
}

// A reply ends in one of three ways. A change is told to the player and the snapshots are read
// again. Without an answer the act may or may not have taken effect, so equipment and bag are read
// again before the refusal is told. A refusal with a reason releases the character at once and
// reads nothing.
void FVandrelEquipZone::HandleEquipAnswered(TWeakObjectPtr<APlayerController> Controller, bool bTakeOff,
                                            const FString& CharacterId, const FString& InstanceId,
                                            FName ItemId, const FString& Key,
                                            const FVandrelWearOutcome& Reply)
{
	APlayerController* Player = Controller.Get();
	if (Reply.bChanged)
	{
		UE_LOG(LogVandrelServer, Log, TEXT("zone %s: character %s %s %s in %s[%d]%s at v%lld%s%s"),
		       *RegionId.ToString(), *CharacterId, bTakeOff ? TEXT("took off") : TEXT("equipped"),
		       *ItemId.ToString(), *Reply.SlotId.ToString(), Reply.SlotPosition,
		       Reply.Displaced.IsEmpty() ? TEXT("")
		                                 : *FString::Printf(TEXT(" (displaced %s)"), *Reply.Displaced),
		       static_cast<long long>(Reply.StatsVersion),
		       Reply.bBound ? TEXT(", bound to the wearer") : TEXT(""),
		       Reply.bReplayed ? TEXT(" (a replay)") : TEXT(""));
		// With the player gone there is nobody to tell or read for, but the mark must still go.
		if (Player == nullptr)
		{
			Release(CharacterId);
			return;
		}
		FVandrelEquipResult Result;
		Result.bUnequip = bTakeOff;
		Result.InstanceId = InstanceId;
		Result.ItemId = ItemId;
		Result.SlotId = Reply.SlotId;
		Result.SlotPosition = Reply.SlotPosition;
		Result.bBound = Reply.bBound;
		Tell(Player, Result);
		// The character stays pending until the equipment is back, so the next request is judged
		// on the new worn items. The bag and the sheet aren't waited for.
		ReadEquipmentThenRelease(Player, CharacterId);
		if (Transport.ReadBag)
		{
			Transport.ReadBag(Player);
		}
		if (Transport.ReadSheetAtLeast)
		{
			Transport.ReadSheetAtLeast(Player, Reply.StatsVersion);
		}
		return;
	}
	const FName Word = Reply.Reason.IsNone() ? Unanswered : Reply.Reason;
	if (Word == Unanswered)
	{
		UE_LOG(LogVandrelServer, Warning,
		       TEXT("zone %s: the %s under %s was not answered (%s); both snapshots are re-read"),
		       *RegionId.ToString(), ActName(bTakeOff), *Key, *Reply.Sentence);
		// Player may be null here; the character is then released at once.
		ReadEquipmentThenRelease(Player, CharacterId);
		if (Player != nullptr && Transport.ReadBag)
		{
			Transport.ReadBag(Player);
		}
	}
	else
	{
		Release(CharacterId);
	}
	RefuseEquip(Player, bTakeOff, InstanceId, ItemId, Word, Reply.Sentence, Reply.RequiredLevel);
}

// Each way through here has to lead to Release. A bound ReadEquipment must therefore run its
// continuation after a failed read too, or the character stays pending.
void FVandrelEquipZone::ReadEquipmentThenRelease(APlayerController* Controller, const FString& CharacterId)
{
	if (Controller == nullptr || !Transport.ReadEquipment)
	{
		Release(CharacterId);
		return;
	}
	const TWeakPtr<FVandrelEquipZone> WeakThis = AsWeak();
	Transport.ReadEquipment(Controller,
	                        [WeakThis, CharacterId]
	                        {
		                        if (const TSharedPtr<FVandrelEquipZone> Zone = WeakThis.Pin())
		                        {
			                        Zone->Release(CharacterId);
		                        }
	                        });
}

// One entry covers the character, not a single act. Removing an id that isn't in the set does
// nothing, so a repeated release does no harm.
void FVandrelEquipZone::Release(const FString& CharacterId)
{
	Pending.Remove(CharacterId);
}
