// The character pane through OpenPane over the game's controller, player
// state and character, with the bundle's sixteen slot rows and the
// catalogue's six callings: the cells follow the zone's equipment snapshot
// (labels, tints, numerals, "?", rings, items in no cell, the unread
// sentence), a right-click through the viewport takes a worn item off by one
// server call and marks it pending until its answer or a new snapshot, the
// cards open after a quarter second's rest on the world's clock beside what
// was hovered, the stat rows follow the pawn's stats and colour a change for
// two seconds, and a preview stage binds and sends nothing.

#include "Blueprint/WidgetBlueprintLibrary.h"
#include "Blueprint/WidgetLayoutLibrary.h"
#include "Blueprint/WidgetTree.h"
#include "Components/Border.h"
#include "Components/Button.h"
#include "Components/HorizontalBox.h"
#include "Components/Image.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Framework/Application/SlateApplication.h"
#include "ImageUtils.h"
#include "Misc/CommandLine.h"
#include "Rendering/SlateImage.h"
#include "UnrealClient.h"
#include "VandrelCharacter.h"
#include "VandrelCharacterWidget.h"
#include "VandrelConfirmWidget.h"
#include "VandrelContentClient.h"
#include "VandrelEquipResult.h"
#include "VandrelEquipmentSnapshot.h"
#include "VandrelHudTestGame.h"
#include "VandrelHudWidget.h"
#include "VandrelItemTooltipWidget.h"
#include "VandrelPaneHandle.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerState.h"
#include "VandrelPopupPlacement.h"
#include "VandrelRarity.h"
#include "VandrelStatTooltipWidget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
namespace fs = std::filesystem;

std::string Words(const FText& Text)
{
	return Text.ToString().ToUtf8();
}

// The sample bundle with the shipped sixteen slot rows in place of its four.
FString SixteenSlotBundle()
{
	std::string Text = HudBundle({});
	const std::string Mark = "\"item_slots\": [";
	const size_t Start = Text.find(Mark);
	const size_t End = Text.find(']', Start);
	const std::string Rows = R"({"id": "head", "name": "Head", "capacity": 1, "sort_order": 1},)"
	                         R"({"id": "neck", "name": "Neck", "capacity": 1, "sort_order": 2},)"
	                         R"({"id": "shoulders", "name": "Shoulders", "capacity": 1, "sort_order": 3},)"
	                         R"({"id": "back", "name": "Back", "capacity": 1, "sort_order": 4},)"
	                         R"({"id": "chest", "name": "Chest", "capacity": 1, "sort_order": 5},)"
	                         R"({"id": "shirt", "name": "Shirt", "capacity": 1, "sort_order": 6},)"
	                         R"({"id": "tabard", "name": "Tabard", "capacity": 1, "sort_order": 7},)"
	                         R"({"id": "wrist", "name": "Wrist", "capacity": 1, "sort_order": 8},)"
	                         R"({"id": "hands", "name": "Hands", "capacity": 1, "sort_order": 9},)"
	                         R"({"id": "waist", "name": "Waist", "capacity": 1, "sort_order": 10},)"
	                         R"({"id": "legs", "name": "Legs", "capacity": 1, "sort_order": 11},)"
	                         R"({"id": "feet", "name": "Feet", "capacity": 1, "sort_order": 12},)"
	                         R"({"id": "ring", "name": "Ring", "capacity": 2, "sort_order": 13},)"
	                         R"({"id": "trinket", "name": "Trinket", "capacity": 2, "sort_order": 14},)"
	                         R"({"id": "main_hand", "name": "Main hand", "capacity": 1, "sort_order": 15},)"
	                         R"({"id": "off_hand", "name": "Off hand", "capacity": 1, "sort_order": 16})";
	Text = Text.substr(0, Start + Mark.size()) + Rows + Text.substr(End);
	return FString(std::string_view(Text));
}

// The catalogue's people and its six callings, in its order.
const char* const SixCallings = R"({"version":1,"peoples":[{"id":"savfolk","name":"Reedfolk"}],"callings":[)"
                                R"({"id":"vaktare","name":"Warden","resource":"stamina"},)"
                                R"({"id":"stigfinnare","name":"Pathfinder","resource":"focus"},)"
                                R"({"id":"savsangare","name":"Reedsinger","resource":"weave"},)"
                                R"({"id":"askbarare","name":"Ashbearer","resource":"weave"},)"
                                R"({"id":"bindare","name":"Binder","resource":"weave"},)"
                                R"({"id":"kronikor","name":"Chronicler","resource":"focus"}]})";

struct FPaneGame
{
	explicit FPaneGame(const char* Catalogue = SixCallings)
	{
		VandrelContent::ParseBundle(*Game.Content, SixteenSlotBundle());
		// Held before the pane opens, so it never asks the service for one.
		Game.Content->ParseCreationCatalogue(FString(Catalogue));
		State = Game.Controller->GetPlayerState<AVandrelPlayerState>();
		State->SetCharacterLevel(8);
		State->SetPeople(FName("savfolk"));
		State->SetCalling(FName("stigfinnare"));
	}

	FVandrelWornItem Worn(const char* Instance, const char* Item, const char* Slot, int32 Position = 0,
	                      int32 Quality = 1) const
	{
		FVandrelWornItem Out;
		Out.InstanceId = FString(Instance);
		Out.ItemId = FName(Item);
		Out.SlotId = FName(Slot);
		Out.SlotPosition = Position;
		Out.Quality = Quality;
		return Out;
	}

	void Wear(std::vector<FVandrelWornItem> Items, int32 Version, int32 Tenths = 15)
	{
		FVandrelEquipmentSnapshot Snapshot;
		for (FVandrelWornItem& One : Items)
		{
			Snapshot.Worn.Add(One);
		}
		Snapshot.Version = Version;
		Snapshot.ItemLevelTenths = Tenths;
		State->SetEquipment(Snapshot);
	}

	FVandrelHudTestGame Game;
	AVandrelPlayerState* State = nullptr;
};

UTextBlock* Block(const UUserWidget* Widget, const TCHAR* Name)
{
	return Widget->WidgetTree->FindWidget<UTextBlock>(FName(Name));
}

std::string Shown(const UUserWidget* Widget, const TCHAR* Name)
{
	const UTextBlock* Found = Block(Widget, Name);
	return Found != nullptr && Found->GetVisibility() != ESlateVisibility::Collapsed ? Words(Found->GetText())
	                                                                                 : "<collapsed>";
}

// Every text block under Root, in tree order, joined by "/".
std::string TextsUnder(UWidget* Root)
{
	std::string Out;
	std::vector<UWidget*> Open = {Root};
	while (!Open.empty())
	{
		UWidget* Next = Open.back();
		Open.pop_back();
		if (const UTextBlock* Text = Cast<UTextBlock>(Next))
		{
			Out += (Out.empty() ? "" : "/") + Words(Text->GetText());
		}
		if (const UPanelWidget* Panel = Cast<UPanelWidget>(Next))
		{
			for (int32 Child = Panel->GetChildrenCount() - 1; Child >= 0; --Child)
			{
				Open.push_back(Panel->GetChildAt(Child));
			}
		}
	}
	return Out;
}

// The frame of a worn cell: the border that holds the ground, or null.
const UBorder* FrameOf(UWidget* Cell)
{
	std::vector<UWidget*> Open = {Cell};
	while (!Open.empty())
	{
		UWidget* Next = Open.back();
		Open.pop_back();
		if (const UBorder* Border = Cast<UBorder>(Next))
		{
			if (Border->GetContent() != nullptr && Border->GetContent()->IsA(UBorder::StaticClass()))
			{
				return Border;
			}
		}
		if (const UPanelWidget* Panel = Cast<UPanelWidget>(Next))
		{
			for (int32 Child = 0; Child < Panel->GetChildrenCount(); ++Child)
			{
				Open.push_back(Panel->GetChildAt(Child));
			}
		}
	}
	return nullptr;
}

// The layers of a cell's outer overlay (1 empty or worn, 2 with the pending mark).
int32 Layers(UButton* Cell)
{
	const USizeBox* Box = Cast<USizeBox>(Cell->GetContent());
	const UPanelWidget* Outer = Box != nullptr ? Cast<UPanelWidget>(Box->GetContent()) : nullptr;
	return Outer != nullptr ? Outer->GetChildrenCount() : -1;
}

FVector2D Middle(const UWidget* Widget)
{
	const FGeometry& Geometry = Widget->GetCachedGeometry();
	return Geometry.GetAbsolutePosition() + Geometry.GetAbsoluteSize() * 0.5;
}

std::string Name(const UUserWidget* Pane)
{
	return Str(Pane->GetName());
}

// The stat rows of a list, "word figure" each.
std::vector<std::string> RowsOf(const UUserWidget* Pane, const TCHAR* List)
{
	std::vector<std::string> Out;
	const UVerticalBox* Box = Pane->WidgetTree->FindWidget<UVerticalBox>(FName(List));
	for (int32 Row = 0; Box != nullptr && Row < Box->GetChildrenCount(); ++Row)
	{
		std::string Texts = TextsUnder(Box->GetChildAt(Row));
		std::replace(Texts.begin(), Texts.end(), '/', ' ');
		Out.push_back(Texts);
	}
	return Out;
}

// The colour of row Row's figure (the word with Word) in List.
FLinearColor InkOf(const UUserWidget* Pane, const TCHAR* List, int32 Row, bool bWord)
{
	const UVerticalBox* Box = Pane->WidgetTree->FindWidget<UVerticalBox>(FName(List));
	std::vector<UWidget*> Open = {Box->GetChildAt(Row)};
	std::vector<const UTextBlock*> Found;
	while (!Open.empty())
	{
		UWidget* Next = Open.back();
		Open.pop_back();
		if (const UTextBlock* Text = Cast<UTextBlock>(Next))
		{
			Found.push_back(Text);
		}
		if (const UPanelWidget* Panel = Cast<UPanelWidget>(Next))
		{
			for (int32 Child = Panel->GetChildrenCount() - 1; Child >= 0; --Child)
			{
				Open.push_back(Panel->GetChildAt(Child));
			}
		}
	}
	EXPECT_EQ(Found.size(), 2u);
	return Found[bWord ? 0 : 1]->GetColorAndOpacity().GetSpecifiedColor();
}

FLinearColor TemplateInk(const UUserWidget* Pane, const TCHAR* Template)
{
	return Block(Pane, Template)->GetColorAndOpacity().GetSpecifiedColor();
}
} // namespace

TEST(VandrelCharacterPane, TheCellsFollowTheZonesEquipmentSnapshot)
{
	FPaneGame Pane;
	FVandrelHudTestGame& Game = Pane.Game;
	UVandrelCharacterWidget* Window =
	    UVandrelCharacterWidget::OpenPane(Game.Controller, EVandrelPanePreview::None);
	ASSERT_NE(Window, nullptr);
	EXPECT_TRUE(Window->IsInViewport());
	EXPECT_EQ(Window->GetViewportZOrder(), 880);
	EXPECT_EQ(Game.CountUILines("Log: character pane opened for " + Str(Game.Controller->GetName())), 1);
	EXPECT_TRUE(Game.Controller->GetInputMode().bGameInput && Game.Controller->GetInputMode().bUIInput);
	EXPECT_TRUE(Game.Controller->bShowMouseCursor);
	EXPECT_EQ(Shown(Window, TEXT("CharacterLine")), "Level 8 Reedfolk Pathfinder");
	EXPECT_EQ(Shown(Window, TEXT("DollStandInCallingName")), "Pathfinder");
	EXPECT_EQ(Shown(Window, TEXT("EquipmentUnreadText")), "The zone has not read your equipment yet.");
	// The doll's pictures: the people's and the calling's art at its size, the
	// engine's scale taken out; a calling without art collapses its picture.
	const UImage* PeopleArt = Window->WidgetTree->FindWidget<UImage>(FName(TEXT("DollStandInPeople")));
	const UImage* CallingArt = Window->WidgetTree->FindWidget<UImage>(FName(TEXT("DollStandInCalling")));
	ASSERT_TRUE(PeopleArt != nullptr && CallingArt != nullptr);
	EXPECT_EQ(PeopleArt->GetVisibility(), ESlateVisibility::HitTestInvisible);
	EXPECT_EQ(CallingArt->GetVisibility(), ESlateVisibility::HitTestInvisible);
	const float Unscale = 1.0f / FMath::Max(UWidgetLayoutLibrary::GetViewportScale(Window), 0.1f);
	EXPECT_NEAR(CallingArt->DesiredSizeOverride.X, 48.0 * Unscale, 1e-3);
	EXPECT_EQ(Window->WidgetTree->FindWidget<UImage>(FName(TEXT("DollBody")))->GetVisibility(),
	          ESlateVisibility::Collapsed);
	Pane.State->SetCalling(FName("eldbarare"));
	Window->RedrawDoll();
	EXPECT_EQ(CallingArt->GetVisibility(), ESlateVisibility::Collapsed);
	EXPECT_EQ(Shown(Window, TEXT("DollStandInCallingName")), "Eldbarare");
	Pane.State->SetCalling(FName("stigfinnare"));
	const std::vector<std::pair<int32, std::string>> Labels = {
	    {0, "Head"},    {7, "Wrist"},      {8, "Hands"},      {12, "Ring 1"},
	    {13, "Ring 2"}, {15, "Trinket 2"}, {16, "Main hand"}, {17, "Off hand"}};
	for (const auto& [Cell, Label] : Labels)
	{
		EXPECT_EQ(Shown(Window, *FString::Printf(TEXT("SlotLabel%d"), Cell)), Label) << Cell;
	}
	EXPECT_EQ(
	    Game.CountUILines("Log: " + Name(Window) +
	                      ": the pane placed 18 cell(s) from 16 slot row(s) and drew 0 worn of 0 in the "
	                      "snapshot (version 0), item level 0.0"),
	    1);

	// The zone writes what is worn: an uncommon chest of rank III, the rare
	// blade of rank 11, two rings of an item the bundle lacks, an item in a
	// slot without a row and a third ring beyond the slot's two.
	Pane.Wear({Pane.Worn("w-chest", "deep_chest", "chest", 0, 3),
	           Pane.Worn("w-blade", "wpn_cinder_blade", "main_hand", 0, 11),
	           Pane.Worn("w-ring1", "itm_gone", "ring", 0), Pane.Worn("w-ring2", "itm_gone", "ring", 1),
	           Pane.Worn("w-ammo", "deep_chest", "ammo"), Pane.Worn("w-ring3", "itm_gone", "ring", 2)},
	          1);
	EXPECT_EQ(Shown(Window, TEXT("EquipmentUnreadText")), "<collapsed>");
	EXPECT_EQ(Shown(Window, TEXT("ItemLevelFigure")), "1");
	EXPECT_EQ(
	    Game.CountUILines("Log: " + Name(Window) +
	                      ": the pane placed 18 cell(s) from 16 slot row(s) and drew 4 worn of 6 in the "
	                      "snapshot (version 1), item level 1.5"),
	    1);
	const TArray<UButton*>& Cells = Window->GetSlotCells();
	EXPECT_EQ(TextsUnder(Cells[4]), "III") << "the chest's picture and its numeral";
	EXPECT_EQ(TextsUnder(Cells[16]), "11");
	EXPECT_EQ(TextsUnder(Cells[12]), "?");
	EXPECT_EQ(TextsUnder(Cells[13]), "?");
	EXPECT_EQ(TextsUnder(Cells[0]), "") << "an empty cell";
	FVandrelRarity Uncommon;
	ASSERT_TRUE(Game.Content->FindRarity(FName("uncommon"), Uncommon));
	ASSERT_NE(FrameOf(Cells[4]), nullptr);
	EXPECT_EQ(FrameOf(Cells[4])->Background.TintColor.GetSpecifiedColor(), Uncommon.Colour);
	EXPECT_EQ(FrameOf(Cells[0]), nullptr);

	// The numeral is the bag's: the content's own for the rank when it names one.
	FString Renamed = SixteenSlotBundle();
	Renamed.ReplaceInline(TEXT("\"numeral\": \"III\""), TEXT("\"numeral\": \"3rd\""));
	VandrelContent::ParseBundle(*Game.Content, Renamed);
	EXPECT_EQ(TextsUnder(Cells[4]), "3rd");
	EXPECT_EQ(TextsUnder(Cells[16]), "11");

	// A snapshot that is read but empty hides the sentence too.
	Pane.Wear({}, 2, 0);
	EXPECT_EQ(Shown(Window, TEXT("EquipmentUnreadText")), "<collapsed>");
	EXPECT_EQ(TextsUnder(Cells[4]), "");
	Window->ClosePane(true);
	EXPECT_FALSE(Window->IsInViewport());
	EXPECT_EQ(Game.CountUILines("Log: " + Name(Window) + ": character pane closed"), 1);
}

TEST(VandrelCharacterPane, ARightClickOnAWornCellTakesItOffOnce)
{
	FPaneGame Pane;
	FVandrelHudTestGame& Game = Pane.Game;
	UVandrelCharacterWidget* Window =
	    UVandrelCharacterWidget::OpenPane(Game.Controller, EVandrelPanePreview::None);
	ASSERT_NE(Window, nullptr);
	Pane.Wear(
	    {Pane.Worn("w-chest", "deep_chest", "chest"), Pane.Worn("w-blade", "wpn_cinder_blade", "main_hand")},
	    1);
	Game.Frame(2);
	FSlateApplication& App = Game.App();
	const auto Point = [&](const FVector2D& At)
	{
		App.SetCursorPos(At);
		App.ProcessMouseMoveEvent(App.MakePointerEvent(At));
	};
	const auto Click = [&](const FVector2D& At, const FKey& Button = EKeys::RightMouseButton)
	{
		const bool bHandled = App.ProcessMouseButtonDownEvent(App.MakePointerEvent(At, Button));
		App.ProcessMouseButtonUpEvent(App.MakePointerEvent(At, Button));
		return bHandled;
	};
	UButton* Chest = Window->GetSlotCells()[4];
	const FVector2D At = Middle(Chest);
	Point(At);
	EXPECT_EQ(Window->GetHoveredCell(), 4);
	Click(At, EKeys::LeftMouseButton);
	EXPECT_TRUE(Game.Mode->WearRequests.empty());
	EXPECT_TRUE(Click(At));
	EXPECT_EQ(Game.Mode->WearRequests, (std::vector<std::string>{"off w-chest"}));
	EXPECT_EQ(Game.CountUILines("Log: " + Name(Window) + ": right-click takes off w-chest (deep_chest)"), 1);
	EXPECT_EQ(Layers(Chest), 2) << "the pending mark lies over the cell";
	EXPECT_TRUE(Window->GetPendingInstances().Contains(TEXT("w-chest")));
	EXPECT_TRUE(Click(At)) << "a pending cell keeps the press";
	EXPECT_EQ(Game.Mode->WearRequests.size(), 1u);

	// The answer for another copy changes nothing; the chest's removes its mark.
	Game.Controller->ClientEquipAnswered(
	    FVandrelEquipResult::Refusal(true, TEXT("w-other"), NAME_None, FName("not_equipped"), 0));
	EXPECT_EQ(Layers(Chest), 2);
	Game.Controller->ClientEquipAnswered(
	    FVandrelEquipResult::Refusal(true, TEXT("w-chest"), FName("deep_chest"), FName("bag_full"), 0));
	EXPECT_EQ(Layers(Chest), 1);
	EXPECT_TRUE(Window->GetPendingInstances().IsEmpty());

	// Two in flight; a new snapshot removes every mark.
	UButton* Blade = Window->GetSlotCells()[16];
	Click(At);
	Point(Middle(Blade));
	EXPECT_TRUE(Click(Middle(Blade)));
	EXPECT_EQ(Game.Mode->WearRequests,
	          (std::vector<std::string>{"off w-chest", "off w-chest", "off w-blade"}));
	EXPECT_EQ(Layers(Blade), 2);
	Pane.Wear(
	    {Pane.Worn("w-chest", "deep_chest", "chest"), Pane.Worn("w-blade", "wpn_cinder_blade", "main_hand")},
	    2);
	EXPECT_EQ(Layers(Chest), 1);
	EXPECT_EQ(Layers(Blade), 1);

	// An empty cell keeps the press and sends nothing; over no cell the press
	// is not the pane's.
	Point(Middle(Window->GetSlotCells()[0]));
	EXPECT_TRUE(Click(Middle(Window->GetSlotCells()[0])));
	const FVector2D Elsewhere = Middle(Window->WidgetTree->FindWidget(FName(TEXT("CharacterName"))));
	Point(Elsewhere);
	EXPECT_EQ(Window->GetHoveredCell(), -1);
	Click(Elsewhere);
	EXPECT_EQ(Game.Mode->WearRequests.size(), 3u);
	Window->ClosePane(true);
}

TEST(VandrelCharacterPane, CardsOpenAfterAQuarterSecondsRestBesideWhatWasHovered)
{
	FPaneGame Pane;
	FVandrelHudTestGame& Game = Pane.Game;
	UVandrelCharacterWidget* Window =
	    UVandrelCharacterWidget::OpenPane(Game.Controller, EVandrelPanePreview::None);
	ASSERT_NE(Window, nullptr);
	Pane.Wear({Pane.Worn("w-chest", "deep_chest", "chest", 0, 2), Pane.Worn("w-gone", "itm_gone", "head")},
	          1);
	Game.Pawn->SetStats({{FName("health"), 86.0f}, {FName("armour"), 22.0f}, {FName("focus"), 24.0f}});
	Game.Frame(2);
	UButton* Chest = Window->GetSlotCells()[4];
	const FString ChestLine = TEXT("Log: ") + Window->GetName() +
	                          TEXT(": the card over deep_chest (rank 2) opened; rank words from crafted "
	                               "quality's quality_stats and price readers (VDL-0310)");
	const std::string Opened = Str(ChestLine);

	// Leaving sooner opens nothing.
	Chest->OnHovered.Broadcast();
	Game.Driver.StepFrames(3, 0.0625f);
	Chest->OnUnhovered.Broadcast();
	Game.Driver.StepFrames(4, 0.0625f);
	EXPECT_EQ(Game.CountUILines(Opened), 0);
	EXPECT_EQ(Window->GetItemTooltip(), nullptr);

	// A quarter second's rest opens the card at the cell's top-right corner.
	Chest->OnHovered.Broadcast();
	Game.Driver.StepFrames(3, 0.0625f);
	EXPECT_EQ(Game.CountUILines(Opened), 0);
	Game.Driver.StepFrames(1, 0.0625f);
	EXPECT_EQ(Game.CountUILines(Opened), 1);
	UVandrelItemTooltipWidget* Card = Window->GetItemTooltip();
	ASSERT_NE(Card, nullptr);
	EXPECT_TRUE(Card->IsInViewport());
	EXPECT_EQ(Card->GetViewportZOrder(), 950);
	EXPECT_EQ(Card->GetVisibility(), ESlateVisibility::HitTestInvisible);
	ASSERT_NE(Block(Card, TEXT("TooltipCallingsText")), nullptr);
	ASSERT_NE(Block(Card, TEXT("TooltipCallingsWrongText")), nullptr);
	EXPECT_EQ(Words(Block(Card, TEXT("TooltipCallingsText"))->GetText()) +
	              Words(Block(Card, TEXT("TooltipCallingsWrongText"))->GetText()),
	          "Callings: Warden")
	    << "the catalogue's words, not the ids'";
	Game.Frame();
	const float Scale = UWidgetLayoutLibrary::GetViewportScale(Window);
	const FGeometry& CellBox = Chest->GetCachedGeometry();
	const FVector2D Corner = CellBox.GetAbsolutePosition() + FVector2D(CellBox.GetAbsoluteSize().X, 0.0);
	const FVector2D Wanted = VandrelUI::ClampPopupPosition(
	    Corner, Card->GetDesiredSize() * Scale, UWidgetLayoutLibrary::GetViewportSize(Window), 12.0f * Scale);
	EXPECT_NEAR(Card->GetCachedGeometry().GetAbsolutePosition().X, Wanted.X, 0.5);
	EXPECT_NEAR(Card->GetCachedGeometry().GetAbsolutePosition().Y, Wanted.Y, 0.5);
	EXPECT_NEAR(Wanted.X, Corner.X + 12.0 * Scale, 0.5) << "beside the cell, inside the viewport";

	// An unhover of another cell changes nothing; leaving the chest closes it.
	Window->GetSlotCells()[0]->OnUnhovered.Broadcast();
	EXPECT_TRUE(Card->IsInViewport());
	Chest->OnUnhovered.Broadcast();
	EXPECT_FALSE(Card->IsInViewport());
	// An item the bundle lacks opens no card.
	Window->GetSlotCells()[0]->OnHovered.Broadcast();
	Game.Driver.StepFrames(5, 0.0625f);
	EXPECT_FALSE(Card->IsInViewport());

	// The item level's button: its card reads the level to a tenth.
	UButton* ItemLevel = Window->WidgetTree->FindWidget<UButton>(FName(TEXT("ItemLevelButton")));
	ASSERT_NE(ItemLevel, nullptr);
	ItemLevel->OnHovered.Broadcast();
	Game.Driver.StepFrames(4, 0.0625f);
	UVandrelStatTooltipWidget* StatCard = Window->GetStatTooltip();
	ASSERT_NE(StatCard, nullptr);
	EXPECT_TRUE(StatCard->IsInViewport());
	EXPECT_EQ(Shown(StatCard, TEXT("StatTooltipTitle")), "Item Level 1.5");
	EXPECT_EQ(Shown(StatCard, TEXT("StatTooltipSentence")), "Equipped");
	EXPECT_EQ(Shown(StatCard, TEXT("StatTooltipSources")), "<collapsed>");
	ItemLevel->OnUnhovered.Broadcast();
	EXPECT_FALSE(StatCard->IsInViewport());

	// A stat row: its word, figure and sentence.
	UVandrelPaneHandle* Health = nullptr;
	for (UVandrelPaneHandle* Handle : Window->GetHandles())
	{
		Health = Handle->StatName == FName("health") ? Handle : Health;
	}
	ASSERT_NE(Health, nullptr);
	Health->HandleHovered();
	Game.Driver.StepFrames(4, 0.0625f);
	EXPECT_TRUE(StatCard->IsInViewport());
	EXPECT_EQ(Shown(StatCard, TEXT("StatTooltipTitle")), "Health 86");
	EXPECT_EQ(Shown(StatCard, TEXT("StatTooltipSentence")), "How much harm you can take before you fall.");
	Window->ClosePane(true);
	EXPECT_FALSE(StatCard->IsInViewport());

	// At exit the controller's objects go newest first: the cards, then a pane
	// still open. The pane forgets each card the moment it goes, and its own
	// destruction at the test game's end (the exit's order) does not reach them.
	UVandrelCharacterWidget* Open =
	    UVandrelCharacterWidget::OpenPane(Game.Controller, EVandrelPanePreview::None);
	ASSERT_NE(Open, nullptr);
	Open->GetSlotCells()[4]->OnHovered.Broadcast();
	Game.Driver.StepFrames(4, 0.0625f);
	Open->WidgetTree->FindWidget<UButton>(FName(TEXT("ItemLevelButton")))->OnHovered.Broadcast();
	Game.Driver.StepFrames(4, 0.0625f);
	ASSERT_NE(Open->GetItemTooltip(), nullptr);
	ASSERT_NE(Open->GetStatTooltip(), nullptr);
	Open->GetItemTooltip()->ConditionalBeginDestroy();
	Open->GetStatTooltip()->ConditionalBeginDestroy();
	EXPECT_EQ(Open->GetItemTooltip(), nullptr);
	EXPECT_EQ(Open->GetStatTooltip(), nullptr);
	Game.Frame(2);
	EXPECT_TRUE(Open->IsInViewport());
}

TEST(VandrelCharacterPane, TheStatRowsFollowThePawnAndColourAChangeForTwoSeconds)
{
	{
		FPaneGame Pane;
		FVandrelHudTestGame& Game = Pane.Game;
		Game.Pawn->SetStats({{FName("health"), 86.0f},
		                     {FName("armour"), 12.9f},
		                     {FName("damage"), 12.9f},
		                     {FName("stamina"), 36.0f},
		                     {FName("focus"), 24.0f},
		                     {FName("weave"), 24.0f},
		                     {FName("crit_chance"), 5.0f}});
		UVandrelCharacterWidget* Window =
		    UVandrelCharacterWidget::OpenPane(Game.Controller, EVandrelPanePreview::None);
		ASSERT_NE(Window, nullptr);
		EXPECT_EQ(RowsOf(Window, TEXT("AttributeList")),
		          (std::vector<std::string>{"Armour 12", "Damage 12", "Health 86", "Crit chance 5"}));
		EXPECT_EQ(RowsOf(Window, TEXT("PoolList")),
		          (std::vector<std::string>{"Focus 24", "Stamina 36", "Weave 24"}));
		EXPECT_EQ(Shown(Window, TEXT("PoolsHeading")), "Pools");
		// The own pool in the plain word, the others dimmed.
		EXPECT_EQ(InkOf(Window, TEXT("PoolList"), 0, true), TemplateInk(Window, TEXT("StatWordTemplate")));
		EXPECT_EQ(InkOf(Window, TEXT("PoolList"), 1, true), TemplateInk(Window, TEXT("StatWordDimTemplate")));
		EXPECT_NE(TemplateInk(Window, TEXT("StatWordTemplate")),
		          TemplateInk(Window, TEXT("StatWordDimTemplate")));
		const FLinearColor Plain = TemplateInk(Window, TEXT("StatFigureTemplate"));
		const FLinearColor Up = TemplateInk(Window, TEXT("StatFigureUpTemplate"));
		EXPECT_NE(Plain, Up);

		// Armour 12.9 to 13.0 rises; damage 12.9 to 12.2 stays 12 and keeps its style.
		Game.Pawn->SetStats({{FName("health"), 86.0f},
		                     {FName("armour"), 13.0f},
		                     {FName("damage"), 12.2f},
		                     {FName("stamina"), 36.0f},
		                     {FName("focus"), 24.0f},
		                     {FName("weave"), 24.0f},
		                     {FName("crit_chance"), 5.0f}});
		EXPECT_EQ(RowsOf(Window, TEXT("AttributeList"))[0], "Armour 13");
		EXPECT_EQ(InkOf(Window, TEXT("AttributeList"), 0, false), Up);
		EXPECT_EQ(InkOf(Window, TEXT("AttributeList"), 1, false), Plain);
		// A second change a second later holds the colour two seconds from itself.
		Game.Driver.StepFrames(8, 0.125f);
		Game.Pawn->SetStats({{FName("health"), 86.0f},
		                     {FName("armour"), 14.0f},
		                     {FName("damage"), 12.2f},
		                     {FName("stamina"), 36.0f},
		                     {FName("focus"), 24.0f},
		                     {FName("weave"), 24.0f},
		                     {FName("crit_chance"), 5.0f}});
		Game.Driver.StepFrames(15, 0.125f); // 1.875 s after it, 2.875 s after the first
		EXPECT_EQ(InkOf(Window, TEXT("AttributeList"), 0, false), Up);
		Game.Driver.StepFrames(1, 0.125f); // 2 s after the last change
		EXPECT_EQ(InkOf(Window, TEXT("AttributeList"), 0, false), Plain);
		EXPECT_EQ(RowsOf(Window, TEXT("AttributeList"))[0], "Armour 14");
		Window->ClosePane(true);
	}

	// A catalogue whose callings spend nothing: no pools, and the heading collapses.
	FPaneGame NoPools(R"({"version":1,"peoples":[{"id":"savfolk","name":"Reedfolk"}],"callings":[)"
	                  R"({"id":"stigfinnare","name":"Pathfinder"}]})");
	UVandrelCharacterWidget* Other =
	    UVandrelCharacterWidget::OpenPane(NoPools.Game.Controller, EVandrelPanePreview::None);
	ASSERT_NE(Other, nullptr);
	EXPECT_EQ(RowsOf(Other, TEXT("AttributeList")),
	          (std::vector<std::string>{"Armour --", "Damage --", "Focus --", "Health --", "Stamina --",
	                                    "Weave --"}));
	EXPECT_TRUE(RowsOf(Other, TEXT("PoolList")).empty());
	EXPECT_EQ(Block(Other, TEXT("PoolsHeading"))->GetVisibility(), ESlateVisibility::Collapsed);
	Other->ClosePane(true);
}

TEST(VandrelCharacterPane, APreviewStagesAStubCharacterAndBindsAndSendsNothing)
{
	FPaneGame Pane;
	FVandrelHudTestGame& Game = Pane.Game;
	UVandrelCharacterWidget* Window =
	    UVandrelCharacterWidget::OpenPane(Game.Controller, EVandrelPanePreview::Warden30);
	ASSERT_NE(Window, nullptr);
	EXPECT_EQ(
	    Game.CountUILines("Warning: character pane preview: stage 4 stubbed 8 worn object(s) and 6 stat(s); "
	                      "this is a capture switch and not what a player would see"),
	    1);
	EXPECT_EQ(Game.CountUILines("Log: character pane opened for " + Str(Game.Controller->GetName()) +
	                            " (preview: a stubbed character)"),
	          1);
	EXPECT_EQ(Shown(Window, TEXT("CharacterName")), "Asta");
	EXPECT_EQ(Shown(Window, TEXT("CharacterLine")), "Level 30 Reedfolk Warden");
	EXPECT_EQ(Shown(Window, TEXT("ItemLevelFigure")), "36");
	EXPECT_EQ(TextsUnder(Window->GetSlotCells()[4]), "III");
	EXPECT_EQ(
	    Game.CountUILines("Log: " + Name(Window) +
	                      ": the pane placed 18 cell(s) from 16 slot row(s) and drew 8 worn of 8 in the "
	                      "snapshot (version 3), item level 36.7 (STUB: the preview's snapshot)"),
	    1);
	// Stamina is a Warden's own pool.
	EXPECT_EQ(RowsOf(Window, TEXT("PoolList")),
	          (std::vector<std::string>{"Stamina 176", "Focus 90", "Weave 90"}));

	// The player state's snapshot and the pawn's stats reach it not.
	const int32 Drawn = static_cast<int32>(Game.UILines().size());
	Pane.Wear({}, 7);
	Game.Pawn->SetStats({{FName("health"), 1.0f}});
	EXPECT_EQ(static_cast<int32>(Game.UILines().size()), Drawn);
	EXPECT_EQ(Shown(Window, TEXT("ItemLevelFigure")), "36");

	// A right-click on the hovered chest logs and sends nothing.
	FSlateApplication& App = Game.App();
	Game.Frame(2);
	const FVector2D Chest = Middle(Window->GetSlotCells()[4]);
	App.SetCursorPos(Chest);
	App.ProcessMouseMoveEvent(App.MakePointerEvent(Chest));
	EXPECT_TRUE(App.ProcessMouseButtonDownEvent(App.MakePointerEvent(Chest, EKeys::RightMouseButton)));
	App.ProcessMouseButtonUpEvent(App.MakePointerEvent(Chest, EKeys::RightMouseButton));
	EXPECT_EQ(Game.CountUILines("Log: " + Name(Window) +
	                            ": preview right-click on preview-worn-3; a preview sends nothing"),
	          1);
	EXPECT_TRUE(Game.Mode->WearRequests.empty());
	EXPECT_TRUE(Window->GetPendingInstances().IsEmpty());

	// A pinned card stays whatever the pointer does.
	Window->PinItemCard(4);
	EXPECT_TRUE(Window->IsCardPinned());
	ASSERT_NE(Window->GetItemTooltip(), nullptr);
	EXPECT_TRUE(Window->GetItemTooltip()->IsInViewport());
	Window->GetSlotCells()[4]->OnUnhovered.Broadcast();
	Window->GetSlotCells()[0]->OnHovered.Broadcast();
	Game.Driver.StepFrames(6, 0.0625f);
	EXPECT_TRUE(Window->GetItemTooltip()->IsInViewport());
	Window->ClosePane(true);

	// The pathfinder's stage: its item level and health cards.
	UVandrelCharacterWidget* Cael =
	    UVandrelCharacterWidget::OpenPane(Game.Controller, EVandrelPanePreview::Pathfinder8);
	ASSERT_NE(Cael, nullptr);
	EXPECT_EQ(
	    Game.CountUILines("Warning: character pane preview: stage 3 stubbed 3 worn object(s) and 6 stat(s); "
	                      "this is a capture switch and not what a player would see"),
	    1);
	EXPECT_EQ(Shown(Cael, TEXT("CharacterLine")), "Level 8 Reedfolk Pathfinder");
	Cael->PinStatCard(UVandrelCharacterWidget::ItemLevelStat);
	ASSERT_NE(Cael->GetStatTooltip(), nullptr);
	EXPECT_EQ(Shown(Cael->GetStatTooltip(), TEXT("StatTooltipTitle")), "Item Level 1.5");
	EXPECT_EQ(Shown(Cael->GetStatTooltip(), TEXT("StatTooltipSentence")), "Equipped");
	Cael->PinStatCard(FName("health"));
	EXPECT_EQ(Shown(Cael->GetStatTooltip(), TEXT("StatTooltipTitle")), "Health 86");
	EXPECT_EQ(Shown(Cael->GetStatTooltip(), TEXT("StatTooltipSentence")),
	          "How much harm you can take before you fall.");
	Cael->PinStatCard(FName("focus"));
	EXPECT_EQ(Shown(Cael->GetStatTooltip(), TEXT("StatTooltipSentence")),
	          "Spent by the abilities of: Pathfinder, Chronicler.");
	EXPECT_TRUE(Cael->IsCardPinned());
	Cael->ClosePane(true);
}

namespace
{
int32 CountNear(const FSlateImage& Image, const FSlateRect& Box, const FColor& Want, int32 Tolerance)
{
	int32 Count = 0;
	for (int32 Y = static_cast<int32>(Box.Top); Y < static_cast<int32>(Box.Bottom); ++Y)
	{
		for (int32 X = static_cast<int32>(Box.Left); X < static_cast<int32>(Box.Right); ++X)
		{
			if (X >= 0 && Y >= 0 && X < Image.Width && Y < Image.Height)
			{
				const FColor Got = Image.GetPixel(X, Y);
				Count += std::abs(Got.R - Want.R) <= Tolerance && std::abs(Got.G - Want.G) <= Tolerance &&
				                 std::abs(Got.B - Want.B) <= Tolerance
				             ? 1
				             : 0;
			}
		}
	}
	return Count;
}

FSlateRect RectOf(const UWidget* Widget)
{
	return Widget->GetCachedGeometry().GetLayoutBoundingRect();
}

// A picture through the toolkit's screenshot of the game window.
FSlateImage TakePicture(FVandrelHudTestGame& Game)
{
	const fs::path Folder =
	    fs::temp_directory_path() / ("vandrel-pane-picture-" + std::to_string(::getpid()));
	fs::create_directories(Folder);
	const FString File((Folder / "pane.png").string().c_str());
	FScreenshotRequest::RequestScreenshot(File, true, false);
	Game.Frame();
	FSlateImage Picture;
	const bool bLoaded = FImageUtils::LoadImageFile(File, Picture);
	fs::remove_all(Folder);
	EXPECT_TRUE(bLoaded);
	return Picture;
}

// The Warden30 pane with its chest card (cell 4) pinned, as a picture shows
// it: "36" in the item level's box, the chest's "III" at its cell's top left
// and the card's name in the uncommon ink beside the cell.
void ExpectPinnedChestPicture(FVandrelHudTestGame& Game, UVandrelCharacterWidget* Window)
{
	const FSlateImage Picture = TakePicture(Game);
	ASSERT_GT(Picture.Width, 0);
	const FColor Gold(0xFF, 0xB3, 0x00);
	FVandrelRarity Uncommon;
	ASSERT_TRUE(Game.Content->FindRarity(FName("uncommon"), Uncommon));
	const FColor UncommonInk = Uncommon.Colour.ToFColor(true);
	const FSlateRect Figure = RectOf(Block(Window, TEXT("ItemLevelFigure")));
	EXPECT_GT(CountNear(Picture, Figure, Gold, 20), 20) << "36 in the item level's box";
	EXPECT_EQ(Words(Block(Window, TEXT("ItemLevelFigure"))->GetText()), "36");
	const FSlateRect Cell = RectOf(Window->GetSlotCells()[4]);
	const double Half = (Cell.Right - Cell.Left) * 0.5;
	EXPECT_GT(
	    CountNear(Picture, FSlateRect(Cell.Left, Cell.Top, Cell.Left + Half, Cell.Top + Half), Gold, 20), 5)
	    << "III at the chest cell's top left";
	EXPECT_EQ(
	    CountNear(Picture, FSlateRect(Cell.Left + Half, Cell.Top + Half, Cell.Right, Cell.Bottom), Gold, 20),
	    0);
	ASSERT_NE(Window->GetItemTooltip(), nullptr);
	const FSlateRect Name = RectOf(Block(Window->GetItemTooltip(), TEXT("TooltipNameText")));
	EXPECT_GE(Name.Left, Cell.Right) << "the card stands beside the cell";
	EXPECT_GT(CountNear(Picture, Name, UncommonInk, 20), 20) << "the card's name in the uncommon ink";
	EXPECT_EQ(Shown(Window->GetItemTooltip(), TEXT("TooltipNameText")), "Deepwater cuirass");
}

// The command line for one test, then put back.
class FCommandLineFor
{
public:
	explicit FCommandLineFor(const TCHAR* Line) : Previous(FCommandLine::Get()) { FCommandLine::Set(Line); }
	~FCommandLineFor() { FCommandLine::Set(*Previous); }

private:
	FString Previous;
};
} // namespace

TEST(VandrelCharacterPane, APinnedPreviewIsDrawnWithItsFigureNumeralAndCard)
{
	FPaneGame Pane;
	FVandrelHudTestGame& Game = Pane.Game;
	UVandrelCharacterWidget* Window =
	    UVandrelCharacterWidget::OpenPane(Game.Controller, EVandrelPanePreview::Warden30);
	ASSERT_NE(Window, nullptr);
	Game.Frame(2);
	Window->PinItemCard(4);
	ASSERT_NE(Window->GetItemTooltip(), nullptr);
	Game.Frame(2);
	ExpectPinnedChestPicture(Game, Window);
	Window->ClosePane(true);
}

// A preview display with -VandrelHudPane=warden30:tooltip opens the Warden30
// pane through its character button once the catalogue, the slot rows, 60
// frames and 5 s are there, pins the chest's card 12 frames later and says it
// is ready 60 frames after that; the picture is the pane's own.
TEST(VandrelCharacterPane, TheDisplaysPaneCaptureOpensItsStageAndPinsTheChestCard)
{
	FCommandLineFor Switch(TEXT("-VandrelHudPane=Warden30:tooltip"));
	FPaneGame Pane;
	FVandrelHudTestGame& Game = Pane.Game;
	UClass* HudClass = StaticLoadClass(UUserWidget::StaticClass(), nullptr,
	                                   TEXT("/Game/UI/WBP_VandrelHud.WBP_VandrelHud_C"));
	ASSERT_NE(HudClass, nullptr);
	UVandrelHudWidget* Hud = UVandrelHudWidget::OpenHud(Game.Controller, HudClass, true);
	ASSERT_NE(Hud, nullptr);
	const auto Lines = [&](const std::string& Start)
	{
		int32 Count = 0;
		for (const std::string& Line : Game.UILines())
		{
			Count += Line.rfind(Start, 0) == 0 ? 1 : 0;
		}
		return Count;
	};
	Game.Driver.StepSeconds(4.5);
	EXPECT_FALSE(Hud->IsCharacterPaneOpen()) << "five seconds first";
	ASSERT_TRUE(Game.Driver.StepUntil([&] { return Hud->IsCharacterPaneOpen(); }, 120));
	UVandrelCharacterWidget* Window = Hud->GetCharacterPane();
	EXPECT_TRUE(Window->IsPreview());
	EXPECT_EQ(
	    Lines("Warning: character pane preview: stage 4 stubbed 8 worn object(s) and 6 stat(s); this is "
	          "a capture switch and not what a player would see"),
	    1);
	ASSERT_TRUE(
	    Game.Driver.StepUntil([&] { return Lines("Log: character pane preview ready after ") == 1; }, 200));
	EXPECT_EQ(Lines("Log: character pane preview: staged Warden30:tooltip at frame "), 1);
	EXPECT_EQ(Lines("Log: character pane preview ready after "), 1);
	int32 Ready = 0;
	for (const std::string& Line : Game.UILines())
	{
		Ready += Line.find("0 texture(s) preparing: -VandrelHudPane=Warden30:tooltip, content version ") !=
		                     std::string::npos &&
		                 Line.find(" slot row(s), 18 cell(s) placed, pane open") != std::string::npos
		             ? 1
		             : 0;
	}
	EXPECT_EQ(Ready, 1);
	EXPECT_TRUE(Window->IsCardPinned());
	EXPECT_EQ(Window->GetPlacement()[4].SlotId, FName("chest"));
	ExpectPinnedChestPicture(Game, Window);
	Game.Frame(70);
	EXPECT_EQ(Lines("Log: character pane preview ready after "), 1) << "once";
	Hud->CloseCharacterPane();
}

// Every step of the capture, each in a preview display of its own carried
// through to its ready line: the pinned card, the bind question naming the
// cleaver (the fixture has no row for it, so its stub name) whose OKAY sends
// nothing, the long stub with its warning, the wear refusal worded in red and
// held past the frame's fade, the bag and the settings card left standing
// beside the pane, and the map, which closes the pane on the next tick by the
// overlap rule.
TEST(VandrelCharacterPane, TheDisplaysPaneCaptureStagesEachOfItsOtherSteps)
{
	struct FCase
	{
		const char* Step;
		EVandrelPanel OpenPanel;
		bool bPaneOpen;
		std::vector<std::string> Lines;
	};
	const std::string Bound = "Log: confirm: \"Equipping Ash cleaver will bind it to you.\" is up";
	const std::string LongBound =
	    "Log: confirm: \"Equipping Ash cleaver of the Last Watch over the Grey Water "
	    "will bind it to you.\" is up";
	const FCase Cases[] = {
	    {"tooltip", EVandrelPanel::None, true, {}},
	    {"bind", EVandrelPanel::None, true, {Bound}},
	    {"bindlong",
	     EVandrelPanel::None,
	     true,
	     {LongBound, "Warning: character pane preview: the bind dialog names a stub of 49 characters; this "
	                 "is a capture switch"}},
	    {"refusal",
	     EVandrelPanel::None,
	     true,
	     {"Log: {hud}: wear refused under_level",
	      "Log: {hud}: errors frame (red): You must reach level 18 to use that item."}},
	    {"bags", EVandrelPanel::Bag, true, {}},
	    {"card", EVandrelPanel::Settings, true, {}},
	    {"map",
	     EVandrelPanel::Map,
	     false,
	     {"Log: {hud}: the map panel's card would overlap the character pane, which closes"}},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Step);
		const std::string Switch = std::string("warden30:") + Case.Step;
		FCommandLineFor Line(*FString(std::string_view("-VandrelHudPane=" + Switch)));
		FPaneGame Pane;
		FVandrelHudTestGame& Game = Pane.Game;
		UClass* HudClass = StaticLoadClass(UUserWidget::StaticClass(), nullptr,
		                                   TEXT("/Game/UI/WBP_VandrelHud.WBP_VandrelHud_C"));
		ASSERT_NE(HudClass, nullptr);
		UVandrelHudWidget* Hud = UVandrelHudWidget::OpenHud(Game.Controller, HudClass, true);
		ASSERT_NE(Hud, nullptr);
		const std::string Ready = "Log: character pane preview ready after ";
		const auto Count = [&](const std::string& Start)
		{
			int32 Found = 0;
			for (const std::string& Each : Game.UILines())
			{
				Found += Each.rfind(Start, 0) == 0 ? 1 : 0;
			}
			return Found;
		};
		ASSERT_TRUE(Game.Driver.StepUntil([&] { return Count(Ready) == 1; }, 600));
		EXPECT_EQ(Count("Log: character pane preview: staged " + Switch + " at frame "), 1);
		const std::string Name = Str(Hud->GetName());
		for (std::string Expected : Case.Lines)
		{
			if (const size_t At = Expected.find("{hud}"); At != std::string::npos)
			{
				Expected.replace(At, 5, Name);
			}
			EXPECT_EQ(Count(Expected), 1) << Expected;
		}
		EXPECT_EQ(Count(Bound), Case.Step == std::string("bind") ? 1 : 0);
		EXPECT_EQ(Count("Log: " + Name + ": wear refused "), Case.Step == std::string("refusal") ? 1 : 0);
		EXPECT_EQ(Hud->IsCharacterPaneOpen(), Case.bPaneOpen);
		EXPECT_EQ(Hud->GetOpenPanel(), Case.OpenPanel);
		int32 Said = 0;
		for (const std::string& Each : Game.UILines())
		{
			Said += Each.rfind(Ready, 0) == 0 &&
			                Each.find("0 texture(s) preparing: -VandrelHudPane=" + Switch +
			                          ", content version ") != std::string::npos &&
			                Each.find(std::string(", pane ") + (Case.bPaneOpen ? "open" : "closed")) !=
			                    std::string::npos
			            ? 1
			            : 0;
		}
		EXPECT_EQ(Said, 1);
		if (Case.Lines.size() > 0 && Case.Lines[0] == Bound)
		{
			// OKAY (Enter on the card, which has the keyboard) sends nothing.
			Game.Press(EKeys::Enter);
			EXPECT_EQ(Count("Log: confirm: OKAY, the press is sent"), 1);
			EXPECT_EQ(Count("Log: character pane preview: OKAY on the bind dialog sends nothing"), 1);
			EXPECT_TRUE(Game.Mode->WearRequests.empty());
		}
		if (Case.Step == std::string("refusal"))
		{
			// Held: long past the frame's hold and fade the refusal still stands.
			Game.Driver.StepSeconds(20.0, 0.25f);
			ASSERT_EQ(Hud->GetErrorLines().Num(), 1);
			EXPECT_EQ(Hud->GetErrorLines()[0].Ink, EVandrelErrorInk::Red);
		}
		Hud->CloseCharacterPane();
		Hud->CloseHud();
	}
}
