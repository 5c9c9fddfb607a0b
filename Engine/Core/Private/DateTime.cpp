/*
 * Holds a date and time as one count of ticks since 0001-01-01 00:00 and converts it to and from
 * calendar fields, Unix time and text. The constructor goes through Validate and DaysFromCivil,
 * and the getters return through CivilFromDays. UtcNow and Now read the system clock unless
 * SetTestUtcNow has put a test time in the shared, mutex-guarded state. The parsers walk a cursor
 * over the text and write their output only once everything has been accepted.
 */
#include "Misc/DateTime.h"

#include "HAL/PlatformTime.h"
#include "StringHelpers.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace
{
// Days from 0001-01-01 to the given date (proleptic Gregorian).
int64 DaysFromCivil(int64 Year, int64 Month, int64 Day)
{
	// Years are counted from March here, so a leap day falls at the end of its year and month
	// lengths follow one formula. January and February belong to the year before: 0001-01-01
	// becomes year 0 with DayOfYear 306, and 306 - 719468 + 719162 gives day 0.
	Year -= Month <= 2 ? 1 : 0;
	// Subtracting 399 first makes the division round down for negative years, since C++ division
	// rounds toward zero.
	const int64 Era = (Year >= 0 ? Year : Year - 399) / 400;
	const int64 YearOfEra = Year - Era * 400;
	const int64 DayOfYear = (153 * (Month + (Month > 2 ? -3 : 9)) + 2) / 5 + Day - 1;
	const int64 DayOfEra = YearOfEra * 365 + YearOfEra / 4 - YearOfEra / 100 + DayOfYear;
	// 1970-01-01 is day 719162 after 0001-01-01; the civil algorithm counts from 1970.
	return Era * 146097 + DayOfEra - 719468 + 719162;
}

// Reverses DaysFromCivil. Day 0 gives Z 306, MonthPart 10 and Day 1; MonthPart counts from March,
// so 10 means January, and the year is raised from 0 to 1.
void CivilFromDays(int64 Days, int32& OutYear, int32& OutMonth, int32& OutDay)
{
	const int64 Z = Days - 719162 + 719468;
	const int64 Era = (Z >= 0 ? Z : Z - 146096) / 146097;
	const int64 DayOfEra = Z - Era * 146097;
	// The added and subtracted terms take out leap days before dividing by 365, so the last day of
	// a leap year is not counted into the next year.
	const int64 YearOfEra = (DayOfEra - DayOfEra / 1460 + DayOfEra / 36524 - DayOfEra / 146096) / 365;
	const int64 DayOfYear = DayOfEra - (365 * YearOfEra + YearOfEra / 4 - YearOfEra / 100);
	const int64 MonthPart = (5 * DayOfYear + 2) / 153;
	const int64 Day = DayOfYear - (153 * MonthPart + 2) / 5 + 1;
	const int64 Month = MonthPart < 10 ? MonthPart + 3 : MonthPart - 9;
	OutYear = static_cast<int32>(YearOfEra + Era * 400 + (Month <= 2 ? 1 : 0));
	OutMonth = static_cast<int32>(Month);
	OutDay = static_cast<int32>(Day);
}

constexpr int64 UnixEpochTicks = 719162LL * ETimespan::TicksPerDay;

// Guards the three test values below, which must change together: the fake time is TestUtcTicks
// plus the seconds passed since TestUtcAnchorSeconds.
std::mutex TestUtcMutex;
bool bTestUtcActive = false;
int64 TestUtcTicks = 0;
double TestUtcAnchorSeconds = 0.0;

int64 SystemUtcTicks()
{
	using namespace std::chrono;
	const int64 Micro = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
	// One microsecond is ten ticks, so a tick is 100 nanoseconds.
	return UnixEpochTicks + Micro * 10;
}

// Indexed by GetDayOfWeek, so Monday must stay at position 0.
const char* const DayNames[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
const char* const MonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                  "July",    "August",   "September", "October", "November", "December"};

// Reads exactly Count decimal digits.
bool ReadDigits(const TCHAR*& Cursor, int32 Count, int32& Out)
{
	int32 Value = 0;
	for (int32 Index = 0; Index < Count; ++Index)
	{
		const TCHAR C = Cursor[Index];
		// The terminator is not a digit either, so reading stops there and never runs past the end
		// of the text. Cursor and Out change only on success.
		if (C < u'0' || C > u'9')
		{
			return false;
		}
		Value = Value * 10 + (C - u'0');
	}
	Cursor += Count;
	Out = Value;
	return true;
}

bool IsDigit(TCHAR C)
{
	return C >= u'0' && C <= u'9';
}
} // namespace

FDateTime::FDateTime(int32 Year, int32 Month, int32 Day, int32 Hour, int32 Minute, int32 Second,
                     int32 Millisecond)
{
	// Invalid fields do not fail loudly: the value becomes tick 0, which reads as 0001-01-01. Call
	// Validate first where the difference matters.
	if (!Validate(Year, Month, Day, Hour, Minute, Second, Millisecond))
	{
		Ticks = 0;
		return;
	}
	Ticks = DaysFromCivil(Year, Month, Day) * ETimespan::TicksPerDay + Hour * ETimespan::TicksPerHour +
	        Minute * ETimespan::TicksPerMinute + Second * ETimespan::TicksPerSecond +
	        Millisecond * ETimespan::TicksPerMillisecond;
}

bool FDateTime::Validate(int32 Year, int32 Month, int32 Day, int32 Hour, int32 Minute, int32 Second,
                         int32 Millisecond)
{
	return Year >= 1 && Year <= 9999 && Month >= 1 && Month <= 12 && Day >= 1 &&
	       Day <= DaysInMonth(Year, Month) && Hour >= 0 && Hour <= 23 && Minute >= 0 && Minute <= 59 &&
	       Second >= 0 && Second <= 59 && Millisecond >= 0 && Millisecond <= 999;
}

bool FDateTime::IsLeapYear(int32 Year)
{
	// 2024 and 2000 are leap years, 1900 is not.
	return (Year % 4 == 0) && (Year % 100 != 0 || Year % 400 == 0);
}

int32 FDateTime::DaysInMonth(int32 Year, int32 Month)
{
	static const int32 Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
	if (Month < 1 || Month > 12)
	{
		return 0;
	}
	return Month == 2 && IsLeapYear(Year) ? 29 : Days[Month - 1];
}

int32 FDateTime::DaysInYear(int32 Year)
{
	return IsLeapYear(Year) ? 366 : 365;
}

FDateTime FDateTime::UtcNow()
{
	{
		std::lock_guard Lock(TestUtcMutex);
		if (bTestUtcActive)
		{
			// The test clock keeps running from the time that was set: 2.5 seconds after setting
			// 12:00:00 this returns 12:00:02.5. A negative difference counts as zero, so it never
			// falls before the set time.
			const double Elapsed = FPlatformTime::Seconds() - TestUtcAnchorSeconds;
			return FDateTime(TestUtcTicks + FTimespan::FromSeconds(Elapsed > 0.0 ? Elapsed : 0.0).GetTicks());
		}
	}
	return FDateTime(SystemUtcTicks());
}

FDateTime FDateTime::Now()
{
	{
		std::lock_guard Lock(TestUtcMutex);
		if (bTestUtcActive)
		{
			// Deterministic under test: no time zone.
			const double Elapsed = FPlatformTime::Seconds() - TestUtcAnchorSeconds;
			return FDateTime(TestUtcTicks + FTimespan::FromSeconds(Elapsed > 0.0 ? Elapsed : 0.0).GetTicks());
		}
	}
	const int64 Utc = SystemUtcTicks();
	// Whole seconds are enough to look up the zone offset. The offset is added to the full Utc
	// value below, so the fraction of a second is kept.
	const std::time_t Seconds = static_cast<std::time_t>((Utc - UnixEpochTicks) / ETimespan::TicksPerSecond);
	std::tm Local{};
	localtime_r(&Seconds, &Local);
	return FDateTime(Utc + static_cast<int64>(Local.tm_gmtoff) * ETimespan::TicksPerSecond);
}

void FDateTime::SetTestUtcNow(const FDateTime& Time)
{
	std::lock_guard Lock(TestUtcMutex);
	bTestUtcActive = true;
	TestUtcTicks = Time.Ticks;
	TestUtcAnchorSeconds = FPlatformTime::Seconds();
}

void FDateTime::ClearTestUtcNow()
{
	std::lock_guard Lock(TestUtcMutex);
	bTestUtcActive = false;
}

void FDateTime::GetDate(int32& OutYear, int32& OutMonth, int32& OutDay) const
{
	CivilFromDays(Ticks / ETimespan::TicksPerDay, OutYear, OutMonth, OutDay);
}

int32 FDateTime::GetYear() const
{
	int32 Year, Month, Day;
	GetDate(Year, Month, Day);
	return Year;
}

int32 FDateTime::GetMonth() const
{
	int32 Year, Month, Day;
	GetDate(Year, Month, Day);
	return Month;
}

int32 FDateTime::GetDay() const
{
	int32 Year, Month, Day;
	GetDate(Year, Month, Day);
	return Day;
}

int32 FDateTime::GetDayOfYear() const
{
	const int32 Year = GetYear();
	// Adding one makes 1 January day 1 rather than day 0.
	return static_cast<int32>(Ticks / ETimespan::TicksPerDay - DaysFromCivil(Year, 1, 1)) + 1;
}

int64 FDateTime::ToUnixTimestamp() const
{
	// Rounds down on both sides of 1970. One tick before the epoch gives -1, where plain division
	// would give 0 and merge it with the first second after.
	const int64 Delta = Ticks - UnixEpochTicks;
	return Delta >= 0 ? Delta / ETimespan::TicksPerSecond
	                  : -((-Delta + ETimespan::TicksPerSecond - 1) / ETimespan::TicksPerSecond);
}

FDateTime FDateTime::FromUnixTimestamp(int64 UnixTime)
{
	return FDateTime(UnixEpochTicks + UnixTime * ETimespan::TicksPerSecond);
}

FString FDateTime::ToIso8601() const
{
	int32 Year, Month, Day;
	GetDate(Year, Month, Day);
	char Buffer[64];
	// The Z is written without any zone conversion, so the value is taken to be UTC already.
	std::snprintf(Buffer, sizeof(Buffer), "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", Year, Month, Day, GetHour(),
	              GetMinute(), GetSecond(), GetMillisecond());
	return Vandrel::Strings::FromAscii(Buffer);
}

FString FDateTime::ToString() const
{
	// Same layout that Parse reads, but without milliseconds, so a round trip through text loses
	// them.
	return ToString(TEXT("%Y.%m.%d-%H.%M.%S"));
}

// Expands % codes into UTF-8 and converts the result once at the end. A null Format gives an empty
// string.
FString FDateTime::ToString(const TCHAR* Format) const
{
	std::string Out;
	int32 Year, Month, Day;
	GetDate(Year, Month, Day);
	char Buffer[32];
	auto Append = [&Out, &Buffer](const char* Fmt, int Value)
	{
		std::snprintf(Buffer, sizeof(Buffer), Fmt, Value);
		Out += Buffer;
	};
	for (const TCHAR* Cursor = Format; Cursor && *Cursor; ++Cursor)
	{
		// A lone % at the very end is copied as text, because no code follows it.
		if (*Cursor != u'%' || Cursor[1] == 0)
		{
			Vandrel::Strings::AppendUtf8(Out, *Cursor, Cursor[1]);
			// AppendUtf8 was given both units, so the second half of a surrogate pair must be
			// skipped here or it would be written again.
			if (*Cursor >= 0xD800 && *Cursor <= 0xDBFF && Cursor[1] >= 0xDC00 && Cursor[1] <= 0xDFFF)
			{
				++Cursor;
			}
			continue;
		}
		++Cursor;
		// Hours 0 and 12 both show as 12, and 13 shows as 1.
		const int32 Hour12 = GetHour() % 12 == 0 ? 12 : GetHour() % 12;
		switch (*Cursor)
		{
		case u'a':
			Out += std::string(DayNames[GetDayOfWeek()]).substr(0, 3);
			break;
		case u'A':
			Out += DayNames[GetDayOfWeek()];
			break;
		case u'w':
			Append("%d", GetDayOfWeek());
			break;
		case u'y':
			Append("%02d", Year % 100);
			break;
		case u'Y':
			Append("%04d", Year);
			break;
		case u'b':
			Out += std::string(MonthNames[Month - 1]).substr(0, 3);
			break;
		case u'B':
			Out += MonthNames[Month - 1];
			break;
		case u'm':
			Append("%02d", Month);
			break;
		case u'd':
			Append("%02d", Day);
			break;
		case u'e':
			Append("%d", Day);
			break;
		case u'l':
			Append("%d", Hour12);
			break;
		case u'I':
			Append("%02d", Hour12);
			break;
		case u'H':
			Append("%02d", GetHour());
			break;
		case u'M':
			Append("%02d", GetMinute());
			break;
		case u'S':
			Append("%02d", GetSecond());
			break;
		// Lower-case s is the millisecond, padded to three digits; the second is upper-case S.
		case u's':
			Append("%03d", GetMillisecond());
			break;
		case u'p':
			Out += GetHour() < 12 ? "AM" : "PM";
			break;
		case u'P':
			Out += GetHour() < 12 ? "am" : "pm";
			break;
		case u'j':
			Append("%03d", GetDayOfYear());
			break;
		// An unknown code prints its own character, which is also how %% yields a single %.
		default:
			Vandrel::Strings::AppendUtf8(Out, *Cursor, Cursor[1]);
			break;
		}
	}
	return Vandrel::Strings::FromUtf8(Out);
}

// Accepts a date alone or a date with a time; seconds, fraction and zone are optional, and a time
// without a zone is read as UTC.
bool FDateTime::ParseIso8601(const TCHAR* Text, FDateTime& OutDateTime)
{
	if (!Text)
	{
		return false;
	}
	const TCHAR* Cursor = Text;
	int32 Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
	int64 FractionTicks = 0;
	// Each check runs only if the one before it passed, so the cursor is not read again after
	// stepping over a mismatch, even if that was the terminator.
	if (!ReadDigits(Cursor, 4, Year) || *Cursor++ != u'-' || !ReadDigits(Cursor, 2, Month) ||
	    *Cursor++ != u'-' || !ReadDigits(Cursor, 2, Day))
	{
		return false;
	}
	int64 OffsetMinutes = 0;
	if (*Cursor == u'T' || *Cursor == u't')
	{
		++Cursor;
		if (!ReadDigits(Cursor, 2, Hour) || *Cursor++ != u':' || !ReadDigits(Cursor, 2, Minute))
		{
			return false;
		}
		if (*Cursor == u':')
		{
			++Cursor;
			if (!ReadDigits(Cursor, 2, Second))
			{
				return false;
			}
			if (*Cursor == u'.' || *Cursor == u',')
			{
				++Cursor;
				if (!IsDigit(*Cursor))
				{
					return false;
				}
				// The first fraction digit is worth a tenth of a second: ".25" adds 2000000 and
				// 500000 ticks. From the eighth digit on Scale is 0, so further digits are
				// accepted but add nothing.
				int64 Scale = ETimespan::TicksPerSecond / 10;
				for (; IsDigit(*Cursor); ++Cursor)
				{
					FractionTicks += (*Cursor - u'0') * Scale;
					Scale /= 10;
				}
			}
		}
		if (*Cursor == u'Z' || *Cursor == u'z')
		{
			++Cursor;
		}
		else if (*Cursor == u'+' || *Cursor == u'-')
		{
			const int64 Sign = *Cursor == u'-' ? -1 : 1;
			++Cursor;
			int32 OffsetHours = 0, OffsetMins = 0;
			if (!ReadDigits(Cursor, 2, OffsetHours))
			{
				return false;
			}
			// The offset may be written +02, +0200 or +02:00.
			if (*Cursor == u':')
			{
				++Cursor;
				if (!ReadDigits(Cursor, 2, OffsetMins))
				{
					return false;
				}
			}
			else if (IsDigit(*Cursor) && !ReadDigits(Cursor, 2, OffsetMins))
			{
				return false;
			}
			if (OffsetHours > 23 || OffsetMins > 59)
			{
				return false;
			}
			OffsetMinutes = Sign * (OffsetHours * 60 + OffsetMins);
		}
	}
	// Any text left over makes the whole parse fail, not just the tail.
	if (*Cursor != 0 || !Validate(Year, Month, Day, Hour, Minute, Second, 0))
	{
		return false;
	}
	const FDateTime Local(Year, Month, Day, Hour, Minute, Second, 0);
	// The offset is subtracted to reach UTC: 12:00+02:00 has 120 offset minutes and becomes 10:00.
	const int64 Result = Local.Ticks + FractionTicks - OffsetMinutes * ETimespan::TicksPerMinute;
	// Valid fields can still leave the range once the offset is applied: 0001-01-01T00:00+01:00
	// would fall before tick 0.
	if (Result < 0 || Result > MaxValue().Ticks)
	{
		return false;
	}
	OutDateTime = FDateTime(Result);
	return true;
}

bool FDateTime::Parse(const FString& DateTimeString, FDateTime& OutDateTime)
{
	const TCHAR* Cursor = *DateTimeString;
	int32 Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
	if (!ReadDigits(Cursor, 4, Year) || *Cursor++ != u'.' || !ReadDigits(Cursor, 2, Month) ||
	    *Cursor++ != u'.' || !ReadDigits(Cursor, 2, Day) || *Cursor++ != u'-' ||
	    !ReadDigits(Cursor, 2, Hour) || *Cursor++ != u'.' || !ReadDigits(Cursor, 2, Minute) ||
	    *Cursor++ != u'.' || !ReadDigits(Cursor, 2, Second))
	{
		return false;
	}
	// Milliseconds are optional and follow a colon with exactly three digits, as in
	// 2024.03.05-14.07.09:250.
	if (*Cursor == u':')
	{
		++Cursor;
		if (!ReadDigits(Cursor, 3, Millisecond))
		{
			return false;
		}
	}
	if (*Cursor != 0 || !Validate(Year, Month, Day, Hour, Minute, Second, Millisecond))
	{
		return false;
	}
	OutDateTime = FDateTime(Year, Month, Day, Hour, Minute, Second, Millisecond);
	return true;
}
