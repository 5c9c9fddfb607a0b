// The program as a whole: how it starts and stops, where it listens, what it
// writes, and that its state outlives it.

#include "BackendProcess.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>

namespace VandrelBackendTests
{
namespace
{
// The services that get a token file; auth-service is not one of them. A service added here also
// needs the count in the first test, the file list in WritesNothingButItsDatabaseAndTokenFiles
// and, to have its token checked, an entry in Probes.
const char* const Services[] = {"character", "economy", "ecosystem", "social", "telemetry"};

// One zone-side read of each service, answered 401 without its own token.
struct FServiceProbe
{
	const char* Service;
	const char* Method;
	// The part after /api/ and the service's name, which the caller puts in front.
	std::string Path;
	// Null stands for no body at all and is sent as an empty string.
	FJson Body;
};

// What a probe asks for need not exist. With the service's own token any status but 401 and 403
// counts as let in, so a 404 or a 422 would do.
std::vector<FServiceProbe> Probes()
{
	return {
	    {"character", "GET", "/characters/" + Ysolde, FJson()},
	    {"economy", "POST", "/loot-rolls/1/forfeit", FJson()},
	    {"ecosystem", "POST", "/ecosystem/encounters",
	     FJson{{"id", "probe"}, {"region", "dezazar"}, {"creature", "myrvarg"}, {"creature_level", 2}}},
	    {"social", "GET", "/characters/" + Ysolde + "/chat/channels", FJson()},
	    {"telemetry", "POST", "/events", FJson{{"events", FJson::array()}}},
	};
}

// An IPv4 address of this machine that is not loopback, or empty.
std::string OtherAddress()
{
	ifaddrs* List = nullptr;
	// On failure there is no list to free, and the empty result makes the caller skip its check.
	if (getifaddrs(&List) != 0)
	{
		return std::string();
	}
	std::string Found;
	// Stops at the first match, since Found is then no longer empty.
	for (ifaddrs* Entry = List; Entry != nullptr && Found.empty(); Entry = Entry->ifa_next)
	{
		// An interface may have no address, so the pointer is tested before its family is read.
		// Entries of other families, IPv6 among them, are passed over.
		if (Entry->ifa_addr != nullptr && Entry->ifa_addr->sa_family == AF_INET)
		{
			char Text[INET_ADDRSTRLEN] = {};
			inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(Entry->ifa_addr)->sin_addr, Text,
			          sizeof(Text));
			if (std::string(Text).rfind("127.", 0) != 0)
			{
				Found = Text;
			}
		}
	}
	// Found holds its own copy of the text, so the list can go before the return.
	freeifaddrs(List);
	return Found;
}

// Tries one TCP connection and closes it at once, sending nothing. Every way connect can fail
// reads as false.
bool Connects(const std::string& Address, int Port)
{
	const int Socket = socket(AF_INET, SOCK_STREAM, 0);
	sockaddr_in Target{};
	Target.sin_family = AF_INET;
	// The port goes into the structure in network byte order.
	Target.sin_port = htons(static_cast<uint16_t>(Port));
	inet_pton(AF_INET, Address.c_str(), &Target.sin_addr);
	const bool bConnected = connect(Socket, reinterpret_cast<sockaddr*>(&Target), sizeof(Target)) == 0;
	close(Socket);
	return bConnected;
}
} // namespace

TEST(BackendLifecycle, StartsOnLoopbackAndWritesOneTokenFilePerService)
{
	FScratch Scratch;
	FBackendProcess Backend(Scratch.Path());
	ASSERT_TRUE(Backend.Start()) << Backend.Output();
	EXPECT_NE(Backend.Output().find("VandrelLocalBackend ready: http://127.0.0.1:" +
	                                std::to_string(Backend.GetPort())),
	          std::string::npos);
	EXPECT_TRUE(Connects("127.0.0.1", Backend.GetPort()));
	const std::string Other = OtherAddress();
	// A machine with nothing but loopback has no other address to try, and the check is left out.
	if (!Other.empty())
	{
		EXPECT_FALSE(Connects(Other, Backend.GetPort())) << "reachable at " << Other;
	}

	std::set<std::string> Tokens;
	for (const char* Service : Services)
	{
		const fs::path File = Backend.TokenFolder() / (std::string(Service) + "-service.token");
		// The word struct is needed: stat is also the function called below, and the plain name
		// would mean that.
		struct stat Info
		{
		};
		ASSERT_EQ(stat(File.c_str(), &Info), 0) << File;
		// The mask drops the file type and keeps the permission bits. 0600 lets the owner read and
		// write and gives group and others nothing.
		EXPECT_EQ(Info.st_mode & 0777, 0600u) << File;
		EXPECT_GE(Backend.ServiceToken(Service).size(), 40u);
		// A set drops duplicates, so two services sharing a token would leave fewer than five.
		Tokens.insert(Backend.ServiceToken(Service));
	}
	EXPECT_EQ(Tokens.size(), 5u) << "each service has a token of its own";

	// Each service takes its own token only: none, another service's, a
	// made-up one and a player's are all turned away.
	const std::string Player = Backend.SignIn();
	for (const FServiceProbe& Probe : Probes())
	{
		const std::string Body = Probe.Body.is_null() ? std::string() : Probe.Body.dump();
		const std::string Path = "/api/" + std::string(Probe.Service) + Probe.Path;
		// Economy itself needs another partner, so it is tried with social's token and the rest
		// with economy's. The std::string makes this a comparison of text; two char pointers would
		// be compared by address.
		const std::string Foreign = Probe.Service == std::string("economy") ? "social" : "economy";
		EXPECT_EQ(Backend.Call(Probe.Method, Path, Body, {}).Status, 401) << Path;
		EXPECT_EQ(Backend
		              .Call(Probe.Method, Path, Body,
		                    {{"Authorization", "Bearer " + Backend.ServiceToken(Foreign)}})
		              .Status,
		          401)
		    << Path;
		EXPECT_EQ(Backend.Call(Probe.Method, Path, Body, {{"Authorization", "Bearer not-a-token"}}).Status,
		          401)
		    << Path;
		// A player's token answers 403 where an unknown one answers 401: it is recognised, but
		// does not open zone routes.
		EXPECT_EQ(Backend.Call(Probe.Method, Path, Body, {{"Authorization", Player}}).Status, 403) << Path;
		const FReply Own = Backend.Call(Probe.Method, Path, Body,
		                                {{"Authorization", "Bearer " + Backend.ServiceToken(Probe.Service)}});
		EXPECT_NE(Own.Status, 401) << Path << " " << Own.Body;
		EXPECT_NE(Own.Status, 403) << Path << " " << Own.Body;
	}
	EXPECT_EQ(Backend.Stop(), 0);
	EXPECT_NE(Backend.Output().find("VandrelLocalBackend stopped"), std::string::npos);
}

// Two processes run one after the other on the same scratch folder. The first changes something in
// several services and stops; the second must give it all back. What the second half compares
// against is declared outside the inner block, which ends the first process's life before the
// second begins.
TEST(BackendLifecycle, StateSurvivesARestart)
{
	FScratch Scratch;
	// Kept for the second process: sending the same body under the same key is what makes the
	// later call a replay.
	const std::string GatherKey = NewKey();
	const FJson Gather{{"item_id", "mat_marsh_hide"}, {"node", "dezazar_reed_bed_1"}};
	FJson FirstGather;
	std::string CreatedId;
	std::string ChannelId;
	std::string TokenBefore;
	{
		FBackendProcess Backend(Scratch.Path());
		ASSERT_TRUE(Backend.Start()) << Backend.Output();
		TokenBefore = Backend.ServiceToken("character");
		const FReply Gathered =
		    Backend.Zone("POST", "character", "/characters/" + Ysolde + "/gather", Gather, GatherKey);
		ASSERT_EQ(Gathered.Status, 201) << Gathered.Body;
		FirstGather = Gathered.Json;
		ASSERT_EQ(Backend
		              .Zone("POST", "character", "/characters/" + Ysolde + "/departure",
		                    FJson{{"region_id", "dezazar"},
		                          {"position", FJson{{"x", 1234.0}, {"y", -567.5}, {"z", 89.0}}}})
		              .Status,
		          204);
		const FReply Channel = Backend.Zone("PUT", "social", "/chat/channels/zone/dezazar", FJson());
		ChannelId = Channel.Json.value("id", "");
		ASSERT_EQ(Backend
		              .Zone("POST", "social", "/chat/channels/" + ChannelId + "/members",
		                    FJson{{"character_id", Ysolde}})
		              .Status,
		          200);
		ASSERT_EQ(
		    Backend
		        .Zone("POST", "social", "/chat/messages",
		              FJson{{"sender_id", Ysolde}, {"channel_id", ChannelId}, {"body", "the tide is in"}},
		              NewKey())
		        .Status,
		    201);
		const FReply Created =
		    Backend.Post("/api/character/player/characters",
		                 FJson{{"name", "Tovelin"}, {"people_id", "savfolk"}, {"calling_id", "vaktare"}},
		                 {{"Authorization", Backend.SignIn()}, {"Idempotency-Key", NewKey()}});
		ASSERT_EQ(Created.Status, 201) << Created.Body;
		CreatedId = Created.Json.value("id", "");
		// Moves the clock just before the stop, so that the hour has to come back from the stored
		// state.
		Backend.MoveClock(3600);
		EXPECT_EQ(Backend.Stop(), 0);
	}

	FBackendProcess Again(Scratch.Path());
	ASSERT_TRUE(Again.Start()) << Again.Output();
	EXPECT_EQ(Again.ServiceToken("character"), TokenBefore) << "a zone holding the token keeps working";
	// The match is exact to the millisecond, so it relies on a clock that stands still between
	// calls and across the restart.
	EXPECT_EQ(Again.Get("/test/clock").Json.value("now", ""), "2026-09-26T09:00:00.000Z");
	// The kept clock moves forward only, and never past what its milliseconds hold.
	for (const FJson& Refused : {FJson{{"advance_seconds", -1}}, FJson{{"advance_seconds", 1e300}}})
	{
		EXPECT_EQ(Again.Post("/test/clock", Refused).Status, 422) << Refused;
	}
	// Neither refused move has shifted the clock, not even in part.
	EXPECT_EQ(Again.Get("/test/clock").Json.value("now", ""), "2026-09-26T09:00:00.000Z");

	const FReply Bag = Again.Zone("GET", "character", "/characters/" + Ysolde + "/inventory", FJson());
	long long Hides = 0;
	// Adds up every stack of the item, so the result does not depend on whether the gathered hide
	// joined a stack or began a new one.
	for (const FJson& Stack : Bag.Json["stacks"])
	{
		Hides += Stack["item_id"] == "mat_marsh_hide" ? Stack["quantity"].get<long long>() : 0;
	}
	EXPECT_EQ(Hides, 3) << "two seeded and one gathered";

	// The recorded mutation answers the same key after the restart, as a replay.
	const FReply Replayed =
	    Again.Zone("POST", "character", "/characters/" + Ysolde + "/gather", Gather, GatherKey);
	EXPECT_EQ(Replayed.Header("Idempotency-Replayed"), "true");
	// The same mutation_id as before the restart shows the stored answer coming back, not a second
	// gathering that happens to look alike.
	EXPECT_EQ(Replayed.Json["mutation_id"], FirstGather["mutation_id"]);
	EXPECT_EQ(Replayed.Json["produced"], FirstGather["produced"]);

	const std::string Player = Again.SignIn();
	// The player's token gets a ticket, and the zone trades that ticket for the character's
	// admission. The position in the answer must be the one the departure recorded in the first
	// process.
	const FReply Ticket = Again.Post("/api/character/player/characters/" + Ysolde + "/admission",
	                                 FJson::object(), {{"Authorization", Player}});
	const FReply Admitted =
	    Again.Zone("POST", "character", "/zone/admissions",
	               FJson{{"ticket", Ticket.Json.value("ticket", "")}, {"region_id", "dezazar"}});
	ASSERT_EQ(Admitted.Status, 200) << Admitted.Body;
	// 1234.0 and -567.5 have exact binary forms, so comparing for equality is sound here.
	EXPECT_EQ(Admitted.Json["position"]["x"], 1234.0);
	EXPECT_EQ(Admitted.Json["position"]["y"], -567.5);
	EXPECT_EQ(Admitted.Json["position"]["region"], "dezazar");

	const FReply History =
	    Again.Zone("GET", "social",
	               "/chat/channels/" + ChannelId + "/messages?reader_id=" + Ysolde + "&limit=10", FJson());
	ASSERT_EQ(History.Json["messages"].size(), 1u) << History.Body;
	EXPECT_EQ(History.Json["messages"][0]["body"], "the tide is in");

	const FReply Roster = Again.Get("/api/character/player/characters", {{"Authorization", Player}});
	// The seeded character and the one created before the restart. The size is asserted first
	// because the next line reads the second entry.
	ASSERT_EQ(Roster.Json["characters"].size(), 2u);
	EXPECT_EQ(Roster.Json["characters"][1]["id"], CreatedId);
	EXPECT_EQ(Again.Stop(), 0);
}

// Runs the program in a folder of its own, makes it write, stops it, and compares what is left
// there with a full list. Files that exist only while it runs are not counted, because the folder
// is read after the stop.
TEST(BackendLifecycle, WritesNothingButItsDatabaseAndTokenFiles)
{
	FScratch Scratch;
	const fs::path Own = Scratch.Path() / "own";
	fs::create_directories(Own);
	{
		FBackendProcess Backend(Own);
		ASSERT_TRUE(Backend.Start()) << Backend.Output();
		// A change of state, so that the listing covers a run that stored something and not just a
		// start and a stop.
		Backend.Zone("POST", "character", "/characters/" + Ysolde + "/gather",
		             FJson{{"item_id", "mat_reed_fibre"}, {"node", "n"}}, NewKey());
		EXPECT_EQ(Backend.Stop(), 0);
	}
	std::set<std::string> Found;
	for (const fs::directory_entry& Entry : fs::recursive_directory_iterator(Own))
	{
		// Relative paths keep the scratch folder's own name out of the comparison. The iterator
		// also yields folders, which is why tokens stands in the list by itself.
		Found.insert(fs::relative(Entry.path(), Own).string());
	}
	const std::set<std::string> Expected{"backend.out",
	                                     "local.db",
	                                     "tokens",
	                                     "tokens/character-service.token",
	                                     "tokens/economy-service.token",
	                                     "tokens/ecosystem-service.token",
	                                     "tokens/social-service.token",
	                                     "tokens/telemetry-service.token"};
	EXPECT_EQ(Found, Expected) << "backend.out is the test's own capture of its output";
}

// The exit code tells how far the program got. In main, 2 means the options could not be parsed,
// and 1 means they parsed but the back-end could not start with them.
TEST(BackendLifecycle, RefusesCommandLinesItCannotRunWith)
{
	struct FCase
	{
		std::vector<std::string> Extra;
		int ExitCode;
		const char* Says;
	};
	// 70000 is above 65535, the highest TCP port, and 80x must not be read as 80. Both faults
	// parse as switches and are turned down only at the start, hence 1.
	const FCase Cases[] = {
	    {{"--port", "70000"}, 2, "--port 70000 is not a whole number in its range"},
	    {{"--port", "80x"}, 2, "--port 80x is not a whole number in its range"},
	    {{"--frobnicate"}, 2, "unknown switch --frobnicate"},
	    {{"--clock", "yesterday"}, 2, "--clock yesterday is not a UTC instant"},
	    {{"--tls-cert", "cert.pem"}, 2, "--tls-cert and --tls-key go together"},
	    {{"--fault", "character.nosuch=drop"}, 1, "there is no route named character.nosuch"},
	    {{"--fault", "character.gather=explode"}, 1, "a fault names a route and an action"},
	    {{"--content", "/nonexistent"}, 1, "the content file /nonexistent/bundle.json cannot be read"},
	    {{"--seed-file", "/nonexistent.json"}, 1, "the seed file /nonexistent.json: cannot be read"},
	};
	for (const FCase& Case : Cases)
	{
		FScratch Scratch;
		FBackendProcess Backend(Scratch.Path(), Case.Extra);
		EXPECT_FALSE(Backend.Start());
		EXPECT_EQ(Backend.GetStartExitCode(), Case.ExitCode) << Case.Says;
		// Says need only occur somewhere in the output, since main puts its own words before it
		// and, for code 2, the usage after it.
		EXPECT_NE(Backend.Output().find(Case.Says), std::string::npos) << Case.Says << "\n"
		                                                               << Backend.Output();
	}
}

// Each run has a fresh folder, so nothing stored by the first can shape the second. What they
// share is the way they are started and the order of their calls; equal answers must come from
// that.
TEST(BackendLifecycle, TheSameSeedMakesTheSameChoices)
{
	std::vector<FJson> Runs;
	for (int Run = 0; Run < 2; ++Run)
	{
		FScratch Scratch;
		FBackendProcess Backend(Scratch.Path());
		ASSERT_TRUE(Backend.Start()) << Backend.Output();
		Backend.Zone(
		    "POST", "ecosystem", "/ecosystem/encounters",
		    FJson{{"id", "fight-1"}, {"region", "dezazar"}, {"creature", "myrvarg"}, {"creature_level", 3}});
		// The encounter is resolved as a kill before any loot is rolled for it.
		Backend.Zone("POST", "ecosystem", "/ecosystem/encounters/fight-1/resolution",
		             FJson{{"resolution", "killed"},
		                   {"heads", 1},
		                   {"scorch", 0.0},
		                   {"ability_id", nullptr},
		                   {"participants", FJson::array()}});
		FJson Draws = FJson::array();
		// Two numbered rolls on one table, so the runs must agree on a sequence of draws and not
		// only on the first.
		for (int RollNo = 1; RollNo <= 2; ++RollNo)
		{
			Draws.push_back(Backend
			                    .Zone("POST", "economy", "/encounters/fight-1/loot-rolls",
			                          FJson{{"character_id", Ysolde},
			                                {"loot_table_id", "loot_marsh_common"},
			                                {"roll_no", RollNo}},
			                          NewKey())
			                    .Json);
		}
		Draws.push_back(
		    Backend
		        .Post("/api/character/player/characters",
		              FJson{{"name", "Seedling"}, {"people_id", "savfolk"}, {"calling_id", "vaktare"}},
		              {{"Authorization", Backend.SignIn()}, {"Idempotency-Key", NewKey()}})
		        .Json["id"]);
		Runs.push_back(Draws);
		EXPECT_EQ(Backend.Stop(), 0);
	}
	// Compares two whole loot answers and a new character's id. Anything in them taken from real
	// time or from unseeded chance would make the runs differ.
	EXPECT_EQ(Runs[0], Runs[1]);
}
} // namespace VandrelBackendTests
