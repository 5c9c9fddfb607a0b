#include "TestSupport.h"
#include "os/OsError.h"
#include "os/OsFaults.h"
#include "os/OsFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <unistd.h>

namespace vdl::os
{
namespace
{
using test::ReadBytes;
using test::ScratchFolder;
using test::WriteBytes;

class OsFiles : public ::testing::Test
{
protected:
	void TearDown() override { SetFaultHook(nullptr); }
	ScratchFolder scratch;
};

TEST_F(OsFiles, OpenModesCreateTruncateKeepAndAppend)
{
	const std::u16string path = scratch.Join16("f");
	File f;
	bool created = false;
	ASSERT_TRUE(f.Open(path, OpenMode::AppendOpenAlways, &created));
	EXPECT_TRUE(created);
	ASSERT_TRUE(f.WriteAll("abc", 3));
	f.Close();
	ASSERT_TRUE(f.Open(path, OpenMode::AppendOpenAlways, &created));
	EXPECT_FALSE(created);
	ASSERT_TRUE(f.WriteAll("de", 2));
	f.Close();
	EXPECT_EQ(ReadBytes(scratch.Join("f")), "abcde");

	ASSERT_TRUE(f.Open(path, OpenMode::WriteOpenAlways, &created));
	EXPECT_FALSE(created);
	ASSERT_TRUE(f.Seek(4));
	ASSERT_TRUE(f.WriteAll("E", 1));
	f.Close();
	EXPECT_EQ(ReadBytes(scratch.Join("f")), "abcdE");

	ASSERT_TRUE(f.Open(path, OpenMode::WriteCreateAlways, &created));
	EXPECT_FALSE(created);
	f.Close();
	EXPECT_EQ(ReadBytes(scratch.Join("f")), "");

	EXPECT_FALSE(f.Open(scratch.Join16("missing"), OpenMode::ReadExisting));
	EXPECT_EQ(LastError(), static_cast<uint32_t>(ENOENT));
	EXPECT_FALSE(f.Open(scratch.path16(), OpenMode::ReadExisting));
}

TEST_F(OsFiles, WritesNeverFollowALinkNorWriteIntoAFileWithAnotherName)
{
	// What a planted name leads to stays as it was: a write from the start
	// replaces the name with a new file, a write that keeps content refuses.
	const struct
	{
		OpenMode mode;
		bool symbolic;
		bool opens;
		uint32_t error;
	} cases[] = {
	    {OpenMode::WriteCreateAlways, true, true, 0},     {OpenMode::WriteCreateAlways, false, true, 0},
	    {OpenMode::WriteOpenAlways, true, false, ELOOP},  {OpenMode::WriteOpenAlways, false, false, EMLINK},
	    {OpenMode::AppendOpenAlways, true, false, ELOOP}, {OpenMode::AppendOpenAlways, false, false, EMLINK},
	};
	for (const auto& c : cases)
	{
		ScratchFolder folder;
		WriteBytes(folder.Join("target"), "precious");
		if (c.symbolic)
		{
			ASSERT_EQ(::symlink(folder.Join("target").c_str(), folder.Join("name").c_str()), 0);
		}
		else
		{
			ASSERT_EQ(::link(folder.Join("target").c_str(), folder.Join("name").c_str()), 0);
		}
		File f;
		ASSERT_EQ(f.Open(folder.Join16("name"), c.mode), c.opens) << static_cast<int>(c.mode) << c.symbolic;
		if (c.opens)
		{
			ASSERT_TRUE(f.WriteAll("new", 3));
			f.Close();
			EXPECT_EQ(ReadBytes(folder.Join("name")), "new");
			PathInfo info;
			ASSERT_TRUE(QueryPath(folder.Join16("name"), info));
			EXPECT_FALSE(info.isLink);
			EXPECT_EQ(info.names, 1);
		}
		else
		{
			EXPECT_EQ(LastError(), c.error) << static_cast<int>(c.mode) << c.symbolic;
		}
		EXPECT_EQ(ReadBytes(folder.Join("target")), "precious") << static_cast<int>(c.mode) << c.symbolic;
	}
}

TEST_F(OsFiles, QueryPathTellsFilesFoldersAndLinksApart)
{
	WriteBytes(scratch.Join("file"), "12345");
	std::filesystem::create_directory(scratch.Join("dir"));
	ASSERT_EQ(::symlink(scratch.Join("file").c_str(), scratch.Join("link").c_str()), 0);
	PathInfo info;
	ASSERT_TRUE(QueryPath(scratch.Join16("file"), info));
	EXPECT_EQ(info.size, 5);
	EXPECT_FALSE(info.isFolder);
	ASSERT_TRUE(QueryPath(scratch.Join16("dir"), info));
	EXPECT_TRUE(info.isFolder);
	ASSERT_TRUE(QueryPath(scratch.Join16("link"), info));
	EXPECT_TRUE(info.isLink);
	EXPECT_FALSE(QueryPath(scratch.Join16("none"), info));
	EXPECT_FALSE(QueryPath(u"", info));
}

TEST_F(OsFiles, ReplaceOverwritesAndMoveRefusesAnExistingTarget)
{
	WriteBytes(scratch.Join("a"), "new");
	WriteBytes(scratch.Join("b"), "old");
	EXPECT_FALSE(MoveFile(scratch.Join16("a"), scratch.Join16("b")));
	EXPECT_EQ(LastError(), static_cast<uint32_t>(EEXIST));
	EXPECT_TRUE(ReplaceFile(scratch.Join16("a"), scratch.Join16("b")));
	EXPECT_EQ(ReadBytes(scratch.Join("b")), "new");
	EXPECT_FALSE(test::Exists(scratch.Join("a")));
	EXPECT_TRUE(MoveFile(scratch.Join16("b"), scratch.Join16("c")));
	EXPECT_EQ(ReadBytes(scratch.Join("c")), "new");
}

TEST_F(OsFiles, DeletingALinkLeavesItsTarget)
{
	WriteBytes(scratch.Join("target"), "keep");
	ASSERT_EQ(::symlink(scratch.Join("target").c_str(), scratch.Join("link").c_str()), 0);
	EXPECT_TRUE(DeleteFile(scratch.Join16("link")));
	EXPECT_EQ(ReadBytes(scratch.Join("target")), "keep");
	std::filesystem::create_directory(scratch.Join("dir"));
	EXPECT_FALSE(DeleteFile(scratch.Join16("dir")));
	EXPECT_TRUE(RemoveFolder(scratch.Join16("dir")));
	EXPECT_TRUE(MakeFolder(scratch.Join16("dir")));
	EXPECT_FALSE(MakeFolder(scratch.Join16("dir")));
	EXPECT_EQ(LastError(), static_cast<uint32_t>(EEXIST));
}

TEST_F(OsFiles, CopyKeepsContentAndPermissionBits)
{
	WriteBytes(scratch.Join("prog"), std::string(200000, 'p'));
	::chmod(scratch.Join("prog").c_str(), 0755);
	ASSERT_TRUE(CopyFile(scratch.Join16("prog"), scratch.Join16("copy")));
	EXPECT_EQ(ReadBytes(scratch.Join("copy")), std::string(200000, 'p'));
	EXPECT_EQ(::access(scratch.Join("copy").c_str(), X_OK), 0);
}

TEST_F(OsFiles, FaultHookRefusesChosenOperationsWithItsErrorNumber)
{
	WriteBytes(scratch.Join("a"), "a");
	WriteBytes(scratch.Join("b"), "b");
	const std::u16string refused = scratch.Join16("a");
	SetFaultHook([&](FaultOp op, std::u16string_view path)
	             { return (path == refused && op != FaultOp::OpenRead) ? EACCES : 0; });
	const struct
	{
		const char* what;
		bool (*call)(const std::u16string&, const std::u16string&);
	} ops[] = {
	    {"delete", [](const std::u16string& p, const std::u16string&) { return DeleteFile(p); }},
	    {"replace", [](const std::u16string& p, const std::u16string& q) { return ReplaceFile(p, q); }},
	    {"move", [](const std::u16string& p, const std::u16string& q) { return MoveFile(p, q + u"-moved"); }},
	    {"copy", [](const std::u16string& p, const std::u16string& q) { return CopyFile(p, q); }},
	    {"open for writing",
	     [](const std::u16string& p, const std::u16string&)
	     {
		     File f;
		     return f.Open(p, OpenMode::WriteOpenAlways);
	     }},
	};
	for (const auto& op : ops)
	{
		SetLastError(0);
		EXPECT_FALSE(op.call(refused, scratch.Join16("b"))) << op.what;
		EXPECT_EQ(LastError(), static_cast<uint32_t>(EACCES)) << op.what;
	}
	EXPECT_EQ(ReadBytes(scratch.Join("a")), "a");
	EXPECT_EQ(ReadBytes(scratch.Join("b")), "b");
	// Other paths are untouched by the hook.
	EXPECT_TRUE(DeleteFile(scratch.Join16("b")));
	SetFaultHook(nullptr);
	EXPECT_TRUE(DeleteFile(refused));
}

TEST_F(OsFiles, FaultHookCanRefuseAWriteOfAnOpenFile)
{
	File f;
	ASSERT_TRUE(f.Open(scratch.Join16("w"), OpenMode::WriteCreateAlways));
	SetFaultHook([](FaultOp op, std::u16string_view) { return op == FaultOp::Write ? ENOSPC : 0; });
	EXPECT_FALSE(f.WriteAll("x", 1));
	EXPECT_EQ(LastError(), static_cast<uint32_t>(ENOSPC));
}

} // namespace
} // namespace vdl::os
