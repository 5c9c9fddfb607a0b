#pragma once

#include "Containers/Array.h"
#include "CoreTypes.h"
#include "Engine/EngineTypes.h"
#include "UObject/NameTypes.h"

class AActor;
class UPrimitiveComponent;

// How a query runs, apart from what it looks for.
struct FCollisionQueryParams
{
	// Names the query in logs and diagnostics; it does not change the result.
	FName TraceTag;
	// Complex (per-triangle) collision. This layer has only simple shapes, so a
	// complex query sees the same shapes as a simple one.
	bool bTraceComplex = false;
	bool bReturnPhysicalMaterial = false;
	// Overlap queries: skip shapes of the same actor as the first ignored actor.
	bool bIgnoreTouches = false;
	bool bIgnoreBlocks = false;

	FCollisionQueryParams() = default;
	explicit FCollisionQueryParams(FName InTraceTag, bool bInTraceComplex = false,
	                               const AActor* InIgnoreActor = nullptr)
	    : TraceTag(InTraceTag), bTraceComplex(bInTraceComplex)
	{
		AddIgnoredActor(InIgnoreActor);
	}

	// Shapes of an ignored actor are never reported. Null is ignored.
	void AddIgnoredActor(const AActor* Actor);
	void AddIgnoredActors(const TArray<AActor*>& Actors);
	void AddIgnoredComponent(const UPrimitiveComponent* Component);
	void ClearIgnoredActors() { IgnoredActorIds.Empty(); }

	bool IsIgnored(const AActor* Actor) const;
	bool IsIgnored(const UPrimitiveComponent* Component) const;
	const TArray<uint32>& GetIgnoredActors() const { return IgnoredActorIds; }

	static const FCollisionQueryParams DefaultQueryParam;

private:
	TArray<uint32> IgnoredActorIds;
	TArray<uint32> IgnoredComponentIds;
};

// The query's own response to each object type; the effective response to a
// shape is the lesser of this and the shape's response to the query's channel.
struct FCollisionResponseParams
{
	FCollisionResponseContainer CollisionResponse;

	FCollisionResponseParams(ECollisionResponse DefaultResponse = ECR_Block)
	    : CollisionResponse(DefaultResponse)
	{
	}
	explicit FCollisionResponseParams(const FCollisionResponseContainer& Container)
	    : CollisionResponse(Container)
	{
	}

	static const FCollisionResponseParams DefaultResponseParam;
};

// The object types a by-object-type query looks for. Shapes of those types are
// found whatever their responses.
struct FCollisionObjectQueryParams
{
	enum InitType
	{
		AllObjects,
		AllStaticObjects,
		AllDynamicObjects,
	};

	uint32 ObjectTypesToQuery = 0;

	FCollisionObjectQueryParams() = default;
	explicit FCollisionObjectQueryParams(ECollisionChannel QueryChannel)
	{
		AddObjectTypesToQuery(QueryChannel);
	}
	explicit FCollisionObjectQueryParams(InitType Init);

	void AddObjectTypesToQuery(ECollisionChannel Channel) { ObjectTypesToQuery |= 1u << Channel; }
	void RemoveObjectTypesToQuery(ECollisionChannel Channel) { ObjectTypesToQuery &= ~(1u << Channel); }
	bool IsValid() const { return ObjectTypesToQuery != 0; }
	bool Contains(ECollisionChannel Channel) const { return (ObjectTypesToQuery & (1u << Channel)) != 0; }

	static const FCollisionObjectQueryParams DefaultObjectQueryParam;
};
