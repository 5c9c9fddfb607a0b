// The patcher's check in a development client, driven from its console
// against a release bucket on loopback: what it makes of an install that
// matches the release, of one that differs, and of every document it cannot
// trust; the hashing waits on the thread pool while frames go on; a cancel
// ends the check and nothing that arrives afterwards changes it.

#include "HAL/IConsoleManager.h"
#include "Misc/OutputDeviceCapture.h"
#include "VandrelPatcherTestSupport.h"
#include "VandrelSha256.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>

namespace
{
using namespace VandrelPatcherTest;

// The three sizes, 120, 100 and 50 bytes, are what the byte counts asserted later are built from.
// An install lacking the last two files, for instance, has 100 + 50 = 150 bytes to fetch.
const std::vector<FChunk> Release = {
    {"vandrel-0.pak", PatternBytes(120, 1)},
    {"vandrel-1.pak", PatternBytes(100, 2)},
    {"vandrel-2.pak", PatternBytes(50, 3)},
};

// The patcher quotes the full URL it asked for in some of its refusals, so the expected sentences
// need the loopback base in front of the pointer's key.
FString PointerPath(const FReleaseBucket& Bucket)
{
	return Bucket.BaseUrl() + TEXT("/client/channels/stable.json");
}

// Reduces the recorded changes to their states, in the order heard. Comparing the whole sequence
// at once means a surplus notification fails a test just as a wrong one does.
std::vector<EVandrelPatchState> StatesHeard(const UVandrelPatchListener& Listener)
{
	std::vector<EVandrelPatchState> States;
	for (const UVandrelPatchListener::FChange& Change : Listener.Changes)
	{
		States.push_back(Change.State);
	}
	return States;
}

TEST(VandrelPatcherCheck, AnInstallThatMatchesTheManifestIsUpToDate)
{
	// The bucket is declared before the host because the host is built from its URL. Locals are
	// destroyed in reverse, so the bucket also outlives the patcher that talks to it.
	FReleaseBucket Bucket;
	// 1000 is the size given for the whole archive, not the sum of the chunks, which is 270. It
	// returns below as WholeDownloadBytes.
	Bucket.Publish(Release, "spring", 1000);
	FPatcherHost Host(Bucket.BaseUrl());
	Host.Install(Release);
	// The bytes installed are the release's while the record names an older version. The verdict
	// must therefore come from the bytes, with the stale record merely mentioned in the reason.
	Host.Record("2026.02.4", Release);
	FOutputDeviceCapture Capture;

	FPatcherHost::Console(TEXT("vdl.patch.check"));
	ASSERT_TRUE(Host.WaitUntilIdle());
	EXPECT_EQ(Host.Patcher->GetState(), EVandrelPatchState::UpToDate);
	EXPECT_EQ(
	    Host.Patcher->GetStateReason(),
	    FString(TEXT("all 3 chunk file(s) match 2026.03.1 byte for byte; the recorded version moved from "
	                 "2026.02.4 to 2026.03.1 and cost zero bytes of download")));
	// A local copy of the plan, so these values stay those of the first check when a second one
	// runs further down.
	const FVandrelPatchPlan Plan = Host.Patcher->GetPlan();
	EXPECT_EQ(Plan.Channel, FString(TEXT("stable")));
	EXPECT_EQ(Plan.InstalledVersion, FString(TEXT("2026.02.4")));
	EXPECT_EQ(Plan.AvailableVersion, FString(TEXT("2026.03.1")));
	EXPECT_EQ(Plan.AvailableRelease, FString(TEXT("spring")));
	EXPECT_EQ(Plan.PublishedUtc, FString(TEXT("2026-03-14T09:00:00Z")));
	EXPECT_EQ(Plan.WholeDownloadBytes, 1000);
	// An ASSERT rather than an EXPECT: it leaves the test on a wrong count, before the loop
	// indexes three entries.
	ASSERT_EQ(Plan.Chunks.Num(), 3);
	for (int32 Index = 0; Index < 3; ++Index)
	{
		EXPECT_EQ(Plan.Chunks[Index].Name, Utf(Release[Index].Name));
		EXPECT_EQ(Plan.Chunks[Index].Action, EVandrelChunkAction::Unchanged);
		EXPECT_EQ(Plan.Chunks[Index].Bytes, static_cast<int64>(Release[Index].Bytes.size()));
		EXPECT_EQ(Plan.Chunks[Index].Sha256, Utf(HexSha256(Release[Index].Bytes)));
		// An object key tells where to download a chunk from. An entry that is already held has
		// nothing to fetch and leaves it empty.
		EXPECT_TRUE(Plan.Chunks[Index].ObjectKey.IsEmpty());
	}
	EXPECT_EQ(Plan.ChunksHeld, 3);
	EXPECT_EQ(Plan.ChunksToFetch + Plan.ChunksToDrop, 0);

	// Checking was heard busy; the ending was heard with the flag already down.
	ASSERT_EQ(Host.Listener->Changes.Num(), 2);
	EXPECT_EQ(Host.Listener->Changes[0].State, EVandrelPatchState::Checking);
	EXPECT_TRUE(Host.Listener->Changes[0].Reason.IsEmpty());
	EXPECT_TRUE(Host.Listener->Changes[0].bBusyWhenHeard);
	EXPECT_FALSE(Host.Listener->Changes[1].bBusyWhenHeard);

	// Comparing the full list fixes the order, pointer first and then the manifest it names, and
	// also shows that a check requests no chunk and no archive.
	EXPECT_EQ(Bucket.Paths(),
	          (std::vector<std::string>{"/client/channels/stable.json", "/client/manifests/2026.03.1.json"}));
	for (const FFakeRequest& Request : Bucket.Requests())
	{
		EXPECT_EQ(Request.Method, "GET");
		EXPECT_FALSE(Request.HasHeader("Range"));
		EXPECT_FALSE(Request.HasHeader("Authorization"));
	}
	EXPECT_TRUE(Capture.HasLine(NetLine(TEXT(""), TEXT("patcher: checking"))));
	EXPECT_TRUE(Capture.HasLine(NetLine(TEXT(""), TEXT("patcher: channel 'stable' points at 2026.03.1 "
	                                                   "(release spring, published 2026-03-14T09:00:00Z)"))));
	// The log offers a complete console command: object key, size and digest, the same three
	// arguments vdl.patch.fetch is given in the busy test below.
	EXPECT_TRUE(Capture.HasLine(
	    NetLine(TEXT(""), TEXT("patcher: vdl.patch.fetch client/archives/2026.03.1.zip 1000 ") +
	                          Utf(HexSha256("archive")))));
	EXPECT_TRUE(Capture.HasLine(NetLine(
	    TEXT(""), TEXT("patcher: manifest 2026.03.1 carries 3 chunk file(s); hashing this install"))));

	// A file the release does not carry is one more entry, to be removed; a
	// file named in another case is the same entry, spelled as on disk.
	std::filesystem::rename(Host.PakFolder() / "vandrel-2.pak", Host.PakFolder() / "VANDREL-2.PAK");
	// The text is seven bytes long, which is the size expected for this entry further down.
	Host.Folder.Write("Content/Paks/notes.txt", "seven b");
	FPatcherHost::Console(TEXT("vdl.patch.check"));
	ASSERT_TRUE(Host.WaitUntilIdle());
	EXPECT_EQ(Host.Patcher->GetState(), EVandrelPatchState::UpToDate);
	// The reason still speaks of a move from 2026.02.4, so the first check's verdict did not
	// change the recorded version that a later check reads.
	EXPECT_EQ(Host.Patcher->GetStateReason(),
	          FString(TEXT(
	              "all 3 chunk file(s) match 2026.03.1 byte for byte; 1 file(s) are present here that "
	              "2026.03.1 does not carry, so nothing needs downloading and something needs removing; the "
	              "recorded version moved from 2026.02.4 to 2026.03.1 and cost zero bytes of download")));
	const FVandrelPatchPlan Again = Host.Patcher->GetPlan();
	// Three chunks of the release plus the stray file. notes.txt comes first and VANDREL-2.PAK
	// last, which fits an order by name that ignores case; by character code the capital V would
	// come before the n.
	ASSERT_EQ(Again.Chunks.Num(), 4);
	EXPECT_EQ(Again.Chunks[0].Name, FString(TEXT("notes.txt")));
	EXPECT_EQ(Again.Chunks[0].Action, EVandrelChunkAction::Removed);
	EXPECT_EQ(Again.Chunks[0].Bytes, 7);
	// An entry to be removed has its size on disk but neither digest nor key, since the manifest
	// has nothing to say about it.
	EXPECT_TRUE(Again.Chunks[0].Sha256.IsEmpty());
	EXPECT_TRUE(Again.Chunks[0].ObjectKey.IsEmpty());
	// FString's == ignores case, so EXPECT_EQ would also accept the manifest's lower-case
	// spelling. Equals with CaseSensitive is needed to prove that the name on disk is kept.
	EXPECT_TRUE(Again.Chunks[3].Name.Equals(TEXT("VANDREL-2.PAK"), ESearchCase::CaseSensitive));
	EXPECT_EQ(Again.Chunks[3].Action, EVandrelChunkAction::Unchanged);
	EXPECT_EQ(Again.ChunksHeld, 3);
	EXPECT_EQ(Again.ChunksToDrop, 1);
}

TEST(VandrelPatcherCheck, AChangedInstallIsAnUpdateAndTheStateCommandPrintsThePlan)
{
	FReleaseBucket Bucket;
	Bucket.Publish(Release, "spring", 1000);
	FPatcherHost Host(Bucket.BaseUrl());
	// vandrel-1 differs, vandrel-2 is missing, and the record claims the release.
	Host.Install({Release[0], {"vandrel-1.pak", PatternBytes(100, 9)}});
	// Claims the release's own version although the files differ, which is what brings out the
	// second half of the expected reason. A patcher that believed the record would report this
	// install as up to date.
	Host.Record(Version, Release);
	FOutputDeviceCapture Capture;

	FPatcherHost::Console(TEXT("vdl.patch.check"));
	ASSERT_TRUE(Host.WaitUntilIdle());
	// 100 bytes for the changed file and 50 for the absent one make 150, and 150 of 1000 is 15.0%.
	const FString Reason(
	    TEXT("2 of 3 chunk file(s) differ: 150 bytes to fetch, 15.0% of a whole-archive download "
	         "of 1000 -- and this install already claims to BE 2026.03.1, so its recorded version "
	         "and its bytes disagree. Trust the bytes."));
	EXPECT_EQ(Host.Patcher->GetState(), EVandrelPatchState::UpdateAvailable);
	EXPECT_EQ(Host.Patcher->GetStateReason(), Reason);
	const FVandrelPatchPlan Plan = Host.Patcher->GetPlan();
	ASSERT_EQ(Plan.Chunks.Num(), 3);
	// The installed file has the same length as the release's, 100 bytes, so comparing sizes would
	// miss the difference; it takes the digest to find it.
	EXPECT_EQ(Plan.Chunks[1].Action, EVandrelChunkAction::Changed);
	EXPECT_EQ(Plan.Chunks[1].Sha256, Utf(HexSha256(Release[1].Bytes))) << "the manifest's digest";
	// The key is put together from the version and the chunk's name: client/chunks/, then
	// 2026.03.1, then vandrel-1.pak.
	EXPECT_EQ(Plan.Chunks[1].ObjectKey, FString(TEXT("client/chunks/2026.03.1/vandrel-1.pak")));
	EXPECT_EQ(Plan.Chunks[2].Action, EVandrelChunkAction::Added);
	EXPECT_EQ(Plan.Chunks[2].Bytes, 50);
	EXPECT_EQ(Plan.Chunks[2].ObjectKey, FString(TEXT("client/chunks/2026.03.1/vandrel-2.pak")));
	EXPECT_EQ(Plan.BytesToFetch, 150);
	EXPECT_EQ(Plan.ChunksToFetch, 2);
	EXPECT_EQ(Plan.ChunksHeld, 1);

	// Drops what the check itself logged, so that the exact comparison below sees the state
	// command's output alone.
	Capture.Clear();
	FPatcherHost::Console(TEXT("vdl.patch.state"));
	// The sizes are right-aligned: 13 characters of name, 25 spaces and "100" end in the same
	// column as 13, 26 and "50", namely 41. The unchanged vandrel-0.pak gets no row and is counted
	// in "1 already held".
	const FString Columns = Utf(
	    "2026.03.1 -> 2026.03.1 (spring): 150 bytes in 2 file(s), 1 already held, 0 to drop, 15.0% of a "
	    "whole-archive download\n    changed   vandrel-1.pak" +
	    std::string(25, ' ') + "100 bytes\n    added     vandrel-2.pak" + std::string(26, ' ') + "50 bytes");
	EXPECT_EQ(Host.Patcher->DescribePlan(), Columns);
	EXPECT_EQ(Capture.GetLines(),
	          (TArray<FString>{NetLine(TEXT("Display"), TEXT("patcher: update available -- ") + Reason),
	                           NetLine(TEXT("Display"), TEXT("patcher: ") + Columns)}));
}

TEST(VandrelPatcherCheck, TheInstallIsHashedOnThePoolWhileFramesGoOn)
{
	FReleaseBucket Bucket;
	Bucket.Publish(Release);
	FPatcherHost Host(Bucket.BaseUrl());
	Host.Install(Release);
	FOutputDeviceCapture Capture;
	FFrameCounter Frames;
	// The gate must be in place before the check starts; otherwise the hashing could finish before
	// the frames below are counted.
	FPoolGate Gate;

	FPatcherHost::Console(TEXT("vdl.patch.check"));
	// This line is logged once the manifest has been read, so from here on the check waits for the
	// hashing and no longer for the network.
	ASSERT_TRUE(
	    FHttpTestFrame::TickUntil([&] { return Capture.CountContaining(TEXT("hashing this install")) > 0; }));
	const int64 Before = Frames.Frames();
	FHttpTestFrame::TickFrames(20);
	// At least 20 rather than exactly 20: the point is that the game thread was not blocked, and
	// further counted frames would do no harm.
	EXPECT_GE(Frames.Frames() - Before, 20);
	EXPECT_EQ(Host.Patcher->GetState(), EVandrelPatchState::Checking)
	    << "the pool is held, the frames are not";
	EXPECT_TRUE(Host.Patcher->IsBusy());
	// The plan has no chunk entries while hashing is outstanding, so a reader cannot take a
	// half-made comparison for a result.
	EXPECT_EQ(Host.Patcher->GetPlan().Chunks.Num(), 0);

	// The order matters: with the pool still held the check could not finish, and the wait below
	// would fail.
	Gate.Open();
	ASSERT_TRUE(Host.WaitUntilIdle());
	EXPECT_EQ(Host.Patcher->GetState(), EVandrelPatchState::UpToDate);
	EXPECT_EQ(Host.Patcher->GetPlan().ChunksHeld, 3);
}

TEST(VandrelPatcherCheck, ACancelEndsTheCheckAndNothingLaterChangesIt)
{
	FReleaseBucket Bucket;
	Bucket.Publish(Release);
	FPatcherHost Host(Bucket.BaseUrl());
	Host.Install(Release);
	// Both cancels below, during the hashing and during the pointer request, must end with this
	// same sentence.
	const FString Cancelled(
	    TEXT("the check was cancelled before it finished, so whether an update is needed is "
	         "unknown rather than answered."));

	// While the install is hashed: the hashing's result comes and is dropped.
	{
		FOutputDeviceCapture Capture;
		FPoolGate Gate;
		FPatcherHost::Console(TEXT("vdl.patch.check"));
		ASSERT_TRUE(FHttpTestFrame::TickUntil(
		    [&] { return Capture.CountContaining(TEXT("hashing this install")) > 0; }));
		FPatcherHost::Console(TEXT("vdl.patch.cancel"));
		// No frame is ticked between the cancel and these checks, so the state, the reason and the
		// busy flag must all change within the command itself.
		EXPECT_EQ(Host.Patcher->GetState(), EVandrelPatchState::Undetermined);
		EXPECT_EQ(Host.Patcher->GetStateReason(), Cancelled);
		EXPECT_FALSE(Host.Patcher->IsBusy());
		EXPECT_TRUE(Capture.HasLine(NetLine(TEXT("Warning"), TEXT("patcher: ") + Cancelled)));
		// Lets the held hashing run and then ticks frames so that its result has a chance to
		// arrive. Without them the test would pass simply because nothing had been delivered yet.
		Gate.Open();
		FHttpTestFrame::TickFrames(20);
		EXPECT_EQ(StatesHeard(*Host.Listener),
		          (std::vector<EVandrelPatchState>{EVandrelPatchState::Checking,
		                                           EVandrelPatchState::Undetermined}));
		EXPECT_EQ(Host.Patcher->GetPlan().Chunks.Num(), 0);
	}

	// While the pointer is on the wire: its (cancelled) answer comes after a
	// new check has started and is not taken for that check's.
	Host.Listener->Changes.Empty();
	// An answer that does not come keeps the check at its first request for as long as the test
	// needs.
	Bucket.SetAnswer("client/channels/stable.json", FFakeAnswer::Never());
	// The first half of the test has already made requests, so the wait is for one more than this
	// count and not for a fixed number.
	const size_t Asked = Bucket.Fake.NumRequests();
	Host.Patcher->CheckForUpdate();
	ASSERT_TRUE(Bucket.Fake.WaitForRequests(Asked + 1, std::chrono::seconds(20)));
	Host.Patcher->Cancel();
	EXPECT_EQ(Host.Patcher->GetStateReason(), Cancelled);
	// Publishing again puts a real pointer in place of the withheld answer; the second check needs
	// it to reach a verdict.
	Bucket.Publish(Release);
	Host.Patcher->CheckForUpdate();
	ASSERT_TRUE(Host.WaitUntilIdle());
	EXPECT_EQ(Host.Patcher->GetState(), EVandrelPatchState::UpToDate);
	// Extra frames after the patcher is idle, so that a late answer to the cancelled request would
	// still show up in the list of states below.
	FHttpTestFrame::TickFrames(10);
	EXPECT_EQ(StatesHeard(*Host.Listener),
	          (std::vector<EVandrelPatchState>{EVandrelPatchState::Checking, EVandrelPatchState::Undetermined,
	                                           EVandrelPatchState::Checking, EVandrelPatchState::UpToDate}));

	// A cancel with nothing in flight says and changes nothing.
	FOutputDeviceCapture Quiet;
	FPatcherHost::Console(TEXT("vdl.patch.cancel"));
	// Silence is part of the rule: an idle cancel logs no warning, and the four changes heard so
	// far stay four.
	EXPECT_EQ(Quiet.Num(), 0);
	EXPECT_EQ(Host.Listener->Changes.Num(), 4);
}

TEST(VandrelPatcherCheck, TheGameGoingAwayDuringACheckChangesNothing)
{
	FReleaseBucket Bucket;
	Bucket.Publish(Release);
	Bucket.SetAnswer("client/channels/stable.json", FFakeAnswer::Never());
	FPatcherHost Host(Bucket.BaseUrl());
	Host.Install(Release);
	Host.Patcher->CheckForUpdate();
	ASSERT_TRUE(Bucket.Fake.WaitForRequests(1, std::chrono::seconds(20)));
	// The shutdown comes while the pointer request is still unanswered. Unlike a cancel, it must
	// not announce Undetermined: the listener is left with the single Checking it heard at the
	// start.
	Host.Shutdown();
	FHttpTestFrame::TickFrames(10);
	EXPECT_EQ(StatesHeard(*Host.Listener), (std::vector<EVandrelPatchState>{EVandrelPatchState::Checking}));
	// The console manager is shared by the whole process, so the patcher has to take its commands
	// out again; a command left behind would outlast the object it acts on.
	EXPECT_EQ(IConsoleManager::Get().FindConsoleObject(TEXT("vdl.patch.check")), nullptr);
}

TEST(VandrelPatcherCheck, AStartWhileBusyIsRefusedAndChangesNothing)
{
	FReleaseBucket Bucket;
	Bucket.Publish(Release);
	// With the pointer withheld the first check stays in flight, so the three commands below meet
	// a busy patcher without any timing involved.
	Bucket.SetAnswer("client/channels/stable.json", FFakeAnswer::Never());
	FPatcherHost Host(Bucket.BaseUrl());
	Host.Install(Release);
	FPatcherHost::Console(TEXT("vdl.patch.check"));
	// Opened after the first check has started, so the exact comparison holds the three refusals
	// and not that check's own lines.
	FOutputDeviceCapture Capture;
	FPatcherHost::Console(TEXT("vdl.patch.check"));
	FPatcherHost::Console(TEXT("vdl.patch.download"));
	// Key, size and digest are all given, so the refusal can be put down to the busy patcher and
	// not to the arguments.
	FPatcherHost::Console(TEXT(
	    "vdl.patch.fetch client/a.pak 3 ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
	EXPECT_EQ(Capture.GetLines(),
	          (TArray<FString>{
	              NetLine(TEXT("Warning"), TEXT("patcher: already busy (checking), ignoring the check")),
	              NetLine(TEXT("Warning"), TEXT("patcher: already busy (checking), ignoring the download")),
	              NetLine(TEXT("Warning"), TEXT("patcher: already busy (checking)"))}));
	// The one change is the first check's Checking; a refused start notifies nobody.
	EXPECT_EQ(Host.Listener->Changes.Num(), 1);
	// Frees the patcher for the second half. Without it the next check would be refused as well.
	FPatcherHost::Console(TEXT("vdl.patch.cancel"));

	// Not busy, and nothing to download after a check that found nothing.
	Bucket.Publish(Release);
	FPatcherHost::Console(TEXT("vdl.patch.check"));
	ASSERT_TRUE(Host.WaitUntilIdle());
	ASSERT_EQ(Host.Patcher->GetState(), EVandrelPatchState::UpToDate);
	Capture.Clear();
	FPatcherHost::Console(TEXT("vdl.patch.download"));
	EXPECT_EQ(
	    Capture.GetLines(),
	    (TArray<FString>{NetLine(TEXT("Warning"), TEXT("patcher: nothing to download -- the last check ended "
	                                                   "'up to date'. Run a check first."))}));
}

// One way a check cannot answer: what the bucket serves and what the install
// holds, and the sentence the check must end with.
struct FRefusal
{
	// Goes into SCOPED_TRACE, so a failure inside the shared loop names the case it belongs to.
	const char* What;
	// Runs after a sound release has been published and installed, so a case spoils one thing and
	// leaves the rest in order.
	std::function<void(FReleaseBucket&, FPatcherHost&)> Arrange;
	// A function rather than a string because some sentences quote the bucket's URL or the pak
	// folder's path, which exist only once the loop has made both objects.
	std::function<FString(const FReleaseBucket&, const FPatcherHost&)> Sentence;
};

const std::string ManifestKey = "client/manifests/2026.03.1.json";

// The arguments are pasted in as they are. Bytes lands outside quotes and becomes a JSON number,
// and Name must already be escaped for JSON: "paks\\\\a.pak" in C++ is paks\\a.pak in the document
// and paks\a.pak once parsed.
std::string OneChunkManifest(const std::string& Name, const std::string& Bytes, const std::string& Sha256)
{
	return R"({"version": "2026.03.1", "chunks": [{"name": ")" + Name + R"(", "bytes": )" + Bytes +
	       R"(, "sha256": ")" + Sha256 + R"("}]})";
}
// A well-formed digest of 64 digits. Cases about names or sizes use it so that the digest is not
// what gets them refused, and the digest cases spoil it by one character.
const std::string AbcDigest = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

// For sentences that depend on neither the bucket nor the host.
FString Fixed(const TCHAR* Sentence)
{
	return FString(Sentence);
}

TEST(VandrelPatcherCheck, EveryDocumentItCannotTrustEndsTheCheckUndetermined)
{
	const auto PathSentence = [](const char* Name)
	{
		return Utf(std::string("the manifest for 2026.03.1 names a chunk '") + Name +
		           "', which is a path and not a file name. Refusing to stage it.");
	};
	const auto EntrySentence = [](const char* Name, const char* Bytes)
	{
		return Utf(
		    std::string("the manifest for 2026.03.1 carries a chunk entry ('") + Name + "', " + Bytes +
		    " bytes) with no name, no size or no 64-character digest, so this release cannot be verified "
		    "at all");
	};
	// The returned lambda keeps its own copy of the text, since the string passed in is gone by
	// the time the loop calls Arrange.
	const auto Manifest = [](const std::string& Text)
	{ return [Text](FReleaseBucket& Bucket, FPatcherHost&) { Bucket.SetObject(ManifestKey, Text); }; };
	const auto PointerIs = [](const std::string& Text)
	{
		return [Text](FReleaseBucket& Bucket, FPatcherHost&)
		{ Bucket.SetObject("client/channels/stable.json", Text); };
	};

	const std::vector<FRefusal> Refusals = {
	    {"a pointer answered 404",
	     [](FReleaseBucket& Bucket, FPatcherHost&) { Bucket.Remove("client/channels/stable.json"); },
	     [](const FReleaseBucket& Bucket, const FPatcherHost&)
	     {
		     // A 404 on the pointer has a meaning of its own, that the channel has no release;
		     // another status such as the 503 in the next case is reported by its number.
		     return FString::Printf(TEXT("no release is nominated for channel 'stable' (%s answered 404)"),
		                            *PointerPath(Bucket));
	     }},
	    {"a pointer answered 503",
	     [](FReleaseBucket& Bucket, FPatcherHost&)
	     { Bucket.SetAnswer("client/channels/stable.json", FFakeAnswer::Json(503, "{}")); },
	     [](const FReleaseBucket& Bucket, const FPatcherHost&)
	     { return FString::Printf(TEXT("%s answered HTTP 503"), *PointerPath(Bucket)); }},
	    {"a pointer that is no JSON object", PointerIs("<html>maintenance</html>"),
	     [](auto&, auto&) { return Fixed(TEXT("the channel pointer was not a JSON object")); }},
	    {"a pointer without pointer_schema", PointerIs(R"({"version": "2026.03.1", "manifest": "m.json"})"),
	     [](auto&, auto&)
	     {
		     // Version and manifest are both present here, yet neither may be used: without a
		     // schema number their meaning is not established.
		     return Fixed(
		         TEXT("the channel pointer carries no pointer_schema, so nothing in it can be read safely"));
	     }},
	    {"pointer_schema 2",
	     PointerIs(R"({"pointer_schema": 2, "version": "2026.03.1", "manifest": "m.json"})"),
	     [](auto&, auto&)
	     {
		     return Fixed(
		         TEXT("the channel pointer is pointer_schema 2 and this client understands 1. Refusing to "
		              "guess what its fields mean; install a newer client."));
	     }},
	    {"a pointer without a manifest key", PointerIs(R"({"pointer_schema": 1, "version": "2026.03.1"})"),
	     [](auto&, auto&) { return Fixed(TEXT("the channel pointer names no version or no manifest key")); }},
	    {"a manifest answered 404", [](FReleaseBucket& Bucket, FPatcherHost&) { Bucket.Remove(ManifestKey); },
	     [](const FReleaseBucket& Bucket, const FPatcherHost&)
	     {
		     // A 404 means something else at this point: the pointer was read and promises a
		     // manifest, so the two documents contradict each other.
		     return FString::Printf(
		         TEXT("the channel names %s/client/manifests/2026.03.1.json and it answered "
		              "HTTP 404. The pointer and the release it points at have come apart."),
		         *Bucket.BaseUrl());
	     }},
	    {"a manifest that is no JSON object", Manifest("[1, 2]"),
	     [](auto&, auto&) { return Fixed(TEXT("the release manifest was not a JSON object")); }},
	    {"a manifest of another version",
	     Manifest(R"({"version": "2026.02.4", "chunks": [{"name": "a.pak", "bytes": 3, "sha256": ")" +
	              AbcDigest + R"("}]})"),
	     [](auto&, auto&)
	     {
		     return Fixed(
		         TEXT("the channel points at version 2026.03.1 and the manifest it names says 2026.02.4. One "
		              "of them was published without the other."));
	     }},
	    {"an empty chunk list", Manifest(R"({"version": "2026.03.1", "chunks": []})"),
	     [](auto&, auto&)
	     {
		     return Fixed(
		         TEXT("the manifest for 2026.03.1 has no chunk list, so no delta can be computed from it -- "
		              "it predates per-chunk digests, and a build with one pak has nothing to compare part "
		              "by part"));
	     }},
	    {"no chunk list", Manifest(R"({"version": "2026.03.1"})"),
	     [](auto&, auto&)
	     {
		     // An absent list and an empty one get the same sentence. Were an empty list accepted,
		     // it would describe a release without chunks, with every installed file to be
		     // removed.
		     return Fixed(
		         TEXT("the manifest for 2026.03.1 has no chunk list, so no delta can be computed from it -- "
		              "it predates per-chunk digests, and a build with one pak has nothing to compare part "
		              "by part"));
	     }},
	    {"a chunk name holding a backslash", Manifest(OneChunkManifest("paks\\\\a.pak", "3", AbcDigest)),
	     [=](auto&, auto&) { return PathSentence("paks\\a.pak"); }},
	    {"a chunk name holding a slash", Manifest(OneChunkManifest("../a.pak", "3", AbcDigest)),
	     [=](auto&, auto&) { return PathSentence("../a.pak"); }},
	    {"a chunk named ..", Manifest(OneChunkManifest("..", "3", AbcDigest)),
	     [=](auto&, auto&) { return PathSentence(".."); }},
	    {"a chunk named .", Manifest(OneChunkManifest(".", "3", AbcDigest)),
	     [=](auto&, auto&) { return PathSentence("."); }},
	    {"a chunk name holding a colon", Manifest(OneChunkManifest("c:a.pak", "3", AbcDigest)),
	     [=](auto&, auto&) { return PathSentence("c:a.pak"); }},
	    {"a digest of 63 digits", Manifest(OneChunkManifest("a.pak", "3", AbcDigest.substr(1))),
	     [=](auto&, auto&) { return EntrySentence("a.pak", "3"); }},
	    {"a digest with a letter past f", Manifest(OneChunkManifest("a.pak", "3", "g" + AbcDigest.substr(1))),
	     [=](auto&, auto&) { return EntrySentence("a.pak", "3"); }},
	    {"a size of 0", Manifest(OneChunkManifest("a.pak", "0", AbcDigest)),
	     [=](auto&, auto&) { return EntrySentence("a.pak", "0"); }},
	    {"an empty name", Manifest(OneChunkManifest("", "3", AbcDigest)),
	     [=](auto&, auto&) { return EntrySentence("", "3"); }},
	    {"no pak folder",
	     [](FReleaseBucket&, FPatcherHost& Host) { std::filesystem::remove_all(Host.PakFolder()); },
	     [](const FReleaseBucket&, const FPatcherHost& Host)
	     {
		     return FString::Printf(TEXT("there is no pak directory at %s, so this build has no chunks to "
		                                 "compare against 2026.03.1"),
		                            *FVandrelScratchFolder::ToFString(Host.PakFolder()));
	     }},
	    {"a pak folder of folders only",
	     [](FReleaseBucket&, FPatcherHost& Host)
	     {
		     std::filesystem::remove_all(Host.PakFolder());
		     // remove_all has deleted the pak folder as well, so this call makes it anew along
		     // with the folder inside it.
		     std::filesystem::create_directories(Host.PakFolder() / "old");
	     },
	     [](const FReleaseBucket&, const FPatcherHost& Host)
	     {
		     // Subfolders do not count: the folder holds "old" and is still called empty, because
		     // there is no file in it to compare.
		     return FString::Printf(TEXT("%s exists and is empty, which is not an install this can diff"),
		                            *FVandrelScratchFolder::ToFString(Host.PakFolder()));
	     }},
	    {"a hash that cannot be trusted",
	     [](FReleaseBucket&, FPatcherHost&) { VandrelSha256::OverrideKnownAnswerForTests(false); },
	     [](auto&, auto&)
	     {
		     return Fixed(TEXT("this install could not be hashed: the SHA-256 implementation failed its own "
		                       "known-answer test, so nothing can be verified"));
	     }},
	};

	for (const FRefusal& Refusal : Refusals)
	{
		SCOPED_TRACE(Refusal.What);
		FReleaseBucket Bucket;
		Bucket.Publish(Release);
		FPatcherHost Host(Bucket.BaseUrl());
		Host.Install(Release);
		// Has to follow Publish and Install, because the cases work by replacing or deleting what
		// those two put in place.
		Refusal.Arrange(Bucket, Host);
		FOutputDeviceCapture Capture;

		FPatcherHost::Console(TEXT("vdl.patch.check"));
		ASSERT_TRUE(Host.WaitUntilIdle());
		// The override is not tied to a host, so it is lifted after every case, whether that case
		// set it or not; left on, it would make later hashing fail too.
		VandrelSha256::ClearKnownAnswerOverrideForTests();
		const FString Sentence = Refusal.Sentence(Bucket, Host);
		EXPECT_EQ(Host.Patcher->GetState(), EVandrelPatchState::Undetermined);
		EXPECT_EQ(Host.Patcher->GetStateReason(), Sentence);
		// Counted rather than merely found: the refusal must be logged once in each of its two
		// forms, as "could not tell" and as a warning.
		EXPECT_EQ(Capture.CountLine(NetLine(TEXT(""), TEXT("patcher: could not tell -- ") + Sentence)), 1);
		EXPECT_EQ(Capture.CountLine(NetLine(TEXT("Warning"), TEXT("patcher: ") + Sentence)), 1);
		ASSERT_FALSE(Host.Listener->Changes.IsEmpty());
		EXPECT_FALSE(Host.Listener->Changes.Last().bBusyWhenHeard);
		EXPECT_EQ(Host.Patcher->GetPlan().Chunks.Num(), 0);
		// The plan still names the channel that was asked about, although it has no chunks to
		// offer.
		EXPECT_EQ(Host.Patcher->GetPlan().Channel, FString(TEXT("stable")));
	}
}

TEST(VandrelPatcherCheck, ARefusedConnectionIsNeverUpToDate)
{
	// The URL is copied out of a bucket that ends with the inner scope, which leaves an address
	// that was valid a moment ago and has no bucket behind it now.
	FString Closed;
	{
		FReleaseBucket Gone;
		Closed = Gone.BaseUrl();
	}
	FPatcherHost Host(Closed);
	// The files are the release's own, so a patcher that treated silence as "no change" would look
	// right here. The expected state is Undetermined all the same.
	Host.Install(Release);
	FPatcherHost::Console(TEXT("vdl.patch.check"));
	ASSERT_TRUE(Host.WaitUntilIdle());
	EXPECT_EQ(Host.Patcher->GetState(), EVandrelPatchState::Undetermined);
	EXPECT_EQ(
	    Host.Patcher->GetStateReason(),
	    Closed +
	        TEXT("/client/channels/stable.json could not be reached, so whether an update exists is unknown "
	             "-- this is not 'up to date'"));
}

TEST(VandrelPatcherCheck, WhatThePointerAndManifestMayLeaveOut)
{
	// pointer_schema 1.5 reads as 1, a version differing only in letter case
	// is the same, a pointer without release or size reads as unnamed and
	// 0, and a digest in upper case is stored in lower case.
	const std::string Bytes = "abc";
	FReleaseBucket Bucket;
	Bucket.SetObject("client/channels/stable.json",
	                 R"({"pointer_schema": 1.5, "version": "R7a", "manifest": "client/manifests/r7a.json"})");
	// The list starts with a 7, which is no object and is passed over, so the plan has one entry.
	// The size 3.9 is cut to 3, and the digest is mixed: its first ten characters stay in lower
	// case and the rest is raised.
	Bucket.SetObject(
	    "client/manifests/r7a.json",
	    R"({"version": "r7A", "chunks": [7, {"name": "a.pak", "bytes": 3.9, "sha256": ")" +
	        HexSha256(Bytes).substr(0, 10) +
	        [&]
	        {
		        std::string Upper = HexSha256(Bytes).substr(10);
		        for (char& C : Upper)
		        {
			        // The cast to unsigned char is required: std::toupper is undefined for a
			        // negative value other than EOF, and a plain char may be signed.
			        C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
		        }
		        return Upper;
	        }() +
	        R"("}]})");
	FPatcherHost Host(Bucket.BaseUrl());
	// As long as "abc" but different in content, so the digest decides that the file has changed.
	// No version is recorded, which the plan's description shows at the end.
	Host.Install({{"a.pak", "xyz"}});
	FOutputDeviceCapture Capture;
	FPatcherHost::Console(TEXT("vdl.patch.check"));
	ASSERT_TRUE(Host.WaitUntilIdle());
	EXPECT_EQ(Host.Patcher->GetState(), EVandrelPatchState::UpdateAvailable);
	// With no size in the pointer the whole download is 0, and the share must come out as 0.0%
	// instead of a division by zero.
	EXPECT_EQ(Host.Patcher->GetStateReason(),
	          FString(TEXT(
	              "1 of 1 chunk file(s) differ: 3 bytes to fetch, 0.0% of a whole-archive download of 0")));
	EXPECT_TRUE(
	    Capture.HasLine(NetLine(TEXT(""), TEXT("patcher: channel 'stable' points at R7a (release unnamed, "
	                                           "published )"))));
	const FVandrelPatchPlan Plan = Host.Patcher->GetPlan();
	ASSERT_EQ(Plan.Chunks.Num(), 1);
	// Compared with case because == would accept upper-case digits as equal and prove nothing
	// about how the digest is stored.
	EXPECT_TRUE(Plan.Chunks[0].Sha256.Equals(Utf(HexSha256(Bytes)), ESearchCase::CaseSensitive));
	EXPECT_EQ(Plan.Chunks[0].Bytes, 3);
	// Pointer and manifest spell the version R7a and r7A; the key follows the pointer's spelling.
	EXPECT_EQ(Plan.Chunks[0].ObjectKey, FString(TEXT("client/chunks/R7a/a.pak")));
	// The columns add up as in the longer plan above: a.pak and 23 spaces make 28, one space
	// separates, and 11 spaces with "3" make 12, so the size again ends in column 41.
	EXPECT_EQ(
	    Host.Patcher->DescribePlan(),
	    Utf("(this install records no version) -> R7a: 3 bytes in 1 file(s), 0 already held, 0 to drop\n    "
	        "changed   a.pak" +
	        std::string(23, ' ') + " " + std::string(11, ' ') + "3 bytes"));
}
} // namespace
