/*
 * Compares the JSON writer's text with exact strings and feeds much of it back through the reader.
 * Object cases go through WriteCondensed and ReadObject, while the number and nesting cases drive
 * a FCondensedJsonStringWriter directly, because they need a value without a name or the answer of
 * Close. Since the comparison is byte for byte, member order, spacing and the spelling of numbers
 * are all fixed by these strings. The tests share no state and can run in any order.
 */
#include "JsonTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST(JsonWriter, WritesCondensedInInsertionOrder)
{
	const TSharedRef<FJsonObject> Object = MakeShared<FJsonObject>();
	Object->SetStringField(TEXT("character_id"), TEXT("c-1"));
	Object->SetStringField(TEXT("loot_table_id"), TEXT("wolf"));
	Object->SetNumberField(TEXT("roll_no"), 3);
	// A null member must be written out as null, not left out of the object.
	Object->SetField(TEXT("region_id"), MakeShared<FJsonValueNull>());
	const TSharedRef<FJsonObject> Position = MakeShared<FJsonObject>();
	Position->SetNumberField(TEXT("x"), 12.5);
	Position->SetNumberField(TEXT("y"), -567.5);
	// A whole double loses its fraction in the text: 300.0 becomes 300.
	Position->SetNumberField(TEXT("z"), 300.0);
	Object->SetObjectField(TEXT("position"), Position);
	Object->SetArrayField(TEXT("participants"), {});
	Object->SetBoolField(TEXT("levelled"), false);
	EXPECT_EQ(WriteCondensed(Object),
	          R"({"character_id":"c-1","loot_table_id":"wolf","roll_no":3,"region_id":null,)"
	          R"("position":{"x":12.5,"y":-567.5,"z":300},"participants":[],"levelled":false})");
}

TEST(JsonWriter, KeepsMemberOrderThroughReadAndWrite)
{
	// The names are in no sorted order (zeta before alpha, and b before a inside the array), so a
	// container that sorts or hashes its members would fail here. The text has no spaces and its
	// numbers are already in the writer's own spelling, which is why it can come back unchanged.
	const std::string Document =
	    R"({"zeta":1,"alpha":{"m":[true,null,"s",{"b":2,"a":1}],"c":-0.5},"Mid":"x","beta":[]})";
	const TSharedPtr<FJsonObject> Object = ReadObject(Document);
	ASSERT_TRUE(Object.IsValid());
	EXPECT_EQ(WriteCondensed(Object.ToSharedRef()), Document);
	// Changing two members keeps every member in its place.
	Object->SetStringField(TEXT("mid"), TEXT("y"));
	Object->RemoveField(TEXT("beta"));
	// The member was read as "Mid" and set as "mid". Names match without regard to case, so this
	// replaces the value and keeps both the first spelling and the third place.
	EXPECT_EQ(WriteCondensed(Object.ToSharedRef()),
	          R"({"zeta":1,"alpha":{"m":[true,null,"s",{"b":2,"a":1}],"c":-0.5},"Mid":"y"})");
}

TEST(JsonWriter, NumbersAreWholeOrShortestRoundTrip)
{
	struct FCase
	{
		double Value;
		const char* Text;
	};
	// The sum 0.1 + 0.2 needs all 17 digits, because 0.3 reads back as a different double.
	// Negative zero loses its sign, and NAN and INFINITY become null since JSON has no number for
	// them.
	const std::vector<FCase> Cases = {
	    {7.0, "7"},         {300.0, "300"},  {-2.0, "-2"},       {12.5, "12.5"},
	    {-567.5, "-567.5"}, {0.8, "0.8"},    {0.7, "0.7"},       {0.1 + 0.2, "0.30000000000000004"},
	    {-0.0, "0"},        {1e21, "1e+21"}, {5e-324, "5e-324"}, {NAN, "null"},
	    {INFINITY, "null"},
	};
	for (const FCase& Case : Cases)
	{
		FString Out;
		const TSharedRef<FCondensedJsonStringWriter> Writer = FCondensedJsonStringWriterFactory::Create(&Out);
		// The array gives the bare number a container, so the same text can be read back into Back
		// below.
		Writer->WriteArrayStart();
		Writer->WriteValue(Case.Value);
		Writer->WriteArrayEnd();
		ASSERT_TRUE(Writer->Close());
		EXPECT_EQ(Out.ToUtf8(), std::string("[") + Case.Text + "]") << Case.Text;
		// The null cases hold no number to read back, so they stop at the text comparison.
		if (std::isfinite(Case.Value))
		{
			// What is written reads back as the same double.
			TArray<TSharedPtr<FJsonValue>> Back;
			ASSERT_TRUE(FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Out), Back));
			// Negative zero passes although it was written as 0, because -0.0 == 0.0.
			EXPECT_EQ(Back[0]->AsNumber(), Case.Value) << Case.Text;
		}
	}
}

TEST(JsonWriter, RoundTripsDoublesExactly)
{
	// The list includes the largest finite magnitude and the smallest normal double.
	// 9007199254740993 is 2^53 + 1, which no double holds: the literal is already 9007199254740992
	// when the writer gets it.
	const std::vector<double> Values = {0.1,
	                                    1.0 / 3.0,
	                                    2.0 / 3.0,
	                                    1e-7,
	                                    123456.789,
	                                    -1.7976931348623157e308,
	                                    2.2250738585072014e-308,
	                                    9007199254740993.0,
	                                    4.35,
	                                    1234.5678};
	for (const double Value : Values)
	{
		const TSharedRef<FJsonObject> Object = MakeShared<FJsonObject>();
		Object->SetNumberField(TEXT("v"), Value);
		const TSharedPtr<FJsonObject> Back = ReadObject(WriteCondensed(Object));
		ASSERT_TRUE(Back.IsValid());
		// Exact equality is intended; a tolerance would hide a lost last digit.
		EXPECT_EQ(Back->GetNumberField(TEXT("v")), Value);
	}
}

TEST(JsonWriter, EscapesStringsIntoValidJson)
{
	std::u16string Awkward = u"quote\" back\\ slash/ \b\f\n\r\t bell\x07 nul";
	// The NUL is appended separately because a literal is read up to its first NUL, which would
	// cut the string there.
	Awkward.push_back(0);
	Awkward += u" lone\xD800 high, lone\xDC00 low, pair\xD83D\xDE00 é";
	const TSharedRef<FJsonObject> Object = MakeShared<FJsonObject>();
	Object->SetStringField(FString(u"key\"\n"), FString(std::u16string_view(Awkward)));
	const std::string Written = WriteCondensed(Object);
	EXPECT_EQ(Written.find('\n'), std::string::npos);
	EXPECT_NE(Written.find(R"(quote\" back\\ slash/ \b\f\n\r\t bell\u0007 nul\u0000)"), std::string::npos)
	    << Written;

	const TSharedPtr<FJsonObject> Back = ReadObject(Written);
	ASSERT_TRUE(Back.IsValid()) << "written text must be valid JSON: " << Written;
	// A lone surrogate has no UTF-8 form, so each comes back as U+FFFD, one unit for one unit. The
	// proper pair D83D DE00 must survive untouched.
	std::u16string Expected = Awkward;
	Expected[Expected.find(u'\xD800')] = 0xFFFD;
	Expected[Expected.find(u'\xDC00')] = 0xFFFD;
	EXPECT_EQ(Back->GetStringField(FString(u"key\"\n")).GetStd(), Expected);
}

TEST(JsonWriter, WritesRawJsonAndRefusesMisnesting)
{
	// Declared outside the block because the writer holds its address and must not outlive it.
	FString Out;
	{
		const TSharedRef<FCondensedJsonStringWriter> Writer = FCondensedJsonStringWriterFactory::Create(&Out);
		Writer->WriteObjectStart();
		Writer->WriteValue(TEXT("name"), TEXT("Ari"));
		Writer->WriteRawJSONValue(TEXT("look"), TEXT("{\"hair\":3}"));
		// This is above 2^53; passed through a double it would come out as 123456789012345680.
		Writer->WriteValue(TEXT("id"), int64(123456789012345678));
		Writer->WriteNull(TEXT("ability_id"));
		Writer->WriteValue(TEXT("tags"), TArray<FString>{TEXT("a"), TEXT("b")});
		Writer->WriteArrayStart(TEXT("rows"));
		Writer->WriteObjectStart();
		Writer->WriteValue(TEXT("n"), 1);
		Writer->WriteObjectEnd();
		Writer->WriteArrayEnd();
		Writer->WriteObjectEnd();
		EXPECT_TRUE(Writer->Close());
	}
	EXPECT_EQ(Out.ToUtf8(), R"({"name":"Ari","look":{"hair":3},"id":123456789012345678,"ability_id":null,)"
	                        R"("tags":["a","b"],"rows":[{"n":1}]})");

	struct FMisuse
	{
		const char* What;
		void (*Write)(FCondensedJsonStringWriter&);
	};
	// In the first two cases the starts and ends balance, so the writer has to remember the
	// misplaced value until Close. The last case shows that an empty text is refused too.
	const std::vector<FMisuse> Misuses = {
	    {"value without a name in an object",
	     [](FCondensedJsonStringWriter& W)
	     {
		     W.WriteObjectStart();
		     W.WriteValue(1);
		     W.WriteObjectEnd();
	     }},
	    {"named value in an array",
	     [](FCondensedJsonStringWriter& W)
	     {
		     W.WriteArrayStart();
		     W.WriteValue(TEXT("n"), 1);
		     W.WriteArrayEnd();
	     }},
	    {"unclosed object", [](FCondensedJsonStringWriter& W) { W.WriteObjectStart(); }},
	    {"wrong end",
	     [](FCondensedJsonStringWriter& W)
	     {
		     W.WriteObjectStart();
		     W.WriteArrayEnd();
	     }},
	    {"two top-level values",
	     [](FCondensedJsonStringWriter& W)
	     {
		     W.WriteValue(1);
		     W.WriteValue(2);
	     }},
	    {"nothing", [](FCondensedJsonStringWriter&) {}},
	};
	for (const FMisuse& Misuse : Misuses)
	{
		FString Text;
		const TSharedRef<FCondensedJsonStringWriter> Writer =
		    FCondensedJsonStringWriterFactory::Create(&Text);
		Misuse.Write(*Writer);
		EXPECT_FALSE(Writer->Close()) << Misuse.What;
	}
}

TEST(JsonWriter, PrettyPrintsForPeople)
{
	const TSharedPtr<FJsonObject> Object = ReadObject(R"({"a":1,"b":[true,{}],"c":{"d":"e"}})");
	ASSERT_TRUE(Object.IsValid());
	FString Out;
	ASSERT_TRUE(
	    FJsonSerializer::Serialize(Object.ToSharedRef(), FPrettyJsonStringWriterFactory::Create(&Out)));
	// Tabs indent, one space follows each colon, an empty object stays on one line and no newline
	// ends the text.
	EXPECT_EQ(Out.ToUtf8(),
	          "{\n\t\"a\": 1,\n\t\"b\": [\n\t\ttrue,\n\t\t{}\n\t],\n\t\"c\": {\n\t\t\"d\": \"e\"\n\t}\n}");
	EXPECT_TRUE(ReadObject(Out.ToUtf8()).IsValid());
}
