// The HUD's frames: the player's plate and portrait, the experience bar with
// its caption shown while the bar is hovered, the zone title card announcing a
// named region on the frames clock, and the key captions under the toolbar's
// glyphs and on the slots, rebuilt when the settings change or the pawn does.
// Texts and bars are written only when their value changes.

#include "Components/Border.h"
#include "Components/Button.h"
#include "Components/Image.h"
#include "Components/Overlay.h"
#include "Components/ProgressBar.h"
#include "Components/TextBlock.h"
#include "Engine/GameInstance.h"
#include "Engine/Texture2D.h"
#include "Engine/World.h"
#include "VandrelCatalogueRows.h"
#include "VandrelCharacter.h"
#include "VandrelContentClient.h"
#include "VandrelGameState.h"
#include "VandrelHudBar.h"
#include "VandrelHudFrames.h"
#include "VandrelHudWidget.h"
#include "VandrelKeyCaptions.h"
#include "VandrelPlayerState.h"
#include "VandrelRegionBandText.h"
#include "VandrelUIArt.h"
#include "VandrelUILog.h"
#include "VandrelUserSettings.h"

namespace
{
// Serves only as text in the zero-length warning of ConstructFrames, so the reader of the log
// knows which ini section to open.
const TCHAR* HudSection = TEXT("[/Script/VandrelUI.VandrelHudWidget]");

// The keys a ", "-joined list names of the settings that read zero or less.
FString ZeroTitleKeys(float FadeIn, float Hold, float FadeOut)
{
	FString Names;
	const TPair<const TCHAR*, float> Keys[] = {{TEXT("ZoneTitleFadeInSeconds"), FadeIn},
	                                           {TEXT("ZoneTitleHoldSeconds"), Hold},
	                                           {TEXT("ZoneTitleFadeOutSeconds"), FadeOut}};
	for (const auto& Key : Keys)
	{
		// Written as a negated test so that a NaN is named as well as zero and negative values.
		// With a fade-in of 0, a hold of 3 and a fade-out of 0 the result is
		// "ZoneTitleFadeInSeconds, ZoneTitleFadeOutSeconds"; with all three above zero it is empty
		// and nothing is logged.
		if (!(Key.Value > 0.f))
		{
			Names += Names.IsEmpty() ? FString(Key.Key) : FString(TEXT(", ")) + Key.Key;
		}
	}
	return Names;
}

void SetTextIfChanged(UTextBlock* Block, FString& Drawn, const FString& Text)
{
	if (Text.Equals(Drawn, ESearchCase::IgnoreCase))
	{
		return;
	}
	// The record is updated even when the widget has no such block, so the comparison above works
	// the same with or without one.
	Drawn = Text;
	if (Block != nullptr)
	{
		Block->SetText(FText::FromString(Text));
	}
}

// The region catalogue's entry for an id; none when the catalogue lacks it.
const FVandrelCatalogueEntry* FindRegion(const UVandrelContentClient* Content, FName RegionId)
{
	if (Content == nullptr || RegionId.IsNone())
	{
		// No client and no region give the same answer as an unknown id, so a caller has one case
		// to handle.
		return nullptr;
	}
	const FString Id = RegionId.ToString();
	for (const FVandrelCatalogueEntry& Region : Content->GetRegions())
	{
		if (Region.Id.Equals(Id, ESearchCase::IgnoreCase))
		{
			// This is the address of the list's own element, not a copy. The caller reads it at
			// once and keeps nothing beyond the tick.
			return &Region;
		}
	}
	return nullptr;
}

// The glyphs' actions in glyph order; weave, guild and settings have none.
const TCHAR* const GlyphActions[9] = {
    TEXT("BagAction"),       TEXT("CraftingAction"), nullptr, TEXT("JournalAction"),
    TEXT("CharacterAction"), TEXT("MapAction"),      nullptr, nullptr,
    TEXT("MenuAction")};
} // namespace

// Puts the frames into a known empty state first, then binds to whatever player state and settings
// exist by now. A player state that comes later is picked up by BindArrivedPlayerState, and
// TeardownFrames undoes the bindings made here.
void UVandrelHudWidget::ConstructFrames()
{
	// The order must match GlyphActions entry for entry, since RebuildKeyCaptions uses one index
	// for both arrays. Index 4, for example, is the character glyph in each.
	UTextBlock* Keys[9] = {ToolbarBagKey,     ToolbarCraftingKey,  ToolbarWeaveKey,
	                       ToolbarJournalKey, ToolbarCharacterKey, ToolbarMapKey,
	                       ToolbarGuildKey,   ToolbarSettingsKey,  ToolbarMenuKey};
	for (int32 Index = 0; Index < 9; ++Index)
	{
		ToolbarKeyBlocks[Index] = Keys[Index];
	}
	ConstructTracker();
	// An empty experience is drawn first, so the bar shows no leftover designer values while the
	// player state is absent.
	RedrawExperienceBar(FVandrelExperience());
	if (HudZoneTitle != nullptr)
	{
		HudZoneTitle->SetVisibility(ESlateVisibility::Collapsed);
	}
	ShowTarget(nullptr);
	for (UTextBlock* Key : ToolbarKeyBlocks)
	{
		if (Key != nullptr)
		{
			Key->SetText(FText::GetEmpty());
		}
	}
	const FString Title =
	    ZeroTitleKeys(ZoneTitleFadeInSeconds, ZoneTitleHoldSeconds, ZoneTitleFadeOutSeconds);
	// The warning is given once, at construction, and changes none of the three values.
	if (!Title.IsEmpty())
	{
		UE_LOG(LogVandrelUI, Warning,
		       TEXT("%s: %s read zero from %s in Game.ini; the zone title uses zero for each"), *GetName(),
		       *Title, HudSection);
	}
	if (AVandrelPlayerState* State = Cast<AVandrelPlayerState>(GetOwningPlayerState()))
	{
		State->OnJournalChanged.AddUniqueDynamic(this, &UVandrelHudWidget::HandleJournalChanged);
		State->OnExperienceChanged.AddUniqueDynamic(this, &UVandrelHudWidget::HandleExperienceChanged);
		// Tells BindArrivedPlayerState that these two events are taken care of and TeardownFrames
		// that there is something to remove.
		bJournalAndExperienceBound = true;
		if (!bPreview)
		{
			// The event reports only later changes, so the value the state already holds has to be
			// drawn by hand. The preview is left out because it stages its own figures.
			RedrawExperienceBar(State->GetExperience());
		}
	}
	if (UVandrelUserSettings* Settings = UVandrelUserSettings::Get())
	{
		// A rebinding in the settings shows on the next tick.
		SettingsChangedHandle =
		    Settings->OnSettingsChanged.AddWeakLambda(this, [this] { bKeyCaptionsCurrent = false; });
	}
	if (bPreview)
	{
		StageFramesPreviewJournal();
	}
	// Called last, as it fills in the key texts that were emptied above and marks the captions as
	// current.
	RebuildKeyCaptions();
}

// Covers a player state that was not there at construction. The journal and experience events and
// the bar event are tracked apart, so whichever is still unbound is completed here without
// touching the other. Once both are bound, or in the preview, a call returns at once and is cheap
// to repeat.
void UVandrelHudWidget::BindArrivedPlayerState()
{
	if (bPreview || (bJournalAndExperienceBound && BoundPlayerState.IsValid()))
	{
		return;
	}
	AVandrelPlayerState* State = Cast<AVandrelPlayerState>(GetOwningPlayerState());
	if (State == nullptr)
	{
		return;
	}
	if (!bJournalAndExperienceBound)
	{
		State->OnJournalChanged.AddUniqueDynamic(this, &UVandrelHudWidget::HandleJournalChanged);
		State->OnExperienceChanged.AddUniqueDynamic(this, &UVandrelHudWidget::HandleExperienceChanged);
		bJournalAndExperienceBound = true;
		// Changes made before the binding raised no event here, so the present experience and
		// journal are drawn directly.
		RedrawExperienceBar(State->GetExperience());
		RefreshTracker(State->GetJournal());
	}
	// The pointer is weak, so this is true before the first binding and again after the state it
	// pointed to has been destroyed.
	if (!BoundPlayerState.IsValid())
	{
		State->OnBarChanged.AddUniqueDynamic(this, &UVandrelHudWidget::HandleBarChanged);
		BoundPlayerState = State;
		// A bar still at version 0 is not drawn; the handler bound just above takes the later
		// changes.
		if (State->GetBar().Version > 0)
		{
			RedrawBar(State->GetBar());
		}
	}
	// Reached only when at least one of the two bindings was made in this call, so the line does
	// not repeat every tick.
	UE_LOG(LogVandrelUI, Log,
	       TEXT("%s: the player state arrived; its bar, journal and experience are followed"), *GetName());
}

void UVandrelHudWidget::TeardownFrames()
{
	if (bJournalAndExperienceBound)
	{
		if (AVandrelPlayerState* State = Cast<AVandrelPlayerState>(GetOwningPlayerState()))
		{
			State->OnJournalChanged.RemoveDynamic(this, &UVandrelHudWidget::HandleJournalChanged);
			State->OnExperienceChanged.RemoveDynamic(this, &UVandrelHudWidget::HandleExperienceChanged);
		}
		// Cleared even if the player state has already gone, because then there is nothing left to
		// unbind from and a later construction must start afresh.
		bJournalAndExperienceBound = false;
	}
	// The content client belongs to the game instance and can outlive this widget, so its two
	// events are released explicitly.
	if (UVandrelContentClient* Content = FramesContent.Get())
	{
		Content->OnContentReady.RemoveDynamic(this, &UVandrelHudWidget::HandleFramesContentReady);
		Content->OnCatalogueChanged.RemoveDynamic(this, &UVandrelHudWidget::HandleFramesCatalogueChanged);
	}
	FramesContent.Reset();
	if (SettingsChangedHandle.IsValid())
	{
		if (UVandrelUserSettings* Settings = UVandrelUserSettings::Get())
		{
			Settings->OnSettingsChanged.Remove(SettingsChangedHandle);
		}
		// The handle is dropped whether or not the settings object could still be reached, so that
		// a second teardown finds nothing to remove.
		SettingsChangedHandle.Reset();
	}
}

// ---- The player's plate and portrait ----------------------------------------------

void UVandrelHudWidget::RefreshPlayerPlate()
{
	// Works out all the values first and writes them afterwards through the change checks, which
	// keeps a call on every tick cheap. Name and level are filled together or not at all: while
	// the player's name is empty, both lines stay blank.
	FString Name;
	FString Level;
	const AVandrelPlayerState* State = Cast<AVandrelPlayerState>(GetOwningPlayerState());
	if (State != nullptr && !State->GetPlayerName().IsEmpty())
	{
		Name = State->GetPlayerName();
		Level = FString::Printf(TEXT("Level %d"), State->GetCharacterLevel());
	}
	// Without a pawn of the expected class the plate reads "--" over an empty bar.
	FString Figures = TEXT("--");
	int32 Percent = 0;
	if (const AVandrelCharacter* Pawn = Cast<AVandrelCharacter>(GetOwningPlayerPawn()))
	{
		Figures = FString::Printf(TEXT("%d / %d"), VandrelHudBar::RoundHalfUp(Pawn->GetHealth()),
		                          VandrelHudBar::RoundHalfUp(Pawn->GetMaxHealth()));
		// Clamping first keeps the percentage within 0 to 100, even if health passes its maximum
		// for a moment.
		Percent = VandrelHudBar::RoundHalfUp(FMath::Clamp(Pawn->GetHealthFraction(), 0.f, 1.f) * 100.f);
	}
	SetTextIfChanged(HudName, PlateNameDrawn, Name);
	SetTextIfChanged(HudLevel, PlateLevelDrawn, Level);
	SetTextIfChanged(HudHealthFigures, PlateFiguresDrawn, Figures);
	// The bar moves in whole percents. A fraction of 0.754 becomes 75 and is written as 0.75; a
	// later 0.752 is 75 again and writes nothing.
	if (Percent != PlateHealthPercentDrawn)
	{
		PlateHealthPercentDrawn = Percent;
		if (HudHealthBar != nullptr)
		{
			HudHealthBar->SetPercent(static_cast<float>(Percent) * 0.01f);
		}
	}
}

// Picks a texture from the people first and the calling second, and does the search only when one
// of the four inputs has changed. An input set that found nothing is remembered too, so its
// warning is logged once and not on every refresh.
void UVandrelHudWidget::RefreshPortrait()
{
	FName PeopleId;
	FName CallingId;
	const AVandrelPlayerState* State = Cast<AVandrelPlayerState>(GetOwningPlayerState());
	if (State != nullptr && !State->GetPlayerName().IsEmpty())
	{
		PeopleId = State->GetPeopleId();
		CallingId = State->GetCallingId();
	}
	FString PeopleName;
	FString CallingName;
	const UVandrelContentClient* Content =
	    UGameInstance::GetSubsystem<UVandrelContentClient>(GetGameInstance());
	// The names come from the catalogue and stay empty until it is reachable. Their arrival
	// changes the inputs compared below, so a portrait that failed on the ids alone gets another
	// try.
	if (Content != nullptr && Content->GetCatalogueState() == EVandrelServiceState::Reachable)
	{
		if (!PeopleId.IsNone())
		{
			PeopleName = VandrelContent::FindEntryName(Content->GetPeoples(), PeopleId.ToString());
		}
		if (!CallingId.IsNone())
		{
			CallingName = VandrelContent::FindEntryName(Content->GetCallings(), CallingId.ToString());
		}
	}
	// The flag lets the very first call through. Without it, a player with no ids would match the
	// empty remembered values and the slot would never be collapsed.
	if (bPortraitChosen && PeopleId == PortraitPeopleId && CallingId == PortraitCallingId &&
	    PeopleName == PortraitPeopleName && CallingName == PortraitCallingName)
	{
		return;
	}
	bPortraitChosen = true;
	PortraitPeopleId = PeopleId;
	PortraitCallingId = CallingId;
	PortraitPeopleName = PeopleName;
	PortraitCallingName = CallingName;
	// With neither id there is nothing to look for, so the slot is hidden without the warning
	// further down.
	if (PeopleId.IsNone() && CallingId.IsNone())
	{
		ShowPortrait(nullptr);
		return;
	}
	UTexture2D* Picture = VandrelUIArt::FindTexture(TEXT("T_People_"), PeopleId, PeopleName);
	if (Picture == nullptr)
	{
		Picture = VandrelUIArt::FindTexture(TEXT("T_Calling_"), CallingId, CallingName);
	}
	if (Picture != nullptr)
	{
		UE_LOG(LogVandrelUI, Log, TEXT("%s: portrait stand-in %s for people '%s', calling '%s'"), *GetName(),
		       *Picture->GetName(), *PeopleId.ToString(), *CallingId.ToString());
		ShowPortrait(Picture);
		return;
	}
	UE_LOG(LogVandrelUI, Warning,
	       TEXT("%s: no T_People_ texture for '%s' (%s) and no T_Calling_ texture for '%s' (%s) under "
	            "/Game/UI/Art -- the portrait slot stays empty"),
	       *GetName(), *PeopleId.ToString(), *PeopleName, *CallingId.ToString(), *CallingName);
	ShowPortrait(nullptr);
}

void UVandrelHudWidget::ShowPortrait(UTexture2D* Texture)
{
	if (HudPortrait == nullptr)
	{
		return;
	}
	if (Texture == nullptr)
	{
		HudPortrait->SetVisibility(ESlateVisibility::Collapsed);
		return;
	}
	// The width comes from the brush, which keeps its size because the texture is set below
	// without matching it. Only a brush with no width falls back to the texture's own.
	const double BrushWidth = HudPortrait->GetBrush().ImageSize.X;
	const double Width = BrushWidth > 0.0 ? BrushWidth : static_cast<double>(Texture->GetSizeX());
	const double Ratio = Texture->GetSizeX() > 0 ? static_cast<double>(Texture->GetSizeY()) /
	                                                   static_cast<double>(Texture->GetSizeX())
	                                             : 1.0;
	HudPortrait->SetBrushFromTexture(Texture, false);
	// The height follows the picture's proportions. A brush 128 wide and a texture of 512 by 768
	// give a ratio of 1.5 and a size of 128 by 192.
	HudPortrait->SetDesiredSizeOverride(FVector2D(Width, Width * Ratio));
	HudPortrait->SetVisibility(ESlateVisibility::HitTestInvisible);
}

// ---- The experience bar ------------------------------------------------------------

void UVandrelHudWidget::HandleExperienceChanged(const FVandrelExperience& Experience)
{
	if (!bPreview)
	{
		RedrawExperienceBar(Experience);
	}
}

// The steps have an order: the experience is stored and the caption written before
// UpdateExperienceFigures runs, because that method reads the cap flag from the one and tests the
// other for being empty.
void UVandrelHudWidget::RedrawExperienceBar(const FVandrelExperience& Experience)
{
	ExperienceDrawn = Experience;
	if (HudXpBar != nullptr)
	{
		HudXpBar->SetPercent(VandrelHudFrames::ExperienceFraction(Experience));
	}
	if (HudXpFigures != nullptr)
	{
		HudXpFigures->SetText(FText::FromString(VandrelHudFrames::ExperienceCaption(Experience)));
	}
	UpdateExperienceFigures();
}

void UVandrelHudWidget::UpdateExperienceFigures()
{
	if (HudXpStack == nullptr || HudXpFigures == nullptr)
	{
		return;
	}
	// The stack is Visible rather than HitTestInvisible because a widget that takes no part in hit
	// testing would never report being hovered, and the caption depends on that.
	const ESlateVisibility Stack =
	    ExperienceDrawn.bAtCap ? ESlateVisibility::Collapsed : ESlateVisibility::Visible;
	if (HudXpStack->GetVisibility() != Stack)
	{
		HudXpStack->SetVisibility(Stack);
	}
	// The caption needs three things: a level below the cap, a text to show, and either the mouse
	// over the stack or the forcing flag.
	const bool bShow = !ExperienceDrawn.bAtCap && !HudXpFigures->GetText().IsEmpty() &&
	                   (HudXpStack->IsHovered() || bExperienceFiguresForced);
	if (bShow == bExperienceFiguresShown)
	{
		return;
	}
	bExperienceFiguresShown = bShow;
	HudXpFigures->SetVisibility(bShow ? ESlateVisibility::HitTestInvisible : ESlateVisibility::Collapsed);
}

// Reads the caption and fill back from the widgets rather than from the stored experience, so the
// text tells what is on the screen. A fill of 0.3 at level 3 ends in "| level 3 | 30%". Missing
// widgets give an empty caption and 0%.
FString UVandrelHudWidget::DescribeExperienceBar() const
{
	const FString Caption = HudXpFigures != nullptr ? HudXpFigures->GetText().ToString() : FString();
	const int32 Percent =
	    HudXpBar != nullptr ? VandrelHudBar::RoundHalfUp(HudXpBar->GetPercent() * 100.f) : 0;
	const bool bHidden = HudXpStack != nullptr && HudXpStack->GetVisibility() == ESlateVisibility::Collapsed;
	return FString::Printf(TEXT("%s | level %d | %d%%%s"), *Caption, ExperienceDrawn.Level, Percent,
	                       bHidden ? TEXT(" | at the cap, hidden") : TEXT(""));
}

// ---- The zone title --------------------------------------------------------------------

void UVandrelHudWidget::TickZoneTitle()
{
	// Each tick has two steps: announce a newly entered region, then move the running card along
	// its fade. The preview skips the first step, so only a title started by other means is shown
	// there.
	if (HudZoneTitle == nullptr)
	{
		return;
	}
	if (!bPreview)
	{
		const UWorld* World = GetWorld();
		const AVandrelGameState* Game =
		    World != nullptr ? Cast<AVandrelGameState>(World->GetGameState()) : nullptr;
		const FName Entered = Game != nullptr ? Game->GetRegionId() : FName(NAME_None);
		const FVandrelCatalogueEntry* Region =
		    FindRegion(UGameInstance::GetSubsystem<UVandrelContentClient>(GetGameInstance()), Entered);
		const FString Name = Region != nullptr ? Region->Name : FString();
		// The lines below read Region without a null test, so they rely on this being false for
		// the empty name that stands for no region.
		if (VandrelHudFrames::ShouldAnnounceRegion(LastAnnouncedRegion, Entered, Name))
		{
			const FString Band = VandrelWorldMap::RegionBandText(Region->LevelMin, Region->LevelMax);
			// Recorded before the card is shown. ShowZoneTitle may decline because a panel is
			// open, and the region still counts as announced, so no late title appears when the
			// panel closes.
			LastAnnouncedRegion = Entered;
			ShowZoneTitle(Name, Band);
			UE_LOG(LogVandrelUI, Log, TEXT("%s: zone title -- entering %s ('%s', '%s')"), *GetName(),
			       *Entered.ToString(), *Name, *Band);
		}
	}
	// A negative start time means that no card is running.
	if (ZoneTitleStartedAt < 0.0)
	{
		return;
	}
	const double Elapsed = FramesClock - ZoneTitleStartedAt;
	const float Opacity =
	    bZoneTitleHeld ? 1.f
	                   : VandrelHudFrames::ZoneTitleOpacity(Elapsed, ZoneTitleFadeInSeconds,
	                                                        ZoneTitleHoldSeconds, ZoneTitleFadeOutSeconds);
	// The fade-in starts from nothing: the card's first frame is clear, not over.
	const bool bFadingIn = Elapsed >= 0.0 && Elapsed < static_cast<double>(ZoneTitleFadeInSeconds);
	// A held card has an opacity of 1 and so is never taken down here.
	if (!(Opacity > 0.f) && !bFadingIn)
	{
		HudZoneTitle->SetVisibility(ESlateVisibility::Collapsed);
		ZoneTitleStartedAt = -1.0;
		return;
	}
	HudZoneTitle->SetRenderOpacity(Opacity);
}

void UVandrelHudWidget::ShowZoneTitle(const FString& Name, const FString& Band)
{
	const EVandrelPanel Open = GetOpenPanel();
	// Returns before the start time is set, so the title is dropped and not postponed. A card that
	// was already running keeps its text and its clock.
	if (Open == EVandrelPanel::Map || Open == EVandrelPanel::Journal)
	{
		return;
	}
	if (HudZoneTitleName != nullptr)
	{
		HudZoneTitleName->SetText(FText::FromString(Name));
	}
	if (HudZoneTitleBand != nullptr)
	{
		HudZoneTitleBand->SetText(FText::FromString(Band));
		HudZoneTitleBand->SetVisibility(Band.IsEmpty() ? ESlateVisibility::Collapsed
		                                               : ESlateVisibility::HitTestInvisible);
	}
	if (HudZoneTitle != nullptr)
	{
		// Starts clear so that the frame before the next TickZoneTitle does not flash the card at
		// full strength.
		HudZoneTitle->SetRenderOpacity(bZoneTitleHeld ? 1.f : 0.f);
		HudZoneTitle->SetVisibility(ESlateVisibility::HitTestInvisible);
	}
	ZoneTitleStartedAt = FramesClock;
}

// ---- The key captions ------------------------------------------------------------------

void UVandrelHudWidget::RebuildKeyCaptions()
{
	// Set before the work, with the pawn noted beside it. The settings event clears the flag to
	// ask for another rebuild.
	bKeyCaptionsCurrent = true;
	KeyCaptionsPawn = GetOwningPlayerPawn();
	const TArray<FVandrelKeyMapping> Mappings =
	    VandrelKeyCaptions::CollectMappings(GetOwningPlayer(), GetOwningPlayerPawn());
	TArray<FString> Glyphs;
	for (int32 Index = 0; Index < 9; ++Index)
	{
		// Glyphs without an action pass the empty name and go through the same path as the others.
		const FText Caption = VandrelKeyCaptions::KeyForAction(
		    GlyphActions[Index] != nullptr ? FName(GlyphActions[Index]) : FName(NAME_None), Mappings);
		Glyphs.Add(Caption.ToString());
		if (ToolbarKeyBlocks[Index] != nullptr)
		{
			ToolbarKeyBlocks[Index]->SetText(Caption);
		}
		// The tooltip belongs on the button, while the key block sits somewhere inside it, so the
		// parents are climbed until a button is met. A block outside any button still gets its
		// caption but no tooltip.
		UWidget* Button = ToolbarKeyBlocks[Index] != nullptr ? ToolbarKeyBlocks[Index]->GetParent() : nullptr;
		while (Button != nullptr && !Button->IsA<UButton>())
		{
			Button = Button->GetParent();
		}
		if (Button == nullptr)
		{
			continue;
		}
		// The original tips are kept on the first pass only. Taken again later, they would already
		// hold a key, and "Bag (B)" would grow to "Bag (B) (B)".
		if (!bToolbarTipsTaken)
		{
			ToolbarTips[Index] = Button->ToolTipText;
		}
		Button->SetToolTipText(Caption.IsEmpty() || ToolbarTips[Index].IsEmpty()
		                           ? ToolbarTips[Index]
		                           : FText::Format(NSLOCTEXT("Vandrel", "ToolbarTip", "{0} ({1})"),
		                                           ToolbarTips[Index], Caption));
	}
	// Set after the loop, so that the first pass collects the tips of all nine glyphs.
	bToolbarTipsTaken = true;
	TArray<FString> Slots;
	for (int32 Index = 0; Index < 12; ++Index)
	{
		// The twelve names run from SlotAction0 to SlotAction11 and follow the tile index.
		const FText Caption =
		    VandrelKeyCaptions::KeyForAction(FName(*FString::Printf(TEXT("SlotAction%d"), Index)), Mappings);
		UTextBlock* Key = Tiles[Index].Key;
		// An action without a key leaves the tile's text as it stands. The log therefore reads the
		// text back from the tile instead of listing the caption.
		if (Key != nullptr && !Caption.IsEmpty())
		{
			Key->SetText(Caption);
		}
		Slots.Add(Key != nullptr ? Key->GetText().ToString() : FString());
	}
	UE_LOG(LogVandrelUI, Log, TEXT("%s: key captions from %d mapping(s) -- glyphs [%s], slots [%s]"),
	       *GetName(), Mappings.Num(), *FString::Join(Glyphs, TEXT(",")), *FString::Join(Slots, TEXT(",")));
}
