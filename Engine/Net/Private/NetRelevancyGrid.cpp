#include "NetRelevancyGrid.h"

#include <algorithm>
#include <cmath>

namespace
{
// Cells narrower than this would only multiply the cells a look visits; wider
// than this and every actor of a zone shares one cell, which is right for a
// distance that covers the zone anyway.
constexpr double SmallestCell = 100.0;
constexpr double LargestCell = 1.0e9;
} // namespace

FNetRelevancyGrid::FNetRelevancyGrid(double InCullDistanceSquared)
    : CullDistanceSquared(InCullDistanceSquared),
      CellSize(std::clamp(std::sqrt(std::max(InCullDistanceSquared, 0.0)), SmallestCell, LargestCell))
{
}

int64 FNetRelevancyGrid::CellCoordinate(double Value) const
{
	const double Cell = std::floor(Value / CellSize);
	// Far outside any zone (or not a number): the edge cell.
	return static_cast<int64>(std::clamp(std::isfinite(Cell) ? Cell : 0.0, -2.0e9, 2.0e9));
}

bool FNetRelevancyGrid::PlaceWithinCell(int32 Slot, const FVector& Location)
{
	if (Places.size() <= static_cast<size_t>(Slot))
	{
		return false;
	}
	FPlace& Here = Places[Slot];
	if (Here.Index < 0 || Here.Cell != CellKey(CellCoordinate(Location.X), CellCoordinate(Location.Y)))
	{
		return false;
	}
	(*Here.Members)[Here.Index].Location = Location;
	return true;
}

void FNetRelevancyGrid::Place(int32 Slot, const FVector& Location)
{
	if (PlaceWithinCell(Slot, Location))
	{
		return;
	}
	if (Places.size() <= static_cast<size_t>(Slot))
	{
		Places.resize(static_cast<size_t>(Slot) + 1);
	}
	const int64 Cell = CellKey(CellCoordinate(Location.X), CellCoordinate(Location.Y));
	FPlace& Here = Places[Slot];
	Remove(Slot);
	std::vector<FMember>& Members = Cells[Cell];
	Here.Cell = Cell;
	Here.Index = static_cast<int32>(Members.size());
	Here.Members = &Members;
	Members.push_back({Slot, Location});
}

void FNetRelevancyGrid::Remove(int32 Slot)
{
	if (Places.size() <= static_cast<size_t>(Slot) || Places[Slot].Index < 0)
	{
		return;
	}
	FPlace& Here = Places[Slot];
	const auto Cell = Cells.find(Here.Cell);
	std::vector<FMember>& Members = Cell->second;
	const FMember Last = Members.back();
	Members[Here.Index] = Last;
	Places[Last.Slot].Index = Here.Index;
	Members.pop_back();
	Here.Index = -1;
	Here.Members = nullptr;
	if (Members.empty())
	{
		Cells.erase(Cell);
	}
}
