// The controller's own keys: its actions and context, the keys reaching the
// class-wide events, the cursor mode and the look-pitch sign.

#include "EnhancedInputSubsystems.h"
#include "InputAction.h"
#include "InputMappingContext.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/OutputDeviceCapture.h"
#include "VandrelInputTestTypes.h"

#include <gtest/gtest.h>

namespace
{
// Checks a player controller's input from construction to the saved look setting, by reading the
// controller, the captured log and the events it broadcasts. A local game maps the keys and starts
// in cursor mode, while a zone controller does neither. FKeyEventLog gathers the class-wide
// events, so tests clear it between steps, and a log capture is created before the game whose
// start-up lines it must hold. The last test reads and writes the config section named here under
// a scoped config.
const FString ControllerSection = TEXT("/Script/VandrelCore.VandrelPlayerController");
} // namespace

TEST(VandrelControllerInput, TheConstructorMakesTheActionsAndAnEmptyContext)
{
	FVandrelTestDriver Driver;
	UWorld* World = Driver.CreateWorld(NM_DedicatedServer);
	// Spawned bare, with no local player, so the context still has 0 mappings: the constructor
	// only creates it, and a local setup fills it.
	auto* PC = Cast<AVandrelPlayerController>(
	    World->SpawnActor(AVandrelPlayerController::StaticClass(), nullptr, nullptr));
	ASSERT_NE(PC, nullptr);
	EXPECT_TRUE(PC->GetIsReplicated());
	ASSERT_NE(PC->ControllerMappingContext, nullptr);
	EXPECT_EQ(PC->ControllerMappingContext->GetName(), TEXT("ControllerMappingContext"));
	EXPECT_EQ(PC->ControllerMappingContext->GetMappings().Num(), 0);

	struct FCase
	{
		UInputAction* Action;
		const TCHAR* Name;
		const TCHAR* Description;
	};
	const FCase Cases[] = {
	    {PC->MenuAction, TEXT("MenuAction"), TEXT("")},
	    {PC->ChatAction, TEXT("ChatAction"), TEXT("Chat")},
	    {PC->BugReportAction, TEXT("BugReportAction"), TEXT("Report a bug")},
	    {PC->JournalAction, TEXT("JournalAction"), TEXT("Open the journal")},
	    {PC->MapAction, TEXT("MapAction"), TEXT("Open the map")},
	    {PC->TalkAction, TEXT("TalkAction"), TEXT("Talk to a person, loot a body or gather")},
	    {PC->TargetAction, TEXT("TargetAction"), TEXT("Target the nearest enemy (Shift: the previous)")},
	};
	for (const FCase& Case : Cases)
	{
		ASSERT_NE(Case.Action, nullptr) << FString(Case.Name).ToUtf8();
		EXPECT_EQ(Case.Action->GetName(), Case.Name);
		// With the controller as outer, each controller has actions of its own and two controllers
		// do not share one.
		EXPECT_EQ(Case.Action->GetOuter(), PC);
		EXPECT_EQ(Case.Action->ValueType, EInputActionValueType::Boolean) << FString(Case.Name).ToUtf8();
		EXPECT_EQ(Case.Action->ActionDescription.ToString(), Case.Description) << FString(Case.Name).ToUtf8();
	}
	// The project ships no values, so the class's own defaults stand.
	EXPECT_FALSE(PC->bInvertLookPitch);
	EXPECT_EQ(PC->TabTargetRangeCentimetres, 0.0f);
	EXPECT_EQ(PC->TabCycleResetSeconds, 0.0f);
	EXPECT_FALSE(PC->bClickOnNothingClears);
	EXPECT_FALSE(PC->IsInCursorMode());
}

TEST(VandrelControllerInput, ALocalSetupMapsEightKeysOnceHoweverOftenItRuns)
{
	// The capture comes first because the mapping line is logged while FVandrelLocalGame is being
	// built.
	FOutputDeviceCapture Capture;
	FVandrelLocalGame Game;
	AVandrelPlayerController* PC = Game.Controller;
	const FString Added =
	    ControllerLine(PC, TEXT(": controller mapping context added with 8 key mapping(s)"));
	EXPECT_EQ(Capture.CountLine(Added), 1);

	const TArray<FEnhancedActionKeyMapping>& Mappings = PC->ControllerMappingContext->GetMappings();
	// Mappings are compared by index, so the order counts. The eight entries cover seven actions,
	// since JournalAction has both J and L.
	const std::vector<std::pair<const UInputAction*, FKey>> Expected = {
	    {PC->MenuAction, EKeys::Escape}, {PC->ChatAction, EKeys::Enter}, {PC->BugReportAction, EKeys::F8},
	    {PC->JournalAction, EKeys::J},   {PC->JournalAction, EKeys::L},  {PC->TalkAction, EKeys::E},
	    {PC->MapAction, EKeys::M},       {PC->TargetAction, EKeys::Tab},
	};
	ASSERT_EQ(Mappings.Num(), static_cast<int32>(Expected.size()));
	for (int32 Index = 0; Index < Mappings.Num(); ++Index)
	{
		EXPECT_EQ(Mappings[Index].Action.Get(), Expected[Index].first) << Index;
		EXPECT_EQ(Mappings[Index].Key, Expected[Index].second) << Index;
		// Tab is bound bare: the Shift named in the TargetAction description is not part of the
		// mapping.
		EXPECT_TRUE(Mappings[Index].Modifiers.IsEmpty());
		EXPECT_TRUE(Mappings[Index].Triggers.IsEmpty());
	}
	auto* Subsystem = Game.Player->GetSubsystem<UEnhancedInputLocalPlayerSubsystem>();
	ASSERT_NE(Subsystem, nullptr);
	// HasMappingContext writes the priority it finds; starting from -1 shows that the 0 came from
	// the call.
	int32 Priority = -1;
	EXPECT_TRUE(Subsystem->HasMappingContext(PC->ControllerMappingContext, Priority));
	EXPECT_EQ(Priority, 0);

	// A second setup (a pawn restarting, a controller set up again) changes nothing.
	PC->SetupInputComponent();
	// Still 8 and not 16: a context that is already filled is not filled again. The log line is
	// written on every setup, hence the 2 below.
	EXPECT_EQ(PC->ControllerMappingContext->GetMappings().Num(), 8);
	EXPECT_EQ(Capture.CountLine(Added), 2);
	FKeyEventLog Heard;
	Game.Driver.StepFrames(1);
	Game.Tap(EKeys::Escape);
	// A binding doubled by the second setup would show here as two events for one tap.
	EXPECT_EQ(Heard.Events, std::vector<std::string>({"panel Pause"}));
}

TEST(VandrelControllerInput, KeysBecomeClassWideEventsOncePerPress)
{
	FVandrelLocalGame Game;
	FKeyEventLog Heard;
	struct FCase
	{
		FKey Key;
		const char* Event;
	};
	// Six of the eight mapped keys; E and Tab are not tapped here. J and L must give the same
	// event.
	const FCase Cases[] = {
	    {EKeys::Escape, "panel Pause"}, {EKeys::Enter, "chat"},      {EKeys::F8, "panel Bug"},
	    {EKeys::J, "panel Journal"},    {EKeys::L, "panel Journal"}, {EKeys::M, "panel Map"},
	};
	for (const FCase& Case : Cases)
	{
		Heard.Events.clear();
		Heard.From.clear();
		Game.Tap(Case.Key);
		EXPECT_EQ(Heard.Events, std::vector<std::string>({Case.Event})) << Case.Key.ToString().ToUtf8();
		// An ASSERT, because the next line reads From[0].
		ASSERT_EQ(Heard.From.size(), 1u);
		EXPECT_EQ(Heard.From[0], Game.Controller);
	}

	// Held for many frames it fires once; a new press fires again.
	Heard.Events.clear();
	Game.Press(EKeys::J);
	Game.Driver.StepFrames(10);
	EXPECT_EQ(Heard.Events.size(), 1u);
	Game.Release(EKeys::J);
	Game.Driver.StepFrames(1);
	Game.Tap(EKeys::L);
	// One event for the press of J and one for L; the release between them adds none.
	EXPECT_EQ(Heard.Events, std::vector<std::string>({"panel Journal", "panel Journal"}));

	// The handlers the character's keys call.
	Heard.Events.clear();
	Game.Controller->RequestCraftingPanel();
	Game.Controller->HandleAbilityKey(2);
	Game.Controller->RequestPanel(EVandrelPanel::Bag);
	// These are called directly, without a key, and the index 2 arrives unchanged in the event.
	EXPECT_EQ(Heard.Events, std::vector<std::string>({"crafting", "ability 2", "panel Bag"}));
}

TEST(VandrelControllerInput, AZoneControllerMapsNothingAndBroadcastsNothing)
{
	FOutputDeviceCapture Capture;
	FVandrelTestZone Zone;
	FKeyEventLog Heard;
	AVandrelPlayerController* PC = Zone.Controller;
	// Setup is called by hand and must still map nothing, so the refusal lies in the controller
	// and not in who calls it.
	PC->SetupInputComponent();
	EXPECT_EQ(PC->ControllerMappingContext->GetMappings().Num(), 0);
	EXPECT_FALSE(PC->IsInCursorMode());
	PC->EnterCursorMode();
	EXPECT_FALSE(PC->IsInCursorMode());
	EXPECT_FALSE(PC->bShowMouseCursor);
	PC->RequestPanel(EVandrelPanel::Pause);
	PC->HandleChatKey();
	PC->RequestCraftingPanel();
	PC->HandleAbilityKey(0);
	EXPECT_TRUE(Heard.Events.empty());
	EXPECT_EQ(Capture.CountContaining(TEXT("look pitch sign")), 0);
}

TEST(VandrelControllerInput, TheLocalStartOfPlayEntersTheCursorMode)
{
	FVandrelLocalGame Game;
	AVandrelPlayerController* PC = Game.Controller;
	EXPECT_TRUE(PC->IsInCursorMode());
	EXPECT_TRUE(PC->bShowMouseCursor);
	// Game input stays on beside UI input, which is why the key tests hear their events although
	// play starts in cursor mode.
	EXPECT_TRUE(PC->GetInputMode().bGameInput);
	EXPECT_TRUE(PC->GetInputMode().bUIInput);
	EXPECT_EQ(PC->GetInputMode().MouseLockMode, EMouseLockMode::DoNotLock);
	EXPECT_TRUE(PC->GetInputMode().bHideCursorDuringCapture);
	EXPECT_EQ(PC->GetInputMode().WidgetToFocus.Get(), nullptr);
	PC->ClearCursorModeFlag();
	EXPECT_FALSE(PC->IsInCursorMode());
	// Only the flag: the cursor and the mode stay as they were.
	EXPECT_TRUE(PC->bShowMouseCursor);
	EXPECT_TRUE(PC->GetInputMode().bUIInput);
}

TEST(VandrelControllerInput, TheLookSignComesFromTheSwitchAndTheConsoleCommandSavesIt)
{
	// Declared first so that it outlives every game in this test, including the restarted one.
	FScopedSavedConfig Config;
	{
		FOutputDeviceCapture Capture;
		FVandrelLocalGame Game;
		EXPECT_FLOAT_EQ(Game.Controller->GetLookPitchSign(), -1.0f);
		EXPECT_TRUE(Capture.HasLine(
		    ControllerLine(Game.Controller,
		                   TEXT(": look pitch sign -1 (invert=off) -- the look axis Y is multiplied by this "
		                        "before it reaches AddControllerPitchInput"))));
	}
	{
		// Command line, capture and game all end with this block, so the restart below runs
		// without the switch.
		FScopedCommandLine CommandLine(TEXT("-VandrelInvertLook"));
		FOutputDeviceCapture Capture;
		FVandrelLocalGame Game;
		AVandrelPlayerController* PC = Game.Controller;
		EXPECT_TRUE(PC->bInvertLookPitch);
		EXPECT_FLOAT_EQ(PC->GetLookPitchSign(), 1.0f);
		EXPECT_TRUE(Capture.HasLine(ControllerLine(
		    PC, TEXT(": look pitch sign +1 (invert=on) -- the look axis Y is multiplied by this "
		             "before it reaches AddControllerPitchInput"))));
		// The switch is for this run: nothing was saved.
		bool bSaved = true;
		// The return value is the check: false means no such key was found, and bSaved keeps its
		// starting value.
		EXPECT_FALSE(GConfig->GetBool(*ControllerSection, TEXT("bInvertLookPitch"), bSaved, GGameIni));

		PC->ConsoleCommand(TEXT("VandrelInvertLook 0"));
		EXPECT_FALSE(PC->bInvertLookPitch);
		EXPECT_FLOAT_EQ(PC->GetLookPitchSign(), -1.0f);
		EXPECT_TRUE(
		    Capture.HasLine(ControllerLine(PC, TEXT(": look pitch sign is now -1 (invert=off), saved"))));
		// The value is read after a reload, so it must be more than what the command left in
		// memory.
		Config.Reload();
		ASSERT_TRUE(GConfig->GetBool(*ControllerSection, TEXT("bInvertLookPitch"), bSaved, GGameIni));
		EXPECT_FALSE(bSaved);

		// Leaves on as the saved choice for the restart below; off equals the default, so a
		// restart with it would prove nothing.
		PC->ConsoleCommand(TEXT("VandrelInvertLook 1"));
		EXPECT_TRUE(
		    Capture.HasLine(ControllerLine(PC, TEXT(": look pitch sign is now +1 (invert=on), saved"))));
	}
	// A later run without the switch starts from the saved choice.
	Config.Reload();
	FVandrelLocalGame Restarted;
	EXPECT_TRUE(Restarted.Controller->bInvertLookPitch);
}
