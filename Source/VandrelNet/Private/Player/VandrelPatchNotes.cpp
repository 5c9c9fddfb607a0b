/*
 * Checks and orders release numbers and calendar dates held as text. Both release functions go
 * through ReadRelease, so what IsRelease accepts is exactly what CompareReleases can order.
 */
#include "VandrelPatchNotes.h"

namespace
{
bool IsDigit(TCHAR Char)
{
	return Char >= u'0' && Char <= u'9';
}

// The three numbers of a release, or false.
bool ReadRelease(const FString& Text, int64 (&Parts)[3])
{
	int32 Index = 0;
	for (int32 Part = 0; Part < 3; ++Part)
	{
		if (Part > 0)
		{
			if (Index >= Text.Len() || Text[Index] != u'.')
			{
				return false;
			}
			++Index;
		}
		const int32 Start = Index;
		int64 Number = 0;
		while (Index < Text.Len() && IsDigit(Text[Index]))
		{
			Number = Number * 10 + (Text[Index] - u'0');
			++Index;
		}
		const int32 Digits = Index - Start;
		if (Digits < 1 || Digits > 6)
		{
			return false;
		}
		Parts[Part] = Number;
	}
	return Index == Text.Len();
}
} // namespace

namespace VandrelPatchNotes
{
bool IsRelease(const FString& Text)
{
	int64 Parts[3];
	return ReadRelease(Text, Parts);
}

bool IsDate(const FString& Text)
{
	// The fixed length makes every index below valid.
	if (Text.Len() != 10)
	{
		return false;
	}
	for (int32 Index = 0; Index < 10; ++Index)
	{
		const bool bHyphen = Index == 4 || Index == 7;
		if (bHyphen ? Text[Index] != u'-' : !IsDigit(Text[Index]))
		{
			return false;
		}
	}
	auto Number = [&Text](int32 Start, int32 Count)
	{
		int32 Value = 0;
		for (int32 Index = Start; Index < Start + Count; ++Index)
		{
			Value = Value * 10 + (Text[Index] - u'0');
		}
		return Value;
	};
	const int32 Year = Number(0, 4);
	const int32 Month = Number(5, 2);
	const int32 Day = Number(8, 2);
	// The month must be in range before it indexes DaysInMonth.
	if (Year < 1 || Month < 1 || Month > 12 || Day < 1)
	{
		return false;
	}
	static constexpr int32 DaysInMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
	// 2000 is a leap year and 1900 is not, so "1900-02-29" is refused.
	const bool bLeap = (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0;
	const int32 Length = Month == 2 && bLeap ? 29 : DaysInMonth[Month - 1];
	return Day <= Length;
}

bool CompareReleases(const FString& A, const FString& B, int32& Order)
{
	Order = 0;
	int64 PartsA[3];
	int64 PartsB[3];
	if (!ReadRelease(A, PartsA) || !ReadRelease(B, PartsB))
	{
		return false;
	}
	// The first differing part decides: 1.10.0 comes after 1.9.0, though as text it would sort
	// before it.
	for (int32 Part = 0; Part < 3; ++Part)
	{
		if (PartsA[Part] != PartsB[Part])
		{
			Order = PartsA[Part] < PartsB[Part] ? -1 : 1;
			break;
		}
	}
	return true;
}
} // namespace VandrelPatchNotes
