// The interact key's search of the world for the gather node it means.

#include "Engine/World.h"
#include "EngineUtils.h"
#include "GameFramework/Pawn.h"
#include "VandrelCreature.h"
#include "VandrelGather.h"
#include "VandrelGatherNode.h"
#include "VandrelNpc.h"

namespace VandrelGather
{
// Collects the places of nodes, people and dead creatures, then leaves the choice to the overload
// that takes locations. A null result always comes with an OutDistance of -1.
AVandrelGatherNode* NearestNodeForInteract(const APawn* Pawn, double& OutDistance)
{
	OutDistance = -1.0;
	UWorld* World = Pawn != nullptr ? Pawn->GetWorld() : nullptr;
	if (World == nullptr)
	{
		return nullptr;
	}
	TArray<AVandrelGatherNode*> Nodes;
	TArray<FVector> NodeLocations;
	for (TActorIterator<AVandrelGatherNode> It(World); It; ++It)
	{
		if (*It != nullptr && !It->IsActorBeingDestroyed())
		{
			// The two arrays grow together, because the index chosen among the locations is used
			// to pick the node.
			Nodes.Add(*It);
			NodeLocations.Add(It->GetActorLocation());
		}
	}
	TArray<FVector> PersonLocations;
	for (TActorIterator<AVandrelNpc> It(World); It; ++It)
	{
		if (*It != nullptr && !It->IsActorBeingDestroyed())
		{
			PersonLocations.Add(It->GetActorLocation());
		}
	}
	TArray<FVector> BodyLocations;
	for (TActorIterator<AVandrelCreature> It(World); It; ++It)
	{
		// Only dead creatures compete for the press; a living one beside the node does not block
		// it.
		if (*It != nullptr && !It->IsActorBeingDestroyed() && It->IsDead())
		{
			BodyLocations.Add(It->GetActorLocation());
		}
	}
	const FVector PawnLocation = Pawn->GetActorLocation();
	const int32 Index =
	    NearestNodeForInteract(&PawnLocation, NodeLocations, PersonLocations, BodyLocations, OutDistance);
	// INDEX_NONE is not a valid index, so a press that no node takes returns null.
	return Nodes.IsValidIndex(Index) ? Nodes[Index] : nullptr;
}
} // namespace VandrelGather
