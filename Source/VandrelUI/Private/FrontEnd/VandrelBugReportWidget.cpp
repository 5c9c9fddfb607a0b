/*
 * Runs the bug card from opening to closing. OpenBugReport sets the card's fields, asks for a
 * frame and adds the card to the viewport, where NativeConstruct binds the children; the frame
 * arrives later in HandleScreenshotCaptured, which keeps the fitted JPEG and a thumbnail. The
 * toggles, text box and category are read when HandleSendClicked calls AssembleReport, so the
 * report reflects the card at the moment of the press. Closing goes through CloseBugReport, and
 * NativeDestruct releases the picture, so a report has to be assembled before the card closes.
 */
#include "VandrelBugReportWidget.h"

#include "Blueprint/WidgetBlueprintLibrary.h"
#include "Components/Button.h"
#include "Components/CheckBox.h"
#include "Components/Image.h"
#include "Components/MultiLineEditableTextBox.h"
#include "Components/TextBlock.h"
#include "Engine/GameInstance.h"
#include "Engine/GameViewportClient.h"
#include "Engine/Texture2D.h"
#include "Engine/World.h"
#include "GameFramework/Pawn.h"
#include "ImageUtils.h"
#include "InputCoreTypes.h"
#include "Misc/Guid.h"
#include "Rendering/SlateImage.h"
#include "UObject/ClassBuilder.h"
#include "UnrealClient.h"
#include "VandrelBugReportClient.h"
#include "VandrelBugReportDocument.h"
#include "VandrelGameState.h"
#include "VandrelNetModule.h"
#include "VandrelPlayerController.h"
#include "VandrelPlayerState.h"
#include "VandrelStatusLine.h"
#include "VandrelText.h"
#include "VandrelUILog.h"
#include "VandrelUserSettings.h"

#include <cmath>
#include <utility>

// Dynamic delegates find their target by name, so a handler passed to AddUniqueDynamic needs a
// Function entry here under the same name. HandleScreenshotCaptured has none because it is bound
// natively with AddUObject.
IMPLEMENT_VANDREL_CLASS(UVandrelBugReportWidget, VandrelUI)
{
	using ThisClass = UVandrelBugReportWidget;
	Class.Property(TEXT("BugCard"), &ThisClass::BugCard, CPF_None)
	    .Property(TEXT("BugHeading"), &ThisClass::BugHeading, CPF_None)
	    .Property(TEXT("BugConsentText"), &ThisClass::BugConsentText, CPF_None)
	    .Property(TEXT("StuckButton"), &ThisClass::StuckButton, CPF_None)
	    .Property(TEXT("StuckButtonLabel"), &ThisClass::StuckButtonLabel, CPF_None)
	    .Property(TEXT("CrashButton"), &ThisClass::CrashButton, CPF_None)
	    .Property(TEXT("CrashButtonLabel"), &ThisClass::CrashButtonLabel, CPF_None)
	    .Property(TEXT("VisualButton"), &ThisClass::VisualButton, CPF_None)
	    .Property(TEXT("VisualButtonLabel"), &ThisClass::VisualButtonLabel, CPF_None)
	    .Property(TEXT("QuestButton"), &ThisClass::QuestButton, CPF_None)
	    .Property(TEXT("QuestButtonLabel"), &ThisClass::QuestButtonLabel, CPF_None)
	    .Property(TEXT("CombatButton"), &ThisClass::CombatButton, CPF_None)
	    .Property(TEXT("CombatButtonLabel"), &ThisClass::CombatButtonLabel, CPF_None)
	    .Property(TEXT("OtherButton"), &ThisClass::OtherButton, CPF_None)
	    .Property(TEXT("OtherButtonLabel"), &ThisClass::OtherButtonLabel, CPF_None)
	    .Property(TEXT("BugTextBox"), &ThisClass::BugTextBox, CPF_None)
	    .Property(TEXT("BugCounterText"), &ThisClass::BugCounterText, CPF_None)
	    .Property(TEXT("BugThumbnail"), &ThisClass::BugThumbnail, CPF_None)
	    .Property(TEXT("BugThumbnailNote"), &ThisClass::BugThumbnailNote, CPF_None)
	    .Property(TEXT("ScreenshotToggle"), &ThisClass::ScreenshotToggle, CPF_None)
	    .Property(TEXT("ScreenshotToggleLabel"), &ThisClass::ScreenshotToggleLabel, CPF_None)
	    .Property(TEXT("LogToggle"), &ThisClass::LogToggle, CPF_None)
	    .Property(TEXT("LogToggleLabel"), &ThisClass::LogToggleLabel, CPF_None)
	    .Property(TEXT("BugEvidenceNote"), &ThisClass::BugEvidenceNote, CPF_None)
	    .Property(TEXT("SendButton"), &ThisClass::SendButton, CPF_None)
	    .Property(TEXT("SendButtonLabel"), &ThisClass::SendButtonLabel, CPF_None)
	    .Property(TEXT("CancelButton"), &ThisClass::CancelButton, CPF_None)
	    .Property(TEXT("CancelButtonLabel"), &ThisClass::CancelButtonLabel, CPF_None)
	    .Property(TEXT("StatusRow"), &ThisClass::StatusRow, CPF_None)
	    .Property(TEXT("StatusText"), &ThisClass::StatusText, CPF_None)
	    .Property(TEXT("StatusRefusalText"), &ThisClass::StatusRefusalText, CPF_None)
	    .Property(TEXT("Thumbnail"), &ThisClass::Thumbnail, CPF_Transient)
	    .Function(TEXT("CloseBugReport"), &ThisClass::CloseBugReport)
	    .Function(TEXT("HandleCancelClicked"), &ThisClass::HandleCancelClicked)
	    .Function(TEXT("HandleStuckClicked"), &ThisClass::HandleStuckClicked)
	    .Function(TEXT("HandleCrashClicked"), &ThisClass::HandleCrashClicked)
	    .Function(TEXT("HandleVisualClicked"), &ThisClass::HandleVisualClicked)
	    .Function(TEXT("HandleQuestClicked"), &ThisClass::HandleQuestClicked)
	    .Function(TEXT("HandleCombatClicked"), &ThisClass::HandleCombatClicked)
	    .Function(TEXT("HandleOtherClicked"), &ThisClass::HandleOtherClicked)
	    .Function(TEXT("HandleTextChanged"), &ThisClass::HandleTextChanged)
	    .Function(TEXT("HandleScreenshotToggled"), &ThisClass::HandleScreenshotToggled)
	    .Function(TEXT("HandleLogToggled"), &ThisClass::HandleLogToggled)
	    .Function(TEXT("HandleSendClicked"), &ThisClass::HandleSendClicked);
}

namespace
{
// Parallel to CategoryButtons and BaseCategoryStyles: index 3 is "quest", QuestButton and that
// button's own style. The same words are passed to SetCategory by the click handlers, so a changed
// word or order has to change in all of these places.
const TCHAR* const CategoryWords[] = {TEXT("stuck"), TEXT("crash"),  TEXT("visual"),
                                      TEXT("quest"), TEXT("combat"), TEXT("other")};
const FLinearColor ChosenTint(0.098f, 0.271f, 0.271f, 0.6f);
const FLinearColor DimmedTint(0.9473f, 0.1714f, 0.0080f, 1.0f);
constexpr int32 JpegQuality = 85;

// Resized on the stored values, forced opaque.
TArray<FColor> Resized(int32 Width, int32 Height, const TArray<FColor>& Pixels, int32 ToWidth, int32 ToHeight)
{
	// Equal sizes need no resampling, so the caller gets a plain copy. The 640 x 360 placeholder
	// takes this path both for its first JPEG and for its thumbnail.
	if (Width == ToWidth && Height == ToHeight)
	{
		return Pixels;
	}
	TArray<FColor> Out;
	FImageUtils::ImageResize(Width, Height, Pixels, ToWidth, ToHeight, Out, false, true);
	return Out;
}
} // namespace

UVandrelBugReportWidget* UVandrelBugReportWidget::OpenBugReport(APlayerController* Controller,
                                                                bool bInPreview,
                                                                EVandrelBugPreviewState InPreviewState)
{
	if (Controller == nullptr)
	{
		UE_LOG(LogVandrelUI, Error, TEXT("OpenBugReport called with no player controller; nothing shown"));
		return nullptr;
	}
	UClass* CardClass = LoadClass<UUserWidget>(nullptr, ClassPath);
	if (CardClass == nullptr || !CardClass->IsChildOf<UVandrelBugReportWidget>())
	{
		UE_LOG(LogVandrelUI, Error,
		       TEXT("no bug card at %s -- run game/Scripts/make-widget-blueprints.bat, and check the cook "
		            "carried "
		            "/Game/UI if this is a packaged build"),
		       ClassPath);
		return nullptr;
	}
	UVandrelBugReportWidget* Card = CreateWidget<UVandrelBugReportWidget>(Controller, CardClass);
	if (Card == nullptr)
	{
		UE_LOG(LogVandrelUI, Error, TEXT("CreateWidget returned null for the bug card"));
		return nullptr;
	}
	const AVandrelPlayerController* Vandrel = Cast<AVandrelPlayerController>(Controller);
	// Read before the input mode changes below, because CloseBugReport uses it to decide whether
	// to go back to cursor mode. A controller of another class counts as not being in it.
	Card->bRestoreCursorMode = Vandrel != nullptr && Vandrel->IsInCursorMode();
	Card->bPreview = bInPreview;
	Card->PreviewState = bInPreview ? InPreviewState : EVandrelBugPreviewState::Idle;
	// One key for each card, made at opening and handed to SendReport together with the report.
	Card->ReportKey = FGuid::NewGuid().ToString(EGuidFormats::DigitsWithHyphensLower);
	if (!bInPreview)
	{
		// The listener goes in before the request, so the frame cannot be captured with nobody
		// bound. Both come before AddToViewport, and the false argument leaves the interface out
		// of the picture.
		Card->ScreenshotHandle = UGameViewportClient::OnScreenshotCaptured().AddUObject(
		    Card, &UVandrelBugReportWidget::HandleScreenshotCaptured);
		FScreenshotRequest::RequestScreenshot(false);
	}
	Card->bIsOpen = true;
	Card->AddToViewport(ZOrder);
	UWidget* Focus = Card->BugTextBox != nullptr ? static_cast<UWidget*>(Card->BugTextBox) : Card;
	UWidgetBlueprintLibrary::SetInputMode_UIOnlyEx(Controller, Focus, EMouseLockMode::DoNotLock);
	Controller->bShowMouseCursor = true;
	if (bInPreview)
	{
		int32 Width = 0;
		int32 Height = 0;
		TArray<FColor> Pixels;
		// This has to follow AddToViewport: NativeConstruct hides the thumbnail and writes the
		// no-screenshot note, and would wipe out a picture delivered earlier. The placeholder goes
		// through the same handler as a real frame.
		MakePlaceholderShot(Width, Height, Pixels);
		Card->HandleScreenshotCaptured(Width, Height, Pixels);
		Card->ApplyPreviewState();
		UE_LOG(LogVandrelUI, Log, TEXT("%s: bug preview state %d applied"), *Card->GetName(),
		       static_cast<int32>(Card->PreviewState));
	}
	UE_LOG(LogVandrelUI, Log, TEXT("%s: bug card ready for %s%s"), *Card->GetName(), *Controller->GetName(),
	       bInPreview
	           ? TEXT(" (preview: the screenshot is a synthetic 640x360 buffer, SEND posts nothing and "
	                  "refuses in the card's own row)")
	           : TEXT(" (screenshot requested with the UI off)"));
	return Card;
}

TArray<UButton*> UVandrelBugReportWidget::CategoryButtons() const
{
	return {StuckButton, CrashButton, VisualButton, QuestButton, CombatButton, OtherButton};
}

void UVandrelBugReportWidget::NativeConstruct()
{
	UUserWidget::NativeConstruct();
	// The styles are copied before RefreshCategoryButtons below tints anything, since it builds on
	// them. A missing button gets a default style as a filler, which keeps index 4 with the combat
	// button even when the crash button is absent.
	BaseCategoryStyles.Reset();
	for (UButton* Button : CategoryButtons())
	{
		BaseCategoryStyles.Add(Button != nullptr ? Button->GetStyle() : FButtonStyle());
	}
	// Bound by the handler's name, so each binding names its own.
	if (StuckButton != nullptr)
	{
		// AddUniqueDynamic skips a binding that is already there, so constructing the widget again
		// does not make one click run its handler twice.
		StuckButton->OnClicked.AddUniqueDynamic(this, &UVandrelBugReportWidget::HandleStuckClicked);
	}
	if (CrashButton != nullptr)
	{
		CrashButton->OnClicked.AddUniqueDynamic(this, &UVandrelBugReportWidget::HandleCrashClicked);
	}
	if (VisualButton != nullptr)
	{
		VisualButton->OnClicked.AddUniqueDynamic(this, &UVandrelBugReportWidget::HandleVisualClicked);
	}
	if (QuestButton != nullptr)
	{
		QuestButton->OnClicked.AddUniqueDynamic(this, &UVandrelBugReportWidget::HandleQuestClicked);
	}
	if (CombatButton != nullptr)
	{
		CombatButton->OnClicked.AddUniqueDynamic(this, &UVandrelBugReportWidget::HandleCombatClicked);
	}
	if (OtherButton != nullptr)
	{
		OtherButton->OnClicked.AddUniqueDynamic(this, &UVandrelBugReportWidget::HandleOtherClicked);
	}
	if (SendButton != nullptr)
	{
		SendButton->OnClicked.AddUniqueDynamic(this, &UVandrelBugReportWidget::HandleSendClicked);
	}
	if (CancelButton != nullptr)
	{
		CancelButton->OnClicked.AddUniqueDynamic(this, &UVandrelBugReportWidget::HandleCancelClicked);
	}
	if (BugTextBox != nullptr)
	{
		BugTextBox->OnTextChanged.AddUniqueDynamic(this, &UVandrelBugReportWidget::HandleTextChanged);
	}
	if (ScreenshotToggle != nullptr)
	{
		ScreenshotToggle->OnCheckStateChanged.AddUniqueDynamic(
		    this, &UVandrelBugReportWidget::HandleScreenshotToggled);
		ScreenshotToggle->SetIsChecked(true);
	}
	if (LogToggle != nullptr)
	{
		LogToggle->OnCheckStateChanged.AddUniqueDynamic(this, &UVandrelBugReportWidget::HandleLogToggled);
		LogToggle->SetIsChecked(true);
	}
	Category = TEXT("other");
	RefreshCategoryButtons();
	if (BugThumbnail != nullptr)
	{
		BugThumbnail->SetVisibility(ESlateVisibility::Collapsed);
	}
	if (BugThumbnailNote != nullptr)
	{
		BugThumbnailNote->SetText(NSLOCTEXT("Vandrel", "BugNoScreenshotYet", "No screenshot yet"));
		BugThumbnailNote->SetVisibility(ESlateVisibility::HitTestInvisible);
	}
	SetStatus(FText::GetEmpty(), false);
	UpdateCounter();
	RefreshEvidence();
}

void UVandrelBugReportWidget::NativeDestruct()
{
	// Unbinding comes first so that no frame can arrive while the picture is being released. The
	// brush then lets go of the texture before Thumbnail does.
	Unbind();
	if (BugThumbnail != nullptr)
	{
		BugThumbnail->SetBrushFromTexture(nullptr);
	}
	Thumbnail = nullptr;
	ScreenshotJpeg.Empty();
	UUserWidget::NativeDestruct();
}

// Stops waiting for the frame. It is called on capture, on close and on destruction; a valid
// handle means there is still something to undo, so repeated calls, and a preview card that bound
// nothing, fall through.
void UVandrelBugReportWidget::Unbind()
{
	if (ScreenshotHandle.IsValid())
	{
		UGameViewportClient::OnScreenshotCaptured().Remove(ScreenshotHandle);
		ScreenshotHandle.Reset();
		// The card's own request is still waiting for a frame: with nobody
		// listening the engine would write it to Saved/Screenshots, a file the
		// player never asked for each time the card closes that quickly.
		if (FScreenshotRequest::IsScreenshotRequested() && FScreenshotRequest::GetFilename().IsEmpty() &&
		    !FScreenshotRequest::ShouldShowUI())
		{
			// Reached only for a pending request with no file name and no interface, the form
			// OpenBugReport makes, so a screenshot requested in another form stays pending.
			FScreenshotRequest::Reset();
		}
	}
}

// Encodes, measures and retries at half size at most once, so there are no more than two JPEG
// passes. The outputs are cleared first and filled only on Keep, so after Drop both sizes are 0
// and the bytes are empty, which is what IsScreenshotIncluded and AssembleReport test for.
EVandrelBugScreenshotFit UVandrelBugReportWidget::FitScreenshot(int32 Width, int32 Height,
                                                                const TArray<FColor>& Pixels,
                                                                TArray<uint8>& OutJpeg, int32& OutWidth,
                                                                int32& OutHeight)
{
	OutJpeg.Reset();
	OutWidth = 0;
	OutHeight = 0;
	// The product is taken in 64 bits: 65536 x 65536 does not fit an int32 and could let a short
	// buffer pass. A buffer longer than needed is accepted.
	if (Width <= 0 || Height <= 0 || static_cast<int64>(Pixels.Num()) < static_cast<int64>(Width) * Height)
	{
		return EVandrelBugScreenshotFit::Drop;
	}
	int32 TargetWidth = Width;
	int32 TargetHeight = Height;
	// Frames up to 1920 wide keep their size. For 2560 x 1440 the factor is 0.75, so the height
	// becomes 1080. Adding 0.5 before the floor rounds to the nearest row: 3440 x 1440 gives
	// 803.72, which becomes 804. Height alone is not limited.
	if (Width >= 1921)
	{
		TargetWidth = 1920;
		const float Scaled = (1920.0f / static_cast<float>(Width)) * static_cast<float>(Height);
		TargetHeight = FMath::Max(1, static_cast<int32>(std::floor(Scaled + 0.5f)));
	}
	bool bHalved = false;
	for (;;)
	{
		FSlateImage Image;
		Image.Width = TargetWidth;
		Image.Height = TargetHeight;
		// Both passes scale from the captured pixels rather than from the first result, so the
		// second does not resample an already reduced picture.
		Image.Pixels = Resized(Width, Height, Pixels, TargetWidth, TargetHeight);
		TArray<uint8> Bytes = FImageUtils::CompressImageAsJpeg(Image, JpegQuality);
		if (Bytes.IsEmpty())
		{
			UE_LOG(LogVandrelUI, Warning,
			       TEXT("bug card: the JPEG encoder refused a %d x %d buffer; the report goes without a "
			            "screenshot"),
			       TargetWidth, TargetHeight);
			return EVandrelBugScreenshotFit::Drop;
		}
		const int64 Size = Bytes.Num();
		if (Size <= VandrelBugReport::MaxScreenshotBytes)
		{
			OutJpeg = std::move(Bytes);
			OutWidth = TargetWidth;
			OutHeight = TargetHeight;
			return EVandrelBugScreenshotFit::Keep;
		}
		if (bHalved)
		{
			UE_LOG(LogVandrelUI, Log,
			       TEXT("bug card: %d x %d still encodes to %lld bytes after the halving; the screenshot is "
			            "dropped"),
			       TargetWidth, TargetHeight, static_cast<long long>(Size));
			return EVandrelBugScreenshotFit::Drop;
		}
		UE_LOG(LogVandrelUI, Log,
		       TEXT("bug card: %d x %d encodes to %lld bytes, over the %lld cap; halving once"), TargetWidth,
		       TargetHeight, static_cast<long long>(Size),
		       static_cast<long long>(VandrelBugReport::MaxScreenshotBytes));
		// Halving each side leaves a quarter of the pixels: 1920 x 1080 becomes 960 x 540. The
		// lower bound of 1 keeps a one-pixel side from turning into 0.
		TargetWidth = FMath::Max(1, TargetWidth / 2);
		TargetHeight = FMath::Max(1, TargetHeight / 2);
		bHalved = true;
	}
}

void UVandrelBugReportWidget::MakePlaceholderShot(int32& OutWidth, int32& OutHeight,
                                                  TArray<FColor>& OutPixels)
{
	OutWidth = ThumbnailWidth;
	OutHeight = ThumbnailHeight;
	OutPixels.Reset();
	OutPixels.Reserve(OutWidth * OutHeight);
	const FColor Bone(232, 230, 225, 255);
	const FColor Abyss(10, 14, 23, 255);
	const FColor Tide(32, 88, 88, 255);
	for (int32 Row = 0; Row < OutHeight; ++Row)
	{
		for (int32 Column = 0; Column < OutWidth; ++Column)
		{
			// Off is 0 on the line from the top left to the bottom right corner, where both
			// products are equal. At 640 x 360 the band is an absolute Off below 1920, so row 0
			// has it in columns 0 to 5 (5 x 360 = 1800) and not in column 6 (2160).
			const int32 Off = Column * OutHeight - Row * OutWidth;
			if ((Off < 0 ? -Off : Off) < 3 * OutWidth)
			{
				OutPixels.Add(Bone);
			}
			else if (Column < OutWidth / 8 || Column >= OutWidth * 7 / 8 || Row < OutHeight * 2 / 3)
			{
				OutPixels.Add(Abyss);
			}
			else
			{
				OutPixels.Add(Tide);
			}
		}
	}
}

void UVandrelBugReportWidget::HandleScreenshotCaptured(int32 Width, int32 Height,
                                                       const TArray<FColor>& Pixels)
{
	// Unbinding at once makes this a single delivery: a later screenshot taken for another purpose
	// does not replace the card's picture.
	Unbind();
	int32 FittedWidth = 0;
	int32 FittedHeight = 0;
	bScreenshotDropped = FitScreenshot(Width, Height, Pixels, ScreenshotJpeg, FittedWidth, FittedHeight) ==
	                     EVandrelBugScreenshotFit::Drop;
	ScreenshotWidth = FittedWidth;
	ScreenshotHeight = FittedHeight;
	const FString Outcome = bScreenshotDropped
	                            ? FString(TEXT("too large to include after one halving, dropped"))
	                            : FString::Printf(TEXT("JPEG %d x %d, %lld bytes"), FittedWidth, FittedHeight,
	                                              static_cast<long long>(ScreenshotJpeg.Num()));
	UE_LOG(LogVandrelUI, Log, TEXT("%s: screenshot %d x %d captured, %s"), *GetName(), Width, Height,
	       *Outcome);
	// The thumbnail is drawn from the raw frame, not from the JPEG, so a picture dropped for its
	// size is still shown beside the note.
	MakeThumbnail(Width, Height, Pixels);
	if (BugThumbnailNote != nullptr)
	{
		if (bScreenshotDropped)
		{
			BugThumbnailNote->SetText(
			    NSLOCTEXT("Vandrel", "BugScreenshotTooLarge", "Screenshot too large to include"));
			BugThumbnailNote->SetVisibility(ESlateVisibility::HitTestInvisible);
		}
		else
		{
			BugThumbnailNote->SetVisibility(ESlateVisibility::Collapsed);
		}
	}
	RefreshEvidence();
}

void UVandrelBugReportWidget::MakeThumbnail(int32 Width, int32 Height, const TArray<FColor>& Pixels)
{
	if (BugThumbnail == nullptr || Width <= 0 || Height <= 0 ||
	    static_cast<int64>(Pixels.Num()) < static_cast<int64>(Width) * Height)
	{
		return;
	}
	UTexture2D* Texture = UTexture2D::CreateTransient(ThumbnailWidth, ThumbnailHeight, PF_B8G8R8A8);
	if (Texture == nullptr)
	{
		UE_LOG(LogVandrelUI, Warning,
		       TEXT("%s: no transient texture for the thumbnail; the slot stays empty"), *GetName());
		return;
	}
	Texture->SetPixels(ThumbnailWidth, ThumbnailHeight,
	                   Resized(Width, Height, Pixels, ThumbnailWidth, ThumbnailHeight));
	Texture->UpdateResource();
	Thumbnail = Texture;
	BugThumbnail->SetBrushFromTexture(Texture, false);
	BugThumbnail->SetVisibility(ESlateVisibility::HitTestInvisible);
}

void UVandrelBugReportWidget::HandleTextChanged(const FText& Text)
{
	const FString String = Text.ToString();
	// The count and the cut below both go through VandrelText, so they use the same unit. A text
	// of 2005 characters is cut to 2000, and the nested change event then finds 2000, which is not
	// over the limit, so the recursion stops there.
	if (VandrelText::CountCharacters(String) > MaxCharacters && BugTextBox != nullptr)
	{
		// The cut is itself a change of the box, which counts the cut text.
		BugTextBox->SetText(FText::FromString(VandrelText::LeftCharacters(String, MaxCharacters)));
		UpdateCounter();
		return;
	}
	UpdateCounter();
}

void UVandrelBugReportWidget::UpdateCounter()
{
	const FString String = BugTextBox != nullptr ? BugTextBox->GetText().ToString() : FString();
	const int32 Count = FMath::Min(VandrelText::CountCharacters(String), MaxCharacters);
	if (BugCounterText != nullptr)
	{
		BugCounterText->SetText(FText::FromString(FString::Printf(TEXT("%d / %d"), Count, MaxCharacters)));
	}
	if (SendButton != nullptr)
	{
		// Blank text keeps Send disabled although it counts: three spaces show 3 / 2000 and cannot
		// be sent.
		SendButton->SetIsEnabled(!String.TrimStartAndEnd().IsEmpty());
	}
}

bool UVandrelBugReportWidget::IsScreenshotIncluded() const
{
	// Stricter than the toggle alone: before the frame arrives, or after it was dropped, this is
	// false even with the box ticked. A missing toggle counts as ticked.
	return (ScreenshotToggle == nullptr || ScreenshotToggle->IsChecked()) && !ScreenshotJpeg.IsEmpty();
}

void UVandrelBugReportWidget::RefreshEvidence()
{
	const bool bIncluded = ScreenshotToggle == nullptr || ScreenshotToggle->IsChecked();
	if (BugThumbnail != nullptr)
	{
		BugThumbnail->SetBrushTintColor(FSlateColor(bIncluded ? FLinearColor::White : DimmedTint));
	}
	UE_LOG(LogVandrelUI, Verbose, TEXT("%s: include screenshot %s"), *GetName(),
	       bIncluded ? TEXT("on") : TEXT("off"));
}

void UVandrelBugReportWidget::HandleScreenshotToggled(bool bChecked)
{
	(void)bChecked;
	RefreshEvidence();
}

void UVandrelBugReportWidget::HandleLogToggled(bool bChecked)
{
	UE_LOG(LogVandrelUI, Log, TEXT("%s: include log %s"), *GetName(), bChecked ? TEXT("on") : TEXT("off"));
}

void UVandrelBugReportWidget::SetStatus(const FText& Text, bool bRefusal)
{
	VandrelUI::SetStatusLine(*this, StatusText, StatusRefusalText, Text, bRefusal);
}

void UVandrelBugReportWidget::SetCategory(const FString& Word)
{
	Category = Word;
	RefreshCategoryButtons();
	UE_LOG(LogVandrelUI, Log, TEXT("%s: category %s"), *GetName(), *Word);
}

void UVandrelBugReportWidget::RefreshCategoryButtons()
{
	const TArray<UButton*> Buttons = CategoryButtons();
	for (int32 Index = 0; Index < Buttons.Num(); ++Index)
	{
		if (Buttons[Index] == nullptr || !BaseCategoryStyles.IsValidIndex(Index))
		{
			continue;
		}
		// Starting from the saved style rather than the button's current one is what clears the
		// tint of the previously picked button.
		FButtonStyle Style = BaseCategoryStyles[Index];
		if (Category.Equals(CategoryWords[Index], ESearchCase::IgnoreCase))
		{
			Style.Normal.TintColor = FSlateColor(ChosenTint);
			Style.Hovered.TintColor = FSlateColor(ChosenTint);
		}
		Buttons[Index]->SetStyle(Style);
	}
}

// Collects what is on the card and what the running game can tell. Whatever cannot be found (no
// game state, player state, pawn or viewport) keeps the value of a fresh FVandrelBugReport, and
// the bHas flags are set only where a value was read.
void UVandrelBugReportWidget::AssembleReport(FVandrelBugReport& Out) const
{
	Out = FVandrelBugReport();
	Out.Category = Category;
	Out.Description =
	    BugTextBox != nullptr ? VandrelText::FlattenToOneLine(BugTextBox->GetText().ToString()) : FString();
	Out.bIncludedScreenshot = ScreenshotToggle == nullptr || ScreenshotToggle->IsChecked();
	Out.bIncludedLog = LogToggle == nullptr || LogToggle->IsChecked();
	// The flags end up saying what is attached, not what was ticked: with the box on and no JPEG
	// yet, bIncludedScreenshot turns false. The log below follows the same rule when its tail is
	// empty.
	if (!Out.bIncludedScreenshot || ScreenshotJpeg.IsEmpty())
	{
		Out.bIncludedScreenshot = false;
	}
	else
	{
		Out.ScreenshotJpeg = ScreenshotJpeg;
	}
	Out.LogTail = Out.bIncludedLog ? FVandrelNetModule::GetLogTail() : FString();
	if (Out.LogTail.IsEmpty())
	{
		Out.bIncludedLog = false;
	}
	VandrelBugReport::ReadClientBuild(Out);
	const UWorld* World = GetWorld();
	if (const AVandrelGameState* Game =
	        World != nullptr ? Cast<AVandrelGameState>(World->GetGameState()) : nullptr)
	{
		// A None name would print as the word None, so it is turned into an empty string.
		Out.Region = Game->GetRegionId().IsNone() ? FString() : Game->GetRegionId().ToString();
		Out.ContentVersion = Game->GetContentVersion();
		Out.EcosystemTick = Game->GetEcosystemTick();
	}
	const APlayerController* Controller = GetOwningPlayer();
	if (const AVandrelPlayerState* State =
	        Controller != nullptr ? Controller->GetPlayerState<AVandrelPlayerState>() : nullptr)
	{
		Out.CharacterId = State->GetCharacterId();
	}
	if (const APawn* Pawn = Controller != nullptr ? Controller->GetPawn() : nullptr)
	{
		Out.bHasPosition = true;
		Out.Position = Pawn->GetActorLocation();
	}
	if (const UGameViewportClient* Viewport = World != nullptr ? World->GetGameViewport() : nullptr)
	{
		const FIntPoint Size = Viewport->GetViewportSizeXY();
		if (Size.X >= 1 && Size.Y >= 1)
		{
			Out.bHasResolution = true;
			Out.ResolutionWidth = Size.X;
			Out.ResolutionHeight = Size.Y;
		}
	}
	if (const UVandrelUserSettings* Settings = UVandrelUserSettings::Get())
	{
		Out.bHasUiScale = true;
		Out.UiScale = Settings->GetUIScale();
	}
}

void UVandrelBugReportWidget::HandleSendClicked()
{
	// Assembled while the card is still whole: NativeDestruct empties ScreenshotJpeg, and closing
	// may run it before SendReport is called.
	FVandrelBugReport Report;
	AssembleReport(Report);
	// Checked here as well as in UpdateCounter, because the button's disabled state does not cover
	// a direct call such as the one in ApplyPreviewState.
	if (Report.Description.TrimStartAndEnd().IsEmpty())
	{
		SetStatus(NSLOCTEXT("Vandrel", "BugNothingToSend", "Write what happened first."), true);
		return;
	}
	if (bPreview)
	{
		const EVandrelBugSendOutcome Outcome = VandrelBugReport::OutcomeFromStatus(true, false, 0);
		SetStatus(VandrelBugReport::SendOutcomeWords(Outcome, 0), VandrelBugReport::IsNoticeOutcome(Outcome));
		UE_LOG(LogVandrelUI, Log, TEXT("%s: SEND in the preview: %s, nothing posted, the card stays up"),
		       *GetName(), *VandrelBugReport::SendOutcomeName(Outcome));
		return;
	}
	// Looked up before anything closes, so that without a client the card stays up with the
	// player's text.
	UGameInstance* GameInstance = GetGameInstance();
	UVandrelBugReportClient* Client =
	    GameInstance != nullptr ? GameInstance->GetSubsystem<UVandrelBugReportClient>() : nullptr;
	if (Client == nullptr)
	{
		UE_LOG(LogVandrelUI, Error,
		       TEXT("%s: SEND pressed and the game instance has no bug-report client, so nothing was sent"),
		       *GetName());
		SetStatus(NSLOCTEXT("Vandrel", "BugNoClient", "This build cannot send reports."), true);
		return;
	}
	bSent = true;
	UE_LOG(LogVandrelUI, Log, TEXT("%s: SEND: category %s, %d code point(s), screenshot %s, log %s"),
	       *GetName(), *Report.Category, VandrelText::CountCharacters(Report.Description),
	       Report.ScreenshotJpeg.IsEmpty() ? TEXT("none") : TEXT("attached"),
	       Report.LogTail.IsEmpty() ? TEXT("none") : TEXT("attached"));
	// From here on only locals are used: the report, the key and the client pointer do not depend
	// on the card, which has left the viewport by the time the send starts.
	const FString Key = ReportKey;
	CloseBugReport();
	Client->SendReport(Report, Key);
}

// Escape, Cancel and Send all end here, and bIsOpen lets only the first through, so input is
// handed back once.
void UVandrelBugReportWidget::CloseBugReport()
{
	if (!bIsOpen)
	{
		return;
	}
	bIsOpen = false;
	Unbind();
	APlayerController* Controller = GetOwningPlayer();
	RemoveFromParent();
	if (Controller != nullptr)
	{
		if (AVandrelPlayerController* Vandrel = Cast<AVandrelPlayerController>(Controller);
		    Vandrel != nullptr && bRestoreCursorMode)
		{
			Vandrel->EnterCursorMode();
		}
		else
		{
			UWidgetBlueprintLibrary::SetInputMode_UIOnlyEx(Controller, nullptr, EMouseLockMode::DoNotLock);
			Controller->bShowMouseCursor = true;
		}
	}
	UE_LOG(LogVandrelUI, Log, TEXT("%s: bug card closed%s"), *GetName(),
	       bSent ? TEXT(" after SEND") : TEXT(" (cancelled)"));
}

FReply UVandrelBugReportWidget::NativeOnPreviewKeyDown(const FGeometry& InGeometry,
                                                       const FKeyEvent& InKeyEvent)
{
	// The preview event reaches the card before its focused child, so Escape closes it even while
	// the player is typing in the text box.
	if (bIsOpen && InKeyEvent.GetKey() == EKeys::Escape)
	{
		CloseBugReport();
		return FReply::Handled();
	}
	return UUserWidget::NativeOnPreviewKeyDown(InGeometry, InKeyEvent);
}

void UVandrelBugReportWidget::ApplyPreviewState()
{
	switch (PreviewState)
	{
	case EVandrelBugPreviewState::Category:
		HandleStuckClicked();
		break;
	case EVandrelBugPreviewState::Refused:
		if (BugTextBox != nullptr)
		{
			// Without text HandleSendClicked would stop at its blank check; with it the call
			// reaches the preview branch, which shows its outcome and posts nothing.
			BugTextBox->SetText(
			    FText::FromString(TEXT("The deer walked through the wall of the hut by the jetty.")));
		}
		UpdateCounter();
		HandleSendClicked();
		break;
	case EVandrelBugPreviewState::Dimmed:
		if (ScreenshotToggle != nullptr)
		{
			ScreenshotToggle->SetIsChecked(false);
		}
		// Called directly, so the dimming does not depend on the check box raising its event for a
		// change made in code.
		RefreshEvidence();
		break;
	default:
		break;
	}
}
