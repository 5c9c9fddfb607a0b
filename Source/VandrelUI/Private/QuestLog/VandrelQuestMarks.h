#pragma once

// The sign a window draws for a person's quest mark: the glyph, its ink and
// the ink's colour, the trivial level gap read from the content, and the
// judgements the plates, the talk rows, the map and the display ask for. Every
// window turns a judgement into a sign through these, so the same person never
// wears two signs. Game thread only.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Math/Color.h"
#include "UObject/Enum.h"
#include "UObject/NameTypes.h"
#include "VandrelQuestMark.h"

class UObject;
struct FVandrelTalkEntry;

// The ink of a mark. The talk frame's row pictures follow the same numbers:
// Grey is the dark grey of a quest in hand, Silver the light grey of a quest
// held back by level.
VANDREL_ENUM(EVandrelMarkInk, uint8, None = 0, Gold = 1, Grey = 2, Silver = 3, Blue = 4);

namespace VandrelQuestMarks
{
// "!" for Available and Unavailable, "?" for InProgress and ReadyToTurnIn,
// empty for None, Trivial and any other value.
FString Glyph(EVandrelQuestMark Mark);

// Gold for an offer and a turn-in (Blue when repeatable), Grey for a quest in
// hand, Silver for one out of level, None for no sign.
EVandrelMarkInk InkFor(const FVandrelQuestMarkJudgement& Judgement);

// The linear colour of an ink; transparent for None and any other value.
FLinearColor InkColour(EVandrelMarkInk Ink);

// The whole part of a balance value above 0 (2.9 gives 2, 0.5 gives 0); 0 for
// 0, a negative value or NaN, which turns trivial marks off.
int32 GapFromBalance(double Value);

// The content's quest_trivial_level_gap through GapFromBalance, read from the
// content client of the context's world's game instance; 0 without a world, a
// game instance, a content client or the row.
int32 TrivialLevelGap(const UObject* WorldContext);

// The mark over NpcId for the local player: every quest of the held bundle
// judged against the journal and level of the world's first player
// controller's player state, with the content's trivial gap. The none
// judgement without a world, a content client, a bundle (version 0 or below)
// or a player state of the game's class.
FVandrelQuestMarkJudgement MarkForNpc(const UObject* WorldContext, FName NpcId);

// The mark of a talk row: an Accept offer is Available (Trivial when the row
// says so), a TurnIn ReadyToTurnIn, both with the row's bRepeatable; a quest in
// hand (None or any other offer) is InProgress, never repeatable.
FVandrelQuestMarkJudgement MarkForTalkEntry(const FVandrelTalkEntry& Entry);

// The ink of a talk row's mark picture: a trivial offer and a quest in hand
// Grey, an offer or a turn-in Blue when repeatable and Gold otherwise. Unlike
// InkFor, a trivial offer still shows in the talk list, so it has an ink.
EVandrelMarkInk InkForTalkEntry(const FVandrelTalkEntry& Entry);
} // namespace VandrelQuestMarks
