/*
 * Drives the character creation screen: it turns the catalogue of peoples and callings into tiles,
 * keeps the chosen side, people and calling, and mirrors them on a creator stage in the world.
 * NativeConstruct reads what the clients already hold, binds clicks and client events, and paints
 * once; later changes come in through the handlers. A change filters the option lists first, side
 * before people before calling, and then repaints tiles, captions, stage and buttons, which read
 * the indices the filters leave. Peoples and Callings hold only what the current side offers, so
 * ChosenPeople and ChosenCalling index those lists, not AllPeoples and AllCallings. NativeDestruct
 * drops the client bindings and destroys the stage.
 */
#include "VandrelCharacterCreateWidget.h"

#include "Blueprint/WidgetTree.h"
#include "Components/Border.h"
#include "Components/Button.h"
#include "Components/EditableTextBox.h"
#include "Components/Image.h"
#include "Components/TextBlock.h"
#include "Components/UniformGridPanel.h"
#include "Engine/GameInstance.h"
#include "Engine/Texture2D.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "Misc/ConfigCacheIni.h"
#include "UObject/ClassBuilder.h"
#include "VandrelAppearanceClient.h"
#include "VandrelAuthClient.h"
#include "VandrelCharacterClient.h"
#include "VandrelCreatorControlRelay.h"
#include "VandrelCreatorFrame.h"
#include "VandrelCreatorLook.h"
#include "VandrelLook.h"
#include "VandrelNetBuild.h"
#include "VandrelServiceUrl.h"
#include "VandrelUIArt.h"
#include "VandrelUILog.h"

// The member's own name becomes the registered name, so renaming a member also renames the
// property that is looked up by name.
#define VANDREL_CREATE_CHILD(Name) .Property(TEXT(#Name), &UVandrelCharacterCreateWidget::Name, CPF_None)
#define VANDREL_CREATE_HANDLER(Name) .Function(TEXT(#Name), &UVandrelCharacterCreateWidget::Name)

// AddUniqueDynamic finds its target by function name, so a handler bound that way has to be
// registered here as well as declared. HandleLookConfirmed is bound through AddUObject, which
// takes a plain member pointer, and so needs no entry.
IMPLEMENT_VANDREL_CLASS(UVandrelCharacterCreateWidget, VandrelUI)
{
	// One chained expression that runs to the single semicolon at its end; a new child or handler
	// is added as another link before it.
	Class VANDREL_CREATE_CHILD(IdentityPage) VANDREL_CREATE_CHILD(AppearancePage) VANDREL_CREATE_CHILD(
	    BodyPage) VANDREL_CREATE_CHILD(IdentityNextButton) VANDREL_CREATE_CHILD(AppearanceBackButton)
	    VANDREL_CREATE_CHILD(AppearanceNextButton) VANDREL_CREATE_CHILD(BodyBackButton) VANDREL_CREATE_CHILD(
	        AppearanceBackButtonLabel) VANDREL_CREATE_CHILD(CreateButtonLabel) VANDREL_CREATE_CHILD(FaceViewImage)
	        VANDREL_CREATE_CHILD(NameField) VANDREL_CREATE_CHILD(NameHintText) VANDREL_CREATE_CHILD(
	            NamePlaceholderText) VANDREL_CREATE_CHILD(PeopleGrid) VANDREL_CREATE_CHILD(CallingGrid)
	            VANDREL_CREATE_CHILD(SideTileWeavers) VANDREL_CREATE_CHILD(SideTileTearers) VANDREL_CREATE_CHILD(
	                PeopleTile0) VANDREL_CREATE_CHILD(PeopleTile1) VANDREL_CREATE_CHILD(PeopleTile2)
	                VANDREL_CREATE_CHILD(PeopleTile3) VANDREL_CREATE_CHILD(PeopleTile0Label) VANDREL_CREATE_CHILD(
	                    PeopleTile1Label) VANDREL_CREATE_CHILD(PeopleTile2Label) VANDREL_CREATE_CHILD(PeopleTile3Label)
	                    VANDREL_CREATE_CHILD(CallingTile0) VANDREL_CREATE_CHILD(CallingTile1) VANDREL_CREATE_CHILD(
	                        CallingTile2) VANDREL_CREATE_CHILD(CallingTile3) VANDREL_CREATE_CHILD(CallingTile4)
	                        VANDREL_CREATE_CHILD(CallingTile5) VANDREL_CREATE_CHILD(CallingTile0Label) VANDREL_CREATE_CHILD(
	                            CallingTile1Label) VANDREL_CREATE_CHILD(CallingTile2Label) VANDREL_CREATE_CHILD(CallingTile3Label)
	                            VANDREL_CREATE_CHILD(CallingTile4Label) VANDREL_CREATE_CHILD(CallingTile5Label) VANDREL_CREATE_CHILD(
	                                PeopleDescriptionText) VANDREL_CREATE_CHILD(CallingDescriptionText)
	                                VANDREL_CREATE_CHILD(RosterText) VANDREL_CREATE_CHILD(CreateButton) VANDREL_CREATE_CHILD(
	                                    BackButton) VANDREL_CREATE_CHILD(StatusText) VANDREL_CREATE_CHILD(StageDragArea)
	                                    VANDREL_CREATE_CHILD(StageNoteText) VANDREL_CREATE_CHILD(TurnLeftButton) VANDREL_CREATE_CHILD(
	                                        TurnRightButton) VANDREL_CREATE_CHILD(ChosenCarrierWeavers)
	                                        VANDREL_CREATE_CHILD(ChosenCarrierTearers) VANDREL_CREATE_CHILD(
	                                            RestingCarrier) VANDREL_CREATE_CHILD(CreateCarrierTearers)
	                                            VANDREL_CREATE_CHILD(SideNameChosenCarrier) VANDREL_CREATE_CHILD(
	                                                SideNameRestingCarrier) VANDREL_CREATE_HANDLER(HandleIdentityNext)
	                                                VANDREL_CREATE_HANDLER(HandleAppearanceNext) VANDREL_CREATE_HANDLER(
	                                                    HandleBodyBack) VANDREL_CREATE_HANDLER(HandleAppearanceBack)
	                                                    VANDREL_CREATE_HANDLER(HandleCreateClicked) VANDREL_CREATE_HANDLER(
	                                                        HandleBackClicked) VANDREL_CREATE_HANDLER(HandleNameChanged)
	                                                        VANDREL_CREATE_HANDLER(HandleSideTileWeavers) VANDREL_CREATE_HANDLER(
	                                                            HandleSideTileTearers) VANDREL_CREATE_HANDLER(HandlePeopleTile0)
	                                                            VANDREL_CREATE_HANDLER(HandlePeopleTile1) VANDREL_CREATE_HANDLER(
	                                                                HandlePeopleTile2) VANDREL_CREATE_HANDLER(HandlePeopleTile3)
	                                                                VANDREL_CREATE_HANDLER(HandleCallingTile0) VANDREL_CREATE_HANDLER(
	                                                                    HandleCallingTile1) VANDREL_CREATE_HANDLER(HandleCallingTile2)
	                                                                    VANDREL_CREATE_HANDLER(HandleCallingTile3) VANDREL_CREATE_HANDLER(
	                                                                        HandleCallingTile4)
	                                                                        VANDREL_CREATE_HANDLER(
	                                                                            HandleCallingTile5)
	                                                                            VANDREL_CREATE_HANDLER(
	                                                                                HandleTurnLeft)
	                                                                                VANDREL_CREATE_HANDLER(
	                                                                                    HandleTurnRight)
	                                                                                    VANDREL_CREATE_HANDLER(
	                                                                                        HandleCatalogueChanged)
	                                                                                        VANDREL_CREATE_HANDLER(
	                                                                                            HandleAppearanceCatalogueChanged)
	                                                                                            VANDREL_CREATE_HANDLER(
	                                                                                                SubmitCreation)
	                                                                                                VANDREL_CREATE_HANDLER(
	                                                                                                    PrepareForAnother);
}

#undef VANDREL_CREATE_CHILD
#undef VANDREL_CREATE_HANDLER

namespace
{
// Gives null when there is no game instance or no such subsystem, so callers test the result
// before use. The two functions below work the same way.
UVandrelContentClient* ContentClientOf(const UUserWidget& Widget)
{
	return UGameInstance::GetSubsystem<UVandrelContentClient>(Widget.GetGameInstance());
}

UVandrelAppearanceClient* AppearanceClientOf(const UUserWidget& Widget)
{
	return UGameInstance::GetSubsystem<UVandrelAppearanceClient>(Widget.GetGameInstance());
}

UVandrelCharacterClient* CharacterClientOf(const UUserWidget& Widget)
{
	return UGameInstance::GetSubsystem<UVandrelCharacterClient>(Widget.GetGameInstance());
}

// Only the Tearers' id counts, in any letter case. An empty or unknown side therefore gets the
// Weavers' look wherever this decides.
bool IsTearers(const FString& Side)
{
	return Side.Equals(UVandrelCharacterCreateWidget::TearersSide, ESearchCase::IgnoreCase);
}

// a-z, 0-9 and "_" only, and not empty: what the service's tables are keyed by.
bool IsPlainIdentifier(const FString& Slug)
{
	// The loop would let an empty slug through, since it would have no character to reject.
	if (Slug.IsEmpty())
	{
		return false;
	}
	for (const TCHAR Unit : Slug)
	{
		// "ash_2" passes; "Ash" fails on its capital letter and "ash-2" on its hyphen.
		if (!((Unit >= TEXT('a') && Unit <= TEXT('z')) || (Unit >= TEXT('0') && Unit <= TEXT('9')) ||
		      Unit == TEXT('_')))
		{
			return false;
		}
	}
	return true;
}

// The id becomes an FName, whose comparison ignores letter case, so FilterBySide finds a chosen
// slug again even if its case changed between catalogues.
FVandrelCreationOption OptionOf(const FVandrelCatalogueEntry& Entry)
{
	FVandrelCreationOption Option;
	Option.Slug = FName(*Entry.Id);
	Option.DisplayName = FText::FromString(Entry.Name);
	Option.Description = FText::FromString(Entry.Description);
	Option.Side = Entry.FactionId;
	return Option;
}

// Keeps the options of Side (all of them for an empty side) and finds the
// chosen slug again; -1 when it is gone.
void FilterBySide(const TArray<FVandrelCreationOption>& All, const FString& Side,
                  TArray<FVandrelCreationOption>& InOutShown, int32& InOutChosen)
{
	// The slug must be read before the reset, because the index means nothing once the list is
	// rebuilt. With slug c chosen at index 2 of a, b, c and a new list of c, d, the choice becomes
	// index 0.
	const FName Kept = InOutShown.IsValidIndex(InOutChosen) ? InOutShown[InOutChosen].Slug : NAME_None;
	InOutShown.Reset();
	for (const FVandrelCreationOption& Option : All)
	{
		// An option that names no side belongs to both sides and stays in the list whichever is
		// chosen.
		if (Side.IsEmpty() || Option.Side.IsEmpty() || Option.Side.Equals(Side, ESearchCase::IgnoreCase))
		{
			InOutShown.Add(Option);
		}
	}
	InOutChosen = Kept.IsNone() ? INDEX_NONE
	                            : InOutShown.IndexOfByPredicate([&](const FVandrelCreationOption& Option)
	                                                            { return Option.Slug == Kept; });
}

// Collapsed also gives up the widget's room in the layout, so hidden tiles leave no gap of their
// own.
void SetShown(UWidget* Widget, bool bShown, ESlateVisibility Shown = ESlateVisibility::Visible)
{
	if (Widget != nullptr)
	{
		Widget->SetVisibility(bShown ? Shown : ESlateVisibility::Collapsed);
	}
}
} // namespace

UVandrelCharacterCreateWidget::UVandrelCharacterCreateWidget() : ChosenSide(WeaversSide) {}

// The table is built from the members on each call, so it reflects their present values. A bad
// index gives null, and an entry may be null too when the Blueprint has no such tile; callers
// handle both alike.
UButton* UVandrelCharacterCreateWidget::PeopleTile(int32 Tile) const
{
	UButton* const Tiles[PeopleTileCount] = {PeopleTile0, PeopleTile1, PeopleTile2, PeopleTile3};
	return Tile >= 0 && Tile < PeopleTileCount ? Tiles[Tile] : nullptr;
}

UTextBlock* UVandrelCharacterCreateWidget::PeopleTileLabel(int32 Tile) const
{
	UTextBlock* const Labels[PeopleTileCount] = {PeopleTile0Label, PeopleTile1Label, PeopleTile2Label,
	                                             PeopleTile3Label};
	return Tile >= 0 && Tile < PeopleTileCount ? Labels[Tile] : nullptr;
}

// The position in this table is the index into Callings that the tile stands for, so the order
// here must follow the tile numbers.
UButton* UVandrelCharacterCreateWidget::CallingTile(int32 Tile) const
{
	UButton* const Tiles[CallingTileCount] = {CallingTile0, CallingTile1, CallingTile2,
	                                          CallingTile3, CallingTile4, CallingTile5};
	return Tile >= 0 && Tile < CallingTileCount ? Tiles[Tile] : nullptr;
}

UTextBlock* UVandrelCharacterCreateWidget::CallingTileLabel(int32 Tile) const
{
	UTextBlock* const Labels[CallingTileCount] = {CallingTile0Label, CallingTile1Label, CallingTile2Label,
	                                              CallingTile3Label, CallingTile4Label, CallingTile5Label};
	return Tile >= 0 && Tile < CallingTileCount ? Labels[Tile] : nullptr;
}

// Only the count is wanted; the widgets collected on the way are dropped. Without a widget tree
// the count is 0.
int32 UVandrelCharacterCreateWidget::CountNumbered(const FString& Prefix, const FString& Suffix) const
{
	if (WidgetTree == nullptr)
	{
		return 0;
	}
	TArray<UWidget*> Found;
	return WidgetTree->FindNumberedWidgets(Prefix, Suffix, Found);
}

void UVandrelCharacterCreateWidget::NativeConstruct()
{
	UUserWidget::NativeConstruct();
	using ThisClass = UVandrelCharacterCreateWidget;
	FString Configured;
	// Configured stays empty when the key is missing; ChoosePinned gets it together with the
	// build's own address and makes the choice.
	GConfig->GetString(ConfigSection, TEXT("BaseUrl"), Configured, GGameIni);
	BaseUrl = VandrelServiceUrl::ChoosePinned(ConfigSection, TEXT("BaseUrl"), Configured,
	                                          VandrelNetBuild::CharacterBaseUrl());
	// Cuts one trailing slash at most, so a value ending in two keeps one.
	if (BaseUrl.EndsWith(TEXT("/")))
	{
		BaseUrl.LeftChopInline(1);
	}
	// Reads only what the content client holds already, which may be nothing yet.
	// HandleCatalogueChanged repeats the reading when an answer comes.
	RefreshCatalogue();

	if (NameField != nullptr)
	{
		// A widget can be constructed again after leaving the screen. The unique form keeps one
		// binding, so one event does not run its handler twice.
		NameField->OnTextChanged.AddUniqueDynamic(this, &ThisClass::HandleNameChanged);
	}
// Skips a button the Blueprint does not have, so a reduced layout still works. The macro relies on
// the ThisClass alias above and is undefined right after its last use.
#define VANDREL_BIND_CLICK(Button, Handler)                                                                  \
	if (Button != nullptr)                                                                                   \
	{                                                                                                        \
		Button->OnClicked.AddUniqueDynamic(this, &ThisClass::Handler);                                       \
	}
	VANDREL_BIND_CLICK(SideTileWeavers, HandleSideTileWeavers)
	VANDREL_BIND_CLICK(SideTileTearers, HandleSideTileTearers)
	VANDREL_BIND_CLICK(PeopleTile0, HandlePeopleTile0)
	VANDREL_BIND_CLICK(PeopleTile1, HandlePeopleTile1)
	VANDREL_BIND_CLICK(PeopleTile2, HandlePeopleTile2)
	VANDREL_BIND_CLICK(PeopleTile3, HandlePeopleTile3)
	VANDREL_BIND_CLICK(CallingTile0, HandleCallingTile0)
	VANDREL_BIND_CLICK(CallingTile1, HandleCallingTile1)
	VANDREL_BIND_CLICK(CallingTile2, HandleCallingTile2)
	VANDREL_BIND_CLICK(CallingTile3, HandleCallingTile3)
	VANDREL_BIND_CLICK(CallingTile4, HandleCallingTile4)
	VANDREL_BIND_CLICK(CallingTile5, HandleCallingTile5)
	VANDREL_BIND_CLICK(CreateButton, HandleCreateClicked)
	VANDREL_BIND_CLICK(BackButton, HandleBackClicked)
	VANDREL_BIND_CLICK(TurnLeftButton, HandleTurnLeft)
	VANDREL_BIND_CLICK(TurnRightButton, HandleTurnRight)
#undef VANDREL_BIND_CLICK

	if (!Stage.IsValid())
	{
		// A stage that is still alive from an earlier construct is kept rather than spawned twice.
		if (UWorld* World = GetWorld())
		{
			int32 Marks = 0;
			Stage = AVandrelCreatorStage::SpawnInWorld(World, GetName(), Marks);
			if (AVandrelCreatorStage* Made = Stage.Get())
			{
				APlayerController* Viewer = GetOwningPlayer();
				// A widget without an owning player falls back to the world's first controller, so
				// the stage still has a viewer to work with.
				Made->LookThrough(Viewer != nullptr ? Viewer : World->GetFirstPlayerController());
			}
		}
		else
		{
			UE_LOG(LogVandrelUI, Warning,
			       TEXT("%s: no world to stand the creator stage in; the body is not shown"), *GetName());
		}
	}
	if (UVandrelContentClient* Content = ContentClientOf(*this))
	{
		// Bound before the refresh is asked for, so that an answer given at once is not missed.
		Content->OnCatalogueChanged.AddUniqueDynamic(this, &ThisClass::HandleCatalogueChanged);
		// One empty list is enough to ask again, because a character needs both a people and a
		// calling.
		if (Content->GetPeoples().IsEmpty() || Content->GetCallings().IsEmpty())
		{
			Content->RefreshCatalogue();
		}
	}
	WirePageControls();
	if (UVandrelAppearanceClient* Appearance = AppearanceClientOf(*this))
	{
		Appearance->OnCatalogueChanged.AddUniqueDynamic(this, &ThisClass::HandleAppearanceCatalogueChanged);
		// AddUObject does not check for duplicates, so the kept handle does it: a second construct
		// while still bound would otherwise answer each confirmation twice.
		if (!ConfirmBinding.IsValid())
		{
			ConfirmBinding = Appearance->OnConfirmAnswered.AddUObject(this, &ThisClass::HandleLookConfirmed);
		}
		if (Appearance->GetState() != EVandrelAppearanceCatalogueState::Ready)
		{
			Appearance->RequestCatalogue();
		}
	}
	// Picks the first people and calling where none is chosen, so it comes before the captions,
	// stage and buttons that read the choice.
	FillIdentityTiles();
	if (bChoosingLook)
	{
		// Opened on a look before it was first shown: the options are only read now.
		ChooseLookPeople();
	}
	// Comes after the stage is spawned, since it lights the stage's set for the chosen side as
	// well as switching the widgets.
	ShowSideWidgets();
	WriteCaptions();
	StandChosenLook();
	RefreshRosterCount();
	RefreshNameHint();
	RefreshButtons();
	// Choosing a look opens on page 1 whatever page was current; otherwise the screen returns to
	// the page it held.
	ShowPage(bChoosingLook ? 1 : CurrentPage);
	UE_LOG(LogVandrelUI, Log,
	       TEXT("%s: character creator ready, %d people tile(s), %d calling tile(s), session %s, stage %s"),
	       *GetName(), Peoples.Num(), Callings.Num(), HasSession() ? TEXT("yes") : TEXT("no"),
	       Stage.IsValid() ? TEXT("up") : TEXT("absent"));
	// Written straight to the text block and not through SetStatusText, which would also broadcast
	// OnCreationRefused although nothing has been tried yet.
	if (!HasSession() && StatusText != nullptr)
	{
		StatusText->SetText(
		    NSLOCTEXT("VandrelCharacterCreate", "NoSessionYet",
		              "You are not signed in, so a character cannot be created. Sign in from the "
		              "login screen and try again."));
	}
}

void UVandrelCharacterCreateWidget::NativeDestruct()
{
	// A request still on its way ends without effect.
	++RequestSerial;
	// RefreshButtons counts this flag as busy, so if it stayed set, a widget constructed again
	// would open with its name field and grids disabled.
	bRequestInFlight = false;
	if (UWorld* World = GetWorld())
	{
		World->GetTimerManager().ClearTimer(DumpTimer);
	}
	if (AVandrelCreatorStage* Held = Stage.Get())
	{
		// The view is let go while the stage still exists, so the player is not left looking
		// through a destroyed actor.
		Held->ReleaseViewTarget();
		Held->Destroy();
		UE_LOG(LogVandrelUI, Log, TEXT("%s: creator stage destroyed with the screen"), *GetName());
	}
	// Empties the reference so that the next NativeConstruct spawns a new stage.
	Stage.Reset();
	bDragging = false;
	// The clients belong to the game instance and outlive this screen, so the bindings are taken
	// off here by hand.
	if (UVandrelContentClient* Content = ContentClientOf(*this))
	{
		Content->OnCatalogueChanged.RemoveDynamic(this,
		                                          &UVandrelCharacterCreateWidget::HandleCatalogueChanged);
	}
	if (UVandrelAppearanceClient* Appearance = AppearanceClientOf(*this))
	{
		Appearance->OnCatalogueChanged.RemoveDynamic(
		    this, &UVandrelCharacterCreateWidget::HandleAppearanceCatalogueChanged);
		Appearance->OnConfirmAnswered.Remove(ConfirmBinding);
	}
	// An invalid handle is what lets the next NativeConstruct bind HandleLookConfirmed again.
	ConfirmBinding.Reset();
	UUserWidget::NativeDestruct();
}

// A missing auth client counts as not signed in, which keeps the create button disabled.
bool UVandrelCharacterCreateWidget::HasSession() const
{
	const UVandrelAuthClient* Auth = UGameInstance::GetSubsystem<UVandrelAuthClient>(GetGameInstance());
	return Auth != nullptr && Auth->HasPlayerSession();
}

// Listeners of OnCreationRefused hear the text even when the layout has no status block. Code that
// merely clears the line writes to StatusText directly, so that no refusal is announced.
void UVandrelCharacterCreateWidget::SetStatusText(const FText& Text)
{
	if (StatusText != nullptr)
	{
		StatusText->SetText(Text);
	}
	OnCreationRefused.Broadcast(Text);
}

// ---- options ---------------------------------------------------------------------------------------------

void UVandrelCharacterCreateWidget::RefreshCatalogue()
{
	// The shown lists stay until the filters rebuild them, so a choice whose slug
	// the new catalogue still holds stays chosen.
	AllPeoples.Reset();
	AllCallings.Reset();
	// Cleared first, so every early way out leaves the catalogue not ready and the next button
	// disabled.
	bCatalogueReady = false;
	const UVandrelContentClient* Content = ContentClientOf(*this);
	if (Content == nullptr)
	{
		// The filters do not run on this path, so the shown lists and both indices are cleared by
		// hand; otherwise old options would stay selectable.
		Peoples.Reset();
		Callings.Reset();
		ChosenPeople = INDEX_NONE;
		ChosenCalling = INDEX_NONE;
		UE_LOG(LogVandrelUI, Error,
		       TEXT("no UVandrelContentClient on the game instance, so there is no catalogue to choose from "
		            "in this "
		            "build"));
		return;
	}
	for (const FVandrelCatalogueEntry& Entry : Content->GetPeoples())
	{
		AllPeoples.Add(OptionOf(Entry));
	}
	// Peoples go first: FilterCallingsBySide reads the chosen people, whose index is only right
	// after this call.
	FilterPeoplesBySide();
	for (const FVandrelCatalogueEntry& Entry : Content->GetCallings())
	{
		AllCallings.Add(OptionOf(Entry));
	}
	FilterCallingsBySide();
	// Judged on the filtered lists, so a side that offers peoples but no callings is not ready.
	bCatalogueReady = !Peoples.IsEmpty() && !Callings.IsEmpty();
	// One bad slug among the shown options blocks the whole catalogue. The loop still runs to its
	// end, so the log names each bad one and not just the first.
	for (const FVandrelCreationOption& People : Peoples)
	{
		if (!IsPlainIdentifier(People.Slug.ToString()))
		{
			bCatalogueReady = false;
			UE_LOG(
			    LogVandrelUI, Error,
			    TEXT("people slug '%s' is not a plain ASCII identifier. It would be sent as people_id and "
			         "matched "
			         "against the peoples table, and the service would answer 409 no_such_referent naming a "
			         "foreign key -- which reads as an unseeded database rather than as a bad payload"),
			    *People.Slug.ToString());
		}
	}
	for (const FVandrelCreationOption& Calling : Callings)
	{
		if (!IsPlainIdentifier(Calling.Slug.ToString()))
		{
			bCatalogueReady = false;
			UE_LOG(LogVandrelUI, Error,
			       TEXT("calling slug '%s' is not a plain ASCII identifier; see the people slug message "
			            "above for "
			            "what the service will answer"),
			       *Calling.Slug.ToString());
		}
	}
}

void UVandrelCharacterCreateWidget::FilterPeoplesBySide()
{
	FilterBySide(AllPeoples, ChosenSide, Peoples, ChosenPeople);
	UE_LOG(LogVandrelUI, Log, TEXT("creator: %d of %d people(s) are on side '%s'"), Peoples.Num(),
	       AllPeoples.Num(), *ChosenSide);
}

void UVandrelCharacterCreateWidget::FilterCallingsBySide()
{
	const FVandrelCreationOption* People = ChosenPeopleOption();
	// The side of the chosen people wins over ChosenSide; ChosenSide steps in when no people is
	// chosen or the people names no side.
	const FString Side = People != nullptr && !People->Side.IsEmpty() ? People->Side : ChosenSide;
	FilterBySide(AllCallings, Side, Callings, ChosenCalling);
	if (!Side.IsEmpty())
	{
		UE_LOG(LogVandrelUI, Log, TEXT("creator: %d of %d Calling(s) are on side '%s'"), Callings.Num(),
		       AllCallings.Num(), *Side);
	}
}

// Points into Peoples, so the result must not be kept across a call that rebuilds that list.
const FVandrelCreationOption* UVandrelCharacterCreateWidget::ChosenPeopleOption() const
{
	return Peoples.IsValidIndex(ChosenPeople) ? &Peoples[ChosenPeople] : nullptr;
}

// A people chosen on the old side is usually not in the new list, so its index drops to -1 and
// FillIdentityTiles then takes the first one. That is why both filters run before the tiles are
// filled, and the stage and buttons come last.
void UVandrelCharacterCreateWidget::SetSide(const FString& Side)
{
	// Picking the current side again, in any letter case, changes nothing and spares the rebuild.
	if (Side.IsEmpty() || Side.Equals(ChosenSide, ESearchCase::IgnoreCase))
	{
		return;
	}
	ChosenSide = Side;
	FilterPeoplesBySide();
	FilterCallingsBySide();
	FillIdentityTiles();
	RefreshSelectionStyles();
	ShowSideWidgets();
	WriteCaptions();
	RebuildSliderRows();
	StandChosenLook();
	RefreshButtons();
}

// The callings are filtered again because the people may carry a side of its own. A chosen calling
// that is still on offer stays chosen by slug; otherwise FillIdentityTiles falls back to the
// first.
void UVandrelCharacterCreateWidget::ChoosePeople(int32 Index)
{
	if (Index < 0 || Index >= Peoples.Num() || Index == ChosenPeople)
	{
		return;
	}
	ChosenPeople = Index;
	FilterCallingsBySide();
	FillIdentityTiles();
	RefreshSelectionStyles();
	WriteCaptions();
	RebuildSliderRows();
	StandChosenLook();
	RefreshButtons();
}

// A calling narrows no other list, so the tiles and slider rows stay as they are and only styles,
// captions, stage and buttons follow.
void UVandrelCharacterCreateWidget::ChooseCalling(int32 Index)
{
	if (Index < 0 || Index >= Callings.Num() || Index == ChosenCalling)
	{
		return;
	}
	ChosenCalling = Index;
	RefreshSelectionStyles();
	WriteCaptions();
	StandChosenLook();
	RefreshButtons();
}

// Besides painting the tiles, this settles the default choice, so callers run it after the filters
// and before anything that needs a valid index.
void UVandrelCharacterCreateWidget::FillIdentityTiles()
{
	for (int32 Tile = 0; Tile < PeopleTileCount; ++Tile)
	{
		UButton* Button = PeopleTile(Tile);
		// With three peoples, tiles 0 to 2 are shown and tile 3 is collapsed. An option past the
		// last tile gets no tile at all.
		const bool bShown = Tile < Peoples.Num();
		SetShown(Button, bShown);
		if (!bShown)
		{
			continue;
		}
		if (UTextBlock* Label = PeopleTileLabel(Tile))
		{
			Label->SetText(Peoples[Tile].DisplayName);
		}
		SetTileArt(Button, Peoples[Tile], TEXT("T_People_"));
	}
	for (int32 Tile = 0; Tile < CallingTileCount; ++Tile)
	{
		UButton* Button = CallingTile(Tile);
		const bool bShown = Tile < Callings.Num();
		SetShown(Button, bShown);
		if (!bShown)
		{
			continue;
		}
		if (UTextBlock* Label = CallingTileLabel(Tile))
		{
			Label->SetText(Callings[Tile].DisplayName);
		}
		SetTileArt(Button, Callings[Tile], TEXT("T_Calling_"));
	}
	// Only a lost or missing choice is replaced; a choice that survived the filter is left alone.
	// An empty list keeps -1, which RefreshButtons reads as nothing chosen.
	if (!Peoples.IsEmpty() && ChosenPeople == INDEX_NONE)
	{
		ChosenPeople = 0;
	}
	if (!Callings.IsEmpty() && ChosenCalling == INDEX_NONE)
	{
		ChosenCalling = 0;
	}
	RefreshSelectionStyles();
	WriteCaptions();
}

void UVandrelCharacterCreateWidget::SetTileArt(UButton* Tile, const FVandrelCreationOption& Option,
                                               const TCHAR* TexturePrefix)
{
	if (Tile == nullptr)
	{
		return;
	}
	// The picture is found by name: a button called PeopleTile0 needs an image called
	// PeopleTile0Art. A tile without one is left as it is.
	UImage* Art = FindNamed<UImage>(Tile->GetName() + TEXT("Art"));
	if (Art == nullptr)
	{
		return;
	}
	const FString DisplayName = Option.DisplayName.ToString();
	if (UTexture2D* Texture = VandrelUIArt::FindTexture(TexturePrefix, Option.Slug, DisplayName))
	{
		Art->SetBrushFromTexture(Texture);
		// Lets clicks pass through to the button. It is set each time because an earlier option
		// without a texture may have collapsed the same image.
		Art->SetVisibility(ESlateVisibility::HitTestInvisible);
		return;
	}
	// Tiles are reused when the side changes, so the image is hidden rather than left showing the
	// previous option's picture.
	Art->SetVisibility(ESlateVisibility::Collapsed);
	UE_LOG(LogVandrelUI, Warning,
	       TEXT("creator: no %s texture for '%s' (%s) under /Game/UI/Art -- its tile shows no picture"),
	       TexturePrefix, *Option.Slug.ToString(), *DisplayName);
}

// With nothing chosen the text is emptied, so no description of an option that has gone stays on
// screen.
void UVandrelCharacterCreateWidget::WriteCaptions()
{
	if (PeopleDescriptionText != nullptr)
	{
		const FVandrelCreationOption* People = ChosenPeopleOption();
		PeopleDescriptionText->SetText(People != nullptr ? People->Description : FText::GetEmpty());
	}
	if (CallingDescriptionText != nullptr)
	{
		CallingDescriptionText->SetText(
		    Callings.IsValidIndex(ChosenCalling) ? Callings[ChosenCalling].Description : FText::GetEmpty());
	}
}

// The brushes come from carrier borders in the Blueprint, so the art is changed there and not in
// code. A copy of the button's own style is edited, which keeps the parts not set here, such as
// its disabled brush and padding.
void UVandrelCharacterCreateWidget::StyleButton(UButton* Button, bool bChosen) const
{
	const UBorder* Chosen = IsTearers(ChosenSide) ? ChosenCarrierTearers : ChosenCarrierWeavers;
	if (Button == nullptr || Chosen == nullptr || RestingCarrier == nullptr)
	{
		return;
	}
	FButtonStyle Style = Button->GetStyle();
	Style.Normal = bChosen ? Chosen->GetBrush() : RestingCarrier->GetBrush();
	// Hovering and pressing show the chosen look even on a resting tile, as a preview of what the
	// click will do.
	Style.Hovered = Chosen->GetBrush();
	Style.Pressed = Chosen->GetBrush();
	Button->SetStyle(Style);
}

void UVandrelCharacterCreateWidget::RefreshSelectionStyles()
{
	const bool bTearers = IsTearers(ChosenSide);
	const UBorder* Chosen = bTearers ? ChosenCarrierTearers : ChosenCarrierWeavers;
	// Returns before the side names and forward buttons are styled too, so a layout without these
	// carriers gets none of the selection styling below.
	if (Chosen == nullptr || RestingCarrier == nullptr)
	{
		UE_LOG(LogVandrelUI, Warning,
		       TEXT("%s: no selection carriers in this Blueprint, so no tile shows which is chosen; run "
		            "game/Scripts/make-widget-blueprints"),
		       *GetName());
		return;
	}
	for (int32 Tile = 0; Tile < PeopleTileCount; ++Tile)
	{
		StyleButton(PeopleTile(Tile), Tile == ChosenPeople);
	}
	for (int32 Tile = 0; Tile < CallingTileCount; ++Tile)
	{
		StyleButton(CallingTile(Tile), Tile == ChosenCalling);
	}
	StyleButton(SideTileWeavers, !bTearers);
	StyleButton(SideTileTearers, bTearers);
	if (SideNameChosenCarrier != nullptr && SideNameRestingCarrier != nullptr)
	{
		// The two side names trade colours: on the Tearers' side their label takes the chosen ink
		// and the Weavers' label the resting ink.
		const FSlateColor ChosenInk = SideNameChosenCarrier->GetColorAndOpacity();
		const FSlateColor RestingInk = SideNameRestingCarrier->GetColorAndOpacity();
		if (UTextBlock* Weavers = FindNamed<UTextBlock>(TEXT("SideTileWeaversLabel")))
		{
			Weavers->SetColorAndOpacity(bTearers ? RestingInk : ChosenInk);
		}
		if (UTextBlock* Tearers = FindNamed<UTextBlock>(TEXT("SideTileTearersLabel")))
		{
			Tearers->SetColorAndOpacity(bTearers ? ChosenInk : RestingInk);
		}
	}
	if (CreateCarrierTearers != nullptr)
	{
		for (UButton* Forward : {CreateButton, IdentityNextButton, AppearanceNextButton})
		{
			if (Forward == nullptr)
			{
				continue;
			}
			const FString Key = Forward->GetName();
			// The style is remembered once, before the Tearers' brush is first put on. Storing it
			// again later could save that brush as the button's own, and going back to the Weavers
			// would then no longer restore it.
			if (!OwnStyles.Contains(Key))
			{
				OwnStyles.Add(Key, Forward->GetStyle());
			}
			if (bTearers)
			{
				FButtonStyle Style = Forward->GetStyle();
				const FSlateBrush& Brush = CreateCarrierTearers->GetBrush();
				Style.Normal = Brush;
				Style.Hovered = Brush;
				Style.Pressed = Brush;
				// Disabled is covered as well, so a forward button keeps the side's art while the
				// name or choice does not yet allow it to be pressed.
				Style.Disabled = Brush;
				Forward->SetStyle(Style);
			}
			else
			{
				Forward->SetStyle(OwnStyles[Key]);
			}
		}
	}
}

void UVandrelCharacterCreateWidget::ApplySideToWidget(UWidget* Widget, bool bTearers, int32& InOutShown,
                                                      int32& InOutHidden) const
{
	if (Widget == nullptr)
	{
		return;
	}
	const int32 Side = VandrelCreatorFrame::SideOfWidgetName(Widget->GetName());
	// Zero marks a widget that belongs to neither side; its visibility is left to other code.
	if (Side == 0)
	{
		return;
	}
	// Side 2 is the Tearers'. On the Weavers' side a widget of side 1 gives false == false and is
	// shown, while one of side 2 gives true == false and is collapsed.
	if ((Side == 2) == bTearers)
	{
		// Buttons must take the mouse; everything else per side is let through, so that it does
		// not block the clicks and drags of what lies beneath it.
		Widget->SetVisibility(Cast<UButton>(Widget) != nullptr ? ESlateVisibility::Visible
		                                                       : ESlateVisibility::HitTestInvisible);
		++InOutShown;
	}
	else
	{
		Widget->SetVisibility(ESlateVisibility::Collapsed);
		++InOutHidden;
	}
}

void UVandrelCharacterCreateWidget::ShowSideWidgets()
{
	const bool bTearers = IsTearers(ChosenSide);
	int32 Shown = 0;
	int32 Hidden = 0;
	if (WidgetTree != nullptr)
	{
		WidgetTree->ForEachWidget([&](UWidget* Widget)
		                          { ApplySideToWidget(Widget, bTearers, Shown, Hidden); });
	}
	AVandrelCreatorStage* Held = Stage.Get();
	// Without a stage no set actor is lit, but the widgets above have still been switched.
	const int32 Lit = Held != nullptr ? Held->ShowSide(bTearers) : 0;
	UE_LOG(LogVandrelUI, Log,
	       TEXT("%s: the %s side -- %d per-side widget(s) shown, %d hidden, %d set actor(s) lit"), *GetName(),
	       bTearers ? TEXT("Tearers'") : TEXT("Weavers'"), Shown, Hidden, Lit);
}

// A name with no text block behind it is skipped and not counted, so LinesWritten counts blocks
// filled and not rows read.
void UVandrelCharacterCreateWidget::SetTextOf(const FString& WidgetName, const FString& Text)
{
	if (UTextBlock* Block = FindNamed<UTextBlock>(WidgetName))
	{
		Block->SetText(FText::FromString(Text));
		++LinesWritten;
	}
}

void UVandrelCharacterCreateWidget::WriteCreatorLines()
{
	const UVandrelContentClient* Content = ContentClientOf(*this);
	// Leaves the texts from the Blueprint in place when the catalogue brought no lines.
	if (Content == nullptr || Content->GetCreatorStrings().IsEmpty())
	{
		return;
	}
	LinesWritten = 0;
	// Numbers the rows of each faction and role from 1 in the order they arrive. The second
	// caption_left row of the Weavers thus goes to CaptionLeft2ForWeavers, so the order of the
	// rows decides where a caption stands.
	TMap<FString, int32> Counts;
	const TArray<FVandrelCreatorString>& Lines = Content->GetCreatorStrings();
	for (const FVandrelCreatorString& Line : Lines)
	{
		const TCHAR* SideWord = Line.FactionId.Equals(TearersSide, ESearchCase::IgnoreCase) ? TEXT("Tearers")
		                        : Line.FactionId.Equals(WeaversSide, ESearchCase::IgnoreCase)
		                            ? TEXT("Weavers")
		                            : nullptr;
		// A row for neither side is dropped before it is counted, as there is no widget name to
		// build for it.
		if (SideWord == nullptr)
		{
			continue;
		}
		// The map's keys ignore letter case, so the pair does too.
		const int32 N = ++Counts.FindOrAdd(Line.FactionId + TEXT("\n") + Line.Role);
		// One row fills two blocks, so a subtitle can add 2 to LinesWritten. A second subtitle row
		// for the same side overwrites the first.
		if (Line.Role.Equals(TEXT("subtitle"), ESearchCase::IgnoreCase))
		{
			SetTextOf(FString(TEXT("SubtitleFor")) + SideWord, Line.Text);
			SetTextOf(FString(TEXT("BodySubtitleFor")) + SideWord, Line.Text);
		}
		else if (Line.Role.Equals(TEXT("side_tagline"), ESearchCase::IgnoreCase))
		{
			SetTextOf(FString(TEXT("SideTile")) + SideWord + TEXT("Tagline"), Line.Text);
		}
		else if (Line.Role.Equals(TEXT("caption_left"), ESearchCase::IgnoreCase))
		{
			// A row with a number beyond the captions in the layout finds no block and is skipped
			// without a message.
			SetTextOf(FString::Printf(TEXT("CaptionLeft%dFor%s"), N, SideWord), Line.Text);
		}
		else if (Line.Role.Equals(TEXT("caption_right"), ESearchCase::IgnoreCase))
		{
			SetTextOf(FString::Printf(TEXT("CaptionRight%dFor%s"), N, SideWord), Line.Text);
		}
	}
	UE_LOG(LogVandrelUI, Log, TEXT("%s: %d creator line(s) written from %d row(s)"), *GetName(), LinesWritten,
	       Lines.Num());
}

void UVandrelCharacterCreateWidget::RefreshRosterCount()
{
	if (RosterText == nullptr)
	{
		return;
	}
	const UVandrelCharacterClient* Characters = CharacterClientOf(*this);
	// The line stays empty until the character list is ready, so a count that is not yet known is
	// not shown as a number.
	RosterText->SetText(
	    Characters != nullptr && Characters->GetState() == EVandrelCharacterListState::Ready
	        ? FText::Format(NSLOCTEXT("VandrelCharacterCreate", "RosterCount", "{0} of {1} characters"),
	                        FText::AsNumber(Characters->GetCount()), FText::AsNumber(Characters->GetLimit()))
	        : FText::GetEmpty());
}

// Counts TCHAR units of the raw text: spaces are included, and a symbol outside the basic plane
// counts as two where TCHAR is 16 bits wide.
int32 UVandrelCharacterCreateWidget::TypedLength() const
{
	return NameField != nullptr ? NameField->GetText().ToString().Len() : 0;
}

void UVandrelCharacterCreateWidget::HandleNameChanged(const FText& Text)
{
	// Typing clears an old message, but not one that belongs to a running request or a finished
	// creation.
	if (!bRequestInFlight && !bCreated && StatusText != nullptr)
	{
		StatusText->SetText(FText::GetEmpty());
	}
	RefreshNameHint();
	RefreshButtons();
}

void UVandrelCharacterCreateWidget::RefreshNameHint()
{
	const int32 Typed = TypedLength();
	if (NamePlaceholderText != nullptr)
	{
		// The placeholder lies over the field, so it must let clicks through to it while it is
		// shown.
		NamePlaceholderText->SetVisibility(Typed > 0 ? ESlateVisibility::Collapsed
		                                             : ESlateVisibility::HitTestInvisible);
	}
	if (NameHintText != nullptr)
	{
		const UVandrelCharacterClient* Characters = CharacterClientOf(*this);
		NameHintText->SetText(VandrelCreatorFrame::NameCounterText(
		    Typed, Characters != nullptr ? Characters->GetNameMaxLength() : 0));
	}
}

void UVandrelCharacterCreateWidget::RefreshButtons()
{
	const UVandrelCharacterClient* Characters = CharacterClientOf(*this);
	const int32 Typed = TypedLength();
	// At least one unit is needed in any case. If the client's minimum were 3, a name of 2 would
	// keep the buttons disabled; without a client any name that is not empty will do.
	const bool bNameOk = Typed >= 1 && (Characters == nullptr || Typed >= Characters->GetNameMinLength());
	const bool bChosen = Peoples.IsValidIndex(ChosenPeople) && Callings.IsValidIndex(ChosenCalling);
	const bool bIdle = !bCreated && !bRequestInFlight;
	if (IdentityNextButton != nullptr)
	{
		// Needs no session, so a player who is not signed in can still look through the pages;
		// only the final button asks for one.
		IdentityNextButton->SetIsEnabled(bCatalogueReady && bIdle && bNameOk && bChosen);
	}
	if (CreateButton != nullptr)
	{
		const UVandrelAppearanceClient* Appearance = AppearanceClientOf(*this);
		// While a look is being chosen the button depends on the appearance catalogue, on no
		// confirmation being on its way and on the session. Name, people and calling play no part
		// then.
		CreateButton->SetIsEnabled(
		    bChoosingLook ? Appearance != nullptr &&
		                        Appearance->GetState() == EVandrelAppearanceCatalogueState::Ready &&
		                        !Appearance->IsConfirmInFlight() && HasSession()
		                  : bCatalogueReady && bIdle && HasSession() && bNameOk && bChosen);
	}
	// The casts give the list one element type, without which the loop would not compile. The
	// fields are locked during a request and after creation, so the screen cannot drift from what
	// was submitted.
	for (UWidget* Field : {static_cast<UWidget*>(NameField), static_cast<UWidget*>(PeopleGrid),
	                       static_cast<UWidget*>(CallingGrid)})
	{
		if (Field != nullptr)
		{
			Field->SetIsEnabled(bIdle);
		}
	}
}

void UVandrelCharacterCreateWidget::HandleBackClicked()
{
	if (OnBackRequested.IsBound())
	{
		UE_LOG(LogVandrelUI, Log, TEXT("%s: BACK pressed; telling the shell"), *GetName());
		OnBackRequested.Broadcast();
		return;
	}
	UE_LOG(LogVandrelUI, Warning,
	       TEXT("%s: BACK pressed and nothing is listening -- this widget was opened without a shell, so "
	            "there is "
	            "nowhere to go back to"),
	       *GetName());
}

void UVandrelCharacterCreateWidget::HandleCatalogueChanged(EVandrelServiceState State)
{
	// Unknown is no result yet, so neither the lists nor the status line are touched.
	if (State == EVandrelServiceState::Unknown)
	{
		return;
	}
	if (State == EVandrelServiceState::Unreachable)
	{
		const UVandrelContentClient* Content = ContentClientOf(*this);
		UE_LOG(LogVandrelUI, Warning, TEXT("%s: no catalogue (%s)"), *GetName(),
		       Content != nullptr ? *Content->GetCatalogueFailure() : TEXT("no content client"));
		// A failed refresh is told to the player only when there is nothing to choose from.
		// Options read earlier stay on screen and usable, and the failure is just logged.
		if (Peoples.IsEmpty() || Callings.IsEmpty())
		{
			SetStatusText(NSLOCTEXT("VandrelCharacterCreate", "NoCatalogue",
			                        "The peoples and Callings could not be read from the server, so there is "
			                        "nothing to choose from yet. Try again in a moment."));
		}
		return;
	}
	// The lists are rebuilt first, since every later step reads them or their indices.
	RefreshCatalogue();
	FillIdentityTiles();
	WriteCaptions();
	RebuildSliderRows();
	StandChosenLook();
	RefreshButtons();
	// Takes away an earlier message such as the one about a missing catalogue, but keeps the text
	// of a running request or a finished creation.
	if (!bRequestInFlight && !bCreated && StatusText != nullptr)
	{
		StatusText->SetText(FText::GetEmpty());
	}
	UE_LOG(LogVandrelUI, Log, TEXT("%s: catalogue arrived, %d people(s), %d calling(s)"), *GetName(),
	       Peoples.Num(), Callings.Num());
	ApplyCaptureSwitches();
}

void UVandrelCharacterCreateWidget::HandleAppearanceCatalogueChanged(EVandrelAppearanceCatalogueState State)
{
	if (State == EVandrelAppearanceCatalogueState::Unknown)
	{
		return;
	}
	const UVandrelAppearanceClient* Appearance = AppearanceClientOf(*this);
	// Does not return: the rows, stage and buttons below are refreshed in this state too, which
	// disables the button that confirms a look.
	if (State == EVandrelAppearanceCatalogueState::Unavailable)
	{
		UE_LOG(LogVandrelUI, Warning, TEXT("%s: no appearance catalogue (%s); the pages draw nothing"),
		       *GetName(),
		       Appearance != nullptr ? *Appearance->GetCatalogueFailure() : TEXT("no appearance client"));
	}
	else if (bChoosingLook && Appearance != nullptr)
	{
		// The pieces were split against the catalogue held then; each value
		// goes where its trait's kind in the new one puts it.
		TMap<FString, FString> Raw = Choices;
		// The base is kept apart from Choices, so it is put back under its trait id first;
		// otherwise it would be missing from the look that is split again. Raw is a copy because
		// SplitLook also writes to Choices.
		if (!ChosenBase.IsEmpty())
		{
			Raw.Add(VandrelCreatorLook::BaseTraitId(), ChosenBase);
		}
		VandrelCreatorLook::SplitLook(Appearance->GetCatalogue(), VandrelLook::FromChoices(Raw, Sliders),
		                              ChosenBase, Choices, Sliders);
	}
	RebuildSliderRows();
	StandChosenLook();
	RefreshButtons();
	ApplyEditCapture();
}

// ---- the stage -------------------------------------------------------------------------------------------

void UVandrelCharacterCreateWidget::HandleTurnLeft()
{
	if (AVandrelCreatorStage* Held = Stage.Get())
	{
		// Left adds yaw and right takes the same amount away, so one press of each cancels out; 24
		// presses one way add up to 360.
		Held->AddYaw(15.0f);
		UE_LOG(LogVandrelUI, Log, TEXT("%s: stage turned left to yaw %.1f"), *GetName(), Held->GetYaw());
	}
}

void UVandrelCharacterCreateWidget::HandleTurnRight()
{
	if (AVandrelCreatorStage* Held = Stage.Get())
	{
		Held->AddYaw(-15.0f);
		UE_LOG(LogVandrelUI, Log, TEXT("%s: stage turned right to yaw %.1f"), *GetName(), Held->GetYaw());
	}
}

FReply UVandrelCharacterCreateWidget::NativeOnMouseButtonDown(const FGeometry& InGeometry,
                                                              const FPointerEvent& InMouseEvent)
{
	FReply Reply = UUserWidget::NativeOnMouseButtonDown(InGeometry, InMouseEvent);
	// If the base class has handled the press, no drag may start on top of it.
	if (Reply.IsEventHandled())
	{
		return Reply;
	}
	AVandrelCreatorStage* Held = Stage.Get();
	// A drag needs the left button, a visible drag area and a body on the stage; any other press
	// goes back unhandled.
	if (InMouseEvent.GetEffectingButton() != EKeys::LeftMouseButton || StageDragArea == nullptr ||
	    !StageDragArea->IsVisible() || Held == nullptr || Held->GetBodyMesh() == nullptr)
	{
		return Reply;
	}
	const FVector2D At = InMouseEvent.GetScreenSpacePosition();
	// The cached geometry is from the last layout pass and in the same absolute space as the event
	// position, so the two compare directly. The edges count as inside.
	const FSlateRect Area = StageDragArea->GetCachedGeometry().GetLayoutBoundingRect();
	if (At.X < Area.Left || At.X > Area.Right || At.Y < Area.Top || At.Y > Area.Bottom)
	{
		return Reply;
	}
	bDragging = true;
	DragLastX = static_cast<float>(At.X);
	// With the mouse captured, moves and the release still reach this widget after the pointer
	// leaves the drag area.
	return FReply::Handled().CaptureMouse(TakeWidget());
}

FReply UVandrelCharacterCreateWidget::NativeOnMouseMove(const FGeometry& InGeometry,
                                                        const FPointerEvent& InMouseEvent)
{
	if (!bDragging)
	{
		return UUserWidget::NativeOnMouseMove(InGeometry, InMouseEvent);
	}
	AVandrelCreatorStage* Held = Stage.Get();
	// The stage can go away in the middle of a drag. The capture is then given back, as otherwise
	// this widget would go on holding the mouse.
	if (Held == nullptr)
	{
		bDragging = false;
		return FReply::Handled().ReleaseMouseCapture();
	}
	const float X = static_cast<float>(InMouseEvent.GetScreenSpacePosition().X);
	const float Moved = X - DragLastX;
	// Moved on with each event, so every step turns by the newest distance only and not by the
	// whole way since the press.
	DragLastX = X;
	// Half a unit of yaw per unit of travel: dragging 100 to the right adds -50, the same
	// direction as HandleTurnRight.
	Held->AddYaw(-0.5f * Moved);
	return FReply::Handled();
}

FReply UVandrelCharacterCreateWidget::NativeOnMouseButtonUp(const FGeometry& InGeometry,
                                                            const FPointerEvent& InMouseEvent)
{
	// Releasing another button during a drag goes to the base class and the drag carries on.
	if (!bDragging || InMouseEvent.GetEffectingButton() != EKeys::LeftMouseButton)
	{
		return UUserWidget::NativeOnMouseButtonUp(InGeometry, InMouseEvent);
	}
	bDragging = false;
	const AVandrelCreatorStage* Held = Stage.Get();
	UE_LOG(LogVandrelUI, Log, TEXT("%s: stage dragged to yaw %.1f"), *GetName(),
	       Held != nullptr ? Held->GetYaw() : 0.0f);
	return FReply::Handled().ReleaseMouseCapture();
}

// Capture can end without a button-up, for instance when the window loses focus. Were the flag
// left set, later moves would turn the stage with no button held.
void UVandrelCharacterCreateWidget::NativeOnMouseCaptureLost(const FCaptureLostEvent& CaptureLostEvent)
{
	UUserWidget::NativeOnMouseCaptureLost(CaptureLostEvent);
	bDragging = false;
}
