#pragma once

// The zone's client for loot: it draws, links and forfeits loot rolls with
// economy-service, on the settlement client's address and economy token, and
// takes a player's share with character-service, with the sheet client's
// bearer to the admission client's address. Both lenders are looked up at
// each use; the settlement client's token file is looked at on every
// economy send, the re-send included.
//
//   draw     POST <economy>/encounters/<encounter>/loot-rolls  {"character_id","loot_table_id","roll_no"},
//   keyed link     POST <economy>/loot-rolls/<roll>/grant            {"mutation_id"}, no key forfeit  POST
//   <economy>/loot-rolls/<roll>/forfeit          no body, no key take     POST
//   <character>/characters/<id>/loot             {"loot_roll_id"}, keyed
//
// Each call is sent once more, identical, when nothing answered, and hands
// exactly one record; any HTTP answer is final. The client decides nothing
// about corpses: the keeper judges each record (VandrelLootJudgement.h) and
// asks again on a later tick.
//
// Section [/Script/VandrelNet.VandrelLootClient]: RequestTimeoutSeconds (5).
//
// Thread: game thread. A completion holds only a weak reference to the
// client and does nothing once it is gone.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "UObject/NameTypes.h"
#include "VandrelCharacterServiceBorrower.h"
#include "VandrelLootAnswers.h"
#include "VandrelRepeatedLines.h"

struct FVandrelZoneAnswer;

class UVandrelLootClient : public UVandrelCharacterServiceBorrower
{
	DECLARE_VANDREL_CLASS(UVandrelLootClient, UVandrelCharacterServiceBorrower)

public:
	// Why a take (bTake) or an economy call would not be sent; the lenders'
	// tokens as held.
	FString DescribeWhyNotSent(bool bTake) const;
	// Checked before every take.
	using UVandrelCharacterServiceBorrower::HasCharacterCredential;

	// A settlement client exists and is ready (its token file re-read when it
	// changed): the economy calls can leave. The keeper asks it before it
	// stands a corpse up.
	bool CanReachEconomy() const;

	// Each answers false, with nothing sent, nothing logged and OnAnswered
	// never called, when a precondition fails (in the order listed) or the HTTP
	// module would not start the request; true: OnAnswered is called exactly
	// once, unless the client is gone first.
	//
	// Draw: an empty key, encounter id or character id, a table of None, a
	// roll number below 1, or no economy (CanReachEconomy).
	bool Draw(const FString& EncounterId, const FString& CharacterId, FName LootTableId, int32 RollNo,
	          const FString& IdempotencyKey, FVandrelLootRollComplete OnAnswered);
	// Link: a roll or claim of 0 or less, or no economy.
	bool Link(int64 RollId, int64 ClaimId, FVandrelLootRollComplete OnAnswered);
	// Forfeit: a roll of 0 or less, or no economy.
	bool Forfeit(int64 RollId, FVandrelLootRollComplete OnAnswered);
	// Take: an empty key or character id, a roll below 1 (none of these looks
	// at the token file), then no character credential (HasCharacterCredential).
	bool Take(const FString& CharacterId, int64 RollId, const FString& IdempotencyKey,
	          FVandrelLootTakeComplete OnAnswered);

	// {"loot_roll_id":501}, the body of a take.
	static FString TakeBody(int64 RollId);

	// Fill everything but bReplayed and bRetried (and a take's fallback roll).
	static void ReadRollAnswer(bool bAnswered, int32 HttpStatus, const FString& Body,
	                           FVandrelLootRollAnswer& Out);
	static void ReadTakeAnswer(bool bAnswered, int32 HttpStatus, const FString& Body,
	                           FVandrelLootTakeAnswer& Out);

	// Requests on the wire; the zone's shutdown waits for 0.
	int64 RequestsInFlight = 0;
	// Draws and takes that left.
	int64 DrawsAndTakesSent = 0;

protected:
	const TCHAR* GetStartLine() const override;

private:
	bool SendEconomy(EVandrelLootServiceAct Act, const FVandrelRoute& Route, const FString& Body,
	                 const FString& IdempotencyKey, FVandrelLootRollComplete OnAnswered);
	bool SendTake(const FString& CharacterId, int64 RollId, const FString& IdempotencyKey,
	              FVandrelLootTakeComplete OnAnswered);
	void HandleEconomyAnswer(EVandrelLootServiceAct Act, const FString& Url,
	                         const FVandrelLootRollComplete& OnAnswered, const FVandrelZoneAnswer& Answer);
	void HandleTakeAnswer(const FString& CharacterId, int64 RollId,
	                      const FVandrelLootTakeComplete& OnAnswered, const FVandrelZoneAnswer& Answer);

	// A fault the keeper meets again on every tick is logged once at its level.
	FVandrelRepeatedLines Repeated;
};
