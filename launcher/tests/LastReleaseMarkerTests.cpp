/*
 * Tests the small file that holds a release name as one line of text. Reading gives its trimmed
 * beginning, or an empty string when the file is missing; writing goes through a .new file beside
 * it, so the marker is replaced whole or not at all. Injected faults check the second half of
 * that.
 */
#include "LastReleaseMarker.h"
#include "TestSupport.h"
#include "os/OsError.h"
#include "os/OsFaults.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace vdl
{
namespace
{
using test::Exists;
using test::ReadBytes;
using test::ScratchFolder;
using test::WriteBytes;

TEST(LastReleaseMarker, ReadsTheTrimmedFirstSixtyThreeBytes)
{
	ScratchFolder scratch;
	// The cut comes before the trim: 60 blanks and "abcdef" are cut to 63 bytes, which leaves
	// "abc". Bytes above 0x7F become the character of the same number.
	const struct
	{
		std::string content;
		std::u16string expected;
	} cases[] = {
	    {"0.1.24\r\n", u"0.1.24"},
	    {" \t\r\n ", u""},
	    {std::string(100, '7'), std::u16string(63, u'7')},
	    {std::string(60, ' ') + "abcdef", u"abc"},
	    {"\xE9t\xE9", u"\u00e9t\u00e9"},
	};
	for (const auto& c : cases)
	{
		WriteBytes(scratch.Join("last-release"), c.content);
		EXPECT_EQ(ReadMarkerText(scratch.Join16("last-release")), c.expected);
	}
	EXPECT_EQ(ReadMarkerText(scratch.Join16("missing")), u"");
}

TEST(LastReleaseMarker, WritesEightBytesThroughANewFile)
{
	ScratchFolder scratch;
	WriteBytes(scratch.Join("last-release"), "0.1.24\r\n");
	ASSERT_TRUE(WriteMarkerText(scratch.Join16("last-release"), u"0.1.25"));
	EXPECT_EQ(ReadBytes(scratch.Join("last-release")), "0.1.25\r\n");
	EXPECT_FALSE(Exists(scratch.Join("last-release.new")));
	// Characters are reduced to their low seven bits.
	ASSERT_TRUE(WriteMarkerText(scratch.Join16("m"), u"\u00e9"));
	// 0xE9 without its top bit is 0x69, the letter i.
	EXPECT_EQ(ReadBytes(scratch.Join("m")), "i\r\n");
}

TEST(LastReleaseMarker, AFailedWriteKeepsTheOldMarkerAndNoNewFile)
{
	ScratchFolder scratch;
	WriteBytes(scratch.Join("last-release"), "0.1.24\r\n");
	for (const os::FaultOp refused : {os::FaultOp::Write, os::FaultOp::Replace, os::FaultOp::OpenWrite})
	{
		os::SetFaultHook([refused](os::FaultOp op, std::u16string_view)
		                 { return op == refused ? EROFS : 0; });
		EXPECT_FALSE(WriteMarkerText(scratch.Join16("last-release"), u"0.1.25"));
		// Cleared at once, so that the checks below and later tests meet no injected fault.
		os::SetFaultHook(nullptr);
		EXPECT_EQ(os::LastError(), static_cast<uint32_t>(EROFS));
		EXPECT_EQ(ReadBytes(scratch.Join("last-release")), "0.1.24\r\n");
		EXPECT_FALSE(Exists(scratch.Join("last-release.new")));
	}
}

} // namespace
} // namespace vdl
