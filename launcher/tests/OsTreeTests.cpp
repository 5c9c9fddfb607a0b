/*
 * Builds small folders with links among them in a scratch folder and checks how the tree calls
 * list, date and remove what lies there. The common thread is that a link is handled as itself and
 * its target is left alone. The last test touches no files and compares names with patterns and
 * with each other.
 */
#include "TestSupport.h"

#include "os/OsFiles.h"
#include "os/OsTree.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace vdl
{
namespace
{

TEST(OsTreeTest, AListingDescribesEntriesWithoutFollowingLinks)
{
	test::ScratchFolder scratch;
	test::WriteBytes(scratch.Join("a.pak"), "12345");
	std::filesystem::create_directory(scratch.Join("mods"));
	std::filesystem::create_symlink(scratch.Join("a.pak"), scratch.Join("file-link"));
	std::filesystem::create_directory_symlink(scratch.Join("mods"), scratch.Join("folder-link"));

	std::vector<os::FolderEntry> entries;
	ASSERT_TRUE(os::ListFolder(scratch.path16(), entries));
	// A listing has no order to rely on, so it is sorted by name to line up with the table below.
	std::sort(entries.begin(), entries.end(), [](auto& x, auto& y) { return x.name < y.name; });
	ASSERT_EQ(entries.size(), 4u);
	struct Want
	{
		const char16_t* name;
		bool folder;
		bool link;
		int64_t size;
	};
	// A link counts as neither a folder nor its target's size: file-link points to a file of five
	// bytes and is still listed with 0.
	const Want want[] = {{u"a.pak", false, false, 5},
	                     {u"file-link", false, true, 0},
	                     {u"folder-link", false, true, 0},
	                     {u"mods", true, false, 0}};
	for (size_t i = 0; i < 4; ++i)
	{
		EXPECT_EQ(entries[i].name, want[i].name);
		EXPECT_EQ(entries[i].isFolder, want[i].folder) << i;
		EXPECT_EQ(entries[i].isLink, want[i].link) << i;
		EXPECT_EQ(entries[i].size, want[i].size) << i;
		EXPECT_GT(entries[i].creationTime, 116444736000000000) << i;
	}

	// The list still holds the four entries from above, so this also shows that a failed listing
	// empties it.
	EXPECT_FALSE(os::ListFolder(scratch.Join16("missing"), entries));
	EXPECT_TRUE(entries.empty());
	// A link to a folder is not listed as the folder.
	EXPECT_FALSE(os::ListFolder(scratch.Join16("folder-link"), entries));
}

TEST(OsTreeTest, CreationTimesFollowTheOrderOfCreation)
{
	test::ScratchFolder scratch;
	std::filesystem::create_directory(scratch.Join("first"));
	std::filesystem::create_directory(scratch.Join("second"));
	int64_t first = 0;
	int64_t second = 0;
	ASSERT_TRUE(os::QueryCreationTime(scratch.Join16("first"), first));
	ASSERT_TRUE(os::QueryCreationTime(scratch.Join16("second"), second));
	// Equal times are allowed, since both folders can be created within one tick of the file
	// system's clock.
	EXPECT_LE(first, second);
	EXPECT_FALSE(os::QueryCreationTime(scratch.Join16("missing"), first));
}

TEST(OsTreeTest, RemovingALinkLeavesItsTarget)
{
	test::ScratchFolder scratch;
	std::filesystem::create_directory(scratch.Join("target"));
	test::WriteBytes(scratch.Join("target/keep.pak"), "x");
	std::filesystem::create_directory_symlink(scratch.Join("target"), scratch.Join("link"));
	EXPECT_TRUE(os::RemoveLink(scratch.Join16("link")));
	EXPECT_FALSE(test::Exists(scratch.Join("link")));
	EXPECT_EQ(test::ReadBytes(scratch.Join("target/keep.pak")), "x");
	// A real folder and a plain file are both refused, and the file inside must survive both
	// calls.
	EXPECT_FALSE(os::RemoveLink(scratch.Join16("target")));
	EXPECT_FALSE(os::RemoveLink(scratch.Join16("target/keep.pak")));
	EXPECT_TRUE(test::Exists(scratch.Join("target/keep.pak")));
}

TEST(OsTreeTest, WildcardsAndNamesIgnoreCase)
{
	struct Case
	{
		const char16_t* pattern;
		const char16_t* name;
		bool match;
	};
	// A star may stand for nothing, so "UECC-" matches "UECC-*", while a question mark needs
	// exactly one character. The pattern has to cover the whole name: in "xxaxxb" the stars of
	// "*a*b" take "xx" and "xx", but the "c" at the end of "xxaxxbc" is left over.
	const Case cases[] = {
	    {u"UECC-*", u"UECC-Windows-1", true},
	    {u"UECC-*", u"uecc-x", true},
	    {u"UECC-*", u"UECC-", true},
	    {u"UECC-*", u"UECC", false},
	    {u"*.json", u"a.JSON", true},
	    {u"*.json", u"a.json.new", false},
	    {u"*.json", u".json", true},
	    {u"a?c", u"abc", true},
	    {u"a?c", u"ac", false},
	    {u"*", u"", true},
	    {u"*a*b", u"xxaxxb", true},
	    {u"*a*b", u"xxaxxbc", false},
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(os::MatchesWildcard(c.pattern, c.name), c.match)
		    << test::U8(c.pattern) << " " << test::U8(c.name);
	}
	EXPECT_TRUE(os::EqualsIgnoringCase(u"PAK_A.PAK", u"pak_a.pak"));
	EXPECT_FALSE(os::EqualsIgnoringCase(u"pak_a.pak", u"pak_a.pa"));
	EXPECT_FALSE(os::EqualsIgnoringCase(u"\u00c9", u"\u00e9")); // only ASCII letters fold
}

} // namespace
} // namespace vdl
