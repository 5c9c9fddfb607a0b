/*
 * Connects the engine's join events to Holder, which keeps the admission ticket and the reason of
 * the last failed join. The delegates are bound when a player object is set up and removed when it
 * is destroyed. While a join is being made, static hooks on UPendingNetGame find the joining
 * player, ask it for login options and let it stop the handshake. Failure events go on to Holder
 * as text, and a finished map load drops the ticket.
 */
#include "VandrelLocalPlayer.h"

#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/PendingNetGame.h"
#include "Engine/World.h"
#include "UObject/ClassBuilder.h"
#include "UObject/CoreUObjectDelegates.h"
#include "VandrelNetLog.h"
#include "VandrelReleasedClient.h"
#include "VandrelZoneAddress.h"
#include "VandrelZoneChokePoint.h"

IMPLEMENT_VANDREL_CLASS(UVandrelLocalPlayer, VandrelNet) {}

namespace
{
// The first local player of the game instance whose world context is making Join.
ULocalPlayer* PlayerOfJoin(UPendingNetGame* Join)
{
	// Any missing link, be it the engine, the context or the game instance, gives null, so both
	// hooks must cope with having no player.
	FWorldContext* Context = GEngine != nullptr ? GEngine->GetWorldContextFromPendingNetGame(Join) : nullptr;
	UGameInstance* GameInstance = Context != nullptr ? Context->OwningGameInstance : nullptr;
	return GameInstance != nullptr ? GameInstance->GetFirstGamePlayer() : nullptr;
}

// The engine asks these of every join; they find the joining player each time,
// so no player is held beyond its life.
void InstallJoinHooks()
{
	// The hooks are static and capture nothing, so each further player that installs them puts
	// back the same behaviour.
	UPendingNetGame::LoginOptionsHook = [](UPendingNetGame* Join)
	{
		const ULocalPlayer* Player = PlayerOfJoin(Join);
		return Player != nullptr ? Player->GetGameLoginOptions() : FString();
	};
	UPendingNetGame::PreBeginHandshakeHook = [](UPendingNetGame* Join, TFunction<void()> OnComplete)
	{
		if (UVandrelLocalPlayer* Player = Cast<UVandrelLocalPlayer>(PlayerOfJoin(Join)))
		{
			Player->PreBeginHandshake(Join, std::move(OnComplete));
			return;
		}
		// A player of another class has no say in the handshake, but OnComplete must still run or
		// the join would stop here.
		OnComplete();
	};
}
} // namespace

void UVandrelLocalPlayer::PostInitProperties()
{
	Super::PostInitProperties();
	// The class default object passes through here too; bound, it would answer failures and map
	// loads beside the real player.
	if (HasAnyFlags(RF_ClassDefaultObject) || GEngine == nullptr)
	{
		return;
	}
	NetworkFailureHandle =
	    GEngine->OnNetworkFailure().AddUObject(this, &UVandrelLocalPlayer::HandleNetworkFailure);
	TravelFailureHandle =
	    GEngine->OnTravelFailure().AddUObject(this, &UVandrelLocalPlayer::HandleTravelFailure);
	PostLoadMapHandle =
	    FCoreUObjectDelegates::PostLoadMapWithWorld.AddUObject(this, &UVandrelLocalPlayer::ClearTicket);
	InstallJoinHooks();
	UE_LOG(LogVandrelNet, Log,
	       TEXT("local player: UVandrelLocalPlayer is in use, so a join can carry a ticket"));
}

void UVandrelLocalPlayer::BeginDestroy()
{
	// GEngine can be gone by shutdown, whereas PostLoadMapWithWorld is a static delegate and is
	// unbound without it. A handle is invalid where PostInitProperties returned early.
	if (GEngine != nullptr)
	{
		if (NetworkFailureHandle.IsValid())
		{
			GEngine->OnNetworkFailure().Remove(NetworkFailureHandle);
		}
		if (TravelFailureHandle.IsValid())
		{
			GEngine->OnTravelFailure().Remove(TravelFailureHandle);
		}
	}
	if (PostLoadMapHandle.IsValid())
	{
		FCoreUObjectDelegates::PostLoadMapWithWorld.Remove(PostLoadMapHandle);
	}
	NetworkFailureHandle.Reset();
	TravelFailureHandle.Reset();
	PostLoadMapHandle.Reset();
	Super::BeginDestroy();
}

void UVandrelLocalPlayer::HoldTicket(const FString& Ticket)
{
	Holder.HoldTicket(Ticket);
}

UPendingNetGame* UVandrelLocalPlayer::GetPendingJoin() const
{
	const UGameInstance* GameInstance = GetGameInstance();
	const FWorldContext* Context = GameInstance != nullptr ? GameInstance->GetWorldContext() : nullptr;
	return Context != nullptr ? Context->PendingNetGame : nullptr;
}

// Called through LoginOptionsHook. Without a pending join it passes false with an empty host and
// port 0, and leaves the ruling to Holder.
FString UVandrelLocalPlayer::GetGameLoginOptions() const
{
	if (!Holder.HasTicket())
	{
		return FString();
	}
	const UPendingNetGame* Join = GetPendingJoin();
	const TArray<FString> Trusted = VandrelZoneAddress::TrustedSet();
	if (Join == nullptr)
	{
		return Holder.LoginOptions(VandrelNet::IsReleasedClient(), false, FString(), 0, Trusted);
	}
	return Holder.LoginOptions(VandrelNet::IsReleasedClient(), true, Join->URL.Host, Join->URL.Port, Trusted);
}

// Not calling OnComplete is what holds the handshake back: a join that already carries a
// connection error ends here, and one without an error goes on.
void UVandrelLocalPlayer::PreBeginHandshake(UPendingNetGame* Join, TFunction<void()> OnComplete)
{
	const FString Error =
	    VandrelZoneAddress::HasConnectionError(Join) ? Join->ConnectionError.ToString() : FString();
	if (!Holder.ShouldBeginHandshake(Error))
	{
		return;
	}
	if (OnComplete)
	{
		OnComplete();
	}
}

// A null World counts as not being in a zone.
void UVandrelLocalPlayer::HandleNetworkFailure(UWorld* World, UNetDriver* NetDriver,
                                               ENetworkFailure::Type FailureType, const FString& ErrorString)
{
	// A failure of a client world's own connection ends a stay; a join's failure
	// reaches the world the player is still in (the menu's, standalone).
	const bool bInZone = World != nullptr && World->GetNetMode() == NM_Client;
	Holder.HandleNetworkFailure(ENetworkFailure::ToString(FailureType), ErrorString, bInZone);
}

void UVandrelLocalPlayer::HandleTravelFailure(UWorld* World, ETravelFailure::Type FailureType,
                                              const FString& ErrorString)
{
	Holder.HandleTravelFailure(ETravelFailure::ToString(FailureType), ErrorString);
}

// Runs after every map load, whichever world was loaded; the parameter is there only to fit the
// delegate.
void UVandrelLocalPlayer::ClearTicket(UWorld* LoadedWorld)
{
	ForgetAdmissionTicket();
}
