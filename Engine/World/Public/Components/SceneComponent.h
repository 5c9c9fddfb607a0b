#pragma once

#include "Components/ActorComponent.h"
#include "Containers/Array.h"
#include "Engine/EngineTypes.h"
#include "Math/Quat.h"
#include "Math/Rotator.h"
#include "Math/Transform.h"
#include "Math/Vector.h"

struct FHitResult;

// A component with a transform relative to its attach parent (or to the world,
// without one). Its world transform is always the relative transform composed
// with the parent's world transform, so moving a parent moves its children.
//
// Game thread only.
class USceneComponent : public UActorComponent
{
	DECLARE_VANDREL_CLASS(USceneComponent, UActorComponent)

public:
	USceneComponent();

	// Attachment.
	// For constructors: sets the parent that registration attaches to.
	void SetupAttachment(USceneComponent* InParent, FName InSocketName = NAME_None);
	// Attaches now; false (nothing changes) for a null parent, itself, or a
	// parent attached below this component.
	bool AttachToComponent(USceneComponent* Parent, const FAttachmentTransformRules& AttachmentRules,
	                       FName InSocketName = NAME_None);
	void DetachFromComponent(const FDetachmentTransformRules& DetachmentRules);
	USceneComponent* GetAttachParent() const { return AttachParent; }
	FName GetAttachSocketName() const { return AttachSocketName; }
	const TArray<USceneComponent*>& GetAttachChildren() const { return AttachChildren; }
	// Children, and with bIncludeAllDescendants their children, depth first.
	void GetChildrenComponents(bool bIncludeAllDescendants, TArray<USceneComponent*>& Children) const;
	bool IsAttachedTo(const USceneComponent* Component) const;

	// Sockets. The base component has none: a socket name gives the component's own transform.
	virtual bool DoesSocketExist(FName InSocketName) const { return false; }
	virtual FTransform GetSocketTransform(FName InSocketName) const;
	FVector GetSocketLocation(FName InSocketName) const
	{
		return GetSocketTransform(InSocketName).GetLocation();
	}
	FRotator GetSocketRotation(FName InSocketName) const
	{
		return GetSocketTransform(InSocketName).Rotator();
	}

	// Relative transform.
	FVector GetRelativeLocation() const { return RelativeLocation; }
	FRotator GetRelativeRotation() const { return RelativeRotation; }
	FVector GetRelativeScale3D() const { return RelativeScale3D; }
	FTransform GetRelativeTransform() const;
	void SetRelativeLocation(const FVector& NewLocation, bool bSweep = false,
	                         FHitResult* OutSweepHitResult = nullptr,
	                         ETeleportType Teleport = ETeleportType::None);
	void SetRelativeRotation(const FRotator& NewRotation, bool bSweep = false,
	                         FHitResult* OutSweepHitResult = nullptr,
	                         ETeleportType Teleport = ETeleportType::None);
	void SetRelativeLocationAndRotation(const FVector& NewLocation, const FRotator& NewRotation,
	                                    bool bSweep = false, FHitResult* OutSweepHitResult = nullptr,
	                                    ETeleportType Teleport = ETeleportType::None);
	void SetRelativeScale3D(const FVector& NewScale3D);
	void SetRelativeTransform(const FTransform& NewTransform, bool bSweep = false,
	                          FHitResult* OutSweepHitResult = nullptr,
	                          ETeleportType Teleport = ETeleportType::None);
	void AddRelativeLocation(const FVector& DeltaLocation);
	void AddRelativeRotation(const FRotator& DeltaRotation);

	// World transform.
	FTransform GetComponentTransform() const;
	const FTransform GetComponentToWorld() const { return GetComponentTransform(); }
	// A component attached to nothing is where its relative transform puts it:
	// its parts are read from that without making the whole transform (an
	// actor's place is asked for many times a frame).
	FVector GetComponentLocation() const
	{
		return AttachParent == nullptr ? RelativeLocation : GetComponentTransform().GetLocation();
	}
	FRotator GetComponentRotation() const;
	FQuat GetComponentQuat() const
	{
		return AttachParent == nullptr ? GetRelativeQuat() : GetComponentTransform().GetRotation();
	}
	FVector GetComponentScale() const
	{
		return AttachParent == nullptr ? RelativeScale3D : GetComponentTransform().GetScale3D();
	}
	FVector GetForwardVector() const;
	FVector GetRightVector() const;
	FVector GetUpVector() const;
	void SetWorldLocation(const FVector& NewLocation, bool bSweep = false,
	                      FHitResult* OutSweepHitResult = nullptr,
	                      ETeleportType Teleport = ETeleportType::None);
	void SetWorldRotation(const FRotator& NewRotation, bool bSweep = false,
	                      FHitResult* OutSweepHitResult = nullptr,
	                      ETeleportType Teleport = ETeleportType::None);
	void SetWorldRotation(const FQuat& NewRotation, bool bSweep = false,
	                      FHitResult* OutSweepHitResult = nullptr,
	                      ETeleportType Teleport = ETeleportType::None);
	void SetWorldLocationAndRotation(const FVector& NewLocation, const FRotator& NewRotation,
	                                 bool bSweep = false, FHitResult* OutSweepHitResult = nullptr,
	                                 ETeleportType Teleport = ETeleportType::None);
	void SetWorldLocationAndRotation(const FVector& NewLocation, const FQuat& NewRotation,
	                                 bool bSweep = false, FHitResult* OutSweepHitResult = nullptr,
	                                 ETeleportType Teleport = ETeleportType::None);
	void SetWorldScale3D(const FVector& NewScale);
	void SetWorldTransform(const FTransform& NewTransform, bool bSweep = false,
	                       FHitResult* OutSweepHitResult = nullptr,
	                       ETeleportType Teleport = ETeleportType::None);
	void AddWorldOffset(const FVector& DeltaLocation, bool bSweep = false,
	                    FHitResult* OutSweepHitResult = nullptr,
	                    ETeleportType Teleport = ETeleportType::None);
	void AddWorldRotation(const FRotator& DeltaRotation);

	// The velocity of the component; zero in this layer unless a movement component reports one.
	virtual FVector GetComponentVelocity() const { return ComponentVelocity; }
	FVector ComponentVelocity = FVector::ZeroVector;

	// Visibility. Hidden in game or not visible means not drawn; with
	// bPropagateToChildren every descendant takes the same setting.
	void SetVisibility(bool bNewVisibility, bool bPropagateToChildren = false);
	void SetHiddenInGame(bool bNewHidden, bool bPropagateToChildren = false);
	bool IsVisible() const;
	bool GetVisibleFlag() const { return bVisible; }
	bool bHiddenInGame = false;

	// Mobility is kept for callers; nothing in this layer depends on it.
	EComponentMobility::Type Mobility = EComponentMobility::Movable;
	void SetMobility(EComponentMobility::Type NewMobility) { Mobility = NewMobility; }

	void OnRegister() override;
	void DestroyComponent(bool bPromoteChildren = false) override;

protected:
	// The component's world transform changed (its own or a parent's); the
	// base does nothing.
	virtual void OnUpdateTransform() {}

private:
	// OnUpdateTransform of this component and everything attached below it.
	void PropagateTransformUpdate();

	FVector RelativeLocation = FVector::ZeroVector;
	FRotator RelativeRotation = FRotator::ZeroRotator;
	// RelativeRotation as a quaternion, made when first asked for after it
	// changed, and that quaternion as a rotator (the world rotation of a
	// component attached to nothing), likewise.
	mutable FQuat RelativeQuat = FQuat::Identity;
	mutable bool bRelativeQuatValid = false;
	mutable FRotator RelativeQuatRotator = FRotator::ZeroRotator;
	mutable bool bRelativeQuatRotatorValid = false;
	const FQuat& GetRelativeQuat() const
	{
		if (!bRelativeQuatValid)
		{
			RelativeQuat = RelativeRotation.Quaternion();
			bRelativeQuatValid = true;
			bRelativeQuatRotatorValid = false;
		}
		return RelativeQuat;
	}
	void SetRelativeRotationValue(const FRotator& NewRotation)
	{
		RelativeRotation = NewRotation;
		bRelativeQuatValid = false;
		bRelativeQuatRotatorValid = false;
	}
	FVector RelativeScale3D = FVector::OneVector;
	USceneComponent* AttachParent = nullptr;
	FName AttachSocketName;
	TArray<USceneComponent*> AttachChildren;
	bool bVisible = true;
};
