#pragma once

// The appearance client: the character creator's way to character-service's
// appearance catalogue and look confirmation. What stands of it so far are the
// two readers of the creation catalogue's creator lists and the reader of an
// admission's look, none of which holds state.

#include "Containers/Array.h"
#include "CoreTypes.h"
#include "Dom/JsonObject.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "Templates/SharedPointer.h"
#include "VandrelAdmission.h"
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

	// The look of a ticket redemption's answer: "appearance" through the look
	// reader and "appearance_revision" as a whole number. Admission's Look is
	// replaced whole (values only when the field was Present, the revision only
	// when it read as a whole number), AppearanceState is the field's state and
	// AppearanceProblem the reader's sentence for Unreadable (empty otherwise).
	static EVandrelAppearanceState ParseAdmissionLook(const FJsonObject& Answer,
	                                                  FVandrelAdmission& Admission);
	// The same from answer text: text that is not a JSON object leaves an empty
	// look, an empty problem and NoField.
	static EVandrelAppearanceState ParseAdmissionLookText(const FString& Text, FVandrelAdmission& Admission);
};
