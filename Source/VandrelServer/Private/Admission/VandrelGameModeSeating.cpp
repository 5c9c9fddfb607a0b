// Seating: when a join that pre-login approved becomes a player, its held
// admission is taken out and the admitted character written onto the player,
// with what the later steps need (arrival marker, sheet version, saved
// position). A ticket seats at most one controller.

#include "Misc/URLOptions.h"
#include "VandrelGameMode.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerState.h"
#include "VandrelServerLog.h"

namespace
{
const TCHAR* const AdmissionLost = TEXT("zone_admission_lost");

// A player of the zone's own process (a listen host's): its controller is not
// driven by a connection. Asked before the engine gives the controller its
// player, so by the role it was logged in with rather than by its player.
bool IsArrivingLocally(const APlayerController* Controller)
{
	return Controller != nullptr &&
	       (Controller->IsLocalController() || Controller->GetRemoteRole() != ROLE_AutonomousProxy);
}
} // namespace

FString AVandrelGameMode::InitNewPlayer(APlayerController* NewPlayerController,
                                        const FUniqueNetIdRepl& UniqueId, const FString& Options,
                                        const FString& Portal)
{
	// Taken out whatever happens next, so that a ticket seats one controller.
	FVandrelPendingAdmission Admission;
	const bool bHeld = TakePendingAdmission(FURLOptions::ParseOption(Options, TEXT("ZoneTicket")), Admission);
	const FVandrelPlayerKey Key(NewPlayerController);
	// The marker is stored before the engine's own initialisation, which
	// chooses the start.
	if (bHeld && NewPlayerController != nullptr && !Admission.ArrivalMarker.IsEmpty())
	{
		AdmissionState.ArrivalMarkers.Add(Key, FName(Admission.ArrivalMarker));
	}

	const FString Error = Super::InitNewPlayer(NewPlayerController, UniqueId, Options, Portal);
	if (!Error.IsEmpty())
	{
		AdmissionState.ArrivalMarkers.Remove(Key);
		return Error;
	}

	if (IsArrivingLocally(NewPlayerController))
	{
		if (!bHeld)
		{
			UE_LOG(
			    LogVandrelServer, Verbose,
			    TEXT(
			        "zone %s: this controller is local to the process running the zone, so it did not arrive "
			        "over the network and no ticket is required"),
			    *RegionText());
			return FString();
		}
		UE_LOG(LogVandrelServer, Log, TEXT("zone %s: seating a local player that presented an admission"),
		       *RegionText());
	}
	else if (!bHeld)
	{
		if (!bAllowUnticketed)
		{
			UE_LOG(
			    LogVandrelServer, Error,
			    TEXT("zone %s: a login arrived that PreLogin had approved and no admission was held for it. "
			         "Refusing rather than seating an anonymous pawn."),
			    *RegionText());
			return FString(AdmissionLost);
		}
		UE_LOG(
		    LogVandrelServer, Warning,
		    TEXT("zone %s: seating an ANONYMOUS pawn, because -allowunticketed is set. Nothing knows which "
		         "character this is."),
		    *RegionText());
		return FString();
	}
	SeatAdmission(NewPlayerController, Admission);
	return FString();
}

void AVandrelGameMode::SeatAdmission(APlayerController* Controller, const FVandrelPendingAdmission& Admission)
{
	AVandrelPlayerState* State =
	    Controller != nullptr ? Controller->GetPlayerState<AVandrelPlayerState>() : nullptr;
	if (State == nullptr)
	{
		UE_LOG(LogVandrelServer, Error,
		       TEXT("zone %s: admitted %s and the PlayerState is not an AVandrelPlayerState, so the "
		            "character was "
		            "not recorded"),
		       *RegionText(), *Admission.CharacterId);
		return;
	}
	const FVandrelPlayerKey Key(Controller);
	State->SetAdmittedCharacter(Admission.CharacterId, Admission.AccountId);
	State->SetCalling(Admission.CallingId);
	State->SetPeople(Admission.PeopleId);
	State->ReceiveLook(Admission.Look);
	State->SetCharacterLevel(Admission.Level);
	AdmissionState.AdmittedStatsVersions.Add(Key, Admission.StatsVersion);
	if (Admission.bHasPosition)
	{
		FVandrelResumePoint Point;
		Point.Position = Admission.Position;
		Point.Region = Admission.PositionRegion;
		Point.RecordedAt = Admission.PositionRecordedAt;
		AdmissionState.ResumePositions.Add(Key, Point);
	}
	SeatOverPreviousSession(Controller, Admission);
	ChangeName(Controller, Admission.Name, false);
	UE_LOG(LogVandrelServer, Log, TEXT("zone %s: %s is playing %s (character %s)"), *RegionText(),
	       *Controller->GetName(), *Admission.Name, *Admission.CharacterId);
}
