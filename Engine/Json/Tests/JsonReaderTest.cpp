/*
 * Checks the JSON reader from text to value tree and, by writing trees back, that order, spelling
 * and numbers survive. Most tests go through ReadObject; those that need another top-level kind,
 * UTF-16 input, limits or the reader's own message create a TJsonReader and pass it to
 * FJsonSerializer::Deserialize. WriteCondensed turns an object back into compact text, so that one
 * string comparison covers a whole tree. Limits are set on a reader before Deserialize runs, and
 * its error message is read afterwards.
 */
#include "JsonTestHelpers.h"

#include <gtest/gtest.h>

#include <vector>

TEST(JsonReader, ReadsEveryKindOfValue)
{
	const TSharedPtr<FJsonObject> Object = ReadObject(
	    R"({"s":"text","n":-567.5,"i":42,"t":true,"f":false,"z":null,"a":[1,"two",[3]],"o":{"k":"v"}})");
	ASSERT_TRUE(Object.IsValid());
	// Whole and fractional numbers share one kind, EJson::Number; "i" and "n" are both listed to
	// pin that down.
	const std::vector<std::pair<const TCHAR*, EJson>> Kinds = {
	    {TEXT("s"), EJson::String},  {TEXT("n"), EJson::Number},  {TEXT("i"), EJson::Number},
	    {TEXT("t"), EJson::Boolean}, {TEXT("f"), EJson::Boolean}, {TEXT("z"), EJson::Null},
	    {TEXT("a"), EJson::Array},   {TEXT("o"), EJson::Object},
	};
	for (const auto& [Name, Kind] : Kinds)
	{
		const TSharedPtr<FJsonValue> Field = Object->TryGetField(Name);
		// Ends the test here, because the next line dereferences Field.
		ASSERT_TRUE(Field.IsValid()) << FString(Name).ToUtf8();
		EXPECT_EQ(Field->Type, Kind) << FString(Name).ToUtf8();
	}
	EXPECT_EQ(Object->GetStringField(TEXT("s")).ToUtf8(), "text");
	EXPECT_EQ(Object->GetNumberField(TEXT("n")), -567.5);
	const TArray<TSharedPtr<FJsonValue>>* Array = nullptr;
	ASSERT_TRUE(Object->TryGetArrayField(TEXT("a"), Array));
	// The length is asserted, not just expected, since element 1 is indexed next.
	ASSERT_EQ(Array->Num(), 3);
	EXPECT_EQ((*Array)[1]->AsString().ToUtf8(), "two");
	const TSharedPtr<FJsonObject>* Inner = nullptr;
	ASSERT_TRUE(Object->TryGetObjectField(TEXT("o"), Inner));
	EXPECT_EQ((*Inner)->GetStringField(TEXT("k")).ToUtf8(), "v");
}

TEST(JsonReader, TellsAbsentFromNull)
{
	const TSharedPtr<FJsonObject> Object = ReadObject(R"({"forfeited_at":null})");
	ASSERT_TRUE(Object.IsValid());
	EXPECT_TRUE(Object->HasField(TEXT("forfeited_at")));
	// A null member is a valid pointer to a value of type Null, while an absent one is an empty
	// pointer. The typed reads further down return false for null too, so false from them does not
	// prove that a member is absent.
	ASSERT_TRUE(Object->TryGetField(TEXT("forfeited_at")).IsValid());
	EXPECT_TRUE(Object->TryGetField(TEXT("forfeited_at"))->IsNull());
	EXPECT_TRUE(Object->HasTypedField<EJson::Null>(TEXT("forfeited_at")));
	EXPECT_FALSE(Object->HasField(TEXT("missing")));
	EXPECT_FALSE(Object->TryGetField(TEXT("missing")).IsValid());
	FString Text;
	EXPECT_FALSE(Object->TryGetStringField(TEXT("forfeited_at"), Text));
	double Number = 0;
	EXPECT_FALSE(Object->TryGetNumberField(TEXT("forfeited_at"), Number));
}

TEST(JsonReader, FindsMembersIgnoringCaseAndKeepsTheLaterOfTwoInTheEarlierPlace)
{
	const TSharedPtr<FJsonObject> Object = ReadObject(R"({"Detail":{"Reason":"x"},"b":1,"c":3,"B":2})");
	ASSERT_TRUE(Object.IsValid());
	EXPECT_TRUE(Object->HasField(TEXT("detail")));
	EXPECT_EQ(Object->GetObjectField(TEXT("DETAIL"))->GetStringField(TEXT("reason")).ToUtf8(), "x");
	// A repeated name, in any case, takes the first one's place with the later
	// spelling and value.
	EXPECT_EQ(Object->Values.Num(), 3);
	EXPECT_EQ(WriteCondensed(Object.ToSharedRef()), R"({"Detail":{"Reason":"x"},"B":2,"c":3})");
	// A repeat in the very same spelling follows the same rule: one member remains, with the later
	// 0.7.
	const TSharedPtr<FJsonObject> Same = ReadObject(R"({"height":0.5,"height":0.7})");
	ASSERT_TRUE(Same.IsValid());
	EXPECT_EQ(WriteCondensed(Same.ToSharedRef()), R"({"height":0.7})");

	// The later value may be of another kind: the text replaces the object under "appearance" and
	// still stands before "next".
	const TSharedPtr<FJsonObject> Row = ReadObject(R"({"appearance":{"a":1},"next":2,"Appearance":"later"})");
	ASSERT_TRUE(Row.IsValid());
	EXPECT_EQ(WriteCondensed(Row.ToSharedRef()), R"({"Appearance":"later","next":2})");
}

TEST(JsonReader, KeepsOneMemberPerNameInObjectsOfEverySize)
{
	// Small and large objects are read by different paths; each must keep one
	// member per name (ASCII letters folded, nothing else), also when the
	// repeat comes after a nested container. Names that share their length,
	// first and last bytes stay apart, and a name is read the same when it
	// comes again.
	struct FCase
	{
		std::string Text;
		std::string Written;
		// Counts the outermost object's members alone. {"a":1,"o":{"k":1},"A":2} has 2: "A"
		// replaces "a", and "k" belongs to "o".
		int32 Members;
	};
	// Repeats are matched within one object, so an "a" nested in "o" does not disturb the outer
	// "a". Four spellings of "ab" collapse to the last, {"AB":4}, while á and Á stay two members
	// because neither is an ASCII letter. The last two rows repeat names once eight and ten
	// members are present: "M9" must land in ninth place, not at the end.
	const FCase Cases[] = {
	    {R"({"a":1,"o":{"k":1},"A":2})", R"({"A":2,"o":{"k":1}})", 2},
	    {R"({"a":1,"o":{"p":{"a":1},"q":[{"a":2}]},"A":3})", R"({"A":3,"o":{"p":{"a":1},"q":[{"a":2}]}})", 2},
	    {R"({"x":1,"o":{"x":2,"X":3},"y":4})", R"({"x":1,"o":{"X":3},"y":4})", 3},
	    {"{\"Dez\u00e1zar\":1,\"DEZ\u00e1ZAR\":2}", "{\"DEZ\u00e1ZAR\":2}", 1},
	    {"{\"\u00e1\":1,\"\u00c1\":2}", "{\"\u00e1\":1,\"\u00c1\":2}", 2},
	    {R"({"ab":1,"aB":2,"Ab":3,"AB":4})", R"({"AB":4})", 1},
	    {R"({"KEY":1,"other":0,"kEy":2})", R"({"kEy":2,"other":0})", 2},
	    {R"({"abcdefgh_A_stuvwxyz":1,"abcdefgh_B_stuvwxyz":2,"o":{"abcdefgh_A_stuvwxyz":3}})",
	     R"({"abcdefgh_A_stuvwxyz":1,"abcdefgh_B_stuvwxyz":2,"o":{"abcdefgh_A_stuvwxyz":3}})", 3},
	    {R"({"name_one_x":1,"name_one_y":2,"nameXonexx":3,"a":[{"name_one_x":4},{"name_one_y":5}]})",
	     R"({"name_one_x":1,"name_one_y":2,"nameXonexx":3,"a":[{"name_one_x":4},{"name_one_y":5}]})", 4},
	    {R"({"m1":1,"m2":2,"m3":3,"m4":4,"m5":5,"m6":6,"m7":7,"m8":8,"M1":9})",
	     R"({"M1":9,"m2":2,"m3":3,"m4":4,"m5":5,"m6":6,"m7":7,"m8":8})", 8},
	    {R"({"m1":1,"m2":2,"m3":3,"m4":4,"m5":5,"m6":6,"m7":7,"m8":8,"m9":9,"m10":10,"M9":{"v":0},"m2":[]})",
	     R"({"m1":1,"m2":[],"m3":3,"m4":4,"m5":5,"m6":6,"m7":7,"m8":8,"M9":{"v":0},"m10":10})", 10},
	};
	for (const FCase& Case : Cases)
	{
		const TSharedPtr<FJsonObject> Object = ReadObject(Case.Text);
		ASSERT_TRUE(Object.IsValid()) << Case.Text;
		EXPECT_EQ(Object->Values.Num(), Case.Members) << Case.Text;
		EXPECT_EQ(WriteCondensed(Object.ToSharedRef()), Case.Written) << Case.Text;
	}
}

TEST(JsonReader, KeepsInt64BeyondTwoToThe53Exactly)
{
	// 9007199254740993 is 2^53 + 1, the first positive integer a double cannot hold; read through
	// a double it would come back as 9007199254740992. The other two values are the ends of int64.
	const TSharedPtr<FJsonObject> Object =
	    ReadObject(R"({"roll":9007199254740993,"min":-9223372036854775808,"max":9223372036854775807})");
	ASSERT_TRUE(Object.IsValid());
	int64 Roll = 0;
	ASSERT_TRUE(Object->TryGetNumberField(TEXT("roll"), Roll));
	EXPECT_EQ(Roll, 9007199254740993LL);
	int64 Min = 0;
	int64 Max = 0;
	ASSERT_TRUE(Object->TryGetNumberField(TEXT("min"), Min));
	ASSERT_TRUE(Object->TryGetNumberField(TEXT("max"), Max));
	EXPECT_EQ(Min, INT64_MIN);
	EXPECT_EQ(Max, INT64_MAX);
	// Written back unchanged, not through a double.
	EXPECT_EQ(WriteCondensed(Object.ToSharedRef()),
	          R"({"roll":9007199254740993,"min":-9223372036854775808,"max":9223372036854775807})");
	// An integer that does not fit the narrower type is refused, not cut to its low 32 bits.
	int32 Narrow = 0;
	EXPECT_FALSE(Object->TryGetNumberField(TEXT("roll"), Narrow)) << "out of int32's range";
}

TEST(JsonReader, ReadsTopLevelShapesOnlyWhenAskedFor)
{
	// A text and which of the three Deserialize overloads accept it. The object and array
	// overloads take their own kind alone, the value overload also takes a bare null, string or
	// number.
	struct FCase
	{
		const char* Text;
		bool bObject;
		bool bArray;
		bool bValue;
	};
	const std::vector<FCase> Cases = {
	    {R"({"a":1})", true, false, true}, {R"([1,2])", false, true, true},
	    {"null", false, false, true},      {"\"text\"", false, false, true},
	    {"12", false, false, true},        {"  {\"a\":1}  \n", true, false, true},
	};
	for (const FCase& Case : Cases)
	{
		TSharedPtr<FJsonObject> Object;
		TArray<TSharedPtr<FJsonValue>> Array;
		TSharedPtr<FJsonValue> Value;
		// The type of the out parameter picks the overload and with it the accepted kind. Each
		// call gets a new reader over the same text, so no call depends on what an earlier one
		// consumed.
		EXPECT_EQ(FJsonSerializer::Deserialize(TJsonReaderFactory<>::CreateFromUtf8(Case.Text), Object),
		          Case.bObject)
		    << Case.Text;
		// A refused read must also leave the pointer empty, so a caller can test either the result
		// or the pointer.
		EXPECT_EQ(Object.IsValid(), Case.bObject) << Case.Text;
		EXPECT_EQ(FJsonSerializer::Deserialize(TJsonReaderFactory<>::CreateFromUtf8(Case.Text), Array),
		          Case.bArray)
		    << Case.Text;
		EXPECT_EQ(FJsonSerializer::Deserialize(TJsonReaderFactory<>::CreateFromUtf8(Case.Text), Value),
		          Case.bValue)
		    << Case.Text;
	}
}

TEST(JsonReader, RefusesBrokenInputWithAnError)
{
	// Several rows are near misses that lenient parsers accept, such as trailing commas, single
	// quotes, comments and NaN. 1e999 is well-formed but exceeds the range of a double. The last
	// row passes its length, 8, because a std::string built from the bare literal would end at the
	// NUL and hold the valid {"a":1}.
	const std::vector<std::string> Cases = {
	    "",
	    "   ",
	    "<html><body>502 Bad Gateway</body></html>",
	    "not json at all",
	    R"({"a":1)",
	    R"({"a":1,})",
	    R"([1,2,])",
	    R"({"a" 1})",
	    R"({'a':1})",
	    R"({"a":01})",
	    R"({"a":1} trailing)",
	    R"({"a":"unterminated)",
	    R"({"a":"bad \x escape"})",
	    "{\"a\":\"raw\x01control\"}",
	    "{\"a\":\"\xff\xfe not utf-8\"}",
	    R"({"a":NaN})",
	    R"({"a":1e999})",
	    R"(// comment
{"a":1})",
	    std::string("{\"a\":1}\0", 8),
	};
	for (const std::string& Text : Cases)
	{
		// Declared inside the loop so that a message left by an earlier row cannot satisfy the
		// check.
		FString Error;
		EXPECT_FALSE(ReadObject(Text, &Error).IsValid()) << Text;
		EXPECT_FALSE(Error.IsEmpty()) << Text;
	}
	FString Error;
	ReadObject(R"({"a":1,)", &Error);
	// The message has to give a byte position, and must not contain the text "json.exception".
	EXPECT_NE(Error.ToUtf8().find("invalid JSON at byte"), std::string::npos) << Error.ToUtf8();
	EXPECT_EQ(Error.ToUtf8().find("json.exception"), std::string::npos) << Error.ToUtf8();
}

TEST(JsonReader, RefusesDeepNestingAndOversizedDocuments)
{
	// Far beyond the limit of 256, deep enough that a parser recursing once per level could
	// exhaust the stack instead of reporting an error.
	const int32 Depth = 100000;
	const std::string Deep = std::string(Depth, '[') + std::string(Depth, ']');
	TSharedPtr<FJsonValue> Value;
	// Kept in a variable because the error message is asked of the reader after the call.
	const TSharedRef<TJsonReader<>> DeepReader = TJsonReaderFactory<>::CreateFromUtf8(Deep);
	EXPECT_FALSE(FJsonSerializer::Deserialize(DeepReader, Value));
	EXPECT_NE(DeepReader->GetErrorMessage().ToUtf8().find("nests deeper than 256"), std::string::npos);

	// Exactly at the limit is fine.
	const std::string AtLimit = std::string(256, '[') + std::string(256, ']');
	EXPECT_TRUE(FJsonSerializer::Deserialize(TJsonReaderFactory<>::CreateFromUtf8(AtLimit), Value));

	const TSharedRef<TJsonReader<>> Small = TJsonReaderFactory<>::CreateFromUtf8(R"({"a":"0123456789"})");
	// The depth limit stays at 256 and the size limit drops to 8. The 18-character text nests just
	// one level, so size alone can cause the refusal.
	Small->SetLimits({256, 8});
	TSharedPtr<FJsonObject> Object;
	EXPECT_FALSE(FJsonSerializer::Deserialize(Small, Object));
	EXPECT_NE(Small->GetErrorMessage().ToUtf8().find("more than the 8"), std::string::npos);
}

TEST(JsonReader, ReadsUtf16TextAndEscapes)
{
	const FString Text(TEXT("{\"name\":\"Dez\\u00e1zar \\ud83d\\ude00\",\"plain\":\"\u00e9\"}"));
	TSharedPtr<FJsonObject> Object;
	ASSERT_TRUE(FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Text), Object));
	const FString Name = Object->GetStringField(TEXT("name"));
	// Seven letters, a space and the surrogate pair: 7 + 1 + 2 = 10.
	EXPECT_EQ(Name.Len(), 10) << "an emoji is two UTF-16 units";
	EXPECT_EQ(Name[3], TCHAR(0xE1));
	EXPECT_EQ(Object->GetStringField(TEXT("plain"))[0], TCHAR(0xE9));
}

TEST(JsonReader, ReadsIntegersBeyondSixtyFourBitsAsDoubles)
{
	// JSON allows them, and the writer writes whole doubles that large as
	// integers: what it writes must read back.
	const TSharedPtr<FJsonObject> Object = ReadObject(
	    R"({"big":79777777778777784320,"small":-9223372036854775809,"max":18446744073709551615,"exact":9223372036854775807,"name":"12345678901234567890123"})");
	ASSERT_TRUE(Object.IsValid());
	EXPECT_EQ(Object->GetNumberField(TEXT("big")), 79777777778777784320.0);
	// One below INT64_MIN, so it is read as a double. The literal rounds the same way, to -2^63,
	// which makes exact comparison valid.
	EXPECT_EQ(Object->GetNumberField(TEXT("small")), -9223372036854775809.0);
	EXPECT_EQ(Object->GetNumberField(TEXT("max")), 18446744073709551615.0);
	int64 Exact = 0;
	ASSERT_TRUE(Object->TryGetNumberField(TEXT("exact"), Exact));
	EXPECT_EQ(Exact, INT64_MAX) << "an integer that fits stays exact";
	EXPECT_EQ(Object->GetStringField(TEXT("name")).ToUtf8(), "12345678901234567890123")
	    << "texts are untouched";
	// Compares the second writing with the first, not with the source text: digits may be lost on
	// the way into a double, but from then on the text must no longer change.
	const std::string Written = WriteCondensed(Object.ToSharedRef());
	const TSharedPtr<FJsonObject> Again = ReadObject(Written);
	ASSERT_TRUE(Again.IsValid()) << Written;
	EXPECT_EQ(WriteCondensed(Again.ToSharedRef()), Written);
	FString Error;
	// A 1 followed by 400 zeros is 1e400, above the largest double (about 1.8e308), so it is
	// refused instead of becoming infinity.
	EXPECT_FALSE(ReadObject(R"({"a":1)" + std::string(400, '0') + "}", &Error).IsValid())
	    << "beyond a double";
	EXPECT_FALSE(Error.IsEmpty());
}

TEST(JsonReader, SkipsAByteOrderMarkAtTheStart)
{
	const TSharedPtr<FJsonObject> Object = ReadObject("\xEF\xBB\xBF{\"a\":1}");
	ASSERT_TRUE(Object.IsValid());
	EXPECT_EQ(Object->GetIntegerField(TEXT("a")), 1);
	FString Error;
	EXPECT_FALSE(ReadObject("\xEF\xBB\xBF{\"a\":}", &Error).IsValid());
	// Counted from 0, the unexpected } is at 8: three bytes of the mark and five of {"a": come
	// before it. Without the mark in the count it would be 5.
	EXPECT_NE(Error.ToUtf8().find("at byte 8:"), std::string::npos)
	    << Error.ToUtf8() << " counts from the text's start";
	// After the closing brace the same three bytes are trailing content, which is an error.
	EXPECT_FALSE(ReadObject("{\"a\":1}\xEF\xBB\xBF").IsValid()) << "only at the start";
}

TEST(JsonReader, TextsStayReadableWhileTheirValueIsKept)
{
	// Texts keep their bytes in the document's memory until read: one kept
	// after the rest of its document is dropped still reads whole, long and
	// outside the basic plane, and a read replaces what the string held.
	std::string Long;
	for (int32 Index = 0; Index < 300; ++Index)
	{
		// á takes two UTF-8 bytes and one UTF-16 unit, the emoji four bytes and two units. 300
		// rounds give 1800 bytes and 900 units.
		Long += "\xC3\xA1\xF0\x9F\x98\x80";
	}
	TSharedPtr<FJsonObject> Object = ReadObject(R"({"long":")" + Long + R"(","short":"ab","none":""})");
	ASSERT_TRUE(Object.IsValid());
	const TSharedPtr<FJsonValue> Kept = Object->TryGetField(TEXT("long"));
	const TSharedPtr<FJsonValue> Short = Object->TryGetField(TEXT("short"));
	const TSharedPtr<FJsonValue> None = Object->TryGetField(TEXT("none"));
	// Drops the test's reference to the object before any of the three texts has been read; from
	// here the values alone must keep their bytes alive.
	Object.Reset();
	ASSERT_TRUE(Kept.IsValid() && Short.IsValid() && None.IsValid());
	EXPECT_EQ(Kept->Type, EJson::String);
	// Starts out longer than "ab" so that leftover characters would show. The empty text read
	// afterwards must likewise clear the "ab".
	FString Text(TEXT("a longer text than the one read next"));
	ASSERT_TRUE(Short->TryGetString(Text));
	EXPECT_EQ(Text.ToUtf8(), "ab");
	ASSERT_TRUE(None->TryGetString(Text));
	EXPECT_TRUE(Text.IsEmpty());
	const FString Read = Kept->AsString();
	EXPECT_EQ(Read.Len(), 900) << "each emoji is two UTF-16 units";
	EXPECT_EQ(Read.ToUtf8(), Long);
	EXPECT_EQ(Read[0], TCHAR(0xE1));
	// 0xD83D and 0xDE00 are the surrogate pair of U+1F600, the four-byte sequence appended in the
	// loop.
	EXPECT_EQ(Read[1], TCHAR(0xD83D));
	EXPECT_EQ(Read[2], TCHAR(0xDE00));
}
