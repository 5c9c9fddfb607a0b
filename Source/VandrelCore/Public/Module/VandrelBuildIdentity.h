#pragma once

// What a network version says about a build. A version that names a release
// carries the tag 0x56 in its top byte and the release a.b.c in the three low
// bytes; any other number is the engine's own checksum and names no release.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"

struct FVandrelBuildIdentity
{
	bool bNamesRelease = false; // the top byte is 0x56
	int32 Major = 0;            // the release numbers; all 0 when no release is named
	int32 Minor = 0;
	int32 Patch = 0;
	uint32 NetworkVersion = 0; // the raw number, in both cases
};

namespace VandrelBuildIdentity
{
inline constexpr uint32 ReleaseTag = 0x56000000u;

// Reads "a.b.c" (leading and trailing space, tab, CR and LF allowed; each number
// one to six decimal digits). Anything else fails and delivers no number; a null
// text fails.
bool ParseRelease(const TCHAR* Text, int32& OutMajor, int32& OutMinor, int32& OutPatch);

// 0x56000000 | a<<16 | b<<8 | c. False with 0 when any number is outside 0..255.
bool Pack(int32 Major, int32 Minor, int32 Patch, uint32& OutVersion);

FVandrelBuildIdentity FromNetworkVersion(uint32 NetworkVersion);

// "release 0.1.11", or "a build that does not name its release (network version
// 0x1F3A9B2C)".
FString Describe(const FVandrelBuildIdentity& Identity);

// The sentence with which a join of two different builds is refused. It calls
// neither side newer or older.
FString ReleaseWords(const FVandrelBuildIdentity& ThisBuild, const FVandrelBuildIdentity& OtherEnd);
} // namespace VandrelBuildIdentity
