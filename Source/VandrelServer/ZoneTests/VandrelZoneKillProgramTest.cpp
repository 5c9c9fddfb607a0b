// A kill on the zone server program, this process its client: the marsh map's
// creatures stood up from a scripted bundle, one area cast from the owner's
// bar that lands on all of them and kills them, each fight opened and resolved
// killed with ecosystem-service, each kill paid to the caster through
// character-service under its fight's key, and the sheet read after each
// award bringing the new experience to the owning client.

#include "Containers/StringConv.h"
#include "VandrelCharacter.h"
#include "VandrelCreature.h"
#include "VandrelZoneOwnClient.h"

#include <atomic>
#include <set>

namespace
{
using namespace VandrelZoneTests;

// The same id is used in the grant, the sheet, the loadout, the resolution bodies, the award path
// and the idempotency keys, so the exact string checks at the end hold only while all of them are
// built from this constant.
const std::string IdKiller = "6b7c1f2e-1111-4a2b-8c3d-0000000000f4";

// The content fixture's bundle as version 7: the dezazar table holds only
// sumphjort (level 4, 70 health) under a cap of 2, the kill experience rows
// are 45 and 5 with the experience curve, and the rain of ash is known.
std::string KillBundle()
{
	// The edits are plain text insertions into the fixture's JSON. Prepended rows end in a comma
	// because the array's own rows follow them, while the replacement for "entries" has none
	// because it stands alone.
	std::string Text = FixtureBundleVersion7();
	PrependRows(Text, "\"balance_config\": [",
	            R"({"key": "creature_spawn_cap_per_zone", "value": 2},)"
	            R"({"key": "combat_kill_experience_base", "value": 45},)"
	            R"({"key": "combat_kill_experience_per_level", "value": 5},)"
	            R"({"key": "xp_curve_exponent", "value": 1.62}, {"key": "level_cap", "value": 40},)");
	PrependRows(
	    Text, "\"creatures\": [",
	    R"({"id": "sumphjort", "name": "Sumphjort", "species_id": "deer", "level_min": 4, )"
	    R"("level_max": 4, "stats": {"health": 70, "speed": 300}, "ai_profile": null, "mesh_ref": null, )"
	    R"("is_elite": false, "is_world_boss": false, "loot_table_ids": []},)");
	ReplaceRows(Text, "\"entries\": [",
	            R"({"creature_id": "sumphjort", "density": 5.0907, "group_min": 1, "group_max": 3, )"
	            R"("updated_by_tick": 1204})");
	PrependRows(
	    Text, "\"abilities\": [",
	    R"({"id": "ash_rain", "name": "Ash Rain", "calling_id": "weaver", "description": null, )"
	    R"("cost": 10, "cost_resource": "stamina", "cooldown_ms": 0, "gcd_ms": 0, "cast_time_ms": 0, )"
	    R"("range_m": "3.00", "min_range_m": "0.00", "facing_arc_degrees": null, "intent": "damage", )"
	    R"("target_kind": "ground", "is_interruptible": false, "interrupt_lockout_ms": 0, )"
	    R"("pressure_multiplier": "0.000", "effect": {}, "icon_ref": null, "vfx_ref": null, )"
	    R"("required_level": 1},)");
	return Text;
}

class VandrelZoneKillProgram : public FZoneProgramTest
{
};

// The order matters: routes are scripted and the configuration written before the zone starts, the
// listener is bound before the cast, and the recorded requests are read only once the owner's
// total shows that both awards were answered.
TEST_F(VandrelZoneKillProgram, AnAreaCastKillsTheCreaturesAndTheirExperienceReachesTheOwner)
{
	FZoneServices Services;
	FLoopbackService& Ecosystem = Services.Fake.AddService("ecosystem");
	ASSERT_GT(Ecosystem.GetPort(), 0);
	Ecosystem.On("POST", "/ecosystem/encounters").Answer(FFakeAnswer::Json(201, "{}"));
	Ecosystem.On("POST", "/ecosystem/encounters/{}/resolution").Answer(FFakeAnswer::Json(200, "{}"));
	Ecosystem.On("GET", "/ecosystem/regions/dezazar").Answer(FFakeAnswer::Json(200, R"({"neighbours":[]})"));
	Services.Script("tk-kill", FFakeAnswer::Json(200, Grant(IdKiller)));
	Services.Content->On("GET", "/content/version")
	    .Answer(FFakeAnswer::Json(200, R"({"version":7,"ecosystem_tick":0})"));
	Services.Content->On("GET", "/content/bundle").Answer(FFakeAnswer::Json(200, KillBundle()));

	// character-service: every award it records adds 65 to what the sheet says.
	auto Recorded = std::make_shared<std::atomic<int>>(0);
	// The increment comes first, so the answer already counts this award: 165 for the first, 230
	// for the second. The shared pointer is captured by value, which keeps the counter alive as
	// long as either handler.
	Services.Character->On("POST", "/characters/{}/experience")
	    .Handle(
	        [Recorded](const FFakeRequest&)
	        {
		        const int Now = ++*Recorded;
		        return FFakeAnswer::Json(200, R"({"experience":)" + std::to_string(100 + 65 * Now) +
		                                          R"(,"level":3,"levelled":false})");
	        });
	// The total is worked out at each read from the awards recorded so far: 100 before any kill,
	// then 165, then 230. A fixed answer would leave the owner at 100 and the later wait would run
	// out.
	Services.Character->On("GET", "/characters/{}")
	    .Handle(
	        [Recorded](const FFakeRequest&)
	        {
		        return FFakeAnswer::Json(
		            200,
		            R"({"id":")" + IdKiller +
		                R"(","stats":{"health":120,"stamina":150,"focus":30,"weave":30,"damage":8},)"
		                R"("stats_version":7,"stats_model":3,"level":3,"calling_id":"weaver","experience":)" +
		                std::to_string(100 + 65 * Recorded->load()) + "}");
	        });
	// The damage comes from this loadout row, since the bundle's ash_rain has an empty effect. Its
	// flat 100 exceeds the creatures' 70 health, so one cast is enough, and "targets":0 must not
	// limit the area to one creature, because both have to fall.
	Services.Character->On("GET", "/characters/{}/loadout")
	    .Answer(FFakeAnswer::Json(
	        200, R"({"character_id":")" + IdKiller +
	                 R"(","calling_id":"weaver","bar_slots":8,"slots":[{"slot_no":0,"id":"ash_rain",)"
	                 R"("name":"Ash Rain","cost":10,"cost_resource":"stamina","cooldown_ms":0,"gcd_ms":0,)"
	                 R"("cast_time_ms":0,"range_m":3.0,"min_range_m":0.0,"pressure_multiplier":0.0,)"
	                 R"("intent":"damage","target_kind":"ground",)"
	                 R"("effect":{"damage_flat":100,"radius_m":100,"targets":0}}]})"));

	const fs::path Project = MakeZoneProject("zone");
	std::ofstream(Project / "ecosystem.token") << "tok-eco\n";
	// Opened for appending, so the settings already in the file stay. The stream is a temporary
	// that closes at the end of the statement, so the text is written out before the zone program
	// starts and reads it.
	std::ofstream(Project / "Config" / "DefaultGame.ini", std::ios::app)
	    << ZoneIni(Services, Project) << "[/Script/VandrelNet.VandrelEncounterClient]\nBaseUrl=\""
	    << Ecosystem.GetBaseUrl() << "\"\nServiceTokenPath=\"" << (Project / "ecosystem.token").string()
	    << "\"\n";
	int Port = 0;
	std::unique_ptr<FProgram> Zone = StartZone(Project, "Marsh", {}, Port);
	ASSERT_GT(Port, 0) << Zone->Log();
	ASSERT_TRUE(Zone->WaitForLog("2 wanted, 2 stood up")) << Zone->Log();

	FOwnClient Client;
	Client.Open(FString::Printf(TEXT("127.0.0.1:%d?Name=Aria?ZoneTicket=tk-kill"), Port));
	AVandrelPlayerController* Controller = nullptr;
	AVandrelPlayerState* State = nullptr;
	int32 Creatures = 0;
	ASSERT_TRUE(Client.FramesUntil(
	    [&]
	    {
		    Controller = Client.FindController();
		    State = Client.FindState(FString(std::string_view(IdKiller)));
		    const AVandrelCharacter* Pawn =
		        Controller != nullptr ? Cast<AVandrelCharacter>(Controller->GetPawn()) : nullptr;
		    // The predicate runs again on every frame, so the count starts over each time;
		    // otherwise one creature seen on two frames would pass for two.
		    Creatures = 0;
		    UWorld* World = Client.Context->World();
		    // Until the join completes, the client's world is missing or not a network client's,
		    // and creatures in it would not be the zone's.
		    if (World == nullptr || World->GetNetMode() != NM_Client)
		    {
			    return false;
		    }
		    for (TActorIterator<AVandrelCreature> It(World); It; ++It)
		    {
			    Creatures += It->IsDead() ? 0 : 1;
		    }
		    // Pawn, state, bar, pool, experience and creatures need not arrive together, so all
		    // are awaited at once. The bar must be there before slot 0 is cast, and the total of
		    // 100 is the baseline for the later 230.
		    return Pawn != nullptr && State != nullptr && State->GetBar().Version > 0 &&
		           Pawn->GetPool(FName(TEXT("stamina"))) == 150.f && State->GetExperience().Total == 100 &&
		           Creatures == 2;
	    }))
	    << Creatures << "\n"
	    << Zone->Log();
	UVandrelZoneTestCastListener* Listener = NewObject<UVandrelZoneTestCastListener>();
	Controller->OnCastAnswered.AddDynamic(Listener, &UVandrelZoneTestCastListener::HandleCast);

	Controller->ServerRequestCast(0, FVandrelTargetChoice());
	// Even with no cast time the cast is answered twice, first as started and then as landed, so
	// one answer is not enough.
	ASSERT_TRUE(Client.FramesUntil([&] { return Listener->Answers.size() >= 2; })) << Zone->Log();
	EXPECT_EQ(Listener->Answers[0].Verdict, EVandrelCastVerdict::Started);
	const FVandrelCastAnswer& Landed = Listener->Answers[1];
	EXPECT_EQ(Landed.Verdict, EVandrelCastVerdict::Landed) << TCHAR_TO_UTF8(*Landed.Detail);
	// The damage is summed over the area and counts only health removed: 2 x 70 = 140, not 2 x
	// 100. The detail line names one creature but carries the same sum.
	EXPECT_EQ(Landed.Damage, 140.f);
	EXPECT_TRUE(Landed.bTargetDied);
	EXPECT_EQ(std::string(TCHAR_TO_UTF8(*Landed.Detail)), "Ash Rain hit Sumphjort for 140; it fell");

	// Both awards recorded, and the sheet read after the last brings 230 to the owner.
	ASSERT_TRUE(Client.FramesUntil([&] { return State->GetExperience().Total == 230; }))
	    << State->GetExperience().Total << "\n"
	    << Zone->Log();
	EXPECT_EQ(State->GetCharacterLevel(), 3);

	std::set<std::string> Opened;
	for (const FFakeRequest& Request : Ecosystem.GetRequests())
	{
		if (Request.Path == "/ecosystem/encounters")
		{
			// Skips the seven characters before the id, as in {"id":", and takes the 36 of the id
			// itself. This relies on the id being the body's first field.
			Opened.insert(Request.Body.substr(7, 36));
		}
	}
	ASSERT_EQ(Opened.size(), 2u) << "one fight per creature";
	std::set<std::string> Resolved;
	for (const FFakeRequest& Request : Ecosystem.GetRequests())
	{
		// The length test comes first because the subtraction is unsigned and would wrap on a path
		// shorter than the 11 characters of "/resolution".
		if (Request.Path.size() > 11 &&
		    Request.Path.compare(Request.Path.size() - 11, 11, "/resolution") == 0)
		{
			// "/ecosystem/encounters/" is 22 characters long, so the fight's id starts at index
			// 22.
			Resolved.insert(Request.Path.substr(22, 36));
			EXPECT_EQ(Request.Body, R"({"resolution":"killed","heads":1,"scorch":0,"ability_id":"ash_rain",)"
			                        R"("participants":[{"character_id":")" +
			                            IdKiller +
			                            R"(","calling_id":"weaver","died":false,"damage_dealt":70,)"
			                            R"("is_loot_eligible":true}]})");
		}
	}
	EXPECT_EQ(Resolved, Opened) << "each fight resolved once";
	std::set<std::string> Keys;
	for (const FFakeRequest& Request : Services.Character->GetRequests())
	{
		if (Request.Method == "POST" && Request.Path == "/characters/" + IdKiller + "/experience")
		{
			// The amount follows from the bundle's rows and the creature's level: 45 + 5 x 4 = 65.
			EXPECT_EQ(Request.Body, R"({"amount":65,"reason":"kill:sumphjort"})");
			Keys.insert(Request.Header("Idempotency-Key"));
		}
	}
	std::set<std::string> Expected;
	for (const std::string& Id : Opened)
	{
		// The key depends only on the fight and the character, so the two kills get different keys
		// while the same award always maps to the same one.
		Expected.insert("killxp-" + Id + "-" + IdKiller);
	}
	EXPECT_EQ(Keys, Expected);
	// The zone's log may run behind what its client was sent.
	const std::string Awarded = "kill experience recorded: 65 to character " + IdKiller;
	EXPECT_TRUE(Zone->WaitForLog(Awarded, 2)) << Zone->Log();
	// Holds the log to exactly two awards, so a third line for this character would fail here.
	EXPECT_EQ(CountOf(Zone->Log(), Awarded), 2u);
	Stop(*Zone);
}
} // namespace
