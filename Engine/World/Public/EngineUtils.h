#pragma once

#include "Engine/World.h"
#include "GameFramework/Actor.h"

// Walks the actors of a world that are of class T (or derive from it) and are
// not being destroyed, in the world's actor order (spawn order):
//
//   for (TActorIterator<AVandrelNpc> It(World); It; ++It) { AVandrelNpc* Npc = *It; }
//   for (AActor* Actor : TActorRange<AActor>(World)) { ... }
//
// Actors spawned during the walk are visited too; actors destroyed during it
// are skipped from then on. A null world yields nothing.
template <typename T> class TActorIterator
{
public:
	explicit TActorIterator(const UWorld* InWorld, UClass* InClass = T::StaticClass())
	    : World(InWorld), Class(InClass)
	{
		Advance();
	}

	explicit operator bool() const { return Current != nullptr; }
	T* operator*() const { return Current; }
	T* operator->() const { return Current; }
	TActorIterator& operator++()
	{
		++Index;
		Advance();
		return *this;
	}
	bool operator==(const TActorIterator& Other) const { return Current == Other.Current; }
	bool operator!=(const TActorIterator& Other) const { return Current != Other.Current; }

private:
	template <typename> friend class TActorRange;
	TActorIterator() = default;

	void Advance()
	{
		Current = nullptr;
		if (World == nullptr)
		{
			return;
		}
		const TArray<AActor*>& Actors = World->GetActors();
		for (; Index < Actors.Num(); ++Index)
		{
			AActor* Actor = Actors[Index];
			if (Actor != nullptr && IsValid(Actor) && !Actor->IsActorBeingDestroyed() && Actor->IsA(Class))
			{
				Current = static_cast<T*>(Actor);
				return;
			}
		}
	}

	const UWorld* World = nullptr;
	UClass* Class = nullptr;
	int32 Index = 0;
	T* Current = nullptr;
};

// The same walk for range-based for loops.
template <typename T> class TActorRange
{
public:
	explicit TActorRange(const UWorld* InWorld, UClass* InClass = T::StaticClass())
	    : World(InWorld), Class(InClass)
	{
	}

	TActorIterator<T> begin() const { return TActorIterator<T>(World, Class); }
	TActorIterator<T> end() const { return TActorIterator<T>(); }

private:
	const UWorld* World;
	UClass* Class;
};
