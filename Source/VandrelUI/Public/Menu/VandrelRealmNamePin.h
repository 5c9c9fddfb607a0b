#pragma once

// Where PLAY's zone address came from, and the realm's name as the player
// reads it. A released client never shows a configured realm name: it names a
// realm only as its realm list or its build does.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Internationalization/Text.h"
#include "UObject/Enum.h"

struct FVandrelRealm;

VANDREL_ENUM(EVandrelZoneAddressSource, uint8, None = 0, CommandLine = 1, RealmList = 2, Config = 3);

namespace VandrelRealmNamePin
{
// The realm this build is named for ("EU - Reedhaven", a build setting).
const TCHAR* CompiledName();

// Not released: Configured as written. Released: the label of the first
// labelled row whose address equals ZoneAddress (host ignoring case, port as
// a number), else the compiled-in name.
FString Choose(bool bReleased, const FString& Configured, const FString& ZoneAddress,
               const TArray<FVandrelRealm>& Rows);
// Choose, and in a released client one Error per distinct configured name
// (letter case ignored) for the process when it is not the compiled-in one.
FString Vet(bool bReleased, const TCHAR* Section, const TCHAR* Key, const FString& Configured,
            const FString& ZoneAddress, const TArray<FVandrelRealm>& Rows);
// Characters 32 to 126 kept, others "?"; at 96 characters "..." and no more.
FString Printable(const FString& Text);
} // namespace VandrelRealmNamePin

namespace VandrelMenu
{
// The zone-address precedence: the command line's, else the offered realm's,
// else the configured (already pinned) one, else none.
EVandrelZoneAddressSource PickZoneAddress(const FString& CommandLine, const FString& RealmAddress,
                                          const FString& Configured, FString& OutAddress);
// The realm words by source: the realm row's label for RealmList, the pinned
// name for Config; each source has words of its own when those are empty.
FText RealmWords(EVandrelZoneAddressSource Source, const FString& RealmLabel, const FString& PinnedName);
} // namespace VandrelMenu
