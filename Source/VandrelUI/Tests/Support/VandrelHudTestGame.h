#pragma once

// A standalone game for the HUD's tests: a world on the test clock whose game
// mode hosts chat (recording each request), the game's controller, player
// state and character for a logged-in local player, the engine's viewport and
// the interface application, a content client holding a bundle, and the
// project's Content as /Game/ (the HUD's Blueprint is the shipped one). The
// HUD is opened through OpenHud, as the panel-key listener opens it.

#include "Engine/GameInstance.h"
#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
#include "Framework/Application/SlateApplication.h"
#include "GameFramework/GameModeBase.h"
#include "Math/IntPoint.h"
#include "Misc/OutputDeviceCapture.h"
#include "VandrelCastAnswer.h"
#include "VandrelChatHost.h"
#include "VandrelCombatHost.h"
#include "VandrelCraftHost.h"
#include "VandrelEquipHost.h"
#include "VandrelGatherAnswer.h"
#include "VandrelGatherHost.h"
#include "VandrelLootHost.h"
#include "VandrelTestDriver.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

class AVandrelCharacter;
class AVandrelPlayerController;
class AVandrelPlayerState;
class UVandrelContentClient;
class UVandrelHudWidget;

class AVandrelHudTestMode : public AGameModeBase,
                            public IVandrelChatHost,
                            public IVandrelGatherHost,
                            public IVandrelEquipHost,
                            public IVandrelCraftHost,
                            public IVandrelLootHost,
                            public IVandrelCombatHost
{
	DECLARE_VANDREL_CLASS(AVandrelHudTestMode, AGameModeBase)

public:
	AVandrelHudTestMode();
	void RequestChat(APlayerController* Requester, const FVandrelChatRequest& Request) override;
	// Answers with GatherAnswer, as a zone answers once the service has.
	void RequestGather(APlayerController* Requester, AVandrelGatherNode* Node) override;
	// Recorded as "<instance> <slot position>" ("off <instance>" for a take-off); not answered.
	void RequestWear(APlayerController* Requester, const FString& InstanceId, int32 SlotPosition) override;
	void RequestTakeOff(APlayerController* Requester, const FString& InstanceId, int32 BagNo,
	                    int32 Cell) override;

	std::vector<std::string> ChatRequests;
	std::vector<std::string> GatherRequests;
	// Recorded as "open <body>" or "take <roll> <body>"; answered only by the test.
	void RequestLoot(APlayerController* Requester, EVandrelLootAct Act, AVandrelCreature* Corpse,
	                 int64 RollId) override;

	std::vector<std::string> WearRequests;
	// Recorded by recipe id; not answered: the test answers as the zone would.
	void RequestCraft(APlayerController* Requester, FName RecipeId) override;
	void CancelCraft(APlayerController* Requester, FName Reason) override;
	std::vector<std::string> CraftRequests;
	int32 CancelRequests = 0;
	std::vector<std::string> LootRequests;
	FVandrelGatherAnswer GatherAnswer;
	// Casts recorded as "<slot> <selected pawn or none>" and answered with
	// CastAnswer for that slot (a refusal until a test sets another); swings
	// are not answered.
	void RequestAttack(APlayerController* Requester, const FVandrelTargetChoice& Target) override {}
	void NoteCreatureDamaged(AVandrelCreature* Creature, AController* Instigator, float Damage) override {}
	void NoteCreatureKilled(AVandrelCreature* Creature, AController* Killer) override {}
	void NoteCreatureDisengaged(AVandrelCreature* Creature) override {}
	void RequestCast(APlayerController* Requester, int32 SlotNo, const FVandrelTargetChoice& Target) override;
	std::vector<std::string> CastRequests;
	FVandrelCastAnswer CastAnswer;
};

struct FVandrelHudTestGame
{
	// HudKeys are the only [/Script/VandrelUI.VandrelHudWidget] values of the
	// game's configuration (none: a Game.ini without the section); Rows are
	// balance rows added to the bundle.
	explicit FVandrelHudTestGame(const std::vector<std::pair<std::string, std::string>>& HudKeys = {},
	                             const std::vector<std::pair<std::string, std::string>>& Rows = {},
	                             FIntPoint ViewportSize = FIntPoint(1920, 1080));
	// The project's configuration as it ships, HUD section included.
	struct FShipped
	{
	};
	explicit FVandrelHudTestGame(FShipped);
	~FVandrelHudTestGame();
	FVandrelHudTestGame(const FVandrelHudTestGame&) = delete;
	FVandrelHudTestGame& operator=(const FVandrelHudTestGame&) = delete;

	FSlateApplication& App() const { return FSlateApplication::Get(); }
	void Frame(int32 Count = 1) { Driver.StepFrames(Count); }
	// Opens the shipped HUD for the controller.
	UVandrelHudWidget* OpenHud();
	// A key pressed through the application, held for one frame.
	void Press(const FKey& Key);
	void Type(const FString& Text);
	// The lines LogVandrelUI wrote since the game was made, "<Verbosity>: <text>".
	std::vector<std::string> UILines() const;
	int32 CountUILines(const std::string& Line) const;

	FOutputDeviceCapture Capture;
	FVandrelTestDriver Driver;
	UWorld* World = nullptr;
	UGameInstance* GameInstance = nullptr;
	AVandrelHudTestMode* Mode = nullptr;
	AVandrelPlayerController* Controller = nullptr;
	AVandrelCharacter* Pawn = nullptr;
	UVandrelContentClient* Content = nullptr;
	UGameViewportClient* Viewport = nullptr;

private:
	void Start(const std::vector<std::pair<std::string, std::string>>& Rows, FIntPoint ViewportSize);

	std::filesystem::path ConfigFolder;
	bool bOwnsEngine = false;
};

inline std::string Str(const FString& Text)
{
	return Text.ToUtf8();
}

// The project's content bundle fixture with Rows ("key", JSON value) added to
// its balance_config.
std::string HudBundle(const std::vector<std::pair<std::string, std::string>>& Rows);
