#pragma once

// This process as a development client of the zone server program: the
// engine's travel over its real driver on the test maps, so that what the
// owning client holds (its player state, the chat lines it heard) can be read
// and its player controller can make server calls.

#include "AssetRegistry/AssetRegistry.h"
#include "Engine/Engine.h"
#include "Engine/NetDriver.h"
#include "Engine/PendingNetGame.h"
#include "Engine/URL.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "Misc/NetworkVersion.h"
#include "Net/NetDelegates.h"
#include "Net/NetGameHost.h"
#include "UObject/ClassBuilder.h"
#include "VandrelCastAnswer.h"
#include "VandrelNetworkVersion.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerState.h"
#include "VandrelTestDriver.h"
#include "VandrelZoneProgramSupport.h"

// Keeps every cast answer the owning client heard (bound to its
// controller's OnCastAnswered).
class UVandrelZoneTestCastListener : public UObject
{
	DECLARE_VANDREL_CLASS(UVandrelZoneTestCastListener, UObject)

public:
	std::vector<FVandrelCastAnswer> Answers;
	void HandleCast(const FVandrelCastAnswer& Answer) { Answers.push_back(Answer); }
};

namespace VandrelZoneTests
{
// What a client of this process sets up before its engine travels: the
// content under ContentRoot as /Game/, the engine's travel over the real
// driver, and the game's network version. RemoveClientTravel undoes it.
inline void InstallClientTravel(const FString& ContentRoot)
{
	FAssetRegistry::Get().SetContentOverlay(TEXT("/Game/"), ContentRoot);
	FURL::UrlConfig.Reset();
	FNetworkTravelHooks::Reset();
	UE::Net::InstallNetworkTravelHooks();
	FNetworkVersion::GetLocalNetworkVersionOverride.BindStatic(&VandrelCore::GetLocalNetworkVersion);
	FNetworkVersion::IsNetworkCompatibleOverride.BindStatic(&VandrelCore::CheckNetworkCompatibility);
	FNetworkVersion::InvalidateNetworkChecksum();
}

inline void RemoveClientTravel()
{
	FNetworkTravelHooks::Reset();
	FNetworkVersion::GetLocalNetworkVersionOverride.Unbind();
	FNetworkVersion::IsNetworkCompatibleOverride.Unbind();
	FNetworkVersion::InvalidateNetworkChecksum();
	FURL::UrlConfig.Reset();
	FAssetRegistry::Get().SetContentOverlay(TEXT("/Game/"), FString());
}

// The driver a client's connection runs on: the pending one while it joins.
inline UNetDriver* ClientNetDriver(const FWorldContext& Context)
{
	return Context.PendingNetGame != nullptr ? Context.PendingNetGame->NetDriver
	       : Context.World() != nullptr      ? Context.World()->GetNetDriver()
	                                         : nullptr;
}

// Frames of a client of this process, each followed by a short wait for its
// socket (with no connection, by WhileUnconnected when given), until
// Condition holds or a generous real deadline passes.
inline bool ClientFramesUntil(FVandrelTestDriver& Frames, const FWorldContext& Context,
                              const std::function<bool()>& Condition,
                              const std::function<void()>& WhileUnconnected = {})
{
	const auto End = std::chrono::steady_clock::now() + Deadline;
	while (!Condition())
	{
		if (std::chrono::steady_clock::now() > End)
		{
			return false;
		}
		Frames.StepFrames(1);
		if (UNetDriver* Net = ClientNetDriver(Context))
		{
			Net->WaitForPackets(5);
		}
		else if (WhileUnconnected)
		{
			WhileUnconnected();
		}
	}
	return true;
}

// The client's copy of the player state of CharacterId, or null.
inline AVandrelPlayerState* FindClientState(const FWorldContext& Context, const FString& CharacterId)
{
	UWorld* World = Context.World();
	if (World == nullptr || World->GetNetMode() != NM_Client)
	{
		return nullptr;
	}
	for (TActorIterator<AVandrelPlayerState> It(World); It; ++It)
	{
		if (It->GetCharacterId() == CharacterId)
		{
			return *It;
		}
	}
	return nullptr;
}

// This process as a game client on the test maps (or the content under
// ContentRoot: the game's own, say), with the game's network version.
class FOwnClient
{
public:
	explicit FOwnClient(const FString& ContentRoot = FString(VANDREL_FIXTURE_DIR "/Content"))
	{
		InstallClientTravel(ContentRoot);
		GEngine = NewObject<UEngine>();
		Context = &GEngine->CreateNewWorldContext(EWorldType::Game);
		FString Error;
		GEngine->Browse(*Context, FURL(nullptr, TEXT("/Game/Maps/MainMenu"), TRAVEL_Absolute), Error);
	}
	~FOwnClient()
	{
		GEngine->DestroyWorldContext(*Context);
		GEngine->ConditionalBeginDestroy();
		GEngine = nullptr;
		RemoveClientTravel();
	}
	void Open(const FString& Address)
	{
		FString Error;
		GEngine->Browse(*Context, FURL(nullptr, *Address, TRAVEL_Absolute), Error);
	}
	// Frames of the client, each followed by a short wait for its socket, until
	// Condition holds or a generous real deadline passes.
	bool FramesUntil(const std::function<bool()>& Condition)
	{
		return ClientFramesUntil(Frames, *Context, Condition);
	}
	// The client's copy of the player state of CharacterId, or null.
	AVandrelPlayerState* FindState(const FString& CharacterId) const
	{
		return FindClientState(*Context, CharacterId);
	}

	// This client's own player controller, or null before it joined.
	AVandrelPlayerController* FindController() const
	{
		UWorld* World = Context->World();
		return World != nullptr && World->GetNetMode() == NM_Client
		           ? World->GetFirstPlayerController<AVandrelPlayerController>()
		           : nullptr;
	}

	FVandrelTestDriver Frames;
	FWorldContext* Context = nullptr;
};

} // namespace VandrelZoneTests
