// The log is checked through the real executable, which opens it, writes its
// opening lines and exits.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

namespace vdl::test
{
namespace
{

const std::string kBom = "\xEF\xBB\xBF";

ProcessResult RunLauncher(const std::vector<std::string>& environment,
                          const std::vector<std::string>& args = {})
{
	return RunProgram(VANDREL_LAUNCHER_EXE, args, environment);
}

TEST(LauncherLog, NewLogBeginsWithBomAndTheOpeningLines)
{
	ScratchFolder scratch;
	const ProcessResult r = RunLauncher({"XDG_DATA_HOME=" + scratch.path(), "HOME=/nonexistent"});
	EXPECT_EQ(r.exitCode, 0) << r.output;
	const std::string log = ReadBytes(scratch.Join("Vandrel/launcher.log"));
	ASSERT_EQ(log.substr(0, 3), kBom);
	const std::regex lines(
	    "\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}  ---- Vandrel Launcher 0\\.1\\.25\r\n"
	    "\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}       update service https://[^\r\n]+\r\n"
	    "(.*\r\n)*");
	EXPECT_TRUE(std::regex_match(log.substr(3), lines)) << log;
}

TEST(LauncherLog, RotatesAtExactly512KiB)
{
	const struct
	{
		size_t size;
		bool rotated;
	} cases[] = {{524288, true}, {524287, false}};
	for (const auto& c : cases)
	{
		ScratchFolder scratch;
		std::filesystem::create_directories(scratch.Join("Vandrel"));
		const std::string old = kBom + std::string(c.size - 3, 'x');
		WriteBytes(scratch.Join("Vandrel/launcher.log"), old);
		WriteBytes(scratch.Join("Vandrel/launcher.log.1"), "older generation");
		RunLauncher({"XDG_DATA_HOME=" + scratch.path()});
		const std::string log = ReadBytes(scratch.Join("Vandrel/launcher.log"));
		const std::string previous = ReadBytes(scratch.Join("Vandrel/launcher.log.1"));
		if (c.rotated)
		{
			EXPECT_EQ(previous, old);
			EXPECT_EQ(log.substr(0, 3), kBom);
			EXPECT_LT(log.size(), 1000u);
			EXPECT_NE(log.find("---- Vandrel Launcher 0.1.25\r\n"), std::string::npos);
		}
		else
		{
			EXPECT_EQ(previous, "older generation");
			ASSERT_GT(log.size(), old.size());
			EXPECT_EQ(log.substr(0, old.size()), old);
			// An existing log gets no second byte-order mark.
			EXPECT_EQ(log.find(kBom, 3), std::string::npos);
			EXPECT_NE(log.find("---- Vandrel Launcher 0.1.25\r\n", old.size()), std::string::npos);
		}
	}
}

TEST(LauncherLog, WithoutAUserDataFolderTheLogLiesInTheTemporaryFolder)
{
	ScratchFolder scratch;
	const ProcessResult r = RunLauncher({"TMPDIR=" + scratch.path()});
	EXPECT_EQ(r.exitCode, 0) << r.output;
	const std::string log = ReadBytes(scratch.Join("Vandrel/launcher.log"));
	EXPECT_EQ(log.substr(0, 3), kBom);
	EXPECT_NE(log.find("Vandrel Launcher"), std::string::npos);
}

TEST(LauncherLog, RelativeDataHomeIsIgnoredInFavourOfHome)
{
	ScratchFolder scratch;
	RunLauncher({"XDG_DATA_HOME=relative/path", "HOME=" + scratch.path()});
	EXPECT_TRUE(Exists(scratch.Join(".local/share/Vandrel/launcher.log")));
}

TEST(LauncherLog, AnUnwritableLogDoesNotStopTheRun)
{
	ScratchFolder scratch;
	// A folder where the log file should be: the run goes on without a log.
	std::filesystem::create_directories(scratch.Join("Vandrel/launcher.log"));
	const ProcessResult r = RunLauncher({"XDG_DATA_HOME=" + scratch.path()});
	EXPECT_EQ(r.exitCode, 0) << r.output;
}

} // namespace
} // namespace vdl::test
