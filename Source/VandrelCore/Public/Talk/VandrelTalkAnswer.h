#pragma once

// The zone's answer to talking to a person, accepting or turning in a quest, or
// answering a choice.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Records/Record.h"
#include "UObject/Enum.h"
#include "UObject/NameTypes.h"
#include "VandrelChoiceOption.h"

enum class EVandrelTalkAct : uint8
{
	Accept = 0,
	TurnIn = 1,
};
VANDREL_ENUM_NAMES(EVandrelTalkAct, Accept, TurnIn);

enum class EVandrelTalkOffer : uint8
{
	None = 0,
	Accept = 1,
	TurnIn = 2,
};
VANDREL_ENUM_NAMES(EVandrelTalkOffer, None, Accept, TurnIn);

enum class EVandrelChoiceOutcome : uint8
{
	None = 0,          // no option stands recorded by this answer
	Chosen = 1,        // this answer recorded the option
	AlreadyChosen = 2, // an option had been recorded earlier
};
VANDREL_ENUM_NAMES(EVandrelChoiceOutcome, None, Chosen, AlreadyChosen);

// One talk row: a quest the person offers, waits for or has in hand.
struct FVandrelTalkEntry
{
	FName QuestId;
	FString QuestName;
	EVandrelTalkOffer Offer = EVandrelTalkOffer::None;
	bool bRepeatable = false;
	bool bTrivial = false; // far enough below the player's level
	FName LineKey;
	FString Line;

	VANDREL_RECORD(FVandrelTalkEntry, QuestId, QuestName, Offer, bRepeatable, bTrivial, LineKey, Line);
};

// A choice put to the player.
struct FVandrelTalkChoice
{
	FName ChoiceId; // None when the person puts none
	FString Prompt;
	TArray<FVandrelChoiceOption> Options;
	EVandrelChoiceOutcome Outcome = EVandrelChoiceOutcome::None;
	FName RecordedOptionId;
	FString RecordedLabel;

	VANDREL_RECORD(FVandrelTalkChoice, ChoiceId, Prompt, Options, Outcome, RecordedOptionId, RecordedLabel);
};

struct FVandrelTalkAnswer
{
	int32 Attempt = 0;
	FName NpcId;
	FString Name;
	FName LineKey; // "greeting", or offer/progress/complete/too_low joined to the quest id by a colon
	FString Line;
	FName QuestId;
	FString QuestName;
	EVandrelTalkOffer Offer = EVandrelTalkOffer::None;
	bool bActed = false; // the asked accept or turn-in was carried out
	int32 Experience = 0;
	int64 CopperOwed = 0; // paid by a later settlement
	FName VendorId;
	FName Reason;
	FString Detail;
	FName LeadKey;
	TArray<FString> LeadLines;
	FVandrelTalkChoice Choice;
	FString Farewell;
	TArray<FVandrelTalkEntry> Entries;

	VANDREL_RECORD(FVandrelTalkAnswer, Attempt, NpcId, Name, LineKey, Line, QuestId, QuestName, Offer, bActed,
	               Experience, CopperOwed, VendorId, Reason, Detail, LeadKey, LeadLines, Choice, Farewell,
	               Entries);
};
