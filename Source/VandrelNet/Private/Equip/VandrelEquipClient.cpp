/*
 * Sends wear, take-off and equipment requests to the character service and turns each answer into
 * an outcome for the caller. The public calls check their arguments and the credential, then a
 * send method builds the request and lets it be resent once. The answer arrives in a lambda, which
 * parses it and runs the completion. Parsing needs only the status, the body and the owner's id,
 * so it holds no client state. An outcome keeps a refusal by the service apart from an answer that
 * leaves the result of the write unknown.
 */
#include "VandrelEquipClient.h"

#include "Serialization/JsonWriter.h"
#include "UObject/ClassBuilder.h"
#include "UObject/WeakObjectPtr.h"
#include "VandrelContentRead.h"
#include "VandrelNetLog.h"
#include "VandrelZoneAnswerRead.h"
#include "VandrelZoneJson.h"

#include <cmath>

IMPLEMENT_VANDREL_CLASS(UVandrelEquipClient, VandrelNet) {}

namespace
{
// The entries are positional, so their order has to match the struct's fields.
const FVandrelNotSentWording NotSent{nullptr, VandrelNotSent::NoSheetClientForCharacterCredential,
                                     VandrelNotSent::NoCharacterServiceToken,
                                     VandrelNotSent::NoCharacterServiceAddress,
                                     TEXT("no cause this class can see -- a send and DescribeWhyNotSent "
                                          "disagree, which is a bug in VandrelEquipClient")};

// The reason for a write whose result is not known: no answer came, a 200 could not be read, or
// the status carried no ruling.
const FName Unanswered(TEXT("unanswered"));
const TCHAR* const AboutEquipment = TEXT("equipment");

// A null SlotPosition leaves the key out, while 0 is a real position and is written:
// {"instance_id":"a1","slot_position":0} for a wear, {"instance_id":"a1"} for a take-off.
FString Condensed(const FString& InstanceId, const int32* SlotPosition)
{
	FString Body;
	const auto Writer = TJsonWriterFactory<TCHAR, TCondensedJsonPrintPolicy<TCHAR>>::Create(&Body);
	Writer->WriteObjectStart();
	Writer->WriteValue(TEXT("instance_id"), InstanceId);
	if (SlotPosition != nullptr)
	{
		Writer->WriteValue(TEXT("slot_position"), *SlotPosition);
	}
	Writer->WriteObjectEnd();
	Writer->Close();
	return Body;
}

// A worn row, or false when it names no instance, item or slot.
bool ReadWorn(const FJsonObject& Row, const FString& OwnerId, FVandrelWornItem& Out)
{
	Out.InstanceId = VandrelNet::ReadStringField(Row, TEXT("instance_id"));
	Out.ItemId = VandrelNet::ReadNameField(Row, TEXT("item_id"));
	Out.SlotId = VandrelNet::ReadNameField(Row, TEXT("slot_id"));
	// Out is already partly filled when this fails, so the caller has to drop it on false.
	if (Out.InstanceId.IsEmpty() || Out.ItemId.IsNone() || Out.SlotId.IsNone())
	{
		return false;
	}
	Out.SlotPosition = VandrelNet::ReadIntField(Row, TEXT("slot_position"), 0);
	Out.Quality = VandrelNet::ReadIntField(Row, TEXT("quality"), 0);
	// Falls back to -1, so a row without durability stays distinct from an item at 0.
	Out.Durability = VandrelNet::ReadIntField(Row, TEXT("durability"), -1);
	Out.DurabilityMax = VandrelNet::ReadIntField(Row, TEXT("durability_max"), -1);
	FString BoundTo;
	// False covers both an item bound to nobody and one bound to another character, so it must not
	// be read as "unbound".
	Out.bBoundToMe =
	    VandrelNet::ReadTextField(Row, TEXT("bound_to"), BoundTo, EVandrelJsonText::StringOnly) &&
	    BoundTo.Equals(OwnerId, ESearchCase::IgnoreCase);
	return true;
}
} // namespace

const TCHAR* UVandrelEquipClient::GetStartLine() const
{
	// This is a format string, not finished text: a new wording has to keep the one %.1f for the
	// timeout.
	return TEXT("equip: the equip client is up; it wears and reads with the sheet client's character token, "
	            "timeout %.1f s");
}

FString UVandrelEquipClient::DescribeWhyNotSent() const
{
	return DescribeWhyNotSentWith(NotSent, nullptr);
}

FString UVandrelEquipClient::WearBody(const FString& InstanceId, int32 SlotPosition)
{
	return Condensed(InstanceId, &SlotPosition);
}

FString UVandrelEquipClient::TakeOffBody(const FString& InstanceId)
{
	return Condensed(InstanceId, nullptr);
}

bool UVandrelEquipClient::Wear(const FString& CharacterId, const FString& InstanceId, int32 SlotPosition,
                               const FString& IdempotencyKey, FVandrelWearOutcomeDelegate Completion)
{
	// A false from this check means nothing was sent and Completion will not run. Position 0 is
	// accepted, negative ones are not.
	if (IdempotencyKey.IsEmpty() || CharacterId.IsEmpty() || InstanceId.IsEmpty() || SlotPosition < 0 ||
	    !HasCharacterCredential())
	{
		return false;
	}
	return SendWear(false, CharacterId, InstanceId, SlotPosition, IdempotencyKey, std::move(Completion));
}

bool UVandrelEquipClient::TakeOff(const FString& CharacterId, const FString& InstanceId,
                                  const FString& IdempotencyKey, FVandrelWearOutcomeDelegate Completion)
{
	if (IdempotencyKey.IsEmpty() || CharacterId.IsEmpty() || InstanceId.IsEmpty() ||
	    !HasCharacterCredential())
	{
		return false;
	}
	// The 0 is only a filler, since SendWear builds the take-off body without a slot position.
	return SendWear(true, CharacterId, InstanceId, 0, IdempotencyKey, std::move(Completion));
}

bool UVandrelEquipClient::ReadEquipment(const FString& CharacterId, FVandrelEquipmentReadDelegate Completion)
{
	if (CharacterId.IsEmpty() || !HasCharacterCredential())
	{
		return false;
	}
	return SendEquipmentRead(CharacterId, std::move(Completion));
}

// The shared path of both writes. bTakeOff picks the route, the body and the word used in the log,
// so character c1 goes to /characters/c1/unequip or /characters/c1/equip.
bool UVandrelEquipClient::SendWear(bool bTakeOff, const FString& CharacterId, const FString& InstanceId,
                                   int32 SlotPosition, const FString& IdempotencyKey,
                                   FVandrelWearOutcomeDelegate Completion)
{
	// Points at a string literal, so the lambda below can keep the pointer after this call has
	// returned.
	const TCHAR* const Act = bTakeOff ? TEXT("take-off") : TEXT("wear");
	const FVandrelRoute Route = FVandrelRoute(TEXT("/characters/"))
	                                .Id(CharacterId)
	                                .Then(bTakeOff ? TEXT("/unequip") : TEXT("/equip"));
	FVandrelZoneRequest Request =
	    FVandrelZoneRequest::Post(GetCharacterServiceAddress(), Route,
	                              bTakeOff ? TakeOffBody(InstanceId) : WearBody(InstanceId, SlotPosition),
	                              GetBearerAsHeld(), RequestTimeoutSeconds);
	// The resend goes out under this same key, which lets the service recognise a second arrival
	// as the same act instead of a new one.
	Request.IdempotencyKey = IdempotencyKey;

	// The answer may arrive after this object is gone. The lambda holds a weak pointer rather than
	// `this`, and then returns without running Completion, so a caller cannot count on a
	// completion once the client is destroyed.
	const TWeakObjectPtr<UVandrelEquipClient> Weak(this);
	return NoteSendStarted(VandrelZoneRequest::StartWithOneResend(
	    this, Request,
	    FString::Printf(
	        TEXT("equip: character-service did not answer the %s of %s for %s; retrying once under the "
	             "same key"),
	        Act, *InstanceId, *CharacterId),
	    [Weak, Act, CharacterId, InstanceId, Completion](const FVandrelZoneAnswer& Answer)
	    {
		    if (!Weak.IsValid())
		    {
			    return;
		    }
		    FVandrelWearOutcome Outcome =
		        ReadWearAnswer(Answer.bAnswered, Answer.HttpStatus, Answer.Body, Answer.bReplayed);
		    // ReadWearAnswer sees a single answer and knows nothing of the resend, so the flag is
		    // added afterwards.
		    Outcome.bRetried = Answer.bRetried;
		    // A refusal with a reason of its own is an ordinary result and goes to the caller
		    // unlogged; only an undecided write is worth a warning.
		    if (!Outcome.bChanged && Outcome.Reason == Unanswered)
		    {
			    UE_LOG(LogVandrelNet, Warning, TEXT("equip: the %s of %s for %s answered HTTP %d -- %s"), Act,
			           *InstanceId, *CharacterId, Outcome.HttpStatus, *Outcome.Sentence);
		    }
		    Completion.ExecuteIfBound(Outcome);
	    },
	    RefreshForResend(Route)));
}

bool UVandrelEquipClient::SendEquipmentRead(const FString& CharacterId,
                                            FVandrelEquipmentReadDelegate Completion)
{
	const FVandrelRoute Route = FVandrelRoute(TEXT("/characters/")).Id(CharacterId).Then(TEXT("/equipment"));
	// No idempotency key here: repeating a GET changes nothing.
	FVandrelZoneRequest Request = FVandrelZoneRequest::Get(GetCharacterServiceAddress(), Route,
	                                                       GetBearerAsHeld(), RequestTimeoutSeconds);

	const TWeakObjectPtr<UVandrelEquipClient> Weak(this);
	return NoteSendStarted(VandrelZoneRequest::StartWithOneResend(
	    this, Request, FString(),
	    [Weak, CharacterId, Completion](const FVandrelZoneAnswer& Answer)
	    {
		    if (!Weak.IsValid())
		    {
			    return;
		    }
		    FVandrelEquipmentRead Read;
		    // Zero stands for "no answer", so a status is never reported that the service did not
		    // send.
		    Read.HttpStatus = Answer.bAnswered ? Answer.HttpStatus : 0;
		    if (Answer.bAnswered && Answer.HttpStatus == 200)
		    {
			    Read.bRead = ReadEquipmentBody(Answer.Body, CharacterId, Read.Equipment, Read.Sentence);
		    }
		    else
		    {
			    Read.Sentence = StatusSentence(Answer.bAnswered, Answer.HttpStatus);
		    }
		    Completion.ExecuteIfBound(Read);
	    },
	    RefreshForResend(Route)));
}

FString UVandrelEquipClient::StatusSentence(bool bAnswered, int32 Status)
{
	return bAnswered ? VandrelZoneAnswerRead::UndecidedStatusSentence(Status, AboutEquipment)
	                 : FString(VandrelZoneAnswerRead::NoAnswerTwice);
}

// Tries the cases in a fixed order: no answer, a readable 200, a ruling with a reason word, and
// last any other status. The first that fits decides the outcome.
FVandrelWearOutcome UVandrelEquipClient::ReadWearAnswer(bool bAnswered, int32 Status, const FString& Body,
                                                        bool bReplayedByHeader)
{
	FVandrelWearOutcome Outcome;
	Outcome.HttpStatus = bAnswered ? Status : 0;
	if (!bAnswered)
	{
		Outcome.Reason = Unanswered;
		Outcome.Sentence = VandrelZoneAnswerRead::NoAnswerTwice;
		return Outcome;
	}
	const TSharedPtr<FJsonObject> Document = VandrelNet::ParseJsonObject(Body);
	if (Status == 200)
	{
		FString Slot;
		int64 StatsVersion = 0;
		double SlotPosition = 0.0;
		// A 200 counts as a change only when slot, stats version and position can all be read, for
		// a take-off as well as a wear. Otherwise the reason is "unanswered" and not a refusal,
		// because the service may have made the change already.
		if (!Document.IsValid() ||
		    !VandrelNet::ReadNonEmptyTextField(*Document, TEXT("slot_id"), Slot,
		                                       EVandrelJsonText::StringOnly) ||
		    !VandrelNet::ReadInt64Field(*Document, TEXT("stats_version"), StatsVersion) ||
		    !VandrelNet::ReadNumberField(*Document, TEXT("slot_position"), SlotPosition))
		{
			Outcome.Reason = Unanswered;
			Outcome.Sentence =
			    TEXT("character-service answered HTTP 200 and the body is not an equip this zone can "
			         "read");
			return Outcome;
		}
		Outcome.bChanged = true;
		Outcome.SlotId = FName(Slot);
		// The check above has shown that the field is present as a number, so the fallback does
		// not hide a missing one.
		Outcome.SlotPosition = VandrelNet::ReadIntField(*Document, TEXT("slot_position"), 0);
		Outcome.StatsVersion = StatsVersion;
		// The result is ignored on purpose: a change that displaced nothing is still a success.
		VandrelNet::ReadTextField(*Document, TEXT("displaced"), Outcome.Displaced,
		                          EVandrelJsonText::StringOnly);
		Outcome.bBound = VandrelNet::ReadBoolField(*Document, TEXT("bound"), false);
		Outcome.bReplayed = bReplayedByHeader;
		return Outcome;
	}
	FString Word;
	TSharedPtr<FJsonObject> Detail;
	if (VandrelNet::ReadRuling(Status, Document.Get(), Word, Detail))
	{
		Outcome.Reason = FName(Word);
		// Passing the current value as the fallback keeps the outcome's default when no level is
		// named. Detail is used unchecked, so ReadRuling has to set it whenever it returns true.
		Outcome.RequiredLevel = VandrelNet::ReadIntField(*Detail, TEXT("required"), Outcome.RequiredLevel);
		FString Constraint;
		// With a word w and a constraint c at status 409 this reads "character-service refused w
		// under c (HTTP 409)"; without a constraint the "under c" part drops out.
		Outcome.Sentence =
		    VandrelNet::ReadNonEmptyTextField(*Detail, TEXT("constraint"), Constraint,
		                                      EVandrelJsonText::StringOnly)
		        ? FString::Printf(TEXT("character-service refused %s under %s (HTTP %d)"), *Word, *Constraint,
		                          Status)
		        : FString::Printf(TEXT("character-service refused %s (HTTP %d)"), *Word, Status);
		return Outcome;
	}
	Outcome.Reason = Unanswered;
	Outcome.Sentence = StatusSentence(true, Status);
	return Outcome;
}

bool UVandrelEquipClient::ReadEquipmentBody(const FString& Body, const FString& OwnerId,
                                            FVandrelEquipmentSnapshot& OutEquipment, FString& OutSentence)
{
	// Cleared first and assigned again only at the end, so a failed read leaves an empty snapshot,
	// never old or half-read equipment.
	OutEquipment = FVandrelEquipmentSnapshot();
	const TSharedPtr<FJsonObject> Document = VandrelNet::ParseOwnedDocument(
	    Body, TEXT("character_id"), OwnerId, TEXT("equipment"), OutSentence, EVandrelJsonText::StringOnly);
	if (!Document.IsValid())
	{
		return false;
	}
	int64 StatsVersion = 0;
	if (!VandrelNet::ReadInt64Field(*Document, TEXT("stats_version"), StatsVersion))
	{
		OutSentence = TEXT("no numeric `stats_version`");
		return false;
	}
	const TArray<TSharedPtr<FJsonValue>>* Rows = VandrelNet::ReadArrayField(*Document, TEXT("worn"));
	if (Rows == nullptr)
	{
		OutSentence = TEXT("no `worn` array");
		return false;
	}

	FVandrelEquipmentSnapshot Equipment;
	Equipment.StatsVersion = StatsVersion;
	double Average = 0.0;
	// The average is optional, unlike the stats version and the worn array. It is cut down to
	// tenths, not rounded: 12.37 gives floor(123.7), so 123.
	if (VandrelNet::ReadNumberField(*Document, TEXT("item_level_average"), Average))
	{
		// The small lift keeps an average such as 1.5, held as 1.4999..., at 15 tenths.
		Equipment.ItemLevelTenths =
		    VandrelContentRead::SaturateToInt32(std::floor(Average * 10.0 + 0.000001));
	}
	for (const TSharedPtr<FJsonValue>& Element : *Rows)
	{
		FVandrelWornItem Item;
		// One bad row does not fail the read, so Worn can hold fewer items than the array has
		// rows.
		if (!ReadWorn(*VandrelNet::ElementAsObject(Element), OwnerId, Item))
		{
			UE_LOG(LogVandrelNet, Warning,
			       TEXT("equipment: a worn row without an id, an item or a slot was skipped"));
			continue;
		}
		Equipment.Worn.Add(Item);
	}
	OutEquipment = Equipment;
	OutSentence.Empty();
	return true;
}
