// The HUD's bottom column: the resource bar of the pool the Calling spends, the
// tiles' shortfall tint from the same pool values, and the fit of the whole
// column between the chat corner and the toolbar on a narrow screen.

#include "Components/Border.h"
#include "Components/HorizontalBox.h"
#include "Components/Image.h"
#include "Components/Overlay.h"
#include "Components/ProgressBar.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Engine/GameInstance.h"
#include "Slate/WidgetTransform.h"
#include "VandrelBar.h"
#include "VandrelCharacter.h"
#include "VandrelContentClient.h"
#include "VandrelHudBottom.h"
#include "VandrelHudWidget.h"
#include "VandrelPlayerState.h"
#include "VandrelPoolShortfall.h"
#include "VandrelPools.h"
#include "VandrelUILog.h"

namespace
{
// The Calling's pool word from the creation catalogue, empty while it is unread.
FName CallingWord(const UVandrelContentClient* Content, FName CallingId)
{
	// None stands for several cases at once: no content client, no Calling set, a catalogue that
	// is not reachable and, at the end of the function, an id that no entry matches. The caller
	// cannot tell them apart and passes the word on as it is.
	if (Content == nullptr || CallingId.IsNone() ||
	    Content->GetServiceState() != EVandrelServiceState::Reachable)
	{
		return NAME_None;
	}
	const FString Id = CallingId.ToString();
	for (const FVandrelCatalogueEntry& Calling : Content->GetCallings())
	{
		// The id was turned from an FName into a string, and FName treats letter case as
		// insignificant, so the match ignores case too.
		if (Calling.Id.Equals(Id, ESearchCase::IgnoreCase))
		{
			return FName(Calling.Resource);
		}
	}
	return NAME_None;
}
} // namespace

// Puts the widgets and the record of what they last drew back to their start together. The update
// methods write to a widget only when a value differs from that record, so resetting one without
// the other would leave a stale or hidden widget that the next tick takes for current.
void UVandrelHudWidget::ResetBottom()
{
	HideCastBar();
	if (HudResourceStack != nullptr)
	{
		HudResourceStack->SetVisibility(ESlateVisibility::Collapsed);
	}
	// UpdateResourceBar changes the stack's visibility only when the pool differs from PoolDrawn.
	// None matches the collapsed stack above, so the first real pool counts as a change and shows
	// it again.
	PoolDrawn = NAME_None;
	PoolFiguresDrawn.Reset();
	PoolPercentDrawn = -1;
	if (HudXpFigures != nullptr)
	{
		HudXpFigures->SetVisibility(ESlateVisibility::Collapsed);
	}
	bExperienceFiguresShown = false;
	if (HudCentre != nullptr)
	{
		// The pivot is the middle of the bottom edge, so a scaled column stays centred and keeps
		// its foot in place. FitBottomColumn sets the pivots of the chat panel and the toolbar but
		// relies on this one being set here.
		HudCentre->SetRenderTransformPivot(FVector2D(0.5, 1.0));
	}
	ColumnScale = 1.f;
	ColumnShift = 0.f;
	// While this is false the next measured fit is applied even if it equals the scale 1 and shift
	// 0 stored above.
	bColumnFitApplied = false;
	WarnTimedKeysReadZero();
}

// The cast bar is redrawn on each call because its fill, fade and flash follow the world clock and
// not only new answers. The fit reads sizes cached by an earlier layout pass, so a change made to
// a widget here reaches it on a later tick.
void UVandrelHudWidget::TickBottom()
{
	if (bBottomCapture)
	{
		StageBottomCapture();
	}
	UpdateResourceBar();
	UpdateExperienceFigures();
	RedrawCastBar();
	FitBottomColumn();
}

// Works out one view from the Calling's word, the action bar and six pool values, then touches
// only the widgets whose drawn value changed. The tiles use the same values, so the bar and the
// tint cannot disagree within a tick.
void UVandrelHudWidget::UpdateResourceBar()
{
	const UVandrelContentClient* Content =
	    UGameInstance::GetSubsystem<UVandrelContentClient>(GetGameInstance());
	const AVandrelPlayerState* State = Cast<AVandrelPlayerState>(GetOwningPlayerState());
	// A preview uses the capture's Calling. A live HUD trusts the player state only once it holds
	// a character id, and until then the word stays None.
	const FName CallingId = IsPreview()                                              ? CaptureCallingId
	                        : State != nullptr && !State->GetCharacterId().IsEmpty() ? State->GetCallingId()
	                                                                                 : FName(NAME_None);
	const FName Word = CallingWord(Content, CallingId);

	PoolValues.Reset();
	// The array is rebuilt with six zeros on each call, so without a pawn the values read zero and
	// nothing is left over from an earlier one.
	PoolValues.SetNumZeroed(6);
	if (IsPreview())
	{
		// Both limits matter: four capture values fill entries 0 to 3 and leave 4 and 5 at zero,
		// while a seventh value is ignored.
		for (int32 Index = 0; Index < CapturePoolValues.Num() && Index < 6; ++Index)
		{
			PoolValues[Index] = CapturePoolValues[Index];
		}
	}
	else if (const AVandrelCharacter* Pawn = Cast<AVandrelCharacter>(GetOwningPlayerPawn()))
	{
		for (const FName Pool : VandrelPools::SpendablePools())
		{
			VandrelPools::SetPoolValues(PoolValues, Pool, Pawn->GetPool(Pool), Pawn->GetPoolMaximum(Pool));
		}
	}
	FVandrelBar Bar;
	// Without a bar the view gets a null pointer and no tile counts as short, so a tile tinted
	// earlier goes back to its normal colour.
	const bool bHasBar = GetBar(Bar);
	const FVandrelHudResourceView View =
	    VandrelHudBottom::ResourceBarView(Word, bHasBar ? &Bar : nullptr, PoolValues);
	if (HudResourceStack != nullptr)
	{
		// Visibility, fill colour and the log line change only with the pool, which keeps the log
		// to one line per switch instead of one per tick.
		if (View.Pool != PoolDrawn)
		{
			PoolDrawn = View.Pool;
			HudResourceStack->SetVisibility(View.Pool.IsNone() ? ESlateVisibility::Collapsed
			                                                   : ESlateVisibility::HitTestInvisible);
			if (!View.Pool.IsNone() && HudResourceBar != nullptr)
			{
				HudResourceBar->SetFillColorAndOpacity(View.Colour);
			}
			UE_LOG(LogVandrelUI, Log, TEXT("%s: the resource bar draws %s (the Calling's word '%s')"),
			       *GetName(), View.Pool.IsNone() ? TEXT("nothing") : *View.Pool.ToString(),
			       Word.IsNone() ? TEXT("") : *Word.ToString());
		}
		if (!View.Pool.IsNone())
		{
			// The records are updated only when the widget exists to take the value. They are kept
			// while the stack is collapsed, since the hidden widgets keep their text and fill as
			// well.
			if (!View.Figures.Equals(PoolFiguresDrawn, ESearchCase::IgnoreCase) &&
			    HudResourceFigures != nullptr)
			{
				PoolFiguresDrawn = View.Figures;
				HudResourceFigures->SetText(FText::FromString(View.Figures));
			}
			if (View.Percent != PoolPercentDrawn && HudResourceBar != nullptr)
			{
				PoolPercentDrawn = View.Percent;
				// The view's percentage is a whole number, so 37 becomes 0.37 and the bar moves in
				// steps of one hundredth.
				HudResourceBar->SetPercent(static_cast<float>(View.Percent) * 0.01f);
			}
		}
	}
	// The tiles' shortfall tint, from the same six values.
	for (int32 Index = 0; Index < 12; ++Index)
	{
		FVandrelHudSlotTile& Tile = Tiles[Index];
		const bool bShort = bHasBar && VandrelPools::SlotShortfall(Bar.FindSlot(Index), PoolValues);
		if (bShort != Tile.bTinted && Tile.Icon != nullptr)
		{
			Tile.bTinted = bShort;
			Tile.Icon->SetColorAndOpacity(VandrelPools::ShortfallTint(bShort));
		}
	}
}

// Feeds the free space between chat and toolbar to FitColumn and applies the result as render
// transforms. These do not alter layout or desired sizes, so the scale set here does not feed back
// into the next measurement.
void UVandrelHudWidget::FitBottomColumn()
{
	if (HudCentre == nullptr || HudToolbar == nullptr)
	{
		return;
	}
	// Measured where layout put them, before the fit's own scale moves them.
	const FGeometry& Own = GetCachedGeometry();
	const float HudWidth = static_cast<float>(Own.GetLocalSize().X);
	// A chat panel that is missing, hidden or not yet laid out takes no room, so the free space
	// starts at the left edge. The toolbar's start likewise falls back to the HUD's full width.
	float ChatEnd = 0.f;
	if (ChatPanel != nullptr && ChatPanel->IsVisible() &&
	    ChatPanel->GetCachedGeometry().GetLocalSize().X > 0.0)
	{
		const FSlateRect Chat = ChatPanel->GetCachedGeometry().GetLayoutBoundingRect();
		ChatEnd = static_cast<float>(Own.AbsoluteToLocal(Chat.GetBottomRight()).X);
	}
	float GlyphStart = HudWidth;
	const FGeometry& Glyphs = HudToolbar->GetCachedGeometry();
	if (Glyphs.GetLocalSize().X > 0.0)
	{
		GlyphStart = static_cast<float>(Own.AbsoluteToLocal(Glyphs.GetLayoutBoundingRect().GetTopLeft()).X);
	}
	const float ColumnWidth = static_cast<float>(HudCentre->GetDesiredSize().X);
	// Sizes are zero before the first layout pass. The negated comparisons also catch NaN.
	// Returning here leaves the flag and the last transform alone, so a later tick tries again.
	if (!(HudWidth > 0.f) || !(ColumnWidth > 0.f))
	{
		return;
	}
	const FVandrelHudColumnFit Fit =
	    VandrelHudBottom::FitColumn(HudWidth, ChatEnd, GlyphStart, ColumnWidth, 16.f);
	// Scale is compared in thousandths and shift in whole units, so going from 0.8001 to 0.8004
	// (both 800) changes nothing, while 0.8006 (801) is applied. The comparison is with the last
	// applied fit, so slow drift still gets through once it crosses a step.
	if (bColumnFitApplied &&
	    VandrelHudBar::RoundHalfUp(Fit.Scale * 1000.f) == VandrelHudBar::RoundHalfUp(ColumnScale * 1000.f) &&
	    VandrelHudBar::RoundHalfUp(Fit.Shift) == VandrelHudBar::RoundHalfUp(ColumnShift))
	{
		return;
	}
	bColumnFitApplied = true;
	ColumnScale = Fit.Scale;
	ColumnShift = Fit.Shift;
	HudCentre->SetRenderTransform(FWidgetTransform(FVector2D(Fit.Shift, 0.0), FVector2D(Fit.Scale, Fit.Scale),
	                                               FVector2D::ZeroVector, 0.0f));
	// The chat corner and the glyphs shrink toward their own corners with it.
	const FWidgetTransform Shrunk(FVector2D::ZeroVector, FVector2D(Fit.Scale, Fit.Scale),
	                              FVector2D::ZeroVector, 0.0f);
	if (ChatPanel != nullptr)
	{
		ChatPanel->SetRenderTransformPivot(FVector2D(0.0, 1.0));
		ChatPanel->SetRenderTransform(Shrunk);
	}
	HudToolbar->SetRenderTransformPivot(FVector2D(1.0, 1.0));
	HudToolbar->SetRenderTransform(Shrunk);
	UE_LOG(
	    LogVandrelUI, Log,
	    TEXT(
	        "%s: the bottom column fits at scale %.3f, moved %.1f units (the HUD %.1f units across, the chat "
	        "corner ending at %.1f, the glyphs starting at %.1f, the column %.1f wide)"),
	    *GetName(), Fit.Scale, Fit.Shift, HudWidth, ChatEnd, GlyphStart, ColumnWidth);
}
