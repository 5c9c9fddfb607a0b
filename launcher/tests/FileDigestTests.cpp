#include "FileDigest.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vdl
{
namespace
{
using test::ScratchFolder;

TEST(FileDigest, EqualsSha256sumOnEmptySmallAndMultiMegabyteFiles)
{
	ScratchFolder scratch;
	std::string big;
	big.reserve(3 * 1048576 + 12345);
	for (size_t i = 0; i < 3 * 1048576 + 12345; ++i)
	{
		big.push_back(static_cast<char>((i * 2654435761u) >> 13));
	}
	const struct
	{
		const char* name;
		std::string content;
	} files[] = {
	    {"empty", ""},
	    {"small", "abc"},
	    {"exactly-one-piece", std::string(1048576, 'z')},
	    {"big", big},
	};
	for (const auto& f : files)
	{
		test::WriteBytes(scratch.Join(f.name), f.content);
		const std::u16string digest = Sha256OfFile(scratch.Join16(f.name));
		EXPECT_EQ(test::U8(digest), test::Sha256Sum(scratch.Join(f.name))) << f.name;
		EXPECT_TRUE(IsSha256Hex(digest)) << f.name;
	}
	EXPECT_EQ(test::U8(Sha256OfFile(scratch.Join16("empty"))),
	          "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST(FileDigest, MissingFileOrFolderGivesNoDigest)
{
	ScratchFolder scratch;
	std::filesystem::create_directory(scratch.Join("folder"));
	EXPECT_EQ(Sha256OfFile(scratch.Join16("missing")), u"");
	EXPECT_EQ(Sha256OfFile(scratch.Join16("folder")), u"");
	EXPECT_EQ(Sha256OfFile(u""), u"");
}

TEST(FileDigest, WellFormedDigestIsSixtyFourLowerCaseHexDigits)
{
	const std::u16string zeros(64, u'0');
	const struct
	{
		std::u16string text;
		bool expected;
	} cases[] = {
	    {zeros, true},
	    {std::u16string(63, u'0'), false},
	    {std::u16string(65, u'0'), false},
	    {u"A" + std::u16string(63, u'0'), false},
	    {std::u16string(63, u'f') + u"F", false},
	    {u" " + std::u16string(63, u'0'), false},
	    {std::u16string(63, u'0') + u"g", false},
	    {u"", false},
	};
	for (const auto& c : cases)
	{
		EXPECT_EQ(IsSha256Hex(c.text), c.expected) << test::U8(c.text);
	}
}

} // namespace
} // namespace vdl
