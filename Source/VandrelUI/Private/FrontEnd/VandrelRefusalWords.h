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
// A refused loot answer and a refused trade: every word the zone or its
// service may send has its own sentence, whatever the detail says; a word this
// build does not know is its detail as a sentence, else "That could not be
// taken." and "That trade could not be made.".
FVandrelRefusalWording Loot(FName Reason, const FString& Detail);
FText LootText(FName Reason, const FString& Detail);
FVandrelRefusalWording Vendor(FName Reason, const FString& Detail);
// The two tables, built on first use: 22 loot words and 23 vendor words.
const TMap<FName, FVandrelRefusalWording>& LootWords();
const TMap<FName, FVandrelRefusalWording>& VendorWords();
// A refused talk or quest act: the zone's eleven talk words and two of the
// services' have their own sentence, whatever the detail says; any other word
// is its detail as a sentence, else "They cannot help you with that.".
FVandrelRefusalWording Talk(FName Reason, const FString& Detail);
// The talk table, built on first use: 13 words.
const TMap<FName, FVandrelRefusalWording>& TalkWords();
// The seven words of the shared target judgement; false for any other word.
bool TargetWords(FName Reason, FVandrelRefusalWording& OutWording);
// Detail trimmed, its first a-z letter capitalised and a full stop added when
// it ends in none of ".!?"; Fallback when nothing is left.
FVandrelRefusalWording AsSentence(const FString& Detail, const FVandrelRefusalWording& Fallback);
// A word that occurs twice keeps the later wording.
TMap<FName, FVandrelRefusalWording> BuildTable(const TArray<std::pair<FName, FVandrelRefusalWording>>& Pairs);
// The same for a table of a refused act (loot, talk, vendor): the rows all of
// them share (the asker not in the world, bodiless or dead, no answer, no such
// character, a full bag) and then Pairs.
TMap<FName, FVandrelRefusalWording>
BuildActTable(const TArray<std::pair<FName, FVandrelRefusalWording>>& Pairs);
// One row of a word table: Word worded as Text, from Source.
std::pair<FName, FVandrelRefusalWording> TableRow(const TCHAR* Word, const FText& Text,
                                                  EVandrelWordingSource Source);
// Table's wording of Reason; any other word is its detail as a sentence, else
// Fallback.
FVandrelRefusalWording FromTable(const TMap<FName, FVandrelRefusalWording>& Table, FName Reason,
                                 const FString& Detail, const FText& Fallback);
} // namespace VandrelRefusalWords
