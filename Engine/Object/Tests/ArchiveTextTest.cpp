// Names and strings in an archive: a count of UTF-16 units, then the units as
// little-endian pairs of bytes; a name is its printed text, None the empty text.

#include "Serialization/MemoryReader.h"
#include "Serialization/MemoryWriter.h"
#include "UObject/NameTypes.h"

#include <gtest/gtest.h>

namespace
{
// The wire form of Text, spelt out byte by byte.
TArray<uint8> Expected(const FString& Text)
{
	// The count goes first and takes four bytes even for an empty text.
	TArray<uint8> Bytes;
	const uint32 Num = static_cast<uint32>(Text.Len());
	// The lowest byte comes first: a length of 300 gives 2C 01 00 00.
	for (int32 Shift = 0; Shift < 32; Shift += 8)
	{
		Bytes.Add(static_cast<uint8>(Num >> Shift));
	}
	// The loop walks units, not characters, so a character outside the basic plane adds two to the
	// count and four bytes here.
	for (const TCHAR Unit : Text)
	{
		Bytes.Add(static_cast<uint8>(Unit & 0xFF));
		Bytes.Add(static_cast<uint8>(Unit >> 8));
	}
	return Bytes;
}

// Number is the stored value, one above the printed suffix: -4 prints as _-5, just as a stored 3
// prints as _2.
FName WithNumber(const TCHAR* Text, int32 Number)
{
	FName Name(Text);
	Name.SetNumber(Number);
	return Name;
}

// The bounds the network layer reads with.
constexpr int32 WireMaxStringLength = 4096;
} // namespace

TEST(ArchiveText, NamesAreWrittenAsTheirTextAndReadBackTheSame)
{
	// 4094 units and the two of "_7" make exactly 4096, which a reader with this bound still has
	// to accept.
	const FString AtBound = FString::ChrN(WireMaxStringLength - 2, u'b') + TEXT("_7");
	// Names up to 120 units are laid out whole before they are written, longer ones in parts.
	const FString Whole = FString::ChrN(118, u'w') + TEXT("_7");
	// 119 + 2 = 121 units, one past the 120 that Whole has.
	const FString InParts = FString::ChrN(119, u'p') + TEXT("_7");
	struct FCase
	{
		const char* What;
		FName Name;
		FString Text;
	};
	// Text is what the bytes must spell. Both spellings of None come out as a bare count of zero,
	// while a None with a number keeps its printed text.
	const FCase Cases[] = {
	    {"None", FName(), TEXT("")},
	    {"None spelt out", FName(TEXT("NONE")), TEXT("")},
	    {"plain", FName(TEXT("ArchiveTextWolf")), TEXT("ArchiveTextWolf")},
	    {"its own spelling", FName(TEXT("ARCHIVETEXTWOLF")), TEXT("ARCHIVETEXTWOLF")},
	    {"suffix 0", FName(TEXT("ArchiveTextWolf_0")), TEXT("ArchiveTextWolf_0")},
	    {"suffix 12", FName(TEXT("ArchiveTextWolf_12")), TEXT("ArchiveTextWolf_12")},
	    {"leading zero stays in the base", FName(TEXT("ArchiveTextWolf_012")), TEXT("ArchiveTextWolf_012")},
	    {"largest suffix", FName(TEXT("ArchiveTextWolf_2147483646")), TEXT("ArchiveTextWolf_2147483646")},
	    {"number set below zero", WithNumber(TEXT("ArchiveTextWolf"), -4), TEXT("ArchiveTextWolf_-5")},
	    {"None with a number", FName(FName(), 3), TEXT("None_2")},
	    {"wide characters", FName(u"Stra\u00dfenw\u00e4chter_3"), FString(u"Stra\u00dfenw\u00e4chter_3")},
	    {"outside the basic plane", FName(u"Hirsch\U0001F98C_41"), FString(u"Hirsch\U0001F98C_41")},
	    {"the longest written whole", FName(Whole), Whole},
	    {"the shortest written in parts", FName(InParts), InParts},
	    {"at the wire's bound", FName(AtBound), AtBound},
	};
	for (const FCase& Case : Cases)
	{
		TArray<uint8> Bytes;
		FMemoryWriter Writer(Bytes);
		// The case is const, and the same operator fills the name when reading, so a copy is
		// written.
		FName Name = Case.Name;
		Writer << Name;
		EXPECT_EQ(Bytes, Expected(Case.Text)) << Case.What;

		// Starts as some other name, so a read that leaves it alone cannot pass, not even for
		// None.
		FName Read(TEXT("ArchiveTextUntouched"));
		FMemoryReader Reader(Bytes);
		Reader.SetMaxStringLength(WireMaxStringLength);
		Reader << Read;
		EXPECT_FALSE(Reader.IsError()) << Case.What;
		// Bytes left over would be taken as the start of the next value in a longer archive.
		EXPECT_TRUE(Reader.AtEnd()) << Case.What;
		EXPECT_EQ(Read.ToString(), Case.Name.ToString()) << Case.What;
		// This is the check that tells ArchiveTextWolf from ARCHIVETEXTWOLF.
		EXPECT_TRUE(Read.ToString().Equals(Case.Name.ToString(), ESearchCase::CaseSensitive)) << Case.What;
		// A number set below zero prints as a suffix that reads back as part of the base.
		if (Case.Name.GetNumber() >= 0)
		{
			EXPECT_EQ(Read, Case.Name) << Case.What;
		}

		// Only looked up: the same name once known.
		FName Found;
		// Has to come after the full read: the text ArchiveTextWolf_-5 becomes a base of its own
		// when Reader makes that name, and a lookup before then would have nothing to find.
		FMemoryReader FindingReader(Bytes);
		FindingReader.SetFindsNamesOnly(true);
		FindingReader << Found;
		EXPECT_EQ(Found.ToString(), Read.ToString()) << Case.What;
	}
}

TEST(ArchiveText, ReadsBeyondTheBoundOrTheInputAreRefused)
{
	// 4095 + 2 = 4097 units.
	const FString Over = FString::ChrN(WireMaxStringLength - 1, u'o') + TEXT("_7");
	struct FCase
	{
		const char* What;
		TArray<uint8> Bytes;
	};
	// The count still says 16 units, but the last one has lost its high byte: 35 bytes where 36
	// are needed.
	TArray<uint8> Cut = Expected(TEXT("ArchiveTextCut_3"));
	Cut.SetNum(Cut.Num() - 1);
	TArray<uint8> LongerThanInput = Expected(TEXT("ArchiveTextShort"));
	// The count claims 40 units where 16 follow. That is well under the bound, so the refusal has
	// to come from the length of the input.
	LongerThanInput[0] = 40;
	const FCase Cases[] = {
	    {"one unit over the bound", Expected(Over)},
	    {"one byte short", Cut},
	    {"count beyond the input", LongerThanInput},
	    {"negative count", {0xFF, 0xFF, 0xFF, 0xFF}},
	};
	for (const FCase& Case : Cases)
	{
		FName Name(TEXT("ArchiveTextUntouched"));
		FMemoryReader NameReader(Case.Bytes);
		NameReader.SetMaxStringLength(WireMaxStringLength);
		NameReader << Name;
		EXPECT_TRUE(NameReader.IsError()) << Case.What;
		// A refused read clears the name instead of keeping its earlier value, so a caller cannot
		// mistake old content for input.
		EXPECT_TRUE(Name.IsNone()) << Case.What;

		FString Text(TEXT("untouched"));
		FMemoryReader StringReader(Case.Bytes);
		StringReader.SetMaxStringLength(WireMaxStringLength);
		StringReader << Text;
		EXPECT_TRUE(StringReader.IsError()) << Case.What;
		EXPECT_TRUE(Text.IsEmpty()) << Case.What;
	}
	// What is refused was never added to the name table.
	EXPECT_TRUE(FName(Over, EFindName::FNAME_Find).IsNone());
}

TEST(ArchiveText, StringsAreWrittenUnitByUnitAndReadBackTheSame)
{
	// The last case has 4096 units in 8192 bytes, which shows that the bound counts units.
	const FString Cases[] = {
	    FString(),
	    FString(TEXT("Reed")),
	    FString(u"Stra\u00dfe \U0001F600 \u0100\u00ff"),
	    FString(u"\xD800 lone surrogate"),
	    FString::ChrN(WireMaxStringLength, u'\u20AC'),
	};
	for (const FString& Case : Cases)
	{
		TArray<uint8> Bytes;
		FMemoryWriter Writer(Bytes);
		FString Written = Case;
		Writer << Written;
		EXPECT_EQ(Bytes, Expected(Case)) << Case.Len();
		// The operator takes the string by reference, so this checks that writing leaves it alone.
		EXPECT_TRUE(Written.Equals(Case, ESearchCase::CaseSensitive));

		FString Read(TEXT("untouched"));
		FMemoryReader Reader(Bytes);
		Reader.SetMaxStringLength(WireMaxStringLength);
		Reader << Read;
		EXPECT_FALSE(Reader.IsError()) << Case.Len();
		EXPECT_TRUE(Read.Equals(Case, ESearchCase::CaseSensitive)) << Case.Len();
	}
}
