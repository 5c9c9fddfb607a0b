/*
 * Turns the input mapping contexts held by a controller and its pawn into a flat list of action
 * and key pairs, then answers caption requests by scanning that list from the front. Order decides
 * the answer: the controller's contexts are gathered before the pawn's, so its keys win when both
 * map one action.
 */
#include "VandrelKeyCaptions.h"

#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "InputAction.h"
#include "InputMappingContext.h"
#include "UObject/UObjectGlobals.h"

namespace VandrelKeyCaptions
{
void CollectContextMappings(TArray<FVandrelKeyMapping>& Mappings, UObject* Object)
{
	const UInputMappingContext* Context = Cast<UInputMappingContext>(Object);
	if (Context == nullptr)
	{
		return;
	}
	for (const FEnhancedActionKeyMapping& Mapping : Context->GetMappings())
	{
		if (Mapping.Action != nullptr)
		{
			Mappings.Add(FVandrelKeyMapping{Mapping.Action->GetFName(), Mapping.Key});
		}
	}
}

void ForEachMappingCallback(UObject* Object, TArray<FVandrelKeyMapping>& Mappings)
{
	CollectContextMappings(Mappings, Object);
}

TArray<FVandrelKeyMapping> CollectMappings(APlayerController* Controller, APawn* Pawn)
{
	TArray<FVandrelKeyMapping> Mappings;
	for (const UObject* Owner : {static_cast<const UObject*>(Controller), static_cast<const UObject*>(Pawn)})
	{
		if (Owner != nullptr)
		{
			ForEachObjectWithOuter(Owner, [&](UObject* Object) { ForEachMappingCallback(Object, Mappings); });
		}
	}
	return Mappings;
}

FText KeyForAction(FName ActionName, const TArray<FVandrelKeyMapping>& Mappings)
{
	if (ActionName.IsNone())
	{
		return FText::GetEmpty();
	}
	for (const FVandrelKeyMapping& Mapping : Mappings)
	{
		// An invalid key is passed over and does not end the search: an action listed first with
		// no key and then with E is captioned E.
		if (Mapping.ActionName == ActionName && Mapping.Key.IsValid())
		{
			return Mapping.Key.GetDisplayName(false);
		}
	}
	return FText::GetEmpty();
}
} // namespace VandrelKeyCaptions
