#pragma once

// The zone's character-service client for crafts, vendor trades and the reads
// of bags and loadouts.
// Section [/Script/VandrelNet.VandrelCraftClient]: RequestTimeoutSeconds (5). It sends with the sheet
// client's bearer to the admission client's address (see UVandrelCharacterServiceBorrower).
//
// A craft is one POST of {"recipe_id":...} to /characters/<id>/craft under the
// idempotency key the game mode minted for the attempt; a vendor trade one
// POST to /characters/<id>/vendor-purchases or /vendor-sales under the vendor
// keeper's key; a bag or loadout read is one GET of /characters/<id>/inventory
// or /loadout without a key. Each is
// sent once more, identical, when nothing answered (with the sheet client's
// bearer as it then stands), and hands its caller exactly one record; any HTTP
// answer is final. The client keeps no state between requests but its
// counters, which only grow: one per request kind and write verdict.
//
// Thread: game thread. A completion holds only a weak reference to the client
// and does nothing once it is gone.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "Dom/JsonObject.h"
#include "Templates/SharedPointer.h"
#include "UObject/NameTypes.h"
#include "VandrelBagRead.h"
#include "VandrelCharacterServiceBorrower.h"
#include "VandrelCraftOutcome.h"
#include "VandrelTradeOutcome.h"

struct FVandrelZoneAnswer;

class UVandrelCraftClient : public UVandrelCharacterServiceBorrower
{
	DECLARE_VANDREL_CLASS(UVandrelCraftClient, UVandrelCharacterServiceBorrower)

public:
	// Why a request about CharacterId would not be sent; the sheet client's token as held.
	FString DescribeWhyNotSent(const FString& CharacterId) const;
	// True when CharacterId is set and a token and an address are held (the sheet client's token file
	// re-read first when it changed); otherwise one Verbose line saying this client is not attempting
	// Phrase and why.
	bool CanAttempt(const FString& Phrase, const FString& CharacterId) const;

	// Asks character-service to perform the craft of RecipeId for CharacterId
	// under IdempotencyKey. False, with nothing sent and Completion never
	// called: an empty key (an Error, checked first), or what CanAttempt says
	// ("a craft"), or a request the HTTP module would not start. True:
	// Completion is called exactly once, unless the client is gone first.
	bool Craft(const FString& CharacterId, FName RecipeId, const FString& IdempotencyKey,
	           FVandrelCraftComplete Completion);

	// Reads the bag or the loadout of CharacterId. False as Craft (without the
	// key); true: OnDone is called exactly once, unless the client is gone first.
	bool RequestBag(const FString& CharacterId, FVandrelBagReadComplete OnDone);
	bool RequestLoadout(const FString& CharacterId, FVandrelLoadoutReadComplete OnDone);

	// Asks character-service to sell the player ItemId (a purchase) or to buy
	// Quantity of the bag stack InstanceId (a sale) at VendorId under
	// IdempotencyKey. False, with nothing sent and Completion never called: an
	// empty key (an Error, checked first), what CanAttempt says ("a purchase",
	// "a sale"), or a request the HTTP module would not start. True:
	// Completion is called exactly once, unless the client is gone first.
	// Quantity, vendor and item are the vendor rules' to judge, not this.
	bool BuyFromVendor(const FString& CharacterId, FName VendorId, FName ItemId, int32 Quantity,
	                   const FString& IdempotencyKey, FVandrelTradeComplete Completion);
	bool SellToVendor(const FString& CharacterId, FName VendorId, const FString& InstanceId, int32 Quantity,
	                  const FString& IdempotencyKey, FVandrelTradeComplete Completion);

	// {"vendor_id":...,"item_id":...,"quantity":2} and
	// {"vendor_id":...,"instance_id":...,"quantity":1}; a name of None as "".
	static FString PurchaseBody(FName VendorId, FName ItemId, int32 Quantity);
	static FString SaleBody(FName VendorId, const FString& InstanceId, int32 Quantity);

	// Reads one trade answer into Answer (which holds the caller's attempt,
	// operation and vendor) and returns the answer's write verdict. Anything
	// but a readable 200 leaves a fresh refusal of the caller's operation:
	// the service's word with its sentence, or unanswered with why.
	static EVandrelWriteVerdict ReadTradeAnswer(bool bAnswered, int32 Status, const FString& Body,
	                                            FVandrelVendorAnswer& Answer);
	// Reads a 200's body into Answer. False, with OutReason naming the fault:
	// not JSON, no item, no numeric settle_copper or mutation_id.
	static bool ReadTradeBody(const FString& Body, FVandrelVendorAnswer& Answer, FString& OutReason);
	// The sentence of a trade refusal word (compared ignoring case), with the
	// values of Detail (possibly null).
	static FString TradeRefusalSentence(const FString& Word, const TSharedPtr<FJsonObject>& Detail);

	// The craft request's whole body: {"recipe_id":"rcp_wpn_reed_bow"}, and
	// {"recipe_id":""} for None.
	static FString CraftBody(FName RecipeId);

	// Reads one craft answer into Result (which carries the caller's recipe id
	// and attempt) and returns the answer's write verdict. A refusal leaves a
	// result of its word and sentence; a 200 this zone cannot read, a
	// credential or request fault and any status without a ruling leave the
	// word unanswered; a 503 keeps a quality-data word, its verdict RetryLater.
	static EVandrelWriteVerdict ReadCraftAnswer(bool bAnswered, int32 Status, const FString& Body,
	                                            FVandrelCraftResult& Result);
	// Reads a 200's body into Result (its recipe id and attempt kept). False,
	// with OutReason naming the fault, for an outcome that is neither success
	// nor failure or a missing roll object.
	static bool ReadCraftBody(const FJsonObject& Body, FVandrelCraftResult& Result, FString& OutReason);
	// The answer's refusal word when it equals one of Allowed exactly (letter
	// case included), with its detail object handed out; empty otherwise.
	static FString ReadListedReason(const FString& Body, const TArray<FName>& Allowed,
	                                TSharedPtr<FJsonObject>& OutDetail);

	// Reads a bag or loadout document for its owner. True: Out replaced, the
	// sentence emptied. False: Out untouched and OutSentence says why (not JSON,
	// another owner, no numeric slot count, no array). A stack's negative
	// quantity is read as 0 and a stack listing an instance already listed is
	// dropped, each with a Warning; a loadout slot without a usable slot_no or
	// ability row is skipped with a Warning and the others are kept.
	static bool ReadBag(const FString& Body, const FString& OwnerId, FVandrelBagSnapshot& Out,
	                    FString& OutSentence);
	static bool ReadLoadout(const FString& Body, const FString& OwnerId, FVandrelLoadout& Out,
	                        FString& OutSentence);

	// The character-service address, borrowed through the sheet client; empty without one.
	FString GetCharacterServiceUrl() const;

	// Finished requests by the verdict they were handed over with: crafts, bag
	// reads, loadout reads, vendor trades. Nothing answered twice counts once,
	// as unanswered.
	int64 CraftsRecorded = 0;
	int64 CraftsRefused = 0;
	int64 CraftsUnanswered = 0;
	int64 BagReadsRecorded = 0;
	int64 BagReadsRefused = 0;
	int64 BagReadsUnanswered = 0;
	int64 LoadoutReadsRecorded = 0;
	int64 LoadoutReadsRefused = 0;
	int64 LoadoutReadsUnanswered = 0;
	int64 TradesRecorded = 0;
	int64 TradesRefused = 0;
	int64 TradesUnanswered = 0;

protected:
	const TCHAR* GetStartLine() const override;

private:
	// The sheet client's bearer, its token file re-read first when it changed;
	// empty without a sheet client.
	FString RefreshAuthorization() const;

	bool SendCraft(const FString& CharacterId, FName RecipeId, const FString& IdempotencyKey,
	               FVandrelCraftComplete Completion);
	void HandleCraftAnswer(const FString& CharacterId, FName RecipeId, const FString& IdempotencyKey,
	                       const FString& TokenPath, const FVandrelCraftComplete& Completion,
	                       const FVandrelZoneAnswer& Answer);

	// The checks every trade makes before it leaves, then SendTrade. Subject:
	// the item (a purchase) or the stack (a sale), for the log.
	bool StartTrade(EVandrelVendorOperation Operation, const FString& CharacterId, FName VendorId,
	                const FString& Subject, const FString& Body, const FString& IdempotencyKey,
	                FVandrelTradeComplete Completion);
	bool SendTrade(EVandrelVendorOperation Operation, const FString& CharacterId, const TCHAR* LastPart,
	               const FString& Body, const FString& IdempotencyKey, FVandrelTradeComplete Completion);
	void HandleTradeAnswer(EVandrelVendorOperation Operation, const FString& CharacterId,
	                       const TCHAR* LastPart, const FString& IdempotencyKey, const FString& TokenPath,
	                       const FVandrelTradeComplete& Completion, const FVandrelZoneAnswer& Answer);

	// A read of the character's LastPart ("/inventory"), the What ("bag") of
	// its log lines, sent once more when it goes unanswered; Handle gets its
	// answer while this client lives.
	template <typename TComplete>
	bool SendCharacterRead(const FString& CharacterId, const TCHAR* LastPart, const TCHAR* What,
	                       void (UVandrelCraftClient::*Handle)(const FString&, const TComplete&,
	                                                           const FVandrelZoneAnswer&),
	                       TComplete OnDone);
	void HandleBagAnswer(const FString& CharacterId, const FVandrelBagReadComplete& OnDone,
	                     const FVandrelZoneAnswer& Answer);
	void HandleLoadoutAnswer(const FString& CharacterId, const FVandrelLoadoutReadComplete& OnDone,
	                         const FVandrelZoneAnswer& Answer);
};
