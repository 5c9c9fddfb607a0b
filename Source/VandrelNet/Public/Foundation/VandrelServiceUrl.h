#pragma once

// Rules for the addresses a client reaches the game's services, feeds, bucket
// and web links at. A pinned (released) client takes a configured address only
// when it is exactly the one compiled into the build, apart from the letter
// case of its scheme and host; anything else is replaced by the compiled one
// (or by nothing when the build has none) and named in an Error line. An
// unpinned process takes its configuration as written.
//
// Stateless; runs on the calling thread; logs under LogVandrelNet.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"

enum class EVandrelServiceUrlVerdict : uint8
{
	Accepted = 0,
	Empty = 1,
	NotHttps = 2,
	HasUserPart = 3,
	HasPort = 4,
	OtherHost = 5,
	OtherPath = 6,
	NotWellFormed = 7,
};

struct FVandrelServiceUrlChoice
{
	// The address the caller uses; may be empty.
	FString Url;
	EVandrelServiceUrlVerdict Verdict = EVandrelServiceUrlVerdict::Accepted;
	// The configured value was judged and refused; Url holds the default.
	bool bRefused = false;
};

namespace VandrelServiceUrl
{
// The verdict on a configured value against the compiled default; the first
// rule that applies wins (empty, ill-formed, not https, user part, empty host,
// IPv6 literal, port, other host, other path).
EVandrelServiceUrlVerdict Judge(const FString& Configured, const FString& Default);

// The words of a verdict for a log line; "was refused" for an unknown value.
const TCHAR* DescribeVerdict(uint8 Verdict);

// The address to use. Empty configured value: the default. Unpinned: the value
// as written. Pinned: the value when accepted, else the default (refused).
// Logs nothing.
FVandrelServiceUrlChoice Decide(const FString& Configured, const FString& Default, bool bPinned);

// Decide, and an Error line for every refusal naming section, key and host.
// Section and Key are used only in that line.
FString Choose(bool bPinned, const TCHAR* Section, const TCHAR* Key, const FString& Configured,
               const TCHAR* Default);

// Choose with this process's released-client answer as the pin.
FString ChoosePinned(const TCHAR* Section, const TCHAR* Key, const FString& Configured, const TCHAR* Default);

// The host of a URL in lower case, without user part or port; empty when the
// text has no "://". For log lines only.
FString HostOf(const FString& Url);

// Printable ASCII for a log line: other characters become '?', at most 96
// characters followed by "...", "(none)" when empty.
FString ForLog(const FString& Text);

// The index of the first '#', '/' or '?' at or after Start, else the length.
int32 AuthorityEnd(const FString& Url, int32 Start);
} // namespace VandrelServiceUrl
