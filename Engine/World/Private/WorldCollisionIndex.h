#pragma once

// A world's colliding primitives by square cells of the ground plane, kept as
// they move, change shape, register and unregister: a query visits what may
// touch its bounds instead of every primitive of the world. A primitive wider
// than a few cells (the ground of a map) is visited by every query, and a
// query wider than that visits everything, as a walk of the world would.
// What a query gets comes in the world's order (actors as they were spawned,
// each one's components in its order), so that a first hit or an equal
// distance is decided as it would be without the index.

#include "CoreTypes.h"
#include "Math/Vector.h"

#include <unordered_map>
#include <vector>

class AActor;
class UPrimitiveComponent;

class FWorldCollisionIndex
{
public:
	// Where Primitive is now (its world shape's bounds); without a shape it
	// leaves the index.
	void Update(const UPrimitiveComponent* Primitive);
	void Remove(const UPrimitiveComponent* Primitive);

	// The primitives whose bounds may meet [Min, Max], in the world's order;
	// false when the query is too wide for the cells (the caller walks the world).
	bool Query(const FVector& Min, const FVector& Max, std::vector<const UPrimitiveComponent*>& Out) const;

	int32 Num() const { return static_cast<int32>(Entries.size()); }

private:
	static constexpr double CellSize = 1000.0;
	// A primitive or a query over more cells than this on either axis is wide.
	static constexpr int64 WideCells = 8;

	struct FEntry
	{
		int64 MinX = 0;
		int64 MinY = 0;
		int64 MaxX = -1;
		int64 MaxY = -1;
		bool bWide = false;
		mutable uint64 Seen = 0;
	};

	static int64 Cell(double Value);
	static int64 Key(int64 X, int64 Y) { return (X << 32) ^ (Y & 0xFFFFFFFF); }
	void Unplace(const UPrimitiveComponent* Primitive, const FEntry& Entry);

	std::unordered_map<const UPrimitiveComponent*, FEntry> Entries;
	std::unordered_map<int64, std::vector<const UPrimitiveComponent*>> Cells;
	std::vector<const UPrimitiveComponent*> Wide;
	mutable uint64 QueryCount = 0;
	mutable std::vector<std::pair<std::pair<uint64, int64>, const UPrimitiveComponent*>> Keyed;
};
