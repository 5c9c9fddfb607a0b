// Key names, display names and kinds, as the engine writes them.

#include "InputCoreTypes.h"

#include <gtest/gtest.h>

// Each row pins a key's identifier and both display names, so renaming a key or changing a label
// fails here.
TEST(KeyNames, NamesAndDisplayNamesAreTheEngines)
{
	struct FCase
	{
		FKey Key;
		const TCHAR* Name;
		const TCHAR* Long;
		const TCHAR* Short;
	};
	// Digits and punctuation display their character rather than their identifier (One shows 1),
	// and a key with no abbreviation, such as LeftShift, repeats its long name as the short one.
	const FCase Cases[] = {
	    {EKeys::Escape, TEXT("Escape"), TEXT("Escape"), TEXT("Esc")},
	    {EKeys::SpaceBar, TEXT("SpaceBar"), TEXT("Space Bar"), TEXT("Space")},
	    {EKeys::LeftMouseButton, TEXT("LeftMouseButton"), TEXT("Left Mouse Button"), TEXT("LMB")},
	    {EKeys::RightMouseButton, TEXT("RightMouseButton"), TEXT("Right Mouse Button"), TEXT("RMB")},
	    {EKeys::Enter, TEXT("Enter"), TEXT("Enter"), TEXT("Enter")},
	    {EKeys::F8, TEXT("F8"), TEXT("F8"), TEXT("F8")},
	    {EKeys::J, TEXT("J"), TEXT("J"), TEXT("J")},
	    {EKeys::One, TEXT("One"), TEXT("1"), TEXT("1")},
	    {EKeys::Zero, TEXT("Zero"), TEXT("0"), TEXT("0")},
	    {EKeys::Hyphen, TEXT("Hyphen"), TEXT("-"), TEXT("-")},
	    {EKeys::Equals, TEXT("Equals"), TEXT("="), TEXT("=")},
	    {EKeys::LeftShift, TEXT("LeftShift"), TEXT("Left Shift"), TEXT("Left Shift")},
	    {EKeys::Mouse2D, TEXT("Mouse2D"), TEXT("Mouse XY 2D-Axis"), TEXT("Mouse XY 2D-Axis")},
	    {EKeys::MouseY, TEXT("MouseY"), TEXT("Mouse Y"), TEXT("Mouse Y")},
	};
	for (const FCase& Case : Cases)
	{
		// The pointer difference is the row's index, so a failure for Hyphen is traced as 9. It
		// needs Case to be a reference into Cases; a copy would have an unrelated address.
		SCOPED_TRACE(&Case - Cases);
		EXPECT_TRUE(Case.Key.IsValid());
		EXPECT_EQ(Case.Key.ToString(), FString(Case.Name));
		EXPECT_EQ(Case.Key.GetFName(), FName(Case.Name));
		EXPECT_EQ(Case.Key.GetDisplayName().ToString(), FString(Case.Long));
		EXPECT_EQ(Case.Key.GetDisplayName(false).ToString(), FString(Case.Short));
	}
}

TEST(KeyNames, InvalidAndUnknownKeys)
{
	EXPECT_FALSE(EKeys::Invalid.IsValid());
	EXPECT_FALSE(FKey().IsValid());
	EXPECT_EQ(FKey(), EKeys::Invalid);
	EXPECT_EQ(EKeys::Invalid.ToString(), FString(TEXT("None")));
	// A name that matches no key still makes an FKey that keeps its text: it is invalid, yet
	// displays as that name.
	const FKey Unknown(TEXT("NotAKey"));
	EXPECT_FALSE(Unknown.IsValid());
	EXPECT_EQ(Unknown.GetDisplayName(false).ToString(), FString(TEXT("NotAKey")));
	// Names ignore case, as the engine's do.
	EXPECT_EQ(FKey(TEXT("spacebar")), EKeys::SpaceBar);
}

TEST(KeyNames, KindsDecideWhatCanCarryAValue)
{
	EXPECT_TRUE(EKeys::MouseY.IsAxis1D());
	EXPECT_TRUE(EKeys::Mouse2D.IsAxis2D());
	EXPECT_FALSE(EKeys::Mouse2D.IsAxis1D());
	EXPECT_TRUE(EKeys::RightMouseButton.IsMouseButton());
	EXPECT_TRUE(EKeys::RightMouseButton.IsDigital());
	EXPECT_FALSE(EKeys::SpaceBar.IsAnalog());
	// An invalid key has no kind, so digital can't be computed merely as "not an axis".
	EXPECT_FALSE(EKeys::Invalid.IsDigital());
}
