#pragma once

#include "CoreTypes.h"
#include "Engine/EngineBaseTypes.h"
#include "TickTaskRunner.h"

#include <functional>
#include <utility>
#include <vector>

class UCharacterMovementComponent;
class UWorld;

// The characters' moves of a tick group, side by side where they cannot
// touch: the ground is cut into tiles, and a walking character whose whole
// reach this frame lies within its tile and the tile's margin (half a tile
// each way) moves with the other characters of its tile, in their order, on
// the region's own line of the collision index. Tiles are coloured in a 2 x 2
// pattern, so that the tiles of one colour are a tile apart and their regions
// never share a cell: the tiles of one colour move in parallel, then those of
// the next (on the calling thread alone when the colours' largest tiles hold
// half the tiled characters, a crowd in a few tiles). Every other character
// (falling, jumping, attached, moving far, on no collision of its own, out of
// the index's dense cells, without authority) moves afterwards on the world's
// own line, in its order. Which thread moves which tile changes nothing: the
// result is the same with or without workers.
//
// What a move would tell its character (a change of movement mode, a landing)
// is kept and told on the calling thread once the tiles have moved, in the
// characters' order.
namespace Vandrel::World
{
void MoveCharactersInTiles(UWorld& World, const std::vector<FBatchedTick>& Ticks, ELevelTick TickType);

// Where a character's move of DeltaSeconds may reach, in the collision index's
// cells, and the tile it moves in; false when it moves on the world's own line.
struct FMoveTile
{
	int64 TileX = 0;
	int64 TileY = 0;
	int32 Colour = 0;
	int64 MinX = 0;
	int64 MinY = 0;
	int64 MaxX = 0;
	int64 MaxY = 0;
};
bool FindMoveTile(const UWorld& World, const UCharacterMovementComponent& Move, float DeltaSeconds,
                  FMoveTile& Out);

// Counts every attachment and detachment of a scene component and every
// primitive entering or leaving a world's collision index: while it stays the
// same, whatever hangs below a capsule that had nothing that is in the index
// or could enter it (a mesh of looks) still has none, so the tiling need not
// look again.
void NoteAttachmentOrCollisionEntry();
uint64 GetAttachmentOrCollisionEntries();

// Whether the world's characters move in tiles (the console variable
// p.ParallelCharacterMovement, unless the command line has -inplacemoves);
// off, they move in their places among the other ticks, as before.
bool IsParallelCharacterMovementOn();

// Set while a tile's moves run on a thread: what would be told to a character
// is kept here.
struct FDeferredMoveEvents
{
	// The place in the batch of the character moving now.
	int32 Order = 0;
	std::vector<std::pair<int32, std::function<void()>>> Calls;
};
FDeferredMoveEvents* GetDeferredMoveEvents();
} // namespace Vandrel::World
