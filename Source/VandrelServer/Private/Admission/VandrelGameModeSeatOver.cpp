// A character seated again over a seat of it that still stands: the older
// seat goes, and the newcomer resumes where the old pawn stood.

#include "Engine/NetConnection.h"
#include "Engine/World.h"
#include "GameFramework/Pawn.h"
#include "Misc/DateTime.h"
#include "VandrelGameMode.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerState.h"
#include "VandrelServerLog.h"

namespace
{
FString LocationText(const FVector& Location)
{
	return FString::Printf(TEXT("X=%3.3f Y=%3.3f Z=%3.3f"), Location.X, Location.Y, Location.Z);
}
} // namespace

// A character seated again while an older seat of it stands: the newcomer
// resumes where the old pawn stands and the old seat goes.
void AVandrelGameMode::SeatOverPreviousSession(APlayerController* NewController,
                                               const FVandrelPendingAdmission& Admission)
{
	UWorld* World = GetWorld();
	if (World == nullptr || Admission.CharacterId.IsEmpty())
	{
		return;
	}
	TArray<AVandrelPlayerController*> Older;
	for (auto It = World->GetPlayerControllerIterator(); It; ++It)
	{
		AVandrelPlayerController* Other = Cast<AVandrelPlayerController>(It->Get());
		const AVandrelPlayerState* State =
		    Other != nullptr ? Other->GetPlayerState<AVandrelPlayerState>() : nullptr;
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
		if (APawn* OldPawn = Other->GetPawn())
		{
			FVandrelResumePoint Point;
			Point.Position = OldPawn->GetActorLocation();
			Point.Region = RegionForServices();
			Point.RecordedAt = FDateTime::UtcNow().ToIso8601();
			AdmissionState.ResumePositions.Add(FVandrelPlayerKey(NewController), Point);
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
			State->SetAdmittedCharacter(FString(), FString());
		}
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
