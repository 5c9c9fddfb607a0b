#pragma once

// Counting and cutting text by characters rather than UTF-16 units, folding a
// text onto one line and splitting off its first word. A character is one unit,
// except that a high surrogate followed at once by a low surrogate is one
// character of two units; a lone surrogate counts as one character.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"

namespace VandrelText
{
// Walks the text once and allocates nothing.
int32 CountCharacters(const FString& Text);

// The first Count characters; never cuts a surrogate pair. A count of 0 or less
// gives the empty text, a count past the end the whole text.
FString LeftCharacters(const FString& Text, int32 Count);

// A copy with CR LF, CR, LF and tab each folded to one space. Runs of spaces are
// kept and nothing is trimmed; other control characters stay.
FString FlattenToOneLine(const FString& Text);

// OutFirstWord is everything before the first white-space character (empty when
// the text starts with one); OutRest is everything after that character, trimmed
// of white space at both ends. Without white space the whole text is the word.
void SplitFirstWord(const FString& Text, FString& OutFirstWord, FString& OutRest);
} // namespace VandrelText
