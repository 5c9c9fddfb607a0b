// economy-service: settling character-service's claims against a character's
// purse, and the loot rolls of a kill (drawn here from the bundle's loot
// tables), linked to the take that granted them or forfeited.

#include "Backend.h"
#include "Characters.h"

#include <set>

namespace VandrelBackend
{
namespace
{
// The operations that move copper, and the ledger reason of each.
const char* LedgerReason(const std::string& Operation)
{
	// The reason doubles as the test of whether an operation can be settled: a name that matches
	// none of these falls through to nullptr, which Settle refuses.
	if (Operation == "vendor_purchase")
		return "vendor_purchase";
	if (Operation == "vendor_sale")
		return "vendor_sale";
	if (Operation == "craft_attempt")
		return "craft_attempt";
	if (Operation == "quest_complete")
		return "quest_reward";
	return nullptr;
}

// Applies a recorded mutation's copper to the purse and the ledger, at most once. The caller only
// names the mutation; the amount comes from its stored row. Each refusal returns before the first
// write, so a refused settlement leaves purse and ledger as they were.
FAnswer Settle(FCall& Call)
{
	FBodyReader Body(Call.JsonBody());
	const long long MutationId = Body.Integer("mutation_id");
	if (Body.Failed())
	{
		return Body.Answer();
	}
	const std::string CharacterId = Call.Params[0];
	if (!Characters::Find(Call.Database, CharacterId))
	{
		return FAnswer::Refusal(404, "no_such_character");
	}
	FStatement Mutation = Call.Database.Query(
	    "SELECT character_id, operation, delta_copper FROM mutations WHERE id = ?", MutationId);
	if (!Mutation.Step())
	{
		return FAnswer::Refusal(404, "no_such_mutation", FJson{{"mutation_id", MutationId}});
	}
	const std::string Owner = Mutation.Text(0);
	const std::string Operation = Mutation.Text(1);
	const long long Delta = Mutation.Int(2);
	if (Owner != CharacterId)
	{
		return FAnswer::Refusal(409, "mutation_is_not_this_characters", FJson{{"mutation_id", MutationId}});
	}
	const char* Reason = LedgerReason(Operation);
	if (Reason == nullptr)
	{
		return FAnswer::Refusal(409, "mutation_is_not_settleable",
		                        FJson{{"mutation_id", MutationId}, {"operation", Operation}});
	}
	// The ledger row itself marks a mutation as settled, so a second settlement that gets here is
	// refused, not answered as a replay.
	if (Call.Database.ScalarInt("SELECT 1 FROM ledger WHERE mutation_id = ?", MutationId))
	{
		return FAnswer::Refusal(409, "mutation_already_settled", FJson{{"mutation_id", MutationId}});
	}
	if (Delta == 0)
	{
		return FAnswer::Refusal(409, "nothing_to_settle",
		                        FJson{{"mutation_id", MutationId}, {"why", "the claim moves no copper"}});
	}
	const long long Balance = Characters::BalanceOf(Call.Database, CharacterId);
	// A purse may reach exactly 0 but not go below. With a balance of 30 and a delta of -50 the
	// sum is -20, so the refusal reports balance 30 and requested 50.
	if (Balance + Delta < 0)
	{
		return FAnswer::Refusal(409, "insufficient_funds",
		                        FJson{{"balance", Balance}, {"requested", -Delta}});
	}
	const FJson Reference{{"mutation_id", MutationId}, {"operation", Operation}};
	// The purse moves by a relative update, while balance_after is worked out from the Balance
	// read above. The two agree only as long as nothing else changes this purse in between.
	Call.Database.Run("UPDATE balances SET copper = copper + ? WHERE character_id = ?", Delta, CharacterId);
	Call.Database.Run(
	    "INSERT INTO ledger (character_id, delta_copper, balance_after, reason, mutation_id, reference, "
	    "created_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
	    CharacterId, Delta, Balance + Delta, Reason, MutationId, WriteJson(Reference),
	    Call.Backend.GetClock().NowMs());
	// LastInsertId has to be read before another insert runs, or entry_id would name some other
	// row.
	return FAnswer::Json(201, FJson{{"entry_id", Call.Database.LastInsertId()},
	                                {"character_id", CharacterId},
	                                {"delta_copper", Delta},
	                                {"balance_after", Balance + Delta},
	                                {"reason", Reason},
	                                {"reference", Reference},
	                                {"replayed", false}});
}

// Reads the row back from the database, so DrawRoll, LinkGrant and Forfeit answer in one shape and
// with what was stored. An id without a row gives a JSON null.
FJson RollJson(FDatabase& Database, long long RollId)
{
	FStatement Row =
	    Database.Query("SELECT roll_id, encounter_id, item_id, quantity, roll_value, weight_total, "
	                   "content_version, granted_at, granted_mutation_id, forfeited_at FROM loot_rolls "
	                   "WHERE roll_id = ?",
	                   RollId);
	if (!Row.Step())
	{
		return FJson();
	}
	return FJson{{"roll_id", Row.Int(0)},
	             {"encounter_id", Row.Text(1)},
	             {"item_id", Row.IsNull(2) ? FJson() : FJson(Row.Text(2))},
	             {"quantity", Row.Int(3)},
	             {"roll_value", Row.Int(4)},
	             {"weight_total", Row.Int(5)},
	             {"content_version", Row.Int(6)},
	             {"granted_at", Row.IsNull(7) ? FJson() : FJson(Row.Text(7))},
	             {"granted_mutation_id", Row.IsNull(8) ? FJson() : FJson(Row.Int(8))},
	             {"forfeited_at", Row.IsNull(9) ? FJson() : FJson(Row.Text(9))}};
}

// Draws one numbered roll for a killed encounter and stores it even when it comes up empty, so the
// same encounter, character, table and roll_no are not drawn a second time.
FAnswer DrawRoll(FCall& Call)
{
	FBodyReader Body(Call.JsonBody());
	const std::string CharacterId = Body.String("character_id");
	const std::string LootTableId = Body.String("loot_table_id");
	const long long RollNo = Body.Integer("roll_no");
	if (Body.Failed())
	{
		return Body.Answer();
	}
	const std::string EncounterId = Call.Params[0];
	FStatement Encounter =
	    Call.Database.Query("SELECT id, resolution FROM encounters WHERE id = ? COLLATE NOCASE", EncounterId);
	// The zone draws a row under one key for the row's whole life, also after
	// "not yet": a fight this service has not seen opened or resolved yet is
	// refused without keeping the refusal under that key.
	if (!Encounter.Step())
	{
		FAnswer NotYet = FAnswer::Refusal(404, "no_such_encounter");
		NotYet.bRuledAfresh = true;
		return NotYet;
	}
	// The encounter was matched without regard to case, so the duplicate lookup and the insert use
	// its stored spelling; the caller's could differ between two requests for the same roll.
	const std::string StoredEncounterId = Encounter.Text(0);
	const std::optional<std::string> Resolution = Encounter.OptionalText(1);
	if (!Resolution || *Resolution != "killed")
	{
		FAnswer NotAKill = FAnswer::Refusal(409, "encounter_was_not_a_kill",
		                                    FJson{{"resolution", Resolution ? FJson(*Resolution) : FJson()}});
		// Only a fight without a resolution is left open for a later ruling. ResolveEncounter does
		// not replace a recorded resolution, so a disengaged fight cannot turn into a kill.
		NotAKill.bRuledAfresh = !Resolution.has_value();
		return NotAKill;
	}
	const FJson* Table = Call.Backend.GetContent().FindLootTable(LootTableId);
	if (Table == nullptr)
	{
		return FAnswer::Refusal(404, "no_such_loot_table", FJson{{"loot_table_id", LootTableId}});
	}
	const long long Rolls = IntegerOr(*Table, "rolls", 1);
	// Roll numbers count from 1: a table with rolls 3 accepts 1, 2 and 3, and one without the
	// field accepts only 1.
	if (RollNo < 1 || RollNo > Rolls)
	{
		return FAnswer::Refusal(409, "too_many_rolls", FJson{{"published_rolls", Rolls}, {"asked", RollNo}});
	}
	if (const std::optional<long long> Stored =
	        Call.Database.ScalarInt("SELECT roll_id FROM loot_rolls WHERE encounter_id = ? AND character_id "
	                                "= ? AND loot_table_id = ? AND "
	                                "roll_no = ?",
	                                StoredEncounterId, CharacterId, LootTableId, RollNo))
	{
		return FAnswer::Refusal(409, "roll_already_recorded", FJson{{"stored_roll_id", *Stored}});
	}
	// A draw over the table's entries by weight; "nothing_weight" is the chance
	// of an empty roll.
	const FJson Entries = Table->value("entries", FJson::array());
	// Negative weights count as 0. The second walk below has to clamp in the same way, or its
	// running sum would no longer end at Total.
	long long Total = std::max(0LL, IntegerOr(*Table, "nothing_weight", 0));
	for (const FJson& Entry : Entries)
	{
		Total += std::max(0LL, IntegerOr(Entry, "weight", 0));
	}
	// A table with no weight at all skips the draw and keeps 0, which no entry below can claim
	// because Reached stays 0 as well.
	const long long Value =
	    Total > 0 ? static_cast<long long>(Call.Backend.GetRandom().Below(static_cast<uint64_t>(Total))) : 0;
	std::optional<std::string> ItemId;
	long long Quantity = 0;
	long long Reached = std::max(0LL, IntegerOr(*Table, "nothing_weight", 0));
	// With nothing_weight 50 and entries weighing 30 and 20, Total is 100: values 0 to 49 give
	// nothing, 50 to 79 the first entry and 80 to 99 the second. An entry of weight 0 does not
	// move Reached, so it is never picked.
	if (Value >= Reached)
	{
		for (const FJson& Entry : Entries)
		{
			Reached += std::max(0LL, IntegerOr(Entry, "weight", 0));
			if (Value < Reached)
			{
				ItemId = StringOr(Entry, "item_id");
				const long long Low = std::max(1LL, IntegerOr(Entry, "quantity_min", 1));
				// A maximum below the minimum is raised to it, which keeps the span at 1 or more.
				// With 2 and 4 the span is 3, so the offset is 0 to 2 and the quantity 2 to 4.
				const long long High = std::max(Low, IntegerOr(Entry, "quantity_max", Low));
				Quantity = Low + static_cast<long long>(
				                     Call.Backend.GetRandom().Below(static_cast<uint64_t>(High - Low + 1)));
				break;
			}
		}
	}
	Call.Database.Run(
	    "INSERT INTO loot_rolls (encounter_id, character_id, loot_table_id, roll_no, item_id, quantity, "
	    "roll_value, weight_total, content_version) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
	    StoredEncounterId, CharacterId, LootTableId, RollNo, ItemId, Quantity, Value, Total,
	    Call.Backend.GetContent().GetVersion());
	return FAnswer::Json(201, RollJson(Call.Database, Call.Database.LastInsertId()));
}

FAnswer LinkGrant(FCall& Call)
{
	FBodyReader Body(Call.JsonBody());
	const long long MutationId = Body.Integer("mutation_id");
	if (Body.Failed())
	{
		return Body.Answer();
	}
	const long long RollId = std::atoll(Call.Params[0].c_str());
	FStatement Roll = Call.Database.Query(
	    "SELECT item_id, granted_mutation_id, forfeited_at FROM loot_rolls WHERE roll_id = ?", RollId);
	// atoll stops at the first character that is not a digit, so 12abc would be read as roll 12;
	// the digit check turns such a path into a 404 before the query is stepped.
	if (Call.Params[0].find_first_not_of("0123456789") != std::string::npos || !Roll.Step())
	{
		return FAnswer::Refusal(404, "no_such_loot_roll");
	}
	const bool bNothing = Roll.IsNull(0);
	const std::optional<long long> Granted = Roll.OptionalInt(1);
	const bool bForfeited = !Roll.IsNull(2);
	// A roll ends as granted or as forfeited, not both: this refusal and the one for granted rolls
	// in Forfeit keep the two apart.
	if (bForfeited)
	{
		return FAnswer::Refusal(409, "roll_already_forfeited");
	}
	if (Granted)
	{
		// Linking the same take again changes nothing and says so by the row.
		if (*Granted == MutationId)
		{
			return FAnswer::Json(200, RollJson(Call.Database, RollId));
		}
		return FAnswer::Refusal(409, "roll_already_granted", FJson{{"granted_mutation_id", *Granted}});
	}
	if (bNothing)
	{
		return FAnswer::Refusal(409, "roll_produced_nothing");
	}
	// One mutation can pay for one roll only. A repeat for this same roll has already returned
	// above, so a hit here is another roll.
	if (Call.Database.ScalarInt("SELECT roll_id FROM loot_rolls WHERE granted_mutation_id = ?", MutationId))
	{
		return FAnswer::Refusal(409, "mutation_already_granted_another_roll",
		                        FJson{{"mutation_id", MutationId}});
	}
	Call.Database.Run("UPDATE loot_rolls SET granted_at = ?, granted_mutation_id = ? WHERE roll_id = ?",
	                  Call.Backend.GetClock().NowIso(), MutationId, RollId);
	return FAnswer::Json(200, RollJson(Call.Database, RollId));
}

FAnswer Forfeit(FCall& Call)
{
	const long long RollId = std::atoll(Call.Params[0].c_str());
	FStatement Roll = Call.Database.Query(
	    "SELECT granted_mutation_id, forfeited_at FROM loot_rolls WHERE roll_id = ?", RollId);
	if (Call.Params[0].find_first_not_of("0123456789") != std::string::npos || !Roll.Step())
	{
		return FAnswer::Refusal(404, "no_such_loot_roll");
	}
	if (const std::optional<long long> Granted = Roll.OptionalInt(0))
	{
		return FAnswer::Refusal(409, "roll_already_granted", FJson{{"granted_mutation_id", *Granted}});
	}
	// Only the first forfeit writes the instant; a repeat skips the update and gets the stored row
	// with its first forfeited_at.
	if (Roll.IsNull(1))
	{
		Call.Database.Run("UPDATE loot_rolls SET forfeited_at = ? WHERE roll_id = ?",
		                  Call.Backend.GetClock().NowIso(), RollId);
	}
	return FAnswer::Json(200, RollJson(Call.Database, RollId));
}
} // namespace

// The two routes that insert rows pass true and the two that update a row pass false: LinkGrant
// and Forfeit recognise a repeat from the roll itself.
void AddEconomyRoutes(FRouteTable& Table)
{
	Table.Add({"economy.settle", "economy", "POST", "/characters/{id}/settlements", EAccess::Service, true,
	           EReplayMark::HeaderAndBody, Settle});
	Table.Add({"economy.loot_roll", "economy", "POST", "/encounters/{encounter}/loot-rolls", EAccess::Service,
	           true, EReplayMark::Header, DrawRoll});
	Table.Add({"economy.loot_grant", "economy", "POST", "/loot-rolls/{roll}/grant", EAccess::Service, false,
	           EReplayMark::Header, LinkGrant});
	Table.Add({"economy.loot_forfeit", "economy", "POST", "/loot-rolls/{roll}/forfeit", EAccess::Service,
	           false, EReplayMark::Header, Forfeit});
}
} // namespace VandrelBackend
