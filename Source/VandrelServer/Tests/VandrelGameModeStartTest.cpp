// The zone's game mode in a world of this process, on the test clock: a
// dedicated zone's pump and the order of its steps; a host that is no
// dedicated server pumping nothing and refusing loot; every content version
// standing the zone up again in its order; the logout rules and whole-number
// rows read from the bundle a loopback content-service serves; and the build's
// provenance lines.

#include "Engine/EngineLoop.h"
#include "HttpManager.h"
#include "HttpModule.h"
#include "LoopbackServiceFake.h"
#include "UObject/ClassBuilder.h"
#include "VandrelContentClient.h"
#include "VandrelGameState.h"
#include "VandrelLootAnswer.h"
#include "VandrelZoneWorld.h"

#include <chrono>
#include <fstream>
#include <mutex>
#include <sstream>

// Keeps the loot answers a controller broadcast.
class UVandrelServerTestLootListener : public UObject
{
	DECLARE_VANDREL_CLASS(UVandrelServerTestLootListener, UObject)

public:
	// Kept in the order the answers arrive, which the loot test relies on: it reads index 0 as the
	// answer to the open request and index 1 as the answer to the take.
	std::vector<FVandrelLootAnswer> Answers;
	void HandleLoot(const FVandrelLootAnswer& Answer) { Answers.push_back(Answer); }
};

IMPLEMENT_VANDREL_CLASS(UVandrelServerTestLootListener, VandrelServerTests)
{
	// The loot test binds HandleLoot with AddDynamic, and a dynamic delegate reaches its handler
	// through reflection, so the method has to be registered here as well as declared.
	Class.Function(TEXT("HandleLoot"), &UVandrelServerTestLootListener::HandleLoot);
}

namespace
{
std::string VersionAnswer(int32 Version)
{
	return "{\"version\":" + std::to_string(Version) + ",\"ecosystem_tick\":0}";
}

// Holds one loopback service that plays content-service. A test scripts its routes first and
// starts the zone after, since the zone begins asking for content on its own; FramesUntil then
// carries the real HTTP exchange while the zone's clock is stepped by hand.
class VandrelGameModeStart : public FVandrelZoneWorldTest
{
protected:
	void SetUp() override
	{
		FVandrelZoneWorldTest::SetUp();
		Content = &Fake.AddService("content");
		// ContentIni builds the zone's BaseUrl from this service, so a fake that could not open a
		// port ends the test here, with the fake's own error, rather than as a timeout in
		// FramesUntil.
		ASSERT_GT(Content->GetPort(), 0) << Fake.GetError();
	}
	std::string ContentIni() const
	{
		// With RefreshSeconds at 0, a test that wants a later version asks for it itself by
		// calling Refresh on the content client.
		return IniSection("/Script/VandrelNet.VandrelContentClient",
		                  {{"BaseUrl", Content->GetBaseUrl()}, {"RefreshSeconds", "0"}});
	}
	// Serves the bundles in turn as versions 7, 8, ... (the last one again
	// after); every version check asks for the next one.
	void Serve(const std::vector<std::string>& Bundles)
	{
		FFakeRoute& Versions = Content->On("GET", "/content/version");
		FFakeRoute& Answers = Content->On("GET", "/content/bundle");
		for (size_t Index = 0; Index < Bundles.size(); ++Index)
		{
			// Index 0 is announced as version 7 and index 1 as version 8, so the caller has to
			// build its bundles with the same numbers, as Serve({BundleWith(7), BundleWith(8)})
			// does. Version and bundle are queued in the same turn to keep the two routes in step.
			Versions.Answer(FFakeAnswer::Json(200, VersionAnswer(static_cast<int32>(Index) + 7)));
			Answers.Answer(FFakeAnswer::Json(200, Bundles[Index]));
		}
	}
	// Serves Bundle as version 7 to every zone started after, until set again.
	void ServeOnly(const std::string& Bundle)
	{
		{
			// The bundle route's handler reads Current under this same mutex, so a request being
			// answered sees either the old text or the new one, not a string in the middle of
			// being replaced.
			std::lock_guard Lock(Mutex);
			Current = Bundle;
		}
		// The routes are set up once per test. The handler looks at Current when a request comes
		// in, so a later call has done its work by swapping the text above.
		if (bRouted)
		{
			return;
		}
		bRouted = true;
		Content->On("GET", "/content/version").Answer(FFakeAnswer::Json(200, VersionAnswer(7)));
		Content->On("GET", "/content/bundle")
		    .Handle(
		        [this](const FFakeRequest&)
		        {
			        std::lock_guard Lock(Mutex);
			        return FFakeAnswer::Json(200, Current);
		        });
	}
	// Runs frames of the zone until Condition holds, waiting on the HTTP
	// transport between them; false when a generous real deadline passed.
	bool FramesUntil(const std::function<bool()>& Condition)
	{
		// The deadline is taken from the real clock because the answers travel over real sockets;
		// the test clock moves only as frames are stepped and says nothing about how long the
		// transport has had.
		const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
		while (std::chrono::steady_clock::now() < Deadline)
		{
			// A frame runs before Condition is looked at, so a condition that already holds still
			// costs one frame. Tests that count seconds closely have to allow for the frames spent
			// here.
			Driver->StepFrames(1);
			if (Condition())
			{
				return true;
			}
			FHttpModule::Get().GetHttpManager().WaitForTransportActivity(0.05);
		}
		return false;
	}
	// The positions of Lines in the capture, in the order given; -1 for a
	// missing one. A line given ending in "-- " stands for every line it
	// begins (the rest is a reason the test does not pin).
	std::vector<int32> Order(const std::vector<FString>& Lines, int32 From = 0) const
	{
		std::vector<int32> Found;
		const TArray<FString> Captured = Log.GetLines();
		for (const FString& Line : Lines)
		{
			int32 At = -1;
			for (int32 Index = From; Index < Captured.Num(); ++Index)
			{
				if (Line.EndsWith(TEXT("-- ")) ? Captured[Index].StartsWith(Line) : Captured[Index] == Line)
				{
					At = Index;
					break;
				}
			}
			Found.push_back(At);
			// The next search starts just after the hit, or from the same place when the line was
			// missing. With A, B, C captured, asking for A, X, C gives 0, -1, 2, while asking for
			// B, A gives 1, -1: a line that came too early shows up as missing, not as a smaller
			// position.
			From = At >= 0 ? At + 1 : From;
		}
		return Found;
	}
	static FString Step(const TCHAR* Name)
	{
		return ServerLine("Verbose",
		                  FString::Printf(TEXT("zone dezazar: %s has nothing of its own to do yet"), Name));
	}

	// Guards Current. Both are declared before Fake on purpose of lifetime: members are destroyed
	// in reverse order, so the fake goes first, while the mutex and text its handler uses still
	// exist.
	std::mutex Mutex;
	std::string Current;
	bool bRouted = false;
	FLoopbackServiceFake Fake;
	FLoopbackService* Content = nullptr;
};

TEST_F(VandrelGameModeStart, ADedicatedZoneRunsItsPumpEveryFifteenSecondsWithItsStepsInOrder)
{
	Content->On("GET", "/content/version").Answer(FFakeAnswer::Json(503, "{}"));
	// The encounter client is pointed at this same service below. Failing its read keeps the
	// neighbours unread, which is what makes the pump ask again on its next pass.
	Content->On("GET", "/ecosystem/regions/dezazar").Answer(FFakeAnswer::Json(503, "{}"));
	const std::filesystem::path Pages = Folder / "textfile";
	std::filesystem::create_directories(Pages);
	ASSERT_NE(
	    StartZone(
	        ContentIni() +
	        IniSection("/Script/VandrelServer.VandrelGameMode", {{"MetricsDirectory", Pages.string()}}) +
	        IniSection("/Script/VandrelNet.VandrelEncounterClient", {{"BaseUrl", Content->GetBaseUrl()}})),
	    nullptr);
	EXPECT_TRUE(GameMode->IsPumpRegistered());
	EXPECT_TRUE(GameMode->IsShutdownBound());
	EXPECT_TRUE(GameMode->HasRespawnKeeper());
	EXPECT_TRUE(GameMode->HasGatherKeeper());
	EXPECT_TRUE(GameMode->HasQuestZoneKeeper());
	EXPECT_EQ(Log.CountContaining(TEXT("not a dedicated server")), 0);
	const FDateTime Start = FDateTime::UtcNow();
	// The two mutes end one second either side of the first pass at 15 seconds: that pass must
	// drop c-early and keep c-late, and the pass at 30 seconds must drop c-late too.
	GameMode->ChatState.MuteCache.Add(TEXT("c-early"), Start + FTimespan::FromSeconds(14.0));
	GameMode->ChatState.MuteCache.Add(TEXT("c-late"), Start + FTimespan::FromSeconds(16.0));

	// Each step's own line: the zone channel cannot be asked for without a
	// social-service token, and nobody is here to save or to measure.
	const FString AskZoneChannel(TEXT("the zone chat channel was not asked for"));
	// Written in the order the pump must take its steps, since Order searches for each line after
	// the one before. The first entry ends in "-- " and so matches by its beginning; the others
	// must match whole.
	const std::vector<FString> Steps = {
	    ServerLine("Verbose", TEXT("zone dezazar: the zone chat channel was not asked for -- ")),
	    ServerLine("Verbose", TEXT("zone dezazar: the region's neighbours were asked for")),
	    ServerLine("Verbose",
	               TEXT("zone dezazar: periodic position save: 0 sent, 0 unchanged, 0 with no pawn to "
	                    "read, 0 not sent, 0 newly tracked, of 0 admitted player(s) among the 0 "
	                    "controller(s) this pass looked at; every 60 s")),
	    ServerLine(
	        "Verbose",
	        TEXT("zone dezazar: settlement pass: 0 sent, 0 not sent, 0 in flight, of 0 queued claim(s)")),
	    ServerLine("Verbose",
	               TEXT("zone dezazar: session telemetry: 0 heartbeat(s) queued, 0 event(s) waiting "
	                    "for telemetry-service"))};
	const std::filesystem::path Page = Pages / "vandrel-zone-dezazar.prom";
	// 14.9 seconds and then 0.2 more put the clock at 15.1, so the two sets of checks stand just
	// before and just after the first pass.
	Driver->StepSeconds(14.9);
	EXPECT_EQ(Log.CountContaining(AskZoneChannel), 0) << "the first pass comes after 15 seconds";
	EXPECT_FALSE(std::filesystem::exists(Page));
	Driver->StepSeconds(0.2);
	EXPECT_EQ(Log.CountContaining(AskZoneChannel), 1);
	EXPECT_TRUE(std::filesystem::exists(Page)) << "the pass ends by writing the metrics page";
	// The read that failed (a 503) is asked again at the next pump, one at a time.
	ASSERT_TRUE(
	    FramesUntil([&] { return Log.CountContaining(TEXT("the region's neighbours were not read")) == 1; }));
	std::vector<int32> First = Order(Steps);
	for (size_t Index = 0; Index < Steps.size(); ++Index)
	{
		ASSERT_GE(First[Index], 0) << TCHAR_TO_UTF8(*Steps[Index]);
		if (Index > 0)
		{
			EXPECT_LT(First[Index - 1], First[Index]) << TCHAR_TO_UTF8(*Steps[Index]);
		}
	}
	EXPECT_EQ(GameMode->ChatState.MuteCache.Num(), 1) << "the mute that ended is dropped";
	EXPECT_NE(GameMode->ChatState.MuteCache.Find(TEXT("c-late")), nullptr);

	Driver->StepSeconds(15.0);
	EXPECT_EQ(Log.CountContaining(AskZoneChannel), 2) << "and again every 15 seconds";
	EXPECT_EQ(Log.CountContaining(TEXT("the region's neighbours were asked for")), 2)
	    << "until the neighbours are read";
	EXPECT_EQ(GameMode->ChatState.MuteCache.Num(), 0);

	// A mute whose time is exactly the pump's present goes in that pass.
	GameMode->ChatState.MuteCache.Add(TEXT("c-now"), FDateTime::UtcNow());
	// The pump is called directly, with no frame stepped since the mute was added, so its end and
	// the pump's present are the same instant. This pins the boundary: a mute ending now counts as
	// ended.
	EXPECT_TRUE(GameMode->PumpZone());
	EXPECT_EQ(GameMode->ChatState.MuteCache.Num(), 0);

	// Once a neighbours answer was read, the pump stops asking; a failed
	// answer would have it ask again.
	GameMode->HandleNeighboursAnswered(false, {});
	EXPECT_FALSE(GameMode->AreNeighboursRead());
	Log.Clear();
	// The calmed creature goes to the neighbour with the highest number. gravholm and ljungby tie
	// at 0.9, and the expected line names gravholm, the earlier of the two in the answer; mossvik
	// has only 0.2.
	GameMode->HandleNeighboursAnswered(
	    true,
	    {{FName(TEXT("mossvik")), 0.2f}, {FName(TEXT("gravholm")), 0.9f}, {FName(TEXT("ljungby")), 0.9f}});
	EXPECT_TRUE(Log.HasLine(
	    ServerLine("", TEXT("zone dezazar: 3 neighbour(s); a calmed creature is sent to gravholm"))));
	ASSERT_EQ(GameMode->GetNeighbours().Num(), 3);
	EXPECT_EQ(GameMode->GetNeighbours()[2].Region, FName(TEXT("ljungby")));
	// The log was cleared just before the good answer, so these counts cover this one pass: the
	// chat step shows that the pump still ran, and the zero that it no longer asks for neighbours.
	Driver->StepSeconds(15.0);
	EXPECT_EQ(Log.CountContaining(AskZoneChannel), 1);
	EXPECT_EQ(Log.CountContaining(TEXT("the region's neighbours were asked for")), 0);
	// An empty list in a successful answer is a valid answer, not a failure: it replaces the three
	// neighbours and leaves no region to send a creature to.
	GameMode->HandleNeighboursAnswered(true, {});
	EXPECT_TRUE(
	    Log.HasLine(ServerLine("", TEXT("zone dezazar: 0 neighbour(s); a calmed creature is sent to None"))));

	// The world's tear-down while the process exits reaches the zone's
	// shutdown once, for its own world, and the end of play takes the pump's
	// registration away.
	const int32 Tickers = FTSTicker::GetCoreTicker().Num();
	Log.Clear();
	// The request has to stand before either world is destroyed, because the shutdown under test
	// is the one that runs when a world is torn down during process exit.
	RequestEngineExit(TEXT("test"));
	UWorld* Other = Driver->CreateWorld(NM_DedicatedServer);
	Driver->DestroyWorld(Other);
	EXPECT_EQ(Log.CountContaining(TEXT("zone dezazar: stopping. ")), 0)
	    << "another world's tear-down is not the zone's";
	Driver->DestroyWorld(World);
	// The exit request belongs to the whole process, so it is taken back before anything else runs
	// in it. The two pointers below are cleared because the world and its game mode are gone.
	ClearEngineExitRequest();
	World = nullptr;
	GameMode = nullptr;
	EXPECT_EQ(Log.CountContaining(TEXT("zone dezazar: stopping. 0 player controller(s) walked")), 1);
	EXPECT_EQ(FTSTicker::GetCoreTicker().Num(), Tickers - 1);
}

TEST_F(VandrelGameModeStart, AHostThatIsNoDedicatedServerPumpsNothingAndRefusesEveryLootRequest)
{
	Content->On("GET", "/content/version").Answer(FFakeAnswer::Json(503, "{}"));
	ASSERT_NE(StartZone(ContentIni(), EProcessFlavour::Development, NM_ListenServer), nullptr);
	EXPECT_TRUE(Log.HasLine(
	    ServerLine("Verbose", TEXT("zone dezazar: not a dedicated server, so no metrics are published"))));
	EXPECT_FALSE(GameMode->IsPumpRegistered());
	EXPECT_FALSE(GameMode->IsShutdownBound());
	EXPECT_FALSE(GameMode->HasLootKeeper());
	EXPECT_FALSE(GameMode->HasHuntKeeper());
	EXPECT_FALSE(GameMode->HasBeacon());
	EXPECT_TRUE(GameMode->HasRespawnKeeper()) << "the respawn and the keepers stand in every role";
	EXPECT_EQ(Log.CountContaining(TEXT("carries no SYNCED-FROM-CHECKOUT.json")), 0);
	// 31 seconds would hold two passes of a 15-second pump, at 15 and at 30, so silence here means
	// that no pump is running and not that its first pass is still to come.
	Driver->StepSeconds(31.0);
	for (const TCHAR* Step : {TEXT("zone chat channel"), TEXT("periodic position save"),
	                          TEXT("session telemetry"), TEXT("settlement pass")})
	{
		EXPECT_EQ(Log.CountContaining(Step), 0) << "nothing pumps: " << TCHAR_TO_UTF8(Step);
	}

	AVandrelPlayerController* Controller = World->SpawnActor<AVandrelPlayerController>();
	UVandrelServerTestLootListener* Listener = NewObject<UVandrelServerTestLootListener>();
	// Bound before the requests are made: both answers are expected as soon as the calls return,
	// with no frame stepped in between, so a listener added later would miss them.
	Controller->OnLootAnswered.AddDynamic(Listener, &UVandrelServerTestLootListener::HandleLoot);
	Controller->ServerRequestLoot(nullptr);
	Controller->ServerRequestLootTake(nullptr, 12);
	ASSERT_EQ(Listener->Answers.size(), 2u);
	for (const FVandrelLootAnswer& Answer : Listener->Answers)
	{
		EXPECT_EQ(Answer.Reason, FName(TEXT("no_loot_host")));
		EXPECT_EQ(Answer.Detail, TEXT("nothing in this world can be looted yet"));
		EXPECT_EQ(Answer.Attempt, 0);
	}
	EXPECT_EQ(Listener->Answers[0].Act, EVandrelLootAct::Open);
	EXPECT_EQ(Listener->Answers[1].Act, EVandrelLootAct::Take);
	EXPECT_EQ(Listener->Answers[1].RollId, 12);
	Listener->ConditionalBeginDestroy();
}

TEST_F(VandrelGameModeStart, EveryContentVersionStandsTheZoneUpAgainInOrderAndReachesTheGameState)
{
	Serve({BundleWith(7), BundleWith(8)});
	ASSERT_NE(StartZone(ContentIni()), nullptr);
	UVandrelContentClient* ContentClient = Client<UVandrelContentClient>();
	ASSERT_NE(ContentClient, nullptr);
	ASSERT_TRUE(FramesUntil([&] { return GameMode->GetZoneContentVersion() == 7; })) << Log.GetLines().Num();
	ContentClient->Refresh();
	ASSERT_TRUE(FramesUntil([&] { return GameMode->GetZoneContentVersion() == 8; }));
	// A check that finds nothing new hands the same version on again.
	ContentClient->Refresh();
	// The zone's version is already 8 and cannot show that a third broadcast came, so the wait is
	// for the second copy of the reload line instead.
	ASSERT_TRUE(FramesUntil([&] { return Log.CountContaining(TEXT("reloaded to content version 8")) == 2; }));

	// The spawn table's line, the stations, the creatures' reconciliation (after
	// whatever the creatures had to warn about), then the people's (after what
	// the people had to warn about: the fixture's people name markers this map
	// has no point for).
	// The station a recipe names is reported by the first version only.
	const TArray<FString> Captured = Log.GetLines();
	// Where the search for the next broadcast begins. The two passes for version 8 log the same
	// lines, so without moving this past each finished pass the third would find the second's
	// lines again.
	int32 From = 0;
	bool bFirst = true;
	for (const int32 Version : {7, 8, 8})
	{
		std::vector<FString> Expected = {
		    ServerLine("", FString::Printf(TEXT("zone dezazar reloaded to content version %d"), Version)),
		    ServerLine("", TEXT("zone dezazar: 3 spawn entries, 1.91 creatures/ha total, tick 1204"))};
		if (bFirst)
		{
			Expected.push_back(ServerLine(
			    "Warning",
			    TEXT("zone dezazar: recipes in content version 7 name station 'forge' and no actor in "
			         "this world carries the tag 'station:forge'; every craft of such a recipe here "
			         "is refused no_station (VDL-0214)")));
			bFirst = false;
		}
		const std::vector<int32> At = Order(Expected, From);
		for (size_t Index = 0; Index < At.size(); ++Index)
		{
			ASSERT_GE(At[Index], 0) << Version << ": " << TCHAR_TO_UTF8(*Expected[Index]);
			// Asks for neighbouring positions, not just rising ones: nothing may be logged between
			// the reload line, the spawn table's line and, in the first pass, the station warning.
			EXPECT_TRUE(Index == 0 || At[Index] == At[Index - 1] + 1) << TCHAR_TO_UTF8(*Expected[Index]);
		}
		const FString Reconciled =
		    FString::Printf(TEXT("zone dezazar: creatures reconciled against content version %d: "), Version);
		int32 Creatures = -1;
		// Stops at the first reconciliation line after the stations. It is matched by a part of
		// its text because the counts that follow the version are not pinned here.
		for (int32 Index = At.back() + 1; Index < Captured.Num() && Creatures < 0; ++Index)
		{
			Creatures = Captured[Index].Contains(Reconciled) ? Index : -1;
		}
		ASSERT_GE(Creatures, 0) << Version;
		const std::vector<int32> People = Order(
		    {ServerLine("",
		                FString::Printf(TEXT("zone dezazar: people reconciled against content version %d: 0 "
		                                     "standing, 0 stood up this pass, 3 named with no point, 0 "
		                                     "point(s) tagged npc:"),
		                                Version))},
		    Creatures);
		ASSERT_GT(People[0], Creatures) << Version;
		// Only the people's own warnings, said on the first pass alone, come between.
		EXPECT_EQ(People[0], Creatures + (Version == 7 && From == 0 ? 4 : 1)) << Version;
		From = People[0] + 1;
	}
	EXPECT_EQ(Log.CountContaining(TEXT("people reconciled against content version")), 3)
	    << "every broadcast runs all four";
	EXPECT_EQ(Log.CountContaining(TEXT("with marker 'npc:smith_anna' and no actor")), 1) << "said once";
	AVandrelGameState* State = GameMode->GetGameState<AVandrelGameState>();
	ASSERT_NE(State, nullptr);
	EXPECT_EQ(State->GetContentVersion(), 8);
	EXPECT_EQ(State->GetRegionId(), FName(TEXT("dezazar")));
	EXPECT_EQ(Log.CountContaining(TEXT("now serving content version")), 2) << "a version held is not news";
}

TEST_F(VandrelGameModeStart, TheLogoutRulesComeFromTheBundleAndAMissingRowIsWarnedOnce)
{
	struct FCase
	{
		std::vector<std::pair<std::string, std::string>> Rows;
		bool bTimed;
		double Seconds;
		double Window;
	};
	// Only a positive logout_seconds makes a timed logout; a row that is missing, 0 or -3 gives an
	// untimed one with 0 seconds. The disengage window is read independently of it, so 4.5 still
	// holds beside the -3, and a missing window row reads as 0.
	const FCase Cases[] = {
	    {{{"logout_seconds", "10"}, {"combat_disengage_seconds", "6"}}, true, 10.0, 6.0},
	    {{{"logout_seconds", "10"}, {"combat_disengage_seconds", "0"}}, true, 10.0, 0.0},
	    {{{"combat_disengage_seconds", "6"}}, false, 0.0, 6.0},
	    {{{"logout_seconds", "0"}}, false, 0.0, 0.0},
	    {{{"logout_seconds", "-3"}, {"combat_disengage_seconds", "4.5"}}, false, 0.0, 4.5},
	};
	for (const FCase& Case : Cases)
	{
		ServeOnly(BundleWith(7, Case.Rows));
		ASSERT_NE(StartZone(ContentIni()), nullptr);
		ASSERT_TRUE(FramesUntil([&] { return GameMode->GetZoneContentVersion() == 7; }));
		Log.Clear();
		// Asking five times and then counting a single warning shows that the warning is not
		// repeated per call. Each case starts a new zone, so the warning is due afresh in each
		// untimed case.
		for (int32 Call = 0; Call < 5; ++Call)
		{
			const FVandrelLogoutRules Rules = GameMode->GetLogoutRules();
			EXPECT_EQ(Rules.bTimed, Case.bTimed) << Case.Rows.size();
			EXPECT_EQ(Rules.LogoutSeconds, Case.Seconds);
			EXPECT_EQ(Rules.DisengageSeconds, Case.Window);
		}
		EXPECT_EQ(Log.CountContaining(TEXT("carries no positive balance_config row logout_seconds")),
		          Case.bTimed ? 0 : 1);
		if (!Case.bTimed)
		{
			EXPECT_TRUE(Log.HasLine(ServerLine(
			    "Warning",
			    TEXT("zone dezazar: the bundle carries no positive balance_config row logout_seconds, "
			         "so a logout finishes at once and a closed connection's pawn goes at once -- the "
			         "behaviour before VDL-0268, until the database carries the row"))));
		}
	}
}

TEST_F(VandrelGameModeStart, ABalanceRowReadsAsAWholeNumberOnlyWhenItIsOne)
{
	Content->On("GET", "/content/version").Answer(FFakeAnswer::Json(200, VersionAnswer(7)));
	Content->On("GET", "/content/bundle")
	    .Answer(FFakeAnswer::Json(
	        200,
	        BundleWith(
	            7, {{"whole", "2.0"}, {"half", "2.5"}, {"huge", "3000000000"}, {"lowest", "-2147483647"}})));
	ASSERT_NE(StartZone(ContentIni()), nullptr);
	ASSERT_TRUE(FramesUntil([&] { return GameMode->GetZoneContentVersion() == 7; }));
	const UVandrelContentClient* ContentClient = Client<UVandrelContentClient>();
	struct FCase
	{
		const TCHAR* Row;
		bool bRead;
		int64 Number;
		const TCHAR* Error;
	};
	// Being whole is not enough: 3000000000 would fit the int64 it is read into but lies above
	// 2147483647, the top of int32, and is refused with the same message as 2.5. The text 2.0 does
	// count as the whole number 2.
	const FCase Cases[] = {
	    {TEXT("whole"), true, 2, TEXT("")},
	    {TEXT("lowest"), true, -2147483647, TEXT("")},
	    {TEXT("half"), false, 99, TEXT("balance_config row half is 2.5, which is not a whole number")},
	    {TEXT("huge"), false, 99,
	     TEXT("balance_config row huge is 3000000000.0, which is not a whole number")},
	    {TEXT("combat_kill_experience_per_level"), false, 99,
	     TEXT("the bundle carries no balance_config row combat_kill_experience_per_level")},
	};
	for (const FCase& Case : Cases)
	{
		// Both outputs start with marker values, so the checks also show what is left alone: a
		// refused row keeps the caller's 99, and a row that was read leaves the error text as it
		// was.
		int64 Number = 99;
		FString Error = TEXT("untouched");
		EXPECT_EQ(AVandrelGameMode::ReadBalanceWholeNumber(ContentClient, FName(Case.Row), Number, Error),
		          Case.bRead)
		    << TCHAR_TO_UTF8(Case.Row);
		EXPECT_EQ(Number, Case.Number) << TCHAR_TO_UTF8(Case.Row);
		EXPECT_EQ(Error, Case.bRead ? FString(TEXT("untouched")) : FString(Case.Error))
		    << TCHAR_TO_UTF8(Case.Row);
	}
	int64 Number = 5;
	FString Error;
	// No content client at all is answered just like a missing row, with the number kept, so a
	// caller needs no separate case for it.
	EXPECT_FALSE(AVandrelGameMode::ReadBalanceWholeNumber(nullptr, FName(TEXT("whole")), Number, Error));
	EXPECT_EQ(Error, TEXT("the bundle carries no balance_config row whole"));
	EXPECT_EQ(Number, 5);
}

TEST_F(VandrelGameModeStart, TheBuildsProvenanceFileGivesOneLineForEachOfItsShapes)
{
	Content->On("GET", "/content/version").Answer(FFakeAnswer::Json(503, "{}"));
	ASSERT_NE(StartZone(ContentIni(), EProcessFlavour::Development, NM_ListenServer), nullptr);
	const std::string Project = FolderPath("project/");
	std::filesystem::create_directories(Project);
	FPaths::SetProjectDir(Utf(Project));
	const std::string File = Project + "SYNCED-FROM-CHECKOUT.json";
	const FString Full = FPaths::ConvertRelativePathToFull(Utf(File));
	struct FCase
	{
		const char* Text; // null: no file
		const char* Verbosity;
		FString Line;
	};
	// The shapes in turn: no file, text cut off after 15 bytes, a full record, empty or absent
	// fields, and short values. A commit is shown by its first 12 characters and a tree by its
	// first 16, while shorter ones such as abc and t1 appear whole. An empty string and an absent
	// field both read as (unrecorded), and git_dirty given as the string "true" adds no mention of
	// uncommitted changes.
	const FCase Cases[] = {
	    {nullptr, "",
	     FString::Printf(
	         TEXT("zone dezazar carries no SYNCED-FROM-CHECKOUT.json beside its project (%s): cooked "
	              "before 2026-09-03, or shipped without it -- its commit is unknown"),
	         *Full)},
	    {"{\"git_commit\": ", "Warning",
	     TEXT("zone dezazar: SYNCED-FROM-CHECKOUT.json exists but does not parse (15 bytes) -- its commit is "
	          "unknown")},
	    {R"({"git_commit":"0123456789abcdef0123456789abcdef01234567","git_dirty":true,)"
	     R"("tree_digest":"fedcba9876543210fedcba9876543210","synced_at_utc":"2026-09-04T11:02:17Z"})",
	     "",
	     TEXT("zone dezazar cooked from commit 0123456789ab with uncommitted changes, tree fedcba9876543210, "
	          "synced 2026-09-04T11:02:17Z")},
	    {R"({"git_commit":"","tree_digest":"","git_dirty":"true"})", "",
	     TEXT("zone dezazar cooked from commit (unrecorded), tree (unrecorded), synced (unrecorded)")},
	    {R"({"git_commit":"abc","git_dirty":false,"tree_digest":"t1","synced_at_utc":"now"})", "",
	     TEXT("zone dezazar cooked from commit abc, tree t1, synced now")},
	};
	for (const FCase& Case : Cases)
	{
		// The previous case's file goes first, so the case without text really finds none;
		// removing a file that is not there is no error.
		std::filesystem::remove(File);
		if (Case.Text != nullptr)
		{
			// The stream is a temporary, closed at the end of this statement, so the text is on
			// disk before LogBuildProvenance reads it.
			std::ofstream(File) << Case.Text;
		}
		Log.Clear();
		GameMode->LogBuildProvenance();
		EXPECT_TRUE(Log.HasLine(ServerLine(Case.Verbosity, Case.Line))) << TCHAR_TO_UTF8(*Case.Line);
		// Each expected line holds exactly one of these two phrases, the file's name when there is
		// nothing to report from it and "cooked from" otherwise, so a sum of 1 means one line per
		// call.
		EXPECT_EQ(
		    Log.CountContaining(TEXT("SYNCED-FROM-CHECKOUT")) + Log.CountContaining(TEXT("cooked from")), 1);
	}
}
} // namespace
