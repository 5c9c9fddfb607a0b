#include "VandrelVendorPreview.h"

namespace
{
FVandrelBagStack StubStack(const TCHAR* Instance, const TCHAR* Item, int32 Quantity, int32 Cell,
                           int32 Quality)
{
	FVandrelBagStack Stack;
	Stack.InstanceId = Instance;
	Stack.ItemId = FName(Item);
	Stack.Quantity = Quantity;
	Stack.SlotIndex = Cell;
	Stack.bBoundToMe = false;
	Stack.Quality = Quality;
	return Stack;
}
} // namespace

namespace VandrelVendorPreview
{
void StubCounter(FVandrelVendorDefinition& OutCounter)
{
	OutCounter = FVandrelVendorDefinition();
	OutCounter.Id = FName(TEXT("vend_dezazar_harbour"));
	OutCounter.DisplayName = TEXT("The harbour trade");
	OutCounter.RegionId = FName(TEXT("dezazar"));
	OutCounter.NpcId = FName(TEXT("npc_harbourmaster"));
	OutCounter.Description =
	    TEXT("Halla Tideward's counter on the deck under the tower: what the marsh gives "
	         "up, bought and sold by the piece.");
	const TCHAR* const Shelves[] = {TEXT("mat_reed_fibre"), TEXT("mat_marsh_hide"), TEXT("mat_bog_iron")};
	// The bound is written out, so it has to change along with the Shelves list. SortOrder counts
	// from 1: the reed fibre gets 1 and the bog iron 3.
	for (int32 Index = 0; Index < 3; ++Index)
	{
		FVandrelVendorStock Shelf;
		Shelf.ItemId = FName(Shelves[Index]);
		Shelf.SortOrder = Index + 1;
		OutCounter.Stock.Add(Shelf);
	}
	OutCounter.ContentVersion = 89;
}

void StubBag(EVandrelVendorPreviewState State, bool bQualities, FVandrelBagSnapshot& OutBag)
{
	OutBag = FVandrelBagSnapshot();
	OutBag.Version = 1;
	OutBag.Slots = 40;
	if (State != EVandrelVendorPreviewState::Empty)
	{
		// Each stack needs its own instance id and cell; the three here take cells 0, 1 and 2.
		OutBag.Stacks.Add(StubStack(TEXT("preview-0"), TEXT("wpn_reed_bow"), 1, 0, bQualities ? 2 : 0));
		OutBag.Stacks.Add(StubStack(TEXT("preview-1"), TEXT("mat_reed_fibre"), 5, 1, 0));
		if (bQualities)
		{
			OutBag.Stacks.Add(StubStack(TEXT("preview-2"), TEXT("wpn_reed_stave"), 1, 2, 4));
		}
	}
	// The purse is set apart from the stacks, so the Empty stage still has a known purse of 500
	// copper with nothing in the bag.
	OutBag.bCopperKnown = State != EVandrelVendorPreviewState::UnknownPurse;
	OutBag.Copper = State == EVandrelVendorPreviewState::Refused        ? 26
	                : State == EVandrelVendorPreviewState::UnknownPurse ? 0
	                                                                    : 500;
}
} // namespace VandrelVendorPreview
