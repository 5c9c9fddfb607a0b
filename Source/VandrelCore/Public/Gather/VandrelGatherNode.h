#pragma once

// A place in a zone's map where players gather a material. What it yields is
// named by its "gather:" tag; the node keeps whether it is spent and when it
// grows back. Clients draw it cut while the replicated spent flag is set; its
// id and tags reach them with the zone's copy of it.

#include "CoreTypes.h"
#include "Engine/TimerHandle.h"
#include "GameFramework/Actor.h"
#include "UObject/NameTypes.h"

// Game thread only.
class AVandrelGatherNode : public AActor
{
	DECLARE_VANDREL_CLASS(AVandrelGatherNode, AActor)

public:
	AVandrelGatherNode();

	// Zone only: marks the node spent from Now (the world's time in seconds) for
	// RegrowSeconds (a negative time counts as none) and arms the grow-back timer.
	// A second spend never brings the grow-back nearer. On a client: a warning
	// and nothing changes.
	void Spend(double Now, double RegrowSeconds);

	// The grow-back timer's callback: the node is drawn whole again.
	void GrowBack();

	FName GetNodeId() const { return NodeId; }
	void SetNodeId(FName InNodeId) { NodeId = InNodeId; }
	bool IsSpent() const { return bSpent; }
	double GetReadyAt() const { return ReadyAt; }
	const FTimerHandle& GetRegrowTimer() const { return RegrowTimer; }

	// Readiness comes from the grow-back time alone, never from the spent flag.
	bool IsReadyAt(double Now) const;
	// Seconds from Now until the node is ready, never below 0.
	double SecondsUntilReady(double Now) const;

protected:
	// Set per placed node; replicated once, with the actor's tags.
	FName NodeId;
	// Replicated: clients draw the node cut while it is set.
	bool bSpent = false;

	// Zone time from which the node counts as grown back; 0 on a fresh node.
	double ReadyAt = 0.0;
	FTimerHandle RegrowTimer;
};
