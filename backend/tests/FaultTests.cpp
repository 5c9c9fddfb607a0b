// The test mode's faults on a named route: a delay, no answer (held or reset),
// an answer cut short, and a failure with its status and Retry-After; and that
// the test routes exist only in test mode.

#include "BackendProcess.h"

#include <gtest/gtest.h>

namespace VandrelBackendTests
{
namespace
{
const FJson Reed{{"item_id", "mat_reed_fibre"}, {"node", "dezazar_reed_bed_1"}};

long long Mutations(const FBackendProcess& Backend)
{
	return Backend.Get("/test/records").Json.value("mutations", -1LL);
}

FReply Gather(const FBackendProcess& Backend, std::chrono::milliseconds Timeout = std::chrono::seconds(30))
{
	return Backend.Call(
	    "POST", "/api/character/characters/" + Ysolde + "/gather", Reed.dump(),
	    {{"Authorization", "Bearer " + Backend.ServiceToken("character")}, {"Idempotency-Key", NewKey()}},
	    Timeout);
}
} // namespace

TEST(Faults, ANamedRouteIsDelayedSilencedCutOrFailedAsSet)
{
	FScratch Scratch;
	FBackendProcess Backend(Scratch.Path());
	ASSERT_TRUE(Backend.Start()) << Backend.Output();

	// A delay longer than the client waits reads as no answer; the next request is on time.
	Backend.SetFault(FJson{{"route", "content.version"}, {"action", "delay"}, {"ms", 5000}});
	EXPECT_FALSE(Backend.Call("GET", "/api/content/content/version", "", {}, std::chrono::milliseconds(200))
	                 .bAnswered);
	EXPECT_EQ(Backend.Get("/api/content/content/version").Status, 200);
	Backend.SetFault(FJson{{"route", "content.version"}, {"action", "delay"}, {"ms", 0}});
	EXPECT_EQ(Backend.Get("/api/content/content/version").Status, 200) << "no delay is no wait";

	struct FCase
	{
		FJson Fault;
		bool bAnswered;
		int Status;
		long long Changes;
	};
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
		FJson Fault = Case.Fault;
		Fault["route"] = "character.gather";
		Backend.SetFault(Fault);
		const long long Before = Mutations(Backend);
		const FReply Reply = Gather(Backend, std::chrono::milliseconds(500));
		EXPECT_EQ(Reply.bAnswered, Case.bAnswered) << Reply.Status << " " << Reply.Body;
		EXPECT_EQ(Reply.Status, Case.Status);
		EXPECT_EQ(Mutations(Backend) - Before, Case.Changes);
		EXPECT_EQ(Gather(Backend).Status, 201) << "a fault serves one request unless told otherwise";
	}

	Backend.SetFault(
	    FJson{{"route", "character.gather"}, {"action", "fail"}, {"retry_after", 7}, {"times", 2}});
	for (int Attempt = 0; Attempt < 2; ++Attempt)
	{
		const FReply Failed = Gather(Backend);
		EXPECT_EQ(Failed.Status, 503);
		EXPECT_EQ(Failed.Header("Retry-After"), "7");
		EXPECT_TRUE(Failed.Json["detail"].is_string());
	}
	EXPECT_EQ(Gather(Backend).Status, 201);

	Backend.SetFault(FJson{{"route", "character.gather"}, {"action", "fail"}, {"times", 0}});
	EXPECT_EQ(Backend.Get("/test/faults").Json["faults"].size(), 1u);
	EXPECT_EQ(Gather(Backend).Status, 503);
	EXPECT_EQ(Gather(Backend).Status, 503) << "times 0 lasts until cleared";
	EXPECT_EQ(Backend.Call("DELETE", "/test/faults").Status, 204);
	EXPECT_EQ(Gather(Backend).Status, 201);

	EXPECT_EQ(Backend.Post("/test/faults", FJson{{"route", "character.nothing"}, {"action", "drop"}}).Status,
	          422);
	EXPECT_EQ(
	    Backend.Post("/test/faults", FJson{{"route", "character.gather"}, {"action", "explode"}}).Status,
	    422);
	EXPECT_EQ(Backend.Stop(), 0);
}

TEST(Faults, AHeldRequestDoesNotKeepTheProgramFromStopping)
{
	FScratch Scratch;
	FBackendProcess Backend(Scratch.Path());
	ASSERT_TRUE(Backend.Start()) << Backend.Output();
	Backend.SetFault(FJson{{"route", "content.version"}, {"action", "hang"}});
	EXPECT_FALSE(Backend.Call("GET", "/api/content/content/version", "", {}, std::chrono::milliseconds(300))
	                 .bAnswered);
	EXPECT_EQ(Backend.Stop(), 0);
}

TEST(Faults, ASwitchSetsAFaultFromTheStart)
{
	FScratch Scratch;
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
	EXPECT_EQ(Backend.Get("/api/content/content/version").Status, 200);
	EXPECT_EQ(Backend.Stop(), 0);
}
} // namespace VandrelBackendTests
