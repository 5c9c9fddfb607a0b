/*
 * Loads widget Blueprints from data, makes widgets of them and checks what the data turned into:
 * the tree, the bound members, slot settings, clones of a template and the warnings for bad
 * entries. Each test builds its own FUITestGame, whose player controller or game instance is
 * handed to CreateWidget. The widgets here are never put on screen, so only loading and creation
 * are under test. Expected names, sizes and texts mirror the fixture Blueprints and have to change
 * along with them.
 */
#include "UITestFixture.h"
#include "UITestTypes.h"

#include "Blueprint/WidgetBlueprintLibrary.h"
#include "Blueprint/WidgetTree.h"
#include "Components/Border.h"
#include "Components/CanvasPanelSlot.h"
#include "Components/VerticalBoxSlot.h"
#include "Misc/OutputDeviceCapture.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

namespace
{
UClass* MenuClass()
{
	// The path ends in _C because it names the class generated from the Blueprint, not the
	// Blueprint asset. UUserWidget is the required base; callers that need the bound members ask
	// CreateWidget for UTestMenuWidget.
	return StaticLoadClass(UUserWidget::StaticClass(), nullptr, TEXT("/Game/UI/WBP_TestMenu.WBP_TestMenu_C"));
}
} // namespace

TEST(WidgetBlueprint, TheDataBuildsTheTreeAndBindsTheMembersOfMatchingNameAndClass)
{
	FUITestGame Game;
	UClass* Class = MenuClass();
	ASSERT_NE(Class, nullptr);
	UTestMenuWidget* Menu = CreateWidget<UTestMenuWidget>(Game.PC, Class);
	ASSERT_NE(Menu, nullptr);
	EXPECT_EQ(Menu->GetOwningPlayer(), Game.PC);
	EXPECT_EQ(Menu->GetOwningLocalPlayer(), Game.PC->GetLocalPlayer());
	EXPECT_EQ(Menu->GetOwningPlayerPawn(), Game.PC->GetPawn());
	EXPECT_EQ(Menu->GetGameInstance(), Game.GameInstance);
	ASSERT_NE(Menu->WidgetTree, nullptr);
	ASSERT_NE(Menu->WidgetTree->RootWidget, nullptr);
	EXPECT_EQ(Menu->WidgetTree->RootWidget->GetName(), TEXT("Root"));

	// Bound: name and class match.
	ASSERT_NE(Menu->Title, nullptr);
	EXPECT_EQ(Menu->Title->GetText().ToString(), TEXT("VANDREL"));
	EXPECT_FLOAT_EQ(Menu->Title->GetFont().Size, 36.0f);
	EXPECT_EQ(Menu->Title->GetFont().TypefaceFontName, FName(TEXT("Bold")));
	ASSERT_NE(Menu->PlayButton, nullptr);
	ASSERT_NE(Menu->PlayLabel, nullptr);
	EXPECT_EQ(Menu->PlayLabel->GetParent(), Menu->PlayButton);
	ASSERT_NE(Menu->Rows, nullptr);
	// Missing, and of the wrong class: both stay null, and nothing else fails.
	EXPECT_EQ(Menu->Portrait, nullptr);
	EXPECT_EQ(Menu->Subtitle, nullptr);
	// The child itself was still built: a class mismatch skips the binding, not the widget.
	EXPECT_NE(Menu->WidgetTree->FindWidget(FName(TEXT("Subtitle"))), nullptr);

	// Slots carry the data's settings.
	const UCanvasPanelSlot* ButtonSlot = Cast<UCanvasPanelSlot>(Menu->PlayButton->Slot);
	// A slot's class follows the panel that holds the child, so a null here means the button does
	// not sit directly in a canvas.
	ASSERT_NE(ButtonSlot, nullptr);
	EXPECT_EQ(ButtonSlot->GetPosition(), FVector2D(120.0, 300.0));
	EXPECT_EQ(ButtonSlot->GetSize(), FVector2D(200.0, 60.0));
	const UVerticalBoxSlot* RowSlot = Cast<UVerticalBoxSlot>(Menu->Rows->GetChildAt(1)->Slot);
	ASSERT_NE(RowSlot, nullptr);
	EXPECT_EQ(RowSlot->GetPadding(), FMargin(0.0f, 4.0f, 0.0f, 0.0f));

	// Nested Blueprints make their own trees for the same player.
	const UTestRowWidget* Row = Cast<UTestRowWidget>(Menu->Rows->GetChildAt(0));
	ASSERT_NE(Row, nullptr);
	ASSERT_NE(Row->RowLabel, nullptr);
	EXPECT_EQ(Row->RowLabel->GetText().ToString(), TEXT("row"));
	EXPECT_EQ(Row->GetOwningPlayer(), Game.PC);

	// A walk of the tree: parents first, children in order, not into nested trees.
	TArray<UWidget*> All;
	Menu->WidgetTree->GetAllWidgets(All);
	TArray<FString> Names;
	for (const UWidget* Each : All)
	{
		Names.Add(Each->GetName());
	}
	// The numbering skips Row3, which the family count below depends on. RowLabel is absent
	// because it belongs to the tree of each row.
	const TArray<FString> Expected = {TEXT("Root"),     TEXT("Backdrop"),   TEXT("Title"),
	                                  TEXT("Subtitle"), TEXT("PlayButton"), TEXT("PlayLabel"),
	                                  TEXT("Rows"),     TEXT("Row0"),       TEXT("Row1"),
	                                  TEXT("Row2"),     TEXT("Row4"),       TEXT("ChipTemplate")};
	EXPECT_EQ(Names, Expected);
	EXPECT_EQ(Menu->WidgetTree->FindWidget(FName(TEXT("RowLabel"))), nullptr) << "inside a nested tree";

	// A numbered family counts from 0 up to the first missing number.
	TArray<UTestRowWidget*> Family;
	// Row0, Row1 and Row2 are found and Row3 is not, so the count stops at 3 and Row4 is not
	// reached. The container Rows shares the prefix but has no number.
	EXPECT_EQ(Menu->WidgetTree->FindNumberedWidgets(TEXT("Row"), TEXT(""), Family), 3);
	TArray<UBorder*> WrongClass;
	// The same names exist, but Row0 is no UBorder, so the count ends at once with 0.
	EXPECT_EQ(Menu->WidgetTree->FindNumberedWidgets(TEXT("Row"), TEXT(""), WrongClass), 0);
	Menu->ConditionalBeginDestroy();
}

TEST(WidgetBlueprint, ATemplateIsClonedWithItsLookAndShows)
{
	FUITestGame Game;
	UTestMenuWidget* Menu = CreateWidget<UTestMenuWidget>(Game.PC, MenuClass());
	ASSERT_NE(Menu, nullptr);
	UBorder* Template = Menu->WidgetTree->FindWidget<UBorder>(FName(TEXT("ChipTemplate")));
	ASSERT_NE(Template, nullptr);
	EXPECT_EQ(Template->GetVisibility(), ESlateVisibility::Collapsed);
	// The clone takes brush, colour and padding from the template but not its name, its parent or
	// its Collapsed state. Without that last exception a copied chip would stay hidden until
	// someone showed it by hand.
	UBorder* Chip = Menu->WidgetTree->ConstructWidgetLike(Template, FName(TEXT("Chip0")));
	ASSERT_NE(Chip, nullptr);
	EXPECT_EQ(Chip->GetName(), TEXT("Chip0"));
	EXPECT_EQ(Chip->GetBrush(), Template->GetBrush());
	EXPECT_EQ(Chip->GetBrush().DrawAs, ESlateBrushDrawType::RoundedBox);
	EXPECT_EQ(Chip->GetBrushColor(), FLinearColor(1.0f, 1.0f, 1.0f, 0.5f));
	EXPECT_EQ(Chip->GetPadding(), FMargin(6.0f, 2.0f));
	EXPECT_EQ(Chip->GetVisibility(), ESlateVisibility::Visible) << "the template is hidden, its copies show";
	EXPECT_EQ(Chip->GetParent(), nullptr) << "a clone belongs to no panel yet";
	// Changing the clone leaves the template alone.
	Chip->SetBrushColor(FLinearColor::Red);
	EXPECT_EQ(Template->GetBrushColor(), FLinearColor(1.0f, 1.0f, 1.0f, 0.5f));
	Menu->ConditionalBeginDestroy();
}

TEST(WidgetBlueprint, MistakesInTheDataAreWarningsAndTheRestBuilds)
{
	FUITestGame Game;
	// The capture has to exist before the class is loaded and the widget is made, because the
	// warnings checked at the end are written during those two steps.
	FOutputDeviceCapture Capture;
	UClass* Class = StaticLoadClass(UUserWidget::StaticClass(), nullptr,
	                                TEXT("/Game/UI/WBP_TestBroken.WBP_TestBroken_C"));
	ASSERT_NE(Class, nullptr);
	UTestMenuWidget* Menu = CreateWidget<UTestMenuWidget>(Game.PC, Class);
	ASSERT_NE(Menu, nullptr);
	ASSERT_NE(Menu->Title, nullptr);
	EXPECT_EQ(Menu->Title->GetText().ToString(), TEXT("kept"));
	EXPECT_FLOAT_EQ(Menu->Title->GetFont().Size, 24.0f) << "a font that does not read keeps the default";
	EXPECT_EQ(Menu->WidgetTree->FindWidget(FName(TEXT("Ghost"))), nullptr);
	EXPECT_EQ(Menu->WidgetTree->FindWidget(FName(TEXT("Lost"))), nullptr);
	EXPECT_NE(Menu->PlayButton, nullptr);
	// The list is built after the widget because one line contains the instance's name. Its
	// elements are FString and not raw pointers, since the formatted line comes from a temporary
	// that ends with its own initialiser.
	const FString Warnings[] = {
	    TEXT("LogUMG: Warning: /Game/UI/WBP_TestBroken: widget Title: Font: Size: expected a number; it "
	         "keeps its "
	         "default"),
	    TEXT("LogUMG: Warning: /Game/UI/WBP_TestBroken: widget Ghost: NoSuchWidget is no widget class; it "
	         "and its "
	         "children are left out"),
	    *FString::Printf(
	        TEXT("LogUMG: Warning: /Game/UI/WBP_TestBroken: widget PlayButton: event OnClicked is not "
	             "bound: %s has no function NoSuchHandler that OnClicked can call"),
	        *Menu->GetName()),
	    TEXT("LogUMG: Warning: /Game/UI/WBP_TestBroken: widget PlayButton: event OnShaken is not bound: "
	         "Button has "
	         "no event OnShaken"),
	    TEXT("LogUMG: Warning: /Game/UI/WBP_TestBroken: widget PlayLabel: a TextBlock holds no children; its "
	         "1 are "
	         "left out"),
	};
	for (const FString& Line : Warnings)
	{
		EXPECT_TRUE(Capture.HasLine(*Line)) << Str(Line);
	}
	Menu->ConditionalBeginDestroy();
}

TEST(WidgetBlueprint, WidgetsAreMadeOnlyForPlayersAndNeverOnADedicatedServer)
{
	FUITestGame Game;
	FOutputDeviceCapture Capture;
	// A null class gives null and a warning. UBorder is a widget class but not a UUserWidget, and
	// gives null as well.
	EXPECT_EQ(CreateWidget<UUserWidget>(Game.PC, nullptr), nullptr);
	EXPECT_TRUE(Capture.HasLine(TEXT("LogUMG: Warning: CreateWidget called with a null class")));
	EXPECT_EQ(CreateWidget<UUserWidget>(Game.PC, UBorder::StaticClass()), nullptr);
	// Made for the game instance, the widget's player is its first local player.
	UUserWidget* ForInstance = CreateWidget<UUserWidget>(Game.GameInstance, MenuClass());
	ASSERT_NE(ForInstance, nullptr);
	EXPECT_EQ(ForInstance->GetOwningPlayer(), Game.PC);
	ForInstance->ConditionalBeginDestroy();

	const EProcessFlavour Before = GetProcessFlavour();
	// The flavour is process-wide, so it must be put back before the test ends or later tests
	// would run as a server. The check in between has to stay an EXPECT: a failing ASSERT would
	// return early and skip the restore.
	SetProcessFlavour(EProcessFlavour::DedicatedServer);
	EXPECT_EQ(CreateWidget<UUserWidget>(Game.PC, MenuClass()), nullptr);
	SetProcessFlavour(Before);
}
