#pragma once

// The bug card: the player describes a problem, picks one of six categories
// and sends it with a screenshot of the game view (taken with the interface
// hidden as the card opens) and the log's tail, either of which may be left
// out. Send adds what the player does not type (build, character, region,
// content version, position, screen size, interface scale), hands the report
// to the bug report client, which keeps it in its outbox until the service
// has it, and closes the card; the outcome reaches the player through the
// panel-key listener. In a preview the screenshot is a synthetic picture and
// Send posts nothing. Its look is /Game/UI/WBP_VandrelBug; every child is
// optional.
//
// Game thread only, the engine's screenshot event included.

#include "Blueprint/UserWidget.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "Delegates/MulticastDelegate.h"
#include "Math/Color.h"
#include "Styling/SlateTypes.h"
#include "UObject/Enum.h"
#include "VandrelBugReport.h"

class APlayerController;
class UButton;
class UCheckBox;
class UImage;
class UMultiLineEditableTextBox;
class UTextBlock;
class UTexture2D;
class UWidget;
struct FVandrelBugReport;

VANDREL_ENUM(EVandrelBugPreviewState, uint8, Idle = 0, Category = 1, Refused = 2, Dimmed = 3);

class UVandrelBugReportWidget : public UUserWidget
{
	DECLARE_VANDREL_CLASS(UVandrelBugReportWidget, UUserWidget)

public:
	static constexpr const TCHAR* ClassPath = TEXT("/Game/UI/WBP_VandrelBug.WBP_VandrelBug_C");
	static constexpr int32 ZOrder = 1000;
	static constexpr int32 MaxCharacters = 2000;
	static constexpr int32 ThumbnailWidth = 640;
	static constexpr int32 ThumbnailHeight = 360;

	// The card for Controller, or null with an Error. A real card asks the
	// engine for one screenshot of the game view without the interface.
	static UVandrelBugReportWidget* OpenBugReport(APlayerController* Controller, bool bPreview,
	                                              EVandrelBugPreviewState PreviewState);
	void CloseBugReport();
	void HandleCancelClicked() { CloseBugReport(); }

	void HandleStuckClicked() { SetCategory(TEXT("stuck")); }
	void HandleCrashClicked() { SetCategory(TEXT("crash")); }
	void HandleVisualClicked() { SetCategory(TEXT("visual")); }
	void HandleQuestClicked() { SetCategory(TEXT("quest")); }
	void HandleCombatClicked() { SetCategory(TEXT("combat")); }
	void HandleOtherClicked() { SetCategory(TEXT("other")); }
	void HandleTextChanged(const FText& Text);
	void HandleScreenshotToggled(bool bChecked);
	void HandleLogToggled(bool bChecked);
	void HandleSendClicked();

	// The frame as JPEG at quality 85 under 1,048,576 bytes: at most 1920 wide,
	// halved once when too large, else dropped. Keep or Drop, never Halve.
	static EVandrelBugScreenshotFit FitScreenshot(int32 Width, int32 Height, const TArray<FColor>& Pixels,
	                                              TArray<uint8>& OutJpeg, int32& OutWidth, int32& OutHeight);
	// The preview's synthetic 640 x 360 picture.
	static void MakePlaceholderShot(int32& OutWidth, int32& OutHeight, TArray<FColor>& OutPixels);
	// The engine's captured frame (8-bit colours, rows from the top).
	void HandleScreenshotCaptured(int32 Width, int32 Height, const TArray<FColor>& Pixels);

	// Read by tests.
	const TArray<uint8>& GetScreenshotJpeg() const { return ScreenshotJpeg; }
	int32 GetScreenshotWidth() const { return ScreenshotWidth; }
	int32 GetScreenshotHeight() const { return ScreenshotHeight; }
	bool IsScreenshotDropped() const { return bScreenshotDropped; }
	const FString& GetCategory() const { return Category; }
	const FString& GetReportKey() const { return ReportKey; }
	UTexture2D* GetThumbnail() const { return Thumbnail; }
	bool IsOpen() const { return bIsOpen; }
	bool IsScreenshotIncluded() const;
	void AssembleReport(FVandrelBugReport& OutReport) const;

	// Bound children, in the Blueprint's order.
	UWidget* BugCard = nullptr;
	UTextBlock* BugHeading = nullptr;
	UTextBlock* BugConsentText = nullptr;
	UButton* StuckButton = nullptr;
	UTextBlock* StuckButtonLabel = nullptr;
	UButton* CrashButton = nullptr;
	UTextBlock* CrashButtonLabel = nullptr;
	UButton* VisualButton = nullptr;
	UTextBlock* VisualButtonLabel = nullptr;
	UButton* QuestButton = nullptr;
	UTextBlock* QuestButtonLabel = nullptr;
	UButton* CombatButton = nullptr;
	UTextBlock* CombatButtonLabel = nullptr;
	UButton* OtherButton = nullptr;
	UTextBlock* OtherButtonLabel = nullptr;
	UMultiLineEditableTextBox* BugTextBox = nullptr;
	UTextBlock* BugCounterText = nullptr;
	UImage* BugThumbnail = nullptr;
	UTextBlock* BugThumbnailNote = nullptr;
	UCheckBox* ScreenshotToggle = nullptr;
	UTextBlock* ScreenshotToggleLabel = nullptr;
	UCheckBox* LogToggle = nullptr;
	UTextBlock* LogToggleLabel = nullptr;
	UTextBlock* BugEvidenceNote = nullptr;
	UButton* SendButton = nullptr;
	UTextBlock* SendButtonLabel = nullptr;
	UButton* CancelButton = nullptr;
	UTextBlock* CancelButtonLabel = nullptr;
	UWidget* StatusRow = nullptr;
	UTextBlock* StatusText = nullptr;
	UTextBlock* StatusRefusalText = nullptr;

protected:
	void NativeConstruct() override;
	void NativeDestruct() override;
	bool NativeSupportsKeyboardFocus() const override { return true; }
	FReply NativeOnPreviewKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent) override;

private:
	void MakeThumbnail(int32 Width, int32 Height, const TArray<FColor>& Pixels);
	void UpdateCounter();
	void RefreshEvidence();
	void SetStatus(const FText& Text, bool bRefusal);
	void SetCategory(const FString& Word);
	void RefreshCategoryButtons();
	void ApplyPreviewState();
	void Unbind();
	TArray<UButton*> CategoryButtons() const;

	UTexture2D* Thumbnail = nullptr;
	TArray<uint8> ScreenshotJpeg;
	int32 ScreenshotWidth = 0;
	int32 ScreenshotHeight = 0;
	bool bScreenshotDropped = false;
	TArray<FButtonStyle> BaseCategoryStyles;
	FString Category = TEXT("other");
	FString ReportKey;
	FDelegateHandle ScreenshotHandle;
	bool bIsOpen = false;
	bool bRestoreCursorMode = false;
	bool bPreview = false;
	bool bSent = false;
	EVandrelBugPreviewState PreviewState = EVandrelBugPreviewState::Idle;
};
