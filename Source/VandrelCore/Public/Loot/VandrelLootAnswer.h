#pragma once

// The zone's answer to opening a body or taking one of its rows.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Records/Record.h"
#include "UObject/Enum.h"
#include "UObject/NameTypes.h"
#include "VandrelCraftProduced.h"
#include "VandrelCreature.h"

enum class EVandrelLootAct : uint8
{
	Open = 0,
	Take = 1,
};
VANDREL_ENUM_NAMES(EVandrelLootAct, Open, Take);

enum class EVandrelLootRowState : uint8
{
	Rolling = 0, // the roll is still being drawn; nothing to take yet
	Ready = 1,   // the only state that can be taken
	Taking = 2,
	Taken = 3,
};
VANDREL_ENUM_NAMES(EVandrelLootRowState, Rolling, Ready, Taking, Taken);

// One row on a body. A Ready row whose roll id is 0 is never sent: a take names
// a roll of at least 1.
struct FVandrelLootRow
{
	int64 RollId = 0; // the loot roll at the economy service
	FName ItemId;
	int32 Quantity = 0;
	EVandrelLootRowState State = EVandrelLootRowState::Rolling;

	VANDREL_RECORD(FVandrelLootRow, RollId, ItemId, Quantity, State);
};

struct FVandrelLootAnswer
{
	int32 Attempt = 0;
	EVandrelLootAct Act = EVandrelLootAct::Open;
	AVandrelCreature* Corpse = nullptr;
	FName CreatureId;
	int64 RollId = 0; // 0 when the act names none
	FName ItemId;
	int32 Quantity = 0;
	int64 MutationId = 0;
	TArray<FVandrelCraftProduced> Produced;
	bool bReplayed = false;
	TArray<FVandrelLootRow> Rows; // the rows on the body after the act
	int32 SecondsLeft = 0;        // before the body closes and forfeits its untaken rows
	FName Reason;
	FString Detail;

	// A fresh answer with only these six fields set and the body's creature id
	// (None without a body): no rows, nothing taken.
	static FVandrelLootAnswer Refusal(EVandrelLootAct Act, AVandrelCreature* Corpse, int32 Attempt,
	                                  int64 RollId, FName Reason, const FString& Detail);

	VANDREL_RECORD(FVandrelLootAnswer, Attempt, Act, Corpse, CreatureId, RollId, ItemId, Quantity, MutationId,
	               Produced, bReplayed, Rows, SecondsLeft, Reason, Detail);
};
