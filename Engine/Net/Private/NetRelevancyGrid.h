#pragma once

// The zone's replicating actors of one cull distance, by square cells as wide
// as that distance on the ground plane: the actors within the distance of a
// point are all in the nine cells around it. Actors are moved between cells
// as they move, so that finding what a player may see never walks every
// actor.

#include "CoreTypes.h"
#include "Math/Vector.h"

#include <unordered_map>
#include <vector>

class FNetRelevancyGrid
{
public:
	explicit FNetRelevancyGrid(double InCullDistanceSquared);

	double GetCullDistanceSquared() const { return CullDistanceSquared; }

	// Slot is an actor's place in the driver's list; one place per slot.
	void Place(int32 Slot, const FVector& Location);
	void Remove(int32 Slot);
	// Place when the slot stays in its cell: true, its place updated, and no
	// other slot's touched (so slots may do this side by side); false, nothing
	// changed (it is in no cell or goes to another).
	bool PlaceWithinCell(int32 Slot, const FVector& Location);

	// Calls Visitor(Slot, Where) for every actor in the cells around Location,
	// with the place it was last given (some farther than the distance: the
	// caller measures, without looking the actor up).
	template <typename FVisitor> void ForEachNear(const FVector& Location, FVisitor&& Visitor) const
	{
		const int64 X = CellCoordinate(Location.X);
		const int64 Y = CellCoordinate(Location.Y);
		for (int64 DX = -1; DX <= 1; ++DX)
		{
			for (int64 DY = -1; DY <= 1; ++DY)
			{
				const auto Cell = Cells.find(CellKey(X + DX, Y + DY));
				if (Cell == Cells.end())
				{
					continue;
				}
				for (const FMember& Member : Cell->second)
				{
					Visitor(Member.Slot, Member.Location);
				}
			}
		}
	}

private:
	struct FMember
	{
		int32 Slot = -1;
		FVector Location;
	};
	struct FPlace
	{
		int64 Cell = 0;
		int32 Index = -1;
		// The cell's members (the map's nodes stay where they are).
		std::vector<FMember>* Members = nullptr;
	};

	int64 CellCoordinate(double Value) const;
	static int64 CellKey(int64 X, int64 Y) { return (X << 32) ^ (Y & 0xFFFFFFFF); }

	double CullDistanceSquared;
	double CellSize;
	std::unordered_map<int64, std::vector<FMember>> Cells;
	std::vector<FPlace> Places;
};
