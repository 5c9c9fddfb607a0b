// The zone's stop: its rules (whether a tear-down walks, whether the drain
// waits again, the verdict line and its level) and the walk in a zone of the
// test's own process.

#include "Engine/EngineLoop.h"
#include "Misc/WorldDelegates.h"
#include "VandrelShutdown.h"
#include "VandrelZoneWorld.h"

#include <gtest/gtest.h>

// The eight rows are the full truth table of the three flags. The walk happens for one
// combination: the zone's own world, the process exiting, and no earlier run.
TEST(VandrelZoneShutdownRules, OnlyTheOwnWorldWalksOnceWhileTheProcessExits)
{
	struct FCase
	{
		bool bOwn, bExiting, bRun, bWalks;
	};
	const FCase Cases[] = {{true, true, false, true},    {true, false, false, false},
	                       {false, true, false, false},  {true, true, true, false},
	                       {false, false, false, false}, {false, true, true, false},
	                       {true, false, true, false},   {false, false, true, false}};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(VandrelShutdown::ShouldWalk(Case.bOwn, Case.bExiting, Case.bRun), Case.bWalks)
		    << Case.bOwn << Case.bExiting << Case.bRun;
	}
}

// Both conditions are needed, and the bound is exclusive: with one answer outstanding and a bound
// of 10 seconds, 9.99 waits again and 10.0 does not. Nothing outstanding ends the drain at once,
// and a count below zero is treated the same way.
TEST(VandrelZoneShutdownRules, TheDrainStepsWhileSomethingIsOutstandingWithinTheBound)
{
	struct FCase
	{
		int64 Outstanding;
		double Elapsed;
		bool bAgain;
	};
	const FCase Cases[] = {{0, 0.0, false}, {3, 0.0, true},   {1, 0.5, true},   {0, 0.5, false},
	                       {1, 9.99, true}, {1, 10.0, false}, {0, 10.0, false}, {-1, 0.0, false}};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(VandrelShutdown::ShouldDrainAgain(Case.Outstanding, Case.Elapsed, 10.0), Case.bAgain)
		    << Case.Outstanding << " at " << Case.Elapsed;
	}
}

TEST(VandrelZoneShutdownRules, TheVerdictSaysWhatCameOfTheDeparturesAtItsLevel)
{
	struct FCase
	{
		int64 Walked, Sent, NotSent, Recorded, Refused, Unanswered, InFlight, SavesInFlight;
		double Drain;
		// A part of the line that this outcome has to contain; the full wording is compared once,
		// after the loop.
		const char* Carries;
		bool bWarning;
	};
	// The level turns to warning when a departure was refused, unanswered, not sent or still in
	// flight, and also when controllers were walked but no departure came of them (the row with 4
	// walked). A position save still outstanding does not raise it, nor does a walk over nobody.
	// The two rows with equal figures look for two phrases in the same line.
	const FCase Cases[] = {
	    {3, 3, 0, 3, 0, 0, 0, 0, 0.14, "recorded 3", false},
	    {3, 3, 0, 0, 0, 3, 0, 0, 5.05, "a longer wait would not have helped", true},
	    {3, 3, 0, 0, 3, 0, 0, 0, 0.21, "refused 3", true},
	    {2, 0, 2, 0, 0, 0, 0, 0, 0, "never left this process", true},
	    {3, 3, 0, 1, 0, 0, 2, 0, 10, "drain bound expired", true},
	    {3, 3, 0, 1, 0, 0, 2, 0, 10, "merely undecided", true},
	    {3, 3, 0, 2, 1, 0, 0, 0, 0.3, "a longer wait would not have helped", true},
	    {0, 0, 0, 0, 0, 0, 0, 0, 0, "0 player controller(s) walked", false},
	    {4, 0, 0, 0, 0, 0, 0, 0, 0, "NONE of those 4", true},
	    {1, 1, 0, 2, 0, 0, 0, 0, 0.08, "recorded 2", false},
	    {2, 2, 0, 2, 0, 0, 0, 1, 0.19, "periodic position save(s) were also still outstanding", false},
	};
	for (const FCase& Case : Cases)
	{
		FVandrelShutdownVerdict Verdict;
		Verdict.ControllersWalked = Case.Walked;
		Verdict.DeparturesSent = Case.Sent;
		Verdict.DeparturesNotSent = Case.NotSent;
		Verdict.Recorded = Case.Recorded;
		Verdict.Refused = Case.Refused;
		Verdict.Unanswered = Case.Unanswered;
		Verdict.DeparturesInFlight = Case.InFlight;
		Verdict.PositionSavesInFlight = Case.SavesInFlight;
		Verdict.DrainSeconds = Case.Drain;
		const std::string Line =
		    TCHAR_TO_UTF8(*VandrelShutdown::DescribeVerdict(FName(TEXT("bindarens_djup")), Verdict));
		// rfind with position 0 can match at the start alone, so this checks the prefix and not
		// just that the text occurs somewhere.
		EXPECT_EQ(Line.rfind("zone bindarens_djup: stopping. ", 0), 0u) << Line;
		EXPECT_NE(Line.find(Case.Carries), std::string::npos) << Line;
		EXPECT_EQ(Verdict.ReachesWarning(), Case.bWarning) << Line;
	}
	// Four figures are set and the rest keep their defaults, which the line has to show as zeros.
	// The admitted count it names is not among the four.
	FVandrelShutdownVerdict Three;
	Three.ControllersWalked = 3;
	Three.DeparturesSent = 3;
	Three.Recorded = 3;
	Three.DrainSeconds = 0.14;
	EXPECT_EQ(
	    std::string(TCHAR_TO_UTF8(*VandrelShutdown::DescribeVerdict(FName(TEXT("bindarens_djup")), Three))),
	    "zone bindarens_djup: stopping. 3 player controller(s) walked, 3 of them admitted; 3 departure(s) "
	    "sent and 0 not sent; after 0.14s of draining the service had recorded 3, refused 0 and left 0 "
	    "unanswered, with 0 still in flight");
}

class VandrelZoneShutdown : public FVandrelZoneWorldTest
{
protected:
	// The test leaves the exit requested. It is cleared before the base class destroys the world,
	// so that this tear-down does not count as the process's stop and the request does not carry
	// over to later tests.
	void TearDown() override
	{
		ClearEngineExitRequest();
		FVandrelZoneWorldTest::TearDown();
	}
	int32 Verdicts() const { return Log.CountContaining(TEXT("zone dezazar: stopping. ")); }
	// Whole lines, their level included.
	int32 LinesContaining(const FString& Text) const
	{
		// Counts lines and not occurrences: a line that holds the text twice adds 1.
		int32 Count = 0;
		for (const FString& Line : Log.GetLines())
		{
			Count += Line.Contains(Text) ? 1 : 0;
		}
		return Count;
	}
};

TEST_F(VandrelZoneShutdown, OnlyTheProcessesExitWalksAndThenOnlyOnce)
{
	// The metrics page is written into this folder, so the file's presence shows whether a stop
	// got as far as writing it.
	const std::filesystem::path Pages = Folder / "textfile";
	std::filesystem::create_directories(Pages);
	ASSERT_NE(StartZone(IniSection("/Script/VandrelServer.VandrelGameMode",
	                               {{"MetricsDirectory", Pages.string()}})),
	          nullptr);
	// Four controllers the zone never admitted.
	for (int32 Index = 0; Index < 4; ++Index)
	{
		// Spawned directly instead of through Login, so the game mode admits none of them.
		// AddPlayerController below is what puts them among the world's controllers for the walk
		// to find.
		auto* Controller = Cast<AVandrelPlayerController>(
		    World->SpawnActor(AVandrelPlayerController::StaticClass(),
		                      static_cast<const FTransform*>(nullptr), FActorSpawnParameters()));
		ASSERT_NE(Controller, nullptr);
		World->AddPlayerController(Controller);
	}

	// A travel or a map load tears the world down without the process exiting,
	// as the engine announces it.
	FWorldDelegates::OnWorldBeginTearDown.Broadcast(World);
	EXPECT_EQ(Verdicts(), 0);
	EXPECT_FALSE(std::filesystem::exists(Pages / "vandrel-zone-dezazar.prom"));

	RequestEngineExit(TEXT("test"));
	// Just the announcement is broadcast and the world stays up, so the same world can announce
	// its tear-down again below.
	FWorldDelegates::OnWorldBeginTearDown.Broadcast(World);
	ASSERT_EQ(Verdicts(), 1);
	EXPECT_EQ(
	    LinesContaining(TEXT("Warning: zone dezazar: stopping. 4 player controller(s) walked, 0 of them "
	                         "admitted")),
	    1);
	EXPECT_EQ(
	    Log.CountContaining(TEXT("; NONE of those 4 controller(s) was recognised as an admitted player")), 1);
	EXPECT_TRUE(std::filesystem::exists(Pages / "vandrel-zone-dezazar.prom"))
	    << "the page is written once more";

	// The exit is still requested and the world is the same; the earlier run is the one thing that
	// stops this walk.
	FWorldDelegates::OnWorldBeginTearDown.Broadcast(World);
	EXPECT_EQ(Verdicts(), 1) << "the shutdown runs at most once";
}
