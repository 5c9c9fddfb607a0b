/*
 * Keeps a creature's list of who hurt it: one record per character, with summed damage, the last
 * hit and whether that character died. Lookup is a linear scan that RecordHit and MarkDied share,
 * so both agree on what counts as the same character.
 */
#include "VandrelAttribution.h"

namespace VandrelAttribution
{
namespace
{
FVandrelCreatureAttribution* FindRecord(TArray<FVandrelCreatureAttribution>& List, const FString& CharacterId)
{
	// Reuses the const search. The cast is valid because List is not const here; the pointer holds
	// only until the list next grows.
	return const_cast<FVandrelCreatureAttribution*>(Find(List, CharacterId));
}
} // namespace

const FVandrelCreatureAttribution* Find(const TArray<FVandrelCreatureAttribution>& List,
                                        const FString& CharacterId)
{
	for (const FVandrelCreatureAttribution& Record : List)
	{
		// Ids that differ only in letter case are one character, which keeps them from splitting
		// into two records.
		if (Record.CharacterId.Equals(CharacterId, ESearchCase::IgnoreCase))
		{
			return &Record;
		}
	}
	return nullptr;
}

bool RecordHit(TArray<FVandrelCreatureAttribution>& List, const FString& CharacterId,
               const FString& CallingId, float Damage, double NowSeconds, const FString& AbilityId)
{
	// Written as a negated comparison so that NaN is turned away along with zero and negative
	// damage; a NaN would spoil the sum for good.
	if (!(Damage > 0.f) || CharacterId.IsEmpty())
	{
		return false;
	}
	if (FVandrelCreatureAttribution* Record = FindRecord(List, CharacterId))
	{
		// Damage adds up while time and ability are replaced: hits of 5 and 7 leave 12 with the
		// second hit's ability. The calling stays the one from the first hit.
		Record->DamageDealt += Damage;
		Record->LastHitAtSeconds = NowSeconds;
		Record->AbilityId = AbilityId;
		return true;
	}
	List.Add(FVandrelCreatureAttribution{CharacterId, CallingId, Damage, NowSeconds, AbilityId, false});
	return true;
}

bool MarkDied(TArray<FVandrelCreatureAttribution>& List, const FString& CharacterId)
{
	if (CharacterId.IsEmpty())
	{
		return false;
	}
	FVandrelCreatureAttribution* Record = FindRecord(List, CharacterId);
	// A character who never hurt the creature gets no record by dying.
	if (Record == nullptr)
	{
		return false;
	}
	Record->bDied = true;
	return true;
}
} // namespace VandrelAttribution
