#pragma once

#include "Containers/Array.h"
#include "CoreTypes.h"
#include "Engine/EngineTypes.h"
#include "Engine/TickFunction.h"
#include "UObject/Casts.h"
#include "UObject/NameTypes.h"
#include "UObject/Object.h"

class AActor;
class UWorld;

// A piece of an actor: behaviour (a movement or body component) or, as a scene
// component, a place in the actor's transform tree. A component's owner is
// the actor it was made in (its outer). Components made in the actor's
// constructor are registered by the spawn; one made later is registered by
// RegisterComponent, and begins play at once when its owner has.
//
// Game thread only.
class UActorComponent : public UObject
{
	DECLARE_VANDREL_CLASS(UActorComponent, UObject)

public:
	UActorComponent();

	// The tick; bCanEverTick is off by default.
	FActorComponentTickFunction PrimaryComponentTick;

private:
	// Read with the tick every frame: beside it in memory.
	AActor* Owner = nullptr;
	bool bIsBeingDestroyed = false;

public:
	TArray<FName> ComponentTags;

	// Asks for InitializeComponent during the owner's construction steps.
	bool bWantsInitializeComponent = false;
	// Starts active unless the class says otherwise.
	bool bAutoActivate = true;

	// Overridables.
	virtual void OnRegister() {}
	virtual void OnUnregister() {}
	virtual void InitializeComponent() { bHasBeenInitialized = true; }
	virtual void UninitializeComponent() { bHasBeenInitialized = false; }
	virtual void BeginPlay();
	virtual void EndPlay(const EEndPlayReason::Type EndPlayReason);
	virtual void TickComponent(float DeltaTime, ELevelTick TickType,
	                           FActorComponentTickFunction* ThisTickFunction)
	{
	}
	virtual void Activate(bool bReset = false) { bIsActive = true; }
	virtual void Deactivate() { bIsActive = false; }
	// As the component is destroyed, after it ended play and was unregistered.
	virtual void OnComponentDestroyed(bool bDestroyingHierarchy) {}

	AActor* GetOwner() const { return Owner; }
	// The owner as a T, or null when it is none.
	template <typename T> T* GetOwner() const { return Cast<T>(Owner); }
	UWorld* GetWorld() const override;
	ENetRole GetOwnerRole() const;
	ENetMode GetNetMode() const;

	// Registration with the owner's world.
	void RegisterComponent();
	void UnregisterComponent();
	bool IsRegistered() const { return bRegistered; }
	bool HasBegunPlay() const { return bHasBegunPlay; }
	bool HasBeenInitialized() const { return bHasBeenInitialized; }

	// Ends play (when begun), unregisters, leaves the owner and goes at the end
	// of the frame. A scene component's children are attached to its parent with
	// bPromoteChildren, else detached.
	virtual void DestroyComponent(bool bPromoteChildren = false);
	bool IsBeingDestroyed() const { return bIsBeingDestroyed; }

	void SetActive(bool bNewActive, bool bReset = false);
	bool IsActive() const { return bIsActive; }

	// Ticking.
	void SetComponentTickEnabled(bool bEnabled) { PrimaryComponentTick.SetTickFunctionEnable(bEnabled); }
	bool IsComponentTickEnabled() const { return PrimaryComponentTick.IsTickFunctionEnabled(); }
	void SetComponentTickInterval(float TickInterval) { PrimaryComponentTick.TickInterval = TickInterval; }
	void AddTickPrerequisiteActor(AActor* PrerequisiteActor);
	void AddTickPrerequisiteComponent(UActorComponent* PrerequisiteComponent);

	bool ComponentHasTag(FName Tag) const { return ComponentTags.Contains(Tag); }

	// Replication placeholders: the networking layer reads them.
	void SetIsReplicatedByDefault(bool bNewReplicates) { bReplicates = bNewReplicates; }
	void SetIsReplicated(bool bShouldReplicate) { bReplicates = bShouldReplicate; }
	bool GetIsReplicated() const { return bReplicates; }

	void PostInitProperties() override;

	// Called by the owner as it begins and ends play or registers its components.
	void RegisterComponentWithWorld(UWorld* InWorld);
	void RegisterComponentTickFunctions(bool bRegister);
	// Its place in its owner's order of components (0 while the owner does not
	// hold it); the owner sets it.
	uint64 GetOwnedOrder() const { return OwnedOrder; }

private:
	friend class AActor;

	uint64 OwnedOrder = 0;
	bool bRegistered = false;
	bool bHasBegunPlay = false;
	bool bHasBeenInitialized = false;
	bool bIsActive = false;
	bool bReplicates = false;
};
