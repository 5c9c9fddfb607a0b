// Records: one field list gives the binary form, equality and the dump.

#include "ObjectTestClasses.h"

#include "Records/Record.h"
#include "Serialization/MemoryReader.h"
#include "Serialization/MemoryWriter.h"

#include <gtest/gtest.h>

namespace
{
// The order in the field list is also the order of the bytes and of the dump, so moving a field
// changes the results expected below.
struct FTestStack
{
	FName ItemId;
	int32 Count = 0;
	uint8 Quality = 0;

	VANDREL_RECORD(FTestStack, ItemId, Count, Quality);
};

// Holds one field of each kind the record code is tested with, including containers, an optional,
// a nested record and an object reference. The malformed-input test computes byte offsets from the
// fixed-size fields ahead of Mood, so inserting or resizing a field there means updating that
// test.
struct FTestSnapshot
{
	int32 Version = 0;
	int64 Copper = 0;
	bool bCopperKnown = false;
	float Condition = 0.0f;
	double Seconds = 0.0;
	ETestMood Mood = ETestMood::Calm;
	FString Title;
	FVector Where;
	FRotator Facing;
	FGuid EncounterId;
	FDateTime When;
	TArray<FTestStack> Stacks;
	TMap<FName, float> Stats;
	TOptional<FTestStack> Held;
	UTestThing* Owner = nullptr;
	FText Label;

	VANDREL_RECORD(FTestSnapshot, Version, Copper, bCopperKnown, Condition, Seconds, Mood, Title, Where,
	               Facing, EncounterId, When, Stacks, Stats, Held, Owner, Label);
};

// Gives the fields values that differ from their defaults, so a field skipped by serialization
// shows up as a difference. Copper needs more than 32 bits, and Title carries quotes and a
// character outside the basic plane. Owner stays null, because a plain archive would not bring a
// reference back.
FTestSnapshot MakeFullSnapshot()
{
	FTestSnapshot Snapshot;
	Snapshot.Version = 12;
	Snapshot.Copper = 1234567890123;
	Snapshot.bCopperKnown = true;
	Snapshot.Condition = 0.25f;
	Snapshot.Seconds = 86400.5;
	Snapshot.Mood = ETestMood::Eager;
	Snapshot.Title = TEXT("Reed \"Marsh\" \U0001F600");
	Snapshot.Where = FVector(1.0, -2.5, 300.0);
	Snapshot.Facing = FRotator(0.0, 90.0, 0.0);
	Snapshot.EncounterId = FGuid(1, 2, 3, 4);
	Snapshot.When = FDateTime(2026, 12, 19, 3, 45, 0);
	Snapshot.Stacks = {FTestStack{TEXT("Sword"), 1, 3}, FTestStack{TEXT("Herb"), 20, 0}};
	Snapshot.Stats.Add(TEXT("Might"), 4.5f);
	Snapshot.Held = FTestStack{TEXT("Torch"), 1, 1};
	Snapshot.Label = FText::FromString(TEXT("Ferryman's lantern"));
	return Snapshot;
}

// Takes the record by value because the same Serialize both reads and writes, so it needs an
// object it may modify.
TArray<uint8> Write(FTestSnapshot Snapshot)
{
	TArray<uint8> Bytes;
	FMemoryWriter Writer(Bytes);
	EXPECT_TRUE(Snapshot.Serialize(Writer));
	return Bytes;
}
} // namespace

TEST(Record, BinaryRoundTripKeepsEveryField)
{
	const FTestSnapshot Original = MakeFullSnapshot();
	const TArray<uint8> Bytes = Write(Original);
	FTestSnapshot Read;
	FMemoryReader Reader(Bytes);
	ASSERT_TRUE(Read.Serialize(Reader));
	// Leftover bytes would mean that writer and reader disagree about the layout.
	EXPECT_TRUE(Reader.AtEnd());
	EXPECT_EQ(Read, Original);
	EXPECT_EQ(Read.Title, Original.Title);
	EXPECT_EQ(Read.Stacks[1].Count, 20);

	// A default record round-trips too, and differs from the full one.
	const FTestSnapshot Empty;
	const TArray<uint8> EmptyBytes = Write(Empty);
	// Starts from a full record, so the read has to empty the arrays, the map and the optional
	// rather than merely leave them alone.
	FTestSnapshot ReadEmpty = MakeFullSnapshot();
	FMemoryReader EmptyReader(EmptyBytes);
	ASSERT_TRUE(ReadEmpty.Serialize(EmptyReader));
	EXPECT_EQ(ReadEmpty, Empty);
	EXPECT_FALSE(ReadEmpty == Original);
}

TEST(Record, EqualityComparesEachListedField)
{
	const FTestSnapshot Base = MakeFullSnapshot();
	struct FCase
	{
		const char* Field;
		// A plain function pointer is enough, since the lambdas below capture nothing.
		void (*Change)(FTestSnapshot&);
	};
	// Each case changes a single thing. Title case requires a comparison that tells letter case
	// apart, and stat value replaces the 4.5 under the existing key with 5.0, so the map keeps its
	// size and only the value differs.
	const FCase Cases[] = {
	    {"Version", [](FTestSnapshot& S) { S.Version++; }},
	    {"Copper", [](FTestSnapshot& S) { S.Copper--; }},
	    {"bCopperKnown", [](FTestSnapshot& S) { S.bCopperKnown = false; }},
	    {"Mood", [](FTestSnapshot& S) { S.Mood = ETestMood::Sullen; }},
	    {"Title case", [](FTestSnapshot& S) { S.Title = S.Title.ToLower(); }},
	    {"Where", [](FTestSnapshot& S) { S.Where.Z += 1.0; }},
	    {"nested stack", [](FTestSnapshot& S) { S.Stacks[0].Quality = 9; }},
	    {"stack order", [](FTestSnapshot& S) { S.Stacks.Swap(0, 1); }},
	    {"stat value", [](FTestSnapshot& S) { S.Stats.Add(TEXT("Might"), 5.0f); }},
	    {"held unset", [](FTestSnapshot& S) { S.Held.Reset(); }},
	    {"label", [](FTestSnapshot& S) { S.Label = FText::FromString(TEXT("Lantern")); }},
	};
	for (const FCase& Case : Cases)
	{
		FTestSnapshot Changed = Base;
		// Checked before the change as well, so that the inequality afterwards can only come from
		// Case.Change.
		EXPECT_TRUE(Changed == Base) << Case.Field;
		Case.Change(Changed);
		EXPECT_FALSE(Changed == Base) << Case.Field;
	}
}

TEST(Record, DumpNamesEveryFieldInOrder)
{
	const FTestStack Stack{TEXT("Sword"), 3, 2};
	EXPECT_EQ(Stack.ToDebugString(), TEXT("{ItemId=Sword, Count=3, Quality=2}"));
	EXPECT_EQ(LexToString(Stack), Stack.ToDebugString());

	FTestSnapshot Snapshot;
	Snapshot.Title = TEXT("say \"hi\"");
	Snapshot.Stacks = {Stack};
	// Strings and text are quoted with inner quotes escaped, while names and enumerators appear
	// bare. An unset optional prints as unset and a null object as None.
	EXPECT_EQ(Snapshot.ToDebugString(),
	          TEXT("{Version=0, Copper=0, bCopperKnown=false, Condition=0, Seconds=0, Mood=Calm, Title=\"say "
	               "\\\"hi\\\"\", "
	               "Where=X=0 Y=0 Z=0, Facing=P=0 Y=0 R=0, EncounterId=00000000000000000000000000000000, "
	               "When=0001-01-01T00:00:00.000Z, Stacks=[{ItemId=Sword, Count=3, Quality=2}], Stats={}, "
	               "Held=unset, "
	               "Owner=None, Label=\"\"}"));

	std::vector<FString> Names;
	// The visitor is generic because it is called with a different value type for each field.
	UE::Records::VisitFields(Stack, [&Names](const FString& Name, const auto&) { Names.push_back(Name); });
	EXPECT_EQ(Names, (std::vector<FString>{TEXT("ItemId"), TEXT("Count"), TEXT("Quality")}));
}

TEST(Record, EveryTruncatedInputFailsWithoutReadingPastTheEnd)
{
	const TArray<uint8> Bytes = Write(MakeFullSnapshot());
	// Stops one short of the full length, which is the only one that must succeed.
	for (int32 Length = 0; Length < Bytes.Num(); ++Length)
	{
		// A copy of exactly Length bytes, so that the sanitizer sees any read beyond it.
		TArray<uint8> Cut;
		for (int32 Index = 0; Index < Length; ++Index)
		{
			Cut.Add(Bytes[Index]);
		}
		// Begins full, so the comparison with defaults below proves that the failed read reset the
		// record.
		FTestSnapshot Read = MakeFullSnapshot();
		FMemoryReader Reader(Cut);
		EXPECT_FALSE(Read.Serialize(Reader)) << Length;
		EXPECT_TRUE(Reader.IsError());
		// A failed read leaves the record at its defaults, never half-filled.
		EXPECT_EQ(Read, FTestSnapshot()) << Length;
	}
}

TEST(Record, MalformedInputIsRefused)
{
	struct FCase
	{
		const char* What;
		TArray<uint8> Bytes;
		// Passed to the reader for each case, so one case can fail on the limit alone.
		int32 MaxStringLength;
	};
	// Encodes through the writer itself, so the hand-built input has the byte order the reader
	// expects.
	auto Int32 = [](int32 Value)
	{
		TArray<uint8> Bytes;
		FMemoryWriter Writer(Bytes);
		Writer << Value;
		return Bytes;
	};
	auto Join = [](std::initializer_list<TArray<uint8>> Parts)
	{
		TArray<uint8> Bytes;
		for (const TArray<uint8>& Part : Parts)
		{
			Bytes.Append(Part);
		}
		return Bytes;
	};
	// A serialized name is a character count followed by two bytes per character, so this is the
	// name A in six bytes.
	const TArray<uint8> Name = Join({Int32(1), {'A', 0}});
	// Each input has a single defect. The 1000-character name would need 2000 bytes but only 7
	// follow. The four-character name is complete and fails only because its limit is 3. The last
	// input is a valid name with Count and Quality missing.
	const FCase Cases[] = {
	    {"negative name length", Join({Int32(-1), Int32(0), {0}}), 1 << 16},
	    {"name longer than the input", Join({Int32(1000), {'A', 0}, Int32(0), {0}}), 1 << 16},
	    {"name above the archive's limit", Join({Int32(4), {'A', 0, 'B', 0, 'C', 0, 'D', 0}, Int32(0), {0}}),
	     3},
	    {"nothing after the name", Name, 1 << 16},
	};
	for (const FCase& Case : Cases)
	{
		// Filled with non-default values, so the check below shows that refusal clears them.
		FTestStack Read{TEXT("Kept?"), 5, 5};
		FMemoryReader Reader(Case.Bytes);
		Reader.SetMaxStringLength(Case.MaxStringLength);
		EXPECT_FALSE(Read.Serialize(Reader)) << Case.What;
		EXPECT_EQ(Read, FTestStack()) << Case.What;
	}

	// An enumeration value that names no enumerator, and a bool that is neither 0 nor 1.
	TArray<uint8> Good = Write(MakeFullSnapshot());
	// Version, Copper, bCopperKnown, Condition and Seconds take 4 + 8 + 1 + 4 + 8 = 25 bytes, so
	// Mood is at offset 25.
	const int32 MoodOffset = 4 + 8 + 1 + 4 + 8;
	// Guards the offset: if the layout changes, the test stops here instead of corrupting some
	// other field.
	ASSERT_EQ(Good[MoodOffset], static_cast<uint8>(ETestMood::Eager));
	// The value 2 lies between Calm (0) and Eager (4) and names neither. Offset 12 is
	// bCopperKnown, right after the 4 bytes of Version and 8 of Copper.
	for (const auto& [Offset, Value] :
	     {std::pair<int32, uint8>{MoodOffset, 2}, std::pair<int32, uint8>{12, 2}})
	{
		TArray<uint8> Bad = Good;
		Bad[Offset] = Value;
		FTestSnapshot Read;
		FMemoryReader Reader(Bad);
		EXPECT_FALSE(Read.Serialize(Reader)) << Offset;
	}

	// An array count larger than the bytes that follow could ever hold.
	TArray<uint8> Huge = Join({Int32(1 << 20)});
	// Claims 1048576 elements with no bytes after the count; the read must fail and leave the
	// array empty.
	TArray<FTestStack> Stacks;
	FMemoryReader Reader(Huge);
	UE::Records::TValueTraits<TArray<FTestStack>>::Serialize(Reader, Stacks);
	EXPECT_TRUE(Reader.IsError());
	EXPECT_TRUE(Stacks.IsEmpty());
}

namespace
{
// An archive that maps objects to small numbers, as the network layer maps them to its ids.
class FIdArchive : public FMemoryWriter
{
public:
	using FMemoryWriter::FMemoryWriter;
	using FArchive::operator<<;
	TArray<UObject*> Seen;
	// Overriding one operator<< hides the inherited overloads, so the using-declaration above is
	// needed for the int32 write in the body.
	FArchive& operator<<(UObject*& Value) override
	{
		// AddUnique returns the index of an object already seen, so a repeated object keeps its
		// number. Adding 1 reserves 0 for null: the first object is 1, the second 2.
		int32 Id = Value != nullptr ? Seen.AddUnique(Value) + 1 : 0;
		*this << Id;
		return *this;
	}
};
} // namespace

TEST(Record, ObjectReferencesGoThroughTheArchivesHook)
{
	UTestThing* Owner = NewObject<UTestThing>();
	FTestSnapshot Snapshot;
	Snapshot.Owner = Owner;
	TArray<uint8> Bytes;
	FIdArchive Writer(Bytes);
	ASSERT_TRUE(Snapshot.Serialize(Writer));
	EXPECT_EQ(Writer.Seen, TArray<UObject*>({Owner}));
	// The base archive reads references as null.
	FTestSnapshot Read;
	const TArray<uint8> Plain = Write(FTestSnapshot());
	FMemoryReader Reader(Plain);
	EXPECT_TRUE(Read.Serialize(Reader));
	EXPECT_EQ(Read.Owner, nullptr);
	Owner->ConditionalBeginDestroy();
}

TEST(Record, StructTextRoundTripsAndRefusesWhatItCannotRead)
{
	// The last string holds a quote and a comma, both of which mean something in struct text, so
	// they must survive quoting and escaping.
	const FTestKeyOverride Override{TEXT("JumpAction"), TEXT("Space Bar"), TEXT("say \"x, y\""), {4, 5}};
	FString Text;
	UE::Records::TValueTraits<FTestKeyOverride>::ExportText(Text, Override);
	EXPECT_EQ(
	    Text,
	    TEXT(
	        "(ActionName=JumpAction,DefaultKey=\"Space Bar\",OverrideKey=\"say \\\"x, y\\\"\",Chord=(4,5))"));
	FTestKeyOverride Read;
	ASSERT_TRUE(UE::Records::TValueTraits<FTestKeyOverride>::ImportText(Text, Read));
	EXPECT_EQ(Read, Override);

	// A value that begins or ends with any blank the reader trims is quoted, so
	// that it reads back whole.
	for (const TCHAR* Blank : {TEXT("\n"), TEXT("\r"), TEXT("\v"), TEXT("\f"), TEXT("\x3000")})
	{
		// One field begins with the blank and the other ends with it, so trimming at either side
		// would be noticed.
		const FTestKeyOverride Edged{
		    TEXT("Jump"), FString(Blank) + TEXT("Key"), FString(TEXT("x")) + Blank, {}};
		FString EdgedText;
		UE::Records::TValueTraits<FTestKeyOverride>::ExportText(EdgedText, Edged);
		FTestKeyOverride EdgedRead;
		ASSERT_TRUE(UE::Records::TValueTraits<FTestKeyOverride>::ImportText(EdgedText, EdgedRead));
		EXPECT_EQ(EdgedRead, Edged) << EdgedText.ToUtf8();
	}

	// Fields left out keep their defaults, in any order and letter case.
	ASSERT_TRUE(UE::Records::TValueTraits<FTestKeyOverride>::ImportText(
	    TEXT(" ( chord=(), actionname = Crouch ) "), Read));
	// Read still held the values of Override before this import, so the empty strings prove that
	// omitted fields are reset, not left over.
	EXPECT_EQ(Read, (FTestKeyOverride{TEXT("Crouch"), FString(), FString(), {}}));

	// In order: no outer parentheses, no closing one, an unknown field, an element that is not a
	// number, an unclosed quote, a field without a value, and unbalanced inner parentheses.
	const TCHAR* const Bad[] = {
	    TEXT("ActionName=Jump"), TEXT("(ActionName=Jump"),    TEXT("(NoSuchField=1)"),
	    TEXT("(Chord=(1,two))"), TEXT("(ActionName=\"Jump)"), TEXT("(ActionName)"),
	    TEXT("(Chord=(1,(2))"),
	};
	for (const TCHAR* Each : Bad)
	{
		// A failed text import leaves its target unchanged, unlike a failed binary read, which
		// resets the record to defaults.
		FTestKeyOverride Kept = Override;
		EXPECT_FALSE(UE::Records::TValueTraits<FTestKeyOverride>::ImportText(Each, Kept))
		    << FString(Each).ToUtf8();
		EXPECT_EQ(Kept, Override);
	}
}
