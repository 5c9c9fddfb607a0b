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
	UNiagaraComponent* Effect =
	    NewObject<UNiagaraComponent>(Owner, UNiagaraComponent::StaticClass(), NAME_None, RF_Transient);
	Effect->SetAsset(SystemTemplate);
	Effect->bAutoDestroy = bAutoDestroy;
	Effect->PoolingMethod = PoolingMethod;
	Effect->bAutoActivate = bAutoActivate;

	if (LocationType == EAttachLocation::KeepWorldPosition)
	{
		Effect->AttachToComponent(AttachToComponent, FAttachmentTransformRules::KeepRelativeTransform,
		                          AttachPointName);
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
			Effect->SetWorldScale3D(Scale);
		}
		else
		{
			Effect->SetRelativeScale3D(Scale);
		}
	}
	Effect->RegisterComponent();
	return Effect;
}
