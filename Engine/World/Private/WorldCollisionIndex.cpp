/*
 * Keeps world collision shapes in a grid of cells so that a box query tests just what lies near
 * it. Update files a primitive's shape and bounds under each cell it touches, or in one shared
 * list when it spans too many, and Remove takes it out again. Entries remember their slot in each
 * list, and list items point back at their entry, so both sides must change together. Query
 * gathers the items that meet a box, each entry once, and hands them on in a fixed world order.
 */
#include "WorldCollisionIndex.h"

#include "CharacterMoveBatch.h"
#include "Collision/ShapeGeometry.h"
#include "Components/PrimitiveComponent.h"
#include "GameFramework/Actor.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <utility>
#include <variant>

namespace
{
bool SameBits(const Vandrel::Collision::FShape& A, const Vandrel::Collision::FShape& B)
{
	// The kinds are compared first because std::get throws when B holds another kind than the one
	// visited in A.
	return A.index() == B.index() &&
	       std::visit(
	           [&](const auto& Each)
	           {
		           using FKind = std::decay_t<decltype(Each)>;
		           // Bytes are compared, not values: 0.0 and -0.0 count as different, which costs
		           // no more than an update.
		           return std::memcmp(&Each, &std::get<FKind>(B), sizeof(FKind)) == 0;
	           },
	           A);
}
} // namespace

FWorldCollisionIndex::FWorldCollisionIndex()
{
	// Serials start at 1, so the 0 that Remove leaves on a component matches no index.
	static std::atomic<uint64> Made{0};
	Serial = ++Made;
}

// Finds a cell's list in the dense array, or by key in Cells for those outside it. Without bMake,
// a cell outside the array that was never made gives null. The pointer must be used at once: a
// later call that grows the array replaces the storage behind it.
FWorldCollisionIndex::FList* FWorldCollisionIndex::CellAt(int64 X, int64 Y, bool bMake)
{
	const auto Inside = [&]
	{ return X >= DenseMinX && X < DenseMinX + DenseWidth && Y >= DenseMinY && Y < DenseMinY + DenseHeight; };
	if (!Inside() && bMake)
	{
		// Grown to take the cell in, with room to spare, while it stays small enough.
		const int64 MinX = DenseWidth > 0 ? std::min(DenseMinX, X) : X;
		const int64 MinY = DenseHeight > 0 ? std::min(DenseMinY, Y) : Y;
		// The upper bounds are one past the last cell, hence X + 1.
		const int64 MaxX = DenseWidth > 0 ? std::max(DenseMinX + DenseWidth, X + 1) : X + 1;
		const int64 MaxY = DenseHeight > 0 ? std::max(DenseMinY + DenseHeight, Y + 1) : Y + 1;
		// Half the span plus 4 is spared on each side, so that growth stays rare. A first cell at
		// X = 10 gives a span of 10 to 11, a spare of 4 and, if DenseCells allows, a width of 9
		// covering cells 6 to 14.
		const int64 SpareX = (MaxX - MinX) / 2 + 4;
		const int64 SpareY = (MaxY - MinY) / 2 + 4;
		const int64 Width = std::min(MaxX - MinX + 2 * SpareX, DenseCells);
		const int64 Height = std::min(MaxY - MinY + 2 * SpareY, DenseCells);
		// If the span itself exceeds the cap, the array is left as it was and the cell is kept by
		// key.
		if (MaxX - MinX <= Width && MaxY - MinY <= Height)
		{
			// When the cap cuts the width, the start moves up so that the far end still covers
			// MaxX.
			const int64 NewMinX = std::max(MinX - SpareX, MaxX - Width);
			const int64 NewMinY = std::max(MinY - SpareY, MaxY - Height);
			std::vector<FList> Grown(static_cast<size_t>(Width * Height));
			for (int64 EachX = 0; EachX < DenseWidth; ++EachX)
			{
				for (int64 EachY = 0; EachY < DenseHeight; ++EachY)
				{
					// Whole lists move, so the order within each one, and with it the slots held
					// by entries, stays valid.
					const int64 To = (DenseMinX + EachX - NewMinX) * Height + (DenseMinY + EachY - NewMinY);
					Grown[static_cast<size_t>(To)] =
					    std::move(Dense[static_cast<size_t>(EachX * DenseHeight + EachY)]);
				}
			}
			// Cells kept by key that the array now covers move into it.
			for (auto Each = Cells.begin(); Each != Cells.end();)
			{
				const int64 CellX = Each->first >> 32;
				// The cast to int32 brings back the sign of Y: low bits of 0xFFFFFFFF are cell -1.
				const int64 CellY = static_cast<int32>(Each->first & 0xFFFFFFFF);
				if (CellX >= NewMinX && CellX < NewMinX + Width && CellY >= NewMinY &&
				    CellY < NewMinY + Height)
				{
					Grown[static_cast<size_t>((CellX - NewMinX) * Height + (CellY - NewMinY))] =
					    std::move(Each->second);
					Each = Cells.erase(Each);
				}
				else
				{
					++Each;
				}
			}
			Dense = std::move(Grown);
			// The old origin and size were needed to read the old array, so they change after the
			// move.
			DenseMinX = NewMinX;
			DenseMinY = NewMinY;
			DenseWidth = Width;
			DenseHeight = Height;
		}
	}
	// Tested again, since the array may just have grown over the cell.
	if (Inside())
	{
		return &Dense[static_cast<size_t>((X - DenseMinX) * DenseHeight + (Y - DenseMinY))];
	}
	if (bMake)
	{
		return &Cells[Key(X, Y)];
	}
	const auto Found = Cells.find(Key(X, Y));
	return Found != Cells.end() ? &Found->second : nullptr;
}

const FWorldCollisionIndex::FList* FWorldCollisionIndex::SparseCellAt(int64 X, int64 Y) const
{
	const auto Found = Cells.find(Key(X, Y));
	return Found != Cells.end() ? &Found->second : nullptr;
}

void FWorldCollisionIndex::Update(const UPrimitiveComponent* Primitive, FCollisionIndexLane& Lane)
{
	// Changes to the exempt owner's own primitives are not counted in this lane.
	if (Primitive->GetOwner() != Lane.ExemptOwner)
	{
		++Lane.Changes;
	}
	Vandrel::Collision::FShape Shape;
	if (!Primitive->GetWorldCollisionShape(Shape))
	{
		Remove(Primitive, Lane);
		return;
	}
	// The same shape to the bit (a turn of an upright capsule about the
	// vertical, a move that went nowhere) has the same bounds and cells: its
	// entry stays as it is. The change still counts: what made it (the actor's
	// collision turned off, say) may change what queries take.
	if (Primitive->bInCollisionIndex && Primitive->CollisionIndexSerial == Serial &&
	    Primitive->CollisionIndexEntry != nullptr && SameBits(Primitive->CollisionIndexEntry->Shape, Shape))
	{
		return;
	}
	FVector Center;
	FVector Extent;
	Vandrel::Collision::GetBounds(Shape, Center, Extent);
	const int64 MinX = Cell(Center.X - Extent.X);
	const int64 MinY = Cell(Center.Y - Extent.Y);
	const int64 MaxX = Cell(Center.X + Extent.X);
	const int64 MaxY = Cell(Center.Y + Extent.Y);
	const bool bWide = IsWide(MinX, MinY, MaxX, MaxY);
	UPrimitiveComponent* Mutable = const_cast<UPrimitiveComponent*>(Primitive);
	bool bNew = false;
	if (!Primitive->bInCollisionIndex || Primitive->CollisionIndexSerial != Serial ||
	    Primitive->CollisionIndexEntry == nullptr)
	{
		// An entry already there is left untouched and bNew stays false, so its old slots can
		// still be taken out below. The component keeps the entry's address, which spares later
		// updates the look-up.
		const auto Made = Entries.try_emplace(Primitive);
		bNew = Made.second;
		Vandrel::World::NoteAttachmentOrCollisionEntry();
		Mutable->bInCollisionIndex = true;
		Mutable->CollisionIndexEntry = &Made.first->second;
		Mutable->CollisionIndexSerial = Serial;
	}
	FEntry& Entry = *Primitive->CollisionIndexEntry;
	Entry.Shape = Shape;
	const FVector Lower = Center - Extent;
	const FVector Upper = Center + Extent;
	if (!bNew)
	{
		// A wide entry that stays wide keeps its one slot wherever it moves; others must cover
		// exactly the same cells.
		if (Entry.bWide == bWide &&
		    (bWide || (Entry.MinX == MinX && Entry.MinY == MinY && Entry.MaxX == MaxX && Entry.MaxY == MaxY)))
		{
			Refresh(Entry, Lower, Upper);
			return;
		}
		// Must come before the new cell range is written, as the old range tells which lists hold
		// the entry.
		Unplace(Entry);
	}
	const AActor* Owner = Primitive->GetOwner();
	Entry.Primitive = Primitive;
	Entry.OwnerOrder = Owner != nullptr ? Owner->GetWorldOrder() : 0;
	Entry.MinX = MinX;
	Entry.MinY = MinY;
	Entry.MaxX = MaxX;
	Entry.MaxY = MaxY;
	Entry.bWide = bWide;
	Place(Entry, Lower, Upper);
}

void FWorldCollisionIndex::Remove(const UPrimitiveComponent* Primitive, FCollisionIndexLane& Lane)
{
	if (!Primitive->bInCollisionIndex)
	{
		return;
	}
	const auto Found = Entries.find(Primitive);
	if (Found == Entries.end())
	{
		return;
	}
	if (Primitive->GetOwner() != Lane.ExemptOwner)
	{
		++Lane.Changes;
	}
	Unplace(Found->second);
	Entries.erase(Found);
	Vandrel::World::NoteAttachmentOrCollisionEntry();
	// Cleared so that the component keeps no pointer to the erased entry.
	const_cast<UPrimitiveComponent*>(Primitive)->bInCollisionIndex = false;
	const_cast<UPrimitiveComponent*>(Primitive)->CollisionIndexEntry = nullptr;
	const_cast<UPrimitiveComponent*>(Primitive)->CollisionIndexSerial = 0;
}

FWorldCollisionIndex::FItem FWorldCollisionIndex::MakeItem(FEntry& Entry, const FVector& Lower,
                                                           const FVector& Upper)
{
	FItem Item;
	Item.Lower = Lower;
	Item.Upper = Upper;
	Item.Owner = Entry.Primitive->GetOwner();
	Item.Entry = &Entry;
	return Item;
}

void FWorldCollisionIndex::Place(FEntry& Entry, const FVector& Lower, const FVector& Upper)
{
	const FItem Item = MakeItem(Entry, Lower, Upper);
	if (Entry.bWide)
	{
		Entry.Slots.assign(1, static_cast<uint32>(Wide.size()));
		Wide.push_back(Item);
		return;
	}
	// One slot per covered cell: X 2 to 3 and Y 5 to 7 need 2 * 3 = 6.
	Entry.Slots.resize(static_cast<size_t>((Entry.MaxX - Entry.MinX + 1) * (Entry.MaxY - Entry.MinY + 1)));
	for (int64 X = Entry.MinX; X <= Entry.MaxX; ++X)
	{
		for (int64 Y = Entry.MinY; Y <= Entry.MaxY; ++Y)
		{
			FList& Members = *CellAt(X, Y, true);
			Entry.Slots[SlotOf(Entry, X, Y)] = static_cast<uint32>(Members.size());
			Members.push_back(Item);
		}
	}
}

// Removes in constant time by moving the last item into the gap. Taking slot 1 from a list of 4
// puts item 3 there, and that item's entry is told its slot is now 1. X and Y name the list's
// cell, which picks the right slot of the moved entry.
void FWorldCollisionIndex::TakeOut(FList& List, uint32 Slot, int64 X, int64 Y)
{
	if (Slot + 1 < List.size())
	{
		List[Slot] = List.back();
		FEntry& Moved = *List[Slot].Entry;
		Moved.Slots[Moved.bWide ? 0 : SlotOf(Moved, X, Y)] = Slot;
	}
	List.pop_back();
}

void FWorldCollisionIndex::Unplace(FEntry& Entry)
{
	if (Entry.bWide)
	{
		// The cell is not read here: whatever moves within Wide is itself wide and uses slot 0.
		TakeOut(Wide, Entry.Slots[0], 0, 0);
		return;
	}
	for (int64 X = Entry.MinX; X <= Entry.MaxX; ++X)
	{
		for (int64 Y = Entry.MinY; Y <= Entry.MaxY; ++Y)
		{
			if (FList* Members = CellAt(X, Y, false))
			{
				TakeOut(*Members, Entry.Slots[SlotOf(Entry, X, Y)], X, Y);
			}
		}
	}
}

// Rewrites the bounds in place in each list, for a shape that moved without changing its cells.
// The slots stay as they are.
void FWorldCollisionIndex::Refresh(FEntry& Entry, const FVector& Lower, const FVector& Upper)
{
	auto Write = [&](FItem& Item)
	{
		Item.Lower = Lower;
		Item.Upper = Upper;
	};
	if (Entry.bWide)
	{
		Write(Wide[Entry.Slots[0]]);
		return;
	}
	if (Entry.MinX == Entry.MaxX && Entry.MinY == Entry.MaxY)
	{
		// Within one cell, as most movers are.
		Write(const_cast<FList&>(*std::as_const(*this).CellAt(Entry.MinX, Entry.MinY))[Entry.Slots[0]]);
		return;
	}
	for (int64 X = Entry.MinX; X <= Entry.MaxX; ++X)
	{
		for (int64 Y = Entry.MinY; Y <= Entry.MaxY; ++Y)
		{
			// Its cells exist: the look-up that never grows the cells is enough.
			const FList* Members = std::as_const(*this).CellAt(X, Y);
			Write(const_cast<FList&>(*Members)[Entry.Slots[SlotOf(Entry, X, Y)]]);
		}
	}
}

// Returns false, with Out empty, when the box spans too many cells; the caller must not read that
// as nothing found. True with an empty Out means nothing met the box.
bool FWorldCollisionIndex::Query(const FVector& Min, const FVector& Max, const AActor* SkipActor,
                                 std::vector<UWorld::FCollisionCandidate>& Out,
                                 FCollisionIndexLane& Lane) const
{
	Out.clear();
	const int64 MinX = Cell(Min.X);
	const int64 MinY = Cell(Min.Y);
	const int64 MaxX = Cell(Max.X);
	const int64 MaxY = Cell(Max.Y);
	if (IsWide(MinX, MinY, MaxX, MaxY))
	{
		return false;
	}
	// The lane's buffer is reused between queries. It holds pointers into the lists, so the index
	// must not change until Out is filled.
	std::vector<const FItem*>& Found = Lane.Found;
	Found.clear();
	// What lies clear of the query's bounds (the ground under a walk, a wall
	// across a cell) is not handed on: no shape within them can meet it.
	auto Meets = [&](const FItem& Item)
	{
		// Bounds that just touch count as meeting. The null test keeps items without an owner from
		// being skipped when no actor is given.
		return !(Item.Upper.X < Min.X || Item.Upper.Y < Min.Y || Item.Upper.Z < Min.Z ||
		         Item.Lower.X > Max.X || Item.Lower.Y > Max.Y || Item.Lower.Z > Max.Z) &&
		       (SkipActor == nullptr || Item.Owner != SkipActor);
	};
	for (const FItem& Item : Wide)
	{
		if (Meets(Item))
		{
			Found.push_back(&Item);
		}
	}
	for (int64 X = MinX; X <= MaxX; ++X)
	{
		for (int64 Y = MinY; Y <= MaxY; ++Y)
		{
			if (const FList* Members = CellAt(X, Y))
			{
				for (const FItem& Item : *Members)
				{
					// An entry over several cells is taken in the first of them the
					// query covers (its own cells are read only of what meets it).
					if (Meets(Item) && X == std::max<int64>(MinX, Item.Entry->MinX) &&
					    Y == std::max<int64>(MinY, Item.Entry->MinY))
					{
						// An entry over X cells 2 to 5, queried over 4 to 8, is taken at X = 4 and
						// passed over at 5.
						Found.push_back(&Item);
					}
				}
			}
		}
	}
	// The world's order: by actor as spawned, then by the actor's component order.
	auto ComponentIndex = [](const UPrimitiveComponent* Primitive)
	{
		// A linear search, reached in the sort just for two items with equal owner order. Without
		// an owner the index is 0.
		const AActor* Owner = Primitive->GetOwner();
		int32 Index = 0;
		if (Owner != nullptr)
		{
			const TArray<UActorComponent*>& Components = Owner->GetComponents();
			while (Index < Components.Num() && Components[Index] != Primitive)
			{
				++Index;
			}
		}
		return Index;
	};
	if (Found.size() > 1)
	{
		std::sort(Found.begin(), Found.end(),
		          [&](const FItem* A, const FItem* B)
		          {
			          if (A->Entry->OwnerOrder != B->Entry->OwnerOrder)
			          {
				          return A->Entry->OwnerOrder < B->Entry->OwnerOrder;
			          }
			          return ComponentIndex(A->Entry->Primitive) < ComponentIndex(B->Entry->Primitive);
		          });
	}
	// The item's bounds are the entry's shape's, kept beside it.
	for (const FItem* Item : Found)
	{
		Out.push_back({Item->Entry->Primitive, Item->Entry->Shape, Item->Lower, Item->Upper});
	}
	return true;
}
