#pragma once

// What the network fuzz targets share: a zone or a client whose driver is fed
// packets as the transport hands them over, with no socket at all. The driver
// takes its transport's events (a peer connected, a packet arrived, a peer
// left) through private members; they are reached here through explicit
// template instantiation, which the language exempts from access checks, so
// that the driver needs no seam of its own for this.
//
// An input is a run of packets: a flags byte, then each packet as a two-byte
// little-endian length, a channel byte (0 reliable, 1 unreliable) and its
// bytes. Each input gets a fresh driver, so net ids start from 1 every time
// and an input does the same whatever ran before it.

#include "AssetRegistry/AssetRegistry.h"
#include "Containers/Ticker.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "Engine/MapLoader.h"
#include "Engine/NetConnection.h"
#include "Engine/NetDriver.h"
#include "Engine/URL.h"
#include "Engine/World.h"
#include "FuzzCheck.h"
#include "GameFramework/Actor.h"
#include "GameFramework/GameModeBase.h"
#include "Logging/LogCategory.h"
#include "Misc/EngineFlavour.h"
#include "Misc/NetworkVersion.h"
#include "NetPackets.h"
#include "Serialization/MemoryWriter.h"
#include "UObject/UObjectGlobals.h"

#include <enet/enet.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace NetFuzz
{
// The private members the transport's events go through.
template <typename Tag, typename Tag::FType Member> struct TPrivate
{
	friend typename Tag::FType Get(Tag) { return Member; }
};
struct FHandleConnect
{
	using FType = void (UNetDriver::*)(ENetPeer*);
	friend FType Get(FHandleConnect);
};
struct FHandleReceive
{
	using FType = void (UNetDriver::*)(ENetPeer*, const uint8*, int64, uint8);
	friend FType Get(FHandleReceive);
};
struct FHandleDisconnect
{
	using FType = void (UNetDriver::*)(ENetPeer*, uint32);
	friend FType Get(FHandleDisconnect);
};
struct FSweepClosedConnections
{
	using FType = void (UNetDriver::*)();
	friend FType Get(FSweepClosedConnections);
};
struct FReplicateActors
{
	using FType = void (UNetDriver::*)(float);
	friend FType Get(FReplicateActors);
};
struct FIsServer
{
	using FType = bool UNetDriver::*;
	friend FType Get(FIsServer);
};
struct FConnectionDriver
{
	using FType = UNetDriver* UNetConnection::*;
	friend FType Get(FConnectionDriver);
};
struct FConnectionState
{
	using FType = EConnectionState UNetConnection::*;
	friend FType Get(FConnectionState);
};
template struct TPrivate<FHandleConnect, &UNetDriver::HandleConnect>;
template struct TPrivate<FHandleReceive, &UNetDriver::HandleReceive>;
template struct TPrivate<FHandleDisconnect, &UNetDriver::HandleDisconnect>;
template struct TPrivate<FSweepClosedConnections, &UNetDriver::SweepClosedConnections>;
template struct TPrivate<FReplicateActors, &UNetDriver::ReplicateActors>;
template struct TPrivate<FIsServer, &UNetDriver::bIsServer>;
template struct TPrivate<FConnectionDriver, &UNetConnection::Driver>;
template struct TPrivate<FConnectionState, &UNetConnection::State>;

// A peer of the transport as the driver sees one: an address and the
// connection it carries. Never connected, so nothing is ever sent to it.
struct FFakePeer
{
	ENetPeer Peer;
	explicit FFakePeer(uint16 Port)
	{
		std::memset(&Peer, 0, sizeof(Peer));
		Peer.state = ENET_PEER_STATE_DISCONNECTED;
		Peer.address.host = ENET_HOST_TO_NET_32(0x7F000001u);
		Peer.address.port = Port;
	}
};

struct FPacket
{
	const uint8* Data = nullptr;
	int64 Size = 0;
	uint8 Channel = 0;
};

// The input's packets after its flags byte.
inline std::vector<FPacket> SplitPackets(const uint8* Data, size_t Size)
{
	std::vector<FPacket> Packets;
	size_t Offset = 1;
	while (Offset + 3 <= Size && Packets.size() < 256)
	{
		const size_t Length =
		    static_cast<size_t>(Data[Offset]) | (static_cast<size_t>(Data[Offset + 1]) << 8);
		const uint8 Channel = Data[Offset + 2];
		Offset += 3;
		const size_t Taken = Length < Size - Offset ? Length : Size - Offset;
		Packets.push_back({Data + Offset, static_cast<int64>(Taken), static_cast<uint8>(Channel & 1)});
		Offset += Taken;
	}
	return Packets;
}

// A message as the driver writes its own: the type byte, then the fields.
template <typename... ValueTypes> TArray<uint8> Message(ENetMessage Type, ValueTypes... Values)
{
	TArray<uint8> Bytes;
	Bytes.Add(static_cast<uint8>(Type));
	FMemoryWriter Writer(Bytes);
	if constexpr (sizeof...(Values) > 0)
	{
		(Writer << ... << Values);
	}
	return Bytes;
}

inline void QuietLogs()
{
	// Every refused message is a warning; nobody reads them here.
	for (const TCHAR* Category : {TEXT("LogNet"), TEXT("LogGameMode"), TEXT("LogPlayerController"),
	                              TEXT("LogWorld"), TEXT("LogUObjectGlobals"), TEXT("LogActor")})
	{
		if (FLogCategoryBase* Found = FLogCategoryBase::Find(FName(Category)))
		{
			Found->SetVerbosity(ELogVerbosity::Error);
		}
	}
}

// The network tests' own maps, named as the game's: the game's zone map names
// the game's zone mode, whose admission wants redeemed tickets from a service
// no fuzz run has. Each target seats the classes it fuzzes in the engine's
// game mode instead.
inline void UseNetTestMaps()
{
	FAssetRegistry::Get().SetContentOverlay(
	    TEXT("/Game/"), FString(VANDREL_PROJECT_DIR "/Engine/Net/Tests/Fixtures/Content"));
}

inline int32 LiveActors(const UWorld* World)
{
	int32 Count = 0;
	for (AActor* Actor : World->GetActors())
	{
		Count += Actor != nullptr && IsValid(Actor) && !Actor->IsActorBeingDestroyed() ? 1 : 0;
	}
	return Count;
}

// A dedicated zone's world with its game mode, loaded once for the process as
// the zone program loads its map. No network layer is installed, so the map
// opens no listening socket: each input's driver is made here instead.
class FZone
{
public:
	enum EFlags : uint8
	{
		// A proper hello, login and join go before the input's packets.
		Greeted = 1 << 0,
		// The zone replicates to its connections before and after each packet,
		// so that remote calls can name the actors the client was sent.
		Replicate = 1 << 1,
		// A second client joins first and stays, so that calls on actors the
		// sender does not own meet it.
		WithNeighbour = 1 << 2,
	};

	// Runs once the greeted sender has joined, with its controller: what it
	// adds to Extras (actors the sender owns, say) goes when the input ends.
	using FOnJoined = std::function<void(UNetDriver& Driver, AActor& Controller, TArray<AActor*>& Extras)>;

	// Seat adjusts the map's game mode (the game's classes in place of the engine's).
	explicit FZone(const TCHAR* Map, const std::function<void(AGameModeBase&)>& Seat = {},
	               FOnJoined InOnJoined = {})
	    : OnJoined(std::move(InOnJoined))
	{
		SetProcessFlavour(EProcessFlavour::DedicatedServer);
		QuietLogs();
		UseNetTestMaps();
		GEngine = NewObject<UEngine>();
		Context = &GEngine->CreateNewWorldContext(EWorldType::Game);
		FString Error;
		FUZZ_CHECK(GEngine->LoadMap(*Context, FURL(nullptr, Map, TRAVEL_Absolute), nullptr, Error));
		World = Context->World();
		FUZZ_CHECK(World != nullptr && World->GetAuthGameMode() != nullptr);
		if (Seat)
		{
			Seat(*World->GetAuthGameMode());
		}
	}

	UWorld* World = nullptr;

	// One input; see EFlags for its first byte.
	void Run(const uint8* Data, size_t Size)
	{
		if (Size < 1)
		{
			return;
		}
		const uint8 Flags = Data[0];
		const int32 ActorsBefore = LiveActors(World);
		UNetDriver* Driver = NewObject<UNetDriver>();
		Driver->*Get(FIsServer{}) = true;
		Driver->SetWorld(World);

		FFakePeer Neighbour(40001);
		if ((Flags & EFlags::WithNeighbour) != 0)
		{
			Connect(Driver, Neighbour);
			Greet(Driver, Neighbour, TEXT("?Name=Neighbour"));
		}
		FFakePeer Sender(40000);
		Connect(Driver, Sender);
		TArray<AActor*> Extras;
		if ((Flags & EFlags::Greeted) != 0)
		{
			Greet(Driver, Sender, TEXT("?Name=Fuzz"));
			UNetConnection* Connection = static_cast<UNetConnection*>(Sender.Peer.data);
			if (OnJoined && Connection != nullptr && Connection->OwningActor != nullptr)
			{
				OnJoined(*Driver, *Connection->OwningActor, Extras);
			}
		}
		const bool bReplicate = (Flags & EFlags::Replicate) != 0;
		// Long enough that every actor is due at each pass.
		constexpr float ReplicationFrame = 1.0f;
		if (bReplicate)
		{
			(Driver->*Get(FReplicateActors{}))(ReplicationFrame);
		}
		for (const FPacket& Packet : SplitPackets(Data, Size))
		{
			Receive(Driver, Sender, Packet.Data, Packet.Size, Packet.Channel);
			if (bReplicate)
			{
				(Driver->*Get(FReplicateActors{}))(ReplicationFrame);
			}
		}

		// Everyone leaves, and the zone is as it was.
		for (FFakePeer* Peer : {&Sender, &Neighbour})
		{
			if (Peer->Peer.data != nullptr)
			{
				(Driver->*Get(FHandleDisconnect{}))(&Peer->Peer, 0);
			}
		}
		FUZZ_CHECK(Driver->ClientConnections.Num() == 0);
		for (AActor* Extra : Extras)
		{
			if (IsValid(Extra))
			{
				Extra->Destroy();
			}
		}
		Driver->Shutdown();
		Driver->ConditionalBeginDestroy();
		World->Tick(LEVELTICK_All, 1.0f / 30.0f);
		CollectGarbage();
		FUZZ_CHECK(LiveActors(World) == ActorsBefore);
	}

private:
	void Connect(UNetDriver* Driver, FFakePeer& Peer)
	{
		(Driver->*Get(FHandleConnect{}))(&Peer.Peer);
		FUZZ_CHECK(Peer.Peer.data != nullptr);
	}

	void Receive(UNetDriver* Driver, FFakePeer& Peer, const uint8* Data, int64 Size, uint8 Channel)
	{
		(Driver->*Get(FHandleReceive{}))(&Peer.Peer, Data, Size, Channel);
		// What the frame does after receiving: asynchronous answers (a pre-login)
		// arrive, closed connections are swept.
		FTSTicker::GetCoreTicker().Tick(0.0f);
		(Driver->*Get(FSweepClosedConnections{}))();
	}

	void Receive(UNetDriver* Driver, FFakePeer& Peer, const TArray<uint8>& Bytes)
	{
		Receive(Driver, Peer, Bytes.GetData(), Bytes.Num(), 0);
	}

	void Greet(UNetDriver* Driver, FFakePeer& Peer, const TCHAR* Options)
	{
		Receive(Driver, Peer, Message(ENetMessage::Hello, FNetworkVersion::GetLocalNetworkVersion()));
		Receive(Driver, Peer, Message(ENetMessage::Login, FString(Options)));
		Receive(Driver, Peer, Message(ENetMessage::Join));
	}

	FOnJoined OnJoined;
	FWorldContext* Context = nullptr;
};

// A client of a zone: a game instance with its local player, and for each
// input a fresh world of the zone's map (as the join loads it) and a driver
// whose connection to the zone is the fake peer.
class FClient
{
public:
	enum EFlags : uint8
	{
		// The zone's answer to hello and its welcome go before the input's
		// packets, so that the client has joined.
		Welcomed = 1 << 0,
	};

	explicit FClient(const TCHAR* Map, EProcessFlavour Flavour = EProcessFlavour::Development)
	{
		SetProcessFlavour(Flavour);
		QuietLogs();
		UseNetTestMaps();
		GEngine = NewObject<UEngine>();
		Context = &GEngine->CreateNewWorldContext(EWorldType::Game);
		GameInstance = NewObject<UGameInstance>(GEngine);
		Context->OwningGameInstance = GameInstance;
		GameInstance->Init();
		FString Error;
		GameInstance->CreateLocalPlayer(0, Error, false);
		FUZZ_CHECK(FMapLoader::LoadMapData(Map, MapData, Error));
	}

	void Run(const uint8* Data, size_t Size)
	{
		if (Size < 1)
		{
			return;
		}
		UWorld* World = UWorld::CreateWorld(EWorldType::Game, false, FName(TEXT("Fuzzed")), NM_Client);
		World->SetGameInstance(GameInstance);
		FString Error;
		FUZZ_CHECK(FMapLoader::SpawnActors(World, MapData, Error));
		World->BeginPlay();

		UNetDriver* Driver = NewObject<UNetDriver>();
		Driver->SetWorld(World);
		UNetConnection* Connection = NewObject<UNetConnection>(Driver);
		Connection->*Get(FConnectionDriver{}) = Driver;
		Connection->*Get(FConnectionState{}) = USOCK_Pending;
		Driver->ServerConnection = Connection;
		FFakePeer Zone(7777);
		Zone.Peer.data = Connection;

		if ((Data[0] & EFlags::Welcomed) != 0)
		{
			Receive(Driver, Zone, Message(ENetMessage::HelloAck, FNetworkVersion::GetLocalNetworkVersion()));
			Receive(Driver, Zone,
			        Message(ENetMessage::Welcome, FString(TEXT("/Game/Maps/Dezazar")),
			                FString(TEXT("/Script/Engine.GameModeBase"))));
		}
		for (const FPacket& Packet : SplitPackets(Data, Size))
		{
			(Driver->*Get(FHandleReceive{}))(&Zone.Peer, Packet.Data, Packet.Size, Packet.Channel);
			FTSTicker::GetCoreTicker().Tick(0.0f);
			(Driver->*Get(FSweepClosedConnections{}))();
			World->Tick(LEVELTICK_All, 1.0f / 60.0f);
		}

		Driver->Shutdown();
		Driver->ConditionalBeginDestroy();
		World->DestroyWorld(false);
		CollectGarbage();
	}

private:
	void Receive(UNetDriver* Driver, FFakePeer& Peer, const TArray<uint8>& Bytes)
	{
		(Driver->*Get(FHandleReceive{}))(&Peer.Peer, Bytes.GetData(), Bytes.Num(), 0);
	}

	FWorldContext* Context = nullptr;
	UGameInstance* GameInstance = nullptr;
	FMapData MapData;
};

} // namespace NetFuzz
