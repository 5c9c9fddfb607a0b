// The logout countdown on the zone's copy of the controller: the start verdicts,
// the count on the world's clock, what breaks it, the linger of a closed
// connection and the position the pawn had as it left.

#include "Engine/DamageEvents.h"
#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "HAL/PlatformTime.h"
#include "Kismet/GameplayStatics.h"
#include "Misc/CommandLine.h"
#include "Misc/OutputDeviceCapture.h"
#include "UObject/WeakObjectPtr.h"
#include "VandrelCreature.h"
#include "VandrelLog.h"
#include "VandrelLogoutPawn.h"
#include "VandrelMenuGameMode.h"
#include "VandrelZoneTestTypes.h"

#include <gtest/gtest.h>

namespace
{
// Disengage is the combat window: how long after a hurt or a given hit a leave is refused. Tests
// that wait for a finish pass a short Seconds; the others use 30 so that the count is still
// running when they act.
FVandrelLogoutRules TimedRules(double Seconds, double Disengage = 15.0)
{
	FVandrelLogoutRules Rules;
	// Seconds without this flag count as no row, and the leave would finish at once.
	Rules.bTimed = true;
	Rules.LogoutSeconds = Seconds;
	Rules.DisengageSeconds = Disengage;
	return Rules;
}

// Text starts with its own ": " because it is joined straight onto the controller's name.
FString Line(const AVandrelPlayerController* PC, const FString& Text)
{
	return VandrelLine(nullptr, PC->GetName() + Text);
}
} // namespace

// Follows one count from start to finish: the first answer, a repeated request, a pause and the
// final answer. The server calls are made directly on the zone's controller, and the listener
// collects what would go back to the client.
TEST(VandrelLogoutFlow, ACountRunsOnTheZoneClockAndFinishes)
{
	FVandrelTestZone Zone;
	// Set before the request. With the default rules there is no row, and the leave would finish
	// instead of counting.
	Zone.ZoneMode()->Rules = TimedRules(30.0);
	AVandrelPlayerController* PC = Zone.Controller;
	FOutputDeviceCapture Capture;

	PC->ServerRequestLogout(EVandrelLogoutKind::Logout);
	ASSERT_EQ(Zone.Listener->Logouts.size(), 1u);
	// 30 s are sent as 30000 ms.
	EXPECT_EQ(Zone.Listener->Logouts[0],
	          FVandrelLogoutAnswer::Make(EVandrelLogoutState::Counting, EVandrelLogoutKind::Logout, 30000,
	                                     NAME_None));
	EXPECT_TRUE(PC->IsLogoutCounting());
	EXPECT_TRUE(Capture.HasLine(Line(PC, TEXT(": logout for char-7 counting 30.0 s on the zone's clock"))));

	// Asked again mid-count, as an exit: the same count goes on, answered with what is left.
	Zone.Driver.StepSeconds(10.0);
	// A restart would answer about 30000 again; 20000 shows that the first start still holds. The
	// kind does change, and the finish below reports Exit.
	PC->ServerRequestLogout(EVandrelLogoutKind::Exit);
	ASSERT_EQ(Zone.Listener->Logouts.size(), 2u);
	EXPECT_EQ(Zone.Listener->Logouts[1].State, EVandrelLogoutState::Counting);
	EXPECT_EQ(Zone.Listener->Logouts[1].Kind, EVandrelLogoutKind::Exit);
	// The slack allows for time advancing in frames, which need not add up to exactly 10 s.
	EXPECT_NEAR(Zone.Listener->Logouts[1].RemainingMs, 20000, 50);

	// A paused world's clock stands still, and so does the count.
	Zone.World->SetPaused(true);
	// Twice the length of the whole count, so a count that ignored the pause would have finished
	// here.
	Zone.Driver.StepSeconds(60.0);
	EXPECT_TRUE(PC->IsLogoutCounting());
	Zone.World->SetPaused(false);

	// About 20 s of unpaused time are left at this point.
	ASSERT_TRUE(Zone.Driver.StepUntil([&] { return PC->IsLogoutFinished(); }, 60 * 30));
	EXPECT_FALSE(PC->IsLogoutCounting());
	ASSERT_EQ(Zone.Listener->Logouts.size(), 3u);
	EXPECT_EQ(Zone.Listener->Logouts[2], FVandrelLogoutAnswer::Make(EVandrelLogoutState::Finished,
	                                                                EVandrelLogoutKind::Exit, 0, NAME_None));
	EXPECT_TRUE(Capture.HasLine(Line(PC, TEXT(": exit finished on the zone's clock; the client leaves"))));

	// After the finish a request answers Finished and starts nothing.
	PC->ServerRequestLogout(EVandrelLogoutKind::Logout);
	ASSERT_EQ(Zone.Listener->Logouts.size(), 4u);
	EXPECT_EQ(Zone.Listener->Logouts[3].State, EVandrelLogoutState::Finished);
	EXPECT_FALSE(PC->IsLogoutCounting());
}

// Each row takes away one thing a count needs. The answer is Finished with 0 ms and the word for
// what is missing, and Counting is not sent first.
TEST(VandrelLogoutFlow, StartsThatFinishAtOnceOrAreRefused)
{
	struct FStartCase
	{
		const char* What;
		UClass* GameMode;
		bool bAdmitted;
		bool bPawn;
		FVandrelLogoutRules Rules;
		EVandrelLogoutState State;
		const TCHAR* Word;
		const TCHAR* Line;
	};
	// The first two lines say "no character", because under the menu mode or without admission
	// there is none to name. The other two have an admitted character and name char-7.
	const FStartCase Cases[] = {
	    {"no host", AVandrelMenuGameMode::StaticClass(), true, true, FVandrelLogoutRules(),
	     EVandrelLogoutState::Finished, TEXT("no_logout_host"),
	     TEXT(": logout for no character finishes at once: no_logout_host")},
	    {"not admitted", AVandrelTestZoneMode::StaticClass(), false, true, TimedRules(30.0),
	     EVandrelLogoutState::Finished, TEXT("not_admitted"),
	     TEXT(": logout for no character finishes at once: not_admitted")},
	    {"no pawn", AVandrelTestZoneMode::StaticClass(), true, false, TimedRules(30.0),
	     EVandrelLogoutState::Finished, TEXT("no_pawn"),
	     TEXT(": logout for char-7 finishes at once: no_pawn")},
	    {"no row", AVandrelTestZoneMode::StaticClass(), true, true, FVandrelLogoutRules(),
	     EVandrelLogoutState::Finished, TEXT("no_logout_row"),
	     TEXT(": logout for char-7 finishes at once: no_logout_row")},
	};
	for (const FStartCase& Case : Cases)
	{
		FVandrelTestZone Zone(Case.GameMode, Case.bAdmitted);
		// The menu row has no test zone mode to carry rules, hence the check.
		if (AVandrelTestZoneMode* Mode = Zone.ZoneMode())
		{
			Mode->Rules = Case.Rules;
		}
		if (!Case.bPawn)
		{
			// The character stays admitted without its pawn, so the word is no_pawn and the log
			// line can still name char-7.
			Zone.Pawn->Destroy();
		}
		FOutputDeviceCapture Capture;
		Zone.Controller->ServerRequestLogout(EVandrelLogoutKind::Logout);
		ASSERT_EQ(Zone.Listener->Logouts.size(), 1u) << Case.What;
		EXPECT_EQ(Zone.Listener->Logouts[0],
		          FVandrelLogoutAnswer::Make(Case.State, EVandrelLogoutKind::Logout, 0, FName(Case.Word)))
		    << Case.What;
		// An instant finish sets the same state as a count that ran out, so closing the connection
		// afterwards treats both alike.
		EXPECT_TRUE(Zone.Controller->IsLogoutFinished()) << Case.What;
		EXPECT_TRUE(Capture.HasLine(Line(Zone.Controller, Case.Line))) << Case.What;
	}
}

// Being hurt does two things: it breaks a running count, and it stamps a time that refuses new
// leaves until the window has passed. The steps below go through both with a 15 s window.
TEST(VandrelLogoutFlow, APlayerHurtInsideTheWindowIsRefusedAndHurtBreaksACount)
{
	FVandrelTestZone Zone;
	Zone.ZoneMode()->Rules = TimedRules(30.0, 15.0);
	AVandrelPlayerController* PC = Zone.Controller;
	FOutputDeviceCapture Capture;

	// Damage of zero leaves everything as it was.
	UGameplayStatics::ApplyDamage(Zone.Pawn, 0.0f, nullptr, nullptr, nullptr);
	// A negative stamp means not hurt yet.
	EXPECT_LT(PC->GetLastHurtSeconds(), 0.0);

	PC->ServerRequestLogout(EVandrelLogoutKind::Exit);
	ASSERT_TRUE(PC->IsLogoutCounting());
	Zone.Driver.StepSeconds(4.0);
	// Even a tenth of a point is enough; there is no lower threshold above zero at this size.
	UGameplayStatics::ApplyDamage(Zone.Pawn, 0.1f, nullptr, nullptr, nullptr);
	// The stamp is on the platform clock, while the count runs on the world's clock. The exact
	// match needs a platform clock that stands still between the driver's steps.
	EXPECT_DOUBLE_EQ(PC->GetLastHurtSeconds(), FPlatformTime::Seconds());
	EXPECT_FALSE(PC->IsLogoutCounting());
	ASSERT_EQ(Zone.Listener->Logouts.size(), 2u);
	// The cancel carries the kind of the count it broke, here Exit.
	EXPECT_EQ(Zone.Listener->Logouts[1],
	          FVandrelLogoutAnswer::Make(EVandrelLogoutState::Cancelled, EVandrelLogoutKind::Exit, 0,
	                                     FName(TEXT("hurt"))));
	// Matched up to "with " so that the exact time left does not matter.
	EXPECT_EQ(Capture.CountContaining(TEXT(": exit cancelled (hurt) with ")), 1);

	// Inside the window the next leave is refused; once it has passed it counts.
	Zone.Driver.StepSeconds(5.0);
	PC->ServerRequestLogout(EVandrelLogoutKind::Logout);
	ASSERT_EQ(Zone.Listener->Logouts.size(), 3u);
	// 5 s since the hurt is less than 15, so the leave is refused. The -1.0 in the log line below
	// is the value for a hit that was not given.
	EXPECT_EQ(Zone.Listener->Logouts[2],
	          FVandrelLogoutAnswer::Make(EVandrelLogoutState::Refused, EVandrelLogoutKind::Logout, 0,
	                                     FName(TEXT("in_combat"))));
	EXPECT_EQ(Capture.CountContaining(
	              TEXT(": logout refused for char-7: in_combat (hurt 5.0 s ago, last hit given -1.0 s ago)")),
	          1);
	EXPECT_FALSE(PC->IsLogoutCounting());
	// A refusal must not pass for a finish, or a closed connection would take the pawn away at
	// once in the middle of a fight.
	EXPECT_FALSE(PC->IsLogoutFinished());
	// 5.0 + 10.5 = 15.5 s since the hurt, just past the window.
	Zone.Driver.StepSeconds(10.5);
	PC->ServerRequestLogout(EVandrelLogoutKind::Logout);
	EXPECT_TRUE(PC->IsLogoutCounting());
}

// The time of a given hit is not kept on the controller. It is looked up in the attribution
// records of the world's creatures, so it changes as creatures die or are removed.
TEST(VandrelLogoutFlow, AHitGivenToALivingCreatureInsideTheWindowIsRefused)
{
	FVandrelTestZone Zone;
	Zone.ZoneMode()->Rules = TimedRules(30.0, 15.0);
	AVandrelPlayerController* PC = Zone.Controller;
	AVandrelCreature* Deer = Zone.World->SpawnActor<AVandrelCreature>();
	AVandrelCreature* Boar = Zone.World->SpawnActor<AVandrelCreature>();
	ASSERT_NE(Deer, nullptr);
	ASSERT_NE(Boar, nullptr);
	EXPECT_DOUBLE_EQ(VandrelLogout::LastHitGivenAt(Zone.World, TEXT("char-7")), -1.0);

	// The latest hit counts, the record matched ignoring case; another
	// character's record and an empty id count for nobody.
	const double HitAt = FPlatformTime::Seconds();
	VandrelAttribution::RecordHit(Deer->Attributions, TEXT("CHAR-7"), TEXT("ranger"), 4.f, HitAt - 2.0,
	                              TEXT(""));
	VandrelAttribution::RecordHit(Boar->Attributions, TEXT("char-7"), TEXT("ranger"), 4.f, HitAt, TEXT(""));
	VandrelAttribution::RecordHit(Boar->Attributions, TEXT("char-9"), TEXT("ranger"), 4.f, HitAt + 1.0,
	                              TEXT(""));
	// Of HitAt - 2 on the deer and HitAt on the boar the later one is returned. HitAt + 1 is later
	// still but belongs to char-9.
	EXPECT_DOUBLE_EQ(VandrelLogout::LastHitGivenAt(Zone.World, TEXT("char-7")), HitAt);
	EXPECT_DOUBLE_EQ(VandrelLogout::LastHitGivenAt(Zone.World, TEXT("")), -1.0);
	// No world gives the same -1 as no hit, so the caller needs no separate case for it.
	EXPECT_DOUBLE_EQ(VandrelLogout::LastHitGivenAt(nullptr, TEXT("char-7")), -1.0);

	FOutputDeviceCapture Capture;
	Zone.Driver.StepSeconds(3.0);
	PC->ServerRequestLogout(EVandrelLogoutKind::Logout);
	ASSERT_EQ(Zone.Listener->Logouts.size(), 1u);
	EXPECT_EQ(Zone.Listener->Logouts[0],
	          FVandrelLogoutAnswer::Make(EVandrelLogoutState::Refused, EVandrelLogoutKind::Logout, 0,
	                                     FName(TEXT("in_combat"))));
	// 3.0 s is the age of the boar's hit; the deer's would read 5.0.
	EXPECT_EQ(Capture.CountContaining(
	              TEXT(": logout refused for char-7: in_combat (hurt -1.0 s ago, last hit given 3.0 s ago)")),
	          1);

	// Once the creature hit last is dead, the older hit on the other one holds,
	// and when that one is gone too the player may leave.
	Boar->SetState(EVandrelCreatureState::Dead);
	// The dead boar's record is skipped although it is the newer one.
	EXPECT_DOUBLE_EQ(VandrelLogout::LastHitGivenAt(Zone.World, TEXT("char-7")), HitAt - 2.0);
	Deer->Destroy();
	EXPECT_DOUBLE_EQ(VandrelLogout::LastHitGivenAt(Zone.World, TEXT("char-7")), -1.0);
	// No time has passed since the refusal, so the last hit is still just 3 s old. The count
	// starts because no living creature holds a record, not because the window ran out.
	PC->ServerRequestLogout(EVandrelLogoutKind::Logout);
	EXPECT_TRUE(PC->IsLogoutCounting());
}

// Three acts of the player's own that end a count, each with its word in the answer and in the
// log.
TEST(VandrelLogoutFlow, SwingsCastsAndTheCancelBreakACount)
{
	struct FBreakCase
	{
		const char* What;
		// A plain function pointer is enough, as the lambdas below capture nothing.
		void (*Act)(AVandrelPlayerController*);
		const TCHAR* Word;
	};
	const FBreakCase Cases[] = {
	    {"swing", [](AVandrelPlayerController* PC) { PC->ServerRequestAttack(FVandrelTargetChoice()); },
	     TEXT("swung")},
	    {"cast", [](AVandrelPlayerController* PC) { PC->ServerRequestCast(1, FVandrelTargetChoice()); },
	     TEXT("cast")},
	    {"cancel", [](AVandrelPlayerController* PC) { PC->ServerCancelLogout(); }, TEXT("asked")},
	};
	for (const FBreakCase& Case : Cases)
	{
		FVandrelTestZone Zone;
		Zone.ZoneMode()->Rules = TimedRules(30.0);
		AVandrelPlayerController* PC = Zone.Controller;
		PC->ServerRequestLogout(EVandrelLogoutKind::Logout);
		// Leaves 18 s of 30. The log check below stops at "18." so that the decimals do not
		// matter.
		Zone.Driver.StepSeconds(12.0);
		FOutputDeviceCapture Capture;
		Case.Act(PC);
		EXPECT_FALSE(PC->IsLogoutCounting()) << Case.What;
		// For the swing and the cast, the count has to be broken before the game mode is called.
		// If the order were turned round, the game mode would still see a leave running during the
		// attack.
		EXPECT_FALSE(Zone.ZoneMode()->bCountingAtLastCombatCall) << Case.What;
		ASSERT_EQ(Zone.Listener->Logouts.size(), 2u) << Case.What;
		EXPECT_EQ(Zone.Listener->Logouts[1],
		          FVandrelLogoutAnswer::Make(EVandrelLogoutState::Cancelled, EVandrelLogoutKind::Logout, 0,
		                                     FName(Case.Word)))
		    << Case.What;
		EXPECT_EQ(
		    Capture.CountContaining(FString::Printf(TEXT(": logout cancelled (%s) with 18."), Case.Word)), 1)
		    << Case.What;
		// The broken count never finishes.
		Zone.Driver.StepSeconds(31.0);
		EXPECT_FALSE(PC->IsLogoutFinished()) << Case.What;
		EXPECT_EQ(Zone.Listener->Logouts.size(), 2u) << Case.What;
	}

	// In a world that does not fight, a swing breaks nothing.
	FVandrelTestZone Menu(AVandrelMenuGameMode::StaticClass());
	Menu.Controller->ServerRequestAttack(FVandrelTargetChoice());
	EXPECT_EQ(Menu.Listener->Logouts.size(), 0u);
}

// A finish is a state that lasts until something spoils it. A cancel clears it, which matters if
// the connection closes later: without the finish the pawn has to linger again.
TEST(VandrelLogoutFlow, ACancelAfterTheFinishSpoilsItWithoutAnAnswer)
{
	FVandrelTestZone Zone;
	Zone.ZoneMode()->Rules = TimedRules(2.0);
	AVandrelPlayerController* PC = Zone.Controller;
	PC->ServerRequestLogout(EVandrelLogoutKind::Logout);
	ASSERT_TRUE(Zone.Driver.StepUntil([&] { return PC->IsLogoutFinished(); }, 600));
	// Counted here so that the checks below can show the cancel adds no answer.
	const size_t Answers = Zone.Listener->Logouts.size();

	FOutputDeviceCapture Capture;
	PC->ServerCancelLogout();
	EXPECT_FALSE(PC->IsLogoutFinished());
	EXPECT_EQ(Zone.Listener->Logouts.size(), Answers);
	EXPECT_TRUE(Capture.HasLine(
	    Line(PC, TEXT(": a finished logout is spoiled (asked); a closed connection lingers again"))));

	// Nothing running and nothing finished: silent.
	const int32 Lines = Capture.Num();
	PC->ServerCancelLogout();
	EXPECT_EQ(Capture.Num(), Lines);
	EXPECT_EQ(Zone.Listener->Logouts.size(), Answers);
}

// A connection lost mid-count does not shorten the wait: the controller and pawn stay in the world
// for the rest of it, then both go.
TEST(VandrelLogoutFlow, AClosedConnectionLingersForWhatTheCountHasLeft)
{
	FVandrelTestZone Zone;
	Zone.ZoneMode()->Rules = TimedRules(30.0);
	AVandrelPlayerController* PC = Zone.Controller;
	AVandrelTestPawn* Pawn = Zone.Pawn;
	PC->ServerRequestLogout(EVandrelLogoutKind::Logout);
	// 30 - 18.5 leaves 11.5 s, which the log line below shows as "11." and a decimal.
	Zone.Driver.StepSeconds(18.5);

	FOutputDeviceCapture Capture;
	// The engine calls this when a player's connection is cleaned up. Here the controller survives
	// it, with its count turned into a linger.
	PC->OnNetCleanup(nullptr);
	EXPECT_TRUE(PC->IsLingering());
	EXPECT_FALSE(PC->IsLogoutCounting());
	// The controller goes on without a player, so code that runs during a linger must not rely on
	// one.
	EXPECT_EQ(PC->Player, nullptr);
	EXPECT_EQ(Capture.CountContaining(
	              TEXT(": connection of character char-7 closed mid-logout; the pawn stands 11.")),
	          1);
	EXPECT_EQ(Capture.CountContaining(TEXT(" s at X=120.000 Y=-40.000 Z=90.000")), 1);

	// Both objects are destroyed during the steps below, so weak pointers are used to see it
	// happen. The names are copied now because the log checks need them afterwards.
	TWeakObjectPtr<AVandrelPlayerController> WeakPC = PC;
	TWeakObjectPtr<AVandrelTestPawn> WeakPawn = Pawn;
	const FString ControllerName = PC->GetName();
	const FString PawnName = Pawn->GetName();
	// 10 s is less than the 11.5 left, so both must still be there.
	Zone.Driver.StepSeconds(10.0);
	EXPECT_TRUE(WeakPC.IsValid());
	EXPECT_TRUE(WeakPawn.IsValid());
	FVector Captured;
	// Nothing is captured while the pawn still stands; the position is taken as it leaves.
	EXPECT_FALSE(PC->GetCapturedPosition(Captured));

	// The departure (the game mode's logout, as the controller goes) finds the
	// place the pawn had when the engine took it away.
	LogVandrel.SetVerbosity(ELogVerbosity::Verbose);
	ASSERT_TRUE(Zone.Driver.StepUntil([&] { return !WeakPC.IsValid(); }, 600));
	LogVandrel.ResetToDefault();
	EXPECT_TRUE(Capture.HasLine(
	    VandrelLine(nullptr, ControllerName + TEXT(": linger ends (its seconds ran out); the pawn goes"))));
	EXPECT_TRUE(
	    Capture.HasLine(VandrelLine(TEXT("Verbose"), ControllerName + TEXT(": pawn ") + PawnName +
	                                                     TEXT(" leaving at X=120.000 Y=-40.000 Z=90.000"))));
	EXPECT_FALSE(WeakPawn.IsValid());
	// The game mode's departure comes after the capture. In the other order it would have no
	// position to work with, the pawn being gone already.
	EXPECT_TRUE(Zone.ZoneMode()->bDepartureHadPosition);
	EXPECT_TRUE(Zone.ZoneMode()->DeparturePosition.Equals(FVector(120.0, -40.0, 90.0), 1e-6));
}

// Three ways out of a closed connection: a linger ended early from outside, none after a finished
// leave, and none without a logout row.
TEST(VandrelLogoutFlow, TheGameModeEndsALingerOnceAndAFinishGoesAtOnce)
{
	{
		FVandrelTestZone Zone;
		Zone.ZoneMode()->Rules = TimedRules(30.0);
		AVandrelPlayerController* PC = Zone.Controller;
		// No leave was asked for, yet the pawn lingers: simply dropping the connection must not be
		// quicker than logging out.
		PC->OnNetCleanup(nullptr);
		ASSERT_TRUE(PC->IsLingering());
		FOutputDeviceCapture Capture;
		PC->EndLinger(TEXT("the same character joined again"));
		// The second call must do nothing, which the single log line shows.
		PC->EndLinger(TEXT("the same character joined again"));
		EXPECT_EQ(Capture.CountLine(
		              Line(PC, TEXT(": linger ends (the same character joined again); the pawn goes"))),
		          1);
		EXPECT_TRUE(PC->IsActorBeingDestroyed());
		FVector Captured;
		// The position is ready as soon as EndLinger returns, with no frame in between. The
		// controller is marked for destruction but its object can still be read here.
		EXPECT_TRUE(PC->GetCapturedPosition(Captured));
	}
	{
		FVandrelTestZone Zone;
		Zone.ZoneMode()->Rules = TimedRules(1.0);
		AVandrelPlayerController* PC = Zone.Controller;
		PC->ServerRequestLogout(EVandrelLogoutKind::Logout);
		ASSERT_TRUE(Zone.Driver.StepUntil([&] { return PC->IsLogoutFinished(); }, 600));
		FOutputDeviceCapture Capture;
		// The player has already waited out the count, so there is nothing left to linger for.
		PC->OnNetCleanup(nullptr);
		EXPECT_FALSE(PC->IsLingering());
		EXPECT_TRUE(PC->IsActorBeingDestroyed());
		EXPECT_TRUE(Capture.HasLine(
		    Line(PC, TEXT(": connection closed after a finished logout; the pawn goes at once"))));
	}
	{
		// The default rules have no row, which gives a linger of zero seconds.
		FVandrelTestZone Zone;
		AVandrelPlayerController* PC = Zone.Controller;
		FOutputDeviceCapture Capture;
		PC->OnNetCleanup(nullptr);
		EXPECT_TRUE(PC->IsActorBeingDestroyed());
		EXPECT_TRUE(Capture.HasLine(Line(
		    PC, TEXT(": connection closed and nothing holds it (no logout row); the pawn goes at once"))));
	}
}

// The unattended run on a client: armed once at the acknowledged possession,
// it asks for the leave when its delay has passed and leaves on the zone's
// Finished. In one process the zone's body answers here: this world hosts no
// logout, so the leave finishes at once.
TEST(VandrelLogoutFlow, TheUnattendedLogoutAsksOnceAndLeavesOnTheFinish)
{
	// The command line belongs to the whole process, so it is kept here and put back at the end
	// for the tests that follow.
	const FString CommandLine = FCommandLine::Get();
	FCommandLine::Set(TEXT("-VandrelAutoLogout=exit@2.5"));
	{
		FVandrelTestDriver Driver;
		UWorld* World = Driver.CreateWorld(NM_Client);
		UGameInstance* GameInstance = NewObject<UGameInstance>();
		GameInstance->SetWorld(World);
		GameInstance->Init();
		FString Error;
		// The false leaves out the engine's own controller; the test spawns one below and ties it
		// to this player with SetPlayer.
		ULocalPlayer* Player = GameInstance->CreateLocalPlayer(-1, Error, false);
		ASSERT_NE(Player, nullptr);
		auto* PC = Cast<AVandrelPlayerController>(
		    World->SpawnActor(AVandrelPlayerController::StaticClass(), nullptr, nullptr));
		PC->SetPlayer(Player);
		// Leave requests are ignored on a controller that is not local, so without this the rest
		// would show nothing.
		ASSERT_TRUE(PC->IsLocalController());
		UVandrelTestAnswerListener* Heard = NewObject<UVandrelTestAnswerListener>();
		Heard->Listen(PC);

		FOutputDeviceCapture Capture;
		PC->AcknowledgePossession(nullptr);
		// Possession can be acknowledged more than once, for example after a new pawn. The single
		// log line below shows that the second one does not arm another leave.
		PC->AcknowledgePossession(nullptr);
		EXPECT_EQ(Capture.CountLine(
		              Line(PC, TEXT(": auto-logout armed (exit in 2.5 s) -- this press is NOT a human at a "
		                            "keyboard"))),
		          1);
		// Half a second short of the 2.5 s delay, so nothing may have been asked yet.
		Driver.StepSeconds(2.0);
		EXPECT_EQ(Heard->Logouts.size(), 0u);
		ASSERT_TRUE(Driver.StepUntil([&] { return !Heard->Logouts.empty(); }, 120));
		EXPECT_EQ(Heard->Logouts.size(), 1u);
		EXPECT_EQ(Heard->Logouts[0].State, EVandrelLogoutState::Finished);
		EXPECT_EQ(Heard->Logouts[0].Kind, EVandrelLogoutKind::Exit);
		EXPECT_TRUE(Capture.HasLine(Line(PC, TEXT(": asking the zone to begin a exit"))));
		EXPECT_TRUE(Capture.HasLine(Line(PC, TEXT(": auto-logout finished by the zone; disconnecting"))));
		Heard->ConditionalBeginDestroy();
		GameInstance->Shutdown();
		GameInstance->ConditionalBeginDestroy();
	}
	FCommandLine::Set(*CommandLine);
}

// On the zone's copy the client-side requests return without a log line or an answer. The server
// calls used in the tests above are what act there.
TEST(VandrelLogoutFlow, LeaveRequestsGoOnlyFromALocalController)
{
	FVandrelTestZone Zone;
	Zone.ZoneMode()->Rules = TimedRules(30.0);
	FOutputDeviceCapture Capture;
	Zone.Controller->RequestLogout(EVandrelLogoutKind::Logout);
	Zone.Controller->RequestLogoutCancel();
	EXPECT_EQ(Capture.Num(), 0);
	EXPECT_EQ(Zone.Listener->Logouts.size(), 0u);
	Zone.Controller->AcknowledgePossession(Zone.Pawn);
	EXPECT_EQ(Capture.Num(), 0);
}
