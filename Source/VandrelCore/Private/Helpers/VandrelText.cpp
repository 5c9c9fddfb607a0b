#include "VandrelText.h"

#include "Misc/Char.h"

namespace VandrelText
{
namespace
{
// The number of units of the character that starts at Index.
int32 CharacterUnits(const FString& Text, int32 Index)
{
	if (FChar::IsHighSurrogate(Text[Index]) && Index + 1 < Text.Len() &&
	    FChar::IsLowSurrogate(Text[Index + 1]))
	{
		return 2;
	}
	return 1;
}
} // namespace

int32 CountCharacters(const FString& Text)
{
	int32 Characters = 0;
	for (int32 Index = 0; Index < Text.Len(); Index += CharacterUnits(Text, Index))
	{
		++Characters;
	}
	return Characters;
}

FString LeftCharacters(const FString& Text, int32 Count)
{
	// A negative count would never be met by the walk below and so would keep the
	// whole text; asking for fewer than no characters gives none.
	if (Count <= 0)
	{
		return FString();
	}
	int32 Characters = 0;
	for (int32 Index = 0; Index < Text.Len(); Index += CharacterUnits(Text, Index))
	{
		if (Characters == Count)
		{
			return Text.Left(Index);
		}
		++Characters;
	}
	return Text;
}

FString FlattenToOneLine(const FString& Text)
{
	FString Flat = Text;
	Flat.ReplaceInline(TEXT("\r\n"), TEXT(" "), ESearchCase::CaseSensitive);
	Flat.ReplaceInline(TEXT("\r"), TEXT(" "), ESearchCase::CaseSensitive);
	Flat.ReplaceInline(TEXT("\n"), TEXT(" "), ESearchCase::CaseSensitive);
	Flat.ReplaceInline(TEXT("\t"), TEXT(" "), ESearchCase::CaseSensitive);
	return Flat;
}

void SplitFirstWord(const FString& Text, FString& OutFirstWord, FString& OutRest)
{
	for (int32 Index = 0; Index < Text.Len(); ++Index)
	{
		if (FChar::IsWhitespace(Text[Index]))
		{
			OutFirstWord = Text.Left(Index);
			OutRest = Text.RightChop(Index + 1).TrimStartAndEnd();
			return;
		}
	}
	OutFirstWord = Text;
	OutRest.Empty();
}
} // namespace VandrelText
