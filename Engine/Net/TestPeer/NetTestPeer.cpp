// A zone in a process of its own, for the tests that run a client and a zone
// as two programs on 127.0.0.1 (the frame and its lines in NetTestZoneProgram.h).
// Besides "listening <port>" it prints what a test waits for, one line each:
//   joined <name>         a client logged in (its login's Name option)
//   acted <amount>        a client's ServerAct reached the zone
//
//   EngineNetTestPeer [--version <number>]
// With --version the zone joins with that network version instead of the engine's.

#include "Misc/NetworkVersion.h"
#include "NetTestActors.h"
#include "NetTestZoneProgram.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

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
	UE::NetTest::FTestZoneProgram Zone;
	if (!Zone.Start())
	{
		return 1;
	}
	FReportingGameHost Game(Zone.GetWorld());
	Zone.Run(Game, [&Game] { Game.Report(); });
	return 0;
}
