// The zone server program on the marsh test map, its content served by a
// scripted content-service: the content-ready stands the spawn table's
// creatures up at the map's points under the cap, and this process, as a
// client of it, is sent every one of them.

#include "VandrelCreature.h"
#include "VandrelZoneOwnClient.h"

namespace
{
using namespace VandrelZoneTests;

// The content fixture's bundle as version 7 whose dezazar table holds only
// sumphjort, which it gains a row for, under a cap of 12.
std::string MarshBundle()
{
	std::string Text = FixtureBundleVersion7();
	PrependRows(Text, "\"balance_config\": [", R"({"key": "creature_spawn_cap_per_zone", "value": 12},)");
	PrependRows(
	    Text, "\"creatures\": [",
	    R"({"id": "sumphjort", "name": "Sumphjort", "species_id": "deer", "level_min": 2, )"
	    R"("level_max": 6, "stats": {"health": 70, "speed": 300}, "ai_profile": null, "mesh_ref": null, )"
	    R"("is_elite": false, "is_world_boss": false, "loot_table_ids": []},)");
	ReplaceRows(Text, "\"entries\": [",
	            R"({"creature_id": "sumphjort", "density": 5.0907, "group_min": 1, "group_max": 3, )"
	            R"("updated_by_tick": 1204})");
	return Text;
}

class VandrelZoneCreatureProgram : public FZoneProgramTest
{
};

TEST_F(VandrelZoneCreatureProgram, TheZoneStandsItsCreaturesUpAtTheMapsPointsAndAClientIsSentThem)
{
	FZoneServices Services;
	Services.Script("tk-own", FFakeAnswer::Json(200, Grant("6b7c1f2e-1111-4a2b-8c3d-0000000000e1")));
	Services.Content->On("GET", "/content/version")
	    .Answer(FFakeAnswer::Json(200, R"({"version":7,"ecosystem_tick":0})"));
	Services.Content->On("GET", "/content/bundle").Answer(FFakeAnswer::Json(200, MarshBundle()));
	const fs::path Project = MakeZoneProject("zone");
	std::ofstream(Project / "Config" / "DefaultGame.ini", std::ios::app) << ZoneIni(Services, Project);
	int Port = 0;
	std::unique_ptr<FProgram> Zone = StartZone(Project, "Marsh", {}, Port);
	ASSERT_GT(Port, 0) << Zone->Log();
	ASSERT_TRUE(
	    Zone->WaitForLog("zone dezazar: creatures reconciled against content version 7: 0 alive before, 12 "
	                     "wanted, 12 stood up, cap 12, land 2.68 ha, 3 tagged point(s) for 1 creature id(s)"))
	    << Zone->Log();
	EXPECT_EQ(CountOf(Zone->Log(), "zone dezazar: stood up sumphjort (level "), 12u);
	EXPECT_EQ(CountOf(Zone->Log(), "from spawn point Reeds_"), 12u);

	FOwnClient Client;
	Client.Open(FString::Printf(TEXT("127.0.0.1:%d?Name=Aria?ZoneTicket=tk-own"), Port));
	int32 Seen = 0;
	ASSERT_TRUE(Client.FramesUntil(
	    [&]
	    {
		    Seen = 0;
		    UWorld* World = Client.Context->World();
		    if (World == nullptr || World->GetNetMode() != NM_Client)
		    {
			    return false;
		    }
		    for (TActorIterator<AVandrelCreature> It(World); It; ++It)
		    {
			    const bool bBanded = It->GetCreatureLevel() >= 2 && It->GetCreatureLevel() <= 6;
			    Seen += It->GetCreatureId() == FName(TEXT("sumphjort")) && bBanded ? 1 : 0;
		    }
		    return Seen == 12;
	    }))
	    << Seen << "\n"
	    << Zone->Log();
	Stop(*Zone);
}
} // namespace
