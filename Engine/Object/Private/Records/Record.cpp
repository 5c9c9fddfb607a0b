/*
 * Reads and writes the text form of records, such as (A=1,B="x, y"). Going in, SplitGroup cuts a
 * group into items, SplitKeyValue cuts an item at its equals sign, and UnquoteItem takes off
 * quotes and escapes. Going out, AppendFieldText quotes whatever those steps would otherwise cut
 * or trim.
 */
#include "Records/Record.h"

#include "Misc/Char.h"

UE::Records::FRecordInfo::FRecordInfo(const TCHAR* InRecordName, const TCHAR* FieldList)
    : RecordName(InRecordName)
{
	TArray<FString> Names;
	// The last argument drops empty pieces. "A, B" splits into "A" and " B", and the trim below
	// makes the second "B".
	FString(FieldList).ParseIntoArray(Names, TEXT(","), true);
	for (const FString& Name : Names)
	{
		FieldNames.push_back(Name.TrimStartAndEnd());
	}
}

namespace UE::Records::Private
{
namespace
{
// What a bare value cannot hold: the group's marks, and every blank the reader
// trims off an item (a line break as much as a space).
bool IsSpecial(TCHAR Char)
{
	return Char == TEXT(',') || Char == TEXT('(') || Char == TEXT(')') || Char == TEXT('=') ||
	       Char == TEXT('"') || Char == TEXT('\\') || FChar::IsWhitespace(Char);
}
} // namespace

void AppendFieldText(FString& Out, const FString& Text)
{
	// Empty text starts as not bare, so it is written as a pair of quotes and stays visible as a
	// value.
	bool bBare = !Text.IsEmpty();
	for (int32 Index = 0; Index < Text.Len() && bBare; ++Index)
	{
		bBare = !IsSpecial(Text[Index]);
	}
	if (bBare)
	{
		Out += Text;
		return;
	}
	AppendQuoted(Out, Text);
}

// Cuts at commas outside quotes and inner parentheses: (A=1,B=(X=2,Y=3),C="a,b") gives A=1,
// B=(X=2,Y=3) and C="a,b". Quotes and escapes stay in the items for UnquoteItem. After a false
// return OutItems may hold a partial list.
bool SplitGroup(const FString& Text, TArray<FString>& OutItems)
{
	const FString Trimmed = Text.TrimStartAndEnd();
	if (Trimmed.Len() < 2 || Trimmed[0] != TEXT('(') || Trimmed[Trimmed.Len() - 1] != TEXT(')'))
	{
		return false;
	}
	OutItems.Empty();
	int32 Depth = 0;
	bool bQuoted = false;
	FString Current;
	for (int32 Index = 1; Index < Trimmed.Len() - 1; ++Index)
	{
		const TCHAR Char = Trimmed[Index];
		if (bQuoted)
		{
			Current += Char;
			// An escaped character is taken along with its backslash, so \" does not end the
			// quoted stretch.
			if (Char == TEXT('\\') && Index + 1 < Trimmed.Len() - 1)
			{
				Current += Trimmed[++Index];
			}
			else if (Char == TEXT('"'))
			{
				bQuoted = false;
			}
			continue;
		}
		if (Char == TEXT('"'))
		{
			bQuoted = true;
		}
		else if (Char == TEXT('('))
		{
			++Depth;
		}
		else if (Char == TEXT(')'))
		{
			// Counting pairs at the end would not be enough: "(a)(b)" balances, but its first
			// parenthesis closes before the end, so it is no single group.
			if (--Depth < 0)
			{
				return false;
			}
		}
		else if (Char == TEXT(',') && Depth == 0)
		{
			OutItems.Add(Current.TrimStartAndEnd());
			Current.Empty();
			continue;
		}
		Current += Char;
	}
	if (bQuoted || Depth != 0)
	{
		return false;
	}
	Current.TrimStartAndEndInline();
	// "()" yields no items, while "(a,)" yields two, the second empty.
	if (!Current.IsEmpty() || !OutItems.IsEmpty())
	{
		OutItems.Add(Current);
	}
	return true;
}

bool SplitKeyValue(const FString& Item, FString& OutKey, FString& OutValue)
{
	int32 Equals = INDEX_NONE;
	// The first equals sign decides, so B=(X=2) gives the key B and the value (X=2).
	if (!Item.FindChar(TEXT('='), Equals))
	{
		return false;
	}
	OutKey = Item.Left(Equals).TrimStartAndEnd();
	OutValue = Item.Mid(Equals + 1).TrimStartAndEnd();
	return !OutKey.IsEmpty();
}

bool UnquoteItem(const FString& Item, FString& OutText)
{
	const FString Trimmed = Item.TrimStartAndEnd();
	if (Trimmed.IsEmpty() || Trimmed[0] != TEXT('"'))
	{
		OutText = Trimmed;
		return true;
	}
	FString Text;
	for (int32 Index = 1; Index < Trimmed.Len(); ++Index)
	{
		const TCHAR Char = Trimmed[Index];
		if (Char == TEXT('\\') && Index + 1 < Trimmed.Len())
		{
			Text += Trimmed[++Index];
		}
		else if (Char == TEXT('"'))
		{
			// The closing quote must be the last character: "a"b is refused, and so is text whose
			// quote never closes. OutText is written only on success.
			if (Index != Trimmed.Len() - 1)
			{
				return false;
			}
			OutText = Text;
			return true;
		}
		else
		{
			Text += Char;
		}
	}
	return false;
}
} // namespace UE::Records::Private
