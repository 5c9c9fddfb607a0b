#pragma once

// What the zone keeps of a granted ticket until the same join is seated: the
// admitted character as character-service named it. Kept under the ticket's
// text; seating takes it out. An entry that no login claims within
// AVandrelGameMode::PendingAdmissionLifetimeSeconds is dropped.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Math/Vector.h"
#include "Records/Record.h"
#include "UObject/NameTypes.h"
#include "VandrelAdmission.h"
#include "VandrelLook.h"

struct FVandrelPendingAdmission
{
	FString CharacterId;
	FString AccountId;
	FString Name;
	FName CallingId;
	FName PeopleId;
	int32 Level = 0;
	int64 StatsVersion = 0;
	FString ArrivalMarker;
	bool bHasPosition = false;
	FVector Position = FVector::ZeroVector;
	FString PositionRegion;
	FString PositionRecordedAt;
	FVandrelLook Look;

	VANDREL_RECORD(FVandrelPendingAdmission, CharacterId, AccountId, Name, CallingId, PeopleId, Level,
	               StatsVersion, ArrivalMarker, bHasPosition, Position, PositionRegion, PositionRecordedAt,
	               Look);

	// When it was granted, in seconds of the platform's monotonic clock. Not
	// part of the reflected record.
	double GrantedAtSeconds = 0.0;

	// The admission's fields (its outcome and how its look was read are not kept).
	static FVandrelPendingAdmission FromAdmission(const FVandrelAdmission& Admission, double NowSeconds);
};
