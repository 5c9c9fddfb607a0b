/*
 * Resolves the component kept in a hit or overlap result and, through it, the owning actor; when
 * the component no longer resolves, both come back null.
 */
#include "Engine/HitResult.h"

#include "Components/PrimitiveComponent.h"
#include "GameFramework/Actor.h"

AActor* FHitResult::GetActor() const
{
	const UPrimitiveComponent* Hit = Component.Get();
	return Hit != nullptr ? Hit->GetOwner() : nullptr;
}

UPrimitiveComponent* FHitResult::GetComponent() const
{
	return Component.Get();
}

void FHitResult::Reset(float InTime, bool bPreserveTraceData)
{
	// Taken before the assignment below, which overwrites both trace ends with defaults.
	const FVector Start = TraceStart;
	const FVector End = TraceEnd;
	*this = FHitResult();
	Time = InTime;
	if (bPreserveTraceData)
	{
		TraceStart = Start;
		TraceEnd = End;
	}
}

AActor* FOverlapResult::GetActor() const
{
	const UPrimitiveComponent* Hit = Component.Get();
	return Hit != nullptr ? Hit->GetOwner() : nullptr;
}

UPrimitiveComponent* FOverlapResult::GetComponent() const
{
	return Component.Get();
}
