/*
 * Keeps one record per encounter and works out, from the time it is given, what each record needs
 * next. A record enters with all its rows, is moved on and searched for due work by each plan, and
 * leaves once its body is gone and no row owes a service. Planning marks no row as in flight and
 * no body as gone, so whoever carries out the work has to do it, or the next plan lists the same
 * work again.
 */
#include "VandrelCorpseLedger.h"

#include "Math/UnrealMathUtility.h"

// The record is built aside and added last, so a refusal leaves the ledger as it was. The returned
// pointer points into the array: a later Add or PruneSettled can make it stale.
FVandrelCorpse* FVandrelCorpseLedger::Add(const FString& EncounterId, FName CreatureId,
                                          const FString& DisplayName, const FVector& Location, double Now,
                                          double LifetimeSeconds, const TArray<FString>& ParticipantIds,
                                          const TArray<TPair<FName, int32>>& Tables, const FKeyMaker& MakeKey)
{
	if (EncounterId.IsEmpty() || ParticipantIds.IsEmpty() || Tables.IsEmpty() ||
	    FindByEncounter(EncounterId) != nullptr)
	{
		return nullptr;
	}
	FVandrelCorpse Record;
	for (const FString& CharacterId : ParticipantIds)
	{
		for (const TPair<FName, int32>& Table : Tables)
		{
			// Roll numbers start at 1. Two participants and two tables of 3 and 1 rolls make 2 *
			// (3 + 1) = 8 rows; a table with a count of 0 adds none.
			for (int32 RollNo = 1; RollNo <= Table.Value; ++RollNo)
			{
				FVandrelCorpseRow& Row = Record.Rows.AddDefaulted_GetRef();
				Row.CharacterId = CharacterId;
				Row.LootTableId = Table.Key;
				Row.RollNo = RollNo;
				Row.DrawKey = MakeKey ? MakeKey() : FString();
			}
		}
	}
	if (Record.Rows.IsEmpty())
	{
		return nullptr;
	}
	Record.EncounterId = EncounterId;
	Record.CreatureId = CreatureId;
	Record.DisplayName = DisplayName;
	Record.Location = Location;
	Record.StoodUpAt = Now;
	Record.ExpiresAt = Now + LifetimeSeconds;
	Corpses.Add(std::move(Record));
	return &Corpses.Last();
}

FVandrelCorpse* FVandrelCorpseLedger::FindByEncounter(const FString& EncounterId)
{
	for (FVandrelCorpse& Record : Corpses)
	{
		if (Record.EncounterId.Equals(EncounterId, ESearchCase::IgnoreCase))
		{
			return &Record;
		}
	}
	return nullptr;
}

const FVandrelCorpse* FVandrelCorpseLedger::FindByEncounter(const FString& EncounterId) const
{
	return const_cast<FVandrelCorpseLedger*>(this)->FindByEncounter(EncounterId);
}

TArray<FVandrelLootWork> FVandrelCorpseLedger::PlanWork(double Now, double EmptiedSeconds,
                                                        double DrawDelaySeconds)
{
	TArray<FVandrelLootWork> Work;
	for (FVandrelCorpse& Record : Corpses)
	{
		// Expiry runs once per record, as bExpired is never cleared here. Taking rows and draws in
		// flight are left alone, because their answers are still to come.
		if (!Record.bExpired && Now >= Record.ExpiresAt)
		{
			Record.bExpired = true;
			if (Record.EndReason.IsEmpty())
			{
				Record.EndReason = TEXT("expired");
			}
			for (FVandrelCorpseRow& Row : Record.Rows)
			{
				if (Row.Stage == EVandrelCorpseRowStage::Ready)
				{
					// A roll whose last take may have landed is taken again instead.
					Row.bForfeitWanted = !Row.bTakeUnanswered;
				}
				else if (Row.Stage == EVandrelCorpseRowStage::Drawing && !Row.bDrawInFlight)
				{
					// An expired record plans no more draws, so a row that is still waiting for
					// one ends here.
					Row.Stage = EVandrelCorpseRowStage::Gone;
				}
			}
			// Expiry pulls a later end forward but leaves one already due: a corpse emptied at 200
			// with 30 s to linger has EndAt 230, and expiring at 220 brings that to 220, with the
			// reason still "emptied".
			if (!Record.bGone && !(Record.EndAt > 0.0 && Record.EndAt <= Now))
			{
				Record.EndAt = Now;
			}
		}
		// EndAt doubles as the mark that the end is set, so later plans do not restart the linger.
		if (!Record.bExpired && !Record.bGone && Record.EndAt <= 0.0 && Record.IsEmptied())
		{
			Record.EndAt = Now + FMath::Max(EmptiedSeconds, 0.0);
			Record.EndReason = TEXT("emptied");
		}
		for (int32 Index = 0; Index < Record.Rows.Num(); ++Index)
		{
			const FVandrelCorpseRow& Row = Record.Rows[Index];
			// NextTryAt holds back every kind of row work, but not the end of the body below.
			const bool bDue = Now >= Row.NextTryAt;
			const auto Owe = [&](EVandrelLootWorkKind Kind) {
				Work.Add(FVandrelLootWork{Kind, Record.EncounterId, Index});
			};
			if (Row.Stage == EVandrelCorpseRowStage::Drawing && !Row.bDrawInFlight && !Record.bExpired &&
			    bDue && Now >= Record.StoodUpAt + DrawDelaySeconds)
			{
				Owe(EVandrelLootWorkKind::Draw);
			}
			if (Row.Stage == EVandrelCorpseRowStage::Taken && Row.ClaimId > 0 && !Row.bLinked &&
			    !Row.bLinkGivenUp && !Row.bLinkInFlight && bDue)
			{
				Owe(EVandrelLootWorkKind::Link);
			}
			if (Row.bForfeitWanted && !Row.bForfeitInFlight && Row.RollId > 0 && bDue)
			{
				Owe(EVandrelLootWorkKind::Forfeit);
			}
			if (Record.bExpired && Row.Stage == EVandrelCorpseRowStage::Ready && Row.bTakeUnanswered &&
			    !Row.TakeKey.IsEmpty() && Row.RollId > 0 && bDue)
			{
				Owe(EVandrelLootWorkKind::Retake);
			}
		}
		if (!Record.bGone && Record.EndAt > 0.0 && Now >= Record.EndAt)
		{
			// Tested after the clocks were moved above, so a corpse that expires in this plan, or
			// is emptied with a linger of 0, is also ended in this plan.
			Work.Add(FVandrelLootWork{EVandrelLootWorkKind::EndCorpse, Record.EncounterId, -1});
		}
	}
	return Work;
}

int32 FVandrelCorpseLedger::PruneSettled()
{
	return Corpses.RemoveAll([](const FVandrelCorpse& Record)
	                         { return Record.bGone && Record.CountRowsOwingService() == 0; });
}

int32 FVandrelCorpseLedger::CloseAll(double Now)
{
	int32 Closed = 0;
	for (FVandrelCorpse& Record : Corpses)
	{
		// An expired and gone record is not counted as closed, and its rows keep their back-offs.
		if (Record.bExpired && Record.bGone)
		{
			continue;
		}
		++Closed;
		// This only makes the record due; the next PlanWork expires it and fills in the forfeits.
		// The "shutdown" reason set below survives that, because PlanWork writes "expired" only
		// over an empty reason.
		Record.ExpiresAt = FMath::Min(Record.ExpiresAt, Now);
		for (FVandrelCorpseRow& Row : Record.Rows)
		{
			Row.NextTryAt = 0.0;
		}
		if (!Record.bGone && Record.EndReason.IsEmpty())
		{
			Record.EndReason = TEXT("shutdown");
		}
	}
	return Closed;
}

int32 FVandrelCorpseLedger::CountStanding() const
{
	int32 Standing = 0;
	for (const FVandrelCorpse& Record : Corpses)
	{
		Standing += Record.bGone ? 0 : 1;
	}
	return Standing;
}

int32 FVandrelCorpseLedger::CountLinksPending() const
{
	int32 Pending = 0;
	for (const FVandrelCorpse& Record : Corpses)
	{
		for (const FVandrelCorpseRow& Row : Record.Rows)
		{
			// A link on the wire still counts as pending.
			Pending +=
			    Row.Stage == EVandrelCorpseRowStage::Taken && !Row.bLinked && !Row.bLinkGivenUp ? 1 : 0;
		}
	}
	return Pending;
}
