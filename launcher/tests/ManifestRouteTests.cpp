// The manifest route in this process, against a fake bucket, with the steady
// clock and sleeping replaced so retry pauses take no time.
#include "ContentFolderCheck.h"
#include "InstalledRecord.h"
#include "ManifestRoute.h"
#include "ReleaseFixture.h"
#include "TestSupport.h"
#include "Ui.h"
#include "UiState.h"
#include "UpdateOutcome.h"
#include "os/OsClock.h"
#include "os/OsFaults.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace vdl
{
namespace
{
using test::FakeBucket;
using test::ReadBytes;
using test::Release;
using test::Script;

// Each test lays out a bucket and an install folder, sends one or more runs through the route, and
// reads the result from four places: the returned path, the exit code, the process-wide outcome
// and window state, and the files on disk. That shared state outlives a run, so a test that runs
// the route again first resets what it checks afterwards. The steady clock moves only when the
// route sleeps, and each sleep is recorded, so a test can add up the pauses exactly.
class ManifestRoute : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// The outcome, the window state and the note of checked content folders belong to the
		// process, not to the fixture, so a test would otherwise start from what the one before it
		// left behind.
		ResetUiStateForTests();
		ResetUpdateOutcomeForTests();
		ResetContentFoldersCheckedForTests();
		::setenv("VANDREL_TEST_RELEASE_BUCKET", bucket.Url("").c_str(), 1);
		::setenv("XDG_DATA_HOME", scratch.Join("data").c_str(), 1);
		std::filesystem::create_directories(scratch.Join("data/Vandrel"));
		std::filesystem::create_directories(scratch.Join("root/Vandrel/Content/Paks"));
		paths = MakeUpdatePaths(scratch.Join16("root"));
		test::WriteBytes(test::U8(paths.gameExecutable), "game");
		// Sleeping adds the asked time to nowMs and returns at once. Code that waits by the steady
		// clock must therefore see the time pass, or a loop that waits for a deadline would never
		// end.
		os::SetClockOverride(os::ClockOverride{.fileTimeNow = nullptr,
		                                       .steadyMilliseconds = [this] { return nowMs; },
		                                       .sleepMilliseconds =
		                                           [this](int64_t ms)
		                                       {
			                                       sleeps.push_back(ms);
			                                       nowMs += ms;
		                                       }});
		// One file is large enough to be left partly downloaded or cut into pieces, the other is
		// five bytes. Tests refer to them by index, so their order matters.
		release.chunks = {{"pakchunk0.pak", std::string(300000, 'a')}, {"pakchunk1.pak", "small"}};
	}
	void TearDown() override
	{
		// The clock's functions hold a pointer to this fixture, which is destroyed after TearDown,
		// so they must be dropped here. The fault hook is cleared too, in case a test body ended
		// before clearing its own.
		os::SetClockOverride({});
		os::SetFaultHook(nullptr);
		::unsetenv("VANDREL_TEST_RELEASE_BUCKET");
	}

	std::string Content(const std::string& name) { return scratch.Join("root/Vandrel/Content/Paks/" + name); }

	// One whole run with a session of its own. The returned path is the program to start, and is
	// empty when nothing may be started. The exit code is set to 1 beforehand, so a 0 seen by a
	// test was put there by the route.
	std::u16string Run(int& exitCode)
	{
		HttpSession session;
		EXPECT_TRUE(session.Open());
		exitCode = 1;
		return RunManifestRoute(session, test::U16(release.version),
		                        test::U16("client/manifests/" + release.version + ".json"), paths, exitCode);
	}

	// Counts requests, not files: each retry of a chunk adds one. Only paths that begin with the
	// chunk folder count, so reading the manifest does not disturb the numbers.
	size_t ChunkRequests() const
	{
		size_t n = 0;
		for (const auto& r : bucket.Requests())
		{
			n += r.path.find("/client/chunks/") == 0 ? 1 : 0;
		}
		return n;
	}

	FakeBucket bucket;
	test::ScratchFolder scratch;
	UpdatePaths paths;
	Release release;
	int64_t nowMs = 1000;
	std::vector<int64_t> sleeps;
};

// Of the two files on disk, "small" already matches its entry and "stale" does not, so one request
// brings 300000 bytes for one file. No last-release marker exists here, which is why the headline
// is the plain "Update complete" and not the greeting with a patch number.
TEST_F(ManifestRoute, FetchesOnlyWhatDiffersAndRecordsTheRelease)
{
	release.Publish(bucket);
	test::WriteBytes(Content("pakchunk1.pak"), "small");
	test::WriteBytes(Content("pakchunk0.pak"), "stale");
	int exitCode = 1;
	EXPECT_EQ(Run(exitCode), paths.gameExecutable);
	EXPECT_EQ(exitCode, 0);
	EXPECT_EQ(ReadBytes(Content("pakchunk0.pak")), release.chunks[0].content);
	EXPECT_FALSE(test::Exists(Content("pakchunk0.pak.part")));
	EXPECT_EQ(ChunkRequests(), 1u);
	const UpdateOutcome& o = TheUpdateOutcome();
	EXPECT_EQ(o.result, u"updated");
	EXPECT_EQ(o.reason, u"");
	EXPECT_EQ(o.bytes, 300000);
	EXPECT_EQ(o.files, 1);
	EXPECT_EQ(CurrentUiState().headline, u"Update complete");
	EXPECT_EQ(CurrentUiState().detail, u"Starting Vandrel");
	EXPECT_TRUE(CurrentUiState().done);
	EXPECT_EQ(ReadInstalledVersion(paths.installedRecord), u"2026.03.1");

	// A second run finds everything in place and fetches nothing.
	ResetUpdateOutcomeForTests();
	// The folder check is remembered for the process, so it is reset to let the second run behave
	// like a fresh start of the launcher.
	ResetContentFoldersCheckedForTests();
	EXPECT_EQ(Run(exitCode), paths.gameExecutable);
	EXPECT_EQ(TheUpdateOutcome().result, u"up_to_date");
	EXPECT_EQ(CurrentUiState().headline, u"Up to date");
	// The count runs over the whole test, so still 1 means the second run asked for no chunk.
	EXPECT_EQ(ChunkRequests(), 1u);
}

TEST_F(ManifestRoute, ResumesAPartialDownloadAndTakesACompleteOneWithoutARequest)
{
	release.Publish(bucket);
	// The first 100000 of 300000 bytes are there, so the request must ask for the rest with
	// "bytes=100000-". The other partial file already holds all five bytes and only has to be
	// moved into place.
	test::WriteBytes(Content("pakchunk0.pak.part"), release.chunks[0].content.substr(0, 100000));
	test::WriteBytes(Content("pakchunk1.pak.part"), "small");
	int exitCode = 1;
	EXPECT_EQ(Run(exitCode), paths.gameExecutable);
	EXPECT_EQ(ReadBytes(Content("pakchunk0.pak")), release.chunks[0].content);
	EXPECT_EQ(ReadBytes(Content("pakchunk1.pak")), "small");
	// Asserted, not just expected, because the next line takes the last request in the list to be
	// the one for the chunk.
	ASSERT_EQ(ChunkRequests(), 1u);
	EXPECT_EQ(bucket.Requests().back().Header("Range"), "bytes=100000-");
}

TEST_F(ManifestRoute, RefusalsOfTheManifestChangeNothingOnDisk)
{
	const std::string a(64, 'a');
	const struct
	{
		std::string manifest;
		std::u16string reason;
		std::u16string sentence;
		std::u16string detail;
	} cases[] = {
	    {"{\"chunks\": [{\"name\": \"a.pak\", \"bytes\": 1, \"sha256\": \"" + a +
	         "\"}, {\"name\": \"b.pak\", \"bytes\": 1}]}",
	     u"manifest_no_files", u"The release manifest does not describe any files.",
	     u"a chunk entry without a usable name, size or digest"},
	    {"{\"chunks\": [{\"name\": \"x/a.pak\", \"bytes\": 1, \"sha256\": \"" + a + "\"}]}",
	     u"manifest_no_files", u"The release manifest does not describe any files.",
	     u"a chunk name that is a path"},
	    {"{\"chunks\": []}", u"manifest_empty", u"The release manifest describes an empty release.",
	     u"the manifest for 2026.03.1 lists no files at all. That is a fault at our end -- please report "
	     u"it."},
	    {"{\"chunks\": [1.5]}", u"manifest_unreadable", u"The release manifest is unreadable.",
	     u"a fractional or exponent number, which this reader does not accept"},
	};
	test::WriteBytes(Content("foreign.pak"), "not ours");
	for (const auto& c : cases)
	{
		ResetUpdateOutcomeForTests();
		ResetUiStateForTests();
		bucket.Set("/client/manifests/2026.03.1.json", Script{.body = c.manifest});
		int exitCode = 1;
		EXPECT_EQ(Run(exitCode), u"");
		EXPECT_EQ(exitCode, 1);
		EXPECT_EQ(TheUpdateOutcome().result, u"failed");
		EXPECT_EQ(TheUpdateOutcome().reason, c.reason);
		EXPECT_EQ(CurrentUiState().headline, c.sentence);
		EXPECT_EQ(CurrentUiState().detail, c.detail);
		EXPECT_TRUE(CurrentUiState().failed);
		// No manifest here names this file, so a refused manifest must neither replace it nor
		// clear it away.
		EXPECT_EQ(ReadBytes(Content("foreign.pak")), "not ours");
		EXPECT_FALSE(test::Exists(test::U8(paths.installedRecord)));
	}
}

TEST_F(ManifestRoute, AMissingChunkIsNotRetried)
{
	release.Publish(bucket);
	bucket.Set("/client/chunks/2026.03.1/pakchunk1.pak", Script{.status = 404});
	int exitCode = 1;
	EXPECT_EQ(Run(exitCode), u"");
	EXPECT_EQ(TheUpdateOutcome().reason, u"chunk_missing");
	EXPECT_EQ(TheUpdateOutcome().httpStatus, 404);
	EXPECT_EQ(CurrentUiState().detail,
	          u"pakchunk1.pak is not in the release (status 404). The release is 2026.03.1.");
	// A 404 ends the run with no pause. The two requests are one for each file.
	EXPECT_TRUE(sleeps.empty());
	EXPECT_EQ(ChunkRequests(), 2u);
}

TEST_F(ManifestRoute, ServerErrorsAreRetriedTwiceAfterThreeAndSixSeconds)
{
	release.Publish(bucket);
	// With this file in place, all the chunk requests counted below are attempts at the other one.
	test::WriteBytes(Content("pakchunk0.pak"), release.chunks[0].content);
	bucket.Set("/client/chunks/2026.03.1/pakchunk1.pak", Script{.status = 503});
	int exitCode = 1;
	EXPECT_EQ(Run(exitCode), u"");
	EXPECT_EQ(TheUpdateOutcome().result, u"failed");
	EXPECT_EQ(TheUpdateOutcome().reason, u"chunk_download");
	EXPECT_EQ(TheUpdateOutcome().httpStatus, 503);
	// The first attempt and two retries. The pauses of 3000 and 6000 ms are slept in steps of 250,
	// 12 and then 24 of them, 9000 ms together; the short steps let a closed window be noticed in
	// the middle of a pause.
	EXPECT_EQ(ChunkRequests(), 3u);
	int64_t paused = 0;
	for (const int64_t s : sleeps)
	{
		EXPECT_EQ(s, 250);
		paused += s;
	}
	EXPECT_EQ(paused, 9000);
	EXPECT_EQ(CurrentUiState().headline,
	          u"A file could not be downloaded. Run the launcher again to resume.");
	EXPECT_EQ(CurrentUiState().detail,
	          u"the server answered with a status other than 200 or 206 (status 503), after 3 "
	          u"attempt(s). Nothing of it is on disk.");
}

TEST_F(ManifestRoute, ADownloadThatDoesNotMatchIsDiscarded)
{
	release.Publish(bucket);
	test::WriteBytes(Content("pakchunk0.pak"), release.chunks[0].content);
	// "other" is as long as "small", five bytes, so the size agrees and only the digest can tell
	// that the content is wrong.
	bucket.Set("/client/chunks/2026.03.1/pakchunk1.pak", Script{.body = "other"});
	int exitCode = 1;
	EXPECT_EQ(Run(exitCode), u"");
	EXPECT_EQ(TheUpdateOutcome().reason, u"chunk_digest");
	EXPECT_FALSE(test::Exists(Content("pakchunk1.pak.part")));
	EXPECT_FALSE(test::Exists(Content("pakchunk1.pak")));
}

TEST_F(ManifestRoute, AContentFileThatCannotBeReplacedKeepsTheOldFile)
{
	release.Publish(bucket);
	test::WriteBytes(Content("pakchunk0.pak"), release.chunks[0].content);
	test::WriteBytes(Content("pakchunk1.pak"), "older");
	// Each replacing of a file fails as if the target were in use, while a result of 0 lets the
	// other operations through. The download itself therefore completes and is verified, and only
	// the last step fails.
	os::SetFaultHook([](os::FaultOp op, std::u16string_view)
	                 { return op == os::FaultOp::Replace ? EBUSY : 0; });
	int exitCode = 1;
	EXPECT_EQ(Run(exitCode), u"");
	os::SetFaultHook(nullptr);
	EXPECT_EQ(TheUpdateOutcome().reason, u"chunk_move");
	EXPECT_EQ(CurrentUiState().headline,
	          u"A downloaded file could not be put in place. Is the game already running?");
	EXPECT_EQ(ReadBytes(Content("pakchunk1.pak")), "older");
	EXPECT_EQ(ReadBytes(Content("pakchunk1.pak.part")), "small")
	    << "the verified download stays for the next run";
}

// A full disk is said in words with what to do, is not tried again within
// the run, keeps what arrived, and the run resumes once there is room.
TEST_F(ManifestRoute, AFullDiskIsSaidInWordsAndResumesOnceThereIsRoom)
{
	release.Publish(bucket);
	bucket.Set("/client/chunks/2026.03.1/pakchunk0.pak",
	           Script{.body = release.chunks[0].content, .rangeAware = true, .pieceBytes = 65536});
	test::WriteBytes(Content("pakchunk1.pak"), "small");
	// Room for two writes of the download.
	int writes = 0;
	// The counter goes up only for writes, because && stops at other operations, and from the
	// third write on the disk is full. The hook refers to a local variable, so it has to be
	// cleared before the test body ends.
	os::SetFaultHook([&](os::FaultOp op, std::u16string_view)
	                 { return op == os::FaultOp::Write && ++writes > 2 ? ENOSPC : 0; });
	int exitCode = 1;
	EXPECT_EQ(Run(exitCode), u"");
	os::SetFaultHook(nullptr);
	EXPECT_EQ(TheUpdateOutcome().reason, u"chunk_download");
	// One request and no sleep: unlike a 503, a full disk is not retried. The status 200 in the
	// text below is the server's answer, which was fine; the failure was local.
	EXPECT_EQ(ChunkRequests(), 1u);
	EXPECT_TRUE(sleeps.empty());
	EXPECT_EQ(CurrentUiState().headline, u"A file could not be downloaded.");
	EXPECT_EQ(
	    CurrentUiState().detail,
	    u"writing to the destination file failed: the disk is full (status 200), after 1 attempt(s). What "
	    u"arrived is kept -- free some space on the disk that holds the game, then run the launcher again "
	    u"to resume");
	const std::string kept = ReadBytes(Content("pakchunk0.pak.part"));
	// Only bounds are checked, since the exact amount depends on how the download is split into
	// writes. What was kept must be the true beginning of the file, as the next run asks only for
	// the bytes after it.
	EXPECT_GT(kept.size(), 0u);
	EXPECT_LT(kept.size(), release.chunks[0].content.size());
	EXPECT_TRUE(release.chunks[0].content.compare(0, kept.size(), kept) == 0) << "the file's beginning";

	ResetUiStateForTests();
	ResetUpdateOutcomeForTests();
	ResetContentFoldersCheckedForTests();
	EXPECT_EQ(Run(exitCode), paths.gameExecutable);
	EXPECT_EQ(TheUpdateOutcome().result, u"updated");
	EXPECT_EQ(ReadBytes(Content("pakchunk0.pak")), release.chunks[0].content);
	EXPECT_EQ(bucket.Requests().back().Header("Range"), "bytes=" + std::to_string(kept.size()) + "-");
}

TEST_F(ManifestRoute, TheFilesAreMarkedUnfinishedUntilTheRecordNamesThem)
{
	release.Publish(bucket);
	test::WriteBytes(Content("pakchunk0.pak"), release.chunks[0].content);
	test::WriteBytes(Content("pakchunk1.pak"), "older");
	const std::string mark = scratch.Join("root/Vandrel/Vandrel-Client.unfinished");
	// Makes opening for writing fail for paths with this ending, and replaces the hook set before.
	// The length is compared first because the subtraction would wrap round on a shorter path. The
	// view is captured by value and stays valid, as both callers pass string literals.
	const auto refuse = [](std::u16string_view suffix)
	{
		os::SetFaultHook(
		    [suffix](os::FaultOp op, std::u16string_view path)
		    {
			    return op == os::FaultOp::OpenWrite && path.size() >= suffix.size() &&
			                   path.substr(path.size() - suffix.size()) == suffix
			               ? EACCES
			               : 0;
		    });
	};

	// Without the mark nothing is replaced.
	refuse(u"Vandrel-Client.unfinished");
	// The mark has to be written before the first file is replaced. When it cannot be, the old
	// file stays and the verified download waits beside it as a .part file.
	int exitCode = 1;
	EXPECT_EQ(Run(exitCode), u"");
	EXPECT_EQ(TheUpdateOutcome().reason, u"chunk_move");
	EXPECT_EQ(ReadBytes(Content("pakchunk1.pak")), "older");
	EXPECT_EQ(ReadBytes(Content("pakchunk1.pak.part")), "small");

	// Files in place but no record naming them: the mark stays.
	ResetUpdateOutcomeForTests();
	ResetContentFoldersCheckedForTests();
	// The record is first written under a .new name, and refusing that leaves no record at all.
	// The game may still start, since its files are complete, but the mark stays with the version
	// it was set for.
	refuse(u"Vandrel-Client.json.new");
	EXPECT_EQ(Run(exitCode), paths.gameExecutable);
	EXPECT_EQ(ReadBytes(Content("pakchunk1.pak")), "small");
	EXPECT_FALSE(test::Exists(test::U8(paths.installedRecord)));
	EXPECT_EQ(ReadBytes(mark), "2026.03.1\n");

	// A run that writes the record clears it, even one with nothing to fetch.
	ResetUpdateOutcomeForTests();
	ResetContentFoldersCheckedForTests();
	os::SetFaultHook(nullptr);
	EXPECT_EQ(Run(exitCode), paths.gameExecutable);
	EXPECT_EQ(TheUpdateOutcome().result, u"up_to_date");
	EXPECT_FALSE(test::Exists(mark));
	EXPECT_EQ(ReadInstalledVersion(paths.installedRecord), u"2026.03.1");
}

TEST_F(ManifestRoute, AnUnreachableManifestFallsBackToTheInstalledGame)
{
	bucket.Set("/client/manifests/2026.03.1.json", Script{.status = 500});
	test::WriteBytes(Content("pakchunk0.pak"), "installed");
	// The record describes the file on disk truthfully, with its 9 bytes and its digest, so the
	// installed game is whole and can be started although the manifest answers 500.
	ASSERT_TRUE(WriteInstalledRecord(paths.installedRecord, u"2026.03.0",
	                                 {{u"pakchunk0.pak", 9, test::U16(test::HexSha256("installed"))}}));
	int exitCode = 1;
	EXPECT_EQ(Run(exitCode), paths.gameExecutable);
	EXPECT_EQ(exitCode, 0);
	EXPECT_EQ(TheUpdateOutcome().result, u"skipped");
	EXPECT_EQ(TheUpdateOutcome().reason, u"manifest_unreachable");
	EXPECT_EQ(TheUpdateOutcome().httpStatus, 500);
	EXPECT_EQ(CurrentUiState().headline, u"Starting with the version already installed");
	EXPECT_EQ(CurrentUiState().detail,
	          u"what release 2026.03.1 contains could not be read: the server answered with a "
	          u"status other than 200 -- nothing on disk has been changed");

	// An update left unfinished is not started on.
	ResetUpdateOutcomeForTests();
	// Content and record are as they were in the run before, so the mark alone turns the fallback
	// into a refusal.
	test::WriteBytes(scratch.Join("root/Vandrel/Vandrel-Client.unfinished"), "2026.03.1\n");
	EXPECT_EQ(Run(exitCode), u"");
	EXPECT_EQ(exitCode, 1);
	EXPECT_EQ(TheUpdateOutcome().reason, u"update_unfinished");
	EXPECT_EQ(CurrentUiState().headline,
	          u"The last update did not finish, and the update service could not be reached.");
	EXPECT_EQ(
	    CurrentUiState().detail,
	    u"what release 2026.03.1 contains could not be read: the server answered with a status other than "
	    u"200 -- connect once so this launcher can finish it; the game is not started on files of two "
	    u"versions");
	// Removed so that the next run fails for want of content and not because of the mark.
	std::filesystem::remove(scratch.Join("root/Vandrel/Vandrel-Client.unfinished"));

	// Without content there is nothing to fall back to.
	ResetUpdateOutcomeForTests();
	// The game program and the record are still there; without the content file they do not count
	// as a game to fall back to.
	std::filesystem::remove(Content("pakchunk0.pak"));
	EXPECT_EQ(Run(exitCode), u"");
	EXPECT_EQ(exitCode, 1);
	EXPECT_EQ(TheUpdateOutcome().result, u"failed");
	EXPECT_EQ(CurrentUiState().detail,
	          u"the server answered with a status other than 200 (status 500) -- there is no "
	          u"game here to fall back to, so this run needs the connection. Please try again.");
}

TEST_F(ManifestRoute, GameMissingAfterTheFilesArePlaced)
{
	release.Publish(bucket);
	std::filesystem::remove(test::U8(paths.gameExecutable));
	int exitCode = 1;
	EXPECT_EQ(Run(exitCode), u"");
	EXPECT_EQ(TheUpdateOutcome().reason, u"game_missing");
	// The record is written although the program is missing, because it speaks for the content
	// files, and those were placed.
	EXPECT_EQ(ReadInstalledVersion(paths.installedRecord), u"2026.03.1");
}

TEST_F(ManifestRoute, LastReleaseNoticeGreetsTheFirstRunOfANewRelease)
{
	release.Publish(bucket);
	const std::string marker = scratch.Join("data/Vandrel/last-release");
	// The marker names another release than the 0.1.25 being installed, so the run greets the
	// player and rewrites it. The second run finds its own release there and says "Up to date".
	test::WriteBytes(marker, "0.1.24  \r\n");
	int exitCode = 1;
	EXPECT_EQ(Run(exitCode), paths.gameExecutable);
	EXPECT_EQ(CurrentUiState().headline, u"Updated to Patch 0.1.25");
	EXPECT_EQ(ReadBytes(marker), "0.1.25\r\n");

	ResetUiStateForTests();
	ResetContentFoldersCheckedForTests();
	EXPECT_EQ(Run(exitCode), paths.gameExecutable);
	EXPECT_EQ(CurrentUiState().headline, u"Up to date") << "the marker now names this release";
}

// A front end the test closes when it likes.
class ClosableUi : public Ui
{
public:
	void Show(const UiState&) override {}
	// The route asks this while it works, and false stops the run as closed by the player. The
	// other methods do nothing, because the tests read the window state directly.
	bool KeepGoing() override { return open; }
	void Finish() override {}
	void Run() override {}
	bool open = true;
};

TEST_F(ManifestRoute, ClosingTheWindowDuringARetryPauseCancelsWithinAStep)
{
	release.Publish(bucket);
	test::WriteBytes(Content("pakchunk0.pak"), release.chunks[0].content);
	bucket.Set("/client/chunks/2026.03.1/pakchunk1.pak", Script{.status = 503});
	ClosableUi ui;
	SetFrontEnd(&ui);
	// The player closes the window during the fifth 250 ms step of the first pause.
	os::SetClockOverride(os::ClockOverride{.fileTimeNow = nullptr,
	                                       .steadyMilliseconds = [this] { return nowMs; },
	                                       .sleepMilliseconds =
	                                           [this, &ui](int64_t ms)
	                                       {
		                                       sleeps.push_back(ms);
		                                       nowMs += ms;
		                                       // The sleep is recorded first, so the fifth one
		                                       // makes the size 5 and closes the window. That is
		                                       // 1250 ms into the first pause of 3000.
		                                       ui.open = sleeps.size() < 5;
	                                       }});
	int exitCode = 1;
	EXPECT_EQ(Run(exitCode), u"");
	// The front end is a local object, so the process must let go of it before the test ends. The
	// checks before this line are EXPECTs, which do not leave the test early.
	SetFrontEnd(nullptr);
	EXPECT_EQ(exitCode, 1);
	EXPECT_EQ(TheUpdateOutcome().result, u"cancelled");
	EXPECT_EQ(TheUpdateOutcome().reason, u"player_closed");
	EXPECT_EQ(sleeps.size(), 5u);
	// Only the first attempt was made: the close ended the pause and no retry followed.
	EXPECT_EQ(ChunkRequests(), 1u);
	EXPECT_TRUE(test::Exists(Content("pakchunk1.pak.part")) || !test::Exists(Content("pakchunk1.pak")));
}

TEST_F(ManifestRoute, ClosingTheWindowBeforeAFileCancels)
{
	release.Publish(bucket);
	ClosableUi ui;
	// Closed before the run begins. The manifest is available and both files are absent, yet no
	// chunk is asked for, so the window is checked before a download starts and not only during
	// pauses.
	ui.open = false;
	SetFrontEnd(&ui);
	int exitCode = 1;
	EXPECT_EQ(Run(exitCode), u"");
	SetFrontEnd(nullptr);
	EXPECT_EQ(TheUpdateOutcome().result, u"cancelled");
	EXPECT_EQ(TheUpdateOutcome().reason, u"player_closed");
	EXPECT_EQ(ChunkRequests(), 0u);
}

} // namespace
} // namespace vdl
