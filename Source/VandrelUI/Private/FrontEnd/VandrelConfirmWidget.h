#pragma once

// The small yes-or-no card asked before a copy that binds when worn is worn:
// "Equipping <name> will bind it to you." The caller hands over the request
// to send; the card sends it only on OKAY (or Enter) and throws it away on
// CANCEL, Escape, a newer card, or a bag or equipment change while it is up.
// One card at a time; its look is /Game/UI/WBP_VandrelConfirm. Game thread.

#include "Blueprint/UserWidget.h"
#include "Math/Color.h"
#include "Misc/Optional.h"
#include "Templates/Function.h"
#include "UObject/WeakObjectPtr.h"

class AVandrelPlayerState;
class APlayerController;
class UButton;
class UTextBlock;
struct FVandrelBagSnapshot;
struct FVandrelEquipmentSnapshot;

class UVandrelConfirmWidget : public UUserWidget
{
	DECLARE_VANDREL_CLASS(UVandrelConfirmWidget, UUserWidget)

public:
	UVandrelConfirmWidget() = default;

	// The card now up, or null (the answer destroyed unsent).
	static UVandrelConfirmWidget* Present(APlayerController* Controller, const FText& ItemName,
	                                      const TOptional<FLinearColor>& NameColour,
	                                      TUniqueFunction<void()> Answer);

	void HandleOkay();
	void HandleCancel();
	void HandleBagChanged(const FVandrelBagSnapshot& Bag);
	void HandleEquipmentChanged(const FVandrelEquipmentSnapshot& Equipment);

protected:
	void NativeConstruct() override;
	void NativeDestruct() override;
	bool NativeSupportsKeyboardFocus() const override { return true; }
	FReply NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent) override;

	UTextBlock* ConfirmLead = nullptr;
	UTextBlock* ConfirmName = nullptr;
	UTextBlock* ConfirmTail = nullptr;
	UButton* ConfirmOkayButton = nullptr;
	UButton* ConfirmCancelButton = nullptr;

private:
	void Cancel(const TCHAR* Reason);
	void Unwatch();

	TUniqueFunction<void()> Answer;
	TWeakObjectPtr<AVandrelPlayerState> WatchedState;
	int32 BagVersion = -1;
	int32 EquipmentVersion = -1;
	FText ItemName;
	FLinearColor NameColour = FLinearColor(1.0f, 1.0f, 1.0f, 1.0f);
	bool bHasColour = false;
	bool bAnswered = false;
};
