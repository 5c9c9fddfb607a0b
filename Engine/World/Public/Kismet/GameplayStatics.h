#pragma once

#include "CoreTypes.h"
#include "UObject/Object.h"

class AActor;
class AController;
class UClass;

// Free gameplay functions, as static members.
class UGameplayStatics : public UObject
{
	DECLARE_VANDREL_CLASS(UGameplayStatics, UObject)

public:
	// Hands BaseDamage of kind DamageTypeClass (UDamageType when null) to
	// DamagedActor's TakeDamage and returns what it took. A null actor or a zero
	// amount does nothing and returns 0.
	static float ApplyDamage(AActor* DamagedActor, float BaseDamage, AController* EventInstigator,
	                         AActor* DamageCauser, UClass* DamageTypeClass);
};
