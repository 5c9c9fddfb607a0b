#pragma once

// One corpse as the loot keeper follows it: the body's record and one row per
// roll a participant is owed, each row walking its own life with
// economy-service (draw, link, forfeit) and character-service (take). What a
// row still owes decides when its record may be forgotten.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Math/Vector.h"
#include "UObject/NameTypes.h"

enum class EVandrelCorpseRowStage : uint8
{
	Drawing = 0,   // economy has not drawn the roll yet
	Ready = 1,     // an item waits for its owner
	Nothing = 2,   // the roll drew nothing
	Taking = 3,    // a take or re-take is on the wire
	Taken = 4,     // the item is in the owner's bag
	Forfeited = 5, // the roll went with its corpse
	Gone = 6,      // the roll is lost to this corpse
};

struct FVandrelCorpseRow
{
	FString CharacterId; // lower case
	FName LootTableId;
	int32 RollNo = 0;
	// Made with the row and kept for every draw of it, so that a draw whose
	// answer was lost is answered again, not drawn twice.
	FString DrawKey;
	EVandrelCorpseRowStage Stage = EVandrelCorpseRowStage::Drawing;
	bool bDrawInFlight = false;
	int32 DrawTries = 0;
	int64 RollId = 0;
	FName ItemId;
	int32 Quantity = 0;
	// Made at the first take and kept for every take and re-take.
	FString TakeKey;
	bool bTakeUnanswered = false;
	int32 TakeTries = 0;
	int64 ClaimId = 0;
	bool bLinked = false;
	bool bLinkInFlight = false;
	bool bLinkGivenUp = false;
	int32 LinkTries = 0;
	bool bForfeitWanted = false;
	bool bForfeitInFlight = false;
	int32 ForfeitTries = 0;
	// Nothing of the row is planned before this time; 0 is at once.
	double NextTryAt = 0.0;

	// A draw, take, link or forfeit is on the wire or still owed.
	bool OwesService() const;
	// The take key's keeper marks the row taking (VandrelLoot::ResolveLazyString).
	void BeginTaking() { Stage = EVandrelCorpseRowStage::Taking; }
};

struct FVandrelCorpse
{
	FString EncounterId;
	FName CreatureId;
	FString DisplayName;
	FVector Location = FVector::ZeroVector;
	double StoodUpAt = 0.0;
	double ExpiresAt = 0.0;
	double EndAt = 0.0; // when the body goes; 0 while not set
	bool bExpired = false;
	bool bGone = false;
	FString EndReason; // "emptied", "expired", "shutdown"; empty while none
	TArray<FVandrelCorpseRow> Rows;

	// No row is drawing, ready or taking: nothing is left for anybody. A
	// corpse without rows is emptied.
	bool IsEmptied() const;
	int32 CountRowsOwingService() const;
	bool IsValidRow(int32 RowIndex) const { return Rows.IsValidIndex(RowIndex); }
};

enum class EVandrelLootWorkKind : uint8
{
	Draw = 0,
	Link = 1,
	Forfeit = 2,
	Retake = 3,
	EndCorpse = 4,
};

struct FVandrelLootWork
{
	EVandrelLootWorkKind Kind = EVandrelLootWorkKind::Draw;
	FString EncounterId;
	int32 RowIndex = -1; // -1 for EndCorpse
};
