/*
 * Builds a running game inside the test process for the HUD: configuration, world, game instance,
 * game mode, viewport and a local player. Both constructors pick a configuration and end in Start;
 * the destructor takes the game down again. Key presses and typed text go in through the interface
 * application. The game mode acts as the host for the player's requests, noting them as short
 * strings for the test to compare and answering casts and gathers from prepared answers. Captured
 * log lines can be read back as text.
 */
#include "VandrelHudTestGame.h"

#include "AssetRegistry/AssetRegistry.h"
#include "Blueprint/WidgetBlueprintLoader.h"
#include "Engine/Engine.h"
#include "Engine/LocalPlayer.h"
#include "Misc/ConfigCacheIni.h"
#include "UObject/ClassBuilder.h"
#include "UObject/SoftObjectPath.h"
#include "UnrealClient.h"
#include "VandrelCharacter.h"
#include "VandrelChatRecords.h"
#include "VandrelContentClient.h"
#include "VandrelCreature.h"
#include "VandrelGameState.h"
#include "VandrelGatherNode.h"
#include "VandrelHudWidget.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerState.h"
#include "VandrelUILog.h"
#include "Widgets/SViewport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

IMPLEMENT_VANDREL_CLASS(AVandrelHudTestMode, VandrelUITests)
{
	Class.Implements<IVandrelChatHost>()
	    .Implements<IVandrelGatherHost>()
	    .Implements<IVandrelEquipHost>()
	    .Implements<IVandrelCraftHost>()
	    .Implements<IVandrelLootHost>()
	    .Implements<IVandrelCombatHost>();
}

AVandrelHudTestMode::AVandrelHudTestMode()
{
	PlayerControllerClass = AVandrelPlayerController::StaticClass();
	PlayerStateClass = AVandrelPlayerState::StaticClass();
	DefaultPawnClass = AVandrelCharacter::StaticClass();
	GameStateClass = AVandrelGameState::StaticClass();
	// The answer a cast gets until a test puts another one in its place.
	CastAnswer = FVandrelCastAnswer::Refusal(0, 0, NAME_None, FString(), FName(TEXT("no_combat_host")),
	                                         TEXT("this test's zone answers no cast"), 0);
}

// Notes the slot and the target's name, such as "3 none" without a target, and answers before
// returning. The slot is written into a copy, so the prepared answer can serve any slot.
void AVandrelHudTestMode::RequestCast(APlayerController* Requester, int32 SlotNo,
                                      const FVandrelTargetChoice& Target)
{
	const AActor* Picked = Target.Pawn;
	CastRequests.push_back(std::to_string(SlotNo) + " " +
	                       (Picked != nullptr ? Str(Picked->GetName()) : "none"));
	// A requester that is null or of another class is still noted above but gets no answer.
	if (AVandrelPlayerController* Controller = Cast<AVandrelPlayerController>(Requester))
	{
		FVandrelCastAnswer Answer = CastAnswer;
		Answer.SlotNo = SlotNo;
		Controller->ClientCastAnswered(Answer);
	}
}

// Noted as channel, target and text with bars between them. An empty target leaves two bars
// together, as in "say||hello".
void AVandrelHudTestMode::RequestChat(APlayerController* Requester, const FVandrelChatRequest& Request)
{
	ChatRequests.push_back(Str(Request.Channel.ToString()) + "|" + Str(Request.Target) + "|" +
	                       Str(Request.Text));
}

void AVandrelHudTestMode::RequestCraft(APlayerController* Requester, FName RecipeId)
{
	CraftRequests.push_back(RecipeId.ToString().ToUtf8());
}

// Only the number of cancellations is kept, not the reason.
void AVandrelHudTestMode::CancelCraft(APlayerController* Requester, FName Reason)
{
	++CancelRequests;
}

void AVandrelHudTestMode::RequestWear(APlayerController* Requester, const FString& InstanceId,
                                      int32 SlotPosition)
{
	WearRequests.push_back(Str(InstanceId) + " " + std::to_string(SlotPosition));
}

// Goes into the same list as RequestWear, marked with "off", so a test sees both kinds in the
// order they came. Bag and cell are not noted.
void AVandrelHudTestMode::RequestTakeOff(APlayerController* Requester, const FString& InstanceId, int32 BagNo,
                                         int32 Cell)
{
	WearRequests.push_back("off " + Str(InstanceId));
}

// An act other than Open is written as a take with its roll, for example "take 7 none" when there
// is no corpse.
void AVandrelHudTestMode::RequestLoot(APlayerController* Requester, EVandrelLootAct Act,
                                      AVandrelCreature* Corpse, int64 RollId)
{
	const std::string Body = Corpse != nullptr ? Str(Corpse->GetName()) : "none";
	LootRequests.push_back(Act == EVandrelLootAct::Open ? "open " + Body
	                                                    : "take " + std::to_string(RollId) + " " + Body);
}

void AVandrelHudTestMode::RequestGather(APlayerController* Requester, AVandrelGatherNode* Node)
{
	GatherRequests.push_back(Node != nullptr ? Str(Node->GetNodeId().ToString()) : "none");
	if (AVandrelPlayerController* Controller = Cast<AVandrelPlayerController>(Requester))
	{
		FVandrelGatherAnswer Answer = GatherAnswer;
		// The prepared answer takes on the id of the node asked for, or an empty name when there
		// was no node.
		Answer.NodeId = Node != nullptr ? Node->GetNodeId() : FName();
		Controller->ClientGatherAnswered(Answer);
	}
}

// Puts the rows at the front of the fixture's balance_config list. Values go in as raw JSON, so a
// string must bring its own quotes. Each added row ends in a comma, which relies on the list
// already having rows to follow.
std::string HudBundle(const std::vector<std::pair<std::string, std::string>>& Rows)
{
	std::ifstream Stream(VANDREL_PROJECT_DIR "/Source/VandrelNet/Tests/Fixtures/content_bundle_v89.json");
	std::stringstream Buffer;
	Buffer << Stream.rdbuf();
	std::string Text = Buffer.str();
	std::string Added;
	for (const auto& [Key, Value] : Rows)
	{
		Added += "{\"key\": \"" + Key + "\", \"value\": " + Value + "},";
	}
	// Found by plain text search, so it has to match the fixture's spacing exactly.
	const std::string RowsMark = "\"balance_config\": [";
	Text.insert(Text.find(RowsMark) + RowsMark.size(), Added);
	return Text;
}

FVandrelHudTestGame::FVandrelHudTestGame(const std::vector<std::pair<std::string, std::string>>& HudKeys,
                                         const std::vector<std::pair<std::string, std::string>>& Rows,
                                         FIntPoint ViewportSize)
{
	LogVandrelUI.SetVerbosity(ELogVerbosity::Verbose);
	// The game's configuration is the project's, in a scratch folder, with only
	// the HUD keys asked for.
	std::random_device Random;
	ConfigFolder = std::filesystem::temp_directory_path() /
	               ("vandrel-hud-" + std::to_string(Random()) + "-" + std::to_string(Random()));
	std::filesystem::create_directories(ConfigFolder / "Saved");
	for (const char* Kind : {"DefaultEngine.ini", "DefaultInput.ini"})
	{
		std::filesystem::copy_file(std::filesystem::path(VANDREL_PROJECT_DIR "/Config") / Kind,
		                           ConfigFolder / Kind);
	}
	{
		// The project's DefaultGame.ini without its HUD section, then the keys asked for.
		std::ifstream Shipped(VANDREL_PROJECT_DIR "/Config/DefaultGame.ini");
		std::ofstream Ini(ConfigFolder / "DefaultGame.ini");
		std::string Line;
		bool bInHud = false;
		while (std::getline(Shipped, Line))
		{
			if (!Line.empty() && Line[0] == '[')
			{
				// Each section header decides anew whether lines are skipped. The HUD header is
				// dropped along with its keys, and copying resumes at the next header.
				bInHud = Line == "[/Script/VandrelUI.VandrelHudWidget]";
			}
			if (!bInHud)
			{
				Ini << Line << "\n";
			}
		}
		if (!HudKeys.empty())
		{
			Ini << "\n[/Script/VandrelUI.VandrelHudWidget]\n";
			for (const auto& [Key, Value] : HudKeys)
			{
				Ini << Key << "=" << Value << "\n";
			}
		}
	}
	// The block above has closed its streams by now, so DefaultGame.ini is completely written
	// before it is read.
	FConfigCacheIni::InitializeConfigSystem(FString(std::string_view(ConfigFolder.string())),
	                                        FString(std::string_view((ConfigFolder / "Saved").string())));
	Start(Rows, ViewportSize);
}

FVandrelHudTestGame::FVandrelHudTestGame(FShipped)
{
	FConfigCacheIni::InitializeConfigSystem();
	Start({}, FIntPoint(1920, 1080));
}

// The order matters. The application comes before the world and the viewport, and the game mode is
// spawned and initialised before the player, because SpawnPlayActor logs the player in through it.
void FVandrelHudTestGame::Start(const std::vector<std::pair<std::string, std::string>>& Rows,
                                FIntPoint ViewportSize)
{
	LogVandrelUI.SetVerbosity(ELogVerbosity::Verbose);
	FAssetRegistry::Get().SetContentDir(TEXT("/Game/"), FString(VANDREL_PROJECT_DIR "/Content"));
	// An engine object that already exists is used as it is; the flag makes the destructor destroy
	// only one created here.
	if (GEngine == nullptr)
	{
		GEngine = NewObject<UEngine>();
		bOwnsEngine = true;
	}
	FSlateApplication::Create();
	World = Driver.CreateWorld(NM_Standalone);
	GameInstance = NewObject<UGameInstance>();
	GameInstance->SetWorld(World);
	GameInstance->Init();
	Content = GameInstance->GetSubsystem<UVandrelContentClient>();
	// The rows are parsed before the mode and the player exist, so these find them in place.
	// Without rows the fixture is not loaded at all.
	if (Content != nullptr && !Rows.empty())
	{
		VandrelContent::ParseBundle(*Content, FString(std::string_view(HudBundle(Rows))));
	}
	Mode = World->SpawnActor<AVandrelHudTestMode>(AVandrelHudTestMode::StaticClass());
	FString Error;
	Mode->InitGame(TEXT("HudTestMap"), FString(), Error);
	Viewport = UGameViewportClient::CreateGameViewport(GEngine, GameInstance);
	Viewport->SetViewportSize(ViewportSize.X, ViewportSize.Y);
	UE::UI::GetOrCreateViewportWidget(Viewport);
	ULocalPlayer* Player = GameInstance->CreateLocalPlayer(-1, Error, false);
	// EXPECT notes a failure and carries on, so the null checks below are needed. Controller and
	// Pawn are left unset if the player could not be made.
	EXPECT_NE(Player, nullptr) << Str(Error);
	if (Player != nullptr)
	{
		EXPECT_TRUE(Player->SpawnPlayActor(FString(), Error, World)) << Str(Error);
		Controller = Cast<AVandrelPlayerController>(Player->PlayerController);
	}
	if (Controller != nullptr)
	{
		Pawn = Cast<AVandrelCharacter>(Controller->GetPawn());
	}
	Frame();
}

// Widgets leave the viewport while the application still runs, and the application is shut down
// before the game instance. The engine object goes after the viewport it may point to.
FVandrelHudTestGame::~FVandrelHudTestGame()
{
	UE::UI::GetOrCreateViewportWidget(Viewport)->RemoveAllViewportWidgets();
	FScreenshotRequest::Reset();
	FSlateApplication::Shutdown();
	GameInstance->Shutdown();
	GameInstance->ConditionalBeginDestroy();
	// Cleared only if it is this game's viewport, so that an engine which lives on holds no
	// pointer to a destroyed one.
	if (GEngine->GameViewport == Viewport)
	{
		GEngine->GameViewport = nullptr;
	}
	Viewport->ConditionalBeginDestroy();
	if (bOwnsEngine)
	{
		GEngine->ConditionalBeginDestroy();
		GEngine = nullptr;
	}
	FWidgetBlueprintLoader::ForgetTrees();
	FAssetRegistry::Get().ResetContentDirs();
	// The configuration is loaded anew before the scratch folder it came from is deleted.
	FConfigCacheIni::InitializeConfigSystem();
	std::error_code Ignored;
	std::filesystem::remove_all(ConfigFolder, Ignored);
}

// Loads the class generated from the widget blueprint, which the _C suffix names, and runs a frame
// before handing the HUD back.
UVandrelHudWidget* FVandrelHudTestGame::OpenHud()
{
	UClass* HudClass = StaticLoadClass(UUserWidget::StaticClass(), nullptr,
	                                   TEXT("/Game/UI/WBP_VandrelHud.WBP_VandrelHud_C"));
	EXPECT_NE(HudClass, nullptr);
	UVandrelHudWidget* Hud = UVandrelHudWidget::OpenHud(Controller, HudClass, false);
	Frame();
	return Hud;
}

// The frame runs while the key is down. None follows the release, so a test that looks at its
// effect in a later frame has to run that frame itself.
void FVandrelHudTestGame::Press(const FKey& Key)
{
	App().ProcessKeyDownEvent(App().MakeKeyEvent(Key, false, 0));
	Frame();
	App().ProcessKeyUpEvent(App().MakeKeyEvent(Key));
}

// Sends characters alone, without key-down or key-up events, and runs no frame afterwards.
void FVandrelHudTestGame::Type(const FString& Text)
{
	for (int32 Index = 0; Index < Text.Len(); ++Index)
	{
		App().ProcessKeyCharEvent(FCharacterEvent(Text[Index], App().GetModifierKeys(), 0, false));
	}
}

// Gives the LogVandrelUI entries in the order captured, each with its verbosity in front, as in
// "Error: text".
std::vector<std::string> FVandrelHudTestGame::UILines() const
{
	std::vector<std::string> Lines;
	for (const FCapturedLogLine& Entry : Capture.GetEntries())
	{
		if (Entry.Category == FName(TEXT("LogVandrelUI")))
		{
			Lines.push_back(Str(FString(ToString(Entry.Verbosity))) + ": " + Str(Entry.Message));
		}
	}
	return Lines;
}

// Compares whole lines, so the verbosity must be part of Line: "text" alone does not match "Error:
// text".
int32 FVandrelHudTestGame::CountUILines(const std::string& Line) const
{
	int32 Count = 0;
	for (const std::string& Each : UILines())
	{
		Count += Each == Line ? 1 : 0;
	}
	return Count;
}
