#include "VandrelGatherNode.h"

#include "Components/SceneComponent.h"
#include "Engine/World.h"
#include "TimerManager.h"
#include "UObject/ClassBuilder.h"
#include "UObject/WeakObjectPtr.h"
#include "VandrelGather.h"
#include "VandrelLog.h"

#include <algorithm>

IMPLEMENT_VANDREL_CLASS(AVandrelGatherNode, VandrelCore)
{
	// A client drops the map's own copy of a node for the zone's, so the id and
	// the tags the map set (what the prompt names, what the press asks about)
	// come with the zone's copy. They never change in play: sent once.
	Class.Replicated(TEXT("NodeId"), &AVandrelGatherNode::NodeId, COND_InitialOnly)
	    .Replicated(TEXT("Tags"), &AActor::Tags, COND_InitialOnly)
	    .Replicated(TEXT("bSpent"), &AVandrelGatherNode::bSpent);
}

namespace
{
// The shortest wait a re-armed timer gets, so that a node already due grows back
// on the next tick rather than having its timer cleared.
constexpr double MinRegrowDelaySeconds = 0.001;
} // namespace

AVandrelGatherNode::AVandrelGatherNode()
{
	PrimaryActorTick.bCanEverTick = false;
	SetRootComponent(CreateDefaultSubobject<USceneComponent>(FName(TEXT("Root"))));
	bReplicates = true;
	SetNetUpdateFrequency(1.0f);
	// It changes when gathered and when grown back, each with ForceNetUpdate.
	NetDormancy = DORM_Initial;
}

void AVandrelGatherNode::Spend(double Now, double RegrowSeconds)
{
	if (!HasAuthority())
	{
		UE_LOG(LogVandrel, Warning, TEXT("gather node %s: Spend asked on a client; ignored"),
		       NodeId.ToString());
		return;
	}
	bSpent = true;
	ReadyAt = std::max(ReadyAt, VandrelGather::GrowBackTime(Now, RegrowSeconds));
	ForceNetUpdate();

	UWorld* World = GetWorld();
	if (World == nullptr)
	{
		return;
	}
	const TWeakObjectPtr<AVandrelGatherNode> WeakThis(this);
	const double Delay = std::max(ReadyAt - Now, MinRegrowDelaySeconds);
	World->GetTimerManager().SetTimerGuarded(
	    RegrowTimer,
	    [WeakThis]()
	    {
		    if (AVandrelGatherNode* Node = WeakThis.Get())
		    {
			    Node->GrowBack();
		    }
	    },
	    [WeakThis]() { return WeakThis.IsValid(); }, this, static_cast<float>(Delay), false);
}

void AVandrelGatherNode::GrowBack()
{
	bSpent = false;
	ForceNetUpdate();
	UE_LOG(LogVandrel, Verbose, TEXT("gather node %s: grown back"), NodeId.ToString());
}

bool AVandrelGatherNode::IsReadyAt(double Now) const
{
	return VandrelGather::IsGrownBack(Now, ReadyAt);
}

double AVandrelGatherNode::SecondsUntilReady(double Now) const
{
	return std::max(ReadyAt - Now, 0.0);
}
