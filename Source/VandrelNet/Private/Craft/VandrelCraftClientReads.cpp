// The craft client's reads of a character's bag and loadout.

#include "Containers/Set.h"
#include "UObject/WeakObjectPtr.h"
#include "VandrelAbilityRows.h"
#include "VandrelCraftClient.h"
#include "VandrelNetLog.h"
#include "VandrelSheetClient.h"
#include "VandrelZoneAnswerRead.h"
#include "VandrelZoneCounters.h"
#include "VandrelZoneJson.h"
#include "VandrelZoneRequest.h"

namespace
{
// Caps how many characters of a non-200 body are quoted in an error line, so that a long error
// page cannot fill the log.
constexpr int32 QuotedBodyLength = 512;

// A template because the bag and loadout reads are separate types: it needs nothing from either
// but an HttpStatus. Both handlers use it for an answer that came with a status other than 200.
template <typename ReadType> FString NotReadSentence(const ReadType& Read)
{
	return FString::Printf(TEXT("character-service answered HTTP %d"), Read.HttpStatus);
}
} // namespace

// The one path both reads go out on. TComplete is the caller's delegate type, and Handle must be
// the member that takes that same type, so a bag delegate cannot be paired with the loadout
// handler. The returned bool only tells whether the request was started; the result itself reaches
// OnDone through Handle.
template <typename TComplete>
bool UVandrelCraftClient::SendCharacterRead(
    const FString& CharacterId, const TCHAR* LastPart, const TCHAR* What,
    void (UVandrelCraftClient::*Handle)(const FString&, const TComplete&, const FVandrelZoneAnswer&),
    TComplete OnDone)
{
	// LastPart carries its own leading slash: id 42 with "/inventory" gives
	// /characters/42/inventory.
	const FVandrelRoute Route = FVandrelRoute(TEXT("/characters/")).Id(CharacterId).Then(LastPart);
	const FVandrelZoneRequest Request = FVandrelZoneRequest::Get(
	    GetCharacterServiceAddress(), Route, RefreshAuthorization(), RequestTimeoutSeconds);
	// The answer can come after this client is destroyed. The callback then finds no client and
	// does nothing, so OnDone is not run either.
	const TWeakObjectPtr<UVandrelCraftClient> Weak(this);
	return VandrelZoneRequest::StartWithOneResend(
	    this, Request,
	    FString::Printf(TEXT("crafts: character-service did not answer the %s read for %s; retrying once"),
	                    What, *CharacterId),
	    [Weak, CharacterId, OnDone, Handle](const FVandrelZoneAnswer& Answer)
	    {
		    if (UVandrelCraftClient* Client = Weak.Get())
		    {
			    (Client->*Handle)(CharacterId, OnDone, Answer);
		    }
	    },
	    RefreshForResend(Route));
}

// When this returns false because CanAttempt refused, OnDone is never run: the caller has to deal
// with that case from the return value.
bool UVandrelCraftClient::RequestBag(const FString& CharacterId, FVandrelBagReadComplete OnDone)
{
	// Comes before CanAttempt, so that the check judges the authorization as it stands now and not
	// as the last request left it.
	RefreshAuthorization();
	if (!CanAttempt(TEXT("a bag read"), CharacterId))
	{
		return false;
	}
	return SendCharacterRead(CharacterId, TEXT("/inventory"), TEXT("bag"),
	                         &UVandrelCraftClient::HandleBagAnswer, std::move(OnDone));
}

// Follows the same contract as RequestBag: a refusal by CanAttempt is reported by the return value
// alone, without OnDone.
bool UVandrelCraftClient::RequestLoadout(const FString& CharacterId, FVandrelLoadoutReadComplete OnDone)
{
	RefreshAuthorization();
	if (!CanAttempt(TEXT("a loadout read"), CharacterId))
	{
		return false;
	}
	return SendCharacterRead(CharacterId, TEXT("/loadout"), TEXT("loadout"),
	                         &UVandrelCraftClient::HandleLoadoutAnswer, std::move(OnDone));
}

// Turns one answer into a FVandrelBagRead, counts it, logs it and hands it on. The verdict is
// taken from the transport and the status before the body is looked at, so a 200 whose body cannot
// be read is still counted by its status; only bRead tells that the bag is usable.
void UVandrelCraftClient::HandleBagAnswer(const FString& CharacterId, const FVandrelBagReadComplete& OnDone,
                                          const FVandrelZoneAnswer& Answer)
{
	FVandrelBagRead Read;
	// 0 stands for "no answer", so a status is never reported for a request that got none.
	Read.HttpStatus = Answer.bAnswered ? Answer.HttpStatus : 0;
	Read.Verdict = VandrelNet::JudgeWriteAnswer(Answer.bAnswered, Read.HttpStatus);
	VandrelZoneCounters::Count(Read.Verdict, BagReadsRecorded, BagReadsRefused, BagReadsUnanswered);
	if (!Answer.bAnswered)
	{
		Read.Sentence = VandrelZoneAnswerRead::NoAnswerTwice;
		UE_LOG(
		    LogVandrelNet, Error,
		    TEXT("crafts: character-service at %s could not be reached, twice, for the bag of %s; its owner "
		         "sees the bag as it was"),
		    *GetCharacterServiceAddress(), *CharacterId);
	}
	else if (Read.HttpStatus == 200)
	{
		// On failure ReadBag leaves Read.Bag as it was constructed and puts the reason in
		// Read.Sentence, which the error line below quotes.
		Read.bRead = ReadBag(Answer.Body, CharacterId, Read.Bag, Read.Sentence);
		if (Read.bRead)
		{
			UE_LOG(LogVandrelNet, Log,
			       TEXT("crafts: the bag of %s answered HTTP 200: %d stack(s) in %d slot(s)"), *CharacterId,
			       Read.Bag.Stacks.Num(), Read.Bag.Slots);
		}
		else
		{
			UE_LOG(LogVandrelNet, Error,
			       TEXT("crafts: the bag of %s answered HTTP 200 and could not be read: %s"), *CharacterId,
			       *Read.Sentence);
		}
	}
	else
	{
		Read.Sentence = NotReadSentence(Read);
		UE_LOG(LogVandrelNet, Error,
		       TEXT("crafts: the bag of %s answered HTTP %d, so its owner sees the bag as it was: %s"),
		       *CharacterId, Read.HttpStatus, *Answer.Body.Left(QuotedBodyLength));
	}
	// Reached from every branch above, so a bound caller hears of failures too and has to look at
	// bRead before it uses the bag.
	OnDone.ExecuteIfBound(Read);
}

// The loadout's twin of HandleBagAnswer, with its own three counters; a change to how one treats
// an outcome most likely belongs in the other as well.
void UVandrelCraftClient::HandleLoadoutAnswer(const FString& CharacterId,
                                              const FVandrelLoadoutReadComplete& OnDone,
                                              const FVandrelZoneAnswer& Answer)
{
	FVandrelLoadoutRead Read;
	Read.HttpStatus = Answer.bAnswered ? Answer.HttpStatus : 0;
	Read.Verdict = VandrelNet::JudgeWriteAnswer(Answer.bAnswered, Read.HttpStatus);
	VandrelZoneCounters::Count(Read.Verdict, LoadoutReadsRecorded, LoadoutReadsRefused,
	                           LoadoutReadsUnanswered);
	if (!Answer.bAnswered)
	{
		Read.Sentence = VandrelZoneAnswerRead::NoAnswerTwice;
		UE_LOG(
		    LogVandrelNet, Error,
		    TEXT(
		        "crafts: character-service at %s could not be reached, twice, for the loadout of %s; its bar "
		        "is read off the bundle instead"),
		    *GetCharacterServiceAddress(), *CharacterId);
	}
	else if (Read.HttpStatus == 200)
	{
		// Read.Loadout is filled only when this returns true; otherwise Read.Sentence says what
		// was wrong with the body.
		Read.bRead = ReadLoadout(Answer.Body, CharacterId, Read.Loadout, Read.Sentence);
		if (Read.bRead)
		{
			UE_LOG(LogVandrelNet, Log,
			       TEXT("crafts: the loadout of %s answered HTTP 200: %d slot(s) filled of %d for %s"),
			       *CharacterId, Read.Loadout.Slots.Num(), Read.Loadout.BarSlots,
			       *Read.Loadout.CallingId.ToString());
		}
		else
		{
			UE_LOG(LogVandrelNet, Error,
			       TEXT("crafts: the loadout of %s answered HTTP 200 and could not be read: %s"),
			       *CharacterId, *Read.Sentence);
		}
	}
	else
	{
		Read.Sentence = NotReadSentence(Read);
		UE_LOG(LogVandrelNet, Error, TEXT("crafts: the loadout of %s answered HTTP %d: %s"), *CharacterId,
		       Read.HttpStatus, *Answer.Body.Left(QuotedBodyLength));
	}
	OnDone.ExecuteIfBound(Read);
}

// Faults are handled at two levels. A document that fails the ownership parse, or lacks `slots` or
// `stacks`, fails the whole read; a bad row is dropped or corrected with a Warning and the rest of
// the bag is kept. Out is assigned only at the end, so a false return leaves it untouched.
bool UVandrelCraftClient::ReadBag(const FString& Body, const FString& OwnerId, FVandrelBagSnapshot& Out,
                                  FString& OutSentence)
{
	const TSharedPtr<FJsonObject> Document =
	    VandrelNet::ParseOwnedDocument(Body, TEXT("character_id"), OwnerId, TEXT("bag"), OutSentence);
	if (!Document.IsValid())
	{
		return false;
	}
	double Slots = 0.0;
	// Only a presence and type check: the value used comes from ReadIntField further down, whose
	// default of 0 would make a missing field look like a bag without slots.
	if (!VandrelNet::ReadNumberField(*Document, TEXT("slots"), Slots))
	{
		OutSentence = TEXT("no numeric `slots`");
		return false;
	}
	const TArray<TSharedPtr<FJsonValue>>* Stacks = VandrelNet::ReadArrayField(*Document, TEXT("stacks"));
	if (Stacks == nullptr)
	{
		OutSentence = TEXT("no `stacks` array");
		return false;
	}

	FVandrelBagSnapshot Bag;
	Bag.Slots = VandrelNet::ReadIntField(*Document, TEXT("slots"), 0);
	// The replicated bag is what every window draws from: a negative count or
	// one instance listed twice would show items that do not exist.
	TSet<FString> Instances;
	for (int32 Index = 0; Index < Stacks->Num(); ++Index)
	{
		const TSharedPtr<FJsonObject> Row = VandrelNet::ElementAsObject((*Stacks)[Index]);
		FVandrelBagStack Stack;
		Stack.InstanceId = VandrelNet::ReadStringField(*Row, TEXT("instance_id"));
		Stack.ItemId = VandrelNet::ReadNameField(*Row, TEXT("item_id"));
		Stack.Quantity = VandrelNet::ReadIntField(*Row, TEXT("quantity"), 0);
		Stack.SlotIndex = VandrelNet::ReadIntField(*Row, TEXT("slot_index"), 0);
		const FString BoundTo = VandrelNet::ReadStringField(*Row, TEXT("bound_to"));
		// True only for a stack bound to this owner. An unbound stack and one bound to somebody
		// else both read as false. Case is ignored, so bound_to "AB1" matches owner "ab1".
		Stack.bBoundToMe = !BoundTo.IsEmpty() && BoundTo.Equals(OwnerId, ESearchCase::IgnoreCase);
		const int32 Quality = VandrelNet::ReadIntField(*Row, TEXT("quality"), 0);
		// A negative quality is raised to 0 without a Warning: -3 becomes 0, 2 stays 2.
		Stack.Quality = Quality < 0 ? 0 : Quality;
		// Stacks without an instance id skip the duplicate test; otherwise every one after the
		// first would be dropped as a repeat of the empty id.
		if (!Stack.InstanceId.IsEmpty())
		{
			bool bListed = false;
			// Add sets bListed when the id was already in the set, so the first row with an id is
			// kept and later ones are dropped. TSet compares FString keys without regard to case:
			// "a1" and "A1" count as one instance.
			Instances.Add(Stack.InstanceId, &bListed);
			if (bListed)
			{
				UE_LOG(LogVandrelNet, Warning,
				       TEXT("crafts: bag stack %d of %s was dropped: instance %s is listed twice"), Index,
				       *OwnerId, *Stack.InstanceId);
				continue;
			}
		}
		// Unlike a duplicate, a stack with a negative count keeps its row: -2 is logged and then
		// stored as 0.
		if (Stack.Quantity < 0)
		{
			UE_LOG(LogVandrelNet, Warning,
			       TEXT("crafts: bag stack %d of %s holds quantity %d; it is read as 0"), Index, *OwnerId,
			       Stack.Quantity);
			Stack.Quantity = 0;
		}
		Bag.Stacks.Add(Stack);
	}
	int64 Copper = 0;
	// Copper is optional and its absence does not fail the read. bCopperKnown is raised only here,
	// which keeps a purse of 0 apart from an answer that names no copper.
	if (VandrelNet::ReadInt64Field(*Document, TEXT("copper"), Copper))
	{
		Bag.Copper = Copper;
		Bag.bCopperKnown = true;
	}
	Out = Bag;
	OutSentence.Empty();
	return true;
}

// Works as ReadBag does: the document must parse for this owner and hold `bar_slots` and `slots`,
// a bad row costs only itself, and Out is written last.
bool UVandrelCraftClient::ReadLoadout(const FString& Body, const FString& OwnerId, FVandrelLoadout& Out,
                                      FString& OutSentence)
{
	const TSharedPtr<FJsonObject> Document =
	    VandrelNet::ParseOwnedDocument(Body, TEXT("character_id"), OwnerId, TEXT("loadout"), OutSentence);
	if (!Document.IsValid())
	{
		return false;
	}
	double BarSlots = 0.0;
	if (!VandrelNet::ReadNumberField(*Document, TEXT("bar_slots"), BarSlots))
	{
		OutSentence = TEXT("no numeric `bar_slots`");
		return false;
	}
	const TArray<TSharedPtr<FJsonValue>>* Slots = VandrelNet::ReadArrayField(*Document, TEXT("slots"));
	if (Slots == nullptr)
	{
		OutSentence = TEXT("no `slots` array");
		return false;
	}

	FVandrelLoadout Loadout;
	Loadout.CharacterId = VandrelNet::ReadStringField(*Document, TEXT("character_id"));
	Loadout.CallingId = VandrelNet::ReadNameField(*Document, TEXT("calling_id"));
	Loadout.BarSlots = VandrelNet::ReadIntField(*Document, TEXT("bar_slots"), 0);
	for (int32 Index = 0; Index < Slots->Num(); ++Index)
	{
		const TSharedPtr<FJsonObject> Row = VandrelNet::ElementAsObject((*Slots)[Index]);
		// The default of -1 sends a missing slot_no into the same rejection as a negative one;
		// slot 0 is valid.
		const int32 SlotNo = VandrelNet::ReadIntField(*Row, TEXT("slot_no"), -1);
		FString Why;
		FVandrelLoadoutSlot Slot;
		if (!VandrelNet::IsObjectElement((*Slots)[Index]) || SlotNo < 0)
		{
			Why = TEXT("slot_no is missing or negative");
		}
		else if (VandrelContent::ParseAbility(Row, 0, false, Slot.Row, Why))
		{
			// Only a row ParseAbility accepted gets here, and the continue keeps it from the
			// Warning below, which serves both kinds of rejection.
			Slot.SlotNo = SlotNo;
			Loadout.Slots.Add(Slot);
			continue;
		}
		// Index is the position in the array and not the slot_no: a bad row third in the list is
		// logged as slot 2, whatever slot_no it carries.
		UE_LOG(LogVandrelNet, Warning, TEXT("crafts: loadout slot %d of %s was skipped: %s"), Index, *OwnerId,
		       *Why);
	}
	Out = Loadout;
	OutSentence.Empty();
	return true;
}
