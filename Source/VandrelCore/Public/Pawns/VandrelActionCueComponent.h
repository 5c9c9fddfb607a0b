#pragma once

// The component that carries a pawn's visible acts from the zone to every
// client that has the pawn, and the words a received cue is logged with. The
// zone decides every cue; a client only shows it.

#include "Components/ActorComponent.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Delegates/MulticastDelegate.h"
#include "UObject/NameTypes.h"
#include "VandrelActionCue.h"

class AActor;

DECLARE_MULTICAST_DELEGATE_TwoParams(FVandrelActionCueReceived, AActor* /* Owner */,
                                     const FVandrelActionCue& /* Cue */);

// Made in a pawn's constructor as the default subobject "ActionCue".
// Replicated by default, never ticks. Game thread only.
class UVandrelActionCueComponent : public UActorComponent
{
	DECLARE_VANDREL_CLASS(UVandrelActionCueComponent, UActorComponent)

public:
	UVandrelActionCueComponent();

	// Raised on every machine but a dedicated server as a cue arrives, with the
	// component's owner and the cue. The interface's listeners bind as they start
	// and unbind as they end.
	static FVandrelActionCueReceived OnCueReceived;

	// Zone only: multicasts the cue. False, with nothing sent and no line, when the
	// component has no owner or the owner lacks authority.
	bool PlayCue(EVandrelActionCueKind Kind, AActor* Other, float Amount, FName Tag);

	// Zone only: a swing at Other, dropped (false) while the last throttled swing's
	// interval has not run out on the platform clock. A negative interval counts
	// as none.
	bool PlaySwingThrottled(AActor* Other, double MinIntervalSeconds);

	double GetNextSwingCueSeconds() const { return NextSwingCueSeconds; }
	int32 GetCuesSent() const { return CuesSent; }

	// The receiving body of the multicast: logs the cue and raises OnCueReceived;
	// nothing on a dedicated server or without an owner.
	virtual void MulticastActionCue_Implementation(const FVandrelActionCue& Cue);

protected:
	// Unreliable: a cue lost under load is not sent again.
	void MulticastActionCue(const FVandrelActionCue& Cue);

	// Platform seconds before which no throttled swing leaves.
	double NextSwingCueSeconds = 0.0;
	// Cues this component has multicast.
	int32 CuesSent = 0;
};

// Role bytes of the actor a cue belongs to.
namespace EVandrelCueActorRole
{
enum Type : uint8
{
	LocalPlayer = 0,
	RemotePlayer = 1,
	Creature = 2,
	Actor = 3,
};
}

namespace VandrelActionCue
{
// The four kinds in value order.
TArray<EVandrelActionCueKind> AllKinds();

// "swing", "cast", "hit", "died"; "unknown" for any other byte.
FString KindWord(uint8 Kind);

// True and Out set when Text is exactly one of the four words (letter case
// included); false and Out untouched otherwise.
bool ParseKindWord(const FString& Text, EVandrelActionCueKind& Out);

// "action cue received: kind=%s by %s %s other=%s amount=%.1f tag=%s". An empty
// actor name reads "(unnamed)", an empty other name "none", the tag None "none".
FString FormatReceivedLine(uint8 Kind, uint8 Role, const FString& ActorName, const FString& OtherName,
                           float Amount, FName Tag);

// A throttled swing may leave at and after the time the next one may leave.
bool IsSwingCueDue(double NowSeconds, double NextSwingCueSeconds);

// The actor's first cue component's PlayCue; false when Actor is null or has no
// such component (the caller carries on).
bool Send(AActor* Actor, EVandrelActionCueKind Kind, AActor* Other, float Amount, FName Tag);

// The actor's first cue component's PlaySwingThrottled; false when Actor is null
// or has no such component.
bool SendThrottled(AActor* Actor, AActor* Other, double MinIntervalSeconds);
} // namespace VandrelActionCue

namespace VandrelTarget
{
// "local player", "remote player", "creature"; "actor" for any other byte.
FString KindWord(uint8 Role);
} // namespace VandrelTarget
