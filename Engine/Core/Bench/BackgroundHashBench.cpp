// The game thread's frame while the thread pool hashes a 1 GiB file, against
// the same frame with the pool idle. A frame is a fixed piece of game-thread
// work plus the core ticker's tick, which also takes the pool's answers. The
// hashing reads the file in 256 KiB blocks, as the patcher's hashing does, and
// starts again as soon as its answer has been taken, so every measured frame
// overlaps it. The file is made once per run and removed at exit.

#include "Async/Async.h"
#include "Containers/Ticker.h"
#include "HAL/FileManager.h"
#include "Misc/SecureHash.h"
#include "Serialization/Archive.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr int64 FileBytes = int64(1) << 30;
constexpr int64 BlockBytes = 256 * 1024;

// The 1 GiB file, written on first use and removed when the process ends.
class FBigFile
{
public:
	static const FBigFile& Get()
	{
		static FBigFile File;
		return File;
	}
	~FBigFile()
	{
		std::error_code Ignored;
		std::filesystem::remove(Path, Ignored);
	}
	FString PathText() const { return FString(Path.string().c_str()); }

private:
	FBigFile()
	{
		Path = std::filesystem::temp_directory_path() /
		       ("vandrel-hash-bench-" + std::to_string(::getpid()) + ".bin");
		std::vector<char> Block(1 << 20);
		std::mt19937_64 Random(20260101);
		std::ofstream Out(Path, std::ios::binary);
		for (int64 Written = 0; Written < FileBytes; Written += static_cast<int64>(Block.size()))
		{
			for (size_t Index = 0; Index < Block.size(); Index += sizeof(uint64))
			{
				const uint64 Word = Random();
				std::memcpy(Block.data() + Index, &Word, sizeof(Word));
			}
			Out.write(Block.data(), static_cast<std::streamsize>(Block.size()));
		}
	}
	std::filesystem::path Path;
};

FString HashFile(const FString& Path)
{
	std::unique_ptr<FArchive> Reader(IFileManager::Get().CreateFileReader(*Path));
	if (!Reader)
	{
		return FString();
	}
	FSHA1 Hash;
	std::vector<uint8> Block(BlockBytes);
	for (int64 Left = Reader->TotalSize(); Left > 0 && !Reader->IsError();)
	{
		const int64 Count = std::min(Left, BlockBytes);
		Reader->Serialize(Block.data(), Count);
		Hash.Update(Block.data(), static_cast<uint64>(Count));
		Left -= Count;
	}
	Hash.Final();
	return Hash.GetHash().ToLowerString();
}

// One frame: the same game-thread work every time, then the core ticker.
void RunFrame(const std::vector<uint8>& Work)
{
	uint8 Digest[20];
	FSHA1::HashBuffer(Work.data(), Work.size(), Digest);
	benchmark::DoNotOptimize(Digest);
	FTSTicker::GetCoreTicker().Tick(1.0f / 60.0f);
}

std::vector<uint8> FrameWork()
{
	return std::vector<uint8>(512 * 1024, 0x5a);
}

void BM_GameFramePoolIdle(benchmark::State& State)
{
	const std::vector<uint8> Work = FrameWork();
	for (auto _ : State)
	{
		RunFrame(Work);
	}
}
BENCHMARK(BM_GameFramePoolIdle)->Unit(benchmark::kMicrosecond);

void BM_GameFrameWhilePoolHashes1GiB(benchmark::State& State)
{
	const FString Path = FBigFile::Get().PathText();
	const std::vector<uint8> Work = FrameWork();
	std::atomic<bool> bRunning{false};
	int64 Answers = 0;
	auto Start = [&]
	{
		bRunning = true;
		Async(EAsyncExecution::ThreadPool,
		      [&, Path]
		      {
			      FString Digest = HashFile(Path);
			      AsyncTask(ENamedThreads::GameThread,
			                [&, Digest]
			                {
				                benchmark::DoNotOptimize(Digest);
				                ++Answers;
				                bRunning = false;
			                });
		      });
	};
	// Warm the page cache so the pool measures hashing and reading, not the disk.
	HashFile(Path);
	Start();
	for (auto _ : State)
	{
		RunFrame(Work);
		if (!bRunning)
		{
			Start();
		}
	}
	// The last run's answer comes back before the captures go out of scope.
	while (bRunning)
	{
		FTSTicker::GetCoreTicker().Tick(0.0f);
	}
	State.counters["hashes"] = static_cast<double>(Answers);
	State.counters["pool_bytes_per_second"] = benchmark::Counter(
	    static_cast<double>(Answers) * static_cast<double>(FileBytes), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GameFrameWhilePoolHashes1GiB)->Unit(benchmark::kMicrosecond)->MinTime(5.0);
} // namespace
