#include "VandrelLogRing.h"

#include "Misc/OutputDeviceHelper.h"
#include "Misc/ScopeLock.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>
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

// The rows whose marker occurs in Text (bit Row), found in one pass: only
// the six markers' first characters stop the scan.
uint32 FindMarkers(std::u16string_view Text)
{
	uint32 Found = 0;
	const size_t Length = Text.size();
	for (size_t Index = 0; Index < Length; ++Index)
	{
		switch (Text[Index])
		{
		case u'B':
			Found |= Text.substr(Index, 6) == u"Bearer" ? 1u << 0 : 0u;
			break;
		case u'Z':
			Found |= Text.substr(Index, 10) == u"ZoneTicket" ? 1u << 1 : 0u;
			break;
		case u'e':
			Found |= Text.substr(Index, 3) == u"eyJ" ? 1u << 2 : 0u;
			break;
		case u'@':
			Found |= 1u << 3;
			break;
		case u'U':
			Found |= Text.substr(Index, 5) == u"Users" ? 1u << 4 : 0u;
			break;
		case u'/':
			Found |= Text.substr(Index, 6) == u"/home/" ? 1u << 5 : 0u;
			break;
		default:
			break;
		}
	}
	return Found;
}

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD. Out must hold
// 3 bytes per unit. Answers the byte count.
int32 EncodeUtf8(std::u16string_view Text, uint8* Out)
{
	int32 Count = 0;
	const size_t Length = Text.size();
	for (size_t Index = 0; Index < Length; ++Index)
	{
		uint32 Code = Text[Index];
		if (Code < 0x80)
		{
			Out[Count++] = static_cast<uint8>(Code);
			continue;
		}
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
		if (Code < 0x800)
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

// The category's text, without a string made per line: each thread keeps the
// text of the last category it logged under.
std::u16string_view CategoryText(const FName& Category)
{
	struct FCached
	{
		uint32 Index = 0;
		int32 Number = 0;
		bool bValid = false;
		std::u16string Text;
	};
	thread_local FCached Cached;
	if (!Cached.bValid || Cached.Index != Category.GetComparisonIndex() ||
	    Cached.Number != Category.GetNumber())
	{
		Cached.Text = Category.ToString().GetStd();
		Cached.Index = Category.GetComparisonIndex();
		Cached.Number = Category.GetNumber();
		Cached.bValid = true;
	}
	return Cached.Text;
}

// Lays the line out as the engine's log-line formatter does for a log without
// times (category, verbosity unless Log, message) into Out; false when it
// does not fit.
bool FormatUntimedLine(ELogVerbosity::Type Verbosity, const FName& Category, const TCHAR* Message,
                       std::u16string_view& OutLine, char16_t* Out, size_t Room)
{
	size_t Used = 0;
	const auto Append = [&](std::u16string_view Part)
	{
		if (Used + Part.size() > Room)
		{
			return false;
		}
		std::copy(Part.begin(), Part.end(), Out + Used);
		Used += Part.size();
		return true;
	};
	if (!Category.IsNone() && !(Append(CategoryText(Category)) && Append(u": ")))
	{
		return false;
	}
	const ELogVerbosity::Type Level =
	    static_cast<ELogVerbosity::Type>(Verbosity & ELogVerbosity::VerbosityMask);
	if (Level != ELogVerbosity::Log && Level != ELogVerbosity::NoLogging &&
	    !(Append(ToString(Level)) && Append(u": ")))
	{
		return false;
	}
	if (!Append(Message) || Used >= Room)
	{
		return false;
	}
	Out[Used++] = u'\n';
	OutLine = std::u16string_view(Out, Used);
	return true;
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
	return FindMarkers(Line.View()) != 0;
}

FString Redact(const FString& Line)
{
	const uint32 Found = FindMarkers(Line.View());
	if (Found == 0)
	{
		return Line;
	}
	// The line as the rows so far have left it; copied only when one changes it.
	const FString* Current = &Line;
	FString Result;
	for (int32 Row = 0; Row < RuleCount; ++Row)
	{
		// Every match of a row holds its marker, so a row whose marker an
		// earlier row has removed finds nothing; the line is never searched
		// for a marker it did not have.
		if ((Found & (1u << Row)) == 0)
		{
			continue;
		}
		const FVandrelRedactionRule& Rule = Rules[Row];
		FRegexMatcher Matcher(RedactionPattern(Row), *Current);
		const std::u16string_view Text = Current->View();
		FString Replaced;
		int32 Copied = 0;
		while (Matcher.FindNext())
		{
			const int32 Begin = Matcher.GetMatchBeginning();
			if (Copied == 0)
			{
				Replaced.Reserve(Current->Len());
			}
			Replaced.Append(Text.substr(static_cast<size_t>(Copied), static_cast<size_t>(Begin - Copied)));
			if (Rule.KeptGroup == 1 && Matcher.GetCaptureGroupBeginning(1) != INDEX_NONE)
			{
				const int32 KeptBegin = Matcher.GetCaptureGroupBeginning(1);
				Replaced.Append(
				    Text.substr(static_cast<size_t>(KeptBegin),
				                static_cast<size_t>(Matcher.GetCaptureGroupEnding(1) - KeptBegin)));
			}
			Replaced.Append(Rule.Replacement);
			Copied = Matcher.GetMatchEnding();
		}
		if (Copied > 0)
		{
			Replaced.Append(Text.substr(static_cast<size_t>(Copied)));
			Result = std::move(Replaced);
			Current = &Result;
		}
	}
	return Current == &Line ? Line : std::move(Result);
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
	const TCHAR* Message = V != nullptr ? V : TEXT("");
	// The usual line: no time prefix, short, nothing to redact. It is laid
	// out and converted on the stack and copied into the ring as it is.
	constexpr size_t StackUnits = 256;
	FString Line;
	if (GPrintLogTimes == ELogTimes::None)
	{
		char16_t Units[StackUnits];
		std::u16string_view Laid;
		if (FormatUntimedLine(Verbosity, Category, Message, Laid, Units, StackUnits))
		{
			if (FindMarkers(Laid) == 0)
			{
				uint8 Buffer[StackUnits * 3];
				Store(Buffer, EncodeUtf8(Laid, Buffer));
				return;
			}
			Line = VandrelLogRing::Redact(FString(Laid.substr(0, Laid.size() - 1)));
		}
	}
	if (Line.IsEmpty())
	{
		Line = VandrelLogRing::Redact(
		    FOutputDeviceHelper::FormatLogLine(Verbosity, Category, Message, GPrintLogTimes, Time));
	}
	Line.AppendChar(u'\n');
	const size_t MostBytes = static_cast<size_t>(Line.Len()) * 3;
	if (MostBytes <= StackUnits * 3)
	{
		uint8 Buffer[StackUnits * 3];
		Store(Buffer, EncodeUtf8(Line.View(), Buffer));
	}
	else
	{
		std::vector<uint8> Buffer(MostBytes);
		Store(Buffer.data(), EncodeUtf8(Line.View(), Buffer.data()));
	}
}

void FVandrelLogRing::Store(const uint8* Source, int32 Count)
{
	// Only the last Capacity bytes of a longer line are kept.
	const int32 Skip = Count > Capacity ? Count - Capacity : 0;
	const uint8* From = Source + Skip;
	int32 Left = Count - Skip;
	FScopeLock Guard(&Lock);
	while (Left > 0)
	{
		// A zero byte is never stored: the runs between them are copied whole,
		// in at most two pieces each where the ring wraps.
		const void* Zero = std::memchr(From, 0, static_cast<size_t>(Left));
		int32 Run = Zero != nullptr ? static_cast<int32>(static_cast<const uint8*>(Zero) - From) : Left;
		const int32 Consumed = Run + (Zero != nullptr ? 1 : 0);
		const uint8* Piece = From;
		while (Run > 0)
		{
			const int32 Size = std::min(Run, Capacity - WritePosition);
			std::memcpy(Bytes.GetData() + WritePosition, Piece, static_cast<size_t>(Size));
			WritePosition = WritePosition + Size == Capacity ? 0 : WritePosition + Size;
			TotalWritten += Size;
			Piece += Size;
			Run -= Size;
		}
		From += Consumed;
		Left -= Consumed;
	}
}

int32 FVandrelLogRing::FirstWholeLine() const
{
	// The offset from the oldest byte of the first line feed, or -1.
	const uint8* Data = Bytes.GetData();
	const void* Feed = std::memchr(Data + WritePosition, '\n', static_cast<size_t>(Capacity - WritePosition));
	if (Feed != nullptr)
	{
		return static_cast<int32>(static_cast<const uint8*>(Feed) - (Data + WritePosition));
	}
	Feed = std::memchr(Data, '\n', static_cast<size_t>(WritePosition));
	return Feed != nullptr
	           ? Capacity - WritePosition + static_cast<int32>(static_cast<const uint8*>(Feed) - Data)
	           : -1;
}

FString FVandrelLogRing::GetTail() const
{
	std::string Copy;
	{
		FScopeLock Guard(&Lock);
		const char* Data = reinterpret_cast<const char*>(Bytes.GetData());
		if (TotalWritten <= Capacity)
		{
			Copy.assign(Data, static_cast<size_t>(TotalWritten));
		}
		else if (const int32 Feed = FirstWholeLine(); Feed >= 0)
		{
			// From just after that line feed to the newest byte, in two runs.
			const int32 Start = (WritePosition + Feed + 1) % Capacity;
			if (Start >= WritePosition)
			{
				Copy.assign(Data + Start, static_cast<size_t>(Capacity - Start));
				Copy.append(Data, static_cast<size_t>(WritePosition));
			}
			else
			{
				Copy.assign(Data + Start, static_cast<size_t>(WritePosition - Start));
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
	const int32 Feed = FirstWholeLine();
	return Feed >= 0 ? Capacity - (Feed + 1) : 0;
}

int64 FVandrelLogRing::TotalBytesWritten() const
{
	FScopeLock Guard(&Lock);
	return TotalWritten;
}
