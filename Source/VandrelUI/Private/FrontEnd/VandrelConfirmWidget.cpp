/*
 * Shows a card asking whether equipping an item, which binds it, should go ahead, and holds the
 * caller's answer function until that is settled. Present creates the card, and NativeConstruct
 * fills it in and starts watching the player state. HandleOkay runs the function once; Cancel
 * destroys it unrun, whether the player declined, another card replaced this one, or the bag or
 * equipment changed meanwhile. bAnswered lets only the first of these endings through.
 */
#include "VandrelConfirmWidget.h"

#include "Components/Button.h"
#include "Components/TextBlock.h"
#include "GameFramework/PlayerController.h"
#include "InputCoreTypes.h"
#include "UObject/ClassBuilder.h"
#include "VandrelBagSnapshot.h"
#include "VandrelEquipmentSnapshot.h"
#include "VandrelPlayerState.h"
#include "VandrelUILog.h"

#include <utility>

IMPLEMENT_VANDREL_CLASS(UVandrelConfirmWidget, VandrelUI)
{
	using ThisClass = UVandrelConfirmWidget;
	Class.Property(TEXT("ConfirmLead"), &ThisClass::ConfirmLead, CPF_None)
	    .Property(TEXT("ConfirmName"), &ThisClass::ConfirmName, CPF_None)
	    .Property(TEXT("ConfirmTail"), &ThisClass::ConfirmTail, CPF_None)
	    .Property(TEXT("ConfirmOkayButton"), &ThisClass::ConfirmOkayButton, CPF_None)
	    .Property(TEXT("ConfirmCancelButton"), &ThisClass::ConfirmCancelButton, CPF_None)
	    .Function(TEXT("HandleOkay"), &ThisClass::HandleOkay)
	    .Function(TEXT("HandleCancel"), &ThisClass::HandleCancel)
	    .Function(TEXT("HandleBagChanged"), &ThisClass::HandleBagChanged)
	    .Function(TEXT("HandleEquipmentChanged"), &ThisClass::HandleEquipmentChanged);
}

namespace
{
const TCHAR* const ConfirmClassPath = TEXT("/Game/UI/WBP_VandrelConfirm.WBP_VandrelConfirm_C");
constexpr int32 ConfirmZOrder = 990;
// At most one card is up.
TWeakObjectPtr<UVandrelConfirmWidget> CurrentCard;
} // namespace

UVandrelConfirmWidget* UVandrelConfirmWidget::Present(APlayerController* Controller, const FText& ItemName,
                                                      const TOptional<FLinearColor>& NameColour,
                                                      TUniqueFunction<void()> Answer)
{
	if (Controller == nullptr)
	{
		return nullptr; // the answer goes unsent
	}
	// The open card is cancelled before the new class is loaded, so its answer is dropped even if
	// this call then fails and returns null.
	if (UVandrelConfirmWidget* Open = CurrentCard.Get())
	{
		Open->Cancel(TEXT("a second confirm replaced it"));
	}
	UClass* Class = StaticLoadClass(UVandrelConfirmWidget::StaticClass(), nullptr, ConfirmClassPath);
	if (Class == nullptr || !Class->IsChildOf(UVandrelConfirmWidget::StaticClass()))
	{
		UE_LOG(LogVandrelUI, Error,
		       TEXT("no confirm dialog at %s -- run game/Scripts/make-widget-blueprints.bat; the bind is not "
		            "asked "
		            "about and nothing is sent"),
		       ConfirmClassPath);
		return nullptr;
	}
	UVandrelConfirmWidget* Card = CreateWidget<UVandrelConfirmWidget>(Controller, Class);
	if (Card == nullptr)
	{
		return nullptr;
	}
	// Set before AddToViewport, because NativeConstruct reads the name and colour as the card goes
	// up.
	Card->Answer = std::move(Answer);
	Card->ItemName = ItemName;
	if (NameColour.IsSet())
	{
		Card->NameColour = NameColour.GetValue();
		Card->bHasColour = true;
	}
	Card->AddToViewport(ConfirmZOrder);
	Card->SetKeyboardFocus();
	CurrentCard = Card;
	UE_LOG(LogVandrelUI, Log, TEXT("confirm: \"Equipping %s will bind it to you.\" is up"),
	       *ItemName.ToString());
	return Card;
}

void UVandrelConfirmWidget::NativeConstruct()
{
	UUserWidget::NativeConstruct();
	if (ConfirmLead != nullptr)
	{
		ConfirmLead->SetText(NSLOCTEXT("Vandrel", "ConfirmBindLead", "Equipping"));
	}
	if (ConfirmName != nullptr)
	{
		ConfirmName->SetText(ItemName);
		if (bHasColour)
		{
			ConfirmName->SetColorAndOpacity(FSlateColor(NameColour));
		}
	}
	if (ConfirmTail != nullptr)
	{
		ConfirmTail->SetText(NSLOCTEXT("Vandrel", "ConfirmBindTail", "will bind it to you."));
	}
	if (ConfirmOkayButton != nullptr)
	{
		ConfirmOkayButton->OnClicked.AddUniqueDynamic(this, &UVandrelConfirmWidget::HandleOkay);
	}
	if (ConfirmCancelButton != nullptr)
	{
		ConfirmCancelButton->OnClicked.AddUniqueDynamic(this, &UVandrelConfirmWidget::HandleCancel);
	}
	const APlayerController* Controller = GetOwningPlayer();
	if (AVandrelPlayerState* State =
	        Controller != nullptr ? Controller->GetPlayerState<AVandrelPlayerState>() : nullptr)
	{
		// The versions the question was asked against. An event repeating them is ignored: with
		// BagVersion 7, a broadcast of 7 leaves the card up and one of 8 closes it. Without a
		// player state the card still answers but watches nothing.
		BagVersion = State->GetBag().Version;
		EquipmentVersion = State->GetEquipment().Version;
		State->OnBagChanged.AddUniqueDynamic(this, &UVandrelConfirmWidget::HandleBagChanged);
		State->OnEquipmentChanged.AddUniqueDynamic(this, &UVandrelConfirmWidget::HandleEquipmentChanged);
		WatchedState = State;
	}
}

void UVandrelConfirmWidget::NativeDestruct()
{
	Unwatch();
	UUserWidget::NativeDestruct();
}

void UVandrelConfirmWidget::Unwatch()
{
	// Uses the state remembered at binding, not the controller's present one, so the handlers come
	// off the object they were added to. The weak pointer covers a state that was destroyed first.
	if (AVandrelPlayerState* State = WatchedState.Get())
	{
		State->OnBagChanged.RemoveDynamic(this, &UVandrelConfirmWidget::HandleBagChanged);
		State->OnEquipmentChanged.RemoveDynamic(this, &UVandrelConfirmWidget::HandleEquipmentChanged);
	}
	WatchedState.Reset();
}

FReply UVandrelConfirmWidget::NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent)
{
	// Escape and Enter do the same as the two buttons; other keys go on to the base class.
	if (InKeyEvent.GetKey() == EKeys::Escape)
	{
		Cancel(TEXT("Escape"));
		return FReply::Handled();
	}
	if (InKeyEvent.GetKey() == EKeys::Enter)
	{
		HandleOkay();
		return FReply::Handled();
	}
	return UUserWidget::NativeOnKeyDown(InGeometry, InKeyEvent);
}

void UVandrelConfirmWidget::HandleOkay()
{
	if (bAnswered)
	{
		return;
	}
	// The function is moved to a local and the card is closed before it runs. Whatever it does
	// then, presenting another confirm included, finds this card out of the slot and cannot start
	// the same answer twice.
	TUniqueFunction<void()> Send = std::move(Answer);
	Answer = nullptr;
	bAnswered = true;
	RemoveFromParent();
	// Clears the slot only if it still holds this card, so a newer card is not forgotten.
	if (CurrentCard.Get() == this)
	{
		CurrentCard.Reset();
	}
	UE_LOG(LogVandrelUI, Log, TEXT("confirm: OKAY, the press is sent"));
	if (Send)
	{
		Send();
	}
}

void UVandrelConfirmWidget::HandleCancel()
{
	Cancel(TEXT("CANCEL"));
}

void UVandrelConfirmWidget::HandleBagChanged(const FVandrelBagSnapshot& Bag)
{
	if (Bag.Version != BagVersion)
	{
		Cancel(TEXT("the bag changed under it"));
	}
}

void UVandrelConfirmWidget::HandleEquipmentChanged(const FVandrelEquipmentSnapshot& Equipment)
{
	if (Equipment.Version != EquipmentVersion)
	{
		Cancel(TEXT("the equipment changed under it"));
	}
}

void UVandrelConfirmWidget::Cancel(const TCHAR* Reason)
{
	if (bAnswered)
	{
		return;
	}
	// Set before the card is removed, so a click or key that still arrives finds the question
	// closed.
	bAnswered = true;
	Answer = nullptr; // destroyed unsent
	UE_LOG(LogVandrelUI, Log, TEXT("confirm: closed without sending (%s)"), Reason);
	RemoveFromParent();
	if (CurrentCard.Get() == this)
	{
		CurrentCard.Reset();
	}
}
