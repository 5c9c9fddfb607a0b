#pragma once

// The frame of a test zone in a process of its own: the engine, the test map
// listening on a free port of 127.0.0.1 and the frame loop. The program adds
// its game and what it reports. It prints, one line each:
//   listening <port>      the map is loaded and the driver listens
//   failed <why>          the map could not be loaded
// and runs until its standard input closes (or a minute of real time has
// passed, so that it never outlives a test that died).

#include "AssetRegistry/AssetRegistry.h"
#include "Containers/StringConv.h"
#include "Engine/Engine.h"
#include "Engine/EngineLoop.h"
#include "Engine/NetDriver.h"
#include "Engine/PendingNetGame.h"
#include "Engine/World.h"
#include "HAL/PlatformTime.h"
#include "Net/NetGameHost.h"
#include "Templates/Function.h"

#include <poll.h>
#include <unistd.h>

#include <cstdio>

namespace UE::NetTest
{
class FTestZoneProgram
{
public:
	// Starts the engine and loads the map listening; false (with "failed"
	// printed) when that did not happen.
	bool Start()
	{
		// The zone map of the network layer's tests, named as the game's (whose
		// own names a game mode these programs do not have).
		FAssetRegistry::Get().SetContentOverlay(
		    TEXT("/Game/"), FString(VANDREL_PROJECT_DIR "/Engine/Net/Tests/Fixtures/Content"));
		UE::Net::InstallNetworkTravelHooks();
		GEngine = NewObject<UEngine>();
		Context = &GEngine->CreateNewWorldContext(EWorldType::Game);
		FURL URL(nullptr, TEXT("/Game/Maps/Dezazar?listen"), TRAVEL_Absolute);
		URL.Port = 0;
		FString Error;
		if (!GEngine->LoadMap(*Context, URL, nullptr, Error))
		{
			std::printf("failed %s\n", TCHAR_TO_UTF8(*Error));
			return false;
		}
		return true;
	}

	UWorld* GetWorld() const { return Context->World(); }

	// Gives the zone to Game, says it listens and runs frames (EachFrame after
	// each) until standard input closes or the minute is up; then ends the
	// engine while Game is still there.
	void Run(INetGameHost& Game, const TFunction<void()>& EachFrame)
	{
		UNetDriver* Driver = GetWorld()->GetNetDriver();
		Driver->SetGameHost(&Game);
		std::printf("listening %d\n", Driver->GetLocalPort());
		std::fflush(stdout);
		const double Deadline = FPlatformTime::Seconds() + 60.0;
		while (!StandardInputClosed() && FPlatformTime::Seconds() < Deadline)
		{
			FEngineLoop::Get().TickWithPlatformClock();
			EachFrame();
			Driver->WaitForPackets(5);
		}
		GEngine->DestroyWorldContext(*Context);
		GEngine->ConditionalBeginDestroy();
	}

private:
	static bool StandardInputClosed()
	{
		pollfd Input{STDIN_FILENO, POLLIN, 0};
		if (poll(&Input, 1, 0) <= 0)
		{
			return false;
		}
		char Buffer[64];
		return read(STDIN_FILENO, Buffer, sizeof(Buffer)) <= 0;
	}

	FWorldContext* Context = nullptr;
};
} // namespace UE::NetTest
