/*
 * Keeps a character's bag as rows of the items table, where a row with a slot_index lies in that
 * cell and a row without one is outside the bag. The counting functions read the table afresh on
 * each call and hold nothing between calls. Add plans its merges and checks the free cells before
 * its first write, and Take checks the total held first, so a false from either leaves the table
 * as it was. The helpers at the end turn results into answers and decide the binding.
 */
#include "Bag.h"

#include "Backend.h"

#include <set>

namespace VandrelBackend
{
namespace Bag
{
namespace
{
std::set<long long> UsedCells(FDatabase& Database, const std::string& CharacterId)
{
	std::set<long long> Used;
	FStatement Rows = Database.Query(
	    "SELECT slot_index FROM items WHERE character_id = ? AND slot_index IS NOT NULL", CharacterId);
	while (Rows.Step())
	{
		Used.insert(Rows.Int(0));
	}
	return Used;
}
} // namespace

long long FreeCells(FDatabase& Database, const std::string& CharacterId, long long BagSlots)
{
	const std::set<long long> Used = UsedCells(Database, CharacterId);
	long long Free = 0;
	// Counts cell by cell instead of subtracting the rows from BagSlots, so a row beyond the bag's
	// size takes nothing away: cells 0, 2 and 7 used in a bag of 4 leave 2.
	for (long long Cell = 0; Cell < BagSlots; ++Cell)
	{
		Free += Used.count(Cell) == 0 ? 1 : 0;
	}
	return Free;
}

long long FirstFreeCell(FDatabase& Database, const std::string& CharacterId, long long BagSlots)
{
	const std::set<long long> Used = UsedCells(Database, CharacterId);
	for (long long Cell = 0; Cell < BagSlots; ++Cell)
	{
		if (Used.count(Cell) == 0)
		{
			return Cell;
		}
	}
	return -1;
}

// Sums over every quality and binding, just as Take removes without regard to them; worn pieces do
// not count.
long long Held(FDatabase& Database, const std::string& CharacterId, const std::string& ItemId)
{
	return Database
	    .ScalarInt("SELECT coalesce(sum(quantity), 0) FROM items WHERE character_id = ? AND item_id = ? AND "
	               "slot_index IS NOT NULL",
	               CharacterId, ItemId)
	    .value_or(0);
}

bool Add(FBackend& Backend, FDatabase& Database, const std::string& CharacterId, long long BagSlots,
         const std::string& ItemId, long long Quantity, long long Quality,
         const std::optional<std::string>& BoundTo, std::vector<FProduced>& OutProduced,
         FBagShortfall& OutShortfall)
{
	const FJson* Item = Backend.GetContent().FindItem(ItemId);
	// At least 1, because the cell count below divides by it; an unknown item stacks to 1.
	const long long StackMax = std::max(1LL, Item != nullptr ? IntegerOr(*Item, "stack_max", 1) : 1LL);
	std::vector<FProduced> Produced;
	long long Left = Quantity;
	struct FRoom
	{
		std::string InstanceId;
		long long Room;
	};
	std::vector<FRoom> Rooms;
	{
		// IS matches NULL with NULL, so unbound items find unbound stacks; = would find none. The
		// block ends the statement's life before the same rows are updated.
		FStatement Stacks = Database.Query("SELECT instance_id, quantity FROM items WHERE character_id = ? "
		                                   "AND item_id = ? AND quality = ? AND "
		                                   "bound_to IS ? AND slot_index IS NOT NULL ORDER BY slot_index",
		                                   CharacterId, ItemId, Quality, BoundTo);
		while (Stacks.Step())
		{
			if (Stacks.Int(1) < StackMax)
			{
				Rooms.push_back(FRoom{Stacks.Text(0), StackMax - Stacks.Int(1)});
			}
		}
	}
	for (const FRoom& Room : Rooms)
	{
		if (Left == 0)
		{
			break;
		}
		const long long Put = std::min(Left, Room.Room);
		Produced.push_back(FProduced{Room.InstanceId, ItemId, Put, true, Quality});
		Left -= Put;
	}
	// Rounds up. With stacks of 20 and one holding 15, adding 50 merges 5 and leaves 45, which
	// needs (45 + 19) / 20 = 3 cells, filled with 20, 20 and 5.
	const long long CellsNeeded = (Left + StackMax - 1) / StackMax;
	const long long Free = FreeCells(Database, CharacterId, BagSlots);
	if (CellsNeeded > Free)
	{
		OutShortfall = FBagShortfall{CellsNeeded, Free};
		return false;
	}
	for (const FProduced& Merge : Produced)
	{
		Database.Run("UPDATE items SET quantity = quantity + ? WHERE instance_id = ?", Merge.Quantity,
		             Merge.InstanceId);
	}
	while (Left > 0)
	{
		const long long Put = std::min(Left, StackMax);
		const std::string InstanceId = Backend.GetRandom().Uuid();
		// Asked again for each stack, since the insert before it took a cell; the check above
		// ensures one is left.
		const long long Cell = FirstFreeCell(Database, CharacterId, BagSlots);
		// An item without a durability stat stores NULL in both columns; any other starts at its
		// maximum.
		const std::optional<long long> Durability =
		    Item != nullptr && Item->contains("stats") && (*Item)["stats"].contains("durability")
		        ? std::optional<long long>(IntegerOr((*Item)["stats"], "durability", 0))
		        : std::nullopt;
		Database.Run("INSERT INTO items (instance_id, character_id, item_id, quantity, slot_index, quality, "
		             "durability, "
		             "durability_max, bound_to) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
		             InstanceId, CharacterId, ItemId, Put, Cell, Quality, Durability, Durability, BoundTo);
		Produced.push_back(FProduced{InstanceId, ItemId, Put, false, Quality});
		Left -= Put;
	}
	// Appended, so what the caller already had in the list stays.
	OutProduced.insert(OutProduced.end(), Produced.begin(), Produced.end());
	return true;
}

bool Take(FDatabase& Database, const std::string& CharacterId, const std::string& ItemId, long long Quantity)
{
	if (Held(Database, CharacterId, ItemId) < Quantity)
	{
		return false;
	}
	struct FStack
	{
		std::string InstanceId;
		long long Quantity;
	};
	std::vector<FStack> Stacks;
	{
		FStatement Rows =
		    Database.Query("SELECT instance_id, quantity FROM items WHERE character_id = ? AND item_id = ? "
		                   "AND slot_index IS NOT NULL ORDER BY quantity, slot_index",
		                   CharacterId, ItemId);
		while (Rows.Step())
		{
			Stacks.push_back(FStack{Rows.Text(0), Rows.Int(1)});
		}
	}
	long long Left = Quantity;
	for (const FStack& Stack : Stacks)
	{
		if (Left == 0)
		{
			break;
		}
		// Stacks of 3, 5 and 20 asked for 6: the 3 goes whole, the 5 drops to 2 and the 20 is
		// untouched.
		if (Stack.Quantity <= Left)
		{
			Database.Run("DELETE FROM items WHERE instance_id = ?", Stack.InstanceId);
			Left -= Stack.Quantity;
		}
		else
		{
			Database.Run("UPDATE items SET quantity = quantity - ? WHERE instance_id = ?", Left,
			             Stack.InstanceId);
			Left = 0;
		}
	}
	return true;
}

FJson ProducedJson(const std::vector<FProduced>& Produced, bool bWithQuality)
{
	FJson Rows = FJson::array();
	for (const FProduced& Row : Produced)
	{
		FJson Entry{{"instance_id", Row.InstanceId},
		            {"item_id", Row.ItemId},
		            {"quantity", Row.Quantity},
		            {"merged", Row.bMerged}};
		if (bWithQuality)
		{
			Entry["quality"] = Row.Quality;
		}
		Rows.push_back(std::move(Entry));
	}
	return Rows;
}

FAnswer FullRefusal(const FBagShortfall& Short)
{
	return FAnswer::Refusal(409, "bag_full", FJson{{"needed", Short.Needed}, {"free", Short.Free}});
}

std::optional<std::string> PickupBinding(const FJson& Item, const std::string& CharacterId)
{
	return StringOr(Item, "binding") == "on_pickup" ? std::optional<std::string>(CharacterId) : std::nullopt;
}
} // namespace Bag
} // namespace VandrelBackend
