/*
 * Carries a player's requests from the owning client to the zone and the answers back. A request
 * goes through CallRemote, its _Validate check and its _Implementation; for acts such as attacks,
 * talk or trades that body finds the feature's host, or refuses at once. Client bodies log the
 * answer and broadcast it. The rest runs the logout on the zone: bLogoutCounting and
 * bLogoutFinished hold its state, a timer ends the count, and a per-tick watch, damage or an
 * attack can undo it. OnNetCleanup reads the same state to decide how long a closed connection's
 * pawn stands.
 */
#include "VandrelPlayerController.h"

#include "Engine/Player.h"
#include "Engine/World.h"
#include "GameFramework/DamageType.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/Pawn.h"
#include "HAL/PlatformTime.h"
#include "Misc/CString.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "Net/RemoteCall.h"
#include "TimerManager.h"
#include "UObject/Casts.h"
#include "UObject/ClassBuilder.h"
#include "VandrelAttackRefusal.h"
#include "VandrelChat.h"
#include "VandrelChatHost.h"
#include "VandrelChoiceHost.h"
#include "VandrelCombatHost.h"
#include "VandrelCraftHost.h"
#include "VandrelEquipHost.h"
#include "VandrelHosts.h"
#include "VandrelIds.h"
#include "VandrelLog.h"
#include "VandrelLogoutHost.h"
#include "VandrelLogoutPawn.h"
#include "VandrelPlayerState.h"
#include "VandrelTalkHost.h"
#include "VandrelTalkRefusal.h"
#include "VandrelVendor.h"
#include "VandrelVendorHost.h"

// Registers the remote calls by text name. A new call needs its entry here, a call site using the
// same text, a body and, for a server call, a validator.
IMPLEMENT_VANDREL_CLASS(AVandrelPlayerController, VandrelCore)
{
	using ThisClass = AVandrelPlayerController;
	// HandleLogoutPawnDamaged is registered as a plain function because dynamic delegates call
	// their target by function name; the damage binding made in OnPossess depends on it.
	Class
	    .Server(TEXT("ServerRequestAttack"), &ThisClass::ServerRequestAttack_Implementation,
	            &ThisClass::ServerRequestAttack_Validate)
	    .Server(TEXT("ServerRequestCast"), &ThisClass::ServerRequestCast_Implementation,
	            &ThisClass::ServerRequestCast_Validate)
	    .Server(TEXT("ServerRequestCraft"), &ThisClass::ServerRequestCraft_Implementation,
	            &ThisClass::ServerRequestCraft_Validate)
	    .Server(TEXT("ServerCancelCraft"), &ThisClass::ServerCancelCraft_Implementation,
	            &ThisClass::ServerCancelCraft_Validate)
	    .Server(TEXT("ServerChat"), &ThisClass::ServerChat_Implementation, &ThisClass::ServerChat_Validate)
	    .Server(TEXT("ServerRequestTalk"), &ThisClass::ServerRequestTalk_Implementation,
	            &ThisClass::ServerRequestTalk_Validate)
	    .Server(TEXT("ServerRequestTalkAct"), &ThisClass::ServerRequestTalkAct_Implementation,
	            &ThisClass::ServerRequestTalkAct_Validate)
	    .Server(TEXT("ServerRequestTalkChoice"), &ThisClass::ServerRequestTalkChoice_Implementation,
	            &ThisClass::ServerRequestTalkChoice_Validate)
	    .Server(TEXT("ServerRequestVendorPurchase"), &ThisClass::ServerRequestVendorPurchase_Implementation,
	            &ThisClass::ServerRequestVendorPurchase_Validate)
	    .Server(TEXT("ServerRequestVendorSale"), &ThisClass::ServerRequestVendorSale_Implementation,
	            &ThisClass::ServerRequestVendorSale_Validate)
	    .Server(TEXT("ServerRequestEquip"), &ThisClass::ServerRequestEquip_Implementation,
	            &ThisClass::ServerRequestEquip_Validate)
	    .Server(TEXT("ServerRequestUnequip"), &ThisClass::ServerRequestUnequip_Implementation,
	            &ThisClass::ServerRequestUnequip_Validate)
	    .Server(TEXT("ServerRequestLogout"), &ThisClass::ServerRequestLogout_Implementation,
	            &ThisClass::ServerRequestLogout_Validate)
	    .Server(TEXT("ServerCancelLogout"), &ThisClass::ServerCancelLogout_Implementation,
	            &ThisClass::ServerCancelLogout_Validate)
	    .Server(TEXT("ServerRequestZoneTransition"), &ThisClass::ServerRequestZoneTransition_Implementation,
	            &ThisClass::ServerRequestZoneTransition_Validate)
	    .Client(TEXT("ClientAttackAnswered"), &ThisClass::ClientAttackAnswered_Implementation)
	    .Client(TEXT("ClientCastAnswered"), &ThisClass::ClientCastAnswered_Implementation)
	    .Client(TEXT("ClientChatAnswered"), &ThisClass::ClientChatAnswered_Implementation)
	    .Client(TEXT("ClientChatLine"), &ThisClass::ClientChatLine_Implementation)
	    .Client(TEXT("ClientCraftAnswered"), &ThisClass::ClientCraftAnswered_Implementation)
	    .Client(TEXT("ClientCraftStarted"), &ThisClass::ClientCraftStarted_Implementation)
	    .Client(TEXT("ClientEquipAnswered"), &ThisClass::ClientEquipAnswered_Implementation)
	    .Client(TEXT("ClientGatherAnswered"), &ThisClass::ClientGatherAnswered_Implementation)
	    .Client(TEXT("ClientLogoutAnswered"), &ThisClass::ClientLogoutAnswered_Implementation)
	    .Client(TEXT("ClientTalkAnswered"), &ThisClass::ClientTalkAnswered_Implementation)
	    .Client(TEXT("ClientVendorAnswered"), &ThisClass::ClientVendorAnswered_Implementation)
	    .Function(TEXT("HandleLogoutPawnDamaged"), &ThisClass::HandleLogoutPawnDamaged);
	DeclareInputMembers(Class);
	RegisterGatherAndLootCalls(Class);
}

namespace
{
FString NameText(FName Name)
{
	return Name.ToString();
}

FString LocationText(const FVector& Location)
{
	return FString::Printf(TEXT("X=%3.3f Y=%3.3f Z=%3.3f"), Location.X, Location.Y, Location.Z);
}

// These words travel in an answer's Reason. The client bodies for talk, equipment, gathering and
// trade read a Reason of None as success, so none of these may be None.
const FName NoCombatHost(TEXT("no_combat_host"));
const FName NoCraftHost(TEXT("no_craft_host"));
const FName NoChatHost(TEXT("no_chat_host"));
const FName NoTalkHost(TEXT("no_talk_host"));
const FName NoVendorHost(TEXT("no_vendor_host"));
const FName NoEquipHost(TEXT("no_equip_host"));
const TCHAR* const NoFightSentence = TEXT("this world does not fight");
const TCHAR* const NoCraftSentence = TEXT("this world does not craft");
const TCHAR* const NoTalkSentence = TEXT("this world has nobody to talk to");
const TCHAR* const NoVendorSentence = TEXT("this world has no counter to trade at");
} // namespace

AVandrelPlayerController::AVandrelPlayerController()
{
	ConstructInputObjects();
}

// ---------------------------------------------------------------------------
// Call sites. Where a call runs is the network layer's decision.

void AVandrelPlayerController::ServerRequestAttack(const FVandrelTargetChoice& Target)
{
	// The text picks the registered body, and the arguments must match that body's parameters in
	// order. The same holds for each call site below.
	UE::Net::CallRemote(this, TEXT("ServerRequestAttack"), Target);
}
void AVandrelPlayerController::ServerRequestCast(int32 SlotNo, const FVandrelTargetChoice& Target)
{
	UE::Net::CallRemote(this, TEXT("ServerRequestCast"), SlotNo, Target);
}
void AVandrelPlayerController::ServerRequestCraft(FName RecipeId)
{
	UE::Net::CallRemote(this, TEXT("ServerRequestCraft"), RecipeId);
}
void AVandrelPlayerController::ServerCancelCraft()
{
	UE::Net::CallRemote(this, TEXT("ServerCancelCraft"));
}
void AVandrelPlayerController::ServerChat(const FVandrelChatRequest& Request)
{
	UE::Net::CallRemote(this, TEXT("ServerChat"), Request);
}
void AVandrelPlayerController::ServerRequestTalk(FName NpcId)
{
	UE::Net::CallRemote(this, TEXT("ServerRequestTalk"), NpcId);
}
void AVandrelPlayerController::ServerRequestTalkAct(FName NpcId, FName QuestId, EVandrelTalkAct Act)
{
	UE::Net::CallRemote(this, TEXT("ServerRequestTalkAct"), NpcId, QuestId, Act);
}
void AVandrelPlayerController::ServerRequestTalkChoice(FName NpcId, FName ChoiceId, FName OptionId)
{
	UE::Net::CallRemote(this, TEXT("ServerRequestTalkChoice"), NpcId, ChoiceId, OptionId);
}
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
void AVandrelPlayerController::ServerRequestLogout(EVandrelLogoutKind Kind)
{
	UE::Net::CallRemote(this, TEXT("ServerRequestLogout"), Kind);
}
void AVandrelPlayerController::ServerCancelLogout()
{
	UE::Net::CallRemote(this, TEXT("ServerCancelLogout"));
}
void AVandrelPlayerController::ServerRequestZoneTransition(FName DestinationRegionId)
{
	UE::Net::CallRemote(this, TEXT("ServerRequestZoneTransition"), DestinationRegionId);
}

void AVandrelPlayerController::ClientAttackAnswered(const FVandrelAttackResult& Result)
{
	// Called by zone code to answer the player; the matching _Implementation further down is what
	// logs and broadcasts the result.
	UE::Net::CallRemote(this, TEXT("ClientAttackAnswered"), Result);
}
void AVandrelPlayerController::ClientCastAnswered(const FVandrelCastAnswer& Answer)
{
	UE::Net::CallRemote(this, TEXT("ClientCastAnswered"), Answer);
}
void AVandrelPlayerController::ClientChatAnswered(const FVandrelChatAnswer& Answer)
{
	UE::Net::CallRemote(this, TEXT("ClientChatAnswered"), Answer);
}
void AVandrelPlayerController::ClientChatLine(const FVandrelChatLine& Line)
{
	UE::Net::CallRemote(this, TEXT("ClientChatLine"), Line);
}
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
void AVandrelPlayerController::ClientGatherAnswered(const FVandrelGatherAnswer& Answer)
{
	UE::Net::CallRemote(this, TEXT("ClientGatherAnswered"), Answer);
}
void AVandrelPlayerController::ClientLogoutAnswered(const FVandrelLogoutAnswer& Answer)
{
	UE::Net::CallRemote(this, TEXT("ClientLogoutAnswered"), Answer);
}
void AVandrelPlayerController::ClientTalkAnswered(const FVandrelTalkAnswer& Answer)
{
	UE::Net::CallRemote(this, TEXT("ClientTalkAnswered"), Answer);
}
void AVandrelPlayerController::ClientVendorAnswered(const FVandrelVendorAnswer& Answer)
{
	UE::Net::CallRemote(this, TEXT("ClientVendorAnswered"), Answer);
}

// ---------------------------------------------------------------------------
// Validation, run on the zone before a call's body. A refusal is the sender's
// fault: the call is dropped and the connection closed.

bool AVandrelPlayerController::ServerRequestAttack_Validate(const FVandrelTargetChoice&)
{
	// The choice of target is no ground for dropping the connection, so each one passes on to the
	// body.
	return true;
}
bool AVandrelPlayerController::ServerRequestCast_Validate(int32 SlotNo, const FVandrelTargetChoice&)
{
	// Both ends are included: slots 0 and 63 pass, while -1 and 64 close the connection.
	return SlotNo >= 0 && SlotNo <= 63;
}
bool AVandrelPlayerController::ServerRequestCraft_Validate(FName RecipeId)
{
	// Tests the form of the id only. A well-formed id of an unknown recipe goes on to the craft
	// host, which can answer it without closing the connection.
	return VandrelIds::IsShortName(RecipeId);
}
bool AVandrelPlayerController::ServerCancelCraft_Validate()
{
	return true;
}
bool AVandrelPlayerController::ServerChat_Validate(const FVandrelChatRequest& Request)
{
	return VandrelChat::IsRequestWellFormed(Request);
}
bool AVandrelPlayerController::ServerRequestTalk_Validate(FName NpcId)
{
	return VandrelIds::IsShortName(NpcId);
}
bool AVandrelPlayerController::ServerRequestTalkAct_Validate(FName NpcId, FName QuestId, EVandrelTalkAct)
{
	return VandrelIds::IsShortName(NpcId) && VandrelIds::IsShortName(QuestId);
}
bool AVandrelPlayerController::ServerRequestTalkChoice_Validate(FName NpcId, FName ChoiceId, FName OptionId)
{
	return VandrelIds::IsShortName(NpcId) && VandrelIds::IsShortName(ChoiceId) &&
	       VandrelIds::IsShortName(OptionId);
}
// The item id is turned into text so that purchases and sales share the same length and quantity
// limits.
bool AVandrelPlayerController::ServerRequestVendorPurchase_Validate(FName VendorId, FName ItemId,
                                                                    int32 Quantity)
{
	// An item id of None is written as an empty subject, which fails.
	return VandrelVendor::IsValidSaleRequest(VendorId, ItemId.IsNone() ? FString() : ItemId.ToString(),
	                                         Quantity);
}
bool AVandrelPlayerController::ServerRequestVendorSale_Validate(FName VendorId, const FString& InstanceId,
                                                                int32 Quantity)
{
	return VandrelVendor::IsValidSaleRequest(VendorId, InstanceId, Quantity);
}
bool AVandrelPlayerController::ServerRequestEquip_Validate(const FString& InstanceId, int32 SlotPosition)
{
	// -1 is accepted beside the positions from 0 upward, so the host has to handle it; -2 closes
	// the connection.
	return VandrelIds::IsPlausibleInstanceId(InstanceId) && SlotPosition >= -1;
}
bool AVandrelPlayerController::ServerRequestUnequip_Validate(const FString& InstanceId, int32 BagNo,
                                                             int32 Cell)
{
	// Bag and cell are tested separately, so a pair such as bag -1 with cell 3 passes and has to
	// be handled by the host.
	return VandrelIds::IsPlausibleInstanceId(InstanceId) && BagNo >= -1 && Cell >= -1;
}
bool AVandrelPlayerController::ServerRequestLogout_Validate(EVandrelLogoutKind Kind)
{
	// The kind arrives as a number, so it is checked against the count of known kinds: 0 and 1
	// pass, 2 fails. A third kind needs this bound raised, or asking for it would close the
	// connection.
	return static_cast<uint8>(Kind) < 2;
}
bool AVandrelPlayerController::ServerCancelLogout_Validate()
{
	return true;
}
bool AVandrelPlayerController::ServerRequestZoneTransition_Validate(FName DestinationRegionId)
{
	// Only None is turned away here; whether the region exists is not tested.
	return !DestinationRegionId.IsNone();
}

// ---------------------------------------------------------------------------
// Server call bodies: hand the act to the feature's host, or refuse it at once.

void AVandrelPlayerController::ServerRequestAttack_Implementation(const FVandrelTargetChoice& Target)
{
	if (IVandrelCombatHost* Host = VandrelHosts::Find<IVandrelCombatHost>(this))
	{
		// The logout is cancelled before the host judges the swing, so a swing the host then
		// refuses has still ended the countdown. Without a host nothing is cancelled, because no
		// fight can start.
		CancelCountingLogout(VandrelLogout::SwungWord());
		Host->RequestAttack(this, Target);
		return;
	}
	UE_LOG(LogVandrel, Warning,
	       TEXT("%s asked to attack in a world whose game mode is not a combat host; refused"), *GetName());
	// The client is answered even without a host, so that its request does not stay open. Attempt
	// is 0 as no host has numbered it.
	ClientAttackAnswered(VandrelCombat::MakeAttackRefusal(0, NoCombatHost, NoFightSentence, 0));
}

void AVandrelPlayerController::ServerRequestCast_Implementation(int32 SlotNo,
                                                                const FVandrelTargetChoice& Target)
{
	if (IVandrelCombatHost* Host = VandrelHosts::Find<IVandrelCombatHost>(this))
	{
		// As with a swing, the press itself ends the logout, whatever the host makes of the cast.
		CancelCountingLogout(VandrelLogout::CastWord());
		Host->RequestCast(this, SlotNo, Target);
		return;
	}
	UE_LOG(LogVandrel, Warning,
	       TEXT("%s asked to cast slot %d in a world whose game mode is not a combat host; refused"),
	       *GetName(), SlotNo);
	// SlotNo goes back with the refusal so that the client can tell which slot it belongs to.
	ClientCastAnswered(
	    FVandrelCastAnswer::Refusal(0, SlotNo, NAME_None, FString(), NoCombatHost, NoFightSentence, 0));
}

void AVandrelPlayerController::ServerRequestCraft_Implementation(FName RecipeId)
{
	if (IVandrelCraftHost* Host = VandrelHosts::Find<IVandrelCraftHost>(this))
	{
		Host->RequestCraft(this, RecipeId);
		return;
	}
	UE_LOG(LogVandrel, Warning,
	       TEXT("%s asked to craft %s in a world whose game mode is not a craft host; refused"), *GetName(),
	       *NameText(RecipeId));
	// The recipe id is returned too, so the refusal can be matched to the request.
	ClientCraftAnswered(FVandrelCraftResult::Refusal(RecipeId, 0, NoCraftHost, NoCraftSentence));
}

void AVandrelPlayerController::ServerCancelCraft_Implementation()
{
	// Without a craft host no craft can have been started through this controller, so there is
	// nothing to stop and no answer is sent.
	if (IVandrelCraftHost* Host = VandrelHosts::Find<IVandrelCraftHost>(this))
	{
		Host->CancelCraft(this, FName(TEXT("cancelled")));
	}
}

void AVandrelPlayerController::ServerChat_Implementation(const FVandrelChatRequest& Request)
{
	if (IVandrelChatHost* Host = VandrelHosts::Find<IVandrelChatHost>(this))
	{
		Host->RequestChat(this, Request);
		return;
	}
	UE_LOG(LogVandrel, Warning,
	       TEXT("%s asked to chat on %s in a world whose game mode is not a chat host; refused"), *GetName(),
	       *NameText(Request.Channel));
	// The sentence comes from RefusalText with default details, where the other refusals use the
	// fixed sentences above.
	FVandrelChatAnswer Answer;
	Answer.Reason = NoChatHost;
	Answer.Detail = VandrelChat::RefusalText(NoChatHost, FVandrelChatRefusalDetails());
	ClientChatAnswered(Answer);
}

void AVandrelPlayerController::ServerRequestTalk_Implementation(FName NpcId)
{
	if (IVandrelTalkHost* Host = VandrelHosts::Find<IVandrelTalkHost>(this))
	{
		Host->RequestTalk(this, NpcId);
		return;
	}
	UE_LOG(LogVandrel, Warning,
	       TEXT("%s asked to talk to %s in a world whose game mode is not a talk host; refused"), *GetName(),
	       *NameText(NpcId));
	// Answers with the same type that a host's reply uses, so the client needs no second path for
	// a world without talk.
	ClientTalkAnswered(VandrelTalk::MakeRefusal(NpcId, 0, NoTalkHost, NoTalkSentence));
}

void AVandrelPlayerController::ServerRequestTalkAct_Implementation(FName NpcId, FName QuestId,
                                                                   EVandrelTalkAct Act)
{
	if (IVandrelTalkHost* Host = VandrelHosts::Find<IVandrelTalkHost>(this))
	{
		Host->RequestTalkAct(this, NpcId, QuestId, Act);
		return;
	}
	UE_LOG(LogVandrel, Warning,
	       TEXT("%s asked to act on %s with %s in a world whose game mode is not a talk host; refused"),
	       *GetName(), *NameText(QuestId), *NameText(NpcId));
	ClientTalkAnswered(VandrelTalk::MakeRefusal(NpcId, 0, NoTalkHost, NoTalkSentence));
}

void AVandrelPlayerController::ServerRequestTalkChoice_Implementation(FName NpcId, FName ChoiceId,
                                                                      FName OptionId)
{
	// Choices have a host interface of their own. A game mode may therefore serve talk and still
	// have choices refused here.
	if (IVandrelChoiceHost* Host = VandrelHosts::Find<IVandrelChoiceHost>(this))
	{
		Host->RequestChoice(this, NpcId, ChoiceId, OptionId);
		return;
	}
	UE_LOG(LogVandrel, Warning,
	       TEXT("%s chose %s of %s at %s in a world whose game mode is not a choice host; refused"),
	       *GetName(), *NameText(OptionId), *NameText(ChoiceId), *NameText(NpcId));
	ClientTalkAnswered(VandrelTalk::MakeRefusal(NpcId, 0, NoTalkHost, NoTalkSentence));
}

void AVandrelPlayerController::ServerRequestVendorPurchase_Implementation(FName VendorId, FName ItemId,
                                                                          int32 Quantity)
{
	if (IVandrelVendorHost* Host = VandrelHosts::Find<IVandrelVendorHost>(this))
	{
		// The host takes one text subject for both directions: an item id when buying, an item
		// instance's id when selling. The operation tells it how to read that text.
		Host->RequestVendorTrade(this, EVandrelVendorOperation::Buy, VendorId, ItemId.ToString(), Quantity);
		return;
	}
	UE_LOG(LogVandrel, Warning,
	       TEXT("%s asked to buy %d of %s at %s in a world whose game mode is not a vendor host; refused"),
	       *GetName(), Quantity, *NameText(ItemId), *NameText(VendorId));
	ClientVendorAnswered(FVandrelVendorAnswer::Refusal(EVandrelVendorOperation::Buy, VendorId, 0,
	                                                   NoVendorHost, NoVendorSentence));
}

void AVandrelPlayerController::ServerRequestVendorSale_Implementation(FName VendorId,
                                                                      const FString& InstanceId,
                                                                      int32 Quantity)
{
	if (IVandrelVendorHost* Host = VandrelHosts::Find<IVandrelVendorHost>(this))
	{
		// Here the subject is the instance id just as the client sent it, not an item id.
		Host->RequestVendorTrade(this, EVandrelVendorOperation::Sell, VendorId, InstanceId, Quantity);
		return;
	}
	UE_LOG(LogVandrel, Warning,
	       TEXT("%s asked to sell %d of %s at %s in a world whose game mode is not a vendor host; refused"),
	       *GetName(), Quantity, *InstanceId, *NameText(VendorId));
	ClientVendorAnswered(FVandrelVendorAnswer::Refusal(EVandrelVendorOperation::Sell, VendorId, 0,
	                                                   NoVendorHost, NoVendorSentence));
}

void AVandrelPlayerController::ServerRequestEquip_Implementation(const FString& InstanceId,
                                                                 int32 SlotPosition)
{
	if (IVandrelEquipHost* Host = VandrelHosts::Find<IVandrelEquipHost>(this))
	{
		Host->RequestWear(this, InstanceId, SlotPosition);
		return;
	}
	UE_LOG(LogVandrel, Warning,
	       TEXT("%s asked to wear %s in a world whose game mode is not an equip host; refused"), *GetName(),
	       *InstanceId);
	// The first argument tells the two equipment acts apart: false for wearing, true for taking
	// off, as in the body below.
	ClientEquipAnswered(FVandrelEquipResult::Refusal(false, InstanceId, NAME_None, NoEquipHost, 0));
}

void AVandrelPlayerController::ServerRequestUnequip_Implementation(const FString& InstanceId, int32 BagNo,
                                                                   int32 Cell)
{
	if (IVandrelEquipHost* Host = VandrelHosts::Find<IVandrelEquipHost>(this))
	{
		Host->RequestTakeOff(this, InstanceId, BagNo, Cell);
		return;
	}
	UE_LOG(LogVandrel, Warning,
	       TEXT("%s asked to take off %s in a world whose game mode is not an equip host; refused"),
	       *GetName(), *InstanceId);
	ClientEquipAnswered(FVandrelEquipResult::Refusal(true, InstanceId, NAME_None, NoEquipHost, 0));
}

void AVandrelPlayerController::ServerCancelLogout_Implementation()
{
	// Also withdraws a finished logout whose client has not left yet. If no logout is counting or
	// finished, nothing happens and the client gets no answer.
	CancelCountingLogout(VandrelLogout::AskedWord());
}

void AVandrelPlayerController::ServerRequestZoneTransition_Implementation(FName DestinationRegionId)
{
	UE_LOG(LogVandrel, Log, TEXT("zone transition requested to %s by %s"), *NameText(DestinationRegionId),
	       *GetName());
}

// ---------------------------------------------------------------------------
// Client call bodies: log, keep what must outlive the call, re-broadcast.

void AVandrelPlayerController::ClientAttackAnswered_Implementation(const FVandrelAttackResult& Result)
{
	// Landed covers a kill as well as a hit, so the verdict is asked again for the wording.
	// HealthFractionAfter is a fraction: 0.25 is logged as 25% left.
	if (Result.Landed())
	{
		UE_LOG(LogVandrel, Log, TEXT("%s: swing %d %s %s (level %d) for %.1f, %.0f%% left, next in %d ms"),
		       *GetName(), Result.Attempt,
		       Result.Verdict == EVandrelAttackVerdict::Killed ? TEXT("killed") : TEXT("hit"),
		       *Result.CreatureName, Result.CreatureLevel, Result.Damage, Result.HealthFractionAfter * 100.0f,
		       Result.IntervalMs);
	}
	else
	{
		UE_LOG(LogVandrel, Log, TEXT("%s: swing %d refused: %s -- %s"), *GetName(), Result.Attempt,
		       *NameText(Result.Reason), *Result.Detail);
	}
	// The target is adopted before the broadcast, so listeners run with the new target in place.
	// The last argument is true for each swing, refused ones included, unlike for casts.
	AdoptAnsweredTarget(Result.Target, Result.bSoftTarget, true);
	OnAttackAnswered.Broadcast(FVandrelAttackResult(Result));
}

void AVandrelPlayerController::ClientCastAnswered_Implementation(const FVandrelCastAnswer& Answer)
{
	// Only the log text depends on the verdict. After the switch each answer, whatever its
	// verdict, adopts the target and is broadcast.
	switch (Answer.Verdict)
	{
	case EVandrelCastVerdict::Started:
		UE_LOG(LogVandrel, Log,
		       TEXT("%s: cast %d of %s (slot %d) started: %d ms, %d %s spent (%.0f/%.0f left)"), *GetName(),
		       Answer.Attempt, *NameText(Answer.AbilityId), Answer.SlotNo, Answer.CastTimeMs, Answer.Spent,
		       *NameText(Answer.CostResource), Answer.PoolAfter, Answer.PoolMax);
		break;
	case EVandrelCastVerdict::Landed:
		UE_LOG(LogVandrel, Log,
		       TEXT("%s: cast %d of %s (slot %d) landed on %s: damage %.1f, healing %.1f, %d ms; %s"),
		       *GetName(), Answer.Attempt, *NameText(Answer.AbilityId), Answer.SlotNo, *Answer.TargetName,
		       Answer.Damage, Answer.Healing, Answer.DurationMs, *Answer.Detail);
		break;
	// Covers the verdicts that end a cast without effect. A verdict added later and not named here
	// would be logged as "lost its target".
	default:
	{
		const TCHAR* Outcome = Answer.Verdict == EVandrelCastVerdict::Refused       ? TEXT("refused")
		                       : Answer.Verdict == EVandrelCastVerdict::Interrupted ? TEXT("interrupted")
		                                                                            : TEXT("lost its target");
		UE_LOG(LogVandrel, Log, TEXT("%s: cast %d of %s (slot %d) %s: %s -- %s"), *GetName(), Answer.Attempt,
		       *NameText(Answer.AbilityId), Answer.SlotNo, Outcome, *NameText(Answer.Reason), *Answer.Detail);
		break;
	}
	}
	// Only a Started answer passes true. The later answers to the same cast pass false, since the
	// player may have picked another target while it was running.
	AdoptAnsweredTarget(Answer.Target, Answer.bSoftTarget, Answer.Verdict == EVandrelCastVerdict::Started);
	OnCastAnswered.Broadcast(FVandrelCastAnswer(Answer));
}

void AVandrelPlayerController::ClientChatAnswered_Implementation(const FVandrelChatAnswer& Answer)
{
	UE_LOG(LogVandrel, Log, TEXT("%s: chat line refused: %s -- %s"), *GetName(), *NameText(Answer.Reason),
	       *Answer.Detail);
	OnChatAnswered.Broadcast(FVandrelChatAnswer(Answer));
}

void AVandrelPlayerController::ClientChatLine_Implementation(const FVandrelChatLine& Line)
{
	// The line enters the history before the broadcast, so a listener that redraws from
	// ChatHistory already finds it. ClientLinesKept sets the cap, which keeps a long session from
	// growing the history without limit.
	VandrelChat::AppendCapped(ChatHistory, Line, VandrelChat::ClientLinesKept);
	UE_LOG(LogVandrel, Verbose, TEXT("%s: chat line on %s from %s%s%s: %s"), *GetName(),
	       *NameText(Line.Channel), Line.Sender.IsEmpty() ? TEXT("the zone") : *Line.Sender,
	       Line.bHistory ? TEXT(" (history)") : TEXT(""), Line.bOutgoing ? TEXT(" (own)") : TEXT(""),
	       *Line.Text);
	OnChatLine.Broadcast(FVandrelChatLine(Line));
}

void AVandrelPlayerController::ClientCraftAnswered_Implementation(const FVandrelCraftResult& Result)
{
	if (Result.Verdict == EVandrelCraftVerdict::Refused)
	{
		UE_LOG(LogVandrel, Log, TEXT("%s: craft of %s attempt %d refused: %s -- %s"), *GetName(),
		       *NameText(Result.RecipeId), Result.Attempt, *NameText(Result.Reason), *Result.Detail);
	}
	else
	{
		// A failed craft takes this branch too, since only Refused means that no roll was made.
		// Produced may be empty then, so its first element is read only after the count is
		// checked, and rank 0 is logged otherwise.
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
	OnCraftAnswered.Broadcast(FVandrelCraftResult(Result));
}

void AVandrelPlayerController::ClientCraftStarted_Implementation(FName RecipeId, int32 CraftTimeMs)
{
	UE_LOG(LogVandrel, Log, TEXT("%s: craft of %s started, %d ms"), *GetName(), *NameText(RecipeId),
	       CraftTimeMs);
	OnCraftStarted.Broadcast(RecipeId, CraftTimeMs);
}

void AVandrelPlayerController::ClientEquipAnswered_Implementation(const FVandrelEquipResult& Result)
{
	// Reason decides between the two log lines, while bUnequip picks the wording within each,
	// since wearing and taking off share this one answer type.
	if (!Result.Reason.IsNone())
	{
		UE_LOG(LogVandrel, Log, TEXT("%s: %s of %s refused %s"), *GetName(),
		       Result.bUnequip ? TEXT("taking off") : TEXT("wearing"), *Result.InstanceId,
		       *NameText(Result.Reason));
	}
	else
	{
		UE_LOG(LogVandrel, Log, TEXT("%s: %s %s (%s) %s %s[%d]%s"), *GetName(),
		       Result.bUnequip ? TEXT("took off") : TEXT("wore"), *Result.InstanceId,
		       *NameText(Result.ItemId), Result.bUnequip ? TEXT("from") : TEXT("in"),
		       *NameText(Result.SlotId), Result.SlotPosition,
		       Result.bBound ? TEXT(", and it is bound to this character now") : TEXT(""));
	}
	OnEquipAnswered.Broadcast(FVandrelEquipResult(Result));
}

void AVandrelPlayerController::ClientGatherAnswered_Implementation(const FVandrelGatherAnswer& Answer)
{
	// An answer without a reason but with a quantity below 1 is logged as refused as well, because
	// nothing was gathered. The broadcast below passes it on unchanged, so listeners have to make
	// the same test.
	if (!Answer.Reason.IsNone() || Answer.Quantity < 1)
	{
		UE_LOG(LogVandrel, Log, TEXT("%s: gather attempt %d at %s refused %s -- %s"), *GetName(),
		       Answer.Attempt, *NameText(Answer.NodeId), *NameText(Answer.Reason), *Answer.Detail);
	}
	else
	{
		UE_LOG(LogVandrel, Log, TEXT("%s: gather attempt %d at %s: %d x %s%s"), *GetName(), Answer.Attempt,
		       *NameText(Answer.NodeId), Answer.Quantity, *NameText(Answer.ItemId),
		       Answer.bReplayed ? TEXT(" (a replay)") : TEXT(""));
	}
	OnGatherAnswered.Broadcast(FVandrelGatherAnswer(Answer));
}

void AVandrelPlayerController::ClientTalkAnswered_Implementation(const FVandrelTalkAnswer& Answer)
{
	// A refusal logs only who, why and which attempt; the spoken fields are not read for it.
	if (!Answer.Reason.IsNone())
	{
		UE_LOG(LogVandrel, Log, TEXT("%s: talk to %s attempt %d refused: %s -- %s"), *GetName(),
		       *NameText(Answer.NpcId), Answer.Attempt, *NameText(Answer.Reason), *Answer.Detail);
	}
	else
	{
		const TCHAR* Offer = Answer.Offer == EVandrelTalkOffer::Accept   ? TEXT(", offering to give ")
		                     : Answer.Offer == EVandrelTalkOffer::TurnIn ? TEXT(", offering to take ")
		                                                                 : TEXT("");
		// QuestId can be set without an offer, for instance on a progress line, so the quest is
		// named only when an offer gives the name a meaning.
		const FString OfferedQuest =
		    Answer.Offer != EVandrelTalkOffer::None ? NameText(Answer.QuestId) : FString();
		UE_LOG(LogVandrel, Log, TEXT("%s: %s (%s) attempt %d says %s [%s]%s%s"), *GetName(), *Answer.Name,
		       *NameText(Answer.NpcId), Answer.Attempt, *Answer.Line, *NameText(Answer.LineKey), Offer,
		       *OfferedQuest);
		const FVandrelTalkChoice& Choice = Answer.Choice;
		// Any one of the three is enough: a lead without a question, a question, or the outcome of
		// an earlier one. Otherwise the talk is plain and one log line will do.
		if (!Answer.LeadKey.IsNone() || Choice.Options.Num() > 0 ||
		    Choice.Outcome != EVandrelChoiceOutcome::None)
		{
			const TCHAR* Outcome = Choice.Outcome == EVandrelChoiceOutcome::Chosen ? TEXT("chosen")
			                       : Choice.Outcome == EVandrelChoiceOutcome::AlreadyChosen
			                           ? TEXT("already_chosen")
			                           : TEXT("none");
			UE_LOG(LogVandrel, Log,
			       TEXT("%s: %s leads with [%s] (%d line(s)), asks %s with %d option(s), outcome %s %s"),
			       *GetName(), *NameText(Answer.NpcId), *NameText(Answer.LeadKey), Answer.LeadLines.Num(),
			       Choice.Options.Num() > 0 ? *NameText(Choice.ChoiceId) : TEXT("nothing"),
			       Choice.Options.Num(), Outcome, *NameText(Choice.RecordedOptionId));
		}
	}
	OnTalkAnswered.Broadcast(FVandrelTalkAnswer(Answer));
}

void AVandrelPlayerController::ClientVendorAnswered_Implementation(const FVandrelVendorAnswer& Answer)
{
	const TCHAR* Operation = Answer.Operation == EVandrelVendorOperation::Buy ? TEXT("buy") : TEXT("sell");
	if (!Answer.Reason.IsNone())
	{
		UE_LOG(LogVandrel, Log, TEXT("%s: %s at %s attempt %d refused: %s -- %s"), *GetName(), Operation,
		       *NameText(Answer.VendorId), Answer.Attempt, *NameText(Answer.Reason), *Answer.Detail);
	}
	else
	{
		// The copper and mutation values are cast to long long so that they match %lld on
		// platforms where the 64-bit type is a different one.
		UE_LOG(LogVandrel, Log,
		       TEXT("%s: %s at %s attempt %d: %d x %s at %d copper each, settle %lld under mutation %lld%s"),
		       *GetName(), Operation, *NameText(Answer.VendorId), Answer.Attempt, Answer.Quantity,
		       *NameText(Answer.ItemId), Answer.UnitPriceSeen, static_cast<long long>(Answer.SettleCopper),
		       static_cast<long long>(Answer.MutationId), Answer.bReplayed ? TEXT(" (a replay)") : TEXT(""));
	}
	OnVendorAnswered.Broadcast(FVandrelVendorAnswer(Answer));
}

void AVandrelPlayerController::ClientLogoutAnswered_Implementation(const FVandrelLogoutAnswer& Answer)
{
	// Left empty when there is no reason, so that the log line ends without a stray comma or the
	// word "None".
	const FString Word = Answer.Reason.IsNone() ? FString() : NameText(Answer.Reason);
	UE_LOG(LogVandrel, Log, TEXT("%s: logout answer %s (%s), %d ms left%s%s"), *GetName(),
	       *VandrelLogout::StateWord(Answer.State), *VandrelLogout::KindWord(Answer.Kind), Answer.RemainingMs,
	       Word.IsEmpty() ? TEXT("") : TEXT(", "), *Word);
	// Listeners hear the answer before the disconnect below, so they can still react to Finished
	// while the connection stands.
	OnLogoutAnswered.Broadcast(Answer);
	// Only the unattended logout disconnects here. For a logout asked for by hand, leaving is up
	// to whoever listens to OnLogoutAnswered.
	if (bAutoLogoutArmed && Answer.State == EVandrelLogoutState::Finished)
	{
		UE_LOG(LogVandrel, Log, TEXT("%s: auto-logout finished by the zone; disconnecting"), *GetName());
		ConsoleCommand(TEXT("disconnect"));
	}
}

// ---------------------------------------------------------------------------
// The owning client's leave requests and the unattended logout.

void AVandrelPlayerController::RequestLogout(EVandrelLogoutKind Kind)
{
	// Only the owning player's own controller may ask. On the zone's copy of a remote player's
	// controller this returns without a call.
	if (!IsLocalController())
	{
		return;
	}
	UE_LOG(LogVandrel, Log, TEXT("%s: asking the zone to begin a %s"), *GetName(),
	       *VandrelLogout::KindWord(Kind));
	ServerRequestLogout(Kind);
}

void AVandrelPlayerController::RequestLogoutCancel()
{
	if (!IsLocalController())
	{
		return;
	}
	UE_LOG(LogVandrel, Log, TEXT("%s: asking the zone to stop the logout"), *GetName());
	ServerCancelLogout();
}

// Runs whenever the client takes on a pawn, respawns included, so what it arms has to guard
// against a second start. ArmAutoLogout does so with bAutoLogoutArmed.
void AVandrelPlayerController::AcknowledgePossession(APawn* P)
{
	Super::AcknowledgePossession(P);
	ArmAutoCraft();
	ArmAutoLogout();
}

void AVandrelPlayerController::ArmAutoLogout()
{
	UWorld* World = GetWorld();
	FString Value;
	// Arms once, only on a network client's local controller and only when the command line holds
	// a value. The parse stands last but one because it fills Value, which the final test then
	// reads.
	if (bAutoLogoutArmed || World == nullptr || World->GetNetMode() != NM_Client || !IsLocalController() ||
	    !FParse::Value(FCommandLine::Get(), TEXT("VandrelAutoLogout="), Value) || Value.IsEmpty())
	{
		return;
	}
	bAutoLogoutArmed = true;
	// KindText starts as the whole value because Split leaves its outputs alone when there is no
	// "@". "Exit@30" gives "Exit" and 30 seconds; a plain "Exit" gives the same kind and no delay.
	FString KindText = Value;
	FString DelayText;
	Value.Split(TEXT("@"), &KindText, &DelayText);
	// Anything but "Exit", in either case of letters, counts as Logout, a misspelt kind included.
	AutoLogoutKind = KindText.Equals(TEXT("Exit"), ESearchCase::IgnoreCase) ? EVandrelLogoutKind::Exit
	                                                                        : EVandrelLogoutKind::Logout;
	// Atod yields 0 for text that is not a number, so "Exit@soon" asks at once.
	const double Delay = DelayText.IsEmpty() ? 0.0 : FCString::Atod(*DelayText);
	UE_LOG(LogVandrel, Log,
	       TEXT("%s: auto-logout armed (%s in %.1f s) -- this press is NOT a human at a keyboard"),
	       *GetName(), *VandrelLogout::KindWord(AutoLogoutKind), Delay);
	// The zero case needs its own call: a timer set with a rate of 0 is cleared and does not fire,
	// so the logout would not be requested.
	if (Delay > 0.0)
	{
		World->GetTimerManager().SetTimer(AutoLogoutTimer, this,
		                                  &AVandrelPlayerController::HandleAutoLogoutTimer,
		                                  static_cast<float>(Delay), false);
	}
	else
	{
		RequestLogout(AutoLogoutKind);
	}
}

void AVandrelPlayerController::HandleAutoLogoutTimer()
{
	RequestLogout(AutoLogoutKind);
}

// ---------------------------------------------------------------------------
// The logout countdown on the zone.

FString AVandrelPlayerController::AdmittedCharacterId() const
{
	const AVandrelPlayerState* State = GetPlayerState<AVandrelPlayerState>();
	// An empty string means that no character is admitted; the logout and linger facts both test
	// for it.
	return State != nullptr ? State->GetCharacterId() : FString();
}

float AVandrelPlayerController::LogoutTimerRemaining() const
{
	const UWorld* World = GetWorld();
	const float Remaining = World != nullptr ? World->GetTimerManager().GetTimerRemaining(LogoutTimer) : 0.0f;
	// The timer manager reports -1 for a timer that is not set, so the value is held at 0 or
	// above. Callers can then use it without asking whether a count is running.
	return Remaining > 0.0f ? Remaining : 0.0f;
}

// Sends the kind stored in LogoutKind, so a caller that starts or changes a logout has to set that
// field first.
void AVandrelPlayerController::AnswerLogout(EVandrelLogoutState State, int32 RemainingMs, FName Reason)
{
	ClientLogoutAnswered(FVandrelLogoutAnswer::Make(State, LogoutKind, RemainingMs, Reason));
}

// Moves the logout from idle to counting or straight to finished, or refuses it. The facts are
// gathered here and judged by JudgeStart, so this body only carries out the verdict. At most one
// of the two state flags is set at a time: the count is reached only after both early returns.
void AVandrelPlayerController::ServerRequestLogout_Implementation(EVandrelLogoutKind Kind)
{
	// A standing finish or a running count is answered as it is; it never restarts.
	if (bLogoutFinished)
	{
		// The latest kind wins, so asking for Exit after a finished Logout is answered as an Exit.
		LogoutKind = Kind;
		AnswerLogout(EVandrelLogoutState::Finished, 0, NAME_None);
		return;
	}
	if (bLogoutCounting)
	{
		// Only the kind changes; the timer runs on. Pressing again cannot lengthen the wait, and
		// switching kinds cannot shorten it.
		LogoutKind = Kind;
		AnswerLogout(EVandrelLogoutState::Counting, VandrelLogout::CountMilliseconds(LogoutTimerRemaining()),
		             NAME_None);
		return;
	}

	IVandrelLogoutHost* Host = VandrelHosts::Find<IVandrelLogoutHost>(this);
	// Without a host the default rules stand in, and bHasHost below tells JudgeStart that they
	// come from no host.
	const FVandrelLogoutRules Rules = Host != nullptr ? Host->GetLogoutRules() : FVandrelLogoutRules();
	const FString CharacterId = AdmittedCharacterId();
	const APawn* MyPawn = GetPawn();
	// LastHurtSeconds is stamped from this same clock in HandleLogoutPawnDamaged. Both have to
	// stay on it, or the time since the last hit would mean nothing.
	const double Now = FPlatformTime::Seconds();
	const double LastHitGiven = VandrelLogout::LastHitGivenAt(GetWorld(), CharacterId);

	FVandrelLogoutFacts Facts;
	Facts.bHasHost = Host != nullptr;
	Facts.bAdmitted = !CharacterId.IsEmpty();
	// A pawn already being destroyed counts as no pawn, although the pointer is still set.
	Facts.bHasPawn = MyPawn != nullptr && !MyPawn->IsActorBeingDestroyed();
	Facts.bAlive = VandrelLogout::IsPawnAlive(MyPawn);
	Facts.bInCombat = VandrelLogout::IsInCombat(Now, LastHurtSeconds, LastHitGiven, Rules.DisengageSeconds);
	Facts.bTimed = Rules.bTimed;
	Facts.LogoutSeconds = Rules.LogoutSeconds;
	const FVandrelLogoutStart Start = VandrelLogout::JudgeStart(Facts);

	const FString KindWord = VandrelLogout::KindWord(Kind);
	const FString Who = CharacterId.IsEmpty() ? FString(TEXT("no character")) : CharacterId;
	switch (Start.Verdict)
	{
	// A negative time means that it never happened and is logged as -1.0. With Now at 100 and a
	// last hurt at 92.5, the log says 7.5 s ago.
	case EVandrelLogoutStart::Refuse:
		UE_LOG(LogVandrel, Log,
		       TEXT("%s: %s refused for %s: %s (hurt %.1f s ago, last hit given %.1f s ago)"), *GetName(),
		       *KindWord, *Who, *NameText(Start.Reason), LastHurtSeconds < 0.0 ? -1.0 : Now - LastHurtSeconds,
		       LastHitGiven < 0.0 ? -1.0 : Now - LastHitGiven);
		// Built directly and not through AnswerLogout, so the refused kind is sent while
		// LogoutKind stays as it was.
		ClientLogoutAnswered(FVandrelLogoutAnswer::Make(EVandrelLogoutState::Refused, Kind, 0, Start.Reason));
		return;
	// Finishes within the call, with no timer. The flag is set before the answer goes out, so a
	// client that leaves on hearing it finds the logout already finished here.
	case EVandrelLogoutStart::Instant:
		LogoutKind = Kind;
		bLogoutFinished = true;
		UE_LOG(LogVandrel, Log, TEXT("%s: %s for %s finishes at once: %s"), *GetName(), *KindWord, *Who,
		       *NameText(Start.Reason));
		AnswerLogout(EVandrelLogoutState::Finished, 0, Start.Reason);
		return;
	// An unknown verdict is treated as a count, so it makes the player wait and does not let them
	// go at once.
	case EVandrelLogoutStart::Count:
	default:
		break;
	}

	// Kind and flag are set before anything that depends on them: AnswerLogout sends LogoutKind,
	// while WatchLogout and FinishLogout do nothing unless the flag is up.
	LogoutKind = Kind;
	bLogoutCounting = true;
	// A character's fall under way at the press is no jump; other pawns do not fall.
	bFallingAtLogoutPress = VandrelLogout::IsPawnFalling(MyPawn);
	// The last argument makes it a single shot. Its handle is kept so that a cancel can clear it
	// and LogoutTimerRemaining can read it.
	GetWorld()->GetTimerManager().SetTimer(LogoutTimer, this, &AVandrelPlayerController::FinishLogout,
	                                       static_cast<float>(Start.Seconds), false);
	StartLogoutWatch();
	UE_LOG(LogVandrel, Log, TEXT("%s: %s for %s counting %.1f s on the zone's clock"), *GetName(), *KindWord,
	       *Who, Start.Seconds);
	// Sends the full length of the count, since it has only just begun; a repeated request gets
	// the time that is left.
	AnswerLogout(EVandrelLogoutState::Counting, VandrelLogout::CountMilliseconds(Start.Seconds), NAME_None);
}

// Keeps at most one check pending. Without the TimerExists test, a logout cancelled and restarted
// within one tick would leave two watch chains running side by side.
void AVandrelPlayerController::StartLogoutWatch()
{
	UWorld* World = GetWorld();
	if (World == nullptr || World->GetTimerManager().TimerExists(LogoutWatchTimer))
	{
		return;
	}
	LogoutWatchTimer =
	    World->GetTimerManager().SetTimerForNextTick(this, &AVandrelPlayerController::WatchLogout);
}

// Checks the pawn once per tick by scheduling itself anew, for as long as a logout is counting or
// finished. It goes on after the finish because the pawn can still act until the client has left.
void AVandrelPlayerController::WatchLogout()
{
	// Cleared first because the handle may still count as existing while its callback runs;
	// StartLogoutWatch would then return early and the watch would end after one tick.
	LogoutWatchTimer.Invalidate();
	// Returning without a new start is how the watch ends once the logout was cancelled.
	if (!bLogoutCounting && !bLogoutFinished)
	{
		return;
	}
	// The falling state from the moment of the press goes along, so that a fall already under way
	// then is not taken for a new act.
	const FName Word = VandrelLogout::WatchWord(GetPawn(), bFallingAtLogoutPress);
	if (!Word.IsNone())
	{
		// The cancel clears both flags, so there is nothing left to watch and no new check is
		// scheduled.
		CancelCountingLogout(Word);
		return;
	}
	StartLogoutWatch();
}

void AVandrelPlayerController::FinishLogout()
{
	// Ignores a call that finds no count running, so a cancelled logout cannot be turned into a
	// finished one.
	if (!bLogoutCounting)
	{
		return;
	}
	// Counting ends and finished begins together, which keeps the two flags from being up at once.
	// The zone does not close the connection here: it tells the client, which leaves by itself.
	bLogoutCounting = false;
	bLogoutFinished = true;
	LogoutTimer.Invalidate();
	UE_LOG(LogVandrel, Log, TEXT("%s: %s finished on the zone's clock; the client leaves"), *GetName(),
	       *VandrelLogout::KindWord(LogoutKind));
	AnswerLogout(EVandrelLogoutState::Finished, 0, NAME_None);
}

// Takes back a logout for the given reason. A running count is stopped and the client told; a
// finished one loses its flag and is only logged; with neither, the call does nothing. Callers can
// therefore use it freely on a swing, a cast, a hit or a watch word without first asking for the
// state.
void AVandrelPlayerController::CancelCountingLogout(FName Reason)
{
	if (!HasAuthority())
	{
		return;
	}
	// Both flags are copied because bLogoutFinished is cleared before the branches that need to
	// know what it was.
	const bool bWasCounting = bLogoutCounting;
	const bool bHadFinished = bLogoutFinished;
	bLogoutFinished = false;
	if (bWasCounting)
	{
		// Read before the timer is cleared; afterwards the time left would come out as 0.
		const float SecondsLeft = LogoutTimerRemaining();
		if (UWorld* World = GetWorld())
		{
			World->GetTimerManager().ClearTimer(LogoutTimer);
		}
		bLogoutCounting = false;
		UE_LOG(LogVandrel, Log, TEXT("%s: %s cancelled (%s) with %.1f s left"), *GetName(),
		       *VandrelLogout::KindWord(LogoutKind), *NameText(Reason), SecondsLeft);
		AnswerLogout(EVandrelLogoutState::Cancelled, 0, Reason);
	}
	else if (bHadFinished)
	{
		UE_LOG(LogVandrel, Log,
		       TEXT("%s: a finished logout is spoiled (%s); a closed connection lingers again"), *GetName(),
		       *NameText(Reason));
	}
}

void AVandrelPlayerController::HandleLogoutPawnDamaged(AActor*, float Damage, const UDamageType*,
                                                       AController*, AActor*)
{
	// Written as a negated comparison so that a NaN is dropped along with zero and negative
	// damage.
	if (!HasAuthority() || !(Damage > 0.0f))
	{
		return;
	}
	// The time is kept even when no logout is running, because a later request uses it to judge
	// whether the character is still in combat.
	LastHurtSeconds = FPlatformTime::Seconds();
	CancelCountingLogout(VandrelLogout::HurtWord());
}

// Moves the damage binding to the new pawn, so that hurting the body the player holds now is what
// cancels a logout.
void AVandrelPlayerController::OnPossess(APawn* InPawn)
{
	Super::OnPossess(InPawn);
	if (!HasAuthority() || InPawn == nullptr)
	{
		return;
	}
	// The former pawn is unbound first; otherwise damage to a body the player has left would still
	// cancel the logout and count as combat.
	if (APawn* Bound = DamageBoundPawn.Get(); Bound != nullptr && Bound != InPawn)
	{
		Bound->OnTakeAnyDamage.RemoveDynamic(this, &AVandrelPlayerController::HandleLogoutPawnDamaged);
	}
	// The unique form matters when the same pawn is possessed again: a second binding would handle
	// each hit twice.
	InPawn->OnTakeAnyDamage.AddUniqueDynamic(this, &AVandrelPlayerController::HandleLogoutPawnDamaged);
	DamageBoundPawn = InPawn;
}

void AVandrelPlayerController::OnUnPossess()
{
	// Uses the remembered pawn and not GetPawn, so the unbinding reaches the pawn that was in fact
	// bound. If it is already gone, Get returns null and only the pointer is reset.
	if (APawn* Bound = DamageBoundPawn.Get())
	{
		Bound->OnTakeAnyDamage.RemoveDynamic(this, &AVandrelPlayerController::HandleLogoutPawnDamaged);
	}
	DamageBoundPawn = nullptr;
	Super::OnUnPossess();
}

// Takes a snapshot for the linger decision. It has to be taken while the logout state is intact:
// OnNetCleanup later clears the count and its timer, and the remaining seconds would then read 0.
FVandrelLingerFacts AVandrelPlayerController::ReadLingerFacts() const
{
	IVandrelLogoutHost* Host = VandrelHosts::Find<IVandrelLogoutHost>(this);
	const FVandrelLogoutRules Rules = Host != nullptr ? Host->GetLogoutRules() : FVandrelLogoutRules();
	const APawn* MyPawn = GetPawn();
	FVandrelLingerFacts Facts;
	Facts.bHasHost = Host != nullptr;
	Facts.bAdmitted = !AdmittedCharacterId().IsEmpty();
	Facts.bHasPawn = MyPawn != nullptr && !MyPawn->IsActorBeingDestroyed();
	Facts.bTimed = Rules.bTimed;
	Facts.LogoutSeconds = Rules.LogoutSeconds;
	Facts.bFinished = bLogoutFinished;
	Facts.bCounting = bLogoutCounting;
	Facts.RemainingSeconds = LogoutTimerRemaining();
	return Facts;
}

// Decides what a closed connection means for the pawn. If LingerSeconds gives more than 0, the
// controller lets go of its connection and player, stops the pawn and starts the linger timer.
// Otherwise the engine's clean-up runs and the controller goes with its pawn. The bLingering test
// keeps a second clean-up from starting another linger.
void AVandrelPlayerController::OnNetCleanup(UNetConnection* Connection)
{
	UWorld* World = GetWorld();
	if (HasAuthority() && World != nullptr && !World->IsTearingDown() && !bLingering)
	{
		const FVandrelLingerFacts Facts = ReadLingerFacts();
		const double Seconds = VandrelLogout::LingerSeconds(Facts);
		if (Seconds > 0.0)
		{
			// Let go of the closed connection as the engine's clean-up does, but
			// keep the controller, so the pawn stands.
			const bool bMidLogout = bLogoutCounting;
			// Only the connection being cleaned up is dropped; a different one would be left in
			// place.
			if (NetConnection == Connection)
			{
				NetConnection = nullptr;
			}
			// The player's link back is cut as well, but only if it still points here, so a
			// controller that has taken over is not unhooked.
			if (Player != nullptr && Player->PlayerController == this)
			{
				Player->PlayerController = nullptr;
			}
			// A null Player also matters at the end: when a controller on the zone is destroyed,
			// the engine takes the PawnLeavingGame path only if it has no player.
			Player = nullptr;
			// The time still to serve is already in Seconds, so the logout count stops and the
			// linger timer takes over. Left running, it would finish a logout with no client to
			// hear of it.
			if (bLogoutCounting)
			{
				World->GetTimerManager().ClearTimer(LogoutTimer);
				bLogoutCounting = false;
			}
			APawn* MyPawn = GetPawn();
			if (MyPawn != nullptr)
			{
				// Drops movement input that was still waiting, so the pawn does not take another
				// step after its player has gone.
				MyPawn->ConsumeMovementInputVector();
				VandrelLogout::StopPawn(MyPawn);
			}
			bLingering = true;
			World->GetTimerManager().SetTimer(LingerTimer, this, &AVandrelPlayerController::HandleLingerTimer,
			                                  static_cast<float>(Seconds), false);
			const FString CharacterId = AdmittedCharacterId();
			UE_LOG(LogVandrel, Log,
			       TEXT("%s: connection of character %s closed %s; the pawn stands %.1f s at %s"), *GetName(),
			       CharacterId.IsEmpty() ? TEXT("?") : *CharacterId,
			       bMidLogout ? TEXT("mid-logout") : TEXT("without a logout"), Seconds,
			       MyPawn != nullptr ? *LocationText(MyPawn->GetActorLocation()) : TEXT("nowhere"));
			// Skips the engine's clean-up on purpose, since that would destroy the controller and
			// take the pawn with it.
			return;
		}
		// Only chooses a log line. Without a character or a pawn there is nothing worth noting,
		// and the clean-up below runs either way.
		if (Facts.bAdmitted && Facts.bHasPawn)
		{
			UE_LOG(LogVandrel, Log, TEXT("%s: connection closed %s; the pawn goes at once"), *GetName(),
			       Facts.bFinished ? TEXT("after a finished logout")
			                       : TEXT("and nothing holds it (no logout row)"));
		}
	}
	Super::OnNetCleanup(Connection);
}

void AVandrelPlayerController::HandleLingerTimer()
{
	LingerTimer.Invalidate();
	EndLinger(TEXT("its seconds ran out"));
}

// Ends a linger, whether its time ran out or a caller wants the pawn gone sooner. Clearing the
// flag first makes any further call return at once, and the timer is cleared so that it cannot
// fire during an early end.
void AVandrelPlayerController::EndLinger(const FString& Reason)
{
	if (!bLingering)
	{
		return;
	}
	bLingering = false;
	if (UWorld* World = GetWorld())
	{
		World->GetTimerManager().ClearTimer(LingerTimer);
	}
	UE_LOG(LogVandrel, Log, TEXT("%s: linger ends (%s); the pawn goes"), *GetName(), *Reason);
	// Destroying the controller is what removes the pawn: it has no player by now, so the engine
	// goes through PawnLeavingGame, which records the position first.
	Destroy();
}

void AVandrelPlayerController::PawnLeavingGame()
{
	if (APawn* Leaving = GetPawn(); HasAuthority() && Leaving != nullptr)
	{
		// Has to come before the call to Super, which destroys the pawn; after that there would be
		// no location to read.
		CapturedPosition = Leaving->GetActorLocation();
		bHasCapturedPosition = true;
		UE_LOG(LogVandrel, Verbose, TEXT("%s: pawn %s leaving at %s"), *GetName(), *Leaving->GetName(),
		       *LocationText(CapturedPosition));
	}
	Super::PawnLeavingGame();
}

bool AVandrelPlayerController::GetCapturedPosition(FVector& OutPosition) const
{
	// Returns false and leaves OutPosition untouched until a pawn has left, so a caller cannot
	// mistake an unset position for a real one.
	if (!bHasCapturedPosition)
	{
		return false;
	}
	OutPosition = CapturedPosition;
	return true;
}
