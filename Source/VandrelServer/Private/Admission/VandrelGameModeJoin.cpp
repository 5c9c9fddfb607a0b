// After the join: the engine's post-login spawns the pawn at the chosen start,
// then the seat's session starts, its saved position is resumed, the respawn
// keeper listens for its pawn and the seat's data is read.

#include "GameFramework/Pawn.h"
#include "VandrelCharacter.h"
#include "VandrelGameMode.h"
#include "VandrelRespawn.h"
#include "VandrelServerLog.h"

void AVandrelGameMode::PostLogin(APlayerController* NewPlayer)
{
	Super::PostLogin(NewPlayer);
	APawn* Pawn = NewPlayer != nullptr ? NewPlayer->GetPawn() : nullptr;
	UE_LOG(LogVandrelServer, Log, TEXT("zone %s: player joined, %d now connected, pawn %s"), *RegionText(),
	       GetNumPlayers(), Pawn != nullptr ? *Pawn->GetName() : TEXT("NONE"));
	StartSession(NewPlayer);
	if (Pawn == nullptr)
	{
		UE_LOG(
		    LogVandrelServer, Warning,
		    TEXT(
		        "zone %s: player joined WITHOUT a pawn -- DefaultPawnClass or the map's PlayerStarts are the "
		        "place to look"),
		    *RegionText());
		return;
	}
	ResumeSavedPosition(NewPlayer, Pawn);
	if (RespawnKeeper)
	{
		RespawnKeeper->ListenForPawn(NewPlayer, Cast<AVandrelCharacter>(Pawn));
	}
	const FVector Where = Pawn->GetActorLocation();
	UE_LOG(LogVandrelServer, Log, TEXT("zone %s: pawn %s spawned for %s at X=%3.3f Y=%3.3f Z=%3.3f"),
	       *RegionText(), *Pawn->GetName(), *NewPlayer->GetName(), Where.X, Where.Y, Where.Z);
	RequestSheet(NewPlayer);
	RequestBag(NewPlayer);
	RequestEquipment(NewPlayer);
	RequestBar(NewPlayer);
	RequestJournal(NewPlayer);
	JoinChatAtSeat(NewPlayer);
}
