// The logout countdown the zone answers from its content, and a character
// seated again over a seat of it that still stands.

#include "Engine/GameInstance.h"
#include "Engine/NetConnection.h"
#include "Engine/World.h"
#include "GameFramework/Pawn.h"
#include "Misc/DateTime.h"
#include "VandrelContentClient.h"
#include "VandrelGameMode.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerState.h"
#include "VandrelServerLog.h"

namespace
{
const FName LogoutRow(TEXT("logout_seconds"));
const FName DisengageRow(TEXT("combat_disengage_seconds"));

FString LocationText(const FVector& Location)
{
	return FString::Printf(TEXT("X=%3.3f Y=%3.3f Z=%3.3f"), Location.X, Location.Y, Location.Z);
}

// Rules.DisengageSeconds keeps the value it came with when the row is absent, zero or negative, so
// the struct's own default stands in for a bad row.
void ReadDisengageWindow(const UVandrelContentClient& Content, FVandrelLogoutRules& Rules)
{
	double Window = 0.0;
	if (Content.FindBalanceNumber(DisengageRow, Window) && Window > 0.0)
	{
		Rules.DisengageSeconds = Window;
	}
}
} // namespace

// Starts from default rules at each call and raises bTimed only for a positive logout_seconds: a
// row of 20 gives a timed logout of 20 seconds, while 0, -5 or no row leaves bTimed at its
// default.
FVandrelLogoutRules AVandrelGameMode::GetLogoutRules()
{
	FVandrelLogoutRules Rules;
	const UVandrelContentClient* Content =
	    UGameInstance::GetSubsystem<UVandrelContentClient>(FindGameInstance());
	double Seconds = 0.0;
	if (Content != nullptr && Content->FindBalanceNumber(LogoutRow, Seconds) && Seconds > 0.0)
	{
		Rules.bTimed = true;
		Rules.LogoutSeconds = Seconds;
		ReadDisengageWindow(*Content, Rules);
		return Rules;
	}
	// A null Content ends up here as well as a missing row, and either one uses up the single
	// warning.
	if (!bLogoutRowMissingSaid)
	{
		bLogoutRowMissingSaid = true;
		UE_LOG(
		    LogVandrelServer, Warning,
		    TEXT(
		        "zone %s: the bundle carries no positive balance_config row %s, so a logout finishes at once "
		        "and a closed connection's pawn goes at once -- the behaviour before VDL-0268, until the "
		        "database carries the row"),
		    *RegionText(), *LogoutRow.ToString());
	}
	// The disengage window does not depend on the countdown, so it is read even when
	// logout_seconds gave nothing.
	if (Content != nullptr)
	{
		ReadDisengageWindow(*Content, Rules);
	}
	return Rules;
}

void AVandrelGameMode::SeatOverPreviousSession(APlayerController* NewController,
                                               const FVandrelPendingAdmission& Admission)
{
	UWorld* World = GetWorld();
	// An empty id would match every controller whose state carries no character, including seats
	// emptied further down.
	if (World == nullptr || Admission.CharacterId.IsEmpty())
	{
		return;
	}
	// Matches are gathered first because ending a linger or closing a connection can change the
	// world's controller list while it is being walked.
	TArray<AVandrelPlayerController*> Older;
	for (auto It = World->GetPlayerControllerIterator(); It; ++It)
	{
		AVandrelPlayerController* Other = Cast<AVandrelPlayerController>(It->Get());
		const AVandrelPlayerState* State =
		    Other != nullptr ? Other->GetPlayerState<AVandrelPlayerState>() : nullptr;
		// Letter case counts here: "C-7" and "c-7" are two characters.
		if (Other != nullptr && Other != NewController && State != nullptr &&
		    State->GetCharacterId().Equals(Admission.CharacterId, ESearchCase::CaseSensitive))
		{
			Older.Add(Other);
		}
	}
	for (AVandrelPlayerController* Other : Older)
	{
		const bool bLingering = Other->IsLingering();
		if (!bLingering)
		{
			// Two live seats of one character would act, loot, trade and save
			// twice: the newer admission is the one character-service vouched
			// for last, so the older seat goes.
			UE_LOG(
			    LogVandrelServer, Warning,
			    TEXT("zone %s: character %s is being seated while %s still plays it; the older connection is "
			         "closed so that the character is played once"),
			    *RegionText(), *Admission.CharacterId, *Other->GetName());
		}
		// The position has to be taken before the steps below remove the pawn. It is keyed by the
		// new controller, so with several older seats the last one that has a pawn overwrites the
		// others.
		if (APawn* OldPawn = Other->GetPawn())
		{
			FVandrelResumePoint Point;
			Point.Position = OldPawn->GetActorLocation();
			Point.Region = RegionForServices();
			Point.RecordedAt = FDateTime::UtcNow().ToIso8601();
			ResumePositions.Add(FVandrelPlayerKey(NewController), Point);
			UE_LOG(
			    LogVandrelServer, Log,
			    TEXT("zone %s: character %s joined again while its pawn stood at %s; the join resumes there"),
			    *RegionText(), *Admission.CharacterId, *LocationText(Point.Position));
		}
		if (bLingering)
		{
			Other->EndLinger(TEXT("the same character joined again"));
			continue;
		}
		// The old seat stops being this character before it goes, so that
		// nothing it still sends or its departure acts for the character.
		if (AVandrelPlayerState* State = Other->GetPlayerState<AVandrelPlayerState>())
		{
			// With its id emptied, this seat no longer matches the search above if the character
			// is admitted again before the controller is gone.
			State->SetAdmittedCharacter(FString(), FString());
		}
		// The pawn goes before the connection, so the close finds no pawn of the old seat still
		// standing.
		if (APawn* OldPawn = Other->GetPawn())
		{
			OldPawn->Destroy();
		}
		if (UNetConnection* Connection = Other->GetNetConnection())
		{
			Connection->Close();
		}
	}
}
