/*
 * Turns JSON from the catalogue, a ticket redemption's answer and character rows into typed
 * appearance data, keeping nothing between calls. The two list readers gather kept rows in a local
 * array and hand it over in one move at the end. The admission pair shares one reader, the text
 * form only adding the parse in front of it. For a character row the work is split in two: the
 * look comes first, and the revision and confirmation time are then written onto the summary.
 */
#include "VandrelAppearanceClient.h"

#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "UObject/ClassBuilder.h"
#include "VandrelCatalogueFields.h"
#include "VandrelCharacterSummary.h"
#include "VandrelContentRead.h"
#include "VandrelJsonField.h"
#include "VandrelLookDocument.h"
#include "VandrelNetLog.h"

#include <cmath>
#include <utility>

IMPLEMENT_VANDREL_CLASS(UVandrelAppearanceClient, VandrelNet) {}

bool UVandrelAppearanceClient::ParsePresets(const TSharedPtr<FJsonObject>& Document,
                                            TArray<FVandrelAppearancePreset>& Out)
{
	const VandrelContentRead::FJsonArray* Array =
	    VandrelContentRead::FindArray(Document, TEXT("appearance_presets"));
	if (Array == nullptr)
	{
		return false;
	}
	TArray<FVandrelAppearancePreset> Presets;
	for (int32 Index = 0; Index < Array->Num(); ++Index)
	{
		const FJsonObject* Row = VandrelContentRead::AsObject((*Array)[Index]);
		if (Row == nullptr)
		{
			UE_LOG(LogVandrelNet, Warning,
			       TEXT("catalogue: appearance_presets[%d] is not an object and was skipped"), Index);
			continue;
		}
		FVandrelAppearancePreset Preset;
		Preset.Id = VandrelJson::ReadText(*Row, TEXT("id"));
		Preset.PeopleId = VandrelJson::ReadText(*Row, TEXT("people_id"));
		Preset.BaseBody = VandrelJson::ReadText(*Row, TEXT("base_body"));
		Preset.Name = VandrelJson::ReadText(*Row, TEXT("name"));
		Preset.PortraitRef = VandrelJson::ReadText(*Row, TEXT("portrait_ref"));
		Preset.SortOrder = VandrelJson::ReadSortOrder(*Row, TEXT("sort_order"));
		FString Error;
		// The id is tested first, so a row without one never reaches the look reader and Error
		// stays empty. The warning below relies on that to say "no id" instead of quoting a look
		// problem.
		if (!Preset.Id.IsEmpty() && VandrelJson::ReadLookObject(*Row, TEXT("look"), Preset.Look, Error))
		{
			Presets.Add(std::move(Preset));
			continue;
		}
		UE_LOG(LogVandrelNet, Warning, TEXT("catalogue: appearance_presets[%d] (%s) was skipped: %s"), Index,
		       Preset.Id.IsEmpty() ? TEXT("no id") : *Preset.Id, Error.IsEmpty() ? TEXT("no id") : *Error);
	}
	Out = std::move(Presets);
	return true;
}

bool UVandrelAppearanceClient::ParseCreatorStrings(const TSharedPtr<FJsonObject>& Document,
                                                   TArray<FVandrelCreatorString>& Out)
{
	const VandrelContentRead::FJsonArray* Array =
	    VandrelContentRead::FindArray(Document, TEXT("creator_strings"));
	if (Array == nullptr)
	{
		return false;
	}
	TArray<FVandrelCreatorString> Lines;
	VandrelContentRead::ForEachObject(
	    *Array,
	    [&](int32 Index, const FJsonObject& Row)
	    {
		    FVandrelCreatorString Line;
		    Line.Id = VandrelJson::ReadText(Row, TEXT("id"));
		    Line.FactionId = VandrelJson::ReadText(Row, TEXT("faction_id"));
		    Line.PeopleId = VandrelJson::ReadText(Row, TEXT("people_id"));
		    Line.Role = VandrelJson::ReadText(Row, TEXT("role"));
		    Line.Text = VandrelJson::ReadText(Row, TEXT("text"));
		    Line.SortOrder = VandrelJson::ReadSortOrder(Row, TEXT("sort_order"));
		    if (Line.Id.IsEmpty() || Line.Role.IsEmpty())
		    {
			    UE_LOG(LogVandrelNet, Warning,
			           TEXT("catalogue: creator_strings[%d] names no id or no role and was skipped"), Index);
			    // Ends this element only: the lambda returns nothing that could stop the walk.
			    return;
		    }
		    Lines.Add(std::move(Line));
	    });
	Out = std::move(Lines);
	return true;
}

EVandrelAppearanceState UVandrelAppearanceClient::ParseAdmissionLook(const FJsonObject& Answer,
                                                                     FVandrelAdmission& Admission)
{
	FVandrelLook Read;
	FString Problem;
	const EVandrelAppearanceState State =
	    VandrelLook::ReadAppearanceField(Answer, TEXT("appearance"), Read, Problem);
	int32 Revision = 0;
	// The outcome of the read travels beside the number, so FromAppearance can tell a revision
	// sent as 0 from one that did not read and left the 0 set above.
	const EVandrelWholeNumberRead RevisionRead =
	    VandrelJson::ReadWholeNumber(Answer, TEXT("appearance_revision"), Revision);
	Admission.Look = FVandrelLook::FromAppearance(State, Read, RevisionRead, Revision);
	Admission.AppearanceState = State;
	Admission.AppearanceProblem = State == EVandrelAppearanceState::Unreadable ? Problem : FString();
	return State;
}

EVandrelAppearanceState UVandrelAppearanceClient::ParseAdmissionLookText(const FString& Text,
                                                                         FVandrelAdmission& Admission)
{
	TSharedPtr<FJsonObject> Answer;
	// The second test guards the dereference below against a parse that succeeds without yielding
	// an object.
	if (FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Text), Answer) && Answer)
	{
		return ParseAdmissionLook(*Answer, Admission);
	}
	// ParseAdmissionLook does not run on this path, so its three fields are reset here; otherwise
	// a reused Admission would keep the look of an earlier answer.
	Admission.Look = FVandrelLook();
	Admission.AppearanceProblem.Empty();
	Admission.AppearanceState = EVandrelAppearanceState::NoField;
	return EVandrelAppearanceState::NoField;
}

// Answers 0 when there is no look to read, 1 when OutLook holds one and 2 when the field is there
// but cannot be used. For example, {"appearance":null} gives 0 with no error, while
// {"appearance":[]} gives 2 and "appearance is not an object". OutLook is empty for both 0 and 2.
uint8 UVandrelAppearanceClient::ParseLook(const TSharedPtr<FJsonObject>& Row, FVandrelLook& OutLook,
                                          FString& OutError)
{
	OutLook = FVandrelLook();
	OutError.Empty();
	if (!Row.IsValid())
	{
		return 0;
	}
	const TSharedPtr<FJsonValue> Value = Row->TryGetField(TEXT("appearance"));
	if (!Value.IsValid() || Value->IsNull())
	{
		return 0;
	}
	const TSharedPtr<FJsonObject>* Object = nullptr;
	if (Value->Type != EJson::Object || !Value->TryGetObject(Object) || Object == nullptr ||
	    !Object->IsValid())
	{
		OutError = TEXT("appearance is not an object");
		return 2;
	}
	// Read into a local, so a look that fails halfway leaves OutLook empty.
	FVandrelLook Read;
	if (!VandrelLook::ReadObject(**Object, Read, OutError))
	{
		return 2;
	}
	OutLook = std::move(Read);
	return 1;
}

// Run this after the look has been stored in Summary: ParseLook resets the whole look it is given,
// which would lose the revision set here. A missing or non-finite revision leaves Look.Revision as
// it was.
void UVandrelAppearanceClient::ParseLookRevision(const TSharedPtr<FJsonObject>& Row,
                                                 FVandrelCharacterSummary& Summary)
{
	Summary.bLookConfirmKnown = false;
	Summary.LookConfirmedAt.Empty();
	if (!Row.IsValid())
	{
		return;
	}
	double Revision = 0.0;
	if (Row->TryGetNumberField(TEXT("appearance_revision"), Revision) && std::isfinite(Revision))
	{
		// The fraction is cut toward zero before narrowing, so 7.9 is stored as 7.
		Summary.Look.Revision = VandrelContentRead::SaturateToInt32(std::trunc(Revision));
	}
	const TSharedPtr<FJsonValue> Confirmed = Row->TryGetField(TEXT("appearance_confirmed_at"));
	// Presence alone makes the confirmation known. A null member therefore means known with an
	// empty time, and a missing member means not known.
	if (Confirmed.IsValid())
	{
		Summary.bLookConfirmKnown = true;
		if (!Confirmed->IsNull())
		{
			Confirmed->TryGetString(Summary.LookConfirmedAt);
		}
	}
}
