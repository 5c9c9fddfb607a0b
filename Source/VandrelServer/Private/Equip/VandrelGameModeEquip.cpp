// The game mode's side of equipment: wears and take-offs reach the equip
// keeper, made at the first of them; the reads an act starts (the
// equipment, whose return releases the character, and the sheet at least at
// the version the act reported, asked once more after half a second when
// character-service still serves an older one).

#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "TimerManager.h"
#include "VandrelCharacter.h"
#include "VandrelEquipClient.h"
#include "VandrelEquipZone.h"
#include "VandrelGameMode.h"
#include "VandrelPlayerState.h"
#include "VandrelServerLog.h"
#include "VandrelSheetClient.h"

// Makes the keeper once and then leaves it alone: a second one would start with a new run id, a
// key count of 0 and no memory of the characters still pending.
void AVandrelGameMode::MakeEquipZone()
{
	if (EquipKeeper)
	{
		return;
	}
	// The reads can be started by a late reply, so each lambda checks that the game mode is still
	// there and otherwise does nothing.
	const TWeakObjectPtr<AVandrelGameMode> WeakThis(this);
	FVandrelEquipTransport Transport;
	Transport.ReadBag = [WeakThis](APlayerController* Controller)
	{
		if (AVandrelGameMode* GameMode = WeakThis.Get())
		{
			GameMode->RequestBag(Controller);
		}
	};
	Transport.ReadEquipment = [WeakThis](APlayerController* Controller, TFunction<void()> Continuation)
	{
		if (AVandrelGameMode* GameMode = WeakThis.Get())
		{
			GameMode->RequestEquipment(Controller, std::move(Continuation));
		}
	};
	Transport.ReadSheetAtLeast = [WeakThis](APlayerController* Controller, int64 StatsVersion)
	{
		if (AVandrelGameMode* GameMode = WeakThis.Get())
		{
			// The false marks a first attempt, which keeps the one retry available.
			GameMode->RequestSheetAtLeast(Controller, StatsVersion, false);
		}
	};
	EquipKeeper = MakeShared<FVandrelEquipZone>(WeakThis, RegionId, std::move(Transport));
}

void AVandrelGameMode::RequestWear(APlayerController* Requester, const FString& InstanceId,
                                   int32 SlotPosition)
{
	// Leaves EquipKeeper set in either case, so it is used below without a check.
	MakeEquipZone();
	EquipKeeper->JudgeWear(Requester, InstanceId, SlotPosition);
}

void AVandrelGameMode::RequestTakeOff(APlayerController* Requester, const FString& InstanceId, int32 BagNo,
                                      int32 Cell)
{
	MakeEquipZone();
	EquipKeeper->JudgeTakeOff(Requester, InstanceId, BagNo, Cell);
}

// Runs Continuation itself when the player isn't admitted or the read couldn't leave, and
// otherwise hands it to HandleEquipmentAnswered. The keeper releases the character in it, so a new
// early return added here must run it as well. It may be empty, hence the checks.
void AVandrelGameMode::RequestEquipment(APlayerController* Controller, TFunction<void()> Continuation)
{
	AVandrelPlayerState* State =
	    Controller != nullptr ? Cast<AVandrelPlayerState>(Controller->PlayerState) : nullptr;
	if (State == nullptr || !State->IsAdmitted())
	{
		if (Continuation)
		{
			Continuation();
		}
		return;
	}
	const FString CharacterId = State->GetCharacterId();
	UVandrelEquipClient* Equip = UGameInstance::GetSubsystem<UVandrelEquipClient>(FindGameInstance());
	const TWeakObjectPtr<AVandrelGameMode> WeakThis(this);
	// The player may leave before the answer, so the state is held weakly and looked up again when
	// the answer comes.
	const TWeakObjectPtr<AVandrelPlayerState> WeakState(State);
	const bool bSent =
	    Equip != nullptr &&
	    Equip->ReadEquipment(
	        CharacterId,
	        FVandrelEquipmentReadDelegate::CreateLambda(
	            [WeakThis, WeakState, CharacterId, Continuation](const FVandrelEquipmentRead& Read)
	            {
		            if (AVandrelGameMode* GameMode = WeakThis.Get())
		            {
			            GameMode->HandleEquipmentAnswered(WeakState, CharacterId, Continuation, Read);
		            }
	            }));
	if (bSent)
	{
		return;
	}
	UE_LOG(LogVandrelServer, Warning, TEXT("zone %s: the equipment of %s was not requested -- %s"),
	       *RegionText(), *CharacterId,
	       Equip != nullptr
	           ? *Equip->DescribeWhyNotSent()
	           : TEXT("this process has no equip client (a build or configuration fault; a listen host "
	                  "takes this branch too)"));
	if (Continuation)
	{
		Continuation();
	}
}

// Continuation comes last, after SetEquipment, because it lets the character act again and the
// next request is judged on what the state then holds. It also runs when the read failed or the
// player state is gone; otherwise the character would stay pending.
void AVandrelGameMode::HandleEquipmentAnswered(TWeakObjectPtr<AVandrelPlayerState> PlayerState,
                                               const FString& CharacterId,
                                               const TFunction<void()>& Continuation,
                                               const FVandrelEquipmentRead& Read)
{
	if (!Read.bRead)
	{
		UE_LOG(LogVandrelServer, Warning,
		       TEXT("zone %s: the equipment of %s was not read (%s); its owner sees it as it was"),
		       *RegionText(), *CharacterId, *Read.Sentence);
	}
	else if (AVandrelPlayerState* State = PlayerState.Get())
	{
		State->SetEquipment(Read.Equipment);
		const FVandrelEquipmentSnapshot& Now = State->GetEquipment();
		// The item level is held in tenths: 1234 is logged as 123.4.
		UE_LOG(LogVandrelServer, Log,
		       TEXT("zone %s: character %s's equipment is now version %d: %d worn, item level %d.%d, sheet "
		            "v%lld"),
		       *RegionText(), *CharacterId, Now.Version, Now.Worn.Num(), Now.ItemLevelTenths / 10,
		       Now.ItemLevelTenths % 10, static_cast<long long>(Now.StatsVersion));
	}
	if (Continuation)
	{
		Continuation();
	}
}

// Keeps the highest version asked for per player, starting from 0, and returns it. With 7 stored,
// a call with 5 returns 7, and a call with 9 stores and returns 9. Floor is a reference into the
// map, so assigning to it is what stores the value.
int64 AVandrelGameMode::RaiseSheetVersionFloor(APlayerController* Controller, int64 StatsVersion)
{
	int64& Floor = SeatState.SheetVersionFloor.FindOrAdd(FVandrelPlayerKey(Controller), 0);
	Floor = FMath::Max(Floor, StatsVersion);
	return Floor;
}

// The sheet at least at StatsVersion (once more after 0.5 s when it is
// older), and the floor a sheet read must reach.
void AVandrelGameMode::RequestSheetAtLeast(APlayerController* Controller, int64 StatsVersion, bool bIsRetry)
{
	const AVandrelPlayerState* State =
	    Controller != nullptr ? Cast<AVandrelPlayerState>(Controller->PlayerState) : nullptr;
	UVandrelSheetClient* Sheets = UGameInstance::GetSubsystem<UVandrelSheetClient>(FindGameInstance());
	if (State == nullptr || !State->IsAdmitted() || Sheets == nullptr)
	{
		return;
	}
	// The request uses the floor, not StatsVersion: if the reply for version 8 is handled after
	// the one for 9, it still asks for 9, and the older numbers can't be accepted in its place.
	const int64 Floor = RaiseSheetVersionFloor(Controller, StatsVersion);
	const FString CharacterId = State->GetCharacterId();
	const TWeakObjectPtr<AVandrelGameMode> WeakThis(this);
	const FVandrelPlayerKey WeakController(Controller);
	Sheets->RequestSheet(
	    CharacterId, Floor,
	    FVandrelSheetReadComplete::CreateLambda(
	        [WeakThis, WeakController, CharacterId, Floor, bIsRetry](const FVandrelSheetRead& Sheet)
	        { HandleSheetAfterEquip(WeakThis, WeakController, CharacterId, Floor, bIsRetry, Sheet); }));
}

// A sheet that was read goes onto the pawn, a stale one is asked for once more, and any other
// result is logged and leaves the pawn as it was. It runs without an object of its own, so the
// game mode is checked before its members are used.
void AVandrelGameMode::HandleSheetAfterEquip(TWeakObjectPtr<AVandrelGameMode> WeakGameMode,
                                             FVandrelPlayerKey WeakController, const FString& CharacterId,
                                             int64 Floor, bool bIsRetry, const FVandrelSheetRead& Sheet)
{
	AVandrelGameMode* GameMode = WeakGameMode.Get();
	if (GameMode == nullptr)
	{
		return;
	}
	APlayerController* Controller = WeakController.Get();
	if (Sheet.State == EVandrelSheetReadState::Read)
	{
		// Comes before the pawn check, so a player without a pawn at this moment misses only the
		// stats, not the experience.
		GameMode->ApplySheetExperience(Controller, Sheet);
		AVandrelCharacter* Pawn =
		    Controller != nullptr ? Cast<AVandrelCharacter>(Controller->GetPawn()) : nullptr;
		if (Pawn == nullptr)
		{
			return;
		}
		Pawn->SetStats(Sheet.Stats);
		++GameMode->SeatState.StatsApplied;
		UE_LOG(LogVandrelServer, Log,
		       TEXT("zone %s: character %s's pawn now carries the sheet at v%lld after an equip"),
		       *GameMode->RegionText(), *CharacterId, static_cast<long long>(Sheet.StatsVersion));
		return;
	}
	UWorld* World = GameMode->GetWorld();
	// bIsRetry ends the chain: the second request passes true, so a sheet that is still stale
	// falls through to the warning, and one act makes two requests at most.
	if (Sheet.State == EVandrelSheetReadState::Stale && !bIsRetry && Controller != nullptr &&
	    World != nullptr)
	{
		// The handle isn't kept, so nothing here cancels the timer; the lambda checks the game
		// mode and the player when it fires.
		FTimerHandle Once;
		World->GetTimerManager().SetTimer(
		    Once,
		    [WeakGameMode, WeakController, Floor]
		    {
			    AVandrelGameMode* Owner = WeakGameMode.Get();
			    APlayerController* Player = WeakController.Get();
			    if (Owner != nullptr && Player != nullptr)
			    {
				    // Goes through the whole request again, so admission is checked anew and the
				    // floor is read anew: if another act raised it from 9 to 10 during the wait,
				    // the retry asks for 10.
				    Owner->RequestSheetAtLeast(Player, Floor, true);
			    }
		    },
		    0.5f, false);
		return;
	}
	// Reached by a failed read, by a retry that is still stale, and by a first stale read when the
	// player or the world is gone.
	UE_LOG(LogVandrelServer, Warning,
	       TEXT("zone %s: character %s's sheet after an equip was not applied (%s: %s); the pawn keeps its "
	            "numbers "
	            "until the next read"),
	       *GameMode->RegionText(), *CharacterId, VandrelSheet::DescribeReadState(Sheet.State),
	       *Sheet.Reason);
}
