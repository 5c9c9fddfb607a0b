// Reading a content bundle of several megabytes: the content client's reader
// (the JSON parse, every row reader, the acceptance and the swap into the
// client) against a bare parse of the same text into the engine's DOM. The
// ratio benchmark reports reader / bare parse as "reader_over_parse".

#include "Logging/LogCategory.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "VandrelContentClient.h"
#include "VandrelNetLog.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace
{
// Template text with "@" standing for the row's number.
std::string Row(const char* Template, int Number)
{
	std::string Out(Template);
	const std::string Text = std::to_string(Number);
	// The search resumes after the digits just inserted. With "itm_@" and 12, the mark at 4 is
	// replaced and the next search starts at 6. Every "@" in a template is replaced, so a row can
	// refer to its own number several times but cannot contain a literal "@".
	for (size_t At = Out.find('@'); At != std::string::npos; At = Out.find('@', At + Text.size()))
	{
		Out.replace(At, 1, Text);
	}
	return Out;
}

// Writes the comma before the key, so Out must already hold an open object with at least one
// member. Key "items", template {"id":"itm_@"} and 2 rows append
// ,"items":[{"id":"itm_0"},{"id":"itm_1"}]; zero rows append an empty array. Nothing is escaped,
// so key and template must already be valid JSON text.
void AppendArray(std::string& Out, const char* Key, const char* Template, int Rows)
{
	Out.append(",\"").append(Key).append("\":[");
	for (int Number = 0; Number < Rows; ++Number)
	{
		Out.append(Number ? "," : "").append(Row(Template, Number));
	}
	Out.append("]");
}

// A bundle shaped as content-service serves it, every row complete, so that
// what is measured is the reading and not the warnings about gaps.
const std::string& Bundle()
{
	// Built once, on the first call, and shared from then on, so every benchmark reads the same
	// bytes.
	static const std::string Text = []
	{
		// The object stays open after this first member, which is what makes the leading comma of
		// each later section valid. The closing brace is appended at the very end.
		std::string Out = R"({"version":89)";
		// BM_ClientReader checks for exactly 6000 items after its loop, so change the row count
		// here and there together.
		AppendArray(
		    Out, "items",
		    R"({"id":"itm_@","name":"Deepwater cuirass @","item_type":"armour","slot_id":"chest",)"
		    R"("rarity_id":"rare","stats":{"armour":55,"stamina":16,"haste":2.5},"mesh_ref":null,)"
		    R"("icon_ref":"/Game/UI/Icons/Armour/itm_@","required_level":20,"stack_max":1,"binding":"on_equip",)"
		    R"("description":"Plates that shed water.","sell_price":210,"vendor_price":840,"crafted_only":true,)"
		    R"("crafting_profession_id":"smith","item_levels":{"1":38,"2":40,"3":41,"4":43},)"
		    R"("quality_stats":{"2":{"armour":57,"stamina":17},"3":{"armour":59,"stamina":18}}})",
		    6000);
		// Rows 0 to 1999 point at items that exist, as the items run from 0 to 5999. Keep the
		// counts of referring sections within those they refer to.
		AppendArray(Out, "item_callings", R"({"item_id":"itm_@","calling_id":"vaktare"})", 2000);
		Out.append(R"(,"item_qualities":[{"rank":1,"name":"Standard","numeral":"I"},)"
		           R"({"rank":2,"name":"Fine","numeral":"II"},{"rank":3,"name":"Superior","numeral":"III"},)"
		           R"({"rank":4,"name":"Masterwork","numeral":"IV"}])");
		// Each creature names the loot table with its own number, so this count matches the 2000
		// loot tables further down.
		AppendArray(Out, "creatures",
		            R"({"id":"crt_@","name":"Bog wolf @","species_id":"wolf","level_min":3,"level_max":6,)"
		            R"("stats":{"health":180,"speed":520},"ai_profile":"pack_hunter",)"
		            R"("mesh_ref":"/Game/Creatures/Wolf/SKM_BogWolf","is_elite":false,"is_world_boss":false,)"
		            R"("loot_table_ids":["loot_@"]})",
		            2000);
		AppendArray(
		    Out, "spawn_tables",
		    R"({"region_id":"region_@","entries":[{"creature_id":"crt_1","density":1.5,"group_min":1,)"
		    R"("group_max":3,"updated_by_tick":1204},{"creature_id":"crt_2","density":0.4,"group_min":2,)"
		    R"("group_max":4,"updated_by_tick":1204}]})",
		    100);
		AppendArray(
		    Out, "recipes",
		    R"({"id":"rcp_@","name":"Reed armour @","profession_id":"smith","output_item_id":"itm_@",)"
		    R"("output_quantity":1,"required_profession_level":5,"station":"forge","craft_time_ms":4000,)"
		    R"("experience_award":120,"taught_by_item_id":"itm_1","ingredients":[{"item_id":"itm_2",)"
		    R"("quantity":6,"is_consumed":true},{"item_id":"itm_3","quantity":2}]})",
		    1500);
		// Written by hand because the values differ in shape: a plain number, then a nested
		// object. The array is left open for the loop that follows.
		Out.append(R"(,"balance_config":[{"key":"crafting_failure_chance","value":0.1},)"
		           R"({"key":"crafting_quality","value":{"types":["armour","weapon"],"mastery_margin":10,)"
		           R"("weights_at_rung":{"2":200000,"3":50000},"weights_at_mastery":{"2":400000,"3":200000},)"
		           R"("price":{"2":1.1,"3":1.2}}})");
		for (int Number = 0; Number < 200; ++Number)
		{
			// The comma can lead every row because two entries are already in the array. Number 7
			// gives ,{"key":"tuning_7","value":7}, and the array ends with 202 entries.
			Out.append(Row(R"(,{"key":"tuning_@","value":@})", Number));
		}
		Out.append("]");
		AppendArray(
		    Out, "abilities",
		    R"({"id":"abl_@","name":"Stand Fast","calling_id":"vaktare","description":"Holds.","cost":20,)"
		    R"("cost_resource":"stamina","cooldown_ms":12000,"gcd_ms":1500,"cast_time_ms":0,)"
		    R"("range_m":3.0,"min_range_m":0.0,"facing_arc_degrees":90,"intent":"utility",)"
		    R"("target_kind":"self","is_interruptible":false,"interrupt_lockout_ms":0,)"
		    R"("pressure_multiplier":0.5,"effect":{"duration_ms":8000,"threat_flat":900},)"
		    R"("icon_ref":"/Game/UI/Icons/Abilities/abl_@","vfx_ref":"/Game/VFX/DA_FX.DA_FX",)"
		    R"("required_level":1})",
		    500);
		Out.append(R"(,"rarities":[{"id":"common","name":"Common","colour":"#9d9d9d","tier":1},)"
		           R"({"id":"rare","name":"Rare","colour":"#0070dd","tier":3}])");
		Out.append(R"(,"item_slots":[{"id":"chest","name":"Chest","capacity":1,"sort_order":2,)"
		           R"("in_item_level":true}])");
		// The lines are listed with sort_order 2 before 1, and so are the quest steps by step_no
		// and the vendor stock and choice options below. A reader that sorts them therefore has to
		// move something in every row.
		AppendArray(
		    Out, "npcs",
		    R"({"id":"npc_@","name":"Anna @","region_id":"dezazar","people_id":"reedfolk",)"
		    R"("marker":"npc:npc_@","profession_id":"smith","station":"forge","summary":"Keeps a forge.",)"
		    R"("lines":[{"key":"greeting","text":"Mind the sparks.","sort_order":2},)"
		    R"({"key":"farewell","text":"Keep your blade dry.","sort_order":1}],)"
		    R"("appearance":{"height":0.62,"base_body":"feminine","hair_colour":"umber"}})",
		    1000);
		// The giver is the NPC with the quest's own number; 800 quests stay within the 1000 NPCs.
		AppendArray(
		    Out, "quests",
		    R"({"id":"qst_@","name":"Arrival @","region_id":"dezazar","giver_npc_id":"npc_@",)"
		    R"("summary":"Report, then thin the wolves.","min_level":1,"prerequisites":{"quests":[]},)"
		    R"("rewards":{"experience":250,"copper":120,"items":["itm_1"]},"is_repeatable":false,)"
		    R"("steps":[{"step_no":2,"kind":"kill","text":"Thin them.","target_ref":"crt_1",)"
		    R"("required_count":4},{"step_no":1,"kind":"talk","text":"Report.","target_ref":"npc_1",)"
		    R"("required_count":1}]})",
		    800);
		AppendArray(Out, "vendors",
		            R"({"id":"vnd_@","name":"Forge @","region_id":"dezazar","npc_id":"npc_@",)"
		            R"("description":"Metal.","stock":[{"item_id":"itm_@","sort_order":2},)"
		            R"({"item_id":"itm_1","sort_order":1}]})",
		            300);
		AppendArray(
		    Out, "choices",
		    R"({"id":"chc_@","npc_id":"npc_@","region_id":"dezazar","prompt":"Which way?","sort_order":1,)"
		    R"("options":[{"id":"a","label":"Marsh.","sort_order":2},{"id":"b","label":"Causeway.",)"
		    R"("sort_order":1}]})",
		    200);
		AppendArray(Out, "loot_tables", R"({"id":"loot_@","name":"Common","rolls":2})", 2000);
		Out.append("}");
		return Out;
	}();
	return Text;
}

// Converts the UTF-8 text to the engine's string once. The benchmarks take it before their loops,
// so the conversion is not timed.
const FString& BundleText()
{
	static const FString Text{std::string_view(Bundle())};
	return Text;
}

// The reader's summary and gap lines are part of what it costs, but are kept
// out of the benchmark's output.
struct FQuietNet
{
	// Must be alive before ParseBundle is called. Errors still get through. The destructor goes
	// back to the category's default level, not to whatever level was set before.
	FQuietNet() { LogVandrelNet.SetVerbosity(ELogVerbosity::Error); }
	~FQuietNet() { LogVandrelNet.ResetToDefault(); }
};

void BM_BareParse(benchmark::State& State)
{
	const FString& Text = BundleText();
	for (auto _ : State)
	{
		// A new pointer in each round, so freeing the parsed tree at the end of the body is part
		// of the measured time.
		TSharedPtr<FJsonObject> Object;
		benchmark::DoNotOptimize(FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Text), Object));
	}
	// Throughput counts the UTF-8 bytes of the bundle, not the size of the FString that is parsed;
	// BM_ClientReader counts the same way, so the two rates compare directly.
	State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(Bundle().size()));
}
BENCHMARK(BM_BareParse)->Unit(benchmark::kMillisecond);

void BM_ClientReader(benchmark::State& State)
{
	const FQuietNet Quiet;
	// One client takes every round, so from the second round on the reader meets a client that
	// already holds a catalogue.
	UVandrelContentClient* Client = NewObject<UVandrelContentClient>();
	const FString& Text = BundleText();
	for (auto _ : State)
	{
		VandrelContent::ParseBundle(*Client, Text);
	}
	// The loop does not look at the outcome of the parse. Without this check a refused bundle
	// would be reported as a very fast read.
	if (Client->GetItems().Num() != 6000)
	{
		State.SkipWithError("the bundle was not taken");
	}
	State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * static_cast<int64_t>(Bundle().size()));
	Client->ConditionalBeginDestroy();
}
BENCHMARK(BM_ClientReader)->Unit(benchmark::kMillisecond);

void BM_RatioReaderOverBareParse(benchmark::State& State)
{
	const FQuietNet Quiet;
	UVandrelContentClient* Client = NewObject<UVandrelContentClient>();
	const FString& Text = BundleText();
	double Reader = 0.0;
	double Parse = 0.0;
	for (auto _ : State)
	{
		// Both readings happen in the same iteration, so a change in the machine's speed during
		// the run tends to touch both sides of the ratio.
		const auto Start = std::chrono::steady_clock::now();
		{
			// The inner block ends the tree's life before Middle is taken; otherwise freeing it
			// would fall outside the parse's share.
			TSharedPtr<FJsonObject> Object;
			benchmark::DoNotOptimize(
			    FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Text), Object));
		}
		const auto Middle = std::chrono::steady_clock::now();
		VandrelContent::ParseBundle(*Client, Text);
		const auto End = std::chrono::steady_clock::now();
		Parse += std::chrono::duration<double>(Middle - Start).count();
		Reader += std::chrono::duration<double>(End - Middle).count();
	}
	// A ratio of the summed times, not a mean of ratios: 1.2 s of reading over 0.8 s of parsing
	// gives 1.5. The test avoids dividing by zero.
	State.counters["reader_over_parse"] = Parse > 0.0 ? Reader / Parse : 0.0;
	State.counters["bundle_MB"] = static_cast<double>(Bundle().size()) / (1024.0 * 1024.0);
	Client->ConditionalBeginDestroy();
}
BENCHMARK(BM_RatioReaderOverBareParse)->Unit(benchmark::kMillisecond);
} // namespace
