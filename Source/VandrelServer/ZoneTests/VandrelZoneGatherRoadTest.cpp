// Gathering on the whole road, in two processes: the zone server program on a
// map with reed beds, this process as the development client that joined it
// with a ticket, and loopback fakes of character-service and content-service.
// The client's press travels to the zone as its server call, the zone records
// it with character-service, and the client hears the grant, sees the bed cut
// and its bag read again.

#include "UObject/ClassBuilder.h"
#include "VandrelGatherAnswer.h"
#include "VandrelGatherNode.h"
#include "VandrelZoneOwnClient.h"

#include <atomic>
#include <regex>

// Keeps every gather answer the client's controller broadcast.
class UVandrelZoneTestGatherListener : public UObject
{
	DECLARE_VANDREL_CLASS(UVandrelZoneTestGatherListener, UObject)

public:
	std::vector<FVandrelGatherAnswer> Answers;
	void HandleGather(const FVandrelGatherAnswer& Answer) { Answers.push_back(Answer); }
};

IMPLEMENT_VANDREL_CLASS(UVandrelZoneTestGatherListener, VandrelServerZoneTests)
{
	Class.Function(TEXT("HandleGather"), &UVandrelZoneTestGatherListener::HandleGather);
}

namespace
{
using namespace VandrelZoneTests;

class VandrelZoneGatherRoad : public FZoneProgramTest
{
};

std::string Bundle()
{
	std::string Text = FixtureBundleVersion7();
	PrependRows(
	    Text, "\"balance_config\": [",
	    R"({"key": "gather_reach_uu", "value": 300}, {"key": "gather_respawn_seconds", "value": 600},)");
	return Text;
}

TEST_F(VandrelZoneGatherRoad, TheClientsPressIsRecordedAndItSeesTheBedCutAndItsBagReadAgain)
{
	FZoneServices Services;
	Services.Script("tk-reed", FFakeAnswer::Json(200, Grant("c-1")));
	Services.Content->On("GET", "/content/version")
	    .Answer(FFakeAnswer::Json(200, R"({"version":7,"ecosystem_tick":0})"));
	Services.Content->On("GET", "/content/bundle").Answer(FFakeAnswer::Json(200, Bundle()));
	Services.Character->On("POST", "/characters/c-1/gather")
	    .Answer(FFakeAnswer::Json(201, R"({"item_id":"mat_reed_fibre","quantity":3,"mutation_id":11})"));
	std::atomic<int> BagReads = 0;
	Services.Character->On("GET", "/characters/c-1/inventory")
	    .Handle(
	        [&BagReads](const FFakeRequest&)
	        {
		        const int Read = ++BagReads;
		        return FFakeAnswer::Json(200,
		                                 R"({"character_id":"c-1","slots":20,"stacks":[{"instance_id":"i-1",)"
		                                 R"("item_id":"mat_reed_fibre","quantity":)" +
		                                     std::to_string(Read == 1 ? 4 : 7) + R"(,"slot_index":0}]})");
	        });
	const fs::path Project = MakeZoneProject("zone");
	std::ofstream(Project / "Config" / "DefaultGame.ini", std::ios::app) << ZoneIni(Services, Project);
	int Port = 0;
	std::unique_ptr<FProgram> Zone = StartZone(Project, "Reeds", {}, Port);
	ASSERT_GT(Port, 0) << Zone->Log();
	ASSERT_TRUE(Zone->WaitForLog("zone dezazar reloaded to content version 7")) << Zone->Log();

	FOwnClient Client;
	Client.Open(FString::Printf(TEXT("127.0.0.1:%d?Name=Aria?ZoneTicket=tk-reed"), Port));
	AVandrelPlayerState* State = nullptr;
	AVandrelPlayerController* Controller = nullptr;
	ASSERT_TRUE(Client.FramesUntil(
	    [&]
	    {
		    State = Client.FindState(TEXT("c-1"));
		    Controller = Client.FindController();
		    return State != nullptr && Controller != nullptr && Controller->GetPawn() != nullptr &&
		           State->GetBag().Version == 1;
	    }))
	    << Zone->Log();

	// The one bed, within reach of both starts of the arrival marker.
	AVandrelGatherNode* Bed = nullptr;
	for (TActorIterator<AVandrelGatherNode> It(Client.Context->World()); It; ++It)
	{
		Bed = *It;
	}
	ASSERT_NE(Bed, nullptr);
	ASSERT_FALSE(Bed->IsSpent());
	// Where the map places it, not at the world's origin.
	EXPECT_EQ(Bed->GetActorLocation(), FVector(1100.0, 100.0, 0.0));
	UVandrelZoneTestGatherListener* Listener = NewObject<UVandrelZoneTestGatherListener>();
	Controller->OnGatherAnswered.AddDynamic(Listener, &UVandrelZoneTestGatherListener::HandleGather);

	Controller->ServerRequestGather(Bed);
	ASSERT_TRUE(Client.FramesUntil([&] { return !Listener->Answers.empty() && Bed->IsSpent(); }))
	    << Zone->Log();
	const FVandrelGatherAnswer& Answer = Listener->Answers[0];
	EXPECT_TRUE(Answer.Reason.IsNone()) << Answer.Detail.ToUtf8();
	EXPECT_EQ(Answer.Quantity, 3);
	EXPECT_EQ(Answer.Attempt, 1);
	EXPECT_EQ(Answer.ItemId, FName(TEXT("mat_reed_fibre")));
	EXPECT_EQ(Answer.NodeId, FName(TEXT("dezazar_reed_bed_1")));
	ASSERT_TRUE(Client.FramesUntil([&] { return State->GetBag().Version == 2; })) << Zone->Log();
	EXPECT_EQ(State->GetBag().Stacks[0].Quantity, 7);

	std::vector<FFakeRequest> Gathers;
	for (const FFakeRequest& Request : Services.Character->GetRequests())
	{
		if (Request.Method == "POST" && Request.Path == "/characters/c-1/gather")
		{
			Gathers.push_back(Request);
		}
	}
	ASSERT_EQ(Gathers.size(), 1u);
	EXPECT_EQ(Gathers[0].Body, R"({"item_id":"mat_reed_fibre","node":"dezazar_reed_bed_1"})");
	std::string Key;
	for (const auto& [Name, Value] : Gathers[0].Headers)
	{
		Key = Name == "Idempotency-Key" || Name == "idempotency-key" ? Value : Key;
	}
	EXPECT_TRUE(std::regex_match(Key, std::regex("gather-dezazar-[0-9a-f]{32}-1"))) << Key;
	Stop(*Zone);
	EXPECT_NE(Zone->Log().find(
	              "zone dezazar: gather attempt 1 at dezazar_reed_bed_1 granted 3 x mat_reed_fibre under " +
	              Key + ", claim 11; the bed grows back in 600 s"),
	          std::string::npos)
	    << Zone->Log();
}
} // namespace
