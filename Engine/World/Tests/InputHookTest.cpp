/*
 * Follows injected keys from a controller's InputKey to the bindings of the test controller and
 * pawn, and checks who has input at all and how input modes are stored. InputKey updates the
 * pressed and released state at once, while bound actions run when the driver steps a frame. The
 * tests therefore inject, step, and then read FrameworkEvents.
 */
#include "EnhancedInputComponent.h"
#include "EnhancedInputSubsystems.h"
#include "FrameworkTestTypes.h"
#include "InputMappingContext.h"

#include <gtest/gtest.h>

namespace
{
// Sets the action both the test pawn and the test controller bind, for one test.
struct FBoundAction
{
	// Create this before the world: the login runs the set-up functions that read BoundAction, and
	// an action set later would not be bound. Locals are destroyed in reverse order, so the action
	// and context then also outlive the world that uses them.
	FBoundAction()
	{
		Action = NewObject<UInputAction>();
		Action->ValueType = EInputActionValueType::Boolean;
		Context = NewObject<UInputMappingContext>();
		Context->MapKey(Action, EKeys::E);
		ATestFrameworkPawn::BoundAction = Action;
	}
	~FBoundAction()
	{
		// The static pointer is cleared before the action is destroyed, so no later set-up can
		// bind a dead object.
		ATestFrameworkPawn::BoundAction = nullptr;
		Context->ConditionalBeginDestroy();
		Action->ConditionalBeginDestroy();
	}
	UInputAction* Action = nullptr;
	UInputMappingContext* Context = nullptr;
};

FInputKeyParams Press(FKey Key)
{
	return FInputKeyParams(Key, IE_Pressed, FVector(1.0, 0.0, 0.0));
}
FInputKeyParams Release(FKey Key)
{
	return FInputKeyParams(Key, IE_Released, FVector::ZeroVector);
}
} // namespace

TEST(InputHook, InjectedKeysReachTheBindingsControllerFirstAndTheKeyState)
{
	FBoundAction Bound;
	FFrameworkWorld Game;
	auto* PC = Cast<ATestPlayerController>(Game.LogInLocalPlayer());
	ASSERT_NE(PC, nullptr);
	auto* Pawn = Cast<ATestFrameworkPawn>(PC->GetPawn());
	ASSERT_NE(Pawn, nullptr);
	ULocalPlayer* Player = PC->GetLocalPlayer();
	auto* Subsystem = Player->GetSubsystem<UEnhancedInputLocalPlayerSubsystem>();
	ASSERT_NE(Subsystem, nullptr);
	ASSERT_NE(PC->PlayerInput, nullptr);
	EXPECT_EQ(Subsystem->GetPlayerInput(), PC->PlayerInput);
	EXPECT_NE(Cast<UEnhancedInputComponent>(PC->InputComponent), nullptr);
	Subsystem->AddMappingContext(Bound.Context, 0);
	// The mappings apply at the next input frame; a key held then would wait for its release.
	Game.Driver.StepFrames(1);
	// The login has already recorded the pawn's possession; without this the exact comparison
	// below would fail.
	FrameworkEvents().clear();

	// The key comes from the local player's own device, as a keyboard's would.
	FInputKeyParams Down = Press(EKeys::E);
	Down.InputDevice = Player->GetPrimaryInputDevice();
	EXPECT_TRUE(PC->InputKey(Down));
	// True before any frame has run, since InputKey itself records the press.
	EXPECT_TRUE(PC->WasInputKeyJustPressed(EKeys::E));
	Game.Driver.StepFrames(1);
	EXPECT_TRUE(PC->IsInputKeyDown(EKeys::E));
	EXPECT_FALSE(PC->IsInputKeyDown(EKeys::F));
	// The stack is the pawn's component, then the controller's: the controller's runs first.
	const std::vector<std::string> Expected = {"controller:action", "pawn:action"};
	EXPECT_EQ(FrameworkEvents(), Expected);

	// Held: Started does not come again.
	Game.Driver.StepFrames(3);
	// Three more frames with the key down leave both counts at 1, because the action is bound on
	// Started and not on a trigger that repeats.
	EXPECT_EQ(PC->ActionPresses, 1);
	EXPECT_EQ(Pawn->ActionPresses, 1);
	EXPECT_TRUE(PC->IsInputKeyDown(EKeys::E));

	EXPECT_TRUE(PC->InputKey(Release(EKeys::E)));
	EXPECT_TRUE(PC->WasInputKeyJustReleased(EKeys::E));
	Game.Driver.StepFrames(1);
	EXPECT_FALSE(PC->IsInputKeyDown(EKeys::E));

	// Without a pawn only the controller's bindings are on the stack.
	PC->UnPossess();
	// Cleared after UnPossess, which itself writes an "unpossessed" entry.
	FrameworkEvents().clear();
	PC->InputKey(Press(EKeys::E));
	Game.Driver.StepFrames(1);
	EXPECT_EQ(FrameworkEvents(), std::vector<std::string>({"controller:action"}));
	// A default-made key names no key, so the press is turned down.
	EXPECT_FALSE(PC->InputKey(FInputKeyParams(FKey(), IE_Pressed, FVector(1.0, 0.0, 0.0))));

	// When the controller goes, the subsystem lets go of its player input.
	PC->Destroy();
	EXPECT_EQ(Subsystem->GetPlayerInput(), nullptr);
}

TEST(InputHook, AZoneControllerHasNoPlayerInput)
{
	FFrameworkWorld Game(NM_DedicatedServer);
	// A plain UPlayer is not a ULocalPlayer, so the controller it drives counts as remote.
	UPlayer* Remote = NewObject<UPlayer>();
	FString Error;
	APlayerController* PC =
	    Game.GameMode->Login(Remote, ROLE_AutonomousProxy, TEXT(""), TEXT(""), FUniqueNetIdRepl(), Error);
	ASSERT_NE(PC, nullptr);
	// The player is attached between Login and PostLogin, so the controller already knows it is
	// remote when PostLogin runs. The pawn checked below is there after PostLogin.
	PC->SetPlayer(Remote);
	Game.GameMode->PostLogin(PC);
	EXPECT_FALSE(PC->IsLocalController());
	EXPECT_EQ(PC->PlayerInput, nullptr);
	// With no player input the key is refused, and nothing is left behind for IsInputKeyDown to
	// find.
	EXPECT_FALSE(PC->InputKey(Press(EKeys::E)));
	EXPECT_FALSE(PC->IsInputKeyDown(EKeys::E));
	ASSERT_NE(PC->GetPawn(), nullptr);
	EXPECT_FALSE(PC->GetPawn()->IsLocallyControlled());
	EXPECT_EQ(PC->GetPawn()->InputComponent, nullptr);
	Remote->ConditionalBeginDestroy();
}

TEST(InputHook, InputModesAreKeptAsState)
{
	FFrameworkWorld Game;
	APlayerController* PC = Game.LogInLocalPlayer();
	ASSERT_NE(PC, nullptr);
	EXPECT_TRUE(PC->GetInputMode().bGameInput);
	EXPECT_FALSE(PC->GetInputMode().bUIInput);
	EXPECT_FALSE(PC->bShowMouseCursor);

	// The focus target can be any UObject; a UPlayer does here because nothing calls on it as a
	// widget.
	UObject* Widget = NewObject<UPlayer>();
	FInputModeGameAndUI GameAndUI;
	GameAndUI.SetWidgetToFocus(nullptr)
	    .SetLockMouseToViewportBehavior(EMouseLockMode::DoNotLock)
	    .SetHideCursorDuringCapture(false);
	PC->SetInputMode(GameAndUI);
	// The cursor flag belongs to the controller and is set apart from the input mode.
	PC->bShowMouseCursor = true;
	EXPECT_TRUE(PC->GetInputMode().bGameInput);
	EXPECT_TRUE(PC->GetInputMode().bUIInput);
	EXPECT_EQ(PC->GetInputMode().MouseLockMode, EMouseLockMode::DoNotLock);
	EXPECT_FALSE(PC->GetInputMode().bHideCursorDuringCapture);
	EXPECT_EQ(PC->GetInputMode().WidgetToFocus.Get(), nullptr);
	EXPECT_TRUE(PC->ShouldShowMouseCursor());

	FInputModeUIOnly UIOnly;
	UIOnly.SetWidgetToFocus(Widget);
	PC->SetInputMode(UIOnly);
	// UIOnly replaces the earlier mode and isn't merged with it: game input, on a moment ago, is
	// now off.
	EXPECT_FALSE(PC->GetInputMode().bGameInput);
	EXPECT_EQ(PC->GetInputMode().WidgetToFocus.Get(), Widget);
	// The focus is held weakly.
	Widget->ConditionalBeginDestroy();
	EXPECT_EQ(PC->GetInputMode().WidgetToFocus.Get(), nullptr);

	PC->SetInputMode(FInputModeGameOnly());
	EXPECT_TRUE(PC->GetInputMode().bGameInput);
	EXPECT_FALSE(PC->GetInputMode().bUIInput);
	// The DoNotLock chosen earlier has not stuck; the game-only mode brings its own lock setting.
	EXPECT_EQ(PC->GetInputMode().MouseLockMode, EMouseLockMode::LockOnCapture);
}
