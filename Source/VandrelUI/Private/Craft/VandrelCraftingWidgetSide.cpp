// The crafting window's side panel (the trade's header and tasks, the trade's
// materials the bag holds, the known recipes' tiles, what was made since the
// window opened), the bag the window reads, the station line under the
// detail's header, and the capture switches that stage a preview.

#include "Blueprint/WidgetTree.h"
#include "Components/Border.h"
#include "Components/Button.h"
#include "Components/ButtonSlot.h"
#include "Components/HorizontalBox.h"
#include "Components/HorizontalBoxSlot.h"
#include "Components/Image.h"
#include "Components/Overlay.h"
#include "Components/OverlaySlot.h"
#include "Components/ProgressBar.h"
#include "Components/ScrollBox.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Components/VerticalBoxSlot.h"
#include "Engine/Texture2D.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "HAL/PlatformTime.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "VandrelContentClient.h"
#include "VandrelCraftProduced.h"
#include "VandrelCraftingBook.h"
#include "VandrelCraftingHandle.h"
#include "VandrelCraftingWidget.h"
#include "VandrelIdText.h"
#include "VandrelItem.h"
#include "VandrelPlayerState.h"
#include "VandrelRecipe.h"
#include "VandrelStation.h"
#include "VandrelUILog.h"

#include <limits>

namespace
{
// Ends in a slash because LoadProfessionPicture appends the trade's id to it directly.
const TCHAR* const PicturePath = TEXT("/Game/UI/Icons/Professions/");

// Accepts null, so callers can pass an optional Blueprint widget unchecked. Collapsed gives the
// widget's space back to the layout, where Hidden would leave a gap.
void Collapse(UWidget* Widget)
{
	if (Widget != nullptr)
	{
		Widget->SetVisibility(ESlateVisibility::Collapsed);
	}
}

// Text and visibility change together, so a line cannot show with stale words. The text is written
// even when the block is being collapsed. Shown means HitTestInvisible: the line draws but lets
// the mouse through to whatever lies under it.
void Note(UTextBlock* Block, const FText& Text, bool bShown)
{
	if (Block != nullptr)
	{
		Block->SetText(Text);
		Block->SetVisibility(bShown ? ESlateVisibility::HitTestInvisible : ESlateVisibility::Collapsed);
	}
}

// Reads a tile's size from its Blueprint template. A missing box and one whose override is zero or
// less both give Default, so a null KnownTileTemplate yields a width of 140 and a height of 137.
float Override(const USizeBox* Box, bool bWidth, float Default)
{
	const float Value = Box == nullptr ? 0.0f : (bWidth ? Box->GetWidthOverride() : Box->GetHeightOverride());
	return Value > 0.0f ? Value : Default;
}

// The word the station log prints for a text block. It looks at the block's own visibility, so a
// block inside a collapsed parent still reads as shown.
const TCHAR* Ink(const UTextBlock* Block)
{
	if (Block == nullptr)
	{
		return TEXT("absent");
	}
	return Block->GetVisibility() == ESlateVisibility::Collapsed ? TEXT("collapsed") : TEXT("shown");
}
} // namespace

// Returns null for no trade and for a trade without a texture; RefreshTasks then hides the glyph.
// The asset must be named exactly like the trade's id.
UTexture2D* UVandrelCraftingWidget::LoadProfessionPicture(FName ProfessionId) const
{
	if (ProfessionId.IsNone())
	{
		return nullptr;
	}
	const FString Name = ProfessionId.ToString();
	// An object path repeats the asset's name after the dot: an id of Smithing gives
	// /Game/UI/Icons/Professions/Smithing.Smithing.
	const FString Path = FString(PicturePath) + Name + TEXT(".") + Name;
	// Loads synchronously when the texture is not yet in memory. The flags silence the loader's
	// own warnings, as a trade without a picture is handled here and noted at Verbose.
	UTexture2D* Picture = LoadObject<UTexture2D>(nullptr, *Path, nullptr, LOAD_Quiet | LOAD_NoWarn);
	if (Picture == nullptr)
	{
		UE_LOG(LogVandrelUI, Verbose, TEXT("%s: no profession picture at %s"), *GetName(), *Path);
	}
	return Picture;
}

// Breaks a caption in two at the space nearest its middle. RefreshKnown turns automatic wrapping
// off for its captions, so this newline is what keeps a long name within a tile.
FText UVandrelCraftingWidget::SplitCaption(const FText& Caption)
{
	FString Words = Caption.ToString();
	// "Iron Long Sword" has 15 characters, so Middle is 7. Its spaces sit at 4 and 9, which are 3
	// and 2 away, and the result is "Iron Long" over "Sword". For an empty caption Middle is 0 and
	// the loop does not run.
	const int32 Middle = (Words.Len() - 1) / 2;
	int32 Best = INDEX_NONE;
	for (int32 Index = 0; Index < Words.Len(); ++Index)
	{
		// The strict comparison keeps the earlier space on a tie: "ab c de" has its middle at 3
		// and spaces at 2 and 4, so it breaks after "ab".
		if (Words[Index] == TEXT(' ') &&
		    (Best == INDEX_NONE || FMath::Abs(Index - Middle) < FMath::Abs(Best - Middle)))
		{
			Best = Index;
		}
	}
	if (Best == INDEX_NONE)
	{
		// One word cannot be split, so the caller gets its own text back with its localisation
		// intact.
		return Caption;
	}
	Words[Best] = TEXT('\n');
	// FromString makes plain text without a localisation key, so a split caption does not follow a
	// change of language until the tiles are rebuilt.
	return FText::FromString(Words);
}

// ---- The trade's header and tasks ------------------------------------------------

void UVandrelCraftingWidget::RefreshTasks()
{
	// The widgets this function fills are checked for null first, so a Blueprint that lacks one
	// loses that part and the rest is still drawn.
	if (ProfessionNameText != nullptr)
	{
		ProfessionNameText->SetText(ProfessionDisplayName(SelectedProfession));
	}
	if (ProfessionGlyph != nullptr)
	{
		UTexture2D* Picture = LoadProfessionPicture(SelectedProfession);
		if (Picture != nullptr)
		{
			ProfessionGlyph->SetBrushFromTexture(Picture, false);
		}
		// The brush is not reset when the load fails, so collapsing the glyph is what keeps the
		// previous trade's picture from standing beside the new trade's name.
		ProfessionGlyph->SetVisibility(Picture != nullptr ? ESlateVisibility::HitTestInvisible
		                                                  : ESlateVisibility::Collapsed);
	}
	// Nothing in this pass gives these five a value, and collapsing them keeps the Blueprint's
	// placeholder text off the screen. The casts give the braced list one element type, which the
	// loop needs.
	for (UWidget* Part : {static_cast<UWidget*>(ProfessionLevelText), static_cast<UWidget*>(ProfessionXpBar),
	                      static_cast<UWidget*>(ProfessionXpText), static_cast<UWidget*>(GatheredCountText),
	                      static_cast<UWidget*>(KnownCountText)})
	{
		Collapse(Part);
	}
	if (TaskList == nullptr)
	{
		return;
	}
	// Cleared before the player state and content are looked up, so losing either one leaves no
	// rows from an earlier trade.
	TaskList->ClearChildren();
	const AVandrelPlayerState* State = OwningVandrelPlayerState();
	const UVandrelContentClient* Client = Content();
	// Tasks needs both the journal and the recipe book. With either missing the array is empty and
	// the panel ends on the same note as a trade without tasks.
	const TArray<FVandrelCraftTask> Rows =
	    State != nullptr && Client != nullptr
	        ? VandrelCraftingBook::Tasks(State->GetJournal(), Client->GetRecipes(), SelectedProfession)
	        : TArray<FVandrelCraftTask>();
	for (const FVandrelCraftTask& Row : Rows)
	{
		UHorizontalBox* Line = WidgetTree->ConstructWidget<UHorizontalBox>();
		UBorder* Box = WidgetTree->ConstructWidget<UBorder>();
		// A missing template leaves the border with its default brush; the row is still built.
		if (const UBorder* Template = Row.bDone ? TaskBoxDoneTemplate : TaskBoxTemplate)
		{
			Box->SetBrush(Template->GetBrush());
		}
		USizeBox* Size = WidgetTree->ConstructWidget<USizeBox>();
		Size->SetWidthOverride(16.0f);
		Size->SetHeightOverride(16.0f);
		Size->SetContent(Box);
		if (UHorizontalBoxSlot* Slot = Line->AddChildToHorizontalBox(Size))
		{
			// Task words can wrap over several lines. Top alignment with a small drop keeps the
			// tick box beside the first line instead of centred on the block.
			Slot->SetVerticalAlignment(VAlign_Top);
			Slot->SetPadding(FMargin(0.0f, 4.0f, 10.0f, 0.0f));
		}
		// A task "Forge nails" with 3 of 5 done reads "Forge nails (3/5)". AsNumber follows the
		// player's culture, so 1200 gains a thousands separator in English.
		UTextBlock* Words = CloneText(Row.bDone ? TaskDoneTemplate : TaskRowTemplate,
		                              FText::Format(NSLOCTEXT("Vandrel", "CraftTask", "{0} ({1}/{2})"),
		                                            FText::FromString(Row.Text), FText::AsNumber(Row.Have),
		                                            FText::AsNumber(Row.Need)));
		// Automatic wrapping breaks at the width the block is given, so it relies on the Fill size
		// set on its slot just below.
		Words->SetAutoWrapText(true);
		if (UHorizontalBoxSlot* Slot = Line->AddChildToHorizontalBox(Words))
		{
			Slot->SetSize(FSlateChildSize(ESlateSizeRule::Fill));
		}
		if (UVerticalBoxSlot* Slot = TaskList->AddChildToVerticalBox(Line))
		{
			Slot->SetPadding(FMargin(0.0f, 0.0f, 0.0f, 4.0f));
		}
	}
	Note(TaskNoteText, NSLOCTEXT("Vandrel", "CraftNoTask", "No task in your journal asks for this trade."),
	     Rows.IsEmpty());
}

// ---- Gathered materials ------------------------------------------------------------

void UVandrelCraftingWidget::RefreshGathered()
{
	if (GatheredList == nullptr)
	{
		return;
	}
	// Emptied before anything is read, so the rows on screen cannot outlive the bag or trade they
	// were built from.
	GatheredList->ClearChildren();
	const UVandrelContentClient* Client = Content();
	const FVandrelBagSnapshot Bag = WindowBag();
	// A positive slot count is what marks a bag as read, the same test IsBagRead makes. It
	// separates a bag that was read and holds nothing useful from one that has not arrived; the
	// note at the end words the two differently.
	const bool bRead = Bag.Slots > 0;
	TArray<FVandrelGatheredRow> Rows;
	if (Client != nullptr && bRead)
	{
		// Names are collected over the whole book, not just the selected trade. An ingredient
		// shared by several recipes ends as one entry, since Add replaces the value under an
		// existing key.
		TMap<FName, FText> Names;
		for (const auto& Pair : Client->GetRecipes())
		{
			for (const FVandrelRecipeIngredient& Ingredient : Pair.Value.Ingredients)
			{
				Names.Add(Ingredient.ItemId, ItemDisplayName(Ingredient.ItemId));
			}
		}
		Rows = VandrelCraftingBook::Gathered(VandrelCraftingBook::BagCounts(Bag), Client->GetRecipes(),
		                                     SelectedProfession, Names);
	}
	for (const FVandrelGatheredRow& Row : Rows)
	{
		UHorizontalBox* Line = WidgetTree->ConstructWidget<UHorizontalBox>();
		USizeBox* Icon = WidgetTree->ConstructWidget<USizeBox>();
		Icon->SetWidthOverride(34.0f);
		Icon->SetHeightOverride(34.0f);
		FVandrelItem Item;
		// Client needs no null check here: Rows is filled only when Client is set, so the loop
		// body does not run without it.
		if (Client->FindItem(Row.ItemId, Item))
		{
			// Without an item or a picture the 34-unit box stays in the row, empty, so the names
			// below and above keep the same left edge.
			if (UImage* Image = MakeItemImage(Item, 34.0f))
			{
				Icon->SetContent(Image);
			}
		}
		if (UHorizontalBoxSlot* Slot = Line->AddChildToHorizontalBox(Icon))
		{
			Slot->SetVerticalAlignment(VAlign_Center);
			Slot->SetPadding(FMargin(0.0f, 0.0f, 10.0f, 0.0f));
		}
		UTextBlock* Name = CloneText(GatheredNameTemplate, ItemDisplayName(Row.ItemId));
		// The name takes the width left over by the icon and the count. Clipping and the ellipsis
		// cut a long name inside that width, so it does not draw over the count.
		Name->SetClipping(EWidgetClipping::ClipToBounds);
		Name->SetTextOverflowPolicy(ETextOverflowPolicy::Ellipsis);
		if (UHorizontalBoxSlot* Slot = Line->AddChildToHorizontalBox(Name))
		{
			Slot->SetSize(FSlateChildSize(ESlateSizeRule::Fill));
			Slot->SetVerticalAlignment(VAlign_Center);
		}
		if (UHorizontalBoxSlot* Slot =
		        Line->AddChildToHorizontalBox(CloneText(GatheredCountTemplate, FText::AsNumber(Row.Count))))
		{
			Slot->SetVerticalAlignment(VAlign_Center);
			Slot->SetPadding(FMargin(8.0f, 0.0f, 4.0f, 0.0f));
		}
		if (UVerticalBoxSlot* Slot = GatheredList->AddChildToVerticalBox(Line))
		{
			Slot->SetPadding(FMargin(0.0f, 0.0f, 0.0f, 6.0f));
		}
	}
	Note(GatheredNoteText,
	     bRead ? NSLOCTEXT("Vandrel", "CraftGatheredNone", "Nothing this trade uses is in your bag.")
	           : NSLOCTEXT("Vandrel", "CraftGatheredUnread", "Your bag has not been read yet."),
	     Rows.IsEmpty());
}

// ---- Known recipes and recent crafts -------------------------------------------------

void UVandrelCraftingWidget::RefreshKnown()
{
	if (KnownList != nullptr)
	{
		KnownList->ClearChildren();
	}
	// The maps and handles go together with the tiles they describe, and before the early return,
	// so no entry points at a button that has left the list.
	KnownButtons.Empty();
	KnownHandles.Reset();
	const UVandrelContentClient* Client = Content();
	if (Client == nullptr || KnownList == nullptr)
	{
		return;
	}
	const float Width = Override(KnownTileTemplate, true, 140.0f);
	const float Height = Override(KnownTileTemplate, false, 137.0f);
	// Passes a literal 0 rather than FilterChip, so these tiles stay the same whichever filter
	// chip is chosen.
	for (const FName Id :
	     VandrelCraftingBook::RecipeRows(Client->GetRecipes(), Client->GetItems(), SelectedProfession, 0))
	{
		FVandrelRecipe Recipe;
		// An id whose recipe cannot be found gets no tile, no handle and no entry in KnownButtons.
		if (!Client->FindRecipe(Id, Recipe))
		{
			continue;
		}
		UVerticalBox* Column = WidgetTree->ConstructWidget<UVerticalBox>();
		FVandrelItem Item;
		if (Client->FindItem(Recipe.OutputItemId, Item))
		{
			// The picture is scaled from the tile's height to leave room for the caption: a tile
			// 137 high gives a picture of about 49.
			if (UImage* Image = MakeItemImage(Item, Height * 0.36f))
			{
				if (UVerticalBoxSlot* Slot = Column->AddChildToVerticalBox(Image))
				{
					Slot->SetHorizontalAlignment(HAlign_Center);
				}
			}
		}
		// A recipe without a display name is captioned with its id, so no tile is left blank.
		UTextBlock* Caption = CloneText(
		    KnownCaptionTemplate,
		    SplitCaption(Recipe.DisplayName.IsEmpty() ? FText::FromName(Recipe.Id) : Recipe.DisplayName));
		Caption->SetJustification(ETextJustify::Center);
		// With wrapping off, the lines break where SplitCaption put the newline and nowhere else.
		Caption->SetAutoWrapText(false);
		if (UVerticalBoxSlot* Slot = Column->AddChildToVerticalBox(Caption))
		{
			Slot->SetHorizontalAlignment(HAlign_Center);
			Slot->SetPadding(FMargin(0.0f, 2.0f, 0.0f, 0.0f));
		}
		UButton* Button = WidgetTree->ConstructWidget<UButton>();
		if (KnownButtonTemplate != nullptr)
		{
			Button->SetStyle(KnownButtonTemplate->GetStyle());
		}
		if (UButtonSlot* Slot = Cast<UButtonSlot>(Button->SetContent(Column)))
		{
			Slot->SetHorizontalAlignment(HAlign_Center);
			Slot->SetVerticalAlignment(VAlign_Center);
		}
		// OnClicked carries no arguments, so each button gets its own handle object that remembers
		// which recipe it stands for and which window to tell.
		UVandrelCraftingHandle* Handle = NewObject<UVandrelCraftingHandle>(this);
		Handle->Owner = this;
		Handle->Kind = EVandrelCraftingHandleKind::Recipe;
		Handle->Id = Id;
		// The click delegate refers to its target weakly, and being the handle's outer does not
		// keep it alive either. This array holds the reference that does; without it garbage
		// collection could take the handle and the tile would stop answering.
		KnownHandles.Add(Handle);
		Button->OnClicked.AddUniqueDynamic(Handle, &UVandrelCraftingHandle::HandleClicked);
		KnownButtons.Add(Id, Button);
		// The tile for the current selection is styled as it is built, so a rebuild keeps the mark
		// on the selected recipe.
		StyleTab(Button, Id == SelectedRecipeId);
		USizeBox* Tile = WidgetTree->ConstructWidget<USizeBox>();
		Tile->SetWidthOverride(Width);
		Tile->SetHeightOverride(Height);
		Tile->SetContent(Button);
		if (UHorizontalBoxSlot* Slot = KnownList->AddChildToHorizontalBox(Tile))
		{
			Slot->SetPadding(FMargin(0.0f, 0.0f, 10.0f, 0.0f));
		}
	}
	if (KnownScroll != nullptr)
	{
		// The tiles were just replaced, so an old scroll offset would point at an arbitrary place
		// in the new row.
		KnownScroll->ScrollToStart();
	}
}

// Redraws the tiles in the order RecentCrafts holds them. The note and the log line depend on the
// array and not on RecentList, so they are still handled when the Blueprint has no list.
void UVandrelCraftingWidget::RefreshRecent()
{
	if (RecentList != nullptr)
	{
		RecentList->ClearChildren();
		const UVandrelContentClient* Client = Content();
		// One number serves both sides, so tiles are square: the template's width, or 101 without
		// one. The picture takes 0.68 of it, about 69 units.
		const float Size = Override(RecentTileTemplate, true, 101.0f);
		for (const FVandrelRecentTile& Tile : RecentCrafts)
		{
			UOverlay* Layers = WidgetTree->ConstructWidget<UOverlay>();
			UBorder* Frame = WidgetTree->ConstructWidget<UBorder>();
			if (RecentFrameTemplate != nullptr)
			{
				Frame->SetBrush(RecentFrameTemplate->GetBrush());
				Frame->SetPadding(RecentFrameTemplate->GetPadding());
			}
			Frame->SetHorizontalAlignment(HAlign_Center);
			Frame->SetVerticalAlignment(VAlign_Center);
			FVandrelItem Item;
			// An item the content does not know still gets its frame and count; just the picture
			// is left out.
			if (Client != nullptr && Client->FindItem(Tile.ItemId, Item))
			{
				if (UImage* Image = MakeItemImage(Item, Size * 0.68f))
				{
					Frame->SetContent(Image);
				}
			}
			if (UOverlaySlot* Slot = Layers->AddChildToOverlay(Frame))
			{
				Slot->SetHorizontalAlignment(HAlign_Fill);
				Slot->SetVerticalAlignment(VAlign_Fill);
			}
			// Added after the frame because an overlay draws later children on top. The other
			// order would put the count behind the picture.
			if (UOverlaySlot* Slot =
			        Layers->AddChildToOverlay(CloneText(RecentCountTemplate, FText::AsNumber(Tile.Count))))
			{
				Slot->SetHorizontalAlignment(HAlign_Right);
				Slot->SetVerticalAlignment(VAlign_Bottom);
				Slot->SetPadding(FMargin(0.0f, 0.0f, 8.0f, 4.0f));
			}
			// Covers the children too, so a recent tile takes no clicks or hover.
			Layers->SetVisibility(ESlateVisibility::HitTestInvisible);
			USizeBox* Box = WidgetTree->ConstructWidget<USizeBox>();
			Box->SetWidthOverride(Size);
			Box->SetHeightOverride(Size);
			Box->SetContent(Layers);
			if (UHorizontalBoxSlot* Slot = RecentList->AddChildToHorizontalBox(Box))
			{
				Slot->SetVerticalAlignment(VAlign_Center);
				Slot->SetPadding(FMargin(0.0f, 0.0f, 12.0f, 0.0f));
			}
		}
	}
	Note(RecentNoteText, NSLOCTEXT("Vandrel", "CraftRecentNone", "Nothing made yet this session."),
	     RecentCrafts.IsEmpty());
	// Gives the log what the tiles show: two entries print as "2 recent tile(s): nail x3, plank
	// x1", and an empty list drops the colon.
	TArray<FString> Tiles;
	for (const FVandrelRecentTile& Tile : RecentCrafts)
	{
		Tiles.Add(FString::Printf(TEXT("%s x%d"), *Tile.ItemId.ToString(), Tile.Count));
	}
	UE_LOG(LogVandrelUI, Verbose, TEXT("%s: %d recent tile(s)%s%s"), *GetName(), Tiles.Num(),
	       Tiles.IsEmpty() ? TEXT("") : TEXT(": "), *FString::Join(Tiles, TEXT(", ")));
}

// ---- The bag the window reads ----------------------------------------------------------

FVandrelBagSnapshot UVandrelCraftingWidget::WindowBag() const
{
	// Both flags are needed, so a stub bag cannot stand in for the player's own outside a preview.
	// Panel code that asks here instead of the player state gets the same bag everywhere.
	if (bPreview && bStubBag)
	{
		return StubBag;
	}
	if (const AVandrelPlayerState* State = OwningVandrelPlayerState())
	{
		return State->GetBag();
	}
	return FVandrelBagSnapshot();
}

bool UVandrelCraftingWidget::IsBagRead() const
{
	return WindowBag().Slots > 0;
}

// ---- Capture switches ----------------------------------------------------------------------

void UVandrelCraftingWidget::ApplyCaptureSwitches()
{
	// The switches are read one by one, and one that is absent or unusable leaves its state as it
	// was. Those that stub a bag or recent crafts also need the recipe book, so before content has
	// arrived they do nothing.
	const TCHAR* Line = FCommandLine::Get();
	FString Profession;
	if (FParse::Value(Line, TEXT("-VandrelCraftProfession="), Profession) && !Profession.IsEmpty())
	{
		// Set directly and not through ChooseProfession, which would also put the filter chip back
		// to 0.
		SelectedProfession = FName(*Profession);
		UE_LOG(LogVandrelUI, Warning,
		       TEXT("crafting preview: -VandrelCraftProfession=%s opens that tab; a capture switch"),
		       *Profession);
	}
	int32 Chip = 0;
	if (FParse::Value(Line, TEXT("-VandrelCraftFilter="), Chip))
	{
		// Held to the five chips, numbered 0 to 4, so a value of 9 selects chip 4.
		FilterChip = FMath::Clamp(Chip, 0, 4);
		UE_LOG(LogVandrelUI, Warning,
		       TEXT("crafting preview: -VandrelCraftFilter=%d opens that chip; a capture switch"), Chip);
	}
	const UVandrelContentClient* Client = Content();
	FString BagWord;
	if (FParse::Value(Line, TEXT("-VandrelCraftBag="), BagWord) && !BagWord.IsEmpty() && Client != nullptr &&
	    !Client->GetRecipes().IsEmpty())
	{
		// Any other non-empty word builds the short bag, in which each item falls one below the
		// smallest amount a recipe asks for.
		const bool bEnough = BagWord.Equals(TEXT("enough"), ESearchCase::IgnoreCase);
		TMap<FName, TPair<int32, int32>> Needs; // least and most of one item over the book
		for (const auto& Pair : Client->GetRecipes())
		{
			for (const FVandrelRecipeIngredient& Ingredient : Pair.Value.Ingredients)
			{
				// A quantity of zero or less counts as 1, so each ingredient has a real need to
				// stock against.
				const int32 Need = FMath::Max(Ingredient.Quantity, 1);
				if (TPair<int32, int32>* Seen = Needs.Find(Ingredient.ItemId))
				{
					// If one recipe wants 2 nails and another 6, the pair ends as 2 and 6. The
					// rich bag then holds 5 times 6, or 30, and the short one 2 minus 1, or 1,
					// which is too few for either.
					Seen->Key = FMath::Min(Seen->Key, Need);
					Seen->Value = FMath::Max(Seen->Value, Need);
				}
				else
				{
					Needs.Add(Ingredient.ItemId, TPair<int32, int32>(Need, Need));
				}
			}
		}
		TArray<FName> Items;
		Needs.GetKeys(Items);
		// A map's key order is no order to rely on. Sorting by name puts each item in the same
		// slot on every run with the same book, so captures can be compared.
		Items.Sort([](const FName& A, const FName& B) { return A.Compare(B) < 0; });
		StubBag = FVandrelBagSnapshot();
		// Any positive count makes IsBagRead true; without it the panel would show its unread note
		// despite the stacks.
		StubBag.Slots = 40;
		StubBag.Version = 1;
		StubBag.bCopperKnown = true;
		StubBag.Copper = bEnough ? 5000 : 50;
		for (const FName Item : Items)
		{
			// Multiplied in 64 bits because five times a large need can pass the int32 limit:
			// 500,000,000 becomes 2,500,000,000, which is then cut to 2,147,483,647. In the short
			// bag an item whose least need is 1 comes to 0 and gets no stack.
			const int64 Count = bEnough ? 5 * static_cast<int64>(Needs[Item].Value) : Needs[Item].Key - 1;
			if (Count <= 0)
			{
				continue;
			}
			FVandrelBagStack Stack;
			Stack.ItemId = Item;
			Stack.Quantity = static_cast<int32>(FMath::Min<int64>(Count, std::numeric_limits<int32>::max()));
			// Read before the Add, so stacks take slots 0, 1, 2 and so on with no gaps for skipped
			// items.
			Stack.SlotIndex = StubBag.Stacks.Num();
			StubBag.Stacks.Add(Stack);
		}
		bStubBag = true;
		UE_LOG(LogVandrelUI, Warning,
		       TEXT("crafting preview: -VandrelCraftBag=%s stubs a bag of %d stack(s) built from the book "
		            "and a purse "
		            "of %lld copper (STUB); a capture switch and not a bag this client read"),
		       *BagWord, StubBag.Stacks.Num(), static_cast<long long>(StubBag.Copper));
	}
	int32 Wanted = 0;
	if (FParse::Value(Line, TEXT("-VandrelCraftQuantity="), Wanted))
	{
		// Raises zero and negative requests to 1. The upper cap is not applied at this point.
		Quantity = FMath::Max(Wanted, 1);
		UE_LOG(LogVandrelUI, Warning,
		       TEXT("crafting preview: -VandrelCraftQuantity=%d asks for that many (held to the cap)"),
		       Wanted);
	}
	// The negative start means "not asked for". Zero is a valid request for a bar at its very
	// beginning, and anything above 1 is held to 1.
	float Fraction = -1.0f;
	if (FParse::Value(Line, TEXT("-VandrelCraftRunning="), Fraction) && Fraction >= 0.0f)
	{
		RunningFraction = FMath::Clamp(Fraction, 0.0f, 1.0f);
	}
	int32 Recent = 0;
	// Requires an empty list, so a second call does not pile stubs on top of the first or mix them
	// with real crafts.
	if (FParse::Value(Line, TEXT("-VandrelCraftRecent="), Recent) && Recent > 0 && Client != nullptr &&
	    RecentCrafts.IsEmpty())
	{
		TArray<FName> Ids;
		Client->GetRecipes().GetKeys(Ids);
		Ids.Sort([](const FName& A, const FName& B) { return A.Compare(B) < 0; });
		int32 Made = 0;
		for (const FName Id : Ids)
		{
			FVandrelRecipe Recipe;
			// Counts tiles and not recipes tried, so an id that cannot be found does not use up
			// the number asked for. A request for 9 stops at 5 tiles.
			if (RecentCrafts.Num() >= FMath::Min(Recent, 5) || !Client->FindRecipe(Id, Recipe))
			{
				continue;
			}
			FVandrelCraftProduced One;
			One.ItemId = Recipe.OutputItemId;
			// Each stub is one larger than the last, 1, 2, 3, which makes the tiles easy to tell
			// apart in a capture.
			One.Quantity = ++Made;
			VandrelCraftingBook::MergeRecent(RecentCrafts, TArray<FVandrelCraftProduced>{One});
		}
		UE_LOG(LogVandrelUI, Warning,
		       TEXT("crafting preview: -VandrelCraftRecent stubs %d recent craft tile(s) (STUB)"),
		       RecentCrafts.Num());
	}
}

// ---- The station line ---------------------------------------------------------------------

void UVandrelCraftingWidget::RefreshStationLine()
{
	// Stamped before any return, so a pass that ends up hiding the line also restarts the wait
	// that RejudgeStationLine measures.
	StationJudgedSeconds = FPlatformTime::Seconds();
	const UVandrelContentClient* Client = Content();
	FVandrelRecipe Recipe;
	// Stays None without content, without a selection, for an unknown recipe, and for a recipe
	// that names no station.
	const FName Station =
	    Client != nullptr && !SelectedRecipeId.IsNone() && Client->FindRecipe(SelectedRecipeId, Recipe)
	        ? Recipe.Station
	        : FName();
	double Reach = 0.0;
	// A missing or non-positive balance row becomes a reach of 0, so StationLine is not handed a
	// negative distance.
	if (Client == nullptr || !Client->FindBalanceNumber(FName(TEXT("crafting_station_reach_uu")), Reach) ||
	    Reach <= 0.0)
	{
		Reach = 0.0;
	}
	TArray<FVandrelStationPoint> Stations = VandrelCraft::FindStations(GetWorld());
	const APlayerController* Owner = GetOwningPlayer();
	const APawn* Pawn = Owner != nullptr ? Owner->GetPawn() : nullptr;
	// Without a pawn, Where is the world origin, which is also a possible real position. This flag
	// tells StationLine which of the two it has.
	bool bBody = Pawn != nullptr;
	const FVector Where = Pawn != nullptr ? Pawn->GetActorLocation() : FVector::ZeroVector;
	double CaptureDistance = 0.0;
	// The switch is looked at only in a preview and for a recipe with a station; otherwise the
	// distance stays 0 and the world's own points are used.
	const bool bCapture =
	    bPreview && !Station.IsNone() &&
	    FParse::Value(FCommandLine::Get(), TEXT("-VandrelCraftStationAt="), CaptureDistance);
	if (bCapture)
	{
		FVandrelStationPoint One;
		One.StationId = Station;
		// Puts one station along the X axis from the pawn: with the pawn at X 100 and a distance
		// of 300 it stands at X 400. It replaces the found list, so a real station nearby cannot
		// change the verdict, and bBody is forced so a preview without a pawn is judged from the
		// origin.
		One.Location = Where + FVector(CaptureDistance, 0.0, 0.0);
		Stations = {One};
		bBody = true;
	}
	const FVandrelStationLine Line = VandrelCraftingBook::StationLine(Station, Stations, bBody, Where, Reach);
	// Prefers the label's parent, so everything in the same panel shows or hides as one. A label
	// without a parent is its own container.
	UWidget* Container = DetailStationText != nullptr && DetailStationText->GetParent() != nullptr
	                         ? static_cast<UWidget*>(DetailStationText->GetParent())
	                         : static_cast<UWidget*>(DetailStationText);
	if (Container != nullptr)
	{
		Container->SetVisibility(Line.State == EVandrelStationLineState::Hidden ? ESlateVisibility::Collapsed
		                                                                        : ESlateVisibility::Visible);
	}
	if (Line.State == EVandrelStationLineState::Hidden)
	{
		Collapse(DetailStationText);
		// Clearing this tells RejudgeStationLine that no line is on show. The next full refresh
		// sets it again if a station is needed.
		StationLineRecipe = NAME_None;
		return;
	}
	StationLineRecipe = SelectedRecipeId;
	Note(DetailStationText, NSLOCTEXT("Vandrel", "DetailStationRequires", "Requires:"), true);
	const FString Name = VandrelText::TitleFromId(Station);
	const bool bUnmet = Line.State == EVandrelStationLineState::Unmet;
	// The name has two blocks, one for each ink. One gets the words and is shown while the other
	// is emptied and collapsed, so a changed verdict swaps blocks instead of recolouring one.
	Note(DetailStationNameText, bUnmet ? FText() : FText::FromString(Name), !bUnmet);
	Note(DetailStationNameUnmetText, bUnmet ? FText::FromString(Name) : FText(), bUnmet);
	// The line is judged again and again while it is up, so it is logged only when the verdict or
	// the recipe differs from the last one logged. Walking out of reach takes LoggedUnmet from 0
	// to 1 and writes one line, however long the player stays away.
	if ((bUnmet ? 1 : 0) != LoggedUnmet || SelectedRecipeId != LoggedStationRecipe)
	{
		const TCHAR* Word = VandrelCraft::StationReason(Line.Judgement);
		const FString Capture =
		    bCapture ? FString::Printf(
		                   TEXT(" -- capture switch -VandrelCraftStationAt=%.0f: one %s that far from the "
		                        "pawn, instead of this world's points"),
		                   CaptureDistance, *Name)
		             : FString();
		UE_LOG(LogVandrelUI, Log,
		       TEXT("%s: %s draws Requires: %s %s (%s; %d of its kind in this world, nearest %.0f uu, reach "
		            "row %.0f "
		            "uu; met ink %s, unmet ink %s)%s"),
		       *GetName(), *SelectedRecipeId.ToString(), *Name, bUnmet ? TEXT("unmet") : TEXT("met"),
		       Word != nullptr ? Word : TEXT("the zone would let it through"), Line.Judgement.Count,
		       Line.Judgement.NearestDistance, Reach, Ink(DetailStationNameText),
		       Ink(DetailStationNameUnmetText), *Capture);
		LoggedUnmet = bUnmet ? 1 : 0;
		LoggedStationRecipe = SelectedRecipeId;
	}
}

// Meant to be called often: ShouldJudgeStationAgain weighs whether a line is up and how long ago
// it was judged. This is how the line follows a walking player without a new selection, and the
// refresh sets the new time itself.
void UVandrelCraftingWidget::RejudgeStationLine()
{
	if (VandrelCraftingBook::ShouldJudgeStationAgain(!StationLineRecipe.IsNone(), FPlatformTime::Seconds(),
	                                                 StationJudgedSeconds))
	{
		RefreshStationLine();
	}
}
