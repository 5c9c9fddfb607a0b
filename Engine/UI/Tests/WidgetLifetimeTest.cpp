/*
 * Follows user widgets on and off the screen and checks when they are constructed, destructed,
 * ticked, stacked and repainted. The menu records its own calls in Calls and Ticks, while rows
 * write lines such as "Construct Extra" to one static log shared by the tests, so a test that
 * reads the log clears it first. Creation only initialises; arrival in the viewport or in a panel
 * on screen constructs, and leaving destructs. Frames are stepped by hand through Game.Frame,
 * which makes the tick counts exact.
 */
#include "UITestFixture.h"
#include "UITestTypes.h"

#include "Blueprint/WidgetBlueprintLibrary.h"
#include "Blueprint/WidgetTree.h"
#include "Components/VerticalBox.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

namespace
{
UClass* MenuClass()
{
	return StaticLoadClass(UUserWidget::StaticClass(), nullptr, TEXT("/Game/UI/WBP_TestMenu.WBP_TestMenu_C"));
}
UClass* RowClass()
{
	return StaticLoadClass(UUserWidget::StaticClass(), nullptr, TEXT("/Game/UI/WBP_TestRow.WBP_TestRow_C"));
}
} // namespace

TEST(WidgetLifetime, EveryArrivalOnScreenConstructsAndEveryLeavingDestructs)
{
	FUITestGame Game;
	UTestRowWidget::Log().clear();
	UTestMenuWidget* Menu = CreateWidget<UTestMenuWidget>(Game.PC, MenuClass());
	ASSERT_NE(Menu, nullptr);
	EXPECT_EQ(Menu->Calls, (std::vector<std::string>{"Initialized"}));
	EXPECT_FALSE(Menu->IsInViewport());
	EXPECT_TRUE(UTestRowWidget::Log().empty()) << "nothing is constructed off screen";

	// Row0, Row1, Row2 and Row4 of the menu's own tree are constructed with it, which gives the
	// four log lines counted below.
	Menu->AddToViewport(10);
	EXPECT_TRUE(Menu->IsInViewport());
	EXPECT_TRUE(Menu->IsConstructed());
	EXPECT_EQ(Menu->Calls, (std::vector<std::string>{"Initialized", "Construct"}));
	// The rows inside came on screen first.
	EXPECT_EQ(UTestRowWidget::Log().size(), 4u);
	Game.Frame(3);
	EXPECT_EQ(Menu->Ticks, 3);

	// A row added to a panel on screen comes on screen at once; one taken out leaves it.
	UUserWidget* Extra = CreateWidget<UUserWidget>(Menu, RowClass(), FName(TEXT("Extra")));
	ASSERT_NE(Extra, nullptr);
	// The log is read straight after AddChild and again after RemoveFromParent, with no frame
	// between: construction and destruction are part of the call, not of the next layout.
	Menu->Rows->AddChild(Extra);
	EXPECT_EQ(UTestRowWidget::Log().back(), "Construct Extra");
	Extra->RemoveFromParent();
	EXPECT_EQ(UTestRowWidget::Log().back(), "Destruct Extra");

	Menu->SetVisibility(ESlateVisibility::Collapsed);
	Game.Frame(2);
	EXPECT_EQ(Menu->Ticks, 3) << "a collapsed widget does not tick";
	Menu->SetVisibility(ESlateVisibility::Visible);

	Menu->RemoveFromParent();
	EXPECT_FALSE(Menu->IsInViewport());
	EXPECT_EQ(Menu->Calls.back(), "Destruct");
	Game.Frame();
	// The baseline is taken one frame after the removal, so the test does not fix whether that
	// first frame still ticks; from then on the count has to stand still.
	const int32 TicksOff = Menu->Ticks;
	Game.Frame(2);
	EXPECT_EQ(Menu->Ticks, TicksOff) << "off screen it does not tick";

	// Added again: constructed again, initialised only once.
	Menu->AddToViewport(10);
	// Hiding and showing the menu earlier left no entry here: collapsing stops the ticks but does
	// not count as leaving the screen.
	EXPECT_EQ(Menu->Calls, (std::vector<std::string>{"Initialized", "Construct", "Destruct", "Construct"}));
	Menu->RemoveFromParent();
	Menu->ConditionalBeginDestroy();
}

TEST(WidgetLifetime, ARowAddedUnderAScaleBoxBeforeItIsLaidOutComesOnScreenAtOnce)
{
	FUITestGame Game;
	UTestRowWidget::Log().clear();
	UUserWidget* Screen =
	    CreateWidget<UUserWidget>(Game.PC, StaticLoadClass(UUserWidget::StaticClass(), nullptr,
	                                                       TEXT("/Game/UI/WBP_TestScaled.WBP_TestScaled_C")));
	ASSERT_NE(Screen, nullptr);
	// No frame is run in this test, so the scale box has not been measured when the row is added.
	// If being on screen were judged by the Slate widgets made so far, the row would not be
	// constructed yet.
	Screen->AddToViewport(0);
	// The scale box makes its child's face only as it is measured; the box is on screen all the same.
	UVerticalBox* Inner = Cast<UVerticalBox>(Screen->WidgetTree->FindWidget(FName(TEXT("Inner"))));
	ASSERT_NE(Inner, nullptr);
	UUserWidget* Row = CreateWidget<UUserWidget>(Screen, RowClass(), FName(TEXT("Late")));
	ASSERT_NE(Row, nullptr);
	Inner->AddChild(Row);
	ASSERT_FALSE(UTestRowWidget::Log().empty());
	EXPECT_EQ(UTestRowWidget::Log().back(), "Construct Late");
	Row->RemoveFromParent();
	EXPECT_EQ(UTestRowWidget::Log().back(), "Destruct Late");
	Screen->RemoveFromParent();
}

TEST(WidgetLifetime, AScreenPlacedWhileItsHostIsConstructedIsConstructedBeforeAnyFrame)
{
	FUITestGame Game;
	UTestRowWidget::Log().clear();
	UTestMenuWidget* Menu = CreateWidget<UTestMenuWidget>(Game.PC, MenuClass());
	ASSERT_NE(Menu, nullptr);
	UUserWidget* Placed = nullptr;
	UUserWidget* Swapped = nullptr;
	// The host fills its panel from its own construction, before its tree has
	// been laid out: once by adding, once by replacing what it added.
	Menu->OnConstructed = [&](UTestMenuWidget& Host)
	{
		Placed = CreateWidget<UUserWidget>(Game.PC, RowClass(), FName(TEXT("Placed")));
		Swapped = CreateWidget<UUserWidget>(Game.PC, RowClass(), FName(TEXT("Swapped")));
		// The count before adding is the index the new child gets: with n children, 0 to n - 1 are
		// taken and Placed lands at n. ReplaceChildAt then swaps exactly that one.
		const int32 At = Host.Rows->GetChildrenCount();
		Host.Rows->AddChild(Placed);
		EXPECT_EQ(UTestRowWidget::Log().back(), "Construct Placed");
		Host.Rows->ReplaceChildAt(At, Swapped);
		EXPECT_EQ(UTestRowWidget::Log().back(), "Construct Swapped");
	};
	Menu->AddToViewport(10);
	ASSERT_NE(Placed, nullptr);
	EXPECT_TRUE(Swapped->IsConstructed());
	EXPECT_FALSE(Placed->IsConstructed()) << "the replaced one left the screen";
	const size_t Lines = UTestRowWidget::Log().size();
	Game.Frame(2);
	EXPECT_EQ(UTestRowWidget::Log().size(), Lines) << "laying the tree out constructs nothing again";

	// The callback holds locals of this test by reference, so it is dropped before anything could
	// construct the menu again after they are gone.
	Menu->OnConstructed = nullptr;
	Menu->RemoveFromParent();
	EXPECT_FALSE(Swapped->IsConstructed());
	Menu->ConditionalBeginDestroy();
}

TEST(WidgetLifetime, TheViewportStacksWidgetsByZOrderAndFindsThemByClass)
{
	FUITestGame Game;
	UTestMenuWidget* Top = CreateWidget<UTestMenuWidget>(Game.PC, MenuClass(), FName(TEXT("Top")));
	UTestMenuWidget* Bottom = CreateWidget<UTestMenuWidget>(Game.PC, MenuClass(), FName(TEXT("Bottom")));
	UUserWidget* Middle = CreateWidget<UUserWidget>(Game.PC, RowClass(), FName(TEXT("Middle")));
	Top->AddToViewport(1000);
	Bottom->AddToViewport(0);
	Middle->AddToViewport(900);
	Game.Frame();

	const TArray<TSharedRef<SWidget>> Contents = Game.ViewportWidget()->GetContents();
	ASSERT_EQ(Contents.Num(), 3);
	EXPECT_EQ(&Contents[0].Get(), Bottom->GetCachedWidget().Get());
	EXPECT_EQ(&Contents[1].Get(), Middle->GetCachedWidget().Get());
	EXPECT_EQ(&Contents[2].Get(), Top->GetCachedWidget().Get());

	TArray<UUserWidget*> Menus;
	UWidgetBlueprintLibrary::GetAllWidgetsOfClass(Game.World, Menus, UTestMenuWidget::StaticClass(), true);
	ASSERT_EQ(Menus.Num(), 2);
	EXPECT_EQ(Menus[0], Bottom);
	EXPECT_EQ(Menus[1], Top);
	// Not only the top level: the rows nested in both menus, and the one in the viewport.
	TArray<UUserWidget*> Rows;
	UWidgetBlueprintLibrary::GetAllWidgetsOfClass(Game.World, Rows, UTestRowWidget::StaticClass(), false);
	// Four rows in each of the two menus plus Middle: 4 + 4 + 1 = 9. The next call gets the same
	// array, still holding nine entries, so its result of 1 also requires the function to empty
	// the array before filling it.
	EXPECT_EQ(Rows.Num(), 9);
	UWidgetBlueprintLibrary::GetAllWidgetsOfClass(Game.World, Rows, UTestRowWidget::StaticClass(), true);
	EXPECT_EQ(Rows.Num(), 1);

	// The higher z-order paints later, on higher layers.
	const FSlateWindowElementList* Elements = Game.App().GetDrawElements(*Game.App().GetGameWindow());
	ASSERT_NE(Elements, nullptr);
	// -1 means not found yet. The first VANDREL title in the list is taken as the lower menu's and
	// a later one as the upper's, so the comparison fails if the paint order is reversed, and also
	// if fewer than two titles were drawn, since TopLayer then stays at -1.
	int32 BottomLayer = -1;
	int32 TopLayer = -1;
	for (const FSlateDrawElement& Element : Elements->GetDrawElements())
	{
		if (Element.GetElementType() == FSlateDrawElement::ET_Text && Element.GetText() == TEXT("VANDREL"))
		{
			(BottomLayer < 0 ? BottomLayer : TopLayer) = Element.GetLayer();
		}
	}
	EXPECT_LT(BottomLayer, TopLayer);

	Top->RemoveFromParent();
	Bottom->RemoveFromParent();
	Middle->RemoveFromParent();
	EXPECT_EQ(Game.ViewportWidget()->GetContents().Num(), 0);
}

TEST(WidgetLifetime, AFrameWhereNothingChangedPaintsNothingAgain)
{
	FUITestGame Game;
	UTestMenuWidget* Menu = CreateWidget<UTestMenuWidget>(Game.PC, MenuClass());
	Menu->AddToViewport();
	Game.Frame();
	// The first frame lays out and paints the menu; the serial is read after it so that only
	// changes made by the idle frames would show.
	const uint64 Before = UE::Slate::GetInvalidationSerial();
	const FSlateWindowElementList* Elements = Game.App().GetDrawElements(*Game.App().GetGameWindow());
	ASSERT_NE(Elements, nullptr);
	const int32 Count = Elements->GetDrawElements().Num();
	Game.Frame(5);
	EXPECT_EQ(UE::Slate::GetInvalidationSerial(), Before) << "ticking the same widgets changes nothing";
	// A setter that sets the same value invalidates nothing either.
	Menu->Title->SetText(FText::FromString(TEXT("VANDREL")));
	EXPECT_EQ(UE::Slate::GetInvalidationSerial(), Before);
	Menu->Title->SetText(FText::FromString(TEXT("VANDREL!")));
	EXPECT_NE(UE::Slate::GetInvalidationSerial(), Before);
	Game.Frame();
	// The longer text is still one text element, so the picture changes while the element count
	// does not.
	EXPECT_EQ(Game.App().GetDrawElements(*Game.App().GetGameWindow())->GetDrawElements().Num(), Count);
	Menu->RemoveFromParent();
}
