// A zone in a process of its own for the record tests. It prints, one line each:
//   listening <port>      the zone's map is loaded and its driver listens
//   sent                  a client joined and every record went to it
// Each joining client is given a courier it owns; once the client's connection
// is its owner's, the courier sends every record kind twice (its sample, then
// its default), the samples naming a pawn that does not replicate. The program
// ends when its standard input closes (or after a minute of real time, so that
// it never outlives a test that died).

#include "Containers/StringConv.h"
#include "Engine/Engine.h"
#include "Engine/EngineLoop.h"
#include "Engine/NetDriver.h"
#include "Engine/PendingNetGame.h"
#include "Engine/World.h"
#include "GameFramework/Pawn.h"
#include "HAL/PlatformTime.h"
#include "NetTestActors.h"
#include "VandrelRecordCourier.h"

#include <poll.h>
#include <unistd.h>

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

bool StandardInputClosed()
{
	pollfd Input{STDIN_FILENO, POLLIN, 0};
	if (poll(&Input, 1, 0) <= 0)
	{
		return false;
	}
	char Buffer[64];
	return read(STDIN_FILENO, Buffer, sizeof(Buffer)) <= 0;
}
} // namespace

int main()
{
	UE::Net::InstallNetworkTravelHooks();
	GEngine = NewObject<UEngine>();
	FWorldContext& Context = GEngine->CreateNewWorldContext(EWorldType::Game);
	FURL URL(nullptr, TEXT("/Game/Maps/Dezazar?listen"), TRAVEL_Absolute);
	URL.Port = 0;
	FString Error;
	if (!GEngine->LoadMap(Context, URL, nullptr, Error))
	{
		std::printf("failed %s\n", TCHAR_TO_UTF8(*Error));
		return 1;
	}
	UNetDriver* Driver = Context.World()->GetNetDriver();
	FCourierGameHost Game(Context.World());
	Driver->SetGameHost(&Game);
	std::printf("listening %d\n", Driver->GetLocalPort());
	std::fflush(stdout);

	const double Deadline = FPlatformTime::Seconds() + 60.0;
	while (!StandardInputClosed() && FPlatformTime::Seconds() < Deadline)
	{
		FEngineLoop::Get().TickWithPlatformClock();
		Game.SendWhenOwned();
		Driver->WaitForPackets(5);
	}
	GEngine->DestroyWorldContext(Context);
	GEngine->ConditionalBeginDestroy();
	return 0;
}
