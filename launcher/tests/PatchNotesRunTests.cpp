// The patch notes in whole runs of the real launcher.
#include "FakeBucket.h"
#include "LauncherInstall.h"
#include "TestSupport.h"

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

} // namespace
} // namespace vdl
