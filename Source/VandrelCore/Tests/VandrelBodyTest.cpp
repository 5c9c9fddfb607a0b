// The worn body's short fingerprint.

#include "VandrelBody.h"

#include <gtest/gtest.h>

namespace
{
TEST(VandrelBody, FingerprintOf)
{
	EXPECT_TRUE(VandrelBody::FingerprintOf(FString()).IsEmpty());
	// The SHA-1 of "abc" begins a9993e364706816a.
	EXPECT_EQ(VandrelBody::FingerprintOf(TEXT("abc")), TEXT("a9993e364706816a"));
	// Hashed as UTF-8: "\u00e9" is the two bytes C3 A9, not one unit of UTF-16.
	EXPECT_EQ(VandrelBody::FingerprintOf(TEXT("\u00e9")), TEXT("bf15be717ac1b080"));

	const FString Body = TEXT("people=reedfolk\nbody=savfolk_rigged\nhair=braid_2");
	const FString Print = VandrelBody::FingerprintOf(Body);
	ASSERT_EQ(Print.Len(), 16);
	for (int32 Index = 0; Index < Print.Len(); ++Index)
	{
		const TCHAR Digit = Print[Index];
		EXPECT_TRUE((Digit >= '0' && Digit <= '9') || (Digit >= 'a' && Digit <= 'f'));
	}
	EXPECT_EQ(VandrelBody::FingerprintOf(Body), Print);
	EXPECT_NE(VandrelBody::FingerprintOf(TEXT("people=reedfolk\nbody=savfolk_rigged\nhair=braid_3")), Print);
}
} // namespace
