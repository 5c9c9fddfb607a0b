#pragma once

// The what's-new card: the running release's notes (title, date, introduction,
// up to three highlights with pictures from the notes' own host), a button to
// the article on the game's website and a close button. The heads-up display
// asks DecideOffer on every tick whether the card is due, at most once per run
// of the game; which releases an account has seen is kept one line per account
// in GameUserSettings.ini (UVandrelWhatsNewSeen). The card changes neither
// the input mode, the focus nor the cursor. Its look is
// /Game/UI/WBP_VandrelWhatsNew; every child is optional.
//
// Game thread only; the pictures' answers arrive on it too.

#include "Blueprint/UserWidget.h"
#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Containers/UnrealString.h"
#include "Delegates/MulticastDelegate.h"
#include "UObject/Enum.h"
#include "VandrelPatchNotesDocument.h"

class APlayerController;
class UButton;
class UHorizontalBox;
class UImage;
class UScrollBox;
class USizeBox;
class UTextBlock;
class UTexture2D;
class UVandrelHudWidget;
class UWidget;

VANDREL_ENUM(EVandrelRailPress, uint8, Default = 0, OpenWhatsNew = 1, OpenPage = 2);

// The seen list; only its class default object is used.
class UVandrelWhatsNewSeen : public UObject
{
	DECLARE_VANDREL_CLASS(UVandrelWhatsNewSeen, UObject)

public:
	// "<key> <release>", one line per account, in the order first remembered.
	TArray<FString> SeenReleases;

	static int32 FindLine(const FString& Key);
	static FString ReadLastSeen(const FString& Key);
	// Writes and saves at once; nothing for an empty key or release, or a release with a space.
	static void Remember(const FString& Key, const FString& Release);
	static void Forget(const FString& Key);
};

namespace VandrelWhatsNew
{
// The id itself when it has 1 to 64 characters of A-Z, a-z, 0-9, '-' and '_'; else empty.
FString MarkerKey(const FString& AccountId);
// The running release: ProjectVersion of the engine's project settings, as it reads.
FString RunningRelease();
// What a news-rail press of Kind and Id does; OutPage is the page to open for OpenPage.
EVandrelRailPress DecideRailPress(const FString& Kind, const FString& Id, const FString& Release,
                                  bool bNotesCarryRelease, FString& OutPage);
// Opens a patch-notes or hotfixes page of the game's website; anything else is refused.
void OpenWebsitePage(const FString& Address);
} // namespace VandrelWhatsNew

class UVandrelWhatsNewWidget : public UUserWidget
{
	DECLARE_VANDREL_CLASS(UVandrelWhatsNewWidget, UUserWidget)

public:
	static constexpr const TCHAR* ClassPath = TEXT("/Game/UI/WBP_VandrelWhatsNew.WBP_VandrelWhatsNew_C");
	static constexpr int32 ZOrder = 900;

	// Asked by the display on each tick until the offer is settled for this run.
	static void DecideOffer(UVandrelHudWidget* Hud);
	static UVandrelWhatsNewWidget* OpenWhatsNew(APlayerController* Controller);
	void CloseWhatsNew();
	void HandleCloseClicked() { CloseWhatsNew(); }
	void HandleReadNotesClicked();
	void RefreshFromNotes();
	static bool IsPictureOnNotesHost(const FString& Address, const UObject* WorldContext);
	void FetchPicture(const FString& Address, UImage* Image, UWidget* Frame);

	bool IsOpen() const { return bIsOpen; }
	const FString& GetRelease() const { return Release; }
	UTexture2D* FindPicture(const FString& Address) const;

	UWidget* WhatsNewCard = nullptr;
	UTextBlock* WhatsNewHeading = nullptr;
	UTextBlock* PatchTitleText = nullptr;
	UTextBlock* PatchDateText = nullptr;
	UScrollBox* WhatsNewScroll = nullptr;
	UTextBlock* IntroductionText = nullptr;
	UTextBlock* NotesQuietText = nullptr;
	UHorizontalBox* HighlightRow0 = nullptr;
	USizeBox* HighlightPictureFrame0 = nullptr;
	UImage* HighlightPicture0 = nullptr;
	UTextBlock* HighlightTitle0 = nullptr;
	UTextBlock* HighlightText0 = nullptr;
	UHorizontalBox* HighlightRow1 = nullptr;
	USizeBox* HighlightPictureFrame1 = nullptr;
	UImage* HighlightPicture1 = nullptr;
	UTextBlock* HighlightTitle1 = nullptr;
	UTextBlock* HighlightText1 = nullptr;
	UHorizontalBox* HighlightRow2 = nullptr;
	USizeBox* HighlightPictureFrame2 = nullptr;
	UImage* HighlightPicture2 = nullptr;
	UTextBlock* HighlightTitle2 = nullptr;
	UTextBlock* HighlightText2 = nullptr;
	UButton* ReadNotesButton = nullptr;
	UTextBlock* ReadNotesButtonLabel = nullptr;
	UButton* CloseButton = nullptr;
	UTextBlock* CloseButtonLabel = nullptr;

protected:
	void NativeConstruct() override;
	void NativeDestruct() override;
	FReply NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent) override;

private:
	void HandleNotesChanged(EVandrelPatchNotesState State)
	{
		(void)State;
		RefreshFromNotes();
	}
	void ShowPicture(UImage* Image, UTexture2D* Texture);

	// Address (letter case ignored, lower-cased) to its texture.
	TMap<FString, UTexture2D*> Pictures;
	bool bIsOpen = false;
	FString Release;
	FDelegateHandle NotesChangedHandle;
};
