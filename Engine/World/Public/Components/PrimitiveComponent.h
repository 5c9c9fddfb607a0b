#pragma once

#include "Collision/ShapeGeometry.h"
#include "Components/SceneComponent.h"
#include "Engine/EngineTypes.h"
#include "UObject/NameTypes.h"

// A scene component with a collision shape. Its collision has an object type
// (what it is to others), a response to every channel (how it treats queries
// and other bodies), and an enabled state; queries see it only while query
// collision is enabled, it is registered and its actor is not being destroyed.
//
// Named profiles set all three at once:
//   NoCollision        nothing
//   BlockAll           WorldStatic, blocks every channel
//   BlockAllDynamic    WorldDynamic, blocks every channel
//   OverlapAll         WorldStatic, overlaps every channel
//   OverlapAllDynamic  WorldDynamic, overlaps every channel
//   Pawn               Pawn, blocks every channel but Visibility (ignored), so a
//                      body never hides what stands behind it from sight traces
//   Trigger            WorldDynamic, overlaps every channel
//   InvisibleWall      WorldStatic, blocks every channel but Visibility (ignored)
class UPrimitiveComponent : public USceneComponent
{
	DECLARE_VANDREL_CLASS(UPrimitiveComponent, USceneComponent)

public:
	UPrimitiveComponent();

	// Collision settings.
	void SetCollisionEnabled(ECollisionEnabled::Type NewType)
	{
		CollisionEnabled = NewType;
		UpdateBounds();
	}
	ECollisionEnabled::Type GetCollisionEnabled() const { return CollisionEnabled; }
	// False when the component, its owner's collision or its registration rules it out.
	bool IsQueryCollisionEnabled() const;
	bool IsCollisionEnabled() const { return CollisionEnabled != ECollisionEnabled::NoCollision; }
	void SetCollisionObjectType(ECollisionChannel Channel) { ObjectType = Channel; }
	ECollisionChannel GetCollisionObjectType() const { return ObjectType; }
	void SetCollisionResponseToChannel(ECollisionChannel Channel, ECollisionResponse NewResponse);
	void SetCollisionResponseToAllChannels(ECollisionResponse NewResponse);
	void SetCollisionResponseToChannels(const FCollisionResponseContainer& NewResponses);
	ECollisionResponse GetCollisionResponseToChannel(ECollisionChannel Channel) const;
	const FCollisionResponseContainer& GetCollisionResponseToChannels() const { return Responses; }
	// Applies a named profile (see above). An unknown name is logged and changes nothing.
	void SetCollisionProfileName(FName InCollisionProfileName, bool bUpdateOverlaps = true);
	FName GetCollisionProfileName() const { return CollisionProfileName; }
	void SetGenerateOverlapEvents(bool bInGenerateOverlapEvents)
	{
		bGenerateOverlapEvents = bInGenerateOverlapEvents;
	}
	bool GetGenerateOverlapEvents() const { return bGenerateOverlapEvents; }

	// The world-space shape under the component's current transform; false for a
	// primitive without one.
	bool GetWorldCollisionShape(Vandrel::Collision::FShape& OutShape) const
	{
		return GetCollisionShapeAt(GetComponentTransform(), OutShape);
	}
	// The shape as it would be with the component's world transform at WorldTransform.
	virtual bool GetCollisionShapeAt(const FTransform& WorldTransform,
	                                 Vandrel::Collision::FShape& OutShape) const
	{
		return false;
	}

	// The shape changed (its size, its mesh): queries find it where it is now.
	// Moves, registration and collision settings tell the world's collision
	// index by themselves.
	void UpdateBounds();
	// Kept by the world's collision index; not for game code. Its entry there
	// and which index made it (a number no other index has), so that a move
	// finds its entry without a search.
	bool bInCollisionIndex = false;
	struct FCollisionIndexEntry* CollisionIndexEntry = nullptr;
	uint64 CollisionIndexSerial = 0;

	void OnRegister() override;
	void OnUnregister() override;

	// Whether two bodies block each other: each one's response to the other's object type.
	static ECollisionResponse GetMutualResponse(const UPrimitiveComponent& A, const UPrimitiveComponent& B);

	// The settings of a named profile; false for an unknown name.
	static bool GetProfileSettings(FName ProfileName, ECollisionEnabled::Type& OutEnabled,
	                               ECollisionChannel& OutObjectType,
	                               FCollisionResponseContainer& OutResponses);

protected:
	void OnUpdateTransform() override { UpdateBounds(); }

	ECollisionEnabled::Type CollisionEnabled = ECollisionEnabled::QueryAndPhysics;
	ECollisionChannel ObjectType = ECC_WorldDynamic;
	FCollisionResponseContainer Responses{ECR_Block};
	FName CollisionProfileName;
	bool bGenerateOverlapEvents = true;
};
