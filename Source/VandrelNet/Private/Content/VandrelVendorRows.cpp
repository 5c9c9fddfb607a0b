/*
 * Reads vendors and their shelves from a parsed JSON bundle, checking each shelf against the item
 * map passed in. Run ParseVendors after that map has been filled, because an empty map turns the
 * check off. Each vendor is built locally, its shelves are filtered and sorted, and then it is
 * moved into the output map.
 */
#include "VandrelVendorRows.h"

#include "VandrelContentRead.h"
#include "VandrelNetLog.h"

using namespace VandrelContentRead;

namespace
{
// Names in the alphabetical order of their text, ignoring case.
bool TextBefore(FName A, FName B)
{
	// Compares the text because an FName's quick comparison follows its place in the name table,
	// which is not alphabetical and can differ from run to run.
	return A.ToString().Compare(B.ToString(), ESearchCase::IgnoreCase) < 0;
}
} // namespace

namespace VandrelContent
{
bool ParseVendors(const TSharedPtr<FJsonObject>& Bundle, int32 ContentVersion,
                  const TMap<FName, FVandrelItem>& Items, TMap<FName, FVandrelVendorDefinition>& OutVendors)
{
	const FJsonArray* Array = FindArray(Bundle, TEXT("vendors"));
	if (!Array)
	{
		return false;
	}
	ForEachObject(
	    *Array,
	    [&](int32 Index, const FJsonObject& Row)
	    {
		    FVandrelVendorDefinition Vendor;
		    const FString IdText = ReadString(Row, TEXT("id"));
		    Vendor.Id = NameOf(IdText);
		    if (Vendor.Id.IsNone())
		    {
			    UE_LOG(LogVandrelNet, Warning,
			           TEXT("content version %d: vendor %d in the bundle has no id and was skipped"),
			           ContentVersion, Index);
			    return;
		    }
		    Vendor.DisplayName = ReadString(Row, TEXT("name"));
		    Vendor.RegionId = ReadName(Row, TEXT("region_id"));
		    Vendor.NpcId = ReadName(Row, TEXT("npc_id"));
		    Vendor.Description = ReadString(Row, TEXT("description"));
		    if (const FJsonArray* Stock = FindArray(Row, TEXT("stock")))
		    {
			    ForEachObject(
			        *Stock,
			        [&](int32 Shelf, const FJsonObject& ShelfRow)
			        {
				        const FString ItemText = ReadString(ShelfRow, TEXT("item_id"));
				        FVandrelVendorStock Entry;
				        Entry.ItemId = NameOf(ItemText);
				        // Tested before the lookup below, so a shelf without an item gets its own
				        // message and not one about an unknown item.
				        if (Entry.ItemId.IsNone())
				        {
					        UE_LOG(LogVandrelNet, Warning,
					               TEXT("content version %d: shelf %d of vendor %s has no item_id and was "
					                    "skipped"),
					               ContentVersion, Shelf, *IdText);
					        return;
				        }
				        // With items sword and shield, a shelf naming bow is dropped here. The
				        // return ends the inner lambda, so the vendor and the other shelves are
				        // kept.
				        if (!Items.IsEmpty() && !Items.Contains(Entry.ItemId))
				        {
					        UE_LOG(
					            LogVandrelNet, Warning,
					            TEXT(
					                "content version %d: shelf %d of vendor %s names %s, which this bundle's "
					                "items do not carry; the shelf was skipped"),
					            ContentVersion, Shelf, *IdText, *ItemText);
					        return;
				        }
				        Entry.SortOrder = ReadInt32(ShelfRow, TEXT("sort_order"), Entry.SortOrder);
				        Vendor.Stock.Add(std::move(Entry));
			        });
			    // Sorted once the shelves are in and before the vendor is moved away. Shelves of
			    // order and item 5 bow, 1 rope, 5 axe come out as rope, axe, bow. Two shelves with
			    // the same order and item keep the array's order, and both stay.
			    Vendor.Stock.StableSort(
			        [](const FVandrelVendorStock& A, const FVandrelVendorStock& B) {
				        return A.SortOrder != B.SortOrder ? A.SortOrder < B.SortOrder
				                                          : TextBefore(A.ItemId, B.ItemId);
			        });
		    }
		    Vendor.ContentVersion = ContentVersion;
		    // Copied first, so that the key does not refer into the vendor while it is being
		    // moved.
		    const FName Key = Vendor.Id;
		    OutVendors.Add(Key, std::move(Vendor));
	    });
	return true;
}
} // namespace VandrelContent
