// Whole-number text forms: the whole text must be the number.

#include "Records/ValueTraits.h"

#include <gtest/gtest.h>

// Both parsers read the same texts, because what they accept differs: -1 and INT64_MIN fit only
// the signed one, and 18446744073709551615 only the unsigned.
TEST(ValueText, WholeNumbersReadOnlyWhenTheWholeTextIsTheNumber)
{
	using namespace UE::Records::Private;
	struct FCase
	{
		const TCHAR* Text;
		bool bSigned;
		bool bUnsigned;
		int64 Signed;
		uint64 Unsigned;
	};
	const FCase Cases[] = {
	    {TEXT("42"), true, true, 42, 42},
	    {TEXT("+7"), true, true, 7, 7},
	    {TEXT("-1"), true, false, -1, 0},
	    {TEXT("+-5"), false, false, 0, 0},
	    {TEXT("+"), false, false, 0, 0},
	    {TEXT("12abc"), false, false, 0, 0},
	    {TEXT("18446744073709551615"), false, true, 0, 18446744073709551615ull},
	    {TEXT("-9223372036854775808"), true, false, INT64_MIN, 0},
	};
	for (const FCase& Case : Cases)
	{
		// A failed check reports the index of its row, 0 for "42".
		SCOPED_TRACE(&Case - Cases);
		int64 Signed = 0;
		uint64 Unsigned = 0;
		const FString Text(Case.Text);
		EXPECT_EQ(ParseInteger(Text, Signed), Case.bSigned);
		EXPECT_EQ(ParseUnsigned(Text, Unsigned), Case.bUnsigned);
		// Values are compared only where the parse should succeed, so the zeros beside a refused
		// text are fillers and say nothing of what a failed parse leaves behind.
		if (Case.bSigned)
		{
			EXPECT_EQ(Signed, Case.Signed);
		}
		if (Case.bUnsigned)
		{
			EXPECT_EQ(Unsigned, Case.Unsigned);
		}
	}
}
