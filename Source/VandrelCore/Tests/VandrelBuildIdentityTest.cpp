// Release text, packing and decoding of network versions, and the refusal sentence.

#include "VandrelBuildIdentity.h"

#include <gtest/gtest.h>

namespace
{
// A release beside its packed form: a top byte of 0x56, then one byte each for major, minor and
// patch. For example 0.1.11 gives 56, 00, 01, 0B, or 0x5600010B.
struct FRelease
{
	int32 Major;
	int32 Minor;
	int32 Patch;
	uint32 Version;
};

// Rows must be distinct releases, because the pairwise check below treats two different rows as
// two different versions. 0.0.0 and 255.255.255 are the ends of the range.
const FRelease Releases[] = {
    {0, 0, 0, 0x56000000u}, {0, 1, 2, 0x56000102u}, {0, 1, 11, 0x5600010Bu},      {0, 1, 12, 0x5600010Cu},
    {0, 2, 1, 0x56000201u}, {1, 0, 0, 0x56010000u}, {255, 255, 255, 0x56FFFFFFu},
};

TEST(VandrelBuildIdentity, ReleasesPackAndReadBack)
{
	for (const FRelease& Release : Releases)
	{
		// Starts at a value no row expects, so a Pack that returned true without writing would be
		// caught.
		uint32 Version = 1;
		ASSERT_TRUE(VandrelBuildIdentity::Pack(Release.Major, Release.Minor, Release.Patch, Version));
		EXPECT_EQ(Version, Release.Version);
		const FVandrelBuildIdentity Identity = VandrelBuildIdentity::FromNetworkVersion(Version);
		EXPECT_TRUE(Identity.bNamesRelease);
		EXPECT_EQ(Identity.Major, Release.Major);
		EXPECT_EQ(Identity.Minor, Release.Minor);
		EXPECT_EQ(Identity.Patch, Release.Patch);
		EXPECT_EQ(Identity.NetworkVersion, Version);
	}
	uint32 A = 0;
	uint32 B = 0;
	VandrelBuildIdentity::Pack(2, 30, 4, A);
	// 30 is 0x1E, so 2.30.4 packs to 56 02 1E 04.
	EXPECT_EQ(A, 0x56021E04u);
	for (const FRelease& Left : Releases)
	{
		for (const FRelease& Right : Releases)
		{
			VandrelBuildIdentity::Pack(Left.Major, Left.Minor, Left.Patch, A);
			VandrelBuildIdentity::Pack(Right.Major, Right.Minor, Right.Patch, B);
			// Comparing addresses asks whether both loops are on the same row: versions must match
			// there and nowhere else.
			EXPECT_EQ(A == B, &Left == &Right);
		}
	}
}

TEST(VandrelBuildIdentity, NumbersOutsideAByteDoNotPack)
{
	const int32 Bad[][3] = {{0, 1, 256}, {256, 0, 0}, {0, 256, 0}, {-1, 0, 0}, {0, 0, -1}};
	for (const auto& Numbers : Bad)
	{
		// A failed Pack overwrites the output with zero, so the 7 must not survive. ParseRelease
		// differs: it leaves its outputs untouched on failure.
		uint32 Version = 7;
		EXPECT_FALSE(VandrelBuildIdentity::Pack(Numbers[0], Numbers[1], Numbers[2], Version));
		EXPECT_EQ(Version, 0u);
	}
}

// The top byte here is 0x1F rather than 0x56, so the release numbers stay zero while the raw
// version is still carried for messages.
TEST(VandrelBuildIdentity, ChecksumNamesNoRelease)
{
	const FVandrelBuildIdentity Identity = VandrelBuildIdentity::FromNetworkVersion(0x1F3A9B2Cu);
	EXPECT_FALSE(Identity.bNamesRelease);
	EXPECT_EQ(Identity.Major, 0);
	EXPECT_EQ(Identity.Minor, 0);
	EXPECT_EQ(Identity.Patch, 0);
	EXPECT_EQ(Identity.NetworkVersion, 0x1F3A9B2Cu);
	// These two values sit just outside 0x56000000 to 0x56FFFFFF, the range that names a release.
	EXPECT_FALSE(VandrelBuildIdentity::FromNetworkVersion(0x55FFFFFFu).bNamesRelease);
	EXPECT_FALSE(VandrelBuildIdentity::FromNetworkVersion(0x57000000u).bNamesRelease);
}

TEST(VandrelBuildIdentity, ParseRelease)
{
	// Spaces, tabs and line ends around the text are dropped. Each number may have up to six
	// digits, leading zeros included, and is not held to a byte: 999999.0.1 parses, although Pack
	// would refuse it.
	const struct
	{
		const TCHAR* Text;
		int32 Major, Minor, Patch;
	} Good[] = {
	    {TEXT("0.1.11"), 0, 1, 11},      {TEXT("  0.1.11\r\n"), 0, 1, 11},   {TEXT("\t1.2.3\t"), 1, 2, 3},
	    {TEXT("000255.0.0"), 255, 0, 0}, {TEXT("999999.0.1"), 999999, 0, 1},
	};
	for (const auto& Case : Good)
	{
		int32 Major = -1, Minor = -1, Patch = -1;
		EXPECT_TRUE(VandrelBuildIdentity::ParseRelease(Case.Text, Major, Minor, Patch))
		    << FString(Case.Text).ToUtf8();
		EXPECT_EQ(Major, Case.Major);
		EXPECT_EQ(Minor, Case.Minor);
		EXPECT_EQ(Patch, Case.Patch);
	}
	// The digit limit counts characters, not value, so 0000001 fails although it equals 1.
	// Vertical tab and form feed are not trimmed, and spaces inside the text, signs and suffixes
	// are refused.
	const TCHAR* Bad[] = {TEXT("1.0.0.0"), TEXT(""),           TEXT("0.1"),      TEXT("0.1.11."),
	                      TEXT(".1.11"),   TEXT("0.1.11-rc1"), TEXT("0.1.x"),    TEXT("0000001.0.0"),
	                      TEXT("0. 1.11"), TEXT("0.1.11 x"),   TEXT("\v0.1.11"), TEXT("0.1.11\f"),
	                      TEXT("-1.0.0"),  TEXT("+1.0.0"),     TEXT("0..1"),     TEXT("   ")};
	for (const TCHAR* Text : Bad)
	{
		// The -1 values prove that nothing is written on failure, even for "0.1.x", whose first
		// two numbers are good.
		int32 Major = -1, Minor = -1, Patch = -1;
		EXPECT_FALSE(VandrelBuildIdentity::ParseRelease(Text, Major, Minor, Patch)) << FString(Text).ToUtf8();
		EXPECT_EQ(Major, -1);
		EXPECT_EQ(Minor, -1);
		EXPECT_EQ(Patch, -1);
	}
	int32 Major = -1, Minor = -1, Patch = -1;
	EXPECT_FALSE(VandrelBuildIdentity::ParseRelease(nullptr, Major, Minor, Patch));
}

TEST(VandrelBuildIdentity, DescribeAndReleaseWords)
{
	const FVandrelBuildIdentity Ours = VandrelBuildIdentity::FromNetworkVersion(0x5600010Bu);
	const FVandrelBuildIdentity Theirs = VandrelBuildIdentity::FromNetworkVersion(0x56021E04u);
	const FVandrelBuildIdentity Checksum = VandrelBuildIdentity::FromNetworkVersion(0x1F3A9B2Cu);
	EXPECT_EQ(VandrelBuildIdentity::Describe(Ours), FString(TEXT("release 0.1.11")));
	EXPECT_EQ(VandrelBuildIdentity::Describe(Checksum),
	          FString(TEXT("a build that does not name its release (network version 0x1F3A9B2C)")));
	// A small version is padded to eight hex digits.
	EXPECT_EQ(VandrelBuildIdentity::Describe(VandrelBuildIdentity::FromNetworkVersion(0xAu)),
	          FString(TEXT("a build that does not name its release (network version 0x0000000A)")));

	const FString Words = VandrelBuildIdentity::ReleaseWords(Ours, Theirs);
	EXPECT_EQ(Words,
	          FString(TEXT("this build is release 0.1.11 and the other end is release 2.30.4 -- a client "
	                       "and a zone have to be the same release, so let the launcher finish updating "
	                       "before joining")));
	// The sentence names both releases without ranking them, even though 2.30.4 is plainly the
	// higher number here.
	EXPECT_FALSE(Words.Contains(TEXT("newer")));
	EXPECT_FALSE(Words.Contains(TEXT("older")));
	// An end that names no release is still identifiable by its raw version.
	EXPECT_TRUE(VandrelBuildIdentity::ReleaseWords(Ours, Checksum).Contains(TEXT("0x1F3A9B2C")));
}
} // namespace
