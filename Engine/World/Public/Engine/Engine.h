#pragma once

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Engine/EngineBaseTypes.h"
#include "Engine/URL.h"
#include "Engine/World.h"
#include "Misc/EngineFailureDelegates.h"
#include "Templates/Function.h"
#include "UObject/Object.h"

#include <memory>

class FOutputDevice;
class UGameInstance;
class UNetDriver;
class UPendingNetGame;

// One place the engine runs a game: its current world, the game instance that
// owns it, the join in progress and the travel asked for. The game process has
// one; a test may make several (a client and a zone in one process).
struct FWorldContext
{
	UWorld* World() const { return ThisCurrentWorld; }
	void SetCurrentWorld(UWorld* World) { ThisCurrentWorld = World; }

	EWorldType::Type WorldType = EWorldType::Game;
	FName ContextHandle;
	UGameInstance* OwningGameInstance = nullptr;
	// The join in progress; the network layer makes it, ticks it and clears it.
	UPendingNetGame* PendingNetGame = nullptr;
	// The URL of the map now loaded.
	FURL LastURL;
	// A travel asked for during the frame; TickWorldTravel takes it up.
	FString TravelURL;
	uint8 TravelType = TRAVEL_Absolute;

private:
	UWorld* ThisCurrentWorld = nullptr;
};

// What the network layer lends the engine's travel. It fills these at start-up;
// while they are empty, a join cannot start and no world listens.
struct FNetworkTravelHooks
{
	// Starts a join to URL for Context: makes the pending net game and sets
	// Context.PendingNetGame. False with Error when it cannot start.
	static TFunction<bool(FWorldContext& Context, const FURL& URL, FString& Error)> BeginJoin;
	// Ticks the join in progress; called every frame while Context.PendingNetGame is set.
	// It loads the zone's map through UEngine::LoadMap when the zone welcomes the client,
	// and clears Context.PendingNetGame when the join ends either way.
	static TFunction<void(FWorldContext& Context, float DeltaSeconds)> TickPendingJoin;
	// Abandons the join in progress and clears Context.PendingNetGame.
	static TFunction<void(FWorldContext& Context)> CancelPendingJoin;
	// Makes World listen for clients (a dedicated or listen server's map just loaded).
	static TFunction<bool(UWorld* World, const FURL& URL, FString& Error)> Listen;
	// Closes the world's net driver and its connections (disconnect, travel, tear-down).
	static TFunction<void(UWorld* World)> ShutdownWorldNetDriver;

	// Empties every hook (tests that bind their own put things back with this).
	static void Reset();
};

// The engine object: world contexts, travel between maps and to zones, the
// engine's own console commands, and the network and travel failure events.
// GEngine points at the one the program (or a test) made. Game thread only.
class UGameViewportClient;

class UEngine : public UObject
{
	DECLARE_VANDREL_CLASS(UEngine, UObject)

public:
	UEngine();
	~UEngine() override;

	// Failure events. Broadcasting logs the failure, tells the listeners, and a
	// network client whose connection failed travels back ("?closed").
	FNetworkFailureEvent& OnNetworkFailure() { return NetworkFailureEvent; }
	FTravelFailureEvent& OnTravelFailure() { return TravelFailureEvent; }
	void BroadcastNetworkFailure(UWorld* World, UNetDriver* NetDriver, ENetworkFailure::Type FailureType,
	                             const FString& ErrorString = FString());
	void BroadcastTravelFailure(UWorld* InWorld, ETravelFailure::Type FailureType,
	                            const FString& ErrorString = FString());

	// World contexts.
	FWorldContext& CreateNewWorldContext(EWorldType::Type WorldType);
	// Tears down the context's world and join and forgets the context.
	void DestroyWorldContext(FWorldContext& Context);
	FWorldContext* GetWorldContextFromWorld(const UWorld* InWorld);
	FWorldContext* GetWorldContextFromPendingNetGame(const UPendingNetGame* Pending);
	const TArray<std::unique_ptr<FWorldContext>>& GetWorldContexts() const { return WorldList; }

	// Goes to URL now:
	//   "?closed" / "?failed"   abandons the join or the connection and loads the default map
	//                           (keeping the option, so the front end can tell why it is back);
	//   "?restart"              reloads the current map;
	//   a map of this process   loads it (Success) or fails (Failure, the old world stays);
	//   host[:port]             starts a join through the network layer (Pending).
	// Failures carry an error text and broadcast the travel failure.
	EBrowseReturnVal::Type Browse(FWorldContext& Context, FURL URL, FString& Error);
	// Replaces the context's world with a new one for URL's map: the old world is
	// torn down (its net driver first), the new one gets the context's game instance,
	// a net mode (client when Pending, a dedicated server in the server flavour, a
	// listen server with "?listen", else standalone), listens when it is a server,
	// and begins play. PreLoadMap and PostLoadMapWithWorld are broadcast.
	bool LoadMap(FWorldContext& Context, FURL URL, UPendingNetGame* Pending, FString& Error);
	// Asks for a travel that TickWorldTravel takes up at the next frame.
	void SetClientTravel(UWorld* InWorld, const TCHAR* NextURL, ETravelType InTravelType);
	// Takes up a travel asked for and ticks the join in progress.
	void TickWorldTravel(FWorldContext& Context, float DeltaSeconds);
	// The frame loop calls this once a frame, before the worlds tick.
	void TickAllWorldTravel(float DeltaSeconds);

	// The player's settings of this machine (UGameUserSettings::GetGameUserSettings).
	class UGameUserSettings* GetGameUserSettings();

	// The default map: [/Script/EngineSettings.GameMapsSettings] ServerDefaultMap
	// on a dedicated server, GameDefaultMap elsewhere.
	static FString GetDefaultMapName();

	// Whether sounds show their subtitles (the player's choice; on until set).
	bool bSubtitlesEnabled = true;

	// The game's viewport (UGameViewportClient::CreateGameViewport); null on a
	// dedicated server and before it is made.
	UGameViewportClient* GameViewport = nullptr;

	// The engine's console commands: "open <url>", "travel <url>", "disconnect",
	// "exit"/"quit"; then registered console commands and variables, then
	// self-registering handlers. True when something handled Cmd.
	virtual bool Exec(UWorld* InWorld, const TCHAR* Cmd, FOutputDevice& Ar);
	bool HandleOpenCommand(const TCHAR* Cmd, FOutputDevice& Ar, UWorld* InWorld);
	bool HandleTravelCommand(const TCHAR* Cmd, FOutputDevice& Ar, UWorld* InWorld);
	// Leaves the zone or the join in progress and goes back to the default map.
	bool HandleDisconnectCommand(const TCHAR* Cmd, FOutputDevice& Ar, UWorld* InWorld);
	void HandleDisconnect(UWorld* InWorld, UNetDriver* NetDriver);

private:
	FNetworkFailureEvent NetworkFailureEvent;
	FTravelFailureEvent TravelFailureEvent;
	TArray<std::unique_ptr<FWorldContext>> WorldList;
	int32 NextContextId = 0;
};

// The engine of the running program; null until the program or a test makes one.
extern UEngine* GEngine;
