#pragma once

// The play screen: the chosen character's name and level line, the address
// the client will travel to, PLAY and CHANGE CHARACTER. It only shows what the
// main menu gives it (ShowCharacter) and turns the two presses into events
// the menu's play flow handles; it reads no client itself.
//
// Its look is the widget Blueprint /Game/UI/WBP_VandrelPlay, the main menu's
// PlayWidgetClass; every bound child is optional. The two buttons are bound
// at construction and unbound at destruction, so the menu's reuse of one
// screen never doubles a press. Game thread only.

#include "Blueprint/UserWidget.h"
#include "Containers/UnrealString.h"
#include "Delegates/DynamicDelegate.h"

class UButton;
class UTextBlock;

DECLARE_DYNAMIC_MULTICAST_DELEGATE(FVandrelPlayScreenPressed);

class UVandrelPlayWidget : public UUserWidget
{
	DECLARE_VANDREL_CLASS(UVandrelPlayWidget, UUserWidget)

public:
	static constexpr const TCHAR* BlueprintClassPath = TEXT("/Game/UI/WBP_VandrelPlay.WBP_VandrelPlay_C");

	// PLAY was pressed.
	FVandrelPlayScreenPressed OnPlayRequested;
	// CHANGE CHARACTER was pressed.
	FVandrelPlayScreenPressed OnChangeCharacterRequested;

	// Bound children.
	UTextBlock* CharacterNameText = nullptr;
	UTextBlock* CharacterDetailText = nullptr;
	UTextBlock* RealmText = nullptr;
	UButton* PlayButton = nullptr;
	UButton* ChangeCharacterButton = nullptr;

	// Fills the three lines; the change button is visible and enabled only
	// when bOfferChange is set, collapsed and disabled otherwise.
	void ShowCharacter(const FString& Name, const FString& LevelLine, const FString& Destination,
	                   bool bOfferChange);

	void HandlePlayClicked();
	void HandleChangeCharacterClicked();

protected:
	void NativeConstruct() override;
	void NativeDestruct() override;
};
