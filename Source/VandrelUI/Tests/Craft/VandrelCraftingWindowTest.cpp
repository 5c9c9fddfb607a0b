// The crafting window and its presenter in a player's game with the shipped
// Blueprint over the smith's book (Tests/Fixtures/smith_bundle.json): P
// through the viewport and Vandrel.Crafting open and close the window; its
// keys step the rail and chips, held keys go nowhere else and the rest pass
// through; Escape closes a standalone window and gives back the input; the
// list and detail follow the book and the bag the zone writes; the front
// end's Crafting capture screen draws the preview.

#include "Blueprint/UserWidget.h"
#include "Blueprint/WidgetBlueprintLibrary.h"
#include "Blueprint/WidgetTree.h"
#include "Components/Border.h"
#include "Components/Button.h"
#include "Components/HorizontalBox.h"
#include "Components/ProgressBar.h"
#include "Components/Slider.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Engine/Engine.h"
#include "Framework/Application/SlateApplication.h"
#include "InputCoreTypes.h"
#include "Logging/LogCategory.h"
#include "Misc/CommandLine.h"
#include "Misc/FileHelper.h"
#include "UObject/CoreUObjectDelegates.h"
#include "UnrealClient.h"
#include "VandrelBagSnapshot.h"
#include "VandrelContentClient.h"
#include "VandrelCraftingHandle.h"
#include "VandrelCraftingPresenter.h"
#include "VandrelCraftingWidget.h"
#include "VandrelHudTestGame.h"
#include "VandrelHudWidget.h"
#include "VandrelItemTooltipWidget.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerState.h"
#include "VandrelTooltip.h"
#include "VandrelUITestGame.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Converts to UTF-8 bytes in a std::string, so gtest compares the text with plain literals and
// prints it readably when a check fails.
std::string S(const FText& Text)
{
	return Text.ToString().ToUtf8();
}

std::string S(FName Name)
{
	return Name.ToString().ToUtf8();
}

// The smith's book with Replace applied to its text and Extra recipe objects
// added at the front of its recipes; without rarities when bRarities is off.
FString SmithBundle(const std::string& Extra = std::string(), bool bRarities = true,
                    const std::vector<std::pair<std::string, std::string>>& Replace = {})
{
	// VANDREL_PROJECT_DIR is joined to the path as a literal at compile time, so the fixture is
	// found whatever directory the tests run from.
	FString Loaded;
	EXPECT_TRUE(FFileHelper::LoadFileToString(
	    Loaded, *FString(VANDREL_PROJECT_DIR "/Source/VandrelUI/Tests/Fixtures/smith_bundle.json")));
	std::string Text = Loaded.ToUtf8();
	for (const auto& [From, To] : Replace)
	{
		// Replaces the first place where From stands and no later one. A From that the fixture no
		// longer holds fails the test by name and leaves the text as it was, so a changed fixture
		// can't turn a replacement into a quiet no-op.
		const size_t At = Text.find(From);
		EXPECT_NE(At, std::string::npos) << From;
		if (At != std::string::npos)
		{
			Text.replace(At, From.size(), To);
		}
	}
	const std::string Recipes = "\"recipes\": [";
	if (!Extra.empty())
	{
		// Extra lands directly after the opening bracket with a comma behind it, so the book must
		// already hold a recipe to follow it. Extra may itself be several objects joined by
		// commas, as the extra-profession test passes.
		Text.insert(Text.find(Recipes) + Recipes.size(), Extra + ",");
	}
	if (!bRarities)
	{
		// Cuts from the key to the first closing bracket after it, the bracket included (hence the
		// + 1), and puts an empty array in its place. This holds as long as no rarity entry
		// contains an array of its own.
		const size_t Start = Text.find("\"rarities\": [");
		const size_t End = Text.find(']', Start);
		Text.replace(Start, End - Start + 1, "\"rarities\": []");
	}
	return FString(std::string_view(Text));
}

// The plainest recipe that adds a profession to the book: the id doubles as the name, there are no
// ingredients and no station. Profession is written exactly as given, capitals included, because
// the log and the tab label are later compared with it.
std::string ExtraRecipe(const char* Id, const char* Profession)
{
	return std::string("{\"id\": \"") + Id + "\", \"name\": \"" + Id + "\", \"profession_id\": \"" +
	       Profession +
	       "\", \"output_item_id\": \"mat_bog_iron\", \"output_quantity\": 1, \"required_profession_level\": "
	       "1, "
	       "\"station\": null, \"craft_time_ms\": 1000, \"experience_award\": 1, \"taught_by_item_id\": "
	       "\"\", "
	       "\"ingredients\": []}";
}

// Gives null both for a name the tree lacks and for a widget of another class; Shown turns either
// into "<missing>".
UTextBlock* TextOf(UUserWidget* Window, const char* Name)
{
	return Window->WidgetTree->FindWidget<UTextBlock>(FName(Name));
}

// A text child's words, or "<collapsed>".
std::string Shown(UUserWidget* Window, const char* Name)
{
	UTextBlock* Block = TextOf(Window, Name);
	if (Block == nullptr)
	{
		return "<missing>";
	}
	// A visible block with no words gives "", which the tests tell apart from "<collapsed>": the
	// quiet status line, for one, can be on screen and empty.
	return Block->GetVisibility() == ESlateVisibility::Collapsed ? "<collapsed>" : S(Block->GetText());
}

// Keeps the window's own order, so a comparison with the result checks the sorting as well as the
// contents. An empty list gives "".
std::string Listed(const UVandrelCraftingWidget* Window)
{
	std::string Out;
	for (const FName Id : Window->GetListedRecipes())
	{
		Out += (Out.empty() ? "" : " ") + S(Id);
	}
	return Out;
}

// Every text under Root, depth first, joined by "|".
void Texts(UWidget* Root, std::string& Out)
{
	// Visibility is not asked, so a collapsed block's words are included too. A widget that is
	// neither text nor panel, such as a picture, adds nothing.
	if (UTextBlock* Block = Cast<UTextBlock>(Root))
	{
		Out += (Out.empty() ? "" : "|") + S(Block->GetText());
	}
	// Borders, buttons and boxes are all panels, so the walk goes down through them to the text
	// inside.
	if (UPanelWidget* Panel = Cast<UPanelWidget>(Root))
	{
		for (int32 Index = 0; Index < Panel->GetChildrenCount(); ++Index)
		{
			Texts(Panel->GetChildAt(Index), Out);
		}
	}
}

// A name that isn't in the tree gives an empty string, since both casts in Texts then fail.
std::string TextsUnder(UUserWidget* Window, const char* Name)
{
	std::string Out;
	Texts(Window->WidgetTree->FindWidget(FName(Name)), Out);
	return Out;
}

UVandrelCraftingPresenter* PresenterOf(UGameInstance* Instance)
{
	return Instance->GetSubsystem<UVandrelCraftingPresenter>();
}

// Replaces the whole bag on the player state, which is where the window hears of it. Stacks fill
// slots from 0 in the order given. With bCopperKnown off the purse counts as unread, and the tests
// expect it not to limit how many can be made.
void WriteBag(FVandrelHudTestGame& Game, std::vector<std::pair<const char*, int32>> Stacks, int64 Copper,
              bool bCopperKnown)
{
	FVandrelBagSnapshot Bag;
	Bag.Slots = 40;
	int32 Slot = 0;
	for (const auto& [Id, Quantity] : Stacks)
	{
		FVandrelBagStack Stack;
		// Uses Slot before the increment three lines below, so the first stack is copy-0 in slot
		// 0, the second copy-1 in slot 1.
		Stack.InstanceId = FString::Printf(TEXT("copy-%d"), Slot);
		Stack.ItemId = FName(Id);
		Stack.Quantity = Quantity;
		Stack.SlotIndex = Slot++;
		Bag.Stacks.Add(Stack);
	}
	Bag.Copper = Copper;
	Bag.bCopperKnown = bCopperKnown;
	Game.Controller->GetPlayerState<AVandrelPlayerState>()->SetBag(Bag);
}

// LogSlate's note of each key the viewport hands to the player's controller.
struct FGameKeys
{
	// The viewport's key notes are logged at Verbose, so the category is raised for as long as
	// this object lives. Make it just before the keys that are to be counted.
	FGameKeys() : Category(FLogCategoryBase::Find(FName(TEXT("LogSlate"))))
	{
		if (Category != nullptr)
		{
			Before = Category->GetVerbosity();
			Category->SetVerbosity(ELogVerbosity::Verbose);
		}
	}
	~FGameKeys()
	{
		if (Category != nullptr)
		{
			// Verbosity belongs to the whole process; putting it back keeps later tests in the
			// same run from logging at Verbose.
			Category->SetVerbosity(Before);
		}
	}
	// Counts over everything captured since construction and never resets, so a second check of
	// the same key must allow for the first. How picks the event: "pressed" for the first
	// key-down, "repeated" for those sent while the key is held.
	int32 Reached(const FKey& Key, const char* How = "pressed") const
	{
		int32 Count = 0;
		const std::string Start =
		    "LogSlate: Verbose: viewport: " + Key.ToString().ToUtf8() + " " + How + " went";
		for (const FString& Line : Capture.GetLines())
		{
			// rfind with position 0 can match at the start of the line alone, which makes this a
			// prefix test; what the note says after "went" doesn't matter.
			Count += Line.ToUtf8().rfind(Start, 0) == 0 ? 1 : 0;
		}
		return Count;
	}
	FLogCategoryBase* Category;
	ELogVerbosity::Type Before = ELogVerbosity::Log;
	FOutputDeviceCapture Capture;
};

// A key held: the first press, then repeats, then the release.
void Hold(FVandrelHudTestGame& Game, const FKey& Key, int32 Repeats)
{
	// The second argument is the repeat flag: false for the first press, true for those in the
	// loop. Hold with 4 repeats therefore sends five key-downs and one key-up, with a frame after
	// each so the game handles them one at a time.
	Game.App().ProcessKeyDownEvent(Game.App().MakeKeyEvent(Key, false, 0));
	Game.Frame();
	for (int32 Index = 0; Index < Repeats; ++Index)
	{
		Game.App().ProcessKeyDownEvent(Game.App().MakeKeyEvent(Key, true, 0));
		Game.Frame();
	}
	Game.App().ProcessKeyUpEvent(Game.App().MakeKeyEvent(Key));
	Game.Frame();
}

// The cached geometry comes from the last layout, so a frame must have run since the widget was
// shown or moved. The result is in absolute coordinates, the ones pointer events take.
FVector2D Middle(const UWidget* Widget)
{
	const FGeometry& Geometry = Widget->GetCachedGeometry();
	return Geometry.GetAbsolutePosition() + Geometry.GetAbsoluteSize() * 0.5;
}

// A key pressed and let go, then a frame, so the game sees the release
// before any next press.
void Tap(FVandrelHudTestGame& Game, const FKey& Key)
{
	Game.Press(Key);
	Game.Frame();
}

// The window's and controller's log lines carry the object's name, so expected lines are built
// from it and can't be met by another window's output.
std::string Name(const UObject* Object)
{
	return Object->GetName().ToUtf8();
}
} // namespace

// Follows three windows in turn. The presenter's pointer alone doesn't mean open: a closed window
// may still be held, so IsPanelOpen has to go by what is on the viewport.
TEST(VandrelCraftingPresenter, PAndTheConsoleToggleTheWindowAndAClosedWindowIsNotOpen)
{
	FVandrelHudTestGame Game;
	VandrelContent::ParseBundle(*Game.Content, SmithBundle());
	UVandrelCraftingPresenter* Presenter = PresenterOf(Game.GameInstance);
	ASSERT_NE(Presenter, nullptr);
	ASSERT_NE(Game.Pawn, nullptr);
	EXPECT_EQ(
	    Game.CountUILines("Log: crafting presenter: ready, will show "
	                      "/Game/UI/WBP_VandrelCrafting.WBP_VandrelCrafting_C on P or Vandrel.Crafting"),
	    1);
	EXPECT_FALSE(Presenter->IsPanelOpen());

	// P reaches the pawn, whose crafting key asks the presenter.
	Tap(Game, EKeys::P);
	// An ASSERT and not an EXPECT, because the lines below use the panel pointer without a check.
	ASSERT_TRUE(Presenter->IsPanelOpen());
	UVandrelCraftingWidget* First = Presenter->GetPanel();
	EXPECT_EQ(First->GetViewportZOrder(), 900);
	EXPECT_TRUE(First->IsStandalone());
	EXPECT_EQ(Game.CountUILines("Log: crafting panel opened for " + Name(Game.Controller)), 1);
	// The window holds the keyboard, and P still passes through it to the pawn.
	Tap(Game, EKeys::P);
	EXPECT_FALSE(Presenter->IsPanelOpen());
	EXPECT_FALSE(First->IsInViewport());
	EXPECT_EQ(Game.CountUILines("Log: crafting panel closed"), 1);

	// Closed from inside, it counts as not open; the next P opens a new one.
	Tap(Game, EKeys::P);
	UVandrelCraftingWidget* Second = Presenter->GetPanel();
	ASSERT_TRUE(Presenter->IsPanelOpen());
	EXPECT_NE(Second, First);
	UButton* Close = Second->WidgetTree->FindWidget<UButton>(FName(TEXT("CloseXButton")));
	ASSERT_NE(Close, nullptr);
	EXPECT_EQ(Close->GetVisibility(), ESlateVisibility::Visible);
	// Lays the new window out, so that the close button has a real position for Middle to read.
	Game.Frame();
	// The cursor is moved and the move event sent before the press, so the button is hovered when
	// it comes. The release falls on the same point, which is what makes it a click.
	Game.App().SetCursorPos(Middle(Close));
	Game.App().ProcessMouseMoveEvent(Game.App().MakePointerEvent(Middle(Close)));
	Game.App().ProcessMouseButtonDownEvent(
	    Game.App().MakePointerEvent(Middle(Close), EKeys::LeftMouseButton));
	Game.App().ProcessMouseButtonUpEvent(Game.App().MakePointerEvent(Middle(Close), EKeys::LeftMouseButton));
	Game.Frame();
	EXPECT_FALSE(Second->IsInViewport());
	EXPECT_FALSE(Presenter->IsPanelOpen());
	EXPECT_EQ(Presenter->GetPanel(), Second) << "the object lives; it is no longer shown";
	Tap(Game, EKeys::P);
	ASSERT_TRUE(Presenter->IsPanelOpen());
	EXPECT_NE(Presenter->GetPanel(), Second);

	// A request from a controller of another game instance changes nothing.
	UWorld* Elsewhere = Game.Driver.CreateWorld(NM_Standalone);
	// A bare game instance with nothing set up on it. Stranger belongs to it here, and the console
	// check at the end relies on it having no crafting presenter.
	UGameInstance* Other = NewObject<UGameInstance>();
	Elsewhere->SetGameInstance(Other);
	AVandrelPlayerController* Stranger =
	    Elsewhere->SpawnActor<AVandrelPlayerController>(AVandrelPlayerController::StaticClass());
	ASSERT_NE(Stranger, nullptr);
	UVandrelCraftingWidget* Third = Presenter->GetPanel();
	// The delegate is static and shared by every game instance in the process, so this broadcast
	// reaches the presenter under test too, which must see that the controller isn't one of its
	// own.
	AVandrelPlayerController::OnCraftingPanelRequested.Broadcast(Stranger);
	EXPECT_TRUE(Presenter->IsPanelOpen());
	EXPECT_EQ(Presenter->GetPanel(), Third);
	Presenter->RequestPanel(nullptr); // the open check comes first: it closes
	EXPECT_FALSE(Presenter->IsPanelOpen());
	// With nothing open the same call now needs a controller to show the window to. It gets none,
	// answers false and logs the one error counted below; the closing call above it logged none.
	EXPECT_FALSE(Presenter->RequestPanel(nullptr));
	EXPECT_EQ(
	    Game.CountUILines("Error: crafting presenter: no player controller, so nobody to show the panel to"),
	    1);

	// The console command toggles the first player's window.
	Game.Controller->ConsoleCommand(TEXT("Vandrel.Crafting"));
	EXPECT_TRUE(Presenter->IsPanelOpen());
	Game.Controller->ConsoleCommand(TEXT("Vandrel.Crafting"));
	EXPECT_FALSE(Presenter->IsPanelOpen());
	// A game instance without a presenter, as a dedicated zone's is.
	VandrelConsole::ToggleCrafting(Elsewhere);
	EXPECT_EQ(
	    Game.CountUILines("Error: Vandrel.Crafting: no crafting presenter in this game instance, which is "
	                      "what a dedicated server looks like"),
	    1);
	// Neither a world nor a game instance can be reached from null; the call has to return and
	// leave the panel closed.
	VandrelConsole::ToggleCrafting(nullptr); // nothing at all
	EXPECT_FALSE(Presenter->IsPanelOpen());
}

// The panel class is looked up once per process, so this runs in a process of its own.
TEST(VandrelCraftingPresenterDeathTest, WithoutTheBlueprintEachRequestIsFalseAndSaidOnce)
{
	// The threadsafe style runs the test program again for the child instead of just forking, so
	// the child hasn't inherited a panel class that an earlier test already found. A failed
	// expectation in the child would not count in the parent, so each wrong answer adds to
	// Failures and the exit code carries the verdict.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(
	    {
		    const std::filesystem::path Empty = std::filesystem::temp_directory_path() /
		                                        ("vandrel-crafting-nocontent-" + std::to_string(getpid()));
		    std::filesystem::create_directories(Empty / "UI");
		    int Failures = 0;
		    {
			    FVandrelUILog Log;
			    FVandrelUITestGame Game(FIntPoint(1280, 720), NM_Standalone, FString(Empty.string().c_str()));
			    UVandrelCraftingPresenter* Presenter = PresenterOf(Game.GameInstance);
			    Failures += Presenter == nullptr || Presenter->GetPanelClass() != nullptr;
			    Failures +=
			        Log.Errors(TEXT("crafting presenter: /Game/UI/WBP_VandrelCrafting did not load, so no "
			                        "crafting panel can be shown. The Blueprint is made by "
			                        "game/Scripts/make-widget-blueprints.bat.")) != 1;
			    for (int32 Press = 0; Press < 3 && Presenter != nullptr; ++Press)
			    {
				    // Three requests must each answer false, while the error counted after the
				    // loop must appear exactly once.
				    Failures += Presenter->RequestPanel(Game.PC);
			    }
			    Failures +=
			        Log.Errors(TEXT("crafting presenter: no panel class, so there is nothing to show. "
			                        "/Game/UI/WBP_VandrelCrafting did not load; run "
			                        "game/Scripts/make-widget-blueprints.bat, and check the cook carried "
			                        "/Game/UI if this is a packaged build.")) != 1;
			    Failures += UVandrelCraftingWidget::OpenCrafting(Game.PC, nullptr, false) != nullptr;
			    Failures +=
			        Log.Errors(TEXT("OpenCrafting called with no panel class -- /Game/UI/WBP_VandrelCrafting "
			                        "did not load; run game\\Scripts\\make-widget-blueprints.bat")) != 1;
		    }
		    std::filesystem::remove_all(Empty);
		    std::exit(Failures == 0 ? 0 : 1);
	    },
	    testing::ExitedWithCode(0), "");
}

// One long run whose parts lean on each other: the profession and chip left by one step are the
// start of the next, and Keys adds up over the whole test.
TEST(VandrelCraftingWindow, TheRailAndChipsStepByKeyAndHeldKeysGoNowhereElse)
{
	FVandrelHudTestGame Game;
	VandrelContent::ParseBundle(*Game.Content, SmithBundle());
	UVandrelCraftingPresenter* Presenter = PresenterOf(Game.GameInstance);
	ASSERT_TRUE(Presenter->TogglePanel(Game.Controller));
	UVandrelCraftingWidget* Window = Presenter->GetPanel();
	Game.Frame();
	EXPECT_EQ(
	    Game.CountUILines("Log: " + Name(Window) +
	                      ": crafting screen ready, 5 profession(s) on the tabs, 8 recipe(s) in the book, "
	                      "content version 31, standalone"),
	    1);
	// The book's 8 recipes are the seven smith ones and a cook's; the five tabs are there whether
	// or not a recipe names their profession.
	EXPECT_EQ(Window->GetSelectedProfession(), FName(TEXT("smith")));
	EXPECT_EQ(Shown(Window, "RailLabel4"), "Cartographer");
	UWidget* Extra = Window->WidgetTree->FindWidget(FName(TEXT("RailExtraBox")));
	EXPECT_EQ(Extra->GetVisibility(), ESlateVisibility::Collapsed);

	FGameKeys Keys;
	// Smith is the first tab and cartographer the last, so Q here wraps backwards and the E after
	// it wraps forwards to smith again.
	Tap(Game, EKeys::Q);
	EXPECT_EQ(Window->GetSelectedProfession(), FName(TEXT("cartographer")));
	Tap(Game, EKeys::E);
	EXPECT_EQ(Window->GetSelectedProfession(), FName(TEXT("smith")));
	EXPECT_EQ(Game.CountUILines("Log: " + Name(Window) + ": profession cartographer chosen"), 1);
	Tap(Game, EKeys::C);
	EXPECT_EQ(Window->GetFilterChip(), 1);
	Tap(Game, EKeys::E);
	EXPECT_EQ(Window->GetFilterChip(), 1) << "a profession keeps the chip";
	// Goes back to smith, so the held keys below start from smith and chip 1.
	Tap(Game, EKeys::Q);

	// Held, each acts once; nothing of it reaches the display or the pawn.
	const std::vector<FKey> Held = {EKeys::Q, EKeys::E, EKeys::C, EKeys::F};
	// The order matters for the checks after the loop: Q goes to cartographer, E comes back to
	// smith, C moves the chip from 1 to 2, and F moves neither.
	for (const FKey& Key : Held)
	{
		const FName Before = Window->GetSelectedProfession();
		const int32 Chip = Window->GetFilterChip();
		// Seven key-downs reach the window: the press and six repeats.
		Hold(Game, Key, 6);
		const int32 Steps =
		    (Window->GetSelectedProfession() != Before ? 1 : 0) + (Window->GetFilterChip() != Chip ? 1 : 0);
		// F is one of the window's keys but steps neither the rail nor the chips, so it must
		// change nothing here and still be kept from the game.
		EXPECT_EQ(Steps, Key == EKeys::F ? 0 : 1) << Key.ToString().ToUtf8();
		EXPECT_EQ(Keys.Reached(Key), 0) << Key.ToString().ToUtf8();
		// The press and the repeats are logged in different words, so each needs its own check; a
		// window that took the press and let the repeats by would fail here.
		EXPECT_EQ(Keys.Reached(Key, "repeated"), 0) << Key.ToString().ToUtf8();
	}
	EXPECT_EQ(Window->GetSelectedProfession(), FName(TEXT("smith")));
	EXPECT_EQ(Window->GetFilterChip(), 2);
	// Movement keys pass through to the pawn, held or not.
	Hold(Game, EKeys::W, 3);
	Tap(Game, EKeys::S);
	EXPECT_EQ(Keys.Reached(EKeys::W), 1);
	// The number of repeats is left open; what matters is that a held movement key goes on
	// reaching the game.
	EXPECT_GE(Keys.Reached(EKeys::W, "repeated"), 1);
	EXPECT_EQ(Keys.Reached(EKeys::S), 1);
	EXPECT_TRUE(Window->IsInViewport());

	// The key hints show while the window has the keyboard.
	UWidget* Hint = Window->WidgetTree->FindWidget(FName(TEXT("TabPrevKey")));
	UWidget* CloseHint = Window->WidgetTree->FindWidget(FName(TEXT("FooterCloseKey")));
	EXPECT_TRUE(Window->HasKeyboardFocusFlag());
	EXPECT_EQ(Hint->GetVisibility(), ESlateVisibility::HitTestInvisible);
	EXPECT_EQ(CloseHint->GetVisibility(), ESlateVisibility::HitTestInvisible);
	// Takes the keyboard from the window while leaving it on screen, which is how the key hints
	// are told apart from the window's own visibility.
	Game.Controller->SetInputMode(FInputModeGameOnly());
	Game.Frame();
	EXPECT_FALSE(Window->HasKeyboardFocusFlag());
	EXPECT_EQ(Hint->GetVisibility(), ESlateVisibility::Collapsed);
	Tap(Game, EKeys::Q);
	EXPECT_EQ(Window->GetSelectedProfession(), FName(TEXT("smith")))
	    << "without the keyboard, Q is the game's";
	// The title is plain text and not a button, so a press on it is the window's to handle and
	// moves the keyboard to the window itself.
	const FVector2D Inside = Middle(Window->WidgetTree->FindWidget(FName(TEXT("DetailTitleText"))));
	// This mode names no widget to focus, so the focus checked after the click can come from
	// nothing but the click.
	Game.Controller->SetInputMode(FInputModeGameAndUI());
	Game.App().ProcessMouseButtonDownEvent(Game.App().MakePointerEvent(Inside, EKeys::LeftMouseButton));
	Game.App().ProcessMouseButtonUpEvent(Game.App().MakePointerEvent(Inside, EKeys::LeftMouseButton));
	Game.Frame();
	EXPECT_TRUE(Window->HasKeyboardFocusFlag()) << "a click inside gives it the keyboard";
	EXPECT_EQ(Hint->GetVisibility(), ESlateVisibility::HitTestInvisible);

	// Escape closes it and gives the controller its cursor mode back.
	Game.Controller->EnterCursorMode();
	// TogglePanel answers whether a window is open afterwards, so false here means that it closed
	// the old one.
	ASSERT_TRUE(Presenter->TogglePanel(Game.Controller) == false);
	ASSERT_TRUE(Presenter->TogglePanel(Game.Controller));
	Window = Presenter->GetPanel();
	Game.Frame();
	Tap(Game, EKeys::Escape);
	EXPECT_FALSE(Window->IsInViewport());
	EXPECT_TRUE(Game.Controller->IsInCursorMode());
	EXPECT_TRUE(Game.Controller->bShowMouseCursor);
	// The window used Escape itself; had it gone on, the game would have acted on the same press
	// that closed the window.
	EXPECT_EQ(Keys.Reached(EKeys::Escape), 0);
	// Opened over a game without the cursor, closing hides it again.
	Game.Controller->SetInputMode(FInputModeGameOnly());
	Game.Controller->ClearCursorModeFlag();
	Game.Controller->bShowMouseCursor = false;
	ASSERT_TRUE(Presenter->TogglePanel(Game.Controller));
	EXPECT_TRUE(Game.Controller->bShowMouseCursor);
	Presenter->GetPanel()->CloseCrafting();
	EXPECT_FALSE(Game.Controller->bShowMouseCursor);
	EXPECT_FALSE(Game.Controller->IsInCursorMode());

	// Hosted by another widget: no close button, no close hint, and Escape goes through.
	UClass* Class = Presenter->GetPanelClass().Get();
	// Made and added by hand instead of through the presenter, which leaves it not standalone; the
	// log line below ends in "hosted" for that reason.
	UVandrelCraftingWidget* Hosted = CreateWidget<UVandrelCraftingWidget>(Game.Controller, Class);
	Hosted->AddToViewport(10);
	FInputModeGameAndUI Mode;
	// The hosted window gets the keyboard explicitly, so Escape comes to it first and its passing
	// on is what the count below shows.
	Mode.SetWidgetToFocus(Hosted);
	Game.Controller->SetInputMode(Mode);
	Game.Frame();
	EXPECT_EQ(
	    Game.CountUILines("Log: " + Name(Hosted) +
	                      ": crafting screen ready, 5 profession(s) on the tabs, 8 recipe(s) in the book, "
	                      "content version 31, hosted"),
	    1);
	EXPECT_EQ(Hosted->WidgetTree->FindWidget(FName(TEXT("CloseXButton")))->GetVisibility(),
	          ESlateVisibility::Collapsed);
	EXPECT_EQ(Hosted->WidgetTree->FindWidget(FName(TEXT("FooterCloseKey")))->GetVisibility(),
	          ESlateVisibility::Collapsed);
	Tap(Game, EKeys::Escape);
	EXPECT_TRUE(Hosted->IsInViewport());
	// The first Escape of this test to reach the game: the earlier one closed a standalone window
	// and left the count at 0.
	EXPECT_EQ(Keys.Reached(EKeys::Escape), 1) << "Escape went on to the game";
	Hosted->CloseCrafting(); // does nothing to a hosted window
	EXPECT_TRUE(Hosted->IsInViewport());
	// CloseCrafting leaves a hosted window alone, so the test takes it down as its host would.
	Hosted->RemoveFromParent();
}

// A press on CANCEL hands the keyboard to that button, as a press on any
// button does, and the run's end then hides it with the focus still on it.
// The keys go along the focus path from there: the window's own keys reach
// the window, movement keys the pawn; a click inside gives the window the
// keyboard (and its key hints) back.
TEST(VandrelCraftingWindow, AfterACancelClickedAwayTheKeysStillReachTheWindowAndThePawn)
{
	FVandrelHudTestGame Game;
	VandrelContent::ParseBundle(*Game.Content, SmithBundle());
	// Enough for the reed bow, which takes 4 fibre and 1 hide and needs a hammer that is kept. The
	// purse is left unread.
	WriteBag(Game, {{"mat_reed_fibre", 13}, {"mat_marsh_hide", 5}, {"tool_hammer", 1}, {"mat_bog_iron", 9}},
	         0, false);
	UVandrelCraftingPresenter* Presenter = PresenterOf(Game.GameInstance);
	ASSERT_TRUE(Presenter->TogglePanel(Game.Controller));
	UVandrelCraftingWidget* Window = Presenter->GetPanel();
	UButton* Craft = Window->WidgetTree->FindWidget<UButton>(FName(TEXT("CraftButton")));
	UButton* Cancel = Window->WidgetTree->FindWidget<UButton>(FName(TEXT("CancelButton")));
	UWidget* Hint = Window->WidgetTree->FindWidget(FName(TEXT("TabPrevKey")));
	Game.Frame();
	// Fires the handler without a pointer, so the focus stays where it was. The zone's reply is
	// then played by hand with ClientCraftStarted, which is what brings up CANCEL.
	Craft->OnClicked.Broadcast();
	Game.Controller->ClientCraftStarted(FName(TEXT("rcp_b")), 2400);
	// CANCEL has just become visible and needs a layout before its middle can be read.
	Game.Frame(2);
	ASSERT_EQ(Cancel->GetVisibility(), ESlateVisibility::Visible);
	const FVector2D At = Middle(Cancel);
	FSlateApplication& App = Game.App();
	// Real pointer events this time: broadcasting OnClicked would cancel the run but would not
	// move the keyboard focus to the button, and that focus is what this test is about.
	App.ProcessMouseMoveEvent(App.MakePointerEvent(At));
	App.ProcessMouseButtonDownEvent(App.MakePointerEvent(At, EKeys::LeftMouseButton));
	App.ProcessMouseButtonUpEvent(App.MakePointerEvent(At, EKeys::LeftMouseButton));
	EXPECT_EQ(Game.Mode->CancelRequests, 1);
	// The zone's answer to the cancel, given as a refusal with the reason "cancelled"; it ends the
	// run and collapses the button.
	Game.Controller->ClientCraftAnswered(
	    FVandrelCraftResult::Refusal(FName(TEXT("rcp_b")), 1, FName(TEXT("cancelled")), TEXT("")));
	Game.Frame();
	EXPECT_EQ(Cancel->GetVisibility(), ESlateVisibility::Collapsed);
	// These three checks fix the starting state for the keys below: the focus is on a collapsed
	// button inside the window, so the window is on the focus path without holding the keyboard
	// itself.
	EXPECT_TRUE(Cancel->HasKeyboardFocus());
	EXPECT_TRUE(Window->HasFocusedDescendants());
	EXPECT_FALSE(Window->HasKeyboardFocusFlag()) << "the window itself does not hold it";

	// Made after the setup, so that the counts cover just the keys tapped from here on.
	FGameKeys Keys;
	const FName Before = Window->GetSelectedProfession();
	Tap(Game, EKeys::E);
	EXPECT_NE(Window->GetSelectedProfession(), Before) << "E reached the window";
	EXPECT_EQ(Keys.Reached(EKeys::E), 0);
	Tap(Game, EKeys::W);
	EXPECT_EQ(Keys.Reached(EKeys::W), 1) << "W reached the pawn";
	// Enter presses a focused button in Slate, and CANCEL still has the focus, so the request
	// count must stay at the one from the click.
	Tap(Game, EKeys::Enter);
	EXPECT_EQ(Game.Mode->CancelRequests, 1) << "the hidden CANCEL is not pressed by Enter";

	const FVector2D Inside = Middle(Window->WidgetTree->FindWidget(FName(TEXT("DetailTitleText"))));
	App.ProcessMouseButtonDownEvent(App.MakePointerEvent(Inside, EKeys::LeftMouseButton));
	App.ProcessMouseButtonUpEvent(App.MakePointerEvent(Inside, EKeys::LeftMouseButton));
	Game.Frame();
	EXPECT_TRUE(Window->HasKeyboardFocusFlag());
	EXPECT_EQ(Hint->GetVisibility(), ESlateVisibility::HitTestInvisible);
	Tap(Game, EKeys::Escape);
	EXPECT_FALSE(Window->IsInViewport()) << "Escape closed the window";
}

TEST(VandrelCraftingWindow, ASixthProfessionGetsTheExtraTabAndASeventhIsOnlyLogged)
{
	FVandrelHudTestGame Game;
	// The weaver's recipe is put before the tanner's, yet Tanner gets the extra tab below: the
	// order of the recipes in the book doesn't decide who gets it.
	VandrelContent::ParseBundle(*Game.Content, SmithBundle(ExtraRecipe("rcp_weave", "weaver") + "," +
	                                                       ExtraRecipe("rcp_tan", "Tanner")));
	UVandrelCraftingPresenter* Presenter = PresenterOf(Game.GameInstance);
	ASSERT_TRUE(Presenter->TogglePanel(Game.Controller));
	UVandrelCraftingWidget* Window = Presenter->GetPanel();
	EXPECT_EQ(
	    Game.CountUILines("Warning: " + Name(Window) +
	                      ": the book names a profession ref 5's five do not -- Tanner -- and it is drawn on "
	                      "the bar's extra tab"),
	    1);
	EXPECT_EQ(
	    Game.CountUILines("Warning: " + Name(Window) +
	                      ": the book names a profession ref 5's five do not -- weaver -- and it is drawn "
	                      "NOWHERE: the bar has no room"),
	    1);
	// The seventh profession counts here although no tab draws it, which is why the keys can still
	// reach it.
	EXPECT_EQ(Window->GetProfessions().Num(), 7);
	EXPECT_EQ(Shown(Window, "RailLabelExtra"), "Tanner");
	EXPECT_EQ(Window->WidgetTree->FindWidget(FName(TEXT("RailExtraBox")))->GetVisibility(),
	          ESlateVisibility::Visible);
	// The extra tab chooses its profession; the seventh is reached by key alone.
	UButton* ExtraTab = Window->WidgetTree->FindWidget<UButton>(FName(TEXT("RailButtonExtra")));
	ExtraTab->OnClicked.Broadcast();
	EXPECT_EQ(Window->GetSelectedProfession(), FName(TEXT("Tanner")));
	EXPECT_EQ(Listed(Window), "rcp_tan");
	// The keys walk the full list of seven: from Tanner on the extra tab to weaver, which has no
	// tab, and then round to smith.
	Tap(Game, EKeys::E);
	EXPECT_EQ(Window->GetSelectedProfession(), FName(TEXT("weaver")));
	Tap(Game, EKeys::E);
	EXPECT_EQ(Window->GetSelectedProfession(), FName(TEXT("smith")));
	Window->CloseCrafting();
}

TEST(VandrelCraftingWindow, TheListAndDetailFollowTheSmithsBookAndTheBag)
{
	FVandrelHudTestGame Game;
	UVandrelCraftingPresenter* Presenter = PresenterOf(Game.GameInstance);
	// Opened before any bundle is parsed, so the same window shows the empty state first and then
	// has to redraw itself when the content arrives.
	ASSERT_TRUE(Presenter->TogglePanel(Game.Controller));
	UVandrelCraftingWidget* Window = Presenter->GetPanel();
	const std::string Prefix = "Log: " + Name(Window) + ": ";
	// No book yet: every chip says so.
	EXPECT_EQ(Shown(Window, "ListNoteText"), "This client holds no recipes yet (content version 0).");
	EXPECT_EQ(Shown(Window, "DetailEmptyText"), "Choose a recipe.");
	EXPECT_EQ(Shown(Window, "DetailTitleText"), "<collapsed>");

	VandrelContent::ParseBundle(*Game.Content, SmithBundle());
	EXPECT_EQ(Game.CountUILines(Prefix + "content version 31 arrived; redrawing the book"), 1);
	// Chips 1 to 4 below list 4, 1, 1 and 0 of these seven. rcp_lost is the one left over: it
	// makes nothing the content holds, so it has no kind to be filtered by and shows under chip 0
	// alone.
	EXPECT_EQ(Listed(Window), "rcp_b rcp_c rcp_focus rcp_y rcp_z rcp_a rcp_lost");
	EXPECT_EQ(Game.CountUILines(Prefix +
	                            "crafting screen drew 7 smith recipe(s) under filter 0 of 8 in the book, "
	                            "content version 31, 6 row(s) in a tier's colour, 1 with a picture"),
	          1);
	UVerticalBox* Rows = Window->WidgetTree->FindWidget<UVerticalBox>(FName(TEXT("RecipeList")));
	EXPECT_EQ(Rows->GetChildrenCount(), 7);
	EXPECT_EQ(Shown(Window, "ListNoteText"), "<collapsed>");
	EXPECT_EQ(Window->GetSelectedRecipeId(), FName(TEXT("rcp_b"))) << "the first row";
	EXPECT_EQ(Shown(Window, "DetailTitleText"), "Reed bow");
	EXPECT_EQ(Shown(Window, "DetailRungText"), "Rung 1");
	EXPECT_EQ(Shown(Window, "DetailRarityText"), "Uncommon");
	EXPECT_EQ(Shown(Window, "DetailDescriptionText"), "A bow of bound reeds.");
	EXPECT_EQ(TextsUnder(Window, "TagRow"), "Weapon|Ranged|Uncommon");

	const std::vector<std::pair<int32, const char*>> Chips = {
	    {1, "rcp_b rcp_c rcp_y rcp_z"}, {2, "rcp_focus"}, {3, "rcp_a"}, {4, ""}};
	for (const auto& [Chip, Expected] : Chips)
	{
		Window->ChooseFilter(Chip);
		EXPECT_EQ(Listed(Window), Expected) << "chip " << Chip;
	}
	// The loop ended on chip 4, which is empty for the smith. The note speaks of the kind here; a
	// profession with no recipes at all gets different words, checked below for the builder.
	EXPECT_EQ(Shown(Window, "ListNoteText"), "No Smith recipe of this kind is in the book.");
	EXPECT_TRUE(Window->GetSelectedRecipeId().IsNone());
	EXPECT_EQ(Shown(Window, "DetailEmptyText"), "Choose a recipe.");
	// Chip 4 is still chosen, so this also shows that the chip outlasts a change of profession.
	Window->ChooseProfession(FName(TEXT("cook")));
	EXPECT_EQ(Listed(Window), "rcp_broth");
	Window->ChooseFilter(0);
	Window->ChooseProfession(FName(TEXT("builder")));
	EXPECT_EQ(Shown(Window, "ListNoteText"), "No Builder recipes are in the book this client holds.");
	// Chips run from 0 to 4; a number outside that range goes to the nearer end and is not
	// refused.
	Window->ChooseFilter(9);
	EXPECT_EQ(Window->GetFilterChip(), 4) << "clamped";
	Window->ChooseFilter(-3);
	EXPECT_EQ(Window->GetFilterChip(), 0);
	Window->ChooseProfession(FName(TEXT("smith")));

	// The bag is unread: "? / n", one attempt, and the log says so.
	EXPECT_EQ(TextsUnder(Window, "MaterialGrid"),
	          "Reed fibre|? / 4|MH|Marsh hide|? / 1|HA|Hammer (kept)|? / 1");
	EXPECT_EQ(Window->GetQuantityCap(), 1);
	EXPECT_GE(
	    Game.CountUILines(Prefix + "rcp_b draws 3 material tile(s), 0 met and 0 short (the bag is unread)"),
	    1);
	USlider* Slider = Window->WidgetTree->FindWidget<USlider>(FName(TEXT("QuantitySlider")));
	EXPECT_FALSE(Slider->GetIsEnabled());
	// The fee is a tenth of the vendor price: the fixture's 260 gives 26c.
	EXPECT_EQ(Shown(Window, "CostText"), "26c each");

	// 13 fibre, 5 hides and a hammer allow 3; D twice, then a held D stops at the cap.
	WriteBag(Game, {{"mat_reed_fibre", 13}, {"mat_marsh_hide", 5}, {"tool_hammer", 1}}, 0, false);
	// 13 fibre at 4 each allow 3 and 5 hides at 1 each allow 5, so the fibre decides. The hammer
	// is kept, so a single one serves any number of attempts.
	EXPECT_EQ(Window->GetQuantityCap(), 3);
	EXPECT_EQ(Slider->GetMaxValue(), 3.0f);
	EXPECT_TRUE(Slider->GetIsEnabled());
	EXPECT_EQ(TextsUnder(Window, "MaterialGrid"),
	          "Reed fibre|13 / 4|MH|Marsh hide|5 / 1|HA|Hammer (kept)|1 / 1")
	    << "the fibre has a picture";
	Game.Frame();
	// Five key-downs against a cap of 3: the quantity goes from 1 to 2 to 3 and the last three
	// change nothing. Unlike the rail keys, D and A do act on repeats.
	Hold(Game, EKeys::D, 4);
	EXPECT_EQ(Window->GetQuantity(), 3);
	EXPECT_EQ(Shown(Window, "QuantityValue"), "3");
	// The total, 3 times 26c, is added once the quantity is above 1; for one attempt the line ends
	// at "each".
	EXPECT_EQ(Shown(Window, "CostText"), "26c each, 78c for 3");
	// The press takes 3 to 2 and the single repeat takes it to 1, the lowest quantity.
	Hold(Game, EKeys::A, 1);
	EXPECT_EQ(Window->GetQuantity(), 1) << "a held A keeps lowering";
	Slider->OnValueChanged.Broadcast(2.4f);
	EXPECT_EQ(Window->GetQuantity(), 2);
	// The bar is filled by the place between 1 and the cap: (2 - 1) / (3 - 1) is 0.5.
	EXPECT_EQ(Window->WidgetTree->FindWidget<UProgressBar>(FName(TEXT("QuantityFill")))->GetPercent(), 0.5f);

	// A known purse of 50 allows one attempt at 26; the quantity falls with it.
	WriteBag(Game, {{"mat_reed_fibre", 13}, {"mat_marsh_hide", 5}, {"tool_hammer", 1}}, 50, true);
	EXPECT_EQ(Window->GetQuantityCap(), 1);
	EXPECT_EQ(Window->GetQuantity(), 1);
	EXPECT_EQ(Shown(Window, "CostText"), "26c each");
	// Without the hammer: short, and none to make.
	WriteBag(Game, {{"mat_reed_fibre", 2}, {"mat_marsh_hide", 5}}, 50, true);
	EXPECT_EQ(TextsUnder(Window, "MaterialGrid"),
	          "Reed fibre|2 / 4|MH|Marsh hide|5 / 1|HA|Hammer (kept)|0 / 1");
	// The 5 hides are met; 2 of 4 fibre and 0 of 1 hammer are short.
	EXPECT_EQ(Game.CountUILines(Prefix + "rcp_b draws 3 material tile(s), 1 met and 2 short"), 1);
	// 500 craftable still cap the slider at 100.
	WriteBag(Game, {{"mat_reed_fibre", 2000}, {"mat_marsh_hide", 500}, {"tool_hammer", 1}}, 0, false);
	EXPECT_EQ(Window->GetQuantityCap(), 500);
	EXPECT_EQ(Slider->GetMaxValue(), 100.0f);
	Slider->OnValueChanged.Broadcast(250.0f);
	EXPECT_EQ(Window->GetQuantity(), 100);

	// The result block's rows are the item card's values.
	EXPECT_EQ(Shown(Window, "ResultNameText"), "Reed bow");
	EXPECT_EQ(TextsUnder(Window, "ResultStatList"), "Damage|7|Speed|2.4 s|Requires level|4");
	FVandrelItem Bow;
	ASSERT_TRUE(Game.Content->FindItem(FName(TEXT("wpn_reed_bow")), Bow));
	FVandrelTooltipLines Lines;
	// Builds the card's lines straight from the item, without the window, so the two displays are
	// compared as separate results of the same data.
	VandrelTooltip::BuildLines(Lines, Bow, nullptr, nullptr, 0, nullptr);
	std::string Card = S(Lines.Primary) + "\n" + S(Lines.Level) + "\n";
	for (const FText& Line : Lines.Secondary)
	{
		Card += S(Line) + "\n";
	}
	for (const char* Value : {"7", "2.4", "4"})
	{
		// Looks for each value anywhere in the joined card text, as the card and the result block
		// word and order their rows differently. The whole card is printed if one is missing.
		EXPECT_NE(Card.find(Value), std::string::npos) << Value << " is not on the card:\n" << Card;
	}
	Window->CloseCrafting();
}

TEST(VandrelCraftingWindow, ARunOfAHundredCostlyAttemptsIsHeldToTheLargestSumAndNeverEmpty)
{
	FVandrelHudTestGame Game;
	// A tenth of the new vendor price is 30,000,000c, shown as 300000s at 100c to the silver.
	VandrelContent::ParseBundle(
	    *Game.Content, SmithBundle({}, true, {{"\"vendor_price\": 260", "\"vendor_price\": 300000000"}}));
	// Fibre for 1000 attempts, hides for 1000 and an unread purse, so nothing but the slider's own
	// limit of 100 holds the quantity down.
	WriteBag(Game, {{"mat_reed_fibre", 4000}, {"mat_marsh_hide", 1000}, {"tool_hammer", 1}}, 0, false);
	UVandrelCraftingPresenter* Presenter = PresenterOf(Game.GameInstance);
	ASSERT_TRUE(Presenter->TogglePanel(Game.Controller));
	UVandrelCraftingWidget* Window = Presenter->GetPanel();
	EXPECT_EQ(Shown(Window, "CostText"), "300000s each");
	Window->WidgetTree->FindWidget<USlider>(FName(TEXT("QuantitySlider")))->OnValueChanged.Broadcast(100.0f);
	EXPECT_EQ(Window->GetQuantity(), 100);
	// 100 times 30,000,000c is 3,000,000,000c, more than a signed 32-bit integer holds. The sum
	// stops at 2,147,483,647c, which reads as 21474836s 47c, and doesn't wrap to a negative or
	// blank total.
	EXPECT_EQ(Shown(Window, "CostText"), "300000s each, 21474836s 47c for 100");
	Window->CloseCrafting();
}

TEST(VandrelCraftingWindow, TheRecipeCardOpensAQuarterSecondAfterThePointerRestsInsideTheViewport)
{
	FVandrelHudTestGame Game;
	VandrelContent::ParseBundle(*Game.Content, SmithBundle());
	UVandrelCraftingPresenter* Presenter = PresenterOf(Game.GameInstance);
	ASSERT_TRUE(Presenter->TogglePanel(Game.Controller));
	UVandrelCraftingWidget* Window = Presenter->GetPanel();
	Game.Frame(2);
	UVerticalBox* Rows = Window->WidgetTree->FindWidget<UVerticalBox>(FName(TEXT("RecipeList")));
	FSlateApplication& App = Game.App();
	// Sets the cursor and sends the move event together, so the position Slate is asked for and
	// the event it handles agree.
	const auto Point = [&](const FVector2D& At)
	{
		App.SetCursorPos(At);
		App.ProcessMouseMoveEvent(App.MakePointerEvent(At));
	};
	const std::string Opened = "Log: " + Name(Window) + ": tooltip open for rcp_c (Reed spear, Common) at (";
	// The line ends with the card's coordinates, which depend on the layout, so it is matched by
	// its beginning.
	const auto Count = [&](const std::string& Start)
	{
		int32 Found = 0;
		for (const std::string& Line : Game.UILines())
		{
			Found += Line.rfind(Start, 0) == 0 ? 1 : 0;
		}
		return Found;
	};
	Point(Middle(Rows->GetChildAt(1)));
	// Three frames of 0.0625 s make 0.1875 s, short of the quarter second. The fourth below makes
	// exactly 0.25 s and the card opens; 0.0625 is exact in binary, so no rounding blurs the edge.
	Game.Driver.StepFrames(3, 0.0625f);
	EXPECT_EQ(Count(Opened), 0);
	EXPECT_TRUE(Window->GetTooltipRecipe().IsNone());
	Game.Driver.StepFrames(1, 0.0625f);
	EXPECT_EQ(Count(Opened), 1);
	ASSERT_NE(Window->GetTooltip(), nullptr);
	// Above the window's own 900, so the card is drawn over it.
	EXPECT_EQ(Window->GetTooltip()->GetViewportZOrder(), 950);
	EXPECT_EQ(Window->GetTooltipRecipe(), FName(TEXT("rcp_c")));
	// The card has just been made and needs a frame before its size and position mean anything.
	Game.Frame();
	const FGeometry& Card = Window->GetTooltip()->GetCachedGeometry();
	const FVector2D Low = Card.GetAbsolutePosition();
	const FVector2D High = Low + Card.GetAbsoluteSize();
	EXPECT_GE(Low.X, 0.0);
	EXPECT_GE(Low.Y, 0.0);
	EXPECT_LE(High.X, 1920.0);
	EXPECT_LE(High.Y, 1080.0);
	EXPECT_GT(Card.GetAbsoluteSize().X, 0.0);
	EXPECT_EQ(Window->GetSelectedRecipeId(), FName(TEXT("rcp_b"))) << "resting is not choosing";

	// The last row, low on the screen: the card is held inside the viewport.
	Point(Middle(Rows->GetChildAt(6)) + FVector2D(0.0, 0.0));
	// Checked before another frame runs: the pointer's move itself closes the card, without
	// waiting for a tick.
	EXPECT_TRUE(Window->GetTooltipRecipe().IsNone()) << "leaving the row closed the card";
	// The same four frames opened a card for rcp_c, so finding none now is down to the recipe and
	// not to too short a wait.
	Game.Driver.StepFrames(4, 0.0625f);
	EXPECT_EQ(Window->GetTooltipRecipe(), FName()) << "rcp_lost makes nothing the content holds";
	// Row 5 is the lowest row that can have a card, so it tries the viewport's bottom edge
	// hardest.
	Point(Middle(Rows->GetChildAt(5)));
	Game.Driver.StepFrames(4, 0.0625f);
	EXPECT_EQ(Window->GetTooltipRecipe(), FName(TEXT("rcp_a")));
	Game.Frame();
	const FGeometry& Low2 = Window->GetTooltip()->GetCachedGeometry();
	EXPECT_LE(Low2.GetAbsolutePosition().Y + Low2.GetAbsoluteSize().Y, 1080.0);
	// A click chooses the row under the pointer.
	App.ProcessMouseButtonDownEvent(
	    App.MakePointerEvent(Middle(Rows->GetChildAt(5)), EKeys::LeftMouseButton));
	App.ProcessMouseButtonUpEvent(App.MakePointerEvent(Middle(Rows->GetChildAt(5)), EKeys::LeftMouseButton));
	EXPECT_EQ(Window->GetSelectedRecipeId(), FName(TEXT("rcp_a")));
	EXPECT_EQ(Game.CountUILines("Log: " + Name(Window) + ": recipe rcp_a chosen"), 1);
	Window->CloseCrafting();
}

// The front end's Crafting capture screen over a bundle without rarities.
TEST(VandrelCraftingWindow, TheCaptureScreenDrawsThePreviewWithTheStubTiers)
{
	// The command line is shared by the whole process, so it is saved here and set back at the
	// end. The inner block makes the game after the switch is added and destroys it before the
	// switch is taken away.
	const FString Saved = FCommandLine::Get();
	FCommandLine::Set(*(Saved + TEXT(" -VandrelScreen=Crafting")));
	{
		FVandrelUILog Log;
		FVandrelUITestGame Game(FIntPoint(1920, 1080));
		UVandrelContentClient* Content = Game.GameInstance->GetSubsystem<UVandrelContentClient>();
		VandrelContent::ParseBundle(*Content, SmithBundle({}, false));
		// Stands in for the engine's notice that a map has loaded, which is what opens the capture
		// screen. The bundle is parsed first, so the screen has a book to draw when it opens.
		FCoreUObjectDelegates::PostLoadMapWithWorld.Broadcast(Game.World);
		Game.Frame(3);
		TArray<UUserWidget*> Found;
		// The last argument, false, also finds windows nested in other widgets, so the count of
		// one covers every crafting window in this world.
		UWidgetBlueprintLibrary::GetAllWidgetsOfClass(Game.World, Found,
		                                              UVandrelCraftingWidget::StaticClass(), false);
		ASSERT_EQ(Found.Num(), 1) << Log.Dump();
		UVandrelCraftingWidget* Window = Cast<UVandrelCraftingWidget>(Found[0]);
		EXPECT_TRUE(Window->IsPreview());
		EXPECT_EQ(Log.Count(TEXT("crafting panel opened for ") + Game.PC->GetName() +
		                    TEXT(" (preview on the viewport)")),
		          1)
		    << Log.Dump();
		// The same counts as with the shipped rarities, six coloured rows included; the STUB note
		// at the end is what tells that the colours come from the preview's own tiers.
		EXPECT_EQ(
		    Log.Count(
		        Window->GetName() +
		        TEXT(": crafting screen drew 7 smith recipe(s) under filter 0 of 8 in the book, content "
		             "version 31, 6 row(s) in a tier's colour, 1 with a picture (STUB: the preview's five "
		             "seeded rows, because the bundle carries no rarities)")),
		    1)
		    << Log.Dump();
		EXPECT_EQ(Shown(Window, "StatusQuietText"),
		          "Preview from the front-end map: Craft reaches no zone from here.");
		EXPECT_EQ(Shown(Window, "DetailTitleText"), "Reed bow");
		EXPECT_EQ(Window->WidgetTree->FindWidget(FName(TEXT("TabPrevKey")))->GetVisibility(),
		          ESlateVisibility::HitTestInvisible)
		    << "a preview shows its key hints";

		// The picture: the quiet line's words inside its box, the rail's
		// labels on their tabs, the first row's name in the stub uncommon
		// green, and the detail's title.
		TArray<FColor> Pixels;
		int32 Width = 0;
		// The handler writes to the locals above by reference, so it is removed as soon as the
		// frame has delivered the picture.
		const FDelegateHandle Handle = UGameViewportClient::OnScreenshotCaptured().AddLambda(
		    [&](int32 InWidth, int32, const TArray<FColor>& Colors)
		    {
			    Width = InWidth;
			    Pixels = Colors;
		    });
		// The argument true asks for the interface to be in the screenshot; without it the picture
		// would show the world and no widgets.
		FScreenshotRequest::RequestScreenshot(true);
		Game.Frame();
		UGameViewportClient::OnScreenshotCaptured().Remove(Handle);
		// Width stays 0 if no picture arrived. The pixel lookups below use 1920 as the row length,
		// so a different width must stop the test here.
		ASSERT_EQ(Width, 1920);
		// Counts the pixels inside a widget's box that pass Test. Pixels are stored row by row, so
		// the one at X, Y is at Y * 1920 + X; the bounds are checked first because a box may reach
		// past the edge of the picture.
		const auto Inked = [&](const UWidget* Widget, auto Test)
		{
			const FSlateRect Box = Widget->GetCachedGeometry().GetLayoutBoundingRect();
			int32 Count = 0;
			for (int32 Y = static_cast<int32>(Box.Top); Y < static_cast<int32>(Box.Bottom); ++Y)
			{
				for (int32 X = static_cast<int32>(Box.Left); X < static_cast<int32>(Box.Right); ++X)
				{
					Count += X >= 0 && Y >= 0 && X < 1920 && Y < 1080 && Test(Pixels[Y * 1920 + X]) ? 1 : 0;
				}
			}
			return Count;
		};
		const auto Light = [](const FColor& C) { return C.R > 120 && C.G > 120 && C.B > 110; };
		EXPECT_GT(Inked(TextOf(Window, "StatusQuietText"), Light), 100);
		EXPECT_GT(Inked(TextOf(Window, "DetailTitleText"), Light), 100);
		for (int32 Tab = 0; Tab < 5; ++Tab)
		{
			const std::string Button = "RailButton" + std::to_string(Tab);
			EXPECT_GT(Inked(Window->WidgetTree->FindWidget(FName(Button.c_str())), Light), 30) << Button;
		}
		UVerticalBox* Rows = Window->WidgetTree->FindWidget<UVerticalBox>(FName(TEXT("RecipeList")));
		// Green has to lead red by more than 40 and blue by more than 30, so light grey text
		// doesn't pass: at 200, 200, 200 the test asks whether 200 is greater than 240.
		const auto Green = [](const FColor& C) { return C.G > 150 && C.G > C.R + 40 && C.G > C.B + 30; };
		EXPECT_GT(Inked(Rows->GetChildAt(0), Green), 40) << "the bow's name in the stub uncommon colour";
		// The control for the line above: a common row has no green at all, so the bow's count
		// comes from its tier's colour and not from the row's background.
		EXPECT_EQ(Inked(Rows->GetChildAt(1), Green), 0) << "the spear is common";
		Window->CloseCrafting();
	}
	FCommandLine::Set(*Saved);
}

TEST(VandrelCraftingWindow, ARefusalGoesToTheHudsErrorsFrameWhenOneIsUpElseToTheRefusalLine)
{
	FVandrelHudTestGame Game;
	VandrelContent::ParseBundle(*Game.Content, SmithBundle());
	UVandrelCraftingPresenter* Presenter = PresenterOf(Game.GameInstance);
	ASSERT_TRUE(Presenter->TogglePanel(Game.Controller));
	UVandrelCraftingWidget* Window = Presenter->GetPanel();
	// Visible and empty, not collapsed: at rest the quiet line keeps its place.
	EXPECT_EQ(Shown(Window, "StatusQuietText"), "");
	const FText Refusal = FText::FromString(TEXT("You must stand at a forge."));
	// Status 2 is a refusal and 1 an outcome. Each has its own line, and showing one collapses the
	// line that was up before.
	Window->SetStatus(2, Refusal);
	EXPECT_EQ(Shown(Window, "StatusRefusalText"), "You must stand at a forge.") << "no HUD is up";
	EXPECT_EQ(Shown(Window, "StatusQuietText"), "<collapsed>");
	Window->SetStatus(1, FText::FromString(TEXT("1 Reed bow is in your bag.")));
	EXPECT_EQ(Shown(Window, "StatusOutcomeText"), "1 Reed bow is in your bag.");
	EXPECT_EQ(Shown(Window, "StatusRefusalText"), "<collapsed>");

	// The HUD comes up after the window is open, so the choice of where a refusal goes has to be
	// made at each SetStatus and not once when the window opens.
	UVandrelHudWidget* Hud = Game.OpenHud();
	ASSERT_NE(Hud, nullptr);
	Window->SetStatus(2, Refusal);
	ASSERT_EQ(Hud->GetErrorLines().Num(), 1);
	EXPECT_EQ(Hud->GetErrorLines()[0].Text.ToUtf8(), "You must stand at a forge.");
	EXPECT_EQ(Shown(Window, "StatusQuietText"), "") << "the quiet line, emptied";
	EXPECT_EQ(Shown(Window, "StatusRefusalText"), "<collapsed>");
	// Finds the presenter from any widget of the game; a null widget gives null and not a crash.
	EXPECT_EQ(UVandrelCraftingPresenter::FromWidget(Window), Presenter);
	EXPECT_EQ(UVandrelCraftingPresenter::FromWidget(nullptr), nullptr);
	Window->CloseCrafting();
}
