/*
 * Turns a release text such as 1.4.2 into one 32-bit network version and back, and words the
 * mismatch between two builds. ParseRelease reads three numbers, Pack puts them below a tag in the
 * top byte, and FromNetworkVersion uses that tag to tell a release from any other number. Parsing
 * and packing are separate steps with separate limits, so a text can parse and still not pack.
 */
#include "VandrelBuildIdentity.h"

namespace VandrelBuildIdentity
{
namespace
{
// Exactly these four; vertical tab, form feed and the rest are not skipped.
bool IsReleaseBlank(TCHAR Char)
{
	return Char == u' ' || Char == u'\t' || Char == u'\n' || Char == u'\r';
}

bool IsDecimalDigit(TCHAR Char)
{
	return Char >= u'0' && Char <= u'9';
}

constexpr int32 MaxDigits = 6;

// Reads one number of one to six digits at Cursor and moves past it.
bool ReadNumber(const TCHAR*& Cursor, int32& OutValue)
{
	int32 Value = 0;
	int32 Digits = 0;
	while (IsDecimalDigit(*Cursor))
	{
		// Counted before the digit is added, so Value never passes 999999 and cannot overflow. A
		// seventh digit fails the whole number, leading zeros included.
		if (++Digits > MaxDigits)
		{
			return false;
		}
		Value = Value * 10 + static_cast<int32>(*Cursor - u'0');
		++Cursor;
	}
	// Without this, an empty part as in 1..3 would read as 0.
	if (Digits == 0)
	{
		return false;
	}
	OutValue = Value;
	return true;
}
} // namespace

bool ParseRelease(const TCHAR* Text, int32& OutMajor, int32& OutMinor, int32& OutPatch)
{
	if (Text == nullptr)
	{
		return false;
	}
	const TCHAR* Cursor = Text;
	while (IsReleaseBlank(*Cursor))
	{
		++Cursor;
	}
	// Numbers are collected here first, so the caller's outputs stay untouched on every failure.
	int32 Numbers[3] = {0, 0, 0};
	for (int32 Index = 0; Index < 3; ++Index)
	{
		if (Index > 0)
		{
			if (*Cursor != u'.')
			{
				return false;
			}
			++Cursor;
		}
		if (!ReadNumber(Cursor, Numbers[Index]))
		{
			return false;
		}
	}
	while (IsReleaseBlank(*Cursor))
	{
		++Cursor;
	}
	if (*Cursor != 0)
	{
		return false;
	}
	OutMajor = Numbers[0];
	OutMinor = Numbers[1];
	OutPatch = Numbers[2];
	return true;
}

bool Pack(int32 Major, int32 Minor, int32 Patch, uint32& OutVersion)
{
	OutVersion = 0;
	const auto InByte = [](int32 Number) { return Number >= 0 && Number <= 255; };
	// Each part has one byte. 300.0.1 parses but is refused here, since 300 would spill into the
	// tag's byte; OutVersion is then 0.
	if (!InByte(Major) || !InByte(Minor) || !InByte(Patch))
	{
		return false;
	}
	// Release 1.4.2 gives 0x010402 in the low three bytes, under the tag.
	OutVersion = ReleaseTag | static_cast<uint32>(Major) << 16 | static_cast<uint32>(Minor) << 8 |
	             static_cast<uint32>(Patch);
	return true;
}

FVandrelBuildIdentity FromNetworkVersion(uint32 NetworkVersion)
{
	FVandrelBuildIdentity Identity;
	Identity.NetworkVersion = NetworkVersion;
	// Only the top byte decides. When it is not the tag, the three numbers keep their defaults and
	// NetworkVersion alone identifies the build.
	Identity.bNamesRelease = (NetworkVersion & 0xFF000000u) == ReleaseTag;
	if (Identity.bNamesRelease)
	{
		Identity.Major = static_cast<int32>((NetworkVersion >> 16) & 0xFFu);
		Identity.Minor = static_cast<int32>((NetworkVersion >> 8) & 0xFFu);
		Identity.Patch = static_cast<int32>(NetworkVersion & 0xFFu);
	}
	return Identity;
}

FString Describe(const FVandrelBuildIdentity& Identity)
{
	if (Identity.bNamesRelease)
	{
		return FString::Printf(TEXT("release %d.%d.%d"), Identity.Major, Identity.Minor, Identity.Patch);
	}
	return FString::Printf(TEXT("a build that does not name its release (network version 0x%08X)"),
	                       Identity.NetworkVersion);
}

FString ReleaseWords(const FVandrelBuildIdentity& ThisBuild, const FVandrelBuildIdentity& OtherEnd)
{
	return FString::Printf(
	    TEXT("this build is %s and the other end is %s -- a client and a zone have to be the "
	         "same release, so let the launcher finish updating before joining"),
	    *Describe(ThisBuild), *Describe(OtherEnd));
}
} // namespace VandrelBuildIdentity
