#pragma once

// What the conversation frame lists for one talk answer and where it opens:
// the numbered rows (quests, the counter, a question's options, Goodbye), the
// mark of a quest row, the quoted line, the opening view and where DECLINE or
// CANCEL leads. The frame, the heads-up display's talk card and the previews
// word a conversation alike through these. Pure; game thread only.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Internationalization/Text.h"
#include "UObject/Enum.h"
#include "VandrelQuestMark.h"
#include "VandrelQuestMarks.h"
#include "VandrelTalkAnswer.h"

VANDREL_ENUM(EVandrelTalkRowKind, uint8, Quest = 0, Wares = 1, Choice = 2, Goodbye = 3);

// The view a fresh answer opens on.
VANDREL_ENUM(EVandrelTalkOpening, uint8, List = 0, QuestPage = 1, Merchant = 2);

struct FVandrelTalkRow
{
	EVandrelTalkRowKind Kind = EVandrelTalkRowKind::Goodbye;
	// The entry's index in the answer's Entries for a quest row, the option's
	// index in the answer's choice for a choice row, -1 otherwise.
	int32 Index = -1;
	FText Words;
};

namespace VandrelTalkFrame
{
// The most rows the frame has slots for; Goodbye is always the last of them.
constexpr int32 MaxRows = 8;

// One quest row per entry in the zone's order, a wares row when the answer
// names a counter, a choice row for each of the first three options, cut to
// MaxRowsAllowed - 1 when that many or more, then Goodbye. An acted or refused
// answer lists Goodbye alone; a maximum of 0 or less lists nothing.
TArray<FVandrelTalkRow> Rows(const FVandrelTalkAnswer& Answer, int32 MaxRowsAllowed);

// How many of the answer's options the list leaves out (beyond the three it draws).
int32 HiddenOptions(const FVandrelTalkAnswer& Answer);

// The line between U+201C and U+201D; empty text for an empty line.
FText QuotedLine(const FString& Line);

// A question, a lead line or an act's answer: the list; exactly one entry and
// no counter: that quest's page; no entry, a counter and no offer: the
// merchant; anything else the list.
EVandrelTalkOpening Opening(const FVandrelTalkAnswer& Answer);

// "list", "quest page", "merchant": the word the frame logs.
FString OpeningWord(EVandrelTalkOpening Opening);

// True when the page was opened at once, so DECLINE or CANCEL closes the
// frame; a page opened from the list goes back to it.
bool DeclineCloses(bool bOpenedFromList);

// The answer with the entry's quest id, name, offer, line key and line; the
// person and everything else kept. An index outside Entries changes nothing.
FVandrelTalkAnswer AnswerForRow(const FVandrelTalkAnswer& Answer, int32 EntryIndex);

// A quest row's mark and ink, through the shared quest-mark rules.
FVandrelQuestMarkJudgement EntryMark(const FVandrelTalkEntry& Entry);
EVandrelMarkInk EntryInk(const FVandrelTalkEntry& Entry);

// The glyph a quest row shows: the mark's glyph, "!" where the mark has none
// (a trivial offer still shows in the list).
FString EntryGlyph(const FVandrelTalkEntry& Entry);

// The glyph of a row of another kind: U+00A4 for wares, U+201C for a choice,
// U+00BB for Goodbye; empty for a quest row, whose glyph is its mark.
FString RowGlyph(EVandrelTalkRowKind Kind);

// The status line a choice's recorded outcome puts up: "You chose: {0}{1}"
// for a newly recorded option, "You had already chosen: {0}{1}" (a refusal,
// bOutRefusal set) for one recorded before, {1} a full stop unless the label
// already ends in ".", "!" or "?"; empty text for no outcome.
FText ChoiceOutcomeText(const FVandrelTalkChoice& Choice, bool& bOutRefusal);
} // namespace VandrelTalkFrame
