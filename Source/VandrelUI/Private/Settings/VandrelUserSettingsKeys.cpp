// The player's key overrides over the mapping contexts the controller and the
// pawn build in code. The engine rebuilds a player's control mappings when
// contexts come and go, so the overrides are applied again after every
// rebuild; a mapping that carries its override key no longer matches its
// default key, so that second pass finds nothing to change.

#include "Engine/LocalPlayer.h"
#include "EnhancedInputSubsystems.h"
#include "InputAction.h"
#include "InputMappingContext.h"
#include "VandrelSettingsRules.h"
#include "VandrelUILog.h"
#include "VandrelUserSettings.h"

namespace
{
// Gives null both for a null player and for one without the subsystem, so callers need a single
// test.
UEnhancedInputLocalPlayerSubsystem* InputOf(const ULocalPlayer* LocalPlayer)
{
	return LocalPlayer != nullptr ? LocalPlayer->GetSubsystem<UEnhancedInputLocalPlayerSubsystem>() : nullptr;
}

// Edits to a mapping context reach the player's live control mappings only through a rebuild, so a
// change made by RemapKey is followed by this call. With default options the rebuild waits for the
// subsystem's next tick instead of running inside the call.
void RequestRebuild(const ULocalPlayer* LocalPlayer)
{
	if (UEnhancedInputLocalPlayerSubsystem* Input = InputOf(LocalPlayer))
	{
		Input->RequestRebuildControlMappings(FModifyContextOptions(), EInputMappingRebuildType::Rebuild);
	}
}

// The first mapping of Context whose action is named ActionName and whose key is Key.
const UInputAction* FindNamedMapping(const UInputMappingContext* Context, FName ActionName, const FKey& Key)
{
	for (const FEnhancedActionKeyMapping& Mapping : Context->GetMappings())
	{
		// Name and key must both match because one action can hold several keys: with a move
		// action on W and S, the name alone would find W even when S is wanted. The null test
		// comes first since a mapping may have no action to take a name from.
		if (Mapping.Action != nullptr && Mapping.Action->GetFName() == ActionName && Mapping.Key == Key)
		{
			return Mapping.Action;
		}
	}
	return nullptr;
}

FText ActionNameText(const UInputAction* Action)
{
	return FText::FromString(Action != nullptr ? Action->GetName() : FString(TEXT("None")));
}
} // namespace

// May be called again for the same player: the unique add keeps one binding and the overrides are
// applied once more. A failed call returns before AttachedLocalPlayer changes, so an earlier
// attachment stays in force.
void UVandrelUserSettings::AttachToLocalPlayer(ULocalPlayer* LocalPlayer)
{
	if (LocalPlayer == nullptr)
	{
		return;
	}
	UEnhancedInputLocalPlayerSubsystem* Input = InputOf(LocalPlayer);
	if (Input == nullptr)
	{
		UE_LOG(
		    LogVandrelUI, Error,
		    TEXT(
		        "no EnhancedInputLocalPlayerSubsystem on %s -- key bindings cannot be maintained and any the "
		        "player has saved will be silently absent. The EnhancedInput plugin is enabled in "
		        "Vandrel.uproject, so if this fires the plugin did not load"),
		    *LocalPlayer->GetName());
		return;
	}
	if (LocalPlayer != AttachedLocalPlayer.Get())
	{
		// The former player is unbound first, or its rebuilds would go on triggering passes over
		// the new player's contexts. A former player that is gone gives null here and needs no
		// unbinding.
		if (UEnhancedInputLocalPlayerSubsystem* Old = InputOf(AttachedLocalPlayer.Get()))
		{
			Old->ControlMappingsRebuiltDelegate.RemoveDynamic(
			    this, &UVandrelUserSettings::HandleControlMappingsRebuilt);
		}
		AttachedLocalPlayer = LocalPlayer;
	}
	Input->ControlMappingsRebuiltDelegate.AddUniqueDynamic(
	    this, &UVandrelUserSettings::HandleControlMappingsRebuilt);
	// Contexts added before the binding above may already have been rebuilt without this object
	// hearing of it, so the first pass is made directly.
	ApplyKeyOverrides(LocalPlayer);
}

void UVandrelUserSettings::HandleControlMappingsRebuilt()
{
	if (ULocalPlayer* LocalPlayer = AttachedLocalPlayer.Get())
	{
		ApplyKeyOverrides(LocalPlayer);
	}
}

void UVandrelUserSettings::ApplyKeyOverrides(ULocalPlayer* LocalPlayer)
{
	if (KeyOverrides.Num() == 0)
	{
		return;
	}
	TArray<UInputMappingContext*> Contexts;
	VandrelSettings::CollectMappingContexts(LocalPlayer, Contexts);
	bool bAnyRemapped = false;
	for (UInputMappingContext* Context : Contexts)
	{
		// An override records no context, so each one is tried against every collected context;
		// two contexts that map the same action to the same default key are both changed.
		for (const FVandrelKeyOverride& Override : KeyOverrides)
		{
			if (const UInputAction* Action =
			        FindNamedMapping(Context, Override.ActionName, Override.DefaultKey))
			{
				// The compound assignment calls RemapKey for every match; a short-circuiting test
				// would stop remapping after the first success.
				bAnyRemapped |=
				    VandrelSettings::RemapKey(Context, Action, Override.DefaultKey, Override.OverrideKey);
			}
		}
	}
	// The rebuild leads back here through HandleControlMappingsRebuilt, so asking for one without
	// a change would make rebuilds repeat endlessly.
	if (bAnyRemapped)
	{
		RequestRebuild(LocalPlayer);
		OnSettingsChanged.Broadcast();
	}
}

// The reverse of ApplyKeyOverrides: it searches for the override key, which is what a remapped
// context now holds, and puts the default key back. An override that matches no collected context
// is dropped as well.
void UVandrelUserSettings::ResetKeyOverrides(ULocalPlayer* LocalPlayer)
{
	if (KeyOverrides.Num() == 0)
	{
		return;
	}
	TArray<UInputMappingContext*> Contexts;
	VandrelSettings::CollectMappingContexts(LocalPlayer, Contexts);
	bool bAnyRemapped = false;
	for (UInputMappingContext* Context : Contexts)
	{
		for (const FVandrelKeyOverride& Override : KeyOverrides)
		{
			if (const UInputAction* Action =
			        FindNamedMapping(Context, Override.ActionName, Override.OverrideKey))
			{
				bAnyRemapped |=
				    VandrelSettings::RemapKey(Context, Action, Override.OverrideKey, Override.DefaultKey);
			}
		}
	}
	// Cleared after the loops that read the list but before the rebuild, whose handler would
	// otherwise apply the same overrides again.
	KeyOverrides.Reset();
	if (bAnyRemapped)
	{
		RequestRebuild(LocalPlayer);
	}
	// Sent even when no mapping changed, because the list of overrides itself did.
	OnSettingsChanged.Broadcast();
}

void UVandrelUserSettings::CollectBindingRows(ULocalPlayer* LocalPlayer,
                                              TArray<FVandrelKeyBindingRow>& OutRows) const
{
	OutRows.Reset();
	TArray<UInputMappingContext*> Contexts;
	VandrelSettings::CollectMappingContexts(LocalPlayer, Contexts);
	for (UInputMappingContext* Context : Contexts)
	{
		for (const FEnhancedActionKeyMapping& Mapping : Context->GetMappings())
		{
			if (Mapping.Action == nullptr || !VandrelSettings::IsBindableKey(Mapping.Key))
			{
				continue;
			}
			FVandrelKeyBindingRow& Row = OutRows.AddDefaulted_GetRef();
			Row.Action = Mapping.Action;
			Row.Context = Context;
			Row.ActionName = Mapping.Action->GetFName();
			Row.CurrentKey = Mapping.Key;
			Row.Modifiers = Mapping.Modifiers;
			// The current key counts as the default unless an override explains it. With an
			// override from Space to F the context holds F, so the row gets CurrentKey F and the
			// loop sets DefaultKey to Space.
			Row.DefaultKey = Mapping.Key;
			for (const FVandrelKeyOverride& Override : KeyOverrides)
			{
				if (Override.ActionName == Row.ActionName && Override.OverrideKey == Mapping.Key)
				{
					Row.DefaultKey = Override.DefaultKey;
					break;
				}
			}
		}
	}
}

// Returns true with an empty message on success, and false with a message for the player
// otherwise. Conflicts are looked for before the context or the override list is touched.
bool UVandrelUserSettings::TryRebind(ULocalPlayer* LocalPlayer, const FVandrelKeyBindingRow& Row,
                                     const FKey& NewKey, FText& OutMessage)
{
	OutMessage = FText::GetEmpty();
	if (Row.Context == nullptr || Row.Action == nullptr)
	{
		OutMessage = NSLOCTEXT("Vandrel", "RebindGone",
		                       "That binding no longer exists. Close and reopen the settings.");
		return false;
	}
	if (!VandrelSettings::IsBindableKey(NewKey))
	{
		OutMessage = NSLOCTEXT("Vandrel", "RebindNotAKey", "That input cannot be used as a binding.");
		return false;
	}
	if (NewKey == Row.CurrentKey)
	{
		// Has to come before the conflict search, where the row's own mapping would be reported as
		// already using the key.
		return true;
	}
	// Only the row's own context can conflict: a key another context uses
	// does not.
	for (const FEnhancedActionKeyMapping& Mapping : Row.Context->GetMappings())
	{
		if (Mapping.Key != NewKey)
		{
			continue;
		}
		// The row's own mapping holds CurrentKey, which differs from NewKey by now, so a hit on
		// the same action is another of its bindings.
		if (Mapping.Action == Row.Action)
		{
			OutMessage = FText::Format(NSLOCTEXT("Vandrel", "RebindConflictSameAction",
			                                     "{0} is already used by another {1} binding."),
			                           NewKey.GetDisplayName(), ActionNameText(Mapping.Action));
		}
		else
		{
			OutMessage = FText::Format(NSLOCTEXT("Vandrel", "RebindConflict", "{0} is already bound to {1}."),
			                           NewKey.GetDisplayName(), ActionNameText(Mapping.Action));
		}
		return false;
	}
	if (!VandrelSettings::RemapKey(Row.Context, Row.Action, Row.CurrentKey, NewKey))
	{
		OutMessage =
		    NSLOCTEXT("Vandrel", "RebindNotFound", "That binding has moved. Close and reopen the settings.");
		return false;
	}
	// An override is identified by action name and default key, so the old record goes before a
	// new one is added. After Space to F, a rebind to G replaces that record with Space to G; a
	// rebind back to Space leaves no record.
	KeyOverrides.RemoveAll(
	    [&Row](const FVandrelKeyOverride& Override)
	    { return Override.ActionName == Row.ActionName && Override.DefaultKey == Row.DefaultKey; });
	if (NewKey != Row.DefaultKey)
	{
		KeyOverrides.Add(FVandrelKeyOverride{Row.ActionName, Row.DefaultKey, NewKey});
	}
	RequestRebuild(LocalPlayer);
	UE_LOG(LogVandrelUI, Log, TEXT("rebound %s from %s to %s"), *Row.ActionName.ToString(),
	       *Row.CurrentKey.ToString(), *NewKey.ToString());
	OnSettingsChanged.Broadcast();
	return true;
}
