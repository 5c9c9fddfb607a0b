// What the network layer lends the engine's travel: joins, their ticks,
// listening for a server's map and shutting a world's driver.

#include "Engine/Engine.h"
#include "Engine/NetDriver.h"
#include "Engine/PendingNetGame.h"
#include "Engine/World.h"
#include "Misc/CoreDelegates.h"
#include "NetPackets.h"
#include "UObject/UObjectGlobals.h"

namespace
{
// Accepts null, so callers can pass a driver that may not exist. Shutdown runs before the object's
// destruction begins.
void DestroyDriver(UNetDriver* Driver)
{
	if (Driver != nullptr)
	{
		Driver->Shutdown();
		Driver->ConditionalBeginDestroy();
	}
}

// Ends a join whether it connected, failed or was cancelled; with none pending it does nothing.
void EndPendingJoin(FWorldContext& Context)
{
	UPendingNetGame* Pending = Context.PendingNetGame;
	// Detached before the teardown, so code reached from Shutdown finds no join here and a second
	// call returns early.
	Context.PendingNetGame = nullptr;
	if (Pending == nullptr)
	{
		return;
	}
	// A driver that connected outlives the join: just the pending game's pointer to it is dropped
	// below. Otherwise it ends here.
	if (!Pending->bSuccessfullyConnected)
	{
		DestroyDriver(Pending->NetDriver);
	}
	Pending->NetDriver = nullptr;
	Pending->ConditionalBeginDestroy();
}

// Hooks fill themselves when the engine has initialised.
const FDelegateHandle GInstallAtEngineInit =
    FCoreDelegates::OnPostEngineInit.AddStatic(&UE::Net::InstallNetworkTravelHooks);
} // namespace

namespace UE::Net
{
void BroadcastEngineNetworkFailure(UWorld* World, UNetDriver* Driver, ENetworkFailure::Type Type,
                                   const FString& Text)
{
	if (GEngine != nullptr)
	{
		GEngine->BroadcastNetworkFailure(World, Driver, Type, Text);
		return;
	}
	// Without an engine there is no one to broadcast to, so the failure is just logged.
	UE_LOG(LogNet, Warning, TEXT("net: network failure %s: %s"), ENetworkFailure::ToString(Type), *Text);
}

void InstallNetworkTravelHooks()
{
	FNetworkTravelHooks::BeginJoin = [](FWorldContext& Context, const FURL& URL, FString& Error)
	{
		UPendingNetGame* Pending = NewObject<UPendingNetGame>();
		Pending->Initialize(URL);
		// Stored before the driver starts, so a failure inside InitNetDriver already finds this
		// join in the context.
		Context.PendingNetGame = Pending;
		// A join that ends at once has broadcast its failure; the next tick forgets it.
		Pending->InitNetDriver();
		// True says the join began, not that it connected; Error stays untouched.
		return true;
	};
	FNetworkTravelHooks::TickPendingJoin = [](FWorldContext& Context, float DeltaSeconds)
	{
		UPendingNetGame* Pending = Context.PendingNetGame;
		if (Pending == nullptr)
		{
			return;
		}
		Pending->Tick(&Context, DeltaSeconds);
		if (Pending->IsFinished())
		{
			EndPendingJoin(Context);
		}
	};
	FNetworkTravelHooks::CancelPendingJoin = [](FWorldContext& Context) { EndPendingJoin(Context); };
	FNetworkTravelHooks::Listen = [](UWorld* World, const FURL& URL, FString& Error)
	{
		// A second listen on the same world is refused and leaves the first driver running.
		if (World->GetNetDriver() != nullptr)
		{
			Error = FString::Printf(TEXT("%s already has a net driver"), *World->GetName());
			return false;
		}
		UNetDriver* Driver = NewObject<UNetDriver>();
		if (!Driver->InitListen(World, URL.Port, Error))
		{
			DestroyDriver(Driver);
			return false;
		}
		return true;
	};
	FNetworkTravelHooks::ShutdownWorldNetDriver = [](UWorld* World)
	{
		if (World != nullptr)
		{
			DestroyDriver(World->GetNetDriver());
		}
	};
}
} // namespace UE::Net
