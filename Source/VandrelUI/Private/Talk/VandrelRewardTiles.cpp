#include "VandrelRewardTiles.h"

#include "Blueprint/UserWidget.h"
#include "Blueprint/WidgetLayoutLibrary.h"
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
#include "VandrelInitials.h"
#include "VandrelItem.h"
#include "VandrelItemIcon.h"
#include "VandrelItemSlot.h"
#include "VandrelItemTooltipWidget.h"
#include "VandrelPlayerState.h"
#include "VandrelPopupPlacement.h"
#include "VandrelRarity.h"
#include "VandrelUILog.h"
#include "VandrelUIText.h"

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

UTextBlock* UVandrelRewardTiles::MakeText(const UTextBlock* Template, const FText& Text) const
{
	UTextBlock* Block = Owner->WidgetTree->ConstructWidget<UTextBlock>();
	if (Template != nullptr)
	{
		Block->SetFont(Template->GetFont());
		Block->SetColorAndOpacity(Template->GetColorAndOpacity());
	}
	Block->SetText(Text);
	return Block;
}

// ---- Filling ---------------------------------------------------------------------

int32 UVandrelRewardTiles::Fill(UWrapBox* Box, const TArray<FName>& ItemIds)
{
	CollapseTooltip();
	PendingIndex = -1;
	ShownItems.Reset();
	Handles.Reset();
	Tiles.Reset();
	if (Box == nullptr)
	{
		return 0;
	}
	Box->ClearChildren();
	for (const FName& Id : ItemIds)
	{
		if (UWidget* Tile = BuildTile(ShownItems.Num(), Id))
		{
			Box->AddChildToWrapBox(Tile);
			ShownItems.Add(Id);
			Tiles.Add(Tile);
		}
	}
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
	const bool bKnown = !ItemId.IsNone() && Client != nullptr && Client->FindItem(ItemId, Item);
	FVandrelRarity Rarity;
	const bool bTier = bKnown && Client->FindRarity(Item.RarityId, Rarity);

	const float Side = Templates.Icon != nullptr ? Templates.Icon->GetWidthOverride() : DefaultIconSide;
	USizeBox* IconBox = Tree->ConstructWidget<USizeBox>();
	IconBox->SetWidthOverride(Side);
	IconBox->SetHeightOverride(Side);

	UBorder* Frame = Tree->ConstructWidget<UBorder>();
	if (Templates.IconFrame != nullptr)
	{
		FSlateBrush Brush = Templates.IconFrame->GetBrush();
		if (bTier)
		{
			Brush.TintColor = FSlateColor(Rarity.Colour);
		}
		Frame->SetBrush(Brush);
		Frame->SetPadding(Templates.IconFrame->GetPadding());
	}
	else if (bTier)
	{
		Frame->SetBrushColor(Rarity.Colour);
	}

	UBorder* Ground = Tree->ConstructWidget<UBorder>();
	if (Templates.IconGround != nullptr)
	{
		Ground->SetBrush(Templates.IconGround->GetBrush());
		Ground->SetPadding(Templates.IconGround->GetPadding());
	}
	UTexture2D* Picture = bKnown ? VandrelItemIcon::LoadIconTexture(Item) : nullptr;
	if (Picture != nullptr)
	{
		UImage* Image = Tree->ConstructWidget<UImage>();
		if (Templates.IconImage != nullptr)
		{
			Image->SetBrush(Templates.IconImage->GetBrush());
		}
		Image->SetBrushFromTexture(Picture, false);
		Image->SetVisibility(ESlateVisibility::HitTestInvisible);
		Ground->SetHorizontalAlignment(HAlign_Fill);
		Ground->SetVerticalAlignment(VAlign_Fill);
		Ground->SetContent(Image);
	}
	else
	{
		UTextBlock* Letters =
		    MakeText(Templates.Initial, bKnown ? VandrelUI::MakeInitials(Item.DisplayName)
		                                       : NSLOCTEXT("Vandrel", "JournalRewardUnknownInitial", "?"));
		Letters->SetJustification(ETextJustify::Center);
		Ground->SetHorizontalAlignment(HAlign_Center);
		Ground->SetVerticalAlignment(VAlign_Center);
		Ground->SetContent(Letters);
	}
	Frame->SetContent(Ground);
	IconBox->SetContent(Frame);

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
	UVandrelQuestRewardHandle* Handle = NewObject<UVandrelQuestRewardHandle>(this);
	Handle->Owner = this;
	Handle->Index = Index;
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
	PendingIndex = Index;
	HoverStart = FPlatformTime::Seconds();
}

void UVandrelRewardTiles::NoteUnhovered(int32 Index)
{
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
	if (PendingIndex < 0 || PendingIndex == ShownIndex ||
	    FPlatformTime::Seconds() - HoverStart < HoverDelaySeconds)
	{
		return;
	}
	FVector2D Pointer(0.0, 0.0);
	float X = 0.0f;
	float Y = 0.0f;
	APlayerController* Controller = Owner != nullptr ? Owner->GetOwningPlayer() : nullptr;
	if (Controller != nullptr && Controller->GetMousePosition(X, Y))
	{
		Pointer = FVector2D(X, Y);
	}
	ShowTooltip(PendingIndex, Pointer);
}

void UVandrelRewardTiles::CollapseTooltip()
{
	if (Tooltip != nullptr && ShownIndex >= 0)
	{
		Tooltip->SetVisibility(ESlateVisibility::Collapsed);
	}
	ShownIndex = -1;
}

void UVandrelRewardTiles::CloseTooltip()
{
	if (Tooltip != nullptr)
	{
		Tooltip->RemoveFromParent();
		Tooltip = nullptr;
	}
	PendingIndex = -1;
	ShownIndex = -1;
}

void UVandrelRewardTiles::ShowTooltip(int32 Index, const FVector2D& Pointer)
{
	// Marked shown even when nothing shows, so the same hover does not ask again.
	ShownIndex = Index;
	const UVandrelContentClient* Client = Content();
	FVandrelItem Item;
	if (Owner == nullptr || !ShownItems.IsValidIndex(Index) || Client == nullptr ||
	    !Client->FindItem(ShownItems[Index], Item))
	{
		return;
	}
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
	if (!Tooltip->IsInViewport())
	{
		Tooltip->AddToViewport(TooltipZOrder);
		Tooltip->SetAlignmentInViewport(FVector2D(0.0, 0.0));
	}
	FVandrelRarity Rarity;
	const bool bRarity = Client->FindRarity(Item.RarityId, Rarity);
	FVandrelItemSlot Slot;
	const bool bSlot = Client->FindItemSlot(Item.SlotId, Slot);
	const APlayerController* Controller = Owner->GetOwningPlayer();
	const AVandrelPlayerState* State =
	    Controller != nullptr ? Controller->GetPlayerState<AVandrelPlayerState>() : nullptr;
	Tooltip->ShowItem(Item, bRarity ? &Rarity : nullptr, bSlot ? &Slot : nullptr,
	                  State != nullptr ? State->GetCharacterLevel() : 0, nullptr);
	Tooltip->SetVisibility(ESlateVisibility::HitTestInvisible);

	const float Scale = UWidgetLayoutLibrary::GetViewportScale(Owner);
	const FVector2D Viewport = UWidgetLayoutLibrary::GetViewportSize(Owner);
	Tooltip->ForceLayoutPrepass();
	const FVector2D Size = Tooltip->GetDesiredSize() * Scale;
	const FVector2D Position = VandrelUI::ClampPopupPosition(Pointer, Size, Viewport, PointerGap * Scale);
	Tooltip->SetPositionInViewport(Position, true);
	UE_LOG(LogVandrelUI, Log, TEXT("%s: tooltip open for reward %d (%s)"), *Owner->GetName(), Index,
	       *ShownItems[Index].ToString());
}
