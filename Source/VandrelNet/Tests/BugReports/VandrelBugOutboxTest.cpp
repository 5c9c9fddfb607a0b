// The bug report document and the outbox folder on their own: the members and
// their rules, the file names, the twenty-report limit, foreign files, keys
// that could leave the folder, and the screenshot rule for old reports.

#include "VandrelBugOutbox.h"
#include "HAL/FileManager.h"
#include "Misc/Base64.h"
#include "Misc/FileHelper.h"
#include "Misc/OutputDeviceCapture.h"
#include "Misc/Paths.h"
#include "Patcher/VandrelScratchFolder.h"
#include "VandrelBugReportDocument.h"
#include "VandrelZoneJson.h"

#include <gtest/gtest.h>

namespace
{
// A key in the usual GUID form. Its hyphens matter: the file name also uses hyphens between date,
// time and key, so parsing has to stop splitting after the second.
const FString GuidKey = TEXT("0f8fad5b-d9cb-469f-a165-70867728950e");

// Gives the same Saved/BugReports layout as a project folder, below a scratch folder that belongs
// to the test.
FString Outbox(const FVandrelScratchFolder& Scratch)
{
	return FVandrelScratchFolder::ToFString(Scratch.Path()) + TEXT("/Saved/BugReports");
}

TSharedPtr<FJsonObject> Parse(const FString& Document)
{
	return VandrelNet::ParseJsonObject(Document);
}

TEST(VandrelBugReportDocument, SeventeenMembersInOrderByTheirRules)
{
	FVandrelBugReport Report;
	Report.Category = TEXT("stuck");
	// The spaces at both ends are there to show that the writer leaves the player's text alone.
	Report.Description = TEXT("  stuck between the jetty and the hut ");
	Report.Region = TEXT("dezazar");
	Report.ContentVersion = 322;
	Report.EcosystemTick = 4096;
	// Position, resolution and UI scale each have a flag of their own, so a real zero can be told
	// from a value that was not known.
	Report.bHasPosition = true;
	Report.Position = FVector(1.5, -2.5, 3.0);
	Report.bHasResolution = true;
	Report.ResolutionWidth = 1920;
	Report.ResolutionHeight = 1080;
	Report.bHasUiScale = true;
	Report.UiScale = 0.7f;
	Report.bIncludedScreenshot = true;
	Report.bIncludedLog = true;
	Report.ScreenshotJpeg = {0xFF, 0xD8, 0xFF, 0xE0};
	Report.LogTail = TEXT("line one\nline two\n");
	const FString Document = VandrelBugReport::WriteDocument(Report);
	const TSharedPtr<FJsonObject> Object = Parse(Document);
	ASSERT_TRUE(Object.IsValid());
	TArray<FString> Keys;
	Object->Values.GetKeys(Keys);
	// Compared as an array, so the order counts as well as the names. Members without a value,
	// such as the character id here, are written as null and not skipped, which keeps the number
	// at seventeen.
	EXPECT_EQ(Keys, (TArray<FString>{TEXT("category"), TEXT("description"), TEXT("character_id"),
	                                 TEXT("client_release"), TEXT("client_version"), TEXT("client_commit"),
	                                 TEXT("working_tree"), TEXT("region"), TEXT("content_version"),
	                                 TEXT("ecosystem_tick"), TEXT("position"), TEXT("resolution"),
	                                 TEXT("ui_scale"), TEXT("included_screenshot"), TEXT("included_log"),
	                                 TEXT("screenshot_jpeg"), TEXT("log_tail")}));
	EXPECT_EQ(Object->GetStringField(TEXT("description")), Report.Description) << "whole and untrimmed";
	EXPECT_EQ(Object->TryGetField(TEXT("character_id"))->Type, EJson::Null);
	EXPECT_EQ(Object->GetNumberField(TEXT("ecosystem_tick")), 4096.0);
	// 0.7f has no exact binary form and widens to a slightly different double, hence the
	// tolerance.
	EXPECT_NEAR(Object->GetNumberField(TEXT("ui_scale")), 0.7, 0.001);
	TArray<uint8> Shot;
	ASSERT_TRUE(FBase64::Decode(Object->GetStringField(TEXT("screenshot_jpeg")), Shot));
	EXPECT_EQ(Shot, Report.ScreenshotJpeg);
	EXPECT_EQ(Object->GetStringField(TEXT("log_tail")), Report.LogTail);
	// These look at the raw text because a parsed object would hide spacing and number format: no
	// blanks after colons or commas, and 3.0 written as 3.
	EXPECT_TRUE(Document.StartsWith(TEXT("{\"category\":\"stuck\",\"description\":\"  stuck")));
	EXPECT_TRUE(Document.Contains(TEXT("\"position\":[1.5,-2.5,3],\"resolution\":[1920,1080]")));
	// The document has no member for the account. The outbox records that beside the file instead.
	EXPECT_FALSE(Document.Contains(TEXT("account")));

	// Cuts, clamps and the limits.
	FVandrelBugReport Odd;
	// The empty category becomes "other". The next values are over length: 40 characters of id are
	// cut to 36, and "modified-and-more" is cut to its first 8, which leaves "modified".
	Odd.Category.Empty();
	Odd.Description = TEXT("odd");
	Odd.CharacterId = FString::ChrN(40, TEXT('c'));
	Odd.WorkingTree = TEXT("modified-and-more");
	Odd.bHasResolution = true;
	// The width stays at its default of zero while the flag says a resolution is known. The pair
	// is then written as null, since half a resolution is of no use.
	Odd.ResolutionHeight = 1080;
	Odd.bHasUiScale = true;
	// Above the range, so it is written as 10; the -1 further down is written as 0.
	Odd.UiScale = 25.0f;
	Odd.bIncludedScreenshot = true;
	// One byte more than 1024 * 1024 = 1048576. The limit applies to the raw picture, before
	// base64 makes it about a third longer.
	Odd.ScreenshotJpeg.SetNumZeroed(1048577);
	const TSharedPtr<FJsonObject> OddObject = Parse(VandrelBugReport::WriteDocument(Odd));
	ASSERT_TRUE(OddObject.IsValid());
	EXPECT_EQ(OddObject->GetStringField(TEXT("category")), FString(TEXT("other")));
	EXPECT_EQ(OddObject->GetStringField(TEXT("character_id")), FString::ChrN(36, TEXT('c')));
	EXPECT_EQ(OddObject->GetStringField(TEXT("working_tree")), FString(TEXT("modified")));
	EXPECT_EQ(OddObject->TryGetField(TEXT("resolution"))->Type, EJson::Null) << "a zero width";
	EXPECT_EQ(OddObject->GetNumberField(TEXT("ui_scale")), 10.0);
	EXPECT_EQ(OddObject->TryGetField(TEXT("screenshot_jpeg"))->Type, EJson::Null) << "over the cap";
	// Here the flag stays true although the picture is null. This differs from stripping an old
	// picture, which also turns the flag to false.
	EXPECT_TRUE(OddObject->GetBoolField(TEXT("included_screenshot"))) << "the player's choice stays";
	Odd.UiScale = -1.0f;
	Odd.ScreenshotJpeg.SetNumZeroed(1048576);
	const TSharedPtr<FJsonObject> AtCap = Parse(VandrelBugReport::WriteDocument(Odd));
	EXPECT_EQ(AtCap->GetNumberField(TEXT("ui_scale")), 0.0);
	EXPECT_EQ(AtCap->TryGetField(TEXT("screenshot_jpeg"))->Type, EJson::String) << "at the cap";
}

TEST(VandrelBugReportDocument, RetryAfterFromTheBody)
{
	// The value inside detail is tried first and the top-level one after it. Fractions round up,
	// so 60.2 gives 61 and a retry never comes early. A zero in detail does not count, so 30 is
	// taken from outside. Negative numbers, text, a missing member and a body that is not JSON all
	// give 0, meaning no time was named.
	const TPair<const TCHAR*, int32> Cases[] = {
	    {TEXT(R"({"detail":{"reason":"rate_limited","limit":5,"per":"hour","retry_after":2400}})"), 2400},
	    {TEXT(R"({"retry_after":61})"), 61},
	    {TEXT(R"({"retry_after":60.2})"), 61},
	    {TEXT(R"({"detail":{"retry_after":0},"retry_after":30})"), 30},
	    {TEXT(R"({"retry_after":-5})"), 0},
	    {TEXT(R"({"retry_after":"90"})"), 0},
	    {TEXT(R"({"detail":{"reason":"rate_limited"}})"), 0},
	    {TEXT("<html>"), 0},
	};
	for (const TPair<const TCHAR*, int32>& Case : Cases)
	{
		EXPECT_EQ(VandrelBugReport::RetryAfterFromBody(Case.Key), Case.Value) << FString(Case.Key).ToUtf8();
	}
}

TEST(VandrelBugReportDocument, OldScreenshotsAreStrippedFromADayOn)
{
	FVandrelBugReport Report;
	Report.Description = TEXT("purple sky");
	Report.bIncludedScreenshot = true;
	Report.bIncludedLog = true;
	Report.ScreenshotJpeg = {1, 2, 3};
	const FString Document = VandrelBugReport::WriteDocument(Report);
	const FDateTime Now(2026, 9, 19, 21, 0, 0);
	// Starts as true so that the false expected below must have been written by the call, not left
	// over.
	bool bDropped = true;
	// 23 * 60 + 59 = 1439 minutes, one short of a day. The text comes back unchanged, not parsed
	// and written again.
	EXPECT_EQ(VandrelBugReport::StripOldScreenshot(Document, Now - FTimespan::FromMinutes(23 * 60 + 59), Now,
	                                               bDropped),
	          Document);
	EXPECT_FALSE(bDropped);
	// Exactly 24 hours already counts as old, so the boundary is inclusive.
	const FString Stripped =
	    VandrelBugReport::StripOldScreenshot(Document, Now - FTimespan::FromHours(24), Now, bDropped);
	EXPECT_TRUE(bDropped);
	// The expected text is built by writing the same report without its picture, which pins the
	// format too: a strip that reordered members or changed the spacing would fail here.
	Report.bIncludedScreenshot = false;
	Report.ScreenshotJpeg.Empty();
	EXPECT_EQ(Stripped, VandrelBugReport::WriteDocument(Report)) << "every other member as it was, in order";
	// Stripping twice changes nothing, even at thirty days, and the flag returns to false. A
	// caller can therefore run it on every old report without tracking which were done.
	EXPECT_EQ(VandrelBugReport::StripOldScreenshot(Stripped, Now - FTimespan::FromDays(30), Now, bDropped),
	          Stripped);
	EXPECT_FALSE(bDropped) << "no picture: byte for byte";
	// A damaged file is handed back as it is, so the strip does not lose a report it cannot read.
	EXPECT_EQ(
	    VandrelBugReport::StripOldScreenshot(TEXT("not json"), Now - FTimespan::FromDays(30), Now, bDropped),
	    FString(TEXT("not json")));
}

TEST(VandrelBugOutbox, FileNamesParseBackAndNothingElseDoes)
{
	const FDateTime Stamp(2026, 9, 18, 21, 0, 0);
	const FString Name = VandrelBugReport::OutboxFileName(Stamp, GuidKey);
	// UTC date, time and key in fixed-width order, so sorting the names as text also sorts the
	// reports by age.
	EXPECT_EQ(Name, TEXT("20260918-210000-") + GuidKey + TEXT(".json"));
	FString Key;
	FDateTime Parsed;
	ASSERT_TRUE(VandrelBugReport::ParseOutboxFileName(Name, Key, Parsed));
	EXPECT_EQ(Key, GuidKey);
	EXPECT_EQ(Parsed, Stamp);
	// The extension is matched without regard to case, and the key need not be a GUID.
	EXPECT_TRUE(VandrelBugReport::ParseOutboxFileName(TEXT("20260918-210000-k.JSON"), Key, Parsed));
	// One fault each: no stamp, an empty key, 30 February, hour 24, an underscore for the first
	// hyphen, a letter among the digits, and another extension. The two impossible times have the
	// right shape, so checking digits alone would let them through.
	for (const TCHAR* Foreign :
	     {TEXT("notes.json"), TEXT("20260918-210000-.json"), TEXT("20260230-210000-k.json"),
	      TEXT("20260918-240000-k.json"), TEXT("20260918_210000-k.json"), TEXT("2026091a-210000-k.json"),
	      TEXT("20260918-210000-k.txt")})
	{
		EXPECT_FALSE(VandrelBugReport::ParseOutboxFileName(Foreign, Key, Parsed))
		    << FString(Foreign).ToUtf8();
	}
}

TEST(VandrelBugOutbox, TwentyReportsAreKeptAndForeignFilesNeverTouched)
{
	FVandrelScratchFolder Scratch;
	const FVandrelBugOutbox Box(Outbox(Scratch));
	// A file that ends in .json but has no stamp. It lies in the same folder as the reports and
	// must be neither counted, dropped nor sent.
	const FString Notes = FPaths::Combine(Box.GetDirectory(), TEXT("notes.json"));
	const FString Document = TEXT(R"({"category":"other","description":"the deer walked through the wall"})");
	const FDateTime Start(2026, 9, 18, 21, 0, 0);

	const FString First = Box.Write(GuidKey, Document, Start);
	ASSERT_FALSE(First.IsEmpty());
	ASSERT_TRUE(FFileHelper::SaveStringToFile(TEXT("mine"), *Notes));
	FVandrelBugOutboxFile Oldest;
	ASSERT_TRUE(Box.Oldest(Oldest));
	EXPECT_EQ(Oldest.Key, GuidKey);
	EXPECT_EQ(Oldest.Path, First);
	TArray<uint8> Bytes;
	// Read as raw bytes because a text loader would swallow a byte-order mark and hide the
	// difference.
	ASSERT_TRUE(FFileHelper::LoadFileToArray(Bytes, *First));
	EXPECT_EQ(FString(std::string_view(reinterpret_cast<const char*>(Bytes.GetData()), Bytes.Num())),
	          Document)
	    << "byte for byte, no byte-order mark";

	FOutputDeviceCapture Capture;
	// With the first report this makes 21, stamped from 21:00 to 21:20. The limit is passed on the
	// last write alone, where the 21:00 one is dropped, so the log line below is expected exactly
	// once.
	for (int32 Minute = 1; Minute <= 20; ++Minute)
	{
		EXPECT_FALSE(Box.Write(FString::Printf(TEXT("k%02d"), Minute), Document,
		                       Start + FTimespan::FromMinutes(Minute))
		                 .IsEmpty());
	}
	int32 Unrecognised = 0;
	const TArray<FVandrelBugOutboxFile> Files = Box.List(&Unrecognised);
	ASSERT_EQ(Files.Num(), 20);
	// The one is notes.json. It is reported separately and takes no place among the twenty.
	EXPECT_EQ(Unrecognised, 1);
	EXPECT_EQ(Files[0].Key, TEXT("k01")) << "the first one written is gone";
	EXPECT_EQ(Files.Last().Key, TEXT("k20"));
	EXPECT_FALSE(FPaths::FileExists(First));
	EXPECT_TRUE(FPaths::FileExists(Notes));
	EXPECT_EQ(Capture.CountContaining(
	              TEXT("bug outbox: 21 files is over 20, dropping the oldest, 20260918-210000-")),
	          1);

	// Settling: the kept answers leave the oldest, the final ones delete it.
	for (const int32 Status : {503, 401, 429, 0})
	{
		// These answers may turn out differently later, so the report stays for another try. The 0
		// stands for no HTTP answer at all.
		Box.SettleOldest(Status);
		EXPECT_EQ(Box.Count(), 20) << Status;
	}
	int32 Left = 20;
	// Sent (201, 200) or refused for good (422, 400): trying again would not change the outcome.
	// Each settles one file, so the count goes from 20 to 16.
	for (const int32 Status : {201, 422, 400, 200})
	{
		Box.SettleOldest(Status);
		EXPECT_EQ(Box.Count(), --Left) << Status;
	}
	EXPECT_TRUE(FPaths::FileExists(Notes));
}

TEST(VandrelBugOutbox, AKeyThatCouldLeaveTheFolderIsNotWritten)
{
	FVandrelScratchFolder Scratch;
	const FVandrelBugOutbox Box(Outbox(Scratch));
	FOutputDeviceCapture Capture;
	// An empty key, a climb to parent folders, a plain slash, a space and a dot. The dot is
	// refused by itself, since the key is followed by an extension in the file name.
	for (const TCHAR* Key : {TEXT(""), TEXT("../../escape"), TEXT("a/b"), TEXT("a b"), TEXT("k.json")})
	{
		// Failure is told by an empty path, so callers have to test the result before using it.
		EXPECT_TRUE(Box.Write(Key, TEXT("{}"), FDateTime(2026, 9, 18, 21, 0, 0)).IsEmpty())
		    << FString(Key).ToUtf8();
	}
	EXPECT_EQ(Capture.CountContaining(TEXT("bug outbox: the report key is not one to name a file after")), 5);
	EXPECT_EQ(Box.Count(), 0);
	EXPECT_FALSE(std::filesystem::exists(Scratch.Path() / "escape.json"));
	// The counterpart to the refusals: hyphens, digits and letters pass, so the rule does not shut
	// out the keys the client really uses.
	EXPECT_TRUE(VandrelBugReport::IsUsableKey(GuidKey));
}

TEST(VandrelBugOutbox, AnAccountIsRecordedBesideItsReportAndGoesWithIt)
{
	FVandrelScratchFolder Scratch;
	const FVandrelBugOutbox Box(Outbox(Scratch));
	// The optional last argument names the account. It goes into a file of its own, so the
	// report's bytes stay exactly what will be posted.
	const FString Path = Box.Write(GuidKey, TEXT("{}"), FDateTime(2026, 9, 18, 21, 0, 0), TEXT("acct-a"));
	ASSERT_FALSE(Path.IsEmpty());
	EXPECT_EQ(FVandrelBugOutbox::ReadAccount(Path), FString(TEXT("acct-a")));
	EXPECT_EQ(Box.Count(), 1) << "the account record is not a report";
	// Deletes the report and its account record as a pair. Removing the report file directly would
	// leave the record behind.
	FVandrelBugOutbox::DeleteReport(Path);
	EXPECT_EQ(Box.Count(), 0);
	TArray<FString> Left;
	// Lists files of any name, since Count would pass over a leftover account record and still say
	// 0.
	IFileManager::Get().FindFiles(Left, *FPaths::Combine(Box.GetDirectory(), TEXT("*")), true, false);
	EXPECT_TRUE(Left.IsEmpty());
}
} // namespace
