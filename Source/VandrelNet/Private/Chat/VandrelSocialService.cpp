/*
 * Builds the condensed JSON bodies of chat requests and turns the answers' status and text into
 * typed results; it sends nothing and keeps no state between calls. ReadPostAnswer settles a
 * posted line's outcome and hands the body of a status other than 200 or 201 to ReadRefusal, which
 * counts a mute's remaining time through MinutesUntil. The zone channel, channel list and history
 * readers return false for a body they can't use and then leave their outputs as they were.
 */
#include "VandrelSocialService.h"

#include "Serialization/JsonWriter.h"
#include "VandrelZoneJson.h"

#include <cmath>

namespace
{
using FCondensedWriter = TJsonWriter<TCHAR, TCondensedJsonPrintPolicy<TCHAR>>;

// The writer keeps a pointer to Out, so Out has to outlive it, and the text is complete only after
// Close.
TSharedRef<FCondensedWriter> MakeWriter(FString& Out)
{
	return TJsonWriterFactory<TCHAR, TCondensedJsonPrintPolicy<TCHAR>>::Create(&Out);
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
	// RecipientId wins when both ids are given; when both are empty the body still carries an
	// empty channel_id.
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

// PerMinute, Until and Minutes are written for their own words only, so an OutDetails used twice
// keeps the earlier values there.
FString ReadRefusal(const FString& Body, FVandrelChatRefusalDetails& OutDetails, const FDateTime& Now)
{
	const TSharedPtr<FJsonObject> Document = VandrelNet::ParseJsonObject(Body);
	const TSharedPtr<FJsonObject> DetailObject =
	    Document.IsValid() ? VandrelNet::ReadObjectField(*Document, TEXT("detail")) : nullptr;
	if (!DetailObject.IsValid())
	{
		return FString();
	}
	// Chat's counts are rounded to the nearest whole number, not cut as other answers' numbers are.
	const FJsonObject& Detail = *DetailObject;
	const FString Word = VandrelNet::ReadStringField(Detail, TEXT("reason"));
	OutDetails.Length = VandrelNet::ReadRoundedIntField(Detail, TEXT("length"), 0);
	OutDetails.Limit = VandrelNet::ReadRoundedIntField(Detail, TEXT("limit"), 0);
	OutDetails.Category = VandrelNet::ReadStringField(Detail, TEXT("category"));
	if (Word.Equals(TEXT("rate_limited"), ESearchCase::IgnoreCase))
	{
		OutDetails.PerMinute = OutDetails.Limit;
	}
	if (Word.Equals(TEXT("muted"), ESearchCase::IgnoreCase))
	{
		const FString Until = VandrelNet::ReadStringField(Detail, TEXT("until"));
		FDateTime End;
		// An end that can't be read doesn't cancel the refusal: the word is still returned, with
		// Until reset and Minutes 0. An end already past fills Until but also gives 0 minutes.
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
	// A tick is 100 ns, so 600,000,000 make a minute: 61 seconds are 610,000,000 ticks, about
	// 1.017, and round up to 2, while exactly 60 seconds stay 1.
	const float Minutes = static_cast<float>(static_cast<double>(Ticks) / 600000000.0);
	const float Whole = std::ceil(Minutes);
	// As a float the bound is 2147483648, so a value too large for an int32 is caught before the
	// cast, which would be undefined for it.
	return Whole >= 2147483647.0f ? 2147483647 : static_cast<int32>(Whole);
}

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
		const TSharedPtr<FJsonObject> Document = VandrelNet::ParseJsonObject(Body);
		const TArray<TSharedPtr<FJsonValue>>* Recipients =
		    Document.IsValid() ? VandrelNet::ReadArrayField(*Document, TEXT("recipients")) : nullptr;
		// A 200 without a recipients array doesn't count as recorded, though HttpStatus keeps the
		// 200; an empty array does count, with nobody listed.
		if (Recipients == nullptr)
		{
			Answer.Reason = TEXT("unanswered");
			return Answer;
		}
		Answer.Outcome = EVandrelSocialOutcome::Recorded;
		Answer.MessageId = VandrelNet::ReadStringField(*Document, TEXT("id"));
		Answer.ChannelId = VandrelNet::ReadStringField(*Document, TEXT("channel_id"));
		Answer.bReplayed = VandrelNet::ReadBoolField(*Document, TEXT("replayed"), false);
		for (const TSharedPtr<FJsonValue>& Recipient : *Recipients)
		{
			FString Id;
			// TryGetString also converts numbers, so the type is checked first; an unusable
			// element is skipped without failing the answer.
			if (Recipient.IsValid() && Recipient->Type == EJson::String && Recipient->TryGetString(Id) &&
			    !Id.IsEmpty())
			{
				Answer.Recipients.Add(Id);
			}
		}
		return Answer;
	}
	// Details are filled here from any object detail, even when the status then keeps the word
	// from being used.
	const FString Word = ReadRefusal(Body, Answer.Details, Now);
	const bool bRulingStatus =
	    Status == 400 || Status == 403 || Status == 404 || Status == 409 || Status == 429;
	if (!Word.IsEmpty() && bRulingStatus)
	{
		Answer.Outcome = EVandrelSocialOutcome::Refused;
		Answer.Reason = Word;
		return Answer;
	}
	// Reached without a usable word. A 429 is refused above when it has a word but falls to the
	// default as unanswered when it has none; 401 and 422 are refused whatever the body says.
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
	const TSharedPtr<FJsonObject> Document = VandrelNet::ParseJsonObject(Body);
	if (!Document.IsValid())
	{
		return false;
	}
	const FString Id = VandrelNet::ReadStringField(*Document, TEXT("id"));
	// An id alone isn't enough: a channel of another kind is rejected before either output is
	// written.
	if (Id.IsEmpty() ||
	    !VandrelNet::ReadStringField(*Document, TEXT("kind")).Equals(TEXT("zone"), ESearchCase::IgnoreCase))
	{
		return false;
	}
	OutChannelId = Id;
	bOutCreated = VandrelNet::ReadBoolField(*Document, TEXT("created"), false);
	return true;
}

bool ReadChannels(const FString& Body, TArray<FVandrelChatChannel>& OutChannels)
{
	const TSharedPtr<FJsonObject> Document = VandrelNet::ParseJsonObject(Body);
	const TArray<TSharedPtr<FJsonValue>>* Elements =
	    Document.IsValid() ? VandrelNet::ReadArrayField(*Document, TEXT("channels")) : nullptr;
	if (Elements == nullptr)
	{
		return false;
	}
	// Collected locally and moved out at the end, so earlier contents of OutChannels are replaced,
	// not added to.
	TArray<FVandrelChatChannel> Channels;
	for (const TSharedPtr<FJsonValue>& Element : *Elements)
	{
		const TSharedPtr<FJsonObject> Row = VandrelNet::ElementAsObject(Element);
		const auto Text = [&Row](const TCHAR* Key) { return VandrelNet::ReadStringField(*Row, Key); };
		FVandrelChatChannel Channel{Text(TEXT("id")), Text(TEXT("kind")), Text(TEXT("guild_id")),
		                            Text(TEXT("name")), Text(TEXT("region_id"))};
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
	const TSharedPtr<FJsonObject> Document = VandrelNet::ParseJsonObject(Body);
	const TArray<TSharedPtr<FJsonValue>>* Elements =
	    Document.IsValid() ? VandrelNet::ReadArrayField(*Document, TEXT("messages")) : nullptr;
	if (Elements == nullptr)
	{
		return false;
	}
	TArray<FVandrelChatMessage> Messages;
	for (const TSharedPtr<FJsonValue>& Element : *Elements)
	{
		const TSharedPtr<FJsonObject> Row = VandrelNet::ElementAsObject(Element);
		const auto Text = [&Row](const TCHAR* Key) { return VandrelNet::ReadStringField(*Row, Key); };
		// The five strings are matched to the members by position, so a changed order would still
		// compile and put text in the wrong member.
		FVandrelChatMessage Message{Text(TEXT("id")), Text(TEXT("sender_id")), Text(TEXT("sender_name")),
		                            Text(TEXT("body")), Text(TEXT("sent_at"))};
		if (!Message.Id.IsEmpty())
		{
			Messages.Add(std::move(Message));
		}
	}
	// Read only once the array is known to exist, so a false return leaves OutChannelId untouched
	// too.
	OutChannelId = VandrelNet::ReadStringField(*Document, TEXT("channel_id"));
	OutMessages = std::move(Messages);
	return true;
}
} // namespace VandrelSocialService
