/*
 * Moves world contexts from map to map and routes console commands. A travel request is only
 * written into its context; the next travel tick turns it into a URL, and Browse chooses between a
 * map load, a network join and a failure. LoadMap checks the map, tears down the old world, builds
 * the new one and begins play. Network work goes through the function slots of
 * FNetworkTravelHooks, which are tested before they are called, so the engine also runs with no
 * network layer.
 */
#include "Engine/Engine.h"

#include "Engine/EngineLoop.h"
#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "Engine/MapLoader.h"
#include "GameFramework/GameModeBase.h"
#include "GameMapsSettings.h"
#include "HAL/IConsoleManager.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/EngineFlavour.h"
#include "Misc/Parse.h"
#include "Misc/SelfRegisteringExec.h"
#include "UObject/ClassBuilder.h"
#include "UObject/CoreUObjectDelegates.h"
#include "WorldLog.h"

UEngine* GEngine = nullptr;

TFunction<bool(FWorldContext&, const FURL&, FString&)> FNetworkTravelHooks::BeginJoin;
TFunction<void(FWorldContext&, float)> FNetworkTravelHooks::TickPendingJoin;
TFunction<void(FWorldContext&)> FNetworkTravelHooks::CancelPendingJoin;
TFunction<bool(UWorld*, const FURL&, FString&)> FNetworkTravelHooks::Listen;
TFunction<void(UWorld*)> FNetworkTravelHooks::ShutdownWorldNetDriver;

void FNetworkTravelHooks::Reset()
{
	// Empty slots put the engine back to running without a network layer: callers skip an empty
	// slot or report it.
	BeginJoin = nullptr;
	TickPendingJoin = nullptr;
	CancelPendingJoin = nullptr;
	Listen = nullptr;
	ShutdownWorldNetDriver = nullptr;
}

IMPLEMENT_VANDREL_CLASS(UEngine, Engine) {}

UEngine::UEngine() = default;

UEngine::~UEngine()
{
	// Another engine object being destroyed must not clear the pointer to the one in use.
	if (GEngine == this)
	{
		GEngine = nullptr;
	}
}

void UEngine::BroadcastNetworkFailure(UWorld* World, UNetDriver* NetDriver, ENetworkFailure::Type FailureType,
                                      const FString& ErrorString)
{
	UE_LOG(LogWorld, Warning, TEXT("Network failure: %s: %s"), ENetworkFailure::ToString(FailureType),
	       *ErrorString);
	// Listeners hear of the failure before the travel below is queued, so on a client a travel
	// they queue for the same world is replaced by it.
	NetworkFailureEvent.Broadcast(World, NetDriver, FailureType, ErrorString);
	// A client whose zone went away has nothing left to play in; it goes back to the
	// default map, where the front end can tell why from "?closed".
	if (World != nullptr && World->GetNetMode() == NM_Client)
	{
		// This only queues the travel, so the world is still there when the caller goes on.
		SetClientTravel(World, TEXT("?closed"), TRAVEL_Absolute);
	}
}

void UEngine::BroadcastTravelFailure(UWorld* InWorld, ETravelFailure::Type FailureType,
                                     const FString& ErrorString)
{
	UE_LOG(LogWorld, Warning, TEXT("Travel failure: %s: %s"), ETravelFailure::ToString(FailureType),
	       *ErrorString);
	TravelFailureEvent.Broadcast(InWorld, FailureType, ErrorString);
}

FWorldContext& UEngine::CreateNewWorldContext(EWorldType::Type WorldType)
{
	auto Context = std::make_unique<FWorldContext>();
	Context->WorldType = WorldType;
	Context->ContextHandle = FName(*FString::Printf(TEXT("Context_%d"), NextContextId++));
	FWorldContext& Result = *Context;
	// The list owns contexts through pointers, so the returned reference stays valid when the list
	// grows. It ends with DestroyWorldContext.
	WorldList.Add(std::move(Context));
	return Result;
}

void UEngine::DestroyWorldContext(FWorldContext& Context)
{
	// The join is cancelled while PendingNetGame is still set, so the hook can find what it has to
	// cancel.
	if (Context.PendingNetGame != nullptr && FNetworkTravelHooks::CancelPendingJoin)
	{
		FNetworkTravelHooks::CancelPendingJoin(Context);
	}
	Context.PendingNetGame = nullptr;
	if (UWorld* World = Context.World())
	{
		World->AnnounceBeginTearDown();
		// The network driver is shut down before the world is destroyed, so the hook is handed a
		// world that still stands.
		if (FNetworkTravelHooks::ShutdownWorldNetDriver)
		{
			FNetworkTravelHooks::ShutdownWorldNetDriver(World);
		}
		World->DestroyWorld(true, EEndPlayReason::Quit);
		Context.SetCurrentWorld(nullptr);
	}
	for (int32 Index = 0; Index < WorldList.Num(); ++Index)
	{
		if (WorldList[Index].get() == &Context)
		{
			// Removing the entry frees the context, so the reference passed in is dead from here
			// on and must not be used again.
			WorldList.RemoveAt(Index);
			return;
		}
	}
}

FWorldContext* UEngine::GetWorldContextFromWorld(const UWorld* InWorld)
{
	// A context between maps has a null world, so a null argument would otherwise match it.
	if (InWorld == nullptr)
	{
		return nullptr;
	}
	for (const std::unique_ptr<FWorldContext>& Context : WorldList)
	{
		if (Context->World() == InWorld)
		{
			return Context.get();
		}
	}
	return nullptr;
}

FWorldContext* UEngine::GetWorldContextFromPendingNetGame(const UPendingNetGame* Pending)
{
	// Contexts with no join under way hold null here, so a null argument would match the first of
	// them.
	if (Pending == nullptr)
	{
		return nullptr;
	}
	for (const std::unique_ptr<FWorldContext>& Context : WorldList)
	{
		if (Context->PendingNetGame == Pending)
		{
			return Context.get();
		}
	}
	return nullptr;
}

FString UEngine::GetDefaultMapName()
{
	FString Map;
	if (GConfig != nullptr)
	{
		const TCHAR* Key = IsRunningDedicatedServer() ? TEXT("ServerDefaultMap") : TEXT("GameDefaultMap");
		GConfig->GetString(TEXT("/Script/EngineSettings.GameMapsSettings"), Key, Map, GEngineIni);
		// A dedicated server with no map of its own uses the game's. The result is empty when no
		// key is set or there is no config.
		if (Map.IsEmpty() && IsRunningDedicatedServer())
		{
			GConfig->GetString(TEXT("/Script/EngineSettings.GameMapsSettings"), TEXT("GameDefaultMap"), Map,
			                   GEngineIni);
		}
	}
	return Map;
}

// The branches are tried in order: invalid URL, return to the default map, restart, local map,
// network join; what is left is an unknown protocol. URL is a copy, so filling in its map does not
// change the caller's. A join that has been started returns Pending instead of Success.
EBrowseReturnVal::Type UEngine::Browse(FWorldContext& Context, FURL URL, FString& Error)
{
	Error.Empty();
	if (!URL.Valid)
	{
		Error = FString::Printf(TEXT("Invalid URL: %s"), *URL.ToString());
		BroadcastTravelFailure(Context.World(), ETravelFailure::InvalidURL, Error);
		return EBrowseReturnVal::Failure;
	}

	if (URL.HasOption(TEXT("failed")) || URL.HasOption(TEXT("closed")))
	{
		if (Context.PendingNetGame != nullptr && FNetworkTravelHooks::CancelPendingJoin)
		{
			FNetworkTravelHooks::CancelPendingJoin(Context);
		}
		Context.PendingNetGame = nullptr;
		// The URL's own map is dropped and only its options are kept: "?closed" loads the default
		// map with "closed" still among the options. LoadMap is called directly, so that option
		// does not lead back into this branch.
		FURL DefaultURL(nullptr, *GetDefaultMapName(), TRAVEL_Absolute);
		DefaultURL.Host.Empty();
		for (const FString& Option : URL.Op)
		{
			DefaultURL.AddOption(*Option);
		}
		return LoadMap(Context, DefaultURL, nullptr, Error) ? EBrowseReturnVal::Success
		                                                    : EBrowseReturnVal::Failure;
	}

	if (URL.HasOption(TEXT("restart")))
	{
		// LastURL belongs to the last map that loaded to the end, so a restart repeats that map
		// with its options, whatever else this URL says.
		FURL Again = Context.LastURL;
		Again.RemoveOption(TEXT("restart"));
		return LoadMap(Context, Again, nullptr, Error) ? EBrowseReturnVal::Success
		                                               : EBrowseReturnVal::Failure;
	}

	if (URL.IsLocalInternal())
	{
		if (URL.Map.IsEmpty())
		{
			URL.Map = GetDefaultMapName();
		}
		return LoadMap(Context, URL, nullptr, Error) ? EBrowseReturnVal::Success : EBrowseReturnVal::Failure;
	}

	if (URL.IsInternal())
	{
		if (IsRunningDedicatedServer())
		{
			Error =
			    FString::Printf(TEXT("A dedicated server does not join other servers: %s"), *URL.ToString());
			BroadcastTravelFailure(Context.World(), ETravelFailure::TravelFailure, Error);
			return EBrowseReturnVal::Failure;
		}
		// A new join replaces the one under way, which has to be cancelled before its pointer is
		// lost.
		if (Context.PendingNetGame != nullptr && FNetworkTravelHooks::CancelPendingJoin)
		{
			FNetworkTravelHooks::CancelPendingJoin(Context);
		}
		Context.PendingNetGame = nullptr;
		if (!FNetworkTravelHooks::BeginJoin)
		{
			Error = FString::Printf(TEXT("No network layer to join %s with"), *URL.GetHostPortString());
			BroadcastTravelFailure(Context.World(), ETravelFailure::PendingNetGameCreateFailure, Error);
			return EBrowseReturnVal::Failure;
		}
		if (!FNetworkTravelHooks::BeginJoin(Context, URL, Error))
		{
			BroadcastTravelFailure(Context.World(), ETravelFailure::PendingNetGameCreateFailure, Error);
			return EBrowseReturnVal::Failure;
		}
		return EBrowseReturnVal::Pending;
	}

	Error = FString::Printf(TEXT("Unknown protocol in %s"), *URL.ToString(true));
	BroadcastTravelFailure(Context.World(), ETravelFailure::InvalidURL, Error);
	return EBrowseReturnVal::Failure;
}

namespace
{
// The URL's options as the game mode reads them: "?a=1?b".
FString OptionsOf(const FURL& URL)
{
	FString Options;
	for (const FString& Op : URL.Op)
	{
		Options += TEXT("?");
		Options += Op;
	}
	return Options;
}

// The map's game mode (its own, else the project's default, else the base
// class), spawned and given InitGame before the map's actors begin play. False
// with Error when the class is no game mode or InitGame refuses the map.
bool SpawnGameMode(UWorld* World, UClass* MapGameMode, const FURL& URL, FString& Error)
{
	UClass* Class = MapGameMode;
	if (Class == nullptr)
	{
		const FString Default = UGameMapsSettings::GetGlobalDefaultGameMode(IsRunningDedicatedServer());
		// An empty setting means the base class. A setting that does not load leaves Class null
		// and is reported, not quietly replaced by the base class.
		Class = Default.IsEmpty()
		            ? AGameModeBase::StaticClass()
		            : StaticLoadClass(AGameModeBase::StaticClass(), nullptr, *Default, nullptr, LOAD_Quiet);
		if (Class == nullptr)
		{
			Error = FString::Printf(TEXT("the default game mode %s is not a game mode class"), *Default);
			return false;
		}
	}
	if (!Class->IsChildOf(AGameModeBase::StaticClass()))
	{
		Error = FString::Printf(TEXT("map %s names %s as its game mode, which is not a game mode class"),
		                        *URL.Map, *Class->GetPathName());
		return false;
	}
	FActorSpawnParameters Params;
	// Deferred, so that InitGame runs between the spawn and FinishSpawning, and a refusal stops
	// the game mode before it is finished.
	Params.bDeferConstruction = true;
	AGameModeBase* GameMode =
	    Cast<AGameModeBase>(World->SpawnActor(Class, static_cast<const FTransform*>(nullptr), Params));
	if (GameMode == nullptr)
	{
		Error = FString::Printf(TEXT("the game mode %s could not be spawned"), *Class->GetName());
		return false;
	}
	// Set before InitGame, so code run from there can already find the game mode through the
	// world.
	World->SetAuthGameMode(GameMode);
	FString InitError;
	GameMode->InitGame(World->GetMapName(), OptionsOf(URL), InitError);
	// A refusal is told by the text alone: any non-empty error counts as one.
	if (!InitError.IsEmpty())
	{
		Error = FString::Printf(TEXT("%s refused the map: %s"), *GameMode->GetName(), *InitError);
		// The unfinished game mode stays in the world; LoadMap destroys that whole world when it
		// gets false.
		return false;
	}
	GameMode->FinishSpawning(FTransform::Identity, true);
	return true;
}
} // namespace

// Only a map that cannot be read leaves the old world in place. After the teardown, a failure
// destroys the new world too and leaves the context with none, which is the case TickWorldTravel
// looks for when it falls back on the default map.
bool UEngine::LoadMap(FWorldContext& Context, FURL URL, UPendingNetGame* Pending, FString& Error)
{
	Error.Empty();
	// The map's file is read and checked whole before anything is torn down, so a
	// map that does not load leaves the current world as it was.
	FMapData MapData;
	if (!FMapLoader::LoadMapData(URL.Map, MapData, Error))
	{
		BroadcastTravelFailure(Context.World(), ETravelFailure::LoadMapFailure, Error);
		return false;
	}
	// The name the loader settled on replaces the one asked for, so the world's URL and LastURL
	// both carry it.
	URL.Map = MapData.PackageName;
	FCoreUObjectDelegates::PreLoadMap.Broadcast(URL.Map);

	if (UWorld* OldWorld = Context.World())
	{
		if (FNetworkTravelHooks::ShutdownWorldNetDriver)
		{
			FNetworkTravelHooks::ShutdownWorldNetDriver(OldWorld);
		}
		OldWorld->DestroyWorld(true, EEndPlayReason::LevelTransition);
		Context.SetCurrentWorld(nullptr);
	}

	ENetMode NetMode = NM_Standalone;
	// The order decides when several cases hold: a pending join makes a client whatever the
	// options say, and "?listen" on a dedicated server still gives NM_DedicatedServer.
	if (Pending != nullptr)
	{
		NetMode = NM_Client;
	}
	else if (IsRunningDedicatedServer())
	{
		NetMode = NM_DedicatedServer;
	}
	else if (URL.HasOption(TEXT("listen")))
	{
		NetMode = NM_ListenServer;
	}

	// Named after the map; a name still held by the world just torn down gets a number.
	const FString ShortName = UWorld::ShortMapName(URL.Map);
	UWorld* World = UWorld::CreateWorld(Context.WorldType, true,
	                                    ShortName.IsEmpty() ? FName(NAME_None) : FName(*ShortName), NetMode);
	// The URL, game instance and context are set before any of the map's actors spawn, so their
	// code can already rely on them.
	World->URL = URL;
	World->SetGameInstance(Context.OwningGameInstance);
	Context.SetCurrentWorld(World);
	// The test stops at the first failure, so no game mode is spawned when the actors failed.
	// Clients skip that step, since the game mode exists only on the server side.
	if (!FMapLoader::SpawnActors(World, MapData, Error) ||
	    (NetMode != NM_Client && !SpawnGameMode(World, MapData.GameModeClass, URL, Error)))
	{
		World->DestroyWorld(true, EEndPlayReason::Quit);
		Context.SetCurrentWorld(nullptr);
		// Null is passed because the world was just destroyed and must not reach the listeners.
		BroadcastTravelFailure(nullptr, ETravelFailure::LoadMapFailure, Error);
		FCoreUObjectDelegates::PostLoadMapWithWorld.Broadcast(nullptr);
		return false;
	}

	if (NetMode == NM_DedicatedServer || NetMode == NM_ListenServer)
	{
		// With no network layer the world still loads and plays, with only a warning; with one, a
		// failed listen ends the load.
		if (!FNetworkTravelHooks::Listen)
		{
			UE_LOG(LogWorld, Warning, TEXT("%s is a server world but no network layer listens for it"),
			       *World->GetName());
		}
		else if (!FNetworkTravelHooks::Listen(World, URL, Error))
		{
			// Announced before the world is destroyed, so listeners are handed one that still
			// stands.
			BroadcastNetworkFailure(World, nullptr, ENetworkFailure::NetDriverListenFailure, Error);
			World->DestroyWorld(true, EEndPlayReason::Quit);
			Context.SetCurrentWorld(nullptr);
			BroadcastTravelFailure(nullptr, ETravelFailure::LoadMapFailure, Error);
			FCoreUObjectDelegates::PostLoadMapWithWorld.Broadcast(nullptr);
			return false;
		}
	}

	// A world that plays here logs its local players in before play begins, so
	// their controllers and pawns start with the map's actors.
	if (NetMode == NM_Standalone || NetMode == NM_ListenServer)
	{
		if (UGameInstance* GameInstance = Context.OwningGameInstance)
		{
			for (ULocalPlayer* LocalPlayer : GameInstance->GetLocalPlayers())
			{
				FString PlayerError;
				// A player who cannot join is reported, but the others are still tried and the map
				// still loads.
				if (LocalPlayer != nullptr &&
				    !LocalPlayer->SpawnPlayActor(URL.ToString(), PlayerError, World))
				{
					BroadcastTravelFailure(World, ETravelFailure::TravelFailure,
					                       FString::Printf(TEXT("%s could not join %s: %s"),
					                                       *LocalPlayer->GetName(), *World->GetMapName(),
					                                       *PlayerError));
				}
			}
		}
	}

	World->BeginPlay();
	// Written only here, after every step that can fail, so a failed load leaves the URL of the
	// last map that worked for restarts and relative travel.
	Context.LastURL = URL;
	FCoreUObjectDelegates::PostLoadMapWithWorld.Broadcast(World);
	return true;
}

void UEngine::SetClientTravel(UWorld* InWorld, const TCHAR* NextURL, ETravelType InTravelType)
{
	FWorldContext* Context = GetWorldContextFromWorld(InWorld);
	if (Context == nullptr)
	{
		UE_LOG(LogWorld, Warning, TEXT("Travel to %s ignored: the world belongs to no world context"),
		       NextURL != nullptr ? NextURL : TEXT(""));
		return;
	}
	// The travel happens in the next TickWorldTravel, so it can be asked for from inside a world's
	// tick without destroying that world under the caller. A second request before then replaces
	// the first, and a null or empty URL withdraws it.
	Context->TravelURL = NextURL != nullptr ? FString(NextURL) : FString();
	Context->TravelType = InTravelType;
}

void UEngine::TickWorldTravel(FWorldContext& Context, float DeltaSeconds)
{
	if (!Context.TravelURL.IsEmpty())
	{
		// Copied and cleared before Browse, so a travel queued while browsing is kept for the next
		// tick and a failed one is not tried again every frame.
		const FString Next = Context.TravelURL;
		Context.TravelURL.Empty();
		const FURL URL(&Context.LastURL, *Next, static_cast<ETravelType>(Context.TravelType));
		FString Error;
		// A failure that came before the teardown leaves the old world standing, and play simply
		// goes on there.
		if (Browse(Context, URL, Error) == EBrowseReturnVal::Failure && Context.World() == nullptr)
		{
			// Nothing is left to stand in: fall back on the default map.
			FURL DefaultURL(nullptr, *GetDefaultMapName(), TRAVEL_Absolute);
			DefaultURL.Host.Empty();
			FString DefaultError;
			LoadMap(Context, DefaultURL, nullptr, DefaultError);
		}
	}
	// A join begun by the Browse above can get its first tick in this same call.
	if (Context.PendingNetGame != nullptr && FNetworkTravelHooks::TickPendingJoin)
	{
		FNetworkTravelHooks::TickPendingJoin(Context, DeltaSeconds);
	}
}

void UEngine::TickAllWorldTravel(float DeltaSeconds)
{
	// A travel may add or drop contexts; walk a snapshot and skip the ones gone.
	TArray<FWorldContext*> Contexts;
	for (const std::unique_ptr<FWorldContext>& Context : WorldList)
	{
		Contexts.Add(Context.get());
	}
	for (FWorldContext* Context : Contexts)
	{
		bool bStillThere = false;
		for (const std::unique_ptr<FWorldContext>& Each : WorldList)
		{
			// Only addresses are compared, so a context that is already freed is not read.
			bStillThere = bStillThere || Each.get() == Context;
		}
		if (bStillThere)
		{
			TickWorldTravel(*Context, DeltaSeconds);
		}
	}
}

bool UEngine::Exec(UWorld* InWorld, const TCHAR* Cmd, FOutputDevice& Ar)
{
	if (Cmd == nullptr)
	{
		return false;
	}
	// FParse::Command moves Str past the word it matches, so the handlers get only the arguments.
	// The fallbacks at the end get the whole of Cmd. Built-in words are tried first and so win
	// over a console variable or registered command of the same name.
	const TCHAR* Str = Cmd;
	if (FParse::Command(&Str, TEXT("open")))
	{
		return HandleOpenCommand(Str, Ar, InWorld);
	}
	if (FParse::Command(&Str, TEXT("travel")))
	{
		return HandleTravelCommand(Str, Ar, InWorld);
	}
	if (FParse::Command(&Str, TEXT("disconnect")))
	{
		return HandleDisconnectCommand(Str, Ar, InWorld);
	}
	if (FParse::Command(&Str, TEXT("exit")) || FParse::Command(&Str, TEXT("quit")))
	{
		RequestEngineExit(TEXT("exit command"));
		return true;
	}
	if (IConsoleManager::Get().ProcessUserConsoleInput(Cmd, Ar, InWorld))
	{
		return true;
	}
	return FSelfRegisteringExec::StaticExec(InWorld, Cmd, Ar);
}

bool UEngine::HandleOpenCommand(const TCHAR* Cmd, FOutputDevice& Ar, UWorld* InWorld)
{
	const FString Target = FString(Cmd).TrimStartAndEnd();
	if (Target.IsEmpty())
	{
		Ar.Log(TEXT("open needs a map or an address"));
		// True means that the command was recognised, even when it did nothing but print its
		// usage.
		return true;
	}
	SetClientTravel(InWorld, *Target, TRAVEL_Absolute);
	return true;
}

bool UEngine::HandleTravelCommand(const TCHAR* Cmd, FOutputDevice& Ar, UWorld* InWorld)
{
	const FString Target = FString(Cmd).TrimStartAndEnd();
	if (Target.IsEmpty())
	{
		Ar.Log(TEXT("travel needs a map or an address"));
		return true;
	}
	// Partial travel is resolved against the context's last URL, where open asks for an absolute
	// one.
	SetClientTravel(InWorld, *Target, TRAVEL_Partial);
	return true;
}

bool UEngine::HandleDisconnectCommand(const TCHAR* /*Cmd*/, FOutputDevice& /*Ar*/, UWorld* InWorld)
{
	HandleDisconnect(InWorld, nullptr);
	return true;
}

void UEngine::HandleDisconnect(UWorld* InWorld, UNetDriver* /*NetDriver*/)
{
	FWorldContext* Context = GetWorldContextFromWorld(InWorld);
	if (Context == nullptr)
	{
		return;
	}
	if (Context->PendingNetGame != nullptr && FNetworkTravelHooks::CancelPendingJoin)
	{
		FNetworkTravelHooks::CancelPendingJoin(*Context);
	}
	Context->PendingNetGame = nullptr;
	// The connection is closed at once, but the world stays until the next travel tick, when
	// "?closed" makes Browse load the default map.
	if (FNetworkTravelHooks::ShutdownWorldNetDriver)
	{
		FNetworkTravelHooks::ShutdownWorldNetDriver(InWorld);
	}
	SetClientTravel(InWorld, TEXT("?closed"), TRAVEL_Absolute);
}
