// The JSON field reads every answer reader of the zone's clients shares.

#include "VandrelZoneJson.h"
#include "VandrelZoneTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// Runs literal JSON through VandrelNet's parse and read functions and pins what comes back for a
// right type, a wrong type, null and a missing key. ParseJsonObject turns a body into the object
// that the field readers take by reference, so a failed parse has to be caught before the
// dereference. Fallbacks and preset outputs such as -7 and "kept" are values the parsed rows do
// not hold, which tells a refused read from a real one. The tests share no state.
TEST(VandrelZoneJson, OnlyAWholeObjectIsABody)
{
	for (const char* Body : {"{}", R"({"a":1})", "  {\"a\":[1,2]}\n"})
	{
		EXPECT_TRUE(VandrelNet::ParseJsonObject(Utf(Body)).IsValid()) << Body;
	}
	// Two kinds of refusal: valid JSON whose root is not an object (null, an array, a number, a
	// string), and text that is not one whole document. A good object followed by more text
	// belongs to the second kind, so parsing may not stop at the closing brace.
	for (const char* Body : {"", "null", "[1]", "5", "\"text\"", "<html>", "{\"a\":1} trailing", "{\"a\":"})
	{
		EXPECT_FALSE(VandrelNet::ParseJsonObject(Utf(Body)).IsValid()) << Body;
	}
}

TEST(VandrelZoneJson, NumbersAreTruncatedTowardZeroAndOnlyRealNumbersCount)
{
	const TSharedPtr<FJsonObject> Row = VandrelNet::ParseJsonObject(TEXT(
	    R"({"up":2.9,"down":-2.9,"big":3000000000,"small":-3000000000,"text":"5","flag":true,"nil":null,)"
	    R"("exact":9007199254740993,"huge":1e30,"tiny":-1e30,"whole":19.0})"));
	// A fatal assertion, because every read below dereferences Row.
	ASSERT_TRUE(Row.IsValid());
	const struct
	{
		const TCHAR* Key;
		// Expected from ReadIntField. A number outside int32 is clamped to the nearer limit, so
		// 3000000000 reads as 2147483647, while a value that is no number gives the fallback -7.
		int32 Int;
		bool bInt64;
		// What Out holds after the call. "exact" is 2^53 + 1, which a double cannot represent, so
		// this row fails if the value passes through a double on its way to int64.
		int64 Int64;
	} Cases[] = {
	    {TEXT("up"), 2, true, 2},
	    {TEXT("down"), -2, true, -2},
	    {TEXT("big"), std::numeric_limits<int32>::max(), true, 3000000000LL},
	    {TEXT("small"), std::numeric_limits<int32>::lowest(), true, -3000000000LL},
	    {TEXT("text"), -7, false, 0},
	    {TEXT("flag"), -7, false, 0},
	    {TEXT("nil"), -7, false, 0},
	    {TEXT("missing"), -7, false, 0},
	    {TEXT("exact"), std::numeric_limits<int32>::max(), true, 9007199254740993LL},
	    {TEXT("huge"), std::numeric_limits<int32>::max(), true, std::numeric_limits<int64>::max()},
	    {TEXT("tiny"), std::numeric_limits<int32>::lowest(), true, std::numeric_limits<int64>::lowest()},
	    {TEXT("whole"), 19, true, 19},
	};
	for (const auto& Case : Cases)
	{
		const std::string Key = FString(Case.Key).ToUtf8();
		EXPECT_EQ(VandrelNet::ReadIntField(*Row, Case.Key, -7), Case.Int) << Key;
		// Reset for each case, so a refused read is seen to leave 0 and not the number of the case
		// before.
		int64 Out = 0;
		EXPECT_EQ(VandrelNet::ReadInt64Field(*Row, Case.Key, Out), Case.bInt64) << Key;
		EXPECT_EQ(Out, Case.Int64) << Key;
	}
}

TEST(VandrelZoneJson, TextTakesNumbersAndBooleansAndFlagsTakeOnlyBooleans)
{
	const TSharedPtr<FJsonObject> Row = VandrelNet::ParseJsonObject(
	    TEXT(R"({"s":"word","n":12,"f":-567.5,"b":false,"nil":null,"arr":[1],"obj":{"k":1},"yes":"true"})"));
	ASSERT_TRUE(Row.IsValid());
	EXPECT_EQ(VandrelNet::ReadStringField(*Row, TEXT("s")), TEXT("word"));
	EXPECT_EQ(VandrelNet::ReadStringField(*Row, TEXT("n")), TEXT("12"));
	EXPECT_EQ(VandrelNet::ReadStringField(*Row, TEXT("f")), TEXT("-567.5"));
	EXPECT_EQ(VandrelNet::ReadStringField(*Row, TEXT("b")), TEXT("false"));
	// Null, containers and a missing key look alike to a text read: empty text, and the None name.
	for (const TCHAR* Key : {TEXT("nil"), TEXT("arr"), TEXT("obj"), TEXT("missing")})
	{
		EXPECT_TRUE(VandrelNet::ReadStringField(*Row, Key).IsEmpty()) << FString(Key).ToUtf8();
		EXPECT_TRUE(VandrelNet::ReadNameField(*Row, Key).IsNone()) << FString(Key).ToUtf8();
	}
	// The fallback is the opposite of the stored value, so false can only come from the field.
	// "yes" below is read with both fallbacks and returns each in turn, which shows that its text
	// "true" is not converted.
	EXPECT_FALSE(VandrelNet::ReadBoolField(*Row, TEXT("b"), true));
	EXPECT_TRUE(VandrelNet::ReadBoolField(*Row, TEXT("yes"), true)) << "a string is not a boolean";
	EXPECT_FALSE(VandrelNet::ReadBoolField(*Row, TEXT("yes"), false));
	EXPECT_TRUE(VandrelNet::ReadBoolField(*Row, TEXT("nil"), true));
	EXPECT_FALSE(VandrelNet::ReadBoolField(*Row, TEXT("n"), false));

	EXPECT_TRUE(VandrelNet::ReadObjectField(*Row, TEXT("obj")).IsValid());
	EXPECT_FALSE(VandrelNet::ReadObjectField(*Row, TEXT("arr")).IsValid());
	EXPECT_FALSE(VandrelNet::ReadObjectField(*Row, TEXT("nil")).IsValid());
	// Fatal, because the pointer is dereferenced below. A field of another kind gives a null
	// pointer, not an empty array.
	ASSERT_NE(VandrelNet::ReadArrayField(*Row, TEXT("arr")), nullptr);
	EXPECT_EQ(VandrelNet::ReadArrayField(*Row, TEXT("obj")), nullptr);

	const TArray<TSharedPtr<FJsonValue>>& Elements = *VandrelNet::ReadArrayField(*Row, TEXT("arr"));
	EXPECT_FALSE(VandrelNet::IsObjectElement(Elements[0]));
	// An element that is not an object, here the number 1, becomes an empty object and not null,
	// so a caller can read fields from it and get their fallbacks. A null element is treated the
	// same way below.
	const TSharedPtr<FJsonObject> Empty = VandrelNet::ElementAsObject(Elements[0]);
	ASSERT_TRUE(Empty.IsValid());
	EXPECT_EQ(Empty->Values.Num(), 0);
	EXPECT_TRUE(VandrelNet::ElementAsObject(nullptr).IsValid());
}

TEST(VandrelZoneJson, StringOnlyTextsAndRoundedCountsAreTheNamedExceptions)
{
	const TSharedPtr<FJsonObject> Row = VandrelNet::ParseJsonObject(TEXT(
	    R"({"s":"word","n":12,"b":true,"e":"","half":2.5,"neg":-2.5,"low":2.4,"big":3000000000,"text":"5"})"));
	ASSERT_TRUE(Row.IsValid());
	FString Text = TEXT("kept");
	EXPECT_TRUE(VandrelNet::ReadTextField(*Row, TEXT("s"), Text, EVandrelJsonText::StringOnly));
	EXPECT_EQ(Text, TEXT("word"));
	for (const TCHAR* Key : {TEXT("n"), TEXT("b"), TEXT("missing")})
	{
		Text = TEXT("kept");
		EXPECT_FALSE(VandrelNet::ReadTextField(*Row, Key, Text, EVandrelJsonText::StringOnly))
		    << FString(Key).ToUtf8();
		EXPECT_EQ(Text, TEXT("kept")) << "a refused read leaves its output alone";
	}
	EXPECT_TRUE(VandrelNet::ReadTextField(*Row, TEXT("n"), Text));
	EXPECT_EQ(Text, TEXT("12"));
	EXPECT_TRUE(VandrelNet::ReadNameField(*Row, TEXT("b"), EVandrelJsonText::StringOnly).IsNone());
	// The empty string separates the two readers: ReadNonEmptyTextField refuses it, ReadTextField
	// accepts it as text.
	EXPECT_FALSE(VandrelNet::ReadNonEmptyTextField(*Row, TEXT("e"), Text));
	EXPECT_TRUE(VandrelNet::ReadTextField(*Row, TEXT("e"), Text));

	FString Sentence;
	// The owner is compared without regard to case: "MINE" in the body matches the expected
	// "mine".
	EXPECT_TRUE(VandrelNet::ParseOwnedDocument(TEXT(R"({"owner":"MINE"})"), TEXT("owner"), TEXT("mine"),
	                                           TEXT("bag"), Sentence)
	                .IsValid());
	EXPECT_TRUE(VandrelNet::ParseOwnedDocument(TEXT(R"({"owner":12})"), TEXT("owner"), TEXT("12"),
	                                           TEXT("bag"), Sentence)
	                .IsValid());
	// The same body passes just above, where the number 12 is read as the text "12". With
	// StringOnly the number is no owner, so the document is refused and Sentence says why.
	EXPECT_FALSE(VandrelNet::ParseOwnedDocument(TEXT(R"({"owner":12})"), TEXT("owner"), TEXT("12"),
	                                            TEXT("equipment"), Sentence, EVandrelJsonText::StringOnly)
	                 .IsValid());
	EXPECT_EQ(Sentence, TEXT("the equipment names character '12' and the owner is 12"));
	EXPECT_FALSE(VandrelNet::ParseOwnedDocument(TEXT("[]"), TEXT("owner"), TEXT("12"), TEXT("bag"), Sentence)
	                 .IsValid());
	EXPECT_EQ(Sentence, TEXT("the body is not JSON"));

	const struct
	{
		const TCHAR* Key;
		// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. Out of range the two readers
		// differ: 3000000000 gives the fallback -1 here, where ReadIntField clamps to the int32
		// maximum.
		int32 Rounded;
		int32 Truncated;
	} Counts[] = {
	    {TEXT("half"), 3, 2},   {TEXT("neg"), -3, -2},
	    {TEXT("low"), 2, 2},    {TEXT("big"), -1, std::numeric_limits<int32>::max()},
	    {TEXT("text"), -1, -1}, {TEXT("missing"), -1, -1},
	};
	for (const auto& Case : Counts)
	{
		const std::string Key = FString(Case.Key).ToUtf8();
		EXPECT_EQ(VandrelNet::ReadRoundedIntField(*Row, Case.Key, -1), Case.Rounded) << Key;
		EXPECT_EQ(VandrelNet::ReadIntField(*Row, Case.Key, -1), Case.Truncated) << Key;
	}
}

TEST(VandrelZoneJson, ARefusalIsADetailObjectWithANonEmptyReason)
{
	const struct
	{
		const char* Body;
		const TCHAR* AnyText; // the word read with numbers as text; empty: no refusal
		// The same expectation when numbers are refused as text. It differs from AnyText for the
		// reason 7, which is the word "7" in one mode and no refusal in the other.
		const TCHAR* StringOnly;
	} Cases[] = {
	    {R"({"detail":{"reason":"bag_full","free":0}})", TEXT("bag_full"), TEXT("bag_full")},
	    {R"({"detail":{"reason":7}})", TEXT("7"), TEXT("")},
	    {R"({"detail":{"reason":""}})", TEXT(""), TEXT("")},
	    {R"({"detail":{}})", TEXT(""), TEXT("")},
	    {R"({"detail":"Not Found"})", TEXT(""), TEXT("")},
	    {R"({"detail":[{"reason":"x"}]})", TEXT(""), TEXT("")},
	    {R"({"reason":"bag_full"})", TEXT(""), TEXT("")},
	};
	for (const auto& Case : Cases)
	{
		const TSharedPtr<FJsonObject> Body = VandrelNet::ParseJsonObject(Utf(Case.Body));
		ASSERT_TRUE(Body.IsValid()) << Case.Body;
		for (const EVandrelJsonText Takes :
		     {EVandrelJsonText::StringNumberOrBoolean, EVandrelJsonText::StringOnly})
		{
			const FString Expected =
			    Takes == EVandrelJsonText::StringOnly ? FString(Case.StringOnly) : FString(Case.AnyText);
			// Preset so that a body without a refusal is seen to leave the word untouched. Detail
			// must likewise stay null in that case.
			FString Word = TEXT("kept");
			TSharedPtr<FJsonObject> Detail;
			EXPECT_EQ(VandrelNet::ReadRefusal(Body.Get(), Word, Detail, Takes), !Expected.IsEmpty())
			    << Case.Body;
			EXPECT_EQ(Word, Expected.IsEmpty() ? FString(TEXT("kept")) : Expected) << Case.Body;
			EXPECT_EQ(Detail.IsValid(), !Expected.IsEmpty()) << Case.Body;
		}
	}
	FString Word;
	TSharedPtr<FJsonObject> Detail;
	EXPECT_FALSE(VandrelNet::ReadRefusal(nullptr, Word, Detail)) << "no body is no refusal";

	// The None name becomes empty text, not the word "None".
	EXPECT_EQ(VandrelNet::NameText(FName()), FString());
	EXPECT_EQ(VandrelNet::NameText(FName(TEXT("mat_reed_fibre"))), FString(TEXT("mat_reed_fibre")));
	const TSharedPtr<FJsonObject> Rows = VandrelNet::ParseJsonObject(TEXT(R"({"rows":[{"n":4},5,null]})"));
	// The function runs once for each element, including those that are not objects: 5 and null
	// arrive as empty rows, so "n" falls back to -1 and the result keeps the array's length and
	// order.
	const TArray<int32> Numbers = VandrelNet::ReadObjectRows<int32>(
	    *Rows, TEXT("rows"),
	    [](const FJsonObject& Row) { return VandrelNet::ReadIntField(Row, TEXT("n"), -1); });
	EXPECT_EQ(Numbers, (TArray<int32>{4, -1, -1}));
	EXPECT_TRUE(VandrelNet::ReadObjectRows<int32>(*Rows, TEXT("none"), [](const FJsonObject&) { return 0; })
	                .IsEmpty());
}
} // namespace
