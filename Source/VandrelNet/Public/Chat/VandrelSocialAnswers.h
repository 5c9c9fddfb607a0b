#pragma once

// What the social client hands back for each of its six operations: one plain
// record per answer, through a single-cast completion. Every record starts as
// Unanswered with every other field zero, false or empty.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Delegates/Delegate.h"
#include "VandrelChatRefusalDetails.h"

// The six operations, in the order of the client's counters (see
// VandrelSocialService::OperationLabel for the metrics page's labels).
enum class EVandrelSocialOperation : uint8
{
	ZoneChannel = 0,
	Join = 1,
	Leave = 2,
	Channels = 3,
	History = 4,
	Post = 5,
};
inline constexpr int32 VandrelSocialOperationCount = 6;

enum class EVandrelSocialOutcome : uint8
{
	// The service did what was asked, or answered what was read.
	Recorded = 0,
	// The service said no.
	Refused = 1,
	// No answer, an answer that does not rule, or a body that cannot be read.
	Unanswered = 2,
};

// One channel of a character's list.
struct FVandrelChatChannel
{
	FString Id;
	// "zone", "guild" and so on.
	FString Kind;
	FString GuildId;
	FString Name;
	FString RegionId;
};

// One recorded line of a channel's history.
struct FVandrelChatMessage
{
	FString Id;
	FString SenderId;
	FString SenderName;
	FString Body;
	// As the service wrote it.
	FString SentAt;
};

// The zone channel, a join or a leave.
struct FVandrelChannelAnswer
{
	EVandrelSocialOutcome Outcome = EVandrelSocialOutcome::Unanswered;
	// 0 when nothing answered.
	int32 HttpStatus = 0;
	// The refusal word when Refused, or why a zone-channel answer could not be read.
	FString Detail;
	// The zone channel's id as the service gave it; for a join or leave, the
	// channel asked about.
	FString ChannelId;
	// The service created the zone channel on this call.
	bool bCreated = false;
};

struct FVandrelChannelListAnswer
{
	EVandrelSocialOutcome Outcome = EVandrelSocialOutcome::Unanswered;
	int32 HttpStatus = 0;
	FString Detail;
	TArray<FVandrelChatChannel> Channels;
};

struct FVandrelChatHistoryAnswer
{
	EVandrelSocialOutcome Outcome = EVandrelSocialOutcome::Unanswered;
	int32 HttpStatus = 0;
	FString Detail;
	// The body's channel_id, or the channel asked about when it names none.
	FString ChannelId;
	// In the body's order.
	TArray<FVandrelChatMessage> Messages;
};

// A posted line.
struct FVandrelChatPostAnswer
{
	EVandrelSocialOutcome Outcome = EVandrelSocialOutcome::Unanswered;
	int32 HttpStatus = 0;
	FString MessageId;
	FString ChannelId;
	// The character ids the line was delivered to.
	TArray<FString> Recipients;
	// The service had already recorded a line under this key.
	bool bReplayed = false;
	// The answer belongs to the second delivery.
	bool bRetried = false;
	// The service's refusal word; "unanswered" whenever the answer carried no
	// ruling word; empty for a line read cleanly.
	FString Reason;
	// Read from a refusal.
	FVandrelChatRefusalDetails Details;
};

// The completions of the social client, one signature per answer record.
template <typename AnswerType> using FVandrelSocialCallback = TDelegate<void(const AnswerType&)>;
