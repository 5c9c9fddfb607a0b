#include "CharacterMoveBatch.h"

#include "Async/ParallelFor.h"
#include "Components/CapsuleComponent.h"
#include "Components/PrimitiveComponent.h"
#include "Engine/TickFunction.h"
#include "Engine/World.h"
#include "GameFramework/Character.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "HAL/IConsoleManager.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "WorldCollisionIndex.h"
#include "WorldMoveLane.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <tuple>
#include <utility>

namespace
{
TAutoConsoleVariable<int32> CVarParallelCharacterMovement(
    TEXT("p.ParallelCharacterMovement"), 1,
    TEXT("1: the characters' moves of a tick group run after its other ticks, side by side in tiles of "
         "the ground where they cannot touch; 0: each in its place among the other ticks, on the game "
         "thread"));

// A tile is this many of the collision index's cells a side; a character moves
// in its tile when its reach stays within the tile and half a tile beyond it,
// so that the regions of two tiles of one colour (a tile apart) share no cell.
constexpr int64 TileCells = 2;
constexpr int64 MarginCells = TileCells / 2;
// Fewer characters than this move on the calling thread alone (the same
// moves, in the same order): a join of the workers would cost more than they.
constexpr size_t MinSharedMoves = 128;

thread_local Vandrel::World::FDeferredMoveEvents* GDeferred = nullptr;

std::atomic<uint64> GAttachmentOrCollisionEntries{0};

// A capsule found with nothing colliding below it, and the count of
// attachments and index entries then.
struct FNoCollidingChild
{
	const UCapsuleComponent* Capsule = nullptr;
	uint64 Entries = 0;
};

int64 FloorDivide(int64 Value, int64 By)
{
	return Value >= 0 ? Value / By : -((-Value + By - 1) / By);
}

// What the calling thread reads of each character's look, written on the
// workers: kept small, so that few lines cross between cores (a tile's place is
// within the clamped cells' range, halved).
struct FTiled
{
	int32 TileX = 0;
	int32 TileY = 0;
	uint8 Colour = 0;
	bool bFound = false;
};

// Whether anything attached below Component is, or may enter, the collision
// index: its moves would reach the index wherever it lies. A mesh without a
// collision shape of its own never enters it.
bool HasCollidingChild(const USceneComponent& Component)
{
	for (const USceneComponent* Child : Component.GetAttachChildren())
	{
		if (const UPrimitiveComponent* Primitive = Cast<UPrimitiveComponent>(Child))
		{
			if (Primitive->bInCollisionIndex)
			{
				return true;
			}
			// Whether a primitive has a shape does not depend on where it is
			// (asked only of one that may collide: most children, a mesh of
			// looks, may not).
			if (Primitive->GetCollisionEnabled() != ECollisionEnabled::NoCollision)
			{
				Vandrel::Collision::FShape Shape;
				if (Primitive->GetCollisionShapeAt(FTransform::Identity, Shape))
				{
					return true;
				}
			}
		}
		if (HasCollidingChild(*Child))
		{
			return true;
		}
	}
	return false;
}
} // namespace

// Reaches into the world's collision index and lines.
struct FCharacterMoveTiles
{
	// Known (when given) says whether the capsule was found with nothing
	// colliding below it since the count last changed, and is kept up to date.
	static bool FindTile(const UWorld& World, const UCharacterMovementComponent& Move, float DeltaSeconds,
	                     Vandrel::World::FMoveTile& Out, FNoCollidingChild* Known = nullptr);
	static void Run(UWorld& World, const std::vector<FBatchedTick>& Ticks, ELevelTick TickType);
};

bool FCharacterMoveTiles::FindTile(const UWorld& World, const UCharacterMovementComponent& Move,
                                   float DeltaSeconds, Vandrel::World::FMoveTile& Out,
                                   FNoCollidingChild* Known)
{
	const ACharacter* Character = Move.GetCharacterOwner();
	const UCapsuleComponent* Capsule = Cast<UCapsuleComponent>(Move.UpdatedComponent);
	// Without authority a move hands its input to the network; a jump or a fall
	// may land, far or at once.
	if (Character == nullptr || Character != Move.GetOwner() || !Character->HasAuthority() ||
	    Character->IsActorBeingDestroyed() || Move.GetPawnOwner() != Character || Capsule == nullptr ||
	    Move.UpdatedPrimitive != Capsule || !Move.IsMovingOnGround() || Character->bPressedJump ||
	    Capsule->GetAttachParent() != nullptr || !Capsule->IsRegistered() ||
	    !World.CollisionIndex->HoldsInDenseCells(Capsule))
	{
		return false;
	}
	// What hangs below the capsule is walked again only when something was
	// attached, detached, or entered or left an index since it was last found
	// with nothing colliding (a walk of other objects' memory every frame).
	const uint64 Entries = Vandrel::World::GetAttachmentOrCollisionEntries();
	if (Known == nullptr || Known->Capsule != Capsule || Known->Entries != Entries)
	{
		if (HasCollidingChild(*Capsule))
		{
			if (Known != nullptr)
			{
				*Known = FNoCollidingChild();
			}
			return false;
		}
		if (Known != nullptr)
		{
			*Known = {Capsule, Entries};
		}
	}
	// How far any part of the capsule may get this frame: a walk is never faster
	// than its speed now or its cap, the capsule (upright or not) lies within its
	// half height of its centre, and the gathers reach a unit beyond, with the
	// contact gaps.
	const FVector Velocity = Move.Velocity;
	const double Speed = std::max({FVector(Velocity.X, Velocity.Y, 0.0).Size(),
	                               std::abs(static_cast<double>(Move.MaxWalkSpeed)),
	                               std::abs(static_cast<double>(Move.MinAnalogWalkSpeed))});
	const double Size = std::max(Capsule->GetScaledCapsuleRadius(), Capsule->GetScaledCapsuleHalfHeight());
	const double Reach = std::abs(Size) + Speed * std::abs(DeltaSeconds) * 1.01 + 2.0;
	const FVector Where = Capsule->GetComponentLocation();
	if (!std::isfinite(Reach) || Where.ContainsNaN())
	{
		return false;
	}
	const int64 MinX = Out.MinX = FWorldCollisionIndex::Cell(Where.X - Reach);
	const int64 MinY = Out.MinY = FWorldCollisionIndex::Cell(Where.Y - Reach);
	const int64 MaxX = Out.MaxX = FWorldCollisionIndex::Cell(Where.X + Reach);
	const int64 MaxY = Out.MaxY = FWorldCollisionIndex::Cell(Where.Y + Reach);
	Out.TileX = FloorDivide(FWorldCollisionIndex::Cell(Where.X), TileCells);
	Out.TileY = FloorDivide(FWorldCollisionIndex::Cell(Where.Y), TileCells);
	const int64 FirstX = Out.TileX * TileCells;
	const int64 FirstY = Out.TileY * TileCells;
	if (MinX < FirstX - MarginCells || MaxX > FirstX + TileCells - 1 + MarginCells ||
	    MinY < FirstY - MarginCells || MaxY > FirstY + TileCells - 1 + MarginCells ||
	    !World.CollisionIndex->IsDense(MinX, MinY, MaxX, MaxY))
	{
		return false;
	}
	Out.Colour = static_cast<int32>((Out.TileX & 1) + 2 * (Out.TileY & 1));
	return true;
}

namespace
{
// What a frame's tiling keeps from frame to frame, so that it allocates nothing.
struct FTilingScratch
{
	std::vector<FTiled> Found;
	// By the tick's place in the batch.
	std::vector<FNoCollidingChild> NoCollidingChild;
	// (the tile's place in the order of tiles, the character's order)
	std::vector<std::pair<uint32, int32>> Tiled;
	std::vector<std::pair<uint32, int32>> SortedTiled;
	std::vector<uint32> Counts;
	std::vector<int32> Alone;
	std::vector<std::pair<size_t, size_t>> Tiles;
	// Whether the last frame's tiles moved on the calling thread alone: its
	// look at the characters does too (a first touch of their memory on other
	// cores would have the moves fetch it again), until the tiles share out.
	bool bLastAlone = false;
	bool bBusy = false;
};

// Sorts by the first of each pair, keeping the order of equal ones (a radix
// sort of as many digits as MaxKey needs): the pairs come in the characters'
// order, so they leave it sorted by tile, then by that order.
void SortByTile(std::vector<std::pair<uint32, int32>>& Pairs, std::vector<std::pair<uint32, int32>>& Spare,
                std::vector<uint32>& Counts, uint32 MaxKey)
{
	constexpr uint32 DigitBits = 10;
	constexpr uint32 Digits = 1u << DigitBits;
	Spare.resize(Pairs.size());
	for (uint32 Shift = 0; Shift < 32 && (MaxKey >> Shift) != 0; Shift += DigitBits)
	{
		Counts.assign(Digits, 0);
		for (const auto& Pair : Pairs)
		{
			++Counts[(Pair.first >> Shift) & (Digits - 1)];
		}
		uint32 Sum = 0;
		for (uint32& Count : Counts)
		{
			Sum += std::exchange(Count, Sum);
		}
		for (const auto& Pair : Pairs)
		{
			Spare[Counts[(Pair.first >> Shift) & (Digits - 1)]++] = Pair;
		}
		Pairs.swap(Spare);
	}
}
} // namespace

void FCharacterMoveTiles::Run(UWorld& World, const std::vector<FBatchedTick>& Ticks, ELevelTick TickType)
{
	auto MoveOf = [&](int32 Order) -> const UCharacterMovementComponent*
	{
		const auto* Function = static_cast<const FActorComponentTickFunction*>(Ticks[Order].Function);
		const UCharacterMovementComponent* Move = Cast<UCharacterMovementComponent>(Function->Target);
		return Move != nullptr && IsValid(Move) && !Move->IsBeingDestroyed() ? Move : nullptr;
	};
	// A call from inside a move (a character told something that ticks another
	// world) takes scratch of its own.
	static thread_local FTilingScratch FrameScratch;
	FTilingScratch Own;
	FTilingScratch& Scratch = FrameScratch.bBusy ? Own : FrameScratch;
	Scratch.bBusy = true;
	struct FRelease
	{
		FTilingScratch& Scratch;
		~FRelease() { Scratch.bBusy = false; }
	} const Release{Scratch};

	// Where each may move is read (and nothing written) for each on its own,
	// side by side: this first touch of every character's memory is most of
	// what deciding costs.
	const int32 Num = static_cast<int32>(Ticks.size());
	std::vector<FTiled>& Found = Scratch.Found;
	Found.resize(Ticks.size());
	Scratch.NoCollidingChild.resize(Ticks.size());
	ParallelFor(
	    Num,
	    [&](int32 Order)
	    {
		    const UCharacterMovementComponent* Move = MoveOf(Order);
		    Vandrel::World::FMoveTile Tile;
		    FTiled Each;
		    if (Move != nullptr && FindTile(World, *Move, Ticks[static_cast<size_t>(Order)].DeltaSeconds,
		                                    Tile, &Scratch.NoCollidingChild[static_cast<size_t>(Order)]))
		    {
			    Each.TileX = static_cast<int32>(Tile.TileX);
			    Each.TileY = static_cast<int32>(Tile.TileY);
			    Each.Colour = static_cast<uint8>(Tile.Colour);
			    Each.bFound = true;
		    }
		    Found[static_cast<size_t>(Order)] = Each;
	    },
	    Ticks.size() < MinSharedMoves || Scratch.bLastAlone);
	std::vector<std::pair<uint32, int32>>& Tiled = Scratch.Tiled;
	std::vector<int32>& Alone = Scratch.Alone;
	Tiled.clear();
	Alone.clear();
	int64 MinTileX = 0;
	int64 MinTileY = 0;
	int64 MaxTileX = -1;
	int64 MaxTileY = -1;
	for (int32 Order = 0; Order < Num; ++Order)
	{
		if (!Found[static_cast<size_t>(Order)].bFound)
		{
			Alone.push_back(Order);
			continue;
		}
		const int64 TileX = Found[static_cast<size_t>(Order)].TileX;
		const int64 TileY = Found[static_cast<size_t>(Order)].TileY;
		if (MaxTileX < MinTileX)
		{
			MinTileX = MaxTileX = TileX;
			MinTileY = MaxTileY = TileY;
		}
		MinTileX = std::min(MinTileX, TileX);
		MaxTileX = std::max(MaxTileX, TileX);
		MinTileY = std::min(MinTileY, TileY);
		MaxTileY = std::max(MaxTileY, TileY);
		Tiled.emplace_back(0, Order);
	}
	// Tiles in rows, colour by colour, as a map's characters are often made row
	// by row: a tile's place in that order is its key (a tiled character's reach
	// lies in the index's dense cells, a few hundred a side, so the keys are
	// small).
	const uint64 SpanX = static_cast<uint64>(MaxTileX - MinTileX + 1);
	const uint64 SpanY = static_cast<uint64>(MaxTileY - MinTileY + 1);
	uint32 MaxKey = 0;
	for (auto& [Key, Order] : Tiled)
	{
		const FTiled& Each = Found[static_cast<size_t>(Order)];
		Key = static_cast<uint32>(
		    (static_cast<uint64>(Each.Colour) * SpanY + static_cast<uint64>(Each.TileY - MinTileY)) * SpanX +
		    static_cast<uint64>(static_cast<int64>(Each.TileX) - MinTileX));
		MaxKey = std::max(MaxKey, Key);
	}
	SortByTile(Tiled, Scratch.SortedTiled, Scratch.Counts, MaxKey);
	// Each colour waits for its largest tile. When those hold half the tiled
	// characters or more (a crowd in a few tiles), workers could at best halve
	// the moves' time, and waking and joining them costs more: the calling
	// thread moves the tiles alone, in the same order.
	const uint64 TilesPerColour = SpanX * SpanY;
	// Where the colour of the key at First ends (the keys are sorted): one
	// division a colour, not one a character.
	auto ColourEnd = [&](size_t First) { return (Tiled[First].first / TilesPerColour + 1) * TilesPerColour; };
	size_t Waited = 0;
	for (size_t First = 0; First < Tiled.size();)
	{
		const uint64 End = ColourEnd(First);
		size_t Largest = 0;
		while (First < Tiled.size() && Tiled[First].first < End)
		{
			size_t Last = First;
			while (Last < Tiled.size() && Tiled[Last].first == Tiled[First].first)
			{
				++Last;
			}
			Largest = std::max(Largest, Last - First);
			First = Last;
		}
		Waited += Largest;
	}
	const bool bAlone = Tiled.size() < MinSharedMoves || 2 * Waited >= Tiled.size();
	Scratch.bLastAlone = bAlone;

	std::vector<std::pair<int32, std::function<void()>>> Told;
	std::mutex ToldMutex;
	std::atomic<uint64> Changed{0};
	UWorld::FMoveLane& Serial = FMoveLaneScope::SerialLaneOf(World);
	std::vector<std::pair<size_t, size_t>>& Tiles = Scratch.Tiles;
	for (size_t First = 0; First < Tiled.size();)
	{
		// The tiles of one colour, each a run of characters.
		const uint64 Beyond = ColourEnd(First);
		Tiles.clear();
		size_t End = First;
		while (End < Tiled.size() && Tiled[End].first < Beyond)
		{
			size_t Last = End;
			while (Last < Tiled.size() && Tiled[Last].first == Tiled[End].first)
			{
				++Last;
			}
			Tiles.emplace_back(End, Last);
			End = Last;
		}
		const uint64 StartChanges = Serial.Index.Changes;
		ParallelFor(
		    static_cast<int32>(Tiles.size()),
		    [&](int32 Tile)
		    {
			    // Each thread's own line and list, kept warm from tile to tile.
			    // Its change count starts from the world's for each tile: a
			    // move's gather needs only that it stays the same while no
			    // change reaches the move's region, and only the tile's own
			    // characters' moves can.
			    thread_local UWorld::FMoveLane Lane;
			    thread_local Vandrel::World::FDeferredMoveEvents Kept;
			    Lane.Index.Changes = StartChanges;
			    Lane.Index.ExemptOwner = nullptr;
			    Lane.MoveGather.Component = nullptr;
			    Kept.Calls.clear();
			    {
				    const FMoveLaneScope Scope(World, Lane);
				    GDeferred = &Kept;
				    for (size_t Index = Tiles[static_cast<size_t>(Tile)].first;
				         Index < Tiles[static_cast<size_t>(Tile)].second; ++Index)
				    {
					    const FBatchedTick& Tick = Ticks[static_cast<size_t>(Tiled[Index].second)];
					    Kept.Order = Tiled[Index].second;
					    Tick.Function->ExecuteTick(Tick.DeltaSeconds, TickType);
				    }
				    GDeferred = nullptr;
			    }
			    Changed.fetch_add(Lane.Index.Changes - StartChanges, std::memory_order_relaxed);
			    if (!Kept.Calls.empty())
			    {
				    const std::lock_guard Lock(ToldMutex);
				    for (auto& Call : Kept.Calls)
				    {
					    Told.push_back(std::move(Call));
				    }
				    Kept.Calls.clear();
			    }
		    },
		    bAlone);
		Serial.Index.Changes += Changed.exchange(0);
		First = End;
	}
	// Each character's calls are together, in its order; the characters' order
	// decides between them, whichever thread moved them.
	std::stable_sort(Told.begin(), Told.end(),
	                 [](const auto& A, const auto& B) { return A.first < B.first; });
	for (const auto& Call : Told)
	{
		Call.second();
	}
	for (const int32 Order : Alone)
	{
		// What was told may have turned a later tick off, as an earlier tick may in place.
		const FBatchedTick& Tick = Ticks[static_cast<size_t>(Order)];
		if (Tick.Function->IsTickFunctionRegistered() && Tick.Function->IsTickFunctionEnabled())
		{
			Tick.Function->ExecuteTick(Tick.DeltaSeconds, TickType);
		}
	}
}

namespace Vandrel::World
{
void MoveCharactersInTiles(UWorld& World, const std::vector<FBatchedTick>& Ticks, ELevelTick TickType)
{
	FCharacterMoveTiles::Run(World, Ticks, TickType);
}

bool FindMoveTile(const UWorld& World, const UCharacterMovementComponent& Move, float DeltaSeconds,
                  FMoveTile& Out)
{
	return FCharacterMoveTiles::FindTile(World, Move, DeltaSeconds, Out);
}

bool IsParallelCharacterMovementOn()
{
	// -inplacemoves on the command line keeps them in place whatever the variable says.
	static const bool bInPlace = FParse::Param(FCommandLine::Get(), TEXT("inplacemoves"));
	return !bInPlace && CVarParallelCharacterMovement.GetValueOnGameThread() != 0;
}

FDeferredMoveEvents* GetDeferredMoveEvents()
{
	return GDeferred;
}

void NoteAttachmentOrCollisionEntry()
{
	GAttachmentOrCollisionEntries.fetch_add(1, std::memory_order_relaxed);
}

uint64 GetAttachmentOrCollisionEntries()
{
	return GAttachmentOrCollisionEntries.load(std::memory_order_relaxed);
}
} // namespace Vandrel::World
