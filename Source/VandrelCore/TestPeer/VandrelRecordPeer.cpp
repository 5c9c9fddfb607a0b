// A zone in a process of its own for the record tests (the frame and its lines
// in NetTestZoneProgram.h). Besides "listening <port>" it prints, one line each:
//   sent                  a client joined and every record went to it
// Each joining client is given a courier it owns; once the client's connection
// is its owner's, the courier sends every record kind twice (its sample, then
// its default), the samples naming a pawn that does not replicate.

#include "GameFramework/Pawn.h"
#include "NetTestActors.h"
#include "NetTestZoneProgram.h"
#include "VandrelRecordCourier.h"

#include <cstdio>

namespace
{
class FCourierGameHost : public FNetTestGameHost
{
public:
	using FNetTestGameHost::FNetTestGameHost;

	AActor* Login(UNetConnection* Connection, const FString& Options, const FString& UniqueId,
	              FString& ErrorMessage) override
	{
		AActor* Controller = FNetTestGameHost::Login(Connection, Options, UniqueId, ErrorMessage);
		if (Controller == nullptr)
		{
			return nullptr;
		}
		UWorld* World = Controller->GetWorld();
		FActorSpawnParameters Parameters;
		Parameters.Owner = Controller;
		Waiting.Add(World->SpawnActor<AVandrelRecordCourier>(Parameters));
		if (ZoneOnlyPawn == nullptr)
		{
			ZoneOnlyPawn = World->SpawnActor<APawn>();
			ZoneOnlyPawn->SetReplicates(false);
		}
		return Controller;
	}

	// Sends from every courier whose owner's connection is there to send to.
	void SendWhenOwned()
	{
		for (int32 Index = Waiting.Num() - 1; Index >= 0; --Index)
		{
			AVandrelRecordCourier* Courier = Waiting[Index].Get();
			if (Courier == nullptr)
			{
				Waiting.RemoveAt(Index);
				continue;
			}
			if (Courier->GetNetConnection() == nullptr)
			{
				continue;
			}
			Courier->CarryEverySample({Courier, ZoneOnlyPawn});
			Waiting.RemoveAt(Index);
			std::printf("sent\n");
			std::fflush(stdout);
		}
	}

private:
	TArray<TWeakObjectPtr<AVandrelRecordCourier>> Waiting;
	APawn* ZoneOnlyPawn = nullptr;
};
} // namespace

int main()
{
	UE::NetTest::FTestZoneProgram Zone;
	if (!Zone.Start())
	{
		return 1;
	}
	FCourierGameHost Game(Zone.GetWorld());
	Zone.Run(Game, [&Game] { Game.SendWhenOwned(); });
	return 0;
}
