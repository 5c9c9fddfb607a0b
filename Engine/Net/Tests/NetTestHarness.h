#pragma once

// A zone and clients in one process, each in its own world context of one
// engine, with real drivers on 127.0.0.1; one frame loop steps them all
// (FVandrelTestDriver). Clients join through the engine's travel ("open").

#include "AssetRegistry/AssetRegistry.h"
#include "Containers/StringConv.h"
#include "Engine/Engine.h"
#include "Engine/NetConnection.h"
#include "Engine/NetDriver.h"
#include "Engine/PendingNetGame.h"
#include "Engine/URL.h"
#include "Engine/World.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/NetworkVersion.h"
#include "Net/NetDelegates.h"
#include "NetTestActors.h"
#include "VandrelTestDriver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

struct FNetTestFailure
{
	ENetworkFailure::Type Type = ENetworkFailure::ConnectionLost;
	FString Text;
};

struct FNetTestClient
{
	FWorldContext* Context = nullptr;
	std::vector<FNetTestFailure> Failures;

	UNetDriver* Driver() const
	{
		if (Context->PendingNetGame != nullptr)
		{
			return Context->PendingNetGame->NetDriver;
		}
		return Context->World() != nullptr ? Context->World()->GetNetDriver() : nullptr;
	}
	UNetConnection* Connection() const { return Driver() != nullptr ? Driver()->ServerConnection : nullptr; }
	bool IsJoined() const
	{
		return Context->PendingNetGame == nullptr && Connection() != nullptr &&
		       Connection()->GetConnectionState() == USOCK_Open;
	}
	// The client's copy of a zone actor.
	template <typename T> T* Copy(const UNetDriver* Zone, const AActor* ZoneActor) const
	{
		return Driver() != nullptr ? Cast<T>(Driver()->FindActor(Zone->GetNetId(ZoneActor))) : nullptr;
	}
	// The client's own controller (the zone's for this player).
	AActor* Controller() const { return Connection() != nullptr ? Connection()->OwningActor : nullptr; }
};

// A fresh engine with the network layer's travel, for a test's zone and
// clients. Clients start on a menu map of the tests' own, and the zone plays a
// zone map of the tests' own, each named as the game's: the game's maps name
// the game's menu mode and zone mode, classes that tests of the network layer
// alone do not have.
inline void StartNetTestEngine()
{
	FAssetRegistry::Get().SetContentOverlay(
	    TEXT("/Game/"), FString(VANDREL_PROJECT_DIR "/Engine/Net/Tests/Fixtures/Content"));
	FURL::UrlConfig.Reset();
	FNetworkTravelHooks::Reset();
	UE::Net::InstallNetworkTravelHooks();
	FNetworkVersion::InvalidateNetworkChecksum();
	GConfig->SetString(TEXT("/Script/EngineSettings.GameMapsSettings"), TEXT("GameDefaultMap"),
	                   TEXT("/Game/Maps/MainMenu"), GEngineIni);
	GEngine = NewObject<UEngine>();
}

// A datagram a zone sent: its frame, its connection's place and a hash of its
// bytes, so that two runs of one script compare datagram by datagram.
struct FSentDatagram
{
	int64 Frame = 0;
	int32 Connection = -1;
	uint64 Hash = 0;
	int32 Size = 0;

	bool operator==(const FSentDatagram&) const = default;
};

inline uint64 HashBytes(const uint8* Data, int32 Size)
{
	uint64 Hash = 14695981039346656037ull;
	for (int32 Index = 0; Index < Size; ++Index)
	{
		Hash = (Hash ^ Data[Index]) * 1099511628211ull;
	}
	return Hash;
}

// Whether two runs sent the same datagrams in the same order; the first that
// differs is named, with what each run is called.
inline ::testing::AssertionResult SameDatagrams(const std::vector<FSentDatagram>& Expected,
                                                const char* ExpectedName,
                                                const std::vector<FSentDatagram>& Actual,
                                                const char* ActualName)
{
	if (Actual.size() != Expected.size())
	{
		return ::testing::AssertionFailure() << Expected.size() << " datagrams " << ExpectedName << ", "
		                                     << Actual.size() << " " << ActualName;
	}
	for (size_t Index = 0; Index < Expected.size(); ++Index)
	{
		const FSentDatagram& One = Expected[Index];
		const FSentDatagram& Other = Actual[Index];
		if (!(Other == One))
		{
			return ::testing::AssertionFailure()
			       << "datagram " << Index << ": frame " << One.Frame << ", connection " << One.Connection
			       << " (" << One.Size << " bytes " << ExpectedName << ", " << Other.Size << " " << ActualName
			       << ")";
		}
	}
	return ::testing::AssertionSuccess();
}

inline std::string Str(const FString& Text)
{
	return std::string(TCHAR_TO_UTF8(*Text));
}

class FNetLoopback
{
public:
	FVandrelTestDriver Frames;
	FWorldContext* ZoneContext = nullptr;
	UWorld* ZoneWorld = nullptr;
	UNetDriver* Zone = nullptr;
	std::unique_ptr<FNetTestGameHost> Game;
	std::vector<std::unique_ptr<FNetTestClient>> Clients;

	// ZoneOptions go on the zone map's URL ("?MaxPlayers=150").
	explicit FNetLoopback(const TCHAR* ZoneOptions = TEXT(""))
	{
		StartNetTestEngine();
		GEngine->OnNetworkFailure().AddLambda(
		    [this](UWorld* World, UNetDriver* Driver, ENetworkFailure::Type Type, const FString& Text)
		    {
			    for (const std::unique_ptr<FNetTestClient>& Client : Clients)
			    {
				    if (World != nullptr && Client->Context->World() == World)
				    {
					    Client->Failures.push_back({Type, Text});
				    }
			    }
		    });
		ZoneContext = &GEngine->CreateNewWorldContext(EWorldType::Game);
		FURL ZoneURL(nullptr, *(FString(TEXT("/Game/Maps/Dezazar?listen")) + ZoneOptions), TRAVEL_Absolute);
		ZoneURL.Port = 0;
		FString Error;
		if (GEngine->LoadMap(*ZoneContext, ZoneURL, nullptr, Error))
		{
			ZoneWorld = ZoneContext->World();
			Zone = ZoneWorld->GetNetDriver();
		}
		Game = std::make_unique<FNetTestGameHost>(ZoneWorld);
		if (Zone != nullptr)
		{
			Zone->SetGameHost(Game.get());
		}
	}

	~FNetLoopback()
	{
		for (const std::unique_ptr<FNetTestClient>& Client : Clients)
		{
			GEngine->DestroyWorldContext(*Client->Context);
		}
		GEngine->DestroyWorldContext(*ZoneContext);
		GEngine->ConditionalBeginDestroy();
		FNetworkTravelHooks::Reset();
		FNetDelegates::OnPendingNetGameConnectionCreated.Clear();
		UPendingNetGame::LoginOptionsHook.Reset();
		UPendingNetGame::PreBeginHandshakeHook.Reset();
		FNetworkVersion::GetLocalNetworkVersionOverride.Unbind();
		FNetworkVersion::IsNetworkCompatibleOverride.Unbind();
		FNetworkVersion::InvalidateNetworkChecksum();
		FURL::UrlConfig.Reset();
		FAssetRegistry::Get().SetContentOverlay(TEXT("/Game/"), FString());
	}

	bool IsListening() const { return Zone != nullptr; }

	// Opens "127.0.0.1:<port><Options>" in a new client context (from a menu world).
	FNetTestClient& StartJoin(const FString& Options = FString(), int32 Port = 0)
	{
		auto Client = std::make_unique<FNetTestClient>();
		FNetTestClient* Raw = Client.get();
		Clients.push_back(std::move(Client));
		Raw->Context = &GEngine->CreateNewWorldContext(EWorldType::Game);
		FString Error;
		GEngine->Browse(*Raw->Context, FURL(nullptr, TEXT("/Game/Maps/MainMenu"), TRAVEL_Absolute), Error);
		const FString Address =
		    FString::Printf(TEXT("127.0.0.1:%d%s"), Port != 0 ? Port : Zone->GetLocalPort(), *Options);
		GEngine->Browse(*Raw->Context, FURL(nullptr, *Address, TRAVEL_Absolute), Error);
		return *Raw;
	}

	// A client that has joined and knows its controller (null when it did not within the frames).
	FNetTestClient* Join(const FString& Options = FString())
	{
		FNetTestClient& Client = StartJoin(Options);
		const int32 Before = Game->PostLogins;
		if (!StepUntil(
		        [&]
		        { return Client.IsJoined() && Game->PostLogins > Before && Client.Controller() != nullptr; }))
		{
			return nullptr;
		}
		return &Client;
	}

	// The zone's connection whose controller Login made for the Index-th join.
	UNetConnection* ZoneConnection(int32 Index) const
	{
		AActor* Controller = Index < Game->LoggedIn.Num() ? Game->LoggedIn[Index].Get() : nullptr;
		for (UNetConnection* Connection : Zone->ClientConnections)
		{
			if (Controller != nullptr && Connection->OwningActor == Controller)
			{
				return Connection;
			}
		}
		return nullptr;
	}
	AActor* ZoneController(int32 Index) const
	{
		return Index < Game->LoggedIn.Num() ? Game->LoggedIn[Index].Get() : nullptr;
	}

	bool StepUntil(const std::function<bool()>& Condition, int32 MaxFrames = 600)
	{
		return Frames.StepUntil(Condition, MaxFrames);
	}
};

// A loopback zone whose clients each own an actor the zone spawned for them,
// with the zone's flush on the transport's thread or on the game thread: the
// transport's tests run one script on both and compare what each side saw.
struct FNetOwnersZone
{
	FNetLoopback Net;
	std::vector<FNetTestClient*> Clients;
	std::vector<ANetTestActor*> Actors;

	explicit FNetOwnersZone(bool bThreaded)
	{
		if (Net.Zone != nullptr)
		{
			Net.Zone->bThreadedFlush = bThreaded;
		}
	}

	// Joins Count clients named Prefix0, Prefix1 and so on, each given its actor.
	void JoinOwners(int32 Count, const TCHAR* Prefix)
	{
		for (int32 Index = 0; Net.Zone != nullptr && Index < Count; ++Index)
		{
			if (FNetTestClient* Client = Net.Join(FString::Printf(TEXT("?Name=%s%d"), Prefix, Index)))
			{
				FActorSpawnParameters Parameters;
				Parameters.Owner = Net.ZoneController(Index);
				Clients.push_back(Client);
				Actors.push_back(Net.ZoneWorld->SpawnActor<ANetTestActor>(Parameters));
			}
		}
	}

	ANetTestActor* CopyOf(size_t Index) const
	{
		return Clients[Index]->Copy<ANetTestActor>(Net.Zone, Actors[Index]);
	}

	// The zone steps until every client has heard its link end.
	bool EveryClientHeardItsLinkEnd()
	{
		return Net.StepUntil(
		    [&]
		    {
			    for (const FNetTestClient* Client : Clients)
			    {
				    if (Client->Failures.empty())
				    {
					    return false;
				    }
			    }
			    return true;
		    });
	}

	// Every one of Count clients joined, and the zone steps until each has its actor's copy.
	bool EveryClientHasItsActor(int32 Count)
	{
		return Clients.size() == static_cast<size_t>(Count) &&
		       Net.StepUntil(
		           [&]
		           {
			           for (size_t Index = 0; Index < Clients.size(); ++Index)
			           {
				           if (CopyOf(Index) == nullptr)
				           {
					           return false;
				           }
			           }
			           return true;
		           });
	}
};
