// The patch notes in whole runs of the real launcher.
#include "FakeBucket.h"
#include "LauncherInstall.h"
#include "ReleaseFixture.h"
#include "TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace vdl
{
namespace
{

// A website that never answers holds up nothing: the run starts the game, and
// at its end the fetch has either given up on its own time-out or is let go.
TEST(PatchNotesRun, AStalledWebsiteIsLetGoAtTheEnd)
{
	test::FakeBucket site;
	test::Script stalled{200, {}, "{\"schema\":1,\"patches\":[]}"};
	stalled.delayMs = 60000;
	site.Set("/patch-notes.json", stalled);
	test::LauncherInstall install(site.Url(""));
	test::WriteBytes(install.Content("pak_a.pak"), "content");
	install.RecordContent({"pak_a.pak"});

	const test::ProcessResult r = install.Run({"-console"});
	EXPECT_EQ(r.exitCode, 0) << r.output;
	EXPECT_TRUE(install.GameStarted());
	const std::string log = install.Log();
	EXPECT_NE(log.find("Starting with the version already installed\r\n"), std::string::npos) << log;
	const bool letGo =
	    log.find("  patch notes: the document had not answered; let go\r\n") != std::string::npos;
	const bool gaveUp = log.find("  patch notes: not read -- ") != std::string::npos;
	EXPECT_NE(letGo, gaveUp) << log;
	EXPECT_EQ(log.find("patch notes: read the document"), std::string::npos) << log;
}

// The first run of a new release greets the player with that release's
// highlights and offers its page, both from the notes read meanwhile.
TEST(PatchNotesRun, TheNoticeOfANewReleaseCarriesItsHighlightsAndPage)
{
	test::FakeBucket site;
	test::Release release;
	release.chunks = {{"pak_a.pak", "content a"}};
	release.Publish(site);
	site.Set("/patch-notes.json",
	         {200,
	          {},
	          "{\"schema\":1,\"patches\":[{\"version\":\"0.1.24\",\"highlights\":[{\"title\":\"Old\"}]},"
	          "{\"version\":\"0.1.25\",\"highlights\":[{\"title\":\"Harbour quests\"},{\"title\":"
	          "\" padded \"},{\"title\":\"Wolves hunt in packs\"}]}]}"});
	test::LauncherInstall install(site.Url(""));
	test::WriteBytes(install.Content("pak_a.pak"), "content a");
	std::filesystem::create_directories(install.Data(""));
	test::WriteBytes(install.Data("last-release"), "0.1.24  \r\n");

	// Without -console the notice is held, so the notes have time to arrive.
	const test::ProcessResult r = install.Run({});
	EXPECT_EQ(r.exitCode, 0) << r.output;
	const std::string log = install.Log();
	EXPECT_NE(log.find("  Updated to Patch 0.1.25\r\n"), std::string::npos) << log;
	EXPECT_NE(log.find("      New in this patch: Harbour quests  \xc2\xb7  Wolves hunt in packs\r\n"),
	          std::string::npos)
	    << log;
	EXPECT_NE(log.find("      patch notes: offering " + site.Url("/patch-notes/0.1.25") + "\r\n"),
	          std::string::npos)
	    << log;
	EXPECT_NE(r.output.find("    Patch notes: " + site.Url("/patch-notes/0.1.25") + "\n"), std::string::npos)
	    << r.output;
	EXPECT_EQ(test::ReadBytes(install.Data("last-release")), "0.1.25\r\n");
}

} // namespace
} // namespace vdl
