/*
 * Runs an effect as a clock with two phases. Activate starts the first, which TickComponent ends
 * once Age reaches the asset's Duration; a fade of ParticleLifetime seconds follows, tracked by
 * bDeactivating and FadeAge, and then Complete runs. Complete raises the finished event before it
 * decides whether the component goes back to the pool, is destroyed or stays as it is.
 */
#include "Niagara/NiagaraComponent.h"

#include "Niagara/NiagaraSystem.h"
#include "UObject/ClassBuilder.h"

IMPLEMENT_VANDREL_CLASS(UNiagaraSystem, Niagara)
{
	Class.Property(TEXT("Duration"), &UNiagaraSystem::Duration, CPF_None)
	    .Property(TEXT("ParticleLifetime"), &UNiagaraSystem::ParticleLifetime, CPF_None);
}

IMPLEMENT_VANDREL_CLASS(UFXSystemComponent, Engine)
{
	Class.Abstract();
}

IMPLEMENT_VANDREL_CLASS(UNiagaraComponent, Niagara) {}

UFXSystemComponent::UFXSystemComponent()
{
	// Effects are seen, never touched.
	SetCollisionProfileName(FName(TEXT("NoCollision")));
	SetGenerateOverlapEvents(false);
}

UNiagaraComponent::UNiagaraComponent()
{
	PrimaryComponentTick.bCanEverTick = true;
}

void UNiagaraComponent::Activate(bool bReset)
{
	if (Asset == nullptr)
	{
		return;
	}
	// Activating a running effect without a reset keeps its Age, so its end is not put off.
	if (bReset || !IsActive())
	{
		Age = 0.0f;
	}
	bDeactivating = false;
	Super::Activate(bReset);
}

void UNiagaraComponent::Deactivate()
{
	if (!IsActive())
	{
		return;
	}
	Super::Deactivate();
	bDeactivating = true;
	FadeAge = 0.0f;
}

void UNiagaraComponent::DeactivateImmediate()
{
	// Read before the base class stops it; an effect that was already idle then raises no second
	// finished event.
	const bool bWasRunning = IsActive() || bDeactivating;
	Super::Deactivate();
	bDeactivating = false;
	if (bWasRunning)
	{
		Complete();
	}
}

void UNiagaraComponent::TickComponent(float DeltaTime, ELevelTick TickType,
                                      FActorComponentTickFunction* ThisTickFunction)
{
	Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
	if (IsActive())
	{
		Age += DeltaTime;
		// A Duration of 0 runs until something stops it. With Duration 2 and ParticleLifetime 1,
		// the fade begins on the tick where Age reaches 2 and completes on a later tick, once
		// FadeAge reaches 1.
		if (Asset != nullptr && Asset->Duration > 0.0f && Age >= Asset->Duration)
		{
			Deactivate();
		}
		return;
	}
	if (bDeactivating)
	{
		FadeAge += DeltaTime;
		if (Asset == nullptr || FadeAge >= Asset->ParticleLifetime)
		{
			bDeactivating = false;
			Complete();
		}
	}
}

void UNiagaraComponent::ReleaseToPool()
{
	if (PoolingMethod != ENCPoolMethod::ManualRelease &&
	    PoolingMethod != ENCPoolMethod::ManualRelease_OnComplete)
	{
		return;
	}
	if (IsComplete())
	{
		PoolingMethod = ENCPoolMethod::FreeInPool;
		return;
	}
	// Still running or fading: Complete does the hand-over to the pool later.
	bReleaseOnComplete = true;
}

void UNiagaraComponent::Complete()
{
	OnSystemFinished.Broadcast(this);
	if (IsBeingDestroyed() || IsActive())
	{
		// A handler destroyed it or started it again.
		return;
	}
	if (PoolingMethod == ENCPoolMethod::AutoRelease || bReleaseOnComplete)
	{
		bReleaseOnComplete = false;
		PoolingMethod = ENCPoolMethod::FreeInPool;
		return;
	}
	// A pooled component whose release has not been asked for is kept, even with bAutoDestroy set.
	if (bAutoDestroy && PoolingMethod == ENCPoolMethod::None)
	{
		DestroyComponent();
	}
}
