#pragma once

// The player's controller: the one channel between a client and its zone. Every
// act travels to the zone as one validated reliable server call, which hands it
// to the zone's feature through the host interface the world's game mode
// implements (or refuses it at once when the world has no such host). Every
// answer comes back as a client call, is logged and re-broadcast unchanged
// through a delegate the interface binds. The zone's copy also keeps the logout
// countdown, the linger of a closed connection and the position the pawn had as
// it left.
//
// The calls are grouped by feature, here and in the sources: each feature's
// file (VandrelPlayerControllerCombat.cpp and its siblings) holds its calls'
// registration, call sites, validation, the bodies that forward to the host
// (ForwardToHost, VandrelPlayerControllerChannel.h) and the client answers. A
// new server call is a registration line, its call site, its validation and a
// forwarder in its feature's file, and its three declarations in the
// feature's block below.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Delegates/DynamicDelegate.h"
#include "Delegates/MulticastDelegate.h"
#include "Engine/TimerHandle.h"
#include "GameFramework/PlayerController.h"
#include "Math/Vector.h"
#include "UObject/NameTypes.h"
#include "UObject/WeakObjectPtr.h"
#include "VandrelAttackResult.h"
#include "VandrelCastAnswer.h"
#include "VandrelChatRecords.h"
#include "VandrelCraftResult.h"
#include "VandrelEquipResult.h"
#include "VandrelGatherAnswer.h"
#include "VandrelLogout.h"
#include "VandrelLogoutAnswer.h"
#include "VandrelLootAnswer.h"
#include "VandrelPanels.h"
#include "VandrelSelectSource.h"
#include "VandrelTabTargeting.h"
#include "VandrelTalkAnswer.h"
#include "VandrelTargetChoice.h"
#include "VandrelVendorAnswer.h"

class APawn;
class AVandrelCreature;
class AVandrelGatherNode;
class AVandrelPlayerController;
class UDamageType;
class UInputAction;
class UInputMappingContext;
class UNetConnection;
template <typename T> class TClassBuilder;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FVandrelCraftStarted, FName, RecipeId, int32, CraftTimeMs);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVandrelCraftAnswered, const FVandrelCraftResult&, Result);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVandrelAttackAnswered, const FVandrelAttackResult&, Result);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVandrelCastAnswered, const FVandrelCastAnswer&, Answer);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVandrelTalkAnswered, const FVandrelTalkAnswer&, Answer);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVandrelVendorAnswered, const FVandrelVendorAnswer&, Answer);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVandrelEquipAnswered, const FVandrelEquipResult&, Result);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVandrelLootAnswered, const FVandrelLootAnswer&, Answer);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVandrelGatherAnswered, const FVandrelGatherAnswer&, Answer);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVandrelChatLineReceived, const FVandrelChatLine&, Line);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVandrelChatAnswered, const FVandrelChatAnswer&, Answer);

// The client's own listeners of the logout countdown's answers.
DECLARE_MULTICAST_DELEGATE_OneParam(FVandrelLogoutAnswered, const FVandrelLogoutAnswer&);

// Keys reach the interface through these class-wide events: every controller of
// the process broadcasts into the same ones, and a listener acts only for the
// controller of its own local player.
DECLARE_MULTICAST_DELEGATE_TwoParams(FVandrelPanelKeyPressed, AVandrelPlayerController*, EVandrelPanel);
DECLARE_MULTICAST_DELEGATE_OneParam(FVandrelChatKeyPressed, AVandrelPlayerController*);
DECLARE_MULTICAST_DELEGATE_OneParam(FVandrelCraftingPanelRequested, AVandrelPlayerController*);
DECLARE_MULTICAST_DELEGATE_TwoParams(FVandrelAbilityKeyPressed, AVandrelPlayerController*, int32);
// The controller's new selection; null when it was cleared.
DECLARE_MULTICAST_DELEGATE_OneParam(FVandrelSelectionChanged, APawn*);

// Game thread only.
class AVandrelPlayerController : public APlayerController
{
	DECLARE_VANDREL_CLASS(AVandrelPlayerController, APlayerController)

public:
	AVandrelPlayerController();

	// Answers, re-broadcast unchanged on the owning client. A delegate with no
	// listener drops the answer; nothing is queued for a window that opens later.
	FVandrelCraftStarted OnCraftStarted;
	FVandrelCraftAnswered OnCraftAnswered;
	FVandrelAttackAnswered OnAttackAnswered;
	FVandrelCastAnswered OnCastAnswered;
	FVandrelTalkAnswered OnTalkAnswered;
	FVandrelVendorAnswered OnVendorAnswered;
	FVandrelEquipAnswered OnEquipAnswered;
	FVandrelLootAnswered OnLootAnswered;
	FVandrelGatherAnswered OnGatherAnswered;
	FVandrelChatLineReceived OnChatLine;
	FVandrelChatAnswered OnChatAnswered;
	FVandrelLogoutAnswered OnLogoutAnswered;

	// ---- Keys (the controller's own mapping context) ----------------------

	static FVandrelPanelKeyPressed OnPanelKeyPressed;
	static FVandrelChatKeyPressed OnChatKeyPressed;
	static FVandrelCraftingPanelRequested OnCraftingPanelRequested;
	static FVandrelAbilityKeyPressed OnAbilityKeyPressed; // the slot is 0-based

	// Config, [/Script/VandrelCore.VandrelPlayerController] of the Game file.
	bool bInvertLookPitch = false;
	float TabTargetRangeCentimetres = 0.0f;
	float TabCycleResetSeconds = 0.0f;
	// Read by the interface's world click: a click on nothing clears the selection.
	bool bClickOnNothingClears = false;

	UInputMappingContext* ControllerMappingContext = nullptr;
	UInputAction* MenuAction = nullptr;
	UInputAction* ChatAction = nullptr;
	UInputAction* BugReportAction = nullptr;
	UInputAction* JournalAction = nullptr;
	UInputAction* MapAction = nullptr;
	UInputAction* TalkAction = nullptr;
	UInputAction* TargetAction = nullptr;

	void BeginPlay() override;
	void SetupInputComponent() override;

	// +1 when the look axis is inverted, else -1: the character multiplies the
	// mouse's Y by it before the pitch input.
	float GetLookPitchSign() const;
	// Console command "VandrelInvertLook 0|1": sets the inversion and saves it.
	void VandrelInvertLook(int32 bInvert);

	// Key handlers; each does nothing on a controller that is not local.
	void RequestPanel(EVandrelPanel Panel);
	void HandleChatKey();
	void RequestCraftingPanel();
	void HandleAbilityKey(int32 SlotNo);
	// A cursor for the world and the interface; the right button turns the camera.
	void EnterCursorMode();
	void ClearCursorModeFlag() { bCursorMode = false; }
	bool IsInCursorMode() const { return bCursorMode; }

	// ---- Act shortcuts and the unattended switches ------------------------

	void RequestAttackOnSelection();
	void RequestCastOnSelection(int32 SlotNo);
	// The interact key: the nearest of gather node, body and person.
	void HandleInteractKey();
	// True when a gather request was sent: the node is strictly the nearest.
	bool RequestGatherNearest();
	// True when the line was sent to the zone.
	bool SubmitChatLine(const FString& Line);
	void ArmAutoWalk();
	void ArmAutoJump();
	void ArmAutoLook();
	void ArmAutoCraft();
	// One key event on the automation input device, handed to this controller's input.
	void InjectAutoKey(FKey Key, EInputEvent Event);

	// ---- The selection (the owning client's only) ---------------------------

	FVandrelSelectionChanged OnSelectionChanged;
	// Selects a creature, a person or a character, or nothing with null.
	void SelectPawn(APawn* Pawn, EVandrelSelectSource Source);
	void ClearSelection();
	// The selected pawn, or null; a selection whose pawn has gone is cleared here.
	APawn* GetSelectedPawn();
	// The claim an attack or a cast carries: the selected pawn, chosen when there is one.
	FVandrelTargetChoice GetTargetChoice();
	// The zone's own pick of an attack's or a cast's answer, taken up into an
	// empty selection.
	void AdoptAnsweredTarget(APawn* Target, bool bSoftTarget, bool bLatestAnswer);
	// Tab: the next eligible creature; with Shift held, the previous one.
	void TargetNearestEnemy();
	const FVandrelTabCycle& GetTabCycle() const { return TabCycle; }

	// The chat lines this client received, oldest first, the newest 200 kept.
	TArray<FVandrelChatLine> ChatHistory;

	// ---- Server calls and client calls, by feature --------------------------
	//
	// Server calls are made on the owning client and run on the zone after their
	// validation (a call that fails it is dropped and its sender disconnected).
	// Client calls are made on the zone and run on the owning client.

	// Combat (VandrelPlayerControllerCombat.cpp).
	void ServerRequestAttack(const FVandrelTargetChoice& Target);
	void ServerRequestCast(int32 SlotNo, const FVandrelTargetChoice& Target);
	void ClientAttackAnswered(const FVandrelAttackResult& Result);
	void ClientCastAnswered(const FVandrelCastAnswer& Answer);

	// Trade: crafting, vendors and equipment (VandrelPlayerControllerTrade.cpp).
	void ServerRequestCraft(FName RecipeId);
	void ServerCancelCraft();
	void ServerRequestVendorPurchase(FName VendorId, FName ItemId, int32 Quantity);
	void ServerRequestVendorSale(FName VendorId, const FString& InstanceId, int32 Quantity);
	void ServerRequestEquip(const FString& InstanceId, int32 SlotPosition);
	void ServerRequestUnequip(const FString& InstanceId, int32 BagNo, int32 Cell);
	void ClientCraftAnswered(const FVandrelCraftResult& Result);
	void ClientCraftStarted(FName RecipeId, int32 CraftTimeMs);
	void ClientEquipAnswered(const FVandrelEquipResult& Result);
	void ClientVendorAnswered(const FVandrelVendorAnswer& Answer);

	// Talk and quests (VandrelPlayerControllerTalk.cpp).
	void ServerRequestTalk(FName NpcId);
	void ServerRequestTalkAct(FName NpcId, FName QuestId, EVandrelTalkAct Act);
	void ServerRequestTalkChoice(FName NpcId, FName ChoiceId, FName OptionId);
	void ClientTalkAnswered(const FVandrelTalkAnswer& Answer);

	// Chat (VandrelPlayerControllerChat.cpp).
	void ServerChat(const FVandrelChatRequest& Request);
	void ClientChatAnswered(const FVandrelChatAnswer& Answer);
	void ClientChatLine(const FVandrelChatLine& Line);

	// Loot and gathering (VandrelPlayerControllerLoot.cpp): opening a body,
	// taking one of its rolls (at least 1), and gathering at a node. A body or
	// node the zone does not have arrives null and is the host's to refuse.
	void ServerRequestLoot(AVandrelCreature* Corpse);
	void ServerRequestLootTake(AVandrelCreature* Corpse, int64 RollId);
	void ServerRequestGather(AVandrelGatherNode* Node);
	void ClientLootAnswered(const FVandrelLootAnswer& Answer);
	void ClientGatherAnswered(const FVandrelGatherAnswer& Answer);

	// Leaving: logout, exit and zone transitions (VandrelPlayerControllerLogout.cpp).
	void ServerRequestLogout(EVandrelLogoutKind Kind);
	void ServerCancelLogout();
	void ServerRequestZoneTransition(FName DestinationRegionId);
	void ClientLogoutAnswered(const FVandrelLogoutAnswer& Answer);

	// The owning client's leave requests (nothing on a controller that is not
	// local): the count, its refusal and its end are the zone's.
	void RequestLogout(EVandrelLogoutKind Kind);
	void RequestLogoutCancel();

	// On the owning client, after the engine's own work: arms the unattended
	// craft and logout switches (-VandrelAutoCraft=, -VandrelAutoLogout=), once.
	void AcknowledgePossession(APawn* P) override;

	// Zone side of the logout countdown. Stops a running count (answering the
	// client Cancelled with the word), or spoils a finish that stands so a later
	// closed connection lingers again. Nothing elsewhere than on the authority.
	void CancelCountingLogout(FName Reason);
	// Ends a linger: the controller is destroyed and its pawn goes with it.
	void EndLinger(const FString& Reason);
	// The pawn's location when the engine took it away; false when none was taken.
	bool GetCapturedPosition(FVector& OutPosition) const;
	bool IsLogoutCounting() const { return bLogoutCounting; }
	bool IsLogoutFinished() const { return bLogoutFinished; }
	bool IsLingering() const { return bLingering; }
	EVandrelLogoutKind GetLogoutKind() const { return LogoutKind; }
	double GetLastHurtSeconds() const { return LastHurtSeconds; }

	void OnNetCleanup(UNetConnection* Connection) override;
	void PawnLeavingGame() override;

protected:
	void OnPossess(APawn* InPawn) override;
	void OnUnPossess() override;

	// The one body of a server call that reaches a feature's host: Forward(Host)
	// hands the act to the world's authority game mode seen as HostType, found
	// afresh. In a world without that host the zone warns, naming the act as
	// Asked() words it ("asked to craft iron_blade") and the host as its
	// feature's file words it (TVandrelHostWords), and Refuse() sends the
	// feature's refusal at once. Defined in VandrelPlayerControllerChannel.h.
	template <typename HostType, typename ForwardType, typename AskedType, typename RefuseType>
	void ForwardToHost(ForwardType&& Forward, AskedType&& Asked, RefuseType&& Refuse);

	// Combat.
	bool ServerRequestAttack_Validate(const FVandrelTargetChoice& Target);
	void ServerRequestAttack_Implementation(const FVandrelTargetChoice& Target);
	bool ServerRequestCast_Validate(int32 SlotNo, const FVandrelTargetChoice& Target);
	void ServerRequestCast_Implementation(int32 SlotNo, const FVandrelTargetChoice& Target);
	void ClientAttackAnswered_Implementation(const FVandrelAttackResult& Result);
	void ClientCastAnswered_Implementation(const FVandrelCastAnswer& Answer);

	// Trade.
	bool ServerRequestCraft_Validate(FName RecipeId);
	void ServerRequestCraft_Implementation(FName RecipeId);
	bool ServerCancelCraft_Validate();
	void ServerCancelCraft_Implementation();
	bool ServerRequestVendorPurchase_Validate(FName VendorId, FName ItemId, int32 Quantity);
	void ServerRequestVendorPurchase_Implementation(FName VendorId, FName ItemId, int32 Quantity);
	bool ServerRequestVendorSale_Validate(FName VendorId, const FString& InstanceId, int32 Quantity);
	void ServerRequestVendorSale_Implementation(FName VendorId, const FString& InstanceId, int32 Quantity);
	bool ServerRequestEquip_Validate(const FString& InstanceId, int32 SlotPosition);
	void ServerRequestEquip_Implementation(const FString& InstanceId, int32 SlotPosition);
	bool ServerRequestUnequip_Validate(const FString& InstanceId, int32 BagNo, int32 Cell);
	void ServerRequestUnequip_Implementation(const FString& InstanceId, int32 BagNo, int32 Cell);
	void ClientCraftAnswered_Implementation(const FVandrelCraftResult& Result);
	void ClientCraftStarted_Implementation(FName RecipeId, int32 CraftTimeMs);
	void ClientEquipAnswered_Implementation(const FVandrelEquipResult& Result);
	void ClientVendorAnswered_Implementation(const FVandrelVendorAnswer& Answer);

	// Talk.
	bool ServerRequestTalk_Validate(FName NpcId);
	void ServerRequestTalk_Implementation(FName NpcId);
	bool ServerRequestTalkAct_Validate(FName NpcId, FName QuestId, EVandrelTalkAct Act);
	void ServerRequestTalkAct_Implementation(FName NpcId, FName QuestId, EVandrelTalkAct Act);
	bool ServerRequestTalkChoice_Validate(FName NpcId, FName ChoiceId, FName OptionId);
	void ServerRequestTalkChoice_Implementation(FName NpcId, FName ChoiceId, FName OptionId);
	void ClientTalkAnswered_Implementation(const FVandrelTalkAnswer& Answer);

	// Chat.
	bool ServerChat_Validate(const FVandrelChatRequest& Request);
	void ServerChat_Implementation(const FVandrelChatRequest& Request);
	void ClientChatAnswered_Implementation(const FVandrelChatAnswer& Answer);
	void ClientChatLine_Implementation(const FVandrelChatLine& Line);

	// Loot and gathering.
	bool ServerRequestLoot_Validate(AVandrelCreature* Corpse);
	void ServerRequestLoot_Implementation(AVandrelCreature* Corpse);
	bool ServerRequestLootTake_Validate(AVandrelCreature* Corpse, int64 RollId);
	void ServerRequestLootTake_Implementation(AVandrelCreature* Corpse, int64 RollId);
	bool ServerRequestGather_Validate(AVandrelGatherNode* Node);
	void ServerRequestGather_Implementation(AVandrelGatherNode* Node);
	void ClientLootAnswered_Implementation(const FVandrelLootAnswer& Answer);
	void ClientGatherAnswered_Implementation(const FVandrelGatherAnswer& Answer);

	// Leaving.
	bool ServerRequestLogout_Validate(EVandrelLogoutKind Kind);
	void ServerRequestLogout_Implementation(EVandrelLogoutKind Kind);
	bool ServerCancelLogout_Validate();
	void ServerCancelLogout_Implementation();
	bool ServerRequestZoneTransition_Validate(FName DestinationRegionId);
	void ServerRequestZoneTransition_Implementation(FName DestinationRegionId);
	void ClientLogoutAnswered_Implementation(const FVandrelLogoutAnswer& Answer);

private:
	// Each feature's part of the class's registration block, in its feature's file.
	static void RegisterCombatCalls(TClassBuilder<AVandrelPlayerController>& Class);
	static void RegisterTradeCalls(TClassBuilder<AVandrelPlayerController>& Class);
	static void RegisterTalkCalls(TClassBuilder<AVandrelPlayerController>& Class);
	static void RegisterChatCalls(TClassBuilder<AVandrelPlayerController>& Class);
	static void RegisterLootCalls(TClassBuilder<AVandrelPlayerController>& Class);
	static void RegisterLogoutCalls(TClassBuilder<AVandrelPlayerController>& Class);

	// Registers the input members with the class (called from its class block).
	static void DeclareInputMembers(TClassBuilder<AVandrelPlayerController>& Class);
	void ConstructInputObjects();
	void ArmAutoLogout();

	bool bCursorMode = false;

	TWeakObjectPtr<APawn> SelectedPawn;
	bool bHasSelection = false;
	FVandrelTabCycle TabCycle;
	bool bTabSettingsWarned = false;
	void ResetTabCycle();

	// The unattended input. Device -1 is none.
	int32 AutomationInputDevice = -1;
	FTimerHandle AutoWalkTimer;
	float AutoWalkStartSeconds = 0.0f;
	FName AutoWalkHeldKey;
	int32 AutoWalkChecks = 0;
	bool bAutoWalkChecked = false;
	FTimerHandle AutoJumpTimer;
	float AutoJumpStartSeconds = 0.0f;
	bool bAutoJumpHeld = false;
	int32 AutoJumpChecks = 0;
	bool bAutoJumpChecked = false;
	FTimerHandle AutoLookTimer;
	float AutoLookStartPitch = 0.0f;
	int32 AutoLookSteps = 0;
	bool bAutoCraftArmed = false;
	FTimerHandle AutoCraftTimer;
	FName AutoCraftRecipe;
	void UseAutomationDevice();
	void InjectAutoWalk();
	void InjectAutoJump();
	void InjectAutoLook();
	void FireAutoCraft();
	bool RefuseChatHere(FName Reason, const FString& Sentence);

	// Sends a logout answer built the only way answers are built.
	void AnswerLogout(EVandrelLogoutState State, int32 RemainingMs, FName Reason);
	// The next-frame watch of a running count or a standing finish.
	void WatchLogout();
	void StartLogoutWatch();
	// The count's timer ran out.
	void FinishLogout();
	FVandrelLingerFacts ReadLingerFacts() const;
	void HandleLingerTimer();
	void HandleLogoutPawnDamaged(AActor* DamagedActor, float Damage, const UDamageType* DamageType,
	                             AController* InstigatedBy, AActor* DamageCauser);
	// The character id of this player's state, empty when none is admitted.
	FString AdmittedCharacterId() const;
	float LogoutTimerRemaining() const;

	bool bLogoutCounting = false;
	bool bLogoutFinished = false;
	// The pawn was already falling when the count began: its fall breaks nothing.
	bool bFallingAtLogoutPress = false;
	EVandrelLogoutKind LogoutKind = EVandrelLogoutKind::Logout;
	// Platform seconds of the pawn's last damage above zero; -1 for never.
	double LastHurtSeconds = -1.0;
	FTimerHandle LogoutTimer;
	FTimerHandle LogoutWatchTimer;
	bool bLingering = false;
	FTimerHandle LingerTimer;
	// The unattended run's switch was taken up: a Finished answer leaves the zone.
	bool bAutoLogoutArmed = false;
	EVandrelLogoutKind AutoLogoutKind = EVandrelLogoutKind::Logout;
	FTimerHandle AutoLogoutTimer;
	void HandleAutoLogoutTimer();
	TWeakObjectPtr<APawn> DamageBoundPawn;
	FVector CapturedPosition = FVector::ZeroVector;
	bool bHasCapturedPosition = false;
};
