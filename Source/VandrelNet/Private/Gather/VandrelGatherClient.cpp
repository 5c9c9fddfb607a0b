/*
 * Sends a character's gather of an item at a node to character-service and turns the reply into
 * one outcome. Gather checks its input, posts with the sheet client's credential and allows one
 * resend; the reply comes back through HandleGatherAnswer, which has ReadGatherAnswer sort it into
 * a grant, a ruled refusal or an unanswered outcome before the completion runs. The static readers
 * and body builder use no client state, so they can be called without a client.
 */
#include "VandrelGatherClient.h"

#include "Serialization/JsonWriter.h"
#include "UObject/ClassBuilder.h"
#include "UObject/WeakObjectPtr.h"
#include "VandrelNetLog.h"
#include "VandrelProducedRow.h"
#include "VandrelZoneAnswerRead.h"
#include "VandrelZoneJson.h"

IMPLEMENT_VANDREL_CLASS(UVandrelGatherClient, VandrelNet)
{
	Class.ConfigFile(TEXT("Game"))
	    .Config(TEXT("RequestTimeoutSeconds"), &UVandrelGatherClient::RequestTimeoutSeconds);
}

namespace
{
const FVandrelNotSentWording NotSent{nullptr, VandrelNotSent::NoSheetClientForCharacterCredential,
                                     VandrelNotSent::NoCharacterServiceToken,
                                     VandrelNotSent::NoCharacterServiceAddress,
                                     TEXT("no cause this class can see -- Gather and DescribeWhyNotSent "
                                          "disagree, which is a bug in VandrelGatherClient")};

// The reason for every outcome that settles nothing: no reply, a 200 or 201 with an unreadable
// body, or a status without a ruling. HandleGatherAnswer logs on exactly this reason, so a service
// word spelled the same would be logged as well.
const FName Unanswered(TEXT("unanswered"));

struct FRefusal
{
	const TCHAR* Word;
	const TCHAR* Sentence;
};

// Words missing from this table still reach the player, spelled out by DescribeServiceRefusal.
const FRefusal Refusals[] = {
    {TEXT("bag_full"), TEXT("Your inventory is full.")},
    {TEXT("item_unpublished"), TEXT("This item has been withdrawn from the world.")},
    {TEXT("no_such_character"), TEXT("character-service has no such character.")},
};

// A grant: an object with a non-empty item id and a quantity of at least one.
bool ReadGrant(const FJsonObject* Document, bool bReplayedByHeader, FVandrelGatherOutcome& Out)
{
	FString Item;
	int64 Units = 0;
	// All checks come before the first write to Out, so a failed read leaves it as it was. A
	// quantity of 0 fails like a missing one.
	if (Document == nullptr ||
	    !VandrelNet::ReadNonEmptyTextField(*Document, TEXT("item_id"), Item, EVandrelJsonText::StringOnly) ||
	    !VandrelNet::ReadInt64Field(*Document, TEXT("quantity"), Units) || Units < 1)
	{
		return false;
	}
	Out.bGranted = true;
	Out.ItemId = FName(Item);
	Out.Quantity = Units;
	// The mutation id is optional: its read result is ignored, and a grant without one still
	// counts.
	Out.MutationId = 0;
	VandrelNet::ReadInt64Field(*Document, TEXT("mutation_id"), Out.MutationId);
	// Either the header or the body can mark a replay; one of them is enough.
	Out.bReplayed = bReplayedByHeader || VandrelNet::ReadBoolField(*Document, TEXT("replayed"), false);
	Out.Produced =
	    VandrelNet::ReadProducedRows(*Document, TEXT("produced"), EVandrelProducedRead::StringsOnly);
	return true;
}
} // namespace

const TCHAR* UVandrelGatherClient::GetStartLine() const
{
	// This is a format string with one %.1f, so whoever prints it must pass the timeout as a
	// floating-point value.
	return TEXT("gather: the gather client is up; it gathers with the sheet client's character token, "
	            "timeout %.1f s");
}

FString UVandrelGatherClient::DescribeWhyNotSent() const
{
	return DescribeWhyNotSentWith(NotSent, nullptr);
}

FString UVandrelGatherClient::BuildGatherBody(FName ItemId, FName NodeId)
{
	FString Body;
	const auto Writer = TJsonWriterFactory<TCHAR, TCondensedJsonPrintPolicy<TCHAR>>::Create(&Body);
	Writer->WriteObjectStart();
	Writer->WriteValue(TEXT("item_id"), VandrelNet::NameText(ItemId));
	Writer->WriteValue(TEXT("node"), VandrelNet::NameText(NodeId));
	Writer->WriteObjectEnd();
	// The string writer hands its text to Body on Close, so Body must not be read before this.
	// Item iron_ore at node vein_3 gives {"item_id":"iron_ore","node":"vein_3"}.
	Writer->Close();
	return Body;
}

FString UVandrelGatherClient::DescribeServiceRefusal(const FString& Word)
{
	if (Word.IsEmpty())
	{
		return TEXT("character-service refused without a reason.");
	}
	for (const FRefusal& Refusal : Refusals)
	{
		// Case is ignored, so BAG_FULL finds the bag_full sentence. An unlisted word such as
		// node_empty falls through the loop and is shown as "node empty".
		if (Word.Equals(Refusal.Word, ESearchCase::IgnoreCase))
		{
			return Refusal.Sentence;
		}
	}
	FString Shown = Word;
	Shown.ReplaceCharInline(TEXT('_'), TEXT(' '));
	return Shown;
}

void UVandrelGatherClient::ReadGatherAnswer(bool bAnswered, int32 Status, const FString& Body,
                                            bool bReplayedByHeader, FVandrelGatherOutcome& OutOutcome)
{
	// Starts from a blank outcome, so a struct used before carries nothing over.
	OutOutcome = FVandrelGatherOutcome();
	OutOutcome.HttpStatus = bAnswered ? Status : 0;
	if (!bAnswered)
	{
		OutOutcome.Reason = Unanswered;
		OutOutcome.Sentence = VandrelZoneAnswerRead::NoAnswerTwice;
		return;
	}
	// Parsed before the status is looked at, since grants and rulings both read it. The pointer
	// may be null for a bad body, and ReadGrant tests for that.
	const TSharedPtr<FJsonObject> Document = VandrelNet::ParseJsonObject(Body);
	if (Status == 200 || Status == 201)
	{
		if (!ReadGrant(Document.Get(), bReplayedByHeader, OutOutcome))
		{
			// A success status with an unreadable body is not treated as a refusal: the service
			// may have granted the item, so the outcome stays unanswered but keeps its HTTP
			// status.
			OutOutcome = FVandrelGatherOutcome();
			OutOutcome.HttpStatus = Status;
			OutOutcome.Reason = Unanswered;
			OutOutcome.Sentence =
			    FString::Printf(TEXT("character-service answered HTTP %d and the body is not a "
			                         "gather this zone can read; the bag is re-read"),
			                    Status);
		}
		return;
	}
	FString Word;
	TSharedPtr<FJsonObject> Detail;
	if (VandrelNet::ReadRuling(Status, Document.Get(), Word, Detail))
	{
		OutOutcome.Reason = FName(Word);
		OutOutcome.Sentence = DescribeServiceRefusal(Word);
		return;
	}
	OutOutcome.Reason = Unanswered;
	OutOutcome.Sentence = VandrelZoneAnswerRead::UndecidedStatusSentence(Status, TEXT("a gather"));
}

bool UVandrelGatherClient::Gather(const FString& CharacterId, FName ItemId, FName NodeId,
                                  const FString& IdempotencyKey, FVandrelGatherOutcomeDelegate Completion)
{
	// On this early false nothing is sent and Completion is dropped without being run, so the
	// caller must handle the false itself.
	if (IdempotencyKey.IsEmpty() || CharacterId.IsEmpty() || ItemId.IsNone() || NodeId.IsNone() ||
	    !HasCharacterCredential())
	{
		return false;
	}
	const FVandrelRoute Route = FVandrelRoute(TEXT("/characters/")).Id(CharacterId).Then(TEXT("/gather"));
	FVandrelZoneRequest Request =
	    FVandrelZoneRequest::Post(GetCharacterServiceAddress(), Route, BuildGatherBody(ItemId, NodeId),
	                              GetBearerAsHeld(), RequestTimeoutSeconds);
	// The key travels with the request, and the resend goes out under the same one, so that a
	// repeat can be recognised as the same gather.
	Request.IdempotencyKey = IdempotencyKey;

	// The reply can arrive after this object is destroyed. The weak pointer then yields null and
	// Completion is not run.
	const TWeakObjectPtr<UVandrelGatherClient> Weak(this);
	const bool bStarted = VandrelZoneRequest::StartWithOneResend(
	    this, Request,
	    FString::Printf(
	        TEXT("gather: character-service did not answer the gather of %s at %s for %s; retrying "
	             "once under the same key"),
	        *ItemId.ToString(), *NodeId.ToString(), *CharacterId),
	    [Weak, CharacterId, ItemId, NodeId, Completion](const FVandrelZoneAnswer& Answer)
	    {
		    if (const UVandrelGatherClient* Client = Weak.Get())
		    {
			    Client->HandleGatherAnswer(CharacterId, ItemId, NodeId, Completion, Answer);
		    }
	    },
	    RefreshForResend(Route));
	// Counts gathers that started; a resend of the same gather adds nothing.
	if (NoteSendStarted(bStarted))
	{
		++GathersSent;
	}
	return bStarted;
}

void UVandrelGatherClient::HandleGatherAnswer(const FString& CharacterId, FName ItemId, FName NodeId,
                                              const FVandrelGatherOutcomeDelegate& Completion,
                                              const FVandrelZoneAnswer& Answer) const
{
	FVandrelGatherOutcome Outcome;
	ReadGatherAnswer(Answer.bAnswered, Answer.HttpStatus, Answer.Body, Answer.bReplayed, Outcome);
	Outcome.bRetried = Answer.bRetried;
	// Ruled refusals such as bag_full are ordinary play and pass without a warning here.
	if (!Outcome.bGranted && Outcome.Reason == Unanswered)
	{
		UE_LOG(LogVandrelNet, Warning, TEXT("gather: the gather of %s at %s for %s answered HTTP %d -- %s"),
		       *ItemId.ToString(), *NodeId.ToString(), *CharacterId, Outcome.HttpStatus, *Outcome.Sentence);
	}
	Completion.ExecuteIfBound(Outcome);
}
