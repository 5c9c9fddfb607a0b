#include "VandrelLogRing.h"

#include "Misc/OutputDeviceHelper.h"
#include "Misc/ScopeLock.h"

#include <memory>
#include <vector>

namespace
{
constexpr int32 RuleCount = 6;

const FVandrelRedactionRule Rules[RuleCount] = {
    {TEXT("Bearer"), TEXT("(Bearer\\s+)[A-Za-z0-9._~+/=-]+"), 1, TEXT("[redacted]")},
    {TEXT("ZoneTicket"), TEXT("(ZoneTicket=)[^&\\s\"]+"), 1, TEXT("[redacted]")},
    {TEXT("eyJ"), TEXT("eyJ[A-Za-z0-9_-]{10,}(?:\\.[A-Za-z0-9_-]+)*"), 0, TEXT("[redacted-jwt]")},
    {TEXT("@"), TEXT("[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,}"), 0, TEXT("[redacted-email]")},
    {TEXT("Users"), TEXT("([A-Za-z]:[/\\\\]+Users[/\\\\]+)[^/\\\\\\s\"']+"), 1, TEXT("<user>")},
    {TEXT("/home/"), TEXT("(/home/)[^/\\s\"']+"), 1, TEXT("<user>")},
};

bool HasMarker(const FString& Line, const TCHAR* Marker)
{
	return Line.Find(Marker, ESearchCase::CaseSensitive) != INDEX_NONE;
}

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD. Out must hold
// 3 bytes per unit. Answers the byte count.
int32 EncodeUtf8(const FString& Text, uint8* Out)
{
	int32 Count = 0;
	const int32 Length = Text.Len();
	for (int32 Index = 0; Index < Length; ++Index)
	{
		uint32 Code = Text[Index];
		if (Code >= 0xD800 && Code <= 0xDBFF && Index + 1 < Length && Text[Index + 1] >= 0xDC00 &&
		    Text[Index + 1] <= 0xDFFF)
		{
			Code = 0x10000 + ((Code - 0xD800) << 10) + (static_cast<uint32>(Text[Index + 1]) - 0xDC00);
			++Index;
		}
		else if (Code >= 0xD800 && Code <= 0xDFFF)
		{
			Code = 0xFFFD;
		}
		if (Code < 0x80)
		{
			Out[Count++] = static_cast<uint8>(Code);
		}
		else if (Code < 0x800)
		{
			Out[Count++] = static_cast<uint8>(0xC0 | (Code >> 6));
			Out[Count++] = static_cast<uint8>(0x80 | (Code & 0x3F));
		}
		else if (Code < 0x10000)
		{
			Out[Count++] = static_cast<uint8>(0xE0 | (Code >> 12));
			Out[Count++] = static_cast<uint8>(0x80 | ((Code >> 6) & 0x3F));
			Out[Count++] = static_cast<uint8>(0x80 | (Code & 0x3F));
		}
		else
		{
			Out[Count++] = static_cast<uint8>(0xF0 | (Code >> 18));
			Out[Count++] = static_cast<uint8>(0x80 | ((Code >> 12) & 0x3F));
			Out[Count++] = static_cast<uint8>(0x80 | ((Code >> 6) & 0x3F));
			Out[Count++] = static_cast<uint8>(0x80 | (Code & 0x3F));
		}
	}
	return Count;
}
} // namespace

namespace VandrelLogRing
{
const FRegexPattern& RedactionPattern(int32 Index)
{
	static FCriticalSection PatternLock(4000);
	static std::unique_ptr<std::vector<FRegexPattern>> Patterns;
	FScopeLock Guard(&PatternLock);
	if (!Patterns)
	{
		auto Compiled = std::make_unique<std::vector<FRegexPattern>>();
		Compiled->reserve(RuleCount);
		for (const FVandrelRedactionRule& Rule : Rules)
		{
			Compiled->emplace_back(FString(Rule.Pattern));
		}
		Patterns = std::move(Compiled);
	}
	return (*Patterns)[Index < 0 ? 0 : (Index >= RuleCount ? RuleCount - 1 : Index)];
}

bool NeedsRedaction(const FString& Line)
{
	for (const FVandrelRedactionRule& Rule : Rules)
	{
		if (HasMarker(Line, Rule.Marker))
		{
			return true;
		}
	}
	return false;
}

FString Redact(const FString& Line)
{
	if (!NeedsRedaction(Line))
	{
		return Line;
	}
	FString Result = Line;
	for (int32 Row = 0; Row < RuleCount; ++Row)
	{
		const FVandrelRedactionRule& Rule = Rules[Row];
		if (!HasMarker(Result, Rule.Marker))
		{
			continue;
		}
		struct FMatch
		{
			int32 Begin;
			int32 End;
			FString Kept;
		};
		TArray<FMatch> Matches;
		{
			FRegexMatcher Matcher(RedactionPattern(Row), Result);
			while (Matcher.FindNext())
			{
				Matches.Add({Matcher.GetMatchBeginning(), Matcher.GetMatchEnding(),
				             Rule.KeptGroup == 1 ? Matcher.GetCaptureGroup(1) : FString()});
			}
		}
		for (int32 Index = Matches.Num() - 1; Index >= 0; --Index)
		{
			const FMatch& Match = Matches[Index];
			Result = Result.Left(Match.Begin) + Match.Kept + Rule.Replacement + Result.Mid(Match.End);
		}
	}
	return Result;
}
} // namespace VandrelLogRing

FVandrelLogRing::FVandrelLogRing(int32 RequestedCapacity)
    : Capacity(RequestedCapacity < 64 ? 64 : RequestedCapacity)
{
	Bytes.SetNumZeroed(Capacity);
}

FVandrelLogRing::~FVandrelLogRing() = default;

void FVandrelLogRing::Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName& Category)
{
	Serialize(V, Verbosity, Category, -1.0);
}

void FVandrelLogRing::Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName& Category,
                                double Time)
{
	FString Line = VandrelLogRing::Redact(FOutputDeviceHelper::FormatLogLine(
	    Verbosity, Category, V != nullptr ? V : TEXT(""), GPrintLogTimes, Time));
	Line.AppendChar(u'\n');
	// Short lines, the usual case, are converted without touching the heap.
	constexpr int32 StackBytes = 512;
	const int32 MostBytes = Line.Len() * 3;
	if (MostBytes <= StackBytes)
	{
		uint8 Buffer[StackBytes];
		Store(Buffer, EncodeUtf8(Line, Buffer));
	}
	else
	{
		std::vector<uint8> Buffer(static_cast<size_t>(MostBytes));
		Store(Buffer.data(), EncodeUtf8(Line, Buffer.data()));
	}
}

void FVandrelLogRing::Store(const uint8* Source, int32 Count)
{
	const int32 Skip = Count > Capacity ? Count - Capacity : 0;
	FScopeLock Guard(&Lock);
	for (int32 Index = Skip; Index < Count; ++Index)
	{
		if (Source[Index] == 0)
		{
			continue;
		}
		Bytes[WritePosition] = Source[Index];
		++TotalWritten;
		WritePosition = (WritePosition + 1) % Capacity;
	}
}

FString FVandrelLogRing::GetTail() const
{
	std::string Copy;
	{
		FScopeLock Guard(&Lock);
		if (TotalWritten <= Capacity)
		{
			Copy.assign(reinterpret_cast<const char*>(Bytes.GetData()), static_cast<size_t>(TotalWritten));
		}
		else
		{
			for (int32 Offset = 0; Offset < Capacity; ++Offset)
			{
				if (Bytes[(WritePosition + Offset) % Capacity] == '\n')
				{
					Copy.reserve(static_cast<size_t>(Capacity - Offset - 1));
					for (int32 Rest = Offset + 1; Rest < Capacity; ++Rest)
					{
						Copy.push_back(static_cast<char>(Bytes[(WritePosition + Rest) % Capacity]));
					}
					break;
				}
			}
		}
	}
	return FString(std::string_view(Copy));
}

int32 FVandrelLogRing::TailBytes() const
{
	FScopeLock Guard(&Lock);
	if (TotalWritten <= Capacity)
	{
		return static_cast<int32>(TotalWritten);
	}
	for (int32 Offset = 0; Offset < Capacity; ++Offset)
	{
		if (Bytes[(WritePosition + Offset) % Capacity] == '\n')
		{
			return Capacity - (Offset + 1);
		}
	}
	return 0;
}

int64 FVandrelLogRing::TotalBytesWritten() const
{
	FScopeLock Guard(&Lock);
	return TotalWritten;
}
