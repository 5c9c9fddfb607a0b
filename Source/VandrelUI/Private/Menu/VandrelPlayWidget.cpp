/*
 * Shows the chosen character and destination, and turns button clicks into requests for whoever
 * listens. ShowCharacter pushes text into the bound widgets and keeps no copy of it. The click
 * handlers are attached in NativeConstruct and detached in NativeDestruct, and they only log and
 * broadcast, so the decision to enter play or change character is taken by the subscribers.
 */
#include "VandrelPlayWidget.h"

#include "Components/Button.h"
#include "Components/TextBlock.h"
#include "UObject/ClassBuilder.h"
#include "VandrelUILog.h"

IMPLEMENT_VANDREL_CLASS(UVandrelPlayWidget, VandrelUI)
{
	// Dynamic delegates find their target by function name, so the two click handlers have to stay
	// registered under the names of their methods.
	Class.Property(TEXT("CharacterNameText"), &UVandrelPlayWidget::CharacterNameText, CPF_None)
	    .Property(TEXT("CharacterDetailText"), &UVandrelPlayWidget::CharacterDetailText, CPF_None)
	    .Property(TEXT("RealmText"), &UVandrelPlayWidget::RealmText, CPF_None)
	    .Property(TEXT("PlayButton"), &UVandrelPlayWidget::PlayButton, CPF_None)
	    .Property(TEXT("ChangeCharacterButton"), &UVandrelPlayWidget::ChangeCharacterButton, CPF_None)
	    .Function(TEXT("ShowCharacter"), &UVandrelPlayWidget::ShowCharacter)
	    .Function(TEXT("HandlePlayClicked"), &UVandrelPlayWidget::HandlePlayClicked)
	    .Function(TEXT("HandleChangeCharacterClicked"), &UVandrelPlayWidget::HandleChangeCharacterClicked);
}

// Each widget is tested on its own, so a layout lacking one of them still fills the rest. Calling
// again overwrites the previous character.
void UVandrelPlayWidget::ShowCharacter(const FString& Name, const FString& LevelLine,
                                       const FString& Destination, bool bOfferChange)
{
	if (CharacterNameText != nullptr)
	{
		CharacterNameText->SetText(FText::FromString(Name));
	}
	if (CharacterDetailText != nullptr)
	{
		CharacterDetailText->SetText(FText::FromString(LevelLine));
	}
	if (RealmText != nullptr)
	{
		RealmText->SetText(FText::FromString(Destination));
	}
	if (ChangeCharacterButton != nullptr)
	{
		// Collapsed also gives up the button's layout space, where Hidden would leave a gap.
		ChangeCharacterButton->SetVisibility(bOfferChange ? ESlateVisibility::Visible
		                                                  : ESlateVisibility::Collapsed);
		ChangeCharacterButton->SetIsEnabled(bOfferChange);
	}
	UE_LOG(LogVandrelUI, Verbose, TEXT("play screen: '%s' (%s) to %s, change-character %s"), *Name,
	       *LevelLine, *Destination, bOfferChange ? TEXT("offered") : TEXT("not offered"));
}

void UVandrelPlayWidget::HandlePlayClicked()
{
	UE_LOG(LogVandrelUI, Log, TEXT("play screen: PLAY pressed"));
	OnPlayRequested.Broadcast();
}

void UVandrelPlayWidget::HandleChangeCharacterClicked()
{
	UE_LOG(LogVandrelUI, Log, TEXT("play screen: CHANGE CHARACTER pressed"));
	OnChangeCharacterRequested.Broadcast();
}

// Construct can run again when the same widget is put back on screen, so the unique form of
// binding keeps one click from firing a handler twice.
void UVandrelPlayWidget::NativeConstruct()
{
	UUserWidget::NativeConstruct();
	if (PlayButton != nullptr)
	{
		PlayButton->OnClicked.AddUniqueDynamic(this, &UVandrelPlayWidget::HandlePlayClicked);
	}
	if (ChangeCharacterButton != nullptr)
	{
		ChangeCharacterButton->OnClicked.AddUniqueDynamic(this,
		                                                  &UVandrelPlayWidget::HandleChangeCharacterClicked);
	}
}

// Mirrors NativeConstruct by removing just this widget's own handlers, leaving other listeners on
// the buttons alone. The base class is torn down last, the reverse of the construct order.
void UVandrelPlayWidget::NativeDestruct()
{
	if (PlayButton != nullptr)
	{
		PlayButton->OnClicked.RemoveDynamic(this, &UVandrelPlayWidget::HandlePlayClicked);
	}
	if (ChangeCharacterButton != nullptr)
	{
		ChangeCharacterButton->OnClicked.RemoveDynamic(this,
		                                               &UVandrelPlayWidget::HandleChangeCharacterClicked);
	}
	UUserWidget::NativeDestruct();
}
