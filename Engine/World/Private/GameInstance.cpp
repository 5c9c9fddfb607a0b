/*
 * Owns the local players and ties the game instance to its world. CreateLocalPlayer settles the
 * controller id, AddLocalPlayer registers the new player, and RemoveLocalPlayer cuts the links to
 * its controller before dropping it from the list. Shutdown removes the players while the
 * subsystems are still up, and BeginDestroy runs it when nobody has.
 */
#include "Engine/GameInstance.h"

#include "Engine/Engine.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "GameFrameworkLog.h"
#include "UObject/ClassBuilder.h"

IMPLEMENT_VANDREL_CLASS(UGameInstance, Engine) {}

UGameInstance::UGameInstance() = default;

void UGameInstance::Init()
{
	if (bInitialized)
	{
		return;
	}
	// Set before the collection starts, so a nested or repeated Init returns at the check above
	// until Shutdown clears the flag.
	bInitialized = true;
	SubsystemCollection.Initialize(this);
}

void UGameInstance::Shutdown()
{
	// Goes backwards because RemoveLocalPlayer shrinks the array; the lower indices stay valid.
	for (int32 Index = LocalPlayers.Num() - 1; Index >= 0; --Index)
	{
		RemoveLocalPlayer(LocalPlayers[Index]);
	}
	if (SubsystemCollection.IsInitialized())
	{
		SubsystemCollection.Deinitialize();
	}
	bInitialized = false;
}

void UGameInstance::BeginDestroy()
{
	if (bInitialized || !LocalPlayers.IsEmpty())
	{
		Shutdown();
	}
	Super::BeginDestroy();
}

ULocalPlayer* UGameInstance::CreateLocalPlayer(int32 ControllerId, FString& OutError,
                                               bool bSpawnPlayerController)
{
	OutError.Reset();
	if (ControllerId < 0)
	{
		// The first id no player has.
		ControllerId = 0;
		// With ids 0, 1 and 3 taken, the search stops at 2.
		while (LocalPlayers.ContainsByPredicate([&](const ULocalPlayer* Each)
		                                        { return Each->GetControllerId() == ControllerId; }))
		{
			++ControllerId;
		}
	}
	for (const ULocalPlayer* Each : LocalPlayers)
	{
		if (Each->GetControllerId() == ControllerId)
		{
			OutError =
			    FString::Printf(TEXT("A local player already exists for controller ID %d"), ControllerId);
			return nullptr;
		}
	}
	ULocalPlayer* NewPlayer = NewObject<ULocalPlayer>(this, ULocalPlayer::GetConfiguredClass());
	if (NewPlayer == nullptr)
	{
		OutError = TEXT("the local player could not be made");
		return nullptr;
	}
	AddLocalPlayer(NewPlayer, ControllerId);
	if (bSpawnPlayerController && GetWorld() != nullptr)
	{
		if (!NewPlayer->SpawnPlayActor(FString(), OutError, GetWorld()))
		{
			// A failed spawn takes the player back out of the list and destroys it, so the caller
			// gets null, with no half-made player left registered.
			RemoveLocalPlayer(NewPlayer);
			NewPlayer->ConditionalBeginDestroy();
			return nullptr;
		}
	}
	return NewPlayer;
}

int32 UGameInstance::AddLocalPlayer(ULocalPlayer* NewPlayer, int32 ControllerId)
{
	if (NewPlayer == nullptr || LocalPlayers.Contains(NewPlayer))
	{
		return INDEX_NONE;
	}
	const int32 Index = LocalPlayers.Add(NewPlayer);
	NewPlayer->PlayerAdded(this, ControllerId);
	// Sent last, so listeners find the player in the list and already told of its id.
	OnLocalPlayerAddedEvent.Broadcast(NewPlayer);
	return Index;
}

bool UGameInstance::RemoveLocalPlayer(ULocalPlayer* ExistingPlayer)
{
	if (ExistingPlayer == nullptr || !LocalPlayers.Contains(ExistingPlayer))
	{
		return false;
	}
	if (APlayerController* PC = ExistingPlayer->PlayerController)
	{
		if (PC->HasAuthority() && !PC->IsActorBeingDestroyed())
		{
			PC->Destroy();
		}
		ExistingPlayer->PlayerController = nullptr;
		// The back link is cleared only while it still points at this player; a controller handed
		// to another player keeps its link.
		if (PC->Player == ExistingPlayer)
		{
			PC->Player = nullptr;
		}
	}
	ExistingPlayer->PlayerRemoved();
	LocalPlayers.Remove(ExistingPlayer);
	return true;
}

ULocalPlayer* UGameInstance::GetFirstGamePlayer() const
{
	return LocalPlayers.Num() > 0 ? LocalPlayers[0] : nullptr;
}

ULocalPlayer* UGameInstance::GetLocalPlayerByIndex(int32 Index) const
{
	return LocalPlayers.IsValidIndex(Index) ? LocalPlayers[Index] : nullptr;
}

APlayerController* UGameInstance::GetFirstLocalPlayerController(const UWorld* InWorld) const
{
	for (ULocalPlayer* Each : LocalPlayers)
	{
		APlayerController* PC = Each->PlayerController;
		// A null InWorld accepts a controller in whichever world it is.
		if (PC != nullptr && !PC->IsActorBeingDestroyed() &&
		    (InWorld == nullptr || PC->GetWorld() == InWorld))
		{
			return PC;
		}
	}
	return nullptr;
}

FWorldContext* UGameInstance::GetWorldContext() const
{
	if (GEngine == nullptr)
	{
		return nullptr;
	}
	for (const std::unique_ptr<FWorldContext>& Context : GEngine->GetWorldContexts())
	{
		if (Context->OwningGameInstance == this)
		{
			return Context.get();
		}
	}
	return nullptr;
}

UWorld* UGameInstance::GetWorld() const
{
	// The world of the engine's context wins; the one stored by SetWorld serves only when there is
	// no context or its world is null.
	if (FWorldContext* Context = GetWorldContext(); Context != nullptr && Context->World() != nullptr)
	{
		return Context->World();
	}
	return World;
}

void UGameInstance::SetWorld(UWorld* InWorld)
{
	World = InWorld;
	if (InWorld != nullptr)
	{
		InWorld->SetGameInstance(this);
	}
}
