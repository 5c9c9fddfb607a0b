// The preview display's "bottom" capture: the whole bottom column in one
// picture. The Warden's two rows from the bundle on the stub bar, a stamina
// pool, a cast answered through the display's own handler and held still,
// slot 1's cooldown held (or its flash), the harbourmaster's glyph on the
// ring; then what was drawn, and whether it agrees with the state asked for.

#include "Components/Image.h"
#include "Components/Overlay.h"
#include "Components/TextBlock.h"
#include "Engine/FrameCounter.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "VandrelAbility.h"
#include "VandrelCastAnswer.h"
#include "VandrelContentClient.h"
#include "VandrelHudCastBar.h"
#include "VandrelHudPreview.h"
#include "VandrelHudWidget.h"
#include "VandrelPoolShortfall.h"
#include "VandrelPools.h"
#include "VandrelQuestMark.h"
#include "VandrelQuestMarks.h"
#include "VandrelReasonWords.h"
#include "VandrelUILog.h"

#include <algorithm>

namespace
{
// Content ids of the two ability rows. StageBottomColumn puts the first on the slot numbered 0 and
// the second on every other slot of the preview bar.
const FName CalmId(TEXT("vaktare_calm"));
const FName StandId(TEXT("vaktare_stand"));

// The cast bar's ending a state word asks for.
EVandrelHudCastBarState AskedEnding(const FString& Word)
{
	// Any word but these two asks for Running, "flash" and an empty word included, so a flash
	// capture also holds its cast part-way and is checked against Running.
	return Word == TEXT("interrupted") ? EVandrelHudCastBarState::Interrupted
	       : Word == TEXT("landed")    ? EVandrelHudCastBarState::Landed
	                                   : EVandrelHudCastBarState::Running;
}

double WorldSeconds(const UWorld* World)
{
	return World != nullptr ? World->GetTimeSeconds() : 0.0;
}

// Looks at the widget's own setting only: a visible widget inside a collapsed parent still counts
// as shown. Null counts as not shown.
bool Shown(const UWidget* Widget)
{
	return Widget != nullptr && Widget->GetVisibility() != ESlateVisibility::Collapsed &&
	       Widget->GetVisibility() != ESlateVisibility::Hidden;
}
} // namespace

// Meant to be called again and again. Staging happens once, when the wait ends; from then on each
// call holds the clocks still and tries to report.
void UVandrelHudWidget::StageBottomCapture()
{
	if (!bBottomStaged)
	{
		const EVandrelHudPreviewWait Outcome =
		    WaitForStaging(BottomWait, VandrelHudPreview::ColumnWait(), TEXT("bottom"));
		if (Outcome == EVandrelHudPreviewWait::Wait)
		{
			return;
		}
		// A missing bundle does not stop the capture. Only Wait returns early; any other outcome
		// goes on to StageBottomColumn, which copes with rows it cannot find.
		if (Outcome == EVandrelHudPreviewWait::StageBare)
		{
			UE_LOG(LogVandrelUI, Warning,
			       TEXT("%s: bottom preview -- no bundle after %.0f s; staged without it, so the costs, the "
			            "cast's length, the cooldown's and the ring's mark are missing"),
			       *GetName(), 30.0);
		}
		StageBottomColumn();
	}
	HoldBottomColumn();
	ReportBottomReady();
}

void UVandrelHudWidget::StageBottomColumn()
{
	// Set before the work so the next call goes straight to holding. The frame number starts the
	// sixty-frame delay in ReportBottomReady.
	bBottomStaged = true;
	BottomStagedFrame = GFrameCounter;
	const UVandrelContentClient* Content =
	    UGameInstance::GetSubsystem<UVandrelContentClient>(GetGameInstance());
	FVandrelAbility Calm;
	FVandrelAbility Stand;
	// The two lookups succeed or fail apart, so one missing row leaves its own slots with their
	// stub values and does not disturb the other's.
	bBottomFoundCalm = Content != nullptr && Content->FindAbility(CalmId, Calm);
	bBottomFoundStand = Content != nullptr && Content->FindAbility(StandId, Stand);
	// Milliseconds to seconds, with the fraction kept: 1500 gives 1.5. Without the row it is 0,
	// and the clock HoldBottomColumn sets then has no length.
	BottomStandCooldownSeconds = bBottomFoundStand ? Stand.CooldownMs / 1000.0 : 0.0;
	for (FVandrelBarSlot& Slot : PreviewBar.Slots)
	{
		// Slot numbers count from 0, so the slot the log calls "slot 2" is Tiles[1] and
		// CooldownClocks.Slots[1].
		const bool bCalm = Slot.SlotNo == 0;
		if (!(bCalm ? bBottomFoundCalm : bBottomFoundStand))
		{
			continue;
		}
		const FVandrelAbility& Row = bCalm ? Calm : Stand;
		Slot.Cost = Row.Cost;
		Slot.CostResource = Row.CostResource;
		Slot.CooldownMs = Row.CooldownMs;
		Slot.GcdMs = Row.GcdMs;
		Slot.CastTimeMs = Row.CastTimeMs;
		Slot.Name = Row.DisplayName.ToString();
	}
	// Must come after the loop: the rows' figures were written into PreviewBar, and the tiles
	// learn of them through this redraw.
	RedrawBar(PreviewBar);
	CaptureCallingId = PortraitCallingId;
	// SetNumZeroed zeroes only the elements it adds, so the array is emptied first; otherwise
	// figures from before would stay in it.
	CapturePoolValues.Reset();
	CapturePoolValues.SetNumZeroed(6);
	// The staging log line below repeats 10 and 60 as its own literals, so change them together.
	VandrelPools::SetPoolValues(CapturePoolValues, VandrelPools::StaminaName(), 10.f, 60.f);
	bExperienceFiguresForced = true;

	const FString& Word = PreviewChoice.Option;
	// A row with no cast time starts no cast here, and the later hold leaves a cast bar without a
	// length alone.
	if (bBottomFoundCalm && Calm.CastTimeMs > 0)
	{
		FVandrelCastAnswer Started;
		Started.Attempt = 1;
		Started.SlotNo = 0;
		Started.AbilityId = CalmId;
		Started.Name = Calm.DisplayName.ToString();
		Started.Verdict = EVandrelCastVerdict::Started;
		Started.CastTimeMs = Calm.CastTimeMs;
		Started.CostResource = Calm.CostResource;
		HandleCastAnswered(Started);
		if (AskedEnding(Word) != EVandrelHudCastBarState::Running)
		{
			// An ending is never sent by itself: Started has gone through the handler first, and
			// the copy keeps its attempt, slot and ability so both answers speak of the same cast.
			FVandrelCastAnswer Ended = Started;
			const bool bInterrupted = AskedEnding(Word) == EVandrelHudCastBarState::Interrupted;
			Ended.Verdict = bInterrupted ? EVandrelCastVerdict::Interrupted : EVandrelCastVerdict::Landed;
			Ended.Reason = bInterrupted ? FName(VandrelReasonWords::Interrupted) : FName();
			HandleCastAnswered(Ended);
		}
	}
	if (Word == TEXT("flash"))
	{
		const double Now = WorldSeconds(GetWorld());
		// The clock keeps its full length but ends in half a second, or sooner if the whole
		// cooldown is shorter: 30 s leaves 0.5 s, 0.2 s leaves 0.2 s. It must really run out,
		// because HoldBottomColumn waits for the flash that follows.
		CooldownClocks.Slots[1].TotalSeconds = BottomStandCooldownSeconds;
		CooldownClocks.Slots[1].EndsAt = Now + std::min(0.5, BottomStandCooldownSeconds);
	}
	UE_LOG(
	    LogVandrelUI, Log,
	    TEXT("%s: bottom preview STAGED -- the Warden's two rows from content version %d, a stamina pool "
	         "STUBBED at %.0f of %.0f, the experience's words held up (a capture never moves the pointer), "
	         "the cast answered through HandleCastAnswered, ending '%s'"),
	    *GetName(), Content != nullptr ? Content->GetContentVersion() : 0, 10.0, 60.0, *Word);
}

// Nothing is paused. Each call dates the starts and ends afresh from the current world time, so
// the time elapsed reads the same at every call; stop calling it and the bar and the swipe move
// on.
void UVandrelHudWidget::HoldBottomColumn()
{
	const UWorld* World = GetWorld();
	const double Now = WorldSeconds(World);
	const bool bFlash = PreviewChoice.Option == TEXT("flash");
	// The cast bar stands still: just after its ending, or half-way and more.
	if (CastBar.TotalSeconds > 0.0)
	{
		switch (CastBar.State)
		{
		case EVandrelHudCastBarState::Running:
			// A 2 s cast is dated 1.1 s back, so it reads 55 % done.
			CastBar.StartedAt = Now - 0.55 * CastBar.TotalSeconds;
			break;
		case EVandrelHudCastBarState::Landed:
			CastBar.EndedAt = Now - 0.05;
			break;
		default:
			// Takes Interrupted and any state not named above.
			CastBar.EndedAt = Now - 0.3;
			break;
		}
	}
	if (!bFlash)
	{
		CooldownClocks.Slots[1].TotalSeconds = BottomStandCooldownSeconds;
		// Two thirds of the cooldown stay to run: a 30 s one ends 20 s from now at every call. The
		// flash capture skips this, or its short clock would never run out.
		CooldownClocks.Slots[1].EndsAt = Now + BottomStandCooldownSeconds * 2.0 / 3.0;
	}
	else if (BottomFlashSeenAt < 0.0 && Tiles[1].FlashStartedAt >= 0.0)
	{
		// A negative BottomFlashSeenAt means no flash seen yet, so this runs once. It must read
		// the tile's true start before the hold below overwrites it.
		BottomFlashSeenAt = Tiles[1].FlashStartedAt;
		BottomFlashFrame = GFrameCounter;
		UE_LOG(
		    LogVandrelUI, Log,
		    TEXT("%s: bottom preview -- slot 2's own cooldown ran out on a live tick and its flash started "
		         "at world %.2f s"),
		    *GetName(), BottomFlashSeenAt);
	}
	if (bFlash && BottomFlashSeenAt >= 0.0)
	{
		// Keeps the flash a quarter of the way through for as long as the calls go on.
		Tiles[1].FlashStartedAt = Now - 0.25 * CooldownFlashSeconds;
	}
	// Comes after the clocks and the flash are set, so the update works from the held values.
	UpdateCooldowns();

	// The harbourmaster's glyph on the ring, judged for a level-8 character
	// with nothing in the journal; a bystander without quests beside her.
	MinimapGlyphs.Reset();
	const UVandrelContentClient* Content =
	    UGameInstance::GetSubsystem<UVandrelContentClient>(GetGameInstance());
	// The glyphs were cleared above, so if the client, the disc or a positive scale is missing the
	// ring simply has none.
	if (Content != nullptr && HudMinimapDisc != nullptr && MinimapUuPerDiscUnit > 0.0f)
	{
		// Both inside the shipped disc's rim (a tenth of the map, 1,140 units).
		const FVandrelMinimapPerson People[] = {{FName(TEXT("npc_harbourmaster")), 600.0, 400.0},
		                                        {FName(TEXT("npc_preview_bystander")), -450.0, 225.0}};
		const int32 Gap = VandrelQuestMarks::TrivialLevelGap(this);
		const TArray<FVandrelJournalQuest> NoJournal;
		// The radius is half the disc image's width less 5, so a 150-wide image gives 70.
		// NoJournal is captured by reference, so the judging function must not be kept beyond this
		// call.
		PlaceMinimapQuestGlyphs(
		    People, FVector2D::ZeroVector,
		    static_cast<float>(HudMinimapDisc->GetBrush().ImageSize.X) * 0.5f - 5.0f,
		    [Content, Gap, &NoJournal](FName NpcId)
		    { return VandrelQuestMark::ForNpc(NpcId, Content->GetQuests(), NoJournal, 8, Gap); });
	}
}

// Reports once, and only when more than sixty frames have passed since staging: staged at frame
// 100, it speaks at 161 at the earliest. A flash capture needs the same delay after its flash was
// seen, and stays silent if none comes.
void UVandrelHudWidget::ReportBottomReady()
{
	const bool bFlash = PreviewChoice.Option == TEXT("flash");
	if (bBottomReadyLogged || GFrameCounter <= BottomStagedFrame + 60 ||
	    (bFlash && (BottomFlashSeenAt < 0.0 || GFrameCounter <= BottomFlashFrame + 60)))
	{
		return;
	}
	bBottomReadyLogged = true;
	const UVandrelContentClient* Content =
	    UGameInstance::GetSubsystem<UVandrelContentClient>(GetGameInstance());
	const FVandrelQuestMarkJudgement* Harbour = MinimapMarkCache.Find(FName(TEXT("npc_harbourmaster")));
	const EVandrelQuestMark Mark = Harbour != nullptr ? Harbour->Mark : EVandrelQuestMark::None;
	UE_LOG(LogVandrelUI, Log, TEXT("%s: bottom preview -- the harbourmaster wears %s (%s) for level 8"),
	       *GetName(), *VandrelQuestMarks::Glyph(Mark), *VandrelQuestMark::Word(Mark));

	TArray<FString> Keys;
	TArray<FString> Swipes;
	TArray<FString> Flashes;
	TArray<FString> Blues;
	for (const FVandrelHudSlotTile& Tile : Tiles)
	{
		// A tile without a key widget adds "?" rather than nothing, so the four lists stay in step
		// tile by tile.
		Keys.Add(Tile.Key != nullptr ? Tile.Key->GetText().ToString() : FString(TEXT("?")));
		Swipes.Add(FString::FromInt(Tile.FillPercent));
		Flashes.Add(FString::FromInt(Tile.FlashDrawn));
		Blues.Add(Tile.bTinted ? TEXT("1") : TEXT("0"));
	}
	FString Cast = TEXT("down");
	if (bCastBarUp && Shown(HudCastBar))
	{
		// The fill is kept in tenths of a percent and rounded here: 554 prints 55, 555 prints 56.
		// A negative flash prints as 0.
		Cast = FString::Printf(TEXT("%s | %s | fill %d%% | opacity %d%% | flash %d%%"),
		                       HudCastText != nullptr ? *HudCastText->GetText().ToString() : TEXT(""),
		                       HudCastTime != nullptr ? *HudCastTime->GetText().ToString() : TEXT(""),
		                       (CastFillDrawn + 5) / 10, CastOpacityDrawn, std::max(CastFlashDrawn, 0));
	}
	const FString Experience = HudXpFigures != nullptr ? HudXpFigures->GetText().ToString() : FString();
	UE_LOG(
	    LogVandrelUI, Log,
	    TEXT("%s: hud bottom preview ready -- keys [%s], swipe per tile [%s] (percent), flash per tile [%s] "
	         "(percent), blue per tile [%s], cast bar [%s], resource [%s %s], experience [%s], ring quest "
	         "marks %d of %d people, column scale %.3f moved %.0f"),
	    *GetName(), *FString::Join(Keys, TEXT(",")), *FString::Join(Swipes, TEXT(",")),
	    *FString::Join(Flashes, TEXT(",")), *FString::Join(Blues, TEXT(",")), *Cast,
	    PoolDrawn.IsNone() ? TEXT("") : *PoolDrawn.ToString(), *PoolFiguresDrawn, *Experience,
	    MinimapGlyphs.Num(), MinimapQuestPeople, ColumnScale, ColumnShift);

	TArray<FString> Mismatches;
	const EVandrelHudCastBarState Asked = AskedEnding(PreviewChoice.Option);
	const bool bCastRight = bCastBarUp && CastBar.TotalSeconds > 0.0 && CastBar.State == Asked;
	if (!bCastRight)
	{
		// -1 stands for a bar that is not up, which no asked ending can equal.
		Mismatches.Add(FString::Printf(TEXT("the cast bar drew ending %d for the asked %d"),
		                               bCastBarUp ? static_cast<int32>(CastBar.State) : -1,
		                               static_cast<int32>(Asked)));
	}
	if (bFlash && Tiles[1].FlashDrawn <= 0)
	{
		Mismatches.Add(TEXT("slot 2 drew no flash"));
	}
	// Checked only with a bundle loaded, since without quests there is no mark to expect. Two
	// people are placed and one of them has a quest, hence one glyph for two.
	if (Content != nullptr && Content->GetContentVersion() > 0 &&
	    (MinimapGlyphs.Num() != 1 || MinimapQuestPeople != 2))
	{
		Mismatches.Add(FString::Printf(TEXT("the ring drew %d marks for %d people, not 1 for 2"),
		                               MinimapGlyphs.Num(), MinimapQuestPeople));
	}
	if (Mismatches.IsEmpty())
	{
		UE_LOG(LogVandrelUI, Log, TEXT("%s: hud bottom preview agrees with its state '%s'"), *GetName(),
		       *PreviewChoice.Option);
		return;
	}
	UE_LOG(LogVandrelUI, Warning, TEXT("%s: hud bottom preview %s"), *GetName(),
	       *VandrelHudPreview::Verdict(Mismatches));
}
