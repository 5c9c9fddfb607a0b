#pragma once

// A craft in flight on the zone, at most one per controller: from the start of
// its timer until it is answered, refused on the way, cancelled before it was
// sent, or its player leaves. Times are the platform's monotonic clock.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Engine/TimerHandle.h"
#include "Math/Vector.h"
#include "UObject/NameTypes.h"

struct FVandrelZoneCraft
{
	FName RecipeId;
	int32 Attempt = 0;
	int32 CraftTimeMs = 0; // as the bundle carries it, not floored
	double StartedAt = 0.0;
	FVector StartPosition = FVector::ZeroVector;
	bool bHasStartPosition = false;
	double InterruptDistance = 0.0; // unreal units; 0: movement is not judged
	FString Key;                    // minted when the time has run; empty before
	bool bSent = false;             // the craft client took the POST
	FTimerHandle SendTimer;         // one shot, the craft time
	FTimerHandle CheckTimer;        // every 0.25 s until the send
};
