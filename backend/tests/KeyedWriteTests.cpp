// Every keyed write applies once per key: the same request again answers the
// recorded result marked as a replay the way its route marks one, a key
// reused for another request is refused, and a write whose answer was lost
// applies once however often the client sends it again under its key.

#include "BackendProcess.h"

#include <gtest/gtest.h>

#include <functional>

namespace VandrelBackendTests
{
namespace
{
// Who sends the request, and so which credential HeadersFor attaches: the service's own token for
// Zone, or a signed-in player's for the other two.
enum class ECaller
{
	Zone,
	Ysolde,
	Maren,
};

// One keyed route with all that the tests need to write, replay, reuse the key and write again.
// The tests contain no route-specific steps beyond the choice of PUT or POST, so a new keyed route
// mostly needs a new row.
struct FKeyedCase
{
	// The route's name as the fault settings know it. It also decides the method, since
	// character.confirm_look is sent as PUT and the rest as POST.
	const char* Route;
	ECaller Caller;
	// Serves twice: as the part of the path after /api/ and, for a Zone caller, as the service
	// whose token is sent.
	std::string Service;
	std::string Path;
	FJson Body;
	// The same route and key with this body is another request.
	FJson OtherBody;
	// The status of the first, fresh write. A replay has the same one unless Replay is "status".
	int Status;
	// "header", "body" (the header and "replayed": true) or "status" (the header and 200 for 201).
	std::string Replay;
	// A second request that changes something again; empty when the route has none left.
	std::string SecondPath;
	// Sent under a new key, so it may equal Body where the route can do the same thing twice, as
	// gathering and experience can.
	FJson SecondBody;
	// Runs first; may fill in ids that only the running program knows.
	std::function<void(FBackendProcess&, FKeyedCase&)> Setup;
};

// The rows of the kinds that only grow: each keyed write adds at least one (a
// mutation, a ledger entry, a loot roll, a chat line, a bug report, a character).
long long CountAll(const FBackendProcess& Backend)
{
	// All kinds come from one reply, so the sum is a single moment's count. A kind the reply does
	// not have adds nothing.
	const FReply Counts = Backend.Get("/test/records");
	long long Sum = 0;
	for (const char* Kind :
	     {"mutations", "ledger", "loot_rolls", "chat_messages", "bug_reports", "characters"})
	{
		Sum += Counts.Json.value(Kind, 0LL);
	}
	return Sum;
}

// Authorization must stay the last entry: the keyless check takes only the back of this list to
// send the same request without its key.
FHeaders HeadersFor(const FBackendProcess& Backend, const FKeyedCase& Case, const std::string& Key)
{
	FHeaders Headers{{"Accept", "application/json"}, {"Idempotency-Key", Key}};
	if (Case.Caller == ECaller::Zone)
	{
		Headers.emplace_back("Authorization", "Bearer " + Backend.ServiceToken(Case.Service));
	}
	else if (Case.Caller == ECaller::Ysolde)
	{
		// SignIn gives the complete header value, while a service token needs the word Bearer put
		// before it.
		Headers.emplace_back("Authorization", Backend.SignIn());
	}
	else
	{
		Headers.emplace_back("Authorization", Backend.SignIn("tracker@vandrel.test", "local-dev-password-2"));
	}
	return Headers;
}

FReply Send(const FBackendProcess& Backend, const FKeyedCase& Case, const std::string& Path,
            const FJson& Body, const std::string& Key)
{
	// Turning one side into a std::string compares the text. Two const char pointers would be
	// compared by address.
	const std::string Method = Case.Route == std::string("character.confirm_look") ? "PUT" : "POST";
	return Backend.Call(Method, "/api/" + Case.Service + Path, Body.dump(), HeadersFor(Backend, Case, Key));
}

// Opens an encounter and resolves it as killed, with Ysolde as its one participant, eligible for
// loot. Loot rolls need such a fight first. The replies are not checked here, so a failed setup
// shows in the roll that follows.
void KillAFight(FBackendProcess& Backend, const std::string& Id, const char* Creature)
{
	Backend.Zone("POST", "ecosystem", "/ecosystem/encounters",
	             FJson{{"id", Id}, {"region", "dezazar"}, {"creature", Creature}, {"creature_level", 3}});
	// The resolution must follow the opening, because its path names the encounter by id. This is
	// the step that turns an open fight into a kill.
	Backend.Zone("POST", "ecosystem", "/ecosystem/encounters/" + Id + "/resolution",
	             FJson{{"resolution", "killed"},
	                   {"heads", 1},
	                   {"scorch", 0.0},
	                   {"ability_id", nullptr},
	                   {"participants", FJson::array({FJson{{"character_id", Ysolde},
	                                                        {"calling_id", "vaktare"},
	                                                        {"died", false},
	                                                        {"damage_dealt", 60},
	                                                        {"is_loot_eligible", true}}})}});
}

// Each call uses a fresh key and so makes a purchase of its own. Two calls give two mutation ids,
// which is what the settlement row needs for its two bodies.
long long BuyFibre(FBackendProcess& Backend)
{
	const FReply Bought = Backend.Zone(
	    "POST", "character", "/characters/" + Ysolde + "/vendor-purchases",
	    FJson{{"vendor_id", "vend_dezazar_harbour"}, {"item_id", "mat_reed_fibre"}, {"quantity", 2}},
	    NewKey());
	EXPECT_EQ(Bought.Status, 200) << Bought.Body;
	return Bought.Json.value("mutation_id", 0LL);
}

// Kills the fight first, since a roll on a fight that is not a kill is refused. Each caller passes
// its own fight name, so roll number 1 is free each time.
long long DrawBossRoll(FBackendProcess& Backend, const std::string& Fight)
{
	KillAFight(Backend, Fight, "nordvandraren");
	const FReply Roll = Backend.Zone(
	    "POST", "economy", "/encounters/" + Fight + "/loot-rolls",
	    FJson{{"character_id", Ysolde}, {"loot_table_id", "loot_world_boss"}, {"roll_no", 1}}, NewKey());
	EXPECT_EQ(Roll.Status, 201) << Roll.Body;
	return Roll.Json.value("roll_id", 0LL);
}

// Builds the table anew on each call, so ids that a Setup filled in do not reach another test. In
// each row OtherBody must differ from Body, and the second request must still succeed after the
// first has been applied.
std::vector<FKeyedCase> Cases()
{
	const std::string Y = "/characters/" + Ysolde;
	// Talk is step 1 of the arrival quest and Walk is step 2. The quest_mark row sends them in
	// that order, and the quest_complete row makes both before it starts.
	const FJson Talk{{"step_no", 1}, {"npc_id", "npc_tracker"}};
	const FJson Walk{{"step_no", 2}, {"marker", "dezazar_north_line"}};
	// The quest_mark row shows how the fields work together. Talk is applied under the first key.
	// Walk under that same key is refused as a reused key. Walk under a new key is the second
	// write and marks step 2. The choice row turns to Maren for its second write, and rows such as
	// quest_accept have no second write, so the lost-answer test passes over them.
	std::vector<FKeyedCase> List = {
	    {"character.create",
	     ECaller::Ysolde,
	     "character",
	     "/player/characters",
	     FJson{{"name", "Tovelin"}, {"people_id", "savfolk"}, {"calling_id", "vaktare"}},
	     FJson{{"name", "Tovelinn"}, {"people_id", "savfolk"}, {"calling_id", "vaktare"}},
	     201,
	     "header",
	     "/player/characters",
	     FJson{{"name", "Aska"}, {"people_id", "rotfolk"}, {"calling_id", "pathfinder"}},
	     {}},
	    {"character.confirm_look",
	     ECaller::Maren,
	     "character",
	     "/player/characters/" + Maren + "/appearance",
	     FJson{{"appearance", FJson{{"base_body", "feminine"}, {"hair_style", "braid"}, {"skin_tone", 0.3}}},
	           {"expected_revision", 0}},
	     FJson{{"appearance", FJson{{"base_body", "feminine"}, {"hair_style", "loose"}, {"skin_tone", 0.3}}},
	           {"expected_revision", 0}},
	     200,
	     "header",
	     "",
	     FJson(),
	     {}},
	    {"character.choice",
	     ECaller::Zone,
	     "character",
	     Y + "/choices",
	     FJson{{"choice_id", "choice_fixture"}, {"option_id", "opt_first"}},
	     FJson{{"choice_id", "choice_fixture"}, {"option_id", "opt_second"}},
	     200,
	     "header",
	     "/characters/" + Maren + "/choices",
	     FJson{{"choice_id", "choice_fixture"}, {"option_id", "opt_second"}},
	     {}},
	    {"character.experience",
	     ECaller::Zone,
	     "character",
	     Y + "/experience",
	     FJson{{"amount", 50}, {"reason", "kill"}},
	     FJson{{"amount", 51}, {"reason", "kill"}},
	     200,
	     "header",
	     Y + "/experience",
	     FJson{{"amount", 50}, {"reason", "kill"}},
	     {}},
	    {"character.gather",
	     ECaller::Zone,
	     "character",
	     Y + "/gather",
	     FJson{{"item_id", "mat_reed_fibre"}, {"node", "dezazar_reed_bed_1"}},
	     FJson{{"item_id", "mat_marsh_hide"}, {"node", "dezazar_reed_bed_1"}},
	     201,
	     "body",
	     Y + "/gather",
	     FJson{{"item_id", "mat_reed_fibre"}, {"node", "dezazar_reed_bed_1"}},
	     {}},
	    {"character.craft",
	     ECaller::Zone,
	     "character",
	     Y + "/craft",
	     FJson{{"recipe_id", "rcp_wpn_reed_bow"}},
	     FJson{{"recipe_id", "rcp_con_ember_draught"}},
	     200,
	     "header",
	     Y + "/craft",
	     FJson{{"recipe_id", "rcp_wpn_reed_bow"}},
	     {}},
	    {"character.equip",
	     ECaller::Zone,
	     "character",
	     Y + "/equip",
	     FJson{{"instance_id", FineBow}, {"slot_position", 0}},
	     FJson{{"instance_id", FineBow}, {"slot_position", -1}},
	     200,
	     "header",
	     Y + "/equip",
	     FJson{{"instance_id", "00000000-0000-4000-8000-000000000105"}, {"slot_position", -1}},
	     {}},
	    {"character.unequip",
	     ECaller::Zone,
	     "character",
	     Y + "/unequip",
	     FJson{{"instance_id", WornJerkin}},
	     FJson{{"instance_id", "00000000-0000-4000-8000-000000000202"}},
	     200,
	     "header",
	     Y + "/unequip",
	     FJson{{"instance_id", "00000000-0000-4000-8000-000000000202"}},
	     {}},
	    {"character.vendor_purchase",
	     ECaller::Zone,
	     "character",
	     Y + "/vendor-purchases",
	     FJson{{"vendor_id", "vend_dezazar_harbour"}, {"item_id", "mat_reed_fibre"}, {"quantity", 1}},
	     FJson{{"vendor_id", "vend_dezazar_harbour"}, {"item_id", "mat_reed_fibre"}, {"quantity", 2}},
	     200,
	     "header",
	     Y + "/vendor-purchases",
	     FJson{{"vendor_id", "vend_dezazar_harbour"}, {"item_id", "mat_reed_fibre"}, {"quantity", 1}},
	     {}},
	    {"character.vendor_sale",
	     ECaller::Zone,
	     "character",
	     Y + "/vendor-sales",
	     FJson{{"vendor_id", "vend_dezazar_harbour"}, {"instance_id", ReedFibreStack}, {"quantity", 1}},
	     FJson{{"vendor_id", "vend_dezazar_harbour"}, {"instance_id", ReedFibreStack}, {"quantity", 2}},
	     200,
	     "header",
	     Y + "/vendor-sales",
	     FJson{{"vendor_id", "vend_dezazar_harbour"}, {"instance_id", ReedFibreStack}, {"quantity", 1}},
	     {}},
	    {"character.quest_accept",
	     ECaller::Zone,
	     "character",
	     "/characters/" + Maren + "/quests",
	     FJson{{"quest_id", "q_marsh_hides"}, {"npc_id", "npc_tracker"}},
	     FJson{{"quest_id", "q_marsh_hides"}, {"npc_id", "npc_harbourmaster"}},
	     200,
	     "header",
	     "",
	     FJson(),
	     {}},
	    {"character.quest_mark",
	     ECaller::Zone,
	     "character",
	     Y + "/quests/q_dezazar_arrival/marks",
	     Talk,
	     Walk,
	     200,
	     "header",
	     Y + "/quests/q_dezazar_arrival/marks",
	     Walk,
	     {}},
	    {"character.quest_complete", ECaller::Zone, "character", Y + "/quests/q_dezazar_arrival/complete",
	     FJson{{"npc_id", "npc_harbourmaster"}}, FJson{{"npc_id", "npc_tracker"}}, 200, "header", "", FJson(),
	     [Y, Talk, Walk](FBackendProcess& Backend, FKeyedCase&)
	     {
		     // Both marks have to be in place before the quest can be completed. They go out under
		     // keys of their own, so they cannot clash with the key the test uses. The path and
		     // bodies are captured by value because this function has returned by the time the
		     // setup runs.
		     Backend.Zone("POST", "character", Y + "/quests/q_dezazar_arrival/marks", Talk, NewKey());
		     Backend.Zone("POST", "character", Y + "/quests/q_dezazar_arrival/marks", Walk, NewKey());
	     }},
	    {"character.loot_take", ECaller::Zone, "character", Y + "/loot", FJson(), FJson(), 200, "header",
	     Y + "/loot", FJson(),
	     [](FBackendProcess& Backend, FKeyedCase& Case)
	     {
		     // A roll's id is known only once it is drawn, so the bodies are filled in here. Two
		     // fights give two ids: one for the first take, and one for both the reused key and
		     // the second take.
		     Case.Body = FJson{{"loot_roll_id", DrawBossRoll(Backend, "boss-1")}};
		     Case.SecondBody = FJson{{"loot_roll_id", DrawBossRoll(Backend, "boss-2")}};
		     Case.OtherBody = Case.SecondBody;
	     }},
	    {"economy.settle", ECaller::Zone, "economy", Y + "/settlements", FJson(), FJson(), 201, "body",
	     Y + "/settlements", FJson(),
	     [](FBackendProcess& Backend, FKeyedCase& Case)
	     {
		     // Two purchases give two mutations to settle. They are made before the test takes its
		     // first count, so the rows they add are not taken for the settlement's.
		     Case.Body = FJson{{"mutation_id", BuyFibre(Backend)}};
		     Case.SecondBody = FJson{{"mutation_id", BuyFibre(Backend)}};
		     Case.OtherBody = Case.SecondBody;
	     }},
	    {"economy.loot_roll", ECaller::Zone, "economy", "/encounters/fight-1/loot-rolls",
	     FJson{{"character_id", Ysolde}, {"loot_table_id", "loot_marsh_common"}, {"roll_no", 1}},
	     FJson{{"character_id", Ysolde}, {"loot_table_id", "loot_marsh_common"}, {"roll_no", 2}}, 201,
	     "header", "/encounters/fight-1/loot-rolls",
	     FJson{{"character_id", Ysolde}, {"loot_table_id", "loot_marsh_common"}, {"roll_no", 2}},
	     [](FBackendProcess& Backend, FKeyedCase&) { KillAFight(Backend, "fight-1", "myrvarg"); }},
	    {"social.post", ECaller::Zone, "social", "/chat/messages", FJson(), FJson(), 201, "body",
	     "/chat/messages", FJson(),
	     [](FBackendProcess& Backend, FKeyedCase& Case)
	     {
		     // The channel's id comes from the reply, so the channel has to be made before the
		     // membership and the bodies that name it.
		     const std::string Channel =
		         Backend.Zone("PUT", "social", "/chat/channels/zone/dezazar", FJson()).Json.value("id", "");
		     // Ysolde joins the channel before the test posts to it in her name.
		     Backend.Zone("POST", "social", "/chat/channels/" + Channel + "/members",
		                  FJson{{"character_id", Ysolde}});
		     Case.Body = FJson{{"sender_id", Ysolde}, {"channel_id", Channel}, {"body", "hello"}};
		     // One added character is enough to make this another request under the same key.
		     Case.OtherBody = FJson{{"sender_id", Ysolde}, {"channel_id", Channel}, {"body", "hello!"}};
		     Case.SecondBody = FJson{{"sender_id", Ysolde}, {"channel_id", Channel}, {"body", "again"}};
	     }},
	    {"social.bug_report",
	     ECaller::Ysolde,
	     "social",
	     "/player/bugs",
	     FJson{{"category", "other"}, {"description", "the door sticks"}, {"character_id", Ysolde}},
	     FJson{{"category", "other"}, {"description", "the door sticks!"}, {"character_id", Ysolde}},
	     201,
	     "status",
	     "/player/bugs",
	     FJson{{"category", "ui"}, {"description", "the map is blank"}, {"character_id", nullptr}},
	     {}},
	};
	return List;
}
} // namespace

TEST(KeyedWrites, EachAppliesOncePerKeyAndItsReplayIsMarkedAsItsRouteMarksOne)
{
	// The row is copied because Setup writes ids into it that hold only for this row's program.
	for (FKeyedCase Case : Cases())
	{
		SCOPED_TRACE(Case.Route);
		// A fresh program for each row keeps them apart: many of them spend or change the same
		// character's goods, and one row's leftovers could make the next fail.
		FScratch Scratch;
		FBackendProcess Backend(Scratch.Path());
		ASSERT_TRUE(Backend.Start()) << Backend.Output();
		if (Case.Setup)
		{
			Case.Setup(Backend, Case);
		}
		const std::string Key = NewKey();
		// Counted after Setup, so that only the write under test can move the number.
		const long long Before = CountAll(Backend);
		const FReply First = Send(Backend, Case, Case.Path, Case.Body, Key);
		ASSERT_EQ(First.Status, Case.Status) << First.Body;
		EXPECT_EQ(First.Header("Idempotency-Replayed"), "");
		const long long Applied = CountAll(Backend);
		// The check asks for more rows and not for one more, because a single write may leave
		// several.
		EXPECT_GT(Applied, Before) << "the write left a record";

		const FReply Again = Send(Backend, Case, Case.Path, Case.Body, Key);
		EXPECT_EQ(Again.Header("Idempotency-Replayed"), "true");
		FJson Expected = First.Json;
		if (Case.Replay == "body")
		{
			// The fallback of true makes a first answer without the field fail, so the field has
			// to be present and false.
			ASSERT_EQ(First.Json.value("replayed", true), false);
			Expected["replayed"] = true;
		}
		// A "status" route answers 201 at first and 200 for the replay. The other kinds repeat
		// their first status.
		EXPECT_EQ(Again.Status, Case.Replay == "status" ? 200 : Case.Status);
		// The whole body is compared, so ids and amounts in the replay must be those of the first
		// answer and not newly made.
		EXPECT_EQ(Again.Json, Expected);
		EXPECT_EQ(CountAll(Backend), Applied) << "a replay changes nothing";

		// Only the body differs here. The 409 therefore comes from comparing the request with the
		// one recorded under the key, and the count below shows that the other request was not
		// carried out.
		const FReply Reused = Send(Backend, Case, Case.Path, Case.OtherBody, Key);
		EXPECT_EQ(Reused.Status, 409) << Reused.Body;
		EXPECT_EQ(Reused.Reason(), "idempotency_key_reused");
		EXPECT_EQ(CountAll(Backend), Applied);

		// Only the Authorization entry is kept from the headers. The caller is thus accepted, and
		// the missing key is what the route has to refuse.
		const FReply Keyless =
		    Backend.Call(Case.Route == std::string("character.confirm_look") ? "PUT" : "POST",
		                 "/api/" + Case.Service + Case.Path, Case.OtherBody.dump(),
		                 {HeadersFor(Backend, Case, "").back()});
		EXPECT_EQ(Keyless.Status, 400);
		EXPECT_EQ(Keyless.Reason(), "idempotency_key_missing");
		EXPECT_EQ(Backend.Stop(), 0);
	}
}

TEST(KeyedWrites, ALostAnswerAndTheResendUnderItsKeyMakeOneChange)
{
	for (FKeyedCase Case : Cases())
	{
		// The test needs two successful writes on one route, so a row that has no second is left
		// out.
		if (Case.SecondPath.empty())
		{
			continue;
		}
		SCOPED_TRACE(Case.Route);
		FScratch Scratch;
		FBackendProcess Backend(Scratch.Path());
		ASSERT_TRUE(Backend.Start()) << Backend.Output();
		if (Case.Setup)
		{
			Case.Setup(Backend, Case);
		}
		const long long Before = CountAll(Backend);
		ASSERT_EQ(Send(Backend, Case, Case.Path, Case.Body, NewKey()).Status, Case.Status);
		// The first write, answered normally, sets the measure for the second. If it leaves two
		// rows, the total must be four after the lost write and still four after the resend; six
		// would mean that it landed twice.
		const long long OneChange = CountAll(Backend) - Before;

		// The answer to the second write is lost after the write was made.
		Backend.SetFault(FJson{{"route", Case.Route}, {"action", "drop"}, {"apply", true}});
		// The lost write has a key of its own. Under the first write's key it would be refused or
		// replayed and would change nothing.
		const std::string Key = NewKey();
		// The client sees only silence here and cannot tell whether the write was made. The count
		// after it shows that it was.
		const FReply Lost = Send(Backend, Case, Case.SecondPath, Case.SecondBody, Key);
		EXPECT_FALSE(Lost.bAnswered) << Lost.Status << " " << Lost.Body;
		EXPECT_EQ(CountAll(Backend) - Before, 2 * OneChange) << "the write happened";

		// The fault served one request, so this one gets through. It must be the same request
		// under the same key to be answered from the record.
		const FReply Resent = Send(Backend, Case, Case.SecondPath, Case.SecondBody, Key);
		// The resend is the first answer the client sees, and still it has the status and the mark
		// of a replay, since the write was already recorded.
		EXPECT_EQ(Resent.Status, Case.Replay == "status" ? 200 : Case.Status) << Resent.Body;
		EXPECT_EQ(Resent.Header("Idempotency-Replayed"), "true");
		EXPECT_EQ(CountAll(Backend) - Before, 2 * OneChange) << "and only once";
		EXPECT_EQ(Backend.Stop(), 0);
	}
}

TEST(KeyedWrites, ADrawAskedBeforeItsFightIsKilledIsRuledAfreshUnderItsKeyAndAFinalRefusalIsKept)
{
	FScratch Scratch;
	FBackendProcess Backend(Scratch.Path());
	ASSERT_TRUE(Backend.Start()) << Backend.Output();
	// The same body goes with each draw, so an answer under a repeated key can differ only because
	// the fight has changed.
	const FJson Roll{{"character_id", Ysolde}, {"loot_table_id", "loot_world_boss"}, {"roll_no", 1}};
	const auto Draw = [&](const std::string& Fight, const std::string& Key)
	{ return Backend.Zone("POST", "economy", "/encounters/" + Fight + "/loot-rolls", Roll, Key); };

	// One key for the row's whole life, as the zone draws it.
	const std::string Key = NewKey();
	// The fight does not exist yet. This 404 must not be recorded under the key, or the later
	// draws would get it back for good.
	const FReply Unknown = Draw("f-late", Key);
	EXPECT_EQ(Unknown.Status, 404) << Unknown.Body;
	EXPECT_EQ(Unknown.Reason(), "no_such_encounter");
	Backend.Zone(
	    "POST", "ecosystem", "/ecosystem/encounters",
	    FJson{{"id", "f-late"}, {"region", "dezazar"}, {"creature", "nordvandraren"}, {"creature_level", 3}});
	// The fight is open now, so the same key gets a new ruling: 409 in place of 404. This refusal
	// is not kept either, since an open fight can still end in a kill.
	const FReply Open = Draw("f-late", Key);
	EXPECT_EQ(Open.Status, 409) << Open.Body;
	EXPECT_EQ(Open.Reason(), "encounter_was_not_a_kill");
	EXPECT_EQ(Open.Header("Idempotency-Replayed"), "") << "ruled afresh, not replayed";
	// The helper also sends the opening for an id that is already open. What counts here is its
	// second request, which resolves the fight as killed.
	KillAFight(Backend, "f-late", "nordvandraren");
	// The third use of the key is the first to succeed, and it counts as a fresh write, so it has
	// no replay mark. From here on the key is bound to this roll.
	const FReply Drawn = Draw("f-late", Key);
	ASSERT_EQ(Drawn.Status, 201) << Drawn.Body;
	EXPECT_EQ(Drawn.Header("Idempotency-Replayed"), "");
	const FReply Again = Draw("f-late", Key);
	EXPECT_EQ(Again.Status, 201);
	EXPECT_EQ(Again.Header("Idempotency-Replayed"), "true");
	EXPECT_EQ(Again.Json, Drawn.Json) << "the one roll, drawn once";

	// A fight resolved otherwise stays refused: that refusal is kept.
	Backend.Zone(
	    "POST", "ecosystem", "/ecosystem/encounters",
	    FJson{{"id", "f-gone"}, {"region", "dezazar"}, {"creature", "nordvandraren"}, {"creature_level", 3}});
	// This fight ends without a kill, with no heads and no participants. Being resolved, it has an
	// outcome that a later draw cannot wait out.
	Backend.Zone("POST", "ecosystem", "/ecosystem/encounters/f-gone/resolution",
	             FJson{{"resolution", "disengaged"},
	                   {"heads", 0},
	                   {"scorch", 0.0},
	                   {"ability_id", nullptr},
	                   {"participants", FJson::array()}});
	// A key of its own is needed, because the first one already holds the roll on the other fight.
	const std::string Other = NewKey();
	const FReply Disengaged = Draw("f-gone", Other);
	EXPECT_EQ(Disengaged.Status, 409) << Disengaged.Body;
	// The refusal names how the fight ended, which sets it apart from the 409 of a fight that is
	// still open.
	EXPECT_EQ(Disengaged.Json.at("detail").value("resolution", ""), "disengaged");
	// The same status comes back, now marked as a replay. A final refusal is thus recorded under
	// its key just as a success is, while the two passing ones above were ruled again.
	const FReply Kept = Draw("f-gone", Other);
	EXPECT_EQ(Kept.Status, 409);
	EXPECT_EQ(Kept.Header("Idempotency-Replayed"), "true");
	EXPECT_EQ(Backend.Stop(), 0);
}
} // namespace VandrelBackendTests
