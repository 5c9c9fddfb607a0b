#pragma once

// The five ways the equip keeper reaches everything outside it. The game mode
// binds the three reads; Answer and Send stay empty in the zone, which then
// answers through the controller and sends through the equip client.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Templates/Function.h"
#include "VandrelEquipResult.h"
#include "VandrelWearOutcome.h"

class APlayerController;

struct FVandrelEquipTransport
{
	// The bag read again and written to the player state.
	TFunction<void(APlayerController*)> ReadBag;
	// The equipment read again; the continuation runs when it is back (or at
	// once when it could not leave). Empty: the character is released at once.
	TFunction<void(APlayerController*, TFunction<void()>)> ReadEquipment;
	// The sheet read at least at the stats version.
	TFunction<void(APlayerController*, int64)> ReadSheetAtLeast;
	// Tells the player; empty: the controller's ClientEquipAnswered.
	TFunction<void(APlayerController*, const FVandrelEquipResult&)> Answer;
	// Sends an act (take-off flag, character, instance, position, key, the
	// answer's callback) and says whether it left; empty: the equip client.
	TFunction<bool(bool, const FString&, const FString&, int32, const FString&, FVandrelWearOutcomeDelegate)>
	    Send;
};
