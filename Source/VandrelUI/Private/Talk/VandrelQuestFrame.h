#pragma once

// What a quest page of the conversation frame shows: which page an answer
// opens (the offer's detail, the progress of a quest in hand, the reward of a
// quest ready to hand in, the completed view), its two buttons, the steps it
// lists and the money and experience it prints. The frame and the heads-up
// display's talk card name a page alike through these. Pure; game thread only.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Internationalization/Text.h"
#include "UObject/Enum.h"
#include "VandrelJournalSnapshot.h"
#include "VandrelQuestDefinition.h"
#include "VandrelTalkAnswer.h"

VANDREL_ENUM(EVandrelQuestFramePage, uint8, None = 0, Detail = 1, Progress = 2, Reward = 3, Completed = 4);

// An amount of copper as its coins: 100 copper to a silver, 100 silver to a gold.
struct FVandrelMoneySplit
{
	int64 Gold = 0;
	int64 Silver = 0;
	int64 Copper = 0;
};

namespace VandrelQuestFrame
{
// None for a refusal or an answer with no quest; for an act's answer Completed
// on the quest's complete line and None otherwise; None while the card asks a
// question (it holds the quest back); then Detail for an Accept offer, Reward
// for a TurnIn, Progress on the quest's progress line, else None.
EVandrelQuestFramePage PageFor(const FVandrelTalkAnswer& Answer, bool bCardHasQuestion);

// PageFor with the question the answer's own card asks.
EVandrelQuestFramePage CardPage(const FVandrelTalkAnswer& Answer);

// "none", "detail", "progress", "reward", "completed": the page's log word.
FString PageName(EVandrelQuestFramePage Page);

// Every step's text of the definition, trimmed, in order; a blank step gives
// no line.
TArray<FString> StepLines(const FVandrelQuestDefinition& Quest);

// "{text} ({current}/{required})" for every unmet step, leaving out deliver
// steps and a talk step that ends the quest (the hand-in does those); a
// negative count reads 0, a requirement below 1 reads 1, numbers grouped.
TArray<FText> UnmetStepLines(const FVandrelJournalQuest& Quest);

// The primary button's caption: "ACCEPT", "CONTINUE", "COMPLETE QUEST", or
// empty on a page without one.
FText AcceptLabel(EVandrelQuestFramePage Page);
// The secondary's: "DECLINE" on the detail page, "CANCEL" on the progress and
// reward pages, empty otherwise.
FText DeclineLabel(EVandrelQuestFramePage Page);

// The button table the frame draws from. CONTINUE is drawn but cannot be
// pressed: a quest in hand has nothing to send until it is ready.
bool IsPrimaryDrawn(EVandrelQuestFramePage Page);
bool IsPrimaryPressable(EVandrelQuestFramePage Page);
bool IsDeclineBesidePrimary(EVandrelQuestFramePage Page);
bool IsSecondaryDrawn(EVandrelQuestFramePage Page);

// Gold, silver and copper of an amount (integer division).
FVandrelMoneySplit SplitMoney(int64 Copper);

// "1g 23s 45c", each coin above 0 in that order with its number grouped;
// "0c" for nothing; empty for a negative amount.
FText MoneyText(int64 Copper);

// "Experience: 1,234,567"; empty below 1.
FText ExperienceText(int64 Experience);

// The quest pays experience, copper or at least one item.
bool HasRewards(const FVandrelQuestDefinition& Quest);

// "Quest accepted: {0}" and "{0} completed." with the quest's name.
FText AcceptedText(const FString& QuestName);
FText CompletedText(const FString& QuestName);
} // namespace VandrelQuestFrame
