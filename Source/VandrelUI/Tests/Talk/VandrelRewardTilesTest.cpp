// The reward tiles of a window, over the game's controller, player state and
// content bundle: a test Blueprint owns the wrap box and some of the look
// templates. Fill makes one tile per id (an id the bundle lacks too), in the
// rarity's colour with the picture or the initials; the pointer resting on a
// tile for the delay of the test's clock opens the item card beside it, and
// leaving, refilling or closing puts it away.

#include "VandrelRewardTiles.h"
#include "Blueprint/UserWidget.h"
#include "Blueprint/WidgetLayoutLibrary.h"
#include "Blueprint/WidgetTree.h"
#include "Components/Border.h"
#include "Components/Button.h"
#include "Components/HorizontalBox.h"
#include "Components/Image.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Components/WrapBox.h"
#include "HAL/PlatformTime.h"
#include "VandrelHudTestGame.h"
#include "VandrelItemTooltipWidget.h"
#include "VandrelPlayerController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::string Text(const FText& In)
{
	return In.ToString().ToUtf8();
}

// How many lines LogVandrelUI wrote that hold Part.
int32 Lines(const FVandrelHudTestGame& Game, const std::string& Part)
{
	int32 Count = 0;
	for (const std::string& Line : Game.UILines())
	{
		Count += Line.find(Part) != std::string::npos ? 1 : 0;
	}
	return Count;
}

struct FTilesGame
{
	// Any balance row: the game then holds the fixture bundle.
	FTilesGame() : Game({}, {{"npc_talk_reach_uu", "300"}})
	{
		UClass* ScreenClass =
		    StaticLoadClass(UUserWidget::StaticClass(), nullptr,
		                    TEXT("/Game/Test/WBP_VandrelRewardTilesTest.WBP_VandrelRewardTilesTest_C"));
		EXPECT_NE(ScreenClass, nullptr);
		if (ScreenClass == nullptr)
		{
			return;
		}
		Screen = CreateWidget<UUserWidget>(Game.Controller, ScreenClass);
		Screen->AddToViewport(10);
		Box = Screen->WidgetTree->FindWidget<UWrapBox>(FName(TEXT("Rewards")));
		FVandrelRewardTemplates Templates;
		Templates.TileSize = Screen->WidgetTree->FindWidget<USizeBox>(FName(TEXT("RewardTileTemplateSize")));
		Templates.Icon = Screen->WidgetTree->FindWidget<USizeBox>(FName(TEXT("RewardIconTemplate")));
		Templates.IconFrame = Screen->WidgetTree->FindWidget<UBorder>(FName(TEXT("RewardIconTemplateFrame")));
		Templates.Name = Screen->WidgetTree->FindWidget<UTextBlock>(FName(TEXT("RewardNameTemplate")));
		Tiles = NewObject<UVandrelRewardTiles>(Screen);
		Tiles->Setup(Screen, Templates);
	}

	void Point(const FVector2D& At)
	{
		Game.App().SetCursorPos(At);
		Game.App().ProcessMouseMoveEvent(Game.App().MakePointerEvent(At));
	}
	// Frames of the driven clock, each tick of the owner ticking the tiles.
	void Wait(double Seconds)
	{
		const double End = FPlatformTime::Seconds() + Seconds;
		Game.Driver.StepUntil(
		    [&]
		    {
			    Tiles->Tick();
			    return FPlatformTime::Seconds() >= End - 1e-9;
		    },
		    600);
		Tiles->Tick();
	}
	FVector2D Middle(int32 Tile) const
	{
		const FGeometry& Geometry = Tiles->GetTiles()[Tile]->GetCachedGeometry();
		return Geometry.GetAbsolutePosition() + Geometry.GetAbsoluteSize() * 0.5;
	}

	FVandrelHudTestGame Game;
	UUserWidget* Screen = nullptr;
	UWrapBox* Box = nullptr;
	UVandrelRewardTiles* Tiles = nullptr;
};

// A tile's parts: the frame, the ground's content and the name.
struct FTileParts
{
	UBorder* Frame = nullptr;
	UWidget* Inside = nullptr;
	UTextBlock* Name = nullptr;
	USizeBox* Tile = nullptr;
	USizeBox* Icon = nullptr;
};

FTileParts PartsOf(UWidget* Tile)
{
	FTileParts Out;
	Out.Tile = Cast<USizeBox>(Tile);
	UButton* Button = Cast<UButton>(Out.Tile->GetContent());
	UHorizontalBox* Line = Cast<UHorizontalBox>(Button->GetContent());
	Out.Icon = Cast<USizeBox>(Line->GetChildAt(0));
	Out.Frame = Cast<UBorder>(Out.Icon->GetContent());
	Out.Inside = Cast<UBorder>(Out.Frame->GetContent())->GetContent();
	Out.Name = Cast<UTextBlock>(Line->GetChildAt(1));
	return Out;
}
} // namespace

TEST(VandrelRewardTiles, FillMakesATileForEveryIdInItsRarityColour)
{
	FTilesGame Game;
	ASSERT_NE(Game.Box, nullptr);
	const FName Ids[] = {FName(TEXT("mat_reed_fibre")), FName(TEXT("mat_bog_iron")),
	                     FName(TEXT("trinket_lost_to_the_tide")), FName(TEXT("wpn_cinder_blade"))};
	EXPECT_EQ(Game.Tiles->Fill(Game.Box, TArray<FName>(Ids, 4)), 4);
	EXPECT_EQ(Game.Box->GetChildrenCount(), 4);
	EXPECT_EQ(Game.Box->GetVisibility(), ESlateVisibility::SelfHitTestInvisible);
	ASSERT_EQ(Game.Tiles->GetHandles().Num(), 4);
	EXPECT_EQ(Game.Tiles->GetHandles()[2]->Index, 2);
	EXPECT_EQ(Game.Tiles->GetShownItems()[3], Ids[3]);

	struct FCase
	{
		const char* Name;
		bool bPicture;
		const char* Initials; // without a picture
		const char* Colour;   // the frame's and the name's ink; null: none
	};
	const FCase Cases[] = {
	    {"Reed fibre", true, "", "a9a7a1"},
	    {"Bog iron", false, "BI", "a9a7a1"},
	    {"Trinket lost to the tide", false, "?", nullptr},
	    {"Cinder blade", true, "", "38bdf8"},
	};
	for (int32 Index = 0; Index < 4; ++Index)
	{
		const FCase& Case = Cases[Index];
		const FTileParts Parts = PartsOf(Game.Tiles->GetTiles()[Index]);
		EXPECT_EQ(Text(Parts.Name->GetText()), Case.Name);
		EXPECT_FLOAT_EQ(Parts.Tile->GetWidthOverride(), 300.0f) << "the template's tile size";
		EXPECT_FLOAT_EQ(Parts.Tile->GetHeightOverride(), 60.0f);
		EXPECT_FLOAT_EQ(Parts.Icon->GetWidthOverride(), 44.0f) << "the template's icon side";
		EXPECT_FLOAT_EQ(Parts.Icon->GetHeightOverride(), 44.0f);
		EXPECT_EQ(Parts.Frame->GetPadding(), FMargin(3.0f)) << "the frame template's padding";
		if (Case.bPicture)
		{
			EXPECT_NE(Cast<UImage>(Parts.Inside), nullptr) << Case.Name;
		}
		else
		{
			ASSERT_NE(Cast<UTextBlock>(Parts.Inside), nullptr) << Case.Name;
			EXPECT_EQ(Text(Cast<UTextBlock>(Parts.Inside)->GetText()), Case.Initials);
		}
		const FLinearColor Frame = Parts.Frame->GetBrush().TintColor.GetSpecifiedColor();
		const FLinearColor Ink = Parts.Name->GetColorAndOpacity().GetSpecifiedColor();
		if (Case.Colour != nullptr)
		{
			const FLinearColor Want = FLinearColor::FromSRGBColor(FColor::FromHex(Case.Colour));
			EXPECT_TRUE(Frame.Equals(Want, 1e-3f)) << Case.Name;
			EXPECT_TRUE(Ink.Equals(Want, 1e-3f)) << Case.Name;
		}
		else
		{
			EXPECT_TRUE(Frame.Equals(FLinearColor(0.35f, 0.35f, 0.33f, 1.0f), 1e-3f))
			    << "an unknown item keeps the template's frame";
			EXPECT_TRUE(Ink.Equals(FLinearColor::FromSRGBColor(FColor::FromHex("E8E6E1")), 1e-3f));
		}
	}

	// A refill replaces every tile; nothing collapses the box; no box makes nothing.
	EXPECT_EQ(Game.Tiles->Fill(Game.Box, {FName(TEXT("mat_marsh_hide"))}), 1);
	EXPECT_EQ(Game.Box->GetChildrenCount(), 1);
	EXPECT_EQ(Game.Tiles->GetHandles().Num(), 1);
	EXPECT_EQ(Game.Tiles->Fill(Game.Box, {}), 0);
	EXPECT_EQ(Game.Box->GetChildrenCount(), 0);
	EXPECT_EQ(Game.Box->GetVisibility(), ESlateVisibility::Collapsed);
	EXPECT_EQ(Game.Tiles->Fill(nullptr, TArray<FName>(Ids, 4)), 0);
	EXPECT_TRUE(Game.Tiles->GetShownItems().IsEmpty());
}

TEST(VandrelRewardTiles, WithoutTemplatesOrOwnerTheTilesTakePlainSizesOrNone)
{
	FTilesGame Game;
	ASSERT_NE(Game.Box, nullptr);
	UVandrelRewardTiles* Plain = NewObject<UVandrelRewardTiles>(Game.Screen);
	Plain->Setup(Game.Screen, FVandrelRewardTemplates());
	EXPECT_EQ(Plain->Fill(Game.Box, {FName(TEXT("mat_bog_iron"))}), 1);
	const FTileParts Parts = PartsOf(Plain->GetTiles()[0]);
	EXPECT_FLOAT_EQ(Parts.Tile->GetWidthOverride(), 420.0f);
	EXPECT_FLOAT_EQ(Parts.Tile->GetHeightOverride(), 52.0f);
	EXPECT_FLOAT_EQ(Parts.Icon->GetWidthOverride(), 40.0f);
	EXPECT_TRUE(
	    Parts.Frame->GetBrushColor().Equals(FLinearColor::FromSRGBColor(FColor::FromHex("a9a7a1")), 1e-3f))
	    << "without a frame template the rarity colours the frame's brush";

	UVandrelRewardTiles* Orphan = NewObject<UVandrelRewardTiles>(Game.Screen);
	Orphan->Setup(nullptr, FVandrelRewardTemplates());
	EXPECT_EQ(Orphan->GetOwner(), nullptr);
	EXPECT_EQ(Orphan->BuildTile(0, FName(TEXT("mat_bog_iron"))), nullptr);
	EXPECT_EQ(Orphan->Fill(Game.Box, {FName(TEXT("mat_bog_iron"))}), 0);
	EXPECT_EQ(Game.Box->GetVisibility(), ESlateVisibility::Collapsed);
}

TEST(VandrelRewardTiles, RestingOnATileOpensTheItemCardBesideThePointer)
{
	FTilesGame Game;
	ASSERT_NE(Game.Box, nullptr);
	ASSERT_EQ(Game.Tiles->Fill(Game.Box, {FName(TEXT("mat_reed_fibre")), FName(TEXT("deep_chest")),
	                                      FName(TEXT("trinket_lost_to_the_tide"))}),
	          3);
	Game.Game.Frame(2);
	const float Scale = UWidgetLayoutLibrary::GetViewportScale(Game.Screen);

	// A fifth of a second opens nothing; a quarter (within a frame) opens the card.
	const FVector2D Pointer = Game.Middle(0);
	Game.Point(Pointer);
	EXPECT_EQ(Game.Tiles->GetPendingIndex(), 0);
	Game.Wait(0.2);
	EXPECT_EQ(Game.Tiles->GetTooltip(), nullptr);
	EXPECT_EQ(Game.Tiles->GetShownIndex(), -1);
	Game.Wait(0.06);
	UVandrelItemTooltipWidget* Card = Game.Tiles->GetTooltip();
	ASSERT_NE(Card, nullptr);
	EXPECT_EQ(Game.Tiles->GetShownIndex(), 0);
	EXPECT_EQ(Card->GetViewportZOrder(), 1100);
	EXPECT_EQ(Card->GetVisibility(), ESlateVisibility::HitTestInvisible);
	EXPECT_EQ(Lines(Game.Game, "tooltip open for reward 0 (mat_reed_fibre)"), 1);
	Game.Game.Frame(2);
	const FVector2D Corner = Card->GetCachedGeometry().GetAbsolutePosition();
	EXPECT_NEAR(Corner.X, Pointer.X + 12.0 * Scale, 0.5);
	EXPECT_NEAR(Corner.Y, Pointer.Y + 12.0 * Scale, 0.5);
	Game.Wait(0.5);
	EXPECT_EQ(Lines(Game.Game, "tooltip open for reward 0"), 1) << "one card per hover";

	// Leaving the tile collapses it; the card is kept for the next one.
	Game.Point(FVector2D(1800.0, 1000.0));
	EXPECT_EQ(Card->GetVisibility(), ESlateVisibility::Collapsed);
	EXPECT_EQ(Game.Tiles->GetShownIndex(), -1);
	EXPECT_EQ(Game.Tiles->GetPendingIndex(), -1);

	// Near the right edge the card is pulled back inside the viewport.
	const FVector2D Viewport = UWidgetLayoutLibrary::GetViewportSize(Game.Screen);
	Game.Tiles->ShowTooltip(1, FVector2D(Viewport.X - 5.0, 300.0));
	EXPECT_EQ(Game.Tiles->GetTooltip(), Card);
	Game.Game.Frame(2);
	const FSlateRect Placed = Card->GetCachedGeometry().GetLayoutBoundingRect();
	EXPECT_NEAR(Placed.Right, Viewport.X, 0.5);
	EXPECT_NEAR(Placed.Top, 300.0 + 12.0 * Scale, 0.5);
	EXPECT_GT(Placed.Right - Placed.Left, 50.0);

	// An item the bundle lacks shows no card, and the hover does not ask again.
	Game.Tiles->ShowTooltip(2, FVector2D(300.0, 300.0));
	EXPECT_EQ(Game.Tiles->GetShownIndex(), 2);
	EXPECT_EQ(Lines(Game.Game, "tooltip open for reward 2"), 0);

	// A refill while a card is open collapses it; closing removes it.
	Game.Tiles->ShowTooltip(1, FVector2D(300.0, 300.0));
	EXPECT_EQ(Card->GetVisibility(), ESlateVisibility::HitTestInvisible);
	Game.Tiles->Fill(Game.Box, {FName(TEXT("mat_marsh_hide"))});
	EXPECT_EQ(Card->GetVisibility(), ESlateVisibility::Collapsed);
	EXPECT_EQ(Game.Tiles->GetShownIndex(), -1);
	Game.Tiles->ShowTooltip(0, FVector2D(300.0, 300.0));
	Game.Tiles->CloseTooltip();
	EXPECT_EQ(Game.Tiles->GetTooltip(), nullptr);
	EXPECT_FALSE(Card->IsInViewport());
	EXPECT_EQ(Game.Tiles->GetShownIndex(), -1);
	EXPECT_EQ(Game.Tiles->GetPendingIndex(), -1);

	// The card is the controller's and, made after the window, goes first at
	// exit: the tiles forget it then, and the window's destruction (which
	// refills or closes them) does not reach it.
	Game.Tiles->ShowTooltip(0, FVector2D(300.0, 300.0));
	ASSERT_NE(Game.Tiles->GetTooltip(), nullptr);
	Game.Tiles->GetTooltip()->ConditionalBeginDestroy();
	EXPECT_EQ(Game.Tiles->GetTooltip(), nullptr);
	Game.Tiles->Fill(Game.Box, {FName(TEXT("mat_marsh_hide"))});
	Game.Tiles->CloseTooltip();
	EXPECT_EQ(Game.Tiles->GetShownIndex(), -1);
}
