#pragma once

// The zone's gather keeper: it judges every press of a gather node on the
// zone's own facts, records a press that passes with character-service under
// a key of its own run ("gather-<region>-<run>-<n>", n counting only gathers
// that left), answers the player, spends the node on a grant and has the bag
// read again after a grant or a gather nobody answered. The game mode makes it
// once (at the start of play, or at the first press that finds none) and owns
// it; answers in flight hold it weakly and do nothing once it is gone.
//
// A node with a gather on the wire is refused "gathering" to everybody until
// its answer comes; it is not spent before a grant.
//
// Game thread only.

#include "Containers/Map.h"
#include "Containers/Set.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Templates/Function.h"
#include "Templates/SharedPointer.h"
#include "UObject/NameTypes.h"
#include "UObject/WeakObjectPtr.h"
#include "VandrelGatherCounters.h"

class APlayerController;
class AVandrelGameMode;
class AVandrelGatherNode;
class AVandrelPlayerController;
struct FVandrelGatherOutcome;

class FVandrelGatherZone : public TSharedFromThis<FVandrelGatherZone>
{
public:
	using FAskAgain = TFunction<void(APlayerController*)>;

	// OnBagChanged reads the controller's bag again.
	FVandrelGatherZone(TWeakObjectPtr<AVandrelGameMode> InGameMode, FName InRegionId,
	                   FAskAgain InOnBagChanged);

	// Judges a press and sends or refuses it. Nothing at all for a requester
	// that is not the game's controller.
	void JudgeGather(APlayerController* Requester, AVandrelGatherNode* Node);
	// The answer of a sent gather.
	void HandleGatherAnswered(TWeakObjectPtr<AVandrelPlayerController> Controller,
	                          TWeakObjectPtr<AVandrelGatherNode> Node, int32 Attempt, FName NodeId,
	                          FName ItemAsked, double RespawnSeconds, const FString& Key,
	                          const FVandrelGatherOutcome& Reply);
	// Counts, logs and answers one refusal; Controller may be null.
	void RefuseGather(AVandrelPlayerController* Controller, int32 Attempt, FName NodeId, FName ItemId,
	                  FName Word, const FString& Sentence);

	FName GetRegionId() const { return RegionId; }
	const FString& GetRunId() const { return RunId; }
	int64 GetKeysSent() const { return KeysSent; }
	const FVandrelGatherCounters& GetCounters() const { return Counters; }
	// Whether a gather of Node is on the wire.
	bool IsPending(const AVandrelGatherNode* Node) const;

private:
	// The zone's present time: the world's game time, 0 without a world.
	double Now() const;

	TWeakObjectPtr<AVandrelGameMode> GameMode;
	FName RegionId;
	FAskAgain OnBagChanged;
	FVandrelGatherCounters Counters;
	FString RunId;
	int64 KeysSent = 0;
	// The last attempt number of each controller, by its object's unique id.
	TMap<uint32, int32> Attempts;
	TSet<TWeakObjectPtr<AVandrelGatherNode>> Pending;
};
