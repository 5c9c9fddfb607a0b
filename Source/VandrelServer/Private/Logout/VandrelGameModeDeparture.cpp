// Departure and logout: where a leaving character stood is reported once to
// character-service (never sent again, never waited for), its session ends,
// and every record the zone kept for the leaving controller goes, so the same
// character joining again starts fresh.

#include "Components/SceneComponent.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "Misc/Optional.h"
#include "VandrelGameMode.h"
#include "VandrelLootKeeper.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerState.h"
#include "VandrelRespawn.h"
#include "VandrelServerLog.h"
#include "VandrelSheetClient.h"

// Its pawn, else where its pawn was destroyed, and a down player's wake
// point over either; false when there is none.
bool AVandrelGameMode::FindDeparturePosition(APlayerController* Controller, FVector& OutPosition,
                                             FString& OutDescription) const
{
	bool bFound = false;
	const TCHAR* Suffix = TEXT("");
	if (const APawn* Pawn = Controller->GetPawn())
	{
		const USceneComponent* Root = Pawn->GetRootComponent();
		OutPosition = Root != nullptr ? Root->GetComponentLocation() : FVector::ZeroVector;
		Suffix = TEXT(" (live pawn)");
		bFound = true;
	}
	else if (const AVandrelPlayerController* Player = Cast<AVandrelPlayerController>(Controller);
	         Player != nullptr && Player->GetCapturedPosition(OutPosition))
	{
		Suffix = TEXT(" (captured as its pawn was destroyed)");
		bFound = true;
	}
	FVector Wake;
	if (RespawnKeeper && RespawnKeeper->WakePointOf(Controller, Wake))
	{
		OutPosition = Wake;
		Suffix = TEXT(" (its wake point: it was down)");
		bFound = true;
	}
	OutDescription = bFound ? FString::Printf(TEXT("X=%3.3f Y=%3.3f Z=%3.3f%s"), OutPosition.X, OutPosition.Y,
	                                          OutPosition.Z, Suffix)
	                        : FString(TEXT("nowhere -- it had no pawn and no captured location"));
	return bFound;
}

// Where an admitted controller's character left from, reported to
// character-service; nothing for a controller that is not admitted.
void AVandrelGameMode::SendDeparture(APlayerController* Controller)
{
	if (Controller == nullptr)
	{
		return;
	}
	const AVandrelPlayerState* State = Cast<AVandrelPlayerState>(Controller->PlayerState);
	if (State == nullptr || !State->IsAdmitted())
	{
		return;
	}
	const FString CharacterId = State->GetCharacterId();
	FVector Where;
	FString Description;
	TOptional<FVector> Position;
	if (FindDeparturePosition(Controller, Where, Description))
	{
		Position = Where;
	}
	UVandrelSheetClient* Sheets = UGameInstance::GetSubsystem<UVandrelSheetClient>(FindGameInstance());
	if (Sheets != nullptr && Sheets->ReportDeparture(CharacterId, RegionId, Position))
	{
		++(Position.IsSet() ? DepartureState.DeparturesWithPosition
		                    : DepartureState.DeparturesWithoutPosition);
		UE_LOG(LogVandrelServer, Log, TEXT("zone %s: character %s left from %s"), *RegionText(), *CharacterId,
		       *Description);
		return;
	}
	++DepartureState.DeparturesNotSent;
	const FString Reason =
	    Sheets != nullptr
	        ? Sheets->DescribeWhyNotSent(CharacterId)
	        : FString(
	              TEXT("this process has no sheet client, which is a build or configuration fault "
	                   "(UVandrelSheetClient refuses to exist outside a dedicated server, so a listen host "
	                   "takes this branch too)"));
	UE_LOG(LogVandrelServer, Warning,
	       TEXT("zone %s: character %s left from %s but the departure was not sent -- %s"), *RegionText(),
	       *CharacterId, *Description, *Reason);
}

void AVandrelGameMode::Logout(AController* Exiting)
{
	Super::Logout(Exiting);
	APlayerController* Controller = Cast<APlayerController>(Exiting);
	// The zone's own stop already sent every admitted player's departure before
	// the connections closed; a second one would be written twice.
	if (!bShutdownStarted)
	{
		SendDeparture(Controller);
	}
	EndSession(Controller, TEXT("logout"));
	// A record of a controller that left would match no live one, but it would
	// stay for the zone's life: every per-player map lets it go here.
	const FVandrelPlayerKey Key(Controller);
	AdmissionState.Forget(Key);
	if (RespawnKeeper && Controller != nullptr)
	{
		RespawnKeeper->HandleLeftWhileDown(Controller);
	}
	PositionSaveState.Forget(Key);
	SeatState.Forget(Key);
	TalkState.Forget(Key);
	// Its cast in flight (counted interrupted) and the rest of its fighting.
	ForgetCombatOf(Controller);
	ForgetCraftOf(Controller);
	if (LootKeeper)
	{
		LootKeeper->ForgetController(Controller);
	}
	LeaveChat(Controller);
	int32 Connected = 0;
	if (const UWorld* World = GetWorld())
	{
		for (auto It = World->GetPlayerControllerIterator(); It; ++It)
		{
			const APlayerController* Other = It->Get();
			Connected += Other != nullptr && Other != Controller ? 1 : 0;
		}
	}
	UE_LOG(LogVandrelServer, Log, TEXT("zone %s: player left, %d now connected"), *RegionText(), Connected);
}

// The records the zone keeps under a player's controller, over every per-player map.
int32 AVandrelGameMode::NumPlayerRecords() const
{
	return AdmissionState.NumPlayerRecords() + SeatState.NumPlayerRecords() + SwingState.NumPlayerRecords() +
	       CastState.NumPlayerRecords() + RefusalLog.NumPlayerRecords() +
	       PositionSaveState.NumPlayerRecords() + ChatState.NumPlayerRecords() + TelemetrySessions.Num() +
	       CraftState.NumPlayerRecords() + TalkState.NumPlayerRecords();
}
