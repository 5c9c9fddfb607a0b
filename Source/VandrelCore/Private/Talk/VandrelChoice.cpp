/*
 * Works out which choice a person still has to put to a character, what they say about choices
 * already made, and how a pressed option is judged. PendingChoice takes the first unrecorded
 * choice in the order set by ChoicesOfNpc, and LeadFromRecords matches recorded options to the
 * person's lines through OptionLineKey. JudgeReason gives the first reason to refuse, ActKey
 * builds a repeatable key for the act, and the two lists at the end hold reason words.
 */
#include "VandrelChoice.h"

#include "Misc/SecureHash.h"
#include "VandrelIds.h"
#include "VandrelReasonWords.h"

namespace VandrelChoice
{
TArray<const FVandrelChoiceDefinition*> ChoicesOfNpc(const TMap<FName, FVandrelChoiceDefinition>& Choices,
                                                     FName NpcId)
{
	TArray<const FVandrelChoiceDefinition*> Asked;
	if (NpcId.IsNone())
	{
		return Asked;
	}
	for (const auto& Pair : Choices)
	{
		if (Pair.Value.NpcId == NpcId)
		{
			Asked.Add(&Pair.Value);
		}
	}
	// Id breaks ties in SortOrder, so the result does not depend on the map's order. The pointers
	// lead into Choices and hold only while that map is left unchanged.
	Asked.Sort([](const FVandrelChoiceDefinition& A, const FVandrelChoiceDefinition& B)
	           { return A.SortOrder != B.SortOrder ? A.SortOrder < B.SortOrder : A.Id.Compare(B.Id) < 0; });
	return Asked;
}

const FVandrelChoiceDefinition* PendingChoice(const TMap<FName, FVandrelChoiceDefinition>& Choices,
                                              FName NpcId, const FVandrelChoiceRecords& Records)
{
	// Unread records must not pass for empty ones, or a choice already made could be asked again.
	if (!Records.bRead)
	{
		return nullptr;
	}
	for (const FVandrelChoiceDefinition* Choice : ChoicesOfNpc(Choices, NpcId))
	{
		// A choice without options is passed over, so it cannot block the ones after it.
		if (Choice->Options.Num() > 0 && Records.Find(Choice->Id) == nullptr)
		{
			return Choice;
		}
	}
	return nullptr;
}

FName OptionLineKey(FName OptionId)
{
	return FName(TEXT("choice:") + OptionId.ToString());
}

// Texts follow the order of the records and, within one record, SortOrder, with ties kept in the
// person's own line order. The key returned belongs to the first record that has lines, or is
// none.
FName LeadFromRecords(const FVandrelNpcDefinition& Npc, const FVandrelChoiceRecords& Records,
                      TArray<FString>& OutLines)
{
	OutLines.Reset();
	FName LeadKey;
	for (const FVandrelChoiceRecord& Record : Records.Records)
	{
		if (Record.OptionId.IsNone())
		{
			continue;
		}
		const FName Key = OptionLineKey(Record.OptionId);
		TArray<const FVandrelNpcLine*> Lines;
		for (const FVandrelNpcLine& Line : Npc.Lines)
		{
			if (Line.Key == Key)
			{
				Lines.Add(&Line);
			}
		}
		if (Lines.Num() == 0)
		{
			continue;
		}
		Lines.StableSort([](const FVandrelNpcLine& A, const FVandrelNpcLine& B)
		                 { return A.SortOrder < B.SortOrder; });
		for (const FVandrelNpcLine* Line : Lines)
		{
			OutLines.Add(Line->Text);
		}
		if (LeadKey.IsNone())
		{
			LeadKey = Key;
		}
	}
	return LeadKey;
}

bool AreSlugsAcceptable(FName NpcId, FName ChoiceId, FName OptionId)
{
	return VandrelIds::IsShortName(NpcId) && VandrelIds::IsShortName(ChoiceId) &&
	       VandrelIds::IsShortName(OptionId);
}

// The order matters: Held is consulted only once the records are known to be read. An empty name
// means no reason to refuse.
FName JudgeReason(bool bChoiceInContent, bool bPressedPersonAsks, bool bOptionOfChoice, bool bRecordsRead,
                  EVandrelChoiceOutcome Held)
{
	if (!bChoiceInContent || !bPressedPersonAsks)
	{
		return FName(TEXT("no_choice"));
	}
	if (!bOptionOfChoice)
	{
		return FName(TEXT("no_option"));
	}
	if (!bRecordsRead)
	{
		return FName(TEXT("record_unread"));
	}
	if (Held == EVandrelChoiceOutcome::AlreadyChosen)
	{
		return FName(TEXT("choice_already_made"));
	}
	return FName();
}

FString ActKey(const FString& CharacterId, FName ChoiceId, FName OptionId)
{
	// Lowercasing gives ids that differ only in case the same key, and the bars keep the fields
	// apart, so ab|c and a|bc differ. The result is choice- followed by 40 hex digits of SHA-1.
	const FString Joined = FString::Printf(TEXT("%s|%s|%s"), *CharacterId.ToLower(),
	                                       *ChoiceId.ToString().ToLower(), *OptionId.ToString().ToLower());
	const std::string Bytes = Joined.ToUtf8();
	return TEXT("choice-") + FSHA1::HashBuffer(Bytes.data(), Bytes.size()).ToLowerString();
}

TArray<FName> ZoneReasons()
{
	// The first four are the words JudgeReason returns and are spelled out in both places, so
	// change them together.
	return {
	    FName(TEXT("no_choice")),           FName(TEXT("no_option")),
	    FName(TEXT("record_unread")),       FName(TEXT("choice_already_made")),
	    FName(VandrelReasonWords::NotSent), FName(VandrelReasonWords::Unanswered),
	};
}

TArray<FName> ServiceReasons()
{
	return {
	    FName(VandrelReasonWords::NoSuchCharacter),
	    FName(TEXT("no_such_choice")),
	    FName(TEXT("no_such_option")),
	    FName(TEXT("choice_already_made")),
	};
}
} // namespace VandrelChoice
