#pragma once

// The bodies the zone writes to social-service for chat and the readers of its
// answers. Pure apart from the clock a refusal's mute is measured against.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Dom/JsonObject.h"
#include "Misc/DateTime.h"
#include "Templates/SharedPointer.h"
#include "VandrelChatRefusalDetails.h"
#include "VandrelSocialAnswers.h"

namespace VandrelSocialService
{
// "zone_channel", "join", "leave", "channels", "history", "post".
const TCHAR* OperationLabel(EVandrelSocialOperation Operation);

// {"sender_id", then "recipient_id" when RecipientId is given and otherwise
// "channel_id", then "body"}: a whisper names no channel and a channel line
// no recipient.
FString WriteMessageBody(const FString& SenderId, const FString& ChannelId, const FString& RecipientId,
                         const FString& Body);
// {"character_id": CharacterId}, the body of a channel join.
FString WriteCharacterIdBody(const FString& CharacterId);

// The refusal word of a body whose "detail" is an object, with the values its
// sentence needs in OutDetails (a mute's minutes counted from Now); an empty
// word, and OutDetails left alone, for any other body (a "detail" that is a
// text or a list carries no word).
FString ReadRefusal(const FString& Body, FVandrelChatRefusalDetails& OutDetails,
                    const FDateTime& Now = FDateTime::UtcNow());

// Whole minutes from Now to the ISO 8601 instant Instant, rounded up; 0 for an
// empty, unreadable or past instant.
int32 MinutesUntil(const FString& Instant, const FDateTime& Now);

// A posted line's answer (bRetried is the caller's to set).
FVandrelChatPostAnswer ReadPostAnswer(bool bAnswered, int32 Status, const FString& Body,
                                      const FDateTime& Now = FDateTime::UtcNow());

// The service's ZoneChannelOut: a non-empty "id" and a "kind" of zone (any
// case) give OutChannelId and bOutCreated ("created", false when missing).
bool ReadZoneChannel(const FString& Body, FString& OutChannelId, bool& bOutCreated);
// A character's channels: the "channels" array; an element without an id is skipped.
bool ReadChannels(const FString& Body, TArray<FVandrelChatChannel>& OutChannels);
// A channel's history: the "messages" array in its order (an element without
// an id is skipped) and "channel_id" (empty when the body names none).
bool ReadMessages(const FString& Body, FString& OutChannelId, TArray<FVandrelChatMessage>& OutMessages);
} // namespace VandrelSocialService
