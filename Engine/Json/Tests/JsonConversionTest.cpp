#include "JsonTestHelpers.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

// The engine's conversion rules, one row per stored value.
TEST(JsonConversion, TypedReadsFollowTheEngineRules)
{
	struct FCase
	{
		const char* Json; // the value of member "v"
		std::optional<double> Number;
		std::optional<int64> Integer;
		std::optional<std::string> Text;
		std::optional<bool> Bool;
	};
	const std::vector<FCase> Cases = {
	    {"123456789012", 123456789012.0, 123456789012LL, "123456789012", true},
	    {"-567.5", -567.5, -568, "-567.5", true},
	    {"2.5", 2.5, 3, "2.5", true},
	    {"0.7", 0.7, 1, "0.7", true},
	    {"0", 0.0, 0, "0", false},
	    {"1.0", 1.0, 1, "1", true},
	    {"1e300", 1e300, std::nullopt, "1e+300", true},
	    {"true", 1.0, 1, "true", true},
	    {"false", 0.0, 0, "false", false},
	    {R"("5")", 5.0, 5, "5", std::nullopt},
	    {R"("-2.5")", -2.5, -3, "-2.5", std::nullopt},
	    {R"("1300")", 1300.0, 1300, "1300", std::nullopt},
	    {R"("9007199254740993")", 9007199254740992.0, 9007199254740993LL, "9007199254740993", std::nullopt},
	    {R"("5 apples")", std::nullopt, std::nullopt, "5 apples", std::nullopt},
	    {R"("1e5")", std::nullopt, std::nullopt, "1e5", std::nullopt},
	    {R"(" 5")", std::nullopt, std::nullopt, " 5", std::nullopt},
	    {R"("")", std::nullopt, std::nullopt, "", std::nullopt},
	    {R"("TRUE")", std::nullopt, std::nullopt, "TRUE", true},
	    {R"("false")", std::nullopt, std::nullopt, "false", false},
	    {"null", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
	    {"[1]", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
	    {R"({"a":1})", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
	};
	for (const FCase& Case : Cases)
	{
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
	EXPECT_EQ(Object->GetField<EJson::Number>(TEXT("s"))->Type, EJson::Null);
	EXPECT_EQ(Object->GetField<EJson::String>(TEXT("s"))->Type, EJson::String);
	TArray<FString> Strings;
	EXPECT_FALSE(Object->TryGetStringArrayField(TEXT("a"), Strings) && Strings.Num() != 1);
	const TSharedPtr<FJsonObject> Mixed = ReadObject(R"({"loc":["body",3,{"x":1}]})");
	EXPECT_FALSE(Mixed->TryGetStringArrayField(TEXT("loc"), Strings));
	EXPECT_TRUE(Strings.IsEmpty());
}
