/*
 * Wraps a damage amount and type into a damage event and passes it to the damaged actor, whose
 * TakeDamage gives the returned value.
 */
#include "Kismet/GameplayStatics.h"

#include "Engine/DamageEvents.h"
#include "GameFramework/Actor.h"
#include "GameFramework/DamageType.h"
#include "UObject/ClassBuilder.h"

IMPLEMENT_VANDREL_CLASS(UGameplayStatics, Engine) {}

float UGameplayStatics::ApplyDamage(AActor* DamagedActor, float BaseDamage, AController* EventInstigator,
                                    AActor* DamageCauser, UClass* DamageTypeClass)
{
	// Only an exact zero is stopped; a negative amount still reaches TakeDamage.
	if (DamagedActor == nullptr || BaseDamage == 0.0f)
	{
		return 0.0f;
	}
	const FDamageEvent DamageEvent(DamageTypeClass != nullptr ? DamageTypeClass : UDamageType::StaticClass());
	return DamagedActor->TakeDamage(BaseDamage, DamageEvent, EventInstigator, DamageCauser);
}
