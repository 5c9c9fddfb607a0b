/*
 * Checks what a parsed JSON value becomes when it is read as another type. A test parses a small
 * document with ReadObject and asks the resulting object for members by name. The TryGet* reads
 * answer through a return value and an out parameter, while the Get* reads return a default and
 * log when they cannot convert. The two families also treat stored numbers differently:
 * TryGetNumberField rounds to an integer and refuses what is out of range, where GetIntegerField
 * truncates and clamps. The tests share no state and can run in any order.
 */
#include "JsonTestHelpers.h"
#include "Misc/OutputDeviceCapture.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

// The engine's conversion rules, one row per stored value.
TEST(JsonConversion, TypedReadsFollowTheEngineRules)
{
	// One stored value and what five typed reads make of it. An empty optional means the read must
	// return false, which is not the same as succeeding with zero: false read as a number is 0.0,
	// null is no number.
	struct FCase
	{
		const char* Json; // the value of member "v"
		std::optional<double> Number;
		std::optional<int64> Integer;
		std::optional<int32> Int32;
		std::optional<std::string> Text;
		// Numbers are true unless zero, so 0.0000001 is true even though its text is "0". Besides
		// the true/yes/on and false/no/off words, a text counts by its leading number: "5 apples"
		// is true, "far" is false.
		std::optional<bool> Bool;
	};
	// 1e300 with six digits after the point and the zeros dropped.
	const std::string Huge =
	    "10000000000000000525047602552044202487044685811081591549158541155118024579889081"
	    "95786371375080447864043704443832883878176942523235360430575644792184786706982848"
	    "38720092657580373783023379478809005936895323497079994508111903896764088007465274"
	    "2780142494579258788820056842838115669472196386865459400540160";
	// Stored numbers round half away from zero. The int32 range is checked before rounding, so
	// 2147483647.4 is refused although it would round to INT32_MAX. Texts follow a different rule
	// per width: "-2.5" rounds to -3 as int64 but is cut to -2 as int32. The int32 read also takes
	// leading digits ("1e5" gives 1), answers 0 when there are none and stops at INT32_MAX.
	const std::vector<FCase> Cases = {
	    {"123456789012", 123456789012.0, 123456789012LL, std::nullopt, "123456789012", true},
	    {"-567.5", -567.5, -568, -568, "-567.5", true},
	    {"2.5", 2.5, 3, 3, "2.5", true},
	    {"-2.5", -2.5, -3, -3, "-2.5", true},
	    {"0.7", 0.7, 1, 1, "0.7", true},
	    {"0", 0.0, 0, 0, "0", false},
	    {"1.0", 1.0, 1, 1, "1", true},
	    {"0.0000001", 0.0000001, 0, 0, "0", true},
	    {"1e300", 1e300, std::nullopt, std::nullopt, Huge, true},
	    {"2147483647", 2147483647.0, 2147483647LL, 2147483647, "2147483647", true},
	    {"2147483647.4", 2147483647.4, 2147483647LL, std::nullopt, "2147483647.4", true},
	    {"-2147483648", -2147483648.0, -2147483648LL, INT32_MIN, "-2147483648", true},
	    {"-2147483648.4", -2147483648.4, -2147483648LL, std::nullopt, "-2147483648.4", true},
	    {"true", 1.0, 1, 1, "true", true},
	    {"false", 0.0, 0, 0, "false", false},
	    {R"("5")", 5.0, 5, 5, "5", true},
	    {R"("-2.5")", -2.5, -3, -2, "-2.5", true},
	    {R"("1300")", 1300.0, 1300, 1300, "1300", true},
	    {R"("12.7")", 12.7, 13, 12, "12.7", true},
	    {R"("9007199254740993")", 9007199254740992.0, 9007199254740993LL, INT32_MAX, "9007199254740993",
	     true},
	    {R"("5 apples")", std::nullopt, std::nullopt, 5, "5 apples", true},
	    {R"("1e5")", std::nullopt, std::nullopt, 1, "1e5", true},
	    {R"(" 5")", std::nullopt, std::nullopt, 5, " 5", true},
	    {R"("-")", 0.0, std::nullopt, 0, "-", false},
	    {R"("far")", std::nullopt, std::nullopt, 0, "far", false},
	    {R"("")", std::nullopt, std::nullopt, 0, "", false},
	    {R"("TRUE")", std::nullopt, std::nullopt, 0, "TRUE", true},
	    {R"("yes")", std::nullopt, std::nullopt, 0, "yes", true},
	    {R"("On")", std::nullopt, std::nullopt, 0, "On", true},
	    {R"("false")", std::nullopt, std::nullopt, 0, "false", false},
	    {R"("no")", std::nullopt, std::nullopt, 0, "no", false},
	    {R"("OFF")", std::nullopt, std::nullopt, 0, "OFF", false},
	    {"null", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
	    {"[1]", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
	    {R"({"a":1})", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
	};
	for (const FCase& Case : Cases)
	{
		// The row's text goes in as it is, so a string row must carry its own quotes: "5" with
		// quotes gives {"v":"5"}, without them it would be a number.
		const std::string Document = std::string(R"({"v":)") + Case.Json + "}";
		const TSharedPtr<FJsonObject> Object = ReadObject(Document);
		ASSERT_TRUE(Object.IsValid()) << Document;

		double Number = -1;
		EXPECT_EQ(Object->TryGetNumberField(TEXT("v"), Number), Case.Number.has_value()) << Case.Json;
		if (Case.Number)
		{
			EXPECT_EQ(Number, *Case.Number) << Case.Json;
		}
		int64 Integer = -1;
		EXPECT_EQ(Object->TryGetNumberField(TEXT("v"), Integer), Case.Integer.has_value()) << Case.Json;
		if (Case.Integer)
		{
			EXPECT_EQ(Integer, *Case.Integer) << Case.Json;
		}
		int32 Int32 = -1;
		EXPECT_EQ(Object->TryGetNumberField(TEXT("v"), Int32), Case.Int32.has_value()) << Case.Json;
		// Compared on failure as well, unlike the other types: value_or(-1) demands that a refused
		// read leaves the caller's -1 in place.
		EXPECT_EQ(Int32, Case.Int32.value_or(-1)) << Case.Json;
		FString Text;
		EXPECT_EQ(Object->TryGetStringField(TEXT("v"), Text), Case.Text.has_value()) << Case.Json;
		if (Case.Text)
		{
			EXPECT_EQ(Text.ToUtf8(), *Case.Text) << Case.Json;
		}
		bool bValue = false;
		EXPECT_EQ(Object->TryGetBoolField(TEXT("v"), bValue), Case.Bool.has_value()) << Case.Json;
		if (Case.Bool)
		{
			EXPECT_EQ(bValue, *Case.Bool) << Case.Json;
		}
	}
}

TEST(JsonConversion, IntegerReadsCheckTheTargetRange)
{
	// The values sit at or near the bounds: 4294967296 is one more than uint32 holds, 4294967295
	// is its maximum, and 1e19 lies above int64's maximum (about 9.22e18) but below uint64's
	// (about 1.84e19).
	const TSharedPtr<FJsonObject> Object =
	    ReadObject(R"({"big":4294967296,"neg":-1,"half":-2.5,"huge":1e19,"u":4294967295})");
	ASSERT_TRUE(Object.IsValid());
	int32 Int32 = 0;
	uint32 UInt32 = 0;
	uint64 UInt64 = 0;
	int64 Int64 = 0;
	EXPECT_FALSE(Object->TryGetNumberField(TEXT("big"), Int32));
	EXPECT_FALSE(Object->TryGetNumberField(TEXT("big"), UInt32));
	EXPECT_TRUE(Object->TryGetNumberField(TEXT("u"), UInt32));
	EXPECT_EQ(UInt32, 4294967295u);
	// Negative numbers are refused for unsigned targets; wrapping would turn -1 into 4294967295.
	EXPECT_FALSE(Object->TryGetNumberField(TEXT("neg"), UInt32));
	EXPECT_FALSE(Object->TryGetNumberField(TEXT("neg"), UInt64));
	ASSERT_TRUE(Object->TryGetNumberField(TEXT("half"), Int32));
	EXPECT_EQ(Int32, -3) << "half away from zero";
	EXPECT_FALSE(Object->TryGetNumberField(TEXT("huge"), Int64));
	EXPECT_TRUE(Object->TryGetNumberField(TEXT("huge"), UInt64));
	EXPECT_EQ(UInt64, 10000000000000000000ull);
}

TEST(JsonConversion, WrongKindReadsAnswerDefaults)
{
	const TSharedPtr<FJsonObject> Object = ReadObject(R"({"a":[1],"o":{},"s":"x"})");
	ASSERT_TRUE(Object.IsValid());
	EXPECT_EQ(Object->GetNumberField(TEXT("missing")), 0.0);
	EXPECT_TRUE(Object->GetStringField(TEXT("a")).IsEmpty());
	EXPECT_FALSE(Object->GetObjectField(TEXT("a")).IsValid());
	EXPECT_TRUE(Object->GetArrayField(TEXT("o")).IsEmpty());
	// A kind mismatch yields a valid value of type Null, not an empty pointer, which is why Type
	// can be read straight away.
	EXPECT_EQ(Object->GetField<EJson::Number>(TEXT("s"))->Type, EJson::Null);
	EXPECT_EQ(Object->GetField<EJson::String>(TEXT("s"))->Type, EJson::String);
	TArray<FString> Strings;
	// Passes when the read refuses the array and also when it converts [1] to exactly one string.
	EXPECT_FALSE(Object->TryGetStringArrayField(TEXT("a"), Strings) && Strings.Num() != 1);
	const TSharedPtr<FJsonObject> Mixed = ReadObject(R"({"loc":["body",3,{"x":1}]})");
	// A single element that cannot become a string, here the object, fails the whole read, and the
	// list must end up empty, without "body" or "3" left in it.
	EXPECT_FALSE(Mixed->TryGetStringArrayField(TEXT("loc"), Strings));
	EXPECT_TRUE(Strings.IsEmpty());
}

// What the Get*Field reads log when they cannot read, and what the TryGet*
// reads never do.
TEST(JsonConversion, GetReadsLogTheirOwnLinesUnderLogJson)
{
	const TSharedPtr<FJsonObject> Object =
	    ReadObject(R"({"n":null,"a":[1],"o":{},"s":"x","num":7.9,"neg":-7.9,"big":1e20,"txt":"12.7"})");
	ASSERT_TRUE(Object.IsValid());
	// Needs a name of its own because the table below stores the raw pointer *Missing, which must
	// stay valid until the rows are compared.
	const FString Missing = TEXT("LogJson: Warning: Field gone was not found.");
	const struct
	{
		const TCHAR* Field;
		// In the order logged. An absent field gives two lines, the failed lookup and then the use
		// of Null. Null is a warning, an array or object an error.
		std::vector<const TCHAR*> Lines;
	} Cases[] = {
	    {TEXT("gone"), {*Missing, TEXT("LogJson: Warning: Json Value of type 'Null' used as a 'String'.")}},
	    {TEXT("n"), {TEXT("LogJson: Warning: Json Value of type 'Null' used as a 'String'.")}},
	    {TEXT("a"), {TEXT("LogJson: Error: Json Value of type 'Array' used as a 'String'.")}},
	    {TEXT("o"), {TEXT("LogJson: Error: Json Value of type 'Object' used as a 'String'.")}},
	    {TEXT("s"), {}},
	    {TEXT("num"), {}},
	};
	for (const auto& Case : Cases)
	{
		FOutputDeviceCapture Capture;
		const FString Text = Object->GetStringField(Case.Field);
		std::vector<FString> Expected(Case.Lines.begin(), Case.Lines.end());
		const TArray<FString> Lines = Capture.GetLines();
		// Must stop the test on a mismatch, since the loop below indexes Lines by the size of
		// Expected.
		ASSERT_EQ(static_cast<size_t>(Lines.Num()), Expected.size()) << FString(Case.Field).ToUtf8();
		for (size_t Index = 0; Index < Expected.size(); ++Index)
		{
			EXPECT_EQ(Lines[static_cast<int32>(Index)], Expected[Index]);
		}
	}

	// Spans the rest of the test. The conversions that succeed, the clamped 1e20 included, must
	// leave it empty, so that the later comparison sees just the lines of the two failing reads.
	FOutputDeviceCapture Capture;
	EXPECT_EQ(Object->GetStringField(TEXT("num")), TEXT("7.9"));
	EXPECT_EQ(Object->GetNumberField(TEXT("txt")), 12.7);
	// GetIntegerField truncates toward zero and stops at the ends of the range.
	EXPECT_EQ(Object->GetIntegerField(TEXT("num")), 7);
	EXPECT_EQ(Object->GetIntegerField(TEXT("neg")), -7);
	EXPECT_EQ(Object->GetIntegerField(TEXT("txt")), 12);
	EXPECT_EQ(Object->GetIntegerField(TEXT("big")), INT32_MAX);
	EXPECT_EQ(Capture.Num(), 0);
	EXPECT_EQ(Object->GetNumberField(TEXT("s")), 0.0);
	EXPECT_EQ(Object->GetIntegerField(TEXT("gone")), 0);
	EXPECT_EQ(Capture.GetLines(),
	          (TArray<FString>{TEXT("LogJson: Error: Json Value of type 'String' used as a 'Number'."),
	                           TEXT("LogJson: Warning: Field gone was not found."),
	                           TEXT("LogJson: Warning: Json Value of type 'Null' used as a 'Number'.")}));

	// The TryGet* reads are silent whatever they find.
	Capture.Clear();
	FString Text;
	double Number = 0;
	int32 Whole = 0;
	bool bFlag = false;
	const TArray<TSharedPtr<FJsonValue>>* Array = nullptr;
	const TSharedPtr<FJsonObject>* Inner = nullptr;
	// Absent, null, array, object and a non-numeric text: each of the six reads meets at least one
	// field it cannot serve. Results are ignored, as only the log matters here.
	for (const TCHAR* Field : {TEXT("gone"), TEXT("n"), TEXT("a"), TEXT("o"), TEXT("s")})
	{
		Object->TryGetStringField(Field, Text);
		Object->TryGetNumberField(Field, Number);
		Object->TryGetNumberField(Field, Whole);
		Object->TryGetBoolField(Field, bFlag);
		Object->TryGetArrayField(Field, Array);
		Object->TryGetObjectField(Field, Inner);
	}
	EXPECT_EQ(Capture.Num(), 0);
}
