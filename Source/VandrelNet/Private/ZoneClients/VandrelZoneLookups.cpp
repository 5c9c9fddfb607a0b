/*
 * Resolves the other service clients at call time through the game instance. Both client lookups
 * go through FindGameInstance, so they fail in the same way, with null or an empty address, when
 * Object leads to no game instance.
 */
#include "VandrelZoneLookups.h"

#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "VandrelAdmissionClient.h"
#include "VandrelSettlementClient.h"

namespace VandrelNet
{
UGameInstance* FindGameInstance(const UObject* Object)
{
	if (Object == nullptr)
	{
		return nullptr;
	}
	if (UGameInstance* Itself = Cast<UGameInstance>(const_cast<UObject*>(Object)))
	{
		return Itself;
	}
	// GetTypedOuter starts at the outer and skips Object itself, hence the cast before it.
	if (UGameInstance* Outer = Object->GetTypedOuter<UGameInstance>())
	{
		return Outer;
	}
	const UWorld* World = Object->GetWorld();
	return World != nullptr ? World->GetGameInstance() : nullptr;
}

FString GetCharacterServiceUrl(const UObject* WorldContextObject)
{
	const UVandrelAdmissionClient* Admission =
	    UGameInstance::GetSubsystem<UVandrelAdmissionClient>(FindGameInstance(WorldContextObject));
	return Admission != nullptr ? Admission->GetBaseUrl() : FString();
}

UVandrelSettlementClient* FindSettlementClient(const UObject* Object)
{
	return UGameInstance::GetSubsystem<UVandrelSettlementClient>(FindGameInstance(Object));
}
} // namespace VandrelNet
