#pragma once

// What the loot client hands its caller (the zone's loot keeper) for each of
// its four calls, and the verdicts the keeper draws from them
// (VandrelLootJudgement.h).

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Delegates/Delegate.h"
#include "Records/Record.h"
#include "UObject/Enum.h"
#include "UObject/NameTypes.h"
#include "VandrelCraftProduced.h"

// The kind of a call, with its word (VandrelLoot::ServiceActWord).
enum class EVandrelLootServiceAct : uint8
{
	Roll = 0, // a draw
	Take = 1,
	Link = 2,
	Forfeit = 3,
};
VANDREL_ENUM_NAMES(EVandrelLootServiceAct, Roll, Take, Link, Forfeit);

// A draw's verdict.
enum class EVandrelLootDrawVerdict : uint8
{
	Drawn = 0,  // a row was read
	NotYet = 1, // economy has not seen the fight end as a kill yet: ask again later
	Retry = 2,  // no answer, or no answer about loot
	GiveUp = 3,
};
VANDREL_ENUM_NAMES(EVandrelLootDrawVerdict, Drawn, NotYet, Retry, GiveUp);

// A link's or a forfeit's verdict.
enum class EVandrelLootFate : uint8
{
	Done = 0,
	Retry = 1,
	GiveUp = 2,
};
VANDREL_ENUM_NAMES(EVandrelLootFate, Done, Retry, GiveUp);

// The answer to a draw, a link or a forfeit at economy-service.
struct FVandrelLootRollAnswer
{
	int32 HttpStatus = 0;   // 0 when nothing answered
	bool bRead = false;     // a loot roll was read from a 200 or 201 body
	bool bReplayed = false; // the answer carried Idempotency-Replayed: true
	bool bRetried = false;  // the record belongs to the second send
	int64 RollId = 0;
	FName ItemId; // None when the roll produced nothing
	int32 Quantity = 0;
	int64 GrantedClaimId = 0; // the row's or a refusal's granted_mutation_id; 0 when null
	bool bForfeited = false;  // the row carries a forfeited_at
	FName Resolution;         // a refusal's resolution; None when null or empty
	int64 StoredRollId = 0;   // a refusal's stored_roll_id
	// economy's refusal word; unanswered without a word or anything readable;
	// None when a row was read.
	FName Reason;
	FString Sentence; // why nothing was read; empty when a row was read

	VANDREL_RECORD(FVandrelLootRollAnswer, HttpStatus, bRead, bReplayed, bRetried, RollId, ItemId, Quantity,
	               GrantedClaimId, bForfeited, Resolution, StoredRollId, Reason, Sentence);
};

// The answer to a take at character-service.
struct FVandrelLootTakeAnswer
{
	int32 HttpStatus = 0;
	bool bTaken = false; // a take was read from a 200 body
	bool bReplayed = false;
	bool bRetried = false;
	int64 RollId = 0; // the answer's loot_roll_id; the roll asked for when it names none
	FName ItemId;
	int32 Quantity = 0;
	// The take's claim, which the roll's link needs; for already_granted the
	// claim of the first take.
	int64 ClaimId = 0;
	// The bag rows the take made, in the answer's order; Quality stays 0.
	TArray<FVandrelCraftProduced> Produced;
	FName Reason;
	FString Sentence; // for a refusal, the sentence the player is shown

	VANDREL_RECORD(FVandrelLootTakeAnswer, HttpStatus, bTaken, bReplayed, bRetried, RollId, ItemId, Quantity,
	               ClaimId, Produced, Reason, Sentence);
};

DECLARE_DELEGATE_OneParam(FVandrelLootRollComplete, const FVandrelLootRollAnswer&);
DECLARE_DELEGATE_OneParam(FVandrelLootTakeComplete, const FVandrelLootTakeAnswer&);
