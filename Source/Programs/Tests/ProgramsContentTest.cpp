// The zone server as a whole process with its content client pointed at a
// content-service fake on loopback by its configuration: it polls on its own,
// takes the bundle the first answer leads to, and keeps polling.

#include "LoopbackServiceFake.h"
#include "ProgramTestSupport.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <string>
#include <vector>

namespace
{
using namespace VandrelProgramTests;

TEST(ProgramsContent, TheZoneServerPollsItsConfiguredContentServiceAndTakesTheBundle)
{
	const std::string Bundle =
	    ReadFile(fs::path(VANDREL_PROJECT_DIR) / "Source/VandrelNet/Tests/Fixtures/content_bundle_v89.json");
	ASSERT_FALSE(Bundle.empty());
	FLoopbackServiceFake Fake;
	FLoopbackService& Content = Fake.AddService("content");
	ASSERT_GT(Content.GetPort(), 0) << Fake.GetError();
	// The first answer holds no news but no bundle is held yet; the later ones are current.
	Content.On("GET", "/content/version")
	    .Answer(FFakeAnswer::Json(200, R"({"version":0,"ecosystem_tick":0})"))
	    .Answer(FFakeAnswer::Json(200, R"({"version":89,"ecosystem_tick":0})"));
	Content.On("GET", "/content/bundle").Answer(FFakeAnswer::Json(200, Bundle));

	const fs::path Project = MakeProject("content");
	std::ofstream(Project / "Config" / "DefaultGame.ini", std::ios::app)
	    << "\n[/Script/VandrelNet.VandrelContentClient]\n"
	       "BaseUrl=\""
	    << Content.GetBaseUrl()
	    << "\"\n"
	       "RefreshSeconds=0.2\n";
	FProgram Server("VandrelServer", VANDREL_SERVER_EXE, Project,
	                {"Arena?zone=arena", "-unattended", "-Port=0"});
	ASSERT_TRUE(Server.Started());
	const std::string Summary = "LogVandrelNet: content version 89: 6 items, 3 creatures, 1 spawn tables, 2 "
	                            "recipes, 3 balance numbers, 5 rarities, 4 item slots, 3 people, 2 quests, 3 "
	                            "abilities, 2 vendors";
	ASSERT_TRUE(Server.WaitForLog(Summary)) << Server.Log() << Server.Output();
	// It goes on polling: a third request, the version again, comes on its own.
	ASSERT_TRUE(Fake.WaitForRequests(3, Deadline));
	Server.Signal(SIGTERM);
	ASSERT_EQ(Server.WaitForExit(), 0) << Server.Log();

	const std::string Log = Server.Log();
	const std::vector<std::string> InOrder = {
	    "LogVandrelNet: content-service at " + Content.GetBaseUrl(),
	    "LogVandrelNet: content version 0 -> 0, ecosystem tick 0 -> 0, fetching",
	    "LogVandrelNet: content service is now reachable (" + Content.GetBaseUrl() + ")",
	    Summary,
	};
	size_t Previous = 0;
	for (const std::string& Line : InOrder)
	{
		const size_t At = Log.find(Line);
		ASSERT_NE(At, std::string::npos) << Line << "\n" << Log;
		EXPECT_GE(At, Previous) << Line << " is out of order\n" << Log;
		Previous = At;
	}
	EXPECT_EQ(CountOf(Log, "content version 0 -> "), 1u);
	EXPECT_EQ(CountOf(Log, "content service is now"), 1u) << Log;
	const std::vector<FFakeRequest> Requests = Content.GetRequests();
	ASSERT_GE(Requests.size(), 3u);
	EXPECT_EQ(Requests[0].Path, "/content/version");
	EXPECT_EQ(Requests[1].Path, "/content/bundle");
	EXPECT_EQ(Requests[2].Path, "/content/version");
	for (size_t Index = 2; Index < Requests.size(); ++Index)
	{
		EXPECT_NE(Requests[Index].Path, "/content/bundle") << "the held version is current";
	}
	if (!HasFailure())
	{
		fs::remove_all(Project);
	}
}
} // namespace
