// Enumerations with their names.

#include "ObjectTestClasses.h"

#include <gtest/gtest.h>

namespace
{
struct FTestHolder
{
	// Feet has no value of its own and follows Hands, so it is 3. The negative Head shows that
	// values need not start at zero.
	VANDREL_NESTED_ENUM(EPart, int32, Head = -1, Hands = 2, Feet);
};

enum class ETestDeclaredElsewhere : uint8
{
	// Without initialisers Loading is 0 and Unavailable is one more than Ready, which makes 4.
	Loading,
	Ready = 3,
	Unavailable,
};
VANDREL_ENUM_NAMES(ETestDeclaredElsewhere, Loading, Ready, Unavailable);
} // namespace

TEST(Enum, NamesAndValuesFromOneDeclaration)
{
	const UEnum* Mood = StaticEnum<ETestMood>();
	EXPECT_EQ(Mood->GetName(), TEXT("ETestMood"));
	// Three named moods plus the hidden _MAX entry.
	EXPECT_EQ(Mood->NumEnums(), 4);
	struct FCase
	{
		int64 Value;
		const TCHAR* Short;
		const TCHAR* Full;
	};
	const FCase Cases[] = {
	    {0, TEXT("Calm"), TEXT("ETestMood::Calm")},
	    {4, TEXT("Eager"), TEXT("ETestMood::Eager")},
	    {5, TEXT("Sullen"), TEXT("ETestMood::Sullen")},
	    // Not enumerators: the hidden _MAX and a gap.
	    {6, TEXT(""), TEXT("None")},
	    {1, TEXT(""), TEXT("None")},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(Mood->GetNameStringByValue(Case.Value), Case.Short) << Case.Value;
		EXPECT_EQ(Mood->GetNameByValue(Case.Value).ToString(), Case.Full) << Case.Value;
		// An empty short name in the table marks a value that is no enumerator, so one column
		// serves both checks.
		EXPECT_EQ(Mood->IsValidEnumValue(Case.Value), FString(Case.Short).Len() > 0) << Case.Value;
	}
	// The hidden entry can be reached by index, although looking up its value 6 gives an empty
	// name.
	EXPECT_EQ(Mood->GetNameStringByIndex(3), TEXT("ETestMood_MAX"));
	EXPECT_EQ(Mood->GetMaxEnumValue(), 6);
	EXPECT_EQ(UEnum::GetValueAsString(ETestMood::Sullen), TEXT("ETestMood::Sullen"));
	EXPECT_EQ(LexToString(ETestMood::Eager), TEXT("Eager"));
	// A value without a name is written as its number.
	EXPECT_EQ(LexToString(static_cast<ETestMood>(9)), TEXT("9"));
}

TEST(Enum, NamesParseIgnoringCaseInShortOrFullForm)
{
	const UEnum* Mood = StaticEnum<ETestMood>();
	EXPECT_EQ(Mood->GetValueByNameString(TEXT("sullen")), 5);
	EXPECT_EQ(Mood->GetValueByNameString(TEXT("ETestMood::Eager")), 4);
	EXPECT_EQ(Mood->GetValueByNameString(TEXT("Grumpy")), INDEX_NONE);
	EXPECT_EQ(Mood->GetValueByName(FName(TEXT("Calm"))), 0);

	ETestMood Parsed = ETestMood::Calm;
	EXPECT_TRUE(LexTryParseString(Parsed, TEXT("EAGER")));
	EXPECT_EQ(Parsed, ETestMood::Eager);
	EXPECT_FALSE(LexTryParseString(Parsed, TEXT("ETestMood_MAX")));
	EXPECT_FALSE(LexTryParseString(Parsed, TEXT("Grumpy")));
	// Failed parses leave the earlier result alone.
	EXPECT_EQ(Parsed, ETestMood::Eager);
}

TEST(Enum, NestedAndSeparatelyDeclaredEnumerations)
{
	const UEnum* Part = StaticEnum<FTestHolder::EPart>();
	EXPECT_EQ(Part->GetNameStringByValue(-1), TEXT("Head"));
	EXPECT_EQ(Part->GetNameStringByValue(3), TEXT("Feet"));
	// One above the highest value, Feet = 3.
	EXPECT_EQ(Part->GetMaxEnumValue(), 4);

	const UEnum* State = StaticEnum<ETestDeclaredElsewhere>();
	EXPECT_EQ(State->NumEnums(), 4);
	EXPECT_EQ(State->GetNameStringByValue(4), TEXT("Unavailable"));
	// The index counts positions: Ready is second, so it is at 1 although its value is 3.
	EXPECT_EQ(State->GetIndexByValue(3), 1);
}
