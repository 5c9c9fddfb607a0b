// Admission of joins: a join is let in only with a ticket character-service
// redeems. Pre-login reads the ticket, has the admission client redeem it and
// holds the join open until the answer; a granted ticket is kept until the
// same join is seated. Every refusal is a reason word the joining client
// receives as its network failure. Neither the ticket nor the login options
// are ever logged.

#include "Engine/GameInstance.h"
#include "GameFramework/GameSession.h"
#include "HAL/PlatformTime.h"
#include "Misc/URLOptions.h"
#include "VandrelAdmissionClient.h"
#include "VandrelGameMode.h"
#include "VandrelServerLog.h"

#include <utility>

namespace
{
const TCHAR* const RequiresTicket = TEXT("zone_requires_ticket");
const TCHAR* const AdmissionUnavailable = TEXT("zone_admission_unavailable");
const TCHAR* const AdmissionRefused = TEXT("zone_admission_refused");
} // namespace

FVandrelPendingAdmission FVandrelPendingAdmission::FromAdmission(const FVandrelAdmission& Admission,
                                                                 double NowSeconds)
{
	FVandrelPendingAdmission Pending;
	Pending.CharacterId = Admission.CharacterId;
	Pending.AccountId = Admission.AccountId;
	Pending.Name = Admission.Name;
	Pending.CallingId = FName(Admission.CallingId);
	Pending.PeopleId = FName(Admission.PeopleId);
	Pending.Level = Admission.Level;
	Pending.StatsVersion = Admission.StatsVersion;
	Pending.ArrivalMarker = Admission.ArrivalMarker;
	Pending.bHasPosition = Admission.bHasPosition;
	Pending.Position = Admission.Position;
	Pending.PositionRegion = Admission.PositionRegion;
	Pending.PositionRecordedAt = Admission.PositionRecordedAt;
	Pending.Look = Admission.Look;
	Pending.GrantedAtSeconds = NowSeconds;
	return Pending;
}

void AVandrelGameMode::PreLoginAsync(const FString& Options, const FString& Address,
                                     const FUniqueNetIdRepl& UniqueId,
                                     const FOnPreLoginCompleteDelegate& OnComplete)
{
	// The engine's own checks first: this platform has no online layer whose
	// id types could be refused (and no pre-login event to announce the answer
	// on), so only the game session's capacity is asked.
	FString Message = GameSession != nullptr ? GameSession->ApproveLogin(Options) : FString();
	if (!Message.IsEmpty())
	{
		OnComplete.ExecuteIfBound(Message);
		return;
	}

	const FString Ticket = FURLOptions::ParseOption(Options, TEXT("ZoneTicket"));
	if (Ticket.IsEmpty())
	{
		if (bAllowUnticketed)
		{
			UE_LOG(
			    LogVandrelServer, Warning,
			    TEXT("zone %s: admitting a client that presented NO TICKET, because -allowunticketed is set. "
			         "This zone is not authenticating anybody."),
			    *RegionText());
			OnComplete.ExecuteIfBound(FString());
			return;
		}
		UE_LOG(LogVandrelServer, Log, TEXT("zone %s: refusing a join from %s that presented no ticket"),
		       *RegionText(), *Address);
		OnComplete.ExecuteIfBound(FString(RequiresTicket));
		return;
	}

	UVandrelAdmissionClient* Admissions =
	    UGameInstance::GetSubsystem<UVandrelAdmissionClient>(FindGameInstance());
	if (Admissions == nullptr)
	{
		// A ticket is never let in unredeemed, -allowunticketed or not.
		UE_LOG(
		    LogVandrelServer, Error,
		    TEXT("zone %s: no admission client on the game instance, so nobody can join. This is a build or "
		         "configuration fault, NOT a bad ticket."),
		    *RegionText());
		OnComplete.ExecuteIfBound(FString(AdmissionUnavailable));
		return;
	}
	// The answer may come before Redeem returns: the join then completes here.
	Admissions->Redeem(Ticket, RegionForServices(),
	                   FVandrelAdmissionWaiter::CreateStatic(&AVandrelGameMode::HandleTicketAnswered,
	                                                         TWeakObjectPtr<AVandrelGameMode>(this), Ticket,
	                                                         UniqueId, OnComplete));
}

// Called exactly once per redemption; with the game mode gone the join is
// refused unavailable and nothing is logged.
void AVandrelGameMode::HandleTicketAnswered(const FVandrelAdmission& Admission,
                                            TWeakObjectPtr<AVandrelGameMode> WeakGameMode,
                                            const FString& Ticket, const FUniqueNetIdRepl& UniqueId,
                                            const FOnPreLoginCompleteDelegate& OnComplete)
{
	AVandrelGameMode* GameMode = WeakGameMode.Get();
	if (GameMode == nullptr)
	{
		OnComplete.ExecuteIfBound(FString(AdmissionUnavailable));
		return;
	}
	FString Message;
	switch (Admission.Outcome)
	{
	case EVandrelAdmissionOutcome::Refused:
		UE_LOG(LogVandrelServer, Log, TEXT("zone %s: character-service refused a ticket"),
		       *GameMode->RegionText());
		Message = AdmissionRefused;
		break;
	case EVandrelAdmissionOutcome::Granted:
	{
		const double Now = FPlatformTime::Seconds();
		GameMode->ExpirePendingAdmissions(Now);
		GameMode->AdmissionState.PendingAdmissions.Add(
		    Ticket, FVandrelPendingAdmission::FromAdmission(Admission, Now));
		UE_LOG(LogVandrelServer, Log, TEXT("zone %s: admitting %s (character %s, level %d)"),
		       *GameMode->RegionText(), *Admission.Name, *Admission.CharacterId, Admission.Level);
		break;
	}
	default:
		UE_LOG(LogVandrelServer, Error,
		       TEXT("zone %s: character-service could not answer, so this join is refused. Every join fails "
		            "while "
		            "this lasts and none of them is a bad ticket."),
		       *GameMode->RegionText());
		Message = AdmissionUnavailable;
		break;
	}
	OnComplete.ExecuteIfBound(Message);
}

void AVandrelGameMode::ExpirePendingAdmissions(double NowSeconds)
{
	int32 Dropped = 0;
	for (auto It = AdmissionState.PendingAdmissions.CreateIterator(); It; ++It)
	{
		if (NowSeconds - It.Value().GrantedAtSeconds > PendingAdmissionLifetimeSeconds)
		{
			It.RemoveCurrent();
			++Dropped;
		}
	}
	if (Dropped > 0)
	{
		AdmissionState.PendingAdmissions.Compact();
		UE_LOG(
		    LogVandrelServer, Log,
		    TEXT(
		        "zone %s: %d granted admission(s) no login claimed within %.0f s were dropped; their clients "
		        "went away between pre-login and login"),
		    *RegionText(), Dropped, PendingAdmissionLifetimeSeconds);
	}
}

// False when there is none (or it had waited too long).
bool AVandrelGameMode::TakePendingAdmission(const FString& Ticket, FVandrelPendingAdmission& OutAdmission)
{
	if (Ticket.IsEmpty() || !AdmissionState.PendingAdmissions.RemoveAndCopyValue(Ticket, OutAdmission))
	{
		return false;
	}
	const double Waited = FPlatformTime::Seconds() - OutAdmission.GrantedAtSeconds;
	if (Waited > PendingAdmissionLifetimeSeconds)
	{
		UE_LOG(
		    LogVandrelServer, Log,
		    TEXT("zone %s: the admission of character %s waited %.0f s for its login, longer than the %.0f s "
		         "it is kept, and was dropped"),
		    *RegionText(), *OutAdmission.CharacterId, Waited, PendingAdmissionLifetimeSeconds);
		return false;
	}
	return true;
}
