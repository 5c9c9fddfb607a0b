// The network version from the configured release, the compatibility check and
// the refusal store, with the exact lines they write (refusals at most once a
// second of the core ticker, with their count).

#include "VandrelNetworkVersion.h"
#include "Containers/Ticker.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/OutputDeviceCapture.h"
#include "VandrelBuildIdentity.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
// Its top byte is 0x1F while release versions here start with 0x56, so the two kinds cannot be
// equal. FallbackLineFormat and the last refusal test spell the same number as text and have to
// change with it.
constexpr uint32 EngineChecksum = 0x1F3A9B2Cu;

const TCHAR* const FallbackLineFormat =
    TEXT("LogVandrel: Error: this build cannot name its release -- ProjectVersion in the engine config reads "
         "'%s'. Falling back to the engine's checksum 0x1F3A9B2C, which does not move between releases");

// The stored refusal and the count of held-back ones outlive a single test, so the fixture drains
// both before and after each one.
class VandrelNetworkVersion : public testing::Test
{
protected:
	void SetUp() override
	{
		// The ticks may write a count line left by an earlier test. They run before the test body
		// creates its capture, so that line cannot land in the expected output.
		EndQuietSeconds();
		VandrelCore::TakeNetworkRefusal();
	}
	void TearDown() override
	{
		EndQuietSeconds();
		VandrelCore::TakeNetworkRefusal();
	}
	// Seconds of the core ticker pass until no refusal is held back: each test
	// starts with its first refusal written.
	static void EndQuietSeconds()
	{
		// One tick can write a pending count, and after that a whole second without refusals must
		// pass before the next refusal is written at once. That takes two ticks; the third is
		// spare.
		for (int32 Second = 0; Second < 3; ++Second)
		{
			FTSTicker::GetCoreTicker().Tick(1.0f);
		}
	}

	uint32 FromRelease(const TCHAR* Configured, const TCHAR* Stamp)
	{
		// Reset on each call, so the count tells only whether the latest call needed the checksum.
		ChecksumAsked = 0;
		return VandrelCore::NetworkVersionFromRelease(Configured, Stamp,
		                                              [this]
		                                              {
			                                              ++ChecksumAsked;
			                                              return EngineChecksum;
		                                              });
	}

	int32 ChecksumAsked = 0;
};

TEST_F(VandrelNetworkVersion, AConfiguredReleaseNamesTheVersion)
{
	FOutputDeviceCapture Capture;
	// The three numbers fill the low three bytes: 0, 1 and 11 become 00, 01 and 0B under the
	// leading 0x56.
	EXPECT_EQ(FromRelease(TEXT("0.1.11"), TEXT("0.1.11")), 0x5600010Bu);
	// The checksum is passed as a callback and must not be run when the release can be named.
	EXPECT_EQ(ChecksumAsked, 0);
	EXPECT_EQ(
	    Capture.GetLines(),
	    TArray<FString>{TEXT("LogVandrel: network build identity: release 0.1.11, version 0x5600010B")});

	Capture.Clear();
	// Blanks and line ends around the configured release are ignored. A stamp that does not read
	// as a release gives no warning, so the identity line is the only one.
	EXPECT_EQ(FromRelease(TEXT("  0.1.11\r\n"), TEXT("not a stamp")), 0x5600010Bu);
	EXPECT_EQ(Capture.Num(), 1);
}

TEST_F(VandrelNetworkVersion, AStampThatDiffersIsWarnedAboutAndTheConfigDecides)
{
	FOutputDeviceCapture Capture;
	// The version ends in 0B for 11, not 19 for the stamp's 25. The warning comes before the
	// identity line.
	EXPECT_EQ(FromRelease(TEXT("0.1.11"), TEXT("0.1.25")), 0x5600010Bu);
	const TArray<FString> Expected = {
	    TEXT("LogVandrel: Warning: this binary is stamped 0.1.25 but its config says 0.1.11; the network "
	         "version "
	         "follows the config, and one of the two files is wrong"),
	    TEXT("LogVandrel: network build identity: release 0.1.11, version 0x5600010B")};
	EXPECT_EQ(Capture.GetLines(), Expected);

	// A stamp's numbers are not range-tested.
	Capture.Clear();
	// 999 would not fit in a byte of the version, but the stamp is only compared with the config
	// and never packed, so it still earns the ordinary warning.
	EXPECT_EQ(FromRelease(TEXT("0.1.11"), TEXT("0.1.999")), 0x5600010Bu);
	EXPECT_TRUE(
	    Capture.HasLine(TEXT("LogVandrel: Warning: this binary is stamped 0.1.999 but its config says "
	                         "0.1.11; the network version follows the config, and one of the two files is "
	                         "wrong")));
}

TEST_F(VandrelNetworkVersion, AReleaseTheBuildCannotNameFallsBackToTheChecksum)
{
	// Rejected are four parts, nothing at all, two parts, a suffix, and a number above 255 in the
	// last or first place, which would not fit its byte. Shown differs from Configured only for
	// the empty text.
	const struct
	{
		const TCHAR* Configured;
		const TCHAR* Shown;
	} Cases[] = {
	    {TEXT("1.0.0.0"), TEXT("1.0.0.0")}, {TEXT(""), TEXT("<nothing>")},
	    {TEXT("0.1"), TEXT("0.1")},         {TEXT("0.1.11-rc1"), TEXT("0.1.11-rc1")},
	    {TEXT("0.1.256"), TEXT("0.1.256")}, {TEXT("256.0.0"), TEXT("256.0.0")},
	};
	for (const auto& Case : Cases)
	{
		FOutputDeviceCapture Capture;
		// The stamp is a valid release here, yet it neither replaces the configured one nor adds a
		// warning: the fallback line is the only output.
		EXPECT_EQ(FromRelease(Case.Configured, TEXT("0.1.25")), EngineChecksum)
		    << FString(Case.Configured).ToUtf8();
		EXPECT_EQ(ChecksumAsked, 1);
		EXPECT_EQ(Capture.GetLines(), TArray<FString>{FString::Printf(FallbackLineFormat, Case.Shown)})
		    << FString(Case.Configured).ToUtf8();
	}
}

TEST_F(VandrelNetworkVersion, EndsAreCompatibleOnlyWithTheSameRelease)
{
	// Neighbours such as 0.1.11 and 0.1.12, the swapped 0.1.2 and 0.2.1, and the extremes 0.0.0
	// and 255.255.255 catch a comparison that skips or mixes up a byte.
	const uint32 Releases[] = {0x56000000u, 0x56000102u, 0x5600010Bu, 0x5600010Cu,
	                           0x56000201u, 0x56010000u, 0x56FFFFFFu};
	int32 Refused = 0;
	for (uint32 Local : Releases)
	{
		for (uint32 Remote : Releases)
		{
			// Every refusal is judged and stored, whatever its line.
			EXPECT_EQ(VandrelCore::CheckNetworkCompatibility(Local, Remote), Local == Remote);
			// Taking the refusal after each check also empties the store, so the next check is
			// judged on its own sentence and not on a leftover.
			EXPECT_EQ(VandrelCore::TakeNetworkRefusal().IsEmpty(), Local == Remote);
			EXPECT_EQ(VandrelCore::CheckNetworkCompatibility(Remote, Local), Local == Remote);
			EXPECT_EQ(VandrelCore::TakeNetworkRefusal().IsEmpty(), Local == Remote);
			Refused += Local == Remote ? 0 : 2;
		}
	}
	// Of the 49 pairs 42 differ, and each is checked in both directions, giving 84. A duplicate
	// value in Releases would break this count.
	EXPECT_EQ(Refused, 7 * 6 * 2);

	// Two ends that both fell back agree only on an identical checksum, and a fallback end never
	// matches a release, whichever side it is on.
	EXPECT_TRUE(VandrelCore::CheckNetworkCompatibility(EngineChecksum, EngineChecksum));
	EXPECT_FALSE(VandrelCore::CheckNetworkCompatibility(EngineChecksum, EngineChecksum + 1));
	EXPECT_FALSE(VandrelCore::CheckNetworkCompatibility(EngineChecksum, 0x5600010Bu));
	EXPECT_FALSE(VandrelCore::CheckNetworkCompatibility(0x5600010Bu, EngineChecksum));
}

TEST_F(VandrelNetworkVersion, RefusalsAreWrittenOnceThenCountedEachSecond)
{
	// Both sentences name 0.1.12 as this build and differ only in the other end's release, which
	// is how the test tells the latest refusal from the earlier ones.
	const FString Older =
	    TEXT("this build is release 0.1.12 and the other end is release 0.1.11 -- a client and a "
	         "zone have to be the same release, so let the launcher finish updating before "
	         "joining");
	const FString Newer =
	    TEXT("this build is release 0.1.12 and the other end is release 0.1.13 -- a client and a "
	         "zone have to be the same release, so let the launcher finish updating before "
	         "joining");
	FOutputDeviceCapture Capture;
	// A flood within one second: its first is written, the others only counted.
	for (int32 Try = 0; Try < 40; ++Try)
	{
		EXPECT_FALSE(VandrelCore::CheckNetworkCompatibility(0x5600010Cu, 0x5600010Bu));
	}
	// This is refusal 41: the first was written, and the 39 after it plus this one make the 40 in
	// the count line. Being last, it also supplies that line's sentence.
	EXPECT_FALSE(VandrelCore::CheckNetworkCompatibility(0x5600010Cu, 0x5600010Du));
	// A match neither clears the stored refusal nor adds to the count.
	EXPECT_TRUE(VandrelCore::CheckNetworkCompatibility(0x5600010Cu, 0x5600010Cu));
	// Taking the sentence empties the store, but the count line further down still carries it, so
	// the pending line does not depend on the store.
	EXPECT_EQ(VandrelCore::TakeNetworkRefusal(), Newer) << "the store still keeps every refusal";
	EXPECT_EQ(Capture.GetLines(),
	          TArray<FString>{TEXT("LogVandrel: Error: refusing a connection: ") + Older});

	// The count is written when the second is over, with the latest sentence.
	Capture.Clear();
	// Half a second is not enough; the two halves together complete the second and release the
	// line.
	FTSTicker::GetCoreTicker().Tick(0.5f);
	EXPECT_EQ(Capture.Num(), 0);
	FTSTicker::GetCoreTicker().Tick(0.5f);
	EXPECT_EQ(
	    Capture.GetLines(),
	    TArray<FString>{TEXT("LogVandrel: Error: 40 more connections refused in the last second: ") + Newer});

	// A refusal in the next second is counted too; one after a second without
	// any is written again.
	Capture.Clear();
	EXPECT_FALSE(VandrelCore::CheckNetworkCompatibility(0x5600010Cu, 0x5600010Bu));
	EXPECT_EQ(Capture.Num(), 0);
	// The count started again after the previous line, so it reads 1 and not 41.
	FTSTicker::GetCoreTicker().Tick(1.0f);
	EXPECT_EQ(
	    Capture.GetLines(),
	    TArray<FString>{TEXT("LogVandrel: Error: 1 more connections refused in the last second: ") + Older});
	Capture.Clear();
	// A second without refusals writes no line with a zero count, and it ends the holding back.
	FTSTicker::GetCoreTicker().Tick(1.0f);
	EXPECT_EQ(Capture.Num(), 0);
	EXPECT_FALSE(VandrelCore::CheckNetworkCompatibility(0x5600010Cu, 0x5600010Bu));
	EXPECT_EQ(Capture.GetLines(),
	          TArray<FString>{TEXT("LogVandrel: Error: refusing a connection: ") + Older});
}

TEST_F(VandrelNetworkVersion, ARefusalIsStoredLoggedAndTakenOnce)
{
	FOutputDeviceCapture Capture;
	EXPECT_TRUE(VandrelCore::CheckNetworkCompatibility(0x5600010Bu, 0x5600010Bu));
	EXPECT_EQ(Capture.Num(), 0);
	EXPECT_TRUE(VandrelCore::TakeNetworkRefusal().IsEmpty());

	EXPECT_FALSE(VandrelCore::CheckNetworkCompatibility(0x5600010Cu, 0x5600010Bu));
	const FString Sentence = TEXT(
	    "this build is release 0.1.12 and the other end is release 0.1.11 -- a client and a zone have to be "
	    "the same release, so let the launcher finish updating before joining");
	EXPECT_EQ(Capture.GetLines(),
	          TArray<FString>{TEXT("LogVandrel: Error: refusing a connection: ") + Sentence});
	// Taking hands the sentence over and leaves the store empty, so a second take gets nothing.
	EXPECT_EQ(VandrelCore::TakeNetworkRefusal(), Sentence);
	EXPECT_TRUE(VandrelCore::TakeNetworkRefusal().IsEmpty());

	// This falls in the same second as the refusal above, so its line is held back; the sentence
	// is therefore read from the store. The end without a release appears there as its hexadecimal
	// checksum.
	EXPECT_FALSE(VandrelCore::CheckNetworkCompatibility(0x5600010Bu, EngineChecksum));
	EXPECT_TRUE(VandrelCore::TakeNetworkRefusal().Contains(TEXT("0x1F3A9B2C")));
}

TEST_F(VandrelNetworkVersion, TheStoreKeepsTheLatestSentence)
{
	// The store has one slot: the second sentence replaces the first, which does not come back
	// after the take.
	VandrelCore::RememberNetworkRefusal(TEXT("first"));
	VandrelCore::RememberNetworkRefusal(TEXT("second"));
	EXPECT_EQ(VandrelCore::TakeNetworkRefusal(), FString(TEXT("second")));

	EXPECT_TRUE(VandrelCore::TakeNetworkRefusal().IsEmpty());
}
// The engine configuration of a project laid out in a scratch folder.
class VandrelConfiguredRelease : public testing::Test
{
protected:
	void SetUp() override
	{
		// The test name keeps the two tests in separate folders. The folder is cleared first, so
		// an ini file left by an interrupted run cannot be picked up.
		Root = std::filesystem::temp_directory_path() /
		       ("vandrel-release-" + std::to_string(testing::UnitTest::GetInstance()->random_seed()) + "-" +
		        testing::UnitTest::GetInstance()->current_test_info()->name());
		std::filesystem::remove_all(Root);
		std::filesystem::create_directories(Root / "Config");
	}
	void TearDown() override
	{
		// The config system is shared by the whole process, so it is set up again without the
		// scratch paths before the folder is deleted.
		FConfigCacheIni::InitializeConfigSystem();
		std::filesystem::remove_all(Root);
	}
	// The temporary stream closes at the end of the statement, so the text is on disk by the time
	// Load runs.
	void Write(const char* File, const std::string& Text) { std::ofstream(Root / "Config" / File) << Text; }
	// Call it after the last Write, so that the files are in place when the config system starts
	// on this folder.
	void Load()
	{
		FConfigCacheIni::InitializeConfigSystem(FString((Root / "Config").string().c_str()),
		                                        FString((Root / "Saved").string().c_str()));
	}

	std::filesystem::path Root;
};

TEST_F(VandrelConfiguredRelease, ComesFromTheEngineConfigurationNotTheGames)
{
	// Both files hold the same section and key with different values, so reading the game's
	// configuration would return 9.9.9.
	Write("DefaultEngine.ini", "[/Script/EngineSettings.GeneralProjectSettings]\nProjectVersion=0.1.11\n");
	Write("DefaultGame.ini", "[/Script/EngineSettings.GeneralProjectSettings]\nProjectVersion=9.9.9\n");
	Load();
	EXPECT_EQ(VandrelCore::ReadConfiguredRelease(), FString(TEXT("0.1.11")));
}

TEST_F(VandrelConfiguredRelease, IsEmptyWithoutTheKey)
{
	// The section exists but lacks the key, and the game's value must not fill the gap. The result
	// is empty, the input for which NetworkVersionFromRelease falls back to the checksum.
	Write("DefaultEngine.ini", "[/Script/EngineSettings.GeneralProjectSettings]\nProjectName=Vandrel\n");
	Write("DefaultGame.ini", "[/Script/EngineSettings.GeneralProjectSettings]\nProjectVersion=0.1.11\n");
	Load();
	EXPECT_TRUE(VandrelCore::ReadConfiguredRelease().IsEmpty());
}
} // namespace
