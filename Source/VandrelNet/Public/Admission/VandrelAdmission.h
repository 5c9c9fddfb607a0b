#pragma once

// What a redemption of an admission ticket answers: the character the ticket
// admits, a refusal of the ticket itself, or the statement that no usable
// answer could be had (the zone's configuration, its credential, the network
// or the service). A record that is not Granted carries the defaults in every
// other field.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Delegates/Delegate.h"
#include "Math/Vector.h"
#include "Records/Record.h"
#include "UObject/Enum.h"
#include "VandrelLook.h"

VANDREL_ENUM(EVandrelAdmissionOutcome, uint8, Granted = 0, Refused = 1, Unavailable = 2);

// What the answer's "position" member held.
enum class EVandrelSavedPosition : uint8
{
	NoField = 0,   // no member (a service from before positions were saved)
	Empty = 1,     // null, or an object with no members (the character never left a zone)
	NotAPoint = 2, // anything else that is not three finite numbers x, y and z
	Present = 3,
};

struct FVandrelAdmission
{
	EVandrelAdmissionOutcome Outcome = EVandrelAdmissionOutcome::Unavailable;
	FString AccountId;
	FString CharacterId;
	FString Name;
	FString CallingId;
	FString PeopleId;
	FString ArrivalMarker;
	bool bHasPosition = false;
	FVector Position = FVector::ZeroVector; // centimetres, world space, exactly as sent
	FString PositionRegion;
	FString PositionRecordedAt; // the time stamp as the service wrote it
	int32 Level = 0;
	int64 StatsVersion = 0;
	FVandrelLook Look;

	VANDREL_RECORD(FVandrelAdmission, Outcome, AccountId, CharacterId, Name, CallingId, PeopleId,
	               ArrivalMarker, bHasPosition, Position, PositionRegion, PositionRecordedAt, Level,
	               StatsVersion, Look);

	// How the answer's "appearance" was read, and the reader's sentence when it
	// was unreadable (empty otherwise). Not part of the reflected record.
	EVandrelAppearanceState AppearanceState = EVandrelAppearanceState::NoField;
	FString AppearanceProblem;
};

// Called exactly once per redemption, on the game thread, with the answer.
DECLARE_DELEGATE_OneParam(FVandrelAdmissionWaiter, const FVandrelAdmission&);
