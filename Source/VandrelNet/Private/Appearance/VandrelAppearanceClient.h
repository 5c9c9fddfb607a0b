#pragma once

// The appearance client: the character creator's way to character-service's
// appearance catalogue and look confirmation. What stands of it so far are the
// two readers of the creation catalogue's creator lists, which hold no state.

#include "Containers/Array.h"
#include "CoreTypes.h"
#include "Dom/JsonObject.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "Templates/SharedPointer.h"
#include "VandrelAppearancePreset.h"
#include "VandrelCreatorString.h"

class UVandrelAppearanceClient : public UGameInstanceSubsystem
{
	DECLARE_VANDREL_CLASS(UVandrelAppearanceClient, UGameInstanceSubsystem)

public:
	// Both answer false, leaving Out as it was, when Document is null or holds
	// no array under their key ("appearance_presets", "creator_strings");
	// otherwise they replace Out with the kept elements in document order and
	// answer true. Skips are Warnings quoting the element's index.
	//
	// A preset needs an id and a "look" object the look reader takes.
	static bool ParsePresets(const TSharedPtr<FJsonObject>& Document, TArray<FVandrelAppearancePreset>& Out);
	// A line needs an id and a role; an element that is not an object is
	// passed over silently.
	static bool ParseCreatorStrings(const TSharedPtr<FJsonObject>& Document,
	                                TArray<FVandrelCreatorString>& Out);
};
