// The patcher's download in a development client, driven from its console
// against a release bucket on loopback: changed files are staged and
// verified and the install is left alone; partial files resume with a range;
// every failure says what stays on disk; a cancel keeps what arrived and the
// next run resumes it; one object can be fetched by its key.

#include "Misc/OutputDeviceCapture.h"
#include "VandrelPatcherTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>

namespace
{
using namespace VandrelPatcherTest;

// Tests refer to these by index: 1 and 2 are the changed files, and 100 + 50 gives the 150 bytes
// seen in the expected texts. OldInstall copies Release[0] during static initialisation, which
// works because objects in one source file are initialised in the order they are defined. Keep
// Release first.
const std::vector<FChunk> Release = {
    {"vandrel-0.pak", PatternBytes(120, 1)},
    {"vandrel-1.pak", PatternBytes(100, 2)},
    {"vandrel-2.pak", PatternBytes(50, 3)},
};
// The install: vandrel-0 as released, the other two with other bytes.
const std::vector<FChunk> OldInstall = {
    Release[0],
    {"vandrel-1.pak", PatternBytes(100, 7)},
    {"vandrel-2.pak", PatternBytes(50, 8)},
};

// A bucket publishing the release and a host whose install differs in two
// files of 100 and 50 bytes, checked: the plan says UpdateAvailable.
struct VandrelPatcherDownload : ::testing::Test
{
	// The 1000 is the size of the whole archive named in the channel pointer. Publishing and
	// installing come before SetUp, whose check compares the two.
	VandrelPatcherDownload()
	{
		Bucket.Publish(Release, "spring", 1000);
		Host.Install(OldInstall);
	}
	// The check lives here and not in the constructor because gtest's ASSERT macros return from
	// the function, which a constructor does not allow. The requests and state changes it caused
	// are dropped at the end, so a test can count from zero: Changes[0] is then the start of its
	// own download.
	void SetUp() override
	{
		FPatcherHost::Console(TEXT("vdl.patch.check"));
		ASSERT_TRUE(Host.WaitUntilIdle());
		ASSERT_EQ(Host.Patcher->GetState(), EVandrelPatchState::UpdateAvailable);
		Bucket.ClearRequests();
		Host.Listener->Changes.Empty();
	}

	FString Staging() const { return FVandrelScratchFolder::ToFString(Host.StagingFolder()); }
	std::filesystem::path Staged(const std::string& Name) const { return Host.StagingFolder() / Name; }
	// An object in progress has the staged name plus ".part". It appears under its plain name once
	// it has been verified.
	std::filesystem::path Part(const std::string& Name) const
	{
		return Host.StagingFolder() / (Name + ".part");
	}
	// Runs the command and ticks frames until the patcher is idle. A failed ASSERT here leaves
	// this helper but not the calling test, and idle does not mean success, so callers check the
	// state themselves.
	void Download()
	{
		FPatcherHost::Console(TEXT("vdl.patch.download"));
		ASSERT_TRUE(Host.WaitUntilIdle());
	}
	// The sentence expected when a download ends well. Files counts what the run leaves staged,
	// including files that were already there: after the cancel test resumes, it is 2 although one
	// file was requested.
	FString Downloaded(int32 Files) const
	{
		return FString::Printf(TEXT("%d file(s) staged and verified in %s. Nothing has been applied."), Files,
		                       *Staging());
	}

	// Bucket must stay declared before Host. Members are built in that order and Host's
	// initialiser asks the bucket for its URL; in reverse, at destruction, the host is gone before
	// its server.
	FReleaseBucket Bucket;
	FPatcherHost Host{Bucket.BaseUrl()};
};

TEST_F(VandrelPatcherDownload, TheChangedFilesAreStagedAndVerifiedAndTheInstallIsLeftAlone)
{
	FOutputDeviceCapture Capture;
	Download();
	// Two changes for the whole run, whatever the number of files. The patcher is already busy
	// when Downloading is heard and no longer busy when Downloaded is heard, so a listener may
	// start something new from the second.
	ASSERT_EQ(Host.Listener->Changes.Num(), 2);
	EXPECT_EQ(Host.Listener->Changes[0].State, EVandrelPatchState::Downloading);
	EXPECT_EQ(Host.Listener->Changes[0].Reason, FString(TEXT("2 file(s), 150 bytes")));
	EXPECT_TRUE(Host.Listener->Changes[0].bBusyWhenHeard);
	EXPECT_EQ(Host.Listener->Changes[1].State, EVandrelPatchState::Downloaded);
	EXPECT_EQ(Host.Listener->Changes[1].Reason, Downloaded(2));
	EXPECT_FALSE(Host.Listener->Changes[1].bBusyWhenHeard);

	EXPECT_EQ(FVandrelScratchFolder::Read(Staged("vandrel-1.pak")), Release[1].Bytes);
	EXPECT_EQ(FVandrelScratchFolder::Read(Staged("vandrel-2.pak")), Release[2].Bytes);
	EXPECT_FALSE(std::filesystem::exists(Part("vandrel-1.pak")));
	EXPECT_FALSE(std::filesystem::exists(Staged("vandrel-0.pak"))) << "an unchanged file is not fetched";
	for (const FChunk& Chunk : OldInstall)
	{
		EXPECT_EQ(FVandrelScratchFolder::Read(Host.PakFolder() / Chunk.Name), Chunk.Bytes)
		    << "nothing applied";
	}
	// Compared as an ordered list: the plan's order is kept, and each file is asked for once.
	EXPECT_EQ(Bucket.Paths(), (std::vector<std::string>{"/client/chunks/2026.03.1/vandrel-1.pak",
	                                                    "/client/chunks/2026.03.1/vandrel-2.pak"}));
	EXPECT_TRUE(Capture.HasLine(NetLine(TEXT(""), TEXT("patcher: fetching vandrel-1.pak (100 bytes) from ") +
	                                                  Bucket.BaseUrl() +
	                                                  TEXT("/client/chunks/2026.03.1/vandrel-1.pak"))));
	EXPECT_TRUE(Capture.HasLine(NetLine(TEXT(""), TEXT("patcher: vandrel-2.pak verified, 50 bytes, sha256 ") +
	                                                  Utf(HexSha256(Release[2].Bytes)))));
	// The last report belongs to the last file and brings the plan's remainder to 0, which is what
	// a progress bar for the whole plan relies on.
	ASSERT_FALSE(Host.Listener->Progress.IsEmpty());
	EXPECT_EQ(Host.Listener->Progress.Last().Name, FString(TEXT("vandrel-2.pak")));
	EXPECT_EQ(Host.Listener->Progress.Last().Received, 50);
	EXPECT_EQ(Host.Listener->Progress.Last().PlanRemaining, 0);

	// Downloaded is not UpdateAvailable: a further download needs a check.
	Capture.Clear();
	// No frames are ticked after this command, so the refusal has to be logged before it returns.
	FPatcherHost::Console(TEXT("vdl.patch.download"));
	EXPECT_EQ(Capture.GetLines(),
	          (TArray<FString>{NetLine(TEXT("Warning"), TEXT("patcher: nothing to download -- the last check "
	                                                         "ended 'downloaded'. Run a check first."))}));
}

TEST_F(VandrelPatcherDownload, APartialFileResumesWithARange)
{
	// Written through the scratch folder, so the path is spelled out; it must match the host's
	// StagingFolder. The 40 bytes are a true prefix of the object, so the joined file can pass its
	// digest.
	Host.Folder.Write("Saved/PersistentDownloadDir/PatchChunks/vandrel-1.pak.part",
	                  Release[1].Bytes.substr(0, 40));
	FOutputDeviceCapture Capture;
	Download();
	EXPECT_EQ(Host.Patcher->GetState(), EVandrelPatchState::Downloaded)
	    << Host.Patcher->GetStateReason().ToUtf8();
	EXPECT_EQ(FVandrelScratchFolder::Read(Staged("vandrel-1.pak")), Release[1].Bytes);

	const std::vector<FFakeRequest> Requests = Bucket.Requests();
	// One request for each changed file. The first asks for byte 40 onwards; the second has no
	// partial file and so carries no Range header.
	ASSERT_EQ(Requests.size(), 2u);
	EXPECT_EQ(Requests[0].Header("Range"), "bytes=40-");
	EXPECT_FALSE(Requests[1].HasHeader("Range"));
	EXPECT_TRUE(
	    Capture.HasLine(NetLine(TEXT(""), TEXT("patcher: resuming vandrel-1.pak at 40 of 100 bytes"))));

	// Progress counts from 40; the plan's remainder counts down from 150.
	TArray<UVandrelPatchListener::FProgress> First;
	for (const UVandrelPatchListener::FProgress& Report : Host.Listener->Progress)
	{
		if (Report.Name == TEXT("vandrel-1.pak"))
		{
			First.Add(Report);
		}
	}
	ASSERT_FALSE(First.IsEmpty());
	for (const UVandrelPatchListener::FProgress& Report : First)
	{
		EXPECT_GE(Report.Received, 40);
		EXPECT_EQ(Report.Total, 100);
		// The plan's 150 bytes are not reduced by what was on disk at the start. At 40 received
		// the remainder is 150, at 70 it is 120, and at 100 it is 90.
		EXPECT_EQ(Report.PlanRemaining, 150 - (Report.Received - 40));
	}
	EXPECT_EQ(First.Last().Received, 100);
}

TEST_F(VandrelPatcherDownload, ABucketThatIgnoresTheRangeIsAskedAgainFromTheStart)
{
	// The final false makes the bucket answer a ranged request with 200 and the whole object,
	// where it would otherwise send 206.
	Bucket.SetObject(FReleaseBucket::ChunkKey("vandrel-1.pak"), Release[1].Bytes, false);
	Host.Folder.Write("Saved/PersistentDownloadDir/PatchChunks/vandrel-1.pak.part",
	                  Release[1].Bytes.substr(0, 40));
	FOutputDeviceCapture Capture;
	Download();
	EXPECT_EQ(Host.Patcher->GetState(), EVandrelPatchState::Downloaded);
	EXPECT_EQ(FVandrelScratchFolder::Read(Staged("vandrel-1.pak")), Release[1].Bytes);
	EXPECT_EQ(
	    Capture.CountLine(NetLine(
	        TEXT("Warning"), TEXT("patcher: client/chunks/2026.03.1/vandrel-1.pak ignored the Range header "
	                              "and answered 200; discarding 40 resumed bytes and starting over"))),
	    1);
	const std::vector<FFakeRequest> Requests = Bucket.Requests();
	// The ranged request, the same path again without a range, and then vandrel-2.pak. A 200
	// answer cannot be appended to the 40 bytes, so the file is started over with a new request.
	ASSERT_EQ(Requests.size(), 3u);
	EXPECT_EQ(Requests[0].Header("Range"), "bytes=40-");
	EXPECT_EQ(Requests[1].Path, Requests[0].Path);
	EXPECT_FALSE(Requests[1].HasHeader("Range"));
	EXPECT_EQ(Host.Listener->Changes.Num(), 2) << "the second request is the same download";
	// The first answer brought the whole object after the 40 bytes already there.
	int64 Most = 0;
	// 40 resumed bytes plus the 100 of the full answer were counted before the restart, hence 140.
	// Received can thus pass the object's own size for a while, and a listener that draws a
	// percentage has to allow for it.
	for (const UVandrelPatchListener::FProgress& Report : Host.Listener->Progress)
	{
		Most = std::max(Most, Report.Received);
	}
	EXPECT_EQ(Most, 140);
}

TEST_F(VandrelPatcherDownload, WhatIsAlreadyInTheStagingFolderIsCheckedBeforeAnythingIsFetched)
{
	// An empty Staged or PartFile means that file is not written. Range is the header expected on
	// the request, with an empty string for none, and it matters only when bFetched is true.
	struct FCase
	{
		const char* What;
		std::string Staged;
		std::string PartFile;
		bool bFetched;
		const char* Range;
	};
	// vandrel-1.pak is 100 bytes. The second case has the right size, so hashing is what rejects
	// it. In the third the 60-byte file is passed over and the 30-byte partial file is resumed. In
	// the last two nothing is left to ask for after 100 or 140 bytes, and a range starting there
	// would get a 416 from this bucket, so the object is fetched again from its first byte.
	const std::vector<FCase> Cases = {
	    {"staged whole and right", Release[1].Bytes, "", false, ""},
	    {"staged at the right size with other bytes", PatternBytes(100, 5), "", true, ""},
	    {"staged at another size, with a partial file", PatternBytes(60, 5), Release[1].Bytes.substr(0, 30),
	     true, "bytes=30-"},
	    {"a partial file as long as the object", "", PatternBytes(100, 5), true, ""},
	    {"a partial file longer than the object", "", PatternBytes(140, 5), true, ""},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		// Each round starts from an empty folder; otherwise the file staged by the round before
		// would satisfy the next one without a request.
		std::filesystem::remove_all(Host.StagingFolder());
		std::filesystem::create_directories(Host.StagingFolder());
		if (!Case.Staged.empty())
		{
			Host.Folder.Write("Saved/PersistentDownloadDir/PatchChunks/vandrel-1.pak", Case.Staged);
		}
		if (!Case.PartFile.empty())
		{
			Host.Folder.Write("Saved/PersistentDownloadDir/PatchChunks/vandrel-1.pak.part", Case.PartFile);
		}
		Bucket.ClearRequests();
		FOutputDeviceCapture Capture;
		// Back to UpdateAvailable for the next round (the plan stays the same).
		FPatcherHost::Console(TEXT("vdl.patch.check"));
		// A download is accepted only from UpdateAvailable and the previous round ended
		// Downloaded, so a new check has to finish first. The install was never touched, so the
		// check finds the same two files.
		ASSERT_TRUE(Host.WaitUntilIdle());
		Bucket.ClearRequests();
		Download();
		EXPECT_EQ(Host.Patcher->GetState(), EVandrelPatchState::Downloaded)
		    << Host.Patcher->GetStateReason().ToUtf8();
		EXPECT_EQ(FVandrelScratchFolder::Read(Staged("vandrel-1.pak")), Release[1].Bytes);
		EXPECT_FALSE(std::filesystem::exists(Part("vandrel-1.pak")));
		EXPECT_EQ(Bucket.Count("/client/chunks/2026.03.1/vandrel-1.pak"), Case.bFetched ? 1u : 0u);
		// The log line and the request exclude each other: a file is either reported as already
		// staged, once, or fetched.
		EXPECT_EQ(Capture.CountLine(
		              NetLine(TEXT(""), TEXT("patcher: vandrel-1.pak is already staged and verified"))),
		          Case.bFetched ? 0 : 1);
		for (const FFakeRequest& Request : Bucket.Requests())
		{
			if (Request.Path == "/client/chunks/2026.03.1/vandrel-1.pak")
			{
				EXPECT_EQ(Request.Header("Range"), Case.Range);
			}
		}
	}
}

// One way a download fails: what the bucket answers for vandrel-1.pak, the
// sentence, and what stays of its partial file.
struct FFailure
{
	const char* What;
	// Run after the release is published, so it spoils a bucket that is otherwise complete.
	std::function<void(FReleaseBucket&)> Arrange;
	// Built when the round runs, with the fixture at hand, because some sentences contain the
	// bucket's URL or the staging path and these differ from run to run.
	std::function<FString(const VandrelPatcherDownload&)> Sentence;
	// The partial file afterwards; nullopt when it must be gone.
	std::optional<std::string> PartAfter;
};

TEST_F(VandrelPatcherDownload, EveryFailureEndsFailedAndSaysWhatStaysOnDisk)
{
	// The lambdas below copy Key and Wrong, so they do not depend on these locals. Release is a
	// global and is read directly.
	const std::string Key = FReleaseBucket::ChunkKey("vandrel-1.pak");
	// As long as the real chunk, so the size check passes and the digest is what fails.
	const std::string Wrong = PatternBytes(100, 6);
	const std::vector<FFailure> Failures = {
	    {"a digest that differs", [=](FReleaseBucket& Bucket) { Bucket.SetObject(Key, Wrong); },
	     [=](const VandrelPatcherDownload&)
	     {
		     // The sentence shows the first 16 hex characters of each digest, followed by three
		     // dots. The four dots after the second one are those three and the full stop.
		     return Utf("vandrel-1.pak hashed to " + HexSha256(Wrong).substr(0, 16) +
		                "... and the manifest promises " + HexSha256(Release[1].Bytes).substr(0, 16) +
		                ".... The staged file is deleted; nothing was mounted.");
	     },
	     std::nullopt},
	    {"a chunk the bucket does not hold", [=](FReleaseBucket& Bucket) { Bucket.Remove(Key); },
	     [](const VandrelPatcherDownload& Test)
	     {
		     // A 404 has a sentence of its own, with the full URL, because it means the manifest
		     // and the bucket disagree; the 503 below gets the general one with just the key.
		     return Test.Bucket.BaseUrl() +
		            TEXT("/client/chunks/2026.03.1/vandrel-1.pak answered 404. The release manifest names "
		                 "this chunk "
		                 "and the bucket does not hold it: per-chunk objects are not published yet, only the "
		                 "whole "
		                 "archive and its manifest. This is a publishing gap, not a download failure.");
	     },
	     std::string()},
	    {"another status",
	     [=](FReleaseBucket& Bucket)
	     { Bucket.SetAnswer(Key, FFakeAnswer::Json(503, R"({"detail":"busy"})")); },
	     [](const VandrelPatcherDownload&)
	     { return FString(TEXT("client/chunks/2026.03.1/vandrel-1.pak answered HTTP 503")); },
	     std::string()},
	    {"an object of another length",
	     [=](FReleaseBucket& Bucket) { Bucket.SetObject(Key, Release[1].Bytes.substr(0, 90)); },
	     [](const VandrelPatcherDownload&)
	     { return FString(TEXT("vandrel-1.pak is 90 bytes on disk and the manifest promises 100")); },
	     Release[1].Bytes.substr(0, 90)},
	    // However long the answer runs, the partial file gets the object's
	    // size at most.
	    {"an object far longer than promised",
	     [=](FReleaseBucket& Bucket) { Bucket.SetObject(Key, PatternBytes(1 << 16, 6)); },
	     [](const VandrelPatcherDownload&)
	     {
		     // The object is 65536 bytes and the first 100 are kept. A partial file as long as the
		     // object is never resumed, as the staging cases above show, which is why the sentence
		     // promises a fresh fetch.
		     return FString(TEXT("vandrel-1.pak came with more than its 100 bytes; nothing past them was "
		                         "written, and the next run fetches it afresh"));
	     },
	     PatternBytes(1 << 16, 6).substr(0, 100)},
	    {"a connection that drops",
	     [=](FReleaseBucket& Bucket) { Bucket.SetAnswer(Key, FFakeAnswer::Drop("0123")); },
	     [](const VandrelPatcherDownload& Test)
	     {
		     // The four bytes of "0123" arrived before the drop and stay on disk. A length check
		     // would be wrong here, since a short file is what a resume needs; the sentence names
		     // its path.
		     return FString::Printf(
		         TEXT("the connection dropped fetching vandrel-1.pak; 4 bytes are kept at %s and "
		              "the next run resumes from there"),
		         *FVandrelScratchFolder::ToFString(Test.Part("vandrel-1.pak")));
	     },
	     std::string("0123")},
	};
	// Order matters in each round. Publish repairs what the previous round spoiled, Arrange then
	// breaks one chunk, and the check still ends UpdateAvailable because it reads the channel and
	// the manifest, which promise the real chunk, and not the chunk itself.
	for (const FFailure& Failure : Failures)
	{
		SCOPED_TRACE(Failure.What);
		Bucket.Publish(Release, "spring", 1000);
		Failure.Arrange(Bucket);
		// Removes the partial file of the previous failure, which would otherwise be resumed and
		// change the outcome of this one.
		std::filesystem::remove_all(Host.StagingFolder());
		FPatcherHost::Console(TEXT("vdl.patch.check"));
		ASSERT_TRUE(Host.WaitUntilIdle());
		Host.Listener->Changes.Empty();
		FOutputDeviceCapture Capture;

		Download();
		const FString Sentence = Failure.Sentence(*this);
		EXPECT_EQ(Host.Patcher->GetState(), EVandrelPatchState::Failed);
		EXPECT_EQ(Host.Patcher->GetStateReason(), Sentence);
		// A failure is logged twice, once as a state change without a verbosity word and once as a
		// warning. Each is counted, so a failure handled twice would be noticed.
		EXPECT_EQ(Capture.CountLine(NetLine(TEXT(""), TEXT("patcher: failed -- ") + Sentence)), 1);
		EXPECT_EQ(Capture.CountLine(NetLine(TEXT("Warning"), TEXT("patcher: ") + Sentence)), 1);
		// Fail clears the busy flag before the listeners hear of it.
		ASSERT_EQ(Host.Listener->Changes.Num(), 2);
		EXPECT_EQ(Host.Listener->Changes[1].State, EVandrelPatchState::Failed);
		EXPECT_FALSE(Host.Listener->Changes[1].bBusyWhenHeard);
		EXPECT_FALSE(std::filesystem::exists(Staged("vandrel-1.pak")));
		EXPECT_FALSE(std::filesystem::exists(Staged("vandrel-2.pak")))
		    << "the queue stops at the first failure";
		// An empty string here expects no bytes in the partial file, which is how the 404 and 503
		// bodies are shown to have been kept out. nullopt is stricter: the file itself must be
		// gone.
		if (Failure.PartAfter.has_value())
		{
			EXPECT_EQ(FVandrelScratchFolder::Read(Part("vandrel-1.pak")), *Failure.PartAfter)
			    << "an error page never lands in the partial file";
		}
		else
		{
			EXPECT_FALSE(std::filesystem::exists(Part("vandrel-1.pak")));
		}

		Capture.Clear();
		FPatcherHost::Console(TEXT("vdl.patch.download"));
		EXPECT_EQ(
		    Capture.GetLines(),
		    (TArray<FString>{NetLine(TEXT("Warning"), TEXT("patcher: nothing to download -- the last check "
		                                                   "ended 'failed'. Run a check first."))}));
	}

	// Fail itself, called with nothing in flight, ends the same way.
	Host.Listener->Changes.Empty();
	// The state is already Failed from the last round, and the listener still hears a change.
	// Setting the same state again with another reason is therefore announced.
	Host.Patcher->Fail(TEXT("told to"));
	ASSERT_EQ(Host.Listener->Changes.Num(), 1);
	EXPECT_EQ(Host.Listener->Changes[0].State, EVandrelPatchState::Failed);
	EXPECT_EQ(Host.Listener->Changes[0].Reason, FString(TEXT("told to")));
	EXPECT_FALSE(Host.Listener->Changes[0].bBusyWhenHeard);
}

TEST_F(VandrelPatcherDownload, ACancelKeepsWhatArrivedAndTheNextDownloadResumesIt)
{
	const std::string Key = FReleaseBucket::ChunkKey("vandrel-2.pak");
	// The slow answer leaves time to cancel while vandrel-2.pak is partly written; an immediate
	// one could finish between two frames.
	Bucket.SetAnswer(Key, FFakeAnswer::Slow(200, Release[2].Bytes, 25, 0.05));
	FPatcherHost::Console(TEXT("vdl.patch.download"));
	// Progress on the second file means the first is already staged, so the cancel falls between a
	// finished file and an unfinished one.
	ASSERT_TRUE(FHttpTestFrame::TickUntil(
	    [&]
	    {
		    return !Host.Listener->Progress.IsEmpty() &&
		           Host.Listener->Progress.Last().Name == TEXT("vandrel-2.pak") &&
		           Host.Listener->Progress.Last().Received > 0;
	    }));
	FPatcherHost::Console(TEXT("vdl.patch.cancel"));
	// The 50 is the whole of vandrel-2.pak, although some of it has arrived: 150 planned minus the
	// 100 of the finished file. The sentence counts unfinished objects in full, unlike the
	// remainder in the progress reports, which falls with each byte.
	const FString Cancelled =
	    FString::Printf(TEXT("download cancelled with 50 bytes still to fetch. Partial files "
	                         "are kept in %s and the next run resumes from them."),
	                    *Staging());
	EXPECT_EQ(Host.Patcher->GetState(), EVandrelPatchState::UpdateAvailable);
	EXPECT_EQ(Host.Patcher->GetStateReason(), Cancelled);
	EXPECT_FALSE(Host.Patcher->IsBusy());
	// The number of reports is noted and twenty more frames are ticked while the slow answer would
	// still be running. A request that had not been let go would add to it.
	const int32 ProgressAtCancel = Host.Listener->Progress.Num();
	FHttpTestFrame::TickFrames(20);
	EXPECT_EQ(Host.Listener->Changes.Num(), 2) << "nothing after the cancel is heard";
	EXPECT_EQ(Host.Listener->Progress.Num(), ProgressAtCancel);

	EXPECT_EQ(FVandrelScratchFolder::Read(Staged("vandrel-1.pak")), Release[1].Bytes);
	// The size depends on timing, so the test asks for something between 1 and 49 bytes that is a
	// true prefix of the object. Stray bytes would spoil the resumed file's digest.
	const std::string Kept = FVandrelScratchFolder::Read(Part("vandrel-2.pak"));
	ASSERT_GT(Kept.size(), 0u);
	ASSERT_LT(Kept.size(), 50u);
	EXPECT_EQ(Kept, Release[2].Bytes.substr(0, Kept.size()));

	// The next download asks nothing for the staged file and resumes the other.
	Bucket.SetObject(Key, Release[2].Bytes);
	// Clearing the list after the slow answer was replaced leaves just the resumed download in it.
	// The plain object now in place honours ranges, which the fixed answer did not.
	Bucket.ClearRequests();
	FOutputDeviceCapture Capture;
	Download();
	EXPECT_EQ(Host.Patcher->GetState(), EVandrelPatchState::Downloaded);
	EXPECT_EQ(Host.Patcher->GetStateReason(), Downloaded(2));
	EXPECT_TRUE(
	    Capture.HasLine(NetLine(TEXT(""), TEXT("patcher: vandrel-1.pak is already staged and verified"))));
	const std::vector<FFakeRequest> Requests = Bucket.Requests();
	ASSERT_EQ(Requests.size(), 1u);
	EXPECT_EQ(Requests[0].Path, "/client/chunks/2026.03.1/vandrel-2.pak");
	EXPECT_EQ(Requests[0].Header("Range"), "bytes=" + std::to_string(Kept.size()) + "-");
	EXPECT_EQ(FVandrelScratchFolder::Read(Staged("vandrel-2.pak")), Release[2].Bytes);
}

TEST_F(VandrelPatcherDownload, OneObjectIsFetchedByItsKeyAndThePlanStaysAsItWas)
{
	const std::string Archive = PatternBytes(120, 11);
	Bucket.SetObject("client/archives/2026.03.1/full.zip", Archive);
	const FVandrelPatchPlan Before = Host.Patcher->GetPlan();
	// The digest is typed in upper case to show that the command accepts either case and that the
	// comparison with the computed digest does not depend on it.
	std::string Upper = HexSha256(Archive);
	for (char& C : Upper)
	{
		// toupper is undefined for negative values other than EOF, and plain char may be signed,
		// hence the cast to unsigned char first.
		C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
	}

	FPatcherHost::Console(*Utf("vdl.patch.fetch client/archives/2026.03.1/full.zip 120 " + Upper));
	ASSERT_TRUE(Host.WaitUntilIdle());
	ASSERT_EQ(Host.Listener->Changes.Num(), 2);
	EXPECT_EQ(Host.Listener->Changes[0].Reason, FString(TEXT("1 file, 120 bytes")));
	EXPECT_EQ(Host.Patcher->GetState(), EVandrelPatchState::Downloaded);
	EXPECT_EQ(Host.Patcher->GetStateReason(), Downloaded(1));
	EXPECT_EQ(FVandrelScratchFolder::Read(Staged("full.zip")), Archive);
	// The plan still lists the two changed files, although the state is now Downloaded. A single
	// fetch borrows the state but leaves the plan alone.
	EXPECT_EQ(Host.Patcher->GetPlan(), Before);
	EXPECT_EQ(Bucket.Paths(), (std::vector<std::string>{"/client/archives/2026.03.1/full.zip"}));
}

TEST_F(VandrelPatcherDownload, ACancelledFetchGoesBackToTheStateItBeganIn)
{
	// The plan's download, cancelled, is UpdateAvailable again; a single fetch
	// started after a check that found nothing goes back to UpToDate, so the
	// state never claims an update the last check did not find.
	Bucket.Publish(Release, "spring", 1000);
	// Overwrites the old files that the fixture installed, so all three match and the check finds
	// nothing to fetch.
	Host.Install(Release);
	FPatcherHost::Console(TEXT("vdl.patch.check"));
	ASSERT_TRUE(Host.WaitUntilIdle());
	ASSERT_EQ(Host.Patcher->GetState(), EVandrelPatchState::UpToDate);
	const FString Reason = Host.Patcher->GetStateReason();

	const std::string Archive = PatternBytes(80, 12);
	Bucket.SetAnswer("client/archives/full.zip", FFakeAnswer::Slow(200, Archive, 20, 0.05));
	// Calls the patcher directly where the other tests type commands; Cancel below is also called
	// directly.
	Host.Patcher->FetchObject(TEXT("client/archives/full.zip"), 80, Utf(HexSha256(Archive)));
	ASSERT_TRUE(FHttpTestFrame::TickUntil([&] { return !Host.Listener->Progress.IsEmpty(); }));
	Host.Patcher->Cancel();
	// The state goes back but the reason does not: it now tells of the cancelled download, with
	// the full 80 bytes because the object was not finished.
	EXPECT_EQ(Host.Patcher->GetState(), EVandrelPatchState::UpToDate);
	EXPECT_EQ(Host.Patcher->GetStateReason(),
	          FString::Printf(
	              TEXT("download cancelled with 80 bytes still to fetch. Partial files are kept in %s and "
	                   "the next run resumes from them."),
	              *Staging()));
	EXPECT_TRUE(std::filesystem::exists(Part("full.zip")));

	FOutputDeviceCapture Capture;
	// The partial file is still there, but the plan's download does not pick it up. With the state
	// back at UpToDate the command is refused, as after any check that found nothing.
	FPatcherHost::Console(TEXT("vdl.patch.download"));
	EXPECT_EQ(Capture.GetLines(),
	          (TArray<FString>{NetLine(TEXT("Warning"), TEXT("patcher: nothing to download -- the last check "
	                                                         "ended 'up to date'. Run a check first."))}));
}
} // namespace
