// Whole runs of the real launcher (its test build) on a scratch installation
// against a loopback fake bucket.
#include "FakeBucket.h"
#include "InstalledRecord.h"
#include "LauncherInstall.h"
#include "ReleaseFixture.h"
#include "TestSupport.h"
#include "os/OsLock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace vdl::test
{
namespace
{

bool Has(const std::string& text, const std::string& part)
{
	return text.find(part) != std::string::npos;
}

class LauncherRun : public ::testing::Test
{
protected:
	// Uses the bucket's address, so the bucket must already exist; the order of the members below
	// sees to that.
	LauncherRun() : install(bucket.Url(""))
	{
		// One long file and one of a single byte. Nothing is on the bucket until a test calls
		// Publish, and tests of an unreachable service leave that call out.
		release.chunks = {{"pak_a.pak", std::string(70000, 'a')}, {"pak_b.pak", "b"}};
	}

	// Writes the release's own bytes under their names, so that a run finds nothing to download.
	void InstallCurrentContent()
	{
		for (const auto& c : release.chunks)
		{
			WriteBytes(install.Content(c.name), c.content);
		}
	}

	// Declared before the installation on purpose: members are built in this order and destroyed
	// in reverse, so the bucket is still there while the installation's destructor waits for a
	// started game.
	FakeBucket bucket;
	LauncherInstall install;
	Release release;
};

TEST_F(LauncherRun, UpToDateStartsTheGameInTheInstallRoot)
{
	release.Publish(bucket);
	InstallCurrentContent();
	const ProcessResult r = install.Run({"-console"});
	EXPECT_EQ(r.exitCode, 0) << r.output;
	EXPECT_TRUE(Has(r.output, "  Up to date\n")) << r.output;
	EXPECT_TRUE(Has(r.output, "    Starting Vandrel\n")) << r.output;
	ASSERT_TRUE(install.GameStarted());
	const std::string record = ReadBytes(install.StubRecord());
	// The game has to start in the install root, whatever folder the launcher itself was started
	// from.
	EXPECT_TRUE(Has(record, "cwd=" + install.Root() + " ")) << record;
	// Nothing stands between the two marks: the launcher's own -console is not handed on to the
	// game.
	EXPECT_TRUE(Has(record, "args= |")) << record;
	const std::string log = install.Log();
	EXPECT_TRUE(Has(log, "  handing off to " + install.Game() + "\r\n")) << log;
	EXPECT_TRUE(Has(log, "  exit 0\r\n")) << log;
	// A request for a chunk would mean that a file already current was downloaded again.
	for (const auto& req : bucket.Requests())
	{
		EXPECT_EQ(req.path.find("/client/chunks/"), std::string::npos) << req.path;
	}
	// The record is written by a run that changed nothing too, and later offline starts depend on
	// it.
	EXPECT_TRUE(Exists(install.Root() + "/Vandrel/Vandrel-Client.json"));
}

TEST_F(LauncherRun, AChangedChunkIsFetchedAndAForeignFileQuarantined)
{
	release.Publish(bucket);
	InstallCurrentContent();
	// Same name but other bytes, so this file is to be replaced, while the next one has a name the
	// release does not list at all.
	WriteBytes(install.Content("pak_b.pak"), "old b");
	WriteBytes(install.Content("extra.pak"), "not ours");
	const ProcessResult r = install.Run({"-console"});
	EXPECT_EQ(r.exitCode, 0) << r.output;
	EXPECT_TRUE(Has(r.output, "  Update complete\n")) << r.output;
	EXPECT_EQ(ReadBytes(install.Content("pak_b.pak")), "b");
	EXPECT_FALSE(Exists(install.Content("extra.pak")));
	EXPECT_TRUE(install.GameStarted());
	// A first run has no marker: no notice, but the marker is written.
	EXPECT_EQ(ReadBytes(install.Data("last-release")), "0.1.25\r\n");
}

TEST_F(LauncherRun, OfflineRunsFallBackOrFail)
{
	// Nothing is published: the pointer answers 404.
	const struct
	{
		// Only the first row may start the game, because it has the game, its content and a record
		// that a run finished. The other rows each lack something: the record, a complete file (a
		// .part file does not count as content), or the game itself.
		const char* name;
		bool game;
		std::vector<std::string> files;
		bool recorded;
		int exitCode;
		std::string headline;
	} cases[] = {
	    {"game and content", true, {"pak_a.pak"}, true, 0, "Starting with the version already installed"},
	    // A first installation that never got as far as its record.
	    {"content without a record",
	     true,
	     {"pak_a.pak"},
	     false,
	     1,
	     "The last update did not finish, and the update service could not be reached."},
	    {"only partial downloads",
	     true,
	     {"pak_a.pak.part"},
	     false,
	     1,
	     "The game has not been downloaded yet, and the service is unreachable."},
	    {"no game",
	     false,
	     {"pak_a.pak"},
	     false,
	     1,
	     "There is no game installed and the update service could not be reached."},
	};
	for (const auto& c : cases)
	{
		// A new installation for each case, so that no log, record or stub file of an earlier one
		// can answer for it.
		LauncherInstall fresh(bucket.Url(""));
		if (!c.game)
		{
			fresh.RemoveGame();
		}
		for (const auto& f : c.files)
		{
			WriteBytes(fresh.Content(f), "x");
		}
		if (c.recorded)
		{
			// Has to come after the files are written, since it reads them for their sizes and
			// hashes.
			fresh.RecordContent(c.files);
		}
		const ProcessResult r = fresh.Run({"-console"});
		EXPECT_EQ(r.exitCode, c.exitCode) << c.name << r.output;
		EXPECT_TRUE(Has(r.output, "  " + c.headline + "\n")) << c.name << r.output;
		EXPECT_TRUE(Has(r.output,
		                "the stable channel could not be reached: the server answered with a status other "
		                "than 200"))
		    << c.name << r.output;
		// The exit code and the start of the game go together here: 0 when the installed version
		// was started, 1 when it was not.
		EXPECT_EQ(fresh.GameStarted(), c.exitCode == 0) << c.name;
	}
}

TEST_F(LauncherRun, PointerVariants)
{
	const struct
	{
		std::string pointer;
		std::vector<std::string> arguments;
		int exitCode;
		std::string headline;
		std::string detail;
	} cases[] = {
	    {"{\"pointer_schema\": \"1\", \"version\": \"v\", \"manifest\": \"m\"}",
	     {},
	     1,
	     "This launcher is too old for the update service. Please reinstall.",
	     "The game was not started."},
	    {"{\"pointer_schema\": 2, \"version\": \"v\", \"manifest\": \"m\"}",
	     {},
	     1,
	     "This launcher is too old for the update service. Please reinstall.",
	     "The game was not started."},
	    {"{\"pointer_schema\": 1, \"version\": \"v\"}",
	     {},
	     1,
	     "The update service named no release.",
	     "the stable channel's pointer carries no version or manifest. That is a fault at our end -- please "
	     "report it."},
	    {"{\"pointer_schema\": 1.0}",
	     {},
	     1,
	     "The update service answered with something unreadable.",
	     "a fractional or exponent number, which this reader does not accept"},
	    {"{\"pointer_schema\": 1, \"version\": \"v\", \"manifest\": \"m\", \"release\": \"0.1.25.0\"}",
	     {"-no-self-update"},
	     0,
	     "Update skipped: this install and the update service differ.",
	     "this install is release 0.1.25 and the stable channel is 0.1.25.0 -- a launcher can replace "
	     "content but not "
	     "the game itself"},
	    {"{\"pointer_schema\": 1, \"version\": \"v\", \"manifest\": \"m\", \"release\": \"0.1.26\"}",
	     {"-after-update=0", "-updated-from=0.1.25"},
	     0,
	     "Update skipped: the installer did not bring this install up to date.",
	     "this install is still release 0.1.25 and the stable channel is 0.1.26 -- the installer's result "
	     "was 0"},
	};
	for (const auto& c : cases)
	{
		LauncherInstall fresh(bucket.Url(""));
		WriteBytes(fresh.Content("pak_a.pak"), "x");
		// The bucket is shared by the cases, so the pointer is set again for each of them.
		bucket.Set("/client/channels/stable.json", Script{.body = c.pointer});
		std::vector<std::string> args = {"-console"};
		args.insert(args.end(), c.arguments.begin(), c.arguments.end());
		const ProcessResult r = fresh.Run(args);
		EXPECT_EQ(r.exitCode, c.exitCode) << c.pointer << r.output;
		// The four spaces after the line break make sure that a detail line follows the headline
		// directly.
		EXPECT_TRUE(Has(r.output, "  " + c.headline + "\n    ")) << c.pointer << r.output;
		EXPECT_TRUE(Has(r.output, "    " + c.detail + "\n")) << c.pointer << r.output;
		EXPECT_EQ(fresh.GameStarted(), c.exitCode == 0) << c.pointer;
		// A skipped update still starts the game and ends with 0, so the FAILED line is looked for
		// in the refused cases alone.
		if (c.exitCode == 1)
		{
			EXPECT_TRUE(Has(fresh.Log(), "  FAILED: " + c.headline + "\r\n")) << fresh.Log();
		}
	}
}

TEST_F(LauncherRun, AStartDuringAnotherUpdateStepsAside)
{
	release.Publish(bucket);
	InstallCurrentContent();
	// The lock the copy that runs an installer holds, in this installation.
	os::FileLock updating;
	// Held by this object until the test ends, so the second run below meets it as well.
	ASSERT_EQ(updating.Create(U16(install.Root() + "/VandrelLauncher-updating.lock")),
	          os::FileLock::Outcome::Created);
	ProcessResult r = install.Run({"-console"});
	EXPECT_EQ(r.exitCode, 0) << r.output;
	EXPECT_TRUE(Has(r.output, "  Vandrel is being updated in another window.\n")) << r.output;
	EXPECT_TRUE(Has(install.Log(),
	                "an update is being installed by another copy of this launcher; starting nothing"));
	// Returns without waiting, since the log has no hand-off and the stub left no record.
	EXPECT_FALSE(install.GameStarted());
	// The run gives way before it asks the service anything.
	EXPECT_TRUE(bucket.Requests().empty());

	// A launcher started again after an installer never counts the name.
	r = install.Run({"-console", "-after-update=0", "-updated-from=0.1.24"});
	// The lock is still held, yet this run goes through because of -after-update. The notice takes
	// its earlier release from -updated-from, as the run before left none.
	EXPECT_EQ(r.exitCode, 0) << r.output;
	EXPECT_TRUE(Has(r.output, "  Updated to Patch 0.1.25\n")) << r.output;
	EXPECT_TRUE(Has(install.Log(), "    the first run on 0.1.25 since 0.1.24\r\n")) << install.Log();
	EXPECT_TRUE(install.GameStarted());
}

// An argument the launcher does not take ends the run at once with exit
// code 2 and one line naming it and the arguments it takes; nothing is
// opened, written or asked.
TEST_F(LauncherRun, AnUnknownArgumentIsRefusedWithOneLine)
{
	// Everything needed for a successful start is in place, so the argument alone can be what
	// stops the run.
	release.Publish(bucket);
	InstallCurrentContent();
	// The unknown argument comes alone, after a valid one, and as a valid one in other letter
	// case.
	for (const std::vector<std::string>& arguments :
	     {std::vector<std::string>{"--bogus"}, std::vector<std::string>{"-console", "--bogus"},
	      std::vector<std::string>{"-Console"}})
	{
		const ProcessResult r = install.Run(arguments);
		// In each of the lists the refused argument is the last.
		const std::string named = arguments.back();
		EXPECT_EQ(r.exitCode, 2) << named << r.output;
		EXPECT_EQ(r.output,
		          "VandrelLauncher does not take \"" + named +
		              "\"; it takes -console, -no-self-update, -after-update=<result>, "
		              "-updated-from=<release>, -parent=<process id>, -name-handle=<descriptor> and "
		              "-apply-update <installer> <sha256> <release> <install root>\n")
		    << named;
		EXPECT_FALSE(install.GameStarted()) << named;
	}
	EXPECT_TRUE(bucket.Requests().empty());
	// Neither a log nor a lock file exists, so the arguments are judged before either is opened.
	EXPECT_FALSE(Exists(install.Data("launcher.log")));
	EXPECT_FALSE(Exists(install.Root() + "/VandrelLauncher.lock"));
}

TEST_F(LauncherRun, AGameThatWillNotStartFailsTheRun)
{
	release.Publish(bucket);
	InstallCurrentContent();
	// The file is still there but has lost its execute permission, so the run gets as far as the
	// start and fails in it. The installation's destructor sees the same and does not wait for a
	// record.
	install.MakeGameUnrunnable();
	const ProcessResult r = install.Run({"-console"});
	EXPECT_EQ(r.exitCode, 1) << r.output;
	EXPECT_TRUE(Has(r.output, "Vandrel is up to date, but Linux would not start it.")) << r.output;
	// Error 13 is EACCES on Linux, the result of executing a file without that permission.
	EXPECT_TRUE(Has(install.Log(), "  FAILED: Linux would not start it, error 13\r\n")) << install.Log();
	EXPECT_TRUE(Has(install.Log(), "  exit 1\r\n"));
}

TEST_F(LauncherRun, AMissingChunkFailsWithoutStartingTheGame)
{
	release.Publish(bucket);
	// Set after Publish, so that this answer stands in for the chunk just published.
	bucket.Set("/client/chunks/2026.03.1/pak_b.pak", Script{.status = 404});
	// The first file is already current, which leaves pak_b.pak as the one to fetch.
	WriteBytes(install.Content("pak_a.pak"), release.chunks[0].content);
	const ProcessResult r = install.Run({"-console"});
	EXPECT_EQ(r.exitCode, 1) << r.output;
	EXPECT_TRUE(Has(r.output, "  This release is missing a file at our end. Please report this.\n"))
	    << r.output;
	EXPECT_TRUE(
	    Has(r.output, "    pak_b.pak is not in the release (status 404). The release is 2026.03.1.\n"))
	    << r.output;
	EXPECT_FALSE(install.GameStarted());
}

TEST_F(LauncherRun, AfterAnOfflineStartTheFoldersAreCheckedAgainstTheInstalledRecord)
{
	// Nothing is published: the run starts the installed game.
	WriteBytes(install.Content("pak_a.pak"), "a");
	WriteBytes(install.Content("extra.pak"), "not ours");
	// The hash is 64 times the letter a, not the hash of the file's content, and the file is still
	// kept below. After an offline start the folder is thus judged by the names in the record, not
	// by hashing the files.
	ASSERT_TRUE(WriteInstalledRecord(U16(install.Root() + "/Vandrel/Vandrel-Client.json"), u"2026.03.1",
	                                 {{u"pak_a.pak", 1, std::u16string(64, u'a')}}));
	ProcessResult r = install.Run({"-console"});
	EXPECT_EQ(r.exitCode, 0) << r.output;
	EXPECT_FALSE(Exists(install.Content("extra.pak")));
	EXPECT_EQ(ReadBytes(install.Content("pak_a.pak")), "a");
	EXPECT_TRUE(Has(install.Log(), "names from the installed record")) << install.Log();
	EXPECT_TRUE(install.GameStarted());

	// A run that starts the installed game without a readable record (here
	// the service is on a release this launcher leaves alone; offline, such
	// an installation is not started at all) leaves the content folder alone.
	bucket.Set("/client/channels/stable.json",
	           Script{.body = "{\"pointer_schema\": 1, \"version\": \"v\", \"manifest\": \"m\", "
	                          "\"release\": \"0.1.26\"}"});
	// A second installation with no record, since the first one has had its own written above.
	LauncherInstall unrecorded(bucket.Url(""));
	WriteBytes(unrecorded.Content("pak_a.pak"), "a");
	WriteBytes(unrecorded.Content("extra.pak"), "not ours");
	// The pointer names 0.1.26 while this install is 0.1.25. With self-update turned off the
	// launcher can only start what is installed.
	r = unrecorded.Run({"-console", "-no-self-update"});
	EXPECT_EQ(r.exitCode, 0) << r.output;
	// Without a record there is no list of names to hold the folder against, so a file that would
	// be moved out above stays here.
	EXPECT_TRUE(Exists(unrecorded.Content("extra.pak")));
	EXPECT_TRUE(Has(unrecorded.Log(), "not judged, the installed record could not be read"))
	    << unrecorded.Log();
}

} // namespace
} // namespace vdl::test
