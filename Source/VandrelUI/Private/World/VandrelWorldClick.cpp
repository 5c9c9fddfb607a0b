// The world click: its judgements, the frame's two buttons, the pick under the
// point, the acts, the take-everything and the glass probe.

#include "VandrelWorldClick.h"

#include "Blueprint/WidgetLayoutLibrary.h"
#include "Components/SceneComponent.h"
#include "Components/WidgetComponent.h"
#include "Engine/Engine.h"
#include "Engine/FrameCounter.h"
#include "Engine/GameInstance.h"
#include "Engine/GameViewportClient.h"
#include "Engine/HitResult.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "EnhancedPlayerInput.h"
#include "Framework/Application/SlateApplication.h"
#include "HAL/PlatformTime.h"
#include "InputCoreTypes.h"
#include "Layout/WidgetPath.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "UObject/ClassBuilder.h"
#include "VandrelCharacter.h"
#include "VandrelCreature.h"
#include "VandrelCreaturePlates.h"
#include "VandrelGatherNode.h"
#include "VandrelLootAnswer.h"
#include "VandrelNpc.h"
#include "VandrelPlayerController.h"
#include "VandrelUILog.h"
#include "Widgets/SViewport.h"
#include "Widgets/SWindow.h"

#include <algorithm>
#include <cmath>

// Turns the mouse buttons into selections and requests to the server, once per core tick.
// TrackLeftPress and TrackRightPress follow a press from down to up, ClassifyPress tells a click
// from a turn, PickUnderPoint finds what lies under the press position, and HandleLeftClick and
// HandleRightClick act on it. A Shift right click on a body also sets Arm, which
// ConsumeTakeEverything spends once and which Tick clears after the body's open has been answered.
// The judgements take plain values and touch no members, so the rules can be followed apart from
// the input.
IMPLEMENT_VANDREL_CLASS(UVandrelWorldClick, VandrelUI)
{
	using ThisClass = UVandrelWorldClick;
	// RightClickMaxSeconds is read from the Game configuration. HandleLootAnswered has to be
	// registered by name, because dynamic delegates find their target function by its name.
	Class.ConfigFile(TEXT("Game"))
	    .Config(TEXT("RightClickMaxSeconds"), &ThisClass::RightClickMaxSeconds)
	    .Function(TEXT("HandleLootAnswered"), &ThisClass::HandleLootAnswered);
}

namespace
{
// A press asked about a body no later than this after arming still takes everything.
constexpr double TakeEverythingWindowSeconds = 5.0;
// A bare -VandrelWorldClickProbe reads the glass this many frames in.
constexpr int32 DefaultProbeFrames = 200;
const FName TraceTag(TEXT("VandrelWorldClick"));

FString NameOf(const AActor* Actor)
{
	return Actor != nullptr ? Actor->GetName() : FString(TEXT("None"));
}

// Asked at the moment of the pick, so a creature that has died since the last click is now a body
// to loot and no longer a target to swing at.
EVandrelWorldClickKind CreatureKind(const AVandrelCreature& Creature)
{
	return Creature.IsDead() ? EVandrelWorldClickKind::Body : EVandrelWorldClickKind::LivingCreature;
}

// Null while there is no engine or game viewport; IsInterfacePath then counts any point as
// interface.
TSharedPtr<SWidget> GameViewportWidget()
{
	UGameViewportClient* Viewport = GEngine != nullptr ? GEngine->GameViewport : nullptr;
	return Viewport != nullptr ? TSharedPtr<SWidget>(Viewport->GetGameViewportWidget())
	                           : TSharedPtr<SWidget>();
}

// Slate must be initialized, which both callers check first. Passing true ignores the enabled
// state, so a disabled button still counts as interface and does not let the click through to the
// world.
FWidgetPath PathUnder(const FVector2D& DesktopPoint)
{
	FSlateApplication& App = FSlateApplication::Get();
	return App.LocateWindowUnderMouse(DesktopPoint, App.GetInteractiveTopLevelWindows(), true, -1);
}

// The actor's screen rectangle and distance from Origin; false when any corner
// of its bounds does not project.
bool ScreenRectOf(const AVandrelPlayerController& Controller, const AActor& Actor, const FVector& Origin,
                  FVandrelWorldClickCandidate& Out)
{
	FVector Centre;
	FVector Half;
	Actor.GetActorBounds(false, Centre, Half, false);
	// Bounds without any size become a cube of 2 units around their centre, so the rectangle does
	// not shrink to a single point.
	if (std::fabs(Half.X) <= 0.0001 && std::fabs(Half.Y) <= 0.0001 && std::fabs(Half.Z) <= 0.0001)
	{
		Half = FVector(1.0, 1.0, 1.0);
	}
	double MinX = 0.0;
	double MinY = 0.0;
	double MaxX = 0.0;
	double MaxY = 0.0;
	for (int32 Corner = 0; Corner < 8; ++Corner)
	{
		// The three low bits of Corner choose the sign on each axis: corner 5, binary 101, is +X,
		// -Y, +Z.
		const FVector Point(Centre.X + ((Corner & 1) != 0 ? Half.X : -Half.X),
		                    Centre.Y + ((Corner & 2) != 0 ? Half.Y : -Half.Y),
		                    Centre.Z + ((Corner & 4) != 0 ? Half.Z : -Half.Z));
		FVector2D Screen;
		if (!Controller.ProjectWorldLocationToScreen(Point, Screen))
		{
			return false;
		}
		// The first corner sets all four edges. Starting from the zeros above would stretch the
		// rectangle to the screen's top left.
		MinX = Corner == 0 ? Screen.X : std::min(MinX, Screen.X);
		MinY = Corner == 0 ? Screen.Y : std::min(MinY, Screen.Y);
		MaxX = Corner == 0 ? Screen.X : std::max(MaxX, Screen.X);
		MaxY = Corner == 0 ? Screen.Y : std::max(MaxY, Screen.Y);
	}
	Out.Left = MinX;
	Out.Top = MinY;
	Out.Right = MaxX;
	Out.Bottom = MaxY;
	// Centre distance less the radius of the sphere around the box: a centre 500 away with half
	// sizes (30, 40, 0) gives 450. No point of the box is nearer than that, so a trace that meets
	// the actor's own surface inside its bounds does not rule the actor out in PickCandidate. From
	// inside the sphere it is 0.
	Out.Distance = std::max(0.0, (Centre - Origin).Size() - Half.Size());
	return true;
}
} // namespace

UVandrelWorldClick::UVandrelWorldClick() = default;

UVandrelWorldClick::~UVandrelWorldClick()
{
	// The ticker holds a bare this; this removal covers destruction without a preceding
	// Deinitialize.
	FTSTicker::RemoveTicker(TickHandle);
}

// ---- Judgements ------------------------------------------------------------------

EVandrelPressVerdict UVandrelWorldClick::ClassifyPress(double HeldSeconds, double MovedPixels,
                                                       double ThresholdPixels, double LimitSeconds,
                                                       bool bBegunOverInterface)
{
	// Where the press began outweighs its time and movement, so even a long drag that started on a
	// widget stays the interface's.
	if (bBegunOverInterface)
	{
		return EVandrelPressVerdict::Interface;
	}
	// Written so that a NaN anywhere is a turn, never a click.
	const bool bClick = ThresholdPixels > 0.0 && LimitSeconds > 0.0 && MovedPixels < ThresholdPixels &&
	                    HeldSeconds <= LimitSeconds;
	// The movement limit is exclusive and the time limit inclusive. With 5 px and 0.5 s, a press
	// of 4.9 px held for 0.5 s is a click, and one of exactly 5 px is a turn. A threshold of 0, as
	// DragThreshold gives without Slate, makes each world press a turn.
	return bClick ? EVandrelPressVerdict::Click : EVandrelPressVerdict::Turn;
}

EVandrelLeftClickOutcome UVandrelWorldClick::LeftClickOutcome(EVandrelWorldClickKind Kind,
                                                              bool bClickOnNothingClears)
{
	switch (Kind)
	{
	case EVandrelWorldClickKind::Person:
	case EVandrelWorldClickKind::Body:
	case EVandrelWorldClickKind::LivingCreature:
	case EVandrelWorldClickKind::Player:
		return EVandrelLeftClickOutcome::Select;
	case EVandrelWorldClickKind::Nothing:
		return bClickOnNothingClears ? EVandrelLeftClickOutcome::Clear : EVandrelLeftClickOutcome::Keep;
	// A reed bed lands here: it cannot be selected, but it is not nothing either, so clicking it
	// leaves the selection alone even when clicks on nothing clear it.
	default:
		return EVandrelLeftClickOutcome::Keep;
	}
}

EVandrelWorldClickAct UVandrelWorldClick::ActForKind(EVandrelWorldClickKind Kind)
{
	switch (Kind)
	{
	case EVandrelWorldClickKind::Person:
		return EVandrelWorldClickAct::Talk;
	case EVandrelWorldClickKind::Body:
		return EVandrelWorldClickAct::Loot;
	case EVandrelWorldClickKind::LivingCreature:
		return EVandrelWorldClickAct::Swing;
	case EVandrelWorldClickKind::ReedBed:
		return EVandrelWorldClickAct::Gather;
	// Players land here along with nothing: a right click selects a player but asks the server for
	// no act.
	default:
		return EVandrelWorldClickAct::None;
	}
}

bool UVandrelWorldClick::RightClickSelects(EVandrelWorldClickKind Kind)
{
	// The same four kinds that LeftClickOutcome selects; a new selectable kind has to be added in
	// both places.
	return Kind == EVandrelWorldClickKind::Person || Kind == EVandrelWorldClickKind::Body ||
	       Kind == EVandrelWorldClickKind::LivingCreature || Kind == EVandrelWorldClickKind::Player;
}

int32 UVandrelWorldClick::PickCandidate(const TArray<FVandrelWorldClickCandidate>& Candidates, double X,
                                        double Y, bool bTraceBlocked, double BlockDistance)
{
	// The nearest candidate whose rectangle holds the point wins, edges included, and -1 means
	// none. With a trace that stopped at 400, a candidate at 450 is behind the obstacle and drops
	// out while one at 380 stays. Without a hit, BlockDistance is not looked at.
	int32 Picked = -1;
	for (int32 Index = 0; Index < Candidates.Num(); ++Index)
	{
		const FVandrelWorldClickCandidate& Candidate = Candidates[Index];
		const bool bQualifies = Candidate.Kind != EVandrelWorldClickKind::Nothing && Candidate.Left <= X &&
		                        X <= Candidate.Right && Candidate.Top <= Y && Y <= Candidate.Bottom &&
		                        (!bTraceBlocked || Candidate.Distance <= BlockDistance);
		// Strictly nearer, so on equal distances the candidate offered first keeps its place.
		if (bQualifies && (Picked < 0 || Candidate.Distance < Candidates[Picked].Distance))
		{
			Picked = Index;
		}
	}
	return Picked;
}

FVandrelTakeEverythingArm UVandrelWorldClick::MakeArm(EVandrelWorldClickAct Act, bool bShift, AActor* Actor,
                                                      double NowSeconds)
{
	// Starts out unarmed and is filled only for a Shift loot click with an actor. Assigning the
	// result therefore disarms after any other click.
	FVandrelTakeEverythingArm Made;
	if (Act == EVandrelWorldClickAct::Loot && bShift && Actor != nullptr)
	{
		Made.Corpse = Actor;
		Made.ArmedSeconds = NowSeconds;
	}
	return Made;
}

bool UVandrelWorldClick::ConsumeArm(FVandrelTakeEverythingArm& Arm, const AActor* Corpse, double NowSeconds,
                                    double WindowSeconds)
{
	// A question about a different body leaves the arm in place for the one that was clicked.
	if (Corpse == nullptr || !Arm.IsArmed() || Arm.Corpse.Get() != Corpse)
	{
		return false;
	}
	const double ArmedSeconds = Arm.ArmedSeconds;
	// Spent before the time is judged, so a late question uses it up as well. Armed at 100 s with
	// a window of 5 s, a question at 105 s gets true; one at 106 s gets false, and the arm is
	// gone.
	Arm = FVandrelTakeEverythingArm();
	return WindowSeconds >= NowSeconds - ArmedSeconds;
}

bool UVandrelWorldClick::IsInterfacePath(const FWidgetPath& Path, const TSharedPtr<SWidget>& ViewportWidget)
{
	// When it cannot be told what lies under the point, it counts as interface, so an uncertain
	// press sends nothing to the world.
	if (!Path.IsValid() || !ViewportWidget.IsValid())
	{
		return true;
	}
	// Only the viewport widget itself as the innermost widget means the world. Anything laid over
	// it, or in another window, ends the path in a different widget.
	return &Path.GetLastWidget().Get() != ViewportWidget.Get();
}

FString UVandrelWorldClick::DescribeKind(EVandrelWorldClickKind Kind)
{
	switch (Kind)
	{
	case EVandrelWorldClickKind::Person:
		return TEXT("a person");
	case EVandrelWorldClickKind::Body:
		return TEXT("a body");
	case EVandrelWorldClickKind::LivingCreature:
		return TEXT("a living creature");
	case EVandrelWorldClickKind::ReedBed:
		return TEXT("a reed bed");
	case EVandrelWorldClickKind::Player:
		return TEXT("a player");
	default:
		return TEXT("nothing");
	}
}

FString UVandrelWorldClick::DescribeVerdict(EVandrelPressVerdict Verdict)
{
	switch (Verdict)
	{
	case EVandrelPressVerdict::Click:
		return TEXT("a click");
	case EVandrelPressVerdict::Turn:
		return TEXT("a turn");
	default:
		return TEXT("the interface's; nothing sent to the world");
	}
}

FString UVandrelWorldClick::DescribeOutcome(EVandrelLeftClickOutcome Outcome)
{
	switch (Outcome)
	{
	case EVandrelLeftClickOutcome::Select:
		return TEXT("select");
	case EVandrelLeftClickOutcome::Clear:
		return TEXT("clear");
	default:
		return TEXT("keep");
	}
}

// ---- Lifecycle ---------------------------------------------------------------------

bool UVandrelWorldClick::ShouldCreateSubsystem(UObject* Outer) const
{
	return true;
}

void UVandrelWorldClick::Initialize(FSubsystemCollectionBase& Collection)
{
	UGameInstanceSubsystem::Initialize(Collection);
	bInitialized = true;
	const TCHAR* CommandLine = FCommandLine::Get();
	int32 ProbeFrames = 0;
	// The bare switch takes the default count; otherwise the form with an equals sign supplies its
	// own number.
	if (FParse::Param(CommandLine, TEXT("VandrelWorldClickProbe")))
	{
		bProbe = true;
		ProbeFrames = DefaultProbeFrames;
	}
	else if (FParse::Value(CommandLine, TEXT("-VandrelWorldClickProbe="), ProbeFrames))
	{
		bProbe = true;
	}
	FString ProbeWords;
	if (bProbe)
	{
		// Raised to at least 1 before the unsigned cast, where a negative number would wrap to an
		// enormous one. At frame 1000 a count of 200 gives frame 1200.
		ProbeFrame = GFrameCounter + static_cast<uint64>(std::max(ProbeFrames, 1));
		ProbeWords = FString::Printf(TEXT("; the probe reads the glass in %d frames"), ProbeFrames);
	}
	// Runs each frame until its handle is removed, as the lambda returns true.
	TickHandle = FTSTicker::GetCoreTicker().AddTicker(TEXT("UVandrelWorldClick"), 0.0f,
	                                                  [this](float DeltaTime)
	                                                  {
		                                                  Tick(DeltaTime);
		                                                  return true;
	                                                  });
	UE_LOG(LogVandrelUI, Log,
	       TEXT("world click: ready; a right press is a click under the drag threshold and %.2f s%s"),
	       RightClickMaxSeconds, *ProbeWords);
}

void UVandrelWorldClick::Deinitialize()
{
	// Cleared first, since Tick does nothing without it.
	bInitialized = false;
	FTSTicker::RemoveTicker(TickHandle);
	TickHandle = FTSTicker::FDelegateHandle();
	Arm = FVandrelTakeEverythingArm();
	if (AVandrelPlayerController* Bound = BoundController.Get())
	{
		// The controller can outlive this subsystem, so its delegate must let go of it here.
		Bound->OnLootAnswered.RemoveDynamic(this, &UVandrelWorldClick::HandleLootAnswered);
	}
	BoundController = nullptr;
	UGameInstanceSubsystem::Deinitialize();
}

void UVandrelWorldClick::BindController(AVandrelPlayerController* Controller)
{
	// Called each frame with a controller that is not null; the usual case is the one already
	// bound and ends here.
	if (BoundController.Get() == Controller)
	{
		return;
	}
	if (AVandrelPlayerController* Previous = BoundController.Get())
	{
		// When the local controller is replaced, the old one is unbound first, so that loot
		// answers come from one controller only.
		Previous->OnLootAnswered.RemoveDynamic(this, &UVandrelWorldClick::HandleLootAnswered);
	}
	Controller->OnLootAnswered.AddUniqueDynamic(this, &UVandrelWorldClick::HandleLootAnswered);
	BoundController = Controller;
}

// ---- The frame -------------------------------------------------------------------------

void UVandrelWorldClick::Tick(float DeltaTime)
{
	if (!bInitialized)
	{
		return;
	}
	UGameInstance* GameInstance = GetGameInstance();
	UWorld* World = GameInstance != nullptr ? GameInstance->GetWorld() : nullptr;
	// A missing world counts as not paused; the frame then ends further down, if there is no
	// controller.
	const bool bPaused = World != nullptr && World->IsPaused();
	const bool bProbeDue = bProbe && !bProbeDone;
	// A paused world stops the whole frame once the probe (if any) has run.
	if (bPaused && !bProbeDue)
	{
		return;
	}
	// HandleLootAnswered only raises this flag, and the arm is cleared on a later tick. A listener
	// that calls ConsumeTakeEverything during the same answer thus still finds it, whatever order
	// the listeners run in. It comes before the buttons are read, so an arm set by this frame's
	// click is not lost to an older answer.
	if (bOpenAnswered)
	{
		bOpenAnswered = false;
		if (Arm.IsArmed())
		{
			UE_LOG(LogVandrelUI, Log,
			       TEXT("world click: the open's answer is in; the Shift click's take-everything is spent"));
		}
		Arm = FVandrelTakeEverythingArm();
	}
	// A paused world does not hold the probe back. The comparison is not for equality, so it still
	// runs if the exact frame was missed.
	if (bProbeDue && GFrameCounter >= ProbeFrame)
	{
		ReadGlass();
	}
	if (bPaused)
	{
		return;
	}
	AVandrelPlayerController* Controller =
	    GameInstance != nullptr
	        ? Cast<AVandrelPlayerController>(GameInstance->GetFirstLocalPlayerController())
	        : nullptr;
	// The controller's input is read directly below, so all three must hold. A right press under
	// way is dropped, so that a release seen later is not judged from its old start.
	if (Controller == nullptr || !Controller->IsLocalController() || Controller->PlayerInput == nullptr)
	{
		Right.bActive = false;
		return;
	}
	BindController(Controller);
	// One reading for both buttons, so they are timed on the same clock value.
	const double Now = FPlatformTime::Seconds();
	TrackLeftPress(*Controller, Now);
	TrackRightPress(*Controller, Now);
}

double UVandrelWorldClick::DragThreshold()
{
	return FSlateApplication::IsInitialized() ? FSlateApplication::Get().GetDragTriggerDistance() : 0.0;
}

bool UVandrelWorldClick::IsOverInterface(FString& OutOverWhat)
{
	const TSharedPtr<SWidget> ViewportWidget = GameViewportWidget();
	// Checked before Slate is asked for anything, because FSlateApplication::Get needs an
	// initialized application. Without it the press counts as begun over the interface.
	if (!FSlateApplication::IsInitialized() || GEngine == nullptr || GEngine->GameViewport == nullptr)
	{
		OutOverWhat = TEXT("no Slate or no game viewport");
		return true;
	}
	const FWidgetPath Path = PathUnder(FSlateApplication::Get().GetCursorPos());
	// The widget's type serves the log only; the decision is made from the path.
	OutOverWhat = Path.IsValid() ? Path.GetLastWidget()->GetTypeAsString() : FString(TEXT("nothing"));
	return IsInterfacePath(Path, ViewportWidget);
}

void UVandrelWorldClick::TrackLeftPress(AVandrelPlayerController& Controller, double NowSeconds)
{
	float X = 0.0f;
	float Y = 0.0f;
	const bool bRead = Controller.GetMousePosition(X, Y);
	const FVector2D Position(X, Y);
	if (Controller.WasInputKeyJustPressed(EKeys::LeftMouseButton))
	{
		Left.PressSeconds = NowSeconds;
		// Without a cursor position the press is not followed at all, as both its movement and its
		// target depend on one.
		Left.bActive = bRead;
		Left.PressPosition = Position;
		Left.LastPosition = Position;
		Left.MovedPixels = 0.0;
		// Judged once, where the press begins; sliding onto or off a widget afterwards does not
		// change it.
		Left.bOverInterface = IsOverInterface(Left.OverWhat);
	}
	else if (Left.bActive && bRead)
	{
		// Adds up the path, not the distance from the start: 10 px right and 10 px back make 20,
		// so a drag that returns to its start is still a drag.
		Left.MovedPixels += (Position - Left.LastPosition).Size();
		Left.LastPosition = Position;
	}
	// A quick click in a slow frame is pressed and let go in the same frame.
	if (!Left.bActive || !Controller.WasInputKeyJustReleased(EKeys::LeftMouseButton))
	{
		return;
	}
	Left.bActive = false;
	const double Threshold = DragThreshold();
	const double Held = NowSeconds - Left.PressSeconds;
	// Handled here for its own log line, which is why ClassifyPress is passed false below. The
	// time limit is the one the right button uses.
	if (Left.bOverInterface)
	{
		UE_LOG(LogVandrelUI, Verbose,
		       TEXT("world click: a left press begun over the interface (%s); nothing selected"),
		       *Left.OverWhat);
	}
	else if (ClassifyPress(Held, Left.MovedPixels, Threshold, RightClickMaxSeconds, false) ==
	         EVandrelPressVerdict::Click)
	{
		if (Controller.IsInCursorMode())
		{
			// The pick uses the point where the press began, not where it was let go.
			HandleLeftClick(Controller, Left.PressPosition);
		}
	}
	else
	{
		UE_LOG(LogVandrelUI, Verbose,
		       TEXT("world click: a left press moved %.1f px (threshold %.1f); a drag selects nothing"),
		       Left.MovedPixels, Threshold);
	}
}

void UVandrelWorldClick::TrackRightPress(AVandrelPlayerController& Controller, double NowSeconds)
{
	if (Controller.WasInputKeyJustPressed(EKeys::RightMouseButton))
	{
		Right.PressSeconds = NowSeconds;
		// Starts even without a cursor position, since movement is measured from the device;
		// bPositionRead is looked at only when a point is needed.
		Right.bActive = true;
		Right.MovedPixels = 0.0;
		float X = 0.0f;
		float Y = 0.0f;
		Right.bPositionRead = Controller.GetMousePosition(X, Y);
		Right.PressPosition = FVector2D(X, Y);
		// Read at the press, so letting go of Shift before the button still makes it a Shift
		// click.
		Right.bShift =
		    Controller.IsInputKeyDown(EKeys::LeftShift) || Controller.IsInputKeyDown(EKeys::RightShift);
		Right.bOverInterface = IsOverInterface(Right.OverWhat);
	}
	else if (Right.bActive)
	{
		// The cursor may stand still while the button turns the camera, so the
		// movement is the device's own, not the cursor's.
		const UEnhancedPlayerInput& Input = *Controller.PlayerInput;
		// The two axes are added without their signs, so 3 across and 4 down in one frame count as
		// 7, not 5. Opposite movements do not cancel out.
		Right.MovedPixels +=
		    std::fabs(Input.GetKeyValue(EKeys::MouseY)) + std::fabs(Input.GetKeyValue(EKeys::MouseX));
	}
	if (!Right.bActive || !Controller.WasInputKeyJustReleased(EKeys::RightMouseButton))
	{
		return;
	}
	Right.bActive = false;
	const double Held = NowSeconds - Right.PressSeconds;
	const double Threshold = DragThreshold();
	const EVandrelPressVerdict Verdict =
	    ClassifyPress(Held, Right.MovedPixels, Threshold, RightClickMaxSeconds, Right.bOverInterface);
	UE_LOG(LogVandrelUI, Verbose,
	       TEXT("world click: right press held %.2f s, moved %.1f px (threshold %.1f), begun over %s: %s"),
	       Held, Right.MovedPixels, Threshold, *Right.OverWhat, *DescribeVerdict(Verdict));
	if (Verdict == EVandrelPressVerdict::Interface)
	{
		UE_LOG(LogVandrelUI, Log,
		       TEXT("world click: a right press begun over the interface (%s); nothing sent"),
		       *Right.OverWhat);
		return;
	}
	// A turn belongs to the camera, and a click without a known position has no point to pick at.
	if (Verdict == EVandrelPressVerdict::Turn || !Right.bPositionRead)
	{
		return;
	}
	if (!Controller.IsInCursorMode())
	{
		UE_LOG(LogVandrelUI, Verbose,
		       TEXT("world click: a click while the world does not have the input; nothing sent"));
		return;
	}
	HandleRightClick(Controller, Right.PressPosition, Right.bShift);
}

// ---- The pick ------------------------------------------------------------------------------

EVandrelWorldClickKind UVandrelWorldClick::PickUnderPoint(AVandrelPlayerController& Controller,
                                                          const FVector2D& Point, AActor*& OutActor,
                                                          FString& OutDetail) const
{
	// Cleared first, so that each return of Nothing leaves the caller with a null actor.
	OutActor = nullptr;
	UWorld* World = Controller.GetWorld();
	FVector Origin;
	FVector Direction;
	if (World == nullptr || !Controller.DeprojectScreenPositionToWorld(
	                            static_cast<float>(Point.X), static_cast<float>(Point.Y), Origin, Direction))
	{
		OutDetail = TEXT(" -- the point does not reach the world");
		return EVandrelWorldClickKind::Nothing;
	}
	APawn* Own = Controller.GetPawn();
	// Traces against simple collision and skips the player's own pawn, which could otherwise stand
	// between the camera and the target.
	FCollisionQueryParams Params(TraceTag, false, Own);
	FHitResult Hit;
	const bool bBlocked = World->LineTraceSingleByChannel(
	    Hit, Origin, Origin + Direction * static_cast<double>(Controller.HitResultTraceDistance),
	    ECC_Visibility, Params);
	// Measured from Origin, like the candidates' distances, so the two can be compared.
	const double BlockDistance = bBlocked ? static_cast<double>(Hit.Distance) : 0.0;

	// The two arrays run in step: the index PickCandidate returns is used for both, so an entry
	// has to go into both or neither.
	TArray<FVandrelWorldClickCandidate> Candidates;
	TArray<AActor*> Actors;
	const auto Offer = [&](AActor* Actor, EVandrelWorldClickKind Kind)
	{
		FVandrelWorldClickCandidate Candidate;
		Candidate.Kind = Kind;
		// An actor of which some corner does not project, for instance behind the camera, is not
		// offered.
		if (ScreenRectOf(Controller, *Actor, Origin, Candidate))
		{
			Candidates.Add(Candidate);
			Actors.Add(Actor);
		}
	};
	for (TActorIterator<AVandrelNpc> It(World); It; ++It)
	{
		Offer(*It, EVandrelWorldClickKind::Person);
	}
	for (TActorIterator<AVandrelCreature> It(World); It; ++It)
	{
		Offer(*It, CreatureKind(**It));
	}
	for (TActorIterator<AVandrelGatherNode> It(World); It; ++It)
	{
		Offer(*It, EVandrelWorldClickKind::ReedBed);
	}
	for (TActorIterator<AVandrelCharacter> It(World); It; ++It)
	{
		// The player's own character cannot be picked.
		if (*It != Own)
		{
			Offer(*It, EVandrelWorldClickKind::Player);
		}
	}
	// A creature can be hit on its plate as well as on its body.
	const UGameInstance* GameInstance = GetGameInstance();
	const UVandrelCreaturePlates* Plates =
	    GameInstance != nullptr ? GameInstance->GetSubsystem<UVandrelCreaturePlates>() : nullptr;
	if (Plates != nullptr)
	{
		// Draw size, pivot offset and rise are in widget units; this turns them into viewport
		// pixels, the units of Point and Screen.
		const double Scale = UWidgetLayoutLibrary::GetViewportScale(&Controller);
		for (const auto& [WeakCreature, WeakComponent] : Plates->Plates)
		{
			AVandrelCreature* Creature = WeakCreature.Get();
			const UWidgetComponent* Component = WeakComponent.Get();
			// The map holds weak pointers, so either side can be gone. A hidden plate takes no
			// clicks.
			if (Creature == nullptr || Component == nullptr || !Component->IsVisible())
			{
				continue;
			}
			FVector2D Screen;
			if (!Controller.ProjectWorldLocationToScreen(Component->GetComponentLocation(), Screen))
			{
				continue;
			}
			const FVector2D Size = Component->GetCurrentDrawSize();
			const FVector2D Pivot = Component->GetPivot();
			FVandrelWorldClickCandidate Candidate;
			Candidate.Kind = CreatureKind(*Creature);
			// The pivot says which part of the plate sits on the projected point. With Screen.X
			// 800, width 200, pivot 0.5 and scale 1.5, Left is 650 and Right is 950.
			Candidate.Left = Screen.X - Scale * Size.X * Pivot.X;
			// Where the plate is drawn: stood apart from another, it has risen.
			Candidate.Top =
			    Screen.Y - Scale * (Size.Y * Pivot.Y + UVandrelCreaturePlates::RiseOf(*Component));
			Candidate.Right = Candidate.Left + Scale * Size.X;
			Candidate.Bottom = Candidate.Top + Scale * Size.Y;
			const USceneComponent* Root = Creature->GetRootComponent();
			// The plate counts as being as far off as its creature's root, so an obstacle nearer
			// than that covers the plate along with the body.
			Candidate.Distance =
			    ((Root != nullptr ? Root->GetComponentLocation() : FVector::ZeroVector) - Origin).Size();
			Candidates.Add(Candidate);
			Actors.Add(Creature);
		}
	}

	const int32 Picked = PickCandidate(Candidates, Point.X, Point.Y, bBlocked, BlockDistance);
	// Begins with a space because the handlers append it directly to the closing bracket in their
	// log lines.
	OutDetail = FString::Printf(TEXT(" of %d candidate(s)%s"), Candidates.Num(),
	                            bBlocked ? *FString::Printf(TEXT(", the trace met %s at %.0f uu"),
	                                                        *NameOf(Hit.GetActor()), BlockDistance)
	                                     : TEXT(""));
	if (Picked < 0)
	{
		return EVandrelWorldClickKind::Nothing;
	}
	OutActor = Actors[Picked];
	return Candidates[Picked].Kind;
}

// ---- The acts ---------------------------------------------------------------------------------

void UVandrelWorldClick::HandleLeftClick(AVandrelPlayerController& Controller, const FVector2D& Point)
{
	AActor* Actor = nullptr;
	FString Detail;
	const EVandrelWorldClickKind Kind = PickUnderPoint(Controller, Point, Actor, Detail);
	const EVandrelLeftClickOutcome Outcome = LeftClickOutcome(Kind, Controller.bClickOnNothingClears);
	UE_LOG(LogVandrelUI, Log, TEXT("world click: left at (%.0f, %.0f) px on %s (%s)%s -> %s"), Point.X,
	       Point.Y, *DescribeKind(Kind), *NameOf(Actor), *Detail, *DescribeOutcome(Outcome));
	// Keep matches neither branch and leaves the selection as it was.
	if (Outcome == EVandrelLeftClickOutcome::Select)
	{
		Controller.SelectPawn(Cast<APawn>(Actor), EVandrelSelectSource::Click);
	}
	else if (Outcome == EVandrelLeftClickOutcome::Clear)
	{
		Controller.ClearSelection();
	}
}

void UVandrelWorldClick::HandleRightClick(AVandrelPlayerController& Controller, const FVector2D& Point,
                                          bool bShift)
{
	AActor* Actor = nullptr;
	FString Detail;
	const EVandrelWorldClickKind Kind = PickUnderPoint(Controller, Point, Actor, Detail);
	const EVandrelWorldClickAct Act = ActForKind(Kind);
	UE_LOG(LogVandrelUI, Log, TEXT("world click at (%.0f, %.0f) px on %s (%s)%s%s"), Point.X, Point.Y,
	       *DescribeKind(Kind), *NameOf(Actor), *Detail, bShift ? TEXT(", Shift held") : TEXT(""));
	// Selecting comes before the act, because the swing below goes ahead only if the controller
	// now holds this actor as its selection.
	if (RightClickSelects(Kind))
	{
		Controller.SelectPawn(Cast<APawn>(Actor), EVandrelSelectSource::RightClick);
	}
	// The arm has to be set before the loot request goes out: on a host a server call can run at
	// once, and its answer must already find the arm.
	NoteRightClick(Act, bShift, Actor, FPlatformTime::Seconds());
	switch (Act)
	{
	case EVandrelWorldClickAct::Talk:
		if (const AVandrelNpc* Person = Cast<AVandrelNpc>(Actor))
		{
			Controller.ServerRequestTalk(Person->GetNpcId());
		}
		break;
	case EVandrelWorldClickAct::Loot:
		if (AVandrelCreature* Corpse = Cast<AVandrelCreature>(Actor))
		{
			Controller.ServerRequestLoot(Corpse);
		}
		break;
	case EVandrelWorldClickAct::Gather:
		if (AVandrelGatherNode* Node = Cast<AVandrelGatherNode>(Actor))
		{
			Controller.ServerRequestGather(Node);
		}
		break;
	case EVandrelWorldClickAct::Swing:
		// The swing goes to the selection; when the controller refused the
		// clicked creature, the selection is still someone nobody clicked.
		if (Actor != nullptr && Controller.GetSelectedPawn() == Actor)
		{
			Controller.RequestAttackOnSelection();
		}
		else
		{
			UE_LOG(LogVandrelUI, Log, TEXT("world click: %s could not be selected; no swing"),
			       *NameOf(Actor));
		}
		break;
	default:
		break;
	}
}

void UVandrelWorldClick::NoteRightClick(EVandrelWorldClickAct Act, bool bShift, AActor* Actor,
                                        double NowSeconds)
{
	// Each right click that reaches the pick replaces the arm, even one on nothing. Remembering
	// the old state serves the log line only.
	const bool bWasArmed = Arm.IsArmed();
	Arm = MakeArm(Act, bShift, Actor, NowSeconds);
	// An answer noted for the earlier arm must not make Tick clear the new one.
	bOpenAnswered = false;
	if (bWasArmed && !Arm.IsArmed())
	{
		UE_LOG(LogVandrelUI, Log,
		       TEXT("world click: a later click disarms the Shift click's take-everything"));
	}
}

// ---- The take-everything -----------------------------------------------------------------------

void UVandrelWorldClick::HandleLootAnswered(const FVandrelLootAnswer& Answer)
{
	// Only the answer to opening the armed body counts; other loot acts and other bodies leave the
	// arm waiting.
	if (Answer.Act == EVandrelLootAct::Open && Arm.IsArmed() && Answer.Corpse != nullptr &&
	    Arm.Corpse.Get() == Answer.Corpse)
	{
		bOpenAnswered = true;
	}
}

bool UVandrelWorldClick::ConsumeTakeEverything(AActor* Corpse)
{
	return ConsumeArm(Arm, Corpse, FPlatformTime::Seconds(), TakeEverythingWindowSeconds);
}

bool UVandrelWorldClick::ConsumeTakeEverything(AVandrelPlayerController* Controller, AActor* Corpse)
{
	// Finds the subsystem through the controller's world and game instance. If any link is missing
	// the answer is false, the same as when nothing is armed.
	UWorld* World = Controller != nullptr ? Controller->GetWorld() : nullptr;
	UGameInstance* GameInstance = World != nullptr ? World->GetGameInstance() : nullptr;
	UVandrelWorldClick* Click =
	    GameInstance != nullptr ? GameInstance->GetSubsystem<UVandrelWorldClick>() : nullptr;
	return Click != nullptr && Click->ConsumeTakeEverything(Corpse);
}

// ---- The glass probe ---------------------------------------------------------------------------

void UVandrelWorldClick::ReadGlass()
{
	// Set before anything can return, so the probe runs once even if there is nothing to read.
	bProbeDone = true;
	UGameViewportClient* Viewport = GEngine != nullptr ? GEngine->GameViewport : nullptr;
	const TSharedPtr<SWidget> ViewportWidget = GameViewportWidget();
	if (Viewport == nullptr || !ViewportWidget.IsValid() || !FSlateApplication::IsInitialized())
	{
		UE_LOG(LogVandrelUI, Log, TEXT("world click probe: no Slate or no game viewport; nothing read"));
		return;
	}
	// The geometry from the last layout, in absolute desktop coordinates, which is what PathUnder
	// expects.
	const FGeometry& Geometry = ViewportWidget->GetCachedGeometry();
	const FVector2D TopLeft = Geometry.GetAbsolutePosition();
	const FVector2D Size = Geometry.GetAbsoluteSize();
	constexpr int32 Columns = 16;
	constexpr int32 Rows = 9;
	int32 OverWorld = 0;
	int32 OverInterface = 0;
	TArray<FString> Names;
	TArray<int32> Counts;
	FString Picture;
	for (int32 Row = 0; Row < Rows; ++Row)
	{
		Picture += TEXT(" ");
		for (int32 Column = 0; Column < Columns; ++Column)
		{
			// Samples the middle of each cell, away from the glass's edges: over a width of 1600,
			// column 0 falls at 50 and column 15 at 1550.
			const FVector2D Point(TopLeft.X + (Column + 0.5) * Size.X / Columns,
			                      TopLeft.Y + (Row + 0.5) * Size.Y / Rows);
			const FWidgetPath Path = PathUnder(Point);
			// The same test a real press goes through, so the picture shows where clicks would
			// reach the world.
			if (!IsInterfacePath(Path, ViewportWidget))
			{
				++OverWorld;
				Picture += TEXT(".");
				continue;
			}
			++OverInterface;
			Picture += TEXT("#");
			const FString Name =
			    Path.IsValid() ? Path.GetLastWidget()->GetTypeAsString() : FString(TEXT("nothing"));
			// Names and Counts run in step, with one entry for each widget type met, compared
			// without regard to case.
			int32 Found = -1;
			for (int32 Index = 0; Index < Names.Num(); ++Index)
			{
				if (Names[Index].Equals(Name, ESearchCase::IgnoreCase))
				{
					Found = Index;
					break;
				}
			}
			if (Found < 0)
			{
				Names.Add(Name);
				Counts.Add(1);
			}
			else
			{
				++Counts[Found];
			}
		}
		// Marks the end of a row, since the whole picture goes out in a single log line.
		Picture += TEXT(" |");
	}
	FString Tally;
	for (int32 Index = 0; Index < Names.Num(); ++Index)
	{
		Tally += FString::Printf(TEXT(" %s x%d;"), *Names[Index], Counts[Index]);
	}
	if (Names.IsEmpty())
	{
		Tally = TEXT(" none");
	}
	UE_LOG(LogVandrelUI, Log,
	       TEXT("world click probe: %d x %d points over %.0f x %.0f of glass: %d over the world, %d over the "
	            "interface (%s ); by row, # is interface:%s"),
	       Columns, Rows, Size.X, Size.Y, OverWorld, OverInterface, *Tally, *Picture);
}
