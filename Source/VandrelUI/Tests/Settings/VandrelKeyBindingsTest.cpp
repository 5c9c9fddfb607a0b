// Key bindings: the keys a player may bind, the captions of the movement
// rows, rebinding inside one mapping context, and the saved overrides that
// follow the player's control mappings through rebuilds, a new pawn and a
// second local player.

#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "EnhancedInputSubsystems.h"
#include "InputAction.h"
#include "InputMappingContext.h"
#include "InputModifiers.h"
#include "VandrelCharacter.h"
#include "VandrelInput.h"
#include "VandrelPlayerController.h"
#include "VandrelSettingsBootstrap.h"
#include "VandrelSettingsRules.h"
#include "VandrelSettingsTestSupport.h"
#include "VandrelTestDriver.h"
#include "VandrelUILog.h"
#include "VandrelUITestGame.h"
#include "VandrelUserSettings.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// A standalone game whose first local player's Vandrel controller possesses
// the Vandrel character; the settings are a fresh profile in a scratch folder.
struct FBindingGame
{
	explicit FBindingGame(bool bGameSettingsClass = true) : Scratch(bGameSettingsClass)
	{
		World = Driver.CreateWorld(NM_Standalone);
		GameInstance = NewObject<UGameInstance>();
		GameInstance->SetWorld(World);
		GameInstance->Init();
		Settings = UVandrelUserSettings::Get();
		Player = AddPlayer(Controller, Character);
	}
	~FBindingGame()
	{
		GameInstance->Shutdown();
		GameInstance->ConditionalBeginDestroy();
		Driver.DestroyWorld(World);
	}

	ULocalPlayer* AddPlayer(AVandrelPlayerController*& OutController, AVandrelCharacter*& OutCharacter)
	{
		FString Error;
		ULocalPlayer* Made = GameInstance->CreateLocalPlayer(-1, Error, false);
		EXPECT_NE(Made, nullptr) << Error.ToUtf8();
		OutController = Cast<AVandrelPlayerController>(
		    World->SpawnActor(AVandrelPlayerController::StaticClass(), nullptr, nullptr));
		OutController->SetPlayer(Made);
		OutCharacter = SpawnCharacter();
		OutController->Possess(OutCharacter);
		Driver.StepFrames(1);
		return Made;
	}

	AVandrelCharacter* SpawnCharacter()
	{
		const FVector Where(0.0, 0.0, 90.0);
		return Cast<AVandrelCharacter>(World->SpawnActor(AVandrelCharacter::StaticClass(), &Where, nullptr));
	}

	UInputAction* Move() const
	{
		return const_cast<UInputAction*>(
		    Character->GetDefaultMappingContext()->GetMappings()[0].Action.Get());
	}

	// The row of the character's move action on Key, or null.
	const FVandrelKeyBindingRow* RowOf(const FKey& Key)
	{
		Settings->CollectBindingRows(Player, Rows);
		for (const FVandrelKeyBindingRow& Row : Rows)
		{
			if (Row.Context.Get() == Character->GetDefaultMappingContext() && Row.CurrentKey == Key)
			{
				return &Row;
			}
		}
		return nullptr;
	}

	TArray<FKey> KeysOfMove(ULocalPlayer* Who) const
	{
		return Who->GetSubsystem<UEnhancedInputLocalPlayerSubsystem>()->QueryKeysMappedToAction(Move());
	}

	FVandrelSettingsScratch Scratch;
	FVandrelTestDriver Driver;
	UWorld* World = nullptr;
	UGameInstance* GameInstance = nullptr;
	UVandrelUserSettings* Settings = nullptr;
	ULocalPlayer* Player = nullptr;
	AVandrelPlayerController* Controller = nullptr;
	AVandrelCharacter* Character = nullptr;
	TArray<FVandrelKeyBindingRow> Rows;
};

UInputModifier* Negate()
{
	return NewObject<UInputModifierNegate>();
}

UInputModifier* Swizzle(EInputAxisSwizzle Order = EInputAxisSwizzle::YXZ)
{
	auto* Made = NewObject<UInputModifierSwizzleAxis>();
	Made->Order = Order;
	return Made;
}
} // namespace

TEST(VandrelKeyBindings, CaptionsFollowTheDirectionABarePressIsGiven)
{
	const FText Move = FText::FromString(TEXT("Move"));
	auto* Scalar = NewObject<UInputModifierScalar>();
	struct FCase
	{
		const char* What;
		EInputActionValueType Type;
		TArray<TObjectPtr<UInputModifier>> Modifiers;
		const char* Caption;
	};
	const FCase Cases[] = {
	    {"D bare", EInputActionValueType::Axis2D, {}, "Strafe right"},
	    {"A negate", EInputActionValueType::Axis2D, {Negate()}, "Strafe left"},
	    {"W swizzle", EInputActionValueType::Axis2D, {Swizzle()}, "Move forward"},
	    {"S negate then swizzle", EInputActionValueType::Axis2D, {Negate(), Swizzle()}, "Move back"},
	    {"swizzle then negate", EInputActionValueType::Axis2D, {Swizzle(), Negate()}, "Move back"},
	    {"a scalar", EInputActionValueType::Axis2D, {Scalar}, "Move"},
	    {"a swizzle onto Z", EInputActionValueType::Axis2D, {Swizzle(EInputAxisSwizzle::ZYX)}, "Move"},
	    {"a missing modifier", EInputActionValueType::Axis2D, {nullptr}, "Move"},
	    {"a Boolean action", EInputActionValueType::Boolean, {Negate()}, "Move"},
	    {"a 1D action", EInputActionValueType::Axis1D, {}, "Move"},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(VandrelSettings::DescribeBinding(Move, Case.Type, Case.Modifiers).ToString().ToUtf8(),
		          Case.Caption)
		    << Case.What;
	}

	for (const FKey& Key : {EKeys::Q, EKeys::SpaceBar, EKeys::LeftMouseButton, EKeys::One})
	{
		EXPECT_TRUE(VandrelSettings::IsBindableKey(Key)) << Key.ToString().ToUtf8();
	}
	for (const FKey& Key : {EKeys::Escape, EKeys::Mouse2D, EKeys::MouseX, EKeys::MouseWheelAxis,
	                        EKeys::Invalid, FKey(TEXT("NotAKey"))})
	{
		EXPECT_FALSE(VandrelSettings::IsBindableKey(Key)) << Key.ToString().ToUtf8();
	}
}

TEST(VandrelKeyBindings, ContextsAreGatheredOnceEachControllersFirst)
{
	FBindingGame Game;
	ASSERT_NE(Game.Settings, nullptr);
	TArray<UInputMappingContext*> Contexts;
	VandrelSettings::CollectMappingContexts(Game.Player, Contexts);
	ASSERT_EQ(Contexts.Num(), 2);
	EXPECT_EQ(Contexts[0]->GetOuter(), Game.Controller);
	EXPECT_EQ(Contexts[1], Game.Character->GetDefaultMappingContext());

	// The same context met twice, and objects of other classes, are kept once or not at all.
	TArray<UInputMappingContext*> Noted;
	VandrelSettings::NoteMappingContext(Contexts[1], Noted);
	VandrelSettings::NoteMappingContext(Contexts[1], Noted);
	VandrelSettings::NoteMappingContext(Game.Character, Noted);
	VandrelSettings::NoteMappingContext(nullptr, Noted);
	EXPECT_EQ(Noted, (TArray<UInputMappingContext*>{Contexts[1]}));

	VandrelSettings::CollectMappingContexts(nullptr, Contexts);
	EXPECT_EQ(Contexts.Num(), 0);

	// RemapKey moves only a mapping that exists, to a different valid key.
	UInputMappingContext* Pawn = Game.Character->GetDefaultMappingContext();
	EXPECT_FALSE(VandrelSettings::RemapKey(Pawn, Game.Move(), EKeys::S, EKeys::S));
	EXPECT_FALSE(VandrelSettings::RemapKey(Pawn, Game.Move(), EKeys::Q, EKeys::E));
	EXPECT_FALSE(VandrelSettings::RemapKey(Pawn, Game.Move(), EKeys::S, EKeys::Invalid));
	EXPECT_FALSE(VandrelSettings::RemapKey(nullptr, Game.Move(), EKeys::S, EKeys::Q));
	EXPECT_TRUE(VandrelSettings::RemapKey(Pawn, Game.Move(), EKeys::S, EKeys::Q));
}

TEST(VandrelKeyBindings, RebindingJudgesConflictsInsideTheRowsContextAndKeepsOneOverridePerMapping)
{
	FBindingGame Game;
	ASSERT_NE(Game.Settings, nullptr);
	FVandrelUILog Log;
	UVandrelUserSettings& Settings = *Game.Settings;
	int32 Notices = 0;
	Settings.OnSettingsChanged.AddLambda([&Notices] { ++Notices; });

	// The rows: the controller's bindable keys (Escape left out), then the pawn's, without the mouse axis.
	Settings.CollectBindingRows(Game.Player, Game.Rows);
	for (const FVandrelKeyBindingRow& Row : Game.Rows)
	{
		EXPECT_TRUE(VandrelSettings::IsBindableKey(Row.CurrentKey)) << Row.CurrentKey.ToString().ToUtf8();
	}
	const FVandrelKeyBindingRow* Back = Game.RowOf(EKeys::S);
	ASSERT_NE(Back, nullptr);
	EXPECT_EQ(VandrelSettings::DescribeBinding(Back->Action->ActionDescription, Back->Action->ValueType,
	                                           Back->Modifiers)
	              .ToString(),
	          TEXT("Move back"));

	struct FRefusal
	{
		FKey Key;
		const char* Message;
	};
	const FRefusal Refusals[] = {
	    {EKeys::W, "W is already used by another MoveAction binding."},
	    {EKeys::D, "D is already used by another MoveAction binding."},
	    {EKeys::SpaceBar, "Space Bar is already bound to JumpAction."},
	    {EKeys::Mouse2D, "That input cannot be used as a binding."},
	    {EKeys::Escape, "That input cannot be used as a binding."},
	};
	for (const FRefusal& Case : Refusals)
	{
		FText Message;
		EXPECT_FALSE(Settings.TryRebind(Game.Player, *Game.RowOf(EKeys::S), Case.Key, Message));
		EXPECT_EQ(Message.ToString().ToUtf8(), Case.Message);
	}
	EXPECT_EQ(Settings.GetKeyOverrides().Num(), 0);
	EXPECT_EQ(Notices, 0);

	// A key of the controller's own context is no conflict for the pawn's row.
	FText Message;
	ASSERT_TRUE(Settings.TryRebind(Game.Player, *Game.RowOf(EKeys::S), EKeys::Q, Message));
	EXPECT_TRUE(Message.IsEmpty());
	EXPECT_EQ(Log.Count(TEXT("rebound MoveAction from S to Q")), 1) << Log.Dump();
	ASSERT_EQ(Settings.GetKeyOverrides().Num(), 1);
	EXPECT_EQ(Settings.GetKeyOverrides()[0],
	          (FVandrelKeyOverride{FName(TEXT("MoveAction")), EKeys::S, EKeys::Q}));
	EXPECT_EQ(Notices, 1);
	// The row on Q remembers S as its default; the rebuild takes the new key
	// and its second pass changes nothing.
	ASSERT_NE(Game.RowOf(EKeys::Q), nullptr);
	EXPECT_EQ(Game.RowOf(EKeys::Q)->DefaultKey, EKeys::S);
	Game.Driver.StepFrames(2);
	EXPECT_TRUE(Game.KeysOfMove(Game.Player).Contains(EKeys::Q));
	EXPECT_FALSE(Game.KeysOfMove(Game.Player).Contains(EKeys::S));
	EXPECT_EQ(Notices, 1);

	// Its current key again: bound, with nothing else happening.
	EXPECT_TRUE(Settings.TryRebind(Game.Player, *Game.RowOf(EKeys::Q), EKeys::Q, Message));
	EXPECT_EQ(Notices, 1);
	// Moved on to E, one override still; back to S, none.
	ASSERT_TRUE(Settings.TryRebind(Game.Player, *Game.RowOf(EKeys::Q), EKeys::E, Message));
	ASSERT_EQ(Settings.GetKeyOverrides().Num(), 1);
	EXPECT_EQ(Settings.GetKeyOverrides()[0].OverrideKey, EKeys::E);
	ASSERT_TRUE(Settings.TryRebind(Game.Player, *Game.RowOf(EKeys::E), EKeys::S, Message));
	EXPECT_EQ(Settings.GetKeyOverrides().Num(), 0);

	// A row whose mapping has gone, or whose context has, changes nothing.
	FVandrelKeyBindingRow Stale = *Game.RowOf(EKeys::S);
	Stale.CurrentKey = EKeys::K;
	EXPECT_FALSE(Settings.TryRebind(Game.Player, Stale, EKeys::Q, Message));
	EXPECT_EQ(Message.ToString(), TEXT("That binding has moved. Close and reopen the settings."));
	Stale.Context = nullptr;
	EXPECT_FALSE(Settings.TryRebind(Game.Player, Stale, EKeys::Q, Message));
	EXPECT_EQ(Message.ToString(), TEXT("That binding no longer exists. Close and reopen the settings."));
	EXPECT_EQ(Settings.GetKeyOverrides().Num(), 0);
}

TEST(VandrelKeyBindings, ASavedOverrideFollowsANewPawnASecondPlayerAndARevert)
{
	FBindingGame Game;
	ASSERT_NE(Game.Settings, nullptr);
	UVandrelUserSettings& Settings = *Game.Settings;
	FText Message;
	ASSERT_TRUE(Settings.TryRebind(Game.Player, *Game.RowOf(EKeys::S), EKeys::Q, Message));
	const FVandrelSettingsSnapshot Bound = Settings.CaptureSnapshot();
	Settings.SaveSettings();
	Game.Driver.StepFrames(1);
	int32 Notices = 0;
	Settings.OnSettingsChanged.AddLambda([&Notices] { ++Notices; });

	// The pawn is replaced (as a respawn does): the new one builds its
	// mappings afresh on S; the rebuild that follows applies the override
	// once, and the one after finds nothing to change.
	Game.Character->Destroy();
	Game.Driver.StepFrames(1);
	AVandrelCharacter* Second = Game.SpawnCharacter();
	Game.Controller->Possess(Second);
	Game.Character = Second;
	Game.Driver.StepFrames(3);
	EXPECT_NE(Game.RowOf(EKeys::Q), nullptr);
	EXPECT_EQ(Game.RowOf(EKeys::S), nullptr);
	EXPECT_TRUE(Game.KeysOfMove(Game.Player).Contains(EKeys::Q));
	EXPECT_EQ(Notices, 1);

	// Revert to a point without the override puts S back; revert to one with
	// it moves it to Q again.
	FVandrelSettingsSnapshot Unbound = Bound;
	Unbound.KeyOverrides.Reset();
	Settings.RestoreSnapshot(Unbound, Game.Player);
	EXPECT_NE(Game.RowOf(EKeys::S), nullptr);
	EXPECT_EQ(Settings.GetKeyOverrides().Num(), 0);
	Settings.RestoreSnapshot(Bound, Game.Player);
	EXPECT_NE(Game.RowOf(EKeys::Q), nullptr);
	Game.Driver.StepFrames(2);

	// A second local player of the game instance gets it through the bootstrap.
	AVandrelPlayerController* OtherController = nullptr;
	AVandrelCharacter* OtherCharacter = nullptr;
	ULocalPlayer* Other = Game.AddPlayer(OtherController, OtherCharacter);
	Game.Driver.StepFrames(2);
	EXPECT_EQ(Settings.GetAttachedLocalPlayer(), Other);
	const TArray<FEnhancedActionKeyMapping>& Mappings =
	    OtherCharacter->GetDefaultMappingContext()->GetMappings();
	EXPECT_TRUE(Mappings.ContainsByPredicate([](const auto& M) { return M.Key == EKeys::Q; }));
	EXPECT_FALSE(Mappings.ContainsByPredicate([](const auto& M) { return M.Key == EKeys::S; }));

	// After a restart the saved override is read back.
	Game.Scratch.Restart();
	ASSERT_NE(UVandrelUserSettings::Get(), nullptr);
	ASSERT_EQ(UVandrelUserSettings::Get()->GetKeyOverrides().Num(), 1);
	EXPECT_EQ(UVandrelUserSettings::Get()->GetKeyOverrides()[0],
	          (FVandrelKeyOverride{FName(TEXT("MoveAction")), EKeys::S, EKeys::Q}));
}

TEST(VandrelKeyBindings, APlayerAddedWithoutTheGamesSettingsGetsNoOverrideAndNoSecondError)
{
	// A profile that moved the move key from S to Q, saved as the game writes it.
	std::string Saved;
	{
		FBindingGame Game;
		ASSERT_NE(Game.Settings, nullptr);
		FText Message;
		ASSERT_TRUE(Game.Settings->TryRebind(Game.Player, *Game.RowOf(EKeys::S), EKeys::Q, Message));
		Game.Settings->SaveSettings();
		Saved = Game.Scratch.ReadSaved("GameUserSettings.ini");
	}
	ASSERT_NE(Saved.find("KeyOverrides"), std::string::npos) << Saved;

	FVandrelUILog Log;
	FBindingGame Game(/*bGameSettingsClass=*/false);
	EXPECT_EQ(Game.Settings, nullptr);
	// The saved profile is there to read, and still no settings object of the game's class.
	Game.Scratch.WriteSaved("GameUserSettings.ini", Saved);
	Game.Scratch.Restart();
	EXPECT_EQ(UVandrelUserSettings::Get(), nullptr);
	const int32 Errors = Log.Capture.CountVerbosity(LogVandrelUI.GetCategoryName(), ELogVerbosity::Error);
	EXPECT_EQ(Errors, 1) << Log.Dump();

	AVandrelPlayerController* OtherController = nullptr;
	AVandrelCharacter* OtherCharacter = nullptr;
	ULocalPlayer* Other = Game.AddPlayer(OtherController, OtherCharacter);
	if (UVandrelSettingsBootstrap* Bootstrap = Game.GameInstance->GetSubsystem<UVandrelSettingsBootstrap>())
	{
		Bootstrap->HandleLocalPlayerAdded(Other);
	}
	Game.Driver.StepFrames(2);
	const TArray<FEnhancedActionKeyMapping>& Mappings =
	    OtherCharacter->GetDefaultMappingContext()->GetMappings();
	EXPECT_TRUE(Mappings.ContainsByPredicate([](const auto& M) { return M.Key == EKeys::S; }));
	EXPECT_FALSE(Mappings.ContainsByPredicate([](const auto& M) { return M.Key == EKeys::Q; }));
	EXPECT_EQ(Log.Capture.CountVerbosity(LogVandrelUI.GetCategoryName(), ELogVerbosity::Error), Errors)
	    << Log.Dump();
}

TEST(VandrelKeyBindings, AnActionOnTwoKeysNamesEachOfItsRowsApart)
{
	const FText Journal = FText::FromString(TEXT("Open the journal"));
	const struct
	{
		int32 Nth;
		const char* Caption;
	} Cases[] = {{0, "Open the journal"},
	             {1, "Open the journal"},
	             {2, "Open the journal (second key)"},
	             {3, "Open the journal (key 3)"}};
	for (const auto& Case : Cases)
	{
		EXPECT_EQ(VandrelSettings::NumberRepeatedCaption(Journal, Case.Nth).ToString().ToUtf8(), Case.Caption)
		    << Case.Nth;
	}
}
