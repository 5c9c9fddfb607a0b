#pragma once

// What a sheet read hands its caller: a character's sheet as character-service
// holds it (identity, level, calling, experience and the numeric stats every
// pawn carries), or why there is none.

#include "Containers/Map.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "UObject/NameTypes.h"

enum class EVandrelSheetReadState : uint8
{
	// Read, and at least as new as the caller asked.
	Read = 0,
	// Read, but its stats version is older than the one the caller named.
	Stale = 1,
	// character-service answered 200 with a body that is not a usable sheet.
	Malformed = 2,
	// No sheet: nothing was sent, nothing answered, or the answer was not a 200.
	Unavailable = 3,
};

// A Stale record carries everything that was read, like a Read one; Malformed
// and Unavailable carry only State and Reason.
struct FVandrelSheetRead
{
	EVandrelSheetReadState State = EVandrelSheetReadState::Unavailable;
	// Why the state is not Read, in words; empty for Read.
	FString Reason;
	// The id the body named.
	FString CharacterId;
	TMap<FName, float> Stats;
	int64 StatsVersion = 0;
	int32 Level = 0;
	FName CallingId;
	// The experience total; -1 when the body carried none usable.
	int64 Experience = -1;
};

namespace VandrelSheet
{
// "read", "stale", "malformed"; "unavailable" for Unavailable and any other value.
const TCHAR* DescribeReadState(EVandrelSheetReadState State);
} // namespace VandrelSheet
