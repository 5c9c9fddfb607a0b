// libFuzzer target for what a zone of the game reads from a client: the game's
// controller, player state and character seat each player, and a creature and
// a gathering node stand in the zone, so that the game's own server calls
// (combat, casting, chat, talk, loot, gathering, crafting, vendors,
// equipment, logout, zone transitions) get their arguments, records and
// enumerations included, from the input through the real receive path. A
// packet must be taken or close only its sender's connection, without a crash,
// a hang or a leak, and a client that leaves takes its player with it.

#include "NetFuzzHarness.h"
#include "VandrelCharacter.h"
#include "VandrelCreature.h"
#include "VandrelGatherNode.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerState.h"

namespace
{
NetFuzz::FZone& Zone()
{
	static NetFuzz::FZone Made(
	    TEXT("/Game/Maps/Dezazar"),
	    [](AGameModeBase& Mode)
	    {
		    Mode.PlayerControllerClass = AVandrelPlayerController::StaticClass();
		    Mode.PlayerStateClass = AVandrelPlayerState::StaticClass();
		    Mode.DefaultPawnClass = AVandrelCharacter::StaticClass();
	    },
	    [](UNetDriver&, AActor& Controller, TArray<AActor*>& Extras)
	    {
		    UWorld* World = Controller.GetWorld();
		    Extras.Add(
		        World->SpawnActor<AVandrelCreature>(FVector(300.0, 0.0, 100.0), FRotator::ZeroRotator));
		    Extras.Add(
		        World->SpawnActor<AVandrelGatherNode>(FVector(0.0, 300.0, 0.0), FRotator::ZeroRotator));
	    });
	return Made;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	Zone();
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	Zone().Run(Data, Size);
	return 0;
}
