// The log is checked through the real executable (its test build), copied
// into a scratch installation, which opens it, writes its opening lines and
// ends; the release bucket it asks is a loopback port nobody answers on.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <unistd.h>

namespace vdl::test
{
namespace
{

// U+FEFF in UTF-8, three bytes; the tests below count on that length.
const std::string kBom = "\xEF\xBB\xBF";

// The launcher's installation root in the scratch folder.
std::string Root(const ScratchFolder& scratch)
{
	return scratch.Join("root");
}

// The environment is taken by value so that the fixed entries can be added to the caller's. The
// launcher is copied in on the first call for a scratch folder and reused after that. No game or
// content is installed beside it, so with no service answering these runs end in failure, which is
// enough to produce a log.
ProcessResult RunLauncher(const ScratchFolder& scratch, std::vector<std::string> environment,
                          const std::vector<std::string>& args = {"-console"})
{
	const std::string launcher = Root(scratch) + "/VandrelLauncher";
	if (!Exists(launcher))
	{
		std::filesystem::create_directories(Root(scratch));
		std::filesystem::copy_file(VANDREL_LAUNCHER_TEST_EXE, launcher);
	}
	environment.push_back("VANDREL_TEST_RELEASE_BUCKET=http://127.0.0.1:1");
	environment.push_back("VANDREL_TEST_WEBSITE=http://127.0.0.1:1");
	environment.push_back("VANDREL_TEST_SERVICE_HOST=");
	return RunProgram(launcher, args, environment);
}

TEST(LauncherLog, NewLogBeginsWithBomAndTheOpeningLines)
{
	ScratchFolder scratch;
	const ProcessResult r = RunLauncher(scratch, {"XDG_DATA_HOME=" + scratch.path(), "HOME=/nonexistent"});
	const std::string log = ReadBytes(scratch.Join("Vandrel/launcher.log"));
	ASSERT_EQ(log.substr(0, 3), kBom) << r.output;
	std::vector<std::string> lines;
	// Starts behind the byte-order mark and cuts at each CR LF. A last line without one makes the
	// assertion leave the test, where end + 2 would otherwise wrap round to a small offset and the
	// loop would begin again.
	for (size_t at = 3; at < log.size();)
	{
		const size_t end = log.find("\r\n", at);
		ASSERT_NE(end, std::string::npos) << "every line ends in CR LF";
		lines.push_back(log.substr(at, end - at));
		at = end + 2;
	}
	// Keeps the indexing of lines[0], lines[1] and back() below within bounds.
	ASSERT_GE(lines.size(), 3u) << log;
	const std::string stamp = "\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}  ";
	// The first line names the installation folder this launcher works on.
	const std::string root = Root(scratch);
	EXPECT_TRUE(std::regex_match(lines[0], std::regex(stamp + "---- Vandrel Launcher 0\\.1\\.25 in .*")))
	    << lines[0];
	// Compared as plain text, since a path may hold characters that mean something in a pattern.
	// The 4 is the length of " in ".
	EXPECT_EQ(lines[0].substr(lines[0].size() - root.size() - 4), " in " + root);
	EXPECT_TRUE(
	    std::regex_match(lines[1], std::regex(stamp + "     update service http://127\\.0\\.0\\.1:1")))
	    << lines[1];
	EXPECT_TRUE(std::regex_match(lines.back(), std::regex(stamp + "exit 1"))) << lines.back();
	for (const auto& line : lines)
	{
		EXPECT_TRUE(std::regex_search(line, std::regex("^" + stamp))) << line;
	}
}

TEST(LauncherLog, RotatesAtExactly512KiB)
{
	const struct
	{
		// 512 * 1024 is 524288: a log of that size is rotated, one a single byte shorter is
		// appended to.
		size_t size;
		bool rotated;
	} cases[] = {{524288, true}, {524287, false}};
	for (const auto& c : cases)
	{
		ScratchFolder scratch;
		std::filesystem::create_directories(scratch.Join("Vandrel"));
		// The mark counts towards the size: 3 bytes and 524285 letters make 524288.
		const std::string old = kBom + std::string(c.size - 3, 'x');
		WriteBytes(scratch.Join("Vandrel/launcher.log"), old);
		// An earlier rotated log shows both outcomes: rotation replaces it, and a run that appends
		// leaves it as it was.
		WriteBytes(scratch.Join("Vandrel/launcher.log.1"), "older generation");
		RunLauncher(scratch, {"XDG_DATA_HOME=" + scratch.path()});
		const std::string log = ReadBytes(scratch.Join("Vandrel/launcher.log"));
		const std::string previous = ReadBytes(scratch.Join("Vandrel/launcher.log.1"));
		if (c.rotated)
		{
			EXPECT_EQ(previous, old);
			EXPECT_EQ(log.substr(0, 3), kBom);
			// Far below the old size, so the old text was moved away and not copied into the new
			// log.
			EXPECT_LT(log.size(), 10000u);
			EXPECT_NE(log.find("---- Vandrel Launcher 0.1.25 in "), std::string::npos);
		}
		else
		{
			EXPECT_EQ(previous, "older generation");
			ASSERT_GT(log.size(), old.size());
			EXPECT_EQ(log.substr(0, old.size()), old);
			// An existing log gets no second byte-order mark.
			EXPECT_EQ(log.find(kBom, 3), std::string::npos);
			// The search begins where the old text ends, so the line found was added by this run.
			EXPECT_NE(log.find("---- Vandrel Launcher 0.1.25 in ", old.size()), std::string::npos);
		}
	}
}

TEST(LauncherLog, WithoutAUserDataFolderTheLogLiesInTheTemporaryFolder)
{
	ScratchFolder scratch;
	// Neither XDG_DATA_HOME nor HOME is passed, which leaves TMPDIR to decide where the log goes.
	const ProcessResult r = RunLauncher(scratch, {"TMPDIR=" + scratch.path()});
	const std::string log = ReadBytes(scratch.Join("Vandrel/launcher.log"));
	EXPECT_EQ(log.substr(0, 3), kBom) << r.output;
	EXPECT_NE(log.find("Vandrel Launcher"), std::string::npos);
}

TEST(LauncherLog, RelativeDataHomeIsIgnoredInFavourOfHome)
{
	ScratchFolder scratch;
	// The XDG base directory rules ask for absolute paths, so the launcher falls back to
	// .local/share under HOME.
	RunLauncher(scratch, {"XDG_DATA_HOME=relative/path", "HOME=" + scratch.path()});
	EXPECT_TRUE(Exists(scratch.Join(".local/share/Vandrel/launcher.log")));
}

TEST(LauncherLog, AnUnwritableLogDoesNotStopTheRun)
{
	ScratchFolder scratch;
	// A folder where the log file should be: the run goes on without a log.
	std::filesystem::create_directories(scratch.Join("Vandrel/launcher.log"));
	const ProcessResult r = RunLauncher(scratch, {"XDG_DATA_HOME=" + scratch.path()});
	EXPECT_EQ(r.exitCode, 1) << r.output;
	EXPECT_NE(r.output.find("Checking for updates"), std::string::npos) << r.output;
}

} // namespace
} // namespace vdl::test
