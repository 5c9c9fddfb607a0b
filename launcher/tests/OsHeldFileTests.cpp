/*
 * Checks that an opened file stays the one that is hashed and judged, even when its path comes to
 * name something else, and that privacy depends on who may write to it. Each test changes the file
 * or its path behind an open HeldFile and asks again.
 */
#include "TestSupport.h"

#include "os/OsHeldFile.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace vdl
{
namespace
{

namespace fs = std::filesystem;

TEST(OsHeldFile, TheDigestIsOfTheHeldFileWhateverItsPathNamesLater)
{
	test::ScratchFolder scratch;
	const std::string path = scratch.Join("setup");
	test::WriteBytes(path, std::string(3 << 20, 's'));
	const std::string digest = test::Sha256Sum(path);
	os::HeldFile held;
	ASSERT_TRUE(held.Open(test::U16(path)));
	// Removing first matters: writing over the existing file would change the held one too, while
	// a new file leaves it intact behind its open descriptor.
	fs::remove(path);
	test::WriteBytes(path, "another file");
	EXPECT_EQ(test::U8(held.Sha256Hex()), digest);
	EXPECT_EQ(test::U8(held.Sha256Hex()), digest) << "read from the start every time";
	EXPECT_FALSE(held.Open(scratch.Join16("missing")));
	EXPECT_TRUE(held.Sha256Hex().empty());
}

TEST(OsHeldFile, OnlyFilesNobodyElseMayChangeArePrivate)
{
	test::ScratchFolder scratch;
	const std::string path = scratch.Join("setup");
	test::WriteBytes(path, "x");
	fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
	EXPECT_TRUE(os::IsPrivateFile(test::U16(path)));
	os::HeldFile held;
	ASSERT_TRUE(held.Open(test::U16(path)));
	EXPECT_TRUE(held.IsPrivate());
	EXPECT_TRUE(held.MakeExecutable());
	EXPECT_NE(fs::status(path).permissions() & fs::perms::owner_exec, fs::perms::none);

	// Each bit is added alone and taken away again, so either one is enough to fail. The file held
	// since before the change must notice it as well.
	for (const fs::perms p : {fs::perms::group_write, fs::perms::others_write})
	{
		fs::permissions(path, p, fs::perm_options::add);
		EXPECT_FALSE(os::IsPrivateFile(test::U16(path)));
		EXPECT_FALSE(held.IsPrivate());
		fs::permissions(path, p, fs::perm_options::remove);
	}
	fs::create_symlink(path, scratch.Join("link"));
	EXPECT_FALSE(os::IsPrivateFile(scratch.Join16("link")));
	EXPECT_FALSE(held.Open(scratch.Join16("link"))) << "a link is not followed";
	EXPECT_FALSE(os::IsPrivateFile(scratch.path16()));
	EXPECT_FALSE(os::IsPrivateFile(scratch.Join16("missing")));
}

} // namespace
} // namespace vdl
