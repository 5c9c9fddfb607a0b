/*
 * Makes display text by plain character arithmetic, without asking the locale.
 */
#include "VandrelUIText.h"

namespace VandrelUIText
{
FText SlugToWords(FName Id)
{
	if (Id.IsNone())
	{
		return FText::GetEmpty();
	}
	FString Words = Id.ToString().Replace(TEXT("_"), TEXT(" "));
	if (!Words.IsEmpty() && Words[0] >= TEXT('a') && Words[0] <= TEXT('z'))
	{
		Words[0] = static_cast<TCHAR>(Words[0] - TEXT('a') + TEXT('A'));
	}
	return FText::FromString(Words);
}

FString GroupThousands(int64 Value)
{
	// The magnitude in unsigned arithmetic, so the most negative value has one.
	uint64 Magnitude = Value < 0 ? 0ull - static_cast<uint64>(Value) : static_cast<uint64>(Value);
	// The longest result is 19 digits, 6 commas and a sign, 26 characters.
	TCHAR Buffer[32];
	int32 At = 32;
	int32 Count = 0;
	// Filled from the right: 1500 writes 0, 0, 5, then a comma at Count 3, then 1. Testing at the
	// end lets zero still write its one digit.
	do
	{
		if (Count > 0 && Count % 3 == 0)
		{
			Buffer[--At] = TEXT(',');
		}
		Buffer[--At] = static_cast<TCHAR>(TEXT('0') + Magnitude % 10);
		Magnitude /= 10;
		++Count;
	} while (Magnitude != 0);
	if (Value < 0)
	{
		Buffer[--At] = TEXT('-');
	}
	FString Result;
	for (int32 Index = At; Index < 32; ++Index)
	{
		Result.AppendChar(Buffer[Index]);
	}
	return Result;
}
} // namespace VandrelUIText
