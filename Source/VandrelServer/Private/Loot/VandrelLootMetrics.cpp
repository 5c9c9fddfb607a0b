// The loot keeper's families on the zone's metrics page: every sample from the
// first write on, zeros included, so that a query finds each series at once.

#include "VandrelLoot.h"
#include "VandrelLootKeeper.h"
#include "VandrelZoneMetrics.h"

namespace VandrelLoot
{
// Appends the loot families to Page in a fixed order: gauges counted from the ledger as it stands,
// counters copied from Counters, and three balance values handed in by the caller. Nothing here
// changes a count or looks up a balance row. Two lambdas write the families whose samples differ
// by a single label, while the refusal family is driven by the loot rule's word lists and not by
// what has been counted so far. A family's header goes out before its samples, so a new sample
// belongs directly under the header it is part of.
void WriteMetrics(FString& Page, const FString& Region, const FVandrelLootCounters& Counters,
                  const FVandrelCorpseLedger& Ledger, double LifetimeSeconds, double ReachUu,
                  double EmptiedSeconds)
{
	using namespace VandrelZoneMetrics;
	// Writes one header, then one sample per pair in the order given, with the pair's key as the
	// value of the label Key. A pair of item and 4 under the label result gives a sample labelled
	// item with the count 4.
	const auto Words = [&](const TCHAR* Name, const TCHAR* Type, const TCHAR* Help, const TCHAR* Key,
	                       std::initializer_list<TPair<const TCHAR*, int64>> Values)
	{
		Family(Page, Name, Type, Help);
		for (const TPair<const TCHAR*, int64>& Each : Values)
		{
			Sample(Page, Name, Region, Label(Key, Each.Key), Count(Each.Value));
		}
	};
	Family(Page, TEXT("vandrel_zone_corpses"), TEXT("gauge"),
	       TEXT("Corpses this zone keeps standing now, each until looted empty or its "
	            "loot_corpse_lifetime_seconds runs out."));
	Sample(Page, TEXT("vandrel_zone_corpses"), Region, FString(), Whole(Ledger.CountStanding()));
	Words(
	    TEXT("vandrel_zone_corpse_ends_total"), TEXT("counter"),
	    TEXT("Corpses that went, by why: emptied (nothing left for anybody), expired (the clock ran out and "
	         "every untaken roll was forfeited), shutdown."),
	    TEXT("end"),
	    {{TEXT("emptied"), Counters.EndsEmptied},
	     {TEXT("expired"), Counters.EndsExpired},
	     {TEXT("shutdown"), Counters.EndsShutdown}});
	Words(TEXT("vandrel_zone_corpses_not_kept_total"), TEXT("counter"),
	      TEXT("Creature deaths that drew no loot and left no corpse, by why."), TEXT("reason"),
	      {{TEXT("no_lifetime_row"), Counters.NotKeptNoLifetimeRow},
	       {TEXT("no_loot_tables"), Counters.NotKeptNoLootTables},
	       {TEXT("no_participant"), Counters.NotKeptNoParticipant},
	       {TEXT("not_resolved"), Counters.NotKeptNotResolved},
	       {TEXT("not_sent"), Counters.NotKeptNotSent}});
	// These count answers and failed sends, not rolls: a row told not_yet twice and then given an
	// item adds two to not_yet and one to item for a single roll.
	Words(TEXT("vandrel_zone_loot_rolls_total"), TEXT("counter"),
	      TEXT("Draws this zone asked economy-service for (POST /encounters/{id}/loot-rolls), by what each "
	           "answer was: item, nothing, not_yet (the fight not seen killed yet; asked again), refused, "
	           "unanswered, not_sent."),
	      TEXT("result"),
	      {{TEXT("item"), Counters.RollsItem},
	       {TEXT("nothing"), Counters.RollsNothing},
	       {TEXT("not_yet"), Counters.RollsNotYet},
	       {TEXT("refused"), Counters.RollsRefused},
	       {TEXT("unanswered"), Counters.RollsUnanswered},
	       {TEXT("not_sent"), Counters.RollsNotSent}});
	Words(TEXT("vandrel_zone_loot_opens_total"), TEXT("counter"),
	      TEXT("Right-clicks on a body this zone answered, listed or refused."), TEXT("result"),
	      {{TEXT("listed"), Counters.OpensListed}, {TEXT("refused"), Counters.OpensRefused}});
	// The four counts are passed by position, so swapping two would file one result's count under
	// another's name.
	const auto Results = [&](const TCHAR* Name, const TCHAR* Help, const FVandrelLootResults& Of)
	{ WriteResultCounter(Page, Region, Name, Help, Of.Recorded, Of.Refused, Of.Unanswered, Of.NotSent); };
	Results(
	    TEXT("vandrel_zone_loot_grants_total"),
	    TEXT("Takes this zone sent character-service (POST /characters/{id}/loot), by what each came to; a "
	         "replay of a lost answer is recorded."),
	    Counters.Grants);
	Results(TEXT("vandrel_zone_loot_links_total"),
	        TEXT("Links of a taken roll to its claim this zone sent economy-service (POST "
	             "/loot-rolls/{id}/grant), by what each came to."),
	        Counters.Links);
	Results(TEXT("vandrel_zone_loot_forfeits_total"),
	        TEXT("Forfeits of an untaken roll on an expired corpse this zone sent economy-service (POST "
	             "/loot-rolls/{id}/forfeit), by what each came to."),
	        Counters.Forfeits);
	Family(Page, TEXT("vandrel_zone_loot_links_pending"), TEXT("gauge"),
	       TEXT("Rolls in a bag whose link economy-service has not confirmed; re-sent on every pump."));
	// Counted afresh from the rows, because the link counters also rise for attempts that will be
	// repeated and so cannot tell how many rolls still wait.
	Sample(Page, TEXT("vandrel_zone_loot_links_pending"), Region, FString(),
	       Whole(Ledger.CountLinksPending()));
	Family(Page, TEXT("vandrel_zone_loot_refusals_total"), TEXT("counter"),
	       TEXT("Loot opens and takes refused, by the word the player was shown: the zone's own and "
	            "character-service's."));
	// Known is a copy, so Append leaves the zone's own list alone. The loop walks these words and
	// not RefusalsByWord, which gives a word nobody was refused with its 0. A new refusal word
	// must be in exactly one of the two lists: in neither it is not printed, in both its series is
	// written twice.
	TArray<FName> Known = ZoneReasons();
	Known.Append(ServiceReasons());
	for (const FName& Word : Known)
	{
		// Counters is const here, so a word without an entry is read as 0 and not added.
		const int64* Counted = Counters.RefusalsByWord.Find(Word);
		Sample(Page, TEXT("vandrel_zone_loot_refusals_total"), Region, Label(TEXT("reason"), Word.ToString()),
		       Count(Counted != nullptr ? *Counted : 0));
	}
	// CountRefusal keeps no entry for a word it does not know, so such refusals appear only as
	// this one total.
	Sample(Page, TEXT("vandrel_zone_loot_refusals_total"), Region,
	       Label(TEXT("reason"), TEXT("unknown_to_this_build")), Count(Counters.UnknownRefusals));
	Family(Page, TEXT("vandrel_zone_loot_corpse_rows"), TEXT("gauge"),
	       TEXT("The corpse's three balance_config rows in force on this zone, 0 where the bundle carries "
	            "none."));
	// The pairing follows the parameter order. The three values are adjacent doubles in the
	// signature, so a caller that swaps two still compiles and mislabels them.
	const TPair<const TCHAR*, double> Rows[3] = {{TEXT("loot_corpse_lifetime_seconds"), LifetimeSeconds},
	                                             {TEXT("loot_corpse_reach_uu"), ReachUu},
	                                             {TEXT("loot_corpse_emptied_seconds"), EmptiedSeconds}};
	for (const TPair<const TCHAR*, double>& Row : Rows)
	{
		Sample(Page, TEXT("vandrel_zone_loot_corpse_rows"), Region, Label(TEXT("key"), Row.Key),
		       Fixed(Row.Value, 1));
	}
}
} // namespace VandrelLoot
