// The periodic position save: on every pump tick, each admitted player that
// is due (at its own phase of the interval) and has moved far enough from the
// last position character-service recorded for it is written again, as a
// departure body marked "periodic_save". Only a recorded write moves the point
// the next comparison starts from.

#include "Components/SceneComponent.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "HAL/PlatformTime.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/Optional.h"
#include "VandrelGameMode.h"
#include "VandrelPlayerState.h"
#include "VandrelRespawn.h"
#include "VandrelServerLog.h"
#include "VandrelSheetClient.h"

// PeriodicSaveSeconds of the game mode's own section (60 without one).
float AVandrelGameMode::GetPeriodicSaveSeconds()
{
	// GetFloat leaves Seconds alone when the key is missing, so the default survives. The
	// configured value is returned without a range check.
	float Seconds = 60.0f;
	if (GConfig)
	{
		GConfig->GetFloat(TEXT("/Script/VandrelServer.VandrelGameMode"), TEXT("PeriodicSaveSeconds"), Seconds,
		                  GGameIni);
	}
	return Seconds;
}

// Each pass drops dead keys, then asks Judge for one verdict per admitted player and acts on it.
// Totals in PositionSaveState grow across passes, while the local counts serve only this pass's
// log line.
void AVandrelGameMode::RunPeriodicPositionSave()
{
	UWorld* World = GetWorld();
	// Written as a negated comparison so that NaN stops the pass as well as zero and negative
	// intervals.
	if (World == nullptr || !(PositionSaveState.PositionSaveSeconds > 0.0f))
	{
		return;
	}
	++PositionSaveState.PositionSavePasses;
	UVandrelSheetClient* Sheets = UGameInstance::GetSubsystem<UVandrelSheetClient>(FindGameInstance());
	// Entries whose controller is gone are removed through the iterator, which keeps the walk
	// valid, and before any pointer into the map is taken below.
	for (auto It = PositionSaveState.PositionSamples.CreateIterator(); It; ++It)
	{
		if (!It.Key().IsValid())
		{
			It.RemoveCurrent();
		}
	}
	// One reading of the clock serves the whole pass, so every player is judged against the same
	// moment.
	const double Now = FPlatformTime::Seconds();
	int64 Sent = 0;
	int64 Unmoved = 0;
	int64 NoPosition = 0;
	int64 NotSent = 0;
	int64 Tracked = 0;
	int64 Admitted = 0;
	int64 Considered = 0;
	// The answer to a save may arrive after this game mode is gone, so the callback holds it
	// weakly.
	const TWeakObjectPtr<AVandrelGameMode> WeakThis(this);
	for (auto It = World->GetPlayerControllerIterator(); It; ++It)
	{
		APlayerController* Controller = It->Get();
		if (Controller == nullptr)
		{
			continue;
		}
		++PositionSaveState.PositionSaveConsidered;
		++Considered;
		const AVandrelPlayerState* State = Cast<AVandrelPlayerState>(Controller->PlayerState);
		if (State == nullptr || !State->IsAdmitted())
		{
			continue;
		}
		++Admitted;
		const FString CharacterId = State->GetCharacterId();
		const FVandrelPlayerKey Key(Controller);
		// Sample points into the map and may dangle after an Add, so it is looked up afresh for
		// each controller and not used after the Add below.
		FVandrelZonePositionSample* Sample = PositionSaveState.PositionSamples.Find(Key);
		FVector Position = FVector::ZeroVector;
		const APawn* Pawn = Controller->GetPawn();
		const bool bReadable = Pawn != nullptr;
		if (bReadable)
		{
			const USceneComponent* Root = Pawn->GetRootComponent();
			Position = Root != nullptr ? Root->GetComponentLocation() : FVector::ZeroVector;
			FVector Wake;
			// A wake point, when the keeper has one, replaces the pawn's location both in the
			// distance check and in what is saved.
			if (RespawnKeeper && RespawnKeeper->WakePointOf(Controller, Wake))
			{
				Position = Wake;
			}
		}
		// Zero here can also mean that there was nothing to compare; Judge gets the readable and
		// baseline flags separately to tell these cases apart.
		const double Moved = Sample != nullptr && Sample->bHasBaseline && bReadable
		                         ? FVector::Distance(Position, Sample->Baseline)
		                         : 0.0;
		const EVandrelPositionSaveVerdict Verdict = VandrelPositionSave::Judge(
		    Sample != nullptr, Sample != nullptr && Now >= Sample->DueAtSeconds, bReadable,
		    Sample != nullptr && Sample->bHasBaseline, Moved, VandrelPositionSave::MovementThreshold);
		// The verdict's numeric value is the array index, so the enum and the array's size must
		// stay in step.
		++PositionSaveState.PositionSaveVerdicts[static_cast<int32>(Verdict)];
		switch (Verdict)
		{
		case EVandrelPositionSaveVerdict::FirstSample:
		{
			FVandrelZonePositionSample& Added =
			    PositionSaveState.PositionSamples.Add(Key, FVandrelZonePositionSample());
			// The first sighting only starts tracking and sends nothing. The first due time is
			// offset by a phase taken from the character id and the interval.
			Added.DueAtSeconds =
			    Now + VandrelPositionSave::PhaseSeconds(CharacterId, PositionSaveState.PositionSaveSeconds);
			++Tracked;
			break;
		}
		case EVandrelPositionSaveVerdict::NotDue:
			break;
		case EVandrelPositionSaveVerdict::NoPosition:
			// The next due time counts from Now, not from the old due time, so late passes don't
			// pile up: due at 100, seen at 103, with an interval of 60, gives 163.
			Sample->DueAtSeconds = Now + PositionSaveState.PositionSaveSeconds;
			++NoPosition;
			UE_LOG(
			    LogVandrelServer, Warning,
			    TEXT(
			        "zone %s: character %s is admitted here and has no pawn, so there is nothing to save for "
			        "it; it is not standing still, it cannot be read"),
			    *RegionText(), *CharacterId);
			break;
		case EVandrelPositionSaveVerdict::Unmoved:
			Sample->DueAtSeconds = Now + PositionSaveState.PositionSaveSeconds;
			++Unmoved;
			break;
		case EVandrelPositionSaveVerdict::Write:
		{
			// Set before sending and whatever the outcome, so a save that fails waits a full
			// interval instead of being tried again on the next tick.
			Sample->DueAtSeconds = Now + PositionSaveState.PositionSaveSeconds;
			// Without a sheet client this is false and counts as not sent. The lambda copies Key
			// and Position rather than Sample, because the map entry may move or vanish before the
			// answer.
			const bool bSent =
			    Sheets != nullptr &&
			    Sheets->SavePosition(CharacterId, RegionId, TOptional<FVector>(Position),
			                         FVandrelPositionSaveComplete::CreateLambda(
			                             [WeakThis, Key, Position](EVandrelWriteVerdict Answer)
			                             { HandlePositionSaveAnswered(WeakThis, Key, Position, Answer); }));
			if (bSent)
			{
				++Sent;
			}
			else
			{
				++PositionSaveState.PositionSavesNotSent;
				++NotSent;
			}
			break;
		}
		}
	}
	// Players who are not yet due don't count here, so a tick on which nobody was due logs only at
	// Verbose.
	const bool bQuiet = Sent == 0 && Unmoved == 0 && NoPosition == 0 && NotSent == 0 && Tracked == 0;
	const FString Line = FString::Printf(
	    TEXT(
	        "zone %s: periodic position save: %lld sent, %lld unchanged, %lld with no pawn to read, %lld not "
	        "sent, %lld newly tracked, of %lld admitted player(s) among the %lld controller(s) this pass "
	        "looked "
	        "at; every %.0f s"),
	    *RegionText(), static_cast<long long>(Sent), static_cast<long long>(Unmoved),
	    static_cast<long long>(NoPosition), static_cast<long long>(NotSent), static_cast<long long>(Tracked),
	    static_cast<long long>(Admitted), static_cast<long long>(Considered),
	    PositionSaveState.PositionSaveSeconds);
	if (bQuiet)
	{
		UE_LOG(LogVandrelServer, Verbose, TEXT("%s"), *Line);
	}
	else
	{
		UE_LOG(LogVandrelServer, Log, TEXT("%s"), *Line);
	}
}

// Runs when a save is answered and works only from the copies captured at sending. An answer that
// doesn't advance the baseline leaves the old one, so the next distance is still measured from
// there.
void AVandrelGameMode::HandlePositionSaveAnswered(TWeakObjectPtr<AVandrelGameMode> WeakGameMode,
                                                  FVandrelPlayerKey Controller, const FVector& Sent,
                                                  EVandrelWriteVerdict Answer)
{
	AVandrelGameMode* GameMode = WeakGameMode.Get();
	if (GameMode == nullptr || !VandrelPositionSave::ShouldAdvanceBaseline(Answer))
	{
		return;
	}
	// Find rather than Add, so a late answer cannot bring back an entry already pruned.
	if (FVandrelZonePositionSample* Sample = GameMode->PositionSaveState.PositionSamples.Find(Controller))
	{
		// The baseline becomes the position sent, not the current one: sent at X=1000 and now at
		// X=1300, the player already counts as 300 away.
		Sample->Baseline = Sent;
		Sample->bHasBaseline = true;
	}
}
