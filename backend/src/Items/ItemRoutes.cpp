// character-service, the zone's surface for items: gathering, crafting,
// wearing and taking off, the bag, equipment and loadout reads, vendor trades
// and taking a loot roll into the bag.

#include "Backend.h"
#include "Bag.h"
#include "Characters.h"
#include "Quality.h"

#include <cmath>

namespace VandrelBackend
{
namespace
{
// One row of items as the handlers need it. SlotIndex is set while the item lies in the bag,
// WornSlotId and WornPosition while it is worn. Wear and TakeOff clear one side in the same
// statement that sets the other, and the handlers test these fields to tell where the item is.
struct FInstance
{
	std::string InstanceId;
	std::string ItemId;
	long long Quantity = 0;
	std::optional<long long> SlotIndex;
	std::optional<std::string> WornSlotId;
	std::optional<long long> WornPosition;
	long long Quality = 1;
	std::optional<std::string> BoundTo;
};

// The character is part of the lookup, so an instance that belongs to someone else looks the same
// as one that does not exist, and the callers answer no_such_instance for both.
std::optional<FInstance> FindInstance(FDatabase& Database, const std::string& CharacterId,
                                      const std::string& InstanceId)
{
	FStatement Row =
	    Database.Query("SELECT instance_id, item_id, quantity, slot_index, worn_slot_id, worn_position, "
	                   "quality, bound_to FROM items WHERE instance_id = ? AND character_id = ?",
	                   InstanceId, CharacterId);
	if (!Row.Step())
	{
		return std::nullopt;
	}
	// The column numbers follow the order of the SELECT above, so a column added in its middle
	// shifts the rest. The optional readers keep NULL apart from 0, which is a valid cell and a
	// valid worn position.
	return FInstance{Row.Text(0),         Row.Text(1),        Row.Int(2), Row.OptionalInt(3),
	                 Row.OptionalText(4), Row.OptionalInt(5), Row.Int(6), Row.OptionalText(7)};
}

// Adds one item's gathering amount to the bag and records it. The amount comes from the bundle's
// balance rows and not from the request; node only goes into the mutation's reference.
FAnswer Gather(FCall& Call)
{
	FBodyReader Body(Call.JsonBody());
	const std::string ItemId = Body.String("item_id");
	const std::string Node = Body.String("node");
	if (Body.Failed())
	{
		return Body.Answer();
	}
	const std::optional<FCharacter> Character = Characters::Find(Call.Database, Call.Params[0]);
	if (!Character)
	{
		return Characters::NoSuchCharacter();
	}
	const FJson* Item = Call.Backend.GetContent().FindItem(ItemId);
	if (Item == nullptr)
	{
		return FAnswer::Refusal(409, "item_unpublished", FJson{{"item_id", ItemId}});
	}
	// Rounded to a whole number and held to at least 1: 2.5 gives 3, 0.4 would round to 0 and
	// gives 1, and a bundle without the row gives 1 too.
	const long long Quantity =
	    std::max(1LL, std::llround(Call.Backend.GetContent().FindBalance("gather_quantity").value_or(1.0)));
	std::vector<FProduced> Produced;
	FBagShortfall Short;
	// Gathered items are of quality 1. When this is false nothing was written, so the refusal can
	// be returned as it is, before a mutation is recorded.
	if (!Bag::Add(Call.Backend, Call.Database, Character->Id, Character->BagSlots, ItemId, Quantity, 1,
	              Bag::PickupBinding(*Item, Character->Id), Produced, Short))
	{
		return Bag::FullRefusal(Short);
	}
	const long long Mutation = Characters::RecordMutation(
	    Call.Backend, Call.Database, Character->Id, "gather", 0, FJson{{"item_id", ItemId}, {"node", Node}});
	return FAnswer::Json(201, FJson{{"item_id", ItemId},
	                                {"quantity", Quantity},
	                                {"mutation_id", Mutation},
	                                {"replayed", false},
	                                {"produced", Bag::ProducedJson(Produced, false)}});
}

// The quality rank of a craft's output: the draw weights of the rung (the
// crafter at the recipe's level) blend into those of mastery (the level plus
// the mastery margin); what no weight claims is rank 1.
long long DrawQuality(FCall& Call, const FJson& Row, long long Level, long long Required)
{
	// At least 1, because the blend divides by it.
	const long long Margin = std::max(1LL, IntegerOr(Row, "mastery_margin", 1));
	// 0 at the required level and 1 from Margin levels above it: required 10, margin 5 and level
	// 12 give 2 / 5 = 0.4, and level 20 is capped at 1. Without the cap the weights would run on
	// past the mastery table.
	const double Blend =
	    std::min(1.0, static_cast<double>(std::max(0LL, Level - Required)) / static_cast<double>(Margin));
	const FJson AtRung = Row.value("weights_at_rung", FJson::object());
	const FJson AtMastery = Row.value("weights_at_mastery", FJson::object());
	// Ordered by rank, which the draw below needs to walk from the highest down.
	std::map<long long, long long> Weights;
	// Collects the ranks of both tables, so a rank that only one of them names is blended from or
	// towards 0.
	for (const FJson* Table : {&AtRung, &AtMastery})
	{
		for (const auto& [Key, Value] : Table->items())
		{
			Weights[std::atoll(Key.c_str())] = 0;
		}
	}
	for (auto& [Rank, Weight] : Weights)
	{
		const std::string Key = std::to_string(Rank);
		const double Low = IntegerOr(AtRung, Key.c_str(), 0);
		const double High = IntegerOr(AtMastery, Key.c_str(), 0);
		// A rank weighing 100000 at the rung and 300000 at mastery weighs 180000 at a blend of
		// 0.4.
		Weight = std::llround(Low + (High - Low) * Blend);
	}
	const long long Draw = static_cast<long long>(Call.Backend.GetRandom().Below(1000000));
	long long Reached = 0;
	// Reached is the running sum from the highest rank down. With rank 3 at 50000 and rank 2 at
	// 200000, a draw of 49999 gives 3, one from 50000 to 249999 gives 2, and a higher one falls
	// through to 1.
	for (auto It = Weights.rbegin(); It != Weights.rend(); ++It)
	{
		Reached += It->second;
		// Rank 1's own weight decides nothing, since rank 1 is also what the loop ends in. The
		// weights of the higher ranks therefore set the odds alone.
		if (It->first > 1 && Draw < Reached)
		{
			return It->first;
		}
	}
	return 1;
}

// One attempt at a recipe. The checks on the recipe, the profession level, the ingredients, the
// cost and the quality rows come before the roll and the first write. The roll then decides how
// much of the ingredients is used, whether there is an output and whether experience is given. A
// failed attempt is an ordinary 200 answer that still costs copper and still counts in
// times_crafted.
FAnswer Craft(FCall& Call)
{
	FBodyReader Body(Call.JsonBody());
	const std::string RecipeId = Body.String("recipe_id");
	if (Body.Failed())
	{
		return Body.Answer();
	}
	const std::optional<FCharacter> Character = Characters::Find(Call.Database, Call.Params[0]);
	if (!Character)
	{
		return Characters::NoSuchCharacter();
	}
	FContent& Content = Call.Backend.GetContent();
	const FJson* Recipe = Content.FindRecipe(RecipeId);
	if (Recipe == nullptr)
	{
		return FAnswer::Refusal(404, "no_such_recipe", FJson{{"recipe_id", RecipeId}});
	}
	const bool bKnown = Call.Database
	                        .ScalarInt("SELECT 1 FROM known_recipes WHERE character_id = ? AND recipe_id = ?",
	                                   Character->Id, RecipeId)
	                        .has_value();
	// A recipe that names no teaching item is open to everyone; for the others the character needs
	// a known_recipes row.
	if (!StringOr(*Recipe, "taught_by_item_id").empty() && !bKnown)
	{
		return FAnswer::Refusal(409, "recipe_not_known", FJson{{"recipe_id", RecipeId}});
	}
	const std::string ProfessionId = StringOr(*Recipe, "profession_id");
	// These stand for a character with no row for the profession yet; the upsert further down
	// creates it.
	long long ProfessionLevel = 1;
	long long ProfessionExperience = 0;
	{
		FStatement Row = Call.Database.Query(
		    "SELECT level, experience FROM professions WHERE character_id = ? AND profession_id = ?",
		    Character->Id, ProfessionId);
		if (Row.Step())
		{
			ProfessionLevel = Row.Int(0);
			ProfessionExperience = Row.Int(1);
		}
	}
	const long long Required = IntegerOr(*Recipe, "required_profession_level", 1);
	if (ProfessionLevel < Required)
	{
		return FAnswer::Refusal(
		    409, "profession_level_too_low",
		    FJson{{"profession_id", ProfessionId}, {"level", ProfessionLevel}, {"required", Required}});
	}
	// Looked up before anything is spent, since the output's price, type and binding are all
	// needed below.
	const std::string OutputId = StringOr(*Recipe, "output_item_id");
	const FJson* Output = Content.FindItem(OutputId);
	if (Output == nullptr)
	{
		return FAnswer::Refusal(409, "output_unpublished", FJson{{"item_id", OutputId}});
	}
	// Gathers every shortage instead of stopping at the first, so one refusal names them all. An
	// ingredient that is not used up must be held as well.
	FJson Missing = FJson::array();
	for (const FJson& Ingredient : Recipe->value("ingredients", FJson::array()))
	{
		const std::string ItemId = StringOr(Ingredient, "item_id");
		const long long Need = IntegerOr(Ingredient, "quantity", 1);
		const long long Held = Bag::Held(Call.Database, Character->Id, ItemId);
		if (Held < Need)
		{
			Missing.push_back(FJson{{"item_id", ItemId}, {"required", Need}, {"held", Held}});
		}
	}
	if (!Missing.empty())
	{
		return FAnswer::Refusal(409, "missing_ingredients", FJson{{"missing", Missing}});
	}
	// Both balance rows are needed to charge for an attempt; without either of them it costs 0.
	const std::optional<double> Share = Content.FindBalance("crafting_attempt_cost_share");
	const std::optional<double> Minimum = Content.FindBalance("crafting_attempt_cost_minimum");
	const long long Cost = Share && Minimum ? Quality::AttemptCost(IntegerOr(*Output, "vendor_price", 0),
	                                                               *Share, std::llround(*Minimum))
	                                        : 0;
	const long long Balance = Characters::BalanceOf(Call.Database, Character->Id);
	if (Balance < Cost)
	{
		return FAnswer::Refusal(409, "cannot_afford_attempt", FJson{{"balance", Balance}, {"cost", Cost}});
	}
	const bool bTakesQuality = Content.TypeCarriesQuality(StringOr(*Output, "item_type"));
	// Rank 1 must exist because DrawQuality falls back to it. The test also makes it valid to
	// dereference GetCraftingQuality() after the roll, and it stands here so that a bundle lacking
	// these rows refuses before any ingredient is taken.
	if (bTakesQuality && (Content.GetCraftingQuality() == nullptr || !Content.HasQualityRank(1)))
	{
		return FAnswer::Refusal(
		    503, "no_quality_rows",
		    FJson{{"why", "the bundle has no crafting_quality row or no item_qualities ranks"}});
	}

	// The chance in whole percent: 0.15 gives 15, and a missing row gives 0.
	const long long Threshold =
	    std::llround(100.0 * Content.FindBalance("crafting_failure_chance").value_or(0.0));
	const long long Value = 1 + static_cast<long long>(Call.Backend.GetRandom().Below(100));
	// A roll equal to the threshold fails: with 15, a 15 fails and a 16 succeeds. With 0 every
	// roll from 1 up succeeds.
	const bool bSuccess = Value > Threshold;
	FJson Ingredients = FJson::array();
	for (const FJson& Ingredient : Recipe->value("ingredients", FJson::array()))
	{
		const std::string ItemId = StringOr(Ingredient, "item_id");
		const long long Need = IntegerOr(Ingredient, "quantity", 1);
		// An ingredient counts as used up unless its row says otherwise; one marked false is
		// required but stays in the bag.
		const bool bConsumed = Ingredient.value("is_consumed", true);
		// A failed attempt hands half of what it used back.
		const long long Refunded = bConsumed && !bSuccess ? Need / 2 : 0;
		// Consumed is the full need even after a failure, with Refunded beside it, and only the
		// difference leaves the bag. A need of 5 on a failed attempt reports 5 and 2 and takes 3;
		// a need of 1 refunds 1 / 2 = 0.
		const long long Consumed = bConsumed ? Need : 0;
		if (Consumed - Refunded > 0)
		{
			Bag::Take(Call.Database, Character->Id, ItemId, Consumed - Refunded);
		}
		Ingredients.push_back(FJson{{"item_id", ItemId},
		                            {"required", Need},
		                            {"is_consumed", bConsumed},
		                            {"consumed", Consumed},
		                            {"refunded", Refunded}});
	}
	std::vector<FProduced> Produced;
	// Stays 0 when the attempt fails, and the answer then carries 0 as its rank.
	long long Rank = 0;
	if (bSuccess)
	{
		// An output whose type carries no quality gets rank 1 without a draw.
		Rank =
		    bTakesQuality ? DrawQuality(Call, *Content.GetCraftingQuality(), ProfessionLevel, Required) : 1;
		FBagShortfall Short;
		// The ingredients have left the bag by now, so cells they emptied count as free for the
		// output.
		if (!Bag::Add(Call.Backend, Call.Database, Character->Id, Character->BagSlots, OutputId,
		              std::max(1LL, IntegerOr(*Recipe, "output_quantity", 1)), Rank,
		              Bag::PickupBinding(*Output, Character->Id), Produced, Short))
		{
			return Bag::FullRefusal(Short);
		}
	}
	const long long Award = bSuccess ? IntegerOr(*Recipe, "experience_award", 0) : 0;
	const long long NewExperience = ProfessionExperience + Award;
	// Every 100 experience make a level, counted from 1: 250 gives 1 + 2 = 3. The max keeps a
	// stored level that is higher than its experience accounts for from falling.
	const long long NewLevel = std::max(ProfessionLevel, 1 + NewExperience / 100);
	// Runs after a failure too, with the experience unchanged, so the first attempt creates the
	// row whatever its outcome.
	Call.Database.Run(
	    "INSERT INTO professions (character_id, profession_id, level, experience) VALUES (?, ?, ?, ?) "
	    "ON CONFLICT(character_id, profession_id) DO UPDATE SET level = excluded.level, "
	    "experience = excluded.experience",
	    Character->Id, ProfessionId, NewLevel, NewExperience);
	// Starts at 1 and goes up by 1 with each attempt, failed ones included. For a recipe that
	// needs no teaching this is also where its known_recipes row comes from.
	Call.Database.Run("INSERT INTO known_recipes (character_id, recipe_id, times_crafted) VALUES (?, ?, 1) "
	                  "ON CONFLICT(character_id, recipe_id) DO UPDATE SET times_crafted = times_crafted + 1",
	                  Character->Id, RecipeId);
	// Read back because the upsert does not tell the caller which count it arrived at.
	const long long TimesCrafted =
	    Call.Database
	        .ScalarInt("SELECT times_crafted FROM known_recipes WHERE character_id = ? AND "
	                   "recipe_id = ?",
	                   Character->Id, RecipeId)
	        .value_or(1);
	// The cost goes in as a negative amount whatever the outcome was.
	const long long Mutation = Characters::RecordMutation(
	    Call.Backend, Call.Database, Character->Id, "craft_attempt", -Cost,
	    FJson{{"recipe_id", RecipeId}, {"outcome", bSuccess ? "success" : "failure"}});
	return FAnswer::Json(200,
	                     FJson{{"outcome", bSuccess ? "success" : "failure"},
	                           {"roll", FJson{{"value", Value}, {"threshold", Threshold}, {"total", 100}}},
	                           {"ingredients", Ingredients},
	                           {"produced", Bag::ProducedJson(Produced, true)},
	                           {"profession", FJson{{"profession_id", ProfessionId},
	                                                {"level", NewLevel},
	                                                {"experience", NewExperience},
	                                                {"levelled", NewLevel != ProfessionLevel}}},
	                           {"times_crafted", TimesCrafted},
	                           {"attempt_cost_copper", Cost},
	                           {"mutation_id", Mutation},
	                           {"quality", FJson{{"rank", Rank}}}});
}

// Moves one item from its cell to a worn position and, if something was worn there, moves that
// into the cell. All refusals come before the first UPDATE. Instance keeps the row as it was at
// the start, which the later steps rely on for the old cell and the old binding.
FAnswer Wear(FCall& Call)
{
	FBodyReader Body(Call.JsonBody());
	const std::string InstanceId = Body.String("instance_id");
	const long long Position = Body.Integer("slot_position");
	// -1 is let through: it asks for a position to be chosen below. The range is judged only when
	// both fields could be read.
	if (!Body.Failed() && Position < -1)
	{
		Body.Problem("slot_position", "greater_than_equal", "Input should be greater than or equal to -1");
	}
	if (Body.Failed())
	{
		return Body.Answer();
	}
	const std::optional<FCharacter> Character = Characters::Find(Call.Database, Call.Params[0]);
	if (!Character)
	{
		return Characters::NoSuchCharacter();
	}
	const std::optional<FInstance> Instance = FindInstance(Call.Database, Character->Id, InstanceId);
	if (!Instance)
	{
		return FAnswer::Refusal(404, "no_such_instance");
	}
	// A worn item has no cell. Past this test SlotIndex can be dereferenced for the swap.
	if (!Instance->SlotIndex)
	{
		return FAnswer::Refusal(409, "not_in_bag");
	}
	const FJson* Item = Call.Backend.GetContent().FindItem(Instance->ItemId);
	if (Item == nullptr)
	{
		return FAnswer::Refusal(404, "no_such_item");
	}
	const std::string SlotId = StringOr(*Item, "slot_id");
	const FJson* Slot = Call.Backend.GetContent().FindItemSlot(SlotId);
	if (SlotId.empty() || Slot == nullptr)
	{
		return FAnswer::Refusal(409, "not_equippable");
	}
	// The whole row moves into the position, so a stack of several would be worn as one piece.
	if (Instance->Quantity != 1)
	{
		return FAnswer::Refusal(409, "not_single", FJson{{"quantity", Instance->Quantity}});
	}
	const std::vector<std::string> Callings = Call.Backend.GetContent().CallingsOf(Instance->ItemId);
	// An item with no callings listed is open to every calling.
	if (!Callings.empty() &&
	    std::find(Callings.begin(), Callings.end(), Character->CallingId) == Callings.end())
	{
		return FAnswer::Refusal(409, "wrong_calling");
	}
	// Items bound to nobody pass, as do those bound to this character.
	if (Instance->BoundTo && *Instance->BoundTo != Character->Id)
	{
		return FAnswer::Refusal(409, "bound_to_another");
	}
	const long long RequiredLevel = IntegerOr(*Item, "required_level", 1);
	if (Character->Level < RequiredLevel)
	{
		return FAnswer::Refusal(409, "under_level", FJson{{"required", RequiredLevel}});
	}
	// At least 1, so that position 0, the fallback of the choice below, always passes the capacity
	// check.
	const long long Capacity = std::max(1LL, IntegerOr(*Slot, "capacity", 1));
	long long At = Position;
	if (At == -1)
	{
		// The first free position of the slot, else its first.
		At = 0;
		// With a capacity of 2 and position 0 taken this picks 1. With both taken At stays 0, and
		// the piece worn there is displaced.
		for (long long Candidate = 0; Candidate < Capacity; ++Candidate)
		{
			if (!Call.Database.ScalarInt(
			        "SELECT 1 FROM items WHERE character_id = ? AND worn_slot_id = ? AND "
			        "worn_position = ?",
			        Character->Id, SlotId, Candidate))
			{
				At = Candidate;
				break;
			}
		}
	}
	// Only a position the request named can fail here, since the choice above stays below
	// Capacity. A capacity of 2 admits 0 and 1.
	if (At >= Capacity)
	{
		return FAnswer::Refusal(409, "refused_by_database", FJson{{"constraint", "ck_items_worn_position"}});
	}
	// Read before the new item is written to the position; afterwards the same query would match
	// the new item as well.
	const std::optional<std::string> Displaced = Call.Database.ScalarText(
	    "SELECT instance_id FROM items WHERE character_id = ? AND worn_slot_id = ? AND worn_position = ?",
	    Character->Id, SlotId, At);
	if (Displaced)
	{
		// What was worn there takes the cell the new item leaves.
		Call.Database.Run("UPDATE items SET worn_slot_id = NULL, worn_position = NULL, slot_index = ? WHERE "
		                  "instance_id = ?",
		                  *Instance->SlotIndex, *Displaced);
	}
	// Only an unbound item is bound here. One that is bound already keeps its owner, which the
	// check above has found to be this character.
	const bool bBinds = StringOr(*Item, "binding") == "on_equip" && !Instance->BoundTo;
	// Clears the cell and sets the worn pair in one statement, so the row is never in the bag and
	// worn at once.
	Call.Database.Run(
	    "UPDATE items SET slot_index = NULL, worn_slot_id = ?, worn_position = ?, bound_to = ? WHERE "
	    "instance_id = ?",
	    SlotId, At, bBinds ? std::optional<std::string>(Character->Id) : Instance->BoundTo, InstanceId);
	// The set of worn items has changed, so the version moves on, as it does in TakeOff.
	const long long StatsVersion = Characters::BumpStatsVersion(Call.Database, Character->Id);
	Characters::RecordMutation(
	    Call.Backend, Call.Database, Character->Id, "equip", 0,
	    FJson{{"instance_id", InstanceId}, {"slot_id", SlotId}, {"slot_position", At}});
	// Instance still holds the binding from before the UPDATE, so bound has two cases: bound just
	// now, or bound to this character already.
	return FAnswer::Json(
	    200, FJson{{"slot_id", SlotId},
	               {"slot_position", At},
	               {"stats_version", StatsVersion},
	               {"displaced", Displaced ? FJson(*Displaced) : FJson()},
	               {"bound", bBinds || (Instance->BoundTo && *Instance->BoundTo == Character->Id)}});
}

// The reverse of Wear: the item goes to the lowest free cell and keeps its quality and its
// binding. It is never merged into a stack, so it needs a cell of its own.
FAnswer TakeOff(FCall& Call)
{
	FBodyReader Body(Call.JsonBody());
	const std::string InstanceId = Body.String("instance_id");
	if (Body.Failed())
	{
		return Body.Answer();
	}
	const std::optional<FCharacter> Character = Characters::Find(Call.Database, Call.Params[0]);
	if (!Character)
	{
		return Characters::NoSuchCharacter();
	}
	const std::optional<FInstance> Instance = FindInstance(Call.Database, Character->Id, InstanceId);
	if (!Instance)
	{
		return FAnswer::Refusal(404, "no_such_instance");
	}
	// Past this test WornSlotId can be dereferenced for the answer.
	if (!Instance->WornSlotId)
	{
		return FAnswer::Refusal(409, "not_equipped");
	}
	const long long Cell = Bag::FirstFreeCell(Call.Database, Character->Id, Character->BagSlots);
	if (Cell < 0)
	{
		// One item needs one cell, and no cell was free, so both numbers are fixed.
		return FAnswer::Refusal(409, "bag_full", FJson{{"needed", 1}, {"free", 0}});
	}
	Call.Database.Run(
	    "UPDATE items SET worn_slot_id = NULL, worn_position = NULL, slot_index = ? WHERE instance_id = ?",
	    Cell, InstanceId);
	const long long StatsVersion = Characters::BumpStatsVersion(Call.Database, Character->Id);
	Characters::RecordMutation(Call.Backend, Call.Database, Character->Id, "unequip", 0,
	                           FJson{{"instance_id", InstanceId}});
	// Instance was read before the UPDATE, so it still names the slot and position the item has
	// left.
	return FAnswer::Json(200, FJson{{"slot_id", *Instance->WornSlotId},
	                                {"slot_position", Instance->WornPosition.value_or(0)},
	                                {"stats_version", StatsVersion},
	                                {"displaced", FJson()},
	                                {"bound", Instance->BoundTo && *Instance->BoundTo == Character->Id}});
}

// Tries the level listed for the rank, then the one for rank 1, then settles for 0. With 10 listed
// for rank 1 and 14 for rank 3, rank 3 gives 14 and rank 2 gives 10. An entry that is not a number
// is passed over like a missing one.
double ItemLevelOf(const FJson& Item, long long Rank)
{
	const FJson Levels = Item.value("item_levels", FJson::object());
	for (const std::string& Key : {std::to_string(Rank), std::string("1")})
	{
		if (Levels.contains(Key) && Levels[Key].is_number())
		{
			return Levels[Key].get<double>();
		}
	}
	return 0.0;
}

// Lists the worn items and averages their item levels. The sum comes from the worn rows but the
// divisor from the bundle's slots, which is how an empty position lowers the average.
FAnswer Equipment(FCall& Call)
{
	const std::optional<FCharacter> Character = Characters::Find(Call.Database, Call.Params[0]);
	if (!Character)
	{
		return Characters::NoSuchCharacter();
	}
	FJson Worn = FJson::array();
	double LevelSum = 0.0;
	FStatement Rows = Call.Database.Query(
	    "SELECT instance_id, item_id, worn_slot_id, worn_position, quality, durability, durability_max, "
	    "bound_to "
	    "FROM items WHERE character_id = ? AND worn_slot_id IS NOT NULL ORDER BY worn_slot_id, worn_position",
	    Character->Id);
	while (Rows.Step())
	{
		const FJson* Item = Call.Backend.GetContent().FindItem(Rows.Text(1));
		const FJson* Slot = Call.Backend.GetContent().FindItemSlot(Rows.Text(2));
		// An item or slot the bundle does not have adds nothing to the sum, yet its row is still
		// listed below.
		if (Item != nullptr && Slot != nullptr && Slot->value("in_item_level", false))
		{
			LevelSum += ItemLevelOf(*Item, Rows.Int(4));
		}
		// Columns that are NULL become JSON null, which keeps an item without durability apart
		// from one whose durability is 0.
		Worn.push_back(FJson{{"instance_id", Rows.Text(0)},
		                     {"item_id", Rows.Text(1)},
		                     {"slot_id", Rows.Text(2)},
		                     {"slot_position", Rows.Int(3)},
		                     {"quality", Rows.Int(4)},
		                     {"durability", Rows.IsNull(5) ? FJson() : FJson(Rows.Int(5))},
		                     {"durability_max", Rows.IsNull(6) ? FJson() : FJson(Rows.Int(6))},
		                     {"bound_to", Rows.IsNull(7) ? FJson() : FJson(Rows.Text(7))}});
	}
	// The average over every position of the slots that count, empty ones as 0,
	// in tenths.
	long long Positions = 0;
	for (const FJson& Slot : Call.Backend.GetContent().GetBundle().value("item_slots", FJson::array()))
	{
		if (Slot.value("in_item_level", false))
		{
			// Reads the capacity as Wear does: a slot of 2 counts as two positions, and one
			// without a capacity as one.
			Positions += std::max(1LL, IntegerOr(Slot, "capacity", 1));
		}
	}
	// A sum of 100 over 3 positions is 33.33, which becomes 333 when scaled and rounded and 33.3
	// in the answer. With no slot that counts, the average is 0 instead of a division by zero.
	const double Average =
	    Positions > 0 ? std::round(LevelSum / static_cast<double>(Positions) * 10.0) / 10.0 : 0.0;
	return FAnswer::Json(200, FJson{{"character_id", Character->Id},
	                                {"stats_version", Character->StatsVersion},
	                                {"item_level_average", Average},
	                                {"worn", Worn}});
}

// Lists the occupied cells in order. Empty ones are not listed, so a reader works them out from
// slots and each slot_index; worn items appear in Equipment instead.
FAnswer Inventory(FCall& Call)
{
	const std::optional<FCharacter> Character = Characters::Find(Call.Database, Call.Params[0]);
	if (!Character)
	{
		return Characters::NoSuchCharacter();
	}
	FJson Stacks = FJson::array();
	FStatement Rows = Call.Database.Query(
	    "SELECT instance_id, item_id, quantity, slot_index, bound_to, quality FROM items WHERE "
	    "character_id = ? AND slot_index IS NOT NULL ORDER BY slot_index",
	    Character->Id);
	while (Rows.Step())
	{
		Stacks.push_back(FJson{{"instance_id", Rows.Text(0)},
		                       {"item_id", Rows.Text(1)},
		                       {"quantity", Rows.Int(2)},
		                       {"slot_index", Rows.Int(3)},
		                       {"bound_to", Rows.IsNull(4) ? FJson() : FJson(Rows.Text(4))},
		                       {"quality", Rows.Int(5)}});
	}
	return FAnswer::Json(200, FJson{{"character_id", Character->Id},
	                                {"slots", Character->BagSlots},
	                                {"stacks", Stacks},
	                                {"copper", Characters::BalanceOf(Call.Database, Character->Id)}});
}

// Joins the character's loadout rows with the bundle's abilities. Only the keys in AbilityKeys are
// copied, so a field added to the abilities reaches the answer only once it is listed there.
FAnswer Loadout(FCall& Call)
{
	const std::optional<FCharacter> Character = Characters::Find(Call.Database, Call.Params[0]);
	if (!Character)
	{
		return Characters::NoSuchCharacter();
	}
	static const char* const AbilityKeys[] = {"id",
	                                          "name",
	                                          "calling_id",
	                                          "description",
	                                          "cost",
	                                          "cost_resource",
	                                          "cooldown_ms",
	                                          "gcd_ms",
	                                          "cast_time_ms",
	                                          "range_m",
	                                          "min_range_m",
	                                          "pressure_multiplier",
	                                          "facing_arc_degrees",
	                                          "intent",
	                                          "target_kind",
	                                          "is_interruptible",
	                                          "interrupt_lockout_ms",
	                                          "required_level",
	                                          "icon_ref",
	                                          "vfx_ref",
	                                          "effect"};
	FJson Slots = FJson::array();
	FStatement Rows = Call.Database.Query(
	    "SELECT slot_no, ability_id FROM loadouts WHERE character_id = ? ORDER BY slot_no", Character->Id);
	while (Rows.Step())
	{
		FJson Slot{{"slot_no", Rows.Int(0)}};
		const FJson* Ability = Call.Backend.GetContent().FindAbility(Rows.Text(1));
		if (Ability == nullptr)
		{
			// An ability the bundle lacks still gets its entry, with the stored id alone, so the
			// slot does not vanish from the answer.
			Slot["id"] = Rows.Text(1);
		}
		else
		{
			for (const char* Key : AbilityKeys)
			{
				if (std::string(Key) == "id")
				{
					// An ability may carry its id under either key; id is preferred and ability_id
					// is the fallback.
					Slot["id"] = StringOr(*Ability, "id", StringOr(*Ability, "ability_id"));
				}
				else if (Ability->contains(Key))
				{
					// Copied as it stands, whatever its JSON type. A key the ability lacks is left
					// out, not sent as null.
					Slot[Key] = (*Ability)[Key];
				}
			}
		}
		Slots.push_back(std::move(Slot));
	}
	// 12 when the bundle does not say. The number is only reported; it does not limit the rows
	// listed above.
	const long long BarSlots =
	    std::llround(Call.Backend.GetContent().FindBalance("combat_action_bar_slots").value_or(12.0));
	return FAnswer::Json(200, FJson{{"character_id", Character->Id},
	                                {"bar_slots", BarSlots},
	                                {"calling_id", Character->CallingId},
	                                {"slots", Slots}});
}

// Matches on the item id alone; a vendor without a stock list has nothing to sell.
bool InStock(const FJson& Vendor, const std::string& ItemId)
{
	for (const FJson& Shelf : Vendor.value("stock", FJson::array()))
	{
		if (StringOr(Shelf, "item_id") == ItemId)
		{
			return true;
		}
	}
	return false;
}

// A trade's "quantity", from 1 to 10000; a problem of Body when it is outside.
long long TradeQuantity(FBodyReader& Body)
{
	const long long Quantity = Body.Integer("quantity");
	// Judged only while no field has failed so far. The number is returned even when it is outside
	// the range, so the caller must test Body.Failed() before using it.
	if (!Body.Failed() && (Quantity < 1 || Quantity > 10000))
	{
		Body.Problem("quantity", "range", "Input should be from 1 to 10000");
	}
	return Quantity;
}

// The request names the vendor, the item and the quantity; stock and price come from the bundle.
// The balance is checked before the bag, and the payment is recorded only once the items are in,
// so neither refusal leaves a charge behind.
FAnswer Buy(FCall& Call)
{
	FBodyReader Body(Call.JsonBody());
	const std::string VendorId = Body.String("vendor_id");
	const std::string ItemId = Body.String("item_id");
	const long long Quantity = TradeQuantity(Body);
	if (Body.Failed())
	{
		return Body.Answer();
	}
	const std::optional<FCharacter> Character = Characters::Find(Call.Database, Call.Params[0]);
	if (!Character)
	{
		return Characters::NoSuchCharacter();
	}
	const FJson* Vendor = Call.Backend.GetContent().FindVendor(VendorId);
	if (Vendor == nullptr)
	{
		return FAnswer::Refusal(404, "no_such_vendor", FJson{{"vendor_id", VendorId}});
	}
	if (!InStock(*Vendor, ItemId))
	{
		return FAnswer::Refusal(409, "not_in_stock", FJson{{"vendor_id", VendorId}, {"item_id", ItemId}});
	}
	const FJson* Item = Call.Backend.GetContent().FindItem(ItemId);
	if (Item == nullptr)
	{
		return FAnswer::Refusal(409, "item_unpublished", FJson{{"item_id", ItemId}});
	}
	// A negative price counts as 0, so that a purchase cannot pay the buyer.
	const long long Unit = std::max(0LL, IntegerOr(*Item, "vendor_price", 0));
	const long long Price = Unit * Quantity;
	const long long Balance = Characters::BalanceOf(Call.Database, Character->Id);
	// A balance that equals the price is enough: 4 at 25 copper cost 100, and a character holding
	// 100 can buy them.
	if (Balance < Price)
	{
		return FAnswer::Refusal(409, "insufficient_funds", FJson{{"balance", Balance}, {"price", Price}});
	}
	std::vector<FProduced> Produced;
	FBagShortfall Short;
	if (!Bag::Add(Call.Backend, Call.Database, Character->Id, Character->BagSlots, ItemId, Quantity, 1,
	              Bag::PickupBinding(*Item, Character->Id), Produced, Short))
	{
		return Bag::FullRefusal(Short);
	}
	// Negative because the copper leaves the character; settle_copper in the answer has the same
	// sign.
	const long long Mutation = Characters::RecordMutation(
	    Call.Backend, Call.Database, Character->Id, "vendor_purchase", -Price,
	    FJson{{"vendor_id", VendorId}, {"item_id", ItemId}, {"quantity", Quantity}});
	return FAnswer::Json(200, FJson{{"item_id", ItemId},
	                                {"quantity", Quantity},
	                                {"unit_price_seen", Unit},
	                                {"settle_copper", -Price},
	                                {"mutation_id", Mutation},
	                                {"produced", Bag::ProducedJson(Produced, true)}});
}

// Sells from the one stack the request names, not across the bag as Bag::Take does, because the
// price depends on that stack's quality. The price is settled in full before the stack is touched.
FAnswer Sell(FCall& Call)
{
	FBodyReader Body(Call.JsonBody());
	const std::string VendorId = Body.String("vendor_id");
	const std::string InstanceId = Body.String("instance_id");
	const long long Quantity = TradeQuantity(Body);
	if (Body.Failed())
	{
		return Body.Answer();
	}
	const std::optional<FCharacter> Character = Characters::Find(Call.Database, Call.Params[0]);
	if (!Character)
	{
		return Characters::NoSuchCharacter();
	}
	// The vendor only has to exist; its stock list plays no part in a sale.
	if (Call.Backend.GetContent().FindVendor(VendorId) == nullptr)
	{
		return FAnswer::Refusal(404, "no_such_vendor", FJson{{"vendor_id", VendorId}});
	}
	const std::optional<FInstance> Instance = FindInstance(Call.Database, Character->Id, InstanceId);
	if (!Instance)
	{
		return FAnswer::Refusal(404, "no_such_instance");
	}
	if (!Instance->SlotIndex)
	{
		return FAnswer::Refusal(409, "not_in_bag", FJson{{"location", "worn"}});
	}
	if (Quantity > Instance->Quantity)
	{
		return FAnswer::Refusal(409, "quantity_exceeds_stack",
		                        FJson{{"held", Instance->Quantity}, {"asked", Quantity}});
	}
	const FJson* Item = Call.Backend.GetContent().FindItem(Instance->ItemId);
	if (Item == nullptr)
	{
		return FAnswer::Refusal(409, "item_unpublished", FJson{{"item_id", Instance->ItemId}});
	}
	const long long SellPrice = IntegerOr(*Item, "sell_price", 0);
	// A missing price reads as 0, and an item priced at 0 or less cannot be sold.
	if (SellPrice <= 0)
	{
		return FAnswer::Refusal(409, "unsellable", FJson{{"item_id", Instance->ItemId}});
	}
	// A stored rank below 1 is priced as rank 1.
	const long long Rank = std::max(1LL, Instance->Quality);
	const bool bQuality = Call.Backend.GetContent().TypeCarriesQuality(StringOr(*Item, "item_type"));
	// Types that carry quality have their price scaled by rank; the others sell at the plain price
	// whatever rank the row holds. An empty result means no scaled price could be had, and the
	// sale is refused.
	const std::optional<long long> Unit =
	    bQuality ? Quality::ScalePrice(Call.Backend.GetContent(), SellPrice, Rank)
	             : std::optional<long long>(SellPrice);
	if (!Unit)
	{
		return FAnswer::Refusal(503, "no_quality_rows", FJson{{"quality", Rank}});
	}
	// Selling the whole stack deletes its row, since a row left with quantity 0 would go on
	// occupying its cell. More than the stack holds was refused above.
	if (Quantity == Instance->Quantity)
	{
		Call.Database.Run("DELETE FROM items WHERE instance_id = ?", InstanceId);
	}
	else
	{
		Call.Database.Run("UPDATE items SET quantity = quantity - ? WHERE instance_id = ?", Quantity,
		                  InstanceId);
	}
	// Multiplied after the scaling, so unit_price_seen times quantity is exactly what is settled.
	const long long Settle = *Unit * Quantity;
	const long long Mutation = Characters::RecordMutation(
	    Call.Backend, Call.Database, Character->Id, "vendor_sale", Settle,
	    FJson{{"vendor_id", VendorId}, {"instance_id", InstanceId}, {"quantity", Quantity}});
	return FAnswer::Json(200, FJson{{"item_id", Instance->ItemId},
	                                {"quantity", Quantity},
	                                {"unit_price_seen", *Unit},
	                                {"settle_copper", Settle},
	                                {"mutation_id", Mutation},
	                                {"produced", FJson::array()}});
}

// Puts the item of an earlier loot roll into the bag, once. The roll fixes the item and the
// quantity; the request only names the roll. The roll's row is not changed here: the loot_take
// mutation marks it as taken, so the query below and the RecordMutation call at the end must agree
// on the operation's name and on the loot_roll_id key.
FAnswer TakeLoot(FCall& Call)
{
	FBodyReader Body(Call.JsonBody());
	const long long RollId = Body.Integer("loot_roll_id");
	if (!Body.Failed() && RollId < 1)
	{
		Body.Problem("loot_roll_id", "greater_than_equal", "Input should be greater than or equal to 1");
	}
	if (Body.Failed())
	{
		return Body.Answer();
	}
	const std::optional<FCharacter> Character = Characters::Find(Call.Database, Call.Params[0]);
	if (!Character)
	{
		return Characters::NoSuchCharacter();
	}
	FStatement Roll = Call.Database.Query(
	    "SELECT character_id, item_id, quantity, forfeited_at FROM loot_rolls WHERE roll_id = ?", RollId);
	if (!Roll.Step())
	{
		return FAnswer::Refusal(404, "no_such_roll");
	}
	const std::string Owner = Roll.Text(0);
	const std::optional<std::string> ItemId = Roll.OptionalText(1);
	const long long Quantity = Roll.Int(2);
	const bool bForfeited = !Roll.IsNull(3);
	// Ownership comes first, so a roll of another character gets this answer whatever state it is
	// in.
	if (Owner != Character->Id)
	{
		return FAnswer::Refusal(409, "roll_not_yours");
	}
	// A roll can have ended without an item. Past this test ItemId can be dereferenced.
	if (!ItemId)
	{
		return FAnswer::Refusal(409, "roll_produced_nothing");
	}
	if (bForfeited)
	{
		return FAnswer::Refusal(409, "forfeited");
	}
	// The refusal carries the id of the mutation that took the roll, so a caller that asks twice
	// can find the first grant.
	if (const std::optional<long long> Taken = Call.Database.ScalarInt(
	        "SELECT id FROM mutations WHERE character_id = ? AND operation = 'loot_take' AND "
	        "json_extract(reference, '$.loot_roll_id') = ?",
	        Character->Id, RollId))
	{
		return FAnswer::Refusal(409, "already_granted",
		                        FJson{{"mutation_id", *Taken}, {"loot_roll_id", RollId}});
	}
	const FJson* Item = Call.Backend.GetContent().FindItem(*ItemId);
	if (Item == nullptr)
	{
		return FAnswer::Refusal(409, "item_unpublished", FJson{{"item_id", *ItemId}});
	}
	std::vector<FProduced> Produced;
	FBagShortfall Short;
	// A full bag leaves no mutation behind, so the same roll can be asked for again once there is
	// room.
	if (!Bag::Add(Call.Backend, Call.Database, Character->Id, Character->BagSlots, *ItemId, Quantity, 1,
	              Bag::PickupBinding(*Item, Character->Id), Produced, Short))
	{
		return FAnswer::Refusal(409, "bag_full", FJson{{"free", Short.Free}, {"needed", Short.Needed}});
	}
	const long long Mutation = Characters::RecordMutation(Call.Backend, Call.Database, Character->Id,
	                                                      "loot_take", 0, FJson{{"loot_roll_id", RollId}});
	return FAnswer::Json(200, FJson{{"loot_roll_id", RollId},
	                                {"item_id", *ItemId},
	                                {"quantity", Quantity},
	                                {"mutation_id", Mutation},
	                                {"produced", Bag::ProducedJson(Produced, false)}});
}
} // namespace

// Ties each handler to its method and path; the {id} in a path is what the handlers read as
// Call.Params[0]. The flag after EAccess::Service is true on the routes that write and false on
// the three reads.
void AddItemRoutes(FRouteTable& Table)
{
	// The only route here marked HeaderAndBody, and its handler is the only one whose answer has a
	// replayed field.
	Table.Add({"character.gather", "character", "POST", "/characters/{id}/gather", EAccess::Service, true,
	           EReplayMark::HeaderAndBody, Gather});
	Table.Add({"character.craft", "character", "POST", "/characters/{id}/craft", EAccess::Service, true,
	           EReplayMark::Header, Craft});
	Table.Add({"character.equip", "character", "POST", "/characters/{id}/equip", EAccess::Service, true,
	           EReplayMark::Header, Wear});
	Table.Add({"character.unequip", "character", "POST", "/characters/{id}/unequip", EAccess::Service, true,
	           EReplayMark::Header, TakeOff});
	Table.Add({"character.equipment", "character", "GET", "/characters/{id}/equipment", EAccess::Service,
	           false, EReplayMark::Header, Equipment});
	Table.Add({"character.inventory", "character", "GET", "/characters/{id}/inventory", EAccess::Service,
	           false, EReplayMark::Header, Inventory});
	Table.Add({"character.loadout", "character", "GET", "/characters/{id}/loadout", EAccess::Service, false,
	           EReplayMark::Header, Loadout});
	Table.Add({"character.vendor_purchase", "character", "POST", "/characters/{id}/vendor-purchases",
	           EAccess::Service, true, EReplayMark::Header, Buy});
	Table.Add({"character.vendor_sale", "character", "POST", "/characters/{id}/vendor-sales",
	           EAccess::Service, true, EReplayMark::Header, Sell});
	Table.Add({"character.loot_take", "character", "POST", "/characters/{id}/loot", EAccess::Service, true,
	           EReplayMark::Header, TakeLoot});
}
} // namespace VandrelBackend
