#pragma once

// What the game mode keeps for chat: each seat's chat record, the zone's
// channel, the mute cache (a character id's muted-until time, UTC; the pump
// drops entries whose time has come), the line and request counters and the
// said-once flags of the chat rows.
//
// Game thread only.

#include "Containers/Map.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "GameFramework/PlayerController.h"
#include "Misc/DateTime.h"
#include "UObject/NameTypes.h"
#include "VandrelSocialAnswers.h"
#include "VandrelZoneChat.h"
#include "VandrelZoneKeys.h"

struct FVandrelChatState
{
	TVandrelPlayerMap<FVandrelChatSeat> ChatSeats;
	FString ZoneChannelId;
	bool bZoneChannelAsked = false;
	TVandrelCharacterMap<FDateTime> MuteCache;
	// Lines by "<channel>/<result>", lower case.
	TMap<FString, int64> ChatLineCounts;
	// Requests that never left, by route.
	int64 ChatNotSent[VandrelSocialOperationCount] = {};

	bool bNoRegionRowSaid = false;
	bool bHistoryRowMissingSaid = false;
	bool bChatIntervalRowMissingSaid = false;

	const FString& GetZoneChannelId() const { return ZoneChannelId; }
	const FVandrelChatSeat* FindChatSeat(APlayerController* Controller) const
	{
		return ChatSeats.Find(FVandrelPlayerKey(Controller));
	}
	void CountChatLine(FName Channel, FName Result)
	{
		++ChatLineCounts.FindOrAdd(Channel.ToString().ToLower() + TEXT("/") + Result.ToString().ToLower(), 0);
	}
	// Chat lines by "<channel>/<result>"; 0 for a key never counted.
	int64 GetChatLineCount(const FString& Key) const
	{
		const int64* Count = ChatLineCounts.Find(Key.ToLower());
		return Count != nullptr ? *Count : 0;
	}
	int64 GetChatNotSent(EVandrelSocialOperation Route) const
	{
		return ChatNotSent[static_cast<int32>(Route)];
	}
	int32 NumPlayerRecords() const { return ChatSeats.Num(); }
};
