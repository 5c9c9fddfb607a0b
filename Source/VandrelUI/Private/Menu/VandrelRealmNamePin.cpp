/*
 * Decides which realm name a client shows and which zone address it uses. An unreleased client
 * shows the configured name as it stands; a released one shows the label of the realm row whose
 * address matches the zone's, or else the name compiled into the build. Vet makes the same choice
 * and also logs a configured name that was set aside. PickZoneAddress reports where the address
 * came from, and RealmWords turns that source into words for the player.
 */
#include "VandrelRealmNamePin.h"

#include "Containers/Set.h"
#include "Logging/LogMacros.h"
#include "VandrelRealmDirectory.h"
#include "VandrelSayOnce.h"
#include "VandrelUILog.h"
#include "VandrelZoneAddress.h"

#ifndef VANDREL_REALM_NAME
#error "VANDREL_REALM_NAME is a build setting of the VandrelUI module"
#endif

// Two macros are needed because ## pastes its operand unexpanded. The outer one first turns
// VANDREL_REALM_NAME into its quoted text; with one step the result would be the token
// uVANDREL_REALM_NAME.
#define VANDREL_REALM_WIDE_IMPL(Text) u##Text
#define VANDREL_REALM_WIDE(Text) VANDREL_REALM_WIDE_IMPL(Text)

namespace VandrelRealmNamePin
{
const TCHAR* CompiledName()
{
	return VANDREL_REALM_WIDE(VANDREL_REALM_NAME);
}

FString Choose(bool bReleased, const FString& Configured, const FString& ZoneAddress,
               const TArray<FVandrelRealm>& Rows)
{
	if (!bReleased)
	{
		return Configured;
	}
	FString Zone;
	if (!VandrelZoneAddress::Normalise(ZoneAddress, Zone))
	{
		return CompiledName();
	}
	for (const FVandrelRealm& Row : Rows)
	{
		FString Listed;
		// Both addresses are normalised before they are compared. The first labelled match wins,
		// and a row without a label is passed over so that the name is never blank.
		if (!Row.Label.IsEmpty() && VandrelZoneAddress::Normalise(Row.Address, Listed) && Listed == Zone)
		{
			return Row.Label;
		}
	}
	return CompiledName();
}

FString Vet(bool bReleased, const TCHAR* Section, const TCHAR* Key, const FString& Configured,
            const FString& ZoneAddress, const TArray<FVandrelRealm>& Rows)
{
	const FString Shown = Choose(bReleased, Configured, ZoneAddress, Rows);
	if (!bReleased || Configured.IsEmpty() || Configured.Equals(CompiledName(), ESearchCase::CaseSensitive))
	{
		return Shown;
	}
	// One line per configured value for the life of the process.
	static TSet<FString> Refused;
	if (VandrelSayOnce::First(Refused, Configured.ToLower()))
	{
		UE_LOG(
		    LogVandrelUI, Error,
		    TEXT("realm name refused: [%s] %s names '%s'; a released client names a realm only as its realm "
		         "list or its build does, and shows '%s'. Remove it from the Game.ini that sets it (usually "
		         "Saved/Config/Windows)."),
		    Section, Key, *Printable(Configured), *Printable(Shown));
	}
	return Shown;
}

FString Printable(const FString& Text)
{
	FString Result;
	for (const TCHAR Character : Text)
	{
		// Anything outside 32 to 126 becomes '?', so a line break in a configured value cannot
		// split the log line.
		Result.AppendChar(Character >= 32 && Character <= 126 ? Character : TEXT('?'));
		if (Result.Len() >= 96)
		{
			Result += TEXT("...");
			break;
		}
	}
	return Result;
}
} // namespace VandrelRealmNamePin

namespace VandrelMenu
{
EVandrelZoneAddressSource PickZoneAddress(const FString& CommandLine, const FString& RealmAddress,
                                          const FString& Configured, FString& OutAddress)
{
	// The order of the tests is the precedence, and an address counts as present as soon as it is
	// not empty.
	if (!CommandLine.IsEmpty())
	{
		OutAddress = CommandLine;
		return EVandrelZoneAddressSource::CommandLine;
	}
	if (!RealmAddress.IsEmpty())
	{
		OutAddress = RealmAddress;
		return EVandrelZoneAddressSource::RealmList;
	}
	if (!Configured.IsEmpty())
	{
		OutAddress = Configured;
		return EVandrelZoneAddressSource::Config;
	}
	// Emptied so that a reused string does not keep an earlier address.
	OutAddress.Empty();
	return EVandrelZoneAddressSource::None;
}

FText RealmWords(EVandrelZoneAddressSource Source, const FString& RealmLabel, const FString& PinnedName)
{
	switch (Source)
	{
	case EVandrelZoneAddressSource::CommandLine:
		return NSLOCTEXT("VandrelRealms", "RealmCustom", "Custom (set on the command line)");
	case EVandrelZoneAddressSource::RealmList:
		return RealmLabel.IsEmpty() ? NSLOCTEXT("VandrelRealms", "RealmUnnamedRow", "unnamed realm")
		                            : FText::FromString(RealmLabel);
	case EVandrelZoneAddressSource::Config:
		return PinnedName.IsEmpty() ? NSLOCTEXT("VandrelRealms", "RealmUnnamed", "not configured")
		                            : FText::FromString(PinnedName);
	default:
		return NSLOCTEXT("VandrelRealms", "RealmNowhere", "no realm configured");
	}
}
} // namespace VandrelMenu
