/*
 * Makes initials by splitting a name at spaces and taking leading code points, two from a lone
 * word or one from each of the first two, then upper-casing them.
 */
#include "VandrelInitials.h"

namespace
{
// The first Count code points of Word.
FString LeadingCharacters(const FString& Word, int32 Count)
{
	int32 End = 0;
	for (int32 Taken = 0; Taken < Count && End < Word.Len(); ++Taken)
	{
		// A high surrogate with a unit after it advances by two.
		const bool bPair = Word[End] >= 0xD800 && Word[End] <= 0xDBFF && End + 1 < Word.Len();
		End += bPair ? 2 : 1;
	}
	return Word.Left(End);
}
} // namespace

namespace VandrelUI
{
FText MakeInitials(const FText& Name)
{
	TArray<FString> Words;
	Name.ToString().ParseIntoArray(Words, TEXT(" "), true);
	if (Words.IsEmpty())
	{
		return FText::GetEmpty();
	}
	const FString Initials = Words.Num() == 1
	                             ? LeadingCharacters(Words[0], 2)
	                             : LeadingCharacters(Words[0], 1) + LeadingCharacters(Words[1], 1);
	return FText::FromString(Initials.ToUpper());
}
} // namespace VandrelUI
