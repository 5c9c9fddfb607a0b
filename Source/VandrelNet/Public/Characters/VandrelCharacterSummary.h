#pragma once

// One character of the signed-in player's roster, as character-service lists it.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Delegates/DynamicDelegate.h"
#include "Records/Record.h"
#include "UObject/Enum.h"
#include "VandrelLook.h"

VANDREL_ENUM(EVandrelCharacterListState, uint8, Loading = 0, Ready = 1, Unavailable = 2);

struct FVandrelCharacterSummary
{
	FString Id;
	FString Name;
	FString CallingId;
	FString PeopleId;
	int32 Level = 1;
	// The empty look when the roster's "appearance" could not be read.
	FVandrelLook Look;
	// The entry named "appearance_confirmed_at", even as null.
	bool bLookConfirmKnown = false;
	// When the look was last confirmed, as the service wrote it; empty for null.
	FString LookConfirmedAt;

	// The roster reported the confirmation time, and it is null: a look is owed.
	bool NeedsLookChoice() const { return bLookConfirmKnown && LookConfirmedAt.IsEmpty(); }

	VANDREL_RECORD(FVandrelCharacterSummary, Id, Name, CallingId, PeopleId, Level, Look, bLookConfirmKnown,
	               LookConfirmedAt);
};

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVandrelCharactersChanged, EVandrelCharacterListState, State);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FVandrelAdmissionTicketReady, bool, bGranted, const FString&,
                                             Reason);
