#pragma once

// The records of chat between a client and its zone: a line the player asks the
// zone to relay, the zone's refusal of it, and a line delivered to a player.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Records/Record.h"
#include "UObject/NameTypes.h"

struct FVandrelChatRequest
{
	FName Channel;  // "zone", "guild" or "whisper"
	FString Target; // the recipient of a whisper, at most 24 characters; empty otherwise
	FString Text;   // 1 to 2048 characters

	VANDREL_RECORD(FVandrelChatRequest, Channel, Target, Text);
};

struct FVandrelChatAnswer
{
	FName Reason;
	FString Detail;

	VANDREL_RECORD(FVandrelChatAnswer, Reason, Detail);
};

struct FVandrelChatLine
{
	FName Channel;
	FString Sender;
	FString Recipient; // for a whisper
	FString Text;
	bool bHistory = false;  // relayed from the channel's history when the player was seated
	bool bOutgoing = false; // the player's own whisper echoed back to the sender

	VANDREL_RECORD(FVandrelChatLine, Channel, Sender, Recipient, Text, bHistory, bOutgoing);
};
