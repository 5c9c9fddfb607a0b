#pragma once

// The pieces every writer of the zone's metrics page uses: a family's HELP
// and TYPE lines, sample lines with the region first among the labels, the
// number formats, and the page's file. Label values are escaped as the text
// exposition format requires, so a region or creature id holding a quote, a
// backslash or a line feed cannot break the page for the collector.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"

namespace VandrelZoneMetrics
{
// Value with every backslash, double quote and line feed escaped.
FString EscapeLabelValue(const FString& Value);
// ",Key="Value"" with Value escaped, to follow the region label.
FString Label(const TCHAR* Key, const FString& Value);
// The page's file name for Region: "vandrel-zone-<region>.prom" with every
// character outside letters, digits, '_' and '-' made '_', so a region can
// never name a path outside the directory.
FString PageFileName(const FString& Region);

void Family(FString& Page, const TCHAR* Name, const TCHAR* Type, const TCHAR* Help);
// One sample line: Name{region="<Region>"<Labels>} Value.
void Sample(FString& Page, const TCHAR* Name, const FString& Region, const FString& Labels,
            const FString& Value);

FString Count(int64 Value);
FString Whole(int32 Value);
FString Fixed(double Value, int32 Places);

// A counter family labelled by "recorded", "refused", "unanswered" and
// "not_sent", taking the four counts in that order.
void WriteResultCounter(FString& Page, const FString& Region, const TCHAR* Name, const TCHAR* Help,
                        int64 Recorded, int64 Refused, int64 Unanswered, int64 NotSent);

// Saves Page to the page's path in Directory with ".tmp" appended, then moves
// it onto the path, so a reader sees the previous page or the new one whole.
// False when either step failed; the previous page is then untouched.
bool SavePage(const FString& Directory, const FString& Region, const FString& Page);
} // namespace VandrelZoneMetrics
