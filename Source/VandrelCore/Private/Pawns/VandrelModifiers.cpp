/*
 * Holds timed factors by key and multiplies the live ones together; an entry whose expiry equals
 * Now has already ended.
 */
#include "VandrelModifiers.h"

// Slides survivors down in place, keeping their order, then cuts the tail once.
int32 FVandrelModifierList::PruneExpired(double Now)
{
	int32 Kept = 0;
	for (int32 Index = 0; Index < Entries.Num(); ++Index)
	{
		if (Entries[Index].ExpiresAtSeconds > Now)
		{
			if (Kept != Index)
			{
				Entries[Kept] = Entries[Index];
			}
			++Kept;
		}
	}
	const int32 Removed = Entries.Num() - Kept;
	if (Removed > 0)
	{
		Entries.RemoveAt(Kept, Removed, false);
	}
	return Removed;
}

// Factors of 0.5 and 0.8 give 0.4; no match gives 1, which changes nothing. Expired entries are
// skipped even if nobody pruned them.
float FVandrelModifierList::Product(FName Key, double Now) const
{
	float Result = 1.f;
	for (const FVandrelModifier& Entry : Entries)
	{
		if (Entry.Key == Key && Entry.ExpiresAtSeconds > Now)
		{
			Result *= Entry.Factor;
		}
	}
	return Result;
}
