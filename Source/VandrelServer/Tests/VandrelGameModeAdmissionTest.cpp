// Admission and seating in a zone of this process, against a loopback
// character-service: pre-logins that complete inside the call, the words a
// redemption's answer turns into, a held admission that no login claims in
// time, the admission client shutting down under a waiting join, every verdict
// of the saved position counted, and a character joining again while its old
// pawn lingers.

#include "Components/CapsuleComponent.h"
#include "HttpManager.h"
#include "HttpModule.h"
#include "LoopbackServiceFake.h"
#include "VandrelAdmissionClient.h"
#include "VandrelBackendRecords.h"
#include "VandrelCharacter.h"
#include "VandrelPlayerState.h"
#include "VandrelZoneWorld.h"

#include <chrono>
#include <map>
#include <mutex>

namespace
{
// A 200 that admits Character with Extra members (",\"position\":{...}").
std::string Grant(const std::string& Character, const std::string& Extra = "")
{
	// The fixed values are the ones the grant test reads back from the held admission. Extra is
	// placed right before the closing brace, so it must be empty or bring its own leading comma.
	return R"({"account_id":"acct-1","character_id":")" + Character +
	       R"(","name":"Ysolde","calling_id":"weaver","people_id":"rotfolk","arrival_marker":"rot_landing",)"
	       R"("level":3,"stats_version":7,"appearance":{"base_body":"feminine","hair_colour":"ash"},)"
	       R"("appearance_revision":2)" +
	       Extra + "}";
}

// Starts with a comma so that it can be handed to Grant as Extra. std::to_string writes six
// decimals, so 500 goes out as 500.000000. The region is written every time, which is why the case
// without one spells out its own JSON.
std::string Position(double X, double Y, double Z, const std::string& Region = "dezazar")
{
	return ",\"position\":{\"x\":" + std::to_string(X) + ",\"y\":" + std::to_string(Y) +
	       ",\"z\":" + std::to_string(Z) + ",\"region\":\"" + Region +
	       "\",\"recorded_at\":\"2026-09-04T11:02:17+00:00\"}";
}

// Runs a zone against two fake services. Tests script an answer per ticket, start the zone, then
// take a join through its two steps: Admit for the pre-login and Login for the seat.
class VandrelGameModeAdmission : public FVandrelZoneWorldTest
{
protected:
	void SetUp() override
	{
		FVandrelZoneWorldTest::SetUp();
		Character = &Fake.AddService("character");
		Content = &Fake.AddService("content");
		ASSERT_GT(Character->GetPort(), 0) << Fake.GetError();
		Character->On("GET", "/health").Answer(FFakeAnswer::Json(200, "{}"));
		// The answer is looked up when the request arrives, so a ticket can be scripted after the
		// zone has started. A ticket without a script gets a 404, which the zone takes for a
		// refusal.
		Character->On("POST", "/zone/admissions")
		    .Handle(
		        [this](const FFakeRequest& Request)
		        {
			        std::lock_guard Lock(Mutex);
			        const auto Found = Answers.find(JsonString(Request.Body, "ticket"));
			        return Found != Answers.end() ? Found->second : FFakeAnswer::Json(404, "{}");
		        });
		// The stream is a temporary, so the file is written and closed by the end of this
		// statement, before a zone configured with its path starts.
		std::ofstream(FolderPath("character.token")) << "tok-zone\n";
	}
	// Scripting a ticket again replaces its answer. The lock is the one the request handler takes.
	void Script(const std::string& Ticket, FFakeAnswer Answer)
	{
		std::lock_guard Lock(Mutex);
		Answers.insert_or_assign(Ticket, std::move(Answer));
	}
	// An empty BaseUrl gives a zone that has no character-service to ask. Extra is appended after
	// the last section, so it must consist of whole sections of its own.
	std::string ZoneIni(const std::string& BaseUrl, const std::string& Extra = "") const
	{
		return IniSection("/Script/VandrelNet.VandrelAdmissionClient",
		                  {{"BaseUrl", BaseUrl}, {"RequestTimeoutSeconds", "0.5"}}) +
		       IniSection("/Script/VandrelNet.VandrelSheetClient",
		                  {{"ServiceTokenPath", FolderPath("character.token")}}) +
		       IniSection("/Script/VandrelNet.VandrelContentClient",
		                  {{"BaseUrl", Content->GetBaseUrl()}, {"RefreshSeconds", "0"}}) +
		       Extra;
	}
	AVandrelGameMode* Start(const std::string& Extra = "")
	{
		return StartZone(ZoneIni(Character->GetBaseUrl(), Extra));
	}
	// Steps at least one frame before it first looks at Condition. Between frames it waits up to
	// 0.05 s for transport activity, so that answers from the real sockets can arrive without a
	// busy loop. The 30 s limit is real time, not the zone's time, and running into it returns
	// false.
	bool FramesUntil(const std::function<bool()>& Condition)
	{
		const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
		while (std::chrono::steady_clock::now() < Deadline)
		{
			Driver->StepFrames(1);
			if (Condition())
			{
				return true;
			}
			FHttpModule::Get().GetHttpManager().WaitForTransportActivity(0.05);
		}
		return false;
	}
	// Pre-logs Ticket in and waits for its answer.
	FString Admit(const std::string& Ticket)
	{
		FPreLogin PreLogin;
		GameMode->PreLoginAsync(Utf("?Name=Aria?ZoneTicket=" + Ticket), TEXT("127.0.0.1:5000"),
		                        FUniqueNetIdRepl(), PreLogin.Delegate());
		EXPECT_TRUE(FramesUntil([&] { return !PreLogin.Answers.empty(); })) << Ticket;
		// Checks for exactly one answer, as a pre-login answered twice would also end the wait
		// above.
		EXPECT_EQ(PreLogin.Answers.size(), 1u);
		// An empty string means admitted and a word means refused. "(none)" keeps a missing answer
		// from being taken for an admission.
		return PreLogin.Answers.empty() ? FString(TEXT("(none)")) : PreLogin.Answers[0];
	}
	// Waits in real time for the fake to have received Count redemptions.
	bool WaitForRedemptions(size_t Count) const
	{
		const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
		// Steps no frames, unlike FramesUntil, so the zone does not advance during the wait and
		// the redemption's answer is not handled here.
		while (Redemptions() < Count)
		{
			if (std::chrono::steady_clock::now() > Deadline)
			{
				return false;
			}
			// Wakes on one more request of whatever kind, or after 100 ms. The loop then counts
			// again, because a health check can be what woke it.
			Fake.WaitForRequests(Fake.NumRequests() + 1, std::chrono::milliseconds(100));
		}
		return true;
	}
	// Filters by path, since the same service also receives health checks.
	size_t Redemptions() const
	{
		size_t Count = 0;
		for (const FFakeRequest& Request : Character->GetRequests())
		{
			Count += Request.Path == "/zone/admissions" ? 1 : 0;
		}
		return Count;
	}

	FLoopbackServiceFake Fake;
	FLoopbackService* Character = nullptr;
	FLoopbackService* Content = nullptr;
	std::mutex Mutex;
	// Keyed by ticket and guarded by Mutex, as the request handler reads it while a test may be
	// adding to it.
	std::map<std::string, FFakeAnswer> Answers;
};

TEST_F(VandrelGameModeAdmission, AJoinThatNeedsNoServiceIsAnsweredInsideItsPreLogin)
{
	// No address for character-service: the redemption answers before Redeem
	// returns, and so the join's answer comes inside its pre-login.
	ASSERT_NE(StartZone(ZoneIni("")), nullptr);
	struct FCase
	{
		const TCHAR* Options;
		const TCHAR* Word;
	};
	for (const FCase& Case : {FCase{TEXT("?Name=Aria?ZoneTicket=tk-1"), TEXT("zone_admission_unavailable")},
	                          FCase{TEXT("?Name=Aria"), TEXT("zone_requires_ticket")},
	                          FCase{TEXT("?Name=Aria?ZoneTicket="), TEXT("zone_requires_ticket")}})
	{
		FPreLogin PreLogin;
		GameMode->PreLoginAsync(Case.Options, TEXT("127.0.0.1:5000"), FUniqueNetIdRepl(),
		                        PreLogin.Delegate());
		// No frame has been stepped since the call, so an answer that came any later would leave
		// this list empty.
		ASSERT_EQ(PreLogin.Answers.size(), 1u) << TCHAR_TO_UTF8(Case.Options);
		EXPECT_EQ(PreLogin.Answers[0], Case.Word);
	}
	EXPECT_TRUE(
	    Log.HasLine(ServerLine("", TEXT("zone dezazar: refusing a join from 127.0.0.1:5000 that presented no "
	                                    "ticket"))));
	EXPECT_EQ(Log.CountContaining(TEXT("tk-1")), 0) << "a ticket is never logged";
	EXPECT_EQ(Redemptions(), 0u);

	// A full zone is the engine's refusal and reaches no service.
	ASSERT_NE(StartZone(ZoneIni(Character->GetBaseUrl()), EProcessFlavour::DedicatedServer,
	                    NM_DedicatedServer, TEXT("Landing"), TEXT("?zone=dezazar?maxplayers=1")),
	          nullptr);
	// With maxplayers=1 this one controller fills the zone before the pre-login arrives.
	World->SpawnActor<AVandrelPlayerController>();
	FPreLogin Full;
	GameMode->PreLoginAsync(TEXT("?ZoneTicket=tk-2"), TEXT("127.0.0.1:5001"), FUniqueNetIdRepl(),
	                        Full.Delegate());
	ASSERT_EQ(Full.Answers.size(), 1u);
	EXPECT_EQ(Full.Answers[0], TEXT("Server full."));
	// Gives a redemption sent by mistake some frames in which to go out before the count is read.
	Driver->StepFrames(5);
	EXPECT_EQ(Redemptions(), 0u);
}

TEST_F(VandrelGameModeAdmission, ARedemptionsAnswerBecomesTheJoinsWordAndAGrantIsHeldUnderItsTicket)
{
	// The two failures must stay apart for the player: a 404 says the ticket is no good, while a
	// 500 says nothing about the ticket and becomes the word for a service that is unavailable.
	Script("tk-granted", FFakeAnswer::Json(200, Grant("c-1", Position(500, 500, 100))));
	Script("tk-refused", FFakeAnswer::Json(404, "{}"));
	Script("tk-broken", FFakeAnswer::Json(500, "{}"));
	ASSERT_NE(Start(), nullptr);
	EXPECT_EQ(Admit("tk-refused"), TEXT("zone_admission_refused"));
	EXPECT_TRUE(Log.HasLine(ServerLine("", TEXT("zone dezazar: character-service refused a ticket"))));
	EXPECT_EQ(Admit("tk-broken"), TEXT("zone_admission_unavailable"));
	EXPECT_TRUE(
	    Log.HasLine(ServerLine("Error", TEXT("zone dezazar: character-service could not answer, so this join "
	                                         "is refused. Every join fails while this lasts and none of "
	                                         "them is a bad ticket."))));
	EXPECT_EQ(GameMode->AdmissionState.NumPendingAdmissions(), 0) << "a refused join leaves nothing behind";

	EXPECT_EQ(Admit("tk-granted"), TEXT(""));
	EXPECT_TRUE(Log.HasLine(ServerLine("", TEXT("zone dezazar: admitting Ysolde (character c-1, level 3)"))));
	ASSERT_EQ(GameMode->AdmissionState.NumPendingAdmissions(), 1);
	// Points into the admission state, so it is read only up to the login below, which takes the
	// entry out.
	const FVandrelPendingAdmission* Held = GameMode->AdmissionState.FindPendingAdmission(TEXT("tk-granted"));
	ASSERT_NE(Held, nullptr);
	// FString compares and hashes without regard to case by default, so a map with plain FString
	// keys would find the entry here.
	EXPECT_EQ(GameMode->AdmissionState.FindPendingAdmission(TEXT("TK-GRANTED")), nullptr)
	    << "a ticket is matched exactly";
	EXPECT_EQ(Held->CharacterId, TEXT("c-1"));
	EXPECT_EQ(Held->AccountId, TEXT("acct-1"));
	EXPECT_EQ(Held->CallingId, FName(TEXT("weaver")));
	EXPECT_EQ(Held->PeopleId, FName(TEXT("rotfolk")));
	EXPECT_EQ(Held->Level, 3);
	EXPECT_EQ(Held->StatsVersion, 7);
	EXPECT_EQ(Held->ArrivalMarker, TEXT("rot_landing"));
	EXPECT_TRUE(Held->bHasPosition);
	EXPECT_EQ(Held->Position, FVector(500.0, 500.0, 100.0));
	EXPECT_EQ(Held->PositionRegion, TEXT("dezazar"));
	EXPECT_EQ(Held->Look.Revision, 2);
	ASSERT_EQ(Held->Look.Values.Num(), 2);
	EXPECT_EQ(Held->Look.Values[0].Key, TEXT("base_body"));
	EXPECT_EQ(Held->Look.Values[0].Text, TEXT("feminine"));
	// The shared prefix covers all three tickets of this test, the refused ones included.
	EXPECT_EQ(Log.CountContaining(TEXT("tk-")), 0) << "no ticket is ever logged";

	// The seat takes it out: one ticket seats one controller.
	AVandrelPlayerController* Seated = Login(TEXT("?Name=Aria?ZoneTicket=tk-granted"));
	ASSERT_NE(Seated, nullptr);
	EXPECT_EQ(GameMode->AdmissionState.NumPendingAdmissions(), 0);
	FString Error;
	// The first login used up the entry. The same ticket now finds nothing held and is refused,
	// although its pre-login had been approved.
	EXPECT_EQ(Login(TEXT("?Name=Bran?ZoneTicket=tk-granted"), &Error), nullptr);
	EXPECT_EQ(Error, TEXT("zone_admission_lost"));
	EXPECT_TRUE(Log.HasLine(
	    ServerLine("Error", TEXT("zone dezazar: a login arrived that PreLogin had approved and no "
	                             "admission was held for it. Refusing rather than seating an "
	                             "anonymous pawn."))));
}

TEST_F(VandrelGameModeAdmission, AGrantedTicketNoLoginClaimsIsDroppedAfterItsLifetime)
{
	Script("tk-late", FFakeAnswer::Json(200, Grant("c-late")));
	Script("tk-stale", FFakeAnswer::Json(200, Grant("c-stale")));
	Script("tk-fresh", FFakeAnswer::Json(200, Grant("c-fresh")));
	ASSERT_NE(Start(), nullptr);
	ASSERT_EQ(Admit("tk-late"), TEXT(""));
	// One second past the lifetime. The entry is still there at this point, and it is the login
	// that finds it too old.
	Driver->StepSeconds(AVandrelGameMode::PendingAdmissionLifetimeSeconds + 1.0);
	FString Error;
	EXPECT_EQ(Login(TEXT("?ZoneTicket=tk-late"), &Error), nullptr);
	EXPECT_EQ(Error, TEXT("zone_admission_lost"));
	// Stops before the number of seconds waited, which depends on how the frames add up.
	EXPECT_EQ(Log.CountContaining(TEXT("zone dezazar: the admission of character c-late waited ")), 1);
	EXPECT_EQ(GameMode->AdmissionState.NumPendingAdmissions(), 0);

	// A grant sweeps the entries whose clients went away long ago.
	ASSERT_EQ(Admit("tk-stale"), TEXT(""));
	Driver->StepSeconds(AVandrelGameMode::PendingAdmissionLifetimeSeconds + 1.0);
	// Granting tk-fresh is what triggers the sweep. tk-stale is 121 s old by then and goes, while
	// the new entry stays, hence the count of 1.
	ASSERT_EQ(Admit("tk-fresh"), TEXT(""));
	EXPECT_EQ(GameMode->AdmissionState.NumPendingAdmissions(), 1);
	EXPECT_NE(GameMode->AdmissionState.FindPendingAdmission(TEXT("tk-fresh")), nullptr);
	EXPECT_TRUE(
	    Log.HasLine(ServerLine("", TEXT("zone dezazar: 1 granted admission(s) no login claimed within 120 s "
	                                    "were dropped; their clients went away between pre-login and "
	                                    "login"))));
	// Within its lifetime an admission seats as ever.
	Driver->StepSeconds(AVandrelGameMode::PendingAdmissionLifetimeSeconds - 10.0);
	// The entry is 120 - 10 = 110 s old here, still inside its lifetime, and nothing else has
	// touched it.
	EXPECT_NE(Login(TEXT("?ZoneTicket=tk-fresh")), nullptr);
}

TEST_F(VandrelGameModeAdmission, TheAdmissionClientShuttingDownRefusesAWaitingJoinExactlyOnce)
{
	// The service takes the request and never replies, so the redemption stays outstanding for as
	// long as the test needs it.
	Script("tk-wait", FFakeAnswer::Never());
	ASSERT_NE(Start(), nullptr);
	FPreLogin Waiting;
	GameMode->PreLoginAsync(TEXT("?ZoneTicket=tk-wait"), TEXT("127.0.0.1:5000"), FUniqueNetIdRepl(),
	                        Waiting.Delegate());
	// Makes sure the request has really reached the service. Otherwise the shutdown below could
	// come before there was a redemption to give up.
	ASSERT_TRUE(WaitForRedemptions(1));
	Driver->StepFrames(3);
	EXPECT_TRUE(Waiting.Answers.empty()) << "the join is held open while its redemption is out";

	UVandrelAdmissionClient* Admissions = Client<UVandrelAdmissionClient>();
	ASSERT_NE(Admissions, nullptr);
	// Called directly while the world and the game mode still live. The join's answer is checked
	// with no frame in between, so it has to come from inside this call.
	Admissions->Deinitialize();
	ASSERT_EQ(Waiting.Answers.size(), 1u);
	EXPECT_EQ(Waiting.Answers[0], TEXT("zone_admission_unavailable"));
	EXPECT_EQ(Log.CountContaining(TEXT("shutting down with 1 redemption(s) outstanding")), 1);
	EXPECT_EQ(Log.CountContaining(TEXT("character-service could not answer, so this join is refused")), 1);

	// With the game mode gone when the answer comes, the join is refused the
	// same way and the zone says nothing more.
	Script("tk-gone", FFakeAnswer::Never());
	FPreLogin Orphan;
	GameMode->PreLoginAsync(TEXT("?ZoneTicket=tk-gone"), TEXT("127.0.0.1:5001"), FUniqueNetIdRepl(),
	                        Orphan.Delegate());
	// The count runs over the whole test: tk-wait was the first redemption and tk-gone is the
	// second.
	ASSERT_TRUE(WaitForRedemptions(2));
	// The world goes first so that the answer finds no game mode. Both pointers are then cleared,
	// so nothing after this uses the destroyed objects.
	Driver->DestroyWorld(World);
	World = nullptr;
	GameMode = nullptr;
	// Drops what was logged up to and including the world's end, so the count below covers only
	// the stop itself.
	Log.Clear();
	// Stopping the zone is what ends the outstanding redemption and so answers the orphaned join.
	StopZone();
	ASSERT_EQ(Orphan.Answers.size(), 1u);
	EXPECT_EQ(Orphan.Answers[0], TEXT("zone_admission_unavailable"));
	EXPECT_EQ(Log.CountContaining(TEXT("LogVandrelServer")), 0);
	EXPECT_EQ(Waiting.Answers.size(), 1u) << "the first join was answered once";
}

TEST_F(VandrelGameModeAdmission, EverySavedPositionEndsInOneCountedVerdict)
{
	struct FCase
	{
		std::string Ticket;
		std::string Extra;
		EVandrelResumeVerdict Verdict;
	};
	// Neighbouring values mark the limits. X = 1000001 is Unusable, while 1000000 still passes as
	// a vector and only fails for want of a floor. A height of 400 finds the floor and 600 does
	// not. A position without a region counts as one from another region.
	const FCase Cases[] = {
	    {"tk-first", "", EVandrelResumeVerdict::FirstJoin},
	    {"tk-floor", Position(500, 500, 100), EVandrelResumeVerdict::Resumed},
	    {"tk-region", Position(500, 500, 100, "arena"), EVandrelResumeVerdict::OtherRegion},
	    {"tk-unstamped", ",\"position\":{\"x\":1,\"y\":2,\"z\":3}", EVandrelResumeVerdict::OtherRegion},
	    {"tk-far", Position(1000001, 0, 100), EVandrelResumeVerdict::Unusable},
	    {"tk-edge", Position(1000000, 0, 100), EVandrelResumeVerdict::NoFloor},
	    {"tk-deep", Position(500, -500, 600), EVandrelResumeVerdict::NoFloor},
	    {"tk-shallow", Position(-500, 500, 400), EVandrelResumeVerdict::Resumed},
	    {"tk-mist", Position(3000, 3000, 1000), EVandrelResumeVerdict::NoFloor},
	    {"tk-wall", Position(-2000, -2000, 300), EVandrelResumeVerdict::InsideGeometry},
	};
	for (const FCase& Case : Cases)
	{
		// Each case gets a character id of its own, so no join meets a pawn or a saved state left
		// by an earlier one.
		Script(Case.Ticket, FFakeAnswer::Json(200, Grant("c-" + Case.Ticket, Case.Extra)));
	}
	ASSERT_NE(Start(), nullptr);
	// Running totals by verdict. After all ten cases they stand at FirstJoin 1, Resumed 2,
	// OtherRegion 2, Unusable 1, NoFloor 3 and InsideGeometry 1.
	int64 Expected[VandrelResume::VerdictCount] = {};
	for (const FCase& Case : Cases)
	{
		ASSERT_EQ(Admit(Case.Ticket), TEXT("")) << Case.Ticket;
		AVandrelPlayerController* Controller = Login(Utf("?ZoneTicket=" + Case.Ticket));
		ASSERT_NE(Controller, nullptr) << Case.Ticket;
		++Expected[static_cast<int32>(Case.Verdict)];
		// Compares every counter after each login, not just the expected one. A join counted
		// twice, or under a second verdict as well, fails at its own case.
		for (int32 Index = 0; Index < VandrelResume::VerdictCount; ++Index)
		{
			EXPECT_EQ(GameMode->AdmissionState.GetResumeCount(static_cast<EVandrelResumeVerdict>(Index)),
			          Expected[Index])
			    << Case.Ticket << " "
			    << TCHAR_TO_UTF8(VandrelResume::VerdictWord(static_cast<EVandrelResumeVerdict>(Index)));
		}
		AVandrelCharacter* Pawn = Cast<AVandrelCharacter>(Controller->GetPawn());
		ASSERT_NE(Pawn, nullptr);
		// The actor's location is the centre of its capsule, so half the height is taken off to
		// get the bottom.
		const double HalfHeight = Pawn->GetCapsuleComponent()->GetScaledCapsuleHalfHeight();
		if (Case.Verdict == EVandrelResumeVerdict::Resumed)
		{
			// The bottom of the capsule stands 2 units above the floor (its top is at 0).
			EXPECT_NEAR(Pawn->GetActorLocation().Z - HalfHeight, 2.0, 1e-3) << Case.Ticket;
		}
		else
		{
			// 1000 is the start's X, and no saved position in the table has it. A pawn moved to a
			// rejected position would therefore show up here.
			EXPECT_NEAR(Pawn->GetActorLocation().X, 1000.0, 1e-3) << Case.Ticket << ": it stays at its start";
		}
		// Each seat leaves so that the next one's start is the same.
		Controller->Destroy();
		Driver->StepFrames(1);
	}
	// Only tk-far may log this. tk-edge lies exactly on the limit and must not.
	EXPECT_EQ(Log.CountContaining(TEXT("is not a usable vector")), 1);
	// Only tk-mist meets something that a trace can hit but a pawn would fall through. The line
	// must name both the position and the reason.
	EXPECT_EQ(
	    Log.CountContaining(TEXT("zone dezazar: the WorldStatic hit under the saved position X=3000.000 "
	                             "Y=3000.000 Z=1000.000 for ")),
	    1);
	EXPECT_EQ(
	    Log.CountContaining(TEXT(" is CollisionShape, which does not block pawns, so it is not a floor")), 1);
}

TEST_F(VandrelGameModeAdmission, APawnThatIsNoCharacterIsCountedUnusableWithoutBlamingThePosition)
{
	// The same position is resumed in the verdict test, so only the pawn's class can make the
	// difference here.
	Script("tk-statue", FFakeAnswer::Json(200, Grant("c-statue", Position(500, 500, 100))));
	// The class is replaced through the config, which puts a plain APawn without a character's
	// capsule in the seat.
	ASSERT_NE(Start(IniSection("/Script/VandrelServer.VandrelGameMode",
	                           {{"DefaultPawnClass", "/Script/Engine.Pawn"}})),
	          nullptr);
	ASSERT_EQ(Admit("tk-statue"), TEXT(""));
	AVandrelPlayerController* Controller = Login(TEXT("?ZoneTicket=tk-statue"));
	ASSERT_NE(Controller, nullptr);
	ASSERT_NE(Controller->GetPawn(), nullptr);
	EXPECT_EQ(GameMode->AdmissionState.GetResumeCount(EVandrelResumeVerdict::Unusable), 1);
	// The names are made up at run time, so the expected lines are built from the live objects.
	const FString Who = Controller->GetName();
	const FString PawnName = Controller->GetPawn()->GetName();
	EXPECT_TRUE(Log.HasLine(ServerLine(
	    "Warning",
	    FString::Printf(TEXT("zone dezazar: %s's pawn %s is not an ACharacter, so its capsule cannot be "
	                         "measured and its saved position cannot be judged"),
	                    *Who, *PawnName))));
	EXPECT_TRUE(Log.HasLine(ServerLine(
	    "", FString::Printf(
	            TEXT("zone dezazar: %s's saved position X=500.000 Y=500.000 Z=100.000 was not judged, "
	                 "because its pawn cannot stand on a floor there; seated at its arrival start"),
	            *Who))));
	// Unusable is also the verdict for a bad vector. The count alone cannot tell the two apart,
	// but the log must.
	EXPECT_EQ(Log.CountContaining(TEXT("is not a usable vector")), 0);
}

TEST_F(VandrelGameModeAdmission, ACharacterJoiningAgainWhileItsOldPawnLingersResumesWhereThatPawnStands)
{
	Content->On("GET", "/content/version")
	    .Answer(FFakeAnswer::Json(200, "{\"version\":7,\"ecosystem_tick\":0}"));
	// The bundle's ten logout seconds are what make a pawn stay behind after its connection
	// closes.
	Content->On("GET", "/content/bundle")
	    .Answer(FFakeAnswer::Json(200, BundleWith(7, {{"logout_seconds", "10"}})));
	Script("tk-old", FFakeAnswer::Json(200, Grant("c-same", Position(500, 500, 100))));
	// Same character, but saved at X = -500. A pawn that ends up at 700 can only have got there
	// from the old pawn's place.
	Script("tk-new", FFakeAnswer::Json(200, Grant("c-same", Position(-500, 500, 100))));
	ASSERT_NE(Start(), nullptr);
	// The logout rules come with the bundle, so the test waits for version 7 before anyone is
	// seated.
	ASSERT_TRUE(FramesUntil([&] { return GameMode->GetZoneContentVersion() == 7; }));
	ASSERT_TRUE(GameMode->GetLogoutRules().bTimed);
	ASSERT_EQ(Admit("tk-old"), TEXT(""));
	AVandrelPlayerController* Old = Login(TEXT("?ZoneTicket=tk-old"));
	ASSERT_NE(Old, nullptr);
	APawn* OldPawn = Old->GetPawn();
	ASSERT_NE(OldPawn, nullptr);
	// Moves the pawn away from both saved positions, so that its live place can be told from
	// either of them.
	OldPawn->SetActorLocation(FVector(700.0, -600.0, 98.0));
	// Stands in for a closed connection. The controller is not destroyed, and its pawn starts to
	// linger.
	Old->OnNetCleanup(nullptr);
	ASSERT_TRUE(Old->IsLingering()) << "a closed connection's pawn stands for the logout's seconds";

	// Admit steps frames, so the ten seconds of lingering run on while it waits. The second login
	// has to come before they are over.
	ASSERT_EQ(Admit("tk-new"), TEXT(""));
	AVandrelPlayerController* New = Login(TEXT("?ZoneTicket=tk-new"));
	ASSERT_NE(New, nullptr);
	EXPECT_EQ(Log.CountContaining(TEXT("zone dezazar: character c-same joined again while its pawn "
	                                   "stood at X=700.000 Y=-600.000 Z=")),
	          1);
	EXPECT_EQ(Log.CountContaining(TEXT("; the join resumes there")), 1);
	EXPECT_EQ(Log.CountContaining(TEXT("linger ends (the same character joined again); the pawn goes")), 1);
	EXPECT_EQ(Log.CountContaining(TEXT("still plays it")), 0) << "a lingering seat is no live one";
	ASSERT_NE(New->GetPawn(), nullptr);
	EXPECT_NEAR(New->GetPawn()->GetActorLocation().X, 700.0, 1e-3) << "not where the admission had it";
	EXPECT_NEAR(New->GetPawn()->GetActorLocation().Y, -600.0, 1e-3);
	// One for the first join at its saved place and one for the second at the old pawn's place.
	EXPECT_EQ(GameMode->AdmissionState.GetResumeCount(EVandrelResumeVerdict::Resumed), 2);
}
} // namespace
