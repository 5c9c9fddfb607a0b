/*
 * Stages one quest situation for an unattended picture. The switch's value picks a row of a fixed
 * table; without a value the subsystem is not created, and an unknown word is logged and starts no
 * ticker. From then on a core ticker drives a one-way sequence: wait, stage, wait, settle. Staging
 * writes a level and a journal to the player state, and settling reads the person's mark back from
 * that same state through VandrelQuestMarks. Elapsed, StagedAt and bSettled carry the progress
 * between frames.
 */
#include "VandrelQuestMarkPreview.h"

#include "Blueprint/WidgetBlueprintLibrary.h"
#include "Components/CapsuleComponent.h"
#include "Components/SceneComponent.h"
#include "Engine/GameInstance.h"
#include "Engine/HitResult.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "GameFramework/PlayerController.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "UObject/ClassBuilder.h"
#include "VandrelCharacter.h"
#include "VandrelContentClient.h"
#include "VandrelMainMenuWidget.h"
#include "VandrelMapPreview.h"
#include "VandrelNpc.h"
#include "VandrelPlayerState.h"
#include "VandrelQuestDefinition.h"
#include "VandrelQuestMarks.h"
#include "VandrelUILog.h"

#include <cmath>

IMPLEMENT_VANDREL_CLASS(UVandrelQuestMarkPreview, VandrelUI) {}

namespace
{
const TCHAR* const SwitchName = TEXT("-VandrelQuestMarkPreview=");
const FName StagedQuest(TEXT("q_dezazar_arrival"));
const FName TraceTag(TEXT("VandrelQuestMarkPreview"));
constexpr double StageFromSeconds = 5.0;
constexpr double SettleAfterSeconds = 3.0;

// An absent switch leaves Word empty, so it reads the same as a switch with no value.
FString SwitchValue()
{
	FString Word;
	FParse::Value(FCommandLine::Get(), SwitchName, Word);
	return Word;
}

// The origin stands for a null actor and for one without a root component, so a caller cannot tell
// these from an actor that really is at the origin.
FVector PlaceOf(const AActor* Actor)
{
	const USceneComponent* Root = Actor != nullptr ? Actor->GetRootComponent() : nullptr;
	return Root != nullptr ? Root->GetComponentLocation() : FVector::ZeroVector;
}

AVandrelNpc* FindPerson(UWorld* World, FName NpcId)
{
	// None means nobody was asked for. Without this return it would match the first person whose
	// own id is None.
	if (NpcId.IsNone())
	{
		return nullptr;
	}
	for (TActorIterator<AVandrelNpc> It(World); It; ++It)
	{
		if (!(*It)->IsActorBeingDestroyed() && (*It)->GetNpcId() == NpcId)
		{
			return *It;
		}
	}
	return nullptr;
}

// The ground-plane direction of Delta, or (-1, 0, 0) when it has none.
FVector GroundDirection(const FVector& Delta)
{
	const FVector Flat(Delta.X, Delta.Y, 0.0);
	// A zero direction would put every candidate spot in TryStage on the person itself, so a fixed
	// one takes its place.
	return Flat.Size() < 0.0001 ? FVector(-1.0, 0.0, 0.0) : Flat.GetSafeNormal();
}

// Rotates about the vertical axis and drops Z: (1, 0, 0) turned by 90 degrees gives (0, 1, 0). A
// flat unit direction keeps its length, so the distance to the person stays the same at every
// turn.
FVector Turned(const FVector& Direction, double Degrees)
{
	const double Radians = Degrees * PI / 180.0;
	const double Cos = std::cos(Radians);
	const double Sin = std::sin(Radians);
	return FVector(Direction.X * Cos - Direction.Y * Sin, Direction.X * Sin + Direction.Y * Cos, 0.0);
}
} // namespace

namespace VandrelQuestMarkPreview
{
FVandrelQuestMarkStage ParseStage(const FString& Word)
{
	struct FRow
	{
		const TCHAR* Word;
		int32 Level;
		const TCHAR* State;
		int32 StepsDone;
		const TCHAR* Person;
		const TCHAR* SecondPerson;
		bool bOffersHandedIn;
	};
	// A null State leaves the staged quest out of the journal. The completed rows can keep
	// StepsDone at 0 because MakeJournalQuest satisfies every step of a completed quest by itself.
	static const FRow Rows[] = {
	    {TEXT("offer"), 1, nullptr, 0, TEXT("npc_harbourmaster"), nullptr, false},
	    {TEXT("progress"), 1, TEXT("active"), 1, TEXT("npc_harbourmaster"), nullptr, false},
	    {TEXT("turnin"), 1, TEXT("active"), 2, TEXT("npc_harbourmaster"), nullptr, false},
	    {TEXT("soon"), 3, TEXT("completed"), 0, TEXT("npc_tracker"), TEXT("npc_harbourmaster"), true},
	    {TEXT("deer"), 8, TEXT("completed"), 0, TEXT("npc_tracker"), TEXT("npc_harbourmaster"), false},
	};
	FVandrelQuestMarkStage Stage;
	for (const FRow& Row : Rows)
	{
		if (Word.Equals(Row.Word, ESearchCase::IgnoreCase))
		{
			Stage.bKnown = true;
			Stage.Level = Row.Level;
			Stage.QuestState = Row.State != nullptr ? FName(Row.State) : FName();
			Stage.StepsDone = Row.StepsDone;
			Stage.Person = FName(Row.Person);
			Stage.SecondPerson = Row.SecondPerson != nullptr ? FName(Row.SecondPerson) : FName();
			Stage.bOffersHandedIn = Row.bOffersHandedIn;
			break;
		}
	}
	// With no match this is still the default stage, bKnown false, which Initialize checks before
	// it starts the ticker.
	return Stage;
}

FVandrelJournalQuest MakeJournalQuest(const FVandrelQuestDefinition& Quest, FName State, int32 StepsDone)
{
	FVandrelJournalQuest Row;
	Row.CharacterQuestId = TEXT("preview-0000-4000-8000-000000000240");
	Row.QuestId = Quest.Id;
	Row.Name = Quest.Name;
	Row.MinLevel = Quest.MinLevel;
	Row.State = State;
	const bool bCompleted = State == FName(TEXT("completed"));
	for (int32 Index = 0; Index < Quest.Steps.Num(); ++Index)
	{
		const FVandrelQuestStep& From = Quest.Steps[Index];
		FVandrelJournalStep& Step = Row.Steps.AddDefaulted_GetRef();
		Step.StepNo = From.StepNo;
		Step.Kind = From.Kind;
		Step.Text = From.Text;
		Step.TargetRef = From.TargetRef;
		Step.RequiredCount = From.RequiredCount;
		// Counts by position in Steps, not by StepNo. With three steps and StepsDone 1, the first
		// stands at its RequiredCount and the other two at 0; a StepsDone above the number of
		// steps satisfies them all.
		Step.bSatisfied = bCompleted || Index < StepsDone;
		Step.Current = Step.bSatisfied ? From.RequiredCount : 0;
	}
	return Row;
}
} // namespace VandrelQuestMarkPreview

bool UVandrelQuestMarkPreview::ShouldCreateSubsystem(UObject* Outer) const
{
	// An unknown stage word passes here too, so that Initialize can run and log which words it
	// takes.
	return !SwitchValue().IsEmpty();
}

void UVandrelQuestMarkPreview::Initialize(FSubsystemCollectionBase& Collection)
{
	UGameInstanceSubsystem::Initialize(Collection);
	StageWord = SwitchValue();
	Stage = VandrelQuestMarkPreview::ParseStage(StageWord);
	if (!Stage.bKnown)
	{
		UE_LOG(LogVandrelUI, Error,
		       TEXT("quest mark preview: -VandrelQuestMarkPreview=%s names no stage. Try offer, progress, "
		            "turnin, "
		            "soon or deer."),
		       *StageWord);
		return;
	}
	UE_LOG(
	    LogVandrelUI, Warning,
	    TEXT(
	        "quest mark preview: -VandrelQuestMarkPreview=%s is a capture switch and not what a player would "
	        "see; the journal and the level are stubbed on this standalone world's player state"),
	    *StageWord);
	// A delay of 0 fires on every core tick, and returning true keeps the ticker registered, even
	// after settling, when Tick returns at once. The lambda holds a raw this, so Deinitialize has
	// to remove the ticker before the object goes away.
	TickHandle = FTSTicker::GetCoreTicker().AddTicker(TEXT("UVandrelQuestMarkPreview"), 0.0f,
	                                                  [this](float DeltaTime)
	                                                  {
		                                                  Tick(DeltaTime);
		                                                  return true;
	                                                  });
}

void UVandrelQuestMarkPreview::Deinitialize()
{
	FTSTicker::RemoveTicker(TickHandle);
	TickHandle.Reset();
	UGameInstanceSubsystem::Deinitialize();
}

UWorld* UVandrelQuestMarkPreview::GetTickableGameObjectWorld() const
{
	const UGameInstance* GameInstance = GetGameInstance();
	return GameInstance != nullptr ? GameInstance->GetWorld() : nullptr;
}

// A negative StagedAt means nothing is staged yet. Staging is tried on each frame from 5 s on; if
// it succeeds at 7.5 s, Settle runs on the first frame at 10.5 s or later.
void UVandrelQuestMarkPreview::Tick(float DeltaTime)
{
	if (!IsTickable())
	{
		return;
	}
	Elapsed += DeltaTime;
	if (StagedAt < 0.0)
	{
		if (Elapsed >= StageFromSeconds && TryStage())
		{
			// Taken from the clock at the moment of success, so a world that loads slowly still
			// gets the whole settling time.
			StagedAt = Elapsed;
		}
		return;
	}
	if (Elapsed - StagedAt >= SettleAfterSeconds)
	{
		Settle();
	}
}

// Gathers everything it needs before it changes anything, so a failed try leaves the world as it
// was and can be repeated each frame.
bool UVandrelQuestMarkPreview::TryStage()
{
	UWorld* World = GetTickableGameObjectWorld();
	APlayerController* Controller = World != nullptr ? World->GetFirstPlayerController() : nullptr;
	AVandrelCharacter* Pawn =
	    Controller != nullptr ? Cast<AVandrelCharacter>(Controller->GetPawn()) : nullptr;
	AVandrelPlayerState* State =
	    Controller != nullptr ? Controller->GetPlayerState<AVandrelPlayerState>() : nullptr;
	UGameInstance* GameInstance = GetGameInstance();
	UVandrelContentClient* Content =
	    GameInstance != nullptr ? GameInstance->GetSubsystem<UVandrelContentClient>() : nullptr;
	AVandrelNpc* Person = World != nullptr ? FindPerson(World, Stage.Person) : nullptr;
	// MarkForNpc also wants a player state and a content version above 0, so once this passes
	// Settle has what it needs to judge a mark.
	if (Pawn == nullptr || State == nullptr || Content == nullptr || Content->GetContentVersion() <= 0 ||
	    Person == nullptr)
	{
		return false;
	}

	TArray<UUserWidget*> Menus;
	// The last argument, false, also finds menus nested in other widgets, not just those added to
	// the viewport themselves.
	UWidgetBlueprintLibrary::GetAllWidgetsOfClass(World, Menus, UVandrelMainMenuWidget::StaticClass(), false);
	for (UUserWidget* Menu : Menus)
	{
		Menu->SetVisibility(ESlateVisibility::Collapsed);
	}

	// Works on a copy of the current snapshot, so whatever it holds besides Quests and Version is
	// handed back unchanged.
	FVandrelJournalSnapshot Journal = State->GetJournal();
	Journal.Quests.Reset();
	FVandrelQuestDefinition Quest;
	if (!Stage.QuestState.IsNone() && Content->FindQuest(StagedQuest, Quest))
	{
		Journal.Quests.Add(
		    VandrelQuestMarkPreview::MakeJournalQuest(Quest, Stage.QuestState, Stage.StepsDone));
	}
	if (Stage.bOffersHandedIn)
	{
		// Has to follow the staged quest's row, because the rows already in the journal are part
		// of what OffersHandedIn is given.
		Journal.Quests.Append(VandrelMapPreview::OffersHandedIn(
		    Content->GetQuests(), Journal.Quests, Stage.Level, VandrelQuestMarks::TrivialLevelGap(World)));
	}
	Journal.Version += 1;
	State->SetCharacterLevel(Stage.Level);
	State->SetJournal(Journal);

	const FVector Place = PlaceOf(Person);
	const UCapsuleComponent* Capsule = Pawn->GetCapsuleComponent();
	const double HalfHeight = Capsule != nullptr ? Capsule->GetScaledCapsuleHalfHeight() : 96.0;
	const AVandrelNpc* Second = FindPerson(World, Stage.SecondPerson);
	// With a second person the pawn goes 900 cm out on that person's side. Otherwise it goes 520
	// cm out toward the origin: a person at (1000, 0) gives direction (-1, 0, 0) and a first spot
	// at (480, 0).
	const FVector Direction = GroundDirection(Second != nullptr ? PlaceOf(Second) - Place : -Place);
	const double Distance = Second != nullptr ? 900.0 : 520.0;

	// The pawn is left out of both traces, or its own capsule could pass for ground or for a wall.
	FCollisionQueryParams Query(TraceTag, false, Pawn);
	bool bFallback = false;
	bool bClear = false;
	FVector Fallback = Place + Direction * Distance;
	FVector Standing = Fallback;
	// Sixteen turns of 22.5 degrees make one full circle. Turn 0 is the wanted direction, turn 4
	// lies 90 degrees from it, and the first spot with ground and a free line of sight wins.
	for (int32 Turn = 0; Turn < 16 && !bClear; ++Turn)
	{
		const FVector Spot = Place + Turned(Direction, 22.5 * Turn) * Distance;
		FHitResult Ground;
		// Looks for ground from 800 above the person's height to 3000 below it. A spot with none
		// is skipped, even when there is a second person.
		if (!World->LineTraceSingleByChannel(Ground, Spot + FVector(0.0, 0.0, 800.0),
		                                     Spot - FVector(0.0, 0.0, 3000.0), ECC_Visibility, Query))
		{
			continue;
		}
		// The actor's location is the capsule's centre, so it is lifted by the half height, plus 2
		// to stay clear of the floor: ground at 100 with a half height of 96 gives 198.
		const FVector Point(Spot.X, Spot.Y, Ground.ImpactPoint.Z + HalfHeight + 2.0);
		if (!bFallback)
		{
			// Remembers just the first spot with ground, the one nearest the wanted direction in
			// turning order, for when no spot has a free view.
			bFallback = true;
			Fallback = Point;
		}
		FHitResult Sight;
		FCollisionQueryParams SightQuery(TraceTag, false, Pawn);
		// The sight trace starts at the person, whose own collision would otherwise block it at
		// once.
		SightQuery.AddIgnoredActor(Person);
		if (!World->LineTraceSingleByChannel(Sight, Place + FVector(0.0, 0.0, 60.0),
		                                     Point + FVector(0.0, 0.0, 60.0), ECC_Visibility, SightQuery))
		{
			Standing = Point;
			bClear = true;
		}
		else if (Second != nullptr)
		{
			break; // the side of the second person or nowhere
		}
	}
	if (!bClear)
	{
		// Without a clear spot the pawn takes the first one that had ground. If none had, it takes
		// the unturned spot at the person's own height.
		Standing = bFallback ? Fallback : FVector(Fallback.X, Fallback.Y, Place.Z);
	}

	// No sweep, so nothing on the way stops the pawn short, and the teleport flag keeps physics
	// from reading the jump as speed.
	Pawn->SetActorLocation(Standing, false, nullptr, ETeleportType::TeleportPhysics);
	// Faces the person, then turns 18 degrees further right, so the person is not dead ahead: a
	// yaw of 30 toward the person becomes 48.
	const double Yaw = GroundDirection(Place - Standing).Rotation().Yaw + 18.0;
	Controller->SetControlRotation(FRotator(-6.0, Yaw, 0.0));
	UE_LOG(LogVandrelUI, Log,
	       TEXT("quest mark preview: stage=%s stubbed level %d and %d journal row(s); the pawn stands at %s, "
	            "%.0f cm "
	            "from %s at %s%s"),
	       *StageWord, Stage.Level, Journal.Quests.Num(), *Standing.ToString(),
	       FVector(Standing.X - Place.X, Standing.Y - Place.Y, 0.0).Size(), *Stage.Person.ToString(),
	       *Place.ToString(),
	       bClear ? TEXT("") : TEXT(" (a wall stands before the person; the plate is drawn over it)"));
	return true;
}

void UVandrelQuestMarkPreview::Settle()
{
	// Makes IsTickable false from here on, so the mark is logged once even when there is no
	// controller or the pause is refused.
	bSettled = true;
	UWorld* World = GetTickableGameObjectWorld();
	APlayerController* Controller = World != nullptr ? World->GetFirstPlayerController() : nullptr;
	const bool bPaused = Controller != nullptr && Controller->SetPause(true);
	// Judged anew from the player state rather than taken from the stage, so the log tells what
	// the stubbed level and journal really yield.
	const FVandrelQuestMarkJudgement Mark = VandrelQuestMarks::MarkForNpc(World, Stage.Person);
	UE_LOG(LogVandrelUI, Log,
	       TEXT("quest mark preview settled -- stage=%s: %s wears %s%s for %s (glyph '%s'); the world is %s"),
	       *StageWord, *Stage.Person.ToString(), *VandrelQuestMark::Word(Mark.Mark),
	       Mark.bRepeatable ? TEXT(" (blue)") : TEXT(""), *Mark.QuestId.ToString(),
	       *VandrelQuestMarks::Glyph(Mark.Mark), bPaused ? TEXT("paused") : TEXT("NOT paused"));
}
