/*
 * Builds a row of hoverable item tiles inside a window's wrap box and opens one shared item card
 * for the tile under the pointer. Setup must run before Fill, since tiles are constructed in the
 * owner's widget tree. Each tile's button reports to its own handle, which passes its index to
 * NoteHovered or NoteUnhovered; Tick then compares the waiting time with the delay and calls
 * ShowTooltip. PendingIndex is the tile being waited on and ShownIndex the one already dealt with,
 * both -1 for none and both positions in ShownItems.
 */
#include "VandrelRewardTiles.h"

#include "Blueprint/UserWidget.h"
#include "Blueprint/WidgetTree.h"
#include "Components/Border.h"
#include "Components/Button.h"
#include "Components/ButtonSlot.h"
#include "Components/HorizontalBox.h"
#include "Components/HorizontalBoxSlot.h"
#include "Components/Image.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Components/WrapBox.h"
#include "Engine/GameInstance.h"
#include "Engine/Texture2D.h"
#include "GameFramework/PlayerController.h"
#include "HAL/PlatformTime.h"
#include "UObject/ClassBuilder.h"
#include "VandrelContentClient.h"
#include "VandrelIconCell.h"
#include "VandrelInitials.h"
#include "VandrelItem.h"
#include "VandrelItemCard.h"
#include "VandrelItemIcon.h"
#include "VandrelItemTooltipWidget.h"
#include "VandrelPlayerState.h"
#include "VandrelRarity.h"
#include "VandrelUILog.h"
#include "VandrelUIText.h"

// The two handlers are registered as functions because a dynamic delegate finds its target by
// name.
IMPLEMENT_VANDREL_CLASS(UVandrelQuestRewardHandle, VandrelUI)
{
	using ThisClass = UVandrelQuestRewardHandle;
	Class.Property(TEXT("Owner"), &ThisClass::Owner, CPF_None)
	    .Property(TEXT("Index"), &ThisClass::Index, CPF_None)
	    .Function(TEXT("HandleHovered"), &ThisClass::HandleHovered)
	    .Function(TEXT("HandleUnhovered"), &ThisClass::HandleUnhovered);
}

IMPLEMENT_VANDREL_CLASS(UVandrelRewardTiles, VandrelUI)
{
	using ThisClass = UVandrelRewardTiles;
	Class.Property(TEXT("Owner"), &ThisClass::Owner, CPF_None)
	    .Property(TEXT("Handles"), &ThisClass::Handles, CPF_Transient)
	    .Property(TEXT("Tiles"), &ThisClass::Tiles, CPF_Transient)
	    .Property(TEXT("Tooltip"), &ThisClass::Tooltip, CPF_Transient);
}

const TCHAR* const UVandrelRewardTiles::TooltipClassPath =
    TEXT("/Game/UI/WBP_VandrelItemTooltip.WBP_VandrelItemTooltip_C");

namespace
{
// The sizes used when the owner supplies no matching template.
constexpr float DefaultIconSide = 40.0f;
constexpr float DefaultTileWidth = 420.0f;
constexpr float DefaultTileHeight = 52.0f;
constexpr float PointerGap = 12.0f;
} // namespace

void UVandrelQuestRewardHandle::HandleHovered()
{
	if (Owner != nullptr)
	{
		Owner->NoteHovered(Index);
	}
}

void UVandrelQuestRewardHandle::HandleUnhovered()
{
	if (Owner != nullptr)
	{
		Owner->NoteUnhovered(Index);
	}
}

void UVandrelRewardTiles::Setup(UUserWidget* InOwner, const FVandrelRewardTemplates& InTemplates)
{
	Owner = InOwner;
	Templates = InTemplates;
}

const UVandrelContentClient* UVandrelRewardTiles::Content() const
{
	const UGameInstance* Instance = Owner != nullptr ? Owner->GetGameInstance() : nullptr;
	return Instance != nullptr ? Instance->GetSubsystem<UVandrelContentClient>() : nullptr;
}

// Dereferences Owner and its widget tree without a test; BuildTile checks both before calling it.
UTextBlock* UVandrelRewardTiles::MakeText(const UTextBlock* Template, const FText& Text) const
{
	return VandrelIconCell::CloneText(*Owner->WidgetTree, Template, Text);
}

// ---- Filling ---------------------------------------------------------------------

int32 UVandrelRewardTiles::Fill(UWrapBox* Box, const TArray<FName>& ItemIds)
{
	// The card and the pending hover go first because their indices refer to the old list and
	// would point at other items, or at none, in the new one.
	CollapseTooltip();
	PendingIndex = -1;
	ShownItems.Reset();
	Handles.Reset();
	Tiles.Reset();
	// The old lists are already empty here, so a null box also makes the object forget its former
	// tiles.
	if (Box == nullptr)
	{
		return 0;
	}
	Box->ClearChildren();
	for (const FName& Id : ItemIds)
	{
		// The index is the number of tiles made so far, not the place in ItemIds. A null tile adds
		// to neither list, so ShownItems and Tiles stay parallel and a handle's index fits both.
		if (UWidget* Tile = BuildTile(ShownItems.Num(), Id))
		{
			Box->AddChildToWrapBox(Tile);
			ShownItems.Add(Id);
			Tiles.Add(Tile);
		}
	}
	// The box itself ignores the pointer while its child buttons still receive hover; an empty box
	// is collapsed so that it takes no space.
	Box->SetVisibility(ShownItems.Num() == 0 ? ESlateVisibility::Collapsed
	                                         : ESlateVisibility::SelfHitTestInvisible);
	return ShownItems.Num();
}

UWidget* UVandrelRewardTiles::BuildTile(int32 Index, FName ItemId)
{
	if (Owner == nullptr || Owner->WidgetTree == nullptr)
	{
		return nullptr;
	}
	UWidgetTree* Tree = Owner->WidgetTree;
	const UVandrelContentClient* Client = Content();
	FVandrelItem Item;
	// True only with a client, which is why the rarity lookup below can use Client without testing
	// it again.
	const bool bKnown = !ItemId.IsNone() && Client != nullptr && Client->FindItem(ItemId, Item);
	FVandrelRarity Rarity;
	const bool bTier = bKnown && Client->FindRarity(Item.RarityId, Rarity);

	UTexture2D* Picture = bKnown ? VandrelItemIcon::LoadIconTexture(Item) : nullptr;
	// An unknown item gets a question mark in place of initials, and without a known rarity a null
	// colour is passed.
	USizeBox* IconBox = VandrelIconCell::MakePictureCell(
	    *Tree,
	    {Templates.Icon, Templates.IconFrame, Templates.IconGround, Templates.IconImage, Templates.Initial},
	    DefaultIconSide, Picture,
	    bKnown ? VandrelUI::MakeInitials(Item.DisplayName)
	           : NSLOCTEXT("Vandrel", "JournalRewardUnknownInitial", "?"),
	    bTier ? &Rarity.Colour : nullptr);

	// The id turned into words stands in both for an item the client lacks and for one with an
	// empty display name.
	UTextBlock* Name =
	    MakeText(Templates.Name, bKnown && !Item.DisplayName.IsEmpty() ? Item.DisplayName
	                                                                   : VandrelUIText::SlugToWords(ItemId));
	if (bTier)
	{
		Name->SetColorAndOpacity(FSlateColor(Rarity.Colour));
	}
	Name->SetAutoWrapText(true);

	UHorizontalBox* Line = Tree->ConstructWidget<UHorizontalBox>();
	if (UHorizontalBoxSlot* Slot = Line->AddChildToHorizontalBox(IconBox))
	{
		Slot->SetPadding(FMargin(0.0f, 0.0f, 10.0f, 0.0f));
		Slot->SetVerticalAlignment(VAlign_Center);
	}
	if (UHorizontalBoxSlot* Slot = Line->AddChildToHorizontalBox(Name))
	{
		Slot->SetSize(FSlateChildSize(ESlateSizeRule::Fill));
		Slot->SetVerticalAlignment(VAlign_Center);
	}

	// The button serves as a hover target and a styled ground; no click handler is bound to it.
	UButton* Button = Tree->ConstructWidget<UButton>();
	if (Templates.Tile != nullptr)
	{
		Button->SetStyle(Templates.Tile->GetStyle());
	}
	if (UButtonSlot* Slot = Cast<UButtonSlot>(Button->SetContent(Line)))
	{
		Slot->SetHorizontalAlignment(HAlign_Left);
		Slot->SetVerticalAlignment(VAlign_Center);
	}
	// The hover delegates pass no arguments, so each tile needs an object of its own to remember
	// which index it stands for.
	UVandrelQuestRewardHandle* Handle = NewObject<UVandrelQuestRewardHandle>(this);
	Handle->Owner = this;
	Handle->Index = Index;
	// The button's delegates hold the handle only weakly; this registered array keeps it from
	// being garbage collected while the tile is in use.
	Handles.Add(Handle);
	Button->OnHovered.AddUniqueDynamic(Handle, &UVandrelQuestRewardHandle::HandleHovered);
	Button->OnUnhovered.AddUniqueDynamic(Handle, &UVandrelQuestRewardHandle::HandleUnhovered);

	USizeBox* Tile = Tree->ConstructWidget<USizeBox>();
	Tile->SetWidthOverride(Templates.TileSize != nullptr ? Templates.TileSize->GetWidthOverride()
	                                                     : DefaultTileWidth);
	Tile->SetHeightOverride(Templates.TileSize != nullptr ? Templates.TileSize->GetHeightOverride()
	                                                      : DefaultTileHeight);
	Tile->SetContent(Button);
	return Tile;
}

// ---- Hover and the item card ----------------------------------------------------------

void UVandrelRewardTiles::NoteHovered(int32 Index)
{
	// Moving to another tile replaces the pending index and restarts the wait, so time spent on
	// the previous tile does not count.
	PendingIndex = Index;
	HoverStart = FPlatformTime::Seconds();
}

void UVandrelRewardTiles::NoteUnhovered(int32 Index)
{
	// The index is compared because the next tile's hover may arrive before this tile's unhover:
	// if 2 is already pending when 1 reports leaving, 2 keeps waiting.
	if (PendingIndex == Index)
	{
		PendingIndex = -1;
	}
	if (ShownIndex == Index)
	{
		CollapseTooltip();
	}
}

void UVandrelRewardTiles::Tick()
{
	// Does nothing without a pending tile, for a tile already dealt with, or before the delay is
	// over. With a hover at 10.00 seconds, a tick at 10.20 returns and one at 10.30 opens the
	// card.
	if (PendingIndex < 0 || PendingIndex == ShownIndex ||
	    FPlatformTime::Seconds() - HoverStart < HoverDelaySeconds)
	{
		return;
	}
	FVector2D Pointer(0.0, 0.0);
	float X = 0.0f;
	float Y = 0.0f;
	APlayerController* Controller = Owner != nullptr ? Owner->GetOwningPlayer() : nullptr;
	// Without a controller or a mouse position the pointer stays at 0, 0, and the card is placed
	// from the viewport's top left corner.
	if (Controller != nullptr && Controller->GetMousePosition(X, Y))
	{
		Pointer = FVector2D(X, Y);
	}
	ShowTooltip(PendingIndex, Pointer);
}

void UVandrelRewardTiles::CollapseTooltip()
{
	// The widget is only hidden and kept for the next hover; CloseTooltip is the call that lets go
	// of it.
	if (Tooltip != nullptr && ShownIndex >= 0)
	{
		Tooltip->SetVisibility(ESlateVisibility::Collapsed);
	}
	ShownIndex = -1;
}

void UVandrelRewardTiles::CloseTooltip()
{
	VandrelItemCard::Drop(Tooltip);
	PendingIndex = -1;
	ShownIndex = -1;
}

void UVandrelRewardTiles::ShowTooltip(int32 Index, const FVector2D& Pointer)
{
	// Marked shown even when nothing shows, so the same hover does not ask again.
	ShownIndex = Index;
	const UVandrelContentClient* Client = Content();
	FVandrelItem Item;
	// After an early return the index stays marked until the pointer leaves the tile or the tiles
	// are refilled or closed, so a failed lookup is not repeated on every tick.
	if (Owner == nullptr || !ShownItems.IsValidIndex(Index) || Client == nullptr ||
	    !Client->FindItem(ShownItems[Index], Item))
	{
		return;
	}
	// One card serves all tiles and is created on first need. The weak pointer reads null once the
	// card is destroyed, so a later hover creates another.
	if (Tooltip == nullptr)
	{
		UClass* CardClass = LoadClass<UVandrelItemTooltipWidget>(nullptr, TooltipClassPath);
		if (CardClass == nullptr)
		{
			UE_LOG(LogVandrelUI, Warning, TEXT("%s: no item tooltip at %s; a reward tile shows none"),
			       *Owner->GetName(), TooltipClassPath);
			return;
		}
		Tooltip = CreateWidget<UVandrelItemTooltipWidget>(Owner->GetOwningPlayer(), CardClass);
		if (Tooltip == nullptr)
		{
			return;
		}
	}
	const APlayerController* Controller = Owner->GetOwningPlayer();
	// The player state can be absent, for example before it has replicated to the client; the card
	// is then filled for level 0.
	const AVandrelPlayerState* State =
	    Controller != nullptr ? Controller->GetPlayerState<AVandrelPlayerState>() : nullptr;
	VandrelItemCard::ShowFromContent(*Tooltip, TooltipZOrder, *Client, Item,
	                                 State != nullptr ? State->GetCharacterLevel() : 0, nullptr);
	VandrelItemCard::PlaceAtPointer(*Tooltip, *Owner, Pointer, PointerGap);
	UE_LOG(LogVandrelUI, Log, TEXT("%s: tooltip open for reward %d (%s)"), *Owner->GetName(), Index,
	       *ShownItems[Index].ToString());
}
