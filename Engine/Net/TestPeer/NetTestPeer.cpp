// A zone in a process of its own, for the tests that run a client and a zone
// as two programs on 127.0.0.1. It prints what a test waits for, one line each:
//   listening <port>      the zone's map is loaded and its driver listens
//   joined <name>         a client logged in (its login's Name option)
//   acted <amount>        a client's ServerAct reached the zone
// It ends when its standard input closes (or after a minute of real time, so
// that it never outlives a test that died).
//
//   EngineNetTestPeer [--version <number>]
// With --version the zone joins with that network version instead of the engine's.

#include "Containers/StringConv.h"
#include "Engine/Engine.h"
#include "Engine/EngineLoop.h"
#include "Engine/NetDriver.h"
#include "Engine/PendingNetGame.h"
#include "Engine/World.h"
#include "HAL/PlatformTime.h"
#include "Misc/NetworkVersion.h"
#include "NetTestActors.h"

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// The test game, telling the parent what happens.
class FReportingGameHost : public FNetTestGameHost
{
public:
	using FNetTestGameHost::FNetTestGameHost;

	AActor* Login(UNetConnection* Connection, const FString& Options, const FString& UniqueId,
	              FString& ErrorMessage) override
	{
		AActor* Controller = FNetTestGameHost::Login(Connection, Options, UniqueId, ErrorMessage);
		FActorSpawnParameters Parameters;
		Parameters.Owner = Controller;
		ANetTestActor* Actor = Controller->GetWorld()->SpawnActor<ANetTestActor>(Parameters);
		Actor->Label = TEXT("from the zone process");
		Owned.Add(Actor);
		const int32 At = Options.Find(TEXT("Name="));
		FString Name = At >= 0 ? Options.RightChop(At + 5) : FString();
		int32 End = Name.Find(TEXT("?"));
		if (End >= 0)
		{
			Name = Name.Left(End);
		}
		std::printf("joined %s\n", TCHAR_TO_UTF8(*Name));
		std::fflush(stdout);
		return Controller;
	}

	void Report()
	{
		for (const TWeakObjectPtr<ANetTestActor>& Each : Owned)
		{
			ANetTestActor* Actor = Each.Get();
			while (Actor != nullptr && Reported < Actor->ActsRun.Num())
			{
				std::printf("acted %d\n", Actor->ActsRun[Reported++]);
				std::fflush(stdout);
			}
		}
	}

private:
	TArray<TWeakObjectPtr<ANetTestActor>> Owned;
	int32 Reported = 0;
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

int main(int ArgC, char** ArgV)
{
	for (int Index = 1; Index + 1 < ArgC; ++Index)
	{
		if (std::strcmp(ArgV[Index], "--version") == 0)
		{
			const uint32 Version = static_cast<uint32>(std::strtoul(ArgV[Index + 1], nullptr, 0));
			FNetworkVersion::GetLocalNetworkVersionOverride.BindLambda([Version] { return Version; });
		}
	}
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
	FReportingGameHost Game(Context.World());
	Driver->SetGameHost(&Game);
	std::printf("listening %d\n", Driver->GetLocalPort());
	std::fflush(stdout);

	const double Deadline = FPlatformTime::Seconds() + 60.0;
	while (!StandardInputClosed() && FPlatformTime::Seconds() < Deadline)
	{
		FEngineLoop::Get().TickWithPlatformClock();
		Game.Report();
		Driver->WaitForPackets(5);
	}
	GEngine->DestroyWorldContext(Context);
	GEngine->ConditionalBeginDestroy();
	return 0;
}
