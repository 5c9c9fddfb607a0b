// The installer route end to end: the real launcher (its test build) in a
// scratch install, a release bucket faked over TLS on loopback, and the stub
// program standing in for the installer and the game.
#include "FakeBucket.h"
#include "LauncherInstall.h"
#include "TestSupport.h"
#include "WaitUntil.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <thread>

namespace vdl
{
namespace
{

namespace fs = std::filesystem;

const std::string kPointerPath = "/client/channels/stable.json";
const std::string kReportPath = "/api/telemetry/launcher/reports";

// SetUp publishes the installer and accepts reports but sets no pointer, so a test calls Point
// before it runs the launcher.
class InstallerRouteTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// The bucket serves the real bytes of the stub program, so what the launcher downloads can
		// be executed, and the digest is taken from those same bytes.
		installer_ = test::ReadBytes(VANDREL_LAUNCHER_STUB_EXE);
		digest_ = test::HexSha256(installer_);
		bucket_.Set("/client/installers/setup-0.1.26", {200, {}, installer_});
		bucket_.Set(kReportPath, {204, {}, ""});
		// With content already in place, a run that skips its update still has a game to start.
		test::WriteBytes(install_.Content("pak_a.pak"), "content");
	}

	// Sets the pointer that the next run reads, replacing the one before. The values go in
	// unescaped, and an empty sha256 describes an installer offered without a digest.
	void Point(const std::string& release, const std::string& installer, const std::string& sha256)
	{
		bucket_.Set(kPointerPath, {200,
		                           {},
		                           "{\"pointer_schema\":1,\"version\":\"2026.03.1\",\"manifest\":\"m.json\","
		                           "\"release\":\"" +
		                               release + "\",\"installer\":\"" + installer +
		                               "\",\"installer_sha256\":\"" + sha256 + "\"}"});
	}

	// Compares the whole path and counts across all runs against this bucket, not just the latest.
	size_t Requests(const std::string& path) const
	{
		size_t n = 0;
		for (const test::RecordedRequest& r : bucket_.Requests())
		{
			n += r.path == path ? 1 : 0;
		}
		return n;
	}

	// The two spaces and the line end tie the match to the rest of a whole log line, while
	// whatever precedes the spaces is left open. Deeper indentation belongs in the argument, which
	// is why some callers pass leading blanks.
	bool Logged(const std::string& line) const
	{
		return install_.Log().find("  " + line + "\r\n") != std::string::npos;
	}

	test::FakeBucket bucket_{test::FakeBucket::Scheme::Https};
	// Must stay below bucket_, whose address its initializer uses.
	test::LauncherInstall install_{bucket_.Url("")};
	std::string installer_;
	std::string digest_;
};

// Follows one update along its chain: the first launcher downloads the installer and hands off to
// a copy of itself, the copy runs the installer, and the launcher is started again with the
// result. The stub only plays the installer and updates nothing, so the restarted launcher finds
// the same newer release, skips it and starts the game.
TEST_F(InstallerRouteTest, TheInstallerRunsInACopyAndTheLauncherStartsAgain)
{
	Point("0.1.26", bucket_.Url("/client/installers/setup-0.1.26"), digest_);
	// The stub waits for this file to appear, which keeps the installer running for as long as the
	// second launcher needs.
	const std::string gate = install_.Temp() + "/../installer-gate";
	install_.SetExtraEnvironment({"VANDREL_STUB_WAIT_FOR=" + gate});

	test::ProcessResult first;
	// Run returns only when the launcher has ended, so it needs a thread of its own; first may be
	// read only after the join.
	std::thread l1([&] { first = install_.Run({"-console"}); });
	// The switch in the stub's record proves that the installer is running and not merely
	// downloaded. A failed wait is kept in a variable because the thread must be joined before the
	// test may return.
	const bool installing = test::WaitUntil(
	    [&] { return test::ReadBytes(install_.StubRecord()).find("/VERYSILENT") != std::string::npos; });
	// A launcher started while the installer runs steps aside.
	const test::ProcessResult meanwhile = installing ? install_.Run({"-console"}) : test::ProcessResult{};
	// Opening the gate and joining come before the first ASSERT: a fatal assertion returns from
	// the test, and destroying a thread that is still joinable ends the whole process.
	test::WriteBytes(gate, "");
	l1.join();
	ASSERT_TRUE(installing) << install_.Log();
	EXPECT_EQ(meanwhile.exitCode, 0) << meanwhile.output;
	EXPECT_NE(meanwhile.output.find("Vandrel is being updated in another window."), std::string::npos)
	    << meanwhile.output;
	EXPECT_EQ(first.exitCode, 0) << first.output;

	ASSERT_TRUE(install_.GameStarted());
	// The game may be up before the launcher has written its last line. The search for the exit
	// starts at the "started again" line; while that is absent, the inner find gives npos and the
	// outer one finds nothing, so an earlier exit cannot satisfy the wait.
	ASSERT_TRUE(test::WaitUntil(
	    [&]
	    {
		    return install_.Log().find("exit 0\r\n",
		                               install_.Log().find("started again after an installer")) !=
		           std::string::npos;
	    }))
	    << install_.Log();
	const std::string log = install_.Log();
	const std::string copy = install_.Temp() + "/VandrelLauncher-update";
	const std::string setup = install_.Temp() + "/Vandrel-Setup-0.1.26";
	EXPECT_TRUE(Logged("The channel is on a newer release. Installing it.")) << log;
	// The process id and the handle differ from run to run, so they are matched as digits. The
	// trailing -console shows that the option of the first run is passed on.
	EXPECT_TRUE(std::regex_search(log, std::regex("handing off to " + copy + " -apply-update \"" + setup +
	                                              "\" " + digest_ + " 0\\.1\\.26 \"" + install_.Root() +
	                                              "\" -parent=\\d+ -name-handle=\\d+ -console\r\n")))
	    << log;
	EXPECT_TRUE(Logged("     the copy in %TEMP% that runs an installer"));
	EXPECT_TRUE(
	    std::regex_search(log, std::regex("    holding the update-in-progress name; closed the handle \\d+ "
	                                      "inherited with it\r\n")));
	EXPECT_TRUE(Logged("The update is installed."));
	EXPECT_TRUE(
	    Logged("     an update is being installed by another copy of this launcher; starting nothing"));
	EXPECT_TRUE(Logged("     started again after an installer, whose result was 0"));
	EXPECT_TRUE(Logged("Update skipped: the installer did not bring this install up to date."));
	EXPECT_FALSE(test::Exists(setup));
	// The restarted launcher reads the same pointer, yet the installer is fetched once for the
	// whole chain.
	EXPECT_EQ(Requests("/client/installers/setup-0.1.26"), 1u);

	// Only the launcher that came back reports, with the installer's result.
	ASSERT_TRUE(test::WaitUntil([&] { return Requests(kReportPath) == 1; }));
	// The report has to carry both facts: the installer ended with 0, and the install was still
	// not brought up to date.
	for (const test::RecordedRequest& r : bucket_.Requests())
	{
		if (r.path == kReportPath)
		{
			EXPECT_NE(r.body.find("\"result\":\"skipped\",\"reason\":\"installer_did_not_update\""),
			          std::string::npos)
			    << r.body;
			EXPECT_NE(r.body.find("\"installer\":\"0\""), std::string::npos) << r.body;
		}
	}
}

TEST_F(InstallerRouteTest, RefusalsStartTheInstalledGameWithoutADownload)
{
	struct Case
	{
		std::string release;
		std::string installer;
		std::string sha256;
		// Only labels failure messages; each run is judged by the common headline, the exit code
		// and the game starting.
		std::string reason;
	};
	const std::string https = bucket_.Url("/client/installers/setup-0.1.26");
	const Case cases[] = {
	    {"0.1.26", https, "", "installer_not_offered"},
	    {"0.1.26", "http" + https.substr(5), digest_, "installer_insecure"},
	    {"../../0.1.26", https, digest_, "installer_release_name"},
	};
	for (const Case& c : cases)
	{
		Point(c.release, c.installer, c.sha256);
		const test::ProcessResult r = install_.Run({"-console"});
		EXPECT_EQ(r.exitCode, 0) << c.reason << r.output;
		EXPECT_NE(r.output.find("Update skipped: this install and the update service differ."),
		          std::string::npos)
		    << c.reason << r.output;
		EXPECT_TRUE(install_.GameStarted()) << c.reason;
	}
	EXPECT_EQ(Requests("/client/installers/setup-0.1.26"), 0u);
	// Nothing was written outside the install, the data and the temporary folder.
	for (const auto& e : fs::directory_iterator(fs::path(install_.Root()).parent_path()))
	{
		// This matters most for the "../../0.1.26" row, which as part of a file name could climb
		// out of the temporary folder.
		const std::string name = e.path().filename().string();
		EXPECT_TRUE(name == "root" || name == "data" || name == "tmp" || name == "stub-record") << name;
	}
	EXPECT_TRUE(fs::is_empty(install_.Temp()));
}

// An installer whose answer runs on, or announces more than an installer may
// be, is cut at the bound: the run starts the installed game, says why, and
// leaves nothing in the temporary folder.
TEST_F(InstallerRouteTest, AnInstallerDownloadIsCutAtItsBound)
{
	// The two rows reach the bound in different ways: the first by bytes received, the second by
	// the announced length alone, since 5 * 2^30 = 5368709120 is over 4294967296.
	const struct
	{
		const char* name;
		test::Script script;
		std::vector<std::string> environment;
		std::string detail;
	} cases[] = {
	    // A bound of 100000 bytes in place of the build's, so the cut comes soon.
	    {"an answer without end",
	     test::Script{.endless = true},
	     {"VANDREL_TEST_INSTALLER_BYTE_LIMIT=100000"},
	     "the server sent more than the 100000 bytes this file may have"},
	    {"an answer that announces five gibibytes",
	     test::Script{.endless = true, .announcedBytes = int64_t{5} << 30},
	     {},
	     "the server announced more than the 4294967296 bytes this file may have"},
	};
	for (const auto& c : cases)
	{
		bucket_.Set("/client/installers/setup-0.1.26", c.script);
		Point("0.1.26", bucket_.Url("/client/installers/setup-0.1.26"), digest_);
		// Set on each pass, also with an empty list, because the second row expects the build's
		// own bound and not the 100000 of the first.
		install_.SetExtraEnvironment(c.environment);
		// GameStarted below has to speak of this run and not of the pass before.
		install_.ForgetRuns();
		const test::ProcessResult r = install_.Run({"-console"});
		EXPECT_EQ(r.exitCode, 0) << c.name << r.output;
		EXPECT_NE(r.output.find("  Update skipped: this install and the update service differ.\n"),
		          std::string::npos)
		    << c.name << r.output;
		EXPECT_NE(r.output.find("    " + c.detail + "\n"), std::string::npos) << c.name << r.output;
		EXPECT_TRUE(install_.GameStarted()) << c.name;
		EXPECT_TRUE(fs::is_empty(install_.Temp())) << c.name;
	}
}

} // namespace
} // namespace vdl
