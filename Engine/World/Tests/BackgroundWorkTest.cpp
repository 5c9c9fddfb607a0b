// Work handed to the thread pool (a file read and hashed, as the patcher does)
// comes back to its owner on the game thread, in the first frame after it is
// done, and never reaches an owner that went away in between.

#include "Async/Async.h"
#include "HAL/FileManager.h"
#include "Misc/SecureHash.h"
#include "Serialization/Archive.h"
#include "UObject/ClassBuilder.h"
#include "UObject/WeakObjectPtr.h"
#include "VandrelTestDriver.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <utility>

namespace
{
// What an owner of background work looks like to it: a game object that takes
// the answer and notes where it arrived.
class UBackgroundWorkOwner : public UObject
{
	DECLARE_VANDREL_CLASS(UBackgroundWorkOwner, UObject)

public:
	void TakeDigest(const FString& InDigest)
	{
		Digest = InDigest;
		bArrivedOnGameThread = IsInGameThread();
		++Answers;
	}

	FString Digest;
	bool bArrivedOnGameThread = false;
	int32 Answers = 0;
};
} // namespace

IMPLEMENT_VANDREL_CLASS(UBackgroundWorkOwner, EngineWorldTests) {}

namespace
{
// Reads the file in large blocks and hashes it; empty when it cannot be read.
FString HashFileOnThisThread(const FString& Path)
{
	std::unique_ptr<FArchive> Reader(IFileManager::Get().CreateFileReader(*Path));
	if (!Reader)
	{
		return FString();
	}
	FSHA1 Hash;
	TArray<uint8> Block;
	Block.SetNumUninitialized(256 * 1024);
	for (int64 Left = Reader->TotalSize(); Left > 0 && !Reader->IsError();)
	{
		const int64 Count = std::min<int64>(Left, Block.Num());
		Reader->Serialize(Block.GetData(), Count);
		Hash.Update(Block.GetData(), static_cast<uint64>(Count));
		Left -= Count;
	}
	if (Reader->IsError())
	{
		return FString();
	}
	Hash.Final();
	return Hash.GetHash().ToLowerString();
}

// Hashes Path on the pool and posts the digest to Owner on the game thread. The
// owner is held weakly all the way: the pool never touches it, and the game
// thread looks it up only when the answer is taken.
TFuture<void> HashForOwner(UBackgroundWorkOwner* Owner, const FString& Path)
{
	const TWeakObjectPtr<UBackgroundWorkOwner> WeakOwner(Owner);
	return Async(EAsyncExecution::ThreadPool,
	             [WeakOwner, Path]
	             {
		             FString Digest = HashFileOnThisThread(Path);
		             AsyncTask(ENamedThreads::GameThread,
		                       [WeakOwner, Digest = std::move(Digest)]
		                       {
			                       if (UBackgroundWorkOwner* Alive = WeakOwner.Get())
			                       {
				                       Alive->TakeDigest(Digest);
			                       }
		                       });
	             });
}

struct FBackgroundWorkTest : testing::Test
{
	FBackgroundWorkTest()
	{
		Folder = std::filesystem::temp_directory_path() /
		         ("vandrel-background-" + std::to_string(::getpid()) + "-" +
		          testing::UnitTest::GetInstance()->current_test_info()->name());
		std::filesystem::create_directories(Folder);
	}
	~FBackgroundWorkTest() override
	{
		std::error_code Ignored;
		std::filesystem::remove_all(Folder, Ignored);
	}

	// A file of Size bytes of a repeating pattern; its path as engine text.
	FString WriteFile(const std::string& Name, size_t Size) const
	{
		std::string Bytes(Size, '\0');
		for (size_t Index = 0; Index < Size; ++Index)
		{
			Bytes[Index] = static_cast<char>((Index * 31 + 7) % 251);
		}
		std::ofstream(Folder / Name, std::ios::binary) << Bytes;
		return FString((Folder / Name).string().c_str());
	}

	// Waits (with a deadline that only bounds a broken run) until the task has
	// posted its answer, without running a frame.
	static void WaitUntilPosted(const TFuture<void>& Task)
	{
		ASSERT_TRUE(Task.WaitFor(FTimespan::FromSeconds(60)));
	}

	FVandrelTestDriver Driver;
	std::filesystem::path Folder;
};
} // namespace

TEST_F(FBackgroundWorkTest, TheAnswerArrivesOnTheGameThreadInTheNextFrame)
{
	const FString Path = WriteFile("paks.bin", 3 * 256 * 1024 + 17);
	TArray<uint8> Whole;
	{
		std::ifstream In(Folder / "paks.bin", std::ios::binary);
		const std::string Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
		Whole.Append(reinterpret_cast<const uint8*>(Bytes.data()), static_cast<int32>(Bytes.size()));
	}
	const FString Expected = FSHA1::HashBuffer(Whole.GetData(), Whole.Num()).ToLowerString();

	UBackgroundWorkOwner* Owner = NewObject<UBackgroundWorkOwner>();
	const TFuture<void> Task = HashForOwner(Owner, Path);
	WaitUntilPosted(Task);
	EXPECT_EQ(Owner->Answers, 0) << "done on the pool, but nothing reaches the owner between frames";

	Driver.StepFrames(1);
	EXPECT_EQ(Owner->Answers, 1);
	EXPECT_EQ(Owner->Digest, Expected);
	EXPECT_TRUE(Owner->bArrivedOnGameThread);

	Driver.StepFrames(3);
	EXPECT_EQ(Owner->Answers, 1) << "one answer per task";

	// A file that cannot be read answers too, with nothing.
	const TFuture<void> Missing = HashForOwner(Owner, FString((Folder / "absent.bin").string().c_str()));
	WaitUntilPosted(Missing);
	Driver.StepFrames(1);
	EXPECT_EQ(Owner->Answers, 2);
	EXPECT_TRUE(Owner->Digest.IsEmpty());
}

TEST_F(FBackgroundWorkTest, NothingReachesAnOwnerThatWentAwayBeforeTheFrame)
{
	const FString Path = WriteFile("paks.bin", 64 * 1024);
	UBackgroundWorkOwner* Gone = NewObject<UBackgroundWorkOwner>();
	UBackgroundWorkOwner* Stays = NewObject<UBackgroundWorkOwner>();
	const TWeakObjectPtr<UBackgroundWorkOwner> WatchGone(Gone);

	// One task finishes before its owner goes, the other is still running when
	// it goes; neither may reach it. A second owner of the same file still
	// hears back, so the answers were delivered.
	const TFuture<void> Finished = HashForOwner(Gone, Path);
	WaitUntilPosted(Finished);
	const TFuture<void> Running = HashForOwner(Gone, Path);
	const TFuture<void> Other = HashForOwner(Stays, Path);
	Gone->ConditionalBeginDestroy();
	EXPECT_FALSE(WatchGone.IsValid());
	WaitUntilPosted(Running);
	WaitUntilPosted(Other);

	Driver.StepFrames(2);
	EXPECT_EQ(Stays->Answers, 1);
	EXPECT_FALSE(Stays->Digest.IsEmpty());
	EXPECT_FALSE(WatchGone.IsValid());
}
