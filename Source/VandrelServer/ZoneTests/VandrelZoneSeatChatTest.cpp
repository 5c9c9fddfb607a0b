// The seat and chat on the zone server as whole processes: the bag and bar
// the zone read for a seat reach its owning client, and a zone line said by
// one client is posted to social-service and heard by the other client
// social-service names, the speaker getting its own copy.

#include "VandrelZoneOwnClient.h"

namespace
{
using namespace VandrelZoneTests;

const std::string ZoneChannel = "7c1b2d3e-0000-4000-8000-000000000010";
// Used as the character ids of the two seats. The service fakes and the expected request body have
// to agree on them.
const std::string IdOwn = "6b7c1f2e-1111-4a2b-8c3d-0000000000a1";
const std::string IdDev = "6b7c1f2e-1111-4a2b-8c3d-0000000000b2";

// A grant for Character under another name. The 8 is the length of "Ysolde" with its two quotes,
// so Named(IdDev, "Bryn") turns "name":"Ysolde" into "name":"Bryn". Name goes into the JSON
// unescaped, so it must hold no quote or backslash.
std::string Named(const std::string& Character, const std::string& Name)
{
	std::string Text = Grant(Character);
	Text.replace(Text.find("\"Ysolde\""), 8, "\"" + Name + "\"");
	return Text;
}

// The path segment after "/characters/": for "/characters/abc/inventory", From is 12, the next
// slash is at 15, and the 3 characters "abc" are returned. With no later slash the rest of the
// path is taken. The mark must be in the path, which the routes using this guarantee.
std::string IdIn(const std::string& Path)
{
	const std::string Mark = "/characters/";
	const size_t From = Path.find(Mark) + Mark.size();
	return Path.substr(From, Path.find('/', From) - From);
}

class VandrelZoneSeatChat : public FZoneProgramTest
{
protected:
	// The zone program's project: character-service and content as the other
	// tests have them, social-service on its own fake with a token.
	fs::path ZoneProject(FZoneServices& Services, FLoopbackService* Social)
	{
		const fs::path Project = MakeZoneProject("zone");
		std::ofstream(Project / "social.token") << "tok-social\n";
		// Appended after what MakeZoneProject wrote. A null Social leaves the social section out
		// altogether; the token file is written either way, but then no setting written here
		// points to it.
		std::ofstream(Project / "Config" / "DefaultGame.ini", std::ios::app)
		    << ZoneIni(Services, Project)
		    << (Social != nullptr
		            ? "[/Script/VandrelNet.VandrelSocialClient]\nBaseUrl=\"" + Social->GetBaseUrl() +
		                  "\"\nServiceTokenPath=\"" + (Project / "social.token").string() + "\"\n"
		            : std::string());
		return Project;
	}
};

TEST_F(VandrelZoneSeatChat, TheBagAndBarTheZoneReadReachTheOwningClient)
{
	FZoneServices Services;
	Services.Script("tk-own", FFakeAnswer::Json(200, Grant(IdOwn)));
	Services.Character->On("GET", "/characters/{}/inventory")
	    .Handle(
	        [](const FFakeRequest& Request)
	        {
		        // The id is echoed from the path, so the answer always fits the character the zone
		        // asked about.
		        return FFakeAnswer::Json(200, R"({"character_id":")" + IdIn(Request.Path) +
		                                          R"(","slots":20,"stacks":[{"instance_id":"i-1","item_id":)"
		                                          R"("mat_reed_fibre","quantity":4,"slot_index":0}]})");
	        });
	Services.Character->On("GET", "/characters/{}/loadout")
	    .Handle(
	        [](const FFakeRequest& Request)
	        {
		        return FFakeAnswer::Json(
		            200,
		            R"({"character_id":")" + IdIn(Request.Path) +
		                R"(","calling_id":"weaver","bar_slots":8,"slots":[{"slot_no":0,"id":"weaver_bind",)"
		                R"("name":"Bind","cost":10,"cost_resource":"weave","cooldown_ms":10200,"gcd_ms":1000,)"
		                R"("cast_time_ms":1500,"range_m":30.0,"min_range_m":2.5,"pressure_multiplier":1.5,)"
		                R"("intent":"utility","target_kind":"enemy"}]})");
	        });
	int Port = 0;
	std::unique_ptr<FProgram> Zone = StartZone(ZoneProject(Services, nullptr), "Landing", {}, Port);
	ASSERT_GT(Port, 0) << Zone->Log();

	FOwnClient Client;
	Client.Open(FString::Printf(TEXT("127.0.0.1:%d?Name=Aria?ZoneTicket=tk-own"), Port));
	AVandrelPlayerState* State = nullptr;
	ASSERT_TRUE(Client.FramesUntil(
	    [&]
	    {
		    State = Client.FindState(FString(std::string_view(IdOwn)));
		    // The state can be found before its bag and bar have arrived. A version above 0 in
		    // both is what tells a received snapshot from one not yet filled.
		    return State != nullptr && State->GetBag().Version > 0 && State->GetBar().Version > 0;
	    }))
	    << Zone->Log();
	const FVandrelBagSnapshot Bag = State->GetBag();
	EXPECT_EQ(Bag.Slots, 20);
	// An assertion rather than an expectation, because the lines below index the first element.
	// The same goes for the bar's slots.
	ASSERT_EQ(Bag.Stacks.Num(), 1);
	EXPECT_EQ(Bag.Stacks[0].ItemId, FName(TEXT("mat_reed_fibre")));
	EXPECT_EQ(Bag.Stacks[0].Quantity, 4);
	const FVandrelBar Bar = State->GetBar();
	EXPECT_EQ(Bar.BarSlots, 8);
	ASSERT_EQ(Bar.Slots.Num(), 1);
	EXPECT_EQ(Bar.Slots[0].AbilityId, FName(TEXT("weaver_bind")));
	EXPECT_EQ(Bar.Slots[0].Name, TEXT("Bind"));
	EXPECT_EQ(Bar.Slots[0].CooldownMs, 10200);
	// 30 has an exact float value, so comparing for equality is sound here.
	EXPECT_EQ(Bar.Slots[0].RangeM, 30.0f);
	// The client is still connected and runs no frames meanwhile, so the zone has to exit with 0
	// without its help.
	Stop(*Zone);
}

// The line goes from this client's controller to the zone, from there as a post to the social
// fake, and back out to both seats. This client's copy is read from its controller, the other's
// from its program's log.
TEST_F(VandrelZoneSeatChat, AZoneLineOfOneClientReachesTheOtherThroughSocialService)
{
	FZoneServices Services;
	FLoopbackService& Social = Services.Fake.AddService("social");
	// Grant names every character Ysolde. Two different names let the logs show who spoke.
	Services.Script("tk-own", FFakeAnswer::Json(200, Named(IdOwn, "Ysolde")));
	Services.Script("tk-dev", FFakeAnswer::Json(200, Named(IdDev, "Bryn")));
	Social.On("PUT", "/chat/channels/zone/dezazar")
	    .Answer(FFakeAnswer::Json(
	        200, R"({"id":")" + ZoneChannel +
	                 R"(","kind":"zone","name":null,"region_id":"dezazar","created":false})"));
	Social.On("POST", "/chat/channels/{}/members").Answer(FFakeAnswer::Json(201, "{}"));
	Social.On("DELETE", "/chat/channels/{}/members/{}").Answer(FFakeAnswer::Json(204, ""));
	Social.On("GET", "/characters/{}/chat/channels").Answer(FFakeAnswer::Json(200, R"({"channels":[]})"));
	// Only the other character is named as a recipient, so the speaker's copy cannot come from
	// this list.
	Social.On("POST", "/chat/messages")
	    .Answer(FFakeAnswer::Json(201, R"({"id":"m-1","channel_id":")" + ZoneChannel +
	                                       R"(","recipients":[")" + IdDev + R"("],"replayed":false})"));
	int Port = 0;
	std::unique_ptr<FProgram> Zone = StartZone(ZoneProject(Services, &Social), "Landing", {}, Port);
	ASSERT_GT(Port, 0) << Zone->Log();

	// A program of its own, whose chat lines can be read only in its log, hence the verbose
	// category.
	std::unique_ptr<FProgram> Other =
	    Join(Port, "?ZoneTicket=tk-dev", "dev", {"-LogCmds=LogVandrel Verbose"});
	// This blocks without running any frames here, which is why it comes before this process opens
	// its own connection.
	ASSERT_EQ(JoinOutcome(*Other, Port), "") << Other->Log();
	FOwnClient Client;
	Client.Open(FString::Printf(TEXT("127.0.0.1:%d?Name=Aria?ZoneTicket=tk-own"), Port));
	ASSERT_TRUE(
	    Client.FramesUntil([&] { return Client.FindState(FString(std::string_view(IdOwn))) != nullptr; }))
	    << Zone->Log();
	// The zone channel is asked for on the zone's first pump, and both seats
	// are joined from its answer. This client keeps running its frames the
	// while, or the zone would see its connection fall silent.
	const std::string Joined =
	    "zone dezazar: 2 player(s) seated before the zone chat channel answered are being joined to it";
	// The count is part of the text searched for, so both characters have to be seated before the
	// channel answer arrives. With only one, the wait would run to its deadline.
	ASSERT_TRUE(Client.FramesUntil([&] { return Zone->Log().find(Joined) != std::string::npos; }))
	    << Zone->Log();

	AVandrelPlayerController* Own = Client.FindController();
	ASSERT_NE(Own, nullptr);
	FVandrelChatRequest Request;
	Request.Channel = FName(TEXT("zone"));
	Request.Text = TEXT("well met, Bryn");
	// A server call: it needs further frames of this client to go out and to bring the answer
	// back, which the wait below runs.
	Own->ServerChat(Request);
	ASSERT_TRUE(Client.FramesUntil(
	    [&]
	    {
		    return Own->ChatHistory.ContainsByPredicate([](const FVandrelChatLine& Line)
		                                                { return Line.Text == TEXT("well met, Bryn"); });
	    }))
	    << Zone->Log();
	// The other client runs in its own process, so it needs no frames from here to receive the
	// line.
	ASSERT_TRUE(Other->WaitForLog(": chat line on zone from Ysolde: well met, Bryn")) << Other->Log();
	// Not null, as the wait above found the same line and no frame has run since. It points into
	// ChatHistory, so it must not be used after frames that could add lines.
	const FVandrelChatLine* Copy = Own->ChatHistory.FindByPredicate(
	    [](const FVandrelChatLine& Line) { return Line.Text == TEXT("well met, Bryn"); });
	EXPECT_TRUE(Copy->bOutgoing) << "the speaker's own copy";
	EXPECT_EQ(Copy->Sender, TEXT("Ysolde"));
	EXPECT_EQ(CountOf(Other->Log(), ": chat line on zone from Ysolde: well met, Bryn"), 1u);
	// The "(own)" form must be missing, so the other client took the line as somebody else's.
	EXPECT_EQ(CountOf(Other->Log(), "well met, Bryn (own)"), 0u);

	std::vector<FFakeRequest> Posts;
	for (const FFakeRequest& Each : Social.GetRequests())
	{
		// The fake also received the channel and membership requests, so the chat posts are picked
		// out first.
		if (Each.Method == "POST" && Each.Path == "/chat/messages")
		{
			Posts.push_back(Each);
		}
	}
	ASSERT_EQ(Posts.size(), 1u);
	// Only the key's length is checked: 36 characters, as long as the ids above with their 32
	// digits and 4 hyphens.
	EXPECT_EQ(Posts[0].Header("Idempotency-Key").size(), 36u);
	// The token file ends with a newline, which must not end up in the header.
	EXPECT_EQ(Posts[0].Header("Authorization"), "Bearer tok-social");
	// Compared as text, so the order of the members counts too. The sender is given by character
	// id, not by name.
	EXPECT_EQ(Posts[0].Body, R"({"sender_id":")" + IdOwn + R"(","channel_id":")" + ZoneChannel +
	                             R"(","body":"well met, Bryn"})");
	// The other client is stopped while the zone still runs, so it can leave a live server.
	Stop(*Other);
	Stop(*Zone);
	// The two counts differ by the speaker: 1 recipient named by the service and the speaker's own
	// copy make 2 seated players.
	EXPECT_NE(Zone->Log().find("was relayed to 2 seated player(s) (1 recipient(s) named, message m-1)"),
	          std::string::npos)
	    << Zone->Log();
}
} // namespace
