#pragma once

// FCulture: the number symbols of one culture. The layer knows a handful:
// "en" (and "en-US", "en-GB"), the invariant "en-US-POSIX" (a point, no
// grouping by default) and "de" (a decimal comma and '.' groups), enough to
// show that a text does or does not follow the player's culture.

#include "Containers/UnrealString.h"
#include "Internationalization/NumberFormattingOptions.h"
#include "Templates/SharedPointer.h"

class FCulture
{
public:
	FCulture(FString InName, TCHAR InDecimalSeparator, TCHAR InGroupingSeparator, bool bInGroupsByDefault);

	const FString& GetName() const { return Name; }
	TCHAR GetDecimalSeparator() const { return DecimalSeparator; }
	TCHAR GetGroupingSeparator() const { return GroupingSeparator; }
	// The options AsNumber uses when it is given none.
	const FNumberFormattingOptions& GetDefaultNumberFormattingOptions() const { return DefaultOptions; }

private:
	FString Name;
	TCHAR DecimalSeparator;
	TCHAR GroupingSeparator;
	FNumberFormattingOptions DefaultOptions;
};

using FCulturePtr = TSharedPtr<const FCulture>;
using FCultureRef = TSharedRef<const FCulture>;
