#pragma once

// What the game mode keeps for admission, seating and resume: the tickets
// granted and not yet seated, and per player the arrival marker, the stats
// version of its ticket, the saved position it may resume at and the start it
// was given. Made empty with the game mode; a player's records go at Logout.
//
// Game thread only.

#include "Containers/Map.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "UObject/NameTypes.h"
#include "UObject/WeakObjectPtr.h"
#include "VandrelPendingAdmission.h"
#include "VandrelResume.h"
#include "VandrelZoneKeys.h"

class APlayerStart;

struct FVandrelAdmissionState
{
	// Granted tickets under their exact text, until the same join's seating takes one.
	TMap<FString, FVandrelPendingAdmission, FDefaultSetAllocator,
	     TStringCaseSensitiveMapKeyFuncs<FVandrelPendingAdmission>>
	    PendingAdmissions;
	TVandrelPlayerMap<FName> ArrivalMarkers;
	TVandrelPlayerMap<int64> AdmittedStatsVersions;
	TVandrelPlayerMap<FVandrelResumePoint> ResumePositions;
	TVandrelPlayerMap<TWeakObjectPtr<APlayerStart>> ChosenStarts;
	int64 ResumeCounts[VandrelResume::VerdictCount] = {};

	int32 NumPendingAdmissions() const { return PendingAdmissions.Num(); }
	const FVandrelPendingAdmission* FindPendingAdmission(const FString& Ticket) const
	{
		return PendingAdmissions.Find(Ticket);
	}
	int64 GetResumeCount(EVandrelResumeVerdict Verdict) const
	{
		return ResumeCounts[static_cast<int32>(Verdict)];
	}

	// A leaving player's records.
	void Forget(const FVandrelPlayerKey& Controller)
	{
		ChosenStarts.Remove(Controller);
		AdmittedStatsVersions.Remove(Controller);
		ArrivalMarkers.Remove(Controller);
		ResumePositions.Remove(Controller);
	}
	int32 NumPlayerRecords() const
	{
		return ArrivalMarkers.Num() + AdmittedStatsVersions.Num() + ResumePositions.Num() +
		       ChosenStarts.Num();
	}
};
