// Talk and quest acts on the whole road, in two processes: the zone server
// program on a map with the harbour's points, this process as the development
// client that joined it with a ticket, and loopback fakes of character-service,
// content-service and economy-service. The client's press and acts travel to
// the zone as its server calls; it hears the card, the accept and the turn-in,
// and the completion's copper reaches economy as a settlement.

#include "UObject/ClassBuilder.h"
#include "VandrelHarbourContent.h"
#include "VandrelTalkAnswer.h"
#include "VandrelZoneOwnClient.h"

#include <regex>

// Keeps every talk answer the client's controller broadcast.
class UVandrelZoneTestTalkListener : public UObject
{
	// Makes the listener a class of the object system, so that it can be created with NewObject
	// and bound to the controller's dynamic delegate.
	DECLARE_VANDREL_CLASS(UVandrelZoneTestTalkListener, UObject)

public:
	// Answers stand in order of arrival, and the test waits on the size and then reads by index. A
	// push may move the elements, so a reference into the vector, such as Card in the test, must
	// not be used once another answer can arrive.
	std::vector<FVandrelTalkAnswer> Answers;
	void HandleTalk(const FVandrelTalkAnswer& Answer) { Answers.push_back(Answer); }
};

IMPLEMENT_VANDREL_CLASS(UVandrelZoneTestTalkListener, VandrelServerZoneTests)
{
	// Registers the handler under its own name, through which a dynamic delegate finds it. The
	// text has to follow if the method is renamed.
	Class.Function(TEXT("HandleTalk"), &UVandrelZoneTestTalkListener::HandleTalk);
}

namespace
{
using namespace VandrelZoneTests;

// The one test runs a talk from press to payment: the card, the accept, the turn-in, then the
// settlement. Each request goes out only after the previous answer has arrived. What the client
// heard is checked first, then the requests the fakes received, and last the zone's log, which
// must name the same key and amounts.
class VandrelZoneTalkRoad : public FZoneProgramTest
{
};

// The fixture's bundle as version 7 with the harbour, judged against a reach of 8 m.
std::string Bundle()
{
	std::string Text = FixtureBundleVersion7();
	// The row becomes the first of the array, and its trailing comma joins it to the rows already
	// there, so the array must not be empty. With 1 uu as 1 cm, 800 is the 8 m.
	PrependRows(Text, "\"balance_config\": [", R"({"key": "npc_talk_reach_uu", "value": 800},)");
	return VandrelHarbour::WithHarbour(Text);
}

std::vector<FFakeRequest> Received(const FLoopbackService& Service, const std::string& Method,
                                   const std::string& Path)
{
	std::vector<FFakeRequest> Found;
	for (const FFakeRequest& Request : Service.GetRequests())
	{
		// The path must match whole, so asking for /characters/c-1/quests does not return the
		// posts to its marks and complete paths. Matches are copied in the order they are listed,
		// and none gives an empty vector.
		if (Request.Method == Method && Request.Path == Path)
		{
			Found.push_back(Request);
		}
	}
	return Found;
}

TEST_F(VandrelZoneTalkRoad, TheClientsPressAcceptAndTurnInAreAnsweredAndTheRewardIsSettled)
{
	FZoneServices Services;
	FLoopbackService& Economy = Services.Fake.AddService("economy");
	Services.Script("tk-harbour", FFakeAnswer::Json(200, Grant("c-1")));
	Services.Content->On("GET", "/content/version")
	    .Answer(FFakeAnswer::Json(200, R"({"version":7,"ecosystem_tick":0})"));
	Services.Content->On("GET", "/content/bundle").Answer(FFakeAnswer::Json(200, Bundle()));
	Services.Character->On("GET", "/characters/c-1/quests")
	    .Answer(FFakeAnswer::Json(200, R"({"id":"c-1","quests":[]})"));
	Services.Character->On("POST", "/characters/c-1/quests")
	    .Answer(FFakeAnswer::Json(200, R"({"quest_id":"q_dezazar_arrival","character_quest_id":"42",)"
	                                   R"("state":"active","mutation_id":5})"));
	// Turning in q_reed_tally takes two posts, the mark for its step and then the completion, so
	// both need an answer here.
	Services.Character->On("POST", "/characters/c-1/quests/q_reed_tally/marks")
	    .Answer(FFakeAnswer::Json(200, R"({"advanced":true,"step_no":2,"current":1,"satisfied":true})"));
	// The 40 copper and mutation 9001 come back twice: in the client's answer or the zone's log,
	// and in the settlement, whose request carries the mutation but not the amount.
	Services.Character->On("POST", "/characters/c-1/quests/q_reed_tally/complete")
	    .Answer(FFakeAnswer::Json(200,
	                              R"({"quest_id":"q_reed_tally","experience":150,"level":4,)"
	                              R"("levelled":true,"copper_owed":40,"mutation_id":9001,"produced":[]})"));
	Economy.On("POST", "/characters/c-1/settlements")
	    .Answer(FFakeAnswer::Json(201, R"({"entry_id":7,"character_id":"c-1","delta_copper":40,)"
	                                   R"("balance_after":40,"reason":"quest_complete",)"
	                                   R"("reference":{"mutation_id":9001}})"));
	const fs::path Project = MakeZoneProject("zone");
	std::ofstream(Project / "economy.token") << "tok-economy\n";
	std::ofstream(Project / "Config" / "DefaultGame.ini", std::ios::app)
	    << ZoneIni(Services, Project) << "[/Script/VandrelNet.VandrelSettlementClient]\nBaseUrl=\""
	    << Economy.GetBaseUrl() << "\"\nServiceTokenPath=\"" << (Project / "economy.token").string()
	    << "\"\n";
	int Port = 0;
	std::unique_ptr<FProgram> Zone = StartZone(Project, "People", {}, Port);
	ASSERT_GT(Port, 0) << Zone->Log();
	ASSERT_TRUE(Zone->WaitForLog("zone dezazar reloaded to content version 7")) << Zone->Log();
	// The people must be standing before the client talks to one of them.
	ASSERT_TRUE(Zone->WaitForLog("people reconciled against content version 7: 3 standing")) << Zone->Log();

	FOwnClient Client;
	Client.Open(FString::Printf(TEXT("127.0.0.1:%d?Name=Aria?ZoneTicket=tk-harbour"), Port));
	AVandrelPlayerController* Controller = nullptr;
	// The condition runs again after further frames until state, controller, pawn and journal have
	// all arrived, in whatever order. It sets Controller by reference, which is how the pointer
	// reaches the code below.
	ASSERT_TRUE(Client.FramesUntil(
	    [&]
	    {
		    const AVandrelPlayerState* State = Client.FindState(TEXT("c-1"));
		    Controller = Client.FindController();
		    return State != nullptr && Controller != nullptr && Controller->GetPawn() != nullptr &&
		           State->GetJournal().Version == 1;
	    }))
	    << Zone->Log();
	UVandrelZoneTestTalkListener* Listener = NewObject<UVandrelZoneTestTalkListener>();
	// Bound before the first request, so that no answer can be missed and the indexes match the
	// requests.
	Controller->OnTalkAnswered.AddDynamic(Listener, &UVandrelZoneTestTalkListener::HandleTalk);
	const FName Halla(TEXT("npc_harbourmaster"));

	// The call only sends the request; the answer comes in a later frame, so frames have to run
	// until the listener holds it.
	Controller->ServerRequestTalk(Halla);
	ASSERT_TRUE(Client.FramesUntil([&] { return Listener->Answers.size() == 1; })) << Zone->Log();
	const FVandrelTalkAnswer& Card = Listener->Answers[0];
	EXPECT_TRUE(Card.Reason.IsNone()) << Card.Detail.ToUtf8();
	// Attempt numbers this client's requests across kinds: the press is 1, the accept 2 and the
	// turn-in 3, the number the zone's log gives as well.
	EXPECT_EQ(Card.Attempt, 1);
	EXPECT_EQ(Card.QuestId, FName(TEXT("q_arrival")));
	EXPECT_EQ(Card.Offer, EVandrelTalkOffer::Accept);
	EXPECT_EQ(Card.Line, TEXT("Cut me five lengths of reed."));
	EXPECT_EQ(Card.Entries.Num(), 1);
	EXPECT_EQ(Card.Farewell, TEXT("Mind the north flats after dark."));
	EXPECT_EQ(Card.VendorId, FName(TEXT("vend_dezazar_harbour")));

	Controller->ServerRequestTalkAct(Halla, FName(TEXT("q_dezazar_arrival")), EVandrelTalkAct::Accept);
	ASSERT_TRUE(Client.FramesUntil([&] { return Listener->Answers.size() == 2; })) << Zone->Log();
	EXPECT_TRUE(Listener->Answers[1].bActed) << Listener->Answers[1].Detail.ToUtf8();
	EXPECT_EQ(Listener->Answers[1].Attempt, 2);
	EXPECT_EQ(Listener->Answers[1].Line, TEXT("Then off you go."));

	Controller->ServerRequestTalkAct(Halla, FName(TEXT("q_reed_tally")), EVandrelTalkAct::TurnIn);
	ASSERT_TRUE(Client.FramesUntil([&] { return Listener->Answers.size() == 3; })) << Zone->Log();
	const FVandrelTalkAnswer& TurnedIn = Listener->Answers[2];
	EXPECT_TRUE(TurnedIn.bActed) << TurnedIn.Detail.ToUtf8();
	EXPECT_EQ(TurnedIn.Attempt, 3);
	EXPECT_EQ(TurnedIn.Line, TEXT("That squares the tally."));
	EXPECT_EQ(TurnedIn.Experience, 150);
	EXPECT_EQ(TurnedIn.CopperOwed, 40);
	// The settlement is a request of its own to another service and may still be under way when
	// the client has its answer, so it is waited for before the requests are read.
	ASSERT_TRUE(
	    Client.FramesUntil([&] { return !Received(Economy, "POST", "/characters/c-1/settlements").empty(); }))
	    << Zone->Log();

	const std::vector<FFakeRequest> Accepts = Received(*Services.Character, "POST", "/characters/c-1/quests");
	// Stops the test here when the request is missing, because the next line reads element 0. A
	// count of 1 also rules out a repeated accept.
	ASSERT_EQ(Accepts.size(), 1u);
	EXPECT_EQ(Accepts[0].Body, R"({"quest_id":"q_dezazar_arrival","npc_id":"npc_harbourmaster"})");
	const std::string Mark =
	    Received(*Services.Character, "POST", "/characters/c-1/quests/q_reed_tally/marks")[0].Header(
	        "Idempotency-Key");
	const std::string Completion =
	    Received(*Services.Character, "POST", "/characters/c-1/quests/q_reed_tally/complete")[0].Header(
	        "Idempotency-Key");
	const FFakeRequest Settlement = Received(Economy, "POST", "/characters/c-1/settlements")[0];
	EXPECT_EQ(Settlement.Body, R"({"mutation_id":9001})");
	// regex_match needs the whole key to fit, so extra characters or lower case letters fail.
	const std::regex Guid("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}");
	const std::string Keys[3] = {Mark, Completion, Settlement.Header("Idempotency-Key")};
	for (const std::string& Key : Keys)
	{
		EXPECT_TRUE(std::regex_match(Key, Guid)) << Key;
	}
	// All three pairs are compared, since the first two differing would not show that the mark and
	// the settlement differ. An idempotency key marks a repeat of the same request, so separate
	// requests must not share one.
	EXPECT_NE(Keys[0], Keys[1]);
	EXPECT_NE(Keys[1], Keys[2]);
	EXPECT_NE(Keys[0], Keys[2]);
	Stop(*Zone);
	// Completion is the key the fake received, so this line ties the logged completion to that
	// very request and shows it as settled.
	EXPECT_NE(Zone->Log().find("zone dezazar: character c-1 completed q_reed_tally at npc_harbourmaster "
	                           "(attempt 3, key " +
	                           Completion +
	                           "): experience 150, level 4 (levelled), copper owed 40 under mutation 9001 -- "
	                           "settled with economy-service"),
	          std::string::npos)
	    << Zone->Log();
}
} // namespace
