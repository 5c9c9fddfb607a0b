// The player controller's trade calls: crafting (and its cancel), purchases and
// sales at a vendor's counter, and wearing and taking off items, on their way
// to the zone's craft, vendor and equip hosts, and their answers coming back.

#include "Net/RemoteCall.h"
#include "UObject/ClassBuilder.h"
#include "VandrelCraft.h"
#include "VandrelCraftHost.h"
#include "VandrelEquipHost.h"
#include "VandrelHosts.h"
#include "VandrelIds.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerControllerChannel.h"
#include "VandrelVendor.h"
#include "VandrelVendorHost.h"

using VandrelControllerText::NameText;

// Carries trade requests to the zone and answers back to the owning client. A Server call is sent
// by its registered name, passes its _Validate, and its _Implementation hands it to the world's
// host through ForwardToHost. Where the world lacks that host, the body answers with a refusal of
// the same type a host's answer has, so the client needs one path for both. Client bodies log the
// answer and broadcast it to listeners. The controller keeps no trade state and judges no recipe,
// price or slot itself.
template <> struct TVandrelHostWords<IVandrelCraftHost>
{
	static constexpr const TCHAR* Words = TEXT("a craft host");
};
// Like its neighbours, this has to stand ahead of the bodies below, because ForwardToHost reads
// Words when it is compiled for the host type.
template <> struct TVandrelHostWords<IVandrelVendorHost>
{
	static constexpr const TCHAR* Words = TEXT("a vendor host");
};
template <> struct TVandrelHostWords<IVandrelEquipHost>
{
	static constexpr const TCHAR* Words = TEXT("an equip host");
};

namespace
{
// Short reasons for code to compare; the sentences after them are text for people. Equip has a
// reason but no sentence.
const FName NoCraftHost(TEXT("no_craft_host"));
const FName NoVendorHost(TEXT("no_vendor_host"));
const FName NoEquipHost(TEXT("no_equip_host"));
const TCHAR* const NoCraftSentence = TEXT("this world does not craft");
const TCHAR* const NoVendorSentence = TEXT("this world has no counter to trade at");

// The refusals of a world without the feature's host.
FVandrelCraftResult CraftRefusal(FName RecipeId)
{
	return FVandrelCraftResult::Refusal(RecipeId, 0, NoCraftHost, NoCraftSentence);
}
// Operation is echoed so that the client can tell a refused purchase from a refused sale;
// ClientVendorAnswered_Implementation picks its wording from it.
FVandrelVendorAnswer VendorRefusal(EVandrelVendorOperation Operation, FName VendorId)
{
	return FVandrelVendorAnswer::Refusal(Operation, VendorId, 0, NoVendorHost, NoVendorSentence);
}
// bUnequip plays the same part here: true makes the client's line read "taking off", false
// "wearing".
FVandrelEquipResult EquipRefusal(bool bUnequip, const FString& InstanceId)
{
	return FVandrelEquipResult::Refusal(bUnequip, InstanceId, NAME_None, NoEquipHost, 0);
}
} // namespace

// The text names are the link between a call site and its body: CallRemote is given the same
// strings, so a rename has to change both. Server calls register a body and a validator, client
// calls a body alone, since their arguments come from the zone.
void AVandrelPlayerController::RegisterTradeCalls(TClassBuilder<AVandrelPlayerController>& Class)
{
	using ThisClass = AVandrelPlayerController;
	Class
	    .Server(TEXT("ServerRequestCraft"), &ThisClass::ServerRequestCraft_Implementation,
	            &ThisClass::ServerRequestCraft_Validate)
	    .Server(TEXT("ServerCancelCraft"), &ThisClass::ServerCancelCraft_Implementation,
	            &ThisClass::ServerCancelCraft_Validate)
	    .Server(TEXT("ServerRequestVendorPurchase"), &ThisClass::ServerRequestVendorPurchase_Implementation,
	            &ThisClass::ServerRequestVendorPurchase_Validate)
	    .Server(TEXT("ServerRequestVendorSale"), &ThisClass::ServerRequestVendorSale_Implementation,
	            &ThisClass::ServerRequestVendorSale_Validate)
	    .Server(TEXT("ServerRequestEquip"), &ThisClass::ServerRequestEquip_Implementation,
	            &ThisClass::ServerRequestEquip_Validate)
	    .Server(TEXT("ServerRequestUnequip"), &ThisClass::ServerRequestUnequip_Implementation,
	            &ThisClass::ServerRequestUnequip_Validate)
	    .Client(TEXT("ClientCraftAnswered"), &ThisClass::ClientCraftAnswered_Implementation)
	    .Client(TEXT("ClientCraftStarted"), &ThisClass::ClientCraftStarted_Implementation)
	    .Client(TEXT("ClientEquipAnswered"), &ThisClass::ClientEquipAnswered_Implementation)
	    .Client(TEXT("ClientVendorAnswered"), &ThisClass::ClientVendorAnswered_Implementation);
}

// ---------------------------------------------------------------------------
// Call sites. Where a call runs is the network layer's decision.

void AVandrelPlayerController::ServerRequestCraft(FName RecipeId)
{
	UE::Net::CallRemote(this, TEXT("ServerRequestCraft"), RecipeId);
}
void AVandrelPlayerController::ServerCancelCraft()
{
	UE::Net::CallRemote(this, TEXT("ServerCancelCraft"));
}
// A purchase names a kind of item by its id, as the goods are not yet the player's. A sale names
// one particular instance instead.
void AVandrelPlayerController::ServerRequestVendorPurchase(FName VendorId, FName ItemId, int32 Quantity)
{
	UE::Net::CallRemote(this, TEXT("ServerRequestVendorPurchase"), VendorId, ItemId, Quantity);
}
void AVandrelPlayerController::ServerRequestVendorSale(FName VendorId, const FString& InstanceId,
                                                       int32 Quantity)
{
	UE::Net::CallRemote(this, TEXT("ServerRequestVendorSale"), VendorId, InstanceId, Quantity);
}
void AVandrelPlayerController::ServerRequestEquip(const FString& InstanceId, int32 SlotPosition)
{
	UE::Net::CallRemote(this, TEXT("ServerRequestEquip"), InstanceId, SlotPosition);
}
void AVandrelPlayerController::ServerRequestUnequip(const FString& InstanceId, int32 BagNo, int32 Cell)
{
	UE::Net::CallRemote(this, TEXT("ServerRequestUnequip"), InstanceId, BagNo, Cell);
}
// Called on the zone, for instance by the refusal in ServerRequestCraft_Implementation, and run on
// the client that owns this controller.
void AVandrelPlayerController::ClientCraftAnswered(const FVandrelCraftResult& Result)
{
	UE::Net::CallRemote(this, TEXT("ClientCraftAnswered"), Result);
}
void AVandrelPlayerController::ClientCraftStarted(FName RecipeId, int32 CraftTimeMs)
{
	UE::Net::CallRemote(this, TEXT("ClientCraftStarted"), RecipeId, CraftTimeMs);
}
void AVandrelPlayerController::ClientEquipAnswered(const FVandrelEquipResult& Result)
{
	UE::Net::CallRemote(this, TEXT("ClientEquipAnswered"), Result);
}
void AVandrelPlayerController::ClientVendorAnswered(const FVandrelVendorAnswer& Answer)
{
	UE::Net::CallRemote(this, TEXT("ClientVendorAnswered"), Answer);
}

// ---------------------------------------------------------------------------
// Validation, run on the zone before a call's body. A refusal is the sender's
// fault: the call is dropped and the connection closed.

bool AVandrelPlayerController::ServerRequestCraft_Validate(FName RecipeId)
{
	return VandrelCraft::IsValidRecipeId(RecipeId);
}
// The call has no arguments, so there is nothing a sender could get wrong.
bool AVandrelPlayerController::ServerCancelCraft_Validate()
{
	return true;
}
// Purchases and sales share one checker that takes its subject as text. An FName of None would
// print as the word "None", which is not empty and could pass for an id, hence the conversion by
// hand.
bool AVandrelPlayerController::ServerRequestVendorPurchase_Validate(FName VendorId, FName ItemId,
                                                                    int32 Quantity)
{
	// An item id of None is written as an empty subject, which fails.
	return VandrelVendor::IsValidSaleRequest(VendorId, ItemId.IsNone() ? FString() : ItemId.ToString(),
	                                         Quantity);
}
// The instance id is already text and goes to the shared checker unchanged.
bool AVandrelPlayerController::ServerRequestVendorSale_Validate(FName VendorId, const FString& InstanceId,
                                                                int32 Quantity)
{
	return VandrelVendor::IsValidSaleRequest(VendorId, InstanceId, Quantity);
}
// The lowest position accepted is -1: a request with -1 goes on to the body, one with -2 fails.
bool AVandrelPlayerController::ServerRequestEquip_Validate(const FString& InstanceId, int32 SlotPosition)
{
	return VandrelIds::IsPlausibleInstanceId(InstanceId) && SlotPosition >= -1;
}
// Bag and cell are tested separately with the same lower limit of -1, so bag 2 with cell -1 passes
// and bag -2 fails whatever the cell.
bool AVandrelPlayerController::ServerRequestUnequip_Validate(const FString& InstanceId, int32 BagNo,
                                                             int32 Cell)
{
	return VandrelIds::IsPlausibleInstanceId(InstanceId) && BagNo >= -1 && Cell >= -1;
}

// ---------------------------------------------------------------------------
// Bodies.

void AVandrelPlayerController::ServerRequestCraft_Implementation(FName RecipeId)
{
	// Either the first function runs, or the second and third do. Capturing by reference is sound
	// because ForwardToHost calls them before it returns, and the warning's text is built only
	// when there is a warning to write.
	ForwardToHost<IVandrelCraftHost>(
	    [&](IVandrelCraftHost& Host) { Host.RequestCraft(this, RecipeId); },
	    [&] { return FString::Printf(TEXT("asked to craft %s"), *NameText(RecipeId)); },
	    [&] { ClientCraftAnswered(CraftRefusal(RecipeId)); });
}

// Looks up the host itself instead of using ForwardToHost, which would log a warning and require a
// refusal to send.
void AVandrelPlayerController::ServerCancelCraft_Implementation()
{
	// Where nothing crafts there is nothing to cancel: no answer, no line.
	if (IVandrelCraftHost* Host = VandrelHosts::Find<IVandrelCraftHost>(this))
	{
		// No recipe is passed: the host is given the controller and a reason, and has to find the
		// craft from those.
		Host->CancelCraft(this, FName(TEXT("cancelled")));
	}
}

// Buying and selling reach the host through the same RequestVendorTrade. The operation tells it
// how to read the text argument: an item id here, an instance id in a sale.
void AVandrelPlayerController::ServerRequestVendorPurchase_Implementation(FName VendorId, FName ItemId,
                                                                          int32 Quantity)
{
	// Named once so that the request and the refusal cannot carry different operations.
	const EVandrelVendorOperation Buy = EVandrelVendorOperation::Buy;
	ForwardToHost<IVandrelVendorHost>(
	    [&](IVandrelVendorHost& Host)
	    { Host.RequestVendorTrade(this, Buy, VendorId, ItemId.ToString(), Quantity); },
	    [&]
	    {
		    return FString::Printf(TEXT("asked to buy %d of %s at %s"), Quantity, *NameText(ItemId),
		                           *NameText(VendorId));
	    },
	    [&] { ClientVendorAnswered(VendorRefusal(Buy, VendorId)); });
}

void AVandrelPlayerController::ServerRequestVendorSale_Implementation(FName VendorId,
                                                                      const FString& InstanceId,
                                                                      int32 Quantity)
{
	// The counterpart of Buy above, again shared by the forwarded request and the refusal.
	const EVandrelVendorOperation Sell = EVandrelVendorOperation::Sell;
	ForwardToHost<IVandrelVendorHost>(
	    [&](IVandrelVendorHost& Host)
	    { Host.RequestVendorTrade(this, Sell, VendorId, InstanceId, Quantity); },
	    [&] {
		    return FString::Printf(TEXT("asked to sell %d of %s at %s"), Quantity, *InstanceId,
		                           *NameText(VendorId));
	    },
	    [&] { ClientVendorAnswered(VendorRefusal(Sell, VendorId)); });
}

// SlotPosition goes to the host as received, including -1. The refusal carries the instance id
// back, so the client's log can say which item was meant.
void AVandrelPlayerController::ServerRequestEquip_Implementation(const FString& InstanceId,
                                                                 int32 SlotPosition)
{
	ForwardToHost<IVandrelEquipHost>([&](IVandrelEquipHost& Host)
	                                 { Host.RequestWear(this, InstanceId, SlotPosition); },
	                                 [&] { return FString::Printf(TEXT("asked to wear %s"), *InstanceId); },
	                                 [&] { ClientEquipAnswered(EquipRefusal(false, InstanceId)); });
}

// Uses the same host and answer type as wearing; the true given to EquipRefusal is what marks the
// answer as a taking off.
void AVandrelPlayerController::ServerRequestUnequip_Implementation(const FString& InstanceId, int32 BagNo,
                                                                   int32 Cell)
{
	ForwardToHost<IVandrelEquipHost>(
	    [&](IVandrelEquipHost& Host) { Host.RequestTakeOff(this, InstanceId, BagNo, Cell); },
	    [&] { return FString::Printf(TEXT("asked to take off %s"), *InstanceId); },
	    [&] { ClientEquipAnswered(EquipRefusal(true, InstanceId)); });
}

// ---------------------------------------------------------------------------
// Answers on the owning client: log and re-broadcast.

void AVandrelPlayerController::ClientCraftAnswered_Implementation(const FVandrelCraftResult& Result)
{
	// Refused and failed are different outcomes. A refusal is logged with its reason and detail,
	// while a craft that was rolled and failed goes to the other branch with its roll.
	if (Result.Verdict == EVandrelCraftVerdict::Refused)
	{
		UE_LOG(LogVandrel, Log, TEXT("%s: craft of %s attempt %d refused: %s -- %s"), *GetName(),
		       *NameText(Result.RecipeId), Result.Attempt, *NameText(Result.Reason), *Result.Detail);
	}
	else
	{
		// Any verdict here other than Success is worded as failed. Produced may be empty, so its
		// first entry is read only after the count is checked, and an empty list logs "0 produced
		// (first at rank 0)".
		UE_LOG(LogVandrel, Log,
		       TEXT("%s: craft of %s attempt %d %s, roll %d against %d of %d, quality rank %d, %d produced "
		            "(first "
		            "at rank %d)%s"),
		       *GetName(), *NameText(Result.RecipeId), Result.Attempt,
		       Result.Verdict == EVandrelCraftVerdict::Success ? TEXT("succeeded") : TEXT("failed"),
		       Result.Roll.Value, Result.Roll.Threshold, Result.Roll.Total, Result.Quality,
		       Result.Produced.Num(), Result.Produced.Num() > 0 ? Result.Produced[0].Quality : 0,
		       Result.bReplayed ? TEXT(" (replayed)") : TEXT(""));
	}
	// Listeners get a copy of the result, not the argument of the remote call. Refusals are
	// broadcast too, so an interface waiting for an answer hears of every outcome.
	OnCraftAnswered.Broadcast(FVandrelCraftResult(Result));
}

// Tells the client that a craft is under way; the result comes separately through
// ClientCraftAnswered. CraftTimeMs is in milliseconds, so 2500 means two and a half seconds.
void AVandrelPlayerController::ClientCraftStarted_Implementation(FName RecipeId, int32 CraftTimeMs)
{
	UE_LOG(LogVandrel, Log, TEXT("%s: craft of %s started, %d ms"), *GetName(), *NameText(RecipeId),
	       CraftTimeMs);
	OnCraftStarted.Broadcast(RecipeId, CraftTimeMs);
}

void AVandrelPlayerController::ClientEquipAnswered_Implementation(const FVandrelEquipResult& Result)
{
	// An equip result has no verdict to test here: a Reason of None means the change was made, and
	// any other reason is a refusal.
	if (!Result.Reason.IsNone())
	{
		UE_LOG(LogVandrel, Log, TEXT("%s: %s of %s refused %s"), *GetName(),
		       Result.bUnequip ? TEXT("taking off") : TEXT("wearing"), *Result.InstanceId,
		       *NameText(Result.Reason));
	}
	else
	{
		// The number in brackets is the position within the slot, so an item worn at position 1 of
		// a slot named ring would end in "in ring[1]".
		UE_LOG(LogVandrel, Log, TEXT("%s: %s %s (%s) %s %s[%d]%s"), *GetName(),
		       Result.bUnequip ? TEXT("took off") : TEXT("wore"), *Result.InstanceId,
		       *NameText(Result.ItemId), Result.bUnequip ? TEXT("from") : TEXT("in"),
		       *NameText(Result.SlotId), Result.SlotPosition,
		       Result.bBound ? TEXT(", and it is bound to this character now") : TEXT(""));
	}
	// Sent for refusals as well as successes, with the copy carrying Reason and bUnequip for the
	// listener to tell them apart.
	OnEquipAnswered.Broadcast(FVandrelEquipResult(Result));
}

void AVandrelPlayerController::ClientVendorAnswered_Implementation(const FVandrelVendorAnswer& Answer)
{
	// Anything that is not Buy is worded as sell, in both log lines below.
	const TCHAR* Operation = Answer.Operation == EVandrelVendorOperation::Buy ? TEXT("buy") : TEXT("sell");
	// As with equipment, a Reason of None marks a completed trade.
	if (!Answer.Reason.IsNone())
	{
		UE_LOG(LogVandrel, Log, TEXT("%s: %s at %s attempt %d refused: %s -- %s"), *GetName(), Operation,
		       *NameText(Answer.VendorId), Answer.Attempt, *NameText(Answer.Reason), *Answer.Detail);
	}
	else
	{
		// The two wide numbers are cast to long long because %lld expects exactly that type. The
		// unit price and the settled sum are printed as the answer gives them; nothing is
		// recomputed on the client.
		UE_LOG(LogVandrel, Log,
		       TEXT("%s: %s at %s attempt %d: %d x %s at %d copper each, settle %lld under mutation %lld%s"),
		       *GetName(), Operation, *NameText(Answer.VendorId), Answer.Attempt, Answer.Quantity,
		       *NameText(Answer.ItemId), Answer.UnitPriceSeen, static_cast<long long>(Answer.SettleCopper),
		       static_cast<long long>(Answer.MutationId), Answer.bReplayed ? TEXT(" (a replay)") : TEXT(""));
	}
	// Comes after the log line, so the log shows the answer ahead of anything listeners write in
	// response to it.
	OnVendorAnswered.Broadcast(FVandrelVendorAnswer(Answer));
}
