#pragma once

// Which zone addresses a released client joins: the realm it is built with,
// the realms the realm list named, and the addresses its own command line
// names. Everything else is refused with a logged sentence, and the admission
// ticket rides only to a trusted join. Unpinned (not released), nothing is
// refused, changed or logged.
//
// Thread: game thread; the listed realms and the set of refusals already
// logged are process-wide and touched only there. Logs under LogVandrelNet.

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"

enum class EVandrelZoneVerdict : uint8
{
	Accepted = 0,
	Empty = 1,
	NotHostPort = 2,
	NotTrusted = 3,
};

struct FVandrelZoneChoice
{
	// The address to aim at.
	FString Address;
	EVandrelZoneVerdict Verdict = EVandrelZoneVerdict::Accepted;
	// The configured value was refused and replaced by the compiled-in realm.
	bool bRefused = false;
};

// What the join choke point decided for one pending join.
struct FVandrelJoinVerdict
{
	bool bRefused = false;
	// The sentence for the player (the join's connection error); empty when
	// the join goes ahead.
	FString ConnectionError;
};

namespace VandrelZoneAddress
{
// The compiled-in realm in normal form: the realm host (a build setting) at 7777.
const FString& CompiledRealm();

// "host:port" with a valid host (ASCII letters, digits, '-' and '.', a letter
// or digit at both ends) and port (1 to 65535, one to five digits); Out gets
// "host:port" with the host in lower case. Out is emptied first.
bool Normalise(const FString& Address, FString& Out);
bool NormaliseHostPort(const FString& Host, int32 Port, FString& Out);

EVandrelZoneVerdict Judge(const FString& Address, const TArray<FString>& Trusted);
// Accepted when not pinned.
EVandrelZoneVerdict JudgeHostPort(bool bPinned, const FString& Host, int32 Port,
                                  const TArray<FString>& Trusted);
const TCHAR* DescribeVerdict(uint8 Verdict);

// Unpinned: the value as written. Pinned: an empty value or one that is not
// a listed or compiled-in realm aims at the compiled-in realm.
FVandrelZoneChoice Choose(const FString& Configured, const TArray<FString>& Listed, bool bPinned);
// Choose, logging a refusal once per section, key and value for the process.
FString ChooseConfigured(bool bPinned, const TCHAR* Section, const TCHAR* Key, const FString& Configured,
                         const TArray<FString>& Listed);
FString ChooseForClient(const TCHAR* Section, const TCHAR* Key, const FString& Configured);

// Replaces the listed realms whole with the normal forms of the addresses
// that are host:port (no repeats); warns about each one that is not. Answers
// how many were kept.
int32 SetListedRealms(const TArray<FString>& Addresses);
TArray<FString> GetListedRealms();

// The join addresses a command line names: its first plain token (or the
// value of -map=) and the value of -VandrelZone=, in that order, each cut at
// '?' and '#' and normalised. Null names nothing.
TArray<FString> FromCommandLine(const TCHAR* CommandLine);
// The compiled-in realm, the listed realms, then this process's command line.
TArray<FString> TrustedSet();

// The choke point's rule for a join to Host:Port. Refused: the verdict's
// sentence for the player and one Error line.
FVandrelJoinVerdict RefuseJoinTo(bool bPinned, const FString& Host, int32 Port,
                                 const TArray<FString>& Trusted);
// Whether the admission ticket may ride on a join to Host:Port; bHasJoin false
// (a local world) answers true. A withheld ticket writes one Error line.
bool MayCarryTicketTo(bool bPinned, bool bHasJoin, const FString& Host, int32 Port,
                      const TArray<FString>& Trusted);

// Pinned with a non-empty host: logs, empties Host, answers true.
bool EmptyDefaultHost(bool bPinned, FString& Host);

// Printable ASCII, at most 96 characters and "...", "(none)" when empty.
FString ForLog(const FString& Text);
} // namespace VandrelZoneAddress
