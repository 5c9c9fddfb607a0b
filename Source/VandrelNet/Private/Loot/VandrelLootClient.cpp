/*
 * Draws, links and forfeits loot rolls at economy-service, and takes a rolled item for a character
 * at character-service. The first three share SendEconomy, HandleEconomyAnswer and ReadRollAnswer
 * and borrow the settlement client's address and token; Take runs through SendTake,
 * HandleTakeAnswer and ReadTakeAnswer with the character credential. Both paths share the
 * in-flight count, the sent count and the Repeated log. Public calls check their input and
 * credential before sending, and SendEconomy relies on that check having just refreshed the token.
 */
#include "VandrelLootClient.h"

#include "UObject/ClassBuilder.h"
#include "UObject/WeakObjectPtr.h"
#include "VandrelEconomyService.h"
#include "VandrelLootJudgement.h"
#include "VandrelNetLog.h"
#include "VandrelProducedRow.h"
#include "VandrelSettlementClient.h"
#include "VandrelSheetClient.h"
#include "VandrelZoneAnswerRead.h"
#include "VandrelZoneBody.h"
#include "VandrelZoneCounters.h"
#include "VandrelZoneJson.h"
#include "VandrelZoneLookups.h"
#include "VandrelZoneRequest.h"

IMPLEMENT_VANDREL_CLASS(UVandrelLootClient, VandrelNet)
{
	Class.ConfigFile(TEXT("Game"))
	    .Config(TEXT("RequestTimeoutSeconds"), &UVandrelLootClient::RequestTimeoutSeconds);
}

namespace
{
const FVandrelNotSentWording TakeNotSent{nullptr, VandrelNotSent::NoSheetClientForCharacterCredential,
                                         VandrelNotSent::NoCharacterServiceToken,
                                         VandrelNotSent::NoCharacterServiceAddress,
                                         TEXT("no cause this class can see -- Take and DescribeWhyNotSent "
                                              "disagree, which is a bug in VandrelLootClient")};

// The token sentence is a format with one %s, which DescribeWhyNotSent fills with the token's file
// path. The other sentences take no argument and are returned as they stand.
const FVandrelNotSentWording EconomyNotSent{
    nullptr,
    TEXT("this process has no settlement client to borrow the economy credential from (a build or "
         "configuration "
         "fault; a listen host takes this branch too)"),
    TEXT("this zone holds no economy token (%s)"),
    TEXT("this zone has no address for economy-service (the settlement client's BaseUrl is empty)"),
    TEXT("no cause this class can see -- the sender and DescribeWhyNotSent disagree, which is a bug in "
         "VandrelLootClient")};

// Marks answers that decide nothing. Both readers set it first and replace it only on a readable
// success or a ruling, so each early return in between leaves it in place.
const FName Unanswered(TEXT("unanswered"));
const TCHAR* const Economy = TEXT("economy-service");

FVandrelRoute RollRoute(int64 RollId, const TCHAR* Tail)
{
	FVandrelRoute Route(TEXT("/loot-rolls/"));
	// Roll 42 with the tail /grant gives /loot-rolls/42/grant.
	Route.Id(FString::Printf(TEXT("%lld"), RollId)).Then(Tail);
	return Route;
}
} // namespace

const TCHAR* UVandrelLootClient::GetStartLine() const
{
	// Holds one %.1f for the timeout, to be filled by whoever prints the line.
	return TEXT(
	    "loot: the loot client is up; it draws, links and forfeits with the settlement client's economy "
	    "token and takes with the sheet client's, timeout %.1f s");
}

// The two services use different credentials, so the caller must say which kind of send failed:
// true for Take, false for Draw, Link and Forfeit.
FString UVandrelLootClient::DescribeWhyNotSent(bool bTake) const
{
	if (bTake)
	{
		return DescribeWhyNotSentWith(TakeNotSent, nullptr);
	}
	const UVandrelSettlementClient* Settlement = VandrelNet::FindSettlementClient(this);
	FVandrelNotSentFacts Facts;
	// Without a settlement client all three facts are true, so the order in which FirstCause ranks
	// them decides which is told.
	Facts.bNoLender = Settlement == nullptr;
	Facts.bNoToken = Settlement == nullptr || Settlement->GetServiceToken().IsEmpty();
	Facts.bNoAddress = Settlement == nullptr || Settlement->GetBaseUrl().IsEmpty();
	const EVandrelNotSentCause Cause = VandrelNotSent::FirstCause(Facts);
	if (Cause == EVandrelNotSentCause::NoToken)
	{
		// Settlement is dereferenced without a test here, which holds only while FirstCause ranks
		// a missing lender ahead of a missing token.
		return FString::Printf(EconomyNotSent.NoToken, *Settlement->GetServiceTokenPath());
	}
	return EconomyNotSent.For(Cause);
}

bool UVandrelLootClient::CanReachEconomy() const
{
	UVandrelSettlementClient* Settlement = VandrelNet::FindSettlementClient(this);
	// IsReady does more than test: it is where the token file is looked at again before a send.
	// SendEconomy then uses the token as this call left it.
	return Settlement != nullptr && Settlement->IsReady();
}

bool UVandrelLootClient::Draw(const FString& EncounterId, const FString& CharacterId, FName LootTableId,
                              int32 RollNo, const FString& IdempotencyKey,
                              FVandrelLootRollComplete OnAnswered)
{
	// CanReachEconomy stands last so that bad arguments are turned away before the token file is
	// touched. Roll numbers start at 1, so 0 is refused.
	if (IdempotencyKey.IsEmpty() || EncounterId.IsEmpty() || CharacterId.IsEmpty() || LootTableId.IsNone() ||
	    RollNo < 1 || !CanReachEconomy())
	{
		return false;
	}
	const bool bSent =
	    SendEconomy(EVandrelLootServiceAct::Roll,
	                FVandrelRoute(TEXT("/encounters/")).Id(EncounterId).Then(TEXT("/loot-rolls")),
	                VandrelEconomyService::WriteDrawBody(CharacterId, LootTableId, RollNo), IdempotencyKey,
	                std::move(OnAnswered));
	// Only draws and takes that started are counted; Link and Forfeit leave this number alone.
	DrawsAndTakesSent += bSent ? 1 : 0;
	return bSent;
}

bool UVandrelLootClient::Link(int64 RollId, int64 ClaimId, FVandrelLootRollComplete OnAnswered)
{
	if (RollId <= 0 || ClaimId <= 0 || !CanReachEconomy())
	{
		return false;
	}
	// A link carries no idempotency key. The roll id in the path and the claim id in the body say
	// all that is asked, and a resend repeats both.
	return SendEconomy(EVandrelLootServiceAct::Link, RollRoute(RollId, TEXT("/grant")),
	                   VandrelEconomyService::WriteSettlementBody(ClaimId), FString(), std::move(OnAnswered));
}

bool UVandrelLootClient::Forfeit(int64 RollId, FVandrelLootRollComplete OnAnswered)
{
	if (RollId <= 0 || !CanReachEconomy())
	{
		return false;
	}
	// A forfeit has neither body nor key; the roll id in the path names the whole request.
	return SendEconomy(EVandrelLootServiceAct::Forfeit, RollRoute(RollId, TEXT("/forfeit")), FString(),
	                   FString(), std::move(OnAnswered));
}

bool UVandrelLootClient::Take(const FString& CharacterId, int64 RollId, const FString& IdempotencyKey,
                              FVandrelLootTakeComplete OnAnswered)
{
	// A false from here means nothing was sent and OnAnswered will not run.
	if (IdempotencyKey.IsEmpty() || CharacterId.IsEmpty() || RollId < 1 || !HasCharacterCredential())
	{
		return false;
	}
	// SendTake adds to the in-flight count, while NoteSendStarted is told whether the send began
	// and its result decides the sent count below.
	const bool bSent = NoteSendStarted(SendTake(CharacterId, RollId, IdempotencyKey, std::move(OnAnswered)));
	DrawsAndTakesSent += bSent ? 1 : 0;
	return bSent;
}

FString UVandrelLootClient::TakeBody(int64 RollId)
{
	// Roll 42 is written as the number 42 under loot_roll_id. The character is named by the route
	// and so is left out of the body.
	return VandrelNet::WriteBody([RollId](FCondensedJsonStringWriter& Writer)
	                             { Writer.WriteValue(TEXT("loot_roll_id"), RollId); });
}

bool UVandrelLootClient::SendEconomy(EVandrelLootServiceAct Act, const FVandrelRoute& Route,
                                     const FString& Body, const FString& IdempotencyKey,
                                     FVandrelLootRollComplete OnAnswered)
{
	const UVandrelSettlementClient* Settlement = VandrelNet::FindSettlementClient(this);
	// Looked up again rather than handed over by the caller, so the null test is repeated before
	// the pointer is used.
	if (Settlement == nullptr)
	{
		return false;
	}
	// The token as CanReachEconomy just re-read it: the file is looked at once per send.
	FVandrelZoneRequest Request = FVandrelZoneRequest::Post(
	    Settlement->GetBaseUrl(), Route, Body, Settlement->GetServiceToken(), RequestTimeoutSeconds);
	// Post is given the body text even when it is empty, as for a forfeit; this flag makes the
	// request go without a body in that case.
	Request.bHasBody = !Body.IsEmpty();
	Request.IdempotencyKey = IdempotencyKey;
	// Both callbacks outlive this function, so they capture their own copy of the address for
	// their log lines.
	const FString Url = Request.Url;
	const TWeakObjectPtr<UVandrelLootClient> Weak(this);
	// No resend sentence is passed here, unlike in SendTake; the second callback writes it through
	// Repeated.
	const bool bStarted = VandrelZoneRequest::StartWithOneResend(
	    this, Request, FString(),
	    [Weak, Act, Url, OnAnswered](const FVandrelZoneAnswer& Answer)
	    {
		    if (UVandrelLootClient* Client = Weak.Get())
		    {
			    // Runs only while the client lives. If it was destroyed before the reply came,
			    // OnAnswered is not called.
			    Client->HandleEconomyAnswer(Act, Url, OnAnswered, Answer);
		    }
	    },
	    [Weak, Act, Url](FVandrelZoneRequest& Again)
	    {
		    UVandrelLootClient* Client = Weak.Get();
		    // With the client gone there is neither a log nor a lender to ask, so the request is
		    // left as it was.
		    if (Client == nullptr)
		    {
			    return;
		    }
		    // The key starts with "resend", which keeps these lines apart from the answer lines
		    // that HandleEconomyAnswer keys by act and status.
		    Client->Repeated.Write(
		        FString::Printf(TEXT("resend %s"), VandrelLoot::ServiceActWord(Act)), ELogVerbosity::Warning,
		        FString::Printf(TEXT("loot: economy-service did not answer the %s at %s; retrying "
		                             "once"),
		                        VandrelLoot::ServiceActWord(Act), *Url));
		    // The same call, with the economy token as its file holds it now.
		    if (UVandrelSettlementClient* Lender = VandrelNet::FindSettlementClient(Client))
		    {
			    // Reload comes first, because GetServiceToken is read straight after it. This lets
			    // a token replaced between the two tries reach the second one.
			    Lender->ReloadServiceTokenIfChanged();
			    Again.Authorization = Lender->GetServiceToken();
		    }
	    });
	// A call and its resend count as one request in flight, matched by one lowering in
	// HandleEconomyAnswer.
	RequestsInFlight += bStarted ? 1 : 0;
	return bStarted;
}

bool UVandrelLootClient::SendTake(const FString& CharacterId, int64 RollId, const FString& IdempotencyKey,
                                  FVandrelLootTakeComplete OnAnswered)
{
	const FVandrelRoute Route = FVandrelRoute(TEXT("/characters/")).Id(CharacterId).Then(TEXT("/loot"));
	FVandrelZoneRequest Request = FVandrelZoneRequest::Post(
	    GetCharacterServiceAddress(), Route, TakeBody(RollId), GetBearerAsHeld(), RequestTimeoutSeconds);
	Request.IdempotencyKey = IdempotencyKey;
	const TWeakObjectPtr<UVandrelLootClient> Weak(this);
	const bool bStarted = VandrelZoneRequest::StartWithOneResend(
	    this, Request,
	    FString::Printf(
	        TEXT("loot: character-service did not answer the take of roll %lld for %s; retrying once "
	             "under the same key"),
	        RollId, *CharacterId),
	    [Weak, CharacterId, RollId, OnAnswered](const FVandrelZoneAnswer& Answer)
	    {
		    if (UVandrelLootClient* Client = Weak.Get())
		    {
			    Client->HandleTakeAnswer(CharacterId, RollId, OnAnswered, Answer);
		    }
	    },
	    RefreshForResend(Route));
	RequestsInFlight += bStarted ? 1 : 0;
	return bStarted;
}

void UVandrelLootClient::HandleEconomyAnswer(EVandrelLootServiceAct Act, const FString& Url,
                                             const FVandrelLootRollComplete& OnAnswered,
                                             const FVandrelZoneAnswer& Answer)
{
	// Lowered before OnAnswered runs, so a completion that looks at the count or sends again does
	// not find this finished request still in it.
	VandrelZoneCounters::Lower(RequestsInFlight);
	FVandrelLootRollAnswer Record;
	ReadRollAnswer(Answer.bAnswered, Answer.HttpStatus, Answer.Body, Record);
	Record.bReplayed = Answer.bAnswered && Answer.bReplayed;
	Record.bRetried = Answer.bRetried;
	// A ruled refusal is a proper answer from the service and goes to the other branch, which
	// clears Repeated just as a good roll does.
	if (!Record.bRead && Record.Reason == Unanswered)
	{
		const TCHAR* Word = VandrelLoot::ServiceActWord(Act);
		// The key joins act and status, so a draw failing with 500 and one failing with 503 have
		// different keys, while the same failure at another address shares one. With no reply the
		// status part tells nothing of the service.
		Repeated.Write(FString::Printf(TEXT("%s %d"), Word, Record.HttpStatus), ELogVerbosity::Warning,
		               FString::Printf(TEXT("loot: the %s at %s answered HTTP %d -- %s"), Word, *Url,
		                               Record.HttpStatus, *Record.Sentence));
	}
	else
	{
		Repeated.Clear();
	}
	OnAnswered.ExecuteIfBound(Record);
}

void UVandrelLootClient::HandleTakeAnswer(const FString& CharacterId, int64 RollId,
                                          const FVandrelLootTakeComplete& OnAnswered,
                                          const FVandrelZoneAnswer& Answer)
{
	VandrelZoneCounters::Lower(RequestsInFlight);
	FVandrelLootTakeAnswer Record;
	ReadTakeAnswer(Answer.bAnswered, Answer.HttpStatus, Answer.Body, Record);
	Record.bReplayed = Answer.bAnswered && Answer.bReplayed;
	Record.bRetried = Answer.bRetried;
	// ReadTakeAnswer fills the roll id only from a readable success that names it. For refusals,
	// missing replies and bodies without the field, the id that was asked for is put in, so the
	// completion can tell which roll it concerns.
	if (Record.RollId == 0)
	{
		Record.RollId = RollId;
	}
	if (!Record.bTaken && Record.Reason == Unanswered)
	{
		// The key leaves out roll and character, so takes that fail with the same status share it
		// even for different players.
		Repeated.Write(FString::Printf(TEXT("take %d"), Record.HttpStatus), ELogVerbosity::Warning,
		               FString::Printf(TEXT("loot: the take of roll %lld for %s answered HTTP %d -- %s"),
		                               RollId, *CharacterId, Record.HttpStatus, *Record.Sentence));
	}
	else
	{
		Repeated.Clear();
	}
	OnAnswered.ExecuteIfBound(Record);
}

void UVandrelLootClient::ReadRollAnswer(bool bAnswered, int32 HttpStatus, const FString& Body,
                                        FVandrelLootRollAnswer& Out)
{
	VandrelZoneAnswerRead::StartReading(Out, bAnswered, HttpStatus);
	// Set before any check, so the early returns below need only add a sentence.
	Out.Reason = Unanswered;
	if (!bAnswered)
	{
		Out.Sentence = TEXT("economy-service did not answer, twice");
		return;
	}
	const TSharedPtr<FJsonObject> Document = VandrelNet::ParseJsonObject(Body);
	if (HttpStatus == 200 || HttpStatus == 201)
	{
		int64 RollId = 0;
		// A positive roll id is the one thing a readable roll must have; an id of 0 or below is
		// treated like a missing one.
		if (!Document.IsValid() || !VandrelNet::ReadInt64Field(*Document, TEXT("roll_id"), RollId) ||
		    RollId <= 0)
		{
			Out.Sentence = FString::Printf(
			    TEXT("economy-service answered HTTP %d and the body is not a loot roll"), HttpStatus);
			return;
		}
		Out.bRead = true;
		Out.Reason = FName();
		Out.RollId = RollId;
		// The remaining fields are optional. A roll without a quantity reads as 0 and is still
		// marked as read, so bRead alone does not promise an item.
		Out.ItemId = VandrelNet::ReadNameField(*Document, TEXT("item_id"), EVandrelJsonText::StringOnly);
		Out.Quantity = VandrelNet::ReadIntField(*Document, TEXT("quantity"), 0);
		VandrelNet::ReadInt64Field(*Document, TEXT("granted_mutation_id"), Out.GrantedClaimId);
		// Whether the field holds a value is enough; the time itself is not read.
		Out.bForfeited = VandrelNet::HasValueField(*Document, TEXT("forfeited_at"));
		return;
	}
	FString Word;
	TSharedPtr<FJsonObject> Detail;
	if (VandrelNet::ReadRuling(HttpStatus, Document.Get(), Word, Detail))
	{
		Out.Reason = FName(Word);
		Out.Sentence = VandrelLoot::EconomyRefusalSentence(Word, Detail);
		// A refusal can name the claim or the stored roll it clashes with. These go to the caller
		// beside the sentence, while bRead stays unset.
		Out.GrantedClaimId = VandrelNet::ReadDetailInt64(Detail, TEXT("granted_mutation_id"));
		Out.StoredRollId = VandrelNet::ReadDetailInt64(Detail, TEXT("stored_roll_id"));
		Out.Resolution = VandrelNet::ReadNameField(*Detail, TEXT("resolution"), EVandrelJsonText::StringOnly);
		return;
	}
	// Reached when the status is not a success and the body holds no ruling. The reason stays
	// unanswered, so the caller must not take it for a refusal.
	Out.Sentence = VandrelZoneAnswerRead::UndecidedStatusSentence(HttpStatus, TEXT("loot"), Economy);
}

void UVandrelLootClient::ReadTakeAnswer(bool bAnswered, int32 HttpStatus, const FString& Body,
                                        FVandrelLootTakeAnswer& Out)
{
	VandrelZoneAnswerRead::StartReading(Out, bAnswered, HttpStatus);
	Out.Reason = Unanswered;
	if (!bAnswered)
	{
		Out.Sentence = VandrelZoneAnswerRead::NoAnswerTwice;
		return;
	}
	const TSharedPtr<FJsonObject> Document = VandrelNet::ParseJsonObject(Body);
	// Only 200 counts as a take, whereas ReadRollAnswer also accepts 201. A 201 here goes on to
	// the ruling check.
	if (HttpStatus == 200)
	{
		int64 ClaimId = 0;
		FString Item;
		// Both the claim id and the item must be readable before Out is marked as taken, so a
		// taken answer has a positive ClaimId and an item name. A body with mutation_id 0 fails
		// here.
		if (!Document.IsValid() || !VandrelNet::ReadInt64Field(*Document, TEXT("mutation_id"), ClaimId) ||
		    ClaimId <= 0 ||
		    !VandrelNet::ReadNonEmptyTextField(*Document, TEXT("item_id"), Item,
		                                       EVandrelJsonText::StringOnly))
		{
			Out.Sentence =
			    TEXT("character-service answered HTTP 200 and the body is not a take this zone can read; "
			         "the bag is re-read");
			return;
		}
		Out.bTaken = true;
		Out.Reason = FName();
		Out.ClaimId = ClaimId;
		Out.ItemId = FName(Item);
		// The roll id may be missing without spoiling the take; HandleTakeAnswer replaces a 0 with
		// the roll it asked for.
		VandrelNet::ReadInt64Field(*Document, TEXT("loot_roll_id"), Out.RollId);
		Out.Quantity = VandrelNet::ReadIntField(*Document, TEXT("quantity"), 0);
		Out.Produced =
		    VandrelNet::ReadProducedRows(*Document, TEXT("produced"), EVandrelProducedRead::StringsOnly);
		return;
	}
	FString Word;
	TSharedPtr<FJsonObject> Detail;
	if (VandrelNet::ReadRuling(HttpStatus, Document.Get(), Word, Detail))
	{
		Out.Reason = FName(Word);
		Out.Sentence = VandrelLoot::TakeRefusalSentence(Word, Detail);
		// A refusal may also carry a mutation id, so a ClaimId does not prove that this take
		// succeeded; bTaken does.
		Out.ClaimId = VandrelNet::ReadDetailInt64(Detail, TEXT("mutation_id"));
		return;
	}
	Out.Sentence = VandrelZoneAnswerRead::UndecidedStatusSentence(HttpStatus, TEXT("loot"));
}
