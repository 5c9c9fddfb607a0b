/*
 * Implements a UTF-16 string on top of one std::u16string held in Data: building, searching,
 * cutting, editing, splitting, number formatting, comparison and hashing. Raw text arguments pass
 * through ViewOf, and the file-local helpers then work on views, so no temporary strings are
 * needed for a search or comparison. Copying methods such as TrimStart, ToLower and Replace copy
 * the string and run their in-place counterpart on the copy, so a rule is changed in one place.
 * Positions and counts given to the slicing and editing methods are clamped to the string, whereas
 * operator[] checks its index instead.
 */
#include "Containers/UnrealString.h"

#include "Containers/StringConv.h"
#include "Misc/AssertionMacros.h"
#include "Misc/CString.h"
#include "Misc/Char.h"

#include <algorithm>
#include <array>

namespace
{
using FView = std::u16string_view;

// The exact test comes first, so case folding is only paid for when the units differ. Folding maps
// one unit to one unit, which lets ViewsEqual reject views of different length before looking at
// any text.
bool UnitsMatch(TCHAR A, TCHAR B, ESearchCase::Type SearchCase)
{
	return A == B || (SearchCase == ESearchCase::IgnoreCase && FChar::ToLower(A) == FChar::ToLower(B));
}

bool ViewsEqual(FView A, FView B, ESearchCase::Type SearchCase)
{
	if (A.size() != B.size())
	{
		return false;
	}
	for (SIZE_T Index = 0; Index < A.size(); ++Index)
	{
		if (!UnitsMatch(A[Index], B[Index], SearchCase))
		{
			return false;
		}
	}
	return true;
}

// Orders by the numeric value of the first differing unit, not by language rules. When one view is
// a prefix of the other the shorter sorts first: "ab" against "abc" gives -1.
int32 CompareViews(FView A, FView B, ESearchCase::Type SearchCase)
{
	const SIZE_T Common = std::min(A.size(), B.size());
	for (SIZE_T Index = 0; Index < Common; ++Index)
	{
		TCHAR CA = A[Index];
		TCHAR CB = B[Index];
		if (SearchCase == ESearchCase::IgnoreCase)
		{
			CA = FChar::ToLower(CA);
			CB = FChar::ToLower(CB);
		}
		if (CA != CB)
		{
			return CA < CB ? -1 : 1;
		}
	}
	return A.size() == B.size() ? 0 : (A.size() < B.size() ? -1 : 1);
}

// The first match of Needle starting in [From, Haystack.size()].
int32 FindForward(FView Haystack, FView Needle, ESearchCase::Type SearchCase, SIZE_T From)
{
	// An empty needle matches at From, because a zero-length slice equals it. A caller that
	// advances by the needle's length, such as ReplaceInline, must therefore reject an empty
	// needle before it starts.
	if (Needle.size() > Haystack.size())
	{
		return INDEX_NONE;
	}
	for (SIZE_T Index = From; Index + Needle.size() <= Haystack.size(); ++Index)
	{
		if (ViewsEqual(Haystack.substr(Index, Needle.size()), Needle, SearchCase))
		{
			return static_cast<int32>(Index);
		}
	}
	return INDEX_NONE;
}

// The last match of Needle that ends at or before End.
int32 FindBackward(FView Haystack, FView Needle, ESearchCase::Type SearchCase, SIZE_T End)
{
	// This test has to come before the loop: the sizes are unsigned, so End - Needle.size() would
	// wrap to a huge index for a needle longer than End.
	if (Needle.size() > End)
	{
		return INDEX_NONE;
	}
	// The decrement happens inside the condition, so index 0 is still tried and the unsigned
	// counter ends the loop cleanly. With End 6 and a needle of 2 units, Index starts at 5 and the
	// first position tested is 4.
	for (SIZE_T Index = End - Needle.size() + 1; Index-- > 0;)
	{
		if (ViewsEqual(Haystack.substr(Index, Needle.size()), Needle, SearchCase))
		{
			return static_cast<int32>(Index);
		}
	}
	return INDEX_NONE;
}

// Null becomes an empty view, which is what lets the methods taking raw text accept null. Other
// text is measured up to its first zero unit, so anything after an embedded zero is not seen.
FView ViewOf(const TCHAR* Text)
{
	return Text ? FView(Text) : FView();
}

// Takes 64-bit values so that callers can add or subtract 32-bit arguments without overflow before
// narrowing. The cast back is exact as long as Low and High fit in int32, as they do when both lie
// between 0 and Len().
int32 Clamp(int64 Value, int64 Low, int64 High)
{
	return static_cast<int32>(Value < Low ? Low : (Value > High ? High : Value));
}

// The table of the engine's string hash: CRC-32 of polynomial 0x04C11DB7,
// most significant bit first.
constexpr std::array<uint32, 256> MakeCrcTable()
{
	std::array<uint32, 256> Table{};
	for (uint32 Index = 0; Index < 256; ++Index)
	{
		uint32 Crc = Index << 24;
		for (int32 Bit = 0; Bit < 8; ++Bit)
		{
			// The top bit decides whether the polynomial is folded in, and it must be tested
			// before the shift discards it.
			Crc = (Crc & 0x80000000u) ? (Crc << 1) ^ 0x04C11DB7u : (Crc << 1);
		}
		Table[Index] = Crc;
	}
	return Table;
}
constexpr std::array<uint32, 256> CrcTable = MakeCrcTable();

// Feeds each UTF-16 unit as two bytes, low byte first. The table is built for the most significant
// bit first while the hash shifts right, so the result is not a standard CRC-32; changing either
// direction changes every nonzero hash. Empty text hashes to 0.
uint32 StringHash(FView Text, bool bIgnoreCase)
{
	uint32 Hash = 0;
	for (TCHAR Unit : Text)
	{
		const TCHAR Folded = bIgnoreCase ? FChar::ToUpper(Unit) : Unit;
		Hash = (Hash >> 8) ^ CrcTable[(Hash ^ (Folded & 0xFF)) & 0xFF];
		Hash = (Hash >> 8) ^ CrcTable[(Hash ^ (Folded >> 8)) & 0xFF];
	}
	return Hash;
}
} // namespace

FString::FString(const TCHAR* Text) : Data(ViewOf(Text)) {}

// Copies exactly Count units and does not stop at a zero unit, so Text must have that many
// readable units. Null text or a count of zero or less leaves the string empty.
FString::FString(int32 Count, const TCHAR* Text)
{
	if (Text && Count > 0)
	{
		Data.assign(Text, static_cast<SIZE_T>(Count));
	}
}

FString::FString(const char* Utf8Text)
{
	if (Utf8Text)
	{
		UE::Core::Utf::AppendUtf8(Utf8Text, Data);
	}
}

FString::FString(std::string_view Utf8Text)
{
	UE::Core::Utf::AppendUtf8(Utf8Text, Data);
}

FString& FString::operator=(const TCHAR* Text)
{
	Data.assign(ViewOf(Text));
	return *this;
}

// Len() itself is rejected, so the terminator cannot be reached or overwritten through this
// operator.
TCHAR& FString::operator[](int32 Index)
{
	UE_CORE_CHECKF(Index >= 0 && Index < Len(), "string index out of bounds");
	return Data[static_cast<SIZE_T>(Index)];
}

const TCHAR& FString::operator[](int32 Index) const
{
	UE_CORE_CHECKF(Index >= 0 && Index < Len(), "string index out of bounds");
	return Data[static_cast<SIZE_T>(Index)];
}

std::string FString::ToUtf8() const
{
	return UE::Core::Utf::ToUtf8(Data);
}

// Swapping with a temporary hands the old buffer to that temporary, which frees it at the end of
// the statement. Reset uses clear() instead and so keeps the capacity for reuse.
void FString::Empty(int32 Slack)
{
	std::u16string().swap(Data);
	Reserve(Slack);
}

void FString::Reset(int32 NewReservedSize)
{
	Data.clear();
	Reserve(NewReservedSize);
}

void FString::Reserve(int32 CharacterCount)
{
	// A negative count cast to SIZE_T would ask for an enormous buffer, so zero and negative
	// requests are ignored.
	if (CharacterCount > 0)
	{
		Data.reserve(static_cast<SIZE_T>(CharacterCount));
	}
}

SIZE_T FString::GetAllocatedSize() const
{
	// The short-string buffer lives inside the object and is not an allocation.
	const std::u16string Fresh;
	// A capacity no larger than that of a fresh string means the text still sits in the inline
	// buffer. Otherwise one more unit is counted, because capacity() leaves out the terminator.
	return Data.capacity() > Fresh.capacity() ? (Data.capacity() + 1) * sizeof(TCHAR) : 0;
}

FString& FString::Append(const TCHAR* Text)
{
	Data.append(ViewOf(Text));
	return *this;
}

// Like the counted constructor, this takes Count units as they are, including any zero units among
// them.
FString& FString::Append(const TCHAR* Text, int32 Count)
{
	if (Text && Count > 0)
	{
		Data.append(Text, static_cast<SIZE_T>(Count));
	}
	return *this;
}

void FString::AppendInt(int32 Number)
{
	Append(FromInt(Number));
}

// Joins two path parts: "a" and "b" give "a/b", and so do "a/" with "b" and "a" with "/b". An
// empty left side gets no separator, so "" and "b" give "b", while "a" with an empty Path gives
// "a/".
FString& FString::operator/=(const FString& Path)
{
	// One separator unless either side already brings its own.
	if (!Data.empty() && Data.back() != u'/' && Data.back() != u'\\' &&
	    (Path.IsEmpty() || Path.Data.front() != u'/'))
	{
		Data.push_back(u'/');
	}
	Data.append(Path.Data);
	return *this;
}

// An index outside the string is pulled to the nearest end: a negative one inserts at the front
// and one past Len() appends.
void FString::InsertAt(int32 Index, TCHAR Char)
{
	Data.insert(Data.begin() + Clamp(Index, 0, Len()), Char);
}

void FString::InsertAt(int32 Index, const FString& Text)
{
	Data.insert(static_cast<SIZE_T>(Clamp(Index, 0, Len())), Text.Data);
}

void FString::RemoveAt(int32 Index, int32 Count)
{
	const int32 Start = Clamp(Index, 0, Len());
	// The end is computed from the unclamped Index, so the part of the range that lies before the
	// string uses up some of Count. On "hello", Index -1 and Count 3 give Start 0 and End 2,
	// leaving "llo". The 64-bit sum keeps a very large Count from overflowing.
	const int32 End = Clamp(static_cast<int64>(Index) + (Count > 0 ? Count : 0), Start, Len());
	Data.erase(static_cast<SIZE_T>(Start), static_cast<SIZE_T>(End - Start));
}

bool FString::Equals(const FString& Other, ESearchCase::Type SearchCase) const
{
	return ViewsEqual(Data, Other.Data, SearchCase);
}

int32 FString::Compare(const FString& Other, ESearchCase::Type SearchCase) const
{
	return CompareViews(Data, Other.Data, SearchCase);
}

int32 FString::Find(const FString& SubStr, ESearchCase::Type SearchCase, ESearchDir::Type SearchDir,
                    int32 StartPosition) const
{
	return Find(*SubStr, SearchCase, SearchDir, StartPosition);
}

// StartPosition means different things by direction. From the start it is the first index tried;
// from the end it is a limit that the match must not extend past. Searching "abcabc" backward for
// "bc" with StartPosition 5 returns 1, because the match at 4 would end at 6. INDEX_NONE searches
// the whole string either way.
int32 FString::Find(const TCHAR* SubStr, ESearchCase::Type SearchCase, ESearchDir::Type SearchDir,
                    int32 StartPosition) const
{
	const FView Needle = ViewOf(SubStr);
	if (SearchDir == ESearchDir::FromStart)
	{
		const int32 From = StartPosition == INDEX_NONE ? 0 : Clamp(StartPosition, 0, Len());
		return FindForward(Data, Needle, SearchCase, static_cast<SIZE_T>(From));
	}
	const int32 End =
	    (StartPosition == INDEX_NONE || StartPosition > Len()) ? Len() : Clamp(StartPosition, 0, Len());
	return FindBackward(Data, Needle, SearchCase, static_cast<SIZE_T>(End));
}

bool FString::Contains(const FString& SubStr, ESearchCase::Type SearchCase, ESearchDir::Type SearchDir) const
{
	return Find(*SubStr, SearchCase, SearchDir) != INDEX_NONE;
}

bool FString::Contains(const TCHAR* SubStr, ESearchCase::Type SearchCase, ESearchDir::Type SearchDir) const
{
	return Find(SubStr, SearchCase, SearchDir) != INDEX_NONE;
}

bool FString::StartsWith(const FString& Prefix, ESearchCase::Type SearchCase) const
{
	return StartsWith(*Prefix, SearchCase);
}

bool FString::StartsWith(const TCHAR* Prefix, ESearchCase::Type SearchCase) const
{
	// An empty or null prefix matches any string. RemoveFromStart tests for an empty prefix itself
	// so that it does not report a removal that changed nothing.
	const FView Needle = ViewOf(Prefix);
	return Needle.size() <= Data.size() &&
	       ViewsEqual(FView(Data).substr(0, Needle.size()), Needle, SearchCase);
}

bool FString::EndsWith(const FString& Suffix, ESearchCase::Type SearchCase) const
{
	return EndsWith(*Suffix, SearchCase);
}

bool FString::EndsWith(const TCHAR* Suffix, ESearchCase::Type SearchCase) const
{
	const FView Needle = ViewOf(Suffix);
	// The length test guards the unsigned subtraction that follows, which would wrap for a suffix
	// longer than the string.
	return Needle.size() <= Data.size() &&
	       ViewsEqual(FView(Data).substr(Data.size() - Needle.size()), Needle, SearchCase);
}

// Compares units exactly, with no case folding. OutIndex is written in both outcomes and holds
// INDEX_NONE when the character is absent.
bool FString::FindChar(TCHAR Char, int32& OutIndex) const
{
	const SIZE_T Found = Data.find(Char);
	OutIndex = Found == std::u16string::npos ? INDEX_NONE : static_cast<int32>(Found);
	return OutIndex != INDEX_NONE;
}

bool FString::FindLastChar(TCHAR Char, int32& OutIndex) const
{
	const SIZE_T Found = Data.rfind(Char);
	OutIndex = Found == std::u16string::npos ? INDEX_NONE : static_cast<int32>(Found);
	return OutIndex != INDEX_NONE;
}

// Cuts around one match and drops the separator itself: "a=b=c" split at "=" from the start gives
// "a" and "b=c". Either output may be null when that half is not wanted, and neither is touched
// when the result is false.
bool FString::Split(const FString& Separator, FString* LeftPart, FString* RightPart,
                    ESearchCase::Type SearchCase, ESearchDir::Type SearchDir) const
{
	if (Separator.IsEmpty())
	{
		return false;
	}
	const int32 At = Find(Separator, SearchCase, SearchDir);
	if (At == INDEX_NONE)
	{
		return false;
	}
	// Copy first: an output may alias this string.
	FString LeftText = Left(At);
	FString RightText = Mid(At + Separator.Len());
	if (LeftPart)
	{
		*LeftPart = std::move(LeftText);
	}
	if (RightPart)
	{
		*RightPart = std::move(RightText);
	}
	return true;
}

FString FString::Left(int32 Count) const
{
	return FString(FView(Data).substr(0, static_cast<SIZE_T>(Clamp(Count, 0, Len()))));
}

FString FString::LeftChop(int32 Count) const
{
	// Subtracting in 64 bits keeps an extreme negative Count from overflowing. A negative Count
	// then clamps to the whole string, and one above Len() gives an empty string.
	return FString(
	    FView(Data).substr(0, static_cast<SIZE_T>(Clamp(static_cast<int64>(Len()) - Count, 0, Len()))));
}

FString FString::Right(int32 Count) const
{
	const int32 Keep = Clamp(Count, 0, Len());
	return FString(FView(Data).substr(static_cast<SIZE_T>(Len() - Keep)));
}

FString FString::RightChop(int32 Count) const
{
	return FString(FView(Data).substr(static_cast<SIZE_T>(Clamp(Count, 0, Len()))));
}

// Treats a negative Start as RemoveAt does: on "hello", Mid(-2, 5) has a requested end of 3 and
// returns "hel". Clamping End to no less than First keeps the length passed to substr from going
// negative.
FString FString::Mid(int32 Start, int32 Count) const
{
	const int64 RequestedEnd = static_cast<int64>(Start) + (Count > 0 ? Count : 0);
	const int32 First = Clamp(Start, 0, Len());
	const int32 End = Clamp(RequestedEnd, First, Len());
	return FString(FView(Data).substr(static_cast<SIZE_T>(First), static_cast<SIZE_T>(End - First)));
}

bool FString::RemoveFromStart(const FString& Prefix, ESearchCase::Type SearchCase)
{
	if (Prefix.IsEmpty() || !StartsWith(Prefix, SearchCase))
	{
		return false;
	}
	Data.erase(0, Prefix.Data.size());
	return true;
}

// An empty Suffix returns false although EndsWith would accept it, so true means that text was
// really removed.
bool FString::RemoveFromEnd(const FString& Suffix, ESearchCase::Type SearchCase)
{
	if (Suffix.IsEmpty() || !EndsWith(Suffix, SearchCase))
	{
		return false;
	}
	Data.resize(Data.size() - Suffix.Data.size());
	return true;
}

FString FString::TrimStart() const
{
	FString Result(*this);
	Result.TrimStartInline();
	return Result;
}

FString FString::TrimEnd() const
{
	FString Result(*this);
	Result.TrimEndInline();
	return Result;
}

FString FString::TrimStartAndEnd() const
{
	FString Result(*this);
	Result.TrimStartAndEndInline();
	return Result;
}

// Finds the first unit to keep and erases once, so the remaining text is moved a single time. A
// string made only of whitespace becomes empty.
void FString::TrimStartInline()
{
	SIZE_T First = 0;
	while (First < Data.size() && FChar::IsWhitespace(Data[First]))
	{
		++First;
	}
	Data.erase(0, First);
}

void FString::TrimEndInline()
{
	SIZE_T End = Data.size();
	while (End > 0 && FChar::IsWhitespace(Data[End - 1]))
	{
		--End;
	}
	Data.resize(End);
}

void FString::TrimStartAndEndInline()
{
	// Trimming the end first leaves fewer units for TrimStartInline to shift down.
	TrimEndInline();
	TrimStartInline();
}

FString FString::ToLower() const
{
	FString Result(*this);
	Result.ToLowerInline();
	return Result;
}

FString FString::ToUpper() const
{
	FString Result(*this);
	Result.ToUpperInline();
	return Result;
}

// Converts each unit in place, so the length never changes and indices into the string stay valid.
void FString::ToLowerInline()
{
	for (TCHAR& Unit : Data)
	{
		Unit = FChar::ToLower(Unit);
	}
}

void FString::ToUpperInline()
{
	for (TCHAR& Unit : Data)
	{
		Unit = FChar::ToUpper(Unit);
	}
}

FString FString::Replace(const TCHAR* From, const TCHAR* To, ESearchCase::Type SearchCase) const
{
	FString Result(*this);
	Result.ReplaceInline(From, To, SearchCase);
	return Result;
}

// Replaces matches from left to right without overlap and returns how many there were. Searching
// resumes after the matched text and inserted text is not searched again: replacing "aa" with "b"
// in "aaa" gives "ba" and returns 1.
int32 FString::ReplaceInline(const TCHAR* From, const TCHAR* To, ESearchCase::Type SearchCase)
{
	const FView Needle = ViewOf(From);
	const FView Replacement = ViewOf(To);
	if (Needle.empty() || Data.empty())
	{
		return 0;
	}
	// Data stays unchanged until the loop is done, so From and To may point into this very string.
	std::u16string Result;
	int32 Count = 0;
	SIZE_T Copied = 0;
	for (int32 At = FindForward(Data, Needle, SearchCase, 0); At != INDEX_NONE;
	     At = FindForward(Data, Needle, SearchCase, static_cast<SIZE_T>(At) + Needle.size()))
	{
		Result.append(FView(Data).substr(Copied, static_cast<SIZE_T>(At) - Copied));
		Result.append(Replacement);
		Copied = static_cast<SIZE_T>(At) + Needle.size();
		++Count;
	}
	if (Count > 0)
	{
		Result.append(FView(Data).substr(Copied));
		Data = std::move(Result);
	}
	return Count;
}

void FString::ReplaceCharInline(TCHAR From, TCHAR To, ESearchCase::Type SearchCase)
{
	for (TCHAR& Unit : Data)
	{
		if (UnitsMatch(Unit, From, SearchCase))
		{
			Unit = To;
		}
	}
}

namespace
{
// Splits Text at the earliest of the delimiters at each point (the longest
// when several start at the same unit).
int32 SplitAt(FView Text, const FView* Delimiters, int32 NumDelimiters, bool bCullEmpty, TArray<FString>& Out)
{
	// Earlier contents of Out are dropped, so the returned count covers only the parts of this
	// split.
	Out.Reset();
	SIZE_T PartStart = 0;
	SIZE_T Index = 0;
	while (Index < Text.size())
	{
		SIZE_T Matched = 0;
		for (int32 D = 0; D < NumDelimiters; ++D)
		{
			const FView Delimiter = Delimiters[D];
			// Requiring a longer match than the one already found makes the result independent of
			// the order of the list. Near the end substr returns a shorter slice, which cannot
			// equal the delimiter. The comparison is case-sensitive.
			if (!Delimiter.empty() && Delimiter.size() > Matched &&
			    Text.substr(Index, Delimiter.size()) == Delimiter)
			{
				Matched = Delimiter.size();
			}
		}
		if (Matched == 0)
		{
			++Index;
			continue;
		}
		// Two delimiters in a row leave Index equal to PartStart, an empty part. "a,,b" split at
		// "," gives "a", "" and "b", or just "a" and "b" when empty parts are culled.
		if (!bCullEmpty || Index > PartStart)
		{
			Out.Add(FString(Text.substr(PartStart, Index - PartStart)));
		}
		Index += Matched;
		PartStart = Index;
	}
	// The text after the last delimiter is handled here because no delimiter closes it. Without
	// culling, a trailing delimiter adds an empty part, and empty text yields one empty part.
	if (!bCullEmpty || Text.size() > PartStart)
	{
		Out.Add(FString(Text.substr(PartStart)));
	}
	return Out.Num();
}
} // namespace

int32 FString::ParseIntoArray(TArray<FString>& Out, const TCHAR* Delimiter, bool bCullEmpty) const
{
	const FView Delimiters[] = {ViewOf(Delimiter)};
	// Without a delimiter there is nothing to split at, so the whole string becomes the single
	// part. Only an empty string with culling on gives no parts.
	if (Delimiters[0].empty())
	{
		Out.Reset();
		if (!IsEmpty() || !bCullEmpty)
		{
			Out.Add(*this);
		}
		return Out.Num();
	}
	return SplitAt(Data, Delimiters, 1, bCullEmpty, Out);
}

int32 FString::ParseIntoArrayLines(TArray<FString>& Out, bool bCullEmpty) const
{
	// The two-unit entry lets SplitAt treat a carriage return plus line feed as one break; without
	// it each such line end would produce an extra empty line.
	const FView Delimiters[] = {u"\r\n", u"\r", u"\n"};
	return SplitAt(Data, Delimiters, 3, bCullEmpty, Out);
}

int32 FString::ParseIntoArrayWS(TArray<FString>& Out, const TCHAR* ExtraDelimiter, bool bCullEmpty) const
{
	// A null or empty ExtraDelimiter becomes an empty view, which SplitAt skips. Carriage return
	// and line feed are separate delimiters here, so the pair leaves an empty part between them
	// unless culling is on.
	const FView Delimiters[] = {u" ", u"\t", u"\r", u"\n", ViewOf(ExtraDelimiter)};
	return SplitAt(Data, Delimiters, 5, bCullEmpty, Out);
}

bool FString::IsNumeric() const
{
	return FCString::IsNumeric(**this);
}

// Puts the separator before each part except the first, so one part comes back unchanged and no
// parts give an empty string.
FString FString::Join(const TArray<FString>& Parts, const TCHAR* Separator)
{
	FString Result;
	for (int32 Index = 0; Index < Parts.Num(); ++Index)
	{
		if (Index > 0)
		{
			Result += Separator;
		}
		Result += Parts[Index];
	}
	return Result;
}

FString FString::FromInt(int32 Number)
{
	std::u16string Digits;
	// Widened because the lowest int32, -2147483648, has no positive counterpart in 32 bits.
	int64 Value = Number;
	const bool bNegative = Value < 0;
	if (bNegative)
	{
		Value = -Value;
	}
	// Digits come out lowest first and are reversed at the end: -42 is built as "24-". The body
	// runs at least once, so zero yields "0".
	do
	{
		Digits.push_back(static_cast<TCHAR>(u'0' + Value % 10));
		Value /= 10;
	} while (Value > 0);
	if (bNegative)
	{
		Digits.push_back(u'-');
	}
	std::reverse(Digits.begin(), Digits.end());
	return FString(std::move(Digits));
}

// Prints with %f and strips trailing zeros down to the requested minimum: 1.5 with a minimum of 1
// goes from "1.500000" to "1.5", and 2.0 with a minimum of 0 ends as "2". Zeros are only removed,
// never added, so a minimum above six does not lengthen the text.
FString FString::SanitizeFloat(double Value, int32 MinFractionalDigits)
{
	FString Text = Printf(u"%f", Value);
	const int32 Dot = Text.Find(u".", ESearchCase::CaseSensitive);
	if (Dot == INDEX_NONE)
	{
		return Text; // inf or nan
	}
	int32 End = Text.Len();
	const int32 MinEnd = Dot + 1 + (MinFractionalDigits > 0 ? MinFractionalDigits : 0);
	while (End > MinEnd && Text[End - 1] == u'0')
	{
		--End;
	}
	if (End == Dot + 1)
	{
		End = Dot; // no fractional digits asked for: drop the point too
	}
	Text.LeftInline(End);
	return Text;
}

FString operator+(const FString& A, const FString& B)
{
	FString Result;
	// Reserving the combined length lets both appends share one allocation.
	Result.Reserve(A.Len() + B.Len());
	Result += A;
	Result += B;
	return Result;
}

// Takes over the buffer of the expiring left operand, so a chain of + keeps extending one string
// instead of copying it at each step.
FString operator+(FString&& A, const FString& B)
{
	FString Result(std::move(A));
	Result += B;
	return Result;
}

FString operator+(const FString& A, const TCHAR* B)
{
	FString Result(A);
	Result += B;
	return Result;
}

FString operator+(FString&& A, const TCHAR* B)
{
	FString Result(std::move(A));
	Result += B;
	return Result;
}

FString operator+(const TCHAR* A, const FString& B)
{
	FString Result(A);
	Result += B;
	return Result;
}

FString operator/(const FString& A, const FString& B)
{
	FString Result(A);
	Result /= B;
	return Result;
}

FString operator/(const FString& A, const TCHAR* B)
{
	return A / FString(B);
}

// Equality ignores case, as the ordering operators below do, so "Abc" equals "abc". Use Equals or
// Compare with ESearchCase::CaseSensitive for an exact test. Null text equals an empty string.
bool operator==(const FString& A, const TCHAR* B)
{
	return ViewsEqual(A.View(), ViewOf(B), ESearchCase::IgnoreCase);
}

bool operator==(const TCHAR* A, const FString& B)
{
	return B == A;
}

bool operator<(const FString& A, const FString& B)
{
	return A.Compare(B, ESearchCase::IgnoreCase) < 0;
}

bool operator>(const FString& A, const FString& B)
{
	return A.Compare(B, ESearchCase::IgnoreCase) > 0;
}

bool operator<=(const FString& A, const FString& B)
{
	return A.Compare(B, ESearchCase::IgnoreCase) <= 0;
}

bool operator>=(const FString& A, const FString& B)
{
	return A.Compare(B, ESearchCase::IgnoreCase) >= 0;
}

// Folds case before hashing, so "Abc" and "ABC" land on the same value; GetCaseSensitiveTypeHash
// keeps them apart.
uint32 GetTypeHash(const FString& String)
{
	return StringHash(String.View(), true);
}

uint32 GetCaseSensitiveTypeHash(const FString& String)
{
	return StringHash(String.View(), false);
}
