/*
 * Finds a people's side by comparing ids as text, ignoring case; the first match answers, and None
 * or an unknown id gives the empty text.
 */
#include "VandrelCatalogueEntry.h"

namespace VandrelCatalogue
{
FString SideOfPeople(const TArray<FVandrelCatalogueEntry>& Peoples, FName PeopleId)
{
	if (PeopleId.IsNone())
	{
		return FString();
	}
	const FString Id = PeopleId.ToString();
	for (const FVandrelCatalogueEntry& People : Peoples)
	{
		if (People.Id.Equals(Id, ESearchCase::IgnoreCase))
		{
			return People.FactionId;
		}
	}
	return FString();
}
} // namespace VandrelCatalogue
