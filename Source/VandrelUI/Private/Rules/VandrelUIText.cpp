/*
 * Makes display words from a slug id.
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
	// Only a to z is raised; a digit or an accented letter stays as written.
	if (!Words.IsEmpty() && Words[0] >= TEXT('a') && Words[0] <= TEXT('z'))
	{
		Words[0] = static_cast<TCHAR>(Words[0] - TEXT('a') + TEXT('A'));
	}
	return FText::FromString(Words);
}
} // namespace VandrelUIText
