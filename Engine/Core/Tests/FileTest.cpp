/*
 * Checks file helpers, the file manager, archives and path functions by comparing what they report
 * with what is really on disk. Each test that touches files starts with its own FScratchDirectory,
 * whose Text gives engine paths while Read, Write and At go to the same files without the engine,
 * so a fault in one direction cannot hide a matching fault in the other. The project folder and
 * the working folder belong to the whole process, so the tests that change them put them back
 * before they end.
 */
#include "HAL/FileManager.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "ScratchDirectory.h"
#include "Serialization/Archive.h"

#include <memory>

#include "ExactText.h"

#include <gtest/gtest.h>

#include <string>

TEST(FileHelper, TextIsSavedAsUtf8WithoutAMarkAndReadWithOrWithoutOne)
{
	FScratchDirectory Scratch;
	// The test makes no folders a or a/b itself, so the save is expected to create them.
	const FString Path = Scratch.Text("a/b/text.txt");
	ASSERT_TRUE(FFileHelper::SaveStringToFile(FString(TEXT("caf\u00e9 \U0001F600")), *Path));
	// Raw bytes are compared here: C3 A9 for the accented letter, F0 9F 98 80 for the emoji, and
	// no EF BB BF in front.
	EXPECT_EQ(Scratch.Read("a/b/text.txt"), "caf\xC3\xA9 \xF0\x9F\x98\x80");

	Scratch.Write("bom.txt", "\xEF\xBB\xBFhello");
	FString Text;
	ASSERT_TRUE(FFileHelper::LoadFileToString(Text, *Scratch.Text("bom.txt")));
	EXPECT_EQ(Utf8(Text), "hello");
	ASSERT_TRUE(FFileHelper::LoadFileToString(Text, *Path));
	// Four letters, one space and one surrogate pair: 4 + 1 + 2 = 7.
	EXPECT_EQ(Text.Len(), 7) << "the emoji is two UTF-16 units";

	// Filled beforehand to show that a failed load clears the output, so a caller that ignores the
	// result does not go on with old text.
	Text = FString(TEXT("stale"));
	EXPECT_FALSE(FFileHelper::LoadFileToString(Text, *Scratch.Text("missing.txt")));
	EXPECT_TRUE(Text.IsEmpty());

	TArray<FString> Lines;
	// The middle line has CRLF before it and a bare LF after it. Both must split, and the last
	// line counts without an ending, which gives 3.
	Scratch.Write("lines.txt", "one\r\ntwo\nthree");
	ASSERT_TRUE(FFileHelper::LoadFileToStringArray(Lines, *Scratch.Text("lines.txt")));
	ASSERT_EQ(Lines.Num(), 3);
	EXPECT_EQ(Utf8(Lines[1]), "two");
}

TEST(FileHelper, BytesRoundTripAndAppend)
{
	FScratchDirectory Scratch;
	TArray<uint8> Bytes;
	// Zero, 10, 13 and 255 are values that text handling could cut short, translate or reject, so
	// they show that bytes pass through untouched.
	for (uint8 Value : {0, 1, 255, 10, 13})
	{
		Bytes.Add(Value);
	}
	const FString Path = Scratch.Text("bytes.bin");
	ASSERT_TRUE(FFileHelper::SaveArrayToFile(Bytes, *Path));
	TArray<uint8> Read;
	ASSERT_TRUE(FFileHelper::LoadFileToArray(Read, *Path));
	EXPECT_EQ(Read.Num(), 5);
	EXPECT_EQ(Read[2], 255);
	EXPECT_FALSE(FFileHelper::LoadFileToArray(Read, *Scratch.Text("missing.bin")));

	// The first append finds no log.txt and has to create it; the second must add after "a"
	// instead of replacing it.
	ASSERT_TRUE(FFileHelper::AppendStringToFile(FString(TEXT("a")), *Scratch.Text("log.txt")));
	ASSERT_TRUE(FFileHelper::AppendStringToFile(FString(TEXT("b")), *Scratch.Text("log.txt")));
	EXPECT_EQ(Scratch.Read("log.txt"), "ab");
}

TEST(FileManager, MoveReplacesOnlyWhenAsked)
{
	FScratchDirectory Scratch;
	IFileManager& Files = IFileManager::Get();
	Scratch.Write("page.prom.tmp", "new");
	Scratch.Write("page.prom", "old");

	// Move takes the destination first and the source second. The third argument permits replacing
	// an existing destination, and leaving it out, as in the next call, means yes.
	EXPECT_FALSE(Files.Move(*Scratch.Text("page.prom"), *Scratch.Text("page.prom.tmp"), false));
	EXPECT_EQ(Scratch.Read("page.prom"), "old");
	EXPECT_TRUE(Files.FileExists(*Scratch.Text("page.prom.tmp"))) << "a refused move changes nothing";

	EXPECT_TRUE(Files.Move(*Scratch.Text("page.prom"), *Scratch.Text("page.prom.tmp")));
	EXPECT_EQ(Scratch.Read("page.prom"), "new");
	EXPECT_FALSE(Files.FileExists(*Scratch.Text("page.prom.tmp")));

	// The source is the page.prom produced by the previous move, and neither deep nor deep/er has
	// been made by the test.
	EXPECT_TRUE(Files.Move(*Scratch.Text("deep/er/page.prom"), *Scratch.Text("page.prom")))
	    << "folders are made";
	EXPECT_FALSE(Files.Move(*Scratch.Text("x"), *Scratch.Text("missing")));
}

TEST(FileManager, FilesAndFolders)
{
	FScratchDirectory Scratch;
	IFileManager& Files = IFileManager::Get();
	// The second argument allows missing parents to be made, so Saved and BugReports appear in one
	// call.
	EXPECT_TRUE(Files.MakeDirectory(*Scratch.Text("Saved/BugReports"), true));
	EXPECT_TRUE(Files.DirectoryExists(*Scratch.Text("Saved/BugReports")));
	EXPECT_FALSE(Files.MakeDirectory(*Scratch.Text("x/y/z"), false)) << "no parents without a tree";
	Scratch.Write("Saved/BugReports/b.json", "12345");
	Scratch.Write("Saved/BugReports/a.JSON", "1");
	Scratch.Write("Saved/BugReports/c.txt", "1");
	// A folder whose name matches *.json: the file searches below must filter by kind as well as
	// by name, or they would count 3 and not 2.
	std::filesystem::create_directories(Scratch.At("Saved/BugReports/sub.json"));

	EXPECT_EQ(Files.FileSize(*Scratch.Text("Saved/BugReports/b.json")), 5);
	EXPECT_EQ(Files.FileSize(*Scratch.Text("Saved/BugReports/none.json")), -1);
	// A folder and a missing file both give -1, so the size alone cannot tell them apart.
	EXPECT_EQ(Files.FileSize(*Scratch.Text("Saved/BugReports")), -1);

	TArray<FString> Found;
	// The flags ask for files and then for folders. b.json was written first but a.JSON is
	// expected first, so results are ordered by name, the pattern ignores case, and the entries
	// are bare names without their folder.
	Files.FindFiles(Found, *Scratch.Text("Saved/BugReports/*.json"), true, false);
	ASSERT_EQ(Found.Num(), 2);
	EXPECT_EQ(Utf8(Found[0]), "a.JSON");
	EXPECT_EQ(Utf8(Found[1]), "b.json");
	// Emptied before each new search so that the count belongs to that search alone, whatever the
	// call does with entries already in the array.
	Found.Empty();
	Files.FindFiles(Found, *Scratch.Text("Saved/BugReports"), TEXT(".txt"));
	ASSERT_EQ(Found.Num(), 1);
	Found.Empty();
	// With the flags swapped only folders are wanted, so of the four entries that match * just
	// sub.json is left.
	Files.FindFiles(Found, *Scratch.Text("Saved/BugReports/*"), false, true);
	ASSERT_EQ(Found.Num(), 1);
	EXPECT_EQ(Utf8(Found[0]), "sub.json");
	Found.Empty();
	// The search starts one level higher and must descend into BugReports to reach a.JSON and
	// b.json; sub.json stays out because folders are not asked for.
	Files.FindFilesRecursive(Found, *Scratch.Text("Saved"), TEXT("*.json"), true, false);
	EXPECT_EQ(Found.Num(), 2);

	int32 Visited = 0;
	// The walk covers files and folders alike, and the visitor returns true each time to keep it
	// going: a.JSON, b.json, c.txt and sub.json make 4.
	EXPECT_TRUE(Files.IterateDirectory(*Scratch.Text("Saved/BugReports"),
	                                   [&Visited](const TCHAR*, bool)
	                                   {
		                                   ++Visited;
		                                   return true;
	                                   }));
	EXPECT_EQ(Visited, 4);

	EXPECT_TRUE(Files.Delete(*Scratch.Text("Saved/BugReports/c.txt")));
	EXPECT_TRUE(Files.Delete(*Scratch.Text("Saved/BugReports/c.txt"))) << "a missing file is gone already";
	// With the second argument true the file must exist, which turns the success of the call above
	// into a failure.
	EXPECT_FALSE(Files.Delete(*Scratch.Text("Saved/BugReports/c.txt"), true));
	ASSERT_TRUE(Files.SetReadOnly(*Scratch.Text("Saved/BugReports/a.JSON"), true));
	EXPECT_TRUE(Files.IsReadOnly(*Scratch.Text("Saved/BugReports/a.JSON")));
	// A read-only file is refused by default; the third argument in the next call overrides that.
	EXPECT_FALSE(Files.Delete(*Scratch.Text("Saved/BugReports/a.JSON")));
	EXPECT_TRUE(Files.Delete(*Scratch.Text("Saved/BugReports/a.JSON"), false, true));
	// The folder still holds b.json and sub.json, so this works only because the last argument
	// asks for the whole tree.
	EXPECT_TRUE(Files.DeleteDirectory(*Scratch.Text("Saved"), false, true));
	EXPECT_FALSE(Files.DirectoryExists(*Scratch.Text("Saved")));
}

TEST(FileManager, TimeStampsCanBeReadAndMoved)
{
	FScratchDirectory Scratch;
	IFileManager& Files = IFileManager::Get();
	// There is no separate error result: a missing file reports MinValue, which callers have to
	// test for.
	EXPECT_EQ(Files.GetTimeStamp(*Scratch.Text("missing")), FDateTime::MinValue());
	Scratch.Write("token", "secret");
	// The last argument is 250 milliseconds, so a stamp rounded to whole seconds on its way to
	// disk and back would not compare equal.
	const FDateTime Stamp(2026, 9, 25, 12, 0, 0, 250);
	ASSERT_TRUE(Files.SetTimeStamp(*Scratch.Text("token"), Stamp));
	EXPECT_EQ(Files.GetTimeStamp(*Scratch.Text("token")), Stamp);
	ASSERT_TRUE(Files.SetTimeStamp(*Scratch.Text("token"), Stamp - FTimespan::FromHours(1)));
	EXPECT_EQ(Files.GetTimeStamp(*Scratch.Text("token")), Stamp - FTimespan::FromHours(1))
	    << "stamps may go back";
	EXPECT_FALSE(Files.SetTimeStamp(*Scratch.Text("missing"), Stamp));
}

TEST(Paths, TextHelpers)
{
	// Slashes on both sides of a join collapse into one, and an empty part adds none, so the next
	// line gives a/b and not a//b.
	EXPECT_EQ(Utf8(FPaths::Combine(FString(TEXT("a/")), FString(TEXT("/b")), TEXT("c.txt"))), "a/b/c.txt");
	EXPECT_EQ(Utf8(FPaths::Combine(FString(TEXT("a")), FString(TEXT("")), TEXT("b"))), "a/b");
	EXPECT_EQ(Utf8(FPaths::GetCleanFilename(FString(TEXT("dir/sub/name.tar.gz")))), "name.tar.gz");
	// Only the last extension is cut, so name.tar.gz becomes name.tar. Passing false, as below,
	// keeps the folders in front.
	EXPECT_EQ(Utf8(FPaths::GetBaseFilename(FString(TEXT("dir/sub/name.tar.gz")))), "name.tar");
	EXPECT_EQ(Utf8(FPaths::GetBaseFilename(FString(TEXT("dir/sub/name.gz")), false)), "dir/sub/name");
	EXPECT_EQ(Utf8(FPaths::GetExtension(FString(TEXT("dir/name.json")))), "json");
	EXPECT_EQ(Utf8(FPaths::GetExtension(FString(TEXT("dir/name.json")), true)), ".json");
	// The only dot is in the folder name, so the search for an extension must stop at the last
	// slash.
	EXPECT_EQ(Utf8(FPaths::GetExtension(FString(TEXT("dir.d/name")))), "");
	EXPECT_EQ(Utf8(FPaths::GetPath(FString(TEXT("dir/sub/name.json")))), "dir/sub");
	// Both calls change the string in place. NormalizeFilename turns the backslashes but keeps the
	// trailing slash; NormalizeDirectoryName then removes it.
	FString Windows(TEXT("C:\\Saved\\Config\\Windows\\"));
	FPaths::NormalizeFilename(Windows);
	EXPECT_EQ(Utf8(Windows), "C:/Saved/Config/Windows/");
	FPaths::NormalizeDirectoryName(Windows);
	EXPECT_EQ(Utf8(Windows), "C:/Saved/Config/Windows");
	EXPECT_TRUE(FPaths::IsRelative(FString(TEXT("Saved/x"))));
	EXPECT_FALSE(FPaths::IsRelative(FString(TEXT("/var/lib"))));
	// The base comes first. In /base/dir/../x/./y the two dots cancel dir and the single dot
	// vanishes, leaving /base/x/y. An absolute path, as in the next check, ignores the base but
	// still has its dots resolved.
	EXPECT_EQ(Utf8(FPaths::ConvertRelativePathToFull(FString(TEXT("/base/dir")), FString(TEXT("../x/./y")))),
	          "/base/x/y");
	EXPECT_EQ(Utf8(FPaths::ConvertRelativePathToFull(FString(TEXT("/base")), FString(TEXT("/abs/./p")))),
	          "/abs/p");
}

TEST(Paths, ProjectFoldersFollowTheProjectDir)
{
	FScratchDirectory Scratch;
	// This setting is process-wide. Only EXPECT checks stand between it and the reset below, so a
	// failing check cannot return early and leave the scratch folder set for later tests.
	FPaths::SetProjectDir(Scratch.Text());
	// The folder is set without a trailing slash and comes back with one, which lets callers
	// append names directly.
	const std::string Root = Utf8(Scratch.Text()) + "/";
	EXPECT_EQ(Utf8(FPaths::ProjectDir()), Root);
	EXPECT_EQ(Utf8(FPaths::ProjectConfigDir()), Root + "Config/");
	EXPECT_EQ(Utf8(FPaths::ProjectContentDir()), Root + "Content/");
	EXPECT_EQ(Utf8(FPaths::ProjectSavedDir()), Root + "Saved/");
	EXPECT_EQ(Utf8(FPaths::ProjectLogDir()), Root + "Saved/Logs/");
	EXPECT_EQ(Utf8(FPaths::GeneratedConfigDir()), Root + "Saved/Config/");
	FPaths::ResetProjectDir();
	EXPECT_NE(Utf8(FPaths::ProjectDir()), Root);
	EXPECT_EQ(Utf8(FPaths::ProjectDir()).back(), '/');
}

TEST(FileManager, ArchivesReadAndWriteFiles)
{
	FScratchDirectory Scratch;
	IFileManager& Files = IFileManager::Get();
	const FString Path = Scratch.Text("PatchChunks/chunk.part");
	{
		// The file manager hands over a raw pointer that the caller owns, hence the unique_ptr.
		std::unique_ptr<FArchive> Writer(Files.CreateFileWriter(*Path));
		ASSERT_NE(Writer, nullptr);
		EXPECT_TRUE(Writer->IsSaving());
		char Bytes[] = "head";
		// The count of 4 leaves out the terminator of the five-byte array. The same Serialize call
		// writes here and reads further down; the kind of archive decides the direction.
		Writer->Serialize(Bytes, 4);
		// Must come before the read below, since written bytes may wait in the archive's buffer
		// until then.
		Writer->Flush();
		EXPECT_EQ(Scratch.Read("PatchChunks/chunk.part"), "head") << "readable by others while open";
		EXPECT_TRUE(Writer->Close());
	}
	{
		std::unique_ptr<FArchive> Appender(Files.CreateFileWriter(*Path, FILEWRITE_Append));
		ASSERT_NE(Appender, nullptr);
		char Bytes[] = "tail";
		// There is no Close here: leaving the block destroys the appender, and that alone must get
		// the bytes to disk.
		Appender->Serialize(Bytes, 4);
	}
	EXPECT_EQ(Scratch.Read("PatchChunks/chunk.part"), "headtail");
	// The refused open must also leave the contents alone, as the reader below still finds all 8
	// bytes.
	EXPECT_EQ(Files.CreateFileWriter(*Path, FILEWRITE_NoReplaceExisting), nullptr);

	std::unique_ptr<FArchive> Reader(Files.CreateFileReader(*Path));
	ASSERT_NE(Reader, nullptr);
	EXPECT_TRUE(Reader->IsLoading());
	EXPECT_EQ(Reader->TotalSize(), 8);
	// Eight bytes of data and one zero that is never overwritten, so the buffer can be compared as
	// a C string.
	char Read[9] = {};
	Reader->Serialize(Read, 8);
	EXPECT_STREQ(Read, "headtail");
	EXPECT_FALSE(Reader->IsError());
	// Reading exactly up to the end is not yet an error; the extra byte requested next is what
	// sets it.
	EXPECT_TRUE(Reader->AtEnd());
	Reader->Serialize(Read, 1);
	EXPECT_TRUE(Reader->IsError()) << "reading past the end is an error";
	EXPECT_EQ(Files.CreateFileReader(*Scratch.Text("missing"), FILEREAD_Silent), nullptr);
}

TEST(Paths, TheWorkingFolderIsTheProjectWhenItHoldsConfig)
{
	FScratchDirectory Scratch;
	std::filesystem::create_directories(Scratch.At("Config"));
	const std::filesystem::path Saved = std::filesystem::current_path();
	// Drops any folder set by hand, which would hide the lookup. There is no second reset between
	// the two queries below, yet they must differ, so ProjectDir has to look at the working folder
	// on each call.
	FPaths::ResetProjectDir();
	std::filesystem::current_path(Scratch.At(""));
	const std::string WithConfig = Utf8(FPaths::ProjectDir());
	// Config holds no Config folder of its own, so the lookup falls back to VANDREL_PROJECT_DIR.
	std::filesystem::current_path(Scratch.At("Config"));
	const std::string WithoutConfig = Utf8(FPaths::ProjectDir());
	// Put back before any check runs, because every later test shares the working folder.
	std::filesystem::current_path(Saved);
	// The working folder may be reported with symbolic links resolved, so the expected path is
	// made canonical too.
	EXPECT_EQ(WithConfig, std::filesystem::canonical(Scratch.At("")).generic_string() + "/");
	EXPECT_EQ(WithoutConfig, std::string(VANDREL_PROJECT_DIR) + "/");
}
