/*
 * Runs the content folder check on real folders in a scratch folder and compares the returned
 * result, what is left on disk and the lines in launcher.log. The fixture points XDG_DATA_HOME
 * into the scratch folder, so the log and the quarantine land there, and it resets shared state
 * around each test. Check passes two recorded names, pak_a.pak and pak_b.pak, and Logged and
 * Quarantine read back what the run left. The last two tests need no fixture and cover name
 * matching and the making of parent folders.
 */
#include "TestSupport.h"

#include "ContentFolderCheck.h"
#include "LauncherLog.h"
#include "os/OsFaults.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <regex>

namespace vdl
{
namespace
{

namespace fs = std::filesystem;

// A game folder and a data folder in a scratch folder, with the launcher log
// open in the data folder so the check's lines can be read back.
class ContentFolderCheckTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		::setenv("XDG_DATA_HOME", scratch_.Join("data").c_str(), 1);
		fs::create_directories(Content());
		fs::create_directories(Saved());
		// The checked state outlives a single test within one process, so it is cleared before
		// each.
		ResetContentFoldersCheckedForTests();
		// Opened after XDG_DATA_HOME is set, so that the file lands where Log looks for it.
		OpenLauncherLog();
	}
	void TearDown() override
	{
		CloseLauncherLog();
		// An empty hook removes the faults a test installed, which would otherwise reach the next
		// test.
		os::SetFaultHook({});
		::unsetenv("XDG_DATA_HOME");
	}

	std::string Game() const { return scratch_.Join("root/Vandrel"); }
	std::string Content() const { return Game() + "/Content/Paks"; }
	std::string Saved() const { return Game() + "/Saved/Paks"; }
	std::string Log() const { return test::ReadBytes(scratch_.Join("data/Vandrel/launcher.log")); }
	bool Logged(const std::string& line) const
	{
		// The match runs to the line end, so a line that goes on after the given text does not
		// count. What stands before the two spaces is not looked at.
		return Log().find("  " + line + "\r\n") != std::string::npos;
	}

	// With judged false, source is the reason the log gives for not judging Content/Paks;
	// otherwise it says where the names came from.
	ContentCheckResult Check(bool judged = true, std::u16string source = u"the manifest")
	{
		return CheckContentFolders(test::U16(Game()), {u"pak_a.pak", u"pak_b.pak"}, judged, source);
	}

	// The one quarantine folder the check made.
	std::string Quarantine() const
	{
		// Takes the first entry, which is enough because a test runs the check once. The iterator
		// throws when the quarantine folder does not exist, so call this only after something was
		// moved.
		for (const auto& e : fs::directory_iterator(scratch_.Join("data/Vandrel/quarantine")))
		{
			return e.path().string();
		}
		return "";
	}

	test::ScratchFolder scratch_;
};

TEST_F(ContentFolderCheckTest, ForeignThingsAreQuarantinedWithTheirRelativePaths)
{
	// A recorded name in other letter case and a recorded name with .part added both belong, so
	// these two must stay.
	test::WriteBytes(Content() + "/PAK_A.PAK", "a");
	test::WriteBytes(Content() + "/pak_b.pak.part", "b");
	test::WriteBytes(Content() + "/extra.pak", "12345");
	test::WriteBytes(Content() + "/other.pak.part", "p");
	fs::create_directories(Content() + "/mods/deep");
	test::WriteBytes(Content() + "/mods/one.pak", "11");
	test::WriteBytes(Content() + "/mods/deep/two.pak", "222");
	// A link named like a chunk, pointing at a file outside the folders.
	test::WriteBytes(scratch_.Join("outside.pak"), "precious");
	// This name and PAK_A.PAK have to be two entries, which takes a file system that tells letter
	// case apart.
	fs::create_symlink(scratch_.Join("outside.pak"), Content() + "/pak_a.pak");
	// A recorded name does not keep a file in the saved folder.
	test::WriteBytes(Saved() + "/pak_a.pak", "saved");

	const ContentCheckResult r = Check();
	EXPECT_TRUE(r.ok);
	// The six are extra.pak, other.pak.part, the two files under mods, the link and the saved pak.
	// The folders mods and mods/deep go too but are not counted.
	EXPECT_EQ(r.outOfPlace, 6u);
	EXPECT_EQ(ContentCheckOutOfPlaceCount(), 6u);
	EXPECT_EQ(test::U8(r.statusLine), "moved 6 file(s) that are not part of Vandrel out of its folders");
	EXPECT_TRUE(ContentFoldersChecked());

	// What belongs stays; the link is gone and its target untouched.
	EXPECT_EQ(test::ReadBytes(Content() + "/PAK_A.PAK"), "a");
	EXPECT_EQ(test::ReadBytes(Content() + "/pak_b.pak.part"), "b");
	EXPECT_FALSE(test::Exists(Content() + "/pak_a.pak"));
	EXPECT_EQ(test::ReadBytes(scratch_.Join("outside.pak")), "precious");
	EXPECT_FALSE(test::Exists(Content() + "/mods"));

	const std::string q = Quarantine();
	// With an empty q the paths below would start at the file system root, so the test stops here.
	ASSERT_FALSE(q.empty());
	EXPECT_TRUE(std::regex_match(fs::path(q).filename().string(), std::regex("\\d{8}T\\d{6}Z-\\d+")));
	// Each package folder gets its own folder in the quarantine and the path below it is kept, so
	// equal names from Content and Saved stay apart.
	EXPECT_EQ(test::ReadBytes(q + "/Content-Paks/extra.pak"), "12345");
	EXPECT_EQ(test::ReadBytes(q + "/Content-Paks/other.pak.part"), "p");
	EXPECT_EQ(test::ReadBytes(q + "/Content-Paks/mods/one.pak"), "11");
	EXPECT_EQ(test::ReadBytes(q + "/Content-Paks/mods/deep/two.pak"), "222");
	EXPECT_EQ(test::ReadBytes(q + "/Saved-Paks/pak_a.pak"), "saved");

	EXPECT_TRUE(
	    Logged("    pak folders: 6 thing(s) out of place, names from the manifest; 6 removed, 0 kept"))
	    << Log();
	EXPECT_TRUE(Logged("      quarantined " + Content() + "/extra.pak (5 bytes) to " + q +
	                   "/Content-Paks/extra.pak"));
	// A link is unlinked, not quarantined, and is logged with 0 bytes, not with the 8 bytes of its
	// target.
	EXPECT_TRUE(Logged("      unlinked " + Content() + "/pak_a.pak (0 bytes)"));
	EXPECT_TRUE(
	    Logged("      quarantined " + Saved() + "/pak_a.pak (5 bytes) to " + q + "/Saved-Paks/pak_a.pak"));
}

TEST_F(ContentFolderCheckTest, NothingOutOfPlaceSaysSo)
{
	test::WriteBytes(Content() + "/pak_a.pak", "a");
	// A saved folder that does not exist counts as nothing out of place, not as a failure.
	fs::remove_all(Saved());
	const ContentCheckResult r = Check();
	EXPECT_TRUE(r.ok);
	EXPECT_EQ(r.outOfPlace, 0u);
	EXPECT_TRUE(r.statusLine.empty());
	EXPECT_TRUE(Logged("    pak folders: nothing out of place (names from the manifest)")) << Log();
	EXPECT_FALSE(test::Exists(scratch_.Join("data/Vandrel/quarantine")));
}

// A content folder that is a link is neither followed nor removed, and the
// check fails; a saved folder that is a link is unlinked.
TEST_F(ContentFolderCheckTest, LinkedFoldersAreNeverFollowed)
{
	// The folders SetUp made must go first, because a link cannot be created over an existing
	// name.
	fs::remove_all(Content());
	fs::create_directories(scratch_.Join("elsewhere"));
	test::WriteBytes(scratch_.Join("elsewhere/extra.pak"), "x");
	fs::create_directory_symlink(scratch_.Join("elsewhere"), Content());
	fs::remove_all(Saved());
	fs::create_directory_symlink(scratch_.Join("elsewhere"), Saved());

	const ContentCheckResult r = Check();
	EXPECT_FALSE(r.ok);
	// The status line has only the last part of the kept path, here Paks; the log has the whole
	// path.
	EXPECT_EQ(test::U8(r.statusLine),
	          "Paks -- an administrator must delete it; launcher.log names where it is");
	EXPECT_TRUE(fs::is_symlink(Content()));
	// The target still exists, so false here means that the link itself is gone, not that it leads
	// nowhere.
	EXPECT_FALSE(test::Exists(Saved()));
	EXPECT_EQ(test::ReadBytes(scratch_.Join("elsewhere/extra.pak")), "x");
	// Each link counts as one thing, and extra.pak behind them is not counted.
	EXPECT_TRUE(
	    Logged("    pak folders: 2 thing(s) out of place, names from the manifest; 1 removed, 1 kept"))
	    << Log();
	// Error 0 goes with a thing that is kept by rule; a refused deletion logs the system's error
	// number instead, such as EBUSY in the test of refused moves.
	EXPECT_TRUE(Logged("      KEPT " + Content() + " (0 bytes): error 0"));
	EXPECT_TRUE(Logged("      unlinked " + Saved() + " (0 bytes)"));
}

// Folders above the package folders that are links lead out of the
// installation: a Content that is one is kept like a linked Content/Paks, and
// what a linked Saved holds in its Paks is read, kept where it lies and named.
TEST_F(ContentFolderCheckTest, NothingBehindALinkAboveAPackageFolderIsTouched)
{
	fs::remove_all(Game() + "/Content");
	fs::remove_all(Game() + "/Saved");
	fs::create_directories(scratch_.Join("elsewhere/Paks"));
	test::WriteBytes(scratch_.Join("elsewhere/Paks/extra.pak"), "x");
	fs::create_directory_symlink(scratch_.Join("elsewhere"), Game() + "/Content");
	fs::create_directory_symlink(scratch_.Join("elsewhere"), Game() + "/Saved");

	const ContentCheckResult r = Check();
	EXPECT_FALSE(r.ok);
	// The two are the Content link, counted as one thing, and the extra.pak seen through Saved.
	EXPECT_EQ(r.outOfPlace, 2u);
	// The text about the linked Saved takes the place of the usual one about an administrator,
	// although Content was kept as well.
	EXPECT_EQ(
	    test::U8(r.statusLine),
	    Game() +
	        "/Saved is a link that leads out of the installation, so nothing behind it was moved or "
	        "deleted -- empty the Paks folder it leads to, or put the folder itself in the link's place");
	EXPECT_EQ(test::ReadBytes(scratch_.Join("elsewhere/Paks/extra.pak")), "x");
	EXPECT_TRUE(fs::is_symlink(Game() + "/Content"));
	EXPECT_TRUE(fs::is_symlink(Game() + "/Saved"));
	EXPECT_TRUE(Logged("      KEPT " + Game() + "/Content (0 bytes): error 0")) << Log();
	// The file is named by the path through the link, not by the place where it really lies.
	EXPECT_TRUE(Logged("      KEPT " + Saved() + "/extra.pak (1 bytes): error 0")) << Log();
	EXPECT_TRUE(
	    Logged("    pak folders: " + Game() +
	           "/Saved is a link out of the installation; what is out of place behind it was left there"))
	    << Log();
	EXPECT_FALSE(test::Exists(scratch_.Join("data/Vandrel/quarantine")));
}

TEST_F(ContentFolderCheckTest, WithoutNamesOnlySavedPaksIsJudged)
{
	test::WriteBytes(Content() + "/extra.pak", "x");
	test::WriteBytes(Saved() + "/mine.pak", "y");
	const ContentCheckResult r = Check(false, u"the installed record could not be read");
	// Leaving Content/Paks unjudged is no failure. Its extra.pak is neither moved nor counted, so
	// mine.pak alone makes up the one.
	EXPECT_TRUE(r.ok);
	EXPECT_EQ(r.outOfPlace, 1u);
	EXPECT_TRUE(test::Exists(Content() + "/extra.pak"));
	EXPECT_TRUE(Logged("    pak folders: Content/Paks not judged, the installed record could not be read"))
	    << Log();
	EXPECT_TRUE(Logged("    pak folders: 1 thing(s) out of place, names from no list; 1 removed, 0 kept"));
}

// What the system refuses to move goes by deletion; what it refuses to delete
// as well is kept, and the check fails naming it.
TEST_F(ContentFolderCheckTest, RefusedMovesFallBackToDeletingAndThenToKeeping)
{
	test::WriteBytes(Content() + "/other-volume.pak", "1");
	test::WriteBytes(Content() + "/in-use.pak", "22");
	// The hook returns the error an operation shall fail with, or 0 to let it through. Every move
	// fails here, so other-volume.pak is deleted instead, while in-use.pak cannot be deleted
	// either and stays.
	os::SetFaultHook(
	    [](os::FaultOp op, std::u16string_view path)
	    {
		    const bool inUse = path.find(u"in-use") != std::u16string_view::npos;
		    if (op == os::FaultOp::Move)
		    {
			    return inUse ? EBUSY : EXDEV;
		    }
		    // The && binds tighter than the ?:, so only the deletion of in-use.pak gets EBUSY.
		    return op == os::FaultOp::Delete && inUse ? EBUSY : 0;
	    });
	const ContentCheckResult r = Check();
	EXPECT_FALSE(r.ok);
	// The count takes in both the deleted file and the kept one.
	EXPECT_EQ(r.outOfPlace, 2u);
	EXPECT_EQ(test::U8(r.keptComponent), "in-use.pak");
	EXPECT_EQ(test::U8(r.statusLine),
	          "in-use.pak -- an administrator must delete it; launcher.log names where it is");
	EXPECT_FALSE(test::Exists(Content() + "/other-volume.pak"));
	EXPECT_TRUE(test::Exists(Content() + "/in-use.pak"));
	EXPECT_TRUE(Logged("      deleted " + Content() + "/other-volume.pak (1 bytes)")) << Log();
	EXPECT_TRUE(Logged("      KEPT " + Content() + "/in-use.pak (2 bytes): error " + std::to_string(EBUSY)));
}

TEST_F(ContentFolderCheckTest, DetailLinesAreCappedButTheCountsAreNot)
{
	for (int i = 0; i < 60; ++i)
	{
		test::WriteBytes(Saved() + "/f" + std::to_string(i), "x");
	}
	const ContentCheckResult r = Check();
	EXPECT_EQ(r.outOfPlace, 60u);
	const std::string log = Log();
	size_t lines = 0;
	// Each log line has just one place where exactly this text begins, so going on one character
	// later counts no line twice.
	for (size_t at = log.find("      quarantined "); at != std::string::npos;
	     at = log.find("      quarantined ", at + 1))
	{
		++lines;
	}
	EXPECT_EQ(lines, 50u);
	EXPECT_TRUE(
	    Logged("    pak folders: 60 thing(s) out of place, names from the manifest; 60 removed, 0 kept"));
	// 60 files less the 50 detail lines leave 10.
	EXPECT_TRUE(Logged("      and 10 more not listed"));
}

TEST_F(ContentFolderCheckTest, WithoutAQuarantineFilesAreDeleted)
{
	test::WriteBytes(Saved() + "/mine.pak", "y");
	// Deleting needs write permission on the folder, not on the file, so a read-only file must go
	// as well.
	fs::permissions(Saved() + "/mine.pak", fs::perms::owner_read);
	// JudgePakFolders is called directly because its report gives the outcome and size of each
	// entry.
	const PakFolderReport report = JudgePakFolders(test::U16(Game()), u"", {}, true);
	ASSERT_EQ(report.entries.size(), 1u);
	EXPECT_EQ(report.entries[0].outcome, u"deleted");
	EXPECT_EQ(report.entries[0].bytes, 1);
	EXPECT_TRUE(report.judged);
	EXPECT_FALSE(test::Exists(Saved() + "/mine.pak"));
}

TEST(ContentFolderNames, RecordedNamesMatchWholeNamesOrTheirPartFiles)
{
	const std::vector<std::u16string> names{u"pak_a.pak", u"pak_b.pak"};
	struct Case
	{
		const char16_t* name;
		bool recorded;
	};
	// A name has to match as a whole, in any letter case, either as it is or after one .part is
	// taken off its end. So pak_b.pak.part.part leaves pak_b.pak.part, which is not recorded, and
	// .part leaves nothing.
	const Case cases[] = {{u"pak_a.pak", true},
	                      {u"PAK_A.PAK", true},
	                      {u"pak_b.pak.part", true},
	                      {u"pak_b.pak.PART", true},
	                      {u"pak_b.pak.part.part", false},
	                      {u"pak_b.pakxpart", false},
	                      {u"pak_a.pa", false},
	                      {u"xpak_a.pak", false},
	                      {u".part", false}};
	for (const Case& c : cases)
	{
		EXPECT_EQ(IsRecordedPakName(names, c.name), c.recorded) << test::U8(c.name);
	}
	EXPECT_FALSE(IsRecordedPakName({}, u"pak_a.pak"));
}

TEST(ContentFolderNames, ParentFoldersAreMadeAsNeeded)
{
	test::ScratchFolder scratch;
	EXPECT_TRUE(EnsureParentFolder(scratch.Join16("a/b/c/file")));
	EXPECT_TRUE(fs::is_directory(scratch.Join("a/b/c")));
	// The folders are already there now, and that still counts as success.
	EXPECT_TRUE(EnsureParentFolder(scratch.Join16("a/b/c/file")));
	// A plain file cannot serve as a parent folder, so the call must fail, as it must for a path
	// that has no separator.
	test::WriteBytes(scratch.Join("plain"), "");
	EXPECT_FALSE(EnsureParentFolder(scratch.Join16("plain/file")));
	EXPECT_FALSE(EnsureParentFolder(u"no-separator"));
}

} // namespace
} // namespace vdl
