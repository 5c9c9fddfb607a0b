#pragma once

#include "Components/PrimitiveComponent.h"
#include "Delegates/MulticastDelegate.h"

class UNiagaraSystem;
class UNiagaraComponent;

// How a spawned effect component is kept. None: made for one use (and
// destroyed when it completes with bAutoDestroy). The pooled methods keep it
// for the next pooled spawn of the same system on the same actor: AutoRelease
// hands it back as it completes; ManualRelease and ManualRelease_OnComplete
// when ReleaseToPool is called (at once when complete, else as it completes).
// FreeInPool marks a component that waits in the pool.
enum class ENCPoolMethod : uint8
{
	None,
	AutoRelease,
	ManualRelease,
	ManualRelease_OnComplete,
	FreeInPool,
};

DECLARE_MULTICAST_DELEGATE_OneParam(FOnNiagaraSystemFinished, UNiagaraComponent*);

// The base of effect components.
class UFXSystemComponent : public UPrimitiveComponent
{
	DECLARE_VANDREL_CLASS(UFXSystemComponent, UPrimitiveComponent)

public:
	UFXSystemComponent();
};

// A component that plays a particle effect. Active, it emits for the
// system's Duration (or until deactivated); deactivated, its particles live
// out the system's ParticleLifetime; then it completes: OnSystemFinished is
// broadcast, then a pooled component goes back to the pool (see
// ENCPoolMethod) and an unpooled one with bAutoDestroy is destroyed.
// DeactivateImmediate completes at once. Time runs with the component's tick.
//
// The pool is the actor's: a component waiting in it stays (inactive, with its
// owner) until a pooled spawn of the same system on that actor takes it, and
// goes with the actor. A component taken again starts afresh: new attachment,
// place, scale and settings, no bindings.
class UNiagaraComponent : public UFXSystemComponent
{
	DECLARE_VANDREL_CLASS(UNiagaraComponent, UFXSystemComponent)

public:
	UNiagaraComponent();

	void SetAsset(UNiagaraSystem* InAsset) { Asset = InAsset; }
	UNiagaraSystem* GetAsset() const { return Asset; }

	bool bAutoDestroy = false;
	ENCPoolMethod PoolingMethod = ENCPoolMethod::None;
	FOnNiagaraSystemFinished OnSystemFinished;

	// Starts emitting (again from the start with bReset, or when it was not
	// active); nothing without an asset.
	void Activate(bool bReset = false) override;
	// Stops emitting; the component completes after the particles' lifetime.
	void Deactivate() override;
	void DeactivateImmediate();
	// For the manual pool methods: back to the pool now when complete, else as
	// it completes. Nothing for an unpooled component.
	void ReleaseToPool();
	ENCPoolMethod GetPoolingMethod() const { return PoolingMethod; }
	bool IsFreeInPool() const { return PoolingMethod == ENCPoolMethod::FreeInPool; }
	// Neither emitting nor living out its particles.
	bool IsComplete() const { return !IsActive() && !bDeactivating; }
	// Seconds since the effect last started.
	float GetAge() const { return Age; }

	void TickComponent(float DeltaTime, ELevelTick TickType,
	                   FActorComponentTickFunction* ThisTickFunction) override;

private:
	void Complete();

	UNiagaraSystem* Asset = nullptr;
	float Age = 0.0f;
	float FadeAge = 0.0f;
	bool bDeactivating = false;
	bool bReleaseOnComplete = false;
};
