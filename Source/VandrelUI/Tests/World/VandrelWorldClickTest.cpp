// The world click: its judgements as tables, then clicks through the
// viewport of a standalone game whose camera is the pawn's own, on a wolf,
// a person, a body, a reed bed and another player placed before it.

#include "VandrelWorldClick.h"
#include "Components/BoxComponent.h"
#include "Components/WidgetComponent.h"
#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "Framework/Application/SlateApplication.h"
#include "GameFramework/GameModeBase.h"
#include "HAL/PlatformTime.h"
#include "InputCoreTypes.h"
#include "Layout/WidgetPath.h"
#include "Misc/CommandLine.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/OutputDeviceCapture.h"
#include "VandrelCharacter.h"
#include "VandrelCreature.h"
#include "VandrelCreatureDefinition.h"
#include "VandrelCreaturePlates.h"
#include "VandrelGatherNode.h"
#include "VandrelHudTestGame.h"
#include "VandrelHudWidget.h"
#include "VandrelLog.h"
#include "VandrelLootAnswer.h"
#include "VandrelNpc.h"
#include "VandrelNpcDefinition.h"
#include "VandrelPlayerController.h"
#include "Widgets/SViewport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

// Stands where the loot window will: on every open's answer it asks the world
// click, within the same broadcast, whether to take everything.
class UVandrelLootWindowStandIn : public UObject
{
	DECLARE_VANDREL_CLASS(UVandrelLootWindowStandIn, UObject)

public:
	// Only answers to an open ask the click; an answer to a take adds nothing to Answers. Asking
	// here, inside the broadcast, matters because the click gives up an unused arm on the tick
	// after the open is answered.
	void HandleLootAnswered(const FVandrelLootAnswer& Answer)
	{
		if (Answer.Act == EVandrelLootAct::Open)
		{
			Answers.push_back(UVandrelWorldClick::ConsumeTakeEverything(Controller, Answer.Corpse));
		}
	}
	// Set by the test before the handler is bound, as the handler passes it straight on.
	AVandrelPlayerController* Controller = nullptr;
	// One entry for each open answered while bound, in order of arrival.
	std::vector<bool> Answers;
};

IMPLEMENT_VANDREL_CLASS(UVandrelLootWindowStandIn, VandrelUITests)
{
	// A dynamic delegate finds its handler by name, so the handler has to be registered under
	// exactly this name for AddUniqueDynamic to work.
	Class.Function(TEXT("HandleLootAnswered"), &UVandrelLootWindowStandIn::HandleLootAnswered);
}

namespace
{
using EKind = EVandrelWorldClickKind;

// Pins both edges. Movement must stay below the threshold, so exactly T is already a turn, while a
// hold may last up to and including the limit: 0.5 is a click and 0.51 is not. A threshold or
// limit of zero leaves no clicks, and a press begun over the interface is the interface's whatever
// its length or movement.
TEST(VandrelWorldClickRules, APressIsAClickOnlyWhenShortStillAndBegunOverTheWorld)
{
	constexpr double T = 5.0; // the drag trigger distance
	struct FCase
	{
		double Held;
		double Moved;
		double Threshold;
		double Limit;
		bool bOverInterface;
		EVandrelPressVerdict Expected;
	};
	const FCase Cases[] = {
	    {0.12, 0.0, T, 0.5, false, EVandrelPressVerdict::Click},
	    {0.12, T / 2, T, 0.5, false, EVandrelPressVerdict::Click},
	    {0.12, T, T, 0.5, false, EVandrelPressVerdict::Turn},
	    {0.12, 40 * T, T, 0.5, false, EVandrelPressVerdict::Turn},
	    {0.5, 0.0, T, 0.5, false, EVandrelPressVerdict::Click},
	    {0.51, 0.0, T, 0.5, false, EVandrelPressVerdict::Turn},
	    {0.12, 0.0, 0.0, 0.5, false, EVandrelPressVerdict::Turn},
	    {0.12, 0.0, T, 0.0, false, EVandrelPressVerdict::Turn},
	    {0.12, 0.0, T, 0.5, true, EVandrelPressVerdict::Interface},
	    {0.9, 40 * T, T, 0.5, true, EVandrelPressVerdict::Interface},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(UVandrelWorldClick::ClassifyPress(Case.Held, Case.Moved, Case.Threshold, Case.Limit,
		                                            Case.bOverInterface),
		          Case.Expected)
		    << "held " << Case.Held << " moved " << Case.Moved << " threshold " << Case.Threshold << " limit "
		    << Case.Limit << " interface " << Case.bOverInterface;
	}
	EXPECT_EQ(Str(UVandrelWorldClick::DescribeVerdict(EVandrelPressVerdict::Interface)),
	          "the interface's; nothing sent to the world");
}

// The table fixes what each kind means to either button. Only empty world depends on the clearing
// setting. A reed bed is gathered without touching the selection, and another player can be
// selected but has no act.
TEST(VandrelWorldClickRules, EachKindHasItsLeftOutcomeRightActAndSelection)
{
	using EOut = EVandrelLeftClickOutcome;
	using EAct = EVandrelWorldClickAct;
	struct FCase
	{
		EKind Kind;
		// The left outcome when a click on nothing clears the selection.
		EOut Clearing;
		// The left outcome when a click on nothing leaves the selection alone.
		EOut Sticky;
		EAct Act;
		bool bRightSelects;
		const char* Word;
	};
	// The last row is a value outside the enum. It shares the word and the missing act of Nothing,
	// but it keeps the selection even with clearing on, so an unknown kind cannot drop the
	// player's target.
	const FCase Cases[] = {
	    {EKind::Nothing, EOut::Clear, EOut::Keep, EAct::None, false, "nothing"},
	    {EKind::Person, EOut::Select, EOut::Select, EAct::Talk, true, "a person"},
	    {EKind::Body, EOut::Select, EOut::Select, EAct::Loot, true, "a body"},
	    {EKind::LivingCreature, EOut::Select, EOut::Select, EAct::Swing, true, "a living creature"},
	    {EKind::ReedBed, EOut::Keep, EOut::Keep, EAct::Gather, false, "a reed bed"},
	    {EKind::Player, EOut::Select, EOut::Select, EAct::None, true, "a player"},
	    {static_cast<EKind>(9), EOut::Keep, EOut::Keep, EAct::None, false, "nothing"},
	};
	for (const FCase& Case : Cases)
	{
		const std::string Word = Case.Word;
		EXPECT_EQ(UVandrelWorldClick::LeftClickOutcome(Case.Kind, true), Case.Clearing) << Word;
		EXPECT_EQ(UVandrelWorldClick::LeftClickOutcome(Case.Kind, false), Case.Sticky) << Word;
		EXPECT_EQ(UVandrelWorldClick::ActForKind(Case.Kind), Case.Act) << Word;
		EXPECT_EQ(UVandrelWorldClick::RightClickSelects(Case.Kind), Case.bRightSelects) << Word;
		EXPECT_EQ(Str(UVandrelWorldClick::DescribeKind(Case.Kind)), Word);
	}
}

// Takes the four edges, not a corner and a size, and then the distance that decides between
// overlapping rectangles.
FVandrelWorldClickCandidate Rect(EKind Kind, double Left, double Top, double Right, double Bottom,
                                 double Distance)
{
	FVandrelWorldClickCandidate Candidate;
	Candidate.Kind = Kind;
	Candidate.Left = Left;
	Candidate.Top = Top;
	Candidate.Right = Right;
	Candidate.Bottom = Bottom;
	Candidate.Distance = Distance;
	return Candidate;
}

TEST(VandrelWorldClickRules, ThePickIsTheNearestUnderThePointThatNoWallHides)
{
	// A person at 900 whose rectangle a body at 400 overlaps on its right.
	const TArray<FVandrelWorldClickCandidate> Overlap = {Rect(EKind::Person, 100, 100, 300, 400, 900),
	                                                     Rect(EKind::Body, 200, 200, 400, 500, 400)};
	// Same rectangle and same distance, so the order in the list is the one thing that can decide.
	const TArray<FVandrelWorldClickCandidate> Twins = {Rect(EKind::Person, 0, 0, 100, 100, 500),
	                                                   Rect(EKind::LivingCreature, 0, 0, 100, 100, 500)};
	// A Nothing covering the whole screen at distance 1 would beat anything else if its kind were
	// not passed over.
	const TArray<FVandrelWorldClickCandidate> Screen = {Rect(EKind::Nothing, 0, 0, 1920, 1080, 1)};
	const TArray<FVandrelWorldClickCandidate> ScreenAndWolf = {
	    Rect(EKind::Nothing, 0, 0, 1920, 1080, 1), Rect(EKind::LivingCreature, 50, 50, 60, 60, 700)};
	struct FCase
	{
		const char* What;
		const TArray<FVandrelWorldClickCandidate>* Candidates;
		double X;
		double Y;
		// When false the block distance has no say: the rows that pass 0 with it still get their
		// pick.
		bool bBlocked;
		double BlockDistance;
		// An index into the candidate list, or -1 for no pick.
		int32 Expected;
	};
	// At (250, 300) both rectangles of Overlap hold the point and the body at 400 beats the person
	// at 900, giving index 1. A wall at 600 lies behind the body and changes nothing there, but at
	// (150, 150), where the person stands alone, 600 is nearer than 900 and the answer is -1. A
	// wall at exactly 900 does not hide the person, and the edges of a rectangle belong to it.
	const FCase Cases[] = {
	    {"overlap: the body", &Overlap, 250, 300, false, 0, 1},
	    {"the person's rectangle alone", &Overlap, 150, 150, false, 0, 0},
	    {"the very top-left edge", &Overlap, 100, 100, false, 0, 0},
	    {"the very bottom-right edge", &Overlap, 400, 500, false, 0, 1},
	    {"just outside", &Overlap, 400.01, 500, false, 0, -1},
	    {"equal distances: the earlier", &Twins, 50, 50, false, 0, 0},
	    {"a whole-screen nothing is never picked", &Screen, 960, 540, false, 0, -1},
	    {"a whole-screen nothing hides nothing", &ScreenAndWolf, 55, 55, false, 0, 1},
	    {"a wall at 600 hides the person, not the body", &Overlap, 250, 300, true, 600, 1},
	    {"a wall at 600 before the person alone", &Overlap, 150, 150, true, 600, -1},
	    {"ground at 1500 behind the person", &Overlap, 150, 150, true, 1500, 0},
	    {"a wall exactly at the person", &Overlap, 150, 150, true, 900, 0},
	    {"no candidates", &Screen, -5, -5, false, 0, -1},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(UVandrelWorldClick::PickCandidate(*Case.Candidates, Case.X, Case.Y, Case.bBlocked,
		                                            Case.BlockDistance),
		          Case.Expected)
		    << Case.What;
	}
}

// The standalone game with a player and the actors the clicks land on.
struct FClickGame
{
	// Declared first so that the game is fully up before the constructor body asks it for the
	// subsystem and the view.
	FVandrelHudTestGame Game{FVandrelHudTestGame::FShipped{}};
	UVandrelWorldClick* Click = nullptr;
	FVector Eye;
	FVector Forward;
	FVector Side;

	FClickGame()
	{
		// The click reports refused presses at Verbose, and the tests count those lines; at a
		// lower verbosity they would not be captured.
		LogVandrel.SetVerbosity(ELogVerbosity::Verbose);
		Click = Game.GameInstance->GetSubsystem<UVandrelWorldClick>();
		FRotator View;
		Game.Controller->GetPlayerViewPoint(Eye, View);
		Forward = View.Vector();
		// The camera may look up or down. Dropping the height and normalising again makes Forward
		// a level direction of length one, so distances given to Spot are true units.
		Forward.Z = 0.0;
		Forward = Forward.GetSafeNormal();
		// Forward turned a quarter to the right in Unreal's axes: (1, 0, 0) gives (0, 1, 0).
		Side = FVector(-Forward.Y, Forward.X, 0.0);
	}

	FSlateApplication& App() { return FSlateApplication::Get(); }

	// A point on the ground Ahead units before the pawn and Right to its right.
	FVector Spot(double Ahead, double Right) const
	{
		// The height is that of the pawn's actor location, so things placed here stand level with
		// the pawn whatever the camera's pitch.
		const FVector Feet = Game.Pawn->GetActorLocation();
		return FVector(Feet.X, Feet.Y, Feet.Z) + Forward * Ahead + Side * Right;
	}

	FVector2D Screen(const FVector& Where) const
	{
		// Projects with the camera as it is now, so a result goes stale once the view moves. A
		// point that cannot be projected fails the test but still returns, since a function with a
		// result cannot use ASSERT.
		FVector2D At;
		EXPECT_TRUE(Game.Controller->ProjectWorldLocationToScreen(Where, At)) << "behind the camera";
		return At;
	}

	// A press of Button at At held for Frames frames, the pointer moving by
	// Drift (pixels) on the way, with Shift down when asked.
	void Press(const FKey& Button, const FVector2D& At, int32 Frames = 3,
	           FVector2D Drift = FVector2D::ZeroVector, bool bShift = false)
	{
		if (bShift)
		{
			// Shift goes down before the button and comes up after the frame that follows the
			// release, so the click is judged while the key is still held.
			App().ProcessKeyDownEvent(App().MakeKeyEvent(EKeys::LeftShift));
		}
		// The pointer is moved there first, so that the way to the spot is not counted as part of
		// the press.
		App().ProcessMouseMoveEvent(App().MakePointerEvent(At));
		App().ProcessMouseButtonDownEvent(App().MakePointerEvent(At, Button));
		Game.Frame();
		// Together with the frame above, the button stays down for Frames frames. With the default
		// 3 the pointer stands at half the drift, then at all of it. With 1 the loop does not run,
		// which also avoids dividing by zero, and the drift shows only at the release.
		for (int32 Frame = 1; Frame < Frames; ++Frame)
		{
			const FVector2D Step = At + Drift * (static_cast<double>(Frame) / (Frames - 1));
			App().ProcessMouseMoveEvent(App().MakePointerEvent(Step));
			Game.Frame();
		}
		App().ProcessMouseButtonUpEvent(App().MakePointerEvent(At + Drift, Button));
		Game.Frame();
		if (bShift)
		{
			App().ProcessKeyUpEvent(App().MakeKeyEvent(EKeys::LeftShift));
		}
		// One more frame, so that what the release set going has settled before the test looks at
		// it.
		Game.Frame();
	}

	// A press of Button at At let go before the next frame, as a quick click
	// lands in a slow frame: the frame sees it pressed and released at once.
	void Tap(const FKey& Button, const FVector2D& At)
	{
		// Down and up are both handed over before a frame runs, unlike Press, so the button is
		// already up when the game first looks.
		App().ProcessMouseMoveEvent(App().MakePointerEvent(At));
		App().ProcessMouseButtonDownEvent(App().MakePointerEvent(At, Button));
		App().ProcessMouseButtonUpEvent(App().MakePointerEvent(At, Button));
		Game.Frame(2);
	}

	// Compares whole lines with their level in front, so the text given has to be complete.
	int32 Lines(const std::string& Line) const { return Game.CountUILines(Line); }

	// Lines of any category containing Part.
	int32 AnyLines(const std::string& Part) const
	{
		// Reads the raw capture instead of the UI lines, because talk and swing requests are
		// looked for here whatever their category. A line counts once however often it contains
		// Part, and the level is not part of the message.
		int32 Count = 0;
		for (const FCapturedLogLine& Entry : Game.Capture.GetEntries())
		{
			Count += Str(Entry.Message).find(Part) != std::string::npos ? 1 : 0;
		}
		return Count;
	}

	std::string Dump() const
	{
		std::string Text;
		for (const std::string& Line : Game.UILines())
		{
			Text += Line + "\n";
		}
		return Text;
	}
};

FVandrelCreatureDefinition WolfRow()
{
	FVandrelCreatureDefinition Definition;
	Definition.Id = FName(TEXT("myrvarg"));
	Definition.DisplayName = FText::FromString(TEXT("Mire Wolf"));
	Definition.Stats.Add(FName(TEXT("health")), 120.0f);
	return Definition;
}

// The definition and the dead state are both set between the deferred spawn and FinishSpawning, so
// a body is dead from its first moment and is not seen alive for a frame. AlwaysSpawn keeps a
// collision from refusing the spawn.
AVandrelCreature* SpawnWolf(UWorld* World, const FVector& Location, bool bDead = false)
{
	FActorSpawnParameters Parameters;
	Parameters.bDeferConstruction = true;
	Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
	AVandrelCreature* Creature =
	    World->SpawnActor<AVandrelCreature>(Location, FRotator::ZeroRotator, Parameters);
	Creature->InitialiseFromDefinition(WolfRow(), 7);
	if (bDead)
	{
		Creature->SetState(EVandrelCreatureState::Dead);
	}
	Creature->FinishSpawning(FTransform(FRotator::ZeroRotator, Location));
	return Creature;
}

// Built in the same deferred order as the wolf. The id given here is the one the tests look for in
// the talk lines.
AVandrelNpc* SpawnPerson(UWorld* World, const FVector& Location)
{
	FActorSpawnParameters Parameters;
	Parameters.bDeferConstruction = true;
	Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
	AVandrelNpc* Person = World->SpawnActor<AVandrelNpc>(Location, FRotator::ZeroRotator, Parameters);
	FVandrelNpcDefinition Row;
	Row.Id = FName(TEXT("npc_harbourmaster"));
	Row.DisplayName = TEXT("Halla Tideward");
	Person->InitialiseFromContent(Row);
	Person->FinishSpawning(FTransform(FRotator::ZeroRotator, Location));
	return Person;
}

// Needs no deferral, as there is no content row to hand over. No controller is assigned here, so
// it is simply another player's body to click on.
AVandrelCharacter* SpawnPlayer(UWorld* World, const FVector& Location)
{
	FActorSpawnParameters Parameters;
	Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
	return World->SpawnActor<AVandrelCharacter>(Location, FRotator::ZeroRotator, Parameters);
}

AVandrelGatherNode* SpawnReedBed(UWorld* World, const FVector& Where)
{
	AVandrelGatherNode* Node =
	    Cast<AVandrelGatherNode>(World->SpawnActor(AVandrelGatherNode::StaticClass(), &Where, nullptr));
	Node->SetNodeId(FName(TEXT("dezazar_reed_bed_1")));
	Node->Tags.Add(FName(TEXT("gather:mat_reed_fibre")));
	// The reeds themselves: a node of the map carries its mesh.
	UBoxComponent* Reeds = NewObject<UBoxComponent>(Node, FName(TEXT("Reeds")));
	// Extents are half sizes, so the reeds are a cube 80 units wide, which gives the click
	// something to hit on the screen.
	Reeds->SetBoxExtent(FVector(40.0, 40.0, 40.0));
	Reeds->SetupAttachment(Node->GetRootComponent());
	Reeds->RegisterComponent();
	Reeds->SetWorldLocation(Where);
	return Node;
}

// A viewport point over a HUD widget (the interface), found the way the probe looks.
bool FindInterfacePoint(FVector2D& Out)
{
	FSlateApplication& App = FSlateApplication::Get();
	const TSharedPtr<SWidget> Viewport = GEngine->GameViewport->GetGameViewportWidget();
	// Walks 27 rows of 48 points, 40 px apart, and stops at the first one the click itself would
	// call interface. The HUD has to be open before the call; when nothing is found Out is left as
	// it was.
	for (int32 Y = 20; Y < 1080; Y += 40)
	{
		for (int32 X = 20; X < 1920; X += 40)
		{
			const FWidgetPath Path =
			    App.LocateWindowUnderMouse(FVector2D(X, Y), App.GetInteractiveTopLevelWindows(), true, -1);
			if (UVandrelWorldClick::IsInterfacePath(Path, Viewport))
			{
				Out = FVector2D(X, Y);
				return true;
			}
		}
	}
	return false;
}

// Follows one wolf through the left button's outcomes. The selection is set or cleared by hand
// between steps, so each expectation shows what the last press did and not what an earlier one
// left behind.
TEST(VandrelWorldClick, ShortLeftClicksSelectClearOrKeepAndDragsHoldsAndTheInterfaceSelectNothing)
{
	FClickGame Play;
	ASSERT_NE(Play.Click, nullptr);
	// The click limit is the Game file's.
	float Shipped = 0.0f;
	// Reads the setting directly from the Game ini and compares it with the subsystem's, so a
	// value that no longer loads from the file is caught even if the default in the code is the
	// same number.
	ASSERT_TRUE(GConfig->GetFloat(TEXT("/Script/VandrelUI.VandrelWorldClick"), TEXT("RightClickMaxSeconds"),
	                              Shipped, GGameIni));
	EXPECT_FLOAT_EQ(Shipped, 0.5f);
	EXPECT_FLOAT_EQ(Play.Click->RightClickMaxSeconds, Shipped);
	UWorld* World = Play.Game.World;
	AVandrelCreature* Wolf = SpawnWolf(World, Play.Spot(600, 0));
	AVandrelGatherNode* Reeds = SpawnReedBed(World, Play.Spot(600, -250));
	// The new actors get one frame in the world before the first click, so that the per-frame work
	// has seen them.
	Play.Game.Frame();
	AVandrelPlayerController* Controller = Play.Game.Controller;
	// With no ground under it the camera sinks: every point is projected just before its press.
	const auto OnWolf = [&] { return Play.Screen(Wolf->GetActorLocation()); };
	const FVector2D OnSky(960.0, 30.0);

	// The body picks the wolf.
	Controller->bClickOnNothingClears = true;
	Play.Press(EKeys::LeftMouseButton, OnWolf());
	EXPECT_EQ(Controller->GetSelectedPawn(), Wolf) << Play.Dump();
	// The wolf stands straight ahead, so its projection is the middle of the 1920 x 1080 screen.
	// The line gives the pixel, the kind, the actor, the number of candidates and the outcome.
	EXPECT_EQ(Play.Lines("Log: world click: left at (960, 540) px on a living creature (" +
	                     Str(Wolf->GetName()) + ") of 3 candidate(s) -> select"),
	          1)
	    << Play.Dump();

	// Open sky clears with bClickOnNothingClears, keeps without; a reed bed keeps.
	Play.Press(EKeys::LeftMouseButton, OnSky);
	EXPECT_EQ(Controller->GetSelectedPawn(), nullptr);
	// Selected through the controller and not by a click, so the next press starts from a known
	// selection and a kept one can be told from a cleared one.
	Controller->SelectPawn(Wolf, EVandrelSelectSource::Click);
	Controller->bClickOnNothingClears = false;
	Play.Press(EKeys::LeftMouseButton, OnSky);
	EXPECT_EQ(Controller->GetSelectedPawn(), Wolf);
	const FVector2D OnReeds = Play.Screen(Reeds->GetActorLocation());
	Play.Press(EKeys::LeftMouseButton, OnReeds);
	EXPECT_EQ(Controller->GetSelectedPawn(), Wolf);
	// The projected point has fractions while the line prints whole pixels, hence the rounding.
	EXPECT_EQ(Play.Lines("Log: world click: left at (" + std::to_string(std::lround(OnReeds.X)) + ", " +
	                     std::to_string(std::lround(OnReeds.Y)) + ") px on a reed bed (" +
	                     Str(Reeds->GetName()) + ") of 3 candidate(s) -> keep"),
	          1)
	    << Play.Dump();

	// The plate above the wolf picks it too, where its body is not.
	UVandrelCreaturePlates* Plates = Play.Game.GameInstance->GetSubsystem<UVandrelCreaturePlates>();
	ASSERT_NE(Plates, nullptr);
	const TWeakObjectPtr<UWidgetComponent>* Plate = Plates->Plates.Find(Wolf);
	// The map holds weak pointers, so a found entry may still point to a plate that is gone; both
	// are checked before it is used.
	ASSERT_TRUE(Plate != nullptr && Plate->IsValid());
	const FVector2D Anchor = Play.Screen((*Plate)->GetComponentLocation());
	// Four pixels above the plate's anchor, which falls on the plate and clear of the wolf's body.
	const FVector2D OnPlate(Anchor.X, Anchor.Y - 4.0);
	Controller->ClearSelection();
	Play.Press(EKeys::LeftMouseButton, OnPlate);
	EXPECT_EQ(Controller->GetSelectedPawn(), Wolf) << Play.Dump();

	// A press moved the drag distance, or held 0.51 s, selects nothing.
	Controller->ClearSelection();
	// Exactly the threshold of 5 px, the smallest movement that turns a press into a drag.
	Play.Press(EKeys::LeftMouseButton, OnWolf(), 3, FVector2D(5.0, 0.0));
	EXPECT_EQ(Controller->GetSelectedPawn(), nullptr);
	EXPECT_EQ(
	    Play.Lines("Verbose: world click: a left press moved 5.0 px (threshold 5.0); a drag selects nothing"),
	    1)
	    << Play.Dump();
	// 31 frames come to just over the half second allowed. Without any drift it can only be the
	// length of the hold that is refused.
	Play.Press(EKeys::LeftMouseButton, OnWolf(), 31);
	EXPECT_EQ(Controller->GetSelectedPawn(), nullptr);
	// A long hold is reported in the same words as a drag. The 0.0 px is what tells the two apart
	// in the log.
	EXPECT_EQ(
	    Play.Lines("Verbose: world click: a left press moved 0.0 px (threshold 5.0); a drag selects nothing"),
	    1)
	    << Play.Dump();

	// A press begun over the interface belongs to it.
	ASSERT_NE(Play.Game.OpenHud(), nullptr);
	FVector2D OnHud;
	ASSERT_TRUE(FindInterfacePoint(OnHud));
	Play.Press(EKeys::LeftMouseButton, OnHud);
	EXPECT_EQ(Controller->GetSelectedPawn(), nullptr);
	// The line goes on with a detail in brackets that this test does not fix, so a whole-line
	// count of its beginning finds nothing. The loop below checks the beginning and the ending
	// instead.
	EXPECT_EQ(Play.Game.CountUILines("Verbose: world click: a left press begun over the interface ("), 0);
	int32 Begun = 0;
	for (const std::string& Line : Play.Game.UILines())
	{
		Begun += Line.rfind("Verbose: world click: a left press begun over the interface (", 0) == 0 &&
		                 Line.find("); nothing selected") != std::string::npos
		             ? 1
		             : 0;
	}
	EXPECT_EQ(Begun, 1) << Play.Dump();
}

// One game with a living wolf, a person, a body and another player side by side, right-clicked in
// turn. The counts run on through the test, so an unchanged count shows that the latest click sent
// nothing.
TEST(VandrelWorldClick, RightClicksTalkLootSwingOrOnlySelectAndNothingOutsideTheCursorMode)
{
	FClickGame Play;
	UWorld* World = Play.Game.World;
	AVandrelCreature* Wolf = SpawnWolf(World, Play.Spot(600, 0));
	AVandrelNpc* Halla = SpawnPerson(World, Play.Spot(600, 300));
	AVandrelCreature* Body = SpawnWolf(World, Play.Spot(600, -300), true);
	AVandrelCharacter* Other = SpawnPlayer(World, Play.Spot(600, 600));
	Play.Game.Frame();
	AVandrelPlayerController* Controller = Play.Game.Controller;

	Play.Press(EKeys::RightMouseButton, Play.Screen(Halla->GetActorLocation()));
	EXPECT_EQ(Controller->GetSelectedPawn(), Halla);
	EXPECT_EQ(Play.AnyLines("asked to talk to npc_harbourmaster"), 1) << Play.Dump();
	// The request and its answer are separate lines; finding this one shows that the request made
	// the whole trip.
	EXPECT_EQ(Play.AnyLines("talk to npc_harbourmaster attempt"), 1) << "the answer came back";

	Play.Press(EKeys::RightMouseButton, Play.Screen(Body->GetActorLocation()));
	EXPECT_EQ(Controller->GetSelectedPawn(), Body);
	// The mode's own record of requests. Comparing the full list shows that a single open arrived
	// and that it named this body.
	EXPECT_EQ(Play.Game.Mode->LootRequests, std::vector<std::string>({"open " + Str(Body->GetName())}));

	Play.Press(EKeys::RightMouseButton, Play.Screen(Wolf->GetActorLocation()));
	EXPECT_EQ(Controller->GetSelectedPawn(), Wolf);
	EXPECT_EQ(Play.AnyLines(": swing at "), 1) << Play.Dump();

	Play.Press(EKeys::RightMouseButton, Play.Screen(Other->GetActorLocation()));
	EXPECT_EQ(Controller->GetSelectedPawn(), Other);
	// The other player was selected, yet the swing, talk and loot counts stand where they were:
	// this kind has no act.
	EXPECT_EQ(Play.AnyLines(": swing at "), 1);
	EXPECT_EQ(Play.AnyLines("asked to talk to"), 1);
	EXPECT_EQ(Play.Game.Mode->LootRequests.size(), 1u);

	// Outside the cursor mode the world does not have the input.
	Controller->ClearCursorModeFlag();
	Play.Press(EKeys::RightMouseButton, Play.Screen(Halla->GetActorLocation()));
	// The selection is still the other player, so the click was dropped before the selecting step
	// and not just before the talk.
	EXPECT_EQ(Controller->GetSelectedPawn(), Other);
	EXPECT_EQ(Play.AnyLines("asked to talk to"), 1);
	EXPECT_EQ(
	    Play.Lines("Verbose: world click: a click while the world does not have the input; nothing sent"), 1);

	// A right press that turned the camera sends nothing.
	Controller->EnterCursorMode();
	// 40 px is far beyond the 5 px threshold, so the press counts as turning the camera. Cursor
	// mode is back on, which leaves the movement as the reason that nothing is sent.
	Play.Press(EKeys::RightMouseButton, Play.Screen(Halla->GetActorLocation()), 3, FVector2D(40.0, 0.0));
	EXPECT_EQ(Play.AnyLines("asked to talk to"), 1);
}

// A click pressed and let go within one frame is a click all the same, left
// and right, and the next press starts afresh.
TEST(VandrelWorldClick, AClickLetGoWithinOneFrameIsStillAClick)
{
	FClickGame Play;
	UWorld* World = Play.Game.World;
	AVandrelCreature* Wolf = SpawnWolf(World, Play.Spot(600, 0));
	AVandrelNpc* Halla = SpawnPerson(World, Play.Spot(600, 300));
	Play.Game.Frame();
	AVandrelPlayerController* Controller = Play.Game.Controller;
	Controller->bClickOnNothingClears = true;
	const FVector2D OnSky(960.0, 30.0);

	Play.Tap(EKeys::LeftMouseButton, Play.Screen(Wolf->GetActorLocation()));
	EXPECT_EQ(Controller->GetSelectedPawn(), Wolf) << Play.Dump();
	// The second tap comes straight after the first. It has to be judged by its own position and
	// clear the wolf, not repeat the pick before it.
	Play.Tap(EKeys::LeftMouseButton, OnSky);
	EXPECT_EQ(Controller->GetSelectedPawn(), nullptr) << Play.Dump();
	Play.Tap(EKeys::RightMouseButton, Play.Screen(Halla->GetActorLocation()));
	EXPECT_EQ(Controller->GetSelectedPawn(), Halla);
	EXPECT_EQ(Play.AnyLines("asked to talk to npc_harbourmaster"), 1) << Play.Dump();
	// A held press after them is measured from its own start.
	Play.Press(EKeys::LeftMouseButton, Play.Screen(Wolf->GetActorLocation()));
	EXPECT_EQ(Controller->GetSelectedPawn(), Wolf) << Play.Dump();
	// The two left taps and the held press make three. The right tap is logged in other words and
	// does not count here.
	EXPECT_EQ(Play.AnyLines("world click: left at ("), 3) << Play.Dump();
}

// An older selection is in place when the click fails to select its own target. A swing sent then
// would go to the old creature, and that must not happen.
TEST(VandrelWorldClick, ASwingGoesOnlyToTheCreatureTheClickSelected)
{
	FClickGame Play;
	UWorld* World = Play.Game.World;
	AVandrelCreature* Wolf = SpawnWolf(World, Play.Spot(600, 0));
	AVandrelCreature* Old = SpawnWolf(World, Play.Spot(900, 500));
	Play.Game.Frame();
	AVandrelPlayerController* Controller = Play.Game.Controller;
	Controller->SelectPawn(Old, EVandrelSelectSource::Click);
	// The plate's place is read while the wolf is still whole; after the mark below, it could no
	// longer be relied on to look it up.
	const FVector2D OnPlate = Play.Screen(Play.Game.GameInstance->GetSubsystem<UVandrelCreaturePlates>()
	                                          ->Plates.FindRef(Wolf)
	                                          ->GetComponentLocation());

	// Going away: the controller refuses it, but its plate still stands.
	Wolf->MarkBeingDestroyed();
	// Aims at the plate, which still gives the click a candidate for a wolf that the controller
	// will no longer select.
	Play.Press(EKeys::RightMouseButton, FVector2D(OnPlate.X, OnPlate.Y - 4.0));
	EXPECT_EQ(Play.Lines("Log: world click: " + Str(Wolf->GetName()) + " could not be selected; no swing"), 1)
	    << Play.Dump();
	EXPECT_EQ(Play.AnyLines(": swing at "), 0);
	// The failed selection also leaves the earlier one untouched.
	EXPECT_EQ(Controller->GetSelectedPawn(), Old);
}

TEST(VandrelWorldClick, AShiftClickOnABodyTakesEverythingOnceWhenItsOpenIsAnswered)
{
	FClickGame Play;
	UWorld* World = Play.Game.World;
	AVandrelCreature* Body = SpawnWolf(World, Play.Spot(600, 0), true);
	AVandrelCreature* Other = SpawnWolf(World, Play.Spot(600, 300), true);
	Play.Game.Frame();
	AVandrelPlayerController* Controller = Play.Game.Controller;
	UVandrelLootWindowStandIn* Window = NewObject<UVandrelLootWindowStandIn>();
	Window->Controller = Controller;
	Controller->OnLootAnswered.AddUniqueDynamic(Window, &UVandrelLootWindowStandIn::HandleLootAnswered);
	const FVector2D OnBody = Play.Screen(Body->GetActorLocation());
	const auto Open = [&](AVandrelCreature* Corpse, FName Reason = NAME_None)
	{
		// Builds the answer by hand. With no reason given it stands for an open that succeeded,
		// and one ready row is added to it; with a reason it stays a refusal without rows.
		FVandrelLootAnswer Answer =
		    FVandrelLootAnswer::Refusal(EVandrelLootAct::Open, Corpse, 1, 0, Reason, FString());
		if (Reason.IsNone())
		{
			Answer.Rows.Add(FVandrelLootRow{7, FName(TEXT("mat_wolf_pelt")), 1, EVandrelLootRowState::Ready});
		}
		// Calls the client side directly, so the test decides when the answer arrives and for
		// which body.
		Controller->ClientLootAnswered(Answer);
	};

	// Armed; another body's answer and a take's answer leave it standing.
	Play.Press(EKeys::RightMouseButton, OnBody, 3, FVector2D::ZeroVector, true);
	EXPECT_EQ(Play.Lines("Log: world click at (960, 540) px on a body (" + Str(Body->GetName()) +
	                     ") of 4 candidate(s), Shift held"),
	          1)
	    << Play.Dump();
	ASSERT_EQ(Play.Click->GetArm().Corpse.Get(), Body);
	// The window asks about the other body and is told no, but the arm for the first body must
	// survive the question.
	Open(Other);
	FVandrelLootAnswer Take =
	    FVandrelLootAnswer::Refusal(EVandrelLootAct::Take, Body, 2, 7, FName(TEXT("bag_full")), FString());
	// A take's answer for the very same body. It is not an open, so neither the window nor the
	// click may treat it as the awaited one.
	Controller->ClientLootAnswered(Take);
	// A tick with no open answered for the armed body must not spend the arm either.
	Play.Game.Frame();
	EXPECT_EQ(Play.Click->GetArm().Corpse.Get(), Body);

	// The open's answer: true once, in the same broadcast, then false.
	Open(Body);
	// The false is the other body's open, the true is this one's. The take in between left no
	// entry.
	EXPECT_EQ(Window->Answers, std::vector<bool>({false, true}));
	EXPECT_FALSE(UVandrelWorldClick::ConsumeTakeEverything(Controller, Body));
	Play.Game.Frame();
	// None expected: the window spent the arm inside the broadcast, so the tick had nothing left
	// to give up. The line belongs to the case where nobody asked.
	EXPECT_EQ(
	    Play.Lines("Log: world click: the open's answer is in; the Shift click's take-everything is spent"),
	    0);

	// A plain click in between disarms, with its line.
	Play.Press(EKeys::RightMouseButton, OnBody, 3, FVector2D::ZeroVector, true);
	ASSERT_TRUE(Play.Click->GetArm().IsArmed());
	// The same body without Shift. A later click decides what the player wants, so the earlier
	// promise falls and the open that follows answers false.
	Play.Press(EKeys::RightMouseButton, OnBody);
	EXPECT_FALSE(Play.Click->GetArm().IsArmed());
	EXPECT_EQ(Play.Lines("Log: world click: a later click disarms the Shift click's take-everything"), 1);
	Open(Body);
	EXPECT_EQ(Window->Answers.back(), false);

	// Asked 5.01 s after arming: false, and spent all the same.
	Play.Press(EKeys::RightMouseButton, OnBody, 3, FVector2D::ZeroVector, true);
	ASSERT_TRUE(Play.Click->GetArm().IsArmed());
	const double ArmedAt = Play.Click->GetArm().ArmedSeconds;
	// The arm is stamped with platform time, not world time, so the wait reads the same clock
	// while the game is stepped.
	ASSERT_TRUE(Play.Game.Driver.StepUntil([&] { return FPlatformTime::Seconds() - ArmedAt >= 5.01; }, 400));
	EXPECT_FALSE(UVandrelWorldClick::ConsumeTakeEverything(Controller, Body));
	// A late question is answered no but still uses up the arm, so a further question cannot
	// revive it.
	EXPECT_FALSE(Play.Click->GetArm().IsArmed());

	// A refused open is spent on the next tick, with its line.
	Play.Press(EKeys::RightMouseButton, OnBody, 3, FVector2D::ZeroVector, true);
	// With the window unbound nobody asks during the broadcast, and the arm is still standing when
	// it ends.
	Controller->OnLootAnswered.RemoveDynamic(Window, &UVandrelLootWindowStandIn::HandleLootAnswered);
	Open(Body, FName(TEXT("out_of_reach")));
	// The answer has been noted but the arm is not dropped yet; that is left to the next tick, so
	// every listener of the broadcast has had its chance to ask.
	EXPECT_TRUE(Play.Click->IsOpenAnswered());
	Play.Game.Frame();
	EXPECT_FALSE(Play.Click->GetArm().IsArmed());
	EXPECT_EQ(
	    Play.Lines("Log: world click: the open's answer is in; the Shift click's take-everything is spent"),
	    1);
	EXPECT_FALSE(UVandrelWorldClick::ConsumeTakeEverything(Controller, Body));
	// A missing controller is answered no instead of being an error.
	EXPECT_FALSE(UVandrelWorldClick::ConsumeTakeEverything(nullptr, Body));
}

// Tests the making and spending of an arm with times passed in, so no waiting is needed.
TEST(VandrelWorldClickRules, AnArmIsMadeOnlyByAShiftLootAndSpentOnlyByItsOwnBody)
{
	FVandrelHudTestGame Game{FVandrelHudTestGame::FShipped{}};
	AVandrelCreature* Body = SpawnWolf(Game.World, FVector(500, 0, 0), true);
	AVandrelCreature* Other = SpawnWolf(Game.World, FVector(500, 300, 0), true);
	using EAct = EVandrelWorldClickAct;
	// An arm needs a loot act, Shift and a body together; the three lines after this take away one
	// of them at a time.
	EXPECT_EQ(UVandrelWorldClick::MakeArm(EAct::Loot, true, Body, 10.0).Corpse.Get(), Body);
	EXPECT_FALSE(UVandrelWorldClick::MakeArm(EAct::Loot, false, Body, 10.0).IsArmed());
	EXPECT_FALSE(UVandrelWorldClick::MakeArm(EAct::Talk, true, Body, 10.0).IsArmed());
	EXPECT_FALSE(UVandrelWorldClick::MakeArm(EAct::Loot, true, nullptr, 10.0).IsArmed());
	struct FCase
	{
		const char* What;
		AActor* Asked;
		double Now;
		bool bExpected;
		// Whether the arm outlives the question: a question about something else leaves it, a
		// question about its own body ends it in time or late.
		bool bStillArmed;
	};
	// Armed at 10.0 with 5 seconds to live: 15.0 is still in time, 15.01 is refused but spent.
	const FCase Cases[] = {
	    {"another body", Other, 11.0, false, true},    {"no body", nullptr, 11.0, false, true},
	    {"its body in time", Body, 12.0, true, false}, {"its body at exactly 5 s", Body, 15.0, true, false},
	    {"its body late", Body, 15.01, false, false},
	};
	for (const FCase& Case : Cases)
	{
		// A fresh arm for each row, as asking changes it.
		FVandrelTakeEverythingArm Arm = UVandrelWorldClick::MakeArm(EAct::Loot, true, Body, 10.0);
		EXPECT_EQ(UVandrelWorldClick::ConsumeArm(Arm, Case.Asked, Case.Now, 5.0), Case.bExpected)
		    << Case.What;
		EXPECT_EQ(Arm.IsArmed(), Case.bStillArmed) << Case.What;
		// Asks again with the arm's own body. A spent arm must say no; where the first question
		// left it standing a yes is right, and the second condition lets those rows pass.
		EXPECT_FALSE(UVandrelWorldClick::ConsumeArm(Arm, Body, Case.Now, 5.0) && !Case.bStillArmed)
		    << Case.What;
	}
	FVandrelTakeEverythingArm Empty;
	EXPECT_FALSE(UVandrelWorldClick::ConsumeArm(Empty, Body, 0.0, 5.0));
}

TEST(VandrelWorldClickRules, OnlyAPathEndingAtTheViewportIsTheWorlds)
{
	FClickGame Play;
	ASSERT_NE(Play.Game.OpenHud(), nullptr);
	FSlateApplication& App = Play.App();
	const TSharedPtr<SWidget> Viewport = GEngine->GameViewport->GetGameViewportWidget();
	const auto At = [&](const FVector2D& Point)
	{ return App.LocateWindowUnderMouse(Point, App.GetInteractiveTopLevelWindows(), true, -1); };
	FVector2D OnHud;
	ASSERT_TRUE(FindInterfacePoint(OnHud));
	// The middle of the screen, which the open HUD leaves free.
	const FWidgetPath World = At(FVector2D(960, 540));
	ASSERT_TRUE(World.IsValid());
	EXPECT_FALSE(UVandrelWorldClick::IsInterfacePath(World, Viewport));
	const FWidgetPath Hud = At(OnHud);
	// The viewport is in this path as well, so finding it there proves nothing. What decides is
	// whether the path ends at it.
	EXPECT_TRUE(Hud.ContainsWidget(Viewport.Get())) << "the HUD is drawn inside the viewport";
	EXPECT_TRUE(UVandrelWorldClick::IsInterfacePath(Hud, Viewport));
	// An empty path or a missing viewport counts as interface, so when it cannot be told what lies
	// under the pointer nothing is sent to the world.
	EXPECT_TRUE(UVandrelWorldClick::IsInterfacePath(FWidgetPath(), Viewport));
	EXPECT_TRUE(UVandrelWorldClick::IsInterfacePath(World, TSharedPtr<SWidget>()));
	// A path that stops short of the viewport (its window alone).
	TArray<FArrangedWidget> Short;
	// The first widget of a path is the outermost, the window itself.
	Short.Add(World.Widgets[0]);
	EXPECT_TRUE(UVandrelWorldClick::IsInterfacePath(FWidgetPath(World.TopLevelWindow, Short), Viewport));
}
class FCommandLineFor
{
public:
	// The old line is copied before the new one is set. Declare this ahead of the game, which
	// reads its switches as it starts, so that it also outlives the game.
	explicit FCommandLineFor(const TCHAR* Line) : Previous(FCommandLine::Get()) { FCommandLine::Set(Line); }
	~FCommandLineFor() { FCommandLine::Set(*Previous); }

private:
	FString Previous;
};

// Recomputes what the probe should report, using the same interface test on the same points, and
// compares the log line piece by piece: its head with the totals, its tail with the picture, and
// the tally by type in between.
TEST(VandrelWorldClickProbe, TheProbeMapsTheGlassOnceMarkingTheHudsWidgetsAndCountingThemByType)
{
	FCommandLineFor Line(TEXT("Vandrel -VandrelWorldClickProbe=10"));
	FClickGame Play;
	ASSERT_TRUE(Play.Click->IsProbeAsked());
	EXPECT_EQ(
	    Play.Lines(
	        "Log: world click: ready; a right press is a click under the drag threshold and 0.50 s; the "
	        "probe reads the glass in 10 frames"),
	    1);
	// Opened before the ten frames are over, so that the probe finds the HUD on the glass.
	ASSERT_NE(Play.Game.OpenHud(), nullptr);
	ASSERT_TRUE(Play.Game.Driver.StepUntil([&] { return Play.Click->IsProbeDone(); }, 20));
	// Three times the asked wait again, so a probe that repeated itself would leave a second line.
	Play.Game.Frame(30);
	std::vector<std::string> Probes;
	for (const std::string& Entry : Play.Game.UILines())
	{
		if (Entry.rfind("Log: world click probe: ", 0) == 0)
		{
			Probes.push_back(Entry);
		}
	}
	ASSERT_EQ(Probes.size(), 1u) << "it runs once";
	const std::string& Probe = Probes[0];

	// The picture as the probe itself judges its 16 x 9 points.
	FSlateApplication& App = Play.App();
	const TSharedPtr<SWidget> Viewport = GEngine->GameViewport->GetGameViewportWidget();
	int32 Interface = 0;
	std::string Picture;
	for (int32 Row = 0; Row < 9; ++Row)
	{
		Picture += " ";
		for (int32 Column = 0; Column < 16; ++Column)
		{
			// The centre of each cell. Both 1920 / 16 and 1080 / 9 are 120, so the points run from
			// (60, 60) to (1860, 1020).
			const FVector2D Point((Column + 0.5) * 1920.0 / 16, (Row + 0.5) * 1080.0 / 9);
			const bool bInterface = UVandrelWorldClick::IsInterfacePath(
			    App.LocateWindowUnderMouse(Point, App.GetInteractiveTopLevelWindows(), true, -1), Viewport);
			Interface += bInterface ? 1 : 0;
			Picture += bInterface ? "#" : ".";
		}
		Picture += " |";
	}
	// With the check after it, this keeps the picture mixed; if the points were all of one sort, a
	// probe that judged nothing could still match.
	EXPECT_GT(Interface, 0) << "the HUD covers some of the glass";
	EXPECT_LT(Interface, 144) << "and leaves the world some";
	const std::string Head = "Log: world click probe: 16 x 9 points over 1920 x 1080 of glass: " +
	                         std::to_string(144 - Interface) + " over the world, " +
	                         std::to_string(Interface) + " over the interface (";
	EXPECT_EQ(Probe.rfind(Head, 0), 0u) << Probe;
	const std::string Tail = " ); by row, # is interface:" + Picture;
	// Checked first because the sizes are unsigned, and the subtraction below would wrap round on
	// a line that is too short.
	ASSERT_GE(Probe.size(), Tail.size());
	EXPECT_EQ(Probe.substr(Probe.size() - Tail.size()), Tail) << Probe;
	// The tally counts each point over the interface once.
	const std::string Tally = Probe.substr(Head.size(), Probe.size() - Tail.size() - Head.size());
	int32 Counted = 0;
	// Adds up the numbers that follow " x". For entries ending in " x3" and " x4" the sum is 7;
	// stoi stops at the first character that is no digit, and the search goes on behind the marker
	// just read.
	for (size_t At = Tally.find(" x"); At != std::string::npos; At = Tally.find(" x", At + 2))
	{
		Counted += std::stoi(Tally.substr(At + 2));
	}
	EXPECT_EQ(Counted, Interface) << Tally;
}
} // namespace
