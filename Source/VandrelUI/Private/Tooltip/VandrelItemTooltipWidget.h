#pragma once

// The item card: the one widget that describes an item wherever the interface
// shows one (a bag cell, a worn cell, a recipe's result or material, a loot
// row, a reward tile). Its look is /Game/UI/WBP_VandrelItemTooltip; every
// part is optional and a missing one is simply not filled. The window that
// owns the pointer makes one card, keeps it, shows, places and hides it; the
// card never takes the mouse. Game thread only.

#include "Blueprint/UserWidget.h"
#include "Styling/SlateColor.h"

class UTextBlock;
class UVerticalBox;
struct FVandrelItem;
struct FVandrelItemSlot;
struct FVandrelRarity;
struct FVandrelTooltipInstance;

class UVandrelItemTooltipWidget : public UUserWidget
{
	DECLARE_VANDREL_CLASS(UVandrelItemTooltipWidget, UUserWidget)

public:
	UVandrelItemTooltipWidget() = default;

	// Fills every part from scratch for Item (Rarity and Slot: the rows found
	// for its ids, may be null; PawnLevel 0: unknown; Instance: the copy the
	// player owns, may be null). The caller's record is never changed.
	void ShowItem(const FVandrelItem& Item, const FVandrelRarity* Rarity, const FVandrelItemSlot* Slot,
	              int32 PawnLevel, const FVandrelTooltipInstance* Instance);

protected:
	void NativeConstruct() override;

	// ---- Bound children, in the card's order ----
	UTextBlock* TooltipNameText = nullptr;
	UTextBlock* TooltipQualityText = nullptr;
	UTextBlock* TooltipItemLevelText = nullptr;
	UTextBlock* TooltipKindText = nullptr;
	UTextBlock* TooltipBindText = nullptr;
	UTextBlock* TooltipPrimaryText = nullptr;
	UVerticalBox* TooltipLineList = nullptr;
	UTextBlock* TooltipLineTemplate = nullptr; // never shown: the look every stat line copies
	UTextBlock* TooltipDurabilityText = nullptr;
	UTextBlock* TooltipDurabilityZeroText = nullptr; // drawn in ash
	UTextBlock* TooltipBrokenText = nullptr;
	UTextBlock* TooltipCallingsText = nullptr;
	UTextBlock* TooltipCallingsWrongText = nullptr; // drawn red
	UTextBlock* TooltipLevelText = nullptr;
	UTextBlock* TooltipLevelUnderText = nullptr; // drawn red
	UTextBlock* TooltipSellText = nullptr;

private:
	void CaptureNameColour();

	// The name's designed ink, for items without a rarity row.
	FSlateColor DesignedNameColour;
	bool bNameColourCaptured = false;
};
