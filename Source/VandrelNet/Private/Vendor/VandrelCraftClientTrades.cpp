// The craft client's vendor trades: purchases and sales at a counter.

#include "UObject/WeakObjectPtr.h"
#include "VandrelCraftClient.h"
#include "VandrelNetLog.h"
#include "VandrelProducedRow.h"
#include "VandrelSheetClient.h"
#include "VandrelVendor.h"
#include "VandrelZoneBody.h"
#include "VandrelZoneCounters.h"
#include "VandrelZoneJson.h"
#include "VandrelZoneRequest.h"

namespace
{
// Limits how much of an unexpected answer's body is quoted in the log.
constexpr int32 QuotedBodyLength = 512;
// The reason given whenever no readable ruling came back. It covers more than silence: an
// unreadable 200, a refused credential and a rejected request carry it too.
const FName Unanswered(TEXT("unanswered"));
const TCHAR* const PurchasePart = TEXT("/vendor-purchases");
const TCHAR* const SalePart = TEXT("/vendor-sales");

// Builds a refusal that keeps the operation, vendor and attempt of the answer it replaces.
FVandrelVendorAnswer Refused(const FVandrelVendorAnswer& Asked, FName Reason, const FString& Sentence)
{
	return FVandrelVendorAnswer::Refusal(Asked.Operation, Asked.VendorId, Asked.Attempt, Reason, Sentence);
}
} // namespace

// The item's name goes in twice: as text for StartTrade's log line and inside the body that is
// sent.
bool UVandrelCraftClient::BuyFromVendor(const FString& CharacterId, FName VendorId, FName ItemId,
                                        int32 Quantity, const FString& IdempotencyKey,
                                        FVandrelTradeComplete Completion)
{
	return StartTrade(EVandrelVendorOperation::Buy, CharacterId, VendorId, ItemId.ToString(),
	                  PurchaseBody(VendorId, ItemId, Quantity), IdempotencyKey, std::move(Completion));
}

// A sale names one stack by its instance id, not an item; which item it was comes back in the
// answer's item_id.
bool UVandrelCraftClient::SellToVendor(const FString& CharacterId, FName VendorId, const FString& InstanceId,
                                       int32 Quantity, const FString& IdempotencyKey,
                                       FVandrelTradeComplete Completion)
{
	return StartTrade(EVandrelVendorOperation::Sell, CharacterId, VendorId, InstanceId,
	                  SaleBody(VendorId, InstanceId, Quantity), IdempotencyKey, std::move(Completion));
}

// The common path of both trades: refresh the authorization, check the key, check that an attempt
// may be made, then send. When one of these checks returns false, Completion is not run, so the
// caller must deal with a false return itself.
bool UVandrelCraftClient::StartTrade(EVandrelVendorOperation Operation, const FString& CharacterId,
                                     FName VendorId, const FString& Subject, const FString& Body,
                                     const FString& IdempotencyKey, FVandrelTradeComplete Completion)
{
	const bool bBuy = Operation == EVandrelVendorOperation::Buy;
	RefreshAuthorization();
	// SendTrade may deliver the same request twice, and the key is what lets the service recognise
	// the second delivery as the same trade. An empty key is therefore refused before anything is
	// sent.
	if (IdempotencyKey.IsEmpty())
	{
		UE_LOG(LogVandrelNet, Error,
		       TEXT("crafts: refusing to send a %s of %s at %s for %s with an EMPTY idempotency key; the "
		            "game mode "
		            "must mint one per act"),
		       bBuy ? TEXT("purchase") : TEXT("sale"), *Subject, *VendorId.ToString(), *CharacterId);
		return false;
	}
	if (!CanAttempt(bBuy ? TEXT("a purchase") : TEXT("a sale"), CharacterId))
	{
		return false;
	}
	return SendTrade(Operation, CharacterId, bBuy ? PurchasePart : SalePart, Body, IdempotencyKey,
	                 std::move(Completion));
}

FString UVandrelCraftClient::PurchaseBody(FName VendorId, FName ItemId, int32 Quantity)
{
	return VandrelNet::WriteBody(
	    [&](FCondensedJsonStringWriter& Writer)
	    {
		    Writer.WriteValue(TEXT("vendor_id"), VandrelNet::NameText(VendorId));
		    Writer.WriteValue(TEXT("item_id"), VandrelNet::NameText(ItemId));
		    Writer.WriteValue(TEXT("quantity"), Quantity);
	    });
}

FString UVandrelCraftClient::SaleBody(FName VendorId, const FString& InstanceId, int32 Quantity)
{
	return VandrelNet::WriteBody(
	    [&](FCondensedJsonStringWriter& Writer)
	    {
		    Writer.WriteValue(TEXT("vendor_id"), VandrelNet::NameText(VendorId));
		    Writer.WriteValue(TEXT("instance_id"), InstanceId);
		    Writer.WriteValue(TEXT("quantity"), Quantity);
	    });
}

// LastPart is captured as a bare pointer and used when the answer arrives, so it must outlive the
// request. PurchasePart and SalePart qualify because they point at string literals; a temporary
// buffer would not.
bool UVandrelCraftClient::SendTrade(EVandrelVendorOperation Operation, const FString& CharacterId,
                                    const TCHAR* LastPart, const FString& Body, const FString& IdempotencyKey,
                                    FVandrelTradeComplete Completion)
{
	UVandrelSheetClient* Sheet = FindSheetClient();
	// The sheet client supplies the token, so without it nothing is sent and Completion is not
	// run.
	if (Sheet == nullptr)
	{
		return false;
	}
	// For character id "abc" a sale goes to /characters/abc/vendor-sales.
	const FVandrelRoute Route = FVandrelRoute(TEXT("/characters/")).Id(CharacterId).Then(LastPart);
	FVandrelZoneRequest Request = FVandrelZoneRequest::Post(GetCharacterServiceAddress(), Route, Body,
	                                                        Sheet->GetServiceToken(), RequestTimeoutSeconds);
	Request.IdempotencyKey = IdempotencyKey;
	// The answer can arrive after this client is gone. The weak pointer then gives null, and
	// neither the counters nor Completion are touched.
	const TWeakObjectPtr<UVandrelCraftClient> Weak(this);
	// Copied now so that a 401 or 403 can name the token's path in the log without finding the
	// sheet client again.
	const FString TokenPath = Sheet->GetServiceTokenPath();
	return VandrelZoneRequest::StartWithOneResend(
	    this, Request,
	    FString::Printf(
	        TEXT("crafts: character-service did not answer the %s at %s for %s; retrying once under "
	             "the same key"),
	        VandrelVendor::OperationWord(Operation), LastPart, *CharacterId),
	    [Weak, Operation, CharacterId, LastPart, IdempotencyKey, TokenPath,
	     Completion](const FVandrelZoneAnswer& Answer)
	    {
		    if (UVandrelCraftClient* Client = Weak.Get())
		    {
			    Client->HandleTradeAnswer(Operation, CharacterId, LastPart, IdempotencyKey, TokenPath,
			                              Completion, Answer);
		    }
	    },
	    RefreshForResend(Route));
}

// Runs when the request has its final answer or has failed. It fills the outcome, counts it,
// writes one log line and runs Completion last, so a handler that reads the counters sees this
// trade included.
void UVandrelCraftClient::HandleTradeAnswer(EVandrelVendorOperation Operation, const FString& CharacterId,
                                            const TCHAR* LastPart, const FString& IdempotencyKey,
                                            const FString& TokenPath, const FVandrelTradeComplete& Completion,
                                            const FVandrelZoneAnswer& Answer)
{
	FVandrelTradeOutcome Outcome;
	// Set before ReadTradeAnswer, whose refusals and successful reads both take the operation over
	// from the answer passed in.
	Outcome.Answer.Operation = Operation;
	// Without an answer the status is 0 and the body empty, so leftover values in Answer can't be
	// taken for a reply.
	Outcome.HttpStatus = Answer.bAnswered ? Answer.HttpStatus : 0;
	Outcome.Verdict = ReadTradeAnswer(Answer.bAnswered, Outcome.HttpStatus,
	                                  Answer.bAnswered ? Answer.Body : FString(), Outcome.Answer);
	Outcome.bReplayed = Answer.bAnswered && Answer.bReplayed;
	Outcome.bRetried = Answer.bRetried;
	Outcome.Answer.bReplayed = Outcome.bReplayed;
	VandrelZoneCounters::Count(Outcome.Verdict, TradesRecorded, TradesRefused, TradesUnanswered);

	const TCHAR* Act = VandrelVendor::OperationWord(Operation);
	const FVandrelVendorAnswer& Traded = Outcome.Answer;
	const int32 Status = Outcome.HttpStatus;
	if (!Answer.bAnswered)
	{
		UE_LOG(LogVandrelNet, Error,
		       TEXT("crafts: character-service at %s could not be reached, twice, for the %s at %s for %s "
		            "under key "
		            "%s. Nothing was traded unless the second delivery landed; the bag is re-read."),
		       *GetCharacterServiceAddress(), Act, LastPart, *CharacterId, *IdempotencyKey);
	}
	else if (Outcome.Verdict == EVandrelWriteVerdict::Done && Traded.Reason.IsNone())
	{
		// Reached only when the verdict is Done and no reason is set. A 200 whose body could not
		// be read carries the reason "unanswered", so it falls to the last branch, where the start
		// of its body is logged.
		UE_LOG(
		    LogVandrelNet, Log,
		    TEXT("crafts: the %s at %s for %s answered HTTP %d: %d x %s at %d copper each, settle %lld under "
		         "mutation %lld%s, key %s"),
		    Act, LastPart, *CharacterId, Status, Traded.Quantity, *Traded.ItemId.ToString(),
		    Traded.UnitPriceSeen, Traded.SettleCopper, Traded.MutationId,
		    Outcome.bReplayed ? TEXT(" (a replay; nothing traded again)") : TEXT(""), *IdempotencyKey);
	}
	else if (Status == 404 || Status == 409)
	{
		// Logged as ordinary traffic, not as an error, since a refusal such as a full bag is part
		// of normal play. A 404 or 409 without a reason word lands here too, and its Detail says
		// so.
		UE_LOG(LogVandrelNet, Log, TEXT("crafts: the %s at %s for %s answered HTTP %d: %s -- %s"), Act,
		       LastPart, *CharacterId, Status, *Traded.Reason.ToString(), *Traded.Detail);
	}
	else if (Status == 401 || Status == 403)
	{
		UE_LOG(
		    LogVandrelNet, Error,
		    TEXT(
		        "crafts: the %s at %s for %s answered HTTP %d. The token this zone holds is not accepted, or "
		        "does not carry character:write_state. A credential fault, not an outage; nothing was "
		        "traded. "
		        "The next call re-reads %s."),
		    Act, LastPart, *CharacterId, Status, *TokenPath);
	}
	else
	{
		// Takes what is left, such as an unreadable 200, a 400, a 422 or a 5xx. A 503 with a
		// listed reason also lands here, although the player still gets that reason's sentence.
		UE_LOG(LogVandrelNet, Error,
		       TEXT("crafts: the %s at %s for %s answered HTTP %d, which is not an answer about a trade: %s"),
		       Act, LastPart, *CharacterId, Status, *Answer.Body.Left(QuotedBodyLength));
	}
	// Each path above reaches this line, so the caller hears of failures as well as of trades.
	Completion.ExecuteIfBound(Outcome);
}

// The verdict comes from bAnswered and the status alone; the body only shapes Answer. The two can
// therefore differ: an unreadable 200 keeps the verdict of a 200 but holds a refusal. Code that
// needs to know whether the details were read must check Reason as well.
EVandrelWriteVerdict UVandrelCraftClient::ReadTradeAnswer(bool bAnswered, int32 Status, const FString& Body,
                                                          FVandrelVendorAnswer& Answer)
{
	const EVandrelWriteVerdict Verdict = VandrelNet::JudgeWriteAnswer(bAnswered, Status);
	const auto Refuse = [&Answer](FName Reason, const FString& Sentence)
	{ Answer = Refused(Answer, Reason, Sentence); };
	if (!bAnswered)
	{
		Refuse(Unanswered,
		       TEXT("character-service did not answer, twice; nothing was traded unless the second "
		            "delivery landed, and the bag is being re-read"));
		return Verdict;
	}
	if (Status == 200)
	{
		FString Fault;
		// Starts from a copy with the operation, vendor and attempt kept and the reason empty.
		// Answer is replaced only when the whole body was read.
		FVandrelVendorAnswer Read = Refused(Answer, FName(), FString());
		if (ReadTradeBody(Body, Read, Fault))
		{
			Answer = Read;
			return Verdict;
		}
		// The service said 200, so the trade may well stand. The sentence claims neither success
		// nor failure and points to the bag being read again.
		Refuse(Unanswered,
		       FString::Printf(TEXT("character-service answered 200 and this zone could not read it "
		                            "(%s); the bag is being re-read and the claim, if any, is left to "
		                            "economy's sweep"),
		                       *Fault));
		return Verdict;
	}
	const TSharedPtr<FJsonObject> Document = VandrelNet::ParseJsonObject(Body);
	if (Status == 404 || Status == 409)
	{
		FString Word;
		TSharedPtr<FJsonObject> Detail;
		// A ruling gives both a machine word and a sentence for the player: "insufficient_funds"
		// with balance 40 and price 55 becomes "you have 40 copper and this costs 55".
		if (VandrelNet::ReadRuling(Status, Document.Get(), Word, Detail))
		{
			Refuse(FName(Word), TradeRefusalSentence(Word, Detail));
			return Verdict;
		}
		// A 404 without a reason word is taken as a missing route, not as a missing vendor or
		// character, so it is not presented as a ruling.
		Refuse(Unanswered,
		       FString::Printf(TEXT("character-service answered HTTP %d without a reason: the vendor "
		                            "route is not in the deployed image (copper's arcs A and B), so "
		                            "nothing was traded"),
		                       Status));
		return Verdict;
	}
	if (Status == 503)
	{
		TSharedPtr<FJsonObject> Detail;
		// Only the words listed by QualityDataReasons count as a ruling on a 503. With another
		// word, or none, control passes the checks below and ends at the last refusal.
		const FString Word = ReadListedReason(Body, VandrelVendor::QualityDataReasons(), Detail);
		if (!Word.IsEmpty())
		{
			Refuse(FName(Word), TradeRefusalSentence(Word, Detail));
			return Verdict;
		}
	}
	if (Status == 401 || Status == 403)
	{
		Refuse(Unanswered, FString::Printf(TEXT("character-service refused this zone's credential (HTTP %d); "
		                                        "nothing was traded. A fault on the zone host, not yours"),
		                                   Status));
		return Verdict;
	}
	if (Status == 400 || Status == 422)
	{
		Refuse(Unanswered,
		       FString::Printf(TEXT("character-service refused the request this zone sent (HTTP %d); "
		                            "nothing was traded. A fault in this build, not yours"),
		                       Status));
		return Verdict;
	}
	// The remaining statuses, for example 500 or an unlisted 503, don't show whether the trade was
	// recorded, so this sentence does not promise that nothing was traded.
	Refuse(Unanswered,
	       FString::Printf(TEXT("character-service answered HTTP %d without ruling on the trade; the "
	                            "bag is being re-read in case it landed"),
	                       Status));
	return Verdict;
}

// Reads a 200 body in two stages. The item, the settled copper and the mutation id are required
// and read into locals first; Answer is written only after all three are there, so a false return
// leaves it unchanged and explains itself in OutReason.
bool UVandrelCraftClient::ReadTradeBody(const FString& Body, FVandrelVendorAnswer& Answer, FString& OutReason)
{
	const TSharedPtr<FJsonObject> Document = VandrelNet::ParseJsonObject(Body);
	if (!Document.IsValid())
	{
		OutReason = TEXT("the body is not JSON");
		return false;
	}
	FString Item;
	if (!VandrelNet::ReadNonEmptyTextField(*Document, TEXT("item_id"), Item, EVandrelJsonText::StringOnly))
	{
		OutReason = TEXT("no `item_id`");
		return false;
	}
	int64 SettleCopper = 0;
	if (!VandrelNet::ReadInt64Field(*Document, TEXT("settle_copper"), SettleCopper))
	{
		OutReason = TEXT("no numeric `settle_copper`");
		return false;
	}
	int64 ClaimId = 0;
	if (!VandrelNet::ReadInt64Field(*Document, TEXT("mutation_id"), ClaimId))
	{
		OutReason = TEXT("no numeric `mutation_id`");
		return false;
	}
	Answer.ItemId = FName(Item);
	// Quantity and unit price fall back to 0 instead of failing the read: their absence should not
	// turn a recorded trade into an unreadable one.
	Answer.Quantity = VandrelNet::ReadIntField(*Document, TEXT("quantity"), 0);
	Answer.UnitPriceSeen = VandrelNet::ReadIntField(*Document, TEXT("unit_price_seen"), 0);
	Answer.SettleCopper = SettleCopper;
	Answer.MutationId = ClaimId;
	// Set only here, after the id was read, so an id of 0 sent by the service can be told from no
	// id.
	Answer.bHasMutationId = true;
	Answer.Produced =
	    VandrelNet::ReadProducedRows(*Document, TEXT("produced"), EVandrelProducedRead::TextsAndQuality);
	// HandleTradeAnswer takes an empty Reason as the sign of a completed trade, so it is cleared
	// here whatever the caller passed in.
	Answer.Reason = FName();
	Answer.Detail.Empty();
	return true;
}

// Turns a reason word and its detail into the sentence shown to the player. It serves the 404 and
// 409 rulings and the listed 503 reasons alike. Words are matched without regard to case, and each
// sentence takes its values from the detail keys that belong to that word.
FString UVandrelCraftClient::TradeRefusalSentence(const FString& Word, const TSharedPtr<FJsonObject>& Detail)
{
	const auto Is = [&Word](const TCHAR* Known) { return Word.Equals(Known, ESearchCase::IgnoreCase); };
	const auto Text = [&Detail](const TCHAR* Key) { return VandrelNet::ReadDetailText(Detail, Key); };
	const auto Number = [&Detail](const TCHAR* Key) { return VandrelNet::ReadDetailInt(Detail, Key); };
	// Handled first, because the fallback at the end would return an empty sentence.
	if (Word.IsEmpty())
	{
		return TEXT("the service refused without a reason");
	}
	if (Is(TEXT("no_such_character")))
	{
		return TEXT("character-service has no such character");
	}
	if (Is(TEXT("no_such_vendor")))
	{
		return FString::Printf(TEXT("there is no counter %s"), *Text(TEXT("vendor_id")));
	}
	if (Is(TEXT("vendor_unpublished")))
	{
		return FString::Printf(TEXT("the counter %s is not open"), *Text(TEXT("vendor_id")));
	}
	if (Is(TEXT("no_such_instance")))
	{
		return TEXT("that stack is not in your bag any more");
	}
	if (Is(TEXT("not_in_bag")))
	{
		return FString::Printf(TEXT("that stack is %s, not in your bag"), *Text(TEXT("location")));
	}
	if (Is(TEXT("quantity_exceeds_stack")))
	{
		// With held 3 and asked 5 this reads "you hold 3 and asked to sell 5".
		return FString::Printf(TEXT("you hold %d and asked to sell %d"), Number(TEXT("held")),
		                       Number(TEXT("asked")));
	}
	if (Is(TEXT("unsellable")))
	{
		return FString::Printf(TEXT("the counter does not buy %s"), *Text(TEXT("item_id")));
	}
	if (Is(TEXT("not_in_stock")))
	{
		return FString::Printf(TEXT("%s does not shelve %s"), *Text(TEXT("vendor_id")),
		                       *Text(TEXT("item_id")));
	}
	if (Is(TEXT("item_unpublished")))
	{
		return FString::Printf(TEXT("%s is not published"), *Text(TEXT("item_id")));
	}
	if (Is(TEXT("insufficient_funds")))
	{
		return FString::Printf(TEXT("you have %d copper and this costs %d"), Number(TEXT("balance")),
		                       Number(TEXT("price")));
	}
	if (Is(TEXT("bag_full")))
	{
		// "needed" counts slots, not items: with needed 2 and free 1 the player reads that 2 free
		// slots are needed and there is 1.
		return FString::Printf(TEXT("the bag is full: this needs %d free slot(s) and there are %d"),
		                       Number(TEXT("needed")), Number(TEXT("free")));
	}
	if (Is(TEXT("no_quality_rows")))
	{
		return FString::Printf(
		    TEXT("character-service cannot price a rank %d object (its crafting_quality row is "
		         "unreadable); nothing was sold"),
		    Number(TEXT("quality")));
	}
	// A word not known here is shown as it came, so a reason newly added to the service still
	// reaches the player and the log.
	return Word;
}
