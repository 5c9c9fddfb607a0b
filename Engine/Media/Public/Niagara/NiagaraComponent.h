#pragma once

#include "Components/PrimitiveComponent.h"
#include "Delegates/MulticastDelegate.h"

class UNiagaraSystem;
class UNiagaraComponent;

// How a spawned effect component is kept: not pooled, or handed back to the
// world's pool when it completes (the pool here keeps none, so a pooled
// component is destroyed as it completes).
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
// broadcast and, with bAutoDestroy or a pool method, the component is
// destroyed. DeactivateImmediate completes at once. Time runs with the
// component's tick.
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
};
