// The zone's metrics page: one text file in the text exposition format, built
// afresh on every pump from the game mode's counters, its clients' counters,
// the bundle's rows and the world as it stands, every family in its fixed
// order with the region first among its labels.

#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "GameFramework/PlayerController.h"
#include "HAL/FileManager.h"
#include "Misc/ConfigCacheIni.h"
#include "VandrelChat.h"
#include "VandrelChoice.h"
#include "VandrelContentClient.h"
#include "VandrelCraft.h"
#include "VandrelCraftClient.h"
#include "VandrelCreature.h"
#include "VandrelEncounterClient.h"
#include "VandrelGameMode.h"
#include "VandrelHunters.h"
#include "VandrelJournalClient.h"
#include "VandrelLootKeeper.h"
#include "VandrelPools.h"
#include "VandrelQuestWords.h"
#include "VandrelRespawn.h"
#include "VandrelSaidOnce.h"
#include "VandrelServerLog.h"
#include "VandrelSettlementClient.h"
#include "VandrelSheetClient.h"
#include "VandrelSocialClient.h"
#include "VandrelTalkWords.h"
#include "VandrelTelemetryClient.h"
#include "VandrelVendor.h"
#include "VandrelZoneMetrics.h"

using VandrelZoneMetrics::Count;
using VandrelZoneMetrics::Family;
using VandrelZoneMetrics::Fixed;
using VandrelZoneMetrics::Label;
using VandrelZoneMetrics::Sample;
using VandrelZoneMetrics::Whole;

namespace
{
const TCHAR* const DefaultMetricsDirectory = TEXT("/var/lib/node_exporter/textfile");
// Both the printed label and the name looked up in the counts: a count shows on that line only if
// it was stored under this exact word.
const TCHAR* const UnknownWord = TEXT("unknown_to_this_build");
// The order is a contract with the count arrays: column 0 is recorded, 1 refused, 2 unanswered, 3
// not_sent, both in EncounterCounts and in RouteCounts. Swapping two words would still compile and
// would mislabel the numbers.
const TCHAR* const ResultWords[4] = {TEXT("recorded"), TEXT("refused"), TEXT("unanswered"), TEXT("not_sent")};

// One family with a single unlabelled sample.
void Single(FString& Page, const FString& Region, const TCHAR* Name, const TCHAR* Type, const TCHAR* Help,
            const FString& Value)
{
	// The header goes out together with the sample, so a name may pass through here once per page;
	// the text format allows one type line for a metric name. Families with several samples call
	// Family once and then Sample for each line.
	Family(Page, Name, Type, Help);
	Sample(Page, Name, Region, FString(), Value);
}

// The samples of a family labelled by two words, row by row: Counts[Row][Column].
template <int32 Rows, int32 Columns>
void GridSamples(FString& Page, const FString& Region, const TCHAR* Name, const TCHAR* RowKey,
                 const TCHAR* const (&RowWords)[Rows], const TCHAR* const (&ColumnWords)[Columns],
                 const int64 (&Counts)[Rows][Columns])
{
	// Writes samples only, so the caller has to write the family's header first. The sizes are
	// deduced from all three arrays together: a word list whose length differs from the grid's
	// does not compile, but a list in the wrong order does. Two rows of four columns give eight
	// lines.
	for (int32 Row = 0; Row < Rows; ++Row)
	{
		for (int32 Column = 0; Column < Columns; ++Column)
		{
			Sample(Page, Name, Region,
			       Label(RowKey, RowWords[Row]) + Label(TEXT("result"), ColumnWords[Column]),
			       Count(Counts[Row][Column]));
		}
	}
}

// A counter family over Words, each once at its first place, then
// "unknown_to_this_build" when bUnknown.
void WordCounter(FString& Page, const FString& Region, const TCHAR* Name, const TCHAR* Key, const TCHAR* Help,
                 const TArray<FName>& Words, const FVandrelWordCounts& Counts, bool bUnknown)
{
	// Walks the word list and not the counts, so the lines and their order stay the same from page
	// to page, and a count stored under a word outside the list gets no line of its own.
	Family(Page, Name, TEXT("counter"), Help);
	TArray<FName> Listed;
	for (const FName& Word : Words)
	{
		// Joined lists may share a word. Two samples with the same name and labels are invalid in
		// the text format, so the later one is dropped; both would have read the same count
		// anyway. FName comparison ignores case, so words differing only in case count as one.
		if (Listed.Contains(Word))
		{
			continue;
		}
		Listed.Add(Word);
		Sample(Page, Name, Region, Label(Key, Word.ToString()), Count(VandrelZone::ReadCount(Counts, Word)));
	}
	// Without bUnknown the family is closed: nothing on the page hints at a count stored under
	// some other word.
	if (bUnknown)
	{
		Sample(Page, Name, Region, Label(Key, UnknownWord),
		       Count(VandrelZone::ReadCount(Counts, FName(UnknownWord))));
	}
}

TArray<FName> Joined(TArray<FName> First, const TArray<FName>& Second)
{
	// First is taken by value, so the caller's list is not changed. Its words come first in the
	// result, and duplicates are kept because WordCounter drops them.
	First.Append(Second);
	return First;
}

// A balance row's number; 0 without a content client or the row, and with
// bPositiveOnly also when it is not above 0.
double Row(const UVandrelContentClient* Content, const TCHAR* Key, bool bPositiveOnly = false)
{
	double Value = 0.0;
	// A missing client and a missing row give the same 0, which the help texts of these gauges
	// explain as "no row"; a row that really holds 0 cannot be told apart from that on the page.
	if (Content == nullptr || !Content->FindBalanceNumber(FName(Key), Value))
	{
		return 0.0;
	}
	// The test is a negated "above 0" so that a NaN becomes 0 as well. A row of -5 prints as 0
	// with bPositiveOnly and as -5 without it.
	return bPositiveOnly && !(Value > 0.0) ? 0.0 : Value;
}

// The folder the page is written to: MetricsDirectory of the game mode's
// section, else the node exporter's textfile folder.
FString GetMetricsDirectory()
{
	FString Directory;
	// GConfig can be null while the engine starts or shuts down; Directory then stays empty and
	// the default folder is used, as it is for an empty setting. The setting is read again at each
	// page write.
	if (GConfig)
	{
		GConfig->GetString(TEXT("/Script/VandrelServer.VandrelGameMode"), TEXT("MetricsDirectory"), Directory,
		                   GGameIni);
	}
	return Directory.IsEmpty() ? FString(DefaultMetricsDirectory) : Directory;
}

// Where the page's numbers come from: the game mode, its world, the bundle and
// the zone clients of the game instance (each may be missing: its share of a
// family then prints 0).
struct FPageSources
{
	// Lives for one BuildMetricsPage call only: it holds references and plain pointers that do not
	// keep their objects from garbage collection, so it must not be stored between pumps. The
	// fields are filled by position there, so a new one needs the same place in both lists.
	const AVandrelGameMode& GameMode;
	UWorld& World;
	FString Region;
	// Handed to Row, which accepts null; the client pointers below are checked at the place where
	// each number is read.
	const UVandrelContentClient* Content = nullptr;
	const UVandrelSheetClient* Sheets = nullptr;
	const UVandrelEncounterClient* Encounters = nullptr;
	const UVandrelCraftClient* Crafts = nullptr;
	const UVandrelJournalClient* Journals = nullptr;
	const UVandrelSettlementClient* Settler = nullptr;
	const UVandrelSocialClient* Social = nullptr;
};

// The zone itself: its players, ceiling, tick, content and spawn tick, its sheets, departures and fights.
void WriteZoneFamilies(FString& Page, const FPageSources& Sources)
{
	const AVandrelGameMode& GameMode = Sources.GameMode;
	const FString& Region = Sources.Region;
	int32 Players = 0;
	for (auto It = Sources.World.GetPlayerControllerIterator(); It; ++It)
	{
		// The iterator yields weak pointers, so a controller that has already gone is skipped.
		// What is counted is controllers, whether or not they have a pawn.
		Players += It->Get() != nullptr ? 1 : 0;
	}
	const double Delta = Sources.World.GetDeltaSeconds();

	Single(Page, Region, TEXT("vandrel_zone_players"), TEXT("gauge"),
	       TEXT("Players connected to this zone process."), Whole(Players));
	Single(Page, Region, TEXT("vandrel_zone_max_players"), TEXT("gauge"),
	       TEXT("The ceiling this process refuses to exceed."), Whole(GameMode.GetMaxPlayers()));
	// Taken from the length of one frame, not from an average, so it can jump between pages: 0.05
	// s gives 20, 0.1 s gives 10. The small threshold keeps a world that has not ticked yet from
	// dividing by zero; it prints 0.
	Single(Page, Region, TEXT("vandrel_zone_tick_rate_hz"), TEXT("gauge"),
	       TEXT("Measured tick rate, not the configured ceiling."),
	       Fixed(Delta > 0.00000001 ? 1.0 / Delta : 0.0, 2));
	Single(Page, Region, TEXT("vandrel_zone_content_version"), TEXT("gauge"),
	       TEXT("Content version this zone is serving."), Whole(GameMode.GetZoneContentVersion()));
	Single(Page, Region, TEXT("vandrel_zone_spawn_tick"), TEXT("gauge"),
	       TEXT("Highest ecosystem tick in this zone's spawn table."),
	       Count(GameMode.CreatureState.SpawnTick));
	Single(Page, Region, TEXT("vandrel_zone_stats_applied_total"), TEXT("counter"),
	       TEXT("Character sheets written onto a pawn."), Count(GameMode.SeatState.StatsApplied));
	Single(Page, Region, TEXT("vandrel_zone_stats_missing_total"), TEXT("counter"),
	       TEXT("Admitted players whose sheet never arrived."), Count(GameMode.SeatState.StatsMissing));
	// The first three numbers come from the client, which sees the answers, and the fourth from
	// the game mode, which knows what never reached the client. If the client is missing the first
	// three print 0 and not_sent keeps its real count. The other result counters follow the same
	// pattern.
	VandrelZoneMetrics::WriteResultCounter(Page, Region, TEXT("vandrel_zone_departures_total"),
	                                       TEXT("Departures this zone reported, by what came of each."),
	                                       Sources.Sheets ? Sources.Sheets->DeparturesRecorded : 0,
	                                       Sources.Sheets ? Sources.Sheets->DeparturesRefused : 0,
	                                       Sources.Sheets ? Sources.Sheets->DeparturesUnanswered : 0,
	                                       GameMode.DepartureState.DeparturesNotSent);

	// Written before GridSamples, which adds no header of its own.
	Family(Page, TEXT("vandrel_zone_encounters_total"), TEXT("counter"),
	       TEXT("Fights this zone reported to ecosystem-service, by step and by what came of each."));
	// Rows follow Steps, columns follow ResultWords. The last column comes from the game mode,
	// since a report that was not sent has no trace in the encounter client.
	const int64 EncounterCounts[2][4] = {{Sources.Encounters ? Sources.Encounters->OpensRecorded : 0,
	                                      Sources.Encounters ? Sources.Encounters->OpensRefused : 0,
	                                      Sources.Encounters ? Sources.Encounters->OpensUnanswered : 0,
	                                      GameMode.EncounterState.EncounterOpensNotSent},
	                                     {Sources.Encounters ? Sources.Encounters->ResolutionsRecorded : 0,
	                                      Sources.Encounters ? Sources.Encounters->ResolutionsRefused : 0,
	                                      Sources.Encounters ? Sources.Encounters->ResolutionsUnanswered : 0,
	                                      GameMode.EncounterState.EncounterResolutionsNotSent}};
	// Row 0 of EncounterCounts holds the opens and row 1 the resolutions, so these two words must
	// keep that order.
	const TCHAR* const Steps[2] = {TEXT("open"), TEXT("resolution")};
	GridSamples(Page, Region, TEXT("vandrel_zone_encounters_total"), TEXT("step"), Steps, ResultWords,
	            EncounterCounts);
}

// Crafting: what came of the crafts sent, the refusals, those in progress and the two craft rows.
void WriteCraftFamilies(FString& Page, const FPageSources& Sources)
{
	const AVandrelGameMode& GameMode = Sources.GameMode;
	const FString& Region = Sources.Region;
	// The numbers of sends by transport result; how a craft's roll went is a separate matter, kept
	// in the outcomes family below, so the two need not add up to each other.
	VandrelZoneMetrics::WriteResultCounter(Page, Region, TEXT("vandrel_zone_crafts_total"),
	                                       TEXT("Crafts this zone sent to character-service when a timer "
	                                            "ran, by what came of each; not_sent never left "
	                                            "this process."),
	                                       Sources.Crafts ? Sources.Crafts->CraftsRecorded : 0,
	                                       Sources.Crafts ? Sources.Crafts->CraftsRefused : 0,
	                                       Sources.Crafts ? Sources.Crafts->CraftsUnanswered : 0,
	                                       GameMode.CraftState.CraftsNotSent);
	Family(Page, TEXT("vandrel_zone_craft_outcomes_total"), TEXT("counter"),
	       TEXT("Crafts character-service rolled for this zone, by how the roll went; the zone-side twin of "
	            "vdl_character_crafts_total."));
	// Both outcomes are written on each build, even at 0, so a success share can be worked out
	// before the first failure has happened.
	Sample(Page, TEXT("vandrel_zone_craft_outcomes_total"), Region, Label(TEXT("outcome"), TEXT("success")),
	       Count(GameMode.CraftState.CraftSuccesses));
	Sample(Page, TEXT("vandrel_zone_craft_outcomes_total"), Region, Label(TEXT("outcome"), TEXT("failure")),
	       Count(GameMode.CraftState.CraftFailures));
	// The help text's "nine" is the operators' wording, kept as they know it.
	WordCounter(
	    Page, Region, TEXT("vandrel_zone_craft_refusals_total"), TEXT("reason"),
	    TEXT("Craft refusals a player was told, by the word they carried: the service's nine and the zone's "
	         "own."),
	    Joined(VandrelCraft::ServiceReasons(), VandrelCraft::ZoneReasons()),
	    GameMode.CraftState.CraftRefusals, true);
	Single(Page, Region, TEXT("vandrel_zone_crafts_in_progress"), TEXT("gauge"),
	       TEXT("Crafts whose timer is running or whose POST awaits an answer."),
	       Whole(GameMode.CraftState.CraftsInProgress()));
	// Read without bPositiveOnly, so a negative row prints as it stands and stays visible to an
	// operator, where the regen and spawn cap gauges would show 0.
	Single(Page, Region, TEXT("vandrel_zone_craft_interrupt_distance_uu"), TEXT("gauge"),
	       TEXT("The balance_config.craft_interrupt_distance_uu this zone judges a running craft against; 0 "
	            "means "
	            "the bundle carries no row and movement is not judged."),
	       Fixed(Row(Sources.Content, TEXT("craft_interrupt_distance_uu")), 0));
	Single(Page, Region, TEXT("vandrel_zone_crafting_station_reach_uu"), TEXT("gauge"),
	       TEXT("The balance_config.crafting_station_reach_uu this zone judges a station's recipe against; 0 "
	            "means "
	            "the bundle carries no row and the reach is not judged."),
	       Fixed(Row(Sources.Content, TEXT("crafting_station_reach_uu")), 0));
}

// People and talk: who stands, the acts and refusals, the journal reads, the copper quests owed, the reach
// row.
void WriteTalkFamilies(FString& Page, const FPageSources& Sources)
{
	const AVandrelGameMode& GameMode = Sources.GameMode;
	const FString& Region = Sources.Region;
	// A number remembered from the last content poll, not a count made now, so pages written
	// between two polls repeat it.
	Single(Page, Region, TEXT("vandrel_zone_people"), TEXT("gauge"),
	       TEXT("People standing in this zone, walked on every content poll."),
	       Whole(GameMode.PeopleState.PeopleStanding));
	Single(Page, Region, TEXT("vandrel_zone_people_without_point"), TEXT("gauge"),
	       TEXT("People the bundle names for this region whose marker no npc: point in the cooked map "
	            "carries, as "
	            "of the last poll."),
	       Whole(GameMode.PeopleState.PeopleWithoutPoint));
	Family(Page, TEXT("vandrel_zone_talks_total"), TEXT("counter"),
	       TEXT("Conversations this zone answered and quest acts that landed, by act."));
	// The position is the index into TalkState.TalkActs, so the order must match the slots the
	// talk code counts in. The loop bound is written by hand: a new act needs a word here, a slot
	// there and a higher bound.
	const TCHAR* const TalkWords[5] = {TEXT("greet"), TEXT("accept"), TEXT("mark"), TEXT("complete"),
	                                   TEXT("not_sent")};
	for (int32 Act = 0; Act < 5; ++Act)
	{
		Sample(Page, TEXT("vandrel_zone_talks_total"), Region, Label(TEXT("act"), TalkWords[Act]),
		       Count(GameMode.TalkState.TalkActs[Act]));
	}
	// The zone's words come first, then those of the service not already listed. The totals in the
	// help text are plain words and do not follow the lists, so a change to either list means
	// editing the sentence too.
	WordCounter(
	    Page, Region, TEXT("vandrel_zone_talk_refusals_total"), TEXT("reason"),
	    TEXT("Talk refusals a player was told, by the word they carried: the zone's eleven and the service's "
	         "nineteen."),
	    Joined(VandrelTalk::ZoneReasons(), VandrelQuest::ServiceReasons()), GameMode.TalkState.TalkRefusals,
	    true);
	// The answered reads are kept by the journal client, the unsent ones by the talk state, so one
	// missing client hides only its own three numbers.
	VandrelZoneMetrics::WriteResultCounter(
	    Page, Region, TEXT("vandrel_zone_journal_reads_total"),
	    TEXT("Journal reads this zone sent to character-service, by what came of each; not_sent never left "
	         "this "
	         "process."),
	    Sources.Journals ? Sources.Journals->JournalReadsRecorded : 0,
	    Sources.Journals ? Sources.Journals->JournalReadsRefused : 0,
	    Sources.Journals ? Sources.Journals->JournalReadsUnanswered : 0,
	    GameMode.TalkState.JournalReadsNotSent);
	Single(Page, Region, TEXT("vandrel_zone_quest_copper_owed_total"), TEXT("counter"),
	       TEXT("Copper character-service answered as owed on quest completions this zone sent, the number "
	            "shown to "
	            "players; since copper's arc D each is settled with economy-service, counted on "
	            "vandrel_zone_settlements_total{operation=\"quest_complete\"}."),
	       Count(GameMode.TalkState.QuestCopperOwed));
	Single(
	    Page, Region, TEXT("vandrel_zone_npc_talk_reach_uu"), TEXT("gauge"),
	    TEXT("The balance_config.npc_talk_reach_uu this zone judges a press at a person against; 0 means the "
	         "bundle carries no row and every press is refused no_reach_row."),
	    Fixed(Row(Sources.Content, TEXT("npc_talk_reach_uu")), 0));
}

// The settlement queue and the trades at a counter.
void WriteTradeFamilies(FString& Page, const FPageSources& Sources)
{
	const AVandrelGameMode& GameMode = Sources.GameMode;
	const FString& Region = Sources.Region;
	Family(Page, TEXT("vandrel_zone_settlements_total"), TEXT("counter"),
	       TEXT("Settlements this zone asked economy-service for (POST /characters/{id}/settlements), by the "
	            "act's "
	            "operation and what came of each send; not_sent never left this process, refused is a word "
	            "economy "
	            "answered and asking again cannot change."));
	// Row order of SettlementState.Settlements. Together with the five words below this gives 4 x
	// 5 = 20 lines, and GridSamples refuses to compile if either length stops matching the grid.
	const TCHAR* const Operations[4] = {TEXT("vendor_sell"), TEXT("vendor_buy"), TEXT("craft"),
	                                    TEXT("quest_complete")};
	// A list of its own, since a settlement can also be replayed; ResultWords has no such column,
	// and using it here would not fit the five-wide grid.
	const TCHAR* const SettleWords[5] = {TEXT("recorded"), TEXT("replayed"), TEXT("refused"),
	                                     TEXT("unanswered"), TEXT("not_sent")};
	GridSamples(Page, Region, TEXT("vandrel_zone_settlements_total"), TEXT("operation"), Operations,
	            SettleWords, GameMode.SettlementState.Settlements);
	// The length of the queue at this moment, so it falls when an act is settled or dropped. The
	// counter after it keeps the dropped ones, which leave no other mark in this gauge.
	Single(
	    Page, Region, TEXT("vandrel_zone_settlements_pending"), TEXT("gauge"),
	    TEXT("Acts economy-service has not finally answered a settlement for, still queued and re-sent every "
	         "tick under their own key: economy away, a token fault, or the route missing."),
	    Whole(GameMode.SettlementState.PendingSettlements.Num()));
	Single(Page, Region, TEXT("vandrel_zone_settlements_given_up_total"), TEXT("counter"),
	       TEXT("Settlements this zone dropped after a game answer from economy-service (nothing_to_settle, "
	            "insufficient_funds, no_such_mutation...), left for economy's sweep and an operator."),
	       Count(GameMode.SettlementState.SettlementsGivenUp));
	// Only whether a token is held goes on the page, not the token. A missing settlement client
	// gives the same 0 as an empty token.
	Single(Page, Region, TEXT("vandrel_zone_economy_token_held"), TEXT("gauge"),
	       TEXT("1 when this zone holds an economy token for the settlement client, 0 when the file is "
	            "missing or "
	            "empty and every settlement stays queued."),
	       Whole(Sources.Settler != nullptr && !Sources.Settler->GetServiceToken().IsEmpty() ? 1 : 0));
	Family(Page, TEXT("vandrel_zone_vendor_requests_total"), TEXT("counter"),
	       TEXT("Sales and purchases this zone judged, by operation and what came of each: traded, refused "
	            "(by the "
	            "zone or by character-service), unanswered, not_sent."));
	const TCHAR* const VendorOperations[2] = {TEXT("sell"), TEXT("buy")};
	// The first column is traded and not recorded, which is why ResultWords is not reused; the
	// other three keep its order.
	const TCHAR* const VendorWords[4] = {TEXT("traded"), TEXT("refused"), TEXT("unanswered"),
	                                     TEXT("not_sent")};
	GridSamples(Page, Region, TEXT("vandrel_zone_vendor_requests_total"), TEXT("operation"), VendorOperations,
	            VendorWords, GameMode.VendorState.VendorRequests);
	// By the numbers in the help text, 14 + 12 words with 3 shared leave 23 distinct ones, and the
	// unknown line makes 24 samples. The shared words rely on WordCounter dropping repeats.
	WordCounter(
	    Page, Region, TEXT("vandrel_zone_vendor_refusals_total"), TEXT("reason"),
	    TEXT("Vendor refusals a player was told, by the word they carried: the zone's fourteen and "
	         "character-service's twelve, each word once (three are on both lists), twenty-three children "
	         "plus unknown_to_this_build."),
	    Joined(VandrelVendor::ZoneReasons(), VandrelVendor::ServiceReasons()),
	    GameMode.VendorState.VendorRefusals, true);
}

// What fighting reads: the bars read at admission, the regen rows, the neighbours a redirect goes to.
void WriteFightReadFamilies(FString& Page, const FPageSources& Sources)
{
	const AVandrelGameMode& GameMode = Sources.GameMode;
	const FString& Region = Sources.Region;
	// The bar reads are counted by the craft client, as the bag reads are, so a missing craft
	// client zeroes both families along with the crafts.
	VandrelZoneMetrics::WriteResultCounter(
	    Page, Region, TEXT("vandrel_zone_loadout_reads_total"),
	    TEXT(
	        "Bar reads this zone made at admission, by what came of each; not_sent never left this process."),
	    Sources.Crafts ? Sources.Crafts->LoadoutReadsRecorded : 0,
	    Sources.Crafts ? Sources.Crafts->LoadoutReadsRefused : 0,
	    Sources.Crafts ? Sources.Crafts->LoadoutReadsUnanswered : 0, GameMode.SeatState.BarReadsNotSent);
	Family(
	    Page, TEXT("vandrel_zone_regen_per_second"), TEXT("gauge"),
	    TEXT("The balance_config.combat_regen_<pool>_per_second this zone refills each pool by; 0 means the "
	         "bundle carries no row and the pool does not refill."));
	// The lines follow the pool list, so a pool added there appears here by itself, provided its
	// balance row is named by the same pattern.
	for (const FName& Pool : VandrelPools::SpendablePools())
	{
		const FString Key = FString::Printf(TEXT("combat_regen_%s_per_second"), *Pool.ToString());
		// Asks for positive numbers only, so that a negative or NaN row prints the 0 the help text
		// explains as a pool that does not refill.
		Sample(Page, TEXT("vandrel_zone_regen_per_second"), Region, Label(TEXT("pool"), Pool.ToString()),
		       Fixed(Row(Sources.Content, *Key, true), 2));
	}
	// Keeps "not asked yet" apart from "has none": -1 before the route has answered, 0 for a
	// region whose answer listed no neighbours. An alert on 0 would otherwise fire at each start.
	Single(
	    Page, Region, TEXT("vandrel_zone_region_neighbours"), TEXT("gauge"),
	    TEXT(
	        "Neighbours ecosystem-service lists for this region, the destination of a redirect; -1 until the "
	        "route has answered."),
	    Whole(GameMode.AreNeighboursRead() ? GameMode.GetNeighbours().Num() : -1));
}

// The spawn cap row and the map's land area the stand-up works from.
void WriteSpawnRowFamilies(FString& Page, const FPageSources& Sources)
{
	const AVandrelGameMode& GameMode = Sources.GameMode;
	const FString& Region = Sources.Region;
	// A cap that is not above 0 is printed as 0, the value the help text ties to nothing standing
	// up, so the gauge never shows a negative cap.
	Single(
	    Page, Region, TEXT("vandrel_zone_creature_spawn_cap"), TEXT("gauge"),
	    TEXT(
	        "The balance_config.creature_spawn_cap_per_zone this zone stands creatures up under; 0 means the "
	        "bundle carries no row and nothing stands up."),
	    Fixed(Row(Sources.Content, TEXT("creature_spawn_cap_per_zone"), true), 0));
	// Comes from the game mode's creature state and not from the bundle, so it can be 0 while the
	// cap above is set, and the other way round.
	Single(Page, Region, TEXT("vandrel_zone_land_ha"), TEXT("gauge"),
	       TEXT("The land area the map generator wrote into this zone's map, in hectares; 0 means no tag was "
	            "found "
	            "and the density cannot become a count."),
	       Fixed(GameMode.CreatureState.LandHectares, 2));
}

// The seat: bag reads, departures by whether they carried a position, resumes by verdict.
void WriteSeatFamilies(FString& Page, const FPageSources& Sources)
{
	const AVandrelGameMode& GameMode = Sources.GameMode;
	const FString& Region = Sources.Region;
	// Counted by the craft client, but the unsent reads sit in the seat state, because admission
	// is one of the places that asks for a bag.
	VandrelZoneMetrics::WriteResultCounter(Page, Region, TEXT("vandrel_zone_bag_reads_total"),
	                                       TEXT("Inventory reads this zone made at login and after crafts, "
	                                            "by what came of each; not_sent never left "
	                                            "this process."),
	                                       Sources.Crafts ? Sources.Crafts->BagReadsRecorded : 0,
	                                       Sources.Crafts ? Sources.Crafts->BagReadsRefused : 0,
	                                       Sources.Crafts ? Sources.Crafts->BagReadsUnanswered : 0,
	                                       GameMode.SeatState.BagReadsNotSent);
	// Two separate families instead of one with a label; each is a plain counter, so adding them
	// gives the departures sent either way.
	Single(Page, Region, TEXT("vandrel_zone_departures_with_position_total"), TEXT("counter"),
	       TEXT("Departures sent carrying where the character stood."),
	       Count(GameMode.DepartureState.DeparturesWithPosition));
	Single(Page, Region, TEXT("vandrel_zone_departures_without_position_total"), TEXT("counter"),
	       TEXT("Departures sent with a null position."),
	       Count(GameMode.DepartureState.DeparturesWithoutPosition));
	Family(
	    Page, TEXT("vandrel_zone_resumes_total"), TEXT("counter"),
	    TEXT(
	        "Admitted characters, by what became of the saved position they arrived with; first_join arrived "
	        "with none."));
	// Treats the verdicts as the numbers 0 to VerdictCount - 1 and uses the same number as index
	// into ResumeCounts. A verdict with a gap before it, or one left out of VerdictCount, would
	// break that match.
	for (int32 Verdict = 0; Verdict < VandrelResume::VerdictCount; ++Verdict)
	{
		Sample(
		    Page, TEXT("vandrel_zone_resumes_total"), Region,
		    Label(TEXT("outcome"), VandrelResume::VerdictWord(static_cast<EVandrelResumeVerdict>(Verdict))),
		    Count(GameMode.AdmissionState.ResumeCounts[Verdict]));
	}
}

// The periodic position save: its interval, passes and what came of each player.
void WritePositionSaveFamilies(FString& Page, const FPageSources& Sources)
{
	const AVandrelGameMode& GameMode = Sources.GameMode;
	const FString& Region = Sources.Region;
	// A negative interval prints as 0, since the help text gives 0 the meaning "off": -1 and 0
	// look the same on the page.
	Single(Page, Region, TEXT("vandrel_zone_position_save_interval_seconds"), TEXT("gauge"),
	       TEXT("Seconds between in-session position saves; 0 means the periodic save is off."),
	       Fixed(GameMode.PositionSaveState.PositionSaveSeconds > 0.0f
	                 ? GameMode.PositionSaveState.PositionSaveSeconds
	                 : 0.0f,
	             0));
	// Rises even when nobody is connected to be saved, which tells a stopped ticker from an empty
	// zone.
	Single(Page, Region, TEXT("vandrel_zone_position_save_passes_total"), TEXT("counter"),
	       TEXT("Periodic save passes this zone has run; the ticker's own witness."),
	       Count(GameMode.PositionSaveState.PositionSavePasses));
	Single(Page, Region, TEXT("vandrel_zone_position_save_considered_total"), TEXT("counter"),
	       TEXT("Player controllers periodic save passes have looked at, admitted or not; the denominator of "
	            "every "
	            "verdict below."),
	       Count(GameMode.PositionSaveState.PositionSaveConsidered));
	// Holds only saves that were attempted. Players a pass looked at and wrote nothing for are in
	// the skipped family below.
	VandrelZoneMetrics::WriteResultCounter(
	    Page, Region, TEXT("vandrel_zone_position_saves_total"),
	    TEXT("In-session position saves this zone sent, by what came of each. Not departures."),
	    Sources.Sheets ? Sources.Sheets->PositionSavesRecorded : 0,
	    Sources.Sheets ? Sources.Sheets->PositionSavesRefused : 0,
	    Sources.Sheets ? Sources.Sheets->PositionSavesUnanswered : 0,
	    GameMode.PositionSaveState.PositionSavesNotSent);
	Family(
	    Page, TEXT("vandrel_zone_position_saves_skipped_total"), TEXT("counter"),
	    TEXT(
	        "Players a periodic save pass wrote nothing for, by why; unmoved is the saving, no_position is a "
	        "fault."));
	// Each word is tied to its verdict here, so the order of these pairs is free, unlike the word
	// arrays matched by index. Just the verdicts that mean "nothing written" belong in this list.
	const std::pair<const TCHAR*, EVandrelPositionSaveVerdict> Skips[3] = {
	    {TEXT("first_sample"), EVandrelPositionSaveVerdict::FirstSample},
	    {TEXT("no_position"), EVandrelPositionSaveVerdict::NoPosition},
	    {TEXT("unmoved"), EVandrelPositionSaveVerdict::Unmoved}};
	for (const auto& [Word, Verdict] : Skips)
	{
		Sample(Page, TEXT("vandrel_zone_position_saves_skipped_total"), Region, Label(TEXT("reason"), Word),
		       Count(GameMode.PositionSaveState.GetPositionSaveVerdicts(Verdict)));
	}
}

// Chat: lines by channel and result, the mutes held, and the requests to social-service.
void WriteChatFamilies(FString& Page, const FPageSources& Sources)
{
	const AVandrelGameMode& GameMode = Sources.GameMode;
	const FString& Region = Sources.Region;
	Family(
	    Page, TEXT("vandrel_zone_chat_lines_total"), TEXT("counter"),
	    TEXT("Chat lines this zone judged, by channel and what came of each; refused carries its word in the "
	         "journal."));
	// Walks the full grid of channels and outcomes, so a pair that has had no line yet still gets
	// its sample.
	for (const FName& Channel : VandrelChat::ChannelNames())
	{
		for (const FName& Outcome : VandrelChat::OutcomeLabels())
		{
			// The count is stored under one string made of the channel name, a slash and the
			// outcome. The code that counts a line has to build the same string, or the sample
			// here will not find it.
			Sample(Page, TEXT("vandrel_zone_chat_lines_total"), Region,
			       Label(TEXT("channel"), Channel.ToString()) + Label(TEXT("result"), Outcome.ToString()),
			       Count(GameMode.ChatState.GetChatLineCount(Channel.ToString() + TEXT("/") +
			                                                 Outcome.ToString())));
		}
	}
	Single(Page, Region, TEXT("vandrel_zone_chat_muted"), TEXT("gauge"),
	       TEXT("Characters this zone's mute cache currently holds a mute for."),
	       Whole(GameMode.ChatState.MuteCache.Num()));
	Family(Page, TEXT("vandrel_zone_chat_requests_total"), TEXT("counter"),
	       TEXT("Requests this zone made to social-service for chat, by route and what came of each."));
	// Indexed by the social operation's number, like the client's arrays and ChatNotSent. The
	// bound comes from the operation count: if that grows and no word is added, the new slot is a
	// null pointer and not a compile error.
	const TCHAR* const Routes[VandrelSocialOperationCount] = {
	    TEXT("zone_channel"), TEXT("join"), TEXT("leave"), TEXT("channels"), TEXT("history"), TEXT("post")};
	for (int32 Route = 0; Route < VandrelSocialOperationCount; ++Route)
	{
		// One row in ResultWords order, put together here because the social client keeps three
		// arrays by route and not one grid, which rules out GridSamples.
		const int64 RouteCounts[4] = {Sources.Social ? Sources.Social->RecordedByRoute[Route] : 0,
		                              Sources.Social ? Sources.Social->RefusedByRoute[Route] : 0,
		                              Sources.Social ? Sources.Social->UnansweredByRoute[Route] : 0,
		                              GameMode.ChatState.ChatNotSent[Route]};
		for (int32 Result = 0; Result < 4; ++Result)
		{
			Sample(Page, TEXT("vandrel_zone_chat_requests_total"), Region,
			       Label(TEXT("route"), Routes[Route]) + Label(TEXT("result"), ResultWords[Result]),
			       Count(RouteCounts[Result]));
		}
	}
}

// The creatures: one line per id standing, in the spawn table or counted,
// sorted ignoring case; then spawn refusals, resolutions and open fights.
void WriteCreatureFamilies(FString& Page, const FPageSources& Sources)
{
	const AVandrelGameMode& GameMode = Sources.GameMode;
	const FString& Region = Sources.Region;
	// The union of four sources: creatures in the world, the spawn table, and the ids in the spawn
	// and death counters. The three families below share it, so an id known to one has a line in
	// all of them.
	TSet<FName> Ids;
	TMap<FName, int32> Standing;
	int32 OpenEncounters = 0;
	for (TActorIterator<AVandrelCreature> It(&Sources.World); It; ++It)
	{
		const AVandrelCreature* Creature = *It;
		// An actor on its way out can still be met by the iterator; counting it would show a
		// creature, or an open fight, that is about to vanish.
		if (Creature == nullptr || Creature->IsActorBeingDestroyed())
		{
			continue;
		}
		// Added before the test for death, so a body keeps its id on the page. A lone body gives
		// its creature a line that reads 0.
		Ids.Add(Creature->GetCreatureId());
		if (!Creature->IsDead())
		{
			// The entry starts at 0 and is then raised, so two living creatures of one id give 2.
			// Ids with nobody alive get no entry, which the gauge below turns into 0.
			++Standing.FindOrAdd(Creature->GetCreatureId(), 0);
		}
		// Outside the test for death on purpose of counting: a body whose encounter id is still
		// valid has a fight that is not resolved yet.
		OpenEncounters += Creature->EncounterId.IsValid() ? 1 : 0;
	}
	FVandrelSpawnTable Table;
	// Names creatures that should stand here though none does, so their gauge reads 0 instead of
	// being absent. Without a content client or a table the other sources still supply ids.
	if (Sources.Content != nullptr && Sources.Content->FindSpawnTable(GameMode.GetRegionId(), Table))
	{
		for (const FVandrelSpawnEntry& Entry : Table.Entries)
		{
			Ids.Add(Entry.CreatureId);
		}
	}
	// Keeps an id whose creatures are all gone and which a newer spawn table no longer lists; its
	// counter would otherwise drop off the page and look like a reset.
	for (const auto& Entry : GameMode.CreatureState.CreatureSpawns)
	{
		Ids.Add(Entry.Key);
	}
	for (const auto& Entry : GameMode.EncounterState.CreatureDeaths)
	{
		Ids.Add(Entry.Key);
	}
	TArray<FString> Sorted;
	for (const FName& Id : Ids)
	{
		Sorted.Add(Id.ToString());
	}
	// The set has no order to rely on, so the ids are sorted as text to keep the lines in place
	// from page to page. Ignoring case creates no ties, because the set already treats names
	// differing only in case as equal.
	Sorted.Sort([](const FString& A, const FString& B) { return A.Compare(B, ESearchCase::IgnoreCase) < 0; });

	Family(Page, TEXT("vandrel_zone_creatures"), TEXT("gauge"),
	       TEXT("Creatures standing in this zone now, by creature id; a body between its death and its "
	            "despawn is "
	            "not one."));
	for (const FString& Id : Sorted)
	{
		// Null means nobody of this id is alive. The local name hides the Count formatter inside
		// this loop, so the number goes through Whole.
		const int32* Count = Standing.Find(FName(*Id));
		Sample(Page, TEXT("vandrel_zone_creatures"), Region, Label(TEXT("creature"), Id),
		       Whole(Count != nullptr ? *Count : 0));
	}
	Family(Page, TEXT("vandrel_zone_creature_spawns_total"), TEXT("counter"),
	       TEXT("Creatures this zone stood up, by creature id."));
	// Runs over the same sorted list as the gauge, so a creature that has never been stood up here
	// is listed as well.
	for (const FString& Id : Sorted)
	{
		Sample(Page, TEXT("vandrel_zone_creature_spawns_total"), Region, Label(TEXT("creature"), Id),
		       Count(VandrelZone::ReadCount(GameMode.CreatureState.CreatureSpawns, FName(*Id))));
	}
	Family(Page, TEXT("vandrel_zone_creature_deaths_total"), TEXT("counter"),
	       TEXT("Creatures that died in this zone, by creature id."));
	for (const FString& Id : Sorted)
	{
		Sample(Page, TEXT("vandrel_zone_creature_deaths_total"), Region, Label(TEXT("creature"), Id),
		       Count(VandrelZone::ReadCount(GameMode.EncounterState.CreatureDeaths, FName(*Id))));
	}
	// The four reasons are the whole family: bUnknown is false, so a new refusal word has to be
	// added to this list before it can be seen.
	WordCounter(Page, Region, TEXT("vandrel_zone_creature_spawn_refusals_total"), TEXT("reason"),
	            TEXT("Heads the spawn table wanted that this zone did not stand up, by why."),
	            {FName(TEXT("no_health_stat")), FName(TEXT("no_spawn_point")), FName(TEXT("cap_reached")),
	             FName(TEXT("no_creature_row"))},
	            GameMode.CreatureState.CreatureSpawnRefusals, false);
	WordCounter(
	    Page, Region, TEXT("vandrel_zone_creature_resolutions_total"), TEXT("resolution"),
	    TEXT("Fights this zone decided, by how: killed at a death, disengaged on the clock, abandoned at "
	         "shutdown."),
	    {FName(TEXT("killed")), FName(TEXT("disengaged")), FName(TEXT("abandoned")),
	     FName(TEXT("redirected"))},
	    GameMode.EncounterState.CreatureResolutions, false);
	// Gathered during the walk over the world above, not kept as a running number, so it cannot
	// drift from the creatures that are there.
	Single(Page, Region, TEXT("vandrel_zone_encounters_open"), TEXT("gauge"),
	       TEXT("Creatures with a fight opened and not yet resolved."), Whole(OpenEncounters));
}
} // namespace

// Builds the whole page in memory before touching the disk, then checks the folder, then saves.
// Each step that fails ends the attempt and leaves the file of an earlier pump as it was.
void AVandrelGameMode::WriteMetricsPage()
{
	const FString Page = BuildMetricsPage();
	// Empty means there was no world to read; writing it would replace a good page with a blank
	// one.
	if (Page.IsEmpty())
	{
		return;
	}
	// The folder is the host collector's to make, never the page's; a zone
	// that publishes nothing says so once rather than staying silent.
	const FString Directory = GetMetricsDirectory();
	if (!IFileManager::Get().DirectoryExists(*Directory))
	{
		VandrelZone::SayWarningOnceThenVerbose(
		    bMetricsFolderMissingSaid,
		    FString::Printf(
		        TEXT("zone %s: the metrics folder %s does not exist, so no metrics page is written; "
		             "MetricsDirectory of [/Script/VandrelServer.VandrelGameMode] names the folder "
		             "the host's collector reads (see the metrics page in "
		             "Source/VandrelServer/VandrelServer.md)"),
		        *RegionText(), *Directory));
		return;
	}
	// A failed save or move leaves the previous page; the next pump tries again.
	if (VandrelZoneMetrics::SavePage(Directory, RegionText(), Page) && VandrelZone::SayOnce(bMetricsPageSaid))
	{
		// SayOnce stands after the save in the condition, so it is reached only when the save
		// worked. A first attempt that fails therefore does not use up the one line that tells
		// where the page is.
		UE_LOG(LogVandrelServer, Log, TEXT("zone %s: the metrics page is %s/%s, rewritten on every pump"),
		       *RegionText(), *Directory, *VandrelZoneMetrics::PageFileName(RegionText()));
	}
}

// Gathers the sources once and lets the writers append to one string, so the order of the calls is
// the order of the page. Returns an empty string without a world, which WriteMetricsPage takes as
// "write nothing".
FString AVandrelGameMode::BuildMetricsPage()
{
	UWorld* World = GetWorld();
	if (World == nullptr)
	{
		return FString();
	}
	UGameInstance* GameInstance = FindGameInstance();
	// Filled by position in the order of the struct's fields. The static GetSubsystem accepts a
	// null game instance and returns null, so a zone without one still builds a page, with 0 for
	// the clients' shares.
	const FPageSources Sources{*this,
	                           *World,
	                           RegionText(),
	                           GetContentClient(),
	                           UGameInstance::GetSubsystem<UVandrelSheetClient>(GameInstance),
	                           UGameInstance::GetSubsystem<UVandrelEncounterClient>(GameInstance),
	                           UGameInstance::GetSubsystem<UVandrelCraftClient>(GameInstance),
	                           UGameInstance::GetSubsystem<UVandrelJournalClient>(GameInstance),
	                           UGameInstance::GetSubsystem<UVandrelSettlementClient>(GameInstance),
	                           UGameInstance::GetSubsystem<UVandrelSocialClient>(GameInstance)};
	const FString& Region = Sources.Region;

	// Every family in its fixed order: the zone's own, then each keeper's.
	FString Page;
	// A family's lines have to stay together under one header in the text format, so no two of
	// these writers may use the same family name; each appends whole families.
	WriteZoneFamilies(Page, Sources);
	WriteCraftFamilies(Page, Sources);
	WriteTalkFamilies(Page, Sources);
	WriteTradeFamilies(Page, Sources);
	WriteCreatureFamilies(Page, Sources);
	AppendFightingFamilies(Page, Region);
	WriteFightReadFamilies(Page, Sources);
	AppendSwingRowFamilies(Page, Region);
	WriteSpawnRowFamilies(Page, Sources);
	WriteSeatFamilies(Page, Sources);
	WritePositionSaveFamilies(Page, Sources);
	WriteChatFamilies(Page, Sources);
	// Without its keeper a group of families is left out of the page altogether, unlike a missing
	// client, whose families stay and print 0. The same goes for the hunt and respawn keepers
	// below.
	if (LootKeeper)
	{
		LootKeeper->WriteRowMetrics(Page, Region);
	}
	WriteSessionMetrics(Page, Region);
	if (HuntKeeper)
	{
		HuntKeeper->WriteMetrics(Page, Region);
	}
	if (RespawnKeeper)
	{
		RespawnKeeper->WriteMetrics(Page, Region);
	}
	WriteChoiceMetrics(Page, Region);
	WriteQuestZoneMetrics(Page, Region);
	WriteGatherMetrics(Page, Region);
	return Page;
}

// Looks up the telemetry client itself because FPageSources does not carry it. The open sessions
// come from the game mode's own list, so that gauge stays right when the client is missing and the
// other numbers fall to 0.
void AVandrelGameMode::WriteSessionMetrics(FString& Page, const FString& Region)
{
	const UVandrelTelemetryClient* Telemetry =
	    UGameInstance::GetSubsystem<UVandrelTelemetryClient>(FindGameInstance());
	Single(Page, Region, TEXT("vandrel_zone_sessions_open"), TEXT("gauge"),
	       TEXT("Characters this zone has sent a session start for and no end yet (VDL-0161)."),
	       Whole(TelemetrySessions.Num()));
	// Events still waiting for their final fate. They are not part of the totals below, which take
	// in an event once it is recorded, refused or dropped.
	Single(Page, Region, TEXT("vandrel_zone_session_events_pending"), TEXT("gauge"),
	       TEXT("Session events queued for telemetry-service and not yet answered."),
	       Whole(Telemetry ? Telemetry->GetPending().Num() : 0));
	// One header for three samples written by hand: these events end in three fates, while
	// WriteResultCounter takes four numbers.
	Family(Page, TEXT("vandrel_zone_session_events_total"), TEXT("counter"),
	       TEXT("Session events this zone sent, by final fate: recorded, refused (400/413/422), dropped."));
	Sample(Page, TEXT("vandrel_zone_session_events_total"), Region, Label(TEXT("result"), TEXT("recorded")),
	       Count(Telemetry ? Telemetry->RecordedTotal : 0));
	Sample(Page, TEXT("vandrel_zone_session_events_total"), Region, Label(TEXT("result"), TEXT("refused")),
	       Count(Telemetry ? Telemetry->RefusedTotal : 0));
	Sample(Page, TEXT("vandrel_zone_session_events_total"), Region, Label(TEXT("result"), TEXT("dropped")),
	       Count(Telemetry ? Telemetry->DroppedTotal : 0));
}

// A member of the game mode that reads ChoiceState directly, so it needs none of the zone clients
// and prints real numbers even without a game instance.
void AVandrelGameMode::WriteChoiceMetrics(FString& Page, const FString& Region)
{
	Family(Page, TEXT("vandrel_zone_choices_total"), TEXT("counter"),
	       TEXT("Choices this zone put on a card and wrote to character-service, by result: offered per card "
	            "that "
	            "asked, recorded and replayed per 200, not_sent when nothing could leave."));
	// The position is the index into ChoiceState.Choices, so the order must match the slots the
	// choice code counts in. The results are not parts of one sum: a card is counted as offered
	// first, and its answer may later count as recorded or replayed.
	const TCHAR* const Words[4] = {TEXT("offered"), TEXT("recorded"), TEXT("replayed"), TEXT("not_sent")};
	for (int32 Index = 0; Index < 4; ++Index)
	{
		Sample(Page, TEXT("vandrel_zone_choices_total"), Region, Label(TEXT("result"), Words[Index]),
		       Count(ChoiceState.Choices[Index]));
	}
	// The two lists may overlap; WordCounter prints a shared word once, at its place among the
	// zone's words, and ends with the line for unknown ones.
	WordCounter(
	    Page, Region, TEXT("vandrel_zone_choice_refusals_total"), TEXT("reason"),
	    TEXT("Choice refusals a player was told, by the word they carried: the zone's six and the service's "
	         "four, deduplicated."),
	    Joined(VandrelChoice::ZoneReasons(), VandrelChoice::ServiceReasons()), ChoiceState.ChoiceRefusals,
	    true);
}
