// The log ring: whole lines, the last bytes kept, redacted at write, and eight
// threads logging at once tearing no line.

#include "VandrelLogRing.h"
#include "Misc/OutputDeviceHelper.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
const FName Category(TEXT("LogVandrelNet"));

TArray<FString> SplitLines(const FString& Text)
{
	TArray<FString> Lines;
	FString Current;
	for (int32 Index = 0; Index < Text.Len(); ++Index)
	{
		if (Text[Index] == u'\n')
		{
			Lines.Add(Current);
			Current = FString();
		}
		else
		{
			Current.AppendChar(Text[Index]);
		}
	}
	EXPECT_TRUE(Current.IsEmpty()) << "the tail ends with a line feed";
	return Lines;
}

int32 Utf8Length(const FString& Text)
{
	return static_cast<int32>(Text.ToUtf8().size());
}

TEST(VandrelLogRing, RedactsEverySecretOfTheTable)
{
	const std::pair<const TCHAR*, const TCHAR*> Cases[] = {
	    {TEXT("Authorization: Bearer abc.DEF-123_~+/= and nothing else"),
	     TEXT("Authorization: Bearer [redacted] and nothing else")},
	    {TEXT("?Name=Player?ZoneTicket=tk-7781&x sent"), TEXT("?Name=Player?ZoneTicket=[redacted]&x sent")},
	    {TEXT("?Name=Player?ZoneTicket=abc123 sent"), TEXT("?Name=Player?ZoneTicket=[redacted] sent")},
	    {TEXT("token eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxMjMifQ.c2lnbmF0dXJl end"),
	     TEXT("token [redacted-jwt] end")},
	    {TEXT("signed in as jane.doe+vd@mail.example.com today"),
	     TEXT("signed in as [redacted-email] today")},
	    {TEXT("log at C:\\Users\\jane\\Desktop\\x.log"), TEXT("log at C:\\Users\\<user>\\Desktop\\x.log")},
	    {TEXT("saved to /home/jane/Vandrel/Saved"), TEXT("saved to /home/<user>/Vandrel/Saved")},
	    {TEXT("open C:/Users/jane/AppData and D:\\\\Users\\\\bob\\x"),
	     TEXT("open C:/Users/<user>/AppData and D:\\\\Users\\\\<user>\\x")},
	    // The token after "Bearer " is gone before the signed-token row looks.
	    {TEXT("Bearer eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxMjMifQ.sig"), TEXT("Bearer [redacted]")},
	    {TEXT("a@b.cc and c@d.ee"), TEXT("[redacted-email] and [redacted-email]")},
	};
	for (const auto& [Line, Expected] : Cases)
	{
		EXPECT_TRUE(VandrelLogRing::NeedsRedaction(Line)) << FString(Line).ToUtf8();
		EXPECT_EQ(VandrelLogRing::Redact(Line), FString(Expected)) << FString(Line).ToUtf8();
	}
	for (int32 Row = 0; Row < 6; ++Row)
	{
		EXPECT_TRUE(VandrelLogRing::RedactionPattern(Row).IsValid()) << Row;
	}
}

TEST(VandrelLogRing, LeavesOrdinaryLinesAlone)
{
	const TCHAR* const Lines[] = {
	    TEXT("auth: signing in at https://services.vandrel.example/api/auth for audience character"),
	    TEXT("staging in "
	         "C:/Vandrel-Client/Windows-2026-09-15/Vandrel/Saved/PersistentDownloadDir/PatchChunks"),
	    TEXT("bearer in lower case is not the marker"),
	};
	EXPECT_FALSE(VandrelLogRing::NeedsRedaction(Lines[0]));
	for (const TCHAR* Line : Lines)
	{
		EXPECT_EQ(VandrelLogRing::Redact(Line), FString(Line));
	}
}

TEST(VandrelLogRing, KeepsTheLastBytesAsWholeLines)
{
	FVandrelLogRing Empty(1000);
	EXPECT_EQ(Empty.GetTail(), FString());
	EXPECT_EQ(Empty.TailBytes(), 0);
	EXPECT_EQ(FVandrelLogRing(10).GetCapacity(), 64);

	const FString Message = TEXT("twenty-nine characters long!!");
	ASSERT_EQ(Message.Len(), 29);
	FVandrelLogRing One(1000);
	One.Serialize(*Message, ELogVerbosity::Log, Category);
	EXPECT_GT(One.TotalBytesWritten(), Message.Len());

	const FString Texts[] = {TEXT("first line aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"),
	                         TEXT("second line bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"),
	                         TEXT("third line cccccccccccccccccccccccccccccccccccccccccccccccccccc")};
	const int32 Each = Utf8Length(FOutputDeviceHelper::FormatLogLine(ELogVerbosity::Log, Category, *Texts[0],
	                                                                 GPrintLogTimes)) +
	                   1;
	FVandrelLogRing TwoAndAHalf(Each * 5 / 2);
	for (const FString& Text : Texts)
	{
		TwoAndAHalf.Serialize(*Text, ELogVerbosity::Log, Category);
	}
	const TArray<FString> Kept = SplitLines(TwoAndAHalf.GetTail());
	ASSERT_EQ(Kept.Num(), 2);
	EXPECT_TRUE(Kept[0].EndsWith(Texts[1]));
	EXPECT_TRUE(Kept[1].EndsWith(Texts[2]));
	EXPECT_EQ(TwoAndAHalf.TailBytes(), Utf8Length(TwoAndAHalf.GetTail()));

	FVandrelLogRing ExactlyTwo(Each * 2);
	ExactlyTwo.Serialize(*Texts[0], ELogVerbosity::Log, Category);
	ExactlyTwo.Serialize(*Texts[1], ELogVerbosity::Log, Category);
	const TArray<FString> Both = SplitLines(ExactlyTwo.GetTail());
	ASSERT_EQ(Both.Num(), 2);
	EXPECT_TRUE(Both[0].EndsWith(Texts[0]));

	// A line longer than the ring keeps its end; alone in the ring it is the tail.
	FVandrelLogRing Small(64);
	FString Long;
	for (int32 Index = 0; Index < 100; ++Index)
	{
		Long.AppendChar(static_cast<TCHAR>(u'a' + Index % 26));
	}
	Small.Serialize(*Long, ELogVerbosity::Log, Category);
	EXPECT_EQ(Small.TotalBytesWritten(), 64);
	EXPECT_TRUE(Long.EndsWith(Small.GetTail().LeftChop(1)));
}

TEST(VandrelLogRing, AfterTwoHundredKibibytesHoldsTheLastSixtyFourInOrder)
{
	FVandrelLogRing Ring(65536);
	int32 Written = 0;
	int64 Bytes = 0;
	// The secret line goes in near the end, where the tail still holds it.
	int32 SecretsWritten = 0;
	while (Bytes < 200 * 1024)
	{
		const FString Text =
		    FString::Printf(TEXT("line %08d of the numbered run with some padding text"), Written);
		Ring.Serialize(*Text, ELogVerbosity::Log, Category);
		Bytes = Ring.TotalBytesWritten();
		++Written;
		if (SecretsWritten == 0 && Bytes >= 190 * 1024)
		{
			Ring.Serialize(TEXT("sent Authorization: Bearer s3cr3t.t0ken from C:/Users/jane/AppData/Local"),
			               ELogVerbosity::Warning, Category);
			++SecretsWritten;
		}
	}
	ASSERT_EQ(SecretsWritten, 1) << "the loop wrote its secret line";
	const FString Last =
	    FString::Printf(TEXT("line %08d of the numbered run with some padding text"), Written - 1);
	const FString Tail = Ring.GetTail();
	const int32 TailBytes = Utf8Length(Tail);
	EXPECT_GT(Ring.TotalBytesWritten(), 65536);
	EXPECT_LE(TailBytes, 65536);
	EXPECT_GT(TailBytes, 65336);
	EXPECT_EQ(Ring.TailBytes(), TailBytes);
	const TArray<FString> Lines = SplitLines(Tail);
	ASSERT_GT(Lines.Num(), 300);
	EXPECT_TRUE(Lines.Last().EndsWith(Last));
	int32 Previous = -1;
	int32 SecretsSeen = 0;
	for (const FString& Line : Lines)
	{
		const int32 At = Line.Find(TEXT("line "), ESearchCase::CaseSensitive);
		if (At == INDEX_NONE)
		{
			EXPECT_EQ(Line, FString(TEXT("LogVandrelNet: Warning: sent Authorization: Bearer [redacted] from "
			                             "C:/Users/<user>/AppData/Local")));
			EXPECT_EQ(Line.Find(TEXT("s3cr3t")), INDEX_NONE);
			EXPECT_EQ(Line.Find(TEXT("jane")), INDEX_NONE);
			++SecretsSeen;
			continue;
		}
		const int32 Number = std::stoi(Line.Mid(At + 5, 8).ToUtf8());
		if (Previous >= 0)
		{
			EXPECT_EQ(Number, Previous + 1) << "no gap and no torn line";
		}
		Previous = Number;
	}
	EXPECT_EQ(Tail.Find(TEXT("line 00000000 ")), INDEX_NONE);
	EXPECT_EQ(SecretsSeen, 1) << "the secret line is in the tail, redacted";
}

TEST(VandrelLogRing, EightThreadsTearNoLine)
{
	FVandrelLogRing Ring(65536);
	constexpr int32 Threads = 8;
	constexpr int32 PerThread = 4000;
	std::vector<std::thread> Writers;
	for (int32 Thread = 0; Thread < Threads; ++Thread)
	{
		Writers.emplace_back(
		    [&Ring, Thread]
		    {
			    for (int32 Index = 0; Index < PerThread; ++Index)
			    {
				    const FString Text = FString::Printf(
				        TEXT("writer %d line %06d token Bearer abc%d padding-padding-padding end"), Thread,
				        Index, Index);
				    Ring.Serialize(*Text, ELogVerbosity::Log, Category);
			    }
		    });
	}
	for (std::thread& Writer : Writers)
	{
		Writer.join();
	}
	const TArray<FString> Lines = SplitLines(Ring.GetTail());
	ASSERT_GT(Lines.Num(), 500);
	int32 LastSeen[Threads];
	for (int32& Seen : LastSeen)
	{
		Seen = -1;
	}
	for (const FString& Line : Lines)
	{
		int32 Thread = -1;
		int32 Index = -1;
		const std::string Utf8 = Line.ToUtf8();
		ASSERT_EQ(std::sscanf(Utf8.c_str(), "LogVandrelNet: writer %d line %d", &Thread, &Index), 2) << Utf8;
		ASSERT_TRUE(Thread >= 0 && Thread < Threads) << Utf8;
		EXPECT_TRUE(Line.EndsWith(TEXT(" token Bearer [redacted] padding-padding-padding end"))) << Utf8;
		EXPECT_GT(Index, LastSeen[Thread]) << "each writer's lines stay in order";
		LastSeen[Thread] = Index;
	}
	EXPECT_EQ(Ring.TotalBytesWritten(),
	          [&]
	          {
		          int64 Sum = 0;
		          for (int32 Thread = 0; Thread < Threads; ++Thread)
		          {
			          for (int32 Index = 0; Index < PerThread; ++Index)
			          {
				          const FString Text = FString::Printf(
				              TEXT("LogVandrelNet: writer %d line %06d token Bearer [redacted] "
				                   "padding-padding-padding end\n"),
				              Thread, Index);
				          Sum += Utf8Length(Text);
			          }
		          }
		          return Sum;
	          }())
	    << "no line lost";
}
TEST(VandrelLogRing, RedactsHostileLinesAsTheRulesSay)
{
	const std::u16string Token30k(30000, u'T');
	const std::u16string Token1M(1000000, u't');
	const std::u16string Letters50k(50000, u'a');
	const std::u16string Letters1M(1000000, u'b');
	struct FCase
	{
		std::u16string Line;
		std::u16string Expected;
	};
	const FCase Cases[] = {
	    {u"Bearer " + Token30k, u"Bearer [redacted]"},
	    {u"auth: Bearer " + Token1M + u" end", u"auth: Bearer [redacted] end"},
	    // No address: the letters are no e-mail without a dot and a domain.
	    {Letters50k + u"@x", Letters50k + u"@x"},
	    {Letters1M + u"@x", Letters1M + u"@x"},
	    {Letters50k + u"@x.org", u"[redacted-email]"},
	    // A no-break space is white space: the token after it goes too.
	    {u"Authorization: Bearer\u00a0abc.def-123 sent", u"Authorization: Bearer\u00a0[redacted] sent"},
	    {u"Bearer\u2003\u00a0tok and ZoneTicket=" + Token30k + u"&x",
	     u"Bearer\u2003\u00a0[redacted] and ZoneTicket=[redacted]&x"},
	    {u"eyJ" + Token30k + u"." + Token30k + u" x", u"[redacted-jwt] x"},
	    {u"C:" + std::u16string(20000, u'/') + u"Users/" + Letters50k,
	     u"C:" + std::u16string(20000, u'/') + u"Users/<user>"},
	    {u"/home/" + Letters1M + u"/x", u"/home/<user>/x"},
	};
	for (const FCase& Case : Cases)
	{
		const FString Redacted = VandrelLogRing::Redact(FString(std::u16string_view(Case.Line)));
		EXPECT_TRUE(Redacted.Equals(FString(std::u16string_view(Case.Expected)), ESearchCase::CaseSensitive))
		    << FString(std::u16string_view(Case.Line)).Left(40).ToUtf8() << " -> "
		    << Redacted.Left(60).ToUtf8();
	}

	// Through the ring: the long line is redacted before it is stored.
	FVandrelLogRing Ring(65536);
	const FString Long(u"sent Bearer " + Token1M);
	Ring.Serialize(*Long, ELogVerbosity::Log, Category);
	EXPECT_EQ(Ring.GetTail(), FString(TEXT("LogVandrelNet: sent Bearer [redacted]\n")));
}

TEST(VandrelLogRing, StoresEachLineAsTheLogFileFormatsIt)
{
	struct FCase
	{
		ELogVerbosity::Type Verbosity;
		FName Category;
		FString Message;
	};
	const FCase Cases[] = {
	    {ELogVerbosity::Log, Category, TEXT("plain")},
	    {ELogVerbosity::Warning, Category, TEXT("a warning")},
	    {ELogVerbosity::Error, FName(TEXT("LogTemp_3")), TEXT("numbered category")},
	    {ELogVerbosity::Display, NAME_None, TEXT("no category")},
	    {ELogVerbosity::Verbose, Category, TEXT("Dez\u00e1zar \U0001F600 and a lone \xD800 half")},
	    {ELogVerbosity::Log, Category, FString(std::u16string(300, u'x'))},
	    {ELogVerbosity::Log, Category, TEXT("")},
	};
	for (const ELogTimes::Type Times : {ELogTimes::None, ELogTimes::SinceGStartTime})
	{
		const ELogTimes::Type Saved = GPrintLogTimes;
		GPrintLogTimes = Times;
		for (const FCase& Case : Cases)
		{
			FVandrelLogRing Ring(4096);
			Ring.Serialize(*Case.Message, Case.Verbosity, Case.Category, 12.5);
			const FString Expected = FOutputDeviceHelper::FormatLogLine(Case.Verbosity, Case.Category,
			                                                            *Case.Message, Times, 12.5) +
			                         TEXT("\n");
			EXPECT_EQ(Ring.GetTail().ToUtf8(), Expected.ToUtf8()) << Case.Message.Left(20).ToUtf8();
		}
		GPrintLogTimes = Saved;
	}
}

} // namespace
