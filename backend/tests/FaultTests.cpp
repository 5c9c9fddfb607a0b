// The test mode's faults on a named route: a delay, no answer (held or reset),
// an answer cut short, and a failure with its status and Retry-After; and that
// the test routes exist only in test mode.

#include "BackendProcess.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace VandrelBackendTests
{
namespace
{
// Gather sends this one body for all calls, so a key sent a second time carries the same request
// and can be answered as a replay. A different body under that key would be refused as a reused
// key.
const FJson Reed{{"item_id", "mat_reed_fibre"}, {"node", "dezazar_reed_bed_1"}};

// Reads the count through a test route rather than the gather route, so a fault waiting on
// character.gather is not used up by the reading. A reply without the field gives -1. Callers
// compare two readings, so the rows a fresh program starts with do not matter.
long long Mutations(const FBackendProcess& Backend)
{
	return Backend.Get("/test/records").Json.value("mutations", -1LL);
}

// The default key is drawn anew on each call, so two plain calls are two separate writes. Pass the
// same Key twice to send one write again.
FReply Gather(const FBackendProcess& Backend, std::chrono::milliseconds Timeout = std::chrono::seconds(30),
              const std::string& Key = NewKey())
{
	return Backend.Call(
	    "POST", "/api/character/characters/" + Ysolde + "/gather", Reed.dump(),
	    {{"Authorization", "Bearer " + Backend.ServiceToken("character")}, {"Idempotency-Key", Key}},
	    Timeout);
}

// Gathers under Keys as a zone sends them under chaos: a request without an
// answer is sent once more under its key. What each came to, in order: the
// status, or 0 for no answer twice.
std::vector<int> GatherUnderChaos(const FBackendProcess& Backend, const std::vector<std::string>& Keys)
{
	std::vector<int> Seen;
	for (const std::string& Key : Keys)
	{
		FReply Reply = Gather(Backend, std::chrono::milliseconds(400), Key);
		// Only silence is retried. A failure that arrives, such as a 503, counts as an answer and
		// is recorded as it stands.
		if (!Reply.bAnswered)
		{
			// The key must be the same as before. The first try may have been applied with its
			// answer lost, and a new key would then gather a second time.
			Reply = Gather(Backend, std::chrono::milliseconds(400), Key);
		}
		Seen.push_back(Reply.bAnswered ? Reply.Status : 0);
	}
	return Seen;
}
} // namespace

TEST(Faults, ANamedRouteIsDelayedSilencedCutOrFailedAsSet)
{
	FScratch Scratch;
	FBackendProcess Backend(Scratch.Path());
	ASSERT_TRUE(Backend.Start()) << Backend.Output();

	// A delay longer than the client waits reads as no answer; the next request is on time.
	Backend.SetFault(FJson{{"route", "content.version"}, {"action", "delay"}, {"ms", 5000}});
	// The client gives up after 200 ms of a 5000 ms delay, so the check takes the client's wait
	// and not the server's.
	EXPECT_FALSE(Backend.Call("GET", "/api/content/content/version", "", {}, std::chrono::milliseconds(200))
	                 .bAnswered);
	EXPECT_EQ(Backend.Get("/api/content/content/version").Status, 200);
	Backend.SetFault(FJson{{"route", "content.version"}, {"action", "delay"}, {"ms", 0}});
	EXPECT_EQ(Backend.Get("/api/content/content/version").Status, 200) << "no delay is no wait";

	// One fault and what a single gather under it comes to. An unanswered request has Status 0,
	// and Changes is how many mutations the gather added.
	struct FCase
	{
		FJson Fault;
		bool bAnswered;
		int Status;
		long long Changes;
	};
	// With apply true the write is carried out and only its answer is lost: drop and cut then show
	// no answer and yet one mutation. With apply false the same silence leaves none. A fail
	// without a status answers 503 and changes nothing.
	const FCase Cases[] = {
	    {FJson{{"action", "drop"}, {"apply", false}}, false, 0, 0},
	    {FJson{{"action", "drop"}, {"apply", true}}, false, 0, 1},
	    {FJson{{"action", "cut"}, {"apply", true}}, false, 0, 1},
	    {FJson{{"action", "cut"}, {"apply", false}}, false, 0, 0},
	    {FJson{{"action", "hang"}, {"seconds", 30}, {"apply", false}}, false, 0, 0},
	    {FJson{{"action", "fail"}}, true, 503, 0},
	    {FJson{{"action", "fail"}, {"status", 500}}, true, 500, 0},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Fault.dump());
		// The rows leave out the route because they share it, so it is added to a copy; the table
		// itself is const.
		FJson Fault = Case.Fault;
		Fault["route"] = "character.gather";
		Backend.SetFault(Fault);
		const long long Before = Mutations(Backend);
		// 500 ms is enough for an answer that is coming and ends the wait on the hang row long
		// before its 30 seconds.
		const FReply Reply = Gather(Backend, std::chrono::milliseconds(500));
		EXPECT_EQ(Reply.bAnswered, Case.bAnswered) << Reply.Status << " " << Reply.Body;
		EXPECT_EQ(Reply.Status, Case.Status);
		// This has to be read before the next gather, which adds a mutation of its own.
		EXPECT_EQ(Mutations(Backend) - Before, Case.Changes);
		// A fresh key is used here, so the 201 comes from a new write and shows that the fault is
		// spent.
		EXPECT_EQ(Gather(Backend).Status, 201) << "a fault serves one request unless told otherwise";
	}

	// With times 2 the fault serves exactly two gathers: both attempts in the loop get 503, and
	// the third request gets 201.
	Backend.SetFault(
	    FJson{{"route", "character.gather"}, {"action", "fail"}, {"retry_after", 7}, {"times", 2}});
	for (int Attempt = 0; Attempt < 2; ++Attempt)
	{
		const FReply Failed = Gather(Backend);
		EXPECT_EQ(Failed.Status, 503);
		EXPECT_EQ(Failed.Header("Retry-After"), "7");
		// A plain fail carries its detail as text, while a fail given a reason carries an object,
		// as the first case below expects.
		EXPECT_TRUE(Failed.Json["detail"].is_string());
	}
	EXPECT_EQ(Gather(Backend).Status, 201);

	// A fail with a word answers the contract's refusal shape with it, one with
	// a body answers that body; neither carries anything out.
	struct FAnswerCase
	{
		FJson Fault;
		int Status;
		FJson Answer;
	};
	// The second row answers 200 with a made-up body. The mutation count checked below stays the
	// same all the same, so a success status from a fault is no sign of a write.
	const FAnswerCase Answers[] = {
	    {FJson{{"status", 409}, {"reason", "node_cursed"}}, 409,
	     FJson{{"detail", FJson{{"reason", "node_cursed"}}}}},
	    {FJson{{"status", 200}, {"body", FJson{{"stats_version", 1}}}}, 200, FJson{{"stats_version", 1}}},
	};
	for (const FAnswerCase& Case : Answers)
	{
		SCOPED_TRACE(Case.Fault.dump());
		FJson Fault = Case.Fault;
		Fault["route"] = "character.gather";
		Fault["action"] = "fail";
		Backend.SetFault(Fault);
		const long long Before = Mutations(Backend);
		const FReply Answered = Gather(Backend);
		EXPECT_EQ(Answered.Status, Case.Status);
		EXPECT_EQ(Answered.Json, Case.Answer) << Answered.Body;
		EXPECT_EQ(Mutations(Backend), Before);
		EXPECT_EQ(Gather(Backend).Status, 201);
	}

	Backend.SetFault(FJson{{"route", "character.gather"}, {"action", "fail"}, {"times", 0}});
	// A size of one also shows that the spent faults set earlier in this test are no longer
	// listed.
	EXPECT_EQ(Backend.Get("/test/faults").Json["faults"].size(), 1u);
	EXPECT_EQ(Gather(Backend).Status, 503);
	EXPECT_EQ(Gather(Backend).Status, 503) << "times 0 lasts until cleared";
	EXPECT_EQ(Backend.Call("DELETE", "/test/faults").Status, 204);
	EXPECT_EQ(Gather(Backend).Status, 201);

	// A fault is checked when it is set, and each of these is refused with 422: an unknown route,
	// an unknown action, a reason that is not a single word in the contract's form, and a body
	// that is plain text instead of an object.
	EXPECT_EQ(Backend.Post("/test/faults", FJson{{"route", "character.nothing"}, {"action", "drop"}}).Status,
	          422);
	EXPECT_EQ(
	    Backend.Post("/test/faults", FJson{{"route", "character.gather"}, {"action", "explode"}}).Status,
	    422);
	EXPECT_EQ(Backend
	              .Post("/test/faults",
	                    FJson{{"route", "character.gather"}, {"action", "fail"}, {"reason", "Not A Word"}})
	              .Status,
	          422);
	EXPECT_EQ(
	    Backend
	        .Post("/test/faults", FJson{{"route", "character.gather"}, {"action", "fail"}, {"body", "text"}})
	        .Status,
	    422);
	EXPECT_EQ(Backend.Stop(), 0);
}

TEST(Faults, AHeldRequestDoesNotKeepTheProgramFromStopping)
{
	FScratch Scratch;
	FBackendProcess Backend(Scratch.Path());
	ASSERT_TRUE(Backend.Start()) << Backend.Output();
	// No seconds are given, so the hang has no end set by the test. The client leaves after 300
	// ms, and Stop must still bring the program to exit code 0.
	Backend.SetFault(FJson{{"route", "content.version"}, {"action", "hang"}});
	EXPECT_FALSE(Backend.Call("GET", "/api/content/content/version", "", {}, std::chrono::milliseconds(300))
	                 .bAnswered);
	EXPECT_EQ(Backend.Stop(), 0);
}

TEST(Faults, ASwitchSetsAFaultFromTheStart)
{
	FScratch Scratch;
	// The switch names the route and the action, then the settings separated by commas. times=0
	// keeps the fault in place, which is why all three attempts below get 502.
	FBackendProcess Backend(Scratch.Path(),
	                        {"--fault", "content.version=fail,status=502,retry_after=3,times=0"});
	ASSERT_TRUE(Backend.Start()) << Backend.Output();
	for (int Attempt = 0; Attempt < 3; ++Attempt)
	{
		const FReply Failed = Backend.Get("/api/content/content/version");
		EXPECT_EQ(Failed.Status, 502);
		EXPECT_EQ(Failed.Header("Retry-After"), "3");
	}
	EXPECT_EQ(Backend.Get("/api/content/content/bundle").Status, 200) << "only the named route";
	EXPECT_EQ(Backend.Stop(), 0);
}

TEST(Faults, ChaosFromASeedMeetsTheSameFaultsAndNoKeyedWriteLandsTwice)
{
	// The keys are drawn once, outside the loop, so both runs send the same thirty requests in the
	// same order and their results can be compared one by one.
	std::vector<std::string> Keys;
	for (int Index = 0; Index < 30; ++Index)
	{
		Keys.push_back(NewKey());
	}
	std::vector<int> Runs[2];
	for (std::vector<int>& Run : Runs)
	{
		// Each run needs its own directory and program. On the first run's records the second
		// would only meet replays, and its mutation count would not move.
		FScratch Scratch;
		FBackendProcess Backend(Scratch.Path(), {"--chaos", "11,rate=0.5,hang=0.6"});
		ASSERT_TRUE(Backend.Start()) << Backend.Output();
		EXPECT_NE(Backend.Output().find(", test mode, chaos seed 11 rate 0.5"), std::string::npos)
		    << Backend.Output();
		const long long Before = Mutations(Backend);
		Run = GatherUnderChaos(Backend, Keys);
		const FReply Chaos = Backend.Get("/test/chaos");
		// The fallback is the value that fails the check, here and for the DELETE below, so a
		// reply without the field cannot pass.
		EXPECT_TRUE(Chaos.Json.value("on", false));
		EXPECT_GT(Chaos.Json.value("served", 0LL), 0) << "test routes meet no chaos, the gathers did";
		EXPECT_EQ(Backend.Call("DELETE", "/test/chaos").Json.value("on", true), false);
		// Every key asked again once the faults stop: each write landed once,
		// by the first answer or by this one.
		for (const std::string& Key : Keys)
		{
			const FReply Again = Gather(Backend, std::chrono::seconds(30), Key);
			EXPECT_EQ(Again.Status, 201) << Again.Body;
		}
		// Thirty keys must make thirty mutations. A gather applied in the chaos is replayed by the
		// last round, and one that was not is applied there, so each key adds one either way.
		EXPECT_EQ(Mutations(Backend) - Before, static_cast<long long>(Keys.size()));
		EXPECT_EQ(Backend.Stop(), 0);
	}
	EXPECT_EQ(Runs[0], Runs[1]) << "the same seed, the same faults";
	// Equal runs would prove little if chaos had done nothing, so at least one of the thirty must
	// have ended in something other than 201.
	EXPECT_NE(std::count(Runs[0].begin(), Runs[0].end(), 201), static_cast<long>(Keys.size()))
	    << "some requests met a fault";

	FScratch Scratch;
	FBackendProcess Backend(Scratch.Path());
	ASSERT_TRUE(Backend.Start()) << Backend.Output();
	EXPECT_EQ(Backend.Post("/test/chaos", FJson{{"rate", 0.5}}).Status, 422) << "a seed is needed";
	EXPECT_EQ(Backend.Post("/test/chaos", FJson{{"seed", 3}, {"rate", 2}}).Status, 422);
	// A rate of 1 is the top of the range and is accepted, where 2 was refused. It also makes the
	// next check strict, since the test route answers 200 even at that rate.
	EXPECT_EQ(Backend.Post("/test/chaos", FJson{{"seed", 3}, {"rate", 1}}).Status, 200);
	EXPECT_EQ(Backend.Get("/test/chaos").Status, 200) << "test routes are never faulted";
	EXPECT_EQ(Backend.Stop(), 0);

	FScratch Plain;
	// The last argument turns test mode off. Given --chaos as well, the program must refuse to
	// start and say why in its output.
	FBackendProcess Outside(Plain.Path(), {"--chaos", "3"}, false);
	EXPECT_FALSE(Outside.Start());
	EXPECT_NE(Outside.Output().find("--chaos belongs to the test mode"), std::string::npos)
	    << Outside.Output();
}

TEST(Faults, TheTestRoutesExistOnlyInTestMode)
{
	FScratch Scratch;
	FBackendProcess Backend(Scratch.Path(), {}, false);
	ASSERT_TRUE(Backend.Start()) << Backend.Output();
	EXPECT_EQ(Backend.Get("/test/clock").Status, 404);
	EXPECT_EQ(Backend.Post("/test/clock", FJson{{"advance_seconds", 60}}).Status, 404);
	EXPECT_EQ(Backend.Post("/test/faults", FJson{{"route", "content.version"}, {"action", "fail"}}).Status,
	          404);
	EXPECT_EQ(Backend.Get("/test/records").Status, 404);
	// An ordinary route still answers, so the 404s above come from absent routes and not from a
	// server that answers nothing.
	EXPECT_EQ(Backend.Get("/api/content/content/version").Status, 200);
	EXPECT_EQ(Backend.Stop(), 0);
}
} // namespace VandrelBackendTests
