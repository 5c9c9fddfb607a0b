/*
 * Builds readable text from ids whose words are joined by underscores. WithArticle keeps the id's
 * own case and picks the article by first letter alone, while TitleFromId recases each word:
 * iron_ore gives "an iron ore" and "Iron Ore". Case changes touch only the letters A to Z.
 */
#include "VandrelIdText.h"

namespace VandrelText
{
namespace
{
TCHAR LowerAscii(TCHAR Character)
{
	return Character >= 'A' && Character <= 'Z' ? static_cast<TCHAR>(Character - 'A' + 'a') : Character;
}

TCHAR UpperAscii(TCHAR Character)
{
	return Character >= 'a' && Character <= 'z' ? static_cast<TCHAR>(Character - 'a' + 'A') : Character;
}
} // namespace

FString WithArticle(FName Id)
{
	FString Spaced = Id.ToString();
	Spaced.ReplaceInline(TEXT("_"), TEXT(" "), ESearchCase::CaseSensitive);
	const TCHAR First = Spaced.IsEmpty() ? TCHAR(0) : LowerAscii(Spaced[0]);
	const bool bVowel = First == 'a' || First == 'e' || First == 'i' || First == 'o' || First == 'u';
	return (bVowel ? TEXT("an ") : TEXT("a ")) + Spaced;
}

FString TitleFromId(FName Id)
{
	TArray<FString> Parts;
	// Empty parts are culled, so doubled or leading underscores add no extra spaces.
	Id.ToString().ParseIntoArray(Parts, TEXT("_"), true);
	FString Title;
	for (const FString& Part : Parts)
	{
		if (!Title.IsEmpty())
		{
			Title += TEXT(" ");
		}
		for (int32 Index = 0; Index < Part.Len(); ++Index)
		{
			Title.AppendChar(Index == 0 ? UpperAscii(Part[Index]) : LowerAscii(Part[Index]));
		}
	}
	return Title;
}
} // namespace VandrelText
