/*
 * Carries a component through its life: it joins the actor it was created in, registers with a
 * world, may be initialized, begins play, and has these steps undone by DestroyComponent. A
 * repeated registration or destruction returns at once, guarded by bRegistered and
 * bIsBeingDestroyed. Ticking follows play rather than registration: BeginPlay adds the tick
 * function, and EndPlay or UnregisterComponent takes it out.
 */
#include "Components/ActorComponent.h"

#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "UObject/Casts.h"
#include "UObject/ClassBuilder.h"

IMPLEMENT_VANDREL_CLASS(UActorComponent, Engine) {}

UActorComponent::UActorComponent()
{
	PrimaryComponentTick.Target = this;
	PrimaryComponentTick.bCanEverTick = false;
}

void UActorComponent::PostInitProperties()
{
	Super::PostInitProperties();
	// A component belongs to the actor it was made in.
	Owner = Cast<AActor>(GetOuter());
	// The class default object is only a template, so it is not added to an actor's components.
	if (Owner != nullptr && !HasAnyFlags(RF_ClassDefaultObject))
	{
		Owner->AddOwnedComponent(this);
	}
}

UWorld* UActorComponent::GetWorld() const
{
	return Owner != nullptr ? Owner->GetWorld() : nullptr;
}

ENetRole UActorComponent::GetOwnerRole() const
{
	return Owner != nullptr ? Owner->GetLocalRole() : ROLE_None;
}

ENetMode UActorComponent::GetNetMode() const
{
	return Owner != nullptr ? Owner->GetNetMode() : NM_Standalone;
}

void UActorComponent::RegisterComponent()
{
	RegisterComponentWithWorld(GetWorld());
}

void UActorComponent::RegisterComponentWithWorld(UWorld* InWorld)
{
	if (bRegistered || bIsBeingDestroyed || InWorld == nullptr || Owner == nullptr ||
	    Owner->IsActorBeingDestroyed())
	{
		return;
	}
	// Set before OnRegister and Activate, so that a nested attempt to register from either returns
	// at the check above.
	bRegistered = true;
	OnRegister();
	if (bAutoActivate && !bIsActive)
	{
		Activate(true);
	}
	// A component registered after its owner was set up catches up at once.
	if (Owner->IsActorInitialized())
	{
		if (bWantsInitializeComponent && !bHasBeenInitialized)
		{
			InitializeComponent();
		}
		if (Owner->HasActorBegunPlay() || Owner->IsActorBeginningPlay())
		{
			// The owner may still be inside its own BeginPlay; this check keeps a component that
			// has already begun play from beginning twice.
			if (!bHasBegunPlay)
			{
				BeginPlay();
			}
		}
	}
}

void UActorComponent::UnregisterComponent()
{
	if (!bRegistered)
	{
		return;
	}
	RegisterComponentTickFunctions(false);
	bRegistered = false;
	OnUnregister();
}

void UActorComponent::RegisterComponentTickFunctions(bool bRegister)
{
	if (bRegister && PrimaryComponentTick.bCanEverTick)
	{
		PrimaryComponentTick.RegisterTickFunction();
	}
	else if (!bRegister)
	{
		PrimaryComponentTick.UnRegisterTickFunction();
	}
}

void UActorComponent::BeginPlay()
{
	RegisterComponentTickFunctions(true);
	bHasBegunPlay = true;
}

void UActorComponent::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	RegisterComponentTickFunctions(false);
	bHasBegunPlay = false;
}

void UActorComponent::DestroyComponent(bool bPromoteChildren)
{
	if (bIsBeingDestroyed)
	{
		return;
	}
	// Raised first: a destroy call made from the callbacks below returns at once, and
	// RegisterComponentWithWorld refuses the component from here on.
	bIsBeingDestroyed = true;
	if (bHasBegunPlay)
	{
		EndPlay(EEndPlayReason::Destroyed);
	}
	UnregisterComponent();
	if (bHasBeenInitialized)
	{
		UninitializeComponent();
	}
	OnComponentDestroyed(false);
	if (Owner != nullptr)
	{
		Owner->RemoveOwnedComponent(this);
	}
	MarkAsGarbage();
}

void UActorComponent::SetActive(bool bNewActive, bool bReset)
{
	// With bReset an active component is activated again; without it, asking for the state it
	// already has does nothing.
	if (bNewActive && (!bIsActive || bReset))
	{
		Activate(bReset);
	}
	else if (!bNewActive && bIsActive)
	{
		Deactivate();
	}
}

void UActorComponent::AddTickPrerequisiteActor(AActor* PrerequisiteActor)
{
	if (PrerequisiteActor != nullptr)
	{
		PrimaryComponentTick.AddPrerequisite(PrerequisiteActor, PrerequisiteActor->PrimaryActorTick);
	}
}

void UActorComponent::AddTickPrerequisiteComponent(UActorComponent* PrerequisiteComponent)
{
	if (PrerequisiteComponent != nullptr)
	{
		PrimaryComponentTick.AddPrerequisite(PrerequisiteComponent,
		                                     PrerequisiteComponent->PrimaryComponentTick);
	}
}
