/*
 * Reads a character's recorded choices from an answer body, skipping unusable rows and keeping the
 * rest. The read flag separates an answer without records from one that could not be read.
 */
#include "VandrelRecordedChoices.h"

#include "VandrelAnswerJson.h"

namespace VandrelChoice
{
void ReadRecords(const FString& Body, FVandrelChoiceRecords& Out)
{
	// Clears what an earlier read left, so a body that fails below gives no old records.
	Out = FVandrelChoiceRecords();
	const TSharedPtr<FJsonObject> Document = VandrelAnswerJson::ParseObject(Body);
	if (!Document.IsValid())
	{
		return;
	}
	const TSharedPtr<FJsonValue> Choices = Document->TryGetField(TEXT("choices"));
	const TArray<TSharedPtr<FJsonValue>>* Elements = nullptr;
	if (!Choices.IsValid() || Choices->Type != EJson::Array || !Choices->TryGetArray(Elements) ||
	    Elements == nullptr)
	{
		return;
	}
	// Set before the rows are looked at: {"choices":[]} counts as read, with no records.
	Out.bRead = true;
	for (const TSharedPtr<FJsonValue>& Element : *Elements)
	{
		if (!Element.IsValid() || Element->Type != EJson::Object)
		{
			continue;
		}
		const TSharedRef<FJsonObject> Row = VandrelAnswerJson::ElementAsObject(Element);
		FString Choice;
		FString Option;
		// Both ids are needed; a numeric id such as 7 is accepted as "7".
		if (!VandrelAnswerJson::ReadNonEmptyText(*Row, TEXT("choice_id"), Choice) ||
		    !VandrelAnswerJson::ReadNonEmptyText(*Row, TEXT("option_id"), Option))
		{
			continue;
		}
		FVandrelChoiceRecord Record;
		Record.ChoiceId = FName(Choice);
		Record.OptionId = FName(Option);
		// The time is optional: without it the record is kept and ChosenAt stays at its default.
		VandrelAnswerJson::ReadText(*Row, TEXT("chosen_at"), Record.ChosenAt);
		// A service that names one choice twice leaves its last record.
		Out.Upsert(Record);
	}
}
} // namespace VandrelChoice
