#pragma once

// The chat rules the client and the zone share: how a typed line becomes an
// intent, when a chat request is well formed, the channel and outcome names the
// zone counts by, the refusal words of the zone and of social-service, and the
// sentence a player reads for each refusal. Nothing here keeps state; lengths
// are UTF-16 units (the string's Len), not characters.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "UObject/NameTypes.h"
#include "VandrelChatParse.h"
#include "VandrelChatRecords.h"
#include "VandrelChatRefusalDetails.h"

#include <utility>

namespace VandrelChat
{
// The longest text of a request: social-service's ceiling for a message body.
constexpr int32 MaxRequestTextUnits = 2048;
// The longest target of a request: the longest character name.
constexpr int32 MaxTargetUnits = 24;
// What the chat box lets a player type: the service's policy limit for a line.
constexpr int32 MaxTypedUnits = 512;
// Lines a client keeps, and lines the zone keeps per seat.
constexpr int32 ClientLinesKept = 200;
constexpr int32 ZoneLinesKeptPerSeat = 50;

// Reads a typed line: trimmed, a line without a leading "/" is a zone line, and
// a slash word picks the intent ("/g", "/w", "/gm", "/report", any other word is
// Unknown). "/gm" keeps the whole trimmed line as its text.
FVandrelChatParse ParseLine(const FString& Line);

// The channel is zone, guild or whisper; the text has 1 to 2048 units (not
// trimmed here); the target has at most 24 units. An empty target passes on any
// channel: whether the named character is present is the zone's judgement.
bool IsRequestWellFormed(const FVandrelChatRequest& Request);

// True for zone, guild and whisper. system is the zone's own voice; nobody
// speaks on it.
bool IsSpeakableChannel(FName Channel);

// Fresh lists on every call, in a fixed order callers may rely on.
TArray<FName> ChannelNames();   // zone, guild, whisper, system
TArray<FName> OutcomeLabels();  // relayed, refused, muted, too_fast, not_sent, unanswered
TArray<FName> ZoneReasons();    // the zone's 13 words
TArray<FName> ServiceReasons(); // social-service's 13 words

// muted, too_fast, not_sent and unanswered are their own outcomes; every other
// word, None included, counts as refused. A relayed line is counted by its
// caller without asking.
FName OutcomeForReason(FName Reason);

// The player's sentence for a refusal word of either list. A word this build
// does not know is shown as it came; None reads as a refusal without a reason;
// empty gives the empty sentence (nothing is shown).
FString RefusalText(FName Reason, const FVandrelChatRefusalDetails& Details);

// Appends Line at the end; with a cap above 0, drops the oldest lines from the
// front until no more than Cap remain. A cap of 0 or less keeps every line.
template <typename ElementType> void AppendCapped(TArray<ElementType>& Lines, ElementType Line, int32 Cap)
{
	Lines.Add(std::move(Line));
	if (Cap > 0 && Lines.Num() > Cap)
	{
		Lines.RemoveAt(0, Lines.Num() - Cap, false);
	}
}
} // namespace VandrelChat
