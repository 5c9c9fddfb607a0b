// libFuzzer target for what a zone reads from a client: hello, login and
// join, remote calls of the actors and components it owns and of others (the
// character's moves, and the tests' actor with arguments of every kind and
// calls with validations), and whatever else a client may send, on a
// dedicated zone of the engine's game mode. A packet must be taken or close
// only its sender's connection, without a crash, a hang or a leak, and a
// client that leaves takes its player with it, so the zone is as it was.

#include "GameFramework/Character.h"
#include "NetFuzzHarness.h"
#include "NetTestActors.h"

namespace
{
NetFuzz::FZone& Zone()
{
	static NetFuzz::FZone Made(
	    TEXT("/Game/Maps/Dezazar"),
	    [](AGameModeBase& Mode) { Mode.DefaultPawnClass = ACharacter::StaticClass(); },
	    [](UNetDriver&, AActor& Controller, TArray<AActor*>& Extras)
	    {
		    FActorSpawnParameters Parameters;
		    Parameters.Owner = &Controller;
		    Extras.Add(Controller.GetWorld()->SpawnActor<ANetTestActor>(Parameters));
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
