// The patcher's SHA-256 over a large file, against OpenSSL's SHA-256 reading
// the same file the same way (256 KiB reads into one buffer through the
// engine's file reader). The file, 256 MiB of random bytes, sits in the page
// cache after the first round, so the figures are the hashing's own.
// BM_HashFileRatio runs both back to back in each iteration and reports
// "vandrel_over_openssl": the patcher's throughput as a fraction of
// OpenSSL's. BM_CompressPortable and BM_CompressShaInstructions time the two
// forms of the compression function alone, over 16 MiB in memory.

#include "HAL/FileManager.h"
#include "Serialization/Archive.h"
#include "VandrelSha256.h"
#include "VandrelSha256Blocks.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr int64_t FileBytes = int64_t(256) * 1024 * 1024;

// The file, written on first use and removed when the program ends.
class FBigFile
{
public:
	static const FBigFile& Get()
	{
		// The first call writes the file, and the static's destructor removes it at exit. The
		// benchmarks call Get before their loops, so the writing is not timed.
		static const FBigFile File;
		return File;
	}
	~FBigFile()
	{
		// The overload with an error code does not throw on a failed removal, which matters inside
		// a destructor.
		std::error_code Ignored;
		std::filesystem::remove(Path, Ignored);
	}
	FString Text() const { return FString(std::string_view(Path.string())); }

private:
	// The process id in the name keeps two runs at the same time from writing over each other's
	// file.
	FBigFile()
	    : Path(std::filesystem::temp_directory_path() /
	           ("vandrel-sha256-bench-" + std::to_string(::getpid())))
	{
		// The fixed seed gives the same bytes on every run, so digests and timings refer to the
		// same input.
		std::mt19937_64 Random(42);
		// 2^17 words of 8 bytes make 1 MiB, so the loop fills and writes the block 256 times and
		// ends exactly at FileBytes.
		std::vector<uint64_t> Block(1 << 17);
		std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
		for (int64_t Written = 0; Written < FileBytes; Written += int64_t(Block.size() * sizeof(uint64_t)))
		{
			for (uint64_t& Word : Block)
			{
				Word = Random();
			}
			Out.write(reinterpret_cast<const char*>(Block.data()),
			          std::streamsize(Block.size() * sizeof(uint64_t)));
		}
	}
	std::filesystem::path Path;
};

// Returns the digest as text because BM_HashFileRatio compares it with OpenSslDigest's; the two
// must keep the same form, lower-case hex without separators.
std::string VandrelDigest(const FString& Path)
{
	FString Digest;
	FString Error;
	int64 Size = 0;
	VandrelSha256::HashFile(Path, Digest, Size, Error);
	return Digest.ToUtf8();
}

std::string OpenSslDigest(const FString& Path)
{
	const std::unique_ptr<FArchive> Reader(IFileManager::Get().CreateFileReader(*Path, FILEREAD_Silent));
	EVP_MD_CTX* Context = EVP_MD_CTX_new();
	EVP_DigestInit_ex(Context, EVP_sha256(), nullptr);
	std::vector<uint8> Buffer(262144);
	const int64 Total = Reader->TotalSize();
	for (int64 Done = 0; Done < Total;)
	{
		// The last read may be shorter than the buffer, and only Count bytes are hashed, so stale
		// bytes from the read before never enter the digest. 256 MiB takes 1024 full reads.
		const int64 Count = std::min<int64>(int64(Buffer.size()), Total - Done);
		Reader->Serialize(Buffer.data(), Count);
		EVP_DigestUpdate(Context, Buffer.data(), size_t(Count));
		Done += Count;
	}
	unsigned char Digest[32];
	unsigned int Length = 0;
	EVP_DigestFinal_ex(Context, Digest, &Length);
	EVP_MD_CTX_free(Context);
	std::string Text;
	// Two digits and the terminating zero. The format pads, so byte 10 becomes "0a", and 32 bytes
	// give 64 characters.
	char Hex[3];
	for (unsigned int Index = 0; Index < Length; ++Index)
	{
		std::snprintf(Hex, sizeof(Hex), "%02x", Digest[Index]);
		Text += Hex;
	}
	return Text;
}

void BM_VandrelHashFile(benchmark::State& State)
{
	const FString Path = FBigFile::Get().Text();
	for (auto _ : State)
	{
		benchmark::DoNotOptimize(VandrelDigest(Path));
	}
	State.SetBytesProcessed(int64_t(State.iterations()) * FileBytes);
}
BENCHMARK(BM_VandrelHashFile)->Unit(benchmark::kMillisecond);

void BM_OpenSslHashFile(benchmark::State& State)
{
	const FString Path = FBigFile::Get().Text();
	for (auto _ : State)
	{
		benchmark::DoNotOptimize(OpenSslDigest(Path));
	}
	State.SetBytesProcessed(int64_t(State.iterations()) * FileBytes);
}
BENCHMARK(BM_OpenSslHashFile)->Unit(benchmark::kMillisecond);

void BM_HashFileRatio(benchmark::State& State)
{
	const FString Path = FBigFile::Get().Text();
	double Vandrel = 0.0;
	double OpenSsl = 0.0;
	for (auto _ : State)
	{
		const auto Start = std::chrono::steady_clock::now();
		const std::string Ours = VandrelDigest(Path);
		const auto Between = std::chrono::steady_clock::now();
		const std::string Theirs = OpenSslDigest(Path);
		const auto End = std::chrono::steady_clock::now();
		// Compared after End is taken, so the check costs neither side time. A mismatch leaves
		// before that round is added to the sums.
		if (Ours != Theirs)
		{
			State.SkipWithError("the two digests differ");
			break;
		}
		Vandrel += std::chrono::duration<double>(Between - Start).count();
		OpenSsl += std::chrono::duration<double>(End - Between).count();
	}
	const double Iterations = double(State.iterations());
	State.counters["vandrel_ms"] = Vandrel * 1000.0 / Iterations;
	State.counters["openssl_ms"] = OpenSsl * 1000.0 / Iterations;
	// Throughput is the inverse of time, so the times are divided the other way round: 200 ms
	// against OpenSSL's 160 ms gives 0.8. Above 1 the patcher is the faster.
	State.counters["vandrel_over_openssl"] = Vandrel > 0.0 ? OpenSsl / Vandrel : 0.0;
}
// Ten fixed rounds, each hashing the file twice, come to 5 GiB of hashing.
BENCHMARK(BM_HashFileRatio)->Unit(benchmark::kMillisecond)->Iterations(10);

const std::vector<uint8>& Blocks()
{
	static const std::vector<uint8> Data = []
	{
		std::mt19937 Random(3);
		// 16 MiB divides evenly into 262144 blocks of 64 bytes, so the callers' division drops
		// nothing.
		std::vector<uint8> Bytes(size_t(16) * 1024 * 1024);
		for (uint8& Byte : Bytes)
		{
			Byte = uint8(Random());
		}
		return Bytes;
	}();
	return Data;
}

void BM_CompressPortable(benchmark::State& State)
{
	// The state carries over from one round to the next, and no padding or final step is applied.
	// The result is not a digest; it only keeps the work from being optimised away.
	FVandrelSha256Context Context;
	for (auto _ : State)
	{
		VandrelSha256Blocks::Portable(Context.State, Blocks().data(), int64(Blocks().size() / 64));
		benchmark::DoNotOptimize(Context.State);
	}
	State.SetBytesProcessed(int64_t(State.iterations()) * int64_t(Blocks().size()));
}
BENCHMARK(BM_CompressPortable)->Unit(benchmark::kMillisecond);

void BM_CompressShaInstructions(benchmark::State& State)
{
	// Asked before the first call, since running the instructions on a processor without them
	// would end the program. The benchmark is then reported as skipped with this message.
	if (!VandrelSha256Blocks::HasShaInstructions())
	{
		State.SkipWithError("this processor has no SHA instructions");
		return;
	}
	FVandrelSha256Context Context;
	for (auto _ : State)
	{
		VandrelSha256Blocks::WithShaInstructions(Context.State, Blocks().data(), int64(Blocks().size() / 64));
		benchmark::DoNotOptimize(Context.State);
	}
	State.SetBytesProcessed(int64_t(State.iterations()) * int64_t(Blocks().size()));
}
BENCHMARK(BM_CompressShaInstructions)->Unit(benchmark::kMillisecond);
} // namespace
