/*
 * Keeps an encounter's resolutions back while its id is marked as open on the wire. The mark is
 * set first, then resolutions offered for that id are stored rather than refused, and TakeHeld
 * clears the mark and hands them back. Ids are compared without regard to case throughout.
 */
#include "VandrelEncounterOrder.h"

#include <utility>

void FVandrelEncounterOrder::MarkOpenOnWire(const FString& EncounterId)
{
	if (FindOpen(EncounterId) == INDEX_NONE)
	{
		OpensOnTheWire.Add(EncounterId);
	}
}

bool FVandrelEncounterOrder::HoldIfOpenOnWire(const FString& EncounterId, const FString& Url,
                                              const FString& Body)
{
	if (FindOpen(EncounterId) == INDEX_NONE)
	{
		return false;
	}
	Held.Add(FVandrelHeldResolution{EncounterId, Url, Body});
	return true;
}

TArray<FVandrelHeldResolution> FVandrelEncounterOrder::TakeHeld(const FString& EncounterId)
{
	TArray<FVandrelHeldResolution> Released;
	const int32 Open = FindOpen(EncounterId);
	if (Open == INDEX_NONE)
	{
		return Released;
	}
	// The mark goes together with the held entries, so a later resolution for this id is no longer
	// held here.
	OpensOnTheWire.RemoveAt(Open);
	TArray<FVandrelHeldResolution> Waiting;
	for (FVandrelHeldResolution& Resolution : Held)
	{
		if (Resolution.EncounterId.Equals(EncounterId, ESearchCase::IgnoreCase))
		{
			// Both lists keep arrival order: with A1, B1, A2 held, taking A releases A1, A2 and
			// leaves B1.
			Released.Add(std::move(Resolution));
		}
		else
		{
			Waiting.Add(std::move(Resolution));
		}
	}
	Held = std::move(Waiting);
	return Released;
}

bool FVandrelEncounterOrder::IsOpenOnWire(const FString& EncounterId) const
{
	return FindOpen(EncounterId) != INDEX_NONE;
}

int32 FVandrelEncounterOrder::FindOpen(const FString& EncounterId) const
{
	for (int32 Index = 0; Index < OpensOnTheWire.Num(); ++Index)
	{
		if (OpensOnTheWire[Index].Equals(EncounterId, ESearchCase::IgnoreCase))
		{
			return Index;
		}
	}
	return INDEX_NONE;
}
