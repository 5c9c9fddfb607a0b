// The bag window through OpenBag over the game's controller and player state:
// unread until the zone writes a bag, then a grid of seven columns from the
// replicated bag, its count and purse lines and its summary line; a content
// version arriving later names, frames and pictures the cells; a stack past
// the last slot grows the grid, one far past it is left out with a Warning;
// Escape closes a standalone bag and gives back the input the controller had,
// and a hosted bag keeps no close button and lets Escape through.

#include "Blueprint/WidgetBlueprintLibrary.h"
#include "Blueprint/WidgetLayoutLibrary.h"
#include "Blueprint/WidgetTree.h"
#include "Components/Button.h"
#include "Components/HorizontalBox.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Framework/Application/SlateApplication.h"
#include "VandrelBagSnapshot.h"
#include "VandrelBagWidget.h"
#include "VandrelConfirmWidget.h"
#include "VandrelContentClient.h"
#include "VandrelHudTestGame.h"
#include "VandrelItemTooltipWidget.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerState.h"
#include "VandrelRarity.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::string Str(const FText& Text)
{
	return Text.ToString().ToUtf8();
}

FVandrelBagStack Stack(const char* ItemId, int32 SlotIndex, int32 Quantity = 1, int32 Quality = 0)
{
	FVandrelBagStack Out;
	Out.InstanceId = FString::Printf(TEXT("copy-%d"), SlotIndex);
	Out.ItemId = FName(ItemId);
	Out.SlotIndex = SlotIndex;
	Out.Quantity = Quantity;
	Out.Quality = Quality;
	return Out;
}

// The zone writing the player's bag.
void Write(FVandrelHudTestGame& Game, int32 Slots, std::vector<FVandrelBagStack> Stacks, int64 Copper = 500)
{
	FVandrelBagSnapshot Bag;
	Bag.Slots = Slots;
	for (FVandrelBagStack& One : Stacks)
	{
		Bag.Stacks.Add(One);
	}
	Bag.Copper = Copper;
	Bag.bCopperKnown = true;
	AVandrelPlayerState* State = Game.Controller->GetPlayerState<AVandrelPlayerState>();
	ASSERT_NE(State, nullptr);
	State->SetBag(Bag);
}

UTextBlock* Text(UVandrelBagWidget* Bag, const TCHAR* Name)
{
	return Bag->WidgetTree->FindWidget<UTextBlock>(FName(Name));
}

std::string Shown(UVandrelBagWidget* Bag, const TCHAR* Name)
{
	UTextBlock* Block = Text(Bag, Name);
	return Block != nullptr && Block->GetVisibility() != ESlateVisibility::Collapsed ? Str(Block->GetText())
	                                                                                 : "<collapsed>";
}

UVerticalBox* Grid(UVandrelBagWidget* Bag)
{
	return Bag->WidgetTree->FindWidget<UVerticalBox>(FName(TEXT("StackList")));
}

// The cells of each row: their text blocks' texts joined by "/", and the
// button's plain tooltip after "#"; "." for an empty cell.
std::vector<std::vector<std::string>> Cells(UVandrelBagWidget* Bag)
{
	std::vector<std::vector<std::string>> Rows;
	UVerticalBox* List = Grid(Bag);
	for (int32 Row = 0; List != nullptr && Row < List->GetChildrenCount(); ++Row)
	{
		std::vector<std::string> Line;
		UHorizontalBox* Box = Cast<UHorizontalBox>(List->GetChildAt(Row));
		for (int32 Column = 0; Box != nullptr && Column < Box->GetChildrenCount(); ++Column)
		{
			UWidget* Cell = Box->GetChildAt(Column);
			if (!Cell->IsA(UButton::StaticClass()))
			{
				Line.push_back(".");
				continue;
			}
			std::string Words;
			std::vector<UWidget*> Open = {Cell};
			while (!Open.empty())
			{
				UWidget* Next = Open.back();
				Open.pop_back();
				if (UTextBlock* Block = Cast<UTextBlock>(Next))
				{
					Words = Words.empty() ? Str(Block->GetText()) : Str(Block->GetText()) + "/" + Words;
				}
				if (UPanelWidget* Panel = Cast<UPanelWidget>(Next))
				{
					for (int32 Child = 0; Child < Panel->GetChildrenCount(); ++Child)
					{
						Open.push_back(Panel->GetChildAt(Child));
					}
				}
			}
			const std::string Tip = Str(Cell->ToolTipText);
			Line.push_back(Tip.empty() ? Words : Words + "#" + Tip);
		}
		Rows.push_back(Line);
	}
	return Rows;
}

// The middle of the drawn cell of Slot, in viewport pixels.
FVector2D CellMiddle(UVandrelBagWidget* Bag, int32 Slot)
{
	UHorizontalBox* Row = Cast<UHorizontalBox>(Grid(Bag)->GetChildAt(Slot / 7));
	const FGeometry& Geometry = Row->GetChildAt(Slot % 7)->GetCachedGeometry();
	return Geometry.GetAbsolutePosition() + Geometry.GetAbsoluteSize() * 0.5;
}

std::string Name(UVandrelBagWidget* Bag)
{
	return Str(Bag->GetName());
}
} // namespace

TEST(VandrelBagWindow, TheGridFollowsTheZonesBagAndTheContentVersion)
{
	FVandrelHudTestGame Game; // a content client with no bundle yet
	UVandrelBagWidget* Bag =
	    UVandrelBagWidget::OpenBag(Game.Controller, false, EVandrelBagPreviewState::Unread);
	ASSERT_NE(Bag, nullptr);
	EXPECT_TRUE(Bag->IsInViewport());
	EXPECT_EQ(Shown(Bag, TEXT("BagEmptyText")), "The zone has not read your bag yet.");
	EXPECT_EQ(Shown(Bag, TEXT("BagCount")), "<collapsed>");
	EXPECT_EQ(Shown(Bag, TEXT("BagPurse")), "<collapsed>");
	EXPECT_EQ(Shown(Bag, TEXT("StatusText")), "As the zone last read it.");
	EXPECT_EQ(Grid(Bag)->GetChildrenCount(), 0);
	EXPECT_EQ(Game.CountUILines("Log: " + Name(Bag) +
	                            ": bag unread (version 0, 0 slot(s)); no grid drawn over 0 stack(s)"),
	          1);

	// Two stacks in forty slots, before any bundle: every stack is "?" with
	// its id as the cell's tooltip, counts and numerals as usual.
	Write(Game, 40, {Stack("wpn_cinder_blade", 0, 1, 2), Stack("mat_reed_fibre", 12, 37)});
	EXPECT_EQ(Shown(Bag, TEXT("BagCount")), "2 of 40 slots");
	EXPECT_EQ(Shown(Bag, TEXT("BagPurse")), "Purse: 500 copper");
	EXPECT_EQ(Shown(Bag, TEXT("BagEmptyText")), "<collapsed>");
	std::vector<std::vector<std::string>> Drawn = Cells(Bag);
	ASSERT_EQ(Drawn.size(), 6u);
	EXPECT_EQ(Drawn[5].size(), 5u);
	EXPECT_EQ(Drawn[0][0], "?/II#wpn_cinder_blade");
	EXPECT_EQ(Drawn[1][5], "?/37#mat_reed_fibre");
	EXPECT_EQ(Drawn[0][1], ".");
	EXPECT_EQ(Bag->GetRowHandles().Num(), 2);
	EXPECT_EQ(
	    Game.CountUILines("Log: " + Name(Bag) +
	                      ": bag drew a grid of 6 row(s) x 7 for 40 slot(s), version 1: 2 stack(s) -- 0 "
	                      "with a picture, 2 with initials, 0 framed in a tier's colour, 1 with a quality "
	                      "numeral -- and 38 empty cell(s)"),
	    1);

	// The bundle arrives: the same bag now draws named, framed, pictured cells.
	VandrelContent::ParseBundle(*Game.Content, FString(std::string_view(HudBundle({}))));
	EXPECT_EQ(Game.CountUILines("Log: " + Name(Bag) + ": content version 89 arrived; redrawing the bag"), 1);
	Drawn = Cells(Bag);
	ASSERT_EQ(Drawn.size(), 6u);
	EXPECT_EQ(Drawn[0][0], "II"); // a picture, no initials, no tooltip
	EXPECT_EQ(Drawn[1][5], "37");
	EXPECT_EQ(
	    Game.CountUILines("Log: " + Name(Bag) +
	                      ": bag drew a grid of 6 row(s) x 7 for 40 slot(s), version 1: 2 stack(s) -- 2 "
	                      "with a picture, 0 with initials, 1 framed in a tier's colour, 1 with a quality "
	                      "numeral -- and 38 empty cell(s)"),
	    1);
	Bag->CloseBag();
}

// On a zone the I key can open the bag before the player state replicates:
// the first tick that finds the state draws its bag and follows later writes.
TEST(VandrelBagWindow, ABagOpenedBeforeThePlayerStateArrivesFollowsItFromItsFirstTick)
{
	FVandrelHudTestGame Game;
	APlayerState* Arriving = Game.Controller->PlayerState;
	Write(Game, 16, {Stack("mat_reed_fibre", 0, 4)});
	Game.Controller->PlayerState = nullptr;
	UVandrelBagWidget* Bag =
	    UVandrelBagWidget::OpenBag(Game.Controller, false, EVandrelBagPreviewState::Unread);
	ASSERT_NE(Bag, nullptr);
	Game.Frame(2);
	EXPECT_EQ(Shown(Bag, TEXT("BagEmptyText")), "The zone has not read your bag yet.");
	EXPECT_EQ(Game.CountUILines("Log: " + Name(Bag) +
	                            ": the player state has not arrived yet; its bag is followed once it does"),
	          1);

	Game.Controller->PlayerState = Arriving;
	Game.Frame(2);
	EXPECT_EQ(Shown(Bag, TEXT("BagCount")), "1 of 16 slots");
	const std::vector<std::vector<std::string>> Drawn = Cells(Bag);
	ASSERT_FALSE(Drawn.empty());
	EXPECT_EQ(Drawn[0][0], "?/4#mat_reed_fibre");
	Write(Game, 16, {Stack("mat_reed_fibre", 0, 4), Stack("mat_marsh_hide", 1, 2)});
	EXPECT_EQ(Shown(Bag, TEXT("BagCount")), "2 of 16 slots");
	EXPECT_EQ(Game.CountUILines("Log: " + Name(Bag) + ": the player state arrived; its bag is followed"), 1);
	Bag->CloseBag();
}

TEST(VandrelBagWindow, StacksPastTheLastSlotGrowTheGridAndFarOnesAreLeftOut)
{
	FVandrelHudTestGame Game({}, {{"unused_row", "1"}});
	UVandrelBagWidget* Bag =
	    UVandrelBagWidget::OpenBag(Game.Controller, false, EVandrelBagPreviewState::Unread);
	ASSERT_NE(Bag, nullptr);
	const std::string Prefix = "Log: " + Name(Bag) + ": bag drew a grid of ";

	Write(Game, 40, {Stack("mat_marsh_hide", 45, 3)});
	std::vector<std::vector<std::string>> Drawn = Cells(Bag);
	ASSERT_EQ(Drawn.size(), 7u);
	EXPECT_EQ(Drawn[5].size(), 7u); // cells 40 and 41 past the slots, empty
	EXPECT_EQ(Drawn[6], (std::vector<std::string>{".", ".", ".", "MH/3"}));
	EXPECT_EQ(Game.CountUILines(Prefix +
	                            "7 row(s) x 7 for 40 slot(s), version 1: 1 stack(s) -- 0 with a picture, 1 "
	                            "with initials, 0 framed in a tier's colour, 0 with a quality numeral -- and "
	                            "45 empty cell(s); 1 stack(s) past the last slot"),
	          1);

	// One far past the end: at most 1,024 cells, the stack left out and counted.
	Write(Game, 40, {Stack("mat_marsh_hide", 2000000000), Stack("mat_reed_fibre", 3, 2)});
	Drawn = Cells(Bag);
	ASSERT_EQ(Drawn.size(), 147u);
	EXPECT_EQ(Drawn.back().size(), 2u);
	EXPECT_EQ(Bag->GetRowHandles().Num(), 1);
	EXPECT_EQ(
	    Game.CountUILines("Warning: " + Name(Bag) +
	                      ": the bag asks for 2000000001 cell(s); drawing the first 1024 and leaving out 1 "
	                      "stack(s) beyond them"),
	    1);

	// Negative and repeated slots, as the inventory reader may let through:
	// the negative one draws nowhere, the later of a pair is drawn.
	Write(Game, 40,
	      {Stack("mat_marsh_hide", -1), Stack("mat_reed_fibre", 2, 5), Stack("mat_marsh_hide", 2, 9)});
	EXPECT_EQ(Shown(Bag, TEXT("BagCount")), "3 of 40 slots");
	Drawn = Cells(Bag);
	ASSERT_EQ(Drawn.size(), 6u);
	EXPECT_EQ(Drawn[0][2], "MH/9");
	EXPECT_EQ(Bag->GetRowHandles().Num(), 1);
	Bag->CloseBag();
}

TEST(VandrelBagWindow, EscapeClosesAStandaloneBagAndGivesBackTheControllersInput)
{
	enum class EHad
	{
		CursorMode,
		Cursor,
		Game
	};
	for (const EHad Had : {EHad::CursorMode, EHad::Cursor, EHad::Game})
	{
		SCOPED_TRACE(static_cast<int>(Had));
		FVandrelHudTestGame Game;
		if (Had == EHad::CursorMode)
		{
			Game.Controller->EnterCursorMode();
		}
		else
		{
			Game.Controller->ClearCursorModeFlag();
			Game.Controller->SetInputMode(FInputModeGameOnly());
			Game.Controller->bShowMouseCursor = Had == EHad::Cursor;
		}
		UVandrelBagWidget* Bag =
		    UVandrelBagWidget::OpenBag(Game.Controller, false, EVandrelBagPreviewState::Unread);
		ASSERT_NE(Bag, nullptr);
		EXPECT_EQ(Bag->WidgetTree->FindWidget<UButton>(FName(TEXT("CloseButton")))->GetVisibility(),
		          ESlateVisibility::Visible);
		EXPECT_TRUE(Game.Controller->GetInputMode().bUIInput);
		Game.Frame();
		Game.Press(EKeys::Escape);
		EXPECT_FALSE(Bag->IsInViewport());
		EXPECT_EQ(Game.CountUILines("Log: " + Name(Bag) + ": bag panel closed"), 1);
		const FInputModeState& Mode = Game.Controller->GetInputMode();
		switch (Had)
		{
		case EHad::CursorMode:
			EXPECT_TRUE(Game.Controller->IsInCursorMode());
			EXPECT_TRUE(Mode.bGameInput && Mode.bUIInput);
			EXPECT_TRUE(Game.Controller->bShowMouseCursor);
			break;
		case EHad::Cursor:
			EXPECT_FALSE(Mode.bGameInput);
			EXPECT_TRUE(Mode.bUIInput);
			EXPECT_TRUE(Game.Controller->bShowMouseCursor);
			break;
		case EHad::Game:
			EXPECT_TRUE(Mode.bGameInput);
			EXPECT_FALSE(Mode.bUIInput);
			EXPECT_FALSE(Game.Controller->bShowMouseCursor);
			break;
		}
	}
}

TEST(VandrelBagWindow, AHostedBagHasNoCloseButtonAndLetsEscapeThrough)
{
	FVandrelHudTestGame Game;
	UClass* Class = StaticLoadClass(UVandrelBagWidget::StaticClass(), nullptr,
	                                TEXT("/Game/UI/WBP_VandrelBag.WBP_VandrelBag_C"));
	ASSERT_NE(Class, nullptr);
	UVandrelBagWidget* Bag = CreateWidget<UVandrelBagWidget>(Game.Controller, Class);
	ASSERT_NE(Bag, nullptr);
	Bag->AddToViewport(900);
	EXPECT_EQ(Bag->WidgetTree->FindWidget<UButton>(FName(TEXT("CloseButton")))->GetVisibility(),
	          ESlateVisibility::Collapsed);
	// The scale is the viewport's, whatever the configured curve makes of its size.
	const std::string Ready = Str(
	    FString::Printf(TEXT(": bag screen ready, version 0, 0 stack(s) in 0 slot(s), 0 row(s) drawn, scale "
	                         "%.3f, hosted"),
	                    UWidgetLayoutLibrary::GetViewportScale(Bag)));
	EXPECT_EQ(Game.CountUILines("Log: " + Name(Bag) + Ready), 1) << Game.UILines().back();
	Bag->SetKeyboardFocus();
	Game.Frame();
	Game.Press(EKeys::Escape);
	Bag->CloseBag();
	EXPECT_TRUE(Bag->IsInViewport());
	EXPECT_EQ(Game.CountUILines("Log: " + Name(Bag) + ": bag panel closed"), 0);
	Bag->RemoveFromParent();
}

// Rests and right-clicks through the viewport, on the test's clock: the card
// opens once after a quarter second's rest, leaving or a redraw closes it; a
// right-click wears what can be worn and sends nothing for the rest.
TEST(VandrelBagWindow, ARestingPointerOpensTheCardAndARightClickWears)
{
	FVandrelHudTestGame Game;
	// The sample blade without its bind rule, so it is worn at once.
	FString Bundle(std::string_view(HudBundle({})));
	const FString BindsWhenWorn(TEXT("\"binding\": \"on_equip\""));
	const int32 Bind = Bundle.Find(BindsWhenWorn);
	ASSERT_GE(Bind, 0);
	Bundle = Bundle.Left(Bind) + TEXT("\"binding\": \"none\"") + Bundle.Mid(Bind + BindsWhenWorn.Len());
	VandrelContent::ParseBundle(*Game.Content, Bundle);
	Game.Content->ParseCreationCatalogue(
	    TEXT(R"({"version":3,"peoples":[{"id":"savfolk","name":"Reedfolk"}],"callings":[)"
	         R"({"id":"vaktare","name":"Warden"}]})"));
	UVandrelBagWidget* Bag =
	    UVandrelBagWidget::OpenBag(Game.Controller, false, EVandrelBagPreviewState::Unread);
	ASSERT_NE(Bag, nullptr);
	FVandrelBagStack BoundChest = Stack("deep_chest", 1);
	BoundChest.bBoundToMe = true;
	Write(Game, 40,
	      {Stack("wpn_cinder_blade", 0, 1, 2), BoundChest, Stack("deep_chest", 2),
	       Stack("mat_reed_fibre", 3, 5), Stack("itm_not_in_this_bundle", 4)});
	Game.Frame(2);
	FSlateApplication& App = Game.App();
	const auto Point = [&](const FVector2D& At)
	{
		App.SetCursorPos(At);
		App.ProcessMouseMoveEvent(App.MakePointerEvent(At));
	};
	const auto RightClick = [&](const FVector2D& At, const FKey& Button = EKeys::RightMouseButton)
	{
		const bool bHandled = App.ProcessMouseButtonDownEvent(App.MakePointerEvent(At, Button));
		App.ProcessMouseButtonUpEvent(App.MakePointerEvent(At, Button));
		return bHandled;
	};
	const std::string Open0 = "Log: " + Name(Bag) + ": tooltip open for slot 1 (wpn_cinder_blade, rare)";
	const auto Opened = [&](const std::string& Start)
	{
		int32 Count = 0;
		for (const std::string& Line : Game.UILines())
		{
			Count += Line.rfind(Start, 0) == 0 ? 1 : 0;
		}
		return Count;
	};

	const FVector2D Blade = CellMiddle(Bag, 0);
	Point(Blade);
	Game.Driver.StepFrames(3, 0.0625f); // 0.1875 s of rest
	EXPECT_EQ(Opened(Open0), 0);
	EXPECT_TRUE(Bag->GetTooltip() == nullptr || !Bag->GetTooltip()->IsVisible());
	Game.Driver.StepFrames(1, 0.0625f); // 0.25 s
	EXPECT_EQ(Opened(Open0), 1) << Game.UILines().back();
	ASSERT_NE(Bag->GetTooltip(), nullptr);
	EXPECT_TRUE(Bag->GetTooltip()->IsInViewport());
	EXPECT_EQ(Bag->GetTooltip()->GetVisibility(), ESlateVisibility::HitTestInvisible);
	EXPECT_EQ(Bag->GetTooltipSlot(), 0);
	Game.Driver.StepFrames(8, 0.0625f);
	EXPECT_EQ(Opened(Open0), 1); // once while the pointer rests

	// Moving to another stack closes the first card and opens the second a
	// quarter second after entering it.
	const FVector2D Chest = CellMiddle(Bag, 2);
	Point(Chest);
	EXPECT_EQ(Bag->GetTooltip()->GetVisibility(), ESlateVisibility::Collapsed);
	EXPECT_EQ(Bag->GetTooltipSlot(), -1);
	Game.Driver.StepFrames(3, 0.0625f);
	EXPECT_EQ(Opened("Log: " + Name(Bag) + ": tooltip open for slot 3 (deep_chest, uncommon)"), 0);
	Game.Driver.StepFrames(1, 0.0625f);
	EXPECT_EQ(Opened("Log: " + Name(Bag) + ": tooltip open for slot 3 (deep_chest, uncommon)"), 1);
	// Its callings in the catalogue's words, not the ids'.
	const auto CardText = [&](const TCHAR* Part)
	{
		const UTextBlock* Text = Bag->GetTooltip()->WidgetTree->FindWidget<UTextBlock>(FName(Part));
		return Text != nullptr ? Str(Text->GetText().ToString()) : std::string("(none)");
	};
	EXPECT_EQ(CardText(TEXT("TooltipCallingsText")) + CardText(TEXT("TooltipCallingsWrongText")),
	          "Callings: Warden");

	// An unbound copy of an item that binds when worn asks first: CANCEL,
	// Escape and a new bag version send nothing, only OKAY sends.
	const auto Card = [&]() -> UVandrelConfirmWidget*
	{
		TArray<UUserWidget*> Found;
		UWidgetBlueprintLibrary::GetAllWidgetsOfClass(Game.World, Found, UVandrelConfirmWidget::StaticClass(),
		                                              true);
		return Found.Num() == 1 ? Cast<UVandrelConfirmWidget>(Found[0]) : nullptr;
	};
	const auto Words = [&](UVandrelConfirmWidget* Up, const TCHAR* Part)
	{ return Str(Up->WidgetTree->FindWidget<UTextBlock>(FName(Part))->GetText()); };
	FVandrelRarity Uncommon;
	ASSERT_TRUE(Game.Content->FindRarity(FName("uncommon"), Uncommon));
	for (const char* Answer : {"CANCEL", "Escape", "the bag changed under it"})
	{
		SCOPED_TRACE(Answer);
		EXPECT_TRUE(RightClick(Chest));
		UVandrelConfirmWidget* Up = Card();
		ASSERT_NE(Up, nullptr);
		EXPECT_EQ(Words(Up, TEXT("ConfirmLead")), "Equipping");
		EXPECT_EQ(Words(Up, TEXT("ConfirmName")), "Deepwater cuirass");
		EXPECT_EQ(Up->WidgetTree->FindWidget<UTextBlock>(FName(TEXT("ConfirmName")))
		              ->GetColorAndOpacity()
		              .GetSpecifiedColor(),
		          Uncommon.Colour);
		EXPECT_EQ(Words(Up, TEXT("ConfirmTail")), "will bind it to you.");
		if (std::string(Answer) == "CANCEL")
		{
			Up->HandleCancel();
		}
		else if (std::string(Answer) == "Escape")
		{
			Game.Press(EKeys::Escape);
		}
		else
		{
			Write(Game, 40,
			      {Stack("wpn_cinder_blade", 0, 1, 2), BoundChest, Stack("deep_chest", 2),
			       Stack("mat_reed_fibre", 3, 5), Stack("itm_not_in_this_bundle", 4)});
			Game.Frame(2);
			Point(Chest + FVector2D(1, 0));
		}
		EXPECT_EQ(Game.CountUILines(std::string("Log: confirm: closed without sending (") + Answer + ")"), 1);
		EXPECT_EQ(Card(), nullptr);
		EXPECT_TRUE(Bag->IsInViewport());
		EXPECT_TRUE(Game.Mode->WearRequests.empty());
	}
	// A second question replaces the first, whose wear is never sent; Enter
	// answers OKAY.
	EXPECT_TRUE(RightClick(Chest));
	int32 Sent = 0;
	ASSERT_NE(UVandrelConfirmWidget::Present(Game.Controller, FText::FromString(TEXT("Other")), {},
	                                         [&Sent] { ++Sent; }),
	          nullptr);
	EXPECT_EQ(Game.CountUILines("Log: confirm: closed without sending (a second confirm replaced it)"), 1);
	Game.Press(EKeys::Enter);
	EXPECT_EQ(Sent, 1);
	EXPECT_TRUE(Game.Mode->WearRequests.empty());
	// OKAY sends once, however often pressed.
	EXPECT_TRUE(RightClick(Chest));
	UVandrelConfirmWidget* Up = Card();
	ASSERT_NE(Up, nullptr);
	Up->HandleOkay();
	Up->HandleOkay();
	EXPECT_EQ(Card(), nullptr);
	EXPECT_EQ(Game.CountUILines("Log: confirm: OKAY, the press is sent"), 2);
	EXPECT_EQ(Game.Mode->WearRequests, (std::vector<std::string>{"copy-2 -1"}));
	Game.Mode->WearRequests.clear();

	// A left click does nothing; a right-click on the blade wears it.
	Point(Blade);
	Game.Driver.StepFrames(4, 0.0625f);
	EXPECT_EQ(Bag->GetTooltipSlot(), 0);
	RightClick(Blade, EKeys::LeftMouseButton);
	EXPECT_TRUE(Game.Mode->WearRequests.empty());
	EXPECT_TRUE(RightClick(Blade));
	EXPECT_EQ(Game.Mode->WearRequests, (std::vector<std::string>{"copy-0 -1"}));
	EXPECT_EQ(Bag->GetTooltipSlot(), -1);
	EXPECT_EQ(Bag->GetTooltip()->GetVisibility(), ESlateVisibility::Collapsed);
	EXPECT_EQ(Game.CountUILines("Log: " + Name(Bag) + ": right-click wears copy-0 (wpn_cinder_blade)"), 1);

	// A bound copy of a bind-on-wear item goes at once; a material and an
	// unknown item are swallowed and send nothing, as does an empty cell.
	Point(CellMiddle(Bag, 1));
	EXPECT_TRUE(RightClick(CellMiddle(Bag, 1)));
	Point(CellMiddle(Bag, 3));
	EXPECT_TRUE(RightClick(CellMiddle(Bag, 3)));
	Point(CellMiddle(Bag, 4));
	EXPECT_TRUE(RightClick(CellMiddle(Bag, 4)));
	Point(CellMiddle(Bag, 5));
	RightClick(CellMiddle(Bag, 5));
	EXPECT_EQ(Game.Mode->WearRequests, (std::vector<std::string>{"copy-0 -1", "copy-1 -1"}));

	// A redraw closes the card and forgets the hover.
	Point(Blade);
	Game.Driver.StepFrames(4, 0.0625f);
	EXPECT_EQ(Bag->GetTooltipSlot(), 0);
	Write(Game, 40, {Stack("wpn_cinder_blade", 0, 1, 2)});
	EXPECT_EQ(Bag->GetTooltipSlot(), -1);
	EXPECT_EQ(Bag->GetTooltip()->GetVisibility(), ESlateVisibility::Collapsed);
	Game.Driver.StepFrames(8, 0.0625f);
	EXPECT_EQ(Bag->GetTooltipSlot(), -1);

	// At exit the controller's objects go newest first: the card, then the
	// bag still open. The bag forgets the card the moment it goes, and its own
	// destruction at the test game's end (the exit's order) does not reach it.
	Point(Blade);
	Game.Driver.StepFrames(4, 0.0625f);
	ASSERT_NE(Bag->GetTooltip(), nullptr);
	Bag->GetTooltip()->ConditionalBeginDestroy();
	EXPECT_EQ(Bag->GetTooltip(), nullptr);
	Game.Driver.StepFrames(2, 0.0625f);
	EXPECT_TRUE(Bag->IsInViewport());
}
