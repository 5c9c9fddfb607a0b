/*
 * Decides, from facts handed in, why an equip request is refused, which slot position it takes and
 * whether an answer is still current. Nothing is kept between calls: the caller holds the worn
 * items, the counter and the version.
 */
#include "VandrelEquip.h"

#include "VandrelReasonWords.h"

namespace VandrelEquip
{
FName RequestReason(const FVandrelEquipFacts& Facts)
{
	// The first failing test names the reason, so a dead player with a request pending is told of
	// being dead. None at the end means no objection.
	if (!Facts.bAdmitted)
	{
		return FName(VandrelReasonWords::NotAdmitted);
	}
	if (Facts.bDead)
	{
		return FName(VandrelReasonWords::Dead);
	}
	if (!Facts.bInstanceKnown)
	{
		return FName(TEXT("unknown_instance"));
	}
	if (Facts.bPending)
	{
		return FName(TEXT("already_pending"));
	}
	return FName();
}

int32 ChooseSlotPosition(const TArray<FVandrelWornItem>& Worn, FName SlotId, int32 Capacity,
                         int32 AskedPosition)
{
	// An asked position is returned as given; Capacity and Worn matter only when it is negative.
	if (AskedPosition >= 0)
	{
		return AskedPosition;
	}
	// A Capacity of 0 or less counts as one position. With Capacity 2 and position 0 held, the
	// loop returns 1.
	const int32 Positions = Capacity > 0 ? Capacity : 1;
	for (int32 Position = 0; Position < Positions; ++Position)
	{
		const bool bHeld =
		    Worn.ContainsByPredicate([SlotId, Position](const FVandrelWornItem& Item)
		                             { return Item.SlotId == SlotId && Item.SlotPosition == Position; });
		if (!bHeld)
		{
			return Position;
		}
	}
	// Every position is held, so the choice falls back to the first.
	return 0;
}

FString MutationKey(bool bTakeOff, FName RegionId, const FString& RunId, int64 Counter)
{
	// Region "North", run "ab" and counter 7 give "equip-north-ab-7".
	return FString::Printf(TEXT("%s-%s-%s-%lld"), bTakeOff ? TEXT("unequip") : TEXT("equip"),
	                       *RegionId.ToString().ToLower(), *RunId, static_cast<long long>(Counter));
}

bool IsAnswerCurrent(int64 AnswerVersion, int64 HeldVersion)
{
	// An equal version still counts: with 5 held, 5 and 6 pass and 4 does not.
	return AnswerVersion >= HeldVersion;
}

int64 RaiseHeldVersion(int64 AnswerVersion, int64 HeldVersion)
{
	return AnswerVersion > HeldVersion ? AnswerVersion : HeldVersion;
}

TArray<FName> ZoneReasons()
{
	return {
	    FName(VandrelReasonWords::NotAdmitted), FName(VandrelReasonWords::Dead),
	    FName(TEXT("unknown_instance")),        FName(TEXT("already_pending")),
	    FName(VandrelReasonWords::NotSent),     FName(VandrelReasonWords::Unanswered),
	};
}

TArray<FName> ServiceReasons()
{
	return {
	    FName(TEXT("no_such_instance")),
	    FName(TEXT("not_in_bag")),
	    FName(TEXT("no_such_item")),
	    FName(TEXT("unpublished")),
	    FName(TEXT("not_equippable")),
	    FName(VandrelReasonWords::NoSuchCharacter),
	    FName(TEXT("under_level")),
	    FName(TEXT("wrong_calling")),
	    FName(VandrelReasonWords::BoundToAnother),
	    FName(TEXT("not_single")),
	    FName(TEXT("not_equipped")),
	    FName(VandrelReasonWords::BagFull),
	    FName(TEXT("refused_by_database")),
	};
}
} // namespace VandrelEquip
