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
	const int64 MinX = Cell(Center.X - Extent.X);
	const int64 MinY = Cell(Center.Y - Extent.Y);
	const int64 MaxX = Cell(Center.X + Extent.X);
	const int64 MaxY = Cell(Center.Y + Extent.Y);
	const bool bWide = IsWide(MinX, MinY, MaxX, MaxY);
	const auto [Found, bNew] = Entries.try_emplace(Primitive);
	const_cast<UPrimitiveComponent*>(Primitive)->bInCollisionIndex = true;
	FEntry& Entry = Found->second;
	Entry.Shape = Shape;
	if (!bNew)
	{
		if (Entry.bWide == bWide &&
		    (bWide || (Entry.MinX == MinX && Entry.MinY == MinY && Entry.MaxX == MaxX && Entry.MaxY == MaxY)))
		{
			return;
		}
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
	Place(Entry);
}

void FWorldCollisionIndex::Remove(const UPrimitiveComponent* Primitive)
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
	Unplace(Found->second);
	Entries.erase(Found);
	const_cast<UPrimitiveComponent*>(Primitive)->bInCollisionIndex = false;
}

void FWorldCollisionIndex::Place(FEntry& Entry)
{
	if (Entry.bWide)
	{
		Wide.push_back(&Entry);
		return;
	}
	for (int64 X = Entry.MinX; X <= Entry.MaxX; ++X)
	{
		for (int64 Y = Entry.MinY; Y <= Entry.MaxY; ++Y)
		{
			Cells[Key(X, Y)].push_back(&Entry);
		}
	}
}

void FWorldCollisionIndex::Unplace(FEntry& Entry)
{
	if (Entry.bWide)
	{
		std::erase(Wide, &Entry);
		return;
	}
	for (int64 X = Entry.MinX; X <= Entry.MaxX; ++X)
	{
		for (int64 Y = Entry.MinY; Y <= Entry.MaxY; ++Y)
		{
			const auto Members = Cells.find(Key(X, Y));
			if (Members != Cells.end())
			{
				std::erase(Members->second, &Entry);
			}
		}
	}
}

bool FWorldCollisionIndex::Query(const FVector& Min, const FVector& Max,
                                 std::vector<UWorld::FCollisionCandidate>& Out) const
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
	const uint64 Stamp = ++QueryCount;
	Found.clear();
	auto Take = [&](const FEntry* Entry)
	{
		if (Entry->Seen != Stamp)
		{
			Entry->Seen = Stamp;
			Found.push_back(Entry);
		}
	};
	for (const FEntry* Entry : Wide)
	{
		Take(Entry);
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
			for (const FEntry* Entry : Members->second)
			{
				Take(Entry);
			}
		}
	}
	// The world's order: by actor as spawned, then by the actor's component order.
	auto ComponentIndex = [](const UPrimitiveComponent* Primitive)
	{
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
	std::sort(Found.begin(), Found.end(),
	          [&](const FEntry* A, const FEntry* B)
	          {
		          if (A->OwnerOrder != B->OwnerOrder)
		          {
			          return A->OwnerOrder < B->OwnerOrder;
		          }
		          return ComponentIndex(A->Primitive) < ComponentIndex(B->Primitive);
	          });
	for (const FEntry* Entry : Found)
	{
		Out.push_back({Entry->Primitive, Entry->Shape});
	}
	return true;
}
