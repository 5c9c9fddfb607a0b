/*
 * Parses the body, finds the array and folds its rows into Out one by one, keyed by choice. The
 * read flag is set before the loop, so an array with no usable row still counts as read.
 */
#include "VandrelRecordedChoices.h"

#include "VandrelZoneJson.h"

namespace VandrelChoice
{
void ReadRecords(const FString& Body, FVandrelChoiceRecords& Out)
{
	Out = FVandrelChoiceRecords();
	const TSharedPtr<FJsonObject> Document = VandrelNet::ParseJsonObject(Body);
	if (!Document.IsValid())
	{
		return;
	}
	const TArray<TSharedPtr<FJsonValue>>* Elements = VandrelNet::ReadArrayField(*Document, TEXT("choices"));
	if (Elements == nullptr)
	{
		return;
	}
	Out.bRead = true;
	for (const TSharedPtr<FJsonValue>& Element : *Elements)
	{
		if (!VandrelNet::IsObjectElement(Element))
		{
			continue;
		}
		const TSharedPtr<FJsonObject> Row = VandrelNet::ElementAsObject(Element);
		FString Choice;
		FString Option;
		if (!VandrelNet::ReadNonEmptyTextField(*Row, TEXT("choice_id"), Choice) ||
		    !VandrelNet::ReadNonEmptyTextField(*Row, TEXT("option_id"), Option))
		{
			continue;
		}
		// Rows (c1, a), (c1, "") and (c1, b) leave c1 with b: the second was skipped above and the
		// third replaces the first. A missing chosen_at does not cost the row.
		FVandrelChoiceRecord Record;
		Record.ChoiceId = FName(Choice);
		Record.OptionId = FName(Option);
		VandrelNet::ReadTextField(*Row, TEXT("chosen_at"), Record.ChosenAt);
		// A service that names one choice twice leaves its last record.
		Out.Upsert(Record);
	}
}
} // namespace VandrelChoice
