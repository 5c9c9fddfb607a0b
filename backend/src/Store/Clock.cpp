/*
 * Turns the system time, or a fixed instant, plus a movable offset into epoch milliseconds, and
 * converts such values to and from UTC text. Both directions count plain UTC days, so neither
 * depends on the machine's time zone. Iso always writes three fraction digits, and ParseIso reads
 * that form back to the same number.
 */
#include "Clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace VandrelBackend
{
namespace
{
// Days since 1970-01-01 of a civil date (proleptic Gregorian).
long long DaysFromCivil(long long Year, unsigned Month, unsigned Day)
{
	// Years are counted from March, so that a leap day falls at the end of its year.
	Year -= Month <= 2 ? 1 : 0;
	const long long Era = (Year >= 0 ? Year : Year - 399) / 400;
	const unsigned YearOfEra = static_cast<unsigned>(Year - Era * 400);
	// Adding -3 wraps in unsigned arithmetic and comes out right: March gives 0, January 10. For
	// 1970-01-01 this is day 306 of the March year 1969, and the function returns 0.
	const unsigned DayOfYear = (153 * (Month + (Month > 2 ? -3 : 9)) + 2) / 5 + Day - 1;
	const unsigned DayOfEra = YearOfEra * 365 + YearOfEra / 4 - YearOfEra / 100 + DayOfYear;
	return Era * 146097 + static_cast<long long>(DayOfEra) - 719468;
}
} // namespace

long long FClock::NowMs() const
{
	const long long Base = FrozenAtMs ? *FrozenAtMs
	                                  : std::chrono::duration_cast<std::chrono::milliseconds>(
	                                        std::chrono::system_clock::now().time_since_epoch())
	                                        .count();
	return Base + OffsetMs.load();
}

std::string FClock::Iso(long long EpochMs)
{
	// Rounds down, not towards zero, so that Millis stays in 0..999: -1 gives second -1 and 999
	// ms.
	const long long Seconds = EpochMs >= 0 ? EpochMs / 1000 : (EpochMs - 999) / 1000;
	const long long Millis = EpochMs - Seconds * 1000;
	const std::time_t Time = static_cast<std::time_t>(Seconds);
	std::tm Parts{};
	gmtime_r(&Time, &Parts);
	char Text[96];
	std::snprintf(Text, sizeof(Text), "%04d-%02d-%02dT%02d:%02d:%02d.%03lldZ", Parts.tm_year + 1900,
	              Parts.tm_mon + 1, Parts.tm_mday, Parts.tm_hour, Parts.tm_min, Parts.tm_sec, Millis);
	return Text;
}

std::optional<long long> FClock::ParseIso(const std::string& Text)
{
	int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0, Used = 0;
	// Used must be 19, so a shorter form such as "2026-9-6T8:00:00" is refused. Second 60 is let
	// through and counts as the next minute's start.
	if (std::sscanf(Text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &Year, &Month, &Day, &Hour, &Minute, &Second,
	                &Used) != 6 ||
	    Used != 19 || Month < 1 || Month > 12 || Day < 1 || Day > 31 || Hour > 23 || Minute > 59 ||
	    Second > 60)
	{
		return std::nullopt;
	}
	size_t At = 19;
	long long Millis = 0;
	if (At < Text.size() && Text[At] == '.')
	{
		++At;
		int Digits = 0;
		while (At < Text.size() && Text[At] >= '0' && Text[At] <= '9')
		{
			// Digits after the third are read but dropped.
			if (Digits < 3)
			{
				Millis = Millis * 10 + (Text[At] - '0');
			}
			++Digits;
			++At;
		}
		if (Digits == 0)
		{
			return std::nullopt;
		}
		// Pads a short fraction: ".5" becomes 500 ms.
		for (; Digits < 3; ++Digits)
		{
			Millis *= 10;
		}
	}
	const std::string Zone = Text.substr(At);
	if (Zone != "Z" && Zone != "+00:00")
	{
		return std::nullopt;
	}
	const long long Days = DaysFromCivil(Year, static_cast<unsigned>(Month), static_cast<unsigned>(Day));
	return ((Days * 24 + Hour) * 60 + Minute) * 60000LL + Second * 1000LL + Millis;
}
} // namespace VandrelBackend
