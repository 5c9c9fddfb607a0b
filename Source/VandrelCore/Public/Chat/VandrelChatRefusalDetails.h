#pragma once

// The values that travel with a chat refusal word, so the player's sentence can
// name them. Social-service's refusals fill the first six; the zone and the
// controller fill Target for their own refusals about a whisper's target.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Misc/DateTime.h"
#include "Records/Record.h"

struct FVandrelChatRefusalDetails
{
	int32 Length = 0;    // the refused line's length in UTF-16 units, as the service counted it
	int32 Limit = 0;     // the service's length limit
	FString Category;    // the category of the rule that refused the line
	int32 Minutes = 0;   // whole minutes of mute left, rounded up; 0 when unknown or past
	FDateTime Until;     // the end of the mute (UTC); zero when unknown
	int32 PerMinute = 0; // lines a minute a rate limit allows; 0 when not given
	FString Target;      // the character a whisper was addressed to

	VANDREL_RECORD(FVandrelChatRefusalDetails, Length, Limit, Category, Minutes, Until, PerMinute, Target);
};
