#pragma once

// The player's sentence for a refusal word, one table per feature: basic
// attacks (swing), casts, chat, crafting and gathering, with the shared entries
// and the sentence rule the loot, talk and vendor tables use. A table also says
// when a refusal is never drawn because the interface shows it another way (the
// cooldown swipe, the cast bar, a craft the player cancelled). Words compare as
// names: case does not matter. Pure functions; game thread only.

#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Containers/UnrealString.h"
#include "Internationalization/Text.h"
#include "UObject/Enum.h"
#include "UObject/NameTypes.h"

#include <utility>

// Where a wording's sentence comes from: the genre's stock words as players
// know them, a stock sentence recalled for a word of ours, or the game's own.
VANDREL_ENUM(EVandrelWordingSource, uint8, KolLive = 0, KolRecalled = 3, Own = 4);

struct FVandrelRefusalWording
{
	// The sentence; empty only for never-drawn chat refusals.
	FText Text;
	// Logged by the caller, never put on the errors frame.
	bool bNeverDrawn = false;
	EVandrelWordingSource Source = EVandrelWordingSource::Own;
};

namespace VandrelRefusalWords
{
FVandrelRefusalWording Swing(FName Reason);
FVandrelRefusalWording Cast(FName Reason);
// Target is the whisper target of the refused line; Detail the answer's own sentence.
FVandrelRefusalWording Chat(FName Reason, const FString& Target, const FString& Detail);
// Station is the station's display name as it reaches the craft answer (may be empty).
FVandrelRefusalWording Craft(FName Reason, const FString& Station);
FVandrelRefusalWording Gather(FName Reason);
// A refused wear or take-off, the same sentences for both. RequiredLevel is
// the answer's: above 0 it is named in the under-level sentence. Every word
// the zone or the equip service may send has its sentence; a word this build
// does not know reads "That item can't be equipped right now.".
FVandrelRefusalWording Equip(FName Reason, int32 RequiredLevel);
// A refused loot answer and a refused trade. Until their windows bring their
// tables, every word is worded from the answer's detail, else "That could not
// be taken." and "That trade could not be made.".
FVandrelRefusalWording Loot(FName Reason, const FString& Detail);
FText LootText(FName Reason, const FString& Detail);
FVandrelRefusalWording Vendor(FName Reason, const FString& Detail);
// A refused talk: every word the zone answers a talk with, and two of the
// services', has its sentence; another word is worded from Detail, else "They
// cannot help you with that.". The word itself is never shown.
FVandrelRefusalWording Talk(FName Reason, const FString& Detail);
// The seven words of the shared target judgement; false for any other word.
bool TargetWords(FName Reason, FVandrelRefusalWording& OutWording);
// Detail trimmed, its first a-z letter capitalised and a full stop added when
// it ends in none of ".!?"; Fallback when nothing is left.
FVandrelRefusalWording AsSentence(const FString& Detail, const FVandrelRefusalWording& Fallback);
// A word that occurs twice keeps the later wording.
TMap<FName, FVandrelRefusalWording> BuildTable(const TArray<std::pair<FName, FVandrelRefusalWording>>& Pairs);
} // namespace VandrelRefusalWords
