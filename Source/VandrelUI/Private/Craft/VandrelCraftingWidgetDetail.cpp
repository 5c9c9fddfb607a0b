// The crafting window's detail column: the chosen recipe's header and tags,
// one tile per material with what the bag holds against what an attempt
// needs, the run's quantity with the most attempts the bag and purse allow
// and what the run costs, and the result block with the output's stat rows.

#include "Blueprint/WidgetTree.h"
#include "Components/Border.h"
#include "Components/HorizontalBox.h"
#include "Components/HorizontalBoxSlot.h"
#include "Components/Image.h"
#include "Components/ProgressBar.h"
#include "Components/SizeBox.h"
#include "Components/Slider.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Components/VerticalBoxSlot.h"
#include "Engine/Texture2D.h"
#include "VandrelContentClient.h"
#include "VandrelCraftingBook.h"
#include "VandrelCraftingWidget.h"
#include "VandrelInitials.h"
#include "VandrelItem.h"
#include "VandrelItemIcon.h"
#include "VandrelItemSlot.h"
#include "VandrelMoneyText.h"
#include "VandrelPlayerState.h"
#include "VandrelRecipe.h"
#include "VandrelUILog.h"
#include "VandrelUIText.h"

#include <cmath>
#include <limits>

namespace
{
// Holds the slider and the chosen quantity, not QuantityCap: with materials for 250 attempts the
// slider ends at 100 while GetQuantityCap still answers 250.
constexpr int32 MostInOneRun = 100;
// Used for a side whose size the tile template does not give as a positive override, or when there
// is no template.
constexpr float DefaultTileWidth = 150.0f;
constexpr float DefaultTileHeight = 124.0f;

// Collapsed rather than Hidden, so a part that is off also gives up its room in the layout.
void Show(UWidget* Widget, bool bShown)
{
	if (Widget != nullptr)
	{
		Widget->SetVisibility(bShown ? ESlateVisibility::Visible : ESlateVisibility::Collapsed);
	}
}

// The text is set even when the block is being collapsed, so callers pass an empty text with false
// and no words of the last recipe stay behind in it.
void ShowText(UTextBlock* Block, const FText& Text, bool bShown)
{
	if (Block != nullptr)
	{
		Block->SetText(Text);
		Block->SetVisibility(bShown ? ESlateVisibility::Visible : ESlateVisibility::Collapsed);
	}
}

// A negative sum becomes 0, and 3,000,000,000 becomes 2,147,483,647.
FText Money(int64 Copper)
{
	// The coins take int32: a larger sum is held to the largest rather than
	// wrapping negative, which would print nothing.
	return FText::FromString(VandrelMoneyText::FormatSilverCopper(
	    static_cast<int32>(FMath::Clamp<int64>(Copper, 0, std::numeric_limits<int32>::max()))));
}
} // namespace

// Falls back to the raw id when there is no content client, the item is not in it or its name is
// empty, so a tile or a "Taught by" line still says which item is meant.
FText UVandrelCraftingWidget::ItemDisplayName(FName ItemId) const
{
	FVandrelItem Item;
	const UVandrelContentClient* Client = Content();
	if (Client != nullptr && Client->FindItem(ItemId, Item) && !Item.DisplayName.IsEmpty())
	{
		return Item.DisplayName;
	}
	return FText::FromName(ItemId);
}

// Redraws the whole column from SelectedRecipeId, looking the recipe up afresh instead of keeping
// a copy. Both ways out end in RefreshQuantity, so the cap, slider and cost always follow the
// recipe just drawn.
void UVandrelCraftingWidget::FillDetail()
{
	const UVandrelContentClient* Client = Content();
	FVandrelRecipe Recipe;
	// True only with a client, which is why the code after the early return uses Client without
	// another null test. An id the client does not know is drawn like no choice at all.
	const bool bRecipe =
	    Client != nullptr && !SelectedRecipeId.IsNone() && Client->FindRecipe(SelectedRecipeId, Recipe);
	// The casts give the braced list a single element type; with mixed widget pointers the loop
	// would not compile.
	for (UWidget* Part :
	     {static_cast<UWidget*>(DetailTitleText), static_cast<UWidget*>(DetailRungText),
	      static_cast<UWidget*>(TagRow), static_cast<UWidget*>(MaterialGrid), MaterialsHeading, MaterialsRule,
	      QuantityRule, QuantityRow, QuantityBlock, ResultRule})
	{
		Show(Part, bRecipe);
	}
	Show(DetailEmptyText, !bRecipe);
	Show(DetailFlavourText, false);
	RefreshStationLine();
	// Runs before the early return because it must also clear the result block when nothing is
	// chosen.
	FillResult(bRecipe ? &Recipe : nullptr);
	// The tags and tiles are removed as well as hidden, so nothing of the previous recipe lives on
	// in the collapsed rows.
	if (!bRecipe)
	{
		Show(DetailIcon, false);
		ShowText(DetailDescriptionText, FText(), false);
		Show(DetailTaughtText, false);
		if (TagRow != nullptr)
		{
			TagRow->ClearChildren();
		}
		if (MaterialGrid != nullptr)
		{
			MaterialGrid->ClearChildren();
		}
		// Without a recipe this puts the cap back to 1, disables the slider and collapses the cost
		// line.
		RefreshQuantity();
		return;
	}
	FVandrelItem Item;
	const bool bItem = Client->FindItem(Recipe.OutputItemId, Item);
	if (DetailTitleText != nullptr)
	{
		DetailTitleText->SetText(Recipe.DisplayName.IsEmpty() ? FText::FromName(Recipe.Id)
		                                                      : Recipe.DisplayName);
	}
	// Stays null for an unknown item or one without a loadable icon; the image is then collapsed,
	// as its brush may still hold the previous recipe's picture.
	UTexture2D* Picture = bItem ? VandrelItemIcon::LoadIconTexture(Item) : nullptr;
	if (DetailIcon != nullptr)
	{
		if (Picture != nullptr)
		{
			// False keeps the brush size set in the Blueprint instead of taking the texture's own
			// size.
			DetailIcon->SetBrushFromTexture(Picture, false);
		}
		DetailIcon->SetVisibility(Picture != nullptr ? ESlateVisibility::HitTestInvisible
		                                             : ESlateVisibility::Collapsed);
	}
	const bool bDescription = bItem && !Item.Description.IsEmpty();
	ShowText(DetailDescriptionText, bDescription ? Item.Description : FText(), bDescription);
	if (TagRow != nullptr)
	{
		TagRow->ClearChildren();
		// Up to three tags in a fixed order: type, slot, rarity. Slot and rarity prefer their
		// display name and fall back to the words of their id; an output item the client does not
		// know leaves the row empty.
		TArray<FText> Tags;
		if (bItem)
		{
			if (!Item.ItemType.IsNone())
			{
				Tags.Add(VandrelUIText::SlugToWords(Item.ItemType));
			}
			if (!Item.SlotId.IsNone())
			{
				FVandrelItemSlot Slot;
				Tags.Add(Client->FindItemSlot(Item.SlotId, Slot) && !Slot.DisplayName.IsEmpty()
				             ? Slot.DisplayName
				             : VandrelUIText::SlugToWords(Item.SlotId));
			}
			if (!Item.RarityId.IsNone())
			{
				FVandrelRarity Rarity;
				Tags.Add(LookUpRarity(Item.RarityId, Rarity) && !Rarity.DisplayName.IsEmpty()
				             ? Rarity.DisplayName
				             : VandrelUIText::SlugToWords(Item.RarityId));
			}
		}
		for (const FText& Tag : Tags)
		{
			// Each chip is a new border that borrows the template's brush and padding, since one
			// widget cannot sit in several places of the tree.
			UBorder* Chip = WidgetTree->ConstructWidget<UBorder>();
			if (TagTemplate != nullptr)
			{
				Chip->SetBrush(TagTemplate->GetBrush());
				Chip->SetPadding(TagTemplate->GetPadding());
			}
			Chip->SetContent(CloneText(TagTemplateText, Tag));
			if (UHorizontalBoxSlot* Slot = TagRow->AddChildToHorizontalBox(Chip))
			{
				Slot->SetPadding(FMargin(0.0f, 0.0f, 10.0f, 0.0f));
				Slot->SetVerticalAlignment(VAlign_Center);
			}
		}
	}
	if (DetailRungText != nullptr)
	{
		DetailRungText->SetText(FText::Format(NSLOCTEXT("Vandrel", "DetailRungOnly", "Rung {0}"),
		                                      FText::AsNumber(Recipe.RequiredProfessionLevel)));
	}
	const bool bTaught = !Recipe.TaughtByItemId.IsNone();
	ShowText(DetailTaughtText,
	         bTaught ? FText::Format(NSLOCTEXT("Vandrel", "DetailTaught", "Taught by {0}"),
	                                 ItemDisplayName(Recipe.TaughtByItemId))
	                 : FText(),
	         bTaught);
	// The tiles show the need of a single attempt, so a change of quantity calls RefreshQuantity
	// alone and leaves them as they are.
	DrawMaterials(Recipe);
	RefreshQuantity();
}

void UVandrelCraftingWidget::DrawMaterials(const FVandrelRecipe& Recipe)
{
	if (MaterialGrid == nullptr)
	{
		return;
	}
	MaterialGrid->ClearChildren();
	const FVandrelBagSnapshot Bag = WindowBag();
	// A bag with no slots counts as not yet read, the same test RefreshQuantity makes. It keeps an
	// unread bag from being drawn as an empty one with every material short.
	const bool bRead = Bag.Slots >= 1;
	const TMap<FName, int32> Counts = VandrelCraftingBook::BagCounts(Bag);
	const float Width = MaterialTileTemplate != nullptr && MaterialTileTemplate->GetWidthOverride() > 0.0f
	                        ? MaterialTileTemplate->GetWidthOverride()
	                        : DefaultTileWidth;
	const float Height = MaterialTileTemplate != nullptr && MaterialTileTemplate->GetHeightOverride() > 0.0f
	                         ? MaterialTileTemplate->GetHeightOverride()
	                         : DefaultTileHeight;
	const UVandrelContentClient* Client = Content();
	int32 Met = 0;
	int32 Short = 0;
	for (const FVandrelRecipeIngredient& Ingredient : Recipe.Ingredients)
	{
		UVerticalBox* Column = WidgetTree->ConstructWidget<UVerticalBox>();
		UBorder* Frame = WidgetTree->ConstructWidget<UBorder>();
		if (MaterialFrameTemplate != nullptr)
		{
			Frame->SetBrush(MaterialFrameTemplate->GetBrush());
			Frame->SetPadding(MaterialFrameTemplate->GetPadding());
		}
		Frame->SetHorizontalAlignment(HAlign_Center);
		Frame->SetVerticalAlignment(VAlign_Center);
		const FText Name = ItemDisplayName(Ingredient.ItemId);
		FVandrelItem Item;
		// The picture takes 72% of the tile's shorter side: at the default 150 by 124 that is
		// about 89, which leaves a margin inside the frame.
		UImage* Picture = Client != nullptr && Client->FindItem(Ingredient.ItemId, Item)
		                      ? MakeItemImage(Item, FMath::Min(Width, Height) * 0.72f)
		                      : nullptr;
		if (Picture != nullptr)
		{
			Frame->SetContent(Picture);
		}
		else
		{
			// Every item picture falls back to the name's initials.
			Frame->SetContent(CloneText(MaterialInitialTemplate, VandrelUI::MakeInitials(Name)));
		}
		USizeBox* Tile = WidgetTree->ConstructWidget<USizeBox>();
		Tile->SetWidthOverride(Width);
		Tile->SetHeightOverride(Height);
		Tile->SetContent(Frame);
		if (UVerticalBoxSlot* Slot = Column->AddChildToVerticalBox(Tile))
		{
			Slot->SetHorizontalAlignment(HAlign_Center);
		}
		// A material that an attempt does not use up is marked as kept, but its count is still
		// judged against the need below.
		UTextBlock* Label = CloneText(
		    MaterialNameTemplate,
		    Ingredient.bIsConsumed ? Name
		                           : FText::Format(NSLOCTEXT("Vandrel", "MaterialKept", "{0} (kept)"), Name));
		Label->SetJustification(ETextJustify::Center);
		Label->SetAutoWrapText(true);
		if (UVerticalBoxSlot* Slot = Column->AddChildToVerticalBox(Label))
		{
			Slot->SetHorizontalAlignment(HAlign_Center);
			Slot->SetPadding(FMargin(0.0f, 4.0f, 0.0f, 0.0f));
		}
		// The counts have no entry for an item the bag lacks, so a missing one is read as 0.
		const int32* Held = Counts.Find(Ingredient.ItemId);
		const FVandrelHaveNeed Line =
		    VandrelCraftingBook::HaveNeed(Held != nullptr ? *Held : 0, Ingredient.Quantity, bRead);
		Met += Line.bMet ? 1 : 0;
		Short += bRead && !Line.bMet ? 1 : 0;
		// Three looks: the plain name style while the bag is unread, then the met or the short
		// style.
		UTextBlock* Count = CloneText(!bRead ? MaterialNameTemplate
		                                     : (Line.bMet ? MaterialHaveTemplate : MaterialShortTemplate),
		                              Line.Text);
		Count->SetJustification(ETextJustify::Center);
		if (UVerticalBoxSlot* Slot = Column->AddChildToVerticalBox(Count))
		{
			Slot->SetHorizontalAlignment(HAlign_Center);
		}
		USizeBox* Room = WidgetTree->ConstructWidget<USizeBox>();
		// The fixed width, 166 for a default tile, is what the wrapping name breaks against; a
		// long name grows downwards instead of pushing the next tile away.
		Room->SetWidthOverride(Width + 16.0f);
		Room->SetContent(Column);
		if (UHorizontalBoxSlot* Slot = MaterialGrid->AddChildToHorizontalBox(Room))
		{
			Slot->SetPadding(FMargin(0.0f, 0.0f, 12.0f, 0.0f));
		}
	}
	UE_LOG(LogVandrelUI, Log, TEXT("%s: %s draws %d material tile(s), %d met and %d short%s"), *GetName(),
	       *Recipe.Id.ToString(), Recipe.Ingredients.Num(), Met, Short,
	       !bRead ? TEXT(" (the bag is unread)")
	              : (bPreview && bStubBag ? TEXT(" (the preview's STUB bag)") : TEXT("")));
}

// Works the cap out again from the bag and the purse, fits Quantity to it and only then writes the
// slider, fill, number and cost, so the four agree. Call it after anything that changes the
// recipe, the bag, the quantity or the state of the run.
void UVandrelCraftingWidget::RefreshQuantity()
{
	const UVandrelContentClient* Client = Content();
	FVandrelRecipe Recipe;
	const bool bRecipe =
	    Client != nullptr && !SelectedRecipeId.IsNone() && Client->FindRecipe(SelectedRecipeId, Recipe);
	int32 Cost = 0;
	// Reset first, so that a missing recipe or an unread bag cannot leave the previous recipe's
	// cap standing.
	QuantityCap = 1;
	if (bRecipe)
	{
		Cost = VandrelCraftingBook::RecipeAttemptCost(Client, Recipe);
		const FVandrelBagSnapshot Bag = WindowBag();
		if (Bag.Slots >= 1)
		{
			QuantityCap = VandrelCraftingBook::CraftableCount(Recipe, VandrelCraftingBook::BagCounts(Bag),
			                                                  Bag.Copper, Bag.bCopperKnown, Cost);
		}
	}
	const int32 Cap = FMath::Min(QuantityCap, MostInOneRun);
	Quantity = VandrelCraftingBook::ClampQuantity(Quantity, Cap);
	const bool bSingle = Cap < 2;
	if (QuantitySlider != nullptr)
	{
		QuantitySlider->SetMinValue(1.0f);
		// With one attempt at most, the range would run from 1 to 1; an end of 2 keeps it from
		// being empty, and the slider is disabled below so the 2 cannot be picked.
		QuantitySlider->SetMaxValue(bSingle ? 2.0f : static_cast<float>(Cap));
		QuantitySlider->SetStepSize(1.0f);
		QuantitySlider->SetValue(static_cast<float>(Quantity));
		QuantitySlider->SetIsEnabled(bRecipe && !bSingle && !bAskedToStart && !bCrafting);
	}
	if (QuantityFill != nullptr)
	{
		// The fill runs from the first attempt to the last: 3 of 5 gives 2/4, or half. A cap of 1
		// would divide by zero, hence the fixed 0.
		QuantityFill->SetPercent(bSingle ? 0.0f
		                                 : static_cast<float>(Quantity - 1) / static_cast<float>(Cap - 1));
	}
	if (QuantityValue != nullptr)
	{
		QuantityValue->SetText(FText::AsNumber(Quantity));
	}
	// The cost line comes last because its absence ends the method; anything added after this
	// would be skipped with it.
	if (CostText == nullptr)
	{
		return;
	}
	if (!bRecipe || Cost < 1)
	{
		CostText->SetVisibility(ESlateVisibility::Collapsed);
		return;
	}
	CostText->SetVisibility(ESlateVisibility::Visible);
	// The product is taken in 64 bits: 30,000,000 for 100 attempts is 3,000,000,000, which would
	// overflow int32 before Money could hold it to the largest sum.
	CostText->SetText(Quantity == 1
	                      ? FText::Format(NSLOCTEXT("Vandrel", "CraftCost", "{0} each"), Money(Cost))
	                      : FText::Format(NSLOCTEXT("Vandrel", "CraftCostRun", "{0} each, {1} for {2}"),
	                                      Money(Cost), Money(static_cast<int64>(Cost) * Quantity),
	                                      FText::AsNumber(Quantity)));
}

void UVandrelCraftingWidget::HandleQuantityChanged(float Value)
{
	// Rounds to the nearest whole attempt, halves upwards: 2.4 gives 2 and 2.5 gives 3. The inner
	// Max keeps the upper end from falling below the lower one.
	const int32 Wanted = FMath::Clamp(static_cast<int32>(std::floor(Value + 0.5f)), 1,
	                                  FMath::Max(1, FMath::Min(QuantityCap, MostInOneRun)));
	// Quantity is stored before the refresh, so if setting the slider there calls back with the
	// same value, this test ends the round.
	if (Wanted != Quantity)
	{
		Quantity = Wanted;
		RefreshQuantity();
	}
}

// A null Recipe empties the block. The name, picture, rarity and stat rows all hang on the output
// item being found, not on the recipe alone.
void UVandrelCraftingWidget::FillResult(const FVandrelRecipe* Recipe)
{
	const UVandrelContentClient* Client = Content();
	FVandrelItem Item;
	const bool bItem = Recipe != nullptr && Client != nullptr && Client->FindItem(Recipe->OutputItemId, Item);
	if (ResultNameText != nullptr)
	{
		// The count is added only from 2 upwards: an output of 3 reads as the name followed by x3,
		// an output of 1 as the name alone.
		ShowText(ResultNameText,
		         !bItem ? FText()
		                : (Recipe->OutputQuantity < 2
		                       ? Item.DisplayName
		                       : FText::Format(NSLOCTEXT("Vandrel", "ResultNameMany", "{0} x{1}"),
		                                       Item.DisplayName, FText::AsNumber(Recipe->OutputQuantity))),
		         bItem);
	}
	if (ResultPicture != nullptr)
	{
		UTexture2D* Picture = bItem ? VandrelItemIcon::LoadIconTexture(Item) : nullptr;
		if (Picture != nullptr)
		{
			ResultPicture->SetBrushFromTexture(Picture, false);
		}
		ResultPicture->SetVisibility(Picture != nullptr ? ESlateVisibility::HitTestInvisible
		                                                : ESlateVisibility::Collapsed);
	}
	Show(ResultQuoteText, false);
	if (DetailRarityText != nullptr)
	{
		// The Blueprint's own colour is kept once, before the first rarity paints over it. Taking
		// it on a later call would keep the last recipe's rarity colour as the default.
		if (!bRarityColourKept)
		{
			RarityTextDefaultColour = DetailRarityText->GetColorAndOpacity();
			bRarityColourKept = true;
		}
		if (bItem)
		{
			FVandrelRarity Rarity;
			const bool bRarity = LookUpRarity(Item.RarityId, Rarity);
			DetailRarityText->SetText(bRarity && !Rarity.DisplayName.IsEmpty()
			                              ? Rarity.DisplayName
			                              : VandrelUIText::SlugToWords(Item.RarityId));
			// An unknown rarity goes back to the kept colour, so it does not wear the one of the
			// recipe shown before.
			DetailRarityText->SetColorAndOpacity(bRarity ? FSlateColor(Rarity.Colour)
			                                             : RarityTextDefaultColour);
		}
		Show(DetailRarityText, bItem);
	}
	if (ResultStatList == nullptr)
	{
		return;
	}
	ResultStatList->ClearChildren();
	if (!bItem)
	{
		return;
	}
	const AVandrelPlayerState* State = OwningVandrelPlayerState();
	// The rows are built for the character's level, or for level 0 while there is no player state.
	for (const FVandrelCraftStatRow& Row :
	     VandrelCraftingBook::StatRows(Item, State != nullptr ? State->GetCharacterLevel() : 0))
	{
		UHorizontalBox* Line = WidgetTree->ConstructWidget<UHorizontalBox>();
		if (UHorizontalBoxSlot* Slot = Line->AddChildToHorizontalBox(CloneText(StatRowTemplate, Row.Label)))
		{
			// The label takes all the spare width, which pushes the values into one column at the
			// right edge.
			Slot->SetSize(FSlateChildSize(ESlateSizeRule::Fill));
			Slot->SetVerticalAlignment(VAlign_Center);
		}
		// A row flagged bUnder borrows the style of a short material, so both kinds of shortfall
		// look alike.
		UTextBlock* Value = CloneText(Row.bUnder ? MaterialShortTemplate : StatValueTemplate, Row.Value);
		Value->SetJustification(ETextJustify::Right);
		if (UHorizontalBoxSlot* Slot = Line->AddChildToHorizontalBox(Value))
		{
			Slot->SetHorizontalAlignment(HAlign_Right);
			Slot->SetVerticalAlignment(VAlign_Center);
			Slot->SetPadding(FMargin(12.0f, 0.0f, 0.0f, 0.0f));
		}
		if (UVerticalBoxSlot* Slot = ResultStatList->AddChildToVerticalBox(Line))
		{
			Slot->SetPadding(FMargin(0.0f, 0.0f, 0.0f, 6.0f));
		}
	}
}
