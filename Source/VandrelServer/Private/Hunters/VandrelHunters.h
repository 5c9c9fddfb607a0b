#pragma once

// The hunters' shared bookkeeping: how many stand, how their chases began and
// ended, and what their bites did. The zone's game mode holds one registry
// for its region (only a dedicated zone makes one); the creature stand-up
// offers it every creature, and each hunter counts through a weak reference,
// so a hunter outliving the registry hunts on and counts nothing.

#include "Containers/Set.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Templates/SharedPointer.h"
#include "UObject/NameTypes.h"

class AVandrelCreature;

struct FVandrelHunterStats
{
	// Chases begun, then ended by each reason: started, leashed, target_dead, target_left.
	int64 HuntSteps[4] = {};
	int64 BitesLanded = 0;
	int64 BitesNothingApplied = 0;
	int64 PlayersKilled = 0;
	// Hunters set up and not yet gone.
	int32 HuntersNow = 0;
	// Creature ids whose missing numbers have been warned about.
	TSet<FName> ProfileWarned;
};

struct FVandrelHunters
{
	explicit FVandrelHunters(FName InRegionId)
	    : RegionId(InRegionId), Stats(MakeShared<FVandrelHunterStats>())
	{
	}

	// A creature just stood up becomes a hunter when its row makes it one.
	void Offer(AVandrelCreature* Creature);
	// The four hunter families of the metrics page.
	void WriteMetrics(FString& Page, const FString& Region) const;

	FName RegionId;
	TSharedPtr<FVandrelHunterStats> Stats;
};
