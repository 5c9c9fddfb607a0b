// The zone-side routes of character-service, economy and ecosystem, from the
// contracts' tables: the answers' members in their order, and every refusal
// with its status, its word and the members its word carries.

#include "BackendProcess.h"

#include <gtest/gtest.h>

#include <map>

namespace VandrelBackendTests
{
namespace
{
// Path prefixes for the two characters, so that a step can append its route, as in Y + "/equip".
const std::string Y = "/characters/" + Ysolde;
const std::string M = "/characters/" + Maren;
// These ids name item instances that the backend already holds when it starts. Each is picked for
// the one refusal or sale it can bring about, so a change to the starting data has to keep them in
// step.
const std::string BoundRing = "00000000-0000-4000-8000-000000000107";
const std::string PairOfRings = "00000000-0000-4000-8000-000000000108";
const std::string Pattern = "00000000-0000-4000-8000-000000000109";
const std::string UnpricedBow = "00000000-0000-4000-8000-000000000110";
const std::string BladeInBag = "00000000-0000-4000-8000-000000000106";
const std::string MarensBlade = "00000000-0000-4000-8000-000000000305";

// One request of a scripted sequence. "$name" in the path, or a body string
// "$name", stands for a value an earlier step saved from its answer.
struct FStep
{
	// Most steps end after the reason, and the defaults cover the rest. SaveAs and SaveFrom belong
	// together: the first is the name under which a value is kept, the second says where in the
	// answer it is found.
	FStep(std::string InMethod, std::string InService, std::string InPath, FJson InBody, int InStatus,
	      std::string InReason, FJson InHolds = FJson::object(), std::string InSaveAs = std::string(),
	      std::string InSaveFrom = std::string())
	    : Method(std::move(InMethod)), Service(std::move(InService)), Path(std::move(InPath)),
	      Body(std::move(InBody)), Status(InStatus), Reason(std::move(InReason)), Holds(std::move(InHolds)),
	      SaveAs(std::move(InSaveAs)), SaveFrom(std::move(InSaveFrom))
	{
	}

	std::string Method;
	std::string Service;
	std::string Path;
	FJson Body;
	int Status;
	// The refusal word, or empty for an answer that is no refusal.
	std::string Reason;
	// Members the detail (or, without a word, the body) must hold.
	FJson Holds = FJson::object();
	// Saves a member of the answer (a JSON pointer) under a name.
	std::string SaveAs;
	// The pointer is resolved against the whole answer, not its detail, and is read only when
	// SaveAs is set.
	std::string SaveFrom;
};

// Plays steps in order against one backend. Saved values live as long as the script, so a second
// Run can still use names from the first. It holds a reference, so the backend must outlive it.
class FScript
{
public:
	explicit FScript(FBackendProcess& InBackend) : Backend(InBackend) {}

	// A wrong status ends this call at once, because the later steps build on the state that the
	// failed one should have left. A wrong reason or member is noted and the run goes on. The
	// assertion leaves Run alone: the calling test continues with its next line.
	void Run(const std::vector<FStep>& Steps)
	{
		for (const FStep& Step : Steps)
		{
			// Placeholders are filled just before the step is sent and not when the list is built,
			// since the value may have been saved by the step directly before it.
			const std::string Path = Fill(Step.Path);
			// Adds the method and the filled path to any failure below, which is what tells one
			// step from another in a long list.
			SCOPED_TRACE(Step.Method + " " + Path);
			// A null body stays null. Any other is written out as text, filled and parsed again,
			// so that a placeholder can turn into a number.
			const FJson Body = Step.Body.is_null() ? FJson() : FJson::parse(Fill(Step.Body.dump()));
			// A POST carries a new idempotency key unless it goes to ecosystem or to a grant,
			// forfeit or departure route: /encounters/boss/loot-rolls is keyed,
			// /loot-rolls/3/grant is not. As the key is new each time, a step listed twice is a
			// second request to the service and not a replay of the first, and the scripts rely on
			// that to reach refusals such as already_granted.
			const bool bKeyed = Step.Method == "POST" && Step.Service != "ecosystem" &&
			                    Path.find("/grant") == std::string::npos &&
			                    Path.find("/forfeit") == std::string::npos &&
			                    Path.find("/departure") == std::string::npos;
			const FReply Reply =
			    Backend.Zone(Step.Method, Step.Service, Path, Body, bKeyed ? NewKey() : std::string());
			ASSERT_EQ(Reply.Status, Step.Status) << Reply.Body;
			// Compared even when the step names no reason, so a step with an empty one also
			// demands that the answer carry no refusal word.
			EXPECT_EQ(Reply.Reason(), Step.Reason) << Reply.Body;
			// A refusal carries its members inside detail, an accepted answer at its top level. A
			// step that expects a bare 422 has no word either, so it is checked against the top
			// level and normally leaves Holds empty.
			const FJson& Where = Step.Reason.empty() ? Reply.Json : Reply.Json["detail"];
			const FJson Holds = FJson::parse(Fill(Step.Holds.dump()));
			// Members not listed in Holds are ignored. One that is absent from the answer reads as
			// null here, so an expected null is met by a null or by no member at all.
			for (auto It = Holds.begin(); It != Holds.end(); ++It)
			{
				EXPECT_EQ(Where.value(It.key(), FJson()), It.value()) << It.key() << " in " << Reply.Body;
			}
			if (!Step.SaveAs.empty())
			{
				// A pointer that leads nowhere throws instead of saving an empty value. Saving
				// under a name already in use replaces the old value.
				Saved[Step.SaveAs] = Reply.Json.at(FJson::json_pointer(Step.SaveFrom));
			}
		}
	}

private:
	// Replaces each saved name in a path or a dumped body. With roll saved as the number 3, the
	// body {"loot_roll_id":"$roll"} becomes {"loot_roll_id":3}, and the path
	// /loot-rolls/$roll/grant becomes /loot-rolls/3/grant. A name that has not been saved stays in
	// the text as it is.
	std::string Fill(std::string Text) const
	{
		for (const auto& [Name, Value] : Saved)
		{
			// The quoted form has to go first. If the bare form were replaced before it, the
			// quotes would stay and the number 3 would reach the service as the string "3".
			const std::string Quoted = "\"$" + Name + "\"";
			// The search begins again at the start of the text after each replacement, so a saved
			// value must not contain its own placeholder, or the loop would not end.
			for (size_t At = Text.find(Quoted); At != std::string::npos; At = Text.find(Quoted))
			{
				Text.replace(At, Quoted.size(), Value.dump());
			}
			// This matches inside longer words, so no saved name may be the beginning of another:
			// with both "roll" and "rolls" saved, "$rolls" would be filled with the value of
			// "roll" and a stray s.
			const std::string Bare = "$" + Name;
			for (size_t At = Text.find(Bare); At != std::string::npos; At = Text.find(Bare))
			{
				// A string goes in without its quotes, as a path needs it; other values go in as
				// their JSON text.
				Text.replace(At, Bare.size(), Value.is_string() ? Value.get<std::string>() : Value.dump());
			}
		}
		return Text;
	}

	FBackendProcess& Backend;
	std::map<std::string, FJson> Saved;
};

// Gives the names in the order the answer wrote them, so the comparisons below fail on a changed
// order too.
std::vector<std::string> KeysOf(const FJson& Object)
{
	std::vector<std::string> Keys;
	for (auto It = Object.begin(); It != Object.end(); ++It)
	{
		Keys.push_back(It.key());
	}
	return Keys;
}

// A resolution with Ysolde as its one participant, in which nothing but the resolution word
// varies. Two calls with "killed" are therefore identical, which the replay step needs, and
// "slept" has nothing wrong with it except the word.
FJson Kill(const char* Resolution)
{
	return FJson{{"resolution", Resolution},
	             {"heads", 1},
	             {"scorch", 0.5},
	             {"ability_id", "vaktare_stand"},
	             {"participants", FJson::array({FJson{{"character_id", Ysolde},
	                                                  {"calling_id", "vaktare"},
	                                                  {"died", false},
	                                                  {"damage_dealt", 61},
	                                                  {"is_loot_eligible", true}}})}};
}

// Region and level are fixed, so two openings under one id differ in the creature alone. That is
// the difference the encounter_exists step depends on.
FJson Open(const char* Id, const char* Creature)
{
	return FJson{{"id", Id}, {"region", "dezazar"}, {"creature", Creature}, {"creature_level", 3}};
}
} // namespace

// Reads only, on a backend that has just started, so each number is one of the starting data. A
// change to that data shows up here first.
TEST(ZoneContract, TheReadsAnswerTheirMembersInOrder)
{
	FScratch Scratch;
	FBackendProcess Backend(Scratch.Path());
	ASSERT_TRUE(Backend.Start()) << Backend.Output();

	const FReply Bag = Backend.Zone("GET", "character", Y + "/inventory", FJson());
	ASSERT_EQ(Bag.Status, 200) << Bag.Body;
	EXPECT_EQ(Bag.Keys(), (std::vector<std::string>{"character_id", "slots", "stacks", "copper"}));
	EXPECT_EQ(Bag.Json["slots"], 16);
	EXPECT_EQ(Bag.Json["copper"], 250);
	// The indexes below are positions in the answer's list and not slot numbers, so they depend on
	// the order in which the stacks are returned.
	EXPECT_EQ(KeysOf(Bag.Json["stacks"][0]), (std::vector<std::string>{"instance_id", "item_id", "quantity",
	                                                                   "slot_index", "bound_to", "quality"}));
	EXPECT_EQ(Bag.Json["stacks"][2]["quality"], 2);
	// A stack can lie in Ysolde's bag and still be bound to Maren. That is the state behind the
	// bound_to_another refusal in the next test.
	EXPECT_EQ(Bag.Json["stacks"][6]["bound_to"], Maren);

	const FReply Worn = Backend.Zone("GET", "character", Y + "/equipment", FJson());
	EXPECT_EQ(Worn.Keys(),
	          (std::vector<std::string>{"character_id", "stats_version", "item_level_average", "worn"}));
	ASSERT_EQ(Worn.Json["worn"].size(), 2u);
	EXPECT_EQ(KeysOf(Worn.Json["worn"][0]),
	          (std::vector<std::string>{"instance_id", "item_id", "slot_id", "slot_position", "quality",
	                                    "durability", "durability_max", "bound_to"}));
	EXPECT_EQ(Worn.Json["worn"][0]["durability"], 50) << "the jerkin wears";
	EXPECT_TRUE(Worn.Json["worn"][1]["durability"].is_null()) << "the ring does not";
	// The divisor is the number of slots that count and not the two pieces worn: 6 / 3 = 2.0,
	// where dividing by the pieces would give 3.0.
	EXPECT_EQ(Worn.Json["item_level_average"], 2.0) << "item level 6 over the three slots that count";

	const FReply Bar = Backend.Zone("GET", "character", Y + "/loadout", FJson());
	EXPECT_EQ(Bar.Keys(), (std::vector<std::string>{"character_id", "bar_slots", "calling_id", "slots"}));
	EXPECT_EQ(Bar.Json["bar_slots"], 12);
	// The bar has 12 places but the list has two entries, so empty places are not sent.
	ASSERT_EQ(Bar.Json["slots"].size(), 2u) << "the calling's abilities";
	const std::vector<std::string> Slot = KeysOf(Bar.Json["slots"][0]);
	// The first four members are pinned in order and the rest of an ability is left open, with
	// range_m checked by its value alone.
	EXPECT_EQ(std::vector<std::string>(Slot.begin(), Slot.begin() + 4),
	          (std::vector<std::string>{"slot_no", "id", "name", "calling_id"}));
	EXPECT_EQ(Bar.Json["slots"][0]["id"], "vaktare_stand");
	EXPECT_EQ(Bar.Json["slots"][0]["range_m"], 3.0);
	EXPECT_EQ(Bar.Json["slots"][1]["slot_no"], 1);

	const FReply Journal = Backend.Zone("GET", "character", Y + "/quests", FJson());
	EXPECT_EQ(Journal.Keys(), (std::vector<std::string>{"id", "quests", "choices"}));
	ASSERT_EQ(Journal.Json["quests"].size(), 1u);
	EXPECT_EQ(
	    KeysOf(Journal.Json["quests"][0]),
	    (std::vector<std::string>{"quest_id", "character_quest_id", "name", "state", "min_level", "steps"}));
	EXPECT_EQ(KeysOf(Journal.Json["quests"][0]["steps"][0]),
	          (std::vector<std::string>{"step_no", "kind", "text", "target_ref", "required_count", "current",
	                                    "satisfied"}));
	// List positions start at 0 and step numbers at 1, so index 1 is step 2, the one the next test
	// satisfies by reporting this marker.
	EXPECT_EQ(Journal.Json["quests"][0]["steps"][1]["target_ref"], "dezazar_north_line");
	EXPECT_EQ(Backend.Stop(), 0);
}

// One long sequence on one backend, in which accepted steps change what later ones meet. Some
// refusals also fix the order of the service's checks. Maren has 40 copper and a full bag: a bow
// at 100 must answer insufficient_funds, while a single reed fibre, which she can pay, must answer
// bag_full. Likewise Ysolde's step 2 with a wrong marker is wrong_marker before it is
// out_of_order.
TEST(ZoneContract, CharacterServiceRefusesWithTheWordsOfItsTable)
{
	FScratch Scratch;
	FBackendProcess Backend(Scratch.Path());
	ASSERT_TRUE(Backend.Start()) << Backend.Output();
	// A new character has neither copper nor materials, which the missing_ingredients and zero
	// balance steps need. The request goes through the player's route with a sign-in, unlike the
	// zone calls that follow.
	const FReply Created =
	    Backend.Post("/api/character/player/characters",
	                 FJson{{"name", "Tovelin"}, {"people_id", "savfolk"}, {"calling_id", "vaktare"}},
	                 {{"Authorization", Backend.SignIn()}, {"Idempotency-Key", NewKey()}});
	// The service makes the id, so the path prefix can be built only from this answer.
	const std::string T = "/characters/" + Created.Json.value("id", "");
	const FJson Harbour{{"vendor_id", "vend_dezazar_harbour"}};
	// Completes a purchase or sale with the vendor's id, so the steps list just what differs: an
	// item_id to buy, an instance_id to sell. Harbour is copied first and stays unchanged between
	// calls.
	const auto Trade = [&](FJson Extra)
	{
		FJson Body = Harbour;
		// On a shared name the member from Extra would win over the one in the copy.
		Body.update(Extra);
		return Body;
	};
	// Tovelin's steps climb through the checks of one recipe, which asks for four reed fibres and
	// one marsh hide. With nothing in the bag the craft lists both as missing. One gathered hide
	// and four gathered fibres satisfy it, and the same craft then gets as far as the price:
	// balance 0 against a cost of 10. The purchase in between is refused for want of money, 4
	// fibres at 5 making 20.
	FScript Script(Backend);
	// The sums run on through the list. Ysolde's 300 experience brings her to 620 and level 4, so
	// q_marsh_hides with its minimum of 5 still refuses her, and the arrival quest later lifts 620
	// to 770 without a new level. Purchases and sales answer with a signed claim: two draughts at
	// 15 give -30, two rings at 6 give 12. Equipping with position -1 leaves the choice to the
	// service, which answers 0. A step inserted in the middle can change the numbers after it.
	Script.Run({
	    {"POST", "character", "/characters/nobody/choices", FJson{{"choice_id", "c"}, {"option_id", "o"}},
	     404, "no_such_character"},
	    {"POST", "character", Y + "/choices", FJson{{"choice_id", "nope"}, {"option_id", "opt_first"}}, 404,
	     "no_such_choice"},
	    {"POST", "character", Y + "/choices",
	     FJson{{"choice_id", "choice_fixture"}, {"option_id", "opt_third"}}, 422, "no_such_option",
	     FJson{{"option_id", "opt_third"}}},
	    {"POST", "character", Y + "/choices",
	     FJson{{"choice_id", "choice_fixture"}, {"option_id", "opt_second"}}, 200, "",
	     FJson{{"choice_id", "choice_fixture"},
	           {"option_id", "opt_second"},
	           {"chosen_at", "2026-09-26T08:00:00.000Z"}}},
	    {"POST", "character", Y + "/choices",
	     FJson{{"choice_id", "choice_fixture"}, {"option_id", "opt_first"}}, 409, "choice_already_made",
	     FJson{{"option_id", "opt_second"}}},

	    {"POST", "character", Y + "/experience", FJson{{"amount", -5}, {"reason", "kill"}}, 422, ""},
	    // Whole, but past what the service counts in.
	    {"POST", "character", Y + "/experience", FJson{{"amount", 1e300}, {"reason", "kill"}}, 422, ""},
	    {"POST", "character", Y + "/experience",
	     FJson{{"amount", 18446744073709551615ULL}, {"reason", "kill"}}, 422, ""},
	    {"POST", "character", Y + "/experience", FJson{{"amount", 300}, {"reason", "quest"}}, 200, "",
	     FJson{{"experience", 620}, {"level", 4}, {"levelled", true}}},

	    {"POST", "character", Y + "/gather", FJson{{"item_id", "mat_moonstone"}, {"node", "n"}}, 409,
	     "item_unpublished", FJson{{"item_id", "mat_moonstone"}}},
	    {"POST", "character", M + "/gather", FJson{{"item_id", "mat_reed_fibre"}, {"node", "n"}}, 409,
	     "bag_full", FJson{{"needed", 1}, {"free", 0}}},

	    {"POST", "character", Y + "/craft", FJson{{"recipe_id", ""}}, 404, "no_such_recipe",
	     FJson{{"recipe_id", ""}}},
	    {"POST", "character", Y + "/craft", FJson{{"recipe_id", "rcp_con_ember_draught"}}, 409,
	     "profession_level_too_low", FJson{{"profession_id", "herbalist"}, {"level", 1}, {"required", 3}}},
	    {"POST", "character", Y + "/craft", FJson{{"recipe_id", "rcp_arm_marsh_jerkin"}}, 409,
	     "recipe_not_known", FJson{{"recipe_id", "rcp_arm_marsh_jerkin"}}},
	    {"POST", "character", T + "/craft", FJson{{"recipe_id", "rcp_wpn_reed_bow"}}, 409,
	     "missing_ingredients",
	     FJson{{"missing",
	            FJson::array({FJson{{"item_id", "mat_reed_fibre"}, {"required", 4}, {"held", 0}},
	                          FJson{{"item_id", "mat_marsh_hide"}, {"required", 1}, {"held", 0}}})}}},
	    {"POST", "character", T + "/gather", FJson{{"item_id", "mat_marsh_hide"}, {"node", "n"}}, 201, ""},
	    {"POST", "character", T + "/vendor-purchases",
	     Trade({{"item_id", "mat_reed_fibre"}, {"quantity", 4}}), 409, "insufficient_funds",
	     FJson{{"balance", 0}, {"price", 20}}},
	    {"POST", "character", T + "/gather", FJson{{"item_id", "mat_reed_fibre"}, {"node", "n"}}, 201, ""},
	    {"POST", "character", T + "/gather", FJson{{"item_id", "mat_reed_fibre"}, {"node", "n"}}, 201, ""},
	    {"POST", "character", T + "/gather", FJson{{"item_id", "mat_reed_fibre"}, {"node", "n"}}, 201, ""},
	    {"POST", "character", T + "/gather", FJson{{"item_id", "mat_reed_fibre"}, {"node", "n"}}, 201, ""},
	    {"POST", "character", T + "/craft", FJson{{"recipe_id", "rcp_wpn_reed_bow"}}, 409,
	     "cannot_afford_attempt", FJson{{"balance", 0}, {"cost", 10}}},

	    {"POST", "character", Y + "/equip", FJson{{"instance_id", "nothing"}, {"slot_position", 0}}, 404,
	     "no_such_instance"},
	    {"POST", "character", Y + "/equip", FJson{{"instance_id", WornJerkin}, {"slot_position", 0}}, 409,
	     "not_in_bag"},
	    {"POST", "character", Y + "/equip", FJson{{"instance_id", ReedFibreStack}, {"slot_position", 0}}, 409,
	     "not_equippable"},
	    {"POST", "character", Y + "/equip", FJson{{"instance_id", PairOfRings}, {"slot_position", 1}}, 409,
	     "not_single", FJson{{"quantity", 2}}},
	    {"POST", "character", Y + "/equip", FJson{{"instance_id", BoundRing}, {"slot_position", 1}}, 409,
	     "bound_to_another"},
	    {"POST", "character", Y + "/equip", FJson{{"instance_id", BladeInBag}, {"slot_position", 0}}, 409,
	     "under_level", FJson{{"required", 24}}},
	    {"POST", "character", M + "/equip", FJson{{"instance_id", MarensBlade}, {"slot_position", 0}}, 409,
	     "wrong_calling"},
	    {"POST", "character", Y + "/equip",
	     FJson{{"instance_id", "00000000-0000-4000-8000-000000000105"}, {"slot_position", 2}}, 409,
	     "refused_by_database", FJson{{"constraint", "ck_items_worn_position"}}},
	    {"POST", "character", Y + "/equip", FJson{{"instance_id", FineBow}, {"slot_position", -1}}, 200, "",
	     FJson{{"slot_id", "main_hand"},
	           {"slot_position", 0},
	           {"stats_version", 3},
	           {"displaced", nullptr},
	           {"bound", true}}},
	    {"POST", "character", Y + "/unequip", FJson{{"instance_id", PairOfRings}}, 409, "not_equipped"},
	    {"POST", "character", Y + "/unequip", FJson{{"instance_id", "nothing"}}, 404, "no_such_instance"},

	    {"POST", "character", Y + "/vendor-purchases",
	     FJson{{"vendor_id", "vend_nowhere"}, {"item_id", "mat_reed_fibre"}, {"quantity", 1}}, 404,
	     "no_such_vendor", FJson{{"vendor_id", "vend_nowhere"}}},
	    {"POST", "character", Y + "/vendor-purchases",
	     Trade({{"item_id", "arm_marsh_jerkin"}, {"quantity", 1}}), 409, "not_in_stock",
	     FJson{{"vendor_id", "vend_dezazar_harbour"}, {"item_id", "arm_marsh_jerkin"}}},
	    {"POST", "character", M + "/vendor-purchases", Trade({{"item_id", "wpn_reed_bow"}, {"quantity", 1}}),
	     409, "insufficient_funds", FJson{{"balance", 40}, {"price", 100}}},
	    {"POST", "character", M + "/vendor-purchases",
	     Trade({{"item_id", "mat_reed_fibre"}, {"quantity", 1}}), 409, "bag_full",
	     FJson{{"needed", 1}, {"free", 0}}},
	    {"POST", "character", Y + "/vendor-purchases",
	     Trade({{"item_id", "con_ember_draught"}, {"quantity", 2}}), 200, "",
	     FJson{{"item_id", "con_ember_draught"},
	           {"quantity", 2},
	           {"unit_price_seen", 15},
	           {"settle_copper", -30}}},
	    {"POST", "character", Y + "/vendor-sales", Trade({{"instance_id", WornJerkin}, {"quantity", 1}}), 409,
	     "not_in_bag", FJson{{"location", "worn"}}},
	    {"POST", "character", Y + "/vendor-sales", Trade({{"instance_id", ReedFibreStack}, {"quantity", 9}}),
	     409, "quantity_exceeds_stack", FJson{{"held", 8}, {"asked", 9}}},
	    {"POST", "character", Y + "/vendor-sales", Trade({{"instance_id", Pattern}, {"quantity", 1}}), 409,
	     "unsellable", FJson{{"item_id", "scroll_marsh_jerkin"}}},
	    {"POST", "character", Y + "/vendor-sales", Trade({{"instance_id", UnpricedBow}, {"quantity", 1}}),
	     503, "no_quality_rows", FJson{{"quality", 5}}},
	    {"POST", "character", Y + "/vendor-sales", Trade({{"instance_id", PairOfRings}, {"quantity", 2}}),
	     200, "", FJson{{"unit_price_seen", 6}, {"settle_copper", 12}, {"produced", FJson::array()}}},
	    {"POST", "character", Y + "/vendor-sales", Trade({{"instance_id", "nothing"}, {"quantity", 1}}), 404,
	     "no_such_instance"},

	    {"POST", "character", Y + "/quests", FJson{{"quest_id", "q_nowhere"}, {"npc_id", "npc_tracker"}}, 404,
	     "no_such_quest", FJson{{"quest_id", "q_nowhere"}}},
	    {"POST", "character", Y + "/quests",
	     FJson{{"quest_id", "q_marsh_hides"}, {"npc_id", "npc_harbourmaster"}}, 409, "wrong_person"},
	    {"POST", "character", Y + "/quests", FJson{{"quest_id", "q_marsh_hides"}, {"npc_id", "npc_tracker"}},
	     409, "under_level", FJson{{"min_level", 5}}},
	    {"POST", "character", Y + "/quests",
	     FJson{{"quest_id", "q_dezazar_arrival"}, {"npc_id", "npc_harbourmaster"}}, 409, "already_active"},
	    {"POST", "character", Y + "/quests/q_marsh_hides/complete", FJson{{"npc_id", "npc_tracker"}}, 409,
	     "not_active"},
	    {"POST", "character", Y + "/quests/q_dezazar_arrival/complete",
	     FJson{{"npc_id", "npc_harbourmaster"}}, 409, "steps_unsatisfied", FJson{{"step_no", 1}}},
	    {"POST", "character", Y + "/quests/q_dezazar_arrival/marks",
	     FJson{{"step_no", 9}, {"npc_id", "npc_tracker"}}, 409, "step_not_reportable", FJson{{"step_no", 9}}},
	    {"POST", "character", Y + "/quests/q_dezazar_arrival/marks",
	     FJson{{"step_no", 1}, {"marker", "dezazar_north_line"}}, 409, "step_not_reportable"},
	    {"POST", "character", Y + "/quests/q_dezazar_arrival/marks",
	     FJson{{"step_no", 1}, {"npc_id", "npc_harbourmaster"}}, 409, "wrong_person"},
	    {"POST", "character", Y + "/quests/q_dezazar_arrival/marks",
	     FJson{{"step_no", 2}, {"marker", "elsewhere"}}, 409, "wrong_marker"},
	    {"POST", "character", Y + "/quests/q_dezazar_arrival/marks",
	     FJson{{"step_no", 2}, {"marker", "dezazar_north_line"}}, 409, "out_of_order", FJson{{"step_no", 1}}},
	    {"POST", "character", Y + "/quests/q_dezazar_arrival/marks",
	     FJson{{"step_no", 1}, {"npc_id", "npc_tracker"}}, 200, "",
	     FJson{{"advanced", true}, {"step_no", 1}, {"current", 1}, {"satisfied", true}}},
	    {"POST", "character", Y + "/quests/q_dezazar_arrival/marks",
	     FJson{{"step_no", 1}, {"npc_id", "npc_tracker"}}, 200, "", FJson{{"advanced", false}}},
	    {"POST", "character", Y + "/quests/q_dezazar_arrival/marks",
	     FJson{{"step_no", 2}, {"marker", "dezazar_north_line"}}, 200, "", FJson{{"advanced", true}}},
	    {"POST", "character", Y + "/quests/q_dezazar_arrival/complete", FJson{{"npc_id", "npc_tracker"}}, 409,
	     "wrong_person"},
	    {"POST", "character", Y + "/quests/q_dezazar_arrival/complete",
	     FJson{{"npc_id", "npc_harbourmaster"}}, 200, "",
	     FJson{{"quest_id", "q_dezazar_arrival"},
	           {"experience", 770},
	           {"level", 4},
	           {"levelled", false},
	           {"copper_owed", 40}}},
	    // The zone holds no second turn-in back while the first is on the wire:
	    // the same turn-in under another key is refused here, not paid twice.
	    {"POST", "character", Y + "/quests/q_dezazar_arrival/complete",
	     FJson{{"npc_id", "npc_harbourmaster"}}, 409, "not_active"},
	    {"POST", "character", Y + "/quests",
	     FJson{{"quest_id", "q_dezazar_arrival"}, {"npc_id", "npc_harbourmaster"}}, 409, "already_completed"},
	    // A letter is handed in where its deliver step goes, not to its giver,
	    // and the delivery is the hand-in itself.
	    {"POST", "character", Y + "/quests", FJson{{"quest_id", "q_tide_letter"}, {"npc_id", "npc_tracker"}},
	     200, "", FJson{{"state", "active"}}},
	    {"POST", "character", Y + "/quests/q_tide_letter/complete", FJson{{"npc_id", "npc_tracker"}}, 409,
	     "wrong_person"},
	    {"POST", "character", Y + "/quests/q_tide_letter/complete", FJson{{"npc_id", "npc_harbourmaster"}},
	     200, "", FJson{{"quest_id", "q_tide_letter"}, {"copper_owed", 5}}},
	});
	EXPECT_EQ(Backend.Stop(), 0);
}

// Follows one kill through three services. Ecosystem opens and resolves the encounter, economy
// draws a roll for it, character-service puts the item in the bag and returns a mutation id, and
// economy then links that id to the roll. Each service refuses to go ahead while the one before it
// has nothing recorded, so the early steps try things too soon on purpose.
TEST(ZoneContract, LootIsDrawnByEconomyTakenByCharacterServiceAndLinkedOnce)
{
	FScratch Scratch;
	FBackendProcess Backend(Scratch.Path());
	ASSERT_TRUE(Backend.Start()) << Backend.Output();
	// The same body is sent four times and the state alone decides the answer: no such encounter,
	// then not a kill while the encounter is open, then 201, then roll_already_recorded with the
	// id of the stored roll.
	const FJson BossRoll{{"character_id", Ysolde}, {"loot_table_id", "loot_world_boss"}, {"roll_no", 1}};
	FScript Script(Backend);
	// Encounter ids are matched without regard to case, so "BOSS" replays "boss". Repeating a
	// resolution, a grant or a forfeit with the same content answers 200, while a different
	// content conflicts: "abandoned" after "killed", another mutation on a granted roll, or one
	// mutation on two rolls. Grant and forfeit exclude each other, whichever comes first. Ysolde's
	// roll ends granted and Maren's, which her full bag could not take, ends forfeited, after
	// which character-service refuses it as well.
	Script.Run({
	    {"GET", "ecosystem", "/ecosystem/regions/dezazar", FJson(), 200, "", FJson{{"region", "dezazar"}}},
	    {"GET", "ecosystem", "/ecosystem/regions/atlantis", FJson(), 404, "no_such_region"},
	    {"POST", "ecosystem", "/ecosystem/encounters/boss/resolution", Kill("killed"), 404,
	     "no_such_encounter"},
	    {"POST", "economy", "/encounters/boss/loot-rolls", BossRoll, 404, "no_such_encounter"},
	    {"POST", "ecosystem", "/ecosystem/encounters", Open("boss", "nordvandraren"), 201, "",
	     FJson{{"replayed", false}}},
	    {"POST", "ecosystem", "/ecosystem/encounters", Open("BOSS", "nordvandraren"), 200, "",
	     FJson{{"replayed", true}}},
	    {"POST", "ecosystem", "/ecosystem/encounters", Open("boss", "myrvarg"), 409, "encounter_exists"},
	    {"POST", "economy", "/encounters/boss/loot-rolls", BossRoll, 409, "encounter_was_not_a_kill",
	     FJson{{"resolution", nullptr}}},
	    {"POST", "ecosystem", "/ecosystem/encounters/boss/resolution", Kill("slept"), 422, ""},
	    {"POST", "ecosystem", "/ecosystem/encounters/boss/resolution", Kill("killed"), 200, "",
	     FJson{{"resolution", "killed"}, {"replayed", false}}},
	    {"POST", "ecosystem", "/ecosystem/encounters/boss/resolution", Kill("killed"), 200, "",
	     FJson{{"replayed", true}}},
	    {"POST", "ecosystem", "/ecosystem/encounters/boss/resolution", Kill("abandoned"), 409,
	     "already_resolved", FJson{{"resolution", "killed"}}},
	    {"POST", "economy", "/encounters/boss/loot-rolls",
	     FJson{{"character_id", Ysolde}, {"loot_table_id", "loot_nowhere"}, {"roll_no", 1}}, 404,
	     "no_such_loot_table", FJson{{"loot_table_id", "loot_nowhere"}}},
	    {"POST", "economy", "/encounters/boss/loot-rolls",
	     FJson{{"character_id", Ysolde}, {"loot_table_id", "loot_world_boss"}, {"roll_no", 2}}, 409,
	     "too_many_rolls", FJson{{"published_rolls", 1}, {"asked", 2}}},
	    {"POST", "economy", "/encounters/boss/loot-rolls", BossRoll, 201, "",
	     FJson{{"encounter_id", "boss"},
	           {"item_id", "wpn_cinder_blade"},
	           {"quantity", 1},
	           {"weight_total", 1},
	           {"content_version", 7},
	           {"granted_at", nullptr},
	           {"granted_mutation_id", nullptr},
	           {"forfeited_at", nullptr}},
	     "roll", "/roll_id"},
	    {"POST", "economy", "/encounters/boss/loot-rolls", BossRoll, 409, "roll_already_recorded",
	     FJson{{"stored_roll_id", "$roll"}}},
	    {"POST", "economy", "/encounters/boss/loot-rolls",
	     FJson{{"character_id", Maren}, {"loot_table_id", "loot_world_boss"}, {"roll_no", 1}}, 201, "",
	     FJson::object(), "marens", "/roll_id"},

	    {"POST", "character", Y + "/loot", FJson{{"loot_roll_id", 99999}}, 404, "no_such_roll"},
	    {"POST", "character", M + "/loot", FJson{{"loot_roll_id", "$roll"}}, 409, "roll_not_yours"},
	    {"POST", "character", M + "/loot", FJson{{"loot_roll_id", "$marens"}}, 409, "bag_full",
	     FJson{{"free", 0}, {"needed", 1}}},
	    {"POST", "character", Y + "/loot", FJson{{"loot_roll_id", "$roll"}}, 200, "",
	     FJson{{"loot_roll_id", "$roll"}, {"item_id", "wpn_cinder_blade"}, {"quantity", 1}}, "take",
	     "/mutation_id"},
	    {"POST", "character", Y + "/loot", FJson{{"loot_roll_id", "$roll"}}, 409, "already_granted",
	     FJson{{"mutation_id", "$take"}, {"loot_roll_id", "$roll"}}},

	    {"POST", "economy", "/loot-rolls/99999/grant", FJson{{"mutation_id", 1}}, 404, "no_such_loot_roll"},
	    {"POST", "economy", "/loot-rolls/$roll/grant", FJson{{"mutation_id", "$take"}}, 200, "",
	     FJson{{"granted_mutation_id", "$take"}, {"granted_at", "2026-09-26T08:00:00.000Z"}}},
	    {"POST", "economy", "/loot-rolls/$roll/grant", FJson{{"mutation_id", "$take"}}, 200, "",
	     FJson{{"granted_mutation_id", "$take"}}},
	    {"POST", "economy", "/loot-rolls/$roll/grant", FJson{{"mutation_id", 12345}}, 409,
	     "roll_already_granted", FJson{{"granted_mutation_id", "$take"}}},
	    {"POST", "economy", "/loot-rolls/$marens/grant", FJson{{"mutation_id", "$take"}}, 409,
	     "mutation_already_granted_another_roll", FJson{{"mutation_id", "$take"}}},
	    {"POST", "economy", "/loot-rolls/$roll/forfeit", FJson(), 409, "roll_already_granted"},
	    {"POST", "economy", "/loot-rolls/$marens/forfeit", FJson(), 200, "",
	     FJson{{"forfeited_at", "2026-09-26T08:00:00.000Z"}}},
	    {"POST", "economy", "/loot-rolls/$marens/forfeit", FJson(), 200, ""},
	    {"POST", "economy", "/loot-rolls/$marens/grant", FJson{{"mutation_id", 777}}, 409,
	     "roll_already_forfeited"},
	    {"POST", "character", M + "/loot", FJson{{"loot_roll_id", "$marens"}}, 409, "forfeited"},
	});
	// The literal 2 relies on rolls being numbered from 1 in a new backend: two were drawn above,
	// Ysolde's and then Maren's. Maren's is already forfeited, and since repeating a forfeit is
	// accepted, this shows the full row without changing how the roll ended.
	const FReply Row = Backend.Zone("POST", "economy", "/loot-rolls/2/forfeit", FJson());
	EXPECT_EQ(Row.Keys(), (std::vector<std::string>{"roll_id", "encounter_id", "item_id", "quantity",
	                                                "roll_value", "weight_total", "content_version",
	                                                "granted_at", "granted_mutation_id", "forfeited_at"}));
	EXPECT_EQ(Backend.Stop(), 0);
}

// character-service advances a kill step from the resolutions ecosystem
// records: once per killed encounter, for a participant who dealt damage, on an
// active quest whose open kill step names the creature, up to the step's count.
TEST(ZoneContract, AKilledCreatureCreditsTheKillStepOfItsHittersOnce)
{
	FScratch Scratch;
	FBackendProcess Backend(Scratch.Path());
	ASSERT_TRUE(Backend.Start()) << Backend.Output();
	// Maren's damage and the outcome vary; Ysolde deals 30 in every fight. She is thus a hitter in
	// each kill as well, which gives the last check on her journal its meaning.
	const auto Fight = [](const char* Resolution, long long MarensDamage)
	{
		return FJson{{"resolution", Resolution},
		             {"heads", 1},
		             {"scorch", 0.0},
		             {"ability_id", nullptr},
		             {"participants", FJson::array({FJson{{"character_id", Maren},
		                                                  {"calling_id", "pathfinder"},
		                                                  {"died", false},
		                                                  {"damage_dealt", MarensDamage},
		                                                  {"is_loot_eligible", true}},
		                                            FJson{{"character_id", Ysolde},
		                                                  {"calling_id", "vaktare"},
		                                                  {"died", false},
		                                                  {"damage_dealt", 30},
		                                                  {"is_loot_eligible", true}}})}};
	};
	// Reads the kill count from Maren's journal each time it is called. -1 means the quest is not
	// in the journal, which keeps "not accepted" apart from "accepted, nothing killed yet".
	const auto Step = [&]
	{
		const FReply Journal = Backend.Zone("GET", "character", M + "/quests", FJson());
		for (const FJson& Quest : Journal.Json["quests"])
		{
			if (Quest["quest_id"] == "q_marsh_deer")
			{
				// The type has to match the -1LL below, because a lambda with a deduced return
				// type needs the same type from all its returns.
				return Quest["steps"][0]["current"].get<long long>();
			}
		}
		return -1LL;
	};
	// Opens an encounter and resolves it at once. The trace carries the encounter's id into any
	// failure, as all cases share these two checks.
	const auto Resolve = [&](const std::string& Id, const char* Creature, const char* Resolution,
	                         long long MarensDamage, int Status)
	{
		SCOPED_TRACE(Id);
		const FJson Opened{{"id", Id}, {"region", "dezazar"}, {"creature", Creature}, {"creature_level", 2}};
		// Anything below 300 will do, because deer-1 is opened twice: the first opening is new and
		// the second a replay with another success status.
		EXPECT_LT(Backend.Zone("POST", "ecosystem", "/ecosystem/encounters", Opened).Status, 300);
		EXPECT_EQ(Backend
		              .Zone("POST", "ecosystem", "/ecosystem/encounters/" + Id + "/resolution",
		                    Fight(Resolution, MarensDamage))
		              .Status,
		          Status);
	};
	// Maren hands in the hides, which opens the deer.
	FScript Script(Backend);
	// The deer quest is refused until the hides quest is complete, so the first step proves the
	// condition and the next three meet it. Maren may take the hides quest that Ysolde was refused
	// for her level in the test above.
	Script.Run({
	    {"POST", "character", M + "/quests", FJson{{"quest_id", "q_marsh_deer"}, {"npc_id", "npc_tracker"}},
	     409, "prerequisite_missing"},
	    {"POST", "character", M + "/quests", FJson{{"quest_id", "q_marsh_hides"}, {"npc_id", "npc_tracker"}},
	     200, ""},
	    {"POST", "character", M + "/quests/q_marsh_hides/marks",
	     FJson{{"step_no", 1}, {"npc_id", "npc_tracker"}}, 200, ""},
	    {"POST", "character", M + "/quests/q_marsh_hides/complete", FJson{{"npc_id", "npc_tracker"}}, 200,
	     ""},
	    {"POST", "character", M + "/quests", FJson{{"quest_id", "q_marsh_deer"}, {"npc_id", "npc_tracker"}},
	     200, ""},
	});
	// A 0 here, and not -1, shows that the quest is active before the first fight, so the zeros in
	// the first three cases mean "not credited".
	EXPECT_EQ(Step(), 0);
	struct FCase
	{
		const char* Id;
		const char* Creature;
		const char* Resolution;
		long long MarensDamage;
		// The count the step must show after this case, running on from the cases before it; it is
		// not what the case adds.
		long long Then;
	};
	// The order matters, as the expected counts run 0, 0, 0, 1, 1, 2, 3, 3. The first three each
	// lack one condition for credit. A single point of damage is enough for deer-1, and the fourth
	// different deer changes nothing because the step stops at 3.
	const FCase Cases[] = {
	    {"deer-unhurt", "sumphjort", "killed", 0, 0},    // she dealt nothing
	    {"deer-fled", "sumphjort", "disengaged", 25, 0}, // no kill
	    {"wolf", "myrvarg", "killed", 25, 0},            // no quest names it
	    {"deer-1", "SUMPHJORT", "killed", 1, 1},         // the creature's id in any case
	    {"deer-1", "SUMPHJORT", "killed", 1, 1},         // sent again: recorded once, credited once
	    {"deer-2", "sumphjort", "killed", 12, 2},
	    {"deer-3", "sumphjort", "killed", 12, 3},
	    {"deer-4", "sumphjort", "killed", 12, 3}, // the step holds its count
	};
	// The resolution itself must be recorded with 200 in every case, also where nobody is
	// credited, so a missing credit cannot be mistaken for a refused request.
	for (const FCase& Case : Cases)
	{
		Resolve(Case.Id, Case.Creature, Case.Resolution, Case.MarensDamage, 200);
		EXPECT_EQ(Step(), Case.Then) << Case.Id;
	}
	// Ysolde, who has no deer quest, is credited nothing; Maren's is done and hands in.
	const FReply Ysoldes = Backend.Zone("GET", "character", Y + "/quests", FJson());
	// Searches the raw text, so the quest would be found anywhere in her journal, although she hit
	// in each of the fights.
	EXPECT_EQ(Ysoldes.Body.find("q_marsh_deer"), std::string::npos) << Ysoldes.Body;
	// Handing in works only with the kill step satisfied, so this confirms from the outside that 3
	// is the full count.
	Script.Run({{"POST", "character", M + "/quests/q_marsh_deer/complete", FJson{{"npc_id", "npc_tracker"}},
	             200, "", FJson{{"quest_id", "q_marsh_deer"}, {"copper_owed", 30}}}});
	EXPECT_EQ(Backend.Stop(), 0);
}

// A purchase in character-service leaves a claim, and the purse changes when economy settles it.
// The test needs both halves: mutations made by the first service, then settled, refused or
// repeated in the second.
TEST(ZoneContract, EconomySettlesEachClaimOnceAgainstThePurse)
{
	FScratch Scratch;
	FBackendProcess Backend(Scratch.Path());
	ASSERT_TRUE(Backend.Start()) << Backend.Output();
	// Two bows at 100 each cost 200 of Ysolde's 250. One such purchase can be paid and two cannot,
	// which is the whole point of the amount.
	const FJson TwoBows{{"vendor_id", "vend_dezazar_harbour"}, {"item_id", "wpn_reed_bow"}, {"quantity", 2}};
	FScript Script(Backend);
	// Both purchases are accepted, because each is measured against a purse that no settlement has
	// touched yet. Settling the first leaves 250 - 200 = 50, so the second, asking 200, is refused
	// with insufficient_funds. The refusals before the first settlement are tried with the claim
	// still open, which shows that a wrong character or an unknown mutation does not use it up. A
	// gather has no price and therefore nothing to settle.
	Script.Run({
	    {"POST", "character", Y + "/vendor-purchases", TwoBows, 200, "", FJson{{"settle_copper", -200}},
	     "first", "/mutation_id"},
	    {"POST", "character", Y + "/vendor-purchases", TwoBows, 200, "", FJson::object(), "second",
	     "/mutation_id"},
	    {"POST", "character", Y + "/gather", FJson{{"item_id", "mat_reed_fibre"}, {"node", "n"}}, 201, "",
	     FJson::object(), "gathered", "/mutation_id"},
	    {"POST", "economy", "/characters/nobody/settlements", FJson{{"mutation_id", "$first"}}, 404,
	     "no_such_character"},
	    {"POST", "economy", Y + "/settlements", FJson{{"mutation_id", 999999}}, 404, "no_such_mutation",
	     FJson{{"mutation_id", 999999}}},
	    {"POST", "economy", M + "/settlements", FJson{{"mutation_id", "$first"}}, 409,
	     "mutation_is_not_this_characters", FJson{{"mutation_id", "$first"}}},
	    {"POST", "economy", Y + "/settlements", FJson{{"mutation_id", "$gathered"}}, 409,
	     "mutation_is_not_settleable", FJson{{"mutation_id", "$gathered"}, {"operation", "gather"}}},
	    {"POST", "economy", Y + "/settlements", FJson{{"mutation_id", "$first"}}, 201, "",
	     FJson{{"character_id", Ysolde},
	           {"delta_copper", -200},
	           {"balance_after", 50},
	           {"reason", "vendor_purchase"},
	           {"reference", FJson{{"mutation_id", "$first"}, {"operation", "vendor_purchase"}}},
	           {"replayed", false}}},
	    {"POST", "economy", Y + "/settlements", FJson{{"mutation_id", "$first"}}, 409,
	     "mutation_already_settled", FJson{{"mutation_id", "$first"}}},
	    {"POST", "economy", Y + "/settlements", FJson{{"mutation_id", "$second"}}, 409, "insufficient_funds",
	     FJson{{"balance", 50}, {"requested", 200}}},
	    {"GET", "character", Y + "/inventory", FJson(), 200, "", FJson{{"copper", 50}}},
	});
	const FReply Settled = Backend.Get("/test/records/ledger");
	// One ledger row after all those attempts: the refused and repeated settlements wrote nothing.
	ASSERT_EQ(Settled.Json["records"].size(), 1u);
	EXPECT_EQ(Backend.Stop(), 0);
}

// Two crafts of the same recipe, first by Maren, whose full bag refuses the product, and then by
// Ysolde. The existing remark about the seed holds for the first roll in a new backend, so another
// craft placed before it may roll differently.
TEST(ZoneContract, ACraftIsRolledDrawnAndPricedFromTheBundle)
{
	FScratch Scratch;
	FBackendProcess Backend(Scratch.Path());
	ASSERT_TRUE(Backend.Start()) << Backend.Output();
	const FReply Crafted =
	    Backend.Zone("POST", "character", M + "/craft", FJson{{"recipe_id", "rcp_wpn_reed_bow"}}, NewKey());
	// Maren's bag is full, and what she crafts (seed 7 rolls a success) needs a
	// cell of its own: the refusal leaves her ingredients as they were.
	EXPECT_EQ(Crafted.Status, 409) << Crafted.Body;
	EXPECT_EQ(Crafted.Reason(), "bag_full");
	const FReply Bag = Backend.Zone("GET", "character", M + "/inventory", FJson());
	// A stack that still holds its full 20 shows that the refused craft took nothing from it.
	EXPECT_EQ(Bag.Json["stacks"][0]["quantity"], 20);

	const FReply Made =
	    Backend.Zone("POST", "character", Y + "/craft", FJson{{"recipe_id", "rcp_wpn_reed_bow"}}, NewKey());
	ASSERT_EQ(Made.Status, 200) << Made.Body;
	// All nine members are present whatever the outcome, quality included, so a failed craft has
	// the same shape as a successful one.
	EXPECT_EQ(Made.Keys(),
	          (std::vector<std::string>{"outcome", "roll", "ingredients", "produced", "profession",
	                                    "times_crafted", "attempt_cost_copper", "mutation_id", "quality"}));
	// The chance is given as a threshold out of a total, here 10 out of 100, and both come from
	// the content and not from the roll, so they can be checked on either outcome.
	EXPECT_EQ(Made.Json["roll"]["threshold"], 10);
	EXPECT_EQ(Made.Json["roll"]["total"], 100);
	// The bow sells for 100 copper, as the purchase steps above show, and 100 / 10 = 10.
	EXPECT_EQ(Made.Json["attempt_cost_copper"], 10) << "a tenth of the bow's vendor price";
	EXPECT_EQ(KeysOf(Made.Json["ingredients"][0]),
	          (std::vector<std::string>{"item_id", "required", "is_consumed", "consumed", "refunded"}));
	// The outcome of this roll is not pinned. The checks below follow the answer, so they hold for
	// a success with one product and for a failure with none.
	const bool bSuccess = Made.Json["outcome"] == "success";
	EXPECT_EQ(Made.Json["produced"].size(), bSuccess ? 1u : 0u);
	if (bSuccess)
	{
		// Reached on success alone, since element 0 of "produced" does not exist otherwise and the
		// quality's rank and the 40 experience belong to a finished bow.
		EXPECT_EQ(KeysOf(Made.Json["produced"][0]),
		          (std::vector<std::string>{"instance_id", "item_id", "quantity", "merged", "quality"}));
		EXPECT_GE(Made.Json["quality"]["rank"].get<int>(), 1);
		EXPECT_EQ(Made.Json["profession"]["experience"], 40);
	}
	EXPECT_EQ(KeysOf(Made.Json["profession"]),
	          (std::vector<std::string>{"profession_id", "level", "experience", "levelled"}));
	EXPECT_EQ(Made.Json["times_crafted"], 1);
	// The attempt's cost is a claim for economy to settle.
	const FReply Settled = Backend.Zone("POST", "economy", Y + "/settlements",
	                                    FJson{{"mutation_id", Made.Json["mutation_id"]}}, NewKey());
	EXPECT_EQ(Settled.Status, 201) << Settled.Body;
	// The attempt is charged on success and failure alike, as this check stands outside the
	// branch. The sign is negative because copper leaves the purse.
	EXPECT_EQ(Settled.Json["delta_copper"], -10);
	EXPECT_EQ(Settled.Json["reason"], "craft_attempt");
	EXPECT_EQ(Backend.Stop(), 0);
}

// A purchase goes into a stack of its kind with room first, a full one
// passed over, and starts a cell of its own only for what no stack holds.
TEST(ZoneContract, APurchaseFillsAStackWithRoomBeforeItStartsAnother)
{
	FScratch Scratch;
	FBackendProcess Backend(Scratch.Path());
	ASSERT_TRUE(Backend.Start()) << Backend.Output();
	// Each purchase gets its own key, so none is taken for a replay. The answer's "produced" tells
	// where the goods went, with an empty list if the member is missing. A fibre costs 5 and the
	// largest purchase here, 20, comes to 100, which Ysolde's 250 copper covers; no claim is
	// settled in this test.
	const auto Buy = [&](long long Quantity)
	{
		const FReply Bought = Backend.Zone("POST", "character", Y + "/vendor-purchases",
		                                   FJson{{"vendor_id", "vend_dezazar_harbour"},
		                                         {"item_id", "mat_reed_fibre"},
		                                         {"quantity", Quantity}},
		                                   NewKey());
		EXPECT_EQ(Bought.Status, 200) << Bought.Body;
		return Bought.Json.value("produced", FJson::array());
	};
	// Asks for the bag again on every call, so the result shows the stored state and not what the
	// purchase claimed. The stacks keep the order of the answer, and the comparisons below depend
	// on it.
	const auto Fibre = [&]()
	{
		std::vector<std::pair<long long, long long>> Stacks; // slot, quantity
		const FReply Bag = Backend.Zone("GET", "character", Y + "/inventory", FJson());
		for (const FJson& Stack : Bag.Json["stacks"])
		{
			if (Stack["item_id"] == "mat_reed_fibre")
			{
				Stacks.emplace_back(Stack["slot_index"].get<long long>(), Stack["quantity"].get<long long>());
			}
		}
		return Stacks;
	};
	using FStacks = std::vector<std::pair<long long, long long>>;
	// All later sums start from these eight, so a different beginning stops the test here instead
	// of failing line after line.
	ASSERT_EQ(Fibre(), (FStacks{{0, 8}})) << "the seeded eight in the first cell, twenty to a stack";

	// Twelve fill the first stack; one more starts the lowest free cell.
	FJson Produced = Buy(12);
	ASSERT_EQ(Produced.size(), 1u) << Produced.dump();
	// 8 + 12 = 20 fills the stack exactly, so there is one entry, merged, and it names the
	// instance that was there before. No empty second stack may appear.
	EXPECT_TRUE(Produced[0]["merged"].get<bool>());
	EXPECT_EQ(Produced[0]["instance_id"], "00000000-0000-4000-8000-000000000101");
	Produced = Buy(1);
	ASSERT_EQ(Produced.size(), 1u) << Produced.dump();
	EXPECT_FALSE(Produced[0]["merged"].get<bool>());
	// Kept for the later comparison: the new stack's cell depends on what else lies in the bag, so
	// the test takes it from the answer and pins the quantity alone.
	const FStacks Two = Fibre();
	ASSERT_EQ(Two.size(), 2u);
	EXPECT_EQ(Two[0], (std::pair<long long, long long>{0, 20}));
	EXPECT_EQ(Two[1].second, 1);
	// The next goes into that stack, past the full one before it.
	Produced = Buy(3);
	ASSERT_EQ(Produced.size(), 1u) << Produced.dump();
	EXPECT_TRUE(Produced[0]["merged"].get<bool>());
	// 1 + 3 = 4 in the second stack, in the same cell as before, while the full first one stays at
	// 20.
	EXPECT_EQ(Fibre(), (FStacks{Two[0], {Two[1].first, 4}}));
	// Twenty more: sixteen top it up and four start a third cell.
	Produced = Buy(20);
	ASSERT_EQ(Produced.size(), 2u) << Produced.dump();
	EXPECT_TRUE(Produced[0]["merged"].get<bool>());
	// One purchase is split in two entries, the merged part first: 20 - 4 = 16 go into the open
	// stack, and 20 - 16 = 4 are left for a new one.
	EXPECT_EQ(Produced[0]["quantity"], 16);
	EXPECT_FALSE(Produced[1]["merged"].get<bool>());
	EXPECT_EQ(Produced[1]["quantity"], 4);
	// The three stacks now hold 20, 20 and 4, which is the 44 of the eight at the start and the
	// 12, 1, 3 and 20 bought.
	EXPECT_EQ(Fibre().size(), 3u);
	EXPECT_EQ(Backend.Stop(), 0);
}
} // namespace VandrelBackendTests
