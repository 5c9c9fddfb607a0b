/*
 * Translates between social-service's JSON and the chat structs: it writes request bodies and
 * reads the answers to a post, a zone channel, a channel list and a history. A missing or mistyped
 * member reads as empty, 0 or false, while a document without its central member is turned down as
 * a whole. ReadPostAnswer is the one reader that also weighs the HTTP status, and it takes a
 * refusal's word and figures from ReadRefusal. The current time comes in as Now, so results depend
 * on the arguments alone.
 */
#include "VandrelSocialService.h"

#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "Serialization/JsonWriter.h"

#include <cmath>

namespace
{
using FCondensedWriter = TJsonWriter<TCHAR, TCondensedJsonPrintPolicy<TCHAR>>;

// The writer keeps a pointer to Out, so Out must outlive it and is complete only after Close.
TSharedRef<FCondensedWriter> MakeWriter(FString& Out)
{
	return TJsonWriterFactory<TCHAR, TCondensedJsonPrintPolicy<TCHAR>>::Create(&Out);
}

// A member as text: a string, or a number or boolean as its text; empty when
// missing, null or of another kind.
FString ReadText(const FJsonObject& Object, const TCHAR* Name)
{
	FString Text;
	const TSharedPtr<FJsonValue> Value = Object.TryGetField(Name);
	if (!Value.IsValid() || !Value->TryGetString(Text))
	{
		return FString();
	}
	return Text;
}

// True only for a JSON true: the string "true" and the number 1 both read as false.
bool ReadFlag(const FJsonObject& Object, const TCHAR* Name)
{
	const TSharedPtr<FJsonValue> Value = Object.TryGetField(Name);
	bool bFlag = false;
	return Value.IsValid() && Value->Type == EJson::Boolean && Value->TryGetBool(bFlag) && bFlag;
}

// A number rounded to the nearest whole number; 0 when missing or not a number.
int32 ReadRounded(const FJsonObject& Object, const TCHAR* Name)
{
	const TSharedPtr<FJsonValue> Value = Object.TryGetField(Name);
	int32 Number = 0;
	// The type is tested first because a JSON string can convert to a number too; "12" in quotes
	// reads as 0 here.
	if (!Value.IsValid() || Value->Type != EJson::Number || !Value->TryGetNumber(Number))
	{
		return 0;
	}
	return Number;
}

// The array belongs to the parsed document, so the pointer is valid only while the caller holds
// that document. An empty array gives a valid pointer; null means missing or not an array.
const TArray<TSharedPtr<FJsonValue>>* ReadArray(const FJsonObject& Object, const TCHAR* Name)
{
	const TSharedPtr<FJsonValue> Value = Object.TryGetField(Name);
	const TArray<TSharedPtr<FJsonValue>>* Array = nullptr;
	if (!Value.IsValid() || Value->Type != EJson::Array || !Value->TryGetArray(Array))
	{
		return nullptr;
	}
	return Array;
}

// An element that is not an object reads as an object without members.
const FJsonObject& AsRow(const TSharedPtr<FJsonValue>& Element)
{
	// Static, so that the returned reference stays valid after the call.
	static const FJsonObject Empty;
	if (Element.IsValid() && Element->Type == EJson::Object && Element->AsObject().IsValid())
	{
		return *Element->AsObject();
	}
	return Empty;
}
} // namespace

namespace VandrelSocialService
{
const TCHAR* OperationLabel(EVandrelSocialOperation Operation)
{
	switch (Operation)
	{
	case EVandrelSocialOperation::ZoneChannel:
		return TEXT("zone_channel");
	case EVandrelSocialOperation::Join:
		return TEXT("join");
	case EVandrelSocialOperation::Leave:
		return TEXT("leave");
	case EVandrelSocialOperation::Channels:
		return TEXT("channels");
	case EVandrelSocialOperation::History:
		return TEXT("history");
	case EVandrelSocialOperation::Post:
		return TEXT("post");
	}
	return TEXT("");
}

FString WriteMessageBody(const FString& SenderId, const FString& ChannelId, const FString& RecipientId,
                         const FString& Body)
{
	FString Text;
	const TSharedRef<FCondensedWriter> Writer = MakeWriter(Text);
	Writer->WriteObjectStart();
	Writer->WriteValue(TEXT("sender_id"), SenderId);
	// Exactly one target is written. A given recipient wins and ChannelId is then left out; with
	// both empty, channel_id goes out as an empty string.
	if (!RecipientId.IsEmpty())
	{
		Writer->WriteValue(TEXT("recipient_id"), RecipientId);
	}
	else
	{
		Writer->WriteValue(TEXT("channel_id"), ChannelId);
	}
	Writer->WriteValue(TEXT("body"), Body);
	Writer->WriteObjectEnd();
	Writer->Close();
	return Text;
}

FString WriteCharacterIdBody(const FString& CharacterId)
{
	FString Text;
	const TSharedRef<FCondensedWriter> Writer = MakeWriter(Text);
	Writer->WriteObjectStart();
	Writer->WriteValue(TEXT("character_id"), CharacterId);
	Writer->WriteObjectEnd();
	Writer->Close();
	return Text;
}

// Null for text that is not JSON and for JSON whose top level is not an object, such as a bare
// array.
TSharedPtr<FJsonObject> ParseObject(const FString& Body)
{
	TSharedPtr<FJsonObject> Object;
	if (!FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Body), Object))
	{
		return nullptr;
	}
	return Object;
}

// Expects {"detail": {"reason": "...", ...}} and returns the reason, or an empty string without
// touching OutDetails when there is no detail object. With a detail but no reason the figures are
// still filled in, so a caller must go by the returned word.
FString ReadRefusal(const FString& Body, FVandrelChatRefusalDetails& OutDetails, const FDateTime& Now)
{
	const TSharedPtr<FJsonObject> Document = ParseObject(Body);
	if (!Document.IsValid())
	{
		return FString();
	}
	const TSharedPtr<FJsonValue> DetailField = Document->TryGetField(TEXT("detail"));
	if (!DetailField.IsValid() || DetailField->Type != EJson::Object || !DetailField->AsObject().IsValid())
	{
		return FString();
	}
	const FJsonObject& Detail = *DetailField->AsObject();
	const FString Word = ReadText(Detail, TEXT("reason"));
	OutDetails.Length = ReadRounded(Detail, TEXT("length"));
	OutDetails.Limit = ReadRounded(Detail, TEXT("limit"));
	OutDetails.Category = ReadText(Detail, TEXT("category"));
	if (Word.Equals(TEXT("rate_limited"), ESearchCase::IgnoreCase))
	{
		// For this word the limit is a rate: "limit": 10 gives both Limit and PerMinute the value
		// 10.
		OutDetails.PerMinute = OutDetails.Limit;
	}
	if (Word.Equals(TEXT("muted"), ESearchCase::IgnoreCase))
	{
		const FString Until = ReadText(Detail, TEXT("until"));
		FDateTime End;
		// Until and Minutes are set or cleared as a pair, so an unreadable instant leaves no end
		// time beside a count of 0.
		if (!Until.IsEmpty() && FDateTime::ParseIso8601(*Until, End))
		{
			OutDetails.Until = End;
			OutDetails.Minutes = MinutesUntil(Until, Now);
		}
		else
		{
			OutDetails.Until = FDateTime();
			OutDetails.Minutes = 0;
		}
	}
	return Word;
}

int32 MinutesUntil(const FString& Instant, const FDateTime& Now)
{
	FDateTime End;
	if (Instant.IsEmpty() || !FDateTime::ParseIso8601(*Instant, End))
	{
		return 0;
	}
	const int64 Ticks = End.GetTicks() - Now.GetTicks();
	if (Ticks <= 0)
	{
		return 0;
	}
	// A tick is 100 nanoseconds, so a minute has 600000000. Narrowing to float before the ceiling
	// drops a tiny excess: 60 minutes and one tick give 60, not 61.
	const float Minutes = static_cast<float>(static_cast<double>(Ticks) / 600000000.0);
	const float Whole = std::ceil(Minutes);
	// As a float this bound is 2147483648, so the test catches every value that the cast to int32
	// could not hold.
	return Whole >= 2147483647.0f ? 2147483647 : static_cast<int32>(Whole);
}

// Sorts an answer in steps: nobody answered, a 200 or 201 with a document, a refusal with a word,
// and last the bare status. For example, a 429 with the reason "rate_limited" is Refused with that
// word, while a 429 without one is Unanswered.
FVandrelChatPostAnswer ReadPostAnswer(bool bAnswered, int32 Status, const FString& Body, const FDateTime& Now)
{
	FVandrelChatPostAnswer Answer;
	Answer.HttpStatus = bAnswered ? Status : 0;
	if (!bAnswered)
	{
		Answer.Reason = TEXT("unanswered");
		return Answer;
	}
	if (Status == 200 || Status == 201)
	{
		const TSharedPtr<FJsonObject> Document = ParseObject(Body);
		const TArray<TSharedPtr<FJsonValue>>* Recipients =
		    Document.IsValid() ? ReadArray(*Document, TEXT("recipients")) : nullptr;
		// A success status alone is not enough: without a recipients array the line is not
		// reported as recorded. An empty array does count, and leaves Recipients empty.
		if (Recipients == nullptr)
		{
			Answer.Reason = TEXT("unanswered");
			return Answer;
		}
		Answer.Outcome = EVandrelSocialOutcome::Recorded;
		Answer.MessageId = ReadText(*Document, TEXT("id"));
		Answer.ChannelId = ReadText(*Document, TEXT("channel_id"));
		Answer.bReplayed = ReadFlag(*Document, TEXT("replayed"));
		for (const TSharedPtr<FJsonValue>& Recipient : *Recipients)
		{
			FString Id;
			// An element that is not a non-empty string is skipped and does not spoil the rest of
			// the answer.
			if (Recipient.IsValid() && Recipient->Type == EJson::String && Recipient->TryGetString(Id) &&
			    !Id.IsEmpty())
			{
				Answer.Recipients.Add(Id);
			}
		}
		return Answer;
	}
	const FString Word = ReadRefusal(Body, Answer.Details, Now);
	const bool bRulingStatus =
	    Status == 400 || Status == 403 || Status == 404 || Status == 409 || Status == 429;
	// Both are needed. A 500 that carries a reason falls through and its word is dropped, though
	// Answer.Details keeps the figures read with it.
	if (!Word.IsEmpty() && bRulingStatus)
	{
		Answer.Outcome = EVandrelSocialOutcome::Refused;
		Answer.Reason = Word;
		return Answer;
	}
	// Reason is the same for each status from here on, so Outcome tells them apart: a bare 404 is
	// Refused, a 503 is Unanswered.
	Answer.Reason = TEXT("unanswered");
	switch (Status)
	{
	case 204:
		Answer.Outcome = EVandrelSocialOutcome::Recorded;
		break;
	case 400:
	case 401:
	case 403:
	case 404:
	case 409:
	case 422:
		Answer.Outcome = EVandrelSocialOutcome::Refused;
		break;
	default:
		Answer.Outcome = EVandrelSocialOutcome::Unanswered;
		break;
	}
	return Answer;
}

bool ReadZoneChannel(const FString& Body, FString& OutChannelId, bool& bOutCreated)
{
	const TSharedPtr<FJsonObject> Document = ParseObject(Body);
	if (!Document.IsValid())
	{
		return false;
	}
	const FString Id = ReadText(*Document, TEXT("id"));
	// A channel of another kind is turned down even with a valid id, so it cannot be taken for the
	// zone's channel. Both outputs are written only after this check.
	if (Id.IsEmpty() || !ReadText(*Document, TEXT("kind")).Equals(TEXT("zone"), ESearchCase::IgnoreCase))
	{
		return false;
	}
	OutChannelId = Id;
	bOutCreated = ReadFlag(*Document, TEXT("created"));
	return true;
}

bool ReadChannels(const FString& Body, TArray<FVandrelChatChannel>& OutChannels)
{
	const TSharedPtr<FJsonObject> Document = ParseObject(Body);
	const TArray<TSharedPtr<FJsonValue>>* Elements =
	    Document.IsValid() ? ReadArray(*Document, TEXT("channels")) : nullptr;
	if (Elements == nullptr)
	{
		return false;
	}
	// Built aside and moved out at the end, so a false return leaves OutChannels as it was.
	TArray<FVandrelChatChannel> Channels;
	for (const TSharedPtr<FJsonValue>& Element : *Elements)
	{
		const FJsonObject& Row = AsRow(Element);
		// The values are matched to the fields by position, and each is an FString, so the
		// compiler would not notice two of them swapped.
		FVandrelChatChannel Channel{ReadText(Row, TEXT("id")), ReadText(Row, TEXT("kind")),
		                            ReadText(Row, TEXT("guild_id")), ReadText(Row, TEXT("name")),
		                            ReadText(Row, TEXT("region_id"))};
		// Drops a row without an id, which includes an element that is not an object, since AsRow
		// gives it no members.
		if (!Channel.Id.IsEmpty())
		{
			Channels.Add(std::move(Channel));
		}
	}
	OutChannels = std::move(Channels);
	return true;
}

bool ReadMessages(const FString& Body, FString& OutChannelId, TArray<FVandrelChatMessage>& OutMessages)
{
	const TSharedPtr<FJsonObject> Document = ParseObject(Body);
	const TArray<TSharedPtr<FJsonValue>>* Elements =
	    Document.IsValid() ? ReadArray(*Document, TEXT("messages")) : nullptr;
	if (Elements == nullptr)
	{
		return false;
	}
	TArray<FVandrelChatMessage> Messages;
	for (const TSharedPtr<FJsonValue>& Element : *Elements)
	{
		const FJsonObject& Row = AsRow(Element);
		FVandrelChatMessage Message{ReadText(Row, TEXT("id")), ReadText(Row, TEXT("sender_id")),
		                            ReadText(Row, TEXT("sender_name")), ReadText(Row, TEXT("body")),
		                            ReadText(Row, TEXT("sent_at"))};
		if (!Message.Id.IsEmpty())
		{
			Messages.Add(std::move(Message));
		}
	}
	// Read only once the messages array is found, so a false return changes neither output. A
	// missing channel_id is no failure and gives an empty string.
	OutChannelId = ReadText(*Document, TEXT("channel_id"));
	OutMessages = std::move(Messages);
	return true;
}
} // namespace VandrelSocialService
