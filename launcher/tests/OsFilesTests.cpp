/*
 * Exercises the file functions against real files in scratch folders: opening in each mode,
 * querying, moving, deleting and copying, then a hook that makes chosen operations fail, and a
 * confinement that keeps writes from passing through links. Results are read back by independent
 * means such as ReadBytes and std::filesystem, so a wrapper is not judged by its own report alone.
 * A refused call leaves an errno value in LastError, which is checked before the next os call can
 * replace it. The hook and the confinement outlast the call that sets them, so the fixture clears
 * both after every test.
 */
#include "TestSupport.h"
#include "os/OsConfinement.h"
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
	// Runs even when an ASSERT left the test early, and before scratch is destroyed. Without it a
	// hook or a confined folder would leak into the next test, and a hook that captured locals of
	// the finished test by reference would be left dangling.
	void TearDown() override
	{
		SetFaultHook(nullptr);
		ConfineWritesBelow(u"");
	}
	ScratchFolder scratch;
};

TEST_F(OsFiles, OpenModesCreateTruncateKeepAndAppend)
{
	const std::u16string path = scratch.Join16("f");
	File f;
	bool created = false;
	// The first open has to make the file and say so through created; the second finds it and
	// writes behind the old content, so "abc" and "de" give "abcde".
	ASSERT_TRUE(f.Open(path, OpenMode::AppendOpenAlways, &created));
	EXPECT_TRUE(created);
	ASSERT_TRUE(f.WriteAll("abc", 3));
	f.Close();
	ASSERT_TRUE(f.Open(path, OpenMode::AppendOpenAlways, &created));
	EXPECT_FALSE(created);
	ASSERT_TRUE(f.WriteAll("de", 2));
	f.Close();
	EXPECT_EQ(ReadBytes(scratch.Join("f")), "abcde");

	// This mode keeps the content and writes at the position: offset 4 is the fifth byte, so only
	// the "e" of "abcde" changes.
	ASSERT_TRUE(f.Open(path, OpenMode::WriteOpenAlways, &created));
	EXPECT_FALSE(created);
	ASSERT_TRUE(f.Seek(4));
	ASSERT_TRUE(f.WriteAll("E", 1));
	f.Close();
	EXPECT_EQ(ReadBytes(scratch.Join("f")), "abcdE");

	// Nothing is written here, so the empty file shows that opening alone truncates. created stays
	// false because it tells whether the name was new, not whether the content is.
	ASSERT_TRUE(f.Open(path, OpenMode::WriteCreateAlways, &created));
	EXPECT_FALSE(created);
	f.Close();
	EXPECT_EQ(ReadBytes(scratch.Join("f")), "");

	EXPECT_FALSE(f.Open(scratch.Join16("missing"), OpenMode::ReadExisting));
	EXPECT_EQ(LastError(), static_cast<uint32_t>(ENOENT));
	// A plain POSIX open for reading succeeds on a folder, so Open has to turn folders away by
	// itself.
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
		// Compared only when opens is false. A symbolic link is refused with ELOOP, a file that
		// has a second hard link with EMLINK.
		uint32_t error;
	} cases[] = {
	    {OpenMode::WriteCreateAlways, true, true, 0},     {OpenMode::WriteCreateAlways, false, true, 0},
	    {OpenMode::WriteOpenAlways, true, false, ELOOP},  {OpenMode::WriteOpenAlways, false, false, EMLINK},
	    {OpenMode::AppendOpenAlways, true, false, ELOOP}, {OpenMode::AppendOpenAlways, false, false, EMLINK},
	};
	for (const auto& c : cases)
	{
		// A fresh folder for each case, because "target" and "name" are made again every time and
		// link or symlink would fail on a name left over.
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
			// The new content alone would not prove a replacement, as writing through the link
			// reads back the same. Not being a link rules out the symbolic case, and a count of
			// one name rules out a file still shared with "target".
			PathInfo info;
			ASSERT_TRUE(QueryPath(folder.Join16("name"), info));
			EXPECT_FALSE(info.isLink);
			EXPECT_EQ(info.names, 1);
		}
		else
		{
			EXPECT_EQ(LastError(), c.error) << static_cast<int>(c.mode) << c.symbolic;
		}
		// Checked after both outcomes: a refused open must not have truncated the target before it
		// failed.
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
	// The link leads to an existing file, so isLink shows that the query describes the link itself
	// instead of following it.
	ASSERT_TRUE(QueryPath(scratch.Join16("link"), info));
	EXPECT_TRUE(info.isLink);
	EXPECT_FALSE(QueryPath(scratch.Join16("none"), info));
	EXPECT_FALSE(QueryPath(u"", info));
}

TEST_F(OsFiles, ReplaceOverwritesAndMoveRefusesAnExistingTarget)
{
	WriteBytes(scratch.Join("a"), "new");
	WriteBytes(scratch.Join("b"), "old");
	// A bare rename would silently overwrite "b", so MoveFile has to refuse an existing target
	// itself. Both files survive the refusal, which is why ReplaceFile can still use "a" as its
	// source.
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
	// DeleteFile is for files and links only; the folder must still be there for RemoveFolder to
	// succeed. Removing it frees the name, so the first MakeFolder works and the second meets
	// EEXIST.
	EXPECT_FALSE(DeleteFile(scratch.Join16("dir")));
	EXPECT_TRUE(RemoveFolder(scratch.Join16("dir")));
	EXPECT_TRUE(MakeFolder(scratch.Join16("dir")));
	EXPECT_FALSE(MakeFolder(scratch.Join16("dir")));
	EXPECT_EQ(LastError(), static_cast<uint32_t>(EEXIST));
}

TEST_F(OsFiles, CopyKeepsContentAndPermissionBits)
{
	// 200000 bytes do not fit in a 64 KiB buffer, so a copy that stopped after one such round
	// would come out short.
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
	// The hook returns the errno to fail with, or 0 to let the operation go on. Reads of "a" are
	// let through, so the copy below has to be refused under another operation that is reported
	// with its source path.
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
		// Clears the EACCES of the previous round, which would otherwise let an operation pass
		// that failed without setting an error.
		SetLastError(0);
		EXPECT_FALSE(op.call(refused, scratch.Join16("b"))) << op.what;
		EXPECT_EQ(LastError(), static_cast<uint32_t>(EACCES)) << op.what;
	}
	// A refusal has to come before any effect: "a" is neither gone nor changed, and "b" is neither
	// replaced nor truncated by the copy.
	EXPECT_EQ(ReadBytes(scratch.Join("a")), "a");
	EXPECT_EQ(ReadBytes(scratch.Join("b")), "b");
	// Other paths are untouched by the hook.
	EXPECT_TRUE(DeleteFile(scratch.Join16("b")));
	SetFaultHook(nullptr);
	// The same delete now succeeds, so the earlier refusals came from the hook and not from the
	// file.
	EXPECT_TRUE(DeleteFile(refused));
}

TEST_F(OsFiles, FaultHookCanRefuseAWriteOfAnOpenFile)
{
	File f;
	ASSERT_TRUE(f.Open(scratch.Join16("w"), OpenMode::WriteCreateAlways));
	// Set after the open, and it answers for Write alone: the hook is asked at each write, so a
	// file opened without trouble can still run into a full disk.
	SetFaultHook([](FaultOp op, std::u16string_view) { return op == FaultOp::Write ? ENOSPC : 0; });
	EXPECT_FALSE(f.WriteAll("x", 1));
	EXPECT_EQ(LastError(), static_cast<uint32_t>(ENOSPC));
}

// Below a confined folder nothing is written, renamed, deleted or made
// through a link on the way, whether it was there when the folder was
// confined or was swapped in afterwards; what the link leads to may still be
// read. Outside the folder, and in it without links, everything works as
// before.
TEST_F(OsFiles, BelowAConfinedFolderNoWriteGoesThroughALink)
{
	const struct
	{
		const char* what;
		// Done on the path "<dir>/pak" (with "<dir>/pak2" for the other end);
		// true when it succeeded.
		bool (*call)(const std::u16string& dir);
	} ops[] = {
	    {"create",
	     [](const std::u16string& d)
	     {
		     File f;
		     return f.Open(d + u"/new", OpenMode::WriteCreateAlways) && f.WriteAll("x", 1);
	     }},
	    {"open for writing",
	     [](const std::u16string& d)
	     {
		     File f;
		     return f.Open(d + u"/pak", OpenMode::WriteOpenAlways) && f.WriteAll("x", 1);
	     }},
	    {"append",
	     [](const std::u16string& d)
	     {
		     File f;
		     return f.Open(d + u"/pak", OpenMode::AppendOpenAlways) && f.WriteAll("x", 1);
	     }},
	    {"replace", [](const std::u16string& d) { return ReplaceFile(d + u"/pak", d + u"/pak2"); }},
	    {"move", [](const std::u16string& d) { return MoveFile(d + u"/pak", d + u"/moved"); }},
	    {"delete", [](const std::u16string& d) { return DeleteFile(d + u"/pak"); }},
	    {"make a folder", [](const std::u16string& d) { return MakeFolder(d + u"/sub"); }},
	    {"remove a folder", [](const std::u16string& d) { return RemoveFolder(d + u"/empty"); }},
	    {"remove a link", [](const std::u16string& d) { return RemoveLink(d + u"/link"); }},
	    {"copy into", [](const std::u16string& d) { return CopyFile(d + u"/pak", d + u"/copy"); }},
	};
	// The folder the link leads to, as it was.
	const auto fill = [](const std::string& dir)
	{
		// Makes four entries: empty, pak, pak2 and link. The operations rely on these names, and
		// the link is relative, so it still leads to pak when the folder is renamed.
		std::filesystem::create_directories(dir + "/empty");
		WriteBytes(dir + "/pak", "precious");
		WriteBytes(dir + "/pak2", "also precious");
		::symlink("pak", (dir + "/link").c_str());
	};
	const auto untouched = [](const std::string& dir)
	{
		// Counting catches what an operation might add, such as new, moved, sub or copy, which
		// checking the known names would miss.
		size_t entries = 0;
		for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir))
		{
			++entries;
		}
		return entries == 4 && ReadBytes(dir + "/pak") == "precious" &&
		       ReadBytes(dir + "/pak2") == "also precious" && test::Exists(dir + "/empty") &&
		       test::Exists(dir + "/link");
	};
	for (const bool swappedLater : {false, true})
	{
		for (const auto& op : ops)
		{
			SCOPED_TRACE(std::string(op.what) + (swappedLater ? ", a link swapped in later" : ""));
			ScratchFolder root;
			ScratchFolder outside;
			fill(outside.Join("paks"));
			std::filesystem::create_directories(root.Join("game/Content"));
			if (!swappedLater)
			{
				std::filesystem::create_directory_symlink(outside.Join("paks"),
				                                          root.Join("game/Content/Paks"));
			}
			ASSERT_TRUE(ConfineWritesBelow(root.path16()));
			if (swappedLater)
			{
				// The real folder is moved aside and a link takes its name, now one level higher
				// than in the other case. Renaming paks to Paks makes game/Content/Paks lead to
				// the filled folder again. These steps use std::filesystem directly, so the
				// confinement does not stop them.
				std::filesystem::rename(root.Join("game/Content"), root.Join("game/Gone"));
				std::filesystem::create_directory_symlink(outside.path(), root.Join("game/Content"));
				std::filesystem::rename(outside.Join("paks"), outside.Join("Paks"));
			}
			const std::u16string dir = root.Join16("game/Content/Paks");
			SetLastError(0);
			EXPECT_FALSE(op.call(dir));
			EXPECT_EQ(LastError(), static_cast<uint32_t>(ELOOP));
			EXPECT_TRUE(untouched(outside.Join(swappedLater ? "Paks" : "paks")));
			// What the link leads to is still read.
			File f;
			ASSERT_TRUE(f.Open(dir + u"/pak", OpenMode::ReadExisting));
			char buffer[16];
			size_t got = 0;
			ASSERT_TRUE(f.Read(buffer, sizeof buffer, got));
			EXPECT_EQ(std::string(buffer, got), "precious");
			// Lifted within the round, since TearDown runs only once, after all rounds, while each
			// round builds and drops its own folders.
			ConfineWritesBelow(u"");
		}
	}

	// Without links, and outside the confined folder, the same operations work.
	ScratchFolder root;
	ScratchFolder outside;
	fill(root.Join("game/Content/Paks"));
	fill(outside.Join("paks"));
	ASSERT_TRUE(ConfineWritesBelow(root.path16()));
	for (const auto& op : ops)
	{
		for (const std::u16string& dir : {root.Join16("game/Content/Paks"), outside.Join16("paks")})
		{
			EXPECT_TRUE(op.call(dir)) << op.what << " in " << test::U8(dir);
			// Operations use up their input: after a replace or a move there is no pak, and the
			// delete that follows would fail. Each one therefore starts from a newly filled
			// folder.
			std::filesystem::remove_all(test::U8(dir));
			fill(test::U8(dir));
		}
	}
	// A path that names its way with "." or ".." is no name below the folder.
	EXPECT_FALSE(DeleteFile(root.Join16("game/../game/Content/Paks/pak")));
	EXPECT_EQ(LastError(), static_cast<uint32_t>(EINVAL));
	EXPECT_FALSE(DeleteFile(root.Join16("game/./Content/Paks/pak")));
	// Both spellings would resolve to this very file, so its survival shows they were refused for
	// their form and not because nothing was found.
	EXPECT_TRUE(test::Exists(root.Join("game/Content/Paks/pak")));
	EXPECT_EQ(ConfinedFolder(), root.path16());
}

} // namespace
} // namespace vdl::os
