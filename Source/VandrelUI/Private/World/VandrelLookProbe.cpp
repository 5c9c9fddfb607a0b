// The look probe: read the look, stand and dress the stage (or a pawn on it),
// freeze the scene and log the worn body's fingerprint.

#include "VandrelLookProbe.h"

#include "Blueprint/UserWidget.h"
#include "Blueprint/WidgetBlueprintLibrary.h"
#include "Components/SkeletalMeshComponent.h"
#include "Containers/StringConv.h"
#include "Engine/GameInstance.h"
#include "Engine/HitResult.h"
#include "Engine/SkeletalMesh.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "GameFramework/PlayerController.h"
#include "HAL/PlatformTime.h"
#include "Misc/CommandLine.h"
#include "Misc/FileHelper.h"
#include "Misc/Parse.h"
#include "Misc/SecureHash.h"
#include "UObject/ClassBuilder.h"
#include "VandrelBodyCatalogue.h"
#include "VandrelBodyComponent.h"
#include "VandrelCharacter.h"
#include "VandrelCreatorStage.h"
#include "VandrelCreature.h"
#include "VandrelLookDocument.h"
#include "VandrelNpc.h"
#include "VandrelPlayerState.h"
#include "VandrelUILog.h"

// Takes one look from the command line to a logged fingerprint through a small state machine
// driven by the core ticker. Initialize checks the switches and the look file and enters Waiting;
// Tick then carries the probe through Dressing, Dressed and Paused to Ready, and SetState restamps
// StateSeconds at each change so that the later waits count from there. Steps report trouble
// through Fail, after which IsTickable is false and further frames do nothing. Dress and
// ReadFingerprint work on the stage that PlaceStage spawned, held only by a weak pointer, so the
// steps depend on that order.
IMPLEMENT_VANDREL_CLASS(UVandrelLookProbe, VandrelUI) {}

namespace
{
const FName GroundTraceTag(TEXT("VandrelLookProbeGround"));
// Counted from StartSeconds; the three waits below count from the last change of state.
// PinnedSeconds is not a wait but the value written into the world's clocks.
constexpr double PlaceAfterSeconds = 5.0;
constexpr double CatalogueSeconds = 60.0;
constexpr double PauseAfterSeconds = 2.0;
constexpr double FingerprintAfterSeconds = 2.0;
constexpr double PinnedSeconds = 60.0;

// The switch is passed with its dash and equals sign, so "-VandrelLookProbe=" does not match
// inside "-VandrelLookProbeSide=". An absent switch leaves Value empty, so callers cannot tell it
// from one given without a value.
FString SwitchValue(const TCHAR* Switch)
{
	FString Value;
	FParse::Value(FCommandLine::Get(), Switch, Value);
	return Value;
}

// Fixed at three decimals, so equal places print as equal text: 12.5 becomes 12.500.
FString Place(const FVector& Location)
{
	return FString::Printf(TEXT("X=%3.3f Y=%3.3f Z=%3.3f"), Location.X, Location.Y, Location.Z);
}
} // namespace

UVandrelLookProbe::~UVandrelLookProbe()
{
	// The ticker's lambda holds a bare this, so it must not outlive the object even when
	// Deinitialize did not run. After Deinitialize the handle is already empty and this does
	// nothing.
	FTSTicker::RemoveTicker(TickHandle);
}

bool UVandrelLookProbe::ShouldCreateSubsystem(UObject* Outer) const
{
	return !SwitchValue(TEXT("-VandrelLookProbe=")).IsEmpty();
}

void UVandrelLookProbe::Initialize(FSubsystemCollectionBase& Collection)
{
	UGameInstanceSubsystem::Initialize(Collection);
	// A delay of 0 runs it each frame, and returning true keeps it registered. It is added before
	// the switches are checked; if one of them fails the probe, the ticker stays but Tick returns
	// at IsTickable.
	TickHandle = FTSTicker::GetCoreTicker().AddTicker(TEXT("UVandrelLookProbe"), 0.0f,
	                                                  [this](float DeltaTime)
	                                                  {
		                                                  Tick(DeltaTime);
		                                                  return true;
	                                                  });
	const FString Path = SwitchValue(TEXT("-VandrelLookProbe="));
	const FString Side = SwitchValue(TEXT("-VandrelLookProbeSide="));
	const FString PeopleValue = SwitchValue(TEXT("-VandrelLookProbePeople="));
	People = FName(PeopleValue.IsEmpty() ? TEXT("savfolk") : *PeopleValue);
	// A missing side switch gives an empty Side and fails here too; there is no default side. Case
	// does not matter, so "Stage" passes.
	if (!Side.Equals(TEXT("stage"), ESearchCase::IgnoreCase) &&
	    !Side.Equals(TEXT("pawn"), ESearchCase::IgnoreCase))
	{
		Fail(FString::Printf(TEXT("-VandrelLookProbeSide=%s is neither stage nor pawn"), *Side));
		return;
	}
	bPawn = Side.Equals(TEXT("pawn"), ESearchCase::IgnoreCase);
	FString Text;
	if (!FFileHelper::LoadFileToString(Text, *Path))
	{
		Fail(FString::Printf(TEXT("-VandrelLookProbe=%s names no readable file"), *Path));
		return;
	}
	FString Reason;
	if (!VandrelLook::Parse(Text, Look, Reason))
	{
		Fail(FString::Printf(TEXT("-VandrelLookProbe=%s is refused: %s"), *Path, *Reason));
		return;
	}
	// Set only once the side, the file and the look have all been accepted, so the wait before
	// placing the stage does not include loading and parsing.
	StartSeconds = FPlatformTime::Seconds();
	SetState(EVandrelLookProbeState::Waiting, StartSeconds);
	UE_LOG(LogVandrelUI, Log,
	       TEXT("look probe: a capture switch, not what a player would see -- side %s, people '%s', look %s"),
	       *Side, *People.ToString(), *VandrelLook::Print(Look));
}

void UVandrelLookProbe::Deinitialize()
{
	// Removed before the base class shuts down, so no frame runs on a subsystem that is being torn
	// down.
	FTSTicker::RemoveTicker(TickHandle);
	TickHandle = FTSTicker::FDelegateHandle();
	UGameInstanceSubsystem::Deinitialize();
}

AVandrelCreatorStage* UVandrelLookProbe::GetStage() const
{
	return Stage.Get();
}

AVandrelCharacter* UVandrelLookProbe::GetProbePawn() const
{
	return ProbePawn.Get();
}

UWorld* UVandrelLookProbe::GetTickableGameObjectWorld() const
{
	const UGameInstance* GameInstance = GetGameInstance();
	return GameInstance != nullptr ? GameInstance->GetWorld() : nullptr;
}

void UVandrelLookProbe::Fail(const FString& Reason)
{
	// Writes State directly and leaves StateSeconds alone, as no wait follows a failure. Callers
	// must return after this without calling SetState, which would overwrite Failed and set the
	// probe going again.
	State = EVandrelLookProbeState::Failed;
	UE_LOG(LogVandrelUI, Error, TEXT("look probe: FAILED -- %s"), *Reason);
}

void UVandrelLookProbe::SetState(EVandrelLookProbeState NewState, double Now)
{
	State = NewState;
	StateSeconds = Now;
}

void UVandrelLookProbe::Tick(float DeltaTime)
{
	if (!IsTickable())
	{
		return;
	}
	UWorld* World = GetTickableGameObjectWorld();
	APlayerController* Controller = World != nullptr ? World->GetFirstPlayerController() : nullptr;
	// A frame without a world or a player controller is skipped, but the waits run on platform
	// time and go on meanwhile.
	if (Controller == nullptr)
	{
		return;
	}
	const double Now = FPlatformTime::Seconds();
	// Repeated in each live state, because widgets, creatures and people can appear after the
	// first pass.
	HideEverythingElse(*Controller);
	switch (State)
	{
	case EVandrelLookProbeState::Waiting:
		// PlaceStage comes last in the condition, so it spawns nothing until the pawn exists and
		// the wait is over. When it returns false the state is left alone, which keeps a Failed it
		// may just have set.
		if (Controller->GetPawn() != nullptr && Now - StartSeconds >= PlaceAfterSeconds &&
		    PlaceStage(*Controller))
		{
			SetState(EVandrelLookProbeState::Dressing, Now);
		}
		break;
	case EVandrelLookProbeState::Dressing:
		Dress(*Controller, Now);
		break;
	case EVandrelLookProbeState::Dressed:
		if (Now - StateSeconds >= PauseAfterSeconds)
		{
			Controller->SetPause(true);
			// Pinned in the same tick as the pause, so the clocks do not keep the moment at which
			// this run happened to stop.
			PinClocks(*World);
			SetState(EVandrelLookProbeState::Paused, Now);
		}
		break;
	case EVandrelLookProbeState::Paused:
		// A pause does not stop all of the world's clocks: real time and unpaused time go on, so
		// they have to be written back each tick.
		PinClocks(*World);
		if (Now - StateSeconds >= FingerprintAfterSeconds)
		{
			ReadFingerprint(*Controller);
			SetState(EVandrelLookProbeState::Ready, Now);
		}
		break;
	case EVandrelLookProbeState::Ready:
		// Ready has no way out; the scene is held still for the capture for as long as the probe
		// ticks.
		PinClocks(*World);
		break;
	default:
		break;
	}
}

void UVandrelLookProbe::HideEverythingElse(APlayerController& Controller)
{
	UWorld* World = Controller.GetWorld();
	if (World == nullptr)
	{
		return;
	}
	TArray<UUserWidget*> Widgets;
	UWidgetBlueprintLibrary::GetAllWidgetsOfClass(World, Widgets, UUserWidget::StaticClass(), true);
	for (UUserWidget* Widget : Widgets)
	{
		// This runs each frame, so widgets that are already collapsed are left untouched.
		if (Widget->GetVisibility() != ESlateVisibility::Collapsed)
		{
			Widget->SetVisibility(ESlateVisibility::Collapsed);
		}
	}
	for (TActorIterator<AVandrelCreature> It(World); It; ++It)
	{
		(*It)->SetActorHiddenInGame(true);
	}
	for (TActorIterator<AVandrelNpc> It(World); It; ++It)
	{
		(*It)->SetActorHiddenInGame(true);
	}
	// Only the pawn the controller possesses is hidden. The probe's own pawn is not possessed by
	// it and stays in view.
	if (APawn* Own = Controller.GetPawn())
	{
		Own->SetActorHiddenInGame(true);
	}
}

bool UVandrelLookProbe::PlaceStage(APlayerController& Controller)
{
	APawn* Pawn = Controller.GetPawn();
	UWorld* World = Controller.GetWorld();
	if (Pawn == nullptr || World == nullptr)
	{
		return false;
	}
	// Flattened so that the spots lie level with the pawn. Looking straight up or down leaves
	// almost no length (under 0.0001, or 1e-8 squared), and the world's X axis stands in for it.
	FVector Forward = Pawn->GetActorForwardVector();
	Forward.Z = 0.0;
	Forward = Forward.SizeSquared() < 1e-8 ? FVector(1.0, 0.0, 0.0) : Forward.GetSafeNormal();
	// Up crossed with forward gives the right-hand side: forward (1,0,0) yields (0,1,0).
	const FVector Right = FVector::CrossProduct(FVector(0.0, 0.0, 1.0), Forward);
	const FVector Here = Pawn->GetActorLocation();
	// Tried in this order, and the first with ground wins: 500 units ahead, 700 ahead and 300 to
	// either side, 900 ahead, and at last 300 ahead.
	const FVector Spots[] = {Forward * 500.0, Forward * 700.0 + Right * 300.0,
	                         Forward * 700.0 - Right * 300.0, Forward * 900.0, Forward * 300.0};
	FCollisionQueryParams Query(GroundTraceTag, true, Pawn);
	const double Yaw = Forward.Rotation().Yaw;
	for (const FVector& Offset : Spots)
	{
		const FVector Point = Here + Offset;
		FHitResult Ground;
		// Traces straight down from 800 units above the pawn to 3000 below it, so with the pawn at
		// Z 100 from 900 to -2900. The first blocking surface from above counts as ground; the
		// pawn itself is ignored.
		if (!World->LineTraceSingleByChannel(Ground, FVector(Point.X, Point.Y, Here.Z + 800.0),
		                                     FVector(Point.X, Point.Y, Here.Z - 3000.0), ECC_Visibility,
		                                     Query) ||
		    !Ground.bBlockingHit)
		{
			continue;
		}
		FActorSpawnParameters Parameters;
		Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
		AVandrelCreatorStage* Spawned =
		    World->SpawnActor<AVandrelCreatorStage>(Ground.ImpactPoint, FRotator(0.0, Yaw, 0.0), Parameters);
		if (Spawned == nullptr)
		{
			continue;
		}
		Stage = Spawned;
		UE_LOG(LogVandrelUI, Log, TEXT("look probe: the stage stands at %s facing yaw %.1f"),
		       *Place(Ground.ImpactPoint), Yaw);
		return true;
	}
	Fail(TEXT("no spot in front of the pawn had ground under it"));
	return false;
}

void UVandrelLookProbe::Dress(APlayerController& Controller, double Now)
{
	AVandrelCreatorStage* Standing = Stage.Get();
	if (Standing == nullptr)
	{
		Fail(TEXT("the stage is gone"));
		return;
	}
	// StandLook is called again each tick while the catalogue is missing. Whether to go on is
	// judged by the dresser's last lookup, while Lookup only words the failure below.
	EVandrelBodyLookup Lookup = EVandrelBodyLookup::NoCatalogue;
	Standing->StandLook(Look, People, Lookup);
	const UVandrelBodyComponent* Dresser = Standing->GetDresser();
	if (Dresser == nullptr || Dresser->GetLastLookup() == EVandrelBodyLookup::NoCatalogue)
	{
		// StateSeconds still holds the moment Dressing began, since these retries do not change
		// the state.
		if (Now - StateSeconds > CatalogueSeconds)
		{
			Fail(TEXT("the creation catalogue never arrived"));
		}
		return;
	}
	const USkeletalMeshComponent* Leader = Dresser->GetLeaderMesh();
	if (Leader == nullptr || Leader->GetSkeletalMeshAsset() == nullptr)
	{
		Fail(FString::Printf(TEXT("the stage wears nothing for people '%s' (%s)"), *People.ToString(),
		                     *VandrelBody::BodyLookupName(Lookup)));
		return;
	}
	Standing->LookThrough(&Controller);
	if (bPawn)
	{
		UWorld* World = Controller.GetWorld();
		FActorSpawnParameters Parameters;
		Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
		AVandrelPlayerState* Spawned =
		    World->SpawnActor<AVandrelPlayerState>(FVector::ZeroVector, FRotator::ZeroRotator, Parameters);
		ProbePlayerState = Spawned;
		AVandrelCharacter* Body = World->SpawnActor<AVandrelCharacter>(
		    Standing->GetActorLocation() + FVector(0.0, 0.0, 96.0), Standing->GetActorRotation(), Parameters);
		// Both pointers are stored before the null check, so whichever of the two did spawn stays
		// reachable after a failure.
		ProbePawn = Body;
		if (Spawned == nullptr || Body == nullptr)
		{
			Fail(TEXT("the pawn or its player state did not spawn"));
			return;
		}
		// Without a movement mode the body neither falls nor walks and stays where it was spawned
		// above the stage.
		if (UCharacterMovementComponent* Movement = Body->GetCharacterMovement())
		{
			Movement->SetMovementMode(MOVE_None);
		}
		// The stage's own body goes first, so that two bodies do not stand in one place. The stage
		// stays, as the controller looks through it.
		Standing->StandNobody();
		// The body is given its player state before people and look are set on it. The mesh is
		// checked straight afterwards, so the look must reach the body within these calls or the
		// probe fails.
		Body->SetPlayerState(Spawned);
		Spawned->SetPeople(People);
		Spawned->ReceiveLook(Look);
		if (Body->GetMesh() == nullptr || Body->GetMesh()->GetSkeletalMeshAsset() == nullptr)
		{
			Fail(TEXT("the pawn wears nothing"));
			return;
		}
	}
	if (USkeletalMeshComponent* Dressed = GetDressedMesh())
	{
		// A single-node instance exists only when the mesh plays one animation asset directly.
		// Setting it to position 0 at rate 0 holds its first frame, so the pose does not depend on
		// when the pause falls.
		if (Dressed->GetSingleNodeInstance() != nullptr)
		{
			Dressed->SetPosition(0.0f, false);
			Dressed->SetPlayRate(0.0f);
		}
	}
	SetState(EVandrelLookProbeState::Dressed, Now);
}

USkeletalMeshComponent* UVandrelLookProbe::GetDressedMesh() const
{
	if (bPawn)
	{
		const AVandrelCharacter* Body = ProbePawn.Get();
		return Body != nullptr ? Body->GetMesh() : nullptr;
	}
	const AVandrelCreatorStage* Standing = Stage.Get();
	const UVandrelBodyComponent* Dresser = Standing != nullptr ? Standing->GetDresser() : nullptr;
	return Dresser != nullptr ? Dresser->GetLeaderMesh() : nullptr;
}

void UVandrelLookProbe::PinClocks(UWorld& World) const
{
	// All four clocks get the same value, so whatever reads world time sees the same moment in a
	// stage run and a pawn run.
	World.TimeSeconds = PinnedSeconds;
	World.UnpausedTimeSeconds = PinnedSeconds;
	World.RealTimeSeconds = PinnedSeconds;
	World.AudioTimeSeconds = PinnedSeconds;
}

void UVandrelLookProbe::ReadFingerprint(APlayerController& Controller)
{
	const AVandrelCharacter* Body = ProbePawn.Get();
	const AVandrelCreatorStage* Standing = Stage.Get();
	const UVandrelBodyComponent* Dresser = bPawn ? (Body != nullptr ? Body->GetBody() : nullptr)
	                                             : (Standing != nullptr ? Standing->GetDresser() : nullptr);
	const FString Description = Dresser != nullptr ? Dresser->ReadFingerprint() : FString();
	// A named local, because Get points into its buffer. Length counts UTF-8 bytes, not
	// characters, which is what the hash needs.
	const FTCHARToUTF8 Utf8(*Description);
	Fingerprint = FSHA1::HashBuffer(Utf8.Get(), static_cast<uint64>(Utf8.Length())).ToLowerString();
	TArray<FString> Lines;
	// Empty lines are dropped from the log only; the hash above covers the whole description.
	Description.ParseIntoArrayLines(Lines, true);
	for (const FString& Line : Lines)
	{
		UE_LOG(LogVandrelUI, Log, TEXT("look probe: fingerprint %s"), *Line);
	}
	const USkeletalMeshComponent* Mesh = GetDressedMesh();
	const USkeletalMesh* Asset = Mesh != nullptr ? Mesh->GetSkeletalMeshAsset() : nullptr;
	const UWorld* World = Controller.GetWorld();
	// The paused value is read back from the world rather than assumed, so the line shows whether
	// the pause took hold.
	UE_LOG(LogVandrelUI, Log,
	       TEXT("look probe: ready side=%s people=%s plan=%s fingerprint=%s mesh=%s at %s paused=%d"),
	       bPawn ? TEXT("pawn") : TEXT("stage"), *People.ToString(),
	       Dresser != nullptr ? *Dresser->GetCurrentPlan().PlanHash : TEXT(""), *Fingerprint,
	       Asset != nullptr ? *Asset->GetName() : TEXT("None"),
	       Mesh != nullptr ? *Place(Mesh->GetComponentLocation()) : *Place(FVector::ZeroVector),
	       World != nullptr && World->IsPaused() ? 1 : 0);
}
