/*
 * Takes a character from death to its end: a wake, a departure, or staying down. ListenForPawn
 * ties a pawn's OnDied to PutDown, which stills the pawn, reads the content rows and passes a
 * finished entry to Hold. Tick later judges each entry in DownBook and gives the due ones to Wake,
 * while HandleLeftWhileDown removes the entry of a player who goes first. The book and
 * ResultCounts are the state these steps share. An entry leaves the book before its wake runs, and
 * WakePointOf can answer only while the entry is still there.
 */
#include "VandrelRespawn.h"

#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "GameFramework/Controller.h"
#include "GameFramework/PlayerController.h"
#include "HAL/PlatformTime.h"
#include "Misc/DateTime.h"
#include "VandrelCharacter.h"
#include "VandrelContentClient.h"
#include "VandrelCreature.h"
#include "VandrelGameMode.h"
#include "VandrelLootKeeper.h"
#include "VandrelPlayerState.h"
#include "VandrelServerLog.h"
#include "VandrelTelemetryClient.h"
#include "VandrelTelemetryEvent.h"
#include "VandrelZoneMetrics.h"

#include <utility>

namespace
{
// The check on maximum health keeps a pawn that has no health pool, for instance one whose stats
// read zero, from counting as dead. With 0 of 0 health it is not down; with 0 of 100 it is.
bool IsDown(const AVandrelCharacter* Pawn)
{
	return Pawn->GetMaxHealth() > 0.f && Pawn->GetHealth() <= 0.f;
}

FString ControllerName(const AController* Controller)
{
	return Controller != nullptr ? Controller->GetName() : FString(TEXT("None"));
}
} // namespace

FVandrelRespawn::FVandrelRespawn(TWeakObjectPtr<AVandrelGameMode> InGameMode, FName InRegionId,
                                 FListStarts InListStarts, FFindLoot InFindLoot)
    : GameMode(InGameMode), RegionId(InRegionId), ListStarts(std::move(InListStarts)),
      FindLoot(std::move(InFindLoot))
{
}

// The result depends on who possesses the pawn at the moment of the call, so the same pawn gives
// another key once its controller changes. FindFor looks entries up by the controller's index
// alone and so relies on this choice.
int32 FVandrelRespawn::KeyOf(const AVandrelCharacter* Pawn)
{
	const AController* Controller = Pawn->GetController();
	return static_cast<int32>(Controller != nullptr ? Controller->GetUniqueID() : Pawn->GetUniqueID());
}

void FVandrelRespawn::ListenForPawn(APlayerController* Controller, AVandrelCharacter* Pawn)
{
	// AddSP would add a second binding without complaint, and one death would then run PutDown
	// twice.
	if (Pawn == nullptr || !Pawn->HasAuthority() || Pawn->OnDied.IsBoundToObject(this))
	{
		return;
	}
	// The binding holds the keeper weakly, so a pawn does not keep it alive. AsShared needs the
	// keeper to be owned by a shared pointer already, which rules out calling this from the
	// constructor.
	Pawn->OnDied.AddSP(AsShared(), &FVandrelRespawn::PutDown);
	UE_LOG(LogVandrelServer, Verbose, TEXT("zone %s: the respawn listens for %s's pawn %s"),
	       *RegionId.ToString(), *ControllerName(Controller), *Pawn->GetName());
}

// Runs in a fixed order: still the pawn, read the rows, build the entry, let Hold decide, then
// log, count and queue the event from what Hold answered. The pawn is stilled whatever Hold
// decides, so a death without usable rows also leaves it unable to move.
void FVandrelRespawn::PutDown(AVandrelCharacter* Pawn, AActor* Killer, double SecondsToDie)
{
	if (Pawn == nullptr || !Pawn->HasAuthority())
	{
		return;
	}
	const FString Region = RegionId.ToString();
	AController* Controller = Pawn->GetController();
	const AVandrelPlayerState* State = Pawn->GetPlayerState<AVandrelPlayerState>();
	// State may be null, so later uses of it sit behind this flag. An unadmitted player is still
	// put down and can be woken, but has no id to stamp and sends no event.
	const bool bAdmitted = State != nullptr && !State->GetCharacterId().IsEmpty();
	const FString Name = bAdmitted ? State->GetCharacterId()
	                               : FString::Printf(TEXT("%s (not admitted)"), *ControllerName(Controller));
	const AVandrelCreature* Creature = Cast<AVandrelCreature>(Killer);
	const FString CreatureId = Creature != nullptr ? Creature->GetCreatureId().ToString() : FString();
	const FString KillerText = !CreatureId.IsEmpty() ? CreatureId
	                           : Killer != nullptr   ? Killer->GetName()
	                                                 : FString(TEXT("None"));

	if (UCharacterMovementComponent* Movement = Pawn->GetCharacterMovement())
	{
		// Stopping clears the velocity the pawn died with, and MOVE_None then keeps it from moving
		// again. Wake is what switches walking back on.
		Movement->StopMovementImmediately();
		Movement->SetMovementMode(MOVE_None);
	}
	Pawn->ClearModifiers();

	UWorld* World = Pawn->GetWorld();
	UGameInstance* Instance = World != nullptr ? World->GetGameInstance() : nullptr;
	// GetSubsystem accepts a null instance and returns null, so a pawn without a world ends in the
	// no-row branch.
	const UVandrelContentClient* Content = UGameInstance::GetSubsystem<UVandrelContentClient>(Instance);
	FVandrelRespawnRows Rows;
	// This text stands when there is no content client; otherwise ReadRows receives the string to
	// give its own reason.
	FString RowError = TEXT("this process holds no content bundle");
	bool bRowsCanWake = false;
	if (Content != nullptr)
	{
		bRowsCanWake = VandrelRespawn::ReadRows([Content](FName Row, double& Value)
		                                        { return Content->FindBalanceNumber(Row, Value); },
		                                        Rows, RowError);
	}

	FVandrelZoneDown Down;
	Down.CharacterId = bAdmitted ? State->GetCharacterId() : FString();
	Down.DownAt = FPlatformTime::Seconds();
	Down.DelaySeconds = Rows.DelaySeconds;
	Down.HealthFraction = Rows.HealthFraction;
	Down.Pawn = Pawn;
	Down.Controller = Controller;
	Down.bHadController = Controller != nullptr;
	// The starts are chosen now and kept in the entry, so a departure and the wake work from the
	// same list. They stay empty when no wake can be held, and a controller that is not a player's
	// reaches ListStarts as null.
	if (bRowsCanWake && ListStarts)
	{
		Down.Starts = ListStarts(Cast<APlayerController>(Controller));
	}
	const FVandrelHoldResult Held = Hold(
	    KeyOf(Pawn), Down, bRowsCanWake,
	    [World](const FString& CharacterId) { return VandrelRespawn::StampDied(World, CharacterId); },
	    FindLoot ? FindLoot() : nullptr);
	// Leaving here keeps a repeated death from queuing a second player_died event. The entry just
	// built is discarded, so the first deadline stands: a death at 100 s with a 10 s delay still
	// wakes at 110 s after another death at 105 s.
	if (Held.bAlreadyDown)
	{
		UE_LOG(LogVandrelServer, Warning,
		       TEXT("zone %s: character %s died again while already down; its wake point and deadline are "
		            "unchanged"),
		       *Region, *Name);
		return;
	}
	if (Held.bHeld)
	{
		UE_LOG(
		    LogVandrelServer, Log,
		    TEXT(
		        "zone %s: character %s died to %s after %.1f s; wakes at %s in %.0f s (%d attribution row(s) "
		        "stamped died, %d loot take(s) left on the wire)"),
		    *Region, *Name, *KillerText, SecondsToDie,
		    Down.Starts.IsEmpty() ? TEXT("where it lies") : *Down.Starts[0].StartName.ToString(),
		    Down.DelaySeconds, Held.StampedRows, Held.TakesInFlight);
	}
	else if (Held.bNoRow)
	{
		// This result is counted at the death because no entry is made that could be counted
		// later. The warning is given once, but the counter and the log line below it run for each
		// such death.
		++ResultCounts[static_cast<int32>(EVandrelRespawnResult::NoRow)];
		if (!bSaidNoRow)
		{
			bSaidNoRow = true;
			UE_LOG(
			    LogVandrelServer, Warning,
			    TEXT("zone %s: a player died and the respawn cannot wake them: %s. They stay down until they "
			         "leave, counted no_row, until a publish carries the rows. Said once."),
			    *Region, *RowError);
		}
		UE_LOG(LogVandrelServer, Log,
		       TEXT("zone %s: character %s died to %s after %.1f s; stays down (no_row)"), *Region, *Name,
		       *KillerText, SecondsToDie);
	}

	UVandrelTelemetryClient* Telemetry = UGameInstance::GetSubsystem<UVandrelTelemetryClient>(Instance);
	if (bAdmitted && Telemetry != nullptr)
	{
		Telemetry->Enqueue(VandrelTelemetry::MakePlayerDiedEvent(Region, State->GetCallingId().ToString(),
		                                                         State->GetCharacterLevel(), SecondsToDie,
		                                                         CreatureId, FDateTime::UtcNow()));
	}
}

// Sets exactly one of the three flags. Stamping and the loot count come before the decisions, so
// they also happen for a death that cannot be woken and for a repeated one. Without usable rows
// the answer is bNoRow even if the key is already in the book.
FVandrelHoldResult FVandrelRespawn::Hold(int32 Key, const FVandrelZoneDown& Down, bool bRowsCanWake,
                                         const FStamper& Stamper, const FVandrelLoot* Loot)
{
	FVandrelHoldResult Result;
	if (!Down.CharacterId.IsEmpty() && Stamper)
	{
		Result.StampedRows = Stamper(Down.CharacterId);
	}
	// A take on the wire stays there: its answer is applied as for any taker.
	if (Loot != nullptr && !Down.CharacterId.IsEmpty())
	{
		Result.TakesInFlight = Loot->CountTakesInFlight(Down.CharacterId);
	}
	if (!bRowsCanWake)
	{
		Result.bNoRow = true;
		return Result;
	}
	if (DownBook.Contains(Key))
	{
		Result.bAlreadyDown = true;
		return Result;
	}
	DownBook.Add(Key, Down);
	Result.bHeld = true;
	return Result;
}

// Works on a copy of the keys because entries are removed along the way, and removing from the map
// while iterating over it directly would disturb the walk.
void FVandrelRespawn::Tick()
{
	if (DownBook.IsEmpty())
	{
		return;
	}
	const double Now = FPlatformTime::Seconds();
	TArray<int32> Keys;
	DownBook.GetKeys(Keys);
	for (const int32 Key : Keys)
	{
		const FVandrelZoneDown* Down = DownBook.Find(Key);
		// An earlier step of this same pass may have taken the entry out, so each key is looked up
		// afresh.
		if (Down == nullptr)
		{
			continue;
		}
		AVandrelCharacter* Pawn = Down->Pawn.Get();
		// The pawn was destroyed and there is nothing left to wake. The entry goes without adding
		// to any result count.
		if (Pawn == nullptr)
		{
			DownBook.Remove(Key);
			continue;
		}
		// Something else brought the pawn back. Waking it now would teleport a living character
		// and reset its pools, so the entry is dropped uncounted.
		if (!IsDown(Pawn))
		{
			UE_LOG(LogVandrelServer, Log,
			       TEXT("zone %s: %s is no longer down before its wake; the wake is dropped"),
			       *RegionId.ToString(), *Pawn->GetName());
			DownBook.Remove(Key);
			continue;
		}
		// Both flags are true by this point: the pawn was just found down, and Hold stores entries
		// only when the rows can wake. Only the deadline is left to judge.
		if (VandrelRespawn::JudgeDown(true, true, Down->DownAt, Down->DelaySeconds, Now) ==
		    EVandrelDownVerdict::Wake)
		{
			// Down points into the map and is invalid after Remove, hence the copy. Removing
			// before Wake matters too: a death raised during the wake would otherwise meet the old
			// entry and be answered as already down.
			const FVandrelZoneDown Waking = *Down;
			DownBook.Remove(Key);
			Wake(Waking, Pawn);
		}
	}
}

void FVandrelRespawn::Wake(const FVandrelZoneDown& Down, AVandrelCharacter* Pawn)
{
	const FVandrelArrivalStart* Took = nullptr;
	for (const FVandrelArrivalStart& Start : Down.Starts)
	{
		// The two false arguments ask for a real move with the collision check on, so a start that
		// cannot take the capsule returns false and the next one is tried.
		if (Pawn->TeleportTo(Start.Location, Start.Rotation, false, false))
		{
			Took = &Start;
			break;
		}
	}
	// Reached whether or not a start took the pawn, so blocked starts never keep a player down.
	// The teleport comes first, so the character is not alive again at the place of its death when
	// a start is free.
	Pawn->Revive(Down.HealthFraction);
	if (UCharacterMovementComponent* Movement = Pawn->GetCharacterMovement())
	{
		Movement->SetMovementMode(MOVE_Walking);
	}
	const FString Name = !Down.CharacterId.IsEmpty() ? Down.CharacterId : Pawn->GetName();
	if (Took != nullptr)
	{
		++ResultCounts[static_cast<int32>(EVandrelRespawnResult::Woke)];
		UE_LOG(LogVandrelServer, Log,
		       TEXT("zone %s: character %s woke at start %s at %s, at %.2f of every pool"),
		       *RegionId.ToString(), *Name, *Took->StartName.ToString(), *Pawn->GetActorLocation().ToString(),
		       Down.HealthFraction);
		return;
	}
	++ResultCounts[static_cast<int32>(EVandrelRespawnResult::WokeInPlace)];
	const FString Reason =
	    Down.Starts.IsEmpty()
	        ? FString(TEXT("this map has no start to wake it on"))
	        : FString::Printf(TEXT("all %d start(s) refused the capsule"), Down.Starts.Num());
	UE_LOG(LogVandrelServer, Warning,
	       TEXT("zone %s: character %s woke where it lay at %s: %s, at %.2f of every pool"),
	       *RegionId.ToString(), *Name, *Pawn->GetActorLocation().ToString(), *Reason, Down.HealthFraction);
}

const FVandrelZoneDown* FVandrelRespawn::FindFor(const APlayerController* Controller) const
{
	// A null controller has no index to look up, so callers may pass one and get the answer for no
	// entry.
	if (Controller == nullptr)
	{
		return nullptr;
	}
	const FVandrelZoneDown* Down = DownBook.Find(static_cast<int32>(Controller->GetUniqueID()));
	// An index is reused once its object is gone: only the entry made for this
	// very controller answers it.
	if (Down == nullptr || !Down->bHadController || Down->Controller.Get() != Controller)
	{
		return nullptr;
	}
	return Down;
}

// A departure that needs the wake point must ask WakePointOf before this call, since the entry is
// gone afterwards.
void FVandrelRespawn::HandleLeftWhileDown(APlayerController* Controller)
{
	const FVandrelZoneDown* Down = FindFor(Controller);
	if (Down == nullptr)
	{
		return;
	}
	++ResultCounts[static_cast<int32>(EVandrelRespawnResult::LeftFirst)];
	UE_LOG(
	    LogVandrelServer, Log,
	    TEXT(
	        "zone %s: character %s left while down; the departure recorded its wake point %s, where the next "
	        "admission seats it"),
	    *RegionId.ToString(), !Down->CharacterId.IsEmpty() ? *Down->CharacterId : *Controller->GetName(),
	    Down->Starts.IsEmpty() ? TEXT("(none)") : *Down->Starts[0].StartName.ToString());
	// Removal comes last because the log above still reads through Down.
	DownBook.Remove(static_cast<int32>(Controller->GetUniqueID()));
}

bool FVandrelRespawn::WakePointOf(const APlayerController* Controller, FVector& OutLocation) const
{
	const FVandrelZoneDown* Down = FindFor(Controller);
	if (Down == nullptr || Down->Starts.IsEmpty())
	{
		return false;
	}
	OutLocation = Down->Starts[0].Location;
	return true;
}

void FVandrelRespawn::WriteMetrics(FString& Page, const FString& Region) const
{
	VandrelRespawn::WriteRespawns(Page, Region, ResultCounts);
}

namespace VandrelRespawn
{
// The order of the checks matters: a living character is Alive even without rows, and missing rows
// win over any deadline. With DownAt 100 and a delay of 10, Now at 109.9 gives Wait and exactly
// 110 gives Wake.
EVandrelDownVerdict JudgeDown(bool bDead, bool bRowsCanWake, double DownAt, double DelaySeconds, double Now)
{
	if (!bDead)
	{
		return EVandrelDownVerdict::Alive;
	}
	if (!bRowsCanWake)
	{
		return EVandrelDownVerdict::NoRow;
	}
	return Now >= DownAt + DelaySeconds ? EVandrelDownVerdict::Wake : EVandrelDownVerdict::Wait;
}

FVector DeparturePoint(const FVandrelZoneDown* Down, const FVector& PawnLocation)
{
	return Down != nullptr && !Down->Starts.IsEmpty() ? Down->Starts[0].Location : PawnLocation;
}

// Visits each creature in the world and counts those whose MarkAttackerDied answers true, so the
// cost of a death grows with the zone's creatures.
int32 StampDied(UWorld* World, const FString& CharacterId)
{
	int32 Stamped = 0;
	if (World == nullptr)
	{
		return 0;
	}
	for (TActorIterator<AVandrelCreature> It(World); It; ++It)
	{
		Stamped += It->MarkAttackerDied(CharacterId) ? 1 : 0;
	}
	return Stamped;
}

const TCHAR* EndWord(EVandrelRespawnResult Result)
{
	switch (Result)
	{
	case EVandrelRespawnResult::Woke:
		return TEXT("woke");
	case EVandrelRespawnResult::WokeInPlace:
		return TEXT("woke_in_place");
	case EVandrelRespawnResult::LeftFirst:
		return TEXT("left_first");
	case EVandrelRespawnResult::NoRow:
		return TEXT("no_row");
	}
	// Reached only by a value cast from outside the enum.
	return TEXT("unknown");
}

// The array reference fixes the size at four when compiled. A further result needs the enum,
// ResultCounts, this signature, the loop bound and EndWord changed together.
void WriteRespawns(FString& Page, const FString& Region, const int64 (&Counts)[4])
{
	using namespace VandrelZoneMetrics;
	Family(Page, TEXT("vandrel_zone_respawns_total"), TEXT("counter"),
	       TEXT("Players a creature killed, by how the death ended (VDL-0200, D-144): woke on their people's "
	            "arrival start, woke_in_place (no start could fit the capsule), left_first (they left while "
	            "down, "
	            "recorded at the wake point), no_row (the bundle's respawn rows could not wake them, so they "
	            "stay "
	            "down)."));
	// The index is both the array slot and the enum value, so the enum must stay numbered from 0
	// without gaps. Zero counts are written too, which gives each result a sample from the first
	// page on.
	for (int32 Index = 0; Index < 4; ++Index)
	{
		Sample(Page, TEXT("vandrel_zone_respawns_total"), Region,
		       Label(TEXT("result"), EndWord(static_cast<EVandrelRespawnResult>(Index))),
		       Count(Counts[Index]));
	}
}
} // namespace VandrelRespawn
