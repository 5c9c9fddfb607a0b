// The load program's players: -Bots=<n> clients of the game in this one
// process, each in its own world, joining -Zone=<host>:<port> over real
// sockets as "Bot<k>" (k from -FirstBot=). Once a bot's character is its own,
// it walks by a script: a direction for one to four seconds, then another
// (with -Layout=Crowd it turns back towards the middle when it strays), given
// to its character as a player's keys would be; the client's movement sends
// it to the zone when it changes. With -OwnAddresses each bot joins from a
// loopback address of its own (127.10.<k / 250>.<k % 250 + 1>), as players
// on as many machines would.
//
// SIGUSR1 starts the measured window and SIGUSR2 ends it; SIGTERM stops the
// process, which then writes Saved/LoadBots.csv: per bot its index, whether it
// joined, whether it dropped, the bytes its socket received in the window and
// the window's seconds.

#include "Containers/StringConv.h"
#include "Engine/Engine.h"
#include "Engine/NetConnection.h"
#include "Engine/NetDriver.h"
#include "Engine/PendingNetGame.h"
#include "Engine/World.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "HAL/PlatformProcess.h"
#include "LaunchEngineLoop.h"
#include "Misc/CommandLine.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/Parse.h"
#include "Misc/Paths.h"
#include "VandrelLoadClock.h"

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
std::atomic<int> GMeasure{0};

extern "C" void HandleBotSignal(int Signal)
{
	if (Signal == SIGUSR1)
	{
		GMeasure.store(1);
		return;
	}
	if (Signal == SIGUSR2)
	{
		GMeasure.store(2);
		return;
	}
	FEngineLaunch::RequestExitFromSignal(Signal);
}

// The crowd's middle and how far a bot of the crowd strays from it.
constexpr double CrowdRadius = 1500.0;
// Where a bot of the spread turns back (the load field's walls stand at 100,000).
constexpr double FieldEdge = 90000.0;

struct FBot
{
	int32 Index = 0;
	FWorldContext* Context = nullptr;
	bool bJoined = false;
	bool bDropped = false;
	double NextTurn = 0.0;
	FVector Direction = FVector::ZeroVector;
	FRotator Facing = FRotator::ZeroRotator;
	uint64 BytesAtStart = 0;
	uint64 BytesInWindow = 0;

	UNetDriver* Driver() const
	{
		if (Context->PendingNetGame != nullptr)
		{
			return nullptr;
		}
		return Context->World() != nullptr ? Context->World()->GetNetDriver() : nullptr;
	}
	UNetConnection* Connection() const
	{
		UNetDriver* Each = Driver();
		return Each != nullptr && !Each->IsServer() ? Each->ServerConnection : nullptr;
	}
};

int32 IntSwitch(const TCHAR* Name, int32 Default)
{
	int32 Value = Default;
	FParse::Value(FCommandLine::Get(), Name, Value);
	return Value;
}

FString StringSwitch(const TCHAR* Name, const FString& Default)
{
	FString Value;
	return FParse::Value(FCommandLine::Get(), Name, Value) ? Value : Default;
}
} // namespace

int main(int ArgC, char** ArgV)
{
	struct sigaction Action = {};
	Action.sa_handler = &HandleBotSignal;
	sigemptyset(&Action.sa_mask);
	for (const int Signal : {SIGINT, SIGTERM, SIGUSR1, SIGUSR2})
	{
		sigaction(Signal, &Action, nullptr);
	}
	FCommandLine::SetFromArguments(ArgC, ArgV);
	const FString CommandLine(FCommandLine::Get());
	FLaunchOptions Options;
	Options.ProgramName = TEXT("VandrelLoadBots");
	Options.Flavour = EProcessFlavour::Development;
	FEngineLaunch Launch(std::move(Options));
	if (!Launch.PreInit(*CommandLine) || !Launch.Init())
	{
		Launch.Exit();
		return 1;
	}
	const int32 Count = IntSwitch(TEXT("-Bots="), 1);
	const int32 First = IntSwitch(TEXT("-FirstBot="), 0);
	const FString Zone = StringSwitch(TEXT("-Zone="), TEXT("127.0.0.1:7777"));
	const bool bCrowd = StringSwitch(TEXT("-Layout="), TEXT("Spread")) == TEXT("Crowd");
	const FString Menu = StringSwitch(TEXT("-Menu="), TEXT("/Game/Maps/LoadMenu"));
	const bool bOwnAddresses = FParse::Param(FCommandLine::Get(), TEXT("OwnAddresses"));
	const TCHAR* const NetSection = TEXT("/Script/OnlineSubsystemUtils.IpNetDriver");

	std::vector<FBot> Bots(static_cast<size_t>(Count));
	std::mt19937 Random(static_cast<unsigned>(1000 + First));
	std::uniform_real_distribution<double> Unit(0.0, 1.0);
	for (int32 Each = 0; Each < Count; ++Each)
	{
		FBot& Bot = Bots[Each];
		Bot.Index = First + Each;
		Bot.Context = &GEngine->CreateNewWorldContext(EWorldType::Game);
		FString Error;
		GEngine->Browse(*Bot.Context, FURL(nullptr, *Menu, TRAVEL_Absolute), Error);
		const FString Address = FString::Printf(TEXT("%s?Name=Bot%d"), *Zone, Bot.Index);
		// The join's driver is made inside Browse, and reads its address then.
		if (bOwnAddresses)
		{
			GConfig->SetString(NetSection, TEXT("LocalAddress"),
			                   *FString::Printf(TEXT("127.10.%d.%d"), Bot.Index / 250, Bot.Index % 250 + 1),
			                   GEngineIni);
		}
		GEngine->Browse(*Bot.Context, FURL(nullptr, *Address, TRAVEL_Absolute), Error);
	}
	if (bOwnAddresses)
	{
		GConfig->RemoveKey(NetSection, TEXT("LocalAddress"), GEngineIni);
	}

	bool bFixed = false;
	const double FrameSeconds = FEngineLaunch::GetFrameSeconds(EProcessFlavour::Development, bFixed);
	double WindowStart = 0.0;
	double WindowSeconds = 0.0;
	int Measured = 0;
	while (!FEngineLaunch::ShouldExit())
	{
		const double Start = VandrelLoad::MonotonicSeconds();
		Launch.Tick();
		const int Measure = GMeasure.load();
		for (FBot& Bot : Bots)
		{
			UNetConnection* Connection = Bot.Connection();
			const bool bOpen = Connection != nullptr && Connection->GetConnectionState() == USOCK_Open;
			if (bOpen && !Bot.bJoined)
			{
				Bot.bJoined = true;
			}
			if (Bot.bJoined && !bOpen)
			{
				Bot.bDropped = true;
			}
			APlayerController* Controller = bOpen ? Connection->PlayerController : nullptr;
			APawn* Pawn = Controller != nullptr ? Controller->GetPawn() : nullptr;
			if (Pawn == nullptr)
			{
				continue;
			}
			if (Start >= Bot.NextTurn)
			{
				double Angle = 2.0 * 3.14159265358979 * Unit(Random);
				const FVector Here = Pawn->GetActorLocation();
				// Back towards the middle: of the crowd when it strays, of the field at its edge.
				if ((bCrowd && std::hypot(Here.X, Here.Y) > CrowdRadius) ||
				    std::max(std::abs(Here.X), std::abs(Here.Y)) > FieldEdge)
				{
					Angle = std::atan2(-Here.Y, -Here.X);
				}
				Bot.Direction = FVector(std::cos(Angle), std::sin(Angle), 0.0);
				Bot.Facing = FRotator(0.0, Angle * 57.29577951308232, 0.0);
				Bot.NextTurn = Start + 1.0 + 3.0 * Unit(Random);
			}
			// As a player's keys would: the client's movement sends it on when it changes.
			Controller->SetControlRotation(Bot.Facing);
			Pawn->AddMovementInput(Bot.Direction, 1.0f);
		}
		if (Measure == 1 && Measured == 0)
		{
			Measured = 1;
			WindowStart = Start;
			for (FBot& Bot : Bots)
			{
				UNetDriver* Driver = Bot.Driver();
				Bot.BytesAtStart = Driver != nullptr ? Driver->GetBytesReceived() : 0;
			}
		}
		if (Measure == 2 && Measured == 1)
		{
			Measured = 2;
			WindowSeconds = Start - WindowStart;
			for (FBot& Bot : Bots)
			{
				UNetDriver* Driver = Bot.Driver();
				Bot.BytesInWindow = Driver != nullptr ? Driver->GetBytesReceived() - Bot.BytesAtStart : 0;
			}
		}
		const double Rest = FrameSeconds - (VandrelLoad::MonotonicSeconds() - Start);
		if (Rest > 0.0 && !FEngineLaunch::ShouldExit())
		{
			FPlatformProcess::Sleep(static_cast<float>(Rest));
		}
	}
	const std::string ReportPath = std::string(TCHAR_TO_UTF8(*FPaths::ProjectSavedDir())) + "LoadBots.csv";
	if (FILE* Report = std::fopen(ReportPath.c_str(), "w"))
	{
		for (const FBot& Bot : Bots)
		{
			std::fprintf(Report, "%d,%d,%d,%llu,%.3f\n", Bot.Index, Bot.bJoined ? 1 : 0, Bot.bDropped ? 1 : 0,
			             static_cast<unsigned long long>(Bot.BytesInWindow), WindowSeconds);
		}
		std::fclose(Report);
	}
	Launch.Exit();
	return 0;
}
