// libFuzzer target for binary archives and records: the first byte chooses the
// reader's limits (the wire's, or none) and whether enumeration bytes are taken
// as they come; the rest is read as a record holding every kind of value an
// archive carries, then as a run of loose values, and as a record's text (the
// config form). Nothing may crash, hang, leak or allocate beyond what the bytes
// can hold; a record that reads writes out as bytes that read back and write
// out identically, and its text reads back to the same text.

#include "FuzzCheck.h"
#include "Records/Record.h"
#include "Serialization/MemoryReader.h"
#include "Serialization/MemoryWriter.h"
#include "StringHelpers.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

VANDREL_ENUM(EFuzzKind, uint8, None, Stack = 3, Single, Last = 200);

// Named, not anonymous: the records' own operators are used only in part here.
namespace VandrelArchiveFuzz
{
struct FFuzzStack
{
	FName ItemId;
	int32 Count = 0;
	uint8 Quality = 0;
	float Ratio = 0.0f;
	EFuzzKind Kind = EFuzzKind::None;

	VANDREL_RECORD(FFuzzStack, ItemId, Count, Quality, Ratio, Kind);
};

// Every value kind an archive carries, nested records and containers of them included.
struct FFuzzEverything
{
	bool bFlag = false;
	int8 Tiny = 0;
	int16 Short = 0;
	uint16 UShort = 0;
	int32 Int = 0;
	uint32 UInt = 0;
	int64 Long = 0;
	uint64 ULong = 0;
	float Float = 0.0f;
	double Double = 0.0;
	FString Text;
	FName Name;
	FText Display;
	FVector Location = FVector::ZeroVector;
	FVector2D Cursor = FVector2D::ZeroVector;
	FRotator Facing = FRotator::ZeroRotator;
	FGuid Id;
	FDateTime When;
	EFuzzKind Kind = EFuzzKind::None;
	FFuzzStack First;
	TArray<FFuzzStack> Stacks;
	TArray<FString> Lines;
	TArray<TArray<uint8>> Blocks;
	TMap<FName, int32> Counts;
	TMap<FString, FFuzzStack> Named;
	TOptional<FString> Maybe;
	TOptional<FFuzzStack> MaybeStack;

	VANDREL_RECORD(FFuzzEverything, bFlag, Tiny, Short, UShort, Int, UInt, Long, ULong, Float, Double, Text,
	               Name, Display, Location, Cursor, Facing, Id, When, Kind, First, Stacks, Lines, Blocks,
	               Counts, Named, Maybe, MaybeStack);
};

// The fields that have a text form, as config arrays of records hold them.
struct FFuzzConfigRow
{
	bool bFlag = false;
	int32 Int = 0;
	uint64 ULong = 0;
	double Double = 0.0;
	FString Text;
	FName Name;
	FVector Location = FVector::ZeroVector;
	FRotator Facing = FRotator::ZeroRotator;
	FGuid Id;
	EFuzzKind Kind = EFuzzKind::None;
	FFuzzStack Stack;
	TArray<FString> Lines;
	TArray<FFuzzStack> Stacks;

	VANDREL_RECORD(FFuzzConfigRow, bFlag, Int, ULong, Double, Text, Name, Location, Facing, Id, Kind, Stack,
	               Lines, Stacks);
};
} // namespace VandrelArchiveFuzz

namespace
{
using namespace VandrelArchiveFuzz;

void Limit(FArchive& Ar, uint8 Mode)
{
	if ((Mode & 1) != 0)
	{
		// The network's limits.
		Ar.SetMaxStringLength(4096);
		Ar.SetMaxArrayNum(4096);
	}
	Ar.SetAcceptsAnyEnumValue((Mode & 2) != 0);
}

template <typename RecordType> void CheckBinary(const uint8* Data, int64 Size, uint8 Mode)
{
	FMemoryReader Reader(Data, Size);
	Limit(Reader, Mode);
	RecordType Record;
	if (!UE::Records::Serialize(Reader, Record))
	{
		FUZZ_CHECK(UE::Records::Equals(Record, RecordType{}));
		return;
	}
	FUZZ_CHECK(Reader.Tell() <= Size);
	UE::Records::ToDebugString(Record);

	TArray<uint8> Written;
	FMemoryWriter Writer(Written);
	FUZZ_CHECK(UE::Records::Serialize(Writer, Record));
	FMemoryReader Again(Written);
	Limit(Again, Mode);
	RecordType Reread;
	FUZZ_CHECK(UE::Records::Serialize(Again, Reread) && Again.AtEnd());
	TArray<uint8> Rewritten;
	FMemoryWriter Rewriter(Rewritten);
	FUZZ_CHECK(UE::Records::Serialize(Rewriter, Reread));
	FUZZ_CHECK(Rewritten == Written);
}

// Loose values one after another, as a message's fields are read, until one fails.
void ReadLoose(const uint8* Data, int64 Size, uint8 Mode)
{
	FMemoryReader Reader(Data, Size);
	Limit(Reader, Mode);
	for (int32 Step = 0; !Reader.IsError() && !Reader.AtEnd(); ++Step)
	{
		uint8 Kind = 0;
		Reader << Kind;
		switch (Kind % 8)
		{
		case 0:
		{
			FString Value;
			Reader << Value;
			break;
		}
		case 1:
		{
			FName Value;
			Reader << Value;
			break;
		}
		case 2:
		{
			// A count is bounded by its limit and by what is left to read.
			const int32 MinBytes = 1 + (Kind >> 3);
			int32 Count = 0;
			if (Reader.SerializeCount(Count, 1 << 20, MinBytes))
			{
				FUZZ_CHECK(Count >= 0 && static_cast<int64>(Count) * MinBytes <= Reader.RemainingBytes());
			}
			break;
		}
		case 3:
		{
			TArray<FFuzzStack> Value;
			UE::Records::TValueTraits<TArray<FFuzzStack>>::Serialize(Reader, Value);
			break;
		}
		case 4:
		{
			TMap<FString, TArray<FName>> Value;
			UE::Records::TValueTraits<TMap<FString, TArray<FName>>>::Serialize(Reader, Value);
			break;
		}
		case 5:
		{
			EFuzzKind Value = EFuzzKind::None;
			UE::Records::TValueTraits<EFuzzKind>::Serialize(Reader, Value);
			break;
		}
		case 6:
		{
			bool Value = false;
			double Number = 0.0;
			Reader << Value << Number;
			break;
		}
		default:
		{
			UObject* Value = nullptr;
			Reader << Value;
			FUZZ_CHECK(Value == nullptr);
			break;
		}
		}
	}
}

void CheckText(std::string_view Bytes)
{
	const FString Text = Vandrel::Strings::FromUtf8(Bytes);
	FFuzzConfigRow Row;
	if (!UE::Records::TValueTraits<FFuzzConfigRow>::ImportText(Text, Row))
	{
		return;
	}
	FString Written;
	UE::Records::TValueTraits<FFuzzConfigRow>::ExportText(Written, Row);
	FFuzzConfigRow Again;
	FUZZ_CHECK(UE::Records::TValueTraits<FFuzzConfigRow>::ImportText(Written, Again));
	FString Rewritten;
	UE::Records::TValueTraits<FFuzzConfigRow>::ExportText(Rewritten, Again);
	FUZZ_CHECK(Rewritten.Equals(Written, ESearchCase::CaseSensitive));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	if (Size < 1)
	{
		return 0;
	}
	const uint8 Mode = Data[0];
	const uint8* Body = Data + 1;
	const int64 BodySize = static_cast<int64>(Size) - 1;
	CheckBinary<FFuzzEverything>(Body, BodySize, Mode);
	CheckBinary<FFuzzStack>(Body, BodySize, Mode);
	ReadLoose(Body, BodySize, Mode);
	CheckText(std::string_view(reinterpret_cast<const char*>(Body), static_cast<size_t>(BodySize)));
	return 0;
}
