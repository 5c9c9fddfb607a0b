#pragma once

// The bag rules of character-service, read from the bundle's item rows: a bag
// has a number of cells; items of one kind (same item, quality and binding)
// stack up to the item's stack_max; new items fill existing stacks first, then
// the free cells from the lowest. Worn items are in no cell.

#include "Answer.h"
#include "Json.h"

#include <optional>
#include <string>
#include <vector>

namespace VandrelBackend
{
class FBackend;
class FDatabase;

// One stack an addition touched.
struct FProduced
{
	std::string InstanceId;
	std::string ItemId;
	long long Quantity = 0;
	bool bMerged = false;
	long long Quality = 1;
};

struct FBagShortfall
{
	long long Needed = 0;
	long long Free = 0;
};

namespace Bag
{
long long FreeCells(FDatabase& Database, const std::string& CharacterId, long long BagSlots);
// The lowest free cell, or -1.
long long FirstFreeCell(FDatabase& Database, const std::string& CharacterId, long long BagSlots);
// How many of an item the bag holds.
long long Held(FDatabase& Database, const std::string& CharacterId, const std::string& ItemId);

// Adds Quantity of an item. When the bag has no room for all of it, nothing is
// added and the shortfall (cells needed, cells free) is answered.
bool Add(FBackend& Backend, FDatabase& Database, const std::string& CharacterId, long long BagSlots,
         const std::string& ItemId, long long Quantity, long long Quality,
         const std::optional<std::string>& BoundTo, std::vector<FProduced>& OutProduced,
         FBagShortfall& OutShortfall);
// Takes Quantity of an item out of the bag, smallest stacks first. False (and
// nothing taken) when the bag holds fewer.
bool Take(FDatabase& Database, const std::string& CharacterId, const std::string& ItemId, long long Quantity);

FJson ProducedJson(const std::vector<FProduced>& Produced, bool bWithQuality);
// The refusal of an addition the bag had no room for: cells needed, cells free.
FAnswer FullRefusal(const FBagShortfall& Short);
// Whom an item added to CharacterId's bag is bound to: the character when the
// item binds on pickup, else nobody.
std::optional<std::string> PickupBinding(const FJson& Item, const std::string& CharacterId);
} // namespace Bag
} // namespace VandrelBackend
