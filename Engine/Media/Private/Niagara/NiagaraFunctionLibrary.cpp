/*
 * Puts an effect on a scene component, or returns null where there is nothing to spawn, nothing to
 * attach to or nobody to see it. When pooling is asked for, it first looks for a parked component
 * with the same system on the same actor, and otherwise makes a new one. Both then take the same
 * settings and placement; only the last step differs, as a reused component is already registered
 * and has to be activated here.
 */
#include "Niagara/NiagaraFunctionLibrary.h"

#include "Components/SceneComponent.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "UObject/ClassBuilder.h"

IMPLEMENT_VANDREL_CLASS(UNiagaraFunctionLibrary, Niagara) {}

UNiagaraComponent* UNiagaraFunctionLibrary::SpawnSystemAttached(
    UNiagaraSystem* SystemTemplate, USceneComponent* AttachToComponent, FName AttachPointName,
    FVector Location, FRotator Rotation, FVector Scale, EAttachLocation::Type LocationType, bool bAutoDestroy,
    ENCPoolMethod PoolingMethod, bool bAutoActivate, bool bPreCullCheck)
{
	if (SystemTemplate == nullptr || AttachToComponent == nullptr)
	{
		return nullptr;
	}
	AActor* Owner = AttachToComponent->GetOwner();
	const UWorld* World = AttachToComponent->GetWorld();
	if (Owner == nullptr || World == nullptr || World->GetNetMode() == NM_DedicatedServer)
	{
		return nullptr;
	}
	UNiagaraComponent* Effect = nullptr;
	if (PoolingMethod != ENCPoolMethod::None && PoolingMethod != ENCPoolMethod::FreeInPool)
	{
		// The actor's pool: one of its components that waits there for this system.
		TArray<UNiagaraComponent*> Effects;
		Owner->GetComponents<UNiagaraComponent>(Effects);
		for (UNiagaraComponent* Each : Effects)
		{
			if (Each->IsFreeInPool() && Each->GetAsset() == SystemTemplate && !Each->IsBeingDestroyed())
			{
				Effect = Each;
				break;
			}
		}
	}
	if (Effect == nullptr)
	{
		Effect =
		    NewObject<UNiagaraComponent>(Owner, UNiagaraComponent::StaticClass(), NAME_None, RF_Transient);
	}
	else
	{
		// Handlers bound during the previous use would otherwise hear about this one.
		Effect->OnSystemFinished.Clear();
	}
	Effect->SetAsset(SystemTemplate);
	Effect->bAutoDestroy = bAutoDestroy;
	// For a reused component this overwrites FreeInPool, so the next search no longer finds it.
	Effect->PoolingMethod = PoolingMethod;
	Effect->bAutoActivate = bAutoActivate;

	if (LocationType == EAttachLocation::KeepWorldPosition)
	{
		Effect->AttachToComponent(AttachToComponent, FAttachmentTransformRules::KeepRelativeTransform,
		                          AttachPointName);
		// World values are set after attaching, because the attachment keeps the relative
		// transform and would carry the effect along with its new parent.
		Effect->SetWorldLocationAndRotation(Location, Rotation);
		Effect->SetWorldScale3D(Scale);
	}
	else
	{
		// Offsets from the attach point. A plain snap does not take the attach
		// point's scale, so its Scale is the effect's world scale.
		Effect->AttachToComponent(AttachToComponent, FAttachmentTransformRules::KeepRelativeTransform,
		                          AttachPointName);
		Effect->SetRelativeLocationAndRotation(Location, Rotation);
		if (LocationType == EAttachLocation::SnapToTarget)
		{
			// With an attach point scaled by 2 and Scale 1, the effect has world scale 1 here, but
			// 2 in the branch below.
			Effect->SetWorldScale3D(Scale);
		}
		else
		{
			Effect->SetRelativeScale3D(Scale);
		}
	}
	if (Effect->IsRegistered())
	{
		// Taken from the pool: it starts afresh.
		if (bAutoActivate)
		{
			Effect->Activate(true);
		}
		return Effect;
	}
	Effect->RegisterComponent();
	return Effect;
}
