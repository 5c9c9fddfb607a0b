/*
 * Maintains a tree of components, each stored relative to its parent, and works out world
 * transforms on demand by going up the AttachParent chain. World setters convert their input to
 * parent space; moves and turns end in SetRelativeLocationAndRotation, which also does the
 * optional sweep. Changes to the transform finish with PropagateTransformUpdate, which notifies
 * the component and then its descendants. AttachParent and the parent's AttachChildren mirror each
 * other, so attaching and detaching must change both.
 */
#include "Components/SceneComponent.h"

#include "CharacterMoveBatch.h"
#include "Components/PrimitiveComponent.h"
#include "Engine/HitResult.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "UObject/ClassBuilder.h"

IMPLEMENT_VANDREL_CLASS(USceneComponent, Engine) {}

namespace
{
// A parent axis scaled to zero cannot be undone by division, so the result is 0 rather than
// infinity or NaN.
double SafeDivide(double Value, double By)
{
	return By != 0.0 ? Value / By : 0.0;
}

// The parent's world transform at the component's socket, or identity.
FTransform ParentWorldTransform(const USceneComponent* Parent, FName Socket)
{
	if (Parent == nullptr)
	{
		return FTransform::Identity;
	}
	return Socket.IsNone() ? Parent->GetComponentTransform() : Parent->GetSocketTransform(Socket);
}

// The transform that, applied before Parent, gives World.
FTransform RelativeTo(const FTransform& World, const FTransform& Parent)
{
	// Undoes the product in GetComponentTransform. With the parent at (100, 0, 0), unrotated and
	// at scale 2, a world location of (150, 0, 0) becomes (25, 0, 0) and a world scale of 1
	// becomes 0.5.
	const FVector ParentScale = Parent.GetScale3D();
	const FVector WorldScale = World.GetScale3D();
	return FTransform(Parent.GetRotation().Inverse() * World.GetRotation(),
	                  Parent.InverseTransformPosition(World.GetLocation()),
	                  FVector(SafeDivide(WorldScale.X, ParentScale.X),
	                          SafeDivide(WorldScale.Y, ParentScale.Y),
	                          SafeDivide(WorldScale.Z, ParentScale.Z)));
}
} // namespace

USceneComponent::USceneComponent() = default;

void USceneComponent::OnRegister()
{
	Super::OnRegister();
}

FTransform USceneComponent::GetRelativeTransform() const
{
	return FTransform(GetRelativeQuat(), RelativeLocation, RelativeScale3D);
}

FRotator USceneComponent::GetComponentRotation() const
{
	// An attached component's rotation depends on its ancestors, which can turn without this
	// component knowing, so it is worked out afresh and not cached.
	if (AttachParent != nullptr)
	{
		return GetComponentTransform().Rotator();
	}
	const FQuat& Quat = GetRelativeQuat();
	// Converts the quaternion once and reuses the rotator while the flag holds. This const method
	// writes to the component, so even reading the rotation changes its state.
	if (!bRelativeQuatRotatorValid)
	{
		RelativeQuatRotator = Quat.Rotator();
		bRelativeQuatRotatorValid = true;
	}
	return RelativeQuatRotator;
}

FTransform USceneComponent::GetComponentTransform() const
{
	const FTransform Relative = GetRelativeTransform();
	if (AttachParent == nullptr)
	{
		return Relative;
	}
	// The left side is applied first: a child at (10, 0, 0) under an unrotated parent at (100, 0,
	// 0) with scale 2 is at (120, 0, 0). The parent's transform is found the same way, so the cost
	// grows with the depth of the tree.
	return Relative * ParentWorldTransform(AttachParent, AttachSocketName);
}

// The name is not used: at this level a socket is in the same place as the component itself.
FTransform USceneComponent::GetSocketTransform(FName InSocketName) const
{
	return GetComponentTransform();
}

FVector USceneComponent::GetForwardVector() const
{
	return GetComponentQuat().GetForwardVector();
}
FVector USceneComponent::GetRightVector() const
{
	return GetComponentQuat().GetRightVector();
}
FVector USceneComponent::GetUpVector() const
{
	return GetComponentQuat().GetUpVector();
}

void USceneComponent::SetupAttachment(USceneComponent* InParent, FName InSocketName)
{
	AttachToComponent(InParent, FAttachmentTransformRules::KeepRelativeTransform, InSocketName);
}

// Looks at ancestors only, so a component does not count as attached to itself; AttachToComponent
// tests that case separately.
bool USceneComponent::IsAttachedTo(const USceneComponent* Component) const
{
	for (const USceneComponent* Parent = AttachParent; Parent != nullptr; Parent = Parent->AttachParent)
	{
		if (Parent == Component)
		{
			return true;
		}
	}
	return false;
}

bool USceneComponent::AttachToComponent(USceneComponent* Parent,
                                        const FAttachmentTransformRules& AttachmentRules, FName InSocketName)
{
	// Refuses anything that would close a loop. The walks up through AttachParent and down through
	// AttachChildren have no other guard and would not end in one.
	if (Parent == nullptr || Parent == this || Parent->IsAttachedTo(this))
	{
		return false;
	}
	// Must be read before the links change, because the world transform is worked out through the
	// current AttachParent.
	const FTransform OldWorld = GetComponentTransform();
	if (AttachParent != nullptr)
	{
		AttachParent->AttachChildren.Remove(this);
	}
	AttachParent = Parent;
	AttachSocketName = InSocketName;
	// Comes after the removal from the old parent, so attaching again to the same parent, perhaps
	// at another socket, does not list the child twice.
	Parent->AttachChildren.Add(this);
	Vandrel::World::NoteAttachmentOrCollisionEntry();

	const FTransform ParentWorld = ParentWorldTransform(Parent, InSocketName);
	const FTransform KeptWorld = RelativeTo(OldWorld, ParentWorld);
	// Location, rotation and scale each follow their own rule. A rule that is neither KeepWorld
	// nor SnapToTarget leaves the relative value as it is, now read against the new parent.
	auto Apply = [&](EAttachmentRule Rule, auto&& Keep, auto&& Snap)
	{
		if (Rule == EAttachmentRule::KeepWorld)
		{
			Keep();
		}
		else if (Rule == EAttachmentRule::SnapToTarget)
		{
			Snap();
		}
	};
	Apply(
	    AttachmentRules.LocationRule, [&] { RelativeLocation = KeptWorld.GetLocation(); },
	    [&] { RelativeLocation = FVector::ZeroVector; });
	Apply(
	    AttachmentRules.RotationRule, [&] { SetRelativeRotationValue(KeptWorld.Rotator()); },
	    [&] { SetRelativeRotationValue(FRotator::ZeroRotator); });
	Apply(
	    AttachmentRules.ScaleRule, [&] { RelativeScale3D = KeptWorld.GetScale3D(); },
	    [&] { RelativeScale3D = FVector::OneVector; });
	PropagateTransformUpdate();
	return true;
}

// Without KeepWorld the relative numbers stay and become world values. A child at (10, 0, 0) under
// a plain parent at (100, 0, 0) ends at (110, 0, 0) with KeepWorld and at (10, 0, 0) without it.
void USceneComponent::DetachFromComponent(const FDetachmentTransformRules& DetachmentRules)
{
	if (AttachParent == nullptr)
	{
		return;
	}
	// Taken while the parent link still exists; afterwards the same call would return the bare
	// relative transform.
	const FTransform OldWorld = GetComponentTransform();
	AttachParent->AttachChildren.Remove(this);
	AttachParent = nullptr;
	AttachSocketName = NAME_None;
	Vandrel::World::NoteAttachmentOrCollisionEntry();
	if (DetachmentRules.LocationRule == EDetachmentRule::KeepWorld)
	{
		RelativeLocation = OldWorld.GetLocation();
	}
	if (DetachmentRules.RotationRule == EDetachmentRule::KeepWorld)
	{
		SetRelativeRotationValue(OldWorld.Rotator());
	}
	if (DetachmentRules.ScaleRule == EDetachmentRule::KeepWorld)
	{
		RelativeScale3D = OldWorld.GetScale3D();
	}
	PropagateTransformUpdate();
}

// Appends to Children without emptying it first. Each child comes before its own descendants.
void USceneComponent::GetChildrenComponents(bool bIncludeAllDescendants,
                                            TArray<USceneComponent*>& Children) const
{
	for (USceneComponent* Child : AttachChildren)
	{
		Children.Add(Child);
		if (bIncludeAllDescendants)
		{
			Child->GetChildrenComponents(true, Children);
		}
	}
}

void USceneComponent::SetRelativeLocation(const FVector& NewLocation, bool bSweep,
                                          FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	SetRelativeLocationAndRotation(NewLocation, RelativeRotation, bSweep, OutSweepHitResult, Teleport);
}

void USceneComponent::SetRelativeRotation(const FRotator& NewRotation, bool bSweep,
                                          FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	SetRelativeLocationAndRotation(RelativeLocation, NewRotation, bSweep, OutSweepHitResult, Teleport);
}

void USceneComponent::SetRelativeLocationAndRotation(const FVector& NewLocation, const FRotator& NewRotation,
                                                     bool bSweep, FHitResult* OutSweepHitResult,
                                                     ETeleportType Teleport)
{
	// Cleared first, so a move that does not sweep or hits nothing cannot leave an earlier hit
	// with the caller.
	if (OutSweepHitResult != nullptr)
	{
		*OutSweepHitResult = FHitResult();
	}
	FVector Target = NewLocation;
	if (bSweep)
	{
		// Attached to nothing, the relative place is the world's: no transform to go through.
		const bool bAttached = AttachParent != nullptr;
		const FTransform ParentWorld =
		    bAttached ? ParentWorldTransform(AttachParent, AttachSocketName) : FTransform::Identity;
		const FVector WorldStart = GetComponentLocation();
		// The sweep works in world space and gets this variable to adjust; on a true result its
		// value is taken as the place reached.
		FVector WorldEnd = bAttached ? ParentWorld.TransformPosition(NewLocation) : NewLocation;
		const UWorld* World = GetWorld();
		const UPrimitiveComponent* Primitive = Cast<UPrimitiveComponent>(this);
		// A move that keeps the rotation (a character's step) has its quaternion made already.
		const FQuat NewQuat = NewRotation == RelativeRotation ? GetRelativeQuat() : NewRotation.Quaternion();
		// Needs a world and a primitive component; otherwise the move goes straight to the
		// requested place. Children are not swept, they just follow.
		if (World != nullptr && Primitive != nullptr &&
		    World->SweepComponent(*Primitive, WorldStart, WorldEnd,
		                          bAttached ? ParentWorld.GetRotation() * NewQuat : NewQuat,
		                          OutSweepHitResult))
		{
			Target = bAttached ? ParentWorld.InverseTransformPosition(WorldEnd) : WorldEnd;
		}
	}
	RelativeLocation = Target;
	// Only the location can be cut short by a sweep; the new rotation is applied in full. An
	// unchanged rotation is skipped, which spares the cached quaternion.
	if (!(RelativeRotation == NewRotation))
	{
		SetRelativeRotationValue(NewRotation);
	}
	PropagateTransformUpdate();
}

// The component is notified before its children, so a parent has handled its move first.
// OnUpdateTransform must not attach or detach children of a component whose list is being walked
// here.
void USceneComponent::PropagateTransformUpdate()
{
	OnUpdateTransform();
	for (USceneComponent* Child : AttachChildren)
	{
		Child->PropagateTransformUpdate();
	}
}

void USceneComponent::SetRelativeScale3D(const FVector& NewScale3D)
{
	RelativeScale3D = NewScale3D;
	PropagateTransformUpdate();
}

void USceneComponent::SetRelativeTransform(const FTransform& NewTransform, bool bSweep,
                                           FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	// The move, and its sweep if asked for, happens with the old scale. Descendants are therefore
	// notified twice, the second time with the new scale in place.
	SetRelativeLocationAndRotation(NewTransform.GetLocation(), NewTransform.Rotator(), bSweep,
	                               OutSweepHitResult, Teleport);
	RelativeScale3D = NewTransform.GetScale3D();
	PropagateTransformUpdate();
}

void USceneComponent::AddRelativeLocation(const FVector& DeltaLocation)
{
	SetRelativeLocation(RelativeLocation + DeltaLocation);
}

void USceneComponent::AddRelativeRotation(const FRotator& DeltaRotation)
{
	// Adds pitch, yaw and roll separately, whereas AddWorldRotation composes two quaternions.
	SetRelativeRotation(RelativeRotation + DeltaRotation);
}

void USceneComponent::SetWorldLocation(const FVector& NewLocation, bool bSweep, FHitResult* OutSweepHitResult,
                                       ETeleportType Teleport)
{
	SetWorldLocationAndRotation(NewLocation, GetComponentQuat(), bSweep, OutSweepHitResult, Teleport);
}

void USceneComponent::SetWorldRotation(const FRotator& NewRotation, bool bSweep,
                                       FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	SetWorldLocationAndRotation(GetComponentLocation(), NewRotation.Quaternion(), bSweep, OutSweepHitResult,
	                            Teleport);
}

void USceneComponent::SetWorldRotation(const FQuat& NewRotation, bool bSweep, FHitResult* OutSweepHitResult,
                                       ETeleportType Teleport)
{
	SetWorldLocationAndRotation(GetComponentLocation(), NewRotation, bSweep, OutSweepHitResult, Teleport);
}

void USceneComponent::SetWorldLocationAndRotation(const FVector& NewLocation, const FRotator& NewRotation,
                                                  bool bSweep, FHitResult* OutSweepHitResult,
                                                  ETeleportType Teleport)
{
	SetWorldLocationAndRotation(NewLocation, NewRotation.Quaternion(), bSweep, OutSweepHitResult, Teleport);
}

void USceneComponent::SetWorldLocationAndRotation(const FVector& NewLocation, const FQuat& NewRotation,
                                                  bool bSweep, FHitResult* OutSweepHitResult,
                                                  ETeleportType Teleport)
{
	const FTransform ParentWorld = ParentWorldTransform(AttachParent, AttachSocketName);
	const FVector RelativeTarget =
	    AttachParent != nullptr ? ParentWorld.InverseTransformPosition(NewLocation) : NewLocation;
	// Takes the parent's rotation off on the left, the reverse of ParentWorld.GetRotation() *
	// NewQuat in the sweep.
	const FQuat TargetQuat =
	    AttachParent != nullptr ? ParentWorld.GetRotation().Inverse() * NewRotation : NewRotation;
	// A move that keeps the rotation it has (a character's step) keeps its
	// rotator, rather than one made again from the quaternion a rounding away.
	const bool bSameRotation = bRelativeQuatValid && TargetQuat == RelativeQuat;
	SetRelativeLocationAndRotation(RelativeTarget, bSameRotation ? RelativeRotation : TargetQuat.Rotator(),
	                               bSweep, OutSweepHitResult, Teleport);
}

void USceneComponent::SetWorldScale3D(const FVector& NewScale)
{
	if (AttachParent == nullptr)
	{
		RelativeScale3D = NewScale;
	}
	else
	{
		// Division by the parent's scale gives the stored value: a wanted world scale of 2 under a
		// parent at 4 is kept as 0.5. An axis on which the parent is 0 is stored as 0.
		const FVector ParentScale = ParentWorldTransform(AttachParent, AttachSocketName).GetScale3D();
		RelativeScale3D =
		    FVector(SafeDivide(NewScale.X, ParentScale.X), SafeDivide(NewScale.Y, ParentScale.Y),
		            SafeDivide(NewScale.Z, ParentScale.Z));
	}
	PropagateTransformUpdate();
}

void USceneComponent::SetWorldTransform(const FTransform& NewTransform, bool bSweep,
                                        FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	// The sweep runs before the new scale is set, as in SetRelativeTransform.
	SetWorldLocationAndRotation(NewTransform.GetLocation(), NewTransform.GetRotation(), bSweep,
	                            OutSweepHitResult, Teleport);
	SetWorldScale3D(NewTransform.GetScale3D());
}

void USceneComponent::AddWorldOffset(const FVector& DeltaLocation, bool bSweep, FHitResult* OutSweepHitResult,
                                     ETeleportType Teleport)
{
	SetWorldLocation(GetComponentLocation() + DeltaLocation, bSweep, OutSweepHitResult, Teleport);
}

void USceneComponent::AddWorldRotation(const FRotator& DeltaRotation)
{
	// The delta is on the left, so it turns the component about the world's axes after its current
	// rotation; the other order would turn it about its own axes.
	SetWorldRotation(DeltaRotation.Quaternion() * GetComponentQuat());
}

void USceneComponent::SetVisibility(bool bNewVisibility, bool bPropagateToChildren)
{
	bVisible = bNewVisibility;
	if (bPropagateToChildren)
	{
		// Passing true on reaches the whole subtree. Without propagation the children keep their
		// own flags, and they stay visible under a hidden parent.
		for (USceneComponent* Child : AttachChildren)
		{
			Child->SetVisibility(bNewVisibility, true);
		}
	}
}

void USceneComponent::SetHiddenInGame(bool bNewHidden, bool bPropagateToChildren)
{
	bHiddenInGame = bNewHidden;
	if (bPropagateToChildren)
	{
		for (USceneComponent* Child : AttachChildren)
		{
			Child->SetHiddenInGame(bNewHidden, true);
		}
	}
}

// Looks at the component's own flags and its owner, not at its attach parent.
bool USceneComponent::IsVisible() const
{
	const AActor* Owner = GetOwner();
	return bVisible && !bHiddenInGame && (Owner == nullptr || !Owner->IsHidden());
}

void USceneComponent::DestroyComponent(bool bPromoteChildren)
{
	// Stops a second call while destruction is already under way.
	if (IsBeingDestroyed())
	{
		return;
	}
	// Children are promoted to this component's parent, or detached where they are.
	TArray<USceneComponent*> Children = AttachChildren;
	// Walks a copy, because attaching or detaching a child removes it from AttachChildren during
	// the loop.
	for (USceneComponent* Child : Children)
	{
		if (bPromoteChildren && AttachParent != nullptr)
		{
			Child->AttachToComponent(AttachParent, FAttachmentTransformRules::KeepWorldTransform);
		}
		else
		{
			Child->DetachFromComponent(FDetachmentTransformRules::KeepWorldTransform);
		}
	}
	// Takes this component out of its parent's list, so the parent keeps no pointer to it; without
	// a parent it does nothing.
	DetachFromComponent(FDetachmentTransformRules::KeepWorldTransform);
	AActor* Owner = GetOwner();
	if (Owner != nullptr && Owner->GetRootComponent() == this)
	{
		// The owner's root is replaced before the base class destroys this component. When
		// promoting, the first former child takes over; with no children, or without promotion,
		// the root becomes null.
		Owner->SetRootComponent(bPromoteChildren && Children.Num() > 0 ? Children[0] : nullptr);
	}
	Super::DestroyComponent(bPromoteChildren);
}
