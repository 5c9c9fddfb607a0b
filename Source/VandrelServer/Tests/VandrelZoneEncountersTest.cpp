// Fights on a dedicated zone against a loopback ecosystem-service: a fight is
// opened at the creature's first hit and resolved exactly once, killed at its
// death (a first hit that kills waits for its open's answer), disengaged on
// its clock when nobody living stands within its leash, and abandoned when the
// zone stops with it open.

#include "Engine/EngineLoop.h"
#include "EngineUtils.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "GameFramework/DamageType.h"
#include "HAL/PlatformTime.h"
#include "HttpManager.h"
#include "HttpModule.h"
#include "Kismet/GameplayStatics.h"
#include "LoopbackServiceFake.h"
#include "Misc/WorldDelegates.h"
#include "VandrelCharacter.h"
#include "VandrelContentClient.h"
#include "VandrelCreature.h"
#include "VandrelCreatureDefinition.h"
#include "VandrelDamageTypes.h"
#include "VandrelEncounterClient.h"
#include "VandrelKillExperience.h"
#include "VandrelPlayerState.h"
#include "VandrelQuestZone.h"
#include "VandrelZoneWorld.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace
{
// Opening posts to exactly this path, while a resolution posts below it. Received relies on that
// difference to tell the two apart.
const std::string OpenPath = "/ecosystem/encounters";

// Holds a fake's answers until the test opens it (the fake's own thread waits).
class FAnswerGate
{
public:
	// There is no way to close it again: once open, each later Wait returns at once, so opening
	// twice, as a test and then TearDown may do, does no harm.
	void Open()
	{
		{
			// The flag changes under the mutex so that a waiter that has just found it false can't
			// go to sleep after the notification has passed.
			std::lock_guard Lock(Mutex);
			bOpen = true;
		}
		Changed.notify_all();
	}
	void Wait()
	{
		std::unique_lock Lock(Mutex);
		// The predicate covers both an Open that came before the Wait and a wakeup without cause.
		Changed.wait(Lock, [this] { return bOpen; });
	}

private:
	std::mutex Mutex;
	std::condition_variable Changed;
	bool bOpen = false;
};

// The game side runs on the test's thread and moves only when frames are stepped, while the fakes
// answer on a thread of their own. Tests therefore hit creatures directly, then use FramesUntil or
// Settled to let requests and answers through before they read what the fakes received.
class VandrelZoneEncounters : public FVandrelZoneWorldTest
{
protected:
	void SetUp() override
	{
		FVandrelZoneWorldTest::SetUp();
		Ecosystem = &Fake.AddService("ecosystem");
		Character = &Fake.AddService("character");
		ASSERT_GT(Character->GetPort(), 0) << Fake.GetError();
		// The temporary stream is flushed and closed at the end of the statement, so the file is
		// complete before Start hands its path to a client.
		std::ofstream(FolderPath("ecosystem.token")) << "tok-eco\n";
		std::ofstream(FolderPath("character.token")) << "tok-char\n";
		// A sheet read is refused unless a test scripts its sheets.
		Character->On("GET", "/characters/{}")
		    .Handle(
		        [this](const FFakeRequest& Request)
		        {
			        // The handler runs on the fake's thread while the test sets SheetAnswer on its
			        // own. The lock is held during the call too, so a scripted answer may read
			        // Awarded directly but must not lock SheetMutex itself: the mutex is not
			        // recursive.
			        std::lock_guard Lock(SheetMutex);
			        return SheetAnswer ? SheetAnswer(Request) : FFakeAnswer::Json(503, "{}");
		        });
	}
	void TearDown() override
	{
		// First of all, so that a handler still blocked in the gate, for instance after a failed
		// assertion, can return before the rest is taken down.
		Gate->Open();
		// The exit request is global to the process and would reach the tests that follow if one
		// stopped between setting and clearing it.
		ClearEngineExitRequest();
		FVandrelZoneWorldTest::TearDown();
	}
	// A dedicated zone whose encounter client reaches the fake (or, with
	// bWithToken false, holds no credential and sends nothing), with Rows in
	// its bundle's balance_config.
	void Start(const std::vector<std::pair<std::string, std::string>>& Rows, bool bWithToken = true)
	{
		// An assertion here returns from Start alone and not from the calling test, which goes on
		// with whatever was set up so far. The same holds for the other assertions in this helper.
		ASSERT_NE(
		    StartZone(
		        IniSection(
		            "/Script/VandrelNet.VandrelEncounterClient",
		            {{"BaseUrl", Ecosystem->GetBaseUrl()},
		             {"ServiceTokenPath", FolderPath(bWithToken ? "ecosystem.token" : "no-such.token")},
		             {"RequestTimeoutSeconds", "5"}}) +
		        IniSection("/Script/VandrelNet.VandrelAdmissionClient",
		                   {{"BaseUrl", Character->GetBaseUrl()}, {"RequestTimeoutSeconds", "2"}}) +
		        IniSection(
		            "/Script/VandrelNet.VandrelSheetClient",
		            {{"ServiceTokenPath", FolderPath("character.token")}, {"RequestTimeoutSeconds", "2"}}) +
		        IniSection("/Script/VandrelNet.VandrelExperienceClient", {{"RequestTimeoutSeconds", "2"}})),
		    nullptr);
		UVandrelContentClient* Content = Client<UVandrelContentClient>();
		ASSERT_NE(Content, nullptr);
		// The balance rows arrive with the bundle and not with the ini text, so it is parsed once
		// the zone and its content client exist.
		VandrelContent::ParseBundle(*Content, Utf(BundleWith(8, Rows)));
		Encounters = Client<UVandrelEncounterClient>();
		ASSERT_NE(Encounters, nullptr);
	}
	void AnswerEverything()
	{
		// The two answers are set apart because the second pattern has a placeholder for the
		// encounter id, which is not known until a creature is hit.
		Ecosystem->On("POST", OpenPath).Answer(FFakeAnswer::Json(201, "{}"));
		Ecosystem->On("POST", "/ecosystem/encounters/{}/resolution").Answer(FFakeAnswer::Json(200, "{}"));
	}

	struct FPlayer
	{
		APlayerController* Controller = nullptr;
		AVandrelCharacter* Pawn = nullptr;
	};
	// An admitted player of CharacterId standing still at Where with 100 health.
	FPlayer Join(const TCHAR* CharacterId, const FVector& Where)
	{
		FPlayer Player;
		auto* Controller = World->SpawnActor<AVandrelPlayerController>();
		if (AVandrelPlayerState* State = Controller->GetPlayerState<AVandrelPlayerState>())
		{
			// The character and calling are set before PostLogin, so that the login already sees
			// an admitted player. Both come back later as character_id and calling_id in a
			// resolution's participants.
			State->SetAdmittedCharacter(CharacterId, TEXT("acct-1"));
			State->SetCalling(FName(TEXT("vaktare")));
		}
		GameMode->PostLogin(Controller);
		Player.Controller = Controller;
		Player.Pawn = Cast<AVandrelCharacter>(Controller->GetPawn());
		EXPECT_NE(Player.Pawn, nullptr);
		if (Player.Pawn != nullptr)
		{
			// With no gravity and no movement mode the pawn stays exactly where it is put, even in
			// mid-air. The leash test depends on that.
			UCharacterMovementComponent* Movement = Player.Pawn->GetCharacterMovement();
			Movement->GravityScale = 0.f;
			Movement->MovementMode = MOVE_None;
			Player.Pawn->SetActorLocation(Where);
			Player.Pawn->SetStats({{FName(TEXT("health")), 100.f}});
		}
		return Player;
	}
	// A level-4 sumphjort of Health with a leash of 1000 uu at Where.
	AVandrelCreature* Sumphjort(float Health, const FVector& Where = FVector(0.0, -3500.0, 100.0))
	{
		FVandrelCreatureDefinition Row;
		Row.Id = FName(TEXT("sumphjort"));
		Row.DisplayName = FText::FromString(TEXT("Sumphjort"));
		Row.Stats.Add(FName(TEXT("health")), Health);
		Row.Stats.Add(FName(TEXT("leash_uu")), 1000.f);
		auto* Creature =
		    Cast<AVandrelCreature>(World->SpawnActor(AVandrelCreature::StaticClass(), &Where, nullptr));
		// Initialises the creature directly and gives the row no level range. The tests about kill
		// experience use GameMode->InitialiseStoodCreature instead, as they need the level band.
		EXPECT_TRUE(Creature->InitialiseFromDefinition(Row, 4));
		Creature->GetCharacterMovement()->GravityScale = 0.f;
		Creature->GetCharacterMovement()->MovementMode = MOVE_None;
		return Creature;
	}
	static void Hit(AVandrelCreature* Creature, const FPlayer& Player, float Damage)
	{
		// The controller and the pawn are both passed, as for a real blow, so that the hit can be
		// put down to the player's character and make them a participant.
		UGameplayStatics::ApplyDamage(Creature, Damage, Player.Controller, Player.Pawn,
		                              UDamageType::StaticClass());
	}

	// An empty Suffix selects the opens, by their exact path. Any other selects requests that are
	// not opens and whose path ends with it, so "/resolution" finds resolutions whatever the
	// encounter id.
	std::vector<FFakeRequest> Received(const std::string& Suffix) const
	{
		std::vector<FFakeRequest> Found;
		for (const FFakeRequest& Request : Ecosystem->GetRequests())
		{
			const bool bOpen = Request.Path == OpenPath;
			// The size is compared before the subtraction, because a path shorter than the suffix
			// would make the unsigned difference wrap round.
			if (Suffix.empty() ? bOpen
			                   : !bOpen && Request.Path.size() >= Suffix.size() &&
			                         Request.Path.compare(Request.Path.size() - Suffix.size(), Suffix.size(),
			                                              Suffix) == 0)
			{
				Found.push_back(Request);
			}
		}
		return Found;
	}
	std::vector<FFakeRequest> Opens() const { return Received(""); }
	std::vector<FFakeRequest> Resolutions() const { return Received("/resolution"); }

	// Runs frames until Condition holds, waiting on the HTTP transport between
	// them; false when a generous real deadline passed.
	bool FramesUntil(const std::function<bool()>& Condition)
	{
		// Measured on the steady clock and not in game time, since the answers come over a real
		// socket however many frames are stepped.
		const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
		while (std::chrono::steady_clock::now() < Deadline)
		{
			if (Condition())
			{
				return true;
			}
			Driver->StepFrames(1);
			// Gives the transport up to 0.05 s between frames, so the loop neither spins nor runs
			// the game far ahead of the answers.
			FHttpModule::Get().GetHttpManager().WaitForTransportActivity(0.05);
		}
		// One last look, as the final frame may have brought what was awaited.
		return Condition();
	}
	// True at once if nothing is in flight, before any frame is run. A test that expects a certain
	// request should wait for that request first and settle afterwards.
	bool Settled()
	{
		return FramesUntil([&] { return Encounters->RequestsInFlight == 0; });
	}
	std::string Page() const { return TCHAR_TO_UTF8(*GameMode->BuildMetricsPage()); }
	static std::string IdOf(const AVandrelCreature* Creature)
	{
		// The same form as the id on the wire, lower case with hyphens and 36 characters, so it
		// can be put straight into expected bodies and paths.
		return TCHAR_TO_UTF8(*Creature->EncounterId.ToString(EGuidFormats::DigitsWithHyphensLower));
	}

	// Members are destroyed in reverse order, so the fake, declared below, goes before the mutex,
	// the function and the map that its handlers use. Keep these above it.
	std::mutex SheetMutex;
	std::function<FFakeAnswer(const FFakeRequest&)> SheetAnswer;
	std::map<std::string, int> Awarded; // by character id, under SheetMutex
	FLoopbackServiceFake Fake;
	FLoopbackService* Ecosystem = nullptr;
	FLoopbackService* Character = nullptr;
	UVandrelEncounterClient* Encounters = nullptr;
	// Shared and not owned outright, so that a handler can hold its own reference and the gate
	// lives as long as anything may still wait on it.
	std::shared_ptr<FAnswerGate> Gate = std::make_shared<FAnswerGate>();
};

// Follows one fight through the creature's state, both request bodies, the log and the metrics, so
// that they are seen to agree on a single open and a single resolution.
TEST_F(VandrelZoneEncounters, AKillOpensOnceAndResolvesKilledOnceNamingEveryHitterAndTheBodyGoes)
{
	AnswerEverything();
	Start({});
	AVandrelCreature* Creature = Sumphjort(100.f);
	const FPlayer Tapper = Join(TEXT("c-tapper"), FVector(0, -3400, 100));
	const FPlayer Hitter = Join(TEXT("c-hitter"), FVector(0, -3300, 100));
	const FPlayer Killer = Join(TEXT("c-killer"), FVector(0, -3200, 100));
	Join(TEXT("c-watcher"), FVector(0, -3100, 100));

	// Less than one point of damage, yet it has to open the fight and name its hitter, although
	// the amount is rounded to 0 in the resolution.
	Hit(Creature, Tapper, 0.4f);
	ASSERT_TRUE(Creature->EncounterId.IsValid()) << "the first hit opens the fight";
	const std::string Id = IdOf(Creature);
	EXPECT_EQ(Id.size(), 36u);
	Hit(Creature, Hitter, 20.f);
	EXPECT_EQ(IdOf(Creature), Id) << "later hits keep the fight";
	Hit(Creature, Killer, 500.f);
	// Taken right after the killing blow, as the time the body lies is measured from here and not
	// from the answers that follow.
	const double DiedAt = FPlatformTime::Seconds();
	EXPECT_TRUE(Creature->IsDead());
	EXPECT_FALSE(Creature->EncounterId.IsValid()) << "the fight is forgotten at its resolution";
	EXPECT_TRUE(Creature->Attributions.IsEmpty());
	Hit(Creature, Hitter, 5.f); // the body takes nothing more
	ASSERT_TRUE(Settled());

	const std::vector<FFakeRequest> Open = Opens();
	ASSERT_EQ(Open.size(), 1u);
	EXPECT_EQ(Open[0].Body,
	          R"({"id":")" + Id + R"(","region":"dezazar","creature":"sumphjort","creature_level":4})");
	const std::vector<FFakeRequest> Resolved = Resolutions();
	ASSERT_EQ(Resolved.size(), 1u);
	EXPECT_EQ(Resolved[0].Path, "/ecosystem/encounters/" + Id + "/resolution");
	// Damage is what was taken off the creature's health and not what was swung: 0.4 and 20 leave
	// 79.6 of 100, so the blow of 500 counts as 80 once rounded. Hitters come in the order of
	// their first hits, and the watcher, who never hit, is left out.
	EXPECT_EQ(Resolved[0].Body,
	          R"({"resolution":"killed","heads":1,"scorch":0,"ability_id":null,"participants":[)"
	          R"({"character_id":"c-tapper","calling_id":"vaktare","died":false,"damage_dealt":0,)"
	          R"("is_loot_eligible":true},)"
	          R"({"character_id":"c-hitter","calling_id":"vaktare","died":false,"damage_dealt":20,)"
	          R"("is_loot_eligible":true},)"
	          R"({"character_id":"c-killer","calling_id":"vaktare","died":false,"damage_dealt":80,)"
	          R"("is_loot_eligible":true}]})");
	EXPECT_EQ(Encounters->OpensRecorded, 1);
	EXPECT_EQ(Encounters->ResolutionsRecorded, 1);
	EXPECT_EQ(Log.CountContaining(Utf("zone dezazar: encounter " + Id +
	                                  " opened for creature sumphjort at level 4, at the first hit")),
	          1);
	EXPECT_EQ(Log.CountContaining(TEXT("zone dezazar: creature sumphjort (level 4) was killed by ")), 1);
	EXPECT_EQ(Log.CountContaining(TEXT(" (scorch 0.00); 3 hitter(s) named")), 1);
	const std::string Metrics = Page();
	for (const char* Line :
	     {"vandrel_zone_creature_resolutions_total{region=\"dezazar\",resolution=\"killed\"} 1\n",
	      "vandrel_zone_creature_deaths_total{region=\"dezazar\",creature=\"sumphjort\"} 1\n",
	      "vandrel_zone_encounters_open{region=\"dezazar\"} 0\n",
	      "vandrel_zone_encounters_total{region=\"dezazar\",step=\"open\",result=\"recorded\"} 1\n",
	      "vandrel_zone_encounters_total{region=\"dezazar\",step=\"resolution\",result=\"recorded\"} 1\n"})
	{
		EXPECT_NE(Metrics.find(Line), std::string::npos) << Line;
	}

	// The body lies for 3 s so that every client sees it fall, then goes.
	const TWeakObjectPtr<AVandrelCreature> Body(Creature);
	// Looked at just short of the 3 s, so that a body removed early fails here. The weak pointer
	// is needed because the actor is destroyed while the test still asks about it.
	ASSERT_TRUE(Driver->StepUntil([&] { return FPlatformTime::Seconds() - DiedAt >= 2.9; }, 100, 0.05f));
	EXPECT_TRUE(Body.IsValid());
	ASSERT_TRUE(Driver->StepUntil([&] { return !Body.IsValid(); }, 40, 0.05f));
	EXPECT_GE(FPlatformTime::Seconds() - DiedAt, 3.0);
}

// The death comes in the same call as the open, so the resolution is ready before the service can
// know the fight. Sending it then would resolve an encounter the service has not yet recorded.
TEST_F(VandrelZoneEncounters, AFirstHitThatKillsSendsItsResolutionOnlyAfterTheOpenIsAnswered)
{
	// The handler captures this copy by value and so does not reach through the fixture from the
	// fake's thread.
	const std::shared_ptr<FAnswerGate> Held = Gate;
	Ecosystem->On("POST", OpenPath)
	    .Handle(
	        [Held](const FFakeRequest&)
	        {
		        Held->Wait();
		        return FFakeAnswer::Json(201, "{}");
	        });
	Ecosystem->On("POST", "/ecosystem/encounters/{}/resolution").Answer(FFakeAnswer::Json(200, "{}"));
	Start({});
	AVandrelCreature* Creature = Sumphjort(10.f);
	const FPlayer Killer = Join(TEXT("c-killer"), FVector(0, -3400, 100));

	Hit(Creature, Killer, 50.f);
	// Wait until the open has arrived. Without this the empty list of resolutions below could
	// merely mean that nothing had been sent at all.
	ASSERT_TRUE(FramesUntil([&] { return Opens().size() == 1; }));
	// The open is on the wire and unanswered: the resolution waits behind it.
	for (int32 Frame = 0; Frame < 20; ++Frame)
	{
		// Twenty frames with time for the transport, enough chances for a resolution that did not
		// wait to show itself.
		Driver->StepFrames(1);
		FHttpModule::Get().GetHttpManager().WaitForTransportActivity(0.01);
	}
	EXPECT_TRUE(Resolutions().empty());
	// The creature has already forgotten its fight, so the id is read from the request: the
	// opening {"id":" is 7 characters and the id is 36.
	const std::string Id = Opens()[0].Body.substr(7, 36);
	Gate->Open();
	ASSERT_TRUE(FramesUntil([&] { return Resolutions().size() == 1; }));
	ASSERT_TRUE(Settled());
	EXPECT_EQ(Resolutions()[0].Path, "/ecosystem/encounters/" + Id + "/resolution");
	EXPECT_NE(Resolutions()[0].Body.find(R"("resolution":"killed","heads":1)"), std::string::npos);
	EXPECT_EQ(Opens().size(), 1u);
}

// Two things can keep a fight open past its 6 s: a newer hit, or a living player within the leash
// when the clock runs out. The first half tries the leash, the second the clock alone.
TEST_F(VandrelZoneEncounters, AFightLeftAloneDisengagesOnItsClockButNotWhileALivingPlayerStandsAtTheLeash)
{
	AnswerEverything();
	Start({{"combat_disengage_seconds", "6"}});
	const FVector Where(0.0, -3500.0, 100.0);
	AVandrelCreature* Creature = Sumphjort(100.f, Where);
	// 1000 uu away on the ground and 300 up. In a straight line that is about 1044, beyond the
	// leash of 1000, so the fight stays open only if height is left out and the limit itself
	// counts as inside.
	const FPlayer Archer = Join(TEXT("c-archer"), Where + FVector(1000.0, 0.0, 300.0));

	// Exactly at the leash the fight stays open, period after period.
	Hit(Creature, Archer, 5.f);
	const std::string First = IdOf(Creature);
	// More than two periods of 6 s, so the check at the end of a period has to be passed again and
	// again and not just once.
	Driver->StepSeconds(13.0, 0.05f);
	EXPECT_EQ(IdOf(Creature), First);
	ASSERT_TRUE(Settled());
	EXPECT_TRUE(Resolutions().empty());

	// A fallen player at the leash keeps nothing open; the fight names them fallen.
	UGameplayStatics::ApplyDamage(Archer.Pawn, 1000.f, nullptr, Creature,
	                              UVandrelCreatureAttackDamage::StaticClass());
	// The body stays where it fell, still at the leash, so what lets the fight go from here is the
	// death and not a change of distance.
	ASSERT_TRUE(Archer.Pawn->IsDead());
	ASSERT_TRUE(Driver->StepUntil([&] { return !Creature->EncounterId.IsValid(); }, 200, 0.05f));
	ASSERT_TRUE(Settled());
	ASSERT_EQ(Resolutions().size(), 1u);
	EXPECT_EQ(Resolutions()[0].Path, "/ecosystem/encounters/" + First + "/resolution");
	// The hit of 5 was dealt in life and died is true all the same: the participant's state is the
	// one at the resolution.
	EXPECT_EQ(Resolutions()[0].Body,
	          R"({"resolution":"disengaged","heads":0,"scorch":0,"ability_id":null,"participants":[)"
	          R"({"character_id":"c-archer","calling_id":"vaktare","died":true,"damage_dealt":5,)"
	          R"("is_loot_eligible":true}]})");
	EXPECT_EQ(Log.CountContaining(TEXT("zone dezazar: creature sumphjort disengaged after ")), 1);
	EXPECT_FALSE(Creature->IsDead()) << "it stays where it is, with the health it has";

	// Left alone, with nobody near, it resolves 6 s after its last hit and not before.
	const FPlayer Other = Join(TEXT("c-other"), Where + FVector(5000.0, 0.0, 300.0));
	// The other player stands 5000 uu off, far beyond the leash, so nothing but the clock holds
	// this fight open.
	Hit(Creature, Other, 3.f);
	const std::string Second = IdOf(Creature);
	EXPECT_NE(Second, First) << "the next hit opens a new fight";
	Driver->StepSeconds(4.0, 0.05f);
	Hit(Creature, Other, 3.f);
	const double LastHit = FPlatformTime::Seconds();
	// 5.9 s after the second hit is 9.9 s after the first. A clock that ran from the opening would
	// have resolved the fight well before this.
	Driver->StepSeconds(5.9, 0.05f);
	EXPECT_EQ(IdOf(Creature), Second) << "the clock runs from the latest hit";
	ASSERT_TRUE(Driver->StepUntil([&] { return !Creature->EncounterId.IsValid(); }, 40, 0.05f));
	EXPECT_GE(FPlatformTime::Seconds() - LastHit, 6.0);
	ASSERT_TRUE(Settled());
	ASSERT_EQ(Resolutions().size(), 2u);
	// Two fights with the same creature make two opens and two resolutions; the first fight's end
	// did not close the creature to another.
	EXPECT_EQ(Opens().size(), 2u);
	EXPECT_NE(Page().find("vandrel_zone_creature_resolutions_total{region=\"dezazar\",resolution="
	                      "\"disengaged\"} 2\n"),
	          std::string::npos);
}

// Runs the stop twice, with and without a credential. The fights must be resolved in the zone's
// own books either way, while the log and the metrics tell apart what went out and what did not.
TEST_F(VandrelZoneEncounters, StoppingTheZoneResolvesEveryOpenFightAbandonedOnceAndSaysWhatLeft)
{
	AnswerEverything();
	for (const bool bWithToken : {true, false})
	{
		Start({}, bWithToken);
		// The fake keeps its requests from the first round, so the round without a token compares
		// against this count and not against zero.
		const size_t Before = Ecosystem->GetRequests().size();
		const FPlayer Archer = Join(TEXT("c-archer"), FVector(0, -3000, 100));
		std::vector<std::string> Ids;
		for (int32 Index = 0; Index < 3; ++Index)
		{
			AVandrelCreature* Creature = Sumphjort(100.f, FVector(300.0 * Index, -3500.0, 100.0));
			Hit(Creature, Archer, 1.f);
			// Noted before the stop, as a creature loses its encounter id at the resolution.
			Ids.push_back(IdOf(Creature));
		}
		Sumphjort(100.f, FVector(-600.0, -3500.0, 100.0)); // never hit: no fight
		// The opens are answered before the stop, so with a token no resolution has to wait behind
		// one and all 3 can be sent at once.
		ASSERT_TRUE(Settled());
		// Drops the lines of the opens and of the previous round, so the counts below are of the
		// shutdown alone.
		Log.Clear();

		RequestEngineExit(TEXT("test"));
		// The exit request is made first and then the tear-down is announced, which together stand
		// for a zone stopping. The world itself stays until StopZone, so its page and counters can
		// still be read.
		FWorldDelegates::OnWorldBeginTearDown.Broadcast(World);
		// Cleared right after the broadcast, before any frame is stepped or the next round starts
		// with the process still marked as exiting.
		ClearEngineExitRequest();
		EXPECT_EQ(Log.CountContaining(bWithToken
		                                  ? TEXT("zone dezazar: 3 open encounter(s) resolved abandoned "
		                                         "at shutdown, 3 sent and 0 not")
		                                  : TEXT("zone dezazar: 3 open encounter(s) resolved abandoned "
		                                         "at shutdown, 0 sent and 3 not")),
		          1)
		    << bWithToken;
		// Counted for both rounds: a resolution that could not be sent still ends the fight here,
		// and the gauge of open fights goes to 0.
		EXPECT_NE(Page().find("vandrel_zone_creature_resolutions_total{region=\"dezazar\",resolution="
		                      "\"abandoned\"} 3\n"),
		          std::string::npos)
		    << bWithToken;
		EXPECT_NE(Page().find("vandrel_zone_encounters_open{region=\"dezazar\"} 0\n"), std::string::npos);
		if (bWithToken)
		{
			// Sent at the stop, each once, and answered: the fake has every
			// request once the zone has its answers.
			ASSERT_TRUE(FramesUntil(
			    [&]
			    {
				    // Waits for any of the three outcomes, so a refused or lost resolution ends
				    // the wait and is reported by the next check instead of by the deadline.
				    return Encounters->ResolutionsRecorded + Encounters->ResolutionsRefused +
				               Encounters->ResolutionsUnanswered ==
				           3;
			    }));
			EXPECT_EQ(Encounters->ResolutionsRecorded, 3);
			std::vector<std::string> Resolved;
			for (const FFakeRequest& Request : Resolutions())
			{
				EXPECT_EQ(
				    Request.Body,
				    R"({"resolution":"abandoned","heads":0,"scorch":0,"ability_id":null,"participants":[)"
				    R"({"character_id":"c-archer","calling_id":"vaktare","died":false,"damage_dealt":1,)"
				    R"("is_loot_eligible":true}]})");
				Resolved.push_back(Request.Path);
			}
			std::vector<std::string> Expected;
			for (const std::string& Id : Ids)
			{
				Expected.push_back("/ecosystem/encounters/" + Id + "/resolution");
			}
			// The resolutions may arrive in any order, so both lists are sorted. Comparing whole
			// lists also catches one sent twice.
			std::sort(Resolved.begin(), Resolved.end());
			std::sort(Expected.begin(), Expected.end());
			EXPECT_EQ(Resolved, Expected);
		}
		else
		{
			// Neither the opens nor the resolutions reached the service, since both need the
			// credential.
			EXPECT_EQ(Ecosystem->GetRequests().size(), Before);
			EXPECT_NE(Page().find("vandrel_zone_encounters_total{region=\"dezazar\",step=\"resolution\","
			                      "result=\"not_sent\"} 3\n"),
			          std::string::npos);
			EXPECT_EQ(Log.CountContaining(TEXT("but the resolution was not sent")), 0)
			    << "one line for the lot";
		}
		// Ends this round's zone, so the next Start begins with counters at zero.
		StopZone();
	}
}
// The rules behind an award, tried without a world: who is paid, the key and the reason that go
// with it, and the level it is worked out from.
TEST(VandrelKillExperienceRules, HittersAmountsKeysReasonsAndBands)
{
	using namespace VandrelKillExperience;
	const auto Part = [](const TCHAR* Id, float Damage)
	{
		FVandrelEncounterParticipant Each;
		Each.CharacterId = Id;
		Each.DamageDealt = Damage;
		return Each;
	};
	// 0.4 rounds to no damage and earns nothing, the entry without a character id is dropped
	// however much it dealt, and b and B are one character, paid once.
	EXPECT_EQ(CollectHitters(
	              {Part(TEXT("a"), 0.4f), Part(TEXT("b"), 12.f), Part(TEXT(""), 50.f), Part(TEXT("B"), 3.f)}),
	          (TArray<FString>{TEXT("b")}));
	// 0.6 rounds up to 1, so the same hitter now counts. The line between being paid and not lies
	// in the rounding.
	EXPECT_EQ(CollectHitters({Part(TEXT("a"), 0.6f), Part(TEXT("b"), 12.f)}),
	          (TArray<FString>{TEXT("a"), TEXT("b")}));

	const FString Fight = TEXT("0B6F1C2E-3D4A-4B5C-8D6E-7F8091A2B3C4");
	const FString Hero = TEXT("11111111-1111-4111-8111-111111111111");
	EXPECT_EQ(MakeKey(Fight, Hero), TEXT("killxp-0b6f1c2e-3d4a-4b5c-8d6e-7f8091a2b3c4-") + Hero);
	EXPECT_EQ(MakeKey(Fight.ToLower(), Hero), MakeKey(Fight, Hero.ToUpper()));
	EXPECT_NE(MakeKey(Fight, Hero), MakeKey(Fight, TEXT("other")));
	// 7 for killxp-, 36 for the fight, 1 for the hyphen and 36 for the character.
	EXPECT_EQ(MakeKey(Fight, Hero).Len(), 80);
	EXPECT_TRUE(IsUsableKey(MakeKey(Fight, Hero)));
	EXPECT_FALSE(IsUsableKey(MakeKey(Fight, FString::ChrN(85, TEXT('x'))))) << "129 characters";
	// 7 + 36 + 1 + 84 is 128, the longest key allowed; the line above has one character more and
	// is turned down.
	EXPECT_TRUE(IsUsableKey(MakeKey(Fight, FString::ChrN(84, TEXT('x'))))) << "128 characters";
	// The key travels as the Idempotency-Key header, so spaces and line breaks inside an id make
	// it unusable.
	EXPECT_FALSE(IsUsableKey(MakeKey(Fight, TEXT("a b"))));
	EXPECT_FALSE(IsUsableKey(MakeKey(Fight, TEXT("a\nb"))));

	EXPECT_EQ(MakeReason(TEXT("sumphjort")), TEXT("kill:sumphjort"));
	const FString Long = FString::ChrN(60, TEXT('k'));
	// The 5 characters of the prefix and 43 of the name make 48, where the reason is cut. The
	// prefix is kept whole.
	EXPECT_EQ(MakeReason(Long), TEXT("kill:") + FString::ChrN(43, TEXT('k')));

	struct FBandCase
	{
		int32 Min, Max, Level, Expected;
	};
	// A level outside its band is paid at the nearest end: 60 in 2 to 6 pays as 6, and 1 pays as
	// 2. A band's lower end is at least 1, so 0 to 0 pays level 5 as 1, and -3 to 4 pays level 0
	// as 1.
	for (const FBandCase& Case : {FBandCase{2, 6, 4, 4}, FBandCase{2, 6, 60, 6}, FBandCase{2, 6, 1, 2},
	                              FBandCase{0, 0, 5, 1}, FBandCase{5, 3, 9, 5}, FBandCase{-3, 4, 0, 1}})
	{
		const FVandrelLevelBand Band = MakeLevelBand(Case.Min, Case.Max);
		// Starts at a value no band can give, so an output that was never written would be
		// noticed.
		int32 Paid = -1;
		EXPECT_TRUE(LevelInBand(Case.Level, &Band, Paid));
		EXPECT_EQ(Paid, Case.Expected) << Case.Min << " to " << Case.Max << " at " << Case.Level;
	}
	int32 None = -1;
	EXPECT_FALSE(LevelInBand(4, nullptr, None));
	// Without a band the output is set to 0 and not left as it was, so a caller that overlooks the
	// false result does not go on with an old level.
	EXPECT_EQ(None, 0);
}

// Needs a zone for its content client but no loopback services, hence a fixture apart from the one
// for encounters.
class VandrelKillExperienceAmounts : public FVandrelZoneWorldTest
{
};

TEST_F(VandrelKillExperienceAmounts, TheRowsGiveAnAmountPerLevelOnlyWhenBothAreWholeAndTheSumIsAnAward)
{
	int64 Amount = -1;
	FString Reason;
	// Run before any zone is started: with no client to read from, the call must still set the
	// amount to 0 and give its reason.
	EXPECT_FALSE(VandrelKillExperience::ReadAmount(nullptr, 4, Amount, Reason));
	EXPECT_EQ(Amount, 0);
	EXPECT_EQ(Reason, TEXT("this process has no content client to read the kill experience rows from"));

	struct FCase
	{
		std::vector<std::pair<std::string, std::string>> Rows;
		int32 Level;
		int64 Expected;
		const char* ReasonPart;
	};
	// The amount is the base plus the level times the per-level row: 45 + 4 * 5 is 65, and at
	// level 9 it is 90. Only the sum must be above 0, so a base of -5 at level 2 still pays 5. A
	// number written as a JSON string counts as no row at all, while 5.5 is found and refused for
	// not being whole.
	const FCase Cases[] = {
	    {{}, 4, 0, "the bundle carries no balance_config row combat_kill_experience_base"},
	    {{{"combat_kill_experience_base", "45"}},
	     4,
	     0,
	     "the bundle carries no balance_config row combat_kill_experience_per_level"},
	    {{{"combat_kill_experience_base", "45"}, {"combat_kill_experience_per_level", "5.5"}},
	     4,
	     0,
	     "not a whole number"},
	    {{{"combat_kill_experience_base", "45"}, {"combat_kill_experience_per_level", "\"5\""}},
	     4,
	     0,
	     "no balance_config row combat_kill_experience_per_level"},
	    {{{"combat_kill_experience_base", "0"}, {"combat_kill_experience_per_level", "0"}},
	     4,
	     0,
	     "combat_kill_experience_base 0 plus combat_kill_experience_per_level 0 times level 4 is 0, which is "
	     "no award"},
	    {{{"combat_kill_experience_base", "45"}, {"combat_kill_experience_per_level", "5"}}, 4, 65, ""},
	    {{{"combat_kill_experience_base", "45"}, {"combat_kill_experience_per_level", "5"}}, 9, 90, ""},
	    {{{"combat_kill_experience_base", "45"}, {"combat_kill_experience_per_level", "5"}}, 2, 55, ""},
	    {{{"combat_kill_experience_base", "-5"}, {"combat_kill_experience_per_level", "5"}}, 2, 5, ""},
	};
	ASSERT_NE(StartZone(std::string()), nullptr);
	UVandrelContentClient* Content = Client<UVandrelContentClient>();
	ASSERT_NE(Content, nullptr);
	int32 Version = 10;
	for (const FCase& Case : Cases)
	{
		// Each case comes under a version of its own and replaces the rows of the case before, so
		// nothing carries over from one to the next.
		VandrelContent::ParseBundle(*Content, Utf(BundleWith(++Version, Case.Rows)));
		// Reset each time, so that a refused case has to write its 0 and can't pass on the amount
		// left by an earlier one.
		Amount = -1;
		const bool bAward = VandrelKillExperience::ReadAmount(Content, Case.Level, Amount, Reason);
		EXPECT_EQ(bAward, Case.Expected > 0) << Case.ReasonPart;
		EXPECT_EQ(Amount, Case.Expected) << Case.ReasonPart;
		EXPECT_TRUE(Reason.Contains(Utf(Case.ReasonPart))) << TCHAR_TO_UTF8(*Reason);
	}
}

// The creature's death sets off one award for each paid hitter, and a recorded award sets off a
// new read of that character's sheet. The new total is to be seen on the player only after that
// read, so the test waits for the steps one after another.
TEST_F(VandrelZoneEncounters, AKillPaysEachHitterOnceUnderTheFightsKeyAndReadsTheirSheetsAgain)
{
	AnswerEverything();
	// Every sheet says 600 until its character's award is recorded, then 665.
	Character->On("POST", "/characters/{}/experience")
	    .Handle(
	        [this](const FFakeRequest& Request)
	        {
		        std::lock_guard Lock(SheetMutex);
		        // Takes the id out of the path: "/characters/" is 12 characters and "/experience"
		        // is 11, so "/characters/c-hitter/experience" gives c-hitter.
		        ++Awarded[Request.Path.substr(12, Request.Path.size() - 12 - 11)];
		        return FFakeAnswer::Json(200, R"({"experience":665,"level":4,"levelled":false})");
	        });
	{
		std::lock_guard Lock(SheetMutex);
		// Called with SheetMutex already held by the handler in SetUp, so it reads Awarded without
		// a lock of its own. Asking for an id not yet awarded adds it with 0, which gives 600.
		SheetAnswer = [this](const FFakeRequest& Request)
		{
			const std::string Id = Request.Path.substr(12);
			return FFakeAnswer::Json(200, R"({"id":")" + Id +
			                                  R"(","stats":{"health":100},"stats_version":1,"stats_model":3,)"
			                                  R"("level":4,"calling_id":"vaktare","experience":)" +
			                                  std::to_string(Awarded[Id] > 0 ? 665 : 600) + "}");
		};
	}
	Start({{"combat_kill_experience_base", "45"},
	       {"combat_kill_experience_per_level", "5"},
	       {"xp_curve_exponent", "1.62"},
	       {"level_cap", "40"}});
	FVandrelCreatureDefinition Row;
	Row.Id = FName(TEXT("sumphjort"));
	Row.LevelMin = 2;
	Row.LevelMax = 6;
	Row.Stats.Add(FName(TEXT("health")), 100.f);
	const FVector Where(0.0, -3500.0, 100.0);
	auto* Creature =
	    Cast<AVandrelCreature>(World->SpawnActor(AVandrelCreature::StaticClass(), &Where, nullptr));
	// Goes through the game mode so that the band of 2 to 6 is recorded. The award is worked out
	// within that band, and level 4 lies inside it, so nothing is clamped.
	ASSERT_TRUE(GameMode->InitialiseStoodCreature(Creature, Row, 4));
	const FPlayer Tapper = Join(TEXT("c-tapper"), FVector(0, -3400, 100));
	const FPlayer Hitter = Join(TEXT("c-hitter"), FVector(0, -3300, 100));
	const FPlayer Killer = Join(TEXT("c-killer"), FVector(0, -3200, 100));
	Join(TEXT("c-watcher"), FVector(0, -3100, 100));

	// Each seat's own sheet read first, so that the reads after the awards stand apart.
	const auto SheetReads = [&](const std::string& CharacterId)
	{
		int32 Reads = 0;
		for (const FFakeRequest& Request : Character->GetRequests())
		{
			Reads += Request.Method == "GET" && Request.Path == "/characters/" + CharacterId ? 1 : 0;
		}
		return Reads;
	};
	const std::vector<std::string> Seated = {"c-tapper", "c-hitter", "c-killer", "c-watcher"};
	// All four first reads must be in before the fight. One that came late would be taken for a
	// read caused by an award.
	ASSERT_TRUE(FramesUntil(
	    [&] {
		    return std::all_of(Seated.begin(), Seated.end(),
		                       [&](const auto& Id) { return SheetReads(Id) == 1; });
	    }));

	Hit(Creature, Tapper, 0.4f);
	const std::string Id = IdOf(Creature);
	Hit(Creature, Hitter, 20.f);
	ASSERT_TRUE(Settled());
	// The opening of the fight has been answered by now, so an award tied to the first hits and
	// not to the death would have shown here.
	for (const FFakeRequest& Request : Character->GetRequests())
	{
		EXPECT_NE(Request.Method, "POST") << "nothing is awarded before the death";
	}
	Hit(Creature, Killer, 500.f);
	Hit(Creature, Killer, 500.f); // the body pays nothing more
	// Two and not three: the tapper's 0.4 rounds to no damage, so they are named in the resolution
	// but not paid.
	ASSERT_TRUE(FramesUntil([&] { return GameMode->KillExperience.Recorded == 2; }));
	ASSERT_TRUE(FramesUntil([&] { return SheetReads("c-hitter") == 2 && SheetReads("c-killer") == 2; }))
	    << "both recipients' sheets are read again";
	EXPECT_EQ(SheetReads("c-tapper"), 1);
	EXPECT_EQ(SheetReads("c-watcher"), 1);
	// The sheets read again write the recipients' experience, which their clients are sent.
	const auto ExperienceOf = [](const FPlayer& Player)
	{ return Player.Controller->GetPlayerState<AVandrelPlayerState>()->GetExperience(); };
	// 665 comes from the sheets that were read again, so both the award and the read after it have
	// to be finished.
	ASSERT_TRUE(
	    FramesUntil([&] { return ExperienceOf(Hitter).Total == 665 && ExperienceOf(Killer).Total == 665; }));
	EXPECT_EQ(ExperienceOf(Killer).Level, 4);
	// The figures agree with 100 * 3^1.62 = 592.8 and 100 * 4^1.62 = 944.8, cut to whole numbers,
	// the exponent being the row given to Start. The total of 665 lies between them, which fits
	// level 4.
	EXPECT_EQ(ExperienceOf(Killer).LevelFloor, 592);
	EXPECT_EQ(ExperienceOf(Killer).NextLevelAt, 944);
	EXPECT_EQ(ExperienceOf(Tapper).Total, 600);

	std::vector<std::string> Awards;
	for (const FFakeRequest& Request : Character->GetRequests())
	{
		if (Request.Method == "POST")
		{
			// 45 + 4 * 5 for each of them: the full amount goes to every paid hitter and is not
			// divided by damage or by number.
			EXPECT_EQ(Request.Body, R"({"amount":65,"reason":"kill:sumphjort"})");
			Awards.push_back(Request.Path + " " + Request.Header("Idempotency-Key"));
		}
	}
	// The awards may arrive in either order. The key joins the fight and the character, so the two
	// differ in their last part alone.
	std::sort(Awards.begin(), Awards.end());
	EXPECT_EQ(Awards,
	          (std::vector<std::string>{"/characters/c-hitter/experience killxp-" + Id + "-c-hitter",
	                                    "/characters/c-killer/experience killxp-" + Id + "-c-killer"}));
	EXPECT_EQ(GameMode->KillExperience.Sent, 2);
	EXPECT_EQ(GameMode->KillExperience.WithoutBand, 0);
	EXPECT_EQ(GameMode->KillExperience.Clamped, 0);
	EXPECT_EQ(Log.CountContaining(TEXT("zone dezazar: kill experience recorded: 65 to character c-killer")),
	          1);
	EXPECT_EQ(GameMode->CreatureState.CreatureLevelBands.Find(Creature), nullptr)
	    << "the band goes at the death";
	ASSERT_NE(GameMode->GetQuestZone(), nullptr);
	// Booked at the kill, and taken off the books by the resolution's answer:
	// each hitter here is judged once, and no quest of theirs names the deer.
	ASSERT_TRUE(FramesUntil([&] { return GameMode->GetQuestZone()->NumBookedKills() == 0; }));
	EXPECT_EQ(GameMode->GetQuestZone()->GetRefreshCount(TEXT("kill:skipped")), 2);
	EXPECT_EQ(GameMode->GetQuestZone()->GetRefreshCount(TEXT("kill:refreshed")), 0);
}

// Three hitters of one creature meet three kinds of answer: a dropped connection, a 503 and a 404.
// Only the dropped one is sent again, and the repeat must carry the same key so that the service
// can tell it from a second award.
TEST_F(VandrelZoneEncounters, AnAwardIsAnsweredOnceRetriedUnderOneKeyWhenUnansweredAndNeverAskedAgain)
{
	AnswerEverything();
	std::mutex Mutex;
	std::map<std::string, int> Attempts;
	Character->On("POST", "/characters/{}/experience")
	    .Handle(
	        [&](const FFakeRequest& Request)
	        {
		        std::lock_guard Lock(Mutex);
		        // Counted by path, one for each character, under the lock because the handler runs
		        // on the fake's thread.
		        const int Attempt = ++Attempts[Request.Path];
		        if (Request.Path == "/characters/c-again/experience")
		        {
			        // The first try gets no answer at all. The second is answered as a replay, as
			        // if the first had been recorded and only its answer lost, and must count as
			        // one award recorded.
			        return Attempt == 1 ? FFakeAnswer::Drop()
			                            : FFakeAnswer::Json(200, R"({"experience":90,"level":2})")
			                                  .WithHeader("Idempotency-Replayed", "true");
		        }
		        return FFakeAnswer::Json(Request.Path == "/characters/c-busy/experience" ? 503 : 404,
		                                 R"({"detail":{"reason":"character_not_found"}})");
	        });
	Start({{"combat_kill_experience_base", "45"}, {"combat_kill_experience_per_level", "5"}});
	FVandrelCreatureDefinition Row;
	Row.Id = FName(TEXT("myrvarg"));
	Row.LevelMin = 2;
	Row.LevelMax = 2;
	Row.Stats.Add(FName(TEXT("health")), 30.f);
	const FVector Where(0.0, -3500.0, 100.0);
	auto* Creature =
	    Cast<AVandrelCreature>(World->SpawnActor(AVandrelCreature::StaticClass(), &Where, nullptr));
	// Lowest and highest level are both 2, so the award is 45 + 2 * 5 = 55.
	ASSERT_TRUE(GameMode->InitialiseStoodCreature(Creature, Row, 2));
	const FPlayer Again = Join(TEXT("c-again"), FVector(0, -3400, 100));
	const FPlayer Busy = Join(TEXT("c-busy"), FVector(0, -3300, 100));
	const FPlayer Gone = Join(TEXT("c-gone"), FVector(0, -3200, 100));
	// Three hits of 10 use up the health of 30 exactly, so the third kills and all three players
	// have dealt damage that counts.
	Hit(Creature, Again, 10.f);
	Hit(Creature, Busy, 10.f);
	Hit(Creature, Gone, 10.f);
	ASSERT_TRUE(Creature->IsDead());
	ASSERT_TRUE(FramesUntil(
	    [&]
	    {
		    const auto& Tally = GameMode->KillExperience;
		    // The sum of the outcomes is awaited, not each one, so that a wrong sorting shows in
		    // the checks below and not as a wait that ran out.
		    return Tally.Recorded + Tally.Refused + Tally.Unanswered == 3;
	    }));
	const auto& Tally = GameMode->KillExperience;
	EXPECT_EQ(Tally.Sent, 3);
	EXPECT_EQ(Tally.Recorded, 1);
	// The 503 is booked as unanswered although an answer came, and the 404 as refused: the first
	// says nothing about the award, the second turns it down.
	EXPECT_EQ(Tally.Unanswered, 1);
	EXPECT_EQ(Tally.Refused, 1);
	std::vector<std::pair<std::string, std::string>> Again_;
	for (const FFakeRequest& Request : Character->GetRequests())
	{
		if (Request.Path == "/characters/c-again/experience")
		{
			Again_.push_back({Request.Header("Idempotency-Key"), Request.Body});
		}
	}
	// The key and the body are compared as a pair, since a repeat under the same key with another
	// amount would be a different request.
	ASSERT_EQ(Again_.size(), 2u);
	EXPECT_EQ(Again_[0], Again_[1]) << "one key and one body";
	EXPECT_EQ(Again_[0].second, R"({"amount":55,"reason":"kill:myrvarg"})");
	{
		std::lock_guard Lock(Mutex);
		EXPECT_EQ(Attempts["/characters/c-busy/experience"], 1) << "a 503 is not sent again";
		EXPECT_EQ(Attempts["/characters/c-gone/experience"], 1) << "a 404 is not sent again";
	}
	EXPECT_EQ(Log.CountContaining(TEXT(" (a replay) (retried)")), 1);
	EXPECT_EQ(Log.CountContaining(TEXT("zone dezazar: kill experience unanswered for character c-busy")), 1);
	EXPECT_EQ(Log.CountContaining(TEXT("zone dezazar: kill experience refused by character-service for "
	                                   "character c-gone")),
	          1);
}
} // namespace
