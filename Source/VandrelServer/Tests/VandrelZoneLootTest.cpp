// Corpses and their loot on a dedicated zone of this process, against
// loopback fakes of economy-service (draws, links, forfeits),
// character-service (takes, bag reads) and ecosystem-service (the fight): a
// kill leaves a corpse whose rows are drawn a second after the death under
// keys of their own, drawn again on the back-off under the same key, opened
// and taken by their owners, linked, forfeited at expiry or re-taken when the
// last take went unanswered, ended when emptied, expired or at the zone's
// stop, and forgotten only when nothing is owed.
//
// The world clock stands still while a request is on the wire (the frames
// that wait for the fakes have no length), so every time below is the zone's
// own.

#include "Engine/EngineLoop.h"
#include "GameFramework/DamageType.h"
#include "HAL/PlatformTime.h"
#include "Kismet/GameplayStatics.h"
#include "Misc/WorldDelegates.h"
#include "UObject/ClassBuilder.h"
#include "VandrelActsWorld.h"
#include "VandrelCreature.h"
#include "VandrelCreatureDefinition.h"
#include "VandrelEncounterClient.h"
#include "VandrelLootClient.h"
#include "VandrelLootKeeper.h"

#include <atomic>
#include <cmath>
#include <set>

// Keeps every loot answer a controller broadcast.
class UVandrelServerTestCorpseListener : public UObject
{
	DECLARE_VANDREL_CLASS(UVandrelServerTestCorpseListener, UObject)

public:
	// In order of arrival, for the whole life of the zone. Tests read them by index or from the
	// back.
	std::vector<FVandrelLootAnswer> Answers;
	void HandleLoot(const FVandrelLootAnswer& Answer) { Answers.push_back(Answer); }
};

IMPLEMENT_VANDREL_CLASS(UVandrelServerTestCorpseListener, VandrelServerTests)
{
	// Registers the handler under its name, so that the AddDynamic in LootListener can bind it to
	// the controller's delegate.
	Class.Function(TEXT("HandleLoot"), &UVandrelServerTestCorpseListener::HandleLoot);
}

namespace
{
const FName Table(TEXT("loot_marsh_common"));

// The answer of economy-service to a draw. A null Item is written as a bare null and not as a
// quoted word, which is how a roll that drew nothing looks; such rolls are made with quantity 0.
std::string Roll(int64 RollId, const char* Item, int32 Quantity)
{
	return R"({"roll_id":)" + std::to_string(RollId) + R"(,"encounter_id":"e","item_id":)" +
	       (Item != nullptr ? "\"" + std::string(Item) + "\"" : std::string("null")) + R"(,"quantity":)" +
	       std::to_string(Quantity) + R"(,"granted_at":null,"granted_mutation_id":null,"forfeited_at":null})";
}

// The answer of character-service to a take that was granted. Claim comes back as mutation_id, the
// number the zone keeps on the row and sends on to economy-service to link the roll.
std::string TakeGrant(int64 RollId, int64 Claim)
{
	return R"({"loot_roll_id":)" + std::to_string(RollId) +
	       R"(,"item_id":"mat_reed_fibre","quantity":2,"mutation_id":)" + std::to_string(Claim) +
	       R"(,"produced":[{"instance_id":"i-1","item_id":"mat_reed_fibre","quantity":2,"merged":false}]})";
}

// Detail has to be finished JSON, since it is set in without quotes: a detail of
// {"reason":"bag_full"} becomes {"detail":{"reason":"bag_full"}}.
FFakeAnswer Refusal(int32 Status, const std::string& Detail)
{
	return FFakeAnswer::Json(Status, R"({"detail":)" + Detail + "}");
}

bool Contains(const std::string& Text, const std::string& Part)
{
	return Text.find(Part) != std::string::npos;
}
} // namespace

// The zone runs against fakes, and the time of a test is counted from the last death. A usual test
// sets the answers, calls Start, makes creatures and fighters, calls Kill and then moves on with
// RunUntil, which lets requests be answered between the frames that have a length. Answers have to
// be set before the request they serve leaves the zone.
class VandrelZoneLoot : public FVandrelActsWorldTest
{
protected:
	using FRows = std::vector<std::pair<std::string, std::string>>;

	void SetUp() override
	{
		FVandrelActsWorldTest::SetUp();
		Ecosystem = &Fake.AddService("ecosystem");
		ASSERT_GT(Ecosystem->GetPort(), 0) << Fake.GetError();
		// The stream is a temporary, so the file is written and closed at the end of this
		// statement, before a zone reads the token.
		std::ofstream(FolderPath("ecosystem.token")) << "tok-eco\n";
		Ecosystem->On("POST", "/ecosystem/encounters").Answer(FFakeAnswer::Json(201, "{}"));
		Ecosystem->On("POST", "/ecosystem/encounters/{}/resolution").Answer(FFakeAnswer::Json(200, "{}"));
		// One route for every zone a test starts, serving the rows of the latest.
		Content->On("GET", "/content/version")
		    .Answer(FFakeAnswer::Json(200, "{\"version\":7,\"ecosystem_tick\":0}"));
		Content->On("GET", "/content/bundle")
		    .Handle(
		        [this](const FFakeRequest&)
		        {
			        // Start writes Bundle under the same lock, because the fake can serve this
			        // route while the test's own thread is running.
			        std::lock_guard Lock(Mutex);
			        return FFakeAnswer::Json(200, Bundle);
		        });
		Character->On("GET", "/characters/{}/inventory")
		    .Answer(FFakeAnswer::Json(200, R"({"character_id":"c-1","slots":20,"stacks":[]})"));
	}
	void TearDown() override
	{
		// The shutdown test asks the engine to exit. The request belongs to the process, so it
		// would otherwise still stand in the tests that follow.
		ClearEngineExitRequest();
		FVandrelActsWorldTest::TearDown();
	}
	// A body lasts 120 s and can be looted from 300 uu. A null argument leaves the emptied row out
	// altogether, which is a different case from a row with another number.
	static FRows CorpseRows(const char* Emptied = "10")
	{
		FRows Rows = {{"loot_corpse_lifetime_seconds", "120"}, {"loot_corpse_reach_uu", "300"}};
		if (Emptied != nullptr)
		{
			Rows.emplace_back("loot_corpse_emptied_seconds", Emptied);
		}
		return Rows;
	}
	// A dedicated zone with Rows served whose loot, encounter and settlement
	// clients reach the fakes, with Extra after them.
	AVandrelGameMode* Start(const FRows& Rows, const std::string& Extra = "",
	                        EProcessFlavour Flavour = EProcessFlavour::DedicatedServer,
	                        ENetMode NetMode = NM_DedicatedServer)
	{
		{
			// The lock must be let go before the zone starts. The bundle route waits for it, so
			// holding it on through the start would keep the zone from getting its content.
			std::lock_guard Lock(Mutex);
			Bundle = BundleWith(7, Rows);
		}
		const std::string Ini =
		    ActsIni() +
		    IniSection("/Script/VandrelNet.VandrelEncounterClient",
		               {{"BaseUrl", Ecosystem->GetBaseUrl()},
		                {"ServiceTokenPath", FolderPath("ecosystem.token")},
		                {"RequestTimeoutSeconds", "5"}}) +
		    IniSection("/Script/VandrelNet.VandrelLootClient", {{"RequestTimeoutSeconds", "5"}}) + Extra;
		// Gives null when the zone does not start, which the tests catch with ASSERT_NE.
		if (StartZone(SeatIni(Ini), Flavour, NetMode) == nullptr)
		{
			return nullptr;
		}
		// Waits for version 7 to arrive, because the lifetime, the reach and the loot tables come
		// with the bundle and a death before it would be judged without them.
		EXPECT_TRUE(FramesUntil([&] { return GameMode->GetZoneContentVersion() == 7; }));
		return GameMode;
	}
	const FVandrelLoot* Keeper() const { return GameMode->GetLootKeeper(); }
	// The first record of the ledger, or null without a keeper or a record; the tests have one
	// corpse at a time. The pointer leads into the ledger's own storage, so ask again after frames
	// have run instead of keeping it.
	const FVandrelCorpse* Corpse() const
	{
		const FVandrelLoot* Loot = Keeper();
		return Loot != nullptr && Loot->GetLedger().Num() > 0 ? &Loot->GetLedger().GetCorpses()[0] : nullptr;
	}
	// The first row of that character. One is enough because the marsh deer has one loot table,
	// which gives one row for each participant. Null means no record or no such row.
	const FVandrelCorpseRow* RowOf(const char* CharacterId) const
	{
		const FVandrelCorpse* Record = Corpse();
		if (Record == nullptr)
		{
			return nullptr;
		}
		for (const FVandrelCorpseRow& Row : Record->Rows)
		{
			if (Row.CharacterId == FString(CharacterId))
			{
				return &Row;
			}
		}
		return nullptr;
	}

	// A creature of Id (the content's marsh deer by default) at Where.
	AVandrelCreature* Creature(const FVector& Where = FVector(0.0, -3500.0, 100.0),
	                           const TCHAR* Id = TEXT("marsh_deer"))
	{
		FVandrelCreatureDefinition Row;
		Row.Id = FName(Id);
		Row.DisplayName = FText::FromString(TEXT("Marsh deer"));
		// 100 health lets a hit of 1 open the fight without killing, while the 500 of Kill ends
		// it.
		Row.Stats.Add(FName(TEXT("health")), 100.f);
		Row.Stats.Add(FName(TEXT("leash_uu")), 5000.f);
		auto* Spawned =
		    Cast<AVandrelCreature>(World->SpawnActor(AVandrelCreature::StaticClass(), &Where, nullptr));
		EXPECT_TRUE(Spawned->InitialiseFromDefinition(Row, 3));
		// Keeps the creature at the spot from which the reach of a press is measured.
		Spawned->GetCharacterMovement()->GravityScale = 0.f;
		Spawned->GetCharacterMovement()->MovementMode = MOVE_None;
		return Spawned;
	}
	FPlayer Fighter(const TCHAR* CharacterId, const FVector& Where)
	{
		FPlayer Player = Join(CharacterId, Where);
		LootListener(Player);
		return Player;
	}
	void LootListener(FPlayer& Player)
	{
		auto* Listener = NewObject<UVandrelServerTestCorpseListener>();
		Player.Controller->OnLootAnswered.AddDynamic(Listener, &UVandrelServerTestCorpseListener::HandleLoot);
		// Kept by controller, so a test that starts a second zone clears the map before it adds
		// that zone's players.
		Listeners[Player.Controller] = Listener;
	}
	// Hands out the live list. A reference to one of its elements holds only until the same player
	// gets another answer, since the vector may then move its storage.
	std::vector<FVandrelLootAnswer>& AnswersOf(const FPlayer& Player)
	{
		return Listeners[Player.Controller]->Answers;
	}
	static void Hit(AVandrelCreature* Target, const FPlayer& Player, float Damage)
	{
		UGameplayStatics::ApplyDamage(Target, Damage, Player.Controller, Player.Pawn,
		                              UDamageType::StaticClass());
	}
	// Every fighter hits once, the last with a killing blow; the fight's id.
	std::string Kill(AVandrelCreature* Target, const std::vector<const FPlayer*>& Fighters)
	{
		// For {&Other, &Hunter} the loop gives Other a hit of 1 and leaves Hunter for the killing
		// blow. With one fighter it does not run at all. The list must not be empty, because
		// back() is used below.
		for (size_t Index = 0; Index + 1 < Fighters.size(); ++Index)
		{
			Hit(Target, *Fighters[Index], 1.f);
		}
		// Read before the killing blow. With a single fighter no hit has landed by then, and the
		// tests that use the returned id pass two or more.
		const std::string Id =
		    TCHAR_TO_UTF8(*Target->EncounterId.ToString(EGuidFormats::DigitsWithHyphensLower));
		Hit(Target, *Fighters.back(), 500.f);
		EXPECT_TRUE(Target->IsDead());
		// The zero point for RunUntil and Since. A second kill moves it.
		DiedAt = FPlatformTime::Seconds();
		return Id;
	}

	// Frames of no length until nothing of the zone is on the wire.
	bool Settle()
	{
		// Measured on the real clock, because the frames below have no length and the zone's clock
		// would not reach a limit.
		const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
		// Counts the requests of the loot client and the encounter client; a client that is not
		// there counts as 0. Requests of other clients, such as the reading of a bag, are not
		// waited for here.
		const auto Busy = [&]
		{
			const UVandrelLootClient* Loot = Client<UVandrelLootClient>();
			const UVandrelEncounterClient* Encounters = Client<UVandrelEncounterClient>();
			return (Loot != nullptr ? Loot->RequestsInFlight : 0) +
			           (Encounters != nullptr ? Encounters->RequestsInFlight : 0) >
			       0;
		};
		while (Busy() && std::chrono::steady_clock::now() < Deadline)
		{
			// A frame without length lets the zone handle an answer without coming closer to its
			// next deadline.
			Driver->StepFrames(1, 0.f);
			FHttpModule::Get().GetHttpManager().WaitForTransportActivity(0.05);
		}
		// One more frame after the wire has gone quiet. The result is asked afresh after it, so a
		// request sent by that very frame, or one still open after 30 real seconds, gives false.
		Driver->StepFrames(1, 0.f);
		return !Busy();
	}
	// Runs the zone until Seconds after the death, settling after each frame.
	void RunUntil(double Seconds)
	{
		// What the death itself sent is answered first, before time moves on.
		ASSERT_TRUE(Settle());
		while (FPlatformTime::Seconds() - DiedAt < Seconds)
		{
			// Time moves in steps of 0.05 s, so the run ends at most about one step after the time
			// asked for. RunUntil(1.3) stops between 1.3 and 1.35 s after the death.
			Driver->StepFrames(1, 0.05f);
			ASSERT_TRUE(Settle());
		}
	}
	double Since() const { return FPlatformTime::Seconds() - DiedAt; }

	std::vector<FFakeRequest> Draws(const std::string& Id) const
	{
		return Received(*Economy, "POST", "/encounters/" + Id + "/loot-rolls");
	}
	std::vector<FFakeRequest> EconomyOn(const std::string& Path) const
	{
		return Received(*Economy, "POST", Path);
	}
	std::vector<FFakeRequest> TakesOf(const char* CharacterId) const
	{
		return Received(*Character, "POST", std::string("/characters/") + CharacterId + "/loot");
	}
	// Economy answers a draw by the character it names.
	void AnswerDraws(std::map<std::string, std::function<FFakeAnswer()>> ByCharacter)
	{
		// One route serves the draws of all fights and picks the answer by the character in the
		// body. The answer is made anew for each request, so a draw that is repeated gets one
		// again. A character who is not in the map gets 503, the same as a service that is down.
		Economy->On("POST", "/encounters/{}/loot-rolls")
		    .Handle(
		        [ByCharacter = std::move(ByCharacter)](const FFakeRequest& Request)
		        {
			        for (const auto& [Who, Answer] : ByCharacter)
			        {
				        if (Contains(Request.Body, "\"character_id\":\"" + Who + "\""))
				        {
					        return Answer();
				        }
			        }
			        return FFakeAnswer::Json(503, "{}");
		        });
	}
	// Calls the server side of the press directly. A press that needs no other service is answered
	// before the call returns, and the tests count on that by reading the answer with no frame
	// between.
	void Open(const FPlayer& Player, AVandrelCreature* Body) { Player.Controller->ServerRequestLoot(Body); }
	void Take(const FPlayer& Player, AVandrelCreature* Body, int64 RollId)
	{
		Player.Controller->ServerRequestLootTake(Body, RollId);
	}
	// Labels carry their own leading comma, because the region comes first: ",end=\"expired\""
	// with the value 1 gives {region="dezazar",end="expired"} 1 behind the family name.
	static std::string Line(const char* Family, const std::string& Labels, const char* Value)
	{
		return std::string(Family) + "{region=\"dezazar\"" + Labels + "} " + Value;
	}

	FLoopbackService* Ecosystem = nullptr;
	// Guarded by Mutex, as both Start and the bundle route use it.
	std::string Bundle;
	std::map<AVandrelPlayerController*, UVandrelServerTestCorpseListener*> Listeners;
	double DiedAt = 0.0;
};

TEST_F(VandrelZoneLoot, AKillOfTwoKeepsACorpseWhoseRowsAreDrawnASecondLaterUnderTwoKeysAndOnlyTheOwnerSeesHis)
{
	AnswerDraws({{"c-1", [] { return FFakeAnswer::Json(201, Roll(501, "mat_reed_fibre", 2)); }},
	             {"c-2", [] { return FFakeAnswer::Json(201, Roll(502, nullptr, 0)); }}});
	ASSERT_NE(Start(CorpseRows()), nullptr);
	ASSERT_NE(Keeper(), nullptr) << "a dedicated zone makes its loot keeper";
	const std::string Idle = Page();
	// Read before any death, so the samples have to stand at 0 from the start. The last one shows
	// the served row itself, 10.0 for the emptied time.
	for (const std::string& Expected :
	     {Line("vandrel_zone_corpses", "", "0"),
	      Line("vandrel_zone_corpse_ends_total", ",end=\"shutdown\"", "0"),
	      Line("vandrel_zone_corpses_not_kept_total", ",reason=\"not_sent\"", "0"),
	      Line("vandrel_zone_loot_rolls_total", ",result=\"not_sent\"", "0"),
	      Line("vandrel_zone_loot_opens_total", ",result=\"refused\"", "0"),
	      Line("vandrel_zone_loot_grants_total", ",result=\"not_sent\"", "0"),
	      Line("vandrel_zone_loot_links_total", ",result=\"recorded\"", "0"),
	      Line("vandrel_zone_loot_forfeits_total", ",result=\"unanswered\"", "0"),
	      Line("vandrel_zone_loot_links_pending", "", "0"),
	      Line("vandrel_zone_loot_refusals_total", ",reason=\"unknown_to_this_build\"", "0"),
	      Line("vandrel_zone_loot_corpse_rows", ",key=\"loot_corpse_emptied_seconds\"", "10.0")})
	{
		EXPECT_TRUE(PageHas(Idle, Expected)) << Expected << "\n" << Idle;
	}

	AVandrelCreature* Deer = Creature();
	// The body lies at y -3500. The fighters stand 100 and 200 uu from it, both inside the reach
	// of 300.
	const FPlayer Hunter = Fighter(TEXT("c-1"), FVector(0, -3400, 100));
	const FPlayer Other = Fighter(TEXT("c-2"), FVector(0, -3300, 100));
	const std::string Id = Kill(Deer, {&Other, &Hunter});
	ASSERT_NE(Corpse(), nullptr) << "the kill kept a corpse";
	// Two participants times one table.
	EXPECT_EQ(Corpse()->Rows.Num(), 2);
	EXPECT_EQ(Log.CountContaining(Utf("zone dezazar: creature marsh_deer left a corpse (encounter " + Id +
	                                  ") for 120 s: 2 participant(s), 1 table(s), 2 roll(s) to draw from the "
	                                  "next pump")),
	          1);

	// Before the draw the hunter sees the one row rolling, with no roll.
	Open(Hunter, Deer);
	ASSERT_EQ(AnswersOf(Hunter).size(), 1u);
	EXPECT_EQ(AnswersOf(Hunter)[0].Rows.Num(), 1);
	EXPECT_EQ(AnswersOf(Hunter)[0].Rows[0].State, EVandrelLootRowState::Rolling);
	// The row exists from the death on, while its roll does not, so the answer gives 0 where the
	// roll's number will be.
	EXPECT_EQ(AnswersOf(Hunter)[0].Rows[0].RollId, 0);
	EXPECT_EQ(AnswersOf(Hunter)[0].SecondsLeft, 120);
	// Counts this player's presses. The next one, further down, is answered with 2.
	EXPECT_EQ(AnswersOf(Hunter)[0].Attempt, 1);

	RunUntil(0.5);
	EXPECT_TRUE(Draws(Id).empty()) << "no draw half a second after the death";
	// The draw is due one second after the death and leaves on the first pump from then on, so 1.3
	// s leaves room for the pump and for the answer.
	RunUntil(1.3);
	const std::vector<FFakeRequest> Drawn = Draws(Id);
	ASSERT_EQ(Drawn.size(), 2u);
	ASSERT_NE(Corpse(), nullptr);
	// Both leave on one pump, so they may arrive in either order: each goes
	// under its own row's key and names that row.
	for (const FFakeRequest& Request : Drawn)
	{
		const FString Key = Utf(Header(Request, "Idempotency-Key"));
		EXPECT_EQ(Key.Len(), 36);
		// The row is looked up by the key of the request and the expected body is then built from
		// that row. Two keys that had been swapped between the participants would be caught here.
		const FVandrelCorpseRow* Row = Corpse()->Rows.FindByPredicate([&](const FVandrelCorpseRow& Each)
		                                                              { return Each.DrawKey == Key; });
		ASSERT_NE(Row, nullptr) << Header(Request, "Idempotency-Key");
		EXPECT_EQ(Request.Body, R"({"character_id":")" + std::string(TCHAR_TO_UTF8(*Row->CharacterId)) +
		                            R"(","loot_table_id":"loot_marsh_common","roll_no":1})");
	}
	EXPECT_NE(Header(Drawn[0], "Idempotency-Key"), Header(Drawn[1], "Idempotency-Key"));
	EXPECT_NE(Drawn[0].Body, Drawn[1].Body) << "one row for each participant";

	ASSERT_NE(RowOf("c-1"), nullptr);
	EXPECT_EQ(RowOf("c-1")->Stage, EVandrelCorpseRowStage::Ready);
	EXPECT_EQ(RowOf("c-2")->Stage, EVandrelCorpseRowStage::Nothing);
	const std::string Drew = Page();
	for (const std::string& Expected : {Line("vandrel_zone_corpses", "", "1"),
	                                    Line("vandrel_zone_loot_rolls_total", ",result=\"item\"", "1"),
	                                    Line("vandrel_zone_loot_rolls_total", ",result=\"nothing\"", "1")})
	{
		EXPECT_TRUE(PageHas(Drew, Expected)) << Expected;
	}

	// After it, the hunter's one row is ready with roll 501; the other
	// participant's roll never shows, and what is left is rounded up.
	Open(Hunter, Deer);
	ASSERT_EQ(AnswersOf(Hunter).size(), 2u);
	const FVandrelLootAnswer& Listed = AnswersOf(Hunter)[1];
	ASSERT_EQ(Listed.Rows.Num(), 1);
	EXPECT_EQ(Listed.Rows[0].State, EVandrelLootRowState::Ready);
	EXPECT_EQ(Listed.Rows[0].RollId, 501);
	EXPECT_EQ(Listed.Rows[0].ItemId, FName(TEXT("mat_reed_fibre")));
	EXPECT_EQ(Listed.Rows[0].Quantity, 2);
	// At 1.3 s after the death 118.7 s are left and the player is told 119. No frame runs between
	// the press and Since(), so both read the same clock.
	EXPECT_EQ(Listed.SecondsLeft, static_cast<int32>(std::ceil(120.0 - Since())));
	EXPECT_LT(Listed.SecondsLeft, 120);
	EXPECT_EQ(Listed.Attempt, 2);
	EXPECT_EQ(Listed.CreatureId, FName(TEXT("marsh_deer")));
	Open(Other, Deer);
	ASSERT_EQ(AnswersOf(Other).size(), 1u);
	EXPECT_TRUE(AnswersOf(Other)[0].Reason.IsNone());
	EXPECT_EQ(AnswersOf(Other)[0].Rows.Num(), 0) << "a roll that drew nothing is not listed";

	// A kept corpse outlasts the kill's own linger.
	const TWeakObjectPtr<AVandrelCreature> Body(Deer);
	// Past the 3 s for which a body without a kept corpse lingers.
	RunUntil(4.0);
	EXPECT_TRUE(Body.IsValid());
	EXPECT_EQ(Draws(Id).size(), 2u) << "each row is drawn once";
}

TEST_F(VandrelZoneLoot, ANotYetDrawIsAskedAgainOnItsBackOffUnderItsOneKeyAndAFightResolvedOtherwiseIsGivenUp)
{
	// Two refusals with opposite meanings. An encounter that economy-service does not know yet may
	// still arrive, so the draw is repeated. One that was resolved as disengaged will not turn
	// into a kill, so its row is closed at once.
	AnswerDraws({{"c-1", [] { return Refusal(404, R"({"reason":"no_such_encounter"})"); }},
	             {"c-2", [] {
		              return Refusal(409,
		                             R"({"reason":"encounter_was_not_a_kill","resolution":"disengaged"})");
	              }}});
	ASSERT_NE(Start(CorpseRows()), nullptr);
	AVandrelCreature* Deer = Creature();
	const FPlayer Hunter = Fighter(TEXT("c-1"), FVector(0, -3400, 100));
	const FPlayer Other = Fighter(TEXT("c-2"), FVector(0, -3300, 100));
	const std::string Id = Kill(Deer, {&Other, &Hunter});

	// When each of the hunter's draws left, on the zone's clock.
	std::vector<double> SentAt;
	ASSERT_TRUE(Settle());
	// The waits double from 1 s, which puts the draws near 1, 2, 4, 8, 16 and 32 s after the
	// death. 33 s takes in the sixth and ends long before a seventh.
	while (Since() < 33.0)
	{
		Driver->StepFrames(1, 0.05f);
		ASSERT_TRUE(Settle());
		size_t Hunters = 0;
		for (const FFakeRequest& Request : Draws(Id))
		{
			Hunters += Contains(Request.Body, "\"c-1\"") ? 1 : 0;
		}
		// The fake gives no zone time, so a draw is stamped in the frame after which it was first
		// seen. Frames of 0.05 s keep that close enough for the gaps measured below.
		while (SentAt.size() < Hunters)
		{
			SentAt.push_back(Since());
		}
	}
	ASSERT_EQ(SentAt.size(), 6u);
	const double Waits[5] = {1.0, 2.0, 4.0, 8.0, 16.0};
	for (int32 Index = 0; Index < 5; ++Index)
	{
		const double Gap = SentAt[Index + 1] - SentAt[Index];
		// The small allowance below is for rounding. The 0.3 s above covers the pump, which sends
		// a draw some time after it falls due.
		EXPECT_GE(Gap, Waits[Index] - 1e-3) << Index;
		EXPECT_LE(Gap, Waits[Index] + 0.3) << Index;
	}
	// A set, so six draws under one key leave a single entry.
	std::set<std::string> Keys;
	size_t OthersDraws = 0;
	for (const FFakeRequest& Request : Draws(Id))
	{
		if (Contains(Request.Body, "\"c-1\""))
		{
			Keys.insert(Header(Request, "Idempotency-Key"));
		}
		OthersDraws += Contains(Request.Body, "\"c-2\"") ? 1 : 0;
	}
	EXPECT_EQ(Keys.size(), 1u) << "every draw of the row goes under its one key";
	EXPECT_EQ(OthersDraws, 1u) << "a fight resolved disengaged is not asked again";
	ASSERT_NE(RowOf("c-2"), nullptr);
	EXPECT_EQ(RowOf("c-2")->Stage, EVandrelCorpseRowStage::Gone);
	// The row stays open for a further attempt: six answers of not yet have not closed it.
	EXPECT_EQ(RowOf("c-1")->Stage, EVandrelCorpseRowStage::Drawing);
	EXPECT_EQ(Keeper()->GetCounters().RollsNotYet, 6);
	EXPECT_EQ(Keeper()->GetCounters().RollsRefused, 1);
	EXPECT_EQ(Log.CountContaining(TEXT("is given up after HTTP 409 encounter_was_not_a_kill -- ")), 1);
	EXPECT_TRUE(PageHas(Page(), Line("vandrel_zone_loot_rolls_total", ",result=\"not_yet\"", "6")));
}

TEST_F(VandrelZoneLoot, ATakeGoesUnderTheRowsLastingKeyAndItsAnswerDrivesTheRowTheLinkAndTheBag)
{
	AnswerDraws({{"c-1", [] { return FFakeAnswer::Json(201, Roll(501, "mat_reed_fibre", 2)); }},
	             {"c-2", [] { return FFakeAnswer::Json(201, Roll(502, "mat_reed_fibre", 2)); }}});
	Economy->On("POST", "/loot-rolls/{}/grant")
	    .Handle(
	        [](const FFakeRequest& Request)
	        {
		        // Cuts behind the colon and so keeps the closing brace of the request:
		        // {"mutation_id":9001} leaves 9001}, which also closes the object in the answer
		        // below. Hence that answer has no brace of its own.
		        const std::string Claim = Request.Body.substr(Request.Body.find(':') + 1);
		        return FFakeAnswer::Json(200, R"({"roll_id":1,"granted_mutation_id":)" + Claim);
	        });
	Character->On("POST", "/characters/c-1/loot").Answer(FFakeAnswer::Json(200, TakeGrant(501, 9001)));
	// The answers are given in this order: the first take finds a full bag, the second is granted.
	Character->On("POST", "/characters/c-2/loot")
	    .Answer(Refusal(409, R"({"reason":"bag_full","free":0,"needed":1})"))
	    .Answer(FFakeAnswer::Json(200, TakeGrant(502, 9002)));
	ASSERT_NE(Start(CorpseRows()), nullptr);
	AVandrelCreature* Deer = Creature();
	const FPlayer Hunter = Fighter(TEXT("c-1"), FVector(0, -3400, 100));
	const FPlayer Other = Fighter(TEXT("c-2"), FVector(0, -3300, 100));
	const std::string Id = Kill(Deer, {&Other, &Hunter});
	RunUntil(1.3);
	ASSERT_EQ(RowOf("c-1")->Stage, EVandrelCorpseRowStage::Ready);
	std::set<std::string> DrawKeys;
	for (const FFakeRequest& Request : Draws(Id))
	{
		DrawKeys.insert(Header(Request, "Idempotency-Key"));
	}

	// The first press goes on; a second while it is on the wire is "taking".
	Take(Hunter, Deer, 501);
	// No frame runs between the two presses, so the first is still on its way. It has no answer
	// yet, and the one answer counted below belongs to this second press.
	Take(Hunter, Deer, 501);
	ASSERT_EQ(AnswersOf(Hunter).size(), 1u);
	EXPECT_EQ(AnswersOf(Hunter)[0].Reason, FName(TEXT("taking")));
	EXPECT_EQ(AnswersOf(Hunter)[0].Rows[0].State, EVandrelLootRowState::Taking);
	ASSERT_TRUE(Settle());
	ASSERT_EQ(TakesOf("c-1").size(), 1u);
	EXPECT_EQ(TakesOf("c-1")[0].Body, R"({"loot_roll_id":501})");
	const std::string TakeKey = Header(TakesOf("c-1")[0], "Idempotency-Key");
	EXPECT_EQ(TakeKey.size(), 36u);
	EXPECT_EQ(DrawKeys.count(TakeKey), 0u) << "a take has a key of its own";

	// The grant answers the hunter with the item and the row taken, the link follows and the bag is read.
	ASSERT_EQ(AnswersOf(Hunter).size(), 2u);
	const FVandrelLootAnswer& Granted = AnswersOf(Hunter)[1];
	EXPECT_TRUE(Granted.Reason.IsNone()) << TCHAR_TO_UTF8(*Granted.Detail);
	EXPECT_EQ(Granted.Act, EVandrelLootAct::Take);
	EXPECT_EQ(Granted.Corpse, Deer);
	EXPECT_EQ(Granted.RollId, 501);
	EXPECT_EQ(Granted.ItemId, FName(TEXT("mat_reed_fibre")));
	EXPECT_EQ(Granted.Quantity, 2);
	// The number from character-service's answer, which the link to economy-service has to carry
	// as well.
	EXPECT_EQ(Granted.MutationId, 9001);
	EXPECT_EQ(Granted.Produced.Num(), 1);
	ASSERT_EQ(Granted.Rows.Num(), 1);
	EXPECT_EQ(Granted.Rows[0].State, EVandrelLootRowState::Taken);
	ASSERT_TRUE(Settle());
	const std::vector<FFakeRequest> Links = EconomyOn("/loot-rolls/501/grant");
	ASSERT_EQ(Links.size(), 1u);
	EXPECT_EQ(Links[0].Body, R"({"mutation_id":9001})");
	EXPECT_TRUE(RowOf("c-1")->bLinked);
	// Settle does not count the reading of a bag among the requests it waits for, so this one is
	// waited for by itself.
	EXPECT_TRUE(UntilReceived(*Character, "GET", "/characters/c-1/inventory", 1)) << "the bag is read again";

	Take(Hunter, Deer, 501);
	ASSERT_EQ(AnswersOf(Hunter).size(), 3u);
	EXPECT_EQ(AnswersOf(Hunter)[2].Reason, FName(TEXT("already_taken")));
	// Still one take on the wire: a row already taken is answered from the zone's own record.
	EXPECT_EQ(TakesOf("c-1").size(), 1u);

	// bag_full gives the row back; the next press goes under the same key.
	Take(Other, Deer, 502);
	ASSERT_TRUE(Settle());
	ASSERT_EQ(AnswersOf(Other).size(), 1u);
	EXPECT_EQ(AnswersOf(Other)[0].Reason, FName(TEXT("bag_full")));
	ASSERT_EQ(AnswersOf(Other)[0].Rows.Num(), 1);
	EXPECT_EQ(AnswersOf(Other)[0].Rows[0].State, EVandrelLootRowState::Ready);
	EXPECT_FALSE(RowOf("c-2")->bForfeitWanted) << "nothing is forfeited while the body stands";
	Take(Other, Deer, 502);
	ASSERT_TRUE(Settle());
	ASSERT_EQ(TakesOf("c-2").size(), 2u);
	// One key for both presses lets character-service recognise them as the same take, so a repeat
	// cannot grant the item twice.
	EXPECT_EQ(Header(TakesOf("c-2")[0], "Idempotency-Key"), Header(TakesOf("c-2")[1], "Idempotency-Key"));
	EXPECT_EQ(RowOf("c-2")->Stage, EVandrelCorpseRowStage::Taken);
	// The two grants are 9001 and 9002. The one refusal is the full bag; the presses refused by
	// the zone itself are counted by their reasons further down and not here.
	EXPECT_EQ(Keeper()->GetCounters().Grants.Recorded, 2);
	EXPECT_EQ(Keeper()->GetCounters().Grants.Refused, 1);
	const std::string Counted = Page();
	EXPECT_TRUE(PageHas(Counted, Line("vandrel_zone_loot_refusals_total", ",reason=\"taking\"", "1")));
	EXPECT_TRUE(PageHas(Counted, Line("vandrel_zone_loot_refusals_total", ",reason=\"bag_full\"", "1")));
	EXPECT_TRUE(PageHas(Counted, Line("vandrel_zone_loot_links_total", ",result=\"recorded\"", "2")));

	// Both taken: the corpse is emptied and goes ten seconds later.
	const TWeakObjectPtr<AVandrelCreature> Body(Deer);
	// RunUntil counts from the death, so Since() is added to wait from now. The emptied time of 10
	// s ends between this check at 9.5 s and the next, a second later.
	RunUntil(Since() + 9.5);
	EXPECT_TRUE(Body.IsValid());
	RunUntil(Since() + 1.0);
	EXPECT_FALSE(Body.IsValid());
	EXPECT_EQ(Keeper()->GetCounters().EndsEmptied, 1);
}

TEST_F(VandrelZoneLoot,
       AtExpiryTheUntakenRollIsForfeitedTheTakenLinkedTheUnansweredTakenAgainAndTheRecordWaits)
{
	// The hunter leaves 501 on the body; the second participant's take of
	// 502 is granted but its link waits; the third's draw never answers;
	// the fourth's take of 504 goes unanswered (it did land: the re-take
	// under its key is a replayed grant).
	std::atomic<bool> Answering = false;
	// The third participant's draw gets 503 each time, so that row has no roll at all when the
	// body expires.
	AnswerDraws({{"c-1", [] { return FFakeAnswer::Json(201, Roll(501, "mat_reed_fibre", 2)); }},
	             {"c-2", [] { return FFakeAnswer::Json(201, Roll(502, "mat_reed_fibre", 2)); }},
	             {"c-3", [] { return FFakeAnswer::Json(503, "{}"); }},
	             {"c-4", [] { return FFakeAnswer::Json(201, Roll(504, "mat_reed_fibre", 2)); }}});
	// Makes a route that is down until Answering is set and then gives Body. The flag is held by
	// reference, so a single change in the test opens the two links and the forfeit together; the
	// body is copied into the route.
	const auto Held = [&Answering](const std::string& Body)
	{
		return [&Answering, Body](const FFakeRequest&)
		{ return Answering ? FFakeAnswer::Json(200, Body) : FFakeAnswer::Json(503, "{}"); };
	};
	Economy->On("POST", "/loot-rolls/502/grant")
	    .Handle(Held(R"({"roll_id":502,"granted_mutation_id":9002})"));
	Economy->On("POST", "/loot-rolls/504/grant")
	    .Handle(Held(R"({"roll_id":504,"granted_mutation_id":9004})"));
	Economy->On("POST", "/loot-rolls/501/forfeit")
	    .Handle(Held(R"({"roll_id":501,"forfeited_at":"2026-01-01T12:02:00Z"})"));
	Character->On("POST", "/characters/c-2/loot").Answer(FFakeAnswer::Json(200, TakeGrant(502, 9002)));
	// The first take gets no usable answer; the second returns the grant, marked as replayed.
	Character->On("POST", "/characters/c-4/loot")
	    .Answer(FFakeAnswer::Json(503, "{}"))
	    .Answer(FFakeAnswer::Json(200, TakeGrant(504, 9004)).WithHeader("Idempotency-Replayed", "true"));
	ASSERT_NE(Start(CorpseRows()), nullptr);
	AVandrelCreature* Deer = Creature();
	// The four stand between 100 and 200 uu from the body on the ground, so reach plays no part
	// here.
	const FPlayer One = Fighter(TEXT("c-1"), FVector(0, -3400, 100));
	const FPlayer Two = Fighter(TEXT("c-2"), FVector(0, -3300, 100));
	const FPlayer Three = Fighter(TEXT("c-3"), FVector(100, -3400, 100));
	const FPlayer Four = Fighter(TEXT("c-4"), FVector(-100, -3400, 100));
	const std::string Id = Kill(Deer, {&One, &Two, &Three, &Four});
	RunUntil(1.3);
	Take(Two, Deer, 502);
	Take(Four, Deer, 504);
	ASSERT_TRUE(Settle());
	// A take without an answer puts the row back to Ready but leaves a mark on it. The item may
	// have been granted, so at expiry such a roll has to be asked for again and not forfeited.
	ASSERT_EQ(RowOf("c-4")->Stage, EVandrelCorpseRowStage::Ready);
	EXPECT_TRUE(RowOf("c-4")->bTakeUnanswered);
	ASSERT_EQ(AnswersOf(Four).size(), 1u);
	EXPECT_EQ(AnswersOf(Four)[0].Reason, FName(TEXT("unanswered")));
	// Kept to compare with the take that the zone sends by itself at expiry.
	const std::string FourKey = Header(TakesOf("c-4")[0], "Idempotency-Key");

	// Half a second short of the 120 s the body lasts.
	RunUntil(119.5);
	EXPECT_TRUE(EconomyOn("/loot-rolls/501/forfeit").empty())
	    << "nothing is forfeited before the clock runs out";
	const TWeakObjectPtr<AVandrelCreature> Body(Deer);
	EXPECT_TRUE(Body.IsValid());
	RunUntil(120.3);
	EXPECT_EQ(EconomyOn("/loot-rolls/501/forfeit").size(), 1u) << "the untaken roll";
	// 502 was taken and 504 may have been, so a forfeit of either would contradict a grant. 503 is
	// a number no draw ever returned.
	for (const char* Path : {"/loot-rolls/502/forfeit", "/loot-rolls/503/forfeit", "/loot-rolls/504/forfeit"})
	{
		EXPECT_TRUE(EconomyOn(Path).empty()) << Path;
	}
	ASSERT_EQ(TakesOf("c-4").size(), 2u) << "the unanswered take is taken again";
	EXPECT_EQ(Header(TakesOf("c-4")[1], "Idempotency-Key"), FourKey);
	EXPECT_EQ(RowOf("c-4")->Stage, EVandrelCorpseRowStage::Taken);
	EXPECT_EQ(RowOf("c-4")->ClaimId, 9004);
	EXPECT_EQ(RowOf("c-3")->Stage, EVandrelCorpseRowStage::Gone) << "a draw never answered";
	EXPECT_FALSE(Body.IsValid()) << "the body goes at expiry";
	ASSERT_NE(Corpse(), nullptr) << "the record stays while the forfeit and links are owed";
	EXPECT_TRUE(Corpse()->bGone);
	EXPECT_EQ(Keeper()->GetCounters().EndsExpired, 1);
	const std::string Owing = Page();
	// The gauge counts bodies that still stand, so it is back at 0 while the record is kept for
	// what it owes.
	EXPECT_TRUE(PageHas(Owing, Line("vandrel_zone_corpses", "", "0")));
	// The links of 502 and 504, both granted by character-service and not yet accepted by
	// economy-service.
	EXPECT_TRUE(PageHas(Owing, Line("vandrel_zone_loot_links_pending", "", "2")));
	// The number of draws at expiry, to compare with the number after another 20 s.
	const size_t ThreeDraws = Draws(Id).size();

	Answering = true;
	// The owed requests are repeated after a wait, so the zone is given about 20 s from the moment
	// the routes begin to answer.
	RunUntil(140.0);
	EXPECT_EQ(Corpse(), nullptr) << "forgotten once nothing is owed";
	EXPECT_EQ(Keeper()->GetCounters().Forfeits.Recorded, 1);
	EXPECT_EQ(Keeper()->GetCounters().Links.Recorded, 2);
	EXPECT_EQ(Draws(Id).size(), ThreeDraws) << "no draw for an expired body";
	EXPECT_TRUE(PageHas(Page(), Line("vandrel_zone_corpse_ends_total", ",end=\"expired\"", "1")));
}

TEST_F(VandrelZoneLoot, AnEmptiedCorpseStandsForTheEmptiedRowOrTheNetworkLingerWarnedOnce)
{
	struct FCase
	{
		const char* Row;
		double Linger;
	};
	// With the row, the emptied body stays for its 10 s. Without it, the body falls back to the 3
	// s network linger.
	for (const FCase& Case : {FCase{"10", 10.0}, FCase{nullptr, 3.0}})
	{
		SCOPED_TRACE(Case.Linger);
		// The single roll draws nothing, so the corpse is empty as soon as the answer is in and no
		// take is needed.
		AnswerDraws({{"c-1", [] { return FFakeAnswer::Json(201, Roll(501, nullptr, 0)); }}});
		ASSERT_NE(Start(CorpseRows(Case.Row)), nullptr);
		// The second case runs in a new zone with new controllers, so the listeners of the first
		// are dropped.
		Listeners.clear();
		AVandrelCreature* Deer = Creature();
		const FPlayer Hunter = Fighter(TEXT("c-1"), FVector(0, -3400, 100));
		Kill(Deer, {&Hunter});
		const TWeakObjectPtr<AVandrelCreature> Body(Deer);
		// Drawn at 1 s, emptied at the pump after its answer.
		RunUntil(1.3);
		ASSERT_EQ(RowOf("c-1")->Stage, EVandrelCorpseRowStage::Nothing);
		// The body is emptied shortly after the draw at 1 s, so the two checks enclose its end:
		// 11.05 and 11.55 s after the death with the row, 4.05 and 4.55 s without it.
		RunUntil(1.05 + Case.Linger);
		EXPECT_TRUE(Body.IsValid()) << "an emptied body still stands";
		RunUntil(1.55 + Case.Linger);
		EXPECT_FALSE(Body.IsValid());
		EXPECT_EQ(Corpse(), nullptr) << "pruned owing nothing";
		EXPECT_EQ(Keeper()->GetCounters().EndsEmptied, 1);
		EXPECT_EQ(Log.CountContaining(TEXT("(encounter ")) > 0, true);
		// The log runs on through both zones, so the second case finds two such lines. The
		// counters above belong to the keeper of the new zone and begin at 0 again.
		EXPECT_EQ(Log.CountContaining(TEXT("goes, emptied, after ")), Case.Row != nullptr ? 1 : 2);
		EXPECT_EQ(
		    Log.CountContaining(TEXT("zone dezazar: the bundle carries no balance_config row "
		                             "loot_corpse_emptied_seconds, so an emptied corpse goes after the 3 s "
		                             "network linger until it does")),
		    Case.Row != nullptr ? 0 : 1);
	}
}

TEST_F(VandrelZoneLoot, DeathsThatCannotKeepACorpseAreCountedByReasonAndTheirBodiesGoAfterTheLinger)
{
	struct FCase
	{
		const char* Reason;
		FRows Rows;
		const char* HiddenToken; // a token file the zone starts without
		const TCHAR* CreatureId;
		// False kills the creature with damage that names neither a controller nor a pawn, so the
		// fight has no participant.
		bool bFighter;
		const TCHAR* Warning;
	};
	// Each case takes away one thing a corpse needs: the lifetime row, a loot table, a
	// participant, the token for the resolution or the token for the draws. The rest stays as in a
	// kill that does leave a corpse.
	const std::vector<FCase> Cases = {
	    {"no_lifetime_row",
	     {{"loot_corpse_reach_uu", "300"}},
	     nullptr,
	     TEXT("marsh_deer"),
	     true,
	     TEXT("the bundle carries no positive balance_config row loot_corpse_lifetime_seconds, so no death "
	          "here")},
	    {"no_loot_tables", CorpseRows(), nullptr, TEXT("sumphjort"), true,
	     TEXT("creature sumphjort has no published loot table in content version 7, so its deaths draw "
	          "nothing")},
	    {"no_participant", CorpseRows(), nullptr, TEXT("marsh_deer"), false,
	     TEXT("creature marsh_deer died with no eligible participant; no loot is drawn and the body goes")},
	    {"not_resolved", CorpseRows(), "ecosystem.token", TEXT("marsh_deer"), true,
	     TEXT("creature marsh_deer died and its resolution was not sent, so economy-service would refuse "
	          "every")},
	    {"not_sent", CorpseRows(), "economy.token", TEXT("marsh_deer"), true,
	     TEXT("so no death here leaves a corpse until one can; counted on")},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Reason);
		const std::string Hidden = Case.HiddenToken != nullptr ? FolderPath(Case.HiddenToken) : std::string();
		if (!Hidden.empty())
		{
			// Moved away before the zone starts and put back at the end of the case; the cases
			// after it need the token again.
			std::filesystem::rename(Hidden, Hidden + ".away");
		}
		ASSERT_NE(Start(Case.Rows), nullptr);
		Listeners.clear();
		const FPlayer Hunter = Fighter(TEXT("c-1"), FVector(0, -3400, 100));
		// Two deaths in one zone, because a single one could not tell a warning given once from
		// one given at each death.
		for (int32 Death = 0; Death < 2; ++Death)
		{
			AVandrelCreature* Body = Creature(FVector(0, -3500, 100), Case.CreatureId);
			if (Case.bFighter)
			{
				Kill(Body, {&Hunter});
			}
			else
			{
				UGameplayStatics::ApplyDamage(Body, 500.f, nullptr, nullptr, UDamageType::StaticClass());
				// This branch does not go through Kill, so the zero point for RunUntil is set by
				// hand.
				DiedAt = FPlatformTime::Seconds();
			}
			const TWeakObjectPtr<AVandrelCreature> Weak(Body);
			// 2.9 and 3.2 s enclose the 3 s for which a body lingers when no corpse is kept.
			RunUntil(2.9);
			EXPECT_TRUE(Weak.IsValid());
			RunUntil(3.2);
			EXPECT_FALSE(Weak.IsValid()) << "the kill's own linger";
		}
		EXPECT_EQ(Corpse(), nullptr);
		EXPECT_TRUE(PageHas(Page(), Line("vandrel_zone_corpses_not_kept_total",
		                                 std::string(",reason=\"") + Case.Reason + "\"", "2")))
		    << Page();
		// A standing fault of the zone is said once; a death's own fact at every death.
		const bool bEveryDeath =
		    std::string(Case.Reason) == "not_resolved" || std::string(Case.Reason) == "no_participant";
		// The log is shared by the cases, but each looks for a text of its own, so the earlier
		// cases do not add to the count.
		EXPECT_EQ(Log.CountContaining(Case.Warning), bEveryDeath ? 2 : 1);
		if (!Hidden.empty())
		{
			std::filesystem::rename(Hidden + ".away", Hidden);
		}
	}
}

TEST_F(VandrelZoneLoot, TheZonesStopClosesAStandingCorpseAndSendsBothForfeitsAtOnce)
{
	AnswerDraws({{"c-1", [] { return FFakeAnswer::Json(201, Roll(501, "mat_reed_fibre", 2)); }},
	             {"c-2", [] { return FFakeAnswer::Json(201, Roll(502, "mat_reed_fibre", 1)); }}});
	Economy->On("POST", "/loot-rolls/{}/forfeit")
	    .Answer(FFakeAnswer::Json(200, R"({"roll_id":1,"forfeited_at":"2026-01-01T12:00:09Z"})"));
	ASSERT_NE(Start(CorpseRows()), nullptr);
	AVandrelCreature* Deer = Creature();
	const FPlayer Hunter = Fighter(TEXT("c-1"), FVector(0, -3400, 100));
	const FPlayer Other = Fighter(TEXT("c-2"), FVector(0, -3300, 100));
	Kill(Deer, {&Other, &Hunter});
	RunUntil(1.3);
	ASSERT_EQ(RowOf("c-2")->Stage, EVandrelCorpseRowStage::Ready);

	// The exit is asked for first and the end of the world announced after it, so the keeper
	// closes its corpses with the shutdown already under way. The world itself is not destroyed
	// here, which is why the keeper can still be read below.
	RequestEngineExit(TEXT("test"));
	FWorldDelegates::OnWorldBeginTearDown.Broadcast(World);
	// The drain counts them among the requests it waits for; on the test's
	// clock its bound passes at once, so their answers are waited for here.
	ASSERT_TRUE(FramesUntil([&] { return Keeper()->GetCounters().Forfeits.Recorded == 2; }));
	EXPECT_EQ(Client<UVandrelLootClient>()->RequestsInFlight, 0);
	EXPECT_EQ(EconomyOn("/loot-rolls/501/forfeit").size(), 1u);
	EXPECT_EQ(EconomyOn("/loot-rolls/502/forfeit").size(), 1u);
	EXPECT_EQ(Keeper()->GetCounters().EndsShutdown, 1);
	// Both rolls were ready and untaken, so two forfeits are owed, and both leave at once instead
	// of waiting for a later pump.
	EXPECT_EQ(Log.CountContaining(TEXT("zone dezazar: 1 corpse(s) closed at shutdown: 2 forfeit(s), "
	                                   "re-take(s) and link(s) owed, 2 sent")),
	          1);
	// The record can still be read after both forfeits were answered, and it tells why the corpse
	// ended.
	EXPECT_EQ(Corpse()->EndReason, FString(TEXT("shutdown")));
}

TEST_F(VandrelZoneLoot, APressIsJudgedInOrderOnTheGroundPlaneAndAnswersWhatItCouldNotSend)
{
	AnswerDraws({{"c-1", [] { return FFakeAnswer::Json(201, Roll(501, "mat_reed_fibre", 2)); }}});
	// Without character-service's token no take can leave this zone.
	std::filesystem::remove(FolderPath("character.token"));
	ASSERT_NE(Start({{"loot_corpse_lifetime_seconds", "120"}, {"loot_corpse_reach_uu", "300"}}), nullptr);
	const FVector At(0, -3500, 100);
	AVandrelCreature* Deer = Creature(At);
	FPlayer Hunter = Fighter(TEXT("c-1"), At + FVector(0, 100, 0));
	// The stranger stands 400 uu away and did not fight, so two refusals would fit. The first case
	// below expects not_a_participant, which fixes that a press is judged by the fight before the
	// distance.
	const FPlayer Stranger = Fighter(TEXT("c-9"), At + FVector(0, 400, 0));
	Kill(Deer, {&Hunter});
	RunUntil(1.3);

	struct FCase
	{
		const FPlayer* Player;
		FVector Where;
		EVandrelLootAct Act;
		int64 RollId;
		const char* Word; // empty: it goes on
		const char* Detail;
	};
	// At 301 uu the press fails by one, yet both distances in the sentence read 3.0 m, since 3.01
	// is shown with one decimal. The open at (150, 200) is 250 uu away on the ground and goes on.
	// Roll 777 is asked for from within reach, so the number itself is what gets refused.
	const std::vector<FCase> Cases = {
	    {&Stranger, At + FVector(0, 400, 0), EVandrelLootAct::Open, 0, "not_a_participant",
	     "this is not yours to loot: you did not fight it"},
	    {&Hunter, At + FVector(301, 0, 0), EVandrelLootAct::Open, 0, "out_of_reach",
	     "the body is 3.0 m away and you can loot from 3.0 m"},
	    {&Hunter, At + FVector(150, 200, 96), EVandrelLootAct::Open, 0, "", ""},
	    {&Hunter, At + FVector(0, 100, 0), EVandrelLootAct::Take, 777, "roll_not_on_this_corpse",
	     "there is no such loot on this body for you"},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Word);
		Case.Player->Pawn->SetActorLocation(Case.Where);
		// The answers pile up over the cases, so the test counts from here and reads the last one.
		const size_t Before = AnswersOf(*Case.Player).size();
		(Case.Act == EVandrelLootAct::Open ? Open(*Case.Player, Deer)
		                                   : Take(*Case.Player, Deer, Case.RollId));
		ASSERT_EQ(AnswersOf(*Case.Player).size(), Before + 1);
		const FVandrelLootAnswer& Answer = AnswersOf(*Case.Player).back();
		EXPECT_EQ(Answer.Reason, std::string(Case.Word).empty() ? FName() : FName(Case.Word));
		EXPECT_EQ(std::string(TCHAR_TO_UTF8(*Answer.Detail)), Case.Detail);
		// A refusal carries the rows too: the hunter is shown the one row also when out of reach,
		// while the stranger gets none.
		EXPECT_EQ(Answer.Rows.Num(), Case.Player == &Hunter ? 1 : 0) << "the player's rows, and only theirs";
	}

	// A take that cannot leave is not_sent, and the row keeps its key.
	Hunter.Pawn->SetActorLocation(At + FVector(0, 100, 0));
	FString Kept;
	for (int32 Press = 0; Press < 2; ++Press)
	{
		Take(Hunter, Deer, 501);
		const FVandrelLootAnswer& NotSent = AnswersOf(Hunter).back();
		EXPECT_EQ(NotSent.Reason, FName(TEXT("not_sent")));
		EXPECT_EQ(NotSent.Detail,
		          FString(TEXT("the take could not be sent to character-service; nothing was taken")));
		ASSERT_EQ(NotSent.Rows.Num(), 1);
		EXPECT_EQ(NotSent.Rows[0].State, EVandrelLootRowState::Ready);
		EXPECT_EQ(RowOf("c-1")->Stage, EVandrelCorpseRowStage::Ready);
		// The key is made at the first press, though nothing could be sent, and the second press
		// must find it unchanged. A take that does leave later then still goes under the key given
		// first.
		if (Press == 0)
		{
			Kept = RowOf("c-1")->TakeKey;
		}
		EXPECT_EQ(RowOf("c-1")->TakeKey, Kept);
	}
	EXPECT_EQ(Kept.Len(), 36);
	EXPECT_TRUE(TakesOf("c-1").empty());
	// Both presses are counted as not sent. The opens are counted apart from the takes: one
	// listed, and two refused for the stranger and for the distance.
	EXPECT_EQ(Keeper()->GetCounters().Grants.NotSent, 2);
	EXPECT_EQ(Keeper()->GetCounters().OpensListed, 1);
	EXPECT_EQ(Keeper()->GetCounters().OpensRefused, 2);

	// A player who leaves takes their attempt count along.
	EXPECT_EQ(Keeper()->NumAttemptRecords(), 2);
	Leave(Stranger.Controller);
	Leave(Hunter.Controller);
	EXPECT_EQ(Keeper()->NumAttemptRecords(), 0);
}

TEST_F(VandrelZoneLoot, AReachRowOfNoneRefusesEveryPressWarnedOnceAndAZoneWithoutAKeeperHasNoLootHost)
{
	AnswerDraws({{"c-1", [] { return FFakeAnswer::Json(201, Roll(501, "mat_reed_fibre", 2)); }}});
	// A reach of 0 is treated like a missing row: no press is judged at all, instead of a reach
	// that nobody could meet.
	ASSERT_NE(Start({{"loot_corpse_lifetime_seconds", "120"}, {"loot_corpse_reach_uu", "0"}}), nullptr);
	AVandrelCreature* Deer = Creature();
	const FPlayer Hunter = Fighter(TEXT("c-1"), FVector(0, -3400, 100));
	Kill(Deer, {&Hunter});
	RunUntil(1.3);
	Open(Hunter, Deer);
	Take(Hunter, Deer, 501);
	// The open and the take are both answered, although the hunter stands 100 uu away and roll 501
	// is ready.
	ASSERT_EQ(AnswersOf(Hunter).size(), 2u);
	for (const FVandrelLootAnswer& Answer : AnswersOf(Hunter))
	{
		EXPECT_EQ(Answer.Reason, FName(TEXT("no_reach_row")));
		EXPECT_EQ(Answer.Detail,
		          FString(TEXT("this zone's content (version 7) carries no reach for a body")));
	}
	EXPECT_EQ(Log.CountContaining(TEXT("content version 7 carries no positive balance_config row "
	                                   "loot_corpse_reach_uu, so this zone judges NO press at a body")),
	          1);

	// A listen host keeps no corpses: the body goes and every press is no_loot_host, attempt 0.
	ASSERT_NE(Start(CorpseRows(), "", EProcessFlavour::Development, NM_ListenServer), nullptr);
	EXPECT_EQ(Keeper(), nullptr);
	// The players of the first zone are gone, so their listeners are dropped before new ones are
	// added.
	Listeners.clear();
	AVandrelCreature* Other = Creature();
	const FPlayer Player = Fighter(TEXT("c-1"), FVector(0, -3400, 100));
	Kill(Other, {&Player});
	Take(Player, Other, 501);
	ASSERT_EQ(AnswersOf(Player).size(), 1u);
	EXPECT_EQ(AnswersOf(Player)[0].Reason, FName(TEXT("no_loot_host")));
	EXPECT_EQ(AnswersOf(Player)[0].Detail, FString(TEXT("nothing in this world can be looted yet")));
	EXPECT_EQ(AnswersOf(Player)[0].Attempt, 0);
	// The answer repeats the roll that was asked for, even where there is no keeper to know it.
	EXPECT_EQ(AnswersOf(Player)[0].RollId, 501);
	// Without a keeper the corpse families are missing from the page altogether, which differs
	// from a dedicated zone showing them at 0.
	EXPECT_FALSE(Contains(Page(), "vandrel_zone_corpses"));
}
