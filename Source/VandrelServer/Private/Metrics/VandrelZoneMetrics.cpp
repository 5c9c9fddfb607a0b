/*
 * Builds a metrics page as text by appending to a string the caller owns, then writes it to disk.
 * Family opens a metric, and Sample adds lines under it from a value already formatted as text and
 * labels already built by Label. WriteResultCounter puts these together for one four-way counter.
 * Nothing is kept between calls, so the order of calls is the order of lines on the page.
 */
#include "VandrelZoneMetrics.h"

#include "HAL/FileManager.h"
#include "Misc/FileHelper.h"

namespace VandrelZoneMetrics
{
FString EscapeLabelValue(const FString& Value)
{
	FString Escaped;
	Escaped.Reserve(Value.Len());
	// One pass over the input means a backslash added here is never escaped again: a"b becomes
	// a\"b.
	for (const TCHAR Character : Value)
	{
		if (Character == TEXT('\\'))
		{
			Escaped += TEXT("\\\\");
		}
		else if (Character == TEXT('"'))
		{
			Escaped += TEXT("\\\"");
		}
		else if (Character == TEXT('\n'))
		{
			Escaped += TEXT("\\n");
		}
		else
		{
			Escaped.AppendChar(Character);
		}
	}
	return Escaped;
}

FString Label(const TCHAR* Key, const FString& Value)
{
	// The leading comma lets the result follow the region label directly; Key is written
	// unescaped.
	return FString::Printf(TEXT(",%s=\"%s\""), Key, *EscapeLabelValue(Value));
}

FString PageFileName(const FString& Region)
{
	FString Safe;
	for (const TCHAR Character : Region)
	{
		// Only ASCII ranges pass, so an accented letter is replaced too: "north.1" gives
		// "vandrel-zone-north_1.prom".
		const bool bPlain = (Character >= TEXT('a') && Character <= TEXT('z')) ||
		                    (Character >= TEXT('A') && Character <= TEXT('Z')) ||
		                    (Character >= TEXT('0') && Character <= TEXT('9')) || Character == TEXT('_') ||
		                    Character == TEXT('-');
		Safe.AppendChar(bPlain ? Character : TEXT('_'));
	}
	return FString::Printf(TEXT("vandrel-zone-%s.prom"), *Safe);
}

void Family(FString& Page, const TCHAR* Name, const TCHAR* Type, const TCHAR* Help)
{
	Page += FString::Printf(TEXT("# HELP %s %s\n# TYPE %s %s\n"), Name, Help, Name, Type);
}

void Sample(FString& Page, const TCHAR* Name, const FString& Region, const FString& Labels,
            const FString& Value)
{
	// Labels goes in as it stands, since escaping it again would spoil its quotes; empty is fine.
	Page +=
	    FString::Printf(TEXT("%s{region=\"%s\"%s} %s\n"), Name, *EscapeLabelValue(Region), *Labels, *Value);
}

FString Count(int64 Value)
{
	return FString::Printf(TEXT("%lld"), static_cast<long long>(Value));
}

FString Whole(int32 Value)
{
	return FString::Printf(TEXT("%d"), Value);
}

FString Fixed(double Value, int32 Places)
{
	return FString::Printf(TEXT("%.*f"), Places, Value);
}

void WriteResultCounter(FString& Page, const FString& Region, const TCHAR* Name, const TCHAR* Help,
                        int64 Recorded, int64 Refused, int64 Unanswered, int64 NotSent)
{
	Family(Page, Name, TEXT("counter"), Help);
	// Words and Counts pair by index, so both must change together. Zero counts are written too.
	const TCHAR* const Words[4] = {TEXT("recorded"), TEXT("refused"), TEXT("unanswered"), TEXT("not_sent")};
	const int64 Counts[4] = {Recorded, Refused, Unanswered, NotSent};
	for (int32 Index = 0; Index < 4; ++Index)
	{
		Sample(Page, Name, Region, Label(TEXT("result"), Words[Index]), Count(Counts[Index]));
	}
}

bool SavePage(const FString& Directory, const FString& Region, const FString& Page)
{
	// The folder belongs to the host's collector: a page is never the reason one is made.
	if (!IFileManager::Get().DirectoryExists(*Directory))
	{
		return false;
	}
	const FString Path = Directory + TEXT("/") + PageFileName(Region);
	const FString Temporary = Path + TEXT(".tmp");
	if (!FFileHelper::SaveStringToFile(Page, *Temporary, FFileHelper::EEncodingOptions::ForceUTF8WithoutBOM))
	{
		return false;
	}
	// Move takes the destination first; the first true allows replacing the previous page.
	return IFileManager::Get().Move(*Path, *Temporary, true, false, false, true);
}
} // namespace VandrelZoneMetrics
