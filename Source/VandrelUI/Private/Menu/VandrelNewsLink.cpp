/*
 * Handles a press on a news item by trying the in-game handling first and the item's own link
 * second. Open passes the item's kind and id to PressRailItem, which opens the what's-new panel or
 * a website page and returns true, or returns false so that Open falls back to Url through the
 * owning menu.
 */
#include "VandrelNewsLink.h"

#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "UObject/ClassBuilder.h"
#include "VandrelMainMenuWidget.h"
#include "VandrelPanelKeyListener.h"
#include "VandrelPatchNotesClient.h"
#include "VandrelWhatsNewWidget.h"

IMPLEMENT_VANDREL_CLASS(UVandrelNewsLink, VandrelUI)
{
	Class.Property(TEXT("Url"), &UVandrelNewsLink::Url, CPF_None)
	    .Property(TEXT("Kind"), &UVandrelNewsLink::Kind, CPF_None)
	    .Property(TEXT("Id"), &UVandrelNewsLink::Id, CPF_None)
	    .Function(TEXT("Open"), &UVandrelNewsLink::Open);
}

void UVandrelNewsLink::Open()
{
	UVandrelMainMenuWidget* Owner = Menu.Get();
	if (Owner == nullptr)
	{
		return;
	}
	if (!VandrelNews::PressRailItem(Owner->GetOwningPlayer(), Kind, Id))
	{
		Owner->OpenLink(Url, TEXT("the story"));
	}
}

bool VandrelNews::PressRailItem(APlayerController* Controller, const FString& Kind, const FString& Id)
{
	const FString Release = VandrelWhatsNew::RunningRelease();
	const UWorld* World = Controller != nullptr ? Controller->GetWorld() : nullptr;
	const UGameInstance* GameInstance = World != nullptr ? World->GetGameInstance() : nullptr;
	// A null anywhere from controller to game instance ends up as null here, which then counts as
	// the patch notes not carrying the running release.
	const UVandrelPatchNotesClient* Notes =
	    GameInstance != nullptr ? GameInstance->GetSubsystem<UVandrelPatchNotesClient>() : nullptr;
	const bool bNotesCarryRelease = Notes != nullptr && Notes->FindPatch(Release) != nullptr;
	FString Page;
	// Page is handed in to receive the page to open and is read only in the OpenPage case.
	switch (VandrelWhatsNew::DecideRailPress(Kind, Id, Release, bNotesCarryRelease, Page))
	{
	case EVandrelRailPress::OpenWhatsNew:
		if (UVandrelPanelKeyListener* Listener =
		        Controller != nullptr ? UVandrelPanelKeyListener::Get(Controller->GetLocalPlayer()) : nullptr)
		{
			Listener->RequestPanel(EVandrelPanel::WhatsNew);
			return true;
		}
		// Without a key listener nobody can raise the panel, so the press is reported as unhandled
		// and the caller's link is used instead.
		return false;
	case EVandrelRailPress::OpenPage:
		VandrelWhatsNew::OpenWebsitePage(Page);
		return true;
	default:
		return false;
	}
}
