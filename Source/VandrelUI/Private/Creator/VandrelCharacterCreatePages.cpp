// The creation screen's appearance and body pages: the relays of their
// controls, planning and drawing them from the selections, a control's effect
// on the selections, and the look the stage wears.

#include "Blueprint/WidgetLayoutLibrary.h"
#include "Blueprint/WidgetTree.h"
#include "Components/Border.h"
#include "Components/Button.h"
#include "Components/Image.h"
#include "Components/ProgressBar.h"
#include "Components/Slider.h"
#include "Components/TextBlock.h"
#include "Engine/GameInstance.h"
#include "Engine/Texture2D.h"
#include "Engine/TextureRenderTarget2D.h"
#include "Misc/CommandLine.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/DateTime.h"
#include "UObject/UObjectGlobals.h"
#include "VandrelAppearanceClient.h"
#include "VandrelCharacterCreateWidget.h"
#include "VandrelCreatorCapture.h"
#include "VandrelCreatorControlRelay.h"
#include "VandrelCreatorLook.h"
#include "VandrelLookDocument.h"
#include "VandrelUILog.h"

#include <algorithm>

namespace
{
// Widget names are built from these words: page plus kind plus number, as in "AppearanceTile3".
// HandleControl cuts the page word off again by its length, so a renamed page has to be changed
// there as well.
const TCHAR* const PageWords[] = {TEXT("Appearance"), TEXT("Body")};
// The kinds that are plain buttons. Sliders are wired apart from these, because one slider row has
// a slider and two step buttons.
const TCHAR* const KindWords[] = {TEXT("Tab"), TEXT("Toggle"), TEXT("Tile"), TEXT("Swatch"), TEXT("Small")};

// Null when the widget has no game instance or the subsystem does not exist; callers check before
// use. The same holds for AppearanceOf.
UVandrelContentClient* ContentOf(const UUserWidget& Widget)
{
	return UGameInstance::GetSubsystem<UVandrelContentClient>(Widget.GetGameInstance());
}

UVandrelAppearanceClient* AppearanceOf(const UUserWidget& Widget)
{
	return UGameInstance::GetSubsystem<UVandrelAppearanceClient>(Widget.GetGameInstance());
}

// Accepts null, so a FindNamed result can be passed straight in and a Blueprint without that
// widget is simply skipped. Collapsed also gives up the layout space, which Hidden would not.
void Show(UWidget* Widget, bool bShown, ESlateVisibility Shown)
{
	if (Widget != nullptr)
	{
		Widget->SetVisibility(bShown ? Shown : ESlateVisibility::Collapsed);
	}
}

const TCHAR* PageName(int32 Page)
{
	return Page == 1 ? TEXT("appearance") : Page == 2 ? TEXT("body") : TEXT("identity");
}

const TCHAR* SourceWords(EVandrelBodySource Source)
{
	switch (Source)
	{
	case EVandrelBodySource::OwnBody:
		return TEXT("stands its own body");
	case EVandrelBodySource::PawnFallback:
		return TEXT("stands the pawn's fallback");
	case EVandrelBodySource::Nothing:
		return TEXT("stands nothing");
	case EVandrelBodySource::Waiting:
	default:
		return TEXT("waits");
	}
}

// Slugs and control names pass through FName, which ignores case and may give text back in the
// case it was first registered with, so ids are compared without case too.
bool SameWord(const FString& A, const FString& B)
{
	return A.Equals(B, ESearchCase::IgnoreCase);
}
} // namespace

// ---- wiring ----------------------------------------------------------------------------------------------

UVandrelCreatorControlRelay* UVandrelCharacterCreateWidget::MakeControlRelay(FName Control, int32 Index,
                                                                             int32 Step)
{
	UVandrelCreatorControlRelay* Relay = NewObject<UVandrelCreatorControlRelay>(this);
	Relay->Control = Control;
	Relay->Index = Index;
	Relay->Step = Step;
	Relay->Owner = this;
	// A dynamic delegate does not keep its target alive, so this array is how the widget holds on
	// to its relays. A non-empty array also tells WirePageControls that wiring is done.
	PageRelays.Add(Relay);
	return Relay;
}

// Gives each page control a relay that carries its family name, its number and a step, the same
// values HandleControl takes. One handler can then serve every tab, tile and slider.
void UVandrelCharacterCreateWidget::WirePageControls()
{
	// A second pass would bind fresh relays beside the old ones, and one click would then act
	// twice.
	if (!PageRelays.IsEmpty() || WidgetTree == nullptr)
	{
		return;
	}
	int32 Controls = 0;
	for (const TCHAR* Page : PageWords)
	{
		for (const TCHAR* Kind : KindWords)
		{
			const FString Family = FString(Page) + Kind;
			TArray<UWidget*> Found;
			Controls += WidgetTree->FindNumberedWidgets(Family, FString(), Found);
			// The position in Found becomes the relay's Index, and HandleControl uses it as the
			// slot number on the page.
			for (int32 Number = 0; Number < Found.Num(); ++Number)
			{
				if (UButton* Button = Cast<UButton>(Found[Number]))
				{
					Button->OnClicked.AddDynamic(MakeControlRelay(FName(*Family), Number, 0),
					                             &UVandrelCreatorControlRelay::Clicked);
				}
			}
		}
		const FString Family = FString(Page) + TEXT("Slider");
		// Counts up until a numbered slider is missing, so the numbers must run without a gap:
		// with AppearanceSlider2Slider absent, row 3 is not wired even if it exists.
		for (int32 Number = 0;; ++Number)
		{
			const FString Row = Family + FString::FromInt(Number);
			USlider* Slider = FindNamed<USlider>(Row + TEXT("Slider"));
			if (Slider == nullptr)
			{
				break;
			}
			Controls += 3;
			// Step 0 marks a drag, where the slider's own value counts. The Less and More buttons
			// pass -1 and 1, and HandleControl works out the new value from the current one.
			Slider->OnValueChanged.AddDynamic(MakeControlRelay(FName(*Family), Number, 0),
			                                  &UVandrelCreatorControlRelay::ValueChanged);
			if (UButton* Less = FindNamed<UButton>(Row + TEXT("Less")))
			{
				Less->OnClicked.AddDynamic(MakeControlRelay(FName(*Family), Number, -1),
				                           &UVandrelCreatorControlRelay::Clicked);
			}
			if (UButton* More = FindNamed<UButton>(Row + TEXT("More")))
			{
				More->OnClicked.AddDynamic(MakeControlRelay(FName(*Family), Number, 1),
				                           &UVandrelCreatorControlRelay::Clicked);
			}
		}
	}
	// Both arrows share one family and differ only in the sign of the step.
	if (UButton* Prev = FindNamed<UButton>(TEXT("AppearanceTilesPrev")))
	{
		Prev->OnClicked.AddDynamic(MakeControlRelay(FName(TEXT("AppearanceTilesPage")), 0, -1),
		                           &UVandrelCreatorControlRelay::Clicked);
	}
	if (UButton* Next = FindNamed<UButton>(TEXT("AppearanceTilesNext")))
	{
		Next->OnClicked.AddDynamic(MakeControlRelay(FName(TEXT("AppearanceTilesPage")), 0, 1),
		                           &UVandrelCreatorControlRelay::Clicked);
	}
	using ThisClass = UVandrelCharacterCreateWidget;
	// These handlers sit on the widget itself, so AddUniqueDynamic is enough to keep a repeated
	// call from binding them twice.
	if (IdentityNextButton != nullptr)
	{
		IdentityNextButton->OnClicked.AddUniqueDynamic(this, &ThisClass::HandleIdentityNext);
	}
	if (AppearanceBackButton != nullptr)
	{
		AppearanceBackButton->OnClicked.AddUniqueDynamic(this, &ThisClass::HandleAppearanceBack);
	}
	if (AppearanceNextButton != nullptr)
	{
		AppearanceNextButton->OnClicked.AddUniqueDynamic(this, &ThisClass::HandleAppearanceNext);
	}
	if (BodyBackButton != nullptr)
	{
		BodyBackButton->OnClicked.AddUniqueDynamic(this, &ThisClass::HandleBodyBack);
	}
	UE_LOG(LogVandrelUI, Log, TEXT("%s: %d page control(s) wired through %d relay(s)"), *GetName(), Controls,
	       PageRelays.Num());
}

// ---- pages -----------------------------------------------------------------------------------------------

void UVandrelCharacterCreateWidget::ShowPage(int32 Page)
{
	// 0 is identity, 1 appearance, 2 body; anything outside is pulled to the nearest, so 5 shows
	// the body page.
	CurrentPage = std::clamp(Page, 0, 2);
	UWidget* const PageWidgets[] = {IdentityPage, AppearancePage, BodyPage};
	for (int32 Each = 0; Each < 3; ++Each)
	{
		// SelfHitTestInvisible lets the page's children take clicks while the page panel itself
		// does not block what lies behind it.
		Show(PageWidgets[Each], Each == CurrentPage, ESlateVisibility::SelfHitTestInvisible);
	}
	if (AVandrelCreatorStage* Held = Stage.Get())
	{
		Held->SetCloseUp(CurrentPage == 1);
		// The face view runs only on the appearance page. Each other page takes the else branch
		// and stops it.
		if (CurrentPage == 1 && FaceViewImage != nullptr)
		{
			if (UTextureRenderTarget2D* Target = Held->StartFaceView(436, 550))
			{
				// The brush has to be set before RebuildSliderRows below, because LayOutPages
				// shows the face image only when its brush holds a resource.
				FaceViewImage->SetBrushResourceObject(Target);
				FaceViewImage->SetVisibility(ESlateVisibility::HitTestInvisible);
			}
			else
			{
				FaceViewImage->SetVisibility(ESlateVisibility::Collapsed);
			}
		}
		else
		{
			Held->StopFaceView();
		}
	}
	// The order matters: this call may draw an opening look and pick a base, and StandChosenLook
	// then dresses the stage from those selections. The log line at the end reads the same fresh
	// plan.
	RebuildSliderRows();
	StandChosenLook();
	RefreshButtons();
	const FString Tab =
	    Pages.Tabs.IsValidIndex(SelectedTab) ? Pages.Tabs[SelectedTab].Label.ToString() : FString(TEXT("-"));
	const FString Undrawn = Pages.NotDrawn.IsEmpty()
	                            ? FString()
	                            : TEXT(", not drawn: ") + FString::Join(Pages.NotDrawn, TEXT(", "));
	UE_LOG(LogVandrelUI, Log, TEXT("%s: creator page %s%s, tab %s, %d tab(s), %d control(s) from the rows%s"),
	       *GetName(), PageName(CurrentPage), bChoosingLook ? TEXT(" (choosing a look)") : TEXT(""), *Tab,
	       Pages.Tabs.Num(), VandrelCreatorPages::CountControls(Pages), *Undrawn);
}

// Plans both pages again and redraws them. Needed whenever the people or the base changes, since
// both go into the plan; a change of one choice or slider needs only LayOutPages.
void UVandrelCharacterCreateWidget::RebuildSliderRows()
{
	WriteCreatorLines();
	// Runs before the planning because it can replace ChosenBase, which PlanPages takes.
	DrawOpeningLookOnce();
	const UVandrelAppearanceClient* Appearance = AppearanceOf(*this);
	const FVandrelCreationOption* People = ChosenPeopleOption();
	if (Appearance != nullptr && People != nullptr)
	{
		const FVandrelAppearanceCatalogue& Catalogue = Appearance->GetCatalogue();
		const FString PeopleId = People->Slug.ToString();
		// Fills the base only when there is none yet, as when the opening look was skipped; a base
		// already chosen is left alone.
		if (ChosenBase.IsEmpty())
		{
			ChosenBase = VandrelCreatorLook::DefaultBase(Catalogue, PeopleId);
		}
		// The planner is told how many slider rows the asset has on each page, so the plan follows
		// the Blueprint rather than a number fixed here.
		Pages = VandrelCreatorPages::PlanPages(
		    Catalogue, PeopleId, ChosenBase,
		    VandrelCreatorPages::AppearanceSlots(CountNumbered(TEXT("AppearanceSlider"), TEXT("Row"))),
		    VandrelCreatorPages::BodySlots(CountNumbered(TEXT("BodySlider"), TEXT("Row"))));
		// A new plan can have fewer tabs: with tab 5 selected and 3 tabs planned, tab 2 becomes
		// current. The empty case is handled apart because std::clamp is undefined when its upper
		// bound, here -1, lies below the lower one.
		SelectedTab = Pages.Tabs.IsEmpty() ? 0 : std::clamp(SelectedTab, 0, Pages.Tabs.Num() - 1);
	}
	else
	{
		// Without a people or the appearance client the plan is emptied, and LayOutPages then
		// collapses the tabs, choices and slider rows instead of leaving old ones on screen.
		Pages = FVandrelCreatorPages();
		SelectedTab = 0;
	}
	LayOutPages();
}

// Draws a starting look once for each newly chosen people. OpeningLookPeople remembers whom it was
// drawn for, so moving between pages keeps the player's changes, while switching to another people
// replaces them.
void UVandrelCharacterCreateWidget::DrawOpeningLookOnce()
{
	const UVandrelAppearanceClient* Appearance = AppearanceOf(*this);
	const FVandrelCreationOption* People = ChosenPeopleOption();
	// Returning here leaves OpeningLookPeople untouched, so the draw is tried again on the next
	// rebuild, for instance once the catalogue is ready.
	if (bChoosingLook || Appearance == nullptr ||
	    Appearance->GetState() != EVandrelAppearanceCatalogueState::Ready || People == nullptr)
	{
		return;
	}
	const FString PeopleId = People->Slug.ToString();
	if (SameWord(OpeningLookPeople, PeopleId))
	{
		return;
	}
	double Nudge = 0.0;
	// Nudge stays 0.0 when the setting is not in the config.
	GConfig->GetDouble(ConfigSection, TEXT("OpeningLookNudge"), Nudge, GGameIni);
	// Each new character opens differently, unless a capture switch fixes the seed.
	const FVandrelCreatorCaptureSwitches Capture = VandrelCreatorCapture::ParseSwitches(FCommandLine::Get());
	// The mask keeps the low 31 bits of the tick count, so the value fits an int32 and is not
	// negative.
	FRandomStream Stream(Capture.bHasSeed ? Capture.Seed
	                                      : static_cast<int32>(FDateTime::UtcNow().GetTicks() & 0x7fffffff));
	const UVandrelContentClient* Content = ContentOf(*this);
	const TArray<FVandrelAppearancePreset> NoPresets;
	const FVandrelOpeningLook Drawn = VandrelCreatorLook::DrawOpeningLook(
	    Appearance->GetCatalogue(), Content != nullptr ? Content->GetPresets() : NoPresets, PeopleId, Stream,
	    Nudge);
	// Base, choices and sliders are replaced together, so nothing picked for the previous people
	// is carried into the new look. The tile offset below goes back to the first page for the same
	// reason.
	ChosenBase = Drawn.Base;
	Choices = Drawn.Choices;
	Sliders = Drawn.Sliders;
	OpeningLookPeople = PeopleId;
	TileOffset = 0;
	UE_LOG(LogVandrelUI, Log,
	       TEXT("%s: opening look for '%s' drawn from %s on base '%s', %d choice(s), %d slider(s)%s"),
	       *GetName(), *PeopleId, Drawn.PresetId.IsEmpty() ? TEXT("the defaults") : *Drawn.PresetId,
	       *Drawn.Base, Choices.Num(), Sliders.Num(),
	       Capture.bHasSeed ? TEXT(" (seeded by a capture switch)") : TEXT(""));
}

// Holds pointers to the presets, not copies, so callers use the list at once and do not store it.
// The order of GetPresets is kept, and both DrawPresetTiles and HandleControl rely on this: the
// same index must mean the same preset when drawn and when clicked.
TArray<const FVandrelAppearancePreset*> UVandrelCharacterCreateWidget::ChosenPresets() const
{
	TArray<const FVandrelAppearancePreset*> Found;
	const UVandrelContentClient* Content = ContentOf(*this);
	const FVandrelCreationOption* People = ChosenPeopleOption();
	if (Content == nullptr || People == nullptr)
	{
		return Found;
	}
	const FString PeopleId = People->Slug.ToString();
	for (const FVandrelAppearancePreset& Preset : Content->GetPresets())
	{
		if (SameWord(Preset.PeopleId, PeopleId) && SameWord(Preset.BaseBody, ChosenBase))
		{
			Found.Add(&Preset);
		}
	}
	return Found;
}

// The wing widgets carry the header's name plus a suffix and are shown and hidden with it. Pieces
// the Blueprint lacks are skipped.
void UVandrelCharacterCreateWidget::DrawHeader(const FString& Name, const FText& Text, bool bShown)
{
	for (const TCHAR* Suffix :
	     {TEXT(""), TEXT("WingLeft"), TEXT("WingRight"), TEXT("WingLeftEnd"), TEXT("WingRightEnd")})
	{
		Show(FindNamed<UWidget>(Name + Suffix), bShown, ESlateVisibility::HitTestInvisible);
	}
	if (UTextBlock* Block = FindNamed<UTextBlock>(Name))
	{
		Block->SetText(Text);
	}
}

// Draws the current plan and selections into the widgets the asset carries. It plans nothing and
// changes no selection, so it can follow any click; widgets beyond the plan are collapsed, not
// removed.
void UVandrelCharacterCreateWidget::LayOutPages()
{
	// Null when no tab is planned. Each use below allows for that and ends up hiding the
	// appearance controls.
	const FVandrelCreatorTab* Current =
	    Pages.Tabs.IsValidIndex(SelectedTab) ? &Pages.Tabs[SelectedTab] : nullptr;
	const int32 Carried = CountNumbered(TEXT("AppearanceTab"), FString());
	for (int32 Number = 0; Number < Carried; ++Number)
	{
		const FString Name = FString::Printf(TEXT("AppearanceTab%d"), Number);
		UButton* Button = FindNamed<UButton>(Name);
		if (Button == nullptr)
		{
			continue;
		}
		// With 8 tab buttons in the asset and 5 tabs planned, buttons 0 to 4 are shown and 5 to 7
		// collapse.
		const bool bPlanned = Number < Pages.Tabs.Num();
		Button->SetVisibility(bPlanned ? ESlateVisibility::Visible : ESlateVisibility::Collapsed);
		Show(FindNamed<UWidget>(Name + TEXT("Size")), bPlanned, ESlateVisibility::SelfHitTestInvisible);
		if (!bPlanned)
		{
			continue;
		}
		if (UTextBlock* Label = FindNamed<UTextBlock>(Name + TEXT("Label")))
		{
			Label->SetText(Pages.Tabs[Number].Label);
		}
		StyleButton(Button, Number == SelectedTab);
	}
	if (Carried < Pages.Tabs.Num())
	{
		UE_LOG(LogVandrelUI, Warning,
		       TEXT("%s: %d tab(s) planned and the asset carries %d; the rest cannot be chosen"), *GetName(),
		       Pages.Tabs.Num(), Carried);
	}
	// On a presets tab each of the three choice rows is drawn as null, which empties it. Otherwise
	// the first row of each kind is drawn, so a second row of the same kind on one tab would not
	// appear.
	const bool bPresets = Current != nullptr && Current->bPresets;
	for (const EVandrelCreatorRowKind Kind :
	     {EVandrelCreatorRowKind::Tile, EVandrelCreatorRowKind::Swatch, EVandrelCreatorRowKind::Small})
	{
		const FVandrelCreatorRow* Row =
		    Current != nullptr && !bPresets
		        ? Current->Rows.FindByPredicate([Kind](const FVandrelCreatorRow& Each)
		                                        { return Each.Kind == Kind; })
		        : nullptr;
		DrawChoiceRow(TEXT("Appearance"), Row, Kind);
	}
	// Has to follow the loop above: presets use the same AppearanceTile buttons and arrows, which
	// drawing the empty tile row has just collapsed.
	if (bPresets)
	{
		DrawPresetTiles();
	}
	const bool bHasSliders = Current != nullptr && !Current->Sliders.IsEmpty();
	DrawHeader(TEXT("AppearanceSlidersHeader"),
	           Current != nullptr ? Current->SliderHeader : FText::GetEmpty(), bHasSliders);
	const int32 AppearanceRows = CountNumbered(TEXT("AppearanceSlider"), TEXT("Row"));
	// Goes through all rows the asset carries, not just the planned ones, so rows left over from a
	// longer tab are hidden.
	for (int32 Number = 0; Number < AppearanceRows; ++Number)
	{
		DrawSliderRow(TEXT("Appearance"), Number,
		              Current != nullptr && Current->Sliders.IsValidIndex(Number) ? &Current->Sliders[Number]
		                                                                          : nullptr);
	}
	if (CurrentPage == 1 && FaceViewImage != nullptr)
	{
		// The face image goes with the sliders: it is hidden on tabs without any, and also while
		// ShowPage has given it no render target.
		const bool bFace = bHasSliders && FaceViewImage->GetBrush().GetResourceObject() != nullptr;
		Show(FaceViewImage, bFace, ESlateVisibility::HitTestInvisible);
		Show(FindNamed<UWidget>(TEXT("FaceViewFrame")), bFace, ESlateVisibility::HitTestInvisible);
	}
	// The body page has no tabs, so its single section is drawn whether or not it is the page on
	// show. It also draws toggles, which the appearance loop above does not.
	for (const EVandrelCreatorRowKind Kind : {EVandrelCreatorRowKind::Toggle, EVandrelCreatorRowKind::Tile,
	                                          EVandrelCreatorRowKind::Swatch, EVandrelCreatorRowKind::Small})
	{
		DrawChoiceRow(TEXT("Body"),
		              Pages.Body.Rows.FindByPredicate([Kind](const FVandrelCreatorRow& Each)
		                                              { return Each.Kind == Kind; }),
		              Kind);
	}
	const int32 BodyRows = CountNumbered(TEXT("BodySlider"), TEXT("Row"));
	for (int32 Number = 0; Number < BodyRows; ++Number)
	{
		DrawSliderRow(TEXT("Body"), Number,
		              Pages.Body.Sliders.IsValidIndex(Number) ? &Pages.Body.Sliders[Number] : nullptr);
	}
	if (UTextBlock* Header = FindNamed<UTextBlock>(TEXT("BodySectionHeader")))
	{
		Header->SetText(Pages.Body.SliderHeader);
	}
}

// Fills one family of numbered buttons from a row's options and marks the chosen one. A null Row
// hides the header and all the slots.
void UVandrelCharacterCreateWidget::DrawChoiceRow(const TCHAR* PageWord, const FVandrelCreatorRow* Row,
                                                  EVandrelCreatorRowKind Kind)
{
	const FString Base = FString(PageWord) + VandrelCreatorPages::RowWord(Kind);
	const int32 Slots = CountNumbered(Base, FString());
	DrawHeader(FString(PageWord) + VandrelCreatorPages::HeaderWord(Kind),
	           Row != nullptr ? FText::FromString(Row->Label.ToUpper()) : FText::GetEmpty(), Row != nullptr);
	// The base trait is kept in ChosenBase, not in Choices, so its row has to look there. A trait
	// with no choice gives an empty string, and then no option with an id is marked.
	const FString Current = Row == nullptr ? FString()
	                        : SameWord(Row->TraitId, VandrelCreatorLook::BaseTraitId())
	                            ? ChosenBase
	                            : Choices.FindRef(Row->TraitId);
	// Only the appearance tiles have arrows. With an offset of 6, button 0 shows option 6; other
	// rows start at option 0. HandleControl adds the offset under the same condition, and the two
	// must agree.
	const bool bPaged = Kind == EVandrelCreatorRowKind::Tile && SameWord(PageWord, TEXT("Appearance"));
	const int32 First = bPaged ? TileOffset : 0;
	for (int32 Number = 0; Number < Slots; ++Number)
	{
		const FString Name = Base + FString::FromInt(Number);
		UButton* Button = FindNamed<UButton>(Name);
		if (Button == nullptr)
		{
			continue;
		}
		const FVandrelAppearanceOption* Option = Row != nullptr && Row->Options.IsValidIndex(First + Number)
		                                             ? &Row->Options[First + Number]
		                                             : nullptr;
		if (Option == nullptr)
		{
			Button->SetVisibility(ESlateVisibility::Collapsed);
			continue;
		}
		Button->SetVisibility(ESlateVisibility::Visible);
		if (UTextBlock* Label = FindNamed<UTextBlock>(Name + TEXT("Label")))
		{
			Label->SetText(FText::FromString(Option->Name));
		}
		// The same tile buttons serve the preset tab, which may have left a portrait showing; an
		// option is drawn by its name alone.
		Show(FindNamed<UWidget>(Name + TEXT("Art")), false, ESlateVisibility::Collapsed);
		StyleButton(Button, SameWord(Current, Option->Id));
	}
	const int32 Offered = Row != nullptr ? Row->Options.Num() : 0;
	if (bPaged)
	{
		const bool bPaging = Slots < Offered;
		UButton* Prev = FindNamed<UButton>(TEXT("AppearanceTilesPrev"));
		UButton* Next = FindNamed<UButton>(TEXT("AppearanceTilesNext"));
		Show(Prev, bPaging, ESlateVisibility::Visible);
		Show(Next, bPaging, ESlateVisibility::Visible);
		if (Prev != nullptr)
		{
			Prev->SetIsEnabled(TileOffset > 0);
		}
		if (Next != nullptr)
		{
			// With 6 slots and 14 options, offset 6 leaves Next enabled because 12 is less than
			// 14, and offset 12 disables it because 18 is not.
			Next->SetIsEnabled(Slots + TileOffset < Offered);
		}
	}
	else if (Offered > Slots)
	{
		// Row can be read here without a check: Offered is above zero only when Row is set.
		UE_LOG(LogVandrelUI, Warning,
		       TEXT("%s: %s offers %d option(s) and %s carries %d slot(s); the rest are not drawn"),
		       *GetName(), *Row->TraitId, Offered, *Base, Slots);
	}
}

// Draws the presets that match the chosen people and base into the appearance tiles, a page at a
// time from TileOffset.
void UVandrelCharacterCreateWidget::DrawPresetTiles()
{
	const TArray<const FVandrelAppearancePreset*> Presets = ChosenPresets();
	DrawHeader(TEXT("AppearanceTilesHeader"),
	           NSLOCTEXT("VandrelCharacterCreatePages", "PresetsHeader", "PRESETS"), !Presets.IsEmpty());
	const int32 Slots = CountNumbered(TEXT("AppearanceTile"), FString());
	for (int32 Number = 0; Number < Slots; ++Number)
	{
		const FString Name = FString::Printf(TEXT("AppearanceTile%d"), Number);
		UButton* Button = FindNamed<UButton>(Name);
		if (Button == nullptr)
		{
			continue;
		}
		const int32 Index = Number + TileOffset;
		if (!Presets.IsValidIndex(Index))
		{
			Button->SetVisibility(ESlateVisibility::Collapsed);
			continue;
		}
		Button->SetVisibility(ESlateVisibility::Visible);
		if (UTextBlock* Label = FindNamed<UTextBlock>(Name + TEXT("Label")))
		{
			Label->SetText(FText::FromString(Presets[Index]->Name));
		}
		if (UImage* Art = FindNamed<UImage>(Name + TEXT("Art")))
		{
			const FString& Ref = Presets[Index]->PortraitRef;
			// Loads the portrait on the spot if it is not in memory yet. The quiet flags keep a
			// missing one out of the warnings, and its tile is then drawn with the name only.
			UTexture2D* Portrait =
			    Ref.IsEmpty() ? nullptr
			                  : LoadObject<UTexture2D>(nullptr, *Ref, nullptr, LOAD_Quiet | LOAD_NoWarn);
			if (Portrait != nullptr)
			{
				Art->SetBrushFromTexture(Portrait);
			}
			Art->SetVisibility(Portrait != nullptr ? ESlateVisibility::HitTestInvisible
			                                       : ESlateVisibility::Collapsed);
		}
	}
	const bool bPaging = Slots < Presets.Num();
	UButton* Prev = FindNamed<UButton>(TEXT("AppearanceTilesPrev"));
	UButton* Next = FindNamed<UButton>(TEXT("AppearanceTilesNext"));
	Show(Prev, bPaging, ESlateVisibility::Visible);
	Show(Next, bPaging, ESlateVisibility::Visible);
	if (Prev != nullptr)
	{
		Prev->SetIsEnabled(TileOffset > 0);
	}
	if (Next != nullptr)
	{
		Next->SetIsEnabled(Slots + TileOffset < Presets.Num());
	}
}

void UVandrelCharacterCreateWidget::DrawSliderRow(const TCHAR* PageWord, int32 RowNumber,
                                                  const FVandrelCreatorSlider* Row)
{
	const FString Name = FString::Printf(TEXT("%sSlider%d"), PageWord, RowNumber);
	Show(FindNamed<UWidget>(Name + TEXT("Row")), Row != nullptr, ESlateVisibility::SelfHitTestInvisible);
	if (Row == nullptr)
	{
		return;
	}
	// Sliders has an entry only for traits that were set, so others show the row's default. The
	// clamp covers a stored value outside this row's range and affects only what is drawn, not the
	// entry itself.
	const float* Entry = Sliders.Find(Row->TraitId);
	const double Value =
	    std::clamp(Entry != nullptr ? static_cast<double>(*Entry) : Row->Default, Row->Minimum, Row->Maximum);
	if (UTextBlock* Label = FindNamed<UTextBlock>(Name + TEXT("Label")))
	{
		Label->SetText(FText::FromString(Row->Label));
	}
	if (USlider* Slider = FindNamed<USlider>(Name + TEXT("Slider")))
	{
		// The slider works in the trait's own units, not 0 to 1, so a dragged value reaches
		// HandleControl without conversion.
		Slider->SetMinValue(static_cast<float>(Row->Minimum));
		Slider->SetMaxValue(static_cast<float>(Row->Maximum));
		Slider->SetValue(static_cast<float>(Value));
	}
	if (UProgressBar* Fill = FindNamed<UProgressBar>(Name + TEXT("Fill")))
	{
		const double Width = Row->Maximum - Row->Minimum;
		// The bar needs a fraction: a value of 0.5 in a range of -1 to 1 gives 1.5 / 2, or 0.75. A
		// range without width shows an empty bar rather than dividing by zero.
		Fill->SetPercent(Width > 0.0 ? static_cast<float>((Value - Row->Minimum) / Width) : 0.0f);
	}
	if (UTextBlock* Text = FindNamed<UTextBlock>(Name + TEXT("Value")))
	{
		const UVandrelContentClient* Content = ContentOf(*this);
		const FVandrelCreationOption* People = ChosenPeopleOption();
		const TArray<FVandrelAppearanceBinding> NoRows;
		Text->SetText(VandrelCreatorPages::SliderValueText(
		    Value, Row->Minimum, Row->Maximum, *Row, Content != nullptr ? Content->GetBindings() : NoRows,
		    People != nullptr ? People->Slug.ToString() : FString(), ChosenBase));
	}
}

// ---- controls --------------------------------------------------------------------------------------------

void UVandrelCharacterCreateWidget::HandleControl(FName ControlName, int32 Index, int32 Step, float Value)
{
	// Tabs and tile arrows change only what is on view. Everything after them changes ChosenBase,
	// Choices or Sliders, then redraws and dresses the stage again. An index outside the current
	// plan returns without a change.
	const FString Control = ControlName.ToString();
	if (SameWord(Control, TEXT("AppearanceTab")))
	{
		if (Pages.Tabs.IsValidIndex(Index))
		{
			SelectedTab = Index;
			// Another tab has its own list of tiles, so the view starts at its first one.
			TileOffset = 0;
			LayOutPages();
			UE_LOG(LogVandrelUI, Log, TEXT("%s: appearance tab %s"), *GetName(),
			       *Pages.Tabs[Index].Label.ToString());
		}
		return;
	}
	if (SameWord(Control, TEXT("AppearanceTilesPage")))
	{
		const int32 Tiles = CountNumbered(TEXT("AppearanceTile"), FString());
		// Moves by a full page of tiles: with 6 tiles, Next goes from 6 to 12 and Prev from 6 to
		// 0. Only the lower end is held here; the upper end rests on the Next button being
		// disabled when the last page is drawn.
		TileOffset = std::max(0, TileOffset + Step * (Tiles > 0 ? Tiles : 1));
		LayOutPages();
		return;
	}
	const bool bAppearance = Control.StartsWith(TEXT("Appearance"), ESearchCase::IgnoreCase);
	const FVandrelCreatorTab* Section = nullptr;
	if (bAppearance)
	{
		if (!Pages.Tabs.IsValidIndex(SelectedTab))
		{
			return;
		}
		Section = &Pages.Tabs[SelectedTab];
	}
	else
	{
		Section = &Pages.Body;
	}
	// 10 and 4 are the lengths of "Appearance" and "Body": "AppearanceSwatch" gives "Swatch" and
	// "BodySmall" gives "Small".
	const FString Family = Control.Mid(bAppearance ? 10 : 4);
	const FString PageWord = bAppearance ? TEXT("Appearance") : TEXT("Body");
	if (SameWord(Family, TEXT("Slider")))
	{
		if (!Section->Sliders.IsValidIndex(Index))
		{
			return;
		}
		const FVandrelCreatorSlider Row = Section->Sliders[Index];
		const float* Entry = Sliders.Find(Row.TraitId);
		const double Current = Entry != nullptr ? static_cast<double>(*Entry) : Row.Default;
		double Next = Value;
		if (Step != 0)
		{
			const USlider* Widget =
			    FindNamed<USlider>(FString::Printf(TEXT("%sSlider%dSlider"), *PageWord, Index));
			const double StepSize = Widget != nullptr ? Widget->GetStepSize() : 0.0;
			// The widget's step size counts as a share of the range. With a step size of 0.05 and
			// a range of -1 to 1, one press moves the value by 0.1, so Less takes 0.5 to 0.4.
			// Without the widget the step is 0 and the value stays.
			Next = Current + Step * StepSize * (Row.Maximum - Row.Minimum);
		}
		Sliders.Add(Row.TraitId, static_cast<float>(std::clamp(Next, Row.Minimum, Row.Maximum)));
		// A slider does not alter which rows are offered, so drawing again is enough and no new
		// plan is made.
		LayOutPages();
		StandChosenLook();
		return;
	}
	const FVandrelCreationOption* People = ChosenPeopleOption();
	// Tested before the general choice code, because a preset tile stands for a whole look and not
	// for an option in one of the tab's rows.
	if (SameWord(Family, TEXT("Tile")) && bAppearance && Section->bPresets)
	{
		if (ContentOf(*this) == nullptr || AppearanceOf(*this) == nullptr || People == nullptr)
		{
			return;
		}
		const TArray<const FVandrelAppearancePreset*> Presets = ChosenPresets();
		// The same list and offset as DrawPresetTiles, so the click lands on the preset that was
		// drawn there.
		if (!Presets.IsValidIndex(TileOffset + Index))
		{
			return;
		}
		const FVandrelAppearancePreset& Preset = *Presets[TileOffset + Index];
		FString LookBase;
		VandrelCreatorLook::SplitLook(AppearanceOf(*this)->GetCatalogue(), Preset.Look, LookBase, Choices,
		                              Sliders);
		// A look that names no base leaves the chosen one in place.
		if (!LookBase.IsEmpty())
		{
			ChosenBase = LookBase;
		}
		UE_LOG(LogVandrelUI, Log, TEXT("%s: preset %s adopted"), *GetName(), *Preset.Id);
		// The base may have changed with the preset, so the pages are planned again and not merely
		// redrawn.
		RebuildSliderRows();
		StandChosenLook();
		return;
	}
	// A family that is none of the three words is treated as tiles.
	const EVandrelCreatorRowKind Kind = SameWord(Family, TEXT("Toggle"))   ? EVandrelCreatorRowKind::Toggle
	                                    : SameWord(Family, TEXT("Swatch")) ? EVandrelCreatorRowKind::Swatch
	                                    : SameWord(Family, TEXT("Small"))  ? EVandrelCreatorRowKind::Small
	                                                                       : EVandrelCreatorRowKind::Tile;
	const FVandrelCreatorRow* Found =
	    Section->Rows.FindByPredicate([Kind](const FVandrelCreatorRow& Each) { return Each.Kind == Kind; });
	const int32 OptionIndex = Index + (bAppearance && Kind == EVandrelCreatorRowKind::Tile ? TileOffset : 0);
	if (Found == nullptr || !Found->Options.IsValidIndex(OptionIndex))
	{
		return;
	}
	// Copies are taken because Found points into Pages, which RebuildSliderRows replaces; Found
	// must not be read after that call.
	const FVandrelCreatorRow Row = *Found;
	const FVandrelAppearanceOption Option = Row.Options[OptionIndex];
	if (SameWord(Row.TraitId, VandrelCreatorLook::BaseTraitId()))
	{
		const UVandrelAppearanceClient* Appearance = AppearanceOf(*this);
		if (Appearance != nullptr && People != nullptr)
		{
			// Has to run before ChosenBase is assigned, since it takes both the base being left
			// and the one being entered.
			VandrelCreatorLook::RehomeChoices(Appearance->GetCatalogue(), People->Slug.ToString(), ChosenBase,
			                                  Option.Id, Choices);
		}
		ChosenBase = Option.Id;
		UE_LOG(LogVandrelUI, Log, TEXT("%s: base %s"), *GetName(), *ChosenBase);
		RebuildSliderRows();
	}
	else
	{
		const FString* Held = Choices.Find(Row.TraitId);
		// Clicking the option already held clears an optional trait. On a row that is not optional
		// the same click just stores the same id again.
		if (Row.bOptional && Held != nullptr && SameWord(*Held, Option.Id))
		{
			Choices.Remove(Row.TraitId);
		}
		else
		{
			Choices.Add(Row.TraitId, Option.Id);
		}
		LayOutPages();
	}
	StandChosenLook();
}

// ---- the stage's look ------------------------------------------------------------------------------------

FVandrelLook UVandrelCharacterCreateWidget::BuildCurrentLook() const
{
	// With a ready catalogue and a chosen people the selections are completed from the catalogue.
	// Otherwise the look holds just what has been picked so far.
	const UVandrelAppearanceClient* Appearance = AppearanceOf(*this);
	const FVandrelCreationOption* People = ChosenPeopleOption();
	if (Appearance != nullptr && Appearance->GetState() == EVandrelAppearanceCatalogueState::Ready &&
	    People != nullptr)
	{
		return VandrelCreatorLook::CompleteLook(Appearance->GetCatalogue(), People->Slug.ToString(),
		                                        ChosenBase, Choices, Sliders);
	}
	// A copy, because the base is added to it as an ordinary trait, while Choices itself is kept
	// without the base.
	TMap<FString, FString> Raw = Choices;
	if (!ChosenBase.IsEmpty())
	{
		Raw.Add(VandrelCreatorLook::BaseTraitId(), ChosenBase);
	}
	return VandrelLook::FromChoices(Raw, Sliders);
}

void UVandrelCharacterCreateWidget::StandChosenLook()
{
	AVandrelCreatorStage* Held = Stage.Get();
	const FVandrelCreationOption* People = ChosenPeopleOption();
	// These starting values remain when there is no stage or no people: the log then says the
	// stage waits, and the turn buttons are disabled.
	EVandrelBodySource Source = EVandrelBodySource::Waiting;
	EVandrelBodyLookup Lookup = EVandrelBodyLookup::NoCatalogue;
	if (Held != nullptr && People != nullptr)
	{
		Source = Held->StandLook(BuildCurrentLook(), People->Slug, Lookup);
	}
	else if (Held != nullptr)
	{
		// Without a chosen people the stage is cleared, so a body from an earlier choice does not
		// stay on it.
		Held->StandNobody();
	}
	if (StageNoteText != nullptr)
	{
		FText Note;
		const FText Name = People != nullptr ? People->DisplayName : FText::GetEmpty();
		const UVandrelContentClient* Content = ContentOf(*this);
		// The notes go by weight: a substitute body first, then no body at all, and only then a
		// look that is not drawn. At most one is shown.
		if (Source == EVandrelBodySource::PawnFallback && People != nullptr)
		{
			// Found means the lookup knew a body for this people but the stage still fell back, so
			// the text speaks of loading. Any other result is put as a body that is not made yet.
			Note = Lookup == EVandrelBodyLookup::Found
			           ? FText::Format(
			                 NSLOCTEXT("VandrelCharacterCreate", "StageBodyDidNotLoad",
			                           "The {0} body did not load in this build, so this is the one the "
			                           "world would dress you in until it does."),
			                 Name)
			           : FText::Format(
			                 NSLOCTEXT("VandrelCharacterCreate", "StageNoBodyYet",
			                           "The {0} body is not made yet. Until it is, this is the body you "
			                           "will wear, here and in the world."),
			                 Name);
		}
		else if (Source == EVandrelBodySource::Nothing && People != nullptr)
		{
			Note = NSLOCTEXT("VandrelCharacterCreate", "StageNothingToStand",
			                 "No body could be loaded in this build. The log names the asset.");
		}
		else if (CurrentPage != 0 && People != nullptr)
		{
			// Outside the identity page, the player is told when choices have no visible effect.
			// The look counts as drawn only if bindings are published for this people and base and
			// the list is not empty.
			TArray<FVandrelAppearanceBinding> Rows;
			const bool bDrawn = Content != nullptr &&
			                    Content->LookUpBindings(People->Slug, ChosenBase, Rows) ==
			                        EVandrelBindingsLookup::Published &&
			                    !Rows.IsEmpty();
			if (!bDrawn)
			{
				Note =
				    FText::Format(NSLOCTEXT("VandrelCharacterCreate", "StageLookNotDrawnYet",
				                            "These choices are kept with your character. The {0} body does "
				                            "not show them until its bases are built."),
				                  Name);
			}
		}
		StageNoteText->SetText(Note);
		// An empty note collapses the text block, which also removes a note left from the previous
		// selection.
		StageNoteText->SetVisibility(Note.IsEmpty() ? ESlateVisibility::Collapsed
		                                            : ESlateVisibility::HitTestInvisible);
	}
	// Turning makes sense only with a body on the stage, be it the people's own or the fallback.
	const bool bBody = Source == EVandrelBodySource::OwnBody || Source == EVandrelBodySource::PawnFallback;
	if (TurnLeftButton != nullptr)
	{
		TurnLeftButton->SetIsEnabled(bBody);
	}
	if (TurnRightButton != nullptr)
	{
		TurnRightButton->SetIsEnabled(bBody);
	}
	UE_LOG(LogVandrelUI, Log, TEXT("%s: creator stage %s for '%s' (%s), scale %.3f"), *GetName(),
	       SourceWords(Source), People != nullptr ? *People->Slug.ToString() : TEXT("-"),
	       *LexToString(Lookup), UWidgetLayoutLibrary::GetViewportScale(this));
}
