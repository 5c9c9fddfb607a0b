// The crafting window's middle column: the chosen profession's recipes under
// the chosen chip, one row per recipe (the output's picture framed in its
// rarity's colour, the name in that colour, the rung), the sentence when
// nothing is listed, the selection, and the output's card when the pointer
// rests on a row.

#include "Blueprint/WidgetTree.h"
#include "Components/Border.h"
#include "Components/Button.h"
#include "Components/ButtonSlot.h"
#include "Components/HorizontalBox.h"
#include "Components/HorizontalBoxSlot.h"
#include "Components/Image.h"
#include "Components/ScrollBox.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Components/VerticalBoxSlot.h"
#include "Engine/Texture2D.h"
#include "GameFramework/PlayerController.h"
#include "HAL/PlatformTime.h"
#include "VandrelContentClient.h"
#include "VandrelCraftingBook.h"
#include "VandrelCraftingHandle.h"
#include "VandrelCraftingWidget.h"
#include "VandrelIconCell.h"
#include "VandrelItem.h"
#include "VandrelItemCard.h"
#include "VandrelItemIcon.h"
#include "VandrelItemSlot.h"
#include "VandrelItemTooltipWidget.h"
#include "VandrelPlayerState.h"
#include "VandrelRecipe.h"
#include "VandrelUILog.h"

namespace
{
// Fallbacks in Slate units, used when a template's size box is missing or its override is not
// above zero.
constexpr float DefaultRowHeight = 65.0f;
constexpr float DefaultRowIconSize = 52.0f;
} // namespace

// Rebuilds the column from the content client for the current profession and chip, settles the
// selection, then refreshes the panes that follow from it. Set SelectedProfession, FilterChip and
// SelectedRecipeId before calling, as ChooseRecipe does, because the selection survives only if
// the new list holds it.
void UVandrelCraftingWidget::BuildRecipeList()
{
	if (RecipeList == nullptr)
	{
		return;
	}
	RecipeList->ClearChildren();
	// The map and the handles describe the rows just removed, so they go in the same step; a
	// button left here would be found later by ChooseRecipe or the capture staging.
	RowButtons.Empty();
	RowHandles.Reset();
	// The row under the pointer is gone and may never report that the pointer left, so the card
	// and the hover are dropped here.
	HideRecipeTooltip();
	HoveredRecipe = NAME_None;

	const UVandrelContentClient* Client = Content();
	const int32 BookCount = Client != nullptr ? Client->GetRecipes().Num() : 0;
	const int32 Version = Client != nullptr ? Client->GetContentVersion() : 0;
	// Without a client the list, the book count and the version are empty or 0, so the note below
	// reads as an empty book at content version 0.
	ListedRecipes = Client != nullptr
	                    ? VandrelCraftingBook::RecipeRows(Client->GetRecipes(), Client->GetItems(),
	                                                      SelectedProfession, FilterChip)
	                    : TArray<FName>();
	if (ListNoteText != nullptr)
	{
		if (!ListedRecipes.IsEmpty())
		{
			ListNoteText->SetVisibility(ESlateVisibility::Collapsed);
		}
		else
		{
			FText Note;
			// The empty book is tested first, so that a chip is not blamed for it: with no recipes
			// and chip 2 set, the note still says the client holds no recipes.
			if (BookCount == 0)
			{
				Note = FText::Format(NSLOCTEXT("Vandrel", "ListNoBook",
				                               "This client holds no recipes yet (content version {0})."),
				                     FText::AsNumber(Version));
			}
			else if (FilterChip != 0)
			{
				Note = FText::Format(
				    NSLOCTEXT("Vandrel", "ListNoneOfKind", "No {0} recipe of this kind is in the book."),
				    ProfessionDisplayName(SelectedProfession));
			}
			else
			{
				Note = FText::Format(NSLOCTEXT("Vandrel", "ListNoRecipes",
				                               "No {0} recipes are in the book this client holds."),
				                     ProfessionDisplayName(SelectedProfession));
			}
			ListNoteText->SetText(Note);
			ListNoteText->SetVisibility(ESlateVisibility::HitTestInvisible);
		}
	}

	const float RowHeight =
	    RowButtonTemplateSize != nullptr && RowButtonTemplateSize->GetHeightOverride() > 0.0f
	        ? RowButtonTemplateSize->GetHeightOverride()
	        : DefaultRowHeight;
	// These two counts feed the log line and the stub check after the loop; they don't affect how
	// a row is drawn.
	int32 Tinted = 0;
	int32 Pictured = 0;
	for (const FName Id : ListedRecipes)
	{
		FVandrelRecipe Recipe;
		if (Client == nullptr || !Client->FindRecipe(Id, Recipe))
		{
			continue;
		}
		FVandrelItem Item;
		const bool bItem = Client->FindItem(Recipe.OutputItemId, Item);
		FVandrelRarity Rarity;
		// Rarity is filled only when this is true, so the code below tests bTinted before it reads
		// the colour.
		const bool bTinted = bItem && LookUpRarity(Item.RarityId, Rarity);
		Tinted += bTinted ? 1 : 0;
		Pictured += bItem && VandrelItemIcon::LoadIconTexture(Item) != nullptr ? 1 : 0;

		UHorizontalBox* Line = WidgetTree->ConstructWidget<UHorizontalBox>();
		// Both pointers lead to locals of this pass of the loop, so nothing may keep them beyond
		// it. A null item or colour still yields a framed square, which keeps the names lined up.
		if (UHorizontalBoxSlot* Slot = Line->AddChildToHorizontalBox(
		        MakeRowIcon(bItem ? &Item : nullptr, bTinted ? &Rarity.Colour : nullptr)))
		{
			Slot->SetVerticalAlignment(VAlign_Center);
			Slot->SetPadding(FMargin(0.0f, 0.0f, 14.0f, 0.0f));
		}
		UTextBlock* Name = CloneText(
		    RowLabelTemplate, Recipe.DisplayName.IsEmpty() ? FText::FromName(Recipe.Id) : Recipe.DisplayName);
		// The name fills the width between picture and rung; a long one is cut with an ellipsis
		// instead of running under the rung.
		Name->SetTextOverflowPolicy(ETextOverflowPolicy::Ellipsis);
		Name->SetClipping(EWidgetClipping::ClipToBounds);
		if (bTinted)
		{
			// Must follow CloneText, which has already copied the template's own colour.
			Name->SetColorAndOpacity(FSlateColor(Rarity.Colour));
		}
		if (UHorizontalBoxSlot* Slot = Line->AddChildToHorizontalBox(Name))
		{
			Slot->SetSize(FSlateChildSize(ESlateSizeRule::Fill));
			Slot->SetVerticalAlignment(VAlign_Center);
		}
		UTextBlock* Rung =
		    CloneText(RowDimTemplate, FText::Format(NSLOCTEXT("Vandrel", "RowRung", "Rung {0}"),
		                                            FText::AsNumber(Recipe.RequiredProfessionLevel)));
		if (UHorizontalBoxSlot* Slot = Line->AddChildToHorizontalBox(Rung))
		{
			Slot->SetHorizontalAlignment(HAlign_Right);
			Slot->SetVerticalAlignment(VAlign_Center);
			Slot->SetPadding(FMargin(10.0f, 0.0f, 0.0f, 0.0f));
		}
		UButton* Button = WidgetTree->ConstructWidget<UButton>();
		if (RowButtonTemplate != nullptr)
		{
			Button->SetStyle(RowButtonTemplate->GetStyle());
		}
		if (UButtonSlot* Slot = Cast<UButtonSlot>(Button->SetContent(Line)))
		{
			// A button centres its content by default; filling it gives the line the full row
			// width, which the name's Fill rule needs to push the rung to the right edge.
			Slot->SetHorizontalAlignment(HAlign_Fill);
			Slot->SetVerticalAlignment(VAlign_Fill);
		}
		// A button's click and hover events carry no arguments, so each row gets its own handle
		// that remembers the recipe's id. The events hold the handle weakly; RowHandles is where
		// the widget keeps it.
		UVandrelCraftingHandle* Handle = NewObject<UVandrelCraftingHandle>(this);
		Handle->Owner = this;
		Handle->Kind = EVandrelCraftingHandleKind::Recipe;
		Handle->Id = Id;
		RowHandles.Add(Handle);
		Button->OnClicked.AddUniqueDynamic(Handle, &UVandrelCraftingHandle::HandleClicked);
		Button->OnHovered.AddUniqueDynamic(Handle, &UVandrelCraftingHandle::HandleHovered);
		Button->OnUnhovered.AddUniqueDynamic(Handle, &UVandrelCraftingHandle::HandleUnhovered);
		RowButtons.Add(Id, Button);
		USizeBox* Size = WidgetTree->ConstructWidget<USizeBox>();
		Size->SetHeightOverride(RowHeight);
		// This box becomes the button's parent, and TickCaptureStaging scrolls to that parent to
		// bring the whole row into view.
		Size->SetContent(Button);
		if (UVerticalBoxSlot* Slot = RecipeList->AddChildToVerticalBox(Size))
		{
			Slot->SetPadding(FMargin(0.0f, 0.0f, 0.0f, 4.0f));
		}
	}
	if (RecipeScroll != nullptr)
	{
		RecipeScroll->ScrollToStart();
	}
	// With A, B and C listed, a selected B stays, a selected X becomes A, and an empty list leaves
	// NAME_None, which disables CRAFT.
	if (!ListedRecipes.Contains(SelectedRecipeId))
	{
		SelectedRecipeId = ListedRecipes.IsEmpty() ? NAME_None : ListedRecipes[0];
	}
	// Tints in a preview while the client has no rarities can only have come from PreviewRarities,
	// by way of LookUpRarity, and the log says so.
	const bool bStubTints =
	    bPreview && Tinted > 0 && (Client == nullptr || Client->GetCaches().Rarities.IsEmpty());
	UE_LOG(
	    LogVandrelUI, Log,
	    TEXT(
	        "%s: crafting screen drew %d %s recipe(s) under filter %d of %d in the book, content version %d, "
	        "%d row(s) in a tier's colour, %d with a picture%s"),
	    *GetName(), ListedRecipes.Num(), *SelectedProfession.ToString(), FilterChip, BookCount, Version,
	    Tinted, Pictured,
	    bStubTints ? TEXT(" (STUB: the preview's five seeded rows, because the bundle carries no rarities)")
	               : TEXT(""));
	// Runs before the rows are styled, so the capture's recipe is highlighted in this same build.
	// Stage 1 hands over to TickCaptureStaging; if the row is absent the stage stays 0 and the
	// next build looks again.
	if (bPreview && CaptureStage == 0 && !CaptureRecipe.IsNone())
	{
		if (RowButtons.Contains(CaptureRecipe))
		{
			SelectedRecipeId = CaptureRecipe;
			CaptureStage = 1;
		}
		else if (!ListedRecipes.IsEmpty())
		{
			UE_LOG(LogVandrelUI, Warning,
			       TEXT("%s: the capture's recipe %s is not on the %s list; nothing chosen for it"),
			       *GetName(), *CaptureRecipe.ToString(), *SelectedProfession.ToString());
		}
	}
	// The selection may have changed twice above, so styling and the refreshes below wait until it
	// is final.
	for (const auto& Pair : RowButtons)
	{
		StyleTab(Pair.Value, Pair.Key == SelectedRecipeId);
	}
	RefreshTasks();
	RefreshGathered();
	RefreshKnown();
	FillDetail();
	RefreshCraftControls();
	FVandrelRecipe Running;
	// Draws a craft in progress without asking the zone. A negative RunningFraction means no hold
	// was requested, and the bCrafting test keeps a later rebuild from starting the count-down
	// again.
	if (bPreview && RunningFraction >= 0.0f && !bCrafting && Client != nullptr &&
	    Client->FindRecipe(SelectedRecipeId, Running))
	{
		// A quantity of 5 gives a run of 5 with 4 remaining, which the count-down words as "1 of
		// 5"; a quantity of 0 is drawn as a single craft.
		RunLength = FMath::Max(Quantity, 1);
		RunRemaining = FMath::Max(Quantity - 1, 0);
		UE_LOG(LogVandrelUI, Warning,
		       TEXT("crafting preview: -VandrelCraftRunning=%.2f draws %s running, 1 of %d, its fill held (a "
		            "capture "
		            "switch; no zone was asked)"),
		       RunningFraction, *SelectedRecipeId.ToString(), RunLength);
		// The one-second floor leaves a readable time on the line even for a recipe with no craft
		// time.
		HandleCraftStarted(SelectedRecipeId, FMath::Max(Running.CraftTimeMs, 1000));
	}
}

// Moves the selection to a listed recipe by restyling the buttons in place, or to a known one the
// chip hides by rebuilding the list. An id that is in neither place changes nothing.
void UVandrelCraftingWidget::ChooseRecipe(FName RecipeId)
{
	// Choosing the same recipe again returns here, so the quantity already set is kept.
	if (RecipeId == SelectedRecipeId)
	{
		return;
	}
	if (ListedRecipes.Contains(RecipeId))
	{
		SelectedRecipeId = RecipeId;
		UE_LOG(LogVandrelUI, Log, TEXT("%s: recipe %s chosen"), *GetName(), *RecipeId.ToString());
		for (const auto& Pair : RowButtons)
		{
			StyleTab(Pair.Value, Pair.Key == RecipeId);
		}
		// A recipe can have a button in both the list and the known set, so both are restyled to
		// agree.
		for (const auto& Pair : KnownButtons)
		{
			StyleTab(Pair.Value, Pair.Key == RecipeId);
		}
		Quantity = 1;
		FillDetail();
		return;
	}
	// A known recipe hidden by the chip: back to every recipe, which lists it.
	if (KnownButtons.Contains(RecipeId) && FilterChip != 0)
	{
		// The order matters: BuildRecipeList reads both fields, and would replace the selection
		// with the first row if the old chip were still filtering this recipe out.
		SelectedRecipeId = RecipeId;
		FilterChip = 0;
		RefreshFilterChips();
		BuildRecipeList();
	}
}

// Finds a tier by id. Once the client holds even one rarity its answer is final, so an unknown id
// fails there even in a preview; the seeded rows serve only while that cache is empty. Read
// OutRarity only after a true result.
bool UVandrelCraftingWidget::LookUpRarity(FName RarityId, FVandrelRarity& OutRarity) const
{
	const UVandrelContentClient* Client = Content();
	if (Client != nullptr && !Client->GetCaches().Rarities.IsEmpty())
	{
		return Client->FindRarity(RarityId, OutRarity);
	}
	if (bPreview)
	{
		if (const FVandrelRarity* Stub = PreviewRarities.Find(RarityId))
		{
			OutRarity = *Stub;
			return true;
		}
	}
	return false;
}

// Builds the square at the template's width, or the default one, and puts the picture inside when
// there is an item that has one. Otherwise the frame and ground stand empty.
UWidget* UVandrelCraftingWidget::MakeRowIcon(const FVandrelItem* Item, const FLinearColor* Tint)
{
	const float Size = RowIconTemplate != nullptr && RowIconTemplate->GetWidthOverride() > 0.0f
	                       ? RowIconTemplate->GetWidthOverride()
	                       : DefaultRowIconSize;
	const FVandrelIconFrame Cell =
	    VandrelIconCell::MakeFrame(*WidgetTree, RowIconTemplateFrame, RowIconTemplateGround, Tint);
	if (Item != nullptr)
	{
		if (UImage* Image = MakeItemImage(*Item, Size))
		{
			Cell.Ground->SetContent(Image);
		}
	}
	return VandrelIconCell::MakeSquare(*WidgetTree, Size, Cell.Frame);
}

// Returns null when the item has no texture to load, so callers must test the result before
// placing it.
UImage* UVandrelCraftingWidget::MakeItemImage(const FVandrelItem& Item, float Size)
{
	UTexture2D* Picture = VandrelItemIcon::LoadIconTexture(Item);
	if (Picture == nullptr)
	{
		return nullptr;
	}
	UImage* Image = WidgetTree->ConstructWidget<UImage>();
	// False keeps the brush from taking the texture's own size; the override on the next line sets
	// it instead.
	Image->SetBrushFromTexture(Picture, false);
	Image->SetDesiredSizeOverride(FVector2D(Size, Size));
	// The picture takes no pointer events, so hovering or clicking it reaches the row's button.
	Image->SetVisibility(ESlateVisibility::HitTestInvisible);
	return Image;
}

// Copies font, colour, opacity and wrapping from the template; other properties keep their
// defaults. A null template gives a plain block that still carries the text.
UTextBlock* UVandrelCraftingWidget::CloneText(const UTextBlock* Template, const FText& Text)
{
	UTextBlock* Block = WidgetTree->ConstructWidget<UTextBlock>();
	if (Template != nullptr)
	{
		Block->SetFont(Template->GetFont());
		Block->SetColorAndOpacity(Template->GetColorAndOpacity());
		Block->SetRenderOpacity(Template->GetRenderOpacity());
		Block->SetAutoWrapText(Template->AutoWrapText);
	}
	Block->SetText(Text);
	return Block;
}

// ---- The output's card --------------------------------------------------------

void UVandrelCraftingWidget::NoteRowHovered(FName RecipeId)
{
	// Records the row and the moment the pointer arrived; no card is opened here.
	HoveredRecipe = RecipeId;
	HoverStartSeconds = FPlatformTime::Seconds();
}

void UVandrelCraftingWidget::NoteRowUnhovered(FName RecipeId)
{
	// Events may cross when the pointer moves between rows: if B's hover arrives before A's
	// unhover, the ids differ and B stays noted.
	if (HoveredRecipe == RecipeId)
	{
		HoveredRecipe = NAME_None;
	}
	if (TooltipRecipe == RecipeId)
	{
		HideRecipeTooltip();
	}
}

// Collapses the card but keeps the widget, so ShowRecipeTooltip can use it again. A TooltipRecipe
// of None means no card is up.
void UVandrelCraftingWidget::HideRecipeTooltip()
{
	if (Tooltip != nullptr && !TooltipRecipe.IsNone())
	{
		Tooltip->SetVisibility(ESlateVisibility::Collapsed);
	}
	TooltipRecipe = NAME_None;
}

// Fills and places the output item's card for a recipe, with Pointer in viewport pixels. When the
// recipe or its item cannot be found it returns with the present card and TooltipRecipe untouched.
void UVandrelCraftingWidget::ShowRecipeTooltip(FName RecipeId, const FVector2D& Pointer)
{
	const UVandrelContentClient* Client = Content();
	FVandrelRecipe Recipe;
	FVandrelItem Item;
	if (Client == nullptr || !Client->FindRecipe(RecipeId, Recipe) ||
	    !Client->FindItem(Recipe.OutputItemId, Item))
	{
		return;
	}
	if (TooltipClass.Get() == nullptr)
	{
		// The id is noted even though nothing is drawn, so repeated calls warn once; the warning
		// can come again after HideRecipeTooltip clears it.
		if (TooltipRecipe.IsNone())
		{
			VandrelItemCard::WarnNoClass(*this);
		}
		TooltipRecipe = RecipeId;
		return;
	}
	if (Tooltip == nullptr)
	{
		// Made on first use and kept for later rows.
		Tooltip = VandrelItemCard::Make(*this, TooltipClass.Get());
		if (Tooltip == nullptr)
		{
			return;
		}
	}
	FVandrelRarity Rarity;
	const bool bRarity = LookUpRarity(Item.RarityId, Rarity);
	FVandrelItemSlot Slot;
	const bool bSlot = Client->FindItemSlot(Item.SlotId, Slot);
	const AVandrelPlayerState* State = OwningVandrelPlayerState();
	VandrelItemCard::Show(*Tooltip, VandrelItemCard::ZOrder, Item, bRarity ? &Rarity : nullptr,
	                      bSlot ? &Slot : nullptr, State != nullptr ? State->GetCharacterLevel() : 0,
	                      nullptr);
	const FVandrelCardPlacement Placed = VandrelItemCard::PlaceAtPointer(*Tooltip, *this, Pointer, 12.0f);
	const FVector2D& Position = Placed.Position;
	const FVector2D& Size = Placed.Size;
	const float Scale = Placed.Scale;
	// Set only once the card is placed; NoteRowUnhovered compares against it to decide whether
	// leaving a row should hide the card.
	TooltipRecipe = RecipeId;
	UE_LOG(LogVandrelUI, Log,
	       TEXT("%s: tooltip open for %s (%s, %s) at (%.0f, %.0f) px, %.0fx%.0f px, pointer (%.0f, %.0f), "
	            "scale %.3f"),
	       *GetName(), *RecipeId.ToString(), *Item.DisplayName.ToString(),
	       bRarity ? *Rarity.DisplayName.ToString() : TEXT("no tier"), Position.X, Position.Y, Size.X, Size.Y,
	       Pointer.X, Pointer.Y, Scale);
}
