#pragma once

// A quest's reward items as tiles: the item's picture (or its initials) in a
// frame of its rarity's colour, its name beside it; resting the pointer on a
// tile a quarter of a second opens the item card beside the pointer. One
// tiles object belongs to one window (the conversation frame's quest page, the
// journal's quest detail), which copies its eight look templates in, fills a
// wrap box of its own and calls Tick from its own tick. Every template may be
// missing: the tiles then take plain sizes. Game thread only.

#include "Containers/Array.h"
#include "CoreTypes.h"
#include "Internationalization/Text.h"
#include "Math/Vector2D.h"
#include "UObject/NameTypes.h"
#include "UObject/Object.h"
#include "UObject/WeakObjectPtr.h"
#include "VandrelItemTooltipWidget.h"

class UBorder;
class UButton;
class UImage;
class USizeBox;
class UTextBlock;
class UUserWidget;
class UVandrelContentClient;
class UVandrelRewardTiles;
class UWidget;
class UWrapBox;

// The owner's eight look templates, in this order; each may be null.
struct FVandrelRewardTemplates
{
	UButton* Tile = nullptr;       // the button's style
	USizeBox* TileSize = nullptr;  // the tile's width and height
	USizeBox* Icon = nullptr;      // the icon's side
	UBorder* IconFrame = nullptr;  // the rarity frame's brush and padding
	UBorder* IconGround = nullptr; // the icon ground's brush and padding
	UImage* IconImage = nullptr;   // the picture's brush
	UTextBlock* Initial = nullptr; // the initials' font and colour
	UTextBlock* Name = nullptr;    // the name's font and colour
};

// One tile's hover relay: its tiles object and its place among the tiles.
class UVandrelQuestRewardHandle : public UObject
{
	DECLARE_VANDREL_CLASS(UVandrelQuestRewardHandle, UObject)

public:
	UVandrelQuestRewardHandle() = default;

	UVandrelRewardTiles* Owner = nullptr;
	int32 Index = -1;

	void HandleHovered();
	void HandleUnhovered();
};

class UVandrelRewardTiles : public UObject
{
	DECLARE_VANDREL_CLASS(UVandrelRewardTiles, UObject)

public:
	UVandrelRewardTiles() = default;

	// Where the item card is looked up, on the first hover that reaches the delay.
	static const TCHAR* const TooltipClassPath;
	static constexpr double HoverDelaySeconds = 0.25;
	static constexpr int32 TooltipZOrder = 1100;

	// Owner (may be null) and its templates; touches nothing else.
	void Setup(UUserWidget* InOwner, const FVandrelRewardTemplates& InTemplates);

	// Replaces every tile of Box with one per item id (an id the bundle lacks
	// still gets one); collapses an open card first. Answers the tiles made;
	// no box makes none.
	int32 Fill(UWrapBox* Box, const TArray<FName>& ItemIds);
	// One tile for ItemId at Index, its handle added; null without an owner.
	UWidget* BuildTile(int32 Index, FName ItemId);

	// From the owner's tick: opens the hovered tile's card once the pointer
	// has rested on it for the delay.
	void Tick();
	// Opens tile Index's card with its corner 12 scaled units right of and
	// below Pointer (viewport pixels), kept inside the viewport.
	void ShowTooltip(int32 Index, const FVector2D& Pointer);
	// Collapses an open card (the shown tile forgotten).
	void CollapseTooltip();
	// Removes the card from its parent and forgets it, with the hover: the
	// owner's closer and destruct.
	void CloseTooltip();

	// From the handles.
	void NoteHovered(int32 Index);
	void NoteUnhovered(int32 Index);

	// ---- Read-only state, for the owner and the tests ----
	UUserWidget* GetOwner() const { return Owner; }
	const FVandrelRewardTemplates& GetTemplates() const { return Templates; }
	const TArray<FName>& GetShownItems() const { return ShownItems; }
	const TArray<UVandrelQuestRewardHandle*>& GetHandles() const { return Handles; }
	const TArray<UWidget*>& GetTiles() const { return Tiles; }
	UVandrelItemTooltipWidget* GetTooltip() const { return Tooltip.Get(); }
	int32 GetPendingIndex() const { return PendingIndex; }
	int32 GetShownIndex() const { return ShownIndex; }

private:
	const UVandrelContentClient* Content() const;
	UTextBlock* MakeText(const UTextBlock* Template, const FText& Text) const;

	UUserWidget* Owner = nullptr;
	FVandrelRewardTemplates Templates;
	TArray<FName> ShownItems;
	TArray<UVandrelQuestRewardHandle*> Handles;
	TArray<UWidget*> Tiles;
	// Weak: the card is the controller's, made after the owner window, so at
	// exit it goes first, and the owner's destruction (which closes the card
	// through these tiles) must not reach it.
	TWeakObjectPtr<UVandrelItemTooltipWidget> Tooltip;
	int32 PendingIndex = -1;
	double HoverStart = 0.0;
	int32 ShownIndex = -1;
};
