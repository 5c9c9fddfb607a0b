/*
 * Keeps the refusal tallies and prints them, with the grant figures, as metrics text. One word
 * list, built once, both seeds the map in the constructor and drives the loop that prints it, so
 * the counted words and the printed lines stay in step. A word outside the list goes to a separate
 * tally, which keeps the number of labelled lines fixed whatever a reply carries.
 */
#include "VandrelGatherCounters.h"

#include "VandrelGather.h"
#include "VandrelZoneMetrics.h"

using VandrelZoneMetrics::Count;
using VandrelZoneMetrics::Family;
using VandrelZoneMetrics::Label;
using VandrelZoneMetrics::Sample;

namespace VandrelGather
{
const TArray<FName>& CountedWords()
{
	// Built on the first call and kept for the life of the process, so the returned reference
	// stays good.
	static const TArray<FName> Words = []
	{
		TArray<FName> All = ZoneReasons();
		All.Append(ServiceReasons());
		return All;
	}();
	return Words;
}

void WriteMetrics(FString& Page, const FString& Region, const FVandrelGatherCounters& Counters)
{
	Family(Page, TEXT("vandrel_zone_gather_refusals_total"), TEXT("counter"),
	       TEXT("Gather presses a player was refused, by the word they carried: the zone's own and "
	            "character-service's."));
	for (const FName& Word : CountedWords())
	{
		// A word without an entry is written as 0 rather than left out.
		const int64* Counted = Counters.Refusals.Find(Word);
		Sample(Page, TEXT("vandrel_zone_gather_refusals_total"), Region,
		       Label(TEXT("reason"), Word.ToString()), Count(Counted != nullptr ? *Counted : 0));
	}
	Sample(Page, TEXT("vandrel_zone_gather_refusals_total"), Region,
	       Label(TEXT("reason"), TEXT("unknown_to_this_build")), Count(Counters.RefusalsUnknown));
	Family(Page, TEXT("vandrel_zone_gathers_total"), TEXT("counter"),
	       TEXT("Gathers character-service granted, by whether the answer was a replay of a key it had "
	            "granted before."));
	Sample(Page, TEXT("vandrel_zone_gathers_total"), Region, Label(TEXT("result"), TEXT("granted")),
	       Count(Counters.Granted));
	Sample(Page, TEXT("vandrel_zone_gathers_total"), Region, Label(TEXT("result"), TEXT("replayed")),
	       Count(Counters.Replayed));
	Family(Page, TEXT("vandrel_zone_gather_units_total"), TEXT("counter"),
	       TEXT("Units character-service reported putting in bags from gathers this zone sent, replays "
	            "excluded."));
	Sample(Page, TEXT("vandrel_zone_gather_units_total"), Region, FString(), Count(Counters.Units));
}
} // namespace VandrelGather

FVandrelGatherCounters::FVandrelGatherCounters()
{
	for (const FName& Word : VandrelGather::CountedWords())
	{
		Refusals.Add(Word, 0);
	}
}

bool FVandrelGatherCounters::CountRefusal(FName Word)
{
	// Find rather than FindOrAdd: a foreign word must not become a key, because WriteMetrics walks
	// the word list and would not print it.
	if (int64* Counted = Refusals.Find(Word))
	{
		++*Counted;
		return true;
	}
	++RefusalsUnknown;
	return false;
}
