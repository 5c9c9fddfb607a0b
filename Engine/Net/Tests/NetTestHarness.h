#pragma once

// A zone and clients in one process, each with its own world and net driver
// on 127.0.0.1; one frame loop steps them all (FVandrelTestDriver).

#include "Engine/NetConnection.h"
#include "Engine/NetDriver.h"
#include "Engine/PendingNetGame.h"
#include "Engine/World.h"
#include "Misc/NetworkVersion.h"
#include "NetTestActors.h"
#include "VandrelTestDriver.h"

#include <memory>
#include <vector>

struct FNetTestFailure
{
	ENetworkFailure::Type Type = ENetworkFailure::ConnectionLost;
	FString Text;
};

struct FNetTestClient
{
	UPendingNetGame* Pending = nullptr;
	UWorld* World = nullptr;
	std::vector<FNetTestFailure> Failures;

	UNetDriver* Driver() const { return Pending != nullptr ? Pending->NetDriver : nullptr; }
	UNetConnection* Connection() const { return Driver() != nullptr ? Driver()->ServerConnection : nullptr; }
	bool IsJoined() const { return Connection() != nullptr && Connection()->GetConnectionState() == USOCK_Open; }
	// The client's copy of a zone actor, by the zone driver's net id.
	template <typename T> T* Copy(const UNetDriver* Zone, const AActor* ZoneActor) const
	{
		return Cast<T>(Driver()->FindActor(Zone->GetNetId(ZoneActor)));
	}
};

class FNetLoopback
{
public:
	FVandrelTestDriver Frames;
	UWorld* ZoneWorld = nullptr;
	UNetDriver* Zone = nullptr;
	std::unique_ptr<FNetTestGameHost> Game;
	std::vector<std::unique_ptr<FNetTestClient>> Clients;

	FNetLoopback()
	{
		FNetworkVersion::InvalidateNetworkChecksum();
		ZoneWorld = Frames.CreateWorld(NM_DedicatedServer);
		Game = std::make_unique<FNetTestGameHost>(ZoneWorld);
		Zone = NewObject<UNetDriver>();
		FString Error;
		bListening = Zone->InitListen(ZoneWorld, 0, Error);
		Zone->SetGameHost(Game.get());
		UPendingNetGame::LoadMapHook = [this](UPendingNetGame* Pending, const FString& MapName, FString& Error)
		{
			for (const std::unique_ptr<FNetTestClient>& Client : Clients)
			{
				if (Client->Pending == Pending)
				{
					Client->World = Frames.CreateWorld(NM_Client);
					return Client->World;
				}
			}
			return static_cast<UWorld*>(nullptr);
		};
	}

	~FNetLoopback()
	{
		for (const std::unique_ptr<FNetTestClient>& Client : Clients)
		{
			if (Client->Driver() != nullptr)
			{
				Client->Driver()->ConditionalBeginDestroy();
			}
			if (Client->Pending != nullptr)
			{
				Client->Pending->ConditionalBeginDestroy();
			}
		}
		Zone->ConditionalBeginDestroy();
		UPendingNetGame::LoadMapHook.Reset();
		UPendingNetGame::LoginOptionsHook.Reset();
		UPendingNetGame::PreBeginHandshakeHook.Reset();
		FNetworkVersion::GetLocalNetworkVersionOverride.Unbind();
		FNetworkVersion::IsNetworkCompatibleOverride.Unbind();
		FNetworkVersion::InvalidateNetworkChecksum();
	}

	bool IsListening() const { return bListening; }

	// Starts a join to the zone; the client's failures are recorded.
	FNetTestClient& StartJoin(const TArray<FString>& Options = {}, int32 Port = 0)
	{
		auto Client = std::make_unique<FNetTestClient>();
		FNetTestClient* Raw = Client.get();
		Clients.push_back(std::move(Client));
		Raw->Pending = NewObject<UPendingNetGame>();
		Raw->Pending->Host = TEXT("127.0.0.1");
		Raw->Pending->Port = Port != 0 ? Port : Zone->GetLocalPort();
		Raw->Pending->Options = Options;
		WatchFailures(*Raw);
		Raw->Pending->InitNetDriver();
		return *Raw;
	}

	// A client that has joined (or null when it did not within the frames).
	FNetTestClient* Join(const TArray<FString>& Options = {})
	{
		FNetTestClient& Client = StartJoin(Options);
		const int32 Before = Game->PostLogins;
		if (!Frames.StepUntil([&] { return Client.IsJoined() && Game->PostLogins > Before &&
		                                  Client.Connection()->OwningActor != nullptr; },
		                      600))
		{
			return nullptr;
		}
		return &Client;
	}

	// The zone's connection of a joined client (in join order).
	UNetConnection* ZoneConnection(int32 Index) const
	{
		return Index < Zone->ClientConnections.Num() ? Zone->ClientConnections[Index] : nullptr;
	}

	bool StepUntil(const std::function<bool()>& Condition, int32 MaxFrames = 600)
	{
		return Frames.StepUntil(Condition, MaxFrames);
	}

private:
	void WatchFailures(FNetTestClient& Client)
	{
		// The driver is made by InitNetDriver; failures before it exists come through the pending game.
		FNetTestClient* Raw = &Client;
		PendingWatch = FNetDelegates_Watch(Raw);
	}
	int32 FNetDelegates_Watch(FNetTestClient* Client);
	int32 PendingWatch = 0;
	bool bListening = false;
};
