#include "WorldCollisionIndex.h"

#include "Collision/ShapeGeometry.h"
#include "Components/PrimitiveComponent.h"
#include "GameFramework/Actor.h"

#include <algorithm>
#include <cmath>

int64 FWorldCollisionIndex::Cell(double Value)
{
	const double Index = std::floor(Value / CellSize);
	// Far outside any map (or not a number): the edge cell.
	return static_cast<int64>(std::clamp(std::isfinite(Index) ? Index : 0.0, -2.0e9, 2.0e9));
}

void FWorldCollisionIndex::Update(const UPrimitiveComponent* Primitive)
{
	Vandrel::Collision::FShape Shape;
	if (!Primitive->GetWorldCollisionShape(Shape))
	{
		Remove(Primitive);
		return;
	}
	FVector Center;
	FVector Extent;
	Vandrel::Collision::GetBounds(Shape, Center, Extent);
	FEntry Placed;
	Placed.MinX = Cell(Center.X - Extent.X);
	Placed.MinY = Cell(Center.Y - Extent.Y);
	Placed.MaxX = Cell(Center.X + Extent.X);
	Placed.MaxY = Cell(Center.Y + Extent.Y);
	Placed.bWide = Placed.MaxX - Placed.MinX >= WideCells || Placed.MaxY - Placed.MinY >= WideCells;
	const auto Found = Entries.find(Primitive);
	if (Found != Entries.end())
	{
		const FEntry& Old = Found->second;
		if (Old.bWide == Placed.bWide &&
		    (Placed.bWide || (Old.MinX == Placed.MinX && Old.MinY == Placed.MinY && Old.MaxX == Placed.MaxX &&
		                      Old.MaxY == Placed.MaxY)))
		{
			return;
		}
		Unplace(Primitive, Old);
	}
	if (Placed.bWide)
	{
		Wide.push_back(Primitive);
	}
	else
	{
		for (int64 X = Placed.MinX; X <= Placed.MaxX; ++X)
		{
			for (int64 Y = Placed.MinY; Y <= Placed.MaxY; ++Y)
			{
				Cells[Key(X, Y)].push_back(Primitive);
			}
		}
	}
	Entries[Primitive] = Placed;
}

void FWorldCollisionIndex::Remove(const UPrimitiveComponent* Primitive)
{
	const auto Found = Entries.find(Primitive);
	if (Found == Entries.end())
	{
		return;
	}
	Unplace(Primitive, Found->second);
	Entries.erase(Found);
}

void FWorldCollisionIndex::Unplace(const UPrimitiveComponent* Primitive, const FEntry& Entry)
{
	if (Entry.bWide)
	{
		std::erase(Wide, Primitive);
		return;
	}
	for (int64 X = Entry.MinX; X <= Entry.MaxX; ++X)
	{
		for (int64 Y = Entry.MinY; Y <= Entry.MaxY; ++Y)
		{
			const auto Members = Cells.find(Key(X, Y));
			if (Members != Cells.end())
			{
				std::erase(Members->second, Primitive);
			}
		}
	}
}

bool FWorldCollisionIndex::Query(const FVector& Min, const FVector& Max,
                                 std::vector<const UPrimitiveComponent*>& Out) const
{
	Out.clear();
	const int64 MinX = Cell(Min.X);
	const int64 MinY = Cell(Min.Y);
	const int64 MaxX = Cell(Max.X);
	const int64 MaxY = Cell(Max.Y);
	if (MaxX - MinX >= WideCells || MaxY - MinY >= WideCells)
	{
		return false;
	}
	const uint64 Stamp = ++QueryCount;
	auto Take = [&](const UPrimitiveComponent* Primitive)
	{
		const auto Found = Entries.find(Primitive);
		if (Found != Entries.end() && Found->second.Seen != Stamp)
		{
			Found->second.Seen = Stamp;
			Out.push_back(Primitive);
		}
	};
	for (const UPrimitiveComponent* Primitive : Wide)
	{
		Take(Primitive);
	}
	for (int64 X = MinX; X <= MaxX; ++X)
	{
		for (int64 Y = MinY; Y <= MaxY; ++Y)
		{
			const auto Members = Cells.find(Key(X, Y));
			if (Members == Cells.end())
			{
				continue;
			}
			for (const UPrimitiveComponent* Primitive : Members->second)
			{
				Take(Primitive);
			}
		}
	}
	// The world's order: by actor as spawned, then by the actor's component order.
	auto Order = [](const UPrimitiveComponent* Primitive)
	{
		const AActor* Owner = Primitive->GetOwner();
		int64 Index = 0;
		if (Owner != nullptr)
		{
			const TArray<UActorComponent*>& Components = Owner->GetComponents();
			while (Index < Components.Num() && Components[static_cast<int32>(Index)] != Primitive)
			{
				++Index;
			}
		}
		return std::pair<uint64, int64>(Owner != nullptr ? Owner->GetWorldOrder() : 0, Index);
	};
	if (Out.size() > 1)
	{
		Keyed.clear();
		for (const UPrimitiveComponent* Primitive : Out)
		{
			Keyed.push_back({Order(Primitive), Primitive});
		}
		std::sort(Keyed.begin(), Keyed.end());
		for (size_t Index = 0; Index < Keyed.size(); ++Index)
		{
			Out[Index] = Keyed[Index].second;
		}
	}
	return true;
}
