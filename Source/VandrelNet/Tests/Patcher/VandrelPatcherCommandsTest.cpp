// The patcher's frame in a development client: its five console commands
// (registered once per process, by the first game instance), what a fresh
// game says, the fetch command's refusals, and the configuration it reads.

#include "HAL/IConsoleManager.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/OutputDeviceCapture.h"
#include "VandrelPatcherTestSupport.h"
#include "VandrelSha256.h"

#include <gtest/gtest.h>

namespace
{
using namespace VandrelPatcherTest;

// Each pair is a command's name and its exact help text. The loops below run to a fixed 5 and use
// the same index for the Registered array, so a command added here needs those bounds changed too.
const TCHAR* const Commands[][2] = {
    {TEXT("vdl.patch.check"),
     TEXT("Read the release channel, hash this install and report what would be fetched.")},
    {TEXT("vdl.patch.download"),
     TEXT("Fetch every added or changed chunk in the current plan, resuming and verifying each.")},
    {TEXT("vdl.patch.cancel"), TEXT("Abandon the check or download in flight, keeping partial files.")},
    {TEXT("vdl.patch.state"), TEXT("Print the current state, its reason and the plan.")},
    {TEXT("vdl.patch.fetch"),
     TEXT("vdl.patch.fetch <objectKey> <bytes> <sha256hex> -- fetch and verify one object, "
          "resuming a partial file.")},
};

TEST(VandrelPatcherCommands, AFreshGameIsNotCheckedAndASecondGameRegistersNothing)
{
	// The bucket comes first because the host needs its URL. The capture must exist before the
	// host, since the start-up line is logged while the host's constructor initialises the game
	// instance.
	FReleaseBucket Bucket;
	Bucket.Publish({{"a.pak", "abc"}});
	FOutputDeviceCapture Capture;
	FPatcherHost First(Bucket.BaseUrl());
	EXPECT_TRUE(Capture.HasLine(NetLine(
	    TEXT(""), FString::Printf(TEXT("patcher: channel 'stable' at %s, staging in %s"), *Bucket.BaseUrl(),
	                              *FVandrelScratchFolder::ToFString(First.StagingFolder())))));
	EXPECT_FALSE(std::filesystem::exists(First.StagingFolder())) << "made only when a download needs it";
	EXPECT_EQ(Capture.CountVerbosity(FName(TEXT("LogVandrelNet")), ELogVerbosity::Error), 0)
	    << "the known-answer test passed";

	// The addresses are kept, not just the fact that the names resolve. Comparing pointers later
	// tells the first game's registration from a second one made under the same name.
	IConsoleObject* Registered[5] = {};
	for (int Index = 0; Index < 5; ++Index)
	{
		Registered[Index] = IConsoleManager::Get().FindConsoleObject(Commands[Index][0]);
		ASSERT_NE(Registered[Index], nullptr) << FString(Commands[Index][0]).ToUtf8();
		EXPECT_EQ(FString(Registered[Index]->GetHelp()), FString(Commands[Index][1]));
	}

	// Emptying the capture lets the next comparison demand exactly two lines, with no start-up
	// output mixed in.
	Capture.Clear();
	FPatcherHost::Console(TEXT("vdl.patch.state"));
	EXPECT_EQ(Capture.GetLines(),
	          (TArray<FString>{NetLine(TEXT("Display"), TEXT("patcher: not checked")),
	                           NetLine(TEXT("Display"), TEXT("patcher: no plan: not checked"))}));

	// A second game instance in the process: its patcher works, the commands
	// stay the first's, and they outlive the second.
	UGameInstance* Second = NewObject<UGameInstance>();
	Second->Init();
	UVandrelPatcher* SecondPatcher = Second->GetSubsystem<UVandrelPatcher>();
	ASSERT_NE(SecondPatcher, nullptr);
	for (int Index = 0; Index < 5; ++Index)
	{
		EXPECT_EQ(IConsoleManager::Get().FindConsoleObject(Commands[Index][0]), Registered[Index]);
	}
	// The installed bytes equal the published ones, so a check ends UpToDate. That differs from
	// NotChecked, so the two states below show which patcher the console command reached: the
	// first moved and the second did not.
	First.Install({{"a.pak", "abc"}});
	FPatcherHost::Console(TEXT("vdl.patch.check"));
	ASSERT_TRUE(First.WaitUntilIdle());
	EXPECT_EQ(First.Patcher->GetState(), EVandrelPatchState::UpToDate);
	EXPECT_EQ(SecondPatcher->GetState(), EVandrelPatchState::NotChecked);
	// The second game goes down while the first still runs. If its shutdown unregistered commands
	// by name, the pointer comparison after it would fail.
	Second->Shutdown();
	Second->ConditionalBeginDestroy();
	for (int Index = 0; Index < 5; ++Index)
	{
		EXPECT_EQ(IConsoleManager::Get().FindConsoleObject(Commands[Index][0]), Registered[Index]);
	}
	// Shut down by hand so the lookups below run while the host still exists. The destructor calls
	// Shutdown again, which then finds a null game instance and does nothing.
	First.Shutdown();
	for (int Index = 0; Index < 5; ++Index)
	{
		EXPECT_EQ(IConsoleManager::Get().FindConsoleObject(Commands[Index][0]), nullptr);
	}
}

TEST(VandrelPatcherCommands, AFetchWithoutAUsableKeySizeOrDigestStartsNothing)
{
	FReleaseBucket Bucket;
	FPatcherHost Host(Bucket.BaseUrl());
	// This is the SHA-256 of the three bytes "abc". A well-formed digest means each case below is
	// refused for the one thing it gets wrong.
	const std::string Digest = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
	const FString Usage(
	    TEXT("patcher: a fetch needs a key, a positive size and 64 hex characters of digest; got "));
	// Line is the console input. Warning is the text after the log prefix, which has to be the
	// whole output of that command.
	struct FCase
	{
		std::string Line;
		FString Warning;
	};
	// The first two cases have too few and too many arguments and get the bare usage line. "many"
	// is no number and reads as 0, so it gets the same warning as a literal 0. Digest.substr(1)
	// leaves 63 characters, one short. The last three keys have a sound size and digest but end in
	// nothing, in "..", or in a name with a colon; the doubled backslash is one character in the
	// key and separates folders just as a slash does.
	const std::vector<FCase> Cases = {
	    {"vdl.patch.fetch client/a.pak 3", TEXT("patcher: vdl.patch.fetch <objectKey> <bytes> <sha256hex>")},
	    {"vdl.patch.fetch client/a.pak 3 " + Digest + " more",
	     TEXT("patcher: vdl.patch.fetch <objectKey> <bytes> <sha256hex>")},
	    {"vdl.patch.fetch client/a.pak 0 " + Digest, Usage + Utf("'client/a.pak', 0, '" + Digest + "'")},
	    {"vdl.patch.fetch client/a.pak many " + Digest, Usage + Utf("'client/a.pak', 0, '" + Digest + "'")},
	    {"vdl.patch.fetch client/a.pak 3 " + Digest.substr(1),
	     Usage + Utf("'client/a.pak', 3, '" + Digest.substr(1) + "'")},
	    {"vdl.patch.fetch client/ 3 " + Digest,
	     TEXT("patcher: the key 'client/' ends in '', which is no file name to stage; nothing was fetched")},
	    {"vdl.patch.fetch client/.. 3 " + Digest, TEXT("patcher: the key 'client/..' ends in '..', which is "
	                                                   "no file name to stage; nothing was fetched")},
	    {"vdl.patch.fetch client\\c:a.pak 3 " + Digest,
	     TEXT("patcher: the key 'client\\c:a.pak' ends in 'c:a.pak', which is no file name to stage; nothing "
	          "was "
	          "fetched")},
	};
	// The host is shared by the cases and nothing is reset between them, so the checks after the
	// loop cover all the refusals together. The capture is new each time, which pins each refusal
	// to a single warning.
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Line);
		FOutputDeviceCapture Capture;
		FPatcherHost::Console(*Utf(Case.Line));
		EXPECT_EQ(Capture.GetLines(), (TArray<FString>{NetLine(TEXT("Warning"), Case.Warning)}));
	}
	EXPECT_EQ(Host.Patcher->GetState(), EVandrelPatchState::NotChecked);
	EXPECT_TRUE(Host.Listener->Changes.IsEmpty());
	// An empty request list shows the arguments are judged before the network is touched; the
	// missing staging folder shows the same for the disk.
	EXPECT_TRUE(Bucket.Requests().empty());
	EXPECT_FALSE(std::filesystem::exists(Host.StagingFolder()));
}

TEST(VandrelPatcherCommands, ASingleFetchWorksInAFreshGame)
{
	FReleaseBucket Bucket;
	// Only the object itself is stored, with no channel pointer or manifest, so the fetch cannot
	// depend on an earlier check.
	Bucket.SetObject("client/archives/full.zip", "abc");
	FPatcherHost Host(Bucket.BaseUrl());
	FPatcherHost::Console(TEXT("vdl.patch.fetch client/archives/full.zip 3 "
	                           "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
	ASSERT_TRUE(Host.WaitUntilIdle());
	EXPECT_EQ(Host.Patcher->GetState(), EVandrelPatchState::Downloaded);
	// The staged name is the last part of the key; the folders "client/archives" are not recreated
	// under staging.
	EXPECT_EQ(FVandrelScratchFolder::Read(Host.StagingFolder() / "full.zip"), "abc");
	// A single fetch makes no plan, yet it does move the state, and the description gives that
	// state as the reason there is none.
	EXPECT_EQ(Host.Patcher->DescribePlan(), FString(TEXT("no plan: downloaded")));
}

TEST(VandrelPatcherCommands, TheConfigurationAndItsDefaults)
{
	FReleaseBucket Bucket;
	Bucket.Publish({{"a.pak", "abc"}});
	{
		// Present but empty keys read as their defaults; one trailing slash goes.
		FPatcherHost Host(Bucket.BaseUrl() + TEXT("/"));
		// The host's constructor removes a key when it is given an empty value, so it cannot
		// produce a key that is present but empty. The game is shut down, the empty values are
		// written by hand, and a second game instance reads them. Storing that instance back in
		// the host lets the host's destructor shut it down.
		Host.Shutdown();
		GConfig->SetString(UVandrelPatcher::ConfigSection, TEXT("Channel"), TEXT(""), GGameIni);
		GConfig->SetString(UVandrelPatcher::ConfigSection, TEXT("ChunkKeyFormat"), TEXT(""), GGameIni);
		Host.GameInstance = NewObject<UGameInstance>();
		Host.GameInstance->Init();
		Host.Patcher = Host.GameInstance->GetSubsystem<UVandrelPatcher>();
		ASSERT_NE(Host.Patcher, nullptr);
		EXPECT_EQ(Host.Patcher->GetBaseUrl(), Bucket.BaseUrl());
		EXPECT_EQ(Host.Patcher->GetChannel(), FString(TEXT("stable")));
		EXPECT_EQ(Host.Patcher->GetChunkKeyFormat(), FString(TEXT("client/chunks/{version}/{name}")));
	}
	{
		// Another channel and key format; an installed record that is no JSON
		// is a warning, and the check goes on without a recorded version.
		Bucket.Publish({{"a.pak", "abc"}}, "spring", 0, "beta");
		FPatcherHost Host(Bucket.BaseUrl(), TEXT("beta"), TEXT("{version}/{name}/{VERSION}"));
		// "xyz" is as long as "abc", so the sizes agree and the hash is what reveals the change.
		Host.Install({{"a.pak", "xyz"}});
		const FString Record =
		    FVandrelScratchFolder::ToFString(Host.Folder.Write("records/client.json", "not json"));
		// Set after the host is built, because the constructor removes this key. The check still
		// picks it up, so the path is read after start-up.
		GConfig->SetString(UVandrelPatcher::ConfigSection, TEXT("InstalledManifestPath"), Record, GGameIni);
		FOutputDeviceCapture Capture;
		FPatcherHost::Console(TEXT("vdl.patch.check"));
		ASSERT_TRUE(Host.WaitUntilIdle());
		EXPECT_EQ(Host.Patcher->GetState(), EVandrelPatchState::UpdateAvailable);
		EXPECT_EQ(Bucket.Count("/client/channels/beta.json"), 1u);
		EXPECT_EQ(
		    Capture.CountLine(NetLine(TEXT("Warning"), TEXT("patcher: ") + Record +
		                                                   TEXT(" exists and is not JSON, so this install's "
		                                                        "recorded version is unreadable"))),
		    1);
		const FVandrelPatchPlan Plan = Host.Patcher->GetPlan();
		EXPECT_TRUE(Plan.InstalledVersion.IsEmpty());
		EXPECT_EQ(Plan.Channel, FString(TEXT("beta")));
		ASSERT_EQ(Plan.Chunks.Num(), 1);
		// From "{version}/{name}/{VERSION}" the first two parts are filled in and the third stays
		// as written. The comparison asks for exact case because FString's == ignores it and would
		// accept "{version}" here as well.
		EXPECT_TRUE(
		    Plan.Chunks[0].ObjectKey.Equals(TEXT("2026.03.1/a.pak/{VERSION}"), ESearchCase::CaseSensitive))
		    << "the placeholders match in exact case";
		EXPECT_TRUE(
		    Host.Patcher->DescribePlan().StartsWith(TEXT("(this install records no version) -> 2026.03.1")));
	}
}

TEST(VandrelPatcherCommands, AFailedKnownAnswerTestIsOneErrorAtStartUp)
{
	FReleaseBucket Bucket;
	// The override has to be in place before the host starts, as the patcher runs the test during
	// start-up. It is process-wide, so it is cleared again below before later tests start their
	// own hosts.
	VandrelSha256::OverrideKnownAnswerForTests(false);
	FOutputDeviceCapture Capture;
	{
		// The inner scope takes the host through start-up and shutdown, so the count of one below
		// covers its whole life.
		FPatcherHost Host(Bucket.BaseUrl());
	}
	VandrelSha256::ClearKnownAnswerOverrideForTests();
	EXPECT_EQ(
	    Capture.CountLine(NetLine(
	        TEXT("Error"),
	        TEXT("patcher: the SHA-256 known-answer test FAILED. Nothing will be verified or staged."))),
	    1);
}
} // namespace
