#pragma once

// A zone in one process for the controller's tests: a game mode that hosts
// every feature and records what reached it, a listener for every answer
// delegate, and a world with a seated player.

#include "Engine/World.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/Pawn.h"
#include "Misc/OutputDeviceCapture.h"
#include "VandrelChatHost.h"
#include "VandrelChoiceHost.h"
#include "VandrelCombatHost.h"
#include "VandrelCraftHost.h"
#include "VandrelEquipHost.h"
#include "VandrelGatherHost.h"
#include "VandrelLogoutHost.h"
#include "VandrelLootHost.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerState.h"
#include "VandrelTalkHost.h"
#include "VandrelTestDriver.h"
#include "VandrelVendorHost.h"

#include <string>
#include <vector>

class AVandrelTestZoneMode : public AGameModeBase,
                             public IVandrelCraftHost,
                             public IVandrelCombatHost,
                             public IVandrelChatHost,
                             public IVandrelTalkHost,
                             public IVandrelVendorHost,
                             public IVandrelLootHost,
                             public IVandrelGatherHost,
                             public IVandrelLogoutHost,
                             public IVandrelChoiceHost,
                             public IVandrelEquipHost
{
	DECLARE_VANDREL_CLASS(AVandrelTestZoneMode, AGameModeBase)

public:
	AVandrelTestZoneMode();

	// Each operation that reached the host, with its arguments written out.
	std::vector<std::string> Calls;
	FVandrelLogoutRules Rules;
	// Whether the counting logout of the requester was still running when an
	// attack or a cast reached the host.
	bool bCountingAtLastCombatCall = false;
	// What the departure of a controller of the game found as the pawn's last place.
	bool bDepartureHadPosition = false;
	FVector DeparturePosition = FVector::ZeroVector;

	void Logout(AController* Exiting) override;

	void RequestCraft(APlayerController* Requester, FName RecipeId) override;
	void CancelCraft(APlayerController* Requester, FName Reason) override;
	void RequestAttack(APlayerController* Requester, const FVandrelTargetChoice& Target) override;
	void NoteCreatureDamaged(AVandrelCreature* Creature, AController* Instigator, float Damage) override;
	void NoteCreatureKilled(AVandrelCreature* Creature, AController* Killer) override;
	void NoteCreatureDisengaged(AVandrelCreature*) override {}
	void RequestCast(APlayerController* Requester, int32 SlotNo, const FVandrelTargetChoice& Target) override;
	void RequestChat(APlayerController* Requester, const FVandrelChatRequest& Request) override;
	void RequestTalk(APlayerController* Requester, FName NpcId) override;
	void RequestTalkAct(APlayerController* Requester, FName NpcId, FName QuestId,
	                    EVandrelTalkAct Act) override;
	void RequestVendorTrade(APlayerController* Requester, EVandrelVendorOperation Operation, FName VendorId,
	                        const FString& Subject, int32 Quantity) override;
	void RequestLoot(APlayerController* Requester, EVandrelLootAct Act, AVandrelCreature* Corpse,
	                 int64 RollId) override;
	void RequestGather(APlayerController* Requester, AVandrelGatherNode* Node) override;
	FVandrelLogoutRules GetLogoutRules() override { return Rules; }
	void RequestChoice(APlayerController* Requester, FName NpcId, FName ChoiceId, FName OptionId) override;
	void RequestWear(APlayerController* Requester, const FString& InstanceId, int32 SlotPosition) override;
	void RequestTakeOff(APlayerController* Requester, const FString& InstanceId, int32 BagNo,
	                    int32 Cell) override;

private:
	void Note(APlayerController* Requester, const std::string& Call);
};

// A pawn for the zone's player.
class AVandrelTestPawn : public APawn
{
	DECLARE_VANDREL_CLASS(AVandrelTestPawn, APawn)

public:
	AVandrelTestPawn();
};

// Keeps every answer each delegate of a controller broadcast.
class UVandrelTestAnswerListener : public UObject
{
	DECLARE_VANDREL_CLASS(UVandrelTestAnswerListener, UObject)

public:
	void Listen(AVandrelPlayerController* Controller);

	std::vector<FVandrelAttackResult> Attacks;
	std::vector<FVandrelCastAnswer> Casts;
	std::vector<FVandrelCraftResult> Crafts;
	std::vector<std::pair<FName, int32>> CraftsStarted;
	std::vector<FVandrelChatAnswer> ChatAnswers;
	std::vector<FVandrelChatLine> ChatLines;
	std::vector<FVandrelEquipResult> Equips;
	std::vector<FVandrelGatherAnswer> Gathers;
	std::vector<FVandrelLootAnswer> Loots;
	std::vector<FVandrelTalkAnswer> Talks;
	std::vector<FVandrelVendorAnswer> Vendors;
	std::vector<FVandrelLogoutAnswer> Logouts;

	int32 Total() const;

	void HandleAttack(const FVandrelAttackResult& Result) { Attacks.push_back(Result); }
	void HandleCast(const FVandrelCastAnswer& Answer) { Casts.push_back(Answer); }
	void HandleCraft(const FVandrelCraftResult& Result) { Crafts.push_back(Result); }
	void HandleCraftStarted(FName RecipeId, int32 CraftTimeMs)
	{
		CraftsStarted.emplace_back(RecipeId, CraftTimeMs);
	}
	void HandleChatAnswer(const FVandrelChatAnswer& Answer) { ChatAnswers.push_back(Answer); }
	void HandleChatLine(const FVandrelChatLine& Line) { ChatLines.push_back(Line); }
	void HandleEquip(const FVandrelEquipResult& Result) { Equips.push_back(Result); }
	void HandleGather(const FVandrelGatherAnswer& Answer) { Gathers.push_back(Answer); }
	void HandleLoot(const FVandrelLootAnswer& Answer) { Loots.push_back(Answer); }
	void HandleTalk(const FVandrelTalkAnswer& Answer) { Talks.push_back(Answer); }
	void HandleVendor(const FVandrelVendorAnswer& Answer) { Vendors.push_back(Answer); }
};

// A dedicated zone's world whose game mode is of GameModeClass, with one
// remote player's controller (no local player), its player state and a pawn.
struct FVandrelTestZone
{
	explicit FVandrelTestZone(UClass* GameModeClass = AVandrelTestZoneMode::StaticClass(),
	                          bool bAdmitted = true);
	~FVandrelTestZone();

	AVandrelTestZoneMode* ZoneMode() const { return Cast<AVandrelTestZoneMode>(GameMode); }
	AVandrelPlayerState* State() const { return Controller->GetPlayerState<AVandrelPlayerState>(); }

	FVandrelTestDriver Driver;
	UWorld* World = nullptr;
	AGameModeBase* GameMode = nullptr;
	AVandrelPlayerController* Controller = nullptr;
	AVandrelTestPawn* Pawn = nullptr;
	UVandrelTestAnswerListener* Listener = nullptr;
};

// "LogVandrel: <Verbosity>: <Text>" as the capture holds it; an empty verbosity
// for a line at Log.
FString VandrelLine(const TCHAR* Verbosity, const FString& Text);
