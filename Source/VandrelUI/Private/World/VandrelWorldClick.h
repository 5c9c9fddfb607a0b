#pragma once

// Clicks in the 3-D world, turned into the player controller's acts. A short
// left click selects the pawn under the pointer (or clears or keeps the
// selection on nothing); a short right click talks to a person, opens a body,
// gathers at a reed bed or swings at a living creature. A right click on a
// body with Shift held also arms a one-shot take-everything that the loot
// window spends when the open's answer arrives. A press held too long or moved
// too far is a camera turn or a drag and sends nothing, and a press begun over
// the interface belongs to the interface.
//
// One per game instance. It ticks on the core ticker, watches the game
// instance's first local player controller and reads the buttons through it;
// world or interface is decided from the Slate widget path under the cursor.
// -VandrelWorldClickProbe[=N] maps once which parts of the screen are world
// and which interface, to the log.
//
// Game thread only.

#include "Containers/Array.h"
#include "Containers/Ticker.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Math/Vector2D.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "Templates/SharedPointer.h"
#include "UObject/WeakObjectPtr.h"

class AActor;
class AVandrelPlayerController;
class FWidgetPath;
class SWidget;
struct FVandrelLootAnswer;

// What a point hits.
enum class EVandrelWorldClickKind : uint8
{
	Nothing = 0,
	Person = 1,         // an AVandrelNpc
	Body = 2,           // a dead AVandrelCreature
	LivingCreature = 3, // a creature in any other state
	ReedBed = 4,        // an AVandrelGatherNode
	Player = 5,         // another player's AVandrelCharacter
};

// What a right click does.
enum class EVandrelWorldClickAct : uint8
{
	None = 0,
	Talk = 1,
	Loot = 2,
	Gather = 3,
	Swing = 4,
};

enum class EVandrelPressVerdict : uint8
{
	Click = 0,
	Turn = 1,
	Interface = 2,
};

enum class EVandrelLeftClickOutcome : uint8
{
	Select = 0,
	Clear = 1,
	Keep = 2,
};

// One thing a click could land on: its screen rectangle (viewport pixels, the
// edges inside) and how far it stands from the viewpoint (world units).
struct FVandrelWorldClickCandidate
{
	EVandrelWorldClickKind Kind = EVandrelWorldClickKind::Nothing;
	double Left = 0.0;
	double Top = 0.0;
	double Right = 0.0;
	double Bottom = 0.0;
	double Distance = 0.0;
};

// The Shift click's take-everything: armed while Corpse refers to a live actor.
struct FVandrelTakeEverythingArm
{
	TWeakObjectPtr<AActor> Corpse;
	double ArmedSeconds = 0.0; // platform seconds

	bool IsArmed() const { return Corpse.IsValid(); }
};

class UVandrelWorldClick : public UGameInstanceSubsystem
{
	DECLARE_VANDREL_CLASS(UVandrelWorldClick, UGameInstanceSubsystem)

public:
	UVandrelWorldClick();
	~UVandrelWorldClick() override;

	// Longest press, in seconds, that still counts as a click (both buttons);
	// [/Script/VandrelUI.VandrelWorldClick] of the Game file may replace it.
	float RightClickMaxSeconds = 0.5f;

	bool ShouldCreateSubsystem(UObject* Outer) const override;
	void Initialize(FSubsystemCollectionBase& Collection) override;
	void Deinitialize() override;

	// One frame: the spent arm, the probe when due, then the two buttons.
	void Tick(float DeltaTime);

	// Bound by name to the watched controller's OnLootAnswered.
	void HandleLootAnswered(const FVandrelLootAnswer& Answer);

	// The loot window asks when it shows an open's answer for Corpse: true once
	// when a Shift right click armed a take-everything on that very body no
	// more than five seconds ago. False without a controller, its game
	// instance or this subsystem there.
	static bool ConsumeTakeEverything(AVandrelPlayerController* Controller, AActor* Corpse);
	bool ConsumeTakeEverything(AActor* Corpse);

	// ---- The judgements the tick and the handlers use --------------------------
	static EVandrelPressVerdict ClassifyPress(double HeldSeconds, double MovedPixels, double ThresholdPixels,
	                                          double LimitSeconds, bool bBegunOverInterface);
	static EVandrelLeftClickOutcome LeftClickOutcome(EVandrelWorldClickKind Kind, bool bClickOnNothingClears);
	static EVandrelWorldClickAct ActForKind(EVandrelWorldClickKind Kind);
	static bool RightClickSelects(EVandrelWorldClickKind Kind);
	// The index of the candidate under the point, or -1: the nearest that
	// contains it and, when the trace met blocking geometry, stands no further
	// than it; of equal distances the earlier.
	static int32 PickCandidate(const TArray<FVandrelWorldClickCandidate>& Candidates, double X, double Y,
	                           bool bTraceBlocked, double BlockDistance);
	static FVandrelTakeEverythingArm MakeArm(EVandrelWorldClickAct Act, bool bShift, AActor* Actor,
	                                         double NowSeconds);
	// False, leaving the arm, for no corpse, no arm or an arm on another actor;
	// otherwise empties the arm and answers whether it is no older than the window.
	static bool ConsumeArm(FVandrelTakeEverythingArm& Arm, const AActor* Corpse, double NowSeconds,
	                       double WindowSeconds);
	// False (the world takes the point) only for a valid path whose deepest
	// widget is the game viewport's widget.
	static bool IsInterfacePath(const FWidgetPath& Path, const TSharedPtr<SWidget>& ViewportWidget);
	static FString DescribeKind(EVandrelWorldClickKind Kind);
	static FString DescribeVerdict(EVandrelPressVerdict Verdict);
	static FString DescribeOutcome(EVandrelLeftClickOutcome Outcome);

	// What lies under a viewport point: the kind, the actor (or null) and the
	// detail the log lines carry.
	EVandrelWorldClickKind PickUnderPoint(AVandrelPlayerController& Controller, const FVector2D& Point,
	                                      AActor*& OutActor, FString& OutDetail) const;

	// ---- Read by tests -----------------------------------------------------------
	const FVandrelTakeEverythingArm& GetArm() const { return Arm; }
	bool IsOpenAnswered() const { return bOpenAnswered; }
	bool IsProbeAsked() const { return bProbe; }
	bool IsProbeDone() const { return bProbeDone; }
	uint64 GetProbeFrame() const { return ProbeFrame; }

private:
	struct FRightPress
	{
		bool bActive = false;
		bool bPositionRead = false;
		bool bShift = false;
		bool bOverInterface = false;
		double PressSeconds = 0.0;
		FVector2D PressPosition = FVector2D::ZeroVector;
		double MovedPixels = 0.0;
		FString OverWhat;
	};
	struct FLeftPress
	{
		bool bActive = false;
		bool bOverInterface = false;
		double PressSeconds = 0.0;
		FVector2D PressPosition = FVector2D::ZeroVector;
		FVector2D LastPosition = FVector2D::ZeroVector;
		double MovedPixels = 0.0;
		FString OverWhat;
	};

	void TrackLeftPress(AVandrelPlayerController& Controller, double NowSeconds);
	void TrackRightPress(AVandrelPlayerController& Controller, double NowSeconds);
	void HandleLeftClick(AVandrelPlayerController& Controller, const FVector2D& Point);
	void HandleRightClick(AVandrelPlayerController& Controller, const FVector2D& Point, bool bShift);
	void NoteRightClick(EVandrelWorldClickAct Act, bool bShift, AActor* Actor, double NowSeconds);
	void BindController(AVandrelPlayerController* Controller);
	// Whether the press at the cursor belongs to the interface; fills OverWhat.
	static bool IsOverInterface(FString& OutOverWhat);
	static double DragThreshold();
	void ReadGlass();

	bool bInitialized = false;
	FRightPress Right;
	FLeftPress Left;
	FVandrelTakeEverythingArm Arm;
	bool bOpenAnswered = false;
	TWeakObjectPtr<AVandrelPlayerController> BoundController;
	bool bProbe = false;
	bool bProbeDone = false;
	uint64 ProbeFrame = 0;
	FTSTicker::FDelegateHandle TickHandle;
};
