/*
 * Builds the filters of a collision query: which actors and components it skips and which object
 * channels it looks for. Ignored objects are kept as unique ids rather than pointers, so the lists
 * keep nothing alive, and IsIgnored compares the same ids when it is asked about an actor or a
 * component.
 */
#include "CollisionQueryParams.h"

#include "Components/PrimitiveComponent.h"
#include "GameFramework/Actor.h"

const FCollisionQueryParams FCollisionQueryParams::DefaultQueryParam;
const FCollisionResponseParams FCollisionResponseParams::DefaultResponseParam;
const FCollisionObjectQueryParams FCollisionObjectQueryParams::DefaultObjectQueryParam;

void FCollisionQueryParams::AddIgnoredActor(const AActor* Actor)
{
	if (Actor != nullptr)
	{
		// One entry per actor, so adding the same actor twice changes nothing.
		IgnoredActorIds.AddUnique(Actor->GetUniqueID());
	}
}

void FCollisionQueryParams::AddIgnoredActors(const TArray<AActor*>& Actors)
{
	for (const AActor* Actor : Actors)
	{
		AddIgnoredActor(Actor);
	}
}

void FCollisionQueryParams::AddIgnoredComponent(const UPrimitiveComponent* Component)
{
	if (Component != nullptr)
	{
		IgnoredComponentIds.AddUnique(Component->GetUniqueID());
	}
}

bool FCollisionQueryParams::IsIgnored(const AActor* Actor) const
{
	return Actor != nullptr && IgnoredActorIds.Contains(Actor->GetUniqueID());
}

bool FCollisionQueryParams::IsIgnored(const UPrimitiveComponent* Component) const
{
	return Component != nullptr && IgnoredComponentIds.Contains(Component->GetUniqueID());
}

FCollisionObjectQueryParams::FCollisionObjectQueryParams(InitType Init)
{
	const ECollisionChannel Static[] = {ECC_WorldStatic};
	const ECollisionChannel Dynamic[] = {ECC_WorldDynamic, ECC_Pawn, ECC_PhysicsBody, ECC_Vehicle,
	                                     ECC_Destructible};
	// AllObjects passes both tests and gets all six listed channels; AllStaticObjects gets one and
	// AllDynamicObjects five. Another value would add none.
	if (Init == AllObjects || Init == AllStaticObjects)
	{
		for (const ECollisionChannel Channel : Static)
		{
			AddObjectTypesToQuery(Channel);
		}
	}
	if (Init == AllObjects || Init == AllDynamicObjects)
	{
		for (const ECollisionChannel Channel : Dynamic)
		{
			AddObjectTypesToQuery(Channel);
		}
	}
}
