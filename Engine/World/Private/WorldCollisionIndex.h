#pragma once

// A world's colliding primitives by square cells of the ground plane, kept as
// they move, change shape, register and unregister: a query visits what may
// touch its bounds instead of every primitive of the world. A primitive wider
// than a few cells (the ground of a map) is visited by every query, and a
// query wider than that visits everything, as a walk of the world would.
// What a query gets comes in the world's order (actors as they were spawned,
// each one's components in its order), so that a first hit or an equal
// distance is decided as it would be without the index.

#include "Collision/ShapeGeometry.h"
#include "Components/PrimitiveComponent.h"
#include "CoreTypes.h"
#include "Engine/World.h"
#include "Math/Vector.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

class AActor;
class UPrimitiveComponent;

// A primitive's place in the index (the primitive points at it).
struct FCollisionIndexEntry
{
	const UPrimitiveComponent* Primitive = nullptr;
	// Its shape in the world, as of its last move or change.
	Vandrel::Collision::FShape Shape;
	// Its actor's place in the world's order.
	uint64 OwnerOrder = 0;
	int64 MinX = 0;
	int64 MinY = 0;
	int64 MaxX = -1;
	int64 MaxY = -1;
	bool bWide = false;
	// Where it stands in each list that holds it: the wide list's one, or each
	// of its cells', by (X - MinX) * (MaxY - MinY + 1) + (Y - MinY).
	std::vector<uint32> Slots;
};

// What a cell (or the wide list) holds of each entry in it, by value: what a
// query reads of every entry it meets (its bounds, its actor) is one line of
// the cell's own memory, and only an entry that meets the query is visited.
struct alignas(64) FCollisionCellItem
{
	FVector Lower;
	FVector Upper;
	const AActor* Owner = nullptr;
	FCollisionIndexEntry* Entry = nullptr;
};
static_assert(sizeof(FCollisionCellItem) == 64);

// What a line of moves keeps to itself: the serial line of the world, or one
// of the lines that move characters of apart regions side by side (see
// CharacterMoveBatch.h). Each counts the changes it makes, so that
// a move's gather is checked against the changes that could touch it.
struct FCollisionIndexLane
{
	// How many times a primitive of any actor but the exempt one entered, moved
	// in, changed in or left the index on this line: what a query found stays
	// true while this stays the same (the exempt actor's own moves aside).
	uint64 Changes = 0;
	const AActor* ExemptOwner = nullptr;
	std::vector<const FCollisionCellItem*> Found;
};

class FWorldCollisionIndex
{
public:
	FWorldCollisionIndex();

	// Where Primitive is now (its world shape's bounds); without a shape it
	// leaves the index.
	void Update(const UPrimitiveComponent* Primitive, FCollisionIndexLane& Lane);
	void Remove(const UPrimitiveComponent* Primitive, FCollisionIndexLane& Lane);

	// The primitives whose bounds meet [Min, Max] (touching counts), with their
	// shapes as they are now, in the world's order, but for SkipActor's (when
	// given); false when the query is too wide for the cells (the caller walks
	// the world).
	bool Query(const FVector& Min, const FVector& Max, const AActor* SkipActor,
	           std::vector<UWorld::FCollisionCandidate>& Out, FCollisionIndexLane& Lane) const;

	int32 Num() const { return static_cast<int32>(Entries.size()); }

	// The cell that holds a place on the ground plane (asked several times by
	// every move, so it is inline).
	static int64 Cell(double Value)
	{
		const double Index = Value / CellSize;
		if (Index > -EdgeCell && Index < EdgeCell)
		{
			// The floor without a call of the library's: truncated, then one
			// less for a negative fraction.
			const int64 Truncated = static_cast<int64>(Index);
			return Truncated - (static_cast<double>(Truncated) > Index ? 1 : 0);
		}
		// Far outside any map: the edge cell; not a number (or infinite): the first.
		return std::isfinite(Index) ? static_cast<int64>(Index > 0.0 ? EdgeCell : -EdgeCell) : 0;
	}
	// True when every cell of [MinX, MaxX] x [MinY, MaxY] is in the array of a
	// map's extent: moves and queries there never make or grow a cell.
	bool IsDense(int64 MinX, int64 MinY, int64 MaxX, int64 MaxY) const
	{
		return MinX >= DenseMinX && MaxX < DenseMinX + DenseWidth && MinY >= DenseMinY &&
		       MaxY < DenseMinY + DenseHeight;
	}
	// True when Primitive has its entry here and lies in cells of the array
	// only (not wide): a move of it within such cells touches those cells alone.
	bool HoldsInDenseCells(const UPrimitiveComponent* Primitive) const
	{
		const FEntry* Entry = Primitive->CollisionIndexEntry;
		return Primitive->bInCollisionIndex && Primitive->CollisionIndexSerial == Serial &&
		       Entry != nullptr && !Entry->bWide &&
		       IsDense(Entry->MinX, Entry->MinY, Entry->MaxX, Entry->MaxY);
	}

	// Primitive's shape in the world as its last move or change left it (at
	// its world transform now: every move and change of it updates its entry),
	// when it has its entry here; else null.
	const Vandrel::Collision::FShape* KeptShape(const UPrimitiveComponent* Primitive) const
	{
		const FEntry* Entry = Primitive->CollisionIndexEntry;
		return Primitive->bInCollisionIndex && Primitive->CollisionIndexSerial == Serial && Entry != nullptr
		           ? &Entry->Shape
		           : nullptr;
	}

private:
	static constexpr double CellSize = 500.0;
	static constexpr double EdgeCell = 2.0e9;
	// A primitive or a query over more cells than this is wide.
	static constexpr int64 WideCells = 256;
	static bool IsWide(int64 MinX, int64 MinY, int64 MaxX, int64 MaxY)
	{
		return MaxX - MinX >= WideCells || MaxY - MinY >= WideCells ||
		       (MaxX - MinX + 1) * (MaxY - MinY + 1) > WideCells;
	}

	using FEntry = FCollisionIndexEntry;
	using FItem = FCollisionCellItem;
	using FList = std::vector<FItem>;

	static int64 Key(int64 X, int64 Y) { return (X << 32) ^ (Y & 0xFFFFFFFF); }
	static FItem MakeItem(FEntry& Entry, const FVector& Lower, const FVector& Upper);
	// Which of Entry's slots is the one in cell (X, Y).
	static size_t SlotOf(const FEntry& Entry, int64 X, int64 Y)
	{
		return static_cast<size_t>((X - Entry.MinX) * (Entry.MaxY - Entry.MinY + 1) + (Y - Entry.MinY));
	}
	void Place(FEntry& Entry, const FVector& Lower, const FVector& Upper);
	void Unplace(FEntry& Entry);
	// Takes List[Slot] out, the last item taking its place.
	void TakeOut(FList& List, uint32 Slot, int64 X, int64 Y);
	// The entry's bounds written again into the lists that hold it.
	void Refresh(FEntry& Entry, const FVector& Lower, const FVector& Upper);

	// The cell's list; null for an empty cell unless bMake.
	FList* CellAt(int64 X, int64 Y, bool bMake);
	// (Inline: every query and move asks for a few.)
	const FList* CellAt(int64 X, int64 Y) const
	{
		if (X >= DenseMinX && X < DenseMinX + DenseWidth && Y >= DenseMinY && Y < DenseMinY + DenseHeight)
		{
			return &Dense[static_cast<size_t>((X - DenseMinX) * DenseHeight + (Y - DenseMinY))];
		}
		return SparseCellAt(X, Y);
	}
	const FList* SparseCellAt(int64 X, int64 Y) const;

	// Entries are nodes: the cells point at them. The cells of a map's extent
	// are an array (grown to hold what is placed, up to DenseCells a side);
	// any beyond it are kept by key.
	static constexpr int64 DenseCells = 512;
	std::unordered_map<const UPrimitiveComponent*, FEntry> Entries;
	// This index's number among every index the process made (from 1).
	uint64 Serial = 0;
	std::vector<FList> Dense;
	int64 DenseMinX = 0;
	int64 DenseMinY = 0;
	int64 DenseWidth = 0;
	int64 DenseHeight = 0;
	std::unordered_map<int64, FList> Cells;
	FList Wide;
};
