#pragma once

#include "CoreTypes.h"
#include "Math/Vector.h"
#include "UObject/NameTypes.h"
#include "UObject/WeakObjectPtr.h"

class AActor;
class UPrimitiveComponent;

// What a trace found. For a line trace, Location and ImpactPoint are the same
// point on the shape's surface and Normal and ImpactNormal the surface normal
// there.
struct FHitResult
{
	// True when the hit is a blocking one (the query's end).
	bool bBlockingHit = false;
	// True when the query started inside the shape.
	bool bStartPenetrating = false;
	// Along the trace: 0 at TraceStart, 1 at TraceEnd.
	float Time = 1.0f;
	// From TraceStart to Location, in world units.
	float Distance = 0.0f;
	FVector Location = FVector::ZeroVector;
	FVector ImpactPoint = FVector::ZeroVector;
	FVector Normal = FVector::ZeroVector;
	FVector ImpactNormal = FVector::ZeroVector;
	FVector TraceStart = FVector::ZeroVector;
	FVector TraceEnd = FVector::ZeroVector;
	float PenetrationDepth = 0.0f;
	int32 Item = INDEX_NONE;
	int32 FaceIndex = INDEX_NONE;
	FName BoneName;
	TWeakObjectPtr<UPrimitiveComponent> Component;

	FHitResult() = default;
	FHitResult(const FVector& Start, const FVector& End)
	    : Location(End), ImpactPoint(End), TraceStart(Start), TraceEnd(End)
	{
	}

	// The actor that owns the hit shape; null when it is gone.
	AActor* GetActor() const;
	UPrimitiveComponent* GetComponent() const;
	bool IsValidBlockingHit() const { return bBlockingHit && !bStartPenetrating; }
	void Reset(float InTime = 1.0f, bool bPreserveTraceData = true);
};

// One shape found by an overlap query.
struct FOverlapResult
{
	TWeakObjectPtr<UPrimitiveComponent> Component;
	int32 ItemIndex = INDEX_NONE;
	bool bBlockingHit = false;

	AActor* GetActor() const;
	UPrimitiveComponent* GetComponent() const;
};
