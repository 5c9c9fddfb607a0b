// The patcher's own SHA-256 gives the digests the system's sha256sum gives,
// over files of every length around a block's end and over several reads,
// in both of its compression forms; and it says which file it could not read.

#include "VandrelSha256.h"
#include "VandrelScratchFolder.h"
#include "VandrelSha256Blocks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace
{
using VandrelPatcherTest::PatternBytes;
using VandrelPatcherTest::Sha256sumOf;

TEST(VandrelSha256, FilesHashAsSha256sumHashesThem)
{
	ASSERT_TRUE(VandrelSha256::PassesKnownAnswerTest());
	FVandrelScratchFolder Folder;
	// Lengths on either side of the padding's second block (56) and of a
	// block's end, and one over a 256 KiB read.
	for (const size_t Size :
	     {size_t(0), size_t(55), size_t(56), size_t(63), size_t(64), size_t(65), size_t(3 * 262144 + 17)})
	{
		const std::string Bytes = PatternBytes(Size, static_cast<int>(Size));
		const std::filesystem::path File = Folder.Write("file-" + std::to_string(Size), Bytes);
		const std::string Expected = Sha256sumOf(File);
		ASSERT_EQ(Expected.size(), 64u) << "sha256sum ran";

		FString Digest;
		int64 HashedSize = -1;
		FString Error;
		ASSERT_TRUE(
		    VandrelSha256::HashFile(FVandrelScratchFolder::ToFString(File), Digest, HashedSize, Error))
		    << Error.ToUtf8();
		EXPECT_EQ(Digest.ToUtf8(), Expected) << Size << " bytes";
		EXPECT_EQ(HashedSize, static_cast<int64>(Size));
		EXPECT_EQ(VandrelSha256::HexDigest(reinterpret_cast<const uint8*>(Bytes.data()),
		                                   static_cast<int64>(Bytes.size()))
		              .ToUtf8(),
		          Expected)
		    << "the whole buffer at once";

		// Fed in uneven pieces, every path through the block buffer is taken.
		FVandrelSha256Context Context;
		size_t At = 0;
		for (size_t Piece = 1; At < Bytes.size(); Piece = Piece * 3 % 97 + 1)
		{
			const size_t Count = std::min(Piece, Bytes.size() - At);
			VandrelSha256::Update(Context, reinterpret_cast<const uint8*>(Bytes.data()) + At,
			                      static_cast<int64>(Count));
			At += Count;
		}
		EXPECT_EQ(VandrelSha256::ToDigestText(VandrelSha256::Finish(Context)).ToUtf8(), Expected)
		    << Size << " bytes in pieces";
	}
}

TEST(VandrelSha256, BothCompressionFormsGiveTheStandardDigest)
{
	// "abc" padded to one block by hand: its state after one compression is
	// the standard digest.
	uint8 Block[64] = {'a', 'b', 'c', 0x80};
	Block[63] = 24;
	const uint32 Expected[8] = {0xba7816bf, 0x8f01cfea, 0x414140de, 0x5dae2223,
	                            0xb00361a3, 0x96177a9c, 0xb410ff61, 0xf20015ad};
	FVandrelSha256Context Portable;
	VandrelSha256Blocks::Portable(Portable.State, Block, 1);
	EXPECT_EQ(std::memcmp(Portable.State, Expected, sizeof(Expected)), 0);

	if (!VandrelSha256Blocks::HasShaInstructions())
	{
		GTEST_SKIP() << "this processor has no SHA instructions; the portable form is the one in use";
	}
	FVandrelSha256Context Instructions;
	VandrelSha256Blocks::WithShaInstructions(Instructions.State, Block, 1);
	EXPECT_EQ(std::memcmp(Instructions.State, Expected, sizeof(Expected)), 0);

	// Many blocks in one call agree word for word.
	std::mt19937 Random(7);
	std::vector<uint8> Data(64 * 1000);
	for (uint8& Byte : Data)
	{
		Byte = static_cast<uint8>(Random());
	}
	FVandrelSha256Context Slow;
	FVandrelSha256Context Fast;
	VandrelSha256Blocks::Portable(Slow.State, Data.data(), 1000);
	VandrelSha256Blocks::WithShaInstructions(Fast.State, Data.data(), 1000);
	EXPECT_EQ(std::memcmp(Slow.State, Fast.State, sizeof(Slow.State)), 0);
}

TEST(VandrelSha256, AFolderOrAMissingFileIsNamedAsUnreadable)
{
	FVandrelScratchFolder Folder;
	std::filesystem::create_directories(Folder / "Paks");
	for (const std::filesystem::path& Path : {Folder / "Paks", Folder / "absent.pak"})
	{
		const FString Text = FVandrelScratchFolder::ToFString(Path);
		FString Digest;
		int64 Size = -1;
		FString Error;
		EXPECT_FALSE(VandrelSha256::HashFile(Text, Digest, Size, Error));
		EXPECT_EQ(Error, FString::Printf(TEXT("could not open %s for reading"), *Text));
	}
}

TEST(VandrelSha256, AFailedKnownAnswerTestFailsEveryHash)
{
	FVandrelScratchFolder Folder;
	const FString File = FVandrelScratchFolder::ToFString(Folder.Write("a.pak", "abc"));
	VandrelSha256::OverrideKnownAnswerForTests(false);
	FString Digest;
	int64 Size = -1;
	FString Error;
	const bool bHashed = VandrelSha256::HashFile(File, Digest, Size, Error);
	VandrelSha256::ClearKnownAnswerOverrideForTests();
	EXPECT_FALSE(bHashed);
	EXPECT_EQ(Error,
	          FString(TEXT("the SHA-256 implementation failed its own known-answer test, so nothing can be "
	                       "verified")));
	EXPECT_TRUE(VandrelSha256::HashFile(File, Digest, Size, Error)) << "the real verdict is back";
}

TEST(VandrelSha256, DigestTextIsExactlySixtyFourHexDigits)
{
	const FString Good(TEXT("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
	struct FCase
	{
		FString Text;
		bool bDigest;
	};
	for (const FCase& Case :
	     {FCase{Good, true}, FCase{Good.ToUpper(), true}, FCase{Good.Left(63), false},
	      FCase{Good + TEXT("0"), false}, FCase{TEXT("g") + Good.Mid(1), false},
	      FCase{Good.Left(30) + TEXT("g") + Good.Mid(31), false}, FCase{FString(), false}})
	{
		EXPECT_EQ(VandrelSha256::IsDigestText(Case.Text), Case.bDigest) << Case.Text.ToUtf8();
	}
}
} // namespace
