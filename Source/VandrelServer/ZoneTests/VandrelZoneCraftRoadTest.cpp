// A craft on the whole road, in three processes: the zone server program on
// the workshop map, a development client that arrives 300 units from a forge
// and presses a craft by -VandrelAutoCraft=, and loopback fakes of
// character-service, content-service and economy-service. The zone starts the
// craft at once, sends it when its three seconds have run, tells the client
// the roll, reads the bag again and settles the attempt's cost.

#include "VandrelZoneProgramSupport.h"

namespace
{
using namespace VandrelZoneTests;

class VandrelZoneCraftRoad : public FZoneProgramTest
{
};

// The first whole line of Log holding Text; empty when none does.
std::string LineOf(const std::string& Log, const std::string& Text)
{
	const size_t At = Log.find(Text);
	if (At == std::string::npos)
	{
		return std::string();
	}
	const size_t From = Log.rfind('\n', At);
	const size_t Start = From == std::string::npos ? 0 : From + 1;
	return Log.substr(Start, Log.find('\n', At) - Start);
}

// The fixture bundle as version 7 with the bow's recipe at a forge and the station's reach.
std::string Bundle()
{
	std::string Text = FixtureBundleVersion7();
	PrependRows(Text, "\"balance_config\": [", R"({"key": "crafting_station_reach_uu", "value": 400},)");
	PrependRows(
	    Text, "\"recipes\": [",
	    R"({"id": "rcp_wpn_reed_bow", "name": "Reed bow", "profession_id": "bowyer", )"
	    R"("output_item_id": "wpn_cinder_blade", "output_quantity": 1, "required_profession_level": 1, )"
	    R"("station": "forge", "craft_time_ms": 3000, "experience_award": 10, "taught_by_item_id": null, )"
	    R"("ingredients": [{"item_id": "mat_reed_fibre", "quantity": 4, "is_consumed": true}]},)");
	return Text;
}

TEST_F(VandrelZoneCraftRoad, ACraftPressedByTheClientIsTimedSentToldSettledAndTheBagReadAgain)
{
	FZoneServices Services;
	FLoopbackService& Economy = Services.Fake.AddService("economy");
	Services.Script("tk-forge", FFakeAnswer::Json(200, Grant("c-1")));
	Services.Content->On("GET", "/content/version")
	    .Answer(FFakeAnswer::Json(200, R"({"version":7,"ecosystem_tick":0})"));
	Services.Content->On("GET", "/content/bundle").Answer(FFakeAnswer::Json(200, Bundle()));
	Services.Character->On("GET", "/characters/c-1/inventory")
	    .Answer(FFakeAnswer::Json(200, R"({"character_id":"c-1","slots":20,"stacks":[]})"));
	Services.Character->On("POST", "/characters/c-1/craft")
	    .Answer(FFakeAnswer::Json(
	        200,
	        R"({"outcome":"success","roll":{"value":37,"threshold":10,"total":100},"ingredients":[{)"
	        R"("item_id":"mat_reed_fibre","required":4,"is_consumed":true,"consumed":4,"refunded":0}],)"
	        R"("produced":[{"instance_id":"i-9","item_id":"wpn_cinder_blade","quantity":1,"merged":false,)"
	        R"("quality":2}],"profession":{"profession_id":"bowyer","level":2,"experience":40,)"
	        R"("levelled":false},"times_crafted":3,"attempt_cost_copper":26,"mutation_id":41,)"
	        R"("quality":{"rank":2}})"));
	Economy.On("POST", "/characters/c-1/settlements")
	    .Answer(FFakeAnswer::Json(201, R"({"entry_id":7,"character_id":"c-1","delta_copper":-26,)"
	                                   R"("balance_after":74,"reason":"craft"})"));
	const fs::path Project = MakeZoneProject("zone");
	std::ofstream(Project / "economy.token") << "tok-economy\n";
	std::ofstream(Project / "Config" / "DefaultGame.ini", std::ios::app)
	    << ZoneIni(Services, Project) << "[/Script/VandrelNet.VandrelSettlementClient]\nBaseUrl=\""
	    << Economy.GetBaseUrl() << "\"\nServiceTokenPath=\"" << (Project / "economy.token").string()
	    << "\"\n";
	int Port = 0;
	std::unique_ptr<FProgram> Zone = StartZone(Project, "Workshop", {}, Port);
	ASSERT_GT(Port, 0) << Zone->Log();
	ASSERT_TRUE(Zone->WaitForLog("zone dezazar reloaded to content version 7")) << Zone->Log();

	std::unique_ptr<FProgram> Client =
	    Join(Port, "?ZoneTicket=tk-forge", "client", {"-VandrelAutoCraft=rcp_wpn_reed_bow@2"});
	ASSERT_EQ(JoinOutcome(*Client, Port), "") << Client->Log();
	ASSERT_TRUE(Client->WaitForLog(": craft of rcp_wpn_reed_bow started, 3000 ms"))
	    << Client->Log() << Zone->Log();
	ASSERT_TRUE(Client->WaitForLog(
	    ": craft of rcp_wpn_reed_bow attempt 1 succeeded, roll 37 against 10 of 100, quality rank 2"))
	    << Client->Log() << Zone->Log();
	ASSERT_TRUE(Zone->WaitForLog("zone dezazar: claim 41 (craft, -26 copper) for c-1 is queued"))
	    << Zone->Log();
	ASSERT_TRUE(Zone->WaitForLog("zone dezazar: claim 41 (craft) for c-1 settled")) << Zone->Log();
	Stop(*Client);
	Stop(*Zone);

	const std::string Log = Zone->Log();
	EXPECT_NE(Log.find("zone dezazar: station 'forge' stands at 2 point(s) tagged 'station:forge'"),
	          std::string::npos)
	    << Log;
	const std::string Sent =
	    LineOf(Log, "zone dezazar: the craft of rcp_wpn_reed_bow for c-1 (attempt 1) ran ");
	ASSERT_FALSE(Sent.empty()) << Log;
	const double Ran = std::stod(Sent.substr(Sent.find(" ran ") + 5));
	// Three seconds of the world's time; the line reads the platform clock, which may trail it by a frame.
	EXPECT_GT(Ran, 2.9) << Sent;
	EXPECT_LT(Ran, 4.0) << Sent;
	size_t Crafts = 0;
	size_t BagReads = 0;
	for (const FFakeRequest& Request : Services.Character->GetRequests())
	{
		if (Request.Method == "POST" && Request.Path == "/characters/c-1/craft")
		{
			++Crafts;
			EXPECT_EQ(Request.Body, R"({"recipe_id":"rcp_wpn_reed_bow"})");
		}
		BagReads += Request.Method == "GET" && Request.Path == "/characters/c-1/inventory" ? 1 : 0;
	}
	EXPECT_EQ(Crafts, 1u);
	EXPECT_GE(BagReads, 2u) << "the seat's read and the craft's";
}
} // namespace
