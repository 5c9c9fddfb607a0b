/*
 * Turns one talk answer into the plain data a conversation view draws: the ordered rows, the
 * opening view, the answer narrowed to one quest, and the glyphs and status words. Nothing is kept
 * between calls, so a result depends on the arguments alone. A row carries an index back into the
 * answer it was built from, and AnswerForRow takes such an index, so rows and answer must stay
 * paired.
 */
#include "VandrelTalkFrameRows.h"

#include "Math/UnrealMathUtility.h"
#include "VandrelChoiceCard.h"

namespace
{
bool Lists(const FVandrelTalkAnswer& Answer)
{
	return !Answer.bActed && Answer.Reason.IsNone();
}

FVandrelTalkRow Row(EVandrelTalkRowKind Kind, int32 Index, const FText& Words)
{
	FVandrelTalkRow Made;
	Made.Kind = Kind;
	Made.Index = Index;
	Made.Words = Words;
	return Made;
}

bool EndsSentence(const FString& Label)
{
	return Label.EndsWith(TEXT(".")) || Label.EndsWith(TEXT("!")) || Label.EndsWith(TEXT("?"));
}
} // namespace

namespace VandrelTalkFrame
{
TArray<FVandrelTalkRow> Rows(const FVandrelTalkAnswer& Answer, int32 MaxRowsAllowed)
{
	TArray<FVandrelTalkRow> Made;
	if (MaxRowsAllowed <= 0)
	{
		return Made;
	}
	if (Lists(Answer))
	{
		for (int32 Index = 0; Index < Answer.Entries.Num(); ++Index)
		{
			Made.Add(
			    Row(EVandrelTalkRowKind::Quest, Index, FText::FromString(Answer.Entries[Index].QuestName)));
		}
		if (!Answer.VendorId.IsNone())
		{
			Made.Add(Row(EVandrelTalkRowKind::Wares, -1,
			             NSLOCTEXT("Vandrel", "TalkWaresRow", "Show me your wares.")));
		}
		// The extra options are dropped from the tail, so Index still points at the same option in
		// Answer.Choice.Options when the row is clicked.
		const int32 Options = FMath::Min(Answer.Choice.Options.Num(), VandrelChoice::MaxShownOptions);
		for (int32 Index = 0; Index < Options; ++Index)
		{
			Made.Add(Row(EVandrelTalkRowKind::Choice, Index,
			             FText::FromString(Answer.Choice.Options[Index].Label)));
		}
		// Keeps one place free for Goodbye. With a maximum of 8, four quests, a counter and three
		// options make 8 rows; they are cut to 7, the last option goes, and Goodbye becomes the
		// eighth. A maximum of 1 leaves Goodbye alone.
		if (Made.Num() >= MaxRowsAllowed)
		{
			Made.SetNum(MaxRowsAllowed - 1);
		}
	}
	Made.Add(Row(EVandrelTalkRowKind::Goodbye, -1, NSLOCTEXT("Vandrel", "TalkGoodbyeRow", "Goodbye.")));
	return Made;
}

int32 HiddenOptions(const FVandrelTalkAnswer& Answer)
{
	// Choice rows that Rows cuts for lack of slots are not counted here.
	return FMath::Max(0, Answer.Choice.Options.Num() - VandrelChoice::MaxShownOptions);
}

FText QuotedLine(const FString& Line)
{
	if (Line.IsEmpty())
	{
		return FText::GetEmpty();
	}
	return FText::Format(NSLOCTEXT("Vandrel", "TalkQuoted", "\u201C{0}\u201D"), FText::FromString(Line));
}

EVandrelTalkOpening Opening(const FVandrelTalkAnswer& Answer)
{
	// Tested first, so a single quest that comes with a question or a lead line still opens on the
	// list.
	if (Answer.Choice.Options.Num() > 0 || Answer.LeadLines.Num() > 0 || Answer.bActed)
	{
		return EVandrelTalkOpening::List;
	}
	if (Answer.Entries.Num() == 1 && Answer.VendorId.IsNone())
	{
		return EVandrelTalkOpening::QuestPage;
	}
	if (Answer.Entries.IsEmpty() && !Answer.VendorId.IsNone() && Answer.Offer == EVandrelTalkOffer::None)
	{
		return EVandrelTalkOpening::Merchant;
	}
	return EVandrelTalkOpening::List;
}

FString OpeningWord(EVandrelTalkOpening Opening)
{
	switch (Opening)
	{
	case EVandrelTalkOpening::QuestPage:
		return TEXT("quest page");
	case EVandrelTalkOpening::Merchant:
		return TEXT("merchant");
	default:
		return TEXT("list");
	}
}

bool DeclineCloses(bool bOpenedFromList)
{
	return !bOpenedFromList;
}

FVandrelTalkAnswer AnswerForRow(const FVandrelTalkAnswer& Answer, int32 EntryIndex)
{
	// The page is a full copy, so the caller's answer stays as it was and can be listed again.
	FVandrelTalkAnswer Page = Answer;
	if (Answer.Entries.IsValidIndex(EntryIndex))
	{
		const FVandrelTalkEntry& Entry = Answer.Entries[EntryIndex];
		Page.QuestId = Entry.QuestId;
		Page.QuestName = Entry.QuestName;
		Page.Offer = Entry.Offer;
		Page.LineKey = Entry.LineKey;
		Page.Line = Entry.Line;
	}
	return Page;
}

FVandrelQuestMarkJudgement EntryMark(const FVandrelTalkEntry& Entry)
{
	return VandrelQuestMarks::MarkForTalkEntry(Entry);
}

EVandrelMarkInk EntryInk(const FVandrelTalkEntry& Entry)
{
	return VandrelQuestMarks::InkForTalkEntry(Entry);
}

FString EntryGlyph(const FVandrelTalkEntry& Entry)
{
	const FString Glyph = VandrelQuestMarks::Glyph(EntryMark(Entry).Mark);
	return Glyph.IsEmpty() ? FString(TEXT("!")) : Glyph;
}

FString RowGlyph(EVandrelTalkRowKind Kind)
{
	switch (Kind)
	{
	case EVandrelTalkRowKind::Wares:
		return TEXT("\u00A4");
	case EVandrelTalkRowKind::Choice:
		return TEXT("\u201C");
	case EVandrelTalkRowKind::Goodbye:
		return TEXT("\u00BB");
	default:
		return FString();
	}
}

FText ChoiceOutcomeText(const FVandrelTalkChoice& Choice, bool& bOutRefusal)
{
	// Cleared first, so a true left over from the caller does not survive the other outcomes.
	bOutRefusal = false;
	const FText Stop = EndsSentence(Choice.RecordedLabel) ? FText::GetEmpty() : FText::FromString(TEXT("."));
	const FText Label = FText::FromString(Choice.RecordedLabel);
	switch (Choice.Outcome)
	{
	case EVandrelChoiceOutcome::Chosen:
		return FText::Format(NSLOCTEXT("Vandrel", "ChoiceChosen", "You chose: {0}{1}"), Label, Stop);
	case EVandrelChoiceOutcome::AlreadyChosen:
		bOutRefusal = true;
		return FText::Format(NSLOCTEXT("Vandrel", "ChoiceAlreadyChosen", "You had already chosen: {0}{1}"),
		                     Label, Stop);
	default:
		return FText::GetEmpty();
	}
}
} // namespace VandrelTalkFrame
