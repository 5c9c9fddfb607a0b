#pragma once

#include "CoreTypes.h"
#include "Engine/HitResult.h"
#include "Math/Vector.h"

class UClass;

// What reaches AActor::TakeDamage besides the amount: the kind of damage
// (null means the plain UDamageType).
struct FDamageEvent
{
	UClass* DamageTypeClass = nullptr;

	static constexpr int32 ClassID = 0;

	FDamageEvent() = default;
	explicit FDamageEvent(UClass* InDamageTypeClass) : DamageTypeClass(InDamageTypeClass) {}
	virtual ~FDamageEvent() = default;
	FDamageEvent(const FDamageEvent&) = default;
	FDamageEvent& operator=(const FDamageEvent&) = default;

	virtual int32 GetTypeID() const { return ClassID; }
	bool IsOfType(int32 InID) const { return GetTypeID() == InID; }
};

// Damage from a direction at a point, as a hit by a weapon or a projectile.
struct FPointDamageEvent : public FDamageEvent
{
	float Damage = 0.0f;
	FVector ShotDirection = FVector::ZeroVector;
	FHitResult HitInfo;

	static constexpr int32 ClassID = 1;

	FPointDamageEvent() = default;
	FPointDamageEvent(float InDamage, const FHitResult& InHitInfo, const FVector& InShotDirection,
	                  UClass* InDamageTypeClass)
	    : FDamageEvent(InDamageTypeClass), Damage(InDamage), ShotDirection(InShotDirection),
	      HitInfo(InHitInfo)
	{
	}

	int32 GetTypeID() const override { return ClassID; }
};
