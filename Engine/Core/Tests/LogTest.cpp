/*
 * Follows log lines from UE_LOG through the category's verbosity check to the devices attached to
 * GLog. A capture receives lines simply by existing, while the other devices are added and removed
 * by hand around the lines under test. Category verbosity and the device list are shared by the
 * whole process, so verbosity changes sit under a guard and hand-added devices are removed before
 * they are destroyed. The later tests add threads and check order, whole lines and the thread on
 * which a device is called.
 */
#include "Logging/LogMacros.h"
#include "Misc/OutputDeviceCapture.h"
#include "Misc/OutputDeviceFile.h"
#include "Misc/OutputDeviceHelper.h"
#include "Misc/OutputDeviceRedirector.h"
#include "ScratchDirectory.h"

#include "ExactText.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

DECLARE_LOG_CATEGORY_EXTERN(LogCoreTest, Log, All);
DEFINE_LOG_CATEGORY(LogCoreTest);
// Starts at Warning and can be raised no further than Verbose; the test of the compile-time cap
// depends on both values.
DEFINE_LOG_CATEGORY_STATIC(LogCoreTestQuiet, Warning, Verbose);

namespace
{
// Restores a category's verbosity when the test ends.
struct FVerbosityGuard
{
	FLogCategoryBase& Category;
	ELogVerbosity::Type Saved;
	explicit FVerbosityGuard(FLogCategoryBase& InCategory)
	    : Category(InCategory), Saved(InCategory.GetVerbosity())
	{
	}
	// Runs as well when a failed ASSERT returns early, so a changed verbosity does not reach the
	// next test.
	~FVerbosityGuard() { Category.SetVerbosity(Saved); }
};

// Remembers the order lines arrive in; used from several threads.
class FOrderDevice : public FOutputDevice
{
public:
	void Serialize(const TCHAR* V, ELogVerbosity::Type, const FName&) override
	{
		// Lines has no lock of its own. This relies on GLog calling a device from one thread at a
		// time, even when several threads log at once.
		Lines.push_back(Utf8(FString(V)));
	}
	// Lets GLog deliver on whichever thread logs. FGameThreadOnlyDevice does not override this,
	// which is why its lines are held for the game thread.
	bool CanBeUsedOnAnyThread() const override { return true; }
	std::vector<std::string> Lines;
};

// Not usable off the game thread: must only ever be called on it.
class FGameThreadOnlyDevice : public FOutputDevice
{
public:
	void Serialize(const TCHAR* V, ELogVerbosity::Type, const FName&) override
	{
		// Once true the flag stays true, so a single call on a wrong thread is still visible at
		// the end.
		bCalledOffGameThread = bCalledOffGameThread || !IsInGameThreadForTest();
		Lines.push_back(Utf8(FString(V)));
	}
	static bool IsInGameThreadForTest();
	bool bCalledOffGameThread = false;
	std::vector<std::string> Lines;
};
} // namespace

#include "Async/Async.h"
bool FGameThreadOnlyDevice::IsInGameThreadForTest()
{
	return IsInGameThread();
}

TEST(Log, LineShapeNamesTheVerbosityExceptForLog)
{
	struct FCase
	{
		ELogVerbosity::Type Verbosity;
		const char* Expected;
	};
	const FCase Cases[] = {
	    {ELogVerbosity::Error, "LogCoreTest: Error: the text"},
	    {ELogVerbosity::Warning, "LogCoreTest: Warning: the text"},
	    {ELogVerbosity::Display, "LogCoreTest: Display: the text"},
	    {ELogVerbosity::Log, "LogCoreTest: the text"},
	    {ELogVerbosity::Verbose, "LogCoreTest: Verbose: the text"},
	    {ELogVerbosity::VeryVerbose, "LogCoreTest: VeryVerbose: the text"},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(Utf8(FOutputDeviceHelper::FormatLogLine(Case.Verbosity, FName(TEXT("LogCoreTest")),
		                                                  TEXT("the text"))),
		          Case.Expected);
	}
	// Without a category both its name and its colon disappear.
	EXPECT_EQ(Utf8(FOutputDeviceHelper::FormatLogLine(ELogVerbosity::Warning, NAME_None, TEXT("bare"))),
	          "Warning: bare");
}

TEST(Log, CaptureRecordsFormattedLinesExactly)
{
	FOutputDeviceCapture Capture;
	// 2.25 is exact in binary, so %.1f meets a tie; the expected 2.2 comes from rounding to the
	// even digit.
	UE_LOG(LogCoreTest, Warning, TEXT("zone %s: %d players (%.1f s)"), TEXT("dezazar"), 3, 2.25);
	UE_LOG(LogCoreTest, Log, TEXT("plain"));

	ASSERT_EQ(Capture.Num(), 2);
	EXPECT_TRUE(Capture.HasLine(FString(TEXT("LogCoreTest: Warning: zone dezazar: 3 players (2.2 s)"))));
	EXPECT_TRUE(Capture.HasLine(FString(TEXT("LogCoreTest: plain"))));
	EXPECT_FALSE(Capture.HasLine(FString(TEXT("logcoretest: plain")))) << "matching is case-sensitive";
	EXPECT_FALSE(Capture.HasLine(FString(TEXT("LogCoreTest: pla")))) << "matching is whole lines";
	// CountMessage takes the category and verbosity apart from the bare message, whereas HasLine
	// wants the complete formatted line.
	EXPECT_EQ(Capture.CountMessage(FName(TEXT("LogCoreTest")), ELogVerbosity::Warning,
	                               FString(TEXT("zone dezazar: 3 players (2.2 s)"))),
	          1);
	EXPECT_EQ(Capture.CountVerbosity(FName(TEXT("LogCoreTest")), ELogVerbosity::Log), 1);
	EXPECT_EQ(Capture.CountContaining(FString(TEXT("players"))), 1);
}

TEST(Log, SuppressedLinesAreNotFormattedAndNotSent)
{
	FVerbosityGuard Guard(LogCoreTest);
	FOutputDeviceCapture Capture;
	int Evaluations = 0;
	// Counts its own calls, which reveals whether UE_LOG evaluated its arguments.
	auto Count = [&Evaluations] { return ++Evaluations; };

	LogCoreTest.SetVerbosity(ELogVerbosity::Warning);
	EXPECT_TRUE(LogCoreTest.IsSuppressed(ELogVerbosity::Log));
	EXPECT_FALSE(LogCoreTest.IsSuppressed(ELogVerbosity::Warning));
	EXPECT_FALSE(UE_LOG_ACTIVE(LogCoreTest, Log));
	EXPECT_TRUE(UE_LOG_ACTIVE(LogCoreTest, Error));
	UE_LOG(LogCoreTest, Log, TEXT("%d"), Count());
	UE_LOG(LogCoreTest, Error, TEXT("%d"), Count());
	// The suppressed line never called Count, so the Error line made the first call and prints 1.
	EXPECT_EQ(Evaluations, 1);
	EXPECT_TRUE(Capture.HasLine(FString(TEXT("LogCoreTest: Error: 1"))));
	EXPECT_EQ(Capture.Num(), 1);

	// NoLogging holds back even Error, so the capture stays at one line.
	LogCoreTest.SetVerbosity(ELogVerbosity::NoLogging);
	UE_LOG(LogCoreTest, Error, TEXT("silenced"));
	EXPECT_EQ(Capture.Num(), 1);
}

TEST(Log, CompileTimeVerbosityCapsTheRunTimeOne)
{
	FVerbosityGuard Guard(LogCoreTestQuiet);
	EXPECT_EQ(LogCoreTestQuiet.GetVerbosity(), ELogVerbosity::Warning);
	// Asking for more than the cap is no failure: the value is lowered to Verbose.
	LogCoreTestQuiet.SetVerbosity(ELogVerbosity::VeryVerbose);
	EXPECT_EQ(LogCoreTestQuiet.GetVerbosity(), ELogVerbosity::Verbose);
	EXPECT_FALSE(UE_LOG_ACTIVE(LogCoreTestQuiet, VeryVerbose));
	EXPECT_TRUE(UE_LOG_ACTIVE(LogCoreTestQuiet, Verbose));
}

TEST(Log, CategoriesAreFoundByNameIgnoringCase)
{
	EXPECT_EQ(FLogCategoryBase::Find(FName(TEXT("logcoretest"))), &LogCoreTest);
	EXPECT_EQ(FLogCategoryBase::Find(FName(TEXT("LogNoSuchCategory"))), nullptr);
}

TEST(Log, VerbosityWordsParse)
{
	EXPECT_EQ(ParseLogVerbosityFromString(TEXT("verbose")), ELogVerbosity::Verbose);
	EXPECT_EQ(ParseLogVerbosityFromString(TEXT("All")), ELogVerbosity::VeryVerbose);
	EXPECT_EQ(ParseLogVerbosityFromString(TEXT("Warning")), ELogVerbosity::Warning);
	// An unknown word yields NoLogging and no separate error, so a caller that applies the result
	// unchecked would silence the category.
	EXPECT_EQ(ParseLogVerbosityFromString(TEXT("loud")), ELogVerbosity::NoLogging);
}

TEST(Log, DevicesAttachAndDetachAtAnyTime)
{
	FOutputDeviceCapture First;
	UE_LOG(LogCoreTest, Log, TEXT("one"));
	{
		FOutputDeviceCapture Second;
		UE_LOG(LogCoreTest, Log, TEXT("two"));
		// Second was attached after "one", so it sees only "two"; First goes on receiving after
		// Second is gone.
		EXPECT_EQ(Second.Num(), 1);
	}
	UE_LOG(LogCoreTest, Log, TEXT("three"));
	EXPECT_EQ(First.Num(), 3);

	// First is later destroyed although it is no longer attached, so its cleanup has to cope with
	// that.
	GLog->RemoveOutputDevice(&First);
	EXPECT_FALSE(GLog->IsRedirectingTo(&First));
	UE_LOG(LogCoreTest, Log, TEXT("four"));
	EXPECT_EQ(First.Num(), 3);
}

TEST(Log, ADeviceThatLogsFromSerializeDoesNotRecurse)
{
	class FEchoDevice : public FOutputDevice
	{
	public:
		void Serialize(const TCHAR* V, ELogVerbosity::Type, const FName&) override
		{
			if (FString(V) == FString(TEXT("ping")))
			{
				// Logged while "ping" is still being delivered. The new line must neither deadlock
				// nor overtake "ping", and Echo ignores it because it answers only that word.
				UE_LOG(LogCoreTest, Log, TEXT("pong"));
			}
		}
		bool CanBeUsedOnAnyThread() const override { return true; }
	};
	FOutputDeviceCapture Capture;
	FEchoDevice Echo;
	GLog->AddOutputDevice(&Echo);
	UE_LOG(LogCoreTest, Log, TEXT("ping"));
	GLog->RemoveOutputDevice(&Echo);
	const TArray<FString> Lines = Capture.GetLines();
	ASSERT_EQ(Lines.Num(), 2);
	EXPECT_EQ(Utf8(Lines[0]), "LogCoreTest: ping");
	EXPECT_EQ(Utf8(Lines[1]), "LogCoreTest: pong");
}

TEST(Log, LinesFromManyThreadsArriveWholeAndInOneOrderOnEveryDevice)
{
	constexpr int Threads = 8;
	constexpr int LinesPerThread = 500;
	FOutputDeviceCapture CaptureA;
	FOutputDeviceCapture CaptureB;
	FOrderDevice Order;
	GLog->AddOutputDevice(&Order);

	std::vector<std::thread> Workers;
	for (int Thread = 0; Thread < Threads; ++Thread)
	{
		// Thread is captured by value because the loop variable changes while the workers run.
		// LinesPerThread is a constant and needs no capture.
		Workers.emplace_back(
		    [Thread]
		    {
			    for (int Line = 0; Line < LinesPerThread; ++Line)
			    {
				    UE_LOG(LogCoreTest, Log, TEXT("thread %d line %d with a longer tail to tear"), Thread,
				           Line);
			    }
		    });
	}
	for (std::thread& Worker : Workers)
	{
		Worker.join();
	}
	// Done after the joins, so no worker can still be delivering to Order when it is detached and
	// read.
	GLog->RemoveOutputDevice(&Order);

	// The counts, 8 * 500 = 4000, are asserted because the loop below uses one index for all three
	// lists.
	ASSERT_EQ(CaptureA.Num(), Threads * LinesPerThread);
	ASSERT_EQ(CaptureB.Num(), Threads * LinesPerThread);
	ASSERT_EQ(Order.Lines.size(), static_cast<size_t>(Threads * LinesPerThread));
	const TArray<FCapturedLogLine> A = CaptureA.GetEntries();
	const TArray<FCapturedLogLine> B = CaptureB.GetEntries();
	// Holds the line number expected next from each thread. Threads may interleave freely, but
	// each one's own lines must arrive as 0, 1, 2 and so on.
	std::vector<int> NextLine(Threads, 0);
	for (int Index = 0; Index < A.Num(); ++Index)
	{
		EXPECT_EQ(Utf8(A[Index].Message), Utf8(B[Index].Message)) << "devices saw different orders";
		EXPECT_EQ(Utf8(A[Index].Message), Order.Lines[static_cast<size_t>(Index)]);
		int Thread = -1, Line = -1;
		ASSERT_EQ(std::sscanf(Utf8(A[Index].Message).c_str(), "thread %d line %d with a longer tail to tear",
		                      &Thread, &Line),
		          2);
		// Thread was read from the text, so its range is checked before it serves as an index.
		ASSERT_GE(Thread, 0);
		ASSERT_LT(Thread, Threads);
		EXPECT_EQ(Line, NextLine[static_cast<size_t>(Thread)]++) << "a thread's lines arrived out of order";
	}
}

TEST(Log, GameThreadDevicesGetOtherThreadsLinesOnTheGameThreadInOrder)
{
	FGameThreadOnlyDevice Device;
	GLog->AddOutputDevice(&Device);
	UE_LOG(LogCoreTest, Log, TEXT("first"));
	std::thread Worker([] { UE_LOG(LogCoreTest, Log, TEXT("from a worker")); });
	// Joined before the check, so the worker's line has certainly been logged and is being held,
	// not merely late.
	Worker.join();
	EXPECT_EQ(Device.Lines.size(), 1u) << "held until the game thread logs or flushes";
	// Logging on the game thread must deliver the held line first, which puts "from a worker"
	// ahead of "second".
	UE_LOG(LogCoreTest, Log, TEXT("second"));
	GLog->RemoveOutputDevice(&Device);

	EXPECT_FALSE(Device.bCalledOffGameThread);
	ASSERT_EQ(Device.Lines.size(), 3u);
	EXPECT_EQ(Device.Lines[0], "first");
	EXPECT_EQ(Device.Lines[1], "from a worker");
	EXPECT_EQ(Device.Lines[2], "second");
}

TEST(Log, FileDeviceWritesUtf8LinesInTheEngineShape)
{
	FScratchDirectory Scratch;
	const FString Path = Scratch.Text("Saved/Logs/Vandrel.log");
	{
		FOutputDeviceFile File(Path);
		GLog->AddOutputDevice(&File);
		UE_LOG(LogCoreTest, Warning, TEXT("caf\u00e9 %d"), 1);
		UE_LOG(LogCoreTest, Log, TEXT("second"));
		// Detached while File still exists, so GLog is not left with a pointer to a destroyed
		// device. The end of the block then destroys File before its contents are read.
		GLog->RemoveOutputDevice(&File);
	}
	// The exact match leaves no room for a byte order mark, a time stamp or CRLF endings.
	EXPECT_EQ(Scratch.Read("Saved/Logs/Vandrel.log"),
	          "LogCoreTest: Warning: caf\xC3\xA9 1\nLogCoreTest: second\n");
}
