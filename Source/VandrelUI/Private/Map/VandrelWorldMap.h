#pragma once

// The world map's pure rules: where a world point lands on the map picture,
// how long the scale bar is, which mark a person wears, which legend rows
// show and which journal step is a quest's next. The map panel draws with
// these and nothing else decides them. Pure.

#include "Containers/Array.h"
#include "CoreTypes.h"
#include "Internationalization/Text.h"
#include "Math/Vector2D.h"
#include "UObject/Enum.h"
#include "VandrelJournalSnapshot.h"
#include "VandrelQuestMark.h"
#include "VandrelZoneFacts.h"

// What a mark on the map stands for, in legend order: the player first, the
// six quest signs, a person's plain dot, other players last.
VANDREL_ENUM(EVandrelMapMarkKind, uint8, Player = 0, QuestTurnIn = 1, QuestAvailable = 2,
             QuestRepeatableTurnIn = 3, QuestRepeatableAvailable = 4, QuestInProgress = 5,
             QuestUnavailable = 6, Person = 7, OtherPlayer = 8);

// A scale bar: Metres 0 is no bar.
struct FVandrelScaleBar
{
	int32 Metres = 0;
	float Pixels = 0.0f;
};

// A world point on the picture, in the picture's pixels, and whether it lies
// on the picture.
struct FVandrelMapPlace
{
	FVector2D Point;
	bool bOnPicture = false;
};

namespace VandrelWorldMap
{
// The longest of 1, 2, 5, 10, 20, 25, 50, 100, 200, 250, 500, 1000, 2000,
// 2500, 5000 and 10000 metres whose bar (Width x 100 / Extent pixels a metre,
// in single precision) is not longer than Room; no bar when even a metre is,
// or when an argument is not a positive finite number.
FVandrelScaleBar ScaleBar(float ExtentUu, float PictureWidth, float Room);

// The point by the facts' projection, times the picture's size, unclamped: a
// point past the edge keeps its true place off the picture. On the picture
// when both fractions lie within -0.0001 and 1.0001. Without an extent or a
// size above 0 the middle of the picture, off it.
FVandrelMapPlace Place(const FVector2D& World, const FVandrelZoneFacts& Facts, float PictureSize);

// A person's mark: the quest signs by mark and repeatability; no mark and a
// trivial offer a plain dot.
EVandrelMapMarkKind MarkKindFor(const FVandrelQuestMarkJudgement& Judgement);

// Kinds 1 to 6 are drawn as quest glyphs.
bool IsQuestGlyph(uint8 Kind);

// Every kind 0 to 8 that occurs in Drawn, once, ascending; 9 and above never.
TArray<uint8> LegendKinds(const TArray<uint8>& Drawn);

// The legend's words for a kind; empty for 9 and above.
FText LegendText(uint8 Kind);

// The first unsatisfied step, else the last; null for a quest without steps.
const FVandrelJournalStep* NextStep(const FVandrelJournalQuest& Quest);
} // namespace VandrelWorldMap
