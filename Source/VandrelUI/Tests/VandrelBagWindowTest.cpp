// The bag window through OpenBag over the game's controller and player state:
// unread until the zone writes a bag, then a grid of seven columns from the
// replicated bag, its count and purse lines and its summary line; a content
// version arriving later names, frames and pictures the cells; a stack past
// the last slot grows the grid, one far past it is left out with a Warning;
// Escape closes a standalone bag and gives back the input the controller had,
// and a hosted bag keeps no close button and lets Escape through.

#include "Blueprint/WidgetTree.h"
#include "Components/Button.h"
#include "Components/HorizontalBox.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "VandrelBagSnapshot.h"
#include "VandrelBagWidget.h"
#include "VandrelContentClient.h"
#include "VandrelHudTestGame.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerState.h"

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
	EXPECT_EQ(
	    Game.CountUILines("Log: " + Name(Bag) +
	                      ": bag screen ready, version 0, 0 stack(s) in 0 slot(s), 0 row(s) drawn, scale "
	                      "1.000, hosted"),
	    1);
	Bag->SetKeyboardFocus();
	Game.Frame();
	Game.Press(EKeys::Escape);
	Bag->CloseBag();
	EXPECT_TRUE(Bag->IsInViewport());
	EXPECT_EQ(Game.CountUILines("Log: " + Name(Bag) + ": bag panel closed"), 0);
	Bag->RemoveFromParent();
}
