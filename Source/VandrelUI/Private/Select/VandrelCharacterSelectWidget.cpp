/*
 * Runs the character select screen: eight row buttons, a button for a new character, the status
 * texts and a stage on which one character stands. Construction spawns the stage, binds the
 * buttons and both clients, and draws once. From then on a changed roster or a reachable catalogue
 * redraws rows and stage, and a hover changes the stage alone. A click sends OnCharacterChosen the
 * character's id, or an empty string for a new one. The roster is read from the client each time
 * and not kept here.
 */
#include "VandrelCharacterSelectWidget.h"

#include "Blueprint/WidgetLayoutLibrary.h"
#include "Components/Button.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "Misc/CommandLine.h"
#include "Misc/FileHelper.h"
#include "Misc/Parse.h"
#include "UObject/ClassBuilder.h"
#include "VandrelCharacterClient.h"
#include "VandrelCreatorStage.h"
#include "VandrelSelectRows.h"
#include "VandrelUILog.h"

// N has to be a plain digit, as it is pasted into the member names: 3 gives Row3, Row3Label,
// HandleRow3 and HandleRow3Hovered.
#define VANDREL_SELECT_ROW(N)                                                                                \
	.Property(TEXT("Row" #N), &UVandrelCharacterSelectWidget::Row##N, CPF_None)                              \
	    .Property(TEXT("Row" #N "Label"), &UVandrelCharacterSelectWidget::Row##N##Label, CPF_None)           \
	    .Function(TEXT("HandleRow" #N), &UVandrelCharacterSelectWidget::HandleRow##N)                        \
	    .Function(TEXT("HandleRow" #N "Hovered"), &UVandrelCharacterSelectWidget::HandleRow##N##Hovered)

// The class is registered by hand. Dynamic delegates find their target by function name, so a
// handler bound in NativeConstruct needs its Function entry here.
IMPLEMENT_VANDREL_CLASS(UVandrelCharacterSelectWidget, VandrelUI)
{
	Class
	    .Property(TEXT("RosterBox"), &UVandrelCharacterSelectWidget::RosterBox, CPF_None)
	        VANDREL_SELECT_ROW(0) VANDREL_SELECT_ROW(1) VANDREL_SELECT_ROW(2) VANDREL_SELECT_ROW(3)
	            VANDREL_SELECT_ROW(4) VANDREL_SELECT_ROW(5) VANDREL_SELECT_ROW(6) VANDREL_SELECT_ROW(7)
	    .Property(TEXT("NewCharacterButton"), &UVandrelCharacterSelectWidget::NewCharacterButton, CPF_None)
	    .Property(TEXT("RosterText"), &UVandrelCharacterSelectWidget::RosterText, CPF_None)
	    .Property(TEXT("StatusText"), &UVandrelCharacterSelectWidget::StatusText, CPF_None)
	    .Function(TEXT("HandleNewCharacterClicked"),
	              &UVandrelCharacterSelectWidget::HandleNewCharacterClicked)
	    .Function(TEXT("HandleCharactersChanged"), &UVandrelCharacterSelectWidget::HandleCharactersChanged)
	    .Function(TEXT("HandleCatalogueChanged"), &UVandrelCharacterSelectWidget::HandleCatalogueChanged);
}

#undef VANDREL_SELECT_ROW

namespace
{
// Anything but the Tearers' id counts as the Weavers where a side must be picked.
const TCHAR* const TearersSide = TEXT("rivarna");
const TCHAR* const RosterSwitch = TEXT("-VandrelSelectRoster=");

// Null without a game instance or without this subsystem, so callers test the result.
UVandrelCharacterClient* CharacterClientOf(const UUserWidget& Widget)
{
	return UGameInstance::GetSubsystem<UVandrelCharacterClient>(Widget.GetGameInstance());
}

UVandrelContentClient* ContentClientOf(const UUserWidget& Widget)
{
	return UGameInstance::GetSubsystem<UVandrelContentClient>(Widget.GetGameInstance());
}
} // namespace

UButton* UVandrelCharacterSelectWidget::RowButton(int32 Row) const
{
	// The rows are separate members because each is registered under its own name; this array
	// gives them an index. The result is null for a row out of range and for a button that is not
	// set.
	UButton* const Rows[RowCount] = {Row0, Row1, Row2, Row3, Row4, Row5, Row6, Row7};
	return Row >= 0 && Row < RowCount ? Rows[Row] : nullptr;
}

UTextBlock* UVandrelCharacterSelectWidget::RowLabel(int32 Row) const
{
	UTextBlock* const Labels[RowCount] = {Row0Label, Row1Label, Row2Label, Row3Label,
	                                      Row4Label, Row5Label, Row6Label, Row7Label};
	return Row >= 0 && Row < RowCount ? Labels[Row] : nullptr;
}

// Can run again for the same widget when it is put back on the screen. AddUniqueDynamic and the
// test on Stage keep a second pass from binding a handler twice or spawning a second stage.
void UVandrelCharacterSelectWidget::NativeConstruct()
{
	UUserWidget::NativeConstruct();
	using ThisClass = UVandrelCharacterSelectWidget;
	// The bindings are by function name, so each row names its own handlers.
#define VANDREL_BIND_ROW(N, Event, Handler)                                                                  \
	if (Row##N != nullptr)                                                                                   \
	{                                                                                                        \
		Row##N->Event.AddUniqueDynamic(this, &ThisClass::Handler);                                           \
	}
	VANDREL_BIND_ROW(0, OnClicked, HandleRow0)
	VANDREL_BIND_ROW(1, OnClicked, HandleRow1)
	VANDREL_BIND_ROW(2, OnClicked, HandleRow2)
	VANDREL_BIND_ROW(3, OnClicked, HandleRow3)
	VANDREL_BIND_ROW(4, OnClicked, HandleRow4)
	VANDREL_BIND_ROW(5, OnClicked, HandleRow5)
	VANDREL_BIND_ROW(6, OnClicked, HandleRow6)
	VANDREL_BIND_ROW(7, OnClicked, HandleRow7)
	if (NewCharacterButton != nullptr)
	{
		NewCharacterButton->OnClicked.AddUniqueDynamic(this, &ThisClass::HandleNewCharacterClicked);
	}
	VANDREL_BIND_ROW(0, OnHovered, HandleRow0Hovered)
	VANDREL_BIND_ROW(1, OnHovered, HandleRow1Hovered)
	VANDREL_BIND_ROW(2, OnHovered, HandleRow2Hovered)
	VANDREL_BIND_ROW(3, OnHovered, HandleRow3Hovered)
	VANDREL_BIND_ROW(4, OnHovered, HandleRow4Hovered)
	VANDREL_BIND_ROW(5, OnHovered, HandleRow5Hovered)
	VANDREL_BIND_ROW(6, OnHovered, HandleRow6Hovered)
	VANDREL_BIND_ROW(7, OnHovered, HandleRow7Hovered)
#undef VANDREL_BIND_ROW
	HoveredRow = -1;
	// Clears what an earlier showing left behind, together with the hovered row, where -1 means
	// none.
	StoodCharacterId.Empty();

	// The stage has to be there before StandSelectedCharacter runs, which returns at once without
	// one.
	if (!Stage.IsValid())
	{
		int32 Marks = 0;
		Stage = AVandrelCreatorStage::SpawnInWorld(GetWorld(), GetName(), Marks);
		if (AVandrelCreatorStage* Made = Stage.Get())
		{
			Made->LookThrough(GetOwningPlayer());
		}
	}
	if (UVandrelCharacterClient* Characters = CharacterClientOf(*this))
	{
		// Bound before the capture roster is read, so a change announced by that read reaches this
		// widget. The client is remembered for NativeDestruct to unbind.
		Characters->OnCharactersChanged.AddUniqueDynamic(this, &ThisClass::HandleCharactersChanged);
		BoundCharacterClient = Characters;
		ReadCaptureRoster();
	}
	if (UVandrelContentClient* Content = ContentClientOf(*this))
	{
		Content->OnCatalogueChanged.AddUniqueDynamic(this, &ThisClass::HandleCatalogueChanged);
		BoundContentClient = Content;
		// The row lines are worded with the callings. The catalogue is asked for only when it has
		// none yet, and its answer arrives through HandleCatalogueChanged.
		if (Content->GetCallings().IsEmpty())
		{
			Content->RefreshCatalogue();
		}
	}
	// Draws what the clients hold already, so a roster read earlier shows without waiting for an
	// event.
	RefreshRows();
	StandSelectedCharacter();
	UE_LOG(LogVandrelUI, Log, TEXT("%s: character select ready"), *GetName());
}

// Hands the character client a roster from the file named on the command line. Without the switch
// or with an empty path it does nothing; a file that cannot be read is logged and the client's
// roster is left alone.
void UVandrelCharacterSelectWidget::ReadCaptureRoster()
{
	FString Path;
	if (!FParse::Value(FCommandLine::Get(), RosterSwitch, Path) || Path.IsEmpty())
	{
		return;
	}
	FString Text;
	if (!FFileHelper::LoadFileToString(Text, *Path))
	{
		UE_LOG(LogVandrelUI, Error, TEXT("%s: -VandrelSelectRoster=%s names no readable file"), *GetName(),
		       *Path);
		return;
	}
	// The client is not tested here: NativeConstruct makes this call only once it has found one,
	// and another caller would have to do the same. The second argument is the switch and the path
	// joined again, as in "-VandrelSelectRoster=roster.json".
	CharacterClientOf(*this)->LoadRosterFile(Text, FString(RosterSwitch) + Path);
}

void UVandrelCharacterSelectWidget::NativeDestruct()
{
	if (AVandrelCreatorStage* Held = Stage.Get())
	{
		// The view is released first, so the player's camera is not left on an actor that is being
		// destroyed.
		Held->ReleaseViewTarget();
		Held->Destroy();
		UE_LOG(LogVandrelUI, Log, TEXT("%s: select stage destroyed with the screen"), *GetName());
	}
	Stage.Reset();
	StoodCharacterId.Empty();
	// Through what construction bound, never a fresh look-up: the game
	// instance may be gone already, its clients with it.
	if (UVandrelCharacterClient* Characters = BoundCharacterClient.Get())
	{
		Characters->OnCharactersChanged.RemoveDynamic(
		    this, &UVandrelCharacterSelectWidget::HandleCharactersChanged);
	}
	BoundCharacterClient.Reset();
	if (UVandrelContentClient* Content = BoundContentClient.Get())
	{
		Content->OnCatalogueChanged.RemoveDynamic(this,
		                                          &UVandrelCharacterSelectWidget::HandleCatalogueChanged);
	}
	BoundContentClient.Reset();
	UUserWidget::NativeDestruct();
}

void UVandrelCharacterSelectWidget::HoverRow(int32 Row)
{
	// A repeated hover over the same row is dropped, so the character is not stood again. No
	// unhover event is bound, so the last row pointed at keeps its place on the stage after the
	// pointer leaves.
	if (HoveredRow == Row)
	{
		return;
	}
	HoveredRow = Row;
	StandSelectedCharacter();
}

void UVandrelCharacterSelectWidget::HandleNewCharacterClicked()
{
	UE_LOG(LogVandrelUI, Log, TEXT("character select: asked for a new character"));
	OnCharacterChosen.Broadcast(FString());
}

void UVandrelCharacterSelectWidget::HandleCharactersChanged(EVandrelCharacterListState State)
{
	// The State argument is not needed: RefreshRows asks the client for its state along with the
	// roster and the limit.
	RefreshRows();
	StandSelectedCharacter();
}

void UVandrelCharacterSelectWidget::HandleCatalogueChanged(EVandrelServiceState State)
{
	// In any other state the rows and the stage keep what they show.
	if (State != EVandrelServiceState::Reachable)
	{
		return;
	}
	RefreshRows();
	StandSelectedCharacter();
}

// Redraws the roster half of the screen from the client's present state. Each widget it writes to
// is tested for null first, so one that is not set is passed over and the rest are still drawn.
void UVandrelCharacterSelectWidget::RefreshRows()
{
	const UVandrelCharacterClient* Characters = CharacterClientOf(*this);
	if (Characters == nullptr)
	{
		UE_LOG(LogVandrelUI, Error,
		       TEXT("character select: no UVandrelCharacterClient, so there is no roster to show"));
		if (StatusText != nullptr)
		{
			StatusText->SetText(NSLOCTEXT("Vandrel", "SelectNoClient",
			                              "This build cannot read your characters. See the log."));
		}
		// Every row is hidden, so no button is left to click for a roster that cannot be read.
		for (int32 Row = 0; Row < RowCount; ++Row)
		{
			if (UButton* Button = RowButton(Row))
			{
				Button->SetVisibility(ESlateVisibility::Collapsed);
			}
		}
		return;
	}
	const TArray<FVandrelCharacterSummary> Roster = Characters->GetCharacters();
	const UVandrelContentClient* Content = ContentClientOf(*this);
	// Stands in when there is no content client. It is declared outside the loop because Callings
	// may refer to it for the rest of the method.
	const TArray<FVandrelCatalogueEntry> NoCallings;
	const TArray<FVandrelCatalogueEntry>& Callings = Content != nullptr ? Content->GetCallings() : NoCallings;
	for (int32 Row = 0; Row < RowCount; ++Row)
	{
		UButton* Button = RowButton(Row);
		if (Button == nullptr)
		{
			continue;
		}
		// Visibility is set both ways on each pass, since the last roster may have been longer or
		// shorter. With 3 characters, rows 0 to 2 show and the others collapse.
		if (Row >= Roster.Num())
		{
			Button->SetVisibility(ESlateVisibility::Collapsed);
			continue;
		}
		Button->SetVisibility(ESlateVisibility::Visible);
		if (UTextBlock* Label = RowLabel(Row))
		{
			const FVandrelCharacterSummary& Entry = Roster[Row];
			Label->SetText(VandrelUI::AddChooseYourLook(VandrelUI::FormatSelectRowLine(Entry, Callings),
			                                            Entry.NeedsLookChoice()));
		}
	}
	if (Roster.Num() > RowCount)
	{
		UE_LOG(LogVandrelUI, Warning,
		       TEXT("character select: %d characters and %d rows, so %d cannot be chosen from this screen"),
		       Roster.Num(), RowCount, Roster.Num() - RowCount);
	}
	const EVandrelCharacterListState State = Characters->GetState();
	const int32 Limit = Characters->GetLimit();
	if (RosterText != nullptr)
	{
		// The count stays blank until the roster is ready, so that a limit not yet read is not
		// shown as "0 of 0 characters".
		RosterText->SetText(State == EVandrelCharacterListState::Ready
		                        ? FText::Format(NSLOCTEXT("Vandrel", "SelectRoster", "{0} of {1} characters"),
		                                        FText::AsNumber(Roster.Num()), FText::AsNumber(Limit))
		                        : FText::GetEmpty());
	}
	// An unknown limit leaves the button enabled. With a limit of 8 it is enabled at 7 characters
	// and disabled at 8.
	if (NewCharacterButton != nullptr)
	{
		// The client holds a limit of 0 before its first read and after a failed one.
		NewCharacterButton->SetIsEnabled(Limit < 1 || Roster.Num() < Limit);
	}
	if (StatusText != nullptr)
	{
		switch (State)
		{
		case EVandrelCharacterListState::Loading:
			StatusText->SetText(NSLOCTEXT("Vandrel", "SelectLoading", "Reading your characters..."));
			break;
		case EVandrelCharacterListState::Unavailable:
			StatusText->SetText(FText::Format(
			    NSLOCTEXT("Vandrel", "SelectUnavailable", "Your characters could not be read: {0}"),
			    FText::FromString(Characters->GetLastFailure())));
			break;
		case EVandrelCharacterListState::Ready:
		// A state without a case of its own is worded like Ready, so the line never keeps an
		// outdated sentence.
		default:
			StatusText->SetText(Roster.IsEmpty()
			                        ? NSLOCTEXT("Vandrel", "SelectEmpty", "There is nothing to play as yet.")
			                        : NSLOCTEXT("Vandrel", "SelectPick", "Choose who you are playing."));
			break;
		}
	}
}

// Works from the roster as it is at the click, which may differ from the one the rows were drawn
// from. A row beyond its end is logged and the rows are redrawn, and nothing is broadcast.
void UVandrelCharacterSelectWidget::ChooseRow(int32 Row)
{
	const UVandrelCharacterClient* Characters = CharacterClientOf(*this);
	if (GetGameInstance() == nullptr || Characters == nullptr)
	{
		return;
	}
	const TArray<FVandrelCharacterSummary> Roster = Characters->GetCharacters();
	if (Row < 0 || Row >= Roster.Num())
	{
		UE_LOG(LogVandrelUI, Warning,
		       TEXT("character select: row %d was clicked and the roster has %d entries"), Row, Roster.Num());
		RefreshRows();
		return;
	}
	const FVandrelCharacterSummary& Entry = Roster[Row];
	UE_LOG(LogVandrelUI, Log, TEXT("character select: chose %s (%s)"), *Entry.Name, *Entry.Id);
	// Entry refers to the local copy of the roster, so the id stays valid while listeners run,
	// even if one of them makes the client's list change.
	OnCharacterChosen.Broadcast(Entry.Id);
}

// Puts one character of the roster on the stage and turns the stage to the side of that
// character's people. It is called after each event that can change the answer: a new roster, a
// new catalogue or another hovered row.
void UVandrelCharacterSelectWidget::StandSelectedCharacter()
{
	AVandrelCreatorStage* Held = Stage.Get();
	if (Held == nullptr)
	{
		return;
	}
	const UVandrelCharacterClient* Characters = CharacterClientOf(*this);
	const TArray<FVandrelCharacterSummary> Roster =
	    Characters != nullptr ? Characters->GetCharacters() : TArray<FVandrelCharacterSummary>();
	if (Roster.IsEmpty())
	{
		Held->StandNobody();
		Held->ShowSide(false);
		// Logged only when somebody stood there before, so repeated refreshes of an empty roster
		// do not repeat the line.
		if (!StoodCharacterId.IsEmpty())
		{
			UE_LOG(LogVandrelUI, Log, TEXT("%s: the select stage stands nobody (an empty roster)"),
			       *GetName());
		}
		StoodCharacterId.Empty();
		return;
	}
	// HoveredRow may be -1 or left over from a longer roster, so the size goes in with it. The
	// result indexes Roster without a further test and must lie between 0 and Num - 1.
	const int32 Row = VandrelSelect::RowToStand(Roster.Num(), HoveredRow);
	const FVandrelCharacterSummary& Entry = Roster[Row];
	// The Weavers' side is the default: it stays when there is no content client, when the people
	// is not in the catalogue or when its faction is another one. A catalogue that arrives later
	// corrects it through HandleCatalogueChanged.
	bool bTearers = false;
	if (const UVandrelContentClient* Content = ContentClientOf(*this))
	{
		for (const FVandrelCatalogueEntry& People : Content->GetPeoples())
		{
			if (People.Id.Equals(Entry.PeopleId, ESearchCase::IgnoreCase))
			{
				bTearers = People.FactionId.Equals(TearersSide, ESearchCase::IgnoreCase);
				break;
			}
		}
	}
	Held->ShowSide(bTearers);
	EVandrelBodyLookup Lookup = EVandrelBodyLookup::NoCatalogue;
	Held->StandCharacter(Entry, Lookup);
	// Remembered so that the branch for an empty roster can tell whether somebody was standing.
	StoodCharacterId = Entry.Id;
	const UVandrelBodyComponent* Dresser = Held->GetDresser();
	// Only the first 16 characters of the plan's hash go to the log; without a dresser the text is
	// empty and is logged as "-".
	const FString Plan = Dresser != nullptr ? Dresser->GetCurrentPlan().PlanHash.Left(16) : FString();
	UE_LOG(
	    LogVandrelUI, Log,
	    TEXT("%s: the select stage stands %s (row %d of %d, people '%s', %s side) as %s, look plan %s, scale "
	         "%.3f"),
	    *GetName(), *Entry.Name, Row, Roster.Num(), *Entry.PeopleId,
	    bTearers ? TEXT("Tearers'") : TEXT("Weavers'"),
	    Dresser != nullptr ? *VandrelBody::BodySourceWords(Dresser->GetBodySource()) : TEXT("-"),
	    Plan.IsEmpty() ? TEXT("-") : *Plan, UWidgetLayoutLibrary::GetViewportScale(this));
}
